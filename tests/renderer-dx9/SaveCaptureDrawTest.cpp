#include "Lumivex9Fixture.h"
#include "../engine/save/SaveLoadTestAccess.h"

#include "graphics/Material.h"
#include "object/ExternalFactory.h"
#include "object/ExternalPtr.h"
#include "save/SaveLoad.h"
#include "video/Context.h"
#include "video/ImageBuffer.h"
#include "video/Viewport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
    // Each of red, green and blue within 3 of the expected value.
    testing::AssertionResult SaveCaptureRgbNear(uint32_t actual, uint32_t expected)
    {
        for (int shift = 0; shift < 24; shift += 8)
        {
            if (std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 3)
                return testing::AssertionFailure() << std::hex << "0x" << actual << " instead of 0x" << expected;
        }
        return testing::AssertionSuccess();
    }

    class SaveCaptureDrawTest : public Lumivex9Test::ShownWindowOverCache
    {
    };
}

// A frame of four coloured quadrants, captured into a 4:3 thumbnail through the interface's opaque material in the
// middle of the frame: each quadrant of the thumbnail shows its colour, and the frame goes on to present.
TEST_F(SaveCaptureDrawTest, AThumbnailShowsTheFrameDrawnSoFar)
{
    Object::ExternalPtr<Graphics::Material> material{System::Filename(L"Material/UI/UIMaterialNoBlend.rsc")};
    ASSERT_TRUE(material.IsValid());
    constexpr int32_t width = 160;
    constexpr int32_t height = 120;
    // Top left, top right, bottom left, bottom right.
    const uint32_t colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    ASSERT_TRUE(Frame());

    ASSERT_TRUE(_context->BeginCommands());
    const int32_t screenWidth = _device->GetWidth();
    const int32_t screenHeight = _device->GetHeight();
    ASSERT_GT(screenWidth, 0);
    const Video::Viewport screen(0, 0, screenWidth, screenHeight);
    _context->SetScissor(screen);
    const int32_t halfWidth = screenWidth / 2;
    const int32_t halfHeight = screenHeight / 2;
    for (int32_t q = 0; q < 4; ++q)
    {
        const int32_t x = (q % 2) * halfWidth;
        const int32_t y = (q / 2) * halfHeight;
        _context->SetViewport(Video::Viewport(x, y, q % 2 == 0 ? halfWidth : screenWidth - halfWidth,
                                              q / 2 == 0 ? halfHeight : screenHeight - halfHeight));
        _context->Clear(Video::ClearColor, colors[q], 1.0f, 0);
    }
    _context->SetViewport(screen);

    Save::SaveLoad saves;
    Save::SaveLoadTestAccess::RequestCapture(saves, width, height);
    saves.Draw(*_context, material);
    _context->EndCommands();
    _context->Finish();

    const std::vector<uint32_t> pixels = Save::SaveLoadTestAccess::TakeCapturedPixels(saves);
    ASSERT_EQ(static_cast<size_t>(width * height), pixels.size());
    const int32_t points[4][2] = {{width / 4, height / 4}, {3 * width / 4, height / 4}, {width / 4, 3 * height / 4},
                                  {3 * width / 4, 3 * height / 4}};
    for (int32_t q = 0; q < 4; ++q)
    {
        const uint32_t pixel = pixels[static_cast<size_t>(points[q][1] * width + points[q][0])];
        EXPECT_TRUE(SaveCaptureRgbNear(pixel, colors[q])) << "quadrant " << q;
    }
    // The corners are the frame's corners (a 4:3 screen) or lie inside the quadrants of the centred crop.
    EXPECT_TRUE(SaveCaptureRgbNear(pixels[static_cast<size_t>(2 * width + 2)], colors[0]));
    EXPECT_TRUE(SaveCaptureRgbNear(pixels[static_cast<size_t>((height - 3) * width + width - 3)], colors[3]));
}
