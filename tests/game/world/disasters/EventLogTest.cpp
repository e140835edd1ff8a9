// The event log: its tables by type and kind, the entries its three forms of AddEvent make, the game speed dropping
// on grave events, and its saved block (the newest 200 entries, the switches, damaged blocks refused).
#include "DisasterFixture.h"
#include "Mutations.h"

#include "io/MemoryStream.h"
#include "io/Serializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace DisasterFixture;

namespace
{
    using Bytes = std::vector<uint8_t>;

    // The log, options, tools and map that the tests use come from the base fixture; this one only
    // fixes the clock, so that the dates in the expected texts are known.
    struct EventLogTest : DisasterTest
    {
        // Month 3 of year 1.
        void SetUp() override
        {
            DisasterTest::SetUp();
            // The whole part of 3.5 is the month the texts show, M3; the half keeps the clock well
            // away from a month's boundary.
            SetTime(3.5f * Calendar::MonthSeconds);
        }
    };

    // Persist serves both directions: here the stream is prepared with Create and gets written, in
    // LoadLog with Open and gets read. Only the bytes up to the current position are returned, so
    // the length of the block is what was written.
    Bytes SaveLog(EventLog& log)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 16);
        log.Persist(stream);
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // The stream is opened at exactly the size of the bytes, so a block that claims more than it
    // holds runs out of data. The result is Persist's own verdict.
    bool LoadLog(EventLog& log, const Bytes& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        // An empty vector may hand out a null pointer, which memcpy must not be given even for a
        // length of 0.
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return log.Persist(stream);
    }

    // A block written by hand: the version, the switches, then what the writer adds.
    Bytes EventLogBlock(int32_t version, const std::function<void(IO::Serializer&)>& write)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 16);
        {
            IO::Serializer serializer(stream, version);
            // These differ from a new log's switches in groups 0 and 1 (off and on there), so a
            // load that ignored the block would show.
            bool switches[EventLog::GroupCount] = {true, false, true, false, true, false};
            serializer.Serialize(EventLog::GroupCount, switches);
            write(serializer);
        }
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Colour, category and window deliberately disagree with the tables: type 9 has category -1
    // and window -1 there, but 7 and 12 here. An AddEntry that looked them up again would be
    // noticed.
    EventLog::Entry EventLogEntry(int32_t type, int32_t tile)
    {
        EventLog::Entry entry;
        entry.colour = 0x12345678u;
        entry.text = System::String::Format(L"entry %i", type);
        entry.type = type;
        entry.kind = 3;
        entry.tile = tile;
        entry.category = 7;
        entry.resultWindow = 12;
        return entry;
    }
}

TEST(EventLogTables, EveryTypeHasItsCategoryGroupAndWindowAndEveryKindItsColour)
{
    // One row covers the types first to last, both included, that share the same category, group
    // and window; -1 stands for no category or no window.
    struct Row
    {
        int32_t first;
        int32_t last;
        int32_t category;
        int32_t group;
        int32_t window;
    };
    const Row rows[] = {
        {0, 1, 0, 1, -1},   {2, 2, 0, 0, -1},   {3, 7, 0, 1, -1},    {8, 10, -1, 5, -1}, {11, 11, 1, 2, -1},
        {12, 12, 2, 2, -1}, {13, 13, 5, 4, -1}, {14, 14, 8, 4, -1},  {15, 16, -1, 5, -1}, {17, 22, 6, 3, -1},
        {23, 24, 7, 3, -1}, {25, 25, 9, 5, -1}, {26, 26, 10, 5, 12}, {27, 27, 11, 5, 13}, {28, 28, 10, 5, 12},
        {29, 29, 11, 5, 13}, {30, 30, 4, 2, -1}, {31, 31, 3, 2, -1}, {32, 32, -1, 5, -1}, {-1, -1, -1, 5, -1},
    };
    int32_t covered = 0;
    for (const Row& row : rows)
    {
        for (int32_t type = row.first; type <= row.last; ++type)
        {
            EXPECT_EQ(row.category, EventLog::GetCategory(type)) << type;
            EXPECT_EQ(row.group, EventLog::GetGroup(type)) << type;
            EXPECT_EQ(row.window, EventLog::GetResultWindow(type)) << type;
            // Only real types count, not the row for -1. The rows hold 0 to 32 once each, so
            // raising EventTypeCount to 34 without a new row would leave covered at 33 and fail
            // below.
            covered += type >= 0 && type < EventLog::EventTypeCount ? 1 : 0;
        }
    }
    EXPECT_EQ(EventLog::EventTypeCount, covered);

    const uint32_t colours[] = {0xffffffffu, 0xffffff00u, 0xff8080ffu, 0xffff6060u, 0xffea7517u, 0xffffffffu};
    for (int32_t kind = 0; kind < 6; ++kind)
        EXPECT_EQ(colours[kind], EventLog::GetColour(kind)) << kind;
    // A kind outside the table gets the same colour as kind 0.
    EXPECT_EQ(0xffffffffu, EventLog::GetColour(-1));

    const EventLog log;
    EXPECT_FALSE(log.GetNotify(0));
    for (int32_t group = 1; group < EventLog::GroupCount; ++group)
        EXPECT_TRUE(log.GetNotify(group)) << group;
    // One past the last group answers false, although the groups just before it are on.
    EXPECT_FALSE(log.GetNotify(EventLog::GroupCount));
    EXPECT_EQ(0, log.GetEntryCount());
}

