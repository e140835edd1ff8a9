// The data builder's scroll bar, group, clip region and container descriptions: their own attributes, descriptions
// held by path or written inline, and the container they make laid out and scrolled.
#include "tools/BuilderFixture.h"

#include "engine/ui/InterfaceFixture.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "ui/ClipRegionDescription.h"
#include "ui/ClipRegionElement.h"
#include "ui/ContainerDescription.h"
#include "ui/ContainerElement.h"
#include "ui/Dialog.h"
#include "ui/GroupDescription.h"
#include "ui/GroupElement.h"
#include "ui/ScrollDescription.h"
#include "ui/ScrollElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    // Adds to the scratch folders a file with a sprite sheet, from which scroll bars take their
    // pieces, and a helper that turns a loaded description back into bytes for comparison.
    struct ContainerSources : BuilderFixture::Scratch
    {
        // A sheet "Panes.rsc:pieces" with "track" 6 x 3 and "bar" 4 x 2.
        void PutPanes(const std::string& body)
        {
            // The sheet names this material, and a pointer to a resource that no source makes
            // would fail the build.
            Put(L"Look.rsc", "<Material/>");
            // Pixels take four bytes, so the track is 6 * 3 * 4 = 72 bytes of 255. The sizes
            // matter: the layout checks below get the thickness of the bars from the 6 x 3 track.
            Put(L"Pieces/Track.png", BuilderFixture::Png(6, 3, BuilderFixture::Bytes(6 * 3 * 4, 255)));
            Put(L"Pieces/Bar.png", BuilderFixture::Png(4, 2, BuilderFixture::Bytes(4 * 2 * 4, 255)));
            // The body lands inside the same <Resources> element, so its descriptions can point at
            // the sheet as ":pieces".
            Put(L"Panes.rsc", "<Resources>\n"
                              "<SpriteSheet id=\"pieces\" material=\"Look.rsc\">\n"
                              "  <Sprite name=\"track\" picture=\"Pieces/Track.png\"/>\n"
                              "  <Sprite name=\"bar\" picture=\"Pieces/Bar.png\"/>\n"
                              "</SpriteSheet>\n" +
                                  body + "</Resources>\n");
        }

        template <typename T>
        static BuilderFixture::Bytes SavedOf(const T* resource)
        {
            // The cast is needed because loaded resources are const and Saved is given a mutable
            // object.
            return InterfaceFixture::Saved(*const_cast<T*>(resource));
        }
    };
}

