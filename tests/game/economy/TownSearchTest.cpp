// The storage locations and the town's searches on picture maps: which candidate wins, where the citizen stands, and
// what is never chosen.
#include "game/entity/EntityFixture.h"
#include "game/world/tilemap/TileMapFixture.h"

#include "application/GameLoop.h"
#include "citizen/CitizenComponent.h"
#include "citizen/ResidenceComponent.h"
#include "economy/CemeteryComponent.h"
#include "economy/HappinessComponent.h"
#include "economy/HealerComponent.h"
#include "economy/MarketLocationComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/StorageLocationComponent.h"
#include "economy/TownManager.h"
#include "economy/WellComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/InteractDescription.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "entity/StateMachineComponent.h"
#include "interface/tools/ToolDescriptions.h"
#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "object/Factory.h"
#include "resource-writer/PointListWriter.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // A place in tiles of the 64-tile maps: a use point's tile, or a footprint's corner.
    struct Spot
    {
        int32_t x;
        int32_t y;
    };

    constexpr uint32_t AnyGood = 0xFFFFFFFFu;

    // Buildings on picture maps of 64 tiles (blocks of 8 x 8 tiles: travel distance 1 within a block, 8 to the next
    // block along a row or column), the running game a constructed game loop with its generator, the test's map and
    // town. Each building has a model at the centre of its footprint and use points at the centres of the tiles
    // given.
    struct TownSearchTest : TileMapFixture::TileMapTest
    {
        void SetUp() override
        {
            TileMapTest::SetUp();
            game.reset(new GameLoop(nullptr, -1, System::String(), 1, 0, true, nullptr, nullptr));
            GameLoop::_singleton = game.get();
            RunningGame::SetRandom(&random);
            model = new ModelDescription();
            model->defaultMeshVariant = -1;
            Cache(model, L"Models\\Model.rsc:resource");
            footprint = new MapDescription();
            footprint->occupyOnAdd = false;
            Cache(footprint, L"Maps\\Map.rsc:resource");
        }

        void TearDown() override
        {
            made.clear();
            RunningGame::SetTileMap(nullptr);
            RunningGame::SetRandom(nullptr);
            game->tileMap = nullptr;
            game.reset();
            GameLoop::_singleton = nullptr;
            TileMapTest::TearDown();
        }

        TileMap& Picture(const std::vector<std::string>& rows)
        {
            TileMap& picture = PictureMap(64, rows);
            game->tileMap = &picture;
            RunningGame::SetTileMap(&picture);
            return picture;
        }

        TileMap& Flat() { return Picture({}); }

        void Cache(Object::External* resource, const std::wstring& path)
        {
            resource->SetPath(System::Filename(path.c_str()));
            cache->Add(resource);
        }

        std::wstring NextPath(const wchar_t* folder)
        {
            return std::wstring(folder) + L"\\R" + std::to_wstring(++paths) + L".rsc:resource";
        }

        // An interaction description whose use points lie at the tiles' centres, relative to a model at (x, y).
        Description* UsePoints(const std::vector<Spot>& spots, const Spot& at, int32_t w, int32_t h)
        {
            ResourceWriter::PointListDescription list;
            for (const Spot& spot : spots)
            {
                Pathfinding::PointList::Point point;
                point.name = System::String(InteractDescription::PointKindNames[InteractDescription::UsePoint]);
                point.position = Math::Vector3(static_cast<float>(spot.x - at.x) + 0.5f - w * 0.5f,
                                               static_cast<float>(spot.y - at.y) + 0.5f - h * 0.5f, 0.0f);
                list.points.Add(point);
            }
            const std::wstring file = L"Points\\List" + std::to_wstring(++paths) + L".pl";
            EXPECT_TRUE(ResourceWriter::WritePointList(
                Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(file.c_str()), true)),
                list));
            InteractDescription* interact = new InteractDescription();
            interact->pointList = Object::ExternalPtr<Pathfinding::PointList>(System::Filename(file.c_str()));
            interact->MakePoints();
            Cache(interact, NextPath(L"Interact"));
            return interact;
        }

        // A building of a w x h footprint at the corner with the descriptions, use points at the spots (none: no
        // interaction component at all when withInteract is false), not added to the world.
        ComponentEntity* Building(const Spot& at, int32_t w, int32_t h, std::vector<Description*> descriptions,
                                  const std::vector<Spot>& uses, bool withInteract = true)
        {
            ComponentDescription* kind = new ComponentDescription();
            kind->descriptions.Add(Object::ExternalPtr<Description>(model));
            kind->descriptions.Add(Object::ExternalPtr<Description>(footprint));
            if (withInteract)
                kind->descriptions.Add(Object::ExternalPtr<Description>(UsePoints(uses, at, w, h)));
            for (Description* description : descriptions)
                kind->descriptions.Add(Object::ExternalPtr<Description>(description));
            Cache(kind, NextPath(L"Kinds"));
            made.emplace_back(new ComponentEntity(kind));
            ComponentEntity* entity = made.back().get();
            entity->GetComponent<MapComponent>()->SetRect(at.x, at.y, w, h, 0);
            const int32_t half = map->GetSize() / 2;
            entity->GetComponent<ModelComponent>()->SetTransform(
                Math::Vector3(at.x + w * 0.5f - half, at.y + h * 0.5f - half, 0.0f), 0.0f);
            return entity;
        }

        // A description that makes a component of the class.
        Description* Makes(uint32_t componentType)
        {
            EntityFixture::ProbeDescription* description = new EntityFixture::ProbeDescription();
            description->componentType = componentType;
            Cache(description, NextPath(L"Probe"));
            return description;
        }

        template <typename T>
        T* Describe()
        {
            T* description = new T();
            Cache(description, NextPath(L"Descriptions"));
            return description;
        }

        StorageLocationDescription* LocationOf(uint32_t mask)
        {
            StorageLocationDescription* location = Describe<StorageLocationDescription>();
            location->acceptedMask = mask;
            return location;
        }

        // A storage location of 1 x 1 at the spot whose use points lie at the uses, holding the capacity of goods
        // of the storage mask, registered with the town.
        ComponentEntity* Storage(const Spot& at, const std::vector<Spot>& uses, int32_t capacity = 100,
                                 uint32_t storageMask = AnyGood, uint32_t locationMask = 0)
        {
            ComponentEntity* entity =
                Building(at, 1, 1, {Describe<StorageDescription>(), LocationOf(locationMask)}, uses);
            entity->GetComponent<StorageComponent>()->Reset(storageMask, capacity);
            town->AddStorageLocation(entity);
            return entity;
        }

        // A good of the flags.
        ComponentDescription* Good(uint32_t flags)
        {
            RawMaterialDescription* material = Describe<RawMaterialDescription>();
            material->flags = flags;
            ComponentDescription* kind = new ComponentDescription();
            kind->descriptions.Add(Object::ExternalPtr<Description>(material));
            Cache(kind, NextPath(L"Goods"));
            return kind;
        }

        int32_t Tile(const Spot& spot) const { return At(spot.x, spot.y); }
        Math::Vector3 Centre(const Spot& spot) const
        {
            return map->GetTileGroundPosition(Tile(spot), false, nullptr);
        }

        static void ExpectAt(const Math::Vector3& expected, const Math::Vector3& actual)
        {
            EXPECT_NEAR(expected.AsFloat3()[0], actual.AsFloat3()[0], 1e-3f);
            EXPECT_NEAR(expected.AsFloat3()[1], actual.AsFloat3()[1], 1e-3f);
        }

        std::unique_ptr<GameLoop> game;
        System::Random random;
        ModelDescription* model = nullptr;
        MapDescription* footprint = nullptr;
        std::vector<std::unique_ptr<ComponentEntity>> made;
        int32_t paths = 0;
    };
}

