// The event notices beside the toolbar and the event log window over the built data, in a small game of the test's
// own: which entries become notices (never those logged before the strip opened, also after a load), the four
// newest of six kept with one warning sound, the tool tip's text, the strip sliding towards its place, the slots'
// buttons, images and colours, a click moving the camera, the popup of a scenario's end (and none over a reference
// that is no window), and the log window's rows, scrolling, group check boxes and row buttons.
#include "game/application/ShippedDataGameLoop.h"

#include "application/EventLog.h"
#include "application/GameCamera.h"
#include "application/GlobalResources.h"
#include "interface/hud/EventLogUI.h"
#include "interface/hud/EventNotifyDialog.h"
#include "interface/hud/ToolbarDialog.h"
#include "world/environment/ClimateGenerator.h"
#include "world/tilemap/TileMap.h"

#include "audio/Scene.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/Dialog.h"
#include "ui/ImageElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
    const System::Time NoticeFrame(1.0f / 60.0f);
    constexpr int32_t NoticeMapSize = 32;
    constexpr int32_t NoticeTile = 5 + 7 * NoticeMapSize;
    constexpr int32_t NoticeFadeFrames = 30;

    struct EventNotices : ShippedDataGameLoop
    {
        void SetUp() override
        {
            ShippedDataGameLoop::SetUp();
            global = std::make_unique<GlobalResources>();
            global->Load();
            const Object::ExternalPtr<Object::ExternalList> climates(System::Filename(L"Game/Climate/ClimateList.rsc"));
            ASSERT_FALSE(climates.IsNull());
            climate = climates->GetResource<ClimateGenerator>(0);
            ASSERT_FALSE(climate.IsNull());
            TerrainSize size;
            size.mapSize = NoticeMapSize;
            size.flatCount = 4;
            size.erosionDrops = 2000;
            small.sizes.Add(size);
            Run(new GameLoop(nullptr, -1, System::String(L"Noticeby"), 20261217, 0, true, nullptr, &small,
                             climate.Get()));
            FadeIn(*loop);
            notices = Notices();
            ASSERT_NE(nullptr, notices) << "the game opens the notices";
        }

        void TearDown() override
        {
            if (loop)
            {
                loop->Shutdown();
                loop.reset();
            }
            climate = Object::ExternalPtr<ClimateGenerator>();
            global.reset();
            ShippedDataGameLoop::TearDown();
        }

        // Updates until the game has faded in: the interface updates no window before.
        static void FadeIn(GameLoop& game)
        {
            for (int32_t frame = 0; frame < NoticeFadeFrames; ++frame)
                ASSERT_TRUE(game.Update(NoticeFrame));
            ASSERT_EQ(0.0f, game.userInterface->GetFadeLevel());
        }

        EventNotifyDialog* Notices() const
        {
            for (auto it = loop->userInterface->GetFirstDialog(); it.IsValid(); it.Next())
                if (auto* found = dynamic_cast<EventNotifyDialog*>(*it))
                    return found;
            return nullptr;
        }

        // An entry of the type and kind with its table's icon and result window.
        void Log(int32_t type, int32_t kind, const wchar_t* text = L"May, year 1: Something happened.",
                 int32_t tile = EventLog::NoTile)
        {
            EventLog::Entry entry;
            entry.colour = EventLog::GetColour(kind);
            entry.text = System::String(text);
            entry.type = type;
            entry.kind = kind;
            entry.tile = tile;
            entry.category = EventLog::GetCategory(type);
            entry.resultWindow = EventLog::GetResultWindow(type);
            loop->eventLog->AddEntry(entry);
        }

        // The warning sounds the scene holds.
        int32_t WarningsPlaying() const
        {
            const Audio::SoundEffect* warning = global->GetSound(GlobalResources::WarningSound).Get();
            int32_t count = 0;
            for (int32_t slot = 0; slot < Audio::Scene::EffectCount; ++slot)
                count += warning != nullptr && loop->audioScene->GetEffect(slot).effect.Get() == warning ? 1 : 0;
            return count;
        }

        static bool Hidden(const UI::Element* element) { return !element->IsVisible(); }

        TestLoadBit bit;
        std::unique_ptr<GlobalResources> global;
        Object::ExternalPtr<ClimateGenerator> climate;
        TerrainGenerator small;
        EventNotifyDialog* notices = nullptr;
    };
}

