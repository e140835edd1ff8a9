#pragma once

// Pictures packed side by side into the one picture of a sprite sheet.

#include "data-builder/Maker.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DataBuilder
{
    // Where a piece went in the packed picture, in pixels.
    struct PackedPiece
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    // Pixels of empty room in the packed picture: white, fully transparent.
    constexpr uint8_t PackedBackground[4] = {255, 255, 255, 0};

    class SheetPacker
    {
    public:
        // Each piece keeps this many pixels of room on every side, filled with copies of its edge pixels, so that
        // filtering at a piece's edge samples the piece itself and nothing of its neighbours.
        static constexpr int32_t Gutter = 2;
        // The narrowest packed picture.
        static constexpr int32_t MinimumSide = 16;

        // Packs the pieces in rows, the tallest first (in their order among equals), into the narrowest picture
        // whose width is a power of two that holds them within a square; its height is the power of two that holds
        // the rows. A piece without pixels takes no room and is placed at 0, 0. False with a message when the
        // pieces do not fit a picture of Maker::MaxPictureSide on a side.
        static bool Pack(const std::vector<Picture>& pieces, Picture& packed, std::vector<PackedPiece>& placed,
                         std::wstring& message);
    };
}
