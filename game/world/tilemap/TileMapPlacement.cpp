// The tile map's footprints, placement tests, searches and roads.
#include "world/tilemap/TileMap.h"

#include "economy/BuildRoad.h"
#include "economy/WorkManager.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/terrain/Terrain.h"
#include "world/terrain/TerrainOverlay.h"

#include <cmath>

// ---------------------------------------------------------------------------------------------------------------------
// Footprints

int32_t TileMap::FootprintCharIndex(int32_t dx, int32_t dy, int32_t width, int32_t height, int32_t rotation)
{
    // The text holds one row per line with one separator character after each, so the stride is
    // the row length plus one. Width and height are those of the rotated rectangle, so at 90 and
    // 270 a text row is as long as the height. Unrotated, the first text row is the highest dy:
    // with width 3 and height 2, cell (0, 0) gives 1 * 4 + 0 = 4, the start of the second row.
    switch (rotation)
    {
    case 90:
        return dx * (height + 1) + dy;
    case 180:
        return dy * (width + 1) + (width - 1 - dx);
    case 270:
        return (width - 1 - dx) * (height + 1) + (height - 1 - dy);
    default:
        return (height - 1 - dy) * (width + 1) + dx;
    }
}

TileMap::FootprintCell TileMap::GetFootprintCell(const System::String& footprint, int32_t dx, int32_t dy,
                                                 int32_t width, int32_t height, int32_t rotation)
{
    // Without a footprint text the whole rectangle counts as solid.
    if (footprint.IsEmpty())
        return OccupiedFootprintCell;
    const int32_t index = FootprintCharIndex(dx, dy, width, height, rotation);
    // A text shorter than the rectangle is allowed: cells past its end keep their tile type, as do
    // cells with an unrecognised character.
    if (index < 0 || index >= footprint.GetLength())
        return KeptFootprintCell;
    switch (footprint.Get()[index])
    {
    case OccupiedCell:
        return OccupiedFootprintCell;
    case FlatCell:
        return FlatFootprintCell;
    case OpenCell:
        return OpenFootprintCell;
    default:
        return KeptFootprintCell;
    }
}

void TileMap::ReturnOpenClaim(int32_t tile)
{
    // The count stops at zero, so an unmatched return cannot drive it negative and make the tile
    // look claimed.
    if (tiles[tile].openCount > 0)
        --tiles[tile].openCount;
}

// Passing an entity lays the footprint down and passing null takes it up again. Both calls need
// the same rectangle, text and rotation, because open cells are counted up by one and down by the
// other; a mismatch would leave claims behind.
void TileMap::SetBlocking(ComponentEntity* entity, int32_t x, int32_t y, int32_t width, int32_t height,
                          const System::String& footprint, int32_t rotation)
{
    ForEachCellOnMap(x, y, width, height, [&](int32_t tile, int32_t dx, int32_t dy) {
        // Flat and kept cells block just as occupied ones do; only open cells stay free of a
        // blocker.
        if (GetFootprintCell(footprint, dx, dy, width, height, rotation) != OpenFootprintCell)
        {
            SetBlockingAt(tile, entity);
            return true;
        }
        SetBlockingAt(tile, nullptr);
        // Open cells are counted rather than owned, since several footprints and a road may claim
        // the same tile at once.
        if (entity != nullptr)
            ++tiles[tile].openCount;
        else
            ReturnOpenClaim(tile);
        return true;
    });
}

