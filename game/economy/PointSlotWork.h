#pragma once

#include "collection/Array.h"
#include "economy/Work.h"

#include <cstdint>
#include <vector>

namespace IO
{
    class Serializer;
}

class CitizenComponent;
class ComponentEntity;
class InteractComponent;
class TileMap;

// The common part of the Works done at a building's points, the workshop's and the fishing dock's: one worker slot
// per use point, and one state per create point, where what the work makes is laid until a carrier takes it. A step's
// completion value holds the slot in its low bits and, with the layout's point bit, the create point it reserved
// above the point shift; other tasks carry the slot alone. A building uses at most its first maxPoints use points and
// maxPoints create points.
class PointSlotWork : public Work
{
public:
    // The states of a create point.
    enum PointState : int32_t
    {
        PointFree = 0,
        PointReserved = 1,  // what a step makes is on its way to it
        PointHolding = 2,   // it holds, or is about to hold, what was made
    };

    // How a completion value packs its slot and create point, and how many points a building may use.
    struct Layout
    {
        int32_t maxPoints;
        int32_t slotMask;
        int32_t pointShift;
        int32_t pointBit;
    };

    // Empties the slots of lost workers; when any went, every reserved create point not named by a remaining
    // worker's step counts as holding. Whether none went.
    bool DropLostWorkers() override;
    // Whether the building has slots at all.
    bool HasWorkers() override { return slots.GetCount() > 0; }

    Collection::Array<CitizenComponent*> slots;  // non-owning, one per use point
    Collection::Array<int32_t> createPoints;     // PointState each

protected:
    explicit PointSlotWork(const Layout& layout);
    // One empty slot per use point and one free state per create point of the building.
    PointSlotWork(ComponentEntity* building, const Layout& layout);
    ~PointSlotWork() override;

    // The slots (i32 count and citizen references), then the create-point states (i32 count and i32 each). False
    // when the count of states could not be read or written; else valid says whether both counts are within
    // maxPoints and every state is one of the three.
    bool SerializePoints(IO::Serializer& serializer, bool& valid);
    // The workers of the filled slots, in slot order.
    std::vector<CitizenComponent*> FilledSlots() const;
    // The value's slot is emptied; with the point bit, its create point holds what the step made.
    void ReleaseValue(int32_t value);
    // The holding create points that no longer hold a pile (taken away, or laid beside a tile that something else
    // took) are free again. The first free point (-1 for none), with
    // the number of free ones.
    int32_t FreeTakenPoints(const TileMap& map, const InteractComponent& points, int32_t& freeCount);
    // Offers the citizen the pickup of the first pile on a create point that it takes: whether one was queued.
    bool OfferPointPiles(CitizenComponent* citizen, const TileMap& map, const InteractComponent& points);

    const Layout layout;
};
