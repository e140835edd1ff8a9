#pragma once

#include "collection/Array.h"
#include "economy/ResourceProduceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"

#include <cstdint>

// The producer of a herbalist's hut: its Work is a HerbalistWork, which sends the workers out to pick grown plants;
// the hut itself does nothing when production starts, stops or ticks.
//
// Stored form: the producer's part, then one empty serializer block of version 0.
class HerbalistComponent : public ResourceProduceComponent
{
    REFLECTED_TYPE(HerbalistComponent);

public:
    static constexpr int32_t BlockVersion = 0;

    HerbalistComponent();
    ~HerbalistComponent() override;

    void Persist(IO::Stream& stream) override;
    // The hut's HerbalistWork.
    Work* CreateWork() override;
};

// A herbalist's plants and the resource class whose town limit stops its gathering; its Work (HerbalistWork) reads
// both. Its entities get a HerbalistComponent.
//
// Body: one serializer block of version 0: i32 count (bounded by the bytes left) and that many plant kinds (resource
// references), then u32 limit class. A plant reference of another class or a limit class that is not one of the
// town's classes is refused.
class HerbalistDescription : public Object::InPlaceResource<HerbalistDescription, Description>
{
    REFLECTED_TYPE(HerbalistDescription);

public:
    static constexpr int32_t FileVersion = 2;
    static constexpr int32_t BlockVersion = 0;
    // The herbs class.
    static constexpr uint32_t DefaultLimitClass = 6;

    // No plants, the herbs class.
    HerbalistDescription();
    ~HerbalistDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;

    // Whether the entity kind is one of the plants.
    bool IsPlant(const ComponentDescription* kind) const;

    Collection::Array<Object::ExternalPtr<ComponentDescription>> resources;
    uint32_t limitClass;
};
