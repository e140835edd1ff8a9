/*
 * Writes the element block that the widget writers put in front of their own data, and the border
 * description, which is the simplest user of it. The border's data function calls the element one
 * first and then adds its sheet and piece names in a second block. WriteBorderDescription wraps
 * both in a compiled file.
 */
#include "resource-writer/ElementDescriptionWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"
#include "ui/BorderDescription.h"

namespace ResourceWriter
{
    void WriteElementDescriptionData(IO::Stream& stream, const ElementFields& element)
    {
        // The serializer is local, so this block ends on return, before a widget's writer opens
        // the next one.
        IO::Serializer serializer(stream, 0);
        // Padding is stored left, right, top, bottom. A change of order here would affect the
        // files of every widget that starts with this block.
        WriteInt(serializer, element.paddingLeft);
        WriteInt(serializer, element.paddingRight);
        WriteInt(serializer, element.paddingTop);
        WriteInt(serializer, element.paddingBottom);
        WriteInt(serializer, element.minWidth);
        WriteInt(serializer, element.minHeight);
        WriteUnsigned(serializer, element.alignment);
        WriteUnsigned(serializer, element.flags);
        WriteUnsigned(serializer, element.color);
        WriteInt(serializer, element.cursorIndex);
        WriteReference(serializer, element.border);
        WriteReference(serializer, element.toolTipDialog);
        WriteReference(serializer, element.toolTipTable);
        WriteString(serializer, element.toolTipName);
    }

    void WriteBorderDescriptionData(IO::Stream& stream, const BorderFields& border)
    {
        WriteElementDescriptionData(stream, border.element);
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, border.sheet);
        // Stored without a count, since UI::BorderElement::PieceCount fixes it; a name left empty
        // still takes its place.
        for (const System::String& name : border.names)
            WriteString(serializer, name);
    }

    bool WriteBorderDescription(const System::Filename& file, const BorderFields& border)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, UI::BorderDescription::TypeId(), UI::BorderDescription::FileVersion))
            return false;
        WriteBorderDescriptionData(compiled.GetStream(), border);
        return compiled.Close();
    }
}
