#pragma once

#include "system/Api.h"
#include "ui/Element.h"

#include <cstdint>

namespace UI
{
    // A push button: one visual per state, a label and a colour per state, which the label takes. Visuals and label
    // are ordinary child elements in five slots, each possibly empty; the slot of a visual is the state it shows, so
    // the child drawn is the one at the index of the current state, followed by the label.
    //
    // Each update chooses the state from the mouse and the enable flags. A click is a left press over the button
    // followed by a release over it without the mouse having left it in between (pressed-inside); the button then
    // fires: activated for that update, a ButtonActivated event with the mouse position, and the activation sound.
    // The key id, an action of the input configuration's key map, fires the button too, wherever the mouse is.
    //
    // Measured size: the label's padded size, each dimension raised to that of the current state's visual and to
    // the minimum size; a state whose visual differs in size changes the button's size. Hidden children take no
    // space and are not drawn.
    class QUENDLE_API ButtonElement : public Element
    {
        REFLECTED_TYPE(ButtonElement);

    public:
        enum State : int32_t
        {
            StateNormal = 0,
            StateDisabled = 1,
            StateHover = 2,
            StatePressed = 3,
        };
        static constexpr int32_t StateCount = 4;

        // The child slots: the four state visuals at their state's index, then the label.
        static constexpr int32_t SlotLabel = StateCount;
        static constexpr int32_t SlotCount = SlotLabel + 1;

        // The key id of a button without a key binding.
        static constexpr int32_t NoKey = -1;

        // No key, state normal, all four colours 0, no children.
        ButtonElement();
        ButtonElement(const ButtonElement& source) = default;
        ButtonElement& operator=(const ButtonElement& source) = default;
        ~ButtonElement() override;

        void ComputeSize() override;
        // The border over the rectangle, the button placed in it by its alignment, and the label and the current
        // state's visual laid out over the button's own rectangle.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // The border with the alpha given; the current state's visual and the label with it halved when dimmed.
        void Draw(SpriteContext& context, unsigned char alpha) const override;
        // The children and the mouse events first (Element::Update); then the state, the press and the firing.
        void Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                    const UpdateState& state) override;
        // Enables or disables the button and its children. The label takes the disabled colour when the button is
        // left not enabled, and the current state's colour when it is enabled again.
        void Enable(bool enable) override;

        // An action id of the key map whose press fires the button; NoKey (or any id outside the key map's range)
        // for none.
        void SetKeyId(int32_t id) { _keyId = id; }
        int32_t GetKeyId() const { return _keyId; }
        int32_t GetState() const { return _state; }
        uint32_t GetStateColor(int32_t state) const { return _colors[state]; }
        // The colour the label takes in the state; applied at the next change of state.
        void SetStateColor(int32_t state, uint32_t color) { _colors[state] = color; }

    protected:
        // The key id lies in the key map's range and the state's key map reports its action pressed.
        bool WasKeyPressed(const UpdateState& state) const;
        // The child in the slot, or null when the slot is empty or missing.
        Element* SlotChild(int32_t slot) const;
        // The same, null also for a hidden child: what measuring and drawing take.
        Element* ShownSlotChild(int32_t slot) const;
        // Draw's work with an overlay (a check box's mark; null for none) between the visual and the label, drawn
        // with its own alpha: the label stays on top of both.
        void DrawWithOverlay(SpriteContext& context, unsigned char alpha, const Element* overlay,
                             unsigned char overlayAlpha) const;

    private:
        // Fires the button: pressed-inside ends, activated is set, ButtonActivated goes to the queue with the
        // mouse position and the activation sound plays.
        void Fire(UserInterface* ui, DialogInstance* dialog, const UpdateState& state);

        int32_t _keyId;
        int32_t _state;
        uint32_t _colors[StateCount];
    };
}
