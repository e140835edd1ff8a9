#pragma once

#include "collection/Array.h"
#include "collection/Set.h"
#include "math/Transform.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "picking/PickingMesh.h"
#include "picking/Scene.h"
#include "system/String.h"
#include "world/pathing/PathHandle.h"
#include "world/pathing/PooledQueue.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace System
{
    class Time;
}

class ComponentDescription;
class ComponentEntity;
class PathRegions;
class PathThread;
class RouteCache;

// What stands on one tile of the map and how it may be walked.
struct Tile
{
    static constexpr int32_t CoverageKindCount = 9;

    ComponentEntity* blocking;  // the entity whose zone makes the tile an obstacle
    ComponentEntity* occupant;  // the entity whose footprint covers the tile
    Object::ExternalPtr<ComponentDescription> zone;  // the entity kind the tile remembers
    int32_t pathRegion;         // path-region id, -1 for none; derived, never saved
    uint8_t coverage[CoverageKindCount];
    uint16_t region;            // connectivity region, 0 for none
    uint8_t openCount;          // open claims on the tile
    uint8_t type;
    uint8_t roadType;           // 255: no road; a lower number is the better road
    uint8_t roadState;          // 128: planned
    uint8_t fertility;          // 255 = 1.0
    uint8_t meshCount;          // walkable meshes over the tile

    Tile();
};

// One entity (null for a road) on one tile, with a key to sort by.
struct TileEntityEntry
{
    int32_t tile;
    int32_t key;
    ComponentEntity* entity;
};

// The game-logic grid over the terrain: size x size tiles of one world unit (tile index x + size * y), the world
// centred on the origin, so the centre of tile (x, y) lies at (x - (size/2 - 0.5), y - (size/2 - 0.5)). Every tile
// records its blocking entity and occupant, the entity kind it remembers, its type (how it may be walked), its road
// bytes, fertility and the coverage counters components raise around themselves. Two kinds of connectivity are kept:
// connectivity regions (8-connected pieces of walkable tiles, recomputed lazily for reachability) and path regions
// (PathRegions, for distance estimates, with answers kept in a RouteCache for 120 s of game time or until the regions
// next change). The map owns the path thread, whose grid it keeps in step with every type and blocking change, and a
// picking scene of walkable meshes (bridges, floors) that lift the ground above the terrain.
//
// Entities stand on the map through footprints: a rectangle (x, y, width, height, tiles x..x+width-1 by
// y..y+height-1) already rotated, a footprint text and its rotation. The text holds rows of equal width, each followed
// by one separator that is never read, its first row the one of largest y at rotation 0; FootprintCharIndex finds a
// cell's character. '#' cells are occupied and take the footprint's type, '_' cells are occupied flat ground, '.'
// cells are open (no occupant, no blocking entity, an open claim while blocked), and any other character, or a cell
// past the text's end, is occupied with its type kept. An empty text makes every cell a '#' cell. Zones block their
// footprint (SetBlocking), map components occupy it (SetOccupant, ClearOccupant); footprint operations pass over
// cells outside the map (a saved rectangle is read before the map it lies on).
//
// Roads: a tile has a road type (255 none, a lower number the better road) and a road state (128 planned). PlanRoad
// registers a BuildRoad work per planned tile and keeps the tile in plannedRoads (in memory only); CompleteRoad
// finishes or removes the road and levels the tile's corners; RemoveRoad cancels a plan. A plan on a tile that is not
// a road surface holds one open claim until its road is cancelled or removed. A plan on a road surface without a road
// record takes none, and the map remembers (in memory) not to return one for it; a claim returned at 0 is ignored.
//
// The terrain, the town and the work manager of the running game come from RunningGame. Tile and rectangle arguments
// are trusted unless said otherwise: callers pass tiles inside the map. Main thread only; the path thread works on
// its own grid.
//
// Stored form (Persist), one serializer block of version 3: i32 size; i32 tile count; per tile the blocking and
// occupant entities (persisted-object references), the zone (resource reference), 9 u8 coverage, u16 region, (only
// in blocks older than version 3: one more u16, dropped), u8 open count, type, road type, road state, fertility and
// mesh count; 9 i16 coverage totals.
class TileMap
{
public:
    static constexpr int32_t BlockVersion = 3;

