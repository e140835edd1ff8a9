/*
 * Builds one running game, steps its simulation, draws it and takes it down again. Load creates
 * the subsystems, publishes them through RunningGame and then restores a saved state or generates
 * a new world; Startup puts the interface on top. Update runs zero or more simulation sub-steps
 * and then the parts that go on during a pause, such as sound, terrain and interface, while Draw
 * renders the scene first and the interface over it. Shutdown writes the menu scene while the
 * world still exists, then clears the entities before it deletes what they work with. After a
 * failed restore, these phases branch to their WithoutGame forms.
 */
#include "application/GameLoop.h"

#include "application/Calendar.h"
#include "application/EventLog.h"
#include "application/GameCamera.h"
#include "application/GlobalResources.h"
#include "application/MenuScene.h"
#include "application/Music.h"
#include "application/Profession.h"
#include "application/Screenshot.h"
#include "citizen/CitizenComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkManager.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/ModelComponent.h"
#include "entity/ParticleComponent.h"
#include "entity/RunningGame.h"
#include "entity/SpatialIndex.h"
#include "interface/menus/AutoSaveDialog.h"
#include "interface/hud/StatusBarUI.h"
#include "interface/hud/EventNotifyDialog.h"
#include "interface/hud/Toolbar.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/tools/ToolController.h"
#include "world/environment/ClimateGenerator.h"
#include "world/environment/Environment.h"
#include "world/environment/EnvironmentDescription.h"
#include "world/environment/Weather.h"
#include "world/generation/MapGenerator.h"
#include "world/minimap/Minimap.h"
#include "world/terrain/HeightmapBuilder.h"
#include "world/terrain/Terrain.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/tilemap/TileMap.h"

#include "achievement/Achievement.h"
#include "achievement/AchievementInstance.h"
#include "achievement/AchievementManager.h"
#include "audio/Scene.h"
#include "engine/MainLoop.h"
#include "graphics/AnimationManager.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/Material.h"
#include "graphics/MeshInstance.h"
#include "graphics/ParticleInstance.h"
#include "graphics/ParticleSystem.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "graphics/SunLight.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "io/FileSystem.h"
#include "math/Vector4.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "object/Factory.h"
#include "picking/Scene.h"
#include "save/SaveLoad.h"
#include "save/SavedState.h"
#include "system/Configuration.h"
#include "system/Random.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/StringTable.h"
#include "ui/UserInterface.h"
#include "video/Configuration.h"
#include "video/Context.h"
#include "video/Device.h"
#include "volume/Frustum.h"

// Set by Load rather than by the constructor, so a loop that is constructed but not yet loaded
// does not replace the current one. The static achievement handler finds its game through this
// pointer.
GameLoop* GameLoop::_singleton = nullptr;

namespace
{
    // The entry of the game's resource list at that path as a T; null when the list is absent, lacks the path or
    // lists another class there.
    template <typename T>
    Object::ExternalPtr<T> GameLoopListed(const Object::ExternalPtr<Object::ExternalList>& list, const wchar_t* path)
    {
        if (list.IsNull())
            return Object::ExternalPtr<T>();
        const Object::ExternalPtr<Object::External> found = list->Find(System::Filename(path), T::TypeId());
        return Object::ExternalPtr<T>(Object::ExternalPtr<T>::Cast(found.Get()));
    }

    // Takes the pointer by reference so that the member itself becomes null. Null tests elsewhere
    // then see that the object is gone, and a repeated call deletes null, which does nothing.
    template <typename T>
    void GameLoopDelete(T*& member)
    {
        delete member;
        member = nullptr;
    }

    // An achievement's title, looked up in its string table.
    System::String GameLoopAchievementTitle(const Achievement::Achievement& achievement)
    {
        const Object::ExternalPtr<UI::StringTable> table = achievement.GetStringTable();
        return table.IsNull() ? System::String() : table->GetText(achievement.GetTitle());
    }

    // A step of 0.05 s with factor 5 gives 0.25 s; factor 0 gives an empty step.
    System::Time GameLoopScaled(const System::Time& step, float factor)
    {
        return System::Time(step.AsSeconds() * factor);
    }

    // The walking characters (citizens, animals) are left out of a menu scene; their component is found by its
    // registered name.
    constexpr const wchar_t* GameLoopCharacterTypeName = L"CharacterComponent";

