/*
 * Writes a string table, a second font and an icon sheet to disk, loads them back, and gives tests
 * the means to build text and label elements on top of them. A test fills in fields with Shown or
 * Labelled and passes them to MakeText or MakeLabel, which write a description file, load it and
 * create the element from what was loaded. Drawn then records the vertices that an element or a
 * callback draws, and SameVertices compares two such lists. SetUp has to succeed first, since the
 * resource pointers stay null until its last lines.
 */
#pragma once

// Text and label elements made from descriptions written into the sprite fixture's scratch data folder: the string
// table "Texts\Table.rsc" (entries named in TextEntries), the fixture's font "Fonts\Small.fnt" (lines of 16, baseline
// 4) and a font "Fonts\Twelve.fnt" of the same glyphs with lines of 12 (baseline 3), and the sheet
// "Sheets\Icons.rsc" with the 16 x 16 sprite "icon" drawn with image A.

#include "engine/ui/InterfaceFixture.h"
#include "engine/ui/SpriteFixture.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/TextDescriptionWriter.h"
#include "ui/Dialog.h"
#include "ui/LabelDescription.h"
#include "ui/LabelElement.h"
#include "ui/StringTable.h"
#include "ui/TextDescription.h"
#include "ui/TextElement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TextFixture
{
    constexpr int32_t TwelveHeight = 12;
    constexpr int32_t TwelveBaseline = 3;
    constexpr int32_t IconSize = 16;

    // Name and text of the table's entries, in order.
    inline const std::vector<std::pair<const wchar_t*, const wchar_t*>>& TextEntries()
    {
        // The order matters as well as the names: "population" has to stay first, because a test
        // expects index 0 for it. New entries are best added at the end.
        static const std::vector<std::pair<const wchar_t*, const wchar_t*>> entries = {
            {L"population", L"Population: @0"}, {L"range", L"@0 of @2"},      {L"one", L"@0 only"},
            {L"plain", L"ab"},                  {L"wrapped", L"ab ab ab ab"}, {L"literal", L"mail@x and @"},
            {L"twelve", L"@12"},                {L"runs", L"@@0@@"},          {L"nine", L"@9"},
            {L"tip", L"[@0]"},
        };
        return entries;
    }

    struct Files : SpriteFixture::SpriteFiles
    {
        // These three stay null until the end of SetUp, which fails the test if one of them could
        // not be loaded.
        const UI::StringTable* table = nullptr;
        const UI::Font* twelve = nullptr;
        const UI::SpriteSheet* icons = nullptr;
        // Number of description files made so far in this test; Written raises it to get a fresh
        // file name.
        int32_t written = 0;

        void SetUp() override
        {
            // The base goes first: the font and sheet below name "Sheets\Glyphs.rsc" and
            // "Looks\A.mi", which are not written here.
            SpriteFixture::SpriteFiles::SetUp();
            Collection::Array<UI::StringTable::Entry> entries;
            for (const auto& entry : TextEntries())
                entries.Add(UI::StringTable::Entry{System::String(entry.first), System::String(entry.second)});
            // A failed ASSERT leaves SetUp at once, and GoogleTest then skips the test body, so no
            // test runs with half of the files.
            ASSERT_TRUE(ResourceWriter::WriteStringTable(CompiledFile(L"Texts\\Table.rsc"), entries));

            ResourceWriter::FontDescription font;
            font.height = TwelveHeight;
            font.baseline = TwelveBaseline;
            font.sheet = System::Filename(L"Sheets\\Glyphs.rsc");
            // The table is indexed by character code and ends at 'z', so each character in
            // Glyphs() must not lie above it. Characters that get no entry below keep NoGlyph.
            font.glyphs.SetCount(L'z' + 1, UI::Font::NoGlyph);
            for (size_t i = 0; i < SpriteFixture::Glyphs().size(); ++i)
            {
                // Glyph i of the sheet belongs to the i-th character, and its kerning is added in
                // the same pass, so both lists stay in step.
                font.glyphs[SpriteFixture::Glyphs()[i].character] = static_cast<uint16_t>(i);
                font.kerning.Add(SpriteFixture::Glyphs()[i].kerning);
            }
            ASSERT_TRUE(ResourceWriter::WriteFont(CompiledFile(L"Fonts\\Twelve.fnt"), font));

            ResourceWriter::SpriteSheetDescription sheet;
            sheet.material = System::Filename(L"Looks\\A.mi");
            sheet.sprites.Add(Record(L"icon", IconSize, IconSize, SpriteFixture::QuadUvs));
            ASSERT_TRUE(ResourceWriter::WriteSpriteSheet(CompiledFile(L"Sheets\\Icons.rsc"), sheet));

            // Loading waits until the files are written, and goes through the same names the
            // descriptions use later.
            table = Load<UI::StringTable>(L"Texts\\Table.rsc");
            twelve = Load<UI::Font>(L"Fonts\\Twelve.fnt");
            icons = Load<UI::SpriteSheet>(L"Sheets\\Icons.rsc");
            ASSERT_TRUE(table != nullptr && twelve != nullptr && icons != nullptr);
        }

        // The entry of that name as a text.
        UI::String Entry(const wchar_t* name) const { return UI::String(table, System::String(name)); }

        // A text of the table's entry in the small font, placed top-left.
        static ResourceWriter::TextFields Shown(const wchar_t* name, const wchar_t* font = L"Fonts\\Small.fnt")
        {
            ResourceWriter::TextFields fields;
            fields.element.alignment = 0;
            fields.font = System::Filename(font);
            fields.table = System::Filename(L"Texts\\Table.rsc");
            fields.textName = System::String(name);
            return fields;
        }

        // A label of the entry in the twelve-line font with the icon, placed top-left.
        static ResourceWriter::LabelFields Labelled(const wchar_t* name)
        {
            ResourceWriter::LabelFields fields;
            // Table, entry name and placement all come from Shown; the font is the one thing
            // changed for the text part.
            fields.text = Shown(name, L"Fonts\\Twelve.fnt");
            fields.iconSheet = System::Filename(L"Sheets\\Icons.rsc");
            fields.iconName = System::String(L"icon");
            return fields;
        }

        // The description written to a file of its own and loaded.
        template <typename Description, typename Fields>
        const Description* Written(const Fields& fields,
                                   bool (*write)(const System::Filename&, const Fields&))
        {
            // The counter is raised before use, so the first description goes to "Texts\Made1.rsc"
            // and the next to "Texts\Made2.rsc". A test can therefore make several elements
            // without overwriting an earlier file.
            const std::wstring path = L"Texts\\Made" + std::to_wstring(++written) + L".rsc";
            EXPECT_TRUE(write(CompiledFile(path.c_str()), fields));
            return Load<Description>(path.c_str());
        }

        // Writes, loads and instantiates a text description. A failed load is reported here and
        // gives a null pointer, since ASSERT cannot be used in a function that returns a value;
        // callers check for null before going on. The dialog exists just for the CreateInstance
        // call.
        std::unique_ptr<UI::TextElement> MakeText(const ResourceWriter::TextFields& fields)
        {
            const UI::TextDescription* description =
                Written<UI::TextDescription>(fields, &ResourceWriter::WriteTextDescription);
            EXPECT_NE(nullptr, description);
            const UI::Dialog dialog;
            return std::unique_ptr<UI::TextElement>(
                description != nullptr ? static_cast<UI::TextElement*>(description->CreateInstance(&dialog)) : nullptr);
        }

        // Works as MakeText does, for labels: a null result means that the description did not
        // load, and the failure is already recorded.
        std::unique_ptr<UI::LabelElement> MakeLabel(const ResourceWriter::LabelFields& fields)
        {
            const UI::LabelDescription* description =
                Written<UI::LabelDescription>(fields, &ResourceWriter::WriteLabelDescription);
            EXPECT_NE(nullptr, description);
            const UI::Dialog dialog;
            return std::unique_ptr<UI::LabelElement>(
                description != nullptr ? static_cast<UI::LabelElement*>(description->CreateInstance(&dialog))
                                       : nullptr);
        }

        // The vertices of every draw the calls made, one list per draw.
        std::vector<std::vector<SpriteFixture::Vertex>> Drawn(const std::function<void(UI::SpriteContext&)>& draw)
        {
            // Earlier recordings are dropped and vertex keeping is switched on before anything is
            // drawn, so the result covers this call alone.
            Recording::Reset();
            Recording::KeepVertices(true);
            UI::SpriteContext sprites(*context);
            sprites.Begin(1.0f, nullptr, nullptr);
            draw(sprites);
            // The batch is ended before the draws are counted, so that sprites still waiting in it
            // are included.
            sprites.End();
            std::vector<std::vector<SpriteFixture::Vertex>> draws;
            for (int32_t i = 0; i < DrawCount(); ++i)
                draws.push_back(SpriteFixture::VerticesOf(DrawAt(i)));
            return draws;
        }

        // Draws one element through the callback form above, so its result can be compared
        // directly with sprites a test adds by hand.
        std::vector<std::vector<SpriteFixture::Vertex>> Drawn(const UI::Element& element, unsigned char alpha)
        {
            return Drawn([&](UI::SpriteContext& sprites) { element.Draw(sprites, alpha); });
        }
    };

    // Vertex lists compared field by field.
    inline bool SameVertices(const std::vector<SpriteFixture::Vertex>& a, const std::vector<SpriteFixture::Vertex>& b)
    {
        // Checking the sizes first keeps b[i] in range below. Coordinates are compared exactly,
        // without a tolerance, so both lists must come from the same arithmetic.
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
        {
            if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].u != b[i].u || a[i].v != b[i].v ||
                a[i].color != b[i].color)
                return false;
        }
        return true;
    }
}
