/*
 * Builds textured meshes that lie on the terrain's cells, and reads and writes them with their
 * settings. A neighbourhood mask is reduced, turned into one of 47 pieces and then into an atlas
 * rectangle, which MakeQuad joins with ground vertices taken from the terrain. BuildDecalMesh does
 * this for a rectangle of cells, replaces the texture coordinates and merges equal vertices, while
 * AppendQuad adds one finished quad unmerged. The ground's heights are copied into the mesh, so a
 * change of the ground shows only once the mesh is built again. From version 1 on the finished
 * mesh is stored too, so reading needs no terrain.
 */
#include "world/terrain/TerrainOverlay.h"

#include "collection/Map.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "math/Scalar.h"
#include "math/Transform2.h"
#include "math/Vector2.h"
#include "world/terrain/Terrain.h"

#include <array>

namespace
{
    // The 47 reduced neighbourhood masks, sorted by number of set bits, then by value: the piece numbers.
    constexpr uint8_t PieceMasks[TerrainOverlay::PieceCount] = {
        0,  1,  2,  4,  8,  3,  5,  6,   9,   10,  12,  7,   11,  13,  14,  21,  38,  73,  138, 15,  23,  29,  39, 46,
        75, 77, 139, 142, 31, 47, 55, 79, 93, 143, 174, 203, 63, 95, 111, 159, 175, 207, 127, 191, 223, 239, 255};

    // The piece of each reduced mask; -1 for a mask that is not reduced.
    constexpr std::array<int8_t, 256> MakePieceTable()
    {
        std::array<int8_t, 256> table{};
        // Zero is a real piece number, so masks without a piece need a different mark.
        for (int8_t& entry : table)
            entry = -1;
        for (int32_t piece = 0; piece < TerrainOverlay::PieceCount; ++piece)
            table[PieceMasks[piece]] = static_cast<int8_t>(piece);
        return table;
    }
    constexpr std::array<int8_t, 256> PieceTable = MakePieceTable();

    // The atlas is an 8 x 8 grid of 512-unit cells; a piece is the middle half of its cell.
    constexpr int32_t AtlasColumns = 8;
    constexpr int32_t AtlasCellSize = 512;
    constexpr int32_t AtlasInset = 128;
    constexpr int32_t AtlasPieceSize = 256;
    // The rectangle is a single point, the left top corner of piece 46: 128 + 512 * 6 = 3200 and
    // 128 + 512 * 5 = 2688. A quad that uses it has the same s and t at all four corners.
    constexpr TerrainOverlay::AtlasRect PointPieceRect = {3200, 2688, 3200, 2688};

    // A vertex's stored form: eight int16 (x, y, height, alpha, u, v, s, t), then four bytes (normal, pad).
    constexpr uint32_t StoredVertexSize = 8 * sizeof(int16_t) + 4;

    // Goes member by member, so the 20 stored bytes do not depend on the struct's layout in
    // memory. The order is part of the stored form.
    void SerializeVertex(IO::Serializer& serializer, OverlayVertex& vertex)
    {
        serializer.Serialize(vertex.x);
        serializer.Serialize(vertex.y);
        serializer.Serialize(vertex.height);
        serializer.Serialize(vertex.alpha);
        serializer.Serialize(vertex.u);
        serializer.Serialize(vertex.v);
        serializer.Serialize(vertex.s);
        serializer.Serialize(vertex.t);
        serializer.Serialize(vertex.nx);
        serializer.Serialize(vertex.ny);
        serializer.Serialize(vertex.nz);
        serializer.Serialize(vertex.pad);
    }

    // A flag kept in a byte, stored as a bool.
    void SerializeFlag(IO::Serializer& serializer, uint8_t& flag)
    {
        // The local bool serves both directions. The byte is written back even when saving, so a
        // flag of 5 becomes 1.
        bool value = flag != 0;
        serializer.Serialize(value);
        flag = value ? 1 : 0;
    }
}

// A new record has slot -1 and covers the single cell (0, 0). Its scale is 0, and BuildDecalMesh
// divides by scale, so a mapped decal needs a scale before its mesh is built.
TerrainOverlay::TerrainOverlay()
    : slot(-1),
      x0(0),
      y0(0),
      x1(0),
      y1(0),
      alpha(0),
      yaw(0),
      autotile(false),
      scale(0.0f),
      uMin(0.0f),
      vMin(0.0f),
      uMax(0.0f),
      vMax(0.0f),
      active(0),
      topLayer(0),
      ring(false),
      inner(0),
      outer(0)
{
}

