#!/usr/bin/env python3
"""The content of the archive benchmarks' packages, written below the folder given as the first
argument. The package: about 144 MiB of compressible text, 140 MiB of incompressible binary and
5,000 small files in 50 folders (the texts the same at every run, the binary random). With
"small" as second argument, the small-files package: 4,000 files of 200 to 8,000 bytes in 40
folders, two thirds text, and nothing else."""
import os, random, sys
top = sys.argv[1]
small_only = len(sys.argv) > 2 and sys.argv[2] == 'small'
random.seed(5)
words = [''.join(random.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(random.randint(2, 11)))
         for _ in range(5000)]
def text(size):
    out, n = [], 0
    while n < size:
        line = ' '.join(random.choices(words, k=random.randint(4, 16))) + '\n'
        out.append(line); n += len(line)
    return ''.join(out)[:size].encode()
if not small_only:
    os.makedirs(f'{top}/text', exist_ok=True)
    os.makedirs(f'{top}/bin', exist_ok=True)
    blocks = [text(1 << 20) for _ in range(12)]
    for i in range(6):                   # 6 x 24 MiB of text
        with open(f'{top}/text/doc{i}.txt', 'wb') as f:
            for j in range(24):
                f.write(blocks[(i * 7 + j * 5) % len(blocks)])
    for i in range(10):                  # 10 x 14 MiB of incompressible binary
        with open(f'{top}/bin/blob{i}.bin', 'wb') as f:
            f.write(os.urandom(14 << 20))
for i in range(4000 if small_only else 5000):  # small files, 100 per folder
    d = f'{top}/small/dir{i // 100:02d}'
    os.makedirs(d, exist_ok=True)
    size = random.randint(200, 8000)
    body = text(size) if i % 3 else os.urandom(size)
    with open(f'{d}/file{i:04d}.dat', 'wb') as f:
        f.write(body)
