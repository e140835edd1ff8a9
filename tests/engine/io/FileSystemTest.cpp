#include "engine/Engine.h"
#include "io/FileSystem.h"
#include "system/Error.h"
#include "FileSystemFixture.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

using IO::FileSystem;
using IO::FileSystemTestAccess;
using namespace FileSystemFixture;

namespace
{
    using FileInfo = FileSystem::FileInfo;

    std::string ReadAll(const FileSystem& fileSystem, FileInfo& file, uint32_t count)
    {
        std::string text(count, '\0');
        if (!fileSystem.ReadFile(file, static_cast<int32_t>(count), text.data()))
            return "<read failed>";
        return text;
    }

    std::wstring Wide(const System::String& text) { return text.IsEmpty() ? std::wstring() : std::wstring(text.Get()); }

    constexpr int EntryCount = 6;
    constexpr uint32_t EntrySize = 20000;
    constexpr int Rounds = 300;

    // One reader of the concurrency test: reads random ranges of the entries and compares them.
    struct Worker
    {
        int number;
        const FileSystem* fileSystem;
        const std::wstring* data;
        const std::vector<PackageFile>* files;
        int reads;
        int failures;
    };

    DWORD WINAPI RunWorker(void* parameter)
    {
        Worker& w = *static_cast<Worker*>(parameter);
        std::mt19937 random(static_cast<uint32_t>(w.number) * 977u + 1u);
        std::vector<uint8_t> buffer(4096);
        for (int round = 0; round < Rounds; ++round)
        {
            const int entry = (w.number + round) % EntryCount;
            const std::wstring path = *w.data + L"entry" + std::to_wstring(entry) + L".BIN";
            FileInfo file = w.fileSystem->OpenFile(System::Filename(path.c_str()));
            const uint32_t count = 1 + random() % 4096;
            const uint32_t position = random() % (EntrySize - count + 1);
            const bool read = FileSystem::SetCurrentFilePos(file, position) &&
                              w.fileSystem->ReadFile(file, static_cast<int32_t>(count), buffer.data());
            ++w.reads;
            if (!read || memcmp(buffer.data(), (*w.files)[entry].bytes.data() + position, count) != 0)
                ++w.failures;
        }
        return 0;
    }

    using PackageTest = ScratchFileSystem;
    using LooseFileTest = ScratchFileSystem;
}

// Paths inside the data folder find entries whatever their letter case and separators; the first of two entries of
// one name wins; paths elsewhere, even ending in an entry's name, never reach the package.
TEST_F(PackageTest, EntriesAreFoundByTheirPathInsideTheDataFolder)
{
    const std::vector<PackageFile> files = {
        {L"Dialog\\A.crs", Text("first")},
        {L"Maps/North.map", Text("north")},  // a stored "/" reads as "\"
        {L"dialog\\a.CRS", Text("second")},
    };
    LoadPackage(Package::Make(files).bytes);
    EXPECT_EQ(2, FileSystemTestAccess::EntryCount(*fileSystem));

    for (const wchar_t* name : {L"dialog\\a.CRS", L"Dialog/A.crs", L"DIALOG\\A.CRS"})
    {
        SCOPED_TRACE(testing::Message() << std::string(name, name + wcslen(name)));
        FileInfo file = fileSystem->OpenFile(InData(name));
        EXPECT_EQ(0, file.packageIndex);
        EXPECT_EQ(5u, file.size);
        EXPECT_EQ(0u, file.position);
        EXPECT_EQ(INVALID_HANDLE_VALUE, file.handle);
        EXPECT_EQ("first", ReadAll(*fileSystem, file, 5));
        EXPECT_EQ(5u, file.position);
        EXPECT_TRUE(fileSystem->Exists(InData(name)));
    }
    FileInfo north = fileSystem->OpenFile(InData(L"maps\\north.map"));
    EXPECT_EQ("north", ReadAll(*fileSystem, north, 5));

    // A path of the data folder's length but another folder, ending in an entry's name.
    std::wstring elsewhere = data;
    elsewhere[elsewhere.size() - 2] = L'X';
    const System::Filename outside((elsewhere + L"Dialog\\A.crs").c_str());
    EXPECT_EQ(FileSystem::NoFile, fileSystem->OpenFile(outside).packageIndex);
    EXPECT_FALSE(fileSystem->Exists(outside));
    // Relative to some other folder inside the data folder.
    EXPECT_EQ(FileSystem::NoFile, fileSystem->OpenFile(InData(L"Save\\Dialog\\A.crs")).packageIndex);

    // A loose file beside the package is opened as one; the data folder itself is no entry.
    WriteBytes(data + L"Loose.txt", Text("loose"));
    FileInfo loose = fileSystem->OpenFile(InData(L"Loose.txt"));
    EXPECT_EQ(FileSystem::LooseFile, loose.packageIndex);
    EXPECT_EQ("loose", ReadAll(*fileSystem, loose, 5));
    FileSystem::CloseFile(loose);
    EXPECT_EQ(FileSystem::NoFile, fileSystem->OpenFile(InData(L"")).packageIndex);
    EXPECT_TRUE(fileSystem->Exists(InData(L"")));  // a folder has attributes

    // With packages disabled only loose files are found.
    fileSystem->SetPackagesEnabled(false);
    EXPECT_EQ(FileSystem::NoFile, fileSystem->OpenFile(InData(L"Dialog\\A.crs")).packageIndex);
    EXPECT_FALSE(fileSystem->Exists(InData(L"Dialog\\A.crs")));
}

