#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "ui/ButtonDescription.h"
#include "ui/StringTable.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    class ComboElement;

    // The description of a combo box: the button's fields, the descriptions of the drop-down list and of one item
    // in it, and a string table whose entries, when it is set, become the combo's items (current item 0).
    //
    // Stored form (file version 0x2104): the button description's blocks, then one serializer block of version 0:
    //   list description reference, item description reference, string table reference
    class QUENDLE_API ComboDescription : public ButtonDescription
    {
        REFLECTED_TYPE(ComboDescription);

    public:
        static constexpr int32_t FileVersion = 0x2000 + ButtonDescription::FileVersion;

        // No list or item description, no table.
        ComboDescription();
        ComboDescription(const ComboDescription& source) = default;
        ComboDescription& operator=(const ComboDescription& source) = default;
        ~ComboDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from empty references; false when a block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new ComboElement filled by the button's steps, with the two descriptions, and with a table its entries
        // as items (no picture, no data) and item 0 current and shown; owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        Object::ExternalPtr<ElementDescription> GetListDescription() const { return _listDescription; }
        Object::ExternalPtr<ElementDescription> GetItemDescription() const { return _itemDescription; }
        Object::ExternalPtr<StringTable> GetStringTable() const { return _table; }

    private:
        Object::ExternalPtr<ElementDescription> _listDescription;
        Object::ExternalPtr<ElementDescription> _itemDescription;
        Object::ExternalPtr<StringTable> _table;
    };
}
