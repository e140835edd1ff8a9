#include "entity/EntityManager.h"

#include "entity/Component.h"
#include "entity/ComponentEntity.h"
#include "interface/tools/ToolController.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "object/InternalPtr.h"
#include "system/Prefetch.h"

namespace
{
    constexpr int32_t ManagerBlockVersion = 0;
    constexpr int32_t GroupCount = ComponentDescription::UpdateGroupCount;
    constexpr int32_t NoGroup = ComponentDescription::NoUpdateGroup;
    // The fewest bytes a stored entity takes: the presence byte of its reference, then its position, group index,
    // group and last tick.
    constexpr uint32_t StoredEntitySize = 1 + 4 + 4 + 4 + 8;
    // The fewest bytes a stored group member takes: the presence byte of its reference.
    constexpr uint32_t StoredMemberSize = 1;
    // An entity's position in its group is a 24-bit field.
    constexpr int32_t MaxGroupSize = 0x7FFFFF;
    // The latest game time a save may hold, in ticks: over a year of sub-steps, more than any game is played. A time
    // beyond it is damaged, and the first tick after loading would bring its whole span at once.
    constexpr int64_t MaxSavedTicks = int64_t(1) << 45;

    // Game times in wrap-around arithmetic: a damaged save may hold any tick counts.
    System::Time Sum(System::Time a, System::Time b)
    {
        return System::Time(
            static_cast<int64_t>(static_cast<uint64_t>(a.AsTicks()) + static_cast<uint64_t>(b.AsTicks())));
    }

    System::Time Difference(System::Time later, System::Time earlier)
    {
        return System::Time(
            static_cast<int64_t>(static_cast<uint64_t>(later.AsTicks()) - static_cast<uint64_t>(earlier.AsTicks())));
    }

    // Removes the entry at the position by moving the last entry into it; setPosition tells the moved entity its new
    // position.
    template <typename SetPosition>
    void RemoveSwapped(Collection::Array<ComponentEntity*>& list, int32_t position, SetPosition setPosition)
    {
        int32_t last = list.GetCount() - 1;
        if (position != last)
        {
            ComponentEntity* moved = list[last];
            list[position] = moved;
            setPosition(moved, position);
        }
        list.SetCount(last);
    }

    // A stored array of GroupCount numbers: its count (which must be GroupCount) and the numbers.
    bool SerializeGroupNumbers(IO::Serializer& serializer, int32_t (&values)[GroupCount])
    {
        int32_t count = GroupCount;
        if (!serializer.SerializeCount(count, sizeof(int32_t), sizeof(int32_t)) || count != GroupCount)
            return false;
        serializer.Serialize(GroupCount, values);
        return !serializer.HasFailed();
    }
}

bool EntityManager::OrderedEntity::operator<(const OrderedEntity& other) const
{
    return entity->updateOrder < other.entity->updateOrder;
}

EntityManager::EntityManager() : now(), clearing(false)
{
    for (int32_t g = 0; g < GroupCount; ++g)
    {
        quotas[g] = DefaultQuotas[g];
        cursors[g] = 0;
    }
}

EntityManager::~EntityManager()
{
    Clear();
}

void EntityManager::AddEntity(ComponentEntity* entity, int32_t group)
{
    if (entity == nullptr)
        return;
    if (clearing)
    {
        delete entity;
        return;
    }
    entity->manager = this;
    entity->index = entities.GetCount();
    entity->lastTick = now;
    entity->updateOrder = static_cast<uint64_t>(entity->index);
    uint32_t flags = entity->GetFlags();
    if ((flags & Component::FlagUpdate) != 0)
        pendingStep.Add(entity);
    if ((flags & Component::FlagUpdateFrame) != 0)
        pendingFrame.Add(entity);

    entities.Add(entity);
    if (!ComponentDescription::IsValidUpdateGroup(group))
        group = NoGroup;
    entity->group = group;
    if (group == NoGroup)
    {
        entity->groupIndex = -1;
    }
    else
    {
        entity->groupIndex = groups[group].GetCount();
        groups[group].Add(entity);
    }
    entity->AddToWorld();
}

void EntityManager::DestroyEntity(ComponentEntity* entity)
{
    if (entity == nullptr || entity->IsRemoved())
        return;
    // The player's tools and windows let go of the entity first.
    if (ToolController* controller = ToolController::GetCurrent())
        controller->ForgetEntity(entity);
    entity->RemoveFromWorld();
    destroyQueue.Add(entity);
}

