// A game loop on the data the build made (bin\WinData, from data\): the members it looks up in the game's resource
// list are there, and a game runs and shuts down on them.
#include "plugin/RecordingPlugin.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "application/GameCamera.h"
#include "application/Profession.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CharacterDescription.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/InteractComponent.h"
#include "entity/InteractDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/PickingComponent.h"
#include "entity/PickingDescription.h"
#include "entity/SpatialIndex.h"
#include "world/tilemap/TileMap.h"
#include "interface/ToolController.h"
#include "world/environment/ClimateGenerator.h"
#include "world/environment/Environment.h"
#include "world/environment/EnvironmentDescription.h"
#include "world/environment/WeatherGeometry.h"
#include "world/terrain/TerrainGenerator.h"
#include "economy/TownManager.h"
#include "entity/RunningGame.h"

#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/MeshInstance.h"
#include "io/MemoryStream.h"
#include "math/Matrix.h"
#include "math/Vector2.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "pathfinding/PointList.h"
#include "picking/PickingMesh.h"
#include "picking/Scene.h"
#include "resource-writer/PointListWriter.h"
#include "save/SavedState.h"
#include "system/Time.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
    struct ShippedDataGameLoop : testing::Test
    {
        void SetUp() override
        {
            Recording::Reset();
            mainLoop = new Engine::MainLoop(Engine::Engine::Get());
        }

        void TearDown() override
        {
            if (loop)
            {
                loop->Shutdown();
                loop.reset();
            }
            mainLoop->SetNextLoop(nullptr);
            delete mainLoop;
            Graphics::MeshInstance::EnableRootOnlyUpdates(false);
            RunningGame::SetTownManager(nullptr);
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
        }

        // Load as the loader thread runs it, then Startup.
        GameLoop& Run(GameLoop* game)
        {
            loop.reset(game);
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            cache->SetLoadBit(loop->GetLoadBit());
            loop->Load();
            cache->SetLoadBit(0);
            loop->Startup();
            return *loop;
        }

        Engine::MainLoop* mainLoop = nullptr;
        std::unique_ptr<GameLoop> loop;
    };
}

// The shipped profession list with its laborer is found; the game runs a few updates on the shipped data and its
// Shutdown, which hands every adult back to the laborer profession, runs over the town (which has no citizens yet).
TEST_F(ShippedDataGameLoop, TheGameFindsTheShippedProfessionsAndShutsDownOnThem)
{
    // No generator: the game builds no world, which leaves the data's part alone.
    loop.reset(new GameLoop(nullptr, -1, System::String(L"Testford"), 1, 0, true, nullptr));
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    cache->SetLoadBit(loop->GetLoadBit());
    loop->Load();
    cache->SetLoadBit(0);
    loop->Startup();

    ASSERT_FALSE(loop->gameResources.IsNull());
    ASSERT_FALSE(loop->professions.IsNull());
    const Profession* laborer = loop->professions->laborer.Get();
    ASSERT_NE(nullptr, laborer);
    EXPECT_EQ(System::String(L"Laborer"), laborer->name);
    EXPECT_FALSE(loop->diseases.IsNull());
    EXPECT_FALSE(loop->helpTopics.IsNull());
    EXPECT_FALSE(loop->uiMaterialNoBlend.IsNull());

    for (int32_t update = 0; update < 3; ++update)
        EXPECT_TRUE(loop->Update(System::Time(1.0f / 60.0f)));
    EXPECT_EQ(0, loop->townManager->GetCitizenCount());
    loop->Shutdown();
    EXPECT_EQ(nullptr, loop->townManager);
    loop.reset();
}

