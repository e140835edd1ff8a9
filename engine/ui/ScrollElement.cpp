/*
 * Measures, draws and drives a scroll bar whose value runs from 0 to _maxValue. GetBarLayout
 * converts the value and the display percent into the bar's rectangle, and both Draw and the press
 * test in Update use it, so the bar is hit where it is shown. Update handles a new press first,
 * then straying, release and movement, with FlagPressedInside and _dragStartValue carrying a drag
 * from one call to the next.
 */
#include "ui/ScrollElement.h"

#include "ui/SpriteContext.h"
#include "ui/UserInterface.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(ScrollElement, Element);

    namespace
    {
        // The visible fraction a scroll bar starts with (float bits 0x3EAAAAAB).
        constexpr float ScrollInitialPercent = 1.0f / 3.0f;
        constexpr float ScrollInitialMaximum = 4.0f;
        constexpr uint32_t ScrollInitialBarColor = 0xFFFFFFFF;
    }

    ScrollElement::ScrollElement()
        : _vertical(true), _barColor(ScrollInitialBarColor), _endInset(0), _currentValue(0.0f),
          _displayPercent(ScrollInitialPercent), _maxValue(ScrollInitialMaximum), _dragStartValue(0.0f)
    {
    }

    ScrollElement::~ScrollElement() {}

    void ScrollElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        const Sprite* s = _sprites;
        if (_vertical)
        {
            // The breadth comes from the track's start piece alone; a wider middle or end piece
            // does not widen the element.
            _layoutWidth = s[PieceTrackStart].Width();
            _layoutHeight = s[PieceTrackStart].Height() + s[PieceTrackMiddle].Height() + s[PieceTrackEnd].Height();
        }
        else
        {
            _layoutWidth = s[PieceTrackStart].Width() + s[PieceTrackMiddle].Width() + s[PieceTrackEnd].Width();
            _layoutHeight = s[PieceTrackStart].Height();
        }
        _flags &= ~FlagNeedsSize;
    }

    void ScrollElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        PlaceAligned(left, top, right, bottom, !_vertical, _vertical);
    }

    void ScrollElement::GetBarLayout(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
    {
        left = _layoutLeft;
        top = _layoutTop;
        right = _layoutRight;
        bottom = _layoutBottom;
        // These references alias the output edges along the axis, so the arithmetic below writes
        // the results directly for both directions. The edges across the axis keep the full layout
        // breadth.
        int32_t& start = _vertical ? top : left;
        int32_t& end = _vertical ? bottom : right;
        start += _endInset;
        end -= _endInset;
        if (IsFull())
            return;

        const float length = static_cast<float>(end - start);
        float bar = length * _displayPercent;
        float travel = length - bar;
        const int32_t first = PieceBarStart;
        // The minimum is measured on the normal bar pieces even while the hover pieces are drawn,
        // so the bar does not change length when the pointer enters.
        const float minimum = static_cast<float>(
            _vertical ? _sprites[first].Height() + _sprites[first + 1].Height() + _sprites[first + 2].Height()
                      : _sprites[first].Width() + _sprites[first + 1].Width() + _sprites[first + 2].Width());
        // Travel is recomputed along with the bar, so that at the maximum value the longer bar
        // still ends at the track's end. On a track of 100 with percent 0.25 the bar is 25 and
        // travel 75; pieces totalling 40 make them 40 and 60.
        if (minimum > bar)
        {
            bar = minimum;
            travel = length - minimum;
        }
        // Nothing to scroll places the bar at the track's start rather than dividing 0 by 0.
        const float position = _maxValue != 0.0f ? _currentValue / _maxValue : 0.0f;
        // The casts drop fractions: travel 75 at half the maximum moves the start by 37, not 37.5.
        start += static_cast<int32_t>(travel * position);
        end = start + static_cast<int32_t>(bar);
    }

    void ScrollElement::ClampCurrentValue()
    {
        // SetMaxValue keeps the maximum at 0 or above, so the second check cannot push the value
        // below 0. With maximum 0 the result is 0.
        if (_currentValue < 0.0f)
            _currentValue = 0.0f;
        if (_currentValue > _maxValue)
            _currentValue = _maxValue;
    }

    void ScrollElement::DrawPieces(SpriteContext& context, int32_t first, int32_t left, int32_t top, int32_t right,
                                   int32_t bottom, uint32_t color) const
    {
        // This relies on each group in Piece being numbered start, middle, end, so first has to be
        // 0, 3 or 6.
        const Sprite& start = _sprites[first];
        const Sprite& middle = _sprites[first + 1];
        const Sprite& end = _sprites[first + 2];
        if (_vertical)
        {
            context.AddSprite(start, left, top, right, top + start.Height(), color);
            // The middle piece takes whatever the two ends leave: in a vertical rectangle 100 high
            // with ends of 10 each, it covers 80.
            context.AddSprite(middle, left, top + start.Height(), right, bottom - end.Height(), color);
            context.AddSprite(end, left, bottom - end.Height(), right, bottom, color);
        }
        else
        {
            context.AddSprite(start, left, top, left + start.Width(), bottom, color);
            context.AddSprite(middle, left + start.Width(), top, right - end.Width(), bottom, color);
            context.AddSprite(end, right - end.Width(), top, right, bottom, color);
        }
    }

    void ScrollElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        const uint32_t trackColor = ComputeColor(_color, alpha);
        const uint32_t barColor = ComputeColor(_barColor, alpha);
        DrawPieces(context, PieceTrackStart, _layoutLeft, _layoutTop, _layoutRight, _layoutBottom, trackColor);
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        GetBarLayout(left, top, right, bottom);
        const bool hover = (_flags & FlagMouseOver) != 0 && _maxValue > 0.0f;
        DrawPieces(context, hover ? PieceHoverStart : PieceBarStart, left, top, right, bottom, barColor);
    }

    void ScrollElement::Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                               const UpdateState& state)
    {
        Element::Update(time, ui, dialog, state);
        if (IsFull())
        {
            _currentValue = 0.0f;
            return;
        }

        const int32_t x = state.mouseX;
        const int32_t y = state.mouseY;
        if (state.leftPressed && (_flags & FlagMouseOver) != 0)
        {
            int32_t left = 0, top = 0, right = 0, bottom = 0;
            GetBarLayout(left, top, right, bottom);
            if (x >= left && x <= right && y >= top && y <= bottom)
            {
                // Movement is later computed from this saved value rather than added up from call
                // to call, so rounding does not build up during a drag.
                _dragStartValue = _currentValue;
                _flags |= FlagPressedInside;
                if (ui != nullptr)
                    ui->Play(UserInterface::SoundButtonPressed);
            }
            else
            {
                // A bar showing everything pages by nothing rather than by maximum / 0.
                const float page = _displayPercent < 1.0f ? _maxValue / (1.0f / _displayPercent - 1.0f) : 0.0f;
                // With 100 visible out of 400, the percent is 0.25 and the maximum 300, so the
                // page is 300 / (4 - 1) = 100, one visible length.
                bool paged = true;
                if ((_vertical && y > bottom) || x > right)
                    _currentValue += page;
                else if ((_vertical && y < top) || x < left)
                    _currentValue -= page;
                else
                    paged = false;
                if (paged && ui != nullptr)
                    ui->Play(UserInterface::SoundButtonPressed);
                // A page near an end is cut short: 250 plus 100 with maximum 300 becomes 300.
                ClampCurrentValue();
            }
        }

        const bool inDragZone = x >= _layoutLeft - DragZoneMargin && x <= _layoutRight + DragZoneMargin &&
                                y >= _layoutTop - DragZoneMargin && y <= _layoutBottom + DragZoneMargin;
        if ((_flags & FlagPressedInside) != 0 && !inDragZone)
        {
            // The pressed flag stays set, so a pointer that comes back within the margin picks the
            // drag up again from its current offset.
            _currentValue = _dragStartValue;
            return;
        }
        if ((_flags & FlagPressedInside) != 0 && state.leftReleased)
        {
            // Clearing the flag here makes the check below return, so the value set by the last
            // drag step stands and this call's offset is not applied.
            _flags &= ~FlagPressedInside;
            if (ui != nullptr)
                ui->Play(UserInterface::SoundButtonActivated);
        }
        if ((_flags & FlagPressedInside) == 0)
            return;
        const float length = static_cast<float>(_vertical ? _layoutBottom - _layoutTop : _layoutRight - _layoutLeft);
        const float travel = length - length * _displayPercent;
        // The offset is subtracted below, so a negative one raises the value. With length 200,
        // percent 0.25 and maximum 300, travel is 150 and an offset of -30 adds 60 to the start
        // value.
        const float offset = static_cast<float>(_vertical ? state.dragOffsetY : state.dragOffsetX);
        // No travel (the bar fills its track) drags by nothing rather than dividing by 0.
        _currentValue = travel > 0.0f ? _dragStartValue - (offset / travel) * _maxValue : _dragStartValue;
        ClampCurrentValue();
    }
}
