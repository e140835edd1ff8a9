// The data builder's tables, ribbons and relative layouts: their own fields and children, descriptions named by
// path or written inline.
#include "tools/BuilderFixture.h"

#include "engine/ui/InterfaceFixture.h"
#include "resource-writer/ArrangementDescriptionWriter.h"
#include "ui/BorderDescription.h"
#include "ui/Dialog.h"
#include "ui/LayoutDescription.h"
#include "ui/RibbonDescription.h"
#include "ui/RibbonElement.h"
#include "ui/TableDescription.h"
#include "ui/TableElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    using ArrangementSources = BuilderFixture::Scratch;

    // Makes the expected bytes by running one of the writer's functions on a stream in memory.
    // Fields is deduced from both arguments, so a fields struct can't be paired with the writer of
    // another family.
    template <typename Fields>
    InterfaceFixture::Bytes ArrangementBytes(const Fields& fields, void (*write)(IO::Stream&, const Fields&))
    {
        return InterfaceFixture::Data([&](IO::Stream& stream) { write(stream, fields); });
    }
}

TEST_F(ArrangementSources, TablesRibbonsAndLayoutsBuildAsTheWriterWritesThem)
{
    // The descriptions cover the ways to name a child: by path (":Plain" means this same file),
    // inline with an id, inline without one, and not at all. An inline one without an id is named
    // after its owner, the element and its index from 0, so the second cell of "Grid" gives
    // "Grid_Cell1".
    Put(L"Dialog/Arrange.rsc",
        "<Resources>\n"
        "<BorderDescription id=\"Plain\" minWidth=\"8\" minHeight=\"6\"/>\n"
        "<TableDescription id=\"Grid\" columns=\"3\" rows=\"2\" spacing=\"4\" alignment=\"TopLeft\">\n"
        "  <Cell row=\"1\" description=\":Plain\"/>\n"
        "  <Cell column=\"2\" row=\"0\"><BorderDescription minWidth=\"20\"/></Cell>\n"
        "</TableDescription>\n"
        "<RibbonDescription id=\"Strip\" vertical=\"true\" uniform=\"true\" spacing=\"5\">\n"
        "  <Item description=\":Plain\"/>\n"
        "  <Item/>\n"
        "  <Item><BorderDescription id=\"Named\" minHeight=\"9\"/></Item>\n"
        "</RibbonDescription>\n"
        "<LayoutDescription id=\"Anchored\">\n"
        "  <Item name=\"b\" horizontalAnchor=\"a\" verticalAnchor=\"a\" horizontal=\"rightOf\" vertical=\"center\"\n"
        "        x=\"4\" y=\"-2\" keepSpace=\"true\" description=\":Plain\"/>\n"
        "  <Item name=\"a\" horizontal=\"3\" vertical=\"offset\"><BorderDescription minWidth=\"30\"/></Item>\n"
        "</LayoutDescription>\n"
        "</Resources>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    // Has to come before the loads and outlive every use of the three pointers, which belong to
    // the cache it cleans at the end.
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const UI::TableDescription* grid = LoadBuilt<UI::TableDescription>(L"Dialog/Arrange.rsc:Grid");
    const UI::RibbonDescription* strip = LoadBuilt<UI::RibbonDescription>(L"Dialog/Arrange.rsc:Strip");
    const UI::LayoutDescription* anchored = LoadBuilt<UI::LayoutDescription>(L"Dialog/Arrange.rsc:Anchored");
    ASSERT_TRUE(grid != nullptr && strip != nullptr && anchored != nullptr);
    // Inline descriptions become resources of their own, which can be loaded by path like those
    // written at the top level.
    EXPECT_NE(nullptr, LoadBuilt<UI::BorderDescription>(L"Dialog/Arrange.rsc:Grid_Cell1"));
    EXPECT_NE(nullptr, LoadBuilt<UI::BorderDescription>(L"Dialog/Arrange.rsc:Named"));
    EXPECT_NE(nullptr, LoadBuilt<UI::BorderDescription>(L"Dialog/Arrange.rsc:Anchored_Item1"));

    // Attributes not given are written as the builder reads them: empty texts, not absent ones.
    const System::String empty(L"");
    ResourceWriter::TableFields table;
    table.element.alignment = 0;
    table.element.toolTipName = empty;
    table.columns = 3;
    table.rows = 2;
    table.spacing = 4;
    // Column, row, description. The first cell gives no column, which is stored as -1 and makes it
    // span the whole row. The short path ":Plain" is stored in full, with backslashes.
    table.cells.Add({-1, 1, System::Filename(L"Dialog\\Arrange.rsc:Plain")});
    table.cells.Add({2, 0, System::Filename(L"Dialog\\Arrange.rsc:Grid_Cell1")});
    // Comparing the saved bytes covers every field at once, also those left at their defaults in
    // the structs here. Saved takes a non-const reference, hence the cast.
    EXPECT_EQ(ArrangementBytes(table, &ResourceWriter::WriteTableDescriptionData),
              InterfaceFixture::Saved(*const_cast<UI::TableDescription*>(grid)));

    ResourceWriter::RibbonFields ribbon;
    ribbon.element.toolTipName = empty;
    ribbon.vertical = true;
    ribbon.uniform = true;
    ribbon.spacing = 5;
    ribbon.items.Add(System::Filename(L"Dialog\\Arrange.rsc:Plain"));
    // An <Item/> without a description is kept as an empty path, so the items after it do not move
    // up.
    ribbon.items.Add(System::Filename());
    ribbon.items.Add(System::Filename(L"Dialog\\Arrange.rsc:Named"));
    EXPECT_EQ(ArrangementBytes(ribbon, &ResourceWriter::WriteRibbonDescriptionData),
              InterfaceFixture::Saved(*const_cast<UI::RibbonDescription*>(strip)));

    ResourceWriter::LayoutFields layout;
    layout.element.toolTipName = empty;
    ResourceWriter::LayoutItemFields b;
    b.description = System::Filename(L"Dialog\\Arrange.rsc:Plain");
    b.name = System::String(L"b");
    // The anchor "a" is declared after "b" in the source, so an item may refer to a later one.
    b.horizontalAnchor = b.verticalAnchor = System::String(L"a");
    b.horizontalMode = UI::LayoutDescription::HorizontalRightOf;
    b.verticalMode = UI::LayoutDescription::VerticalCenter;
    b.xOffset = 4;
    b.yOffset = -2;
    b.keepSpace = true;
    ResourceWriter::LayoutItemFields a;
    a.description = System::Filename(L"Dialog\\Arrange.rsc:Anchored_Item1");
    a.name = System::String(L"a");
    a.horizontalAnchor = a.verticalAnchor = empty;
    // The source gives this mode as the number 3, not as a word; both forms are accepted.
    a.horizontalMode = UI::LayoutDescription::HorizontalLeftOf;
    a.verticalMode = UI::LayoutDescription::VerticalOffset;
    // The items are stored in source order, "b" before "a". The order by anchors comes only when
    // the elements are made.
    layout.items.Add(b);
    layout.items.Add(a);
    EXPECT_EQ(ArrangementBytes(layout, &ResourceWriter::WriteLayoutDescriptionData),
              InterfaceFixture::Saved(*const_cast<UI::LayoutDescription*>(anchored)));

    // The elements they make: the table's whole second row and one cell of the first.
    const UI::Dialog dialog;
    // The caller owns what CreateInstance returns. The dialog is declared first so that it
    // outlives the elements made with it.
    std::unique_ptr<UI::Element> element(grid->CreateInstance(&dialog));
    ASSERT_EQ(UI::TableElement::TypeId(), element->Type());
    // The sizes read below are worked out by this call, so it has to come first.
    element->ComputeSize();
    // The "Plain" cell makes every column at least 8 wide, and the inline border widens the last
    // one to 20: with two gaps of 4 that is 44.
    EXPECT_EQ(8 + 4 + 8 + 4 + 20, element->GetLayoutWidth());
    // The second row is 6 high from "Plain". Were the gap of 4 counted for the empty first row,
    // the height would be 10.
    EXPECT_EQ(6, element->GetLayoutHeight()) << "the first row's cell is 0 high: no spacing";
    std::unique_ptr<UI::Element> strip_(strip->CreateInstance(&dialog));
    ASSERT_EQ(3, strip_->ChildCount());
    // The item without a description still takes a child slot, which holds null, so code that
    // walks a ribbon's children must expect that.
    EXPECT_EQ(nullptr, strip_->Child(1));
    std::unique_ptr<UI::Element> anchoredElement(anchored->CreateInstance(&dialog));
    ASSERT_EQ(2, anchoredElement->ChildCount());
    // "b" hangs on "a", so "a" becomes child 0 although it is second in the source. Its name is
    // the one the builder gave to the inline border.
    EXPECT_EQ(System::String(L"Anchored_Item1"), anchoredElement->Child(0)->GetName()) << "the anchor is made first";
}

TEST_F(ArrangementSources, BadArrangementsFailWithTheirLine)
{
    const struct
    {
        std::string source;
        std::wstring message;
    } cases[] = {
        {"<TableDescription columns=\"300\"\nrows=\"300\"/>",
         L"src/F.rsc(2): bad value of \"rows\" on <TableDescription>: the table has more than 65536 cells"},
        {"<TableDescription\ncolumns=\"0\"/>", L"src/F.rsc(2): bad value of \"columns\""},
        {"<TableDescription>\n<Row/></TableDescription>", L"src/F.rsc(2): unknown element <Row> in <TableDescription>"},
        {"<RibbonDescription>\n<Item><BorderDescription/><BorderDescription/></Item></RibbonDescription>",
         L"src/F.rsc(2): <Item> holds one description"},
        {"<RibbonDescription><Item\ndescription=\"Look.rsc\"><BorderDescription/></Item></RibbonDescription>",
         L"src/F.rsc(2): bad value of \"description\" on <Item>: the description is also written inline"},
        {"<LayoutDescription><Item\nhorizontal=\"sideways\"/></LayoutDescription>",
         L"src/F.rsc(2): bad value of \"horizontal\""},
        {"<LayoutDescription><Item\nkeepSpace=\"perhaps\"/></LayoutDescription>", L"src/F.rsc(2): bad value of \"keepSpace\""},
        {"<LayoutDescription><Item\nanchor=\"a\"/></LayoutDescription>", L"src/F.rsc(2): unknown attribute \"anchor\""},
        {"<LayoutDescription><Item\ndescription=\"Look.rsc\"/></LayoutDescription>",
         L"src/F.rsc(2): the resource \"Look.rsc\" is a Material, not a ElementDescription"},
    };
    for (const auto& c : cases)
    {
        ClearFolders();
        // Look.rsc exists but holds a Material, so the last case fails on the type of the resource
        // and not on a missing file. ClearFolders removes it, so it is written again for each
        // case.
        Put(L"Look.rsc", "<Material/>");
        Put(L"F.rsc", c.source);
        BuildRefused(c.message);
    }
}
