#pragma once

#include "system/Api.h"

#include <cstdint>

namespace IO
{
    class LoadScope;
    class Serializer;
    class Stream;

    // The reader or writer behind a serializer: one versioned block on the serializer's stream, opened when it is
    // made and closed when it is destroyed. Field names are passed along with every value and may be ignored.
    //
    // Blocks open on one stream nest: each reader or writer knows the block around it. A failure (a read or write the
    // stream refused, a damaged block frame, a count the block cannot hold) marks the block and every block around it
    // as failed, and a failed reader reads nothing more, leaving the values it is given as they are.
    //
    // The outermost block open on a stream is one load: it holds the load budget (Serializer::LoadBudget), the heap
    // memory that the counts read inside it, nested blocks included, may still ask for. When a LoadScope is open on
    // the thread as the block opens, the block draws on the scope's budget instead, shared with every other stream
    // read inside the scope.
    class QUENDLE_API ReaderWriter
    {
    public:
        ReaderWriter(Serializer& serializer, bool custom);
        virtual ~ReaderWriter();
        ReaderWriter(const ReaderWriter&) = delete;
        ReaderWriter& operator=(const ReaderWriter&) = delete;

        virtual int32_t GetVersion() const = 0;
        virtual void Skip() = 0;

        virtual void Serialize(int32_t count, bool* values, const wchar_t* name) = 0;
        virtual void Serialize(int32_t count, float* values, const wchar_t* name) = 0;
        virtual void Serialize(int32_t count, wchar_t* values, const wchar_t* name) = 0;
        virtual void Serialize(int32_t count, uint64_t* values, const wchar_t* name) = 0;
        virtual void Serialize(int32_t count, int64_t* values, const wchar_t* name) = 0;
        virtual void Serialize(int32_t count, uint32_t* values, const wchar_t* name) = 0;
        virtual void Serialize(int32_t count, int32_t* values, const wchar_t* name) = 0;
        virtual void Serialize(int32_t count, uint16_t* values, const wchar_t* name) = 0;
        virtual void Serialize(int32_t count, int16_t* values, const wchar_t* name) = 0;
        virtual void Serialize(int32_t count, uint8_t* values, const wchar_t* name) = 0;
        virtual void Serialize(int32_t count, int8_t* values, const wchar_t* name) = 0;

        virtual void Serialize(bool& value, const wchar_t* name) = 0;
        virtual void Serialize(float& value, const wchar_t* name) = 0;
        virtual void Serialize(wchar_t& value, const wchar_t* name) = 0;
        virtual void Serialize(uint64_t& value, const wchar_t* name) = 0;
        virtual void Serialize(int64_t& value, const wchar_t* name) = 0;
        virtual void Serialize(uint32_t& value, const wchar_t* name) = 0;
        virtual void Serialize(int32_t& value, const wchar_t* name) = 0;
        virtual void Serialize(uint16_t& value, const wchar_t* name) = 0;
        virtual void Serialize(int16_t& value, const wchar_t* name) = 0;
        virtual void Serialize(uint8_t& value, const wchar_t* name) = 0;
        virtual void Serialize(int8_t& value, const wchar_t* name) = 0;

        virtual void SerializeBytes(int32_t count, void* data, const wchar_t* name) = 0;

        // True when the stream has a text encoding.
        bool AllowCustomSerialize() const;

        bool HasFailed() const { return _failed; }
        // Marks this block and every block around it as failed.
        void SetFailed();

        // Bytes from the stream's position to the end of this block's payload; 0 when the block has no known end
        // (a writer, or a reader whose frame could not be read) or the position lies beyond it.
        uint32_t GetBytesLeft() const;
        // Takes bytes from the budget of the load this block belongs to. False, taking nothing, when fewer are left.
        bool TakeFromBudget(uint64_t bytes);

    protected:
        ReaderWriter* GetOuter() const { return _outer; }
        // The stream position of the end of the payload (where the end marker lies), -1 while unknown.
        int64_t GetPayloadEnd() const { return _payloadEnd; }
        void SetPayloadEnd(int64_t end) { _payloadEnd = end; }
        // The payload end of the block around this one, -1 when there is none or it is not known.
        int64_t GetOuterPayloadEnd() const { return _outer != nullptr ? _outer->_payloadEnd : -1; }

        bool _custom;
        Serializer* _serializer;
        Stream* _stream;

    private:
        ReaderWriter* _outer;
        int64_t _payloadEnd;
        uint64_t _budgetLeft;  // used in the outermost block only
        LoadScope* _scope;     // the outermost block's shared budget; null when it holds its own
        bool _failed;
    };

