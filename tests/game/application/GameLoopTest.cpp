/*
 * Takes a GameLoop through construction, Load, Startup, Update, Draw, a video reset and Shutdown
 * on a small generated world and checks what each stage leaves behind. The fixture writes or
 * caches the resources Load will look up, and NewGame then loads and starts a loop that the tests
 * step by hand. Much of the observing is done from inside the loop's own calls: an override of
 * SaveRestore looks at the members during Load, a probe component samples the clocks in the middle
 * of a sub-step, and a probe drawable reads a shader constant while a frame is collected. The
 * cache's current load bit, the probe's static call list and the root-only flag are shared between
 * tests, so they are set and put back in a fixed order. The screenshot tests add a lock around the
 * picture folder.
 */
#include "engine/engine/MainLoopFixture.h"
#include "engine/video/VideoTestAccess.h"
#include "game/entity/EntityFixture.h"
#include "plugin/RecordingPlugin.h"
#include "SharedTestLock.h"

#include "application/Calendar.h"
#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/GlobalResources.h"
#include "application/Profession.h"
#include "application/Screenshot.h"
#include "economy/TownManager.h"
#include "economy/WorkManager.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/RunningGame.h"
#include "interface/goals/TimeGoal.h"
#include "interface/tools/ToolController.h"
#include "world/environment/ClimateGenerator.h"
#include "world/environment/Environment.h"
#include "world/environment/EnvironmentDescription.h"
#include "world/environment/Weather.h"
#include "world/minimap/Minimap.h"
#include "world/pathing/RouteCache.h"
#include "world/terrain/Terrain.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/tilemap/TileMap.h"

#include "achievement/Achievement.h"
#include "achievement/AchievementInstance.h"
#include "audio/Scene.h"
#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/MeshInstance.h"
#include "graphics/ParticleInstance.h"
#include "graphics/Scene.h"
#include "graphics/SunLight.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "resource-writer/AchievementResourceWriter.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/ObjectResourceWriter.h"
#include "save/SavedState.h"
#include "system/Random.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/UserInterface.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"
#include "volume/Frustum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

using EntityFixture::ProbeComponent;

namespace
{
    // The video context's global constant that holds the time.
    constexpr int32_t GameLoopTestTimeConstant = 10;
    // The generator's single size uses this too, so terrain, tile map and minimap are compared
    // with it, and a minimap layer has 32 x 32 = 1,024 pixels.
    constexpr int32_t GameLoopTestMapSize = 32;
    // The time handed to one Update. At speed 10 that call runs ten sub-steps of this length: the
    // calendar moves ten steps while the game time moves one.
    const System::Time GameLoopTestStep{static_cast<int64_t>(MainLoopFixture::Step)};

    // What Load has made by the time it restores a saved state.
    struct LoadSnapshot
    {
        // Stays false when SaveRestore never gets a state to restore, so the tests look at it
        // before they rely on the other fields.
        bool taken = false;
        GameLoop* singleton = nullptr;
        bool everyMemberMade = false;
        Math::Matrix projection;
        // Starts at -1 so that a recorded 0 really means an empty list and not a snapshot that was
        // never taken.
        int32_t globalObjects = -1;
    };

    // A game loop that records, when Load restores its saved state, what Load has made so far.
    class SnapshotGameLoop : public GameLoop
    {
    public:
        // A loop with a saved state generates no world, which is why the terrain generator can be
        // null here and the town name, seed and size index are mere fillers.
        explicit SnapshotGameLoop(Save::SavedState* saved, int32_t scenarioIndex = -1)
            : GameLoop(saved, scenarioIndex, System::String(), 0, 0, false, nullptr, nullptr)
        {
        }

        // The base version is not called, so the empty state is never read and the members stay as
        // Load made them.
        void SaveRestore(bool save, Save::SavedState* state) override
        {
            // A call that saves, or one without a state, leaves the snapshot untouched.
            if (save || state == nullptr)
                return;
            snapshot.taken = true;
            snapshot.singleton = GameLoop::Get();
            // The scenario is missing from this list because a game with scenario index -1 has
            // none.
            snapshot.everyMemberMade = random != nullptr && camera != nullptr && renderer != nullptr &&
                                       entityManager != nullptr && userInterface != nullptr &&
                                       townManager != nullptr && tileMap != nullptr && workManager != nullptr &&
                                       toolController != nullptr && calendar != nullptr && scene != nullptr &&
                                       audioScene != nullptr && pickingScene != nullptr &&
                                       animationManager != nullptr && terrain != nullptr && sunLight != nullptr &&
                                       saveLoad != nullptr && minimap != nullptr && sky != nullptr;
            snapshot.projection = camera->GetCamera().GetProjection();
            snapshot.globalObjects = scene->GetGlobalObjects().GetCount();
        }

        // Filled while Load runs and read by the test after LoadLoop has returned.
        LoadSnapshot snapshot;
    };

    // A global object of the game's scene that reads the context's time constant while the renderer collects the
    // draw items.
    class TimeProbe : public Graphics::Geometry
    {
    public:
        // Drawn in the groups that draw the terrain.
        TimeProbe(const Video::Context& context, const Graphics::Geometry& terrain) : context(context)
        {
            // The terrain is drawn in the game's frames, so with the same flags and detail id the
            // probe is asked for draw items in those frames too.
            _materialTypeFlags = terrain.GetMaterialTypeFlags();
            _detailId = terrain.GetDetailId();
        }

        // Nothing to animate or draw: the sampling happens in AddDrawItems, which adds no item.
        void Update(const System::Time&) override {}
        void Draw(Video::Context&, const Graphics::Camera&, Object::ExternalPtr<Graphics::MaterialInstance>, float, int,
                  int, int) const override
        {
        }
        void AddDrawItems(const Graphics::Scene&, Graphics::Renderer&) const override
        {
            // Read at this moment because the constant then has the value this frame's drawables
            // are given. A second call in the same frame overwrites the first reading.
            time = Video::VideoTestAccess::GlobalConstants(context)[GameLoopTestTimeConstant].X().AsFloat();
        }

        // A reference, so the context has to outlive the probe. DrawnTime keeps the probe on its
        // stack for a single frame.
        const Video::Context& context;
        // Mutable because AddDrawItems is const. A running game gives no negative time, so -1
        // shows that the frame never reached the probe.
        mutable float time = -1.0f;
    };

    // One sub-step as the probe component saw it at its per-step update.
    struct SubStepView
    {
        // Already includes the current sub-step, since the route cache moves before the entities
        // update.
        int64_t routeCacheTicks;
        // True in every sub-step but the last: at speed 5, sub-steps 0 to 3 see true and sub-step
        // 4 sees false.
        bool rootOnly;
        // Counts the finished sub-steps only, since the calendar moves after the entities.
        int64_t calendarTicks;
        int32_t passCounter;
        int32_t particleFrame;
    };

