/*
 * Joins a number edit and two buttons into one field and stores only the increment itself. Value,
 * range and editing state are fetched from the edit through NumberEdit, which gives null unless
 * all three slots hold the right classes, so the accessors need no checks of their own beyond that
 * null. Measuring, layout and drawing are looser: they go slot by slot and cope with missing
 * children. Update runs the base first, then sets the buttons' enabling and applies a click to the
 * edit.
 */
#include "ui/SpinnerElement.h"

#include "ui/ButtonElement.h"
#include "ui/NumberEditElement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace UI
{
    REFLECTED_TYPE_DEFINE(SpinnerElement, Element);

    // Exported, so that other modules may bind the constant to references.
    constexpr int32_t SpinnerElement::SlotCount;

    SpinnerElement::SpinnerElement() : _increment(1) {}

    SpinnerElement::~SpinnerElement() {}

    bool SpinnerElement::IsComplete() const
    {
        // The count is checked first so that Child is not asked for a slot that does not exist.
        if (ChildCount() < SlotCount)
            return false;
        const Element* edit = Child(SlotNumberEdit);
        const Element* increment = Child(SlotIncrement);
        const Element* decrement = Child(SlotDecrement);
        // These class tests are what the static_casts in NumberEdit and Button rely on; loosening
        // them would make those casts invalid.
        return edit != nullptr && edit->IsDerivedFrom(NumberEditElement::TypeId()) && increment != nullptr &&
               increment->IsDerivedFrom(ButtonElement::TypeId()) && decrement != nullptr &&
               decrement->IsDerivedFrom(ButtonElement::TypeId());
    }

    NumberEditElement* SpinnerElement::NumberEdit() const
    {
        // Checked anew on each call, so a child replaced in the meantime is not cast to the wrong
        // class.
        return IsComplete() ? static_cast<NumberEditElement*>(Child(SlotNumberEdit)) : nullptr;
    }

    ButtonElement* SpinnerElement::Button(int32_t slot) const
    {
        // Pass only SlotIncrement or SlotDecrement: completeness says that those two are buttons,
        // while slot 0 holds the edit and would be cast wrongly.
        return IsComplete() ? static_cast<ButtonElement*>(Child(slot)) : nullptr;
    }

    void SpinnerElement::SlotPaddedSize(int32_t slot, int32_t& width, int32_t& height) const
    {
        // Zeroed up front so that an empty, missing or hidden child adds nothing to the sums of
        // the callers.
        width = 0;
        height = 0;
        Element* child = slot < ChildCount() ? Child(slot) : nullptr;
        if (child != nullptr && child->IsVisible())
            child->GetPaddedSize(width, height);
    }

    void SpinnerElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        int32_t editWidth = 0, editHeight = 0, incrementWidth = 0, incrementHeight = 0, decrementWidth = 0,
                decrementHeight = 0;
        SlotPaddedSize(SlotNumberEdit, editWidth, editHeight);
        SlotPaddedSize(SlotIncrement, incrementWidth, incrementHeight);
        SlotPaddedSize(SlotDecrement, decrementWidth, decrementHeight);
        // An edit of 60 x 20 with buttons of 16 x 12 and 18 x 12 gives a width of 60 + 18 = 78 and
        // a height of max(20, 24) = 24.
        _layoutWidth = editWidth + std::max(incrementWidth, decrementWidth);
        _layoutHeight = std::max(editHeight, incrementHeight + decrementHeight);
        _flags &= ~FlagNeedsSize;
    }

    void SpinnerElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        // Brings the size up to date before the spinner is placed; it returns at once when the
        // size is still current.
        ComputeSize();
        PlaceAligned(left, top, right, bottom);
        int32_t editWidth = 0, editHeight = 0, incrementWidth = 0, incrementHeight = 0;
        SlotPaddedSize(SlotNumberEdit, editWidth, editHeight);
        SlotPaddedSize(SlotIncrement, incrementWidth, incrementHeight);
        // Placed at 0, 0 with a size of 78 x 24 and an increment button 12 high, the split is 60
        // and the middle 12: the edit gets 0 to 60, the buttons 60 to 78, one above the other. A
        // hidden increment button has height 0, which leaves the whole column to the decrement
        // button.
        const int32_t split = _layoutLeft + editWidth;
        const int32_t middle = _layoutTop + incrementHeight;
        // The rows follow the slot order, as the loop below indexes them by slot.
        const int32_t rectangles[SlotCount][4] = {
            {_layoutLeft, _layoutTop, split, _layoutBottom},
            {split, _layoutTop, _layoutRight, middle},
            {split, middle, _layoutRight, _layoutBottom},
        };
        // Bounded by both counts: a spinner with fewer children is laid out as far as it goes, and
        // children past the third are ignored.
        for (int32_t slot = 0; slot < SlotCount && slot < ChildCount(); ++slot)
        {
            if (Element* child = Child(slot))
                child->ComputeLayout(rectangles[slot][0], rectangles[slot][1], rectangles[slot][2],
                                     rectangles[slot][3]);
        }
    }

    void SpinnerElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        // Completeness is not required here, so an incomplete spinner still shows the children it
        // has.
        for (int32_t slot = 0; slot < SlotCount && slot < ChildCount(); ++slot)
        {
            const Element* child = Child(slot);
            if (child != nullptr && child->IsVisible())
                child->Draw(context, alpha);
        }
    }

    void SpinnerElement::Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                                const UpdateState& state)
    {
        Element::Update(time, ui, dialog, state);
        NumberEditElement* edit = NumberEdit();
        if (edit == nullptr)
            return;
        ButtonElement* increment = Button(SlotIncrement);
        ButtonElement* decrement = Button(SlotDecrement);
        // Read once, before any step, so the enabling below reflects the value from before this
        // update's click. Typed text may lie outside the range, which the comparisons allow for:
        // with a range of 0 to 10, a value of 15 disables the increment button and leaves the
        // decrement button enabled.
        const int32_t value = edit->GetValue();
        // Enabling a button enables its children too: a disabled spinner keeps its buttons disabled.
        const bool enabled = IsEnabled();
        increment->Enable(enabled && value < edit->GetMaxValue());
        decrement->Enable(enabled && value > edit->GetMinValue());

        // If both buttons fired, the increment wins. An increment of 0 leaves the step at 0, so a
        // click then changes nothing and posts no event.
        int32_t step = 0;
        if (increment->WasActivated())
            step = _increment;
        else if (decrement->WasActivated())
            step = -_increment;
        if (step == 0)
            return;
        // Summed wide and saturated: the edit clamps what reaches it, a 32-bit sum could wrap past its range.
        const int64_t sum = static_cast<int64_t>(value) + static_cast<int64_t>(step);
        // A value of 2147483640 plus a step of 10 is held at 2147483647; in 32 bits it could wrap
        // to -2147483646 and the edit would clamp it to the wrong end of its range.
        const int64_t saturated = std::min<int64_t>(std::max<int64_t>(sum, std::numeric_limits<int32_t>::min()),
                                                    std::numeric_limits<int32_t>::max());
        edit->SetValue(static_cast<int32_t>(saturated));
        // Posted even when clamping left the value as it was.
        Post(ui, dialog, ElementEvent::ValueChanged, state.mouseX, state.mouseY, 0, nullptr);
    }

    int32_t SpinnerElement::GetValue() const
    {
        const NumberEditElement* edit = NumberEdit();
        // The 0 of an incomplete spinner looks the same as a real value of 0; callers that must
        // tell them apart ask IsComplete.
        return edit != nullptr ? edit->GetValue() : 0;
    }

    void SpinnerElement::SetValue(int32_t value)
    {
        if (NumberEditElement* edit = NumberEdit())
            edit->SetValue(value);
    }

    void SpinnerElement::SetMinMax(int32_t minimum, int32_t maximum)
    {
        if (NumberEditElement* edit = NumberEdit())
            edit->SetMinMax(minimum, maximum);
    }

    int32_t SpinnerElement::GetMinValue() const
    {
        const NumberEditElement* edit = NumberEdit();
        return edit != nullptr ? edit->GetMinValue() : 0;
    }

    int32_t SpinnerElement::GetMaxValue() const
    {
        const NumberEditElement* edit = NumberEdit();
        return edit != nullptr ? edit->GetMaxValue() : 0;
    }

    bool SpinnerElement::IsActive() const
    {
        const NumberEditElement* edit = NumberEdit();
        return edit != nullptr && edit->IsActive();
    }

    void SpinnerElement::SetElementId(int32_t id)
    {
        Element::SetElementId(id);
        // Only the edit present now receives the id, so call this once all three children are in
        // place, and again after replacing the edit.
        if (NumberEditElement* edit = NumberEdit())
            edit->SetElementId(id);
    }
}
