/*
 * Checks how a label combines an icon and a text: its measured size, the placing of both parts,
 * their colours and its stored description. Labels are created from written fields, then measured
 * or laid out, and their draws are recorded as batches, the icon's first and the text's second.
 * Placement is checked by drawing the expected sprite and text directly and comparing vertices, so
 * the font's glyph shapes need not be spelled out. The last test creates, lays out and draws
 * labels from damaged descriptions that still load.
 */
#include "engine/ui/TextFixture.h"

#include "ui/Dialog.h"
#include "ui/SpriteContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace InterfaceFixture;
using namespace StoredForm;
using UI::LabelElement;

namespace
{
    // Adds nothing to the text fixture; it exists because the test framework names the suite after
    // the fixture type.
    struct LabelElements : TextFixture::Files
    {
    };

    // A label of "ab" at least 40 wide in the twelve-line font beside a 16 x 16 icon.
    ResourceWriter::LabelFields LabelOfWidth40(uint32_t placement)
    {
        // The minimum width makes the text part 40 wide whatever "ab" measures, so the sizes
        // expected below are fixed numbers.
        ResourceWriter::LabelFields fields = TextFixture::Files::Labelled(L"plain");
        fields.minTextWidth = 40;
        fields.iconPlacement = placement;
        return fields;
    }
}

// Side by side: icon width + gap + text width by the larger height; stacked: the larger width by icon height + gap +
// text height. The gap counts without a text; the configured icon size wins over the sprite's.
TEST_F(LabelElements, LabelMeasuresIconGapAndText)
{
    // Takes the fields by value and returns the changed copy, so each case in the table starts
    // from an untouched label.
    auto with = [](ResourceWriter::LabelFields fields, auto change) {
        change(fields);
        return fields;
    };
    // With a gap of 2, side by side gives 16 + 2 + 40 = 58 by the larger height 16, and stacked
    // gives 40 by 16 + 2 + 12 = 30. An empty text loses its minimum width as well, leaving 16 + 2
    // = 18, while a missing icon leaves the gap: 2 + 12 = 14. A gap of 5 gives 16 + 5 + 40 = 61,
    // although the element asks for at least 200.
    const struct
    {
        const char* what;
        ResourceWriter::LabelFields fields;
        int32_t width, height;
    } cases[] = {
        {"icon left", LabelOfWidth40(LabelElement::IconLeft), 58, 16},
        {"icon right", LabelOfWidth40(LabelElement::IconRight), 58, 16},
        {"icon above", LabelOfWidth40(LabelElement::IconAbove), 40, 30},
        {"icon below", LabelOfWidth40(LabelElement::IconBelow), 40, 30},
        {"another placement stacks", LabelOfWidth40(9), 40, 30},
        {"icon width 24", with(LabelOfWidth40(LabelElement::IconLeft), [](auto& f) { f.iconWidth = 24; }), 66, 16},
        {"icon height 20", with(LabelOfWidth40(LabelElement::IconAbove), [](auto& f) { f.iconHeight = 20; }), 40, 34},
        {"empty text", with(LabelOfWidth40(LabelElement::IconLeft), [](auto& f) { f.text.textName = System::String(L"none"); }),
         18, 16},
        {"no font", with(LabelOfWidth40(LabelElement::IconLeft), [](auto& f) { f.text.font = System::Filename(); }), 18, 16},
        {"no icon", with(LabelOfWidth40(LabelElement::IconAbove), [](auto& f) { f.iconSheet = System::Filename(); }), 40, 14},
        {"gap 5, the label's minimum size not applied",
         with(LabelOfWidth40(LabelElement::IconLeft), [](auto& f) {
             f.gap = 5;
             f.text.element.minWidth = 200;
         }),
         61, 16},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<LabelElement> label = MakeLabel(c.fields);
        ASSERT_NE(nullptr, label);
        // Computing the size alone is enough to fill in the layout's width and height and to clear
        // the mark.
        label->ComputeSize();
        EXPECT_EQ(c.width, label->GetLayoutWidth());
        EXPECT_EQ(c.height, label->GetLayoutHeight());
        EXPECT_FALSE(label->NeedsSizeCalc());
    }
}

