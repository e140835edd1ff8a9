/*
 * Writes and reads nested binary blocks, each made of a begin marker, a size, a version, the
 * payload and an end marker. Constructing a writer or reader opens a block at the stream's
 * position and destroying it closes the block, so nesting follows C++ scope through a chain that
 * starts at the stream. The writer fills in the size when it closes; the reader uses that size to
 * bound its reads and to find the end of the block. A failure marks the block and those around it,
 * after which the reader leaves further values as they were.
 */
#include "io/ReaderWriter.h"

#include "io/LoadScope.h"
#include "io/Serializer.h"
#include "io/Stream.h"

#include <climits>
#include <cstring>

namespace IO
{
    // ---------------------------------------------------------------------------------------------------------------
    // ReaderWriter

    ReaderWriter::ReaderWriter(Serializer& serializer, bool custom)
        : _custom(custom), _serializer(&serializer), _stream(&serializer.GetStream()), _outer(nullptr),
          _payloadEnd(-1), _budgetLeft(Serializer::LoadBudget), _scope(nullptr), _failed(false)
    {
        // The stream points at the innermost open block and each block at the one around it. This
        // makes a stack, so blocks have to close in the reverse order of opening.
        _outer = _stream->_openBlock;
        _stream->_openBlock = this;
        // Only a load has a budget to share.
        if (_outer == nullptr && _stream->GetDirection() == Stream::DirectionRead)
            _scope = LoadScope::GetOpen();
    }

    ReaderWriter::~ReaderWriter()
    {
        // Only the innermost block may unlink itself; otherwise the stream would lose track of a
        // block that is still open.
        if (_stream->_openBlock == this)
            _stream->_openBlock = _outer;
    }

    // Depends on the stream's encoding alone: the two text encodings answer true, any other false.
    bool ReaderWriter::AllowCustomSerialize() const
    {
        Stream::Encoding encoding = _stream->GetEncoding();
        return encoding == Stream::EncodingText8 || encoding == Stream::EncodingText16;
    }

    // Marks outwards only. A failure two levels down also marks both enclosing blocks, so checking
    // the outermost one is enough to learn of it.
    void ReaderWriter::SetFailed()
    {
        for (ReaderWriter* block = this; block != nullptr; block = block->_outer)
            block->_failed = true;
    }

    // Gives 0 both when no payload end is known and when the position has passed it, so the
    // subtraction cannot go below zero. With the end at 100 and the position at 92, 8 bytes are
    // left.
    uint32_t ReaderWriter::GetBytesLeft() const
    {
        if (_payloadEnd < 0)
            return 0;
        int64_t position = _stream->GetCurrentPos();
        return position < _payloadEnd ? static_cast<uint32_t>(_payloadEnd - position) : 0;
    }

    // Nested blocks all draw on the outermost one, so splitting data into more blocks gains no
    // extra allowance. If that block found an open load scope, the scope decides and the block's
    // own budget stays unused.
    bool ReaderWriter::TakeFromBudget(uint64_t bytes)
    {
        ReaderWriter* load = this;
        while (load->_outer != nullptr)
            load = load->_outer;
        if (load->_scope != nullptr)
            return load->_scope->Take(bytes);
        // Compared before subtracting, since the unsigned budget would wrap. With 100 left, a
        // request for 150 is refused and leaves 100; one for 60 then leaves 40.
        if (bytes > load->_budgetLeft)
            return false;
        load->_budgetLeft -= bytes;
        return true;
    }

    // ---------------------------------------------------------------------------------------------------------------
    // BinaryWriter

    BinaryWriter::BinaryWriter(Serializer& serializer, int32_t version)
        : ReaderWriter(serializer, false), _sizePosition(0), _dataStart(0), _version(version), _sizeAt(nullptr)
    {
        // The head in one piece: the marker, the size to come (-1 until the block closes) and the version.
        const uint32_t head[HeadValues] = {BeginMarker, 0xFFFFFFFFu, static_cast<uint32_t>(version)};
        // Taken before the head is written, because both positions below count from the block's
        // first byte.
        const int32_t start = static_cast<int32_t>(_stream->GetCurrentPos());
        _sizePosition = start + SizeOffset;
        // The data starts at the version, so the stored size includes its 4 bytes. A block at 100
        // has its size at 104 and its data from 108.
        _dataStart = start + VersionOffset;
        // The address must be fetched before TryPut moves the stream on. If TryPut declines,
        // _sizeAt stays null and the size is later patched by stream position.
        uint8_t* at = _stream->GetSpanAt();
        if (_stream->TryPut(sizeof(head), head))
            _sizeAt = at + SizeOffset;
        else
            WriteRaw(static_cast<int32_t>(sizeof(head)), head);
    }

