/*
 * Draws two flat quads over the same middle part of one frame, with frame copies requested between
 * and after them, then reads pixels back to tell which quad each image holds. The fixture's SetUp
 * builds one layout, one vertex program, two pixel programs and one render state, and DrawQuad
 * binds them with the colour chosen by its argument. The copy and the finished back buffer end up
 * in two screen-sized images, compared at the same points. The result depends on the order of the
 * calls: clear, red, copy, green, copy, resolve.
 */
#include "Lumivex9Fixture.h"

#include "graphics/FrameCopyImageBuffer.h"
#include "video/ImageBuffer.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"
#include "video/Viewport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using Lumivex9Test::Assemble;

namespace
{
    // Colours are 0xAARRGGBB. The background's red, green and blue all differ (0x20, 0x30, 0x40),
    // so swapped channels would fail the comparison too.
    constexpr uint32_t FrameCopyBackground = 0xFF203040;
    constexpr uint32_t FrameCopyRed = 0xFFFF0000;
    constexpr uint32_t FrameCopyGreen = 0xFF00FF00;

    // Each of red, green and blue within 2 of the expected value.
    testing::AssertionResult FrameCopyRgbNear(uint32_t actual, uint32_t expected)
    {
        // Shifts 0, 8 and 16 visit blue, green and red; alpha at 24 is not compared.
        for (int shift = 0; shift < 24; shift += 8)
        {
            // The cast to int comes before the subtraction, since an unsigned difference would
            // wrap below zero. A red of 0xFD against 0xFF differs by 2 and passes, 0xFC differs by
            // 3 and fails.
            if (std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 2)
                return testing::AssertionFailure() << std::hex << "0x" << actual << " instead of 0x" << expected;
        }
        return testing::AssertionSuccess();
    }

    // Quads in the middle half of the frame through the real plug-in, each in one flat colour.
    class FrameCopyDrawTest : public Lumivex9Test::ShownWindow
    {
    protected:
        void SetUp() override
        {
            ShownWindow::SetUp();
            _layout.BeginAdd();
            _layout.Add(0, 0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatFloat3);
            _layout.EndAdd();
            // The position goes out untransformed, so vertices are given directly in clip space;
            // the float3 input is read with w as 1.
            _vertex._compiledBlocks.Add(Assemble("vs_2_0\n"
                                                 "dcl_position v0\n"
                                                 "mov oPos, v0\n"));
            ASSERT_TRUE(_vertex.PlatformCreate());
            _red._compiledBlocks.Add(Assemble("ps_2_0\n"
                                              "def c0, 1, 0, 0, 1\n"
                                              "mov oC0, c0\n"));
            _green._compiledBlocks.Add(Assemble("ps_2_0\n"
                                                "def c0, 0, 1, 0, 1\n"
                                                "mov oC0, c0\n"));
            ASSERT_TRUE(_red.PlatformCreate());
            ASSERT_TRUE(_green.PlatformCreate());
            // With no culling the winding is of no concern, and with no depth test or write the
            // later quad covers the earlier one although both lie at depth 0.5.
            _state._cullMode = Video::RenderState::CullNone;
            _state._depthTest = false;
            _state._depthWrite = false;
            ASSERT_TRUE(_state.PlatformCreate());
        }

        void DrawQuad(const Video::PixelProgram& color)
        {
            // Two triangles from -0.5 to 0.5 on both axes, which the viewport maps to 0.25 to 0.75
            // of the width and height.
            const float corners[6][3] = {{-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f},
                                         {-0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f},  {0.5f, -0.5f, 0.5f}};
            _context->SetVertexLayout(&_layout);
            _context->SetVertexProgram(&_vertex);
            _context->SetPixelProgram(&color);
            _context->SetRenderState(&_state);
            // The stride is 12 bytes, three floats, and has to agree with the layout's single
            // float3 element.
            ASSERT_TRUE(_context->BeginVertices(6, sizeof(corners[0])));
            _context->AddVertices(6, corners);
            _context->EndVertices(Video::PrimitiveTriangleList);
        }

