/*
 * Moves the values shared by widget descriptions between a stream and memory, and copies them onto
 * elements. Serialize makes the same calls for reading and writing, so their order is the stored
 * layout. CreateInstance fills in an element its caller has already made, and ends with the
 * tool-tip flags because they depend on what it has set before.
 */
#include "ui/ElementDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/Dialog.h"
#include "ui/Element.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE_ABSTRACT(ElementDescription, Object::External);

    ElementDescription::ElementDescription()
        : _paddingLeft(0), _paddingRight(0), _paddingTop(0), _paddingBottom(0), _minWidth(0), _minHeight(0),
          _cursorIndex(0), _color(0xFFFFFFFF), _alignment(AlignMiddleLeft), _flags(0)
    {
    }

    ElementDescription::~ElementDescription() {}

    bool ElementDescription::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        // A stored absent reference or empty name leaves a field as it was: reading starts from the defaults.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            _border = Object::ExternalPtr<ElementDescription>();
            _toolTipDialog = Object::ExternalPtr<Dialog>();
            _toolTipTable = Object::ExternalPtr<StringTable>();
            _toolTipName = System::String();
        }
        // This order differs from the members' declaration order, where cursor and colour come
        // before alignment and flags. Moving a call would misread files already stored.
        serializer.Serialize(_paddingLeft);
        serializer.Serialize(_paddingRight);
        serializer.Serialize(_paddingTop);
        serializer.Serialize(_paddingBottom);
        serializer.Serialize(_minWidth);
        serializer.Serialize(_minHeight);
        serializer.Serialize(_alignment);
        serializer.Serialize(_flags);
        serializer.Serialize(_color);
        serializer.Serialize(_cursorIndex);
        // Tested again before each reference, since the one before it may have failed.
        if (!serializer.HasFailed())
            _border.Serialize(serializer);
        if (!serializer.HasFailed())
            _toolTipDialog.Serialize(serializer);
        if (!serializer.HasFailed())
            _toolTipTable.Serialize(serializer);
        serializer.SerializeString(_toolTipName);
        return !serializer.HasFailed();
    }

    void ElementDescription::CreateInstance(Element* element) const
    {
        if (element == nullptr)
            return;
        element->_name = GetPath().GetPathIdentifer();
        element->_alignment = _alignment;
        element->SetPadding(_paddingLeft, _paddingRight, _paddingTop, _paddingBottom);
        element->SetMinSize(_minWidth, _minHeight);
        element->_color = _color;
        element->_cursorIndex = _cursorIndex;
        // Merged rather than assigned, so flags the element already carries survive.
        element->_flags |= _flags;
        element->_toolTipDialog = _toolTipDialog;
        // The table is dereferenced only when its reference is valid; without one the index is -1.
        element->_toolTip =
            UI::String(_toolTipTable, _toolTipTable.IsValid() ? _toolTipTable->GetIndexFromName(_toolTipName) : -1);
        if (_border.IsValid())
        {
            // The element's present border is deleted before its pointer is overwritten. A
            // description without a border leaves it alone.
            delete element->_border;
            const Dialog borderDialog;
            element->_border = _border->CreateInstance(&borderDialog);
        }
        // Asked last, once the flags, tool-tip dialog and text are on the element.
        if (element->IsToolTipValid())
            element->_flags |= Element::FlagToolTip | Element::FlagEvents;
    }
}