// The icon centred across the label beside or along the text's part, the text placed by its alignment in that part.
TEST_F(LabelElements, LabelPlacesIconAndTextInItsRectangle)
{
    // The real width of "ab" is measured here because alignment goes by it and not by the minimum
    // of 40. A width of 0 would leave the centred and right-aligned cases proving nothing.
    int32_t tw = 0, th = 0;
    twelve->ComputeStringWidthHeight(System::String(L"ab"), false, 0, tw, th);
    ASSERT_GT(tw, 0);
    // The label is 100 x 40. Beside the text the 16 high icon sits at (40 - 16) / 2 = 12, and
    // above or below it at (100 - 16) / 2 = 42. An icon on the left leaves the text the part from
    // 16 + 2 = 18 to 100, whose half width is 41. An icon below starts at 24, so the text's part
    // ends at 22 and its 12 high line starts at 10. An icon width of -1 means the sprite's own.
    const struct
    {
        const char* what;
        uint32_t placement;
        uint32_t alignment;
        int32_t iconWidth;
        int32_t icon[4];  // left, top, right, bottom
        int32_t textX, textY;
    } cases[] = {
        {"icon left, text centred", LabelElement::IconLeft, 4, -1, {0, 12, 16, 28}, 18 + 41 - (tw >> 1), 14},
        {"icon above, text bottom-right", LabelElement::IconAbove, 8, -1, {42, 0, 58, 16}, 100 - tw, 28},
        {"icon right, text top-left", LabelElement::IconRight, 0, -1, {84, 12, 100, 28}, 0, 0},
        {"icon below, text bottom-left", LabelElement::IconBelow, 6, -1, {42, 24, 58, 40}, 0, 10},
        {"icon 24 wide, stretched", LabelElement::IconLeft, 3, 24, {0, 12, 24, 28}, 26, 14},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResourceWriter::LabelFields fields = LabelOfWidth40(c.placement);
        fields.textAlignment = c.alignment;
        fields.iconWidth = c.iconWidth;
        // Filling both ways makes the label take the whole area; otherwise it would keep its
        // measured size and the positions in the table would not hold.
        fields.text.element.flags = UI::Element::FlagFillWidth | UI::Element::FlagFillHeight;
        fields.text.element.color = 0x80FFFFFF;
        std::unique_ptr<LabelElement> label = MakeLabel(fields);
        ASSERT_NE(nullptr, label);
        label->ComputeLayout(0, 0, 100, 40);
        ASSERT_EQ(100, label->GetLayoutRight());
        ASSERT_EQ(40, label->GetLayoutBottom());

        // At draw alpha 128 the text's alpha 0x80 becomes (128 x 128) >> 8 = 64 or 0x40, while the
        // icon keeps 0x80. The expected draws use these two colours, so the comparison covers
        // colour as well as position.
        const auto drawn = Drawn(*label, 128);
        const auto expected = Drawn([&](UI::SpriteContext& sprites) {
            sprites.AddSprite(UI::Sprite(icons, 0), c.icon[0], c.icon[1], c.icon[2], c.icon[3], 0x80FFFFFF);
            sprites.AddFont(Object::ExternalPtr<UI::Font>(twelve), System::String(L"ab"), false, 200, 0, c.textX,
                            c.textY + TextFixture::TwelveHeight - TextFixture::TwelveBaseline, 0x40FFFFFF);
        });
        ASSERT_EQ(2u, expected.size());
        ASSERT_EQ(2u, drawn.size()) << "the icon's batch and the text's";
        EXPECT_TRUE(TextFixture::SameVertices(expected[0], drawn[0])) << "icon";
        EXPECT_TRUE(TextFixture::SameVertices(expected[1], drawn[1])) << "text";
    }
}

