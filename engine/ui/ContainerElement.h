#pragma once

#include "system/Api.h"
#include "ui/Element.h"

#include <cstdint>

namespace UI
{
    class ClipRegionElement;
    class ScrollElement;

    // A scrollable area: a clip region around the content (slot 0) and up to two scroll bars kept in step with it,
    // the vertical one in slot 1 and the horizontal one in slot 2 (null when there is none). The bars' values are
    // the content's offsets, taken over by the clip region on the next update; the mouse wheel scrolls vertically,
    // a notch spread over seven updates. An element in slot 1 or 2 that is not a scroll bar is laid out and drawn
    // but takes no part in scrolling.
    //
    // Made complete by its description; one made bare (no slots) measures 0 by 0 and lays out and draws only its
    // border and itself.
    class QUENDLE_API ContainerElement : public Element
    {
        REFLECTED_TYPE(ContainerElement);

    public:
        enum Slot : int32_t
        {
            SlotClipRegion = 0,
            SlotVerticalBar = 1,
            SlotHorizontalBar = 2,
        };
        static constexpr int32_t SlotCount = 3;
        // Wheel steps per notch: the scroll of one notch is spread over this many updates.
        static constexpr int32_t WheelStepsPerNotch = 7;

        // 100 by 100, no spacing, no shrinking, the wheel at rest.
        ContainerElement();
        ContainerElement(const ContainerElement& source) = default;
        ContainerElement& operator=(const ContainerElement& source) = default;
        ~ContainerElement() override;

        // The outer size from the configured size (0 or less: the content's, plus the bars and their gaps; shrunk
        // to a smaller content when asked) and the clip region's size, which the clip region takes when it changed.
        void ComputeSize() override;
        // Its border; itself by the element rule; the clip region at its top-left, the vertical bar right of it
        // and the horizontal bar below it, each after the spacing.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // Its border, then the three slots that are not null (alpha halved while dimmed), hidden or not.
        void Draw(SpriteContext& context, unsigned char alpha) const override;
        // Brings the bars in step with the content, advances the wheel, hands the offsets the bars held to the clip
        // region, then runs the base update.
        void Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                    const UpdateState& state) override;

        int32_t GetWidth() const { return _width; }
        int32_t GetHeight() const { return _height; }
        // Stores both and marks the element for measuring, changed or not.
        void SetSize(int32_t width, int32_t height);
        void SetSpacing(int32_t spacing) { _spacing = spacing; }
        int32_t GetSpacing() const { return _spacing; }
        void SetShrink(bool width, bool height);
        bool ShrinksWidth() const { return _shrinkWidth; }
        bool ShrinksHeight() const { return _shrinkHeight; }
        int32_t GetWheelCounter() const { return _wheelCounter; }
        // The clip region's offsets and the bars' values (vertical y, horizontal x), unclamped.
        void SetOffsets(int32_t x, int32_t y);

        // The slots; null when empty, made bare or (bars) not a scroll bar.
        ClipRegionElement* GetClipRegion() const;
        ScrollElement* GetVerticalBar() const { return ScrollAt(SlotVerticalBar); }
        ScrollElement* GetHorizontalBar() const { return ScrollAt(SlotHorizontalBar); }

    private:
        Element* SlotAt(int32_t slot) const { return slot < _children.GetCount() ? _children[slot] : nullptr; }
        ScrollElement* ScrollAt(int32_t slot) const;

        int32_t _width;
        int32_t _height;
        int32_t _spacing;
        bool _shrinkWidth;
        bool _shrinkHeight;
        int32_t _wheelCounter;
    };
}
