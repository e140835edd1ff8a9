#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "ui/ButtonElement.h"
#include "ui/ElementDescription.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of a push button: the descriptions of its five child slots (the normal, disabled, hover and
    // pressed visuals and the label, each possibly empty) and the label's colour in each of the four states. The
    // children are made through the dialog being built, so that its overrides apply.
    //
    // Stored form (file version 0x104): the element description's block, then one serializer block of version 0:
    //   five resource references in slot order (normal, disabled, hover, pressed visual, label), u32 colours of the
    //   normal, disabled, hover and pressed states
    class QUENDLE_API ButtonDescription : public ElementDescription
    {
        REFLECTED_TYPE(ButtonDescription);

    public:
        static constexpr int32_t FileVersion = 0x100 + ElementDescription::FileVersion;

        // Every slot empty, every colour 0.
        ButtonDescription();
        ButtonDescription(const ButtonDescription& source) = default;
        ButtonDescription& operator=(const ButtonDescription& source) = default;
        ~ButtonDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from empty slots; false when a block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new ButtonElement (no key, state normal) filled as below, owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        // Fills a button made by the caller: the base fields, then one child per slot appended in slot order, an
        // empty slot as a null child; the label takes the normal colour and the button the four colours.
        void CreateInstance(ButtonElement* button, const Dialog* dialog) const;

        Object::ExternalPtr<ElementDescription> GetSlot(int32_t slot) const { return _slots[slot]; }
        uint32_t GetStateColor(int32_t state) const { return _colors[state]; }

    private:
        Object::ExternalPtr<ElementDescription> _slots[ButtonElement::SlotCount];
        uint32_t _colors[ButtonElement::StateCount];
    };
}
