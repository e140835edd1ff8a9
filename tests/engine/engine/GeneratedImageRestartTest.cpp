/*
 * Checks that a frame copy and a reflection come through the loss and restart of the video device.
 * The test writes both resource files, loads them through the cache while the loop's load bit is
 * current, then calls the main loop's static error and restart handlers itself. The recording
 * plug-in's log, keyed by object address, shows what happened to each image, and the pointers held
 * since loading show that the objects kept their addresses.
 */
#include "MainLoopFixture.h"

#include "engine/video/VideoResourceFixture.h"
#include "graphics/FrameCopyImageBuffer.h"
#include "graphics/ReflectionImageBuffer.h"
#include "resource-writer/VideoResourceWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // A main loop over the scratch data folder's resources, with a loop whose bit the resources carry.
    class GeneratedImageRestartTest : public VideoResourceFixture::VideoFiles
    {
    protected:
        void SetUp() override
        {
            VideoResourceFixture::VideoFiles::SetUp();
            mainLoop = new Engine::MainLoop(Engine::Engine::Get());
            loop = new MainLoopFixture::ProbeLoop(L"Loop");
            // Makes the loop current without running it, so its Startup is never called.
            Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, loop);
        }
        void TearDown() override
        {
            // The main loop must not be left pointing at the loop deleted next.
            Engine::MainLoopTestAccess::SetCurrentLoop(*mainLoop, nullptr);
            delete loop;
            delete mainLoop;
            VideoResourceFixture::VideoFiles::TearDown();
        }

        Engine::MainLoop* mainLoop = nullptr;
        MainLoopFixture::ProbeLoop* loop = nullptr;
    };
}

// Replacing the renderer destroys cached frame copies and reflections in place, with the images they own, and
// rebuilds them in the same memory from their files: a new source aliasing the new back buffer, the plane and a new
// depth buffer.
TEST_F(GeneratedImageRestartTest, FrameCopiesAndReflectionsAreRebuiltInTheirOwnMemory)
{
    Graphics::FrameCopyImageBuffer copy;
    copy._usage = Video::ImageBuffer::UsageGenerated;
    copy._format = Video::ImageBuffer::FormatA8R8G8B8;
    copy._width = 64;
    copy._height = 32;
    ASSERT_TRUE(ResourceWriter::WriteImageBuffer(FileOf(L"Textures\\Heat.fcp"), copy, nullptr));
    Graphics::ReflectionImageBuffer reflection;
    reflection._usage = Video::ImageBuffer::UsageRendered;
    reflection._format = Video::ImageBuffer::FormatA8R8G8B8;
    reflection._width = 64;
    reflection._height = 32;
    ASSERT_TRUE(ResourceWriter::WriteReflectionImageBuffer(FileOf(L"Textures\\Lake.ref"), reflection,
                                                           {0.0f, 0.0f, 1.0f, -1.5f}));

    // Both loads must happen between this call and the reset to 0, or the resources would not
    // carry the loop's bit.
    cache->SetLoadBit(loop->GetLoadBit());
    Graphics::FrameCopyImageBuffer* heat = Load<Graphics::FrameCopyImageBuffer>(L"Textures\\Heat.fcp");
    Graphics::ReflectionImageBuffer* lake = Load<Graphics::ReflectionImageBuffer>(L"Textures\\Lake.ref");
    cache->SetLoadBit(0);
    ASSERT_TRUE(heat != nullptr && lake != nullptr);
    const Video::ImageBuffer* source = heat->GetSource();
    const Video::ImageBuffer* depth = lake->GetDepthBuffer();
    ASSERT_TRUE(source != nullptr && depth != nullptr);

    Recording::Clear();
    Engine::MainLoop::OnVideoError_();
    const std::wstring destroyed = L"ImageBufferData::~ImageBufferData()\n";
    // These addresses now serve only as log keys. Comparing the whole log means one destructor
    // call per image and nothing else.
    for (const void* image : {static_cast<const void*>(heat), static_cast<const void*>(source),
                              static_cast<const void*>(lake), static_cast<const void*>(depth)})
        EXPECT_EQ(destroyed, Recording::Log(image));
    // Two, not four: the source and the depth buffer go with their owners and are not counted
    // themselves.
    EXPECT_EQ(2, Engine::MainLoopTestAccess::GetUnloadedCount(*mainLoop));

    Recording::Clear();
    Engine::MainLoop::OnVideoRestart_();
    // Reading through the old pointers is valid only because the rebuilt objects occupy the same
    // addresses.
    EXPECT_EQ(Graphics::FrameCopyImageBuffer::TypeId(), heat->Type());
    EXPECT_EQ(Graphics::ReflectionImageBuffer::TypeId(), lake->Type());
    EXPECT_EQ(heat, cache->Find(L"Textures\\Heat.fcp"));
    EXPECT_EQ(lake, cache->Find(L"Textures\\Lake.ref"));
    EXPECT_EQ(64, heat->_width);
    EXPECT_EQ(Video::ImageBuffer::UsageGenerated, heat->_usage);
    // The owned images are fetched again, as the earlier source and depth pointers refer to
    // destroyed objects.
    ASSERT_NE(nullptr, heat->GetSource());
    EXPECT_NE(std::wstring::npos,
              Recording::Log(heat->GetSource()).find(L"ImageBufferData::AliasDefaultColorBuffer()"));
    // The plane's last component, as written to the file; -1.5 is exact in a float, so plain
    // equality holds.
    EXPECT_EQ(-1.5f, lake->GetPlane()[3]);
    ASSERT_NE(nullptr, lake->GetDepthBuffer());
    EXPECT_EQ(64, lake->GetDepthBuffer()->_width);
}