    // A particle of the menu scene for every shown emitter of the component whose effect is a particle system, at
    // the instance's position with heading 0.
    void GameLoopAddParticles(MenuScene& menu, const ParticleComponent& particles)
    {
        for (int32_t i = 0; i < particles.GetEmitterCount(); ++i)
        {
            const ParticleComponent::EmitterState& state = particles.GetEmitterState(i);
            Graphics::Particle* effect = state.instance != nullptr ? state.instance->GetParticle() : nullptr;
            // A missing instance leaves effect null, so this test also covers the use of
            // state.instance below. The null test must stand before the type test, which calls
            // into the effect.
            if (state.sceneHandle == ParticleComponent::NotInScene || effect == nullptr ||
                !effect->IsDerivedFrom(Graphics::ParticleSystem::TypeId()))
                continue;
            menu.AddParticle(state.instance->GetTransform().Offset(), 0.0f, Object::ExternalPtr<Graphics::Particle>(effect));
        }
    }

    // The skin an instance shows: the last material list of its mesh that is empty or whose entries equal the
    // instance's materials slot by slot; 0 when none does.
    int32_t GameLoopShownSkin(const Graphics::MeshInstance& instance)
    {
        // Precondition: the instance has a mesh. WriteMenuScene tests for that before it asks for
        // the skin.
        const Object::ExternalPtr<Graphics::GraphicsMesh> mesh = instance.GetMesh();
        int32_t shown = 0;
        for (int32_t k = 0; k < mesh->GetSkinCount(); ++k)
        {
            const Graphics::GraphicsMesh::MaterialList& list = mesh->GetMaterialList(k);
            // A list longer than the instance's materials is ruled out before a slot is read. A
            // shorter one can match: two entries equal to the first two of three materials count
            // as equal. The search goes on after a match, so if lists 0 and 2 both match, the
            // result is 2.
            bool equal = list.GetCount() <= instance.GetMaterialInstanceCount();
            for (int32_t slot = 0; equal && slot < list.GetCount(); ++slot)
                equal = list[slot] == instance.GetMaterialInstance(slot);
            if (equal)
                shown = k;
        }
        return shown;
    }
}

// Stores the choices for the game and creates nothing; the subsystems stay null until Load. The
// loop takes ownership of the saved state. The disasters choice is kept inverted: true leaves the
// rule flags at 0, false sets RuleNoDisasters.
GameLoop::GameLoop(Save::SavedState* saved, int32_t scenarioIndex, const System::String& name, int32_t seed,
                   int32_t mapSizeIndex, bool disasters, MapGenerator* mapGenerator,
                   TerrainGenerator* terrainGenerator, ClimateGenerator* climateGenerator)
    : name(name),
      seed(seed),
      mapSizeIndex(mapSizeIndex),
      gameTime(),
      mapGenerator(mapGenerator),
      terrainGenerator(terrainGenerator),
      climateGenerator(climateGenerator),
      savedState(saved),
      scene(nullptr),
      animationManager(nullptr),
      pickingScene(nullptr),
      spatialIndex(nullptr),
      audioScene(nullptr),
      musicPlayer(nullptr),
      renderer(nullptr),
      userInterface(nullptr),
      screenshotNoUI(false),
      screenshotWithUI(false),
      nextLoop(nullptr),
      ruleFlags(disasters ? 0u : static_cast<uint32_t>(RuleNoDisasters)),
      random(nullptr),
      soundRandom(nullptr),
      camera(nullptr),
      entityManager(nullptr),
      townManager(nullptr),
      tileMap(nullptr),
      sunLight(nullptr),
      sky(nullptr),
      terrain(nullptr),
      workManager(nullptr),
      toolController(nullptr),
      calendar(nullptr),
      environment(nullptr),
      eventLog(nullptr),
      saveLoad(nullptr),
      minimap(nullptr),
      scenario(nullptr),
      scenarioFinished(false),
      scenarioIndex(scenarioIndex)
{
}

GameLoop::~GameLoop()
{
    // Another loop may have loaded and taken over the pointer before this one is deleted, so it is
    // cleared only when it still refers to this loop.
    if (_singleton == this)
        _singleton = nullptr;
    // Load deletes the state and nulls the pointer once it has used it, so this frees a state that
    // was not loaded.
    delete savedState;
}

// ---------------------------------------------------------------------------------------------------------------------
// Loading

