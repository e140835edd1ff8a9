// The main-menu loop over a scratch data folder on the recording plug-in: the menu scene's geometry built on load
// and given back on shutdown, the swaying camera, the scene's light, fog and season values in the frame, the menu
// music with the window's focus, the menu on black without a scene, and the switch after the fade. The last test
// runs the menu as a player meets it (MenuRunScenario.h) over the same data.
#include "engine/audio/AudioFixture.h"
#include "engine/engine/MainLoopFixture.h"
#include "engine/io/FileSystemFixture.h"
#include "engine/video/VideoTestAccess.h"
#include "game/application/MenuRunScenario.h"
#include "game/world/terrain/TerrainFixture.h"
#include "plugin/RecordingPlugin.h"

#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/LoopChain.h"
#include "application/MenuLoop.h"
#include "application/GameOptions.h"
#include "application/MenuScene.h"
#include "world/environment/Weather.h"
#include "world/environment/WeatherGeometry.h"
#include "application/Music.h"
#include "world/terrain/Terrain.h"

#include "audio/Scene.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/MeshInstance.h"
#include "graphics/ParticleInstance.h"
#include "graphics/Scene.h"
#include "graphics/SunLight.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "object/ExternalFactory.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "resource-writer/DialogWriter.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "resource-writer/GraphicsMeshWriter.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/ObjectResourceWriter.h"
#include "resource-writer/ParticleWriter.h"
#include "resource-writer/SoundResourceWriter.h"
#include "system/Application.h"
#include "system/Time.h"
#include "video/Context.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace
{
    constexpr int32_t MenuLoopTestMapSize = 32;
    constexpr float MenuLoopTestYaw = 30.0f;
    constexpr float MenuLoopTestPitch = -35.0f;
    // Registers of the context's global constants: the user vector, the fog's range and the fog's colour.
    constexpr int32_t MenuLoopTestUserRegister = 9;
    constexpr int32_t MenuLoopTestFogRegister = 11;
    constexpr int32_t MenuLoopTestFogColorRegister = 12;

    // A scratch data folder with what the main menu and a game started from it use: the main menu's dialog
    // ("buttonNew", "buttonQuit"), the menu's resource list (one material instance), the menu music and two game
    // tracks (looping tones), the game's resource list with its music list, and the menu scene: a flat terrain, two
    // models sharing one mesh, one particle effect, a sky, the camera and lighting of its own. The test's own loads
    // are released before the test runs, so the menu loads what it needs under its own bit.
    class MenuLoopTest : public FileSystemFixture::ScratchResourceFiles
    {
    protected:
        void SetUp() override
        {
            ScratchResourceFiles::SetUp();
            const int32_t writeBit = cache->AquireLoadBit();
            cache->SetLoadBit(writeBit);
            WriteMenuDialog();
            ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(L"Models/Wood.min"), {}));
            ASSERT_TRUE(ResourceWriter::WriteMaterialInstance(FileOf(L"Models/Listed.min"), {}));
            Collection::Array<System::Filename> listed;
            listed.Add(System::Filename(L"Models/Listed.min"));
            ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(MenuLoop::MenuResourcesPath), listed));
            ASSERT_TRUE(ResourceWriter::WriteSoundBuffer(FileOf(L"Audio/Music/Tone.rsc"), AudioFixture::Tone(true)));
            for (const wchar_t* path : {MenuLoop::MenuMusicPath, L"Audio/Music/Spring.rsc", L"Audio/Music/Other.rsc"})
                WriteToneEffect(path);
            WriteMusicList();
            sceneFile = FileOf(MenuLoop::MenuScenePath);
            WriteScene();
            cache->Clean();
            cache->SetLoadBit(0);
            cache->ReleaseLoadBit(writeBit);
        }

        void WriteMenuDialog()
        {
            ResourceWriter::BorderFields button;
            ASSERT_TRUE(ResourceWriter::WriteBorderDescription(FileOf(L"Dialog/MainMenu.rsc:buttonNew"), button));
            ASSERT_TRUE(ResourceWriter::WriteBorderDescription(FileOf(L"Dialog/MainMenu.rsc:buttonQuit"), button));
            ResourceWriter::GroupFields root;
            root.children.Add(System::Filename(L"Dialog/MainMenu.rsc:buttonNew"));
            root.children.Add(System::Filename(L"Dialog/MainMenu.rsc:buttonQuit"));
            ASSERT_TRUE(ResourceWriter::WriteGroupDescription(FileOf(L"Dialog/MainMenu.rsc:root"), root));
            ResourceWriter::DialogFields dialog;
            dialog.root = System::Filename(L"Dialog/MainMenu.rsc:root");
            ASSERT_TRUE(ResourceWriter::WriteDialog(FileOf(L"Dialog/MainMenu.rsc"), dialog));
        }

        void WriteToneEffect(const wchar_t* path)
        {
            ResourceWriter::SoundEffectDescription effect;
            effect.rows.SetCount(1);
            effect.rows[0].alternatives.SetCount(1);
            effect.rows[0].alternatives[0].buffer = System::Filename(L"Audio\\Music\\Tone.rsc:resource");
            ASSERT_TRUE(ResourceWriter::WriteSoundEffect(FileOf(path), effect));
        }

        // Spring for months 0 to 4, the other track for the rest of the year.
        void WriteMusicList()
        {
            MusicList list;
            MusicTrack spring;
            spring.sound = Object::ExternalPtr<Audio::SoundEffect>(System::Filename(L"Audio/Music/Spring.rsc"));
            spring.lastMonth = 4;
            MusicTrack other;
            other.sound = Object::ExternalPtr<Audio::SoundEffect>(System::Filename(L"Audio/Music/Other.rsc"));
            other.firstMonth = 5;
            ASSERT_TRUE(spring.sound.IsValid() && other.sound.IsValid());
            list.tracks.Add(spring);
            list.tracks.Add(other);
            ASSERT_TRUE(list.Save(FileOf(GameLoop::MusicTracksPath)));
            Collection::Array<System::Filename> resources;
            resources.Add(System::Filename(GameLoop::MusicTracksPath));
            ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(GameLoop::GameResourcesPath), resources));
        }

        static ResourceWriter::GraphicsMeshDescription Mesh(const wchar_t* name)
        {
            ResourceWriter::GraphicsMeshDescription mesh;
            mesh.name = System::String(name);
            Graphics::GraphicsMesh::Node root;
            root.name = System::String(L"Root");
            root.parent = -1;
            mesh.nodes.Add(root);
            Collection::Array<System::Filename> skin;
            skin.Add(System::Filename(L"Models\\Wood.min:resource"));
            mesh.skins.Add(skin);
            mesh.bounds = Volume::Box(Math::Vector3(-1.0f, -1.0f, 0.0f), Math::Vector3(1.0f, 1.0f, 3.0f));
            return mesh;
        }

        // The scene, showing the weather at the intensity when one is given.
        void WriteScene(const Weather* weather = nullptr, float intensity = 0.0f)
        {
            ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(L"Models/Hut.msh"), Mesh(L"Hut")));
            ASSERT_TRUE(ResourceWriter::WriteGraphicsMesh(FileOf(L"Models/Sky.msh"), Mesh(L"Sky")));
            ResourceWriter::ParticleSystemDescription smoke;
            smoke.material = System::Filename(L"Models\\Wood.min:resource");
            ASSERT_TRUE(ResourceWriter::WriteParticleSystem(FileOf(L"Effects/Smoke.psy"), smoke));
            const Object::ExternalPtr<Graphics::GraphicsMesh> hut{System::Filename(L"Models/Hut.msh")};
            const Object::ExternalPtr<Graphics::Particle> system{System::Filename(L"Effects/Smoke.psy")};
            ASSERT_TRUE(hut.IsValid() && system.IsValid());

            MenuScene scene;
            Terrain* terrain = new Terrain();
            ASSERT_TRUE(TerrainFixture::Read(
                *terrain, TerrainFixture::TerrainBlock::Flat(MenuLoopTestMapSize).Write()));
            scene.ExchangeTerrain(terrain);
            scene.skyMesh = Object::ExternalPtr<Graphics::GraphicsMesh>(System::Filename(L"Models/Sky.msh"));
            scene.AddModel(Math::Vector3(10.0f, 12.0f, 0.0f), Math::Vector3(1.0f, 1.0f, 1.0f), 45.0f, hut, 0);
            scene.AddModel(Math::Vector3(14.0f, 12.0f, 0.0f), Math::Vector3(2.0f, 2.0f, 2.0f), 90.0f, hut, 0);
            scene.AddParticle(Math::Vector3(12.0f, 14.0f, 1.0f), 0.0f, system);
            scene.Finalize();
            scene.camera.SetTarget(Math::Vector3(16.0f, 16.0f, 0.0f));
            scene.camera.SetYaw(MenuLoopTestYaw);
            scene.camera.SetPitch(MenuLoopTestPitch);
            scene.camera.SetDistance(40.0f);
            scene.camera.Update();
            scene.lighting.sunColor = System::Color(0xff336699);
            scene.lighting.ambientColor = System::Color(0xff112233);
            scene.lighting.fogColor = System::Color(0xff804020);
            scene.lighting.fogStart = 50.0f;
            scene.lighting.fogEnd = 250.0f;
            scene.lighting.fogAlpha = 0.5f;
            scene.lighting.sunYaw = 100.0f;
            scene.lighting.sunPitch = 40.0f;
            scene.seasonValues = Math::Vector4(0.25f, 0.5f, 0.75f, 1.0f);
            scene.weather = weather;
            scene.weatherIntensity = intensity;
            ASSERT_TRUE(scene.Save(sceneFile));
        }

        // The loops go before the resources they hold.
        void TearDown() override
        {
            run.reset();
            ScratchResourceFiles::TearDown();
        }

        // A menu loop loaded under its own bit, made current in the test's main loop (started and updated once).
        MenuLoop* StartMenu()
        {
            MenuLoop* menu = LoadMenu();
            run = std::make_unique<MenuRun::MenuRunLoop>();
            run->mainLoop->SetNextLoop(menu);
            run->Frame();
            return menu;
        }

        // Shuts the current menu down and leaves the main loop without a loop: the test deletes the menu.
        void LeaveMenu(MenuLoop* menu)
        {
            menu->Shutdown();
            Engine::MainLoopTestAccess::SetCurrentLoop(*run->mainLoop, nullptr);
        }

        MenuLoop* LoadMenu()
        {
            MenuLoop* menu = LoopChain::CreateMenuLoop(System::String(LoopChain::MainMenuDialogPath));
            cache->SetLoadBit(menu->GetLoadBit());
            menu->Load();
            cache->SetLoadBit(0);
            return menu;
        }

        bool Cached(const wchar_t* path) const { return cache->Find(System::Filename(path)) != nullptr; }

        System::Filename sceneFile;
        std::unique_ptr<MenuRun::MenuRunLoop> run;
    };

    std::vector<const Graphics::Geometry*> MenuLoopTestGlobals(const Graphics::Scene& scene)
    {
        std::vector<const Graphics::Geometry*> globals;
        for (auto it = scene.GetGlobalObjects().GetFirst(); it.IsValid(); it.Next())
            globals.push_back(*it);
        return globals;
    }

    void MenuLoopTestExpectVector(const Math::Vector4& expected, const Math::Vector4& actual)
    {
        EXPECT_FLOAT_EQ(expected.X().AsFloat(), actual.X().AsFloat());
        EXPECT_FLOAT_EQ(expected.Y().AsFloat(), actual.Y().AsFloat());
        EXPECT_FLOAT_EQ(expected.Z().AsFloat(), actual.Z().AsFloat());
        EXPECT_FLOAT_EQ(expected.W().AsFloat(), actual.W().AsFloat());
    }
}