// ---------------------------------------------------------------------------------------------------------------------
// Storage locations

// The description's mask decides what may be dropped; 0 hands the decision to the storage's own mask.
TEST_F(TownSearchTest, AStorageLocationTakesTheGoodsOfItsOwnMaskOrElseOfItsStorage)
{
    Flat();
    ComponentDescription* food = Good(RawMaterialDescription::FlagFood);
    ComponentDescription* logs = Good(RawMaterialDescription::FlagWood);
    struct Case
    {
        uint32_t location;
        uint32_t storage;
        uint32_t mask;
        bool food;
        bool logs;
    };
    const Case cases[] = {
        {RawMaterialDescription::FlagFood, 0xffff, RawMaterialDescription::FlagFood, true, false},
        {0, 0xffff, 0xffff, true, true},
        {0, RawMaterialDescription::FlagWood, RawMaterialDescription::FlagWood, false, true},
        {0, 0, 0, false, false},
    };
    for (const Case& c : cases)
    {
        ComponentEntity* entity = Storage({4, 4}, {{4, 5}}, 10, c.storage, c.location);
        const StorageLocationComponent& location = *entity->GetComponent<StorageLocationComponent>();
        EXPECT_EQ(c.mask, location.GetAcceptedMask()) << c.location << " " << c.storage;
        EXPECT_EQ(c.food, location.Accepts(food)) << c.location << " " << c.storage;
        EXPECT_EQ(c.logs, location.Accepts(logs)) << c.location << " " << c.storage;
        EXPECT_EQ(c.logs, town->CanStoreAnywhere(logs, 10)) << c.location << " " << c.storage;
        EXPECT_FALSE(town->CanStoreAnywhere(logs, 11));
        town->RemoveStorageLocation(entity);
    }
    EXPECT_EQ(StorageLocationDescription::TypeId(), Object::Factory::GetTypeIdFromName(L"StorageLocationDescription"));
    EXPECT_EQ(StorageLocationComponent::TypeId(), LocationOf(0)->GetComponentType());
}

