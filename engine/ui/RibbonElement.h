#pragma once

#include "collection/Array.h"
#include "system/Api.h"
#include "ui/Element.h"

#include <cstdint>

namespace UI
{
    class RibbonDescription;

    // A strip of cells in one direction, one cell per child slot in order: left to right, or top to bottom when
    // vertical. A cell's extent along the strip is its child's padded width (height when vertical), or the
    // largest of them all when uniform; across the strip every cell takes the ribbon's whole extent. The spacing
    // goes between non-empty children (both padded extents above 0). The list element keeps its items in a
    // ribbon.
    //
    // A child counts when its slot is not null and it is not hidden; children that do not count take a cell of 0
    // and are not placed or drawn. With the fill flag of its direction the ribbon stretches the last slot's cell
    // to its far edge, when that slot counts. A dimmed ribbon halves the alpha it passes to its children.
    class QUENDLE_API RibbonElement : public Element
    {
        REFLECTED_TYPE(RibbonElement);

    public:
        // Horizontal, not uniform, no spacing, no children.
        RibbonElement();
        // Copy the fields; the copy starts without children (see Element).
        RibbonElement(const RibbonElement& source) = default;
        RibbonElement& operator=(const RibbonElement& source) = default;
        ~RibbonElement() override;

        // Along the strip: the cells and the gaps added up; across: the largest counted child.
        void ComputeSize() override;
        // Its border over the rectangle given; itself by its alignment; each counted child over its cell.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // Its border, then the counted children in order.
        void Draw(SpriteContext& context, unsigned char alpha) const override;

        // Appends the element (null too: an empty slot), owned by the ribbon, with a cell of 0; marks the ribbon
        // for re-measuring.
        void AddItem(Element* element);
        bool IsVertical() const { return _vertical; }
        bool IsUniform() const { return _uniform; }
        int32_t GetSpacing() const { return _spacing; }
        int32_t GetCellCount() const { return _cellSizes.GetCount(); }
        // The cell's extent along the strip from the last measuring; 0 outside the cells.
        int32_t GetCellSize(int32_t index) const;

        // The rectangle of cell index from the ribbon's rectangle and the last measuring: after every earlier
        // cell and the spacing after each of them, empty ones included (placing counts the spacing only after
        // non-empty children: the two agree while every earlier child is visible and non-empty). An index outside
        // the cells gives the empty rectangle at the ribbon's top-left corner.
        void GetCellLayout(int32_t index, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;

    private:
        friend class RibbonDescription;

        static bool IsCounted(const Element* child) { return child != nullptr && child->IsVisible(); }
        // The slots that have a cell size: every child slot unless the children were changed behind the ribbon.
        int32_t SlotCount() const;

        bool _vertical;
        bool _uniform;
        int32_t _spacing;
        Collection::Array<int32_t> _cellSizes;  // one per child slot, from the last measuring
    };
}
