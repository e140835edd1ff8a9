#include "ResourceFixture.h"

#include "engine/Engine.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/External.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "resource-writer/ObjectResourceWriter.h"
#include "system/Thread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace ResourceFixture;
using Object::External;
using Object::ExternalFactory;
using System::Filename;

namespace
{
    // The engine's cache over a scratch data folder. Every test leaves the cache as the engine made it: empty, load
    // bit 0 current, no bits in use, loading and reference mode off.
    struct ResourceCache : FileSystemFixture::ScratchFileSystem
    {
        ExternalFactory* cache = nullptr;

        void SetUp() override
        {
            FileSystemFixture::ScratchFileSystem::SetUp();
            cache = ExternalFactory::Get();
            ASSERT_NE(nullptr, cache);
            ASSERT_EQ(nullptr, cache->FindNext(External::TypeId(), nullptr));
        }

        void TearDown() override
        {
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            cache->EnableLoad(false);
            cache->EnableReferenceMode(false);
            for (int32_t bit = 0; bit < ExternalFactory::LoadBitCount; ++bit)
                cache->ReleaseLoadBit(bit);
            FileSystemFixture::ScratchFileSystem::TearDown();
        }

        // A recipe's compiled file, by its path relative to the data folder.
        void WriteRecipe(const wchar_t* compiled, int32_t yield)
        {
            ProbeRecipe* recipe = MakeRecipe(yield, L"r", {});
            ASSERT_TRUE(recipe->Save(InData(compiled)));
            delete recipe;
        }

        int32_t YieldOf(const External* resource) { return static_cast<const ProbeRecipe*>(resource)->yield; }

        // A resource made here and handed to the cache under a path.
        External* AddNew(External* resource, const wchar_t* path)
        {
            resource->SetPath(Filename(path));
            cache->Add(resource);
            return resource;
        }
    };
}

TEST_F(ResourceCache, TheEngineMakesTheCacheWithBitZeroAndModesOff)
{
    ASSERT_EQ(Engine::Engine::Get()->GetExternalFactory(), cache);
    EXPECT_FALSE(cache->IsReferenceModeEnabled());
    // No bit in use: the first loop gets bit 0.
    EXPECT_EQ(0, cache->AquireLoadBit());
    cache->ReleaseLoadBit(0);

    // With loading off, a found resource gains no bit; a loaded one gains the current bit 0 and goes with it.
    WriteRecipe(L"Start_resource.crs", 1);
    const External* resource = cache->FindOrLoad(L"Start.rsc");
    ASSERT_NE(nullptr, resource);
    cache->SetLoadBit(1);
    EXPECT_EQ(resource, cache->FindOrLoad(L"Start.rsc"));
    cache->Clean();
    EXPECT_EQ(resource, cache->Find(L"Start.rsc"));
    cache->SetLoadBit(0);
    cache->Clean();
    EXPECT_EQ(nullptr, cache->Find(L"Start.rsc"));
}

