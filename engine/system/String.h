#pragma once

#include "system/Api.h"
#include "system/MemoryAllocator.h"
#include "collection/Array.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <type_traits>

namespace IO
{
    class Serializer;
}

namespace System
{
    // The record in front of the characters of every string block.
    struct StringInfo
    {
        int32_t length;          // code units, terminator excluded
        int32_t referenceCount;  // strings sharing the block; changed only by atomic operations
    };
    static_assert(sizeof(StringInfo) == 8, "the characters follow the record directly");

    // What both string classes are: text of one unit type in a reference-counted block on the engine heap,
    // {length, reference count}, the units, a 0 unit. The string itself is one pointer to the first unit; the empty
    // string is the null pointer, though a block of length 0 may also exist. Copying, assigning and returning by
    // value touch only the count. A block that is shared is never written: every change of text takes a new block.
    template <typename Unit>
    class SharedText
    {
    public:
        SharedText() : _text(nullptr) {}
        SharedText(const SharedText& source) : _text(source._text) { AddReference(); }
        SharedText(const Unit* text) : _text(nullptr) { Set(text); }
        ~SharedText() { Release(); }

        SharedText& operator=(const SharedText& source)
        {
            if (source._text != _text)
            {
                Unit* text = source._text;
                source.AddReference();
                Release();
                _text = text;
            }
            return *this;
        }

        // A null text empties the string. The same text as held already keeps the block.
        void Set(const Unit* text)
        {
            if (text == nullptr)
            {
                Release();
                return;
            }
            const int32_t length = TextLength(text);
            if (_text != nullptr && GetLength() == length && SameUnits(_text, text, length))
                return;
            // The new block is filled before the old one is released: the text may lie in the old block.
            Unit* block = NewBlock(length);
            std::memcpy(block, text, static_cast<size_t>(length) * sizeof(Unit));
            Release();
            _text = block;
        }

        int32_t GetLength() const { return _text != nullptr ? GetInfo()->length : 0; }
        bool IsEmpty() const { return GetLength() == 0; }

        const Unit* Get() const { return _text; }
        operator const Unit*() const { return _text; }

        // Equal when the lengths and the units are equal; the null string and a block of length 0 are both empty.
        bool operator==(const SharedText& other) const
        {
            const int32_t length = GetLength();
            return length == other.GetLength() &&
                   (length == 0 || _text == other._text || SameUnits(_text, other._text, length));
        }
        bool operator!=(const SharedText& other) const { return !(*this == other); }
        // Against raw text a null side equals only another null side, so the empty string differs from "".
        bool operator==(const Unit* text) const
        {
            if (_text == nullptr || text == nullptr)
                return _text == nullptr && text == nullptr;
            const int32_t length = TextLength(text);
            return GetLength() == length && SameUnits(_text, text, length);
        }
        bool operator!=(const Unit* text) const { return !(*this == text); }
        // Units compared as unsigned values, a prefix first, case significant; the null string before everything,
        // a block of length 0 right after it.
        bool operator<(const SharedText& other) const
        {
            if (other._text == nullptr)
                return false;
            if (_text == nullptr)
                return true;
            using Unsigned = std::make_unsigned_t<Unit>;
            const int32_t length = GetLength();
            const int32_t otherLength = other.GetLength();
            const int32_t common = length < otherLength ? length : otherLength;
            const int32_t at = _text == other._text ? common : FirstDifference(_text, other._text, common);
            if (at < common)
                return static_cast<Unsigned>(_text[at]) < static_cast<Unsigned>(other._text[at]);
            return length < otherLength;
        }

    protected:
        // Releases the block and takes a new one of that length with count 1; the caller fills the units.
        void SetLength(int32_t length)
        {
            Release();
            _text = NewBlock(length);
        }
        void Release()
        {
            if (_text != nullptr)
            {
                if (std::atomic_ref<int32_t>(GetInfo()->referenceCount).fetch_sub(1) == 1)
                    MemoryAllocator::MemFree(GetInfo());
                _text = nullptr;
            }
        }
        StringInfo* GetInfo() const { return reinterpret_cast<StringInfo*>(_text) - 1; }

        // A new block of that length with count 1, terminated; the other units are left for the caller. The size is
        // computed in 64 bits so that an impossible length reaches the heap as the impossible request it is.
        static Unit* NewBlock(int32_t length)
        {
            const uint64_t size = sizeof(StringInfo) + (static_cast<uint64_t>(length) + 1) * sizeof(Unit);
            StringInfo* info = static_cast<StringInfo*>(MemoryAllocator::MemAlloc(size, 4));
            info->length = length;
            info->referenceCount = 1;
            Unit* text = reinterpret_cast<Unit*>(info + 1);
            text[length] = 0;
            return text;
        }