// The three forms fill the month, the year and their texts into the type's template; the tile is the footprint's
// centre, -1 without an entity or a footprint; AddEntry keeps the entry as it is.
TEST_F(EventLogTest, AddEventFormatsTheDateAndTextsAndFindsTheTile)
{
    ComponentEntity* building = PlaceBuilding(Building(DescribeFire(10.0f, 0.0f)), 3, 4, 2, 3);
    ComponentEntity* loose = Build(Kind(L"Loose", {}));

    log.AddEvent(8, 0, building);
    log.AddEvent(13, 2, nullptr, System::String(L"dock"));
    log.AddEvent(0, 1, loose, System::String(L"Ann"), System::String(L"smith"), System::String(L"fever"));
    log.AddEntry(EventLogEntry(9, 77));
    ASSERT_EQ(4, log.GetEntryCount());

    const EventLog::Entry& first = log.GetEntry(0);
    // Month and year fill the first two places; texts that were not passed leave their markers @2
    // to @4 standing.
    EXPECT_EQ(System::String(L"8:M3/1/@2/@3/@4"), first.text);
    // Integer division picks the centre: row 4 + 1 = 5 and column 3 + 1 = 4 for a footprint 2 wide
    // and 3 deep.
    EXPECT_EQ((4 + 3 / 2) * NatureFixture::NatureMapSize + 3 + 2 / 2, first.tile);
    EXPECT_EQ(0xffffffffu, first.colour);
    EXPECT_EQ(-1, first.category);
    EXPECT_EQ(-1, first.resultWindow);

    const EventLog::Entry& second = log.GetEntry(1);
    EXPECT_EQ(System::String(L"13:M3/1/dock/@3/@4"), second.text);
    EXPECT_EQ(-1, second.tile);
    EXPECT_EQ(0xff8080ffu, second.colour);
    EXPECT_EQ(5, second.category);
    EXPECT_EQ(13, second.type);
    EXPECT_EQ(2, second.kind);

    const EventLog::Entry& third = log.GetEntry(2);
    EXPECT_EQ(System::String(L"0:M3/1/Ann/smith/fever"), third.text);
    EXPECT_EQ(-1, third.tile);

    const EventLog::Entry& fourth = log.GetEntry(3);
    EXPECT_EQ(System::String(L"entry 9"), fourth.text);
    EXPECT_EQ(77, fourth.tile);
    EXPECT_EQ(12, fourth.resultWindow);
    EXPECT_EQ(0x12345678u, fourth.colour);
}

// Types 11, 12, 30 and 31 drop the speed to 1 while AutoSlow is on; no other type does, nor they with it off.
TEST_F(EventLogTest, GraveEventsSlowTheGameOnlyWhileAutoSlowIsOn)
{
    // The loop runs one step past both ends, so unknown types are shown not to slow the game
    // either.
    for (int32_t type = -1; type <= EventLog::EventTypeCount; ++type)
    {
        for (bool autoSlow : {true, false})
        {
            options.autoSlow = autoSlow;
            // Set again before each event, because an earlier one may have left the speed at 1.
            tools.speed = 5;
            log.AddEvent(type, 3, nullptr);
            const bool slows = autoSlow && (type == 11 || type == 12 || type == 30 || type == 31);
            EXPECT_EQ(slows ? 1 : 5, tools.speed) << type << " " << autoSlow;
        }
    }
}

