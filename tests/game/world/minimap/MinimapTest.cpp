/*
 * Checks a Minimap through its whole life: footprints painted into the overlay, textures made and
 * uploaded, the terrain rendered into the map layer, and both layers saved and read back. Graphics
 * calls go to a recording plug-in, whose log the tests compare by object and order, while a probe
 * in the terrain's place notes the context's state in the middle of the render pass. The log, the
 * running game's tile map and the video configuration are shared by the whole process, so a test
 * clears the log just before the step it checks and the fixture puts the other two back. Forged
 * blocks, cut copies and damaged copies then try the reading side.
 */
#include "Mutations.h"
#include "engine/video/VideoTestAccess.h"
#include "game/world/tilemap/TileMapFixture.h"
#include "plugin/RecordingPlugin.h"

#include "entity/RunningGame.h"
#include "graphics/Renderer.h"
#include "graphics/SunLight.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "math/Matrix.h"
#include "video/Configuration.h"
#include "video/Context.h"
#include "video/ImageBuffer.h"
#include "world/minimap/Minimap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

using TerrainFixture::TerrainBlock;

namespace
{
    using MinimapBytes = std::vector<uint8_t>;

    // What the terrain's stand-in saw while the pass collected its items: the context's targets, viewport and shader
    // constants, flags and pass vectors, and the configured reflection detail. It hands the collection on to the real terrain.
    class MinimapProbe : public Graphics::Geometry
    {
    public:
        MinimapProbe(const Terrain& terrain, const Video::Context& context) : terrain(terrain), context(context)
        {
            // The terrain's own material flags and detail id are taken over, so that a caller
            // reading them from the probe finds what the terrain would have given.
            _materialTypeFlags = terrain.GetMaterialTypeFlags();
            _detailId = terrain.GetDetailId();
        }

        // Updating and drawing do nothing here: the probe takes part in a pass only through
        // AddDrawItems, and the items collected there are the real terrain's.
        void Update(const System::Time&) override {}
        void Draw(Video::Context&, const Graphics::Camera&, Object::ExternalPtr<Graphics::MaterialInstance>, float, int,
                  int, int) const override
        {
        }
        // The state has to be noted here, in the middle of the pass, because RenderMap puts the
        // context and the configuration back before it returns.
        void AddDrawItems(const Graphics::Scene& scene, Graphics::Renderer& renderer) const override
        {
            ++collected;
            colorTarget = context.GetColorTarget();
            depthTarget = context.GetDepthTarget();
            defaultColor = context.GetDefaultColorBuffer();
            defaultDepth = context.GetDefaultDepthBuffer();
            // Of the global constants, rows 0 to 3 are the world to projection matrix, row 11 the
            // fog and row 12 the fog colour.
            const Math::Vector4* globals = Video::VideoTestAccess::GlobalConstants(context);
            worldToProjection = Math::Matrix(globals[0], globals[1], globals[2], globals[3]);
            fog = globals[11];
            fogColor = globals[12];
            reflectionDetail = Video::Configuration::Get()->GetReflectionDetail();
            flags = context.GetFlags();
            for (int32_t i = 0; i < Video::Context::PassVectorCount; ++i)
                passVectors[i] = context.GetPassVector(i);
            // Without handing on, nothing would be drawn and the log would lack the DrawIndexed
            // line the sequence expects.
            terrain.AddDrawItems(scene, renderer);
        }

        // Both are held by reference, so the terrain and the context must outlive the probe.
        const Terrain& terrain;
        const Video::Context& context;
        // The results are mutable because AddDrawItems is const. The count also shows that the
        // pass collects exactly once.
        mutable int32_t collected = 0;
        // The pass deletes the images of its targets before the test looks at these pointers, so
        // they serve for comparing and for labelling log lines, not for reading through.
        mutable const Video::ImageBuffer* colorTarget = nullptr;
        mutable const Video::ImageBuffer* depthTarget = nullptr;
        mutable const Video::ImageBuffer* defaultColor = nullptr;
        mutable const Video::ImageBuffer* defaultDepth = nullptr;
        mutable Math::Matrix worldToProjection;
        mutable Math::Vector4 fog;
        mutable Math::Vector4 fogColor;
        // Starts at -1, a value the pass is not expected to set, so a probe that was never asked
        // cannot pass for one that saw reflections turned off at 0.
        mutable int32_t reflectionDetail = -1;
        mutable uint32_t flags = 0;
        mutable Math::Vector4 passVectors[Video::Context::PassVectorCount];
    };

