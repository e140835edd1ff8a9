/*
 * Checks text elements from their stored description to the vertices they draw. Elements are made
 * through the fixture's MakeText, then changed with SetText and SetParameter, laid out with
 * ComputeLayout and drawn through Drawn. Expected sizes and vertices are taken from the font and
 * the sprite batcher themselves, so the tests compare the element with its building blocks instead
 * of with fixed pixel numbers. The last two tests feed in damaged descriptions and pseudo-random
 * texts, where the point is mainly that loading, measuring and drawing get through them.
 */
#include "engine/ui/ElementFixture.h"
#include "engine/ui/TextFixture.h"

#include "ui/Dialog.h"
#include "ui/SpriteContext.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

using namespace InterfaceFixture;
using namespace StoredForm;
using UI::TextElement;

namespace
{
    // Adds nothing to the fixture; TEST_F takes the suite's name from this type.
    struct TextElements : TextFixture::Files
    {
    };

    // Copies by length into a std::wstring, which EXPECT_EQ can compare with a wide literal by
    // content.
    std::wstring TextElementShown(const System::String& text) { return std::wstring(text.Get(), text.GetLength()); }
}

// Parameters follow the text: their count is the highest digit after an "@" plus one, values below a new text's
// count stay, and the display text is rebuilt on every change.
TEST_F(TextElements, ParametersFollowTheText)
{
    std::unique_ptr<TextElement> text = MakeText(Shown(L"population"));
    ASSERT_NE(nullptr, text);
    // The highest digit in "Population: @0" is 0, which gives a count of 1. The parameter has not
    // been set yet, so the placeholder shows as nothing.
    EXPECT_EQ(1, text->GetParameterCount());
    EXPECT_EQ(L"Population: ", TextElementShown(text->GetDisplayText()));
    text->SetParameter(0, System::String(L"12"));
    // With a count of 1, index 0 is the one valid index; 1 and -1 lie on either side of it and
    // must change neither the count nor the text.
    text->SetParameter(1, System::String(L"ignored"));
    text->SetParameter(-1, System::String(L"ignored"));
    EXPECT_EQ(1, text->GetParameterCount());
    EXPECT_EQ(L"Population: 12", TextElementShown(text->GetDisplayText()));

    // Three parameters; the middle one stays empty.
    text->SetText(Entry(L"range"));
    // "@0 of @2" has two placeholders but a highest digit of 2, so the count is 3. Parameter 0
    // still holds the "12" set under the previous text.
    EXPECT_EQ(3, text->GetParameterCount());
    EXPECT_EQ(L"12", TextElementShown(text->GetParameter(0)));
    text->SetParameter(0, System::String(L"A"));
    text->SetParameter(2, System::String(L"C"));
    EXPECT_EQ(L"A of C", TextElementShown(text->GetDisplayText()));
    EXPECT_TRUE(text->GetParameter(1).IsEmpty());

    // A text with fewer placeholders keeps parameter 0 and drops the rest.
    text->SetText(Entry(L"one"));
    EXPECT_EQ(1, text->GetParameterCount());
    EXPECT_EQ(L"A only", TextElementShown(text->GetDisplayText()));
    // Going back to three parameters shows that "C" was really dropped by the shorter text and not
    // just hidden: "@2" is empty again.
    text->SetText(Entry(L"range"));
    EXPECT_EQ(L"A of ", TextElementShown(text->GetDisplayText()));

    // A parameter set before the text that declares it is lost.
    std::unique_ptr<TextElement> late = MakeText(Shown(L"plain"));
    ASSERT_NE(nullptr, late);
    // "ab" has no placeholder, so its count is 0 and even index 0 is out of range. The value is
    // not kept for the text set next.
    late->SetParameter(0, System::String(L"lost"));
    late->SetText(Entry(L"one"));
    EXPECT_EQ(L" only", TextElementShown(late->GetDisplayText()));

    // Texts of unusual shapes show a text and read nothing past the parameters.
    const struct
    {
        const wchar_t* entry;
        int32_t count;
        const wchar_t* parameter1;  // set when the text has a parameter 1
        const wchar_t* shown;
    } cases[] = {
        {L"literal", 0, nullptr, L"mail@x and @"},
        {L"twelve", 2, L"X", L"X2"},
        {L"runs", 1, nullptr, L"@v@@"},
        {L"nine", 10, L"unused", L""},
    };
    for (const auto& c : cases)
    {
        // The entry names are plain ASCII, so narrowing them character by character loses nothing.
        SCOPED_TRACE(std::string(c.entry, c.entry + wcslen(c.entry)));
        text->SetText(Entry(c.entry));
        EXPECT_EQ(c.count, text->GetParameterCount());
        // For "literal" the count is 0 and this call is ignored; the expected text has no "v" in
        // it.
        text->SetParameter(0, System::String(L"v"));
        if (c.parameter1 != nullptr)
            text->SetParameter(1, System::String(c.parameter1));
        EXPECT_EQ(c.shown, TextElementShown(text->GetDisplayText()));
    }

    // A text of no table, or an index past the table, shows nothing.
    text->SetText(UI::String());
    EXPECT_EQ(0, text->GetParameterCount());
    EXPECT_TRUE(text->GetDisplayText().IsEmpty());
    // The table has ten entries, so 999 is far past its end.
    text->SetText(UI::String(table, 999));
    EXPECT_TRUE(text->GetDisplayText().IsEmpty());
}

