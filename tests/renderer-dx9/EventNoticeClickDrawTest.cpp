// A fire in a new game of the built data on the real plug-in, input through the scripted input source: a finished
// house set alight is logged, its notice slides out beside the toolbar with the warning sound, drawn in the alarm
// colour around the fire's icon; a click on it puts the camera on the house, and the event log window, opened
// through the town bar, lists the fire in its bottom row.
#include "ClickedGame.h"

#include "../X64Only.h"

#include "application/EventLog.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "interface/hud/EventLogUI.h"
#include "interface/hud/EventNotifyDialog.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "world/disasters/FireComponent.h"
#include "world/tilemap/TileMap.h"

#include "audio/Scene.h"
#include "ui/ButtonElement.h"
#include "ui/DialogInstance.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
    constexpr const wchar_t* NoticeRunHousePath = L"Game/Building/House.rsc";
    // Frames the strip takes to come out (a fifth of the way per frame), and how near the drawn alarm colour is.
    constexpr int32_t NoticeRunSlideFrames = 60;
    constexpr int NoticeRunTolerance = 10;

    class EventNoticeClickDrawTest : public ClickedGame::Test
    {
    protected:
        // The first open window of the class; null when none is open.
        template <typename T>
        static T* DialogOf(const UI::UserInterface& ui)
        {
            for (auto it = ui.GetFirstDialog(); it.IsValid(); it.Next())
            {
                if (auto* found = dynamic_cast<T*>(*it))
                    return found;
            }
            return nullptr;
        }

        // The pixels of the area drawn in the alarm colour.
        static int32_t AlarmPixels(const InterfaceDraw::Pixels& pixels, const InterfaceDraw::Area& area)
        {
            return pixels.CountIn(area, [](uint32_t colour) {
                return InterfaceDraw::Near(colour, EventLog::ColourAlarm, NoticeRunTolerance);
            });
        }
    };
}

