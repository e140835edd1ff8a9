#!/usr/bin/env python3
"""Writes the game's original models into data/Models/: glTF 2.0 files (a .gltf with its .bin) and the sources that
make them into the game's meshes, animation groups, picking meshes and point lists (<Model> elements).

Every model is low-polygon and flat shaded: each face has its own corners with the face's normal and a colour (glTF's
COLOR_0, linear; the builder stores it as sRGB). glTF's axes are kept: +Y up, +Z the front, one unit a metre-like
unit of the game (a tile is 2 units). Stages, variants and sizes of one thing are scenes of one file, each made into
a mesh of its own by a <Model scene="...">. Interaction points are empty nodes ("use", "build", "create", "boat").

The output is the same on every run: no clocks, no randomness, numbers written with fixed precision.
Run from the repository's root: python3 tools/models/MakeModels.py
"""
import json
import math
import os
import struct

OUTPUT = "data/Models"
RATE = 30

# ---------------------------------------------------------------------------------------------------------------------
# Colours: sRGB bytes as a painter picks them, written as glTF's linear values.


def linear(rgb):
    def one(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return tuple(round(one(c), 6) for c in rgb)


WALL = (232, 220, 188)
WALL_WARM = (214, 178, 132)
WALL_GREY = (176, 172, 164)
TIMBER = (120, 84, 52)
PLANK = (168, 128, 84)
ROOF_RED = (158, 62, 44)
ROOF_SLATE = (86, 92, 110)
ROOF_THATCH = (196, 164, 92)
DOOR = (92, 60, 38)
STONE = (140, 138, 132)
DARK_STONE = (96, 94, 92)
IRON = (120, 96, 88)
RUST = (150, 84, 52)
SOOT = (60, 56, 52)
TRUNK = (104, 72, 44)
LEAVES = (70, 128, 58)
PINE = (40, 96, 64)
FRUIT = (200, 60, 40)
GRASS = (96, 140, 60)
SOIL = (110, 82, 56)
CROP = (200, 176, 80)
WATER = (70, 110, 150)
SKIN = (224, 184, 148)
HAIR = (90, 60, 36)
SHIRT_MALE = (70, 96, 150)
SHIRT_FEMALE = (150, 70, 90)
TROUSERS = (84, 76, 64)
SKIRT = (110, 90, 130)
SHOES = (60, 44, 32)
CLOTH = (200, 190, 160)
WOOL = (236, 232, 220)
HIDE = (140, 100, 64)
PIG = (226, 160, 150)
FLAG = (180, 40, 40)

# ---------------------------------------------------------------------------------------------------------------------
# Geometry: flat-shaded faces gathered into primitives (one per material).


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalize(v):
    length = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) or 1.0
    return (v[0] / length, v[1] / length, v[2] / length)


def rotate_y(p, angle):
    c, s = math.cos(angle), math.sin(angle)
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


class Shape:
    """Faces of one material: corners counter-clockwise seen from outside, a colour each; skinned shapes carry the
    joint that moves each face."""

    def __init__(self, material="painted"):
        self.material = material
        self.faces = []  # (corners, colour, joint)

    def face(self, corners, color, joint=0):
        self.faces.append((list(corners), color, joint))

    def box(self, x0, y0, z0, x1, y1, z1, color, joint=0, bottom=False, top=True):
        p = lambda x, y, z: (x, y, z)
        self.face([p(x0, y0, z1), p(x1, y0, z1), p(x1, y1, z1), p(x0, y1, z1)], color, joint)  # front (+z)
        self.face([p(x1, y0, z0), p(x0, y0, z0), p(x0, y1, z0), p(x1, y1, z0)], color, joint)  # back
        self.face([p(x0, y0, z0), p(x0, y0, z1), p(x0, y1, z1), p(x0, y1, z0)], color, joint)  # left (-x)
        self.face([p(x1, y0, z1), p(x1, y0, z0), p(x1, y1, z0), p(x1, y1, z1)], color, joint)  # right
        if top:
            self.face([p(x0, y1, z1), p(x1, y1, z1), p(x1, y1, z0), p(x0, y1, z0)], color, joint)
        if bottom:
            self.face([p(x0, y0, z0), p(x1, y0, z0), p(x1, y0, z1), p(x0, y0, z1)], color, joint)

    def gable(self, x0, z0, x1, z1, y, ridge, overhang, roof, gable_color, joint=0):
        """A roof whose ridge runs along x over the rectangle grown by the overhang."""
        xa, xb, za, zb = x0 - overhang, x1 + overhang, z0 - overhang, z1 + overhang
        zm = (z0 + z1) / 2
        self.face([(xa, y, zb), (xb, y, zb), (xb, ridge, zm), (xa, ridge, zm)], roof, joint)
        self.face([(xb, y, za), (xa, y, za), (xa, ridge, zm), (xb, ridge, zm)], roof, joint)
        self.face([(x0, y, za), (x0, y, zb), (x0, ridge, zm)], gable_color, joint)
        self.face([(x1, y, zb), (x1, y, za), (x1, ridge, zm)], gable_color, joint)

    def cylinder(self, cx, cz, y0, y1, radius, sides, color, joint=0, top=True, turn=0.0):
        ring = [(cx + radius * math.cos(turn + 2 * math.pi * k / sides), cz + radius * math.sin(turn + 2 * math.pi * k / sides))
                for k in range(sides)]
        for k in range(sides):
            (ax, az), (bx, bz) = ring[k], ring[(k + 1) % sides]
            self.face([(bx, y0, bz), (ax, y0, az), (ax, y1, az), (bx, y1, bz)], color, joint)
        if top:
            self.face([(x, y1, z) for x, z in reversed(ring)], color, joint)

    def cone(self, cx, cz, y0, y1, radius, sides, color, joint=0, turn=0.0):
        ring = [(cx + radius * math.cos(turn + 2 * math.pi * k / sides), y0, cz + radius * math.sin(turn + 2 * math.pi * k / sides))
                for k in range(sides)]
        for k in range(sides):
            self.face([ring[(k + 1) % sides], ring[k], (cx, y1, cz)], color, joint)
        self.face(list(ring), color, joint)

    def pyramid(self, cx, cz, y0, y1, half, color, joint=0):
        self.cone(cx, cz, y0, y1, half * math.sqrt(2), 4, color, joint, turn=math.pi / 4)


# ---------------------------------------------------------------------------------------------------------------------
# The glTF writer.


class Node:
    def __init__(self, name, translation=(0, 0, 0), rotation=None, shapes=None, children=None, skinned=False):
        self.name = name
        self.translation = translation
        self.rotation = rotation
        self.shapes = shapes or []
        self.children = children or []
        self.skinned = skinned


def round_all(values, digits=6):
    return [round(v, digits) + 0.0 for v in values]


