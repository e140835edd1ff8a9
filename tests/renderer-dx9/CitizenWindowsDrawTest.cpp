// The people's windows in a new game of the built data on the real plug-in, clicked through the scripted input
// source: the status bar shows the month, the year and the population; a click on a citizen standing apart opens its
// window with its hearts drawn; Follow keeps the camera on the citizen as it goes about and Esc ends it; the professions window,
// opened from the town bar, turns a laborer into a forester for a forester's lodge set up beside the storage yard.
#include "ClickedGame.h"

#include "../X64Only.h"

#include "application/Calendar.h"
#include "application/GameCamera.h"
#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "application/Profession.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "interface/hud/EntityUI.h"
#include "interface/hud/StatusBarUI.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/menus/MainMenuDialog.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/PlacementTool.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/CitizenUI.h"
#include "interface/windows/FollowDialog.h"
#include "interface/windows/ProfessionUI.h"
#include "world/generation/MapGenerator.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/tilemap/TileMap.h"

#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "math/Vector2.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "ui/ButtonElement.h"
#include "ui/DialogInstance.h"
#include "ui/NumberElement.h"
#include "ui/SpinnerElement.h"
#include "ui/StringTable.h"
#include "ui/TextElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <cstdint>

namespace
{
    constexpr int32_t FollowRunCameraFrames = 120;
    constexpr int32_t FollowRunSettleFrames = 4;
    // Frames the citizen is followed (a sub-step each at speed 1), and how far the target may trail the model (the
    // model moves on in the sub-step after the window's update).
    constexpr int32_t FollowRunFrames = 120;
    constexpr int32_t FollowRunMostFrames = 1200;
    constexpr float FollowRunSlack = 0.25f;
    // The least way the citizen goes meanwhile (the start families set to work at once).
    constexpr float FollowRunWalked = 0.5f;
    // Half the height of a citizen, where a click on it aims.
    constexpr float FollowRunBodyMiddle = 0.8f;
    constexpr const wchar_t* FollowRunLodgePath = L"Game/Building/Forester.rsc";

    class CitizenWindowsDrawTest : public ClickedGame::Test
    {
    };

    // The town's adults of the profession.
    int32_t FollowRunAdultsOf(const TownManager& town, const Profession* profession)
    {
        int32_t count = 0;
        for (int32_t k = 0; k < town.GetCitizenCount(); ++k)
            count += town.GetCitizen(k)->IsAdult() && town.GetCitizen(k)->Profession.Get() == profession ? 1 : 0;
        return count;
    }

    std::wstring FollowRunText(const UI::TextElement& text)
    {
        const wchar_t* shown = text.GetDisplayText().Get();
        return shown != nullptr ? shown : L"";
    }
}