void EntityManager::NoteFlagChange(ComponentEntity* entity, uint32_t changed)
{
    if ((changed & Component::FlagUpdate) != 0)
        pendingStep.Add(entity);
    if ((changed & Component::FlagUpdateFrame) != 0)
        pendingFrame.Add(entity);
}

void EntityManager::ApplyPending(Collection::Array<ComponentEntity*>& pending, uint32_t bit, EntitySet& set)
{
    for (int32_t i = 0; i < pending.GetCount(); ++i)
    {
        ComponentEntity* entity = pending[i];
        if ((entity->GetFlags() & bit) != 0 && !entity->IsRemoved())
            set.Insert(OrderedEntity{entity});
        else
            set.RemoveKey(OrderedEntity{entity});
    }
    pending.SetCount(0);
}

template <typename Call>
void EntityManager::WalkSet(const EntitySet& set, Call call)
{
    for (EntitySet::ConstIterator it = set.GetFirst(); it.IsValid(); it.Next())
    {
        ComponentEntity* entity = it->entity;
        if (!entity->IsRemoved())
            call(entity);
    }
}

void EntityManager::Update(const System::Time& step)
{
    now = Sum(now, step);
    ApplyPending(pendingStep, Component::FlagUpdate, stepSet);
    WalkSet(stepSet, [&step](ComponentEntity* entity) { entity->Update(step); });
    for (int32_t g = 0; g < GroupCount; ++g)
        VisitGroup(g);
    if (destroyQueue.GetCount() > 0)
    {
        ApplyPending(pendingStep, Component::FlagUpdate, stepSet);
        ApplyPending(pendingFrame, Component::FlagUpdateFrame, frameSet);
        ReleaseQueued();
    }
}

void EntityManager::VisitGroup(int32_t g)
{
    // The size is taken once: entities added to the group during the visit wait for the next step.
    int32_t size = groups[g].GetCount();
    if (size == 0)
        return;
    int32_t start = cursors[g] < size ? cursors[g] : 0;
    if (quotas[g] <= 0)
    {
        cursors[g] = start;
        return;
    }
    int32_t position = start;
    int32_t visited = 0;
    do
    {
        ComponentEntity* entity = groups[g][position];
        if (!entity->IsRemoved())
        {
            System::Time elapsed = Difference(now, entity->lastTick);
            if (elapsed.AsTicks() > 0)
            {
                if ((entity->GetFlags() & Component::FlagTick) != 0)
                    entity->Tick(elapsed);
                entity->lastTick = now;
            }
        }
        ++visited;
        position = position + 1 < size ? position + 1 : 0;
    } while (visited < quotas[g] && position != start);
    cursors[g] = position;
}

void EntityManager::UpdateFrame()
{
    ApplyPending(pendingFrame, Component::FlagUpdateFrame, frameSet);
    WalkSet(frameSet, [](ComponentEntity* entity) { entity->UpdateFrame(); });
}

void EntityManager::ReleaseQueued()
{
    // Deleting an entity may queue others: the count is read again each time.
    for (int32_t i = 0; i < destroyQueue.GetCount(); ++i)
        Release(destroyQueue[i]);
    destroyQueue.SetCount(0);
}

void EntityManager::Release(ComponentEntity* entity)
{
    if (entity->group != NoGroup)
    {
        RemoveSwapped(groups[entity->group], entity->groupIndex,
                      [](ComponentEntity* moved, int32_t position) { moved->groupIndex = position; });
    }
    stepSet.RemoveKey(OrderedEntity{entity});
    frameSet.RemoveKey(OrderedEntity{entity});
    RemoveSwapped(entities, entity->index,
                  [this](ComponentEntity* moved, int32_t position) { MoveInList(moved, position); });
    // A word changed since the lists were last applied (by a component of an entity deleted before this one) must
    // not leave a deleted entity pending. While clearing, the lists are emptied at the end instead.
    if (!clearing)
    {
        pendingStep.RemoveValue(entity);
        pendingFrame.RemoveValue(entity);
    }
    // The entity's own components may change their words while it is deleted: it files itself nowhere any more.
    entity->manager = nullptr;
    delete entity;
}

