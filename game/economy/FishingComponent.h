#pragma once

#include "economy/ResourceProduceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"

#include <cstdint>

// The producer of a fishing dock: while it produces it claims the fishing area around it (the tile map's fishing
// coverage within the kind's RadiusDescription radius of the footprint's centre) and measures the water there every
// production tick; its Work (a FishingWork) reads the water factor to size each catch.
//
// Stored form: the producer's part, then one serializer block of version 0: bool claimed, float water factor.
class FishingComponent : public ResourceProduceComponent
{
    REFLECTED_TYPE(FishingComponent);

public:
    static constexpr int32_t BlockVersion = 0;

    // Not claimed, water factor 0.
    FishingComponent();
    ~FishingComponent() override;

    void Persist(IO::Stream& stream) override;
    // Claims the area once and measures the water.
    void OnStartProducing() override;
    // Gives the area up when it was claimed.
    void OnStopProducing() override;
    // Measures the water: over the offsets dx, dy of -r to r - 1 within r * r of the centre, the tiles on the map
    // count; water factor = the water tiles (a type of the description's mask) over half the counted ones, 0 when
    // none counts.
    void ProductionTick(const System::Time& elapsed) override;
    // The kind's radius in tiles, 0 without a RadiusDescription.
    int32_t GetRadius() const;
    // The dock's FishingWork.
    Work* CreateWork() override;

    bool claimed;
    float waterFactor;

private:
    // The footprint's centre tile; false without a footprint.
    bool GetCentre(int32_t& x, int32_t& y) const;
    void Claim(int32_t amount);
};

// A fishing dock's catch and the tile types it fishes in.
//
// Body: one serializer block of version 0: the catch (a resource reference), u32 water types.
class FishingDescription : public Object::InPlaceResource<FishingDescription, Description>
{
    REFLECTED_TYPE(FishingDescription);

public:
    static constexpr int32_t FileVersion = 4;
    static constexpr int32_t BlockVersion = 0;
    // The shallow and deep water types.
    static constexpr uint32_t DefaultWaterTypes = 0x180;

    // No catch, the water types.
    FishingDescription();
    ~FishingDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;

    Object::ExternalPtr<ComponentDescription> fishCatch;
    uint32_t waterTypes;
};
