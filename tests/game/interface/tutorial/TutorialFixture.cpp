/*
 * Builds the resources and small in-memory tutorials that the tutorial tests run on. At set-up the
 * parts, the two tutorial windows and the highlight dialog are written as compiled files, which
 * the tests later open by path. The probe setups and goals push a line per call into one static
 * log, so a test can read the order in which a runner started, updated, asked and ended them. The
 * base set-up has to come first, since the game and the controller are taken from it.
 */
#include "TutorialFixture.h"

#include "interface/hud/ToolUI.h"
#include "interface/tutorial/TutorialUI.h"
#include "object/ExternalFactory.h"
#include "resource-writer/ArrangementDescriptionWriter.h"
#include "resource-writer/ButtonDescriptionWriter.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "resource-writer/DialogWriter.h"
#include "resource-writer/ImageDescriptionWriter.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/TextDescriptionWriter.h"
#include "ui/DialogInstance.h"
#include "ui/SpriteSheet.h"

#include <gtest/gtest.h>

REFLECTED_TYPE_DEFINE(TutorialFixture::ProbeTutorialSetup, TutorialSetup);
REFLECTED_TYPE_DEFINE(TutorialFixture::ProbeTutorialGoal, TutorialGoal);

namespace TutorialFixture
{
    // The header's extern declaration gives this const external linkage; without it the name would
    // be private to this source file and other tests could not link to it.
    const System::Time TutorialFrame(static_cast<int64_t>(16666));
    std::vector<std::string> ProbeTutorialSetup::calls;

    ProbeTutorialSetup::~ProbeTutorialSetup() {}
    void ProbeTutorialSetup::Start() { calls.push_back("Start:" + tag); }
    void ProbeTutorialSetup::Update(const System::Time&) { calls.push_back("Update:" + tag); }
    void ProbeTutorialSetup::End() { calls.push_back("End:" + tag); }

    ProbeTutorialGoal::~ProbeTutorialGoal() {}
    // The question is logged before the answer is given, so a goal that says no still leaves its
    // mark. The runner is kept for tests to compare, and changing complete changes the next
    // answer.
    bool ProbeTutorialGoal::IsComplete(const System::Time&, TutorialInstance* runner)
    {
        ProbeTutorialSetup::calls.push_back("Ask:" + tag);
        lastRunner = runner;
        return complete;
    }

    namespace
    {
        // Turns a resource path into the file to write: the cache expands it, then it is mapped to
        // its compiled path, so that the files land where the resources are loaded from. The
        // factory is used unchecked and has to exist by then.
        System::Filename TutorialFileOf(const wchar_t* path)
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        System::Filename TutorialPart(const wchar_t* name)
        {
            return System::Filename((std::wstring(L"Tut\\Parts.rsc:") + name).c_str());
        }

        // The children are stored as paths in the order given, and that order matters: a search of
        // the decoy window's root meets its own nextButton ahead of the host's. The result is
        // returned so that the caller can assert on it.
        bool WriteTutorialGroup(const wchar_t* name, std::initializer_list<const wchar_t*> children,
                                int32_t width = 0, int32_t height = 0)
        {
            ResourceWriter::GroupFields group;
            group.element.minWidth = width;
            group.element.minHeight = height;
            group.element.alignment = 0;
            for (const wchar_t* child : children)
                group.children.Add(TutorialPart(child));
            return ResourceWriter::WriteGroupDescription(TutorialFileOf((std::wstring(L"Tut\\Parts.rsc:") + name).c_str()),
                                                         group);
        }
    }

    void TutorialTest::SetUp()
    {
        ControllerTest::SetUp();
        game->toolController = controller.get();
        // The log is static and outlives the fixture object, so calls left by an earlier test
        // would otherwise show up in this one.
        ProbeTutorialSetup::calls.clear();
        WriteWindows();
        WriteTutorialFiles();
    }

