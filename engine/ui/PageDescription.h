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
    // The description of a page set: a group description and the initial active page
    // (the child shown after creation; -1 none).
    //
    // Stored form (file version 0x1104): the group description's blocks, then one serializer block of version 0:
    //   i32 initial active page
    class QUENDLE_API PageDescription : public GroupDescription
    {
        REFLECTED_TYPE(PageDescription);

    public:
        static constexpr int32_t FileVersion = 0x1000 + GroupDescription::FileVersion;

        // No children, initial active page 0.
        PageDescription();
        PageDescription(const PageDescription& source) = default;
        PageDescription& operator=(const PageDescription& source) = default;
        ~PageDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when a block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        Object::External* Construct();
        // A new PageElement filled as a group (children through the dialog), every child hidden, then the initial
        // page shown (ignored when it is not a child's index). Owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;

        int32_t GetInitialActivePage() const { return _initialPage; }

    private:
        int32_t _initialPage;
    };
}