// A diagonal neighbour counts only when both sides next to it are set as well; a mask with nothing
// but SouthWest becomes 0. Only diagonal bits are cleared and only side bits are tested, so the
// order of the four steps does not matter.
uint32_t TerrainOverlay::ReduceNeighbours(uint32_t mask)
{
    mask &= 0xFFu;
    if ((mask & (West | South)) != (West | South))
        mask &= ~static_cast<uint32_t>(SouthWest);
    if ((mask & (East | South)) != (East | South))
        mask &= ~static_cast<uint32_t>(SouthEast);
    if ((mask & (West | North)) != (West | North))
        mask &= ~static_cast<uint32_t>(NorthWest);
    if ((mask & (East | North)) != (East | North))
        mask &= ~static_cast<uint32_t>(NorthEast);
    return mask;
}

int32_t TerrainOverlay::GetPiece(uint32_t mask)
{
    // The reduction also cuts the mask to eight bits, which keeps the index inside the 256
    // entries.
    return PieceTable[ReduceNeighbours(mask)];
}

uint32_t TerrainOverlay::GetPieceMask(int32_t piece)
{
    // The piece indexes the table directly, so it must lie in 0 to 46.
    return PieceMasks[piece];
}

TerrainOverlay::AtlasRect TerrainOverlay::GetAtlasRect(int32_t piece)
{
    if (piece == PointPiece)
        return PointPieceRect;
    // Pieces fill the atlas row by row. Piece 10 sits in column 2, row 1: left 128 + 1024 = 1152,
    // top 128 + 512 = 640, and right and bottom 256 further, at 1408 and 896.
    const int32_t left = AtlasInset + AtlasCellSize * (piece % AtlasColumns);
    const int32_t top = AtlasInset + AtlasCellSize * (piece / AtlasColumns);
    return AtlasRect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(left + AtlasPieceSize),
                     static_cast<int16_t>(top + AtlasPieceSize)};
}

void TerrainOverlay::MakeQuad(const Terrain& terrain, int32_t a, int32_t b, int32_t piece, uint8_t alpha,
                              OverlayVertex (&corners)[TerrainCell::CornerCount])
{
    const AtlasRect atlas = GetAtlasRect(piece);
    // The corners run round the cell: left top, right top, right bottom, left bottom. This must
    // agree with the numbering of CornerX and CornerY, or the piece would appear twisted.
    const int16_t s[TerrainCell::CornerCount] = {atlas.left, atlas.right, atlas.right, atlas.left};
    const int16_t t[TerrainCell::CornerCount] = {atlas.top, atlas.top, atlas.bottom, atlas.bottom};
    for (int32_t c = 0; c < TerrainCell::CornerCount; ++c)
    {
        const TerrainVertex ground = terrain.MakeVertex(a + TerrainCell::CornerX(c), b + TerrainCell::CornerY(c), alpha);
        OverlayVertex& corner = corners[c];
        corner.x = ground.x;
        corner.y = ground.y;
        corner.height = ground.height;
        corner.alpha = alpha;
        // These are the ground's colour map coordinates; BuildDecalMesh overwrites them with the
        // decal's own mapping.
        corner.u = ground.u;
        corner.v = ground.v;
        corner.s = s[c];
        corner.t = t[c];
        corner.nx = ground.nx;
        corner.ny = ground.ny;
        corner.nz = ground.nz;
        corner.pad = 0;
    }
}

void TerrainOverlay::AppendQuad(int32_t a, int32_t b, const OverlayVertex (&corners)[TerrainCell::CornerCount])
{
    // Taken before the four vertices are added, so that it is the number of the first one. Indices
    // have 16 bits, which gives room for 65536 vertices, or 16384 quads added this way.
    const int32_t base = vertices.GetCount();
    const uint8_t* order = TerrainCell::DrawnTriangles(a, b);
    for (int32_t i = 0; i < TerrainCell::TriangleCorners; ++i)
        indices.Add(static_cast<uint16_t>(base + order[i]));
    for (int32_t c = 0; c < TerrainCell::CornerCount; ++c)
        vertices.Add(corners[c]);
}

