#!/usr/bin/env bash
# Runs dbtool and arctool, the Linux programs and the Windows programs under Wine, on the same
# inputs, each in a folder of its own holding the same files, and fails on any difference in
# standard output, standard error, exit status or the files the command left (content, time
# and the read-only attribute). Both run with the French locale, as the Windows prefix does.
#   compare_windows_tools.sh WINDOWS_BUILD_DIR WORK_DIR
# Expects a Wine prefix in WINEPREFIX (scripts/wine_env.sh) and the Linux tools in build/
# (built when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows_build=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
linux_build=${QV_BUILD_DIR:-$root/build}
if [ ! -x "$linux_build/tools/dbtool" ] || [ ! -x "$linux_build/tools/arctool" ]; then
  "$root/scripts/build.sh" >/dev/null
fi
export LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 WINEDEBUG=-all
# shellcheck source=wine_env.sh
. "$root/scripts/wine_env.sh"
wine_cmd=${QV_WINE:-$(qv_wine_binary)}
mkdir -p "$work/inputs"
failures=0
cases=0

# The inputs every case starts from.
inputs="$work/inputs"
cp "$root/resources/package/scg_schema.json" "$inputs/"
cat > "$inputs/clients.json" <<'JSON'
{"tables": [{"name": "Clients",
  "fields": [{"name": "ID", "type": "AutoInc"}, {"name": "Name", "type": "String", "size": 30},
             {"name": "N", "type": "Integer"}, {"name": "Price", "type": "Float"},
             {"name": "Born", "type": "Date"}, {"name": "Note", "type": "Memo"}],
  "indexes": [{"name": "PK", "options": ["primary"], "fields": ["ID"]},
              {"name": "ByName", "options": ["unique", "caseinsensitive"], "fields": ["Name"]}]}]}
JSON
cat > "$inputs/clients.jsonl" <<'JSON'
{"Name": "Société Générale", "N": 3000, "Price": 2.5, "Born": "1980-05-05", "Note": "6f6b"}
{"Name": "L'Œuvre", "N": 5, "Price": -0.5, "Born": "2000-01-01"}
{"Name": "oeuvre", "N": 6}
{"Name": "S.A.R.L. Ben & Fils", "N": 7, "Price": 1e3, "Born": "1999-12-31"}
{"Name": "co-op", "N": 8}
{"Name": "coop", "N": 9}
{"Name": "_x", "N": 10}
{"Name": ":x", "N": 11}
{"Name": "straße", "N": 12}
{"Name": "strasse", "N": 13}
{"Name": "this name is far too long for its field of thirty", "N": 14}
{"Name": "Bad", "N": "many"}
not json
JSON
mkdir -p "$work/zipsrc/sub"
printf 'alpha\r\n' > "$work/zipsrc/a.txt"
printf 'beta\n' > "$work/zipsrc/sub/b.txt"
head -c 200000 /dev/urandom > "$work/zipsrc/sub/random.bin"
chmod 0444 "$work/zipsrc/a.txt"
touch -d '2015-12-15 10:00:00' "$work/zipsrc/a.txt" "$work/zipsrc/sub/b.txt"
(cd "$work/zipsrc" && zip -q -X -r -P quaspel "$inputs/secret.zip" a.txt sub &&
  zip -q -X -r "$inputs/plain.zip" a.txt sub)
head -c 300 "$inputs/plain.zip" > "$inputs/cut.zip"
python3 - "$inputs/climb.zip" "$inputs/utf8.zip" "$inputs/unmappable.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("../outside.txt", "no")
    z.writestr("inside.txt", "yes")
# Names that are not plain ASCII, flagged as UTF-8 (bit 11).
with zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(zipfile.ZipInfo("Société/été.txt", (2015, 12, 15, 10, 0, 0)), "été\n")
    z.writestr(zipfile.ZipInfo("Œuvres/naïve.txt", (2016, 6, 1, 8, 30, 0)), "x" * 5000)
# A name beyond Windows-1252: listed alike; extracting it differs by host, since the "?" that
# stands for what 1252 lacks is no character of a Windows file name.
with zipfile.ZipFile(sys.argv[3], "w") as z:
    z.writestr(zipfile.ZipInfo("中文.txt", (2016, 6, 1, 8, 30, 0)), "?")
PY

# The files a case left, one line each: path, size, content hash, time, read-only. A file the
# command wrote without setting its time shows "now" (the two sides ran at other moments).
listing() {
  (cd "$1" && find . -type f ! -name '.stdout' ! -name '.stderr' ! -name '.started' -print0 |
    sort -z | while IFS= read -r -d '' f; do
      local time
      time=$(stat -c %Y "$f")
      [ "$f" -nt .started ] && time=now
      printf '%s %s %s %s %s\n' "$f" "$(stat -c %s "$f")" "$(sha1sum < "$f" | cut -c1-12)" \
        "$time" "$([ -w "$f" ] && echo rw || echo ro)"
    done)
}

