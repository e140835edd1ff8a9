#pragma once

#include "collection/Array.h"
#include "io/Stream.h"
#include "system/Api.h"
#include "system/HeapAllocated.h"

#include <cstdint>

namespace IO
{
    class CompressedMemoryStream;

    // A writer that takes plain bytes now and makes the container of a compressed memory stream later, on whichever
    // one thread asks for it (the save worker), so that the writer's own thread never waits for the codec.
    //
    // The container is byte for byte the one a CompressedMemoryStream writer makes of the same writes and position
    // changes. The codec's table carries over from block to block, so what a block packs to depends on every block
    // packed before it, and a block is packed each time the writer recycles its window, with the bytes it holds then.
    // So the stream follows the writer's windows (which block each holds, which is recycled next) without their
    // bytes, and keeps:
    //   the plain bytes in blocks of the container's size (never moved), each as it stands when the writer first packs
    //     it: a write into a block not packed before changes the kept bytes in place, as the writer's window would;
    //   the steps Pack plays back through a compressed memory stream writer: each position change that makes the
    //     writer change windows, each run of new bytes, and each write into a block packed before (its bytes kept
    //     apart). A position change or an overwrite inside the window in use, the bulk of a serializer's work, leaves
    //     no step.
    class QUENDLE_API DeferredCompressedStream : public Stream, public System::HeapAllocated<8>
    {
    public:
        // The container's block size and the windows of a compressed memory stream writer.
        static constexpr uint32_t BlockBytes = 32768;
        static constexpr int32_t WindowCount = 2;

        // While anyone keeps them (each call with true counts once, each with false ends one), the blocks of
        // writers gone are kept for the next writers instead of going back to the heap: a save's body takes about as
        // many blocks each time, and blocks fresh from the kernel fault at every page as they are first written.
        // So are a few writers' lists of steps, with their room. When the last keeper ends, the kept blocks and lists
        // go back.
        static void KeepFreedBlocks(bool keep);

        // A writer with nothing written.
        DeferredCompressedStream();
        ~DeferredCompressedStream() override;
        DeferredCompressedStream(const DeferredCompressedStream&) = delete;
        DeferredCompressedStream& operator=(const DeferredCompressedStream&) = delete;

        // False for a negative count or one past the 32-bit positions of a compressed stream, and when the engine
        // heap has no room for the bytes (the stream then refuses every later write).
        bool Write(int32_t count, const void* data) override;
        // A writer reads nothing.
        bool Read(int32_t, void*) override { return false; }
        // True for any position that is not negative, also beyond the end (a write there leaves zeros before it).
        bool SetCurrentPos(int32_t position) override;
        uint32_t GetCurrentPos() override { return _position + Unsettled(); }
        // As a compressed stream writer counts it: the furthest position written or set.
        uint32_t GetSize() override { return _end > GetCurrentPos() ? _end : GetCurrentPos(); }
        // A serializer block's size written back into the block in use, not packed yet, goes in place.
        bool Patch(int32_t position, int32_t count, const void* data) override;

        // False once a write was refused for want of memory.
        bool IsSound() const { return !_failed; }
        // The most bytes the container can take: its table for every block and every block stored plain.
        uint64_t GetPackedBound() const;
        // Plays the steps back into the writer (created here on its memory stream) and closes it: the container in
        // the writer's memory stream. False when a write was refused or the writer could not commit.
        bool Pack(CompressedMemoryStream& target) const;

    private:
        // One step: a position change (count SeekStep), a run of bytes kept in the blocks (patch NoPatch), or bytes
        // kept apart from patch on in _patches.
        struct Step
        {
            uint32_t position;
            uint32_t count;
            uint32_t patch;
        };
        static constexpr uint32_t SeekStep = 0xFFFFFFFFu;
        static constexpr uint32_t NoPatch = 0xFFFFFFFFu;

        // A window of the writer: the block it holds (none: -1) and its use count.
        struct Window
        {
            int32_t block;
            int32_t useCount;
        };

        // The span: new bytes at the end of the run in progress (the last step), up to the end of the block in use,
        // taken as the fast path of Write takes them. The bytes put there since it was opened or last settled extend
        // the last step; Settle adds them to it, as each call that changes the steps does first.
        uint32_t Unsettled() const { return static_cast<uint32_t>(_spanAt - _spanStart); }
        void Settle();
        void OpenSpan();
        bool WriteBytes(int32_t count, const uint8_t* in);
        bool SetPosition(int32_t position);
        // The writer's SetWindow for the block of the position: true when its windows change (a step to play back).
        bool Choose(uint32_t position);
        // The writer's GetAvailableWindow: a free window, or the one used longest ago, whose block it packs.
        int32_t TakeWindow();
        // The bytes of one block at the position: new bytes to the blocks, earlier ones in place or as a step.
        bool WritePiece(uint32_t count, const uint8_t* data, bool changed);
        // Kept blocks up to the one holding the last byte before end.
        bool KeepBlocksTo(uint32_t end);
        void AddRun(uint32_t count);
        bool AddPatch(uint32_t count, const uint8_t* data);
        uint8_t* At(uint32_t position) const
        {
            return _blocks[static_cast<int32_t>(position / BlockBytes)] + position % BlockBytes;
        }


        // The steps and the bytes kept apart, in a record of their own that a writer gone leaves to the next one
        // while blocks are kept: a body's tens of thousands of steps would otherwise take fresh pages each save.
        struct Log
        {
            Collection::Array<Step> steps;
            Collection::Array<uint8_t> patches;
        };
        static Log* TakeLog();
        static void GiveLog(Log* log);

        Collection::Array<uint8_t*> _blocks;
        // Per block of the writer: 1 once the writer has packed it or a step has written into it; its bytes in the
        // blocks then stay as they are and later writes into it become steps.
        Collection::Array<uint8_t> _settled;
        Log* _log;
        Collection::Array<Step>& _steps;
        Collection::Array<uint8_t>& _patches;
        Window _windows[WindowCount];
        int32_t _current;     // the window in use
        int32_t _blockCount;  // the blocks the writer has taken
        uint32_t _position;
        uint32_t _written;    // bytes from 0 that the blocks hold (a gap before a write counts)
        uint32_t _end;
        uint8_t* _spanStart;  // where the span stood when it was opened or last settled
        bool _failed;
    };
}
