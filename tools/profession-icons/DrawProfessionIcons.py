#!/usr/bin/env python3
"""Draws the icons of the town's professions as 32 x 32 PNG pictures with alpha: each a round badge in the interface's
panel colours with a sign on it: a spade for the laborer, a hammer for the builder, a small figure with a ball for
the child, one with a satchel for the student, two coins for the trader, a log and an axe for the wood splitter, a
hammer over an anvil for the toolmaker, a tree for the forester, an arrow for the hunter, a fish for the fisher, an
ear of grain for the farmer, a pick over a stone block for the quarry worker, a pick over iron ore for the miner, an
open book for the teacher, a red cross for the doctor, a bell for the priest, a mortar and pestle for the healer, a
sprig for the herbalist, a mug for the innkeeper, a shepherd's crook for the herder, a striped awning over a counter
for the vendor, an apple with its leaf for the orchard keeper and open shears for the tailor. The pictures are
committed under
data/Game/Profession/Icons/ as sources of the sprite sheet in data/Game/Profession/Profession.rsc; run this again
after changing an icon:

    python3 tools/profession-icons/DrawProfessionIcons.py data/Game/Profession/Icons

Sampling and PNG writing are those of tools/interface-pictures/DrawInterfacePieces.py."""
import importlib.util
import math
import os
import sys

_spec = importlib.util.spec_from_file_location(
    "DrawInterfacePieces",
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "interface-pictures", "DrawInterfacePieces.py"))
pieces = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(pieces)

SIZE = 32
CENTER = SIZE / 2.0
BADGE_RADIUS = 15.0
EDGE = 1.25
BADGE_FILL = (36, 44, 56, 235)
BADGE_EDGE = (120, 136, 156, 255)

WOOD = (168, 118, 66, 255)
STEEL = (196, 204, 214, 255)
STEEL_DARK = (132, 142, 156, 255)
SKIN = (236, 196, 160, 255)
SHIRT = (92, 170, 232, 255)
BALL = (240, 206, 72, 255)
CAPSULE_RED = (214, 76, 70, 255)
GOLD = (232, 188, 64, 255)
GOLD_DARK = (176, 132, 36, 255)
GRAIN = (226, 190, 96, 255)
GRAIN_STALK = (150, 168, 72, 255)


def circle(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def bar(x1, y1, x2, y2, radius):
    """The points within the radius of the segment: a bar with round ends."""
    dx, dy = x2 - x1, y2 - y1
    length = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / length))
        px, py = x1 + t * dx, y1 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= radius ** 2
    return inside


def polygon(points):
    return lambda x, y: pieces.inside_polygon(points, x, y)


def half_plane(x1, y1, x2, y2):
    """The points left of the line from (x1, y1) to (x2, y2), in picture coordinates (y down)."""
    return lambda x, y: (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1) <= 0


def both(first, second):
    return lambda x, y: first(x, y) and second(x, y)


def rotated(points, degrees):
    """The points turned about the picture's centre."""
    angle = math.radians(degrees)
    c, s = math.cos(angle), math.sin(angle)
    return [(CENTER + (x - CENTER) * c - (y - CENTER) * s, CENTER + (x - CENTER) * s + (y - CENTER) * c)
            for x, y in points]


