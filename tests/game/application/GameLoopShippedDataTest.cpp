// A game loop on the data the build made (bin\WinData, from data\): the members it looks up in the game's resource
// list are there, a game runs and shuts down on them, and buildings and roads stand on its new world.
#include "game/application/ShippedDataGameLoop.h"
#include "plugin/RecordingPlugin.h"
#include "engine/audio/RecordingXAudio2.h"
#include "engine/picking/PickingFixture.h"
#include "game/entity/EntityFixture.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "application/GameCamera.h"
#include "application/Profession.h"
#include "citizen/ActionStack.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CharacterDescription.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CompleteTask.h"
#include "economy/BuildRoad.h"
#include "economy/TownManager.h"
#include "economy/Work.h"
#include "economy/WorkManager.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/AnimAudioEvent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/FloorComponent.h"
#include "entity/InteractComponent.h"
#include "entity/InteractDescription.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/ParticleComponent.h"
#include "entity/PickingComponent.h"
#include "entity/PickingDescription.h"
#include "entity/RunningGame.h"
#include "entity/SpatialIndex.h"
#include "entity/ZoneComponent.h"
#include "interface/tools/ToolController.h"
#include "world/environment/ClimateGenerator.h"
#include "world/environment/Environment.h"
#include "world/environment/EnvironmentDescription.h"
#include "world/environment/WeatherGeometry.h"
#include "world/minimap/Minimap.h"
#include "world/pathing/PathThread.h"
#include "world/terrain/Terrain.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/tilemap/TileMap.h"

#include "audio/Configuration.h"
#include "audio/Scene.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundEffect.h"
#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "graphics/AnimationGroup.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/MeshInstance.h"
#include "graphics/ParticleInstance.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "math/Matrix.h"
#include "math/Vector2.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "object/InternalPtr.h"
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
#include <initializer_list>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

// The shipped profession list with its laborer is found; the game runs a few updates on the shipped data and its
// Shutdown, which hands every adult back to the laborer profession, runs over the town (which has no citizens yet).
TEST_F(ShippedDataGameLoop, TheGameFindsTheShippedProfessionsAndShutsDownOnThem)
{
    // No generator: the game builds no world, which leaves the data's part alone.
    loop.reset(new GameLoop(nullptr, -1, System::String(L"Testford"), 1, 0, true, nullptr, nullptr));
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

namespace
{
    // A building of a test kind (a model without a mesh, a 4 x 3 footprint of '#', '_' and '.' cells, a zone, a
    // floor 1 unit over the ground) and a five-tile road along its south side, on a new world of the shipped data.
    constexpr int32_t PlacedWidth = 4;
    constexpr int32_t PlacedHeight = 3;
    constexpr int32_t PlacedRoadLength = 5;
    constexpr uint32_t PlacedColour = 0xFFC08040;
    constexpr float PlacedFloorHeight = 1.0f;
    // Top row (y + 2) first.
    constexpr const wchar_t* PlacedFootprint = L"####\n#__#\n#..#\n";

    struct PlacedKind
    {
        ComponentDescription* kind = nullptr;
        MapDescription* map = nullptr;
    };

    // The kind's resources, cached under paths of their own as a game's data would be.
    PlacedKind CachePlacedKind()
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        auto add = [cache](Object::External* resource, const wchar_t* path) {
            resource->SetPath(System::Filename(path));
            cache->Add(resource);
        };
        Picking::PickingMesh* deck = new Picking::PickingMesh();
        const float z = PlacedFloorHeight;
        PickingFixture::Make(*deck, PickingFixture::Mesh({PickingFixture::Node(
                                        L"deck", -1,
                                        {Math::Vector3(-4, -4, z), Math::Vector3(4, -4, z), Math::Vector3(4, 4, z),
                                         Math::Vector3(-4, 4, z)},
                                        {PickingFixture::Corners(0, 1, 2), PickingFixture::Corners(0, 2, 3)})}));
        add(deck, L"Test\\Placed.rsc:deck");
        ModelDescription* model = new ModelDescription();
        model->defaultMeshVariant = -1;
        add(model, L"Test\\Placed.rsc:model");
        PlacedKind placed;
        placed.map = new MapDescription();
        placed.map->tileType = TileMap::HeavyFootprint;
        placed.map->footprint = System::String(PlacedFootprint);
        placed.map->occupyOnAdd = true;
        placed.map->showOnMinimap = true;
        placed.map->minimapColour = PlacedColour;
        add(placed.map, L"Test\\Placed.rsc:map");
        ZoneDescription* zone = new ZoneDescription();
        add(zone, L"Test\\Placed.rsc:zone");
        FloorDescription* floor = new FloorDescription();
        floor->floorMesh = deck;
        floor->floorOnAdd = true;
        add(floor, L"Test\\Placed.rsc:floor");
        placed.kind = new ComponentDescription();
        for (Description* description : std::initializer_list<Description*>{model, placed.map, zone, floor})
            placed.kind->descriptions.Add(Object::ExternalPtr<Description>(description));
        add(placed.kind, L"Test\\Placed.rsc:kind");
        return placed;
    }

    // What the building and its road leave on the map, as comparable values: per tile of the site and the road row
    // its type, its path-grid cell, open claims, road bytes, whether the building blocks and occupies it, its
    // walkable-mesh count, ground height and overlay pixel; the road's tile count and corner heights.
    struct PlacedView
    {
        std::vector<int32_t> types, grid, claims, roads, blocked, occupied, meshes;
        std::vector<float> ground;
        std::vector<uint32_t> overlay;
        std::vector<int16_t> corners;
        int32_t roadTiles = 0;
        int32_t works = 0;

        bool operator==(const PlacedView&) const = default;
    };

    PlacedView ViewOfPlaced(GameLoop& game, const ComponentEntity* building, int32_t x, int32_t y)
    {
        PlacedView view;
        TileMap& map = *game.tileMap;
        map.GetPathThread()->WaitForIdle();
        const PathGrid& grid = map.GetPathThread()->GetGrid();
        const int32_t size = map.GetSize();
        // 1 for the building, 2 for another entity, 0 for none.
        auto who = [building](const ComponentEntity* entity) {
            return entity == nullptr ? 0 : entity == building ? 1 : 2;
        };
        for (int32_t ty = y - 1; ty < y + PlacedHeight; ++ty)
        {
            for (int32_t tx = x; tx < x + PlacedRoadLength; ++tx)
            {
                const int32_t tile = tx + size * ty;
                view.types.push_back(map.GetTileType(tile));
                view.grid.push_back(grid.GetCell(tile));
                view.claims.push_back(map.GetOpenCount(tile));
                view.roads.push_back(map.GetRoadType(tile) * 256 + map.GetRoadState(tile));
                view.blocked.push_back(who(map.GetBlocking(tile)));
                view.occupied.push_back(who(map.GetOccupant(tile)));
                view.meshes.push_back(map.GetMeshCount(tile));
                view.ground.push_back(map.GetTileGroundPosition(tile, false, nullptr).AsFloat3()[2]);
                view.overlay.push_back(game.minimap->GetOverlayPixels()[tx + size * (size - 1 - ty)]);
            }
        }
        const Terrain& terrain = *game.terrain;
        const int32_t offset = size / 2;
        for (int32_t b = y - 1; b <= y; ++b)
            for (int32_t a = x; a <= x + PlacedRoadLength; ++a)
                view.corners.push_back(terrain.GetHeights()[(a + offset) + terrain.GetGridSize() * (b + offset)]);
        view.roadTiles = terrain.GetRoadTileCounts().GetCount() > 0 ? terrain.GetRoadTileCounts()[0] : 0;
        view.works = game.workManager->GetWorkCount();
        return view;
    }

    // The game's building of the kind: the one entity made of it.
    ComponentEntity* FindPlaced(GameLoop& game, const ComponentDescription* kind)
    {
        for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
        {
            if (game.entityManager->GetEntity(i)->componentDescription.Get() == kind)
                return game.entityManager->GetEntity(i);
        }
        return nullptr;
    }
}

