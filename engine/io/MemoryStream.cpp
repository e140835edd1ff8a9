/*
 * Serves reads and writes by copying to and from one memory block and moving a single position
 * along it. All four Create and Open forms go through SetUp, which releases the previous block,
 * takes the new one and starts at position 0. The ownership flag decides whether FreeOwned hands
 * the block back to the heap or just forgets the pointer.
 */
#include "io/MemoryStream.h"

#include "system/MemoryAllocator.h"

#include <cstring>

namespace IO
{
    MemoryStream::MemoryStream() : _data(nullptr), _owned(false), _position(0), _size(0)
    {
        _encoding = EncodingBinary;
    }

    MemoryStream::~MemoryStream() { FreeOwned(); }

    void MemoryStream::FreeOwned()
    {
        if (_owned && _data != nullptr)
            System::MemoryAllocator::MemFree(_data);
        _data = nullptr;
        _owned = false;
    }

    bool MemoryStream::SetUp(void* data, int32_t size, bool owned, Direction direction)
    {
        if (size < 0)
            return false;
        FreeOwned();
        // An owned stream of size 0 gets no block, so GetData returns null for it.
        if (owned)
            data = size > 0 ? System::MemoryAllocator::MemAlloc(static_cast<uint64_t>(size), 4) : nullptr;
        _data = static_cast<uint8_t*>(data);
        _owned = owned;
        _size = static_cast<uint32_t>(size);
        _position = 0;
        _direction = direction;
        return true;
    }

    bool MemoryStream::Create(int32_t size) { return SetUp(nullptr, size, true, DirectionWrite); }

    bool MemoryStream::Open(int32_t size) { return SetUp(nullptr, size, true, DirectionRead); }

    bool MemoryStream::Create(void* data, int32_t size) { return SetUp(data, size, false, DirectionWrite); }

    bool MemoryStream::Open(void* data, int32_t size) { return SetUp(data, size, false, DirectionRead); }

    bool MemoryStream::Write(int32_t count, const void* data)
    {
        // The position is compared first because the subtraction is unsigned: with size 10 and
        // position 12 it would wrap to 4294967294 and let the count through. At position 8 a count
        // of 2 passes and 3 fails.
        if (count < 0 || _position > _size || static_cast<uint32_t>(count) > _size - _position)
            return false;
        if (count > 0)
        {
            memcpy(_data + _position, data, static_cast<size_t>(count));
            _position += static_cast<uint32_t>(count);
        }
        return true;
    }

    bool MemoryStream::Read(int32_t count, void* data)
    {
        if (count < 0 || _position > _size || static_cast<uint32_t>(count) > _size - _position)
            return false;
        if (count > 0)
        {
            memcpy(data, _data + _position, static_cast<size_t>(count));
            _position += static_cast<uint32_t>(count);
        }
        return true;
    }

    bool MemoryStream::SetCurrentPos(int32_t position)
    {
        if (position < 0)
            return false;
        _position = static_cast<uint32_t>(position);
        return true;
    }
}