# Each sign as layers (shape, colour), the later ones over the earlier.
SIGNS = {
    "Laborer": [
        (bar(21.5, 6.5, 13.0, 15.0, 1.4), WOOD),
        (bar(20.0, 5.0, 23.5, 8.5, 1.3), WOOD),
        (polygon(rotated([(12.5, 14.5), (19.5, 14.5), (19.5, 21.5), (16.0, 25.5), (12.5, 21.5)], 45.0)), STEEL),
    ],
    "Builder": [
        (bar(11.0, 24.0, 19.0, 12.5, 1.5), WOOD),
        (polygon(rotated([(10.0, 7.0), (21.5, 7.0), (21.5, 12.5), (10.0, 12.5)], 35.0)), STEEL),
        (polygon(rotated([(21.5, 7.5), (24.0, 8.0), (24.0, 11.5), (21.5, 12.0)], 35.0)), STEEL_DARK),
    ],
    "Child": [
        (circle(13.0, 10.5, 3.3), SKIN),
        (polygon([(13.0, 14.0), (18.0, 22.5), (8.0, 22.5)]), SHIRT),
        (bar(11.0, 22.0, 11.0, 25.5, 1.1), SKIN),
        (bar(15.0, 22.0, 15.0, 25.5, 1.1), SKIN),
        (circle(21.5, 21.5, 3.5), BALL),
    ],
    # The student: a small figure with a satchel on its back.
    "Student": [
        (circle(13.0, 10.5, 3.3), SKIN),
        (polygon([(13.0, 14.0), (18.0, 22.5), (8.0, 22.5)]), SHIRT),
        (bar(11.0, 22.0, 11.0, 25.5, 1.1), SKIN),
        (bar(15.0, 22.0, 15.0, 25.5, 1.1), SKIN),
        (bar(14.0, 14.5, 19.5, 16.0, 0.7), WOOD),
        (polygon([(18.5, 15.5), (24.5, 15.5), (24.5, 22.0), (18.5, 22.0)]), WOOD),
        (polygon([(18.5, 15.5), (24.5, 15.5), (24.5, 17.5), (18.5, 17.5)]), GOLD_DARK),
    ],
    "Trader": [
        (circle(12.5, 18.5, 6.0), GOLD_DARK),
        (circle(12.5, 18.5, 4.6), GOLD),
        (circle(19.5, 12.5, 6.0), GOLD_DARK),
        (circle(19.5, 12.5, 4.6), GOLD),
    ],
    # The farmer: an ear of grain on its stalk.
    "Farmer": [
        (bar(16.0, 26.0, 16.0, 15.0, 0.9), GRAIN_STALK),
        (bar(16.0, 7.5, 16.0, 15.5, 2.4), GRAIN),
        (bar(12.5, 12.0, 14.8, 14.2, 1.5), GRAIN),
        (bar(19.5, 12.0, 17.2, 14.2, 1.5), GRAIN),
        (bar(12.5, 16.5, 14.8, 18.5, 1.5), GRAIN),
        (bar(19.5, 16.5, 17.2, 18.5, 1.5), GRAIN),
    ],
}

# The workshops' workers: a log end-on with an axe across it for the wood splitter, a hammer over an anvil for the
# toolmaker.
BARK = (120, 80, 44, 255)
HEARTWOOD = (214, 172, 112, 255)
SIGNS["Woodsplitter"] = [
    (circle(13.0, 19.0, 7.0), BARK),
    (circle(13.0, 19.0, 5.6), HEARTWOOD),
    (circle(13.0, 19.0, 2.0), WOOD),
    (bar(24.0, 23.0, 17.0, 8.0, 1.3), WOOD),
    (polygon(rotated([(14.0, 6.0), (20.5, 6.0), (20.5, 11.0), (14.0, 10.0)], -25.0)), STEEL),
]
SIGNS["Toolmaker"] = [
    (polygon([(8.0, 19.0), (24.0, 19.0), (21.0, 22.0), (20.0, 25.5), (12.0, 25.5), (11.0, 22.0)]), STEEL_DARK),
    (polygon([(6.0, 19.0), (8.0, 17.0), (24.0, 17.0), (24.0, 19.0)]), STEEL_DARK),
    (bar(20.0, 15.0, 13.0, 7.0, 1.3), WOOD),
    (polygon(rotated([(17.0, 5.0), (23.0, 5.0), (23.0, 9.0), (17.0, 9.0)], 40.0)), STEEL),
]
LEAF = (86, 168, 84, 255)
LEAF_DARK = (54, 120, 60, 255)
FEATHER = (220, 220, 210, 255)
FISH = (120, 170, 200, 255)
FISH_DARK = (70, 112, 150, 255)

# The gatherers: a tree for the forester, an arrow for the hunter, a fish for the fisher.
SIGNS.update({
    "Forester": [
        (bar(16.0, 17.0, 16.0, 25.0, 1.6), WOOD),
        (polygon([(16.0, 5.5), (23.5, 18.0), (8.5, 18.0)]), LEAF_DARK),
        (polygon([(16.0, 7.5), (21.5, 16.5), (10.5, 16.5)]), LEAF),
    ],
    "Hunter": [
        (bar(9.0, 23.0, 21.0, 11.0, 1.1), WOOD),
        (polygon(rotated([(16.0, 5.0), (19.5, 10.5), (12.5, 10.5)], 45.0)), STEEL),
        (polygon(rotated([(14.0, 22.0), (18.0, 22.0), (19.0, 26.5), (13.0, 26.5)], 45.0)), FEATHER),
    ],
    "Fisher": [
        (polygon([(6.5, 16.0), (10.5, 11.5), (16.5, 10.5), (21.0, 16.0), (16.5, 21.5), (10.5, 20.5)]), FISH),
        (polygon([(20.0, 16.0), (26.0, 11.0), (26.0, 21.0)]), FISH_DARK),
        (circle(10.5, 14.5, 1.2), BADGE_FILL),
    ],
})

