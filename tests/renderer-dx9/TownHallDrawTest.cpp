// The town hall's report in a new game of the built data on the real plug-in, clicked through the scripted input
// source: a town hall stands finished beside the start families; the town bar's report button opens its window, a
// click on the forester's spinner on the professions page turns a laborer into a forester, the graph gains a point
// with the town's next statistics sample (75 s of game time) and its lines are read back in their colours.
#include "ClickedGame.h"

#include "../X64Only.h"

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "economy/TownManager.h"
#include "interface/hud/EntityUI.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/TownHallUI.h"

#include "object/ExternalList.h"
#include "ui/DialogInstance.h"
#include "ui/GraphElement.h"
#include "ui/NumberEditElement.h"
#include "ui/SpinnerElement.h"
#include "ui/TabElement.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    constexpr const wchar_t* HallRunKindPath = L"Game/Building/TownHall.rsc";
    constexpr const wchar_t* HallRunProfession = L"Forester";
    // The report's pages in the dialog resource's order.
    constexpr int32_t HallRunGraphPage = 1;
    constexpr int32_t HallRunProfessionPage = 4;
    constexpr int32_t HallRunSettleFrames = 4;
    constexpr int32_t HallRunWindowCorner = 8;
    // The game's speed while the town's next sample is awaited, and the frames it may take: 75 s of game time are
    // 450 frames of ten sub-steps.
    constexpr int32_t HallRunSpeed = 10;
    constexpr int32_t HallRunSampleFrames = 600;
    // How near a drawn pixel comes to a line's colour, and the pixels that show a line drawn.
    constexpr int HallRunTolerance = 40;
    constexpr int32_t HallRunLinePixels = 8;

    class TownHallDrawTest : public ClickedGame::Test
    {
    };

    int32_t HallRunAdultsOf(const TownManager& town, const Profession* profession)
    {
        int32_t count = 0;
        for (int32_t k = 0; k < town.GetCitizenCount(); ++k)
            count += town.GetCitizen(k)->IsAdult() && town.GetCitizen(k)->Profession.Get() == profession ? 1 : 0;
        return count;
    }
}

