#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "system/String.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

class ComponentDescription;
class HerdComponent;
class PopulationDescription;

// One habitat block of a population: what it can hold, its stock, and its stock as the neighbourhood's weighted mean.
struct HabitatCell
{
    int32_t capacity = 0;
    int32_t stock = 0;
    int32_t smoothedStock = 0;
};

// The wild animals of one kind on the whole map. The map is cut into square habitat blocks, each rated from its
// tiles (any forbidden tile or blocking entity makes it no habitat), whose stock regrows and spreads month by month;
// and into larger herd regions, each given one herd at the start, which asks the population for a habitable block of
// its region whenever it moves. Tiles past the last whole block or region belong to none.
//
// With the description's rescan the blocks are rated again as the map changes, a sixteenth of them per tick, going
// on where the previous tick stopped; without it the ratings of the start stay.
//
// Stored form: the component's record, then one serializer block of version 0: the description (resource
// reference), i32 blocksPerSide, herdsPerSide, the cells as an i32 count and capacity, smoothedStock, stock (i32)
// each, the herd references as an i32 count and a persisted-object reference each, the month timer, i32 scanIndex,
// spareCounter. A description that is not a population's, block or region counts that do not fit the running game's
// map, a cell count other than blocksPerSide^2, a herd reference of another class, a scan index outside the cells or
// a month timer outside one month fails the block.
class PopulationComponent : public Component
{
    REFLECTED_TYPE(PopulationComponent);

public:
    static constexpr uint32_t Flags =
        FlagInitialize | FlagCarried | FlagTick | FlagRemoveFromWorld | FlagAddToWorld;
    static constexpr int32_t BlockVersion = 0;
    static constexpr float MonthSeconds = 300.0f;
    // The blocks rated again per tick with rescan: the cell count divided by this.
    static constexpr int32_t RescanShare = 16;
    // The reach of the monthly mean, in blocks either way, and the weight at the centre (16 - dx^2 - dy^2).
    static constexpr int32_t SmoothingReach = 2;
    static constexpr int32_t SmoothingWeight = 16;
    static constexpr int32_t NoTile = -1;

    // No cells, no regions, timers 0; the word Flags.
    PopulationComponent();
    ~PopulationComponent() override;

    void Persist(IO::Stream& stream) override;
    // The blocks and regions of the running game's map, every block rated, its stock full; one herd per region of
    // the herd template, in the world.
    void Initialize() override;
    // Into the town's populations.
    void AddToWorld() override;
    // Out of the town's populations; the herds of the population in its entity manager are told it is gone.
    void RemoveFromWorld() override;
    // The monthly updates due, then with rescan a sixteenth of the blocks rated again.
    void Tick(const System::Time& elapsed) override;

    // The tile at the centre of a random habitable block of the region (drawn with the game's generator); NoTile
    // when the region has none or is not one of the population's.
    int32_t FindHabitat(int32_t region) const;
    // The share of the region's blocks that are habitat; 0 for a region without blocks.
    float HabitatQuality(int32_t region) const;
    // The capacity of the block holding the tile; 0 for a tile outside every block.
    int32_t CapacityAt(int32_t tile) const;
    // Rates the block: its capacity from its tiles on the running game's map.
    int32_t RateBlock(int32_t bx, int32_t by) const;
    // Every cell's stock regrows up to its capacity, then every cell takes the weighted mean of its neighbourhood.
    void MonthlyUpdate();
    // Rates every block again, lowering the stocks to the new capacities (what the ticks of rescan spread out).
    void RateAllBlocks();

    const PopulationDescription* GetPopulationDescription() const;
    int32_t GetCellCount() const { return cells.GetCount(); }
    const HabitatCell& GetCell(int32_t index) const { return cells[index]; }
    HabitatCell& GetCell(int32_t index) { return cells[index]; }
    // The blocks along a region's edge: blocksPerSide / herdsPerSide.
    int32_t GetRegionBlocks() const;
    // Whether the index names one of the population's herd regions.
    bool IsRegion(int32_t region) const;

    int32_t blocksPerSide;
    int32_t herdsPerSide;
    Collection::Array<HabitatCell> cells;       // row by row
    Collection::Array<HerdComponent*> herdRefs;  // kept in the stored form; nothing reads them
    System::Time monthTimer;
    int32_t scanIndex;
    int32_t spareCounter;  // kept in the stored form; nothing reads it

private:
    // The block at the cell index rated again, its stocks lowered to the new capacity.
    void RescanCell(int32_t index);
};

// A kind of wild population: its name, the edge of its habitat blocks and herd regions in tiles, the tile types that
// are habitat and those that forbid a block, whether blocking entities forbid one, a habitable block's capacity and
// monthly regrowth, whether blocks are rated again as the map changes, and the herd kind. Its entities get a
// PopulationComponent.
//
// Body: one serializer block of version 0: i32 blockSize, herdRegionSize, u32 habitatMask, blockingMask, bool
// blockedByObjects, i32 blockCapacity, regrowth, unusedCount, bool rescan, the herd template (resource reference),
// the name. Block or region edges below 1, negative capacities or regrowth and a herd template without a
// HerdDescription are refused.
class PopulationDescription : public Description
{
    REFLECTED_TYPE(PopulationDescription);

public:
    static constexpr int32_t FileVersion = 3;
    static constexpr int32_t DefaultBlockSize = 8;
    static constexpr int32_t DefaultHerdRegionSize = 32;
    static constexpr uint32_t DefaultHabitatMask = 0xE1F;
    static constexpr int32_t DefaultBlockCapacity = 4;

    PopulationDescription();
    ~PopulationDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    bool IsValid() const;

    System::String name;
    int32_t blockSize;
    int32_t herdRegionSize;
    uint32_t habitatMask;
    uint32_t blockingMask;
    bool blockedByObjects;
    int32_t blockCapacity;
    int32_t regrowth;
    int32_t unusedCount;
    bool rescan;
    Object::ExternalPtr<ComponentDescription> herdTemplate;
};
