/*
 * Builds an entity's components from its kind, passes lifecycle calls on to them, and saves,
 * restores and deletes them. The entity's word is the OR of its components' words: it lets a call
 * be skipped when no component wants it, while FanOut still tests each component's own word.
 * Components report changes through RefreshFlags, which passes the changed bits to the manager.
 * After a load, Persist hands over to Reconcile, which adds components the kind has gained since
 * the save; AfterLoad and LinksAgree are separate calls that rely on a list without nulls.
 */
#include "entity/ComponentEntity.h"

#include "economy/TownManager.h"
#include "entity/EntityManager.h"
#include "entity/MultiObjectComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "object/Factory.h"
#include "object/InternalPtr.h"
#include "system/Prefetch.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ComponentEntity, Object::Internal);

// Both pointers start null, so users have to test them, as the entity's destructor does with the
// town manager.
TownManager* RunningGame::_townManager = nullptr;
Terrain* RunningGame::_terrain = nullptr;

namespace
{
    constexpr int32_t EntityBlockVersion = 0;
    // The fewest bytes a stored component reference takes: its presence byte.
    constexpr uint32_t StoredReferenceSize = 1;
}

ComponentEntity::ComponentEntity()
    : manager(nullptr), index(-1), groupIndex(-1), group(0), lastTick(), updateOrder(0), flags(0)
{
}

ComponentEntity::ComponentEntity(ComponentDescription* kind)
    : manager(nullptr), index(-1), groupIndex(-1), group(0), lastTick(), updateOrder(0), componentDescription(kind),
      flags(0)
{
    if (kind == nullptr)
        return;
    const Collection::Array<Object::ExternalPtr<Description>>& listed = kind->descriptions;
    // Counting first lets the list be sized once, and the second SetCount trims what could not be
    // created. With five descriptions, one of type 0 and one the factory refuses, wanted is 4 and
    // made ends at 3. Until that trim the slots past made hold no component, so nothing may walk
    // the list.
    int32_t wanted = 0;
    for (int32_t k = 0; k < listed.GetCount(); ++k)
    {
        if (listed[k].IsValid() && listed[k]->GetComponentType() != 0)
            ++wanted;
    }
    components.SetCount(wanted);
    int32_t made = 0;
    for (int32_t k = 0; k < listed.GetCount() && made < wanted; ++k)
    {
        Description* source = listed[k].Get();
        uint32_t type = source != nullptr ? source->GetComponentType() : 0;
        if (type == 0)
            continue;
        if (Component* component = CreateComponent(type, source))
            components[made++] = component;
    }
    components.SetCount(made);

    // Component constructors ran before their entity was set, so their flag changes notified
    // nobody and the word has to be gathered here, before it is tested.
    flags = CombineComponentFlags();
    if ((flags & Component::FlagInitialize) != 0)
        FanOut(Component::FlagInitialize, false, [](Component* component) { component->Initialize(); });
}

ComponentEntity::~ComponentEntity()
{
    // This has to come first: OnDestroy may still look up siblings and use the entity, which the
    // steps below take apart.
    if ((flags & Component::FlagOnDestroy) != 0)
        FanOut(Component::FlagOnDestroy, false, [](Component* component) { component->OnDestroy(); });
    if (TownManager* town = RunningGame::GetTownManager())
        town->AbortTasksReferencing(this);
    // A composite that lists the entity as a piece must not read it once it is gone.
    MultiObjectComponent::ForgetPiece(this);
    // A component belongs to the entity it names; only a damaged save could list another one here.
    for (int32_t i = 0; i < components.GetCount(); ++i)
    {
        Component* component = components[i];
        // Deleted pointers stay listed until Clear, so a component's destructor must not look for
        // siblings through the entity: FindComponent would read objects already gone.
        if (component != nullptr && component->entity == this)
            delete component;
    }
    components.Clear();
}

