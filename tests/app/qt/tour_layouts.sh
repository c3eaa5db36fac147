#!/usr/bin/env bash
# Runs the Qt wizard's tour on a virtual 1366 x 768 display, installing into D:\Apps of a
# throw-away Windows root, and holds every step's layout report against the wizard's tables:
#   tour_layouts.sh TOUR_EXECUTABLE CHECK_EXECUTABLE PACKAGE_FOLDER
set -euo pipefail
tour=$1
check=$2
package_dir=$3
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill -9 "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

prefix=$work/prefix
mkdir -p "$prefix/dosdevices" "$work/D/Apps" "$work/D/Programmes"
ln -s "$work/D" "$prefix/dosdevices/d:"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

(cd "$package_dir" && DISPLAY=":$(head -n1 "$work/display")" WINEPREFIX=$prefix \
  XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb timeout -k 5 120 "$tour" "$work/shots") \
  >"$work/tour.log" 2>&1 || { echo "the tour failed:"; cat "$work/tour.log"; exit 1; }
[ -d "$work/D/Apps/ZELMORIC" ] || { echo "the tour installed nothing"; exit 1; }
"$check" "$work/shots"
