/*
 * Collects hunting time for a lodge and tells when it is enough for a hunt. Tick adds time in
 * proportion to staffing, and CanHunt compares the sum with the interval from the description. The
 * timer is stored, so progress survives a save.
 */
#include "economy/HuntComponent.h"

#include "economy/GatheringWorks.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "io/Serializer.h"

#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(HuntComponent, ResourceProduceComponent);
REFLECTED_TYPE_DEFINE(HuntDescription, Description);

HuntComponent::HuntComponent()
{
    ChangeFlags(Flags, ~Flags);
}

HuntComponent::~HuntComponent() {}

void HuntComponent::Persist(IO::Stream& stream)
{
    ResourceProduceComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    huntTimer.Serialize(serializer);
}

void HuntComponent::Tick(const System::Time& elapsed)
{
    WorkPlaceComponent* place = entity != nullptr ? entity->GetComponent<WorkPlaceComponent>() : nullptr;
    const int32_t limit = place != nullptr ? GetWorkerLimit(place) : 0;
    // A missing workplace also ends here with limit 0, so place is not null below and the division
    // has a positive divisor.
    if (limit <= 0)
        return;
    const float share = static_cast<float>(place->GetWorkerCount()) / static_cast<float>(limit);
    // With 2 of 4 workers, 1 elapsed second adds 0.5 seconds.
    huntTimer += System::Time(elapsed.AsSeconds() * share);
}

Work* HuntComponent::CreateWork()
{
    return new HuntWork(entity);
}

bool HuntComponent::CanHunt() const
{
    const HuntDescription* values = Object::ExternalPtr<HuntDescription>::Cast(description);
    // An interval of 2 months needs 600 gathered seconds; an interval of 0 is met at once.
    return values != nullptr && huntTimer >= System::Time(values->huntInterval * MonthSeconds);
}

HuntDescription::HuntDescription() : huntInterval(0.0f) {}

HuntDescription::~HuntDescription() {}

bool HuntDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(huntInterval);
    // The finite test is needed for NaN, which would pass the comparison with 0.
    if (!std::isfinite(huntInterval) || huntInterval < 0.0f)
        serializer.SetFailed();
    return !serializer.HasFailed();
}

uint32_t HuntDescription::GetComponentType() const
{
    return HuntComponent::TypeId();
}
