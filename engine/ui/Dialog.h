#pragma once

#include "object/External.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    class Element;
    class ElementDescription;

    // A window of the user interface as a resource: what its instances are built from. Element descriptions make
    // their children through their dialog (CreateElement), and an element's tool tip names the dialog it opens.
    //
    // Stored form (file version 6), one serializer block of version 0, empty so far.
    class QUENDLE_API Dialog : public Object::External
    {
        REFLECTED_TYPE(Dialog);

    public:
        static constexpr int32_t FileVersion = 6;

        Dialog() = default;
        Dialog(const Dialog& source) = default;
        Dialog& operator=(const Dialog& source) = default;
        ~Dialog() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // False when the block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        Object::External* Construct();

        // The element of a description for an instance of this dialog, owned by the caller; null for an empty
        // reference.
        Element* CreateElement(Object::ExternalPtr<ElementDescription> description) const;
    };
}