    // Writes one block: begin marker 0xAAAAAAAA, size, version, the fields in call order, end marker 0xBBBBBBBB, all
    // little-endian. The size counts the bytes from the version up to the end marker; it is written as -1 first and
    // patched when the block closes. A run of values is written in one go, as the values one by one would be.
    class QUENDLE_API BinaryWriter final : public ReaderWriter
    {
    public:
        static constexpr uint32_t BeginMarker = 0xAAAAAAAAu;
        static constexpr uint32_t EndMarker = 0xBBBBBBBBu;

        BinaryWriter(Serializer& serializer, int32_t version);
        // Writes the end marker and patches the size; the stream is left just after the end marker.
        ~BinaryWriter() override;

        int32_t GetVersion() const override { return _version; }
        // Nothing to skip while writing.
        void Skip() override {}

        void Serialize(int32_t count, bool* values, const wchar_t* name) override;
        void Serialize(int32_t count, float* values, const wchar_t* name) override;
        void Serialize(int32_t count, wchar_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, uint64_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, int64_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, uint32_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, int32_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, uint16_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, int16_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, uint8_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, int8_t* values, const wchar_t* name) override;

        void Serialize(bool& value, const wchar_t* name) override;
        void Serialize(float& value, const wchar_t* name) override;
        void Serialize(wchar_t& value, const wchar_t* name) override;
        void Serialize(uint64_t& value, const wchar_t* name) override;
        void Serialize(int64_t& value, const wchar_t* name) override;
        void Serialize(uint32_t& value, const wchar_t* name) override;
        void Serialize(int32_t& value, const wchar_t* name) override;
        void Serialize(uint16_t& value, const wchar_t* name) override;
        void Serialize(int16_t& value, const wchar_t* name) override;
        void Serialize(uint8_t& value, const wchar_t* name) override;
        void Serialize(int8_t& value, const wchar_t* name) override;

        void SerializeBytes(int32_t count, void* data, const wchar_t* name) override;

    private:
        // The head's values (begin marker, size, version) and where the size and the version lie in it.
        static constexpr int32_t HeadValues = 3;
        static constexpr int32_t SizeOffset = 4;
        static constexpr int32_t VersionOffset = 8;

        void WriteRaw(int32_t count, const void* data);
        // A run of values other than bools.
        template <typename T>
        void WriteRun(int32_t count, const T* values);

        int32_t _sizePosition;
        int32_t _dataStart;
        int32_t _version;
        // The size's bytes in the stream's open span as the head went there; null when it went through Write.
        uint8_t* _sizeAt;
    };

    // Reads one block written by BinaryWriter. The frame is checked when the block opens: both markers, a size of at
    // least 4 and a block that lies inside the stream and inside the block around it; a damaged frame fails the
    // block. Closing the block (or Skip) goes to the end of its payload, so fields a newer writer added and this
    // reader does not know are passed over; closing then reads the end marker there.
    class QUENDLE_API BinaryReader : public ReaderWriter
    {
    public:
        explicit BinaryReader(Serializer& serializer);
        ~BinaryReader() override;

        // The version read, -1 when it could not be read.
        int32_t GetVersion() const override { return _version; }
        // Moves to the end of the payload, where the end marker lies.
        void Skip() override;

        void Serialize(int32_t count, bool* values, const wchar_t* name) override;
        void Serialize(int32_t count, float* values, const wchar_t* name) override;
        void Serialize(int32_t count, wchar_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, uint64_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, int64_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, uint32_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, int32_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, uint16_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, int16_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, uint8_t* values, const wchar_t* name) override;
        void Serialize(int32_t count, int8_t* values, const wchar_t* name) override;

        void Serialize(bool& value, const wchar_t* name) override;
        void Serialize(float& value, const wchar_t* name) override;
        void Serialize(wchar_t& value, const wchar_t* name) override;
        void Serialize(uint64_t& value, const wchar_t* name) override;
        void Serialize(int64_t& value, const wchar_t* name) override;
        void Serialize(uint32_t& value, const wchar_t* name) override;
        void Serialize(int32_t& value, const wchar_t* name) override;
        void Serialize(uint16_t& value, const wchar_t* name) override;
        void Serialize(int16_t& value, const wchar_t* name) override;
        void Serialize(uint8_t& value, const wchar_t* name) override;
        void Serialize(int8_t& value, const wchar_t* name) override;

        void SerializeBytes(int32_t count, void* data, const wchar_t* name) override;

    private:
        bool ReadRaw(int32_t count, void* data);
        template <typename T>
        void ReadValue(T& value);
        // False (and the block failed) when count values of elementSize bytes do not fit in the payload left.
        bool Fits(int32_t count, uint32_t elementSize);

        int32_t _size;
        int32_t _dataStart;
        int32_t _version;
    };
}
