#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "ui/ButtonDescription.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of a check box: a button's description and the description of its check mark.
    //
    // Stored form (file version 0x1104): the button description's blocks, then one serializer block of version 0:
    //   check mark (resource reference)
    class QUENDLE_API CheckDescription : public ButtonDescription
    {
        REFLECTED_TYPE(CheckDescription);

    public:
        static constexpr int32_t FileVersion = 0x1000 + ButtonDescription::FileVersion;

        CheckDescription() = default;
        CheckDescription(const CheckDescription& source) = default;
        CheckDescription& operator=(const CheckDescription& source) = default;
        ~CheckDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from no check mark; false when a block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new CheckElement, not checked: the button's children, then the check mark as the sixth child (null
        // when there is none). Owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        Object::ExternalPtr<ElementDescription> GetCheckMark() const { return _checkMark; }

    private:
        Object::ExternalPtr<ElementDescription> _checkMark;
    };
}
