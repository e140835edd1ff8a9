#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "ui/ElementDescription.h"
#include "ui/SpinnerElement.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of a spinner: the descriptions of its number edit and of its increment and decrement
    // buttons, and the increment. The children are made through the dialog being built, so that its overrides
    // apply.
    //
    // Stored form (file version 0x204): the element description's block, then one serializer block of version 0:
    //   three resource references in slot order (number edit, increment button, decrement button), i32 increment
    class QUENDLE_API SpinnerDescription : public ElementDescription
    {
        REFLECTED_TYPE(SpinnerDescription);

    public:
        static constexpr int32_t FileVersion = 0x200 + ElementDescription::FileVersion;
        static constexpr int32_t DefaultIncrement = 1;

        // Every slot empty, increment 1.
        SpinnerDescription();
        SpinnerDescription(const SpinnerDescription& source) = default;
        SpinnerDescription& operator=(const SpinnerDescription& source) = default;
        ~SpinnerDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when a block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new SpinnerElement owned by the caller: the base fields, one child per slot appended in slot order (an
        // empty slot as a null child), the increment. A spinner left incomplete (SpinnerElement::IsComplete) is
        // made disabled.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        Object::ExternalPtr<ElementDescription> GetSlot(int32_t slot) const { return _slots[slot]; }
        int32_t GetIncrement() const { return _increment; }

    private:
        Object::ExternalPtr<ElementDescription> _slots[SpinnerElement::SlotCount];
        int32_t _increment;
    };
}
