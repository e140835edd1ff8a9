#pragma once

#include "entity/ControllerComponent.h"
#include "entity/FieldlessDescription.h"
#include "entity/StateDispatch.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class StateMachine;

// The controller of a well: while the building operates it is one of the town's wells, where fire fighters fetch
// water (TownManager::FindNearestWell).
//
// Stored form: the controller's part, then one empty serializer block of version 0.
class WellComponent : public ControllerComponent
{
    REFLECTED_TYPE(WellComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagRemoveFromWorld;
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t InitialState = 2;

    WellComponent();
    ~WellComponent() override;

    void Persist(IO::Stream& stream) override;
    // The well leaves the town's wells.
    void RemoveFromWorld() override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Operating (2, to 3) registers the well with the town, removal ordered (3, to 6, 4 and 5) unregisters it; both
    // leave the state to the entity's other controllers as well.
    static int32_t RegisterStates();

private:
    bool OnEnterOperating(StateMachine& machine);
    bool OnEnterRemovalOrdered(StateMachine& machine);

    StateDispatch<WellComponent> node;
};

// The description of a well's kind: no values. Its entities get a WellComponent.
class WellDescription : public FieldlessDescription<WellDescription, WellComponent, 1>
{
    REFLECTED_TYPE(WellDescription);
};