void EntityManager::Clear()
{
    clearing = true;
    for (int32_t i = 0; i < entities.GetCount(); ++i)
    {
        ComponentEntity* entity = entities[i];
        if (!entity->IsRemoved())
            entity->RemoveFromWorld();
    }
    ReleaseQueued();
    destroyQueue.Clear();
    while (entities.GetCount() > 0)
        Release(entities[0]);
    // What was filed meanwhile names deleted entities only.
    pendingStep.Clear();
    pendingFrame.Clear();
    stepSet.Clear();
    frameSet.Clear();
    clearing = false;
}

bool EntityManager::IsInStepSet(ComponentEntity* entity) const
{
    return stepSet.Find(OrderedEntity{entity}).IsValid();
}

bool EntityManager::IsInFrameSet(ComponentEntity* entity) const
{
    return frameSet.Find(OrderedEntity{entity}).IsValid();
}

void EntityManager::NumberInListOrder()
{
    int32_t count = entities.GetCount();
    for (int32_t i = 0; i < count; ++i)
        entities[i]->updateOrder = static_cast<uint64_t>(i);
}

void EntityManager::MoveInList(ComponentEntity* entity, int32_t position)
{
    // The sets are ordered by the number: the entity is filed again under its new one.
    const bool stepped = stepSet.Find(OrderedEntity{entity}).IsValid();
    const bool framed = frameSet.Find(OrderedEntity{entity}).IsValid();
    if (stepped)
        stepSet.RemoveKey(OrderedEntity{entity});
    if (framed)
        frameSet.RemoveKey(OrderedEntity{entity});
    entity->index = position;
    entity->updateOrder = static_cast<uint64_t>(position);
    if (stepped)
        stepSet.Insert(OrderedEntity{entity});
    if (framed)
        frameSet.Insert(OrderedEntity{entity});
}

void EntityManager::Persist(IO::Stream& stream)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    ApplyPending(pendingStep, Component::FlagUpdate, stepSet);
    ApplyPending(pendingFrame, Component::FlagUpdateFrame, frameSet);
    if (!reading)
        ReleaseQueued();

    IO::Serializer serializer(stream, ManagerBlockVersion);
    if (reading)
    {
        if (entities.GetCount() != 0)
        {
            serializer.SetFailed();
            return;
        }
        serializer.Serialize(now);
        // Game time starts at 0 and only grows.
        if (now.AsTicks() < 0 || now.AsTicks() > MaxSavedTicks || !ReadLists(serializer))
        {
            serializer.SetFailed();
            KeepReadEntities();
        }
        return;
    }

    serializer.Serialize(now);
    int32_t count = entities.GetCount();
    serializer.SerializeCount(count, StoredEntitySize, sizeof(ComponentEntity*));
    // The entities lie scattered on the heap: each walk asks for an entity a few places ahead, so that its first touch
    // does not wait for memory.
    for (int32_t i = 0; i < count; ++i)
    {
        if (i + System::PrefetchAhead < count)
            System::Prefetch(entities[i + System::PrefetchAhead]);
        Object::InternalPtr<ComponentEntity> pointer(entities[i]);
        serializer.Serialize(pointer);
    }
    for (int32_t g = 0; g < GroupCount; ++g)
    {
        int32_t size = groups[g].GetCount();
        serializer.SerializeCount(size, StoredMemberSize, sizeof(ComponentEntity*));
        for (int32_t j = 0; j < size; ++j)
        {
            if (j + System::PrefetchAhead < size)
                System::Prefetch(groups[g][j + System::PrefetchAhead]);
            Object::InternalPtr<ComponentEntity> pointer(groups[g][j]);
            serializer.Serialize(pointer);
        }
    }
    SerializeGroupNumbers(serializer, quotas);
    SerializeGroupNumbers(serializer, cursors);
    for (int32_t i = 0; i < count; ++i)
    {
        if (i + System::PrefetchAhead < count)
            System::Prefetch(entities[i + System::PrefetchAhead]);
        ComponentEntity* entity = entities[i];
        int32_t index = entity->index;
        int32_t groupIndex = entity->groupIndex;
        int32_t group = entity->group;
        serializer.Serialize(index);
        serializer.Serialize(groupIndex);
        serializer.Serialize(group);
        serializer.Serialize(entity->lastTick);
    }
}