// An element whose text or parameter changes must flag itself and its parent for measuring, while
// an ignored change must flag neither. The flags are cleared by a layout pass before each change
// that is expected to set them.
TEST_F(TextElements, ChangesMarkTheAncestorsForMeasuring)
{
    ElementFixture::BoxElement parent;
    std::unique_ptr<TextElement> made = MakeText(Shown(L"population"));
    ASSERT_NE(nullptr, made);
    // The parent holds the element from here on. Had the unique_ptr kept it, it would delete the
    // child while the parent still pointed to it, as locals are destroyed in reverse order.
    TextElement* text = made.release();
    parent.AddChild(text);
    parent.ComputeLayout(0, 0, 200, 100);
    text->ComputeLayout(0, 0, 200, 100);
    // Both flags have to be clear at this point, otherwise the checks below could pass on a flag
    // left over from creation.
    ASSERT_FALSE(parent.NeedsSizeCalc() || text->NeedsSizeCalc());
    // "Population: @0" has one parameter, so index 3 is ignored.
    text->SetParameter(3, System::String(L"out of range"));
    EXPECT_FALSE(parent.NeedsSizeCalc()) << "an ignored parameter changes nothing";
    text->SetParameter(0, System::String(L"ab"));
    EXPECT_TRUE(parent.NeedsSizeCalc() && text->NeedsSizeCalc());
    // Clears the flags that SetParameter set, so that the next check sees the effect of SetText
    // alone.
    parent.ComputeLayout(0, 0, 200, 100);
    text->ComputeLayout(0, 0, 200, 100);
    text->SetText(Entry(L"plain"));
    EXPECT_TRUE(parent.NeedsSizeCalc() && text->NeedsSizeCalc());
}

// The measured size is the font's measure of the display text, raised to the minimum size; without a font 0 x 0,
// without a text 0 wide and one line high.
TEST_F(TextElements, MeasuresWithTheFont)
{
    int32_t abWidth = 0, abHeight = 0;
    // The reference sizes come from the font directly, once on a single line and once wrapped at
    // 40.
    font->ComputeStringWidthHeight(System::String(L"ab"), false, 0, abWidth, abHeight);
    ASSERT_GT(abWidth, 0);
    int32_t wrappedWidth = 0, wrappedHeight = 0;
    font->ComputeStringWidthHeight(System::String(L"ab ab ab ab"), true, 40, wrappedWidth, wrappedHeight);
    // If the text fitted on one line at width 40, the wrapped case would prove nothing about
    // wrapping.
    ASSERT_GT(wrappedHeight, SpriteFixture::LineHeight) << "the wrapped case breaks";

    // Builds the fields for a table entry with a given minimum size; 0 and 0 leave the measured
    // size as it is.
    auto fields = [](const wchar_t* name, int32_t minWidth, int32_t minHeight) {
        ResourceWriter::TextFields f = Shown(name);
        f.element.minWidth = minWidth;
        f.element.minHeight = minHeight;
        return f;
    };
    ResourceWriter::TextFields noFont = fields(L"plain", 0, 0);
    noFont.font = System::Filename();
    ResourceWriter::TextFields noFontMinimum = fields(L"plain", 30, 7);
    noFontMinimum.font = System::Filename();
    ResourceWriter::TextFields noTable = fields(L"plain", 0, 0);
    noTable.table = System::Filename();
    ResourceWriter::TextFields wrapped = fields(L"wrapped", 0, 0);
    wrapped.wrap = true;
    wrapped.wrapWidth = 40;
    const struct
    {
        const char* what;
        ResourceWriter::TextFields fields;
        int32_t width, height;
    } cases[] = {
        {"one line", fields(L"plain", 0, 0), abWidth, abHeight},
        {"minimum size", fields(L"plain", abWidth + 5, 40), abWidth + 5, 40},
        {"no font", noFont, 0, 0},
        {"no font, minimum size", noFontMinimum, 30, 7},
        {"no table", noTable, 0, SpriteFixture::LineHeight},
        {"a name the table lacks", fields(L"missing", 0, 0), 0, SpriteFixture::LineHeight},
        {"wrapped", wrapped, wrappedWidth, wrappedHeight},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TextElement> text = MakeText(c.fields);
        ASSERT_NE(nullptr, text);
        // The corner (10, 20) is not the origin, so a position that was left at zero would show.
        // The element is placed top-left, hence left and top equal the corner and right is 10 plus
        // the width.
        text->ComputeLayout(10, 20, 300, 200);
        EXPECT_EQ(c.width, text->GetLayoutWidth());
        EXPECT_EQ(c.height, text->GetLayoutHeight());
        EXPECT_EQ(10, text->GetLayoutLeft());
        EXPECT_EQ(20, text->GetLayoutTop());
        EXPECT_EQ(10 + c.width, text->GetLayoutRight());
        EXPECT_FALSE(text->NeedsSizeCalc());
    }
}

