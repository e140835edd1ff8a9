/*
 * Cuts the map into square blocks, rates each as habitat or not, and places one herd in each
 * square region of blocks. Initialize builds the grid and the herds; herds then ask FindHabitat,
 * HabitatQuality and CapacityAt, which read the capacities in the shared cells array. Tick regrows
 * and smooths the blocks' stock once a month and, if the kind asks for it, re-rates a share of the
 * blocks against the current map. Persist stores the grid and rejects one that does not fit the
 * kind and the running map.
 */
#include "world/animals/PopulationComponent.h"

#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "system/Random.h"
#include "world/animals/AnimalArea.h"
#include "world/animals/HerdComponent.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(PopulationComponent, Component);
REFLECTED_TYPE_DEFINE(PopulationDescription, Description);

namespace
{
    constexpr int32_t PopulationDescriptionBodyVersion = 0;
    // A stored cell's bytes and a stored herd reference's fewest.
    constexpr uint32_t PopulationCellBytes = 12;
    // These sizes are handed to SerializeCount with each count. A cell is three i32 values, 3 * 4
    // = 12 bytes, so a field added to the stored cell must raise PopulationCellBytes too.
    constexpr uint32_t PopulationHerdBytes = 4;
}

// ---------------------------------------------------------------------------------------------------------------------
// The component

PopulationComponent::PopulationComponent() : blocksPerSide(0), herdsPerSide(0), scanIndex(0), spareCounter(0)
{
    ChangeFlags(Flags, ~Flags);
}

PopulationComponent::~PopulationComponent() {}

const PopulationDescription* PopulationComponent::GetPopulationDescription() const
{
    return Object::ExternalPtr<PopulationDescription>::Cast(description);
}

int32_t PopulationComponent::GetRegionBlocks() const
{
    // Rounded down, so a region never reaches past the grid: 10 blocks and 3 herds per side give
    // regions of 3 blocks, and the tenth column and row belong to no region. Callers take 0 as
    // having no regions.
    return herdsPerSide > 0 ? blocksPerSide / herdsPerSide : 0;
}

bool PopulationComponent::IsRegion(int32_t region) const
{
    // The product is formed in 64 bits so that a large side count cannot overflow.
    return region >= 0 && static_cast<int64_t>(region) < static_cast<int64_t>(herdsPerSide) * herdsPerSide;
}

// Works by exclusion: a single blocking tile, or an object on a tile when the kind minds objects,
// makes the whole block worthless. Otherwise one habitat tile is enough for the full
// blockCapacity; the number of habitat tiles does not scale it. With a block size of 4, block (2,
// 1) covers x 8 to 11 and y 4 to 7.
int32_t PopulationComponent::RateBlock(int32_t bx, int32_t by) const
{
    const PopulationDescription* kind = GetPopulationDescription();
    const TileMap* map = RunningGame::GetTileMap();
    if (kind == nullptr || map == nullptr)
        return 0;
    const int32_t b = kind->blockSize;
    const int32_t size = map->GetSize();
    int32_t habitat = 0;
    for (int32_t y = b * by; y < b * by + b; ++y)
    {
        for (int32_t x = b * bx; x < b * bx + b; ++x)
        {
            // Blocks lie inside the map they were cut from; a map that shrank since has nothing there.
            if (x >= size || y >= size)
                return 0;
            const int32_t tile = x + size * y;
            const uint32_t type = TileMap::TypeBit(map->GetTileType(tile));
            if ((type & kind->blockingMask) != 0 || (kind->blockedByObjects && map->GetBlocking(tile) != nullptr))
                return 0;
            if ((type & kind->habitatMask) != 0)
                ++habitat;
        }
    }
    return habitat > 0 ? kind->blockCapacity : 0;
}

