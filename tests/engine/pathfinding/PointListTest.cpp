/*
 * Checks how a PointList is read, written, copied and refused. The byte layout is built by hand,
 * Read feeds it to Serialize through an opened stream, and Saved collects what Serialize writes to
 * a created one, so comparing the two pins the stored form in both directions. Damaged bytes must
 * make the read fail and leave the list empty. The last two tests take the same bytes through
 * files, first by way of the resource cache, then with random damage loaded directly.
 */
#include "engine/io/FileSystemFixture.h"
#include "engine/io/StoredFormBytes.h"
#include "engine/object/ResourceFixture.h"
#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "object/ExternalPtr.h"
#include "pathfinding/PointList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

using namespace StoredForm;
using Math::Vector3;
using Pathfinding::PointList;

namespace
{
    // An empty name is a zero length and nothing after it. The three coordinates and the value
    // follow as four floats in a row, so L"door" at (1, 2, 3) with 0.5 ends in 1, 2, 3, 0.5.
    Bytes PointBytes(const wchar_t* name, float x, float y, float z, float value)
    {
        return Concat({name[0] == 0 ? I32(0) : Text(name), Floats({x, y, z, value})});
    }

    // A mesh name, a second text, two path points and one point.
    Bytes RichBytes()
    {
        return Block(Concat({Text(L"Mesh\\Well"), Text(L"second"), I32(2), PointBytes(L"door", 1.0f, 2.0f, 3.0f, 0.5f),
                             PointBytes(L"", -4.0f, 5.5f, 0.0f, -1.0f), I32(1),
                             PointBytes(L"smoke", 0.25f, 0.0f, 7.0f, 2.0f)}));
    }

    // The bytes come by value and the stream is opened over that copy, which lives until Serialize
    // has returned. Serialize takes its direction from the stream: opened means reading here,
    // created means writing in Saved.
    bool Read(PointList& list, Bytes bytes)
    {
        IO::MemoryStream stream;
        stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
        return list.Serialize(stream);
    }

    Bytes Saved(PointList& list)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 16);
        EXPECT_TRUE(list.Serialize(stream));
        // Only the part up to the write position is taken; the rest of the 65,536-byte buffer is
        // not output.
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // The fourth lane is checked apart from the position because the value directly follows z in
    // the stored form. A reader that loaded four floats at once would leave 0.5 in that lane for
    // L"door".
    void ExpectPoint(const PointList::Point& point, const wchar_t* name, const Vector3& position, float value)
    {
        EXPECT_EQ(System::String(name), point.name);
        EXPECT_EQ(position, point.position);
        EXPECT_EQ(0.0f, point.position.AsFloat3()[3]);
        EXPECT_EQ(value, point.value);
    }

    // The second text is not looked at here; the tests cover it by comparing whole saved forms.
    void ExpectEmpty(const PointList& list)
    {
        EXPECT_TRUE(list.GetMeshName().IsEmpty());
        EXPECT_EQ(0, list.Points().GetCount());
        EXPECT_EQ(0, list.PathPoints().GetCount());
    }

    bool Aligned16(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer) % 16 == 0; }

    // Point lists in a scratch data folder, loaded through the engine's resource cache; the cache is left empty.
    struct PointListFiles : FileSystemFixture::ScratchResourceFiles
    {
        // A file that was refused comes out as null. The tests do not delete what they get from
        // here, unlike the result of a direct External::Load.
        PointList* Load(const wchar_t* path)
        {
            return Object::ExternalPtr<PointList>::Cast(cache->FindOrLoad(System::Filename(path)));
        }

        // Writes a compiled point-list file whose body is the given block.
        void WriteFile(const System::Filename& file, const Bytes& body)
        {
            // An empty list is saved first so that the engine itself writes everything ahead of
            // the body; only the body, the end marker and the size are then replaced.
            PointList empty;
            ASSERT_TRUE(empty.Save(file));
            // The header block, whose end marker follows the body and whose size covers it.
            Bytes plain = ResourceFixture::ReadPlain(file);
            // Drops the empty list's body and the 4-byte end marker, leaving the place where the
            // new body goes.
            plain.resize(plain.size() - Saved(empty).size() - 4);
            plain.insert(plain.end(), body.begin(), body.end());
            plain.insert(plain.end(), {0xBB, 0xBB, 0xBB, 0xBB});
            // The size leaves out 12 bytes: the 4 before the size field, the field itself and the
            // end marker. It has to be worked out after the marker is appended.
            const uint32_t size = static_cast<uint32_t>(plain.size() - 12);
            std::memcpy(plain.data() + 4, &size, 4);
            FileSystemFixture::WriteBytes(std::wstring(static_cast<const wchar_t*>(file)),
                                          FileSystemFixture::Pack(plain));
        }
    };
}

