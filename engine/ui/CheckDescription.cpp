/*
 * Extends the button's description with a check mark, both in the stream and in the element built.
 * Each step lets the button part run first and then appends its own, so the stored blocks and the
 * child indices of the button stay unchanged.
 */
#include "ui/CheckDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/CheckElement.h"
#include "ui/Dialog.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(CheckDescription, ButtonDescription);

    CheckDescription::~CheckDescription() {}

    bool CheckDescription::Serialize(IO::Stream& stream)
    {
        if (!ButtonDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        // A stored absent reference would leave an earlier mark in place, so reading clears it
        // first.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            _checkMark = Object::ExternalPtr<ElementDescription>();
        _checkMark.Serialize(serializer);
        return !serializer.HasFailed();
    }

    Object::External* CheckDescription::Reconstruct()
    {
        this->~CheckDescription();
        return new (this) CheckDescription();
    }

    void CheckDescription::Destruct() { this->~CheckDescription(); }

    Object::External* CheckDescription::Construct() { return new (this) CheckDescription(); }

    Element* CheckDescription::CreateInstance(const Dialog* dialog) const
    {
        CheckElement* check = new CheckElement();
        if (check == nullptr)
            return nullptr;
        // The button part adds children 0 to 4, so the mark added next lands at 5, the index
        // CheckElement looks up.
        ButtonDescription::CreateInstance(check, dialog);
        const Dialog noOverrides;
        check->AddChild((dialog != nullptr ? *dialog : noOverrides).CreateElement(_checkMark));
        return check;
    }
}
