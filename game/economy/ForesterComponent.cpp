/*
 * Gives a forester two switches, planting and cutting, on top of the base producer's own on/off
 * control. The base control is toggled only when the pair changes between none on and at least one
 * on. Before a Work is created, a producer that is on with both switches off gets both back.
 */
#include "economy/ForesterComponent.h"

#include "economy/GatheringWorks.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ForesterComponent, ResourceProduceComponent);
REFLECTED_TYPE_DEFINE(ForesterDescription, Description);

ForesterComponent::ForesterComponent() : plant(true), cut(true) {}

ForesterComponent::~ForesterComponent() {}

void ForesterComponent::Persist(IO::Stream& stream)
{
    ResourceProduceComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(plant);
    serializer.Serialize(cut);
}

int32_t ForesterComponent::GetControlState(int32_t control)
{
    const bool on = (control == ControlPlant && plant) || (control == ControlCut && cut);
    return ControlAvailable | (on ? ControlOn : 0);
}

void ForesterComponent::ToggleControl(int32_t control)
{
    const bool before = plant || cut;
    if (control == ControlPlant)
        plant = !plant;
    else if (control == ControlCut)
        cut = !cut;
    else
        return;
    // With both on, switching cut off leaves plant on and the base untouched; switching plant off
    // as well then toggles the base.
    if (before != (plant || cut))
        ResourceProduceComponent::ToggleControl(control);
}

void ForesterComponent::PrepareOptions()
{
    // The base version is named explicitly because this class's override reports the plant and cut
    // switches instead of the producer's own state.
    if ((ResourceProduceComponent::GetControlState(0) & ControlOn) != 0 && !plant && !cut)
    {
        plant = true;
        cut = true;
    }
}

Work* ForesterComponent::CreateWork()
{
    PrepareOptions();
    return new ForesterWork(entity);
}

ForesterDescription::ForesterDescription() {}

ForesterDescription::~ForesterDescription() {}

bool ForesterDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    ComponentDescription::SerializeReference(serializer, tree);
    return !serializer.HasFailed();
}

uint32_t ForesterDescription::GetComponentType() const
{
    return ForesterComponent::TypeId();
}
