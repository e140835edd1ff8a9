/*
 * Loads and saves a group's list of child descriptions and builds the group with its children from
 * it. Child elements are made through the dialog, not by calling the child descriptions directly,
 * because that is where overrides are applied.
 */
#include "ui/GroupDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/Dialog.h"
#include "ui/GroupElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(GroupDescription, ElementDescription);

    GroupDescription::~GroupDescription() {}

    bool GroupDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        // Emptied so that reading replaces the children and does not mix them with earlier ones.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            _children.SetCount(0);
        serializer.SerializeArray(_children);
        return !serializer.HasFailed();
    }

    Object::External* GroupDescription::Reconstruct()
    {
        this->~GroupDescription();
        return new (this) GroupDescription();
    }

    void GroupDescription::Destruct() { this->~GroupDescription(); }

    Object::External* GroupDescription::Construct() { return new (this) GroupDescription(); }

    Element* GroupDescription::CreateChild(const Dialog* dialog, Object::ExternalPtr<ElementDescription> description)
    {
        if (dialog != nullptr)
            return dialog->CreateElement(description);
        // This dialog lives only until the return, so the element it makes must not depend on it
        // afterwards.
        const Dialog plain;
        return plain.CreateElement(description);
    }

    Element* GroupDescription::CreateInstance(const Dialog* dialog) const
    {
        GroupElement* element = new GroupElement();
        if (element == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(element);
        // Null results are added as well, which keeps the slots in step with the references;
        // GroupElement skips them.
        for (int32_t i = 0; i < _children.GetCount(); ++i)
            element->AddChild(CreateChild(dialog, _children[i]));
        return element;
    }
}
