#!/usr/bin/env bash
# Coverage-guided fuzzing of the engines and of dbtool's line reader with libFuzzer (clang):
# builds fuzz/ into build-fuzz/, makes the seed corpora (a few small archives with Info-ZIP
# zip, small databases through the creation API, and damaged copies of both; a few filter
# expressions and the filter language's words as a dictionary; a few dbtool insert lines and
# JSON's words), then runs each target (all, or those named) for the given number of
# inputs (default 10 million) or until the given seconds have passed (default: no limit; a
# full run takes hours). Crashes, hangs and leaks land in build-fuzz/findings/<target>/; each
# target's closing statistics (inputs run, coverage) in build-fuzz/<target>.log, and one line
# per run (date, inputs, findings) in build-fuzz/<target>.runs. Not part of the test run or CI.
#
# Runs build on each other: each starts from the target's minimised corpus committed in
# fuzz/corpus/<target>/ (besides the seeds), and when it ends that folder is replaced by the
# minimal set of inputs that covers everything the old corpus and this run found
# (libFuzzer's -merge), ready to be committed.
#   scripts/fuzz.sh [runs] [seconds] [target...]
# QV_FUZZ_TIMEOUT (seconds, default 10) is how long one input may run before it counts as a
# hang; raise it when the fuzzer shares the machine with builds that can starve it.
set -euo pipefail
runs=${1:-10000000}
seconds=${2:-0}
timeout=${QV_FUZZ_TIMEOUT:-10}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(archive_fuzz database_fuzz filter_fuzz dbtool_line_fuzz); fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
export CC=clang CXX=clang++
# crypto/ keeps the sanitizers but not the coverage instrumentation (fuzz/coverage_ignorelist.txt);
# its block ciphers' files go without AddressSanitizer (crypto/CMakeLists.txt).
cmake -S "$root" -B "$build" -G Ninja -DQV_BUILD_FUZZ=ON -DQV_BUILD_APP=OFF \
  -DQV_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS=-fsanitize-coverage-ignorelist=$root/fuzz/coverage_ignorelist.txt" \
  >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}"

seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds/archive" "$seeds/database" "$seeds/filter" "$seeds/dbtool_line" "$seeds/work"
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
  # Names stored in UTF-8 (general-purpose bit 11), and in code page 850 with a Unicode path
  # extra field (0x7075) whose CRC matches the name, and one whose CRC does not.
  python3 - "$seeds/archive/utf8_names.zip" <<'PY'
import struct, sys, zipfile, zlib
def unicode_path(stored, crc):
    name = 'caf\u20ac.txt'.encode('utf-8')
    return struct.pack('<HHBI', 0x7075, 5 + len(name), 1, crc) + name
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('caf\u00e9/\u00fcber.txt', 'accent ' * 20)
    i = zipfile.ZipInfo('cafZ.txt'); i.extra = unicode_path(b'caf\x8a.txt', zlib.crc32(b'caf\x8a.txt'))
    z.writestr(i, 'c')
    i = zipfile.ZipInfo('cafZ.bin'); i.extra = unicode_path(b'caf\x8a.bin', 12345)
    z.writestr(i, 'd')
data = open(sys.argv[1], 'rb').read().replace(b'cafZ', b'caf\x8a')
open(sys.argv[1], 'wb').write(data)
PY
  # A directory cut short and one missing: the reader rebuilds it from the local headers.
  directory=$(LC_ALL=C grep -obUaP 'PK\x01\x02' "$seeds/archive/plain.zip" | head -1 | cut -d: -f1)
  head -c $((directory + 60)) "$seeds/archive/plain.zip" > "$seeds/archive/cut_directory.zip"
  head -c "$directory" "$seeds/archive/plain.zip" > "$seeds/archive/no_directory.zip"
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

