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
    // The description of a ribbon: its direction, whether its cells are uniform, its spacing and the descriptions
    // of its items in order.
    //
    // Stored form (file version 0x204): the element description's block, then one serializer block of version 0:
    //   bool vertical, bool uniform, i32 spacing, i32 item count, the items (descriptions)
    class QUENDLE_API RibbonDescription : public ElementDescription
    {
        REFLECTED_TYPE(RibbonDescription);

    public:
        static constexpr int32_t FileVersion = 0x200 + ElementDescription::FileVersion;

        // Horizontal, not uniform, no spacing, no items.
        RibbonDescription();
        RibbonDescription(const RibbonDescription& source) = default;
        RibbonDescription& operator=(const RibbonDescription& source) = default;
        ~RibbonDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        Object::External* Construct();
        // A new RibbonElement with the base fields, direction, uniformity and spacing, and one slot per item
        // holding the element made through the dialog (null for an empty or overridden item, and for every item
        // without a dialog), owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;

        bool IsVertical() const { return _vertical; }
        bool IsUniform() const { return _uniform; }
        int32_t GetSpacing() const { return _spacing; }
        int32_t GetItemCount() const { return _items.GetCount(); }
        Object::ExternalPtr<ElementDescription> GetItem(int32_t index) const { return _items[index]; }

    private:
        bool _vertical;
        bool _uniform;
        int32_t _spacing;
        Collection::Array<Object::ExternalPtr<ElementDescription>> _items;
    };
}
