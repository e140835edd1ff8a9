#pragma once

#include "collection/Array.h"
#include "economy/AutoPickupWork.h"
#include "system/Random.h"

#include <cstdint>

class CitizenComponent;
class ComponentEntity;
class TileMap;
class TownManager;

// The spots of GatheringArea::DrawSpot around one centre, drawn one after another with what they share worked out
// once: the centre's column and row, and the reduction of each draw modulo 2r + 1 by a multiplication with its
// precomputed inverse (exactly the remainder, for every 32-bit draw) in place of a division. For the searches that
// draw many spots in a row, whose loops take the draw inline.
class SpotDraw
{
public:
    SpotDraw(const TileMap& map, int32_t centre, int32_t radius);
    // The next spot, from the same draws of the generator as DrawSpot.
    int32_t Next(System::Random& random) const
    {
        for (;;)
        {
            // As RandTol(r): the draw mod 2r + 1, less r.
            const int32_t dx = static_cast<int32_t>(Reduce(random.Rand()) - static_cast<uint32_t>(r));
            const int32_t dy = static_cast<int32_t>(Reduce(random.Rand()) - static_cast<uint32_t>(r));
            const int32_t x = cx + dx;
            const int32_t y = cy + dy;
            if (dx * dx + dy * dy <= r * r && x >= 0 && x < size && y >= 0 && y < size)
                return y * size + x;
        }
    }

private:
    // The draw modulo the span: the high 32 bits of the fraction (inverse x draw, mod 2^64) times the span, the upper
    // half of a 96-bit product. Where the compiler has 128-bit integers that is one multiplication; elsewhere it is
    // made of two 64-bit ones. Both are exact, so both builds give the same remainders.
    uint32_t Reduce(uint32_t draw) const
    {
        const uint64_t fraction = inverse * draw;
#if defined(__SIZEOF_INT128__)
        return static_cast<uint32_t>((static_cast<unsigned __int128>(fraction) * span) >> 64);
#else
        const uint64_t upper = (fraction >> 32) * span + (((fraction & 0xFFFFFFFFu) * span) >> 32);
        return static_cast<uint32_t>(upper >> 32);
#endif
    }

    int32_t size;
    int32_t r;
    int32_t cx;
    int32_t cy;
    uint32_t span;     // 2r + 1
    uint64_t inverse;  // 2^64 / span, rounded up
};

// The land around a gathering building, searched at random spots within the radius of its kind's
// RadiusDescription.
class GatheringArea
{
public:
    // The travel distance a spot may lie from the building, in radii.
    static constexpr int32_t ReachInRadii = 2;

    // The radius of the entity's kind, in tiles; -1 without a RadiusDescription.
    static int32_t GetRadius(const ComponentEntity* entity);
    // A random spot around the centre tile: dx = RandTol(r) and dy = RandTol(r), drawn again until (dx, dy) lies
    // within r of the centre and the spot on the map; r 0 gives the centre. A radius beyond twice the map's size
    // draws with twice the size (every tile of the map lies within it), so that the draw comes to an end.
    static int32_t DrawSpot(System::Random& random, const TileMap& map, int32_t centre, int32_t radius);
    // Whether a spot is near enough the building's tile: not of a blocked type (5 to 8), and at most ReachInRadii
    // radii of travel away.
    static bool IsNearEnough(TileMap& map, int32_t buildingTile, int32_t spot, int32_t radius);
    // The spots searched per task: sqrt(r x r x pi), truncated (17 for r = 10).
    static int32_t SearchCount(int32_t radius);
};

// The common part of the hunting, herbalist and forester Works: the workers sent out (kept in the order they were
// given a task) and their hooks. A finished or abandoned task forgets its worker; the work never finishes. Filed under
// the workplace's profession.
class GatheringWork : public AutoPickupWork
{
public:
    static constexpr int32_t BlockVersion = 0;

    GatheringWork();
    explicit GatheringWork(ComponentEntity* workplace);
    ~GatheringWork() override;

