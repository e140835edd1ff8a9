/*
 * Writes text and label descriptions in layers on one stream: element data, then the text fields,
 * then for a label its own fields. Each layer calls the one below before opening its own
 * serializer, so the base comes first. The file functions differ in the type and version given to
 * Create and in the layer they start from.
 */
#include "resource-writer/TextDescriptionWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"
#include "ui/LabelDescription.h"
#include "ui/TextDescription.h"

namespace ResourceWriter
{
    // The write order is not the member order of TextFields: lineAlignment is declared before
    // shadow but written last.
    void WriteTextDescriptionData(IO::Stream& stream, const TextFields& text)
    {
        WriteElementDescriptionData(stream, text.element);
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, text.font);
        WriteReference(serializer, text.table);
        WriteString(serializer, text.textName);
        WriteBool(serializer, text.shadow);
        WriteBool(serializer, text.wrap);
        WriteInt(serializer, text.wrapWidth);
        WriteUnsigned(serializer, text.lineAlignment);
    }

    void WriteLabelDescriptionData(IO::Stream& stream, const LabelFields& label)
    {
        // This already writes the element part too, so a label needs no separate call for it.
        WriteTextDescriptionData(stream, label.text);
        IO::Serializer serializer(stream, 0);
        // The icon sheet and name come first here although LabelFields declares them last.
        WriteReference(serializer, label.iconSheet);
        WriteString(serializer, label.iconName);
        WriteUnsigned(serializer, label.textAlignment);
        WriteUnsigned(serializer, label.iconPlacement);
        WriteInt(serializer, label.minTextWidth);
        WriteInt(serializer, label.gap);
        WriteInt(serializer, label.iconWidth);
        WriteInt(serializer, label.iconHeight);
    }

    // The file takes the text type and version; a label must go through WriteLabelDescription to
    // be stored under its own type.
    bool WriteTextDescription(const System::Filename& file, const TextFields& text)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, UI::TextDescription::TypeId(), UI::TextDescription::FileVersion))
            return false;
        WriteTextDescriptionData(compiled.GetStream(), text);
        return compiled.Close();
    }

    bool WriteLabelDescription(const System::Filename& file, const LabelFields& label)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, UI::LabelDescription::TypeId(), UI::LabelDescription::FileVersion))
            return false;
        WriteLabelDescriptionData(compiled.GetStream(), label);
        return compiled.Close();
    }
}
