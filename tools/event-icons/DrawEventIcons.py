#!/usr/bin/env python3
"""Draws the icons of the town's events as 32 x 32 PNG pictures with alpha, on the same rounded badge as the
toolbar's own buttons; the strip beside the toolbar frames them in the colour of the event's kind. Icon i is the
event log's category i:

    0 a death (a gravestone)         1 an outbreak (a sick face)      2 blight (a wilted stalk)
    3 fire (a flame)                 4 a tornado (a funnel)           5 a trading boat (a sail)
    6 a shortage (an empty crate)    7 full storage (stacked crates)  8 wanderers (two figures)
    9 an achievement (a star)        10 goals met (a tick)            11 goals failed (a cross)
    12 the goals-met window (a cup)  13 the goals-failed window (a torn flag)

EventIconNone is wholly clear: the slots' images start with it, so that a free slot shows nothing. The pictures are
committed under data/Dialog/EventIcons/ as sources of the sprite sheet in data/Dialog/EventNotify.rsc; run this again
after changing an icon:

    python3 tools/event-icons/DrawEventIcons.py data/Dialog/EventIcons

The badge, the shapes and the PNG writing are those of tools/entity-icons/DrawEntityIcons.py."""
import importlib.util
import os
import sys

_spec = importlib.util.spec_from_file_location(
    "DrawEntityIcons",
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "entity-icons", "DrawEntityIcons.py"))
badges = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(badges)

bar, box, circle, ring, polygon = badges.bar, badges.box, badges.circle, badges.ring, badges.polygon
WHITE, RED, WOOD, GREEN, FLAME, INK, BREAD, STEEL = (badges.WHITE, badges.RED, badges.WOOD, badges.GREEN,
                                                    badges.FLAME, badges.INK, badges.BREAD, badges.STEEL)
STONE = (168, 172, 180, 255)
SICK = (150, 200, 96, 255)
WITHERED = (150, 120, 60, 255)
EMBER = (250, 214, 80, 255)
WIND = (200, 210, 222, 255)
SAIL = (240, 236, 222, 255)
GOLD = (236, 190, 60, 255)
TICK = (110, 210, 96, 255)

CRATE = [(box(9.0, 15.0, 23.0, 26.0), WOOD), (bar(9.5, 15.5, 22.5, 25.5, 0.8), INK), (bar(9.5, 25.5, 22.5, 15.5, 0.8), INK)]