# The diggers: a pick over a block of stone for the quarry worker, a pick over a lump of iron ore for the miner.
STONE_GREY = (168, 164, 156, 255)
STONE_SHADE = (116, 112, 106, 255)
ORE = (92, 84, 80, 255)
ORE_RUST = (176, 96, 60, 255)
PICK = [
    (bar(9.0, 22.0, 21.0, 9.0, 1.3), WOOD),
    (polygon(rotated([(9.5, 9.0), (16.0, 6.5), (22.5, 9.0), (16.0, 8.2)], 45.0)), STEEL),
]
SIGNS["Quarryworker"] = [
    (polygon([(13.0, 18.0), (25.0, 18.0), (25.0, 25.0), (13.0, 25.0)]), STONE_GREY),
    (polygon([(13.0, 23.0), (25.0, 23.0), (25.0, 25.0), (13.0, 25.0)]), STONE_SHADE),
] + PICK
SIGNS["Miner"] = [
    (circle(19.5, 21.0, 5.0), ORE),
    (circle(18.0, 20.0, 1.4), ORE_RUST),
    (circle(21.5, 22.5, 1.2), ORE_RUST),
] + PICK

# The town's services: an open book for the teacher, a red cross for the doctor, a bell for the priest, a mortar
# and pestle for the healer, a sprig of leaves for the herbalist, a foaming mug for the innkeeper.
PAGE = (240, 236, 222, 255)
BELL = (214, 168, 64, 255)
MORTAR = (176, 170, 160, 255)
FOAM = (246, 244, 236, 255)
SIGNS.update({
    "Teacher": [
        (polygon([(6.5, 10.0), (15.5, 12.0), (15.5, 24.0), (6.5, 22.0)]), PAGE),
        (polygon([(16.5, 12.0), (25.5, 10.0), (25.5, 22.0), (16.5, 24.0)]), PAGE),
        (bar(16.0, 12.0, 16.0, 24.0, 0.6), WOOD),
        (bar(8.5, 14.5, 13.5, 15.5, 0.5), STEEL_DARK),
        (bar(18.5, 15.5, 23.5, 14.5, 0.5), STEEL_DARK),
    ],
    "Doctor": [
        (polygon([(13.0, 7.0), (19.0, 7.0), (19.0, 25.0), (13.0, 25.0)]), CAPSULE_RED),
        (polygon([(7.0, 13.0), (25.0, 13.0), (25.0, 19.0), (7.0, 19.0)]), CAPSULE_RED),
    ],
    "Priest": [
        (polygon([(11.0, 21.0), (12.5, 11.0), (16.0, 8.0), (19.5, 11.0), (21.0, 21.0), (23.0, 23.0), (9.0, 23.0)]),
         BELL),
        (circle(16.0, 7.0, 1.6), BELL),
        (circle(16.0, 24.5, 1.8), GOLD_DARK),
    ],
    "Healer": [
        (bar(15.0, 17.0, 22.0, 6.5, 1.4), WOOD),
        (polygon([(8.0, 16.0), (24.0, 16.0), (21.0, 23.0), (18.5, 25.0), (13.5, 25.0), (11.0, 23.0)]), MORTAR),
    ],
    "Herbalist": [
        (bar(10.0, 25.0, 20.0, 8.0, 0.8), GRAIN_STALK),
        (polygon([(14.0, 17.0), (8.0, 13.5), (9.0, 18.5)]), LEAF),
        (polygon([(16.5, 13.0), (22.5, 12.0), (20.0, 16.5)]), LEAF_DARK),
        (polygon([(18.0, 10.0), (15.0, 5.0), (13.5, 9.5)]), LEAF),
    ],
    "Innkeeper": [
        (bar(21.0, 15.0, 21.0, 20.0, 2.6), WOOD),
        (bar(21.0, 15.0, 21.0, 20.0, 1.2), BADGE_FILL),
        (polygon([(9.0, 11.0), (20.0, 11.0), (20.0, 25.0), (9.0, 25.0)]), WOOD),
        (polygon([(9.0, 8.0), (20.0, 8.0), (20.0, 12.0), (9.0, 12.0)]), FOAM),
        (circle(10.0, 8.5, 2.2), FOAM),
        (circle(19.0, 8.5, 2.2), FOAM),
    ],
})