    // The context's flags and pass vectors before a pass, to be found again after it.
    constexpr uint32_t MinimapFrameFlags = 0x3;

    void MinimapFramePassState(Video::Context& context)
    {
        context.SetFlags(MinimapFrameFlags);
        // The last lane holds the vector's own index, so two vectors put back in each other's
        // place are noticed.
        for (int32_t i = 0; i < Video::Context::PassVectorCount; ++i)
            context.SetPassVector(i, Math::Vector4(1.0f, 2.0f, 3.0f, static_cast<float>(i)));
    }

    void ExpectMinimapFramePassState(const Video::Context& context)
    {
        EXPECT_EQ(MinimapFrameFlags, context.GetFlags());
        // Two lanes are enough. The pass sets its vectors to (0, 0, 1, 0), so lane 1 tells the
        // frame's 2 from the pass's 0, and lane 3 tells the vectors from one another. For vector 0
        // lane 3 is 0 either way, and only lane 1 decides.
        for (int32_t i = 0; i < Video::Context::PassVectorCount; ++i)
        {
            const Math::Vector4& value = context.GetPassVector(i);
            EXPECT_EQ(2.0f, value.AsFloat4()[1]);
            EXPECT_EQ(static_cast<float>(i), value.AsFloat4()[3]);
        }
    }

    float MinimapLane(const Math::Vector4& value, int32_t lane)
    {
        return value.AsFloat4()[lane];
    }

    // A minimap test over a tile map test's terrain and recording plug-in; the running game has no tile map unless
    // the test gives it one, and the configured reflection detail is put back.
    struct MinimapTest : TileMapFixture::TileMapTest
    {
        void SetUp() override
        {
            TileMapTest::SetUp();
            configuration = Video::Configuration::Get();
            // Noted before a test can change it, since the configuration outlives the test.
            reflectionDetail = configuration->GetReflectionDetail();
            RunningGame::SetTileMap(nullptr);
        }

        void TearDown() override
        {
            // The game's pointer is dropped before the base fixture, which holds the tile map, is
            // torn down.
            RunningGame::SetTileMap(nullptr);
            configuration->SetReflectionDetail(reflectionDetail);
            TileMapTest::TearDown();
        }

        MinimapBytes Save(Minimap& minimap)
        {
            IO::MemoryStream stream;
            // Persist both writes and reads; a created stream makes it write. 1 << 20 = 1,048,576
            // bytes hold the largest block saved here, a map of 256 tiles with a little over
            // 524,300 bytes.
            stream.Create(1 << 20);
            EXPECT_TRUE(minimap.Persist(stream));
            // Only the bytes up to the current position were written; the rest of the buffer is
            // left out.
            return MinimapBytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
        }

        bool Read(Minimap& minimap, const MinimapBytes& bytes)
        {
            IO::MemoryStream stream;
            stream.Open(static_cast<int32_t>(bytes.size()));
            // An empty vector may give a null data pointer, which memcpy must not be handed even
            // for zero bytes.
            if (!bytes.empty())
                std::memcpy(stream.GetData(), bytes.data(), bytes.size());
            return minimap.Persist(stream);
        }

        // A block as stored, with the counts and size given.
        MinimapBytes Forge(int32_t overlayCount, int32_t mapCount, int32_t size)
        {
            IO::MemoryStream stream;
            stream.Create(1 << 14);
            {
                // The braces end the serializer before the stream's position is read below, so
                // anything it writes on closing is counted too.
                IO::Serializer serializer(stream, Minimap::BlockVersion);
                // The overlay comes first, then the map, each as a count followed by that many
                // pixels; the size comes last. The counts may contradict the size, which a saved
                // minimap's would not.
                for (int32_t count : {overlayCount, mapCount})
                {
                    serializer.Serialize(count);
                    for (int32_t i = 0; i < count; ++i)
                    {
                        // Each pixel differs by its index and its layer's count: pixel 5 of 256 is
                        // 0xFF000000 + 5 x 7 + 256 = 0xFF000123.
                        uint32_t pixel = 0xFF000000u | static_cast<uint32_t>(i * 7 + count);
                        serializer.Serialize(pixel);
                    }
                }
                serializer.Serialize(size);
            }
            return MinimapBytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
        }

