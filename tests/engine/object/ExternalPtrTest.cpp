/*
 * Checks, byte for byte, how resource pointers and resource lists are stored, and that reading
 * them yields the very objects held in the engine's cache. Tests add resources under chosen paths,
 * serialize into a memory block, strip its frame and compare the rest with hand-built bytes;
 * reading wraps such bytes in a new block. The cache's reference mode decides whether a pointer is
 * stored as a path or an id, so TearDown has to reset it.
 */
#include "ResourceFixture.h"

#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/External.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "object/ExternalPtr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace ResourceFixture;
using Object::External;
using Object::ExternalFactory;
using Object::ExternalList;
using Object::ExternalPtr;
using System::Filename;
using Bytes = std::vector<uint8_t>;

namespace
{
    // The engine's cache over a scratch data folder, left as the engine made it.
    struct ResourcePointers : FileSystemFixture::ScratchFileSystem
    {
        ExternalFactory* cache = nullptr;

        void SetUp() override
        {
            FileSystemFixture::ScratchFileSystem::SetUp();
            cache = ExternalFactory::Get();
            ASSERT_NE(nullptr, cache);
        }

        void TearDown() override
        {
            // The cache is cleaned while the scratch file system is still up. Reference mode goes
            // off as well, since a later test would otherwise get ids where it expects paths.
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            cache->EnableReferenceMode(false);
            FileSystemFixture::ScratchFileSystem::TearDown();
        }

        // The path is set before Add, so the cache receives the resource already named. The same
        // pointer comes back for identity checks.
        External* AddNew(External* resource, const wchar_t* path)
        {
            resource->SetPath(Filename(path));
            cache->Add(resource);
            return resource;
        }
    };

    // The payload of one block of version 0 whose fields the caller writes.
    Bytes WritePayload(const std::function<void(IO::Serializer&)>& fields)
    {
        IO::MemoryStream stream;
        stream.Create(4096);
        {
            // The inner scope ends the serializer before the bytes are taken, because the end
            // marker cut off below must be in the stream by then.
            IO::Serializer serializer(stream, 0);
            fields(serializer);
        }
        // Frame: marker, size, version ... end marker.
        return Bytes(stream.GetData() + 12, stream.GetData() + stream.GetCurrentPos() - 4);
    }

    // Reads a payload written by WritePayload back through the caller's fields; true when the block read whole.
    bool ReadPayload(const Bytes& payload, const std::function<void(IO::Serializer&)>& fields)
    {
        IO::MemoryStream written;
        written.Create(4096);
        {
            // The payload goes in as raw bytes, so a test can feed input that a pointer would not
            // write, such as forward slashes or a string cut short.
            IO::Serializer serializer(written, 0);
            serializer.SerializeBytes(static_cast<int32_t>(payload.size()), const_cast<uint8_t*>(payload.data()));
        }
        IO::MemoryStream stream;
        stream.Open(written.GetData(), static_cast<int32_t>(written.GetCurrentPos()));
        IO::Serializer serializer(stream, 0);
        fields(serializer);
        return !serializer.HasFailed();
    }

    // Builds a presence byte of 1, a 32-bit count that includes the terminator, then two bytes per
    // character, low byte first. "ab" gives 1, the count 3 and six text bytes, 11 in all. Slashes
    // are kept as given.
    Bytes PathForm(const wchar_t* path)
    {
        Bytes bytes{1};
        int32_t n = static_cast<int32_t>(wcslen(path)) + 1;
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&n), reinterpret_cast<uint8_t*>(&n) + 4);
        for (int32_t i = 0; i < n; ++i)
        {
            bytes.push_back(static_cast<uint8_t>(path[i] & 0xFF));
            bytes.push_back(static_cast<uint8_t>(path[i] >> 8));
        }
        return bytes;
    }

    Bytes PayloadU32(uint32_t value)
    {
        return Bytes(reinterpret_cast<uint8_t*>(&value), reinterpret_cast<uint8_t*>(&value) + 4);
    }
}

