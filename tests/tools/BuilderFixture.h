#pragma once

// A scratch source folder "src" and output folder "out" for runs of the data builder inside the test program, and
// the pictures the sources name, written as PNG files by the test itself.

#include "data-builder/Builder.h"
#include "io/CompressedFileStream.h"
#include "io/Serializer.h"
#include "engine/io/FileSystemFixture.h"
#include "io/FileSystem.h"
#include "object/ExternalFactory.h"
#include "system/Crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include <windows.h>

namespace BuilderFixture
{
    using FileSystemFixture::Bytes;

    // A PNG file of 8-bit RGBA pixels (bytes R, G, B, A, rows top first), its image data in stored deflate blocks.
    inline Bytes Png(uint32_t width, uint32_t height, const Bytes& rgba)
    {
        auto put32 = [](Bytes& out, uint32_t value) {
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(static_cast<uint8_t>(value >> shift));
        };
        auto chunk = [&](Bytes& out, const char* kind, const Bytes& data) {
            put32(out, static_cast<uint32_t>(data.size()));
            Bytes typed(kind, kind + 4);
            typed.insert(typed.end(), data.begin(), data.end());
            out.insert(out.end(), typed.begin(), typed.end());
            put32(out, System::CRC::Compute(typed.data(), static_cast<int32_t>(typed.size()), 0xFFFFFFFF));
        };
        Bytes raw;
        for (uint32_t y = 0; y < height; ++y)
        {
            raw.push_back(0);
            raw.insert(raw.end(), rgba.begin() + y * width * 4, rgba.begin() + (y + 1) * width * 4);
        }
        Bytes deflated = {0x78, 0x01};
        for (size_t at = 0; at < raw.size() || at == 0; at += 0xFFFF)
        {
            uint16_t length = static_cast<uint16_t>(std::min<size_t>(0xFFFF, raw.size() - at));
            deflated.push_back(at + length >= raw.size() ? 1 : 0);
            deflated.push_back(static_cast<uint8_t>(length));
            deflated.push_back(static_cast<uint8_t>(length >> 8));
            deflated.push_back(static_cast<uint8_t>(~length));
            deflated.push_back(static_cast<uint8_t>(~length >> 8));
            deflated.insert(deflated.end(), raw.begin() + at, raw.begin() + at + length);
            if (raw.empty())
                break;
        }
        uint32_t a = 1, b = 0;
        for (uint8_t byte : raw)
        {
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
        put32(deflated, (b << 16) | a);

        Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        Bytes header;
        put32(header, width);
        put32(header, height);
        header.insert(header.end(), {8, 6, 0, 0, 0});
        chunk(png, "IHDR", header);
        chunk(png, "IDAT", deflated);
        chunk(png, "IEND", Bytes());
        return png;
    }

    // The pixel levels stored in a compiled image file, read field by field as the engine stores them.
    inline std::vector<Bytes> StoredLevels(const std::wstring& file)
    {
        std::vector<Bytes> levels;
        IO::CompressedFileStream stream;
        if (!stream.Open(System::Filename(file.c_str())))
            return levels;
        IO::Serializer header(stream, 0);
        int32_t magic = 0, version = 0, dependencies = 0;
        uint32_t type = 0;
        header.Serialize(magic);
        header.Serialize(type);
        header.Serialize(version);
        header.Serialize(dependencies);
        for (int32_t i = 0; i < dependencies; ++i)
        {
            System::Filename path;
            uint64_t time = 0;
            path.Serialize(header);
            header.Serialize(time);
        }
        IO::Serializer image(stream, 0);
        int32_t description[10] = {};
        for (int32_t& field : description)
            image.Serialize(field);
        System::String text;
        image.SerializeString(text);
        int32_t count = 0;
        image.Serialize(count);
        for (int32_t i = 0; i < count && i < 64 && !image.HasFailed(); ++i)
        {
            int32_t size = 0;
            image.Serialize(size);
            Bytes level(static_cast<size_t>(size > 0 && size < 0x100000 ? size : 0));
            if (!level.empty())
                image.SerializeBytes(size, level.data());
            levels.push_back(level);
        }
        return levels;
    }

    inline Bytes Utf8(const std::string& text) { return Bytes(text.begin(), text.end()); }

    // What one run of the builder did.
    struct BuildRun
    {
        bool read = false;
        bool built = false;
        int32_t written = 0;
        int32_t removed = 0;
        bool packageWritten = false;
        std::vector<std::wstring> messages;

        // Every message, one a line, for failure output.
        std::string Text() const
        {
            std::string text;
            for (const std::wstring& message : messages)
            {
                for (wchar_t unit : message)
                    text += unit < 0x80 ? static_cast<char>(unit) : '?';
                text += '\n';
            }
            return text;
        }
    };

    // A resource the builder made, loaded through the engine's cache (null when it does not load as a T).
    template <typename T>
    const T* LoadBuilt(const wchar_t* path)
    {
        return Object::ExternalPtr<T>(System::Filename(path)).Get();
    }

    class Scratch : public testing::Test
    {
    protected:
        void SetUp() override
        {
            wchar_t temp[MAX_PATH];
            ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
            const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
            processFolder = std::wstring(temp) + L"DuskholdBuilder" + std::to_wstring(GetCurrentProcessId());
            root = processFolder + L"\\" + std::wstring(info->name(), info->name() + strlen(info->name())) + L"\\";
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
            std::filesystem::create_directories(root + L"src");
        }

        void TearDown() override
        {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
            std::filesystem::remove(processFolder, ignored);
        }

        // A file of the source folder ("/" separators allowed).
        void Put(const std::wstring& relative, const Bytes& bytes)
        {
            std::filesystem::path path = std::filesystem::path(Source(relative));
            std::filesystem::create_directories(path.parent_path());
            FileSystemFixture::WriteBytes(path.wstring(), bytes);
        }
        void Put(const std::wstring& relative, const std::string& text) { Put(relative, Utf8(text)); }

        std::wstring Source(std::wstring relative) const { return root + L"src\\" + Slashed(relative); }
        std::wstring Output(std::wstring relative) const { return root + L"out\\" + Slashed(relative); }

        // Reads (and, when readOnly is false and reading succeeded, builds) with the folders named relative to the
        // scratch folder, as a user names them: messages start with "src/".
        BuildRun Build(bool readOnly = false)
        {
            wchar_t previous[MAX_PATH * 2];
            GetCurrentDirectoryW(MAX_PATH * 2, previous);
            SetCurrentDirectoryW(root.c_str());
            BuildRun run;
            {
                DataBuilder::Builder builder(L"src", L"out");
                run.read = builder.Read();
                run.built = run.read && !readOnly && builder.Build();
                run.written = builder.GetWrittenCount();
                run.removed = builder.GetRemovedCount();
                run.packageWritten = builder.WasPackageWritten();
                run.messages = builder.GetReport().GetMessages();
            }
            SetCurrentDirectoryW(previous);
            return run;
        }

        // Empties the source and output folders, for a case that starts from nothing.
        void ClearFolders()
        {
            std::error_code ignored;
            std::filesystem::remove_all(root + L"src", ignored);
            std::filesystem::remove_all(root + L"out", ignored);
        }

        // Builds what the source folder holds; the build must fail, its first message beginning with message.
        BuildRun BuildRefused(const std::wstring& message)
        {
            BuildRun run = Build();
            EXPECT_FALSE(run.built) << std::string(message.begin(), message.end());
            if (run.messages.empty())
                ADD_FAILURE() << "the failed build gave no message";
            else
                EXPECT_EQ(message, run.messages[0].substr(0, message.size())) << run.Text();
            return run;
        }

        // Every file under the output folder with its bytes.
        std::vector<std::pair<std::wstring, Bytes>> OutputFiles() const
        {
            std::vector<std::pair<std::wstring, Bytes>> files;
            std::error_code ignored;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root + L"out", ignored))
            {
                if (entry.is_regular_file())
                    files.emplace_back(entry.path().wstring(), FileSystemFixture::ReadBytes(entry.path().wstring()));
            }
            std::sort(files.begin(), files.end());
            return files;
        }

