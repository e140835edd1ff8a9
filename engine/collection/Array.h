#pragma once

#include "io/SerializerType.h"
#include "system/MemoryAllocator.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace Collection
{
    // Destroys n consecutive elements starting at first, in index order. Nothing to do for plain data.
    template <typename T>
    inline void DestroyElements(T* first, int32_t n)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            for (int32_t i = 0; i < n; ++i)
                first[i].~T();
        }
    }

    // The engine's sequence container: one contiguous block from the engine heap holding count live elements and
    // room for capacity.
    //
    // Growth: a count beyond the capacity makes the capacity exactly that count, except that growing a non-empty
    // array to exactly one more element triples it (3 x the new count), so appends one at a time are amortised
    // constant time. Shrinking keeps the block; only Clear returns it. Reallocation copies the elements into the new
    // block before the old one is destroyed, so a value passed in may be an element of the array itself.
    //
    // Indices are not checked; callers keep them within the count.
    template <typename T>
    class Array
    {
    public:
        Array() : _data(nullptr), _count(0), _capacity(0) {}

        Array(const Array& source) : _data(nullptr), _count(0), _capacity(0) { *this = source; }

        ~Array() { Clear(); }

        Array& operator=(const Array& source)
        {
            if (&source == this)
                return *this;
            Clear();
            if (source._count > 0)
            {
                _data = AllocateBlock(source._count);
                _capacity = source._count;
                CopyConstruct(_data, source._data, source._count);
                _count = source._count;
            }
            return *this;
        }

        // Destroys every element and returns the block.
        void Clear()
        {
            DestroyElements(_data, _count);
            if (_data != nullptr)
                System::MemoryAllocator::MemFree(_data);
            _data = nullptr;
            _count = 0;
            _capacity = 0;
        }

        // New elements are default-constructed: numbers and raw pointers are left unset.
        void SetCount(int32_t count) { Resize<false>(count, nullptr); }

        // New elements are copies of fill, which may be an element of this array.
        void SetCount(int32_t count, const T& fill) { Resize<true>(count, &fill); }

        void Add(const T& value)
        {
            if (_count < _capacity)
            {
                new (static_cast<void*>(_data + _count)) T(value);
                ++_count;
                return;
            }
            Resize<true>(_count + 1, &value);
        }

        // Makes room for count elements without changing the count.
        void Reserve(int32_t count)
        {
            if (count <= _count || count <= _capacity)
                return;
            int64_t capacity = GrownCapacity(count);
            T* block = AllocateBlock(capacity);
            CopyConstruct(block, _data, _count);
            ReleaseBlock(_data, _count);
            _data = block;
            _capacity = static_cast<int32_t>(capacity);
        }

        // Moves the later elements down by one. The block stays; for plain data the vacated slot keeps its bytes.
        void RemoveAt(int32_t index)
        {
            if constexpr (std::is_trivially_copyable_v<T>)
            {
                if (index + 1 < _count)
                    std::memmove(static_cast<void*>(_data + index), static_cast<const void*>(_data + index + 1),
                                 static_cast<size_t>(_count - index - 1) * sizeof(T));
            }
            else
            {
                for (int32_t i = index; i + 1 < _count; ++i)
                    _data[i] = _data[i + 1];
            }
            --_count;
            // Element types with a destructor leave no live element behind the count.
            DestroyElements(_data + _count, 1);
        }

        // Removes every element equal to value, keeping the order of the others. The value may be an element of
        // this array: it is compared by a copy taken first.
        void RemoveValue(const T& value)
        {
            const T wanted(value);
            int32_t kept = 0;
            for (int32_t i = 0; i < _count; ++i)
            {
                if (_data[i] == wanted)
                    continue;
                if (kept != i)
                {
                    if constexpr (std::is_trivially_copyable_v<T>)
                        std::memcpy(static_cast<void*>(_data + kept), static_cast<const void*>(_data + i), sizeof(T));
                    else
                        _data[kept] = _data[i];
                }
                ++kept;
            }
            DestroyElements(_data + kept, _count - kept);
            _count = kept;
        }

        int32_t GetCount() const { return _count; }
        int32_t GetCapacity() const { return _capacity; }

        T* GetData() { return _data; }
        const T* GetData() const { return _data; }

        T& operator[](int32_t index) { return _data[index]; }
        const T& operator[](int32_t index) const { return _data[index]; }
        T& operator[](uint32_t index) { return _data[index]; }
        const T& operator[](uint32_t index) const { return _data[index]; }

        // The stored form: the count as an i32, then the elements as one run, with no capacity. Reading sets the
        // count first (elements up to it stay, surplus ones go, the block is kept); a count the block cannot hold
        // fails the read and leaves the array as it was.
        template <IO::SerializerType S>
        void Serialize(S& serializer)
        {
            serializer.SerializeArray(*this);
        }

    private:
        // The capacity for a count beyond the current capacity (kept in 64 bits: 3 x count may not fit in 32).
        int64_t GrownCapacity(int32_t count) const
        {
            if (_count != 0 && count == _count + 1)
                return 3 * static_cast<int64_t>(count);
            return count;
        }

        // The true size of the block is asked for: a product beyond 32 bits is more than the heap can give, and the
        // heap treats it as exhaustion.
        static T* AllocateBlock(int64_t capacity)
        {
            uint64_t size = static_cast<uint64_t>(capacity) * sizeof(T);
            return static_cast<T*>(System::MemoryAllocator::MemAlloc(size, static_cast<int32_t>(alignof(T))));
        }

        static void ReleaseBlock(T* block, int32_t count)
        {
            DestroyElements(block, count);
            if (block != nullptr)
                System::MemoryAllocator::MemFree(block);
        }

        static void CopyConstruct(T* target, const T* source, int32_t count)
        {
            if constexpr (std::is_trivially_copyable_v<T>)
            {
                if (count > 0)
                    std::memcpy(static_cast<void*>(target), static_cast<const void*>(source),
                                static_cast<size_t>(count) * sizeof(T));
            }
            else
            {
                for (int32_t i = 0; i < count; ++i)
                    new (static_cast<void*>(target + i)) T(source[i]);
            }
        }

        // SetCount with default construction or with copies of *fill.
        template <bool Fill>
        void Resize(int32_t count, const T* fill)
        {
            if (count == _count)
                return;

            T* oldData = _data;
            int32_t oldCount = _count;
            if (count > _capacity)
            {
                int64_t capacity = GrownCapacity(count);
                _data = AllocateBlock(capacity);
                _capacity = static_cast<int32_t>(capacity);
            }
            _count = count;

            // A new block is only taken when growing: every old element is copied into it.
            if (_data != oldData)
                CopyConstruct(_data, oldData, oldCount);
            for (int32_t i = oldCount; i < count; ++i)
            {
                if constexpr (Fill)
                    new (static_cast<void*>(_data + i)) T(*fill);
                else
                    new (static_cast<void*>(_data + i)) T;
            }

            // The old block outlives the copies above, so fill may have been one of its elements.
            if (_data != oldData)
                ReleaseBlock(oldData, oldCount);
            else if (count < oldCount)
                DestroyElements(_data + count, oldCount - count);
        }

        T* _data;
        int32_t _count;
        int32_t _capacity;
    };
}
