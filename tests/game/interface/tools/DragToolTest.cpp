// The drag tools' shared state machine, driven through the tool controller in a new town of the built data with a
// probe tool that logs the spans it is asked about: a table of input sequences (press, drag, release, second click,
// windows, the map's edge), the bar it fills, right clicks and the tutorial's restriction.
#include "DragToolFixture.h"

#include "entity/ComponentDescription.h"
#include "interface/hud/BuildRequirementUI.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/tilemap/TileMap.h"

#include "ui/DialogInstance.h"
#include "ui/TextElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // A drag tool whose judgement the test sets; it logs "E<start>,<end>" per evaluation (once per frame of a span)
    // and "A<start>,<end>" per application, the tiles as letters of the test's tiles.
    class ProbeDragTool : public DragTool
    {
        REFLECTED_TYPE(ProbeDragTool);

    public:
        void Activate(ToolSetting*) override {}
        void Draw(Video::Context&, bool) override {}
        bool Apply(int32_t start, int32_t end) override
        {
            applied.push_back(Name(start) + "," + Name(end));
            return applyAnswer;
        }
        int32_t Evaluate(int32_t start, int32_t end, int32_t& labelMode, int32_t& width, int32_t& height,
                         int32_t& count) override
        {
            evaluated.push_back(Name(start) + "," + Name(end));
            labelMode = label;
            width = 7;
            height = 5;
            count = 7;
            return status;
        }

        static std::string Name(int32_t tile) { return tile == tileA ? "a" : tile == tileB ? "b" : "?"; }

        static std::vector<std::string> applied;
        static std::vector<std::string> evaluated;
        static bool applyAnswer;
        static int32_t status;
        static int32_t label;
        static int32_t tileA;
        static int32_t tileB;
    };

    REFLECTED_TYPE_DEFINE(ProbeDragTool, DragTool);
    std::vector<std::string> ProbeDragTool::applied;
    std::vector<std::string> ProbeDragTool::evaluated;
    bool ProbeDragTool::applyAnswer = true;
    int32_t ProbeDragTool::status = DragTool::StatusPossible;
    int32_t ProbeDragTool::label = DragTool::LabelCount;
    int32_t ProbeDragTool::tileA = -1;
    int32_t ProbeDragTool::tileB = -1;

    // One frame of a sequence: where the pointer is and whether the left button is held.
    enum DragStepAt
    {
        AtA,
        AtB,
        AtWindow,
        AtNoTile,
    };

    struct DragStep
    {
        DragStepAt at;
        bool down;
    };

    enum DragState
    {
        Idle,
        Marking,
        Awaiting,
    };

    struct DragSequence
    {
        const char* name;
        std::vector<DragStep> steps;
        DragState state;
        const char* start;  // "a", "b" or "" (not checked)
        const char* end;
        bool barOpen;
        std::vector<std::string> applied;
    };

    const DragSequence DragSequences[] = {
        {"a press over a tile starts marking with the bar", {{AtA, true}}, Marking, "a", "a", true, {}},
        {"a press over no tile does nothing", {{AtNoTile, true}}, Idle, "", "", false, {}},
        {"the end follows the pointer", {{AtA, true}, {AtB, true}}, Marking, "a", "b", true, {}},
        {"no tile keeps the end", {{AtA, true}, {AtB, true}, {AtNoTile, true}}, Marking, "a", "b", true, {}},
        {"a release elsewhere applies", {{AtA, true}, {AtB, true}, {AtB, false}}, Idle, "", "", false, {"a,b"}},
        {"a release on the start awaits a second click", {{AtA, true}, {AtA, false}}, Awaiting, "a", "a", true, {}},
        {"the second click elsewhere applies the span",
         {{AtA, true}, {AtA, false}, {AtB, false}, {AtB, true}}, Idle, "", "", false, {"a,b"}},
        {"the second click on the same tile gives one tile",
         {{AtA, true}, {AtA, false}, {AtA, true}}, Idle, "", "", false, {"a,a"}},
        {"a second click off the map applies nothing",
         {{AtA, true}, {AtA, false}, {AtNoTile, true}}, Idle, "", "", false, {}},
        {"over a window the bar closes and the state stays", {{AtA, true}, {AtWindow, true}}, Marking, "a", "a",
         false, {}},
        {"back over the map the bar reopens", {{AtA, true}, {AtWindow, true}, {AtB, true}}, Marking, "a", "b", true,
         {}},
        {"a release over a window goes idle", {{AtA, true}, {AtB, true}, {AtWindow, false}}, Idle, "", "", false, {}},
        {"a release off the map ends the span without applying",
         {{AtA, true}, {AtB, true}, {AtNoTile, false}}, Idle, "", "", false, {}},
    };

    struct DragToolTest : DragToolFixture::DragScenario
    {
        // The town with the crop field's tool replaced by the probe and chosen; tiles a and b two apart on the
        // yard's open ground.
        ProbeDragTool* StartProbe()
        {
            if (!Start())
                return nullptr;
            auto entry = tools->toolMap.Find(CreateDragDescription::TypeId());
            EXPECT_TRUE(entry.IsValid());
            entry->value.toolType = ProbeDragTool::TypeId();
            field = Kind(L"Game/Building/CropField.rsc");
            int32_t x = 0;
            int32_t y = 0;
            EXPECT_TRUE(FindOpenGround(3, 1, x, y));
            ProbeDragTool::tileA = TileAt(x, y);
            ProbeDragTool::tileB = TileAt(x + 2, y);
            ProbeDragTool::applied.clear();
            ProbeDragTool::evaluated.clear();
            ProbeDragTool::applyAnswer = true;
            ProbeDragTool::status = DragTool::StatusPossible;
            ProbeDragTool::label = DragTool::LabelCount;
            return Choose<ProbeDragTool>(field.Get());
        }

        void Play(const DragStep& step)
        {
            switch (step.at)
            {
            case AtA:
                FrameAt(ProbeDragTool::tileA, step.down);
                break;
            case AtB:
                FrameAt(ProbeDragTool::tileB, step.down);
                break;
            case AtWindow:
                Frame(step.down, false);
                break;
            case AtNoTile:
                FrameAt(-1, step.down);
                break;
            }
        }

        Object::ExternalPtr<ComponentDescription> field;
    };
}

