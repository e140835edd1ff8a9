/*
 * Loads and saves a landscape's settings and rebuilds the object in place. Serialize runs the same
 * steps for reading and writing and walks each size entry through StoredOrder; only a read resizes
 * the table and puts the entries through IsValid.
 */
#include "world/terrain/TerrainGenerator.h"

#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(TerrainGenerator, Object::External);

namespace
{
    constexpr int32_t BodyVersion = 0;
    constexpr uint32_t StoredSizeBytes = TerrainSize::FieldCount * sizeof(int32_t);
}

// Serialize loops over these member pointers, so their order is the stored layout: moving one
// would send stored values into the wrong fields.
int32_t TerrainSize::* const TerrainSize::StoredOrder[FieldCount] = {
    &TerrainSize::mapSize,          &TerrainSize::flatCount,         &TerrainSize::flatRadiusMin,
    &TerrainSize::flatRadiusMax,    &TerrainSize::keepOutCount,      &TerrainSize::keepOutRadiusMin,
    &TerrainSize::keepOutRadiusMax, &TerrainSize::reserved7,         &TerrainSize::tributaryCount,
    &TerrainSize::lakeCountMin,     &TerrainSize::lakeCountMax,      &TerrainSize::lakeRadiusMin,
    &TerrainSize::lakeRadiusMax,    &TerrainSize::lakeBlobCount,     &TerrainSize::lakeBlobRadiusMin,
    &TerrainSize::lakeBlobRadiusMax, &TerrainSize::erosionDrops,
};

bool TerrainSize::IsValid() const
{
    // A map of 48 tiles gives a terrain 96 cells wide, exactly three chunks; 40 tiles would give
    // two and a half.
    const bool mapFits = mapSize > 0 && mapSize % MapSizeStep == 0 && mapSize <= MaxMapSize;
    // lakeCountMax needs no sign test of its own: it may not lie below lakeCountMin, which is at
    // least 0.
    const bool countsFit = flatCount >= 0 && keepOutCount >= 0 && tributaryCount >= 0 && lakeCountMin >= 0 &&
                           lakeBlobCount >= 0 && erosionDrops >= 0 && erosionDrops <= MaxErosionDrops;
    const bool rangesFit = flatRadiusMin <= flatRadiusMax && keepOutRadiusMin <= keepOutRadiusMax &&
                           lakeCountMin <= lakeCountMax && lakeRadiusMin <= lakeRadiusMax &&
                           lakeBlobRadiusMin <= lakeBlobRadiusMax;
    return mapFits && countsFit && rangesFit;
}

TerrainGenerator::TerrainGenerator() : selectable(true) {}

TerrainGenerator::~TerrainGenerator() {}

bool TerrainGenerator::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BodyVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    nameTable.Serialize(serializer);
    serializer.Serialize(nameKey);
    serializer.Serialize(selectable);
    groundMaterial.Serialize(serializer);
    riverMaterial.Serialize(serializer);
    lakeMaterial.Serialize(serializer);

    int32_t count = sizes.GetCount();
    // A refused count returns before the table is resized; the names and materials above have been
    // read by then.
    if (!serializer.SerializeCount(count, StoredSizeBytes, sizeof(TerrainSize)))
        return false;
    // Entries beyond the current ones start from the defaults; the stored values then overwrite them.
    if (reading)
        sizes.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        for (int32_t TerrainSize::* field : TerrainSize::StoredOrder)
            serializer.Serialize(sizes[i].*field);
        if (reading && !serializer.HasFailed() && !sizes[i].IsValid())
            serializer.SetFailed();
    }
    return !serializer.HasFailed();
}

Object::External* TerrainGenerator::Reconstruct()
{
    // The storage is kept, so the object's address stays the same while its members start afresh.
    this->~TerrainGenerator();
    return new (this) TerrainGenerator();
}

void TerrainGenerator::Destruct()
{
    this->~TerrainGenerator();
}

Object::External* TerrainGenerator::Construct()
{
    // No destructor runs first, so a live object has to go through Destruct before this.
    return new (this) TerrainGenerator();
}
