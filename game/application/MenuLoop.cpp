/*
 * Runs the main menu over a drawn scene, or over black when there is none. Load fetches the
 * resources and builds the drawing objects, Startup opens the interface and starts the music, and
 * Update and Draw then work on those objects until Shutdown takes them apart. The scene pointer
 * doubles as the sign that the objects exist, and the code tests it before touching them. Leaving
 * takes two steps: ExitTo starts a fade and notes the next loop, and a later Update hands that
 * loop over.
 */
#include "application/MenuLoop.h"

#include "application/GameCamera.h"
#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "application/MenuScene.h"
#include "interface/menus/MainMenuDialog.h"
#include "world/environment/WeatherGeometry.h"
#include "world/terrain/Terrain.h"

#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "engine/MainLoop.h"
#include "graphics/MeshInstance.h"
#include "graphics/ParticleInstance.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "graphics/SunLight.h"
#include "math/Scalar.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "save/SaveLoad.h"
#include "system/Application.h"
#include "system/Color.h"
#include "system/Time.h"
#include "ui/UserInterface.h"
#include "video/Configuration.h"
#include "video/Context.h"

namespace
{
    // The cached resource at the path as a T (loaded when it is not cached); null when it cannot be loaded or is
    // something else.
    template <typename T>
    Object::ExternalPtr<T> MenuLoopResource(const wchar_t* path)
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        if (cache == nullptr)
            return Object::ExternalPtr<T>();
        return Object::ExternalPtr<T>(Object::ExternalPtr<T>::Cast(cache->FindOrLoad(System::Filename(path))));
    }

    // Clearing the pointer along with the object lets ReleaseScene and the destructor meet it
    // again without a second delete.
    template <typename T>
    void MenuLoopDelete(T*& member)
    {
        delete member;
        member = nullptr;
    }
}

MenuLoop::MenuLoop(const System::String& dialogPath)
    : DialogLoopT(dialogPath),
      random(),
      audioScene(new Audio::Scene()),
      nextLoop(nullptr),
      saveLoad(new Save::SaveLoad()),
      swayPhase(0.0f),
      baseYaw(0.0f),
      basePitch(0.0f),
      renderer(nullptr),
      scene(nullptr),
      sky(nullptr),
      sunLight(nullptr),
      camera(nullptr),
      terrain(nullptr),
      weather(nullptr)
{
}

MenuLoop::~MenuLoop()
{
    // After a normal Shutdown the scene pointer is already null and this returns at once.
    ReleaseScene();
    MenuLoopDelete(saveLoad);
    MenuLoopDelete(audioScene);
}

// ---------------------------------------------------------------------------------------------------------------------
// Loading

void MenuLoop::Load()
{
    DialogLoopT::Load();
    menuResources = MenuLoopResource<Object::ExternalList>(MenuResourcesPath);
    menuMusic = MenuLoopResource<Audio::SoundEffect>(MenuMusicPath);
    menuScene = MenuLoopResource<MenuScene>(MenuScenePath);
    // BuildScene uses the terrain without testing it, so a scene that holds none is treated like a
    // missing one.
    if (menuScene.IsValid() && menuScene->GetTerrain() != nullptr)
        BuildScene();
}

