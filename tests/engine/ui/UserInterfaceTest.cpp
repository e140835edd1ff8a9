#include "plugin/RecordingPlugin.h"
#include "system/Application.h"
#include "system/Time.h"
#include "ui/UserInterface.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"

#include <gtest/gtest.h>

#include <vector>
#include <windows.h>

namespace
{
    std::vector<UINT> userInterfaceCursorCalls;

    int RecordUserInterfaceCursorCall(HWND, uint32_t message, uint64_t, int64_t)
    {
        userInterfaceCursorCalls.push_back(message);
        return 0;
    }

    // One fixed step of the main loop.
    const System::Time userInterfaceStep(static_cast<int64_t>(16666));
}

// The interface area is the device's size times the scale, truncated; UIScaled and UIUnscaled truncate too.
TEST(UserInterfaceTest, UnitsTruncate)
{
    struct Case
    {
        int32_t percent;
        int32_t value;
        int32_t scaled;
        int32_t unscaled;
    };
    const Case cases[] = {
        {100, 7, 7, 7}, {80, 1000, 800, 1250}, {80, 500, 400, 625}, {80, 7, 5, 8}, {125, 3, 3, 2}, {150, -3, -4, -2},
    };
    for (const Case& c : cases)
    {
        UI::UserInterface ui;
        ui.SetUIScale(c.percent);
        EXPECT_EQ(c.scaled, ui.UIScaled(c.value)) << c.percent << " " << c.value;
        EXPECT_EQ(c.unscaled, ui.UIUnscaled(c.value)) << c.percent << " " << c.value;
    }

    const Video::Device* device = Video::Device::Get();
    ASSERT_NE(nullptr, device);
    UI::UserInterface ui;
    ui.SetUIScale(80);
    EXPECT_EQ(static_cast<int32_t>(static_cast<float>(device->GetWidth()) * 0.8f), ui.GetUIWidth());
    EXPECT_EQ(static_cast<int32_t>(static_cast<float>(device->GetHeight()) * 0.8f), ui.GetUIHeight());
}

// A fade runs 0.25 s from one end to the other in fixed steps and then stops; an immediate fade sets the level and
// keeps the direction.
TEST(UserInterfaceTest, FadeTakesAQuarterSecond)
{
    UI::UserInterface ui;
    EXPECT_FALSE(ui.IsFading());
    EXPECT_EQ(0.0f, ui.GetFadeLevel());

    ui.SetFullscreenFade(true, 0xFF102030u, false);
    int steps = 0;
    while (ui.IsFading() && steps < 100)
    {
        ui.UpdateFade(userInterfaceStep);
        ++steps;
    }
    // 15 steps of 16,666 ticks fall just short of 0.25 s.
    EXPECT_EQ(16, steps);
    EXPECT_EQ(1.0f, ui.GetFadeLevel());

    ui.SetFullscreenFade(false, 0xFF000000u, false);
    ui.UpdateFade(System::Time(0.125f));
    EXPECT_TRUE(ui.IsFading());
    EXPECT_EQ(0.5f, ui.GetFadeLevel());
    ui.UpdateFade(System::Time(1.0f));
    EXPECT_FALSE(ui.IsFading());
    EXPECT_EQ(0.0f, ui.GetFadeLevel());

    // Immediate: the level jumps, a fade under way keeps running.
    ui.SetFullscreenFade(true, 0xFFFFFFFFu, false);
    ui.SetFullscreenFade(false, 0xFFFFFFFFu, true);
    EXPECT_EQ(0.0f, ui.GetFadeLevel());
    EXPECT_TRUE(ui.IsFading());
    ui.SetFullscreenFade(true, 0xFFFFFFFFu, true);
    EXPECT_EQ(1.0f, ui.GetFadeLevel());
}

// EnableCursor calls the cursor message's callback at once when the switch changes; SetCursorImage reaches the
// plug-in's cursor operation and ignores a null image.
TEST(UserInterfaceTest, CursorSwitchAndImage)
{
    System::Application* application = System::Application::Get();
    ASSERT_NE(nullptr, application);
    application->UnregisterMessageCallback(WM_SETCURSOR);
    application->RegisterMessageCallback(WM_SETCURSOR, RecordUserInterfaceCursorCall);
    application->EnableCursor(false);
    userInterfaceCursorCalls.clear();

    UI::UserInterface ui;
    ui.EnableCursor(true);
    EXPECT_TRUE(ui.IsCursorEnabled());
    EXPECT_TRUE(application->IsCursorEnabled());
    ui.EnableCursor(true);
    ui.EnableCursor(false);
    EXPECT_EQ((std::vector<UINT>{WM_SETCURSOR, WM_SETCURSOR}), userInterfaceCursorCalls);
    application->UnregisterMessageCallback(WM_SETCURSOR);

    Video::Device* device = Video::Device::Get();
    ASSERT_NE(nullptr, device);
    Video::ImageBuffer image;
    Recording::Reset();
    ui.SetCursorImage(Object::ExternalPtr<Video::ImageBuffer>(), 1, 2);
    ui.SetCursorImage(Object::ExternalPtr<Video::ImageBuffer>(&image), 3, 4);
    EXPECT_EQ(L"DeviceData::SetCursor(image, 3, 4)\n", Recording::Log());
    Recording::Reset();
}
