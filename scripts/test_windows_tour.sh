#!/usr/bin/env bash
# The Win32 wizard's tour under Wine on a virtual 1366 x 768 display: quorvex_setup_tour.exe
# walks the window through its pages with the window's own messages, installs into D:\Apps
# (a fresh folder standing for drive D:) from the package in the current folder, photographs
# every step and writes its layout reports, then tries its hostile sequences; every report is
# held against the wizard's tables by the Linux build's tour_layout_check, the same check as
# the Qt tour's. With a DPI (120, 144) the screen is set to it for the tour and back to 96
# afterwards: the whole window grows, the reports must match the tables within a pixel of
# rounding, and the tour itself fails on any label or button whose text is cut.
#   test_windows_tour.sh WINDOWS_BUILD_DIR WORK_DIR [DPI]
# Expects the Wine prefix of scripts/wine_env.sh (WINEPREFIX, DISPLAY on a 1366 x 768 screen),
# and the product's package and tour_layout_check from the Linux build (built when missing).
# The screenshots stay in WORK_DIR/shots (QV_TOUR_SHOTS: copied there too).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows_build=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
dpi=${3:-96}
# shellcheck source=wine_env.sh
. "$root/scripts/wine_env.sh"
wine_cmd=${QV_WINE:-$(qv_wine_binary)}
linux_build=${QV_BUILD_DIR:-$root/build}
package_name=zmipkg_Quorvex_Plus_5.4_B1_15-12-2015.zmp
check=$linux_build/tests/app/tour/tour_layout_check
if [ ! -f "$linux_build/package/$package_name" ] || [ ! -x "$check" ]; then
  "$root/scripts/build.sh" >/dev/null
fi

mkdir -p "$work/pkg" "$work/D/Apps" "$work/D/Programmes" "$work/shots"
cp "$linux_build/package/$package_name" "$work/pkg/"
# Drive D: is the tour's own folder while it runs.
d_link=$WINEPREFIX/dosdevices/d:
previous_d=$(readlink "$d_link" 2>/dev/null || true)
restore_d() {
  if [ -n "$previous_d" ]; then ln -sfn "$previous_d" "$d_link"; else rm -f "$d_link"; fi
}
# The screen's DPI, which each Wine program reads as it starts.
set_dpi() {
  "$wine_cmd" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
restore() {
  restore_d
  [ "$dpi" = 96 ] || set_dpi 96
}
trap restore EXIT
ln -sfn "$work/D" "$d_link"
[ "$dpi" = 96 ] || set_dpi "$dpi"

shots_windows="Z:${work//\//\\}\\shots"
status=0
(cd "$work/pkg" && timeout -k 5 300 "$wine_cmd" "$windows_build/app/quorvex_setup_tour.exe" \
  "$shots_windows" >"$work/tour.log" 2>&1) || status=$?
cat "$work/tour.log"
if [ -n "${QV_TOUR_SHOTS:-}" ]; then
  mkdir -p "$QV_TOUR_SHOTS" && cp "$work"/shots/* "$QV_TOUR_SHOTS"/
fi
[ "$status" = 0 ] || { echo "FAILED: the tour ended with status $status"; exit 1; }
[ -d "$work/D/Apps/ZELMORIC/Quorvex_Plus" ] || { echo "FAILED: the tour installed nothing"; exit 1; }
if [ "$dpi" = 96 ]; then
  "$check" "$work/shots"
else
  "$check" "$work/shots" --tolerance 1
fi
