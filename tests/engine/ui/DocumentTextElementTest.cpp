/*
 * Checks how document markup is laid out, stored, drawn and clicked, by comparing an element's
 * items with positions worked out from the fonts' own measures. The Documents fixture writes
 * fonts, sheets and a drawings list to the scratch data folder. Make then writes a string table
 * and a description, loads the description and has it create the element, Show picks a text and
 * lays it out, and Placed reduces the result to comparable boxes. DocumentLinks builds on this
 * with an element held by a logging dialog, where Step runs one update and returns the events it
 * caused. Layout has to come before Placed, Over or Draw are used, since all of them work from the
 * items it places.
 */
#include "engine/ui/ElementFixture.h"
#include "engine/ui/SpriteFixture.h"

#include "resource-writer/ImageDescriptionWriter.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/ObjectResourceWriter.h"
#include "ui/Dialog.h"
#include "ui/DocumentTextDescription.h"
#include "ui/DocumentTextElement.h"
#include "ui/SpriteContext.h"
#include "ui/StringTable.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using UI::DocumentTextElement;
using DocumentItem = UI::DocumentTextElement::DocumentItem;

namespace
{
    // The two colours sit at indices 0 and 1 of the description's list, so ^c1 selects 0xFF000002.
    // The link tests use that value to tell plain text from link and hover colours.
    constexpr uint32_t DocumentTestFirstColor = 0xFF000001;
    constexpr uint32_t DocumentTestSecondColor = 0xFF000002;

    // An item as the tests compare it: kind, position and size.
    struct PlacedItem
    {
        int32_t kind, x, y, width, height;
        bool operator==(const PlacedItem& other) const
        {
            return kind == other.kind && x == other.x && y == other.y && width == other.width && height == other.height;
        }
    };

    // Lets gtest print readable boxes when a comparison fails. It has to stay in the namespace of
    // PlacedItem, because gtest finds it by argument-dependent lookup.
    std::ostream& operator<<(std::ostream& out, const PlacedItem& item)
    {
        // The order must match the element's kind values. Masking with 3 keeps the index inside
        // the four names whatever the kind is: a stray 5 prints "image" instead of reading past
        // the array.
        static const char* const kinds[] = {"word", "image", "drawing", "space"};
        return out << kinds[item.kind & 3] << " (" << item.x << ", " << item.y << ") " << item.width << " x "
                   << item.height;
    }

    // Documents laid out with the builder's body (font 0) and heading (font 1) fonts, copied with their materials
    // from the built data set into the scratch data folder, beside the sprite fixture's sheets: sheets A and B
    // for ^i, the bullets "bar" (8 x 4) for font 0 and "quad" (20 x 10) for font 1 and the underline "bar" from
    // sheet A, colours 0xFF000001 and 0xFF000002, and a drawings list holding a string table and the capture
    // "Drawings\Map.rsc" (one "quad" of sheet A, 20 x 10).
    struct Documents : SpriteFixture::SpriteFiles
    {
        // Both fonts are borrowed from the resource cache, and the fixture does not delete them.
        // Tests read heights, baselines and widths from them, so the expectations follow the built
        // fonts and hold no fixed font sizes.
        const UI::Font* body = nullptr;
        const UI::Font* heading = nullptr;
        // Number of documents made so far in this test, used by Make to form file names that have
        // not been loaded yet.
        int32_t made = 0;

        void SetUp() override
        {
            // The base fixture goes first because the steps below use the engine's file system and
            // the scratch folder it prepares.
            SpriteFixture::SpriteFiles::SetUp();
            const std::filesystem::path built(engineFileSystem->GetDataDirectory().Get());
            for (const wchar_t* folder : {L"Font", L"Material"})
            {
                // With an error code the copy reports a failure instead of throwing, so an absent
                // data set ends in an assertion that names the folder.
                std::error_code failed;
                std::filesystem::copy(built / folder, std::filesystem::path(data) / folder,
                                      std::filesystem::copy_options::recursive, failed);
                ASSERT_FALSE(failed) << "the built data set has no " << std::string(folder, folder + wcslen(folder));
            }
            body = Load<UI::Font>(L"Font\\Body.rsc");
            heading = Load<UI::Font>(L"Font\\Heading.rsc");
            ASSERT_TRUE(body != nullptr && heading != nullptr);
            // The two-font cases take hh as the row's height, which holds only while the heading
            // is the taller font.
            ASSERT_GT(heading->GetHeight(), body->GetHeight());
            // The quad is 10 high. A body font of 10 or less would let the image decide the row's
            // height, and cases such as "^vt ^i0quad a", which expect a height of hb, would no
            // longer fit.
            ASSERT_GT(body->GetHeight(), 10) << "taller than the quad image";

            ResourceWriter::SpriteCaptureDescription capture;
            capture.sheets.Add(System::Filename(L"Sheets\\A.rsc:resource"));
            capture.width = 20;
            capture.height = 10;
            // The record's slot 0 refers to the one sheet added above, and its box from the origin
            // to (20, 10) fills the whole capture.
            UI::SpriteCapture::CapturedSprite record;
            record.slot = 0;
            record.name = System::String(L"quad");
            record.right = 20;
            record.bottom = 10;
            record.color = 0xFFFFFFFF;
            capture.records.Add(record);
            ASSERT_TRUE(ResourceWriter::WriteSpriteCapture(CompiledFile(L"Drawings\\Map.rsc"), capture));
            // A string table comes first in the drawings list on purpose. It gives ^dOther an
            // entry that is not a capture, and it puts Map at index 1, the slot the random markup
            // test expects of every drawing.
            WriteTexts(L"Texts\\Other.rsc", {L"not a drawing"});
            Collection::Array<System::Filename> drawings;
            drawings.Add(System::Filename(L"Texts\\Other.rsc:resource"));
            drawings.Add(System::Filename(L"Drawings\\Map.rsc:resource"));
            ASSERT_TRUE(ResourceWriter::WriteExternalList(CompiledFile(L"Drawings\\List.rsc"), drawings));
        }

