// The counts stored in the blocks of the table, ribbon, layout, list, radio-group, page-set and tab-set descriptions:
// a count the block cannot hold (huge, or negative) fails the read instead of sizing an array or a string from it.
#include "engine/ui/InterfaceFixture.h"

#include "resource-writer/ArrangementDescriptionWriter.h"
#include "resource-writer/ChoiceDescriptionWriter.h"
#include "ui/LayoutDescription.h"
#include "ui/ListDescription.h"
#include "ui/PageDescription.h"
#include "ui/RadioDescription.h"
#include "ui/RibbonDescription.h"
#include "ui/TableDescription.h"
#include "ui/TabDescription.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace
{
    // Bytes after a block's payload: its end marker.
    constexpr size_t StoredCountEndMarker = 4;
    // A block holding one int32 after its begin marker, size and version: the radio group's and the page set's own.
    constexpr size_t StoredCountIntBlock = 4 + 4 + 4 + 4 + StoredCountEndMarker;

    struct StoredCountCase
    {
        const char* name;
        std::function<InterfaceFixture::Bytes()> write;
        std::function<std::unique_ptr<Object::External>()> make;
        size_t fromEnd;    // where the count starts, counted back from the end of the stored form
        int32_t written;   // the count as written
    };
}

TEST(StoredCounts, ACountTheBlockCannotHoldFailsTheRead)
{
    const StoredCountCase cases[] = {
        {"table cells",
         [] {
             return InterfaceFixture::Data([](IO::Stream& s) { ResourceWriter::WriteTableDescriptionData(s, {}); });
         },
         [] { return std::make_unique<UI::TableDescription>(); }, StoredCountEndMarker + 4, 0},
        {"ribbon items",
         [] {
             return InterfaceFixture::Data([](IO::Stream& s) { ResourceWriter::WriteRibbonDescriptionData(s, {}); });
         },
         [] { return std::make_unique<UI::RibbonDescription>(); }, StoredCountEndMarker + 4, 0},
        {"layout items",
         [] {
             return InterfaceFixture::Data([](IO::Stream& s) { ResourceWriter::WriteLayoutDescriptionData(s, {}); });
         },
         [] { return std::make_unique<UI::LayoutDescription>(); }, StoredCountEndMarker + 4, 0},
        {"tabs",
         [] { return InterfaceFixture::Data([](IO::Stream& s) { ResourceWriter::WriteTabDescriptionData(s, {}); }); },
         [] { return std::make_unique<UI::TabDescription>(); }, StoredCountEndMarker + 4, 0},
        {"radio group children",
         [] {
             return InterfaceFixture::Data([](IO::Stream& s) { ResourceWriter::WriteRadioDescriptionData(s, {}); });
         },
         [] { return std::make_unique<UI::RadioDescription>(); }, StoredCountIntBlock + StoredCountEndMarker + 4, 0},
        {"page set children",
         [] {
             return InterfaceFixture::Data([](IO::Stream& s) { ResourceWriter::WritePageDescriptionData(s, {}); });
         },
         [] { return std::make_unique<UI::PageDescription>(); }, StoredCountIntBlock + StoredCountEndMarker + 4, 0},
        // The highlight's name (a string's count, its length and terminator) before the two colours.
        {"list highlight name",
         [] {
             ResourceWriter::ListFields fields;
             fields.highlightName = System::String(L"a");
             return InterfaceFixture::Data([&](IO::Stream& s) { ResourceWriter::WriteListDescriptionData(s, fields); });
         },
         [] { return std::make_unique<UI::ListDescription>(); }, StoredCountEndMarker + 4 + 4 + 2 * 2 + 4, 2},
    };
    for (const StoredCountCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const InterfaceFixture::Bytes stored = c.write();
        ASSERT_GT(stored.size(), c.fromEnd);
        const size_t at = stored.size() - c.fromEnd;
        int32_t written = 0;
        std::memcpy(&written, stored.data() + at, 4);
        ASSERT_EQ(c.written, written) << "the count's place";
        ASSERT_TRUE(InterfaceFixture::Read(*c.make(), stored));
        for (const int32_t count : {0x7FFFFFFF, 0x40000000, 0x10000, -1, INT32_MIN})
        {
            InterfaceFixture::Bytes damaged = stored;
            std::memcpy(damaged.data() + at, &count, 4);
            EXPECT_FALSE(InterfaceFixture::Read(*c.make(), damaged)) << count;
        }
    }
}
