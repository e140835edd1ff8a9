#!/usr/bin/env python3
"""Draws the icons of the town's entities as 32 x 32 PNG pictures with alpha, each a rounded badge with a sign on it.
The status icons that float over citizens (amber) and buildings (slate blue), sprite i of each sheet the icon of
status bit i, go to <folder>/Status:

    citizens   0 homeless, 1 very hungry, 2 very cold, 3 jobless, 4 needs a tool, 5 sick
    buildings  0 closed while being built, 1 closed, 2 stock at its limit, 3 inputs missing, 4 no workers,
               5 being taken down, 6 no food, 7 no fuel

The toolbar's buttons of the building kinds and the area tools (green) and its own buttons (slate: the building
categories, the camera bookmarks, the pause menu, pause, resume, slower and faster, help, the map and the event log)
go to <folder>/Toolbar. The pictures are committed under data/Game/Icons/ as sources of the sprite sheets in
data/Game/Icons/Icons.rsc; run this again after changing an icon:

    python3 tools/entity-icons/DrawEntityIcons.py data/Game/Icons

Sampling and PNG writing are those of tools/interface-pictures/DrawInterfacePieces.py."""
import importlib.util
import os
import sys

_spec = importlib.util.spec_from_file_location(
    "DrawInterfacePieces",
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "interface-pictures", "DrawInterfacePieces.py"))
pieces = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(pieces)

SIZE = 32
RADIUS = 7.0
EDGE = 1.5
CITIZEN_FILL = (236, 168, 48, 240)
CITIZEN_EDGE = (120, 72, 16, 255)
BUILDING_FILL = (70, 96, 140, 240)
BUILDING_EDGE = (24, 34, 56, 255)
TOOLBAR_FILL = (84, 132, 72, 240)
TOOLBAR_EDGE = (30, 52, 26, 255)
CONTROL_FILL = (88, 100, 118, 240)
CONTROL_EDGE = (30, 36, 46, 255)

INK = (40, 30, 24, 255)
WHITE = (248, 248, 244, 255)
RED = (208, 52, 44, 255)
WOOD = (150, 100, 56, 255)
STEEL = (200, 208, 218, 255)
ICE = (176, 224, 250, 255)
BREAD = (222, 170, 92, 255)
GREEN = (96, 184, 88, 255)
FLAME = (250, 150, 40, 255)
STONE = (156, 156, 150, 255)


def box(x1, y1, x2, y2):
    return lambda x, y: x1 <= x <= x2 and y1 <= y <= y2


