/*
 * Starts a repeatable game on the shipped data and gives tests the means to run it, place things
 * in it and read its stocks. StartTown comes first, since the other members work on the loop it
 * creates; TearDown then undoes the changes made to shared data and to path finding. Time advances
 * through Run, which RunUntil repeats second by second. The placing methods search outwards from a
 * starting point for suitable ground, then set an entity's footprint and model before handing it
 * to the entity manager. The counting methods read the game afresh on each call and keep nothing
 * between calls.
 */
#include "game/town/TownScenario.h"

#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/ToolController.h"
#include "world/generation/MapGenerator.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/pathing/PathThread.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include "object/ExternalFactory.h"
#include "object/ExternalList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // StartTown changes this kind and TearDown puts it back, so both must name the same resource.
    constexpr const wchar_t* ShippedCitizenPath = L"Game/Citizen/Citizen.rsc";
}

// Undoes StartTown in steps that each allow for a start that failed early: the saved factors may
// be absent and the loop or its tile map null. The shared citizen kind and the path thread are
// dealt with first, while the game still exists; the base class's teardown comes last.
void TownScenario::TearDown()
{
    // The shipped citizen kind as the cache holds it now: a save and restore may have read it anew (with its own
    // chances), and the one changed at the start may be gone.
    if (keptDiseaseFactors.has_value())
    {
        // A plain Find, not FindOrLoad: if the cache holds no citizen kind, there are no changed
        // values to put back and the block below is skipped.
        const ComponentDescription* citizenKind = Object::ExternalPtr<ComponentDescription>::Cast(
            Object::ExternalFactory::Get()->Find(System::Filename(ShippedCitizenPath)));
        if (CitizenDescription* values =
                citizenKind != nullptr ? citizenKind->GetDescription<CitizenDescription>() : nullptr)
        {
            values->DiseaseFactorHealthy = (*keptDiseaseFactors)[0];
            values->DiseaseFactorUnhealthy = (*keptDiseaseFactors)[1];
            values->DiseaseFactorOutbreak = (*keptDiseaseFactors)[2];
        }
        keptDiseaseFactors.reset();
    }
    if (loop != nullptr && loop->tileMap != nullptr)
        loop->tileMap->GetPathThread()->SetSynchronous(false);
    generator = Object::ExternalPtr<MapGenerator>();
    loadBit.reset();
    ShippedDataGameLoop::TearDown();
}

// Returns null after recording a failure when the shipped data lacks the map size or a start
// condition, so callers must check the result before using the loop. On success the game runs at
// the fixed speed, finds paths synchronously and, unless illness is asked for, has its disease
// factors at zero.
GameLoop* TownScenario::StartTown(bool illness, int32_t mapSize, ClimateGenerator* climate)
{
    Object::ExternalPtr<TerrainGenerator> terrain;
    int32_t sizeIndex = -1;
    FindShippedTerrain(mapSize, terrain, sizeIndex);
    if (terrain.IsNull() || sizeIndex < 0)
    {
        ADD_FAILURE() << "the shipped terrain list has no map of " << mapSize << " tiles";
        return nullptr;
    }
    // The load bit is in place before the start conditions are loaded and is set back to 0 right
    // after, so it covers this load alone. The object itself lives until TearDown.
    loadBit = std::make_unique<TestLoadBit>();
    const Object::ExternalPtr<Object::ExternalList> list(Object::ExternalPtr<Object::ExternalList>::Cast(
        Object::ExternalFactory::Get()->FindOrLoad(System::Filename(L"Game/StartCondition/StartConditions.rsc"))));
    // The first start condition in the list is used. It is kept in a member, as the game is given
    // a bare pointer to it.
    if (!list.IsNull() && list->GetResourceCount() > 0)
        generator = list->GetResource<MapGenerator>(0);
    Object::ExternalFactory::Get()->SetLoadBit(0);
    if (generator.IsNull())
    {
        ADD_FAILURE() << "the shipped start conditions have no start condition";
        return nullptr;
    }
    // The base class's name is needed here, because this class's own Run(float) hides the
    // inherited one.
    GameLoop& game = ShippedDataGameLoop::Run(new GameLoop(nullptr, -1, System::String(L"Haulford"), Seed, sizeIndex,
                                                           true, generator.Get(), terrain.Get(), climate));
    game.toolController->speed = SubStepsPerUpdate;
    // Paths are found as they are asked for, so that a run repeats exactly however busy the machine is.
    game.tileMap->GetPathThread()->SetSynchronous(true);
    // The town runs without illness: a citizen who died of one would leave the scenario's hands, and illness has
    // tests of its own.
    const Object::ExternalPtr<ComponentDescription> citizenKind = Kind(ShippedCitizenPath);
    // With illness wanted, values is null and keptDiseaseFactors stays empty, which also tells
    // TearDown that there is nothing to restore.
    if (CitizenDescription* values = citizenKind.IsNull() || illness
                                         ? nullptr
                                         : citizenKind->GetDescription<CitizenDescription>())
    {
        // The kind is shared through the resource cache, so the old values must be saved before
        // the zeros are written; otherwise the zeros would carry over into later tests in the same
        // process.
        keptDiseaseFactors = {values->DiseaseFactorHealthy, values->DiseaseFactorUnhealthy,
                              values->DiseaseFactorOutbreak};
        values->DiseaseFactorHealthy = 0.0f;
        values->DiseaseFactorUnhealthy = 0.0f;
        values->DiseaseFactorOutbreak = 0.0f;
    }
    return &game;
}

