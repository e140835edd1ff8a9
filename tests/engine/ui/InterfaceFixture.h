#pragma once

// The interface's resources read from and written to stored blocks, and a scratch data folder in which they are
// loaded through the engine's resource cache.

#include "engine/io/FileSystemFixture.h"
#include "engine/io/StoredFormBytes.h"
#include "engine/object/ResourceFixture.h"
#include "io/MemoryStream.h"
#include "object/External.h"
#include "object/ExternalFactory.h"
#include "object/ExternalPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace InterfaceFixture
{
    using StoredForm::Bytes;

    // The bytes a writer puts on a stream.
    inline Bytes Data(const std::function<void(IO::Stream&)>& write)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 20);
        write(stream);
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Reads the bytes into the resource; the result of its Serialize.
    inline bool Read(Object::External& resource, Bytes bytes)
    {
        IO::MemoryStream stream;
        stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
        return resource.Serialize(stream);
    }

    // The stored block the resource writes.
    inline Bytes Saved(Object::External& resource)
    {
        return Data([&](IO::Stream& stream) { resource.Serialize(stream); });
    }

    inline Bytes U16s(std::initializer_list<uint16_t> values)
    {
        Bytes out;
        for (uint16_t value : values)
        {
            out.push_back(static_cast<uint8_t>(value));
            out.push_back(static_cast<uint8_t>(value >> 8));
        }
        return out;
    }

    // A scratch data folder whose compiled files the engine's resource cache loads; the cache is left empty.
    struct ResourceFiles : FileSystemFixture::ScratchResourceFiles
    {
        // Loads damaged copies of the compiled file (see ResourceFixture::LoadMutations); bodySize is the size of
        // the resource's own data at the end of the plain bytes.
        template <typename T>
        static int32_t LoadMutations(const System::Filename& file, size_t bodySize, int32_t rounds,
                              const std::function<void(T&)>& check)
        {
            return ResourceFixture::LoadMutations<T>(file, bodySize, 37, rounds, check);
        }
    };
}