        // Text i is stored under the name "d" plus i, so three texts become d0, d1 and d2. The
        // description starts with d0 by name, while Show reaches the others by index, so the order
        // of the entries matters.
        void WriteTexts(const wchar_t* path, const std::vector<std::wstring>& texts)
        {
            Collection::Array<UI::StringTable::Entry> entries;
            for (size_t i = 0; i < texts.size(); ++i)
            {
                UI::StringTable::Entry entry;
                entry.name = System::String((L"d" + std::to_wstring(i)).c_str());
                entry.text = System::String(texts[i].c_str());
                entries.Add(entry);
            }
            ASSERT_TRUE(ResourceWriter::WriteStringTable(CompiledFile(path), entries));
        }

        // Returns a fresh set that a test can change before handing it to Make. The table is left
        // empty for Make to fill in, and the width is left at its default, for which the markup
        // cases expect a layout 300 wide.
        static ResourceWriter::DocumentTextFields Fields()
        {
            ResourceWriter::DocumentTextFields fields;
            fields.element.alignment = UI::ElementDescription::AlignTopLeft;
            fields.textName = System::String(L"d0");
            fields.sheet = System::Filename(L"Sheets\\A.rsc:resource");
            fields.bulletNames.Add(System::String(L"bar"));
            fields.bulletNames.Add(System::String(L"quad"));
            fields.underlineName = System::String(L"bar");
            fields.fonts.Add(System::Filename(L"Font\\Body.rsc:resource"));
            fields.fonts.Add(System::Filename(L"Font\\Heading.rsc:resource"));
            fields.sheets.Add(System::Filename(L"Sheets\\A.rsc:resource"));
            fields.sheets.Add(System::Filename(L"Sheets\\B.rsc:resource"));
            fields.colors.Add(DocumentTestFirstColor);
            fields.colors.Add(DocumentTestSecondColor);
            fields.drawings = System::Filename(L"Drawings\\List.rsc:resource");
            return fields;
        }

        // An element of the description whose table holds the texts, showing the first; every call writes files of
        // its own (the cache keeps what it loaded).
        std::unique_ptr<DocumentTextElement> Make(const std::vector<std::wstring>& texts,
                                                  ResourceWriter::DocumentTextFields fields = Fields())
        {
            // The first call writes Texts\Docs1.rsc and Dialog\Document1.rsc, the second Docs2 and
            // Document2. Reusing a name would risk getting the earlier document back from the
            // cache.
            const std::wstring number = std::to_wstring(++made);
            const std::wstring table = L"Texts\\Docs" + number + L".rsc";
            const std::wstring path = L"Dialog\\Document" + number + L".rsc";
            WriteTexts(table.c_str(), texts);
            // A table chosen by the caller wins. With no texts the field stays empty, which is how
            // a test gets a description without a table, although an empty table file is still
            // written.
            if (fields.table.IsEmpty() && !texts.empty())
                fields.table = System::Filename((table + L":resource").c_str());
            // EXPECT is used here because gtest's ASSERT macros need a function that returns void.
            // A description that fails to load is reported and gives a null result, so callers
            // check for null first.
            EXPECT_TRUE(ResourceWriter::WriteDocumentTextDescription(CompiledFile(path.c_str()), fields));
            const UI::DocumentTextDescription* description = Load<UI::DocumentTextDescription>(path.c_str());
            EXPECT_NE(nullptr, description);
            if (description == nullptr)
                return nullptr;
            // This dialog lives only until Make returns, so a test that needs the element inside a
            // dialog has to put it into one of its own, as DocumentLinks does.
            const UI::Dialog dialog;
            UI::Element* element = description->CreateInstance(&dialog);
            // The type is compared before the cast so that a description creating another kind of
            // element is reported here. The caller then owns the element through the returned
            // pointer.
            EXPECT_TRUE(element != nullptr && element->Type() == DocumentTextElement::TypeId());
            return std::unique_ptr<DocumentTextElement>(static_cast<DocumentTextElement*>(element));
        }

        // Shows text i of the element's table and lays the element out at (0, 0).
        static void Show(DocumentTextElement& element, int32_t index)
        {
            // Keeps the element's string table and changes just the index, so one element can run
            // through many documents without another load.
            element.SetText(UI::String(element.GetText().GetStringTable(), index));
            // The area is wider than the document, so rows wrap at the document's own width or
            // margins and not at the edge of the area.
            element.ComputeLayout(0, 0, 1000, 1000);
        }

        // Copies only kind and geometry. Colours, underlines, slots and character ranges are left
        // out and are checked directly by the tests that care about them.
        static std::vector<PlacedItem> Placed(const DocumentTextElement& element)
        {
            std::vector<PlacedItem> placed;
            for (int32_t i = 0; i < element.GetItems().GetCount(); ++i)
            {
                const DocumentItem& item = element.GetItems()[i];
                placed.push_back(PlacedItem{item.kind, item.x, item.y, item.width, item.height});
            }
            return placed;
        }

