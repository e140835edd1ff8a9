#pragma once

#include "system/Api.h"
#include "ui/Element.h"
#include "ui/Sprite.h"

#include <cstdint>

namespace UI
{
    class BorderDescription;

    // A frame of nine sprites of one sheet: four corners at their natural size, four edges stretched between them
    // and the centre stretched over the rest. It serves as the border of another element (laid out and drawn over
    // the rectangle that element is granted) or stands in a tree as an element of its own; it has no children.
    //
    // With L, T, R, B its rectangle and Wk, Hk the natural size of piece k (0 for an invalid sprite):
    //   0 top-left at (L, T)           1 top edge (L + W0, T)-(R - W2, T + H1)       2 top-right at (R - W2, T)
    //   3 left edge (L, T + H0)-(L + W3, B - H6)   4 centre (L + W3, T + H1)-(R - W5, B - H7)
    //   5 right edge (R - W5, T + H2)-(R, B - H8)
    //   6 bottom-left at (L, B - H6)   7 bottom edge (L + W6, B - H7)-(R - W8, B)    8 bottom-right at (R - W8, B - H8)
    // A rectangle smaller than its corners gives pieces of negative extent, drawn as they are.
    class QUENDLE_API BorderElement : public Element
    {
        REFLECTED_TYPE(BorderElement);

    public:
        enum Piece : int32_t
        {
            PieceTopLeft = 0,
            PieceTop = 1,
            PieceTopRight = 2,
            PieceLeft = 3,
            PieceCenter = 4,
            PieceRight = 5,
            PieceBottomLeft = 6,
            PieceBottom = 7,
            PieceBottomRight = 8,
        };
        static constexpr int32_t PieceCount = 9;

        // Nine invalid sprites.
        BorderElement() = default;
        BorderElement(const BorderElement& source) = default;
        BorderElement& operator=(const BorderElement& source) = default;
        ~BorderElement() override;

        // The larger of the top and bottom corner pairs' widths and of the left and right pairs' heights.
        void ComputeSize() override;
        // Its own border over the rectangle given; itself over that rectangle less its padding.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // Its own border, then the nine pieces in piece order in its colour with the alpha applied.
        void Draw(SpriteContext& context, unsigned char alpha) const override;

        const Sprite& GetSprite(int32_t piece) const { return _sprites[piece]; }
        void SetSprite(int32_t piece, const Sprite& sprite) { _sprites[piece] = sprite; }

    private:
        Sprite _sprites[PieceCount];
    };
}