// An entry's position is not held to its size: reads go on into the package file's following bytes. A read that
// the package file cannot satisfy fails and leaves the position alone.
TEST_F(PackageTest, EntryReadsFollowThePackageFile)
{
    const std::vector<PackageFile> files = {{L"a.bin", Text("abcd")}, {L"b.bin", Text("0123456789xyz")}};
    Package package = Package::Make(files);
    LoadPackage(package.bytes);

    FileInfo file = fileSystem->OpenFile(InData(L"a.bin"));
    ASSERT_EQ(0, file.packageIndex);
    EXPECT_EQ(package.offsets[0], file.offset);
    EXPECT_TRUE(FileSystem::SetCurrentFilePos(file, 10));
    EXPECT_EQ(10u, FileSystem::GetCurrentFilePos(file));
    EXPECT_EQ("67", ReadAll(*fileSystem, file, 2));  // bytes offset + 10 and + 11 of the package file
    EXPECT_EQ(12u, file.position);

    ASSERT_TRUE(FileSystem::SetCurrentFilePos(file, static_cast<uint32_t>(package.bytes.size())));
    char byte;
    EXPECT_FALSE(fileSystem->ReadFile(file, 1, &byte));
    EXPECT_EQ(package.bytes.size(), file.position);
    EXPECT_FALSE(fileSystem->ReadFile(file, -1, &byte));

    FileSystem::CloseFile(file);
    EXPECT_EQ(FileSystem::NoFile, file.packageIndex);
    EXPECT_EQ(0u, file.size);
}

