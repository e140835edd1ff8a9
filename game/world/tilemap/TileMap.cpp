/*
 * Keeps the game-logic grid: tiles are typed from the terrain, changed through setters, and
 * queried for ground height, connectivity, distances and paths. Each type change goes into the
 * tile record and on to the path thread's grid; one that crosses between walkable and blocked also
 * marks the connectivity labels and a path-region block stale, and they are rebuilt on the next
 * query. Creating a map and reading one share an order that matters: old services stopped, tiles
 * filled and typed, regions labelled, then the path services started from the finished tiles.
 * Distance queries go from the connectivity labels to the path regions and the route cache, while
 * path requests set up the shared path thread first.
 */
#include "world/tilemap/TileMap.h"

#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "math/Scalar.h"
#include "object/InternalPtr.h"
#include "system/Prefetch.h"
#include "system/Time.h"
#include "world/pathing/PathRegions.h"
#include "world/pathing/PathThread.h"
#include "world/pathing/RouteCache.h"
#include "world/terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// GetPathDistance hands a route length from PathRegions straight to its caller, so a differing
// value here would make a missing route look like some other answer.
static_assert(TileMap::NoRoute == PathRegions::NoRoute, "the map answers the regions' no route as its own");

namespace
{
    // Heights and slopes that decide a tile's type from the terrain.
    constexpr float TileMapDeepWaterBelow = -1.4f;
    // The limits are tested from low to high with strict comparisons, so ground at exactly -1.4 is
    // shallow water and ground at exactly -0.25 is no longer water.
    constexpr float TileMapShallowWaterBelow = -0.25f;
    // Inclusive: ground at exactly 0.75 can still be flat.
    constexpr float TileMapFlatGroundTop = 0.75f;
    // A normal with z 0.9 leans about 26 degrees from the vertical. Low ground steeper than that
    // becomes Land, not FlatGround.
    constexpr float TileMapFlatGroundNormalZ = 0.9f;
    // Inclusive from below: height 2.0 is already HighLand, which is a blocked type, so this limit
    // also decides where citizens can walk.
    constexpr float TileMapHighLandFrom = 2.0f;

    // The costs of types 0 to 10 and the options of each path profile.
    struct TileMapProfile
    {
        // Indexed by tile type, so entry 2 is the cost of FlatGround and entry 8 that of
        // DeepWater. FastFootprint (11) has no entry.
        int32_t costs[11];
        bool diagonals;
        bool manhattan;
        bool avoidBlocked;
    };
    // The rows stand in the order of the PathProfile enum, which indexes them. The last row, for
    // example, is WaterProfile: deep water costs 1, shallow water and boat footprints 5,
    // everything else 10, so boats prefer the open water.
    constexpr TileMapProfile TileMapProfiles[] = {
        {{3, 3, 4, 8, 16, 16, 16, 16, 16, 3, 4}, true, false, false},
        {{16, 16, 4, 4, 16, 16, 16, 4, 4, 4, 4}, true, false, false},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false, false, false},
        {{10, 10, 10, 10, 10, 10, 10, 5, 1, 5, 10}, true, false, false},
    };
    constexpr int32_t TileMapProfileCount = static_cast<int32_t>(sizeof(TileMapProfiles) / sizeof(TileMapProfiles[0]));

    // The parameter is a reference to an array of exactly 11 costs, so a table of another length
    // does not compile.
    void SetTileMapCosts(PathThread& thread, const int32_t (&costs)[11])
    {
        thread.SetTypeCosts(costs[0], costs[1], costs[2], costs[3], costs[4], costs[5], costs[6], costs[7], costs[8],
                            costs[9], costs[10]);
    }

    // The fewest bytes a stored tile takes: two absent entity references, an absent zone, the counters and bytes.
    constexpr uint32_t TileMapStoredTileSize = 1 + 1 + 1 + Tile::CoverageKindCount + 2 + 6;
    // The bytes of a stored tile after its references: the coverage, the region and the six bytes.
    constexpr size_t TileMapStoredTileBytes = Tile::CoverageKindCount + 2 + 6;

    // The amount is reduced to a byte first, so a negative one subtracts by wrapping: 3 with -1
    // becomes 3 + 255 = 258, stored as 2. Adding an amount and later its negative restores the
    // counter, even if it passed 255 in between.
    uint8_t TileMapAddWrapped(uint8_t counter, int32_t amount)
    {
        return static_cast<uint8_t>(counter + static_cast<uint8_t>(amount));
    }

    // The sum is taken on unsigned values and cut to 16 bits, so a total past 32767 wraps to
    // negative numbers instead of overflowing a signed type.
    int16_t TileMapAddWrapped(int16_t total, int32_t amount)
    {
        const uint16_t sum = static_cast<uint16_t>(static_cast<uint16_t>(total) + static_cast<uint16_t>(amount));
        return static_cast<int16_t>(sum);
    }
}

