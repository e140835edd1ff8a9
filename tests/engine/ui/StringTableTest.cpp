/*
 * Checks string tables and character sets against stored bytes spelled out by hand, then the
 * lookups on a table that has been read. RichTable gives the entries and RichTableBytes the same
 * entries in stored form, and several tests read those bytes into a StringTable before asking for
 * indices and texts. A UI::String made from a table and an index or name must give the same text
 * as the table itself. The last test goes through files: it writes a table, loads it by path, and
 * hands the damaged copies that still load to ExpectSound.
 */
#include "engine/ui/InterfaceFixture.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "ui/CharacterSet.h"
#include "ui/String.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

using namespace InterfaceFixture;
using namespace StoredForm;
using UI::StringTable;

namespace
{
    // Keeps the order of the list and any repeated name, since an entry's position is the index
    // the tests expect.
    Collection::Array<StringTable::Entry> Entries(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> list)
    {
        Collection::Array<StringTable::Entry> entries;
        for (const auto& entry : list)
            entries.Add(StringTable::Entry{System::String(entry.first), System::String(entry.second)});
        return entries;
    }

    // Two entries of one name, a text with parameters and markup, an empty text.
    Collection::Array<StringTable::Entry> RichTable()
    {
        return Entries({{L"title", L"Duskhold"},
                        {L"born", L"^b@0^n was born in @1."},
                        {L"title", L"second title"},
                        {L"none", L""}});
    }

    // RichTable in stored form: the entry count, then name and text of each entry in order. It is
    // built without the resource writer so that it can check the writer too; a change to RichTable
    // has to be repeated here.
    Bytes RichTableBytes()
    {
        return Block(Concat({I32(4), Text(L"title"), Text(L"Duskhold"), Text(L"born"), Text(L"^b@0^n was born in @1."),
                             Text(L"title"), Text(L"second title"), Text(L"none"), Text(L"")}));
    }

    // Every entry's text, by index and through a UI::String; nothing past the entries.
    void ExpectSound(const StringTable& table)
    {
        for (int32_t i = 0; i < table.GetCount(); ++i)
            EXPECT_EQ(table.GetText(i), System::String(UI::String(&table, i)));
        EXPECT_TRUE(table.GetText(table.GetCount()).IsEmpty());
    }
}

TEST(StringTableTest, StoredEntryByEntryAndReadBackWhole)
{
    // The writer is checked first, the reader after it, both against the same hand-built bytes, so
    // an error shared by the two cannot cancel out.
    EXPECT_EQ(RichTableBytes(),
              Data([](IO::Stream& stream) { ResourceWriter::WriteStringTableData(stream, RichTable()); }));

    StringTable table;
    ASSERT_TRUE(Read(table, RichTableBytes()));
    ASSERT_EQ(4, table.GetCount());
    EXPECT_EQ(System::String(L"^b@0^n was born in @1."), table.GetText(1));
    EXPECT_TRUE(table.GetText(3).IsEmpty());
    EXPECT_EQ(RichTableBytes(), Saved(table));
    StringTable copy(table);
    EXPECT_EQ(RichTableBytes(), Saved(copy));

    // Reading replaces the entries.
    ASSERT_TRUE(Read(table, Block(I32(0))));
    EXPECT_EQ(0, table.GetCount());
}

