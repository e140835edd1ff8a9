#include "TerrainFixture.h"

#include "plugin/RecordingPlugin.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>

using namespace TerrainFixture;

namespace
{
    using HeightTest = TerrainTest;

    // The height at (x, y) of the plane through the triangle.
    float PlaneHeight(const Math::Vector3& a, const Math::Vector3& b, const Math::Vector3& c, float x, float y)
    {
        const Math::Vector3 n = (b - a).Cross(c - a);
        const float* p = a.AsFloat3();
        const float* v = n.AsFloat3();
        return p[2] - (v[0] * (x - p[0]) + v[1] * (y - p[1])) / v[2];
    }

    // The corners two triangles of six points share: the split's diagonal.
    std::set<std::pair<float, float>> SharedCorners(const Math::Vector3 (&points)[6])
    {
        std::set<std::pair<float, float>> first;
        std::set<std::pair<float, float>> shared;
        for (int i = 0; i < 3; ++i)
            first.insert({points[i].AsFloat3()[0], points[i].AsFloat3()[1]});
        for (int i = 3; i < 6; ++i)
        {
            if (first.count({points[i].AsFloat3()[0], points[i].AsFloat3()[1]}) != 0)
                shared.insert({points[i].AsFloat3()[0], points[i].AsFloat3()[1]});
        }
        return shared;
    }

    testing::AssertionResult Near(const Math::Vector3& actual, float x, float y, float z, float tolerance = 1e-4f)
    {
        const float* v = actual.AsFloat3();
        if (std::fabs(v[0] - x) <= tolerance && std::fabs(v[1] - y) <= tolerance && std::fabs(v[2] - z) <= tolerance)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "(" << v[0] << ", " << v[1] << ", " << v[2] << ") instead of (" << x
                                           << ", " << y << ", " << z << ")";
    }
}

// SetHeight writes height x 256 truncated toward zero into the vertex the position lies on (its coordinates
// truncated too), and the height reads back as the stored value / 256.
TEST_F(HeightTest, HeightsAreStoredTruncatedTimes256)
{
    std::unique_ptr<Terrain> terrain = Load(TerrainBlock::Flat(16));
    const int32_t grid = terrain->GetGridSize();
    const struct
    {
        float z;
        int16_t stored;
    } cases[] = {{1.5f, 384}, {-0.3f, -76}, {0.999f, 255}, {-1.999f, -511}, {1.0f / 256.0f, 1}, {-0.001f, 0},
                 {127.9f, 32742}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "height " << c.z);
        // Vertex (5, 9): the terrain is centred, half its extent (16) from the origin.
        terrain->SetHeight(Math::Vector3(-16.0f + 5.7f, -16.0f + 9.2f, c.z));
        EXPECT_EQ(c.stored, terrain->GetHeights()[9 * grid + 5]);
        EXPECT_EQ(static_cast<float>(c.stored) / 256.0f, terrain->GetVertexHeight(5, 9));
    }
    terrain->SetHeight(Math::Vector3(-16.0f + 5.0f, -16.0f + 9.0f, -0.3f));
    EXPECT_EQ(-0.296875f, terrain->GetVertexHeight(5, 9));

    // Just left of the terrain's edge truncates onto vertex 0; a position off the grid writes nothing.
    terrain->SetHeight(Math::Vector3(-16.5f, -16.0f + 2.0f, 1.0f));
    EXPECT_EQ(256, terrain->GetHeights()[2 * grid + 0]);
    const Collection::Array<int16_t> before = terrain->GetHeights();
    for (float x : {-18.0f, 17.5f, 40.0f})
        terrain->SetHeight(Math::Vector3(x, 0.0f, 3.0f));
    EXPECT_EQ(0, std::memcmp(before.GetData(), terrain->GetHeights().GetData(), before.GetCount() * sizeof(int16_t)));
}