TEST_F(ResourceCache, PathsExpandToTheirCanonicalFormAndNameTheirCompiledFiles)
{
    struct Case
    {
        const wchar_t* path;
        bool withIdentifier;
        const wchar_t* expanded;
    };
    const Case cases[] = {
        {L"Dialog/Loading.rsc", true, L"Dialog\\Loading.rsc:resource"},
        {L"Dialog/Loading.rsc", false, L"Dialog\\Loading.rsc"},
        {L"Dialog\\StringTable.rsc:keyNames", true, L"Dialog\\StringTable.rsc:keyNames"},
        {L"Dialog\\StringTable.rsc:keyNames", false, L"Dialog\\StringTable.rsc"},
        {L"Top.rsc", true, L"Top.rsc:resource"},
        {L"", true, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(c.path).size() << " " << c.withIdentifier);
        const Filename expanded = cache->ExpandRelativePath(c.path, c.withIdentifier);
        EXPECT_EQ(0, wcscmp(c.expanded, expanded.IsEmpty() ? L"" : expanded.Get()));
    }
    EXPECT_EQ(InData(L"Dialog\\Loading_resource.crs"),
              ExternalFactory::GetCompiledPath(L"Dialog\\Loading.rsc:resource"));
    EXPECT_EQ(InData(L"Dialog\\StringTable_keyNames.crs"),
              ExternalFactory::GetCompiledPath(L"Dialog/StringTable.rsc:keyNames"));

    // A path without a file name takes the stack's; the stack's folder is used when the compiled file lies there.
    cache->PushPath(L"Game/Maps/Island.map");
    EXPECT_EQ(Filename(L"Game\\Maps\\"), cache->GetPathStackDirectory());
    EXPECT_EQ(Filename(L"Island.map"), cache->GetPathStackFilename());
    EXPECT_EQ(Filename(L"Island.map:second"), cache->ExpandRelativePath(L":second", true));
    std::filesystem::create_directories(data + L"Game\\Maps");
    FileSystemFixture::WriteBytes(data + L"Game\\Maps\\Island_second.crs", FileSystemFixture::Text("x"));
    EXPECT_EQ(Filename(L"Game\\Maps\\Island.map:second"), cache->ExpandRelativePath(L":second", true));
    EXPECT_EQ(Filename(L"Other.rsc:resource"), cache->ExpandRelativePath(L"Other.rsc", true));
    cache->PopPath();
    cache->PopPath();
    EXPECT_TRUE(cache->GetPathStackDirectory().IsEmpty());
    EXPECT_TRUE(cache->GetPathStackFilename().IsEmpty());
    EXPECT_EQ(Filename(L".:second"), cache->ExpandRelativePath(L":second", true));
}

TEST_F(ResourceCache, OnePathIgnoringCaseIsOneResource)
{
    WriteRecipe(L"Dialog\\Loading_resource.crs", 11);
    const External* first = cache->FindOrLoad(L"Dialog/Loading.rsc");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(11, YieldOf(first));
    EXPECT_EQ(Filename(L"Dialog\\Loading.rsc:resource"), first->GetPath());
    EXPECT_EQ(0, wcscmp(L"Dialog\\Loading.rsc:resource", first->GetPath().Get()));

    // The second call loads nothing: the compiled file is no longer needed.
    ASSERT_TRUE(DeleteFileW((data + L"Dialog\\Loading_resource.crs").c_str()));
    const int32_t live = ProbeRecipe::live;
    EXPECT_EQ(first, cache->FindOrLoad(L"dialog\\loading.RSC:resource"));
    EXPECT_EQ(first, cache->Find(L"DIALOG/loading.rsc"));
    EXPECT_EQ(live, ProbeRecipe::live);
    EXPECT_EQ(nullptr, cache->Find(L"Dialog/Loading.rsc:other"));
    EXPECT_EQ(nullptr, cache->FindOrLoad(L""));

    // An identifier names another resource and another file.
    WriteRecipe(L"Dialog\\StringTable_keyNames.crs", 21);
    WriteRecipe(L"Dialog\\StringTable_resource.crs", 22);
    const External* keys = cache->FindOrLoad(L"Dialog/StringTable.rsc:keyNames");
    const External* table = cache->FindOrLoad(L"Dialog/StringTable.rsc");
    ASSERT_NE(nullptr, keys);
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(21, YieldOf(keys));
    EXPECT_EQ(22, YieldOf(table));
}

TEST_F(ResourceCache, FailedLoadsAreNotCached)
{
    EXPECT_EQ(nullptr, cache->FindOrLoad(L"Dialog/Later.rsc"));
    EXPECT_EQ(nullptr, cache->Find(L"Dialog/Later.rsc"));
    WriteRecipe(L"Dialog\\Later_resource.crs", 5);
    const External* later = cache->FindOrLoad(L"Dialog/Later.rsc");
    ASSERT_NE(nullptr, later);
    EXPECT_EQ(5, YieldOf(later));

    // A damaged file is refused and leaves nothing behind.
    WriteCompiled(InData(L"Dialog\\Broken_resource.crs"),
                  Header{External::MagicNumber, ProbeRecipe::TypeId(), DefaultRecipeVersion, {}, -1}, nullptr);
    const int32_t live = ProbeRecipe::live;
    EXPECT_EQ(nullptr, cache->FindOrLoad(L"Dialog/Broken.rsc"));
    EXPECT_EQ(nullptr, cache->Find(L"Dialog/Broken.rsc"));
    EXPECT_EQ(live, ProbeRecipe::live);
}