// On a new 128-tile world of the shipped terrain a building finds a flat site, stands on it with its footprint,
// zone and floor, and gets a road that its work completes tile by tile; a save restored into a fresh loop shows the
// same map (the town's list of buildings is not saved yet), and the building's removal gives the ground back.
TEST_F(ShippedDataGameLoop, ABuildingAndItsRoadStandOnANewWorldAndComeBackFromASave)
{
    Object::ExternalPtr<TerrainGenerator> generator;
    int32_t sizeIndex = -1;
    FindShippedTerrain(128, generator, sizeIndex);
    ASSERT_FALSE(generator.IsNull());
    ASSERT_GE(sizeIndex, 0);
    // The kind's resources under a load bit of the test's own, which no game's end cleans.
    const TestLoadBit testLoadBit;
    const PlacedKind placed = CachePlacedKind();

    GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Roadford"), 74, sizeIndex, true, nullptr,
                                      generator.Get()));
    TileMap& map = *game.tileMap;
    ASSERT_EQ(128, map.GetSize());

    // The first site, rows from the south, whose 5 x 4 tiles (the building's 4 x 3 and the road's row below it) are
    // free flat ground within 0.25 of each other's height.
    const Collection::Array<uint32_t> noMasks;
    const uint32_t flat = TileMap::TypeBit(TileMap::FlatGround);
    int32_t siteX = -1;
    int32_t siteY = -1;
    for (int32_t y = 1; y < map.GetSize() - PlacedHeight && siteX < 0; ++y)
    {
        for (int32_t x = 0; x < map.GetSize() - PlacedRoadLength && siteX < 0; ++x)
        {
            const float height = map.GetTileGroundPosition(x + map.GetSize() * y, false, nullptr).AsFloat3()[2];
            if (map.IsFootprintPlaceable(x, y - 1, PlacedRoadLength, PlacedHeight + 1, flat, noMasks, System::String(),
                                         0.97f, 0.25f, height, false, System::String(), 0, placed.kind))
            {
                siteX = x;
                siteY = y;
            }
        }
    }
    ASSERT_GE(siteX, 0);
    const float siteHeight = map.GetTileGroundPosition(siteX + map.GetSize() * siteY, false, nullptr).AsFloat3()[2];
    EXPECT_TRUE(map.IsFootprintPlaceable(siteX, siteY, PlacedWidth, PlacedHeight, flat, noMasks, System::String(),
                                         0.97f, 0.25f, siteHeight, false, placed.map->footprint, 0, placed.kind));
    EXPECT_TRUE(map.IsRectUnoccupied(siteX, siteY - 1, PlacedRoadLength, PlacedHeight + 1));
    EXPECT_TRUE(map.IsRectFreeOfRoads(siteX, siteY - 1, PlacedRoadLength, PlacedHeight + 1));
    const int32_t size = map.GetSize();

    ComponentEntity* building = new ComponentEntity(placed.kind);
    const Math::Vector3 middle = map.GetTileGroundPosition(siteX + 1 + size * (siteY + 1), true, nullptr);
    building->GetComponent<ModelComponent>()->SetTransform(middle, 0.0f);
    building->GetComponent<MapComponent>()->SetRect(siteX, siteY, PlacedWidth, PlacedHeight, 0);
    game.entityManager->AddEntity(building, placed.kind->updateGroup);

    // The road, planned and completed as its works will do it.
    for (int32_t tx = siteX; tx < siteX + PlacedRoadLength; ++tx)
        map.PlanRoad(tx + size * (siteY - 1), 0, 0, nullptr);
    EXPECT_EQ(PlacedRoadLength, game.workManager->GetWorkCount());
    for (int32_t tx = siteX; tx < siteX + PlacedRoadLength; ++tx)
    {
        const Work* work = game.workManager->FindWorkAtTile(tx + size * (siteY - 1));
        ASSERT_NE(nullptr, work);
        ASSERT_TRUE(work->IsDerivedFrom(BuildRoad::TypeId()));
        const BuildRoad& road = *static_cast<const BuildRoad*>(work);
        map.CompleteRoad(road.roadTile, RoadTileBytes::FinishedState, static_cast<int32_t>(road.roadKind));
        game.workManager->RemoveWork(road.id);
    }
    for (int32_t update = 0; update < 3; ++update)
        EXPECT_TRUE(game.Update(System::Time(1.0f / 60.0f)));

    const PlacedView placedView = ViewOfPlaced(game, building, siteX, siteY);
    // The site's rows from the south: "#..#", "#__#", "####" (the road row first), then the column beyond.
    const int32_t heavy = TileMap::HeavyFootprint;
    const int32_t blocked = TileMap::GridBlockedBit;
    const std::vector<int32_t> types = {0, 0, 0, 0, 0, heavy, 2, 2, heavy, 2, heavy, 2, 2, heavy, 2,
                                        heavy, heavy, heavy, heavy, 2};
    EXPECT_EQ(types, placedView.types);
    const std::vector<int32_t> claims = {1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(claims, placedView.claims);
    for (size_t i = 0; i < types.size(); ++i)
    {
        SCOPED_TRACE(i);
        const bool road = i < PlacedRoadLength;
        const bool beyond = i % PlacedRoadLength == PlacedWidth;
        const bool open = claims[i] != 0 && !road;
        const bool standing = !road && !beyond && !open;
        EXPECT_EQ(types[i] | (standing ? blocked : 0), placedView.grid[i]);
        EXPECT_EQ(standing ? 1 : 0, placedView.blocked[i]);
        EXPECT_EQ(standing ? 1 : 0, placedView.occupied[i]);
        EXPECT_EQ(road ? 255 : 255 * 256, placedView.roads[i]);
        EXPECT_EQ(road || beyond ? 0 : 1, placedView.meshes[i]);
        if (!road && !beyond)
        {
            EXPECT_FLOAT_EQ(middle.AsFloat3()[2] + PlacedFloorHeight, placedView.ground[i]);
        }
        EXPECT_EQ(road || beyond ? 0u : PlacedColour, placedView.overlay[i]);
    }
    for (int16_t corner : placedView.corners)
        EXPECT_EQ(0, corner);
    EXPECT_EQ(PlacedRoadLength, placedView.roadTiles);
    EXPECT_EQ(0, placedView.works);
    EXPECT_EQ(1, game.townManager->CountBuildingsOfType(placed.kind));
    EXPECT_EQ(building, game.townManager->GetBuildingOfType(placed.kind, 0));

    // Saved and restored into a fresh loop.
    GameLoop& restored = SaveAndRestore();
    ASSERT_FALSE(restored.HasRestoreFailed());
    ComponentEntity* standing = FindPlaced(restored, placed.kind);
    ASSERT_NE(nullptr, standing);
    EXPECT_TRUE(standing->GetComponent<MapComponent>()->IsOnMap());
    EXPECT_TRUE(standing->GetComponent<FloorComponent>()->floorLaid);
    EXPECT_TRUE(placedView == ViewOfPlaced(restored, standing, siteX, siteY));
    EXPECT_EQ(placedView.ground, ViewOfPlaced(restored, standing, siteX, siteY).ground);
    ASSERT_EQ(1, restored.townManager->CountBuildingsOfType(placed.kind));
    EXPECT_EQ(standing, restored.townManager->GetBuildingOfType(placed.kind, 0));

    // Taken down: the footprint's '#' and '_' cells take the terrain's types again (the road levelled the corners
    // of the south row), its '.' cells kept theirs; the road stays.
    restored.entityManager->DestroyEntity(standing);
    EXPECT_TRUE(restored.Update(System::Time(1.0f / 60.0f)));
    const PlacedView emptied = ViewOfPlaced(restored, nullptr, siteX, siteY);
    for (int32_t row = 0; row < PlacedHeight; ++row)
    {
        for (int32_t column = 0; column < PlacedWidth; ++column)
        {
            const size_t at = static_cast<size_t>((row + 1) * PlacedRoadLength + column);
            const bool open = row == 0 && (column == 1 || column == 2);
            const int32_t tile = siteX + column + size * (siteY + row);
            EXPECT_EQ(open ? TileMap::FlatGround : restored.tileMap->GetTypeFromTerrain(tile), emptied.types[at]) << at;
            EXPECT_EQ(0, emptied.blocked[at]);
            EXPECT_EQ(0, emptied.occupied[at]);
            EXPECT_EQ(0, emptied.claims[at]);
            EXPECT_EQ(0, emptied.meshes[at]);
            EXPECT_EQ(0u, emptied.overlay[at]);
        }
    }
    EXPECT_EQ(PlacedRoadLength, emptied.roadTiles);
    const std::vector<int32_t> roadTypes(emptied.types.begin(), emptied.types.begin() + PlacedRoadLength);
    EXPECT_EQ(std::vector<int32_t>(PlacedRoadLength, TileMap::RoadSurface), roadTypes);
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
    GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Testford"), 20261215, 0, true, nullptr, &small,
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
    GameLoop& restored = Run(new GameLoop(savedInRain, -1, System::String(), 0, 0, false, nullptr, nullptr));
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
    // The running game's sounds and smoke on the shipped data, heard through a recording XAudio2 engine with every
    // configured volume at 100 (the engine's device and volumes come back afterwards).
    struct ShippedAmbience : ShippedDataGameLoop
    {
        void SetUp() override
        {
            ShippedDataGameLoop::SetUp();
            previous = Audio::Device::Get();
            device = std::make_unique<Audio::Device>();
            ASSERT_TRUE(Audio::DeviceTestAccess::StartWith(*device, &engine));
            Audio::DeviceTestAccess::SetSingleton(device.get());
            Audio::Configuration* configuration = Audio::Configuration::Get();
            ASSERT_NE(nullptr, configuration);
            saved[0] = configuration->GetUIVolume();
            saved[1] = configuration->GetMusicVolume();
            saved[2] = configuration->GetAmbientVolume();
            saved[3] = configuration->GetEffectVolume();
            for (void (Audio::Configuration::*set)(int32_t) :
                 {&Audio::Configuration::SetUIVolume, &Audio::Configuration::SetMusicVolume,
                  &Audio::Configuration::SetAmbientVolume, &Audio::Configuration::SetEffectVolume})
                (configuration->*set)(100);
        }

        void TearDown() override
        {
            ShippedDataGameLoop::TearDown();
            if (Audio::Configuration* configuration = Audio::Configuration::Get())
            {
                configuration->SetUIVolume(saved[0]);
                configuration->SetMusicVolume(saved[1]);
                configuration->SetAmbientVolume(saved[2]);
                configuration->SetEffectVolume(saved[3]);
            }
            if (device)
                device->Shutdown();
            device.reset();
            Audio::DeviceTestAccess::SetSingleton(previous);
        }

        // The live voices playing the buffer.
        std::vector<AudioRecording::RecordingVoice*> VoicesOf(const Audio::SoundBuffer* buffer) const
        {
            std::vector<AudioRecording::RecordingVoice*> found;
            for (AudioRecording::RecordingVoice* voice : engine.LiveVoices())
            {
                if (!voice->submitted.empty() && voice->submitted.front().pAudioData == buffer->GetData())
                    found.push_back(voice);
            }
            return found;
        }

        // The 3-D effects of the sound in the game's audio scene.
        static std::vector<const Audio::Scene::AttenutedEffect*> EffectsOf(const GameLoop& game,
                                                                          const Audio::SoundEffect* sound)
        {
            std::vector<const Audio::Scene::AttenutedEffect*> found;
            for (int32_t slot = 0; slot < Audio::Scene::Effect3DCount; ++slot)
            {
                if (game.audioScene->GetEffect3D(slot).effect.Get() == sound)
                    found.push_back(&game.audioScene->GetEffect3D(slot));
            }
            return found;
        }

        AudioRecording::RecordingEngine engine;
        std::unique_ptr<Audio::Device> device;
        Audio::Device* previous = nullptr;
        int32_t saved[4] = {};
    };

    constexpr float AmbienceStep = 1.0f / 60.0f;

    // A test kind with one of the shipped effects or sounds, cached as a game's data would be.
    ComponentDescription* CacheAmbienceKind(const wchar_t* path, Description* description)
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        description->SetPath(System::Filename((std::wstring(path) + L"Description").c_str()));
        cache->Add(description);
        ComponentDescription* kind = new ComponentDescription();
        kind->descriptions.Add(Object::ExternalPtr<Description>(description));
        kind->SetPath(System::Filename(path));
        cache->Add(kind);
        return kind;
    }
}