    // A data folder with "Game/GameResources.rsc" (professions, diseases, a mistyped help list; the interface
    // material missing), a terrain generator of one small size, a main loop of the test's own, and the game loop.
    struct GameLoopTest : EntityFixture::EntityTest
    {
        // The base fixture comes first, because the main loop is made from the engine. Resources
        // have to be in place before NewGame, where Load looks them up.
        void SetUp() override
        {
            EntityTest::SetUp();
            Recording::Reset();
            // Owned by the fixture. Draw works on its context, so TearDown deletes it after the
            // game loop.
            mainLoop = new Engine::MainLoop(Engine::Engine::Get());
            cache = Object::ExternalFactory::Get();
            // What the test loads itself holds a bit of its own, so it stays whichever game loops come and go.
            testBit = cache->AquireLoadBit();
            // Current for whatever is cached from here on, until LoadLoop switches to the game's
            // own bit for the length of Load.
            cache->SetLoadBit(testBit);

            // Both objects are kept as raw pointers so that a test can check that the game found
            // this very object through the cache.
            laborer = new Profession();
            CacheAt(laborer, L"Game/Profession/Laborer.rsc");
            professions = new ProfessionList();
            professions->laborer = laborer;
            CacheAt(professions, L"Game/Profession/Profession.rsc");
            ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(L"Game/Disease/Diseases.rsc"),
                                                          Collection::Array<System::Filename>()));
            // The file exists and loads, but as another type than the game wants for its help
            // topics, so the typed pointer in the game has to end up null.
            ASSERT_TRUE(ResourceWriter::WriteStringTable(FileOf(L"Game/Help/HelpTopics.rsc"),
                                                         Collection::Array<UI::StringTable::Entry>()));
            Collection::Array<System::Filename> listed;
            for (const wchar_t* path : {L"Game/Profession/Profession.rsc", L"Game/Disease/Diseases.rsc",
                                        L"Game/Help/HelpTopics.rsc"})
                listed.Add(System::Filename(path));
            // Load reads this list when it runs, so a test that needs other resources writes the
            // file again before it makes its game.
            ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(L"Game/GameResources.rsc"), listed));

            TerrainSize size;
            size.mapSize = GameLoopTestMapSize;
            size.flatCount = 8;
            size.erosionDrops = 20000;
            size.lakeCountMax = 2;
            // Becomes index 0, the map size index NewGame passes.
            generator.sizes.Add(size);
        }

        // The game loop goes first, while the main loop, the engine and the cache it uses still
        // exist. The base fixture goes last.
        void TearDown() override
        {
            // Null when the test has already ended the loop itself. After a failed ASSERT the loop
            // is still here and is shut down now.
            if (loop)
            {
                loop->Shutdown();
                loop.reset();
            }
            // The exit test sets a next loop, and an ASSERT that leaves it early skips its own
            // clearing. The main loop must not be deleted with that pointer still set.
            mainLoop->SetNextLoop(nullptr);
            delete mainLoop;
            // The test's bit must stop being the current one before it is given back.
            cache->SetLoadBit(0);
            cache->ReleaseLoadBit(testBit);
            // A static switch that Update turns on for all sub-steps but the last. Turning it off
            // here keeps it from reaching the next test.
            Graphics::MeshInstance::EnableRootOnlyUpdates(false);
            EntityTest::TearDown();
        }

        // Gives the path of the compiled form of a resource, so what the writers put there is what
        // the factory loads when the game asks for the same relative path.
        System::Filename FileOf(const wchar_t* path) const
        {
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        // The path is set before Add, since the object carries the key it is found by. A later
        // lookup of that path yields this object without a file on disk. The path may name a part
        // after a colon, as in "Environment/Weather.rsc:rain".
        void CacheAt(Object::External* resource, const wchar_t* path)
        {
            resource->SetPath(cache->ExpandRelativePath(System::Filename(path), true));
            cache->Add(resource);
        }

        // Load as the loader thread runs it: with the loop's load bit current.
        void LoadLoop(GameLoop& game)
        {
            cache->SetLoadBit(game.GetLoadBit());
            game.Load();
            // Back to the test's bit, so that resources loaded from here on do not belong to the
            // game loop.
            cache->SetLoadBit(testBit);
        }

        // A new game on the generated test world, loaded and started.
        GameLoop& NewGame(bool disasters = true)
        {
            // No saved state and scenario index -1 make Load generate a world. The seed is fixed,
            // so the tests start from the same input on each run.
            loop.reset(new GameLoop(nullptr, -1, System::String(L"Testford"), 20261215, 0, disasters, nullptr,
                                    &generator));
            LoadLoop(*loop);
            // Startup follows Load, and the tests call Update and Draw only after both.
            loop->Startup();
            return *loop;
        }

        // An entity of one probe component with the flags in the game's entity manager; the manager owns it.
        ComponentEntity* AddProbe(uint32_t flags)
        {
            // The description carries no flags, so they are queued in a static for the component
            // about to be made. This has to happen before the entity exists.
            ProbeComponent::queuedFlags = {flags};
            ComponentEntity* entity = new ComponentEntity(Kind(L"Kind", {Describe("probe", ProbeComponent::TypeId())}));
            // Needs a loaded loop, so tests call AddProbe after NewGame.
            loop->entityManager->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return entity;
        }

        // Runs one Update and returns one view for each sub-step, given that a single probe is in
        // the world. At speed 5 that is five views.
        std::vector<SubStepView> RecordSubSteps()
        {
            std::vector<SubStepView> views;
            // The name is compared as a whole, so "UpdateFrame", which comes once per update, adds
            // no view.
            ProbeComponent::onCall = [this, &views](ProbeComponent&, const std::string& operation) {
                if (operation != "Update")
                    return;
                views.push_back(SubStepView{loop->tileMap->GetRouteCache()->GetTime().AsTicks(),
                                            Graphics::MeshInstance::AreRootOnlyUpdateEnabled(),
                                            loop->calendar->GetTimeOfYear().AsTicks(),
                                            loop->workManager->passCounter, Graphics::ParticleInstance::_frameIndex});
            };
            // The callback holds a reference to the local vector, so it is removed right after
            // this call and before the vector is returned.
            loop->Update(GameLoopTestStep);
            ProbeComponent::onCall = nullptr;
            return views;
        }

        // Counts the calls of one operation and empties the list. A second count therefore sees
        // only what came later, which is why tests run another Update before they count another
        // operation.
        int32_t CountCalls(const std::string& operation)
        {
            int32_t count = 0;
            // An entry starts with the operation and a colon. With the colon in the searched
            // prefix, "Update" does not also count "UpdateFrame" entries.
            for (const std::string& call : ProbeComponent::calls)
                count += call.rfind(operation + ":", 0) == 0 ? 1 : 0;
            ProbeComponent::calls.clear();
            return count;
        }

        // The time constant the scene's drawables see in a frame of the game.
        float DrawnTime(float fraction)
        {
            // Lives on the stack, so it has to leave the scene before this method returns.
            TimeProbe probe(mainLoop->GetContext(), *loop->terrain);
            loop->scene->AddGlobalObject(&probe);
            loop->Draw(fraction);
            loop->scene->RemoveGlobalObject(&probe);
            return probe.time;
        }

        // Keeps the scene's order, which the tests compare as well: it changes when the first
        // frame takes objects out and puts them back.
        std::vector<const Graphics::Geometry*> GlobalObjects() const
        {
            std::vector<const Graphics::Geometry*> objects;
            for (auto it = loop->scene->GetGlobalObjects().GetFirst(); it.IsValid(); it.Next())
                objects.push_back(*it);
            return objects;
        }

        Engine::MainLoop* mainLoop = nullptr;
        Object::ExternalFactory* cache = nullptr;
        // -1 until SetUp has acquired a bit.
        int32_t testBit = -1;
        Profession* laborer = nullptr;
        ProfessionList* professions = nullptr;
        // The game loop keeps this object's address. Being declared before the loop, it is also
        // destroyed after it.
        TerrainGenerator generator;
        // A test that calls Shutdown itself also resets this pointer, because TearDown shuts down
        // any loop it still finds here.
        std::unique_ptr<GameLoop> loop;
    };
}

