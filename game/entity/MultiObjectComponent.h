#pragma once

#include "collection/Array.h"
#include "entity/ControllerComponent.h"
#include "entity/Description.h"
#include "entity/StateDispatch.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ComponentEntity;
class StateMachine;

// Makes an entity kind a composite (a bridge, a fence) whose pieces are entities of their own. No fields.
//
// Body: one empty serializer block of version 0.
class MultiObjectDescription : public Description
{
    REFLECTED_TYPE(MultiObjectDescription);

public:
    static constexpr int32_t FileVersion = 1;

    MultiObjectDescription();
    ~MultiObjectDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;
};

// The pieces of a composite entity, in the order they were added, and the factor by which its construction work is
// scaled. The composite's one state (PlacingState, its initial one) puts every piece's footprint on the map and
// lays its floor when entered; the composite hands its entity events to every piece's components, piece by piece,
// at its own turn among its components; leaving the world, it takes every piece not yet removed out of the world and
// queues it for deletion. A piece deleted on its own before its composite is dropped from the composite (and from the
// composite's interaction points), so the composite never reads a deleted entity.
//
// Stored form: the component's record, the controller's empty block, then one serializer block of version 0: the
// pieces as an i32 count and entity references (each must be an entity), then buildScale.
class MultiObjectComponent : public ControllerComponent
{
    REFLECTED_TYPE(MultiObjectComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagRemoveFromWorld;
    static constexpr int32_t PlacingState = 2;
    static constexpr int32_t PlacedState = 3;

    MultiObjectComponent();
    // Frees the list only: the pieces belong to the entity manager.
    ~MultiObjectComponent() override;

    void Persist(IO::Stream& stream) override;
    void RemoveFromWorld() override;
    void OnEntityEvent(int32_t event) override;
    int32_t GetInitialState() const override { return PlacingState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    static int32_t RegisterStates();

    void AddChild(ComponentEntity* child);
    // Enter callback of PlacingState: each piece's footprint on the map, then its floor laid when it has one. Not
    // handled (false).
    bool PlaceChildren(StateMachine& machine);
    // Puts the pieces on the map and lays their floors; what PlaceChildren does.
    void PlacePieces();

    // Called as any entity is deleted: every composite that lists it drops it.
    static void ForgetPiece(ComponentEntity* piece);
    // The composite whose pieces include the entity; null for an entity that is no composite's piece.
    static ComponentEntity* CompositeOf(const ComponentEntity* piece);

    Collection::Array<ComponentEntity*> children;
    int32_t buildScale;

private:
    void DropChild(int32_t index);

    StateDispatch<MultiObjectComponent> node;
    // Set while the composite hands something to its pieces: a damaged save whose pieces lead back to the composite
    // would otherwise hand it on for ever.
    bool forwarding;
    // The composites that exist, for ForgetPiece.
    static Collection::Array<MultiObjectComponent*> _live;
};
