#pragma once

#include "collection/Array.h"
#include "system/Api.h"
#include "ui/GroupElement.h"

#include <cstdint>

namespace UI
{
    class CheckElement;

    // A radio group: a group whose descendant check boxes behave as radio buttons. At most one box is checked,
    // the active radio (-1 for none); a click that changes it queues RadioChanged with the newly active box's
    // element id (-1 when the click unchecked the active box). The boxes are the group's descendants, not owned; a
    // copied group shares the boxes of the group it was copied from.
    class QUENDLE_API RadioElement : public GroupElement
    {
        REFLECTED_TYPE(RadioElement);

    public:
        static constexpr int32_t NoRadio = -1;

        // No boxes, active radio -1.
        RadioElement();
        RadioElement(const RadioElement& source) = default;
        RadioElement& operator=(const RadioElement& source) = default;
        ~RadioElement() override;

        // The children first (a clicked box has toggled itself and is marked activated), then the last box
        // activated in this update decides: its index when it is now checked, else -1. When that differs from the
        // active radio it becomes the active radio, every other box is unchecked and RadioChanged is queued (a, b
        // the mouse position, c the new box's element id or -1), whatever the events flag.
        void Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                    const UpdateState& state) override;

        // Nothing when the index is the active radio; otherwise stores it (any index), checks the box at that
        // index when there is one and unchecks every other box, without events or sounds.
        void SetActiveRadio(int32_t index);
        int32_t GetActiveRadio() const { return _activeRadio; }
        // Appends every check box under the group, depth first (an element before its children), to the list
        // without emptying it: boxes listed before are listed again.
        void FindCheckBoxes();
        int32_t GetCheckBoxCount() const { return _checkBoxes.GetCount(); }
        CheckElement* GetCheckBox(int32_t index) const { return _checkBoxes[index]; }

    private:
        void FindCheckBoxes(Element* element);
        // Checks the box at index (when there is one) and unchecks the others.
        void CheckOnly(int32_t index);

        Collection::Array<CheckElement*> _checkBoxes;
        int32_t _activeRadio;
    };
}
