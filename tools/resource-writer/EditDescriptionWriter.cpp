/*
 * Stores the text field and number field descriptions, each as the common element block and then a
 * block of its own. The two share the leading font reference but differ after it, so each has its
 * own data function. The file functions create the compiled file, let the data function fill it
 * and return the result of Close.
 */
#include "resource-writer/EditDescriptionWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"
#include "ui/EditDescription.h"
#include "ui/NumberEditDescription.h"

namespace ResourceWriter
{
    void WriteEditDescriptionData(IO::Stream& stream, const EditFields& edit)
    {
        WriteElementDescriptionData(stream, edit.element);
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, edit.font);
        WriteString(serializer, edit.initialText);
        // Written as it stands, with no comparison against the length of the initial text.
        WriteInt(serializer, edit.maxLength);
        WriteBool(serializer, edit.password);
        WriteString(serializer, edit.allowedCharacters);
    }

    void WriteNumberEditDescriptionData(IO::Stream& stream, const NumberEditFields& edit)
    {
        WriteElementDescriptionData(stream, edit.element);
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, edit.font);
        WriteInt(serializer, edit.initialValue);
        // The stored order differs from the order of NumberEditFields: both limits come before the
        // maximum length here, after it in the struct. With the defaults the block holds 0,
        // -32767, 32767, 6.
        WriteInt(serializer, edit.minimum);
        WriteInt(serializer, edit.maximum);
        WriteInt(serializer, edit.maxLength);
        WriteBool(serializer, edit.allowNegative);
    }

    bool WriteEditDescription(const System::Filename& file, const EditFields& edit)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, UI::EditDescription::TypeId(), UI::EditDescription::FileVersion))
            return false;
        WriteEditDescriptionData(compiled.GetStream(), edit);
        // Close has to be called here for its result; left to the destructor, the file would be
        // closed but a failed write would go unnoticed.
        return compiled.Close();
    }

    bool WriteNumberEditDescription(const System::Filename& file, const NumberEditFields& edit)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, UI::NumberEditDescription::TypeId(), UI::NumberEditDescription::FileVersion))
            return false;
        WriteNumberEditDescriptionData(compiled.GetStream(), edit);
        return compiled.Close();
    }
}
