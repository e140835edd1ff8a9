// The data builder's text and label descriptions: their own attributes after the base fields, compiled to the
// blocks the resource writer writes.
#include "tools/BuilderFixture.h"

#include "engine/ui/InterfaceFixture.h"
#include "resource-writer/TextDescriptionWriter.h"
#include "ui/Dialog.h"
#include "ui/LabelDescription.h"
#include "ui/LabelElement.h"
#include "ui/TextDescription.h"
#include "ui/TextElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    // Adds to the scratch folder the resources that text and label descriptions point to, so that
    // a test can build references that resolve.
    struct TextSources : BuilderFixture::Scratch
    {
        // A font "Font/Fonts.rsc:body" of "a" to "d", a table "Texts.rsc:words" and a sheet "Icons.rsc" with the
        // 16 x 16 sprite "icon".
        void PutTextResources()
        {
            Put(L"Look.rsc", "<Material/>");
            // The first range is the space, which the measured text "ab dcba" needs besides its
            // letters.
            Put(L"Font/Set.rsc", "<CharacterSet><Range first=\"0x20\"/><Range first=\"0x61\" last=\"0x64\"/></CharacterSet>");
            Put(L"Font/Fonts.rsc",
                "<Font id=\"body\" face=\"Tahoma\" height=\"13\" characterSet=\"Font/Set.rsc\" material=\"Look.rsc\"/>");
            // The entry holds the placeholder @0, which the label test fills through SetParameter.
            Put(L"Texts.rsc", "<StringTable id=\"words\"><Entry name=\"count\">ab @0</Entry></StringTable>");
            // One byte of 255 for each of the four channels of 16 x 16 pixels, 1024 bytes in all.
            Put(L"Pieces/Icon.png", BuilderFixture::Png(16, 16, BuilderFixture::Bytes(16 * 16 * 4, 255)));
            Put(L"Icons.rsc", "<SpriteSheet material=\"Look.rsc\"><Sprite name=\"icon\" picture=\"Pieces/Icon.png\"/>"
                              "</SpriteSheet>");
        }
    };
}