// On a small world of the shipped data at speed 10: rain rolled as in the year above plays the shipped rain as one
// 3-D effect of the ambient group whose voice follows the rain's intensity and stops with the rain; a kind with the
// shipped smoke on an emitter started on add fades in, and again after a save and a restore; two entities of one
// sound share one effect; and the game ends without a call on a voice it has let go.
TEST_F(ShippedAmbience, RainSmokeAndSharedSoundsPlayInTheRunningGame)
{
    // What the test loads and its kinds are held by a load bit of its own, so that they outlive the first game.
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<Object::ExternalList> climates(System::Filename(L"Game/Climate/ClimateList.rsc"));
    const Object::ExternalPtr<Audio::SoundEffect> rainSound(System::Filename(L"Audio/Ambient/Rain.rsc"));
    const Object::ExternalPtr<Audio::SoundBuffer> rainLoop(System::Filename(L"Audio/Ambient/Rain.rsc:loop"));
    const Object::ExternalPtr<Audio::SoundEffect> fireSound(System::Filename(L"Audio/Ambient/Fire.rsc"));
    const Object::ExternalPtr<Graphics::Particle> smoke(System::Filename(L"Particles/Smoke.rsc"));
    ASSERT_FALSE(climates.IsNull() || rainSound.IsNull() || rainLoop.IsNull() || fireSound.IsNull() || smoke.IsNull());

    ParticleDescription* chimney = new ParticleDescription();
    chimney->emitters.SetCount(1);
    chimney->emitters[0].particle = smoke;
    chimney->emitters[0].startOnAdd = true;
    chimney->emitters[0].fadeTime = System::Time(1.0f);
    ComponentDescription* smoking = CacheAmbienceKind(L"Test\\Ambience.rsc:smoke", chimney);
    AmbientEmitterDescription* fire = new AmbientEmitterDescription();
    fire->sounds.Add(fireSound);
    ComponentDescription* burning = CacheAmbienceKind(L"Test\\Ambience.rsc:fire", fire);

    TerrainGenerator small;
    TerrainSize size;
    size.mapSize = 32;
    size.flatCount = 4;
    size.erosionDrops = 5000;
    small.sizes.Add(size);
    GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Testford"), 20261215, 0, true, nullptr, &small,
                                      climates->GetResource<ClimateGenerator>(1).Get()));
    game.toolController->speed = 10;

    // The first quarter that rains.
    int32_t quarter = 0;
    for (; quarter < 48 && game.environment->GetGeometry(0) == nullptr; ++quarter)
    {
        *game.calendar = Calendar();
        game.calendar->Advance(System::Time(static_cast<float>(quarter) * 75.0f + 1.0f));
        game.Update(System::Time(AmbienceStep));
    }
    const WeatherGeometry* rain = game.environment->GetGeometry(0);
    ASSERT_NE(nullptr, rain);
    for (int32_t update = 0; update < 6; ++update)
        game.Update(System::Time(AmbienceStep));
    ASSERT_GT(rain->GetIntensity(), 0.0f);
    ASSERT_LT(rain->GetIntensity(), 1.0f);
    std::vector<const Audio::Scene::AttenutedEffect*> rainEffects = EffectsOf(game, rainSound.Get());
    ASSERT_EQ(1u, rainEffects.size());
    EXPECT_EQ(static_cast<int32_t>(Audio::Scene::TypeAmbient), rainEffects[0]->type);
    ASSERT_EQ(1, rainEffects[0]->emitters.GetCount());
    EXPECT_EQ(rain->GetIntensity(), rainEffects[0]->emitters[0].volume);
    std::vector<AudioRecording::RecordingVoice*> rainVoices = VoicesOf(rainLoop.Get());
    ASSERT_EQ(1u, rainVoices.size());
    EXPECT_TRUE(rainVoices[0]->started);
    const float early = rainVoices[0]->volume;
    EXPECT_NEAR(rain->GetIntensity(), early, 0.05f);
    for (int32_t update = 0; update < 6; ++update)
        game.Update(System::Time(AmbienceStep));
    EXPECT_GT(rainVoices[0]->volume, early);
    EXPECT_NEAR(rain->GetIntensity(), rainVoices[0]->volume, 0.05f);

    // Smoke fades in; two fires of one sound are one effect of two emitters.
    ComponentEntity* house = new ComponentEntity(smoking);
    game.entityManager->AddEntity(house, ComponentDescription::NoUpdateGroup);
    ParticleComponent* chimneySmoke = house->GetComponent<ParticleComponent>();
    ASSERT_NE(nullptr, chimneySmoke);
    EXPECT_TRUE(chimneySmoke->IsShown());
    EXPECT_EQ(0.0f, chimneySmoke->GetEmitterState(0).instance->GetOpacity());
    for (const Math::Vector3& at : {Math::Vector3(3.0f, 2.0f, 0.0f), Math::Vector3(-5.0f, 4.0f, 0.0f)})
    {
        ComponentEntity* burningHouse = new ComponentEntity(burning);
        burningHouse->GetComponent<AmbientEmitterComponent>()->SetPosition(at);
        game.entityManager->AddEntity(burningHouse, ComponentDescription::NoUpdateGroup);
    }
    game.Update(System::Time(AmbienceStep));
    const float faded = chimneySmoke->GetEmitterState(0).instance->GetOpacity();
    EXPECT_NEAR(10.0f * AmbienceStep, faded, 1e-4f);
    std::vector<const Audio::Scene::AttenutedEffect*> fires = EffectsOf(game, fireSound.Get());
    ASSERT_EQ(1u, fires.size());
    EXPECT_EQ(2, fires[0]->emitters.GetCount());

    // Saved and restored: the smoke fades in again from nothing; the rain and the fires play on.
    Save::SavedState* state = new Save::SavedState(1);
    game.SaveRestore(true, state);
    ASSERT_GT(state->GetSize(), 0u);
    loop->Shutdown();
    EXPECT_EQ(0, engine.LateCalls());
    GameLoop& restored = Run(new GameLoop(state, -1, System::String(), 0, 0, false, nullptr, nullptr));
    ASSERT_FALSE(restored.HasRestoreFailed());
    restored.toolController->speed = 10;
    ComponentEntity* restoredHouse = nullptr;
    for (int32_t i = 0; i < restored.entityManager->GetEntityCount(); ++i)
    {
        ComponentEntity* entity = restored.entityManager->GetEntity(i);
        if (entity->GetComponent<ParticleComponent>() != nullptr)
            restoredHouse = entity;
    }
    ASSERT_NE(nullptr, restoredHouse);
    const ParticleComponent& restoredSmoke = *restoredHouse->GetComponent<ParticleComponent>();
    ASSERT_EQ(1, restoredSmoke.GetEmitterCount());
    EXPECT_TRUE(restoredSmoke.IsShown());
    EXPECT_EQ(0.0f, restoredSmoke.GetEmitterState(0).instance->GetOpacity());
    restored.Update(System::Time(AmbienceStep));
    EXPECT_NEAR(faded, restoredSmoke.GetEmitterState(0).instance->GetOpacity(), 1e-4f);
    EXPECT_EQ(1u, EffectsOf(restored, fireSound.Get()).size());
    EXPECT_EQ(1u, EffectsOf(restored, rainSound.Get()).size());

    // The rain stops: its sound entity goes, and with it the effect and its voice.
    restored.environment->SetWeatherActive(0, false);
    for (int32_t update = 0; update < 60 && restored.environment->GetGeometry(0) != nullptr; ++update)
        restored.Update(System::Time(AmbienceStep));
    ASSERT_EQ(nullptr, restored.environment->GetGeometry(0));
    restored.Update(System::Time(AmbienceStep));
    EXPECT_TRUE(EffectsOf(restored, rainSound.Get()).empty());
    EXPECT_TRUE(VoicesOf(rainLoop.Get()).empty());

    // Shutdown stops every sound before the entities go; no voice it has let go hears from it again.
    loop->Shutdown();
    loop.reset();
    EXPECT_EQ(0, engine.LateCalls());
    EXPECT_TRUE(engine.LiveVoices().empty());
}

