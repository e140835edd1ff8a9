/*
 * Exercises a route cache through a clock that Update moves forward and a ring that Store fills. A
 * pair of ends is one entry in either order, so a length stored for (5, 3) is found under (3, 5).
 * Entries leave by passing the expiry age or by being the oldest when the ring is full.
 */
#include "world/pathing/RouteCache.h"

#include <gtest/gtest.h>

namespace
{
    const System::Time RouteCacheTestExpiry(120.0f);
}

TEST(RouteCacheTest, EntriesLiveForTheExpiryAndKeepTheirAgeWhenStoredAgain)
{
    RouteCache cache(RouteCacheTestExpiry);
    EXPECT_EQ(RouteCache::Missing, cache.Find(3, 5));
    cache.Update(System::Time(30.0f));
    cache.Store(3, 5, 40);  // stored at 30 s
    cache.Update(System::Time(100.0f));
    cache.Store(7, 2, 9);   // stored at 130 s
    cache.Store(5, 3, 50);  // the same pair: a new length, the old age
    EXPECT_EQ(50, cache.Find(3, 5));
    EXPECT_EQ(2, cache.GetCount());

    cache.Update(System::Time(20.0f));  // 150 s: exactly 120 s old
    EXPECT_EQ(50, cache.Find(5, 3));
    // The smallest step past the limit drops the entry from 30 s, while the one from 130 s is only
    // 20 s old and stays.
    cache.Update(System::Time(int64_t(1)));
    EXPECT_EQ(RouteCache::Missing, cache.Find(5, 3));
    EXPECT_EQ(9, cache.Find(2, 7));
    EXPECT_EQ(1, cache.GetCount());
    cache.Update(System::Time(120.0f));
    EXPECT_EQ(RouteCache::Missing, cache.Find(2, 7));
    EXPECT_EQ(cache.GetReadPosition(), cache.GetWritePosition());
}

TEST(RouteCacheTest, AFullRingEvictsTheOldestEntry)
{
    RouteCache cache(RouteCacheTestExpiry);
    const int32_t live = RouteCache::EntryCount - 1;
    for (int32_t i = 0; i < live; ++i)
        cache.Store(i + 1, 0, i);
    EXPECT_EQ(live, cache.GetCount());
    EXPECT_EQ(0, cache.Find(0, 1));
    // Storing it again doesn't renew its place either: this pair is still the first one evicted
    // below.
    cache.Store(1, 0, 5);  // present: no new entry
    EXPECT_EQ(live, cache.GetCount());

    cache.Store(0, -7, 3);
    EXPECT_EQ(live, cache.GetCount());
    EXPECT_EQ(RouteCache::Missing, cache.Find(1, 0));
    EXPECT_EQ(1, cache.Find(2, 0));
    EXPECT_EQ(3, cache.Find(-7, 0));
    cache.Store(0, -8, 4);
    EXPECT_EQ(RouteCache::Missing, cache.Find(2, 0));
    // Two evictions have moved the read position from 0 to 2.
    EXPECT_EQ(2, cache.GetReadPosition());
}
