#include "TerrainFixture.h"

#include "math/Vector3.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace TerrainFixture;

namespace
{
    using OverlayTest = TerrainTest;

    // The 47 neighbourhoods in piece order.
    constexpr uint32_t Pieces[47] = {0,   1,   2,   4,   8,   3,   5,   6,   9,   10,  12,  7,   11,  13,  14,  21,
                                     38,  73,  138, 15,  23,  29,  39,  46,  75,  77,  139, 142, 31,  47,  55,  79,
                                     93,  143, 174, 203, 63,  95,  111, 159, 175, 207, 127, 191, 223, 239, 255};

    // The neighbourhood of cell (x, y) within a shape, diagonals kept only beside both their axis neighbours.
    template <typename Present>
    uint32_t Neighbourhood(int32_t x, int32_t y, Present present)
    {
        const bool w = present(x - 1, y), e = present(x + 1, y), s = present(x, y - 1), n = present(x, y + 1);
        uint32_t mask = (w ? 1u : 0u) | (e ? 2u : 0u) | (s ? 4u : 0u) | (n ? 8u : 0u);
        mask |= w && s && present(x - 1, y - 1) ? 16u : 0u;
        mask |= e && s && present(x + 1, y - 1) ? 32u : 0u;
        mask |= w && n && present(x - 1, y + 1) ? 64u : 0u;
        mask |= e && n && present(x + 1, y + 1) ? 128u : 0u;
        return mask;
    }

    int32_t PieceOf(uint32_t mask)
    {
        return static_cast<int32_t>(std::find(std::begin(Pieces), std::end(Pieces), mask) - std::begin(Pieces));
    }

    // The drawn corner orders of a cell: (a + b) odd split along corners 0-2, even along 1-3.
    const int32_t OddOrder[6] = {0, 2, 1, 0, 3, 2};
    const int32_t EvenOrder[6] = {0, 3, 1, 1, 3, 2};

    const int32_t CornerDx[4] = {0, 1, 1, 0};
    const int32_t CornerDy[4] = {0, 0, 1, 1};

    // What a corner of cell (a, b) takes from the ground: position, height and normal.
    testing::AssertionResult OnGround(const Terrain& terrain, const OverlayVertex& vertex, int32_t a, int32_t b)
    {
        const TerrainVertex ground = terrain.MakeVertex(a, b, 255);
        if (vertex.x != ground.x || vertex.y != ground.y || vertex.height != ground.height || vertex.nx != ground.nx ||
            vertex.ny != ground.ny || vertex.nz != ground.nz || vertex.pad != 0)
            return testing::AssertionFailure() << "the vertex does not lie on ground vertex (" << a << ", " << b << ")";
        return testing::AssertionSuccess();
    }

    // The four corners of cell (a, b) among the six vertices its two triangles index, in corner order; false when
    // the triangles do not follow the cell's split.
    bool CellCorners(const TerrainOverlay& overlay, int32_t firstIndex, int32_t a, int32_t b, int32_t half,
                     OverlayVertex (&corners)[4])
    {
        const int32_t* order = ((a + b) & 1) != 0 ? OddOrder : EvenOrder;
        for (int32_t k = 0; k < 6; ++k)
        {
            const OverlayVertex& vertex = overlay.vertices[overlay.indices[firstIndex + k]];
            const int32_t c = order[k];
            if (vertex.x != a + CornerDx[c] - half || vertex.y != b + CornerDy[c] - half)
                return false;
            corners[c] = vertex;
        }
        return true;
    }

    // The cells a decal mesh covers (lower corners in terrain cells), from its triangles.
    std::set<std::pair<int32_t, int32_t>> CoveredCells(const TerrainOverlay& decal, int32_t half)
    {
        std::set<std::pair<int32_t, int32_t>> cells;
        for (int32_t i = 0; i + 5 < decal.indices.GetCount(); i += 6)
        {
            int32_t a = 1 << 20;
            int32_t b = 1 << 20;
            for (int32_t k = 0; k < 6; ++k)
            {
                a = std::min<int32_t>(a, decal.vertices[decal.indices[i + k]].x + half);
                b = std::min<int32_t>(b, decal.vertices[decal.indices[i + k]].y + half);
            }
            cells.insert({a, b});
        }
        return cells;
    }

    Object::ExternalPtr<Graphics::MaterialInstance> AbsentMaterial()
    {
        return Object::ExternalPtr<Graphics::MaterialInstance>();
    }

