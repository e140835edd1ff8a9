// The main menu as the program runs it, over the built data (bin\WinData) on the real plug-in: every frame drawn and
// presented, the menu music with the window's focus, a game started from the menu playing its music, and the menu's
// buttons showing their labels as a player sees them.
#include "InterfaceDraw.h"
#include "Lumivex9Fixture.h"

#include "../tools/ChoiceTestDialogs.h"
#include "../X64Only.h"

#include "game/application/MenuRunScenario.h"

#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "object/ExternalFactory.h"
#include "ui/ButtonElement.h"
#include "ui/Dialog.h"
#include "ui/TextElement.h"

#include <gtest/gtest.h>

namespace
{
    class MenuRunDrawTest : public Lumivex9Test::ShownWindowOverCache
    {
    };

    // The background the menu's dialog is drawn over in the label test (the scene is not drawn there).
    constexpr uint32_t MenuLabelBackground = 0xFF000000;
    // A channel differing by more than this shows a glyph that a player can tell from the button's face.
    constexpr int MenuLabelContrast = 48;
    // Glyph pixels the shortest label ("Quit" in the body font) shows at least.
    constexpr int32_t MenuLabelLeastGlyphPixels = 20;
}

// The built data's main menu over its scene, then a game started from it by clicks through the new-game window
// with the global resources the program loads (the start conditions, terrains and climates it offers), in the
// smallest window: the new town opens on its start; losing the focus pauses it under the pause menu, whose "Main
// menu" leads back to the main menu.
TEST_F(MenuRunDrawTest, TheMenuRunsOverTheBuiltDataAndStartsAGame)
{
    ASSERT_TRUE(UseSmallestDisplayMode());
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const int32_t bit = cache->AquireLoadBit();
    {
        GlobalResources global;
        cache->SetLoadBit(bit);
        global.Load();
        cache->SetLoadBit(0);
        ASSERT_FALSE(global.startConditionList.IsNull());
        GameOptions options;
        FocusHold focus(System::Application::Get()->GetWindow());
        MenuRun::ShowTheMenuAndStartAGame(MenuRun::MenuRunStart::ByClicks);
    }
    cache->ReleaseLoadBit(bit);
}

// A town of the built data, started through the new-game window, saved from its pause menu into a new save, loaded
// again from the main menu as it was, and autosaved after a minute of the interface with the shortest autosave
// interval.
TEST_F(MenuRunDrawTest, ATownIsSavedLoadedFromTheMenuAndAutosaved)
{
    // Where 32-bit programs run emulated, drawing two menus and loading two games of the built data takes minutes;
    // the 32-bit game's saves, loads and windows are checked by the game's own tests and the run above.
    X64_ONLY("the 32-bit save, load and autosave menu run is left to the game's save and window tests");
    ASSERT_TRUE(UseSmallestDisplayMode());
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const int32_t bit = cache->AquireLoadBit();
    {
        GlobalResources global;
        cache->SetLoadBit(bit);
        global.Load();
        cache->SetLoadBit(0);
        ASSERT_TRUE(global.GetEmptySaveSprite().IsValid());
        FocusHold focus(System::Application::Get()->GetWindow());
        MenuRun::SaveLoadAndAutosaveATown();
    }
    cache->ReleaseLoadBit(bit);
}

// Each button of the built main menu, with the mouse away, over it, pressing it and disabled, draws its label's
// glyphs over its face in a colour that stands out from it: the frame differs, inside the label's box, from the same
// frame drawn with the label's colour fully transparent.
TEST_F(MenuRunDrawTest, TheMenuButtonsShowTheirLabels)
{
    const UI::Dialog* resource =
        Object::ExternalPtr<UI::Dialog>(System::Filename(LoopChain::MainMenuDialogPath)).Get();
    ASSERT_NE(nullptr, resource);
    ChoiceTestDialogs::Run run(resource);
    const struct
    {
        const wchar_t* button;
        const wchar_t* text;
    } buttons[] = {{L"buttonNew", L"New town"}, {L"buttonQuit", L"Quit"}};
    const struct
    {
        int32_t state;
        bool over;
        bool held;
        bool enabled;
    } states[] = {{UI::ButtonElement::StateNormal, false, false, true},
                  {UI::ButtonElement::StateHover, true, false, true},
                  {UI::ButtonElement::StatePressed, true, true, true},
                  {UI::ButtonElement::StateDisabled, false, false, false}};
    for (const auto& b : buttons)
    {
        Object::InternalPtr<UI::Element> found = run.dialog->FindElement(System::String(b.button));
        ASSERT_TRUE(found.IsValid() && found->Type() == UI::ButtonElement::TypeId()) << b.button;
        auto* button = static_cast<UI::ButtonElement*>(found.Get());
        ASSERT_GT(button->ChildCount(), UI::ButtonElement::SlotLabel);
        auto* label = static_cast<UI::TextElement*>(button->Child(UI::ButtonElement::SlotLabel));
        ASSERT_NE(nullptr, label);
        ASSERT_TRUE(label->IsDerivedFrom(UI::TextElement::TypeId()));
        EXPECT_EQ(System::String(b.text), label->GetDisplayText());
        const int32_t x = (button->GetLayoutLeft() + button->GetLayoutRight()) / 2;
        const int32_t y = (button->GetLayoutTop() + button->GetLayoutBottom()) / 2;
        for (const auto& s : states)
        {
            SCOPED_TRACE(testing::Message() << b.button << " in state " << s.state);
            // Away from every button: the screen's last pixel.
            const int32_t mouseX = s.over ? x : run.ui.GetUIWidth() - 1;
            const int32_t mouseY = s.over ? y : run.ui.GetUIHeight() - 1;
            button->Enable(s.enabled);
            run.Step(mouseX, mouseY, false);
            if (s.held)
                run.Step(mouseX, mouseY, true);
            ASSERT_EQ(s.state, button->GetState());

            const InterfaceDraw::Area box = InterfaceDraw::AreaOf(*label);
            ASSERT_GT(box.Size(), 0);
            const InterfaceDraw::Pixels shown = InterfaceDraw::Draw(*_context, run.ui, MenuLabelBackground);
            const uint32_t color = label->GetColor();
            label->SetColor(0);
            const InterfaceDraw::Pixels unseen = InterfaceDraw::Draw(*_context, run.ui, MenuLabelBackground);
            label->SetColor(color);

            int32_t glyphs = 0;
            for (int32_t py = box.top; py < box.bottom; ++py)
            {
                for (int32_t px = box.left; px < box.right; ++px)
                    glyphs += InterfaceDraw::Near(shown.At(px, py), unseen.At(px, py), MenuLabelContrast) ? 0 : 1;
            }
            EXPECT_GE(glyphs, MenuLabelLeastGlyphPixels) << "label colour 0x" << std::hex << color;
            if (s.held)
                run.Step(run.ui.GetUIWidth() - 1, run.ui.GetUIHeight() - 1, true);
        }
        button->Enable(true);
    }
    run.Step(run.ui.GetUIWidth() - 1, run.ui.GetUIHeight() - 1, false);
}
