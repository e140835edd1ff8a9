// The data builder's tutorial families: a tutorial with a step of every kind of picture, setup and goal, made with the
// game's classes and read back through the engine's cache (links stored as their targets' paths), and the sources it
// refuses.
#include "tools/BuilderFixture.h"

#include "entity/ComponentDescription.h"
#include "interface/goals/FinishTutorialGoal.h"
#include "interface/hud/Toolbar.h"
#include "interface/tutorial/Tutorial.h"
#include "interface/tutorial/TutorialSetupDialog.h"
#include "ui/Dialog.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    // Fixture whose PutParts writes the resources that tutorials link to but do not own: texts,
    // component descriptions, a toolbar entry, a picture and a dialog.
    struct TutorialSources : BuilderFixture::Scratch
    {
        void PutParts()
        {
            // Kept in a source of its own, so links from the tutorial must cross files. The string
            // table serves twice: as the step's text and, in the refusals, as a target of the
            // wrong class.
            Put(L"Game/Parts.rsc", "<Resources>\n"
                                   "  <StringTable id=\"texts\"><Entry name=\"hello\">Hello</Entry></StringTable>\n"
                                   "  <ComponentDescription id=\"house\"/>\n"
                                   "  <ComponentDescription id=\"window\"/>\n"
                                   "  <Toolbar id=\"entry\" keyId=\"35\"/>\n"
                                   "  <ImageDescription id=\"picture\" width=\"8\" height=\"8\"/>\n"
                                   "  <Dialog id=\"pointer\"><Root><GroupDescription/></Root></Dialog>\n"
                                   "</Resources>\n");
        }
    };
}