# run_case NAME STDIN TOOL ARGS...: the case in work/NAME/{linux,windows}.
run_case() {
  local name=$1 stdin=$2 tool=$3
  shift 3
  cases=$((cases + 1))
  # Both sides start from the same files, times included.
  local start="$work/$name/start"
  rm -rf "$work/$name"
  mkdir -p "$start"
  cp -p "$inputs"/* "$start/"
  if [ -n "${QV_CASE_SETUP:-}" ]; then
    (cd "$start" && set +e && eval "$QV_CASE_SETUP")
  fi
  # Made a moment ago, the case's files would pass for what the command wrote ("now") on the
  # side that starts first only.
  touch -d '-1 hour' "$start"/*
  local side
  for side in linux windows; do
    local dir="$work/$name/$side"
    mkdir -p "$dir"
    cp -p "$start"/* "$dir/"
    touch -d '-1 second' "$dir/.started"
    local status=0
    if [ "$side" = linux ]; then
      (cd "$dir" && "$linux_build/tools/$tool" "$@" < "${stdin:-/dev/null}" > .stdout 2> .stderr) ||
        status=$?
    else
      (cd "$dir" && "$wine_cmd" "$windows_build/tools/$tool.exe" "$@" < "${stdin:-/dev/null}" \
        > .stdout 2> .stderr) || status=$?
    fi
    echo "$status" > "$work/$name/$side.status"
  done
  local a="$work/$name/linux" b="$work/$name/windows" same=1
  cmp -s "$work/$name/linux.status" "$work/$name/windows.status" || same=0
  cmp -s "$a/.stdout" "$b/.stdout" || same=0
  cmp -s "$a/.stderr" "$b/.stderr" || same=0
  [ "$(listing "$a")" = "$(listing "$b")" ] || same=0
  if [ "$same" = 1 ]; then
    echo "same: $name (exit $(cat "$work/$name/linux.status"))"
  else
    failures=$((failures + 1))
    echo "DIFFERENT: $name"
    for f in linux.status windows.status; do echo "  $f: $(cat "$work/$name/$f")"; done
    diff <(cat "$a/.stdout") <(cat "$b/.stdout") | head -10 | sed 's/^/  stdout /' || true
    diff <(cat "$a/.stderr") <(cat "$b/.stderr") | head -10 | sed 's/^/  stderr /' || true
    diff <(listing "$a") <(listing "$b") | head -10 | sed 's/^/  files /' || true
  fi
}

# dbtool: a database made and filled by each side, then read by each side.
run_case create-plain "" dbtool create c.zmc --schema clients.json
run_case create-encrypted "" dbtool create scg.zmc --schema scg_schema.json --password zapto \
  --encrypt Blowfish --mode 0 --compress
export QV_CASE_SETUP='f() { "$linux_build/tools/dbtool" create c.zmc --schema clients.json >/dev/null &&
  "$linux_build/tools/dbtool" insert c.zmc Clients < clients.jsonl >/dev/null 2>&1 || true; }; f'
run_case insert "$inputs/clients.jsonl" dbtool insert c.zmc Clients
run_case dump "" dbtool dump c.zmc Clients
run_case dump-index "" dbtool dump c.zmc Clients --index ByName
run_case dump-filter-decimal "" dbtool dump c.zmc Clients --filter "Price > 2,4 OR Price < -0,4"
run_case dump-filter-upper "" dbtool dump c.zmc Clients --filter "UPPER(Name) = 'SOCIÉTÉ GÉNÉRALE'"
run_case dump-filter-like "" dbtool dump c.zmc Clients --filter "Name LIKE '%ŒUVRE'" \
  --case-insensitive
run_case dump-filter-bad "" dbtool dump c.zmc Clients --filter "Name = 'open"
run_case find "" dbtool find c.zmc Clients --fields Name --values '"OEUVRE"' --case-insensitive
run_case lookup "" dbtool lookup c.zmc Clients --fields N --values 3000 --result "Name;Born"
run_case tables "" dbtool tables c.zmc
run_case schema "" dbtool schema c.zmc Clients
run_case check "" dbtool check c.zmc
run_case missing "" dbtool dump absent.zmc Clients
run_case unknown-table "" dbtool dump c.zmc Nope
export QV_CASE_SETUP='f() { "$linux_build/tools/dbtool" create c.zmc --schema clients.json >/dev/null &&
  "$linux_build/tools/dbtool" insert c.zmc Clients < clients.jsonl >/dev/null 2>&1;
  printf "\xff\xff" | dd of=c.zmc bs=1 seek=3900 conv=notrunc 2>/dev/null; }; f'
run_case check-damaged "" dbtool check c.zmc
export QV_CASE_SETUP='f() { "$linux_build/tools/dbtool" create scg.zmc --schema scg_schema.json --password zapto --encrypt Blowfish --compress >/dev/null; }; f'
run_case wrong-password "" dbtool dump scg.zmc Config --password nope
run_case no-password "" dbtool dump scg.zmc Config
unset QV_CASE_SETUP
run_case usage "" dbtool frobnicate
run_case help "" dbtool --help
run_case version "" dbtool --version

# arctool
run_case arc-list "" arctool list secret.zip
run_case arc-test "" arctool test secret.zip -p quaspel
run_case arc-extract "" arctool extract secret.zip -d out -p quaspel
run_case arc-extract-mask "" arctool extract plain.zip -d out "*.TXT"
run_case arc-wrong-password "" arctool extract secret.zip -d out -p wrong
run_case arc-no-password "" arctool extract secret.zip -d out
run_case arc-utf8-list "" arctool list utf8.zip
run_case arc-utf8-extract "" arctool extract utf8.zip -d out "*.txt"
run_case arc-unmappable-list "" arctool list unmappable.zip
run_case arc-cut "" arctool list cut.zip
run_case arc-climb "" arctool extract climb.zip -d out
run_case arc-missing "" arctool list absent.zip
run_case arc-help "" arctool --help

echo "$cases cases, $failures different"
[ "$failures" = 0 ]
