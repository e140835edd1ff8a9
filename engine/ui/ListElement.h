#pragma once

#include "collection/Array.h"
#include "system/Api.h"
#include "ui/Element.h"
#include "ui/Sprite.h"

#include <cstdint>

namespace UI
{
    class ClipRegionElement;
    class ContainerElement;
    class RibbonElement;

    // A scrollable list of items with a hover and a selection highlight. Slot 0 holds the background, slot 1 the
    // content: a container whose clip region holds the items ribbon (scrolling is the container's). A left press on
    // an item selects it and tells the dialog at once (SelectionChanged, not queued), also when it was selected.
    //
    // A list whose content is not such a container is made disabled: it measures, places and draws what it has,
    // and has no items to hover, select or add.
    class QUENDLE_API ListElement : public Element
    {
        REFLECTED_TYPE(ListElement);

    public:
        static constexpr int32_t SlotBackground = 0;
        static constexpr int32_t SlotContent = 1;
        static constexpr int32_t NoItem = -1;
        static constexpr uint32_t DefaultHoverColor = 0xFF808080;
        static constexpr uint32_t DefaultSelectionColor = 0xFFFFFFFF;

        // No highlight, the default colours, no selection, hover item or items.
        ListElement();
        // Copies the fields; the copy starts without children (see Element), so without items ribbon or clip region.
        ListElement(const ListElement& source);
        ListElement& operator=(const ListElement& source);
        ~ListElement() override;

        // The content's padded size (0 by 0 without content).
        void ComputeSize() override;
        // Its border; the whole rectangle less the padding (pushed left and up when smaller than the measured
        // size; the alignment has no effect); every present, visible child over that rectangle.
        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
        // Its border, the background, the hover and the selection highlights in their colours as stored, the
        // content; the alpha goes to the children unchanged.
        void Draw(SpriteContext& context, unsigned char alpha) const override;
        // The children first; then, while the mouse is over the list, every item whose visible cell holds the mouse
        // (edges included) becomes the hover item, and on a left press the selection, with SelectionChanged (a the
        // item's index) handed to the dialog at once. On the line between two cells both match: the later wins.
        void Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                    const UpdateState& state) override;

        // Appends the item to the items ribbon (which owns it) and the data (not owned) to the item data; the
        // ribbon and its ancestors are marked for measuring. Without an items ribbon the item is deleted.
        void AddItem(Element* item, void* data);
        int32_t GetItemCount() const { return _itemData.GetCount(); }
        void* GetItemData(int32_t index) const { return _itemData[index]; }
        // An index outside the items added by AddItem selects 0; a list without any item cell selects none. No event.
        void SetCurrentSelection(int32_t index);
        int32_t GetCurrentSelection() const { return _currentSelection; }
        int32_t GetHoverItem() const { return _hoverItem; }
        // The content container's configured size; 0 without one.
        int32_t GetWidth() const;
        int32_t GetHeight() const;
        // Sets the content container's configured size and marks it and its ancestors for measuring.
        void SetSize(int32_t width, int32_t height);
        // Draws the highlight stretched over the item's visible cell; nothing for no visible cell.
        void DrawHighlight(SpriteContext& context, int32_t index, uint32_t color) const;

        RibbonElement* GetItems() const { return _items; }
        ClipRegionElement* GetClipRegion() const { return _clipRegion; }
        Sprite GetHighlight() const { return _highlight; }
        uint32_t GetHoverColor() const { return _hoverColor; }
        uint32_t GetSelectionColor() const { return _selectionColor; }

    private:
        friend class ListDescription;

        // The ribbon's cell of the item cut to the clip region and spanning it across the ribbon; false for an
        // index outside the cells or a cell wholly outside the clip region.
        bool GetCellLayout(int32_t index, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
        ContainerElement* GetContent() const;
        // Finds the clip region and the items ribbon in the content; disables the list when either is missing.
        void FindItems();

        Sprite _highlight;
        uint32_t _hoverColor;
        uint32_t _selectionColor;
        int32_t _currentSelection;
        int32_t _hoverItem;
        Collection::Array<void*> _itemData;
        RibbonElement* _items;
        ClipRegionElement* _clipRegion;
    };
}
