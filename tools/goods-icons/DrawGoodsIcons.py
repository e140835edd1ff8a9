#!/usr/bin/env python3
"""Draws the icons of the town's goods as 32 x 32 PNG pictures with alpha, on the same round badge as the
professions' icons: logs, stone, iron, firewood, the five foods, tools, herbs, the two kinds of clothes, milk and hides.
The pictures are committed under data/Game/Goods/Icons/ as sources of the sprite sheet in data/Game/Goods/Goods.rsc; run
this again after changing an icon:

    python3 tools/goods-icons/DrawGoodsIcons.py data/Game/Goods/Icons

The shapes, the badge and the PNG writing are those of tools/profession-icons/DrawProfessionIcons.py."""
import importlib.util
import os

_spec = importlib.util.spec_from_file_location(
    "DrawProfessionIcons",
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "profession-icons", "DrawProfessionIcons.py"))
badges = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(badges)

bar, circle, polygon = badges.bar, badges.circle, badges.polygon

BARK = (128, 84, 46, 255)
CUT = (222, 184, 128, 255)
ROCK = (150, 150, 146, 255)
ROCK_DARK = (110, 110, 108, 255)
IRON = (96, 104, 118, 255)
IRON_LIGHT = (150, 160, 176, 255)
GRAIN = (232, 196, 84, 255)
ROOT = (236, 132, 52, 255)
LEAF = (86, 168, 72, 255)
FRUIT = (214, 60, 56, 255)
MEAT = (206, 104, 112, 255)
BONE = (240, 232, 214, 255)
FISH = (112, 162, 206, 255)
CLOTH = (84, 124, 196, 255)
WOOL = (150, 98, 60, 255)
FUR = (232, 226, 210, 255)
LEATHER = (176, 120, 70, 255)

# Each good's sign as layers (shape, colour), the later ones over the earlier.
SIGNS = {
    "Logs": [
        (bar(8.0, 20.0, 24.0, 20.0, 3.2), BARK), (bar(8.0, 13.0, 24.0, 13.0, 3.2), BARK),
        (circle(24.0, 20.0, 2.6), CUT), (circle(24.0, 13.0, 2.6), CUT),
    ],
    "Stone": [(circle(13.0, 18.0, 6.0), ROCK), (circle(20.0, 14.0, 5.0), ROCK_DARK)],
    "Iron": [
        (polygon([(7.0, 21.0), (25.0, 21.0), (22.0, 13.0), (10.0, 13.0)]), IRON),
        (polygon([(10.0, 13.0), (22.0, 13.0), (21.0, 11.0), (11.0, 11.0)]), IRON_LIGHT),
    ],
    "Firewood": [(bar(9.0, 22.0, 23.0, 10.0, 2.2), BARK), (bar(9.0, 10.0, 23.0, 22.0, 2.2), CUT)],
    "Wheat": [
        (bar(16.0, 25.0, 16.0, 9.0, 0.8), GRAIN), (bar(12.0, 25.0, 14.0, 11.0, 0.8), GRAIN),
        (bar(20.0, 25.0, 18.0, 11.0, 0.8), GRAIN), (circle(16.0, 9.0, 2.2), GRAIN),
        (circle(13.8, 11.0, 2.0), GRAIN), (circle(18.2, 11.0, 2.0), GRAIN),
    ],
    "Vegetables": [
        (bar(12.0, 8.0, 15.0, 13.0, 1.2), LEAF), (bar(19.0, 8.0, 17.0, 13.0, 1.2), LEAF),
        (polygon([(11.0, 13.0), (21.0, 13.0), (16.0, 26.0)]), ROOT),
    ],
    "Fruit": [(circle(16.0, 18.0, 6.5), FRUIT), (bar(16.0, 11.5, 18.0, 8.0, 0.8), BARK), (circle(20.0, 9.5, 1.8), LEAF)],
    "Meat": [(circle(14.0, 17.0, 6.5), MEAT), (bar(19.0, 13.0, 24.0, 8.0, 1.4), BONE), (circle(24.5, 7.5, 1.8), BONE)],
    "Fish": [
        (polygon([(6.0, 16.0), (12.0, 11.0), (20.0, 11.5), (24.0, 16.0), (20.0, 20.5), (12.0, 21.0)]), FISH),
        (polygon([(23.0, 16.0), (27.5, 11.5), (27.5, 20.5)]), FISH),
    ],
    "Tools": badges.SIGNS["Builder"],
    "Herbs": [
        (bar(16.0, 25.0, 16.0, 10.0, 0.8), LEAF), (circle(12.0, 13.0, 3.0), LEAF), (circle(20.0, 13.0, 3.0), LEAF),
        (circle(12.5, 19.5, 2.6), LEAF), (circle(19.5, 19.5, 2.6), LEAF), (circle(16.0, 9.0, 2.6), LEAF),
    ],
    "Clothes": [
        (polygon([(11.0, 9.0), (21.0, 9.0), (26.0, 14.0), (23.0, 16.0), (21.0, 14.5), (21.0, 24.0), (11.0, 24.0),
                  (11.0, 14.5), (9.0, 16.0), (6.0, 14.0)]), CLOTH),
    ],
    "WarmClothes": [
        (polygon([(11.0, 9.0), (21.0, 9.0), (26.0, 14.0), (23.0, 16.0), (21.0, 14.5), (21.0, 24.0), (11.0, 24.0),
                  (11.0, 14.5), (9.0, 16.0), (6.0, 14.0)]), WOOL),
        (bar(11.0, 9.5, 21.0, 9.5, 2.0), FUR), (bar(11.0, 24.0, 21.0, 24.0, 1.6), FUR),
    ],
    "Milk": [
        (polygon([(11.0, 12.0), (21.0, 12.0), (22.0, 25.0), (10.0, 25.0)]), BONE),
        (polygon([(12.5, 8.0), (19.5, 8.0), (21.0, 12.0), (11.0, 12.0)]), FUR), (bar(11.0, 18.0, 21.5, 18.0, 0.8), BARK),
    ],
    # A hide stretched out flat: the body with its four legs and the neck.
    "Hides": [
        (polygon([(12.0, 7.0), (20.0, 7.0), (19.0, 10.0), (25.0, 9.0), (23.0, 14.0), (24.0, 19.0), (26.0, 24.0),
                  (20.0, 22.5), (16.0, 26.0), (12.0, 22.5), (6.0, 24.0), (8.0, 19.0), (9.0, 14.0), (7.0, 9.0),
                  (13.0, 10.0)]), LEATHER),
        (bar(16.0, 12.0, 16.0, 21.0, 0.6), BARK),
    ],
}


if __name__ == "__main__":
    badges.write_badges(SIGNS, "DrawGoodsIcons.py")
