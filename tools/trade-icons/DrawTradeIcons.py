#!/usr/bin/env python3
"""Draws the icons of the trade post's standing-order categories as 32 x 32 PNG pictures with alpha, on the same
round badge as the goods' icons: a sack of grain for food, a log before a stone for building materials, a hammer
before a folded cloth for wares and a flame for fuel. The pictures are committed under data/Game/Building/TradeIcons/
as sources of the sprite sheet in data/Game/Building/TradePost.rsc; run this again after changing an icon:

    python3 tools/trade-icons/DrawTradeIcons.py data/Game/Building/TradeIcons

The shapes, the badge and the PNG writing are those of tools/profession-icons/DrawProfessionIcons.py."""
import importlib.util
import os

_spec = importlib.util.spec_from_file_location(
    "DrawProfessionIcons",
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "profession-icons", "DrawProfessionIcons.py"))
badges = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(badges)

bar, circle, polygon = badges.bar, badges.circle, badges.polygon

SACK = (198, 160, 104, 255)
SACK_TIE = (128, 92, 52, 255)
GRAIN = (232, 196, 84, 255)
BARK = (128, 84, 46, 255)
CUT = (222, 184, 128, 255)
ROCK = (150, 150, 146, 255)
CLOTH = (92, 130, 200, 255)
CLOTH_FOLD = (64, 96, 160, 255)
FLAME = (236, 112, 40, 255)
FLAME_CORE = (250, 214, 96, 255)

SIGNS = {
    "OrderFood": [
        (polygon([(9.0, 25.0), (23.0, 25.0), (21.0, 13.0), (11.0, 13.0)]), SACK),
        (bar(12.0, 12.5, 20.0, 12.5, 1.2), SACK_TIE),
        (circle(13.5, 9.5, 1.8), GRAIN),
        (circle(16.0, 8.0, 1.8), GRAIN),
        (circle(18.5, 9.5, 1.8), GRAIN),
    ],
    "OrderBuilding": [
        (circle(19.5, 19.0, 5.5), ROCK),
        (bar(8.0, 14.0, 22.0, 10.0, 3.0), BARK),
        (circle(22.0, 10.0, 3.0), CUT),
    ],
    "OrderWares": [
        (polygon([(8.0, 17.0), (24.0, 17.0), (24.0, 24.0), (8.0, 24.0)]), CLOTH),
        (bar(8.5, 20.5, 23.5, 20.5, 0.6), CLOTH_FOLD),
    ] + badges.SIGNS["Builder"],
    "OrderFuel": [
        (polygon([(16.0, 6.0), (23.0, 18.0), (20.0, 25.0), (12.0, 25.0), (9.0, 18.0)]), FLAME),
        (polygon([(16.0, 13.0), (19.5, 20.0), (17.5, 24.0), (14.5, 24.0), (12.5, 20.0)]), FLAME_CORE),
    ],
}


if __name__ == "__main__":
    badges.write_badges(SIGNS, "DrawTradeIcons.py")
