#pragma once

#include "io/Serializer.h"
#include "object/External.h"
#include "object/ExternalFactory.h"
#include "system/Filename.h"
#include "system/String.h"

#include <cstdint>

// A resource named by path without being held: the resource of class T (or a class derived from it) that the cache
// holds under the path, found lazily. A link never loads anything and never keeps its target loaded; it finds the
// target only while something else has it in the cache.
//
// The found pointer is trusted for one cache generation: the cache's weak cache id is the only trigger for a new
// lookup, so until the cache next cleans, a link keeps what it found (null included), even when its path changes or
// its target is loaded meanwhile.
//
// Stored form, inside the owner's serializer block: the path only, as a string. A link read from a block is looked
// up at once. An array of links (Collection::Array) is stored as a count and the paths.
template <typename T>
class ResourceLink
{
public:
    static constexpr int32_t NeverLookedUp = -1;

    ResourceLink() : stamp(NeverLookedUp), resource(nullptr) {}
    ResourceLink(const ResourceLink&) = default;
    ResourceLink& operator=(const ResourceLink&) = default;

    // Looks the path up when the cache has cleaned since the last lookup (or there was none).
    void Refresh()
    {
        const Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        if (cache == nullptr)
            return;
        int32_t id = cache->GetWeakCacheId();
        if (stamp == id)
            return;
        const Object::External* found = cache->Find(System::Filename(path));
        resource = found != nullptr && found->IsDerivedFrom(T::TypeId())
                       ? static_cast<T*>(const_cast<Object::External*>(found))
                       : nullptr;
        stamp = id;
    }

    // Refresh, then the resource; null when the cache holds no T under the path.
    T* Get()
    {
        Refresh();
        return resource;
    }

    // Writes the path, or reads it (a stored null path reads as empty) and looks it up at once.
    void Serialize(IO::Serializer& serializer)
    {
        if (serializer.GetDirection() != IO::Stream::DirectionRead)
        {
            serializer.Serialize(path);
            return;
        }
        // What the link found for an earlier path does not belong to the one read.
        path = System::String();
        serializer.Serialize(path);
        stamp = NeverLookedUp;
        resource = nullptr;
        Refresh();
    }

    System::String path;  // the target's resource path, as stored in the owner's file
    int32_t stamp;        // the cache's weak cache id at the last lookup; NeverLookedUp before the first
    T* resource;          // what the last lookup found; not owned
};
