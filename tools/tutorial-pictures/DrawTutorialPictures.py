#!/usr/bin/env python3
"""Draws the tutorial's pictures as PNG pictures with alpha: the welcome picture of the first step (a valley at dawn
with a house by a river), the glow that frames the element a step points at (a soft amber ring, transparent inside,
stretched over the element) and the arrow that points at it (from the upper left towards the lower right; the
highlight turns it for the other corners). The pictures are committed under data/Game/Tutorial/Pictures/ as sources of
data/Game/Tutorial/Tutorial.rsc; run this again after changing one:

    python3 tools/tutorial-pictures/DrawTutorialPictures.py data/Game/Tutorial/Pictures

Shapes are sampled 4 x 4 times per pixel, so that their edges are smooth."""
import math
import os
import sys

# The PNG writer and the sampling renderer are the splash pictures' own.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "splash-pictures"))
from DrawSplashPictures import render, write_png  # noqa: E402

WELCOME = 96
GLOW = 64
ARROW = 32

SKY_TOP = (250, 196, 120)
SKY_LOW = (252, 232, 190)
HILL = (110, 150, 90)
HILL_FAR = (150, 170, 120)
RIVER = (80, 130, 170)
WALL = (214, 184, 140)
ROOF = (168, 72, 48)
DOOR = (96, 64, 40)
AMBER = (255, 200, 60)
ARROW_FILL = (255, 214, 80)
ARROW_EDGE = (120, 70, 20)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def welcome(x, y):
    s = WELCOME
    # The house: walls, a gabled roof and a door, standing on the near hill.
    if 30 <= x <= 58 and 50 <= y <= 70:
        if 41 <= x <= 47 and 58 <= y <= 70:
            return DOOR + (255,)
        return WALL + (255,)
    if 26 <= x <= 62 and 32 <= y <= 50 and abs(x - 44) <= (y - 32) * 1.0:
        return ROOF + (255,)
    # The river winds down the valley.
    centre = 70 + 10 * math.sin(y / 9.0)
    if y > 62 and abs(x - centre) < 3 + (y - 62) * 0.25:
        return RIVER + (255,)
    if y > 66 + 4 * math.sin(x / 14.0):
        return HILL + (255,)
    if y > 44 + 10 * math.cos(x / 20.0):
        return HILL_FAR + (255,)
    return mix(SKY_TOP, SKY_LOW, y / s) + (255,)


def glow(x, y):
    # A rounded ring whose brightness falls off on both sides of its middle line.
    half = GLOW / 2.0
    dx = max(abs(x - half) - (half - 14), 0.0)
    dy = max(abs(y - half) - (half - 14), 0.0)
    distance = math.hypot(dx, dy)
    strength = max(0.0, 1.0 - abs(distance - 7.0) / 7.0)
    if strength <= 0.0:
        return None
    return AMBER + (round(255 * strength ** 1.5),)


def arrow(x, y):
    # An arrow along the diagonal from the upper left, its head at the lower right corner.
    u = (x + y) / math.sqrt(2.0)  # along the diagonal
    v = (x - y) / math.sqrt(2.0)  # across it
    length = ARROW * math.sqrt(2.0)
    head = length - 16
    inside = (6 <= u <= head and abs(v) <= 3.5) or (head <= u <= length - 2 and abs(v) <= (length - 2 - u) * 0.6)
    edge = (5 <= u <= head + 1 and abs(v) <= 5) or (head - 1 <= u <= length and abs(v) <= (length - u) * 0.6 + 1)
    if inside:
        return ARROW_FILL + (255,)
    if edge:
        return ARROW_EDGE + (255,)
    return None


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "Welcome.png"), WELCOME, WELCOME, render(WELCOME, welcome))
    write_png(os.path.join(folder, "Glow.png"), GLOW, GLOW, render(GLOW, glow))
    write_png(os.path.join(folder, "Arrow.png"), ARROW, ARROW, render(ARROW, arrow))


if __name__ == "__main__":
    main()