    std::vector<OverlayVertex> VerticesOf(const TerrainOverlay& overlay)
    {
        return std::vector<OverlayVertex>(overlay.vertices.GetData(),
                                          overlay.vertices.GetData() + overlay.vertices.GetCount());
    }
}

// The piece of a neighbourhood is its place among the 47 reduced masks sorted by set bits, then by value; a diagonal
// neighbour counts only beside both its axis neighbours. Pieces 0 to 45 are the middle halves of an 8 x 8 grid of
// 512-unit atlas cells, piece 46 the single point (3200, 2688).
TEST(OverlayPieceTest, PiecesAreTheSortedReducedMasksWithTheirAtlasRectangles)
{
    auto reduce = [](uint32_t mask) {
        return Neighbourhood(0, 0, [mask](int32_t dx, int32_t dy) {
            const int32_t bit[3][3] = {{16, 4, 32}, {1, 0, 2}, {64, 8, 128}};
            return (mask & static_cast<uint32_t>(bit[dy + 1][dx + 1])) != 0;
        });
    };
    std::vector<uint32_t> reduced;
    for (uint32_t mask = 0; mask < 256; ++mask)
        reduced.push_back(reduce(mask));
    std::sort(reduced.begin(), reduced.end(), [](uint32_t a, uint32_t b) {
        return std::popcount(a) != std::popcount(b) ? std::popcount(a) < std::popcount(b) : a < b;
    });
    reduced.erase(std::unique(reduced.begin(), reduced.end()), reduced.end());
    EXPECT_EQ(std::vector<uint32_t>(std::begin(Pieces), std::end(Pieces)), reduced);

    for (uint32_t mask = 0; mask < 256; ++mask)
        ASSERT_EQ(PieceOf(reduce(mask)), TerrainOverlay::GetPiece(mask)) << "mask " << mask;
    for (int32_t piece = 0; piece < 47; ++piece)
        EXPECT_EQ(Pieces[piece], TerrainOverlay::GetPieceMask(piece));

    struct Case
    {
        int32_t piece;
        int16_t left, top, right, bottom;
    };
    const Case cases[] = {
        {0, 128, 128, 384, 384},      {5, 2688, 128, 2944, 384},    {8, 128, 640, 384, 896},
        {18, 1152, 1152, 1408, 1408}, {45, 2688, 2688, 2944, 2944}, {46, 3200, 2688, 3200, 2688},
    };
    for (const Case& c : cases)
    {
        const TerrainOverlay::AtlasRect rect = TerrainOverlay::GetAtlasRect(c.piece);
        EXPECT_EQ(c.left, rect.left) << "piece " << c.piece;
        EXPECT_EQ(c.top, rect.top) << "piece " << c.piece;
        EXPECT_EQ(c.right, rect.right) << "piece " << c.piece;
        EXPECT_EQ(c.bottom, rect.bottom) << "piece " << c.piece;
    }
}