TEST_F(EventNotices, TheGameOpensTheStripBehindTheToolbarAndOnlyNewAnnouncedEntriesOfNotifiedGroupsShow)
{
    // Added after the toolbar, the strip stands below it in the stack: the toolbar is drawn over it.
    ToolbarDialog* bar = nullptr;
    bool stripFirst = false;
    for (auto it = loop->userInterface->GetFirstDialog(); it.IsValid(); it.Next())
    {
        if (*it == notices)
            stripFirst = bar == nullptr;
        if (auto* found = dynamic_cast<ToolbarDialog*>(*it))
            bar = found;
    }
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(bar, notices->toolbarDialog);
    EXPECT_TRUE(stripFirst);
    ASSERT_EQ(4, notices->slots.GetCount());
    for (int32_t k = 0; k < notices->slots.GetCount(); ++k)
    {
        ASSERT_NE(nullptr, notices->slots[k].image);
        ASSERT_NE(nullptr, notices->slots[k].button);
        EXPECT_EQ(EventNotifyDialog::FirstSlotId + k, notices->slots[k].button->GetElementId());
    }

    // Group 0 (a death of old age) starts switched off; a logged-only entry, one without an icon and one whose
    // group is off make no notice; a fire does.
    Log(EventLog::EventDeathNotAnnounced, EventLog::KindNotice);
    Log(EventLog::EventCitizenQuiet, EventLog::KindLogged);
    Log(EventLog::EventTrade, EventLog::KindLogged);
    loop->eventLog->SetNotify(4, false);
    Log(EventLog::EventNomads, EventLog::KindTrade);
    Log(EventLog::EventFire, EventLog::KindAlarm, L"May, year 1: Fire! A building is burning!", NoticeTile);
    ASSERT_TRUE(loop->Update(NoticeFrame));
    ASSERT_EQ(1, notices->notes.GetCount());
    EXPECT_EQ(4, notices->notes[0].event);
    EXPECT_EQ(EventLog::ColourAlarm, notices->notes[0].colour);
    EXPECT_EQ(std::wstring(L"Fire! A building is burning!"), notices->notes[0].text.Get());
    EXPECT_EQ(UI::Sprite(notices->slots[0].image->GetSprite().GetSpriteSheet(), System::String(L"EventIcon3")),
              notices->notes[0].icon);
    EXPECT_TRUE(notices->notes[0].icon.IsValid());

    // A loaded game's strip shows none of the entries it found, but one logged while the game fades in.
    GameLoop& restored = SaveAndRestore();
    ASSERT_EQ(5, restored.eventLog->GetEntryCount());
    Log(EventLog::EventTornado, EventLog::KindAlarm);
    FadeIn(restored);
    notices = Notices();
    ASSERT_NE(nullptr, notices);
    ASSERT_EQ(1, notices->notes.GetCount());
    EXPECT_EQ(5, notices->notes[0].event);
}

TEST_F(EventNotices, SixAtOnceKeepTheFourNewestWithOneSoundAndTheyGoAfterThirtySeconds)
{
    const int32_t before = WarningsPlaying();
    for (int32_t i = 0; i < 6; ++i)
        Log(EventLog::EventFire, EventLog::KindAlarm, std::to_wstring(i).c_str());
    notices->OnUpdate(NoticeFrame);
    EXPECT_EQ(before + 1, WarningsPlaying()) << "one warning for the update";
    ASSERT_EQ(4, notices->notes.GetCount());
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(k + 2, notices->notes[k].event);

    // Nothing new: no sound; after 30 s they are gone.
    notices->OnUpdate(System::Time(EventNotifyDialog::ShownSeconds - 1.0f));
    EXPECT_EQ(4, notices->notes.GetCount());
    EXPECT_EQ(before + 1, WarningsPlaying());
    notices->OnUpdate(System::Time(1.0f));
    EXPECT_EQ(0, notices->notes.GetCount());
}

TEST_F(EventNotices, TheToolTipIsTheTextAfterTheFirstColonAndBlank)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* shown;
    } cases[] = {{L"May, year 1: Blight: the wheat!", L"Blight: the wheat!"},
                 {L"No colon here", L"No colon here"},
                 {L"Ends with:", L"Ends with:"},
                 {L"a:", L"a:"},
                 {L"a:b", L""},
                 {L"", L""}};
    for (const auto& c : cases)
    {
        const System::String shown = EventNotifyDialog::NoticeText(System::String(c.text));
        EXPECT_EQ(std::wstring(c.shown), shown.IsEmpty() ? L"" : shown.Get()) << std::wstring(c.text);
    }
}

