#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/ElementDescription.h"
#include "ui/ProgressElement.h"
#include "ui/SpriteSheet.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of a progress bar: its six pieces by name in one sheet and its text child's description. It
    // carries no values: a new bar has maximum 1 and current 0.25.
    //
    // Stored form (file version 0x204): the element description's block, then one serializer block of version 0:
    //   u32 reserved, sheet (resource reference), six strings in piece order, text child (resource reference)
    class QUENDLE_API ProgressDescription : public ElementDescription
    {
        REFLECTED_TYPE(ProgressDescription);

    public:
        static constexpr int32_t FileVersion = 0x200 + ElementDescription::FileVersion;

        // No sheet, names or text child.
        ProgressDescription();
        ProgressDescription(const ProgressDescription& source) = default;
        ProgressDescription& operator=(const ProgressDescription& source) = default;
        ~ProgressDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from no sheet, names or text child; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new ProgressElement with the base fields and its pieces; with a text child reference, the child made
        // through the dialog (so its overrides apply) as child 0, even when none is made. Owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        Object::ExternalPtr<SpriteSheet> GetSheet() const { return _sheet; }
        System::String GetSpriteName(int32_t piece) const { return _names[piece]; }
        Object::ExternalPtr<ElementDescription> GetTextChild() const { return _textChild; }

    private:
        uint32_t _reserved;
        Object::ExternalPtr<SpriteSheet> _sheet;
        System::String _names[ProgressElement::PieceCount];
        Object::ExternalPtr<ElementDescription> _textChild;
    };
}
