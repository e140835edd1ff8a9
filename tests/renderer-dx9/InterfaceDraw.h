#pragma once

// What the plug-in's interface draw tests share: a user interface drawn over a background colour into a target of
// its size whose pixels are read back, pixel rectangles of elements, colours compared with a tolerance, and counts
// of the pixels that pass a test inside and outside a rectangle.

#include "ui/Element.h"
#include "ui/UserInterface.h"
#include "video/Context.h"
#include "video/ImageBuffer.h"
#include "video/Viewport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace InterfaceDraw
{
    // A pixel rectangle, right and bottom exclusive.
    struct Area
    {
        int32_t left, top, right, bottom;

        bool Holds(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
        int32_t Size() const { return std::max(0, right - left) * std::max(0, bottom - top); }
    };

    // The element's layout rectangle.
    inline Area AreaOf(const UI::Element& element)
    {
        return Area{element.GetLayoutLeft(), element.GetLayoutTop(), element.GetLayoutRight(),
                    element.GetLayoutBottom()};
    }

    // Red, green and blue each within the tolerance of the colour's.
    inline bool Near(uint32_t actual, uint32_t expected, int tolerance = 2)
    {
        for (int shift = 0; shift < 24; shift += 8)
        {
            if (std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) >
                tolerance)
                return false;
        }
        return true;
    }

    // A picture's colour tinted by a vertex colour, channel by channel, as the interface material draws it.
    inline uint32_t Tinted(uint32_t picture, uint32_t tint)
    {
        uint32_t tinted = 0xFF000000;
        for (int shift = 0; shift < 24; shift += 8)
        {
            const uint32_t channel = (((picture >> shift) & 0xFF) * ((tint >> shift) & 0xFF) + 127) / 255;
            tinted |= channel << shift;
        }
        return tinted;
    }

    // The pixels of one drawn interface, row by row.
    struct Pixels
    {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint32_t> values;

        uint32_t At(int32_t x, int32_t y) const { return values[static_cast<size_t>(y * width + x)]; }

        // The pixels that pass the test, inside the area and outside it.
        void Count(const Area& area, const std::function<bool(uint32_t)>& test, int32_t& inside,
                   int32_t& outside) const
        {
            inside = 0;
            outside = 0;
            for (int32_t y = 0; y < height; ++y)
            {
                for (int32_t x = 0; x < width; ++x)
                {
                    if (test(At(x, y)))
                        ++(area.Holds(x, y) ? inside : outside);
                }
            }
        }

        // The pixels of the area that pass the test.
        int32_t CountIn(const Area& area, const std::function<bool(uint32_t)>& test) const
        {
            int32_t count = 0;
            for (int32_t y = std::max(0, area.top); y < std::min(height, area.bottom); ++y)
            {
                for (int32_t x = std::max(0, area.left); x < std::min(width, area.right); ++x)
                    count += test(At(x, y)) ? 1 : 0;
            }
            return count;
        }
    };

    // The interface drawn on the context over the background colour into a colour target of the interface's size;
    // its pixels, read back (all 0 when the frame was skipped, which fails the test).
    inline Pixels Draw(Video::Context& context, UI::UserInterface& ui, uint32_t background)
    {
        Pixels pixels;
        pixels.width = ui.GetUIWidth();
        pixels.height = ui.GetUIHeight();
        pixels.values.assign(static_cast<size_t>(pixels.width * pixels.height), 0);
        Video::ImageBuffer target;
        EXPECT_TRUE(target.Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageColorTarget,
                                  Video::ImageBuffer::FormatA8R8G8B8, 0, pixels.width, pixels.height,
                                  Video::ImageBuffer::FilterNearest, Video::ImageBuffer::AddressClamp,
                                  Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp, nullptr));
        if (!context.BeginCommands())
        {
            ADD_FAILURE() << "the frame was skipped";
            return pixels;
        }
        context.SetRenderTarget(&target, nullptr);
        context.SetViewport(Video::Viewport(0, 0, pixels.width, pixels.height));
        context.SetScissor(Video::Viewport(0, 0, pixels.width, pixels.height));
        context.Clear(Video::ClearColor, background, 1.0f, 0);
        ui.Draw(context);
        context.EndCommands();
        EXPECT_TRUE(target.CopyFromTexture(pixels.values.data(), pixels.width, pixels.height));
        context.Finish();
        return pixels;
    }
}