    bool OnTaskComplete(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;
    // Every worker's stack, from the last worker to the first.
    void AbortWorkers() override;
    // Whether none was lost.
    bool DropLostWorkers() override;
    Profession* GetProfession() override { return GetWorkplaceProfession(); }
    bool HasWorkers() override { return workers.GetCount() > 0; }

    Collection::Array<CitizenComponent*> workers;  // not owned

protected:
    // What a search needs of the running game and the workplace.
    struct Area
    {
        TileMap* map = nullptr;
        System::Random* random = nullptr;
        const TownManager* town = nullptr;
        int32_t radius = -1;
    };

    // The running game's map, generator and town and the workplace's radius; false when one is missing, the
    // workplace has no RadiusDescription or the work's target tile is not on the map.
    bool FindArea(const CitizenComponent* citizen, Area& area) const;
    // The AutoPickupWork part, then the kind's block: the workers (references of another class fail it) and, when
    // given, the failed searches (a negative count fails it).
    void PersistGathering(IO::Stream& stream, int32_t* failedSearches);
    // Marks the citizen and takes it into the workers: AssignQueued.
    int32_t TakeWorker(CitizenComponent* citizen);
    // The answer of a search that found nothing after searchCount spots: while the failures do not exceed the count,
    // a short wait is queued and counted; beyond, a citizen with goods in hand is sent to unload them (AssignQueued
    // when a trip was queued), else AssignNone.
    int32_t GiveUp(CitizenComponent* citizen, int32_t& failedSearches, int32_t searchCount);
    // The citizen's unloading trips: AssignQueued when one was queued, else the answer given.
    static int32_t UnloadOr(CitizenComponent* citizen, int32_t otherwise);
};

// The work of a hunting lodge (its HuntComponent): each hunter roams to a random spot of the lodge's area, or, when
// the spot is too far, occupied or cut off, waits HuntWaitSeconds where it stands; either way its hunting action
// watches for game meanwhile. Pickups go first, then the unloading of goods in hand; while the town's food is at its
// limit the lodge shows StatusStockFull and sends no one.
//
// Stored form: the Work block, the AutoPickupWork block, then one serializer block of version 0: the workers (i32
// count and citizen references).
class HuntWork : public GatheringWork
{
    REFLECTED_TYPE(HuntWork);

public:
    static constexpr float HuntWaitSeconds = 5.0f;

    HuntWork();
    explicit HuntWork(ComponentEntity* lodge);
    ~HuntWork() override;

    void Persist(IO::Stream& stream) override;
    // AssignNone only for a lodge without a HuntComponent or a RadiusDescription.
    int32_t AssignTask(CitizenComponent* citizen) override;
};

// The work of a herbalist: up to SearchCount random spots of its area are searched for a grown, unclaimed plant of
// the kinds its HerbalistDescription lists, gathered from a neighbour tile the citizen can reach. While the
// description's resource class is at its town limit the herbalist shows StatusStockFull and gathers nothing.
//
// Stored form: the Work block, the AutoPickupWork block, then one serializer block of version 0: the workers (i32
// count and citizen references), i32 failed searches. A negative count of failed searches fails the block.
class HerbalistWork : public GatheringWork
{
    REFLECTED_TYPE(HerbalistWork);

public:
    HerbalistWork();
    explicit HerbalistWork(ComponentEntity* herbalist);
    ~HerbalistWork() override;

    void Persist(IO::Stream& stream) override;
    // AssignNone for a herbalist without a HerbalistDescription or a RadiusDescription.
    int32_t AssignTask(CitizenComponent* citizen) override;

    int32_t failedSearches;  // searches in a row that found nothing
};

// The work of a forester (its ForesterComponent): up to SearchCount random spots of its area, reachable from the
// building, are searched; with planting on, an empty spot where the forester's tree can grow is planted, and with
// felling on, a grown, unclaimed resource on the spot whose good is neither food nor herbs is felled, while the town's
// wood is below its limit (StatusStockFull shows it; planting goes on).
//
// Stored form: as HerbalistWork's.
class ForesterWork : public GatheringWork
{
    REFLECTED_TYPE(ForesterWork);

public:
    // The planting ground: the tile type, the flattest normal's upward part and the height range.
    static constexpr int32_t PlantingType = 2;
    static constexpr float PlantingNormalZ = 0.97f;
    static constexpr float PlantingHeightRange = 1000.0f;
    // The goods of resources a forester never fells: fruit and herbs.
    static constexpr uint32_t KeptGoodFlags = 0x20 | 0x2000;

    ForesterWork();
    explicit ForesterWork(ComponentEntity* forester);
    ~ForesterWork() override;

    void Persist(IO::Stream& stream) override;
    // AssignNone for a forester without a ForesterComponent or a RadiusDescription.
    int32_t AssignTask(CitizenComponent* citizen) override;

    int32_t failedSearches;  // searches in a row that found nothing
};