// Nothing is loaded here: the members stay null and the loop is not yet the one GameLoop::Get
// returns, as it registers itself only during Load.
TEST_F(GameLoopTest, TheConstructorKeepsTheArgumentsAndTheRulesFollowDisasters)
{
    struct Case
    {
        bool disasters;
        uint32_t ruleFlags;
    };
    ClimateGenerator climate;
    // With disasters no rule flag is set. Without them the game starts with the four bits 0xf0.
    for (const Case& c : {Case{true, 0u}, Case{false, 0xf0u}})
    {
        // The values 3, 77 and 1 differ so that two swapped arguments would show. The generator
        // has no size at index 1, which does not matter as long as Load is not called.
        GameLoop game(nullptr, 3, System::String(L"Testford"), 77, 1, c.disasters, nullptr, &generator, &climate);
        EXPECT_EQ(&climate, game.climateGenerator);
        EXPECT_EQ(nullptr, game.environment);
        EXPECT_EQ(c.ruleFlags, game.ruleFlags);
        EXPECT_EQ(3, game.scenarioIndex);
        EXPECT_EQ(77, game.seed);
        EXPECT_EQ(1, game.mapSizeIndex);
        EXPECT_EQ(&generator, game.terrainGenerator);
        EXPECT_EQ(0, game.gameTime.AsTicks());
        EXPECT_EQ(nullptr, game.entityManager);
        EXPECT_EQ(nullptr, GameLoop::Get());
    }
}

TEST_F(GameLoopTest, LoadMakesEveryMemberBeforeTheWorldAndTheDestructorForgetsTheGame)
{
    // The loop takes over the saved state and the fixture's pointer takes over the loop. The raw
    // pointer is kept to reach the snapshot.
    SnapshotGameLoop* game = new SnapshotGameLoop(new Save::SavedState());
    loop.reset(game);
    LoadLoop(*game);

    // The saved state was handed to SaveRestore once everything existed, then deleted.
    ASSERT_TRUE(game->snapshot.taken);
    // Restoring code may already use GameLoop::Get, so Load has to register the loop before it
    // hands over the state.
    EXPECT_EQ(game, game->snapshot.singleton);
    EXPECT_TRUE(game->snapshot.everyMemberMade);
    EXPECT_EQ(nullptr, game->savedState);
    // Terrain, sun and sky join the scene only after the state has been restored.
    EXPECT_EQ(0, game->snapshot.globalObjects);
    // The camera a game starts with: near 2, far 70, 60 degrees across, 60 x height / width up.
    const Video::Device* device = Video::Device::Get();
    ASSERT_NE(nullptr, device);
    // On a device of 800 x 600 this gives 60 x 600 / 800 = 45 degrees.
    const float up = 60.0f * static_cast<float>(device->GetHeight()) / static_cast<float>(device->GetWidth());
    const Graphics::Camera expected(Volume::Frustum(Math::Scalar(2.0f), Math::Scalar(70.0f), Math::Scalar(60.0f),
                                                    Math::Scalar(up)),
                                    Math::Transform3::Identity(), true);
    // An exact comparison, so the expected camera has to be built with the same arithmetic. Its
    // position plays no part in the projection.
    EXPECT_TRUE(expected.GetProjection() == game->snapshot.projection);
    EXPECT_FLOAT_EQ(0.0f, game->camera->GetYaw());
    EXPECT_FLOAT_EQ(-40.0f, game->camera->GetPitch());
    EXPECT_FLOAT_EQ(25.0f, game->camera->GetDistance());

    // A saved game builds no world.
    EXPECT_EQ(0, game->terrain->GetMapSize());
    EXPECT_EQ(0, game->minimap->GetSize());

    loop->Shutdown();
    loop.reset();
    // Neither static accessor may keep pointing at the deleted game.
    EXPECT_EQ(nullptr, GameLoop::Get());
    EXPECT_EQ(nullptr, RunningGame::GetTileMap());
}

// The list has two entries. Index -1 asks for no scenario, 0 is an achievement and binds, 1 has
// the wrong type and 2 lies past the end. The last two leave the game without a scenario but do
// not stop it from loading.
TEST_F(GameLoopTest, AScenarioIndexBindsAFreshScenarioAlsoToARestoredGame)
{
    ASSERT_TRUE(ResourceWriter::WriteAchievement(FileOf(L"Game/Scenario/First.rsc"),
                                                 ResourceWriter::AchievementDescription()));
    Collection::Array<System::Filename> scenarios;
    scenarios.Add(System::Filename(L"Game/Scenario/First.rsc"));
    scenarios.Add(System::Filename(L"Game/Help/HelpTopics.rsc"));  // not an achievement
    ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(L"Game/Scenario/ScenarioList.rsc"), scenarios));
    GlobalResources global;
    global.scenarioList = Object::ExternalPtr<Object::ExternalList>::Cast(
        cache->FindOrLoad(System::Filename(L"Game/Scenario/ScenarioList.rsc")));
    // Without the list no index could bind, and the cases that expect no scenario would pass for
    // the wrong reason.
    ASSERT_FALSE(global.scenarioList.IsNull());

    struct Case
    {
        int32_t index;
        bool bound;
    };
    for (const Case& c : {Case{-1, false}, Case{0, true}, Case{1, false}, Case{2, false}})
    {
        SnapshotGameLoop* game = new SnapshotGameLoop(new Save::SavedState(), c.index);
        loop.reset(game);
        LoadLoop(*game);
        EXPECT_TRUE(game->snapshot.taken) << c.index;
        // The index is kept as given, even when nothing could be bound to it.
        EXPECT_EQ(c.index, game->scenarioIndex);
        // Has to stop the test on failure, because the block below uses the scenario.
        ASSERT_EQ(c.bound, game->GetScenario() != nullptr) << c.index;
        if (c.bound)
        {
            EXPECT_EQ(global.scenarioList->GetResource<Achievement::Achievement>(0).Get(),
                      game->GetScenario()->GetAchievement().Get());
        }
        EXPECT_FALSE(game->scenarioFinished);
        // GameLoop::Get knows one loop at a time, so each round ends its game before the next one
        // is made.
        loop->Shutdown();
        loop.reset();
    }
}

