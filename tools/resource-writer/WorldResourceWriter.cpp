/*
 * Turns a terrain generator description into a compiled file: the file is created with the type's
 * id and version, the block is written on its stream, then it is closed. The order of the
 * serializer calls is the stored order, so moving one changes the format.
 */
#include "resource-writer/WorldResourceWriter.h"

#include "io/Serializer.h"
#include "object/Factory.h"
#include "resource-writer/CompiledFile.h"

namespace ResourceWriter
{
    void WriteTerrainGeneratorData(IO::Stream& stream, const TerrainGeneratorDescription& generator)
    {
        IO::Serializer serializer(stream, 0);
        // Without a name table only the false flag is written, with no path after it.
        bool present = !generator.nameTable.IsEmpty();
        serializer.Serialize(present);
        if (present)
        {
            System::String path = generator.nameTable;
            serializer.SerializeString(path);
        }
        System::String key = generator.nameKey;
        serializer.SerializeString(key);
        bool selectable = generator.selectable;
        serializer.Serialize(selectable);
        // These paths have no presence flag, so an empty one is still written, keeping its place.
        for (const System::Filename* material :
             {&generator.groundMaterial, &generator.riverMaterial, &generator.lakeMaterial})
        {
            System::String path = *material;
            serializer.SerializeString(path);
        }
        int32_t count = generator.sizes.GetCount();
        serializer.Serialize(count);
        for (int32_t i = 0; i < count; ++i)
        {
            std::array<int32_t, TerrainSizeFieldCount> values = generator.sizes[i];
            for (int32_t field = 0; field < TerrainSizeFieldCount; ++field)
            {
                // Stored order is fields 0 to 8, 10 to 16, then 9.
                if (field != TerrainSizeLastStoredField)
                    serializer.Serialize(values[field]);
            }
            serializer.Serialize(values[TerrainSizeLastStoredField]);
        }
    }

    bool WriteTerrainGenerator(const System::Filename& file, const TerrainGeneratorDescription& generator)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, Object::Factory::GetTypeIdFromName(TerrainGeneratorTypeName),
                             TerrainGeneratorFileVersion))
            return false;
        WriteTerrainGeneratorData(compiled.GetStream(), generator);
        // The block writer returns nothing, so success is judged here.
        return compiled.Close();
    }
}
