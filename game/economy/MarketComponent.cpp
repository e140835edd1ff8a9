/*
 * Creates the vendors' job and holds the stocking rules that job follows. MarketDescription
 * applies the same validity test in both directions: before the first byte when writing, and after
 * the last value when reading.
 */
#include "economy/MarketComponent.h"

#include "economy/MarketWork.h"
#include "io/Serializer.h"

#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(MarketComponent, ResourceProduceComponent);
REFLECTED_TYPE_DEFINE(MarketDescription, Description);

namespace
{
    // The bytes a stored supply kind takes: its mask and its share.
    constexpr uint32_t StoredSupplyKindSize = 4 + 4;
}

MarketComponent::MarketComponent() {}

MarketComponent::~MarketComponent() {}

void MarketComponent::Persist(IO::Stream& stream)
{
    ResourceProduceComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
}

Work* MarketComponent::CreateWork()
{
    return new MarketWork(entity);
}

MarketDescription::MarketDescription() : fillLimit(DefaultFillLimit) {}

MarketDescription::~MarketDescription() {}

bool MarketDescription::IsValid() const
{
    // Infinity passes this test; a NaN limit would make the fill comparison in MarketWork false at
    // every stock level.
    if (std::isnan(fillLimit))
        return false;
    for (int32_t i = 0; i < supplyKinds.GetCount(); ++i)
    {
        // Written as a negated comparison so that NaN is refused along with 0 and negative shares.
        // MarketWork divides by this share.
        if (!(supplyKinds[i].targetFraction > 0.0f))
            return false;
    }
    return true;
}

bool MarketDescription::Serialize(IO::Stream& stream)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    if (!reading && !IsValid())
        return false;
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(fillLimit);
    int32_t count = supplyKinds.GetCount();
    // A kind takes 8 bytes, so 20 remaining bytes can hold at most 2 kinds and a count of 3 is
    // refused.
    if (!serializer.SerializeCount(count, StoredSupplyKindSize, sizeof(SupplyKind)))
        return false;
    if (reading)
        supplyKinds.SetCount(count);
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        serializer.Serialize(supplyKinds[i].flagMask);
        serializer.Serialize(supplyKinds[i].targetFraction);
    }
    if (reading && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

uint32_t MarketDescription::GetComponentType() const
{
    return MarketComponent::TypeId();
}
