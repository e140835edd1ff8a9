#pragma once

#include "system/Api.h"
#include "system/String.h"

#include <cstdint>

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

        Stream() : _direction(DirectionRead), _encoding(EncodingNone), _openBlock(nullptr) {}
        // Copies the direction and the encoding.
        Stream(const Stream& other) : _direction(other._direction), _encoding(other._encoding), _openBlock(nullptr) {}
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

        Direction GetDirection() const { return _direction; }
        Encoding GetEncoding() const { return _encoding; }

    protected:
        Direction _direction;
        Encoding _encoding;

    private:
        friend class ReaderWriter;

        // The innermost serializer block open on this stream: nested blocks check their bounds against it and
        // report their failures to it.
        ReaderWriter* _openBlock;
    };
}