TEST(StringTableTest, NamesAreExactAndTheFirstOfANameWins)
{
    StringTable table;
    ASSERT_TRUE(Read(table, RichTableBytes()));
    // "title" stands at 0 and 2 and must give 0. The names that give -1 differ from a stored one
    // by case, by a missing letter or by an extra one.
    const struct
    {
        const wchar_t* name;
        int32_t index;
        const wchar_t* text;
    } cases[] = {
        {L"title", 0, L"Duskhold"}, {L"born", 1, L"^b@0^n was born in @1."}, {L"none", 3, L""},
        {L"Title", -1, L""},        {L"titl", -1, L""},                       {L"titles", -1, L""},
        {L"", -1, L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        EXPECT_EQ(c.index, table.GetIndexFromName(System::String(c.name)));
        EXPECT_EQ(System::String(c.text), table.GetText(System::String(c.name)));
        const UI::String text(&table, System::String(c.name));
        EXPECT_EQ(c.index, text.Index());
        // Validity follows the index, not the text: "none" is valid at index 3 although its text
        // is empty.
        EXPECT_EQ(c.index >= 0, text.IsValid());
        EXPECT_EQ(System::String(c.text), System::String(text));
    }
    EXPECT_EQ(-1, StringTable().GetIndexFromName(System::String(L"title")));
}

// Texts that have no entry are empty, whatever the index and whether or not there is a table.
TEST(StringTableTest, MissingTextsAreEmpty)
{
    StringTable table;
    ASSERT_TRUE(Read(table, RichTableBytes()));
    // The table has four entries, so 4 is the first index past the end.
    for (int32_t index : {-1, -5, 4, 5, INT_MAX, INT_MIN})
    {
        SCOPED_TRACE(index);
        EXPECT_TRUE(table.GetText(index).IsEmpty());
        EXPECT_TRUE(System::String(UI::String(&table, index)).IsEmpty());
    }

    const UI::String absent(Object::ExternalPtr<StringTable>(), System::String(L"title"));
    EXPECT_EQ(-1, absent.Index());
    EXPECT_FALSE(absent.IsValid());
    EXPECT_TRUE(System::String(absent).IsEmpty());
    // Index 1 would be good in the rich table; without a table it still yields no text.
    const UI::String orphan(Object::ExternalPtr<StringTable>(), 1);
    EXPECT_FALSE(orphan.IsValid());
    EXPECT_TRUE(System::String(orphan).IsEmpty());
    EXPECT_FALSE(UI::String().IsValid());
    EXPECT_EQ(-1, UI::String().Index());

    // The text is the entry's own block.
    EXPECT_EQ(table.GetText(0).Get(), System::String(UI::String(&table, 0)).Get());
}

TEST(StringTableTest, UnsoundTablesAreRefused)
{
    // One sound entry, so that in the count cases only the count in front of it is wrong.
    const Bytes entry = Concat({Text(L"a"), Text(L"b")});
    const struct
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut short", Truncated(Block(Concat({I32(1), entry})), 6)},
        {"more entries than bytes", Block(Concat({I32(2), entry}))},
        {"a huge count", Block(Concat({I32(0x7FFFFFFF), entry}))},
        {"a negative count", Block(Concat({I32(-2), entry}))},
        {"a text longer than the block", Block(Concat({I32(1), Text(L"a"), I32(0x40000000), Bytes(8, 0)}))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        StringTable table;
        EXPECT_FALSE(Read(table, c.bytes));
    }
}

TEST(CharacterSetTest, StoredAsOneText)
{
    const Bytes stored = Block(Text(L" AB\u00E9\u2014"));
    EXPECT_EQ(stored, Data([](IO::Stream& stream) {
                  ResourceWriter::WriteCharacterSetData(stream, System::String(L" AB\u00E9\u2014"));
              }));
    UI::CharacterSet set;
    ASSERT_TRUE(Read(set, stored));
    EXPECT_EQ(System::String(L" AB\u00E9\u2014"), set.GetCharacters());
    EXPECT_EQ(stored, Saved(set));
    // A zero count without characters is a complete empty text and replaces the characters read
    // before.
    ASSERT_TRUE(Read(set, Block(I32(0))));
    EXPECT_TRUE(set.GetCharacters().IsEmpty());
    // A count of 50 with no characters behind it asks for more than the block holds.
    EXPECT_FALSE(Read(set, Block(I32(50))));
}

namespace
{
    // Gives the file tests a suite name of their own, since TEST_F names the suite after the
    // fixture class.
    struct TableFiles : ResourceFiles
    {
    };
}

TEST_F(TableFiles, LoadThroughTheCacheSoundOrNotAtAll)
{
    ASSERT_TRUE(ResourceWriter::WriteStringTable(FileOf(L"Dialog\\Texts.rsc:names"), RichTable()));
    // Written with a backslash and loaded with a slash: both spellings must reach the same
    // resource.
    StringTable* table = Load<StringTable>(L"Dialog/Texts.rsc:names");
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(RichTableBytes(), Saved(*table));
    EXPECT_EQ(System::String(L"Duskhold"), System::String(UI::String(table, System::String(L"title"))));

    const int32_t loaded = LoadMutations<StringTable>(FileOf(L"Dialog\\Texts.rsc:names"), RichTableBytes().size(), 120,
                                                      [](StringTable& read) { ExpectSound(read); });
    // At 0, ExpectSound would not have run on any table; at 120, no damaged file would have been
    // refused.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 120);
}
