#pragma once

#include "system/Api.h"
#include "system/String.h"
#include "ui/Element.h"
#include "ui/Sprite.h"

#include <cstdint>

namespace UI
{
    class SliderDescription;

    // A horizontal track with a thumb over a value between a minimum and a maximum. A press on the track beside the
    // thumb steps the value by (maximum - minimum) / steps; a press on the thumb starts a drag that moves the value
    // with the pointer at the thumb's own scale until the button is released within 32 units of the slider. While
    // the pointer is farther away during a drag the value shows where the drag started. Every change made by the
    // player queues ElementEvent::SliderChanged. An optional value child (child 0: a NumberElement, kept up to date,
    // or a TextElement with parameters) follows the thumb, on its right or, near the right end, on its left.
    //
    // The value is clamped into [minimum, maximum] on each update; a NaN becomes the minimum. Enable does not change
    // how the slider answers or draws; dimmed halves its alpha.
    class QUENDLE_API SliderElement : public Element
    {
        REFLECTED_TYPE(SliderElement);

    public:
        // The sprites, in the order they are stored.
        enum Piece : int32_t
        {
            PieceTrackLeft = 0,
            PieceTrackMiddle = 1,
            PieceTrackRight = 2,
            PieceThumb = 3,
            PieceThumbHover = 4,
        };
        static constexpr int32_t PieceCount = 5;
        static constexpr int32_t SlotValue = 0;
        // How far around the slider a drag goes on: farther away the value shows the drag's start.
        static constexpr int32_t DragMargin = 32;

        // No sprites or children, track offset and thumb inset 0, range 0 to 1 in 10 steps, value 0.25.
        SliderElement();
        SliderElement(const SliderElement& source) = default;
        SliderElement& operator=(const SliderElement& source) = default;
        ~SliderElement() override;

        // Width: the wider of the thumb and the track's three pieces; height: the tallest of the value child's
        // padded height, the track's left end and the thumb; only while needs-size is set.
        void ComputeSize() override;
        // The border, then the slider over the whole granted width (less its padding), placed vertically by its
        // alignment; the value child beside the thumb, from the track's top to the slider's bottom.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // The border; the track at the track offset, the thumb (the hover one while the pointer is over the thumb)
        // at the top, all in the element's colour with the alpha (halved when dimmed); the value child.
        void Draw(SpriteContext& context, unsigned char alpha) const override;
        // The element's update, then the thumb's hover, presses beside the thumb, the drag, the clamp and the value
        // child.
        void Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                    const UpdateState& state) override;

        // Stored as given; the next update clamps the value.
        void SetMinimumValue(float value) { _minimum = value; }
        void SetMaximumValue(float value) { _maximum = value; }
        void SetCurrentValue(float value) { _current = value; }
        float GetCurrentValue() const { return _current; }
        float GetMinimumValue() const { return _minimum; }
        float GetMaximumValue() const { return _maximum; }
        int32_t GetSteps() const { return _steps; }
        int32_t GetTrackOffset() const { return _trackOffset; }
        int32_t GetThumbInset() const { return _thumbInset; }
        bool IsThumbHovered() const { return _thumbHover; }
        Sprite GetSprite(int32_t piece) const { return _sprites[piece]; }

        // A parameter of the value child's text when it is a TextElement (its SetParameter); otherwise nothing.
        void SetParameter(int32_t index, const System::String& text);

        // The thumb's travel: the layout width less the thumb's width (halved by a shift, twice) and twice the inset.
        int32_t GetTravel() const;
        // The thumb's rectangle, all bounds included when the pointer is tested against it.
        void GetSliderBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;

    private:
        friend class SliderDescription;

        // The thumb's offset along the travel for the current value; 0 when the range is 0.
        int32_t GetThumbOffset() const;
        // Shows the value in a NumberElement value child: truncated toward zero when it shows whole numbers.
        void UpdateNumber();
        Element* GetValueChild() const { return ChildCount() > SlotValue ? Child(SlotValue) : nullptr; }

        Sprite _sprites[PieceCount];
        int32_t _trackOffset;
        int32_t _thumbInset;
        float _minimum;
        float _maximum;
        int32_t _steps;
        bool _thumbHover;
        float _current;
        float _dragStart;
    };
}
