/*
 * Writes materials, as a type and a list of passes, and material instances, as a material
 * reference with named textures and constants. The block functions work on any stream they are
 * given. The file functions create a CompiledFile, run the block function on its stream and return
 * what Close reports, in that order.
 */
#include "resource-writer/MaterialResourceWriter.h"

#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"

namespace ResourceWriter
{
    void WriteMaterialData(IO::Stream& stream, const MaterialDescription& material)
    {
        IO::Serializer serializer(stream, 0);
        // The description is const, so Serialize works on a local copy.
        uint32_t type = material.type;
        serializer.Serialize(type);
        WriteInt(serializer, material.passes.GetCount());
        for (int32_t i = 0; i < material.passes.GetCount(); ++i)
        {
            const MaterialPassDescription& pass = material.passes[i];
            // A pass is always four references in this order. One with an empty path still takes
            // its place, so the references after it do not shift.
            WriteReference(serializer, pass.vertexLayout);
            WriteReference(serializer, pass.vertexProgram);
            WriteReference(serializer, pass.pixelProgram);
            WriteReference(serializer, pass.renderState);
        }
    }

    void WriteMaterialInstanceData(IO::Stream& stream, const MaterialInstanceDescription& instance)
    {
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, instance.material);
        WriteInt(serializer, instance.textures.GetCount());
        for (int32_t i = 0; i < instance.textures.GetCount(); ++i)
        {
            WriteString(serializer, instance.textures[i].name);
            WriteReference(serializer, instance.textures[i].image);
        }
        WriteInt(serializer, instance.constants.GetCount());
        for (int32_t i = 0; i < instance.constants.GetCount(); ++i)
        {
            WriteString(serializer, instance.constants[i].name);
            // The four floats are copied because the instance is const, and the 4 passed to
            // Serialize has to match the size of this array.
            float value[4] = {instance.constants[i].value[0], instance.constants[i].value[1],
                              instance.constants[i].value[2], instance.constants[i].value[3]};
            serializer.Serialize(4, value);
        }
    }

    bool WriteMaterial(const System::Filename& file, const MaterialDescription& material)
    {
        CompiledFile compiled;
        // When Create fails, no block is written and Close is not called explicitly.
        if (!compiled.Create(file, Graphics::Material::TypeId(), Graphics::Material::FileVersion))
            return false;
        WriteMaterialData(compiled.GetStream(), material);
        // The block function returns nothing, so after a successful Create the result of Close is
        // the only one that reaches the caller.
        return compiled.Close();
    }

    bool WriteMaterialInstance(const System::Filename& file, const MaterialInstanceDescription& instance)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, Graphics::MaterialInstance::TypeId(), Graphics::MaterialInstance::FileVersion))
            return false;
        WriteMaterialInstanceData(compiled.GetStream(), instance);
        return compiled.Close();
    }
}