// Turns the time into whole updates, rounded up: a span worth 7.2 updates runs 8, so the game
// never runs for less than was asked. Zero or negative seconds run none.
void TownScenario::Run(float seconds)
{
    const int32_t updates = static_cast<int32_t>(std::ceil(seconds / (SubStep * SubStepsPerUpdate)));
    // A restored game starts at a speed of its own (the toolbar takes only its listed speeds).
    loop->toolController->speed = SubStepsPerUpdate;
    for (int32_t update = 0; update < updates; ++update)
    {
        // Path work still pending is finished before each update, so that its results do not
        // arrive at a moment that depends on the machine.
        loop->tileMap->GetPathThread()->WaitForIdle();
        loop->Update(System::Time(SubStep));
    }
}

// Checks the condition before each second of play, so one that already holds costs no game time. A
// limit of 2.5 allows three rounds, starting at 0, 1 and 2. The condition is evaluated again for
// the result, so it should have no side effects.
bool TownScenario::RunUntil(float seconds, const std::function<bool()>& condition)
{
    for (float run = 0.0f; run < seconds && !condition(); run += 1.0f)
        Run(1.0f);
    return condition();
}

// Leaves out citizens whose entity is gone or marked as removed, although the town's list may
// still name them. The pointers are a snapshot: take a new list after running the game, as
// citizens may die meanwhile.
std::vector<CitizenComponent*> TownScenario::Citizens() const
{
    std::vector<CitizenComponent*> citizens;
    const TownManager& town = *loop->townManager;
    for (int32_t i = 0; i < town.GetCitizenCount(); ++i)
    {
        CitizenComponent* citizen = town.GetCitizen(i);
        if (citizen->entity != nullptr && !citizen->entity->IsRemoved())
            citizens.push_back(citizen);
    }
    return citizens;
}

std::vector<CitizenComponent*> TownScenario::Adults() const
{
    std::vector<CitizenComponent*> adults;
    for (CitizenComponent* citizen : Citizens())
    {
        if (citizen->IsAdult())
            adults.push_back(citizen);
    }
    return adults;
}

// The yard is simply the first storage location in the town's list, or null when there is none. A
// test that adds storages should not assume that it reads them through here.
ComponentEntity* TownScenario::Yard() const
{
    const TownManager& town = *loop->townManager;
    return town.GetStorageLocationCount() > 0 ? town.GetStorageLocation(0) : nullptr;
}

// An entry counts once if it shares at least one bit with the mask, so a mask of several flags
// gives the total over all those goods without counting any twice. Without a yard the result is 0.
int32_t TownScenario::YardUnits(uint32_t mask) const
{
    const ComponentEntity* yard = Yard();
    const StorageComponent* stock = yard != nullptr ? yard->GetComponent<StorageComponent>() : nullptr;
    int32_t units = 0;
    for (int32_t i = 0; stock != nullptr && i < stock->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = stock->GetEntry(i);
        if ((StorageComponent::FlagsOf(entry.good.Get()) & mask) != 0)
            units += entry.amount;
    }
    return units;
}

int32_t TownScenario::AddGoods(uint32_t mask, int32_t units)
{
    return loop->townManager->DistributeResources(mask, units);
}

