/*
 * Stores which check box of a radio group starts out checked and builds the group. CreateInstance
 * works in a fixed order: children, then the list of boxes, then the active radio, each step
 * relying on the one before.
 */
#include "ui/RadioDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/RadioElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(RadioDescription, GroupDescription);

    RadioDescription::RadioDescription() : _initialRadio(RadioElement::NoRadio) {}

    RadioDescription::~RadioDescription() {}

    bool RadioDescription::Serialize(IO::Stream& stream)
    {
        if (!GroupDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            _initialRadio = RadioElement::NoRadio;
        serializer.Serialize(_initialRadio);
        return !serializer.HasFailed();
    }

    Object::External* RadioDescription::Reconstruct()
    {
        this->~RadioDescription();
        return new (this) RadioDescription();
    }

    void RadioDescription::Destruct() { this->~RadioDescription(); }

    Object::External* RadioDescription::Construct() { return new (this) RadioDescription(); }

    Element* RadioDescription::CreateInstance(const Dialog* dialog) const
    {
        RadioElement* radio = new RadioElement();
        if (radio == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(radio);
        for (int32_t i = 0; i < GetChildCount(); ++i)
            radio->AddChild(CreateChild(dialog, GetChild(i)));
        // The search sees only children already added, and it appends, so it runs once here.
        radio->FindCheckBoxes();
        // With the default of -1 this returns early, as a new group already has no active radio,
        // and the boxes keep the check state they were created with.
        radio->SetActiveRadio(_initialRadio);
        return radio;
    }
}