void GameLoop::Load()
{
    _singleton = this;

    // The lookups below go through this list, so it is loaded first. Without a resource cache it
    // stays null, and each GameLoopListed call then gives null.
    if (Object::ExternalFactory* cache = Object::ExternalFactory::Get())
        gameResources =
            Object::ExternalPtr<Object::ExternalList>::Cast(cache->FindOrLoad(System::Filename(GameResourcesPath)));
    diseases = GameLoopListed<Object::ExternalList>(gameResources, DiseasesPath);
    professions = GameLoopListed<ProfessionList>(gameResources, ProfessionsPath);
    uiMaterialNoBlend = GameLoopListed<Graphics::Material>(gameResources, UIMaterialNoBlendPath);
    helpTopics = GameLoopListed<Object::ExternalList>(gameResources, HelpTopicsPath);

    // Two generators from the same seed keep separate sequences: the music and audio updates draw
    // from soundRandom, so sounds do not advance the sequence published to the simulation.
    random = new System::Random(static_cast<uint32_t>(seed));
    soundRandom = new System::Random(static_cast<uint32_t>(seed));

    const Video::Device* device = Video::Device::Get();
    // A missing device counts as 1 by 1, and a zero width as 1, which keeps the division below
    // defined. At 1600 by 900 the vertical angle is 0.5625 of CameraAngle. SetPerspective replaces
    // this frustum at the end of Load when the device has a height.
    const float width = device != nullptr && device->GetWidth() > 0 ? static_cast<float>(device->GetWidth()) : 1.0f;
    const float height = device != nullptr ? static_cast<float>(device->GetHeight()) : 1.0f;
    camera = new GameCamera(Volume::Frustum(Math::Scalar(CameraNear), Math::Scalar(CameraFar),
                                            Math::Scalar(CameraAngle), Math::Scalar(CameraAngle * height / width)),
                            CameraYaw, CameraPitch, CameraDistance);

    renderer = new Graphics::Renderer();
    entityManager = new EntityManager();
    userInterface = new UI::UserInterface();
    townManager = new TownManager();
    tileMap = new TileMap();
    workManager = new WorkManager();
    toolController = new ToolController();
    calendar = new Calendar();
    environment = new Environment();
    environment->Init(GameLoopListed<EnvironmentDescription>(gameResources, EnvironmentPath).Get(),
                      climateGenerator);

    eventLog = new EventLog();
    scene = new Graphics::Scene();
    audioScene = new Audio::Scene();
    pickingScene = new Picking::Scene();
    spatialIndex = new SpatialIndex(SpatialIndex::GameWorldSize);
    animationManager = new Graphics::AnimationManager();
    terrain = new Terrain();

    sunLight = new Graphics::SunLight();
    // The member call binds tighter than the minus sign, so the vector is normalised first and
    // then negated: the light gets the unit direction opposite to the constants.
    sunLight->Set(-Math::Vector3(SunDirection[0], SunDirection[1], SunDirection[2]).Normalize(),
                  Math::Vector4(SunColor[0], SunColor[1], SunColor[2], SunColor[3]),
                  Math::Vector4(SunAmbient[0], SunAmbient[1], SunAmbient[2], SunAmbient[3]));

    saveLoad = new Save::SaveLoad();
    minimap = new Minimap();
    musicPlayer = new MusicPlayer(GameLoopListed<MusicList>(gameResources, MusicTracksPath));

    sky = new Graphics::MeshInstance();
    sky->SetMesh(GameLoopListed<Graphics::GraphicsMesh>(gameResources, SkyMeshPath));
    sky->Update(System::Time());
    sky->SetDetailId(SkyDetailId);
    sunLight->SetDetailId(SunDetailId);
    terrain->SetDetailId(TerrainDetailId);
    eventLog->SetStringTables(GameLoopListed<UI::StringTable>(gameResources, EventTextsPath).Get(),
                              GameLoopListed<UI::StringTable>(gameResources, MonthNamesPath).Get());
    // The handler is a static function without a game argument. Shutdown has to unregister it
    // before the event log it writes to is deleted.
    if (Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get())
        achievements->SetEventHandler(OnAchievementAwarded);

    // Comes after the creation of the objects it publishes, and before the restore or generation,
    // so that code run by either can reach the managers through RunningGame.
    PublishRunningGame(true);

    // Kept apart from the member, so the requested scenario does not depend on what the restore
    // leaves in scenarioIndex; the member is written back from it below.
    const int32_t startScenario = scenarioIndex;
    if (savedState != nullptr)
    {
        SaveRestore(false, savedState);
        delete savedState;
        savedState = nullptr;
        // Leaves before the scenario, the global scene objects and the sound are set up. Startup,
        // Update, Draw and Shutdown test the same flag and take their other path.
        if (restoreFailed)
            return;
    }
    else
    {
        BuildWorld();
    }

    // A negative index asks for no scenario, so one brought back by a save stays. An index past
    // the end of the list finds no achievement: the present scenario stays then too, but the index
    // is still recorded.
    if (startScenario >= 0)
    {
        Object::ExternalPtr<Achievement::Achievement> achievement;
        const GlobalResources* global = GlobalResources::Get();
        if (global != nullptr && !global->scenarioList.IsNull() &&
            startScenario < global->scenarioList->GetResourceCount())
            achievement = global->scenarioList->GetResource<Achievement::Achievement>(startScenario);
        if (!achievement.IsNull())
        {
            // A scenario the save brought back gives way to the fresh one.
            delete scenario;
            scenario = new Achievement::AchievementInstance();
            scenario->SetAchievement(achievement);
        }
        scenarioIndex = startScenario;
    }

    camera->SetPerspective(ViewAngle, ViewNear, ViewFar);
    // The scene does not take these three over: the loop removes them again and deletes them
    // itself in Shutdown.
    scene->AddGlobalObject(terrain);
    scene->AddGlobalObject(sunLight);
    scene->AddGlobalObject(sky);
    audioScene->Pause(Audio::Scene::TypeEffect, false);
    audioScene->Pause(Audio::Scene::TypeAmbient, false);
    audioScene->Pause(Audio::Scene::TypeMusic, false);
}

