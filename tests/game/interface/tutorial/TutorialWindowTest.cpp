// The tutorial window (its controller's elements, ids, hidden close button, buttons shown while enabled, the guarded
// quit to the main menu), the highlight's glow and bobbing arrow, and the pictures: toolbar icons and key names, fixed
// when made.
#include "TutorialFixture.h"

#include "application/GlobalResources.h"
#include "application/LoadingLoop.h"
#include "application/MenuLoop.h"
#include "application/StartLoop.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "interface/hud/Toolbar.h"
#include "interface/tutorial/TutorialHighlightDialog.h"
#include "interface/tutorial/TutorialImage.h"
#include "interface/tutorial/TutorialUI.h"
#include "object/ExternalFactory.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "save/SaveLoad.h"
#include "ui/ButtonElement.h"
#include "ui/Dialog.h"
#include "ui/GroupElement.h"
#include "ui/ImageElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#ifdef FindWindow
#undef FindWindow
#endif

using namespace TutorialFixture;

namespace
{
    using TutorialWindowTest = TutorialTest;

    // Reads an element's padding, which the interface keeps to itself.
    struct ProbeTutorialPadding : UI::Element
    {
        // The highlight places its arrow and glow by padding, so the tests read the left and top
        // values as a position on the screen.
        static int32_t Left(const UI::Element& element)
        {
            return static_cast<const ProbeTutorialPadding&>(element)._paddingLeft;
        }
        static int32_t Right(const UI::Element& element)
        {
            return static_cast<const ProbeTutorialPadding&>(element)._paddingRight;
        }
        static int32_t Top(const UI::Element& element)
        {
            return static_cast<const ProbeTutorialPadding&>(element)._paddingTop;
        }
        static int32_t Bottom(const UI::Element& element)
        {
            return static_cast<const ProbeTutorialPadding&>(element)._paddingBottom;
        }
    };

    // The start, loading and menu loops a return to the menu handed over; deleted with the record.
    struct TutorialHandedChain
    {
        // Follows the chain from the first loop: its target is taken as the loading loop, and that
        // loop's target as the last one. The casts are unchecked, so the caller must pass a
        // StartLoop. A null first loop, or a missing link, leaves the remaining pointers null.
        explicit TutorialHandedChain(Engine::UpdateLoop* first)
            : start(static_cast<StartLoop*>(first)),
              loading(start != nullptr ? static_cast<LoadingLoop*>(start->GetTarget()) : nullptr),
              target(loading != nullptr ? loading->GetTarget() : nullptr)
        {
        }
        // The record owns all three loops once built, so nothing else may delete them or keep
        // using them after it goes out of scope. Links that were missing are null, which delete
        // ignores.
        ~TutorialHandedChain()
        {
            delete target;
            delete loading;
            delete start;
        }
        // A copy would delete the same three loops a second time.
        TutorialHandedChain(const TutorialHandedChain&) = delete;
        TutorialHandedChain& operator=(const TutorialHandedChain&) = delete;

        // The constructor reads start to find loading, and loading to find target. Members are
        // initialised in declaration order, so these three must stay in this order.
        StartLoop* start;
        LoadingLoop* loading;
        Engine::UpdateLoop* target;
    };
}