// Every lookup clamps to the grid; the vertex normal is normalize(-dH/dx / 256, -dH/dy / 256, 2) over the raw
// heights of the neighbours, which at the edges is the one-sided difference with the same divisor; the vertex
// records position, height, colour map coordinates and normal bytes.
TEST_F(HeightTest, LookupsClampAndEdgeNormalsAreOneSided)
{
    TerrainBlock block = TerrainBlock::Flat(16);
    block.Bump(7);
    std::unique_ptr<Terrain> terrain = Load(block);
    const int32_t last = block.gridSize - 1;
    auto raw = [&](int32_t a, int32_t b) {
        return static_cast<float>(block.Height(std::min(std::max(a, 0), last), std::min(std::max(b, 0), last)));
    };

    const struct
    {
        int32_t a;
        int32_t b;
    } vertices[] = {{7, 11}, {0, 11}, {7, 0}, {last, 5}, {5, last}, {0, 0}, {last, last}};
    for (const auto& v : vertices)
    {
        SCOPED_TRACE(testing::Message() << "vertex " << v.a << ", " << v.b);
        const float dx = -(raw(v.a + 1, v.b) - raw(v.a - 1, v.b)) / 256.0f;
        const float dy = -(raw(v.a, v.b + 1) - raw(v.a, v.b - 1)) / 256.0f;
        const float length = std::sqrt(dx * dx + dy * dy + 4.0f);
        const Math::Vector3 normal = terrain->GetVertexNormal(v.a, v.b);
        EXPECT_TRUE(Near(normal, dx / length, dy / length, 2.0f / length, 1e-6f));

        const TerrainVertex vertex = terrain->MakeVertex(v.a, v.b, 200);
        EXPECT_EQ(v.a - 16, vertex.x);
        EXPECT_EQ(v.b - 16, vertex.y);
        EXPECT_EQ(block.Height(v.a, v.b), vertex.height);
        EXPECT_EQ(200, vertex.alpha);
        EXPECT_EQ(static_cast<int16_t>(v.a * 512), vertex.u);  // a / 32 x 16384
        EXPECT_EQ(static_cast<int16_t>(v.b * 512), vertex.v);
        EXPECT_EQ(static_cast<uint8_t>((normal.AsFloat3()[0] + 1.0f) * 127.5f), vertex.nx);
        EXPECT_EQ(static_cast<uint8_t>((normal.AsFloat3()[2] + 1.0f) * 127.5f), vertex.nz);
        EXPECT_EQ(0, vertex.pad);
    }
    // The left edge: the difference to the right neighbour alone, still divided by 256.
    const Math::Vector3 edge = terrain->GetVertexNormal(0, 11);
    const float dx = -(raw(1, 11) - raw(0, 11)) / 256.0f;
    EXPECT_NEAR(dx, edge.AsFloat3()[0] * 2.0f / edge.AsFloat3()[2], 1e-5f);

    EXPECT_EQ(terrain->GetVertexHeight(0, 5), terrain->GetVertexHeight(-3, 5));
    EXPECT_EQ(terrain->GetVertexHeight(last, last), terrain->GetVertexHeight(last + 8, 1000));
    // A flat vertex's normal bytes: (127, 127, 255).
    std::unique_ptr<Terrain> flat = Load(TerrainBlock::Flat(16));
    const TerrainVertex up = flat->MakeVertex(3, 3, 255);
    EXPECT_EQ(127, up.nx);
    EXPECT_EQ(127, up.ny);
    EXPECT_EQ(255, up.nz);
}