// The shipped citizens' walks step twice a cycle, and their axe and hammer work strike once, through the sound events
// of data/Audio/Effect.
TEST_F(ShippedDataGameLoop, TheCitizensAnimationsSoundThroughTheShippedEvents)
{
    const Object::ExternalPtr<Graphics::AnimationGroup> motions(
        System::Filename(L"Models/Citizen/Citizen.rsc:maleAnimations"));
    ASSERT_FALSE(motions.IsNull());
    struct Case
    {
        const wchar_t* animation;
        const wchar_t* sound;
        int32_t events;
    };
    for (const Case& c : {Case{L"walk", L"Audio/Effect/Footstep.rsc", 2}, Case{L"carry", L"Audio/Effect/Footstep.rsc", 2},
                          Case{L"workAxe", L"Audio/Effect/Axe.rsc", 1}, Case{L"workHammer", L"Audio/Effect/Hammer.rsc", 1},
                          Case{L"idle", L"", 0}})
    {
        const Graphics::Animation* found = nullptr;
        for (int32_t i = 0; i < motions->GetAnimationCount(); ++i)
        {
            if (motions->GetAnimation(i).GetName() == c.animation)
                found = &motions->GetAnimation(i);
        }
        ASSERT_NE(nullptr, found);
        ASSERT_EQ(c.events, found->GetEventCount());
        const Object::ExternalPtr<Audio::SoundEffect> sound(System::Filename(c.sound));
        for (int32_t e = 0; e < c.events; ++e)
        {
            const AnimAudioEvent* event =
                Object::ExternalPtr<AnimAudioEvent>::Cast(found->GetEvent(e).event.Get());
            ASSERT_NE(nullptr, event);
            EXPECT_EQ(sound.Get(), event->sound.Get());
            EXPECT_EQ(1.0f, event->probability);
        }
    }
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
    GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Testford"), 20261215, 0, true, nullptr, &generator,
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
        Collection::Array<CharacterComponent*> nearby;
        running.spatialIndex->FindInRange(middle->GetPosition(), extent, 0, nearby);
        EXPECT_EQ(3, nearby.GetCount());
        nearby.Clear();
        running.spatialIndex->FindInRange(middle->GetPosition(), extent, PickingComponent::TypeId(), nearby);
        EXPECT_EQ(0, nearby.GetCount());
    };
    check(game, "placed");

    GameLoop& restored = SaveAndRestore();
    ASSERT_FALSE(restored.HasRestoreFailed());
    restored.camera->Update();
    check(restored, "restored");
}