// Load takes the scene's terrain (detail 1), a sun and the sky (detail 0) as the drawing scene's global objects, an
// instance per model and per particle effect, and the scene's camera with its yaw and pitch as the sway's base; the
// menu's resource list is cached under the loop's bit and goes with the loop.
TEST_F(MenuLoopTest, LoadBuildsTheScenesGeometryAndCachesTheMenusResourcesUnderTheLoopsBit)
{
    MenuLoop* menu = LoadMenu();
    ASSERT_TRUE(menu->GetMenuScene().IsValid());
    const MenuScene& scene = *menu->GetMenuScene();
    ASSERT_NE(nullptr, menu->GetGraphicsScene());
    const std::vector<const Graphics::Geometry*> globals = MenuLoopTestGlobals(*menu->GetGraphicsScene());
    ASSERT_EQ(3u, globals.size());
    EXPECT_EQ(scene.GetTerrain(), globals[0]);
    EXPECT_EQ(menu->GetSunLight(), globals[1]);
    EXPECT_EQ(menu->GetSky(), globals[2]);
    EXPECT_EQ(MenuLoop::TerrainDetailId, scene.GetTerrain()->GetDetailId());
    EXPECT_EQ(MenuLoop::SunDetailId, menu->GetSunLight()->GetDetailId());
    EXPECT_EQ(MenuLoop::SkyDetailId, menu->GetSky()->GetDetailId());
    EXPECT_EQ(scene.skyMesh, menu->GetSky()->GetMesh());

    ASSERT_EQ(3, menu->GetGeometries().GetCount());
    ASSERT_EQ(1, menu->GetParticleInstances().GetCount());
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(scene.meshes[0], static_cast<const Graphics::MeshInstance*>(menu->GetGeometries()[i])->GetMesh());
    EXPECT_EQ(menu->GetParticleInstances()[0], menu->GetGeometries()[2]);
    EXPECT_EQ(scene.particleSystems[0].Get(), menu->GetParticleInstances()[0]->GetParticle());

    ASSERT_NE(nullptr, menu->GetCamera());
    EXPECT_EQ(MenuLoopTestYaw, menu->GetBaseYaw());
    EXPECT_EQ(MenuLoopTestPitch, menu->GetBasePitch());
    EXPECT_EQ(scene.camera.GetDistance(), menu->GetCamera()->GetDistance());
    EXPECT_TRUE(menu->GetMenuMusic().IsValid());
    EXPECT_TRUE(Cached(L"Models/Listed.min"));

    // Deleted without having run: what it built goes, and so does what only its bit held.
    delete menu;
    EXPECT_FALSE(Cached(L"Models/Listed.min"));
    EXPECT_FALSE(Cached(MenuLoop::MenuScenePath));
}

