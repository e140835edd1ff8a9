#pragma once

#include "collection/Array.h"
#include "economy/ResourceProduceComponent.h"
#include "entity/Description.h"
#include "object/InPlaceResource.h"

#include <cstdint>

// The producer of a market: it keeps the market's storage stocked through its vendors, whose job is a MarketWork. It
// has no values of its own and does nothing at the start or stop of production or on its ticks.
//
// Stored form: the producer's part, then one empty serializer block of version 0.
class MarketComponent : public ResourceProduceComponent
{
    REFLECTED_TYPE(MarketComponent);

public:
    static constexpr int32_t BlockVersion = 0;

    MarketComponent();
    ~MarketComponent() override;

    void Persist(IO::Stream& stream) override;
    // The market's MarketWork.
    Work* CreateWork() override;
};

// What a market keeps: the share of its storage's capacity at or above which its vendors bring nothing more, and the
// kinds of goods it keeps, in priority order, each a set of raw-material flag bits with the share of the capacity
// the kind should fill.
//
// Body: one serializer block of version 0: float fillLimit, i32 kind count (bounded by the bytes left), per kind u32
// flagMask and float targetFraction. A fill limit that is no number or a kind whose target share is not above 0 is
// refused.
class MarketDescription : public Object::InPlaceResource<MarketDescription, Description>
{
    REFLECTED_TYPE(MarketDescription);

public:
    static constexpr int32_t FileVersion = 3;
    static constexpr int32_t BlockVersion = 0;
    static constexpr float DefaultFillLimit = 1.0f;

    struct SupplyKind
    {
        uint32_t flagMask = 0;
        float targetFraction = 0.0f;
    };

    // Fill limit 1, no kinds.
    MarketDescription();
    ~MarketDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;
    // Whether the values can be used: a fill limit that is a number and every target share above 0.
    bool IsValid() const;

    float fillLimit;
    Collection::Array<SupplyKind> supplyKinds;
};
