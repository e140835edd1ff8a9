#include "ui/SpinnerDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/Dialog.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(SpinnerDescription, ElementDescription);

    // Exported, so that other modules may bind the constants to references.
    constexpr int32_t SpinnerDescription::FileVersion;
    constexpr int32_t SpinnerDescription::DefaultIncrement;

    SpinnerDescription::SpinnerDescription() : _increment(DefaultIncrement) {}

    SpinnerDescription::~SpinnerDescription() {}

    bool SpinnerDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        // A stored absent reference leaves a slot as it was: reading starts from the defaults.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            for (Object::ExternalPtr<ElementDescription>& slot : _slots)
                slot = Object::ExternalPtr<ElementDescription>();
            _increment = DefaultIncrement;
        }
        for (Object::ExternalPtr<ElementDescription>& slot : _slots)
        {
            if (!serializer.HasFailed())
                slot.Serialize(serializer);
        }
        serializer.Serialize(_increment);
        return !serializer.HasFailed();
    }

    Object::External* SpinnerDescription::Reconstruct()
    {
        this->~SpinnerDescription();
        return new (this) SpinnerDescription();
    }

    void SpinnerDescription::Destruct() { this->~SpinnerDescription(); }

    Object::External* SpinnerDescription::Construct() { return new (this) SpinnerDescription(); }

    Element* SpinnerDescription::CreateInstance(const Dialog* dialog) const
    {
        SpinnerElement* spinner = new SpinnerElement();
        if (spinner == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(spinner);
        // Children made without a dialog take no overrides.
        const Dialog noOverrides;
        const Dialog& source = dialog != nullptr ? *dialog : noOverrides;
        for (const Object::ExternalPtr<ElementDescription>& slot : _slots)
            spinner->AddChild(source.CreateElement(slot));
        spinner->SetNeedsSizeCalc();
        spinner->SetIncrement(_increment);
        // Its members and its update would take the wrong children for an edit and two buttons.
        if (!spinner->IsComplete())
            spinner->Enable(false);
        return spinner;
    }
}