// On a bumpy field, the chunk index pattern, the ray test (seen through GetHeight) and the cell triangles of every
// tile split each cell along the same diagonal, 0-2 where a + b is odd and 1-3 where it is even; on the diagonal
// both triangles give GetHeight's value.
TEST_F(HeightTest, DiagonalSplitIsOneRuleInThreePlaces)
{
    TerrainBlock block = TerrainBlock::Flat(32);
    block.Bump(11);
    std::unique_ptr<Terrain> terrain = Load(block);
    const int32_t half = block.extent / 2;
    const int32_t offset = terrain->GetMapOffset();
    ASSERT_EQ(16, offset);

    // The chunk pattern: corner k of cell (l, k) is vertex (l + dx) + 33 (k + dy) of the chunk.
    const uint16_t* pattern = reinterpret_cast<const uint16_t*>(Recording::Buffer(&terrain->GetChunkIndexBuffer()));
    ASSERT_NE(nullptr, pattern);
    const uint16_t oddCell[6] = {1, 35, 2, 1, 34, 35};   // cell (1, 0): P00, P11, P10 and P00, P01, P11
    const uint16_t evenCell[6] = {0, 33, 1, 1, 33, 34};  // cell (0, 0): P00, P01, P10 and P10, P01, P11
    EXPECT_EQ(0, std::memcmp(evenCell, pattern, sizeof(evenCell)));
    EXPECT_EQ(0, std::memcmp(oddCell, pattern + 6, sizeof(oddCell)));
    for (int32_t k = 0; k < 32; ++k)
    {
        for (int32_t l = 0; l < 32; ++l)
        {
            const uint16_t* cell = pattern + 6 * (k * 32 + l);
            std::set<uint16_t> first(cell, cell + 3);
            std::set<uint16_t> shared;
            for (int i = 3; i < 6; ++i)
            {
                if (first.count(cell[i]) != 0)
                    shared.insert(cell[i]);
            }
            const uint16_t p00 = static_cast<uint16_t>(k * 33 + l);
            const std::set<uint16_t> diagonal = (l + k) % 2 == 1 ? std::set<uint16_t>{p00, static_cast<uint16_t>(p00 + 34)}
                                                                : std::set<uint16_t>{static_cast<uint16_t>(p00 + 1),
                                                                                     static_cast<uint16_t>(p00 + 33)};
            ASSERT_EQ(diagonal, shared) << "chunk cell " << l << ", " << k;
        }
    }

    for (int32_t y = 0; y < block.mapSize; ++y)
    {
        for (int32_t x = 0; x < block.mapSize; ++x)
        {
            SCOPED_TRACE(testing::Message() << "tile " << x << ", " << y);
            const int32_t a = x + offset;
            const int32_t b = y + offset;
            const bool odd = (a + b) % 2 == 1;
            const float h00 = block.Height(a, b) / 256.0f;
            const float h10 = block.Height(a + 1, b) / 256.0f;
            const float h11 = block.Height(a + 1, b + 1) / 256.0f;
            const float h01 = block.Height(a, b + 1) / 256.0f;
            const float left = static_cast<float>(a - half);
            const float bottom = static_cast<float>(b - half);

            Math::Vector3 triangles[6];
            terrain->GetCellTriangles(x, y, triangles);
            const std::set<std::pair<float, float>> diagonal =
                odd ? std::set<std::pair<float, float>>{{left, bottom}, {left + 1, bottom + 1}}
                    : std::set<std::pair<float, float>>{{left + 1, bottom}, {left, bottom + 1}};
            ASSERT_EQ(diagonal, SharedCorners(triangles));

            // The cell's centre lies on both diagonals: the ray test's split decides which mean it gives.
            const float centre = terrain->GetHeight(Math::Vector3(left + 0.5f, bottom + 0.5f, 0.0f));
            ASSERT_NEAR(odd ? (h00 + h11) / 2 : (h10 + h01) / 2, centre, 1e-4f);

            for (float t : {0.25f, 0.75f})
            {
                const float px = odd ? left + t : left + 1 - t;
                const float py = bottom + t;
                const float height = terrain->GetHeight(Math::Vector3(px, py, 0.0f));
                ASSERT_NEAR(PlaneHeight(triangles[0], triangles[1], triangles[2], px, py), height, 1e-4f);
                ASSERT_NEAR(PlaneHeight(triangles[3], triangles[4], triangles[5], px, py), height, 1e-4f);
            }
        }
    }
}

