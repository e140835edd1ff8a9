// The data builder's list, radio group, page set and tab set descriptions: their own attributes, descriptions held
// by path or written inline, tabs in order, and what they make.
#include "tools/BuilderFixture.h"

#include "engine/ui/InterfaceFixture.h"
#include "resource-writer/ChoiceDescriptionWriter.h"
#include "ui/Dialog.h"
#include "ui/ListDescription.h"
#include "ui/ListElement.h"
#include "ui/PageDescription.h"
#include "ui/RadioDescription.h"
#include "ui/TabDescription.h"
#include "ui/TabElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    // Adds to the scratch fixture a helper that gives the saved bytes of a loaded resource.
    struct ChoiceSources : BuilderFixture::Scratch
    {
        template <typename T>
        static BuilderFixture::Bytes ChoiceSavedOf(const T* resource)
        {
            // Loaded resources are const but Saved is given a mutable one, so the cast is kept in
            // this one place.
            return InterfaceFixture::Saved(*const_cast<T*>(resource));
        }
    };
}

// Builds the four kinds of description from one file and compares each one's saved bytes with a
// block the resource writer makes from hand-filled fields. The list and the tab set are then made
// into elements, to show that the references also work at run time.
TEST_F(ChoiceSources, DescriptionsBuildByPathAndInline)
{
    Put(L"Look.rsc", "<Material/>");
    // The data is width times height times four bytes, 6 * 3 * 4 = 72, all 255. The width of 6
    // comes back at the end as the width of the tab connector.
    Put(L"Pieces/Dot.png", BuilderFixture::Png(6, 3, BuilderFixture::Bytes(6 * 3 * 4, 255)));
    // Inline descriptions are nested here: the list's content is a container whose own content is
    // a ribbon. Neither has an id, so both depend on derived names.
    Put(L"Choices.rsc",
        "<Resources>\n"
        "<SpriteSheet id=\"pieces\" material=\"Look.rsc\"><Sprite name=\"dot\" picture=\"Pieces/Dot.png\"/></SpriteSheet>\n"
        "<GroupDescription id=\"Plain\"/>\n"
        "<ListDescription id=\"Names\" background=\":Plain\" highlightSheet=\":pieces\" highlight=\"dot\"\n"
        "    hoverColor=\"0xFF010203\" selectionColor=\"0xFF040506\">\n"
        "  <Content><ContainerDescription width=\"80\" height=\"40\"><Content><RibbonDescription vertical=\"true\"/>"
        "</Content></ContainerDescription></Content>\n"
        "</ListDescription>\n"
        "<RadioDescription id=\"Choice\" initialRadio=\"2\">\n"
        "  <Child description=\":Plain\"/>\n"
        "  <Child><GroupDescription/></Child>\n"
        "</RadioDescription>\n"
        "<PageDescription id=\"Book\"><Child description=\":Plain\"/></PageDescription>\n"
        "<TabDescription id=\"Tabs\" strip=\":Plain\" body=\":Plain\" connectorSheet=\":pieces\" connectorLeft=\"dot\"\n"
        "    connectorRight=\"dot\" margin=\"3\">\n"
        "  <Frame><GroupDescription/></Frame>\n"
        "  <Tab button=\":Plain\" container=\":Plain\"/>\n"
        "  <Tab container=\":Plain\"><Button><GroupDescription minWidth=\"7\"/></Button></Tab>\n"
        "</TabDescription>\n"
        "</Resources>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    BuilderFixture::CacheOnOutput cache(Output(L""));

    const auto* names = LoadBuilt<UI::ListDescription>(L"Choices.rsc:Names");
    const auto* choice = LoadBuilt<UI::RadioDescription>(L"Choices.rsc:Choice");
    const auto* book = LoadBuilt<UI::PageDescription>(L"Choices.rsc:Book");
    const auto* tabs = LoadBuilt<UI::TabDescription>(L"Choices.rsc:Tabs");
    ASSERT_TRUE(names != nullptr && choice != nullptr && book != nullptr && tabs != nullptr);

    // None of the four sets an attribute of the base element, so they share these fields.
    ResourceWriter::ElementFields base;
    base.toolTipName = System::String(L"");
    ResourceWriter::ListFields list;
    list.element = base;
    // The short form ":Plain" is stored as the full path, with the file's name in front.
    list.background = System::Filename(L"Choices.rsc:Plain");
    // Named after the owner and the element that holds it: "Names" and <Content>.
    list.content = System::Filename(L"Choices.rsc:Names_Content");
    list.highlightSheet = System::Filename(L"Choices.rsc:pieces");
    list.highlightName = System::String(L"dot");
    list.hoverColor = 0xFF010203;
    list.selectionColor = 0xFF040506;
    // Data runs the lambda on a stream and returns the bytes written, which puts both sides of the
    // comparison in the same form.
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& s) { ResourceWriter::WriteListDescriptionData(s, list); }),
              ChoiceSavedOf(names));

    ResourceWriter::RadioFields radio;
    radio.group.element = base;
    radio.group.children.Add(System::Filename(L"Choices.rsc:Plain"));
    // The number is the child's place among all children, counted from 0, not among the inline
    // ones: child 0 is given by path, so the first inline child is Child1.
    radio.group.children.Add(System::Filename(L"Choices.rsc:Choice_Child1"));
    radio.initialRadio = 2;
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& s) { ResourceWriter::WriteRadioDescriptionData(s, radio); }),
              ChoiceSavedOf(choice));

    ResourceWriter::PageFields pages;
    pages.group.element = base;
    pages.group.children.Add(System::Filename(L"Choices.rsc:Plain"));
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& s) { ResourceWriter::WritePageDescriptionData(s, pages); }),
              ChoiceSavedOf(book));

    ResourceWriter::TabFields tab;
    tab.element = base;
    tab.strip = System::Filename(L"Choices.rsc:Plain");
    tab.body = System::Filename(L"Choices.rsc:Plain");
    tab.frame = System::Filename(L"Choices.rsc:Tabs_Frame");
    tab.connectorSheet = System::Filename(L"Choices.rsc:pieces");
    tab.connectorNames[UI::TabElement::ConnectorLeft] = System::String(L"dot");
    // The source names only the left and right connectors; the middle one still has its entry.
    tab.connectorNames[UI::TabElement::ConnectorMiddle] = System::String(L"");
    tab.connectorNames[UI::TabElement::ConnectorRight] = System::String(L"dot");
    tab.margin = 3;
    tab.tabs.Add({System::Filename(L"Choices.rsc:Plain"), System::Filename(L"Choices.rsc:Plain")});
    // Each entry holds the button and then the container. This tab is the second, index 1, and
    // only its button is inline, so the derived name joins the owner, the tab's number and the
    // part: "Tabs_Tab1Button".
    tab.tabs.Add({System::Filename(L"Choices.rsc:Tabs_Tab1Button"), System::Filename(L"Choices.rsc:Plain")});
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& s) { ResourceWriter::WriteTabDescriptionData(s, tab); }),
              ChoiceSavedOf(tabs));

    // The list finds its items ribbon through the inline container; the tab set has its connector.
    const UI::Dialog dialog;
    std::unique_ptr<UI::Element> made(names->CreateInstance(&dialog));
    ASSERT_NE(nullptr, made);
    // An unchecked cast: it relies on a list description making a ListElement.
    auto& madeList = static_cast<UI::ListElement&>(*made);
    EXPECT_NE(nullptr, madeList.GetItems());
    EXPECT_FALSE(madeList.IsDisabled());
    // The list sets no width of its own; the 80 is that of its inline container.
    EXPECT_EQ(80, madeList.GetWidth());
    std::unique_ptr<UI::Element> madeTabs(tabs->CreateInstance(&dialog));
    ASSERT_NE(nullptr, madeTabs);
    // The sprite's name has been resolved through the sheet: 6 is the width of Dot.png.
    EXPECT_EQ(6, static_cast<UI::TabElement&>(*madeTabs).GetConnector(UI::TabElement::ConnectorLeft).Width());
    EXPECT_EQ(2, static_cast<UI::TabElement&>(*madeTabs).GetTabCount());
}

