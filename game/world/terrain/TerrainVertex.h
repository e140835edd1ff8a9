#pragma once

// The vertex records of the ground, its water surfaces and its overlays, the ranges of the water surfaces, and the
// one rule by which every cell of the height field is split into two triangles.

#include <cstdint>
#include <cstring>

// One vertex of the ground (and of the water surfaces), 16 bytes, as the chunk and water buffers hold it.
struct TerrainVertex
{
    int16_t x;       // vertex coordinates minus half the extent (world units)
    int16_t y;
    int16_t height;  // height x 256, as stored in the height field
    int16_t alpha;   // 255 for ground vertices
    int16_t u;       // colour map coordinates: 16384 spans the whole terrain
    int16_t v;
    uint8_t nx;      // the unit normal, each component n stored as int((n + 1) x 127.5)
    uint8_t ny;
    uint8_t nz;
    uint8_t pad;
};
static_assert(sizeof(TerrainVertex) == 16, "the ground vertex is 16 bytes");

// One vertex of a road or decal mesh, 20 bytes: the ground vertex's position, height and normal with the overlay's
// alpha, texture or cell coordinates and atlas coordinates. Drawn as immediate geometry with this stride.
struct OverlayVertex
{
    int16_t x;
    int16_t y;
    int16_t height;
    int16_t alpha;
    int16_t u;  // decal texture coordinates (4096 = one texture width), or the corner's cell coordinates
    int16_t v;
    int16_t s;  // atlas coordinates (4096 = one texture width)
    int16_t t;
    uint8_t nx;
    uint8_t ny;
    uint8_t nz;
    uint8_t pad;

    // Vertices are shared by their whole 20 bytes.
    bool operator<(const OverlayVertex& other) const { return std::memcmp(this, &other, sizeof(*this)) < 0; }
};
static_assert(sizeof(OverlayVertex) == 20, "the overlay vertex is 20 bytes");

// A range of the water buffers drawn as one surface: its indices are local to the part (0 = its first vertex).
struct WaterPart
{
    int32_t startIndex;
    int32_t baseVertex;
    int32_t vertexCount;
    int32_t indexCount;
};

// The split of one cell of the height field. The corners of cell (a, b) are numbered 0 = (a, b), 1 = (a + 1, b),
// 2 = (a + 1, b + 1), 3 = (a, b + 1). A cell whose a + b is odd is split along 0-2, an even one along 1-3; every
// triangle list that follows the ground (chunks, overlays, the cell triangles of a tile) and the ray test use this
// rule, each with its own vertex order.
struct TerrainCell
{
    static constexpr int32_t CornerCount = 4;
    static constexpr int32_t TriangleCorners = 6;

    static bool IsOdd(int32_t a, int32_t b) { return ((a + b) & 1) != 0; }

    // The two triangles as they are drawn (clockwise seen from above), corner numbers.
    static const uint8_t* DrawnTriangles(int32_t a, int32_t b)
    {
        static constexpr uint8_t odd[TriangleCorners] = {0, 2, 1, 0, 3, 2};
        static constexpr uint8_t even[TriangleCorners] = {0, 3, 1, 1, 3, 2};
        return IsOdd(a, b) ? odd : even;
    }

    // The two triangles of the ray test (counter-clockwise seen from above, facing a ray from above), the first
    // tested first.
    static const uint8_t* TestedTriangles(int32_t a, int32_t b)
    {
        static constexpr uint8_t odd[TriangleCorners] = {0, 1, 2, 0, 2, 3};
        static constexpr uint8_t even[TriangleCorners] = {0, 1, 3, 1, 2, 3};
        return IsOdd(a, b) ? odd : even;
    }

    // The offset of corner i from the cell's lower corner, on each axis.
    static int32_t CornerX(int32_t corner) { return corner == 1 || corner == 2 ? 1 : 0; }
    static int32_t CornerY(int32_t corner) { return corner >= 2 ? 1 : 0; }
};