// Drives the window frame by frame: a change to a button's state is checked after the next
// Frame(), and a quit asked for during a save has to survive frames until the save is over.
TEST_F(TutorialWindowTest, TheWindowShowsItsButtonsWhileEnabledAndQuitsToTheMenuOnce)
{
    ComponentDescription* type = WindowType();
    controller->Startup();
    // Toggling for this type opens its window; a frame runs before the controller and its elements
    // are looked up.
    UI::DialogInstance* window = controller->ToggleDescriptionWindow(type);
    Frame();
    TutorialUI* view = TutorialUI::Of(window);
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, view->preText);
    ASSERT_NE(nullptr, view->postText);
    ASSERT_NE(nullptr, view->imageTable);
    ASSERT_NE(nullptr, view->nextButton);
    ASSERT_NE(nullptr, view->quitButton);
    EXPECT_EQ(1400, view->nextButton->GetElementId());
    EXPECT_EQ(1401, view->quitButton->GetElementId());
    EXPECT_FALSE(Named(window, L"buttonClose")->IsVisible());
    EXPECT_TRUE(view->nextButton->IsVisible());

    // The two buttons are disabled by different means, one through Enable and the other through
    // the system flag, and both must lead to a hidden button.
    view->nextButton->Enable(false);
    // The first argument holds the flags to set and the second those to clear, so swapping them,
    // as done further down, enables the button again.
    view->quitButton->SetFlagsOnOff(UI::Element::FlagSystemDisabled, 0);
    Frame();
    EXPECT_FALSE(view->nextButton->IsVisible());
    EXPECT_FALSE(view->quitButton->IsVisible());
    view->nextButton->Enable(true);
    view->quitButton->SetFlagsOnOff(0, UI::Element::FlagSystemDisabled);
    Frame();
    EXPECT_TRUE(view->nextButton->IsVisible());
    EXPECT_TRUE(view->quitButton->IsVisible());

    // Quit waits for a running save, then hands the game a way back to the menu, once.
    auto* manager = new Save::SaveLoad();
    game->saveLoad = manager;
    // A running operation is what holds the return back. Without it the quit below could go
    // through at once and the waiting would not be tested.
    manager->SetOperation(Save::SaveLoad::OperationDelete, 0);
    // The activation is handed straight to the window, so the test needs no mouse position or
    // click. The request must only be remembered at this point, with no loop handed over.
    window->OnElementEvent(view->quitButton, UI::ElementEvent::ButtonActivated, TutorialUI::QuitButtonId, 0, 0, 0,
                           nullptr);
    EXPECT_TRUE(view->IsReturnPending());
    EXPECT_EQ(nullptr, game->nextLoop);
    // A frame passes while the operation is still set, which shows that waiting does not run out
    // after one update.
    Frame();
    EXPECT_EQ(nullptr, game->nextLoop);
    manager->SetOperation(Save::SaveLoad::OperationNone, 0);
    Frame();
    EXPECT_FALSE(view->IsReturnPending());
    EXPECT_EQ(nullptr, game->saveLoad) << "the game's manager went first";
    ASSERT_NE(nullptr, game->nextLoop);
    Engine::UpdateLoop* handed = game->nextLoop;
    // A second return must leave the loop already handed over in place; replacing it would lose
    // the only pointer to the first chain.
    view->ReturnToMainMenu();
    EXPECT_EQ(handed, game->nextLoop);
    // From here the record owns the handed loops. The assertion on nextLoop above matters, because
    // the next line goes through chain.loading without a check.
    TutorialHandedChain chain(handed);
    EXPECT_EQ(std::wstring(L"Dialog/Loading.rsc"), chain.loading->GetDialogPath().Get());
    EXPECT_NE(nullptr, dynamic_cast<MenuLoop*>(chain.target));
    // The record deletes the loops at the end of the scope, so the game's pointer is cleared first
    // and does not outlive them.
    game->nextLoop = nullptr;
}

