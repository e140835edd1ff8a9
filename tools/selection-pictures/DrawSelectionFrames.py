#!/usr/bin/env python3
"""Draws the frames of the terrain overlays that the tools lay over tiles, eight frames of 64 x 64 side by side in one
PNG picture of 512 x 64, white with alpha (the overlay tints it with each mark's colour):

    0  a tile: a filled square with a brighter rim
    1  a road or an open cell: a lighter fill with a dashed rim
    2  an oriented entrance: the open cell's fill with an arrow pointing up the frame (v from 1 to 0); the overlay turns
       it by the mark's angle
    3  a removal: a cross over a faint fill
    4  a path tile: a round dot
    5  a path line: a band along the frame (v), brightest in its middle
    6, 7  empty

The picture is committed as data/Terrain/Selection.png; run this again after changing a frame:

    python3 tools/selection-pictures/DrawSelectionFrames.py data/Terrain

The PNG writing is that of tools/weather-pictures/DrawWeatherPictures.py."""
import importlib.util
import math
import os
import sys

_spec = importlib.util.spec_from_file_location(
    "DrawWeatherPictures",
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "weather-pictures", "DrawWeatherPictures.py"))
_weather = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_weather)
png = _weather.png

SIZE = 64
FRAMES = 8


def clamp(value):
    return max(0, min(255, int(round(value))))


def rim(u, v):
    """Distance from the frame's nearest edge, 0 at the edge and 0.5 in the middle."""
    return min(u, v, 1.0 - u, 1.0 - v)


def tile(u, v):
    return 230.0 if rim(u, v) < 0.07 else 120.0


def open_cell(u, v):
    edge = rim(u, v)
    if edge < 0.07:
        along = u if min(v, 1.0 - v) < min(u, 1.0 - u) else v
        return 220.0 if int(along * 8.0) % 2 == 0 else 40.0
    return 80.0


def entrance(u, v):
    # An arrow up the frame: a shaft from v 0.8 to 0.35 and a head from 0.35 to 0.15.
    x = abs(u - 0.5)
    if 0.35 <= v <= 0.8 and x < 0.07:
        return 240.0
    if 0.15 <= v < 0.35 and x < (v - 0.15) * 1.2:
        return 240.0
    return open_cell(u, v)


def removal(u, v):
    d = min(abs(u - v), abs(u + v - 1.0)) / math.sqrt(2.0)
    if d < 0.06 and 0.12 < u < 0.88:
        return 240.0
    return 50.0


def path_tile(u, v):
    r = math.hypot(u - 0.5, v - 0.5)
    return 230.0 * max(0.0, min(1.0, (0.3 - r) / 0.05))


def path_line(u, v):
    return 220.0 * max(0.0, 1.0 - abs(u - 0.5) / 0.5) ** 1.5


def empty(u, v):
    return 0.0


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    frames = [tile, open_cell, entrance, removal, path_tile, path_line, empty, empty]
    rows = []
    for y in range(SIZE):
        row = []
        v = (y + 0.5) / SIZE
        for frame in frames:
            for x in range(SIZE):
                u = (x + 0.5) / SIZE
                row.append((255, 255, 255, clamp(frame(u, v))))
        rows.append(row)
    with open(os.path.join(folder, "Selection.png"), "wb") as out:
        out.write(png(SIZE * FRAMES, SIZE, rows))


if __name__ == "__main__":
    main()