// The menu music starts with the menu, in the music group from time 0, and advances only while the window has the
// focus; the camera's yaw swings 2 degrees either side of the scene's as the phase grows 11.25 degrees a second; the
// particles' update number advances once an update.
TEST_F(MenuLoopTest, TheCameraSwaysAndTheMusicPausesWithoutTheFocus)
{
    HWND window = System::Application::Get()->GetWindow();
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, other);
    SetFocus(window);
    MenuLoop* menu = StartMenu();
    ASSERT_EQ(menu, run->mainLoop->GetCurrentLoop());
    EXPECT_TRUE(menu->GetUserInterface().IsCursorEnabled());
    EXPECT_TRUE(menu->GetUserInterface().IsFading()) << "black fades in";
    const Audio::Scene::PlayingEffect* music = MenuRun::MusicPlaying(menu->GetAudioScene(), menu->GetMenuMusic().Get());
    ASSERT_NE(nullptr, music);
    EXPECT_TRUE(System::Time(MenuRun::MenuRunStep) == music->elapsed) << "from time 0, one update so far";

    const float step = System::Time(MenuRun::MenuRunStep).AsSeconds();
    int32_t updates = 1;
    for (int32_t frame = 0; frame < 40; ++frame)
    {
        const int32_t frameIndex = Graphics::ParticleInstance::_frameIndex;
        run->Frame();
        ++updates;
        EXPECT_EQ(frameIndex + 1, Graphics::ParticleInstance::_frameIndex);
    }
    EXPECT_NEAR(updates * step * MenuLoop::SwayDegreesPerSecond, menu->GetSwayPhase(), 1e-3f);
    const double phase = menu->GetSwayPhase() * 3.14159265358979323846 / 180.0;
    EXPECT_NEAR(MenuLoopTestYaw + 2.0 * std::cos(phase), menu->GetCamera()->GetYaw(), 1e-3);
    EXPECT_EQ(MenuLoopTestPitch, menu->GetCamera()->GetPitch());
    EXPECT_TRUE(System::Time(MenuRun::MenuRunStep * updates) == music->elapsed);

    SetFocus(other);
    run->Frame();
    EXPECT_TRUE(menu->GetAudioScene().IsPaused(Audio::Scene::TypeMusic));
    const System::Time paused = music->elapsed;
    run->Frame();
    EXPECT_TRUE(paused == music->elapsed);
    SetFocus(window);
    run->Frame();
    EXPECT_FALSE(menu->GetAudioScene().IsPaused(Audio::Scene::TypeMusic));
    EXPECT_TRUE(paused < music->elapsed);
    DestroyWindow(other);
}

