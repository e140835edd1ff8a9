/*
 * Stores what a combo box needs beyond a button and builds the live element from it. Creation runs
 * the button's steps first, then hands over the list and item descriptions the combo uses later to
 * open its drop-down, and last turns the string table into items.
 */
#include "ui/ComboDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/ComboElement.h"
#include "ui/String.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(ComboDescription, ButtonDescription);

    ComboDescription::ComboDescription() {}

    ComboDescription::~ComboDescription() {}

    bool ComboDescription::Serialize(IO::Stream& stream)
    {
        if (!ButtonDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            // Cleared before reading, so that a failure part way leaves the unread references
            // empty instead of holding values from earlier use.
            _listDescription = Object::ExternalPtr<ElementDescription>();
            _itemDescription = Object::ExternalPtr<ElementDescription>();
            _table = Object::ExternalPtr<StringTable>();
        }
        _listDescription.Serialize(serializer);
        if (!serializer.HasFailed())
            _itemDescription.Serialize(serializer);
        if (!serializer.HasFailed())
            _table.Serialize(serializer);
        return !serializer.HasFailed();
    }

    Object::External* ComboDescription::Reconstruct()
    {
        // Destroys the object and builds a default one in the same storage; no memory is released
        // or allocated for the object itself.
        this->~ComboDescription();
        return new (this) ComboDescription();
    }

    void ComboDescription::Destruct() { this->~ComboDescription(); }

    Object::External* ComboDescription::Construct() { return new (this) ComboDescription(); }

    Element* ComboDescription::CreateInstance(const Dialog* dialog) const
    {
        ComboElement* combo = new ComboElement();
        if (combo == nullptr)
            return nullptr;
        ButtonDescription::CreateInstance(combo, dialog);
        combo->_listDescription = _listDescription;
        combo->_itemDescription = _itemDescription;
        // Without a table the combo keeps no items and its current item stays NoItem.
        if (!_table.IsValid())
            return combo;
        for (int32_t i = 0; i < _table->GetCount(); ++i)
            combo->AddItem(Sprite(), System::String(UI::String(_table, i)), nullptr);
        // Set here rather than through SetCurrentItem: an empty table still starts at item 0.
        combo->_currentItem = 0;
        // Needs the label made by the button's steps and the items added above; with an empty
        // table it changes nothing.
        combo->UpdateText();
        return combo;
    }
}
