/*
 * Measures, places, draws and switches a tab set whose parts all sit in the child list inherited
 * from Element. ComputeSize stores the strip's size; ComputeLayout and UpdateContainers derive the
 * frame's and containers' positions from it, so measuring has to come before placing. A tab
 * change, from a button in Update or from SetActiveTab, writes _activeTab and then lets
 * UpdateContainers move the hidden flag. AddTab needs the three fixed slots filled beforehand,
 * because a tab's slots are computed from its index.
 */
#include "ui/TabElement.h"

#include "ui/Dialog.h"
#include "ui/ElementDescription.h"
#include "ui/SpriteContext.h"

#include <algorithm>

namespace UI
{
    REFLECTED_TYPE_DEFINE(TabElement, Element);

    constexpr int32_t TabElement::SlotStrip;
    constexpr int32_t TabElement::SlotBody;
    constexpr int32_t TabElement::SlotFrame;
    constexpr int32_t TabElement::FixedSlotCount;
    constexpr int32_t TabElement::ConnectorOverlap;

    // Active tab 0 is set while there are no tabs yet, so the first tab added is the one shown.
    TabElement::TabElement() : _tabCount(0), _margin(0), _activeTab(0), _stripHeight(0), _stripWidth(0) {}

    TabElement::~TabElement() {}

    // Checks 3 + 2n slots, for two tabs slots 0 to 6. SlotAt gives null past the end, so a child
    // list that is too short fails like one with a hole.
    bool TabElement::HasAllParts() const
    {
        for (int32_t slot = 0; slot < FixedSlotCount + 2 * _tabCount; ++slot)
        {
            if (SlotAt(slot) == nullptr)
                return false;
        }
        return true;
    }