TEST_F(GameLoopTest, LoadFindsTheGameResourcesAndBuildsANewWorld)
{
    GameLoop& game = NewGame();
    EXPECT_EQ(&game, GameLoop::Get());

    ASSERT_FALSE(game.gameResources.IsNull());
    // The same address shows that the game took the cached object and did not load a second one.
    EXPECT_EQ(professions, game.professions.Get());
    EXPECT_FALSE(game.diseases.IsNull());
    EXPECT_TRUE(game.helpTopics.IsNull());         // listed, but a string table
    EXPECT_TRUE(game.uiMaterialNoBlend.IsNull());  // not listed
    EXPECT_TRUE(game.sky->GetMesh().IsNull());     // not listed: the game runs without a sky

    // The sun until the environment sets it.
    const Math::Vector3 direction = -Math::Vector3(0.5f, 0.33f, 1.33f).Normalize();
    // The vector (0.5, 0.33, 1.33) is about 1.459 long, so X should be about -0.343 and Z about
    // -0.912.
    EXPECT_FLOAT_EQ(direction.X().AsFloat(), game.sunLight->GetDirection().X().AsFloat());
    EXPECT_FLOAT_EQ(direction.Z().AsFloat(), game.sunLight->GetDirection().Z().AsFloat());
    EXPECT_FLOAT_EQ(0.85f, game.sunLight->GetLightColor().W().AsFloat());
    EXPECT_FLOAT_EQ(0.8f, game.sunLight->GetLightColor().X().AsFloat());
    EXPECT_FLOAT_EQ(0.40f, game.sunLight->GetAmbientColor().Z().AsFloat());
    EXPECT_FLOAT_EQ(0.37f, game.sunLight->GetAmbientColor().X().AsFloat());

    EXPECT_EQ(0, game.sky->GetDetailId());
    EXPECT_EQ(0, game.sunLight->GetDetailId());
    EXPECT_EQ(1, game.terrain->GetDetailId());
    // This is the order in which Load adds them. The first frame of a new game changes it.
    EXPECT_EQ((std::vector<const Graphics::Geometry*>{game.terrain, game.sunLight, game.sky}), GlobalObjects());
    for (Audio::Scene::SoundType type : {Audio::Scene::TypeEffect, Audio::Scene::TypeAmbient, Audio::Scene::TypeMusic})
        EXPECT_FALSE(game.audioScene->IsPaused(type)) << type;

    // The world: terrain, tile map and minimap of the generator's size; the game objects see this game.
    EXPECT_EQ(GameLoopTestMapSize, game.terrain->GetMapSize());
    EXPECT_EQ(GameLoopTestMapSize, game.tileMap->GetSize());
    EXPECT_EQ(GameLoopTestMapSize, game.minimap->GetSize());
    // Load fills the minimap's data only. Its textures are made by the first Draw.
    EXPECT_EQ(nullptr, game.minimap->GetMapTexture());
    EXPECT_EQ(game.tileMap, RunningGame::GetTileMap());
    EXPECT_EQ(game.terrain, RunningGame::GetTerrain());
    EXPECT_EQ(game.scene, RunningGame::GetScene());
    EXPECT_EQ(game.random, RunningGame::GetRandom());
    EXPECT_EQ(game.townManager, RunningGame::GetTownManager());
    // Only the generation wrote the load progress: the last of its five stages.
    EXPECT_EQ(5, game.GetLoadProgress());
}

// The sky shows the dome mesh the game's resources list. An empty one (no skin, no level) is kept and draws
// nothing: the game starts, updates and draws without a sky.
TEST_F(GameLoopTest, TheSkyShowsTheDomeTheGameResourcesList)
{
    Graphics::GraphicsMesh* dome = new Graphics::GraphicsMesh();
    CacheAt(dome, L"Models/Sky/SkyMesh.rsc");
    Collection::Array<System::Filename> listed;
    listed.Add(System::Filename(L"Models/Sky/SkyMesh.rsc"));
    // Replaces the list from SetUp, so this game has the dome and none of the other resources.
    ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(L"Game/GameResources.rsc"), listed));
    GameLoop& game = NewGame();
    EXPECT_EQ(dome, game.sky->GetMesh().Get());
    EXPECT_EQ(0, game.sky->GetMaterialInstanceCount());
    EXPECT_TRUE(game.Update(GameLoopTestStep));
    game.Draw(0.0f);
    // Drawing the minimap's map layer takes terrain and sun out and puts them back at the end,
    // which leaves the sky in front.
    EXPECT_EQ((std::vector<const Graphics::Geometry*>{game.sky, game.terrain, game.sunLight}), GlobalObjects());
}

