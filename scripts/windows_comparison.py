#!/usr/bin/env python3
"""Random Windows-1252 texts and pairs of them for proving the text comparison against Windows.

  windows_comparison.py texts SEED COUNT              hexadecimal texts, one a line
  windows_comparison.py pairs SEED COUNT TEXTS KEYS   pairs of those texts, "HEX HEX" a line
  windows_comparison.py vectors TEXTS KEYS PAIRS SIGNS OUT_KEYS OUT_PAIRS
                                                      the test vectors of tests/data/collation

Texts are drawn from all of Windows-1252, weighted towards what tells comparisons apart:
letters, accents, ligatures, digits, superscripts, fractions, blanks, hyphens and apostrophes,
punctuation and symbols. Half of them are near copies of the other half (a letter changed, its
case or accent changed, a mark added or removed), so that many pairs are equal but for a detail.
Pairs join each text with its near copy, with a random other text, and with its neighbour in
the order of Windows' keys (KEYS: the keys of TEXTS, "KEY KEY_IGNORING_CASE" a line)."""

import gzip
import random
import sys

ASCII_LETTERS = bytes(range(0x41, 0x5B)) + bytes(range(0x61, 0x7B))
ACCENTED = bytes(b for b in range(0xC0, 0x100) if b not in (0xC6, 0xD7, 0xDE, 0xDF, 0xE6, 0xF7, 0xFE)) \
    + b"\x8a\x8e\x9a\x9e\x9f\x83"
LIGATURES = b"\x8c\x9c\xc6\xe6\xdf\xde\xfe"
DIGITS = b"0123456789"
NUMBERS = b"\xb9\xb2\xb3\xbc\xbd\xbe\xaa\xba"
BLANKS = b" \xa0\t"
MARKS = b"-'\x96\x97\xad"
ASCII_SYMBOLS = bytes(b for b in range(0x21, 0x7F) if b not in ASCII_LETTERS + DIGITS + b"-'")
HIGH_SYMBOLS = bytes(b for b in range(0x80, 0xC0) if b not in LIGATURES + ACCENTED + NUMBERS + MARKS
                     + BLANKS)
CONTROLS = bytes(range(0x00, 0x20)) + b"\x7f\x81\x8d\x8f\x90\x9d"
EVERY_BYTE = bytes(range(256))

CLASSES = [
    (30, ASCII_LETTERS), (14, ACCENTED), (5, LIGATURES), (8, DIGITS), (3, NUMBERS), (5, BLANKS),
    (6, MARKS), (10, ASCII_SYMBOLS), (6, HIGH_SYMBOLS), (2, CONTROLS), (3, EVERY_BYTE),
]
WEIGHTS = [w for w, _ in CLASSES]
POOLS = [p for _, p in CLASSES]

# Letters and their accented forms, for changing an accent.
ACCENTS = {
    ord("a"): b"a\xe0\xe1\xe2\xe3\xe4\xe5\xaa", ord("e"): b"e\xe8\xe9\xea\xeb",
    ord("i"): b"i\xec\xed\xee\xef", ord("o"): b"o\xf2\xf3\xf4\xf5\xf6\xf8\xba",
    ord("u"): b"u\xf9\xfa\xfb\xfc", ord("c"): b"c\xe7", ord("n"): b"n\xf1",
    ord("y"): b"y\xfd\xff", ord("s"): b"s\x9a", ord("z"): b"z\x9e",
}
BASE_OF = {ch: base for base, forms in ACCENTS.items() for ch in forms}
EXPANSIONS = [(b"\x9c", b"oe"), (b"\x8c", b"OE"), (b"\xe6", b"ae"), (b"\xc6", b"AE"),
              (b"\xdf", b"ss"), (b"\xfe", b"th"), (b"\xde", b"TH")]


def draw_char(rng):
    return rng.choice(rng.choices(POOLS, WEIGHTS)[0])


def draw_text(rng):
    length = rng.choice([rng.randint(0, 8), rng.randint(0, 20), rng.randint(0, 40)])
    return bytes(draw_char(rng) for _ in range(length))


