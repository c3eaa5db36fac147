#!/usr/bin/env bash
# The whole unattended installation with quorvex_setup.exe under Wine, checked as a user would
# check it: the dry run changes nothing; the installation leaves the product's files on D:,
# six shortcuts that the shell resolves to their targets, the four registry values in the
# 32-bit view (read back with "reg query") and the company's record in scg.zmc (read back with
# dbtool.exe); an earlier installation stops a second run unless --overwrite; a package on a
# read-only medium and a read-only installation folder install all the same, as on Windows;
# the uninstallation takes everything but the user's data away, and a second one finds
# nothing; the Linux build installing into the same prefix puts the values into Wine's own
# registry.
#   test_windows_install.sh WINDOWS_BUILD_DIR WORK_DIR
# Expects the Wine prefix of scripts/wine_env.sh (WINEPREFIX, QV_WINE_DIR with drive D: on
# QV_WINE_DIR/d) and the product's package from the Linux build (built when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows_build=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
# shellcheck source=wine_env.sh
. "$root/scripts/wine_env.sh"
wine_cmd=${QV_WINE:-$(qv_wine_binary)}
linux_build=${QV_BUILD_DIR:-$root/build}
package_name=zmipkg_Quorvex_Plus_5.4_B1_15-12-2015.zmp
if [ ! -f "$linux_build/package/$package_name" ]; then
  "$root/scripts/build.sh" >/dev/null
fi
d_drive=$QV_WINE_DIR/d
setup=$windows_build/app/quorvex_setup.exe
probe=$windows_build/tests/win32/win32_probe.exe
dbtool=$windows_build/tools/dbtool.exe
failures=0

check() {  # check DESCRIPTION COMMAND...: the command must succeed
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

# The Unix path of a Windows path on C: or D:.
unix_path() {
  local path=$1 base
  case "${path:0:2}" in
    C: | c:) base=$WINEPREFIX/drive_c ;;
    D: | d:) base=$d_drive ;;
    *) echo "$path"; return ;;
  esac
  local rest=${path:2}
  echo "$base${rest//\\//}"
}

run() {  # run STATUS_FILE ARGS...: quorvex_setup.exe in the package's folder
  local name=$1
  shift
  local status=0
  (cd "$work/pkg" && "$wine_cmd" "$setup" "$@" > "$work/$name.out" 2> "$work/$name.err") ||
    status=$?
  echo "$status" > "$work/$name.status"
}

status_of() { cat "$work/$1.status"; }

mkdir -p "$work/pkg" "$d_drive/Apps"
cp "$linux_build/package/$package_name" "$work/pkg/"
cat > "$work/pkg/values.json" <<'JSON'
{"Societe": "Société Générale du Sud", "Activite": "Commerce de gros",
 "Adresse": "12, rue des Oliviers", "Tel": "71 234 567", "Licence": "Hédi Ben Salah",
 "RC": "B123456", "CapitalS": "-1250000", "Path": "D:\\Apps"}
JSON
install_root=$d_drive/Apps/ZELMORIC/Quorvex_Plus
year=$(date +%Y)
registry_key='HKLM\Software\Wow6432Node\Software ZELMORIC'

# The dry run: the plan on standard output, nothing on D:.
run dry-run --unattended values.json --dry-run
check "dry run exits 0" [ "$(status_of dry-run)" = 0 ]
check "dry run plans the six shortcuts" [ "$(grep -c '"change":"shortcut"' "$work/dry-run.out")" = 6 ]
check "dry run changes nothing on D:" [ ! -e "$d_drive/Apps/ZELMORIC" ]

# The installation, logged.
run install --unattended values.json --log install.log
check "installation exits 0" [ "$(status_of install)" = 0 ]
check "the two addresses on standard output" [ "$(wc -l < "$work/install.out")" = 2 ]
for file in Quorvex.exe scg.zmc Common/WrkData.FDB "Ex_Data/DBEx_$year.FDB"; do
  check "installed $file" [ -f "$install_root/$file" ]
done
check "the template data file became this year's" [ ! -e "$install_root/Ex_Data/DBEx_20xx.FDB" ]
# Each shortcut of the log resolves, through the shell, to the target and folder logged.
shortcuts=0
while IFS= read -r line; do
  link=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["path"])' "$line")
  target=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["target"])' "$line")
  folder=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["working_directory"])' "$line")
  resolved=$("$wine_cmd" "$probe" resolve-link "$link" | tr -d '\r')
  check "shortcut $link" [ "$resolved" = "$target"$'\n'"$folder" ]
  shortcuts=$((shortcuts + 1))
done < <(grep '"change":"shortcut"' "$work/pkg/install.log")
check "six shortcuts" [ "$shortcuts" = 6 ]
reg_values=$("$wine_cmd" reg query "$registry_key" 2>/dev/null | tr -d '\r')
for value in "ZLMC Application    REG_SZ    Quorvex_Plus" "ZLMC Version    REG_SZ    5.4" \
  "ZLMC Build    REG_SZ    1" 'ZLMC Path    REG_SZ    D:\Apps\ZELMORIC\Quorvex_Plus'; do
  check "registry: $value" grep -qF "$value" <<< "$reg_values"
