// Name databases: the tables a list compiles to, the walk that makes a name from them, the refusal of listed names,
// the town names' ending, and the refusal of stored tables that are not sound.
#include "Mutations.h"

#include "application/NameDatabase.h"

#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    using Bytes = Mutations::Bytes;

    NameDatabase Built(const std::vector<std::string>& names)
    {
        NameDatabase database;
        EXPECT_TRUE(database.BuildFromNames(names));
        return database;
    }

    // Serialize follows the stream's direction: a created stream is written, an opened one is
    // read. That is why the database is taken by non-const reference. Only the bytes up to the
    // current position are copied, not the stream's full 4096.
    Bytes Stored(NameDatabase& database)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        EXPECT_TRUE(database.Serialize(stream));
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    bool Read(NameDatabase& database, const Bytes& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        // An empty vector may hand out a null data pointer, which memcpy must not get even for a
        // length of 0.
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return database.Serialize(stream);
    }

    // A stored database written field by field.
    struct Tables
    {
        std::vector<NameDatabase::Window> windows;
        // Indices into windows where a walk may begin.
        std::vector<uint16_t> starts;
        std::vector<char> characters;
        // Offsets into characters, one for each name, in the names' sorted order.
        std::vector<int32_t> names;

        // Writes the tables as they are, without checking them, so that a faulty set reaches the
        // database's own reader. Each table is its count, then its elements, in the order
        // NameDatabase::Serialize reads them.
        Bytes Write()
        {
            IO::MemoryStream stream;
            stream.Create(1 << 12);
            {
                // The inner scope ends the serializer before the bytes are copied out of the
                // stream.
                IO::Serializer serializer(stream, 0);
                int32_t count = static_cast<int32_t>(windows.size());
                serializer.Serialize(count);
                for (NameDatabase::Window& window : windows)
                    window.Serialize(serializer);
                count = static_cast<int32_t>(starts.size());
                serializer.Serialize(count);
                serializer.Serialize(count, starts.data());
                count = static_cast<int32_t>(characters.size());
                serializer.Serialize(count);
                serializer.SerializeBytes(count, characters.data());
                count = static_cast<int32_t>(names.size());
                serializer.Serialize(count);
                serializer.Serialize(count, names.data());
            }
            return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
        }
    };

    NameDatabase::Window MakeWindow(const char* letters, uint32_t next, int32_t mayEnd = 0)
    {
        NameDatabase::Window window;
        std::memcpy(window.letters, letters, NameDatabase::WindowLength);
        window.next = next;
        window.mayEnd = mayEnd;
        return window;
    }

    // "Abcde": windows abcd (then e) and bcde (the end).
    Tables SoundTables()
    {
        Tables tables;
        // Bit 0 stands for a, so 1u << 4 lets an e follow abcd. After bcde nothing but the end may
        // follow.
        tables.windows = {MakeWindow("abcd", 1u << 4), MakeWindow("bcde", NameDatabase::EndBit, 1)};
        tables.starts = {0};
        tables.characters = {'A', 'b', 'c', 'd', 'e', 0};
        tables.names = {0};
        return tables;
    }
}

TEST(NameDatabaseTest, AListCompilesToSortedWindowsStartsAndNames)
{
    // Case is folded before names are compared, so Dorin and DORIN count as one and four entries
    // give three names.
    NameDatabase database = Built({"Mara", "Dorin", "marel", "DORIN"});
    // mara (ends), mare (then l), arel (ends), dori (then n), orin (ends); starts mara, dori and mare.
    ASSERT_EQ(5, database.GetWindowCount());
    // Strictly less, so a repeated key fails as well as a misplaced one.
    for (int32_t i = 1; i < database.GetWindowCount(); ++i)
        EXPECT_LT(database.GetWindow(i - 1).Key(), database.GetWindow(i).Key());
    EXPECT_EQ(3, database.GetStartCount());
    const NameDatabase::Window& mara = database.GetWindow(database.FindWindow("mara"));
    EXPECT_EQ(NameDatabase::EndBit, mara.next);
    EXPECT_TRUE(mara.MayEnd());
    const NameDatabase::Window& mare = database.GetWindow(database.FindWindow("mare"));
    // Bit 11, the l of marel, is the whole mask, since no listed name ends at mare.
    EXPECT_EQ(1u << ('l' - 'a'), mare.next);
    EXPECT_FALSE(mare.MayEnd());
    EXPECT_EQ(-1, database.FindWindow("xxxx"));

    ASSERT_EQ(3, database.GetNameCount());
    EXPECT_STREQ("Dorin", database.GetName(0));
    EXPECT_STREQ("Mara", database.GetName(1));
    EXPECT_STREQ("Marel", database.GetName(2));
    EXPECT_TRUE(database.ContainsName("Marel"));
    // The lookup is exact: the stored capital is required, and Mar does not match though two names
    // begin with it.
    EXPECT_FALSE(database.ContainsName("marel"));
    EXPECT_FALSE(database.ContainsName("Mar"));

    NameDatabase read;
    ASSERT_TRUE(Read(read, Stored(database)));
    EXPECT_EQ(Stored(database), Stored(read));
}