TEST_F(EventNotices, TheStripSlidesOutByFortyANoticeAndTheSlotsShowTheirNotices)
{
    UI::Element& root = *notices->GetRoot();
    const int32_t toolbarWidth = notices->toolbarDialog->GetRoot()->GetLayoutWidth();
    const int32_t ownWidth = root.GetLayoutWidth();
    ASSERT_GT(toolbarWidth, 0);
    ASSERT_GT(ownWidth, 0);
    EXPECT_EQ(0, EventNotifyDialog::TargetOffset(0, toolbarWidth, ownWidth));
    EXPECT_EQ(toolbarWidth - ownWidth + 44, EventNotifyDialog::TargetOffset(1, toolbarWidth, ownWidth));
    EXPECT_EQ(toolbarWidth - ownWidth + 124, EventNotifyDialog::TargetOffset(3, toolbarWidth, ownWidth));
    EXPECT_EQ(0, root.GetRightPad());

    // A fire with a place and a shortage without one: each layout pass moves the padding a fifth of the way.
    Log(EventLog::EventFire, EventLog::KindAlarm, L"May, year 1: Fire!", NoticeTile);
    Log(EventLog::EventShortageFirst, EventLog::KindNotice, L"Short of food");
    notices->OnUpdate(NoticeFrame);
    const float target = static_cast<float>(EventNotifyDialog::TargetOffset(2, toolbarWidth, ownWidth));
    float expected = 0.0f;
    for (int32_t pass = 0; pass < 3; ++pass)
    {
        notices->OnUpdateLayout();
        expected = expected * 0.8f + target * 0.2f;
        EXPECT_EQ(static_cast<int32_t>(expected + 0.5f), root.GetRightPad()) << pass;
        EXPECT_EQ(EventNotifyDialog::BottomPadding, root.GetBottomPad());
    }
    EXPECT_TRUE(notices->ribbon != nullptr && notices->ribbon->IsVisible());

    // The fire's slot is a button in the alarm colour with the fire's icon; the shortage's an image framed in the
    // notice colour; the free ones white, their tool tips empty.
    const EventNotifyDialog::NotifySlot& fire = notices->slots[0];
    EXPECT_FALSE(Hidden(fire.button));
    EXPECT_TRUE(Hidden(fire.image));
    for (int32_t state = 0; state < UI::ButtonElement::StateCount; ++state)
        EXPECT_EQ(EventLog::ColourAlarm, fire.button->Child(state)->GetColor()) << state;
    const auto* label = static_cast<const UI::ImageElement*>(fire.button->Child(UI::ButtonElement::SlotLabel));
    EXPECT_EQ(notices->notes[0].icon, label->GetSprite());
    EXPECT_EQ(std::wstring(L"Fire!"), fire.element->GetToolTipString().Get());
    const EventNotifyDialog::NotifySlot& shortage = notices->slots[1];
    EXPECT_TRUE(Hidden(shortage.button));
    EXPECT_FALSE(Hidden(shortage.image));
    EXPECT_EQ(notices->notes[1].icon, shortage.image->GetSprite());
    EXPECT_EQ(EventLog::ColourNotice, shortage.image->GetBorder()->GetColor());
    EXPECT_EQ(std::wstring(L"Short of food"), shortage.element->GetToolTipString().Get());
    for (int32_t k = 2; k < 4; ++k)
    {
        EXPECT_FALSE(Hidden(notices->slots[k].image));
        EXPECT_TRUE(Hidden(notices->slots[k].button));
        EXPECT_EQ(EventNotifyDialog::FreeSlotColour, notices->slots[k].image->GetBorder()->GetColor());
        EXPECT_TRUE(notices->slots[k].element->GetToolTipString().IsEmpty());
    }

    // The fire's button puts the camera on the ground at the tile's middle; the shortage's and a slot without a
    // notice move nothing.
    const Math::Vector3 ground = loop->tileMap->GetTileGroundPosition(NoticeTile, false, nullptr);
    const Math::Vector3 start(1.0f, 2.0f, 3.0f);
    for (const int32_t slot : {1, 3, 0})
    {
        loop->camera->SetTarget(start);
        notices->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, EventNotifyDialog::FirstSlotId + slot, 0, 0, 0,
                                nullptr);
        const Math::Vector3& target = loop->camera->GetTarget();
        const Math::Vector3& wanted = slot == 0 ? ground : start;
        for (int32_t axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(wanted.AsFloat3()[axis], target.AsFloat3()[axis]) << slot << " " << axis;
    }
    EXPECT_FLOAT_EQ(static_cast<float>(5 - NoticeMapSize / 2) + 0.5f, ground.AsFloat3()[0]);
    EXPECT_FLOAT_EQ(static_cast<float>(7 - NoticeMapSize / 2) + 0.5f, ground.AsFloat3()[1]);
}

