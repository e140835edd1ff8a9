#pragma once

// Compiled video resources in a scratch data folder, loaded through the engine's resource cache.

#include "engine/io/FileSystemFixture.h"
#include "engine/io/StoredFormBytes.h"
#include "object/ExternalFactory.h"
#include "object/ExternalPtr.h"
#include "plugin/RecordingPlugin.h"
#include "resource-writer/CompiledFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace VideoResourceFixture
{
    // Every test leaves the cache empty, as the engine made it.
    struct VideoFiles : FileSystemFixture::ScratchFileSystem
    {
        Object::ExternalFactory* cache = nullptr;

        void SetUp() override
        {
            FileSystemFixture::ScratchFileSystem::SetUp();
            cache = Object::ExternalFactory::Get();
            ASSERT_NE(nullptr, cache);
            Recording::Reset();
        }

        void TearDown() override
        {
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            FileSystemFixture::ScratchFileSystem::TearDown();
        }

        // The compiled file of a resource path.
        System::Filename FileOf(const wchar_t* path) const
        {
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        // A compiled file of the class whose data is the bytes as they stand.
        void WriteRaw(const wchar_t* path, uint32_t type, int32_t version, const StoredForm::Bytes& data)
        {
            ResourceWriter::CompiledFile file;
            ASSERT_TRUE(file.Create(FileOf(path), type, version));
            ASSERT_TRUE(data.empty() || file.GetStream().Write(static_cast<int32_t>(data.size()), data.data()));
            ASSERT_TRUE(file.Close());
        }

        template <typename T>
        T* Load(const wchar_t* path)
        {
            return Object::ExternalPtr<T>::Cast(cache->FindOrLoad(System::Filename(path)));
        }
    };

    // The plain bytes a resource's Serialize writes on a binary memory stream.
    template <typename T>
    StoredForm::Bytes Saved(T& resource)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 16);
        EXPECT_TRUE(resource.Serialize(stream));
        return StoredForm::Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // The plain bytes a writer function writes on a binary memory stream.
    template <typename Write>
    StoredForm::Bytes Written(Write write)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 16);
        write(stream);
        return StoredForm::Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Whether any companion built anything since the log was last cleared.
    inline bool AnyCompanionCreated() { return Recording::Log().find(L"Data::Create(") != std::wstring::npos; }

    inline StoredForm::Bytes U8(uint8_t value) { return StoredForm::Bytes{value}; }
    inline StoredForm::Bytes Bool(bool value) { return StoredForm::Bytes{static_cast<uint8_t>(value ? 1 : 0)}; }
}
