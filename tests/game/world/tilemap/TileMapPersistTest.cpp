/*
 * Checks how a tile map is saved and loaded, using blocks from two sources. StoredMap writes a
 * block field by field, so tests can choose its version or make it inconsistent, while SaveMap
 * lets a real map write its own. Both go through LoadMap, which reports whether Persist accepted
 * the bytes. Loading needs the running game's terrain to be set first and to match the stored
 * size. Connectivity, path regions and the path grid are rebuilt from the tiles read, and a
 * refused block leaves the map empty.
 */
#include "TileMapFixture.h"
#include "Mutations.h"

#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "game/entity/EntityFixture.h"
#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "entity/RunningGame.h"
#include "object/InternalPtr.h"
#include "world/pathing/PathRegions.h"
#include "world/pathing/PathThread.h"

#include <cstring>
#include <functional>
#include <optional>

using TileMapFixture::TileMapTest;

namespace
{
    using Bytes = std::vector<uint8_t>;

    // One stored tile as the block lays it out; references are written by the block's hook, absent by default.
    struct StoredTile
    {
        uint8_t coverage[9] = {};
        uint16_t region = 0;
        uint16_t extra = 0;  // blocks older than version 3
        uint8_t openCount = 0;
        uint8_t type = TileMap::FlatGround;
        uint8_t roadType = 255;
        uint8_t roadState = 0;
        uint8_t fertility = 0;
        uint8_t meshCount = 0;
    };

    // A whole block, sound by default: 256 tiles for a size of 16. Tests change single members to
    // make it unsound.
    struct StoredMap
    {
        int32_t version = TileMap::BlockVersion;
        int32_t size = 16;
        // Overrides the tile count written, so that it can disagree with the tiles that follow;
        // unset, the real number is written.
        std::optional<int32_t> count;
        std::vector<StoredTile> tiles = std::vector<StoredTile>(256);
        int16_t totals[9] = {};
        // Writes the blocking, occupant and zone references of a tile; absent ones when not set.
        std::function<void(IO::Serializer&, int32_t tile)> references;

        // The order of the writes is the block's format and must match what TileMap::Persist
        // reads. Values pass through local copies because this method is const and Serialize takes
        // variables it can modify.
        void WriteOn(IO::Stream& stream) const
        {
            IO::Serializer serializer(stream, version);
            int32_t value = size;
            serializer.Serialize(value);
            value = count.value_or(static_cast<int32_t>(tiles.size()));
            serializer.Serialize(value);
            for (size_t i = 0; i < tiles.size(); ++i)
            {
                StoredTile tile = tiles[i];
                // The hook has to write all three references for the tile, absent ones included,
                // or the fields after them shift.
                if (references)
                    references(serializer, static_cast<int32_t>(i));
                else
                {
                    bool absent = false;
                    for (int32_t k = 0; k < 3; ++k)
                        serializer.Serialize(absent);
                }
                serializer.Serialize(9, tile.coverage);
                serializer.Serialize(tile.region);
                // The extra number sits between the region and the six bytes, so writing it in a
                // version 3 block would misalign the rest.
                if (version < 3)
                    serializer.Serialize(tile.extra);
                uint8_t bytes[6] = {tile.openCount, tile.type, tile.roadType, tile.roadState, tile.fertility,
                                    tile.meshCount};
                serializer.Serialize(6, bytes);
            }
            int16_t stored[9];
            std::copy(std::begin(totals), std::end(totals), stored);
            serializer.Serialize(9, stored);
        }
    };

    void WriteAbsent(IO::Serializer& serializer)
    {
        bool absent = false;
        serializer.Serialize(absent);
    }

    // The map's block inside one persistence pass, as a save holds it.
    Bytes SaveMap(TileMap& map)
    {
        return EntityFixture::Save(
            [&map](IO::Serializer& serializer) { EXPECT_TRUE(map.Persist(serializer.GetStream())); });
    }

