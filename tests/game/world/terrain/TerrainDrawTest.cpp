#include "TerrainFixture.h"
#include "engine/video/VideoTestAccess.h"

#include "math/Transform.h"
#include "plugin/RecordingPlugin.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace TerrainFixture;

namespace
{
    using DrawTest = TerrainTest;

    constexpr int32_t ChunkBytes = 1089 * 16;

    std::vector<uint8_t> Memory(const void* buffer, int32_t size)
    {
        const uint8_t* data = Recording::Buffer(buffer);
        return data != nullptr ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
    }

    // The vertices the terrain makes for every chunk, chunk after chunk, each row by row.
    std::vector<TerrainVertex> ChunkVertices(const Terrain& terrain)
    {
        std::vector<TerrainVertex> vertices;
        const int32_t perRow = terrain.GetChunksPerRow();
        for (int32_t chunk = 0; chunk < perRow * perRow; ++chunk)
        {
            for (int32_t row = 0; row < 33; ++row)
            {
                for (int32_t column = 0; column < 33; ++column)
                    vertices.push_back(terrain.MakeVertex((chunk % perRow) * 32 + column, (chunk / perRow) * 32 + row, 255));
            }
        }
        return vertices;
    }

    Object::ExternalPtr<Graphics::MaterialInstance> NoMaterial()
    {
        return Object::ExternalPtr<Graphics::MaterialInstance>();
    }