void TownScenario::ClearFromYard(const wchar_t* good)
{
    StorageComponent* stock = Yard()->GetComponent<StorageComponent>();
    const Object::ExternalPtr<ComponentDescription> kind = Good(good);
    // A failed ASSERT leaves only this function, and the calling test carries on. It also requires
    // the function to return void.
    ASSERT_TRUE(stock != nullptr && !kind.IsNull());
    stock->RemoveAmount(kind.Get(), stock->GetAmount(kind.Get()));
}

int32_t TownScenario::FoodEaten() const
{
    return UnitsUsed(TownManager::ClassFood);
}

// Counts the entries the log holds at the moment, so tests compare a count taken before an event
// with one taken after it.
int32_t TownScenario::CountEvents(int32_t type) const
{
    int32_t events = 0;
    for (int32_t i = 0; i < loop->eventLog->GetEntryCount(); ++i)
        events += loop->eventLog->GetEntry(i).type == type ? 1 : 0;
    return events;
}

// Walks every entity in the game and not just the yard, because homes, markets and workplaces can
// have storages too. Removed entities are passed over, so reservations left in them do not count.
int32_t TownScenario::ReservedUnits(uint32_t mask) const
{
    int32_t reserved = 0;
    for (int32_t i = 0; i < loop->entityManager->GetEntityCount(); ++i)
    {
        const ComponentEntity* entity = loop->entityManager->GetEntity(i);
        const StorageComponent* stock = entity->IsRemoved() ? nullptr : entity->GetComponent<StorageComponent>();
        for (int32_t e = 0; stock != nullptr && e < stock->GetEntryCount(); ++e)
        {
            if ((StorageComponent::FlagsOf(stock->GetEntry(e).good.Get()) & mask) != 0)
                reserved += stock->GetEntry(e).reserved;
        }
    }
    return reserved;
}

Object::ExternalPtr<ComponentDescription> TownScenario::Good(const wchar_t* id)
{
    // The part after the colon picks one resource inside the goods file: "wheat" gives
    // "Game/Goods/Goods.rsc:wheat".
    const std::wstring path = std::wstring(L"Game/Goods/Goods.rsc:") + id;
    return Object::ExternalPtr<ComponentDescription>(System::Filename(path.c_str()));
}

Object::ExternalPtr<ComponentDescription> TownScenario::Kind(const wchar_t* path)
{
    return Object::ExternalPtr<ComponentDescription>(System::Filename(path));
}

// Tries square rings of growing size around the yard's corner and takes the first rectangle that
// is free, flat and can be walked to from the yard. Without a yard or a fitting place it returns
// false and leaves x and y as they were.
bool TownScenario::FindOpenGround(int32_t width, int32_t height, int32_t& x, int32_t& y) const
{
    const ComponentEntity* yard = Yard();
    const MapComponent* footprint = yard != nullptr ? yard->GetComponent<MapComponent>() : nullptr;
    if (footprint == nullptr)
        return false;
    TileMap& map = *loop->tileMap;
    int32_t x0 = 0;
    int32_t y0 = 0;
    footprint->GetPosition(x0, y0);
    const int32_t from = x0 + map.GetSize() * y0;
    for (int32_t ring = 0; ring < map.GetSize() / 2; ++ring)
    {
        for (int32_t dy = -ring; dy <= ring; ++dy)
        {
            for (int32_t dx = -ring; dx <= ring; ++dx)
            {
                // Only the ring's edge is new, as the inner tiles were tried in earlier rings.
                // Ring 2 spans 25 offsets, of which 9 are skipped and 16 tried.
                if (std::max(std::abs(dx), std::abs(dy)) != ring)
                    continue;
                bool open = true;
                for (int32_t ty = y0 + dy; ty < y0 + dy + height && open; ++ty)
                {
                    // IsInside must come first: the later tests turn tx and ty into a tile index,
                    // which means nothing off the map.
                    for (int32_t tx = x0 + dx; tx < x0 + dx + width && open; ++tx)
                        open = map.IsInside(tx, ty) && map.IsRectUnoccupied(tx, ty, 1, 1) &&
                               map.GetTileType(tx + map.GetSize() * ty) == TileMap::FlatGround &&
                               map.GetOpenCount(tx + map.GetSize() * ty) == 0;
                }
                // The path test comes last, so it is made only for rectangles already found open.
                // It checks the rectangle's low corner tile alone, which stands for the whole.
                if (open && map.IsReachable(TileMap::WalkableTypes, from, x0 + dx + map.GetSize() * (y0 + dy)))
                {
                    x = x0 + dx;
                    y = y0 + dy;
                    return true;
                }
            }
        }
    }
    return false;
}