// RebuildRoads empties every road mesh and refills it from the tiles, row by row: one quad of four vertices of its
// own per road tile on the ground of its cell (map tile + 8 here), with the tile coordinates of its corners in u, v,
// the atlas piece of its road neighbourhood in s, t (the map's outside counts as no road, it never wraps to another
// row), the tile's road state as alpha and the terrain's diagonal. Only finished roads (state 255) are counted; a
// road type on the tiles without a material still gets its mesh.
TEST_F(OverlayTest, RoadsAreRebuiltWholeFromTheTileBytes)
{
    TerrainBlock block = TerrainBlock::Flat(16);
    block.Bump(5);
    std::unique_ptr<Terrain> terrain = Load(block);
    const Graphics::MaterialInstance* material = Material(L"Road");
    terrain->SetRoadMaterial(0, material);
    terrain->SetRoadMaterial(1, material);
    ASSERT_EQ(2, terrain->GetRoadMeshes().GetCount());
    EXPECT_EQ(-1, terrain->GetRoadMeshes()[1].slot);

    RoadTiles tiles(16);
    tiles.Set(1, 1, 0);  // isolated
    for (int32_t x = 4; x <= 8; ++x)
        tiles.Set(x, 3, 0);  // a straight east-west road
    for (int32_t y = 10; y <= 12; ++y)
    {
        for (int32_t x = 10; x <= 12; ++x)
            tiles.Set(x, y, 1);  // a square, its middle tile with all eight neighbours
    }
    tiles.Set(14, 6, 0);
    tiles.Set(15, 6, 0);   // on the last column; east of it lies the outside, not tile (0, 7)
    tiles.Set(0, 7, 0);
    tiles.Set(15, 15, 0);  // the last tile
    tiles.Set(1, 14, 0, RoadTileBytes::PlannedState);
    tiles.Set(3, 12, 1, 10);
    tiles.Set(8, 14, 3);  // a road type nobody gave a material
    terrain->RebuildRoads(tiles.View());
    terrain->RebuildRoads(tiles.View());  // rebuilt whole, not added to

    EXPECT_EQ((std::vector<int32_t>{10, 9, 0, 1}),
              std::vector<int32_t>(terrain->GetRoadTileCounts().GetData(),
                                   terrain->GetRoadTileCounts().GetData() + terrain->GetRoadTileCounts().GetCount()));
    const Collection::Array<TerrainOverlay>& meshes = terrain->GetRoadMeshes();
    ASSERT_EQ(4, meshes.GetCount());
    EXPECT_TRUE(meshes[3].material.IsNull());
    EXPECT_EQ(material, meshes[0].material.Get());

    auto hasRoad = [&](int32_t x, int32_t y) {
        return x >= 0 && x < 16 && y >= 0 && y < 16 && tiles.tiles[static_cast<size_t>(x + 16 * y)].roadType != 255;
    };
    int32_t quads[4] = {};
    for (int32_t y = 0; y < 16; ++y)
    {
        for (int32_t x = 0; x < 16; ++x)
        {
            const RoadTiles::Tile& tile = tiles.tiles[static_cast<size_t>(x + 16 * y)];
            if (tile.roadType == 255)
                continue;
            SCOPED_TRACE(testing::Message() << "tile " << x << ", " << y);
            const TerrainOverlay& mesh = meshes[tile.roadType];
            const int32_t first = FindRoadQuad(mesh, x, y);
            // Quads follow the tiles in row order.
            ASSERT_EQ(4 * quads[tile.roadType]++, first);
            const int32_t piece = PieceOf(Neighbourhood(x, y, hasRoad));
            const TerrainOverlay::AtlasRect atlas = TerrainOverlay::GetAtlasRect(piece);
            const int16_t s[4] = {atlas.left, atlas.right, atlas.right, atlas.left};
            const int16_t t[4] = {atlas.top, atlas.top, atlas.bottom, atlas.bottom};
            for (int32_t c = 0; c < 4; ++c)
            {
                const OverlayVertex& vertex = mesh.vertices[first + c];
                EXPECT_TRUE(OnGround(*terrain, vertex, x + 8 + CornerDx[c], y + 8 + CornerDy[c]));
                EXPECT_EQ(x + CornerDx[c], vertex.u);
                EXPECT_EQ(y + CornerDy[c], vertex.v);
                EXPECT_EQ(s[c], vertex.s);
                EXPECT_EQ(t[c], vertex.t);
                EXPECT_EQ(tile.roadState, vertex.alpha);
            }
            const int32_t* order = ((x + y) & 1) != 0 ? OddOrder : EvenOrder;
            for (int32_t k = 0; k < 6; ++k)
                EXPECT_EQ(first + order[k], mesh.indices[first / 4 * 6 + k]);
        }
    }
    for (int32_t type = 0; type < 4; ++type)
    {
        EXPECT_EQ(4 * quads[type], meshes[type].vertices.GetCount());
        EXPECT_EQ(6 * quads[type], meshes[type].indices.GetCount());
    }

    // The pieces the rule gives the tiles that show it.
    struct Case
    {
        int32_t x, y, type, piece;
    };
    const Case cases[] = {{1, 1, 0, 0},   {6, 3, 0, 5},  {4, 3, 0, 2},   {11, 11, 1, 46}, {10, 10, 1, 18},
                          {15, 6, 0, 1},  {0, 7, 0, 0},  {15, 15, 0, 0}, {1, 14, 0, 0}};
    for (const Case& c : cases)
    {
        const TerrainOverlay& mesh = meshes[c.type];
        const int32_t first = FindRoadQuad(mesh, c.x, c.y);
        ASSERT_LE(0, first);
        const TerrainOverlay::AtlasRect atlas = TerrainOverlay::GetAtlasRect(c.piece);
        EXPECT_EQ(atlas.left, mesh.vertices[first].s) << "tile " << c.x << ", " << c.y;
        EXPECT_EQ(atlas.bottom, mesh.vertices[first + 2].t) << "tile " << c.x << ", " << c.y;
    }
    EXPECT_EQ(128, meshes[0].vertices[FindRoadQuad(meshes[0], 1, 14)].alpha);

    // Without roads every mesh is emptied and every count zeroed; the meshes and materials stay.
    terrain->RebuildRoads(RoadTiles(16).View());
    ASSERT_EQ(4, meshes.GetCount());
    for (int32_t type = 0; type < 4; ++type)
    {
        EXPECT_EQ(0, meshes[type].vertices.GetCount());
        EXPECT_EQ(0, meshes[type].indices.GetCount());
        EXPECT_EQ(0, terrain->GetRoadTileCounts()[type]);
    }
    EXPECT_EQ(material, meshes[1].material.Get());
}

