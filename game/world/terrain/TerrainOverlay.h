#pragma once

#include "collection/Array.h"
#include "graphics/MaterialInstance.h"
#include "object/ExternalPtr.h"
#include "world/terrain/TerrainVertex.h"

#include <cstddef>
#include <cstdint>

namespace IO
{
    class Serializer;
}

class Terrain;

// The road bytes of a square map of tiles as the tile map keeps them: per tile (index x + size x y) its road type
// (NoRoad for none) and its road state, each reached from the first tile's with a byte stride.
struct RoadTileBytes
{
    static constexpr uint8_t NoRoad = 255;
    // A road planned but not built: drawn, not counted.
    static constexpr uint8_t PlannedState = 128;
    // The state of a finished road, the only one counted.
    static constexpr uint8_t FinishedState = 255;

    int32_t size;
    const uint8_t* roadTypes;
    const uint8_t* roadStates;
    int32_t stride;

    uint8_t RoadType(int32_t tile) const { return roadTypes[static_cast<ptrdiff_t>(tile) * stride]; }
    uint8_t RoadState(int32_t tile) const { return roadStates[static_cast<ptrdiff_t>(tile) * stride]; }
};

// A flat mesh laid on the terrain, one quad per cell with the cell's own corners and diagonal: one decal slot or all
// roads of one road type. Each quad shows a piece of a 47-piece atlas chosen by which of the cell's eight neighbours
// belong to the same shape, so that edges and corners get their own artwork.
//
// Stored form, inside the enclosing block of version v: the material (resource reference); i32 slot, x0, y0, x1, y1;
// u8 alpha; i32 yaw; bool autotile; f32 scale, uMin, vMin, uMax, vMax; bool active; when v > 1 bool topLayer; when
// v > 0 i32 vertex count and per vertex 8 x i16 (x, y, height, alpha, u, v, s, t) and 4 x u8 (normal, pad), i32
// index count and the u16 indices. The ring of a ring decal is kept in memory only.
class TerrainOverlay
{
public:
    static constexpr int32_t PieceCount = 47;
    // The piece of a cell with all eight neighbours: a single point of the atlas.
    static constexpr int32_t PointPiece = 46;
    // Atlas and decal texture coordinates: one texture width.
    static constexpr int32_t TextureUnit = 4096;

    // The neighbourhood bits of a cell.
    enum Neighbour : uint32_t
    {
        West = 0x01,       // (x - 1, y)
        East = 0x02,       // (x + 1, y)
        South = 0x04,      // (x, y - 1)
        North = 0x08,      // (x, y + 1)
        SouthWest = 0x10,  // (x - 1, y - 1), kept only with West and South
        SouthEast = 0x20,  // (x + 1, y - 1), kept only with East and South
        NorthWest = 0x40,  // (x - 1, y + 1), kept only with West and North
        NorthEast = 0x80,  // (x + 1, y + 1), kept only with East and North
    };

    // A piece's rectangle in atlas units.
    struct AtlasRect
    {
        int16_t left;
        int16_t top;
        int16_t right;
        int16_t bottom;
    };

    // A free record: no material, no mesh, slot -1, every number 0, no ring.
    TerrainOverlay();

    // The neighbourhood of cell (x, y): present(x', y') tells whether a neighbour belongs to the shape. The diagonal
    // bits are reduced.
    template <typename Present>
    static uint32_t GatherNeighbours(int32_t x, int32_t y, Present present)
    {
        uint32_t mask = 0;
        mask |= present(x - 1, y) ? West : 0u;
        mask |= present(x + 1, y) ? East : 0u;
        mask |= present(x, y - 1) ? South : 0u;
        mask |= present(x, y + 1) ? North : 0u;
        mask |= present(x - 1, y - 1) ? SouthWest : 0u;
        mask |= present(x + 1, y - 1) ? SouthEast : 0u;
        mask |= present(x - 1, y + 1) ? NorthWest : 0u;
        mask |= present(x + 1, y + 1) ? NorthEast : 0u;
        return ReduceNeighbours(mask);
    }

    // The mask with each diagonal bit cleared unless both bits next to it along the axes are set: one of 47 masks.
    static uint32_t ReduceNeighbours(uint32_t mask);
    // The piece of a neighbourhood (reduced first): its position when the 47 masks are sorted by number of set bits,
    // then by value.
    static int32_t GetPiece(uint32_t mask);
    // The reduced mask of piece 0 to 46.
    static uint32_t GetPieceMask(int32_t piece);
    // Pieces 0 to 45: the middle half of cell (piece mod 8, piece div 8) of an 8 x 8 grid of 512-unit cells; piece
    // 46 is the single point (3200, 2688).
    static AtlasRect GetAtlasRect(int32_t piece);

    // The quad of terrain cell (a, b): the corners in cell corner order, each the terrain's vertex of that corner
    // (so u, v are at first its colour map coordinates) with the alpha, and the piece's atlas corners (left, top),
    // (right, top), (right, bottom), (left, bottom).
    static void MakeQuad(const Terrain& terrain, int32_t a, int32_t b, int32_t piece, uint8_t alpha,
                         OverlayVertex (&corners)[TerrainCell::CornerCount]);

    // Appends the quad of cell (a, b) as four vertices of its own and its two triangles in the cell's drawn order.
    void AppendQuad(int32_t a, int32_t b, const OverlayVertex (&corners)[TerrainCell::CornerCount]);

    // Rebuilds the mesh of a decal from its record and ring (see Terrain::BuildDecalMesh).
    void BuildDecalMesh(const Terrain& terrain);

    // Frees the record: slot -1, no material, both arrays emptied, no ring.
    void Free();

    // Reads or writes the stored form for the enclosing block's version. Reading fails the block and returns false
    // when a count does not fit the payload or the load budget, or an index does not lie below the vertex count.
    bool Serialize(IO::Serializer& serializer, int32_t version);
    // The fewest payload bytes one stored record of the block version takes: a material reference of one byte, the
    // fixed fields, the top-layer flag from version 2 and the two counts from version 1.
    static uint32_t GetStoredSize(int32_t version);

    Object::ExternalPtr<Graphics::MaterialInstance> material;  // null: not drawn
    Collection::Array<OverlayVertex> vertices;
    Collection::Array<uint16_t> indices;
    int32_t slot;  // the slot index of a decal in use; -1 for a free slot and for road meshes
    // The covered cells, inclusive, in terrain cell coordinates.
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
    uint8_t alpha;  // written into every vertex
    int32_t yaw;    // degrees, rotation of the texture mapping
    bool autotile;  // the atlas piece follows the cell's place in the rectangle; otherwise the mapping below
    // The texture rectangle of a mapped decal, in texture units divided by scale.
    float scale;
    float uMin;
    float vMin;
    float uMax;
    float vMax;
    uint8_t active;    // set when a decal is added; stored, not otherwise read
    uint8_t topLayer;  // drawn with the top-layer key

    // The ring of a ring decal: only the cells whose squared distance from the rectangle's centre cell lies between
    // inner^2 and outer^2 are covered. Not stored.
    bool ring;
    int32_t inner;
    int32_t outer;
};
