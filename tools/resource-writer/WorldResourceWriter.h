#pragma once

// Compiled files of terrain generators, written byte for byte in the form the game reads (the game's class is not
// part of the tools, so its type is named and its file version given here).

#include "collection/Array.h"
#include "io/Stream.h"
#include "system/Filename.h"
#include "system/String.h"

#include <array>
#include <cstdint>

namespace ResourceWriter
{
    constexpr const wchar_t* TerrainGeneratorTypeName = L"TerrainGenerator";
    constexpr int32_t TerrainGeneratorFileVersion = 4;
    constexpr int32_t TerrainSizeFieldCount = 17;
    // The field that is stored last: the erosion drop count.
    constexpr int32_t TerrainSizeLastStoredField = 9;

    struct TerrainGeneratorDescription
    {
        System::Filename nameTable;  // empty for none
        System::String nameKey;
        bool selectable = true;
        System::Filename groundMaterial;
        System::Filename riverMaterial;
        System::Filename lakeMaterial;
        // Each size entry's 17 values in field order.
        Collection::Array<std::array<int32_t, TerrainSizeFieldCount>> sizes;
    };

    // The generator's block: the name table as a resource pointer, the name key, selectable, the three material
    // paths as strings, i32 size count and each entry's values with field 9 moved last.
    void WriteTerrainGeneratorData(IO::Stream& stream, const TerrainGeneratorDescription& generator);
    // A whole compiled file; true when every byte was written.
    bool WriteTerrainGenerator(const System::Filename& file, const TerrainGeneratorDescription& generator);
}