        // The width of a text in the font, as words measure themselves with their trailing space.
        static int32_t W(const UI::Font* font, const wchar_t* text)
        {
            // The index -1 asks for the position after the last character, which is the width of
            // the whole string. A trailing space in the argument counts, as it does in a word
            // item: "a " is wider than "a".
            return font->ComputeCharacterPosition(System::String(text), -1);
        }
    };

    // Short names for the case tables. Being unscoped, they convert to the int32_t kind of
    // PlacedItem and compare directly with an item's kind.
    enum : int32_t
    {
        Word = DocumentTextElement::KindWord,
        Image = DocumentTextElement::KindImage,
        Drawing = DocumentTextElement::KindDrawing,
        Space = DocumentTextElement::KindSpace,
    };
}

// The markup of every sequence as a table of small documents, each checked item by item.
TEST_F(Documents, MarkupBecomesPlacedItems)
{
    // The suffix b stands for the body font and h for the heading: hb and hh are heights, bb and
    // bh baselines. Baselines count up from the bottom of the line, hence the differences such as
    // hb - bb below.
    const int32_t hb = body->GetHeight();
    const int32_t bb = body->GetBaseLine();
    const int32_t hh = heading->GetHeight();
    const int32_t bh = heading->GetBaseLine();
    // Some cases add the widths of single words and others measure "Two words " in one go. Both
    // agree only because the width of a text is the sum of the widths of its words with their
    // spaces.
    auto w = [&](const wchar_t* text) { return W(body, text); };
    auto wh = [&](const wchar_t* text) { return W(heading, text); };
    // A word's y is its baseline, while an image or drawing is placed by its top edge. That is why
    // a word in the first row has y = hb - bb, but a quad at the bottom of the same row has y = hb
    // - 10.
    const int32_t line = hb - bb;  // the baseline of a body word on the first row
    // The exact room two words need, trailing spaces included. A right margin of this value keeps
    // both on one row, and one unit less sends the second word to the next.
    const int32_t twoWords = w(L"aaa ") + w(L"bbb ");

    // Expected positions follow from a few sums. A centred row starts at 300 / 2 less half its
    // width. ^vc puts a body word half the spare height lower, (hh - hb) / 2 + hb - bb, written as
    // (hb + hh - 2 * bb) >> 1. A bullet ends where the text begins: with the indent at 4 the 8
    // wide bar starts at 4 - 8 = -4, and with no indent the 20 wide quad starts at -20. A number
    // after ^lo hangs left of the text in the same way, by its own width.
    const struct
    {
        // Printed through the trace when the case fails, so it states the rule being checked. The
        // last field is the height of the whole document, which also reveals empty rows that place
        // no item.
        const char* what;
        std::wstring markup;
        std::vector<PlacedItem> items;
        int32_t height;
    } cases[] = {
        {"words carry one space; whitespace runs and line breaks do nothing", L" Two  words\r\n\tend ",
         {{Word, 0, line, w(L"Two "), hb}, {Word, w(L"Two "), line, w(L"words "), hb},
          {Word, w(L"Two words "), line, w(L"end "), hb}},
         hb},
        {"^jc centres the row between x and the right margin", L"^jc a b",
         {{Word, 150 - (w(L"a ") + w(L"b ")) / 2, line, w(L"a "), hb},
          {Word, 150 - (w(L"a ") + w(L"b ")) / 2 + w(L"a "), line, w(L"b "), hb}},
         hb},
        {"^jr, then ^jl ends the row", L"^jr a ^jl b",
         {{Word, 300 - w(L"a "), line, w(L"a "), hb}, {Word, 0, hb + line, w(L"b "), hb}}, 2 * hb},
        {"^vt in a row of two fonts", L"^vt a ^f1 B",
         {{Word, 0, hb - bb, w(L"a "), hb}, {Word, w(L"a "), hh - bh, wh(L"B "), hh}}, hh},
        {"^vc in a row of two fonts", L"^vc a ^f1 B",
         {{Word, 0, (hb + hh - 2 * bb) >> 1, w(L"a "), hb}, {Word, w(L"a "), (hh + hh - 2 * bh) >> 1, wh(L"B "), hh}},
         hh},
        {"^vb, the default, in a row of two fonts", L"a ^f1 B",
         {{Word, 0, hh - bb, w(L"a "), hb}, {Word, w(L"a "), hh - bh, wh(L"B "), hh}}, hh},
        {"^vc with an image", L"^vc ^i0quad a",
         {{Image, 0, (hb >> 1) - 5, 20, 10}, {Word, 20, (hb + hb - 2 * bb) >> 1, w(L"a "), hb}}, hb},
        {"^vt with an image", L"^vt ^i0quad a", {{Image, 0, 0, 20, 10}, {Word, 20, line, w(L"a "), hb}}, hb},
        {"an image at the bottom by default", L"^i0quad", {{Image, 0, 0, 20, 10}}, 10},
        {"a word wider than the space left starts a row",
         L"^mr" + std::to_wstring(twoWords - 1) + L" aaa bbb",
         {{Word, 0, line, w(L"aaa "), hb}, {Word, 0, hb + line, w(L"bbb "), hb}}, 2 * hb},
        {"a word that just fits stays", L"^mr" + std::to_wstring(twoWords) + L" aaa bbb",
         {{Word, 0, line, w(L"aaa "), hb}, {Word, w(L"aaa "), line, w(L"bbb "), hb}}, hb},
        {"a word wider than the whole width first makes an empty row", L"^mr5 Wide",
         {{Word, 0, hb + line, w(L"Wide "), hb}}, 2 * hb},
        {"^p leaves one empty line", L"a ^p b", {{Word, 0, line, w(L"a "), hb}, {Word, 0, 2 * hb + line, w(L"b "), hb}},
         3 * hb},
        {"^n twice does the same", L"a ^n^n b",
         {{Word, 0, line, w(L"a "), hb}, {Word, 0, 2 * hb + line, w(L"b "), hb}}, 3 * hb},
        {"a list item: the bullet hangs left of the indent, the text at the indent",
         L"^lb ^li First item ^n ^le after",
         {{Image, -4, hb - 4, 8, 4}, {Word, 4, line, w(L"First "), hb},
          {Word, 4 + w(L"First "), line, w(L"item "), hb}, {Word, 0, hb + line, w(L"after "), hb}},
         2 * hb},
        {"the bullet of font 1", L"^f1 ^li x", {{Image, -20, hh - 10, 20, 10}, {Word, 0, hh - bh, wh(L"x "), hh}}, hh},
        {"^lo hangs the numbered item after a quarter line",
         L"^lo 1. First ^n next",
         {{Word, -w(L"1. "), hb / 4 + line, w(L"1. "), hb}, {Word, 0, hb / 4 + line, w(L"First "), hb},
          {Word, 0, hb / 4 + hb + line, w(L"next "), hb}},
         hb / 4 + 2 * hb},
        {"^lo restores the parse state around its look ahead", L"^lo ^f1 1. a",
         {{Word, -wh(L"1. "), hb / 4 + hh - bh, wh(L"1. "), hh}, {Word, 0, hb / 4 + hh - bh, wh(L"a "), hh}},
         hb / 4 + hh},
        {"^t and ^s", L"a ^t b ^s c",
         {{Word, 0, line, w(L"a "), hb}, {Space, w(L"a "), hb, 4, 0}, {Word, w(L"a ") + 4, line, w(L"b "), hb},
          {Space, w(L"a ") + 4 + w(L"b "), 0, w(L" "), hb},
          {Word, w(L"a ") + 4 + w(L"b ") + w(L" "), line, w(L"c "), hb}},
         hb},
        {"columns: the second starts at the first's top, the text after them below the taller",
         L"^mb ^mr100 a ^n b ^mc ^ml150 ^mr300 c ^me ^ml0 d",
         {{Word, 0, line, w(L"a "), hb}, {Word, 0, hb + line, w(L"b "), hb}, {Word, 150, line, w(L"c "), hb},
          {Word, 0, 2 * hb + line, w(L"d "), hb}},
         3 * hb},
        {"^mc and ^me without ^mb start at the current row", L"a ^mc b ^me c",
         {{Word, 0, line, w(L"a "), hb}, {Word, 0, hb + line, w(L"b "), hb}, {Word, 0, 2 * hb + line, w(L"c "), hb}},
         3 * hb},
        {"^ml-5 is 0, ^mr-1 the layout width", L"^ml-5 a ^mr50 ^mr-1 ^jr b",
         {{Word, 0, line, w(L"a "), hb}, {Word, 300 - w(L"b "), hb + line, w(L"b "), hb}}, 2 * hb},
        {"rows wrap at the right margin counted from the left margin",
         L"^ml20 ^mr" + std::to_wstring(20 + twoWords - 1) + L" aaa bbb",
         {{Word, 20, line, w(L"aaa "), hb}, {Word, 20, hb + line, w(L"bbb "), hb}}, 2 * hb},
        {"^f and ^c consume a letter that is not a digit", L"^fx a ^cz b",
         {{Word, 0, line, w(L"a "), hb}, {Word, w(L"a "), line, w(L"b "), hb}}, hb},
        {"^f past the fonts changes nothing", L"^f9 a", {{Word, 0, line, w(L"a "), hb}}, hb},
        {"unknown sequences drop the ^ and go on", L"^zoo ^lx ^aq",
         {{Word, 0, line, w(L"zoo "), hb}, {Word, w(L"zoo "), line, w(L"x "), hb},
          {Word, w(L"zoo x "), line, w(L"q "), hb}},
         hb},
        {"^m with an unknown letter ends the row and goes on", L"a ^mx",
         {{Word, 0, line, w(L"a "), hb}, {Word, 0, hb + line, w(L"x "), hb}}, 2 * hb},
        {"a ^ at the very end", L"a ^", {{Word, 0, line, w(L"a "), hb}}, hb},
        {"a command letter at the very end", L"a ^f", {{Word, 0, line, w(L"a "), hb}}, hb},
        {"^i: found names only", L"^i0quad ^i1bar ^i0missing ^i9quad ^iquad ^i0 x",
         {{Image, 0, hb - 10, 20, 10}, {Image, 20, hb - 4, 8, 4}, {Word, 28, line, w(L"x "), hb}}, hb},
        {"^d: the capture of that file name, in any case; other entries are passed over",
         L"^dMap ^dmap ^dOther ^dNone ^d",
         {{Drawing, 0, 0, 20, 10}, {Drawing, 20, 0, 20, 10}}, 10},
    };

    std::vector<std::wstring> markups;
    for (const auto& c : cases)
        markups.push_back(c.markup);
    // One element shows every case in turn, so a margin, font, colour or list indent that survived
    // from the previous document would shift the positions of the next.
    std::unique_ptr<DocumentTextElement> element = Make(markups);
    ASSERT_NE(nullptr, element);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        // The case index is also the index in the string table, because the markups were gathered
        // in the same order.
        Show(*element, static_cast<int32_t>(i));
        EXPECT_EQ(cases[i].items, Placed(*element));
        EXPECT_EQ(cases[i].height, element->GetLayoutHeight());
        // The layout width stays 300 even in cases where ^mr narrows the rows: the margin moves
        // the wrapping point, not the size of the element.
        EXPECT_EQ(300, element->GetLayoutWidth());
        EXPECT_FALSE(element->NeedsSizeCalc());
    }
}

