#!/usr/bin/env python3
"""Draws the pictures of the splash and loading screens as PNG pictures with alpha: the maker's logo (an amber drop
rising from the reeds of a fen, inside a ring) and the loading wheel that the loading screens turn. The pictures are
committed under data/Dialog/Splash/ as sources of data/Dialog/Amberfen.rsc and data/Dialog/Loading.rsc; run this
again after changing one:

    python3 tools/splash-pictures/DrawSplashPictures.py data/Dialog/Splash

Shapes are sampled 4 x 4 times per pixel, so that their edges are smooth."""
import math
import os
import struct
import sys
import zlib

SAMPLES = 4

LOGO = 128
AMBER = (236, 160, 40)
AMBER_LIGHT = (252, 214, 120)
REED = (96, 140, 88)
WATER = (70, 120, 150)
RING = (228, 220, 200)

WHEEL = 48
WHEEL_SPOKES = 8


def write_png(path, width, height, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                  chunk(b"IEND", b""))


def render(size, shade):
    """shade(x, y) gives (r, g, b, a) or None at a point in pixel units; each pixel averages its samples."""
    pixels = []
    for py in range(size):
        for px in range(size):
            red = green = blue = alpha = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    color = shade(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    if color is None:
                        continue
                    weight = color[3] / 255.0
                    red += color[0] * weight
                    green += color[1] * weight
                    blue += color[2] * weight
                    alpha += weight
            count = SAMPLES * SAMPLES
            if alpha > 0.0:
                pixels += [round(red / alpha), round(green / alpha), round(blue / alpha), round(255 * alpha / count)]
            else:
                pixels += [0, 0, 0, 0]
    return pixels


def logo_shade(x, y):
    cx = cy = LOGO / 2.0
    dx, dy = x - cx, y - cy
    radius = math.hypot(dx, dy)
    if 56.0 <= radius <= 61.0:
        return RING + (255,)
    if radius > 56.0:
        return None
    # The drop: a circle below with a point above.
    drop_cy, drop_r = 58.0, 20.0
    ddx, ddy = x - cx, y - drop_cy
    in_drop = math.hypot(ddx, ddy) <= drop_r
    if not in_drop and 18.0 <= y < drop_cy:
        half = drop_r * (y - 18.0) / (drop_cy - 18.0)
        in_drop = abs(ddx) <= half
    if in_drop:
        light = max(0.0, 1.0 - math.hypot(x - (cx - 7.0), y - (drop_cy - 6.0)) / 14.0)
        return tuple(round(a + (b - a) * light) for a, b in zip(AMBER, AMBER_LIGHT)) + (255,)
    # Reeds: thin slanted blades standing on the water.
    for base, lean, top in ((30.0, 0.12, 70.0), (38.0, -0.08, 62.0), (90.0, 0.1, 66.0), (98.0, -0.14, 74.0)):
        if top <= y <= 96.0 and abs(x - (base + (96.0 - y) * lean)) <= 1.6:
            return REED + (255,)
    # Water: three bands of waves below the drop.
    if y >= 88.0:
        wave = math.sin(x / 6.0) * 1.5
        for level in (92.0, 100.0, 108.0):
            if abs(y - level - wave) <= 1.7:
                return WATER + (255,)
    return None


def wheel_shade(x, y):
    cx = cy = WHEEL / 2.0
    dx, dy = x - cx, y - cy
    radius = math.hypot(dx, dy)
    if radius > 22.0 or radius < 8.0:
        return None
    angle = (math.atan2(dy, dx) / (2.0 * math.pi)) % 1.0
    spoke = angle * WHEEL_SPOKES
    if abs(spoke - round(spoke)) > 0.28:
        return None
    # The spokes fade round the wheel, so that its turning shows.
    alpha = 70 + round(185 * (math.floor(spoke + 0.5) % WHEEL_SPOKES) / (WHEEL_SPOKES - 1))
    return AMBER_LIGHT + (alpha,)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "data/Dialog/Splash"
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "Logo.png"), LOGO, LOGO, render(LOGO, logo_shade))
    write_png(os.path.join(folder, "LoadingWheel.png"), WHEEL, WHEEL, render(WHEEL, wheel_shade))


if __name__ == "__main__":
    main()
