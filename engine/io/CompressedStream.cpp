/*
 * Presents a byte stream with a movable position over data kept as separately compressed blocks of
 * BlockSize bytes. Reads and writes go through a few windows, each holding one unpacked block;
 * SetWindow brings the block of a position into the current window, reusing the one
 * GetAvailableWindow picks. A writer compresses replaced windows into blocks in memory, and Commit
 * writes the block table and the blocks to the source at the end. A reader checks the table in
 * Open and unpacks blocks from the source as positions need them. The container is a block count,
 * 8 bytes per block, then the blocks.
 */
#include "io/CompressedStream.h"

#include "system/LzfCompression.h"
#include "system/MemoryAllocator.h"

#include <climits>
#include <cstring>

namespace IO
{
    namespace
    {
        uint8_t* AllocateBytes(uint32_t size)
        {
            return static_cast<uint8_t*>(System::MemoryAllocator::MemAlloc(size, 4));
        }

        // Written byte by byte, so the container is little-endian on every platform: 0x01020304 is
        // stored as 04 03 02 01.
        void PutU32(uint8_t* p, uint32_t value)
        {
            p[0] = static_cast<uint8_t>(value);
            p[1] = static_cast<uint8_t>(value >> 8);
            p[2] = static_cast<uint8_t>(value >> 16);
            p[3] = static_cast<uint8_t>(value >> 24);
        }

        void PutU16(uint8_t* p, uint16_t value)
        {
            p[0] = static_cast<uint8_t>(value);
            p[1] = static_cast<uint8_t>(value >> 8);
        }

        uint32_t GetU32(const uint8_t* p)
        {
            return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                   (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        }

        uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

        // The sizes of single values copied inline, the others by the library.
        inline void CopySmall(uint8_t* to, const void* from, int32_t count)
        {
            switch (count)
            {
            case 1: memcpy(to, from, 1); break;
            case 2: memcpy(to, from, 2); break;
            case 4: memcpy(to, from, 4); break;
            case 8: memcpy(to, from, 8); break;
            default: memcpy(to, from, static_cast<size_t>(count)); break;
            }
        }
    }

    CompressedStream::CompressedStream()
        : _position(0), _currentWindow(-1), _source(nullptr), _codec(nullptr), _packed(nullptr)
    {
        _encoding = EncodingBinary;
    }

    // Frees without committing; a writer's data is lost unless Close ran before.
    CompressedStream::~CompressedStream() { Release(); }

    bool CompressedStream::Create(Stream& source, int32_t windowCount)
    {
        Release();
        if (windowCount < 1)
            return false;
        _direction = DirectionWrite;
        _source = &source;
        _codec = new System::Compression();
        _packed = AllocateBytes(BlockSize);
        SetWindowCount(windowCount);
        return true;
    }

    bool CompressedStream::Open(Stream& source, int32_t windowCount)
    {
        Release();
        if (windowCount < 1)
            return false;
        _source = &source;
        _direction = DirectionRead;
        SetWindowCount(windowCount);

        // The whole table must lie in the source before anything is taken from it.
        uint64_t start = source.GetCurrentPos();
        uint64_t sourceSize = source.GetSize();
        uint8_t countBytes[4];
        // A failure from here on leaves windows but no blocks, so later reads of data return
        // false.
        if (!source.Read(4, countBytes))
            return false;
        uint32_t count = GetU32(countBytes);
        // The sum is made in 64 bits so that a huge count can't wrap around. Three blocks need 4 +
        // 24 = 28 bytes from start.
        if (count > MaxBlockCount || start + 4 + 8ull * count > sourceSize)
            return false;
        if (count == 0)
            return true;
        uint8_t* table = AllocateBytes(8 * count);
        bool valid = source.Read(static_cast<int32_t>(8 * count), table);
        uint64_t limit = sourceSize < static_cast<uint64_t>(INT_MAX) ? sourceSize : static_cast<uint64_t>(INT_MAX);
        if (valid)
        {
            // The blocks follow the table in order, each after the end of the one before: no two share a byte, so
            // what the stream unpacks to is bounded by what the source holds.
            uint64_t previousEnd = start + 4 + 8ull * count;
            _blocks.SetCount(static_cast<int32_t>(count));
            for (uint32_t k = 0; k < count && valid; ++k)
            {
                BlockEntry& entry = _blocks[k];
                entry.offset = GetU32(table + 8 * k);
                entry.packedSize = GetU16(table + 8 * k + 4);
                entry.unpackedSize = GetU16(table + 8 * k + 6);
                uint64_t end = entry.offset + static_cast<uint64_t>(StoredSize(entry));
                // Windows and the scratch buffer hold BlockSize bytes, which bounds both sizes. A
                // packed size of 0 marks a block stored raw. With start 0 and two blocks the table
                // ends at 20; a first block of 100 bytes there means the second may begin at 120
                // or later, but not before.
                valid = entry.unpackedSize <= BlockSize && entry.packedSize <= BlockSize &&
                        (entry.packedSize == 0 || entry.unpackedSize != 0) && entry.offset >= previousEnd &&
                        end <= limit;
                previousEnd = end;
            }
        }
        System::MemoryAllocator::MemFree(table);
        if (!valid)
        {
            _blocks.Clear();
            return false;
        }
        _blockData.SetCount(static_cast<int32_t>(count), nullptr);
        return true;
    }

