#!/usr/bin/env python3
"""Draws the icons of the kinds a field, an orchard or a pasture is given to work with, as 32 x 32 PNG pictures with
alpha on the same round badge as the goods' icons: ripe wheat standing in a furrow of soil for the crop, a round
crown with red fruit on its trunk for the fruit tree and a cow's head with its horns for the cow. The pictures are
committed under data/Game/Icons/Kinds/ as sources of the sprite sheet "kindSheet" in data/Game/Icons/Icons.rsc,
which the kinds' selection entries name; run this again after changing an icon:

    python3 tools/kind-icons/DrawKindIcons.py data/Game/Icons/Kinds

The shapes, the badge and the PNG writing are those of tools/profession-icons/DrawProfessionIcons.py."""
import importlib.util
import os

_spec = importlib.util.spec_from_file_location(
    "DrawProfessionIcons",
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "profession-icons", "DrawProfessionIcons.py"))
badges = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(badges)

bar, circle, polygon = badges.bar, badges.circle, badges.polygon

SOIL = (118, 82, 52, 255)
SOIL_DARK = (84, 58, 38, 255)
STALK = (176, 168, 76, 255)
EAR = (236, 200, 92, 255)
TRUNK = (120, 80, 44, 255)
CROWN = (78, 156, 70, 255)
CROWN_LIGHT = (112, 184, 88, 255)
FRUIT = (214, 60, 56, 255)
HIDE = (238, 232, 220, 255)
PATCH = (96, 70, 50, 255)
MUZZLE = (226, 160, 150, 255)
HORN = (222, 210, 176, 255)
EYE = (30, 30, 34, 255)


def ear(x, top):
    """An ear of wheat on its stalk, rising from the furrow at x."""
    return [
        (bar(x, 24.0, x, top + 5.0, 0.7), STALK),
        (bar(x, top, x, top + 5.5, 1.6), EAR),
        (circle(x - 1.3, top + 3.8, 1.0), EAR),
        (circle(x + 1.3, top + 3.8, 1.0), EAR),
    ]


# Each kind's sign as layers (shape, colour), the later ones over the earlier.
SIGNS = {
    "Wheat": [
        (polygon([(6.0, 23.0), (26.0, 23.0), (24.5, 26.5), (7.5, 26.5)]), SOIL),
        (bar(8.5, 24.8, 23.5, 24.8, 0.6), SOIL_DARK),
    ] + ear(11.0, 10.0) + ear(16.0, 7.0) + ear(21.0, 10.0),
    "FruitTree": [
        (bar(16.0, 26.0, 16.0, 17.0, 1.8), TRUNK),
        (bar(16.0, 19.5, 12.5, 16.5, 0.9), TRUNK),
        (circle(16.0, 13.0, 8.5), CROWN),
        (circle(13.5, 10.5, 4.0), CROWN_LIGHT),
        (circle(12.0, 15.0, 1.6), FRUIT),
        (circle(18.5, 10.0, 1.6), FRUIT),
        (circle(20.0, 15.5, 1.6), FRUIT),
        (circle(15.5, 17.5, 1.4), FRUIT),
    ],
    "Cow": [
        (bar(7.0, 9.0, 10.5, 11.5, 1.1), HORN),
        (bar(25.0, 9.0, 21.5, 11.5, 1.1), HORN),
        (polygon([(6.5, 13.0), (10.0, 11.5), (10.5, 15.0)]), PATCH),
        (polygon([(25.5, 13.0), (22.0, 11.5), (21.5, 15.0)]), PATCH),
        (polygon([(10.0, 10.5), (22.0, 10.5), (21.0, 20.0), (11.0, 20.0)]), HIDE),
        (polygon([(15.0, 10.5), (20.0, 10.5), (19.0, 15.5), (15.5, 14.0)]), PATCH),
        (circle(16.0, 21.5, 4.3), MUZZLE),
        (circle(13.0, 14.5, 1.0), EYE),
        (circle(19.0, 14.5, 1.0), EYE),
        (circle(14.3, 22.3, 0.8), PATCH),
        (circle(17.7, 22.3, 0.8), PATCH),
    ],
}


if __name__ == "__main__":
    badges.write_badges(SIGNS, "DrawKindIcons.py")
