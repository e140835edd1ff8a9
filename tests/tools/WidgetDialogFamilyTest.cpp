// The data builder's test dialog holding one of each interface widget (a text, a label, a labelled button with a
// tool tip, a check box and a container of a tall wrapped text), built from sources and run through a user interface
// by scripted input.
#include "tools/BuilderFixture.h"

#include "engine/input/ScriptedInput.h"
#include "engine/ui/ElementFixture.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/ClipRegionElement.h"
#include "ui/ContainerElement.h"
#include "ui/Dialog.h"
#include "ui/GroupElement.h"
#include "ui/LabelElement.h"
#include "ui/ScrollElement.h"
#include "ui/TextElement.h"
#include "ui/ToolTipDialog.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    constexpr uint32_t WidgetSourcesHoverColor = 0xFF00C000;

    struct WidgetSources : BuilderFixture::Scratch
    {
        void PutWidgetDialog()
        {
            Put(L"Look.rsc", "<Material/>");
            Put(L"Font/Set.rsc", "<CharacterSet><Range first=\"0x20\" last=\"0x7A\"/></CharacterSet>");
            Put(L"Font/Body.rsc",
                "<Font face=\"Tahoma\" height=\"13\" characterSet=\"Font/Set.rsc\" material=\"Look.rsc\"/>");
            Put(L"Pieces/White.png", BuilderFixture::Png(4, 4, BuilderFixture::Bytes(4 * 4 * 4, 255)));
            Put(L"Sheet.rsc", "<SpriteSheet material=\"Look.rsc\"><Sprite name=\"White\" picture=\"Pieces/White.png\"/>"
                              "</SpriteSheet>");
            // The engine's tool tip as the game data has it: "@0" in the text element "textToolTip".
            Put(L"Dialog/ToolTip.rsc",
                "<Resources>\n"
                "  <StringTable id=\"texts\"><Entry name=\"toolTip\">@0</Entry></StringTable>\n"
                "  <Dialog><Root><TextDescription id=\"textToolTip\" font=\"Font/Body.rsc\" stringTable=\":texts\"\n"
                "      textName=\"toolTip\" alignment=\"TopLeft\"/></Root></Dialog>\n"
                "</Resources>\n");
            std::string tall;
            for (int k = 0; k < 40; ++k)
                tall += "settlers carry timber and stone " + std::to_string(k) + " ";
            Put(L"Dialog/Widgets.rsc",
                "<Resources>\n"
                "  <StringTable id=\"texts\">\n"
                "    <Entry name=\"population\">Population: @0</Entry>\n"
                "    <Entry name=\"ok\">Build</Entry>\n"
                "    <Entry name=\"tip\">Places the house</Entry>\n"
                "    <Entry name=\"sound\">Sound</Entry>\n"
                "    <Entry name=\"tall\">" + tall + "</Entry>\n"
                "  </StringTable>\n"
                "  <BorderDescription id=\"Face\" sheet=\"Sheet.rsc\" center=\"White\" minWidth=\"100\" minHeight=\"24\"\n"
                "      alignment=\"TopLeft\"/>\n"
                "  <Dialog>\n"
                "    <Root><GroupDescription>\n"
                "      <Child><TextDescription id=\"Population\" font=\"Font/Body.rsc\" stringTable=\":texts\"\n"
                "          textName=\"population\" alignment=\"TopLeft\"/></Child>\n"
                "      <Child><LabelDescription id=\"Caption\" font=\"Font/Body.rsc\" stringTable=\":texts\" textName=\"ok\"\n"
                "          iconSheet=\"Sheet.rsc\" iconName=\"White\" alignment=\"TopLeft\" paddingTop=\"20\"/></Child>\n"
                "      <Child><ButtonDescription id=\"Ok\" normal=\":Face\" hover=\":Face\" pressed=\":Face\" disabled=\":Face\"\n"
                "          alignment=\"TopLeft\" paddingTop=\"40\" normalColor=\"0xFFFFFFFF\" hoverColor=\"0xFF00C000\"\n"
                "          pressedColor=\"0xFFC00000\" disabledColor=\"0xFF808080\" toolTipDialog=\"Dialog/ToolTip.rsc\"\n"
                "          toolTipTable=\":texts\" toolTipName=\"tip\">\n"
                "        <Label><LabelDescription font=\"Font/Body.rsc\" stringTable=\":texts\" textName=\"ok\"\n"
                "            iconSheet=\"Sheet.rsc\" iconName=\"White\" alignment=\"MiddleCenter\"/></Label>\n"
                "      </ButtonDescription></Child>\n"
                "      <Child><CheckDescription id=\"Sound\" normal=\":Face\" alignment=\"TopLeft\" paddingTop=\"80\">\n"
                "        <Label><LabelDescription font=\"Font/Body.rsc\" stringTable=\":texts\" textName=\"sound\"/></Label>\n"
                "        <CheckMark><BorderDescription sheet=\"Sheet.rsc\" center=\"White\" minWidth=\"8\" minHeight=\"8\"/>\n"
                "        </CheckMark>\n"
                "      </CheckDescription></Child>\n"
                "      <Child><ContainerDescription id=\"Scrolled\" width=\"140\" height=\"60\" spacing=\"2\"\n"
                "          alignment=\"TopLeft\" paddingTop=\"120\">\n"
                "        <Content><TextDescription font=\"Font/Body.rsc\" stringTable=\":texts\" textName=\"tall\" wrap=\"true\"\n"
                "            wrapWidth=\"120\" alignment=\"TopLeft\"/></Content>\n"
                "        <VerticalBar><ScrollDescription sheet=\"Sheet.rsc\" trackStart=\"White\" trackMiddle=\"White\"\n"
                "            trackEnd=\"White\" barStart=\"White\" barMiddle=\"White\" barEnd=\"White\" hoverStart=\"White\"\n"
                "            hoverMiddle=\"White\" hoverEnd=\"White\"/></VerticalBar>\n"
                "      </ContainerDescription></Child>\n"
                "    </GroupDescription></Root>\n"
                "  </Dialog>\n"
                "</Resources>\n");
        }
    };
}