// Puts the building at the given tile without checking the ground, so callers choose a free place
// first. A kind without a placing description gets a single tile.
ComponentEntity* TownScenario::PlaceBuilding(ComponentDescription* kind, int32_t x, int32_t y)
{
    const CreatePlacedDescription* placed = kind->GetDescription<CreatePlacedDescription>();
    const int32_t width = placed != nullptr ? placed->width : 1;
    const int32_t height = placed != nullptr ? placed->height : 1;
    const TileMap& map = *loop->tileMap;
    // Tiles count from the map's corner, while world positions count from its middle. On a map of
    // 256 tiles, tile 130 lies at 2; a building 4 wide reaches to 6 and its model stands at 4.
    const float half = static_cast<float>(map.GetSize() / 2);
    const Math::Vector3 low = map.GetGroundPosition(
        Math::Vector3(static_cast<float>(x) - half, static_cast<float>(y) - half, 0.0f), false, nullptr);
    const Math::Vector3 high = map.GetGroundPosition(
        Math::Vector3(static_cast<float>(x + width) - half, static_cast<float>(y + height) - half, 0.0f), false,
        nullptr);
    ComponentEntity* building = new ComponentEntity(kind);
    if (MapComponent* footprint = building->GetComponent<MapComponent>())
        footprint->SetRect(x, y, width, height, 0);
    // The midpoint of two opposite corners also averages their ground heights, so on uneven ground
    // the model sits between the two.
    if (ModelComponent* model = building->GetComponent<ModelComponent>())
        model->SetTransform((low + high) * Math::Scalar(0.5f), 0.0f);
    // Added only once the footprint and model are set, so that the entity enters the game already
    // in its place.
    loop->entityManager->AddEntity(building, kind->updateGroup);
    return building;
}

// The growth is used only if the kind has a growth component; for other kinds, such as ones that
// do not grow, it is ignored.
ComponentEntity* TownScenario::PlaceNaturalResource(ComponentDescription* kind, int32_t tile, float growth)
{
    ComponentEntity* entity = new ComponentEntity(kind);
    if (NaturalResourceComponent* resource = entity->GetComponent<NaturalResourceComponent>())
        resource->PlaceOnTile(tile);
    if (GrowthComponent* grows = entity->GetComponent<GrowthComponent>())
        grows->SetGrowth(growth);
    loop->entityManager->AddEntity(entity, kind->updateGroup);
    return entity;
}

int32_t TownScenario::UnitsUsed(int32_t resourceClass) const
{
    const TownManager& town = *loop->townManager;
    // Each class has three series in a row, with use at offset 1 and production at offset 2. For
    // class 2 that is SeriesClassFirst + 7 here and + 8 in UnitsProduced.
    const int32_t series = TownManager::SeriesClassFirst + 3 * resourceClass + 1;
    // The recorded statistic and the town's running figure are added, as either alone would miss
    // part of the use.
    return town.SumStatistic(series, 0, town.GetStatisticLength() - 1) + town.GetClassUsed(resourceClass);
}

int32_t TownScenario::UnitsProduced(int32_t resourceClass) const
{
    const TownManager& town = *loop->townManager;
    const int32_t series = TownManager::SeriesClassFirst + 3 * resourceClass + 2;
    return town.SumStatistic(series, 0, town.GetStatisticLength() - 1) + town.GetClassProduced(resourceClass);
}