// Two fake update loops: each takes a bit, loads with it current, and cleans with it when destroyed.
TEST_F(ResourceCache, ALoopsCleaningReleasesOnlyWhatNoOtherLoopHolds)
{
    for (const wchar_t* name : {L"Shared_resource.crs", L"OnlyA_resource.crs", L"OnlyB_resource.crs"})
        WriteRecipe(name, 1);
    const int32_t liveBefore = ProbeRecipe::live;
    const int32_t loopA = cache->AquireLoadBit();
    const int32_t loopB = cache->AquireLoadBit();
    EXPECT_EQ(0, loopA);
    EXPECT_EQ(1, loopB);

    cache->EnableLoad(true);
    cache->SetLoadBit(loopA);
    const External* shared = cache->FindOrLoad(L"Shared.rsc");
    const External* onlyA = cache->FindOrLoad(L"OnlyA.rsc");
    cache->EnableLoad(false);

    cache->EnableLoad(true);
    cache->SetLoadBit(loopB);
    EXPECT_EQ(shared, cache->FindOrLoad(L"Shared.rsc"));
    const External* onlyB = cache->FindOrLoad(L"OnlyB.rsc");
    cache->EnableLoad(false);
    ASSERT_NE(nullptr, shared);
    ASSERT_NE(nullptr, onlyA);
    ASSERT_NE(nullptr, onlyB);
    // Found by B's update after its load: that gives it no bit of B's.
    EXPECT_EQ(onlyA, cache->FindOrLoad(L"OnlyA.rsc"));

    const int32_t weak = cache->GetWeakCacheId();
    cache->SetLoadBit(loopA);
    cache->Clean();
    cache->ReleaseLoadBit(loopA);
    EXPECT_EQ(weak + 1, cache->GetWeakCacheId());
    EXPECT_EQ(shared, cache->Find(L"Shared.rsc"));
    EXPECT_EQ(nullptr, cache->Find(L"OnlyA.rsc"));
    EXPECT_EQ(onlyB, cache->Find(L"OnlyB.rsc"));
    EXPECT_EQ(liveBefore + 2, ProbeRecipe::live);

    // The freed bit is the next loop's.
    EXPECT_EQ(loopA, cache->AquireLoadBit());
    cache->ReleaseLoadBit(loopA);

    cache->SetLoadBit(loopB);
    cache->Clean();
    cache->ReleaseLoadBit(loopB);
    EXPECT_EQ(nullptr, cache->FindNext(External::TypeId(), nullptr));
    EXPECT_EQ(liveBefore, ProbeRecipe::live);
    EXPECT_EQ(weak + 2, cache->GetWeakCacheId());
}

