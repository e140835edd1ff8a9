// The data builder's images, animated images and document texts: their attributes and children, compiled as the
// resource writer writes the same fields, and recorded drawings reached through a resource list.
#include "tools/BuilderFixture.h"

#include "engine/ui/InterfaceFixture.h"
#include "resource-writer/ImageDescriptionWriter.h"
#include "ui/AnimatedImageDescription.h"
#include "ui/AnimatedImageElement.h"
#include "ui/Dialog.h"
#include "ui/DocumentTextDescription.h"
#include "ui/DocumentTextElement.h"
#include "ui/ImageDescription.h"
#include "ui/ImageElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    // The pictures here have sizes that tell them apart, 6 x 2, 1 x 1 and a drawing of 3 x 4, so
    // that a layout check can see which of them an element really used.
    struct ImageSources : BuilderFixture::Scratch
    {
        // A sheet "Dialog/Pictures.rsc:pieces" of "wide" 6 x 2 and "dot" 1 x 1, a string table of help texts, a
        // recorded drawing "Help/Drawings/Map.rsc" of one dot and a resource list holding it.
        void PutPictures()
        {
            Put(L"Look.rsc", "<Material/>");
            // 6 * 2 pixels of four bytes make 48 bytes, all 255: opaque white.
            Put(L"Pieces/Wide.png", BuilderFixture::Png(6, 2, BuilderFixture::Bytes(6 * 2 * 4, 255)));
            Put(L"Pieces/Dot.png", BuilderFixture::Png(1, 1, {255, 255, 255, 255}));
            // The order matters to the tests: "wide" becomes sprite 0 and "dot" sprite 1. The
            // picture paths start from the folder of this source, hence the "../" to leave
            // "Dialog".
            Put(L"Dialog/Pictures.rsc", "<SpriteSheet id=\"pieces\" material=\"Look.rsc\">\n"
                                        "  <Sprite name=\"wide\" picture=\"../Pieces/Wide.png\"/>\n"
                                        "  <Sprite name=\"dot\" picture=\"../Pieces/Dot.png\"/>\n"
                                        "</SpriteSheet>\n");
            // The markup gives three items: the sprite "wide" of sheet 0, the drawing "map" and
            // the sprite "dot" of sheet 1. A document that shows it therefore needs two sheets and
            // a list of drawings.
            Put(L"Help/Texts.rsc",
                "<StringTable><Entry name=\"page\">^i0wide ^dmap ^i1dot</Entry></StringTable>");
            // The single record stretches the 1 x 1 dot over the whole 3 x 4 drawing.
            Put(L"Help/Drawings/Map.rsc",
                "<SpriteCapture width=\"3\" height=\"4\">\n"
                "  <Sheet path=\"Dialog/Pictures.rsc:pieces\"/>\n"
                "  <Record slot=\"0\" name=\"dot\" left=\"0\" top=\"0\" right=\"3\" bottom=\"4\"\n"
                "      color=\"0xFFFFFFFF\"/>\n"
                "</SpriteCapture>\n");
            // The document names this list, not the drawing. Its markup says "map" while the file
            // is "Map.rsc", so the lookup by name must not depend on case.
            Put(L"Help/Drawings.rsc", "<ExternalList><Resource path=\"Help/Drawings/Map.rsc\"/></ExternalList>");
        }
    };
}