// Load makes the environment with the listed description and the game's climate; each sub-step steps it after the
// calendar, each frame takes its lighting (in place of the sun the game starts with), and Shutdown deletes it.
TEST_F(GameLoopTest, TheEnvironmentTakesTheClimateStepsAfterTheCalendarAndLightsEachFrame)
{
    EnvironmentDescription* description = new EnvironmentDescription();
    for (const wchar_t* path : {L"Environment/Weather.rsc:rain", L"Environment/Weather.rsc:snow"})
    {
        Weather* weather = new Weather();
        CacheAt(weather, path);
        WeatherEntry entry;
        entry.weather = weather;
        // Two entries here are the two slots the environment is later expected to have.
        description->weathers.Add(entry);
    }
    // Every month gets the same values, so the result does not depend on the date or on how
    // neighbouring months are blended.
    for (EnvironmentLighting& month : description->months)
    {
        month.sunYaw = 90.0f;
        month.sunPitch = 30.0f;
        month.sunColor = System::Color(0xFF804020u);
        month.fogStart = 33.0f;
    }
    CacheAt(description, L"Environment/Environment.rsc");
    ClimateGenerator* climate = new ClimateGenerator();
    climate->temperatureNoise = 0.0f;
    CacheAt(climate, L"Game/Climate/Climates.rsc:test");
    Collection::Array<System::Filename> listed;
    for (const wchar_t* path : {L"Game/Profession/Profession.rsc", L"Environment/Environment.rsc"})
        listed.Add(System::Filename(path));
    ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(L"Game/GameResources.rsc"), listed));

    // NewGame has no parameter for a climate, so the loop is made, loaded and started by hand in
    // the same order.
    loop.reset(new GameLoop(nullptr, -1, System::String(L"Testford"), 20261215, 0, true, nullptr, &generator, climate));
    LoadLoop(*loop);
    loop->Startup();
    GameLoop& game = *loop;
    ASSERT_NE(nullptr, game.environment);
    EXPECT_EQ(description, game.environment->GetDescription());
    EXPECT_EQ(climate, game.environment->GetClimate());
    EXPECT_EQ(2, game.environment->GetSlotCount());

    // Half a step before the second quarter month: the environment sees the calendar already past it.
    *game.calendar = Calendar();
    // The step takes the calendar from half a step before 75,000,000 ticks to half a step after
    // it. An environment stepped before the calendar would still see the old quarter and report 0.
    game.calendar->Advance(System::Time(static_cast<int64_t>(75000000 - MainLoopFixture::Step / 2)));
    // One sub-step, so the boundary is crossed in exactly the step under test.
    game.toolController->speed = 1;
    game.Update(GameLoopTestStep);
    EXPECT_EQ(1, game.environment->GetLastQuarter());

    game.Draw(0.0f);
    const EnvironmentLighting lighting = game.environment->GetLighting();
    // The light travels away from the sun, so a sun 30 degrees up gives a direction with a pitch
    // of -30.
    const Math::Vector3 direction =
        Math::Vector3::FromYawPitch(Math::Scalar(lighting.sunYaw), Math::Scalar(-lighting.sunPitch));
    EXPECT_TRUE(direction == game.sunLight->GetDirection());
    EXPECT_FLOAT_EQ(lighting.sunColor.NormalizedRed(), game.sunLight->GetLightColor().X().AsFloat());
    // The starting sun has 0.85 here, so 1 shows that the environment's lighting has replaced it.
    EXPECT_FLOAT_EQ(1.0f, game.sunLight->GetLightColor().W().AsFloat());
    EXPECT_FLOAT_EQ(lighting.ambientColor.NormalizedBlue(), game.sunLight->GetAmbientColor().Z().AsFloat());
    // Read after Draw, which is what writes the frame's constants.
    const Math::Vector4* constants = Video::VideoTestAccess::GlobalConstants(mainLoop->GetContext());
    // The constant holds the negated fog start: 33 in the months becomes -33.
    EXPECT_EQ(-33.0f, constants[11].X().AsFloat()) << "the fog starts where the months say";
    EXPECT_TRUE(game.environment->GetSeasonValues() == constants[9]) << "the season values";

    game.Shutdown();
    EXPECT_EQ(nullptr, game.environment);
    // The loop is already shut down. Dropping it here keeps TearDown from calling Shutdown a
    // second time.
    loop.reset();
}

TEST_F(GameLoopTest, EachSpeedRunsItsSubStepsInOrderAndTheFrameWorkOnce)
{
    GameLoop& game = NewGame();
    // A single probe with both flags gives one "Update" per sub-step and one "UpdateFrame" per
    // update.
    AddProbe(Component::FlagUpdate | Component::FlagUpdateFrame);
    for (int32_t speed : {1, 2, 5, 10})
    {
        game.toolController->speed = speed;
        // The same game runs through all four speeds, so each round measures from where the one
        // before it ended.
        const int64_t routeStart = game.tileMap->GetRouteCache()->GetTime().AsTicks();
        const int64_t calendarStart = game.calendar->GetTimeOfYear().AsTicks();
        const int32_t passStart = game.workManager->passCounter;
        const int32_t frameStart = Graphics::ParticleInstance::_frameIndex;
        const int64_t gameStart = game.gameTime.AsTicks();
        ProbeComponent::calls.clear();

        const std::vector<SubStepView> views = RecordSubSteps();
        // Stops on a wrong count, because the loop below indexes the views by sub-step.
        ASSERT_EQ(static_cast<size_t>(speed), views.size()) << speed;
        for (int32_t i = 0; i < speed; ++i)
        {
            // The route cache has moved on in this sub-step; calendar, work counter and particle frame not yet.
            const SubStepView& view = views[static_cast<size_t>(i)];
            // At speed 5 and i = 2 the route cache is three steps past its start, while calendar,
            // work counter and particle frame are two past theirs.
            EXPECT_EQ(routeStart + (i + 1) * MainLoopFixture::Step, view.routeCacheTicks) << speed << " " << i;
            EXPECT_EQ(i < speed - 1, view.rootOnly) << speed << " " << i;
            EXPECT_EQ(calendarStart + i * MainLoopFixture::Step, view.calendarTicks) << speed << " " << i;
            EXPECT_EQ(passStart + i, view.passCounter) << speed << " " << i;
            EXPECT_EQ(frameStart + i, view.particleFrame) << speed << " " << i;
        }
        EXPECT_EQ(calendarStart + speed * MainLoopFixture::Step, game.calendar->GetTimeOfYear().AsTicks());
        EXPECT_EQ(passStart + speed, game.workManager->passCounter);
        // The game time moves one step per update at any speed. Only the simulation's clocks are
        // multiplied.
        EXPECT_EQ(gameStart + MainLoopFixture::Step, game.gameTime.AsTicks()) << speed;
        EXPECT_EQ(1, CountCalls("UpdateFrame")) << speed;
    }
}

// A pause by the player stops sub-steps and game time, while frame work and camera carry on. A
// dialog that pauses the game stops those two as well.
TEST_F(GameLoopTest, PausedNoSubStepRunsButTheFrameWorkAndTheCameraGoOn)
{
    GameLoop& game = NewGame();
    AddProbe(Component::FlagUpdate | Component::FlagUpdateFrame);
    game.toolController->paused = true;
    // A speed above 1 makes sure that the pause wins over the speed.
    game.toolController->speed = 5;
    const int64_t calendarStart = game.calendar->GetTimeOfYear().AsTicks();
    const int32_t passStart = game.workManager->passCounter;
    ProbeComponent::calls.clear();
    game.camera->SetYaw(90.0f);

    EXPECT_TRUE(game.Update(GameLoopTestStep));
    EXPECT_EQ(0, CountCalls("Update"));
    EXPECT_EQ(0, game.gameTime.AsTicks());
    EXPECT_EQ(calendarStart, game.calendar->GetTimeOfYear().AsTicks());
    EXPECT_EQ(passStart, game.workManager->passCounter);
    // Counting "Update" has emptied the call list, so a second update is needed to see its single
    // "UpdateFrame".
    game.Update(GameLoopTestStep);
    EXPECT_EQ(1, CountCalls("UpdateFrame"));
    // The camera followed its new yaw.
    EXPECT_TRUE(game.camera->ComputeTransform().AsMatrix() == game.camera->GetTransform().AsMatrix());

    // Draw takes the whole step: the time constant is the game time + one step.
    EXPECT_FLOAT_EQ(GameLoopTestStep.AsSeconds(), DrawnTime(0.25f));
}