// A loop that hands over to the next shares what it holds: its cleaning leaves those resources to the next loop,
// whose load finds them without reading them again and whose cleaning releases them. What the next loop held
// alone stays its own.
TEST_F(ResourceCache, ALoopSharesWhatItHoldsWithTheLoopAfterIt)
{
    for (const wchar_t* name : {L"Kind_resource.crs", L"Picture_resource.crs", L"Later_resource.crs"})
        WriteRecipe(name, 1);
    const int32_t liveBefore = ProbeRecipe::live;
    const int32_t running = cache->AquireLoadBit();
    const int32_t loaded = cache->AquireLoadBit();

    cache->EnableLoad(true);
    cache->SetLoadBit(running);
    const External* kind = cache->FindOrLoad(L"Kind.rsc");
    const External* picture = cache->FindOrLoad(L"Picture.rsc");
    cache->EnableLoad(false);
    ASSERT_NE(nullptr, kind);
    ASSERT_NE(nullptr, picture);

    cache->ShareLoadBit(running, loaded);
    cache->SetLoadBit(running);
    cache->Clean();
    cache->ReleaseLoadBit(running);
    EXPECT_EQ(kind, cache->Find(L"Kind.rsc"));
    EXPECT_EQ(picture, cache->Find(L"Picture.rsc"));

    cache->EnableLoad(true);
    cache->SetLoadBit(loaded);
    EXPECT_EQ(kind, cache->FindOrLoad(L"Kind.rsc"));
    EXPECT_NE(nullptr, cache->FindOrLoad(L"Later.rsc"));
    cache->EnableLoad(false);
    EXPECT_EQ(liveBefore + 3, ProbeRecipe::live);

    cache->SetLoadBit(loaded);
    cache->Clean();
    cache->ReleaseLoadBit(loaded);
    cache->SetLoadBit(0);
    EXPECT_EQ(nullptr, cache->FindNext(External::TypeId(), nullptr));
    EXPECT_EQ(liveBefore, ProbeRecipe::live);
}

// A resource holds the resources its file names, whoever loaded those first. A list naming a recipe is loaded by
// loop A and found again by loop B's load: A's cleaning leaves the recipe that B's list names. A list naming that
// list is then read outside any loop's load, under bit 0 (a game placing a kind that none of its lists loaded): B's
// cleaning leaves both lists and the recipe, each one still the resource the list naming it points at.
TEST_F(ResourceCache, AResourceKeepsWhatItsFileNamesThroughAnotherLoopsCleaning)
{
    WriteRecipe(L"Kinds\\Leaf_resource.crs", 7);
    Collection::Array<Filename> toLeaf;
    toLeaf.Add(Filename(L"Kinds\\Leaf.rsc"));
    Collection::Array<Filename> toMiddle;
    toMiddle.Add(Filename(L"Kinds\\Middle.rsc"));
    ASSERT_TRUE(ResourceWriter::WriteExternalList(InData(L"Kinds\\Middle_resource.crs"), toLeaf));
    ASSERT_TRUE(ResourceWriter::WriteExternalList(InData(L"Kinds\\Top_resource.crs"), toMiddle));
    const int32_t loopA = cache->AquireLoadBit();
    const int32_t loopB = cache->AquireLoadBit();
    auto loadIn = [&](int32_t loop, const wchar_t* path) {
        cache->EnableLoad(true);
        cache->SetLoadBit(loop);
        const External* loaded = cache->FindOrLoad(path);
        cache->EnableLoad(false);
        cache->SetLoadBit(0);
        return loaded;
    };
    auto cleanUp = [&](int32_t loop) {
        cache->SetLoadBit(loop);
        cache->Clean();
        cache->ReleaseLoadBit(loop);
        cache->SetLoadBit(0);
    };
    auto firstOf = [](const External* list) {
        return static_cast<const Object::ExternalList*>(list)->GetResource<External>(0).Get();
    };

    const External* middle = loadIn(loopA, L"Kinds/Middle.rsc");
    ASSERT_NE(nullptr, middle);
    const External* leaf = cache->Find(L"Kinds/Leaf.rsc");
    ASSERT_NE(nullptr, leaf);
    ASSERT_EQ(leaf, firstOf(middle));
    EXPECT_EQ(middle, loadIn(loopB, L"Kinds/Middle.rsc"));
    const int32_t live = ProbeRecipe::live;
    cleanUp(loopA);
    EXPECT_EQ(middle, cache->Find(L"Kinds/Middle.rsc"));
    EXPECT_EQ(leaf, cache->Find(L"Kinds/Leaf.rsc"));
    EXPECT_EQ(live, ProbeRecipe::live);

    const External* top = cache->FindOrLoad(L"Kinds/Top.rsc");
    ASSERT_NE(nullptr, top);
    cleanUp(loopB);
    EXPECT_EQ(top, cache->Find(L"Kinds/Top.rsc"));
    EXPECT_EQ(middle, cache->Find(L"Kinds/Middle.rsc"));
    EXPECT_EQ(leaf, cache->Find(L"Kinds/Leaf.rsc"));
    EXPECT_EQ(middle, firstOf(top));
    EXPECT_EQ(leaf, firstOf(middle));
    EXPECT_EQ(live, ProbeRecipe::live);
    EXPECT_EQ(7, YieldOf(firstOf(middle)));
}