TEST_F(ContainerSources, DescriptionsBuildByPathAndInline)
{
    // Across is held by path from both Column and Pane, while other descriptions are written where
    // they are used. Window is inline too, but its id lets it be loaded by name like a top-level
    // resource.
    PutPanes("<ScrollDescription id=\"Across\" sheet=\":pieces\" trackStart=\"track\" trackMiddle=\"track\"\n"
             "    trackEnd=\"track\" barStart=\"bar\" barMiddle=\"bar\" barEnd=\"bar\" hoverMiddle=\"bar\"\n"
             "    vertical=\"false\" endInset=\"2\" barColor=\"0x80FF0000\"/>\n"
             "<GroupDescription id=\"Column\" paddingTop=\"1\">\n"
             "  <Child description=\":Across\"/>\n"
             "  <Child><ClipRegionDescription id=\"Window\" width=\"30\" height=\"-4\"/></Child>\n"
             "  <Child><GroupDescription/></Child>\n"
             "</GroupDescription>\n"
             "<ContainerDescription id=\"Pane\" width=\"0\" height=\"50\" spacing=\"3\" shrinkHeight=\"true\"\n"
             "    horizontalBar=\":Across\">\n"
             "  <Content><GroupDescription minWidth=\"40\" minHeight=\"200\"/></Content>\n"
             "  <VerticalBar><ScrollDescription sheet=\":pieces\" trackStart=\"track\"/></VerticalBar>\n"
             "</ContainerDescription>\n"
             "<ClipRegionDescription id=\"Frame\" content=\":Column\"/>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    BuilderFixture::CacheOnOutput cache(Output(L""));

    const auto* across = LoadBuilt<UI::ScrollDescription>(L"Panes.rsc:Across");
    const auto* column = LoadBuilt<UI::GroupDescription>(L"Panes.rsc:Column");
    const auto* pane = LoadBuilt<UI::ContainerDescription>(L"Panes.rsc:Pane");
    const auto* frame = LoadBuilt<UI::ClipRegionDescription>(L"Panes.rsc:Frame");
    const auto* window = LoadBuilt<UI::ClipRegionDescription>(L"Panes.rsc:Window");
    ASSERT_TRUE(across != nullptr && column != nullptr && pane != nullptr && frame != nullptr && window != nullptr);

    // The builder stores an absent tool-tip name as an empty string of its own (a terminator alone).
    ResourceWriter::ElementFields base;
    base.toolTipName = System::String(L"");
    ResourceWriter::ScrollFields scroll;
    scroll.element = base;
    scroll.sheet = System::Filename(L"Panes.rsc:pieces");
    // The order is that of the element's pieces: three for the track, three for the bar, three for
    // the hovered bar. The source names only the middle hovered piece, so index 7 is "bar" while 6
    // and 8 are empty.
    const wchar_t* const names[UI::ScrollElement::PieceCount] = {L"track", L"track", L"track", L"bar", L"bar",
                                                                 L"bar",   L"",      L"bar",   L""};
    // Pieces without a sprite also get an explicit empty string, for the same reason as the
    // tool-tip name.
    for (int32_t k = 0; k < UI::ScrollElement::PieceCount; ++k)
        scroll.names[k] = System::String(names[k]);
    scroll.vertical = false;
    scroll.endInset = 2;
    scroll.barColor = 0x80FF0000;
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& s) { ResourceWriter::WriteScrollDescriptionData(s, scroll); }),
              SavedOf(across));

    ResourceWriter::GroupFields group;
    group.element = base;
    // Set on the group's copy, so that base stays without padding for the clip region and the
    // container below.
    group.element.paddingTop = 1;
    group.children.Add(System::Filename(L"Panes.rsc:Across"));
    group.children.Add(System::Filename(L"Panes.rsc:Window"));
    // An inline child without an id is named after its parent and its index among all children,
    // counted from 0. Across is 0 and Window is 1, so the nested group becomes Column_Child2.
    group.children.Add(System::Filename(L"Panes.rsc:Column_Child2"));
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& s) { ResourceWriter::WriteGroupDescriptionData(s, group); }),
              SavedOf(column));

    ResourceWriter::ClipRegionFields clip;
    clip.element = base;
    clip.content = System::Filename(L"Panes.rsc:Column");
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& s) { ResourceWriter::WriteClipRegionDescriptionData(s, clip); }),
              SavedOf(frame));
    // A negative height comes through as written; it is neither refused nor raised to 0.
    EXPECT_EQ(-4, window->GetHeight());

    ResourceWriter::ContainerFields container;
    container.element = base;
    container.width = 0;
    container.height = 50;
    container.spacing = 3;
    container.shrinkHeight = true;
    container.horizontalBar = System::Filename(L"Panes.rsc:Across");
    // The inline bar and content have no ids, so they take Pane's id and the name of the slot they
    // stand in.
    container.verticalBar = System::Filename(L"Panes.rsc:Pane_VerticalBar");
    container.content = System::Filename(L"Panes.rsc:Pane_Content");
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& s) { ResourceWriter::WriteContainerDescriptionData(s, container); }),
              SavedOf(pane));

    // The container: a content 40 wide, a vertical bar 6 wide after 3, a horizontal bar 3 high after 3.
    const UI::Dialog dialog;
    std::unique_ptr<UI::Element> made(pane->CreateInstance(&dialog));
    ASSERT_NE(nullptr, made);
    // The type is settled before the static_cast, which checks nothing itself.
    ASSERT_EQ(UI::ContainerElement::TypeId(), made->Type());
    auto* scrolled = static_cast<UI::ContainerElement*>(made.get());
    scrolled->ComputeLayout(0, 0, 300, 300);
    // A width of 0 leaves the size to the content: 40 for the content, 3 of spacing and 6 for the
    // vertical bar make 49, well within the 300 offered. The height is fixed at 50, although the
    // content asks for 200.
    EXPECT_EQ(49, scrolled->GetLayoutWidth());
    EXPECT_EQ(50, scrolled->GetLayoutHeight());
    ASSERT_NE(nullptr, scrolled->GetVerticalBar());
    ASSERT_NE(nullptr, scrolled->GetHorizontalBar());
    // The horizontal bar takes 3 and the spacing another 3 from the height, which leaves 50 - 3 -
    // 3 = 44 for the visible part of the content.
    EXPECT_EQ(44, scrolled->GetClipRegion()->GetHeight());
    EXPECT_TRUE(scrolled->GetClipRegion()->GetContent()->IsDerivedFrom(UI::GroupElement::TypeId()));
}

TEST_F(ContainerSources, BadDescriptionsFailWithTheirLine)
{
    const struct
    {
        std::string source;
        std::wstring message;
    } cases[] = {
        {"<ContainerDescription content=\"Look.rsc\">\n<Content><GroupDescription/></Content></ContainerDescription>",
         L"src/F.rsc(1): bad value of \"content\""},
        {"<ContainerDescription>\n<Content/></ContainerDescription>", L"src/F.rsc(2): <Content> holds one description"},
        {"<ContainerDescription>\n<Content><GroupDescription/></Content>\n<Content><GroupDescription/></Content>"
         "</ContainerDescription>",
         L"src/F.rsc(3): unknown element <Content> in <ContainerDescription>"},
        {"<GroupDescription>\n<Child><Material/></Child></GroupDescription>",
         L"src/F.rsc(2): unknown element <Material> in <Child>"},
        {"<GroupDescription>\n<Child description=\"Look.rsc\"/></GroupDescription>",
         L"src/F.rsc(2): the resource \"Look.rsc\" is a Material, not a ElementDescription"},
        {"<ClipRegionDescription\nwidth=\"wide\"/>", L"src/F.rsc(2): bad value of \"width\""},
        {"<ScrollDescription\nvertical=\"sideways\"/>", L"src/F.rsc(2): bad value of \"vertical\""},
        {"<ScrollDescription\nsheet=\"Look.rsc\"/>",
         L"src/F.rsc(2): the resource \"Look.rsc\" is a Material, not a SpriteSheet"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        ClearFolders();
        // A resource of the wrong class for every pointer that names it, so those cases fail on
        // the class and not on a missing source.
        Put(L"Look.rsc", "<Material/>");
        Put(L"F.rsc", c.source);
        BuildRefused(c.message);
    }
}