void TileMap::SetOccupant(ComponentEntity* entity, int32_t type, int32_t x, int32_t y, int32_t width, int32_t height,
                          const System::String& footprint, int32_t rotation)
{
    ForEachCellOnMap(x, y, width, height, [&](int32_t tile, int32_t dx, int32_t dy) {
        ComponentEntity* former = tiles[tile].occupant;
        // Leaving the world takes the former occupant's own footprint off the map, this tile included.
        if (entity != nullptr && former != nullptr && former != entity && former->manager != nullptr)
            former->manager->DestroyEntity(former);
        const FootprintCell cell = GetFootprintCell(footprint, dx, dy, width, height, rotation);
        // Read only after the former occupant is destroyed, because taking its footprint off can
        // change this tile's type.
        const int32_t kept = tiles[tile].type;
        // Occupied cells take the given type and flat cells become FlatGround, while kept and open
        // cells are written back with the type they had.
        SetTileType(tile, cell == OccupiedFootprintCell ? type : cell == FlatFootprintCell ? FlatGround : kept);
        // A kept cell still records the entity as its occupant, although its type is left alone.
        tiles[tile].occupant = cell == OpenFootprintCell ? nullptr : entity;
        return true;
    });
}

void TileMap::ClearOccupant(ComponentEntity* entity, int32_t x, int32_t y, int32_t width, int32_t height,
                            const System::String& footprint, int32_t rotation)
{
    ForEachCellOnMap(x, y, width, height, [&](int32_t tile, int32_t dx, int32_t dy) {
        const FootprintCell cell = GetFootprintCell(footprint, dx, dy, width, height, rotation);
        // Only these two kinds of cell had their type overwritten by SetOccupant, so only they are
        // recomputed from the terrain.
        if (cell == OccupiedFootprintCell || cell == FlatFootprintCell)
        {
            int32_t type = GetTypeFromTerrain(tile);
            const ComponentEntity* blocking = tiles[tile].blocking;
            // Where the terrain yields a blocked type but another entity blocks the tile,
            // FlatGround is used instead. The departing entity's own blocking is ignored, so it
            // makes no difference whether SetBlocking has already cleared it.
            if ((TypeBit(type) & BlockedTypes) != 0 && blocking != nullptr && blocking != entity)
                type = FlatGround;
            SetTileType(tile, type);
        }
        tiles[tile].occupant = nullptr;
        return true;
    });
}

// ---------------------------------------------------------------------------------------------------------------------
// Placement tests

bool TileMap::IsTilePlaceable(int32_t x, int32_t y, uint32_t typeMask, float minNormalZ, float maxHeightDiff,
                              float refHeight, bool allowBlocked, bool allowOpen,
                              const ComponentDescription* description) const
{
    if (!IsInside(x, y))
        return false;
    const int32_t tile = x + size * y;
    const Tile& record = tiles[tile];
    if ((TypeBit(record.type) & typeMask) == 0)
        return false;
    // A blocked tile still passes if blocking is allowed, or if its blocker has the very
    // description passed in. A null description gives no such exemption.
    if (record.blocking != nullptr && !allowBlocked &&
        (description == nullptr || record.blocking->componentDescription.Get() != description))
        return false;
    // Tiles claimed by open cells or by roads accept only a cell that is itself open.
    if (!allowOpen && record.openCount != 0)
        return false;
    Math::Vector3 normal(0.0f, 0.0f, 1.0f);
    const Math::Vector3 ground = GetTileGroundPosition(tile, false, &normal);
    // The z part of the normal measures slope: 1 is level ground, and smaller values are steeper.
    if (normal.AsFloat3()[2] < minNormalZ)
        return false;
    // The height limit is inclusive and works both ways: with a reference of 10 and a limit of
    // 0.5, ground at 9.5 or 10.5 passes and 10.75 fails.
    return std::fabs(ground.AsFloat3()[2] - refHeight) <= maxHeightDiff;
}

uint32_t TileMap::GetFootprintCellMask(uint32_t typeMask, const Collection::Array<uint32_t>& maskList,
                                       const System::String& maskText, int32_t dx, int32_t dy, int32_t width,
                                       int32_t height, int32_t rotation)
{
    // The mask text is laid out and rotated like the footprint text, with a digit in each cell
    // choosing an entry of the list. Without either of them, one mask serves the whole footprint.
    if (maskList.GetCount() == 0 || maskText.IsEmpty())
        return typeMask;
    const int32_t index = FootprintCharIndex(dx, dy, width, height, rotation);
    const int32_t digit = index >= 0 && index < maskText.GetLength() ? maskText.Get()[index] - L'0' : -1;
    // Anything that is not a usable digit falls back to the common mask: with three masks, '2'
    // picks the last one, while '3', a letter or a cell past the end of the text gives typeMask.
    return digit >= 0 && digit <= 9 && digit < maskList.GetCount() ? maskList[digit] : typeMask;
}