class Gltf:
    def __init__(self, name):
        self.name = name
        self.bin = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "tools/models/MakeModels.py"}, "scene": 0, "scenes": [],
                    "nodes": [], "meshes": [], "materials": [], "accessors": [], "bufferViews": [],
                    "buffers": []}
        self.material_index = {}
        self.skin_joints = None

    def material(self, name):
        if name not in self.material_index:
            self.material_index[name] = len(self.doc["materials"])
            self.doc["materials"].append({"name": name, "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1]}})
        return self.material_index[name]

    def accessor(self, fmt, rows, kind, component, target=None, minmax=False):
        while len(self.bin) % 4:
            self.bin.append(0)
        start = len(self.bin)
        for row in rows:
            self.bin += struct.pack("<" + fmt, *row)
        view = {"buffer": 0, "byteOffset": start, "byteLength": len(self.bin) - start}
        if target:
            view["target"] = target
        self.doc["bufferViews"].append(view)
        accessor = {"bufferView": len(self.doc["bufferViews"]) - 1, "componentType": component, "count": len(rows),
                    "type": kind}
        if minmax:
            accessor["min"] = round_all([min(r[i] for r in rows) for i in range(len(rows[0]))])
            accessor["max"] = round_all([max(r[i] for r in rows) for i in range(len(rows[0]))])
        self.doc["accessors"].append(accessor)
        return len(self.doc["accessors"]) - 1

    def mesh(self, name, shapes, joints_of=None):
        primitives = []
        by_material = {}
        for shape in shapes:
            by_material.setdefault(shape.material, []).extend(shape.faces)
        for material in sorted(by_material):
            positions, normals, colors, joints, weights, indices = [], [], [], [], [], []
            for corners, color, joint in by_material[material]:
                n = normalize(cross(sub(corners[1], corners[0]), sub(corners[2], corners[0])))
                base = len(positions)
                c = linear(color)
                for p in corners:
                    positions.append(tuple(round(v, 5) for v in p))
                    normals.append(tuple(round(v, 5) for v in n))
                    colors.append(c)
                    joints.append((joint, 0, 0, 0))
                    weights.append((1.0, 0.0, 0.0, 0.0))
                for k in range(1, len(corners) - 1):
                    indices += [(base,), (base + k,), (base + k + 1,)]
            attributes = {"POSITION": self.accessor("3f", positions, "VEC3", 5126, 34962, True),
                          "NORMAL": self.accessor("3f", normals, "VEC3", 5126, 34962),
                          "COLOR_0": self.accessor("3f", colors, "VEC3", 5126, 34962)}
            if joints_of is not None:
                attributes["JOINTS_0"] = self.accessor("4B", joints, "VEC4", 5121, 34962)
                attributes["WEIGHTS_0"] = self.accessor("4f", weights, "VEC4", 5126, 34962)
            primitives.append({"attributes": attributes,
                               "indices": self.accessor("H", indices, "SCALAR", 5123, 34963),
                               "material": self.material(material)})
        self.doc["meshes"].append({"name": name, "primitives": primitives})
        return len(self.doc["meshes"]) - 1

    def add_node(self, node):
        index = len(self.doc["nodes"])
        entry = {"name": node.name}
        self.doc["nodes"].append(entry)
        if any(v != 0 for v in node.translation):
            entry["translation"] = round_all(node.translation)
        if node.rotation is not None:
            entry["rotation"] = round_all(node.rotation)
        if node.shapes:
            entry["mesh"] = self.mesh(node.name, node.shapes, self.skin_joints if node.skinned else None)
            if node.skinned:
                entry["skin"] = 0
        children = [self.add_node(child) for child in node.children]
        if children:
            entry["children"] = children
        return index

    def scene(self, name, root):
        self.doc["scenes"].append({"name": name, "nodes": [self.add_node(root)]})

    def write(self, folder):
        os.makedirs(folder, exist_ok=True)
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["buffers"] = [{"uri": self.name + ".bin", "byteLength": len(self.bin)}]
        doc = {k: v for k, v in self.doc.items() if v != []}
        write_file(os.path.join(folder, self.name + ".gltf"), (json.dumps(doc, indent=1) + "\n").encode())
        write_file(os.path.join(folder, self.name + ".bin"), bytes(self.bin))


def write_file(path, data):
    """Writes the file unless it already holds these bytes: the builder remakes what a changed file makes."""
    if os.path.exists(path):
        with open(path, "rb") as existing:
            if existing.read() == data:
                return
    with open(path, "wb") as out:
        out.write(data)


def axis_rotation(axis, angle):
    s = math.sin(angle / 2)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(angle / 2))


def yaw(angle):
    return axis_rotation((0, 1, 0), angle)


def point(name, x, z, facing=0.0, y=0.0):
    """An interaction point: an empty node at (x, z) on the ground, facing the heading (radians, 0 = +z)."""
    return Node(name, (x, y, z), yaw(facing) if facing else None)


# ---------------------------------------------------------------------------------------------------------------------
# Sources: one <Resources> per file, a <Model> per scene.


# The selection outline's materials of the buildings' outlines (edges="true").
OUTLINE_MATERIALS = ' mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge"'


def model_element(ident, gltf, scene=None, animations=False, picking=True, points=False, skinned=False, extra="",
                  children="", edges=False, charred=False):
    attributes = 'id="%s" file="%s.gltf"' % (ident, gltf)
    if scene is not None:
        attributes += ' scene="%s"' % scene
    if animations:
        attributes += ' animations="true"'
    if picking:
        attributes += ' picking="true"'
    if points:
        attributes += ' points="true"'
    if edges:
        attributes += ' edges="true"' + OUTLINE_MATERIALS
    material = "paintedSkinned" if skinned else "painted"
    skins = '<Skin><Material name="%s" instance="Models/Material/Materials.rsc:%s"/></Skin>' % (material, material)
    # A building's skin 1 is its damaged look.
    if charred:
        skins += ('\n    <Skin><Material name="%s" instance="Models/Material/Materials.rsc:charredPainted"/></Skin>' %
                  material)
    return '  <Model %s%s>\n    %s%s\n  </Model>\n' % (attributes, extra, skins, children)


def write_source(folder, name, note, elements):
    os.makedirs(folder, exist_ok=True)
    text = "<Resources>\n  <!-- Made by tools/models/MakeModels.py: %s -->\n%s</Resources>\n" % (note, "".join(elements))
    write_file(os.path.join(folder, name + ".rsc"), text.encode())


# ---------------------------------------------------------------------------------------------------------------------
# Citizens: a skinned figure of 14 nodes, the held item at the node "tool" in the right hand.

BONES = [  # name, parent, head position (model space, at rest)
    ("hips", None, (0.0, 0.95, 0.0)),
    ("spine", "hips", (0.0, 1.25, 0.0)),
    ("head", "spine", (0.0, 1.6, 0.0)),
    ("armL", "spine", (0.24, 1.5, 0.0)),
    ("forearmL", "armL", (0.24, 1.2, 0.0)),
    ("armR", "spine", (-0.24, 1.5, 0.0)),
    ("forearmR", "armR", (-0.24, 1.2, 0.0)),
    ("tool", "forearmR", (-0.24, 0.92, 0.06)),
    ("legL", "hips", (0.11, 0.9, 0.0)),
    ("shinL", "legL", (0.11, 0.48, 0.0)),
    ("legR", "hips", (-0.11, 0.9, 0.0)),
    ("shinR", "legR", (-0.11, 0.48, 0.0)),
]
BONE_INDEX = {name: i for i, (name, _, _) in enumerate(BONES)}


def citizen_shapes(female):
    s = Shape("paintedSkinned")
    j = BONE_INDEX
    shirt = SHIRT_FEMALE if female else SHIRT_MALE
    s.box(-0.2, 0.9, -0.12, 0.2, 1.25, 0.12, shirt, j["hips"], bottom=True)
    s.box(-0.22, 1.25, -0.13, 0.22, 1.52, 0.13, shirt, j["spine"])
    s.box(-0.12, 1.52, -0.12, 0.12, 1.78, 0.12, SKIN, j["head"], top=False)
    s.box(-0.13, 1.76, -0.13, 0.13, 1.84, 0.13, HAIR, j["head"])
    if female:
        s.box(-0.13, 1.45, -0.15, 0.13, 1.76, -0.11, HAIR, j["head"])
    s.face([(-0.05, 1.62, 0.121), (0.05, 1.62, 0.121), (0.05, 1.68, 0.121), (-0.05, 1.68, 0.121)], SOOT, j["head"])
    for side, arm, fore in ((1, "armL", "forearmL"), (-1, "armR", "forearmR")):
        x = 0.24 * side
        s.box(x - 0.06, 1.2, -0.06, x + 0.06, 1.52, 0.06, shirt, j[arm])
        s.box(x - 0.05, 0.9, -0.05, x + 0.05, 1.2, 0.05, SKIN, j[fore], bottom=True)
    for side, leg, shin in ((1, "legL", "shinL"), (-1, "legR", "shinR")):
        x = 0.11 * side
        s.box(x - 0.08, 0.48, -0.08, x + 0.08, 0.92, 0.08, SKIRT if female else TROUSERS, j[leg])
        s.box(x - 0.07, 0.0, -0.07, x + 0.07, 0.48, 0.07, TROUSERS, j[shin], bottom=True)
        s.box(x - 0.07, 0.0, -0.07, x + 0.07, 0.08, 0.12, SHOES, j[shin])
    if female:
        s.box(-0.23, 0.55, -0.15, 0.23, 0.95, 0.15, SKIRT, j["hips"], bottom=True)
    return s


# An animation: per bone a function of the phase (0 to 1 over the cycle) giving (axis, angle) of its rotation, and
# the hips' height offset.
def swing(amount, phase_offset=0.0):
    return lambda t: ((1, 0, 0), amount * math.sin(2 * math.pi * (t + phase_offset)))


def hold(amount, axis=(1, 0, 0)):
    return lambda t: (axis, amount)


def ramp(start, end, axis=(1, 0, 0)):
    return lambda t: (axis, start + (end - start) * t)


def chop(rest, reach, axis=(1, 0, 0)):
    return lambda t: (axis, rest + reach * (0.5 - 0.5 * math.cos(2 * math.pi * t)))


WALK = {"legL": swing(0.5), "legR": swing(0.5, 0.5), "shinL": lambda t: ((1, 0, 0), -0.3 * max(0.0, math.sin(2 * math.pi * t + 1))),
        "shinR": lambda t: ((1, 0, 0), -0.3 * max(0.0, math.sin(2 * math.pi * t + 1 + math.pi))),
        "armL": swing(0.4, 0.5), "armR": swing(0.4)}


def walk_with(right_arm):
    moves = dict(WALK)
    moves["armR"] = right_arm
    moves["forearmR"] = hold(-0.6)
    return moves


def work(swing_axis, reach, bend=0.0):
    moves = {"armR": chop(-0.4, reach, swing_axis), "forearmR": chop(-0.3, reach * 0.5, swing_axis),
             "armL": chop(-0.3, reach * 0.6, swing_axis)}
    if bend:
        moves["spine"] = hold(bend)
    return moves


CITIZEN_ANIMATIONS = [  # name, seconds, looping, moves
    ("idle", 2.0, True, {"spine": lambda t: ((1, 0, 0), 0.03 * math.sin(2 * math.pi * t)), "armL": swing(0.05), "armR": swing(0.05, 0.5)}),
    ("walk", 1.0, True, WALK),
    ("walkTool", 1.0, True, walk_with(hold(-0.5))),
    ("walkToolLow", 1.0, True, walk_with(hold(-0.2))),
    ("carry", 1.0, True, dict(WALK, armL=hold(-1.3), armR=hold(-1.3), forearmL=hold(-0.3), forearmR=hold(-0.3))),
    ("cart", 1.2, True, dict(WALK, armL=hold(-0.6), armR=hold(-0.6))),
    ("bend", 0.75, False, {"spine": ramp(0.0, 0.9), "armL": ramp(0.0, -0.8), "armR": ramp(0.0, -0.8)}),
    ("straighten", 0.75, False, {"spine": ramp(0.9, 0.0), "armL": ramp(-0.8, 0.0), "armR": ramp(-0.8, 0.0)}),
    ("work", 1.5, True, work((1, 0, 0), -0.6)),
    ("workRoad", 1.2, True, work((1, 0, 0), -1.0, 0.3)),
    ("workKnife", 0.8, True, work((0, 0, 1), 0.6, 0.2)),
    ("workAxe", 1.0, True, work((0, 0, 1), 1.2)),
    ("workHoe", 1.2, True, work((1, 0, 0), -1.2, 0.3)),
    ("workHammer", 0.7, True, work((1, 0, 0), -1.4, 0.2)),
    ("workRod", 3.0, True, {"armR": hold(-1.0), "forearmR": chop(-0.4, -0.2), "armL": hold(-0.8)}),
    ("workBucket", 1.0, True, work((1, 0, 0), -0.9, 0.4)),
    ("workSaw", 0.8, True, work((0, 1, 0), 0.5, 0.3)),
    ("workPick", 1.0, True, work((1, 0, 0), -1.5, 0.2)),
    ("workCart", 1.5, True, work((1, 0, 0), -0.4, 0.5)),
    ("workBasket", 1.5, True, work((1, 0, 0), -0.5, 0.6)),
]
KEYS_PER_ANIMATION = 9
# The sounds the citizens' animations make: (seconds into the animation, the <Event> name); each name's event is the
# AnimAudioEvent of its effect in data/Audio/Effect.
CITIZEN_SOUND_EVENTS = {
    "footstep": "Audio/Effect/Footstep.rsc:event",
    "axe": "Audio/Effect/Axe.rsc:event",
    "hammer": "Audio/Effect/Hammer.rsc:event",
}
# The walking animations' root speed in units a second (glTF extras "rootSpeed"): the game moves a citizen by it.
CITIZEN_ROOT_SPEEDS = {"walk": 1.2, "walkTool": 1.2, "walkToolLow": 1.2, "carry": 1.0, "cart": 0.9}
STEPS = [(0.0, "footstep"), (0.5, "footstep")]
CITIZEN_EVENTS = {
    "walk": STEPS, "walkTool": STEPS, "walkToolLow": STEPS, "carry": STEPS,
    "cart": [(0.0, "footstep"), (0.6, "footstep")],
    "workAxe": [(0.5, "axe")],
    "workHammer": [(0.35, "hammer")],
}


def add_rotation_animation(gltf, name, seconds, looping, moves, node_of, hips_bob=None, extras=None):
    times = [round(seconds * k / (KEYS_PER_ANIMATION - 1), 6) for k in range(KEYS_PER_ANIMATION)]
    time_accessor = gltf.accessor("f", [(t,) for t in times], "SCALAR", 5126, None, True)
    samplers, channels = [], []
    for bone in sorted(moves):
        rotations = []
        for k in range(KEYS_PER_ANIMATION):
            axis, angle = moves[bone](k / (KEYS_PER_ANIMATION - 1))
            rotations.append(tuple(round_all(axis_rotation(axis, angle))))
        samplers.append({"input": time_accessor, "output": gltf.accessor("4f", rotations, "VEC4", 5126),
                         "interpolation": "LINEAR"})
        channels.append({"sampler": len(samplers) - 1, "target": {"node": node_of[bone], "path": "rotation"}})
    if hips_bob is not None:
        node, base, amount = hips_bob
        translations = [tuple(round_all((base[0], base[1] + amount * abs(math.sin(2 * math.pi * k / (KEYS_PER_ANIMATION - 1))), base[2])))
                        for k in range(KEYS_PER_ANIMATION)]
        samplers.append({"input": time_accessor, "output": gltf.accessor("3f", translations, "VEC3", 5126),
                         "interpolation": "LINEAR"})
        channels.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": "translation"}})
    animation = {"name": name, "channels": channels, "samplers": samplers, "extras": {"looping": looping}}
    if extras:
        animation["extras"].update(extras)
    gltf.doc.setdefault("animations", []).append(animation)


def citizen(name, female):
    gltf = Gltf(name)
    gltf.skin_joints = True
    nodes = {}
    for bone, parent, head in BONES:
        parent_head = BONES[BONE_INDEX[parent]][2] if parent else (0.0, 0.0, 0.0)
        nodes[bone] = Node(bone, tuple(head[i] - parent_head[i] for i in range(3)))
        if parent:
            nodes[parent].children.append(nodes[bone])
    body = Node("body", shapes=[citizen_shapes(female)], skinned=True)
    root = Node("citizen", children=[nodes["hips"], body])
    gltf.scene("citizen", root)
    # Node indices follow the order add_node met them: the root, then the bones depth first.
    node_of = {entry["name"]: i for i, entry in enumerate(gltf.doc["nodes"])}
    joints = [node_of[bone] for bone, _, _ in BONES]
    inverse = []
    for bone, _, head in BONES:
        inverse.append((1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -head[0], -head[1], -head[2], 1))
    gltf.doc["skins"] = [{"joints": joints, "inverseBindMatrices": gltf.accessor("16f", inverse, "MAT4", 5126),
                          "skeleton": node_of["hips"]}]
    for anim_name, seconds, looping, moves in CITIZEN_ANIMATIONS:
        bob = (node_of["hips"], BONES[0][2], 0.03) if "walk" in anim_name or anim_name in ("carry", "cart") else None
        extras = {"instanced": True, "instanceCount": 4} if looping else {}
        if anim_name in CITIZEN_ROOT_SPEEDS:
            extras["rootSpeed"] = CITIZEN_ROOT_SPEEDS[anim_name]
        if anim_name in CITIZEN_EVENTS:
            extras["events"] = [{"time": time, "name": event} for time, event in CITIZEN_EVENTS[anim_name]]
        add_rotation_animation(gltf, anim_name, seconds, looping, moves, node_of, bob, extras or None)
    gltf.write(os.path.join(OUTPUT, "Citizen"))


def held_items():
    """The held items 0 to 10, each held at the node "tool" (its origin in the hand, the handle along -y)."""
    items = []

    def handle(s, length, color=TIMBER):
        s.box(-0.02, -length * 0.3, -0.02, 0.02, length * 0.7, 0.02, color)

    s = Shape(); handle(s, 1.0); s.box(-0.1, -0.34, -0.02, 0.1, -0.3, 0.12, IRON); items.append(("RoadTool", s))
    s = Shape(); s.box(-0.015, -0.06, -0.015, 0.015, 0.06, 0.015, TIMBER); s.box(-0.005, 0.06, -0.02, 0.005, 0.24, 0.03, IRON); items.append(("Knife", s))
    s = Shape(); handle(s, 0.8); s.box(-0.02, 0.45, -0.02, 0.02, 0.58, 0.16, IRON); items.append(("Axe", s))
    s = Shape(); handle(s, 1.1); s.box(-0.06, 0.72, -0.02, 0.06, 0.76, 0.18, IRON); items.append(("Hoe", s))
    s = Shape(); handle(s, 0.4); s.box(-0.04, 0.26, -0.08, 0.04, 0.34, 0.08, IRON); items.append(("Hammer", s))
    s = Shape(); s.box(-0.015, -0.2, -0.015, 0.015, 1.6, 0.015, TIMBER); s.box(-0.03, -0.05, -0.03, 0.03, 0.05, 0.03, DARK_STONE); items.append(("Rod", s))
    s = Shape(); s.cylinder(0.0, 0.12, -0.3, -0.05, 0.12, 6, PLANK); s.box(-0.01, -0.05, 0.0, 0.01, 0.02, 0.24, IRON); items.append(("Bucket", s))
    s = Shape(); s.box(-0.02, -0.05, -0.02, 0.02, 0.08, 0.06, TIMBER); s.box(-0.005, -0.04, 0.06, 0.005, 0.06, 0.5, IRON); items.append(("Saw", s))
    s = Shape(); handle(s, 0.9); s.box(-0.02, 0.58, -0.2, 0.02, 0.62, 0.2, IRON); items.append(("Pick", s))
    cart = Shape()
    cart.box(-0.35, -0.55, 0.2, 0.35, -0.3, 1.1, PLANK)
    cart.cylinder(0.4, 0.8, -0.9, -0.6, 0.3, 8, TIMBER)
    cart.box(-0.4, -0.62, 0.7, 0.4, -0.58, 0.9, DARK_STONE)
    items.append(("Cart", cart))
    loaded = Shape()
    loaded.faces = list(cart.faces)
    loaded.box(-0.3, -0.3, 0.3, 0.3, -0.05, 1.0, CROP)
    loaded.box(-0.2, -0.05, 0.4, 0.2, 0.1, 0.8, HIDE)
    items.append(("LoadedCart", loaded))
    elements = []
    gltf = Gltf("HeldItems")
    for index, (item, shape) in enumerate(items):
        gltf.scene("item%d" % index, Node(item, shapes=[shape]))
        elements.append(model_element("item%d" % index, "HeldItems", "item%d" % index, picking=False))
    gltf.write(os.path.join(OUTPUT, "Citizen"))
    return elements


def citizens():
    citizen("Male", False)
    citizen("Female", True)
    events = "".join('\n    <Event name="%s" event="%s"/>' % (name, path) for name, path in CITIZEN_SOUND_EVENTS.items())
    elements = [model_element(ident, gltf, animations=True, skinned=True, children=events)
                for ident, gltf in (("male", "Male"), ("female", "Female"))]
    elements += held_items()
    write_source(os.path.join(OUTPUT, "Citizen"), "Citizen",
                 "the citizens, male (model set 0) and female (set 1), with their animations 0 idle, 1 walk, 2 and 3\n"
                 "       walks with tools, 4 carrying, 5 cart, 6 bend, 7 straighten, 8 work and 9 to 19 work with held\n"
                 "       item 0 to 10; the node \"tool\" holds the held items item0 to item10 (road tool, knife, axe, hoe,\n"
                 "       hammer, rod, bucket, saw, pick, cart, loaded cart). Walking steps, axe strokes and hammer blows\n"
                 "       sound through the events of data/Audio/Effect.", elements)


# ---------------------------------------------------------------------------------------------------------------------
# Buildings: stages 0 to n-2 rising to the finished mesh n-1, a damaged and a ruin variant, interaction points.


class Building:
    def __init__(self, name, width, depth, height=1.2, wall=WALL, roof=ROOF_RED, roof_kind="gable", stages=3,
                 extra=None, points=None, chimney=False, ruin=True):
        self.name, self.width, self.depth, self.height = name, width, depth, height
        self.wall, self.roof, self.roof_kind, self.stages = wall, roof, roof_kind, stages
        self.extra = extra  # function (shape, scale 0..1) adding what makes the building itself
        self.points = points or []
        self.chimney = chimney
        self.ruin = ruin


def building_body(b, s, progress, damaged=False):
    """The building at a construction progress from 0 (its foundation) to 1 (finished)."""
    w, d, h = b.width / 2, b.depth / 2, b.height
    s.box(-w - 0.1, 0.0, -d - 0.1, w + 0.1, 0.08, d + 0.1, STONE)
    if progress <= 0.0:
        for x in (-w, w):
            for z in (-d, d):
                s.box(x - 0.06, 0.08, z - 0.06, x + 0.06, 0.5, z + 0.06, TIMBER)
        return
    if b.roof_kind == "none":
        if b.extra:
            b.extra(s, progress)
        return
    wall_top = 0.08 + (h - 0.08) * min(1.0, progress * 1.5)
    if progress < 1.0:
        # The frame: posts at the corners and every 1.5 units, and walls up to half.
        for x in (-w, w):
            for z in (-d, d):
                s.box(x - 0.06, 0.08, z - 0.06, x + 0.06, h, z + 0.06, TIMBER)
        s.box(-w, 0.08, -d, w, min(wall_top, h * 0.5), d, b.wall, top=False)
        s.box(-w - 0.05, h - 0.08, -d - 0.05, w + 0.05, h, d + 0.05, TIMBER)
        if b.extra:
            b.extra(s, progress)
        return
    s.box(-w, 0.08, -d, w, h, d, b.wall, top=False)
    s.face([(-0.2, 0.08, d + 0.01), (0.2, 0.08, d + 0.01), (0.2, 0.8, d + 0.01), (-0.2, 0.8, d + 0.01)], DOOR)
    for x in (-w * 0.6, w * 0.6):
        if abs(x) > 0.35:
            s.face([(x - 0.15, 0.5, d + 0.01), (x + 0.15, 0.5, d + 0.01), (x + 0.15, 0.8, d + 0.01), (x - 0.15, 0.8, d + 0.01)], SOOT)
    roof = SOOT if damaged else b.roof
    if b.roof_kind == "gable":
        ridge = h + min(b.depth, 3.0) * 0.45
        s.gable(-w, -d, w, d, h, ridge, 0.15, roof, b.wall)
        if damaged:
            s.box(-w * 0.3, ridge - 0.4, -0.2, w * 0.2, ridge + 0.05, 0.3, SOOT)
    elif b.roof_kind == "flat":
        s.box(-w - 0.1, h, -d - 0.1, w + 0.1, h + 0.12, d + 0.1, roof)
    elif b.roof_kind == "pyramid":
        s.pyramid(0.0, 0.0, h, h + max(b.width, b.depth) * 0.5, max(w, d) + 0.15, roof)
    if b.chimney:
        s.box(w * 0.5, h, -0.15, w * 0.5 + 0.3, h + 1.2, 0.15, STONE)
    if b.extra:
        b.extra(s, progress)


def building_ruin(b, s):
    w, d = b.width / 2, b.depth / 2
    s.box(-w - 0.1, 0.0, -d - 0.1, w + 0.1, 0.08, d + 0.1, STONE)
    s.box(-w, 0.08, -d, -w + 0.12, 0.55, d, SOOT)
    s.box(-w, 0.08, -d, w * 0.2, 0.4, -d + 0.12, SOOT)
    s.box(w - 0.12, 0.08, -d * 0.2, w, 0.3, d, DARK_STONE)
    s.box(-0.3, 0.08, -0.2, 0.4, 0.2, 0.3, TIMBER)


def write_building(b, folder="Building"):
    gltf = Gltf(b.name)
    elements = []
    variants = []
    for stage in range(b.stages - 1):
        variants.append(("stage%d" % stage, stage / max(1, b.stages - 1), False))
    variants.append(("finished", 1.0, False))
    variants.append(("damaged", 1.0, True))
    for scene, progress, damaged in variants:
        s = Shape()
        building_body(b, s, progress, damaged)
        children = [Node("building", shapes=[s])] + [point(*p) for p in b.points]
        gltf.scene(scene, Node(b.name, children=children))
        elements.append(model_element(scene, b.name, scene, points=True, edges=True, charred=True))
    if b.ruin:
        s = Shape()
        building_ruin(b, s)
        gltf.scene("ruin", Node(b.name, children=[Node("building", shapes=[s])]))
        elements.append(model_element("ruin", b.name, "ruin", edges=True, charred=True))
    gltf.write(os.path.join(OUTPUT, folder))
    write_source(os.path.join(OUTPUT, folder), b.name,
                 "the %s: construction stages stage0 to stage%d, the finished mesh, a damaged one%s, each with\n"
                 "       its outline; its points \"use\", \"build\" and \"create\" in the point lists of the first %d." %
                 (b.name, b.stages - 2, " and a ruin" if b.ruin else "", b.stages + 1), elements)


def door_points(width, depth, builds=2):
    """A "use" point before the door and "build" points at the sides."""
    d = depth / 2 + 0.5
    points = [("use", 0.0, d, 0.0 + math.pi)]
    for k in range(builds):
        side = 1 if k % 2 == 0 else -1
        points.append(("build", side * (width / 2 + 0.5), 0.0, -side * math.pi / 2))
    return points


def well_extra(s, progress):
    s.cylinder(0.0, 0.0, 0.08, 0.6, 0.5, 8, STONE)
    s.cylinder(0.0, 0.0, 0.58, 0.6, 0.4, 8, WATER, top=True)
    if progress >= 1.0:
        for x in (-0.45, 0.45):
            s.box(x - 0.04, 0.6, -0.04, x + 0.04, 1.4, 0.04, TIMBER)
        s.gable(-0.6, -0.4, 0.6, 0.4, 1.4, 1.75, 0.05, ROOF_RED, TIMBER)


def field_extra(color):
    def extra(s, progress):
        for k in range(5):
            z = -1.6 + k * 0.8
            s.box(-1.8, 0.0, z - 0.15, 1.8, 0.06 + 0.2 * progress, z + 0.15, color if progress >= 1.0 else SOIL)
    return extra


def fence_ring(s, w, d, color=TIMBER):
    for x0, z0, x1, z1 in ((-w, -d, w, -d), (-w, d, w, d), (-w, -d, -w, d), (w, -d, w, d)):
        s.box(min(x0, x1) - 0.03, 0.3, min(z0, z1) - 0.03, max(x0, x1) + 0.03, 0.36, max(z0, z1) + 0.03, color)
    for x in (-w, 0.0, w):
        for z in (-d, 0.0, d):
            if x != 0.0 or z != 0.0:
                s.box(x - 0.05, 0.0, z - 0.05, x + 0.05, 0.5, z + 0.05, color)


def dock_extra(s, progress):
    s.box(-0.6, 0.1, 1.2, 0.6, 0.2, 3.5, PLANK)
    for x in (-0.55, 0.55):
        for z in (1.4, 2.4, 3.4):
            s.box(x - 0.05, -0.6, z - 0.05, x + 0.05, 0.25, z + 0.05, TIMBER)


def market_extra(s, progress):
    for x in (-1.2, 0.0, 1.2):
        s.box(x - 0.45, 0.0, 1.2, x + 0.45, 0.6, 1.7, PLANK)
        s.gable(x - 0.45, 1.1, x + 0.45, 1.8, 1.0, 1.25, 0.05, FLAG, TIMBER)


def cemetery_extra(s, progress):
    fence_ring(s, 3.8, 2.8, DARK_STONE)


def quarry_extra(s, progress):
    s.box(-1.8, 0.0, 0.6, -0.6, 0.5, 1.6, STONE)
    s.box(0.6, 0.0, 0.8, 1.6, 0.35, 1.7, DARK_STONE)


def mine_extra(s, progress):
    s.box(-0.6, 0.0, 1.0, 0.6, 1.2, 1.3, DARK_STONE)
    s.face([(-0.4, 0.0, 1.31), (0.4, 0.0, 1.31), (0.4, 0.9, 1.31), (-0.4, 0.9, 1.31)], SOOT)
    s.box(1.0, 0.0, 1.0, 1.5, 0.3, 1.6, IRON)


def pasture_extra(s, progress):
    fence_ring(s, 2.8, 2.3)
    if progress >= 1.0:
        # The gate's two wings, standing open inward.
        for x in (-0.9, 0.9):
            s.box(x - 0.05, 0.0, 1.5, x + 0.05, 0.55, 2.3, PLANK)


def orchard_extra(s, progress):
    for x in (-1.2, 0.0, 1.2):
        for z in (-1.2, 0.0, 1.2):
            s.box(x - 0.05, 0.0, z - 0.05, x + 0.05, 0.3 + 0.5 * progress, z + 0.05, TRUNK)
            if progress >= 1.0:
                s.cone(x, z, 0.6, 1.3, 0.4, 5, LEAVES)


def storage_extra(s, progress):
    s.box(-1.5, 0.08, 1.0, -0.7, 0.5, 1.6, PLANK)
    s.box(0.6, 0.08, 1.1, 1.5, 0.35, 1.6, STONE)


def garden_extra(s, progress):
    fence_ring(s, 1.3, 1.3, STONE)
    for x in (-0.65, 0.65):
        for z in (-0.65, 0.65):
            s.box(x - 0.4, 0.0, z - 0.4, x + 0.4, 0.1 + 0.1 * progress, z + 0.4, SOIL)
            if progress >= 1.0:
                s.cone(x, z, 0.2, 0.55, 0.3, 5, FLAG if x * z > 0 else LEAVES)


def pillory_extra(s, progress):
    s.box(-0.08, 0.0, -0.08, 0.08, 0.4 + 0.9 * progress, 0.08, TIMBER)
    if progress >= 1.0:
        s.box(-0.45, 0.95, -0.06, 0.45, 1.2, 0.06, PLANK)


def grid_points(name, half, count, facing=math.pi):
    points = []
    for i in range(count):
        for j in range(count):
            x = -half + 2 * half * (i + 0.5) / count
            z = -half + 2 * half * (j + 0.5) / count
            points.append((name, round(x, 3), round(z, 3), facing))
    return points


BUILDINGS = [
    Building("StorageYard", 2.8, 2.0, 1.0, WALL_WARM, ROOF_THATCH, extra=storage_extra,
             points=door_points(2.8, 2.0) + [("create", -1.1, 1.9, math.pi), ("create", 1.0, 1.9, math.pi)]),
    Building("House", 2.0, 1.6, 1.2, WALL, ROOF_RED, chimney=True, points=door_points(2.0, 1.6)),
    # The house's second look, of the same size and points: grey stone under slate.
    Building("HouseStone", 2.0, 1.6, 1.2, WALL_GREY, ROOF_SLATE, chimney=True, points=door_points(2.0, 1.6)),
    Building("RowHouse", 3.2, 1.6, 1.8, WALL_WARM, ROOF_SLATE, chimney=True, points=door_points(3.2, 1.6, 3)),
    Building("FirewoodWorkshop", 2.2, 1.8, 1.1, WALL_WARM, ROOF_THATCH, chimney=True,
             extra=lambda s, p: s.box(1.2, 0.08, 0.9, 1.6, 0.4, 1.5, TIMBER), points=door_points(2.2, 1.8)),
    Building("Toolmaker", 2.2, 1.8, 1.2, WALL_GREY, ROOF_SLATE, chimney=True, points=door_points(2.2, 1.8)),
    Building("Well", 1.2, 1.2, 0.6, STONE, ROOF_RED, roof_kind="none", extra=well_extra,
             points=[("use", 0.0, 1.1, math.pi), ("use", 1.1, 0.0, -math.pi / 2), ("build", -1.1, 0.0, math.pi / 2)]),
    Building("Forester", 2.0, 1.6, 1.1, WALL_WARM, ROOF_THATCH, points=door_points(2.0, 1.6)),
    Building("Hunter", 2.0, 1.6, 1.1, WALL_WARM, ROOF_THATCH,
             extra=lambda s, p: s.box(-1.4, 0.08, 0.9, -1.1, 1.0, 1.0, HIDE), points=door_points(2.0, 1.6)),
    Building("FishingDock", 1.8, 1.4, 1.0, PLANK, ROOF_THATCH, extra=dock_extra,
             points=door_points(1.8, 1.4) + [("create", 0.0, 3.3, 0.0), ("boat", 1.2, 3.0, math.pi / 2)]),
    Building("CropField", 4.0, 4.0, 0.1, SOIL, SOIL, roof_kind="none", extra=field_extra(CROP),
             points=grid_points("create", 1.6, 4) + [("use", 0.0, 2.3, math.pi)]),
    Building("Orchard", 3.6, 3.6, 0.1, GRASS, GRASS, roof_kind="none", extra=orchard_extra,
             points=grid_points("create", 1.2, 3) + [("use", 0.0, 2.1, math.pi)]),
    # The pasture's two gates are the "create" points on its front row, where its products are laid.
    Building("Pasture", 5.6, 4.6, 0.1, GRASS, GRASS, roof_kind="none", extra=pasture_extra,
             points=[("create", 0.5, 2.0, math.pi), ("create", -0.5, 2.0, math.pi), ("use", 0.0, 2.9, math.pi),
                     ("build", 3.3, 0.0, -math.pi / 2), ("build", -3.3, 0.0, math.pi / 2)]),
    Building("School", 3.0, 2.0, 1.6, WALL, ROOF_SLATE, points=door_points(3.0, 2.0, 3),
             extra=lambda s, p: s.box(-0.1, 2.4, -0.1, 0.1, 3.0, 0.1, FLAG) if p >= 1.0 else None),
    Building("Hospital", 3.4, 2.2, 1.8, WALL, ROOF_RED, chimney=True, points=door_points(3.4, 2.2, 3)),
    Building("Healer", 1.8, 1.6, 1.1, WALL_WARM, ROOF_THATCH, points=door_points(1.8, 1.6)),
    Building("Tavern", 2.8, 2.0, 1.6, WALL_WARM, ROOF_RED, chimney=True, points=door_points(2.8, 2.0, 3)),
    Building("Chapel", 2.0, 3.0, 2.2, WALL_GREY, ROOF_SLATE, points=door_points(2.0, 3.0, 3),
             extra=lambda s, p: s.box(-0.2, 3.2, -1.2, 0.2, 4.2, -0.8, WALL_GREY) if p >= 1.0 else None),
    Building("Herbalist", 1.8, 1.6, 1.1, WALL, ROOF_THATCH, points=door_points(1.8, 1.6)),
    Building("Tailor", 2.0, 1.6, 1.2, WALL, ROOF_RED, points=door_points(2.0, 1.6)),
    Building("Market", 3.6, 1.4, 1.2, PLANK, ROOF_RED, extra=market_extra,
             points=door_points(3.6, 1.4, 3) + [("use", -1.2, 2.2, math.pi), ("use", 1.2, 2.2, math.pi)]),
    # The trade post's front is its dock on the water: it is used from behind, where the pen of bought animals lies.
    Building("TradePost", 2.6, 2.0, 1.3, PLANK, ROOF_THATCH, extra=dock_extra,
             points=[("use", 0.0, -1.6, 0.0)] + door_points(2.6, 2.0)[1:] +
             [("create", -1.2, -2.6, 0.0), ("create", 1.2, -3.6, 0.0), ("boat", 1.3, 3.0, math.pi / 2)]),
    Building("Cemetery", 7.6, 5.6, 0.1, GRASS, GRASS, roof_kind="none", extra=cemetery_extra,
             points=grid_points("create", 1.2, 3) + [("use", 0.0, 3.3, math.pi)]),
    Building("Quarry", 3.6, 3.6, 0.1, STONE, STONE, roof_kind="none", extra=quarry_extra,
             points=[("use", 0.0, 2.1, math.pi), ("create", -1.2, 1.0, math.pi), ("create", 1.1, 1.2, math.pi)]),
    Building("Mine", 3.0, 3.0, 0.1, DARK_STONE, DARK_STONE, roof_kind="none", extra=mine_extra,
             points=[("use", 0.0, 1.8, math.pi), ("create", 1.25, 1.9, math.pi)]),
    Building("TownHall", 3.6, 2.6, 2.0, WALL_GREY, ROOF_SLATE, stages=4, chimney=True,
             points=door_points(3.6, 2.6, 4) + [("create", -1.4, 3.2, math.pi), ("create", 0.0, 3.6, math.pi),
                                                 ("create", 1.4, 3.2, math.pi)],
             extra=lambda s, p: s.box(-0.05, 3.4, -0.05, 0.05, 4.4, 0.05, FLAG) if p >= 1.0 else None),
    Building("Camp", 2.0, 2.0, 0.9, CLOTH, CLOTH, roof_kind="pyramid", stages=2, ruin=False,
             points=[("use", 0.0, 1.5, math.pi), ("create", 1.5, 0.0, -math.pi / 2)]),
    # The walled garden and the pillory of the town square: happiness places without a house.
    Building("Garden", 2.6, 2.6, 0.1, GRASS, GRASS, roof_kind="none", extra=garden_extra,
             points=door_points(2.6, 2.6)),
    Building("Pillory", 0.8, 0.8, 0.1, STONE, STONE, roof_kind="none", extra=pillory_extra,
             points=door_points(0.8, 0.8)),
]


# ---------------------------------------------------------------------------------------------------------------------
# Nature: trees with growth stages and their fall, the fruit tree, rock, iron deposit, herb, crops.


def tree_shape(kind, growth, s):
    h = 0.4 + 0.6 * growth
    if kind == "Broadleaf":
        s.box(-0.12 * h, 0.0, -0.12 * h, 0.12 * h, 0.9 * h, 0.12 * h, TRUNK)
        s.cone(0.0, 0.0, 0.7 * h, 2.4 * h, 0.9 * h, 7, LEAVES)
    elif kind == "Pine":
        s.box(-0.1 * h, 0.0, -0.1 * h, 0.1 * h, 0.6 * h, 0.1 * h, TRUNK)
        s.cone(0.0, 0.0, 0.5 * h, 1.9 * h, 0.8 * h, 6, PINE)
        s.cone(0.0, 0.0, 1.4 * h, 2.9 * h, 0.55 * h, 6, PINE, turn=0.5)
    else:  # fruit tree
        s.box(-0.08 * h, 0.0, -0.08 * h, 0.08 * h, 0.8 * h, 0.08 * h, TRUNK)
        s.cone(0.0, 0.0, 0.6 * h, 1.6 * h, 0.7 * h, 6, LEAVES)
        if growth >= 1.0:
            for k in range(5):
                a = 2 * math.pi * k / 5
                x, z = 0.45 * math.cos(a), 0.45 * math.sin(a)
                s.box(x - 0.06, 0.85, z - 0.06, x + 0.06, 0.97, z + 0.06, FRUIT)


def tree(kind, stages=4):
    gltf = Gltf(kind)
    elements = []
    for stage in range(stages):
        growth = (stage + 1) / stages
        trunk_shape, stump = Shape(), Shape()
        tree_shape(kind, growth, trunk_shape)
        stump.box(-0.1, 0.0, -0.1, 0.1, 0.15, 0.1, TRUNK)
        scene = "stage%d" % stage
        root = Node(kind, children=[Node("trunk", shapes=[trunk_shape]), Node("stump", shapes=[stump])])
        gltf.scene(scene, root)
        elements.append(model_element(scene, kind, scene, animations=True))
    # The fall: "trunk" tips over towards +x (animation 0), then lies (animation 1), as a feller's axe brings it down;
    # a tree that dies standing (of age, frost or a storm) topples the same way and lies a second before it goes
    # (animation 2, the removal's, played once). Node indices of the last scene are not needed: every scene's trunk
    # falls, one channel per scene's trunk.
    trunks = [i for i, node in enumerate(gltf.doc["nodes"]) if node["name"] == "trunk"]
    for name, start, end, seconds, lying in (("fall", 0.0, -math.pi / 2, 2.0, 0.0),
                                             ("fallen", -math.pi / 2, -math.pi / 2, 1.0, 0.0),
                                             ("topple", 0.0, -math.pi / 2, 2.0, 1.0)):
        keys = [(seconds * k / 8, start + (end - start) * (k / 8) ** 2) for k in range(9)]
        if lying > 0.0:
            keys.append((seconds + lying, end))
        times = gltf.accessor("f", [(round(time, 6),) for time, _ in keys], "SCALAR", 5126, None, True)
        rotations = [tuple(round_all(axis_rotation((0, 0, 1), angle))) for _, angle in keys]
        output = gltf.accessor("4f", rotations, "VEC4", 5126)
        animation = {"name": name, "samplers": [{"input": times, "output": output, "interpolation": "LINEAR"}],
                     "channels": [{"sampler": 0, "target": {"node": n, "path": "rotation"}} for n in trunks],
                     "extras": {"looping": name == "fallen"}}
        gltf.doc.setdefault("animations", []).append(animation)
    gltf.write(os.path.join(OUTPUT, "Nature"))
    write_source(os.path.join(OUTPUT, "Nature"), kind,
                 "the %s: growth stages stage0 to stage%d, each with the fall (animation 0), the\n"
                 "       fallen trunk lying (animation 1) and the toppling of a tree that dies (animation 2)." %
                 (kind.lower(), stages - 1), elements)


def simple_models(folder, name, note, scenes, edges=False):
    """A file of rigid scenes (name, shape or list of nodes), each made into a mesh with its picking mesh (and, with
    edges, its selection outline)."""
    gltf = Gltf(name)
    elements = []
    for scene, content in scenes:
        children = content if isinstance(content, list) else [Node("mesh", shapes=[content])]
        gltf.scene(scene, Node(name, children=children))
        elements.append(model_element(scene, name, scene, points=any(not c.shapes for c in children), edges=edges))
    gltf.write(os.path.join(OUTPUT, folder))
    write_source(os.path.join(OUTPUT, folder), name, note, elements)


def nature():
    for kind in ("Broadleaf", "Pine", "FruitTree"):
        tree(kind)
    rock = Shape()
    rock.cone(0.0, 0.0, 0.0, 0.9, 0.9, 6, STONE)
    rock.cone(0.5, 0.3, 0.0, 0.5, 0.5, 5, DARK_STONE, turn=0.4)
    iron = Shape()
    iron.cone(0.0, 0.0, 0.0, 0.8, 0.9, 6, DARK_STONE)
    iron.box(-0.3, 0.2, 0.35, 0.1, 0.45, 0.6, RUST)
    iron.box(0.3, 0.1, -0.2, 0.55, 0.35, 0.3, RUST)
    herb = Shape()
    for k in range(5):
        a = 2 * math.pi * k / 5
        herb.cone(0.15 * math.cos(a), 0.15 * math.sin(a), 0.0, 0.35, 0.08, 4, GRASS)
    simple_models("Nature", "Minerals", "the rock, the iron deposit and the herb.",
                  [("rock", rock), ("iron", iron), ("herb", herb)])
    crops = []
    for stage in range(4):
        s = Shape()
        h = 0.1 + 0.15 * stage
        for k in range(3):
            x = -0.3 + 0.3 * k
            s.cone(x, 0.0, 0.0, h, 0.1 + 0.03 * stage, 4, CROP if stage == 3 else GRASS)
        crops.append(("stage%d" % stage, s))
    simple_models("Nature", "Crop", "a crop of a field tile in its growth stages stage0 to stage3.", crops)


# ---------------------------------------------------------------------------------------------------------------------
# Animals: rigid parts on nodes, the legs turning.

# Walking (0) is what a move plays; an animal standing idle plays 1 to 3 (held: 1). Walking and running carry the
# animal forward at its pace (units a second) times the pace factor: the animation's root speed.
ANIMAL_ANIMATIONS = [  # name, seconds, looping, leg swing, head dip, pace factor
    ("walk", 1.0, True, 0.5, 0.05, 1.0),
    ("stand", 2.0, True, 0.0, 0.1, 0.0),
    ("graze", 3.0, True, 0.0, 0.6, 0.0),
    ("look", 3.0, True, 0.0, 0.0, 0.0),
    ("run", 0.5, True, 0.8, 0.0, 3.0),
    ("die", 1.5, False, 0.0, 0.0, 0.0),
]


def animal(name, length, height, color, head_color, pace=1.0, horns=False, udder=False, female_of=None):
    """An animal of the name; female_of names the animal whose female this is: its nodes are that animal's, in the
    same order and under the same names, so that one model set's animations move both, and it has no animations of
    its own."""
    gltf = Gltf(name)
    body = Shape()
    body.box(-0.2 * height, height * 0.5, -length / 2, 0.2 * height, height, length / 2, color, bottom=True)
    if udder:
        body.box(-0.08 * height, height * 0.4, -length * 0.3, 0.08 * height, height * 0.5, -length * 0.1, PIG)
    head = Shape()
    head.box(-0.1 * height, -0.1 * height, 0.0, 0.1 * height, 0.15 * height, 0.3 * height, head_color, bottom=True)
    if horns:
        head.box(-0.15 * height, 0.15 * height, 0.05, -0.1 * height, 0.35 * height, 0.1, CLOTH)
        head.box(0.1 * height, 0.15 * height, 0.05, 0.15 * height, 0.35 * height, 0.1, CLOTH)
    legs = []
    for k, (x, z) in enumerate(((-1, 1), (1, 1), (-1, -1), (1, -1))):
        leg = Shape()
        leg.box(-0.05 * height, -height * 0.5, -0.05 * height, 0.05 * height, 0.0, 0.05 * height, head_color, bottom=True)
        legs.append(Node("leg%d" % k, (x * 0.13 * height, height * 0.5, z * length * 0.38), shapes=[leg]))
    head_node = Node("head", (0.0, height * 0.95, length / 2), shapes=[head])
    gltf.scene("animal", Node(female_of or name, children=[Node("body", (0, 0, 0), shapes=[body],
                                                               children=[head_node] + legs)]))
    if female_of:
        gltf.write(os.path.join(OUTPUT, "Animal"))
        return model_element(female_of[0].lower() + female_of[1:] + "Female", name)
    node_of = {entry["name"]: i for i, entry in enumerate(gltf.doc["nodes"])}
    for anim_name, seconds, looping, leg_swing, head_dip, pace_factor in ANIMAL_ANIMATIONS:
        moves = {"head": (lambda d: lambda t: ((1, 0, 0), d * (0.5 - 0.5 * math.cos(2 * math.pi * t))))(head_dip)}
        for k in range(4):
            moves["leg%d" % k] = swing(leg_swing, 0.5 * ((k + (k // 2)) % 2))
        if anim_name == "look":
            moves["head"] = lambda t: ((0, 1, 0), 0.6 * math.sin(2 * math.pi * t))
        if anim_name == "die":
            moves = {"body": ramp(0.0, math.pi / 2, (0, 0, 1))}
        extras = {"instanced": True} if looping else {}
        if pace_factor:
            extras["rootSpeed"] = round(pace * pace_factor, 6)
        add_rotation_animation(gltf, anim_name, seconds, looping, moves, node_of, extras=extras or None)
    gltf.write(os.path.join(OUTPUT, "Animal"))
    return model_element(name[0].lower() + name[1:], name, animations=True)


def animals():
    elements = [animal("Deer", 1.0, 1.0, HIDE, TRUNK, pace=1.2, horns=True),
                animal("Sheep", 0.8, 0.7, WOOL, SOOT, pace=0.8),
                animal("Cow", 1.3, 1.1, CLOTH, HIDE, pace=0.7, horns=True),
                animal("CowFemale", 1.3, 1.1, CLOTH, HIDE, udder=True, female_of="Cow"),
                animal("Pig", 0.9, 0.6, PIG, PIG, pace=0.7)]
    write_source(os.path.join(OUTPUT, "Animal"), "Animals",
                 "wild game (deer), a herd animal (sheep) and livestock (cow, pig), each with the animations\n"
                 "       0 walk, 1 stand, 2 graze, 3 look around (1 to 3 idle), 4 run and 5 die; walking and running\n"
                 "       carry the animal forward (their root speed). The cow's female (cowFemale: no horns, an udder)\n"
                 "       has the cow's nodes and is moved by its animations.", elements)


# ---------------------------------------------------------------------------------------------------------------------
# The boat, piles of goods, the tombstone, the quarry pit, bridges, the gate and fences.


# The boat's root speed in units a second while it sails, docks and leaves the dock (glTF extras "rootSpeed"): the
# game moves the boat by it, docked it lies still.
BOAT_ROOT_SPEEDS = {"sailing": 2.0, "docking": 1.0, "leaving": 1.0}


def boat():
    gltf = Gltf("Boat")
    hull = Shape()
    hull.face([(-0.6, 0.1, -1.6), (0.6, 0.1, -1.6), (0.6, 0.5, -1.6), (-0.6, 0.5, -1.6)], PLANK)
    hull.face([(0.0, 0.5, 2.0), (0.6, 0.5, 1.0), (0.6, 0.1, 1.0), (0.0, 0.1, 1.6)], TIMBER)
    hull.face([(-0.6, 0.5, 1.0), (0.0, 0.5, 2.0), (0.0, 0.1, 1.6), (-0.6, 0.1, 1.0)], TIMBER)
    hull.box(-0.6, 0.1, -1.6, 0.6, 0.5, 1.0, TIMBER, bottom=True, top=False)
    hull.box(-0.55, 0.45, -1.5, 0.55, 0.5, 0.95, PLANK)
    sail = Shape()
    sail.box(-0.04, 0.0, -0.04, 0.04, 2.2, 0.04, TIMBER)
    sail.face([(0.0, 0.5, -0.05), (0.0, 2.1, -0.05), (0.0, 0.5, -1.2)], CLOTH)
    mast = Node("mast", (0.0, 0.5, 0.1), shapes=[sail])
    gltf.scene("boat", Node("Boat", children=[Node("hull", shapes=[hull], children=[mast])]))
    node_of = {entry["name"]: i for i, entry in enumerate(gltf.doc["nodes"])}
    rock = lambda amount, speed=1.0: (lambda t: ((0, 0, 1), amount * math.sin(2 * math.pi * t * speed)))
    for name, seconds, moves in (("docked", 4.0, {"hull": rock(0.03)}), ("sailing", 3.0, {"hull": rock(0.08)}),
                                 ("docking", 2.0, {"hull": rock(0.05), "mast": ramp(0.0, -0.6, (0, 1, 0))}),
                                 ("leaving", 2.0, {"hull": rock(0.05), "mast": ramp(-0.6, 0.0, (0, 1, 0))})):
        extras = {"rootSpeed": BOAT_ROOT_SPEEDS[name]} if name in BOAT_ROOT_SPEEDS else None
        add_rotation_animation(gltf, name, seconds, name in ("docked", "sailing"), moves, node_of, extras=extras)
    gltf.write(os.path.join(OUTPUT, "Transport"))
    write_source(os.path.join(OUTPUT, "Transport"), "Boat",
                 "the trader's boat with animations 0 docked, 1 sailing, 2 docking and 3 leaving the dock.",
                 [model_element("boat", "Boat", animations=True)])


GOODS = [("Logs", TRUNK, "logs"), ("Firewood", PLANK, "crates"), ("Stone", STONE, "blocks"),
         ("Iron", IRON, "blocks"), ("Food", CROP, "sacks"), ("Meat", FRUIT, "crates"), ("Fish", WATER, "crates"),
         ("Fruit", FRUIT, "sacks"), ("Herbs", GRASS, "sacks"), ("Tools", DARK_STONE, "crates"),
         ("Clothing", CLOTH, "sacks"), ("Hides", HIDE, "sacks"), ("Wool", WOOL, "sacks"), ("Goods", PLANK, "crates"),
         ("Milk", WOOL, "crates")]


def pile(kind, color, count):
    s = Shape()
    for k in range(count):
        row, layer = k % 3, k // 3
        x = -0.3 + 0.3 * row + 0.15 * (layer % 2)
        y = 0.22 * layer
        if kind == "logs":
            s.cylinder(x, 0.0, y, y + 0.2, 0.1, 6, color)  # lies along y: a stump-like log
        elif kind == "sacks":
            s.box(x - 0.13, y, -0.18, x + 0.13, y + 0.2, 0.18, color)
        else:
            s.box(x - 0.14, y, -0.14, x + 0.14, y + 0.22, 0.14, color)
    return s


def piles():
    gltf = Gltf("Piles")
    elements = []
    for good, color, kind in GOODS:
        for size, count in enumerate((1, 3, 6, 9)):
            scene = "%s%d" % (good[0].lower() + good[1:], size)
            gltf.scene(scene, Node(good, children=[Node("pile", shapes=[pile(kind, color, count)])]))
            elements.append(model_element(scene, "Piles", scene))
    gltf.write(os.path.join(OUTPUT, "Goods"))
    write_source(os.path.join(OUTPUT, "Goods"), "Piles",
                 "a pile of each good in four sizes by amount, the good's name with 0 (a little) to 3 (a full pile).", elements)


def structures():
    tomb = Shape()
    tomb.box(-0.25, 0.0, -0.08, 0.25, 0.7, 0.08, WALL_GREY)
    tomb.box(-0.3, 0.0, 0.08, 0.3, 0.05, 0.8, GRASS)
    pit = Shape()
    pit.box(-1.8, -0.8, -1.8, 1.8, -0.7, 1.8, DARK_STONE)
    for x0, z0, x1, z1 in ((-1.8, -1.8, 1.8, -1.6), (-1.8, 1.6, 1.8, 1.8), (-1.8, -1.8, -1.6, 1.8), (1.6, -1.8, 1.8, 1.8)):
        pit.box(x0, -0.8, z0, x1, 0.0, z1, STONE, top=True)
    simple_models("Structure", "Yard", "the tombstone and the quarry pit.",
                  [("tombstone", [Node("mesh", shapes=[tomb]), point("use", 0.0, 0.9, math.pi)]), ("quarryPit", pit)])

    # Bridge pieces run along x, centred on their tiles (one unit each): the bridge tool turns them onto the line. The
    # end piece ramps down from the deck towards +x, the shore it stands before.
    bridges = []
    end = Shape()
    end.face([(-0.5, 0.3, 0.45), (0.5, 0.0, 0.45), (0.5, 0.0, -0.45), (-0.5, 0.3, -0.45)], PLANK)
    end.box(-0.5, 0.0, -0.5, 0.5, 0.5, -0.45, TIMBER)
    end.box(-0.5, 0.0, 0.45, 0.5, 0.5, 0.5, TIMBER)
    bridges.append(("end", end))
    for tiles in (1, 2, 4, 8):
        s = Shape()
        half = 0.5 * tiles
        s.box(-half, 0.2, -0.45, half, 0.3, 0.45, PLANK, bottom=True)
        s.box(-half, 0.3, -0.5, half, 0.7, -0.45, TIMBER)
        s.box(-half, 0.3, 0.45, half, 0.7, 0.5, TIMBER)
        for k in range(tiles):
            x = k + 0.5 - half
            s.box(x - 0.05, -1.0, -0.48, x + 0.05, 0.2, -0.38, TIMBER)
            s.box(x - 0.05, -1.0, 0.38, x + 0.05, 0.2, 0.48, TIMBER)
        bridges.append(("span%d" % tiles, s))
    simple_models("Structure", "Bridge",
                  "bridge pieces, walkable, along x and centred: the end piece and the spans over 1, 2, 4 and 8\n"
                  "       tiles (their picking meshes lift the ground where citizens walk).", bridges, edges=True)

    # The fence's parts run along x, centred on their tiles: a rail over one tile and a double one over two.
    gate, post, rail, corner, single, double = Shape(), Shape(), Shape(), Shape(), Shape(), Shape()
    for x in (-1.0, 1.0):
        gate.box(x - 0.08, 0.0, -0.08, x + 0.08, 1.4, 0.08, TIMBER)
    gate.box(-1.0, 1.2, -0.06, 1.0, 1.3, 0.06, TIMBER)
    gate.box(-0.9, 0.2, -0.03, 0.9, 0.9, 0.03, PLANK)
    post.box(-0.06, 0.0, -0.06, 0.06, 0.8, 0.06, TIMBER)
    rail.box(-0.06, 0.0, -0.06, 0.06, 0.8, 0.06, TIMBER)
    rail.box(-0.03, 0.35, 0.0, 0.03, 0.45, 2.0, TIMBER)
    rail.box(-0.03, 0.6, 0.0, 0.03, 0.7, 2.0, TIMBER)
    corner.box(-0.06, 0.0, -0.06, 0.06, 0.8, 0.06, TIMBER)
    corner.box(-0.03, 0.35, 0.0, 0.03, 0.45, 1.0, TIMBER)
    corner.box(0.0, 0.35, -0.03, 1.0, 0.45, 0.03, TIMBER)
    for shape, half in ((single, 0.5), (double, 1.0)):
        shape.box(-0.06, 0.0, -0.06, 0.06, 0.8, 0.06, TIMBER)
        shape.box(-half, 0.35, -0.03, half, 0.45, 0.03, TIMBER)
        shape.box(-half, 0.6, -0.03, half, 0.7, 0.03, TIMBER)
    simple_models("Structure", "Fence", "the gate and the fence pieces of the fenced tool: a post, a rail over a tile, "
                  "a corner, and\n       centred rails over one and over two tiles.",
                  [("gate", gate), ("post", post), ("rail", rail), ("corner", corner), ("single", single),
                   ("double", double)], edges=True)

    flag = Shape()
    flag.box(-0.03, 0.0, -0.03, 0.03, 1.0, 0.03, TIMBER)
    flag.box(0.03, 0.65, -0.01, 0.4, 0.95, 0.01, FLAG)
    simple_models("Structure", "Marker", "the removal marker: a small flag on a pole over the tile to be cleared.",
                  [("flag", flag)])


# The ground a quarry digs: a plate over the 4 x 4 footprint with a vertex on every tile corner, the rim at the
# model's base and the inner corners below the deepest pit, so that each dig lowers them to its depth.
QUARRY_PIT_DEEP = -8.0


def quarry_pit():
    plate = Shape()
    height = lambda i, j: QUARRY_PIT_DEEP if 0 < i < 4 and 0 < j < 4 else 0.0
    for i in range(4):
        for j in range(4):
            corners = [(i, j), (i, j + 1), (i + 1, j + 1), (i + 1, j)]
            plate.face([(x - 2.0, height(x, z), z - 2.0) for x, z in corners], STONE)
    simple_models("Structure", "QuarryPit", "the plate whose picking mesh shapes a quarry's pit: a vertex on every\n"
                  "       tile corner of its 4 x 4 footprint, the rim at the base, the inner corners at %.0f." %
                  QUARRY_PIT_DEEP, [("pit", plate)])


def main():
    citizens()
    for b in BUILDINGS:
        write_building(b)
    nature()
    animals()
    boat()
    piles()
    structures()
    quarry_pit()


if __name__ == "__main__":
    main()
