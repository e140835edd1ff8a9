#pragma once

#include "collection/Array.h"
#include "entity/ControllerComponent.h"
#include "entity/StateDispatch.h"

#include <cstdint>

class StateMachine;

// The controller of a cemetery: the plots where the dead are buried, as tiles of the tile map. So far the plots
// are set by whoever builds the cemetery and no plot holds a tombstone; their layout, the registration with the
// town, the tombstones and the cemetery's stored form come with the cemeteries.
class CemeteryComponent : public ControllerComponent
{
    REFLECTED_TYPE(CemeteryComponent);

public:
    static constexpr int32_t InitialState = 2;
    static constexpr int32_t NoPlot = -1;

    CemeteryComponent();
    ~CemeteryComponent() override;

    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Operating (2, to 3) and removal ordered (3, to 6, 4 and 5); each callback leaves the state to the entity's
    // other controllers.
    static int32_t RegisterStates();

    // A free plot: starting at an index drawn with the running game's generator (Rand of the plot count, 0 without
    // a generator) and wrapping round, the first plot without a tombstone; NoPlot when there is none.
    int32_t FindFreePlot() const;

    Collection::Array<int32_t> plots;  // tile indices

private:
    bool OnStateChange(StateMachine& machine);

    StateDispatch<CemeteryComponent> node;
};