// A log of 250 entries saves its newest 200, oldest first; switches come back; a version-0 block holds only them.
TEST_F(EventLogTest, SavedLogKeepsTheNewest200EntriesAndTheSwitches)
{
    // Type and tile both carry the index, which tells below which entries survived. The tiles, up
    // to 249, must lie on the map, or loading would turn them into -1.
    for (int32_t i = 0; i < 250; ++i)
        log.AddEntry(EventLogEntry(i, i));
    // Both switches are moved away from their defaults, so a load that merely kept the defaults
    // would fail.
    log.SetNotify(0, true);
    log.SetNotify(3, false);

    EventLog read;
    ASSERT_TRUE(LoadLog(read, SaveLog(log)));
    ASSERT_EQ(EventLog::SavedEntryLimit, read.GetEntryCount());
    for (int32_t i = 0; i < read.GetEntryCount(); ++i)
    {
        // Of 250 entries the first 250 - 200 = 50 are dropped, so entry 0 read back is number 50
        // and the last is 249.
        EXPECT_EQ(50 + i, read.GetEntry(i).type);
        EXPECT_EQ(50 + i, read.GetEntry(i).tile);
        EXPECT_EQ(log.GetEntry(50 + i).text, read.GetEntry(i).text);
    }
    EXPECT_EQ(System::String(L"entry 50"), read.GetEntry(0).text);
    for (int32_t group = 0; group < EventLog::GroupCount; ++group)
        EXPECT_EQ(log.GetNotify(group), read.GetNotify(group)) << group;

    EventLog old;
    // This entry has to vanish: loading replaces what the log held, even when the block brings no
    // entries.
    old.AddEntry(EventLogEntry(1, 1));
    ASSERT_TRUE(LoadLog(old, EventLogBlock(0, [](IO::Serializer&) {})));
    EXPECT_EQ(0, old.GetEntryCount());
    EXPECT_TRUE(old.GetNotify(0));
    EXPECT_FALSE(old.GetNotify(1));
}

// A count above 200 or beyond the bytes left fails the block; a tile outside the map reads as -1; damaged copies load
// sound or not at all.
TEST_F(EventLogTest, DamagedLogBlocksAreRefusedOrLoadSound)
{
    // The count stored and the number of entries really written are separate, so a block can claim
    // more than it holds.
    auto entries = [](int32_t count, int32_t written, int32_t tile) {
        return EventLogBlock(1, [=](IO::Serializer& serializer) {
            int32_t stored = count;
            serializer.Serialize(stored);
            for (int32_t i = 0; i < written; ++i)
            {
                EventLog::Entry entry = EventLogEntry(i, tile);
                entry.Serialize(serializer);
            }
        });
    };
    EventLog read;
    // All 201 entries are present, so the limit alone is the reason for refusal; the next block
    // claims 5 and holds 2.
    EXPECT_FALSE(LoadLog(read, entries(201, 201, 0)));
    EXPECT_EQ(0, read.GetEntryCount());
    EXPECT_FALSE(LoadLog(read, entries(5, 2, 0)));
    EXPECT_FALSE(LoadLog(read, entries(-1, 0, 0)));
    EXPECT_EQ(0, read.GetEntryCount());
    // Exactly 200 is still accepted, and a log that has refused blocks before can load a good one.
    ASSERT_TRUE(LoadLog(read, entries(200, 200, 5)));
    EXPECT_EQ(200, read.GetEntryCount());
    // The first index past the map's last tile, a negative other than -1, and the largest int32_t.
    const int32_t outside[] = {NatureFixture::NatureMapSize * NatureFixture::NatureMapSize, -2, 0x7fffffff};
    for (int32_t tile : outside)
    {
        ASSERT_TRUE(LoadLog(read, entries(1, 1, tile))) << tile;
        EXPECT_EQ(-1, read.GetEntry(0).tile) << tile;
    }

    for (int32_t i = 0; i < 20; ++i)
        log.AddEntry(EventLogEntry(i, i * 3));
    const Bytes bytes = SaveLog(log);
    Mutations::Damage damage(4411);
    for (int32_t round = 0; round < 300; ++round)
    {
        // A new log for each round, so that entries from an earlier load cannot hide what this one
        // left behind.
        EventLog damaged;
        if (!LoadLog(damaged, damage.Copy(bytes, round)))
        {
            // A refused block must leave no half-read entries, even if the damage comes after
            // several good ones.
            EXPECT_EQ(0, damaged.GetEntryCount()) << round;
            continue;
        }
        EXPECT_LE(damaged.GetEntryCount(), EventLog::SavedEntryLimit) << round;
        for (int32_t i = 0; i < damaged.GetEntryCount(); ++i)
        {
            // Damage to a tile's bytes may still give a loadable block, but the index must then be
            // -1 or on the map.
            const int32_t tile = damaged.GetEntry(i).tile;
            EXPECT_TRUE(tile == -1 || (tile >= 0 && tile < map->GetTileCount())) << round;
        }
    }
}