    void TutorialTest::TearDown()
    {
        ProbeTutorialSetup::calls.clear();
        // The game borrows the controller that the fixture holds, so the pointer is taken back
        // before the base tears down. The check covers a set-up that stopped before there was a
        // game.
        if (game)
            game->toolController = nullptr;
        ControllerTest::TearDown();
    }

    void TutorialTest::WriteTutorialFiles()
    {
        // googletest makes a new fixture object for each test, so the flag starts false every time
        // and stops a second call within the same test.
        if (tutorialFilesWritten)
            return;
        Collection::Array<UI::StringTable::Entry> entries;
        entries.Add(UI::StringTable::Entry{System::String(L"hello"), System::String(L"Welcome to the valley")});
        entries.Add(UI::StringTable::Entry{System::String(L"world"), System::String(L"Build a house")});
        ASSERT_TRUE(ResourceWriter::WriteStringTable(TutorialFileOf(TextsPath), entries));

        ResourceWriter::SpriteSheetDescription sheet;
        sheet.textureWidth = 64;
        sheet.textureHeight = 64;
        for (const wchar_t* name : {L"arrow", L"house", L"hut"})
        {
            UI::SpriteSheet::SpriteInfo sprite;
            sprite.name = System::String(name);
            sprite.width = ArrowSize;
            sprite.height = ArrowHeight;
            sheet.sprites.Add(sprite);
        }
        ASSERT_TRUE(ResourceWriter::WriteSpriteSheet(TutorialFileOf(SheetPath), sheet));

        ResourceWriter::TextFields text;
        for (const wchar_t* name : {L"preText", L"postText", L"pictureText"})
            ASSERT_TRUE(ResourceWriter::WriteTextDescription(TutorialFileOf((std::wstring(L"Tut\\Parts.rsc:") + name).c_str()),
                                                             text));
        ResourceWriter::ButtonFields button;
        button.element.minWidth = 8;
        button.element.minHeight = 8;
        for (const wchar_t* name : {L"nextButton", L"quitButton", L"buttonClose"})
            ASSERT_TRUE(
                ResourceWriter::WriteButtonDescription(TutorialFileOf((std::wstring(L"Tut\\Parts.rsc:") + name).c_str()),
                                                       button));
        ResourceWriter::TableFields table;
        table.rows = ImageRows;
        table.columns = ImageColumns;
        ASSERT_TRUE(ResourceWriter::WriteTableDescription(TutorialFileOf(L"Tut\\Parts.rsc:imageTable"), table));
        ResourceWriter::ImageFields image;
        image.width = 16;
        image.height = 16;
        ASSERT_TRUE(ResourceWriter::WriteImageDescription(TutorialFileOf(L"Tut\\Parts.rsc:pictureImage"), image));
        ASSERT_TRUE(ResourceWriter::WriteImageDescription(TutorialFileOf(L"Tut\\Parts.rsc:glow"), image));
        ResourceWriter::ImageFields arrow;
        arrow.sheet = System::Filename(SheetPath);
        arrow.spriteName = System::String(L"arrow");
        ASSERT_TRUE(ResourceWriter::WriteImageDescription(TutorialFileOf(L"Tut\\Parts.rsc:arrow"), arrow));

        ASSERT_TRUE(WriteTutorialGroup(L"picture", {L"pictureImage", L"pictureText"}));
        ASSERT_TRUE(WriteTutorialGroup(L"panel", {L"preText", L"postText", L"imageTable", L"nextButton", L"quitButton"}));
        ASSERT_TRUE(WriteTutorialGroup(L"host", {}));
        ASSERT_TRUE(WriteTutorialGroup(L"root", {L"buttonClose", L"host"}, 200, 120));
        // The extra nextButton comes from the same description as the panel's, yet becomes an
        // element of its own, so tests can tell a search from the root from one inside TutorialUI.
        ASSERT_TRUE(WriteTutorialGroup(L"decoyRoot", {L"nextButton", L"buttonClose", L"host"}, 200, 120));
        ASSERT_TRUE(WriteTutorialGroup(L"glowGroup", {L"glow"}));
        ASSERT_TRUE(WriteTutorialGroup(L"highlightRoot", {L"glowGroup", L"arrow"}));

        ResourceWriter::DialogFields dialog;
        ResourceWriter::DialogControllerFields frame;
        frame.typeId = ToolUI::TypeId();
        dialog.controllers.Add(frame);
        // TutorialUI gets the panel as its description and host as its group name, which puts the
        // panel's elements inside the root's host group.
        ResourceWriter::DialogControllerFields tutorial;
        tutorial.typeId = TutorialUI::TypeId();
        tutorial.description = TutorialPart(L"panel");
        tutorial.groupName = System::String(L"host");
        dialog.controllers.Add(tutorial);
        dialog.root = TutorialPart(L"root");
        ASSERT_TRUE(ResourceWriter::WriteDialog(TutorialFileOf(WindowPath), dialog));
        // The same fields are written again with another root, so both windows carry the same
        // controllers in the same order.
        dialog.root = TutorialPart(L"decoyRoot");
        ASSERT_TRUE(ResourceWriter::WriteDialog(TutorialFileOf(DecoyWindowPath), dialog));

        ResourceWriter::DialogFields highlight;
        highlight.root = TutorialPart(L"highlightRoot");
        ASSERT_TRUE(ResourceWriter::WriteDialog(TutorialFileOf(HighlightPath), highlight));
        // Set last: a failed ASSERT_TRUE returns from the function early and leaves the flag
        // false.
        tutorialFilesWritten = true;
    }

