/*
 * Packs pictures into one by trying square limits of doubling side until the rows fit. Pack sorts
 * the indices of the pieces, PlaceRows works out positions for one width without touching pixels,
 * and CopyWithGutter runs once a width is accepted. Places are stored under each piece's index in
 * the input, so the sorting does not show in the result.
 */
#include "data-builder/SheetPacker.h"

#include <algorithm>
#include <cstring>

namespace DataBuilder
{
    namespace
    {
        // Gives 1 for values of 1 or less; 34 gives 64 and 64 stays 64.
        int32_t PowerOfTwoAtLeast(int32_t value)
        {
            int32_t power = 1;
            while (power < value)
                power *= 2;
            return power;
        }

        // Places the pieces in rows of the given width; false when a piece is wider than a row. height is the
        // rows' total height.
        bool PlaceRows(const std::vector<Picture>& pieces, const std::vector<size_t>& order, int32_t width,
                       std::vector<PackedPiece>& placed, int32_t& height)
        {
            constexpr int32_t Room = 2 * SheetPacker::Gutter;
            int32_t x = 0;
            int32_t y = 0;
            int32_t rowHeight = 0;
            for (size_t index : order)
            {
                const Picture& piece = pieces[index];
                const int32_t cellWidth = piece.width + Room;
                const int32_t cellHeight = piece.height + Room;
                // A piece wider than the row would not fit in a fresh row either, so the whole
                // width is given up. A piece 30 wide needs a cell of 34 and fails at width 32.
                if (cellWidth > width)
                    return false;
                if (x + cellWidth > width)
                {
                    y += rowHeight;
                    x = 0;
                    rowHeight = 0;
                }
                // The cell starts at x, y, but the place recorded is that of the piece's own
                // pixels, one gutter further in.
                placed[index] = PackedPiece{x + SheetPacker::Gutter, y + SheetPacker::Gutter, piece.width,
                                            piece.height};
                x += cellWidth;
                rowHeight = std::max(rowHeight, cellHeight);
            }
            height = y + rowHeight;
            return true;
        }

        // Copies the piece into the picture at its place, its edge pixels repeated across the gutter around it.
        void CopyWithGutter(const Picture& piece, const PackedPiece& place, Picture& packed)
        {
            for (int32_t dy = -SheetPacker::Gutter; dy < piece.height + SheetPacker::Gutter; ++dy)
            {
                // Clamping maps gutter rows to the nearest edge row: for a height of 10, dy of -2
                // reads row 0 and dy of 11 reads row 9. It needs at least one row and column,
                // which Pack ensures by leaving out empty pieces.
                const int32_t sourceY = std::clamp(dy, 0, piece.height - 1);
                for (int32_t dx = -SheetPacker::Gutter; dx < piece.width + SheetPacker::Gutter; ++dx)
                {
                    const int32_t sourceX = std::clamp(dx, 0, piece.width - 1);
                    const size_t from = (static_cast<size_t>(sourceY) * piece.width + sourceX) * 4;
                    const size_t to = (static_cast<size_t>(place.y + dy) * packed.width + place.x + dx) * 4;
                    std::memcpy(&packed.pixels[to], &piece.pixels[from], 4);
                }
            }
        }
    }

    bool SheetPacker::Pack(const std::vector<Picture>& pieces, Picture& packed, std::vector<PackedPiece>& placed,
                           std::wstring& message)
    {
        std::vector<size_t> order;
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            if (pieces[i].width > 0 && pieces[i].height > 0)
                order.push_back(i);
        }
        // With the tallest first, the piece that opens a row sets its height, and little room is
        // lost under the others.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return pieces[a].height > pieces[b].height; });

        placed.assign(pieces.size(), PackedPiece());
        for (int32_t side = MinimumSide; side <= Maker::MaxPictureSide; side *= 2)
        {
            int32_t height = 0;
            // Two pieces of 30 x 30 have cells of 34. At side 64 they take two rows, 68 high,
            // which is refused; at side 128 they share one row 34 high, and the picture becomes
            // 128 x 64.
            if (!PlaceRows(pieces, order, side, placed, height) || height > side)
                continue;
            packed.width = side;
            packed.height = PowerOfTwoAtLeast(std::max(height, 1));
            packed.pixels.resize(static_cast<size_t>(packed.width) * packed.height * 4);
            for (size_t at = 0; at < packed.pixels.size(); at += 4)
                std::memcpy(&packed.pixels[at], PackedBackground, 4);
            for (size_t index : order)
                CopyWithGutter(pieces[index], placed[index], packed);
            return true;
        }
        // Failed attempts may have left some places behind, so they are cleared. The packed
        // picture is unchanged on this path.
        placed.assign(pieces.size(), PackedPiece());
        message = L"the pictures do not fit one picture of " + std::to_wstring(Maker::MaxPictureSide) + L" x " +
                  std::to_wstring(Maker::MaxPictureSide) + L" pixels";
        return false;
    }
}
