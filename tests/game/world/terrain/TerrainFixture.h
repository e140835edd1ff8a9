#pragma once

// What the terrain's tests share: terrain and overlay blocks written field by field as the stored form lays them out
// (independently of the terrain's own writer), ground materials made with the resource writer in a scratch data
// folder, and a renderer pass whose draws the recording plug-in logs.

#include "engine/io/FileSystemFixture.h"
#include "graphics/Camera.h"
#include "graphics/MaterialInstance.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "io/Serializer.h"
#include "math/Vector2.h"
#include "object/ExternalFactory.h"
#include "video/Context.h"
#include "world/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TerrainFixture
{
    using Bytes = std::vector<uint8_t>;

    // One overlay record as stored in a block of the given version.
    struct OverlayRecord
    {
        std::wstring material;  // a resource path; empty for none
        int32_t slot = -1;
        int32_t x0 = 0;
        int32_t y0 = 0;
        int32_t x1 = 0;
        int32_t y1 = 0;
        uint8_t alpha = 255;
        int32_t yaw = 0;
        bool autotile = false;
        float scale = 1.0f;
        float uMin = 0.0f;
        float vMin = 0.0f;
        float uMax = 1.0f;
        float vMax = 1.0f;
        bool active = true;
        bool topLayer = false;
        std::vector<OverlayVertex> vertices;
        std::vector<uint16_t> indices;
        std::optional<int32_t> vertexCount;  // when set, stored in place of the vertices' count

        void Write(IO::Serializer& serializer, int32_t version) const;
    };

    // A terrain block as stored. The sizes and counts are written as they stand, so that a test can make them
    // disagree; the count fields, when set, are stored in place of the counts the vectors give.
    struct TerrainBlock
    {
        int32_t version = Terrain::BlockVersion;
        int32_t extent = 0;
        int32_t mapSize = 0;
        int32_t chunkCells = Terrain::ChunkCells;
        int32_t chunkVerts = Terrain::ChunkVerts;
        int32_t gridSize = 0;
        int32_t chunkVertexCount = Terrain::ChunkVertexCount;
        std::optional<int32_t> heightCount;
        std::vector<int16_t> heights;
        std::wstring material;
        std::vector<uint32_t> colors;
        std::vector<TerrainVertex> waterVertices;
        std::vector<uint16_t> waterIndices;
        std::wstring riverMaterial;
        std::wstring lakeMaterial;
        std::vector<WaterPart> riverParts;
        std::vector<WaterPart> lakeParts;
        std::vector<std::vector<Math::Vector2>> riverLines;
        std::vector<OverlayRecord> roads;
        std::vector<int32_t> roadTileCounts;
        std::optional<int32_t> waterVertexCount;
        std::optional<int32_t> waterIndexCount;
        std::optional<int32_t> roadTileCountCount;

        // A terrain for a map of the size: every height 0, every texel the colour, nothing else.
        static TerrainBlock Flat(int32_t mapSize, uint32_t color = 0xFF40A030);
        // A small terrain with every part: a bumpy field of map size 16, eight water vertices and twelve indices in
        // two river parts and one lake part, two river lines, two road meshes (the first with the road material) and
        // their tile counts.
        static TerrainBlock Full(const std::wstring& ground, const std::wstring& river, const std::wstring& lake,
                                 const std::wstring& road);
        // Heights and colours of a seeded bumpy field (raw heights in -600..600).
        void Bump(uint32_t seed);
        int16_t& Height(int32_t a, int32_t b) { return heights[static_cast<size_t>(b * gridSize + a)]; }

        // The block on the stream (nested in any block open on it), or on a stream of its own.
        void WriteOn(IO::Stream& stream) const;
        Bytes Write() const;
    };

    // The road bytes of a square map, each tile's road type and state inside a larger record (so the view's stride
    // is not 1). Every tile starts without a road.
    struct RoadTiles
    {
        struct Tile
        {
            uint32_t other = 0xDEADBEEF;
            uint8_t roadType = RoadTileBytes::NoRoad;
            uint8_t roadState = 0;
            uint16_t more = 0;
        };

        explicit RoadTiles(int32_t size) : size(size), tiles(static_cast<size_t>(size) * size) {}
        void Set(int32_t x, int32_t y, uint8_t type, uint8_t state = RoadTileBytes::FinishedState)
        {
            tiles[static_cast<size_t>(x + size * y)].roadType = type;
            tiles[static_cast<size_t>(x + size * y)].roadState = state;
        }
        RoadTileBytes View() const
        {
            return RoadTileBytes{size, &tiles[0].roadType, &tiles[0].roadState, static_cast<int32_t>(sizeof(Tile))};
        }

        int32_t size;
        std::vector<Tile> tiles;
    };

    // A block of the version whose fields the function writes, on a fresh memory stream.
    Bytes WriteBlock(int32_t version, const std::function<void(IO::Serializer&)>& fields, int32_t room = 1 << 16);
    // Reads a block whose fields the function reads; true when it read without failure.
    bool ReadBlock(const Bytes& bytes, const std::function<void(IO::Serializer&)>& fields);
    // Whole stored forms of a terrain through its own Persist and PersistOverlays.
    Bytes Save(Terrain& terrain);
    Bytes SaveOverlays(Terrain& terrain);
    bool Read(Terrain& terrain, const Bytes& bytes);
    bool ReadOverlays(Terrain& terrain, const Bytes& bytes);

    // The first vertex of map tile (x, y)'s quad in a road mesh (found by the tile coordinates roads keep in u, v of
    // the quad's first corner); -1 when the mesh has no such quad.
    int32_t FindRoadQuad(const TerrainOverlay& mesh, int32_t x, int32_t y);

    // A terrain test over a scratch data folder, with the recording plug-in's log emptied and the resource cache
    // emptied at the end.
    struct TerrainTest : FileSystemFixture::ScratchFileSystem
    {
        void SetUp() override;
        void TearDown() override;

        // A material instance of a material of the type with valid passes 0 (the main view) and 1 (shadow maps),
        // written and loaded under Terrain\<name>.
        const Graphics::MaterialInstance* Material(const wchar_t* name, uint32_t type = 0);
        // The stored path of a material instance.
        static std::wstring PathOf(const Graphics::MaterialInstance* instance);

        // A terrain read from the block; the test fails when the block is refused.
        std::unique_ptr<Terrain> Load(const TerrainBlock& block);

        // The context the draws go through: dynamic buffers for immediate geometry, the recording plug-in's
        // companions.
        Video::Context& GetContext();

        // Collects the terrain's items in one main-view draw group (the given shader) seen through the camera, then
        // draws list 0 with pass 0 (pass 1 for shader 1). Returns the draws the context logged, one per line:
        // "DrawIndexed(base, vertices, start, indices)" or "Immediate(vertices, stride, indices)".
        std::vector<std::string> DrawItems(const Terrain& terrain, const Graphics::Camera& camera, int32_t shader = 0);

        Object::ExternalFactory* cache = nullptr;
        Graphics::Renderer renderer;
        Graphics::Scene scene;
        std::unique_ptr<Video::Context> context;
        bool layoutWritten = false;
    };

    // A camera over the world point looking straight down from the height, seeing an orthographic square of the
    // half size around it.
    Graphics::Camera DownCamera(float x, float y, float height, float halfSize);
}
