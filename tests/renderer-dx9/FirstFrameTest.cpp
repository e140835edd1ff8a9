#include "Lumivex9Fixture.h"

#include "application/PlaceholderFrame.h"

#include "video/Context.h"
#include "video/ImageBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
    class FirstFrameTest : public Lumivex9Test::ShownWindow
    {
    };

    // Colours match when each of red, green and blue is within 2 of the expected one.
    testing::AssertionResult RgbNear(uint32_t actual, uint32_t expected)
    {
        for (int shift = 0; shift < 24; shift += 8)
        {
            const int a = static_cast<int>((actual >> shift) & 0xFF);
            const int e = static_cast<int>((expected >> shift) & 0xFF);
            if (std::abs(a - e) > 2)
                return testing::AssertionFailure() << std::hex << "0x" << actual << " instead of 0x" << expected;
        }
        return testing::AssertionSuccess();
    }
}

// The program's frame through the engine's video device and the real plug-in: a triangle from dynamic vertices and a
// square copied three times by one instanced draw, each copy moved by its transform. The back buffer is copied into
// a screen-sized target and read back.
TEST_F(FirstFrameTest, TriangleAndThreeSquaresReachTheBackBuffer)
{
    PlaceholderFrame frame;
    ASSERT_TRUE(frame.Create(*_context));
    Video::ImageBuffer copy;
    ASSERT_TRUE(copy.Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageColorTarget,
                            Video::ImageBuffer::FormatA8R8G8B8, Video::ImageBuffer::FlagScreenSized, 0, 0,
                            Video::ImageBuffer::FilterNearest, Video::ImageBuffer::AddressClamp,
                            Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp, nullptr));
    const int32_t width = copy.Width();
    const int32_t height = copy.Height();
    ASSERT_GT(width, 0);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    auto at = [&](const PlaceholderFrame::Point& point) {
        const auto x = static_cast<size_t>(point.x * static_cast<float>(width));
        const auto y = static_cast<size_t>(point.y * static_cast<float>(height));
        return pixels[y * static_cast<size_t>(width) + x];
    };

    // Other indices lie before the frame's in the index ring: a draw that started at its first index would show
    // nothing of the squares.
    ASSERT_TRUE(_context->BeginCommands());
    ASSERT_TRUE(_context->BeginIndexedVertices(3, 20, 30));
    const uint8_t vertices[60] = {};
    const uint16_t indices[30] = {};
    _context->AddVertices(3, vertices);
    _context->AddIndices(30, indices);
    _context->EndIndexedVertices(static_cast<Video::PrimitiveType>(5));
    _context->EndCommands();
    _context->Finish();

    for (int32_t pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(testing::Message() << "frame " << pass);
        ASSERT_TRUE(_context->BeginCommands());
        frame.Draw(*_context);
        EXPECT_EQ(_context->GetTrianglesSubmitted(), 1 + 6);
        EXPECT_EQ(_context->GetVerticesSubmitted(), 3 + 12);
        EXPECT_EQ(_context->GetDrawsSubmitted(), 2);
        EXPECT_EQ(_context->GetObjectsSubmitted(), 1 + 3);
        _context->EndCommands();
        ASSERT_TRUE(copy.Resolve(_context->GetDefaultColorBuffer()));
        _context->Finish();

        ASSERT_TRUE(copy.CopyFromTexture(pixels.data(), width, height));
        EXPECT_TRUE(RgbNear(at(PlaceholderFrame::TrianglePoint), PlaceholderFrame::TriangleColor));
        for (int32_t i = 0; i < PlaceholderFrame::SquareCount; ++i)
            EXPECT_TRUE(RgbNear(at(PlaceholderFrame::SquareCenters[i]), PlaceholderFrame::SquareColor))
                << "square " << i;
        EXPECT_TRUE(RgbNear(at(PlaceholderFrame::EmptyPoint), PlaceholderFrame::BackgroundColor));
        EXPECT_TRUE(RgbNear(at({0.02f, 0.02f}), PlaceholderFrame::BackgroundColor));
    }
}
