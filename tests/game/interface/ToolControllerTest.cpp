/*
 * Checks a tool controller by itself, without a game: its starting state, the tool it hands back
 * after SetTool, the null description both Startup and Shutdown leave, and the cursor Update
 * returns with its flag set or clear.
 */
#include "entity/ComponentDescription.h"
#include "interface/ToolController.h"
#include "system/Time.h"

#include <gtest/gtest.h>

TEST(ToolControllerTest, ThePlayerStartsUnpausedAtSpeedOneWithTheDefaultTool)
{
    ToolController controller;
    EXPECT_FALSE(controller.paused);
    EXPECT_EQ(1, controller.speed);
    EXPECT_EQ(nullptr, controller.description);

    ComponentDescription house;
    controller.SetTool(&house);
    EXPECT_EQ(&house, controller.description);
    controller.Startup();
    EXPECT_EQ(nullptr, controller.description);

    // Over the world the hand shows, mouse over a window or not.
    EXPECT_EQ(1, controller.Update(System::Time(1.0f / 60.0f), true));
    EXPECT_EQ(ToolController::HandCursor, controller.Update(System::Time(1.0f / 60.0f), false));

    // Startup left the description null, so a tool is set again for Shutdown to clear.
    controller.SetTool(&house);
    controller.Shutdown();
    EXPECT_EQ(nullptr, controller.description);
}