// Runs for a new game only, not after a restore. Without a terrain generator, with a size index
// outside its list, or when the terrain build fails, it returns early, and tile map, minimap and
// population are not set up.
void GameLoop::BuildWorld()
{
    // Progress from an earlier game must not count in the new one, so the reset stands ahead of
    // the early returns.
    if (Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get())
    {
        achievements->RemoveAll();
        achievements->Reset();
    }
    if (terrainGenerator == nullptr || mapSizeIndex < 0 || mapSizeIndex >= terrainGenerator->sizes.GetCount())
        return;
    // The heightmap builder reports its stage as the loop's load progress, which the loading screen reads.
    HeightmapBuilder::ConnectStageReport(&LoadProgress());
    const bool built = terrain->Build(*terrainGenerator, mapSizeIndex, static_cast<uint32_t>(seed));
    // Disconnected before the result is tested, so that a failed build does not leave the report
    // connected either.
    HeightmapBuilder::ConnectStageReport(nullptr);
    if (!built)
        return;
    const int32_t size = terrainGenerator->sizes[mapSizeIndex].mapSize;
    // Tile map and minimap get the same size, and both get it before Populate, whose entities need
    // a map to stand on.
    tileMap->Init(size);
    minimap->SetSize(size);
    if (mapGenerator != nullptr)
    {
        // The start's entities enter the scenes and draw on the minimap: the main loop's drawing waits meanwhile.
        Video::DeviceLock lock;
        // Populate returns the point the camera starts on. SetTarget only stores it; the transform
        // follows with the next camera Update.
        camera->SetTarget(mapGenerator->Populate());
    }
}

// With false the pointers become null, so RunningGame does not keep addresses of objects that
// Shutdown is about to delete. An object added to one of the lists of Load and Shutdown needs a
// line here only if other code reaches it through RunningGame.
void GameLoop::PublishRunningGame(bool running)
{
    RunningGame::SetTownManager(running ? townManager : nullptr);
    RunningGame::SetTerrain(running ? terrain : nullptr);
    RunningGame::SetScene(running ? scene : nullptr);
    RunningGame::SetAudioScene(running ? audioScene : nullptr);
    RunningGame::SetRandom(running ? random : nullptr);
    RunningGame::SetTileMap(running ? tileMap : nullptr);
    RunningGame::SetWorkManager(running ? workManager : nullptr);
    RunningGame::SetMinimap(running ? minimap : nullptr);
    RunningGame::SetProfessions(running ? professions.Get() : nullptr);
    RunningGame::SetSpatialIndex(running ? spatialIndex : nullptr);
}

// ---------------------------------------------------------------------------------------------------------------------
// Running

void GameLoop::Startup()
{
    if (restoreFailed)
    {
        StartupWithoutGame();
        return;
    }
    userInterface->SetAudioScene(audioScene);
    if (const GlobalResources* global = GlobalResources::Get())
    {
        global->SetupUserInterface(*userInterface);
        global->SetCursor(*userInterface, GlobalResources::HandCursor);
    }
    userInterface->EnableCursor(true);
    userInterface->SetFullscreenFade(true, FadeColor, true);
    userInterface->SetFullscreenFade(false, FadeColor, false);
    toolController->Startup();
    // The autosave lives as long as the game's interface, which deletes it.
    const Object::ExternalPtr<UI::Dialog> autoSave{System::Filename(AutoSaveDialog::DialogPath)};
    if (autoSave.IsValid())
        userInterface->AddDialog(new AutoSaveDialog(userInterface, autoSave.Get()));
    // The root toolbar lives as long as the game's interface too.
    const Object::ExternalPtr<UI::Dialog> toolbarDialog{System::Filename(ToolbarDialog::DialogPath)};
    const Object::ExternalPtr<Toolbar> toolbar{System::Filename(GetRootToolbarPath())};
    // Stays null when the dialog or the toolbar resource is not valid; the notices below are then
    // created without a bar to slide out from.
    ToolbarDialog* rootBar = nullptr;
    if (toolbarDialog.IsValid() && toolbar.IsValid())
    {
        rootBar = new ToolbarDialog(userInterface, toolbarDialog.Get(), nullptr, toolbar.Get());
        userInterface->AddDialog(rootBar);
    }
    // The event notices slide out from behind the toolbar: added after it, they join the stack below it.
    const Object::ExternalPtr<UI::Dialog> notices{System::Filename(EventNotifyDialog::DialogPath)};
    if (notices.IsValid())
        userInterface->AddDialog(new EventNotifyDialog(userInterface, notices.Get(), rootBar));
    // The status bar, a plain window whose dialog names its controller (StatusBarUI).
    const Object::ExternalPtr<UI::Dialog> statusBar{System::Filename(StatusBarUI::DialogPath)};
    if (statusBar.IsValid())
        userInterface->AddDialog(new UI::DialogInstance(userInterface, statusBar.Get(), nullptr, nullptr, nullptr, 0));
}