// A year of the shipped temperate climate, a quarter month at a time (the calendar set to each quarter, half a second
// of play at speed 10 after it): every quarter that rolls precipitation shows it, rain while warm and snow while
// cold; some quarters rain, some winter ones snow. A game saved in rain comes back raining, with no further entity.
TEST_F(ShippedDataGameLoop, AYearOfTheShippedClimateRainsInWetQuartersAndSnowsInWinter)
{
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    cache->SetLoadBit(-1);
    const Object::ExternalPtr<Object::ExternalList> climates(System::Filename(L"Game/Climate/ClimateList.rsc"));
    cache->SetLoadBit(0);
    ASSERT_FALSE(climates.IsNull());
    ASSERT_EQ(2, climates->GetResourceCount());
    ClimateGenerator* temperate = climates->GetResource<ClimateGenerator>(1).Get();
    ASSERT_NE(nullptr, temperate);
    EXPECT_TRUE(temperate->listed);

    // A small world of its own (the shipped terrains take longer to build), so that the game can be saved whole.
    TerrainGenerator small;
    TerrainSize size;
    size.mapSize = 32;
    size.flatCount = 4;
    size.erosionDrops = 5000;
    small.sizes.Add(size);
    GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Testford"), 20261215, 0, true, &small,
                                      temperate));
    ASSERT_NE(nullptr, game.environment->GetDescription());
    ASSERT_EQ(2, game.environment->GetSlotCount());
    game.toolController->speed = 10;
    int32_t rainyQuarters = 0;
    int32_t snowyQuarters = 0;
    int32_t snowyWinterQuarters = 0;
    Save::SavedState* savedInRain = nullptr;
    float savedIntensity = 0.0f;
    int32_t savedEntities = 0;
    for (int32_t quarter = 0; quarter < 48; ++quarter)
    {
        *game.calendar = Calendar();
        game.calendar->Advance(System::Time(static_cast<float>(quarter) * 75.0f + 1.0f));
        game.Update(System::Time(1.0f / 60.0f));
        const Environment& environment = *game.environment;
        EXPECT_EQ(quarter, environment.GetLastQuarter());
        if (environment.GetWeatherState() == Environment::StatePrecipitation)
        {
            const bool warm = environment.GetTemperature() > Environment::RainTemperature;
            const WeatherGeometry* shown = environment.GetGeometry(warm ? 0 : 1);
            ASSERT_NE(nullptr, shown) << quarter;
            rainyQuarters += warm ? 1 : 0;
            snowyQuarters += warm ? 0 : 1;
            const int32_t month = quarter / 4;
            snowyWinterQuarters += !warm && (month >= 8 || month == 0) ? 1 : 0;
        }
        for (int32_t update = 1; update < 3; ++update)
            game.Update(System::Time(1.0f / 60.0f));
        const WeatherGeometry* rain = environment.GetGeometry(0);
        if (savedInRain == nullptr && rain != nullptr && rain->GetFadeDirection() > 0.0f &&
            rain->GetIntensity() > 0.0f)
        {
            savedInRain = new Save::SavedState(1);
            game.SaveRestore(true, savedInRain);
            savedIntensity = rain->GetIntensity();
            savedEntities = game.entityManager->GetEntityCount();
        }
    }
    EXPECT_GT(rainyQuarters, 0);
    EXPECT_GT(snowyQuarters, 0);
    EXPECT_EQ(snowyQuarters, snowyWinterQuarters) << "snow falls in the winter months only";

    ASSERT_NE(nullptr, savedInRain);
    ASSERT_GT(savedInRain->GetSize(), 0u);
    loop->Shutdown();
    GameLoop& restored = Run(new GameLoop(savedInRain, -1, System::String(), 0, 0, false, nullptr));
    ASSERT_FALSE(restored.HasRestoreFailed());
    EXPECT_EQ(temperate, restored.climateGenerator);
    const WeatherGeometry* rain = restored.environment->GetGeometry(0);
    ASSERT_NE(nullptr, rain);
    EXPECT_EQ(savedIntensity, rain->GetIntensity());
    EXPECT_EQ(Environment::StatePrecipitation, restored.environment->GetWeatherState());
    EXPECT_EQ(savedEntities, restored.entityManager->GetEntityCount());
}

