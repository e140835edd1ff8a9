#pragma once

#include "entity/Description.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "object/InPlaceResource.h"

#include <cstdint>

// The description of an entity kind's component that needs no values: it names the component class T to create and
// has a file version of its own. Resource is the concrete description class, which adds only its reflection.
//
// Body: one empty serializer block of version 0.
template <typename Resource, typename T, int32_t Version>
class FieldlessDescription : public Object::InPlaceResource<Resource, Description>
{
public:
    static constexpr int32_t FileVersion = Version;
    static constexpr int32_t BlockVersion = 0;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override
    {
        IO::Serializer serializer(stream, BlockVersion);
        return !serializer.HasFailed();
    }
    uint32_t GetComponentType() const override { return T::TypeId(); }
};