// The command line switch selects the developer toolbar. Without a configuration the game's
// toolbar is used.
const wchar_t* GameLoop::GetRootToolbarPath()
{
    const System::Configuration* configuration = System::Configuration::Get();
    return configuration != nullptr && configuration->IsCommandSet(System::String(DeveloperSwitch))
               ? DeveloperToolbarPath
               : ToolbarDialog::GameToolbarPath;
}

bool GameLoop::InterfacePausesGame() const { return userInterface != nullptr && userInterface->PausesGame(); }

bool GameLoop::InterfaceHasMouse() const
{
    return userInterface != nullptr && (userInterface->WasMouseCaptured() || userInterface->PausesGame());
}

// Speed is a count of whole steps, not a longer step: at speed 5 a step of 0.05 s runs five times
// and simulates 0.25 s. A pause gives 0 and leaves the chosen speed as it is.
int32_t GameLoop::GetSubStepCount() const { return toolController->paused ? 0 : toolController->speed; }

void GameLoop::RunSubStep(const System::Time& step, int32_t i, int32_t n)
{
    tileMap->UpdateRouteCache(step);
    // Root-only updates are on for the sub-steps before the last: with n at 3 they are on for i 0
    // and 1 and off for 2, so full poses are worked out for the state that gets drawn. The last
    // sub-step leaves the switch off, also when n is 1.
    Graphics::MeshInstance::EnableRootOnlyUpdates(i < n - 1);
    animationManager->Update(step, Graphics::MeshInstance::AreRootOnlyUpdateEnabled());
    entityManager->Update(step);
    calendar->Advance(step);
    environment->Update(step);
    townManager->Update(step);
    // Counts sub-steps, not frames, so it grows faster at a higher speed and stands still in a
    // pause.
    workManager->passCounter += 1;
    Graphics::ParticleInstance::IncrementInstanceIndex();
}