TEST_F(DragToolTest, TheSpanFollowsTheInputSequences)
{
    ASSERT_NE(nullptr, StartProbe());
    for (const DragSequence& sequence : DragSequences)
    {
        SCOPED_TRACE(sequence.name);
        Frame(false, false);
        tools->SetTool(nullptr);
        ProbeDragTool* tool = Choose<ProbeDragTool>(field.Get());
        ASSERT_NE(nullptr, tool);
        ProbeDragTool::applied.clear();
        for (const DragStep& step : sequence.steps)
            Play(step);
        EXPECT_EQ(sequence.state != Idle, tool->dragging);
        EXPECT_EQ(sequence.state == Awaiting, tool->awaitingSecondClick);
        if (*sequence.start != '\0')
        {
            EXPECT_EQ(sequence.start, ProbeDragTool::Name(tool->startTile));
        }
        if (*sequence.end != '\0')
        {
            EXPECT_EQ(sequence.end, ProbeDragTool::Name(tool->endTile));
        }
        EXPECT_EQ(sequence.barOpen, tools->createBar != nullptr);
        EXPECT_EQ(sequence.applied, ProbeDragTool::applied);
        EXPECT_EQ(tool, tools->tool) << "the tool stays after a span";
    }
}

// Each frame of a span evaluates it from the start tile; the bar shows the count as one number, multiplies the costs
// by it and shows the status key in white while possible and red when not; the move sound ticks only when the end
// moves to another tile.
TEST_F(DragToolTest, TheBarShowsTheEvaluation)
{
    ASSERT_NE(nullptr, StartProbe());
    ProbeDragTool* tool = static_cast<ProbeDragTool*>(tools->tool);
    FrameAt(ProbeDragTool::tileA, true);
    EXPECT_TRUE(ProbeDragTool::evaluated.empty()) << "the press only opens the bar";
    tools->moveSoundDelay = System::Time();
    FrameAt(ProbeDragTool::tileB, true);
    EXPECT_EQ(std::vector<std::string>{"a,b"}, ProbeDragTool::evaluated);
    EXPECT_EQ(ProbeDragTool::tileB, tool->soundTile);
    EXPECT_GT(tools->moveSoundDelay, System::Time()) << "the move sound played";
    ASSERT_NE(nullptr, tools->createBar);
    const BuildRequirementUI* bar =
        static_cast<const BuildRequirementUI*>(tools->createBar->GetController(BuildRequirementUI::TypeId()));
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(7, bar->costMultiplier);
    UI::Element* icon = tools->createBar->FindElement(System::String(BuildRequirementUI::IconName)).Get();
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(ToolController::PlaceableIconColour, icon->GetColor());
    const UI::TextElement* status = dynamic_cast<const UI::TextElement*>(
        tools->createBar->FindElement(System::String(BuildRequirementUI::StatusName)).Get());
    ASSERT_NE(nullptr, status);
    EXPECT_EQ(System::String(L"Release to lay out the field."), static_cast<System::String>(status->GetText()));

    ProbeDragTool::status = DragTool::StatusTooLarge;
    tools->moveSoundDelay = System::Time();
    FrameAt(ProbeDragTool::tileB, true);
    EXPECT_EQ(System::Time(), tools->moveSoundDelay) << "the same end tile plays no move sound";
    EXPECT_EQ(ToolController::RefusedIconColour, icon->GetColor());
    EXPECT_EQ(System::String(L"A field is at most 12 x 12 tiles."), static_cast<System::String>(status->GetText()));
    EXPECT_EQ(2u, ProbeDragTool::evaluated.size());
    ProbeDragTool::status = 9;
    FrameAt(ProbeDragTool::tileB, true);
    EXPECT_TRUE(static_cast<System::String>(status->GetText()).IsEmpty()) << "a status past the list shows no key";
}