        std::wstring processFolder;
        std::wstring root;

    private:
        static std::wstring Slashed(std::wstring path)
        {
            for (wchar_t& unit : path)
            {
                if (unit == L'/')
                    unit = L'\\';
            }
            return path;
        }
    };

    // The engine's resource cache reading the scratch output as its data folder, without the data package, while a
    // test loads what it built; every cached resource is released afterwards.
    class CacheOnOutput
    {
    public:
        explicit CacheOnOutput(const std::wstring& output)
            : _fileSystem(IO::FileSystem::Get()), _data(_fileSystem->GetDataDirectory()),
              _packages(_fileSystem->ArePackagesEnabled())
        {
            IO::FileSystemTestAccess::SetDataDirectory(*_fileSystem, System::Filename(output.c_str()));
            _fileSystem->SetPackagesEnabled(false);
        }
        ~CacheOnOutput()
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            IO::FileSystemTestAccess::SetDataDirectory(*_fileSystem, _data);
            _fileSystem->SetPackagesEnabled(_packages);
        }
        CacheOnOutput(const CacheOnOutput&) = delete;
        CacheOnOutput& operator=(const CacheOnOutput&) = delete;

    private:
        IO::FileSystem* _fileSystem;
        System::Filename _data;
        bool _packages;
    };
}