bool TileMap::IsFootprintPlaceable(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t typeMask,
                                   const Collection::Array<uint32_t>& maskList, const System::String& maskText,
                                   float minNormalZ, float maxHeightDiff, float refHeight, bool allowBlocked,
                                   const System::String& footprint, int32_t rotation,
                                   const ComponentDescription* description) const
{
    for (int32_t dy = 0; dy < height; ++dy)
    {
        for (int32_t dx = 0; dx < width; ++dx)
        {
            const uint32_t mask = GetFootprintCellMask(typeMask, maskList, maskText, dx, dy, width, height, rotation);
            // Open cells may lie over other open claims, so two footprints can share their open
            // tiles, but a solid cell may not cover one.
            const bool open = GetFootprintCell(footprint, dx, dy, width, height, rotation) == OpenFootprintCell;
            // Every cell must pass, so a rectangle reaching over the map's edge is refused by the
            // IsInside test in IsTilePlaceable.
            if (!IsTilePlaceable(x + dx, y + dy, mask, minNormalZ, maxHeightDiff, refHeight, allowBlocked, open,
                                 description))
                return false;
        }
    }
    return true;
}

bool TileMap::IsRectFreeOfRoads(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    return ForEachCellOnMap(x, y, width, height, [this](int32_t tile, int32_t, int32_t) { return !HasRoad(tile); });
}

bool TileMap::IsRectUnoccupied(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    return ForEachCellOnMap(x, y, width, height,
                            [this](int32_t tile, int32_t, int32_t) { return tiles[tile].occupant == nullptr; });
}

bool TileMap::IsRectClearOfResources(int32_t x, int32_t y, int32_t width, int32_t height,
                                     const ComponentDescription* kind) const
{
    return ForEachCellOnMap(x, y, width, height, [this, kind](int32_t tile, int32_t, int32_t) {
        const ComponentEntity* occupant = tiles[tile].occupant;
        if (occupant == nullptr || occupant->GetComponent<NaturalResourceComponent>() == nullptr)
            return true;
        // With no kind given, any natural resource fails the test; with a kind, only resources of
        // that description do.
        return kind != nullptr && occupant->componentDescription.Get() != kind;
    });
}

// ---------------------------------------------------------------------------------------------------------------------
// Collections and searches

void TileMap::CollectInRect(int32_t x, int32_t y, int32_t width, int32_t height,
                            Collection::Array<TileEntityEntry>& list, bool includeRoads) const
{
    ForEachCellOnMap(x, y, width, height, [&](int32_t tile, int32_t, int32_t) {
        // Entries are made per tile, so an entity covering four tiles of the rectangle is listed
        // four times. Callers needing each entity once must filter the list.
        if (tiles[tile].occupant != nullptr)
            list.Add(TileEntityEntry{tile, 0, tiles[tile].occupant});
        // A road is marked by a null entity, and a tile with both an occupant and a road yields
        // two entries.
        if (includeRoads && HasRoad(tile))
            list.Add(TileEntityEntry{tile, 0, nullptr});
        return true;
    });
}

void TileMap::CollectAroundEntity(const ComponentEntity* entity, Collection::Array<TileEntityEntry>& list,
                                  bool includeRoads) const
{
    const MapComponent* map = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    // A null entity or one without a MapComponent leaves the list as it was.
    if (map != nullptr)
        CollectInRect(map->x, map->y, map->width, map->height, list, includeRoads);
}