TEST_F(ResourceCache, ThirtyTwoBitsAndTheBitOfEveryLoop)
{
    for (int32_t bit = 0; bit < 32; ++bit)
        EXPECT_EQ(bit, cache->AquireLoadBit());
    EXPECT_EQ(-1, cache->AquireLoadBit());
    // Bits are taken modulo 32.
    cache->ReleaseLoadBit(33);
    EXPECT_EQ(1, cache->AquireLoadBit());

    // The current bit -1 marks bit 31.
    WriteRecipe(L"Last_resource.crs", 1);
    WriteRecipe(L"Other_resource.crs", 2);
    cache->SetLoadBit(-1);
    ASSERT_NE(nullptr, cache->FindOrLoad(L"Last.rsc"));
    cache->SetLoadBit(30);
    cache->Clean();
    EXPECT_NE(nullptr, cache->Find(L"Last.rsc"));
    cache->SetLoadBit(31);
    cache->Clean();
    EXPECT_EQ(nullptr, cache->Find(L"Last.rsc"));

    // Cleaning with -1 empties the cache, whatever bits hold its resources.
    const int32_t liveBefore = ProbeRecipe::live;
    cache->SetLoadBit(0);
    ASSERT_NE(nullptr, cache->FindOrLoad(L"Last.rsc"));
    cache->SetLoadBit(5);
    ASSERT_NE(nullptr, cache->FindOrLoad(L"Other.rsc"));
    const int32_t weak = cache->GetWeakCacheId();
    cache->SetLoadBit(-1);
    cache->Clean();
    EXPECT_EQ(nullptr, cache->FindNext(External::TypeId(), nullptr));
    EXPECT_EQ(liveBefore, ProbeRecipe::live);
    EXPECT_EQ(weak + 1, cache->GetWeakCacheId());
}

TEST_F(ResourceCache, FindNextVisitsATypeAndItsSubclassesInPathOrder)
{
    External* two = AddNew(MakeRecipe(2, L"", {}), L"b\\Two.rsc:resource");
    External* one = AddNew(new ProbeFancyRecipe(), L"A\\One.rsc:resource");
    External* three = AddNew(new ProbeSketch(), L"C/Three.rsc:resource");
    External* four = AddNew(MakeRecipe(4, L"", {}), L"d\\Four.rsc:resource");

    std::vector<const External*> recipes;
    for (const External* r = cache->FindNext(ProbeRecipe::TypeId(), nullptr); r != nullptr;
         r = cache->FindNext(ProbeRecipe::TypeId(), r))
        recipes.push_back(r);
    EXPECT_EQ((std::vector<const External*>{one, two, four}), recipes);

    std::vector<const External*> all;
    for (const External* r = cache->FindNext(External::TypeId(), nullptr); r != nullptr;
         r = cache->FindNext(External::TypeId(), r))
        all.push_back(r);
    EXPECT_EQ((std::vector<const External*>{one, two, three, four}), all);
    EXPECT_EQ(nullptr, cache->FindNext(ProbeSketch::TypeId(), three));

    // A path already cached keeps its resource.
    ProbeRecipe stranger;
    stranger.SetPath(L"a\\ONE.rsc:resource");
    cache->Add(&stranger);
    EXPECT_EQ(one, cache->Find(L"A/One.rsc"));
    // A resource that is not cached has no successor.
    stranger.SetPath(L"b\\Twofold.rsc:resource");
    EXPECT_EQ(nullptr, cache->FindNext(External::TypeId(), &stranger));
}

