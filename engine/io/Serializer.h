#pragma once

#include "collection/Array.h"
#include "io/ReaderWriter.h"
#include "io/Stream.h"
#include "system/Api.h"
#include "system/String.h"

#include <concepts>
#include <cstdint>
#include <type_traits>

namespace IO
{
    // Reads or writes one versioned block on a stream: every persistent structure is written and read by one
    // function that makes a serializer with its own format version and passes its fields in a fixed order. On a
    // writing stream each call writes the field, on a reading stream it fills the field.
    //
    // The block is {u32 0xAAAAAAAA, i32 size, i32 version, payload, u32 0xBBBBBBBB}, the size counting the version and
    // the payload. The payload is the raw values in call order, little-endian, with no names, tags or padding:
    // bool 1 byte, float 4, wchar_t 2, 64-, 32-, 16- and 8-bit integers by their width; a run of values has no count.
    // A field of any other type is written by its own Serialize(Serializer&), inline; enumerations go as u32; a
    // string is an i32 (length + 1, 0 for the null string) and the UTF-16 units with the terminator; a
    // Collection::Array is an i32 count and its elements. A field whose own Serialize makes a serializer on the same
    // stream writes a nested block inside this one.
    //
    // Only binary streams get a reader or writer; on any other stream every operation does nothing and the
    // serializer counts as failed. Serializers on one stream are destroyed in the reverse order of their creation.
    //
    // Reading checks what it reads: a damaged block frame, a read the stream refuses, or a count (string length,
    // array count) that is negative, larger than the payload left or larger in memory than the load budget left
    // fails the block and every block around it; nothing is allocated from a refused count, and values are left as
    // they were from the failure on. HasFailed tells the caller. Closing a block always moves to the block's end, so
    // an older reader reads a newer block.
    class QUENDLE_API Serializer
    {
    public:
        // The heap memory, in bytes, that the counts read in one load (the outermost block on a stream with every
        // block nested in it) may ask for: room for the largest resources (a 2048 x 2048 32-bit image with its mip
        // levels takes 22 MB), and a quarter of the 256 MB engine heap, so that a hostile file is refused while
        // the heap can still give what the budget allows.
        static constexpr uint64_t LoadBudget = 64ull * 1024 * 1024;

        // Opens the block: writes its head on a writing binary stream, reads it on a reading one.
        Serializer(Stream& stream, int32_t version);
        // Closes the block.
        ~Serializer();
        Serializer(const Serializer&) = delete;
        Serializer& operator=(const Serializer&) = delete;

        Stream& GetStream() const { return *_stream; }
        Stream::Direction GetDirection() const { return _stream->GetDirection(); }
        Stream::Encoding GetEncoding() const { return _stream->GetEncoding(); }

        // The version given when writing, the version read when reading (-1 when it could not be read).
        int32_t GetVersion() const;
        // Reading: moves to the end of the block's payload, passing over what was not read.
        void Skip();
        // Reading: the bytes from the stream's position to the end of the block's payload; 0 for a writer or a
        // block whose frame could not be read.
        uint32_t GetBytesLeft() const;

        // True when there is no reader or writer, or a read or write of this block or of a block nested in it
        // failed.
        bool HasFailed() const { return _readerWriter == nullptr || _readerWriter->HasFailed(); }
        // Fails the block and every block around it: for readers that find a value they cannot accept.
        void SetFailed();

        // A writer's values go straight into the stream's open span where it has one (a save's body), else through
        // the block's writer or reader.
        void Serialize(bool& value, const wchar_t* name = nullptr)
        {
            const uint8_t byte = value ? 1 : 0;
            if (!_stream->TryPut(1, &byte))
                Forward(value, name);
        }
        void Serialize(float& value, const wchar_t* name = nullptr) { SerializeValue(value, name); }
        void Serialize(wchar_t& value, const wchar_t* name = nullptr) { SerializeValue(value, name); }
        void Serialize(uint64_t& value, const wchar_t* name = nullptr) { SerializeValue(value, name); }
        void Serialize(int64_t& value, const wchar_t* name = nullptr) { SerializeValue(value, name); }
        void Serialize(uint32_t& value, const wchar_t* name = nullptr) { SerializeValue(value, name); }
        void Serialize(int32_t& value, const wchar_t* name = nullptr) { SerializeValue(value, name); }
        void Serialize(uint16_t& value, const wchar_t* name = nullptr) { SerializeValue(value, name); }
        void Serialize(int16_t& value, const wchar_t* name = nullptr) { SerializeValue(value, name); }
        void Serialize(uint8_t& value, const wchar_t* name = nullptr) { SerializeValue(value, name); }
        void Serialize(int8_t& value, const wchar_t* name = nullptr) { SerializeValue(value, name); }