// The glow reaches 13 units beyond each edge of the element; the arrow sits at its rotation's corner (45 as 0),
// bobbing 8 sin(pi t) along the diagonal, drawn turned by minus the rotation and kept on the screen.
TEST_F(TutorialWindowTest, TheHighlightFramesTheElementWithABobbingArrow)
{
    ComponentDescription* type = WindowType();
    controller->Startup();
    UI::DialogInstance* window = controller->ToggleDescriptionWindow(type);
    Frame();
    // The quit button serves merely as an element with a place on the screen. The frame above
    // comes first so that its layout edges are filled in when they are read below.
    UI::Element* target = TutorialUI::Of(window)->quitButton;
    const Object::ExternalPtr<UI::Dialog> dialog{System::Filename(HighlightPath)};
    ASSERT_TRUE(dialog.IsValid());
    const int32_t L = target->GetLayoutLeft();
    const int32_t T = target->GetLayoutTop();
    const int32_t R = target->GetLayoutRight();
    const int32_t B = target->GetLayoutBottom();
    const Video::Device* device = Video::Device::Get();
    // The device size is converted to interface units so that it can be compared with layout edges
    // and paddings.
    const int32_t screenWidth = ui.UIScaled(device->GetWidth());
    const int32_t screenHeight = ui.UIScaled(device->GetHeight());
    const float s = static_cast<float>(ArrowSize);

    const struct
    {
        int32_t rotation;
        // The times sample the sine: 0 s gives no offset, 0.25 s gives 8 sin(pi / 4), about 5.66,
        // 0.5 s the full 8, and 1.5 s gives -8, the arrow's farthest point from the element.
        float seconds;
    } cases[] = {{0, 0.0f}, {90, 0.0f}, {180, 0.0f}, {270, 0.0f}, {45, 0.0f}, {180, 0.5f}, {0, 0.25f}, {180, 1.5f}};
    for (const auto& c : cases)
    {
        // Each case gets a new highlight, so the seconds passed to OnUpdate are the whole time it
        // has run and no offset carries over from the case before.
        TutorialHighlightDialog highlight(&ui, dialog.Get(), window, target, c.rotation, nullptr);
        highlight.OnOpened();
        ASSERT_NE(nullptr, highlight.glowGroup);
        ASSERT_NE(nullptr, highlight.glow);
        ASSERT_NE(nullptr, highlight.arrow);
        // The time has to be advanced before the layout is updated, since the layout is where the
        // offset shows up in the padding.
        highlight.OnUpdate(System::Time(c.seconds));
        highlight.OnUpdateLayout();
        const float b = 8.0f * std::sin(std::numbers::pi_v<float> * c.seconds);
        // Starts from the top left corner, which rotations 0 and 45 keep. A positive offset moves
        // the arrow right and down, towards the element.
        float left = static_cast<float>(L) - s + b;
        float top = static_cast<float>(T) - s + b;
        // Bottom left corner: only the top changes, and the left keeps its value from above. The
        // offset is subtracted here because moving towards the element now means moving up.
        if (c.rotation == 90)
            top = static_cast<float>(B) - b;
        // Bottom right corner, with both signs reversed: at 0.5 s the arrow stands at R - 8 and B
        // - 8, at 1.5 s at R + 8 and B + 8.
        if (c.rotation == 180)
        {
            left = static_cast<float>(R) - b;
            top = static_cast<float>(B) - b;
        }
        // Top right corner: the left is replaced while the top stays at the value for the upper
        // edge.
        if (c.rotation == 270)
            left = static_cast<float>(R) - b;
        // The arrow stays on the screen where its corner would take it past an edge.
        left = std::clamp(left, 0.0f, static_cast<float>(screenWidth - ArrowSize));
        top = std::clamp(top, 0.0f, static_cast<float>(screenHeight - ArrowHeight));
        const UI::Element& arrow = *highlight.arrow;
        // The cast drops the fraction, so an expected 105.66 is compared as 105. After the clamp
        // the value is not negative, so this is the same as rounding down.
        EXPECT_EQ(static_cast<int32_t>(left), ProbeTutorialPadding::Left(arrow)) << c.rotation << " " << c.seconds;
        EXPECT_EQ(static_cast<int32_t>(top), ProbeTutorialPadding::Top(arrow)) << c.rotation << " " << c.seconds;
        EXPECT_EQ(0, ProbeTutorialPadding::Right(arrow));
        EXPECT_FLOAT_EQ(static_cast<float>(-c.rotation), highlight.arrow->GetRotation());
        const UI::Element& group = *highlight.glowGroup;
        EXPECT_EQ(L - 13, ProbeTutorialPadding::Left(group));
        EXPECT_EQ(T - 13, ProbeTutorialPadding::Top(group));
        // Right padding is the screen width less the group's left edge and its width, which comes
        // to screenWidth - R - 13. With L 100, R 140 and a width of 800 that is 800 - 87 - 66 =
        // 647.
        EXPECT_EQ(screenWidth - (L - 13) - (R - L + 26), ProbeTutorialPadding::Right(group));
        EXPECT_EQ(screenHeight - (T - 13) - (B - T + 26), ProbeTutorialPadding::Bottom(group));
    }

    // A building without a place on the screen shows no arrow and no glow.
    ComponentEntity* hut = Build(WindowKind({}));
    // With no window and no element given, the building is the only thing the highlight can point
    // at.
    TutorialHighlightDialog pointer(&ui, dialog.Get(), nullptr, nullptr, 0, hut);
    pointer.OnOpened();
    pointer.OnUpdateLayout();
    EXPECT_FALSE(pointer.arrow->IsVisible());
    EXPECT_FALSE(pointer.glowGroup->IsVisible());
    // The static call is given only the building, yet the open highlight must drop its pointer to
    // it, so that a building which goes away is not left referenced.
    TutorialHighlightDialog::ForgetEntity(hut);
    EXPECT_EQ(nullptr, pointer.targetEntity);
}

