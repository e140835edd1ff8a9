#pragma once

#include "collection/Array.h"
#include "collection/Set.h"
#include "entity/ComponentDescription.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ComponentEntity;

// Every live entity of the running game, owned, and the three ways their components are driven:
//   - per step: entities with FlagUpdate in their word are updated in every simulation step;
//   - in turn: each of the UpdateGroupCount update groups visits at most its quota of entities per step, going on
//     where the previous step stopped, and ticks those with FlagTick with the game time since their previous visit;
//   - per frame: entities with FlagUpdateFrame are updated once per frame.
//
// The per-step and per-frame sets change only when their pending lists are applied, never while they are walked; an
// entity's word changes only append it to a pending list. The sets are walked in the order of the entity list (which
// a save keeps), so the same game steps its entities in the same order on every run and after a load.
//
// Destruction is deferred: a destroyed entity leaves the world at once, stays listed (skipped by every walk) and is
// deleted at the end of the manager's next step.
//
// One thread at a time; no lock.
class EntityManager
{
public:
    // Entities visited per step in groups 0 to 4.
    static constexpr int32_t DefaultQuotas[ComponentDescription::UpdateGroupCount] = {50, 15, 8, 5, 2};

    // No entities, time 0, the default quotas, every cursor at 0.
    EntityManager();
    // Clear, then the lists go.
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    // Takes ownership and puts the entity into the world in the group (0 to 4, or ComponentDescription::NoUpdateGroup;
    // any other number counts as NoUpdateGroup): its last tick is now, it is filed for the sets its word asks for,
    // and AddToWorld runs. While the manager is clearing, the entity is deleted at once instead; the caller must not
    // use it afterwards.
    void AddEntity(ComponentEntity* entity, int32_t group);
    // Takes the entity out of the world (RemoveFromWorld; it is removed from then on) and queues it for deletion at
    // the end of the next step; the game's tool controller, while there is one, forgets it first. An entity already
    // removed is ignored, so an entity is queued and forgotten at most once.
    void DestroyEntity(ComponentEntity* entity);

    // One simulation step of the given length: the per-step updates, each group's visit, then the deletion of the
    // queued entities (also those queued while deleting).
    void Update(const System::Time& step);
    // One frame: the per-frame updates.
    void UpdateFrame();
    // Takes every entity out of the world and deletes it. Entities added meanwhile are deleted at once. A cleared
    // manager is not used again.
    void Clear();

    // One serializer block of version 0: the time, the entities, the groups, the quotas, the cursors and each
    // entity's position, group and last tick. Writing first deletes the queued entities. Reading fills only a manager
    // that holds no entities, and fails for a block whose lists and positions do not agree (the game is then not
    // started from it: the manager keeps the entities it read, each once, in no group, for deletion).
    void Persist(IO::Stream& stream);
    // Once the whole game has been read, before AfterLoad: whether the links of every entity's components agree
    // (ComponentEntity::LinksAgree).
    bool LinksAgree() const;
    // Once the whole game has been read (nothing on a writing stream): for each entity in list order AfterLoad on its
    // components (the entity has no manager yet while they run), then the entity is managed and filed for the sets
    // its word asks for.
    void AfterLoad(IO::Stream& stream);

    // Files the entity for the sets whose bits (FlagUpdate, FlagUpdateFrame) are among the changed ones. Called by
    // the entity when its word changes.
    void NoteFlagChange(ComponentEntity* entity, uint32_t changed);

    System::Time GetTime() const { return now; }
    int32_t GetEntityCount() const { return entities.GetCount(); }
    ComponentEntity* GetEntity(int32_t index) const { return entities[index]; }
    int32_t GetGroupSize(int32_t group) const { return groups[group].GetCount(); }
    ComponentEntity* GetGroupEntity(int32_t group, int32_t position) const { return groups[group][position]; }
    int32_t GetQuota(int32_t group) const { return quotas[group]; }
    int32_t GetCursor(int32_t group) const { return cursors[group]; }
    // Entities in the per-step and per-frame sets (as of the last application of the pending lists).
    int32_t GetStepSetSize() const { return stepSet.GetCount(); }
    int32_t GetFrameSetSize() const { return frameSet.GetCount(); }
    bool IsInStepSet(ComponentEntity* entity) const;
    bool IsInFrameSet(ComponentEntity* entity) const;

private:
    // A set entry: the entity, ordered by the number the manager gave it.
    struct OrderedEntity
    {
        ComponentEntity* entity;
        bool operator<(const OrderedEntity& other) const;
    };
    using EntitySet = Collection::Set<OrderedEntity>;

    // Brings the set up to date for every pending entity by its word now: in the set while it has the bit and is not
    // removed, out of it otherwise. Empties the pending list.
    static void ApplyPending(Collection::Array<ComponentEntity*>& pending, uint32_t bit, EntitySet& set);
    // The calls of the entities of the set that are not removed, in ascending order.
    template <typename Call>
    static void WalkSet(const EntitySet& set, Call call);
    // One group's visit of the step.
    void VisitGroup(int32_t group);
    // Deletes every queued entity, also those queued meanwhile, and empties the queue.
    void ReleaseQueued();
    // Takes the entity out of its group, the entity list, both sets and the pending lists (the last entity of a
    // group or of the entity list moves into its place), then deletes it.
    void Release(ComponentEntity* entity);
    // Gives the entities of the list numbers 0 to n-1 in list order.
    void NumberInListOrder();
    // The entity takes the list position (and the number) of one deleted, filed again in the sets it is in.
    void MoveInList(ComponentEntity* entity, int32_t position);
    // Reading: the block's entities, groups and positions after the time; false for a block that does not agree
    // with itself.
    bool ReadLists(IO::Serializer& serializer);
    // After a refused read: every distinct entity read stays listed once, in list order, in no group.
    void KeepReadEntities();

    System::Time now;
    Collection::Array<ComponentEntity*> entities;
    Collection::Array<ComponentEntity*> groups[ComponentDescription::UpdateGroupCount];
    EntitySet stepSet;
    EntitySet frameSet;
    Collection::Array<ComponentEntity*> pendingStep;
    Collection::Array<ComponentEntity*> pendingFrame;
    int32_t quotas[ComponentDescription::UpdateGroupCount];
    int32_t cursors[ComponentDescription::UpdateGroupCount];
    Collection::Array<ComponentEntity*> destroyQueue;
    bool clearing;
};
