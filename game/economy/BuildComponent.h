#pragma once

#include "entity/ControllerComponent.h"
#include "entity/StateDispatch.h"

#include <cstdint>

// Marks an entity as a building that is built: a construction site and the building it becomes. So far only its
// presence is read (a tornado ruins what has it and can burn); it declares no states, and the construction itself
// comes with the work places.
//
// Stored form: the controller's part alone.
class BuildComponent : public ControllerComponent
{
    REFLECTED_TYPE(BuildComponent);

public:
    // The life cycle's state of a standing building.
    static constexpr int32_t StateOperating = 2;

    BuildComponent();
    ~BuildComponent() override;

    int32_t GetInitialState() const override { return StateOperating; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // No states yet.
    static int32_t RegisterStates();

private:
    StateDispatch<BuildComponent> node;
};