// Type 0 is RoadSurface, so a fresh tile counts as walkable and as a road until a real type is
// stored. Road type 255 means none, and path region -1 means not assigned yet.
Tile::Tile()
    : blocking(nullptr), occupant(nullptr), zone(), pathRegion(-1), coverage{}, region(0), openCount(0), type(0),
      roadType(255), roadState(0), fertility(0), meshCount(0)
{
}

// The regions start out dirty so that the first query that needs them computes the labels.
TileMap::TileMap()
    : size(0), pickingScene(), pathThread(nullptr), pathRegions(nullptr), routeCache(nullptr), tiles(),
      coverageTotals{}, regionsDirty(true)
{
}

TileMap::~TileMap()
{
    StopPathServices();
    plannedRoads.Clear();
    unclaimedRoads.Clear();
    floodQueue.Clear();
}

// Can be called at any time and repeatedly, since each pointer is null after it is freed. The
// thread is waited for before it is deleted, so no queued search is cut off while it runs.
void TileMap::StopPathServices()
{
    if (pathThread != nullptr)
    {
        pathThread->WaitForIdle();
        delete pathThread;
        pathThread = nullptr;
    }
    delete pathRegions;
    pathRegions = nullptr;
    delete routeCache;
    routeCache = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------------
// Lifecycle

void TileMap::Init(int32_t newSize)
{
    StopPathServices();
    // A negative size becomes 0, which gives an empty map instead of a positive tile count from
    // the square.
    size = newSize > 0 ? newSize : 0;
    tiles.Clear();
    tiles.SetCount(size * size, Tile());
    for (int16_t& total : coverageTotals)
        total = 0;
    plannedRoads.Clear();
    unclaimedRoads.Clear();
    regionsDirty = true;
    // The types have to be in place before the regions are labelled and before the path thread
    // copies them. Without a terrain the ground reads as height 0 with an upright normal, so every
    // tile becomes FlatGround.
    for (int32_t tile = 0; tile < tiles.GetCount(); ++tile)
        tiles[tile].type = static_cast<uint8_t>(GetTypeFromTerrain(tile));
    UpdateRegions();
    StartPathThread();

    TownManager* town = RunningGame::GetTownManager();
    if (town == nullptr)
        return;
    for (int32_t y = 0; y < size; ++y)
    {
        for (int32_t x = 0; x < size; ++x)
        {
            const int32_t tile = x + size * y;
            if (tiles[tile].type != FlatGround)
                continue;
            // Ends both neighbour loops at the first water tile, so a flat tile with water on
            // several sides is reported once. The scan starts at (x - 1, y - 1); the tile itself
            // is flat ground and can't match.
            bool reported = false;
            for (int32_t dy = -1; dy <= 1 && !reported; ++dy)
            {
                for (int32_t dx = -1; dx <= 1 && !reported; ++dx)
                {
                    if (!IsInside(x + dx, y + dy))
                        continue;
                    const int32_t neighbour = (x + dx) + size * (y + dy);
                    if (tiles[neighbour].type == ShallowWater || tiles[neighbour].type == DeepWater)
                    {
                        town->AddShoreTile(tile, neighbour);
                        reported = true;
                    }
                }
            }
        }
    }
}

void TileMap::StartPathThread()
{
    StopPathServices();
    pathThread = new PathThread(size);
    const TileMapProfile& defaults = TileMapProfiles[DefaultProfile];
    pathThread->SetOptions(defaults.diagonals, defaults.manhattan, defaults.avoidBlocked);
    SetTileMapCosts(*pathThread, defaults.costs);
    // Written directly: the new thread has no cell command yet.
    PathGrid& grid = pathThread->GetGrid();
    // Each cell packs the type into the low seven bits and the blocking flag into the top one: a
    // blocked HeavyFootprint (4) becomes 0x84. From here on SetTileType and SetBlockingAt keep the
    // grid in step one cell at a time.
    for (int32_t tile = 0; tile < tiles.GetCount(); ++tile)
    {
        const Tile& record = tiles[tile];
        grid.SetCell(tile, static_cast<uint8_t>((record.type & GridTypeBits) |
                                                (record.blocking != nullptr ? GridBlockedBit : 0)));
    }
    pathRegions = new PathRegions(*this, size / PathRegions::BlockSize, size / PathRegions::BlockSize);
    pathRegions->Update();
    routeCache = new RouteCache(System::Time(RouteExpirySeconds));
}

void TileMap::RebuildRoadMeshes()
{
    Terrain* terrain = RunningGame::GetTerrain();
    // The address of tile 0 is taken below, so an empty map has to leave here.
    if (terrain == nullptr || tiles.GetCount() == 0)
        return;
    // The terrain gets pointers to the road bytes of the first tile and the size of a tile as the
    // stride, so it can step from record to record without a copy of the bytes.
    terrain->RebuildRoads(RoadTileBytes{size, &tiles[0].roadType, &tiles[0].roadState,
                                        static_cast<int32_t>(sizeof(Tile))});
}

bool TileMap::SerializeTiles(IO::Serializer& serializer, Collection::Array<Tile>& list, int32_t version)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    for (int32_t i = 0; i < list.GetCount() && !serializer.HasFailed(); ++i)
    {
        // The entities a tile names were written long before and lie scattered: those of a tile a few places ahead
        // are asked for now.
        if (!reading && i + System::PrefetchAhead < list.GetCount())
        {
            System::Prefetch(list[i + System::PrefetchAhead].blocking);
            System::Prefetch(list[i + System::PrefetchAhead].occupant);
        }
        Tile& tile = list[i];
        // The references go through local pointers in both directions; when reading, they reach
        // the tile only after its other values have been read.
        Object::InternalPtr<ComponentEntity> blocking(tile.blocking);
        serializer.Serialize(blocking);
        Object::InternalPtr<ComponentEntity> occupant(tile.occupant);
        serializer.Serialize(occupant);
        // Read as any resource, so that a resource of another class is told apart from an absent one.
        Object::ExternalPtr<Object::External> zone(tile.zone.Get());
        serializer.Serialize(zone);
        if (!reading)
        {
            // The bytes after the references in one run, as the values one by one would go: a map holds tens of
            // thousands of tiles.
            uint8_t stored[TileMapStoredTileBytes];
            uint8_t* at = stored;
            const auto put = [&at](const void* value, size_t count) {
                memcpy(at, value, count);
                at += count;
            };
            // This order has to match the order of the reads further down, which take the same
            // values one by one.
            put(tile.coverage, sizeof(tile.coverage));
            put(&tile.region, sizeof(tile.region));
            put(&tile.openCount, sizeof(tile.openCount));
            put(&tile.type, sizeof(tile.type));
            put(&tile.roadType, sizeof(tile.roadType));
            put(&tile.roadState, sizeof(tile.roadState));
            put(&tile.fertility, sizeof(tile.fertility));
            put(&tile.meshCount, sizeof(tile.meshCount));
            serializer.SerializeBytes(static_cast<int32_t>(sizeof(stored)), stored);
            continue;
        }
        serializer.Serialize(Tile::CoverageKindCount, tile.coverage);
        serializer.Serialize(tile.region);
        // Blocks before version 3 carry two more bytes here. They must be consumed, or every later
        // value would be read from the wrong place.
        if (version < 3)
        {
            uint16_t dropped = 0;
            serializer.Serialize(dropped);
        }
        serializer.Serialize(tile.openCount);
        serializer.Serialize(tile.type);
        serializer.Serialize(tile.roadType);
        serializer.Serialize(tile.roadState);
        serializer.Serialize(tile.fertility);
        serializer.Serialize(tile.meshCount);
        tile.blocking = blocking.Get();
        tile.occupant = occupant.Get();
        tile.zone = Object::ExternalPtr<ComponentDescription>::Cast(zone.Get());
        // The cast gives null for a resource that isn't a ComponentDescription. A reference that
        // was present but came out null therefore makes the block fail, while a tile without a
        // zone passes.
        if (zone.IsValid() && tile.zone.IsNull())
            serializer.SetFailed();
        // Path-region ids aren't stored. The tile has none until the path regions are built again.
        tile.pathRegion = -1;
    }
    return !serializer.HasFailed();
}

