/*
 * Keeps the ring of cached routes and its pair index in step: a store writes both, and a drop
 * takes the pair out of the index before it empties the slot.
 */
#include "world/pathing/RouteCache.h"

namespace
{
    const RouteCache::RouteEntry EmptyRouteEntry = {-1, -1, -1, System::Time()};
}

RouteCache::RouteCache(const System::Time& expiry) : now(), expiry(expiry), writePos(0), readPos(0)
{
    entries.SetCount(EntryCount, EmptyRouteEntry);
}

RouteCache::RouteKey RouteCache::MakeKey(int32_t a, int32_t b)
{
    return a > b ? RouteKey{a, b} : RouteKey{b, a};
}

int32_t RouteCache::Find(int32_t a, int32_t b) const
{
    auto found = index.Find(MakeKey(a, b));
    return found.IsValid() ? entries[found->value].length : Missing;
}

void RouteCache::Store(int32_t a, int32_t b, int32_t length)
{
    const RouteKey key = MakeKey(a, b);
    auto found = index.Find(key);
    if (found.IsValid())
    {
        entries[found->value].length = length;
        return;
    }
    const int32_t position = writePos;
    writePos = position + 1 == EntryCount ? 0 : position + 1;
    // One slot stays unused, so equal positions can only mean an empty ring; a write position that
    // catches up evicts the oldest entry.
    if (writePos == readPos)
        DropOldest();
    entries[position] = RouteEntry{key.larger, key.smaller, length, now};
    index.Insert(key, position);
}

void RouteCache::Update(const System::Time& step)
{
    now += step;
    // Store order is age order, as storing a pair again leaves its time alone, so the first entry
    // within the expiry ends the scan.
    while (readPos != writePos && now - entries[readPos].stored > expiry)
        DropOldest();
}

void RouteCache::Clear()
{
    while (readPos != writePos)
        DropOldest();
}

void RouteCache::DropOldest()
{
    RouteEntry& entry = entries[readPos];
    index.RemoveKey(RouteKey{entry.a, entry.b});
    entry = EmptyRouteEntry;
    readPos = readPos + 1 == EntryCount ? 0 : readPos + 1;
}