# dbtool insert lines: one value of each form, values at and beyond the fields' ranges, and
# texts, numbers and escapes the reader must refuse; JSON's words go into a dictionary.
i=0
for line in '{"Name":"abc","Code":"AB","S":-3,"W":65535,"N":7,"L":-9007199254740993}' \
  '{"F":1.5e300,"C":1234.5,"B":true,"D":"2015-12-15","T":"13:45:10.250"}' \
  '{"DT":"2015-12-15T23:59:59.999","M":"00ff10","G":""}' '{"S":70000,"W":-1,"L":1e19}' \
  '{"F":1e400}' '{"Name":"caf\u00e9 \ud83d\ude00"}' '{"Name":"x\u0000y"}' '[{"N":1}]' \
  '{"ID":0,"Bogus":null}' '{"D":"2015-02-30","T":"24:00:00.000"}' '{"N":1} {"N":2}'; do
  printf '%s' "$line" > "$seeds/dbtool_line/seed_$i"
  i=$((i + 1))
done
printf '{"W":5,"N":1}\0{"W":5,"N":2}' > "$seeds/dbtool_line/seed_nul"
printf '%s\n' '"{"' '"}"' '"["' '"]"' '":"' '","' '"true"' '"false"' '"null"' '"\\u"' '"e400"' \
  '"\"Name\""' '"\"S\""' '"\"W\""' '"\"L\""' '"\"F\""' '"\"C\""' '"\"D\""' '"\"T\""' '"\"DT\""' \
  '"\"M\""' '"-9223372036854775808"' '"18446744073709551616"' > "$build/dbtool_line.dict"

# Freed memory stays with the allocator instead of going back to the system every few
# seconds: a long run then stops paying a page fault for every allocation the quarantine has
# cycled through. What the sanitizer detects is unchanged.
export ASAN_OPTIONS=detect_leaks=1:allocator_release_to_os_interval_ms=-1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  kept=$root/fuzz/corpus/$target
  findings=$build/findings/$target
  mkdir -p "$corpus" "$findings" "$kept"
  cp -n "$kept"/* "$corpus"/ 2>/dev/null || true
  area=${target%_fuzz}
  limit=""
  [ "$seconds" = 0 ] || limit=" or ${seconds}s"
  echo "== $target: $runs inputs$limit"
  # One job in a worker process, which logs to fuzz-0.log in the findings folder; nobody else
  # adds to its corpus, so it never reads the corpus folder again (-reload=0).
  rm -f "$findings/fuzz-0.log"
  rc=0
  dict=()
  if [ "$target" = filter_fuzz ]; then dict=(-dict="$build/filter.dict"); fi
  if [ "$target" = dbtool_line_fuzz ]; then dict=(-dict="$build/dbtool_line.dict"); fi
  (cd "$findings" && "$build/fuzz/$target" "${dict[@]}" -runs="$runs" -max_total_time="$seconds" -timeout="$timeout" \
    -rss_limit_mb=2048 -jobs=1 -workers=1 -reload=0 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "$seeds/$area") || rc=$?
  cp "$findings/fuzz-0.log" "$build/$target.log" 2>/dev/null || true
  grep -E '^(Done|stat::|==[0-9]+==|SUMMARY)' "$build/$target.log" || true
  inputs=$(grep -oE '^stat::number_of_executed_units: *[0-9]+' "$build/$target.log" | grep -oE '[0-9]+$' || echo 0)
  found=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'leak-*' -o -name 'oom-*' \) | wc -l)
  echo "$(date -u +%Y-%m-%dT%H:%MZ) inputs=$inputs findings=$found" >> "$build/$target.runs"
  echo "$target: $inputs inputs this run, $found findings; all runs: $(awk -F'inputs=' '{split($2, a, " "); n += a[1]} END {print n}' "$build/$target.runs") inputs"
  # The committed corpus becomes the minimal set covering the old one and this run's.
  merged=$build/merged/$target
  rm -rf "$merged" && mkdir -p "$merged"
  (cd "$findings" && "$build/fuzz/$target" "${dict[@]}" -merge=1 -timeout="$timeout" -rss_limit_mb=2048 \
    "$merged" "$kept" "$corpus" > "$build/$target.merge.log" 2>&1) &&
    rm -rf "$kept" && mv "$merged" "$kept"
  [ "$rc" -eq 0 ] || status=1
done
exit $status