// The icon keeps its own colour: not faded, not dimmed; SetColor tints both, SetSpriteColor the icon alone.
TEST_F(LabelElements, LabelIconColour)
{
    ResourceWriter::LabelFields fields = LabelOfWidth40(LabelElement::IconLeft);
    fields.text.element.color = 0x80FFFFFF;
    fields.text.shadow = true;
    std::unique_ptr<LabelElement> label = MakeLabel(fields);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(0x80FFFFFFu, label->GetSpriteColor()) << "the icon starts in the element colour";
    label->ComputeLayout(0, 0, 100, 40);
    // The shadow is drawn before the text in the same batch, so the batch's first vertex has the
    // shadow's colour and its last the text's. If a batch is missing or empty the result is an
    // empty list, which fails the comparison without reading a vertex that is not there.
    auto colours = [&](unsigned char alpha) {
        const auto drawn = Drawn(*label, alpha);
        EXPECT_EQ(2u, drawn.size());
        return drawn.size() == 2 && !drawn[0].empty() && !drawn[1].empty()
                   ? std::vector<uint32_t>{drawn[0].front().color, drawn[1].front().color, drawn[1].back().color}
                   : std::vector<uint32_t>();
    };
    EXPECT_EQ((std::vector<uint32_t>{0x80FFFFFF, 0xFF000000, 0x40FFFFFF}), colours(128)) << "icon, shadow, text";
    // Dimming halves the draw alpha 128 to 64, so the text goes from 0x40 to (128 x 64) >> 8 = 32
    // or 0x20. Icon and shadow stay as they were.
    label->SetFlagsOnOff(UI::Element::FlagDimmed, 0);
    EXPECT_EQ((std::vector<uint32_t>{0x80FFFFFF, 0xFF000000, 0x20FFFFFF}), colours(128));
    label->SetFlagsOnOff(0, UI::Element::FlagDimmed);
    label->SetColor(0xFF00FF00);
    EXPECT_EQ((std::vector<uint32_t>{0xFF00FF00, 0xFF000000, 0xFE00FF00}), colours(255)) << "255 x 255 >> 8";
    // Has to come after SetColor, which sets the icon's colour too and would overwrite this one.
    label->SetSpriteColor(0xFF0000FF);
    EXPECT_EQ((std::vector<uint32_t>{0xFF0000FF, 0xFF000000, 0xFE00FF00}), colours(255));

    // Without a font only the icon is drawn.
    ResourceWriter::LabelFields bare = fields;
    bare.text.font = System::Filename();
    std::unique_ptr<LabelElement> iconOnly = MakeLabel(bare);
    ASSERT_NE(nullptr, iconOnly);
    iconOnly->ComputeLayout(0, 0, 100, 40);
    EXPECT_EQ(1u, Drawn(*iconOnly, 255).size());
}

TEST_F(LabelElements, LabelSetSpriteMarksOnlyAChange)
{
    std::unique_ptr<LabelElement> label = MakeLabel(LabelOfWidth40(LabelElement::IconLeft));
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(UI::Sprite(icons, 0), label->GetSprite());
    label->ComputeSize();
    label->SetSprite(UI::Sprite(icons, 0));
    EXPECT_FALSE(label->NeedsSizeCalc());
    // An empty sprite takes away the icon's 16 x 16 but not the gap: 2 + 40 = 42 wide and the
    // text's 12 high.
    label->SetSprite(UI::Sprite());
    EXPECT_TRUE(label->NeedsSizeCalc());
    label->ComputeSize();
    EXPECT_EQ(42, label->GetLayoutWidth());
    EXPECT_EQ(12, label->GetLayoutHeight());
}

