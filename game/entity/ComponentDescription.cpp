/*
 * Loads, saves and checks entity kinds, the resources whose ordered descriptions decide which
 * components an entity gets. Serialize moves the body either way and ends in IsSound, which checks
 * the update group and asks the object factory about every component type the list names.
 * SerializeReference is for other objects that store a link to a kind, and FindDescription looks
 * up one entry of the list by its own class.
 */
#include "entity/ComponentDescription.h"

#include "entity/Component.h"
#include "io/Serializer.h"
#include "object/Factory.h"

REFLECTED_TYPE_DEFINE(ComponentDescription, Object::External);

namespace
{
    constexpr int32_t BodyVersion = 0;
}

ComponentDescription::ComponentDescription() : updateGroup(NoUpdateGroup) {}

ComponentDescription::~ComponentDescription() {}

bool ComponentDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BodyVersion);
    // The group travels unsigned, so a stored 0xFFFFFFFF comes back as -1, which IsSound then
    // refuses.
    uint32_t group = static_cast<uint32_t>(updateGroup);
    serializer.Serialize(group);
    updateGroup = static_cast<int32_t>(group);
    serializer.Serialize(descriptions);
    // A kind that cannot be built is refused where it is read, so that no entity is ever made of it, and never
    // written.
    if (serializer.HasFailed() || !IsSound())
    {
        serializer.SetFailed();
        return false;
    }
    return true;
}

void ComponentDescription::SerializeReference(IO::Serializer& serializer,
                                               Object::ExternalPtr<ComponentDescription>& kind)
{
    // Read as any resource, so that a resource of another class is told apart from an absent one.
    Object::ExternalPtr<Object::External> stored(kind.Get());
    serializer.Serialize(stored);
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
        return;
    kind = Object::ExternalPtr<ComponentDescription>::Cast(stored.Get());
    if (stored.IsValid() && kind.IsNull())
        serializer.SetFailed();
}

Object::External* ComponentDescription::Reconstruct()
{
    this->~ComponentDescription();
    return new (this) ComponentDescription();
}

void ComponentDescription::Destruct()
{
    this->~ComponentDescription();
}

Object::External* ComponentDescription::Construct()
{
    return new (this) ComponentDescription();
}

bool ComponentDescription::IsValidUpdateGroup(int32_t group)
{
    // 0 to 4 and 6 pass; 5 lies between the last group and NoUpdateGroup and is refused.
    return (group >= 0 && group < UpdateGroupCount) || group == NoUpdateGroup;
}

bool ComponentDescription::IsSound() const
{
    if (!IsValidUpdateGroup(updateGroup))
        return false;
    const Object::Factory* factory = Object::Factory::Get();
    for (int32_t i = 0; i < descriptions.GetCount(); ++i)
    {
        const Description* listed = descriptions[i].Get();
        uint32_t type = listed != nullptr ? listed->GetComponentType() : 0;
        if (type == 0)
            continue;
        // The factory is needed only once a description names a type, so a kind that creates no
        // components is sound even without one.
        if (factory == nullptr || !factory->IsTypeValid(type) || !factory->IsDerivedFrom(type, Component::TypeId()))
            return false;
    }
    return true;
}

Description* ComponentDescription::FindDescription(uint32_t type) const
{
    for (int32_t i = 0; i < descriptions.GetCount(); ++i)
    {
        Description* listed = descriptions[i].Get();
        // Compares the description's own class, not the component type it creates.
        if (listed != nullptr && listed->Type() == type)
            return listed;
    }
    return nullptr;
}
