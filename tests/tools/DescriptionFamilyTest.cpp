// The data builder's element descriptions: the base fields as attributes, borders with their sheet and pieces,
// descriptions nested inline or named by path.
#include "tools/BuilderFixture.h"

#include "engine/ui/InterfaceFixture.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "ui/BorderDescription.h"
#include "ui/BorderElement.h"
#include "ui/Dialog.h"
#include "ui/Element.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    // Checks border descriptions by writing small sources into a scratch folder, building them and
    // looking at the result. A good source is loaded back through a cache on the build's output,
    // compared byte for byte with what the resource writer produces from the same fields, and then
    // turned into elements that are sized and laid out. A bad source has to be refused with a
    // message that gives its place and cause. The fixture adds only shared inputs to the scratch
    // folder, and these must be in place before the build that refers to them.
    struct DescriptionSources : BuilderFixture::Scratch
    {
        // A sheet "Dialog/Frames.rsc:pieces" of two pictures, "corner" 3 x 2 and "edge" 1 x 1, and a string table.
        void PutPieces()
        {
            // The sheet in Dialog/ names this material as "Look.rsc" although it lies in the root
            // folder, while its pictures are written as "../Pieces/...", relative to the sheet's
            // own folder.
            Put(L"Look.rsc", "<Material/>");
            // Four bytes a pixel: 3 * 2 * 4 = 24 bytes, all 255. Bytes is declared further down,
            // which works because a member function's body is compiled with the whole class known.
            Bytes corner(3 * 2 * 4, 255);
            Put(L"Pieces/Corner.png", BuilderFixture::Png(3, 2, corner));
            Put(L"Pieces/Edge.png", BuilderFixture::Png(1, 1, {255, 255, 255, 255}));
            // The frame's tool tip asks for "hint", which is the second entry, and the description
            // keeps that name, not a position.
            Put(L"Texts.rsc", "<StringTable id=\"tips\"><Entry name=\"other\">x</Entry>"
                              "<Entry name=\"hint\">A hint</Entry></StringTable>");
        }

        using Bytes = BuilderFixture::Bytes;
    };
}