// The frame: the sun from the scene's yaw and minus its pitch in the scene's colours (as fractions of 255, opaque),
// the season values as the context's user vector, the fog's range and colour with the fog's alpha, and the
// perspective of 40 degrees from 2 to 512.
TEST_F(MenuLoopTest, TheFrameCarriesTheScenesLightFogAndSeason)
{
    MenuLoop* menu = StartMenu();
    ASSERT_NE(nullptr, menu->GetSunLight());
    const Graphics::SunLight& sun = *menu->GetSunLight();
    const Math::Vector3 direction = Math::Vector3::FromYawPitch(Math::Scalar(100.0f), Math::Scalar(-40.0f));
    EXPECT_FLOAT_EQ(direction.X().AsFloat(), sun.GetDirection().X().AsFloat());
    EXPECT_FLOAT_EQ(direction.Y().AsFloat(), sun.GetDirection().Y().AsFloat());
    EXPECT_FLOAT_EQ(direction.Z().AsFloat(), sun.GetDirection().Z().AsFloat());
    MenuLoopTestExpectVector(Math::Vector4(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f), sun.GetLightColor());
    MenuLoopTestExpectVector(Math::Vector4(0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 1.0f),
                             sun.GetAmbientColor());

    const Math::Vector4* globals = Video::VideoTestAccess::GlobalConstants(run->mainLoop->GetContext());
    MenuLoopTestExpectVector(Math::Vector4(0.25f, 0.5f, 0.75f, 1.0f), globals[MenuLoopTestUserRegister]);
    MenuLoopTestExpectVector(Math::Vector4(-50.0f, 1.0f / 200.0f, 0.0f, 0.0f), globals[MenuLoopTestFogRegister]);
    MenuLoopTestExpectVector(Math::Vector4(0x80 / 255.0f, 0x40 / 255.0f, 0x20 / 255.0f, 0.5f),
                             globals[MenuLoopTestFogColorRegister]);
    GameCamera expected = *menu->GetCamera();
    expected.SetPerspective(40.0f, 2.0f, 512.0f);
    EXPECT_TRUE(expected.GetCamera().GetProjection() == menu->GetCamera()->GetCamera().GetProjection());
}