TEST_F(ImageSources, ImagesAndDocumentsBuildAsTheWriterWritesThem)
{
    PutPictures();
    // "Still" has a width but a height of 0, which leaves the height to the sprite. "Moving" lists
    // a frame "gone" that the sheet lacks; the build accepts it, and the element shows the gap
    // later. "Page" names one sheet twice to fill the two slots its text uses.
    Put(L"Dialog/Images.rsc",
        "<Resources>\n"
        "<ImageDescription id=\"Still\" sheet=\"Dialog/Pictures.rsc:pieces\" sprite=\"wide\" width=\"40\"\n"
        "    height=\"0\"\n"
        "    alignment=\"MiddleCenter\" color=\"0x80FFFFFF\"/>\n"
        "<AnimatedImageDescription id=\"Moving\" sheet=\"Dialog/Pictures.rsc:pieces\" sprite=\"dot\" rate=\"8\">\n"
        "  <Frame name=\"wide\"/><Frame name=\"dot\"/><Frame name=\"gone\"/>\n"
        "</AnimatedImageDescription>\n"
        "<DocumentTextDescription id=\"Page\" table=\"Help/Texts.rsc\" text=\"page\"\n"
        "    sheet=\"Dialog/Pictures.rsc:pieces\"\n"
        "    underline=\"dot\" indent=\"6\" width=\"200\" linkColor=\"0xFF0000FF\" hoverColor=\"0xFF00FF00\"\n"
        "    pressedColor=\"0xFFFF0000\" drawings=\"Help/Drawings.rsc\">\n"
        "  <Bullet name=\"dot\"/><Bullet name=\"wide\"/>\n"
        "  <Sheet path=\"Dialog/Pictures.rsc:pieces\"/><Sheet path=\"Dialog/Pictures.rsc:pieces\"/>\n"
        "  <Color value=\"0xFF102030\"/>\n"
        "</DocumentTextDescription>\n"
        "</Resources>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const auto* still = LoadBuilt<UI::ImageDescription>(L"Dialog/Images.rsc:Still");
    const auto* moving = LoadBuilt<UI::AnimatedImageDescription>(L"Dialog/Images.rsc:Moving");
    const auto* page = LoadBuilt<UI::DocumentTextDescription>(L"Dialog/Images.rsc:Page");
    ASSERT_TRUE(still != nullptr && moving != nullptr && page != nullptr);

    // The builder writes an absent text attribute as an empty string, the writer's default is the null string.
    ResourceWriter::ElementFields base;
    base.toolTipName = System::String(L"");
    ResourceWriter::ImageFields image;
    image.element = base;
    // The number that the name "MiddleCenter" has to compile to.
    image.element.alignment = 4;
    image.element.color = 0x80FFFFFF;
    // Compiled paths have backslashes where the source has slashes, so the expected bytes need
    // them too.
    image.sheet = System::Filename(L"Dialog\\Pictures.rsc:pieces");
    image.spriteName = System::String(L"wide");
    image.width = 40;
    image.height = 0;
    // One side is the writer's bytes for the fields above, the other the loaded description saved
    // again. The comparison thus covers building, loading and saving at once, and a field lost in
    // any of them shows. Saving takes a non-const object, hence the cast.
    EXPECT_EQ(InterfaceFixture::Data(
                  [&](IO::Stream& stream) { ResourceWriter::WriteImageDescriptionData(stream, image); }),
              InterfaceFixture::Saved(*const_cast<UI::ImageDescription*>(still)));

    ResourceWriter::AnimatedImageFields animated;
    animated.image.element = base;
    animated.image.sheet = image.sheet;
    animated.image.spriteName = System::String(L"dot");
    // Frames are stored by name, so "gone" stays in the data although no sprite answers to it.
    for (const wchar_t* frame : {L"wide", L"dot", L"gone"})
        animated.frameNames.Add(System::String(frame));
    animated.rate = 8;
    EXPECT_EQ(InterfaceFixture::Data(
                  [&](IO::Stream& stream) { ResourceWriter::WriteAnimatedImageDescriptionData(stream, animated); }),
              InterfaceFixture::Saved(*const_cast<UI::AnimatedImageDescription*>(moving)));

    ResourceWriter::DocumentTextFields document;
    document.element = base;
    // A resource without an id is stored under the name "resource", so the source's
    // "Help/Texts.rsc" becomes this longer path. The list of drawings below follows the same rule.
    document.table = System::Filename(L"Help\\Texts.rsc:resource");
    document.textName = System::String(L"page");
    document.sheet = image.sheet;
    document.bulletNames.Add(System::String(L"dot"));
    document.bulletNames.Add(System::String(L"wide"));
    document.underlineName = System::String(L"dot");
    document.linkColor = 0xFF0000FF;
    document.hoverColor = 0xFF00FF00;
    document.pressedColor = 0xFFFF0000;
    document.indent = 6;
    document.width = 200;
    // Added twice on purpose: the list keeps duplicates, as its positions are the slots that the
    // markup counts.
    document.sheets.Add(image.sheet);
    document.sheets.Add(image.sheet);
    document.colors.Add(0xFF102030);
    document.drawings = System::Filename(L"Help\\Drawings.rsc:resource");
    EXPECT_EQ(InterfaceFixture::Data(
                  [&](IO::Stream& stream) { ResourceWriter::WriteDocumentTextDescriptionData(stream, document); }),
              InterfaceFixture::Saved(*const_cast<UI::DocumentTextDescription*>(page)));

    // The elements they make: the image 40 x 2, the frames by name, the document's pictures and drawing.
    const UI::Dialog dialog;
    std::unique_ptr<UI::Element> stillElement(still->CreateInstance(&dialog));
    ASSERT_NE(nullptr, stillElement);
    stillElement->ComputeSize();
    EXPECT_EQ(40, stillElement->GetLayoutWidth());
    // The height of 0 falls back to that of the sprite "wide", which is 2, while the width of 40
    // replaces the sprite's 6.
    EXPECT_EQ(2, stillElement->GetLayoutHeight());
    std::unique_ptr<UI::Element> movingElement(moving->CreateInstance(&dialog));
    ASSERT_TRUE(movingElement != nullptr && movingElement->Type() == UI::AnimatedImageElement::TypeId());
    // The cast is sound only because the type was asserted just before.
    const auto* frames = static_cast<UI::AnimatedImageElement*>(movingElement.get());
    ASSERT_EQ(3, frames->GetFrames().GetCount());
    // Frame names are looked up in the sheet: "wide" is 0, "dot" is 1 and the missing "gone" gives
    // -1 but keeps its place in the list. The element's own sprite, "dot", is found separately.
    EXPECT_EQ(0, frames->GetFrames()[0].Index());
    EXPECT_EQ(1, frames->GetFrames()[1].Index());
    EXPECT_EQ(-1, frames->GetFrames()[2].Index());
    EXPECT_EQ(1, frames->GetSprite().Index());

    std::unique_ptr<UI::Element> pageElement(page->CreateInstance(&dialog));
    ASSERT_TRUE(pageElement != nullptr && pageElement->Type() == UI::DocumentTextElement::TypeId());
    // The items read below are checked after this layout. The room of 300 x 300 is larger than the
    // document's own width of 200, so the two can be told apart.
    pageElement->ComputeLayout(0, 0, 300, 300);
    const auto* laid = static_cast<UI::DocumentTextElement*>(pageElement.get());
    ASSERT_EQ(3, laid->GetItems().GetCount());
    EXPECT_EQ(UI::DocumentTextElement::KindImage, laid->GetItems()[0].kind);
    // The width of "wide", 6; the drawing after it has the 3 x 4 of its source.
    EXPECT_EQ(6, laid->GetItems()[0].width);
    EXPECT_EQ(UI::DocumentTextElement::KindDrawing, laid->GetItems()[1].kind);
    EXPECT_EQ(3, laid->GetItems()[1].width);
    EXPECT_EQ(4, laid->GetItems()[1].height);
    // The "dot" asked for with "^i1" comes from the second sheet, and its colour is the one
    // <Color> of the description.
    EXPECT_EQ(1, laid->GetItems()[2].slot);
    EXPECT_EQ(0xFF102030u, laid->GetItems()[2].color);
    // The width is the description's 200 and not the 300 offered. The height is that of the
    // tallest item: the drawing's 4, against 2 for "wide" and 1 for "dot".
    EXPECT_EQ(200, laid->GetLayoutWidth());
    EXPECT_EQ(4, laid->GetLayoutHeight());
}

TEST_F(ImageSources, BadImagesFailWithTheirLine)
{
    const struct
    {
        std::string source;
        std::wstring message;
    } cases[] = {
        {"<ImageDescription\nwidth=\"wide\"/>", L"src/F.rsc(2): bad value of \"width\""},
        {"<AnimatedImageDescription>\n<Frame name=\"a\" rate=\"3\"/></AnimatedImageDescription>",
         L"src/F.rsc(2): unknown attribute \"rate\""},
        {"<AnimatedImageDescription>\n<Picture/></AnimatedImageDescription>",
         L"src/F.rsc(2): unknown element <Picture> in <AnimatedImageDescription>"},
        {"<DocumentTextDescription>\n<Color value=\"red\"/></DocumentTextDescription>",
         L"src/F.rsc(2): bad value of \"value\""},
        {"<DocumentTextDescription\nlinkColor=\"blue\"/>", L"src/F.rsc(2): bad value of \"linkColor\""},
    };
    for (const auto& c : cases)
    {
        // Names the source in a failure, since the cases share the lines below.
        SCOPED_TRACE(c.source);
        ClearFolders();
        Put(L"F.rsc", c.source);
        BuildRefused(c.message);
    }
}
