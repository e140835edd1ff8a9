#!/usr/bin/env python3
"""Writes data/Game/MenuScene/Models.rsc: the low-polygon houses and trees of the menu scene as GraphicsMesh sources.

Every face is flat shaded: its own corners with the face's normal and colour. A vertex is 24 bytes: position as four
int16 (x, y, z in 1/512 units, then 512), the normal as four bytes ((n + 1) x 127.5, then 0), the colour as B, G, R, A
bytes, two int16 texture coordinates (0) and four bytes of padding. The material's programs (Models.vsh, Models.psh)
decode that layout. Run from the repository's root: python3 tools/menu-scene-models/MakeMenuSceneModels.py
"""
import math
import struct

OUTPUT = "data/Game/MenuScene/Models.rsc"
POSITION_UNITS = 512


def normal_of(a, b, c):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
    length = math.sqrt(sum(x * x for x in n)) or 1.0
    return [x / length for x in n]


class Mesh:
    def __init__(self):
        self.vertices = []
        self.indices = []

    def face(self, corners, color):
        """A convex face, corners counter-clockwise seen from outside, as a fan of triangles."""
        n = normal_of(*corners[:3])
        base = len(self.vertices)
        for p in corners:
            self.vertices.append((p, n, color))
        for k in range(1, len(corners) - 1):
            self.indices += [base, base + k, base + k + 1]

    def box(self, x0, y0, z0, x1, y1, z1, color, top=True):
        p = lambda x, y, z: (x, y, z)
        self.face([p(x0, y0, z0), p(x1, y0, z0), p(x1, y0, z1), p(x0, y0, z1)], color)  # south
        self.face([p(x1, y1, z0), p(x0, y1, z0), p(x0, y1, z1), p(x1, y1, z1)], color)  # north
        self.face([p(x0, y1, z0), p(x0, y0, z0), p(x0, y0, z1), p(x0, y1, z1)], color)  # west
        self.face([p(x1, y0, z0), p(x1, y1, z0), p(x1, y1, z1), p(x1, y0, z1)], color)  # east
        if top:
            self.face([p(x0, y0, z1), p(x1, y0, z1), p(x1, y1, z1), p(x0, y1, z1)], color)

    def gable_roof(self, x0, y0, x1, y1, z, ridge, overhang, roof, gable):
        """A roof whose ridge runs along x, over the rectangle grown by the overhang."""
        xa, xb, ya, yb = x0 - overhang, x1 + overhang, y0 - overhang, y1 + overhang
        ym = (y0 + y1) / 2
        self.face([(xa, ya, z), (xb, ya, z), (xb, ym, ridge), (xa, ym, ridge)], roof)
        self.face([(xb, yb, z), (xa, yb, z), (xa, ym, ridge), (xb, ym, ridge)], roof)
        self.face([(x0, y1, z), (x0, y0, z), (x0, ym, ridge)], gable)
        self.face([(x1, y0, z), (x1, y1, z), (x1, ym, ridge)], gable)

    def cone(self, cx, cy, z0, z1, radius, sides, color, turn=0.0):
        ring = [(cx + radius * math.cos(turn + 2 * math.pi * k / sides),
                 cy + radius * math.sin(turn + 2 * math.pi * k / sides), z0) for k in range(sides)]
        for k in range(sides):
            self.face([ring[k], ring[(k + 1) % sides], (cx, cy, z1)], color)
        self.face(list(reversed(ring)), color)

    def bytes_hex(self):
        out = bytearray()
        for p, n, c in self.vertices:
            q = [int(round(v * POSITION_UNITS)) for v in p]
            nb = [int((v + 1.0) * 127.5) for v in n]
            out += struct.pack("<4h4B4B2h4x", q[0], q[1], q[2], POSITION_UNITS, nb[0], nb[1], nb[2], 0,
                               c[2], c[1], c[0], 255, 0, 0)
        return out.hex()

    def bounds(self):
        lo = [min(v[0][i] for v in self.vertices) for i in range(3)]
        hi = [max(v[0][i] for v in self.vertices) for i in range(3)]
        return lo, hi


WALL = (232, 220, 188)
WALL_WARM = (214, 178, 132)
ROOF_RED = (158, 62, 44)
ROOF_SLATE = (86, 92, 110)
DOOR = (92, 60, 38)
TRUNK = (104, 72, 44)
LEAVES = (70, 128, 58)
PINE = (40, 96, 64)