    BinaryWriter::~BinaryWriter()
    {
        // While the head still lies in the bytes the stream lets change in place, the size is their distance and
        // goes there directly.
        const bool inPlace = _sizeAt != nullptr && _stream->IsPatchable(_sizeAt, sizeof(int32_t));
        // Measured before the end marker is written, so the marker is not counted. For the block
        // at 100 holding one int32_t, the end is at 116: 116 - 104 - 4 and 116 - 108 both give 8.
        const int32_t size =
            inPlace ? static_cast<int32_t>(_stream->GetSpanAt() - _sizeAt) - (VersionOffset - SizeOffset)
                    : static_cast<int32_t>(_stream->GetCurrentPos()) - _dataStart;
        uint32_t marker = EndMarker;
        WriteRaw(4, &marker);
        // Writing the end marker may have moved the head out of reach, so the address is tried
        // afresh rather than relying on the earlier answer, and the stream position is the
        // fallback.
        const bool patched = (_sizeAt != nullptr && _stream->TryPatch(_sizeAt, sizeof(size), &size)) ||
                             _stream->Patch(_sizePosition, sizeof(size), &size);
        // This block is about to vanish, but the mark also reaches the enclosing blocks, where it
        // can still be seen.
        if (!patched)
            SetFailed();
    }

    // A failure is recorded but does not stop later writes, so the result has to be judged by the
    // failed mark once writing is done.
    void BinaryWriter::WriteRaw(int32_t count, const void* data)
    {
        if (!_stream->Put(count, data))
            SetFailed();
    }

    void BinaryWriter::Serialize(bool& value, const wchar_t*)
    {
        uint8_t byte = value ? 1 : 0;
        WriteRaw(1, &byte);
    }
    void BinaryWriter::Serialize(float& value, const wchar_t*) { WriteRaw(4, &value); }
    // Two bytes are the size of wchar_t on Windows.
    void BinaryWriter::Serialize(wchar_t& value, const wchar_t*) { WriteRaw(2, &value); }
    void BinaryWriter::Serialize(uint64_t& value, const wchar_t*) { WriteRaw(8, &value); }
    void BinaryWriter::Serialize(int64_t& value, const wchar_t*) { WriteRaw(8, &value); }
    void BinaryWriter::Serialize(uint32_t& value, const wchar_t*) { WriteRaw(4, &value); }
    void BinaryWriter::Serialize(int32_t& value, const wchar_t*) { WriteRaw(4, &value); }
    void BinaryWriter::Serialize(uint16_t& value, const wchar_t*) { WriteRaw(2, &value); }
    void BinaryWriter::Serialize(int16_t& value, const wchar_t*) { WriteRaw(2, &value); }
    void BinaryWriter::Serialize(uint8_t& value, const wchar_t*) { WriteRaw(1, &value); }
    void BinaryWriter::Serialize(int8_t& value, const wchar_t*) { WriteRaw(1, &value); }

    // A bool goes as 0 or 1, whatever byte it is held in: one at a time.
    void BinaryWriter::Serialize(int32_t count, bool* values, const wchar_t* name)
    {
        for (int32_t i = 0; i < count; ++i)
            Serialize(values[i], name);
    }