namespace
{
    // Where the test house's points lie in its model space.
    const Math::Vector3 HouseUse(0.0f, -4.0f, 0.0f);
    const Math::Vector3 HouseBuild(4.0f, 0.0f, 0.0f);
    const Math::Vector3 HouseDoor(0.0f, -1.5f, 0.0f);
    constexpr float HouseYaw = 30.0f;

    void ExpectNear(const Math::Vector3& expected, const Math::Vector3& actual, float slack)
    {
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_NEAR(expected.AsFloat3()[i], actual.AsFloat3()[i], slack) << "component " << i;
    }

    // The kinds the test places in the shipped game: a house of the shipped model and its picking mesh with a point
    // list of its own, and a walking probe of no mesh. Cached under paths of their own, as the game finds its kinds.
    struct PlacedKinds
    {
        PlacedKinds()
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            cache->SetLoadBit(-1);
            model = new ModelDescription();
            model->modelSets.SetCount(1);
            model->modelSets[0].meshes.Add(
                Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(L"Models/Building/House.rsc:finished")));
            model->defaultMeshVariant = 0;
            Cache(model, L"Test/Placed.rsc:houseModel");
            picking = new PickingDescription();
            picking->pickingMeshes.SetCount(1);
            picking->pickingMeshes[0].Add(Object::ExternalPtr<Picking::PickingMesh>(
                System::Filename(L"Models/Building/House.rsc:finishedPicking")));
            Cache(picking, L"Test/Placed.rsc:housePicking");

            ResourceWriter::PointListDescription written;
            written.meshName = System::String(L"house");
            for (const auto& [name, position, yaw] :
                 {std::tuple{L"use", HouseUse, 90.0f}, std::tuple{L"build", HouseBuild, 180.0f},
                  std::tuple{L"door", HouseDoor, 90.0f}})
            {
                Pathfinding::PointList::Point point;
                point.name = System::String(name);
                point.position = position;
                point.value = yaw;
                written.points.Add(point);
            }
            IO::MemoryStream stream;
            stream.Create(1 << 12);
            ResourceWriter::WritePointListData(stream, written);
            const int32_t size = stream.GetCurrentPos();
            IO::MemoryStream read;
            read.Open(size);
            std::copy(stream.GetData(), stream.GetData() + size, read.GetData());
            points = new Pathfinding::PointList();
            EXPECT_TRUE(points->Serialize(read));
            Cache(points, L"Test/Placed.rsc:housePoints");
            interact = new InteractDescription();
            interact->pointList = Object::ExternalPtr<Pathfinding::PointList>(points);
            interact->MakePoints();
            Cache(interact, L"Test/Placed.rsc:houseInteract");
            house = new ComponentDescription();
            for (Description* part : std::initializer_list<Description*>{model, picking, interact})
                house->descriptions.Add(Object::ExternalPtr<Description>(part));
            Cache(house, L"Test/Placed.rsc:house");