done
record=$(cd "$work/pkg" && "$wine_cmd" "$dbtool" dump 'D:\Apps\ZELMORIC\Quorvex_Plus\scg.zmc' \
  Societe --password zapto)
check "the company's record" grep -q '"Societe":"Société Générale du Sud".*"CapitalS":-1250000' \
  <<< "$record"

# A second run finds the earlier installation: it stops, unless told to replace it.
run again --unattended values.json
check "a second run stops (exit 1)" [ "$(status_of again)" = 1 ]
check "and says why" grep -q -- '--overwrite replaces it' "$work/again.err"
run overwrite --unattended values.json --overwrite
check "--overwrite installs again (exit 0)" [ "$(status_of overwrite)" = 0 ]

# The uninstallation: the program files, the shortcuts and the registry values go; the data
# stay. A second one finds nothing installed.
run uninstall --uninstall
check "uninstallation exits 0" [ "$(status_of uninstall)" = 0 ]
check "the program is gone" [ ! -e "$install_root/Quorvex.exe" ]
check "the database stays" [ -f "$install_root/scg.zmc" ]
check "the registry values are gone" [ -z "$("$wine_cmd" reg query "$registry_key" 2>/dev/null | tr -d '\r' | grep ZLMC || true)" ]
desktop=$(unix_path "$("$wine_cmd" "$probe" special-folder 16 | tr -d '\r')")
check "no shortcut left on the desktop" [ -z "$(ls "$desktop"/*.lnk 2>/dev/null || true)" ]
run uninstall-again --uninstall
check "a second uninstallation exits 1" [ "$(status_of uninstall-again)" = 1 ]

# A package on a read-only medium, into a read-only folder: Windows reads the one and ignores
# the read-only attribute of the other, so both install.
chmod 0444 "$work/pkg/$package_name"
chmod 0555 "$d_drive/Apps"
run readonly --unattended values.json --overwrite
check "read-only package and folder install (exit 0)" [ "$(status_of readonly)" = 0 ]
chmod 0755 "$d_drive/Apps"
run purge --uninstall --purge
check "--purge takes the rest (exit 0)" [ "$(status_of purge)" = 0 ]
check "nothing left of the installation" [ ! -e "$install_root" ]

# Names outside ASCII in the values file's name (UTF-8 on the command line) and in the
# installation folder ("œ" is one of the letters where Windows-1252 and Latin-1 differ): both
# reach the host intact, and the uninstallation finds and removes what was installed there.
accented_folder="Cœur é"
mkdir -p "$d_drive/$accented_folder"
cat > "$work/pkg/valeurs cœur.json" <<JSON
{"Societe": "Société Générale du Sud", "Activite": "Commerce de gros",
 "Adresse": "12, rue des Oliviers", "Tel": "71 234 567", "Licence": "Hédi Ben Salah",
 "RC": "B123456", "CapitalS": "-1250000", "Path": "D:\\\\$accented_folder"}
JSON
accented_root="$d_drive/$accented_folder/ZELMORIC/Quorvex_Plus"
run accented --unattended "valeurs cœur.json"
check "an accented values file and folder install (exit 0)" [ "$(status_of accented)" = 0 ]
check "installed under the accented folder" [ -f "$accented_root/Quorvex.exe" ]
run accented-uninstall --uninstall --purge
check "the accented installation uninstalls (exit 0)" [ "$(status_of accented-uninstall)" = 0 ]
check "nothing left under the accented folder" [ ! -e "$accented_root" ]

# The Linux build installing into this very prefix: the values reach the prefix's own
# registry too, in the 32-bit view, where the product run under Wine reads them; the
# uninstallation takes them away there as well.
linux_setup=$linux_build/app/quorvex_setup
if [ -x "$linux_setup" ]; then
  linux_status=0
  (cd "$work/pkg" && QT_QPA_PLATFORM=offscreen "$linux_setup" --unattended values.json \
    > "$work/linux.out" 2> "$work/linux.err") || linux_status=$?
  check "the Linux installation into the prefix exits 0" [ "$linux_status" = 0 ]
  reg_values=$("$wine_cmd" reg query "$registry_key" 2>/dev/null | tr -d '\r')
  check "Wine reads the Linux installation's path" \
    grep -qF 'ZLMC Path    REG_SZ    D:\Apps\ZELMORIC\Quorvex_Plus' <<< "$reg_values"
  linux_status=0
  (cd "$work/pkg" && QT_QPA_PLATFORM=offscreen "$linux_setup" --uninstall --purge \
    > "$work/linux-uninstall.out" 2> "$work/linux-uninstall.err") || linux_status=$?
  check "the Linux uninstallation exits 0" [ "$linux_status" = 0 ]
  check "and takes the values from Wine's registry" [ -z "$("$wine_cmd" reg query "$registry_key" 2>/dev/null | tr -d '\r' | grep ZLMC || true)" ]
fi

echo "installation under Wine: $failures failed"
[ "$failures" = 0 ]