// The label's block follows the text's; a created label takes the icon by name and the description's fields.
TEST_F(LabelElements, LabelDescriptionStoredFormAndCreation)
{
    // The six numbers of the label's own block differ from one another, so two fields swapped in
    // reading or writing would change the bytes.
    ResourceWriter::LabelFields rich = Labelled(L"population");
    rich.text.font = System::Filename(L"Fonts\\Twelve.fnt:resource");
    rich.text.table = System::Filename(L"Texts\\Table.rsc:resource");
    rich.iconSheet = System::Filename(L"Sheets\\Icons.rsc:resource");
    rich.textAlignment = 8;
    rich.iconPlacement = 3;
    rich.minTextWidth = 11;
    rich.gap = 4;
    rich.iconWidth = 24;
    rich.iconHeight = 0;
    rich.text.element.color = 0xFF102030;
    const Bytes stored = Data([&](IO::Stream& stream) { ResourceWriter::WriteLabelDescriptionData(stream, rich); });
    const Bytes text = Data([&](IO::Stream& stream) { ResourceWriter::WriteTextDescriptionData(stream, rich.text); });
    // Spells the label's own block out by hand, which checks the writer itself and pins the order
    // of the fields; the reader is then tested against the same bytes.
    const Bytes own = Block(Concat({Bytes{1}, Text(L"Sheets\\Icons.rsc:resource"), Text(L"icon"), U32(8), U32(3),
                                    I32(11), I32(4), I32(24), I32(0)}));
    EXPECT_EQ(Concat({text, own}), stored);

    UI::LabelDescription read;
    ASSERT_TRUE(Read(read, stored));
    EXPECT_EQ(stored, Saved(read));
    EXPECT_EQ(0x2304, read.GetFileVersion());
    // Reading resolves the sheet's name to the very sheet the fixture holds, not to a second copy.
    EXPECT_EQ(icons, read.GetIconSheet().Get());
    const Bytes defaults = Data([&](IO::Stream& stream) {
        ResourceWriter::WriteLabelDescriptionData(stream, ResourceWriter::LabelFields());
    });
    // A newly constructed description must hold the same defaults as the writer's fields. Reading
    // them into the object that held the rich values then shows that a read replaces every stored
    // field and leaves nothing behind.
    EXPECT_EQ(defaults, Saved(*std::make_unique<UI::LabelDescription>()));
    ASSERT_TRUE(Read(read, defaults));
    EXPECT_EQ(defaults, Saved(read));
    // One of these lengths ends exactly after the text's block, so a text description alone is not
    // accepted as a label. The object is reused, so a refused read must leave it fit for the next.
    for (size_t length = 0; length < stored.size(); ++length)
        EXPECT_FALSE(Read(read, Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length)))) << length;

    std::unique_ptr<LabelElement> label = MakeLabel(rich);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(LabelElement::TypeId(), label->Type());
    EXPECT_EQ(UI::Sprite(icons, 0), label->GetSprite());
    EXPECT_EQ(8u, label->GetTextAlignment());
    EXPECT_EQ(3u, label->GetIconPlacement());
    EXPECT_EQ(11, label->GetMinTextWidth());
    EXPECT_EQ(4, label->GetGap());
    EXPECT_EQ(24, label->GetIconWidth());
    EXPECT_EQ(TextFixture::IconSize, label->GetIconHeight()) << "0: the sprite's own";
    EXPECT_EQ(0xFF102030u, label->GetSpriteColor());
    EXPECT_EQ(0xFF102030u, label->GetColor());
    EXPECT_EQ(L"Population: ", std::wstring(label->GetDisplayText().Get()));

    // A name the sheet lacks keeps the sheet and gives index -1; without a sheet the label has the
    // same sprite as a default one.
    ResourceWriter::LabelFields unnamed = rich;
    unnamed.iconName = System::String(L"missing");
    EXPECT_EQ(UI::Sprite(icons, -1), MakeLabel(unnamed)->GetSprite());
    unnamed.iconSheet = System::Filename();
    EXPECT_EQ(UI::Sprite(), MakeLabel(unnamed)->GetSprite());
}

TEST_F(LabelElements, DamagedLabelDescriptionsAreRefusedCleanly)
{
    ResourceWriter::LabelFields rich = LabelOfWidth40(LabelElement::IconAbove);
    ASSERT_TRUE(ResourceWriter::WriteLabelDescription(CompiledFile(L"Texts\\Damaged.rsc"), rich));
    const Bytes stored = Data([&](IO::Stream& stream) { ResourceWriter::WriteLabelDescriptionData(stream, rich); });
    const UI::Dialog dialog;
    // Copies that still load are also drawn, because drawing is where the font, the text and the
    // icon's sprite are put to use. The dialog is declared outside the callback and outlives the
    // elements made in it.
    const int32_t loaded = ResourceFiles::LoadMutations<UI::LabelDescription>(
        CompiledFile(L"Texts\\Damaged.rsc"), stored.size(), 120, [&](UI::LabelDescription& description) {
            std::unique_ptr<UI::Element> element(description.CreateInstance(&dialog));
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 200, 200);
            Drawn(*element, 255);
        });
    // A changed byte may still make a valid description, so the count is only required to stay
    // below the 120 rounds.
    EXPECT_LT(loaded, 120);
}