// Searches rings around the given tile for the nearest ground that takes the building and adds it
// there. Within a ring the lowest y wins, then the lowest x, so the same town gives the same
// place. Returns null if the kind cannot be loaded, has no placing description or fits nowhere.
ComponentEntity* TownScenario::PlaceFinished(const wchar_t* kindPath, int32_t x, int32_t y)
{
    const Object::ExternalPtr<ComponentDescription> kind = Kind(kindPath);
    const CreatePlacedDescription* placed = kind.IsNull() ? nullptr : kind->GetDescription<CreatePlacedDescription>();
    if (placed == nullptr)
        return nullptr;
    TileMap& map = *loop->tileMap;
    const int32_t size = map.GetSize();
    const int32_t w = placed->width;
    const int32_t h = placed->height;
    const Collection::Array<uint32_t> noMasks;
    const uint32_t flat = TileMap::TypeBit(TileMap::FlatGround);
    for (int32_t ring = 0; ring < size; ++ring)
    {
        for (int32_t sy = y - ring; sy <= y + ring; ++sy)
        {
            for (int32_t sx = x - ring; sx <= x + ring; ++sx)
            {
                const bool onRing = sy == y - ring || sy == y + ring || sx == x - ring || sx == x + ring;
                // Keeps the building and its border of one tile on the map. With a size of 256 and
                // a width of 4, sx runs from 1 to 250: the building ends at tile 253 and its
                // border at 254.
                if (!onRing || sx < 1 || sy < 1 || sx + w + 1 >= size || sy + h + 1 >= size)
                    continue;
                const float height = map.GetTileGroundPosition(sx + size * sy, false, nullptr).AsFloat3()[2];
                // A free tile all round, so that the use point and the neighbours stay open.
                if (!map.IsFootprintPlaceable(sx - 1, sy - 1, w + 2, h + 2, flat, noMasks, System::String(), 0.97f,
                                              0.25f, height, false, System::String(), 0, kind.Get()) ||
                    !map.IsRectUnoccupied(sx - 1, sy - 1, w + 2, h + 2))
                    continue;
                // The zero-cost rule is on only while the building is created and added, so the
                // rest of the game keeps its normal costs.
                loop->ruleFlags |= GameLoop::RuleZeroCost;
                ComponentEntity* building = PlaceBuilding(kind.Get(), sx, sy);
                loop->ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
                return building;
            }
        }
    }
    return nullptr;
}

