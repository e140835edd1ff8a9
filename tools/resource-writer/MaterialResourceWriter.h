#pragma once

// Compiled files of materials and material instances, written byte for byte in the form the engine reads. Resource
// references are given by path (an empty path stores an absent reference) and written in the path form.
//
// The ...Data functions write the class's block on a binary stream, for composing files; the others write a whole
// compiled file (header, then the block) and return true when every byte was written.

#include "collection/Array.h"
#include "io/Stream.h"
#include "system/Filename.h"
#include "system/String.h"

#include <cstdint>

namespace ResourceWriter
{
    struct MaterialPassDescription
    {
        System::Filename vertexLayout;
        System::Filename vertexProgram;
        System::Filename pixelProgram;
        System::Filename renderState;
    };

    struct MaterialDescription
    {
        uint32_t type = 0;
        Collection::Array<MaterialPassDescription> passes;
    };

    struct MaterialTextureDescription
    {
        System::String name;
        System::Filename image;
    };

    struct MaterialConstantDescription
    {
        System::String name;
        float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };

    struct MaterialInstanceDescription
    {
        System::Filename material;
        Collection::Array<MaterialTextureDescription> textures;
        Collection::Array<MaterialConstantDescription> constants;
    };

    void WriteMaterialData(IO::Stream& stream, const MaterialDescription& material);
    void WriteMaterialInstanceData(IO::Stream& stream, const MaterialInstanceDescription& instance);

    bool WriteMaterial(const System::Filename& file, const MaterialDescription& material);
    bool WriteMaterialInstance(const System::Filename& file, const MaterialInstanceDescription& instance);
}