// Writing only passes the members through. Reading empties the map first, reads into local copies
// and takes them over only when the whole block succeeded, so a failure at any point leaves an
// empty map.
bool TileMap::Persist(IO::Stream& stream)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    if (!reading)
    {
        IO::Serializer serializer(stream, BlockVersion);
        serializer.Serialize(size);
        int32_t count = tiles.GetCount();
        serializer.Serialize(count);
        SerializeTiles(serializer, tiles, BlockVersion);
        serializer.Serialize(Tile::CoverageKindCount, coverageTotals);
        return !serializer.HasFailed();
    }

    StopPathServices();
    size = 0;
    tiles.Clear();
    plannedRoads.Clear();
    unclaimedRoads.Clear();
    // Makes UpdateRegions relabel everything after the read, so the region ids stored with the
    // tiles are replaced.
    regionsDirty = true;
    for (int16_t& total : coverageTotals)
        total = 0;

    const Terrain* terrain = RunningGame::GetTerrain();
    int32_t version = 0;
    int32_t readSize = 0;
    Collection::Array<Tile> readTiles;
    int16_t readTotals[Tile::CoverageKindCount] = {};
    bool failed;
    {
        IO::Serializer serializer(stream, BlockVersion);
        version = serializer.GetVersion();
        serializer.Serialize(readSize);
        // The terrain must already be loaded when a map is read, because its size decides whether
        // the block is accepted. The null test comes first so that a missing terrain is refused
        // and not dereferenced.
        if (!serializer.HasFailed() && (terrain == nullptr || readSize <= 0 || readSize != terrain->GetMapSize()))
            serializer.SetFailed();
        int32_t count = 0;
        if (!serializer.HasFailed() &&
            serializer.SerializeCount(count, TileMapStoredTileSize, static_cast<uint32_t>(sizeof(Tile))))
        {
            // Squared in 64 bits because a 32-bit product overflows from a size of 46341 on.
            if (static_cast<int64_t>(count) != static_cast<int64_t>(readSize) * readSize)
                serializer.SetFailed();
            else
                readTiles.SetCount(count, Tile());
        }
        if (!serializer.HasFailed())
            SerializeTiles(serializer, readTiles, version);
        serializer.Serialize(Tile::CoverageKindCount, readTotals);
        failed = serializer.HasFailed();
    }
    if (failed)
        return false;

    // Size and tiles are set before the retyping below, since HasRoad and GetTypeFromTerrain work
    // on the members.
    size = readSize;
    tiles = readTiles;
    for (int32_t kind = 0; kind < Tile::CoverageKindCount; ++kind)
        coverageTotals[kind] = readTotals[kind];
    if (version < 2)
    {
        for (int32_t tile = 0; tile < tiles.GetCount(); ++tile)
        {
            const Tile& record = tiles[tile];
            // Tiles with an entity or a road keep the stored type, because the terrain knows
            // nothing of them. The set of planned roads is empty at this point, so HasRoad goes by
            // the type and road bytes alone.
            if (record.blocking == nullptr && record.occupant == nullptr && !HasRoad(tile))
                tiles[tile].type = static_cast<uint8_t>(GetTypeFromTerrain(tile));
        }
    }
    // Same order as in Init: the types are final now, so labels and the path grid are derived from
    // them. The road meshes read the tiles' road bytes and need the tiles in place as well.
    UpdateRegions();
    StartPathThread();
    RebuildRoadMeshes();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------------
