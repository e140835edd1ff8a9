/*
 * Stores a list's setup in a stream and builds list elements from it. Serialize runs the same
 * sequence of calls for reading and writing, after the base class has handled its own block.
 * CreateInstance fills a new ListElement through friend access, and the element resolves its item
 * pointers only once its children are in place.
 */
#include "ui/ListDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/GroupDescription.h"
#include "ui/ListElement.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(ListDescription, ElementDescription);

    ListDescription::ListDescription()
        : _hoverColor(ListElement::DefaultHoverColor), _selectionColor(ListElement::DefaultSelectionColor)
    {
    }

    ListDescription::~ListDescription() {}

    bool ListDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            // Only reading resets the fields; when writing they hold the very values to be stored.
            _background = Object::ExternalPtr<ElementDescription>();
            _content = Object::ExternalPtr<ElementDescription>();
            _highlightSheet = Object::ExternalPtr<SpriteSheet>();
            _highlightName = System::String();
            _hoverColor = ListElement::DefaultHoverColor;
            _selectionColor = ListElement::DefaultSelectionColor;
        }
        _background.Serialize(serializer);
        // A failed reference stops the references after it, and the final HasFailed check turns
        // the failure into the return value.
        if (!serializer.HasFailed())
            _content.Serialize(serializer);
        if (!serializer.HasFailed())
            _highlightSheet.Serialize(serializer);
        serializer.SerializeString(_highlightName);
        serializer.Serialize(_hoverColor);
        serializer.Serialize(_selectionColor);
        return !serializer.HasFailed();
    }

    Object::External* ListDescription::Reconstruct()
    {
        this->~ListDescription();
        return new (this) ListDescription();
    }

    void ListDescription::Destruct() { this->~ListDescription(); }

    Object::External* ListDescription::Construct() { return new (this) ListDescription(); }

    Element* ListDescription::CreateInstance(const Dialog* dialog) const
    {
        ListElement* list = new ListElement();
        if (list == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(list);
        // The order of the two AddChild calls fixes the slots: background 0, content 1, as
        // ListElement expects.
        list->AddChild(GroupDescription::CreateChild(dialog, _background));
        list->AddChild(GroupDescription::CreateChild(dialog, _content));
        if (_highlightSheet.IsValid())
            list->_highlight = Sprite(_highlightSheet, _highlightSheet->GetSpriteIndexFromName(_highlightName));
        list->_hoverColor = _hoverColor;
        list->_selectionColor = _selectionColor;
        // Has to follow the AddChild calls, because it searches the child in slot 1.
        list->FindItems();
        return list;
    }
}
