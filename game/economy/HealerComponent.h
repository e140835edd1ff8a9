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

// The controller of a healer's house: while it operates it is one of the town's healers, where the sick fetch
// remedies (TownManager::FindNearestHealer, which passes over a healer without workers).
//
// Stored form: the controller's part, then one empty serializer block of version 0.
class HealerComponent : public ControllerComponent
{
    REFLECTED_TYPE(HealerComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagRemoveFromWorld;
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t InitialState = 2;
    // The states operating may lead to: removal ordered and producing.
    static constexpr int32_t OperatingNext[] = {3, 13};

    HealerComponent();
    ~HealerComponent() override;

    void Persist(IO::Stream& stream) override;
    // The healer leaves the town's healers.
    void RemoveFromWorld() override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Operating (2, to 3 and 13) registers the healer with the town, removal ordered (3, to 6, 4 and 5) unregisters
    // it; both leave the state to the entity's other controllers as well.
    static int32_t RegisterStates();

private:
    bool OnEnterOperating(StateMachine& machine);
    bool OnEnterRemovalOrdered(StateMachine& machine);

    StateDispatch<HealerComponent> node;
};

// The description of a healer's kind: no values. Its entities get a HealerComponent.
class HealerDescription : public FieldlessDescription<HealerDescription, HealerComponent, 1>
{
    REFLECTED_TYPE(HealerDescription);
};
