/*
 * Writes a spinner description as the element's data followed by the spinner's own fields. The
 * element part is finished before a serializer is opened for the rest, which keeps the base first.
 */
#include "resource-writer/SpinnerDescriptionWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"

namespace ResourceWriter
{
    void WriteSpinnerDescriptionData(IO::Stream& stream, const SpinnerFields& spinner)
    {
        WriteElementDescriptionData(stream, spinner.element);
        IO::Serializer serializer(stream, 0);
        // The slot count is not stored, so every slot must be written, an empty one as an absent
        // reference.
        for (const System::Filename& slot : spinner.slots)
            WriteReference(serializer, slot);
        WriteInt(serializer, spinner.increment);
    }

    bool WriteSpinnerDescription(const System::Filename& file, const SpinnerFields& spinner)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, UI::SpinnerDescription::TypeId(), UI::SpinnerDescription::FileVersion))
            return false;
        WriteSpinnerDescriptionData(compiled.GetStream(), spinner);
        return compiled.Close();
    }
}
