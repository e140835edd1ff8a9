#pragma once

#include <cstdint>

namespace Video
{
    // A rectangle of the render target in pixels: the viewport and the scissor of the drawing context.
    class Viewport
    {
    public:
        Viewport() : x(0), y(0), width(0), height(0) {}
        Viewport(int32_t x_, int32_t y_, int32_t width_, int32_t height_) : x(x_), y(y_), width(width_), height(height_) {}

        bool operator==(const Viewport& other) const
        {
            return x == other.x && y == other.y && width == other.width && height == other.height;
        }
        bool operator!=(const Viewport& other) const { return !(*this == other); }

        int32_t x;
        int32_t y;
        int32_t width;
        int32_t height;
    };
}