// The description's stored form and what it gives the element; documents without a table or without fonts.
TEST_F(Documents, DescriptionStoredFormAndEmptyDocuments)
{
    ResourceWriter::DocumentTextFields fields = Fields();
    // This table holds a single entry, d0, so the name "missing" is looked up in a table that
    // exists but has no such text. The element must then have index -1 and lay out as empty.
    fields.table = System::Filename(L"Texts\\Other.rsc:resource");
    fields.textName = System::String(L"missing");
    fields.element.paddingLeft = 3;
    fields.linkColor = 0xFF010203;
    fields.indent = 9;
    fields.width = 120;
    // The same fields are written twice, to memory here and to a file below. Saving the loaded
    // description must give back exactly these bytes, which shows that reading loses and reorders
    // nothing.
    const InterfaceFixture::Bytes stored = InterfaceFixture::Data(
        [&](IO::Stream& stream) { ResourceWriter::WriteDocumentTextDescriptionData(stream, fields); });
    ASSERT_TRUE(ResourceWriter::WriteDocumentTextDescription(CompiledFile(L"Dialog\\Stored.rsc"), fields));
    const UI::DocumentTextDescription* description = Load<UI::DocumentTextDescription>(L"Dialog\\Stored.rsc");
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(516, description->GetFileVersion());
    EXPECT_EQ(stored, InterfaceFixture::Saved(*const_cast<UI::DocumentTextDescription*>(description)));
    EXPECT_EQ(2, description->GetFonts().GetCount());
    // Compares pointers, not contents: the description must share the font the fixture already
    // loaded and not hold a second copy.
    EXPECT_EQ(body, description->GetFonts()[0].Get());
    EXPECT_EQ(2, description->GetColors().GetCount());
    ASSERT_NE(nullptr, description->GetDrawings().Get());
    EXPECT_EQ(2, description->GetDrawings()->GetResourceCount());
    // Cuts the stored block at every length from 0 to one byte short of complete, and each prefix
    // must be refused. A new description per round keeps fields read in one round from affecting
    // the next.
    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::DocumentTextDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }

    // Declared before the element so that it is destroyed after it.
    const UI::Dialog dialog;
    std::unique_ptr<UI::Element> made(description->CreateInstance(&dialog));
    ASSERT_NE(nullptr, made);
    auto* element = static_cast<DocumentTextElement*>(made.get());
    EXPECT_EQ(3, element->GetLeftPad());
    EXPECT_EQ(-1, element->GetText().Index()) << "the table has no such entry";
    element->ComputeLayout(0, 0, 500, 500);
    EXPECT_EQ(0, element->GetItems().GetCount());
    // The left padding of 3 moves the element's left edge to 3 but is not taken from the width,
    // which stays the stored 120.
    EXPECT_EQ(120, element->GetLayoutWidth());
    EXPECT_EQ(body->GetHeight(), element->GetLayoutHeight()) << "one empty row";
    EXPECT_EQ(3, element->GetLayoutLeft());

    // No table at all: empty, one empty row high.
    std::unique_ptr<DocumentTextElement> untitled = Make({});
    ASSERT_NE(nullptr, untitled);
    untitled->ComputeLayout(0, 0, 500, 500);
    EXPECT_EQ(0, untitled->GetItems().GetCount());
    EXPECT_EQ(body->GetHeight(), untitled->GetLayoutHeight());

    // Without fonts only images and drawings are placed; without colours items are white.
    ResourceWriter::DocumentTextFields bare = Fields();
    // With no fonts, words and ^s place nothing and an empty row has no height.
    bare.fonts.Clear();
    bare.colors.Clear();
    std::unique_ptr<DocumentTextElement> pictures = Make({L"a ^s ^i0quad b ^lo c ^p ^dMap"}, bare);
    ASSERT_NE(nullptr, pictures);
    pictures->ComputeLayout(0, 0, 500, 500);
    // The quad fills y 0 to 10. The rows that ^lo and ^p add are 0 high, so the drawing follows
    // directly at y = 10 and the document ends at 20.
    EXPECT_EQ((std::vector<PlacedItem>{{Image, 0, 0, 20, 10}, {Drawing, 0, 10, 20, 10}}), Placed(*pictures));
    EXPECT_EQ(20, pictures->GetLayoutHeight());
    EXPECT_EQ(0xFFFFFFFFu, pictures->GetItems()[0].color);
}