TEST(NameDatabaseTest, ListsWithNamesTheWalkCannotUseAreRefused)
{
    // In turn: no names, a name shorter than one window, a hyphen, a byte outside the plain
    // letters, and a short name behind a good one, which refuses the whole list.
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{}, {"Ada"}, {"Anna-Lise"}, {"Ren\xe9"}, {"Good", "Tom"}})
    {
        // One name is in place beforehand, so the count of 1 below shows that a refused list
        // leaves the earlier tables as they were.
        NameDatabase database = Built({"Kept"});
        std::string error;
        EXPECT_FALSE(database.BuildFromNames(names, &error)) << names.size();
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(1, database.GetNameCount());
    }
}

TEST(NameDatabaseTest, AStartWindowThatMayOnlyEndGivesFourLetters)
{
    // Four letters make a single window, ulma, which has no continuation but the end, so no
    // threshold can lengthen the name.
    NameDatabase database = Built({"Ulma"});
    for (uint32_t seed = 0; seed < 20; ++seed)
    {
        System::Random random(seed);
        char buffer[NameDatabase::BufferSize] = {};
        database.GenerateLetters(random, 3, 10, buffer);
        EXPECT_STREQ("Ulma", buffer);
    }
}

TEST(NameDatabaseTest, GeneratedLettersFollowTheWindowsAndStayInsideTheBuffer)
{
    // A loop of windows that never ends: the walk is cut at its last window that may end, or runs to its limit.
    NameDatabase database = Built({"abababab", "babac"});
    // The windows are abab (then a, or the end), baba (then b or c) and abac (the end), so a walk
    // can circle between abab and baba. The large maximums check that the buffer's size limits the
    // walk, whatever the caller asks for.
    for (int32_t maxLength : {10, 127, 500, 100000})
    {
        for (uint32_t seed = 0; seed < 30; ++seed)
        {
            System::Random random(seed);
            // The 16 bytes past BufferSize are a guard: a write beyond the size the walk may use
            // disturbs their 0x5A pattern.
            char buffer[NameDatabase::BufferSize + 16];
            std::memset(buffer, 0, sizeof(buffer));
            std::memset(buffer + NameDatabase::BufferSize, 0x5A, 16);
            database.GenerateLetters(random, 3, maxLength, buffer);
            for (int32_t i = NameDatabase::BufferSize; i < NameDatabase::BufferSize + 16; ++i)
                ASSERT_EQ(0x5A, buffer[i]) << maxLength;
            const size_t length = std::strlen(buffer);
            ASSERT_LT(length, static_cast<size_t>(NameDatabase::BufferSize));
            EXPECT_GE(length, 4u);
            // Stops while a letter still follows the window: with length 8, i runs from 0 to 3 and
            // buffer[i + 4] is at most the last letter.
            for (size_t i = 0; i + NameDatabase::WindowLength < length; ++i)
            {
                char window[NameDatabase::WindowLength];
                std::memcpy(window, buffer + i, NameDatabase::WindowLength);
                // Sets the lower-case bit: 'A' (0x41) becomes 'a' (0x61) to match the tables, and
                // lower-case letters stay the same.
                window[0] = static_cast<char>(window[0] | 0x20);
                const int32_t index = database.FindWindow(window);
                ASSERT_GE(index, 0) << buffer;
                EXPECT_NE(0u, database.GetWindow(index).next & (1u << (buffer[i + 4] - 'a'))) << buffer;
            }
        }
    }
    // A maximum below the minimum + 4 is raised: the threshold's range is never empty.
    System::Random random(3);
    char buffer[NameDatabase::BufferSize] = {};
    database.GenerateLetters(random, 9, 2, buffer);
    EXPECT_GE(std::strlen(buffer), 4u);
}

