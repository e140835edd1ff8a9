/*
 * Keeps a combo box's items and current choice, shows that choice in a label and opens the
 * drop-down. The items live in three parallel arrays sharing one index, and the drop-down's list
 * is filled in the same order, so an index picked there names the same item here. A completed
 * click builds the whole list first and only then wraps it in a dialog and queues it on the
 * interface. The pointer to that dialog doubles as the guard against opening a second one, and is
 * cleared when the dialog closes or is destroyed.
 */
#include "ui/ComboElement.h"

#include "ui/ClipRegionElement.h"
#include "ui/ComboDialog.h"
#include "ui/ContainerElement.h"
#include "ui/Dialog.h"
#include "ui/ElementDescription.h"
#include "ui/LabelElement.h"
#include "ui/ListElement.h"
#include "ui/UserInterface.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(ComboElement, ButtonElement);

    constexpr int32_t ComboElement::NoItem;

    namespace ComboElementParts
    {
        // Depth first below the element, each child before its own children: the first whose type is exactly
        // LabelElement.
        LabelElement* FindLabelBelow(const Element& element)
        {
            for (int32_t i = 0; i < element.ChildCount(); ++i)
            {
                Element* child = element.Child(i);
                if (child == nullptr)
                    continue;
                // Compares the exact type, so an element derived from LabelElement is not taken
                // itself, but its children are still searched.
                if (child->Type() == LabelElement::TypeId())
                    return static_cast<LabelElement*>(child);
                if (LabelElement* found = FindLabelBelow(*child))
                    return found;
            }
            return nullptr;
        }

        // The list the description made, when it is one with its container, clip region and ribbon.
        ListElement* CompleteList(Element* root)
        {
            // The root itself has to be a list; a list nested in some other element is refused. A
            // refusal deletes nothing, so the caller still owns the root.
            if (root == nullptr || !root->IsDerivedFrom(ListElement::TypeId()))
                return nullptr;
            Element* found = root->FindElementType(ListElement::TypeId());
            auto* list = static_cast<ListElement*>(found);
            if (list == nullptr || list->GetItems() == nullptr || list->GetClipRegion() == nullptr)
                return nullptr;
            Element* content = list->ChildCount() > ListElement::SlotContent ? list->Child(ListElement::SlotContent)
                                                                             : nullptr;
            if (content == nullptr || !content->IsDerivedFrom(ContainerElement::TypeId()))
                return nullptr;
            if (root->FindElementType(ClipRegionElement::TypeId()) == nullptr)
                return nullptr;
            return list;
        }

        // Puts the text into the label's parameter 0 when its text has parameters (measured again, its cached
        // text rebuilt).
        void ShowText(LabelElement& label, const System::String& text)
        {
            if (label.GetParameterCount() > 0)
                label.SetParameter(0, text);
        }
    }

    ComboElement::ComboElement() : _currentItem(NoItem), _dropDown(nullptr) {}

    // The drop-down is not copied: it points back to the combo that opened it, and two combos
    // holding it would both try to close it.
    ComboElement::ComboElement(const ComboElement& source)
        : ButtonElement(source), _listDescription(source._listDescription), _itemDescription(source._itemDescription),
          _itemTexts(source._itemTexts), _itemSprites(source._itemSprites), _itemData(source._itemData),
          _currentItem(source._currentItem), _dropDown(nullptr)
    {
    }

    ComboElement& ComboElement::operator=(const ComboElement& source)
    {
        if (this == &source)
            return *this;
        // _dropDown is left as it is, because a drop-down open on this combo still belongs to it
        // and not to the source.
        ButtonElement::operator=(source);
        _listDescription = source._listDescription;
        _itemDescription = source._itemDescription;
        _itemTexts = source._itemTexts;
        _itemSprites = source._itemSprites;
        _itemData = source._itemData;
        _currentItem = source._currentItem;
        return *this;
    }

    ComboElement::~ComboElement()
    {
        ComboDialog* dropDown = _dropDown;
        if (dropDown == nullptr)
            return;
        // Both links are cut before closing, so that the dialog's OnClosed and destructor do not
        // call back into a combo that is being destroyed.
        _dropDown = nullptr;
        dropDown->Abandon();
        UserInterface* ui = dropDown->GetUserInterface();
        // Both answers are taken before CloseDialog, which can change them. With no interface both
        // are false and the dialog is deleted below.
        const bool shown = ui != nullptr && ui->IsDialogOpen(dropDown);
        const bool queued = ui != nullptr && ui->IsDialogQueued(dropDown);
        if (ui != nullptr)
            ui->CloseDialog(dropDown);
        // On the stack the interface deletes it at its next cleaning, and so it does with one closed while still
        // waiting in the add queue unless it is kept; any other drop-down stays the combo's to delete.
        if (!shown && !(queued && dropDown->DeleteOnClose()))
            delete dropDown;
    }

    int32_t ComboElement::AddItem(const Sprite& sprite, const System::String& text, void* data)
    {
        // The three arrays must grow together, since one index reads all of them. With 3 items
        // present, the new one gets index 3.
        _itemTexts.Add(text);
        _itemSprites.Add(sprite);
        _itemData.Add(data);
        return _itemTexts.GetCount() - 1;
    }

    void ComboElement::RemoveAllItems()
    {
        _itemTexts.SetCount(0);
        _itemSprites.SetCount(0);
        _itemData.SetCount(0);
        // If the old index stayed, refilling the combo and choosing that same index would return
        // early in SetCurrentItem and leave the old text showing.
        _currentItem = NoItem;
    }

    void ComboElement::SetCurrentItem(int32_t index)
    {
        if (index == _currentItem)
            return;
        // With 5 items, 7 becomes 0, and so does -1 if an item is current. An empty combo also
        // gets 0, with the label untouched.
        _currentItem = index >= 0 && index < _itemTexts.GetCount() ? index : 0;
        UpdateText();
    }

    void* ComboElement::GetItemData(int32_t index) const
    {
        // Null is also what an item added without data gives, so it does not prove that the index
        // is outside the items.
        return index >= 0 && index < _itemData.GetCount() ? _itemData[index] : nullptr;
    }

    System::String ComboElement::GetItemText(int32_t index) const
    {
        return index >= 0 && index < _itemTexts.GetCount() ? _itemTexts[index] : System::String();
    }

    Sprite ComboElement::GetItemSprite(int32_t index) const
    {
        return index >= 0 && index < _itemSprites.GetCount() ? _itemSprites[index] : Sprite();
    }

    LabelElement* ComboElement::FindLabel() const
    {
        const Element* slot = SlotChild(SlotLabel);
        if (slot == nullptr)
            return nullptr;
        // The slot's child is tested here because FindLabelBelow looks only beneath the element it
        // is given.
        if (slot->Type() == LabelElement::TypeId())
            return static_cast<LabelElement*>(const_cast<Element*>(slot));
        return ComboElementParts::FindLabelBelow(*slot);
    }

    void ComboElement::UpdateText()
    {
        if (_itemTexts.GetCount() == 0)
            return;
        LabelElement* label = FindLabel();
        if (label == nullptr)
            return;
        // A current item left outside the items (by RemoveAllItems and AddItem) shows nothing new.
        if (_currentItem < 0 || _currentItem >= _itemTexts.GetCount())
            return;
        ComboElementParts::ShowText(*label, _itemTexts[_currentItem]);
        // An item without a valid picture leaves the label's present picture in place.
        if (_itemSprites[_currentItem].IsValid())
            label->SetSprite(_itemSprites[_currentItem]);
    }

    void ComboElement::Update(const System::Time& time, UserInterface* ui, DialogInstance* dialog,
                              const UpdateState& state)
    {
        const uint32_t clickFlags = FlagMouseOver | FlagPressedInside;
        // Both flags have to be set, so a release over the combo after a press begun elsewhere
        // opens nothing. This runs before the button's update, which handles the same release.
        if (IsVisible() && IsEnabled() && _itemTexts.GetCount() > 0 && state.leftReleased &&
            (_flags & clickFlags) == clickFlags)
            OpenDropDown(ui, dialog);
        ButtonElement::Update(time, ui, dialog, state);
    }

    void ComboElement::OpenDropDown(UserInterface* ui, DialogInstance* owner)
    {
        // A drop-down that is already open or queued blocks another until ForgetDropDown clears
        // the pointer.
        if (ui == nullptr || _dropDown != nullptr || !_listDescription.IsValid() || !_itemDescription.IsValid())
            return;
        // Serves only to make elements from descriptions; it is gone when this method returns,
        // while the elements live on.
        const Dialog creation;
        Element* root = creation.CreateElement(_listDescription);
        ListElement* list = ComboElementParts::CompleteList(root);
        if (list == nullptr)
        {
            // The root may be null here, which delete accepts.
            delete root;
            return;
        }
        // Every item is made before any joins the list, so that an item description that makes no label leaves
        // nothing half built.
        Collection::Array<LabelElement*> labels;
        for (int32_t i = 0; i < _itemTexts.GetCount(); ++i)
        {
            Element* item = creation.CreateElement(_itemDescription);
            if (item == nullptr || !item->IsDerivedFrom(LabelElement::TypeId()))
            {
                // The labels made so far are in no list yet, so each is deleted by hand, and the
                // root separately.
                delete item;
                for (int32_t k = 0; k < labels.GetCount(); ++k)
                    delete labels[k];
                delete root;
                return;
            }
            labels.Add(static_cast<LabelElement*>(item));
        }
        for (int32_t i = 0; i < labels.GetCount(); ++i)
        {
            LabelElement* label = labels[i];
            ComboElementParts::ShowText(*label, _itemTexts[i]);
            label->SetSprite(_itemSprites[i]);
            // Added in item order, so label i stands for item i; ComboDialog relies on this when
            // it passes the list's index to SetCurrentItem. From here on the labels go with the
            // list, and the later failure path deletes only the root.
            list->AddItem(label, nullptr);
        }
        // A combo without a current item (-1) opens with the first entry selected.
        list->SetCurrentSelection(_currentItem >= 0 && _currentItem < list->GetItemCount() ? _currentItem : 0);
        list->SetAlignment(ElementDescription::AlignTopLeft);

        ComboDialog* dropDown = new ComboDialog(ui, root, owner, this);
        if (dropDown == nullptr)
        {
            delete root;
            return;
        }
        dropDown->SetUpperLeft(_layoutLeft, _layoutBottom, false);
        dropDown->SetFlagsOnOff(Dialog::FlagModal, 0);
        // Recorded before the interface receives the dialog, so that a close at any later moment
        // finds the pointer it has to clear.
        _dropDown = dropDown;
        ui->AddDialog(dropDown);
    }

    void ComboElement::ForgetDropDown(const ComboDialog* dropDown)
    {
        // The comparison keeps a dialog that is no longer the combo's current one from clearing
        // the pointer to a newer one.
        if (_dropDown == dropDown)
            _dropDown = nullptr;
    }
}