namespace
{
    // A document at (10, 20) with two links in a logging dialog; each update's events are delivered at once.
    struct DocumentLinks : Documents
    {
        // Declared before the dialog that points to it, so it also outlives the dialog when
        // members are destroyed.
        UI::UserInterface ui;
        std::unique_ptr<ElementFixture::LoggingDialog> dialog;
        // Borrowed: the dialog holds the element, and this pointer is valid until TearDown resets
        // the dialog.
        DocumentTextElement* element = nullptr;

        void SetUp() override
        {
            Documents::SetUp();
            ui.SetClipRegion(0, 0, 999, 999);
            // The word joined to ^ab is the link's target and is not shown. The items are
            // therefore 0 "one" for First, 1 to 3 "one two three" for Topic, 4 "four", 5 the quad
            // and 6 the drawing. The tests below use these indices, so a change to the markup
            // means changing them too.
            std::unique_ptr<DocumentTextElement> made =
                Make({L"^c1 ^abFirst one^ae ^abTopic one two three^ae four ^i0quad ^dMap"});
            ASSERT_NE(nullptr, made);
            element = made.release();
            dialog = std::make_unique<ElementFixture::LoggingDialog>(&ui, element, nullptr, nullptr, nullptr, 0);
            // An origin other than (0, 0) with different x and y makes a mix-up of element and
            // screen coordinates visible, since item positions are relative to the element.
            element->ComputeLayout(10, 20, 1000, 1000);
            ASSERT_EQ(10, element->GetLayoutLeft());
            ASSERT_EQ(20, element->GetLayoutTop());
        }