// Operating lists the building with the town; removal ordered and leaving the world take out every occurrence, goods
// or not. The stored form holds no registration.
TEST_F(TownSearchTest, AStorageLocationIsListedWhileItOperates)
{
    Flat();
    ComponentEntity* entity =
        Building({4, 4}, 1, 1, {Describe<StorageDescription>(), LocationOf(0), Describe<StateMachineDescription>()}, {});
    StateMachine& machine = entity->GetComponent<StateMachineComponent>()->machine;
    entity->AddToWorld();
    machine.Process(System::Time(), false, false);
    ASSERT_EQ(1, town->GetStorageLocationCount());
    EXPECT_EQ(entity, town->GetStorageLocation(0));

    entity->GetComponent<StorageComponent>()->Reset(AnyGood, 10);
    entity->GetComponent<StorageComponent>()->AddAmount(Good(RawMaterialDescription::FlagWood), 5);
    town->AddStorageLocation(entity);
    machine.RequestState(3);
    machine.Process(System::Time(), false, false);
    EXPECT_EQ(3, machine.GetState());
    EXPECT_EQ(0, town->GetStorageLocationCount());

    town->AddStorageLocation(entity);
    town->AddStorageLocation(entity);
    entity->RemoveFromWorld();
    EXPECT_EQ(0, town->GetStorageLocationCount());
}

// Use points: the nearest reachable one, ties to the earlier; none reachable, or interaction points without a use
// point: unreachable.
TEST_F(TownSearchTest, TheDropPointIsTheNearestReachableUsePoint)
{
    // A wall of high land down column 32 parts the west from the east.
    std::vector<std::string> rows(64, std::string(64, '.'));
    for (std::string& row : rows)
        row[32] = '#';
    Picture(rows);
    const int32_t from = At(4, 4);
    struct Case
    {
        const char* name;
        std::vector<Spot> uses;
        int32_t distance;
        int32_t chosen;  // index into uses
    };
    const std::vector<Case> cases = {
        {"the nearer of two, listed second", {{20, 4}, {12, 4}}, 8, 1},
        {"equal distances: the first", {{12, 4}, {13, 5}}, 8, 0},
        {"the reachable one beyond the wall's", {{40, 4}, {20, 4}}, 16, 1},
        {"in the start's own block", {{30, 30}, {6, 6}}, 1, 1},
        {"all beyond the wall", {{40, 4}, {50, 50}}, -1, -1},
        {"no use point", {}, -1, -1},
    };
    for (const Case& c : cases)
    {
        ComponentEntity* entity = Building({20, 20}, 2, 2, {LocationOf(0)}, c.uses);
        Math::Vector3 position(-100.0f, -100.0f, -100.0f);
        EXPECT_EQ(c.distance, entity->GetComponent<StorageLocationComponent>()->GetDropPoint(from, position)) << c.name;
        if (c.chosen >= 0)
            ExpectAt(Centre(c.uses[c.chosen]), position);
        else
            ExpectAt(Math::Vector3(-100.0f, -100.0f, -100.0f), position);
    }
    // Off the map, nothing is measured.
    Math::Vector3 position;
    EXPECT_EQ(-1, Building({20, 20}, 1, 1, {LocationOf(0)}, {{12, 4}})
                      ->GetComponent<StorageLocationComponent>()
                      ->GetDropPoint(-1, position));
}

