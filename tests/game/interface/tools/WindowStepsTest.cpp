// The tool controller's windows: a building type's window toggled at its remembered place, the remembered windows
// reopened after a save and a load (open type windows, pinned entity windows pinned at their places), the window of a
// focused entity pinned, and a leaving entity's window closed.
#include "ToolControllerFixture.h"

#include "interface/hud/EntityUI.h"
#include "interface/hud/ToolUI.h"
#include "interface/tools/EditTool.h"
#include "ui/DialogInstance.h"

#include <gtest/gtest.h>

// A unit of the same unity batch may have brought in <windows.h>.
#ifdef FindWindow
#undef FindWindow
#endif

using namespace ToolControllerFixture;

namespace
{
    const System::Time WindowStepsFrame(static_cast<int64_t>(16666));

    struct WindowStepsTest : ControllerTest
    {
        void SetUp() override
        {
            ControllerTest::SetUp();
            WriteWindows();
        }

        ComponentDescription* TypeWithWindow() { return KindOf({Panel(FrameWindowPath), Titled()}); }
    };
}

TEST_F(WindowStepsTest, ATypesWindowTogglesAtItsRememberedPlace)
{
    controller->Startup();
    ComponentDescription* kind = TypeWithWindow();
    UI::DialogInstance* window = controller->ToggleDescriptionWindow(kind);
    ASSERT_NE(nullptr, window);
    ui.Update(WindowStepsFrame);
    EXPECT_EQ(window, controller->FindWindow(kind));
    EXPECT_EQ(0, window->GetLeftCorner());
    ASSERT_TRUE(controller->descriptionWindows.Find(kind).IsValid());
    EXPECT_TRUE(controller->descriptionWindows.Find(kind)->value.open);

    // Toggled again it closes and is remembered closed.
    EXPECT_EQ(nullptr, controller->ToggleDescriptionWindow(kind));
    EXPECT_FALSE(controller->descriptionWindows.Find(kind)->value.open);
    ui.Update(WindowStepsFrame);
    EXPECT_EQ(0, ui.GetDialogCount());
    EXPECT_EQ(nullptr, controller->FindWindow(kind));

    // Remembered elsewhere, it opens there.
    controller->RememberDescriptionWindow(kind, 150);
    window = controller->ToggleDescriptionWindow(kind);
    ui.Update(WindowStepsFrame);
    EXPECT_EQ(150, window->GetLeftCorner());
    EXPECT_EQ(ToolController::DescriptionWindowTop, window->GetTopCorner());

    // A type without a window opens nothing and is not remembered.
    ComponentDescription* plain = KindOf({});
    EXPECT_EQ(nullptr, controller->ToggleDescriptionWindow(plain));
    EXPECT_FALSE(controller->descriptionWindows.Find(plain).IsValid());
    EXPECT_EQ(nullptr, controller->FindWindow(nullptr));
}

TEST_F(WindowStepsTest, ASavedGameReopensItsOpenTypeWindowsAndPinnedEntityWindows)
{
    ComponentDescription* types[] = {TypeWithWindow(), TypeWithWindow(), TypeWithWindow()};
    controller->RememberDescriptionWindow(types[0], 100);
    controller->RememberDescriptionWindow(types[1], 300);
    controller->RememberDescriptionWindow(types[2], 500);
    controller->descriptionWindows.Find(types[1])->value.open = false;
    ComponentEntity* statue = Build(WindowKind({}));
    controller->RememberEntityWindow(statue, 150, 200);

    const auto bytes = EntityFixture::Save([this](IO::Serializer& s) { controller->Persist(s.GetStream()); });
    ToolController read;
    ASSERT_TRUE(EntityFixture::Load(bytes, [&](IO::Serializer& s) { read.Persist(s.GetStream()); }));
    ASSERT_EQ(1, read.entityWindows.GetCount());
    ComponentEntity* readStatue = read.entityWindows.GetFirst()->key;
    entities.push_back(readStatue);
    read.Startup();
    ui.Update(WindowStepsFrame);

    ASSERT_EQ(3, ui.GetDialogCount());
    UI::DialogInstance* first = read.FindWindow(types[0]);
    UI::DialogInstance* third = read.FindWindow(types[2]);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(nullptr, read.FindWindow(types[1]));
    EXPECT_EQ(100, first->GetLeftCorner());
    EXPECT_EQ(500, third->GetLeftCorner());
    EXPECT_EQ(ToolController::DescriptionWindowTop, third->GetTopCorner());

    UI::DialogInstance* pinned = read.FindEntityWindow(readStatue);
    ASSERT_NE(nullptr, pinned);
    EXPECT_EQ(150, pinned->GetLeftCorner());
    EXPECT_EQ(200, pinned->GetTopCorner());
    EXPECT_TRUE(EntityUI::Of(pinned)->IsPinned());
    EXPECT_TRUE(ToolUI::Of(pinned)->IsMovable());
    ASSERT_TRUE(read.entityWindows.Find(readStatue).IsValid());
    EXPECT_EQ(150, read.entityWindows.Find(readStatue)->value.x);
    EXPECT_TRUE(read.tool != nullptr && read.tool->IsDerivedFrom(EditTool::TypeId()));

    // A further load does not open them twice: each is closed and remembered closed by its toggle.
    EXPECT_EQ(nullptr, read.ToggleDescriptionWindow(types[0]));
    EXPECT_FALSE(read.descriptionWindows.Find(types[0])->value.open);
}

TEST_F(WindowStepsTest, AFocusedWindowIsPinnedAndALeavingEntitysWindowCloses)
{
    controller->Startup();
    ComponentEntity* statue = Build(WindowKind({}));
    UI::DialogInstance* window = ToolController::OpenEntityWindow(statue);
    ui.Update(WindowStepsFrame);
    controller->FocusEntity(window, statue);
    EXPECT_TRUE(EntityUI::Of(window)->IsPinned());
    EXPECT_TRUE(controller->entityWindows.Find(statue).IsValid());
    EditTool* tool = static_cast<EditTool*>(controller->tool);
    EXPECT_EQ(statue, tool->GetSelectedEntity());
    EXPECT_EQ(window, tool->window) << "the open window is adopted";

    // Given no window, or the window of something that is not an entity's, nothing is pinned.
    ComponentEntity* other = Build(WindowKind({}));
    controller->FocusEntity(nullptr, other);
    ui.Update(WindowStepsFrame);
    UI::DialogInstance* unpinned = controller->FindEntityWindow(other);
    ASSERT_NE(nullptr, unpinned);
    EXPECT_FALSE(EntityUI::Of(unpinned)->IsPinned());

    // The pinned entity leaves the game: its window and its entry go; the selection of the other stays.
    controller->ForgetEntity(statue);
    EXPECT_FALSE(controller->entityWindows.Find(statue).IsValid());
    ui.Update(WindowStepsFrame);
    EXPECT_EQ(nullptr, controller->FindEntityWindow(statue));
    EXPECT_EQ(1, ui.GetDialogCount());
    EXPECT_EQ(other, static_cast<EditTool*>(controller->tool)->GetSelectedEntity());

    // The selected one leaves: a fresh edit tool, no window.
    controller->ForgetEntity(other);
    EXPECT_EQ(nullptr, static_cast<EditTool*>(controller->tool)->GetSelectedEntity());
    ui.Update(WindowStepsFrame);
    EXPECT_EQ(0, ui.GetDialogCount());
}