// The text is drawn as the batcher draws it from the layout corner's first baseline; the shadow is an opaque black
// copy one unit right and down that the alpha does not fade; dimmed text takes half the alpha.
TEST_F(TextElements, DrawsTheDisplayTextWithItsShadow)
{
    ResourceWriter::TextFields fields = Shown(L"wrapped");
    // The colour has an alpha of 0x80, or 128, so the cases below can show how it combines with
    // the alpha passed to Draw.
    fields.element.color = 0x80FF0000;
    fields.shadow = true;
    fields.wrap = true;
    fields.wrapWidth = 40;
    fields.lineAlignment = TextElement::LineRight;
    std::unique_ptr<TextElement> text = MakeText(fields);
    ASSERT_NE(nullptr, text);
    text->ComputeLayout(10, 20, 300, 200);

    const Object::ExternalPtr<UI::Font> small(font);
    const System::String shown(L"ab ab ab ab");
    // With lines of 16 and a baseline 4 above the line's bottom, this is 20 + 16 - 4 = 32. The
    // shadow's baseline is then 33.
    const int32_t baseline = 20 + SpriteFixture::LineHeight - SpriteFixture::Baseline;
    const struct
    {
        const char* what;
        unsigned char alpha;
        bool dimmed;
        uint32_t color;
    } cases[] = {
        {"full alpha", 255, false, 0x7FFF0000},
        {"faded", 128, false, 0x40FF0000},
        {"dimmed", 128, true, 0x20FF0000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The first argument holds the flags to set and the second those to clear. The same
        // element serves all cases, so the flag is passed in one or the other each time.
        text->SetFlagsOnOff(c.dimmed ? uint32_t{UI::Element::FlagDimmed} : 0u, c.dimmed ? 0u : uint32_t{UI::Element::FlagDimmed});
        const auto drawn = Drawn(*text, c.alpha);
        const auto expected = Drawn([&](UI::SpriteContext& sprites) {
            // The shadow is added first so that the text lies over it. The checks on the first and
            // last vertex below rely on this order.
            sprites.AddFont(small, shown, true, 40, UI::SpriteContext::AlignRight, 11, baseline + 1, 0xFF000000);
            sprites.AddFont(small, shown, true, 40, UI::SpriteContext::AlignRight, 10, baseline, c.color);
        });
        // Shadow and text share the font and must end up in a single draw; a second draw would
        // mean that the batch was broken between them.
        ASSERT_EQ(1u, expected.size());
        ASSERT_EQ(1u, drawn.size());
        EXPECT_TRUE(TextFixture::SameVertices(expected[0], drawn[0]));
        // Guards front() and back(), which must not be called on an empty list.
        ASSERT_FALSE(drawn[0].empty());
        EXPECT_EQ(0xFF000000u, drawn[0].front().color);
        EXPECT_EQ(c.color, drawn[0].back().color);
    }

    // Without a font nothing but the border is drawn.
    ResourceWriter::TextFields noFont = Shown(L"plain");
    noFont.font = System::Filename();
    std::unique_ptr<TextElement> bare = MakeText(noFont);
    ASSERT_NE(nullptr, bare);
    bare->ComputeLayout(0, 0, 100, 100);
    EXPECT_TRUE(Drawn(*bare, 255).empty());
}

namespace
{
    // Fields used by the stored form and damage tests. The wrap width of 77 differs from the
    // defaults, 200 in a description and 100 in an element, so a value that was not carried over
    // shows up.
    ResourceWriter::TextFields RichTextFields()
    {
        ResourceWriter::TextFields fields;
        fields.element.minWidth = 5;
        fields.element.toolTipName = System::String(L"tip");
        fields.font = System::Filename(L"Fonts\\Small.fnt:resource");
        fields.table = System::Filename(L"Texts\\Table.rsc:resource");
        fields.textName = System::String(L"population");
        fields.lineAlignment = 2;
        fields.shadow = true;
        fields.wrap = true;
        fields.wrapWidth = 77;
        return fields;
    }
}

// The stored form puts the line alignment last; reading starts from the defaults and refuses a short block.
TEST_F(TextElements, DescriptionStoredFormAndCreation)
{
    const ResourceWriter::TextFields rich = RichTextFields();
    const Bytes stored = Data([&](IO::Stream& stream) { ResourceWriter::WriteTextDescriptionData(stream, rich); });
    const Bytes base = Data([&](IO::Stream& stream) { ResourceWriter::WriteElementDescriptionData(stream, rich.element); });
    // The text's own block follows the element's: a byte of 1 ahead of each of the two file names,
    // the entry name, two single bytes for the shadow and wrap switches, the wrap width and
    // finally the line alignment.
    const Bytes own = Block(Concat({Bytes{1}, Text(L"Fonts\\Small.fnt:resource"), Bytes{1},
                                    Text(L"Texts\\Table.rsc:resource"), Text(L"population"), Bytes{1}, Bytes{1},
                                    I32(77), U32(2)}));
    EXPECT_EQ(Concat({base, own}), stored);

    UI::TextDescription read;
    ASSERT_TRUE(Read(read, stored));
    EXPECT_EQ(stored, Saved(read));
    EXPECT_EQ(0x304, read.GetFileVersion());
    // These compare pointers, not contents: the stored names have to lead to the very font and
    // table that the fixture already loaded.
    EXPECT_EQ(font, read.GetFont().Get());
    EXPECT_EQ(table, read.GetStringTable().Get());
    EXPECT_EQ(77, read.GetWrapWidth());

    UI::TextDescription fresh;
    EXPECT_EQ(200, fresh.GetWrapWidth());
    const Bytes defaults = Data([&](IO::Stream& stream) {
        ResourceWriter::WriteTextDescriptionData(stream, ResourceWriter::TextFields());
    });
    EXPECT_EQ(defaults, Saved(fresh));
    // The object still holds the values of the first read. Equal bytes after this one show that
    // none of them is left behind.
    ASSERT_TRUE(Read(read, defaults));
    EXPECT_EQ(defaults, Saved(read));
    // Tries each proper prefix, from no bytes at all to one byte short of the full form; the
    // complete data was accepted above.
    for (size_t length = 0; length < stored.size(); ++length)
        EXPECT_FALSE(Read(read, Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length)))) << length;

    // A created element takes the entry by name and the description's fields; a fresh one wraps at 100.
    std::unique_ptr<TextElement> text = MakeText(rich);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(TextElement::TypeId(), text->Type());
    // "population" is the first entry of the table, so looking up its name gives index 0.
    EXPECT_EQ(0, text->GetText().Index());
    EXPECT_EQ(table, text->GetText().GetStringTable().Get());
    EXPECT_EQ(font, text->GetFont().Get());
    EXPECT_EQ(L"Population: ", TextElementShown(text->GetDisplayText()));
    EXPECT_TRUE(text->HasShadow());
    EXPECT_TRUE(text->IsWrapped());
    EXPECT_EQ(77, text->GetWrapWidth());
    EXPECT_EQ(2, text->GetLineAlignment());
    EXPECT_EQ(5, text->GetMinWidth());
    EXPECT_TRUE(text->NeedsSizeCalc());
    EXPECT_EQ(100, TextElement().GetWrapWidth());

    // The entry name is still set here, but without a table it cannot be looked up, which leaves
    // index -1 and no valid table.
    ResourceWriter::TextFields noTable = rich;
    noTable.table = System::Filename();
    std::unique_ptr<TextElement> untabled = MakeText(noTable);
    ASSERT_NE(nullptr, untabled);
    EXPECT_EQ(-1, untabled->GetText().Index());
    EXPECT_FALSE(untabled->GetText().GetStringTable().IsValid());

    // Copies share the display text and copy the parameters.
    text->SetParameter(0, System::String(L"7"));
    TextElement copy(*text);
    // The original changes after the copy was made. The copy must keep "7", both in its parameter
    // and in its display text.
    text->SetParameter(0, System::String(L"8"));
    EXPECT_EQ(L"Population: 7", TextElementShown(copy.GetDisplayText()));
    EXPECT_EQ(L"7", TextElementShown(copy.GetParameter(0)));
}

