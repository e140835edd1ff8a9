/*
 * Writes a list of resource references as a count followed by the references in array order,
 * either on a given stream or as a whole compiled file.
 */
#include "resource-writer/ObjectResourceWriter.h"

#include "io/Serializer.h"
#include "object/ExternalList.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"

namespace ResourceWriter
{
    void WriteExternalListData(IO::Stream& stream, const Collection::Array<System::Filename>& resources)
    {
        IO::Serializer serializer(stream, 0);
        // An empty list stores just the count 0. Empty paths are counted too, since each still
        // writes a reference.
        WriteInt(serializer, resources.GetCount());
        for (int32_t i = 0; i < resources.GetCount(); ++i)
            WriteReference(serializer, resources[i]);
    }

    bool WriteExternalList(const System::Filename& file, const Collection::Array<System::Filename>& resources)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, Object::ExternalList::TypeId(), Object::ExternalList::FileVersion))
            return false;
        WriteExternalListData(compiled.GetStream(), resources);
        // Close gives the final result, as the block function reports nothing itself.
        return compiled.Close();
    }
}
