/*
 * Stores a dialog as a single version 0 block: fixed fields first, then four lists, each led by
 * its count, and the draw level last. Unlike the widget descriptions it has no element block in
 * front. WriteDialog wraps the block in a compiled file, while WriteDialogData can put it on any
 * stream.
 */
#include "resource-writer/DialogWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"
#include "ui/Dialog.h"

namespace ResourceWriter
{
    void WriteDialogData(IO::Stream& stream, const DialogFields& dialog)
    {
        IO::Serializer serializer(stream, 0);
        WriteUnsigned(serializer, dialog.flags);
        WriteReference(serializer, dialog.root);
        WriteReference(serializer, dialog.backgroundSheet);
        WriteString(serializer, dialog.backgroundSprite);
        WriteUnsigned(serializer, dialog.backgroundColor);
        // Each override is a pair, so the count is of pairs, not of values: two overrides give 2,
        // path, name, path, name.
        WriteInt(serializer, dialog.overrides.GetCount());
        for (int32_t i = 0; i < dialog.overrides.GetCount(); ++i)
        {
            WriteReference(serializer, dialog.overrides[i].description);
            WriteString(serializer, dialog.overrides[i].name);
        }
        WriteInt(serializer, dialog.templates.GetCount());
        for (int32_t i = 0; i < dialog.templates.GetCount(); ++i)
            WriteReference(serializer, dialog.templates[i]);
        // A controller takes four values in a fixed order; an empty description or configuration
        // still takes its place as an absent reference, which keeps the records aligned.
        WriteInt(serializer, dialog.controllers.GetCount());
        for (int32_t i = 0; i < dialog.controllers.GetCount(); ++i)
        {
            const DialogControllerFields& controller = dialog.controllers[i];
            WriteUnsigned(serializer, controller.typeId);
            WriteReference(serializer, controller.description);
            WriteReference(serializer, controller.configuration);
            WriteString(serializer, controller.groupName);
        }
        WriteInt(serializer, dialog.references.GetCount());
        for (int32_t i = 0; i < dialog.references.GetCount(); ++i)
            WriteReference(serializer, dialog.references[i]);
        // Comes after lists of varying length, so its position depends on the counts before it
        // matching what was written.
        WriteInt(serializer, dialog.drawLevel);
    }

    bool WriteDialog(const System::Filename& file, const DialogFields& dialog)
    {
        CompiledFile compiled;
        // When the file cannot be created, no dialog data is written.
        if (!compiled.Create(file, UI::Dialog::TypeId(), UI::Dialog::FileVersion))
            return false;
        WriteDialogData(compiled.GetStream(), dialog);
        return compiled.Close();
    }
}