// Damaged text descriptions: a clean refusal or a description whose element measures and draws.
TEST_F(TextElements, DamagedDescriptionsAreRefusedCleanly)
{
    const ResourceWriter::TextFields rich = RichTextFields();
    ASSERT_TRUE(ResourceWriter::WriteTextDescription(CompiledFile(L"Texts\\Damaged.rsc"), rich));
    const Bytes stored = Data([&](IO::Stream& stream) { ResourceWriter::WriteTextDescriptionData(stream, rich); });
    // Declared outside the callback so that it outlives each element created from it.
    const UI::Dialog dialog;
    // The callback runs on descriptions that loaded in spite of the damage. What it draws is not
    // compared, as the outcome depends on which bytes were hit.
    const int32_t loaded = ResourceFiles::LoadMutations<UI::TextDescription>(
        CompiledFile(L"Texts\\Damaged.rsc"), stored.size(), 120, [&](UI::TextDescription& description) {
            std::unique_ptr<UI::Element> element(description.CreateInstance(&dialog));
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 200, 200);
            Drawn(*element, 255);
        });
    // At least one of the 120 mutations has to be refused; if all loaded, the damage would have
    // gone unnoticed.
    EXPECT_LT(loaded, 120);
}

// Texts of any shape from a table: runs of "@", placeholders past the parameters, line feeds, tabs, characters the
// font lacks and a very long text measure and draw without reading past the parameters.
TEST_F(TextElements, ScrambledTextsMeasureAndDraw)
{
    const wchar_t alphabet[] = L"@@@0123456789ab cd\n\tW?";
    // The terminating zero is left out, which gives 22 characters. If it could be picked, it would
    // cut the text short when passed on as a C string.
    const int32_t alphabetSize = static_cast<int32_t>(sizeof(alphabet) / sizeof(alphabet[0])) - 1;
    // A fixed seed gives the same texts in each run, so a failure can be repeated.
    uint32_t seed = 12345u;
    Collection::Array<UI::StringTable::Entry> entries;
    for (int32_t i = 0; i < 40; ++i)
    {
        std::wstring text;
        // Entry 0 is the very long text. The others have 0 to 12 characters, and entries 13, 26
        // and 39 come out empty.
        const int32_t length = i == 0 ? 6000 : i % 13;
        for (int32_t k = 0; k < length; ++k)
        {
            seed = seed * 1664525u + 1013904223u;
            // The upper bits are used because the low bits of such a generator repeat after a
            // short period.
            text += alphabet[(seed >> 16) % static_cast<uint32_t>(alphabetSize)];
        }
        entries.Add(UI::StringTable::Entry{System::String(std::to_wstring(i).c_str()), System::String(text.c_str())});
    }
    ASSERT_TRUE(ResourceWriter::WriteStringTable(CompiledFile(L"Texts\\Scrambled.rsc"), entries));
    const UI::StringTable* scrambled = Load<UI::StringTable>(L"Texts\\Scrambled.rsc");
    ASSERT_NE(nullptr, scrambled);

    ResourceWriter::TextFields fields = Shown(L"plain");
    fields.shadow = true;
    ResourceWriter::TextFields wrappedFields = fields;
    wrappedFields.wrap = true;
    wrappedFields.wrapWidth = 30;
    // One element without wrapping and one that wraps at 30. Both go through all the texts in
    // turn, so parameters left from one text meet the next.
    std::unique_ptr<TextElement> texts[2] = {MakeText(fields), MakeText(wrappedFields)};
    ASSERT_TRUE(texts[0] != nullptr && texts[1] != nullptr);
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        for (std::unique_ptr<TextElement>& text : texts)
        {
            text->SetText(UI::String(scrambled, i));
            EXPECT_EQ(System::String::FormatParamCount(entries[i].text), text->GetParameterCount());
            // Sets indices 0, 3, 6 and 9, some of them usually past the count and therefore
            // ignored. The value contains "@1" itself, so inserted text can look like a
            // placeholder.
            for (int32_t p = 0; p < 10; p += 3)
                text->SetParameter(p, System::String(L"ab@1"));
            text->ComputeLayout(0, 0, 640, 480);
            // This holds for the empty entries as well, since an element with a font is at least
            // one line high.
            EXPECT_GT(text->GetLayoutHeight(), 0);
            Drawn(*text, 255);
        }
    }
}
