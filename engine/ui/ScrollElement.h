#pragma once

#include "system/Api.h"
#include "ui/Element.h"
#include "ui/Sprite.h"

#include <cstdint>

namespace UI
{
    // A vertical or horizontal scroll bar: a value from 0 to a maximum, shown as a bar whose length along the track
    // is the visible fraction (the display percent). A press on the track pages by one visible page, a press on the
    // bar starts a drag that follows the pointer until the left button is released; it posts no events of its own,
    // its owner reads the value. The container keeps the display percent at visible size / content size and the
    // maximum at content size - visible size, so the value is a scroll offset.
    //
    // Pieces: the track's three pieces over the element's rectangle and the bar's three over the bar's rectangle,
    // the start piece at its natural length (top of a vertical bar, left of a horizontal one), the middle stretched
    // between, the end piece at its natural length; each piece spans the bar's whole breadth. The hover pieces
    // replace the bar's while the pointer is over the element and there is something to scroll.
    //
    // A bar with maximum 0 and display percent 1 fills the track inside the end insets, keeps the value 0 and takes
    // no input. A bar with maximum 0 and a smaller percent sits at the track's start; one with percent 1 or more and
    // a maximum above 0 neither pages nor drags.
    class QUENDLE_API ScrollElement : public Element
    {
        REFLECTED_TYPE(ScrollElement);

    public:
        enum Piece : int32_t
        {
            PieceTrackStart = 0,
            PieceTrackMiddle = 1,
            PieceTrackEnd = 2,
            PieceBarStart = 3,
            PieceBarMiddle = 4,
            PieceBarEnd = 5,
            PieceHoverStart = 6,
            PieceHoverMiddle = 7,
            PieceHoverEnd = 8,
        };
        static constexpr int32_t PieceCount = 9;
        // How far outside its rectangle the pointer may stray while dragging before the drag shows its start value.
        static constexpr int32_t DragZoneMargin = 32;

        // Nine invalid sprites, vertical, white bar, value 0, display percent 1/3, maximum 4, end inset 0.
        ScrollElement();
        ScrollElement(const ScrollElement& source) = default;
        ScrollElement& operator=(const ScrollElement& source) = default;
        ~ScrollElement() override;

        // Vertical: the track start's width by the three track pieces' heights; horizontal: the three track
        // pieces' widths by the track start's height.
        void ComputeSize() override;
        // Its border over the rectangle; itself by the element rule, filling the rectangle along its axis.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // Its border; the track in its colour; the bar in the bar colour. The draw alpha is halved once per colour
        // while dimmed, so a dimmed bar shows at a quarter of the alpha given.
        void Draw(SpriteContext& context, unsigned char alpha) const override;
        // The base update, then paging, dragging and their sounds (pressed on a press, activated on a release).
        void Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                    const UpdateState& state) override;

        // A negative maximum stores 0.
        void SetMaxValue(float maximum) { _maxValue = maximum < 0.0f ? 0.0f : maximum; }
        float GetMaxValue() const { return _maxValue; }
        // A value above 1 stores 1.
        void SetDisplayPercent(float percent) { _displayPercent = percent > 1.0f ? 1.0f : percent; }
        float GetDisplayPercent() const { return _displayPercent; }
        // Stored as given; the next press or drag clamps it.
        void SetCurrentValue(float value) { _currentValue = value; }
        float GetCurrentValue() const { return _currentValue; }

        const Sprite& GetSprite(int32_t piece) const { return _sprites[piece]; }
        void SetSprite(int32_t piece, const Sprite& sprite) { _sprites[piece] = sprite; }
        bool IsVertical() const { return _vertical; }
        void SetVertical(bool vertical) { _vertical = vertical; }
        uint32_t GetBarColor() const { return _barColor; }
        void SetBarColor(uint32_t color) { _barColor = color; }
        int32_t GetEndInset() const { return _endInset; }
        void SetEndInset(int32_t inset) { _endInset = inset; }

    private:
        // The bar's rectangle inside the track (the layout rectangle less the end insets along the axis).
        void GetBarLayout(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
        // The value held within [0, maximum].
        void ClampCurrentValue();
        // True for the bar that takes no input: nothing to scroll and all of it visible.
        bool IsFull() const { return _maxValue == 0.0f && _displayPercent == 1.0f; }
        // Three pieces from the first given over the rectangle along the axis, each across the whole breadth.
        void DrawPieces(SpriteContext& context, int32_t first, int32_t left, int32_t top, int32_t right,
                        int32_t bottom, uint32_t color) const;

        Sprite _sprites[PieceCount];
        bool _vertical;
        uint32_t _barColor;
        int32_t _endInset;
        float _currentValue;
        float _displayPercent;
        float _maxValue;
        float _dragStartValue;
    };
}