def swap_case(byte):
    ch = bytes([byte]).decode("cp1252", "replace")
    other = ch.lower() if ch.isupper() else ch.upper()
    encoded = other.encode("cp1252", "replace")
    return encoded[0] if len(encoded) == 1 and encoded != b"?" else byte


def near_copy(rng, text):
    t = bytearray(text)
    for _ in range(rng.choice([1, 1, 1, 2])):
        op = rng.randrange(8)
        at = rng.randrange(len(t) + 1)
        if op == 0 and t:  # another character
            t[min(at, len(t) - 1)] = draw_char(rng)
        elif op == 1 and t:  # the other case
            i = min(at, len(t) - 1)
            t[i] = swap_case(t[i])
        elif op == 2 and t:  # another accent
            i = min(at, len(t) - 1)
            base = BASE_OF.get(t[i] | 0x20 if t[i] < 0x80 else t[i])
            if base is not None:
                t[i] = rng.choice(ACCENTS[base])
        elif op == 3:  # a mark or a blank more
            t[at:at] = bytes([rng.choice(MARKS + BLANKS)])
        elif op == 4 and t:  # a character less
            del t[min(at, len(t) - 1)]
        elif op == 5:  # a ligature written out, or the other way round
            for lig, spelled in rng.sample(EXPANSIONS, len(EXPANSIONS)):
                if lig in t:
                    t = t.replace(lig, spelled, 1)
                    break
                if spelled in t:
                    t = t.replace(spelled, lig, 1)
                    break
        elif op == 6:  # one more character at the end
            t.append(draw_char(rng))
        else:  # a digit or number sign changed
            t[at:at] = bytes([rng.choice(DIGITS + NUMBERS)])
    return bytes(t[:40])


def draw_texts(seed, count):
    rng = random.Random(seed)
    base = [draw_text(rng) for _ in range((count + 1) // 2)]
    return base + [near_copy(rng, rng.choice(base[max(0, i - 3):i + 1]))
                   for i in range(count - len(base))]


def read_lines(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt") as f:
        return [line.rstrip("\n") for line in f]


def draw_pairs(seed, count, texts, keys):
    rng = random.Random(seed * 7919 + 1)
    half = (len(texts) + 1) // 2
    order = sorted(range(len(texts)), key=lambda i: bytes.fromhex(keys[i].split()[0]))
    pairs = []
    while len(pairs) < count:
        kind = rng.randrange(10)
        if kind < 4:  # a near copy and its original, or another original
            j = rng.randrange(half, len(texts))
            i = rng.choice([j - half, rng.randrange(half)])
        elif kind < 7:  # neighbours in Windows' order
            r = rng.randrange(len(texts) - 1)
            i, j = order[r], order[min(r + rng.choice([1, 1, 2]), len(texts) - 1)]
        else:
            i, j = rng.randrange(len(texts)), rng.randrange(len(texts))
        if rng.random() < 0.5:
            i, j = j, i
        pairs.append((i, j))
    return pairs


def main(argv):
    command = argv[1]
    if command == "texts":
        for text in draw_texts(int(argv[2]), int(argv[3])):
            print(text.hex())
    elif command == "pairs":
        texts = read_lines(argv[4])
        keys = read_lines(argv[5])
        for i, j in draw_pairs(int(argv[2]), int(argv[3]), texts, keys):
            print(texts[i] + " " + texts[j])
    elif command == "vectors":
        texts, keys, pairs, signs = (read_lines(p) for p in argv[2:6])
        index = {t: n for n, t in reversed(list(enumerate(texts)))}
        with gzip.open(argv[6], "wt", compresslevel=9) as out:
            out.write("# text, its key, its key ignoring case (hexadecimal; Windows, user locale fr-FR)\n")
            for text, key in zip(texts, keys):
                out.write((text or "-") + " " + key + "\n")
        with gzip.open(argv[7], "wt", compresslevel=9) as out:
            out.write("# two texts by their line among the keys (from 0), CompareStringA's signs "
                      "without and with NORM_IGNORECASE\n")
            for pair, sign in zip(pairs, signs):
                a, b = (pair.split(" ") + [""])[:2]
                out.write("%d %d %s\n" % (index[a], index[b], sign))
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv)
