/*
 * Keeps the list of entities that make up a composite and passes map placement, entity events and
 * removal from the world on to them. The constructor enters each component in the static list
 * _live and the destructor takes it out; ForgetPiece and CompositeOf search that list to get from
 * a piece back to its composite. OnEntityEvent and RemoveFromWorld share the forwarding flag, so a
 * call that comes back to the same composite during either walk ends at once. The list holds plain
 * pointers, so ForgetPiece has to run before a piece's memory goes.
 */
#include "entity/MultiObjectComponent.h"

#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/FloorComponent.h"
#include "entity/InteractComponent.h"
#include "entity/MapComponent.h"
#include "entity/StateMachine.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"

REFLECTED_TYPE_DEFINE(MultiObjectDescription, Description);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(MultiObjectComponent, ControllerComponent);
STATE_TABLE_DEFINE(MultiObjectComponent);

Collection::Array<MultiObjectComponent*> MultiObjectComponent::_live;

namespace
{
    constexpr int32_t MultiObjectDescriptionBodyVersion = 0;
    constexpr int32_t MultiObjectBlockVersion = 0;
    // The fewest stored bytes of a piece: a present reference's flag, index, id and type.
    constexpr uint32_t MultiObjectPieceStoredSize = 1 + 4 + 4 + 4;
}

// ---------------------------------------------------------------------------------------------------------------------
// The description

MultiObjectDescription::MultiObjectDescription() {}

MultiObjectDescription::~MultiObjectDescription() {}

bool MultiObjectDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, MultiObjectDescriptionBodyVersion);
    return !serializer.HasFailed();
}

Object::External* MultiObjectDescription::Reconstruct()
{
    this->~MultiObjectDescription();
    return new (this) MultiObjectDescription();
}

void MultiObjectDescription::Destruct()
{
    this->~MultiObjectDescription();
}

Object::External* MultiObjectDescription::Construct()
{
    return new (this) MultiObjectDescription();
}

uint32_t MultiObjectDescription::GetComponentType() const
{
    return MultiObjectComponent::TypeId();
}

// ---------------------------------------------------------------------------------------------------------------------
// The component

int32_t MultiObjectComponent::RegisterStates()
{
    StateTable<MultiObjectComponent>::AddState(PlacingState, &MultiObjectComponent::PlaceChildren);
    // PlacedState is only named as the target of the transition; no callback is registered for it
    // here.
    StateTable<MultiObjectComponent>::AddTransition(PlacedState);
    return 1;
}

MultiObjectComponent::MultiObjectComponent() : buildScale(1), node(this), forwarding(false)
{
    // Sets the bits of Flags and clears all others, so the word is exactly Flags whatever the base
    // constructor left in it.
    ChangeFlags(Flags, ~Flags);
    _live.Add(this);
}

MultiObjectComponent::~MultiObjectComponent()
{
    // Without this, ForgetPiece and CompositeOf would read a destroyed component through _live.
    _live.RemoveValue(this);
}

void MultiObjectComponent::AddChild(ComponentEntity* child)
{
    children.Add(child);
}

bool MultiObjectComponent::PlaceChildren(StateMachine&)
{
    PlacePieces();
    return false;
}

void MultiObjectComponent::PlacePieces()
{
    for (int32_t i = 0; i < children.GetCount(); ++i)
    {
        ComponentEntity* child = children[i];
        // Both components are optional: a piece with neither is passed over. Within one piece the
        // footprint goes on the map before the floor is laid.
        if (MapComponent* map = child->GetComponent<MapComponent>())
            map->PlaceOnMap();
        if (FloorComponent* floor = child->GetComponent<FloorComponent>())
            floor->LayFloor();
    }
}

void MultiObjectComponent::OnEntityEvent(int32_t event)
{
    // Taken when handing the event to a piece leads back to this composite. It ends the circle
    // after one round, and each entry of the list still gets the event once.
    if (forwarding)
        return;
    forwarding = true;
    for (int32_t i = 0; i < children.GetCount(); ++i)
        children[i]->BroadcastEvent(event);
    forwarding = false;
}