Component* ComponentEntity::CreateComponent(uint32_t type, Description* source)
{
    Object::Factory* factory = Object::Factory::Get();
    if (factory == nullptr || !factory->IsTypeValid(type))
        return nullptr;
    Object::Base* made = factory->CreateObject(type);
    if (made == nullptr)
        return nullptr;
    // The cast below is unchecked and relies on this test. An object of another class has no owner
    // yet, so it is deleted here.
    if (!made->IsDerivedFrom(Component::TypeId()))
    {
        delete made;
        return nullptr;
    }
    Component* component = static_cast<Component*>(made);
    component->entity = this;
    component->description = source;
    return component;
}

uint32_t ComponentEntity::CombineComponentFlags() const
{
    // Words 0x82 and 0x0C combine to 0x8E. The state bits from FirstStateFlag up are merged in
    // too, but their changes trigger no refresh, so only the low 16 bits of the entity's word can
    // be relied on.
    uint32_t combined = 0;
    for (int32_t i = 0; i < components.GetCount(); ++i)
        combined |= components[i]->GetFlags();
    return combined;
}

void ComponentEntity::AddToWorld()
{
    if ((flags & Component::FlagAddToWorld) != 0)
        FanOut(Component::FlagAddToWorld, false, [](Component* component) { component->AddToWorld(); });
}

void ComponentEntity::RemoveFromWorld()
{
    if ((flags & Component::FlagRemoveFromWorld) != 0)
        FanOut(Component::FlagRemoveFromWorld, false, [](Component* component) { component->RemoveFromWorld(); });
    // Set after the fan-out, so IsRemoved is still false while the components' RemoveFromWorld
    // runs, and each one that asks for the call gets it.
    flags |= Component::FlagRemoved;
}

void ComponentEntity::Update(const System::Time& step)
{
    // The removed test here covers entities removed earlier; FanOut repeats it after each call. If
    // the second of three components removes the entity, the third gets no update.
    if ((flags & Component::FlagUpdate) != 0 && !IsRemoved())
        FanOut(Component::FlagUpdate, true, [&step](Component* component) { component->Update(step); });
}

void ComponentEntity::Tick(const System::Time& elapsed)
{
    if (!IsRemoved())
        FanOut(Component::FlagTick, true, [&elapsed](Component* component) { component->Tick(elapsed); });
}

void ComponentEntity::UpdateFrame()
{
    if ((flags & Component::FlagUpdateFrame) != 0 && !IsRemoved())
        FanOut(Component::FlagUpdateFrame, true, [](Component* component) { component->UpdateFrame(); });
}

bool ComponentEntity::LinksAgree() const
{
    for (int32_t i = 0; i < components.GetCount(); ++i)
    {
        if (!components[i]->LinksAgree())
            return false;
    }
    return true;
}

void ComponentEntity::AfterLoad()
{
    // Neither the flag word nor FlagRemoved is tested here, so components get the call even in an
    // entity that was saved as removed.
    int32_t count = components.GetCount();
    for (int32_t i = 0; i < count; ++i)
        components[i]->AfterLoad();
}

void ComponentEntity::BroadcastEvent(int32_t event)
{
    // The calls run at once, inside the sender's own call, and the sender receives its event too.
    // A broadcast made from OnEntityEvent therefore nests, and must not answer an event with the
    // same event without end.
    int32_t count = components.GetCount();
    for (int32_t i = 0; i < count; ++i)
        components[i]->OnEntityEvent(event);
}

void ComponentEntity::RefreshFlags()
{
    uint32_t old = flags;
    // FlagRemoved is in no component's word, so the OR alone would lose it and bring a removed
    // entity back to its updates.
    flags = CombineComponentFlags() | (flags & Component::FlagRemoved);
    // The XOR leaves a 1 for each bit that changed: going from 0x84 to 0x80 reports 0x04,
    // FlagUpdate.
    if (manager != nullptr)
        manager->NoteFlagChange(this, old ^ flags);
}

