#pragma once

// What keeps a laid-out window from a player: shown elements off the screen or outside the window's frame, controls
// and texts on the frame's edge, texts drawn over each other, and controls that a text or another control lies on, or whose own text runs out of them.
// Each fault is a line naming the elements and their rectangles. Texts on one line that start or centre at one
// place, and controls of one rectangle with their texts, are the alternatives a window shows in turn (a save's or a
// load's title, educated or not, a ruin's reclaim or rebuild).

#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/ClipRegionElement.h"
#include "ui/DialogInstance.h"
#include "ui/EditElement.h"
#include "ui/Element.h"
#include "ui/Font.h"
#include "ui/LabelElement.h"
#include "ui/NumberElement.h"
#include "ui/ScrollElement.h"
#include "ui/SliderElement.h"
#include "ui/TextElement.h"
#include "video/Device.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace LayoutFaults
{
    // The video device sized as a display mode for the test's time: the interface lays its windows out over it.
    class DeviceSize
    {
    public:
        DeviceSize(int32_t screenWidth, int32_t screenHeight)
            : device(Video::Device::Get()), width(device->_width), height(device->_height)
        {
            device->_width = screenWidth;
            device->_height = screenHeight;
        }
        ~DeviceSize()
        {
            device->_width = width;
            device->_height = height;
        }
        DeviceSize(const DeviceSize&) = delete;
        DeviceSize& operator=(const DeviceSize&) = delete;

    private:
        Video::Device* device;
        int32_t width;
        int32_t height;
    };

    // The line a window's frame draws along its outer edge, in interface units.
    constexpr int32_t FrameEdge = 1;

    struct Box
    {
        int32_t left;
        int32_t top;
        int32_t right;
        int32_t bottom;

        bool IsEmpty() const { return right <= left || bottom <= top; }
        bool Overlaps(const Box& other) const
        {
            return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
        }
        bool Holds(const Box& other) const
        {
            return other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
        }
    };

    inline Box LayoutBox(const UI::Element& element)
    {
        return {element.GetLayoutLeft(), element.GetLayoutTop(), element.GetLayoutRight(),
                element.GetLayoutBottom()};
    }

    inline std::string Narrow(const System::String& text)
    {
        std::string narrow;
        for (const wchar_t* unit = text.Get(); unit != nullptr && *unit != 0; ++unit)
            narrow += *unit < 0x80 ? static_cast<char>(*unit) : '?';
        return narrow;
    }

    inline std::string Describe(const UI::Element& element, const Box& box)
    {
        std::string name = Narrow(element.GetName());
        if (name.empty())
        {
            if (const auto* text = dynamic_cast<const UI::TextElement*>(&element))
                name = "\"" + Narrow(text->GetDisplayText()) + "\"";
            else
                name = "(unnamed)";
        }
        return name + " " + std::to_string(box.left) + "," + std::to_string(box.top) + "-" +
               std::to_string(box.right) + "," + std::to_string(box.bottom);
    }

    // The rectangle a text element's letters cover (its layout rectangle may be wider for its minimum size); empty
    // for an element that shows no text.
    inline Box InkBox(const UI::Element& element)
    {
        const Box box = LayoutBox(element);
        if (const auto* label = dynamic_cast<const UI::LabelElement*>(&element))
            return label->GetDisplayText().GetLength() > 0 || label->GetSprite().IsValid() ? box : Box{};
        if (const auto* text = dynamic_cast<const UI::TextElement*>(&element))
        {
            if (text->GetDisplayText().GetLength() == 0 || !text->GetFont().IsValid())
                return Box{};
            int32_t width = 0, height = 0;
            text->GetFont()->ComputeStringWidthHeight(text->GetDisplayText(), text->IsWrapped(),
                                                      text->GetWrapWidth(), width, height);
            return {box.left, box.top, box.left + width, box.top + height};
        }
        if (const auto* number = dynamic_cast<const UI::NumberElement*>(&element))
            return number->GetCachedText().GetLength() > 0 ? box : Box{};
        return Box{};
    }

    inline bool IsControl(const UI::Element& element)
    {
        return element.IsDerivedFrom(UI::ButtonElement::TypeId()) || element.IsDerivedFrom(UI::EditElement::TypeId()) ||
               element.IsDerivedFrom(UI::SliderElement::TypeId()) || element.IsDerivedFrom(UI::ScrollElement::TypeId());
    }

    // The nearest control holding the element (itself when it is one), or null.
    inline const UI::Element* ControlOf(const UI::Element* element)
    {
        for (const UI::Element* up = element; up != nullptr; up = up->GetParent())
        {
            if (IsControl(*up))
                return up;
        }
        return nullptr;
    }

    inline bool IsAncestor(const UI::Element* ancestor, const UI::Element* element)
    {
        for (const UI::Element* up = element->GetParent(); up != nullptr; up = up->GetParent())
        {
            if (up == ancestor)
                return true;
        }
        return false;
    }

    // The nearest clip region around the element (its content scrolls within it), or null.
    inline const UI::Element* ClipOf(const UI::Element* element)
    {
        for (const UI::Element* up = element->GetParent(); up != nullptr; up = up->GetParent())
        {
            if (up->IsDerivedFrom(UI::ClipRegionElement::TypeId()))
                return up;
        }
        return nullptr;
    }

    struct Shown
    {
        const UI::Element* element;
        Box box;      // the layout rectangle
        Box ink;      // a text's letters; empty for others
        const UI::Element* clip;
    };

    // The rectangle an element takes: a slider's is its track's, from its left over its minimum width (the rest of
    // the rectangle it is granted stays empty but for the value beside the thumb).
    inline Box TakenBox(const UI::Element& element)
    {
        Box box = LayoutBox(element);
        if (element.IsDerivedFrom(UI::SliderElement::TypeId()))
            box.right = std::min(box.right, box.left + std::max(element.GetLayoutWidth(), element.GetMinWidth()));
        return box;
    }

    inline void CollectShown(const UI::Element& element, std::vector<Shown>& shown)
    {
        if (!element.IsVisible())
            return;
        shown.push_back({&element, TakenBox(element), InkBox(element), ClipOf(&element)});
        // A frame is drawn over the element's rectangle and beyond it where it is granted more.
        if (const UI::Element* border = element.GetBorder().Get())
            shown.push_back({border, LayoutBox(*border), Box{}, ClipOf(&element)});
        for (int32_t i = 0; i < element.ChildCount(); ++i)
        {
            if (const UI::Element* child = element.Child(i))
                CollectShown(*child, shown);
        }
    }

    // The faults of a window laid out on a screen of the size (interface units).
    inline std::vector<std::string> Find(const UI::DialogInstance& window, int32_t width, int32_t height)
    {
        std::vector<std::string> faults;
        const UI::Element* root = window.GetRoot();
        if (root == nullptr)
            return faults;
        std::vector<Shown> shown;
        CollectShown(*root, shown);
        const Box screen{0, 0, width, height};
        const bool framed = root->GetBorder().Get() != nullptr;
        const Box frame = framed ? LayoutBox(*root->GetBorder().Get()) : LayoutBox(*root);
        // Within the frame's edge line: where a control or a text of the window may reach.
        const Box inside{frame.left + FrameEdge, frame.top + FrameEdge, frame.right - FrameEdge,
                         frame.bottom - FrameEdge};
        for (const Shown& a : shown)
        {
            // What scrolls inside a clip region is seen through it; the region itself is checked.
            if (a.clip != nullptr || a.box.IsEmpty())
                continue;
            const Box& seen = IsControl(*a.element) || a.ink.IsEmpty() ? a.box : a.ink;
            if (!screen.Holds(a.box))
                faults.push_back("off the screen: " + Describe(*a.element, a.box));
            else if (a.element != root && !frame.Holds(a.box))
                faults.push_back("outside the window: " + Describe(*a.element, a.box));
            else if (framed && (IsControl(*a.element) || !a.ink.IsEmpty()) && !inside.Holds(seen))
                faults.push_back("on the window's edge: " + Describe(*a.element, seen));
        }
        for (size_t i = 0; i < shown.size(); ++i)
        {
            const Shown& a = shown[i];
            const bool aControl = IsControl(*a.element);
            for (size_t j = 0; j < shown.size(); ++j)
            {
                const Shown& b = shown[j];
                if (i == j || a.clip != b.clip || IsAncestor(a.element, b.element) ||
                    IsAncestor(b.element, a.element))
                    continue;
                // Two texts over each other (each pair once); alternatives are shown in turn.
                const UI::Element* aOwner = ControlOf(a.element);
                const UI::Element* bOwner = ControlOf(b.element);
                const bool inTurn =
                    (a.ink.top == b.ink.top &&
                     (a.box.left == b.box.left || a.box.left + a.box.right == b.box.left + b.box.right)) ||
                    (aOwner != nullptr && bOwner != nullptr && aOwner != bOwner &&
                     LayoutBox(*aOwner).left == LayoutBox(*bOwner).left && LayoutBox(*aOwner).top == LayoutBox(*bOwner).top &&
                     LayoutBox(*aOwner).right == LayoutBox(*bOwner).right &&
                     LayoutBox(*aOwner).bottom == LayoutBox(*bOwner).bottom);
                if (j > i && !a.ink.IsEmpty() && !b.ink.IsEmpty() && !inTurn && a.ink.Overlaps(b.ink))
                    faults.push_back("texts over each other: " + Describe(*a.element, a.ink) + " and " +
                                     Describe(*b.element, b.ink));
                if (!aControl || a.box.IsEmpty())
                    continue;
                // A text or another control on a control (the control pair once).
                const bool bControl = IsControl(*b.element) && !b.box.IsEmpty();
                if (inTurn)
                    continue;
                if (bControl && j > i && a.box.Overlaps(b.box))
                    faults.push_back("controls over each other: " + Describe(*a.element, a.box) + " and " +
                                     Describe(*b.element, b.box));
                else if (!bControl && !b.ink.IsEmpty() && a.box.Overlaps(b.ink))
                    faults.push_back("a text on a control: " + Describe(*b.element, b.ink) + " on " +
                                     Describe(*a.element, a.box));
            }
            // A push button draws its label in the colour of its state: a label of a transparent colour is not seen.
            const auto* button = dynamic_cast<const UI::ButtonElement*>(a.element);
            if (button != nullptr && !button->IsDerivedFrom(UI::CheckElement::TypeId()))
            {
                const UI::Element* label =
                    button->ChildCount() > UI::ButtonElement::SlotLabel ? button->Child(UI::ButtonElement::SlotLabel) : nullptr;
                if (label != nullptr && label->IsVisible() &&
                    (button->GetStateColor(UI::ButtonElement::StateNormal) >> 24) == 0)
                    faults.push_back("a label drawn unseen: " + Describe(*a.element, a.box));
            }
            // A control's own texts stay inside it (a slider's value follows its thumb beside the track).
            const bool slider = a.element->IsDerivedFrom(UI::SliderElement::TypeId());
            for (const Shown& b : shown)
            {
                if (aControl && !slider && !a.box.IsEmpty() && !b.ink.IsEmpty() && IsAncestor(a.element, b.element) &&
                    !a.box.Holds(b.ink))
                    faults.push_back("a text out of its control: " + Describe(*b.element, b.ink) + " of " +
                                     Describe(*a.element, a.box));
            }
        }
        return faults;
    }

    // What of the upper window lies over the lower one's controls and texts: its frame (without one, its controls and
    // the letters of its texts). A window a player opens beside another leaves the other's controls in reach and its
    // texts in view; each covered element is named once.
    inline std::vector<std::string> Covering(const UI::DialogInstance& upper, const UI::DialogInstance& lower)
    {
        std::vector<std::string> faults;
        if (upper.GetRoot() == nullptr || lower.GetRoot() == nullptr || !upper.GetRoot()->IsVisible())
            return faults;
        std::vector<Shown> above;
        std::vector<Shown> below;
        CollectShown(*upper.GetRoot(), above);
        CollectShown(*lower.GetRoot(), below);
        std::vector<Shown> covers;
        if (const UI::Element* border = upper.GetRoot()->GetBorder().Get())
            covers.push_back({border, LayoutBox(*border), Box{}, nullptr});
        else
        {
            for (const Shown& a : above)
            {
                if (a.clip == nullptr && (IsControl(*a.element) || !a.ink.IsEmpty()))
                    covers.push_back({a.element, IsControl(*a.element) ? a.box : a.ink, Box{}, nullptr});
            }
        }
        for (const Shown& b : below)
        {
            const bool control = IsControl(*b.element) && !b.box.IsEmpty();
            if (b.clip != nullptr || (!control && b.ink.IsEmpty()))
                continue;
            const Box& seen = control ? b.box : b.ink;
            for (const Shown& cover : covers)
            {
                if (!cover.box.IsEmpty() && cover.box.Overlaps(seen))
                {
                    faults.push_back(Describe(*cover.element, cover.box) + " over " + Describe(*b.element, seen));
                    break;
                }
            }
        }
        return faults;
    }
}
