/*
 * Tests how the video settings travel between a configuration object, the stored settings map and
 * the command line. Startup() reads the map into the object and clamps some values, Shutdown()
 * writes the object to the map, and CheckCommandLine() lays the switches over what the object
 * holds. Each test constructs its own configuration, which takes over the singleton, so the
 * fixture keeps the engine's pointer and puts it back at the end.
 */
#include "io/Persistence.h"
#include "system/Configuration.h"
#include "video/Configuration.h"
#include "video/VideoData.h"

#include <gtest/gtest.h>

namespace
{
    // A configuration of the test's own; the engine's stays the singleton and the settings map is read back from
    // the registry afterwards.
    class VideoConfigurationTest : public testing::Test
    {
    protected:
        // Must run before the test body, since constructing a Video::Configuration there changes
        // what Get() returns.
        void SetUp() override { _engineConfiguration = Video::Configuration::Get(); }
        void TearDown() override
        {
            // The body's local configurations are already destroyed at this point, so the
            // singleton has to be set to an object that is still alive.
            Video::Configuration::_singleton = _engineConfiguration;
            IO::Persistence::Get()->ReadSettings();
        }

        Video::Configuration* _engineConfiguration = nullptr;
    };

    // For the integer settings only: a bool passed through here would reach Set() as an int32_t,
    // so the tests store Fullscreen and VSync by calling Set() themselves.
    void SetVideo(const wchar_t* key, int32_t value)
    {
        IO::Persistence::Get()->Set(Video::Configuration::Group, key, value);
    }
}

