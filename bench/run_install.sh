#!/usr/bin/env bash
# Installation benchmark: an unattended installation against arctool extracting the same
# package, on the same disk, in one run. Watches two targets: the installation's median wall
# time at most 1.15 x the extraction alone (the procedure adds little to the unpacking), and
# the installation's peak memory at most 64 MB.
#
# The package holds the archive benchmark's content (about 280 MB, 5,000 small files) beside
# the product's own files (scg.zmc and the rest), packed with zip -P under the package's
# password. Each run starts from an empty installation folder; the two alternate.
# Run by hand: bench/run_install.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
work=${QV_BENCH_DIR:-$root/build-bench-install/data}
build=$root/build-bench-install
package_name=zmipkg_Quorvex_Plus_5.4_B1_15-12-2015.zmp
password=quaspel

for tool in zip unzip python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps.sh installs it)"; exit 2; }
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target quorvex_setup arctool quorvex_package >/dev/null
setup=$build/app/quorvex_setup
arctool=$build/tools/arctool

mkdir -p "$work"
cd "$work"
if [ ! -f "$package_name" ]; then
  echo "making the package (once; kept in $work)..."
  rm -rf stage && mkdir stage
  (cd stage && unzip -q -P "$password" "$build/package/$package_name" &&
    python3 "$root/bench/archive_content.py" data &&
    zip -q -r -P "$password" "../$package_name" .)
  rm -rf stage
fi
echo "package: $(du -m "$package_name" | cut -f1) MB, $(unzip -Z1 "$package_name" | wc -l) entries"

# A Windows root of the benchmark's own: D: is a folder on the same disk as the package.
mkdir -p prefix/dosdevices D/Apps
ln -sfn "$work/D" prefix/dosdevices/d:
cat > values.json <<'JSON'
{"Societe": "Société Générale du Sud", "Activite": "Commerce de gros",
 "Adresse": "12, rue des Oliviers", "Tel": "71 234 567", "Licence": "Hédi Ben Salah",
 "CapitalS": "1250000", "Path": "D:\\Apps"}
JSON

# Prints "seconds kilobytes" of one run of the command.
measure() {
  /usr/bin/time -f "%e %M" -o time.txt "$@" >/dev/null 2>err.txt || {
    echo "FAILED: $*"; cat err.txt; exit 1; }
  cat time.txt
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

: > install_t; : > install_m; : > extract_t; : > extract_m
for _ in $(seq "$runs"); do
  rm -rf D/Apps/ZELMORIC prefix/drive_c prefix/HKEY_LOCAL_MACHINE.reg* && sync
  r=$(WINEPREFIX=$work/prefix measure "$setup" --unattended values.json)
  echo "${r% *}" >> install_t; echo "${r#* }" >> install_m
  rm -rf out && sync
  r=$(measure "$arctool" extract "$package_name" -d out -p "$password")
  echo "${r% *}" >> extract_t; echo "${r#* }" >> extract_m
done
rm -rf out D/Apps/ZELMORIC

it=$(median < install_t); et=$(median < extract_t)
im=$(sort -n install_m | tail -1); em=$(sort -n extract_m | tail -1)
echo "median of $runs runs each, alternating; peak memory is the largest resident size"
awk -v it="$it" -v et="$et" -v im="$im" -v em="$em" 'BEGIN {
  printf "install  %6.2f s %6.1f MB | arctool extract %6.2f s %6.1f MB | time ratio %.3f (target <= 1.15) | install peak %s (target <= 64 MB)\n",
    it, im / 1024, et, em / 1024, it / et, (im <= 65536 ? "ok" : "OVER") }'
