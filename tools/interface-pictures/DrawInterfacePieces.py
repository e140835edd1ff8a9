#!/usr/bin/env python3
"""Draws the pieces of the interface's first sprite sheet as PNG pictures with alpha: nine-piece frames for panels
and the four button states, a check mark and a check box's face in each of those states, the track and bar of a scroll bar, a white square for fades and lines, the
picture of a new save (whose size is the size of saved thumbnails), the mark of an unreadable save and the marks of
an entity window's buttons (close, pin, centre the camera).
The pictures are committed under data/Dialog/SpriteSheet/ as sources of data/Dialog/SpriteSheet.rsc; run this again
after changing a piece:

    python3 tools/interface-pictures/DrawInterfacePieces.py data/Dialog/SpriteSheet

Shapes are sampled 4 x 4 times per pixel, so that their edges are smooth. A frame is drawn whole (24 x 24 pixels)
and cut into its nine 8 x 8 pieces, named after the frame: TopLeft, Top, TopRight, Left, Center, Right, BottomLeft,
Bottom, BottomRight."""
import os
import struct
import sys
import zlib

SAMPLES = 4
FRAME = 24
SLICE = 8
PIECES = ["TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight"]

# Fill and edge colours (R, G, B, A) of the frames.
FRAMES = {
    "Panel": ((36, 44, 56, 235), (120, 136, 156, 255)),
    "Button": ((70, 88, 112, 255), (150, 168, 190, 255)),
    "ButtonHover": ((92, 114, 142, 255), (196, 210, 228, 255)),
    "ButtonPressed": ((48, 60, 78, 255), (120, 136, 156, 255)),
    "ButtonDisabled": ((66, 68, 72, 200), (100, 102, 106, 200)),
}
CORNER_RADIUS = 4.0
EDGE = 1.0

SCROLL_WIDTH = 12
SCROLL_END = 6
SCROLL_LOOKS = {
    "ScrollTrack": (28, 34, 44, 200),
    "ScrollBar": (110, 128, 150, 255),
    "ScrollBarHover": (150, 170, 195, 255),
}

CHECK = 16
CHECK_COLOR = (235, 240, 245, 255)
# The tick as a polygon in pixel coordinates.
CHECK_MARK = [(2.5, 8.5), (4.5, 6.5), (7, 9), (12, 3), (14, 5), (7, 13)]
# A check box's face under its mark, in the colours of each button state: a box as large as the mark.
CHECK_BOX_STATES = ["", "Hover", "Pressed", "Disabled"]
CHECK_BOX_RADIUS = 3.0

# The new save's picture: a dark rounded face with a light plus; its size is that of every saved thumbnail.
SAVE_WIDTH = 120
SAVE_HEIGHT = 90
SAVE_FACE = ((30, 36, 46, 255), (120, 136, 156, 255))
SAVE_PLUS = (196, 210, 228, 255)
SAVE_PLUS_ARM = 18.0
SAVE_PLUS_HALF_WIDTH = 3.0
# The unreadable save's mark: a red disc with a light cross.
CORRUPT = 28
CORRUPT_DISC = (196, 40, 36, 255)
CORRUPT_CROSS = (245, 235, 230, 255)
CORRUPT_CROSS_ARM = 7.0
CORRUPT_CROSS_HALF_WIDTH = 1.8
# The marks of a window's title buttons, light on the button's face: a cross (close), a pin seen from the side (pin)
# and a ring with a dot and four ticks (centre the camera on the entity).
MARK = 16
MARK_COLOR = (235, 240, 245, 255)
CLOSE_ARM = 5.5
CLOSE_HALF_WIDTH = 1.2
PIN_HEAD = [(4, 2), (12, 2), (11, 4), (10.5, 8), (13, 10), (3, 10), (5.5, 8), (5, 4)]
PIN_NEEDLE_HALF_WIDTH = 0.8
PIN_NEEDLE_END = 15.0
CENTER_RING = (5.0, 6.3)
CENTER_DOT = 1.8
CENTER_TICK_HALF_WIDTH = 0.8
# The marks of a spinner's small step buttons: a triangle pointing up (more) or down (less), as high as the buttons.
STEP_MARK = (8, 5)
STEP_TRIANGLE = [(0.5, 4.5), (4.0, 0.5), (7.5, 4.5)]


def inside_polygon(polygon, x, y):
    crossings = False
    count = len(polygon)
    for i in range(count):
        (x1, y1), (x2, y2) = polygon[i], polygon[(i + 1) % count]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            crossings = not crossings
    return crossings


