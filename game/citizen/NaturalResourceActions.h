#pragma once

#include "citizen/Action.h"
#include "object/ExternalPtr.h"

#include <cstdint>

class CitizenComponent;
class ComponentDescription;
class ComponentEntity;
class HuntComponent;
class NaturalResourceComponent;

// Plays a natural resource's own animation (a tree falling): at Start the resource animates (one that is not
// animated but marked for removal is removed at once); with wait the action keeps running while the resource's model
// animates.
//
// Stored form: the Action block, then one serializer block of version 0: a reference to the resource's entity, i32
// animation, bool wait.
class AnimateNaturalResource : public Action
{
    REFLECTED_TYPE(AnimateNaturalResource);

public:
    static constexpr int32_t BlockVersion = 0;

    // No resource, animation 0, no waiting.
    AnimateNaturalResource();
    AnimateNaturalResource(ComponentEntity* resource, int32_t animation, bool wait);
    ~AnimateNaturalResource() override;

    void Persist(IO::Stream& stream) override;
    // ActionRunning with wait, else ActionDone; a resource gone or without a NaturalResourceComponent fails.
    ActionResult Start(ActionStack& stack) override;
    // Running while the resource's model animates.
    ActionResult Update(ActionStack& stack, const System::Time& step) override;
    bool References(const ComponentEntity* entity) const override;

    ComponentEntity* resource;  // not owned
    int32_t animation;
    bool wait;
};

// Takes a gathered natural resource away, leaving its goods as a pile on its tile (see
// NaturalResourceComponent::Remove): a resource whose kind names a profession other than the laborers' leaves nothing
// when removed by a citizen of another profession, and an educated citizen earns the better yield. The pile is
// counted as produced by the citizen's workplace, whose automatic pickup takes it with autoPickup. Abandoned, it
// releases the resource's claim (NaturalResourceComponent::HeldFlag), which the task set when it chose it.
//
// Stored form: the Action block, then one serializer block of version 0: a reference to the citizen, a reference
// to the resource's entity, bool autoPickup.
class RemoveNaturalResource : public Action
{
    REFLECTED_TYPE(RemoveNaturalResource);

public:
    static constexpr int32_t BlockVersion = 0;

    // No resource, no citizen, no automatic pickup.
    RemoveNaturalResource();
    RemoveNaturalResource(ComponentEntity* resource, CitizenComponent* citizen, bool autoPickup);
    ~RemoveNaturalResource() override;

    void Persist(IO::Stream& stream) override;
    // ActionDone; a resource gone or without a NaturalResourceComponent fails.
    ActionResult Start(ActionStack& stack) override;
    void Abort() override;
    bool References(const ComponentEntity* entity) const override;

    CitizenComponent* citizen;  // not owned
    ComponentEntity* resource;  // not owned
    bool autoPickup;
};

// Plants a natural resource (a tree, a crop, a bush) of the template on a tile: an entity of the template placed on
// the tile with growth 0 and a model set and mesh variant drawn from the game's generator. A tile with an occupant,
// a blocking entity other than the owner, a road or an open claim fails.
//
// Stored form: the Action block, then one serializer block of version 1: the template (a resource reference), i32
// tile, (from version 1) a reference to the owner's entity. A tile off the running map fails the block.
class CreateNaturalResource : public Action
{
    REFLECTED_TYPE(CreateNaturalResource);

public:
    static constexpr int32_t BlockVersion = 1;
    static constexpr int32_t OwnerVersion = 1;

    // No template, no owner, tile 0.
    CreateNaturalResource();
    CreateNaturalResource(ComponentDescription* resourceTemplate, ComponentEntity* owner, int32_t tile);
    ~CreateNaturalResource() override;

    void Persist(IO::Stream& stream) override;
    // ActionDone once planted; ActionFailed on a taken tile, without a running game, a template or a tile on the map.
    ActionResult Start(ActionStack& stack) override;
    // The owner.
    bool References(const ComponentEntity* entity) const override;

    Object::ExternalPtr<ComponentDescription> resourceTemplate;
    ComponentEntity* owner;  // not owned; the tile's blocking entity, or null
    int32_t tile;
};

// Takes a killed animal out of the world. Abandoned, it releases the animal's hold (AnimalComponent::HeldFlag), which
// the hunter or butcher set when it chose the animal, so that the animal wanders again.
//
// Stored form: the Action block, then one serializer block of version 0: a reference to the animal's entity.
class RemoveAnimal : public Action
{
    REFLECTED_TYPE(RemoveAnimal);

public:
    static constexpr int32_t BlockVersion = 0;

    // No animal.
    RemoveAnimal();
    explicit RemoveAnimal(ComponentEntity* animal);
    ~RemoveAnimal() override;

    void Persist(IO::Stream& stream) override;
    // ActionDone; an animal already gone is not destroyed twice.
    ActionResult Start(ActionStack& stack) override;
    void Abort() override;
    // The animal.
    bool References(const ComponentEntity* entity) const override;

    ComponentEntity* animal;  // not owned
};

// A hunter's watch for game while it roams or waits at its lodge: it runs beside the walk or the wait of its chain.
// Once the lodge may hunt (HuntComponent::CanHunt), each tick looks for the nearest wild animal within WatchRange of
// the hunter that nobody holds and that has a reachable neighbour tile toward the hunter; it then puts the kill on
// top of the running task (CitizenComponent::BuildButcherTask without a fresh start, work id NoWork), sends the
// animal's herd elsewhere and sets the lodge's hunt timer back to 0. Done, it finishes when its chain runs again.
//
// Stored form: the Action block, then one serializer block of version 0: a reference to the hunt component, a
// reference to the citizen, bool done.
class HuntAnimal : public Action
{
    REFLECTED_TYPE(HuntAnimal);

public:
    static constexpr int32_t BlockVersion = 0;
    // The half extent of the watched box around the hunter.
    static constexpr float WatchRange = 8.0f;
    // The work id of the kill: it completes nothing of its own.
    static constexpr int32_t NoWork = -1;

    // No lodge, no citizen, not done.
    HuntAnimal();
    HuntAnimal(CitizenComponent* citizen, HuntComponent* huntComponent);
    ~HuntAnimal() override;

    void Persist(IO::Stream& stream) override;
    // ActionRunning until the kill was planned, then ActionDone.
    ActionResult Start(ActionStack& stack) override;
    ActionResult Update(ActionStack& stack, const System::Time& step) override;
    // Looks for game, as above.
    void Tick(ActionStack& stack, const System::Time& elapsed) override;
    // The citizen's or the lodge's entity.
    bool References(const ComponentEntity* entity) const override;

    HuntComponent* huntComponent;  // not owned
    CitizenComponent* citizen;     // not owned
    bool done;
};