TEST_F(EventNoticeClickDrawTest, ALoggedFireShowsItsNoticeWithTheWarningAClickLooksAtItAndTheLogListsIt)
{
    X64_ONLY(X64Only::ClickedRun);
    ASSERT_TRUE(ShowWithFocus());

    ClickedGame::Session session;
    const Object::ExternalPtr<ComponentDescription> house = session.Load<ComponentDescription>(NoticeRunHousePath);
    ASSERT_FALSE(house.IsNull());
    const CreatePlacedDescription* placed = house->GetDescription<CreatePlacedDescription>();
    ASSERT_NE(nullptr, placed);

    MenuRun::MenuRunLoop run;
    GameLoop* game = session.Start(run, L"Emberby");
    ASSERT_NE(nullptr, game) << "the game started";
    UI::UserInterface& ui = *game->userInterface;
    run.Frame(true);
    EventNotifyDialog* notices = DialogOf<EventNotifyDialog>(ui);
    ASSERT_NE(nullptr, notices) << "the game opened the notices";
    ASSERT_GT(notices->slots.GetCount(), 0);
    const InterfaceDraw::Pixels before = DrawnFrame(run);

    // A finished house in the middle of the map, set alight: the fire is logged with its tile.
    const int32_t n = game->tileMap->GetSize();
    ComponentEntity* building = new ComponentEntity(house.Get());
    building->GetComponent<MapComponent>()->SetRect(n / 2, n / 2, placed->width, placed->height, 0);
    game->ruleFlags |= GameLoop::RuleZeroCost;
    game->entityManager->AddEntity(building, house->updateGroup);
    game->ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
    run.Frame(false);
    FireComponent* fire = building->GetComponent<FireComponent>();
    ASSERT_NE(nullptr, fire);
    const int32_t logged = game->eventLog->GetEntryCount();
    fire->Ignite();
    ASSERT_TRUE(fire->IsBurning());
    ASSERT_EQ(logged + 1, game->eventLog->GetEntryCount()) << "the fire was logged";
    const EventLog::Entry fireEntry = game->eventLog->GetEntry(logged);
    ASSERT_GE(fireEntry.tile, 0);

    // The next frame shows its notice and plays the warning.
    run.Frame(false);
    ASSERT_EQ(1, notices->notes.GetCount());
    EXPECT_EQ(logged, notices->notes[0].event);
    const Audio::SoundEffect* warning = GlobalResources::Get()->GetSound(GlobalResources::WarningSound).Get();
    ASSERT_NE(nullptr, warning);
    bool warned = false;
    for (int32_t slot = 0; slot < Audio::Scene::EffectCount; ++slot)
        warned = warned || game->audioScene->GetEffect(slot).effect.Get() == warning;
    EXPECT_TRUE(warned) << "the warning sound plays";

    // Slid out left of the toolbar, the notice is drawn: its button in the alarm colour around the fire's icon.
    for (int32_t frame = 0; frame < NoticeRunSlideFrames; ++frame)
        run.Frame(false);
    const UI::ButtonElement& button = *notices->slots[0].button;
    ASSERT_TRUE(button.IsVisible());
    const InterfaceDraw::Pixels shown = DrawnFrame(run);
    const InterfaceDraw::Area area = PixelsOf(button, ui);
    ASSERT_GT(area.Size(), 0);
    const InterfaceDraw::Area bar = PixelsOf(*notices->toolbarDialog->GetRoot(), ui);
    EXPECT_LE(area.right, bar.left + 1) << "beside the toolbar";
    EXPECT_GT(AlarmPixels(shown, area), area.Size() / 5) << "the alarm colour around the icon";
    EXPECT_LT(AlarmPixels(before, area), area.Size() / 20) << "not there before";

    // A click on it puts the camera on the house's tile.
    const Math::Vector3 ground = game->tileMap->GetTileGroundPosition(fireEntry.tile, false, nullptr);
    game->camera->SetTarget(game->tileMap->GetTileGroundPosition(0, false, nullptr));
    ClickOn(run, button, ui);
    EXPECT_NEAR(ground.AsFloat3()[0], game->camera->GetTarget().AsFloat3()[0], 0.01f);
    EXPECT_NEAR(ground.AsFloat3()[1], game->camera->GetTarget().AsFloat3()[1], 0.01f);

    // The town bar's log button opens the event log, the fire in its bottom row with its button on.
    ToolbarDialog* root = ClickedGame::RootBar(ui);
    ASSERT_NE(nullptr, root);
    UI::Element* town = root->FindElement(System::String(L"town")).Get();
    ASSERT_NE(nullptr, town);
    ClickOn(run, *town, ui);
    ToolbarDialog* townBar = root->GetOpenSubToolbar();
    ASSERT_NE(nullptr, townBar) << "the town bar opened";
    run.Frame(true);
    UI::Element* logButton = townBar->FindElement(System::String(L"eventLog")).Get();
    ASSERT_NE(nullptr, logButton);
    ClickOn(run, *logButton, ui);
    run.Frame(true);
    EventLogUI* log = nullptr;
    for (auto it = ui.GetFirstDialog(); it.IsValid() && log == nullptr; it.Next())
        log = static_cast<EventLogUI*>((*it)->GetController(EventLogUI::TypeId()));
    ASSERT_NE(nullptr, log) << "the log window opened";
    ASSERT_GT(log->rowTexts.GetCount(), 0);
    const UI::TextElement* newest = log->rowTexts[log->rowTexts.GetCount() - 1];
    ASSERT_NE(nullptr, newest);
    ASSERT_NE(nullptr, newest->GetDisplayText().Get());
    EXPECT_EQ(std::wstring(fireEntry.text.Get()), newest->GetDisplayText().Get());
    EXPECT_TRUE(log->rowButtons[log->rowButtons.GetCount() - 1]->IsEnabled());
}
