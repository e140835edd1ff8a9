// The data builder's combo-box descriptions: the button's slots and colours, the drop-down's list and item
// descriptions by path or inline, the items' string table, and what they make.
#include "tools/BuilderFixture.h"

#include "engine/ui/InterfaceFixture.h"
#include "resource-writer/ComboDescriptionWriter.h"
#include "ui/ComboDescription.h"
#include "ui/ComboElement.h"
#include "ui/Dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    using ComboSources = BuilderFixture::Scratch;
}

// The built combos are checked at two levels: the saved bytes of each one against the block the
// writer makes from fields set by hand, then the behaviour of the elements they create. Size mixes
// descriptions given by path with inline ones; Bare sets nothing and so shows the defaults.
TEST_F(ComboSources, CombosBuildWithTheirDropDownDescriptionsAndTable)
{
    Put(L"Dialog/Combos.rsc",
        "<Resources>\n"
        "<StringTable id=\"sizes\"><Entry name=\"s\">Small</Entry><Entry name=\"l\">Large</Entry></StringTable>\n"
        "<BorderDescription id=\"Face\"/>\n"
        "<LabelDescription id=\"Row\"/>\n"
        "<ComboDescription id=\"Size\" normal=\":Face\" minWidth=\"90\" hoverColor=\"0xFF000003\"\n"
        "    item=\":Row\" stringTable=\":sizes\">\n"
        "  <List><ListDescription/></List>\n"
        "  <Label><LabelDescription id=\"Shown\"/></Label>\n"
        "</ComboDescription>\n"
        "<ComboDescription id=\"Bare\"/>\n"
        "</Resources>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const auto* size = LoadBuilt<UI::ComboDescription>(L"Dialog/Combos.rsc:Size");
    const auto* bare = LoadBuilt<UI::ComboDescription>(L"Dialog/Combos.rsc:Bare");
    ASSERT_TRUE(size != nullptr && bare != nullptr);
    // The inline list description has no id, so its name is made of the combo's id, an underscore
    // and the slot's element: Size_List. The inline label carries an id and keeps it, which is why
    // the label slot below expects Shown.
    EXPECT_NE(nullptr, LoadBuilt<UI::ElementDescription>(L"Dialog/Combos.rsc:Size_List"));

    // The compiled combo is the block the resource writer writes for the same fields.
    ResourceWriter::ComboFields expected;
    expected.button.element.minWidth = 90;
    // The source gives no tool-tip name, yet the builder stores an empty string for it, so the
    // expected fields must set one to give the same bytes.
    expected.button.element.toolTipName = System::String(L"");
    expected.button.slots[UI::ButtonElement::StateNormal] = System::Filename(L"Dialog\\Combos.rsc:Face");
    expected.button.slots[UI::ButtonElement::SlotLabel] = System::Filename(L"Dialog\\Combos.rsc:Shown");
    expected.button.colors[UI::ButtonElement::StateHover] = 0xFF000003;
    expected.listDescription = System::Filename(L"Dialog\\Combos.rsc:Size_List");
    expected.itemDescription = System::Filename(L"Dialog\\Combos.rsc:Row");
    expected.table = System::Filename(L"Dialog\\Combos.rsc:sizes");
    // LoadBuilt hands out pointers to const while Saved is given a mutable object, hence the cast.
    EXPECT_EQ(InterfaceFixture::Data(
                  [&](IO::Stream& stream) { ResourceWriter::WriteComboDescriptionData(stream, expected); }),
              InterfaceFixture::Saved(*const_cast<UI::ComboDescription*>(size)));

    ResourceWriter::ComboFields empty;
    empty.button.element.toolTipName = System::String(L"");
    EXPECT_EQ(
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteComboDescriptionData(stream, empty); }),
        InterfaceFixture::Saved(*const_cast<UI::ComboDescription*>(bare)));

    // The table's entries are the items, the first current and shown.
    const UI::Dialog dialog;
    // The test owns what CreateInstance returns. The dialog is declared first, so both elements
    // are destroyed before the dialog they were made for.
    std::unique_ptr<UI::Element> element(size->CreateInstance(&dialog));
    ASSERT_TRUE(element != nullptr && element->Type() == UI::ComboElement::TypeId());
    const auto& combo = static_cast<const UI::ComboElement&>(*element);
    // Two entries make two items, Small at 0 and Large at 1. Stopping on any other count keeps
    // GetItemText(1) within the items.
    ASSERT_EQ(2, combo.GetItemCount());
    EXPECT_EQ(System::String(L"Large"), combo.GetItemText(1));
    EXPECT_EQ(0, combo.GetCurrentItem());
    std::unique_ptr<UI::Element> plain(bare->CreateInstance(&dialog));
    ASSERT_NE(nullptr, plain);
    // Without a table there is no item to choose, which the combo reports as -1 and not as 0.
    EXPECT_EQ(-1, static_cast<const UI::ComboElement&>(*plain).GetCurrentItem());
}

TEST_F(ComboSources, BadCombosFailWithTheirLine)
{
    const struct
    {
        std::string source;
        std::wstring message;
    } cases[] = {
        {"<ComboDescription\nlist=\"Look.rsc\"/>",
         L"src/F.rsc(2): the resource \"Look.rsc\" is a Material, not a ElementDescription"},
        {"<ComboDescription\nstringTable=\"Look.rsc\"/>",
         L"src/F.rsc(2): the resource \"Look.rsc\" is a Material, not a StringTable"},
        {"<ComboDescription\nitem=\"Missing.rsc\"/>", L"src/F.rsc(2): no source makes the resource \"Missing.rsc\""},
        {"<ComboDescription\npressedColor=\"red\"/>", L"src/F.rsc(2): bad value of \"pressedColor\""},
        {"<ComboDescription>\n<Item><LabelDescription/></Item><Item><LabelDescription/></Item></ComboDescription>",
         L"src/F.rsc(2): unknown element <Item> in <ComboDescription>"},
        {"<ComboDescription list=\"Look.rsc\">\n<List><ListDescription/></List></ComboDescription>",
         L"src/F.rsc(1): bad value of \"list\" on <ComboDescription>: the description is also written inline as "
         L"<List>"},
        {"<ComboDescription>\n<List></List></ComboDescription>", L"src/F.rsc(2): <List> holds one description"},
        {"<ComboDescription\nentries=\"3\"/>", L"src/F.rsc(2): unknown attribute \"entries\" on <ComboDescription>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        ClearFolders();
        // Look.rsc exists but is a Material, which brings out the wrong-class messages.
        // Missing.rsc is put nowhere, which brings out the other one.
        Put(L"Look.rsc", "<Material/>");
        Put(L"F.rsc", c.source);
        BuildRefused(c.message);
    }
}