TEST_F(ResourceCache, TheReferenceTableNumbersResourcesInPathOrderIgnoringCase)
{
    External* mill = AddNew(MakeRecipe(1, L"", {}), L"B\\Mill.rsc:resource");
    External* farm = AddNew(MakeRecipe(2, L"", {}), L"a\\Farm.rsc:resource");
    External* well = AddNew(MakeRecipe(3, L"", {}), L"c\\Well.rsc:resource");
    EXPECT_EQ(0xFFFFFFFFu, cache->GetReferenceId(farm));
    cache->EnableReferenceMode(true);
    EXPECT_TRUE(cache->IsReferenceModeEnabled());

    IO::MemoryStream written;
    ASSERT_TRUE(written.Create(1024));
    cache->SerializeReferenceTable(written);
    EXPECT_EQ(1u, cache->GetReferenceId(farm));
    EXPECT_EQ(2u, cache->GetReferenceId(mill));
    EXPECT_EQ(3u, cache->GetReferenceId(well));
    {
        // Read back with the serializer: one block of version 0 with the count and {id, path} records.
        IO::MemoryStream stream;
        ASSERT_TRUE(stream.Open(written.GetData(), static_cast<int32_t>(written.GetCurrentPos())));
        IO::Serializer serializer(stream, 0);
        EXPECT_EQ(0, serializer.GetVersion());
        int32_t count = 0;
        serializer.Serialize(count);
        ASSERT_EQ(3, count);
        const wchar_t* paths[] = {L"a\\Farm.rsc:resource", L"B\\Mill.rsc:resource", L"c\\Well.rsc:resource"};
        for (uint32_t k = 0; k < 3; ++k)
        {
            uint32_t id = 0;
            System::String path;
            serializer.Serialize(id);
            serializer.Serialize(path);
            EXPECT_EQ(k + 1, id);
            EXPECT_EQ(0, wcscmp(paths[k], path.Get()));
        }
        EXPECT_EQ(written.GetCurrentPos() - 4, stream.GetCurrentPos());
        EXPECT_FALSE(serializer.HasFailed());
    }

    // Reading a table: cached paths take the stored ids, others are only recorded.
    auto table = [](std::vector<std::pair<uint32_t, const wchar_t*>> records, int32_t count) {
        IO::MemoryStream* stream = new IO::MemoryStream();
        EXPECT_TRUE(stream->Create(1024));
        {
            IO::Serializer serializer(*stream, 0);
            serializer.Serialize(count);
            for (auto& record : records)
            {
                System::String path(record.second);
                serializer.Serialize(record.first);
                serializer.Serialize(path);
            }
        }
        int32_t size = static_cast<int32_t>(stream->GetCurrentPos());
        IO::MemoryStream* reader = new IO::MemoryStream();
        uint8_t* bytes = new uint8_t[size];
        memcpy(bytes, stream->GetData(), size);
        delete stream;
        EXPECT_TRUE(reader->Open(bytes, size));
        return std::make_pair(reader, bytes);
    };
    auto read = [&](std::vector<std::pair<uint32_t, const wchar_t*>> records, int32_t count) {
        auto [stream, bytes] = table(records, count);
        cache->SerializeReferenceTable(*stream);
        delete stream;
        delete[] bytes;
    };
    read({{7, L"b\\MILL.rsc:resource"}, {9, L"x/Gone.rsc:resource"}, {4, L"A/Farm.rsc:resource"}}, 3);
    EXPECT_EQ(7u, cache->GetReferenceId(mill));
    EXPECT_EQ(4u, cache->GetReferenceId(farm));
    EXPECT_EQ(3u, cache->GetReferenceId(well));
    EXPECT_EQ(Filename(L"x\\Gone.rsc:resource"), cache->GetPathForReferenceId(9));
    EXPECT_EQ(0, wcscmp(L"x\\Gone.rsc:resource", cache->GetPathForReferenceId(9).Get()));
    EXPECT_EQ(Filename(L"A\\Farm.rsc:resource"), cache->GetPathForReferenceId(4));
    EXPECT_TRUE(cache->GetPathForReferenceId(3).IsEmpty());
    ProbeRecipe stranger;
    stranger.SetPath(L"x\\Gone.rsc:resource");
    EXPECT_EQ(0xFFFFFFFFu, cache->GetReferenceId(&stranger));
    // A resource the cache does not hold goes by its path: under a cached path it takes that entry's number, and a
    // copy of a numbered resource moved to a path of its own has none.
    stranger.SetPath(L"b\\mill.RSC:resource");
    EXPECT_EQ(7u, cache->GetReferenceId(&stranger));
    ProbeRecipe copy(*static_cast<ProbeRecipe*>(mill));
    EXPECT_EQ(7u, cache->GetReferenceId(&copy));
    copy.SetPath(L"d\\Copy.rsc:resource");
    EXPECT_EQ(0xFFFFFFFFu, cache->GetReferenceId(&copy));

    // A count the block cannot hold records nothing; the last table is gone all the same.
    read({{5, L"c\\Well.rsc:resource"}}, 1000);
    EXPECT_TRUE(cache->GetPathForReferenceId(5).IsEmpty());
    EXPECT_TRUE(cache->GetPathForReferenceId(9).IsEmpty());
    EXPECT_EQ(3u, cache->GetReferenceId(well));
}