// Built, the dialog makes one element of each class in source order. Run by scripted input: the button's label
// takes the hover colour, still time over the button opens the built tool tip with the table's text, a click reaches
// the dialog's handler, a click on the check box checks it, and the container scrolls its text by the wheel.
TEST_F(WidgetSources, TheTestDialogOfEveryWidgetBuildsAndRuns)
{
    PutWidgetDialog();
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const UI::Dialog* resource = LoadBuilt<UI::Dialog>(L"Dialog/Widgets.rsc");
    ASSERT_NE(nullptr, resource);
    ASSERT_NE(nullptr, LoadBuilt<UI::Dialog>(L"Dialog/ToolTip.rsc"));

    Input::Device* input = Input::Device::Get();
    ASSERT_NE(nullptr, input);
    ScriptedInput::Source source;
    input->ResetState();
    input->SetRawInputSource(&source);
    UI::UserInterface ui;
    auto* dialog = new ElementFixture::LoggingDialog(&ui, resource, nullptr, nullptr, nullptr, 0);
    ui.AddDialog(dialog);
    auto step = [&](int32_t x, int32_t y, bool left, int32_t wheel) {
        source.mouse.cursorX = x;
        source.mouse.cursorY = y;
        source.mouse.buttons[0] = left ? Input::RawInputSource::DownBit : 0;
        source.mouse.wheel = wheel;
        input->Update(ScriptedInput::Step);
        ui.Update(ScriptedInput::Step);
        ui.UpdateEvents();
    };
    step(600, 400, false, 0);

    UI::Element* root = dialog->GetRoot();
    ASSERT_TRUE(root != nullptr && root->Type() == UI::GroupElement::TypeId());
    const uint32_t classes[] = {UI::TextElement::TypeId(), UI::LabelElement::TypeId(), UI::ButtonElement::TypeId(),
                                UI::CheckElement::TypeId(), UI::ContainerElement::TypeId()};
    ASSERT_EQ(5, root->ChildCount());
    for (int32_t k = 0; k < 5; ++k)
        ASSERT_TRUE(root->Child(k) != nullptr && root->Child(k)->Type() == classes[k]) << "child " << k;
    const auto* population = static_cast<UI::TextElement*>(root->Child(0));
    EXPECT_EQ(1, population->GetParameterCount());
    EXPECT_EQ(std::wstring(L"Population: "),
              std::wstring(population->GetDisplayText().Get(), population->GetDisplayText().GetLength()));
    auto* button = static_cast<UI::ButtonElement*>(root->Child(2));
    auto* check = static_cast<UI::CheckElement*>(root->Child(3));
    auto* container = static_cast<UI::ContainerElement*>(root->Child(4));
    UI::Element* label = button->Child(UI::ButtonElement::SlotLabel);
    ASSERT_TRUE(label != nullptr && label->Type() == UI::LabelElement::TypeId());
    EXPECT_EQ(0xFFFFFFFFu, label->GetColor());

    // Hover: the label's colour; still time opens the tool tip over the button.
    const int32_t buttonX = (button->GetLayoutLeft() + button->GetLayoutRight()) / 2;
    const int32_t buttonY = (button->GetLayoutTop() + button->GetLayoutBottom()) / 2;
    for (int32_t k = 0; k < 20 && ui.GetToolTip() == nullptr; ++k)
        step(buttonX, buttonY, false, 0);
    EXPECT_EQ(WidgetSourcesHoverColor, label->GetColor());
    UI::DialogInstance* tip = ui.GetToolTip();
    ASSERT_NE(nullptr, tip);
    step(buttonX, buttonY, false, 0);
    ASSERT_TRUE(tip->GetRoot() != nullptr && tip->GetRoot()->Type() == UI::TextElement::TypeId());
    const auto* tipText = static_cast<const UI::TextElement*>(tip->GetRoot());
    EXPECT_EQ(std::wstring(L"Places the house"),
              std::wstring(tipText->GetDisplayText().Get(), tipText->GetDisplayText().GetLength()));

    // A click: the tool tip closes while the button is held, the handler gets ButtonActivated.
    dialog->events.clear();
    step(buttonX, buttonY, true, 0);
    EXPECT_EQ(nullptr, ui.GetToolTip());
    step(buttonX, buttonY, false, 0);
    int32_t activated = 0;
    for (const std::string& event : dialog->events)
        activated += event.find(" Activated(") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1, activated);

    const int32_t checkX = check->GetLayoutLeft() + 4;
    const int32_t checkY = check->GetLayoutTop() + 4;
    step(checkX, checkY, false, 0);
    step(checkX, checkY, true, 0);
    step(checkX, checkY, false, 0);
    EXPECT_TRUE(check->IsChecked());

    // The container: the text is taller than its window; a notch towards the end after a drag to the end of the
    // bar scrolls back, within the range.
    UI::ScrollElement* bar = container->GetVerticalBar();
    ASSERT_TRUE(bar != nullptr && container->GetClipRegion() != nullptr);
    EXPECT_GT(bar->GetMaxValue(), 0.0f);
    // At value 0 the bar begins at the track's start, inside the end inset; dragged down to the drag zone's edge.
    const int32_t grabX = (bar->GetLayoutLeft() + bar->GetLayoutRight()) / 2;
    const int32_t grabY = bar->GetLayoutTop() + bar->GetEndInset() + 2;
    step(grabX, grabY, false, 0);
    step(grabX, grabY, true, 0);
    step(grabX, bar->GetLayoutBottom() + 20, true, 0);
    step(grabX, bar->GetLayoutBottom() + 20, false, 0);
    EXPECT_FLOAT_EQ(bar->GetMaxValue(), bar->GetCurrentValue()) << "dragged to the end";
    const int32_t insideX = container->GetLayoutLeft() + 10;
    const int32_t insideY = container->GetLayoutTop() + 10;
    step(insideX, insideY, false, 0);  // the wheel counts over the container from the next update
    step(insideX, insideY, false, 120);
    for (int32_t k = 0; k < 8; ++k)
        step(insideX, insideY, false, 0);
    EXPECT_LT(bar->GetCurrentValue(), bar->GetMaxValue());
    EXPECT_GE(bar->GetCurrentValue(), 0.0f);
    EXPECT_EQ(static_cast<int32_t>(bar->GetCurrentValue()), container->GetClipRegion()->GetOffsetY());

    ui.CloseDialog(dialog);
    ui.Update(ScriptedInput::Step);
    input->SetRawInputSource(nullptr);
    input->ResetState();
}
