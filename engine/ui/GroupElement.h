#pragma once

#include "system/Api.h"
#include "ui/Element.h"

#include <cstdint>

namespace UI
{
    // A plain group: its children share the group's rectangle, each placing itself inside it by its own alignment.
    // It draws nothing of its own. A dialog instance adds the element a dialog controller brings to the group of the
    // controller's group name. Null and hidden children take no space and are not drawn.
    class QUENDLE_API GroupElement : public Element
    {
        REFLECTED_TYPE(GroupElement);

    public:
        GroupElement() = default;
        GroupElement(const GroupElement& source) = default;
        GroupElement& operator=(const GroupElement& source) = default;
        ~GroupElement() override;

        // The largest padded width and height of the children that count; 0 by 0 without any.
        void ComputeSize() override;
        // Its border over the rectangle; the group fills the rectangle less its padding whatever its alignment
        // and fill flags (pushed left and up when the rectangle is smaller than its measured size); each child
        // that counts is laid out over the group's rectangle.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // Its border, then the children that count in order, the alpha halved while dimmed.
        void Draw(SpriteContext& context, unsigned char alpha) const override;

        // A child counts when its slot is not null and it is not hidden.
        static bool Counts(const Element* child) { return child != nullptr && child->IsVisible(); }
        // The alpha a holder of children passes them: halved (rounded down) while the holder is dimmed.
        static unsigned char ChildAlpha(const Element& holder, unsigned char alpha)
        {
            return (holder.GetElementFlags() & FlagDimmed) != 0 ? static_cast<unsigned char>(alpha >> 1) : alpha;
        }
    };
}