// Builds one step with four pictures, four setups and four goals, then loads only the finishing
// goal and walks from it to the tutorial, the step and the step's parts. The expected values are
// those written in the source.
TEST_F(TutorialSources, ATutorialLoadsAsTheGameReadsIt)
{
    PutParts();
    // The order of the <Image>, <Setup> and <Goal> lines fixes the indexes used below: for
    // pictures 0 is plain, 1 icon, 2 key and 3 hot; for setups 2 is restrict and 3 lock; for goals
    // 0 is count, 1 fast and 3 press.
    Put(L"Game/Tutorial.rsc",
        "<Resources>\n"
        "  <TutorialImage id=\"plain\" elementDescription=\"Game/Parts.rsc:picture\" column=\"2\" row=\"1\"/>\n"
        "  <TutorialImageToolbarIcon id=\"icon\" elementDescription=\"Game/Parts.rsc:picture\"\n"
        "      toolbarEntry=\"Game/Parts.rsc:entry\"/>\n"
        "  <TutorialImageInputKey id=\"key\" elementDescription=\"Game/Parts.rsc:picture\" keyId=\"8\"/>\n"
        "  <TutorialImageHotKey id=\"hot\" elementDescription=\"Game/Parts.rsc:picture\"\n"
        "      toolbarEntry=\"Game/Parts.rsc:entry\"/>\n"
        "  <TutorialSetupCamera id=\"camera\" startX=\"1\" startY=\"2\" endX=\"3\" endY=\"4\"/>\n"
        "  <TutorialSetupGameSpeed id=\"speed\" speed=\"5\" unpause=\"true\"/>\n"
        "  <TutorialSetupRestrictPlayer id=\"restrict\" startX=\"6\" startY=\"7\" endX=\"7\" endY=\"8\"\n"
        "      requiredRotation=\"90\" forcedDescription=\"Game/Parts.rsc:house\"/>\n"
        "  <TutorialSetupDialog id=\"lock\" targetElement=\"ToolbarDialog:homes\" arrowRotation=\"180\"\n"
        "      highlightDialog=\"Game/Parts.rsc:pointer\" targetDescription=\"Game/Parts.rsc:house\" targetIndex=\"2\">\n"
        "    <Allowed path=\"ToolbarDialog:homes\"/>\n"
        "    <Close path=\"DialogInstance:EntityUI\"/>\n"
        "  </TutorialSetupDialog>\n"
        "  <TutorialGoalCount id=\"count\" kind=\"JobsOfProfession\" target=\"3\" atLeast=\"true\"\n"
        "      subject=\"Game/Parts.rsc:house\" elementPath=\"a:b\"/>\n"
        "  <TutorialGoalGameSpeed id=\"fast\" speed=\"2\"/>\n"
        "  <TutorialGoalDialog id=\"open\" dialogPath=\"DialogInstance\" ownerDescription=\"Game/Parts.rsc:house\"/>\n"
        "  <TutorialGoalButton id=\"press\" buttonPath=\"DialogInstance:nextButton\" requireEnabled=\"true\"/>\n"
        "  <TutorialStep id=\"step\" resumePoint=\"true\" textTable=\"Game/Parts.rsc:texts\" preTextKey=\"hello\">\n"
        "    <Image path=\":plain\"/><Image path=\":icon\"/><Image path=\":key\"/><Image path=\":hot\"/>\n"
        "    <Setup path=\":camera\"/><Setup path=\":speed\"/><Setup path=\":restrict\"/><Setup path=\":lock\"/>\n"
        "    <Goal path=\":count\"/><Goal path=\":fast\"/><Goal path=\":open\"/><Goal path=\":press\"/>\n"
        "  </TutorialStep>\n"
        "  <Tutorial id=\"tutorial\" windowDescription=\"Game/Parts.rsc:window\" nextScenario=\"3\">\n"
        "    <Step path=\":step\"/>\n"
        "  </Tutorial>\n"
        "  <FinishTutorialGoal id=\"finish\" tutorial=\":tutorial\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    // A refused build ends the test with the builder's messages.
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const FinishTutorialGoal* finish = LoadBuilt<FinishTutorialGoal>(L"Game/Tutorial.rsc:finish");
    ASSERT_NE(nullptr, finish);
    // The tutorial is reached through the goal's link and not by a load of its own, which checks
    // that link as well.
    const Tutorial* tutorial = finish->tutorial.Get();
    ASSERT_NE(nullptr, tutorial);
    EXPECT_EQ(3, tutorial->nextScenario);
    // Kept for the path comparison with the restricting setup further down.
    const ComponentDescription* house = LoadBuilt<ComponentDescription>(L"Game/Parts.rsc:house");
    // This link is resolved to an object, so it is compared by address with a load of the same
    // path.
    EXPECT_EQ(LoadBuilt<ComponentDescription>(L"Game/Parts.rsc:window"), tutorial->windowDescription.Get());
    // The step is dereferenced right after this, so the count has to hold.
    ASSERT_EQ(1, tutorial->GetStepCount());
    const TutorialStep& step = *tutorial->GetStep(0);
    EXPECT_TRUE(step.resumePoint);
    EXPECT_EQ(LoadBuilt<UI::StringTable>(L"Game/Parts.rsc:texts"), step.textTable.Get());
    EXPECT_EQ(System::String(L"hello"), step.preTextKey);
    // The three counts are asserted because the lines below index into these lists.
    ASSERT_EQ(4, step.images.GetCount());
    ASSERT_EQ(4, step.setups.GetCount());
    ASSERT_EQ(4, step.goals.GetCount());
    EXPECT_EQ(2, step.images[0]->column);
    EXPECT_EQ(1, step.images[0]->row);
    // The list holds the common picture class; the type check shows that the derived class
    // survived the build and the load.
    EXPECT_TRUE(step.images[1]->IsA(TutorialImageToolbarIcon::TypeId()));
    const auto* icon = static_cast<TutorialImageToolbarIcon*>(step.images[1].Get());
    // This link keeps its target's path instead of an object. Both sides are compared as Filename,
    // the loaded entry's own path against the stored one.
    EXPECT_EQ(LoadBuilt<Toolbar>(L"Game/Parts.rsc:entry")->GetPath(), System::Filename(icon->toolbarEntry.path));
    // The 8 is the picture's own keyId; the toolbar entry in the parts has 35, so the two cannot
    // be mistaken for each other.
    EXPECT_EQ(8u, static_cast<TutorialImageInputKey*>(step.images[2].Get())->keyId);
    // static_cast checks nothing at run time, so the class is asserted before the fields are read
    // through it.
    ASSERT_TRUE(step.setups[2]->IsA(TutorialSetupRestrictPlayer::TypeId()));
    const auto* restrict = static_cast<TutorialSetupRestrictPlayer*>(step.setups[2].Get());
    EXPECT_EQ(90, restrict->requiredRotation);
    EXPECT_EQ(house->GetPath(), System::Filename(restrict->forcedDescription.path));
    // A link left out of the source arrives as an empty path.
    EXPECT_TRUE(restrict->selectableDescription.path.IsEmpty());
    ASSERT_TRUE(step.setups[3]->IsA(TutorialSetupDialog::TypeId()));
    const auto* lock = static_cast<TutorialSetupDialog*>(step.setups[3].Get());
    // The list is indexed on the next line, so its length is asserted. The allowed element arrives
    // as the plain text of its path.
    ASSERT_EQ(1, lock->allowedElements.GetCount());
    EXPECT_EQ(System::String(L"ToolbarDialog:homes"), lock->allowedElements[0]);
    ASSERT_EQ(1, lock->closeWindows.GetCount());
    // Unlike the path links of the restricting setup, this one resolves to the dialog object
    // itself.
    EXPECT_EQ(LoadBuilt<UI::Dialog>(L"Game/Parts.rsc:pointer"), lock->highlightDialog.Get());
    EXPECT_EQ(180, lock->arrowRotation);
    EXPECT_EQ(2, lock->targetIndex);
    const auto* count = static_cast<TutorialGoalCount*>(step.goals[0].Get());
    // The source writes the kind without the enumerator's prefix: "JobsOfProfession" arrives as
    // TutorialCountJobsOfProfession.
    EXPECT_EQ(static_cast<uint32_t>(TutorialCountJobsOfProfession), count->kind);
    EXPECT_EQ(3, count->target);
    EXPECT_TRUE(count->atLeast);
    EXPECT_EQ(System::String(L"a:b"), count->elementPath);
    EXPECT_EQ(2, static_cast<TutorialGoalGameSpeed*>(step.goals[1].Get())->speed);
    EXPECT_TRUE(static_cast<TutorialGoalButton*>(step.goals[3].Get())->requireEnabled);
}

// Each case is a whole source with one fault, and the build must stop with the message beside it.
TEST_F(TutorialSources, TutorialsTheGameCannotRunAreRefused)
{
    struct Case
    {
        const char* source;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"<Tutorial\n windowDescription=\"Game/Parts.rsc:window\"/>", L"src/P.rsc(1): a tutorial without steps"},
        {"<TutorialSetupDialog\n targetElement=\"a:b\"/>", L"src/P.rsc(1): a highlight without its \"highlightDialog\""},
        {"<TutorialImage\n column=\"1\"/>", L"src/P.rsc(1): a picture without its \"elementDescription\""},
        {"<FinishTutorialGoal/>", L"src/P.rsc(1): a goal without its \"tutorial\""},
        {"<TutorialGoalCount\n kind=\"Sheep\"/>", L"src/P.rsc(2): bad value of \"kind\""},
        {"<TutorialStep>\n<Image path=\"Game/Parts.rsc:texts\"/></TutorialStep>",
         L"src/P.rsc(2): the resource \"Game/Parts.rsc:texts\" is a StringTable, not a TutorialImage"},
        {"<TutorialStep>\n<Picture path=\":x\"/></TutorialStep>", L"src/P.rsc(2): unknown element <Picture> in <TutorialStep>"},
        {"<TutorialSetupRestrictPlayer\n forcedDescription=\"Game/Parts.rsc:texts\"/>",
         L"src/P.rsc(2): the resource \"Game/Parts.rsc:texts\" is a StringTable, not a ComponentDescription"},
    };
    for (const Case& c : cases)
    {
        // The folders are emptied before each case, then the parts are written again: several
        // cases link to them, and without them the build would have a second fault besides the one
        // under test.
        ClearFolders();
        PutParts();
        Put(L"P.rsc", c.source);
        BuildRefused(c.message);
    }
}