def circle(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def ring(cx, cy, outer, inner):
    return lambda x, y: inner ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= outer ** 2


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


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def cross(colour):
    """A red diagonal cross over the whole sign: something is missing."""
    return [(bar(7.0, 7.0, 25.0, 25.0, 1.8), colour), (bar(25.0, 7.0, 7.0, 25.0, 1.8), colour)]


HOUSE = [(polygon([(6.0, 15.0), (16.0, 6.0), (26.0, 15.0)]), WOOD), (box(9.0, 15.0, 23.0, 25.0), WHITE),
         (box(14.0, 19.0, 18.0, 25.0), WOOD)]
PERSON = [(circle(16.0, 10.0, 3.5), WHITE), (polygon([(16.0, 14.0), (22.5, 25.0), (9.5, 25.0)]), WHITE)]
LOAF = [(polygon([(7.0, 21.0), (9.0, 14.0), (16.0, 11.0), (23.0, 14.0), (25.0, 21.0)]), BREAD),
        (bar(12.0, 14.5, 11.0, 18.0, 0.8), WOOD), (bar(17.0, 13.5, 16.0, 17.5, 0.8), WOOD),
        (bar(22.0, 14.5, 21.0, 18.0, 0.8), WOOD)]
SNOWFLAKE = [(bar(16.0, 6.0, 16.0, 26.0, 1.3), ICE), (bar(7.3, 11.0, 24.7, 21.0, 1.3), ICE),
             (bar(7.3, 21.0, 24.7, 11.0, 1.3), ICE)]
HAMMER = [(bar(10.0, 25.0, 19.0, 12.0, 1.5), WOOD), (polygon([(13.0, 9.0), (22.0, 5.0), (25.0, 10.0), (16.0, 14.0)]),
                                                      STEEL)]
PLUS = [(box(13.5, 7.0, 18.5, 25.0), RED), (box(7.0, 13.5, 25.0, 18.5), RED)]
CRATE = [(box(8.0, 11.0, 24.0, 25.0), WOOD), (bar(8.5, 11.5, 23.5, 24.5, 0.9), INK), (bar(8.5, 24.5, 23.5, 11.5, 0.9), INK)]
LOGS = [(circle(11.0, 21.0, 4.0), WOOD), (circle(21.0, 21.0, 4.0), WOOD), (circle(16.0, 13.0, 4.0), WOOD),
        (circle(11.0, 21.0, 1.5), BREAD), (circle(21.0, 21.0, 1.5), BREAD), (circle(16.0, 13.0, 1.5), BREAD)]

ROAD = [(polygon([(12.0, 5.0), (20.0, 5.0), (26.0, 27.0), (6.0, 27.0)]), INK)] + \
       [(box(15.0, y, 17.0, y + 3.0), WHITE) for y in (8.0, 15.0, 22.0)]
TREE = [(box(11.0, 18.0, 13.0, 26.0), WOOD), (polygon([(12.0, 5.0), (19.0, 20.0), (5.0, 20.0)]), GREEN)]

CITIZEN = [
    ("Homeless", HOUSE + cross(RED)),
    ("Hungry", LOAF + cross(RED)),
    ("Cold", SNOWFLAKE),
    ("Jobless", PERSON + [(ring(16.0, 16.0, 11.0, 9.0), RED), (bar(8.5, 23.5, 23.5, 8.5, 1.0), RED)]),
    ("NeedsTool", HAMMER + [(ring(16.0, 16.0, 11.0, 9.0), RED)]),
    ("Sick", [(circle(16.0, 16.0, 11.0), WHITE)] + PLUS),
]

BUILDING = [
    ("ClosedSite", [(polygon([(16.0, 6.0), (25.0, 25.0), (7.0, 25.0)]), FLAME), (box(10.0, 18.0, 22.0, 20.5), WHITE)]),
    ("Closed", [(circle(16.0, 16.0, 10.0), RED), (box(9.0, 14.0, 23.0, 18.0), WHITE)]),
    ("AtLimit", CRATE + [(box(6.0, 6.0, 26.0, 8.5), GREEN)]),
    ("InputsMissing", [(box(8.0, 11.0, 24.0, 25.0), WOOD), (box(10.0, 13.0, 22.0, 23.0), BUILDING_FILL),
                       (box(14.5, 5.0, 17.5, 17.0), RED), (circle(16.0, 20.5, 1.8), RED)]),
    ("NoWorkers", PERSON + cross(RED)),
    ("TakenDown", HOUSE + [(bar(6.0, 25.0, 26.0, 6.0, 1.5), INK), (polygon([(20.0, 6.0), (26.0, 6.0), (26.0, 12.0)]),
                                                                   INK)]),
    ("NoFood", LOAF + cross(RED)),
    ("NoFuel", LOGS + cross(RED)),
]

TOOLBAR = [
    ("StorageYard", [(box(5.0, 24.0, 27.0, 26.0), WOOD)] +
     [(box(x1, y1, x1 + 9.0, y1 + 8.0), WOOD) for x1, y1 in ((6.0, 16.0), (17.0, 16.0), (11.5, 8.0))] +
     [(bar(x1 + 0.5, y1 + 0.5, x1 + 8.5, y1 + 7.5, 0.7), INK) for x1, y1 in ((6.0, 16.0), (17.0, 16.0), (11.5, 8.0))]),
    ("House", HOUSE),
    ("Forester", [(box(15.0, 17.0, 17.0, 26.0), WOOD), (polygon([(16.0, 5.0), (23.0, 19.0), (9.0, 19.0)]), GREEN),
                  (bar(6.0, 26.0, 26.0, 26.0, 1.0), WOOD)]),
    ("CropField", [(box(6.0, 8.0, 26.0, 25.0), WOOD)] +
     [(bar(x, 10.0, x, 23.0, 1.0), BREAD) for x in (9.5, 14.0, 18.5, 23.0)]),
    ("Road", ROAD),
    ("Clear", TREE + [(bar(24.0, 6.0, 24.0, 24.0, 0.9), WHITE), (polygon([(24.5, 6.0), (29.0, 8.5), (24.5, 11.0)]),
                                                                 RED)]),
    ("RemoveRoad", ROAD + cross(RED)),
    ("Demolish", HOUSE + cross(RED)),
    ("CancelRemoval", [(ring(16.0, 16.0, 10.0, 7.5), WHITE), (polygon([(4.0, 12.0), (12.0, 12.0), (8.0, 19.0)]),
                                                              WHITE)]),
    ("Prioritize", [(polygon([(16.0, 5.0), (25.0, 15.0), (7.0, 15.0)]), FLAME), (box(13.0, 15.0, 19.0, 26.0), FLAME)]),
    # A deck over water between two banks.
    ("Bridge", [(box(5.0, 19.0, 27.0, 26.0), ICE), (box(4.0, 14.0, 28.0, 17.0), WOOD),
                (box(8.0, 17.0, 10.0, 24.0), WOOD), (box(22.0, 17.0, 24.0, 24.0), WOOD),
                (bar(4.0, 10.0, 28.0, 10.0, 0.8), WOOD)]),
    # A fenced square with a gap for the gate.
    ("Pen", [(box(6.0, 7.0, 8.0, 25.0), WOOD), (box(24.0, 7.0, 26.0, 25.0), WOOD), (box(6.0, 7.0, 26.0, 9.0), WOOD),
             (box(6.0, 23.0, 12.0, 25.0), WOOD), (box(20.0, 23.0, 26.0, 25.0), WOOD)]),
    # A winding way from a house to a hammer.
    ("Routes", [(polygon([(4.0, 12.0), (9.0, 7.0), (14.0, 12.0)]), WOOD), (box(6.0, 12.0, 12.0, 17.0), WHITE),
                (bar(9.0, 19.0, 16.0, 22.0, 1.0), FLAME), (bar(16.0, 22.0, 22.0, 14.0, 1.0), FLAME),
                (bar(19.0, 21.0, 26.0, 10.0, 1.3), WOOD), (box(22.0, 8.0, 28.0, 11.0), STEEL)]),
    # A low house under one long roof with two doors.
    ("Longhouse", [(polygon([(3.0, 16.0), (8.0, 9.0), (24.0, 9.0), (29.0, 16.0)]), WOOD),
                   (box(5.0, 16.0, 27.0, 25.0), WHITE), (box(9.0, 19.0, 12.0, 25.0), WOOD),
                   (box(20.0, 19.0, 23.0, 25.0), WOOD)]),
    # A stone well under a little roof with its bucket.
    ("Well", [(polygon([(5.0, 10.0), (16.0, 4.0), (27.0, 10.0)]), WOOD), (box(9.0, 10.0, 11.0, 18.0), WOOD),
              (box(21.0, 10.0, 23.0, 18.0), WOOD), (bar(16.0, 10.0, 16.0, 13.0, 0.5), INK),
              (box(14.5, 13.0, 17.5, 16.0), WOOD), (box(7.0, 17.0, 25.0, 19.0), STEEL),
              (box(8.0, 19.0, 24.0, 26.0), STONE), (box(10.0, 20.0, 22.0, 21.0), ICE)]),
    # A tombstone with a cross on the grass.
    ("Cemetery", [(bar(4.0, 26.0, 28.0, 26.0, 1.2), GREEN), (circle(16.0, 13.0, 6.0), STONE),
                  (box(10.0, 13.0, 22.0, 25.0), STONE), (bar(16.0, 10.0, 16.0, 21.0, 0.9), INK),
                  (bar(12.5, 14.0, 19.5, 14.0, 0.9), INK)]),
    # A bow drawn with its arrow.
    ("HuntingLodge", [(lambda x, y: ring(6.0, 16.0, 15.0, 12.5)(x, y) and x >= 14.0, WOOD),
                      (bar(14.0, 3.5, 9.0, 16.0, 0.5), WHITE), (bar(9.0, 16.0, 14.0, 28.5, 0.5), WHITE),
                      (bar(9.0, 16.0, 25.0, 16.0, 1.0), WOOD),
                      (polygon([(29.0, 16.0), (24.0, 12.5), (24.0, 19.5)]), STEEL),
                      (polygon([(8.0, 16.0), (4.0, 13.0), (4.0, 19.0)]), RED)]),
    # A fish over the planks of a jetty.
    ("FishingDock", [(ellipse(14.0, 14.0, 9.0, 5.0), ICE), (polygon([(21.0, 14.0), (28.0, 8.0), (28.0, 20.0)]), ICE),
                     (circle(9.0, 13.0, 1.2), INK), (box(3.0, 23.0, 29.0, 26.0), WOOD),
                     (box(7.0, 26.0, 9.0, 29.0), WOOD), (box(23.0, 26.0, 25.0, 29.0), WOOD)]),
    # Cut blocks of stone stacked.
    ("Quarry", [(box(5.0, 17.0, 15.0, 26.0), STONE), (box(17.0, 17.0, 27.0, 26.0), STONE),
                (box(10.0, 7.0, 22.0, 16.0), STONE)] +
     [(bar(x1, y1, x2, y2, 0.6), INK) for x1, y1, x2, y2 in ((5.0, 16.5, 27.0, 16.5), (16.0, 17.0, 16.0, 26.0),
                                                            (10.0, 6.5, 22.0, 6.5), (5.0, 26.5, 27.0, 26.5))]),
    # A timbered shaft mouth with a lump of ore before it.
    ("Mine", [(box(6.0, 7.0, 26.0, 10.0), WOOD), (box(7.0, 10.0, 10.0, 26.0), WOOD),
              (box(22.0, 10.0, 25.0, 26.0), WOOD),
              (box(10.0, 10.0, 22.0, 26.0), INK), (circle(16.0, 22.0, 3.0), STEEL)]),
    # An axe standing in a chopping block beside split wood.
    ("FirewoodWorkshop", [(box(8.0, 18.0, 20.0, 26.0), WOOD), (ellipse(14.0, 18.0, 6.0, 1.8), BREAD),
                          (bar(14.0, 18.0, 23.0, 7.0, 1.1), WOOD),
                          (polygon([(19.0, 5.0), (26.0, 5.0), (27.0, 12.0), (23.0, 10.0)]), STEEL),
                          (polygon([(21.0, 26.0), (24.0, 17.0), (27.0, 26.0)]), BREAD)]),
    # A hammer over an anvil.
    ("Toolmaker", [(polygon([(5.0, 17.0), (27.0, 17.0), (24.0, 20.0), (20.0, 20.0), (21.0, 25.0), (11.0, 25.0),
                             (12.0, 20.0), (8.0, 20.0)]), STEEL), (box(9.0, 25.0, 23.0, 27.0), INK),
                   (bar(11.0, 15.0, 20.0, 6.0, 1.2), WOOD),
                   (polygon([(17.0, 5.0), (21.0, 1.5), (26.0, 6.5), (22.0, 10.0)]), STEEL)]),
    # A tunic sewn from a hide.
    ("Tailor", [(polygon([(11.0, 6.0), (21.0, 6.0), (28.0, 12.0), (25.0, 16.0), (22.0, 13.5), (22.0, 27.0),
                          (10.0, 27.0), (10.0, 13.5), (7.0, 16.0), (4.0, 12.0)]), BREAD),
                (polygon([(13.5, 6.0), (18.5, 6.0), (16.0, 10.0)]), TOOLBAR_FILL),
                (bar(16.0, 10.0, 16.0, 26.0, 0.5), WOOD)]),
    # A merchant's sailing boat on the water.
    ("TradePost", [(box(3.0, 25.0, 29.0, 28.0), ICE), (polygon([(4.0, 19.0), (28.0, 19.0), (24.0, 25.0), (8.0, 25.0)]),
                                                       WOOD), (bar(15.0, 4.0, 15.0, 19.0, 0.8), WOOD),
                   (polygon([(16.5, 5.0), (26.0, 17.0), (16.5, 17.0)]), WHITE),
                   (polygon([(14.0, 5.0), (8.0, 15.0), (14.0, 15.0)]), WHITE), (box(14.0, 2.0, 19.0, 4.5), RED)]),
    # A fruit tree in fruit.
    ("Orchard", [(box(14.5, 18.0, 17.5, 27.0), WOOD), (circle(16.0, 12.0, 8.5), GREEN)] +
     [(circle(x, y, 1.7), RED) for x, y in ((11.5, 10.0), (19.0, 8.5), (15.0, 15.0), (20.5, 14.0))]),
    # A meadow behind a rail fence.
    ("Pasture", [(box(4.0, 19.0, 28.0, 27.0), GREEN)] +
     [(box(x, 11.0, x + 2.0, 25.0), WOOD) for x in (6.0, 15.0, 24.0)] +
     [(box(5.0, y, 27.0, y + 1.8), WOOD) for y in (13.0, 19.0)]),
    # An open book.
    ("School", [(polygon([(4.0, 9.0), (16.0, 12.0), (16.0, 26.0), (4.0, 23.0)]), WHITE),
                (polygon([(28.0, 9.0), (16.0, 12.0), (16.0, 26.0), (28.0, 23.0)]), WHITE),
                (bar(16.0, 12.0, 16.0, 26.0, 0.6), INK)] +
     [(bar(7.0, y, 13.5, y + 1.6, 0.5), INK) for y in (14.0, 17.5, 21.0)] +
     [(bar(18.5, y + 1.6, 25.0, y, 0.5), INK) for y in (14.0, 17.5, 21.0)]),
    # A house of the sick with a red cross on its front.
    ("Hospital", [(polygon([(4.0, 13.0), (16.0, 5.0), (28.0, 13.0)]), WOOD), (box(6.0, 13.0, 26.0, 26.0), WHITE),
                  (box(14.5, 15.0, 17.5, 24.0), RED), (box(11.5, 18.0, 20.5, 21.0), RED)]),
    # A chapel under its steeple.
    ("Chapel", [(polygon([(12.5, 11.0), (16.0, 3.0), (19.5, 11.0)]), WOOD), (box(13.0, 11.0, 19.0, 17.0), WHITE),
                (polygon([(5.0, 18.0), (16.0, 12.0), (27.0, 18.0)]), WOOD), (box(7.0, 18.0, 25.0, 26.0), WHITE),
                (circle(16.0, 21.0, 2.5), INK), (box(13.5, 21.0, 18.5, 26.0), INK)]),
    # A mortar with its pestle and a leaf.
    ("Healer", [(bar(13.0, 19.0, 22.0, 6.0, 1.4), WOOD),
                (polygon([(7.0, 16.0), (25.0, 16.0), (22.0, 25.0), (10.0, 25.0)]), STONE),
                (box(9.0, 25.0, 23.0, 27.0), STONE), (ellipse(9.0, 10.0, 4.0, 2.2), GREEN)]),
    # A sprig of herbs over a basket.
    ("Herbalist", [(bar(16.0, 20.0, 16.0, 6.0, 0.8), GREEN), (ellipse(11.5, 10.0, 4.0, 2.0), GREEN),
                   (ellipse(20.5, 12.0, 4.0, 2.0), GREEN), (ellipse(12.0, 16.0, 3.5, 1.8), GREEN),
                   (polygon([(6.0, 19.0), (26.0, 19.0), (23.0, 27.0), (9.0, 27.0)]), WOOD),
                   (bar(8.0, 22.5, 24.0, 22.5, 0.5), BREAD)]),
    # A tankard of ale.
    ("Tavern", [(ring(22.0, 17.0, 5.5, 3.2), STEEL), (box(8.0, 10.0, 22.0, 26.0), WOOD),
                (bar(11.5, 13.0, 11.5, 23.0, 0.7), BREAD), (bar(18.5, 13.0, 18.5, 23.0, 0.7), BREAD)] +
     [(circle(x, 9.0, 3.0), WHITE) for x in (10.0, 15.0, 20.0)]),
    # A flower in bloom.
    ("Garden", [(bar(16.0, 27.0, 16.0, 13.0, 0.9), GREEN), (ellipse(11.0, 22.0, 4.0, 1.8), GREEN),
                (ellipse(21.0, 20.0, 4.0, 1.8), GREEN)] +
     [(circle(16.0 + dx, 10.0 + dy, 3.2), RED) for dx, dy in ((0.0, -4.0), (3.8, -1.2), (2.4, 3.2), (-2.4, 3.2),
                                                              (-3.8, -1.2))] +
     [(circle(16.0, 10.0, 2.2), BREAD)]),
    # The pillory's board with its three holes on a post.
    ("Pillory", [(box(14.5, 12.0, 17.5, 27.0), WOOD), (box(4.0, 8.0, 28.0, 14.0), WOOD),
                 (box(4.0, 10.6, 28.0, 11.4), INK),
                 (circle(9.0, 11.0, 1.6), INK), (circle(16.0, 11.0, 2.2), INK), (circle(23.0, 11.0, 1.6), INK)]),
    # A market stall under a striped awning, its wares on the counter.
    ("Market", [(box(7.0, 12.0, 9.0, 27.0), WOOD), (box(23.0, 12.0, 25.0, 27.0), WOOD)] +
     [(box(5.0 + 4.4 * i, 7.0, 9.4 + 4.4 * i, 12.0), RED if i % 2 == 0 else WHITE) for i in range(5)] +
     [(box(5.0, 19.0, 27.0, 22.0), WOOD), (circle(11.0, 17.0, 2.0), BREAD), (circle(16.0, 17.0, 2.0), GREEN),
      (circle(21.0, 17.0, 2.0), RED)]),
    # A hall under a pediment with three columns and a report's bars on its front.
    ("TownHall", [(polygon([(16.0, 5.0), (28.0, 12.0), (4.0, 12.0)]), WHITE), (box(5.0, 24.0, 27.0, 27.0), WHITE)] +
     [(box(x, 13.0, x + 3.0, 24.0), WHITE) for x in (7.0, 14.5, 22.0)]),
]

CONTROLS = [
    ("Homes", HOUSE),
    ("Food", LOAF),
    ("Industry", HAMMER),
    ("Town", CRATE),
    # A bell: the town's learning, faith and leisure.
    ("Life", [(polygon([(9.0, 23.0), (11.0, 13.0), (13.5, 8.5), (18.5, 8.5), (21.0, 13.0), (23.0, 23.0), (25.0, 25.0),
                        (7.0, 25.0)]), WHITE), (box(15.0, 5.0, 17.0, 8.5), WHITE), (circle(16.0, 26.5, 1.8), WHITE)]),
    ("Bookmarks", [(bar(10.0, 6.0, 10.0, 26.0, 1.2), WHITE), (polygon([(11.0, 6.0), (24.0, 10.0), (11.0, 15.0)]), RED)]),
    ("Bookmark", [(polygon([(10.0, 6.0), (22.0, 6.0), (22.0, 26.0), (16.0, 20.0), (10.0, 26.0)]), WHITE)]),
    ("Menu", [(box(8.0, y, 24.0, y + 2.5), WHITE) for y in (9.0, 14.75, 20.5)]),
    ("Pause", [(box(10.0, 8.0, 14.0, 24.0), WHITE), (box(18.0, 8.0, 22.0, 24.0), WHITE)]),
    ("Resume", [(polygon([(11.0, 7.0), (24.0, 16.0), (11.0, 25.0)]), WHITE)]),
    ("Slower", [(polygon([(16.0, 9.0), (16.0, 23.0), (6.0, 16.0)]), WHITE),
                (polygon([(26.0, 9.0), (26.0, 23.0), (16.0, 16.0)]), WHITE)]),
    ("Faster", [(polygon([(6.0, 9.0), (16.0, 16.0), (6.0, 23.0)]), WHITE),
                (polygon([(16.0, 9.0), (26.0, 16.0), (16.0, 23.0)]), WHITE)]),
    # A page of lines beside a small bell: the event log.
    ("Log", [(box(8.0, 6.0, 22.0, 26.0), WHITE)] + [(box(10.5, y, 19.5, y + 1.5), INK) for y in (9.5, 13.5, 17.5, 21.5)] +
     [(polygon([(21.0, 22.0), (23.0, 15.0), (27.0, 15.0), (29.0, 22.0)]), FLAME), (circle(25.0, 23.5, 1.3), FLAME)]),
    # A question mark: the hook (its arc open to the lower left), the stem and the dot.
    ("Help", [(lambda x, y: ring(16.0, 11.5, 6.5, 3.5)(x, y) and not (x < 16.0 and y > 11.5), WHITE),
              (box(14.25, 15.0, 17.75, 20.0), WHITE), (circle(16.0, 24.0, 2.0), WHITE)]),
    # A map folded in three with a red mark on it.
    ("Map", [(polygon([(5.0, 9.0), (12.0, 6.0), (20.0, 9.0), (27.0, 6.0), (27.0, 23.0), (20.0, 26.0), (12.0, 23.0),
                       (5.0, 26.0)]), ICE), (bar(12.0, 6.5, 12.0, 22.5, 0.7), INK), (bar(20.0, 9.5, 20.0, 25.5, 0.7), INK),
             (circle(16.0, 15.0, 2.5), RED)]),
]


def icon(layers, fill, edge):
    badge = lambda x, y: pieces.inside_rounded(x, y, SIZE, SIZE, RADIUS)
    inner = lambda x, y: pieces.inside_rounded(x - EDGE, y - EDGE, SIZE - 2 * EDGE, SIZE - 2 * EDGE, RADIUS - EDGE)

    def colour_at(x, y):
        if not badge(x, y):
            return None
        colour = fill if inner(x, y) else edge
        for shape, layer in layers:
            if shape(x, y):
                colour = layer
        return colour
    return pieces.render(SIZE, SIZE, colour_at)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: DrawEntityIcons.py <folder>")
    folder = sys.argv[1]
    sets = (("Status", "Citizen%d", CITIZEN, CITIZEN_FILL, CITIZEN_EDGE),
            ("Status", "Building%d", BUILDING, BUILDING_FILL, BUILDING_EDGE),
            ("Toolbar", "", TOOLBAR, TOOLBAR_FILL, TOOLBAR_EDGE),
            ("Toolbar", "", CONTROLS, CONTROL_FILL, CONTROL_EDGE))
    for subfolder, prefix, icons, fill, edge in sets:
        os.makedirs(os.path.join(folder, subfolder), exist_ok=True)
        for index, (name, layers) in enumerate(icons):
            path = os.path.join(folder, subfolder, (prefix % index if prefix else "") + name + ".png")
            with open(path, "wb") as out:
                out.write(pieces.png(icon(layers, fill, edge)))


if __name__ == "__main__":
    main()
