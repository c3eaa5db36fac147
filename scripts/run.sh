#!/usr/bin/env bash
# Builds everything and starts the installation wizard on the user's display, in the folder
# that holds the product's package (the wizard looks for it in its current folder). Without a
# display, a scripted operator completes a real installation under Xvfb into a temporary
# Windows root, saves a screenshot of every step, and this script prints what was installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${QV_BUILD_DIR:-$root/build}
"$root/scripts/build.sh"
wizard=$build_dir/app/quorvex_setup
tour=$build_dir/app/quorvex_setup_tour
package_dir=$build_dir/package
if [ ! -x "$wizard" ]; then
  echo "The wizard was not built (configured with -DQV_BUILD_APP=OFF?)." >&2
  exit 1
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cd "$package_dir"
  exec "$wizard"
fi

shots=$build_dir/screenshots
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A Windows root of its own, whose drive D: holds a few folders for the folder picker.
prefix=$work/prefix
mkdir -p "$prefix/dosdevices" "$work/D/Apps" "$work/D/Données" "$work/D/Programmes"
ln -s "$work/D" "$prefix/dosdevices/d:"

# Xvfb picks a free display number and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
display=":$(head -n1 "$work/display")"

rm -rf "$shots"
echo "No display: touring the wizard and installing under Xvfb ($display, 1366 x 768)..."
(cd "$package_dir" && DISPLAY=$display WINEPREFIX=$prefix XDG_RUNTIME_DIR=$work \
  QT_QPA_PLATFORM=xcb "$tour" "$shots") >"$work/tour.log"

installed=$work/D/Apps/ZELMORIC/Quorvex_Plus
echo
echo "Screenshots of every step, in $shots:"
sed -n 's/^screenshot /  /p' "$work/tour.log"
echo
echo "Installed into D:\\Apps\\ZELMORIC\\Quorvex_Plus:"
(cd "$installed" && find . -type f | sort | sed 's|^\./|  |')
echo
echo "Shortcuts (target, working directory):"
find "$prefix" -name '*.lnk' -print0 | sort -z | while IFS= read -r -d '' link; do
  echo "  ${link#"$prefix/"}"
  lnkinfo "$link" | sed -n 's/^[[:space:]]*\(Local path\|Working directory\)[[:space:]]*: /    \1: /p'
done
echo
echo "Registry ($prefix/HKEY_LOCAL_MACHINE.reg):"
iconv -f WINDOWS-1252 -t UTF-8 "$prefix/HKEY_LOCAL_MACHINE.reg" | tr -d '\r' | sed 's/^/  /'
echo
for table in Config Societe; do
  echo "Recorded in scg.zmc, table $table:"
  "$build_dir/tools/dbtool" dump "$installed/scg.zmc" "$table" --password zapto | sed 's/^/  /'
done
echo
echo "Addresses the finish page would have opened, in order:"
sed -n 's/^opened /  /p' "$work/tour.log"
