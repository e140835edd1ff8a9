/*
 * Takes the renderer away and brings it back through the main loop's two static hooks,
 * OnVideoError_ and OnVideoRestart_, and checks what becomes of the cached video resources. The
 * fixture gives the main loop a current loop, and the test loads its resources under that loop's
 * bit. Checks rest on two things: the recorded log, whose line positions prove the order of steps,
 * and the objects' own fields, which tell a reread file from a default object. Clearing the log
 * before each hook keeps the two phases apart.
 */
#include "MainLoopFixture.h"

#include "engine/video/VideoResourceFixture.h"
#include "object/External.h"
#include "resource-writer/VideoResourceWriter.h"
#include "resource-writer/VideoSourceAccess.h"
#include "video/ImageBuffer.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace MainLoopFixture;

namespace
{
    // An image class of the tests: a class derived from a video type looks after its own renderer objects.
    class RestartProbeImage : public Video::ImageBuffer
    {
        // The type id of its own is what the file stores and what the exact type match tells apart
        // from ImageBuffer.
        REFLECTED_TYPE(RestartProbeImage);

    public:
        Object::External* Reconstruct() override
        {
            // Destroys the object and builds a default one at the same address, so pointers to it
            // stay valid but its field values are lost. Nothing may read a member between the two
            // statements.
            this->~RestartProbeImage();
            return new (this) RestartProbeImage();
        }
        // Ends the object's lifetime without freeing its memory, which stays with the caller.
        void Destruct() override { this->~RestartProbeImage(); }
    };
    REFLECTED_TYPE_DEFINE(RestartProbeImage, Video::ImageBuffer);

    void DescribeGenerated(Video::ImageBuffer& image)
    {
        // The size is not zero, so an image read from its file (width 64) can be told from a
        // default one (width 0).
        image._usage = Video::ImageBuffer::UsageGenerated;
        image._format = Video::ImageBuffer::FormatA8R8G8B8;
        image._width = 64;
        image._height = 32;
    }

    size_t Position(const std::wstring& log, const wchar_t* line)
    {
        // The added newline makes the match end with the line, so a longer line that starts the
        // same is not taken for it. A missing line gives npos, the largest size_t, which fails
        // when it stands on the left of EXPECT_LT.
        return log.find(std::wstring(line) + L"\n");
    }

    // A main loop over the scratch data folder's resources, with a loop whose bit the resources carry.
    class VideoRestartTest : public VideoResourceFixture::VideoFiles
    {
    protected:
        void SetUp() override
        {
            VideoResourceFixture::VideoFiles::SetUp();
            mainLoop = new Engine::MainLoop(Engine::Engine::Get());
            loop = new ProbeLoop(L"Loop");
            // Makes the loop current directly, without the SetNextLoop and Update that a switch
            // otherwise takes.
            MainLoopTestAccess::SetCurrentLoop(*mainLoop, loop);
        }
        void TearDown() override
        {
            // Detached first, so the main loop holds no pointer to a deleted loop.
            MainLoopTestAccess::SetCurrentLoop(*mainLoop, nullptr);
            delete loop;
            delete mainLoop;
            VideoResourceFixture::VideoFiles::TearDown();
        }

        Engine::MainLoop* mainLoop = nullptr;
        ProbeLoop* loop = nullptr;
    };
}