        // The interesting lines of the log (creations, clears, draws, copies, deletions), each named by the object it
        // concerns: the context, the probe's targets until they are deleted, then the minimap's textures.
        std::vector<std::string> Sequence(const MinimapProbe& probe, const Minimap& minimap)
        {
            // Objects are told apart by address. The probe must have seen a pass before this, as
            // its targets are the keys.
            std::map<const void*, std::string> labels = {{&GetContext(), "context"},
                                                         {probe.colorTarget, "color"},
                                                         {probe.depthTarget, "depth"}};
            std::vector<std::string> lines;
            const Recording::State& state = Recording::GetState();
            for (int32_t i = 0; i < state.calls.GetCount(); ++i)
            {
                const Recording::Call& call = state.calls[i];
                const std::wstring text(static_cast<const wchar_t*>(call.text));
                bool wanted = false;
                for (const wchar_t* operation : {L"::Create(", L"::Clear(", L"::DrawIndexed(", L"::CopyFromTexture(",
                                                 L"::CopyToTexture(", L"::~ImageBufferData("})
                    wanted = wanted || text.find(operation) != std::wstring::npos;
                if (!wanted)
                    continue;
                std::string label;
                // The targets' labels are tried before the minimap's textures, and a call on an
                // object that is neither is dropped.
                auto found = labels.find(call.owner);
                if (found != labels.end())
                    label = found->second;
                else if (call.owner == minimap.GetMapTexture())
                    label = "map";
                else if (call.owner == minimap.GetOverlayTexture())
                    label = "overlay";
                else
                    continue;
                // The log's wide text is narrowed character by character, which suits its plain
                // ASCII. The suffix marks calls made while the device was locked.
                const std::string line = label + " " + std::string(text.begin(), text.end()) +
                                         (call.deviceLocked ? " locked" : "");
                // A run of equal DrawIndexed lines shrinks to one, so the number of equal draws
                // does not matter. Other lines are kept even when they repeat, since a second
                // clear or copy would be a difference.
                if (lines.empty() || lines.back() != line || text.find(L"DrawIndexed") == std::wstring::npos)
                    lines.push_back(line);
                // A texture made later may get the address of a deleted target. Dropping the
                // label, after the deletion's own line was added, keeps such a texture from being
                // reported as the target.
                if (text.find(L"~ImageBufferData") != std::wstring::npos && found != labels.end())
                    labels.erase(found);
            }
            return lines;
        }

        Video::Configuration* configuration = nullptr;
        int32_t reflectionDetail = 0;
    };

    // The pixel of tile (x, y) in a layer of the size.
    uint32_t MinimapPixel(const Collection::Array<uint32_t>& pixels, int32_t size, int32_t x, int32_t y)
    {
        // Tile row 0 is the last image row: with size 8, tile (0, 0) is pixel (8 - 1 - 0) x 8 + 0
        // = 56 and tile (7, 7) is pixel 7.
        return pixels[(size - 1 - y) * size + x];
    }
}

