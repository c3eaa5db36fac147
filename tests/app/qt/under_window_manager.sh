#!/usr/bin/env bash
# Runs the given test executable's window-manager tests on a virtual 1366 x 768 display with
# a small window manager (twm), where the window system really frames windows:
#   under_window_manager.sh TEST_EXECUTABLE GTEST_FILTER
# Fails when a test fails or was skipped.
set -euo pipefail
tests=$1
filter=$2
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill -9 "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill -9 "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
# The window manager is ready once it has made its own windows on the root; a window mapped
# before that would never be framed.
root_windows() { xwininfo -root -children 2>/dev/null | grep -c '^ *0x' || true; }
bare=$(root_windows)
# twm's own defaults would let the user drag out the place of a window mapped before its
# position is known, holding the server grabbed until a click that never comes: place such a
# window anywhere (the program moves it to where it belongs) and never grab the server.
cat >"$work/twmrc" <<'RC'
NoGrabServer
RandomPlacement
UsePPosition "on"
RC
twm -f "$work/twmrc" >"$work/twm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 300); do
  [ "$(root_windows)" -gt "$bare" ] && break
  kill -0 "$wm_pid" 2>/dev/null || break
  sleep 0.1
done
sleep 0.5
kill -0 "$wm_pid" 2>/dev/null && [ "$(root_windows)" -gt "$bare" ] ||
  { echo "twm did not start"; cat "$work/twm.log"; exit 1; }

export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work
timeout -k 5 90 "$tests" --gtest_filter="$filter" | tee "$work/out.txt"
if grep -q '\[  SKIPPED \]' "$work/out.txt" || ! grep -q '\[  PASSED  \]' "$work/out.txt"; then
  echo "the window-manager tests did not run"
  exit 1
fi
