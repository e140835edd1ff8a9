#pragma once

#include "system/Api.h"
#include "ui/ButtonElement.h"

#include <cstdint>

namespace UI
{
    // A check box: a button that inverts its checked state when it is clicked or its key is pressed, and shows a
    // check mark (child slot 5, after the button's five; possibly empty) while checked.
    //
    // The toggle is decided at the start of the update, on the mouse-over and pressed-inside flags the previous
    // update left, before the button's own update refreshes them; in the ordinary click both agree, so the box
    // toggles and fires ButtonActivated in the same update. The measured size is at least the check mark's
    // measured size.
    class QUENDLE_API CheckElement : public ButtonElement
    {
        REFLECTED_TYPE(CheckElement);

    public:
        static constexpr int32_t SlotCheckMark = ButtonElement::SlotCount;

        // Not checked, and the button's defaults.
        CheckElement();
        CheckElement(const CheckElement& source) = default;
        CheckElement& operator=(const CheckElement& source) = default;
        ~CheckElement() override;

        void ComputeSize() override;
        // The button's layout, then the check mark over the check box's own rectangle.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // Halves the alpha once when dimmed and draws the button with it (which halves it again for the visual and
        // the label); the check mark, while checked, with the once-halved alpha over the visual and under the label,
        // so that a mark drawn as a face (a checked tool button's) keeps the button's icon in view.
        void Draw(SpriteContext& context, unsigned char alpha) const override;
        void Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                    const UpdateState& state) override;

        bool IsChecked() const { return _checked; }
        // Sets the checked state: no event, no sound.
        void EnableCheck(bool checked) { _checked = checked; }

    private:
        bool _checked;
    };
}
