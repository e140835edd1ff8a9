/*
 * Writes button and check-box descriptions as compiled files. The blocks nest: a check box writes
 * the whole button block, which itself starts with the element block, and then adds its check
 * mark.
 */
#include "resource-writer/ButtonDescriptionWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"
#include "ui/ButtonDescription.h"
#include "ui/CheckDescription.h"

namespace ResourceWriter
{
    void WriteButtonDescriptionData(IO::Stream& stream, const ButtonFields& button)
    {
        WriteElementDescriptionData(stream, button.element);
        IO::Serializer serializer(stream, 0);
        // Slots and colors are fixed-size arrays, so no count is stored; changing SlotCount or
        // StateCount changes the file's layout.
        for (const System::Filename& slot : button.slots)
            WriteReference(serializer, slot);
        for (uint32_t color : button.colors)
            WriteUnsigned(serializer, color);
    }

    void WriteCheckDescriptionData(IO::Stream& stream, const CheckFields& check)
    {
        WriteButtonDescriptionData(stream, check.button);
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, check.checkMark);
    }

    bool WriteButtonDescription(const System::Filename& file, const ButtonFields& button)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, UI::ButtonDescription::TypeId(), UI::ButtonDescription::FileVersion))
            return false;
        WriteButtonDescriptionData(compiled.GetStream(), button);
        return compiled.Close();
    }

    // The file carries the check box's own type and version, although most of its content is the
    // button's block. If Create fails, nothing is written and the result is false.
    bool WriteCheckDescription(const System::Filename& file, const CheckFields& check)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, UI::CheckDescription::TypeId(), UI::CheckDescription::FileVersion))
            return false;
        WriteCheckDescriptionData(compiled.GetStream(), check);
        return compiled.Close();
    }
}