TEST_F(EventNotices, AScenariosEndOpensItsPopupOnlyOverAWindowAndOkClosesIt)
{
    UI::UserInterface& ui = *loop->userInterface;
    Log(EventLog::EventScenarioMet, EventLog::KindHonour, L"May, year 1: You have met the scenario's goals.");
    ASSERT_TRUE(loop->Update(NoticeFrame));
    ASSERT_TRUE(loop->Update(NoticeFrame));
    const auto findPopup = [&ui]() {
        EventPopupDialog* popup = nullptr;
        for (auto it = ui.GetFirstDialog(); it.IsValid(); it.Next())
            if (auto* found = dynamic_cast<EventPopupDialog*>(*it))
                popup = found;
        return popup;
    };
    EventPopupDialog* popup = findPopup();
    ASSERT_NE(nullptr, popup) << "the popup opened";
    EXPECT_EQ(0, popup->event);
    const auto* text = static_cast<const UI::TextElement*>(popup->FindElement(System::String(L"textEvent")).Get());
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(std::wstring(L"May, year 1: You have met the scenario's goals."), text->GetDisplayText().Get());
    const auto* icon = static_cast<const UI::ImageElement*>(popup->FindElement(System::String(L"imageIcon")).Get());
    ASSERT_NE(nullptr, icon);
    EXPECT_TRUE(icon->GetSprite().IsValid());
    EXPECT_EQ(icon->GetSprite().GetSpriteSheet()->GetSpriteIndexFromName(System::String(L"EventIcon12")),
              icon->GetSprite().Index());
    popup->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, EventPopupDialog::OkId + 1, 0, 0, 0, nullptr);
    ASSERT_TRUE(loop->Update(NoticeFrame));
    EXPECT_EQ(popup, findPopup());
    popup->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, EventPopupDialog::OkId, 0, 0, 0, nullptr);
    ASSERT_TRUE(loop->Update(NoticeFrame));
    EXPECT_EQ(nullptr, findPopup()) << "Ok closes it";

    // Over a dialog whose reference 0 is no window, the notice comes and no popup.
    UI::Dialog odd;
    odd.SetRoot(notices->GetDialog()->GetRoot());
    odd.AddReference(Object::ExternalPtr<Object::External>(notices->slots[0].image->GetSprite().GetSpriteSheet().Get()));
    UI::UserInterface spare;
    EventNotifyDialog strip(&spare, &odd, nullptr);
    strip.OnOpened();
    Log(EventLog::EventScenarioFailed, EventLog::KindHonour);
    strip.OnUpdate(NoticeFrame);
    EXPECT_EQ(1, strip.notes.GetCount());
    EXPECT_EQ(0, spare.GetAddDialogCount());
}