TEST_F(ResourcePointers, PathFormIsPresenceAndPathAndReadsThroughTheCache)
{
    External* loading = AddNew(MakeRecipe(1, L"", {}), L"Dialog\\Loading.rsc:resource");
    External* sketch = AddNew(new ProbeSketch(), L"Dialog\\Font.rsc:resource");
    ExternalPtr<ProbeRecipe> pointer(static_cast<ProbeRecipe*>(loading));
    ExternalPtr<ProbeRecipe> none;

    Bytes written = WritePayload([&](IO::Serializer& s) {
        s.Serialize(pointer);
        s.Serialize(none);
    });
    Bytes expected = PathForm(L"Dialog\\Loading.rsc:resource");
    // The path has 27 characters, 28 with the terminator, so the form takes 1 + 4 + 56 = 61 bytes.
    // The absent pointer adds one 0 byte.
    ASSERT_EQ(1 + 4 + 28 * 2, expected.size());
    expected.push_back(0);
    EXPECT_EQ(expected, written);

    // Reading: the path resolves through the cache; an absent pointer keeps what it held; a resource of another
    // class gives null and stays cached.
    ProbeRecipe* recipe = static_cast<ProbeRecipe*>(loading);
    // wrongClass starts with a recipe, so a null afterwards shows that the read cleared it.
    ExternalPtr<ProbeRecipe> read, kept(recipe), wrongClass(recipe);
    Bytes input = PathForm(L"Dialog/Loading.rsc:resource");
    input.push_back(0);
    Bytes font = PathForm(L"Dialog\\Font.rsc:resource");
    input.insert(input.end(), font.begin(), font.end());
    ASSERT_TRUE(ReadPayload(input, [&](IO::Serializer& s) {
        s.Serialize(read);
        s.Serialize(kept);
        s.Serialize(wrongClass);
    }));
    EXPECT_EQ(loading, read.Get());
    EXPECT_EQ(loading, kept.Get());
    EXPECT_TRUE(wrongClass.IsNull());
    EXPECT_EQ(sketch, cache->Find(L"Dialog\\Font.rsc"));

    // Written back, the path has backslashes.
    EXPECT_EQ(PathForm(L"Dialog\\Loading.rsc:resource"), WritePayload([&](IO::Serializer& s) { s.Serialize(read); }));

    // A path that does not load gives null; a damaged string fails the read.
    ExternalPtr<External> missing(sketch), damaged;
    // missing starts with the sketch, so null shows that the failed load replaced it, while the
    // block itself still counts as read.
    EXPECT_TRUE(ReadPayload(PathForm(L"Dialog\\Gone.rsc:resource"), [&](IO::Serializer& s) { s.Serialize(missing); }));
    EXPECT_TRUE(missing.IsNull());
    Bytes truncated = PathForm(L"Dialog\\Font.rsc:resource");
    // Ten bytes leave five for the text, while the count still claims 25 characters, which is 50
    // bytes.
    truncated.resize(10);
    EXPECT_FALSE(ReadPayload(truncated, [&](IO::Serializer& s) { s.Serialize(damaged); }));
    EXPECT_TRUE(damaged.IsNull());
}

TEST_F(ResourcePointers, ReferenceModeStoresTheReferenceId)
{
    External* farm = AddNew(MakeRecipe(1, L"", {}), L"a\\Farm.rsc:resource");
    External* mill = AddNew(MakeRecipe(2, L"", {}), L"b\\Mill.rsc:resource");
    cache->EnableReferenceMode(true);
    IO::MemoryStream table;
    ASSERT_TRUE(table.Create(1024));
    // The table must be written before the pointers, since it gives Farm id 1 and Mill id 2. The
    // same call later reads the table when its stream was opened over existing data.
    cache->SerializeReferenceTable(table);
    // Loaded after the table was written: no reference id.
    External* late = AddNew(MakeRecipe(3, L"", {}), L"c\\Late.rsc:resource");

    ExternalPtr<External> toMill(mill), toLate(late), none;
    Bytes written = WritePayload([&](IO::Serializer& s) {
        s.Serialize(toMill);
        s.Serialize(toLate);
        s.Serialize(none);
    });
    // Expects 12 bytes: id 2, then 0xFFFFFFFF twice. A resource without an id and a null pointer
    // look the same once stored.
    Bytes expected = PayloadU32(2);
    for (int i = 0; i < 2; ++i)
    {
        Bytes noId = PayloadU32(0xFFFFFFFF);
        expected.insert(expected.end(), noId.begin(), noId.end());
    }
    EXPECT_EQ(expected, written);

    // Reading resolves the id through the read table's path; 0xFFFFFFFF leaves null null; a pointer that holds a
    // resource without an id keeps it and consumes the id.
    IO::MemoryStream tableIn;
    ASSERT_TRUE(tableIn.Open(table.GetData(), static_cast<int32_t>(table.GetCurrentPos())));
    cache->SerializeReferenceTable(tableIn);
    ExternalPtr<External> readMill, readLate, holding(late), after;
    Bytes input = written;
    // This fourth id checks the read position: if holding did not consume its 0xFFFFFFFF, after
    // would read that value and stay null instead of reaching Farm.
    Bytes farmId = PayloadU32(1);
    input.insert(input.end(), farmId.begin(), farmId.end());
    ASSERT_TRUE(ReadPayload(input, [&](IO::Serializer& s) {
        s.Serialize(readMill);
        s.Serialize(readLate);
        s.Serialize(holding);
        s.Serialize(after);
    }));
    EXPECT_EQ(mill, readMill.Get());
    EXPECT_TRUE(readLate.IsNull());
    EXPECT_EQ(late, holding.Get());
    EXPECT_EQ(farm, after.Get());
}

