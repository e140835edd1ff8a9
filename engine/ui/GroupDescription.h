#pragma once

#include "collection/Array.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "ui/ElementDescription.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of a group: its children's descriptions in display order. A reference to a resource that is
    // not an element description is read as an empty one.
    //
    // Stored form (file version 0x104): the element description's block, then one serializer block of version 0:
    //   i32 count, then count description references
    class QUENDLE_API GroupDescription : public ElementDescription
    {
        REFLECTED_TYPE(GroupDescription);

    public:
        static constexpr int32_t FileVersion = 0x100 + ElementDescription::FileVersion;

        GroupDescription() = default;
        GroupDescription(const GroupDescription& source) = default;
        GroupDescription& operator=(const GroupDescription& source) = default;
        ~GroupDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from no children; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new GroupElement with the base fields and one slot per child reference, made through the dialog (its
        // overrides apply); a slot whose description made nothing stays null. Owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        // The element the dialog makes for a description a widget holds (its overrides applied); a plain dialog
        // stands in for none. Null for an empty reference.
        static Element* CreateChild(const Dialog* dialog, Object::ExternalPtr<ElementDescription> description);

        int32_t GetChildCount() const { return _children.GetCount(); }
        Object::ExternalPtr<ElementDescription> GetChild(int32_t index) const { return _children[index]; }
        void AddChild(Object::ExternalPtr<ElementDescription> child) { _children.Add(child); }

    private:
        Collection::Array<Object::ExternalPtr<ElementDescription>> _children;
    };
}