bool GameLoop::Update(const System::Time& step)
{
    if (restoreFailed)
    {
        UpdateWithoutGame(step);
        return true;
    }
    // Read once, ahead of the interface's own update. A dialog that opens or closes during that
    // update changes the simulation from the next frame on, and the two tests in this frame agree.
    const bool interfacePauses = InterfacePausesGame();
    if (!interfacePauses)
    {
        const int32_t n = GetSubStepCount();
        // Grows by one step per frame whatever the speed is: at speed 5 the entities advance 0.25
        // s while this clock advances 0.05 s. Draw takes the context's time from it.
        if (n >= 1)
            gameTime += step;
        for (int32_t i = 0; i < n; ++i)
            RunSubStep(step, i, n);

        // The scenario gets the plain step once a frame, unlike the achievements below, whose step
        // is multiplied by the number of sub-steps. The finished flag makes sure that its end is
        // reported once.
        if (scenario != nullptr && !scenarioFinished)
        {
            scenario->Update(step);
            if (scenario->IsMet() || scenario->HasFailed())
                OnScenarioEnded();
        }
        if (Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get())
            achievements->Update(GameLoopScaled(step, static_cast<float>(n)));
        // These two run once a frame after the sub-steps, also when there were none, so the camera
        // still follows its target while the tool controller is paused.
        entityManager->UpdateFrame();
        camera->Update();
    }

    // This and the calls below go on while a dialog pauses the game; of these, only the tools are
    // held back.
    musicPlayer->Update(*audioScene, *townManager, *calendar, *soundRandom);
    terrain->Update(step);
    const int32_t interfaceCursor = userInterface->Update(step);
    int32_t cursor = interfaceCursor;
    if (!interfacePauses)
    {
        // Read after the interface's update, which decides about the mouse in this frame. The tool
        // is updated even when the interface has the mouse, but is told so, and its cursor then
        // gives way to the interface's.
        const bool captured = userInterface->WasMouseCaptured();
        const int32_t toolCursor = toolController->Update(step, !captured);
        if (!captured)
            cursor = toolCursor;
    }
    if (const GlobalResources* global = GlobalResources::Get())
        global->SetCursor(*userInterface, cursor);

    const Math::Vector3 target = camera->GetTarget();
    const Math::Vector3 eye = camera->GetTransform().Offset();
    // The listener hovers over the target at the height of the eye. With the target at (100, 50,
    // 0) and the eye at (100, 20, 40) it is at (100, 50, 40), and the distance passed along is 50.
    const Math::Vector3 listener(target.X().AsFloat(), target.Y().AsFloat(), eye.Z().AsFloat());
    const float listenerDistance = (eye - target).Length().AsFloat();
    // The second time depends on the chosen speed, not on the sub-step count, so it does not drop
    // to zero when the tool controller is paused.
    audioScene->Update(step, GameLoopScaled(step, static_cast<float>(toolController->speed) * AudioTimeScale),
                       *soundRandom, listener, listenerDistance);

    if (const Input::Configuration* input = Input::Configuration::Get())
    {
        if (const Input::KeyMap* keys = input->GetKeyMap())
        {
            // The keys only raise a flag, because the picture has to be taken in Draw, at the
            // right stage of the frame.
            if (keys->Pressed(0, GlobalResources::ActionScreenshotNoUI))
                screenshotNoUI = true;
            if (keys->Pressed(0, GlobalResources::ActionScreenshot))
                screenshotWithUI = true;
        }
    }

    // DeleteSaveLoad can remove this object while the game runs, hence the null tests here and in
    // Draw.
    if (saveLoad != nullptr)
        saveLoad->Update(step);
    scene->Clean();
    if (minimap->GetOverlayTexture() != nullptr)
        minimap->UploadOverlayIfDirty();
    // ExitTo starts a fade and sets nextLoop; the switch waits until the fade has ended, and the
    // game is updated as usual until then.
    if (nextLoop != nullptr && !userInterface->IsFading())
    {
        if (Engine::MainLoop* mainLoop = Engine::MainLoop::Get())
            mainLoop->SetNextLoop(nextLoop);
    }
    return true;
}

void GameLoop::Draw(float fraction)
{
    Engine::MainLoop* mainLoop = Engine::MainLoop::Get();
    if (mainLoop == nullptr)
        return;
    if (restoreFailed)
    {
        DrawWithoutGame();
        return;
    }
    Video::Context& context = mainLoop->GetContext();
    // Pinned in a pause, so that a fraction that differs from frame to frame does not make halted
    // things shift back and forth.
    if (InterfacePausesGame() || toolController->paused)
        fraction = 1.0f;

    // The map layer's pass ends by resetting the context, so it runs before the frame's time is set.
    if (minimap->GetMapTexture() == nullptr && minimap->GetSize() > 0)
    {
        // RenderMap gets the terrain and the light as arguments, so both leave the game's scene
        // for that pass and return right after it.
        scene->RemoveGlobalObject(sunLight);
        scene->RemoveGlobalObject(terrain);
        minimap->RenderMap(context, *terrain, *sunLight);
        scene->AddGlobalObject(terrain);
        scene->AddGlobalObject(sunLight);
    }
    // With 10 s of game time, a delta of 0.05 s and a fraction of 0.5 the time is 10.025 s. In a
    // pause the fraction is 1 and the time holds still.
    context.SetTime(gameTime.AsSeconds() + mainLoop->GetDeltaTime().AsSeconds() * fraction);

    // Repeated each frame so that the horizontal angle follows a change of the device's size, also
    // while Update leaves the camera alone.
    camera->SetPerspective(ViewAngle, ViewNear, ViewFar);
    environment->ApplyLighting(context);
    if (const Video::Configuration* configuration = Video::Configuration::Get())
        renderer->SetShaderDetail(configuration->GetShaderDetail());
    renderer->Draw(context, fraction, *scene, camera->GetCamera());
    if (saveLoad != nullptr)
        saveLoad->Draw(context, uiMaterialNoBlend);
    // Taken here, before tools and interface are drawn, so neither appears in the picture; the
    // other flag is tested after both.
    if (screenshotNoUI)
        TakeScreenshot();

    const Graphics::Camera& view = camera->GetCamera();
    context.SetCamera(view.GetCameraToWorld().AsMatrix(), view.GetProjection());
    toolController->Draw(context, InterfaceHasMouse());
    userInterface->Draw(context);
    if (screenshotWithUI)
        TakeScreenshot();
}