// Replaces the old mesh. The rectangle is in terrain cells, inclusive at both ends, since its
// coordinates go to MakeQuad without a map offset; an inverted rectangle leaves the mesh empty.
void TerrainOverlay::BuildDecalMesh(const Terrain& terrain)
{
    vertices.SetCount(0);
    indices.SetCount(0);
    const int32_t width = x1 - x0 + 1;
    const int32_t height = y1 - y0 + 1;
    if (width <= 0 || height <= 0)
        return;
    // The shift rounds an uneven middle down: cells 3 to 6 have their centre at 4. The 64-bit sums
    // and squares cannot overflow for 32-bit input.
    const int64_t centreX = (static_cast<int64_t>(x0) + x1) >> 1;
    const int64_t centreY = (static_cast<int64_t>(y0) + y1) >> 1;
    const int64_t innerSquared = static_cast<int64_t>(inner) * inner;
    const int64_t outerSquared = static_cast<int64_t>(outer) * outer;

    // The texture mapping of a corner from its place in the rectangle: a mapped decal turns its texture rectangle
    // about the middle and stretches it to the mapping rectangle; an autotile decal turns the corner's cell
    // coordinates about the origin.
    const float rectWidth = static_cast<float>(width);
    const float rectHeight = static_cast<float>(height);
    const Math::Scalar angle(static_cast<float>(yaw));
    const Math::Transform2 aboutMiddle(angle, Math::Vector2(0.5f, 0.5f));
    const Math::Transform2 aboutOrigin(angle, Math::Vector2());
    // With uMin 0.25, uMax 0.75 and scale 2, an unturned corner at the left edge gets 0.125 of
    // TextureUnit and one at the right edge 0.375.
    const float uScale = (uMax - uMin) / scale;
    const float uOffset = uMin / scale;
    const float vScale = (vMax - vMin) / scale;
    const float vOffset = vMin / scale;
    const float unit = static_cast<float>(TextureUnit);
    auto mapCorner = [&](int32_t cx, int32_t cy, OverlayVertex& corner) {
        const float fx = static_cast<float>(cx - x0) / rectWidth;
        const float fy = static_cast<float>(cy - y0) / rectHeight;
        float u;
        float v;
        if (autotile)
        {
            const Math::Vector2 turned = aboutOrigin * Math::Vector2(static_cast<float>(x0) + fx * rectWidth,
                                                                     static_cast<float>(y0) + fy * rectHeight);
            u = turned.AsFloat2()[0];
            v = turned.AsFloat2()[1];
        }
        else
        {
            // 1 - fy flips the vertical direction, so v falls as y grows when there is no turn.
            // Taking off 0.5 puts the middle at the origin for the turn, and the transform's
            // offset moves it back.
            const Math::Vector2 turned = aboutMiddle * (Math::Vector2(fx, 1.0f - fy) - Math::Vector2(0.5f, 0.5f));
            u = (turned.AsFloat2()[0] * uScale + uOffset) * unit;
            v = (turned.AsFloat2()[1] * vScale + vOffset) * unit;
        }
        // Truncate gives INT32_MIN for NaN and values out of its range; the low 16 bits of that
        // are 0, so such a coordinate ends as 0.
        corner.u = static_cast<int16_t>(Terrain::Truncate(u));
        corner.v = static_cast<int16_t>(Terrain::Truncate(v));
    };
    auto inside = [&](int32_t x, int32_t y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };

    // Merges corners that are equal as whole vertices. In a mapped decal neighbouring cells agree
    // on their common corners, so 2 x 2 cells need 9 vertices for 24 indices; in an autotile decal
    // differing atlas coordinates can keep them apart.
    Collection::Map<OverlayVertex, uint16_t> shared;
    for (int32_t y = y0; y <= y1; ++y)
    {
        for (int32_t x = x0; x <= x1; ++x)
        {
            if (ring)
            {
                const int64_t dx = x - centreX;
                const int64_t dy = y - centreY;
                const int64_t distanceSquared = dy * dy + dx * dx;
                // Both limits belong to the ring. With inner 2 and outer 3, squared distances 4 to
                // 9 stay: an offset of (3, 0) is kept, while (1, 1) with 2 and (3, 1) with 10 are
                // skipped.
                if (distanceSquared < innerSquared || distanceSquared > outerSquared)
                    continue;
            }
            // The neighbour test knows the rectangle only, so cells left out by the ring still
            // count as neighbours.
            const int32_t piece = autotile ? GetPiece(GatherNeighbours(x, y, inside)) : PointPiece;
            OverlayVertex corners[TerrainCell::CornerCount];
            MakeQuad(terrain, x, y, piece, alpha, corners);
            for (int32_t c = 0; c < TerrainCell::CornerCount; ++c)
                mapCorner(x + TerrainCell::CornerX(c), y + TerrainCell::CornerY(c), corners[c]);

            const uint8_t* order = TerrainCell::DrawnTriangles(x, y);
            for (int32_t i = 0; i < TerrainCell::TriangleCorners; ++i)
            {
                const OverlayVertex& corner = corners[order[i]];
                auto found = shared.Find(corner);
                uint16_t index;
                if (found.IsValid())
                {
                    index = found->value;
                }
                else
                {
                    index = static_cast<uint16_t>(vertices.GetCount());
                    vertices.Add(corner);
                    shared.Insert(corner, index);
                }
                indices.Add(index);
            }
        }
    }
}

