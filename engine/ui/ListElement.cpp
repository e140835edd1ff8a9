/*
 * Shows a ribbon of items inside a clip region and tracks which one is hovered and which is
 * selected. FindItems caches pointers to the ribbon and its clip region, both reached through the
 * content child, and item handling depends on them. Update tests the mouse against the rectangles
 * from GetCellLayout, and Draw uses the same rectangles for the highlights, so what is lit matches
 * what can be hit. Selection and hover are plain cell indexes, with NoItem for none.
 */
#include "ui/ListElement.h"

#include "ui/ClipRegionElement.h"
#include "ui/ContainerElement.h"
#include "ui/DialogInstance.h"
#include "ui/RibbonElement.h"
#include "ui/SpriteContext.h"

#include <algorithm>

namespace UI
{
    REFLECTED_TYPE_DEFINE(ListElement, Element);

    // Before C++17, static constexpr members need these definitions as soon as one is bound to a
    // reference.
    constexpr int32_t ListElement::SlotBackground;
    constexpr int32_t ListElement::SlotContent;
    constexpr int32_t ListElement::NoItem;
    constexpr uint32_t ListElement::DefaultHoverColor;
    constexpr uint32_t ListElement::DefaultSelectionColor;

    ListElement::ListElement()
        : _hoverColor(DefaultHoverColor), _selectionColor(DefaultSelectionColor), _currentSelection(NoItem),
          _hoverItem(NoItem), _items(nullptr), _clipRegion(nullptr)
    {
    }

    // The ribbon and clip region pointers start null instead of being copied, since the source's
    // pointers lead to the source's own children.
    ListElement::ListElement(const ListElement& source)
        : Element(source), _highlight(source._highlight), _hoverColor(source._hoverColor),
          _selectionColor(source._selectionColor), _currentSelection(source._currentSelection),
          _hoverItem(source._hoverItem), _itemData(source._itemData), _items(nullptr), _clipRegion(nullptr)
    {
    }

    ListElement& ListElement::operator=(const ListElement& source)
    {
        if (this == &source)
            return *this;
        Element::operator=(source);
        _highlight = source._highlight;
        _hoverColor = source._hoverColor;
        _selectionColor = source._selectionColor;
        _currentSelection = source._currentSelection;
        _hoverItem = source._hoverItem;
        _itemData = source._itemData;
        // Looks the pointers up again from this list's own slot 1 rather than taking over those of
        // the source.
        FindItems();
        return *this;
    }

    ListElement::~ListElement() {}

    ContainerElement* ListElement::GetContent() const
    {
        Element* content = SlotContent < _children.GetCount() ? _children[SlotContent] : nullptr;
        return content != nullptr && content->IsDerivedFrom(ContainerElement::TypeId())
                   ? static_cast<ContainerElement*>(content)
                   : nullptr;
    }

    void ListElement::FindItems()
    {
        // Both pointers are cleared and later set together, so a non-null _items guarantees a
        // non-null _clipRegion. GetCellLayout relies on this and checks only _items.
        _items = nullptr;
        _clipRegion = nullptr;
        if (const ContainerElement* content = GetContent())
        {
            ClipRegionElement* clip = content->GetClipRegion();
            Element* ribbon = clip != nullptr ? clip->GetContent() : nullptr;
            if (ribbon != nullptr && ribbon->IsDerivedFrom(RibbonElement::TypeId()))
            {
                _clipRegion = clip;
                _items = static_cast<RibbonElement*>(ribbon);
            }
        }
        // The flag is only set here; a later search that does find a ribbon leaves it as it was.
        if (_items == nullptr)
            _flags |= FlagDisabled;
    }

    void ListElement::ComputeSize()
    {
        if (!NeedsSizeCalc())
            return;
        // Zeroed first so that a list without content measures 0 by 0.
        _layoutWidth = 0;
        _layoutHeight = 0;
        if (Element* content = SlotContent < _children.GetCount() ? _children[SlotContent] : nullptr)
            content->GetPaddedSize(_layoutWidth, _layoutHeight);
        _flags &= ~FlagNeedsSize;
    }

