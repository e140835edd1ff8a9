#pragma once

#include "object/External.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/StringTable.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace UI
{
    class Dialog;
    class Element;

    // The base of every widget description: a resource shared by every dialog that shows the widget, which makes
    // one element per dialog instance (CreateInstance). It holds what every element takes from its description:
    // padding, minimum size, cursor, colour, alignment, flags, an optional border description and the tool tip's
    // dialog, table and entry name.
    //
    // File versions: a description class's version is its parent's plus a version of its own in a higher
    // hexadecimal digit (a border 0x104 = 0x100 + 0x4). A widget description stores this block first, then its
    // own block.
    //
    // Stored form (file version 4), one serializer block of version 0:
    //   i32 padding left, right, top, bottom, i32 minimum width, height, u32 alignment, u32 flags, u32 colour,
    //   i32 cursor index, border, tool-tip dialog and tool-tip table (resource references; kept only when the
    //   resource is of the expected class), string tool-tip name
    class QUENDLE_API ElementDescription : public Object::External
    {
        REFLECTED_TYPE(ElementDescription);

    public:
        static constexpr int32_t FileVersion = 4;

        // Row value / 3 (top, middle, bottom), column value % 3 (left, centre, right).
        enum Alignment : uint32_t
        {
            AlignTopLeft = 0,
            AlignTopCenter = 1,
            AlignTopRight = 2,
            AlignMiddleLeft = 3,
            AlignMiddleCenter = 4,
            AlignMiddleRight = 5,
            AlignBottomLeft = 6,
            AlignBottomCenter = 7,
            AlignBottomRight = 8,
        };

        // Padding, minimum size, cursor and flags 0, white, middle-left, no references, no tool-tip name.
        ElementDescription();
        ElementDescription(const ElementDescription& source) = default;
        ElementDescription& operator=(const ElementDescription& source) = default;
        ~ElementDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reads or writes the base block. Reading starts from the defaults; false when the block cannot be read
        // whole.
        bool Serialize(IO::Stream& stream) override;
        // A new element of the widget for the dialog being built, owned by the caller.
        virtual Element* CreateInstance(const Dialog* dialog) const = 0;

        // Gives an element what it takes from the description: the identifier of the description's path as its
        // name, alignment, padding, minimum size, colour and cursor; the flags OR-ed in; the tool-tip dialog and
        // table with the index of the tool-tip name; the border element made from the border description (with a
        // dialog of its own, so that no dialog's overrides reach borders); tool-tip and events when the tool tip
        // is complete and the element is not disabled.
        void CreateInstance(Element* element) const;

        int32_t GetPaddingLeft() const { return _paddingLeft; }
        int32_t GetPaddingRight() const { return _paddingRight; }
        int32_t GetPaddingTop() const { return _paddingTop; }
        int32_t GetPaddingBottom() const { return _paddingBottom; }
        int32_t GetMinWidth() const { return _minWidth; }
        int32_t GetMinHeight() const { return _minHeight; }
        int32_t GetCursorIndex() const { return _cursorIndex; }
        uint32_t GetColor() const { return _color; }
        uint32_t GetAlignment() const { return _alignment; }
        uint32_t GetFlags() const { return _flags; }
        Object::ExternalPtr<ElementDescription> GetBorder() const { return _border; }
        Object::ExternalPtr<Dialog> GetToolTipDialog() const { return _toolTipDialog; }
        Object::ExternalPtr<StringTable> GetToolTipTable() const { return _toolTipTable; }
        System::String GetToolTipName() const { return _toolTipName; }

    private:
        int32_t _paddingLeft;
        int32_t _paddingRight;
        int32_t _paddingTop;
        int32_t _paddingBottom;
        int32_t _minWidth;
        int32_t _minHeight;
        int32_t _cursorIndex;
        uint32_t _color;
        uint32_t _alignment;
        uint32_t _flags;
        Object::ExternalPtr<ElementDescription> _border;
        Object::ExternalPtr<Dialog> _toolTipDialog;
        Object::ExternalPtr<StringTable> _toolTipTable;
        System::String _toolTipName;
    };
}