TEST(PointListTest, TypeRecordAndDefaults)
{
    EXPECT_STREQ(L"PointList", PointList::_TypeName());
    EXPECT_STREQ(L"Object::External", PointList::_ParentTypeName());
    PointList list;
    EXPECT_EQ(5, list.GetFileVersion());
    EXPECT_TRUE(list.IsDerivedFrom(Object::External::TypeId()));
    ExpectEmpty(list);

    const PointList::Point point;
    ExpectPoint(point, L"", Vector3(), 0.0f);
    // 48 is three times 16, so when the first point of an array is aligned, the following ones are
    // too.
    EXPECT_EQ(48u, sizeof(PointList::Point));
    EXPECT_EQ(16u, alignof(PointList::Point));
}

// The two arrays have different lengths, 2 and 1, so reading them in the wrong order cannot go
// unnoticed.
TEST(PointListTest, PathPointsAreStoredBeforeThePoints)
{
    PointList list;
    ASSERT_TRUE(Read(list, RichBytes()));
    EXPECT_EQ(System::String(L"Mesh\\Well"), list.GetMeshName());
    ASSERT_EQ(2, list.PathPoints().GetCount());
    ExpectPoint(list.PathPoints()[0], L"door", Vector3(1.0f, 2.0f, 3.0f), 0.5f);
    ExpectPoint(list.PathPoints()[1], L"", Vector3(-4.0f, 5.5f, 0.0f), -1.0f);
    ASSERT_EQ(1, list.Points().GetCount());
    ExpectPoint(list.Points()[0], L"smoke", Vector3(0.25f, 0.0f, 7.0f), 2.0f);
    // On 16-byte boundaries on both architectures.
    EXPECT_TRUE(Aligned16(list.PathPoints().GetData()));
    EXPECT_TRUE(Aligned16(list.Points().GetData()));
    EXPECT_TRUE(Aligned16(&list.PathPoints()[1].position));

    // Everything goes back as it came, the second text included, from the list and from copies.
    EXPECT_EQ(RichBytes(), Saved(list));
    PointList copy(list);
    EXPECT_EQ(RichBytes(), Saved(copy));
    PointList assigned;
    assigned = list;
    EXPECT_EQ(RichBytes(), Saved(assigned));

    // A second read replaces everything: an empty list writes two empty texts and two counts of 0.
    const Bytes empty = Block(Concat({I32(0), I32(0), I32(0), I32(0)}));
    ASSERT_TRUE(Read(list, empty));
    ExpectEmpty(list);
    EXPECT_EQ(empty, Saved(list));
    PointList fresh;
    EXPECT_EQ(empty, Saved(fresh));
}

