#pragma once

// Resources the benchmarks make in memory and hand to the engine's cache.

#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "system/Filename.h"

#include <cstdio>
#include <functional>

namespace Bench
{
    // A resource read from the bytes the writer gives, handed to the cache under the path; null (with the path on
    // standard error) when the bytes do not read.
    template <typename T>
    const T* ReadResource(const wchar_t* path, const std::function<void(IO::Stream&)>& write)
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        IO::MemoryStream written;
        written.Create(1 << 16);
        write(written);
        IO::MemoryStream reading;
        reading.Open(written.GetData(), static_cast<int32_t>(written.GetCurrentPos()));
        T* resource = new T();
        if (!resource->Serialize(reading))
        {
            std::fprintf(stderr, "The resource %ls did not read.\n", path);
            delete resource;
            return nullptr;
        }
        resource->SetPath(cache->ExpandRelativePath(System::Filename(path), true));
        cache->Add(resource);
        return resource;
    }
}