namespace
{
    // The ids and priorities of the tile works whose tasks completed, in order.
    std::vector<std::pair<int32_t, int32_t>> tileWorksDone;

    // A step of a task that lasts a number of simulation steps; the steps left are kept in a save.
    class ProbeWaitAction : public Action
    {
        REFLECTED_TYPE(ProbeWaitAction);

    public:
        ProbeWaitAction() = default;
        explicit ProbeWaitAction(int32_t steps) : stepsLeft(steps) {}

        void Persist(IO::Stream& stream) override
        {
            Action::Persist(stream);
            IO::Serializer serializer(stream, 0);
            serializer.Serialize(stepsLeft);
        }
        ActionResult Start(ActionStack&) override { return stepsLeft > 0 ? ActionRunning : ActionDone; }
        ActionResult Update(ActionStack&, const System::Time&) override
        {
            return --stepsLeft > 0 ? ActionRunning : ActionDone;
        }

        int32_t stepsLeft = 0;
    };

    REFLECTED_TYPE_DEFINE(ProbeWaitAction, Action);

    // A laborer's job at a tile, for one worker at a time: its task waits TaskSteps steps and completes, which
    // finishes the work. The worker is kept in a save.
    class ProbeTileWork : public Work
    {
        REFLECTED_TYPE(ProbeTileWork);

