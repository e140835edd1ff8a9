/*
 * Ties one block on a stream to the lifetime of a serializer: the constructor picks a reader or
 * writer by the stream's encoding and direction, and the destructor closes it. Values that the
 * inline entries in the header could not put straight into the stream arrive at the Forward
 * functions, which hand them to that object. Counts read from a stream pass through SerializeCount
 * before memory is requested for them, and strings are built on top of it.
 */
#include "io/Serializer.h"

#include "system/MemoryAllocator.h"

#include <new>

namespace IO
{
    // _stream is set before the reader or writer is built, since that object receives this
    // serializer while it is still being constructed. For a stream that is not binary
    // _readerWriter stays null, which the other methods test for.
    Serializer::Serializer(Stream& stream, int32_t version) : _stream(&stream), _readerWriter(nullptr)
    {
        if (stream.GetEncoding() != Stream::EncodingBinary)
            return;
        if (stream.GetDirection() == Stream::DirectionWrite)
            _readerWriter = new (_storage) BinaryWriter(*this, version);
        else
            _readerWriter = new (_storage) BinaryReader(*this);
    }

    Serializer::~Serializer()
    {
        // The object lives in _storage, so its destructor is called directly; delete would try to
        // free memory that never came from the heap. The destructor is virtual, so the derived one
        // runs and closes the block.
        if (_readerWriter != nullptr)
            _readerWriter->~ReaderWriter();
    }

    int32_t Serializer::GetVersion() const { return _readerWriter != nullptr ? _readerWriter->GetVersion() : -1; }

    void Serializer::Skip()
    {
        if (_readerWriter != nullptr)
            _readerWriter->Skip();
    }

    uint32_t Serializer::GetBytesLeft() const { return _readerWriter != nullptr ? _readerWriter->GetBytesLeft() : 0; }

    void Serializer::SetFailed()
    {
        if (_readerWriter != nullptr)
            _readerWriter->SetFailed();
    }

// Defines the single-value and the run overload for one type. The reader and writer entries are
// virtual and so cannot be templates; a new type needs a line below, its declarations in the
// header and a pair of entries in ReaderWriter.
#define QUENDLE_SERIALIZER_FORWARD(Type)                                                                              \
    void Serializer::Forward(Type& value, const wchar_t* name)                                                        \
    {                                                                                                                 \
        if (_readerWriter != nullptr)                                                                                 \
            _readerWriter->Serialize(value, name);                                                                    \
    }                                                                                                                 \
    void Serializer::Forward(int32_t count, Type* values, const wchar_t* name)                                        \
    {                                                                                                                 \
        if (_readerWriter != nullptr && count > 0)                                                                    \
            _readerWriter->Serialize(count, values, name);                                                            \
    }
    QUENDLE_SERIALIZER_FORWARD(bool)
    QUENDLE_SERIALIZER_FORWARD(float)
    QUENDLE_SERIALIZER_FORWARD(wchar_t)
    QUENDLE_SERIALIZER_FORWARD(uint64_t)
    QUENDLE_SERIALIZER_FORWARD(int64_t)
    QUENDLE_SERIALIZER_FORWARD(uint32_t)
    QUENDLE_SERIALIZER_FORWARD(int32_t)
    QUENDLE_SERIALIZER_FORWARD(uint16_t)
    QUENDLE_SERIALIZER_FORWARD(int16_t)
    QUENDLE_SERIALIZER_FORWARD(uint8_t)
    QUENDLE_SERIALIZER_FORWARD(int8_t)
#undef QUENDLE_SERIALIZER_FORWARD

    void Serializer::ForwardBytes(int32_t count, void* data, const wchar_t* name)
    {
        if (_readerWriter != nullptr && count > 0)
            _readerWriter->SerializeBytes(count, data, name);
    }

    bool Serializer::SerializeCount(int32_t& count, uint32_t storedSize, uint32_t memorySize)
    {
        if (_readerWriter == nullptr)
        {
            count = 0;
            return false;
        }
        if (GetDirection() == Stream::DirectionWrite)
        {
            Serialize(count);
            return !_readerWriter->HasFailed();
        }
        // Starts at 0 because a failed reader leaves the value as it is.
        int32_t stored = 0;
        _readerWriter->Serialize(stored, nullptr);
        // The order matters: a negative count must be refused before the casts turn it into a huge
        // unsigned one, and the budget comes last so that only a count that passed the other tests
        // is charged. The products are 64-bit and cannot wrap. For example, 10 elements of 4
        // stored bytes need 40, so they are refused when 30 are left.
        if (_readerWriter->HasFailed() || stored < 0 ||
            static_cast<uint64_t>(stored) * storedSize > _readerWriter->GetBytesLeft() ||
            !_readerWriter->TakeFromBudget(static_cast<uint64_t>(stored) * memorySize))
        {
            _readerWriter->SetFailed();
            count = 0;
            return false;
        }
        count = stored;
        return true;
    }

    void Serializer::SerializeString(System::String& value)
    {
        if (_readerWriter == nullptr)
            return;
        if (GetDirection() == Stream::DirectionWrite)
        {
            // "ab" is written as 3, then its two units and the terminator. A null string writes
            // only the 0, as a run of 0 values does nothing.
            int32_t count = value.Get() != nullptr ? value.GetLength() + 1 : 0;
            Serialize(count);
            Serialize(count, const_cast<wchar_t*>(value.Get()));
            return;
        }
        // The units are read aside first, so that a string whose units cannot be read keeps its text: in memory a
        // unit takes its place aside and its place in the string.
        int32_t count = 0;
        if (!SerializeCount(count, sizeof(uint16_t), 2 * sizeof(wchar_t)) || count == 0)
            return;
        wchar_t local[128];
        wchar_t* units = local;
        // Up to 128 units, terminator included, stay on the stack; the budget was charged for them
        // all the same.
        if (count > 128)
            units = static_cast<wchar_t*>(System::MemoryAllocator::MemAlloc(static_cast<uint64_t>(count) * 2, 4));
        _readerWriter->Serialize(count, units, nullptr);
        // The last argument is the index of the last unit kept: for a count of 3 it is 1, which
        // keeps "ab" and drops the terminator. A count of 1 gives -1, a string without units.
        if (!_readerWriter->HasFailed())
            value = System::String::SubString(units, 0, count - 2);
        // Reached after a failed read too, so the heap block is released either way.
        if (units != local)
            System::MemoryAllocator::MemFree(units);
    }
}