// Decals take the first free slot; without a material nothing changes and the result is -1. RemoveDecal frees a
// slot that holds its own index and ignores a free slot, an index out of range and a record of another index.
TEST_F(OverlayTest, DecalSlotsAreReusedFirstFree)
{
    TerrainBlock block = TerrainBlock::Flat(16);
    std::unique_ptr<Terrain> terrain = Load(block);
    const Graphics::MaterialInstance* material = Material(L"Decal");
    auto add = [&](Object::ExternalPtr<Graphics::MaterialInstance> with) {
        return terrain->AddDecal(2, 2, 3, 3, 200, 0, with, false, 1, 0, 0, 1, 1, false, 0, 0, false);
    };
    for (int32_t i = 0; i < 5; ++i)
        ASSERT_EQ(i, add(material));
    terrain->RemoveDecal(3);
    const TerrainOverlay& freed = terrain->GetDecals()[3];
    EXPECT_EQ(-1, freed.slot);
    EXPECT_TRUE(freed.material.IsNull());
    EXPECT_EQ(0, freed.vertices.GetCount());
    EXPECT_EQ(0, freed.indices.GetCount());

    EXPECT_EQ(-1, add(AbsentMaterial()));
    EXPECT_EQ(5, terrain->GetDecals().GetCount());
    EXPECT_EQ(-1, terrain->GetDecals()[3].slot);

    for (int32_t ignored : {3, -1, 5, 99})
        terrain->RemoveDecal(ignored);
    for (int32_t i : {0, 1, 2, 4})
    {
        EXPECT_EQ(i, terrain->GetDecals()[i].slot);
        EXPECT_EQ(9, terrain->GetDecals()[i].vertices.GetCount());
    }

    const TerrainOverlay& reused = terrain->GetDecals()[add(material)];
    EXPECT_EQ(3, reused.slot);
    EXPECT_EQ(1, reused.active);
    EXPECT_EQ(200, reused.alpha);
    EXPECT_EQ(5, add(material));

    // A stored record whose slot field names another index is not removed through its index.
    const std::wstring path = PathOf(material);
    const Bytes stored = WriteBlock(2, [&](IO::Serializer& serializer) {
        int32_t count = 2;
        serializer.Serialize(count);
        OverlayRecord other;
        other.material = path;
        other.slot = 1;
        other.Write(serializer, 2);
        OverlayRecord freeSlot;
        freeSlot.Write(serializer, 2);
        count = 0;
        serializer.Serialize(count);
    });
    ASSERT_TRUE(ReadOverlays(*terrain, stored));
    terrain->RemoveDecal(0);
    EXPECT_EQ(1, terrain->GetDecals()[0].slot);
    EXPECT_TRUE(terrain->GetDecals()[0].material.IsValid());
    EXPECT_EQ(0, terrain->GetRoadMeshes().GetCount());
    EXPECT_EQ(1, add(material));
}