TEST_F(CitizenWindowsDrawTest, TheStatusBarACitizensWindowTheFollowCameraAndTheProfessions)
{
    X64_ONLY(X64Only::ClickedRun);
    ASSERT_TRUE(ShowWithFocus());
    {
        ClickedGame::Session session;
        const Object::ExternalPtr<ComponentDescription> lodge = session.Load<ComponentDescription>(FollowRunLodgePath);
        ASSERT_FALSE(lodge.IsNull());
        MapGenerator* start = session.FirstStart();
        ASSERT_NE(nullptr, start);

        MenuRun::MenuRunLoop run;
        GameLoop* game = session.Start(run, L"Followby", start);
        ASSERT_NE(nullptr, game) << "the game started";
        ToolController& tools = *game->toolController;
        UI::UserInterface& ui = *game->userInterface;
        TownManager& town = *game->townManager;
        ASSERT_GT(town.GetCitizenCount(), 0) << "the start families live in town";

        // The status bar: the month's name, the year and the town's people.
        run.Frame(true);
        UI::DialogInstance* barWindow = ClickedGame::WindowOf(ui, StatusBarUI::TypeId());
        ASSERT_NE(nullptr, barWindow) << "the game shows the status bar";
        const auto* bar = static_cast<const StatusBarUI*>(barWindow->GetController(StatusBarUI::TypeId()));
        ASSERT_TRUE(bar->textSeason != nullptr && bar->numberYear != nullptr && bar->textPopulation != nullptr);
        const Object::ExternalPtr<UI::StringTable> months = bar->textSeason->GetText().GetStringTable();
        ASSERT_TRUE(months.IsValid());
        const System::String month = months->GetText(System::String::Format(L"Month%i", game->calendar->GetMonth()));
        EXPECT_FALSE(month.IsEmpty());
        EXPECT_EQ(month, bar->textSeason->GetDisplayText());
        EXPECT_EQ(game->calendar->GetYear(), bar->numberYear->GetIntValue());
        const StatusBarUI::Census census = StatusBarUI::Count();
        EXPECT_EQ(town.GetCitizenCount(), census.adults + census.students + census.children);
        EXPECT_EQ(System::String::Format(L"%i", census.adults), bar->textPopulation->GetParameter(0));
        EXPECT_EQ(System::String::Format(L"%i", census.children), bar->textPopulation->GetParameter(2));
        EXPECT_NE(std::wstring::npos, FollowRunText(*bar->textPopulation).find(std::to_wstring(census.adults)));

        // A click on a citizen, the game paused so that it stands still, opens its window with its hearts drawn.
        // The citizen standing farthest from any other walker (citizen or animal), so that the click finds it.
        CitizenComponent* citizen = nullptr;
        float apart = -1.0f;
        for (int32_t c = 0; c < town.GetCitizenCount(); ++c)
        {
            CitizenComponent* candidate = town.GetCitizen(c);
            const Math::Vector3 at = candidate->entity->GetComponent<ModelComponent>()->transform.Offset();
            float nearest = std::numeric_limits<float>::max();
            for (int32_t e = 0; e < game->entityManager->GetEntityCount(); ++e)
            {
                const ComponentEntity* other = game->entityManager->GetEntity(e);
                if (other == candidate->entity || other->IsRemoved() ||
                    other->GetComponent<CharacterComponent>() == nullptr)
                    continue;
                const Math::Vector3 offset = other->GetComponent<ModelComponent>()->transform.Offset() - at;
                nearest = std::min(nearest, offset.Length().AsFloat());
            }
            if (nearest > apart)
            {
                apart = nearest;
                citizen = candidate;
            }
        }
        ASSERT_NE(nullptr, citizen);
        citizen->Health = citizen->GetValues().MaxHealth;
        tools.paused = true;
        const ModelComponent* model = citizen->entity->GetComponent<ModelComponent>();
        ASSERT_NE(nullptr, model);
        auto place = [&]() {
            const Math::Vector3 at = model->transform.Offset();
            return Math::Vector3(at.X().AsFloat(), at.Y().AsFloat(), at.Z().AsFloat());
        };
        game->camera->SetTarget(place());
        tools.zoom = ToolController::ZoomNear;
        for (int32_t frame = 0; frame < FollowRunCameraFrames; ++frame)
            run.Frame(false);
        int32_t px = 0;
        int32_t py = 0;
        ASSERT_TRUE(ScreenOf(*game, place() + Math::Vector3(0.0f, 0.0f, FollowRunBodyMiddle), px, py));
        source.mouse.cursorX = px;
        source.mouse.cursorY = py;
        for (int32_t frame = 0; frame < FollowRunSettleFrames; ++frame)
            run.Frame(false);
        ClickAt(run, px, py);
        UI::DialogInstance* citizenWindow = tools.FindEntityWindow(citizen->entity);
        ASSERT_NE(nullptr, citizenWindow) << "the click opened the citizen's window";
        auto* page = static_cast<CitizenUI*>(citizenWindow->GetController(CitizenUI::TypeId()));
        ASSERT_NE(nullptr, page);
        const InterfaceDraw::Pixels drawn = DrawnFrame(run);
        const UI::Element* hearts = citizenWindow->FindElement(System::String(L"groupHearts")).Get();
        ASSERT_NE(nullptr, hearts);
        const int32_t red = drawn.CountIn(PixelsOf(*hearts, ui), [](uint32_t colour) {
            return ((colour >> 16) & 0xFF) > 150 && ((colour >> 8) & 0xFF) < 110 && (colour & 0xFF) < 120;
        });
        EXPECT_GT(red, 5 * 40) << "five whole hearts are drawn";

        // Follow: the camera's target stays on the citizen's model as the game runs; Esc ends it, the citizen's
        // window stays. (The same key opens the pause menu through the toolbar's menu button, which ends the tool
        // and with it an unpinned window: the player pins the window first.)
        UI::Element* pin = citizenWindow->FindElement(System::String(EntityUI::PinName)).Get();
        ASSERT_NE(nullptr, pin);
        ClickOn(run, *pin, ui);
        ASSERT_TRUE(EntityUI::Of(citizenWindow)->IsPinned());
        ASSERT_NE(nullptr, page->buttonFollow);
        ClickOn(run, *page->buttonFollow, ui);
        ASSERT_NE(nullptr, page->GetFollowWindow()) << "the follow window opened";
        EXPECT_TRUE(tools.followActive);
        tools.paused = false;
        // The camera follows it every frame until it has walked a little (it may stand a while first).
        const Math::Vector3 first = place();
        const auto walked = [&]() {
            const Math::Vector3 now = place();
            return std::hypot(now.X().AsFloat() - first.X().AsFloat(), now.Y().AsFloat() - first.Y().AsFloat());
        };
        for (int32_t frame = 0;
             frame < FollowRunFrames || (frame < FollowRunMostFrames && walked() <= FollowRunWalked); ++frame)
        {
            run.Frame(false);
            const Math::Vector3 target = game->camera->GetTarget();
            const Math::Vector3 now = place();
            ASSERT_NEAR(now.X().AsFloat(), target.X().AsFloat(), FollowRunSlack) << frame;
            ASSERT_NEAR(now.Y().AsFloat(), target.Y().AsFloat(), FollowRunSlack) << frame;
            ASSERT_EQ(0.0f, target.Z().AsFloat()) << frame;
        }
        EXPECT_GT(walked(), FollowRunWalked) << "the citizen walked while followed";
        PressAction(run, GlobalResources::ActionCancel);
        run.Frame(false);
        EXPECT_EQ(nullptr, page->GetFollowWindow()) << "Esc closed the follow window";
        EXPECT_FALSE(tools.followActive);
        EXPECT_EQ(citizenWindow, tools.FindEntityWindow(citizen->entity)) << "the citizen's window stays";
        // Esc again closes the pause menu it opened.
        if (MenuRun::OpenWindow<MainMenuDialog>(ui) != nullptr)
        {
            PressAction(run, GlobalResources::ActionCancel);
            run.Frame(false);
        }
        ASSERT_FALSE(ui.PausesGame());

        // A forester's lodge, finished, on open ground near the middle of the map.
        const ProfessionList& professions = *game->professions.Get();
        ComponentEntity* building = ClickedGame::PlaceFinished(*game, lodge.Get());
        ASSERT_NE(nullptr, building) << "open ground for the lodge";
        for (int32_t frame = 0; frame < FollowRunSettleFrames; ++frame)
            run.Frame(false);
        const WorkPlaceComponent* workplace = building->GetComponent<WorkPlaceComponent>();
        ASSERT_NE(nullptr, workplace);
        const Profession* forester = workplace->GetProfession();
        ASSERT_NE(nullptr, forester);
        ASSERT_NE(professions.builder.Get(), forester) << "the lodge stands finished";

        // The professions window from the town bar: the forester's spinner up by one hires a laborer.
        ToolbarDialog* root = ClickedGame::RootBar(ui);
        ASSERT_NE(nullptr, root);
        UI::Element* townEntry = root->FindElement(System::String(L"town")).Get();
        ASSERT_NE(nullptr, townEntry);
        ClickOn(run, *townEntry, ui);
        ToolbarDialog* townBar = root->GetOpenSubToolbar();
        ASSERT_NE(nullptr, townBar) << "the town bar opened";
        run.Frame(true);
        UI::Element* professionsEntry = townBar->FindElement(System::String(L"professions")).Get();
        ASSERT_NE(nullptr, professionsEntry);
        ClickOn(run, *professionsEntry, ui);
        run.Frame(true);
        UI::DialogInstance* professionsWindow = ClickedGame::WindowOf(ui, ProfessionUI::TypeId());
        ASSERT_NE(nullptr, professionsWindow) << "the professions window opened";
        UI::Element* spinner = professionsWindow->FindElement(System::String(forester->GetPath().GetPathIdentifer())).Get();
        ASSERT_NE(nullptr, spinner);
        ASSERT_TRUE(spinner->IsDerivedFrom(UI::SpinnerElement::TypeId()));
        ASSERT_GE(spinner->ChildCount(), UI::SpinnerElement::SlotCount);
        const int32_t laborers = FollowRunAdultsOf(town, professions.laborer.Get());
        const int32_t foresters = FollowRunAdultsOf(town, forester);
        ASSERT_GT(laborers, 0);
        ClickOn(run, *spinner->Child(UI::SpinnerElement::SlotIncrement), ui);
        EXPECT_EQ(foresters + 1, FollowRunAdultsOf(town, forester)) << "a laborer became a forester";
        EXPECT_EQ(laborers - 1, FollowRunAdultsOf(town, professions.laborer.Get()));
        EXPECT_EQ(0, run.framesLost) << "every frame drawn was presented";
    }
}