// Counts, lengths, sizes and offsets of the package are read from the disk: any that do not hold together leave the
// package unused, while loose files are still found.
TEST_F(PackageTest, DamagedPackagesAreNotUsed)
{
    const std::vector<PackageFile> files = {{L"Dialog\\A.crs", Text("alpha")}};
    // The content is the 4-byte header and "alpha" at offset 4; the directory follows at 9.
    const uint32_t contentSize = 9;
    const Bytes sound = Package::Make(files).bytes;

    // A directory by hand: the count, then the given entries' bytes.
    auto directory = [&](int32_t count, const std::function<void(Bytes&)>& entries) {
        Bytes plain;
        PutU32(plain, static_cast<uint32_t>(count));
        entries(plain);
        Package package = Package::Content(files);
        package.SetDirectory(Pack(plain));
        return package.bytes;
    };
    // One entry: the stated name length, the name's units, offset and size.
    auto entry = [](uint32_t nameBytes, const std::wstring& units, uint32_t offset, uint32_t size) {
        return [=](Bytes& out) {
            PutU32(out, nameBytes);
            for (wchar_t unit : units)
            {
                out.push_back(static_cast<uint8_t>(unit));
                out.push_back(static_cast<uint8_t>(unit >> 8));
            }
            PutU32(out, offset);
            PutU32(out, size);
        };
    };
    const std::wstring name(L"Dialog\\A.crs\0", 13);
    const uint32_t nameBytes = 26;
    auto patched = [&](size_t at, uint32_t value) {
        Bytes out = sound;
        PutU32At(out, at, value);
        return out;
    };

    struct Case
    {
        const char* what;
        Bytes package;
        bool usable;
    };
    const std::vector<Case> cases = {
        {"a sound package", sound, true},
        {"an empty entry just before the directory", directory(1, entry(nameBytes, name, contentSize, 0)), true},
        {"shorter than the header", Bytes{9, 0}, false},
        {"directory beyond the file", patched(0, 4000), false},
        {"directory inside the header", patched(0, 2), false},
        {"directory size beyond the file", patched(contentSize, static_cast<uint32_t>(sound.size() - contentSize - 3)),
         false},
        {"directory size near 4 GiB", patched(contentSize, 0xFFFFFFF0u), false},
        {"directory not a container", [&] {
             Package package = Package::Content(files);
             package.SetDirectory(Bytes{0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4});
             return package.bytes;
         }(), false},
        {"negative entry count", directory(-1, entry(nameBytes, name, 4, 5)), false},
        {"entry count beyond the directory", directory(0x10000000, entry(nameBytes, name, 4, 5)), false},
        {"fewer entries than counted", directory(2, entry(nameBytes, name, 4, 5)), false},
        {"negative name length", directory(1, entry(0xFFFFFFFEu, name, 4, 5)), false},
        {"odd name length", directory(1, entry(nameBytes - 1, name, 4, 5)), false},
        {"name longer than the bound",
         directory(1, entry(FileSystem::MaxNameUnits * 2 + 2, std::wstring(FileSystem::MaxNameUnits, L'n') + L'\0', 4,
                            5)),
         false},
        {"name length of 1 MiB", directory(1, entry(0x100000, std::wstring(0x80000, L'n'), 4, 5)), false},
        {"unterminated name", directory(1, entry(nameBytes, L"Dialog\\A.crsX", 4, 5)), false},
        {"empty name", directory(1, entry(2, std::wstring(1, L'\0'), 4, 5)), false},
        {"entry beyond the file", directory(1, entry(nameBytes, name, 4, 4000)), false},
        {"entry size wrapping past 4 GiB", directory(1, entry(nameBytes, name, 8, 0xFFFFFFFCu)), false},
    };

    WriteBytes(data + L"Loose.txt", Text("loose"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoadPackage(c.package);
        EXPECT_EQ(c.usable, FileSystemTestAccess::PackageOpen(*fileSystem));
        EXPECT_EQ(c.usable ? 1 : 0, FileSystemTestAccess::EntryCount(*fileSystem));
        EXPECT_EQ(c.usable ? 0 : FileSystem::NoFile, fileSystem->OpenFile(InData(L"Dialog\\A.crs")).packageIndex);
        FileInfo loose = fileSystem->OpenFile(InData(L"Loose.txt"));
        EXPECT_EQ(FileSystem::LooseFile, loose.packageIndex);
        FileSystem::CloseFile(loose);
    }
}

// The one package handle serves several threads at once, each reading its own entries at its own positions.
TEST_F(PackageTest, ThreadsReadEntriesConcurrently)
{
    constexpr int ThreadCount = 4;
    std::vector<PackageFile> files;
    for (int k = 0; k < EntryCount; ++k)
    {
        Bytes bytes(EntrySize);
        for (uint32_t i = 0; i < EntrySize; ++i)
            bytes[i] = static_cast<uint8_t>((i * 2654435761u + static_cast<uint32_t>(k) * 40503u) >> 13);
        files.push_back({L"Entry" + std::to_wstring(k) + L".bin", bytes});
    }
    LoadPackage(Package::Make(files).bytes);
    ASSERT_EQ(EntryCount, FileSystemTestAccess::EntryCount(*fileSystem));

    Worker workers[ThreadCount];
    HANDLE threads[ThreadCount];
    for (int t = 0; t < ThreadCount; ++t)
    {
        workers[t] = Worker{t, fileSystem, &data, &files, 0, 0};
        threads[t] = CreateThread(nullptr, 0, RunWorker, &workers[t], 0, nullptr);
        ASSERT_NE(nullptr, threads[t]);
    }
    WaitForMultipleObjects(ThreadCount, threads, TRUE, INFINITE);
    for (int t = 0; t < ThreadCount; ++t)
    {
        CloseHandle(threads[t]);
        EXPECT_EQ(Rounds, workers[t].reads);
        EXPECT_EQ(0, workers[t].failures) << "thread " << t;
    }
}

// Folders along a path, time stamps, creation and deletion of loose files.
TEST_F(LooseFileTest, FoldersTimeStampsCreationAndDeletion)
{
    EXPECT_TRUE(FileSystem::CreatePath(InRoot(L"a/b\\c\\file.txt")));
    EXPECT_TRUE(IsFolder(root + L"a"));
    EXPECT_TRUE(IsFolder(root + L"a\\b"));
    EXPECT_TRUE(IsFolder(root + L"a\\b\\c"));
    EXPECT_FALSE(IsPresent(root + L"a\\b\\c\\file.txt"));
    EXPECT_TRUE(FileSystem::CreatePath(System::Filename(L"NoSeparator")));
    EXPECT_FALSE(IsPresent(L"NoSeparator"));

    const System::Filename first = InRoot(L"a\\first.txt");
    const System::Filename second = InRoot(L"a\\b\\second.txt");
    const System::Filename missing = InRoot(L"a\\missing.txt");

    FileInfo created = FileSystem::CreateFileW(first);
    ASSERT_EQ(FileSystem::LooseFile, created.packageIndex);
    EXPECT_TRUE(FileSystem::WriteFile(created, 6, "stones"));
    EXPECT_EQ(6u, created.position);
    EXPECT_EQ(0u, created.size);
    EXPECT_TRUE(FileSystem::SetCurrentFilePos(created, 1));
    EXPECT_TRUE(FileSystem::WriteFile(created, 1, "h"));
    FileSystem::CloseFile(created);
    EXPECT_EQ(FileSystem::NoFile, created.packageIndex);
    EXPECT_EQ(Text("shones"), ReadBytes(root + L"a\\first.txt"));

    FileInfo opened = fileSystem->OpenFile(first);
    EXPECT_EQ(FileSystem::LooseFile, opened.packageIndex);
    EXPECT_EQ(6u, FileSystem::GetFileSize(opened));
    EXPECT_FALSE(FileSystem::WriteFile(opened, 1, "x"));  // opened for reading
    char bytes[8] = {};
    EXPECT_TRUE(FileSystem::SetCurrentFilePos(opened, 2));
    EXPECT_FALSE(fileSystem->ReadFile(opened, 8, bytes));  // 4 were there
    EXPECT_EQ(6u, opened.position);
    EXPECT_EQ(std::string("ones"), std::string(bytes));
    FileSystem::CloseFile(opened);
    EXPECT_EQ(FileSystem::NoFile, fileSystem->OpenFile(missing).packageIndex);
    EXPECT_EQ(FileSystem::NoFile, FileSystem::CreateFileW(InRoot(L"no\\such\\folder.txt")).packageIndex);

    // Time stamps read back; a missing file has none and takes none.
    WriteBytes(root + L"a\\b\\second.txt", Text("x"));
    const uint64_t stamp = 132000000000000000ull;  // a day in 2019
    EXPECT_TRUE(FileSystem::SetFileTimeStamp(stamp, first));
    EXPECT_EQ(stamp, FileSystem::GetFileTimeStamp(first));
    EXPECT_FALSE(FileSystem::IsCurrent(first, second));
    EXPECT_TRUE(FileSystem::MakeCurrent(first, second));
    EXPECT_TRUE(FileSystem::IsCurrent(first, second));
    EXPECT_TRUE(FileSystem::IsCurrent(stamp, second));
    EXPECT_FALSE(FileSystem::IsCurrent(0, second));

    EXPECT_EQ(0u, FileSystem::GetFileTimeStamp(missing));
    EXPECT_FALSE(FileSystem::SetFileTimeStamp(stamp, missing));
    EXPECT_FALSE(FileSystem::IsCurrent(missing, InRoot(L"a\\also-missing.txt")));
    EXPECT_FALSE(FileSystem::MakeCurrent(missing, second));
    EXPECT_EQ(stamp, FileSystem::GetFileTimeStamp(second));
    EXPECT_FALSE(IsPresent(root + L"a\\missing.txt"));

    EXPECT_TRUE(FileSystem::DeleteFileW(second));
    EXPECT_FALSE(IsPresent(root + L"a\\b\\second.txt"));
    EXPECT_FALSE(FileSystem::DeleteFileW(second));
}

// The engine's file system: the folders beside the program and the save folder in Documents, made at start-up.
TEST(FileSystemTest, EngineStartupSetsUpTheFolders)
{
    FileSystem* fileSystem = FileSystem::Get();
    ASSERT_NE(nullptr, fileSystem);
    EXPECT_EQ(fileSystem, Engine::Engine::Get()->GetFileSystem());

    wchar_t program[4096];
    ASSERT_GT(GetModuleFileNameW(nullptr, program, 4096), 0u);
    std::wstring root = program;
    root = root.substr(0, root.find_last_of(L"\\/") + 1);
    EXPECT_EQ(root, Wide(FileSystem::GetRootDirectory()));
    EXPECT_TRUE(fileSystem->GetDataDirectory() == (root + L"WinData\\").c_str());
    EXPECT_TRUE(fileSystem->GetSourceDirectory() == (root + L"..\\resource\\").c_str());
    EXPECT_TRUE(fileSystem->GetPackageFilename(0) == (root + L"WinData\\data0.pkg").c_str());
    EXPECT_TRUE(fileSystem->GetPackageFilename(3) == (root + L"WinData\\data3.pkg").c_str());

    wchar_t documents[MAX_PATH];
    ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents));
    const std::wstring save = Wide(FileSystem::GetSaveDirectory());
    EXPECT_EQ(std::wstring(documents) + L"\\Duskhold\\", save);
    EXPECT_TRUE(IsFolder(save));
    EXPECT_TRUE(FileSystem::CreateSaveDirectory());
}

