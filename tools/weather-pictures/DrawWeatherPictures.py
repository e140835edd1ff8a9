#!/usr/bin/env python3
"""Draws the pictures of the weather and tornado particles as PNG pictures with alpha, white on a transparent ground (the
weather's material tints nothing: the scene's light and fog do):

    Rain.png   16 x 64  a rain streak: a thin vertical stroke, brightest along its middle, fading towards both ends
               (the particle's quad runs from its previous position at the bottom to its current one at the top)
    Snow.png   32 x 32  a snow flake: a soft round body with six faint arms
    Dust.png   32 x 32  a puff of a tornado's dust: a soft round cloud, thinner towards its rim, with a few lumps

The pictures are committed under data/Environment/ as sources; run this again after changing a shape:

    python3 tools/weather-pictures/DrawWeatherPictures.py data/Environment"""
import math
import os
import struct
import sys
import zlib


def png(width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + bytes(channel for pixel in row for channel in pixel) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def clamp(value):
    return max(0, min(255, int(round(value))))


def rain():
    width, height = 16, 64
    rows = []
    for y in range(height):
        # Along the streak: 0 at both ends, full over the middle half, a little brighter towards the head (top).
        v = (y + 0.5) / height
        along = min(1.0, v / 0.25, (1.0 - v) / 0.25) * (0.8 + 0.2 * (1.0 - v))
        row = []
        for x in range(width):
            # Across: a narrow bell around the middle column.
            u = (x + 0.5) / width - 0.5
            across = math.exp(-(u / 0.12) ** 2)
            alpha = 200.0 * along * across
            row.append((235, 240, 255, clamp(alpha)))
        rows.append(row)
    return width, height, rows


def snow():
    size = 32
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx = (x + 0.5) / size - 0.5
            dy = (y + 0.5) / size - 0.5
            r = math.hypot(dx, dy) * 2.0
            body = max(0.0, 1.0 - (r / 0.55) ** 2)
            # Six arms: the angle's distance to the nearest arm, narrowing outwards.
            angle = math.atan2(dy, dx)
            arm = abs(math.sin(3.0 * angle))
            arms = max(0.0, 1.0 - arm / 0.25) * max(0.0, 1.0 - r) * 0.6
            alpha = 255.0 * min(1.0, body + arms)
            row.append((255, 255, 255, clamp(alpha)))
        rows.append(row)
    return size, size, rows


def dust():
    size = 32
    # A few lumps around the middle (centre x, y and radius, in picture units).
    lumps = ((0.0, 0.0, 0.42), (-0.18, 0.1, 0.26), (0.2, 0.08, 0.24), (0.05, -0.2, 0.25))
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx = (x + 0.5) / size - 0.5
            dy = (y + 0.5) / size - 0.5
            density = 0.0
            for cx, cy, radius in lumps:
                r = math.hypot(dx - cx, dy - cy) / radius
                density = max(density, 1.0 - r * r)
            alpha = 230.0 * max(0.0, density) ** 1.5
            row.append((255, 255, 255, clamp(alpha)))
        rows.append(row)
    return size, size, rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "data/Environment"
    for name, draw in (("Rain.png", rain), ("Snow.png", snow), ("Dust.png", dust)):
        width, height, rows = draw()
        with open(os.path.join(folder, name), "wb") as out:
            out.write(png(width, height, rows))


if __name__ == "__main__":
    main()