// Looks one step ahead among the eight neighbours, not along a path. The tile itself is no
// candidate, so the result may lie farther from the target than the starting tile does. Returns -1
// if no neighbour matches the mask.
int32_t TileMap::FindNeighbourToward(int32_t tile, int32_t target, uint32_t mask) const
{
    const int32_t x = tile % size;
    const int32_t y = tile / size;
    const int32_t targetX = target % size;
    const int32_t targetY = target / size;
    int32_t found = -1;
    int32_t nearest = 0;
    for (int32_t ox = -1; ox <= 1; ++ox)
    {
        for (int32_t oy = -1; oy <= 1; ++oy)
        {
            const int32_t nx = x + ox;
            const int32_t ny = y + oy;
            if ((ox == 0 && oy == 0) || !IsInside(nx, ny))
                continue;
            const int32_t neighbour = nx + size * ny;
            if ((TypeBit(tiles[neighbour].type) & mask) == 0)
                continue;
            // Squared distances order the same way as real ones. From (5, 5) toward (8, 5),
            // neighbour (6, 5) scores 4 and (6, 4) scores 5, so the straight step wins.
            const int32_t distance = (nx - targetX) * (nx - targetX) + (ny - targetY) * (ny - targetY);
            // The strict comparison keeps the first of equally near neighbours, which favours the
            // lower x and then the lower y.
            if (found < 0 || distance < nearest)
            {
                found = neighbour;
                nearest = distance;
            }
        }
    }
    return found;
}

