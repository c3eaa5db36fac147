#!/usr/bin/env bash
# Builds the Windows programs (scripts/build_windows.sh) and tests them under Wine, in a
# throw-away Wine prefix with the settings of a French Windows (ANSI code page 1252, OEM 850)
# and drive D: on a temporary folder:
#   1. the engine, tool and Windows-backend test suites (ctest in build-windows/);
#   2. dbtool.exe and arctool.exe against the Linux tools on the same inputs: outputs, exit
#      codes and written files must be the same;
#   3. quorvex_setup.exe: a dry run, an installation, a second one, an uninstallation
#      (scripts/test_windows_install.sh);
#   4. the wizard's window: its tour, every step's layout held against the wizard's tables
#      and no text cut, at 96 DPI and again at 144 (scripts/test_windows_tour.sh).
# Everything runs with a virtual 1366 x 768 display (Xvfb), which the window's tests need.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build_windows.sh"
build_dir=${QV_WINDOWS_BUILD_DIR:-$root/build-windows}
# shellcheck source=wine_env.sh
. "$root/scripts/wine_env.sh"
qv_wine_setup --display
mkdir -p "$QV_WINE_DIR/d"
ln -sfn "$QV_WINE_DIR/d" "$WINEPREFIX/dosdevices/d:"

echo "== test suites under Wine"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"

echo "== the Windows tools against the Linux tools"
"$root/scripts/compare_windows_tools.sh" "$build_dir" "$QV_WINE_DIR/compare"

echo "== the unattended installation under Wine"
"$root/scripts/test_windows_install.sh" "$build_dir" "$QV_WINE_DIR/install"

echo "== the wizard's window under Wine"
"$root/scripts/test_windows_tour.sh" "$build_dir" "$QV_WINE_DIR/tour"

echo "== the wizard's window at 144 DPI under Wine"
"$root/scripts/test_windows_tour.sh" "$build_dir" "$QV_WINE_DIR/tour_144" 144