    void CompressedStream::SetWindowCount(int32_t count)
    {
        for (int32_t w = 0; w < _windows.GetCount(); ++w)
        {
            // A writer's windows may hold bytes that exist nowhere else yet, so they are
            // compressed into blocks before their memory goes.
            if (_direction == DirectionWrite)
                CompressWindow(w);
            System::MemoryAllocator::MemFree(_windows[w].data);
        }
        _windows.Clear();
        for (int32_t w = 0; w < count; ++w)
        {
            Window window = {0, -1, -1, AllocateBytes(BlockSize)};
            memset(window.data, 0, BlockSize);
            _windows.Add(window);
        }
        _currentWindow = GetAvailableWindow();
    }

    void CompressedStream::Release()
    {
        for (int32_t b = 0; b < _blockData.GetCount(); ++b)
        {
            if (_blockData[b] != nullptr)
                System::MemoryAllocator::MemFree(_blockData[b]);
        }
        for (int32_t w = 0; w < _windows.GetCount(); ++w)
            System::MemoryAllocator::MemFree(_windows[w].data);
        delete _codec;
        _codec = nullptr;
        if (_packed != nullptr)
            System::MemoryAllocator::MemFree(_packed);
        _packed = nullptr;
        _blockData.Clear();
        _windows.Clear();
        _blocks.Clear();
        _position = 0;
        _currentWindow = -1;
        // The source belongs to the caller and is only forgotten. The direction stays as it was,
        // but without windows SetWindow refuses, and without blocks Close has nothing to commit.
        _source = nullptr;
    }

    uint32_t CompressedStream::GetCompressedSize() const
    {
        // Entries get their sizes when a window is compressed, so for a writer this is right only
        // after CompressWindow ran for each window. Two blocks stored in 100 and 50 bytes give 20
        // + 150 = 170.
        uint64_t size = 4 + 8ull * static_cast<uint32_t>(_blocks.GetCount());
        for (int32_t b = 0; b < _blocks.GetCount(); ++b)
            size += StoredSize(_blocks[b]);
        return static_cast<uint32_t>(size);
    }

    int32_t CompressedStream::GetAvailableWindow()
    {
        int32_t count = _windows.GetCount();
        if (count == 0)
            return -1;
        const int32_t chosen =
            ChooseCompressedWindow(_windows, count, [](const Window& window) { return window.start < 0; });
        // The window's block is saved before the caller overwrites its data.
        if (_windows[chosen].start >= 0 && _direction == DirectionWrite)
            CompressWindow(chosen);
        // Each window ages by one and the chosen one restarts at 0, so a higher count means longer
        // since the window was last made current.
        for (int32_t w = 0; w < count; ++w)
            ++_windows[w].useCount;
        Window& window = _windows[chosen];
        window.useCount = 0;
        window.start = -1;
        window.end = -1;
        return chosen;
    }

    void CompressedStream::AppendBlock(int32_t end)
    {
        int32_t block = _blocks.GetCount();
        // Both arrays grow together, as CompressWindow indexes them by block number. The zero
        // sizes stand until the window is compressed.
        _blocks.Add(BlockEntry{0, 0, 0});
        _blockData.Add(nullptr);
        _currentWindow = GetAvailableWindow();
        Window& window = _windows[_currentWindow];
        window.start = block * BlockSize;
        window.end = end;
        // A reused window still holds another block's bytes; zeros make skipped positions read as
        // 0.
        memset(window.data, 0, BlockSize);
    }

