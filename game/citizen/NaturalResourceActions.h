#pragma once

#include "citizen/Action.h"

#include <cstdint>

class CitizenComponent;
class ComponentEntity;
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