    // Tile types.
    enum TileType : uint8_t
    {
        RoadSurface = 0,         // finished roads
        SecondRoadSurface = 1,
        FlatGround = 2,          // flat low land; footprints' '_' cells; cleared roads
        LightFootprint = 3,
        HeavyFootprint = 4,
        BlockedFootprint = 5,
        HighLand = 6,            // land at height 2 or more
        ShallowWater = 7,
        DeepWater = 8,
        BoatFootprint = 9,       // walkable, and passable for boats
        Land = 10,               // other land below height 2
        FastFootprint = 11,
    };
    // Masks of types (bit 1 << (type & 31)).
    static constexpr uint32_t WalkableTypes = 0xe1f;
    // Where a citizen stands to deal with a building or to fetch water: the walkable types but the light and heavy
    // footprints.
    static constexpr uint32_t StandingTypes = 0xe07;
    static constexpr uint32_t BlockedTypes = 0x1e0;
    static constexpr uint32_t WaterTypes = 0x180;
    static constexpr uint32_t BoatTypes = 0x380;
    static constexpr int32_t TypeIndexBits = 31;
    // The tile's type as the path grid keeps it, and the grid's bit for a blocking entity.
    static constexpr uint8_t GridTypeBits = 0x7f;
    static constexpr uint8_t GridBlockedBit = 0x80;

    // Coverage kinds: five happiness sources, every other happiness kind, fire, an unused one, fishing.
    enum CoverageKind : int32_t
    {
        FirstHappinessCoverage = 0,
        HappinessSourceKinds = 5,
        OtherHappinessCoverage = 5,
        FireCoverage = 6,
        UnusedCoverage = 7,
        FishingCoverage = 8,
    };

    // Path profiles (SetPathProfile).
    enum PathProfile : int32_t
    {
        DefaultProfile = 0,
        FieldProfile = 1,
        UniformProfile = 2,
        WaterProfile = 3,
    };

    static constexpr int32_t BoatPathCells = 4096;
    static constexpr int32_t UniformPathCells = 2048;
    // How far FindNearbyPathRegion looks, in rings.
    static constexpr int32_t NearbyRegionRings = 3;
    // GetPathDistance's answers for tiles no walk joins and for a tile without a path region near it.
    static constexpr int32_t NoRoute = -1;
    static constexpr int32_t NoPathRegion = -2;
    // The span of game time a route length stays cached, in seconds.
    static constexpr float RouteExpirySeconds = 120.0f;
    // Ground rays start this high and reach this far down.
    static constexpr float GroundRayTop = 50.0f;
    static constexpr float GroundRayLength = 100.0f;

    // Footprint cell characters.
    static constexpr wchar_t OccupiedCell = L'#';
    static constexpr wchar_t FlatCell = L'_';
    static constexpr wchar_t OpenCell = L'.';
    // What a footprint cell does to its tile.
    enum FootprintCell : int32_t
    {
        OccupiedFootprintCell,  // '#', and every cell of an empty text
        FlatFootprintCell,      // '_'
        OpenFootprintCell,      // '.'
        KeptFootprintCell,      // any other character, or past the text's end
    };

    // The job category of road works.
    static constexpr int32_t RoadWorkMask = 0x2000;
    // How far FindDropTile looks, in rings, and the steepest ground it drops on without a mask.
    static constexpr int32_t DropTileRings = 6;
    static constexpr float DropTileNormalZ = 0.97f;

    // Size 0, no tiles, no path services, connectivity to be computed.
    TileMap();
    // Waits for the path thread to finish its queue before anything is freed.
    ~TileMap();
    TileMap(const TileMap&) = delete;
    TileMap& operator=(const TileMap&) = delete;

    // A new map of size x size tiles typed from the terrain: connectivity labelled, path services started, and
    // every flat tile beside water reported to the town (at most one water neighbour per tile, rows in order).
    void Init(int32_t size);
    // The path thread (diagonals, the default costs, the tiles copied into its grid), the path regions (brought up
    // to date at once) and the route cache. Services the map had are ended first.
    void StartPathThread();
    // Writes the map, or reads it: a block whose size is not the terrain's map size, whose tile count is not size
    // squared, or whose references are not entities and entity kinds is refused (false) and leaves the map empty,
    // as constructed. A read map recomputes its connectivity, starts its path services and rebuilds the terrain's
    // road meshes; a block older than version 2 retypes the free tiles without a road from the terrain.
    bool Persist(IO::Stream& stream);
    // The terrain's road meshes from the tiles' road bytes.
    void RebuildRoadMeshes();

