#include "citizen/CitizenComponent.h"

#include "entity/ComponentEntity.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(CitizenComponent, Component);

namespace
{
    constexpr int32_t CitizenBlockVersion = 0;
}

CitizenComponent::CitizenComponent() : Age(0.0f), Health(0.0f), Happiness(0.0f) {}

CitizenComponent::~CitizenComponent() {}

void CitizenComponent::Initialize()
{
    CitizenDescription* values = Object::ExternalPtr<CitizenDescription>::Cast(description);
    if (values == nullptr && entity != nullptr && entity->componentDescription.IsValid())
        values = entity->componentDescription->GetDescription<CitizenDescription>();
    Description = Object::ExternalPtr<CitizenDescription>(values);
}

void CitizenComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, CitizenBlockVersion);
}

void CitizenComponent::SetWorkplace(ComponentEntity* workplace)
{
    Workplace = workplace;
}
