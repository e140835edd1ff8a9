#!/usr/bin/env python3
"""Draws the pictures of the status bar and the citizens' windows as PNG pictures with alpha: a whole and a half
heart (health) and star (happiness), the five weathers (rain, cloudy, partly sunny, sunny, snow) and the signs of
the two genders. The pictures are committed under data/Dialog/StatusBar/ as sources of data/Dialog/StatusBar.rsc and
data/Dialog/CitizenPanels.rsc; run this again after changing one:

    python3 tools/status-pictures/DrawStatusPictures.py data/Dialog/StatusBar

The shapes are sampled and written by the interface pieces' helpers (tools/interface-pictures)."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "interface-pictures"))
from DrawInterfacePieces import inside_polygon, png, render  # noqa: E402

RATING = 16
WEATHER = 24
GENDER = 16

HEART = (214, 48, 58, 255)
STAR = (242, 200, 60, 255)
SUN = (250, 204, 64, 255)
CLOUD = (226, 232, 240, 255)
DARK_CLOUD = (150, 160, 176, 255)
RAIN = (90, 150, 230, 255)
SNOW = (245, 250, 255, 255)
MALE = (96, 156, 226, 255)
FEMALE = (226, 112, 168, 255)


def inside_heart(x, y, size):
    """The classic heart curve scaled into the square."""
    u = (x / size - 0.5) * 2.8
    v = (0.45 - y / size) * 2.8
    return (u * u + v * v - 1.0) ** 3 - u * u * v * v * v <= 0.0


def star_polygon(size):
    centre = size / 2.0
    points = []
    for i in range(10):
        radius = size * (0.48 if i % 2 == 0 else 0.2)
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((centre + radius * math.cos(angle), centre + 0.6 + radius * math.sin(angle)))
    return points


def halved(inside, size, colour):
    """The left half of the shape in the colour."""
    return render(size, size, lambda x, y: colour if x < size / 2.0 and inside(x, y) else None)


def in_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_cloud(x, y, dx=0.0, dy=0.0):
    return (in_circle(x, y, 8 + dx, 13 + dy, 5) or in_circle(x, y, 14 + dx, 10 + dy, 6) or
            in_circle(x, y, 18 + dx, 14 + dy, 4) or (6 + dx <= x <= 19 + dx and 13 + dy <= y <= 18 + dy))


def sun(x, y, cx, cy):
    if in_circle(x, y, cx, cy, 5):
        return SUN
    angle = math.atan2(y - cy, x - cx)
    distance = math.hypot(x - cx, y - cy)
    if 7 <= distance <= 10 and abs(((angle / (math.pi / 4)) + 0.5) % 1.0 - 0.5) < 0.12:
        return SUN
    return None


def weather(kind):
    def colour_at(x, y):
        if kind == "Sunny":
            return sun(x, y, 12, 12)
        if kind == "PartlySunny":
            if in_cloud(x, y, 2, 3):
                return CLOUD
            return sun(x, y, 9, 8)
        if kind == "Cloudy":
            if in_cloud(x, y, 2, 2):
                return CLOUD
            return DARK_CLOUD if in_cloud(x, y, -3, -3) else None
        if in_cloud(x, y, 0, -4):
            return DARK_CLOUD
        for drop in (7, 12, 17):
            if kind == "Rain" and abs((x - drop) + (y - 17) * 0.3) < 0.9 and 16 <= y <= 22:
                return RAIN
            if kind == "Snow" and in_circle(x, y, drop, 19 + (drop % 2) * 2, 1.6):
                return SNOW
        return None
    return render(WEATHER, WEATHER, colour_at)


def gender(male):
    def colour_at(x, y):
        cx, cy = (7.0, 9.0) if male else (8.0, 6.0)
        distance = math.hypot(x - cx, y - cy)
        if 2.6 <= distance <= 4.4:
            return MALE if male else FEMALE
        if male and (abs((x - 10.5) - (5.5 - y)) < 1.3 and 10 <= x <= 15 and 1 <= y <= 6.5 or
                     12 <= x <= 15 and 1 <= y <= 2.6 or 13.4 <= x <= 15 and 1 <= y <= 4):
            return MALE
        if not male and (7.1 <= x <= 8.9 and 10 <= y <= 15.5 or 5 <= x <= 11 and 12 <= y <= 13.6):
            return FEMALE
        return None
    return render(GENDER, GENDER, colour_at)


def pictures():
    """Every picture as (name, rows)."""
    heart = lambda x, y: inside_heart(x, y, RATING)  # noqa: E731
    star = star_polygon(RATING)
    in_star = lambda x, y: inside_polygon(star, x, y)  # noqa: E731
    yield "HeartWhole", render(RATING, RATING, lambda x, y: HEART if heart(x, y) else None)
    yield "HeartHalf", halved(heart, RATING, HEART)
    yield "StarWhole", render(RATING, RATING, lambda x, y: STAR if in_star(x, y) else None)
    yield "StarHalf", halved(in_star, RATING, STAR)
    for kind in ("Rain", "Cloudy", "PartlySunny", "Sunny", "Snow"):
        yield kind, weather(kind)
    yield "Male", gender(True)
    yield "Female", gender(False)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: DrawStatusPictures.py <folder>")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, rows in pictures():
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(png(rows))


if __name__ == "__main__":
    main()
