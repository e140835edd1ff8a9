#include "SaveLoadFixture.h"

#include "engine/ui/SpriteFixture.h"
#include "engine/video/VideoTestAccess.h"
#include "graphics/Material.h"
#include "object/ExternalPtr.h"
#include "plugin/RecordingPlugin.h"
#include "save/SaveLoad.h"
#include "video/Device.h"
#include "video/Viewport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Save::SaveLoad;
using Save::SaveLoadTestAccess;

namespace
{
    class SaveCapture : public SpriteFixture::SpriteFiles
    {
    protected:
        Object::ExternalPtr<Graphics::Material> Material() const
        {
            return Object::ExternalPtr<Graphics::Material>(System::Filename(L"Looks\\Sprite.mat"));
        }
    };
}

// The region of the screen a thumbnail shows: the thumbnail's proportions, as wide or as high as the screen, centred.
TEST(SaveCaptureRegion, CropsTheScreenToTheThumbnailsProportions)
{
    const struct
    {
        int32_t screenWidth, screenHeight, width, height;
        Video::Viewport region;
    } cases[] = {
        {1920, 1080, 160, 120, Video::Viewport(240, 0, 1440, 1080)},
        {1920, 1080, 192, 108, Video::Viewport(0, 0, 1920, 1080)},
        {1024, 768, 160, 90, Video::Viewport(0, 96, 1024, 576)},
        {1280, 1024, 100, 100, Video::Viewport(128, 0, 1024, 1024)},
        {800, 600, 30, 100, Video::Viewport(310, 0, 180, 600)},
        {1366, 768, 256, 100, Video::Viewport(0, 117, 1366, 533)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.screenWidth << " x " << c.screenHeight << " for " << c.width << " x "
                                        << c.height);
        const Video::Viewport region = SaveLoad::GetCaptureRegion(c.screenWidth, c.screenHeight, c.width, c.height);
        EXPECT_EQ(c.region.x, region.x);
        EXPECT_EQ(c.region.y, region.y);
        EXPECT_EQ(c.region.width, region.width);
        EXPECT_EQ(c.region.height, region.height);
    }
}

TEST_F(SaveCapture, DrawDoesNothingWithoutAPendingCapture)
{
    SaveLoad saves;
    Recording::Clear();
    saves.Draw(*context, Material());
    EXPECT_EQ(L"", Recording::Log());
}

// A capture copies the frame, draws the crop of it as one white sprite into a target of the thumbnail's size, puts
// the context back, reads the pixels inside the device lock and deletes everything it made.
TEST_F(SaveCapture, ACaptureDrawsTheCroppedFrameIntoATargetOfTheThumbnailsSize)
{
    const Video::Device* device = Video::Device::Get();
    const int32_t screenWidth = device->GetWidth();
    const int32_t screenHeight = device->GetHeight();
    ASSERT_GT(screenWidth, 0);
    const Video::Viewport crop = SaveLoad::GetCaptureRegion(screenWidth, screenHeight, 160, 90);

    SaveLoad saves;
    SaveLoadTestAccess::RequestCapture(saves, 160, 90);
    const Video::Viewport before(3, 4, 100, 50);
    context->SetViewport(before);
    Recording::Clear();
    saves.Draw(*context, Material());

    // The steps in their order, each once.
    const std::wstring log = Recording::Log();
    const wchar_t* steps[] = {
        L"ImageBufferData::Resolve(image)\n",
        L"ContextData::Clear(0x00000001, 0xFFFF6000, 1, 0)\n",
        L"ContextData::BindRenderTarget()\n",
        L"ContextData::BindViewport()\n",
        L"ContextData::EndVertices(0)\n",
        L"ImageBufferData::CopyFromTexture(data, 160, 90)\n",
    };
    size_t at = 0;
    for (const wchar_t* step : steps)
    {
        const size_t found = log.find(step, at);
        ASSERT_NE(std::wstring::npos, found) << "missing or out of order: " << testing::PrintToString(std::wstring(step)) << "\n" << testing::PrintToString(log);
        EXPECT_EQ(std::wstring::npos, log.find(step, found + 1));
        at = found;
    }
    EXPECT_EQ(std::wstring::npos, Recording::UnlockedLog().find(L"CopyFromTexture"));
    auto count = [&](const std::wstring& line) {
        int n = 0;
        for (size_t pos = log.find(line); pos != std::wstring::npos; pos = log.find(line, pos + 1))
            ++n;
        return n;
    };
    // The frame copy (with the alias of the screen it copies) and the target, all deleted.
    EXPECT_EQ(3, count(L"DeviceData::CreateImageBufferData()"));
    EXPECT_EQ(3, count(L"ImageBufferData::~ImageBufferData()"));

    // One white sprite over the whole target, showing the crop of the frame.
    ASSERT_EQ(1, Recording::VertexDraws().GetCount());
    const Recording::VertexDraw& draw = Recording::VertexDraws()[0];
    EXPECT_EQ((std::vector<SpriteFixture::Box>{{0.0f, 0.0f, 160.0f, 90.0f}}), SpriteFixture::BoxesOf(draw));
    const std::vector<SpriteFixture::Vertex> vertices = SpriteFixture::VerticesOf(draw);
    ASSERT_EQ(6u, vertices.size());
    EXPECT_EQ(0xFFFFFFFFu, vertices[0].color);
    EXPECT_FLOAT_EQ(static_cast<float>(crop.x) / screenWidth, vertices[0].u);
    EXPECT_FLOAT_EQ(static_cast<float>(crop.y) / screenHeight, vertices[0].v);
    EXPECT_FLOAT_EQ(static_cast<float>(crop.x + crop.width) / screenWidth, vertices[2].u);
    EXPECT_FLOAT_EQ(static_cast<float>(crop.y + crop.height) / screenHeight, vertices[2].v);

    // The context as it was, with nothing that was deleted still bound.
    EXPECT_EQ(target, context->GetColorTarget());
    EXPECT_EQ(nullptr, context->GetDepthTarget());
    EXPECT_EQ(before, context->GetViewport());
    EXPECT_EQ(nullptr, Video::VideoTestAccess::BoundTexture(*context, 0));

    EXPECT_FALSE(SaveLoadTestAccess::IsCapturePending(saves));
    EXPECT_EQ(160u * 90u, SaveLoadTestAccess::TakeCapturedPixels(saves).size());
    Recording::Clear();
    saves.Draw(*context, Material());
    EXPECT_EQ(L"", Recording::Log());
}