// Without a scene file, or with a scene that is refused, nothing of a scene is made: the menu stands on black, with
// its music, and runs and shuts down as usual.
TEST_F(MenuLoopTest, WithoutASceneOrWithARefusedOneTheMenuStandsOnBlack)
{
    for (bool damaged : {false, true})
    {
        SCOPED_TRACE(damaged ? "refused scene" : "no scene");
        if (damaged)
        {
            FileSystemFixture::Bytes bytes = FileSystemFixture::ReadBytes(std::wstring(sceneFile.Get()));
            ASSERT_GT(bytes.size(), 64u);
            bytes.resize(bytes.size() - 40);
            FileSystemFixture::WriteBytes(std::wstring(sceneFile.Get()), bytes);
        }
        else
        {
            ASSERT_TRUE(DeleteFileW(sceneFile.Get()));
        }
        MenuLoop* menu = StartMenu();
        EXPECT_TRUE(menu->GetMenuScene().IsNull());
        EXPECT_EQ(nullptr, menu->GetGraphicsScene());
        EXPECT_EQ(nullptr, menu->GetCamera());
        EXPECT_NE(nullptr, MenuRun::MusicPlaying(menu->GetAudioScene(), menu->GetMenuMusic().Get()));
        Recording::Clear();
        run->Frame();
        const std::wstring log = Recording::Log();
        EXPECT_NE(std::wstring::npos, log.find(L"Clear(0x00000007, 0xFF000000")) << "black under the menu";
        EXPECT_EQ(0.0f, menu->GetSwayPhase());
        LeaveMenu(menu);
        EXPECT_EQ(nullptr, MenuRun::MusicPlaying(menu->GetAudioScene(), nullptr));
        // The next pass writes its own data over the same folder.
        delete menu;
        WriteScene();
        cache->SetLoadBit(-1);
        cache->Clean();
        cache->SetLoadBit(0);
    }
}

