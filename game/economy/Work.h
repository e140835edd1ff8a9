#pragma once

#include "object/Internal.h"

#include <cstdint>

class ComponentEntity;

// One job the town offers its citizens (carry a pile, build, lay a road tile, fight a fire), registered with the
// WorkManager, which owns it from then on and gives it its id and priority. The kinds derive from it.
//
// So far a work holds only where it is done and its registration: the citizens that take works on, the task
// protocol and the saved form come with the kinds that use them.
class Work : public Object::Internal
{
    REFLECTED_TYPE(Work);

public:
    static constexpr int32_t NoTile = -1;
    static constexpr int32_t Unregistered = -1;

    // No workplace, unregistered (id -1, priority 0), no target tile.
    Work();
    // The same with the workplace; its target tile is the centre tile of the workplace's footprint when it has a
    // MapComponent.
    explicit Work(ComponentEntity* workplace);
    ~Work() override;

    ComponentEntity* workplace;  // not owned; null for works of no entity (a road tile)
    int32_t id;                  // given by the work manager
    int32_t priority;            // given by the work manager; a smaller value is served first
    int32_t targetTile;          // tile index of the place the work is done, NoTile for none
};
