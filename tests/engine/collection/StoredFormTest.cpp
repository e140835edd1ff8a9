/*
 * Checks the bytes that arrays, maps and sets write through a serializer, and what they hold after
 * those bytes, or damaged ones, are read back. Expected payloads are put together by hand from
 * small helpers, so a change of format shows as a byte difference and not as a round trip that
 * still agrees with itself. An array takes its size from the stream and is left alone by a bad
 * count, while maps and sets insert into what they hold and keep what was read before a failure.
 */
#include "engine/io/StoredFormBytes.h"

#include "collection/Array.h"
#include "collection/Map.h"
#include "collection/Set.h"
#include "io/Serializer.h"
#include "math/Vector2.h"
#include "system/String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace StoredForm;
using Collection::Array;
using Collection::Map;
using Collection::Set;
using IO::Serializer;
using System::String;

namespace
{
    // Elements go in one at a time through Add, so the capacity is whatever that growth leaves;
    // tests that care about it read it first instead of assuming a number.
    template <typename T>
    Array<T> MakeArray(std::initializer_list<T> values)
    {
        Array<T> array;
        for (const T& value : values)
            array.Add(value);
        return array;
    }

    // Copies the entries in iterator order, so comparing the result with a vector checks the key
    // order as well as the contents.
    template <typename K, typename V>
    std::vector<std::pair<K, V>> Entries(const Map<K, V>& map)
    {
        std::vector<std::pair<K, V>> out;
        for (auto it = map.GetFirst(); it.IsValid(); it.Next())
            out.emplace_back(it->key, it->value);
        return out;
    }
}

TEST(ArrayStoredFormTest, CountThenElementsThroughEitherEntry)
{
    Array<int32_t> numbers = MakeArray<int32_t>({7, -1});
    Array<uint16_t> units = MakeArray<uint16_t>({0x1234, 0xFFFF, 2});
    Array<String> texts = MakeArray<String>({String(L"x"), String()});
    // Elements without a bulk form go one by one by their own form.
    Array<Math::Vector2> points = MakeArray<Math::Vector2>({Math::Vector2(1.0f, -2.0f), Math::Vector2(0.5f, -0.0f)});
    Array<int32_t> empty;

    // A 32-bit count comes before the elements and 16-bit units go low byte first, so 0x1234
    // becomes 34 12. The empty string is a bare count of 0, and an empty array looks the same.
    const Bytes payload = Concat({I32(2), I32(7), I32(-1),                               //
                                  I32(3), {0x34, 0x12, 0xFF, 0xFF, 2, 0},                //
                                  I32(2), Text(L"x"), I32(0),                            //
                                  I32(2), Floats({1.0f, -2.0f, 0.5f, -0.0f}), I32(0)});
    EXPECT_EQ(Block(payload), Write([&](Serializer& s) {
                  numbers.Serialize(s);
                  units.Serialize(s);
                  texts.Serialize(s);
                  points.Serialize(s);
                  empty.Serialize(s);
              }));
    EXPECT_EQ(Block(payload), Write([&](Serializer& s) {
                  s.Serialize(numbers, L"numbers");
                  s.Serialize(units);
                  s.Serialize(texts);
                  s.Serialize(points);
                  s.Serialize(empty);
              }));

    // Reading resizes each array to the stored count: longer ones shrink, shorter ones grow.
    Array<int32_t> readNumbers = MakeArray<int32_t>({1, 2, 3, 4, 5});
    Array<uint16_t> readUnits;
    // Three strings shrink to two, and the second stored one is null, which is what shows that
    // kept elements are read in place: "b" survives.
    Array<String> readTexts = MakeArray<String>({String(L"a"), String(L"b"), String(L"c")});
    Array<Math::Vector2> readPoints;
    Array<int32_t> readEmpty = MakeArray<int32_t>({9});
    ASSERT_TRUE(Read(Block(payload), [&](Serializer& s) {
        readNumbers.Serialize(s);
        s.Serialize(readUnits);
        readTexts.Serialize(s);
        readPoints.Serialize(s);
        readEmpty.Serialize(s);
    }));
    ASSERT_EQ(2, readNumbers.GetCount());
    EXPECT_EQ(7, readNumbers[0]);
    EXPECT_EQ(-1, readNumbers[1]);
    ASSERT_EQ(3, readUnits.GetCount());
    EXPECT_EQ(0xFFFF, readUnits[1]);
    // The null string read into a kept element leaves it as it was.
    ASSERT_EQ(2, readTexts.GetCount());
    EXPECT_EQ(String(L"x"), readTexts[0]);
    EXPECT_EQ(String(L"b"), readTexts[1]);
    ASSERT_EQ(2, readPoints.GetCount());
    EXPECT_TRUE(readPoints[0] == Math::Vector2(1.0f, -2.0f));
    // -0.0f compares equal to 0.0f, so the sign bit is looked at directly to show that the sign
    // came through.
    EXPECT_TRUE(std::signbit(readPoints[1].AsFloat2()[1]));
    EXPECT_EQ(0, readEmpty.GetCount());
}

TEST(ArrayStoredFormTest, ReadingACountOfZeroKeepsTheBlock)
{
    Array<String> array = MakeArray<String>({String(L"a"), String(L"b"), String(L"c")});
    const int32_t capacity = array.GetCapacity();
    // Held to compare addresses afterwards: a reallocation to the same capacity would pass the
    // capacity check alone.
    const String* block = array.GetData();
    ASSERT_TRUE(Read(Block(I32(0)), [&](Serializer& s) { array.Serialize(s); }));
    EXPECT_EQ(0, array.GetCount());
    EXPECT_EQ(capacity, array.GetCapacity());
    EXPECT_EQ(block, array.GetData());
}

