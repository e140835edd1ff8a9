#pragma once

#include "engine/UpdateLoop.h"
#include "object/ExternalPtr.h"
#include "system/String.h"
#include "system/Time.h"

#include <cstdint>

namespace Achievement
{
    class AchievementInstance;
}

namespace Audio
{
    class Scene;
}

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Graphics
{
    class AnimationManager;
    class Material;
    class MeshInstance;
    class Renderer;
    class Scene;
    class SunLight;
}

namespace Object
{
    class ExternalList;
}

namespace Picking
{
    class Scene;
}

namespace Save
{
    class SaveLoad;
    class SavedState;
}

namespace System
{
    class Random;
}

namespace UI
{
    class UserInterface;
}

class Calendar;
class ClimateGenerator;
class EntityManager;
class Environment;
class EventLog;
class GameCamera;
class MapGenerator;
class Minimap;
class MusicPlayer;
class ProfessionList;
class SpatialIndex;
class Terrain;
class TerrainGenerator;
class TileMap;
class ToolController;
class TownManager;
class WorkManager;

// The running game: one per played game. It owns every game-wide object, builds them on the engine's loader thread
// (Load), then steps the simulation at the player's speed (Update), draws the world, the save indicator, the active
// tool and the interface (Draw), and tears everything down when the main loop moves on (Shutdown). Every game object
// reaches the running game through _singleton, which Load sets first and the destructor clears.
//
// One Update runs n simulation sub-steps of the same step time at game speed n (0 while paused): route cache,
// animation manager, entity manager, calendar, environment, town manager, work step counter, particle frame index;
// then, once, the scenario, the achievements, the entities' per-frame work and the camera; then, paused or not, the
// terrain, the user interface, the active tool, the audio scene, the screenshot keys, the save manager, the scene's
// cleaning, the minimap's overlay and the hand-over to the next loop. Draw gives the frame the environment's lighting.
class GameLoop : public Engine::UpdateLoop
{
public:
    // The game's rule switches.
    enum RuleFlags : uint32_t
    {
        RuleZeroCost = 0x1,
        RuleNoHunger = 0x2,
        RuleNoCold = 0x4,
        RuleNoHealth = 0x8,
        RuleNoSick = 0x10,
        RuleNoCropDisease = 0x20,
        RuleNoFire = 0x40,
        RuleNoTornado = 0x80,
        RuleTutorialCitizens = 0x100,
        RuleEducated = 0x200,
        RuleTutorial = 0x400,
        // A new game without disasters: no sickness, crop disease, fire or tornado.
        RuleNoDisasters = RuleNoSick | RuleNoCropDisease | RuleNoFire | RuleNoTornado,
    };

    // The camera a game starts with.
    static constexpr float CameraNear = 2.0f;
    static constexpr float CameraFar = 70.0f;
    static constexpr float CameraAngle = 60.0f;
    static constexpr float CameraYaw = 0.0f;
    static constexpr float CameraPitch = -40.0f;
    static constexpr float CameraDistance = 25.0f;
    // The perspective Load and every Draw give the camera (vertical angle, near, far).
    static constexpr float ViewAngle = 40.0f;
    static constexpr float ViewNear = 2.0f;
    static constexpr float ViewFar = 512.0f;
    // The sun until something else sets it.
    static constexpr float SunDirection[3] = {0.5f, 0.33f, 1.33f};  // negated and normalised
    static constexpr float SunColor[4] = {0.8f, 0.8f, 0.8f, 0.85f};
    static constexpr float SunAmbient[4] = {0.37f, 0.37f, 0.40f, 1.0f};
    // Detail ids of the scene's global objects.
    static constexpr int32_t SkyDetailId = 0;
    static constexpr int32_t SunDetailId = 0;
    static constexpr int32_t TerrainDetailId = 1;
    // The audio scene's clock runs this many times faster than game time.
    static constexpr float AudioTimeScale = 6.0f;
    static constexpr uint32_t FadeColor = 0xFF000000;