void MenuLoop::BuildScene()
{
    const MenuScene& source = *menuScene;
    renderer = new Graphics::Renderer();
    scene = new Graphics::Scene();
    sunLight = new Graphics::SunLight();
    camera = new GameCamera();
    sky = new Graphics::MeshInstance();
    sky->SetMesh(source.skyMesh);
    // The sky gets its one update here; the loop's Update does not advance it.
    sky->Update(System::Time());
    terrain = source.GetTerrain();
    sky->SetDetailId(SkyDetailId);
    sunLight->SetDetailId(SunDetailId);
    terrain->SetDetailId(TerrainDetailId);
    scene->AddGlobalObject(terrain);
    scene->AddGlobalObject(sunLight);
    scene->AddGlobalObject(sky);

    *camera = source.camera;
    // The sway is computed from this fixed yaw each time instead of being added to the current
    // one, so it cannot drift away from the scene's view.
    baseYaw = camera->GetYaw();
    basePitch = camera->GetPitch();

    const GameOptions* options = GameOptions::Get();
    // When no options object exists, the weather is shown.
    if (source.weather.IsValid() && (options == nullptr || options->showWeather))
    {
        weather = new WeatherGeometry();
        weather->SetWeather(source.weather.Get());
        weather->SetIntensity(source.weatherIntensity);
        scene->AddGlobalObject(weather);
    }

    for (int32_t i = 0; i < source.models.GetCount(); ++i)
    {
        Graphics::MeshInstance* model = new Graphics::MeshInstance();
        source.SetupModel(i, *model);
        // Geometries and handles grow together: the handle at an index belongs to the geometry at
        // the same index, which ReleaseScene relies on.
        geometries.Add(model);
        handles.Add(scene->AddObject(model));
    }
    for (int32_t i = 0; i < source.particles.GetCount(); ++i)
    {
        Graphics::ParticleSystemInstance* particle = new Graphics::ParticleSystemInstance();
        // A particle instance is entered twice: here for its update in each step, and in
        // geometries, through which it is deleted.
        particles.Add(particle);
        source.SetupParticle(i, *particle);
        geometries.Add(particle);
        handles.Add(scene->AddObject(particle));
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Running

void MenuLoop::Startup()
{
    DialogLoopT::Startup();
    UI::UserInterface& ui = GetUserInterface();
    ui.SetAudioScene(audioScene);
    if (const GlobalResources* global = GlobalResources::Get())
    {
        global->SetupUserInterface(ui);
        global->SetCursor(ui, GlobalResources::ArrowCursor);
    }
    ui.EnableCursor(true);
    // The first call puts up full black at once and the second starts fading it away, so the menu
    // does not flash up before the fade.
    ui.SetFullscreenFade(true, FadeColor, true);
    ui.SetFullscreenFade(false, FadeColor, false);
    audioScene->PlayEffect(menuMusic, Audio::Scene::TypeMusic, System::Time());
}

bool MenuLoop::Update(const System::Time& step)
{
    UI::UserInterface& ui = GetUserInterface();
    if (const GlobalResources* global = GlobalResources::Get())
        global->SetCursor(ui, GlobalResources::ArrowCursor);
    saveLoad->Update(step);

    const System::Application* application = System::Application::Get();
    const bool paused = application != nullptr && application->IsPaused();
    // The audio scene's own state is compared first, so Pause is called only when the focus has
    // changed.
    if (paused != audioScene->IsPaused(Audio::Scene::TypeMusic))
        audioScene->Pause(Audio::Scene::TypeMusic, paused);
    // Only the sound stops without the focus; the camera, weather and particles below keep moving.
    if (!paused)
        audioScene->Update(step, System::Time(), random, Math::Vector3(0.0f, 0.0f, 0.0f), 0.0f);

    if (scene != nullptr)
    {
        // A full swing takes 360 / 11.25 = 32 seconds. The yaw is base + 2 degrees at phase 0,
        // base at 8 seconds (phase 90) and base - 2 at 16 seconds (phase 180).
        swayPhase += step.AsSeconds() * SwayDegreesPerSecond;
        Math::Scalar sine;
        Math::Scalar cosine;
        Math::Scalar(swayPhase).SinCos(sine, cosine);
        camera->SetYaw(baseYaw + SwayYawDegrees * cosine.AsFloat());
        camera->Update();
        if (weather != nullptr)
            weather->Update(step);
        for (int32_t i = 0; i < particles.GetCount(); ++i)
            particles[i]->Update(step);
        Graphics::ParticleInstance::IncrementInstanceIndex();
        scene->Clean();
    }

    // ExitTo starts the fade before it notes the loop, so a pending loop waits here until the
    // screen is black. Without a main loop it stays pending and is tried again in the next update.
    if (nextLoop != nullptr && !ui.IsFading())
    {
        if (Engine::MainLoop* mainLoop = Engine::MainLoop::Get())
        {
            mainLoop->SetNextLoop(nextLoop);
            // Clearing it makes the hand-over happen once, even if this loop is updated again
            // before the switch.
            nextLoop = nullptr;
        }
    }
    return DialogLoopT::Update(step);
}

void MenuLoop::Draw(float fraction)
{
    Engine::MainLoop* mainLoop = Engine::MainLoop::Get();
    if (mainLoop == nullptr)
        return;
    Video::Context& context = mainLoop->GetContext();
    if (scene != nullptr)
    {
        camera->SetPerspective(ViewAngle, ViewNear, ViewFar);
        // The lighting also fills in the sun that the renderer draws with, so it has to come
        // before the draw.
        menuScene->lighting.Apply(context, *sunLight, menuScene->seasonValues);
        if (const Video::Configuration* configuration = Video::Configuration::Get())
            renderer->SetShaderDetail(configuration->GetShaderDetail());
        renderer->Draw(context, fraction, *scene, camera->GetCamera());
    }
    else
    {
        // Nothing else covers the frame: the menu stands on black.
        context.Clear(Video::ClearColor | Video::ClearDepth | Video::ClearStencil, FadeColor, 1.0f, 0);
    }
    // The interface is drawn last so that the dialog and the fade lie over the scene.
    GetUserInterface().Draw(context);
}

// Switches nothing itself: this loop goes on updating and drawing during the fade, and Update
// makes the switch.
void MenuLoop::ExitTo(Engine::UpdateLoop* next)
{
    GetUserInterface().SetFullscreenFade(true, FadeColor, false);
    nextLoop = next;
    exitPending = true;
}

UI::DialogInstance* MenuLoop::CreateDialogInstance()
{
    return new MainMenuDialog(&GetUserInterface(), GetDialog(), this, nullptr);
}

// ---------------------------------------------------------------------------------------------------------------------
// Leaving

void MenuLoop::Shutdown()
{
    ReleaseScene();
    DialogLoopT::Shutdown();
    audioScene->StopAll();
    GetUserInterface().EnableCursor(false);
}

void MenuLoop::ReleaseScene()
{
    // BuildScene makes the scene together with the other objects, so without it there is nothing
    // to release.
    if (scene == nullptr)
        return;
    // Each object leaves the drawing scene before it is deleted, so the scene does not keep a
    // pointer to a dead one.
    scene->RemoveGlobalObject(terrain);
    // The terrain is only forgotten, since the MenuScene resource deletes it. The null also turns
    // the two device callbacks below into no-ops.
    terrain = nullptr;
    scene->RemoveGlobalObject(sunLight);
    MenuLoopDelete(sunLight);
    scene->RemoveGlobalObject(sky);
    MenuLoopDelete(sky);
    if (weather != nullptr)
        scene->RemoveGlobalObject(weather);
    MenuLoopDelete(weather);
    for (int32_t i = 0; i < geometries.GetCount(); ++i)
    {
        scene->RemoveObject(handles[i]);
        delete geometries[i];
    }
    geometries.Clear();
    handles.Clear();
    // These instances were just deleted through geometries, so the list is only emptied.
    particles.Clear();
    MenuLoopDelete(camera);
    // The scene goes after its objects because the removals above need it; its null pointer makes
    // a second call do nothing.
    MenuLoopDelete(scene);
    MenuLoopDelete(renderer);
}

void MenuLoop::OnVideoError()
{
    if (terrain != nullptr)
        terrain->ReleaseDevice();
}

void MenuLoop::OnVideoRestart()
{
    if (terrain != nullptr)
        terrain->RestoreDevice();
}