// A save finds a cached resource's number by the resource's address. The cache forgets the address of a resource it
// destroys: another resource made at that address goes by its own path, whether the cache holds it or not.
TEST_F(ResourceCache, AResourceMadeWhereADestroyedOneLayTakesItsOwnPathsNumber)
{
    // How many resources of its size the test makes at most before one lands where the destroyed one lay.
    constexpr size_t PlacementTries = 64;
    const int32_t kept = cache->AquireLoadBit();
    const int32_t dropped = cache->AquireLoadBit();
    cache->SetLoadBit(kept);
    External* mill = AddNew(MakeRecipe(1, L"", {}), L"b\\Mill.rsc:resource");
    cache->SetLoadBit(dropped);
    External* farm = AddNew(MakeRecipe(2, L"", {}), L"a\\Farm.rsc:resource");
    const auto writeTable = [&] {
        IO::MemoryStream written;
        ASSERT_TRUE(written.Create(1024));
        cache->SerializeReferenceTable(written);
    };
    writeTable();
    ASSERT_EQ(1u, cache->GetReferenceId(farm));
    ASSERT_EQ(2u, cache->GetReferenceId(mill));
    const uintptr_t farmAddress = reinterpret_cast<uintptr_t>(farm);
    cache->Clean();
    ASSERT_EQ(nullptr, cache->Find(L"a\\Farm.rsc"));

    // The heap hands the freed place to a later request of its size, though not always the very next one: the
    // requests that land elsewhere are held until one lands there.
    std::vector<std::unique_ptr<ProbeRecipe>> elsewhere;
    ProbeRecipe* newcomer = MakeRecipe(3, L"", {});
    while (reinterpret_cast<uintptr_t>(newcomer) != farmAddress && elsewhere.size() < PlacementTries)
    {
        elsewhere.emplace_back(newcomer);
        newcomer = MakeRecipe(3, L"", {});
    }
    ASSERT_EQ(farmAddress, reinterpret_cast<uintptr_t>(newcomer)) << "the heap placed the new resource elsewhere";
    newcomer->SetPath(L"b\\Mill.rsc:resource");
    EXPECT_EQ(2u, cache->GetReferenceId(newcomer));
    newcomer->SetPath(L"d\\Barn.rsc:resource");
    EXPECT_EQ(0xFFFFFFFFu, cache->GetReferenceId(newcomer));
    cache->SetLoadBit(kept);
    cache->Add(newcomer);
    writeTable();
    EXPECT_EQ(1u, cache->GetReferenceId(mill));
    EXPECT_EQ(2u, cache->GetReferenceId(newcomer));
}

namespace
{
    // Stands in for the loader thread: loads a list of paths through the cache, under a load bit of its own when
    // given one.
    class LoaderThread : public System::Thread
    {
    public:
        static constexpr int32_t KeepsTheBit = -2;