TEST_F(MinimapTest, FootprintsPaintTheOverlayWithTheRowsFlippedAndInsideTheMapOnly)
{
    Minimap minimap;
    EXPECT_EQ(0, minimap.GetSize());
    EXPECT_EQ(nullptr, minimap.GetMapTexture());
    minimap.SetSize(8);
    ASSERT_EQ(64, minimap.GetOverlayPixels().GetCount());
    ASSERT_EQ(64, minimap.GetMapPixels().GetCount());
    EXPECT_FALSE(minimap.IsOverlayDirty());

    struct Case
    {
        int32_t x, y, w, h;
        int32_t painted;  // tiles of the map painted
    };
    // The third case reaches past the far edges and keeps tiles 6 and 7 on both axes, 2 x 2 = 4.
    // The fourth covers -2 to 0 and keeps tile (0, 0) alone. The last lies wholly outside and
    // paints nothing.
    const Case cases[] = {{0, 0, 8, 2, 16}, {3, 5, 2, 1, 2}, {6, 6, 4, 4, 4}, {-2, -2, 3, 3, 1}, {8, 0, 2, 2, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        SCOPED_TRACE(c.y);
        // Setting the size again, even to the same value, empties the overlay, so what the case
        // before painted does not count here.
        minimap.SetSize(8);
        minimap.FillRect(0xFF123456, c.x, c.y, c.w, c.h);
        // This holds for the footprint outside the map too: a fill marks the overlay dirty even
        // when no tile was painted.
        EXPECT_TRUE(minimap.IsOverlayDirty());
        int32_t painted = 0;
        for (int32_t y = 0; y < 8; ++y)
        {
            for (int32_t x = 0; x < 8; ++x)
            {
                // Worked out in tile coordinates and without clipping, so it does not share its
                // arithmetic with the fill it checks.
                const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                const uint32_t pixel = MinimapPixel(minimap.GetOverlayPixels(), 8, x, y);
                EXPECT_EQ(inside ? 0xFF123456u : 0u, pixel) << x << ", " << y;
                painted += pixel != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(c.painted, painted);
    }

    // A footprint on tile rows 0 and 1 is the last two image rows; leaving paints it with 0 again.
    minimap.SetSize(8);
    minimap.FillRect(0xFF00FF00, 0, 0, 8, 2);
    // Tile rows 1 and 0 are image rows 6 and 7, that is pixels 6 x 8 = 48 to 63.
    for (int32_t i = 0; i < 64; ++i)
        EXPECT_EQ(i >= 48 ? 0xFF00FF00u : 0u, minimap.GetOverlayPixels()[i]) << i;
    minimap.FillRect(0, 0, 0, 8, 2);
    for (int32_t i = 0; i < 64; ++i)
        EXPECT_EQ(0u, minimap.GetOverlayPixels()[i]);
}

TEST_F(MinimapTest, TexturesAreMadeAsTheMapPanelDrawsThemAndUploadedOncePerPaintedFrameUnderTheDeviceLock)
{
    Minimap minimap;
    // The textures take their width and height from the size, so it is set before they are made.
    minimap.SetSize(16);
    ASSERT_TRUE(minimap.CreateTextures());
    for (const Video::ImageBuffer* texture : {minimap.GetMapTexture(), minimap.GetOverlayTexture()})
    {
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(Video::ImageBuffer::ImageType2D, texture->_imageType);
        EXPECT_EQ(Video::ImageBuffer::UsageStatic, texture->_usage);
        EXPECT_EQ(Video::ImageBuffer::FormatA8R8G8B8, texture->_format);
        EXPECT_EQ(0u, texture->_flags);
        EXPECT_EQ(16, texture->Width());
        EXPECT_EQ(16, texture->Height());
        EXPECT_EQ(Video::ImageBuffer::FilterLinear, texture->_filter);
        // With linear filtering, clamping keeps the colours of one edge from being mixed into the
        // opposite one.
        EXPECT_EQ(Video::ImageBuffer::AddressClamp, texture->_addressU);
        EXPECT_EQ(Video::ImageBuffer::AddressClamp, texture->_addressV);
        EXPECT_EQ(Video::ImageBuffer::AddressClamp, texture->_addressW);
    }
    EXPECT_NE(minimap.GetMapTexture(), minimap.GetOverlayTexture());

    // Drops the calls of making the textures, so that the logs below hold uploads only.
    Recording::Clear();
    minimap.FillRect(0xFF0000FF, 1, 1, 2, 2);
    minimap.FillRect(0xFF00FF00, 4, 4, 1, 1);
    minimap.UploadOverlayIfDirty();
    // Two fills and two calls still give one copy: the first call uploads both fills and clears
    // the dirty mark, and the second finds nothing to do.
    minimap.UploadOverlayIfDirty();
    EXPECT_FALSE(minimap.IsOverlayDirty());
    EXPECT_EQ(L"ImageBufferData::CopyToTexture(data, 16, 16)\n", Recording::Log(minimap.GetOverlayTexture()));
    EXPECT_EQ(L"", Recording::UnlockedLog(minimap.GetOverlayTexture()));
    // Painting footprints concerns the overlay alone; the map texture must not be touched by it.
    EXPECT_EQ(0, Recording::Count(minimap.GetMapTexture()));
    // Unlike the overlay's upload, this one copies without the map having been painted.
    minimap.UploadMap();
    EXPECT_EQ(L"ImageBufferData::CopyToTexture(data, 16, 16)\n", Recording::Log(minimap.GetMapTexture()));
    EXPECT_EQ(L"", Recording::UnlockedLog(minimap.GetMapTexture()));

    // Made again: the earlier textures are deleted first.
    Recording::Clear();
    ASSERT_TRUE(minimap.CreateTextures());
    const std::wstring log = Recording::Log();
    size_t deleted = 0;
    // Each search starts one character past the last find, so every deletion is counted once: one
    // for the map, one for the overlay.
    for (size_t at = log.find(L"~ImageBufferData"); at != std::wstring::npos; at = log.find(L"~ImageBufferData", at + 1))
        ++deleted;
    EXPECT_EQ(2u, deleted);

    // Around a device reset both give up their images and get them back with their pixels.
    Recording::Clear();
    minimap.ReleaseTextures();
    minimap.RestoreDevice();
    for (const Video::ImageBuffer* texture : {minimap.GetMapTexture(), minimap.GetOverlayTexture()})
    {
        const std::wstring textureLog = Recording::Log(texture);
        const size_t gone = textureLog.find(L"~ImageBufferData()");
        const size_t made = textureLog.find(L"ImageBufferData::Create(null)");
        const size_t copied = textureLog.find(L"ImageBufferData::CopyToTexture(data, 16, 16)");
        EXPECT_NE(std::wstring::npos, gone) << textureLog;
        // Positions in the texture's own log stand for the order: the old image goes, a new one is
        // made, and the pixels are copied into it.
        EXPECT_LT(gone, made) << textureLog;
        EXPECT_LT(made, copied) << textureLog;
        EXPECT_EQ(std::wstring::npos, Recording::UnlockedLog(texture).find(L"CopyToTexture"));
    }
}

TEST_F(MinimapTest, TheMapLayerIsDrawnFromStraightAboveIntoTargetsOfItsOwnAndTheContextIsPutBack)
{
    TerrainBlock block = TerrainBlock::Flat(16);
    block.material = PathOf(Material(L"Ground"));
    std::unique_ptr<Terrain> terrain = Load(block);
    Graphics::SunLight sun;
    Video::Context& context = GetContext();
    MinimapProbe probe(*terrain, context);

    Minimap minimap;
    minimap.SetSize(16);
    // Leaves the overlay dirty before the pass, so RenderMap has to upload it as well.
    minimap.FillRect(0xFF0000FF, 2, 3, 1, 1);
    // The frame the pass interrupts: a target of its own and a viewport, with reflections configured.
    Video::ImageBuffer frame;
    // The frame's target has no depth buffer beside it, so a null depth target must come back too.
    context.SetRenderTarget(&frame, nullptr);
    // All four numbers differ, so a mixed-up field would show after the pass.
    const Video::Viewport viewport(1, 2, 30, 40);
    context.SetViewport(viewport);
    context.SetScissor(viewport);
    Video::ImageBuffer* defaultColor = context.GetDefaultColorBuffer();
    Video::ImageBuffer* defaultDepth = context.GetDefaultDepthBuffer();
    // Not 0, so that the pass turning reflections off and the old value coming back can both be
    // seen.
    configuration->SetReflectionDetail(3);
    MinimapFramePassState(context);
    // Cleared last, so the compared sequence begins with the pass itself.
    Recording::Clear();

    ASSERT_TRUE(minimap.RenderMap(context, probe, sun));

    // The pass: its own size x size targets, default and current, fog beyond the view, no reflections.
    EXPECT_EQ(1, probe.collected);
    ASSERT_NE(nullptr, probe.colorTarget);
    ASSERT_NE(nullptr, probe.depthTarget);
    // With the targets set as defaults as well, anything in the pass that goes back to the default
    // buffers still draws into the minimap's.
    EXPECT_EQ(probe.colorTarget, probe.defaultColor);
    EXPECT_EQ(probe.depthTarget, probe.defaultDepth);
    EXPECT_EQ(0, probe.reflectionDetail);
    // The pass adds its flags to those of the frame and does not replace them.
    EXPECT_EQ(MinimapFrameFlags | Minimap::PassFlags, probe.flags);
    for (int32_t i = 0; i < Video::Context::PassVectorCount; ++i)
    {
        for (int32_t lane = 0; lane < 4; ++lane)
            EXPECT_EQ(lane == 2 ? 1.0f : 0.0f, MinimapLane(probe.passVectors[i], lane)) << i;
    }
    EXPECT_EQ(-1000.0f, MinimapLane(probe.fog, 0));
    EXPECT_NEAR(1.0f, MinimapLane(probe.fog, 1), 1e-3f);
    for (int32_t lane = 0; lane < 4; ++lane)
        EXPECT_EQ(1.0f, MinimapLane(probe.fogColor, lane));
    // The view: the map's corners at the corners of the image, +y up, the ground within the depth range.
    struct Corner
    {
        float x, y, z;
        float ndcX, ndcY;
    };
    // The map of 16 tiles is centred on the origin, so its edges lie at -8 and 8. The corner at
    // height 5 must still land in the corner of the image: height may not shift a point sideways,
    // or hills would be drawn beside their tiles.
    for (const Corner& corner : {Corner{8.0f, 8.0f, 0.0f, 1.0f, 1.0f}, Corner{-8.0f, -8.0f, 0.0f, -1.0f, -1.0f},
                                 Corner{-8.0f, 8.0f, 5.0f, -1.0f, 1.0f}, Corner{0.0f, 0.0f, -5.0f, 0.0f, 0.0f}})
    {
        // The projection gives clip coordinates; dividing by w gives the position in the image,
        // from -1 to 1 on both axes.
        const Math::Vector4 clip = probe.worldToProjection * Math::Vector3(corner.x, corner.y, corner.z);
        const float w = MinimapLane(clip, 3);
        EXPECT_NEAR(corner.ndcX, MinimapLane(clip, 0) / w, 1e-4f) << corner.x << ", " << corner.y;
        EXPECT_NEAR(corner.ndcY, MinimapLane(clip, 1) / w, 1e-4f) << corner.x << ", " << corner.y;
        const float depth = MinimapLane(clip, 2) / w;
        // Strictly between the limits, so ground from height -5 to 5 is cut off by neither the
        // near nor the far plane.
        EXPECT_GT(depth, 0.0f);
        EXPECT_LT(depth, 1.0f);
    }

    // The picture is copied out of the colour target before both targets are deleted, and only
    // then are the textures made and filled. No texture existed before, so RenderMap makes them
    // itself. The uploads carry the lock mark.
    EXPECT_EQ((std::vector<std::string>{
                  "color ImageBufferData::Create(null)",
                  "depth ImageBufferData::Create(null)",
                  "context ContextData::Clear(0x00000003, 0xFF000000, 1, 0)",
                  "context ContextData::Clear(0x00000007, 0xFFFF00FF, 1, 0)",
                  "context ContextData::Clear(0x00000006, 0x00000000, 1, 0)",
                  "context ContextData::DrawIndexed(0, 0, 1089, 0, 6144, 1)",
                  "color ImageBufferData::CopyFromTexture(data, 16, 16)",
                  "color ImageBufferData::~ImageBufferData()",
                  "depth ImageBufferData::~ImageBufferData()",
                  "map ImageBufferData::Create(null)",
                  "overlay ImageBufferData::Create(null)",
                  "map ImageBufferData::CopyToTexture(data, 16, 16) locked",
                  "overlay ImageBufferData::CopyToTexture(data, 16, 16) locked",
              }),
              Sequence(probe, minimap));
    EXPECT_FALSE(minimap.IsOverlayDirty());

    // Put back: targets, default buffers, viewport, scissor and the reflection detail; the context reset.
    EXPECT_EQ(&frame, context.GetColorTarget());
    EXPECT_EQ(nullptr, context.GetDepthTarget());
    EXPECT_EQ(defaultColor, context.GetDefaultColorBuffer());
    EXPECT_EQ(defaultDepth, context.GetDefaultDepthBuffer());
    EXPECT_EQ(viewport.width, context.GetViewport().width);
    EXPECT_EQ(viewport.y, context.GetViewport().y);
    EXPECT_EQ(viewport.height, context._scissor.height);
    EXPECT_EQ(3, configuration->GetReflectionDetail());
    ExpectMinimapFramePassState(context);
    // Row 11 held -1000 during the pass; 0 shows that the fog did not stay behind in the
    // constants.
    EXPECT_EQ(0.0f, MinimapLane(Video::VideoTestAccess::GlobalConstants(context)[11], 0));
}

TEST_F(MinimapTest, AMapLayerWhoseTargetsCannotBeMadeStaysBlackWithoutTexturesAndTheContextIsPutBack)
{
    std::unique_ptr<Terrain> terrain = Load(TerrainBlock::Flat(16));
    Graphics::SunLight sun;
    Video::Context& context = GetContext();
    MinimapProbe probe(*terrain, context);
    Minimap minimap;
    minimap.SetSize(16);
    // Made beforehand, so that the null textures checked below mean they were taken away and not
    // merely never made.
    ASSERT_TRUE(minimap.CreateTextures());
    Video::ImageBuffer frame;
    context.SetRenderTarget(&frame, nullptr);
    const Video::Viewport viewport(0, 0, 50, 60);
    context.SetViewport(viewport);
    Video::ImageBuffer* defaultColor = context.GetDefaultColorBuffer();
    configuration->SetReflectionDetail(2);
    // Set once for both rounds: the second round also relies on the first having put everything
    // back.
    MinimapFramePassState(context);

    // The first failure stops the pass while its targets are being made, the second when the
    // finished picture is read out. Both must end in the same state.
    for (const wchar_t* failing : {L"ImageBufferData::Create", L"ImageBufferData::CopyFromTexture"})
    {
        SCOPED_TRACE(std::string(failing, failing + std::wcslen(failing)));
        // Takes away the failure set in the round before, so that only the named call fails in
        // this one.
        Recording::Reset();
        Recording::SetResult(failing, 0);
        EXPECT_FALSE(minimap.RenderMap(context, probe, sun));
        EXPECT_EQ(nullptr, minimap.GetMapTexture());
        EXPECT_EQ(nullptr, minimap.GetOverlayTexture());
        // Every pixel must hold the value for a map never rendered, so no part of a failed picture
        // stays behind.
        for (int32_t i = 0; i < minimap.GetMapPixels().GetCount(); ++i)
            ASSERT_EQ(Minimap::UnrenderedPixel, minimap.GetMapPixels()[i]) << i;
        EXPECT_EQ(&frame, context.GetColorTarget());
        EXPECT_EQ(defaultColor, context.GetDefaultColorBuffer());
        EXPECT_EQ(viewport.height, context.GetViewport().height);
        EXPECT_EQ(2, configuration->GetReflectionDetail());
        ExpectMinimapFramePassState(context);
    }
    // Ends the forced failure before the fixture is torn down.
    Recording::Reset();
}

TEST_F(MinimapTest, ASavedMinimapComesBackWithItsLayersAndTexturesAndBadCountsFailTheRead)
{
    // A map of 256 tiles stores 65,536 pixels per layer.
    {
        Minimap large;
        large.SetSize(256);
        const MinimapBytes bytes = Save(large);
        // Each layer is a 4-byte count and 65,536 pixels of 4 bytes, and the size takes 4 more: 2
        // x 262,148 + 4 = 524,300 bytes. The check below leaves fewer than 32 bytes for whatever
        // surrounds them.
        const size_t layers = 2 * (4 + 65536 * 4) + 4;
        EXPECT_GE(bytes.size(), layers);
        EXPECT_LT(bytes.size(), layers + 32);
        // No tile map is set yet, so a size of 256 is taken without a map to compare it with.
        Minimap back;
        ASSERT_TRUE(Read(back, bytes));
        EXPECT_EQ(256, back.GetSize());
        EXPECT_EQ(65536, back.GetOverlayPixels().GetCount());
        EXPECT_EQ(65536, back.GetMapPixels().GetCount());
    }

    // From here a size is also held against the running game's map of 16 tiles.
    RunningGame::SetTileMap(&FlatMap(16));
    Minimap read;
    Recording::Clear();
    ASSERT_TRUE(Read(read, Forge(256, 256, 16)));
    EXPECT_EQ(16, read.GetSize());
    EXPECT_EQ(0xFF000000u | (7u * 5u + 256u), read.GetOverlayPixels()[5]);
    EXPECT_EQ(0xFF000000u | (7u * 9u + 256u), read.GetMapPixels()[9]);
    ASSERT_NE(nullptr, read.GetMapTexture());
    ASSERT_NE(nullptr, read.GetOverlayTexture());
    // Reading alone makes and fills both textures; nobody has to call CreateTextures or an upload
    // afterwards.
    for (const Video::ImageBuffer* texture : {read.GetMapTexture(), read.GetOverlayTexture()})
        EXPECT_EQ(L"DeviceData::CreateImageBufferData()\nImageBufferData::Create(null)\n"
                  L"ImageBufferData::CopyToTexture(data, 16, 16)\n",
                  Recording::Log(texture));
    EXPECT_FALSE(read.IsOverlayDirty());

    Minimap copy;
    const MinimapBytes saved = Save(read);
    ASSERT_TRUE(Read(copy, saved));
    // Saving what was read must give the same bytes again, which covers every stored value at
    // once.
    EXPECT_EQ(saved, Save(copy));

    struct Case
    {
        int32_t overlayCount, mapCount, size;
        bool tileMap;
        bool loads;
    };
    // Each count must be the size squared, and the size must match the tile map if there is one.
    // So 64, 64 and 8 fail beside the map of 16 tiles but load without one, and an empty minimap
    // loads as well. -16 is refused although its square is 256.
    const Case cases[] = {
        {256, 256, 16, true, true},  {255, 256, 16, true, false}, {256, 255, 16, true, false},
        {64, 64, 8, true, false},    {64, 64, 8, false, true},    {0, 0, 0, false, true},
        {256, 256, -16, false, false}, {0, 0, 16, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.overlayCount);
        SCOPED_TRACE(c.mapCount);
        SCOPED_TRACE(c.size);
        RunningGame::SetTileMap(c.tileMap ? map.get() : nullptr);
        Minimap target;
        // Starts at a size no case uses, so a refused read can be seen to leave the minimap as it
        // was: still 4, with 16 pixels.
        target.SetSize(4);
        EXPECT_EQ(c.loads, Read(target, Forge(c.overlayCount, c.mapCount, c.size)));
        EXPECT_EQ(c.loads ? c.size : 4, target.GetSize());
        EXPECT_EQ(target.GetSize() * target.GetSize(), target.GetMapPixels().GetCount());
    }

    // Damaged blocks are refused or read whole and sound.
    RunningGame::SetTileMap(map.get());
    // A block cut short at any length must be refused, as a part of a layer is no minimap.
    Mutations::ForEachTruncation(saved, [this](const MinimapBytes& cut, size_t length) {
        Minimap target;
        EXPECT_FALSE(Read(target, cut)) << length;
    });
    Mutations::Damage damage(5802);
    for (int32_t round = 0; round < 200; ++round)
    {
        Minimap target;
        // Damage that hits only pixel values may still load. What is accepted must have the size
        // of the tile map, 16, and 16 x 16 = 256 pixels in each layer.
        if (Read(target, damage.Copy(saved, round)))
        {
            EXPECT_EQ(16, target.GetSize()) << round;
            EXPECT_EQ(256, target.GetOverlayPixels().GetCount()) << round;
            EXPECT_EQ(256, target.GetMapPixels().GetCount()) << round;
        }
    }
}