    // The other runs are their values' bytes as they lie in memory (little-endian, as every value is written), in
    // pieces that the stream's signed counts hold.
    template <typename T>
    void BinaryWriter::WriteRun(int32_t count, const T* values)
    {
        // For 8-byte values a piece holds 268435455 of them, or 2147483640 bytes, which still fits
        // an int32_t. A run of 300000000 goes out as that piece and one of 31564545.
        constexpr int32_t PieceValues = INT_MAX / static_cast<int32_t>(sizeof(T));
        while (count > 0)
        {
            const int32_t piece = count < PieceValues ? count : PieceValues;
            WriteRaw(piece * static_cast<int32_t>(sizeof(T)), values);
            values += piece;
            count -= piece;
        }
    }

// The count is not stored, so the reader must learn it another way. The bytes equal those of
// writing the values one by one, and a count of zero or less writes nothing.
#define QUENDLE_WRITER_ARRAY(Type)                                                                                    \
    void BinaryWriter::Serialize(int32_t count, Type* values, const wchar_t*) { WriteRun(count, values); }
    QUENDLE_WRITER_ARRAY(float)
    QUENDLE_WRITER_ARRAY(wchar_t)
    QUENDLE_WRITER_ARRAY(uint64_t)
    QUENDLE_WRITER_ARRAY(int64_t)
    QUENDLE_WRITER_ARRAY(uint32_t)
    QUENDLE_WRITER_ARRAY(int32_t)
    QUENDLE_WRITER_ARRAY(uint16_t)
    QUENDLE_WRITER_ARRAY(int16_t)
    QUENDLE_WRITER_ARRAY(uint8_t)
    QUENDLE_WRITER_ARRAY(int8_t)
#undef QUENDLE_WRITER_ARRAY

    void BinaryWriter::SerializeBytes(int32_t count, void* data, const wchar_t*)
    {
        if (count > 0)
            WriteRaw(count, data);
    }

    // ---------------------------------------------------------------------------------------------------------------
    // BinaryReader

    BinaryReader::BinaryReader(Serializer& serializer)
        : ReaderWriter(serializer, false), _size(0), _dataStart(0), _version(-1)
    {
        // Nothing is read inside a block that has failed already.
        if (GetOuter() != nullptr && GetOuter()->HasFailed())
        {
            // The payload end stays at -1, which tells the destructor that no block was opened and
            // the stream is to be left alone.
            SetFailed();
            return;
        }
        uint32_t marker = 0;
        if (!ReadRaw(4, &marker) || !ReadRaw(4, &_size))
            return;
        // The position now stands at the version, the same point from which the writer measured
        // the size.
        _dataStart = static_cast<int32_t>(_stream->GetCurrentPos());
        // The block, its end marker included, lies inside the stream and inside the payload of the block around it.
        int64_t payloadEnd = static_cast<int64_t>(_dataStart) + _size;
        // The tighter of two bounds applies: the end of the stream or the end of the enclosing
        // payload. An inner block therefore cannot reach into its parent's end marker.
        int64_t limit = _stream->GetSize();
        if (GetOuterPayloadEnd() >= 0 && GetOuterPayloadEnd() < limit)
            limit = GetOuterPayloadEnd();
        // A size under 4, negative ones included, cannot hold the version. With data at 108 and
        // size 8 the payload ends at 116, and the limit must be at least 120 to leave room for the
        // end marker. The 64-bit sum cannot overflow.
        if (marker != BinaryWriter::BeginMarker || _size < 4 || payloadEnd + 4 > limit)
        {
            SetFailed();
            return;
        }
        // Set only after the checks: from here on, a payload end of 0 or more means that the block
        // was accepted.
        SetPayloadEnd(payloadEnd);
        // Needs no Fits check, since the size was just found to be at least 4.
        ReadRaw(4, &_version);
    }

    BinaryReader::~BinaryReader()
    {
        // The head was never accepted, so its size cannot be used to move the stream.
        if (GetPayloadEnd() < 0)
            return;
        // Jumps to the end however much was read, so fields that this reader does not know are
        // passed over and the next block starts in the right place.
        Skip();
        uint32_t marker = 0;
        // Reads from the stream directly because ReadRaw refuses once the block has failed. The
        // marker is thus consumed in that case too.
        if (!_stream->Read(4, &marker) || marker != BinaryWriter::EndMarker)
            SetFailed();
    }

    // Stops in front of the end marker. No payload is left afterwards, so a further value read
    // fails the block.
    void BinaryReader::Skip()
    {
        if (GetPayloadEnd() >= 0 && !_stream->SetCurrentPos(static_cast<int32_t>(GetPayloadEnd())))
            SetFailed();
    }

