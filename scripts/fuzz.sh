#!/usr/bin/env bash
# Coverage-guided fuzzing of the engines with libFuzzer (clang): builds fuzz/ into build-fuzz/,
# makes the seed corpora (a few small archives with Info-ZIP zip, small databases through the
# creation API, a few filter expressions and the filter language's words as a dictionary), then
# runs each target (all, or those named) for the given seconds (default 300). Crashes, hangs and
# leaks land in build-fuzz/findings/<target>/. Not part of the test run or CI.
#   scripts/fuzz.sh [seconds [target...]]
set -euo pipefail
seconds=${1:-300}
shift $(( $# > 0 ? 1 : 0 ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(archive_fuzz database_fuzz filter_fuzz); fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
export CC=clang CXX=clang++
cmake -S "$root" -B "$build" -G Ninja -DQV_BUILD_FUZZ=ON -DQV_BUILD_APP=OFF \
  -DQV_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}"

seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds/archive" "$seeds/database" "$seeds/filter" "$seeds/work"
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
)
rm -rf "$seeds/work"
if [ -x "$build/fuzz/database_fuzz" ]; then
  QV_FUZZ_SEED_DIR=$seeds/database "$build/fuzz/database_fuzz"
fi
# Filter expressions: the first byte chooses the options (bit 0 case-insensitive, bit 1 no
# partial compare); the words of the language go into a dictionary.
i=0
for expression in "Name = 'AB*'" "Name LIKE '%b_'" "N * 2 > 10 AND NOT B" "F IN (1, 2.5, -3E2)" \
  "D < '12/31/99'" "YEAR(DT) = 2000 OR HOUR(T) >= 10" "SUBSTRING(Name, 2, 3) = 'ean'" \
  "UPPER(TRIM(M)) + 'x' <> LOWER(Name)" "DT - D > 0.5 /* days */" "[Name] = GETDATE()" \
  "S + W - L / C = 0" "T = '10:30:15 PM'" "(((N)))" "Name IN ('abc', 'Jean Paul')"; do
  printf "\\x0$((i % 4))%s" "$expression" > "$seeds/filter/seed_$i"
  i=$((i + 1))
done
printf '%s\n' '"AND"' '"OR"' '"NOT"' '"LIKE"' '"IN"' '"TRUE"' '"FALSE"' '"UPPER("' '"LOWER("' \
  '"SUBSTRING("' '"TRIM("' '"TRIMLEFT("' '"TRIMRIGHT("' '"YEAR("' '"MONTH("' '"DAY("' '"HOUR("' \
  '"MINUTE("' '"SECOND("' '"GETDATE()"' '"/*"' '"*/"' '"<>"' '">="' '"<="' '"Name"' '"DT"' \
  '"[M]"' "\"'\"" '"AM"' '"PM"' > "$build/filter.dict"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  mkdir -p "$corpus" "$findings"
  area=${target%_fuzz}
  echo "== $target: ${seconds}s"
  dict=()
  if [ "$target" = filter_fuzz ]; then dict=(-dict="$build/filter.dict"); fi
  (cd "$findings" && "$build/fuzz/$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -jobs=1 -workers=1 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "$seeds/$area") || status=1
done
exit $status