TEST_F(TownHallDrawTest, TheReportOpensFromTheToolbarMovesALaborerAndDrawsTheGraph)
{
    X64_ONLY(X64Only::ClickedRun);
    ASSERT_TRUE(ShowWithFocus());
    {
        ClickedGame::Session session;
        const Object::ExternalPtr<ComponentDescription> kind = session.Load<ComponentDescription>(HallRunKindPath);
        ASSERT_FALSE(kind.IsNull());
        MapGenerator* start = session.FirstStart();
        ASSERT_NE(nullptr, start);

        MenuRun::MenuRunLoop run;
        GameLoop* game = session.Start(run, L"Hallbury", start);
        ASSERT_NE(nullptr, game) << "the game started";
        UI::UserInterface& ui = *game->userInterface;
        TownManager& town = *game->townManager;
        ASSERT_GT(town.GetCitizenCount(), 0) << "the start families live in town";
        ComponentEntity* hall = ClickedGame::PlaceFinished(*game, kind.Get());
        ASSERT_NE(nullptr, hall) << "open ground for the town hall";
        for (int32_t frame = 0; frame < HallRunSettleFrames; ++frame)
            run.Frame(false);

        // The town bar's report button opens the hall's window, pinned at the top left.
        ToolbarDialog* root = ClickedGame::RootBar(ui);
        ASSERT_NE(nullptr, root);
        UI::Element* townEntry = root->FindElement(System::String(L"town")).Get();
        ASSERT_NE(nullptr, townEntry);
        ClickOn(run, *townEntry, ui);
        ToolbarDialog* townBar = root->GetOpenSubToolbar();
        ASSERT_NE(nullptr, townBar) << "the town bar opened";
        run.Frame(true);
        UI::Element* reportEntry = townBar->FindElement(System::String(L"openTownHall")).Get();
        ASSERT_NE(nullptr, reportEntry);
        ASSERT_TRUE(reportEntry->IsEnabled()) << "the town has a town hall";
        // The window opens through the edit tool's selection, a frame after the button's.
        ClickOn(run, *reportEntry, ui);
        run.Frame(false);
        UI::DialogInstance* window = game->toolController->FindEntityWindow(hall);
        ASSERT_NE(nullptr, window) << "the report opened";
        ASSERT_NE(nullptr, EntityUI::Of(window));
        EntityUI::Of(window)->Pin();
        window->SetUpperLeft(HallRunWindowCorner, HallRunWindowCorner, false);
        auto* report = static_cast<TownHallUI*>(window->GetController(TownHallUI::TypeId()));
        ASSERT_NE(nullptr, report);
        ASSERT_NE(nullptr, report->tabs);
        for (int32_t frame = 0; frame < HallRunSettleFrames; ++frame)
            run.Frame(true);

        // The professions page: the forester's spinner up by one hires a laborer.
        ClickOn(run, *report->tabs->GetButton(HallRunProfessionPage), ui);
        run.Frame(true);
        ASSERT_EQ(HallRunProfessionPage, report->tabs->GetActiveTab());
        const TownHallUI::ProfessionRow* foresters = nullptr;
        for (int32_t r = 0; r < report->professionRows.GetCount(); ++r)
        {
            const Profession* profession = report->professionRows[r].profession;
            if (profession != nullptr && profession->name == System::String(HallRunProfession))
                foresters = &report->professionRows[r];
        }
        ASSERT_NE(nullptr, foresters);
        const Profession* laborer = game->professions.Get()->laborer.Get();
        const int32_t laborers = HallRunAdultsOf(town, laborer);
        const int32_t before = HallRunAdultsOf(town, foresters->profession);
        ASSERT_GT(laborers, 0);
        const UI::Element* spinner = foresters->edit->GetParent();
        ASSERT_NE(nullptr, spinner);
        ClickOn(run, *spinner->Child(UI::SpinnerElement::SlotIncrement), ui);
        EXPECT_EQ(before + 1, HallRunAdultsOf(town, foresters->profession)) << "a laborer became a forester";
        EXPECT_EQ(laborers - 1, HallRunAdultsOf(town, laborer));
        EXPECT_EQ(before + 1, foresters->workers);

        // The graph page: the population's lines gain the town's next sample.
        ClickOn(run, *report->tabs->GetButton(HallRunGraphPage), ui);
        ASSERT_EQ(HallRunGraphPage, report->tabs->GetActiveTab());
        ASSERT_NE(nullptr, report->graphData);
        const int32_t samples = town.GetStatisticLength();
        ASSERT_EQ(samples, report->drawnSamples);
        game->toolController->speed = HallRunSpeed;
        for (int32_t frame = 0; frame < HallRunSampleFrames && town.GetStatisticLength() == samples; ++frame)
            run.Frame(false);
        ASSERT_EQ(samples + 1, town.GetStatisticLength()) << "a sample was taken";
        game->toolController->paused = true;
        run.Frame(true);
        EXPECT_EQ(samples + 1, report->drawnSamples);
        const UI::GraphElement& graph = *report->graphData;
        ASSERT_EQ(TownHallUI::LineCount, graph.GetGraphCount());
        const Collection::Array<int32_t>& citizens = graph.GetGraph(0).points;
        ASSERT_EQ(TownHallUI::TimeSpans[0].points, citizens.GetCount());
        EXPECT_EQ(town.GetStatistic(TownManager::SeriesCitizens, samples), citizens[citizens.GetCount() - 1]);
        EXPECT_LT(0, citizens[citizens.GetCount() - 1]);

        // Read back: the citizens' line (yellow) rises at its right end, the children's (red, drawn last) covers
        // the zeros along the bottom.
        const InterfaceDraw::Pixels drawn = DrawnFrame(run);
        const InterfaceDraw::Area area = PixelsOf(graph, ui);
        for (int32_t line : {0, 3})
        {
            const uint32_t colour = TownHallUI::LineColors[line];
            const int32_t pixels = drawn.CountIn(
                area, [colour](uint32_t pixel) { return InterfaceDraw::Near(pixel, colour, HallRunTolerance); });
            EXPECT_GT(pixels, HallRunLinePixels) << "line " << line << " is drawn";
        }
        EXPECT_EQ(0, run.framesLost) << "every frame drawn was presented";
    }
}
