#pragma once

#include "io/Persistence.h"
#include "system/Api.h"
#include "system/HeapAllocated.h"

#include <cstdint>

namespace IO
{
    class DeferredCompressedStream;
    class MemoryStream;
}

namespace Save
{
    // One block of a save file held in memory: its id in the file and its bytes on the engine heap, which the state
    // owns. A save hands the blocks to the save-file worker as they are; a load sizes a state from the worker's block
    // table, lets the worker fill it and hands the bytes on as a memory stream.
    //
    // A game's block may also come as a deferred writer of its plain bytes (StoreDeferred): the save-file worker makes
    // the container of it as it writes the file, so that the main thread never packs. Whoever reads the bytes here
    // (GetData, GetSize, Retrieve, Pack) has the container made first, on the calling thread.
    class QUENDLE_API SavedState : public System::HeapAllocated<8>
    {
    public:
        // Id 0, no bytes.
        SavedState();
        explicit SavedState(uint32_t id);
        // Frees the bytes.
        ~SavedState();
        // The state owns its block.
        SavedState(const SavedState&) = delete;
        SavedState& operator=(const SavedState&) = delete;

        void SetId(uint32_t id) { _id = id; }
        uint32_t GetId() const { return _id; }
        uint32_t GetSize() const
        {
            Pack();
            return _size;
        }
        const uint8_t* GetData() const
        {
            Pack();
            return _data;
        }

        // The bytes as the worker takes them: {data, size, id}, or {id, the deferred writer} for the worker to pack.
        IO::Persistence::SaveBlock GetSaveBlock() const;
        // Frees the bytes, then takes the size that the worker's block table gives this id (0 while the worker runs
        // or when the file has no such block) and allocates that many bytes: the block for the worker to load into.
        IO::Persistence::SaveBlock SetupLoad();
        // Frees the bytes and a deferred writer; size 0.
        void Discard();
        // Frees the bytes, then copies what was written to the stream so far (up to its position).
        void Store(IO::MemoryStream& stream);
        // Opens the stream for reading with a block of its own holding a copy of the bytes; the state keeps its
        // bytes. False when the stream cannot take them.
        bool Retrieve(IO::MemoryStream& stream) const;
        // Frees the bytes, then takes the writer (created with new) as the block; the state deletes it.
        void StoreDeferred(IO::DeferredCompressedStream* body);
        // Makes the container of a deferred writer the block's bytes and deletes the writer (no bytes when the
        // writer cannot pack); nothing without one.
        void Pack() const;

    private:
        // size bytes from the engine heap (none for 0).
        void Allocate(uint32_t size) const;

        uint32_t _id;
        // The container is made of a deferred writer when it is first read.
        mutable uint32_t _size;
        mutable uint8_t* _data;
        mutable IO::DeferredCompressedStream* _deferred;
    };
}