            walkerModel = new ModelDescription();
            walkerModel->defaultMeshVariant = -1;
            Cache(walkerModel, L"Test/Placed.rsc:walkerModel");
            character = new CharacterDescription();
            Cache(character, L"Test/Placed.rsc:walkerCharacter");
            walker = new ComponentDescription();
            walker->descriptions.Add(Object::ExternalPtr<Description>(walkerModel));
            walker->descriptions.Add(Object::ExternalPtr<Description>(character));
            Cache(walker, L"Test/Placed.rsc:walker");
            cache->SetLoadBit(0);
        }

        static void Cache(Object::External* resource, const wchar_t* path)
        {
            resource->SetPath(System::Filename(path));
            Object::ExternalFactory::Get()->Add(resource);
        }

        ModelDescription* model;
        PickingDescription* picking;
        Pathfinding::PointList* points;
        InteractDescription* interact;
        ComponentDescription* house;
        ModelDescription* walkerModel;
        CharacterDescription* character;
        ComponentDescription* walker;
    };

    // The entities of the kind in the game's manager, in list order.
    std::vector<ComponentEntity*> EntitiesOf(const GameLoop& game, const ComponentDescription* kind)
    {
        std::vector<ComponentEntity*> found;
        for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
        {
            ComponentEntity* entity = game.entityManager->GetEntity(i);
            if (entity->componentDescription.Get() == kind)
                found.push_back(entity);
        }
        return found;
    }

    // What a ray from the camera through the point's place on the screen hits first in the game's picking scene:
    // the user pointer, null when nothing.
    void* PickThroughScreen(const GameLoop& game, const Math::Vector3& point)
    {
        Math::Vector2 pixel;
        EXPECT_TRUE(game.camera->WorldToScreen(point, pixel));
        const Video::Device* device = Video::Device::Get();
        const float width = static_cast<float>(device->_width);
        const float height = static_cast<float>(device->_height);
        // The pixel back to clip space, and through the inverse of the camera's world-to-clip at the near and the
        // far plane.
        const float x = (pixel.AsFloat2()[0] - width / 2.0f) / (width / 2.0f);
        const float y = (height - pixel.AsFloat2()[1] - height / 2.0f) / (height / 2.0f);
        const Graphics::Camera& camera = game.camera->GetCamera();
        const Math::Matrix clipToWorld =
            (camera.GetCameraToWorld().Inverse().AsMatrix() * camera.GetProjection()).Inverse();
        auto unproject = [&clipToWorld, x, y](float depth) {
            const Math::Vector4 world = clipToWorld * Math::Vector4(x, y, depth, 1.0f);
            const float* lanes = world.AsFloat4();
            return Math::Vector3(lanes[0] / lanes[3], lanes[1] / lanes[3], lanes[2] / lanes[3]);
        };
        const Math::Vector3 nearPoint = unproject(0.0f);
        const Math::Vector3 direction = (unproject(1.0f) - nearPoint).Normalize();
        Math::Vector3 hit;
        Math::Vector3 normal;
        const int handle = game.pickingScene->Intersect(nearPoint, direction, Math::Scalar(1000.0f), hit, normal);
        return handle >= 0 ? game.pickingScene->GetUserData(static_cast<unsigned>(handle)) : nullptr;
    }
}