# The herder: a shepherd's crook, its hook to the upper right.
CROOK_BEND = circle(20.0, 10.0, 4.0)
SIGNS["Herder"] = [
    (both(CROOK_BEND, lambda x, y: not circle(20.0, 10.0, 2.2)(x, y) and y <= 10.5), WOOD),
    (bar(24.0, 10.0, 24.0, 13.0, 1.0), WOOD),
    (bar(16.5, 10.0, 12.0, 25.0, 1.1), WOOD),
]

# The market's vendor: a striped awning on two posts over a counter.
AWNING_RED = (214, 76, 70, 255)
AWNING_WHITE = (240, 240, 236, 255)
SIGNS["Vendor"] = [
    (bar(9.5, 14.0, 9.5, 20.0, 0.9), WOOD),
    (bar(22.5, 14.0, 22.5, 20.0, 0.9), WOOD),
    (polygon([(7.0, 19.5), (25.0, 19.5), (25.0, 24.5), (7.0, 24.5)]), WOOD),
    (polygon([(10.0, 8.0), (22.0, 8.0), (25.5, 14.5), (6.5, 14.5)]), AWNING_WHITE),
    (polygon([(10.0, 8.0), (13.0, 8.0), (11.2, 14.5), (6.5, 14.5)]), AWNING_RED),
    (polygon([(15.0, 8.0), (17.0, 8.0), (17.5, 14.5), (14.5, 14.5)]), AWNING_RED),
    (polygon([(19.0, 8.0), (22.0, 8.0), (25.5, 14.5), (20.8, 14.5)]), AWNING_RED),
]

# The orchard keeper: an apple on its stem with a leaf.
APPLE = (206, 64, 52, 255)
APPLE_LIGHT = (236, 120, 100, 255)
SIGNS["Orchardkeeper"] = [
    (circle(16.0, 18.5, 7.0), APPLE),
    (circle(13.5, 16.0, 1.8), APPLE_LIGHT),
    (bar(16.0, 11.5, 17.0, 7.5, 0.8), WOOD),
    (polygon([(17.5, 9.0), (22.0, 6.5), (24.0, 8.5), (19.5, 10.5)]), LEAF),
]

# The tailor: open shears, their two blades crossing at the pin above two round handles.
SIGNS["Tailor"] = [
    (bar(11.0, 23.0, 22.0, 8.0, 1.3), STEEL),
    (bar(21.0, 23.0, 10.0, 8.0, 1.3), STEEL_DARK),
    (both(circle(10.0, 23.5, 3.4), lambda x, y: not circle(10.0, 23.5, 1.8)(x, y)), WOOD),
    (both(circle(22.0, 23.5, 3.4), lambda x, y: not circle(22.0, 23.5, 1.8)(x, y)), WOOD),
    (circle(16.0, 15.8, 1.2), GOLD),
]


def icon(layers):
    badge = circle(CENTER, CENTER, BADGE_RADIUS)
    inner = circle(CENTER, CENTER, BADGE_RADIUS - EDGE)

    def colour_at(x, y):
        if not badge(x, y):
            return None
        colour = BADGE_FILL if inner(x, y) else BADGE_EDGE
        for shape, layer in layers:
            if shape(x, y):
                colour = layer
        return colour
    return pieces.render(SIZE, SIZE, colour_at)


def write_badges(signs, script):
    """Each sign's badge as <name>.png in the folder the script's one argument names; the scripts that draw their
    icons on this badge call it as their main."""
    if len(sys.argv) != 2:
        sys.exit("usage: %s <folder>" % script)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, layers in signs.items():
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(pieces.png(icon(layers)))


if __name__ == "__main__":
    write_badges(SIGNS, "DrawProfessionIcons.py")