void GameLoop::TakeScreenshot()
{
    if (Engine::MainLoop* mainLoop = Engine::MainLoop::Get())
        Screenshot::Take(mainLoop->GetContext());
    // Both flags are cleared, so a frame gives at most one picture: with both keys pressed, Draw
    // takes the one without the interface, and its second test then finds nothing to do.
    screenshotNoUI = false;
    screenshotWithUI = false;
}

void GameLoop::OnScenarioEnded()
{
    // Set ahead of the null tests, so that Update stops checking the scenario even if nothing can
    // be logged.
    scenarioFinished = true;
    if (eventLog == nullptr || scenario == nullptr)
        return;
    // Read once and used for both branches. A scenario that reports itself both met and failed is
    // logged as met.
    const bool met = scenario->IsMet();
    const Object::ExternalPtr<Achievement::Achievement> achievement = scenario->GetAchievement();
    if (achievement.IsNull())
    {
        eventLog->AddEvent(met ? EventLog::EventScenarioMet : EventLog::EventScenarioFailed, EventLog::KindHonour,
                           nullptr);
        return;
    }
    eventLog->AddEvent(met ? EventLog::EventScenarioMetTitled : EventLog::EventScenarioFailedTitled,
                       EventLog::KindHonour, nullptr, GameLoopAchievementTitle(*achievement));
}

void GameLoop::OnAchievementAwarded(int32_t index)
{
    GameLoop* game = _singleton;
    Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get();
    if (game == nullptr || game->eventLog == nullptr || achievements == nullptr)
        return;
    const Object::ExternalPtr<Achievement::Achievement> achievement = achievements->GetAchievement(index);
    const System::String title = achievement.IsNull() ? System::String() : GameLoopAchievementTitle(*achievement);
    // Logged without slowing the game.
    EventLog::Entry entry;
    // The fields that an AddEvent call would work out are filled in by hand, because AddEntry
    // stores the entry as it stands. The tile keeps its default, so the entry has no place on the
    // map.
    entry.colour = EventLog::GetColour(EventLog::KindHonour);
    entry.text = game->eventLog->FormatText(EventLog::EventAchievement, &title, 1);
    entry.type = EventLog::EventAchievement;
    entry.kind = EventLog::KindHonour;
    entry.category = EventLog::GetCategory(EventLog::EventAchievement);
    entry.resultWindow = EventLog::GetResultWindow(EventLog::EventAchievement);
    game->eventLog->AddEntry(entry);
}

// Only begins the exit: it shows the hourglass, starts the fade and notes the next loop. Update
// hands that loop over later.
void GameLoop::ExitTo(Engine::UpdateLoop* next)
{
    if (const GlobalResources* global = GlobalResources::Get())
        global->SetCursor(*userInterface, GlobalResources::HourglassCursor);
    userInterface->SetFullscreenFade(true, FadeColor, false);
    nextLoop = next;
}

void GameLoop::DeleteSaveLoad() { GameLoopDelete(saveLoad); }

// ---------------------------------------------------------------------------------------------------------------------
// Leaving

void GameLoop::Shutdown()
{
    if (restoreFailed)
    {
        ShutdownWithoutGame();
        return;
    }
    const System::Filename saveDirectory = IO::FileSystem::GetSaveDirectory();
    // Written first, because it reads the terrain, the entities and the camera, which are taken
    // down below. Directory and file name are joined without adding a separator. The result is
    // ignored, so a failed write does not hold up the exit.
    if (!saveDirectory.IsEmpty())
        WriteMenuScene(System::Filename(System::String::Format(L"%s%s", saveDirectory.Get(), MenuSceneFile)));
    if (Achievement::AchievementManager* achievements = Achievement::AchievementManager::Get())
        achievements->SetEventHandler(nullptr);
    // Clears this one bit and leaves the other rule flags as they are.
    ruleFlags &= ~static_cast<uint32_t>(RuleTutorialCitizens);
    toolController->SetTool(nullptr);
    userInterface->EnableCursor(false);
    audioScene->StopAll();

    // Adults who are not sick go back to laboring, without a workplace.
    const Object::ExternalPtr<Profession> laborer =
        professions.IsNull() ? Object::ExternalPtr<Profession>() : professions->laborer;
    // Must run before the entities are cleared, while the citizens and their workplaces still
    // exist. Without a profession list laborer is null, and the adults end up with no profession.
    for (int32_t i = 0; i < townManager->GetCitizenCount(); ++i)
    {
        CitizenComponent* citizen = townManager->GetCitizen(i);
        if (citizen == nullptr || citizen->Description.IsNull() || !citizen->Disease.IsNull() ||
            citizen->Age < citizen->Description->AdultAge)
            continue;
        if (citizen->Profession != laborer || !citizen->Workplace.IsNull())
        {
            citizen->SetWorkplace(nullptr);
            citizen->Profession = laborer;
        }
    }

    // The entities go while the managers are still published and alive, since their removal may
    // reach back to those managers.
    entityManager->Clear();
    scene->RemoveGlobalObject(terrain);
    scene->RemoveGlobalObject(sunLight);
    scene->RemoveGlobalObject(sky);

    // Unpublished before the first deletion, so RunningGame does not offer a deleted object in
    // between.
    PublishRunningGame(false);
    GameLoopDelete(scenario);
    GameLoopDelete(random);
    GameLoopDelete(soundRandom);
    GameLoopDelete(camera);
    GameLoopDelete(renderer);
    GameLoopDelete(entityManager);
    // Deleted ahead of the audio scene that Startup gave it and of the event log that its notices
    // read. Town manager, work manager, tool controller, environment and spatial index need their
    // own Shutdown or Clear call just before deletion, so keep those pairs together.
    GameLoopDelete(userInterface);
    townManager->Shutdown();
    GameLoopDelete(townManager);
    GameLoopDelete(tileMap);
    workManager->Clear();
    GameLoopDelete(workManager);
    toolController->Shutdown();
    GameLoopDelete(toolController);
    GameLoopDelete(calendar);
    environment->Shutdown();
    GameLoopDelete(environment);
    GameLoopDelete(eventLog);
    GameLoopDelete(scene);
    GameLoopDelete(audioScene);
    GameLoopDelete(pickingScene);
    GameLoopDelete(terrain);
    GameLoopDelete(sunLight);
    GameLoopDelete(sky);
    GameLoopDelete(animationManager);
    spatialIndex->Clear();
    GameLoopDelete(spatialIndex);
    GameLoopDelete(saveLoad);
    GameLoopDelete(minimap);
    GameLoopDelete(musicPlayer);
}

