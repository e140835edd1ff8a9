#pragma once

#include "collection/Array.h"
#include "entity/ControllerComponent.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace System
{
    class Time;
}

class ComponentDescription;
class LivestockComponent;
class StateMachine;

// A fenced pasture keeping animals of one kind. So far it holds what its animals need of it: the kind kept, the
// animals (their livestock components, in the order they joined), the capacity stored when it entered the world and
// the products its animals have made and that wait to be put down at its gates. Tending, breeding, the gates and
// the pasture's work come with the farms.
//
// Stored form: the controller's part, then one serializer block of version 0: the kind (resource reference), the
// animals as an i32 count and a persisted-object reference each, i32 capacity, i32 produce. An animal reference that
// is not a livestock component fails the block.
class PastureComponent : public ControllerComponent
{
    REFLECTED_TYPE(PastureComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagTick | FlagAddToWorld | FlagRemoveFromWorld;
    static constexpr int32_t BlockVersion = 0;
    // The state a pasture starts in.
    static constexpr int32_t InitialState = 2;

    // No kind, no animals, capacity and produce 0; the word Flags.
    PastureComponent();
    ~PastureComponent() override;

    void Persist(IO::Stream& stream) override;
    // Lets every animal go: each is free from then on (LivestockComponent::SetPasture with none).
    void RemoveFromWorld() override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // The pasture's states: 2 (enter, tick) to 3; 3 (enter) to 6, 4 and 5. Their work comes with the farms: so far
    // each callback leaves the state to the entity's other controllers.
    static int32_t RegisterStates();

    // Appends the animal; RemoveAnimal takes out every occurrence, keeping the order of the others.
    void AddAnimal(LivestockComponent* animal);
    void RemoveAnimal(LivestockComponent* animal);
    int32_t GetAnimalCount() const { return animals.GetCount(); }
    LivestockComponent* GetAnimal(int32_t index) const { return animals[index]; }

    Object::ExternalPtr<ComponentDescription> kind;
    Collection::Array<LivestockComponent*> animals;  // non-owning
    int32_t capacity;
    int32_t produce;  // products waiting to be put down

private:
    bool OnStateChange(StateMachine& machine);
    bool OnStateTick(StateMachine& machine, const System::Time& elapsed);

    StateDispatch<PastureComponent> node;
};

// The description of a pasture's entity kind; it has no values of its own. Its entities get a PastureComponent.
//
// Body: one empty serializer block of version 0.
class PastureDescription : public Description
{
    REFLECTED_TYPE(PastureDescription);

public:
    static constexpr int32_t FileVersion = 2;

    PastureDescription();
    ~PastureDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;
};