    public:
        static constexpr int32_t TaskSteps = 12;
        static constexpr int32_t TaskValue = 5;

        ProbeTileWork() = default;
        explicit ProbeTileWork(int32_t tile) { targetTile = tile; }

        void Persist(IO::Stream& stream) override
        {
            Work::Persist(stream);
            IO::Serializer serializer(stream, 0);
            Object::InternalPtr<CitizenComponent> stored(worker);
            stored.Serialize(serializer);
            worker = stored.Get();
        }
        int32_t AssignTask(CitizenComponent* citizen) override
        {
            if (worker != nullptr)
                return AssignLater;
            ActionStack& stack = citizen->Character->actions;
            stack.AbortAll();
            stack.Push(new CompleteTask(id, citizen, nullptr, TaskValue));
            stack.Push(new ProbeWaitAction(TaskSteps));
            worker = citizen;
            citizen->SetCurrentWork(id, GetProfession());
            return AssignQueued;
        }
        bool OnTaskComplete(CitizenComponent*, ComponentEntity*, int32_t value) override
        {
            worker = nullptr;
            tileWorksDone.emplace_back(id, priority);
            return value == TaskValue;
        }
        void OnTaskAbort(CitizenComponent*, ComponentEntity*, int32_t) override { worker = nullptr; }
        void AbortWorkers() override
        {
            if (worker != nullptr)
                AbortEach(std::initializer_list<CitizenComponent*>{worker}, [this](CitizenComponent*) { worker = nullptr; });
        }
        bool DropLostWorkers() override
        {
            if (worker == nullptr || HasWorker(worker))
                return false;
            worker = nullptr;
            return true;
        }
        Profession* GetProfession() override
        {
            const ProfessionList* professions = RunningGame::GetProfessions();
            return professions != nullptr ? professions->laborer.Get() : nullptr;
        }
        bool HasWorkers() override { return worker != nullptr; }