TEST_F(ResourcePointers, ListFindsByExactPathAndReadsByIndex)
{
    External* scenarios = AddNew(MakeRecipe(1, L"", {}), L"Game\\Scenario\\ScenarioList.rsc:resource");
    External* keys = AddNew(new ProbeSketch(), L"Dialog\\StringTable.rsc:gameKeys");
    AddNew(MakeRecipe(2, L"", {}), L"Game\\Climate\\climateList.rsc:resource");

    // A list file: count, then the pointers; one of them absent.
    Bytes count = PayloadU32(4);
    Bytes data = count;
    for (const wchar_t* path :
         {L"Game\\Scenario\\ScenarioList.rsc:resource", L"Dialog\\StringTable.rsc:gameKeys", L"",
          L"Game\\Climate\\climateList.rsc:resource"})
    {
        // The empty path stands for the absent entry. It counts towards the 4, so the climate list
        // stays at index 3.
        Bytes form = *path != 0 ? PathForm(path) : Bytes{0};
        data.insert(data.end(), form.begin(), form.end());
    }
    // FindOrLoad reaches this file from "Game/Lists.rsc": with no name after a colon, "resource"
    // is used and joined to the file name by an underscore.
    WriteCompiled(InData(L"Game\\Lists_resource.crs"),
                  Header{External::MagicNumber, ExternalList::TypeId(), ExternalList::FileVersion, {}, -1},
                  [&](IO::Stream& stream) {
                      IO::Serializer serializer(stream, 0);
                      serializer.SerializeBytes(static_cast<int32_t>(data.size()), data.data());
                  });
    const External* loaded = cache->FindOrLoad(L"Game/Lists.rsc");
    ASSERT_NE(nullptr, loaded);
    ASSERT_TRUE(loaded->IsA(ExternalList::TypeId()));
    const ExternalList* list = static_cast<const ExternalList*>(loaded);
    EXPECT_EQ(3, list->GetFileVersion());

    ASSERT_EQ(4, list->GetResourceCount());
    EXPECT_EQ(scenarios, list->GetResource<ProbeRecipe>(0).Get());
    EXPECT_TRUE(list->GetResource<ProbeRecipe>(1).IsNull());
    EXPECT_EQ(keys, list->GetResource<ProbeSketch>(1).Get());
    EXPECT_TRUE(list->GetResource<External>(2).IsNull());

    // Either slash matches, a path without a name means ":resource", and type id 0 accepts any
    // class.
    EXPECT_EQ(scenarios, list->Find(L"Game/Scenario/ScenarioList.rsc", ProbeRecipe::TypeId()).Get());
    EXPECT_EQ(scenarios, list->Find(L"Game\\Scenario\\ScenarioList.rsc:resource", 0).Get());
    EXPECT_EQ(keys, list->Find(L"Dialog/StringTable.rsc:gameKeys", 0).Get());
    // Case counts, so "scenarioList" misses "ScenarioList". The last lookup fails because it means
    // ":resource", while the entry is ":gameKeys".
    EXPECT_TRUE(list->Find(L"Game/Scenario/scenarioList.rsc", 0).IsNull());
    EXPECT_TRUE(list->Find(L"Game/Climate/ClimateList.rsc", 0).IsNull());
    EXPECT_TRUE(list->Find(L"Dialog/StringTable.rsc", 0).IsNull());

    // Written back, the list's data is the same bytes.
    IO::MemoryStream out;
    ASSERT_TRUE(out.Create(4096));
    EXPECT_TRUE(const_cast<ExternalList*>(list)->Serialize(out));
    // Trimming 12 and 4 bytes removes the block's frame. Equality also shows that the absent entry
    // is written back in its place.
    EXPECT_EQ(data, Bytes(out.GetData() + 12, out.GetData() + out.GetCurrentPos() - 4));
}