    bool EndsWith(const std::wstring& text, const std::wstring& end)
    {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    std::string Chunk(int32_t index)
    {
        return "DrawIndexed(" + std::to_string(1089 * index) + ", 1089, 0, 6144)";
    }
}

// Reading a block makes the chunk vertex buffer ((extent / 32)^2 x 1089 x 16 bytes) and writes it chunk by chunk,
// then the 6,144-index list; once the block is read, the water buffers from the water arrays and the colour texture
// from the colour map. Every device object is made and filled with the device lock held.
TEST_F(DrawTest, ReadingBuildsTheBuffersAndTheColourTextureUnderTheDeviceLock)
{
    const std::wstring ground = PathOf(Material(L"Ground"));
    TerrainBlock block = TerrainBlock::Full(ground, ground, ground, ground);
    TerrainBlock large = TerrainBlock::Flat(32);  // 2 x 2 chunks
    large.Bump(5);
    large.material = ground;
    large.waterVertices = block.waterVertices;
    large.waterIndices = block.waterIndices;
    large.riverParts = block.riverParts;
    std::unique_ptr<Terrain> terrain(new Terrain());
    Recording::Clear();
    ASSERT_TRUE(Read(*terrain, large.Write()));

    EXPECT_EQ(L"VertexBufferData::Create(69696, false, null)\n"
              L"VertexBufferData::Set(17424, 0, data)\n"
              L"VertexBufferData::Set(17424, 17424, data)\n"
              L"VertexBufferData::Set(17424, 34848, data)\n"
              L"VertexBufferData::Set(17424, 52272, data)\n",
              Recording::Log(&terrain->GetChunkVertexBuffer()));
    EXPECT_EQ(L"IndexBufferData::Create(12288, false, data)\n", Recording::Log(&terrain->GetChunkIndexBuffer()));
    EXPECT_EQ(L"IndexBufferData::Create(24, false, data)\n", Recording::Log(&terrain->GetWaterIndexBuffer()));
    EXPECT_EQ(L"VertexBufferData::Create(128, false, data)\n", Recording::Log(&terrain->GetWaterVertexBuffer()));
    const Video::ImageBuffer* texture = terrain->GetColorTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(L"DeviceData::CreateImageBufferData()\n"
              L"ImageBufferData::Create(null)\n"
              L"ImageBufferData::CopyToTexture(data, 64, 64)\n",
              Recording::Log(texture));
    for (const void* made : {static_cast<const void*>(&terrain->GetChunkVertexBuffer()),
                             static_cast<const void*>(&terrain->GetChunkIndexBuffer()),
                             static_cast<const void*>(&terrain->GetWaterVertexBuffer()),
                             static_cast<const void*>(&terrain->GetWaterIndexBuffer()), static_cast<const void*>(texture)})
        EXPECT_EQ(L"", Recording::UnlockedLog(made));

    // The colour texture: a static two-dimensional 32-bit image of the extent, configured filter, clamped.
    EXPECT_EQ(Video::ImageBuffer::ImageType2D, texture->_imageType);
    EXPECT_EQ(Video::ImageBuffer::UsageStatic, texture->_usage);
    EXPECT_EQ(Video::ImageBuffer::FormatA8R8G8B8, texture->_format);
    EXPECT_EQ(0u, texture->_flags);
    EXPECT_EQ(64, texture->_width);
    EXPECT_EQ(64, texture->_height);
    EXPECT_EQ(Video::ImageBuffer::FilterConfigured, texture->_filter);
    EXPECT_EQ(Video::ImageBuffer::AddressClamp, texture->_addressU);
    EXPECT_EQ(Video::ImageBuffer::AddressClamp, texture->_addressV);
    EXPECT_EQ(Video::ImageBuffer::AddressClamp, texture->_addressW);
    ASSERT_EQ(64 * 64, terrain->GetColorPixels().GetCount());
    EXPECT_EQ(0, std::memcmp(large.colors.data(), terrain->GetColorPixels().GetData(), 64 * 64 * 4));

    // The chunk buffers come first, the water buffers and the colour texture after the block.
    const std::wstring log = Recording::Log();
    const size_t chunks = log.find(L"VertexBufferData::Create(69696");
    EXPECT_LT(chunks, log.find(L"IndexBufferData::Create(24"));
    EXPECT_LT(chunks, log.find(L"ImageBufferData::Create(null)"));

    const std::vector<TerrainVertex> vertices = ChunkVertices(*terrain);
    EXPECT_EQ(0, std::memcmp(vertices.data(), Recording::Buffer(&terrain->GetChunkVertexBuffer()), 4 * ChunkBytes));
    EXPECT_EQ(0, std::memcmp(large.waterVertices.data(), Recording::Buffer(&terrain->GetWaterVertexBuffer()), 128));
    EXPECT_EQ(0, std::memcmp(large.waterIndices.data(), Recording::Buffer(&terrain->GetWaterIndexBuffer()), 24));
}

// Chunks are culled as boxes from z -16 to 16 in the terrain's own space (the camera's frustum is brought into it
// through the inverse of the terrain's transform); each chunk in view draws its 1,089 vertices from base vertex
// 1,089 x its index with the whole index list.
TEST_F(DrawTest, ChunksAreCulledInTheTerrainsSpace)
{
    TerrainBlock block = TerrainBlock::Flat(64);  // 4 x 4 chunks over x and y from -64 to 64
    block.material = PathOf(Material(L"Ground"));
    std::unique_ptr<Terrain> terrain = Load(block);
    terrain->SetTransform(Math::Transform(Math::Quaternion(), Math::Vector3(64.0f, 0.0f, 0.0f)));

    const struct
    {
        const char* name;
        Graphics::Camera camera;
        std::vector<std::string> draws;
    } cases[] = {
        {"inside chunk (1, 2)", DownCamera(48.0f, 16.0f, 50.0f, 5.0f), {Chunk(9)}},
        {"over the corner of four chunks", DownCamera(64.0f, 0.0f, 50.0f, 5.0f), {Chunk(5), Chunk(6), Chunk(9), Chunk(10)}},
        {"beside the terrain", DownCamera(-20.0f, 0.0f, 50.0f, 5.0f), {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.draws, DrawItems(*terrain, c.camera));
    }
    // A camera looking down from z = 20 with a depth of 3 sees only z from 17 to 20: above every box.
    const Volume::Frustum shallow(true, Math::Scalar(0.1f), Math::Scalar(3.0f), Math::Scalar(-5.0f), Math::Scalar(5.0f),
                                  Math::Scalar(5.0f), Math::Scalar(-5.0f));
    const Graphics::Camera high(shallow, Math::Transform3::FromLookAt(Math::Vector3(48.0f, 16.0f, 20.0f),
                                                                      Math::Vector3(48.0f, 16.0f, 0.0f)),
                                true);
    EXPECT_EQ(std::vector<std::string>{}, DrawItems(*terrain, high));

    // The whole terrain: every chunk, in index order.
    std::vector<std::string> all;
    for (int32_t i = 0; i < 16; ++i)
        all.push_back(Chunk(i));
    EXPECT_EQ(all, DrawItems(*terrain, DownCamera(64.0f, 0.0f, 50.0f, 70.0f)));
}

// A chunk draw sets transform 0 to the terrain's transform and the colour's alpha to its opacity, binds the colour
// texture to slot 6, the chunk vertex buffer with stride 16 and the index list.
TEST_F(DrawTest, AChunkDrawBindsTheColourTextureAndItsBuffers)
{
    TerrainBlock block = TerrainBlock::Flat(32);
    block.material = PathOf(Material(L"Ground"));
    std::unique_ptr<Terrain> terrain = Load(block);
    const Math::Transform placed(Math::Quaternion(), Math::Vector3(3.0f, -2.0f, 1.0f));
    terrain->SetTransform(placed);
    terrain->SetOpacity(0.5f);
    Video::Context& context = GetContext();
    Recording::Clear();
    terrain->Draw(context, Graphics::Camera(), NoMaterial(), 1.0f, 1 << 6 | 1, 0, 1);

    EXPECT_EQ(L"ImageBufferData::Bind(6)\n", Recording::Log(terrain->GetColorTexture()));
    EXPECT_EQ(L"VertexBufferData::Bind(0, 0, 16)\n", Recording::Log(&terrain->GetChunkVertexBuffer()));
    EXPECT_EQ(L"IndexBufferData::Bind()\n", Recording::Log(&terrain->GetChunkIndexBuffer()));
    EXPECT_NE(std::wstring::npos, Recording::Log(&context).find(L"ContextData::DrawIndexed(0, 3267, 1089, 0, 6144, 1)"));
    EXPECT_EQ(placed.AsMatrix(), context._transforms[0]);
    EXPECT_EQ(0.5f, Video::VideoTestAccess::InstanceConstants(context)[1].AsFloat4()[3]);
}

// Shadow groups (shader 1) take the chunks only; the main view adds the river parts (key 0x3900 | i), lake parts
// (0x4000 | i), decals with a material in view (key 1, 3 on the top layer) and road types with a material and
// vertices (key 2): the draws come in key order, chunks at the terrain's detail id. Overlays are immediate geometry
// of stride 20; when the context cannot take them, nothing is drawn.
TEST_F(DrawTest, OtherItemsFollowTheirKeysOutsideShadowGroups)
{
    const std::wstring ground = PathOf(Material(L"Ground"));
    std::unique_ptr<Terrain> terrain = Load(TerrainBlock::Full(ground, ground, ground, ground));
    terrain->SetDetailId(5);
    const Graphics::MaterialInstance* decalMaterial = Material(L"Decal");
    EXPECT_EQ(0, terrain->AddDecal(2, 2, 3, 3, 255, 0, decalMaterial, false, 1, 0, 0, 1, 1, false, 0, 0, false));
    EXPECT_EQ(1, terrain->AddDecal(4, 4, 5, 5, 255, 0, decalMaterial, false, 1, 0, 0, 1, 1, false, 0, 0, true));
    EXPECT_EQ(2, terrain->AddDecal(14, 14, 15, 15, 255, 0, decalMaterial, false, 1, 0, 0, 1, 1, false, 0, 0, false));
    EXPECT_EQ(3, terrain->AddDecal(2, 6, 2, 6, 255, 0, decalMaterial, false, 1, 0, 0, 1, 1, false, 0, 0, false));
    terrain->RemoveDecal(3);
    const Graphics::MaterialInstance* roadMaterial = Material(L"Road");
    terrain->SetRoadMaterial(0, roadMaterial);
    terrain->SetRoadMaterial(1, roadMaterial);
    RoadTiles tiles(16);
    for (int32_t x = 1; x <= 3; ++x)
        tiles.Set(x, 10, 0);
    tiles.Set(8, 8, 2);  // a road type nobody gave a material
    terrain->RebuildRoads(tiles.View());
    ASSERT_EQ(3, terrain->GetRoadMeshes().GetCount());

    // The camera sees x and y from -12 to 0: chunk 0 (the whole terrain here), decals 0 and 1, not decal 2, river
    // part 0 and the lake, not river part 1 (x from 4 to 7).
    const Graphics::Camera camera = DownCamera(-6.0f, -6.0f, 50.0f, 6.0f);
    EXPECT_EQ((std::vector<std::string>{"Immediate(9, 20, 24)", "Immediate(12, 20, 18)", "Immediate(9, 20, 24)",
                                        Chunk(0), "DrawIndexed(0, 4, 0, 6)", "DrawIndexed(0, 4, 0, 6)"}),
              DrawItems(*terrain, camera));
    EXPECT_EQ(std::vector<std::string>{Chunk(0)}, DrawItems(*terrain, camera, Terrain::ShadowShader));

    // The decal's vertices and indices go into the context's dynamic buffers as they are.
    Video::Context& context = GetContext();
    terrain->Draw(context, camera, NoMaterial(), 1.0f, Terrain::DrawDecal | 0, 0, 1);
    const TerrainOverlay& decal = terrain->GetDecals()[0];
    EXPECT_EQ(0, std::memcmp(decal.vertices.GetData(),
                             Recording::Buffer(context._dynamicVertexBuffer) + context._dynamicVertexOffset,
                             decal.vertices.GetCount() * sizeof(OverlayVertex)));
    EXPECT_EQ(0, std::memcmp(decal.indices.GetData(),
                             Recording::Buffer(context._dynamicIndexBuffer) + context._dynamicIndexOffset,
                             decal.indices.GetCount() * sizeof(uint16_t)));

    Recording::SetResult(L"ContextData::BeginIndexedVertices", 0);
    Recording::Clear();
    terrain->Draw(context, camera, NoMaterial(), 1.0f, Terrain::DrawRoad | 0, 0, 1);
    EXPECT_EQ(std::wstring::npos, Recording::Log(&context).find(L"EndIndexedVertices"));
    EXPECT_NE(std::wstring::npos, Recording::Log(&context).find(L"BeginIndexedVertices(12, 20, 18)"));
}

// River and lake parts are culled as the boxes around their vertices (x and y / 48, the height value / 256): a part
// wholly outside the view is not drawn. Here river part 0 and the lake lie over x from 0 to 3 and y from -1.5 to 0,
// river part 1 over x from 4 to 7 and y from -3.5 to -2.
TEST_F(DrawTest, RiverAndLakePartsOutsideTheViewAreNotDrawn)
{
    const std::wstring ground = PathOf(Material(L"Ground"));
    std::unique_ptr<Terrain> terrain = Load(TerrainBlock::Full(ground, ground, ground, ground));
    const std::string nearPart = "DrawIndexed(0, 4, 0, 6)";
    const std::string farPart = "DrawIndexed(4, 4, 6, 6)";
    const struct
    {
        const char* name;
        Graphics::Camera camera;
        std::vector<std::string> draws;
    } cases[] = {
        {"over river part 0 and the lake", DownCamera(1.5f, -0.75f, 50.0f, 1.0f), {nearPart, nearPart}},
        {"over river part 1", DownCamera(5.5f, -2.75f, 50.0f, 1.0f), {farPart}},
        {"beside every part", DownCamera(-8.0f, 8.0f, 50.0f, 2.0f), {}},
        {"over the whole terrain", DownCamera(0.0f, 0.0f, 50.0f, 20.0f), {nearPart, farPart, nearPart}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The water's draws: the indexed ones that are not chunks.
        std::vector<std::string> water;
        for (const std::string& draw : DrawItems(*terrain, c.camera))
        {
            if (draw.rfind("DrawIndexed(", 0) == 0 && draw.find(", 6144)") == std::string::npos)
                water.push_back(draw);
        }
        EXPECT_EQ(c.draws, water);
    }
}

// After a device reset (dynamic objects released and made again) RestoreDevice gives the four buffers new device
// objects with their contents and the colour texture anew: the same frame is drawn again.
TEST_F(DrawTest, RestoreDeviceGivesTheSameFrameAgain)
{
    const std::wstring ground = PathOf(Material(L"Ground"));
    std::unique_ptr<Terrain> terrain = Load(TerrainBlock::Full(ground, ground, ground, ground));
    EXPECT_EQ(0, terrain->AddDecal(2, 2, 3, 3, 255, 0, Material(L"Decal"), false, 1, 0, 0, 1, 1, false, 0, 0, false));
    const Graphics::Camera camera = DownCamera(0.0f, 0.0f, 50.0f, 20.0f);
    auto snapshot = [&]() {
        std::vector<std::vector<uint8_t>> memory;
        memory.push_back(Memory(&terrain->GetChunkVertexBuffer(), ChunkBytes));
        memory.push_back(Memory(&terrain->GetChunkIndexBuffer(), 12288));
        memory.push_back(Memory(&terrain->GetWaterVertexBuffer(), 128));
        memory.push_back(Memory(&terrain->GetWaterIndexBuffer(), 24));
        return memory;
    };
    const std::vector<std::string> before = DrawItems(*terrain, camera);
    const std::vector<std::vector<uint8_t>> memoryBefore = snapshot();
    // Decal, road, chunk, two rivers and the lake.
    ASSERT_EQ(size_t(6), before.size());

    Video::Device::ReleaseDynamic();
    Video::Device::RecreateDynamic();
    Recording::Clear();
    terrain->RestoreDevice();
    EXPECT_EQ(L"VertexBufferData::~VertexBufferData()\n"
              L"DeviceData::CreateVertexBufferData()\n"
              L"VertexBufferData::Create(17424, false, null)\n"
              L"VertexBufferData::Set(17424, 0, data)\n",
              Recording::Log(&terrain->GetChunkVertexBuffer()));
    EXPECT_TRUE(EndsWith(Recording::Log(terrain->GetColorTexture()), L"DeviceData::CreateImageBufferData()\n"
                                                                      L"ImageBufferData::Create(null)\n"
                                                                      L"ImageBufferData::CopyToTexture(data, 32, 32)\n"));
    EXPECT_EQ(before, DrawItems(*terrain, camera));
    EXPECT_EQ(memoryBefore, snapshot());
}

// A 512-tile map: 1,024 chunks in one 17,842,176-byte vertex buffer; the last chunk draws from base vertex
// 1,114,047, and its vertices are where that draw reads them.
TEST_F(DrawTest, A512TileMapDrawsEveryChunk)
{
    TerrainBlock block = TerrainBlock::Flat(512);
    block.material = PathOf(Material(L"Ground"));
    block.Height(1023, 1023) = 700;
    std::unique_ptr<Terrain> terrain = Load(block);
    ASSERT_EQ(32, terrain->GetChunksPerRow());
    EXPECT_EQ(1024 * ChunkBytes, terrain->GetChunkVertexBuffer().GetSize());
    const std::vector<std::string> draws = DrawItems(*terrain, DownCamera(0.0f, 0.0f, 100.0f, 520.0f));
    ASSERT_EQ(size_t(1024), draws.size());
    for (int32_t i = 0; i < 1024; ++i)
        ASSERT_EQ(Chunk(i), draws[static_cast<size_t>(i)]);
    EXPECT_EQ("DrawIndexed(1114047, 1089, 0, 6144)", draws.back());

    const TerrainVertex* last =
        reinterpret_cast<const TerrainVertex*>(Recording::Buffer(&terrain->GetChunkVertexBuffer())) + 1114047;
    for (int32_t row = 0; row < 33; ++row)
    {
        for (int32_t column = 0; column < 33; ++column)
        {
            const TerrainVertex expected = terrain->MakeVertex(992 + column, 992 + row, 255);
            ASSERT_EQ(0, std::memcmp(&expected, last + row * 33 + column, sizeof(expected)));
        }
    }
    EXPECT_EQ(700, last[31 * 33 + 31].height);
}