bool EntityManager::ReadLists(IO::Serializer& serializer)
{
    // While reading, an entity's index and group index say whether a list already named it: the persistence system
    // makes entities with neither. The stored positions must then agree with the lists.
    int32_t count = 0;
    if (!serializer.SerializeCount(count, StoredEntitySize, sizeof(ComponentEntity*)))
        return false;
    entities.Reserve(count);
    for (int32_t i = 0; i < count; ++i)
    {
        Object::InternalPtr<ComponentEntity> pointer;
        serializer.Serialize(pointer);
        ComponentEntity* entity = pointer.Get();
        if (entity == nullptr || entity->manager != nullptr || entity->index != -1)
            return false;
        // Kept also when its own contents failed: a refused entity is sound to delete.
        entity->index = entities.GetCount();
        entities.Add(entity);
        if (serializer.HasFailed())
            return false;
    }

    for (int32_t g = 0; g < GroupCount; ++g)
    {
        int32_t size = 0;
        if (!serializer.SerializeCount(size, StoredMemberSize, sizeof(ComponentEntity*)) || size > MaxGroupSize)
            return false;
        groups[g].Reserve(size);
        for (int32_t j = 0; j < size; ++j)
        {
            Object::InternalPtr<ComponentEntity> pointer;
            serializer.Serialize(pointer);
            ComponentEntity* entity = pointer.Get();
            if (entity == nullptr || entity->manager != nullptr)
                return false;
            const int32_t index = entity->index;
            const bool listed = index >= 0 && index < entities.GetCount() && entities[index] == entity;
            if (!listed)
            {
                // An entity the list does not name is kept for deletion all the same.
                if (entity->index == -1)
                {
                    entity->index = entities.GetCount();
                    entities.Add(entity);
                }
                return false;
            }
            if (entity->groupIndex != -1 || serializer.HasFailed())
                return false;
            entity->group = g;
            entity->groupIndex = groups[g].GetCount();
            groups[g].Add(entity);
        }
    }

    int32_t readQuotas[GroupCount];
    int32_t readCursors[GroupCount];
    if (!SerializeGroupNumbers(serializer, readQuotas) || !SerializeGroupNumbers(serializer, readCursors))
        return false;
    for (int32_t g = 0; g < GroupCount; ++g)
    {
        if (readCursors[g] < 0)
            return false;
    }

    for (int32_t i = 0; i < count; ++i)
    {
        int32_t index = 0;
        int32_t groupIndex = 0;
        int32_t group = 0;
        System::Time lastTick;
        serializer.Serialize(index);
        serializer.Serialize(groupIndex);
        serializer.Serialize(group);
        serializer.Serialize(lastTick);
        if (serializer.HasFailed())
            return false;
        ComponentEntity* entity = entities[i];
        const bool grouped = entity->groupIndex != -1;
        // An entity last ticked before the game began or after the saved time is damaged: its first tick would
        // bring a span of time no step ever did.
        if (index != i || lastTick.AsTicks() < 0 || lastTick.AsTicks() > now.AsTicks())
            return false;
        if (grouped ? group != entity->group || groupIndex != entity->groupIndex : group != NoGroup || groupIndex != -1)
            return false;
        entity->group = group;
        entity->lastTick = lastTick;
    }

    for (int32_t g = 0; g < GroupCount; ++g)
    {
        quotas[g] = readQuotas[g];
        cursors[g] = readCursors[g];
    }
    NumberInListOrder();
    return true;
}

void EntityManager::KeepReadEntities()
{
    for (int32_t i = 0; i < entities.GetCount(); ++i)
    {
        ComponentEntity* entity = entities[i];
        entity->index = i;
        entity->group = NoGroup;
        entity->groupIndex = -1;
    }
    for (int32_t g = 0; g < GroupCount; ++g)
    {
        groups[g].Clear();
        quotas[g] = DefaultQuotas[g];
        cursors[g] = 0;
    }
    NumberInListOrder();
}

bool EntityManager::LinksAgree() const
{
    for (int32_t i = 0; i < entities.GetCount(); ++i)
    {
        if (!entities[i]->LinksAgree())
            return false;
    }
    return true;
}

void EntityManager::AfterLoad(IO::Stream& stream)
{
    if (stream.GetDirection() != IO::Stream::DirectionRead)
        return;
    for (int32_t i = 0; i < entities.GetCount(); ++i)
    {
        ComponentEntity* entity = entities[i];
        entity->AfterLoad();
        entity->manager = this;
        uint32_t flags = entity->GetFlags();
        if ((flags & Component::FlagUpdate) != 0)
            pendingStep.Add(entity);
        if ((flags & Component::FlagUpdateFrame) != 0)
            pendingFrame.Add(entity);
    }
}