// Without interaction points the citizen stands on a standing tile of the footprint or the ring around it: of a
// 2 x 2 yard at (10, 10), rows and columns 9 to 12, row by row from the lowest, each from the lowest column.
TEST_F(TownSearchTest, AYardWithoutInteractionPointsIsServedFromAroundAndOnItsFootprint)
{
    TileMap& tiles = Flat();
    // Footprint ground all round (walkable, but not where anyone stands) but for the open tiles of each case.
    auto reset = [&] {
        for (int32_t y = 6; y <= 15; ++y)
        {
            for (int32_t x = 6; x <= 15; ++x)
                tiles.SetTileType(At(x, y), TileMap::HeavyFootprint);
        }
    };
    ComponentEntity* yard = Building({10, 10}, 2, 2, {LocationOf(0)}, {}, false);
    const StorageLocationComponent& location = *yard->GetComponent<StorageLocationComponent>();
    const int32_t from = At(40, 40);
    for (int32_t y = 7; y <= 14; ++y)
    {
        for (int32_t x = 7; x <= 14; ++x)
        {
            reset();
            tiles.SetTileType(At(x, y), TileMap::FlatGround);
            Math::Vector3 position;
            const bool candidate = x >= 9 && x <= 12 && y >= 9 && y <= 12;
            const int32_t distance = location.GetDropPoint(from, position);
            EXPECT_EQ(candidate, distance >= 0) << x << ", " << y;
            if (candidate)
            {
                EXPECT_EQ(tiles.GetTravelDistance(At(x, y), from), distance);
                ExpectAt(Centre({x, y}), position);
            }
        }
    }
    // Equal distances: the lower row wins over the lower column.
    reset();
    tiles.SetTileType(At(9, 12), TileMap::Land);
    tiles.SetTileType(At(12, 9), TileMap::RoadSurface);
    Math::Vector3 position;
    EXPECT_EQ(tiles.GetTravelDistance(At(12, 9), from), location.GetDropPoint(from, position));
    ExpectAt(Centre({12, 9}), position);
}

// ---------------------------------------------------------------------------------------------------------------------
// Searches

// Equal storages give the first registered; an unreachable drop point is never chosen, even alone; the excluded
// entity, a storage without room and, for a pickup, one without the available amount are passed over.
TEST_F(TownSearchTest, TheStorageSearchTakesTheFirstOfEqualStoragesAndOnlyReachableOnes)
{
    std::vector<std::string> rows(64, std::string(64, '.'));
    for (std::string& row : rows)
        row[32] = '#';
    Picture(rows);
    ComponentDescription* logs = Good(RawMaterialDescription::FlagWood);
    const int32_t from = At(4, 4);
    Math::Vector3 position;

    // Its tile in the west, its only use point beyond the wall.
    ComponentEntity* walledOff = Storage({12, 4}, {{40, 4}});
    EXPECT_EQ(nullptr, town->FindNearestStorage(from, logs, 5, true, nullptr, position));
    ExpectAt(Math::Vector3(), position);

    ComponentEntity* first = Storage({20, 4}, {{20, 5}});
    ComponentEntity* second = Storage({21, 4}, {{21, 5}});
    EXPECT_EQ(first, town->FindNearestStorage(from, logs, 5, true, nullptr, position));
    ExpectAt(Centre({20, 5}), position);
    EXPECT_EQ(second, town->FindNearestStorage(from, logs, 5, true, first, position));
    first->GetComponent<StorageComponent>()->SetCapacity(4);
    EXPECT_EQ(second, town->FindNearestStorage(from, logs, 5, true, nullptr, position));

    // A pickup needs the amount not promised.
    EXPECT_EQ(nullptr, town->FindNearestStorage(from, logs, 1, false, nullptr, position));
    second->GetComponent<StorageComponent>()->AddAmount(logs, 6);
    second->GetComponent<StorageComponent>()->Reserve(logs, 2);
    walledOff->GetComponent<StorageComponent>()->AddAmount(logs, 6);
    EXPECT_EQ(second, town->FindNearestStorage(from, logs, 4, false, nullptr, position));
    EXPECT_EQ(nullptr, town->FindNearestStorage(from, logs, 5, false, nullptr, position));

    // A registered entity without the components is passed over; off the map nothing is found.
    town->AddStorageLocation(Building({5, 5}, 1, 1, {}, {{5, 6}}));
    EXPECT_EQ(second, town->FindNearestStorage(from, logs, 4, false, nullptr, position));
    EXPECT_EQ(nullptr, town->FindNearestStorage(-1, logs, 4, false, nullptr, position));
}