// GetHeight tests the one cell under the point with a ray from z = 100 down 200 units, whatever the point's z; it
// gives 0 where that ray meets nothing, and the hit triangle's normal.
TEST_F(HeightTest, GetHeightSendsOneRayDownThroughTheCell)
{
    TerrainBlock block = TerrainBlock::Flat(16);
    for (int32_t b = 9; b <= 10; ++b)
    {
        for (int32_t a = 5; a <= 6; ++a)
            block.Height(a, b) = 384;  // cell (5, 9) flat at 1.5
    }
    for (int32_t b = 20; b <= 21; ++b)
    {
        for (int32_t a = 20; a <= 21; ++a)
        {
            block.Height(a, b) = 30720;       // cell (20, 20) at 120
            block.Height(a + 3, b) = -25728;  // cell (23, 20) at -100.5
        }
    }
    for (int32_t b = 2; b <= 4; ++b)
    {
        for (int32_t a = 10; a <= 12; ++a)
            block.Height(a, b) = static_cast<int16_t>((a - 10) * 64);  // rising 0.25 per unit in x
    }
    std::unique_ptr<Terrain> terrain = Load(block);

    const struct
    {
        float x;
        float y;
        float z;
        float height;
    } cases[] = {
        {5.5f, 9.5f, -500.0f, 1.5f}, {5.5f, 9.5f, 0.0f, 1.5f},    {5.5f, 9.5f, 500.0f, 1.5f},
        {20.5f, 20.5f, 0.0f, 0.0f},  {23.5f, 20.5f, 0.0f, 0.0f},  {-3.5f, 4.0f, 0.0f, 0.0f},
        {10.5f, 2.5f, 7.0f, 0.125f}, {11.25f, 3.75f, 0.0f, 0.3125f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "vertex coordinates " << c.x << ", " << c.y);
        EXPECT_NEAR(c.height, terrain->GetHeight(Math::Vector3(c.x - 16.0f, c.y - 16.0f, c.z)), 1e-5f);
    }

    Math::Vector3 normal(9.0f, 9.0f, 9.0f);
    terrain->GetHeight(Math::Vector3(10.5f - 16.0f, 2.5f - 16.0f, 0.0f), &normal);
    EXPECT_TRUE(Near(normal, -0.25f / std::sqrt(1.0625f), 0.0f, 1.0f / std::sqrt(1.0625f), 1e-6f));
    // Nothing hit: the normal is left as it was.
    Math::Vector3 untouched(9.0f, 9.0f, 9.0f);
    EXPECT_EQ(0.0f, terrain->GetHeight(Math::Vector3(20.5f - 16.0f, 20.5f - 16.0f, 0.0f), &untouched));
    EXPECT_TRUE(Near(untouched, 9.0f, 9.0f, 9.0f, 0.0f));
}

