// The data builder's number, progress-bar, graph and slider descriptions: a dialog holding one of each, compared
// with the resource writer's blocks and made into elements, and the sources it refuses.
#include "tools/BuilderFixture.h"

#include "engine/ui/InterfaceFixture.h"
#include "resource-writer/NumberDescriptionWriter.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/GraphDescription.h"
#include "ui/GraphElement.h"
#include "ui/NumberDescription.h"
#include "ui/NumberElement.h"
#include "ui/ProgressDescription.h"
#include "ui/ProgressElement.h"
#include "ui/SliderDescription.h"
#include "ui/SliderElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    using NumberSources = BuilderFixture::Scratch;
}

// Each description is checked by its bytes: Saved writes out the loaded object, and Data collects
// what the resource writer makes of the expected fields. Equal blocks also cover the fields that
// the source leaves out. After that the dialog is made into elements, to show that the parts work
// together.
TEST_F(NumberSources, ADialogWithANumberAProgressBarAGraphAndASliderBuildsAndMakesThem)
{
    Put(L"Look.rsc", "<Material/>");
    // The picture is 2 pixels wide and 3 high with four bytes a pixel, so 24 bytes. The width of 2
    // comes back at the end as the width of the slider's thumb.
    Put(L"Pieces/Dot.png", BuilderFixture::Png(2, 3, BuilderFixture::Bytes(2 * 3 * 4, 255)));
    // The range 0x30 to 0x39 holds the digits 0 to 9.
    Put(L"Font/Set.rsc", "<CharacterSet><Range first=\"0x30\" last=\"0x39\"/></CharacterSet>");
    Put(L"Font/Small.rsc", "<Font face=\"Tahoma\" height=\"13\" characterSet=\"Font/Set.rsc\" material=\"Look.rsc\"/>");
    Put(L"Pieces.rsc", "<SpriteSheet material=\"Look.rsc\"><Sprite name=\"dot\" picture=\"Pieces/Dot.png\"/></SpriteSheet>");
    // The number is nested in the slider but has an id of its own, so the progress bar can name it
    // by its full path. The first controller puts its progress bar into the group "Panel". The
    // second names no group, and its graph does not become a child of the panel.
    Put(L"Dialog/Gauges.rsc",
        "<Dialog>\n"
        "  <Root><GroupDescription id=\"Panel\"><Child>\n"
        "    <SliderDescription id=\"Volume\" sheet=\"Pieces.rsc\" trackLeft=\"dot\" thumb=\"dot\" trackOffset=\"2\"\n"
        "        thumbInset=\"1\" minimum=\"-1.5\" maximum=\"3\" steps=\"6\">\n"
        "      <ValueDisplay><NumberDescription id=\"Shown\" font=\"Font/Small.rsc\" numberType=\"Float\"\n"
        "          value=\"4\" floatValue=\"0.5\" showSign=\"true\"/></ValueDisplay>\n"
        "    </SliderDescription>\n"
        "  </Child></GroupDescription></Root>\n"
        "  <Controller class=\"DialogController\" group=\"Panel\">\n"
        "    <ProgressDescription id=\"Load\" sheet=\"Pieces.rsc\" fillLeft=\"dot\" backgroundRight=\"dot\"\n"
        "        text=\"Dialog/Gauges.rsc:Shown\"/>\n"
        "  </Controller>\n"
        "  <Controller class=\"DialogController\">\n"
        "    <GraphDescription id=\"History\" plotWidth=\"80\" plotHeight=\"40\" tickLength=\"2\" sheet=\"Pieces.rsc\"\n"
        "        line=\"dot\"/>\n"
        "  </Controller>\n"
        "</Dialog>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const UI::Dialog* dialog = LoadBuilt<UI::Dialog>(L"Dialog/Gauges.rsc");
    const auto* slider = LoadBuilt<UI::SliderDescription>(L"Dialog/Gauges.rsc:Volume");
    const auto* shown = LoadBuilt<UI::NumberDescription>(L"Dialog/Gauges.rsc:Shown");
    const auto* load = LoadBuilt<UI::ProgressDescription>(L"Dialog/Gauges.rsc:Load");
    const auto* history = LoadBuilt<UI::GraphDescription>(L"Dialog/Gauges.rsc:History");
    // One check covers all five pointers, as each of them is read through below.
    ASSERT_TRUE(dialog != nullptr && slider != nullptr && shown != nullptr && load != nullptr && history != nullptr);

    // The builder stores a missing text attribute as an empty text, not as none.
    const System::String noText(L"");
    // A resource without an id is stored under the name "resource", so the source's "Pieces.rsc"
    // has to be expected with that ending.
    const System::Filename sheet(L"Pieces.rsc:resource");
    ResourceWriter::SliderFields sliderFields;
    sliderFields.element.toolTipName = noText;
    // The child is stored as a reference to the nested number, not as a copy inside the slider.
    // The path is expected with a backslash although the sources use a forward slash.
    sliderFields.valueChild = System::Filename(L"Dialog\\Gauges.rsc:Shown");
    sliderFields.sheet = sheet;
    // All piece names are set to the empty text first and the two given ones after that. The other
    // way round, the loop would wipe them.
    for (System::String& name : sliderFields.names)
        name = noText;
    sliderFields.names[UI::SliderElement::PieceTrackLeft] = System::String(L"dot");
    sliderFields.names[UI::SliderElement::PieceThumb] = System::String(L"dot");
    sliderFields.trackOffset = 2;
    sliderFields.thumbInset = 1;
    sliderFields.minimum = -1.5f;
    sliderFields.maximum = 3.0f;
    sliderFields.steps = 6;
    // The pointer is to a const object, but saving goes through a reference that is not const,
    // hence the cast.
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteSliderDescriptionData(stream, sliderFields); }),
              InterfaceFixture::Saved(*const_cast<UI::SliderDescription*>(slider)));

    ResourceWriter::NumberFields numberFields;
    numberFields.element.toolTipName = noText;
    numberFields.font = System::Filename(L"Font\\Small.rsc:resource");
    // The type has to match the source's "Float", as it decides which of the two values below is
    // shown.
    numberFields.numberType = UI::NumberDescription::NumberFloat;
    // The whole number is stored even though the type is Float, so both values must be in the
    // block.
    numberFields.intValue = 4;
    numberFields.floatValue = 0.5f;
    numberFields.showSign = true;
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteNumberDescriptionData(stream, numberFields); }),
              InterfaceFixture::Saved(*const_cast<UI::NumberDescription*>(shown)));

    ResourceWriter::ProgressFields progressFields;
    progressFields.element.toolTipName = noText;
    progressFields.sheet = sheet;
    for (System::String& name : progressFields.names)
        name = noText;
    progressFields.names[UI::ProgressElement::PieceFillLeft] = System::String(L"dot");
    progressFields.names[UI::ProgressElement::PieceBackgroundRight] = System::String(L"dot");
    // This is the same number that the slider shows. Two descriptions may refer to one child.
    progressFields.textChild = System::Filename(L"Dialog\\Gauges.rsc:Shown");
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteProgressDescriptionData(stream, progressFields); }),
              InterfaceFixture::Saved(*const_cast<UI::ProgressDescription*>(load)));

    ResourceWriter::GraphFields graphFields;
    graphFields.element.toolTipName = noText;
    graphFields.plotWidth = 80;
    graphFields.plotHeight = 40;
    graphFields.tickLength = 2;
    graphFields.sheet = sheet;
    graphFields.lineName = System::String(L"dot");
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteGraphDescriptionData(stream, graphFields); }),
              InterfaceFixture::Saved(*const_cast<UI::GraphDescription*>(history)));

    // The instance gets a pointer to this object, so it is declared first and destroyed last.
    UI::UserInterface ui;
    UI::DialogInstance instance(&ui, dialog, nullptr, nullptr, nullptr, 0);
    UI::Element* panel = instance.GetRoot();
    ASSERT_NE(nullptr, panel);
    // The slider is the panel's own child and comes first. The controller's progress bar is added
    // after it.
    ASSERT_EQ(2, panel->ChildCount()) << "the slider, then the progress bar of the group's controller";
    ASSERT_NE(nullptr, panel->Child(1));
    EXPECT_EQ(UI::ProgressElement::TypeId(), panel->Child(1)->Type());
    ASSERT_NE(nullptr, panel->Child(0));
    // The type is asserted before the static_cast below, which checks nothing itself.
    ASSERT_EQ(UI::SliderElement::TypeId(), panel->Child(0)->Type());
    const auto* sliderElement = static_cast<const UI::SliderElement*>(panel->Child(0));
    EXPECT_EQ(3.0f, sliderElement->GetMaximumValue());
    // The thumb's name has led through the sheet to the picture, whose width is 2.
    EXPECT_EQ(2, sliderElement->GetSprite(UI::SliderElement::PieceThumb).Width());
    ASSERT_EQ(1, sliderElement->ChildCount()) << "the value display";
    ASSERT_NE(nullptr, sliderElement->Child(0));
    ASSERT_EQ(UI::NumberElement::TypeId(), sliderElement->Child(0)->Type());
    // The text comes from the float value 0.5 with two decimals, not from the whole number 4. The
    // plus sign is there because the source sets showSign.
    EXPECT_EQ(System::String(L"+0.50"), static_cast<const UI::NumberElement*>(sliderElement->Child(0))->GetCachedText());
}

