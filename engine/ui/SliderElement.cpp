/*
 * Measures, places, draws and drives a slider whose thumb position is worked out from the value
 * whenever it is needed and is not stored. Layout, drawing and hit testing all use GetThumbOffset,
 * so they agree for a given value and layout. Update tests the pointer against the thumb, applies
 * a press or a drag, clamps the value and then hands it to the value child. The child is
 * positioned only in ComputeLayout, so a changed value moves it at the next layout.
 */
#include "ui/SliderElement.h"

#include "ui/NumberElement.h"
#include "ui/SliderDescription.h"
#include "ui/SpriteContext.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <algorithm>
#include <cmath>

namespace UI
{
    REFLECTED_TYPE_DEFINE(SliderElement, Element);

    namespace
    {
        // A float holds 2^30 exactly and it fits an int32_t, whereas the largest int32_t rounds up
        // to 2^31 as a float and would no longer fit.
        constexpr float SliderOffsetLimit = 1073741824.0f;  // 2^30
    }

    SliderElement::SliderElement()
        : _trackOffset(0), _thumbInset(0), _minimum(0.0f), _maximum(1.0f), _steps(SliderDescription::DefaultSteps),
          _thumbHover(false), _current(0.25f), _dragStart(0.25f)
    {
    }

    SliderElement::~SliderElement() {}

    void SliderElement::ComputeSize()
    {
        // The size is cached: whatever changes a sprite or the child must set the flag again, or
        // the old size stays.
        if (!NeedsSizeCalc())
            return;
        const int32_t trackWidth = _sprites[PieceTrackLeft].Width() + _sprites[PieceTrackMiddle].Width() +
                                   _sprites[PieceTrackRight].Width();
        int32_t childWidth = 0, childHeight = 0;
        if (Element* child = GetValueChild())
            child->GetPaddedSize(childWidth, childHeight);
        // The middle piece counts with its own width here although Draw stretches it. Ends of 8
        // with a middle of 100 give 116, which wins over a thumb of 20.
        _layoutWidth = std::max(_sprites[PieceThumb].Width(), trackWidth);
        _layoutHeight = std::max({childHeight, _sprites[PieceTrackLeft].Height(), _sprites[PieceThumb].Height()});
        _flags &= ~FlagNeedsSize;
    }

    int32_t SliderElement::GetTravel() const
    {
        // With bounds 10 to 210, a thumb 21 wide and an inset of 2, this is 210 - 2 * (10 + 2) -
        // 10 = 176. A narrow layout can make it zero or negative, so test it before dividing by
        // it.
        return _layoutRight - 2 * ((_sprites[PieceThumb].Width() >> 1) + _thumbInset) - _layoutLeft;
    }

    int32_t SliderElement::GetThumbOffset() const
    {
        // An empty range has no proportion to show and would divide by zero below.
        const float range = _maximum - _minimum;
        if (range == 0.0f)
            return 0;
        // With a travel of 176 and a range of 0 to 1, a value of 0.25 gives 44. A value set below
        // the minimum gives a negative offset until the next update clamps it.
        const float offset = std::trunc(static_cast<float>(GetTravel()) * ((_current - _minimum) / range));
        // A NaN or a value that no int32 holds (possible before the next update clamps the value) is kept to
        // where the conversion is defined.
        if (offset != offset)
            return 0;
        return static_cast<int32_t>(std::max(-SliderOffsetLimit, std::min(offset, SliderOffsetLimit)));
    }

    void SliderElement::GetSliderBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
    {
        // Continuing with left 10, inset 2 and offset 44, a thumb 21 wide spans 56 to 77. The
        // track offset plays no part, since the thumb sits at the top of the layout.
        left = _layoutLeft + _thumbInset + GetThumbOffset();
        top = _layoutTop;
        right = left + _sprites[PieceThumb].Width();
        bottom = _layoutTop + _sprites[PieceThumb].Height();
    }

    void SliderElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        // The slider must be placed before the child, because the thumb offset used below depends
        // on the placed left and right bounds.
        PlaceAligned(left, top, right, bottom, true, false);