TEST(PointListTest, DamagedDataIsRefusedWhole)
{
    // Both texts are sound, so the cases that start with them can fail only in what comes after.
    const Bytes texts = Concat({Text(L"m"), Text(L"s")});
    const Bytes one = PointBytes(L"p", 1.0f, 2.0f, 3.0f, 4.0f);
    // The huge counts also guard the size arithmetic: 0x10000000 points of 48 bytes are 3 * 2^32
    // bytes, which a 32-bit product would turn into 0. With one point too many, the trailing zero
    // of the first case can still pass for an empty name, and the read has to fail at the floats.
    const struct { const char* what; Bytes bytes; } cases[] = {
        {"more path points than bytes", Block(Concat({texts, I32(2), one, I32(0)}))},
        {"more points than bytes", Block(Concat({texts, I32(0), I32(2), one}))},
        {"a huge path-point count", Block(Concat({texts, I32(0x7FFFFFFF), one, I32(0)}))},
        {"a huge point count", Block(Concat({texts, I32(0), I32(0x10000000), one}))},
        {"a negative path-point count", Block(Concat({texts, I32(-1), I32(0)}))},
        {"a negative point count", Block(Concat({texts, I32(0), I32(-5)}))},
        {"a name longer than the bytes", Block(Concat({texts, I32(1), I32(1000), Floats({0, 0, 0, 0}), I32(0)}))},
        {"a negative name length", Block(Concat({texts, I32(1), I32(-2), Floats({0, 0, 0, 0}), I32(0)}))},
        {"a mesh name longer than the bytes", Block(Concat({I32(0x40000000), Text(L"s"), I32(0), I32(0)}))},
        {"no point counts", Block(texts)},
        {"cut short", Truncated(Block(Concat({texts, I32(1), one, I32(0)})), 1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PointList list;
        // Each case starts from a filled list, so the check after the refusal shows that the old
        // contents are gone as well, not just that nothing new was added.
        ASSERT_TRUE(Read(list, RichBytes()));
        EXPECT_FALSE(Read(list, c.bytes));
        ExpectEmpty(list);
    }
}

TEST_F(PointListFiles, LoadsThroughTheCacheAndRefusesDamagedFiles)
{
    PointList source;
    ASSERT_TRUE(Read(source, RichBytes()));
    ASSERT_TRUE(source.Save(FileOf(L"Points\\Well.pts")));
    PointList* list = Load(L"Points\\Well.pts");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(RichBytes(), Saved(*list));
    EXPECT_EQ(2, list->PathPoints().GetCount());

    // A count past the end of the body: the list's own read fails, and so does the load.
    WriteFile(FileOf(L"Points\\Bad.pts"), Block(Concat({Text(L"m"), I32(0), I32(3), I32(0)})));
    EXPECT_EQ(nullptr, Load(L"Points\\Bad.pts"));
    WriteFile(FileOf(L"Points\\Good.pts"), Block(Concat({Text(L"m"), I32(0), I32(0), I32(0)})));
    // Differs from Bad.pts only in the path-point count, 0 instead of 3. That it loads shows that
    // the refusal above came from the count and not from the way WriteFile builds a file.
    ASSERT_NE(nullptr, Load(L"Points\\Good.pts"));
}

TEST_F(PointListFiles, MutatedFilesLoadWholeOrNotAtAll)
{
    PointList source;
    ASSERT_TRUE(Read(source, RichBytes()));
    const System::Filename file = FileOf(L"Points\\Fuzz.pts");
    ASSERT_TRUE(source.Save(file));
    const Bytes plain = ResourceFixture::ReadPlain(file);
    // The body block, before the header block's end marker.
    const size_t body = plain.size() - 4 - RichBytes().size();
    // The subtraction is unsigned: if the body were larger than the file, it would wrap to a huge
    // offset, and this stops the test before it is used.
    ASSERT_LT(body, plain.size());

    const uint32_t words[] = {0, 1, 2, 3, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x10000u, 0x10000000u};
    // A fixed seed gives the same sequence of numbers in every run.
    std::mt19937 random(30);
    int loaded = 0;
    for (int round = 0; round < 120; ++round)
    {
        Bytes bytes = plain;
        // The offset lies in the body or the end marker, not in what precedes them. Since it is
        // below the file size, a cut there removes at least one byte.
        const size_t at = body + random() % (plain.size() - body);
        // Of every four rounds, the first flips three random bits, the next two overwrite a 32-bit
        // word and the last cuts the file. A word that would run past the end is skipped, which
        // leaves that round's file unchanged.
        const bool cut = round % 4 == 3;
        if (cut)
            bytes.resize(at);
        else if (round % 4 == 0)
        {
            for (int k = 0; k < 3; ++k)
                bytes[body + random() % (plain.size() - body)] ^= static_cast<uint8_t>(1u << (random() % 8));
        }
        else if (at + 4 <= bytes.size())
        {
            const uint32_t word = words[random() % (sizeof(words) / sizeof(words[0]))];
            std::memcpy(bytes.data() + at, &word, 4);
        }
        FileSystemFixture::WriteBytes(std::wstring(static_cast<const wchar_t*>(file)), FileSystemFixture::Pack(bytes));
        // The same path is rewritten each round, so the load goes around the cache and the test
        // deletes the object itself.
        Object::External* resource = Object::External::Load(file);
        if (resource == nullptr)
            continue;
        EXPECT_FALSE(cut) << "a file cut short loaded";
        ++loaded;
        PointList* read = Object::ExternalPtr<PointList>::Cast(resource);
        ASSERT_NE(nullptr, read);
        // What loaded is whole: it writes itself back in full.
        IO::MemoryStream stream;
        stream.Create(1 << 16);
        EXPECT_TRUE(read->Serialize(stream));
        delete resource;
    }
    // Some mutations leave a whole list (a changed float or name unit); the rest were refused.
    EXPECT_GT(loaded, 0);
    // The 30 cut rounds must all be refused, which by itself keeps the count at 90 or below.
    EXPECT_LT(loaded, 120);
}