        void TearDown() override
        {
            // The dialog goes first, while the resources its element uses and the base fixture's
            // engine state still exist.
            dialog.reset();
            Documents::TearDown();
        }

        std::vector<std::string> Step(const UI::Element::UpdateState& state)
        {
            // Clearing first makes the result cover this step alone. Update merely queues an
            // event, so UpdateEvents has to run before the log is read.
            dialog->events.clear();
            element->Update(System::Time(), &ui, dialog.get(), state);
            ui.UpdateEvents();
            return dialog->events;
        }

        // A point over the word item: inside its box above the baseline.
        UI::Element::UpdateState Over(int32_t item, const char* buttons = "")
        {
            // Meant for words only. One unit above a word's baseline lies inside its box, whereas
            // an image's y is its top edge and one unit above it would miss.
            const DocumentItem& word = element->GetItems()[item];
            return ElementFixture::State(10 + word.x + 1, 20 + word.y - 1, buttons);
        }

        // Pairs each item's colour with its underline state: 0 for none, 1 for a word underlined
        // across its trailing space, 2 for the last word of a link, whose underline stops before
        // the space.
        std::vector<std::pair<uint32_t, int32_t>> Looks() const
        {
            std::vector<std::pair<uint32_t, int32_t>> looks;
            for (int32_t i = 0; i < element->GetItems().GetCount(); ++i)
                looks.emplace_back(element->GetItems()[i].color, element->GetItems()[i].underline);
            return looks;
        }
    };
}

// Hovering a link colours and underlines its words; a press and release over it posts one ButtonActivated with
// the link's index; GetLink gives its target.
TEST_F(DocumentLinks, HoverPressAndActivate)
{
    ASSERT_EQ(2, element->GetLinks().GetCount());
    // The range is half open: first is 1 and end is 4, so the link covers items 1, 2 and 3.
    EXPECT_EQ(1, element->GetLinks()[1].first);
    EXPECT_EQ(4, element->GetLinks()[1].end);
    EXPECT_EQ(System::String(L"First"), element->GetLink(0));
    EXPECT_EQ(System::String(L"Topic"), element->GetLink(1));
    // An index past the last link or below zero gives an empty target.
    EXPECT_TRUE(element->GetLink(2).IsEmpty());
    EXPECT_TRUE(element->GetLink(-1).IsEmpty());

    const uint32_t text = DocumentTestSecondColor;
    const uint32_t link = UI::DocumentTextElement::DefaultLinkColor;
    const uint32_t hover = UI::DocumentTextElement::DefaultHoverColor;
    const uint32_t pressed = UI::DocumentTextElement::DefaultPressedColor;
    using LookList = std::vector<std::pair<uint32_t, int32_t>>;
    // The image and the drawing carry the current text colour and take no underline, whatever the
    // links do.
    const std::pair<uint32_t, int32_t> image = {text, 0};

    EXPECT_EQ((std::vector<std::string>{}), Step(Over(2)));
    // The mouse is over item 2 alone, yet the whole link changes, items 1 to 3, while the first
    // link keeps its colour.
    EXPECT_EQ((LookList{{link, 0}, {hover, 1}, {hover, 1}, {hover, 2}, {text, 0}, image, image}), Looks());
    EXPECT_EQ((std::vector<std::string>{}), Step(Over(2, "LH")));
    EXPECT_EQ((LookList{{link, 0}, {pressed, 1}, {pressed, 1}, {pressed, 2}, {text, 0}, image, image}), Looks());
    // The release is over item 3 although the press was over item 2. Both belong to link 1, so it
    // still activates: a press belongs to the link, not to the word. The event carries the mouse
    // position and then the link's index.
    const UI::Element::UpdateState released = Over(3, "l");
    EXPECT_EQ((std::vector<std::string>{"resource Activated(" + std::to_string(released.mouseX) + "," +
                                        std::to_string(released.mouseY) + ",1)"}),
              Step(released));
    // Press and release arrive in the same update over plain text, which must post nothing and
    // return link 1 to its normal colour.
    EXPECT_EQ((std::vector<std::string>{}), Step(Over(4, "Ll"))) << "not over a link";
    EXPECT_EQ((LookList{{link, 0}, {link, 0}, {link, 0}, {link, 0}, {text, 0}, image, image}), Looks());

    // Disabled: the link colour and no underline, but a press and release still activate.
    element->Enable(false);
    EXPECT_EQ((std::vector<std::string>{}), Step(Over(0, "L")));
    EXPECT_EQ((LookList{{link, 0}, {link, 0}, {link, 0}, {link, 0}, {text, 0}, image, image}), Looks());
    EXPECT_EQ(1u, Step(Over(0, "l")).size());
    element->Enable(true);

    // A hidden element updates no link.
    element->SetFlagsOnOff(UI::Element::FlagHidden, 0);
    // The press lies over item 1, which would show the pressed colour if the element were visible.
    // Keeping the link colour shows that the hover state was not touched.
    EXPECT_EQ((std::vector<std::string>{}), Step(Over(1, "L")));
    EXPECT_EQ(link, element->GetItems()[1].color);
}