// Coordinates and ground

int32_t TileMap::GetTileIndex(const Math::Vector3& position) const
{
    const float* p = position.AsFloat3();
    // World coordinates are centred on the origin, so half the map is added to get tile
    // coordinates. With size 256, x = -127.5 gives 0.5 and tile column 0, and x = 0.3 gives 128.3
    // and column 128.
    const float half = static_cast<float>(size / 2);
    // The upper bound falls back to 0 on an empty map, since std::clamp requires it not to lie
    // below the lower one. The index is then 0 although there is no such tile.
    const int32_t x = std::clamp(Terrain::Truncate(p[0] + half), 0, size > 0 ? size - 1 : 0);
    const int32_t y = std::clamp(Terrain::Truncate(p[1] + half), 0, size > 0 ? size - 1 : 0);
    return x + size * y;
}

// Uses the same shift as GetTileIndex but rejects points off the map instead of moving them to the
// edge. On an empty map the answer is false.
bool TileMap::IsPositionInside(const Math::Vector3& position) const
{
    const float* p = position.AsFloat3();
    const float half = static_cast<float>(size / 2);
    return IsInside(Terrain::Truncate(p[0] + half), Terrain::Truncate(p[1] + half));
}

Math::Vector3 TileMap::GetTileCentre(int32_t tile) const
{
    // The half tile moves the point from the corner to the centre: with size 256, tile 0 lies at
    // (-127.5, -127.5). The map must not be empty, as the size is a divisor here.
    const float offset = static_cast<float>(size / 2) - 0.5f;
    return Math::Vector3(static_cast<float>(tile % size) - offset, static_cast<float>(tile / size) - offset, 0.0f);
}

Math::Vector3 TileMap::GetGroundPosition(const Math::Vector3& point, bool terrainOnly, Math::Vector3* normal) const
{
    const float* p = point.AsFloat3();
    // The ray starts at height 50 and runs 100 down, so only meshes between 50 and -50 can be hit.
    const Math::Vector3 top(p[0], p[1], GroundRayTop);
    const Terrain* terrain = RunningGame::GetTerrain();
    const float height = terrain != nullptr ? terrain->GetHeight(top, normal) : 0.0f;
    // The mesh count spares the ray test on tiles no mesh was registered for. GetTileIndex clamps,
    // so a point beyond the map goes by the nearest edge tile.
    if (!terrainOnly && size > 0 && tiles[GetTileIndex(point)].meshCount > 0)
    {
        Math::Vector3 hit;
        // Kept apart from the caller's normal, which already holds the terrain's: it's replaced
        // only when the mesh hit lies above the terrain and wins.
        Math::Vector3 hitNormal;
        if (pickingScene.Intersect(top, Math::Vector3(0.0f, 0.0f, -1.0f), Math::Scalar(GroundRayLength), hit,
                                   hitNormal) >= 0 &&
            hit.AsFloat3()[2] > height)
        {
            if (normal != nullptr)
                *normal = hitNormal;
            return hit;
        }
    }
    return Math::Vector3(p[0], p[1], height);
}

Math::Vector3 TileMap::GetTileGroundPosition(int32_t tile, bool terrainOnly, Math::Vector3* normal) const
{
    return GetGroundPosition(GetTileCentre(tile), terrainOnly, normal);
}