// Pictures: a toolbar entry's icon (its building type's toolbar icon, else its own), the primary key of an action or
// of a toolbar entry ("Unbound" without one).
TEST_F(TutorialWindowTest, PicturesShowToolbarIconsAndKeyNames)
{
    GlobalResources global;
    const Input::KeyMap* keys = Input::Configuration::Get()->GetKeyMap();
    const int32_t cancelDevice = keys->GetDeviceForId(GlobalResources::ActionCancel, 0);
    const int32_t cancelInput = keys->GetInputForId(GlobalResources::ActionCancel, 0);
    // The cancel action must have a primary key, because its number becomes part of the table key
    // written below.
    ASSERT_GE(cancelInput, 0);
    // Indexed by the device number from the key map, so the order of the names matters.
    const wchar_t* deviceNames[] = {L"Gamepad", L"Keyboard", L"Mouse"};
    Collection::Array<UI::StringTable::Entry> names;
    names.Add(UI::StringTable::Entry{System::String(L"Unbound"), System::String(L"none")});
    // The table key is the device name followed directly by the input number: device 1 with input
    // 27 would be "Keyboard27". Building it from the current key map keeps the test independent of
    // which key cancel is bound to.
    names.Add(UI::StringTable::Entry{
        System::String((std::wstring(deviceNames[cancelDevice]) + std::to_wstring(cancelInput)).c_str()),
        System::String(L"Esc")});
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    // The table is written to the compiled path of the same relative name that is loaded right
    // after, so the write must come first.
    ASSERT_TRUE(ResourceWriter::WriteStringTable(
        Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(L"Tut\\Keys.rsc"), true)),
        names));
    global.inputNames = Object::ExternalPtr<UI::StringTable>(System::Filename(L"Tut\\Keys.rsc"));
    ASSERT_TRUE(global.inputNames.IsValid());
    const Object::ExternalPtr<UI::Dialog> dialog{System::Filename(WindowPath)};
    const Object::ExternalPtr<UI::SpriteSheet> sheet{System::Filename(SheetPath)};
    ASSERT_TRUE(sheet.IsValid());

    // The icon sits on the building type and the toolbar entry for it has none of its own, so
    // "house" can only be found through the entry's target.
    ToolbarDescription* icon = Titled();
    icon->iconSheet = sheet;
    icon->iconName = System::String(L"house");
    ComponentDescription* house = KindOf({icon});
    Toolbar* build = Made<Toolbar>();
    build->targetDescription = Object::ExternalPtr<ComponentDescription>(house);
    build->keyId = GlobalResources::ActionCancel;
    Toolbar* plain = Made<Toolbar>();
    plain->iconSheet = sheet;
    plain->iconName = System::String(L"hut");
    // No key is bound to this id, which leads the key pictures to the "Unbound" entry.
    plain->keyId = 999;

    // Sets the shared element description and makes the picture. The caller owns the element and
    // it is deleted with the pointer.
    const auto picture = [&](TutorialImage& image) {
        image.elementDescription = Object::ExternalPtr<UI::ElementDescription>(System::Filename(PicturePath));
        return std::unique_ptr<UI::Element>(image.CreateElement(dialog.Get()));
    };
    const auto imageOf = [](UI::Element& element) {
        return static_cast<UI::ImageElement*>(element.FindElementType(UI::ImageElement::TypeId()))->GetSprite();
    };
    // Reads the text through its string table and index, so the check covers the table entry that
    // the picture chose.
    const auto textOf = [](UI::Element& element) {
        const UI::TextElement* text =
            static_cast<UI::TextElement*>(element.FindElementType(UI::TextElement::TypeId()));
        const System::String shown = text->GetText().GetStringTable()->GetText(text->GetText().Index());
        return std::wstring(shown.Get());
    };

    TutorialImageToolbarIcon buildIcon;
    buildIcon.toolbarEntry.path = build->GetPath();
    std::unique_ptr<UI::Element> element = picture(buildIcon);
    ASSERT_NE(nullptr, element);
    EXPECT_EQ(UI::Sprite(sheet, System::String(L"house")), imageOf(*element));
    TutorialImageToolbarIcon plainIcon;
    plainIcon.toolbarEntry.path = plain->GetPath();
    element = picture(plainIcon);
    EXPECT_EQ(UI::Sprite(sheet, System::String(L"hut")), imageOf(*element));

    TutorialImageInputKey key;
    key.keyId = GlobalResources::ActionCancel;
    element = picture(key);
    EXPECT_EQ(L"Esc", textOf(*element));
    key.keyId = 999;
    element = picture(key);
    EXPECT_EQ(L"none", textOf(*element));
    TutorialImageHotKey hotKey;
    // The hot key picture is given only the entry's path, so it has to take the key id from the
    // entry itself.
    hotKey.toolbarEntry.path = build->GetPath();
    element = picture(hotKey);
    EXPECT_EQ(L"Esc", textOf(*element));
    TutorialImageHotKey unboundKey;
    unboundKey.toolbarEntry.path = plain->GetPath();
    element = picture(unboundKey);
    EXPECT_EQ(L"none", textOf(*element));

    // Without a description nothing is made.
    TutorialImage bare;
    EXPECT_EQ(nullptr, bare.CreateElement(dialog.Get()));
}