    Bytes SaveStored(const StoredMap& stored)
    {
        return EntityFixture::Save([&stored](IO::Serializer& serializer) { stored.WriteOn(serializer.GetStream()); });
    }

    // Returns Persist's own verdict, carried out of the callback; it stays false if the callback
    // never runs.
    bool LoadMap(TileMap& map, const Bytes& bytes)
    {
        bool read = false;
        EntityFixture::Load(bytes,
                            [&map, &read](IO::Serializer& serializer) { read = map.Persist(serializer.GetStream()); });
        return read;
    }

    // Puts the resource in the factory under a path, so that a reference saved by path finds this
    // same object on loading.
    void CacheAt(Object::External* resource, const wchar_t* path)
    {
        resource->SetPath(System::Filename(path));
        Object::ExternalFactory::Get()->Add(resource);
    }
}

TEST_F(TileMapTest, StoredBlocksOfEachVersionRead)
{
    // Tile 1 is high land without anything on it; tile 2 high land under a road; tile 3 a road surface; tile 4 has
    // its numbers. Every stored region id is nonsense.
    for (int32_t version : {1, 2, 3})
    {
        SCOPED_TRACE(version);
        UseFlatTerrain(16);
        StoredMap stored;
        stored.version = version;
        for (StoredTile& tile : stored.tiles)
        {
            // A value no 16 x 16 map would compute, so a region taken from the block would show up
            // in the checks below.
            tile.region = 999;
            tile.extra = 0xBEEF;
        }
        stored.tiles[1].type = TileMap::HighLand;
        stored.tiles[2].type = TileMap::HighLand;
        stored.tiles[2].roadType = 3;
        stored.tiles[2].roadState = RoadTileBytes::FinishedState;
        stored.tiles[3].type = TileMap::RoadSurface;
        StoredTile& numbers = stored.tiles[4];
        for (uint8_t k = 0; k < 9; ++k)
            numbers.coverage[k] = static_cast<uint8_t>(10 + k);
        numbers.openCount = 2;
        numbers.fertility = 200;
        numbers.meshCount = 1;
        numbers.roadState = 7;
        stored.totals[6] = -3;

        map = std::make_unique<TileMap>();
        ASSERT_TRUE(LoadMap(*map, SaveStored(stored)));
        ASSERT_EQ(16, map->GetSize());
        // Version 1 high land with neither road nor occupant is read as flat ground. Tile 2 keeps
        // its type because it has a road.
        EXPECT_EQ(version < 2 ? TileMap::FlatGround : TileMap::HighLand, map->GetTileType(1));
        EXPECT_EQ(TileMap::HighLand, map->GetTileType(2));
        EXPECT_EQ(TileMap::RoadSurface, map->GetTileType(3));
        const Tile& tile = map->GetTile(4);
        // The last of the nine values, 10 + 8.
        EXPECT_EQ(18, tile.coverage[8]);
        EXPECT_EQ(2, tile.openCount);
        EXPECT_EQ(200, tile.fertility);
        EXPECT_EQ(1, tile.meshCount);
        EXPECT_EQ(7, tile.roadState);
        // The total comes from the block and is not summed from the tiles: tile 4 alone holds 16
        // at index 6, yet the stored -3 is kept.
        EXPECT_EQ(-3, map->GetCoverageTotal(TileMap::FireCoverage));
        // Regions recomputed, path services started on the read tiles, road meshes rebuilt.
        EXPECT_FALSE(map->AreRegionsDirty());
        EXPECT_EQ(1, map->GetRegion(0));
        // Follows from the type read: in version 1 the tile became flat and joins region 1, later
        // it is blocked and has region 0.
        EXPECT_EQ(version < 2 ? 1 : 0, map->GetRegion(1));
        EXPECT_GE(map->GetPathRegion(0), 0);
        ASSERT_NE(nullptr, map->GetPathThread());
        EXPECT_EQ(TileMap::HighLand, map->GetPathThread()->GetGrid().GetCell(2));
        // The counts are indexed by road type. Only tile 2 has a finished road of type 3, so the
        // entry at 3 is 1; the size is asserted first to keep that index in range.
        ASSERT_GT(terrain->GetRoadTileCounts().GetCount(), 3);
        EXPECT_EQ(1, terrain->GetRoadTileCounts()[3]);
        // The map must go before the next round replaces the terrain under it.
        map.reset();
    }
}