// Replacing the renderer: every cached image, program, render state and layout (of exactly those types) is destroyed
// in place and rebuilt in the same memory from its file, keeping its path and load bits; pointers held elsewhere stay
// valid. A file that no longer loads leaves a default object under the path, never a half-read one.
TEST_F(VideoRestartTest, VideoResourcesAreRebuiltInTheirOwnMemory)
{
    Video::VertexLayout layout;
    layout.Add(0, 0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatFloat3);
    ASSERT_TRUE(ResourceWriter::WriteVertexLayout(FileOf(L"Shaders\\BasicLayout.vlt"), layout));
    // The stack object takes the path of the file just written, so the vertex program can refer to
    // it by that path when saved. The same goes for the vertex program below.
    layout.SetPath(L"Shaders\\BasicLayout.vlt:resource");
    Video::VertexProgram vertex;
    vertex.Configure(Object::ExternalPtr<Video::VertexLayout>(&layout), System::String(L"In"));
    ResourceWriter::CompiledPrograms compiled;
    for (ResourceWriter::CompiledVariants& variants : compiled.interfaces)
    {
        variants.SetCount(1);
        variants[0].SetCount(4, 0x5A);
    }
    ASSERT_TRUE(ResourceWriter::WriteVertexProgram(FileOf(L"Shaders\\BasicVertex.vpr"), vertex, compiled));
    vertex.SetPath(L"Shaders\\BasicVertex.vpr:resource");
    Video::PixelProgram pixel;
    Video::VideoSourceAccess::Input(pixel) = Object::ExternalPtr<Video::VertexProgram>(&vertex);
    ASSERT_TRUE(ResourceWriter::WritePixelProgram(FileOf(L"Shaders\\BasicPixel.ppr"), pixel, compiled));
    Video::RenderState culled;
    // Differs from the default: CullNone is 2 and a default state has 1, which later shows whether
    // the file was read again.
    culled._cullMode = Video::RenderState::CullNone;
    ASSERT_TRUE(ResourceWriter::WriteRenderState(FileOf(L"States\\Culled.rst"), culled));
    ASSERT_TRUE(ResourceWriter::WriteRenderState(FileOf(L"States\\Gone.rst"), culled));
    Video::ImageBuffer noise;
    DescribeGenerated(noise);
    ASSERT_TRUE(noise.Save(FileOf(L"Textures\\Noise.img")));
    ASSERT_TRUE(noise.Save(FileOf(L"Textures\\Damaged.img")));
    RestartProbeImage probe;
    DescribeGenerated(probe);
    ASSERT_TRUE(probe.Save(FileOf(L"Textures\\Probe.img")));

    cache->SetLoadBit(loop->GetLoadBit());
    // Loading the pixel program alone also brings in its vertex program and, through that, the
    // layout, all under the loop's bit.
    Video::PixelProgram* loadedPixel = Load<Video::PixelProgram>(L"Shaders\\BasicPixel.ppr");
    Video::RenderState* loadedCulled = Load<Video::RenderState>(L"States\\Culled.rst");
    Video::RenderState* loadedGone = Load<Video::RenderState>(L"States\\Gone.rst");
    Video::ImageBuffer* loadedNoise = Load<Video::ImageBuffer>(L"Textures\\Noise.img");
    Video::ImageBuffer* loadedDamaged = Load<Video::ImageBuffer>(L"Textures\\Damaged.img");
    Video::ImageBuffer* loadedProbe = Load<Video::ImageBuffer>(L"Textures\\Probe.img");
    cache->SetLoadBit(0);
    ASSERT_TRUE(loadedPixel != nullptr && loadedCulled != nullptr && loadedGone != nullptr && loadedNoise != nullptr &&
                loadedDamaged != nullptr && loadedProbe != nullptr);
    Video::VertexProgram* loadedVertex = loadedPixel->GetInput().Get();
    ASSERT_NE(nullptr, loadedVertex);
    Video::VertexLayout* loadedLayout = loadedVertex->GetInput().Get();
    ASSERT_NE(nullptr, loadedLayout);
    // Without this the later checks on the probe would only be about a plain ImageBuffer.
    ASSERT_EQ(RestartProbeImage::TypeId(), loadedProbe->Type());

    struct Held
    {
        Object::External* resource;
        uint32_t type;
        const wchar_t* path;
        // Class name of the renderer object behind the resource; the expected log lines are built
        // from it, as in DeviceData::CreateRenderStateData().
        const wchar_t* companion;
    };
    // The probe is left out on purpose: these seven are also the number the main loop must report
    // as unloaded.
    const std::vector<Held> held = {
        {loadedLayout, Video::VertexLayout::TypeId(), L"Shaders\\BasicLayout.vlt:resource", L"VertexLayoutData"},
        {loadedVertex, Video::VertexProgram::TypeId(), L"Shaders\\BasicVertex.vpr:resource", L"VertexProgramData"},
        {loadedPixel, Video::PixelProgram::TypeId(), L"Shaders\\BasicPixel.ppr:resource", L"PixelProgramData"},
        {loadedCulled, Video::RenderState::TypeId(), L"States\\Culled.rst:resource", L"RenderStateData"},
        {loadedGone, Video::RenderState::TypeId(), L"States\\Gone.rst:resource", L"RenderStateData"},
        {loadedNoise, Video::ImageBuffer::TypeId(), L"Textures\\Noise.img:resource", L"ImageBufferData"},
        {loadedDamaged, Video::ImageBuffer::TypeId(), L"Textures\\Damaged.img:resource", L"ImageBufferData"},
    };

    Recording::Clear();
    Engine::MainLoop::OnVideoError_();
    std::wstring log = Recording::Log();
    size_t lastDestroyed = 0;
    for (const Held& h : held)
    {
        SCOPED_TRACE(h.path);
        const std::wstring destroyed = std::wstring(h.companion) + L"::~" + h.companion + L"()\n";
        EXPECT_EQ(destroyed, Recording::Log(h.resource));
        // A line that is not found gives npos, which max keeps, so the order check after the loop
        // fails too.
        lastDestroyed = std::max(lastDestroyed, log.find(destroyed));
    }
    EXPECT_EQ(L"", Recording::Log(loadedProbe));
    // The resources let go of their renderer objects first, then the loop is told, and the context
    // goes last.
    EXPECT_LT(lastDestroyed, Position(log, L"Loop::OnVideoError"));
    EXPECT_LT(Position(log, L"Loop::OnVideoError"), Position(log, L"ContextData::~ContextData()"));
    EXPECT_EQ(static_cast<int32_t>(held.size()), MainLoopTestAccess::GetUnloadedCount(*mainLoop));

    // While the renderer is away, one file disappears and another is cut short.
    ASSERT_TRUE(DeleteFileW(FileOf(L"States\\Gone.rst")));
    // Type and version are right and only one 32-bit value follows, so reading fails in the body,
    // not at the header.
    WriteRaw(L"Textures\\Damaged.img", Video::ImageBuffer::TypeId(), Video::ImageBuffer::FileVersion,
             StoredForm::I32(64));

    Recording::Clear();
    Engine::MainLoop::OnVideoRestart_();
    log = Recording::Log();
    // The reverse order: the context must exist before the loop is told, and the loop is told
    // before resources are rebuilt.
    EXPECT_LT(Position(log, L"DeviceData::CreateContextData()"), Position(log, L"Loop::OnVideoRestart"));
    EXPECT_LT(Position(log, L"Loop::OnVideoRestart"), log.find(L"DeviceData::CreateVertexLayoutData()"));
    // Resources whose files failed to load count as dealt with too.
    EXPECT_EQ(0, MainLoopTestAccess::GetUnloadedCount(*mainLoop));
    for (const Held& h : held)
    {
        SCOPED_TRACE(h.path);
        EXPECT_EQ(h.type, h.resource->Type());
        EXPECT_EQ(System::Filename(h.path), h.resource->GetPath());
        EXPECT_EQ(h.resource, cache->Find(h.path));
        const std::wstring made = std::wstring(L"DeviceData::Create") + h.companion + L"()\n";
        const std::wstring created = std::wstring(h.companion) + L"::Create(";
        const std::wstring companions = Recording::Log(h.resource);
        // Every rebuilt resource, even a default one, first gets a new renderer object; only one
        // read whole goes on to Create.
        EXPECT_EQ(0u, companions.find(made)) << companions;
        // Read whole from its file, or (file gone or cut short) a default object that no companion was built for.
        const bool whole = h.resource != loadedGone && h.resource != loadedDamaged;
        EXPECT_EQ(whole, companions.find(created) != std::wstring::npos) << companions;
    }
    // The links between programs and layout still hold because no object moved.
    EXPECT_EQ(loadedVertex, loadedPixel->GetInput().Get());
    EXPECT_EQ(loadedLayout, loadedVertex->GetInput().Get());
    EXPECT_EQ(1, loadedLayout->GetElementCount());
    EXPECT_EQ(2, loadedCulled->_cullMode);
    EXPECT_EQ(1, loadedGone->_cullMode);
    EXPECT_EQ(64, loadedNoise->_width);
    EXPECT_EQ(0, loadedDamaged->_width);
    EXPECT_EQ(L"", Recording::Log(loadedProbe));

    // The load bits stayed: cleaning with the loop's bit deletes them all.
    cache->SetLoadBit(loop->GetLoadBit());
    cache->Clean();
    cache->SetLoadBit(0);
    for (const Held& h : held)
        EXPECT_EQ(nullptr, cache->Find(h.path)) << h.path;
    // The probe was loaded under the same bit, so it goes as well.
    EXPECT_EQ(nullptr, cache->Find(L"Textures\\Probe.img"));
}