    // Found in "Game/GameResources.rsc". A game whose data lacks one of them runs without that piece.
    static constexpr const wchar_t* GameResourcesPath = L"Game/GameResources.rsc";
    static constexpr const wchar_t* DiseasesPath = L"Game/Disease/Diseases.rsc";
    static constexpr const wchar_t* UIMaterialNoBlendPath = L"Material/UI/UIMaterialNoBlend.rsc";
    static constexpr const wchar_t* HelpTopicsPath = L"Game/Help/HelpTopics.rsc";
    // Started with this switch ("/developer"), a game shows the developer's toolbar: the game's entries and the
    // developer panels.
    static constexpr const wchar_t* DeveloperSwitch = L"developer";
    static constexpr const wchar_t* DeveloperToolbarPath = L"Game/DeveloperToolbar.rsc";
    static constexpr const wchar_t* SkyMeshPath = L"Models/Sky/SkyMesh.rsc";
    static constexpr const wchar_t* ProfessionsPath = L"Game/Profession/Profession.rsc";
    static constexpr const wchar_t* MusicTracksPath = L"Game/MusicTracks.rsc";
    static constexpr const wchar_t* EnvironmentPath = L"Environment/Environment.rsc";
    // The event log's texts by event type and its month names.
    static constexpr const wchar_t* EventTextsPath = L"Dialog/StringTable.rsc:events";
    static constexpr const wchar_t* MonthNamesPath = L"Dialog/StringTable.rsc:seasons";
    // Shutdown writes the town left behind here, in the save directory.
    static constexpr const wchar_t* MenuSceneFile = L"Save\\Menu.msc";

    // A new game: saved is null, the terrain generator builds the world from the seed and the size index, the map
    // generator peoples it (none: an empty map), the climate drives the weather. A saved game: the saved state, an
    // empty name, 0, 0, false and no generators (the save holds them). ruleFlags = disasters ? 0 : RuleNoDisasters.
    GameLoop(Save::SavedState* saved, int32_t scenarioIndex, const System::String& name, int32_t seed,
             int32_t mapSizeIndex, bool disasters, MapGenerator* mapGenerator, TerrainGenerator* terrainGenerator,
             ClimateGenerator* climateGenerator = nullptr);
    // Clears _singleton when it is this loop; the base class cleans the load bit.
    ~GameLoop() override;

    static GameLoop* Get() { return _singleton; }
    // The root toolbar a game shows: the developer's under the developer switch, else the game's.
    static const wchar_t* GetRootToolbarPath();

    // Interface, cursor, fade-in, tools.
    void Startup() override;
    // Citizens back to laboring, every entity destroyed, every member deleted in order.
    void Shutdown() override;
    // Always true.
    bool Update(const System::Time& step) override;
    void Draw(float fraction) override;
    void DrawFailed() override {}
    // On the loader thread: every member made, then the world built (or restored from the saved state). A restore
    // that fails ends Load there: the loop then only leads back to the main menu (see HasRestoreFailed).
    void Load() override;
    // The town as a menu scene in the file: the terrain, sky mesh and camera lent to the scene and taken back, one
    // model per shown model of an entity that does not walk (skin: the last material list of its mesh that is empty
    // or equals the instance's materials, 0 when none does), entities sharing a mesh sharing its entry. The file is
    // replaced only once the scene is written whole. True when it was.
    bool WriteMenuScene(const System::Filename& file);
    // Save: the game's body (Persist) written plain into a deferred writer that the state takes, to be packed by
    // the save worker (or by the state when read here); a body that cannot be written leaves the state empty. Restore: the state's body read into this loop's members, in place. A body that
    // cannot be read whole is refused: the half-read game is discarded (DiscardGame) and HasRestoreFailed is true.
    void SaveRestore(bool save, Save::SavedState* state) override;
    // The terrain's and the minimap's device objects.
    void OnVideoError() override;
    void OnVideoRestart() override;

    // Hourglass cursor, fade to black; the next loop takes over in the first Update after the fade.
    void ExitTo(Engine::UpdateLoop* next);
    Achievement::AchievementInstance* GetScenario() const { return scenario; }
    void DeleteSaveLoad();
    // Writes the frame drawn so far to the first free screenshot file; clears both screenshot requests.
    void TakeScreenshot();
    // The scenario was met or has failed: no further checks; the event log tells which, with the scenario's title
    // when it has one.
    void OnScenarioEnded();
    // The achievement manager awarded achievement index: the event log tells it with the achievement's title.
    static void OnAchievementAwarded(int32_t index);

    // Writes or reads (by the stream's direction) the game's body: one serializer block of SaveBlockVersion with the
    // resource reference table, the persisted-object pass, and then, in this order, the generators (climate, map,
    // terrain), seed, size index, rule flags (from version 1), scenario index (from version 3), random generator,
    // name, scenario, achievements, animations, sounds, camera, entities, terrain, town, tile map, work, tools,
    // calendar, event log (from version 2), environment and minimap. Resource
    // pointers are stored as reference ids and object pointers as registry ids while it runs. Reading ends with the
    // entities' AfterLoad, unless a block failed. False when a block failed.
    bool Persist(IO::Stream& stream);