        static int32_t TextLength(const Unit* text)
        {
            if constexpr (sizeof(Unit) == 1)
                return static_cast<int32_t>(std::strlen(text));
            else
                return static_cast<int32_t>(std::wcslen(text));
        }
        static bool SameUnits(const Unit* a, const Unit* b, int32_t length)
        {
            return std::memcmp(a, b, static_cast<size_t>(length) * sizeof(Unit)) == 0;
        }
        // The index of the first unit in which a and b differ among their first count units; count when none does.
        // A machine word of units at a time: on little-endian the lowest differing bit lies in the first differing
        // unit.
        static int32_t FirstDifference(const Unit* a, const Unit* b, int32_t count)
        {
            using Word = uintptr_t;
            constexpr int32_t UnitsPerWord = static_cast<int32_t>(sizeof(Word) / sizeof(Unit));
            int32_t i = 0;
            for (; i + UnitsPerWord <= count; i += UnitsPerWord)
            {
                Word x;
                Word y;
                std::memcpy(&x, a + i, sizeof(Word));
                std::memcpy(&y, b + i, sizeof(Word));
                if (x != y)
                    return i + static_cast<int32_t>(std::countr_zero(x ^ y) / (8 * sizeof(Unit)));
            }
            while (i < count && a[i] == b[i])
                ++i;
            return i;
        }

        Unit* _text;

    private:
        void AddReference() const
        {
            if (_text != nullptr)
                std::atomic_ref<int32_t>(GetInfo()->referenceCount).fetch_add(1);
        }
    };

    // 8-bit text, where the platform hands over or expects byte text (the command line, conversions).
    class QUENDLE_API AnsiString : public SharedText<char>
    {
    public:
        using SharedText::SharedText;

        friend class String;
    };

    // UTF-16 text: the text type of the whole system (names, paths, messages, keys of settings, texts shown to the
    // player).
    class QUENDLE_API String : public SharedText<wchar_t>
    {
    public:
        static constexpr int32_t FormatCapacity = 4096;  // units of the formatting buffer, terminator included

        using SharedText::SharedText;
        // The one-character text; the character 0 gives a block of length 0.
        explicit String(wchar_t character);
        // Each byte widens by sign extension: 0x80-0xFF become 0xFF80-0xFFFF.
        String(const AnsiString& text);

        // Units start to end, both inclusive; end = start - 1 gives a block of length 0. Not checked.
        String SubString(int32_t start, int32_t end) const;
        static String SubString(const wchar_t* text, int32_t start, int32_t end);

        // Appends and returns a copy of the result; the string holds a block of its own afterwards.
        String operator+=(wchar_t character);
        String operator+=(const wchar_t* text);
        String operator+=(const String& text);

        // The text with s inserted before unit index (0 to the length).
        String InsertAt(int32_t index, const String& s) const;
        // The text without the unit at index; the length itself removes the last unit. The string must not be empty.
        String RemoveAt(int32_t index) const;

        // The low byte of each unit.
        AnsiString AsAnsi() const;

        // printf-style formatting with the platform's wide conventions ("%s" takes a wide text); output beyond
        // 4095 units is cut.
        static String Format(const wchar_t* format, ...);
        // 1 + the highest digit d of any "@d" in the text, 0 when there is none.
        static int32_t FormatParamCount(const wchar_t* text);
        // Each "@d" (d a digit) replaced by parameter d; a placeholder without a parameter stays as it is.
        static String FormatParamList(const String& format, const Collection::Array<String>& parameters);
        // FormatParamList with FormatParamCount(format) wide texts from the argument list.
        static String FormatIndexed(const wchar_t* format, ...);

        // True for "true" in any letter case.
        static bool ToBool(const wchar_t* text);
        // Signed 32-bit decimal: leading blanks and a sign allowed, stops at the first non-digit, clamps.
        static int32_t ToInteger(const wchar_t* text);
        // The signed 32-bit parse, its bits taken unsigned ("-1" gives 0xFFFFFFFF).
        static uint32_t ToUnsignedInteger(const wchar_t* text);
        static int64_t ToInteger64(const wchar_t* text);
        // The signed 64-bit parse, its bits taken unsigned.
        static uint64_t ToUnsignedInteger64(const wchar_t* text);
        static float ToFloat(const wchar_t* text);
        // Hexadecimal digits only, no prefix; any other unit makes the result 0. Wraps at 32 bits.
        static uint32_t ToHex(const wchar_t* text);

        // The stored form: an i32 count (length + 1, 0 for the null string), then count UTF-16 units, the terminator
        // included. Reading a count of 0 leaves the string as it was; a positive count gives it a new block.
        void Serialize(IO::Serializer& serializer);
        // The text form, value pointing to a String. Writing sets the text to the value between two double quotes;
        // reading makes the value share the text as it is. The name and flags are not used.
        static void SerializeText(IO::Serializer& serializer, void* value, String& text, const wchar_t* name,
                                  int32_t flags);

        friend QUENDLE_API String operator+(const String& a, const String& b);
        friend QUENDLE_API String operator+(const String& a, const wchar_t* b);
        friend QUENDLE_API String operator+(const String& a, wchar_t b);

    protected:
        // A new string holding a followed by b.
        static String Join(const wchar_t* a, int32_t lengthA, const wchar_t* b, int32_t lengthB);

    private:
        // Makes this string hold the text of result (this + an operand) as Set(result) would.
        void TakeText(String& result);
        // Takes over a block whose one reference the caller hands over.
        static String Adopt(wchar_t* text)
        {
            String result;
            result._text = text;
            return result;
        }
    };

    // An empty side gives the other side's block; otherwise a new block with both texts.
    QUENDLE_API String operator+(const String& a, const String& b);
    // An empty string gives the text (a null text: empty); a null text gives the string's block; else a new block.
    QUENDLE_API String operator+(const String& a, const wchar_t* b);
    // An empty string gives the one-character string; else a new block with the character appended.
    QUENDLE_API String operator+(const String& a, wchar_t b);
}
