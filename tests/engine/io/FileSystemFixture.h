#pragma once

// A scratch folder of the test's own and a data package written byte by byte, for the file system's and the file
// streams' tests. Each test program of a run works in its own folder (the process id is in its name).

#include "io/CompressedMemoryStream.h"
#include "io/FileSystem.h"
#include "object/ExternalFactory.h"
#include "object/ExternalPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <windows.h>

namespace IO
{
    // Reaches the file system's private side: its data folder, its package map and the singleton.
    class FileSystemTestAccess
    {
    public:
        static void SetDataDirectory(FileSystem& fileSystem, const System::Filename& directory)
        {
            fileSystem._dataDirectory = directory;
        }
        static void LoadPackages(FileSystem& fileSystem) { fileSystem.LoadPackages(); }
        static int32_t EntryCount(const FileSystem& fileSystem) { return fileSystem._packageMap.GetCount(); }
        static bool PackageOpen(const FileSystem& fileSystem)
        {
            return fileSystem._packageFile.packageIndex != FileSystem::NoFile;
        }
        static bool CreateSaveFolder(const System::Filename& directory)
        {
            return FileSystem::CreateSaveFolder(directory);
        }
        static void SetSingleton(FileSystem* fileSystem) { FileSystem::_singleton = fileSystem; }
    };
}

namespace FileSystemFixture
{
    using Bytes = std::vector<uint8_t>;

    inline Bytes Text(const char* text) { return Bytes(text, text + strlen(text)); }

