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
#include <cstring>
#include <functional>
#include <random>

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
        // Loads copies of the compiled file with bytes of the resource's own data flipped, overwritten with telling
        // values or cut off. Each copy either loads as a T that check finds sound, or does not load; returns how
        // many loaded. bodySize is the size of the resource's own data at the end of the plain bytes.
        template <typename T>
        static int32_t LoadMutations(const System::Filename& file, size_t bodySize, int32_t rounds,
                              const std::function<void(T&)>& check)
        {
            const Bytes plain = ResourceFixture::ReadPlain(file);
            EXPECT_LT(bodySize, plain.size());
            const size_t body = plain.size() - bodySize;
            const uint32_t words[] = {0, 1, 2, 0xFFFF, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 65536, 0x10000000u};
            std::mt19937 random(37);
            int32_t loaded = 0;
            for (int32_t round = 0; round < rounds; ++round)
            {
                Bytes bytes = plain;
                const size_t at = body + random() % bodySize;
                switch (round % 4)
                {
                case 0:  // a few bits flipped
                    for (int k = 0; k < 3; ++k)
                        bytes[body + random() % bodySize] ^= static_cast<uint8_t>(1u << (random() % 8));
                    break;
                case 1:
                case 2:  // a word overwritten with a telling value
                    if (at + 4 <= bytes.size())
                    {
                        const uint32_t word = words[random() % (sizeof(words) / sizeof(words[0]))];
                        std::memcpy(bytes.data() + at, &word, 4);
                    }
                    break;
                default:  // cut short
                    bytes.resize(at);
                    break;
                }
                FileSystemFixture::WriteBytes(std::wstring(static_cast<const wchar_t*>(file)),
                                              FileSystemFixture::Pack(bytes));
                Object::External* resource = Object::External::Load(file);
                if (resource == nullptr)
                    continue;
                ++loaded;
                T* read = Object::ExternalPtr<T>::Cast(resource);
                EXPECT_NE(nullptr, read);
                if (read != nullptr)
                    check(*read);
                delete resource;
            }
            return loaded;
        }
    };
}