// Drawing: the words as glyph runs, the underlines of a hovered link (the last less its trailing space), the image
// at its own size in white and the drawing replayed at its place.
TEST_F(DocumentLinks, DrawsWordsUnderlinesImagesAndDrawings)
{
    // Hovering link 1 first is what gives items 1 to 3 the underlines looked for below.
    Step(Over(2));
    Recording::Reset();
    // Vertices have to be kept from before the draw, because the boxes and colours are read back
    // from them afterwards.
    Recording::KeepVertices(true);
    UI::SpriteContext sprites(*context);
    sprites.Begin(1.0f, nullptr, nullptr);
    element->Draw(sprites, 40);
    sprites.End();

    std::vector<SpriteFixture::Box> boxes;
    std::vector<uint32_t> colors;
    for (int32_t d = 0; d < DrawCount(); ++d)
    {
        const std::vector<SpriteFixture::Box> drawn = SpriteFixture::BoxesOf(DrawAt(d));
        const std::vector<SpriteFixture::Vertex> vertices = SpriteFixture::VerticesOf(DrawAt(d));
        for (size_t b = 0; b < drawn.size(); ++b)
        {
            boxes.push_back(drawn[b]);
            // A box is made of six vertices, so vertex b * 6 is the first of box b, and its colour
            // stands for the whole box. Boxes and colours stay parallel, with the same index in
            // both lists.
            colors.push_back(vertices[b * 6].color);
        }
    }
    // Returns the colour of the first box with exactly these edges, or -1 if none was drawn. The
    // 64-bit result keeps white, 4294967295, distinct from -1.
    auto colorOf = [&](const SpriteFixture::Box& box) -> int64_t {
        const auto at = std::find(boxes.begin(), boxes.end(), box);
        return at == boxes.end() ? -1 : static_cast<int64_t>(colors[static_cast<size_t>(at - boxes.begin())]);
    };
    const Collection::Array<DocumentItem>& items = element->GetItems();
    const int32_t space = W(body, L" ");
    const int64_t hover = UI::DocumentTextElement::DefaultHoverColor;
    for (int32_t k = 1; k <= 3; ++k)
    {
        const float left = 10.0f + items[k].x;
        // Only the third word, the last of the link, loses the width of its trailing space, so the
        // line runs on between words but does not stick out after the link.
        const float right = left + items[k].width - (k == 3 ? space : 0);
        // The underline is one unit high and starts one unit below the baseline. A word with y =
        // 12 in this element at top 20 is underlined from 33 to 34.
        const float top = 20.0f + items[k].y + 1;
        EXPECT_EQ(hover, colorOf({left, top, right, top + 1})) << "underline " << k;
    }
    const DocumentItem& quad = items[5];
    const DocumentItem& map = items[6];
    // The right and bottom edges are 10 + 20 and 20 + 10, the origin plus the image's size. The
    // item itself carries the text colour, so white here shows that pictures are not tinted by ^c.
    EXPECT_EQ(0xFFFFFFFFLL, colorOf({10.0f + quad.x, 20.0f + quad.y, 30.0f + quad.x, 30.0f + quad.y})) << "the image";
    EXPECT_EQ(0xFFFFFFFFLL, colorOf({10.0f + map.x, 20.0f + map.y, 30.0f + map.x, 30.0f + map.y})) << "the drawing";

    // Every character of the words outside the first link is a glyph in the text or hover colour.
    int32_t glyphs = 0;
    // Counts 3 + 3 + 5 + 4 = 15 letters and three underlines, 18 in all. The first link has its
    // own colour and the pictures are white, so neither is counted, and a space that drew a box in
    // these colours would make the sum too large.
    for (uint32_t color : colors)
        glyphs += color == DocumentTestSecondColor || color == hover ? 1 : 0;
    EXPECT_EQ(static_cast<int32_t>(std::wstring(L"onetwothreefour").size()) + 3, glyphs)
        << "the glyphs and the three underlines";
}