// A right click drops the span and keeps the tool; a second one drops the tool. The tutorial's restriction withholds
// right clicks.
TEST_F(DragToolTest, RightClicksDropTheSpanThenTheTool)
{
    ASSERT_NE(nullptr, StartProbe());
    ProbeDragTool* tool = static_cast<ProbeDragTool*>(tools->tool);
    FrameAt(ProbeDragTool::tileA, true);
    FrameAt(ProbeDragTool::tileB, true);
    ASSERT_TRUE(tool->dragging);
    RightClick(true);
    EXPECT_EQ(tool, tools->tool);
    EXPECT_FALSE(tool->dragging);
    EXPECT_EQ(nullptr, tools->createBar);
    FrameAt(ProbeDragTool::tileB, false);
    EXPECT_TRUE(ProbeDragTool::applied.empty()) << "the dropped span is not carried out";
    RightClick(false);
    EXPECT_EQ(nullptr, dynamic_cast<ProbeDragTool*>(tools->tool)) << "the tool is dropped";

    tool = Choose<ProbeDragTool>(field.Get());
    ASSERT_NE(nullptr, tool);
    tools->SetRestriction(true, field.Get(), nullptr, ProbeDragTool::tileA, ProbeDragTool::tileB, -1);
    FrameAt(ProbeDragTool::tileA, true);
    FrameAt(ProbeDragTool::tileB, true);
    RightClick(true);
    EXPECT_EQ(tool, tools->tool);
    EXPECT_TRUE(tool->dragging) << "the restriction withholds the right click";
    tools->SetRestriction(false, nullptr, nullptr, -1, -1, -1);
}
