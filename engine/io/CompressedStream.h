#pragma once

#include "collection/Array.h"
#include "io/Stream.h"
#include "system/Api.h"

#include <cstdint>

namespace System
{
    class Compression;
}

namespace IO
{
    // The window a compressed stream takes next of its count windows: the last free one, else the one chosen longest
    // ago (the highest use count, the first of equals). The deferred writer plays the same choices back, so both
    // choose here.
    template <typename Windows, typename IsFree>
    int32_t ChooseCompressedWindow(const Windows& windows, int32_t count, IsFree isFree)
    {
        for (int32_t w = count - 1; w >= 0; --w)
        {
            if (isFree(windows[w]))
                return w;
        }
        int32_t chosen = 0;
        for (int32_t w = 1; w < count; ++w)
        {
            if (windows[w].useCount > windows[chosen].useCount)
                chosen = w;
        }
        return chosen;
    }

    // A binary stream whose bytes are kept in a second stream, the source, as a container of 32 KB blocks, each
    // packed with the LZF codec or stored as it is when packing does not pay. Readers and writers see plain bytes
    // with random access through a few 32 KB windows that cache unpacked blocks; the least recently chosen window is
    // recycled. A writer keeps its finished blocks packed in memory until Commit writes the whole container to the
    // source in one go.
    //
    // The container, at position 0 of the source (little-endian):
    //   u32 N, the block count
    //   N entries {u32 offset from position 0; u16 packed size, 0 for a block stored plain; u16 unpacked size,
    //              at most 32,768}
    //   the blocks' bytes back to back in table order
    // Block k holds the plain bytes from k x 32,768 on; every block but the last is normally full.
    //
    // Opening checks the table: a table the source cannot hold, a size above 32,768, a block outside the source, or
    // blocks that share bytes with the table or with each other or run backwards fail the open (a writer lays the
    // blocks out one after the other). A block whose bytes cannot be read or do not unpack to its size fails the
    // read.
    class QUENDLE_API CompressedStream : public Stream
    {
    public:
        static constexpr int32_t BlockSize = 32768;
        // Block positions are 32-bit signed byte positions.
        static constexpr uint32_t MaxBlockCount = 65536;

        struct Window
        {
            int32_t useCount;
            int32_t start;  // plain position of the first byte, -1 when the window is free
            int32_t end;    // plain position just after the last valid byte, -1 when free
            uint8_t* data;  // BlockSize bytes
        };

        struct BlockEntry
        {
            uint32_t offset;
            uint16_t packedSize;    // 0 when the block is stored plain
            uint16_t unpackedSize;
        };

        CompressedStream();
        // Releases everything: a writer must be closed first or its blocks are lost.
        ~CompressedStream() override;
        CompressedStream(const CompressedStream&) = delete;
        CompressedStream& operator=(const CompressedStream&) = delete;

        // A writer on the source with the given number of windows (at least 1).
        bool Create(Stream& source, int32_t windowCount);
        // A reader of the container that starts at the source's current position. False when the window count is
        // below 1 or the block table is damaged; the stream then holds no blocks and every read fails.
        bool Open(Stream& source, int32_t windowCount);
        // Replaces the windows by count new zero-filled windows (a writer's occupied windows are packed first).
        void SetWindowCount(int32_t count);

        bool Read(int32_t count, void* data) override;
        bool Write(int32_t count, const void* data) override;
        // True for any position that is not negative, also beyond the last block.
        bool SetCurrentPos(int32_t position) override;
        uint32_t GetCurrentPos() override { return static_cast<uint32_t>(_position); }
        uint32_t GetSize() override;

        // Packs the open windows, writes the container to the source and releases everything. False when the
        // stream is not a writer or the source refused a write.
        bool Commit();
        // Commits a writer that holds at least one block; otherwise does nothing. False when the commit failed.
        virtual bool Close();
        // Called by Commit after the last block is packed and before the container is written.
        virtual void PreCommit() {}

        // Frees the blocks, the windows and the codec; the stream may then be opened or created anew.
        void Release();
        // 4 + 8 x N + the stored sizes of the blocks.
        uint32_t GetCompressedSize() const;

    private:
        int32_t GetAvailableWindow();
        bool SetWindow(int32_t position);
        bool DecompressFromSource(int32_t block);
        bool DecompressFromData(int32_t block);
        void CompressWindow(int32_t window);
        // Takes a window for a new block b at the end of the table, zero-filled, valid up to end.
        void AppendBlock(int32_t end);
        bool Occupies(const Window& window, int32_t position) const
        {
            return window.start >= 0 && position >= window.start && position - window.start < BlockSize;
        }
        static uint32_t StoredSize(const BlockEntry& entry)
        {
            return entry.packedSize != 0 ? entry.packedSize : entry.unpackedSize;
        }

        int32_t _position;
        int32_t _currentWindow;
        Stream* _source;
        Collection::Array<Window> _windows;
        Collection::Array<BlockEntry> _blocks;
        Collection::Array<uint8_t*> _blockData;  // a writer's stored bytes of each finished block
        System::Compression* _codec;
        // BlockSize bytes: a writer packs each block into them before it is stored, a reader reads each packed block
        // into them before it is unpacked (taken at the first).
        uint8_t* _packed;
    };
}