void MultiObjectComponent::RemoveFromWorld()
{
    if (forwarding)
        return;
    forwarding = true;
    // Deleting happens at the end of the manager's step; the list stays as it is until then.
    for (int32_t i = 0; i < children.GetCount(); ++i)
    {
        ComponentEntity* child = children[i];
        // A piece that has already left the world is not queued for deletion a second time.
        if (child->IsRemoved())
            continue;
        // The piece's own manager is preferred and the composite's is the fallback. With neither
        // there is no deletion queue, so the piece is only taken out of the world.
        EntityManager* manager = child->manager != nullptr ? child->manager : entity->manager;
        if (manager != nullptr)
            manager->DestroyEntity(child);
        else
            child->RemoveFromWorld();
    }
    forwarding = false;
}

void MultiObjectComponent::DropChild(int32_t index)
{
    // The pointer is fetched before RemoveAt, because afterwards the index stands for the next
    // piece or for none. The piece's components are read below, so it must still be whole when
    // this runs.
    ComponentEntity* piece = children[index];
    children.RemoveAt(index);
    // The composite's interaction points walk the piece's interaction component too.
    InteractComponent* own = entity != nullptr ? entity->GetComponent<InteractComponent>() : nullptr;
    InteractComponent* pieceInteract = piece->GetComponent<InteractComponent>();
    if (own != nullptr && pieceInteract != nullptr)
        own->children.RemoveValue(pieceInteract);
}

void MultiObjectComponent::ForgetPiece(ComponentEntity* piece)
{
    for (int32_t c = 0; c < _live.GetCount(); ++c)
    {
        MultiObjectComponent* composite = _live[c];
        // Walks from the end because DropChild removes the element under the index, which shifts
        // only the entries already visited. With pieces A, P, P and P to be forgotten, index 2
        // goes, then index 1, and A stays at index 0.
        for (int32_t i = composite->children.GetCount() - 1; i >= 0; --i)
        {
            if (composite->children[i] == piece)
                composite->DropChild(i);
        }
    }
}

// Searches every composite's list, so the cost grows with the number of all pieces. The first
// match in _live order wins, and a null piece ends the loop before its first pass.
ComponentEntity* MultiObjectComponent::CompositeOf(const ComponentEntity* piece)
{
    for (int32_t c = 0; piece != nullptr && c < _live.GetCount(); ++c)
    {
        const MultiObjectComponent* composite = _live[c];
        for (int32_t i = 0; i < composite->children.GetCount(); ++i)
        {
            if (composite->children[i] == piece)
                return composite->entity;
        }
    }
    return nullptr;
}

void MultiObjectComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, MultiObjectBlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = children.GetCount();
    // The second argument is the least a piece takes in the stream, 1 + 4 + 4 + 4 = 13 bytes, and
    // the third is what it takes in the list.
    if (!serializer.SerializeCount(count, MultiObjectPieceStoredSize, sizeof(ComponentEntity*)))
    {
        children.Clear();
        return;
    }
    // Filled with null so that the reference built from each slot below starts from a defined
    // pointer.
    if (reading)
        children.SetCount(count, nullptr);
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        // A temporary wrapper carries the reference, since the list holds plain pointers. A read
        // copies the result back into the slot; a write leaves the list untouched.
        Object::InternalPtr<ComponentEntity> child(children[i]);
        serializer.Serialize(child);
        if (!reading)
            continue;
        // Every piece is an entity other than the composite's own: the walks over the pieces read them all.
        if (child.IsNull() || child.Get() == entity)
            serializer.SetFailed();
        children[i] = child.Get();
    }
    serializer.Serialize(buildScale);
    // A failure at any piece or at buildScale drops the whole list. The other methods use the
    // pieces without a null check, so a partly read list must not remain.
    if (reading && serializer.HasFailed())
        children.Clear();
}