// Random markup: sequences, digits, huge and negative margins, lists ended that never began, margins that leave
// no room. Every layout ends, every item stays inside the text and the lists, and the items draw.
TEST_F(Documents, RandomMarkupAlwaysLaysOut)
{
    const wchar_t* const pieces[] = {
        L"^n", L"^p", L"^t", L"^s", L"^f0", L"^f1", L"^f9", L"^fx", L"^c1", L"^c7", L"^jl", L"^jr", L"^jc", L"^jq",
        L"^vt", L"^vc", L"^vb", L"^mb", L"^mc", L"^me", L"^ml-5", L"^ml99999999999", L"^ml40", L"^mr0", L"^mr-1",
        L"^mr-99999999999", L"^mr7", L"^ml", L"^mr", L"^lb", L"^le", L"^le", L"^li", L"^lo", L"^lo", L"^abX", L"^ab",
        L"^ae", L"^dMap", L"^i0quad", L"^i1bar", L"^i", L"^", L"^zz", L"word", L"Wide", L"a", L"1.", L"^^", L"3",
        L"-7", L" ", L"\n", L"\t",
    };
    // A fixed seed gives the same 60 documents on every run, so a failure can be repeated.
    uint32_t seed = 0x2545F491u;
    // A linear congruential generator that wraps at 32 bits. The low bits of such a generator
    // repeat after short periods, so the lowest eight are dropped before the modulo operations
    // below.
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::vector<std::wstring> documents;
    for (int32_t d = 0; d < 60; ++d)
    {
        std::wstring markup;
        // Between 5 and 64 pieces per document.
        const uint32_t length = 5 + next() % 60;
        for (uint32_t p = 0; p < length; ++p)
        {
            markup += pieces[next() % std::size(pieces)];
            // About one piece in three gets no space after it and runs into the next, which forms
            // sequences the list does not hold: "^f" followed by "3" becomes ^f3.
            if (next() % 3 != 0)
                markup += L' ';
        }
        documents.push_back(markup);
    }
    std::unique_ptr<DocumentTextElement> element = Make(documents);
    ASSERT_NE(nullptr, element);
    for (size_t d = 0; d < documents.size(); ++d)
    {
        SCOPED_TRACE(std::string(documents[d].begin(), documents[d].end()));
        Show(*element, static_cast<int32_t>(d));
        const Collection::Array<DocumentItem>& items = element->GetItems();
        const int32_t length = static_cast<int32_t>(documents[d].size());
        for (int32_t i = 0; i < items.GetCount(); ++i)
        {
            const DocumentItem& item = items[i];
            if (item.kind == Word)
            {
                // Both ends are character indices into the markup and last is inclusive, so a word
                // has at least one character and last must stay below the length.
                ASSERT_TRUE(item.first >= 0 && item.first <= item.last && item.last < length) << i;
                // A word's slot is the index of its font, and the description has two.
                ASSERT_TRUE(item.slot == 0 || item.slot == 1) << i;
                ASSERT_GT(item.width, 0);
            }
            else if (item.kind == Drawing)
            {
                // Map is entry 1 of the drawings list, after the string table that ^d must pass
                // over.
                ASSERT_EQ(1, item.slot);
            }
            // Margins such as 99999999999 do not fit in an int32_t, so this bound shows that they
            // are limited and do not overflow into the positions.
            ASSERT_LT(std::abs(item.x), 0x200000) << i;
        }
        for (int32_t l = 0; l < element->GetLinks().GetCount(); ++l)
        {
            const DocumentTextElement::Link& link = element->GetLinks()[l];
            // A link in the list covers at least one item, so ^ab with no content before ^ae must
            // leave no entry behind.
            ASSERT_TRUE(link.first >= 0 && link.first < link.end && link.end <= items.GetCount());
        }
        ASSERT_GE(element->GetLayoutHeight(), 0);
        // Dropping the previous document's recording keeps the calls of 60 drawings from piling
        // up. Nothing is compared here: the draw just has to get through any layout that random
        // markup yields.
        Recording::Reset();
        UI::SpriteContext sprites(*context);
        sprites.Begin(1.0f, nullptr, nullptr);
        element->Draw(sprites, 255);
        sprites.End();
    }

    // Margins that leave no room: one word a row, each after an empty row.
    std::unique_ptr<DocumentTextElement> narrow = Make({L"^mr0 a b c"});
    ASSERT_NE(nullptr, narrow);
    narrow->ComputeLayout(0, 0, 100, 100);
    // With a right margin of 0 no word fits, and a word that does not fit ends the current row
    // even if that row is empty. So a moves from row 0 to row 1, then b and c each start the next
    // one, giving rows 1, 2 and 3.
    const int32_t hb = body->GetHeight();
    const int32_t line = hb - body->GetBaseLine();
    EXPECT_EQ((std::vector<PlacedItem>{{Word, 0, hb + line, W(body, L"a "), hb},
                                       {Word, 0, 2 * hb + line, W(body, L"b "), hb},
                                       {Word, 0, 3 * hb + line, W(body, L"c "), hb}}),
              Placed(*narrow));

    // A long chain of numbered items looks ahead once each: only the last one hangs the word.
    std::wstring chain;
    // Each ^lo looks ahead for the number that follows it. With 400 in a row, a look ahead that
    // ran through the later ones again would multiply the work at every step.
    for (int32_t i = 0; i < 400; ++i)
        chain += L"^lo";
    std::unique_ptr<DocumentTextElement> numbered = Make({chain + L" 1."});
    ASSERT_NE(nullptr, numbered);
    numbered->ComputeLayout(0, 0, 100, 100);
    ASSERT_EQ(1, numbered->GetItems().GetCount());
    // The word hangs by one width of "1. ", as after a single ^lo. The offsets of the 400
    // sequences must not add up.
    EXPECT_EQ(-W(body, L"1. "), numbered->GetItems()[0].x);
}