// A storage in a pocket of ground whose path region has no route out (joined to the open ground only by a diagonal
// step onto its block's last column, which the connectivity regions take as a join) is never chosen, though nearer
// than any other: the reachable one farther off is.
TEST_F(TownSearchTest, TheStorageSearchPassesOverAPlaceWithoutARouteThoughNearer)
{
    // Open ground but for the first block, all high land except the pocket (5, 3)-(6, 3) and the tile (7, 4).
    std::vector<std::string> rows(64, std::string(64, '.'));
    for (int32_t y = 0; y < 8; ++y)
        rows[y].replace(0, 8, 8, '#');
    rows[3][5] = '.';
    rows[3][6] = '.';
    rows[4][7] = '.';
    Picture(rows);
    ComponentDescription* logs = Good(RawMaterialDescription::FlagWood);
    const int32_t from = At(12, 4);
    Math::Vector3 position;
    ComponentEntity* pocket = Storage({6, 3}, {{5, 3}});
    ASSERT_TRUE(map->IsReachable(TileMap::WalkableTypes, from, Tile({5, 3})));
    EXPECT_EQ(nullptr, town->FindNearestStorage(from, logs, 5, true, nullptr, position));
    ComponentEntity* farther = Storage({40, 30}, {{40, 31}});
    EXPECT_EQ(farther, town->FindNearestStorage(from, logs, 5, true, nullptr, position));
    ExpectAt(Centre({40, 31}), position);
    EXPECT_EQ(StorageLocationComponent::Unreachable,
              pocket->GetComponent<StorageLocationComponent>()->GetDropPoint(from, position));
}

// A use point's tile (one drawn among several), else the footprint's centre, else none.
TEST_F(TownSearchTest, AnEntitysTileIsAUsePointsTileElseItsFootprintsCentre)
{
    Flat();
    const std::vector<Spot> uses = {{3, 3}, {30, 9}, {12, 40}};
    ComponentEntity* three = Building({10, 10}, 3, 2, {}, uses);
    std::vector<bool> seen(uses.size(), false);
    for (int32_t draw = 0; draw < 60; ++draw)
    {
        Math::Vector3 position;
        const int32_t tile = GetEntityTile(three, &position);
        bool known = false;
        for (size_t i = 0; i < uses.size(); ++i)
        {
            if (tile == Tile(uses[i]))
            {
                seen[i] = known = true;
                ExpectAt(Centre(uses[i]), position);
            }
        }
        EXPECT_TRUE(known) << tile;
    }
    EXPECT_EQ(std::vector<bool>(uses.size(), true), seen);
    EXPECT_EQ(At(11, 11), GetEntityTile(Building({10, 10}, 3, 2, {}, {}, false)));
    EXPECT_EQ(At(11, 11), GetEntityTile(Building({10, 10}, 3, 2, {}, {})));
    EXPECT_EQ(-1, GetEntityTile(nullptr));
}