// Walks the first river's course from its middle outwards, finds the nearest land on either side
// of each point and places the building there, turned towards the water. If the town must reach
// it, banks that cannot be walked to from the yard are passed over. The kind needs both a map and
// a model component.
ComponentEntity* TownScenario::PlaceOnRiverBank(const wchar_t* kindPath, bool servesTheTown)
{
    const Object::ExternalPtr<ComponentDescription> kind = Kind(kindPath);
    // EXPECT records the failure but lets the function go on, so the return below is still needed
    // to stop it.
    EXPECT_FALSE(kind.IsNull());
    const Collection::Array<Collection::Array<Math::Vector2>>& rivers = loop->terrain->GetRiverLines();
    EXPECT_GT(rivers.GetCount(), 0);
    if (kind.IsNull() || rivers.GetCount() == 0)
        return nullptr;
    TileMap& map = *loop->tileMap;
    const int32_t size = map.GetSize();
    const float half = static_cast<float>(size / 2);
    const Collection::Array<Math::Vector2>& course = rivers[0];
    std::vector<int32_t> inside;
    // The last point is left out because the flow is measured to the next one. Points within 8
    // tiles of the map's edge are dropped too, which leaves room for the footprint.
    for (int32_t i = 0; i + 1 < course.GetCount(); ++i)
    {
        const float x = course[i].X().AsFloat() + half;
        const float y = course[i].Y().AsFloat() + half;
        if (x >= 8.0f && y >= 8.0f && x < static_cast<float>(size - 8) && y < static_cast<float>(size - 8))
            inside.push_back(i);
    }
    EXPECT_FALSE(inside.empty());
    const int32_t yardTile = servesTheTown ? GetEntityTile(Yard()) : -1;
    // The course points from the middle outwards.
    std::vector<int32_t> order;
    for (size_t step = 0; step < inside.size(); ++step)
    {
        const size_t middle = inside.size() / 2;
        // Alternates around the middle: for five points the order is 2, 1, 3, 0, 4, and for four
        // it is 2, 1, 3, 0.
        const size_t at = step % 2 == 0 ? middle + step / 2 : middle - (step + 1) / 2;
        if (at < inside.size())
            order.push_back(inside[at]);
    }
    // Takes world positions, counted from the map's middle. The type is masked first, since the
    // tile value can carry other bits that would spoil the comparison; anything but shallow or
    // deep water counts as land.
    auto landAt = [&](float x, float y) {
        const int32_t type = map.GetTileType(map.GetTileIndex(Math::Vector3(x, y, 0.0f))) &
                             TileMap::TypeIndexBits;
        return type != TileMap::ShallowWater && type != TileMap::DeepWater;
    };
    for (const int32_t at : order)
    {
        const Math::Vector2 p = course[at];
        const Math::Vector2 along = course[at + 1] - course[at];
        // The bank: a side of the river across its flow, snapped to the map's axes, where the first land
        // lies k units off the course, the nearer side first; the post faces the water with its front row
        // on it.
        const float ax = along.X().AsFloat();
        const float ay = along.Y().AsFloat();
        const bool flowsAlongX = std::fabs(ax) >= std::fabs(ay);
        std::vector<std::pair<int32_t, float>> banks;
        for (const float side : {1.0f, -1.0f})
        {
            // (fx, fy) points from the bank to the water, so land is sought against it. For a
            // river along x and side 1 it is (0, -1), and the search goes towards greater y.
            const float fx = flowsAlongX ? 0.0f : -side;
            const float fy = flowsAlongX ? -side : 0.0f;
            // A side with no land within 24 units adds no bank, so the list may hold two, one or
            // none.
            for (int32_t k = 1; k <= 24; ++k)
            {
                if (!landAt(p.X().AsFloat() - fx * static_cast<float>(k),
                            p.Y().AsFloat() - fy * static_cast<float>(k)))
                    continue;
                banks.emplace_back(k, side);
                break;
            }
        }
        // Being stable, the sort keeps side 1 first when both banks are equally far, so the choice
        // repeats from run to run.
        std::stable_sort(banks.begin(), banks.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [bestK, side] : banks)
        {
            const float fx = flowsAlongX ? 0.0f : -side;
            const float fy = flowsAlongX ? -side : 0.0f;
            const float back = static_cast<float>(bestK) + 1.0f;
            // The land just behind the post's back row: the town must reach it on foot.
            const float bx = p.X().AsFloat() - fx * (back + 3.0f);
            const float by = p.Y().AsFloat() - fy * (back + 3.0f);
            // A bank that fails here gives way to the farther one, and then to the next point of
            // the course. The land test also spares the path search a spot that lies in water.
            if (servesTheTown && (!landAt(bx, by) ||
                                  !map.IsReachable(TileMap::WalkableTypes, yardTile,
                                                   map.GetTileIndex(Math::Vector3(bx, by, 0.0f)))))
                continue;
            const float yaw = Math::Vector3(fx, fy, 0.0f).Heading();
            const int32_t rotation = static_cast<int32_t>(std::lround(yaw / 90.0f)) * 90;
            const CreatePlacedDescription* placed = kind->GetDescription<CreatePlacedDescription>();
            int32_t w = placed != nullptr ? placed->width : 3;
            int32_t h = placed != nullptr ? placed->height : 4;
            // A quarter turn swaps the footprint's sides, as SetRect takes the width and height as
            // they lie on the map. A half turn leaves them alone.
            if (rotation == 90 || rotation == -90 || rotation == 270)
                std::swap(w, h);
            // The footprint's middle a unit behind the bank's edge.
            const float cx = p.X().AsFloat() - fx * back + half;
            const float cy = p.Y().AsFloat() - fy * back + half;
            // Rounds the corner to a whole tile: a middle at 100.2 with a width of 3 gives 98.7,
            // so the corner is tile 99.
            const int32_t x = static_cast<int32_t>(std::lround(cx - static_cast<float>(w) / 2.0f));
            const int32_t y = static_cast<int32_t>(std::lround(cy - static_cast<float>(h) / 2.0f));
            // Worked out again from the rounded corner, not from cx and cy, so that the model
            // stands exactly over its tiles. In the example above the middle moves from 100.2 to
            // 100.5, less the half map.
            const Math::Vector3 middle(static_cast<float>(x) + static_cast<float>(w) / 2.0f - half,
                                       static_cast<float>(y) + static_cast<float>(h) / 2.0f - half, 0.0f);
            ComponentEntity* post = new ComponentEntity(kind.Get());
            loop->ruleFlags |= GameLoop::RuleZeroCost;
            post->GetComponent<MapComponent>()->SetRect(x, y, w, h, rotation);
            post->GetComponent<ModelComponent>()->SetTransform(
                map.GetGroundPosition(middle, false, nullptr), static_cast<float>(rotation));
            loop->entityManager->AddEntity(post, kind->updateGroup);
            loop->ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
            return post;
        }
    }
    // Reached when no point of the course offered a bank: either no land lay near enough or, for a
    // post that serves the town, none could be walked to.
    ADD_FAILURE() << "no bank beside the river's course that the town reaches";
    return nullptr;
}
