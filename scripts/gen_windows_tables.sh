#!/usr/bin/env bash
# Measures Windows' text comparison and case mapping for the French user locale under Wine and
# writes platform/windows_tables.cpp. Needs mingw-w64 and Wine (Debian
# gcc-mingw-w64-x86-64-posix, wine64); the default build and tests need neither.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=wine_env.sh
. "$root/scripts/wine_env.sh"
qv_wine_setup
x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -o "$QV_WINE_DIR/gen_windows_tables.exe" \
  "$root/scripts/gen_windows_tables.c"
qv_wine "$QV_WINE_DIR/gen_windows_tables.exe" | tr -d '\r' > "$QV_WINE_DIR/windows_tables.cpp"
mv "$QV_WINE_DIR/windows_tables.cpp" "$root/platform/windows_tables.cpp"
echo "wrote platform/windows_tables.cpp"

# The test vectors: 20,000 texts with their keys and 100,000 pairs with their signs, as Windows
# gives them (tests/platform/windows_comparison_test.cpp recomputes every one).
x86_64-w64-mingw32-gcc -O2 -o "$QV_WINE_DIR/probe.exe" "$root/scripts/windows_comparison_probe.c"
corpus="$root/scripts/windows_comparison.py"
seed=2026
python3 "$corpus" texts "$seed" 20000 > "$QV_WINE_DIR/texts"
qv_wine "$QV_WINE_DIR/probe.exe" < "$QV_WINE_DIR/texts" | tr -d '\r' > "$QV_WINE_DIR/keys"
python3 "$corpus" pairs "$seed" 100000 "$QV_WINE_DIR/texts" "$QV_WINE_DIR/keys" \
  > "$QV_WINE_DIR/pairs"
qv_wine "$QV_WINE_DIR/probe.exe" < "$QV_WINE_DIR/pairs" | tr -d '\r' > "$QV_WINE_DIR/signs"
mkdir -p "$root/tests/data/collation"
python3 "$corpus" vectors "$QV_WINE_DIR"/{texts,keys,pairs,signs} \
  "$root/tests/data/collation/sort_keys.txt.gz" "$root/tests/data/collation/comparisons.txt.gz"
echo "wrote tests/data/collation/sort_keys.txt.gz and comparisons.txt.gz"