// Food at home loses only to a place whose drop point is strictly nearer than the home, and then the home names no
// good; houses nobody lives in are searched last.
TEST_F(TownSearchTest, FoodAtHomeLosesOnlyToAStrictlyNearerDropPoint)
{
    Flat();
    ComponentDescription* wheat = Good(RawMaterialDescription::FlagFood);
    ComponentDescription* fish = Good(RawMaterialDescription::FlagFood);
    ComponentDescription* logs = Good(RawMaterialDescription::FlagWood);
    const int32_t from = At(4, 4);
    // The home's use point one block east of the start: 8 away.
    ComponentEntity* home =
        Building({12, 4}, 1, 1, {Describe<StorageDescription>(), Makes(ResidenceComponent::TypeId())}, {{12, 5}});
    home->GetComponent<StorageComponent>()->AddAmount(wheat, 3);
    struct Case
    {
        const char* name;
        Spot storage;
        bool storageWins;
    };
    const Case cases[] = {
        {"two blocks away", {20, 4}, false},
        {"as far as the home", {13, 4}, false},
        {"in the start's block", {5, 4}, true},
    };
    for (const Case& c : cases)
    {
        ComponentEntity* storage = Storage(c.storage, {{c.storage.x, c.storage.y + 1}});
        storage->GetComponent<StorageComponent>()->AddAmount(fish, 4);
        storage->GetComponent<StorageComponent>()->AddAmount(logs, 4);
        ComponentDescription* good = logs;
        Math::Vector3 position;
        ComponentEntity* found = town->FindNearestFood(from, home, good, position);
        if (c.storageWins)
        {
            EXPECT_EQ(storage, found) << c.name;
            EXPECT_EQ(fish, good) << c.name;
            ExpectAt(Centre({c.storage.x, c.storage.y + 1}), position);
        }
        else
        {
            EXPECT_EQ(home, found) << c.name;
            EXPECT_EQ(logs, good) << c.name;  // untouched
            ExpectAt(Centre({12, 5}), position);
        }
        town->RemoveStorageLocation(storage);
    }

    // Without food at home: an empty house's larder, by its use point; never one where a family lives.
    home->GetComponent<StorageComponent>()->RemoveAmount(wheat, 3);
    ComponentDescription* good = nullptr;
    Math::Vector3 position;
    EXPECT_EQ(nullptr, town->FindNearestFood(from, home, good, position));
    ComponentEntity* empty =
        Building({30, 30}, 1, 1, {Describe<StorageDescription>(), Makes(ResidenceComponent::TypeId())}, {{30, 31}});
    empty->GetComponent<StorageComponent>()->AddAmount(wheat, 2);
    ComponentEntity* lived =
        Building({6, 6}, 1, 1, {Describe<StorageDescription>(), Makes(ResidenceComponent::TypeId())}, {{6, 7}});
    lived->GetComponent<StorageComponent>()->AddAmount(fish, 2);
    CitizenComponent resident;
    lived->GetComponent<ResidenceComponent>()->AddCitizen(0, &resident);
    town->AddResidence(lived);
    town->AddResidence(empty);
    EXPECT_EQ(empty, town->FindNearestFood(from, home, good, position));
    EXPECT_EQ(wheat, good);
    ExpectAt(Centre({30, 31}), position);
}

