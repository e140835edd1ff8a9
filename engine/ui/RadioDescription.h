#pragma once

#include "system/Api.h"
#include "ui/GroupDescription.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of a radio group: a group description and the initial active
    // radio (the check box checked after creation; -1 none).
    //
    // Stored form (file version 0x1104): the group description's blocks, then one serializer block of version 0:
    //   i32 initial active radio
    class QUENDLE_API RadioDescription : public GroupDescription
    {
        REFLECTED_TYPE(RadioDescription);

    public:
        static constexpr int32_t FileVersion = 0x1000 + GroupDescription::FileVersion;

        // No children, initial active radio -1.
        RadioDescription();
        RadioDescription(const RadioDescription& source) = default;
        RadioDescription& operator=(const RadioDescription& source) = default;
        ~RadioDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when a block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        Object::External* Construct();
        // A new RadioElement filled as a group (children through the dialog), its check boxes collected, then the
        // initial active radio applied as SetActiveRadio does. Owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;

        int32_t GetInitialActiveRadio() const { return _initialRadio; }

    private:
        int32_t _initialRadio;
    };
}