// Shutdown takes every geometry out of the drawing scene and deletes it, stops the music and hides the cursor; the
// terrain stays with the scene resource, which goes with the loop's bit.
TEST_F(MenuLoopTest, ShutdownGivesTheTerrainBackToTheScene)
{
    MenuLoop* menu = StartMenu();
    run->Frame();
    const Object::ExternalPtr<MenuScene> scene = menu->GetMenuScene();
    ASSERT_TRUE(scene.IsValid());
    Terrain* terrain = scene->GetTerrain();
    ASSERT_NE(nullptr, terrain);
    const int32_t mapSize = terrain->GetMapSize();

    LeaveMenu(menu);
    EXPECT_EQ(nullptr, menu->GetGraphicsScene());
    EXPECT_EQ(nullptr, menu->GetSunLight());
    EXPECT_EQ(nullptr, menu->GetSky());
    EXPECT_EQ(nullptr, menu->GetCamera());
    EXPECT_EQ(0, menu->GetGeometries().GetCount());
    EXPECT_EQ(0, menu->GetParticleInstances().GetCount());
    EXPECT_EQ(nullptr, MenuRun::MusicPlaying(menu->GetAudioScene(), nullptr));
    EXPECT_FALSE(menu->GetUserInterface().IsCursorEnabled());
    EXPECT_EQ(terrain, scene->GetTerrain());
    EXPECT_EQ(mapSize, terrain->GetMapSize());

    delete menu;
    EXPECT_FALSE(Cached(MenuLoop::MenuScenePath));
}

// Around a video reset the borrowed terrain gives up its device objects and gets them back.
TEST_F(MenuLoopTest, AVideoResetReleasesAndRestoresTheTerrain)
{
    MenuLoop* menu = StartMenu();
    ASSERT_TRUE(menu->GetMenuScene().IsValid());
    const Terrain& terrain = *menu->GetMenuScene()->GetTerrain();
    ASSERT_NE(nullptr, terrain.GetColorTexture());
    menu->OnVideoError();
    EXPECT_EQ(nullptr, terrain.GetColorTexture());
    menu->OnVideoRestart();
    EXPECT_NE(nullptr, terrain.GetColorTexture());
    run->Frame();
}

