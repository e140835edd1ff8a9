#pragma once

// The tutorial's tests: the tool controller's game shell (ToolControllerFixture) with a tutorial window of the test's
// own: a building type whose window carries ToolUI and TutorialUI (the tutorial's elements in the controller's
// group), a highlight dialog, a picture element (an image and a text), a string table, and probe setups and goals that
// log their calls. Tutorials and steps are made in memory and cached under paths of their own.

#include "game/interface/tools/ToolControllerFixture.h"

#include "interface/tutorial/Tutorial.h"
#include "interface/tutorial/TutorialGoal.h"
#include "interface/tutorial/TutorialInstance.h"
#include "interface/tutorial/TutorialSetup.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace TutorialFixture
{
    // The tutorial window: "buttonClose" and the group "host", which holds TutorialUI's group: "preText",
    // "postText", "imageTable" (2 rows, 3 columns), "nextButton", "quitButton".
    constexpr const wchar_t* WindowPath = L"Tut\\Window.rsc:resource";
    // A window with the same controllers whose root also holds a "nextButton" of its own, before the host.
    constexpr const wchar_t* DecoyWindowPath = L"Tut\\Decoy.rsc:resource";
    // "glowGroup" holding "glow", and "arrow" (sprite ArrowSize x ArrowHeight).
    constexpr const wchar_t* HighlightPath = L"Tut\\Highlight.rsc:resource";
    // A group holding an image "pictureImage" and a text "pictureText".
    constexpr const wchar_t* PicturePath = L"Tut\\Parts.rsc:picture";
    // "hello" and "world".
    constexpr const wchar_t* TextsPath = L"Tut\\Texts.rsc";
    constexpr const wchar_t* SheetPath = L"Tut\\Sheet.sps";
    constexpr int32_t ImageRows = 2;
    constexpr int32_t ImageColumns = 3;
    constexpr int32_t ArrowSize = 20;
    constexpr int32_t ArrowHeight = 30;

    // A setup that logs "Start:<tag>", "Update:<tag>", "End:<tag>".
    class ProbeTutorialSetup : public Object::InPlaceResource<ProbeTutorialSetup, TutorialSetup>
    {
        REFLECTED_TYPE(ProbeTutorialSetup);

    public:
        ~ProbeTutorialSetup() override;
        void Start() override;
        void Update(const System::Time&) override;
        void End() override;

        std::string tag;
        static std::vector<std::string> calls;
    };

    // A goal that logs "Ask:<tag>" and answers complete.
    class ProbeTutorialGoal : public Object::InPlaceResource<ProbeTutorialGoal, TutorialGoal>
    {
        REFLECTED_TYPE(ProbeTutorialGoal);

    public:
        ~ProbeTutorialGoal() override;
        bool IsComplete(const System::Time&, TutorialInstance* runner) override;

        std::string tag;
        bool complete = false;
        TutorialInstance* lastRunner = nullptr;
    };

    struct TutorialTest : ToolControllerFixture::ControllerTest
    {
        void SetUp() override;
        void TearDown() override;

        // Writes the dialogs, parts, texts and sheet; once per test.
        void WriteTutorialFiles();
        // The building type of the tutorial window (cached).
        ComponentDescription* WindowType(const wchar_t* window = WindowPath);
        // A cached step of the setups and goals.
        TutorialStep* Step(std::initializer_list<TutorialSetup*> setups, std::initializer_list<TutorialGoal*> goals,
                           bool resumePoint = false);
        // A cached tutorial of the steps over the window type.
        Tutorial* MakeTutorial(std::initializer_list<TutorialStep*> steps);
        ProbeTutorialSetup* Setup(const std::string& tag);
        ProbeTutorialGoal* Goal(const std::string& tag, bool complete);
        // Any cached resource of the class.
        template <typename T>
        T* Made()
        {
            return Cached<T>();
        }

        // The controller's start (the remembered windows opened) and an interface update that adds them.
        void OpenRemembered();
        // One interface update.
        void Frame();
        // One game update of the runner, then one interface update (goals run before the interface in a game).
        void RunnerFrame(TutorialInstance& runner);
        // The named element of the window.
        static UI::Element* Named(const UI::DialogInstance* window, const wchar_t* name);

        bool tutorialFilesWritten = false;
    };

    extern const System::Time TutorialFrame;
}