        CitizenComponent* worker = nullptr;
    };

    REFLECTED_TYPE_DEFINE(ProbeTileWork, Work);

    // Wood is short and every other class at its limit, so that a laborer's one choice is the wood list, whose first
    // category (4) the tile works are filed under.
    void ShortOfWood(TownManager& town)
    {
        for (int32_t k = 0; k < TownManager::ResourceClassCount; ++k)
            town.GetClassEntry(k).count = k == TownManager::ClassWood ? 0 : town.GetClassEntry(k).limit;
    }
}

// On a new game of the shipped data, three tile works are taken by a laborer nearest first through AssignWork, one
// task at a time; saved in the middle of the first task and restored, the game completes the same works with the
// same priorities in the same order (the citizen's profession is not saved yet and is given again).
TEST_F(ShippedDataGameLoop, ALaborerTakesTileWorksNearestFirstAndFinishesThemAcrossASave)
{
    EntityFixture::ProbeDescription* person = nullptr;
    ComponentDescription* laborerKind = nullptr;
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        cache->SetLoadBit(-1);
        auto keep = [cache](Object::External* resource, const wchar_t* path) {
            resource->SetPath(System::Filename(path));
            cache->Add(resource);
        };
        ModelDescription* model = new ModelDescription();
        model->defaultMeshVariant = -1;
        keep(model, L"Test/Laborer.rsc:model");
        CharacterDescription* character = new CharacterDescription();
        keep(character, L"Test/Laborer.rsc:character");
        person = new EntityFixture::ProbeDescription();
        person->componentType = CitizenComponent::TypeId();
        keep(person, L"Test/Laborer.rsc:person");
        laborerKind = new ComponentDescription();
        for (Description* part : std::initializer_list<Description*>{model, character, person})
            laborerKind->descriptions.Add(Object::ExternalPtr<Description>(part));
        keep(laborerKind, L"Test/Laborer.rsc:kind");
        cache->SetLoadBit(0);
    }
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    cache->SetLoadBit(-1);
    const Object::ExternalPtr<Object::ExternalList> climates(System::Filename(L"Game/Climate/ClimateList.rsc"));
    cache->SetLoadBit(0);
    ASSERT_FALSE(climates.IsNull());
    TerrainGenerator generator;
    TerrainSize size;
    size.mapSize = 64;
    size.flatCount = 4;
    size.erosionDrops = 2000;
    generator.sizes.Add(size);
    tileWorksDone.clear();
    GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Workford"), 20261215, 0, true, nullptr,
                                      &generator, climates->GetResource<ClimateGenerator>(0).Get()));
    ASSERT_NE(nullptr, game.professions.Get());
    Profession* laborer = game.professions->laborer.Get();
    ASSERT_NE(nullptr, laborer);
    ASSERT_TRUE(laborer->worksWithoutWorkplace);
    TileMap& map = *game.tileMap;
    const int32_t side = map.GetSize();

    // The laborer on the walkable tile nearest the centre.
    int32_t home = -1;
    for (int32_t ring = 0; ring < side / 2 && home < 0; ++ring)
    {
        for (int32_t dy = -ring; dy <= ring && home < 0; ++dy)
        {
            for (int32_t dx = -ring; dx <= ring && home < 0; ++dx)
            {
                const int32_t x = side / 2 + dx;
                const int32_t y = side / 2 + dy;
                if (map.IsInside(x, y) && map.IsWalkable(x + side * y))
                    home = x + side * y;
            }
        }
    }
    ASSERT_GE(home, 0);
    ComponentEntity* entity = new ComponentEntity(laborerKind);
    entity->GetComponent<ModelComponent>()->SetTransform(map.GetTileGroundPosition(home, true, nullptr), 0.0f);
    game.entityManager->AddEntity(entity, ComponentDescription::NoUpdateGroup);
    CitizenComponent* citizen = entity->GetComponent<CitizenComponent>();
    ASSERT_NE(nullptr, citizen);
    ASSERT_NE(nullptr, citizen->Character.Get());
    citizen->Profession = laborer;
    ShortOfWood(*game.townManager);

    // Three tiles of the row through it whose travel keys grow with their distance, registered far, near, middle.
    std::vector<int32_t> tiles;
    std::vector<int32_t> keys;
    for (int32_t step = 1; step < side && tiles.size() < 3; ++step)
    {
        const int32_t x = map.GetTileX(home) + step * (map.GetTileX(home) < side / 2 ? 1 : -1);
        if (x < 0 || x >= side)
            break;
        const int32_t tile = home - map.GetTileX(home) + x;
        const int32_t key = map.GetTravelDistance(home, tile);
        if (keys.empty() || key > keys.back() + 4)
        {
            tiles.push_back(tile);
            keys.push_back(key);
        }
    }
    ASSERT_EQ(3u, tiles.size());
    WorkManager& works = *game.workManager;
    const int32_t idFar = works.AddWork(new ProbeTileWork(tiles[2]), 1 << 4, true, 30);
    const int32_t idNear = works.AddWork(new ProbeTileWork(tiles[0]), 1 << 4, true, 10);
    const int32_t idMiddle = works.AddWork(new ProbeTileWork(tiles[1]), 1 << 4, true, 20);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{idNear, 10}, {idMiddle, 20}, {idFar, 30}};

    works.AssignWork(citizen);
    ASSERT_FALSE(citizen->Character->actions.IsEmpty());
    EXPECT_EQ(idNear, citizen->CurrentWorkId);
    EXPECT_TRUE(works.GetWork(idNear)->HasWorker(citizen));
    const System::Time step(1.0f / 60.0f);
    for (int32_t update = 0; update < ProbeTileWork::TaskSteps / 2; ++update)
        game.Update(step);
    ASSERT_FALSE(citizen->Character->actions.IsEmpty());
    EXPECT_TRUE(tileWorksDone.empty());

    GameLoop& restored = SaveAndRestore();
    ASSERT_FALSE(restored.HasRestoreFailed());
    ASSERT_EQ(3, restored.workManager->GetWorkCount());
    for (const auto& [id, priority] : expected)
    {
        ASSERT_NE(nullptr, restored.workManager->GetWork(id)) << id;
        EXPECT_EQ(priority, restored.workManager->GetWork(id)->priority) << id;
    }
    const std::vector<ComponentEntity*> laborers = EntitiesOf(restored, laborerKind);
    ASSERT_EQ(1u, laborers.size());
    CitizenComponent* back = laborers[0]->GetComponent<CitizenComponent>();
    ASSERT_NE(nullptr, back->Character.Get());
    EXPECT_EQ(2, back->Character->actions.GetTop() + 1);
    EXPECT_TRUE(restored.workManager->GetWork(idNear)->HasWorker(back));
    EXPECT_TRUE(restored.workManager->HasWorkers(idNear));
    back->Profession = restored.professions->laborer.Get();
    ShortOfWood(*restored.townManager);

    // The rest of the first task, then the next nearest each time the laborer is free again.
    for (int32_t update = 0; update < 8 * ProbeTileWork::TaskSteps && restored.workManager->GetWorkCount() > 0;
         ++update)
    {
        restored.Update(step);
        if (back->Character->actions.IsEmpty())
            restored.workManager->AssignWork(back);
    }
    EXPECT_EQ(expected, tileWorksDone);
    EXPECT_EQ(0, restored.workManager->GetWorkCount());
}