ICONS = [
    ("EventIcon0", [(polygon([(10.0, 26.0), (10.0, 13.0), (16.0, 7.0), (22.0, 13.0), (22.0, 26.0)]), STONE),
                    (box(15.0, 11.5, 17.0, 20.0), INK), (box(12.5, 14.0, 19.5, 16.0), INK),
                    (box(7.0, 25.0, 25.0, 27.0), GREEN)]),
    ("EventIcon1", [(circle(16.0, 16.0, 9.5), SICK), (circle(12.5, 14.0, 1.4), INK), (circle(19.5, 14.0, 1.4), INK),
                    (bar(12.0, 21.0, 20.0, 19.5, 0.9), INK), (circle(23.0, 9.0, 1.6), SICK),
                    (circle(8.5, 23.5, 1.3), SICK)]),
    ("EventIcon2", [(bar(16.0, 26.0, 16.0, 15.0, 1.0), WITHERED), (bar(16.0, 15.0, 22.0, 12.0, 1.0), WITHERED),
                    (polygon([(22.0, 10.0), (26.0, 12.5), (23.0, 17.5), (20.0, 14.0)]), WITHERED),
                    (bar(16.0, 20.0, 10.5, 17.0, 0.9), WITHERED), (circle(10.0, 16.5, 2.0), WITHERED),
                    (box(8.0, 25.0, 24.0, 27.0), WOOD)]),
    ("EventIcon3", [(polygon([(16.0, 4.5), (23.5, 15.0), (23.0, 22.0), (16.0, 27.0), (9.0, 22.0), (8.5, 15.0),
                              (12.0, 12.0)]), FLAME),
                    (polygon([(16.0, 13.0), (20.0, 19.0), (19.0, 24.0), (16.0, 26.0), (13.0, 24.0), (12.0, 19.5)]),
                     EMBER)]),
    ("EventIcon4", [(bar(7.0, 7.5, 25.0, 7.5, 1.6), WIND), (bar(9.0, 12.0, 23.0, 12.0, 1.5), WIND),
                    (bar(11.0, 16.5, 21.0, 16.5, 1.4), WIND), (bar(13.0, 21.0, 19.0, 21.0, 1.2), WIND),
                    (bar(15.0, 25.0, 17.0, 25.0, 1.0), WIND)]),
    ("EventIcon5", [(polygon([(6.0, 21.0), (26.0, 21.0), (22.0, 26.0), (10.0, 26.0)]), WOOD),
                    (box(15.0, 6.0, 16.5, 21.0), WOOD), (polygon([(17.0, 7.0), (24.0, 19.0), (17.0, 19.0)]), SAIL),
                    (polygon([(14.5, 9.0), (14.5, 19.0), (9.0, 19.0)]), SAIL)]),
    ("EventIcon6", CRATE + [(polygon([(16.0, 12.0), (11.0, 6.0), (21.0, 6.0)]), RED)]),
    ("EventIcon7", [(box(5.0, 17.0, 15.5, 26.0), WOOD), (box(16.5, 17.0, 27.0, 26.0), WOOD),
                    (box(10.5, 7.0, 21.5, 16.0), WOOD), (bar(5.5, 17.5, 15.0, 25.5, 0.7), INK),
                    (bar(17.0, 17.5, 26.5, 25.5, 0.7), INK), (bar(11.0, 7.5, 21.0, 15.5, 0.7), INK)]),
    ("EventIcon8", [(circle(11.0, 10.5, 3.0), WHITE), (polygon([(11.0, 14.0), (16.0, 25.5), (6.0, 25.5)]), WHITE),
                    (circle(21.0, 11.5, 2.7), BREAD), (polygon([(21.0, 14.5), (25.5, 25.5), (16.5, 25.5)]), BREAD),
                    (bar(24.0, 15.0, 27.0, 9.0, 0.8), WOOD), (circle(27.0, 8.5, 2.2), WOOD)]),
    ("EventIcon9", [(polygon([(16.0, 5.0), (18.8, 12.2), (26.5, 12.6), (20.5, 17.5), (22.5, 25.0), (16.0, 20.8),
                              (9.5, 25.0), (11.5, 17.5), (5.5, 12.6), (13.2, 12.2)]), GOLD)]),
    ("EventIcon10", [(bar(8.0, 16.5, 13.5, 22.5, 2.0), TICK), (bar(13.5, 22.5, 24.0, 9.0, 2.0), TICK)]),
    ("EventIcon11", [(bar(9.0, 9.0, 23.0, 23.0, 2.0), RED), (bar(23.0, 9.0, 9.0, 23.0, 2.0), RED)]),
    ("EventIcon12", [(polygon([(9.0, 6.0), (23.0, 6.0), (21.5, 15.0), (16.0, 18.5), (10.5, 15.0)]), GOLD),
                     (ring(9.0, 10.0, 4.0, 2.3), GOLD), (ring(23.0, 10.0, 4.0, 2.3), GOLD),
                     (box(15.0, 18.0, 17.0, 23.0), GOLD), (box(11.0, 23.0, 21.0, 26.0), GOLD)]),
    ("EventIcon13", [(box(8.0, 5.0, 10.0, 27.0), WOOD),
                     (polygon([(10.0, 6.0), (25.0, 6.0), (21.0, 10.0), (24.0, 14.0), (18.0, 13.0), (21.0, 17.0),
                               (10.0, 17.0)]), RED)]),
]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: DrawEventIcons.py <folder>")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    pictures = [(name, badges.icon(layers, badges.CONTROL_FILL, badges.CONTROL_EDGE)) for name, layers in ICONS]
    pictures.append(("EventIconNone", badges.pieces.render(badges.SIZE, badges.SIZE, lambda x, y: None)))
    for name, rows in pictures:
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(badges.pieces.png(rows))


if __name__ == "__main__":
    main()