// The compiled frame is checked from three sides: the pointers between the loaded descriptions,
// the saved bytes, and the elements made from it after layout.
TEST_F(DescriptionSources, ABorderWithAnInlineBorderBuildsLoadsAndLaysOut)
{
    PutPieces();
    // Covers three ways to give a border: inline without an id, inline with its own id
    // ("Deepest"), and by full path ("Plain"). A path that starts with ":" names a resource of the
    // same source.
    Put(L"Dialog/Frames.rsc",
        "<Resources>\n"
        "<SpriteSheet id=\"pieces\" material=\"Look.rsc\">\n"
        "  <Sprite name=\"corner\" picture=\"../Pieces/Corner.png\"/>\n"
        "  <Sprite name=\"edge\" picture=\"../Pieces/Edge.png\"/>\n"
        "</SpriteSheet>\n"
        "<BorderDescription id=\"Frame\" sheet=\":pieces\" topLeft=\"corner\" top=\"edge\" topRight=\"corner\"\n"
        "    left=\"edge\" center=\"edge\" right=\"edge\" bottomLeft=\"corner\" bottom=\"edge\" bottomRight=\"corner\"\n"
        "    paddingLeft=\"1\" paddingRight=\"2\" paddingTop=\"3\" paddingBottom=\"4\" minWidth=\"20\" minHeight=\"-5\"\n"
        "    alignment=\"BottomRight\" flags=\"events | dimmed 0x20000000\" color=\"0x80FF8040\" cursor=\"3\"\n"
        "    toolTipTable=\"Texts.rsc:tips\" toolTipName=\"hint\">\n"
        "  <Border>\n"
        "    <BorderDescription sheet=\":pieces\" topLeft=\"corner\" bottomRight=\"missing\" flags=\"8\">\n"
        "      <Border><BorderDescription id=\"Deepest\"/></Border>\n"
        "    </BorderDescription>\n"
        "  </Border>\n"
        "</BorderDescription>\n"
        "<BorderDescription id=\"Plain\" border=\"Dialog/Frames.rsc:Frame\"/>\n"
        "</Resources>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    // The loads below read through this cache, so it is set up after the build has filled the
    // output folder and before the first LoadBuilt.
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const UI::BorderDescription* frame = LoadBuilt<UI::BorderDescription>(L"Dialog/Frames.rsc:Frame");
    // An inline border without an id is named after its owner, "Frame" plus "_Border"; one with an
    // id, such as "Deepest", is found under that id alone.
    const UI::BorderDescription* inner = LoadBuilt<UI::BorderDescription>(L"Dialog/Frames.rsc:Frame_Border");
    const UI::BorderDescription* deepest = LoadBuilt<UI::BorderDescription>(L"Dialog/Frames.rsc:Deepest");
    const UI::BorderDescription* plain = LoadBuilt<UI::BorderDescription>(L"Dialog/Frames.rsc:Plain");
    const UI::SpriteSheet* sheet = LoadBuilt<UI::SpriteSheet>(L"Dialog/Frames.rsc:pieces");
    ASSERT_TRUE(frame != nullptr && inner != nullptr && deepest != nullptr && plain != nullptr && sheet != nullptr);
    // These compare addresses: a border reached through its owner must be the very object that its
    // path loads, not a second copy.
    EXPECT_EQ(inner, frame->GetBorder().Get());
    EXPECT_EQ(deepest, inner->GetBorder().Get());
    EXPECT_EQ(frame, plain->GetBorder().Get());

    // The compiled frame is the block the resource writer writes for the same fields.
    ResourceWriter::BorderFields expected;
    expected.element.paddingLeft = 1;
    expected.element.paddingRight = 2;
    expected.element.paddingTop = 3;
    expected.element.paddingBottom = 4;
    expected.element.minWidth = 20;
    // A negative minimum is accepted and arrives unchanged.
    expected.element.minHeight = -5;
    expected.element.alignment = 8;
    // The flags text mixes names, a "|" and a plain number; all of them are combined into one
    // value, including a bit given only as a number.
    expected.element.flags = UI::Element::FlagEvents | UI::Element::FlagDimmed | 0x20000000;
    expected.element.color = 0x80FF8040;
    expected.element.cursorIndex = 3;
    // The short ":pieces" and the nested border are stored as full paths with a backslash after
    // the folder, though the source and the loads here use a forward slash.
    expected.element.border = System::Filename(L"Dialog\\Frames.rsc:Frame_Border");
    expected.element.toolTipTable = System::Filename(L"Texts.rsc:tips");
    expected.element.toolTipName = System::String(L"hint");
    expected.sheet = System::Filename(L"Dialog\\Frames.rsc:pieces");
    // One name for each piece, row by row from the top left, so the corners sit at 0, 2, 6 and 8.
    // The loop below reads PieceCount of them, so the list must not be shorter than that.
    const wchar_t* const names[] = {L"corner", L"edge", L"corner", L"edge", L"edge",
                                    L"edge",   L"corner", L"edge", L"corner"};
    for (int32_t k = 0; k < UI::BorderElement::PieceCount; ++k)
        expected.names[k] = System::String(names[k]);
    // Comparing the saved bytes checks the fields and their order together, without needing a
    // getter for each one. The cast is there because Saved takes a non-const object.
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteBorderDescriptionData(stream, expected); }),
              InterfaceFixture::Saved(*const_cast<UI::BorderDescription*>(frame)));

    // The element tree: the frame, its border and the border's border, laid out over one rectangle.
    const UI::Dialog dialog;
    // The caller owns the new element, and the dialog it was created with is declared earlier and
    // so outlives it.
    std::unique_ptr<UI::Element> element(frame->CreateInstance(&dialog));
    ASSERT_NE(nullptr, element);
    EXPECT_EQ(System::String(L"Frame"), element->GetName());
    element->ComputeSize();
    // The size comes from the corner pictures: 3 + 3 = 6 wide and 2 + 2 = 4 high. Neither the
    // minWidth of 20 nor the paddings show in these two values.
    EXPECT_EQ(6, element->GetLayoutWidth());
    EXPECT_EQ(4, element->GetLayoutHeight());
    element->ComputeLayout(0, 0, 100, 50);
    // The paddings move the edges inwards from the rectangle 0, 0, 100, 50: left 0 + 1, top 0 + 3,
    // right 100 - 2 = 98, bottom 50 - 4 = 46.
    EXPECT_EQ(1, element->GetLayoutLeft());
    EXPECT_EQ(3, element->GetLayoutTop());
    EXPECT_EQ(98, element->GetLayoutRight());
    EXPECT_EQ(46, element->GetLayoutBottom());
    const UI::Element* border = element->GetBorder().Get();
    ASSERT_NE(nullptr, border);
    EXPECT_EQ(System::String(L"Frame_Border"), border->GetName());
    EXPECT_EQ(UI::Element::FlagNeedsSize | UI::Element::FlagFillHeight, border->GetElementFlags());
    const auto* borderPieces = static_cast<const UI::BorderElement*>(border);
    // "corner" is the first sprite of the sheet, hence index 0.
    EXPECT_EQ(UI::Sprite(sheet, 0), borderPieces->GetSprite(UI::BorderElement::PieceTopLeft));
    // "missing" names no sprite of the sheet. That does not stop the build; the piece just has no
    // valid sprite.
    EXPECT_FALSE(borderPieces->GetSprite(UI::BorderElement::PieceBottomRight).IsValid());
    // The border covers the full rectangle, not the padded one of the frame: left 0 instead of 1,
    // bottom 50 instead of 46. The border's own border does the same, with right at 100.
    EXPECT_EQ(0, border->GetLayoutLeft());
    EXPECT_EQ(50, border->GetLayoutBottom());
    ASSERT_TRUE(border->GetBorder().IsValid());
    EXPECT_EQ(100, border->GetBorder()->GetLayoutRight());
}

