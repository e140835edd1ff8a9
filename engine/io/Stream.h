#pragma once

#include "system/Api.h"
#include "system/String.h"

#include <cstdint>
#include <cstring>

namespace IO
{
    class ReaderWriter;

    // A sequence of bytes with a current position: the one interface through which everything the engine persists
    // or loads passes. Each stream carries its direction (opened for reading or created for writing) and its
    // encoding; a serializer gives a stream a binary reader or writer only when the encoding is binary.
    //
    // Positions and counts are never negative: a stream refuses them. No operation reports an error text; callers
    // decide what a false result means. A stream is used by one thread at a time and takes no locks.
    class QUENDLE_API Stream
    {
    public:
        enum Direction : int32_t
        {
            DirectionRead = 0,
            DirectionWrite = 1
        };

        enum Encoding : int32_t
        {
            EncodingNone = 0,
            EncodingText8 = 1,   // 8-bit text
            EncodingText16 = 2,  // UTF-16 text, little-endian, with a byte-order mark in files
            EncodingBinary = 3
        };

        Stream()
            : _direction(DirectionRead), _encoding(EncodingNone), _spanAt(nullptr), _spanEnd(nullptr),
              _patchFloor(nullptr), _openBlock(nullptr)
        {
        }
        // Copies the direction and the encoding.
        Stream(const Stream& other)
            : _direction(other._direction), _encoding(other._encoding), _spanAt(nullptr), _spanEnd(nullptr),
              _patchFloor(nullptr), _openBlock(nullptr)
        {
        }
        Stream& operator=(const Stream& other)
        {
            _direction = other._direction;
            _encoding = other._encoding;
            return *this;
        }
        virtual ~Stream() {}

        // Where the bytes come from; the base has no description (the null string).
        virtual System::String GetSource() const { return System::String(); }
        virtual bool Write(int32_t count, const void* data) = 0;
        virtual bool Read(int32_t count, void* data) = 0;
        // Positions are byte offsets from the start.
        virtual bool SetCurrentPos(int32_t position) = 0;
        virtual uint32_t GetCurrentPos() = 0;
        virtual uint32_t GetSize() = 0;
        // Writes count bytes at position, which lies before the current position, and leaves the current position as
        // it was: as setting the position there, writing and setting it back would.
        virtual bool Patch(int32_t position, int32_t count, const void* data);

        // Writes count bytes at the current position: straight into the stream's open span when they fit there (no
        // call), else through Write.
        bool Put(int32_t count, const void* data)
        {
            return (count >= 0 && TryPut(static_cast<size_t>(count), data)) || Write(count, data);
        }
        // The bytes into the open span when they fit there; false, writing nothing, otherwise.
        bool TryPut(size_t count, const void* data)
        {
            if (static_cast<size_t>(_spanEnd - _spanAt) < count)
                return false;
            memcpy(_spanAt, data, count);
            _spanAt += count;
            return true;
        }

        // Where the next byte put into the open span goes; null without a span.
        uint8_t* GetSpanAt() const { return _spanAt; }
        // Whether the count bytes at that address, put into the open span before, may still change in place: they lie
        // between the stream's patch floor and the span's next byte.
        bool IsPatchable(const uint8_t* at, size_t count) const
        {
            const uintptr_t first = reinterpret_cast<uintptr_t>(at);
            return first >= reinterpret_cast<uintptr_t>(_patchFloor) &&
                   first + count <= reinterpret_cast<uintptr_t>(_spanAt);
        }
        // Overwrites such bytes in place, as Patch would; false, writing nothing, for bytes that are not patchable.
        bool TryPatch(uint8_t* at, size_t count, const void* data)
        {
            if (!IsPatchable(at, count))
                return false;
            memcpy(at, data, count);
            return true;
        }

        Direction GetDirection() const { return _direction; }
        Encoding GetEncoding() const { return _encoding; }

    protected:
        Direction _direction;
        Encoding _encoding;
        // A writer's span: the bytes from the current position up to _spanEnd that Put writes straight into, moving
        // _spanAt (and so the position) on. The stream opens and closes it and accounts at each of its own calls for
        // what was put there since; none is open (both null) unless the stream opens one.
        uint8_t* _spanAt;
        uint8_t* _spanEnd;
        // The first byte before _spanAt that a patch may change in place (in the same contiguous bytes); _spanEnd
        // when there is none, null without a span.
        uint8_t* _patchFloor;

    private:
        friend class ReaderWriter;

        // The innermost serializer block open on this stream: nested blocks check their bounds against it and
        // report their failures to it.
        ReaderWriter* _openBlock;
    };
}