void PopulationComponent::Initialize()
{
    const PopulationDescription* kind = GetPopulationDescription();
    const int32_t size = AnimalArea::RunningMapSize();
    if (kind == nullptr || size <= 0)
        return;
    // Both divisions round down, so a strip at the far edges can stay outside the grid: a map of
    // 100 tiles with blocks of 8 has 12 blocks per side and leaves the last 4 tiles out.
    blocksPerSide = size / kind->blockSize;
    herdsPerSide = size / kind->herdRegionSize;
    cells.SetCount(blocksPerSide * blocksPerSide);
    for (int32_t by = 0; by < blocksPerSide; ++by)
    {
        for (int32_t bx = 0; bx < blocksPerSide; ++bx)
        {
            HabitatCell& cell = cells[bx + blocksPerSide * by];
            cell.capacity = RateBlock(bx, by);
            // A new block starts full, so the first monthly update has nothing to regrow.
            cell.stock = cell.capacity;
            cell.smoothedStock = cell.capacity;
        }
    }

    System::Random* random = RunningGame::GetRandom();
    EntityManager* manager = AnimalArea::ManagerFor(entity);
    ComponentDescription* herdKind = kind->herdTemplate.Get();
    // Tested only after the cells are rated: a kind without a herd template still gets its habitat
    // grid, just no herds.
    if (herdKind == nullptr || random == nullptr || manager == nullptr)
        return;
    const int32_t regions = herdsPerSide * herdsPerSide;
    for (int32_t region = 0; region < regions; ++region)
    {
        ComponentEntity* herdEntity = new ComponentEntity(herdKind);
        HerdComponent* herd = herdEntity->GetComponent<HerdComponent>();
        if (herd != nullptr)
        {
            // Region and population must be set before CreateHerd, because the herd draws its
            // first area from this population's blocks in that region.
            herd->region = region;
            herd->population = this;
            const HerdDescription* herds = herd->GetHerdDescription();
            const int32_t least = herds != nullptr ? herds->minCount : 0;
            // Held at 0 or above, since the difference is cast to unsigned for the draw and a
            // negative one would become huge.
            const int32_t spread = herds != nullptr ? std::max(herds->maxCount - herds->minCount, 0) : 0;
            herd->CreateHerd(least + static_cast<int32_t>(random->Rand(static_cast<uint32_t>(spread))));
        }
        manager->AddEntity(herdEntity, herdKind->updateGroup);
    }
}

void PopulationComponent::AddToWorld()
{
    if (TownManager* town = RunningGame::GetTownManager())
        town->AddPopulation(this);
}

void PopulationComponent::RemoveFromWorld()
{
    if (TownManager* town = RunningGame::GetTownManager())
        town->RemovePopulation(this);
    // A herd outlasting its population finds no habitat any more, rather than a population that is gone.
    EntityManager* manager = entity != nullptr ? entity->manager : nullptr;
    // The herds are found by walking the manager's entities and comparing their population
    // pointer; herds of other populations are left alone.
    for (int32_t i = 0; manager != nullptr && i < manager->GetEntityCount(); ++i)
    {
        HerdComponent* herd = manager->GetEntity(i)->GetComponent<HerdComponent>();
        if (herd != nullptr && herd->population == this)
            herd->population = nullptr;
    }
}

void PopulationComponent::Tick(const System::Time& elapsed)
{
    const PopulationDescription* kind = GetPopulationDescription();
    if (kind == nullptr)
        return;
    monthTimer += elapsed;
    const System::Time month(MonthSeconds);
    // A long step can hold several months, and each gets its own update. A timer at 650 seconds
    // runs two and keeps 50; at exactly 600 it runs one and keeps 300. At most one month is left,
    // which is the range Persist accepts.
    while (monthTimer > month)
    {
        monthTimer -= month;
        MonthlyUpdate();
    }
    if (!kind->rescan)
        return;
    // Rating reads every tile of a block, so only a share of the cells is done per tick. scanIndex
    // carries on where the last tick stopped and wraps to 0 at the end.
    const int32_t share = cells.GetCount() / RescanShare;
    for (int32_t k = 0; k < share; ++k)
    {
        RescanCell(scanIndex);
        scanIndex = scanIndex + 1 < cells.GetCount() ? scanIndex + 1 : 0;
    }
}

void PopulationComponent::RescanCell(int32_t index)
{
    if (index < 0 || index >= cells.GetCount() || blocksPerSide <= 0)
        return;
    HabitatCell& cell = cells[index];
    // Cells are stored row by row: with 10 blocks per side, index 27 is block (7, 2).
    cell.capacity = RateBlock(index % blocksPerSide, index / blocksPerSide);
    // Stock is only cut down here, never raised. A block that becomes habitable again gets its
    // capacity back at once, but its stock has to recover through the monthly updates.
    cell.stock = std::min(cell.stock, cell.capacity);
    cell.smoothedStock = std::min(cell.smoothedStock, cell.capacity);
}

void PopulationComponent::RateAllBlocks()
{
    // Goes through RescanCell so that the stocks are cut to the new capacities as well; scanIndex
    // is not touched.
    for (int32_t index = 0; index < cells.GetCount(); ++index)
        RescanCell(index);
}