Math::Vector3 TileMap::GetTileCornerGroundPosition(int32_t tile) const
{
    // No half-tile shift here: with size 256, tile 0 has its minimum corner at (-128, -128).
    const float half = static_cast<float>(size / 2);
    const Math::Vector3 corner(static_cast<float>(tile % size) - half, static_cast<float>(tile / size) - half, 0.0f);
    return GetGroundPosition(corner, false, nullptr);
}

int32_t TileMap::GetTypeFromTerrain(int32_t tile) const
{
    // Starts upright, which stands when there is no terrain to fill it in.
    Math::Vector3 normal(0.0f, 0.0f, 1.0f);
    // Terrain only, so a bridge or floor above the tile doesn't change its type.
    const float z = GetTileGroundPosition(tile, true, &normal).AsFloat3()[2];
    if (z < TileMapDeepWaterBelow)
        return DeepWater;
    if (z < TileMapShallowWaterBelow)
        return ShallowWater;
    // Low ground that is too steep falls through to the next test and becomes Land: height 0.5
    // with a normal z of 0.8, for example.
    if (z <= TileMapFlatGroundTop && normal.AsFloat3()[2] >= TileMapFlatGroundNormalZ)
        return FlatGround;
    if (z < TileMapHighLandFrom)
        return Land;
    return HighLand;
}

// ---------------------------------------------------------------------------------------------------------------------
// Tiles

ComponentEntity* TileMap::GetEntityAt(int32_t tile) const
{
    return tiles[tile].blocking != nullptr ? tiles[tile].blocking : tiles[tile].occupant;
}

bool TileMap::HasZone(int32_t tile, const ComponentDescription* description) const
{
    // A null description asks whether the tile has no zone.
    return tiles[tile].zone.Get() == description;
}

void TileMap::SetZoneAt(int32_t tile, ComponentDescription* description)
{
    tiles[tile].zone = description;
}

void TileMap::SetBlockingAt(int32_t tile, ComponentEntity* entity)
{
    tiles[tile].blocking = entity;
    // Without a path thread only the record changes; StartPathThread later copies the flag from
    // there.
    if (pathThread != nullptr)
        pathThread->SetCellBlocked(tile, entity != nullptr);
}

void TileMap::SetOccupantAt(ComponentEntity* entity, int32_t type, int32_t tile)
{
    SetTileType(tile, type);
    tiles[tile].occupant = entity;
}

// The two masks share no type and together cover types 0 to 11. FlatGround to ShallowWater crosses
// over and gives true, while ShallowWater to DeepWater stays among the blocked types and gives
// false.
bool TileMap::NoteTypeChange(int32_t oldType, int32_t newType)
{
    const uint32_t before = TypeBit(oldType);
    const uint32_t after = TypeBit(newType);
    return ((before & WalkableTypes) != 0 && (after & BlockedTypes) != 0) ||
           ((before & BlockedTypes) != 0 && (after & WalkableTypes) != 0);
}

void TileMap::SetTileType(int32_t tile, int32_t type)
{
    // Read before the store, because the comparison below needs the previous type.
    const int32_t old = tiles[tile].type;
    tiles[tile].type = static_cast<uint8_t>(type);
    if (NoteTypeChange(old, type))
    {
        // Only marked here: relabelling waits for the next UpdateRegions, so a footprint that
        // changes many tiles costs one pass.
        regionsDirty = true;
        if (pathRegions != nullptr)
            pathRegions->MarkDirty(tile % size, tile / size);
    }
    if (pathThread != nullptr)
        pathThread->SetCellType(tile, type);
}

void TileMap::AdjustFertility(int32_t tile, float x)
{
    const float f = static_cast<float>(tiles[tile].fertility) / 255.0f;
    // A negative x raises the fertility by its size and a positive one scales the square. Stored
    // 128 with x = -0.1 gives 153, with x = 0.5 it gives 32, and x = 0 gives 0.
    const float value = x < 0.0f ? f - x : f * f * x;
    // Clamped before the truncation, which gives the lowest integer for a value too large to convert.
    const float scaled = std::clamp(value * 255.0f, 0.0f, 255.0f);
    tiles[tile].fertility = static_cast<uint8_t>(std::clamp(Terrain::Truncate(scaled), 0, 255));
}

bool TileMap::HasRoad(int32_t tile) const
{
    // The set of planned roads is searched last, after the cheaper tests on the record. A road
    // type of 0 alone isn't enough; the tile then needs a road surface or a plan.
    const Tile& record = tiles[tile];
    return record.type == RoadSurface || record.type == SecondRoadSurface ||
           (record.roadType != 0 && record.roadType != 255) || plannedRoads.Find(tile).IsValid();
}

// ---------------------------------------------------------------------------------------------------------------------
// Zones, coverage and walkable meshes

void TileMap::SetZone(int32_t x, int32_t y, int32_t width, int32_t height, ComponentDescription* description)
{
    // The rectangle isn't clipped. Columns past the right edge would land in the next row, so
    // callers must keep it on the map.
    for (int32_t ty = y; ty < y + height; ++ty)
    {
        for (int32_t tx = x; tx < x + width; ++tx)
            tiles[tx + size * ty].zone = description;
    }
}