    ComponentDescription* TutorialTest::WindowType(const wchar_t* window) { return WindowKind({}, window); }

    TutorialStep* TutorialTest::Step(std::initializer_list<TutorialSetup*> setups,
                                     std::initializer_list<TutorialGoal*> goals, bool resumePoint)
    {
        TutorialStep* step = Made<TutorialStep>();
        step->resumePoint = resumePoint;
        for (TutorialSetup* setup : setups)
            step->setups.Add(Object::ExternalPtr<TutorialSetup>(setup));
        for (TutorialGoal* goal : goals)
            step->goals.Add(Object::ExternalPtr<TutorialGoal>(goal));
        return step;
    }

    Tutorial* TutorialTest::MakeTutorial(std::initializer_list<TutorialStep*> steps)
    {
        Tutorial* tutorial = Made<Tutorial>();
        tutorial->windowDescription = Object::ExternalPtr<ComponentDescription>(WindowType());
        for (TutorialStep* step : steps)
            tutorial->steps.Add(Object::ExternalPtr<TutorialStep>(step));
        return tutorial;
    }

    ProbeTutorialSetup* TutorialTest::Setup(const std::string& tag)
    {
        ProbeTutorialSetup* setup = Made<ProbeTutorialSetup>();
        setup->tag = tag;
        return setup;
    }

    ProbeTutorialGoal* TutorialTest::Goal(const std::string& tag, bool complete)
    {
        ProbeTutorialGoal* goal = Made<ProbeTutorialGoal>();
        goal->tag = tag;
        goal->complete = complete;
        return goal;
    }

    void TutorialTest::OpenRemembered()
    {
        controller->Startup();
        Frame();
    }

    void TutorialTest::Frame() { ui.Update(TutorialFrame); }

    void TutorialTest::RunnerFrame(TutorialInstance& runner)
    {
        runner.Update(TutorialFrame);
        Frame();
    }

    // A null window gives null, so a test can ask for an element without first checking that its
    // window opened. The raw pointer does not keep the element alive.
    UI::Element* TutorialTest::Named(const UI::DialogInstance* window, const wchar_t* name)
    {
        return window != nullptr ? window->FindElement(System::String(name)).Get() : nullptr;
    }
}