// Gathers the look of the present town in a temporary MenuScene and saves it. False when terrain,
// entities or camera do not exist, or when the save fails.
bool GameLoop::WriteMenuScene(const System::Filename& file)
{
    if (terrain == nullptr || entityManager == nullptr || camera == nullptr)
        return false;
    MenuScene* menu = new MenuScene();
    // The terrain is lent, not copied. It has to be taken back with a null exchange before the
    // menu is deleted, since the game goes on to use and delete it.
    menu->ExchangeTerrain(terrain);
    if (sky != nullptr)
        menu->skyMesh = sky->GetMesh();
    menu->camera = *camera;
    if (environment != nullptr)
    {
        menu->weather = Object::ExternalPtr<Weather>(environment->GetActiveWeather(menu->weatherIntensity));
        menu->lighting = environment->GetLighting();
        menu->seasonValues = environment->GetSeasonValues();
    }

    const uint32_t characterType = Object::Factory::GetTypeIdFromName(GameLoopCharacterTypeName);
    for (int32_t i = 0; i < entityManager->GetEntityCount(); ++i)
    {
        const ComponentEntity* entity = entityManager->GetEntity(i);
        if (entity == nullptr || entity->IsRemoved())
            continue;
        // Stands before the character test, so emitters on a character are still recorded although
        // its model is left out.
        if (const ParticleComponent* particles = entity->GetComponent<ParticleComponent>())
            GameLoopAddParticles(*menu, *particles);
        if (entity->FindComponent(characterType) != nullptr || entity->GetComponent<CitizenComponent>() != nullptr)
            continue;
        const ModelComponent* model = entity->GetComponent<ModelComponent>();
        // The mesh test here is what GameLoopShownSkin relies on further down.
        if (model == nullptr || model->modelSet < 0 || model->meshVariant < 0 ||
            model->meshInstance.GetMesh().IsNull())
            continue;
        const Math::Vector4& scale = model->meshInstance.GetVisualScale();
        menu->AddModel(model->transform.Offset(), Math::Vector3(scale.X(), scale.Y(), scale.Z()), model->yaw,
                       model->meshInstance.GetMesh(), GameLoopShownSkin(model->meshInstance));
    }
    // Called once the models and particles are in and before the scene is saved, so additions
    // belong above this line.
    menu->Finalize();
    const bool written = menu->SaveReplacing(file);

    menu->ExchangeTerrain(nullptr);
    delete menu;
    return written;
}

void GameLoop::OnVideoError()
{
    // Tested for null because terrain and minimap exist only between Load and Shutdown, and a
    // video error may fall outside that span.
    if (terrain != nullptr)
        terrain->ReleaseDevice();
    if (minimap != nullptr)
        minimap->ReleaseTextures();
}

void GameLoop::OnVideoRestart()
{
    // Counterpart of OnVideoError: what was released there is restored here, in the same order and
    // with the same null tests.
    if (terrain != nullptr)
        terrain->RestoreDevice();
    if (minimap != nullptr)
        minimap->RestoreDevice();
}