// Slot -1 marks the record as unused, as in a new one. The rectangle and the texture mapping keep
// their old values.
void TerrainOverlay::Free()
{
    slot = -1;
    material = Object::ExternalPtr<Graphics::MaterialInstance>();
    vertices.Clear();
    indices.Clear();
    ring = false;
    inner = 0;
    outer = 0;
}

// Handles both directions. Version 0 has neither topLayer nor a mesh, version 1 adds the mesh,
// version 2 topLayer; what a version lacks keeps its current value. The ring settings are not
// stored, though a stored mesh already has the ring cut out.
bool TerrainOverlay::Serialize(IO::Serializer& serializer, int32_t version)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    material.Serialize(serializer);
    serializer.Serialize(slot);
    serializer.Serialize(x0);
    serializer.Serialize(y0);
    serializer.Serialize(x1);
    serializer.Serialize(y1);
    serializer.Serialize(alpha);
    serializer.Serialize(yaw);
    serializer.Serialize(autotile);
    serializer.Serialize(scale);
    serializer.Serialize(uMin);
    serializer.Serialize(vMin);
    serializer.Serialize(uMax);
    serializer.Serialize(vMax);
    SerializeFlag(serializer, active);
    if (version > 1)
        SerializeFlag(serializer, topLayer);
    if (version > 0)
    {
        int32_t vertexCount = vertices.GetCount();
        if (!serializer.SerializeCount(vertexCount, StoredVertexSize, sizeof(OverlayVertex)))
            return false;
        if (reading)
            vertices.SetCount(vertexCount);
        for (int32_t i = 0; i < vertexCount; ++i)
            SerializeVertex(serializer, vertices[i]);

        int32_t indexCount = indices.GetCount();
        if (!serializer.SerializeCount(indexCount, sizeof(uint16_t), sizeof(uint16_t)))
            return false;
        if (reading)
            indices.SetCount(indexCount);
        serializer.Serialize(indexCount, indices.GetData());
        if (reading && !serializer.HasFailed())
        {
            // Each index must name a vertex that was read, with 4 vertices 0 to 3, because drawing
            // would otherwise reach past the vertex array.
            for (int32_t i = 0; i < indexCount; ++i)
            {
                if (indices[i] >= vertexCount)
                {
                    serializer.SetFailed();
                    return false;
                }
            }
        }
    }
    return !serializer.HasFailed();
}

uint32_t TerrainOverlay::GetStoredSize(int32_t version)
{
    // The least a record takes, with one byte for the material and an empty mesh: 48 bytes in
    // version 0, 56 in version 1 and 57 in version 2. A field added to Serialize has to be added
    // here too.
    uint32_t size = 1 + 5 * sizeof(int32_t) + 1 + sizeof(int32_t) + 1 + 5 * sizeof(float) + 1;
    if (version > 1)
        size += 1;
    if (version > 0)
        size += 2 * sizeof(int32_t);
    return size;
}