// A mapped decal lays one quad per cell of its rectangle on the ground, every corner with atlas piece 46 and the
// decal's alpha, and maps its texture rectangle over the whole rectangle: (fx, 1 - fy) about the middle, turned
// counter-clockwise by the yaw, stretched to the mapping rectangle over the scale, x 4096. Equal vertices are shared:
// k x k cells have (k + 1)^2 vertices.
TEST_F(OverlayTest, MappedDecalsMapTheirTextureRectangleOverSharedVertices)
{
    TerrainBlock block = TerrainBlock::Flat(16);
    block.Bump(9);
    std::unique_ptr<Terrain> terrain = Load(block);
    const Graphics::MaterialInstance* material = Material(L"Decal");

    struct Case
    {
        const char* name;
        int32_t yaw;
        float scale, uMin, vMin, uMax, vMax;
        int32_t u[4], v[4];  // per corner (a, b), (a+1, b), (a+1, b+1), (a, b+1)
    };
    const Case cases[] = {
        {"plain", 0, 1, 0, 0, 1, 1, {0, 4096, 4096, 0}, {4096, 4096, 0, 0}},
        {"quarter turn", 90, 1, 0, 0, 1, 1, {0, 0, 4096, 4096}, {0, 4096, 4096, 0}},
        {"scaled rectangle", 0, 2, 0.5f, 0, 1, 0.5f, {1024, 2048, 2048, 1024}, {1024, 1024, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int32_t slot = terrain->AddDecal(5, 6, 5, 6, 77, c.yaw, material, false, c.scale, c.uMin, c.vMin, c.uMax,
                                               c.vMax, false, 0, 0, false);
        const TerrainOverlay& decal = terrain->GetDecals()[slot];
        EXPECT_EQ(13, decal.x0);
        EXPECT_EQ(14, decal.y0);
        ASSERT_EQ(4, decal.vertices.GetCount());
        ASSERT_EQ(6, decal.indices.GetCount());
        OverlayVertex corners[4];
        ASSERT_TRUE(CellCorners(decal, 0, 13, 14, 16, corners));
        for (int32_t k = 0; k < 4; ++k)
        {
            EXPECT_TRUE(OnGround(*terrain, corners[k], 13 + CornerDx[k], 14 + CornerDy[k]));
            EXPECT_EQ(77, corners[k].alpha);
            EXPECT_EQ(3200, corners[k].s);
            EXPECT_EQ(2688, corners[k].t);
            // Truncation may leave a turned corner one unit short.
            EXPECT_LE(std::abs(c.u[k] - corners[k].u), c.yaw != 0 ? 1 : 0) << "corner " << k;
            EXPECT_LE(std::abs(c.v[k] - corners[k].v), c.yaw != 0 ? 1 : 0) << "corner " << k;
        }
        terrain->RemoveDecal(slot);
    }

    for (int32_t k : {2, 3, 5})
    {
        SCOPED_TRACE(testing::Message() << k << " x " << k);
        const int32_t slot =
            terrain->AddDecal(1, 2, k, k + 1, 255, 0, material, false, 1, 0, 0, 1, 1, false, 0, 0, false);
        const TerrainOverlay& decal = terrain->GetDecals()[slot];
        EXPECT_EQ((k + 1) * (k + 1), decal.vertices.GetCount());
        ASSERT_EQ(6 * k * k, decal.indices.GetCount());
        int32_t cell = 0;
        for (int32_t b = 10; b < 10 + k; ++b)
        {
            for (int32_t a = 9; a < 9 + k; ++a, ++cell)
            {
                OverlayVertex corners[4];
                ASSERT_TRUE(CellCorners(decal, 6 * cell, a, b, 16, corners)) << "cell " << a << ", " << b;
                // The corner's place in the rectangle, v running down.
                EXPECT_EQ((a - 9) * 4096 / k, corners[0].u);
                EXPECT_EQ((k - (b - 10)) * 4096 / k, corners[0].v);
            }
        }
        terrain->RemoveDecal(slot);
    }
}

// An autotile decal takes each cell's piece from its neighbours inside the rectangle and keeps its corners' terrain
// cell coordinates in u, v. A ring decal covers only the cells whose squared distance from the centre cell lies
// between inner^2 and outer^2; built again without a ring it covers the whole rectangle.
TEST_F(OverlayTest, AutotileAndRingDecalsChooseTheirCells)
{
    TerrainBlock block = TerrainBlock::Flat(16);
    block.Bump(3);
    std::unique_ptr<Terrain> terrain = Load(block);
    const Graphics::MaterialInstance* material = Material(L"Decal");

    const int32_t tiled = terrain->AddDecal(4, 4, 7, 6, 255, 0, material, true, 1, 0, 0, 1, 1, false, 0, 0, false);
    const TerrainOverlay& autotile = terrain->GetDecals()[tiled];
    ASSERT_EQ(6 * 12, autotile.indices.GetCount());
    auto inside = [](int32_t a, int32_t b) { return a >= 12 && a <= 15 && b >= 12 && b <= 14; };
    int32_t cell = 0;
    for (int32_t b = 12; b <= 14; ++b)
    {
        for (int32_t a = 12; a <= 15; ++a, ++cell)
        {
            OverlayVertex corners[4];
            ASSERT_TRUE(CellCorners(autotile, 6 * cell, a, b, 16, corners)) << "cell " << a << ", " << b;
            const TerrainOverlay::AtlasRect atlas = TerrainOverlay::GetAtlasRect(PieceOf(Neighbourhood(a, b, inside)));
            for (int32_t c = 0; c < 4; ++c)
            {
                EXPECT_EQ(a + CornerDx[c], corners[c].u);
                EXPECT_EQ(b + CornerDy[c], corners[c].v);
            }
            EXPECT_EQ(atlas.left, corners[0].s);
            EXPECT_EQ(atlas.top, corners[0].t);
            EXPECT_EQ(atlas.right, corners[2].s);
            EXPECT_EQ(atlas.bottom, corners[2].t);
        }
    }
    // The middle cells of the 4 x 3 patch have all eight neighbours; its lower left corner has three.
    OverlayVertex corners[4];
    ASSERT_TRUE(CellCorners(autotile, 6 * 5, 13, 13, 16, corners));
    EXPECT_EQ(3200, corners[0].s);
    ASSERT_TRUE(CellCorners(autotile, 0, 12, 12, 16, corners));
    EXPECT_EQ(TerrainOverlay::GetAtlasRect(18).left, corners[0].s);

    // The work-area ring of radius 5 around tile (7, 8): cells 10..20 x 11..21 around cell (15, 16), 3 to 7 away.
    const int32_t slot = terrain->AddDecal(2, 3, 12, 13, 255, 0, material, false, 1, 0, 0, 1, 1, true, 3, 7, true);
    std::set<std::pair<int32_t, int32_t>> expected;
    for (int32_t b = 11; b <= 21; ++b)
    {
        for (int32_t a = 10; a <= 20; ++a)
        {
            const int32_t distance = (a - 15) * (a - 15) + (b - 16) * (b - 16);
            if (distance >= 9 && distance <= 49)
                expected.insert({a, b});
        }
    }
    EXPECT_EQ(expected, CoveredCells(terrain->GetDecals()[slot], 16));
    EXPECT_EQ(6 * static_cast<int32_t>(expected.size()), terrain->GetDecals()[slot].indices.GetCount());

    terrain->BuildDecalMesh(slot, false, 0, 0);
    EXPECT_EQ(size_t(121), CoveredCells(terrain->GetDecals()[slot], 16).size());
    EXPECT_EQ(144, terrain->GetDecals()[slot].vertices.GetCount());
}

// One overlay record in the form of each block version: version 0 without the top-layer flag and the mesh, version
// 1 without the flag; written back it gives the same bytes. A vertex count beyond the block or an index beyond the
// vertices fails the record and the block.
TEST_F(OverlayTest, OverlayRecordsReadAndWriteEachBlockVersion)
{
    OverlayRecord record;
    record.material = PathOf(Material(L"Decal"));
    record.slot = 4;
    record.x0 = 10;
    record.y0 = 11;
    record.x1 = 12;
    record.y1 = 13;
    record.alpha = 200;
    record.yaw = -30;
    record.autotile = true;
    record.scale = 2.0f;
    record.uMin = 0.25f;
    record.vMin = 0.5f;
    record.uMax = 0.75f;
    record.vMax = 1.0f;
    record.topLayer = true;
    record.vertices = {OverlayVertex{-3, 4, -500, 200, 4096, 0, 128, 384, 1, 2, 3, 0},
                       OverlayVertex{5, -6, 700, 200, 0, -4096, 3200, 2688, 250, 128, 7, 0},
                       OverlayVertex{7, 8, 1, 200, 1, 2, 3, 4, 5, 6, 7, 0}};
    record.indices = {0, 2, 1, 2, 2, 0};

    for (int32_t version : {0, 1, 2})
    {
        SCOPED_TRACE(testing::Message() << "version " << version);
        const Bytes stored = WriteBlock(version, [&](IO::Serializer& serializer) { record.Write(serializer, version); });
        TerrainOverlay overlay;
        ASSERT_TRUE(ReadBlock(stored, [&](IO::Serializer& serializer) {
            EXPECT_EQ(version, serializer.GetVersion());
            EXPECT_TRUE(overlay.Serialize(serializer, serializer.GetVersion()));
        }));
        EXPECT_EQ(record.material, PathOf(overlay.material.Get()));
        EXPECT_EQ(4, overlay.slot);
        EXPECT_EQ(10, overlay.x0);
        EXPECT_EQ(11, overlay.y0);
        EXPECT_EQ(12, overlay.x1);
        EXPECT_EQ(13, overlay.y1);
        EXPECT_EQ(200, overlay.alpha);
        EXPECT_EQ(-30, overlay.yaw);
        EXPECT_TRUE(overlay.autotile);
        EXPECT_EQ(2.0f, overlay.scale);
        EXPECT_EQ(0.25f, overlay.uMin);
        EXPECT_EQ(0.5f, overlay.vMin);
        EXPECT_EQ(0.75f, overlay.uMax);
        EXPECT_EQ(1.0f, overlay.vMax);
        EXPECT_EQ(1, overlay.active);
        EXPECT_EQ(version > 1 ? 1 : 0, overlay.topLayer);
        ASSERT_EQ(version > 0 ? 3 : 0, overlay.vertices.GetCount());
        ASSERT_EQ(version > 0 ? 6 : 0, overlay.indices.GetCount());
        if (version > 0)
        {
            EXPECT_EQ(0, std::memcmp(record.vertices.data(), overlay.vertices.GetData(), 3 * sizeof(OverlayVertex)));
            EXPECT_EQ(0, std::memcmp(record.indices.data(), overlay.indices.GetData(), 6 * sizeof(uint16_t)));
        }
        EXPECT_EQ(stored, WriteBlock(version, [&](IO::Serializer& serializer) { overlay.Serialize(serializer, version); }));
    }

    struct Bad
    {
        const char* name;
        std::optional<int32_t> vertexCount;
        std::vector<uint16_t> indices;
    };
    const Bad cases[] = {
        {"an index beyond the vertices", std::nullopt, {0, 1, 3}},
        {"a negative vertex count", -1, {}},
        {"a vertex count beyond the block", 100000, {}},
    };
    for (const Bad& c : cases)
    {
        SCOPED_TRACE(c.name);
        OverlayRecord bad = record;
        bad.vertexCount = c.vertexCount;
        bad.indices = c.indices;
        const Bytes stored = WriteBlock(2, [&](IO::Serializer& serializer) {
            bad.Write(serializer, 2);
            int32_t after = 5;
            serializer.Serialize(after);
        });
        TerrainOverlay overlay;
        EXPECT_FALSE(ReadBlock(stored, [&](IO::Serializer& serializer) {
            EXPECT_FALSE(overlay.Serialize(serializer, 2));
        }));
    }
}

// PersistOverlays writes the decal table (free slots included) and the road meshes in one block of version 2 and
// reads them back into another terrain whole; the rings stay out of the stored form.
TEST_F(OverlayTest, PersistOverlaysRoundTrips)
{
    TerrainBlock block = TerrainBlock::Flat(16);
    block.Bump(11);
    std::unique_ptr<Terrain> terrain = Load(block);
    const Graphics::MaterialInstance* decalMaterial = Material(L"Decal");
    const Graphics::MaterialInstance* roadMaterial = Material(L"Road");
    terrain->AddDecal(1, 1, 3, 2, 255, 30, decalMaterial, false, 2, 0.5f, 0, 1, 0.5f, false, 0, 0, false);
    terrain->AddDecal(4, 4, 6, 6, 10, 0, decalMaterial, true, 1, 0, 0, 1, 1, false, 0, 0, true);
    terrain->AddDecal(5, 5, 13, 13, 255, 0, decalMaterial, false, 1, 0, 0, 1, 1, true, 2, 6, true);
    terrain->RemoveDecal(1);
    terrain->SetRoadMaterial(1, roadMaterial);
    RoadTiles tiles(16);
    tiles.Set(2, 9, 1);
    tiles.Set(3, 9, 1, RoadTileBytes::PlannedState);
    terrain->RebuildRoads(tiles.View());
    const Bytes stored = SaveOverlays(*terrain);
    EXPECT_EQ(2, *reinterpret_cast<const int32_t*>(&stored[8]));

    std::unique_ptr<Terrain> copy = Load(block);
    ASSERT_TRUE(ReadOverlays(*copy, stored));
    for (const auto& tables : {std::make_pair(&terrain->GetDecals(), &copy->GetDecals()),
                               std::make_pair(&terrain->GetRoadMeshes(), &copy->GetRoadMeshes())})
    {
        ASSERT_EQ(tables.first->GetCount(), tables.second->GetCount());
        for (int32_t i = 0; i < tables.first->GetCount(); ++i)
        {
            const TerrainOverlay& a = (*tables.first)[i];
            const TerrainOverlay& b = (*tables.second)[i];
            SCOPED_TRACE(testing::Message() << "record " << i);
            EXPECT_EQ(a.material.Get(), b.material.Get());
            EXPECT_EQ(a.slot, b.slot);
            EXPECT_EQ(a.x0, b.x0);
            EXPECT_EQ(a.y1, b.y1);
            EXPECT_EQ(a.alpha, b.alpha);
            EXPECT_EQ(a.yaw, b.yaw);
            EXPECT_EQ(a.autotile, b.autotile);
            EXPECT_EQ(a.uMin, b.uMin);
            EXPECT_EQ(a.topLayer, b.topLayer);
            EXPECT_FALSE(b.ring);
            ASSERT_EQ(VerticesOf(a).size(), VerticesOf(b).size());
            EXPECT_EQ(0, std::memcmp(a.vertices.GetData(), b.vertices.GetData(), VerticesOf(a).size() * sizeof(OverlayVertex)));
            ASSERT_EQ(a.indices.GetCount(), b.indices.GetCount());
        }
    }
    EXPECT_EQ(stored, SaveOverlays(*copy));
    EXPECT_EQ(1, copy->AddDecal(0, 0, 0, 0, 255, 0, decalMaterial, false, 1, 0, 0, 1, 1, false, 0, 0, false));
}

// Mutated overlay blocks: each is refused, leaving both tables empty, or read into tables whose indices lie below
// their vertex counts and whose decals in use lie on the terrain; a terrain that took one updates and draws.
TEST_F(OverlayTest, MutatedOverlayBlocksAreRefusedOrSound)
{
    TerrainBlock block = TerrainBlock::Flat(16);
    block.material = PathOf(Material(L"Ground"));
    std::unique_ptr<Terrain> source = Load(block);
    const Graphics::MaterialInstance* material = Material(L"Decal");
    source->AddDecal(1, 1, 2, 2, 255, 0, material, false, 1, 0, 0, 1, 1, false, 0, 0, false);
    source->AddDecal(3, 3, 5, 4, 255, 0, material, true, 1, 0, 0, 1, 1, false, 0, 0, true);
    source->AddDecal(0, 0, 0, 0, 255, 0, material, false, 1, 0, 0, 1, 1, false, 0, 0, false);
    source->RemoveDecal(2);
    source->SetRoadMaterial(0, material);
    RoadTiles tiles(16);
    tiles.Set(7, 7, 0);
    tiles.Set(8, 7, 0);
    source->RebuildRoads(tiles.View());
    const Bytes whole = SaveOverlays(*source);

    std::mt19937 random(53);
    int32_t accepted = 0;
    const int32_t rounds = 200;
    for (int32_t round = 0; round < rounds; ++round)
    {
        Bytes bytes = whole;
        const int32_t changes = 1 + static_cast<int32_t>(random() % 3);
        for (int32_t k = 0; k < changes; ++k)
        {
            const size_t at = 12 + random() % (whole.size() - 16);
            switch (random() % 4)
            {
            case 0: bytes[at] = static_cast<uint8_t>(random()); break;
            case 1: bytes[at] = 0xFF; break;
            case 2: bytes[at] = 0x7F; break;
            default: bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
            }
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::unique_ptr<Terrain> terrain = Load(block);
        if (!ReadOverlays(*terrain, bytes))
        {
            ASSERT_EQ(0, terrain->GetDecals().GetCount());
            ASSERT_EQ(0, terrain->GetRoadMeshes().GetCount());
            continue;
        }
        ++accepted;
        for (const Collection::Array<TerrainOverlay>* table : {&terrain->GetDecals(), &terrain->GetRoadMeshes()})
        {
            for (int32_t i = 0; i < table->GetCount(); ++i)
            {
                const TerrainOverlay& overlay = (*table)[i];
                for (int32_t k = 0; k < overlay.indices.GetCount(); ++k)
                    ASSERT_LT(overlay.indices[k], overlay.vertices.GetCount());
                if (table == &terrain->GetDecals() && overlay.slot == i)
                {
                    ASSERT_TRUE(overlay.x0 >= 0 && overlay.y0 >= 0 && overlay.x1 < 32 && overlay.y1 < 32);
                }
            }
        }
        for (int32_t a = 0; a < 32; a += 8)
            terrain->InvalidateTile(a, a);
        terrain->Update(System::Time());
        DrawItems(*terrain, DownCamera(0.0f, 0.0f, 50.0f, 20.0f));
    }
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, rounds);
}
