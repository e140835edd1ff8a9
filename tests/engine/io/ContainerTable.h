#pragma once

// The block table of a compressed block container, as bytes: reading it, and rewriting it into the table of a file
// built to attack the reader, one that lists the same stored bytes for many blocks; and whole containers made from
// plain bytes and unpacked again.

#include "io/CompressedMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace ContainerTable
{
    using Bytes = std::vector<uint8_t>;

    struct Entry
    {
        uint32_t offset;
        uint16_t packed;
        uint16_t unpacked;

        uint32_t StoredSize() const { return packed != 0 ? packed : unpacked; }
    };

    inline uint32_t U32At(const Bytes& bytes, size_t at)
    {
        return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t(bytes[at + 3]) << 24);
    }

    inline void PutU32At(Bytes& bytes, size_t at, uint32_t value)
    {
        for (size_t k = 0; k < 4; ++k)
            bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
    }

    // A container of one block stored plain (content of at most 32 KB).
    inline Bytes Plain(const Bytes& content)
    {
        Bytes container(12, 0);
        PutU32At(container, 0, 1);
        PutU32At(container, 4, 12);
        container[10] = static_cast<uint8_t>(content.size());
        container[11] = static_cast<uint8_t>(content.size() >> 8);
        container.insert(container.end(), content.begin(), content.end());
        return container;
    }

    // The plain bytes a container holds; empty when it does not open.
    inline Bytes Unpack(Bytes container)
    {
        IO::CompressedMemoryStream stream;
        if (!stream.Open(container.data(), static_cast<int32_t>(container.size())))
            return Bytes();
        Bytes plain(stream.GetSize());
        if (!plain.empty() && !stream.Read(static_cast<int32_t>(plain.size()), plain.data()))
            return Bytes();
        return plain;
    }

    inline std::vector<Entry> Table(const Bytes& container)
    {
        std::vector<Entry> entries(U32At(container, 0));
        for (size_t k = 0; k < entries.size(); ++k)
        {
            entries[k].offset = U32At(container, 4 + 8 * k);
            entries[k].packed = static_cast<uint16_t>(container[8 + 8 * k] | (container[9 + 8 * k] << 8));
            entries[k].unpacked = static_cast<uint16_t>(container[10 + 8 * k] | (container[11 + 8 * k] << 8));
        }
        return entries;
    }

    // The container with each block whose stored bytes repeat an earlier block's listed at the earlier block's
    // bytes, which are kept once: a file far smaller than what its table says it unpacks to.
    inline Bytes ShareRepeatedBlocks(const Bytes& container)
    {
        const std::vector<Entry> entries = Table(container);
        const size_t tableEnd = 4 + 8 * entries.size();
        Bytes shared(container.begin(), container.begin() + static_cast<std::ptrdiff_t>(tableEnd));
        std::map<Bytes, uint32_t> offsets;
        for (size_t k = 0; k < entries.size(); ++k)
        {
            auto first = container.begin() + entries[k].offset;
            Bytes stored(first, first + entries[k].StoredSize());
            auto found = offsets.find(stored);
            if (found == offsets.end())
            {
                found = offsets.emplace(stored, static_cast<uint32_t>(shared.size())).first;
                shared.insert(shared.end(), stored.begin(), stored.end());
            }
            PutU32At(shared, 4 + 8 * k, found->second);
        }
        return shared;
    }
}