// A stall holding the goods that covers the home keeps the citizen at the market even when a storage is nearer;
// without such a stall storages compete by their drop points.
TEST_F(TownSearchTest, ACoveringStallWinsOverANearerStorage)
{
    Flat();
    ComponentDescription* coat = Good(RawMaterialDescription::FlagClothes);
    const int32_t from = At(4, 4);
    ComponentEntity* storage = Storage({5, 4}, {{5, 5}});
    storage->GetComponent<StorageComponent>()->AddAmount(coat, 2);
    RadiusDescription* radius = Describe<RadiusDescription>();
    ComponentEntity* stall = Building(
        {30, 4}, 1, 1, {Describe<StorageDescription>(), Describe<MarketLocationDescription>(), radius}, {{30, 5}});
    stall->GetComponent<StorageComponent>()->AddAmount(coat, 1);
    ComponentEntity* bare = Building({36, 4}, 1, 1, {Describe<StorageDescription>(), Describe<MarketLocationDescription>()},
                                     {{36, 5}});
    bare->GetComponent<StorageComponent>()->AddAmount(coat, 1);
    town->AddMarketLocation(bare);
    town->AddMarketLocation(stall);
    struct Case
    {
        const char* name;
        int32_t home;
        int32_t radius;
        ComponentEntity* expected;
    };
    const Case cases[] = {
        {"a home beside the stall", At(30, 12), 30, stall},
        {"a home the radius does not reach", At(30, 12), 7, storage},
        {"no home", -1, 30, storage},
    };
    for (const Case& c : cases)
    {
        radius->radius = c.radius;
        ComponentDescription* good = nullptr;
        Math::Vector3 position;
        EXPECT_EQ(c.expected, town->FindNearestSupply(from, c.home, SupplyClothes, good, position)) << c.name;
        EXPECT_EQ(coat, good) << c.name;
    }
    // The stall without a radius covers nothing; with the radius's stall emptied the storage serves.
    stall->GetComponent<StorageComponent>()->RemoveAmount(coat, 1);
    radius->radius = 30;
    ComponentDescription* good = nullptr;
    Math::Vector3 position;
    EXPECT_EQ(storage, town->FindNearestSupply(from, At(30, 12), SupplyClothes, good, position));
    EXPECT_EQ(nullptr, town->FindNearestSupply(from, At(30, 12), SupplyTools, good, position));
}

// Healers without workers are ignored; the nearest staffed one within reach is chosen at its use point.
TEST_F(TownSearchTest, HealersWithoutWorkersAreIgnored)
{
    std::vector<std::string> rows(64, std::string(64, '.'));
    for (std::string& row : rows)
        row[32] = '#';
    Picture(rows);
    const int32_t from = At(4, 4);
    auto healer = [&](const Spot& at) {
        ComponentEntity* entity =
            Building(at, 1, 1, {Describe<HealerDescription>(), Makes(WorkPlaceComponent::TypeId())}, {{at.x, at.y + 1}});
        town->AddHealer(entity->GetComponent<HealerComponent>());
        return entity;
    };
    Math::Vector3 position;
    EXPECT_EQ(nullptr, town->FindNearestHealer(from, position));
    ComponentEntity* idle = healer({5, 4});
    ComponentEntity* staffed = healer({20, 4});
    ComponentEntity* beyond = healer({40, 4});
    CitizenComponent worker;
    EXPECT_EQ(nullptr, town->FindNearestHealer(from, position));
    beyond->GetComponent<WorkPlaceComponent>()->AddWorker(&worker);
    EXPECT_EQ(nullptr, town->FindNearestHealer(from, position));
    staffed->GetComponent<WorkPlaceComponent>()->AddWorker(&worker);
    EXPECT_EQ(staffed, town->FindNearestHealer(from, position));
    ExpectAt(Centre({20, 5}), position);
    idle->GetComponent<WorkPlaceComponent>()->AddWorker(&worker);
    EXPECT_EQ(idle, town->FindNearestHealer(from, position));
    // An unlisted healer is not searched.
    town->RemoveHealer(idle->GetComponent<HealerComponent>());
    EXPECT_EQ(staffed, town->FindNearestHealer(from, position));
}

// Water: wells at a use point reachable over the standing types, then shore tiles whose land is a standing type;
// the nearest wins.
TEST_F(TownSearchTest, WaterComesFromWellsAndFromStandingShoreTiles)
{
    std::vector<std::string> rows(64, std::string(64, '.'));
    for (std::string& row : rows)
        row[32] = '#';
    rows[20] = std::string(32, '~') + "#" + std::string(31, '.');
    TileMap& tiles = Picture(rows);
    const int32_t from = At(4, 4);
    Math::Vector3 standing;
    Math::Vector3 water;
    EXPECT_FALSE(town->FindNearestWell(from, standing, water));

    // Beyond the wall, the well is never reached.
    ComponentEntity* walledOff = Building({40, 4}, 1, 1, {Describe<WellDescription>()}, {{40, 5}});
    town->AddWell(walledOff->GetComponent<WellComponent>());
    EXPECT_FALSE(town->FindNearestWell(from, standing, water));

    ComponentEntity* well = Building({20, 4}, 1, 1, {Describe<WellDescription>()}, {{20, 5}});
    town->AddWell(well->GetComponent<WellComponent>());
    ASSERT_TRUE(town->FindNearestWell(from, standing, water));
    ExpectAt(Centre({20, 5}), standing);
    ExpectAt(Centre({20, 5}), water);

    // A shore of footprint ground is passed over; one of land nearer than the well wins.
    tiles.SetTileType(At(5, 19), TileMap::HeavyFootprint);
    town->AddShoreTile(At(5, 19), At(5, 20));
    ASSERT_TRUE(town->FindNearestWell(from, standing, water));
    ExpectAt(Centre({20, 5}), standing);
    tiles.SetTileType(At(6, 19), TileMap::Land);
    town->AddShoreTile(At(6, 19), At(6, 20));
    ASSERT_TRUE(town->FindNearestWell(from, standing, water));
    ExpectAt(Centre({6, 19}), standing);
    ExpectAt(Centre({6, 20}), water);
    // Pairs off the map are passed over.
    town->AddShoreTile(-5, 64 * 64);
    ASSERT_TRUE(town->FindNearestWell(from, standing, water));
    ExpectAt(Centre({6, 19}), standing);
}

