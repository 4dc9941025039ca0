#!/usr/bin/env python3
"""Writes the control's cursor files (32x32, two colours) into this folder: the arrow with a short
label for each tool, the pan cross, the refusal sign. Run it again after changing a shape; the
files it writes are kept in the repository, so the build needs no Python."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# 3x5 glyphs of the labels.
FONT = {
    'A': ["010", "101", "111", "101", "101"], 'B': ["110", "101", "110", "101", "110"],
    'C': ["011", "100", "100", "100", "011"], 'F': ["111", "100", "110", "100", "100"],
    'J': ["001", "001", "001", "101", "010"], 'K': ["101", "101", "110", "101", "101"],
    'L': ["100", "100", "100", "100", "111"], 'O': ["010", "101", "101", "101", "010"],
    'P': ["110", "101", "110", "100", "100"], 'R': ["110", "101", "110", "101", "101"],
    'S': ["011", "100", "010", "001", "110"], 'T': ["111", "010", "010", "010", "010"],
    'V': ["101", "101", "101", "101", "010"], 'X': ["101", "101", "010", "101", "101"],
    '+': ["000", "010", "111", "010", "000"], '/': ["001", "001", "010", "100", "100"],
}

ARROW = [
    "X", "XX", "X.X", "X..X", "X...X", "X....X", "X.....X", "X......X", "X.......X", "X........X",
    "X.....XXXX", "X..X..X", "X.X X..X", "XX  X..X", "X    X..X", "     X..X", "      XX",
]


def canvas():
    return [[' '] * 32 for _ in range(32)]


def put(c, x, y, v):
    if 0 <= x < 32 and 0 <= y < 32:
        c[y][x] = v


def arrow(c):
    for y, row in enumerate(ARROW):
        for x, ch in enumerate(row):
            if ch != ' ':
                put(c, x, y, ch)


def label(c, text, x0=12, y0=19):
    # White glyphs on a black plate.
    w = 4 * len(text) + 1
    for y in range(y0 - 1, y0 + 6):
        for x in range(x0 - 1, x0 + w - 1):
            put(c, x, y, 'X')
    for i, ch in enumerate(text):
        for y, row in enumerate(FONT[ch]):
            for x, bit in enumerate(row):
                if bit == '1':
                    put(c, x0 + 4 * i + x, y0 + y, '.')


def cross(c):
    # Four arrows from the middle: the pan cursor.
    for i in range(4, 28):
        put(c, 15, i, 'X'), put(c, 16, i, 'X'), put(c, i, 15, 'X'), put(c, i, 16, 'X')
    for d in range(1, 5):
        for k in range(-d, d + 1):
            put(c, 15 + k, 3 + d, 'X'), put(c, 15 + k, 28 - d, 'X')
            put(c, 3 + d, 15 + k, 'X'), put(c, 28 - d, 15 + k, 'X')


def refusal(c):
    for y in range(32):
        for x in range(32):
            r2 = (x - 15.5) ** 2 + (y - 15.5) ** 2
            if 100 <= r2 <= 169 or (abs((x - 15.5) - (15.5 - y)) < 2.2 and r2 <= 169):
                put(c, x, y, 'X')


def write(name, c, hotspot):
    xor_rows, and_rows = [], []
    for y in range(31, -1, -1):  # bottom-up
        xb = ab = 0
        for x in range(32):
            v = c[y][x]
            bit = 1 << (31 - x)
            if v == ' ':
                ab |= bit
            elif v == '.':
                xb |= bit
        xor_rows.append(struct.pack('>I', xb))
        and_rows.append(struct.pack('>I', ab))
    header = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 1, 0, 256, 0, 0, 2, 0)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    image = header + palette + b''.join(xor_rows) + b''.join(and_rows)
    entry = struct.pack('<BBBBHHII', 32, 32, 0, 0, hotspot[0], hotspot[1], len(image), 22)
    with open(os.path.join(HERE, name + '.cur'), 'wb') as f:
        f.write(struct.pack('<HHH', 0, 2, 1) + entry + image)


LABELS = {
    'select': '', 'fb': 'FB', 'var': 'V', 'comment': 'C', 'arc': '/', 'corner': '+', 'break': 'B',
    'label': 'L', 'jump': 'J', 'lrail': 'LR', 'contact': 'K', 'or': 'OR', 'coil': 'O', 'rrail': 'RR',
    'paste': 'P', 'arrow': '', 'linkpossible': '+',
}

for name, text in LABELS.items():
    c = canvas()
    arrow(c)
    if text:
        label(c, text)
    write(name, c, (0, 0))
c = canvas()
cross(c)
write('middle', c, (15, 15))
c = canvas()
arrow(c)
refusal(c)
write('arcno', c, (0, 0))
