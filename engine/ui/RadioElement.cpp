/*
 * Makes check boxes anywhere below a group exclude one another. FindCheckBoxes must have filled
 * the list first; Update then looks for activated boxes, and both it and SetActiveRadio bring the
 * boxes in line through CheckOnly.
 */
#include "ui/RadioElement.h"

#include "ui/CheckElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(RadioElement, GroupElement);

    constexpr int32_t RadioElement::NoRadio;

    RadioElement::RadioElement() : _activeRadio(NoRadio) {}

    RadioElement::~RadioElement() {}

    void RadioElement::Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                              const UpdateState& state)
    {
        Element::Update(time, ui, dialog, state);
        int32_t candidate = _activeRadio;
        for (int32_t i = 0; i < _checkBoxes.GetCount(); ++i)
        {
            const CheckElement* box = _checkBoxes[i];
            // With box 1 active, a click that checks box 2 gives 2; a click that unchecks box 1
            // gives -1.
            if (box->WasActivated())
                candidate = box->IsChecked() ? i : NoRadio;
        }
        if (candidate == _activeRadio)
            return;
        _activeRadio = candidate;
        CheckOnly(candidate);
        // A candidate that differs from the stored radio came from the loop, so apart from NoRadio
        // it is a valid list index.
        const int32_t boxId = candidate == NoRadio ? NoRadio : _checkBoxes[candidate]->GetElementId();
        Post(ui, dialog, ElementEvent::RadioChanged, state.mouseX, state.mouseY, boxId, nullptr);
    }

    void RadioElement::SetActiveRadio(int32_t index)
    {
        if (index == _activeRadio)
            return;
        _activeRadio = index;
        CheckOnly(index);
    }

    void RadioElement::FindCheckBoxes() { FindCheckBoxes(this); }

    void RadioElement::FindCheckBoxes(Element* element)
    {
        // Exact type match: a class derived from CheckElement is not collected, though its
        // children are still searched.
        if (element->Type() == CheckElement::TypeId())
            _checkBoxes.Add(static_cast<CheckElement*>(element));
        for (int32_t i = 0; i < element->ChildCount(); ++i)
        {
            if (Element* child = element->Child(i))
                FindCheckBoxes(child);
        }
    }

    void RadioElement::CheckOnly(int32_t index)
    {
        // An index that matches no box, such as -1, unchecks them all.
        for (int32_t i = 0; i < _checkBoxes.GetCount(); ++i)
            _checkBoxes[i]->EnableCheck(i == index);
    }
}
