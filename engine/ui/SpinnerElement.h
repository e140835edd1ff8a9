#pragma once

#include "system/Api.h"
#include "ui/Element.h"

#include <cstdint>

namespace UI
{
    class ButtonElement;
    class NumberEditElement;

    // A whole-number field with two buttons stacked to its right, the increment button above the decrement button.
    // The spinner holds no value of its own: its value is the number edit's text. A click on a button adds or
    // subtracts the increment (clamped to the edit's range) and posts ValueChanged with the mouse position; each
    // update enables the increment button only below the edit's maximum and the decrement button only above its
    // minimum, which shows from the buttons' next update.
    //
    // Children: three slots, 0 the number edit, 1 the increment button, 2 the decrement button. A spinner whose
    // slots do not hold these three is incomplete: its members read 0 and change nothing but the spinner's own id,
    // its update adds nothing to the base's, and its description makes it disabled.
    //
    // Measured size: the edit's padded width plus the wider button's, and the larger of the edit's padded height
    // and the two buttons' together. Hidden children take no space and are not drawn.
    class QUENDLE_API SpinnerElement : public Element
    {
        REFLECTED_TYPE(SpinnerElement);

    public:
        enum Slot : int32_t
        {
            SlotNumberEdit = 0,
            SlotIncrement = 1,
            SlotDecrement = 2,
        };
        static constexpr int32_t SlotCount = 3;

        // Increment 1, no children.
        SpinnerElement();
        SpinnerElement(const SpinnerElement& source) = default;
        SpinnerElement& operator=(const SpinnerElement& source) = default;
        ~SpinnerElement() override;

        void ComputeSize() override;
        // The border over the rectangle, the spinner placed in it by its alignment; the edit takes its padded width
        // at the left over the full height, the buttons the rest, the increment button its padded height on top.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // The border, then each child with the alpha given (each child dims itself).
        void Draw(SpriteContext& context, unsigned char alpha) const override;
        // The children and the mouse events first (Element::Update); then the buttons' enabling and the step of a
        // button fired in this update. A disabled spinner keeps both buttons disabled.
        void Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                    const UpdateState& state) override;

        // The edit's text read as a number, not clamped.
        int32_t GetValue() const;
        // The edit's SetValue: clamped to its range; nothing while the edit is being edited.
        void SetValue(int32_t value);
        // The edit's range, the shown value clamped again.
        void SetMinMax(int32_t minimum, int32_t maximum);
        int32_t GetMinValue() const;
        int32_t GetMaxValue() const;
        // The edit is being edited.
        bool IsActive() const;
        // The id of the spinner and of its edit, so that the events of both carry it.
        void SetElementId(int32_t id);
        void SetIncrement(int32_t increment) { _increment = increment; }
        int32_t GetIncrement() const { return _increment; }

        // The three slots hold a number edit and two buttons.
        bool IsComplete() const;

    private:
        // The slot's child as its class, or null when the spinner is incomplete.
        NumberEditElement* NumberEdit() const;
        ButtonElement* Button(int32_t slot) const;
        // The padded size of the slot's child; 0 x 0 when it is empty, missing or hidden.
        void SlotPaddedSize(int32_t slot, int32_t& width, int32_t& height) const;

        int32_t _increment;
    };
}