def house():
    m = Mesh()
    m.box(-1.0, -0.8, 0.0, 1.0, 0.8, 1.2, WALL, top=False)
    m.gable_roof(-1.0, -0.8, 1.0, 0.8, 1.2, 2.0, 0.15, ROOF_RED, WALL)
    m.face([(-0.2, -0.81, 0.0), (0.2, -0.81, 0.0), (0.2, -0.81, 0.7), (-0.2, -0.81, 0.7)], DOOR)
    return m


def long_house():
    m = Mesh()
    m.box(-1.6, -0.7, 0.0, 1.6, 0.7, 1.0, WALL_WARM, top=False)
    m.gable_roof(-1.6, -0.7, 1.6, 0.7, 1.0, 1.7, 0.12, ROOF_SLATE, WALL_WARM)
    m.box(0.8, -0.2, 1.3, 1.1, 0.1, 2.0, ROOF_SLATE)  # chimney
    m.face([(-0.9, -0.71, 0.0), (-0.5, -0.71, 0.0), (-0.5, -0.71, 0.65), (-0.9, -0.71, 0.65)], DOOR)
    return m


def broadleaf():
    m = Mesh()
    m.box(-0.12, -0.12, 0.0, 0.12, 0.12, 0.9, TRUNK, top=False)
    m.cone(0.0, 0.0, 0.7, 2.4, 0.9, 7, LEAVES)
    return m


def pine():
    m = Mesh()
    m.box(-0.1, -0.1, 0.0, 0.1, 0.1, 0.6, TRUNK, top=False)
    m.cone(0.0, 0.0, 0.5, 1.9, 0.8, 6, PINE)
    m.cone(0.0, 0.0, 1.4, 2.9, 0.55, 6, PINE, turn=0.5)
    return m


HEADER = """<Resources>
  <!-- Made by tools/menu-scene-models/MakeMenuSceneModels.py: the menu scene's houses and trees, flat-shaded
       low-polygon meshes coloured per face, and the material that draws them (Models.vsh, Models.psh). -->
  <VertexLayout id="layout">
    <Element name="position" stream="0" offset="0" usage="Position" format="Short4"/>
    <Element name="normal" stream="0" offset="8" usage="Normal" format="UByte4"/>
    <Element name="color" stream="0" offset="12" usage="Color" format="Color"/>
    <Element name="texture" stream="0" offset="16" usage="TextureCoordinate" usageIndex="0" format="Short2"/>
  </VertexLayout>

  <VertexProgram id="vertex" input=":layout">
    <Variant source="Models.vsh"/>
  </VertexProgram>

  <PixelProgram id="pixel" input=":vertex">
    <Variant source="Models.psh"/>
  </PixelProgram>

  <RenderState id="opaque" depthTest="true" depthWrite="true" cullMode="None"/>

  <Material id="material" type="0">
    <Pass vertexLayout=":layout" vertexProgram=":vertex" pixelProgram=":pixel" renderState=":opaque"/>
  </Material>

  <MaterialInstance id="painted" material=":material"/>
"""


def mesh_source(identifier, mesh):
    lo, hi = mesh.bounds()
    vec = lambda v: " ".join("%g" % round(x, 3) for x in v)
    indices = " ".join(str(i) for i in mesh.indices)
    return f"""
  <GraphicsMesh id="{identifier}" name="{identifier}" boundsMin="{vec(lo)}" boundsMax="{vec(hi)}">
    <Node name="Root"/>
    <Skin>
      <Material instance=":painted"/>
    </Skin>
    <Level name="{identifier}" vertices="{mesh.bytes_hex()}"
           indices="{indices}">
      <List baseVertex="0" vertexCount="{len(mesh.vertices)}" startIndex="0" indexCount="{len(mesh.indices)}"
            material="0" node="0"/>
    </Level>
  </GraphicsMesh>
"""


def main():
    text = HEADER
    for identifier, mesh in (("house", house()), ("longHouse", long_house()), ("broadleaf", broadleaf()),
                             ("pine", pine())):
        text += mesh_source(identifier, mesh)
    text += "</Resources>\n"
    with open(OUTPUT, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
