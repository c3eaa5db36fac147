#!/usr/bin/env bash
# Builds the product's package from the sources beside this script:
#   make_package.sh DBTOOL OUTPUT.zmp
# scg.zmc is created with dbtool (password "zapto", Blowfish, BLOBs compressed) and filled
# with one record per table; the release note goes in as Windows-1252 text with CRLF line
# ends, as the product's other text files are; everything is packed with Info-ZIP zip under
# the password "quaspel", folders as stored paths. Every file gets the release date as its
# time, so the package is the same bytes at every build.
set -euo pipefail
dbtool=$1
output=$2
here=$(cd "$(dirname "$0")" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

cp -R "$here/files/." "$stage/"
note="What is new - Quorvex Plus 5.4 Build 1.TXT"
sed 's/$/\r/' "$here/files/$note" | iconv -f UTF-8 -t WINDOWS-1252 > "$stage/$note"

"$dbtool" create "$stage/scg.zmc" --schema "$here/scg_schema.json" \
  --password zapto --encrypt Blowfish --mode 0 --compress
"$dbtool" insert "$stage/scg.zmc" Config --password zapto < "$here/config.jsonl" >/dev/null
"$dbtool" insert "$stage/scg.zmc" Societe --password zapto < "$here/societe.jsonl" >/dev/null

find "$stage" -exec touch -h -d '2015-12-15 10:00:00' {} +
mkdir -p "$(dirname "$output")"
rm -f "$output"
(cd "$stage" && LC_ALL=C zip -q -X -r -P quaspel "$output.part" \
  Quorvex.exe scg.zmc "$note" Common Ex_Data)
mv "$output.part" "$output"
