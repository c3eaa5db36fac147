#!/usr/bin/env bash
# Proves the portable text comparison against Windows' own under Wine on a fresh random corpus:
#   scripts/check_windows_comparison.sh [SEED] [COUNT]
# draws COUNT texts (default 100000) and as many pairs with SEED (default: the time), has Wine
# (LCMapStringA, CompareStringA, user locale fr-FR) and ours compute every key in both modes and
# the sign of every pair, and prints each difference and the totals. Exits 1 on any difference.
# Needs mingw-w64 and Wine; stays out of CI. Builds the probe into build/ when it is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seed=${1:-$(date +%s)}
count=${2:-100000}
build_dir=${QV_BUILD_DIR:-$root/build}
probe="$build_dir/tests/platform/sort_key_probe"
if [ ! -x "$probe" ]; then
  "$root/scripts/build.sh" >/dev/null
  cmake --build "$build_dir" --target sort_key_probe >/dev/null
fi
# shellcheck source=wine_env.sh
. "$root/scripts/wine_env.sh"
qv_wine_setup
work=$QV_WINE_DIR
x86_64-w64-mingw32-gcc -O2 -o "$work/probe.exe" "$root/scripts/windows_comparison_probe.c"
windows() { qv_wine "$work/probe.exe" < "$1" | tr -d '\r'; }

echo "seed $seed, $count texts and $count pairs"
python3 "$root/scripts/windows_comparison.py" texts "$seed" "$count" > "$work/texts"
windows "$work/texts" > "$work/keys.windows"
"$probe" < "$work/texts" > "$work/keys.ours"
python3 "$root/scripts/windows_comparison.py" pairs "$seed" "$count" "$work/texts" \
  "$work/keys.windows" > "$work/pairs"
windows "$work/pairs" > "$work/signs.windows"
"$probe" < "$work/pairs" > "$work/signs.ours"

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
def lines(name):
    with open(f"{work}/{name}") as f:
        return f.read().split("\n")[:-1]
texts, pairs = lines("texts"), lines("pairs")
differences = {"keys": 0, "keys ignoring case": 0, "signs": 0, "signs ignoring case": 0}
shown = 0
def show(what, subject, windows, ours):
    global shown
    if shown < 20:
        print(f"{what}: {subject!r}\n  windows {windows}\n  ours    {ours}")
    shown += 1
for text, w, o in zip(texts, lines("keys.windows"), lines("keys.ours")):
    for n, what in enumerate(("keys", "keys ignoring case")):
        if w.split(" ")[n] != o.split(" ")[n]:
            differences[what] += 1
            show(what, bytes.fromhex(text), w.split(" ")[n], o.split(" ")[n])
for pair, w, o in zip(pairs, lines("signs.windows"), lines("signs.ours")):
    for n, what in enumerate(("signs", "signs ignoring case")):
        if w.split(" ")[n] != o.split(" ")[n]:
            differences[what] += 1
            show(what, tuple(bytes.fromhex(t) for t in pair.split(" ")), w, o)
print(", ".join(f"{what} differing: {n}" for what, n in differences.items()))
sys.exit(1 if any(differences.values()) else 0)
PY
