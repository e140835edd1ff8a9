#pragma once

// What the save-game tests share: the manager's private state, hand-made thumbnail blocks, and the player's save
// folder held for one test at a time.

#include "SaveLoadTestAccess.h"
#include "SharedTestLock.h"
#include "engine/io/ContainerTable.h"
#include "engine/io/StoredFormBytes.h"
#include "io/CompressedMemoryStream.h"
#include "io/FileSystem.h"
#include "io/MemoryStream.h"
#include "io/Persistence.h"
#include "save/SaveLoad.h"
#include "system/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace SaveLoadFixture
{
    using Bytes = std::vector<uint8_t>;
    using StoredForm::Concat;
    using StoredForm::I32;
    using StoredForm::U32;

    // The serializer block of a thumbnail: version, description (none for null), width, height, pixels.
    inline Bytes ThumbnailContent(int32_t version, const wchar_t* description, int32_t width, int32_t height,
                                  const Bytes& pixels)
    {
        const Bytes payload =
            Concat({description != nullptr ? StoredForm::Text(description) : I32(0), I32(width), I32(height), pixels});
        return Concat({U32(0xAAAAAAAAu), U32(static_cast<uint32_t>(4 + payload.size())), I32(version), payload,
                       U32(0xBBBBBBBBu)});
    }

    // A container of one block stored plain (content of at most 32 KB).
    inline Bytes PlainContainer(const Bytes& content) { return ContainerTable::Plain(content); }
    using ContainerTable::Unpack;

    // Pixels whose every byte differs from its neighbours': byte i is seed + 3 x i.
    inline Bytes PixelPattern(int32_t width, int32_t height, uint8_t seed)
    {
        Bytes pixels(static_cast<size_t>(width) * height * 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(seed + 3 * i);
        return pixels;
    }

    inline void WriteFileBytes(const std::wstring& path, const Bytes& bytes)
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        const bool ok =
            bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        ASSERT_TRUE(ok);
    }

    inline Bytes ReadFileBytes(const std::wstring& path)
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

    // A save file of version 1 with the blocks, in order: {id, bytes}.
    inline Bytes SaveFileOf(const std::vector<std::pair<uint32_t, Bytes>>& blocks)
    {
        Bytes file = {1, 0, static_cast<uint8_t>(blocks.size()), 0};
        uint32_t offset = static_cast<uint32_t>(4 + 12 * blocks.size());
        for (const auto& block : blocks)
        {
            file = Concat({file, U32(block.first), U32(offset), U32(static_cast<uint32_t>(block.second.size()))});
            offset += static_cast<uint32_t>(block.second.size());
        }
        for (const auto& block : blocks)
            file = Concat({file, block.second});
        return file;
    }

    // The player's save folder for one test at a time (every test of the run that uses it takes the same named
    // lock), emptied of the names the tests use before and after; the store's save path is the save folder.
    class SaveFolder : public testing::Test
    {
    protected:
        static constexpr const wchar_t* UsedNames[] = {L"Auto", L"Auto0", L"Save0", L"Save1", L"Save2", L"Save3", L"Broken"};

        void SetUp() override
        {
            store = IO::Persistence::Get();
            ASSERT_NE(nullptr, store);
            _lock = std::make_unique<SharedTestLock>(SharedTestLock::SaveFolder);
            ASSERT_NE(0u, Wait());
            _oldPath = store->GetSavePath();
            const std::wstring root = IO::FileSystem::GetSaveDirectory().Get();
            ASSERT_FALSE(root.empty());
            store->SetSavePath(System::String(root.c_str()));
            folder = root + L"Save\\";
            CreateDirectoryW(root.c_str(), nullptr);
            CreateDirectoryW(folder.c_str(), nullptr);
            RemoveUsedFiles();
        }

        void TearDown() override
        {
            if (_lock == nullptr)
                return;
            Wait();
            RemoveUsedFiles();
            RemoveDirectoryW(folder.substr(0, folder.size() - 1).c_str());
            store->SetSavePath(_oldPath);
            _lock.reset();
        }

        void RemoveUsedFiles()
        {
            for (const wchar_t* name : UsedNames)
            {
                DeleteFileW(PathOf(name).c_str());
                RemoveDirectoryW((PathOf(name) + L".tmp").c_str());
            }
        }

        std::wstring PathOf(const wchar_t* name) const { return folder + name + L".sav"; }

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

        // A file's last-write time, so that the list's order is the test's.
        static void SetWriteTime(const std::wstring& path, uint64_t stamp)
        {
            HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, file);
            FILETIME time = {static_cast<DWORD>(stamp), static_cast<DWORD>(stamp >> 32)};
            EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
            CloseHandle(file);
        }

        IO::Persistence* store = nullptr;
        std::wstring folder;  // ends with a separator

    private:
        std::unique_ptr<SharedTestLock> _lock;
        System::String _oldPath;
    };
}
