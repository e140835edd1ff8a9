#pragma once

#include "collection/Array.h"
#include "engine/DialogLoopT.h"
#include "object/ExternalPtr.h"
#include "system/Random.h"
#include "system/String.h"

#include <cstdint>

namespace Audio
{
    class Scene;
    class SoundEffect;
}

namespace Graphics
{
    class Geometry;
    class MeshInstance;
    class ParticleSystemInstance;
    class Renderer;
    class Scene;
    class SunLight;
}

namespace Object
{
    class ExternalList;
}

namespace Save
{
    class SaveLoad;
}

class GameCamera;
class MenuScene;
class Terrain;
class WeatherGeometry;

// The main-menu loop: the main menu's dialog over a small town seen from a slowly swaying camera, with the menu
// music. Load (loader thread) caches the menu's resources under the loop's load bit, takes the menu music and the
// menu scene and builds the scene's geometry: the scene's terrain (borrowed: it stays with the scene resource), a
// sun, the sky, the scene's weather at its intensity (while the option ShowWeather is on), one mesh instance per
// model and one particle-system instance per particle effect. Without a scene,
// or with a scene that is refused, the menu shows over a black background and nothing of the scene is made.
//
// Startup opens the menu faded in from black with the arrow cursor and starts the menu music (music type, from time
// 0). Update pauses the music while the window has no focus, sways the camera (phase += 11.25 degrees a second, yaw
// = base yaw + 2 x cos(phase)) and hands over to the next loop once the fade to black that ExitTo started is over.
class MenuLoop : public Engine::DialogLoopT
{
public:
    static constexpr uint32_t FadeColor = 0xFF000000;
    static constexpr const wchar_t* MenuResourcesPath = L"Game/MenuResources.rsc";
    static constexpr const wchar_t* MenuMusicPath = L"Audio/Music/Menu.rsc";
    static constexpr const wchar_t* MenuScenePath = L"Game/MenuScene/Scene0.rsc";
    // The camera's sway: degrees of phase a second, and the yaw's swing either side of the scene's yaw.
    static constexpr float SwayDegreesPerSecond = 11.25f;
    static constexpr float SwayYawDegrees = 2.0f;
    // The perspective of every frame (vertical angle, near, far).
    static constexpr float ViewAngle = 40.0f;
    static constexpr float ViewNear = 2.0f;
    static constexpr float ViewFar = 512.0f;
    // Detail ids of the scene's global objects.
    static constexpr int32_t SkyDetailId = 0;
    static constexpr int32_t SunDetailId = 0;
    static constexpr int32_t TerrainDetailId = 1;

    // Its own generator, audio scene and save manager (which becomes the current one); no next loop, no scene.
    explicit MenuLoop(const System::String& dialogPath);
    // Frees whatever a Shutdown that never ran left made, then the save manager, then the audio scene.
    ~MenuLoop() override;

    // Opens the main menu with the audio scene as its sound scene, the global interface set-up and the arrow
    // cursor; black fades in; the menu music starts.
    void Startup() override;
    // Takes the scene's geometry out of the drawing scene and deletes it, leaving the terrain with the scene
    // resource; closes the menu; stops every sound; hides the cursor.
    void Shutdown() override;
    // Arrow cursor, save manager, music paused or resumed with the window's focus, the audio scene (while the window
    // has the focus), the swaying camera, the particles and the drawing scene, the hand-over to a pending next loop
    // once the interface no longer fades, then the interface.
    bool Update(const System::Time& step) override;
    // The scene under the scene's lighting, fog and season values (black without a scene), then the interface.
    void Draw(float fraction) override;
    // The dialog, the menu's resource list, the menu music and the menu scene; the scene's geometry.
    void Load() override;
    // The borrowed terrain's device objects.
    void OnVideoError() override;
    void OnVideoRestart() override;

    // Starts the fade to black and keeps the loop: the switch follows when the fade is over.
    void ExitTo(Engine::UpdateLoop* next);
    Engine::UpdateLoop* GetNextLoop() const { return nextLoop; }
    // A message box over the dialog resource at the path that the menu shows over itself when it opens, its text
    // naming the save unreadable ("Corrupt"); an empty path shows none.
    void SetOpeningMessage(const System::String& dialogPath) { openingMessage = dialogPath; }
    const System::String& GetOpeningMessage() const { return openingMessage; }

    Audio::Scene& GetAudioScene() const { return *audioScene; }
    Save::SaveLoad* GetSaveLoad() const { return saveLoad; }
    Object::ExternalPtr<Audio::SoundEffect> GetMenuMusic() const { return menuMusic; }
    Object::ExternalPtr<MenuScene> GetMenuScene() const { return menuScene; }
    // Null without a scene.
    const GameCamera* GetCamera() const { return camera; }
    const Graphics::Scene* GetGraphicsScene() const { return scene; }
    const Graphics::SunLight* GetSunLight() const { return sunLight; }
    const Graphics::MeshInstance* GetSky() const { return sky; }
    // Null without a scene weather or with ShowWeather off.
    const WeatherGeometry* GetWeather() const { return weather; }
    float GetBaseYaw() const { return baseYaw; }
    float GetBasePitch() const { return basePitch; }
    float GetSwayPhase() const { return swayPhase; }
    // The models' mesh instances, then the particles' instances, in the scene's order.
    const Collection::Array<Graphics::Geometry*>& GetGeometries() const { return geometries; }
    const Collection::Array<Graphics::ParticleSystemInstance*>& GetParticleInstances() const { return particles; }

protected:
    // A MainMenuDialog over the loop's dialog, linked back to the loop.
    UI::DialogInstance* CreateDialogInstance() override;

private:
    // The drawing objects of the scene: renderer, drawing scene, sun, sky, camera, weather and the models' and
    // particles' instances.
    void BuildScene();
    // Removes from the drawing scene and deletes everything BuildScene made; the terrain stays with the scene
    // resource. Nothing when nothing was made.
    void ReleaseScene();

    System::Random random;
    Audio::Scene* audioScene;
    Engine::UpdateLoop* nextLoop;
    Save::SaveLoad* saveLoad;
    float swayPhase;
    float baseYaw;
    float basePitch;
    Object::ExternalPtr<Object::ExternalList> menuResources;
    Object::ExternalPtr<Audio::SoundEffect> menuMusic;
    Object::ExternalPtr<MenuScene> menuScene;
    Graphics::Renderer* renderer;
    Graphics::Scene* scene;
    Graphics::MeshInstance* sky;
    Graphics::SunLight* sunLight;
    GameCamera* camera;
    Terrain* terrain;  // the scene's
    WeatherGeometry* weather;
    Collection::Array<Graphics::ParticleSystemInstance*> particles;
    Collection::Array<Graphics::Geometry*> geometries;
    Collection::Array<unsigned> handles;
    System::String openingMessage;
};