// A save folder that cannot be made stops start-up with the fatal-error text; one that can is made whole.
TEST_F(LooseFileTest, SaveFolderThatCannotBeMadeIsAFatalError)
{
    System::Error::Clear();
    EXPECT_TRUE(FileSystemTestAccess::CreateSaveFolder(InRoot(L"Documents\\Duskhold\\")));
    EXPECT_TRUE(IsFolder(root + L"Documents\\Duskhold"));
    EXPECT_STREQ(L"", System::Error::GetText());

    WriteBytes(root + L"Blocked", Text("a file where a folder must go"));
    EXPECT_FALSE(FileSystemTestAccess::CreateSaveFolder(InRoot(L"Blocked\\Duskhold\\")));
    const std::wstring text = System::Error::GetText();
    EXPECT_NE(std::wstring::npos, text.find(L"FileSystem: Unable to create the folder "));
    EXPECT_NE(std::wstring::npos, text.find(L"Blocked\\Duskhold\\"));
    EXPECT_TRUE(System::Error::GetStopApplication());
    System::Error::Clear();
}

// The game's data set as start-up found it: the data folder and a package whose directory reads. Each way of missing
// it appends what was looked for and where to the error text, for the game to show before it ends.
TEST_F(PackageTest, TheDataSetCheckNamesWhatIsMissingAndWhere)
{
    const std::wstring package = data + L"data0.pkg";
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        std::wstring text;  // empty: the data set is there
    };
    const Case cases[] = {
        {"a sound package", [&] { LoadPackage(Package::Make({{L"Dialog\\A.crs", Text("alpha")}}).bytes); }, L""},
        {"a package that does not read", [&] { LoadPackage(Text("not a package at all")); },
         L"FileSystem: The game's data package " + package + L" cannot be read.\n"},
        {"no package",
         [&] {
             fileSystem->Shutdown();
             DeleteFileW(package.c_str());
             FileSystemTestAccess::LoadPackages(*fileSystem);
         },
         L"FileSystem: The game's data package " + package + L" was not found.\n"},
        {"no data folder",
         [&] {
             ASSERT_TRUE(RemoveDirectoryW(data.c_str()));
             FileSystemTestAccess::LoadPackages(*fileSystem);
         },
         L"FileSystem: The game's data folder " + data + L" was not found.\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.arrange();
        System::Error::Clear();
        EXPECT_EQ(c.text.empty(), fileSystem->CheckDataSet());
        EXPECT_EQ(c.text, std::wstring(System::Error::GetText()));
        EXPECT_FALSE(System::Error::GetStopApplication());
    }
    System::Error::Clear();
}