TEST_F(GameLoopTest, ADialogThatPausesTheGameStopsTheWholeSimulationStep)
{
    GameLoop& game = NewGame();
    AddProbe(Component::FlagUpdate | Component::FlagUpdateFrame);
    game.toolController->speed = 2;
    // The cast picks the constructor that takes a dialog. The interface holds the instance after
    // AddDialog, and the test does not delete it.
    UI::DialogInstance* dialog = new UI::DialogInstance(game.userInterface, static_cast<const UI::Dialog*>(nullptr),
                                                        nullptr, nullptr, nullptr, 0);
    dialog->SetFlagsOnOff(UI::Dialog::FlagPausesGame, 0);
    game.userInterface->AddDialog(dialog);
    game.Update(GameLoopTestStep);  // the dialog joins in the interface's update
    ASSERT_TRUE(game.userInterface->PausesGame());

    ProbeComponent::calls.clear();
    // Read after the update in which the dialog joined, so that whatever this update still
    // simulated is not counted.
    const int64_t gameTime = game.gameTime.AsTicks();
    const int64_t calendarTime = game.calendar->GetTimeOfYear().AsTicks();
    game.camera->SetYaw(90.0f);
    game.Update(GameLoopTestStep);
    EXPECT_EQ(0, CountCalls("Update"));
    EXPECT_EQ(gameTime, game.gameTime.AsTicks());
    EXPECT_EQ(calendarTime, game.calendar->GetTimeOfYear().AsTicks());
    game.Update(GameLoopTestStep);
    // Here the frame work stops too, unlike in the player's pause. A second update came first
    // because the count above emptied the list.
    EXPECT_EQ(0, CountCalls("UpdateFrame"));
    // The camera was given a new yaw, but its transform has not been brought up to date with it.
    EXPECT_FALSE(game.camera->ComputeTransform().AsMatrix() == game.camera->GetTransform().AsMatrix());
    // As in the player's pause, Draw adds a whole step to the game time and ignores the fraction
    // of 0.25.
    EXPECT_FLOAT_EQ(System::Time(gameTime).AsSeconds() + GameLoopTestStep.AsSeconds(), DrawnTime(0.25f));
}

// The scenario's goals gather the update's step once per update, whatever the speed and while the player pauses; a
// window that pauses the game stops them too.
TEST_F(GameLoopTest, TheScenarioTakesTheStepOfEachUpdateAlsoWhilePaused)
{
    GameLoop& game = NewGame();
    TimeGoal hour;
    Collection::Array<Object::ExternalPtr<Achievement::Goal>> goals;
    goals.Add(Object::ExternalPtr<Achievement::Goal>(&hour));
    // NewGame made no scenario, so nothing is replaced here.
    game.scenario = new Achievement::AchievementInstance();
    // Makes the goal instances, which keep using the goal on this test's stack.
    game.scenario->GetGoalList().Initialize(goals);
    const auto* time = static_cast<const TimeGoalInstance*>(game.scenario->GetGoalList().GetGoal(0));
    // Confirms the cast above before the pointer is used.
    ASSERT_TRUE(time->IsA(TimeGoalInstance::TypeId()));

    game.toolController->speed = 5;
    game.Update(GameLoopTestStep);
    // Five sub-steps ran but the goal gained one step: it follows the update and not the
    // simulation's speed.
    EXPECT_EQ(GameLoopTestStep, time->GetElapsed());
    game.toolController->paused = true;
    game.Update(GameLoopTestStep);
    EXPECT_EQ(GameLoopTestStep.AsTicks() * 2, time->GetElapsed().AsTicks());

    UI::DialogInstance* dialog = new UI::DialogInstance(game.userInterface, static_cast<const UI::Dialog*>(nullptr),
                                                        nullptr, nullptr, nullptr, 0);
    dialog->SetFlagsOnOff(UI::Dialog::FlagPausesGame, 0);
    game.userInterface->AddDialog(dialog);
    game.Update(GameLoopTestStep);  // the dialog joins in the interface's update
    // Taken after the dialog has joined, so it does not matter whether that update still counted.
    const System::Time before = time->GetElapsed();
    game.Update(GameLoopTestStep);
    EXPECT_EQ(before, time->GetElapsed());
    // The goal goes before the scenario would.
    delete game.scenario;
    // Shutdown would otherwise delete the scenario a second time.
    game.scenario = nullptr;
}

TEST_F(GameLoopTest, DrawSetsTheTimeConstantFromTheGameTimeAndTheFraction)
{
    GameLoop& game = NewGame();
    // Thirty sub-steps run in the three updates, yet the drawn time must come from three steps
    // only.
    game.toolController->speed = 10;
    for (int32_t i = 0; i < 3; ++i)
        game.Update(GameLoopTestStep);
    // Three whole steps and half of the next one: at 60 steps a second, 3.5 / 60 or about 0.058
    // seconds.
    const float seconds = System::Time(3 * MainLoopFixture::Step).AsSeconds() + GameLoopTestStep.AsSeconds() * 0.5f;
    EXPECT_FLOAT_EQ(seconds, DrawnTime(0.5f));
}

