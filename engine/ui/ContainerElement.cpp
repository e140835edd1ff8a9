/*
 * Measures, places, draws and scrolls a content seen through a clip region with up to two bars
 * beside it. ComputeSize derives the outer size and gives the clip region its own; ComputeLayout
 * reads that clip size back, so measuring has to come first. In Update the bars are the source of
 * the scroll offsets: their values are read, the wheel may then move the vertical bar, and the
 * values read at the start go to the clip region. The children are told apart only by their slot,
 * and the scrolling code checks their type before using them.
 */
#include "ui/ContainerElement.h"

#include "ui/ClipRegionElement.h"
#include "ui/GroupElement.h"
#include "ui/ScrollElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(ContainerElement, Element);

    namespace
    {
        constexpr int32_t ContainerDefaultSize = 100;
        // The part of the visible size one wheel notch scrolls.
        constexpr float ContainerWheelPageShare = 0.33f;

        // One axis of a container's measuring: the outer length and the clip region's length from the configured
        // length, the content's, the bar's across that axis and its gap.
        void ContainerMeasureAxis(int32_t configured, bool shrink, int32_t content, int32_t gap, int32_t bar,
                                  int32_t& outer, int32_t& clip)
        {
            // A configured length is the outer one, and the gap and bar are taken out of it: 100
            // with a gap of 4 and a bar of 16 leaves 80 for the clip region.
            if (configured > 0)
            {
                outer = shrink && content < configured ? content : configured;
                clip = outer - gap - bar;
            }
            else
            {
                // Without a configured length the sum runs the other way: a content of 250 is
                // shown whole, and the same gap and bar make the outer length 270.
                clip = content;
                outer = content + gap + bar;
            }
        }

        // Brings a bar in step with one axis of the clip region; the offset it held, truncated.
        int32_t ContainerFollowBar(ScrollElement* bar, int32_t content, int32_t visible)
        {
            // An axis without a scroll bar has offset 0, so Update puts the clip region back to 0
            // on that axis.
            if (bar == nullptr)
                return 0;
            // Read before the bar is given its new range, so the result is the value it held on
            // entry.
            const int32_t offset = static_cast<int32_t>(bar->GetCurrentValue());
            // A content of no size shows whole rather than dividing by 0.
            bar->SetDisplayPercent(content > 0 ? static_cast<float>(visible) / static_cast<float>(content) : 1.0f);
            // The largest offset is the one that brings the content's end to the clip region's
            // end: content 500 with 200 visible gives a display share of 0.4 and a maximum of 300.
            bar->SetMaxValue(static_cast<float>(content - visible));
            return offset;
        }
    }

    ContainerElement::ContainerElement()
        : _width(ContainerDefaultSize), _height(ContainerDefaultSize), _spacing(0), _shrinkWidth(false),
          _shrinkHeight(false), _wheelCounter(0)
    {
    }

    ContainerElement::~ContainerElement() {}

    ClipRegionElement* ContainerElement::GetClipRegion() const
    {
        Element* slot = SlotAt(SlotClipRegion);
        // The type is checked before the cast because a slot can hold any element; a wrong one
        // counts as no clip region.
        return slot != nullptr && slot->IsDerivedFrom(ClipRegionElement::TypeId()) ? static_cast<ClipRegionElement*>(slot)
                                                                                   : nullptr;
    }

    ScrollElement* ContainerElement::ScrollAt(int32_t slot) const
    {
        Element* element = SlotAt(slot);
        return element != nullptr && element->IsDerivedFrom(ScrollElement::TypeId())
                   ? static_cast<ScrollElement*>(element)
                   : nullptr;
    }

    void ContainerElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        ClipRegionElement* clip = GetClipRegion();
        // With nothing to measure the size is 0 by 0. The flag is cleared here too, so the element
        // does not stay marked for measuring.
        if (clip == nullptr)
        {
            _layoutWidth = 0;
            _layoutHeight = 0;
            _flags &= ~FlagNeedsSize;
            return;
        }
        int32_t contentWidth = 0, contentHeight = 0;
        clip->GetContentSize(contentWidth, contentHeight);
        int32_t verticalWidth = 0, verticalHeight = 0, verticalGap = 0;
        // Whatever element sits in the slot takes up room, scroll bar or not. The gap is counted
        // only when the slot is filled, so a container without bars gives its whole size to the
        // clip region.
        if (Element* vertical = SlotAt(SlotVerticalBar))
        {
            vertical->GetPaddedSize(verticalWidth, verticalHeight);
            verticalGap = _spacing;
        }
        int32_t horizontalWidth = 0, horizontalHeight = 0, horizontalGap = 0;
        if (Element* horizontal = SlotAt(SlotHorizontalBar))
        {
            horizontal->GetPaddedSize(horizontalWidth, horizontalHeight);
            horizontalGap = _spacing;
        }
        int32_t clipWidth = 0, clipHeight = 0;
        // The bars count crosswise: the vertical bar's width narrows the clip region, and the
        // horizontal bar's height lowers it.
        ContainerMeasureAxis(_width, _shrinkWidth, contentWidth, verticalGap, verticalWidth, _layoutWidth, clipWidth);
        ContainerMeasureAxis(_height, _shrinkHeight, contentHeight, horizontalGap, horizontalHeight, _layoutHeight,
                             clipHeight);
        clip->SetSize(clipWidth, clipHeight);
        _flags &= ~FlagNeedsSize;
    }

    void ContainerElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        PlaceAligned(left, top, right, bottom);
        ClipRegionElement* clip = GetClipRegion();
        if (clip == nullptr)
            return;
        // These are the lengths ComputeSize gave the clip region, with gap and bar already taken
        // off.
        const int32_t clipWidth = clip->GetWidth();
        const int32_t clipHeight = clip->GetHeight();
        clip->ComputeLayout(_layoutLeft, _layoutTop, _layoutLeft + clipWidth, _layoutTop + clipHeight);
        // With the left edge at 10, a clip width of 80 and a spacing of 4, the bar starts at 94
        // and runs to the outer right edge. It is as tall as the clip region, so the corner
        // between the two bars belongs to neither.
        if (Element* vertical = SlotAt(SlotVerticalBar))
            vertical->ComputeLayout(_layoutLeft + clipWidth + _spacing, _layoutTop, _layoutRight,
                                    _layoutTop + clipHeight);
        if (Element* horizontal = SlotAt(SlotHorizontalBar))
            horizontal->ComputeLayout(_layoutLeft, _layoutTop + clipHeight + _spacing, _layoutLeft + clipWidth,
                                      _layoutBottom);
    }

    void ContainerElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        const unsigned char childAlpha = GroupElement::ChildAlpha(*this, alpha);
        // Slots are drawn in ascending order, so the bars come after the content and lie on top
        // where they overlap.
        for (int32_t slot = 0; slot < SlotCount; ++slot)
        {
            if (const Element* child = SlotAt(slot))
                child->Draw(context, childAlpha);
        }
    }

    void ContainerElement::Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                                  const UpdateState& state)
    {
        ClipRegionElement* clip = GetClipRegion();
        if (clip == nullptr)
        {
            Element::Update(time, ui, dialog, state);
            return;
        }
        int32_t contentWidth = 0, contentHeight = 0;
        clip->GetContentSize(contentWidth, contentHeight);
        const int32_t clipWidth = clip->GetWidth();
        const int32_t clipHeight = clip->GetHeight();
        ScrollElement* vertical = GetVerticalBar();
        // Both offsets are taken before the wheel is handled, so a wheel step made below reaches
        // the clip region one update later.
        const int32_t offsetY = ContainerFollowBar(vertical, contentHeight, clipHeight);
        const int32_t offsetX = ContainerFollowBar(GetHorizontalBar(), contentWidth, clipWidth);

        // The mouse-over state is the one the previous update left.
        if ((_flags & FlagMouseOver) != 0 && state.wheel != 0)
            _wheelCounter += state.wheel > 0 ? -WheelStepsPerNotch : WheelStepsPerNotch;
        // The counter's sign is the direction and its size the number of steps still to run. A
        // wheel turned up (positive) counts negative and scrolls towards 0; notches in a row add
        // up, and opposite ones cancel out.
        if (_wheelCounter != 0 && vertical != nullptr)
        {
            const float range = static_cast<float>(contentHeight - clipHeight);
            // Only a content taller than the clip region can scroll; this also keeps a range of 0
            // out of the divisions below.
            if (range > 0.0f)
            {
                const float visible = static_cast<float>(clipHeight);
                // The nested division comes down to the visible height, so the step does not
                // depend on the content's length. With 210 visible, one step is 210 / 7 * 0.33 =
                // 9.9, and a whole notch scrolls about 69.
                float step = (range / (range / visible)) / static_cast<float>(WheelStepsPerNotch) *
                             ContainerWheelPageShare;
                // Either way the counter moves one closer to 0, which ends the scroll.
                if (_wheelCounter < 0)
                {
                    step = -step;
                    ++_wheelCounter;
                }
                else
                    --_wheelCounter;
                float value = vertical->GetCurrentValue() + step;
                // Kept within 0 and the range: a value of 5 with a step of -9.9 stops at 0 instead
                // of -4.9.
                if (value < 0.0f)
                    value = 0.0f;
                if (value > range)
                    value = range;
                vertical->SetCurrentValue(value);
            }
        }
        clip->SetOffset(offsetX, offsetY);
        Element::Update(time, ui, dialog, state);
    }

    void ContainerElement::SetSize(int32_t width, int32_t height)
    {
        _width = width;
        _height = height;
        SetNeedsSizeCalc();
    }

    void ContainerElement::SetShrink(bool width, bool height)
    {
        _shrinkWidth = width;
        _shrinkHeight = height;
        SetNeedsSizeCalc();
    }

    void ContainerElement::SetOffsets(int32_t x, int32_t y)
    {
        // The clip region is set at once, and the bars as well because the next Update takes its
        // offsets from them; setting the clip region alone would last only until then.
        if (ClipRegionElement* clip = GetClipRegion())
            clip->SetOffset(x, y);
        if (ScrollElement* vertical = GetVerticalBar())
            vertical->SetCurrentValue(static_cast<float>(y));
        if (ScrollElement* horizontal = GetHorizontalBar())
            horizontal->SetCurrentValue(static_cast<float>(x));
    }
}