// Two passes: stock first regrows up to capacity, then each block takes the weighted mean of the
// stock around it, so stock spreads between neighbouring blocks.
void PopulationComponent::MonthlyUpdate()
{
    const PopulationDescription* kind = GetPopulationDescription();
    if (kind == nullptr)
        return;
    for (int32_t i = 0; i < cells.GetCount(); ++i)
        cells[i].stock = std::min(cells[i].stock + kind->regrowth, cells[i].capacity);
    // The means are collected apart from the cells, so that every block is averaged from the
    // regrown stocks. Written in place, later blocks would mix in values already smoothed.
    Collection::Array<int32_t> means;
    means.SetCount(cells.GetCount());
    for (int32_t by = 0; by < blocksPerSide; ++by)
    {
        for (int32_t bx = 0; bx < blocksPerSide; ++bx)
        {
            int64_t sum = 0;
            int64_t weights = 0;
            for (int32_t dy = -SmoothingReach; dy <= SmoothingReach; ++dy)
            {
                const int32_t y = by + dy;
                if (y < 0 || y >= blocksPerSide)
                    continue;
                for (int32_t dx = -SmoothingReach; dx <= SmoothingReach; ++dx)
                {
                    const int32_t x = bx + dx;
                    if (x < 0 || x >= blocksPerSide)
                        continue;
                    const HabitatCell& near = cells[x + blocksPerSide * y];
                    // A neighbour without capacity is left out of both sum and weights, so barren
                    // land does not pull the mean down.
                    if (near.capacity == 0)
                        continue;
                    // The weight falls with the squared distance: the block itself counts
                    // SmoothingWeight, one a diagonal step away 2 less. SmoothingWeight has to
                    // stay above twice the square of SmoothingReach, or the corners would count
                    // nothing or negatively.
                    const int32_t weight = SmoothingWeight - dx * dx - dy * dy;
                    sum += static_cast<int64_t>(near.stock) * weight;
                    weights += weight;
                }
            }
            // Whole-number division drops the fraction; without a habitable block in reach the
            // mean is 0, which also avoids dividing by zero.
            means[bx + blocksPerSide * by] = weights > 0 ? static_cast<int32_t>(sum / weights) : 0;
        }
    }
    for (int32_t i = 0; i < cells.GetCount(); ++i)
    {
        cells[i].stock = means[i];
        cells[i].smoothedStock = means[i];
    }
}

int32_t PopulationComponent::FindHabitat(int32_t region) const
{
    const PopulationDescription* kind = GetPopulationDescription();
    const TileMap* map = RunningGame::GetTileMap();
    System::Random* random = RunningGame::GetRandom();
    const int32_t d = GetRegionBlocks();
    if (kind == nullptr || map == nullptr || random == nullptr || d <= 0 || !IsRegion(region))
        return NoTile;
    // The region's first block: with 4 herds per side and 3 blocks per region, region 5 is column
    // 1, row 1 and starts at block (3, 3).
    const int32_t firstX = d * (region % herdsPerSide);
    const int32_t firstY = d * (region / herdsPerSide);
    Collection::Array<int32_t> habitable;
    for (int32_t by = firstY; by < firstY + d; ++by)
    {
        for (int32_t bx = firstX; bx < firstX + d; ++bx)
        {
            if (cells[bx + blocksPerSide * by].capacity > 0)
                habitable.Add(bx + blocksPerSide * by);
        }
    }
    if (habitable.GetCount() == 0)
        return NoTile;
    // Each habitable block of the region is an equally likely candidate, whatever its stock.
    const int32_t block = habitable[static_cast<int32_t>(random->Rand(static_cast<uint32_t>(habitable.GetCount())))];
    const int32_t b = kind->blockSize;
    // The middle tile of the block, for an even size the one just past the middle. With blocks of
    // 4, block (3, 1) gives x = 14 and y = 6, which on a map of 100 is tile 614.
    const int32_t x = (block % blocksPerSide) * b + b / 2;
    const int32_t y = (block / blocksPerSide) * b + b / 2;
    return x + y * map->GetSize();
}

float PopulationComponent::HabitatQuality(int32_t region) const
{
    const int32_t d = GetRegionBlocks();
    if (d <= 0 || !IsRegion(region))
        return 0.0f;
    const int32_t firstX = d * (region % herdsPerSide);
    const int32_t firstY = d * (region / herdsPerSide);
    int32_t habitable = 0;
    for (int32_t by = firstY; by < firstY + d; ++by)
    {
        for (int32_t bx = firstX; bx < firstX + d; ++bx)
        {
            if (cells[bx + blocksPerSide * by].capacity > 0)
                ++habitable;
        }
    }
    // The habitable share of the region's blocks, from 0 to 1: 6 of 9 blocks give about 0.67. The
    // check above keeps d * d from being 0.
    return static_cast<float>(habitable) / static_cast<float>(d * d);
}

int32_t PopulationComponent::CapacityAt(int32_t tile) const
{
    const PopulationDescription* kind = GetPopulationDescription();
    const TileMap* map = RunningGame::GetTileMap();
    if (kind == nullptr || map == nullptr || tile < 0 || tile >= map->GetTileCount())
        return 0;
    const int32_t bx = map->GetTileX(tile) / kind->blockSize;
    const int32_t by = map->GetTileY(tile) / kind->blockSize;
    // Tiles in the strip outside the grid land here: with blocks of 8 on a map of 100, x = 98
    // gives block 12 where the last one is 11.
    if (bx >= blocksPerSide || by >= blocksPerSide)
        return 0;
    return cells[bx + blocksPerSide * by].capacity;
}

void PopulationComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    Object::ExternalPtr<PopulationDescription> kind(Object::ExternalPtr<PopulationDescription>::Cast(description));
    // The kind is stored again beside the grid so that reading can tell whether the cells were cut
    // for this component's own description.
    serializer.Serialize(kind);
    serializer.Serialize(blocksPerSide);
    serializer.Serialize(herdsPerSide);
    int32_t count = cells.GetCount();
    if (!serializer.SerializeCount(count, PopulationCellBytes, sizeof(HabitatCell)))
        return;
    if (reading)
        cells.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        // The stored order is capacity, smoothed stock, stock; changing it would break existing
        // data of this block version.
        serializer.Serialize(cells[i].capacity);
        serializer.Serialize(cells[i].smoothedStock);
        serializer.Serialize(cells[i].stock);
    }
    int32_t herds = herdRefs.GetCount();
    if (!serializer.SerializeCount(herds, PopulationHerdBytes, sizeof(HerdComponent*)))
        return;
    if (reading)
        herdRefs.SetCount(herds);
    for (int32_t i = 0; i < herds; ++i)
    {
        Object::InternalPtr<HerdComponent> stored(herdRefs[i]);
        stored.Serialize(serializer);
        herdRefs[i] = stored.Get();
    }
    monthTimer.Serialize(serializer);
    serializer.Serialize(scanIndex);
    serializer.Serialize(spareCounter);
    if (!reading || serializer.HasFailed())
        return;
    // The grids of the map the game is read onto as this kind cuts it, when its size is known by now.
    const int32_t size = AnimalArea::RunningMapSize();
    // The null test on kind has to come before its sizes are used. The cell count must be the
    // square of the side, as the queries index cells from blocksPerSide alone, and a scan index of
    // 0 is allowed for an empty grid.
    const bool sound = !kind.IsNull() && kind.Get() == description && blocksPerSide >= 0 && herdsPerSide >= 0 &&
                       (size <= 0 || (blocksPerSide == size / kind->blockSize &&
                                      herdsPerSide == size / kind->herdRegionSize)) &&
                       static_cast<int64_t>(cells.GetCount()) == static_cast<int64_t>(blocksPerSide) * blocksPerSide &&
                       scanIndex >= 0 && (scanIndex < cells.GetCount() || scanIndex == 0) &&
                       monthTimer >= System::Time() && monthTimer <= System::Time(MonthSeconds);
    if (!sound)
    {
        // Besides failing the block, the grid is emptied and both sides set to 0 together, so that
        // no query can index cells that are gone.
        serializer.SetFailed();
        cells.Clear();
        herdRefs.Clear();
        blocksPerSide = 0;
        herdsPerSide = 0;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The description

PopulationDescription::PopulationDescription()
    : blockSize(DefaultBlockSize),
      herdRegionSize(DefaultHerdRegionSize),
      habitatMask(DefaultHabitatMask),
      blockingMask(0),
      blockedByObjects(true),
      blockCapacity(DefaultBlockCapacity),
      regrowth(1),
      unusedCount(1),
      rescan(false)
{
}

PopulationDescription::~PopulationDescription() {}

bool PopulationDescription::IsValid() const
{
    // The two sizes are divisors when the grid is cut, hence at least 1. A missing herd template
    // is valid and means no herds; one that is set must describe a herd.
    return blockSize >= 1 && herdRegionSize >= 1 && blockCapacity >= 0 && regrowth >= 0 && unusedCount >= 0 &&
           (herdTemplate.IsNull() || herdTemplate->GetDescription<HerdDescription>() != nullptr);
}

bool PopulationDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, PopulationDescriptionBodyVersion);
    serializer.Serialize(blockSize);
    serializer.Serialize(herdRegionSize);
    serializer.Serialize(habitatMask);
    serializer.Serialize(blockingMask);
    serializer.Serialize(blockedByObjects);
    serializer.Serialize(blockCapacity);
    serializer.Serialize(regrowth);
    serializer.Serialize(unusedCount);
    serializer.Serialize(rescan);
    serializer.Serialize(herdTemplate);
    serializer.Serialize(name);
    // Validation runs after reading only, once the whole body is in, because it needs the herd
    // template as well as the numbers.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* PopulationDescription::Reconstruct()
{
    this->~PopulationDescription();
    return new (this) PopulationDescription();
}

void PopulationDescription::Destruct()
{
    this->~PopulationDescription();
}

Object::External* PopulationDescription::Construct()
{
    return new (this) PopulationDescription();
}

uint32_t PopulationDescription::GetComponentType() const
{
    return PopulationComponent::TypeId();
}