    inline void PutU32(Bytes& out, uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<uint8_t>(value >> shift));
    }

    inline void PutU32At(Bytes& out, size_t at, uint32_t value)
    {
        for (int k = 0; k < 4; ++k)
            out[at + k] = static_cast<uint8_t>(value >> (8 * k));
    }

    inline void PutName(Bytes& out, const std::wstring& name)
    {
        PutU32(out, static_cast<uint32_t>((name.size() + 1) * 2));
        for (wchar_t unit : name)
        {
            out.push_back(static_cast<uint8_t>(unit));
            out.push_back(static_cast<uint8_t>(unit >> 8));
        }
        out.push_back(0);
        out.push_back(0);
    }

    // The directory's plain bytes packed into a compressed block container.
    inline Bytes Pack(const Bytes& plain)
    {
        IO::CompressedMemoryStream stream;
        EXPECT_TRUE(stream.Create());
        EXPECT_TRUE(stream.Write(static_cast<int32_t>(plain.size()), plain.data()));
        EXPECT_TRUE(stream.Close());
        IO::MemoryStream& memory = stream.GetMemoryStream();
        return Bytes(memory.GetData(), memory.GetData() + memory.GetSize());
    }

    struct PackageFile
    {
        std::wstring name;
        Bytes bytes;
    };

    // A package file: u32 D; the files' bytes back to back from offset 4; at D, u32 S and the S bytes of the packed
    // directory. Offsets gives each file's first byte.
    struct Package
    {
        Bytes bytes;
        std::vector<uint32_t> offsets;

        // The files' bytes with the directory left to the caller: header and content only.
        static Package Content(const std::vector<PackageFile>& files)
        {
            Package package;
            PutU32(package.bytes, 0);
            for (const PackageFile& file : files)
            {
                package.offsets.push_back(static_cast<uint32_t>(package.bytes.size()));
                package.bytes.insert(package.bytes.end(), file.bytes.begin(), file.bytes.end());
            }
            return package;
        }

        // The plain directory the tools write for those files.
        static Bytes Directory(const std::vector<PackageFile>& files, const std::vector<uint32_t>& offsets)
        {
            Bytes plain;
            PutU32(plain, static_cast<uint32_t>(files.size()));
            for (size_t k = 0; k < files.size(); ++k)
            {
                PutName(plain, files[k].name);
                PutU32(plain, offsets[k]);
                PutU32(plain, static_cast<uint32_t>(files[k].bytes.size()));
            }
            return plain;
        }

        // Appends S and the stored directory and points D at them.
        void SetDirectory(const Bytes& stored)
        {
            PutU32At(bytes, 0, static_cast<uint32_t>(bytes.size()));
            PutU32(bytes, static_cast<uint32_t>(stored.size()));
            bytes.insert(bytes.end(), stored.begin(), stored.end());
        }

        static Package Make(const std::vector<PackageFile>& files)
        {
            Package package = Content(files);
            package.SetDirectory(Pack(Directory(files, package.offsets)));
            return package;
        }
    };

    inline void WriteBytes(const std::wstring& path, const Bytes& bytes)
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file) << "cannot write " << std::string(path.begin(), path.end());
        DWORD written = 0;
        if (!bytes.empty())
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        ASSERT_EQ(bytes.size(), written);
    }

    inline Bytes ReadBytes(const std::wstring& path)
    {
        Bytes bytes;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return bytes;
        bytes.resize(GetFileSize(file, nullptr));
        DWORD read = 0;
        if (!bytes.empty())
            ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        CloseHandle(file);
        bytes.resize(read);
        return bytes;
    }

    inline bool IsFolder(const std::wstring& path)
    {
        DWORD attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    inline bool IsPresent(const std::wstring& path)
    {
        return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    // A scratch folder (ending with "\") with a data folder "WinData\" in it, and a file system of the test's own
    // whose data folder that is, standing in for the engine's while the test runs.
    struct ScratchFileSystem : testing::Test
    {
        std::wstring processFolder;
        std::wstring root;
        std::wstring data;
        IO::FileSystem* engineFileSystem = nullptr;
        IO::FileSystem* fileSystem = nullptr;

        void SetUp() override
        {
            wchar_t temp[MAX_PATH];
            ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
            const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
            processFolder = std::wstring(temp) + L"DuskholdFiles" + std::to_wstring(GetCurrentProcessId());
            root = processFolder + L"\\" + std::wstring(info->name(), info->name() + strlen(info->name())) + L"\\";
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
            data = root + L"WinData\\";
            std::filesystem::create_directories(data);
            ASSERT_TRUE(IsFolder(data));

            engineFileSystem = IO::FileSystem::Get();
            fileSystem = new IO::FileSystem();
            IO::FileSystemTestAccess::SetDataDirectory(*fileSystem, System::Filename(data.c_str()));
            fileSystem->SetPackagesEnabled(true);
        }

        void TearDown() override
        {
            delete fileSystem;
            IO::FileSystemTestAccess::SetSingleton(engineFileSystem);
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
            std::filesystem::remove(processFolder, ignored);  // only once empty
        }

        // Writes the package into the data folder and loads it (a package loaded before is closed first).
        void LoadPackage(const Bytes& bytes)
        {
            fileSystem->Shutdown();
            WriteBytes(data + L"data0.pkg", bytes);
            IO::FileSystemTestAccess::LoadPackages(*fileSystem);
        }

        System::Filename InData(const wchar_t* relative) const { return System::Filename((data + relative).c_str()); }
        System::Filename InRoot(const wchar_t* relative) const { return System::Filename((root + relative).c_str()); }
    };

    // The scratch data folder with the engine's resource cache loading from it; every test leaves the cache empty.
    struct ScratchResourceFiles : ScratchFileSystem
    {
        Object::ExternalFactory* cache = nullptr;

        void SetUp() override
        {
            ScratchFileSystem::SetUp();
            cache = Object::ExternalFactory::Get();
            ASSERT_NE(nullptr, cache);
        }

        void TearDown() override
        {
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            ScratchFileSystem::TearDown();
        }

        // The compiled file of a resource path.
        System::Filename FileOf(const wchar_t* path) const
        {
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        template <typename T>
        T* Load(const wchar_t* path)
        {
            return Object::ExternalPtr<T>::Cast(cache->FindOrLoad(System::Filename(path)));
        }
    };
}
