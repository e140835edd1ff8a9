#pragma once

#include "collection/Array.h"
#include "collection/Map.h"
#include "system/Time.h"

#include <climits>
#include <cstdint>

// Route lengths between pairs of path regions, kept for a span of game time. The entries form a ring of a fixed
// number of slots, written in store order and aged from the oldest; an index from the pair to its slot answers
// lookups. A pair is unordered: (a, b) and (b, a) are one entry. Storing a pair that is present changes its length
// only: it keeps its age. The ring holds at most EntryCount - 1 live entries; a store into a full ring evicts the
// oldest. Main thread only.
class RouteCache
{
public:
    static constexpr int32_t EntryCount = 0x20000;
    // Find's answer for a pair that is not cached; every length stored, negative ones included, is answered as such.
    static constexpr int32_t Missing = INT32_MIN;

    // The pair's key: the larger id, then the smaller one.
    struct RouteKey
    {
        int32_t larger;
        int32_t smaller;

        bool operator<(const RouteKey& other) const
        {
            return larger < other.larger || (larger == other.larger && smaller < other.smaller);
        }
    };

    // One slot of the ring; an empty slot is {-1, -1, -1, 0}.
    struct RouteEntry
    {
        int32_t a;  // the larger id
        int32_t b;  // the smaller id
        int32_t length;
        System::Time stored;
    };

    // Time 0, both ring positions 0, every slot empty, an empty index.
    explicit RouteCache(const System::Time& expiry);

    // The stored length of the pair, or Missing.
    int32_t Find(int32_t a, int32_t b) const;
    void Store(int32_t a, int32_t b, int32_t length);
    // Advances game time by the step, then drops every entry, oldest first, that is older than the expiry.
    void Update(const System::Time& step);
    // Drops every entry; the time goes on.
    void Clear();

    const System::Time& GetTime() const { return now; }
    // Live entries.
    int32_t GetCount() const { return index.GetCount(); }
    int32_t GetReadPosition() const { return readPos; }
    int32_t GetWritePosition() const { return writePos; }

private:
    static RouteKey MakeKey(int32_t a, int32_t b);
    // Drops the entry at the read position and advances it.
    void DropOldest();

    System::Time now;
    System::Time expiry;
    int32_t writePos;
    int32_t readPos;
    Collection::Array<RouteEntry> entries;
    Collection::Map<RouteKey, int32_t> index;
};
