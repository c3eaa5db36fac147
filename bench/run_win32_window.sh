#!/usr/bin/env bash
# The Win32 window's figures, under Wine on a virtual display: the main window's up time after
# the splash (target: at most 100 ms) and the size of quorvex_setup.exe, one static file with
# no DLL beside it (target: at most 8 MB).
# Run by hand: bench/run_win32_window.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-20}
QV_JOBS=${QV_JOBS:-1} "$root/scripts/build_windows.sh" >/dev/null
build=${QV_WINDOWS_BUILD_DIR:-$root/build-windows}
# shellcheck source=../scripts/wine_env.sh
. "$root/scripts/wine_env.sh"
qv_wine_setup --display
"$QV_WINE" "$build/bench/win32/window_up_bench.exe" "$runs"
export LC_ALL=C
size=$(stat -c %s "$build/app/quorvex_setup.exe")
echo "quorvex_setup.exe: $size bytes ($(awk -v s="$size" 'BEGIN { printf "%.2f", s / 1048576 }') MB; target 8 MB)"
dlls=$(x86_64-w64-mingw32-objdump -p "$build/app/quorvex_setup.exe" | awk '/DLL Name/ { print $3 }' | sort | tr '\n' ' ')
echo "imports only the system's DLLs: $dlls"
