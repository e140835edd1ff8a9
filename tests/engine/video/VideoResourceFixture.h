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
    struct VideoFiles : FileSystemFixture::ScratchResourceFiles
    {
        void SetUp() override
        {
            FileSystemFixture::ScratchResourceFiles::SetUp();
            Recording::Reset();
        }

        // A compiled file of the class whose data is the bytes as they stand.
        void WriteRaw(const wchar_t* path, uint32_t type, int32_t version, const StoredForm::Bytes& data)
        {
            ResourceWriter::CompiledFile file;
            ASSERT_TRUE(file.Create(FileOf(path), type, version));
            ASSERT_TRUE(data.empty() || file.GetStream().Write(static_cast<int32_t>(data.size()), data.data()));
            ASSERT_TRUE(file.Close());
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