        // Runs of count values; nothing for a count of 0 or less. Bools go through the block's writer or reader
        // (a bool is written as 0 or 1 whatever byte holds it).
        void Serialize(int32_t count, bool* values, const wchar_t* name = nullptr)
        {
            if (count > 0)
                Forward(count, values, name);
        }
        void Serialize(int32_t count, float* values, const wchar_t* name = nullptr)
        {
            SerializeRun(count, values, name);
        }
        void Serialize(int32_t count, wchar_t* values, const wchar_t* name = nullptr)
        {
            SerializeRun(count, values, name);
        }
        void Serialize(int32_t count, uint64_t* values, const wchar_t* name = nullptr)
        {
            SerializeRun(count, values, name);
        }
        void Serialize(int32_t count, int64_t* values, const wchar_t* name = nullptr)
        {
            SerializeRun(count, values, name);
        }
        void Serialize(int32_t count, uint32_t* values, const wchar_t* name = nullptr)
        {
            SerializeRun(count, values, name);
        }
        void Serialize(int32_t count, int32_t* values, const wchar_t* name = nullptr)
        {
            SerializeRun(count, values, name);
        }
        void Serialize(int32_t count, uint16_t* values, const wchar_t* name = nullptr)
        {
            SerializeRun(count, values, name);
        }
        void Serialize(int32_t count, int16_t* values, const wchar_t* name = nullptr)
        {
            SerializeRun(count, values, name);
        }
        void Serialize(int32_t count, uint8_t* values, const wchar_t* name = nullptr)
        {
            SerializeRun(count, values, name);
        }
        void Serialize(int32_t count, int8_t* values, const wchar_t* name = nullptr)
        {
            SerializeRun(count, values, name);
        }

        void SerializeBytes(int32_t count, void* data, const wchar_t* name = nullptr)
        {
            if (count > 0 && !_stream->TryPut(static_cast<size_t>(count), data))
                ForwardBytes(count, data, name);
        }

        // Any other field: an enumeration as u32; a type with its own Serialize(Serializer&) through it; a string
        // (or a type derived from one, without a Serialize of its own) in the string form; a Collection::Array as
        // its count and elements. The name is not passed on.
        template <typename T>
        void Serialize(T& value, const wchar_t* name = nullptr)
        {
            if constexpr (std::is_enum_v<T>)
            {
                uint32_t stored = static_cast<uint32_t>(value);
                Serialize(stored, nullptr);
                value = static_cast<T>(stored);
            }
            else if constexpr (HasOwnSerialize<T>)
                value.Serialize(*this);
            else if constexpr (std::is_base_of_v<System::String, T>)
                SerializeString(value);
            else if constexpr (IsArray<T>::value)
                SerializeArray(value);
            else
                static_assert(IsArray<T>::value, "the field type has no stored form");
        }

        // A run of any other type: each element by the entry above, in index order; no count is written.
        template <typename T>
            requires(!std::is_const_v<T>)
        void Serialize(int32_t count, T* values, const wchar_t* name = nullptr)
        {
            for (int32_t i = 0; i < count; ++i)
                Serialize(values[i], nullptr);
        }

        // The string form: i32 count (length + 1, 0 for the null string), then count UTF-16 units, the terminator
        // included. Reading a count of 0 leaves the string as it was; a positive count gives it a new block of
        // count - 1 units.
        void SerializeString(System::String& value);