bool TileMap::RectHasZone(int32_t x, int32_t y, int32_t width, int32_t height,
                          const ComponentDescription* description) const
{
    for (int32_t ty = y; ty < y + height; ++ty)
    {
        for (int32_t tx = x; tx < x + width; ++tx)
        {
            if (tiles[tx + size * ty].zone.Get() == description)
                return true;
        }
    }
    return false;
}

void TileMap::AddCoverage(int32_t kind, int32_t cx, int32_t cy, int32_t radius, int32_t amount)
{
    if (kind < 0 || kind >= Tile::CoverageKindCount)
        return;
    for (int32_t y = cy - radius; y <= cy + radius; ++y)
    {
        for (int32_t x = cx - radius; x <= cx + radius; ++x)
        {
            // The area is a disc, its rim included: with radius 2 the offset (2, 0) counts as 4 <=
            // 4, while (2, 1) gives 5 and is left out.
            if (IsInside(x, y) && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
            {
                uint8_t& counter = tiles[x + size * y].coverage[kind];
                counter = TileMapAddWrapped(counter, amount);
            }
        }
    }
    // Added once per call, however many tiles were reached, even when none was on the map. To undo
    // a call, repeat it with the same centre and radius and the negated amount.
    coverageTotals[kind] = TileMapAddWrapped(coverageTotals[kind], amount);
}

void TileMap::AddFireCoverage(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t amount)
{
    for (int32_t y = y0; y <= y1; ++y)
    {
        for (int32_t x = x0; x <= x1; ++x)
        {
            if (IsInside(x, y))
            {
                uint8_t& counter = tiles[x + size * y].coverage[FireCoverage];
                counter = TileMapAddWrapped(counter, amount);
            }
        }
    }
    // HasFire looks only at this total, so every raise needs a matching call with the negated
    // amount for the fire to count as over.
    coverageTotals[FireCoverage] = TileMapAddWrapped(coverageTotals[FireCoverage], amount);
}

int32_t TileMap::CountHappinessKinds(int32_t tile) const
{
    const Tile& record = tiles[tile];
    int32_t count = 0;
    for (int32_t kind = FirstHappinessCoverage; kind < FirstHappinessCoverage + HappinessSourceKinds; ++kind)
    {
        // A source counts once, however high its counter stands.
        if (record.coverage[kind] != 0)
            ++count;
    }
    // Here the counter's value is subtracted, not just its presence: three sources present and an
    // other-kinds counter of 2 leave 1.
    count -= record.coverage[OtherHappinessCoverage];
    return count > 0 ? count : 0;
}

unsigned TileMap::AddMesh(Object::ExternalPtr<Picking::PickingMesh> mesh, const Math::Transform& transform,
                          int32_t x, int32_t y, int32_t width, int32_t height)
{
    // GetGroundPosition tests meshes only on tiles with a count, so the rectangle must cover every
    // tile where the mesh should carry something.
    ForEachCellOnMap(x, y, width, height, [this](int32_t tile, int32_t, int32_t) {
        ++tiles[tile].meshCount;
        return true;
    });
    return RestoreMesh(mesh, transform);
}

void TileMap::RemoveMesh(unsigned handle, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Needs the rectangle that was given to AddMesh. Another one would leave counts behind or take
    // a count of 0 round to 255.
    ForEachCellOnMap(x, y, width, height, [this](int32_t tile, int32_t, int32_t) {
        --tiles[tile].meshCount;
        return true;
    });
    pickingScene.RemoveMesh(handle);
}

unsigned TileMap::RestoreMesh(Object::ExternalPtr<Picking::PickingMesh> mesh, const Math::Transform& transform)
{
    return pickingScene.AddMesh(mesh, transform, nullptr, 0, 0, nullptr);
}

// ---------------------------------------------------------------------------------------------------------------------
// Connectivity and distances

void TileMap::UpdateRegions()
{
    if (!regionsDirty)
        return;
    regionsDirty = false;
    // The fill takes any label other than 0 as already visited, so old labels must be wiped before
    // the first seed.
    for (int32_t tile = 0; tile < tiles.GetCount(); ++tile)
        tiles[tile].region = 0;
    uint16_t id = 1;
    for (int32_t tile = 0; tile < tiles.GetCount(); ++tile)
    {
        if (tiles[tile].region == 0 && IsWalkable(tile))
        {
            FloodFillRegion(tile, id);
            // Past 65535 regions the ids wrap; 0 means unlabelled, and a fill with it would never end.
            id = static_cast<uint16_t>(id + 1);
            if (id == 0)
                id = 1;
        }
    }
}

// Takes a tile from the queue, widens it to the whole walkable run in its row, labels the run, and
// queues unlabelled walkable tiles of the rows above and below. It ends because a labelled tile is
// never queued again, which requires an id other than 0.
void TileMap::FloodFillRegion(int32_t seed, uint16_t id)
{
    floodQueue.Push(seed);
    while (!floodQueue.IsEmpty())
    {
        const int32_t tile = floodQueue.Pop();
        // A tile can be queued several times before it is reached, for instance from the runs on
        // both sides of it; the later copies are dropped here.
        if (tiles[tile].region != 0 || !IsWalkable(tile))
            continue;
        // The row's bounds keep the run from continuing into the neighbouring row, whose tiles
        // have adjacent indices.
        const int32_t rowFirst = tile - tile % size;
        const int32_t rowLast = rowFirst + size - 1;
        int32_t left = tile;
        while (left > rowFirst && IsWalkable(left - 1))
            --left;
        int32_t right = tile;
        while (right < rowLast && IsWalkable(right + 1))
            ++right;
        for (int32_t i = left; i <= right; ++i)
            tiles[i].region = id;

        // Diagonal contacts join regions, except onto the first and the last column.
        const int32_t wideLeft = left - 1 > rowFirst ? left - 1 : left;
        const int32_t wideRight = right + 1 < rowLast ? right + 1 : right;
        if (rowFirst > 0)
        {
            for (int32_t i = wideLeft; i <= wideRight; ++i)
            {
                if (IsWalkable(i - size) && tiles[i - size].region == 0)
                    floodQueue.Push(i - size);
            }
        }
        // False in the last row, which has no row after it.
        if (rowLast < tiles.GetCount() - 1)
        {
            for (int32_t i = wideLeft; i <= wideRight; ++i)
            {
                if (IsWalkable(i + size) && tiles[i + size].region == 0)
                    floodQueue.Push(i + size);
            }
        }
    }
}

bool TileMap::IsReachable(uint32_t mask, int32_t a, int32_t b)
{
    UpdateRegions();
    // Labels exist only for walkable tiles, so they can't rule out a way that starts, ends or runs
    // on a blocked type. The answer is then true, and a real search has to decide.
    if (((mask | TypeBit(tiles[a].type) | TypeBit(tiles[b].type)) & BlockedTypes) != 0)
        return true;
    return tiles[a].region != 0 && tiles[a].region == tiles[b].region;
}

int32_t TileMap::FindNearbyPathRegion(int32_t tile) const
{
    if (tiles[tile].pathRegion >= 0)
        return tiles[tile].pathRegion;
    const int32_t x = tile % size;
    const int32_t y = tile / size;
    // Rings are searched outwards, up to a 7 x 7 square around the tile. Within a ring the first
    // hit wins, which need not be the nearest by straight distance. Corners are looked at twice,
    // which changes nothing.
    for (int32_t k = 1; k <= NearbyRegionRings; ++k)
    {
        for (int32_t m = -k; m <= k; ++m)
        {
            const int32_t candidates[4][2] = {{x - k, y + m}, {x + k, y + m}, {x + m, y - k}, {x + m, y + k}};
            for (const auto& candidate : candidates)
            {
                if (!IsInside(candidate[0], candidate[1]))
                    continue;
                const int32_t id = tiles[candidate[0] + size * candidate[1]].pathRegion;
                if (id >= 0)
                    return id;
            }
        }
    }
    return -1;
}

int32_t TileMap::GetPathDistance(int32_t a, int32_t b)
{
    // Also refreshes the connectivity labels. An end on a blocked type, such as a building's tile,
    // passes this test and is measured from the path region near it.
    if (!IsReachable(WalkableTypes, a, b))
        return NoRoute;
    if (pathRegions == nullptr)
        return NoPathRegion;
    // The tiles' ids must be those of the current regions: a block queued for rebuilding still names ids that its
    // rebuild releases. Rebuilt or relinked regions change the routes around them and hand released ids to other
    // pieces of ground, so the lengths cached before no longer hold: the cache answers only for the regions as they
    // stand (as a loaded game's, which starts empty, does).
    if (pathRegions->IsDirty())
    {
        pathRegions->Update();
        routeCache->Clear();
    }
    const int32_t ra = FindNearbyPathRegion(a);
    const int32_t rb = FindNearbyPathRegion(b);
    if (ra < 0 || rb < 0)
        return NoPathRegion;
    // Covers a tile measured against itself too, so two tiles within one region are never 0 apart.
    if (ra == rb)
        return 1;
    // Regions without a route between them are cached as such: an unreachable place never measures 0.
    const int32_t cached = routeCache->Find(ra, rb);
    if (cached != RouteCache::Missing)
        return cached;
    const int32_t length = pathRegions->GetRouteLength(ra, rb);
    routeCache->Store(ra, rb, length);
    return length;
}

int32_t TileMap::GetTravelDistance(int32_t a, int32_t b)
{
    const int32_t distance = GetPathDistance(a, b);
    return distance >= 0 ? distance : UnmeasuredDistance(a, b);
}

int32_t TileMap::GetReachableDistance(int32_t a, int32_t b)
{
    const int32_t distance = GetPathDistance(a, b);
    // Unlike GetTravelDistance, only an unknown distance gets the estimate; a proven lack of a
    // route is passed on, so that the caller can drop the place.
    if (distance == NoRoute)
        return NoRoute;
    return distance >= 0 ? distance : UnmeasuredDistance(a, b);
}

int32_t TileMap::UnmeasuredDistance(int32_t a, int32_t b) const
{
    const int32_t dx = a % size - b % size;
    const int32_t dy = a / size - b / size;
    // The fraction is cut off: on a map of size 256, tiles 3 columns and 4 rows apart give 256 + 5
    // = 261.
    return size + static_cast<int32_t>(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
}

void TileMap::UpdateRouteCache(const System::Time& step)
{
    if (routeCache != nullptr)
        routeCache->Update(step);
}

// ---------------------------------------------------------------------------------------------------------------------
// Path requests

PathHandle TileMap::RequestPath(uint32_t mask, int32_t from, int32_t to)
{
    UpdateRegions();
    // The types of both ends are added so that a path may leave or enter a building whose type the
    // mask doesn't allow.
    uint32_t passable = mask | TypeBit(tiles[from].type) | TypeBit(tiles[to].type);
    // Either kind of water opens both, so a route beginning in the shallows can cross deep water.
    if ((passable & WaterTypes) != 0)
        passable |= WaterTypes;
    // Without blocked types the labels settle the question at once, and a hopeless search is never
    // queued. Label 0 belongs to no region, so two unlabelled tiles don't count as joined.
    if ((passable & BlockedTypes) == 0 && !(tiles[from].region != 0 && tiles[from].region == tiles[to].region))
        return PathHandle();
    if (pathThread == nullptr)
        return PathHandle();
    // The mask is a setting of the thread and not part of the request, so it has to be set first.
    pathThread->SetPassableMask(passable);
    return pathThread->RequestPath(from, to);
}

bool TileMap::IsPathReady(const PathHandle& handle) const
{
    return pathThread != nullptr && pathThread->IsPathReady(handle);
}

int32_t TileMap::TakePath(PathHandle& handle, int32_t max, int32_t* cells)
{
    return pathThread != nullptr ? pathThread->TakePath(handle, cells, max) : 0;
}

void TileMap::ReleasePath(PathHandle& handle)
{
    if (pathThread != nullptr)
        pathThread->ReleasePath(handle);
    // Reset even without a path thread, so the caller never keeps a handle it has given up.
    handle = PathHandle();
}

void TileMap::SetPathProfile(int32_t profile)
{
    if (profile < 0 || profile >= TileMapProfileCount || pathThread == nullptr)
        return;
    const TileMapProfile& chosen = TileMapProfiles[profile];
    SetTileMapCosts(*pathThread, chosen.costs);
    pathThread->SetOptions(chosen.diagonals, chosen.manhattan, chosen.avoidBlocked);
}

int32_t TileMap::FindBoatPath(int32_t from, int32_t to, int32_t* cells)
{
    if (pathThread == nullptr)
        return 0;
    // Costs, options and mask are shared by all requests, so they are saved here and put back once
    // the blocking search has returned. The caller's buffer needs room for BoatPathCells cells.
    const PathThread::Settings kept = pathThread->GetSettings();
    SetPathProfile(WaterProfile);
    const int32_t count = pathThread->FindPathBlocking(from, to, BoatTypes, cells, BoatPathCells);
    pathThread->RestoreSettings(kept);
    return count;
}

int32_t TileMap::FindUniformPath(uint32_t mask, int32_t from, int32_t to, int32_t* cells, bool manhattan,
                                 bool avoidBlocked)
{
    if (pathThread == nullptr)
        return 0;
    const PathThread::Settings kept = pathThread->GetSettings();
    // Only the costs come from the uniform profile. Calling SetPathProfile would also set its
    // options, while two of them are the caller's choice here. The buffer needs room for
    // UniformPathCells cells.
    SetTileMapCosts(*pathThread, TileMapProfiles[UniformProfile].costs);
    pathThread->SetOptions(false, manhattan, avoidBlocked);
    const int32_t count = pathThread->FindPathBlocking(from, to, mask, cells, UniformPathCells);
    pathThread->RestoreSettings(kept);
    return count;
}

void TileMap::SortByDistance(Collection::Array<TileEntityEntry>& list, int32_t tile) const
{
    const int32_t x = tile % size;
    const int32_t y = tile / size;
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        const int32_t dx = list[i].tile % size - x;
        const int32_t dy = list[i].tile / size - y;
        // Squared distances order the same way as real ones and need no root: an offset of (3, -4)
        // gives 25. The entity isn't looked at, so road entries without one can be sorted too.
        list[i].key = dx * dx + dy * dy;
    }
    // std::sort doesn't keep the order of equal keys, so callers can't rely on which of two
    // equally distant entries comes first.
    std::sort(list.GetData(), list.GetData() + list.GetCount(),
              [](const TileEntityEntry& a, const TileEntityEntry& b) { return a.key < b.key; });
}
