#!/usr/bin/env python3
"""Draws the game's six mouse cursors as 32 x 32 PNG pictures with alpha: a white shape with a black outline on a
transparent ground. The pictures are committed under data/Cursor/ as sources; run this again after changing a shape:

    python3 tools/cursor-pictures/DrawCursors.py data/Cursor

Each shape is a list of polygons in pixel coordinates; a pixel is inside when its centre is. The hot spot of each
cursor (the game's cursor table) is where its shape points."""
import struct
import sys
import zlib

SIZE = 32
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
CLEAR = (0, 0, 0, 0)


def inside(polygon, x, y):
    crossings = False
    count = len(polygon)
    for i in range(count):
        (x1, y1), (x2, y2) = polygon[i], polygon[(i + 1) % count]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            crossings = not crossings
    return crossings


def shape_mask(polygons):
    return [[any(inside(p, x + 0.5, y + 0.5) for p in polygons) for x in range(SIZE)] for y in range(SIZE)]


def render(polygons, marks=()):
    """The shape filled white, its border pixels black; marks are extra polygons drawn black inside it."""
    mask = shape_mask(polygons)
    marked = shape_mask(marks) if marks else [[False] * SIZE for _ in range(SIZE)]
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if not mask[y][x]:
                row.append(CLEAR)
                continue
            edge = any(not (0 <= x + dx < SIZE and 0 <= y + dy < SIZE and mask[y + dy][x + dx])
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            row.append(BLACK if edge or marked[y][x] else WHITE)
        rows.append(row)
    return rows


def png(rows):
    raw = b"".join(b"\x00" + bytes(channel for pixel in row for channel in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


ARROW = [(-1, -1), (-1, 17), (4, 13), (7, 20), (10, 19), (7, 12), (12.5, 12)]
# A pointing hand: the finger's tip at (5, 0).
HAND = [(3, 1), (5, 0), (7, 1), (7, 8), (10, 8), (13, 9), (16, 10), (17, 12), (17, 19), (14, 24), (6, 24), (3, 19),
        (1, 14), (1, 11), (3, 11)]
# An hourglass around (6, 10).
HOURGLASS = [(0, 0), (13, 0), (13, 2), (8, 9), (8, 11), (13, 18), (13, 21), (0, 21), (0, 18), (5, 11), (5, 9),
             (0, 2)]
HOURGLASS_SAND = [[(3, 17), (10, 17), (10, 19), (3, 19)], [(5, 4), (8, 4), (6.5, 7)]]
# Four arrows from (10, 10).
MOVE = [(10, 0), (14, 4), (12, 4), (12, 8), (16, 8), (16, 6), (21, 10), (16, 14), (16, 12), (12, 12), (12, 16),
        (14, 16), (10, 21), (6, 16), (8, 16), (8, 12), (4, 12), (4, 14), (0, 10), (4, 6), (4, 8), (8, 8), (8, 4),
        (6, 4)]
# The hand's pointer with a question mark beside it.
QUESTION = [(20, 2), (27, 2), (29, 4), (29, 9), (26, 12), (25, 12), (25, 15), (21, 15), (21, 10), (24, 8), (25, 7),
            (24, 6), (23, 6), (22, 8), (18, 8), (18, 4)]
QUESTION_DOT = [(21, 17), (25, 17), (25, 21), (21, 21)]
# The hand's pointer with a building block below right.
BLOCK = [(15, 20), (29, 20), (29, 30), (15, 30)]
BLOCK_ROOF = [(14, 20), (22, 13), (30, 20)]

CURSORS = {
    "Arrow": ([ARROW], ()),
    "Hand": ([HAND], ()),
    "Hourglass": ([HOURGLASS], HOURGLASS_SAND),
    "Move": ([MOVE], ()),
    "Query": ([HAND, QUESTION, QUESTION_DOT], ()),
    "Place": ([HAND, BLOCK, BLOCK_ROOF], ()),
}

if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "data/Cursor"
    for name, (polygons, marks) in CURSORS.items():
        with open(f"{folder}/{name}.png", "wb") as out:
            out.write(png(render(polygons, marks)))