TEST_F(ChoiceSources, BadDescriptionsFailWithTheirLine)
{
    const struct
    {
        std::string source;
        std::wstring message;
    } cases[] = {
        {"<TabDescription>\n<Tab><Material/></Tab></TabDescription>",
         L"src/F.rsc(2): unknown element <Material> in <Tab>"},
        {"<TabDescription>\n<Tab\nbutton=\"Look.rsc\"/></TabDescription>",
         L"src/F.rsc(3): the resource \"Look.rsc\" is a Material, not a ElementDescription"},
        {"<TabDescription>\n<Tab\nsize=\"2\"/></TabDescription>", L"src/F.rsc(3): unknown attribute \"size\" on <Tab>"},
        {"<ListDescription\nhoverColor=\"grey\"/>", L"src/F.rsc(2): bad value of \"hoverColor\""},
        {"<RadioDescription\ninitialRadio=\"first\"/>", L"src/F.rsc(2): bad value of \"initialRadio\""},
        {"<PageDescription>\n<Page/></PageDescription>", L"src/F.rsc(2): unknown element <Page> in <PageDescription>"},
    };
    for (const auto& c : cases)
    {
        // Prints the source of the case along with a failure, since all cases share the checks
        // below.
        SCOPED_TRACE(c.source);
        // Without this the F.rsc and the built output of the case before would still be there.
        ClearFolders();
        Put(L"Look.rsc", "<Material/>");
        Put(L"F.rsc", c.source);
        BuildRefused(c.message);
    }
}