TEST(ArrayStoredFormTest, ACountTheBlockCannotHoldFailsWithoutTouchingTheArray)
{
    // A count must be checked against the bytes left before anything is resized. 0x7FFFFFFF
    // elements of 4 bytes would overflow a 32-bit byte size, and the third input claims 12 bytes
    // where 8 follow.
    const Bytes inputs[] = {
        Block(Concat({I32(-1), I32(5)})),
        Block(Concat({I32(0x7FFFFFFF), I32(5)})),
        Block(Concat({I32(3), I32(5), I32(6)})),  // two of three elements
        Truncated(Block(Concat({I32(2), I32(5), I32(6)})), 6),
    };
    for (const Bytes& input : inputs)
    {
        Array<int32_t> array = MakeArray<int32_t>({1, 2});
        const int32_t capacity = array.GetCapacity();
        EXPECT_FALSE(Read(input, [&](Serializer& s) { array.Serialize(s); }));
        ASSERT_EQ(2, array.GetCount());
        EXPECT_EQ(capacity, array.GetCapacity());
        EXPECT_EQ(1, array[0]);
        EXPECT_EQ(2, array[1]);
    }
}

TEST(MapStoredFormTest, EntriesInKeyOrderAndReadingInsertsIntoWhatIsThere)
{
    Map<int32_t, String> map;
    map.Insert(30, String(L"c"));
    map.Insert(-5, String(L"a"));
    map.Insert(20, String(L"b"));
    // The keys were inserted as 30, -5, 20 and come out by signed value, whatever the order of
    // insertion.
    const Bytes payload = Concat({I32(3), I32(-5), Text(L"a"), I32(20), Text(L"b"), I32(30), Text(L"c")});
    EXPECT_EQ(Block(payload), Write([&](Serializer& s) { map.Serialize(s); }));
    EXPECT_EQ(Block(payload), Write([&](Serializer& s) { s.Serialize(map); }));

    // Not cleared first; a key already present keeps its value and the stored entry is dropped.
    Map<int32_t, String> read;
    // Key 20 clashes with a stored entry and 99 is absent from the stream, so both rules show: 3
    // stored plus 2 present less 1 shared gives 4 entries.
    read.Insert(20, String(L"old"));
    read.Insert(99, String(L"z"));
    ASSERT_TRUE(Read(Block(payload), [&](Serializer& s) { read.Serialize(s); }));
    const std::vector<std::pair<int32_t, String>> expected = {
        {-5, String(L"a")}, {20, String(L"old")}, {30, String(L"c")}, {99, String(L"z")}};
    EXPECT_EQ(expected, Entries(read));
    EXPECT_EQ(4, read.GetCount());

    // The same key twice in the stream: the first one read stays.
    const Bytes twice = Block(Concat({I32(2), I32(1), Text(L"first"), I32(1), Text(L"second")}));
    Map<int32_t, String> once;
    ASSERT_TRUE(Read(twice, [&](Serializer& s) { s.Serialize(once); }));
    ASSERT_EQ(1, once.GetCount());
    EXPECT_EQ(String(L"first"), once.Find(1)->value);
}

TEST(MapStoredFormTest, DamagedInputInsertsOnlyWholeEntries)
{
    struct Case
    {
        const char* what;
        Bytes input;
        std::vector<std::pair<int32_t, String>> entries;
    };
    // A count the block cannot hold is refused before the first entry, so key 1 stays out although
    // its bytes are whole. In the third case the count of 2 passes, key 1 goes in, and key 2 is
    // dropped because its string claims 50 characters that are not there.
    const Case cases[] = {
        {"negative count", Block(Concat({I32(-1), I32(1), Text(L"a")})), {{0, String(L"x")}}},
        {"count beyond the block", Block(Concat({I32(1000000), I32(1), Text(L"a")})), {{0, String(L"x")}}},
        {"second value cut short", Block(Concat({I32(2), I32(1), Text(L"a"), I32(2), I32(50)})),
         {{0, String(L"x")}, {1, String(L"a")}}},
        {"block cut short", Truncated(Block(Concat({I32(1), I32(1), Text(L"a")})), 3), {{0, String(L"x")}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Map<int32_t, String> map;
        map.Insert(0, String(L"x"));
        EXPECT_FALSE(Read(c.input, [&](Serializer& s) { map.Serialize(s); }));
        EXPECT_EQ(c.entries, Entries(map));
    }
}

TEST(SetStoredFormTest, KeysInOrderAndDuplicatesDropped)
{
    Set<uint16_t> set;
    set.Insert(300);
    set.Insert(2);
    set.Insert(0xFFFF);
    // 300 is 0x012C, stored as 2C 01. 0xFFFF comes last because the keys are ordered as unsigned
    // numbers.
    const Bytes payload = Concat({I32(3), {2, 0, 0x2C, 0x01, 0xFF, 0xFF}});
    EXPECT_EQ(Block(payload), Write([&](Serializer& s) { set.Serialize(s); }));

    Set<uint16_t> read;
    read.Insert(2);
    read.Insert(7);
    ASSERT_TRUE(Read(Block(payload), [&](Serializer& s) { s.Serialize(read); }));
    std::vector<uint16_t> keys;
    for (auto it = read.GetFirst(); it.IsValid(); it.Next())
        keys.push_back(*it);
    EXPECT_EQ((std::vector<uint16_t>{2, 7, 300, 0xFFFF}), keys);

    // Strings as keys; the second key's count is more than the block holds: only the first is inserted.
    Set<String> partial;
    EXPECT_FALSE(Read(Block(Concat({I32(2), Text(L"k"), I32(40)})), [&](Serializer& s) { partial.Serialize(s); }));
    ASSERT_EQ(1, partial.GetCount());
    EXPECT_EQ(String(L"k"), *partial.GetFirst());
}