    bool CompressedStream::SetWindow(int32_t position)
    {
        if (position < 0 || _windows.GetCount() == 0)
            return false;
        _position = position;
        if (_currentWindow >= 0 && Occupies(_windows[_currentWindow], position))
            return true;
        // The other windows come before the stored blocks because a writer's window can be newer
        // than its stored copy; unpacking the block a second time would lose those writes.
        for (int32_t w = 0; w < _windows.GetCount(); ++w)
        {
            if (w != _currentWindow && Occupies(_windows[w], position))
            {
                for (int32_t other = 0; other < _windows.GetCount(); ++other)
                    ++_windows[other].useCount;
                _windows[w].useCount = 0;
                _currentWindow = w;
                return true;
            }
        }

        int32_t block = position / BlockSize;
        if (_direction != DirectionWrite)
        {
            // The claimed window stays marked empty if the block can't be loaded, so a failed load
            // isn't taken for data.
            _currentWindow = GetAvailableWindow();
            return DecompressFromSource(block);
        }
        if (block < _blocks.GetCount())
        {
            _currentWindow = GetAvailableWindow();
            Window& window = _windows[_currentWindow];
            window.start = block * BlockSize;
            window.end = window.start + _blocks[block].unpackedSize;
            return DecompressFromData(block);
        }
        // Blocks skipped by a jump forward are full blocks of zeros.
        while (_blocks.GetCount() < block)
            AppendBlock((_blocks.GetCount() + 1) * BlockSize);
        // The new last block ends at the position, so the zeros before it count as data. With one
        // block present, position 3 * BlockSize + 10 adds blocks 1 and 2 in full and block 3 with
        // 10 bytes.
        AppendBlock(position);
        return true;
    }

    bool CompressedStream::DecompressFromSource(int32_t block)
    {
        if (block >= _blocks.GetCount() || _source == nullptr)
            return false;
        const BlockEntry& entry = _blocks[block];
        Window& window = _windows[_currentWindow];
        bool valid = _source->SetCurrentPos(static_cast<int32_t>(entry.offset));
        if (valid && entry.packedSize == 0)
            valid = _source->Read(entry.unpackedSize, window.data);
        else if (valid)
        {
            // One scratch buffer serves every packed block the reader reads.
            if (_packed == nullptr)
                _packed = AllocateBytes(BlockSize);
            valid = _source->Read(entry.packedSize, _packed) &&
                    System::Compression::Decompress(_packed, entry.packedSize, window.data, BlockSize) ==
                        static_cast<int>(entry.unpackedSize);
        }
        if (!valid)
            return false;
        window.start = block * BlockSize;
        window.end = window.start + entry.unpackedSize;
        return true;
    }

    bool CompressedStream::DecompressFromData(int32_t block)
    {
        const BlockEntry& entry = _blocks[block];
        Window& window = _windows[_currentWindow];
        const uint8_t* stored = _blockData[block];
        bool valid = true;
        // A block with both sizes 0 has a null _blockData, so nothing is copied and the window is
        // just filled with zeros.
        if (entry.packedSize != 0)
            valid = System::Compression::Decompress(stored, entry.packedSize, window.data, BlockSize) ==
                    static_cast<int>(entry.unpackedSize);
        else if (entry.unpackedSize != 0)
            memcpy(window.data, stored, entry.unpackedSize);
        // Bytes beyond the block's end read as zeros when a later write leaves a gap.
        memset(window.data + entry.unpackedSize, 0, static_cast<size_t>(BlockSize - entry.unpackedSize));
        return valid;
    }

    void CompressedStream::CompressWindow(int32_t w)
    {
        Window& window = _windows[w];
        if (window.start < 0)
            return;
        int32_t block = window.start / BlockSize;
        if (_blockData[block] != nullptr)
            System::MemoryAllocator::MemFree(_blockData[block]);
        _blockData[block] = nullptr;
        uint32_t unpacked = static_cast<uint32_t>(window.end - window.start);
        uint8_t* packed = _packed;
        int result = _codec->Compress(window.data, unpacked, packed, BlockSize);
        BlockEntry& entry = _blocks[block];
        entry.unpackedSize = static_cast<uint16_t>(unpacked);
        // Packing is kept only when it doesn't grow the block. 100 bytes packed to 60 store 60;
        // packed to 120, or not packed at all (result 0), they are stored raw as 100 with
        // packedSize 0.
        if (result == 0 || static_cast<uint32_t>(result) > unpacked)
        {
            entry.packedSize = 0;
            if (unpacked > 0)
            {
                _blockData[block] = AllocateBytes(unpacked);
                memcpy(_blockData[block], window.data, unpacked);
            }
        }
        else
        {
            entry.packedSize = static_cast<uint16_t>(result);
            _blockData[block] = AllocateBytes(static_cast<uint32_t>(result));
            memcpy(_blockData[block], packed, static_cast<size_t>(result));
        }
    }

    bool CompressedStream::Read(int32_t count, void* data)
    {
        if (count < 0)
            return false;
        int32_t start = _position;
        uint8_t* out = static_cast<uint8_t*>(data);
        while (count > 0)
        {
            // A position inside a window but at or beyond its end has nothing to copy: the end of the data.
            int32_t available = SetWindow(_position) ? _windows[_currentWindow].end - _position : 0;
            if (available <= 0)
            {
                // All or nothing for the position: asking for 16 bytes with 10 left copies the 10,
                // then restores the position and returns false. The caller's buffer has then been
                // partly overwritten.
                _position = start;
                return false;
            }
            const Window& window = _windows[_currentWindow];
            int32_t n = count < available ? count : available;
            memcpy(out, window.data + (_position - window.start), static_cast<size_t>(n));
            _position += n;
            out += n;
            count -= n;
        }
        return true;
    }

