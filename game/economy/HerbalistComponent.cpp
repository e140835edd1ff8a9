/*
 * Supplies the herbalist's job and the data that steers it. The component creates a HerbalistWork
 * for its entity, while the description holds the accepted plants and the limit class and checks
 * them as they are read.
 */
#include "economy/HerbalistComponent.h"

#include "economy/GatheringWorks.h"
#include "economy/TownManager.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(HerbalistComponent, ResourceProduceComponent);
REFLECTED_TYPE_DEFINE(HerbalistDescription, Description);

namespace
{
    // The fewest bytes a stored plant reference takes: an absent one's presence flag.
    constexpr uint32_t StoredPlantBytes = 1;
}

HerbalistComponent::HerbalistComponent() {}

HerbalistComponent::~HerbalistComponent() {}

void HerbalistComponent::Persist(IO::Stream& stream)
{
    ResourceProduceComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
}

Work* HerbalistComponent::CreateWork()
{
    return new HerbalistWork(entity);
}

HerbalistDescription::HerbalistDescription() : limitClass(DefaultLimitClass) {}

HerbalistDescription::~HerbalistDescription() {}

bool HerbalistDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    int32_t count = resources.GetCount();
    // Each reference takes at least one byte, so 10 remaining bytes can hold at most 10 plants; a
    // larger count is refused before the array grows.
    if (!serializer.SerializeCount(count, StoredPlantBytes, sizeof(Object::ExternalPtr<ComponentDescription>)))
        return false;
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
        resources.SetCount(count);
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
        ComponentDescription::SerializeReference(serializer, resources[i]);
    serializer.Serialize(limitClass);
    // Checked on reading, since the class comes from the stream: valid values run from 0 to
    // ResourceClassCount - 1.
    if (serializer.GetDirection() == IO::Stream::DirectionRead &&
        limitClass >= static_cast<uint32_t>(TownManager::ResourceClassCount))
        serializer.SetFailed();
    return !serializer.HasFailed();
}

bool HerbalistDescription::IsPlant(const ComponentDescription* kind) const
{
    for (int32_t i = 0; i < resources.GetCount(); ++i)
    {
        // The null test keeps a missing kind from matching a reference that itself yields null.
        if (kind != nullptr && resources[i].Get() == kind)
            return true;
    }
    return false;
}

uint32_t HerbalistDescription::GetComponentType() const
{
    return HerbalistComponent::TypeId();
}