        Video::VertexLayout _layout;
        Video::VertexProgram _vertex;
        Video::PixelProgram _red;
        Video::PixelProgram _green;
        Video::RenderState _state;
    };
}

// A frame copy generated between two draws holds what was drawn before it: a red quad, drawn over in green
// afterwards, shows red in the copy, green on screen. A second copy in the same frame changes nothing.
TEST_F(FrameCopyDrawTest, AFrameCopyHoldsOnlyWhatWasDrawnBeforeIt)
{
    Graphics::FrameCopyImageBuffer copy;
    ASSERT_TRUE(copy.Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageGenerated,
                            Video::ImageBuffer::FormatA8R8G8B8, Video::ImageBuffer::FlagScreenSized, 0, 0,
                            Video::ImageBuffer::FilterNearest, Video::ImageBuffer::AddressClamp,
                            Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp, nullptr));
    Video::ImageBuffer screen;
    ASSERT_TRUE(screen.Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageColorTarget,
                              Video::ImageBuffer::FormatA8R8G8B8, Video::ImageBuffer::FlagScreenSized, 0, 0,
                              Video::ImageBuffer::FilterNearest, Video::ImageBuffer::AddressClamp,
                              Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp, nullptr));
    const int32_t width = copy.Width();
    const int32_t height = copy.Height();
    ASSERT_GT(width, 0);
    // Both images are indexed with the copy's width below, so the widths must agree.
    ASSERT_EQ(width, screen.Width());
    // A copy is made once per frame index: the frame drawn here is not the first one.
    ASSERT_TRUE(Frame());

    ASSERT_TRUE(_context->BeginCommands());
    const Video::ImageBuffer* target = _context->GetDefaultColorBuffer();
    _context->SetViewport(Video::Viewport(0, 0, target->Width(), target->Height()));
    _context->SetScissor(Video::Viewport(0, 0, target->Width(), target->Height()));
    _context->Clear(Video::ClearColor | Video::ClearDepth | Video::ClearStencil, FrameCopyBackground, 1.0f, 0);
    DrawQuad(_red);
    copy.Generate(*_context, _context->GetFrameIndex());
    DrawQuad(_green);
    // Same frame index as the first call: were the image copied again here, it would hold green
    // and the red checks would fail.
    copy.Generate(*_context, _context->GetFrameIndex());
    _context->EndCommands();
    ASSERT_TRUE(screen.Resolve(_context->GetDefaultColorBuffer()));
    _context->Finish();

    std::vector<uint32_t> copied(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::vector<uint32_t> shown(copied.size());
    ASSERT_TRUE(copy.CopyFromTexture(copied.data(), width, height));
    ASSERT_TRUE(screen.CopyFromTexture(shown.data(), width, height));
    // Takes fractions of the frame, from 0 up to but not including 1. At 640 by 480, (0.5, 0.25)
    // is column 320 of row 120, index 120 * 640 + 320 = 77120.
    const auto at = [&](const std::vector<uint32_t>& pixels, float x, float y) {
        return pixels[static_cast<size_t>(y * static_cast<float>(height)) * static_cast<size_t>(width) +
                      static_cast<size_t>(x * static_cast<float>(width))];
    };
    // All nine points lie inside the quad's 0.25 to 0.75 range.
    for (float x : {0.3f, 0.5f, 0.7f})
    {
        for (float y : {0.3f, 0.5f, 0.7f})
        {
            EXPECT_TRUE(FrameCopyRgbNear(at(copied, x, y), FrameCopyRed)) << x << ", " << y;
            EXPECT_TRUE(FrameCopyRgbNear(at(shown, x, y), FrameCopyGreen)) << x << ", " << y;
        }
    }
    // Points outside the quad show that the copy took in the cleared background as well.
    EXPECT_TRUE(FrameCopyRgbNear(at(copied, 0.1f, 0.1f), FrameCopyBackground));
    EXPECT_TRUE(FrameCopyRgbNear(at(copied, 0.9f, 0.9f), FrameCopyBackground));
}