// Builds a filled and a bare description of both kinds and compares their saved blocks with those
// written from hand-filled fields. It then creates an element from the filled label, to show that
// the font, table and sheet it refers to are usable.
TEST_F(TextSources, TextsAndLabelsBuildToTheirStoredBlocks)
{
    PutTextResources();
    Put(L"Dialog/Texts.rsc",
        "<Resources>\n"
        "<TextDescription id=\"Count\" font=\"Font/Fonts.rsc:body\" stringTable=\"Texts.rsc:words\" textName=\"count\"\n"
        "    shadow=\"true\" wrap=\"true\" wrapWidth=\"90\" lineAlignment=\"Center\" alignment=\"TopLeft\"/>\n"
        "<TextDescription id=\"Bare\"/>\n"
        "<LabelDescription id=\"Labelled\" font=\"Font/Fonts.rsc:body\" stringTable=\"Texts.rsc:words\"\n"
        "    textName=\"count\" textAlignment=\"BottomRight\" iconPlacement=\"Above\" minTextWidth=\"30\" gap=\"4\"\n"
        "    iconWidth=\"20\" iconHeight=\"0\" iconSheet=\"Icons.rsc\" iconName=\"icon\" color=\"0xFF808080\"/>\n"
        "<LabelDescription id=\"Plain\"/>\n"
        "</Resources>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const auto* count = LoadBuilt<UI::TextDescription>(L"Dialog/Texts.rsc:Count");
    const auto* bare = LoadBuilt<UI::TextDescription>(L"Dialog/Texts.rsc:Bare");
    const auto* labelled = LoadBuilt<UI::LabelDescription>(L"Dialog/Texts.rsc:Labelled");
    const auto* plain = LoadBuilt<UI::LabelDescription>(L"Dialog/Texts.rsc:Plain");
    ASSERT_TRUE(count != nullptr && bare != nullptr && labelled != nullptr && plain != nullptr);

    // Absent names are written as empty strings, as the base fields' tool-tip name is.
    const System::String none(L"");
    // Lists what the source "Count" gives; a field not set here must come out as the writer's
    // default for the blocks to be equal.
    ResourceWriter::TextFields text;
    text.element.toolTipName = none;
    // "TopLeft" in the source is stored as 0.
    text.element.alignment = 0;
    // Stored with a backslash, although the source wrote "Font/Fonts.rsc:body". The table's path
    // has no folder and stays as written.
    text.font = System::Filename(L"Font\\Fonts.rsc:body");
    text.table = System::Filename(L"Texts.rsc:words");
    text.textName = System::String(L"count");
    text.shadow = true;
    text.wrap = true;
    text.wrapWidth = 90;
    text.lineAlignment = UI::TextElement::LineCenter;
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteTextDescriptionData(stream, text); }),
              InterfaceFixture::Saved(*const_cast<UI::TextDescription*>(count)));
    // Sets just the names, so the comparison shows that the attributes left out of "Bare" compile
    // to the defaults of TextFields.
    ResourceWriter::TextFields bareText;
    bareText.element.toolTipName = none;
    bareText.textName = none;
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteTextDescriptionData(stream, bareText); }),
              InterfaceFixture::Saved(*const_cast<UI::TextDescription*>(bare)));

    // A label's fields contain a whole set of text fields, so the font, table and text name are
    // taken over from the text above. The alignment is left at its default here, as "Labelled"
    // gives none.
    ResourceWriter::LabelFields label;
    label.text.element.toolTipName = none;
    label.text.element.color = 0xFF808080;
    label.text.font = text.font;
    label.text.table = text.table;
    label.text.textName = text.textName;
    // "BottomRight" in the source is stored as 8.
    label.textAlignment = 8;
    label.iconPlacement = UI::LabelElement::IconAbove;
    label.minTextWidth = 30;
    label.gap = 4;
    label.iconWidth = 20;
    label.iconHeight = 0;
    // The sheet was written without an id and is referred to by its file alone; the stored path
    // then ends in ":resource".
    label.iconSheet = System::Filename(L"Icons.rsc:resource");
    label.iconName = System::String(L"icon");
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteLabelDescriptionData(stream, label); }),
              InterfaceFixture::Saved(*const_cast<UI::LabelDescription*>(labelled)));
    ResourceWriter::LabelFields plainLabel;
    // The plain label must hold the same text defaults as the bare text, with an empty icon name
    // added.
    plainLabel.text = bareText;
    plainLabel.iconName = none;
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteLabelDescriptionData(stream, plainLabel); }),
              InterfaceFixture::Saved(*const_cast<UI::LabelDescription*>(plain)));

    // The built label measures with the built font and sheet: 20 wide icon above the text.
    const UI::Dialog dialog;
    std::unique_ptr<UI::Element> element(labelled->CreateInstance(&dialog));
    ASSERT_NE(nullptr, element);
    auto* made = static_cast<UI::LabelElement*>(element.get());
    // Fills the @0 of "ab @0", giving "ab dcba", the string measured on its own below. This has to
    // come before ComputeSize, which would otherwise measure a different text.
    made->SetParameter(0, System::String(L"dcba"));
    int32_t w = 0, h = 0;
    labelled->GetFont()->ComputeStringWidthHeight(System::String(L"ab dcba"), false, 0, w, h);
    made->ComputeSize();
    // The width is the largest of the measured text, minTextWidth (30) and iconWidth (20): a text
    // 25 wide would give 30.
    EXPECT_EQ(std::max(std::max(w, 30), 20), made->GetLayoutWidth());
    // With iconHeight 0 the sprite's own height of 16 is used. The gap of 4 and the text's height
    // follow, so a text 13 high would give 33.
    EXPECT_EQ(16 + 4 + h, made->GetLayoutHeight());
}

TEST_F(TextSources, BadTextFieldsFailWithTheirLine)
{
    // The fault is on the second line of its source, so a message giving the line where the
    // element starts would not match. The last case shows that "icon", a mere beginning of
    // iconSheet and iconName, is not accepted for either.
    const struct
    {
        std::string source;
        std::wstring message;
    } cases[] = {
        {"<TextDescription\nlineAlignment=\"Justified\"/>", L"src/F.rsc(2): bad value of \"lineAlignment\""},
        {"<TextDescription\nfont=\"Look.rsc\"/>", L"src/F.rsc(2): the resource \"Look.rsc\" is a Material, not a Font"},
        {"<TextDescription\nshadow=\"maybe\"/>", L"src/F.rsc(2): bad value of \"shadow\""},
        {"<LabelDescription\niconPlacement=\"Behind\"/>", L"src/F.rsc(2): bad value of \"iconPlacement\""},
        {"<LabelDescription\ntextAlignment=\"Upward\"/>", L"src/F.rsc(2): bad value of \"textAlignment\""},
        {"<LabelDescription\niconSheet=\"Look.rsc\"/>",
         L"src/F.rsc(2): the resource \"Look.rsc\" is a Material, not a SpriteSheet"},
        {"<LabelDescription\nicon=\"x\"/>", L"src/F.rsc(2): unknown attribute \"icon\""},
    };
    for (const auto& c : cases)
    {
        ClearFolders();
        // Gives the font and iconSheet cases a resource that exists but has the wrong type.
        Put(L"Look.rsc", "<Material/>");
        Put(L"F.rsc", c.source);
        BuildRefused(c.message);
    }
}