TEST_F(EventNotices, TheLogWindowShowsTheNewestAtTheBottomScrollsSwitchesGroupsAndLooks)
{
    const Object::ExternalPtr<UI::Dialog> dialog(System::Filename(L"Dialog/EventLog.rsc"));
    ASSERT_FALSE(dialog.IsNull());
    EventLog& log = *loop->eventLog;
    const int32_t existing = log.GetEntryCount();
    ASSERT_EQ(0, existing);
    Log(EventLog::EventTrade, EventLog::KindTrade, L"first");
    Log(EventLog::EventFire, EventLog::KindAlarm, L"second", NoticeTile);
    Log(EventLog::EventNomads, EventLog::KindTrade, L"third");

    UI::DialogInstance window(loop->userInterface, dialog.Get(), nullptr, nullptr, nullptr, 0);
    window.OnOpened();
    auto* panel = static_cast<EventLogUI*>(window.GetController(EventLogUI::TypeId()));
    ASSERT_NE(nullptr, panel);
    ASSERT_EQ(10, panel->rowTexts.GetCount());
    ASSERT_NE(nullptr, panel->buttonPrevious);
    ASSERT_NE(nullptr, panel->buttonNext);
    ASSERT_NE(nullptr, panel->buttonBottom);
    ASSERT_EQ(5, panel->groupChecks.GetCount());
    for (int32_t j = 0; j < 5; ++j)
    {
        ASSERT_NE(nullptr, panel->groupChecks[j]);
        EXPECT_EQ(EventLogUI::FirstCheckId + j, panel->groupChecks[j]->GetElementId());
        EXPECT_EQ(j != 0, panel->groupChecks[j]->IsChecked()) << j;
    }
    for (int32_t r = 0; r < 10; ++r)
    {
        ASSERT_NE(nullptr, panel->rowTexts[r]);
        ASSERT_NE(nullptr, panel->rowButtons[r]);
        EXPECT_EQ(EventLogUI::FirstRowId + r, panel->rowButtons[r]->GetElementId());
    }

    const auto shown = [&](int32_t r) {
        const wchar_t* text = panel->rowTexts[r]->GetDisplayText().Get();
        return std::wstring(text != nullptr ? text : L"");
    };
    const auto press = [&](int32_t id) {
        panel->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, id, 0, 0, 0, nullptr);
        panel->OnUpdateLayout();
    };
    // The three at the bottom, oldest on top; the seven above empty with their buttons off; only the fire's row
    // button on; Next and Bottom off, Previous on.
    panel->OnUpdateLayout();
    for (int32_t r = 0; r < 7; ++r)
    {
        EXPECT_EQ(L"", shown(r)) << r;
        EXPECT_FALSE(panel->rowButtons[r]->IsEnabled()) << r;
    }
    EXPECT_EQ(L"first", shown(7));
    EXPECT_EQ(L"second", shown(8));
    EXPECT_EQ(L"third", shown(9));
    EXPECT_EQ(EventLog::ColourAlarm, panel->rowTexts[8]->GetColor());
    EXPECT_EQ(EventLog::ColourTrade, panel->rowTexts[9]->GetColor());
    EXPECT_TRUE(panel->rowButtons[8]->IsEnabled());
    EXPECT_FALSE(panel->rowButtons[9]->IsEnabled());
    EXPECT_TRUE(panel->buttonPrevious->IsEnabled());
    EXPECT_FALSE(panel->buttonNext->IsEnabled());
    EXPECT_FALSE(panel->buttonBottom->IsEnabled());

    // The fire's row button looks at its tile.
    loop->camera->SetTarget(Math::Vector3(0.0f, 0.0f, 0.0f));
    press(EventLogUI::FirstRowId + 8);
    const Math::Vector3 ground = loop->tileMap->GetTileGroundPosition(NoticeTile, false, nullptr);
    EXPECT_FLOAT_EQ(ground.AsFloat3()[0], loop->camera->GetTarget().AsFloat3()[0]);
    EXPECT_FLOAT_EQ(ground.AsFloat3()[1], loop->camera->GetTarget().AsFloat3()[1]);

    // Back past the oldest without limit: the rows empty out; Next comes one back, Bottom all the way.
    press(EventLogUI::PreviousId);
    EXPECT_EQ(L"second", shown(9));
    EXPECT_EQ(L"first", shown(8));
    EXPECT_TRUE(panel->buttonNext->IsEnabled());
    EXPECT_TRUE(panel->buttonBottom->IsEnabled());
    for (int32_t i = 0; i < 4; ++i)
        press(EventLogUI::PreviousId);
    EXPECT_EQ(5, panel->scroll);
    for (int32_t r = 0; r < 10; ++r)
        EXPECT_EQ(L"", shown(r)) << r;
    // A row whose entry lies before the log's first does nothing.
    loop->camera->SetTarget(Math::Vector3(0.0f, 0.0f, 0.0f));
    panel->FocusRow(9);
    EXPECT_FLOAT_EQ(0.0f, loop->camera->GetTarget().AsFloat3()[0]);
    press(EventLogUI::NextId);
    EXPECT_EQ(4, panel->scroll);
    press(EventLogUI::BottomId);
    EXPECT_EQ(0, panel->scroll);
    press(EventLogUI::NextId);
    EXPECT_EQ(0, panel->scroll) << "never below the newest";
    EXPECT_EQ(L"third", shown(9));

    // The check boxes set their groups' flags.
    panel->groupChecks[0]->EnableCheck(true);
    press(EventLogUI::FirstCheckId);
    EXPECT_TRUE(log.GetNotify(0));
    panel->groupChecks[3]->EnableCheck(false);
    press(EventLogUI::FirstCheckId + 3);
    EXPECT_FALSE(log.GetNotify(3));
    EXPECT_TRUE(log.GetNotify(EventLog::GroupQuiet)) << "the sixth group has no box";
}
