#pragma once

#include "io/Stream.h"
#include "system/Api.h"

#include <cstdint>

namespace IO
{
    // A binary stream over one block of memory of fixed size: either a block of its own from the engine heap or a
    // block of the caller's. It never grows: a read or write that would pass the end fails without moving anything.
    // A position beyond the end may be set; the next read or write of at least one byte then fails.
    class QUENDLE_API MemoryStream : public Stream
    {
    public:
        MemoryStream();
        ~MemoryStream() override;
        MemoryStream(const MemoryStream&) = delete;
        MemoryStream& operator=(const MemoryStream&) = delete;

        // An owned block of size bytes (contents not set) for writing. False for a negative size.
        bool Create(int32_t size);
        // An owned block of size bytes for reading: the caller fills it through GetData and reads it back.
        bool Open(int32_t size);
        // The caller's block, for writing or reading; the stream does not own it. A block the stream owned before
        // is freed first. False for a negative size.
        bool Create(void* data, int32_t size);
        bool Open(void* data, int32_t size);

        bool Write(int32_t count, const void* data) override;
        bool Read(int32_t count, void* data) override;
        bool SetCurrentPos(int32_t position) override;
        uint32_t GetCurrentPos() override { return _position; }
        uint32_t GetSize() override { return _size; }

        // Does nothing: the block lives with the stream.
        virtual void Close() {}

        uint8_t* GetData() { return _data; }
        const uint8_t* GetData() const { return _data; }

    private:
        bool SetUp(void* data, int32_t size, bool owned, Direction direction);
        void FreeOwned();

        uint8_t* _data;
        bool _owned;
        uint32_t _position;
        uint32_t _size;
    };
}
