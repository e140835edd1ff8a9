// The tutorial's paths to windows and elements, headless: the split at every ':', exact window and controller
// classes, elements by two, three (the controller's container first) or four parts (the entity owner's type), a
// controller part naming no class taken as the element, windows lacking a part passed over, the first match in the
// interface's order, and any string harmless.
#include "TutorialFixture.h"

#include "interface/hud/EntityUI.h"
#include "interface/hud/ToolUI.h"
#include "interface/tutorial/TutorialHighlightDialog.h"
#include "interface/tutorial/TutorialPaths.h"
#include "interface/tutorial/TutorialUI.h"
#include "ui/DialogInstance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef FindWindow
#undef FindWindow
#endif

using namespace TutorialFixture;

namespace
{
    using TutorialPathsTest = TutorialTest;

    // An empty part is made directly, since building a std::wstring from an empty String's pointer
    // would be undefined if that pointer were null.
    std::vector<std::wstring> TutorialPathParts(const wchar_t* path)
    {
        std::vector<std::wstring> parts;
        const Collection::Array<System::String> split = SplitTutorialPath(System::String(path));
        for (int32_t i = 0; i < split.GetCount(); ++i)
            parts.push_back(split[i].IsEmpty() ? std::wstring() : std::wstring(split[i].Get()));
        return parts;
    }
}

