#include "citizen/NaturalResourceActions.h"

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "economy/Work.h"
#include "entity/ComponentEntity.h"
#include "entity/ModelComponent.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/nature/NaturalResourceComponent.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(AnimateNaturalResource, Action);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(RemoveNaturalResource, Action);

namespace
{
    NaturalResourceComponent* ResourceOf(const ComponentEntity* resource)
    {
        if (resource == nullptr || resource->IsRemoved())
            return nullptr;
        return resource->GetComponent<NaturalResourceComponent>();
    }

    void SerializeEntity(IO::Serializer& serializer, ComponentEntity*& entity)
    {
        Object::InternalPtr<ComponentEntity> stored(entity);
        stored.Serialize(serializer);
        entity = stored.Get();
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// AnimateNaturalResource

AnimateNaturalResource::AnimateNaturalResource() : resource(nullptr), animation(0), wait(false) {}

AnimateNaturalResource::AnimateNaturalResource(ComponentEntity* target, int32_t played, bool waiting)
    : resource(target), animation(played), wait(waiting)
{
}

AnimateNaturalResource::~AnimateNaturalResource() {}

ActionResult AnimateNaturalResource::Start(ActionStack&)
{
    NaturalResourceComponent* natural = ResourceOf(resource);
    if (natural == nullptr)
        return ActionFailed;
    natural->Animate(animation);
    return wait ? ActionRunning : ActionDone;
}

ActionResult AnimateNaturalResource::Update(ActionStack&, const System::Time&)
{
    // A resource removed at the end of its fall has stopped animating.
    const ModelComponent* model = ResourceOf(resource) != nullptr ? resource->GetComponent<ModelComponent>() : nullptr;
    return model != nullptr && model->meshInstance.IsAnimating() ? ActionRunning : ActionDone;
}

bool AnimateNaturalResource::References(const ComponentEntity* entity) const
{
    return entity != nullptr && entity == resource;
}

void AnimateNaturalResource::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    SerializeEntity(serializer, resource);
    serializer.Serialize(animation);
    serializer.Serialize(wait);
}

// ---------------------------------------------------------------------------------------------------------------------
// RemoveNaturalResource

RemoveNaturalResource::RemoveNaturalResource() : citizen(nullptr), resource(nullptr), autoPickup(false) {}

RemoveNaturalResource::RemoveNaturalResource(ComponentEntity* target, CitizenComponent* remover, bool pickup)
    : citizen(remover), resource(target), autoPickup(pickup)
{
}

RemoveNaturalResource::~RemoveNaturalResource() {}

ActionResult RemoveNaturalResource::Start(ActionStack&)
{
    NaturalResourceComponent* natural = ResourceOf(resource);
    if (natural == nullptr)
        return ActionFailed;
    const NaturalResourceDescription* kind = natural->GetResourceDescription();
    const Profession* required = kind != nullptr ? kind->requiredProfession.Get() : nullptr;
    const Profession* laborer = Work::LaborerProfession();
    const Profession* own = citizen != nullptr ? citizen->Profession.Get() : nullptr;
    if (required != nullptr && required != laborer && required != own)
        natural->dropsMaterial = false;
    natural->useSecondYield = citizen != nullptr && citizen->IsEducated();
    natural->Remove(citizen != nullptr ? citizen->Workplace.Get() : nullptr, autoPickup);
    return ActionDone;
}

void RemoveNaturalResource::Abort()
{
    if (NaturalResourceComponent* natural = ResourceOf(resource))
        natural->ChangeFlags(0, NaturalResourceComponent::HeldFlag);
}

bool RemoveNaturalResource::References(const ComponentEntity* entity) const
{
    return entity != nullptr && (entity == resource || (citizen != nullptr && entity == citizen->entity));
}

void RemoveNaturalResource::Persist(IO::Stream& stream)
{
    Action::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    Object::InternalPtr<CitizenComponent> storedCitizen(citizen);
    storedCitizen.Serialize(serializer);
    citizen = storedCitizen.Get();
    SerializeEntity(serializer, resource);
    serializer.Serialize(autoPickup);
}