// Intersect walks the cells under the ray's horizontal line: straight down tests the start cell only, a line that
// misses the terrain square hits nothing, a ray from outside finds the first cell it meets inside, and back faces
// and hits beyond the maximum distance do not count.
TEST_F(HeightTest, IntersectFindsTheFirstGroundAlongTheRay)
{
    TerrainBlock block = TerrainBlock::Flat(16);
    for (int32_t b = 0; b < block.gridSize; ++b)
    {
        for (int32_t a = 25; a < block.gridSize; ++a)
            block.Height(a, b) = 1024;  // a step up to 4 from x = 8 (vertex 24) to x = 9
    }
    std::unique_ptr<Terrain> terrain = Load(block);
    const float infinite = std::numeric_limits<float>::infinity();
    const float slant = std::sqrt(1.01f);

    const struct
    {
        const char* name;
        Math::Vector3 origin;
        Math::Vector3 direction;
        float maxDistance;
        bool hit;
        Math::Vector3 point;
        float distance;
    } cases[] = {
        {"straight down", {-12.5f, -12.5f, 5.0f}, {0.0f, 0.0f, -1.0f}, 400.0f, true, {-12.5f, -12.5f, 0.0f}, 5.0f},
        {"straight down from below", {-12.5f, -12.5f, -1.0f}, {0.0f, 0.0f, -1.0f}, 1e7f, false, {}, 0.0f},
        {"straight up at a back face", {-12.5f, -12.5f, -1.0f}, {0.0f, 0.0f, 1.0f}, 400.0f, false, {}, 0.0f},
        {"line passes beside the square", {-40.0f, 30.0f, 5.0f}, Math::Vector3(1.0f, 0.0f, -0.1f).Normalize(), 400.0f,
         false, {}, 0.0f},
        {"moving away from the square", {-40.0f, -40.0f, 5.0f}, Math::Vector3(-1.0f, -1.0f, -0.1f).Normalize(), 400.0f,
         false, {}, 0.0f},
        {"from outside across the edge", {-30.0f, 0.5f, 2.0f}, Math::Vector3(1.0f, 0.0f, -0.1f).Normalize(), 400.0f,
         true, {-10.0f, 0.5f, 0.0f}, 20.0f * slant},
        {"from outside slanting across the edge", {-30.0f, -3.5f, 2.0f}, Math::Vector3(20.0f, 5.0f, -2.0f).Normalize(),
         400.0f, true, {-10.0f, 1.5f, 0.0f}, std::sqrt(429.0f)},
        {"level into the step", {-10.0f, 0.5f, 2.0f}, {1.0f, 0.0f, 0.0f}, 400.0f, true, {8.5f, 0.5f, 2.0f}, 18.5f},
        {"step beyond the maximum", {-10.0f, 0.5f, 2.0f}, {1.0f, 0.0f, 0.0f}, 10.0f, false, {}, 0.0f},
        {"rising off the terrain", {0.0f, 0.0f, 1.0f}, Math::Vector3(-1.0f, 0.2f, 0.1f).Normalize(), infinite, false,
         {}, 0.0f},
        {"level over the step", {-10.0f, 0.5f, 5.0f}, {1.0f, 0.0f, 0.0f}, infinite, false, {}, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Math::Vector3 point;
        Math::Scalar distance;
        ASSERT_EQ(c.hit, terrain->Intersect(c.origin, c.direction, Math::Scalar(c.maxDistance), point, distance));
        if (!c.hit)
            continue;
        EXPECT_TRUE(Near(point, c.point.AsFloat3()[0], c.point.AsFloat3()[1], c.point.AsFloat3()[2]));
        EXPECT_NEAR(c.distance, distance.AsFloat(), 1e-4f);
    }
}

// The two triangles of a map tile in the drawn order: even a + b (P00, P01, P10), (P10, P01, P11); odd (P00, P11,
// P10), (P00, P01, P11).
TEST_F(HeightTest, CellTrianglesOfATileFollowTheDrawnOrder)
{
    TerrainBlock block = TerrainBlock::Flat(16);
    block.Bump(3);
    std::unique_ptr<Terrain> terrain = Load(block);
    auto corner = [&](int32_t a, int32_t b) {
        return Math::Vector3(static_cast<float>(a - 16), static_cast<float>(b - 16), block.Height(a, b) / 256.0f);
    };
    // Tile (0, 0) is cell (8, 8), even; tile (1, 0) is cell (9, 8), odd.
    const Math::Vector3 even[6] = {corner(8, 8), corner(8, 9), corner(9, 8), corner(9, 8), corner(8, 9), corner(9, 9)};
    const Math::Vector3 odd[6] = {corner(9, 8), corner(10, 9), corner(10, 8), corner(9, 8), corner(9, 9), corner(10, 9)};
    Math::Vector3 points[6];
    terrain->GetCellTriangles(0, 0, points);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(even[i], points[i]) << "even point " << i;
    terrain->GetCellTriangles(1, 0, points);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(odd[i], points[i]) << "odd point " << i;
}

// A vertex dirties the chunks that hold it: a chunk corner (both coordinates multiples of 32, both above 0) four,
// a vertex on one chunk edge two, the terrain's first row or column only the chunks that exist, and the last row or
// column (which no chunk of its own holds) the chunks below and left of it.
TEST_F(HeightTest, InvalidationDirtiesTheExistingChunksHoldingTheVertex)
{
    std::unique_ptr<Terrain> terrain = Load(TerrainBlock::Flat(64));  // 4 x 4 chunks
    ASSERT_EQ(4, terrain->GetChunksPerRow());
    const struct
    {
        int32_t a;
        int32_t b;
        std::set<int32_t> chunks;
    } cases[] = {
        {40, 40, {5}},          {64, 64, {5, 6, 9, 10}}, {31, 31, {0}},   {32, 31, {0, 1}},
        {0, 0, {0}},            {0, 64, {4, 8}},         {64, 0, {1, 2}}, {128, 5, {3}},
        {5, 128, {12}},         {128, 128, {15}},        {-1, 5, {}},     {5, 129, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "vertex " << c.a << ", " << c.b);
        terrain->Update(System::Time());
        terrain->InvalidateTile(c.a, c.b);
        terrain->InvalidateTile(c.a, c.b);
        std::set<int32_t> dirty;
        for (auto it = terrain->GetDirtyChunks().GetFirst(); it.IsValid(); it.Next())
            dirty.insert(*it);
        EXPECT_EQ(c.chunks, dirty);
    }
}

// Update writes each dirty chunk once, in ascending order, at its place in the vertex buffer, then rebuilds the
// decals over those chunks (a ring decal keeps its ring); decals elsewhere keep their meshes, and the set is emptied.
TEST_F(HeightTest, UpdateRebuildsDirtyChunksThenTheDecalsOverThem)
{
    std::unique_ptr<Terrain> terrain = Load(TerrainBlock::Flat(64));
    const Graphics::MaterialInstance* material = Material(L"Decal");
    const int32_t square = terrain->AddDecal(2, 2, 4, 4, 255, 0, material, false, 1, 0, 0, 1, 1, false, 0, 0, false);
    const int32_t ring = terrain->AddDecal(6, 6, 14, 14, 255, 0, material, false, 1, 0, 0, 1, 1, true, 2, 6, true);
    const int32_t distant = terrain->AddDecal(40, 40, 42, 42, 255, 0, material, false, 1, 0, 0, 1, 1, false, 0, 0, false);
    const std::vector<OverlayVertex> ringBefore(terrain->GetDecals()[ring].vertices.GetData(),
                                                terrain->GetDecals()[ring].vertices.GetData() +
                                                    terrain->GetDecals()[ring].vertices.GetCount());
    const std::vector<OverlayVertex> distantBefore(terrain->GetDecals()[distant].vertices.GetData(),
                                               terrain->GetDecals()[distant].vertices.GetData() +
                                                   terrain->GetDecals()[distant].vertices.GetCount());

    // Chunks 9, 3 and 5 (cells 32 to 63 hold map tiles 0 to 31); the far decal's ground changes unannounced.
    terrain->SetHeight(Math::Vector3(40.0f - 64.0f, 90.0f - 64.0f, 1.0f));
    terrain->SetHeight(Math::Vector3(100.0f - 64.0f, 20.0f - 64.0f, 1.0f));
    terrain->SetHeight(Math::Vector3(35.0f - 64.0f, 35.0f - 64.0f, 2.0f));
    terrain->SetHeight(Math::Vector3(42.0f - 64.0f, 40.0f - 64.0f, 3.0f));
    terrain->GetHeights()[73 * terrain->GetGridSize() + 73] = 999;

    Recording::Clear();
    terrain->Update(System::Time());
    EXPECT_TRUE(terrain->GetDirtyChunks().IsEmpty());
    EXPECT_EQ(L"VertexBufferData::Set(17424, 52272, data)\n"
              L"VertexBufferData::Set(17424, 87120, data)\n"
              L"VertexBufferData::Set(17424, 156816, data)\n",
              Recording::Log(&terrain->GetChunkVertexBuffer()));
    const TerrainVertex* written =
        reinterpret_cast<const TerrainVertex*>(Recording::Buffer(&terrain->GetChunkVertexBuffer())) + 5 * 1089;
    for (int32_t row = 0; row < 33; ++row)
    {
        for (int32_t column = 0; column < 33; ++column)
        {
            const TerrainVertex expected = terrain->MakeVertex(32 + column, 32 + row, 255);
            ASSERT_EQ(0, std::memcmp(&expected, written + row * 33 + column, sizeof(expected)))
                << "vertex " << column << ", " << row;
        }
    }

    // The square decal's corner over vertex (35, 35) is at 2 now.
    bool raised = false;
    for (int32_t i = 0; i < terrain->GetDecals()[square].vertices.GetCount(); ++i)
    {
        const OverlayVertex& vertex = terrain->GetDecals()[square].vertices[i];
        if (vertex.x == 35 - 64 && vertex.y == 35 - 64)
            raised = vertex.height == 512;
    }
    EXPECT_TRUE(raised);
    // The ring decal covers the same cells, with vertex (42, 40) at 3.
    const TerrainOverlay& ringDecal = terrain->GetDecals()[ring];
    ASSERT_EQ(ringBefore.size(), static_cast<size_t>(ringDecal.vertices.GetCount()));
    int32_t changed = 0;
    for (size_t i = 0; i < ringBefore.size(); ++i)
    {
        const OverlayVertex& now = ringDecal.vertices[static_cast<int32_t>(i)];
        EXPECT_EQ(ringBefore[i].x, now.x);
        EXPECT_EQ(ringBefore[i].y, now.y);
        changed += std::memcmp(&ringBefore[i], &now, sizeof(now)) != 0 ? 1 : 0;
        if (now.x == 42 - 64 && now.y == 40 - 64)
        {
            EXPECT_EQ(768, now.height);
        }
    }
    EXPECT_GT(changed, 0);
    const TerrainOverlay& distantDecal = terrain->GetDecals()[distant];
    ASSERT_EQ(distantBefore.size(), static_cast<size_t>(distantDecal.vertices.GetCount()));
    EXPECT_EQ(0, std::memcmp(distantBefore.data(), distantDecal.vertices.GetData(), distantBefore.size() * sizeof(OverlayVertex)));
}
