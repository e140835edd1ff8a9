#include "SharedTestLock.h"
#include "io/CompressedMemoryStream.h"
#include "io/DeferredCompressedStream.h"
#include "io/FileSystem.h"
#include "io/Persistence.h"
#include "system/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

using IO::Persistence;
using IO::PersistenceThread;

namespace
{
    using Bytes = std::vector<uint8_t>;

    std::wstring Unique(const wchar_t* what)
    {
        return std::wstring(what) + std::to_wstring(GetCurrentProcessId());
    }

    Bytes ReadWhole(const std::wstring& path)
    {
        Bytes bytes;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return bytes;
        bytes.resize(GetFileSize(file, nullptr));
        DWORD read = 0;
        if (!bytes.empty() && !ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
            bytes.clear();
        CloseHandle(file);
        return bytes;
    }

    void WriteWhole(const std::wstring& path, const Bytes& bytes)
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        const bool ok = bytes.empty() ||
                        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        ASSERT_TRUE(ok);
    }

    void Put32(Bytes& bytes, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    // A save file's bytes: header, the table as given, then the payload.
    Bytes SaveFile(uint16_t version, uint16_t count, const std::vector<std::vector<uint32_t>>& table,
                   const Bytes& payload)
    {
        Bytes bytes = {static_cast<uint8_t>(version), static_cast<uint8_t>(version >> 8), static_cast<uint8_t>(count),
                       static_cast<uint8_t>(count >> 8)};
        for (const auto& entry : table)
            for (uint32_t value : entry)
                Put32(bytes, value);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        return bytes;
    }

    void RemoveTree(const std::wstring& folder)
    {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE)
        {
            do
            {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring path = folder + L"\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(path);
                else
                    DeleteFileW(path.c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(folder.c_str());
    }

    // The engine's store with its save path pointed at a folder of this process in the temporary folder, so that
    // shards running at the same time never share a file.
    struct SaveFiles : testing::Test
    {
        Persistence* store = nullptr;
        System::String oldPath;
        std::wstring root;  // the save path, ending with a separator
        std::wstring saves; // root + "Save\"

        void SetUp() override
        {
            store = Persistence::Get();
            ASSERT_NE(nullptr, store);
            ASSERT_NE(0u, Wait());
            wchar_t temp[MAX_PATH];
            ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
            root = std::wstring(temp) + Unique(L"DuskholdSaveFiles") + L"\\";
            saves = root + L"Save\\";
            RemoveTree(root.substr(0, root.size() - 1));
            CreateDirectoryW(root.c_str(), nullptr);
            CreateDirectoryW(saves.c_str(), nullptr);
            oldPath = store->GetSavePath();
            store->SetSavePath(System::String(root.c_str()));
        }
        void TearDown() override
        {
            if (store == nullptr)
                return;
            Wait();
            store->SetSavePath(oldPath);
            RemoveTree(root.substr(0, root.size() - 1));
        }

        // Polls the worker as the game does, for at most half a minute.
        uint32_t Wait() const
        {
            for (int i = 0; i < 30000; ++i)
            {
                const uint32_t status = store->GetStatus();
                if (status != 0)
                    return status;
                Sleep(1);
            }
            return 0;
        }

        uint32_t Save(const wchar_t* name, std::vector<Persistence::SaveBlock> blocks)
        {
            if (!store->BeginSave(System::String(name), static_cast<int32_t>(blocks.size()), blocks.data()))
                return 0xDEAD;
            return Wait();
        }
        uint32_t Info(const wchar_t* name)
        {
            if (!store->BeginGetSaveGameInfo(System::String(name)))
                return 0xDEAD;
            return Wait();
        }
        uint32_t Load(const wchar_t* name, std::vector<Persistence::SaveBlock> blocks)
        {
            if (!store->BeginLoad(System::String(name), static_cast<int32_t>(blocks.size()), blocks.data()))
                return 0xDEAD;
            return Wait();
        }
    };

    Bytes Pattern(size_t size, uint8_t seed)
    {
        Bytes bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(seed + 7 * i);
        return bytes;
    }
}

TEST_F(SaveFiles, SaveWritesHeaderTableAndBlocksAndLoadReadsThemBack)
{
    Bytes thumbnail = Pattern(10, 1), game = Pattern(20, 100);
    // "/" separates folders; the folder a is made.
    ASSERT_EQ(1u, Save(L"a/b", {{thumbnail.data(), 10, 0}, {game.data(), 20, 1}}));

    const Bytes file = ReadWhole(saves + L"a\\b.sav");
    Bytes expected = SaveFile(1, 2, {{0, 28, 10}, {1, 38, 20}}, thumbnail);
    expected.insert(expected.end(), game.begin(), game.end());
    EXPECT_EQ(expected, file);
    EXPECT_EQ(58u, file.size());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((saves + L"a\\b.sav.tmp").c_str()));

    ASSERT_EQ(1u, Info(L"a\\b"));
    EXPECT_EQ(10u, store->GetDataSize(0));
    EXPECT_EQ(20u, store->GetDataSize(1));
    EXPECT_EQ(0u, store->GetDataSize(2));

    // Only the block asked for is read.
    Bytes first(10, 0xEE), second(20, 0xEE);
    ASSERT_EQ(1u, Load(L"a/b", {{second.data(), 20, 1}, {nullptr, 0, 9}}));
    EXPECT_EQ(game, second);
    EXPECT_EQ(Bytes(10, 0xEE), first);
    ASSERT_EQ(1u, Load(L"a/b", {{first.data(), 10, 0}, {second.data(), 20, 1}}));
    EXPECT_EQ(thumbnail, first);

    // A save of no blocks is a bare header.
    ASSERT_EQ(1u, Save(L"Empty", {}));
    EXPECT_EQ(SaveFile(1, 0, {}, {}), ReadWhole(saves + L"Empty.sav"));
    ASSERT_EQ(1u, Info(L"Empty"));
    EXPECT_EQ(0u, store->GetDataSize(0));
}

// A block handed over as a deferred writer is packed by the worker: the file holds its container, the blocks after it
// follow it, and the table the save leaves gives its size.
TEST_F(SaveFiles, TheWorkerPacksADeferredBlockBeforeWritingIt)
{
    Bytes thumbnail = Pattern(10, 1);
    const Bytes plain = Pattern(40000, 5);
    IO::DeferredCompressedStream body;
    ASSERT_TRUE(body.Write(static_cast<int32_t>(plain.size()), plain.data()));
    IO::CompressedMemoryStream packed;
    ASSERT_TRUE(packed.Create());
    ASSERT_TRUE(packed.Write(static_cast<int32_t>(plain.size()), plain.data()));
    ASSERT_TRUE(packed.Close());
    const Bytes container(packed.GetMemoryStream().GetData(),
                          packed.GetMemoryStream().GetData() + packed.GetMemoryStream().GetSize());
    ASSERT_LT(container.size(), plain.size());

    Persistence::SaveBlock deferred{nullptr, 0, 1};
    deferred.deferred = &body;
    ASSERT_EQ(1u, Save(L"Deferred", {{thumbnail.data(), 10, 0}, deferred, {thumbnail.data(), 10, 2}}));
    const uint32_t size = static_cast<uint32_t>(container.size());
    EXPECT_EQ(size, store->GetDataSize(1));
    Bytes payload = thumbnail;
    payload.insert(payload.end(), container.begin(), container.end());
    payload.insert(payload.end(), thumbnail.begin(), thumbnail.end());
    EXPECT_EQ(SaveFile(1, 3, {{0, 40, 10}, {1, 50, size}, {2, 50 + size, 10}}, payload),
              ReadWhole(saves + L"Deferred.sav"));
}

TEST_F(SaveFiles, SavingReplacesTheOldFileOnlyWhenTheNewOneIsComplete)
{
    Bytes one = Pattern(16, 3), two = Pattern(5, 9);
    ASSERT_EQ(1u, Save(L"Keep", {{one.data(), 16, 1}}));
    ASSERT_EQ(1u, Save(L"Keep", {{two.data(), 5, 1}}));
    const Bytes replaced = ReadWhole(saves + L"Keep.sav");
    EXPECT_EQ(SaveFile(1, 1, {{1, 16, 5}}, two), replaced);

    // The new file cannot be made: the save fails and the old file stays as it was.
    ASSERT_TRUE(CreateDirectoryW((saves + L"Keep.sav.tmp").c_str(), nullptr));
    EXPECT_EQ(2u, Save(L"Keep", {{one.data(), 16, 1}}));
    EXPECT_EQ(replaced, ReadWhole(saves + L"Keep.sav"));
    RemoveDirectoryW((saves + L"Keep.sav.tmp").c_str());

    // The old file cannot be replaced (another program holds it open): the same, and no temporary file is left.
    HANDLE held = CreateFileW((saves + L"Keep.sav").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_EQ(2u, Save(L"Keep", {{one.data(), 16, 1}}));
    CloseHandle(held);
    EXPECT_EQ(replaced, ReadWhole(saves + L"Keep.sav"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((saves + L"Keep.sav.tmp").c_str()));
}

TEST_F(SaveFiles, DeleteAndMissingFiles)
{
    Bytes data = Pattern(4, 0);
    ASSERT_EQ(1u, Save(L"Gone", {{data.data(), 4, 1}}));
    ASSERT_TRUE(store->BeginDelete(System::String(L"Gone")));
    EXPECT_EQ(1u, Wait());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((saves + L"Gone.sav").c_str()));

    ASSERT_TRUE(store->BeginDelete(System::String(L"Gone")));
    EXPECT_EQ(2u, Wait());
    EXPECT_EQ(2u, Info(L"Gone"));
    EXPECT_EQ(0u, store->GetDataSize(1));
    EXPECT_EQ(2u, Load(L"Gone", {{data.data(), 4, 1}}));
}

// Everything a file says about itself is checked before it is used.
TEST_F(SaveFiles, FileContentsAreCheckedBeforeUse)
{
    const Bytes four = {1, 2, 3, 4};
    struct Case
    {
        const char* what;
        Bytes file;
        uint32_t status;
    };
    const Case cases[] = {
        {"short header", {1, 0}, 2},
        {"other version", SaveFile(2, 1, {{1, 16, 4}}, four), 3},
        {"table longer than the file", SaveFile(1, 1000, {{1, 16, 4}}, four), 2},
    };
    for (const Case& c : cases)
    {
        WriteWhole(saves + L"Bad.sav", c.file);
        EXPECT_EQ(c.status, Info(L"Bad")) << c.what;
        EXPECT_EQ(0u, store->GetDataSize(1)) << c.what;
        // With no table left, a load reads nothing.
        Bytes buffer(4, 0xEE);
        EXPECT_EQ(1u, Load(L"Bad", {{buffer.data(), 4, 1}})) << c.what;
        EXPECT_EQ(Bytes(4, 0xEE), buffer) << c.what;
    }

    // Blocks that do not lie inside the file after its table are unreadable; the good one still reads.
    const uint32_t start = 4 + 12 * 5;
    WriteWhole(saves + L"Bad.sav", SaveFile(1, 5,
                                            {{1, start, 4},
                                             {2, 10, 4},                  // over the table
                                             {3, start, 0xFFFFFFFFu},     // beyond the end
                                             {4, 0xFFFFFFFCu, 8},         // wraps around 32 bits
                                             {5, start + 4, 0}},          // empty, right at the end: fine
                                            four));
    ASSERT_EQ(1u, Info(L"Bad"));
    EXPECT_EQ(4u, store->GetDataSize(1));
    for (uint32_t id : {2u, 3u, 4u, 5u})
        EXPECT_EQ(0u, store->GetDataSize(id)) << id;
    Bytes buffer(8, 0xEE);
    ASSERT_EQ(1u, Load(L"Bad", {{buffer.data(), 8, 1}, {buffer.data() + 4, 0, 5}}));
    EXPECT_EQ(four, Bytes(buffer.begin(), buffer.begin() + 4));
    for (uint32_t id : {2u, 3u, 4u})
    {
        EXPECT_EQ(2u, Load(L"Bad", {{buffer.data(), 8, id}})) << id;
    }

    // The file shrank after its table was read: the load fails instead of reading what is not there.
    ASSERT_EQ(1u, Info(L"Bad"));
    WriteWhole(saves + L"Bad.sav", SaveFile(1, 5, {}, {}));
    EXPECT_EQ(2u, Load(L"Bad", {{buffer.data(), 8, 1}}));
}

TEST_F(SaveFiles, RequestsThatCannotBeCarriedOutAreRefused)
{
    Bytes data = Pattern(8, 5);
    ASSERT_EQ(1u, Save(L"Refused", {{data.data(), 8, 1}}));

    std::vector<Persistence::SaveBlock> many(0x10000, Persistence::SaveBlock{data.data(), 0, 0});
    Persistence::SaveBlock huge[2] = {{data.data(), 0xFFFFFFF0u, 0}, {data.data(), 0xFFFFFFF0u, 1}};
    Persistence::SaveBlock missing = {nullptr, 8, 1};
    Persistence::SaveBlock small = {data.data(), 7, 1};
    struct Case
    {
        const char* what;
        bool save;
        int32_t count;
        const Persistence::SaveBlock* blocks;
    };
    const Case cases[] = {
        {"negative count", true, -1, huge},
        {"more blocks than the header counts", true, 0x10000, many.data()},
        {"no blocks given", true, 1, nullptr},
        {"offsets beyond 32 bits", true, 2, huge},
        {"a block without data", true, 1, &missing},
        {"negative count", false, -1, huge},
        {"a buffer smaller than its block", false, 1, &small},
    };
    for (const Case& c : cases)
    {
        const bool begun = c.save ? store->BeginSave(System::String(L"Refused"), c.count, c.blocks)
                                  : store->BeginLoad(System::String(L"Refused"), c.count, c.blocks);
        EXPECT_FALSE(begun) << c.what;
        EXPECT_EQ(2u, store->GetStatus()) << c.what;
    }
    // Nothing was touched: the file and the table the save left are the same.
    EXPECT_EQ(SaveFile(1, 1, {{1, 16, 8}}, data), ReadWhole(saves + L"Refused.sav"));
    EXPECT_EQ(8u, store->GetDataSize(1));
}

// While the worker is held inside a request (its next heap allocation waits for the heap's lock, which the test
// holds; this thread may still allocate, the lock being re-entrant) every result reads as empty and a second request
// is turned away without disturbing the first.
TEST_F(SaveFiles, ResultsAreEmptyAndNewRequestsRefusedWhileTheWorkerRuns)
{
    Bytes data = Pattern(8, 5);
    ASSERT_EQ(1u, Save(L"Busy", {{data.data(), 8, 1}}));
    ASSERT_EQ(1u, Info(L"Busy"));
    ASSERT_EQ(8u, store->GetDataSize(1));

    Bytes longer = Pattern(12, 6);
    System::CriticalSection& heapLock = System::MemoryAllocator::Get()->GetLock();
    heapLock.Lock();
    const bool begun = store->BeginSave(System::String(L"Busy"), 1, std::vector<Persistence::SaveBlock>{
                                                                          {longer.data(), 12, 1}}.data());
    const uint32_t status = store->GetStatus();
    const uint32_t size = store->GetDataSize(1);
    const int32_t count = store->GetSaveCount();
    const Persistence::SaveGameInfo info = store->GetSaveInfo(0);
    const bool second = store->BeginDelete(System::String(L"Busy"));
    const bool third = store->BeginGetSaveGameList();
    heapLock.Unlock();

    EXPECT_TRUE(begun);
    EXPECT_EQ(0u, status);
    EXPECT_EQ(0u, size);
    EXPECT_EQ(0, count);
    EXPECT_EQ(0u, info.time);
    EXPECT_TRUE(info.name.IsEmpty());
    EXPECT_FALSE(second);
    EXPECT_FALSE(third);

    ASSERT_EQ(1u, Wait());
    EXPECT_EQ(SaveFile(1, 1, {{1, 16, 12}}, longer), ReadWhole(saves + L"Busy.sav"));
    EXPECT_EQ(12u, store->GetDataSize(1));
}

// The list always comes from the player's save folder. Other tests of the run that use that folder take the same
// named lock.
TEST(SaveFileList, ListsExactlyTheSaveFilesOfTheSaveFolder)
{
    Persistence* store = Persistence::Get();
    ASSERT_NE(nullptr, store);
    SharedTestLock lock(SharedTestLock::SaveFolder);

    auto list = [store](uint32_t blockId = PersistenceThread::NoListBlock, uint32_t budget = 0) {
        std::vector<Persistence::SaveGameInfo> entries;
        if (!store->BeginGetSaveGameList(blockId, budget))
            return entries;
        for (int i = 0; i < 30000 && store->GetStatus() == 0; ++i)
            Sleep(1);
        EXPECT_EQ(1u, store->GetStatus());
        for (int32_t i = 0; i < store->GetSaveCount(); ++i)
            entries.push_back(store->GetSaveInfo(i));
        return entries;
    };
    auto find = [](const std::vector<Persistence::SaveGameInfo>& entries, const std::wstring& name) {
        for (const auto& entry : entries)
            if (name == entry.name.Get())
                return &entry - entries.data();
        return static_cast<ptrdiff_t>(-1);
    };

    const std::wstring folder = std::wstring(IO::FileSystem::GetSaveDirectory().Get()) + L"Save";
    // Removed only when empty: when nothing else has left files there, the folder is missing.
    RemoveDirectoryW(folder.c_str());
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
    {
        EXPECT_TRUE(list().empty());
    }

    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const std::wstring base = folder + L"\\" + Unique(L"ListTest");
    WriteWhole(base + L"A.sav", SaveFile(1, 0, {}, {}));
    WriteWhole(base + L"B.SAV", SaveFile(1, 0, {}, {}));
    WriteWhole(base + L"C.save", SaveFile(1, 0, {}, {}));
    WriteWhole(base + L"D.sav.tmp", SaveFile(1, 0, {}, {}));
    ASSERT_TRUE(CreateDirectoryW((base + L"E.sav").c_str(), nullptr));
    const uint64_t stamp = 0x01D9000012345670ull;
    HANDLE file = CreateFileW((base + L"A.sav").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    FILETIME time = {static_cast<DWORD>(stamp), static_cast<DWORD>(stamp >> 32)};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);

    const std::vector<Persistence::SaveGameInfo> entries = list();
    const std::wstring name = Unique(L"ListTest");
    const ptrdiff_t a = find(entries, name + L"A");
    ASSERT_GE(a, 0);
    EXPECT_EQ(stamp, entries[a].time);
    EXPECT_GE(find(entries, name + L"B"), 0);
    EXPECT_LT(find(entries, name + L"C"), 0);
    EXPECT_LT(find(entries, name + L"D.sav"), 0);
    EXPECT_LT(find(entries, name + L"E"), 0);

    // With a block id, the same request reads each listed file's block of that id while the blocks read stay within
    // the budget: none from a file without it, of another version, or whose table puts it outside the file.
    WriteWhole(base + L"F.sav", SaveFile(1, 2, {{1, 28, 3}, {0, 31, 5}}, {9, 9, 9, 1, 2, 3, 4, 5}));
    WriteWhole(base + L"G.sav", SaveFile(1, 1, {{0, 16, 9}}, {1, 2, 3, 4}));
    WriteWhole(base + L"H.sav", SaveFile(2, 1, {{0, 16, 2}}, {6, 7}));
    auto block = [&](const std::vector<Persistence::SaveGameInfo>& entries, const wchar_t* suffix) {
        const ptrdiff_t at = find(entries, name + suffix);
        uint32_t size = 0;
        const uint8_t* bytes = at >= 0 ? store->GetSaveBlock(static_cast<int32_t>(at), size) : nullptr;
        EXPECT_EQ(size == 0, bytes == nullptr) << suffix;
        return bytes != nullptr ? Bytes(bytes, bytes + size) : Bytes();
    };
    for (const uint32_t budget : {0x100000u, 5u, 4u})
    {
        SCOPED_TRACE(testing::Message() << "budget " << budget);
        const std::vector<Persistence::SaveGameInfo> read = list(0, budget);
        EXPECT_EQ(budget >= 5 ? Bytes({1, 2, 3, 4, 5}) : Bytes(), block(read, L"F"));
        for (const wchar_t* suffix : {L"A", L"G", L"H"})
            EXPECT_EQ(Bytes(), block(read, suffix)) << suffix;
    }
    // Without one, no block is read; released, the blocks read are gone.
    EXPECT_EQ(Bytes(), block(list(), L"F"));
    const std::vector<Persistence::SaveGameInfo> read = list(0, 0x100000u);
    store->ReleaseSaveBlocks();
    EXPECT_EQ(Bytes(), block(read, L"F"));

    for (const wchar_t* suffix : {L"A.sav", L"B.SAV", L"C.save", L"D.sav.tmp", L"F.sav", L"G.sav", L"H.sav"})
        DeleteFileW((base + suffix).c_str());
    RemoveDirectoryW((base + L"E.sav").c_str());
    RemoveDirectoryW(folder.c_str());
}
