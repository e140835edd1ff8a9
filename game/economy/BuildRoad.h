#pragma once

#include "economy/Work.h"
#include "entity/ComponentDescription.h"
#include "object/ExternalPtr.h"

#include <cstdint>

class CitizenComponent;

// The work of laying one road tile: the tile map's road planning registers one per planned tile (without a
// workplace), and cancelling the plan removes it. The road kind is the road type the tile gets; the material is the
// raw material the kind consumes (null for none).
class BuildRoad : public Work
{
    REFLECTED_TYPE(BuildRoad);

public:
    static constexpr uint32_t DefaultRoadKind = 2;

    // No tile, the default kind, no material, no worker.
    BuildRoad();
    // The road tile is also the work's target tile.
    BuildRoad(ComponentEntity* workplace, int32_t tile, uint32_t kind,
              Object::ExternalPtr<ComponentDescription> material);
    ~BuildRoad() override;

    CitizenComponent* worker;  // the citizen holding the work, null for none
    Object::ExternalPtr<ComponentDescription> material;
    int32_t roadTile;
    uint32_t roadKind;
};
