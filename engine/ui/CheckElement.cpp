/*
 * Adds a checked state and a mark to the button, leaving state choice, sound and firing to the
 * base class. Update settles the toggle before handing over, so the box already has its new value
 * when the base posts the activation.
 */
#include "ui/CheckElement.h"

#include "ui/UserInterface.h"

#include <algorithm>

namespace UI
{
    REFLECTED_TYPE_DEFINE(CheckElement, ButtonElement);

    constexpr int32_t CheckElement::SlotCheckMark;

    CheckElement::CheckElement() : _checked(false) {}

    CheckElement::~CheckElement() {}

    void CheckElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        // The base result is a floor that the mark can raise: a 16 by 16 button with a 20 by 12
        // mark measures 20 by 16.
        ButtonElement::ComputeSize();
        if (Element* mark = ShownSlotChild(SlotCheckMark))
        {
            mark->ComputeSize();
            _layoutWidth = std::max(_layoutWidth, mark->GetLayoutWidth());
            _layoutHeight = std::max(_layoutHeight, mark->GetLayoutHeight());
        }
    }

    void CheckElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        ButtonElement::ComputeLayout(left, top, right, bottom);
        if (Element* mark = SlotChild(SlotCheckMark))
            mark->ComputeLayout(_layoutLeft, _layoutTop, _layoutRight, _layoutBottom);
    }

    void CheckElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        // When dimmed, an alpha of 200 draws the mark at 100 and the visual and label at 50.
        if ((_flags & FlagDimmed) != 0)
            alpha = static_cast<unsigned char>(alpha >> 1);
        DrawWithOverlay(context, alpha, _checked ? ShownSlotChild(SlotCheckMark) : nullptr, alpha);
    }

    void CheckElement::Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                              const UpdateState& state)
    {
        if (IsEnabled())
        {
            const uint32_t clickFlags = FlagMouseOver | FlagPressedInside;
            const bool clicked = state.leftReleased && (_flags & clickFlags) == clickFlags;
            // The key toggles only a box that its button part will fire: one that no dialog nearer the front took
            // the press from.
            if (clicked || (WasKeyPressed(state) && (ui == nullptr || !ui->IsKeyTaken(GetKeyId()))))
                _checked = !_checked;
        }
        // This must follow the toggle, because firing clears the pressed-inside flag tested above.
        // The key is merely queried there and taken here.
        ButtonElement::Update(time, ui, dialog, state);
    }
}
