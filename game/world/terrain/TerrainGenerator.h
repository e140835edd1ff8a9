#pragma once

#include "collection/Array.h"
#include "entity/ResourceLink.h"
#include "graphics/MaterialInstance.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "system/String.h"
#include "ui/StringTable.h"

#include <cstdint>

// The numbers that steer the generation of a world of one map size. Stored as 17 int32 in field order except that
// the erosion drop count (field 9) comes last.
struct TerrainSize
{
    static constexpr int32_t FieldCount = 17;
    // A map is made of whole 32-cell chunks (the terrain is twice as wide), at most 64 chunks a side are addressed,
    // and water coordinates must fit 16 bits.
    static constexpr int32_t MapSizeStep = 16;
    static constexpr int32_t MaxMapSize = 672;
    static constexpr int32_t MaxErosionDrops = 100000000;

    int32_t mapSize = 256;         // tiles per side of the playable map; the terrain is twice as wide
    int32_t flatCount = 50;        // flat areas attempted
    int32_t flatRadiusMin = 10;
    int32_t flatRadiusMax = 20;
    int32_t keepOutCount = 0;      // keep-out circles
    int32_t keepOutRadiusMin = 10;
    int32_t keepOutRadiusMax = 20;
    int32_t reserved7 = 3;         // carried through loading and saving; generation does not read it
    int32_t tributaryCount = 1;    // tributary rivers attempted
    int32_t erosionDrops = 1000000;
    int32_t lakeCountMin = 0;
    int32_t lakeCountMax = 1;      // inclusive
    int32_t lakeRadiusMin = 10;
    int32_t lakeRadiusMax = 20;    // exclusive
    int32_t lakeBlobCount = 35;    // circles that shape each lake's outline
    int32_t lakeBlobRadiusMin = 6;
    int32_t lakeBlobRadiusMax = 12;

    // The fields in their stored order.
    static int32_t TerrainSize::* const StoredOrder[FieldCount];

    // The map size is a positive multiple of 16 no larger than 672; no count is negative; at most 100 million
    // erosion drops; no minimum above its maximum.
    bool IsValid() const;
};

// One kind of landscape offered for a new game: its display name, whether the new-game dialog lists it, the
// materials of the generated ground, rivers and lakes, and the generation numbers of each map size.
//
// Stored form, one serializer block of version 0: the name table (resource pointer), the name key (string),
// selectable (bool), the ground, river and lake material paths (strings), i32 size count and per size the 17 values
// in their stored order. A size entry that is not valid fails the load.
class TerrainGenerator : public Object::External
{
    REFLECTED_TYPE(TerrainGenerator);

public:
    static constexpr int32_t FileVersion = 4;

    TerrainGenerator();
    ~TerrainGenerator() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    // Reading resizes the size table to the stored count (new entries take the defaults) before the stored values
    // overwrite them, and looks each material link up right after its path is read.
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();

    // The display name's string table and its key.
    Object::ExternalPtr<UI::StringTable> nameTable;
    System::String nameKey;
    bool selectable;
    ResourceLink<Graphics::MaterialInstance> groundMaterial;
    ResourceLink<Graphics::MaterialInstance> riverMaterial;
    ResourceLink<Graphics::MaterialInstance> lakeMaterial;
    Collection::Array<TerrainSize> sizes;
};
