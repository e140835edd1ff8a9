#pragma once

#include "economy/GatheringWorks.h"

#include <cstdint>

class PastureComponent;

// The work of a pasture (its PastureComponent): pickups go first; over the worker limit, or while the town's food is
// at its limit (StatusStockFull shows it), nobody is sent. While the pasture holds no more animals than its room, a
// herder carries a pile lying at a gate away (taking the pile's pickup over), else tends the herd beside a random
// tile of the footprint, which ends with the pasture's message 0. Overfull, a herder butchers the oldest adult on a
// fresh task that names the animal; butchers are not kept as workers, and an abandoned butchering lets the animal go
// again. Filed under the workplace's profession; it never finishes by itself.
//
// Stored form: the Work block, the AutoPickupWork block, then one serializer block of version 0: the workers (i32
// count and citizen references).
class PastureWork : public GatheringWork
{
    REFLECTED_TYPE(PastureWork);

public:
    PastureWork();
    explicit PastureWork(ComponentEntity* pasture);
    ~PastureWork() override;

    void Persist(IO::Stream& stream) override;
    // AssignNone for a workplace without a PastureComponent, without a running map or town, for a citizen off the
    // map and when no stand tile beside the drawn tile is within the citizen's reach; AssignLater when no animal can
    // be butchered or reached.
    int32_t AssignTask(CitizenComponent* citizen) override;
    // The worker is forgotten; a task that named an animal lets it go (its held flag cleared).
    void OnTaskAbort(CitizenComponent* citizen, ComponentEntity* target, int32_t value) override;

private:
    int32_t Tend(CitizenComponent* citizen, PastureComponent& pasture, TileMap& map, int32_t citizenTile);
    int32_t Butcher(CitizenComponent* citizen, PastureComponent& pasture, TileMap& map, int32_t citizenTile);
};
