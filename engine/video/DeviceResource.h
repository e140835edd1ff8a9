#pragma once

#include "object/InPlaceResource.h"
#include "video/Companion.h"
#include "video/Device.h"

namespace Video
{
    // What every video resource shares besides the in-place life cycle: the platform half, a companion made through
    // the device when the resource is built (none without a device or its plug-in object) and deleted when it is
    // destroyed, and the companion's Create once the resource's fields are read. A resource class derives from
    // DeviceResource<itself, its parent, its companion interface>, keeps its companion pointer as the field _data
    // where its stored layout puts it (befriending this base), calls PlatformConstruct in its constructor and
    // PlatformDestruct in its destructor, and states only its fields, its stored form and its own operations.
    template <typename Resource, typename Parent, typename Data>
    class DeviceResource : public Object::InPlaceResource<Resource, Parent>
    {
    public:
        Data* GetData() const { return Self()._data; }

        // The companion made through the device / deleted.
        void PlatformConstruct() { Self()._data = NewCompanion(Device::Get(), &Self()); }
        void PlatformDestruct()
        {
            delete Self()._data;
            Self()._data = nullptr;
        }
        // The companion's Create: its API objects built from the resource's fields. False without a companion.
        bool PlatformCreate() { return ForwardToCompanion(Self()._data, false, &Data::Create); }

    private:
        Resource& Self() { return static_cast<Resource&>(*this); }
        const Resource& Self() const { return static_cast<const Resource&>(*this); }
    };
}