def inside_rounded(x, y, width, height, radius):
    """Whether the point lies in the rectangle (0, 0, width, height) with corners rounded by the radius."""
    if x < 0 or y < 0 or x >= width or y >= height:
        return False
    cx = min(max(x, radius), width - radius)
    cy = min(max(y, radius), height - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def render(width, height, colour_at):
    """Each pixel the average of its samples: colour_at(x, y) gives (R, G, B, A) or None for nothing."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            total = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = colour_at(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                    if colour is not None:
                        alpha = colour[3]
                        for c in range(3):
                            total[c] += colour[c] * alpha
                        total[3] += alpha
            count = SAMPLES * SAMPLES
            alpha = total[3]
            if alpha == 0:
                row.append((255, 255, 255, 0))
            else:
                row.append(tuple((total[c] + alpha // 2) // alpha for c in range(3)) +
                           ((alpha + count // 2) // count,))
        rows.append(row)
    return rows


def rounded_with_edge(width, height, radius, fill, edge):
    def colour_at(x, y):
        if not inside_rounded(x, y, width, height, radius):
            return None
        if edge is not None and not inside_rounded(x - EDGE, y - EDGE, width - 2 * EDGE, height - 2 * EDGE,
                                                   max(radius - EDGE, 0.0)):
            return edge
        return fill
    return render(width, height, colour_at)


def new_save():
    face = rounded_with_edge(SAVE_WIDTH, SAVE_HEIGHT, CORNER_RADIUS, *SAVE_FACE)
    cx, cy = SAVE_WIDTH / 2.0, SAVE_HEIGHT / 2.0

    def plus(x, y):
        dx, dy = abs(x - cx), abs(y - cy)
        inside = (dx <= SAVE_PLUS_ARM and dy <= SAVE_PLUS_HALF_WIDTH) or \
                 (dy <= SAVE_PLUS_ARM and dx <= SAVE_PLUS_HALF_WIDTH)
        return SAVE_PLUS if inside else None
    mark = render(SAVE_WIDTH, SAVE_HEIGHT, plus)
    return [[m if m[3] > 0 and m[3] >= f[3] // 2 else f for f, m in zip(frow, mrow)] for frow, mrow in zip(face, mark)]


def corrupt_mark():
    centre = CORRUPT / 2.0

    def colour_at(x, y):
        dx, dy = x - centre, y - centre
        if dx * dx + dy * dy > centre * centre:
            return None
        # The cross: both diagonals, as far as the arm reaches.
        along1, across1 = (dx + dy) / 2 ** 0.5, (dx - dy) / 2 ** 0.5
        if (abs(across1) <= CORRUPT_CROSS_HALF_WIDTH and abs(along1) <= CORRUPT_CROSS_ARM) or \
                (abs(along1) <= CORRUPT_CROSS_HALF_WIDTH and abs(across1) <= CORRUPT_CROSS_ARM):
            return CORRUPT_CROSS
        return CORRUPT_DISC
    return render(CORRUPT, CORRUPT, colour_at)


def close_mark():
    centre = MARK / 2.0

    def colour_at(x, y):
        dx, dy = x - centre, y - centre
        along, across = (dx + dy) / 2 ** 0.5, (dx - dy) / 2 ** 0.5
        if (abs(across) <= CLOSE_HALF_WIDTH and abs(along) <= CLOSE_ARM) or \
                (abs(along) <= CLOSE_HALF_WIDTH and abs(across) <= CLOSE_ARM):
            return MARK_COLOR
        return None
    return render(MARK, MARK, colour_at)


def pin_mark():
    centre = MARK / 2.0

    def colour_at(x, y):
        if inside_polygon(PIN_HEAD, x, y):
            return MARK_COLOR
        if abs(x - centre) <= PIN_NEEDLE_HALF_WIDTH and 10 <= y <= PIN_NEEDLE_END:
            return MARK_COLOR
        return None
    return render(MARK, MARK, colour_at)


def center_mark():
    centre = MARK / 2.0

    def colour_at(x, y):
        dx, dy = x - centre, y - centre
        distance = (dx * dx + dy * dy) ** 0.5
        if CENTER_RING[0] <= distance <= CENTER_RING[1] or distance <= CENTER_DOT:
            return MARK_COLOR
        # The ticks from the ring out to the picture's edge.
        if (abs(dx) <= CENTER_TICK_HALF_WIDTH and abs(dy) >= CENTER_RING[1]) or \
                (abs(dy) <= CENTER_TICK_HALF_WIDTH and abs(dx) >= CENTER_RING[1]):
            return MARK_COLOR
        return None
    return render(MARK, MARK, colour_at)


def step_mark(up):
    width, height = STEP_MARK
    triangle = STEP_TRIANGLE if up else [(x, height - y) for x, y in STEP_TRIANGLE]
    return render(width, height, lambda x, y: MARK_COLOR if inside_polygon(triangle, x, y) else None)


def cut(rows, left, top, width, height):
    return [row[left:left + width] for row in rows[top:top + height]]


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(channel for pixel in row for channel in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def pieces():
    """Every piece as (name, rows)."""
    for name, (fill, edge) in FRAMES.items():
        whole = rounded_with_edge(FRAME, FRAME, CORNER_RADIUS, fill, edge)
        for index, piece in enumerate(PIECES):
            yield name + piece, cut(whole, (index % 3) * SLICE, (index // 3) * SLICE, SLICE, SLICE)
    for name, fill in SCROLL_LOOKS.items():
        length = 3 * SCROLL_END
        whole = rounded_with_edge(SCROLL_WIDTH, length, SCROLL_WIDTH / 2.0, fill, None)
        yield name + "Top", cut(whole, 0, 0, SCROLL_WIDTH, SCROLL_END)
        yield name + "Middle", cut(whole, 0, SCROLL_END, SCROLL_WIDTH, SCROLL_END)
        yield name + "Bottom", cut(whole, 0, 2 * SCROLL_END, SCROLL_WIDTH, SCROLL_END)
    yield "CheckMark", render(CHECK, CHECK, lambda x, y: CHECK_COLOR if inside_polygon(CHECK_MARK, x, y) else None)
    for state in CHECK_BOX_STATES:
        yield "CheckBox" + state, rounded_with_edge(CHECK, CHECK, CHECK_BOX_RADIUS, *FRAMES["Button" + state])
    yield "White", [[(255, 255, 255, 255)] * 4 for _ in range(4)]
    yield "SaveLoadEmpty", new_save()
    yield "SaveCorrupt", corrupt_mark()
    yield "CloseMark", close_mark()
    yield "PinMark", pin_mark()
    yield "CenterMark", center_mark()
    yield "StepUpMark", step_mark(True)
    yield "StepDownMark", step_mark(False)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: DrawInterfacePieces.py <folder>")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, rows in pieces():
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(png(rows))


if __name__ == "__main__":
    main()