TEST_F(NumberSources, BadValuesFailWithTheirLine)
{
    // <Text> appears in two cases for different reasons. A progress bar knows the element but
    // needs one description in it, while a slider does not know it at all; the slider's own child
    // element is <ValueDisplay>.
    const struct
    {
        std::string source;
        std::wstring message;
    } cases[] = {
        {"<NumberDescription\nnumberType=\"Double\"/>", L"src/F.rsc(2): bad value of \"numberType\""},
        {"<NumberDescription\nfont=\"Look.rsc\"/>", L"src/F.rsc(2): the resource \"Look.rsc\" is a Material, not a Font"},
        {"<GraphDescription\nplotWidth=\"-1\"/>", L"src/F.rsc(2): bad value of \"plotWidth\""},
        {"<SliderDescription\nmaximum=\"high\"/>", L"src/F.rsc(2): bad value of \"maximum\""},
        {"<ProgressDescription>\n<Text/></ProgressDescription>", L"src/F.rsc(2): <Text> holds one description"},
        {"<SliderDescription>\n<Text/></SliderDescription>",
         L"src/F.rsc(2): unknown element <Text> in <SliderDescription>"},
    };
    for (const auto& c : cases)
    {
        ClearFolders();
        // The material must exist for the case that names it as a font. Otherwise the lookup would
        // fail before the types are compared.
        Put(L"Look.rsc", "<Material/>");
        Put(L"F.rsc", c.source);
        BuildRefused(c.message);
    }
}
