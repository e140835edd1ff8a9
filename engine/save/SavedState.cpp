/*
 * Holds one block of a save file in memory, either as plain bytes or as a deferred body that is
 * packed into bytes on first need. Storing content or preparing a load discards the old content
 * first, so the two forms never coexist. Retrieving packs a waiting body, then copies the bytes
 * out and keeps them here for another read.
 */
#include "save/SavedState.h"

#include "io/CompressedMemoryStream.h"
#include "io/DeferredCompressedStream.h"
#include "io/MemoryStream.h"
#include "system/MemoryAllocator.h"

#include <climits>
#include <cstring>

namespace Save
{
    SavedState::SavedState() : _id(0), _size(0), _data(nullptr), _deferred(nullptr) {}

    SavedState::SavedState(uint32_t id) : _id(id), _size(0), _data(nullptr), _deferred(nullptr) {}

    SavedState::~SavedState() { Discard(); }

    IO::Persistence::SaveBlock SavedState::GetSaveBlock() const
    {
        return IO::Persistence::SaveBlock{_data, _size, _id, _deferred};
    }

    IO::Persistence::SaveBlock SavedState::SetupLoad()
    {
        Discard();
        const IO::Persistence* store = IO::Persistence::Get();
        // Without a store the size is 0, so the block goes out with null data.
        Allocate(store != nullptr ? store->GetDataSize(_id) : 0);
        return GetSaveBlock();
    }

    void SavedState::Discard()
    {
        if (_data != nullptr)
            System::MemoryAllocator::MemFree(_data);
        _data = nullptr;
        _size = 0;
        delete _deferred;
        _deferred = nullptr;
    }

    void SavedState::Store(IO::MemoryStream& stream)
    {
        Discard();
        // A position may have been set past the end: only bytes the stream holds are taken.
        uint32_t size = stream.GetCurrentPos();
        if (size > stream.GetSize())
            size = stream.GetSize();
        Allocate(size);
        if (_size > 0)
            std::memcpy(_data, stream.GetData(), _size);
    }

    void SavedState::StoreDeferred(IO::DeferredCompressedStream* body)
    {
        Discard();
        // Ownership passes to this state: Discard or Pack deletes the body.
        _deferred = body;
    }

    void SavedState::Pack() const
    {
        if (_deferred == nullptr)
            return;
        IO::CompressedMemoryStream container;
        if (_deferred->Pack(container))
        {
            IO::MemoryStream& bytes = container.GetMemoryStream();
            Allocate(bytes.GetSize());
            if (_size > 0)
                std::memcpy(_data, bytes.GetData(), _size);
        }
        // The body goes even when packing fails, which leaves the state empty.
        delete _deferred;
        _deferred = nullptr;
    }

    bool SavedState::Retrieve(IO::MemoryStream& stream) const
    {
        Pack();
        // Open takes a signed size, so anything above INT_MAX is refused before the cast.
        if (_size > static_cast<uint32_t>(INT_MAX) || !stream.Open(static_cast<int32_t>(_size)))
            return false;
        if (_size > 0)
            std::memcpy(stream.GetData(), _data, _size);
        return true;
    }

    // Overwrites _data without freeing it, so old bytes must be discarded first. A failed
    // allocation leaves _size 0, which makes callers skip their copy.
    void SavedState::Allocate(uint32_t size) const
    {
        if (size == 0)
            return;
        _data = static_cast<uint8_t*>(System::MemoryAllocator::MemAlloc(size, 8));
        _size = _data != nullptr ? size : 0;
    }
}