TEST_F(GameLoopTest, ANewGameRendersItsMapLayerOnTheFirstFrameOnly)
{
    GameLoop& game = NewGame();
    // The overlay is not uploaded while the textures do not exist.
    game.minimap->FillRect(0xFF00FF00u, 1, 1, 2, 2);
    game.Update(GameLoopTestStep);
    // The painted pixels wait: the flag stays set until an overlay texture exists to take them.
    EXPECT_TRUE(game.minimap->IsOverlayDirty());

    game.Draw(0.0f);
    // The first Draw makes both textures and renders the map layer into one of them.
    ASSERT_NE(nullptr, game.minimap->GetMapTexture());
    ASSERT_NE(nullptr, game.minimap->GetOverlayTexture());
    // Terrain and sun were taken out for the pass and put back.
    EXPECT_EQ((std::vector<const Graphics::Geometry*>{game.sky, game.terrain, game.sunLight}), GlobalObjects());

    // Painted after the upload: the next update uploads it, once.
    game.minimap->FillRect(0xFF0000FFu, 3, 3, 1, 1);
    game.Update(GameLoopTestStep);
    EXPECT_FALSE(game.minimap->IsOverlayDirty());

    // Another frame leaves the map layer alone: pixels written over it stay.
    IO::MemoryStream stream;
    // At four bytes a value, two pixel counts, two layers of 1,024 pixels and the size come to 2 x
    // (4 + 4,096) + 4 = 8,204 bytes, well within the 65,536 reserved.
    stream.Create(1 << 16);
    {
        // The inner braces end the serializer before the stream's position is read, so anything it
        // still writes when destroyed is counted.
        IO::Serializer serializer(stream, Minimap::BlockVersion);
        const int32_t count = GameLoopTestMapSize * GameLoopTestMapSize;
        // The second layer written is the one GetMapPixels returns, as the check after Persist
        // shows. Its colour is the mark to look for later.
        for (uint32_t fill : {0u, 0xFF123456u})
        {
            int32_t stored = count;
            serializer.Serialize(stored);
            for (int32_t i = 0; i < count; ++i)
                serializer.Serialize(fill);
        }
        int32_t size = GameLoopTestMapSize;
        serializer.Serialize(size);
    }
    // The first stream is larger than what was written. This one gets exactly the written bytes
    // and is read from the start.
    IO::MemoryStream saved;
    saved.Open(static_cast<int32_t>(stream.GetCurrentPos()));
    std::memcpy(saved.GetData(), stream.GetData(), static_cast<size_t>(stream.GetCurrentPos()));
    ASSERT_TRUE(game.minimap->Persist(saved));
    // Proves that the mark has arrived. Without this, the checks after the two frames would say
    // nothing about the map layer.
    ASSERT_EQ(0xFF123456u, game.minimap->GetMapPixels()[0]);
    game.Draw(0.0f);
    game.Draw(0.0f);
    EXPECT_EQ(0xFF123456u, game.minimap->GetMapPixels()[0]);
    // First and last pixel together show that neither end of the layer was rendered over.
    EXPECT_EQ(0xFF123456u, game.minimap->GetMapPixels()[GameLoopTestMapSize * GameLoopTestMapSize - 1]);
}

TEST_F(GameLoopTest, ExitToHandsTheNextLoopOverOnceTheFadeHasEnded)
{
    GameLoop& game = NewGame();
    // The game starts black and fades in.
    EXPECT_TRUE(game.userInterface->IsFading());
    // The limit makes a fade that never ends fail the next check and not hang the test.
    for (int32_t i = 0; i < 100 && game.userInterface->IsFading(); ++i)
        game.Update(GameLoopTestStep);
    EXPECT_FLOAT_EQ(0.0f, game.userInterface->GetFadeLevel());
    MainLoopFixture::ProbeLoop* next = new MainLoopFixture::ProbeLoop(L"Next");
    game.ExitTo(next);
    // The next loop only waits here. The main loop learns of it when the fade is over.
    EXPECT_EQ(next, game.nextLoop);
    EXPECT_TRUE(game.userInterface->IsFading());

    int32_t updates = 0;
    while (Engine::MainLoopTestAccess::GetNextLoop(*mainLoop) == nullptr && updates < 100)
    {
        const bool fadingBefore = game.userInterface->IsFading();
        game.Update(GameLoopTestStep);
        ++updates;
        // An update that starts with the fade already over would mean that the handover came late.
        ASSERT_TRUE(fadingBefore) << updates;
        // The handover has to fall in the very update that ends the fade, neither earlier nor
        // later.
        EXPECT_EQ(game.userInterface->IsFading(), Engine::MainLoopTestAccess::GetNextLoop(*mainLoop) == nullptr) << updates;
    }
    EXPECT_EQ(next, Engine::MainLoopTestAccess::GetNextLoop(*mainLoop));
    // A quarter second of fading to black, at 60 steps a second.
    EXPECT_GE(updates, 14);
    EXPECT_LE(updates, 16);
    EXPECT_FLOAT_EQ(1.0f, game.userInterface->GetFadeLevel());
    // The probe loop belongs to this test, so the main loop has to let go of it before it is
    // deleted.
    mainLoop->SetNextLoop(nullptr);
    delete next;
}

TEST_F(GameLoopTest, AVideoResetReleasesAndRestoresTheTerrainAndTheMinimap)
{
    GameLoop& game = NewGame();
    // The first frame makes the textures, so there is something to release.
    game.Draw(0.0f);
    ASSERT_NE(nullptr, game.terrain->GetColorTexture());
    ASSERT_NE(nullptr, Recording::Buffer(&game.terrain->GetChunkVertexBuffer()));
    // Kept to check that the restored buffer has the size it had before.
    const int32_t chunkBytes = game.terrain->GetChunkVertexBuffer().GetSize();

    game.OnVideoError();
    EXPECT_EQ(nullptr, game.terrain->GetColorTexture());
    EXPECT_EQ(nullptr, Recording::Buffer(&game.terrain->GetChunkVertexBuffer()));
    EXPECT_EQ(nullptr, Recording::Buffer(&game.terrain->GetChunkIndexBuffer()));

    // Empties the log, so a "CopyToTexture" found below comes from the restart and not from the
    // first frame.
    Recording::Clear();
    game.OnVideoRestart();
    EXPECT_NE(nullptr, game.terrain->GetColorTexture());
    EXPECT_NE(nullptr, Recording::Buffer(&game.terrain->GetChunkVertexBuffer()));
    EXPECT_EQ(chunkBytes, game.terrain->GetChunkVertexBuffer().GetSize());
    // Both minimap textures were made again and filled.
    const std::wstring log = Recording::Log(game.minimap->GetMapTexture());
    EXPECT_NE(std::wstring::npos, log.find(L"CopyToTexture")) << log;
    EXPECT_NE(std::wstring::npos, Recording::Log(game.minimap->GetOverlayTexture()).find(L"CopyToTexture"));
}

TEST_F(GameLoopTest, ShutdownEmptiesTheWorldAndDeletesEveryMember)
{
    // Without disasters the rule flags start at 0xf0, which is what has to remain after Shutdown.
    GameLoop& game = NewGame(false);
    AddProbe(Component::FlagUpdate | Component::FlagRemoveFromWorld);
    // Set by hand to show that Shutdown clears this rule and leaves the disaster bits alone.
    game.ruleFlags |= GameLoop::RuleTutorialCitizens;
    game.Shutdown();
    // The entity is told to leave the world before its manager is deleted.
    EXPECT_EQ(1, CountCalls("RemoveFromWorld"));
    EXPECT_EQ(0xf0u, game.ruleFlags);
    EXPECT_EQ(nullptr, game.entityManager);
    EXPECT_EQ(nullptr, game.scene);
    EXPECT_EQ(nullptr, game.terrain);
    EXPECT_EQ(nullptr, game.minimap);
    EXPECT_EQ(nullptr, game.saveLoad);
    EXPECT_EQ(nullptr, RunningGame::GetScene());
    loop.reset();
}

