#pragma once

#include "collection/Array.h"
#include "system/Api.h"
#include "ui/Element.h"
#include "ui/LayoutDescription.h"

#include <cstdint>

namespace UI
{
    // A relative layout: each child is placed on each axis by a mode and an offset (LayoutDescription) against
    // the layout's rectangle or against an earlier child, its anchor; the finished arrangement is then moved so
    // that its top-left corner meets the layout's. Children and their placement records are fixed when the
    // description makes the element; every anchor is an earlier child.
    //
    // A hidden child without keep space is a point at its reference, its offsets ignored; with keep space it
    // keeps its size and offsets but is not drawn. A null slot counts as such a point. Unlike the other
    // containers, a dimmed layout passes the alpha on unchanged.
    class QUENDLE_API LayoutElement : public Element
    {
        REFLECTED_TYPE(LayoutElement);

    public:
        // The two placements each child has: against the layout's rectangle, and for measuring against the empty
        // rectangle at the origin.
        enum Placement : int32_t
        {
            PlacementLayout = 0,
            PlacementMeasuring = 1,
        };
        static constexpr int32_t PlacementCount = 2;

        LayoutElement() = default;
        // Copy the fields and records; the copy starts without children (see Element).
        LayoutElement(const LayoutElement& source) = default;
        LayoutElement& operator=(const LayoutElement& source) = default;
        ~LayoutElement() override;

        // The extent of every child's measuring placement, the origin included.
        void ComputeSize() override;
        // Its border over the rectangle given; itself filling that rectangle less its padding (at least its
        // measured size, reaching left and up); the children placed, laid out, and moved together so that the
        // arrangement's top-left corner meets the layout's.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // Its border, then every child that is not hidden, with the alpha given.
        void Draw(SpriteContext& context, unsigned char alpha) const override;

    private:
        friend class LayoutDescription;

        struct Rectangle
        {
            int32_t left = 0;
            int32_t top = 0;
            int32_t right = 0;
            int32_t bottom = 0;
        };

        // How one child is placed, one record per child slot in the same order.
        struct ChildRecord
        {
            uint32_t horizontalMode = LayoutDescription::HorizontalRightOf;
            uint32_t verticalMode = LayoutDescription::VerticalTop;
            int32_t horizontalAnchor = -1;  // an earlier child's index; -1 the layout itself
            int32_t verticalAnchor = -1;
            int32_t xOffset = 0;
            int32_t yOffset = 0;
            bool keepSpace = false;
            int32_t width = 0;  // the padded size at the last measuring; 0 while it takes no space
            int32_t height = 0;
            Rectangle placements[PlacementCount];
        };

        // Appends the child (null too) and its record; marks the layout for re-measuring.
        void AddLayoutChild(Element* child, const ChildRecord& record);
        // Whether the child in the slot keeps its size and offsets: not null, and shown or keeping its space.
        bool TakesSpace(int32_t index) const;
        // Places the child in the placement against the rectangle (left, top, right, bottom), or against its
        // anchors' same placement, with its record's size; offsets count as 0 unless applied.
        void GetChildLayout(int32_t index, int32_t placement, int32_t left, int32_t top, int32_t right,
                            int32_t bottom, bool applyOffsets);
        // The start edge by the mode table.
        static int32_t GetChildLayoutX(LayoutDescription::LayoutHorizontal mode, int32_t referenceStart,
                                       int32_t referenceEnd, int32_t size, int32_t offset);
        static int32_t GetChildLayoutY(LayoutDescription::LayoutVertical mode, int32_t referenceStart,
                                       int32_t referenceEnd, int32_t size, int32_t offset);

        Collection::Array<ChildRecord> _records;
    };
}