    void TabElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        const int32_t m = _margin;
        // Starts with the margin before the first button; each button then adds its width and one
        // margin. Margin 4 with buttons 50 and 30 wide gives 4 + 54 + 34 = 92.
        _stripWidth = m;
        _stripHeight = 0;
        int32_t widest = 0, tallest = 0;
        for (int32_t tab = 0; tab < _tabCount; ++tab)
        {
            int32_t w = 0, h = 0;
            if (Element* button = GetButton(tab))
            {
                button->GetPaddedSize(w, h);
                _stripHeight = std::max(_stripHeight, h);
                _stripWidth += w + m;
            }
            if (Element* container = GetContainer(tab))
            {
                container->GetPaddedSize(w, h);
                widest = std::max(widest, w);
                tallest = std::max(tallest, h);
            }
        }
        // The three margins down lie above the buttons, above the frame and below it. Margin 4,
        // strip height 20 and containers of 200 x 100 and 150 x 120 give 208 x 152.
        _layoutWidth = widest + 2 * m;
        _layoutHeight = 3 * m + _stripHeight + tallest;
        _flags &= ~FlagNeedsSize;
    }

    void TabElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        if (_tabCount == 0)
            _flags |= FlagDisabled;
        PlaceAligned(left, top, right, bottom);
        const int32_t m = _margin;
        const int32_t l = _layoutLeft;
        const int32_t t = _layoutTop;
        const int32_t r = _layoutRight;
        const int32_t b = _layoutBottom;
        const int32_t s = t + _stripHeight + m;
        if (Element* strip = SlotAt(SlotStrip))
            strip->ComputeLayout(l, t, l + _stripWidth, s);
        if (Element* body = SlotAt(SlotBody))
            body->ComputeLayout(l, s, r, b);
        if (Element* frame = SlotAt(SlotFrame))
            frame->ComputeLayout(l + m, s + m, r - m, b - m);
        int32_t buttonLeft = l + m;
        for (int32_t tab = 0; tab < _tabCount; ++tab)
        {
            Element* button = GetButton(tab);
            if (button == nullptr)
                continue;
            int32_t w = 0, h = 0;
            button->GetPaddedSize(w, h);
            button->ComputeLayout(buttonLeft, t + m, buttonLeft + w, t + m + h);
            buttonLeft += w + m;
        }
        if (Element* container = GetContainer(_activeTab))
            container->ComputeLayout(l + m, s + m, r - m, b - m);
    }

    void TabElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        for (int32_t slot = SlotStrip; slot <= SlotFrame; ++slot)
        {
            if (const Element* part = SlotAt(slot))
                part->Draw(context, alpha);
        }
        for (int32_t tab = 0; tab < _tabCount; ++tab)
        {
            if (const Element* button = GetButton(tab))
                button->Draw(context, alpha);
        }
        const Element* button = GetButton(_activeTab);
        const Element* frame = SlotAt(SlotFrame);
        if (button != nullptr && frame != nullptr)
        {
            const int32_t buttonLeft = button->GetLayoutLeft();
            const int32_t buttonRight = button->GetLayoutRight();
            // Overlaps both neighbours: a button ending at 24 and a frame starting at 28 give a
            // connector from 20 to 32. It is drawn after them to cover their edges, and before the
            // container.
            const int32_t top = button->GetLayoutBottom() - ConnectorOverlap;
            const int32_t bottom = frame->GetLayoutTop() + ConnectorOverlap;
            const int32_t leftWidth = _connector[ConnectorLeft].Width();
            const int32_t rightWidth = _connector[ConnectorRight].Width();
            context.AddSprite(_connector[ConnectorLeft], buttonLeft, top, buttonLeft + leftWidth, bottom, _color);
            // The middle piece spans what the end pieces leave: a button from 10 to 60 with ends 6
            // wide gives 16 to 54.
            context.AddSprite(_connector[ConnectorMiddle], buttonLeft + leftWidth, top, buttonRight - rightWidth,
                              bottom, _color);
            context.AddSprite(_connector[ConnectorRight], buttonRight - rightWidth, top, buttonRight, bottom, _color);
        }
        if (const Element* container = GetContainer(_activeTab))
            container->Draw(context, alpha);
    }

    void TabElement::Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                            const UpdateState& state)
    {
        Element::Update(time, ui, dialog, state);
        for (int32_t tab = 0; tab < _tabCount; ++tab)
        {
            const Element* button = GetButton(tab);
            if (button != nullptr && button->WasActivated())
            {
                if (tab != _activeTab)
                {
                    _activeTab = tab;
                    UpdateContainers();
                }
                // Leaves even when the button belongs to the active tab, so of two buttons
                // activated in one update the lower tab decides.
                return;
            }
        }
    }

    Element* TabElement::AddTab(Object::ExternalPtr<ElementDescription> button,
                                Object::ExternalPtr<ElementDescription> container)
    {
        if (!button.IsValid() || !container.IsValid())
            return nullptr;
        const Dialog plain;
        // The button has to go in before its container, since the slot formulas expect that order:
        // tab 1 uses slots 5 and 6.
        AddChild(plain.CreateElement(button));
        Element* made = plain.CreateElement(container);
        AddChild(made);
        // Raised before UpdateContainers, which walks just the counted tabs and would otherwise
        // neither hide nor place the new container.
        ++_tabCount;
        UpdateContainers();
        return made;
    }

    // The index is not clamped: one outside the tabs hides every container, and Draw then finds no
    // active button or container.
    void TabElement::SetActiveTab(int32_t index)
    {
        if (index == _activeTab)
            return;
        _activeTab = index;
        UpdateContainers();
    }

    void TabElement::UpdateContainers()
    {
        const int32_t m = _margin;
        for (int32_t tab = 0; tab < _tabCount; ++tab)
        {
            Element* container = GetContainer(tab);
            if (container == nullptr)
                continue;
            if (tab != _activeTab)
            {
                container->SetFlagsOnOff(FlagHidden, 0);
                continue;
            }
            container->SetFlagsOnOff(0, FlagHidden);
            // ComputeLayout places just the active container, so one that becomes visible has to
            // be placed here. The rectangle must stay equal to the one there, where S + m is the
            // top plus strip height plus 2m, or the container would shift on the next layout.
            container->ComputeLayout(_layoutLeft + m, _layoutTop + _stripHeight + 2 * m, _layoutRight - m,
                                     _layoutBottom - m);
        }
    }
}