// A game of 128 tiles on the shipped data, with a house of the shipped model and picking mesh near the camera's
// target: a ray from the camera through the house's place on the screen picks it, and from a walkable tile its
// nearest use point is its "use" point, before and after the game is saved and restored. Walking probes in the
// game's index of characters are found by both queries, and again once restored.
TEST_F(ShippedDataGameLoop, AHouseNearTheCameraIsPickedAndShowsItsUsePointAcrossASave)
{
    PlacedKinds kinds;
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    cache->SetLoadBit(-1);
    const Object::ExternalPtr<Object::ExternalList> climates(System::Filename(L"Game/Climate/ClimateList.rsc"));
    cache->SetLoadBit(0);
    ASSERT_FALSE(climates.IsNull());
    TerrainGenerator generator;
    TerrainSize size;
    size.mapSize = 128;
    size.flatCount = 4;
    size.erosionDrops = 5000;
    generator.sizes.Add(size);
    GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Testford"), 20261215, 0, true, &generator,
                                      climates->GetResource<ClimateGenerator>(0).Get()));
    ASSERT_NE(nullptr, game.spatialIndex);
    ASSERT_EQ(128, game.tileMap->GetSize());

    // The house on the first tile, ring by ring from the camera's target, whose 11 x 11 tiles around are walkable.
    TileMap& map = *game.tileMap;
    const int32_t target = map.GetTileIndex(game.camera->GetTarget());
    int32_t site = -1;
    for (int32_t ring = 0; ring < 40 && site < 0; ++ring)
    {
        for (int32_t dy = -ring; dy <= ring && site < 0; ++dy)
        {
            for (int32_t dx = -ring; dx <= ring && site < 0; ++dx)
            {
                const int32_t x = map.GetTileX(target) + dx;
                const int32_t y = map.GetTileY(target) + dy;
                bool open = std::max(std::abs(dx), std::abs(dy)) == ring;
                for (int32_t ny = y - 5; ny <= y + 5 && open; ++ny)
                {
                    for (int32_t nx = x - 5; nx <= x + 5 && open; ++nx)
                        open = map.IsInside(nx, ny) && map.IsWalkable(nx + map.GetSize() * ny);
                }
                site = open ? x + map.GetSize() * y : site;
            }
        }
    }
    ASSERT_GE(site, 0);
    const Math::Vector3 ground = map.GetTileGroundPosition(site, true, nullptr);
    ComponentEntity* house = new ComponentEntity(kinds.house);
    house->GetComponent<ModelComponent>()->SetTransform(ground, HouseYaw);
    game.entityManager->AddEntity(house, ComponentDescription::NoUpdateGroup);
    const Math::Transform placed = house->GetComponent<ModelComponent>()->transform;
    ASSERT_TRUE(house->GetComponent<PickingComponent>()->IsRegistered());
    game.camera->SetTarget(ground);
    game.camera->Update();

    // Three walkers beside the house, 2 apart.
    for (int32_t k = 0; k < 3; ++k)
    {
        ComponentEntity* walker = new ComponentEntity(kinds.walker);
        walker->GetComponent<ModelComponent>()->SetTransform(
            ground + Math::Vector3(-3.0f, static_cast<float>(2 * k), 0.0f), 0.0f);
        game.entityManager->AddEntity(walker, ComponentDescription::NoUpdateGroup);
        EXPECT_TRUE(walker->GetComponent<CharacterComponent>()->IsInIndex());
    }

    auto check = [&](GameLoop& running, const char* when) {
        SCOPED_TRACE(when);
        const std::vector<ComponentEntity*> houses = EntitiesOf(running, kinds.house);
        ASSERT_EQ(1u, houses.size());
        EXPECT_EQ(houses[0], PickThroughScreen(running, placed * Math::Vector3(0.0f, 0.0f, 2.0f)));
        const InteractComponent& interact = *houses[0]->GetComponent<InteractComponent>();
        EXPECT_EQ(1, interact.GetUsePointCount());
        Math::Vector3 found;
        const Math::Vector3 start = placed * Math::Vector3(2.0f, -5.0f, 0.0f);
        ASSERT_TRUE(running.tileMap->IsWalkable(running.tileMap->GetTileIndex(start)));
        ASSERT_TRUE(interact.FindNearestUsePoint(start, found));
        ExpectNear(placed * HouseUse, found, 1e-4f);
        float heading = 0.0f;
        ExpectNear(placed * HouseUse, interact.GetUsePoint(0, heading), 1e-4f);
        ASSERT_TRUE(interact.FindNamedPoint(System::String(L"door"), found, heading));
        ExpectNear(placed * HouseDoor, found, 1e-4f);

        const std::vector<ComponentEntity*> walkers = EntitiesOf(running, kinds.walker);
        ASSERT_EQ(3u, walkers.size());
        const Math::Vector3 extent(3.0f, 3.0f, 3.0f);
        const CharacterComponent* middle = walkers[1]->GetComponent<CharacterComponent>();
        EXPECT_EQ(middle, running.spatialIndex->FindNearest(middle->GetPosition() + Math::Vector3(0.5f, 0.0f, 0.0f),
                                                            extent, CharacterComponent::TypeId(), nullptr));
        Collection::Array<CharacterComponent*> near;
        running.spatialIndex->FindInRange(middle->GetPosition(), extent, 0, near);
        EXPECT_EQ(3, near.GetCount());
        near.Clear();
        running.spatialIndex->FindInRange(middle->GetPosition(), extent, PickingComponent::TypeId(), near);
        EXPECT_EQ(0, near.GetCount());
    };
    check(game, "placed");

    Save::SavedState* saved = new Save::SavedState(1);
    game.SaveRestore(true, saved);
    ASSERT_GT(saved->GetSize(), 0u);
    loop->Shutdown();
    GameLoop& restored = Run(new GameLoop(saved, -1, System::String(), 0, 0, false, nullptr));
    ASSERT_FALSE(restored.HasRestoreFailed());
    restored.camera->Update();
    check(restored, "restored");
}
