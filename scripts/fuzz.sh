#!/usr/bin/env bash
# Coverage-guided fuzzing of the engines with libFuzzer (clang): builds fuzz/ into build-fuzz/,
# makes the seed corpora (a few small archives with Info-ZIP zip, small databases through the
# creation API, and damaged copies of both), then runs each target for the given number of
# inputs (default 10 million) or until the given seconds have passed (default: no limit; a
# full run takes hours). Crashes, hangs and leaks land in build-fuzz/findings/<target>/; each
# target's closing statistics (inputs run, coverage) in build-fuzz/<target>.log. Not part of
# the test run or CI.
#   scripts/fuzz.sh [runs] [seconds]
set -euo pipefail
runs=${1:-10000000}
seconds=${2:-0}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
export CC=clang CXX=clang++
cmake -S "$root" -B "$build" -G Ninja -DQV_BUILD_FUZZ=ON -DQV_BUILD_APP=OFF \
  -DQV_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target archive_fuzz database_fuzz

seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds/archive" "$seeds/database" "$seeds/work"
(
  cd "$seeds/work"
  printf 'alpha bravo charlie delta echo foxtrot\n%.0s' {1..20} > text.txt
  printf 'short' > s.txt
  mkdir -p docs && printf 'in a folder' > docs/readme.txt
  zip -q -X -P quaspel "$seeds/archive/encrypted.zip" text.txt s.txt docs/readme.txt
  zip -q -X -0 -P quaspel "$seeds/archive/stored_encrypted.zip" s.txt
  zip -q -X "$seeds/archive/plain.zip" text.txt s.txt
  zip -q -X -P wrongpw "$seeds/archive/other_password.zip" s.txt
  printf 'commented' | zip -q -X -z "$seeds/archive/comment.zip" s.txt
  # Names stored in UTF-8 (general-purpose bit 11) and with a Unicode path extra field.
  printf 'accent' > "$(printf 'caf\xc3\xa9.txt')"
  LC_ALL=C.UTF-8 zip -q -X "$seeds/archive/utf8_name.zip" "$(printf 'caf\xc3\xa9.txt')" s.txt
  # A directory cut short and one missing: the reader rebuilds it from the local headers.
  directory=$(LC_ALL=C grep -obUaP 'PK\x01\x02' "$seeds/archive/plain.zip" | head -1 | cut -d: -f1)
  head -c $((directory + 60)) "$seeds/archive/plain.zip" > "$seeds/archive/cut_directory.zip"
  head -c "$directory" "$seeds/archive/plain.zip" > "$seeds/archive/no_directory.zip"
)
rm -rf "$seeds/work"
QV_FUZZ_SEED_DIR=$seeds/database "$build/fuzz/database_fuzz"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in archive_fuzz database_fuzz; do
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  mkdir -p "$corpus" "$findings"
  area=${target%_fuzz}
  limit=""
  [ "$seconds" = 0 ] || limit=" or ${seconds}s"
  echo "== $target: $runs inputs$limit"
  # One job in a worker process, which logs to fuzz-0.log in the findings folder.
  rm -f "$findings/fuzz-0.log"
  rc=0
  (cd "$findings" && "$build/fuzz/$target" -runs="$runs" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -jobs=1 -workers=1 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "$seeds/$area") || rc=$?
  cp "$findings/fuzz-0.log" "$build/$target.log" 2>/dev/null || true
  grep -E '^(Done|stat::|==[0-9]+==|SUMMARY)' "$build/$target.log" || true
  [ "$rc" -eq 0 ] || status=1
done
exit $status
