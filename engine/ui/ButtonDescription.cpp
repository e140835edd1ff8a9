/*
 * Stores a button's description and builds buttons from it. Serialize handles both directions with
 * one sequence of calls, so the order of its statements is the stored layout. The one-argument
 * CreateInstance allocates a button and passes it to the two-argument overload, which also accepts
 * a button of a derived type made elsewhere. Slot order ties the two halves together, since a
 * slot's index becomes the child's index in the button.
 */
#include "ui/ButtonDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/Dialog.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(ButtonDescription, ElementDescription);

    ButtonDescription::ButtonDescription() : _colors{0, 0, 0, 0} {}

    ButtonDescription::~ButtonDescription() {}

    bool ButtonDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        // A stored absent reference leaves a slot as it was: reading starts from empty slots.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            for (Object::ExternalPtr<ElementDescription>& slot : _slots)
                slot = Object::ExternalPtr<ElementDescription>();
        }
        for (Object::ExternalPtr<ElementDescription>& slot : _slots)
        {
            // After a failure the remaining slots are skipped, so on reading they stay empty.
            if (!serializer.HasFailed())
                slot.Serialize(serializer);
        }
        for (uint32_t& color : _colors)
            serializer.Serialize(color);
        return !serializer.HasFailed();
    }

    Object::External* ButtonDescription::Reconstruct()
    {
        // Ends the old object, with the references its slots hold, and builds a default one at the
        // same address.
        this->~ButtonDescription();
        return new (this) ButtonDescription();
    }

    void ButtonDescription::Destruct() { this->~ButtonDescription(); }

    Object::External* ButtonDescription::Construct() { return new (this) ButtonDescription(); }

    Element* ButtonDescription::CreateInstance(const Dialog* dialog) const
    {
        ButtonElement* button = new ButtonElement();
        if (button == nullptr)
            return nullptr;
        CreateInstance(button, dialog);
        return button;
    }

    void ButtonDescription::CreateInstance(ButtonElement* button, const Dialog* dialog) const
    {
        if (button == nullptr)
            return;
        ElementDescription::CreateInstance(button);
        // Children made without a dialog take no overrides.
        const Dialog noOverrides;
        const Dialog& source = dialog != nullptr ? *dialog : noOverrides;
        // Empty slots are added too, because the button finds its children by index: leaving out
        // slot 1 would move the label from 4 to 3.
        for (const Object::ExternalPtr<ElementDescription>& slot : _slots)
            button->AddChild(source.CreateElement(slot));
        if (Element* label = button->Child(ButtonElement::SlotLabel))
            label->SetColor(_colors[ButtonElement::StateNormal]);
        // This fills the button's table without recolouring the label, hence the separate SetColor
        // above.
        for (int32_t state = 0; state < ButtonElement::StateCount; ++state)
            button->SetStateColor(state, _colors[state]);
    }
}