    int32_t GetSize() const { return size; }
    int32_t GetTileCount() const { return tiles.GetCount(); }
    const Tile& GetTile(int32_t tile) const { return tiles[tile]; }
    int32_t GetTileX(int32_t tile) const { return tile % size; }
    int32_t GetTileY(int32_t tile) const { return tile / size; }
    bool IsInside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < size && y < size; }
    static uint32_t TypeBit(int32_t type) { return 1u << (type & TypeIndexBits); }
    bool IsWalkable(int32_t tile) const { return (TypeBit(tiles[tile].type) & WalkableTypes) != 0; }

    // Coordinates and ground.
    // The tile of the point, each coordinate clamped to the map.
    int32_t GetTileIndex(const Math::Vector3& position) const;
    // Whether the point's tile coordinates, unclamped, lie on the map.
    bool IsPositionInside(const Math::Vector3& position) const;
    // The centre of the tile at height 0.
    Math::Vector3 GetTileCentre(int32_t tile) const;
    // The ground under the point: the terrain, or a walkable mesh over the tile that lies above it (unless
    // terrainOnly). The normal of what was hit goes to normal when given.
    Math::Vector3 GetGroundPosition(const Math::Vector3& point, bool terrainOnly, Math::Vector3* normal) const;
    Math::Vector3 GetTileGroundPosition(int32_t tile, bool terrainOnly, Math::Vector3* normal) const;
    // The ground, meshes included, at the tile's minimum corner.
    Math::Vector3 GetTileCornerGroundPosition(int32_t tile) const;
    // The type the terrain gives the tile: by the height and slope of the ground at its centre.
    int32_t GetTypeFromTerrain(int32_t tile) const;

    // One tile each.
    ComponentEntity* GetBlocking(int32_t tile) const { return tiles[tile].blocking; }
    ComponentEntity* GetOccupant(int32_t tile) const { return tiles[tile].occupant; }
    // The blocking entity, else the occupant.
    ComponentEntity* GetEntityAt(int32_t tile) const;
    bool IsUnoccupied(int32_t tile) const { return tiles[tile].occupant == nullptr; }
    bool IsOpenTile(int32_t tile) const { return tiles[tile].openCount != 0; }
    bool HasZone(int32_t tile, const ComponentDescription* description) const;
    void SetZoneAt(int32_t tile, ComponentDescription* description);
    int32_t GetPathRegion(int32_t tile) const { return tiles[tile].pathRegion; }
    void SetPathRegion(int32_t tile, int32_t id) { tiles[tile].pathRegion = id; }
    int32_t GetRegion(int32_t tile) const { return tiles[tile].region; }
    int32_t GetTileType(int32_t tile) const { return tiles[tile].type; }
    uint8_t GetFertility(int32_t tile) const { return tiles[tile].fertility; }
    uint8_t GetMeshCount(int32_t tile) const { return tiles[tile].meshCount; }
    // Also sets the path grid's blocked bit to entity != null.
    void SetBlockingAt(int32_t tile, ComponentEntity* entity);
    // The type through SetTileType, then the occupant.
    void SetOccupantAt(ComponentEntity* entity, int32_t type, int32_t tile);
    // Stores the type; a change across walkable and blocked marks the connectivity and the tile's path-region block
    // dirty. Every change is forwarded to the path grid.
    void SetTileType(int32_t tile, int32_t type);
    // Whether a change from one type to the other crosses between walkable and blocked.
    static bool NoteTypeChange(int32_t oldType, int32_t newType);
    // With f = fertility / 255: f - x for x < 0, else f * f * x; stored truncated and clamped to 0..255.
    void AdjustFertility(int32_t tile, float x);
    // A finished road surface, a road type other than 0 and none, or a planned road.
    bool HasRoad(int32_t tile) const;

    // Zones over rectangles (x, y, width, height) inside the map.
    void SetZone(int32_t x, int32_t y, int32_t width, int32_t height, ComponentDescription* description);
    bool RectHasZone(int32_t x, int32_t y, int32_t width, int32_t height,
                     const ComponentDescription* description) const;

    // Coverage. Adds the amount (as a byte) to the kind's counter of every map tile within the radius of the
    // centre, then once to the kind's total.
    void AddCoverage(int32_t kind, int32_t cx, int32_t cy, int32_t radius, int32_t amount);
    // The fire counter of every map tile of the inclusive rectangle, then the fire total once.
    void AddFireCoverage(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t amount);
    bool IsOnFire(int32_t tile) const { return tiles[tile].coverage[FireCoverage] != 0; }
    bool HasFire() const { return coverageTotals[FireCoverage] > 0; }
    int32_t GetFishingCoverage(int32_t tile) const { return tiles[tile].coverage[FishingCoverage]; }
    // The happiness sources present minus the other happiness kinds, not below 0.
    int32_t CountHappinessKinds(int32_t tile) const;
    uint8_t GetCoverage(int32_t tile, int32_t kind) const { return tiles[tile].coverage[kind]; }
    int16_t GetCoverageTotal(int32_t kind) const { return coverageTotals[kind]; }

    // Walkable meshes, the counts raised and lowered over the rectangle's tiles on the map.
    unsigned AddMesh(Object::ExternalPtr<Picking::PickingMesh> mesh, const Math::Transform& transform, int32_t x,
                     int32_t y, int32_t width, int32_t height);
    void RemoveMesh(unsigned handle, int32_t x, int32_t y, int32_t width, int32_t height);
    // A mesh laid before a game was saved, into the picking scene again without touching the counts (the map brought
    // them back); its new handle.
    unsigned RestoreMesh(Object::ExternalPtr<Picking::PickingMesh> mesh, const Math::Transform& transform);

    // Footprints.
    // The index of cell (dx, dy) of a width x height rectangle in a footprint text of the rotation: rows of width + 1
    // characters at 0 and 180, of height + 1 at 90 and 270; any other rotation reads as 0.
    static int32_t FootprintCharIndex(int32_t dx, int32_t dy, int32_t width, int32_t height, int32_t rotation);
    // The tile mask of cell (dx, dy): with a mask list and a mask text, the list's mask its digit in the text picks;
    // typeMask for a cell without a digit that names one, and without a list or a text.
    static uint32_t GetFootprintCellMask(uint32_t typeMask, const Collection::Array<uint32_t>& maskList,
                                         const System::String& maskText, int32_t dx, int32_t dy, int32_t width,
                                         int32_t height, int32_t rotation);
    // What cell (dx, dy) of the footprint does to its tile.
    static FootprintCell GetFootprintCell(const System::String& footprint, int32_t dx, int32_t dy, int32_t width,
                                          int32_t height, int32_t rotation);
    // Every cell: an open cell gets no blocking entity, its path-grid bit cleared and one open claim more (entity)
    // or less (null); any other cell gets the entity as its blocking entity and the grid's bit for it. The same call
    // with null undoes a placement.
    void SetBlocking(ComponentEntity* entity, int32_t x, int32_t y, int32_t width, int32_t height,
                     const System::String& footprint, int32_t rotation);
    // Every cell: with an entity, a different occupant there is destroyed; the type becomes the given one on occupied
    // cells, flat ground on '_' cells, and stays otherwise (still forwarded to the path grid); the occupant becomes
    // the entity, null on open cells.
    void SetOccupant(ComponentEntity* entity, int32_t type, int32_t x, int32_t y, int32_t width, int32_t height,
                     const System::String& footprint, int32_t rotation);
    // Every '#' and '_' cell takes its type from the terrain again, flat ground instead of a blocked type while another
    // entity than this one blocks it; every cell loses its occupant.
    void ClearOccupant(ComponentEntity* entity, int32_t x, int32_t y, int32_t width, int32_t height,
                       const System::String& footprint, int32_t rotation);

    // Placement tests.
    // Whether a tile may take a footprint cell: on the map, its type in the mask, no blocking entity (or one of the
    // description, or allowBlocked), no open claim (or allowOpen), the ground at its centre (walkable meshes
    // included) no steeper than the normal's z and within maxHeightDiff of refHeight. The occupant is not tested.
    bool IsTilePlaceable(int32_t x, int32_t y, uint32_t typeMask, float minNormalZ, float maxHeightDiff,
                         float refHeight, bool allowBlocked, bool allowOpen,
                         const ComponentDescription* description) const;
    // Every cell (rows in ascending y, cells in ascending x, the first failure ends it) passes IsTilePlaceable, open
    // cells with allowOpen. With a mask list and a mask text, a cell's digit in the text picks its mask from the list;
    // a cell without a digit that names one takes typeMask.
    bool IsFootprintPlaceable(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t typeMask,
                              const Collection::Array<uint32_t>& maskList, const System::String& maskText,
                              float minNormalZ, float maxHeightDiff, float refHeight, bool allowBlocked,
                              const System::String& footprint, int32_t rotation,
                              const ComponentDescription* description) const;
    // Whether no tile of the rectangle's part on the map has a road; has an occupant.
    bool IsRectFreeOfRoads(int32_t x, int32_t y, int32_t width, int32_t height) const;
    bool IsRectUnoccupied(int32_t x, int32_t y, int32_t width, int32_t height) const;
    // Whether no tile of the rectangle's part on the map has an occupant with a natural resource (of the kind, when
    // one is given).
    bool IsRectClearOfResources(int32_t x, int32_t y, int32_t width, int32_t height,
                                const ComponentDescription* kind) const;

    // Collections and searches.
    // Per tile of the rectangle on the map (rows in ascending y): its occupant, then (includeRoads) an entry without
    // an entity when it has a road.
    void CollectInRect(int32_t x, int32_t y, int32_t width, int32_t height, Collection::Array<TileEntityEntry>& list,
                       bool includeRoads) const;
    // CollectInRect over the footprint of the entity's MapComponent; nothing without one.
    void CollectAroundEntity(const ComponentEntity* entity, Collection::Array<TileEntityEntry>& list,
                             bool includeRoads) const;
    // Of the eight neighbours on the map whose type is in the mask, the one nearest the target (x offsets -1, 0, 1,
    // within each y offsets -1, 0, 1; a later one only when strictly nearer); -1 for none.
    int32_t FindNeighbourToward(int32_t tile, int32_t target, uint32_t mask) const;
    // The first free tile (no occupant, no blocking entity) in rings 0 to 6 around the tile, each ring row by row:
    // with useMask one whose type is in the mask, else flat ground without an open claim whose ground normal has a z
    // of at least DropTileNormalZ; -1 for none.
    int32_t FindDropTile(int32_t tile, bool useMask, uint32_t mask) const;

    // Roads.
    // A better road type than the tile has (any replaces none): an earlier plan is cancelled, a tile that is not a
    // road surface and had no road takes an open claim, a BuildRoad work is registered, and the tile is planned.
    void PlanRoad(int32_t tile, uint8_t roadType, uint32_t roadKind,
                  Object::ExternalPtr<ComponentDescription> material);
    // Cancels a plan (its work removed, its claim returned, flat ground) and clears a road type without a record:
    // false. A finished road stays: true, so that the caller schedules its removal.
    bool RemoveRoad(int32_t tile);
    // The road work's end: type 2 removes the road (claim returned, flat ground), any other builds it (the state and
    // the type set, the tile's four corners levelled). The tile leaves the plans; the road meshes are rebuilt.
    void CompleteRoad(int32_t tile, uint8_t state, int32_t type);
    // Sets the terrain vertex at the minimum corner of every tile of the inclusive rectangle to height 0 (tiles past
    // the map's edge included, vertices off the terrain passed over), then rebuilds the road meshes.
    void UpdateTerrainHeights(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Whether a road's cancel or removal returns no claim (its plan took none).
    bool IsRoadUnclaimed(int32_t tile) const { return unclaimedRoads.Find(tile).IsValid(); }
    uint8_t GetOpenCount(int32_t tile) const { return tiles[tile].openCount; }
    uint8_t GetRoadType(int32_t tile) const { return tiles[tile].roadType; }
    uint8_t GetRoadState(int32_t tile) const { return tiles[tile].roadState; }

    // Connectivity and distances.
    // Relabels the connectivity regions when they are out of date.
    void UpdateRegions();
    bool AreRegionsDirty() const { return regionsDirty; }
    // True when the mask or either end holds a blocked type; otherwise whether both tiles share a region.
    bool IsReachable(uint32_t mask, int32_t a, int32_t b);
    // The tile's path region, else the first one within three rings; -1 when none.
    int32_t FindNearbyPathRegion(int32_t tile) const;
    // NoRoute when no walk joins the tiles: they are not reachable (IsReachable over the walkable types), or their
    // path regions have no route between them; NoPathRegion when a tile has no path region near it (or the map has
    // no path regions), which leaves the distance unknown; 1 within one path region; else the route length. Brings
    // the path regions up to date first; when that changed them, the route cache is emptied.
    int32_t GetPathDistance(int32_t a, int32_t b);
    // GetPathDistance, or size + the straight tile distance when that is negative: a place no walk reaches ranks
    // behind every place one does.
    int32_t GetTravelDistance(int32_t a, int32_t b);
    // For searches that take only places a walk reaches: NoRoute when GetPathDistance is, else GetTravelDistance.
    int32_t GetReachableDistance(int32_t a, int32_t b);
    void UpdateRouteCache(const System::Time& step);

    // Path requests, through the path thread.
    // The invalid handle, queuing nothing, for land tiles that cannot reach each other.
    PathHandle RequestPath(uint32_t mask, int32_t from, int32_t to);
    bool IsPathReady(const PathHandle& handle) const;
    int32_t TakePath(PathHandle& handle, int32_t max, int32_t* cells);
    // Gives up a request whose path will not be taken (PathThread::ReleasePath); the handle becomes {-1, 0}.
    void ReleasePath(PathHandle& handle);
    // The type costs and options of a profile; any other number changes nothing.
    void SetPathProfile(int32_t profile);
    // Through water and boat footprints, blocking until the answer is there; at most 4096 cells. The path thread's
    // costs, mask and options are put back as they were afterwards.
    int32_t FindBoatPath(int32_t from, int32_t to, int32_t* cells);
    // Every type costs 1, steps along the axes only; blocks until the answer is there; at most 2048 cells. The path
    // thread's costs, mask and options are put back as they were afterwards.
    int32_t FindUniformPath(uint32_t mask, int32_t from, int32_t to, int32_t* cells, bool manhattan,
                            bool avoidBlocked);

    // Keys each entry with the squared tile distance to the tile and sorts by key, nearest first.
    void SortByDistance(Collection::Array<TileEntityEntry>& list, int32_t tile) const;

    PathThread* GetPathThread() const { return pathThread; }
    PathRegions* GetPathRegions() const { return pathRegions; }
    RouteCache* GetRouteCache() const { return routeCache; }
    const Collection::Set<int32_t>& GetPlannedRoads() const { return plannedRoads; }
    Collection::Set<int32_t>& GetPlannedRoads() { return plannedRoads; }
    const Picking::Scene& GetPickingScene() const { return pickingScene; }

private:
    // Calls visit(tile, dx, dy) for each cell of the rectangle that lies on the map, rows in ascending y and cells in
    // ascending x; a visit that returns false ends the walk, and the result is then false.
    template <typename Visit>
    bool ForEachCellOnMap(int32_t x, int32_t y, int32_t width, int32_t height, Visit visit) const;
    // One open claim less, none below 0.
    void ReturnOpenClaim(int32_t tile);
    // The claim of the tile's road, unless its plan took none.
    void ReturnRoadClaim(int32_t tile);
    // The terrain vertices of UpdateTerrainHeights, without the road meshes.
    void LevelCorners(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // The scan-line fill of one connectivity region from the seed.
    void FloodFillRegion(int32_t seed, uint16_t id);
    // The distance of a pair GetPathDistance does not measure: size + the straight tile distance.
    int32_t UnmeasuredDistance(int32_t a, int32_t b) const;
    // Waits for the path thread and frees the path services.
    void StopPathServices();
    bool SerializeTiles(IO::Serializer& serializer, Collection::Array<Tile>& tiles, int32_t version);

    int32_t size;
    Picking::Scene pickingScene;
    PathThread* pathThread;    // owned
    PathRegions* pathRegions;  // owned
    RouteCache* routeCache;    // owned
    Collection::Array<Tile> tiles;
    int16_t coverageTotals[Tile::CoverageKindCount];
    bool regionsDirty;
    PooledQueue<int32_t> floodQueue;
    Collection::Set<int32_t> plannedRoads;
    // Tiles whose road holds no open claim; in memory only.
    Collection::Set<int32_t> unclaimedRoads;
};

template <typename Visit>
bool TileMap::ForEachCellOnMap(int32_t x, int32_t y, int32_t width, int32_t height, Visit visit) const
{
    const int64_t firstX = x > 0 ? x : 0;
    const int64_t firstY = y > 0 ? y : 0;
    const int64_t endX = static_cast<int64_t>(x) + width < size ? static_cast<int64_t>(x) + width : size;
    const int64_t endY = static_cast<int64_t>(y) + height < size ? static_cast<int64_t>(y) + height : size;
    for (int64_t ty = firstY; ty < endY; ++ty)
    {
        for (int64_t tx = firstX; tx < endX; ++tx)
        {
            const int32_t tile = static_cast<int32_t>(tx + size * ty);
            if (!visit(tile, static_cast<int32_t>(tx - x), static_cast<int32_t>(ty - y)))
                return false;
        }
    }
    return true;
}
