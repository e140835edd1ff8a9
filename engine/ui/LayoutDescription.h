#pragma once

#include "collection/Array.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/ElementDescription.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace UI
{
    // The description of a relative layout: one item per child, each placed on each axis by a mode and an offset
    // against the layout's rectangle or against the item named as that axis's anchor. Names are resolved once,
    // when the element is made: an anchor is the first item of that name, in item order, already placed, so
    // children are made in placement order and every anchor comes before the children that use it. Items whose
    // anchors never resolve (a name no item has, anchors in a circle) are left out.
    //
    // Stored form (file version 0x304): the element description's block, then one serializer block of version 0:
    //   i32 item count, per item {description, string name, string horizontal anchor, string vertical anchor,
    //   u32 horizontal mode, u32 vertical mode, i32 x offset, i32 y offset, bool keep space}
    class QUENDLE_API LayoutDescription : public ElementDescription
    {
        REFLECTED_TYPE(LayoutDescription);

    public:
        static constexpr int32_t FileVersion = 0x300 + ElementDescription::FileVersion;

        // Where a child's left edge goes against its reference's left and right; the offset is added in every
        // mode. Other values are taken as HorizontalOffset.
        enum LayoutHorizontal : uint32_t
        {
            HorizontalOffset = 0,   // the offset alone: the reference is ignored
            HorizontalLeft = 1,     // left edges aligned
            HorizontalRightOf = 2,  // the child begins where the reference ends
            HorizontalLeftOf = 3,   // the child ends where the reference begins
            HorizontalRight = 4,    // right edges aligned
            HorizontalCenter = 5,   // centred, both halvings arithmetic shifts
        };

        // The same for the top edge against the reference's top and bottom.
        enum LayoutVertical : uint32_t
        {
            VerticalOffset = 0,
            VerticalTop = 1,
            VerticalBelow = 2,
            VerticalAbove = 3,
            VerticalBottom = 4,
            VerticalCenter = 5,
        };

        struct QUENDLE_API LayoutItem
        {
            // The fewest bytes one item takes in a stored block.
            static constexpr uint32_t StoredSize = 1 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 1;

            Object::ExternalPtr<ElementDescription> description;
            System::String name;              // by which other items anchor to this one
            System::String horizontalAnchor;  // the item whose left and right are the reference; empty: the layout
            System::String verticalAnchor;    // the item whose top and bottom are the reference; empty: the layout
            uint32_t horizontalMode = HorizontalRightOf;
            uint32_t verticalMode = VerticalTop;
            int32_t xOffset = 0;
            int32_t yOffset = 0;
            bool keepSpace = false;  // a hidden child keeps its size and offsets in the arrangement

            void Serialize(IO::Serializer& serializer);
        };

        LayoutDescription() = default;
        LayoutDescription(const LayoutDescription& source) = default;
        LayoutDescription& operator=(const LayoutDescription& source) = default;
        ~LayoutDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from no items; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        Object::External* Construct();
        // A new LayoutElement with the base fields and the children of the items that resolve, made through the
        // dialog in placement order (null slots without a dialog), owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;

        int32_t GetItemCount() const { return _items.GetCount(); }
        const LayoutItem& GetItem(int32_t index) const { return _items[index]; }

    private:
        Collection::Array<LayoutItem> _items;
    };
}