// ExitTo fades to black and keeps the loop; the switch comes in the first update after the fade.
TEST_F(MenuLoopTest, TheNextLoopFollowsOnlyAfterTheFade)
{
    MenuLoop* menu = StartMenu();
    for (int32_t frame = 0; frame < 120 && menu->GetUserInterface().IsFading(); ++frame)
        run->Frame();
    ASSERT_FALSE(menu->GetUserInterface().IsFading());
    MainLoopFixture::ProbeLoop* next = new MainLoopFixture::ProbeLoop(L"Next");
    menu->ExitTo(next);
    EXPECT_TRUE(menu->GetUserInterface().IsFading());
    int32_t frames = 0;
    bool fadingBefore = true;
    while (run->mainLoop->GetCurrentLoop() == menu && frames < 240)
    {
        fadingBefore = menu->GetUserInterface().IsFading();
        run->Frame();
        ++frames;
    }
    EXPECT_EQ(next, run->mainLoop->GetCurrentLoop());
    EXPECT_FALSE(fadingBefore) << "the switching update began after the fade";
    EXPECT_GT(frames, 2);
}

// The main menu over its scene as a player meets it, the music with the focus, and a new game that plays its list.
TEST_F(MenuLoopTest, TheMenuRunsOverItsSceneAndAGameStartedFromItPlaysItsMusic)
{
    MenuRun::ShowTheMenuAndStartAGame();
}

// A scene with a weather shows it behind the menu while the option ShowWeather is on: a weather geometry at the
// scene's intensity among the drawing scene's global objects, stepped with the menu; with the option off, none.
TEST_F(MenuLoopTest, TheScenesWeatherShowsBehindTheMenuWithShowWeatherOn)
{
    const int32_t writeBit = cache->AquireLoadBit();
    cache->SetLoadBit(writeBit);
    Weather rain;
    rain.particleCount = 6;
    rain.fadeTime = 4.0f;
    ASSERT_TRUE(rain.Save(FileOf(L"Environment/Rain.wth")));
    const Object::ExternalPtr<Weather> written{System::Filename(L"Environment/Rain.wth")};
    ASSERT_TRUE(written.IsValid());
    WriteScene(written.Get(), 0.5f);
    cache->Clean();
    cache->SetLoadBit(0);
    cache->ReleaseLoadBit(writeBit);

    GameOptions options;
    for (bool shown : {true, false})
    {
        options.showWeather = shown;
        MenuLoop* menu = StartMenu();
        const WeatherGeometry* weather = menu->GetWeather();
        const std::vector<const Graphics::Geometry*> globals = MenuLoopTestGlobals(*menu->GetGraphicsScene());
        if (!shown)
        {
            EXPECT_EQ(nullptr, weather);
            EXPECT_EQ(3u, globals.size());
        }
        else
        {
            ASSERT_NE(nullptr, weather);
            ASSERT_TRUE(menu->GetMenuScene()->weather.IsValid());
            EXPECT_EQ(menu->GetMenuScene()->weather.Get(), weather->GetWeather());
            EXPECT_EQ(6, weather->GetParticles().GetCount());
            EXPECT_EQ(4u, globals.size());
            EXPECT_NE(globals.end(), std::find(globals.begin(), globals.end(), weather));
            // One frame has stepped it: the intensity moves on from the scene's.
            EXPECT_GT(weather->GetIntensity(), 0.5f);
            EXPECT_LT(weather->GetIntensity(), 0.6f);
        }
        LeaveMenu(menu);
        delete menu;
    }
    options.showWeather = true;
}
