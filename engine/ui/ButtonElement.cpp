/*
 * Runs a push button whose current state selects which child is measured, laid out and drawn
 * beneath the label. Update drives it: the base update refreshes the mouse flags, the state is
 * chosen from them, and a completed click or a bound key ends in Fire. The press is remembered
 * between updates in FlagPressedInside, while the activation flag is renewed by each visible
 * update. Measuring and drawing skip hidden children, whereas layout and colouring reach them too.
 */
#include "ui/ButtonElement.h"

#include "input/KeyMap.h"
#include "ui/UserInterface.h"

#include <algorithm>

namespace UI
{
    REFLECTED_TYPE_DEFINE(ButtonElement, Element);

    // Exported, so that other modules may bind the constants to references.
    constexpr int32_t ButtonElement::StateCount;
    constexpr int32_t ButtonElement::SlotLabel;
    constexpr int32_t ButtonElement::SlotCount;
    constexpr int32_t ButtonElement::NoKey;

    ButtonElement::ButtonElement() : _keyId(NoKey), _state(StateNormal), _colors{0, 0, 0, 0} {}

    ButtonElement::~ButtonElement() {}

    Element* ButtonElement::SlotChild(int32_t slot) const
    {
        // The range test lets a button with fewer than five children work, such as one just
        // constructed, whose missing slots read as empty.
        return slot >= 0 && slot < ChildCount() ? Child(slot) : nullptr;
    }

    Element* ButtonElement::ShownSlotChild(int32_t slot) const
    {
        Element* child = SlotChild(slot);
        return child != nullptr && child->IsVisible() ? child : nullptr;
    }

    void ButtonElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        int32_t width = 0;
        int32_t height = 0;
        if (Element* label = ShownSlotChild(SlotLabel))
            label->GetPaddedSize(width, height);
        // The size depends on the current state's visual alone, which is why Update asks for a new
        // measurement when the state changes.
        if (Element* visual = ShownSlotChild(_state))
        {
            int32_t visualWidth = 0;
            int32_t visualHeight = 0;
            visual->GetPaddedSize(visualWidth, visualHeight);
            width = std::max(width, visualWidth);
            height = std::max(height, visualHeight);
        }
        // A 60 by 20 label, an 80 by 18 visual and a minimum of 0 by 24 give 80 by 24.
        _layoutWidth = std::max(width, _minWidth);
        _layoutHeight = std::max(height, _minHeight);
        _flags &= ~FlagNeedsSize;
    }

    void ButtonElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        // This has to precede the children's layout, because they are given the button's own
        // rectangle from the layout fields, not the rectangle passed in.
        PlaceAligned(left, top, right, bottom);
        if (Element* label = SlotChild(SlotLabel))
            label->ComputeLayout(_layoutLeft, _layoutTop, _layoutRight, _layoutBottom);
        // Visuals of other states are not laid out here; Update does it when it switches to them.
        if (Element* visual = SlotChild(_state))
            visual->ComputeLayout(_layoutLeft, _layoutTop, _layoutRight, _layoutBottom);
    }

    void ButtonElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        DrawWithOverlay(context, alpha, nullptr, alpha);
    }

    void ButtonElement::DrawWithOverlay(SpriteContext& context, unsigned char alpha, const Element* overlay,
                                        unsigned char overlayAlpha) const
    {
        Element::Draw(context, alpha);
        // Dimming comes after the border is drawn, so the border keeps the full alpha. An alpha of
        // 255 becomes 127 for visual and label, and the overlay's alpha is left to the caller.
        if ((_flags & FlagDimmed) != 0)
            alpha = static_cast<unsigned char>(alpha >> 1);
        if (const Element* visual = ShownSlotChild(_state))
            visual->Draw(context, alpha);
        if (overlay != nullptr)
            overlay->Draw(context, overlayAlpha);
        if (const Element* label = ShownSlotChild(SlotLabel))
            label->Draw(context, alpha);
    }

    void ButtonElement::Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                               const UpdateState& state)
    {
        // The base update must come first, because the mouse-over flag read below is refreshed
        // there.
        Element::Update(time, ui, dialog, state);
        if (!IsVisible())
            return;
        // Cleared here and set again in Fire, so an activation lasts for one update of a visible
        // button.
        _flags &= ~FlagActivated;
        const bool over = (_flags & FlagMouseOver) != 0;
        if (state.leftPressed && over)
            _flags |= FlagPressedInside;
        const bool pressedInside = (_flags & FlagPressedInside) != 0;

        // Disabled outranks the mouse states. Pressed needs a press that began inside: dragging in
        // from outside with the button held gives hover.
        int32_t chosen = StateNormal;
        if (!IsEnabled())
            chosen = StateDisabled;
        else if (over && pressedInside && state.leftHeld)
            chosen = StatePressed;
        else if (over)
            chosen = StateHover;
        if (chosen != _state)
        {
            _state = chosen;
            // The new visual may have another size. Until the next layout pass it is fitted to the
            // rectangle the button already has.
            SetNeedsSizeCalc();
            if (Element* visual = SlotChild(_state))
                visual->ComputeLayout(_layoutLeft, _layoutTop, _layoutRight, _layoutBottom);
            if (Element* label = SlotChild(SlotLabel))
                label->SetColor(_colors[_state]);
        }

        // Leaving the button while holding the mouse button cancels the press; coming back does not re-arm it.
        if (!over)
            _flags &= ~FlagPressedInside;
        // A disabled button still gets its state and label colour above, but makes no sound and
        // does not fire from mouse or key.
        if (_state == StateDisabled)
            return;
        if (state.leftPressed && over && pressedInside && ui != nullptr)
            ui->Play(UserInterface::SoundButtonPressed);
        // A press outside followed by a release inside is no click, since the flag was not set.
        // When this is true the key test below is not evaluated, so a click does not take the key.
        const bool clicked = state.leftReleased && over && (_flags & FlagPressedInside) != 0;
        // A key press fires the front-most button bound to it, not every one.
        if (clicked || (WasKeyPressed(state) && (ui == nullptr || ui->TakeKey(_keyId))))
            Fire(ui, dialog, state);
    }

    void ButtonElement::Fire(UserInterface* ui, DialogInstance* dialog, const UpdateState& state)
    {
        // Ending the press here means another release cannot fire the button again without a new
        // press.
        _flags = (_flags & ~FlagPressedInside) | FlagActivated;
        // Buttons post their activation whether or not they post mouse events.
        Post(ui, dialog, ElementEvent::ButtonActivated, state.mouseX, state.mouseY, 0, nullptr);
        if (ui != nullptr)
            ui->Play(UserInterface::SoundButtonActivated);
    }

    void ButtonElement::Enable(bool enable)
    {
        // The base goes first so that IsEnabled below gives the resulting state, which is asked
        // instead of trusting the argument.
        Element::Enable(enable);
        Element* label = SlotChild(SlotLabel);
        if (label == nullptr)
            return;
        // Enabled again before the next update, the state may not change: the label takes its colour back here.
        label->SetColor(IsEnabled() ? _colors[_state] : _colors[StateDisabled]);
    }

    // The test runs from cheap to dependent: the id's range and the key map pointer are checked
    // before the map is read, so NoKey (-1) stops at the first comparison.
    bool ButtonElement::WasKeyPressed(const UpdateState& state) const
    {
        // The key map keeps only an id's low byte: an id outside its range would read another action.
        return _keyId >= 0 && _keyId < Input::KeyMap::IdCount && state.keyMap != nullptr &&
               state.keyMap->Pressed(0, _keyId);
    }
}
