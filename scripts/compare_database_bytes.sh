#!/usr/bin/env bash
# Proof that a change of the engines leaves every written byte as it was: builds dbtool at
# BASE (a commit) and at the working tree, has each write the same eight databases (plain,
# compressed, each cipher in each of the five modes at least once, with and without the CRC
# check) through creation, inserts with BLOBs, updates, deletes, an import, a repair and a
# compaction, and compares every file byte for byte. Prints one line per file and exits 1 at
# the first difference.
#   scripts/compare_database_bytes.sh BASE
set -euo pipefail
base=${1:?usage: compare_database_bytes.sh BASE}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The base's checkout and build are kept (in build-compare-base/), so that a second comparison
# against the same base builds only what changed.
base_dir=$root/build-compare-base

build_dbtool() {  # SOURCE BUILD_DIR
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_APP=OFF \
    -DQV_BUILD_TESTS=OFF >/dev/null
  cmake --build "$2" -j "${QV_JOBS:-2}" --target dbtool >/dev/null
}
if [ -d "$base_dir/tree" ]; then
  git -C "$base_dir/tree" checkout -q --detach "$base"
else
  mkdir -p "$base_dir"
  git -C "$root" worktree add -q --detach "$base_dir/tree" "$base"
fi
echo "building dbtool at $base and at the working tree..."
build_dbtool "$base_dir/tree" "$base_dir/build"
build_dbtool "$root" "${QV_COMPARE_BUILD_DIR:-$root/build-compare}"

cat >"$work/schema.json" <<'JSON'
{"tables": [{"name": "Clients",
  "fields": [{"name": "ID", "type": "AutoInc"}, {"name": "Name", "type": "String", "size": 40},
             {"name": "Town", "type": "String", "size": 20}, {"name": "N", "type": "Integer"},
             {"name": "F", "type": "Float"}, {"name": "C", "type": "Currency"},
             {"name": "D", "type": "Date"}, {"name": "B", "type": "Boolean"},
             {"name": "Photo", "type": "Graphic"}, {"name": "Notes", "type": "Memo"}],
  "indexes": [{"name": "PK", "options": ["primary"], "fields": ["ID"]},
              {"name": "ByName", "options": ["unique", "caseinsensitive"], "fields": ["Name"]},
              {"name": "ByTown", "fields": ["Town", "N"]},
              {"name": "ByTownOnly", "fields": ["Town"]}]},
 {"name": "Notes", "fields": [{"name": "K", "type": "Integer"}, {"name": "Text", "type": "Memo"}],
  "indexes": [{"name": "PK", "options": ["primary"], "fields": ["K"]}]}]}
JSON
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
with open(work + "/rows.jsonl", "w") as out:
    for i in range(1, 61):
        out.write(json.dumps({
            "Name": "Client %03d été" % i, "Town": "Ville %d" % (i % 7), "N": i,
            "F": i + 0.25, "C": i + 0.5, "D": "2020-01-%02d" % (i % 28 + 1), "B": i % 2 == 0,
            "Photo": bytes(range(i * 3 % 256)).hex(),
            "Notes": " ".join("note %d" % k for k in range(i)).encode().hex()},
            ensure_ascii=False) + "\n")
PY
printf 'K,Text\r\n1,6669727374\r\n2,7365636f6e64\r\n3,\r\n' >"$work/notes.csv"

variants=(
  "plain|"
  "compressed|--compress"
  "blowfish0|--password pw --encrypt Blowfish --mode 0"
  "twofish1|--password pw --encrypt Twofish --mode 1 --compress"
  "gost2|--password pw --encrypt Gost --mode 2"
  "blowfish3|--password pw --encrypt Blowfish --mode 3 --crc-check"
  "twofish4|--password pw --encrypt Twofish --mode 4"
  "gost4|--password pw --encrypt Gost --mode 4 --compress --crc-check"
)
write_all() {  # DBTOOL OUT_DIR
  local tool=$1 out=$2
  mkdir -p "$out"
  for variant in "${variants[@]}"; do
    local name=${variant%%|*} options=${variant#*|} pw=()
    [[ $options == *--password* ]] && pw=(--password pw)
    # shellcheck disable=SC2086
    "$tool" create "$out/$name.db" --schema "$work/schema.json" $options >/dev/null
    "$tool" insert "$out/$name.db" Clients "${pw[@]}" <"$work/rows.jsonl" >/dev/null
    "$tool" update "$out/$name.db" Clients --filter "N < 20" --set '{"Town":"Sfax","Notes":"7265777269747465"}' "${pw[@]}" >/dev/null
    # Records in runs of equal keys (ByTownOnly), their keys kept: where each goes in its run.
    "$tool" update "$out/$name.db" Clients --filter "N >= 20 AND N < 40" --set '{"Notes":"6b657074"}' "${pw[@]}" >/dev/null
    "$tool" delete "$out/$name.db" Clients --filter "N > 50" "${pw[@]}" >/dev/null
    "$tool" import "$out/$name.db" Notes --format csv "${pw[@]}" <"$work/notes.csv" >/dev/null
    "$tool" repair "$out/$name.db" "${pw[@]}" >/dev/null
    "$tool" compact "$out/$name.db" "$out/$name.compact.db" "${pw[@]}" >/dev/null
  done
}
write_all "$base_dir/build/tools/dbtool" "$work/base_out"
write_all "${QV_COMPARE_BUILD_DIR:-$root/build-compare}/tools/dbtool" "$work/new_out"
status=0
for file in "$work/base_out"/*; do
  name=$(basename "$file")
  if cmp -s "$file" "$work/new_out/$name"; then
    echo "identical  $name ($(stat -c %s "$file") bytes)"
  else
    echo "DIFFERENT  $name"
    status=1
  fi
done
exit $status