int32_t TileMap::FindDropTile(int32_t tile, bool useMask, uint32_t mask) const
{
    const int32_t x = tile % size;
    const int32_t y = tile / size;
    // Searches square rings outward, starting with the tile itself at k = 0, so the first hit lies
    // in the nearest ring that has one. Within a ring the lowest row comes first, not the shortest
    // straight distance.
    for (int32_t k = 0; k <= DropTileRings; ++k)
    {
        for (int32_t cy = y - k; cy <= y + k; ++cy)
        {
            for (int32_t cx = x - k; cx <= x + k; ++cx)
            {
                // Skips the ring's interior, which smaller values of k have already tested: at k =
                // 2, 16 of the 25 cells remain.
                if ((std::abs(cx - x) != k && std::abs(cy - y) != k) || !IsInside(cx, cy))
                    continue;
                const int32_t cell = cx + size * cy;
                const Tile& record = tiles[cell];
                if (record.occupant != nullptr || record.blocking != nullptr)
                    continue;
                // With a mask the type alone decides; open claims and slope are checked only in
                // the search without one.
                if (useMask)
                {
                    if ((TypeBit(record.type) & mask) != 0)
                        return cell;
                    continue;
                }
                if (record.type != FlatGround || record.openCount != 0)
                    continue;
                Math::Vector3 normal(0.0f, 0.0f, 1.0f);
                GetTileGroundPosition(cell, false, &normal);
                if (normal.AsFloat3()[2] >= DropTileNormalZ)
                    return cell;
            }
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------------
// Roads

void TileMap::ReturnRoadClaim(int32_t tile)
{
    // A tile in unclaimedRoads never had its openCount raised for the road. Lowering the count for
    // it would take away a claim belonging to some footprint, so only the set entry is dropped.
    auto unclaimed = unclaimedRoads.Find(tile);
    if (unclaimed.IsValid())
        unclaimedRoads.Remove(unclaimed.GetNode());
    else
        ReturnOpenClaim(tile);
}

void TileMap::PlanRoad(int32_t tile, uint8_t roadType, uint32_t roadKind,
                       Object::ExternalPtr<ComponentDescription> material)
{
    // Lower road type values take precedence: a plan goes ahead only if its value is below the
    // tile's current one. An equal type is ignored, and NoRoad has to be above every real type for
    // bare tiles to accept plans.
    if (roadType >= tiles[tile].roadType)
        return;
    // The earlier plan is withdrawn first, with its work and its claim, which also resets the tile
    // to NoRoad. The branch below then takes a fresh claim, so replacing a plan does not count the
    // tile twice.
    if (plannedRoads.Find(tile).IsValid())
        RemoveRoad(tile);
    Tile& record = tiles[tile];
    // A plan over a finished road keeps that road's claim, or its lack of one.
    if (record.roadType == RoadTileBytes::NoRoad)
    {
        // A tile whose type is already a road surface gets no claim, and the set remembers this
        // for ReturnRoadClaim.
        if (record.type != RoadSurface && record.type != SecondRoadSurface)
            ++record.openCount;
        else
            unclaimedRoads.Insert(tile);
    }
    if (WorkManager* works = RunningGame::GetWorkManager())
        works->AddWork(new BuildRoad(nullptr, tile, roadKind, material), RoadWorkMask, false, -1);
    plannedRoads.Insert(tile);
    record.roadType = roadType;
    record.roadState = RoadTileBytes::PlannedState;
}

// Returns true only for a finished road with no plan on it, which is left untouched for the caller
// to deal with. In the other cases the tile ends up as FlatGround without a road, and the result
// is false.
bool TileMap::RemoveRoad(int32_t tile)
{
    bool planned = false;
    auto plan = plannedRoads.Find(tile);
    if (plan.IsValid())
    {
        if (WorkManager* works = RunningGame::GetWorkManager())
        {
            const Work* work = works->FindWorkAtTile(tile);
            // Other kinds of work found on the tile are left alone; only road building belongs to
            // the plan.
            if (work != nullptr && work->IsDerivedFrom(BuildRoad::TypeId()))
                works->RemoveWork(work->id);
        }
        plannedRoads.Remove(plan.GetNode());
        planned = true;
    }
    Tile& record = tiles[tile];
    if (record.roadType == RoadTileBytes::NoRoad)
    {
        unclaimedRoads.RemoveKey(tile);
        SetTileType(tile, FlatGround);
        return false;
    }
    if (!planned)
        return true;
    // The claim goes back before the road bytes are cleared, ending what PlanRoad began.
    ReturnRoadClaim(tile);
    record.roadType = RoadTileBytes::NoRoad;
    record.roadState = 0;
    SetTileType(tile, FlatGround);
    return false;
}

void TileMap::CompleteRoad(int32_t tile, uint8_t state, int32_t type)
{
    Tile& record = tiles[tile];
    // FlatGround as the finished type means the road is gone, so its claim and bytes are released.
    // Any other type keeps the claim, along with the roadType that PlanRoad stored.
    if (type == FlatGround)
    {
        ReturnRoadClaim(tile);
        record.roadType = RoadTileBytes::NoRoad;
        record.roadState = 0;
        SetTileType(tile, FlatGround);
    }
    else
    {
        record.roadState = state;
        SetTileType(tile, type);
        const int32_t x = tile % size;
        const int32_t y = tile / size;
        // One tile has four corner vertices and the bounds are inclusive, hence x to x + 1 and y
        // to y + 1.
        LevelCorners(x, y, x + 1, y + 1);
    }
    plannedRoads.RemoveKey(tile);
    // Once for the levelling and the road bytes together: the meshes read the road bytes alone.
    RebuildRoadMeshes();
}

void TileMap::UpdateTerrainHeights(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    LevelCorners(x0, y0, x1, y1);
    RebuildRoadMeshes();
}

void TileMap::LevelCorners(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    Terrain* terrain = RunningGame::GetTerrain();
    if (terrain == nullptr)
        return;
    // Moves tile indices to world coordinates centred on the map: with size 64 the offset is 31.5,
    // so index 0 lands at -31.5 and index 63 at 31.5.
    const float offset = static_cast<float>(size / 2) - 0.5f;
    for (int32_t y = y0; y <= y1; ++y)
    {
        for (int32_t x = x0; x <= x1; ++x)
        {
            // The vertex under the tile's centre, rounded down to the tile's minimum corner, at height 0.
            terrain->SetHeight(
                Math::Vector3(static_cast<float>(x) - offset, static_cast<float>(y) - offset, 0.0f));
        }
    }
}