    void ListElement::ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Element::ComputeLayout(left, top, right, bottom);
        ComputeSize();
        // When the measured size exceeds the space, the start moves back from the far edge. With
        // left 10, right 100, width 120 and left padding 4, min(10, -20) + 4 gives -16, while the
        // right edge stays at 100 less its padding.
        _layoutLeft = std::min(left, right - _layoutWidth) + _paddingLeft;
        _layoutTop = std::min(top, bottom - _layoutHeight) + _paddingTop;
        _layoutRight = right - _paddingRight;
        _layoutBottom = bottom - _paddingBottom;
        for (int32_t i = 0; i < _children.GetCount(); ++i)
        {
            Element* child = _children[i];
            if (child != nullptr && child->IsVisible())
                child->ComputeLayout(_layoutLeft, _layoutTop, _layoutRight, _layoutBottom);
        }
    }

    void ListElement::Draw(SpriteContext& context, unsigned char alpha) const
    {
        Element::Draw(context, alpha);
        const Element* background = SlotBackground < _children.GetCount() ? _children[SlotBackground] : nullptr;
        if (background != nullptr && background->IsVisible())
            background->Draw(context, alpha);
        // Drawn between background and content, so the items appear over their highlight. The
        // selection comes second and therefore covers the hover colour when both are the same
        // item. NoItem draws nothing, because GetCellLayout refuses negative indexes.
        DrawHighlight(context, _hoverItem, _hoverColor);
        DrawHighlight(context, _currentSelection, _selectionColor);
        const Element* content = SlotContent < _children.GetCount() ? _children[SlotContent] : nullptr;
        if (content != nullptr && content->IsVisible())
            content->Draw(context, alpha);
    }

    void ListElement::Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                             const UpdateState& state)
    {
        Element::Update(time, ui, dialog, state);
        // Hover is worked out afresh on each update, so it falls back to none once the mouse
        // leaves the list.
        _hoverItem = NoItem;
        if ((_flags & FlagMouseOver) == 0 || _items == nullptr)
            return;
        const int32_t x = state.mouseX;
        const int32_t y = state.mouseY;
        for (int32_t i = 0; i < _items->GetCellCount(); ++i)
        {
            int32_t l = 0, t = 0, r = 0, b = 0;
            // GetCellLayout must come first in the condition, as it fills the four edges compared
            // after it. Cells scrolled wholly out of the clip region are refused there and cannot
            // be hit.
            if (!GetCellLayout(i, l, t, r, b) || x < l || x > r || y < t || y > b)
                continue;
            _hoverItem = i;
            if (!state.leftPressed)
                continue;
            // The loop carries on after a match. With cells spanning 0 to 20 and 20 to 40 in a
            // vertical list, a press at y 20 selects item 0 and then item 1, and sends an event
            // for each.
            _currentSelection = i;
            if (dialog != nullptr)
                dialog->OnElementEvent(this, ElementEvent::SelectionChanged, _elementId, i, 0, 0, nullptr);
        }
    }

    void ListElement::AddItem(Element* item, void* data)
    {
        if (_items == nullptr)
        {
            // The list takes ownership of the item even when it cannot hold it. The data pointer
            // is neither stored nor freed here.
            delete item;
            return;
        }
        // Item and data are appended as a pair, so data indexes equal cell indexes as long as the
        // ribbon held no cells before the first AddItem.
        _items->AddItem(item);
        _itemData.Add(data);
        _items->SetNeedsSizeCalc();
    }

    void ListElement::SetCurrentSelection(int32_t index)
    {
        // The two checks use different counts: first the item data, then the ribbon's cells. With
        // 3 items, index 7 becomes 0; with an empty ribbon, 0 fails the second check and becomes
        // NoItem.
        if (index < 0 || index >= _itemData.GetCount())
            index = 0;
        if (_items == nullptr || index >= _items->GetCellCount())
            index = NoItem;
        _currentSelection = index;
    }

    int32_t ListElement::GetWidth() const
    {
        const ContainerElement* content = GetContent();
        return content != nullptr ? content->GetWidth() : 0;
    }

    int32_t ListElement::GetHeight() const
    {
        const ContainerElement* content = GetContent();
        return content != nullptr ? content->GetHeight() : 0;
    }

    void ListElement::SetSize(int32_t width, int32_t height)
    {
        if (ContainerElement* content = GetContent())
        {
            content->SetSize(width, height);
            content->SetNeedsSizeCalc();
        }
    }

    bool ListElement::GetCellLayout(int32_t index, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
    {
        if (_items == nullptr || index < 0 || index >= _items->GetCellCount())
            return false;
        _items->GetCellLayout(index, left, top, right, bottom);
        const int32_t clipLeft = _clipRegion->GetLayoutLeft();
        const int32_t clipTop = _clipRegion->GetLayoutTop();
        const int32_t clipRight = _clipRegion->GetLayoutRight();
        const int32_t clipBottom = _clipRegion->GetLayoutBottom();
        // The comparisons are strict, so a cell that merely touches the clip edge still counts as
        // visible.
        if (right < clipLeft || left > clipRight || bottom < clipTop || top > clipBottom)
            return false;
        // A cut far edge lands one past the clip edge: with clipBottom 110, a cell from 100 to 130
        // becomes 100 to 111.
        if (bottom > clipBottom)
            bottom = clipBottom + 1;
        if (top < clipTop)
            top = clipTop;
        if (right > clipRight)
            right = clipRight + 1;
        if (left < clipLeft)
            left = clipLeft;
        // Across the ribbon the cell's own extent is replaced by the clip region's, so a narrow
        // item is still hit and highlighted over the full width of a vertical list, or the full
        // height of a horizontal one.
        if (_items->IsVertical())
        {
            left = clipLeft;
            right = clipRight;
        }
        else
        {
            top = clipTop;
            bottom = clipBottom;
        }
        return true;
    }

    void ListElement::DrawHighlight(SpriteContext& context, int32_t index, uint32_t color) const
    {
        int32_t l = 0, t = 0, r = 0, b = 0;
        if (GetCellLayout(index, l, t, r, b))
            context.AddSprite(_highlight, l, t, r, b, color);
    }
}