        Element* child = GetValueChild();
        if (child == nullptr)
            return;
        int32_t childWidth = 0, childHeight = 0;
        child->GetPaddedSize(childWidth, childHeight);
        const int32_t thumbLeft = _layoutLeft + _thumbInset + GetThumbOffset();
        const int32_t thumbWidth = _sprites[PieceThumb].Width();
        // With the right bound at 210, an inset of 2 and a child 40 wide, a thumb at 56 (width 21)
        // reaches 117, so the child starts at 79. A thumb at 188 would reach 249, so the child
        // goes to its left, at 148.
        const int32_t childLeft = thumbLeft + thumbWidth + childWidth < _layoutRight
                                      ? thumbLeft + thumbWidth + _thumbInset
                                      : thumbLeft - childWidth;
        child->ComputeLayout(childLeft, _layoutTop + _trackOffset, childLeft + childWidth, _layoutBottom);
    }

    void SliderElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        const uint32_t color = ComputeColor(_color, alpha);
        const int32_t trackTop = _layoutTop + _trackOffset;
        const Sprite& trackLeft = _sprites[PieceTrackLeft];
        const Sprite& trackMiddle = _sprites[PieceTrackMiddle];
        const Sprite& trackRight = _sprites[PieceTrackRight];
        context.AddSprite(trackLeft, _layoutLeft, trackTop, color);
        // The middle is stretched to fill whatever the two ends leave of the placed width.
        context.AddSprite(trackMiddle, _layoutLeft + trackLeft.Width(), trackTop, _layoutRight - trackRight.Width(),
                          trackTop + trackMiddle.Height(), color);
        context.AddSprite(trackRight, _layoutRight - trackRight.Width(), trackTop, color);
        // Added after the track so that it lies over it. Position and hit area come from the
        // normal thumb's size even while the hover piece is shown.
        context.AddSprite(_sprites[_thumbHover ? PieceThumbHover : PieceThumb],
                          _layoutLeft + _thumbInset + GetThumbOffset(), _layoutTop, color);
        if (Element* child = GetValueChild())
            child->Draw(context, alpha);
    }

    void SliderElement::Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                               const UpdateState& state)
    {
        Element::Update(time, ui, dialog, state);
        const int32_t x = state.mouseX;
        const int32_t y = state.mouseY;
        int32_t thumbLeft = 0, thumbTop = 0, thumbRight = 0, thumbBottom = 0;
        // Taken before the value changes, so hover and press are judged against the thumb as it
        // stood when this update began.
        GetSliderBounds(thumbLeft, thumbTop, thumbRight, thumbBottom);
        const bool pressed = state.leftPressed && (_flags & FlagMouseOver) != 0;
        const float range = _maximum - _minimum;

        if (x >= thumbLeft && x <= thumbRight && y >= thumbTop && y <= thumbBottom)
        {
            _thumbHover = true;
            if (pressed)
            {
                // The drag is computed from this value each time and not from the previous
                // update's result, so rounding does not build up.
                _dragStart = _current;
                _flags |= FlagPressedInside;
                if (ui != nullptr)
                    ui->Play(UserInterface::SoundButtonPressed);
            }
        }
        else
        {
            _thumbHover = false;
            // A press directly above or below the thumb, within its width, does nothing.
            if (pressed && (x > thumbRight || x < thumbLeft))
            {
                // With a range of 0 to 1 and 10 steps, a press to the right takes 0.25 to 0.35.
                // The sum may pass an end of the range; the clamp at the end of the update brings
                // it back.
                const float step = range / static_cast<float>(_steps);
                _current = x > thumbRight ? _current + step : _current - step;
                Post(ui, dialog, ElementEvent::SliderChanged, x, y, 0, nullptr);
                if (ui != nullptr)
                    ui->Play(UserInterface::SoundButtonPressed);
            }
        }

        const bool inDragZone = x >= _layoutLeft - DragMargin && x <= _layoutRight + DragMargin &&
                                y >= _layoutTop - DragMargin && y <= _layoutBottom + DragMargin;
        if ((_flags & FlagPressedInside) != 0 && !inDragZone)
        {
            // Away from the slider the drag shows its start and stays armed.
            _current = _dragStart;
            UpdateNumber();
            return;
        }
        // The flag is cleared before the drag code below, so the update that sees the release no
        // longer moves the value.
        if ((_flags & FlagPressedInside) != 0 && state.leftReleased)
        {
            _flags &= ~FlagPressedInside;
            if (ui != nullptr)
                ui->Play(UserInterface::SoundButtonActivated);
        }
        const int32_t travel = GetTravel();
        if ((_flags & FlagPressedInside) != 0 && travel > 0)
        {
            // A negative dragOffsetX raises the value: with a travel of 176, a range of 1 and a
            // start of 0.25, an offset of -44 gives 0.5. The travel test above keeps this from
            // dividing by zero.
            const float value = _dragStart - (static_cast<float>(state.dragOffsetX) / static_cast<float>(travel)) * range;
            if (value != _current)
            {
                _current = value;
                Post(ui, dialog, ElementEvent::SliderChanged, x, y, 0, nullptr);
            }
        }

        // Written so that a NaN fails the first test and becomes the minimum.
        if (!(_current >= _minimum))
            _current = _minimum;
        // Tested after the minimum, so the maximum wins if the two are set the wrong way round:
        // with minimum 5 and maximum 3, a value of 4 becomes 5 and then 3.
        if (_current > _maximum)
            _current = _maximum;
        UpdateNumber();
    }

    void SliderElement::SetParameter(int32_t index, const System::String& text)
    {
        Element* child = GetValueChild();
        // The type test is what makes the downcast valid, as the description may supply a child of
        // another class.
        if (child != nullptr && child->IsDerivedFrom(TextElement::TypeId()))
            static_cast<TextElement*>(child)->SetParameter(index, text);
    }

    void SliderElement::UpdateNumber()
    {
        Element* child = GetValueChild();
        if (child == nullptr || !child->IsDerivedFrom(NumberElement::TypeId()))
            return;
        auto* number = static_cast<NumberElement*>(child);
        // A whole-number child shows 7 for 7.9 while the slider itself keeps the fraction, so slow
        // drags are not lost.
        if (number->GetNumberType() == NumberDescription::NumberInteger)
            number->SetValue(static_cast<int32_t>(_current));
        else
            number->SetValue(_current);
    }
}
