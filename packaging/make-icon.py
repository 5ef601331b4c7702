#!/usr/bin/python3
"""Draws the program's 32 by 32, 16-colour icon: a clock face at ten past ten.

Writes a 4-bit palette PNG (palette entry 0 transparent) with the standard
library only, so the committed countdown.png can be made again anywhere:
    packaging/make-icon.py packaging/countdown.png
countdown.svg is the same drawing at any size.
"""

import math
import struct
import sys
import zlib

SIZE = 32
SAMPLES = 4  # per pixel and axis: each pixel takes the colour most of its samples fall on

# The classic 16-colour palette, with its magenta slot given to transparency.
PALETTE = [
    (0, 0, 0),  # 0: transparent
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (0, 255, 255), (255, 255, 255),
]
TRANSPARENT, BLACK, NAVY, SILVER, GREY, RED, WHITE = 0, 1, 5, 8, 9, 10, 15

CENTRE = SIZE / 2
RIM_OUTER, RIM_INNER = 15.5, 13.0


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def hand_end(minutes_on_dial, length):
    # 0 points up, 60 all the way round, clockwise.
    angle = minutes_on_dial / 60 * 2 * math.pi
    return CENTRE + length * math.sin(angle), CENTRE - length * math.cos(angle)


HOUR_HAND = hand_end(50.8, 7.0)      # just past ten
MINUTE_HAND = hand_end(10.0, 10.5)   # ten past
SECOND_HAND = hand_end(31.0, 11.0)


def colour_at(x, y):
    r = math.hypot(x - CENTRE, y - CENTRE)
    if r > RIM_OUTER:
        return TRANSPARENT
    if r > RIM_INNER:
        return NAVY
    if r < 1.6:
        return RED
    if segment_distance(x, y, CENTRE, CENTRE, *SECOND_HAND) < 0.45:
        return RED
    if segment_distance(x, y, CENTRE, CENTRE, *HOUR_HAND) < 1.2:
        return BLACK
    if segment_distance(x, y, CENTRE, CENTRE, *MINUTE_HAND) < 0.85:
        return BLACK
    for hour in range(12):
        angle = hour / 12 * 2 * math.pi
        major = hour % 3 == 0
        inner = 9.6 if major else 10.6
        ax = CENTRE + inner * math.sin(angle)
        ay = CENTRE - inner * math.cos(angle)
        bx = CENTRE + 12.0 * math.sin(angle)
        by = CENTRE - 12.0 * math.cos(angle)
        if segment_distance(x, y, ax, ay, bx, by) < (0.8 if major else 0.55):
            return BLACK if major else GREY
    return WHITE


def pixel(px, py):
    votes = {}
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            c = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            votes[c] = votes.get(c, 0) + 1
    return max(votes, key=lambda c: (votes[c], c != TRANSPARENT))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png():
    rows = b""
    for y in range(SIZE):
        row = [pixel(x, y) for x in range(SIZE)]
        rows += b"\0" + bytes((row[i] << 4) | row[i + 1] for i in range(0, SIZE, 2))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
            + chunk(b"tRNS", b"\0")
            + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(png())