TEST_F(VideoConfigurationTest, ReadsTheStoredSettingsAndClampsThem)
{
    // Startup() has not run yet, so the checks down to HideWindow() see the constructor's defaults
    // and nothing from the settings map.
    Video::Configuration configuration;
    EXPECT_EQ(&configuration, Video::Configuration::Get());
    EXPECT_EQ(Video::InterfaceDirect3D11, configuration.GetInterface());
    EXPECT_EQ(-1, configuration.GetWidth());
    EXPECT_EQ(-1, configuration.GetHeight());
    EXPECT_EQ(1, configuration.GetMultisample());
    EXPECT_EQ(0, configuration.GetTextureFilter());
    EXPECT_EQ(1, configuration.GetShadowMapScalar());
    EXPECT_EQ(2, configuration.GetShaderDetail());
    EXPECT_EQ(1, configuration.GetReflectionDetail());
    EXPECT_TRUE(configuration.IsFullscreen());
    EXPECT_TRUE(configuration.IsVSync());
    EXPECT_FALSE(configuration.HideWindow());

    SetVideo(L"Interface", Video::InterfaceDirect3D9);
    SetVideo(L"Width", 1280);
    SetVideo(L"Height", 720);
    // This -1 and the 64 below come back unchanged, unlike the three settings in the table, which
    // are held to a range.
    SetVideo(L"TextureFilter", -1);
    SetVideo(L"ReflectionDetail", 64);
    IO::Persistence::Get()->Set(Video::Configuration::Group, L"Fullscreen", false);
    IO::Persistence::Get()->Set(Video::Configuration::Group, L"VSync", false);
    struct Case
    {
        // The first row holds the stored values, the second what Startup() makes of them. 3, 2, 1
        // lie in range and pass through; 40, 1000, 9 drop to the upper bounds 15, 4, 3; negative
        // values rise to 0.
        int32_t multisample, shadow, shader;
        int32_t multisample2, shadow2, shader2;
    } cases[] = {
        {3, 2, 1, 3, 2, 1},
        {40, 1000, 9, 15, 4, 3},
        {-2, -1, -5, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SetVideo(L"Multisample", c.multisample);
        SetVideo(L"ShadowScalar", c.shadow);
        SetVideo(L"ShaderDetail", c.shader);
        // The same object starts up again for each case, so a repeated Startup() has to replace
        // the values of the previous pass.
        EXPECT_TRUE(configuration.Startup());
        EXPECT_EQ(c.multisample2, configuration.GetMultisample());
        EXPECT_EQ(c.shadow2, configuration.GetShadowMapScalar());
        EXPECT_EQ(c.shader2, configuration.GetShaderDetail());
    }
    EXPECT_EQ(Video::InterfaceDirect3D9, configuration.GetInterface());
    EXPECT_EQ(1280, configuration.GetWidth());
    EXPECT_EQ(720, configuration.GetHeight());
    EXPECT_EQ(-1, configuration.GetTextureFilter());
    EXPECT_EQ(64, configuration.GetReflectionDetail());
    EXPECT_FALSE(configuration.IsFullscreen());
    EXPECT_FALSE(configuration.IsVSync());
}

TEST_F(VideoConfigurationTest, ShutdownSavesTheTenSettings)
{
    // Each value set here differs from the constructor's default, so a second configuration that
    // merely kept its defaults would fail the checks.
    Video::Configuration configuration;
    configuration.SetInterface(Video::InterfaceDirect3D9);
    configuration.SetWidth(800);
    configuration.SetHeight(600);
    configuration.SetMultisample(3);
    configuration.SetTextureFilter(8);
    configuration.SetShadowMapScalar(2);
    configuration.SetShaderDetail(1);
    configuration.SetReflectionDetail(0);
    configuration.SetFullscreen(false);
    configuration.SetVSync(false);
    configuration.SetHideWindow(true);
    configuration.Shutdown();

    // A fresh object shares only the settings map with the first one, so the values below must
    // have passed through it.
    Video::Configuration read;
    read.Startup();
    EXPECT_EQ(Video::InterfaceDirect3D9, read.GetInterface());
    EXPECT_EQ(800, read.GetWidth());
    EXPECT_EQ(600, read.GetHeight());
    EXPECT_EQ(3, read.GetMultisample());
    EXPECT_EQ(8, read.GetTextureFilter());
    EXPECT_EQ(2, read.GetShadowMapScalar());
    EXPECT_EQ(1, read.GetShaderDetail());
    EXPECT_EQ(0, read.GetReflectionDetail());
    EXPECT_FALSE(read.IsFullscreen());
    EXPECT_FALSE(read.IsVSync());
    EXPECT_FALSE(read.HideWindow());  // not stored
}

TEST_F(VideoConfigurationTest, CommandLineSwitches)
{
    struct Case
    {
        // With both /dx9 and /dx11 given the result is Direct3D 11, and /dx11 is also recognised
        // with a value attached. /vreset overrides an explicit /dx11 and selects Direct3D 9 in a
        // window.
        const char* commandLine;
        int32_t interface;
        bool fullscreen;
        bool reset;
    } cases[] = {
        {"", Video::InterfaceDirect3D11, true, false},
        {"/windowed", Video::InterfaceDirect3D11, false, false},
        {"/dx9", Video::InterfaceDirect3D9, true, false},
        {"/dx9 /dx11", Video::InterfaceDirect3D11, true, false},
        {"/dx11:1 /windowed", Video::InterfaceDirect3D11, false, false},
        {"/dx11 /vreset", Video::InterfaceDirect3D9, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.commandLine);
        // A copy takes the test's command line, so the engine's system configuration keeps its
        // own.
        System::Configuration commandLine(*System::Configuration::Get());
        commandLine.SetCommandLine(System::String(System::AnsiString(c.commandLine)));

        Video::Configuration configuration;
        // These values differ from both the defaults and the /vreset values, so the checks can
        // tell a kept setting from a reset one. Height, shader detail and reflection detail are
        // left at their defaults -1, 2 and 1.
        configuration.SetWidth(1920);
        configuration.SetMultisample(3);
        configuration.SetShadowMapScalar(3);
        configuration.SetTextureFilter(4);
        configuration.SetVSync(false);
        configuration.SetHideWindow(true);
        configuration.CheckCommandLine(commandLine);
        EXPECT_EQ(c.interface, configuration.GetInterface());
        EXPECT_EQ(c.fullscreen, configuration.IsFullscreen());
        EXPECT_EQ(c.reset ? 1024 : 1920, configuration.GetWidth());
        EXPECT_EQ(c.reset ? 768 : -1, configuration.GetHeight());
        EXPECT_EQ(c.reset ? 0 : 3, configuration.GetMultisample());
        EXPECT_EQ(c.reset ? 0 : 2, configuration.GetShaderDetail());
        EXPECT_EQ(c.reset ? 0 : 1, configuration.GetReflectionDetail());
        EXPECT_EQ(c.reset ? 1 : 3, configuration.GetShadowMapScalar());
        EXPECT_EQ(c.reset ? 0 : 4, configuration.GetTextureFilter());
        EXPECT_FALSE(configuration.IsVSync());
        // Hiding the window is not part of the reset: it stays set even with /vreset.
        EXPECT_TRUE(configuration.HideWindow());
    }
}