// Cemeteries need a free plot, houses warmth, leisure a building that provides within twice the distance.
TEST_F(TownSearchTest, CemeteriesWarmHousesAndLeisureAreFoundByTheirFirstUsePoint)
{
    Flat();
    const int32_t from = At(4, 4);
    ComponentEntity* full = Building({5, 4}, 1, 1, {Makes(CemeteryComponent::TypeId())}, {{5, 5}});
    ComponentEntity* open = Building({20, 4}, 1, 1, {Makes(CemeteryComponent::TypeId())}, {{20, 5}});
    open->GetComponent<CemeteryComponent>()->plots.Add(At(20, 4));
    town->AddCemetery(full->GetComponent<CemeteryComponent>());
    town->AddCemetery(open->GetComponent<CemeteryComponent>());
    EXPECT_EQ(open->GetComponent<CemeteryComponent>(), town->FindNearestCemetery(from));

    ComponentEntity* cold = Building({5, 4}, 1, 1, {Makes(ResidenceComponent::TypeId())}, {{5, 5}});
    ComponentEntity* warm = Building({20, 4}, 1, 1, {Makes(ResidenceComponent::TypeId())}, {{20, 5}});
    warm->GetComponent<ResidenceComponent>()->FuelTimer = System::Time(10.0f);
    town->AddResidence(cold);
    town->AddResidence(warm);
    Math::Vector3 position;
    EXPECT_EQ(warm, town->FindNearestWarmResidence(from, position));
    ExpectAt(Centre({20, 5}), position);

    HappinessDescription* visited = Describe<HappinessDescription>();
    visited->kind = 2;
    ComponentEntity* closeBy = Building({5, 4}, 1, 1, {visited}, {{5, 5}});
    ComponentEntity* distant = Building({36, 4}, 1, 1, {visited}, {{36, 5}});
    ComponentEntity* closed = Building({6, 4}, 1, 1, {visited}, {{6, 5}});
    ComponentEntity* tilesOnly = Building({7, 4}, 1, 1, {Describe<HappinessDescription>()}, {{7, 5}});
    for (ComponentEntity* building : {closeBy, distant, closed, tilesOnly})
    {
        building->GetComponent<HappinessComponent>()->providing = building != closed;
        town->AddHappiness(building->GetComponent<HappinessComponent>());
    }
    // Travel distances 1 and 32: a distance of 1 reaches only the first, one of 17 both.
    EXPECT_EQ(closeBy, town->PickHappinessSource(from, 1));
    std::vector<ComponentEntity*> picked;
    for (int32_t draw = 0; draw < 40; ++draw)
    {
        ComponentEntity* source = town->PickHappinessSource(from, 17);
        EXPECT_TRUE(source == closeBy || source == distant);
        picked.push_back(source);
    }
    EXPECT_NE(picked.end(), std::find(picked.begin(), picked.end(), distant));
    EXPECT_NE(picked.end(), std::find(picked.begin(), picked.end(), closeBy));
    closeBy->GetComponent<HappinessComponent>()->providing = false;
    EXPECT_EQ(nullptr, town->PickHappinessSource(from, 1));
}