TEST_F(TileMapTest, EntitiesZonesAndTilesRoundTrip)
{
    FlatMap(16);
    ComponentDescription* kind = new ComponentDescription();
    CacheAt(kind, L"Kinds\\Orchard.rsc:resource");
    ComponentEntity* entity = new ComponentEntity();
    // The same entity is stored as blocker of one tile and occupant of another, to show that both
    // references load as one object.
    map->SetBlockingAt(At(2, 2), entity);
    map->SetOccupantAt(entity, TileMap::BlockedFootprint, At(3, 2));
    // Covers x and y from 5 to 6, so (6, 6) is inside and (7, 6) is just outside.
    map->SetZone(5, 5, 2, 2, kind);
    map->SetTileType(At(9, 9), TileMap::DeepWater);
    map->AddCoverage(0, 9, 9, 2, 5);
    map->AdjustFertility(At(1, 1), -0.5f);
    // Loading recomputes the path regions, so the saved map's must be current too or the
    // comparison per tile would be against stale ones.
    map->GetPathRegions()->Update();
    const Bytes saved = SaveMap(*map);

    TileMap loaded;
    ASSERT_TRUE(LoadMap(loaded, saved));
    ComponentEntity* read = loaded.GetBlocking(At(2, 2));
    ASSERT_NE(nullptr, read);
    // Loading creates a new entity and does not find the one still alive.
    EXPECT_NE(entity, read);
    EXPECT_EQ(read, loaded.GetOccupant(At(3, 2)));
    EXPECT_TRUE(loaded.HasZone(At(6, 6), kind));
    EXPECT_FALSE(loaded.HasZone(At(7, 6), kind));
    for (int32_t tile = 0; tile < 256; ++tile)
    {
        const Tile& a = map->GetTile(tile);
        const Tile& b = loaded.GetTile(tile);
        ASSERT_EQ(a.type, b.type) << tile;
        ASSERT_EQ(a.fertility, b.fertility) << tile;
        ASSERT_EQ(0, std::memcmp(a.coverage, b.coverage, sizeof(a.coverage))) << tile;
        ASSERT_EQ(map->GetPathRegion(tile), loaded.GetPathRegion(tile)) << tile;
    }
    EXPECT_EQ(5, loaded.GetCoverageTotal(0));
    // The path thread fills its grid from queued commands, so the cell is only settled once it is
    // idle.
    loaded.GetPathThread()->WaitForIdle();
    // The blocker adds a bit to the cell and leaves the tile's type readable beneath it.
    EXPECT_EQ(TileMap::FlatGround | TileMap::GridBlockedBit, loaded.GetPathThread()->GetGrid().GetCell(At(2, 2)));
    delete read;
    delete entity;
}