TEST(TutorialPathSplitTest, PathsSplitAtEveryColon)
{
    // An empty rest after the last colon makes no part, unless the path would then have none at
    // all. So "a::" gives "a" and one empty part, not two; ":" gives one empty part, and so does
    // the empty path.
    const struct
    {
        const wchar_t* path;
        std::vector<std::wstring> parts;
    } cases[] = {
        {L"MainMenuDialog", {L"MainMenuDialog"}},
        {L"DialogInstance:TutorialUI:nextButton", {L"DialogInstance", L"TutorialUI", L"nextButton"}},
        {L"a:b:", {L"a", L"b"}},
        {L"a::b", {L"a", L"", L"b"}},
        {L"a::", {L"a", L""}},
        {L":", {L""}},
        {L"", {L""}},
        {L":a", {L"", L"a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.parts, TutorialPathParts(c.path)) << std::wstring(c.path).size();
}

namespace
{
    // One expected lookup. For window cases the element is not read and stays null in the tables.
    struct TutorialPathCase
    {
        std::wstring path;
        UI::Element* element;
        UI::DialogInstance* window;
    };

    void ExpectTutorialPaths(const std::vector<TutorialPathCase>& windows, const std::vector<TutorialPathCase>& elements)
    {
        for (const auto& c : windows)
            EXPECT_EQ(c.window, FindTutorialDialog(System::String(c.path.c_str())))
                << std::string(c.path.begin(), c.path.end());
        for (const auto& c : elements)
        {
            // The out pointer starts at a bogus non-null value that is compared but not followed.
            // A lookup that fails without clearing it would leave 1 behind, and the cases
            // expecting a null window would catch that.
            UI::DialogInstance* found = reinterpret_cast<UI::DialogInstance*>(1);
            EXPECT_EQ(c.element, FindTutorialElement(System::String(c.path.c_str()), &found))
                << std::string(c.path.begin(), c.path.end());
            EXPECT_EQ(c.window, found) << std::string(c.path.begin(), c.path.end());
        }
    }
}

// Opens the decoy window, the tutorial window and the highlight dialog in that order, then looks
// paths up against them. The expected results depend on this order, because the first match wins
// and both tutorial windows have the same class and controllers.
TEST_F(TutorialPathsTest, PathsFindTheFirstWindowAndElementTheyName)
{
    ComponentDescription* tutorialType = WindowType();
    ComponentDescription* decoyType = WindowType(DecoyWindowPath);
    controller->Startup();
    UI::DialogInstance* decoy = controller->ToggleDescriptionWindow(decoyType);
    // The decoy gets an update of its own before the next window is opened, so the interface takes
    // them in a known order.
    Frame();
    UI::DialogInstance* tutorial = controller->ToggleDescriptionWindow(tutorialType);
    Frame();
    const Object::ExternalPtr<UI::Dialog> highlightDialog{System::Filename(HighlightPath)};
    ASSERT_TRUE(highlightDialog.IsValid());
    // This dialog is made by hand and given to the interface without the controller. Its root
    // holds no nextButton, so an element path starting with its class finds nothing.
    auto* highlight = new TutorialHighlightDialog(&ui, highlightDialog.Get(), nullptr, nullptr, 0, nullptr);
    ui.AddDialog(highlight);
    Frame();
    ASSERT_NE(nullptr, decoy);
    ASSERT_NE(nullptr, tutorial);
    UI::Element* decoyRootNext = decoy->GetRoot()->FindElement(System::String(L"nextButton"));
    UI::Element* decoyNext = TutorialUI::Of(decoy)->nextButton;
    UI::Element* decoyClose = Named(decoy, L"buttonClose");
    // Were these the same button, the cases below could not tell a search from the root from one
    // that starts in the controller's container.
    ASSERT_NE(decoyRootNext, decoyNext);

    // The decoy window is the first of its class: a two-part path finds its root's button, a three-part path the
    // controller's; a second part naming no class is the element's name.
    ExpectTutorialPaths(
        {
            {L"DialogInstance", nullptr, decoy},
            {L"DialogInstance:TutorialUI", nullptr, decoy},
            {L"DialogInstance:TutorialUI:", nullptr, decoy},
            {L"DialogInstance:EntityUI", nullptr, nullptr},
            {L"DialogInstance:NoSuchClass", nullptr, nullptr},
            {L"DialogInstance:TutorialUI:extra", nullptr, decoy},  // three parts: no controller test
            {L"TutorialHighlightDialog", nullptr, highlight},
            {L"UI::DialogInstance", nullptr, nullptr},
            {L"Object", nullptr, nullptr},
            {L"NoSuchWindow", nullptr, nullptr},
            {L"", nullptr, nullptr},
            {L"::::", nullptr, nullptr},
        },
        {
            {L"DialogInstance:nextButton", decoyRootNext, decoy},
            {L"DialogInstance:TutorialUI:nextButton", decoyNext, decoy},
            {L"DialogInstance:nextButton:extra", decoyRootNext, decoy},
            {L"DialogInstance:EntityUI:nextButton", nullptr, nullptr},
            {L"DialogInstance:TutorialUI:buttonClose", decoyClose, decoy},
            {L"DialogInstance:ToolUI:buttonClose:Anything", decoyClose, decoy},
            {L"DialogInstance", nullptr, nullptr},
            {L"DialogInstance:", nullptr, nullptr},
            {L"DialogInstance:missing", nullptr, nullptr},
            {L"TutorialHighlightDialog:nextButton", nullptr, nullptr},
            {L"NoSuchWindow:nextButton", nullptr, nullptr},
        });

    // An entity's window: its controller and its building type's file name find it; another type's name does not.
    ComponentDescription* hutType = WindowKind({});
    UI::DialogInstance* hutWindow = ToolController::OpenEntityWindow(Build(hutType));
    Frame();
    ASSERT_NE(nullptr, hutWindow);
    UI::Element* hutTitle = Named(hutWindow, L"labelTitle");
    // The names come from the types' own paths, so the cases do not rely on how WindowKind names
    // what it caches.
    const std::wstring hutName = hutType->GetPath().GetPathFilename().Get();
    const std::wstring otherName = tutorialType->GetPath().GetPathFilename().Get();
    // The decoy and tutorial windows have a ToolUI too but no labelTitle, so they are passed over
    // and the search goes on to the hut's window. For buttonClose the decoy already has the
    // element and answers first, and its fourth part does not rule it out, as that window was
    // opened for a type and not for an entity.
    ExpectTutorialPaths({{L"DialogInstance:EntityUI", nullptr, hutWindow}},
                        {
                            {L"DialogInstance:EntityUI:labelTitle", hutTitle, hutWindow},
                            {L"DialogInstance:ToolUI:labelTitle", hutTitle, hutWindow},
                            {L"DialogInstance:ToolUI:labelTitle:" + hutName, hutTitle, hutWindow},
                            {L"DialogInstance:ToolUI:labelTitle:" + hutName + L":ignored", hutTitle, hutWindow},
                            {L"DialogInstance:ToolUI:labelTitle:" + otherName, nullptr, nullptr},
                            {L"DialogInstance:ToolUI:buttonClose:Anything", decoyClose, decoy},
                        });

    // The tutorial window is reached once the decoy has gone.
    controller->ToggleDescriptionWindow(decoyType);
    // The second toggle closes the decoy, and this update lets it go before the lookup is tried
    // again.
    Frame();
    EXPECT_EQ(TutorialUI::Of(tutorial)->nextButton,
              FindTutorialElement(System::String(L"DialogInstance:TutorialUI:nextButton")));
    // Both windows are closed, with a last update to let that take effect, while highlightDialog
    // still holds the dialog's resource.
    ui.CloseDialog(highlight);
    ui.CloseDialog(hutWindow);
    Frame();
}