bool ComponentEntity::HoldsComponent(const Object::Internal* holder, const Object::Internal* object)
{
    if (!holder->IsDerivedFrom(ComponentEntity::TypeId()))
        return false;
    const Collection::Array<Component*>& listed = static_cast<const ComponentEntity*>(holder)->components;
    for (int32_t i = 0; i < listed.GetCount(); ++i)
    {
        // Only pointers are compared, so null entries do no harm and the object is not read. The
        // holder is read and must not be null.
        if (listed[i] == object)
            return true;
    }
    return false;
}

Component* ComponentEntity::FindComponent(uint32_t type) const
{
    for (int32_t i = 0; i < components.GetCount(); ++i)
    {
        if (components[i]->Type() == type)
            return components[i];
    }
    return nullptr;
}

void ComponentEntity::Persist(IO::Stream& stream)
{
    bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    // Kept outside the inner scope because the serializer is gone by the time the result is
    // needed; its block ends before Reconcile changes the list.
    bool failed = false;
    {
        IO::Serializer serializer(stream, EntityBlockVersion);
        serializer.Serialize(componentDescription);
        int32_t count = components.GetCount();
        // The components lie apart on the heap: all of them are asked for at once before the first is written.
        for (int32_t i = 0; i < count && !reading; ++i)
            System::Prefetch(components[i]);
        // New slots start null, so if reading stops halfway the rest of the list holds nulls,
        // which the failure path below removes.
        if (serializer.SerializeCount(count, StoredReferenceSize, sizeof(Component*)) && reading)
            components.SetCount(count, nullptr);
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
        {
            Object::InternalPtr<Component> component(components[i]);
            serializer.Serialize(component);
            if (!reading)
                continue;
            // Every listed component is a Component of this entity's own, listed once. One whose entity is still
            // unset is being read right now, reached through a reference of its own.
            Component* read = component.Get();
            bool owned = read != nullptr && (read->entity == nullptr || read->entity == this);
            // For stored references A, B, A the third matches slot 0, so its own slot becomes null
            // and the block fails. A second entry would make the destructor delete A twice.
            for (int32_t j = 0; owned && j < i; ++j)
                owned = components[j] != read;
            if (!owned)
                serializer.SetFailed();
            components[i] = owned ? read : nullptr;
        }
        serializer.Serialize(flags);
        failed = serializer.HasFailed();
    }
    if (!reading)
        return;
    if (failed)
    {
        // The save is refused. Only components of this entity stay listed, each once, so that deleting the entity
        // is sound; the others are left to whoever they name.
        for (int32_t i = 0; i < components.GetCount(); ++i)
        {
            // This is stricter than the test while reading: a component whose entity is still
            // unset is dropped here as well.
            if (components[i] != nullptr && components[i]->entity != this)
                components[i] = nullptr;
        }
        components.RemoveValue(nullptr);
        return;
    }
    Reconcile();
}

void ComponentEntity::Reconcile()
{
    ComponentDescription* kind = componentDescription.Get();
    if (kind == nullptr)
        return;
    // position is the slot the next description should match. If the kind lists A, B, C and the
    // save holds A, C, then A matches slot 0, B differs from C in slot 1 and is inserted there,
    // and C, now in slot 2, matches. This relies on the saved components being in the kind's
    // order.
    int32_t position = 0;
    int32_t described = kind->descriptions.GetCount();
    for (int32_t k = 0; k < described; ++k)
    {
        Description* source = kind->descriptions[k].Get();
        uint32_t type = source != nullptr ? source->GetComponentType() : 0;
        if (type == 0)
            continue;
        if (position < components.GetCount() && components[position]->Type() == type)
        {
            ++position;
            continue;
        }
        Component* component = CreateComponent(type, source);
        // position stays where it is, so the next description is compared with the same component.
        if (component == nullptr)
            continue;
        // Called without a flag test and before the component is listed, so a lookup through the
        // entity does not find it yet.
        component->Initialize();
        components.Add(nullptr);
        // Moves the later components one slot up, starting from the end so that none is
        // overwritten. At the end of the list nothing moves and the component is simply appended.
        for (int32_t i = components.GetCount() - 1; i > position; --i)
            components[i] = components[i - 1];
        components[position++] = component;
    }
}