        LoaderThread() : System::Thread(0x40000) {}
        ~LoaderThread() { StopThread(); }

        std::vector<std::wstring> paths;
        std::vector<const External*> results;
        int32_t loadBit = KeepsTheBit;
        int32_t bitFound = KeepsTheBit;

    protected:
        void Run() override
        {
            bitFound = ExternalFactory::Get()->GetLoadBit();
            if (loadBit != KeepsTheBit)
                ExternalFactory::Get()->SetLoadBit(loadBit);
            results.clear();
            for (const std::wstring& path : paths)
                results.push_back(ExternalFactory::Get()->FindOrLoad(Filename(path.c_str())));
        }
    };
}

// The main thread finds resources while the loader thread loads: the same path loaded on both at once still gives one
// resource, and the copy that lost is released.
TEST_F(ResourceCache, TwoThreadsShareTheCache)
{
    constexpr int32_t count = 24;
    std::vector<std::wstring> paths;
    for (int32_t i = 0; i < count; ++i)
    {
        std::wstring name = L"Thread\\R" + std::to_wstring(i);
        WriteRecipe((name + L"_resource.crs").c_str(), i);
        paths.push_back(name + L".rsc");
    }
    const int32_t liveBefore = ProbeRecipe::live;
    LoaderThread loader;
    loader.paths = paths;
    cache->EnableLoad(true);
    loader.Start();
    std::vector<const External*> mine;
    for (int32_t i = count - 1; i >= 0; --i)
        mine.push_back(cache->FindOrLoad(Filename(paths[i].c_str())));
    loader.WaitForFinish();
    cache->EnableLoad(false);

    ASSERT_EQ(static_cast<size_t>(count), loader.results.size());
    for (int32_t i = 0; i < count; ++i)
    {
        const External* cached = cache->Find(Filename(paths[i].c_str()));
        ASSERT_NE(nullptr, cached);
        EXPECT_EQ(i, YieldOf(cached));
        EXPECT_EQ(cached, loader.results[i]);
        EXPECT_EQ(cached, mine[count - 1 - i]);
    }
    EXPECT_EQ(liveBefore + count, ProbeRecipe::live);
}

// Each thread has its own current load bit: the loader thread loads a loop under that loop's bit while the main thread
// makes another loop's bit current to clean it, and neither changes the other's.
TEST_F(ResourceCache, TheLoaderThreadsLoadBitIsItsOwn)
{
    WriteRecipe(L"Loaded_resource.crs", 1);
    WriteRecipe(L"Cleaned_resource.crs", 2);
    const int32_t loaded = cache->AquireLoadBit();
    const int32_t cleaned = cache->AquireLoadBit();
    ASSERT_NE(loaded, cleaned);
    cache->SetLoadBit(cleaned);
    ASSERT_NE(nullptr, cache->FindOrLoad(L"Cleaned.rsc"));

    LoaderThread loader;
    loader.paths = {L"Loaded.rsc"};
    loader.loadBit = loaded;
    cache->EnableLoad(true);
    loader.Start();
    loader.WaitForFinish();
    cache->EnableLoad(false);
    EXPECT_EQ(0, loader.bitFound) << "a thread starts with bit 0";
    ASSERT_EQ(1u, loader.results.size());
    ASSERT_NE(nullptr, loader.results[0]);
    EXPECT_EQ(cleaned, cache->GetLoadBit()) << "the loader's bit is not the main thread's";

    // The main thread's loop goes: what the loader loaded under its own bit stays.
    cache->Clean();
    cache->ReleaseLoadBit(cleaned);
    EXPECT_EQ(nullptr, cache->Find(L"Cleaned.rsc"));
    EXPECT_EQ(loader.results[0], cache->Find(L"Loaded.rsc"));
    cache->SetLoadBit(loaded);
    cache->Clean();
    cache->ReleaseLoadBit(loaded);
    EXPECT_EQ(nullptr, cache->Find(L"Loaded.rsc"));
}