// Data without the profession list gives a game without professions, which runs and shuts down.
TEST_F(GameLoopTest, AGameWhoseDataLacksTheProfessionListRunsWithoutIt)
{
    Collection::Array<System::Filename> listed;
    listed.Add(System::Filename(L"Game/Disease/Diseases.rsc"));
    // Lists the diseases alone. The profession list is still in the cache, but the game takes only
    // what this file names.
    ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(L"Game/GameResources.rsc"), listed));
    GameLoop& game = NewGame();
    ASSERT_FALSE(game.gameResources.IsNull());
    EXPECT_FALSE(game.diseases.IsNull());
    EXPECT_TRUE(game.professions.IsNull());
    for (int32_t update = 0; update < 3; ++update)
        EXPECT_TRUE(game.Update(GameLoopTestStep));
    game.Draw(0.5f);
    game.Shutdown();
    EXPECT_EQ(nullptr, game.townManager);
    loop.reset();
}

TEST_F(GameLoopTest, ANewGameRunsSixHundredSubStepsAtSpeedTen)
{
    GameLoop& game = NewGame();
    game.toolController->speed = 10;
    const int32_t passStart = game.workManager->passCounter;
    // Sixty updates at speed 10 are 600 sub-steps. Calendar and route cache therefore end at 600
    // steps and the game time at 60.
    for (int32_t update = 0; update < 60; ++update)
    {
        ASSERT_TRUE(game.Update(GameLoopTestStep));
        // Draws after updates 0, 20 and 40, so that frames fall between the simulation steps.
        if (update % 20 == 0)
            game.Draw(0.0f);
    }
    EXPECT_EQ(passStart + 600, game.workManager->passCounter);
    EXPECT_EQ(600 * MainLoopFixture::Step, game.calendar->GetTimeOfYear().AsTicks());
    EXPECT_EQ(60 * MainLoopFixture::Step, game.gameTime.AsTicks());
    EXPECT_EQ(600 * MainLoopFixture::Step, game.tileMap->GetRouteCache()->GetTime().AsTicks());
}

// Screenshots

namespace
{
    // Runs the game tests' fixture with an empty picture folder that no other holder of the lock
    // touches meanwhile.
    struct ScreenshotTest : GameLoopTest
    {
        void SetUp() override
        {
            GameLoopTest::SetUp();
            // The renderer's tests take screenshots into the same folder.
            lock = std::make_unique<SharedTestLock>(Screenshot::FolderName);
            folder = std::filesystem::path(Screenshot::GetFolder().Get());
            // Done under the lock, so another test's pictures are not deleted while it uses them.
            // Without old files the numbering starts at 0.
            std::filesystem::remove_all(folder);
        }

        void TearDown() override
        {
            // With an error code remove_all reports a failure without throwing, so the lock is
            // released and the base TearDown runs in any case.
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
            lock.reset();
            GameLoopTest::TearDown();
        }

        // A missing folder gives an empty list. The names are sorted because directory iteration
        // has no fixed order.
        std::vector<std::wstring> Files() const
        {
            std::vector<std::wstring> names;
            if (std::filesystem::exists(folder))
                for (const auto& entry : std::filesystem::directory_iterator(folder))
                    names.push_back(entry.path().filename().wstring());
            std::sort(names.begin(), names.end());
            return names;
        }

        std::unique_ptr<SharedTestLock> lock;
        std::filesystem::path folder;
    };
}

// Numbers are filled from the bottom: after 0, 1 and 2 are written and 1 is deleted, the next
// picture becomes 1 and not 3.
TEST_F(ScreenshotTest, BothRequestsInOneFrameWriteOneFileAtTheLowestFreeNumber)
{
    GameLoop& game = NewGame();
    game.screenshotNoUI = true;
    game.screenshotWithUI = true;
    game.Draw(0.0f);
    // Draw clears both requests, so the next frame takes no further picture.
    EXPECT_FALSE(game.screenshotNoUI);
    EXPECT_FALSE(game.screenshotWithUI);
    EXPECT_EQ((std::vector<std::wstring>{L"Screenshot0.bmp"}), Files());

    for (int32_t i = 0; i < 2; ++i)
    {
        game.screenshotWithUI = true;
        game.Draw(0.0f);
    }
    EXPECT_EQ((std::vector<std::wstring>{L"Screenshot0.bmp", L"Screenshot1.bmp", L"Screenshot2.bmp"}), Files());
    // A deleted number is filled again.
    std::filesystem::remove(folder / L"Screenshot1.bmp");
    game.screenshotNoUI = true;
    game.Draw(0.0f);
    EXPECT_EQ((std::vector<std::wstring>{L"Screenshot0.bmp", L"Screenshot1.bmp", L"Screenshot2.bmp"}), Files());

    // The picture is a 24-bit BMP of the device's size.
    const Video::Device* device = Video::Device::Get();
    // BMP rows are padded to a multiple of four bytes: a width of 801 needs 2,403 bytes and takes
    // 2,404.
    const int32_t rowBytes = (device->GetWidth() * 3 + 3) & ~3;
    // The 54 bytes are the 14-byte file header and the 40-byte info header in front of the pixels.
    EXPECT_EQ(static_cast<uintmax_t>(54 + rowBytes * device->GetHeight()),
              std::filesystem::file_size(folder / L"Screenshot1.bmp"));
}

TEST_F(ScreenshotTest, TheSearchForAFreeNumberEndsWithoutWritingOnceAllAreTaken)
{
    const System::Filename base = Screenshot::GetFolder();
    // The folder is created for the first picture.
    EXPECT_FALSE(std::filesystem::exists(folder));
    // Take returns the name of the file it wrote, so an empty name would mean that there is no
    // picture.
    EXPECT_FALSE(Screenshot::Take(mainLoop->GetContext()).IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(folder / L"Screenshot0.bmp"));

    // The folder's name ends with its separator, so the file name can be appended directly.
    EXPECT_EQ(std::wstring(base.Get()) + L"Screenshot1.bmp",
              std::wstring(Screenshot::FindFreeFile(base, Screenshot::MaxNumber).Get()));
    std::filesystem::copy_file(folder / L"Screenshot0.bmp", folder / L"Screenshot1.bmp");
    std::filesystem::copy_file(folder / L"Screenshot0.bmp", folder / L"Screenshot2.bmp");
    // The limit is exclusive: 3 allows the numbers 0, 1 and 2, which are all taken, so the result
    // is empty. With a limit of 4 the number 3 is still free.
    EXPECT_TRUE(Screenshot::FindFreeFile(base, 3).IsEmpty());
    EXPECT_EQ(std::wstring(base.Get()) + L"Screenshot3.bmp", std::wstring(Screenshot::FindFreeFile(base, 4).Get()));
}