TEST(NameDatabaseTest, ListedNamesAreRefusedUntilTheLastAttempt)
{
    // Every walk gives a listed name: the 50th candidate is taken even so.
    NameDatabase only = Built({"Orla"});
    System::Random random(1);
    EXPECT_EQ(System::String(L"Orla"), GenerateName(&only, random, 3, 10));

    // The names share windows, so a walk can cross between them: mart, arti, rtin, tina, inar,
    // nara spells Martinara, which is not listed.
    NameDatabase database = Built({"Marta", "Martina", "Tinara", "Arinta", "Martino"});
    for (uint32_t seed = 0; seed < 40; ++seed)
    {
        System::Random names(seed);
        const System::String name = GenerateName(&database, names, 3, 10);
        const std::string text = name.AsAnsi().Get();
        EXPECT_GE(text.size(), 3u);
        if (database.ContainsName(text.c_str()))
        {
            // Only after 50 listed candidates in a row; repeat the draws to tell.
            System::Random again(seed);
            // The same seed repeats GenerateName's candidates, provided it draws from the
            // generator through GenerateLetters alone and with the same limits. One unlisted
            // candidate would have been returned at once, so a listed result means that all of
            // them were listed.
            int32_t listed = 0;
            char buffer[NameDatabase::BufferSize];
            for (int32_t attempt = 0; attempt < NameDatabase::Attempts; ++attempt)
            {
                // Cleared each time so that letters of a longer earlier candidate cannot trail a
                // shorter one.
                std::memset(buffer, 0, sizeof(buffer));
                database.GenerateLetters(again, 3, 10, buffer);
                listed += database.ContainsName(buffer) ? 1 : 0;
            }
            EXPECT_EQ(NameDatabase::Attempts, listed) << text;
        }
    }
    System::Random missing(2);
    EXPECT_TRUE(GenerateName(nullptr, missing, 3, 10).IsEmpty());
}

TEST(NameDatabaseTest, ADatabaseWithoutStartWindowsWritesNothing)
{
    NameDatabase empty;
    System::Random random(5);
    char buffer[NameDatabase::BufferSize] = {};
    empty.GenerateLetters(random, 3, 10, buffer);
    EXPECT_EQ(0, buffer[0]);
    EXPECT_TRUE(GenerateName(&empty, random, 3, 10).IsEmpty());
}

TEST(NameDatabaseTest, StoredTablesThatAreNotSoundAreRefused)
{
    NameDatabase database;
    // The unchanged tables must load, or the refusals below would prove nothing.
    ASSERT_TRUE(Read(database, SoundTables().Write()));
    EXPECT_EQ(2, database.GetWindowCount());

    struct Fault
    {
        const char* what;
        void (*apply)(Tables&);
    };
    // Each case starts from the sound tables. The upper range cases sit just past the edge: with
    // two windows the valid starts are 0 and 1, so 2 is refused; with six characters the valid
    // offsets are 0 to 5, so 6 is refused.
    const Fault faults[] = {
        {"windows out of order", [](Tables& t) { std::swap(t.windows[0], t.windows[1]); }},
        {"a window twice", [](Tables& t) { t.windows[1] = t.windows[0]; }},
        {"an upper-case window letter", [](Tables& t) { t.windows[0].letters[0] = 'A'; }},
        {"a next bit above the end bit", [](Tables& t) { t.windows[0].next |= NameDatabase::EndBit << 1; }},
        {"no start window", [](Tables& t) { t.starts.clear(); }},
        {"a start past the windows", [](Tables& t) { t.starts = {2}; }},
        {"an offset past the characters", [](Tables& t) { t.names = {6}; }},
        {"a negative offset", [](Tables& t) { t.names = {-1}; }},
        {"a name without its terminator", [](Tables& t) { t.characters.back() = 'f'; }},
        {"a name that is not letters", [](Tables& t) { t.characters[2] = '-'; }},
        {"names out of order", [](Tables& t) {
             // Offset 0 gives Bo and offset 3 gives Al, so the second name sorts before the first.
             t.characters = {'B', 'o', 0, 'A', 'l', 0};
             t.names = {0, 3};
         }},
        {"a name twice", [](Tables& t) { t.names = {0, 0}; }},
    };
    for (const Fault& fault : faults)
    {
        Tables tables = SoundTables();
        fault.apply(tables);
        // Filled first, so that 0 windows afterwards shows that a refused read empties the
        // database, whereas a refused list keeps it.
        NameDatabase read = Built({"Kept"});
        EXPECT_FALSE(Read(read, tables.Write())) << fault.what;
        EXPECT_EQ(0, read.GetWindowCount()) << fault.what;
    }
}

TEST(NameDatabaseTest, MutatedDatabasesLoadOnlySound)
{
    NameDatabase source = Built({"Maren", "Dorin", "Elsabet", "Wendel", "Ulma", "Korvin"});
    const Bytes original = Stored(source);
    Mutations::Damage damage(83);
    for (int32_t round = 0; round < 400; ++round)
    {
        NameDatabase database;
        // Damage may leave a copy sound, so both outcomes are allowed; the checks below apply to
        // what was accepted.
        if (!Read(database, damage.Copy(original, round)))
            continue;
        // What loads can be walked without leaving the tables.
        System::Random random(static_cast<uint32_t>(round));
        GenerateName(&database, random, 3, 10);
        for (int32_t i = 0; i < database.GetNameCount(); ++i)
            EXPECT_TRUE(database.ContainsName(database.GetName(i))) << "round " << round;
    }
}
