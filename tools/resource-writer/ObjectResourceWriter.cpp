#include "resource-writer/ObjectResourceWriter.h"

#include "io/Serializer.h"
#include "object/ExternalList.h"
#include "resource-writer/CompiledFile.h"

namespace ResourceWriter
{
    void WriteExternalListData(IO::Stream& stream, const Collection::Array<System::Filename>& resources)
    {
        IO::Serializer serializer(stream, 0);
        int32_t count = resources.GetCount();
        serializer.Serialize(count);
        for (int32_t i = 0; i < count; ++i)
        {
            bool present = !resources[i].IsEmpty();
            serializer.Serialize(present);
            if (present)
            {
                System::String path = resources[i];
                serializer.SerializeString(path);
            }
        }
    }

    bool WriteExternalList(const System::Filename& file, const Collection::Array<System::Filename>& resources)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, Object::ExternalList::TypeId(), Object::ExternalList::FileVersion))
            return false;
        WriteExternalListData(compiled.GetStream(), resources);
        return compiled.Close();
    }
}
