// The toolbar of a game on the shipped data: the game's start-up adds the root bar, which sits at the bottom right
// of the interface, and its faster button doubles the calendar's pace.
#include "game/application/ShippedDataGameLoop.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "interface/hud/Toolbar.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/tools/ToolController.h"

#include "object/ExternalFactory.h"
#include "system/Time.h"
#include "ui/Element.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

namespace
{
    const System::Time ToolbarGameFrame(1.0f / 60.0f);
    constexpr int32_t ToolbarGameFrames = 30;

    // The calendar's advance over the frames, in ticks.
    int64_t ToolbarGameAdvance(GameLoop& loop)
    {
        const int64_t before = loop.calendar->GetTimeOfYear().AsTicks();
        for (int32_t frame = 0; frame < ToolbarGameFrames; ++frame)
            EXPECT_TRUE(loop.Update(ToolbarGameFrame));
        return loop.calendar->GetTimeOfYear().AsTicks() - before;
    }
}

TEST_F(ShippedDataGameLoop, TheToolbarSitsAtTheBottomRightAndItsFasterButtonDoublesThePace)
{
    // No generator: the game builds no world, and its calendar runs all the same.
    loop.reset(new GameLoop(nullptr, -1, System::String(L"Testford"), 1, 0, true, nullptr, nullptr));
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    cache->SetLoadBit(loop->GetLoadBit());
    loop->Load();
    cache->SetLoadBit(0);
    loop->Startup();
    ASSERT_TRUE(loop->Update(ToolbarGameFrame));

    ToolbarDialog* bar = nullptr;
    for (auto it = loop->userInterface->GetFirstDialog(); it.IsValid(); it.Next())
        if (ToolbarDialog* found = dynamic_cast<ToolbarDialog*>(*it))
            bar = found;
    ASSERT_NE(nullptr, bar) << "the start-up adds the root bar";
    const UI::Element* root = bar->GetRoot();
    ASSERT_NE(nullptr, root);
    const UI::UserInterface& ui = *loop->userInterface;
    ASSERT_LT(0, ui.GetUIWidth()) << "the recording device has a size";
    EXPECT_EQ(ui.GetUIWidth() - root->GetRightPad(), root->GetLayoutRight());
    EXPECT_EQ(ui.GetUIHeight() - root->GetBottomPad(), root->GetLayoutBottom());

    int32_t faster = -1;
    for (int32_t i = 0; i < bar->GetEntryCount(); ++i)
        if (bar->GetEntry(i)->entryKind == ToolbarSpeedUp)
            faster = i;
    ASSERT_GE(faster, 0);
    ASSERT_EQ(1, loop->toolController->speed);
    const int64_t once = ToolbarGameAdvance(*loop);
    bar->OnElementEvent(bar->GetEntryElement(faster), UI::ElementEvent::ButtonActivated, faster, 0, 0, 0, nullptr);
    EXPECT_EQ(2, loop->toolController->speed);
    const int64_t twice = ToolbarGameAdvance(*loop);
    EXPECT_GT(once, 0);
    EXPECT_EQ(2 * once, twice);
    loop->Shutdown();
    loop.reset();
}
