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
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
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
twm >"$work/twm.log" 2>&1 &
wm_pid=$!
sleep 1
kill -0 "$wm_pid" || { echo "twm did not start"; cat "$work/twm.log"; exit 1; }

export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work
"$tests" --gtest_filter="$filter" | tee "$work/out.txt"
if grep -q '\[  SKIPPED \]' "$work/out.txt" || ! grep -q '\[  PASSED  \]' "$work/out.txt"; then
  echo "the window-manager tests did not run"
  exit 1
fi