    // Checks against the stream only; keeping within the payload is up to Fits, which the value
    // reads call first. After the first failure nothing more is read.
    bool BinaryReader::ReadRaw(int32_t count, void* data)
    {
        if (HasFailed())
            return false;
        if (!_stream->Read(count, data))
        {
            SetFailed();
            return false;
        }
        return true;
    }

    template <typename T>
    void BinaryReader::ReadValue(T& value)
    {
        // A value the payload cannot hold fails the block instead of reading the end marker as data.
        T stored;
        // Read into a local first, so the caller's value keeps its old content, such as a default,
        // if the read fails.
        if (Fits(1, sizeof(T)) && ReadRaw(sizeof(T), &stored))
            value = stored;
    }

    bool BinaryReader::Fits(int32_t count, uint32_t elementSize)
    {
        if (HasFailed())
            return false;
        // Multiplied in 64 bits so that a large count cannot wrap to a small size. With 10 bytes
        // left, two 4-byte values fit, but three need 12 and fail the block. The callers here pass
        // positive counts.
        if (static_cast<uint64_t>(count) * elementSize > GetBytesLeft())
        {
            SetFailed();
            return false;
        }
        return true;
    }

    void BinaryReader::Serialize(bool& value, const wchar_t*)
    {
        // Goes through a byte because a bool must not hold anything but 0 or 1; any non-zero byte
        // reads as true.
        uint8_t byte = 0;
        if (Fits(1, 1) && ReadRaw(1, &byte))
            value = byte != 0;
    }
    void BinaryReader::Serialize(float& value, const wchar_t*) { ReadValue(value); }
    void BinaryReader::Serialize(wchar_t& value, const wchar_t*) { ReadValue(value); }
    void BinaryReader::Serialize(uint64_t& value, const wchar_t*) { ReadValue(value); }
    void BinaryReader::Serialize(int64_t& value, const wchar_t*) { ReadValue(value); }
    void BinaryReader::Serialize(uint32_t& value, const wchar_t*) { ReadValue(value); }
    void BinaryReader::Serialize(int32_t& value, const wchar_t*) { ReadValue(value); }
    void BinaryReader::Serialize(uint16_t& value, const wchar_t*) { ReadValue(value); }
    void BinaryReader::Serialize(int16_t& value, const wchar_t*) { ReadValue(value); }
    void BinaryReader::Serialize(uint8_t& value, const wchar_t*) { ReadValue(value); }
    void BinaryReader::Serialize(int8_t& value, const wchar_t*) { ReadValue(value); }

    // A run that the payload cannot hold fails whole, before anything is read.
#define QUENDLE_READER_ARRAY(Type, Bytes)                                                                             \
    void BinaryReader::Serialize(int32_t count, Type* values, const wchar_t* name)                                    \
    {                                                                                                                 \
        if (count <= 0 || !Fits(count, Bytes))                                                                        \
            return;                                                                                                   \
        for (int32_t i = 0; i < count; ++i)                                                                           \
            Serialize(values[i], name);                                                                               \
    }
    // The second argument must match the bytes that the single-value overload reads. If it were
    // too small, a run could pass the check up front and then fail halfway.
    QUENDLE_READER_ARRAY(bool, 1)
    QUENDLE_READER_ARRAY(float, 4)
    QUENDLE_READER_ARRAY(wchar_t, 2)
    QUENDLE_READER_ARRAY(uint64_t, 8)
    QUENDLE_READER_ARRAY(int64_t, 8)
    QUENDLE_READER_ARRAY(uint32_t, 4)
    QUENDLE_READER_ARRAY(int32_t, 4)
    QUENDLE_READER_ARRAY(uint16_t, 2)
    QUENDLE_READER_ARRAY(int16_t, 2)
    QUENDLE_READER_ARRAY(uint8_t, 1)
    QUENDLE_READER_ARRAY(int8_t, 1)
#undef QUENDLE_READER_ARRAY

    void BinaryReader::SerializeBytes(int32_t count, void* data, const wchar_t*)
    {
        // A count of zero or less is no failure: the block stays usable and the data untouched.
        if (count <= 0 || !Fits(count, 1))
            return;
        // Reads straight into the caller's memory without a local copy, so after a failure the
        // content is not to be relied on.
        ReadRaw(count, data);
    }
}
