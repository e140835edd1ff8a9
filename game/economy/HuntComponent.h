#pragma once

#include "economy/ResourceProduceComponent.h"
#include "object/InPlaceResource.h"
#include "entity/Description.h"
#include "system/Time.h"

#include <cstdint>

// The producer of a hunting lodge: it gathers hunting time, scaled by how fully the lodge is staffed, in every state;
// its hunters may hunt once a hunt interval is gathered, and the hunt sets it back to 0 when it kills game. Its Work
// is a HuntWork.
//
// Stored form: the producer's part, then one serializer block of version 0: the hunt timer (System::Time).
class HuntComponent : public ResourceProduceComponent
{
    REFLECTED_TYPE(HuntComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagTick;
    static constexpr int32_t BlockVersion = 0;
    static constexpr float MonthSeconds = 300.0f;

    // No hunting time.
    HuntComponent();
    ~HuntComponent() override;

    void Persist(IO::Stream& stream) override;
    // The hunt timer grows by the elapsed seconds times the workers over the worker limit, in single precision;
    // nothing with a worker limit of 0.
    void Tick(const System::Time& elapsed) override;
    // The lodge's HuntWork.
    Work* CreateWork() override;
    // Whether the hunt timer reached the description's hunt interval (months of 300 s); never without one.
    bool CanHunt() const;

    System::Time huntTimer;
};

// A hunting lodge's hunt interval in months.
//
// Body: one serializer block of version 0: float hunt interval. An interval that is negative or no finite number is
// refused.
class HuntDescription : public Object::InPlaceResource<HuntDescription, Description>
{
    REFLECTED_TYPE(HuntDescription);

public:
    static constexpr int32_t FileVersion = 3;
    static constexpr int32_t BlockVersion = 0;

    // Interval 0.
    HuntDescription();
    ~HuntDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;

    float huntInterval;  // months
};