        // A count of elements that follow: written as an unnamed i32, or read and checked. Each element takes at
        // least storedSize bytes of the payload and memorySize bytes of heap memory once read. A negative count,
        // one the payload left cannot hold, or one whose elements would take more memory than is left of the load
        // budget fails the block: the result is then false and count 0. An accepted count takes its memory from the
        // budget.
        bool SerializeCount(int32_t& count, uint32_t storedSize, uint32_t memorySize);

        // A Collection::Array: its count, then (after resizing the array to the count when reading) its elements.
        template <typename T>
        void SerializeArray(Collection::Array<T>& array)
        {
            int32_t count = array.GetCount();
            if (!SerializeCount(count, StoredSizeAtLeast<T>(), sizeof(T)))
                return;
            if (GetDirection() == Stream::DirectionRead)
                array.SetCount(count);
            if (count > 0)
                Serialize(count, array.GetData(), nullptr);
        }

    private:
        template <typename T>
        void SerializeValue(T& value, const wchar_t* name)
        {
            if (!_stream->TryPut(sizeof(T), &value))
                Forward(value, name);
        }
        template <typename T>
        void SerializeRun(int32_t count, T* values, const wchar_t* name)
        {
            if (count > 0 && !_stream->TryPut(static_cast<size_t>(count) * sizeof(T), values))
                Forward(count, values, name);
        }

        // The block's writer or reader for what the span does not take.
        void Forward(bool& value, const wchar_t* name);
        void Forward(float& value, const wchar_t* name);
        void Forward(wchar_t& value, const wchar_t* name);
        void Forward(uint64_t& value, const wchar_t* name);
        void Forward(int64_t& value, const wchar_t* name);
        void Forward(uint32_t& value, const wchar_t* name);
        void Forward(int32_t& value, const wchar_t* name);
        void Forward(uint16_t& value, const wchar_t* name);
        void Forward(int16_t& value, const wchar_t* name);
        void Forward(uint8_t& value, const wchar_t* name);
        void Forward(int8_t& value, const wchar_t* name);
        void Forward(int32_t count, bool* values, const wchar_t* name);
        void Forward(int32_t count, float* values, const wchar_t* name);
        void Forward(int32_t count, wchar_t* values, const wchar_t* name);
        void Forward(int32_t count, uint64_t* values, const wchar_t* name);
        void Forward(int32_t count, int64_t* values, const wchar_t* name);
        void Forward(int32_t count, uint32_t* values, const wchar_t* name);
        void Forward(int32_t count, int32_t* values, const wchar_t* name);
        void Forward(int32_t count, uint16_t* values, const wchar_t* name);
        void Forward(int32_t count, int16_t* values, const wchar_t* name);
        void Forward(int32_t count, uint8_t* values, const wchar_t* name);
        void Forward(int32_t count, int8_t* values, const wchar_t* name);
        void ForwardBytes(int32_t count, void* data, const wchar_t* name);

        // The fewest bytes one element of type T takes in a payload; a record type states its own as a static
        // StoredSize.
        template <typename T>
        static constexpr uint32_t StoredSizeAtLeast()
        {
            if constexpr (requires { { T::StoredSize } -> std::convertible_to<uint32_t>; })
                return T::StoredSize;
            else if constexpr (std::is_same_v<T, bool>)
                return 1;
            else if constexpr (std::is_arithmetic_v<T>)
                return sizeof(T);
            else if constexpr (std::is_enum_v<T> || std::is_base_of_v<System::String, T>)
                return 4;
            else
                return 1;
        }

        template <typename T>
        static constexpr bool HasOwnSerialize = requires(T& value, Serializer& serializer) {
            value.Serialize(serializer);
        };

        template <typename T>
        struct IsArray : std::false_type
        {
        };
        template <typename T>
        struct IsArray<Collection::Array<T>> : std::true_type
        {
        };

        Stream* _stream;
        // The block's reader or writer, made in the serializer's own storage: a save opens a block for every object
        // it writes, and none of them takes the heap.
        ReaderWriter* _readerWriter;
        alignas(BinaryWriter) alignas(BinaryReader) unsigned char
            _storage[sizeof(BinaryWriter) > sizeof(BinaryReader) ? sizeof(BinaryWriter) : sizeof(BinaryReader)];
    };
}
