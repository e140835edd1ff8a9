#pragma once

#include "collection/Array.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/ButtonElement.h"
#include "ui/Sprite.h"

#include <cstdint>

namespace UI
{
    class ComboDescription;
    class ComboDialog;
    class ElementDescription;
    class LabelElement;

    // A combo box: a button holding a list of items (a text, a picture and the caller's untyped value each) that
    // shows the current item in its label and, when clicked, opens a drop-down list below itself in a small modal
    // dialog of its own (ComboDialog). Picking an item there makes it current and tells the combo's dialog with
    // SelectionChanged (a the item's index); the click itself fires ButtonActivated as any button's does.
    //
    // The label that shows the current item is the label slot's child when its type is exactly LabelElement, else
    // the first exact LabelElement below it, depth first; its parameter 0 takes the item's text.
    //
    // Each opening builds the drop-down anew from the list description (a ListElement over a container, a clip
    // region and a ribbon) with one label of the item description per item; descriptions that make anything else
    // open nothing. While the drop-down is open the combo knows it: destroying the combo closes it first, and it
    // closes itself when the combo's dialog is no longer open.
    class QUENDLE_API ComboElement : public ButtonElement
    {
        REFLECTED_TYPE(ComboElement);

    public:
        // The current item of a combo without one.
        static constexpr int32_t NoItem = -1;

        // No descriptions, no items, current item -1.
        ComboElement();
        // Copies every field, the item data pointers as pointers; the copy has no drop-down open.
        ComboElement(const ComboElement& source);
        ComboElement& operator=(const ComboElement& source);
        // Closes an open drop-down first.
        ~ComboElement() override;

        // Opens the drop-down on a left release that completes a click begun on the previous updates (mouse-over
        // and pressed-inside still set) while the combo is enabled and has items; then the button's update, which
        // fires the same click.
        void Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                    const UpdateState& state) override;

        // Appends an item; its index. The current item and the label do not change.
        int32_t AddItem(const Sprite& sprite, const System::String& text, void* data);
        // Empties the items; the current item becomes -1 and the label keeps what it showed.
        void RemoveAllItems();
        // Nothing for the current index; otherwise the index when it names an item, else 0, and the label shows it.
        void SetCurrentItem(int32_t index);
        int32_t GetCurrentItem() const { return _currentItem; }
        int32_t GetItemCount() const { return _itemTexts.GetCount(); }
        // An index outside the items gives null and an empty text.
        void* GetItemData(int32_t index) const;
        System::String GetItemText(int32_t index) const;
        Sprite GetItemSprite(int32_t index) const;

        Object::ExternalPtr<ElementDescription> GetListDescription() const { return _listDescription; }
        Object::ExternalPtr<ElementDescription> GetItemDescription() const { return _itemDescription; }
        void SetListDescription(Object::ExternalPtr<ElementDescription> description) { _listDescription = description; }
        void SetItemDescription(Object::ExternalPtr<ElementDescription> description) { _itemDescription = description; }
        // The open drop-down; null while none is open.
        ComboDialog* GetDropDown() const { return _dropDown; }

    private:
        friend class ComboDescription;
        friend class ComboDialog;

        // The label that shows the current item; null when there is none.
        LabelElement* FindLabel() const;
        // The label shows the current item: its text in parameter 0 (when the text has parameters) and its picture
        // (when valid). Nothing without items.
        void UpdateText();
        // Builds the drop-down and queues it on the interface, below the combo; nothing when the descriptions do
        // not make a list with its container, clip region and ribbon, and labels for the items.
        void OpenDropDown(UserInterface* ui, DialogInstance* owner);
        // The drop-down tells it has closed or is going.
        void ForgetDropDown(const ComboDialog* dropDown);

        Object::ExternalPtr<ElementDescription> _listDescription;
        Object::ExternalPtr<ElementDescription> _itemDescription;
        Collection::Array<System::String> _itemTexts;
        Collection::Array<Sprite> _itemSprites;
        Collection::Array<void*> _itemData;
        int32_t _currentItem;
        ComboDialog* _dropDown;
    };
}