    bool CompressedStream::Write(int32_t count, const void* data)
    {
        // The subtraction keeps the end of the write within int32_t without overflowing itself.
        if (_direction != DirectionWrite || count < 0 || count > INT_MAX - _position)
            return false;
        // Most writes are a value or two inside the window in use.
        if (_currentWindow >= 0)
        {
            Window& window = _windows[_currentWindow];
            const int32_t offset = _position - window.start;
            // A window without a block must take the long way, where SetWindow first creates or
            // loads the block. So must a write that crosses the block's end.
            if (window.start >= 0 && offset >= 0 && count <= BlockSize - offset)
            {
                CopySmall(window.data + offset, data, count);
                _position += count;
                if (window.end < _position)
                    window.end = _position;
                return true;
            }
        }
        const uint8_t* in = static_cast<const uint8_t*>(data);
        while (count > 0)
        {
            if (!SetWindow(_position))
                return false;
            Window& window = _windows[_currentWindow];
            // A write of 10 bytes starting 6 before the block's end puts 6 here and 4 in the next
            // block.
            int32_t room = window.start + BlockSize - _position;
            int32_t n = count < room ? count : room;
            memcpy(window.data + (_position - window.start), in, static_cast<size_t>(n));
            _position += n;
            in += n;
            count -= n;
            if (window.end < _position)
                window.end = _position;
        }
        return true;
    }

    bool CompressedStream::SetCurrentPos(int32_t position)
    {
        if (position < 0)
            return false;
        _position = position;
        // The result is ignored, so a reader may be placed beyond the data and learns of it from
        // the next Read. A writer placed in a block that doesn't exist yet creates it at once,
        // even if nothing is written after.
        SetWindow(position);
        return true;
    }

    uint32_t CompressedStream::GetSize()
    {
        if (_windows.GetCount() == 0)
            return 0;
        int64_t size = 0;
        // A window can reach further than its table entry, which is updated only when the window
        // is compressed.
        for (int32_t w = 0; w < _windows.GetCount(); ++w)
        {
            if (_windows[w].end > size)
                size = _windows[w].end;
        }
        int32_t count = _blocks.GetCount();
        if (count > 0)
        {
            // Blocks before the last count as full: three blocks with 100 bytes in the last give 2
            // * BlockSize + 100.
            int64_t blocksEnd = static_cast<int64_t>(count - 1) * BlockSize + _blocks[count - 1].unpackedSize;
            if (blocksEnd > size)
                size = blocksEnd;
        }
        return static_cast<uint32_t>(size);
    }

    bool CompressedStream::Commit()
    {
        if (_direction != DirectionWrite || _source == nullptr)
        {
            Release();
            return false;
        }
        for (int32_t w = 0; w < _windows.GetCount(); ++w)
            CompressWindow(w);
        // Must follow the compression, which settles GetCompressedSize, and precede the first
        // write, so that a derived class can size its source.
        PreCommit();

        uint32_t count = static_cast<uint32_t>(_blocks.GetCount());
        uint32_t headerSize = 4 + 8 * count;
        uint64_t offset = headerSize;
        for (uint32_t b = 0; b < count; ++b)
        {
            _blocks[b].offset = static_cast<uint32_t>(offset);
            offset += StoredSize(_blocks[b]);
        }
        // Offsets in the table count from the source's start, so the container has to begin at
        // position 0. One that ends beyond INT_MAX couldn't be read back and is refused.
        bool written = offset <= static_cast<uint64_t>(INT_MAX) && _source->SetCurrentPos(0);
        if (written)
        {
            uint8_t* header = AllocateBytes(headerSize);
            PutU32(header, count);
            for (uint32_t b = 0; b < count; ++b)
            {
                PutU32(header + 4 + 8 * b, _blocks[b].offset);
                PutU16(header + 8 + 8 * b, _blocks[b].packedSize);
                PutU16(header + 10 + 8 * b, _blocks[b].unpackedSize);
            }
            written = _source->Write(static_cast<int32_t>(headerSize), header);
            System::MemoryAllocator::MemFree(header);
            for (uint32_t b = 0; b < count && written; ++b)
                written = _source->Write(static_cast<int32_t>(StoredSize(_blocks[b])), _blockData[b]);
        }
        // Released whether or not the writes succeeded, so a failed commit can't be tried again.
        Release();
        return written;
    }

    bool CompressedStream::Close()
    {
        if (_direction == DirectionWrite && _blocks.GetCount() > 0)
            return Commit();
        // A reader keeps its windows until Release; a writer without blocks leaves the source
        // untouched.
        return true;
    }
}
