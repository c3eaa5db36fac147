#!/usr/bin/env bash
# Archive benchmark: arctool against Info-ZIP unzip on the same archives, on the same disk, in
# one run. Watches two targets: arctool's median wall time at most 0.8 of unzip's (extracting
# either package; testing the large one), and arctool's peak memory at most 64 MB.
#
# The package (about 200 MB, made with zip -P) holds compressible text, incompressible binary
# and about 5,000 small files; the small-files package holds 4,000 small files and nothing
# else, so that the per-entry cost shows. Each tool extracts each into a fresh folder RUNS
# times, the two alternating; then each tests the package RUNS times. Run by hand:
# bench/run_archive.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
work=${QV_BENCH_DIR:-$root/build-bench/archive-data}
build=$root/build-bench
password=quaspel

for tool in zip unzip python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps.sh installs it)"; exit 2; }
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_APP=OFF \
  -DQV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target arctool >/dev/null
arctool=$build/tools/arctool

mkdir -p "$work"
cd "$work"
if [ ! -f pkg.zip ]; then
  echo "making the package (once; kept in $work)..."
  rm -rf data
  python3 "$root/bench/archive_content.py" data
  zip -q -r -P "$password" pkg.zip data
  rm -rf data
fi
if [ ! -f small.zip ]; then
  echo "making the small-files package (once; kept in $work)..."
  rm -rf data
  python3 "$root/bench/archive_content.py" data small
  zip -q -r -P "$password" small.zip data
  rm -rf data
fi
for a in pkg.zip small.zip; do
  echo "$a: $(du -m $a | cut -f1) MB, $(unzip -Z1 $a | wc -l) entries"
done

# Prints "seconds kilobytes" of one run of the command.
measure() {
  /usr/bin/time -f "%e %M" -o time.txt "$@" >/dev/null 2>err.txt || {
    echo "FAILED: $*"; cat err.txt; exit 1; }
  cat time.txt
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

declare -A times mems
run_pair() {  # name, arctool command..., --, unzip command...
  local name=$1; shift
  local ours=() theirs=() side=ours
  for a in "$@"; do
    if [ "$a" = "--" ]; then side=theirs; continue; fi
    if [ $side = ours ]; then ours+=("$a"); else theirs+=("$a"); fi
  done
  : > ours_t; : > ours_m; : > theirs_t; : > theirs_m
  for i in $(seq "$runs"); do
    for who in ours theirs; do
      rm -rf out && sync
      if [ $who = ours ]; then r=$(measure "${ours[@]}"); else r=$(measure "${theirs[@]}"); fi
      echo "${r% *}" >> ${who}_t
      echo "${r#* }" >> ${who}_m
    done
  done
  local ot tt om tm
  ot=$(median < ours_t); tt=$(median < theirs_t)
  om=$(sort -n ours_m | tail -1); tm=$(sort -n theirs_m | tail -1)
  awk -v n="$name" -v ot="$ot" -v tt="$tt" -v om="$om" -v tm="$tm" 'BEGIN {
    r = ot / tt
    printf "%-14s arctool %6.2f s %6.1f MB | unzip %6.2f s %6.1f MB | time ratio %.3f (target <= 0.8) %s | arctool peak %s (target <= 64 MB)\n",
      n, ot, om / 1024, tt, tm / 1024, r, (r <= 0.8 ? "ok" : "MISSED"), (om <= 65536 ? "ok" : "OVER") }'
}

echo "median of $runs runs each, alternating; peak memory is the largest resident size"
run_pair extract "$arctool" extract pkg.zip -d out -p "$password" -- unzip -q -P "$password" pkg.zip -d out
run_pair "extract small" "$arctool" extract small.zip -d out -p "$password" -- unzip -q -P "$password" small.zip -d out
run_pair test "$arctool" test pkg.zip -p "$password" -- unzip -tq -P "$password" pkg.zip
rm -rf out
