#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/ComponentDescription.h"
#include "object/ExternalPtr.h"
#include "object/Internal.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class EntityManager;

// One object of the running game (a building, a citizen, an animal, a tree, a pile, a disaster): the components of
// its entity kind, owned and kept in description order, and the OR of their flag words. The entity fans each
// lifecycle call out to the components whose words select it, in component order, finds its components by type,
// broadcasts events among them, and saves and restores itself.
//
// A removed entity (FlagRemoved in its word, set by RemoveFromWorld and kept until it is deleted) gets no more
// updates; a fan-out that removes the entity stops at the component that did it.
class ComponentEntity : public Object::Internal
{
    REFLECTED_TYPE(ComponentEntity);

public:
    // An empty entity for the persistence system to fill: no kind, no components, word 0.
    ComponentEntity();
    // An entity of the kind: one component per description that names a component class, created by type id in
    // description order; then Initialize on those whose word asks for it, once all of them exist. Descriptions that
    // name no creatable Component class make nothing. The entity is not yet managed.
    explicit ComponentEntity(ComponentDescription* kind);
    // OnDestroy on the components that ask for it; citizens of the running game drop queued work that refers to the
    // entity; then the components are deleted in order (each that names this entity as its own: only a damaged save
    // could list another).
    ~ComponentEntity() override;

    ComponentEntity(const ComponentEntity&) = delete;
    ComponentEntity& operator=(const ComponentEntity&) = delete;

    // The fan-outs of the entity manager.
    void AddToWorld();
    // Afterwards the entity is removed, also when no component was called.
    void RemoveFromWorld();
    void Update(const System::Time& step);
    // The manager tests FlagTick of the entity first.
    void Tick(const System::Time& elapsed);
    void UpdateFrame();
    // Whether every component's links agree (Component::LinksAgree), after a saved game was read.
    bool LinksAgree() const;
    // Every component, after a saved game was read.
    void AfterLoad();

    // OnEntityEvent with the code on every component, in order.
    void BroadcastEvent(int32_t event);
    // Recomputes the word as the OR of the components' words, keeping FlagRemoved; a managed entity whose
    // FlagUpdate or FlagUpdateFrame changed is filed with its manager for the sets. Components call it when their
    // low 16 bits change.
    void RefreshFlags();

    bool IsRemoved() const { return (flags & Component::FlagRemoved) != 0; }
    uint32_t GetFlags() const { return flags; }
    const Collection::Array<Component*>& GetComponents() const { return components; }

    // The first component whose type is the id (no derivation test); null when there is none.
    Component* FindComponent(uint32_t type) const;
    // The first component of exactly the class T (a component of a class derived from T is not found); null when
    // there is none.
    template <typename T>
    T* GetComponent() const
    {
        Component* found = FindComponent(T::TypeId());
        return found != nullptr && found->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(found) : nullptr;
    }

    // One block of version 0: the kind (a resource reference), the components as an i32 count and a persisted-object
    // reference each, the word. Reading fails for a component reference that is absent, not a Component, listed
    // twice or owned by another entity. A kind that gained descriptions since the save gets their components,
    // matched by position.
    void Persist(IO::Stream& stream) override;
    // Whether the holder is an entity that lists the object: its destructor looks at every listed component and
    // deletes those of its own. The holds function of Object::InternalFactory::DeleteUnownedReadObjects.
    static bool HoldsComponent(const Object::Internal* holder, const Object::Internal* object);

    // Set by the entity manager.
    EntityManager* manager;  // null until the entity is added
    int32_t index;           // position in the manager's entity list; -1 before
    int32_t groupIndex : 24; // position in its update group's list; -1 without a group
    int32_t group : 8;       // 0 to 4, or ComponentDescription::NoUpdateGroup; 0 before the entity is added
    System::Time lastTick;   // game time of the entity's last tick
    uint64_t updateOrder;    // the manager's number for the entity: its sets walk entities in this order
    Object::ExternalPtr<ComponentDescription> componentDescription;

private:
    // Creates the component of a type id for the kind's description, attached to this entity; null when the type
    // makes no Component.
    Component* CreateComponent(uint32_t type, Description* source);
    // Gives the components of descriptions gained since a save: walking the kind's descriptions in order, a
    // description whose component type differs from the component at the current position gets a new component
    // there, initialised.
    void Reconcile();
    // The OR of the components' words.
    uint32_t CombineComponentFlags() const;

    // Calls the operation on every component whose word has the bit, in order, the count taken once. With
    // stopWhenRemoved, stops after a call that left the entity removed.
    template <typename Operation>
    void FanOut(uint32_t bit, bool stopWhenRemoved, Operation operation)
    {
        int32_t count = components.GetCount();
        for (int32_t i = 0; i < count; ++i)
        {
            Component* component = components[i];
            if ((component->GetFlags() & bit) == 0)
                continue;
            operation(component);
            if (stopWhenRemoved && IsRemoved())
                return;
        }
    }

    Collection::Array<Component*> components;
    uint32_t flags;
};
