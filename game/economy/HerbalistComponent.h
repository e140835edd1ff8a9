#pragma once

#include "collection/Array.h"
#include "entity/ComponentDescription.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"

#include <cstdint>

// A herbalist's plants and the resource class whose town limit stops its gathering; its Work (HerbalistWork) reads
// both.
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

    // Whether the entity kind is one of the plants.
    bool IsPlant(const ComponentDescription* kind) const;

    Collection::Array<Object::ExternalPtr<ComponentDescription>> resources;
    uint32_t limitClass;
};