// The line breaks inside the sources put the fault on a known line, so a message that gave only
// the start of the element would not match.
TEST_F(DescriptionSources, BadDescriptionsFailWithTheirLine)
{
    const struct
    {
        std::string source;
        std::wstring message;
    } cases[] = {
        {"<Resources><BorderDescription id=\"A\">\n<Border>\n<BorderDescription id=\"A\"/></Border>"
         "</BorderDescription></Resources>",
         L"src/F.rsc(3): the identifier \"A\" is used twice in the source"},
        {"<BorderDescription>\n<Border><BorderDescription>\n<Border>\n<BorderDescription id=\"resource_Border\"/>"
         "</Border></BorderDescription></Border></BorderDescription>",
         L"src/F.rsc(4): the identifier \"resource_Border\" is used twice in the source"},
        {"<BorderDescription\nflags=\"events shiny\"/>",
         L"src/F.rsc(2): bad value of \"flags\" on <BorderDescription>: \"shiny\" is neither a flag name nor a whole "
         L"number"},
        {"<BorderDescription\ncolor=\"red\"/>", L"src/F.rsc(2): bad value of \"color\""},
        {"<BorderDescription\nalignment=\"Upward\"/>", L"src/F.rsc(2): bad value of \"alignment\""},
        {"<BorderDescription\nborder=\"Look.rsc\"/>",
         L"src/F.rsc(2): the resource \"Look.rsc\" is a Material, not a ElementDescription"},
        {"<BorderDescription\nsheet=\"Look.rsc\"/>",
         L"src/F.rsc(2): the resource \"Look.rsc\" is a Material, not a SpriteSheet"},
        {"<BorderDescription>\n<Border><BorderDescription/><BorderDescription/></Border></BorderDescription>",
         L"src/F.rsc(2): <Border> holds one description"},
        {"<BorderDescription>\n<Border><Material/></Border></BorderDescription>",
         L"src/F.rsc(2): unknown element <Material> in <Border>"},
        {"<BorderDescription>\n<Frame/></BorderDescription>",
         L"src/F.rsc(2): unknown element <Frame> in <BorderDescription>"},
    };
    for (const auto& c : cases)
    {
        // Files of the previous case must not take part in this build, so the material that some
        // cases refer to is written again each time.
        ClearFolders();
        Put(L"Look.rsc", "<Material/>");
        Put(L"F.rsc", c.source);
        BuildRefused(c.message);
    }
}