    // The saved state could not be restored: the loop holds no game and runs no world. Its Startup leads back to
    // the main menu through the loops that SetMenuReturn's function builds; Update then only fades and hands over,
    // Draw only draws the interface.
    bool HasRestoreFailed() const { return restoreFailed; }
    // Builds the loops that lead from a game back to the main menu, told whether the game's restore failed (the
    // menus name the save as damaged then). Set by the program's loop chain; null: a failed game stays black.
    using MenuReturn = Engine::UpdateLoop* (*)(bool restoreFailed);
    static void SetMenuReturn(MenuReturn make) { _menuReturn = make; }

    // The body's layout version written now; bodies of every earlier version are read.
    static constexpr int32_t SaveBlockVersion = 3;
    static constexpr int32_t SaveVersionRuleFlags = 1;
    static constexpr int32_t SaveVersionEventLog = 2;
    static constexpr int32_t SaveVersionScenarioIndex = 3;

    // How many sub-steps the next Update runs: 0 while paused, else the tool controller's speed.
    int32_t GetSubStepCount() const;

    System::String name;
    int32_t seed;
    int32_t mapSizeIndex;
    System::Time gameTime;
    MapGenerator* mapGenerator;  // null for a loaded game that was saved without one
    TerrainGenerator* terrainGenerator;
    ClimateGenerator* climateGenerator;
    Save::SavedState* savedState;
    Graphics::Scene* scene;
    Graphics::AnimationManager* animationManager;
    Picking::Scene* pickingScene;
    SpatialIndex* spatialIndex;  // the walking characters; handles are not saved
    Audio::Scene* audioScene;
    MusicPlayer* musicPlayer;
    Graphics::Renderer* renderer;
    UI::UserInterface* userInterface;
    Object::ExternalPtr<Object::ExternalList> helpTopics;
    Object::ExternalPtr<Object::ExternalList> gameResources;
    Object::ExternalPtr<Object::ExternalList> diseases;
    Object::ExternalPtr<ProfessionList> professions;
    Object::ExternalPtr<Graphics::Material> uiMaterialNoBlend;
    bool screenshotNoUI;
    bool screenshotWithUI;
    Engine::UpdateLoop* nextLoop;
    uint32_t ruleFlags;
    System::Random* random;
    // The sounds' and the music's draws (which alternative, its pitch, the next track), apart from the game's
    // generator: what is heard, and a loaded game starting its heard sounds anew, never changes the game's draws.
    System::Random* soundRandom;
    GameCamera* camera;
    EntityManager* entityManager;
    TownManager* townManager;
    TileMap* tileMap;
    Graphics::SunLight* sunLight;
    Graphics::MeshInstance* sky;
    Terrain* terrain;
    WorkManager* workManager;
    ToolController* toolController;
    Calendar* calendar;
    Environment* environment;
    EventLog* eventLog;
    Save::SaveLoad* saveLoad;
    Minimap* minimap;
    Achievement::AchievementInstance* scenario;
    bool scenarioFinished;
    int32_t scenarioIndex;

    static GameLoop* _singleton;

private:
    // The fields of the body, inside its block; false at the first that fails.
    bool PersistFields(IO::Serializer& serializer, int32_t version);
    // After a failed restore: every member but the user interface deleted (the entities first), the game objects'
    // view of the running game cleared, the achievements started afresh.
    void DiscardGame();
    // Startup, Update, Draw and Shutdown of a loop whose restore failed.
    void StartupWithoutGame();
    void UpdateWithoutGame(const System::Time& step);
    void DrawWithoutGame();
    void ShutdownWithoutGame();

    bool restoreFailed = false;
    static MenuReturn _menuReturn;

    // The world of a new game: terrain, tile map, minimap, then the map generator's start with the camera on it.
    void BuildWorld();
    // The simulation sub-step i of n.
    void RunSubStep(const System::Time& step, int32_t i, int32_t n);
    // Whether an open dialog pauses the game.
    bool InterfacePausesGame() const;
    bool InterfaceHasMouse() const;
    // The game objects' view of the running game (RunningGame) follows this loop's members.
    void PublishRunningGame(bool running);
};
