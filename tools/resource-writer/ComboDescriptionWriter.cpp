/*
 * Stores a combo box as its button's data followed by a block of its own with three references.
 * The file function leaves the header, the call of the data function and the final result to
 * CompiledFile::Write.
 */
#include "resource-writer/ComboDescriptionWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"
#include "ui/ComboDescription.h"

namespace ResourceWriter
{
    void WriteComboDescriptionData(IO::Stream& stream, const ComboFields& combo)
    {
        WriteButtonDescriptionData(stream, combo.button);
        // Opened only once the button's writer has returned, so the button's data stands complete
        // ahead of this block.
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, combo.listDescription);
        WriteReference(serializer, combo.itemDescription);
        WriteReference(serializer, combo.table);
    }

    bool WriteComboDescription(const System::Filename& file, const ComboFields& combo)
    {
        return CompiledFile::Write<UI::ComboDescription>(file, combo, WriteComboDescriptionData);
    }
}