TEST_F(TileMapTest, UnsoundStoredBlocksAreRefused)
{
    UseFlatTerrain(16);
    // Both probes are real objects that a reference can resolve to, so the refusal has to come
    // from checking their type.
    EntityFixture::ProbeDescription* notKind = new EntityFixture::ProbeDescription();
    CacheAt(notKind, L"Probe\\NotAKind.rsc:resource");
    EntityFixture::ProbeNotComponent notEntity;
    struct Case
    {
        const char* what;
        std::function<void(StoredMap&)> change;
    };
    const Case cases[] = {
        {"a size other than the terrain's", [](StoredMap& stored) {
             stored.size = 32;
             // The tiles grow to 1024 along with the size, which leaves the mismatch with the
             // 16-tile terrain as the only thing wrong.
             stored.tiles.resize(32 * 32);
         }},
        {"a tile count other than size squared", [](StoredMap& stored) {
             // The count written follows the tiles, so it says 255 where a size of 16 needs 256.
             stored.tiles.resize(255);
         }},
        {"a count past the payload", [](StoredMap& stored) { stored.count = 1 << 28; }},
        {"a negative size", [](StoredMap& stored) { stored.size = -16; }},
        {"a blocking reference to another object", [&notEntity](StoredMap& stored) {
             // Only tile 7 carries the wrong object. The absent occupant and zone are still
             // written to keep the layout intact.
             stored.references = [&notEntity](IO::Serializer& serializer, int32_t tile) {
                 Object::InternalPtr<Object::Internal> other(tile == 7 ? &notEntity : nullptr);
                 serializer.Serialize(other);
                 WriteAbsent(serializer);
                 WriteAbsent(serializer);
             };
         }},
        {"a zone that is not an entity kind", [notKind](StoredMap& stored) {
             stored.references = [notKind](IO::Serializer& serializer, int32_t tile) {
                 WriteAbsent(serializer);
                 WriteAbsent(serializer);
                 Object::ExternalPtr<Object::External> zone(tile == 9 ? notKind : nullptr);
                 serializer.Serialize(zone);
             };
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoredMap stored;
        c.change(stored);
        TileMap map;
        // The map starts with 256 tiles, so the zeros below prove that a failed load clears what
        // was there before.
        map.Init(16);
        EXPECT_FALSE(LoadMap(map, SaveStored(stored)));
        EXPECT_EQ(0, map.GetSize());
        EXPECT_EQ(0, map.GetTileCount());
        EXPECT_EQ(nullptr, map.GetPathThread());
    }
    // Without a terrain nothing is read.
    RunningGame::SetTerrain(nullptr);
    // The default block is sound, so the missing terrain is the only reason to refuse it.
    TileMap map;
    EXPECT_FALSE(LoadMap(map, SaveStored(StoredMap())));
}

TEST_F(TileMapTest, MutatedStoredBlocksReadSoundlyOrNotAtAll)
{
    UseFlatTerrain(16);
    StoredMap stored;
    for (size_t i = 0; i < stored.tiles.size(); ++i)
    {
        // Types run from 0 to 11. Every fifth tile also gets a road type from 0 to 6, for example
        // 3 on tile 10, and the others keep 255 for no road.
        stored.tiles[i].type = static_cast<uint8_t>(i % 12);
        stored.tiles[i].roadType = static_cast<uint8_t>(i % 5 == 0 ? i % 7 : 255);
        stored.tiles[i].region = static_cast<uint16_t>(i);
    }
    const Bytes bytes = SaveStored(stored);
    Mutations::Damage damage(56);
    int32_t accepted = 0;
    for (int32_t round = 0; round < 150; ++round)
    {
        const Bytes mutated = damage.Copy(bytes, round);
        TileMap map;
        if (!LoadMap(map, mutated))
        {
            // Refusal is a valid outcome, but it must not leave a partly read map.
            EXPECT_EQ(0, map.GetTileCount());
            continue;
        }
        ++accepted;
        ASSERT_EQ(16, map.GetSize());
        ASSERT_EQ(256, map.GetTileCount());
        // Whatever the bytes said, connectivity and path regions are the map's own.
        for (int32_t tile = 0; tile < 256; ++tile)
        {
            // Blocked tiles belong to region 0, and walkable ones must have a path region,
            // whatever types the damaged bytes gave them.
            if (!map.IsWalkable(tile))
                ASSERT_EQ(0, map.GetRegion(tile));
            else
                ASSERT_GE(map.GetPathRegion(tile), 0);
        }
        // The distance itself doesn't matter; the query only has to get through the accepted
        // tiles.
        map.GetPathDistance(0, 255);
    }
    // If no round were accepted, the checks on loaded maps would never have run and the test would
    // pass without proving them.
    EXPECT_GT(accepted, 0);
}
