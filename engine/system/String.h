#pragma once

#include "system/Api.h"
#include "system/MemoryAllocator.h"
#include "collection/Array.h"

#include <cstdint>
#include <windows.h>

namespace IO
{
    class Serializer;
}

namespace System
{
    // The record in front of the characters of every string block.
    struct StringInfo
    {
        int32_t length;         // code units, terminator excluded
        LONG referenceCount;    // strings sharing the block; changed only by interlocked operations
    };
    static_assert(sizeof(LONG) == 4, "the reference count is a 32-bit value");
    static_assert(sizeof(StringInfo) == 8, "the characters follow the record directly");

    // 8-bit text in a reference-counted block on the engine heap: {length, reference count}, the bytes, a 0 byte.
    // The string itself is one pointer to the first byte; the empty string is the null pointer, though a block of
    // length 0 may also exist. A block that is shared is never written: every change of text takes a new block.
    class QUENDLE_API AnsiString
    {
    public:
        AnsiString() : _text(nullptr) {}
        AnsiString(const AnsiString& source) : _text(source._text) { AddReference(); }
        AnsiString(const char* text) : _text(nullptr) { Set(text); }
        ~AnsiString() { Release(); }

        AnsiString& operator=(const AnsiString& source)
        {
            if (source._text != _text)
            {
                char* text = source._text;
                source.AddReference();
                Release();
                _text = text;
            }
            return *this;
        }

        // A null text empties the string. The same text as held already keeps the block.
        void Set(const char* text);

        int32_t GetLength() const { return _text != nullptr ? GetInfo()->length : 0; }
        bool IsEmpty() const { return GetLength() == 0; }

        const char* Get() const { return _text; }
        operator const char*() const { return _text; }

        // Equal when the lengths and the bytes are equal; the null string and a block of length 0 are both empty.
        bool operator==(const AnsiString& other) const;
        bool operator!=(const AnsiString& other) const { return !(*this == other); }
        // Against raw text a null side equals only another null side, so the empty string differs from "".
        bool operator==(const char* text) const;
        bool operator!=(const char* text) const { return !(*this == text); }
        // Bytes compared as unsigned values, a prefix first; the null string before everything, a block of length 0
        // right after it.
        bool operator<(const AnsiString& other) const;

    protected:
        // Releases the block and takes a new one of that length with count 1; the caller fills the bytes.
        void SetLength(int32_t length);
        void Release()
        {
            if (_text != nullptr)
            {
                if (InterlockedDecrement(&GetInfo()->referenceCount) == 0)
                    MemoryAllocator::MemFree(GetInfo());
                _text = nullptr;
            }
        }
        StringInfo* GetInfo() const { return reinterpret_cast<StringInfo*>(_text) - 1; }

        // A new block of that length with count 1, terminated; the other bytes are left for the caller.
        static char* NewBlock(int32_t length);

        char* _text;

    private:
        void AddReference() const
        {
            if (_text != nullptr)
                InterlockedIncrement(&GetInfo()->referenceCount);
        }

        friend class String;
    };

    // UTF-16 text in a reference-counted block on the engine heap, shared by every copy: copying, assigning and
    // returning by value touch only the count. Layout and empty states as for AnsiString.
    class QUENDLE_API String
    {
    public:
        static constexpr int32_t FormatCapacity = 4096;  // units of the formatting buffer, terminator included

        String() : _text(nullptr) {}
        String(const String& source) : _text(source._text) { AddReference(); }
        String(const wchar_t* text) : _text(nullptr) { Set(text); }
        // The one-character text; the character 0 gives a block of length 0.
        explicit String(wchar_t character);
        // Each byte widens by sign extension: 0x80-0xFF become 0xFF80-0xFFFF.
        String(const AnsiString& text);
        ~String() { Release(); }

        String& operator=(const String& source)
        {
            if (source._text != _text)
            {
                wchar_t* text = source._text;
                source.AddReference();
                Release();
                _text = text;
            }
            return *this;
        }

        // A null text empties the string. The same text as held already keeps the block.
        void Set(const wchar_t* text);

        int32_t GetLength() const { return _text != nullptr ? GetInfo()->length : 0; }
        bool IsEmpty() const { return GetLength() == 0; }

        const wchar_t* Get() const { return _text; }
        operator const wchar_t*() const { return _text; }

        // Equal when the lengths and the units are equal; the null string and a block of length 0 are both empty.
        bool operator==(const String& other) const;
        bool operator!=(const String& other) const { return !(*this == other); }
        // Against raw text a null side equals only another null side, so the empty string differs from "".
        bool operator==(const wchar_t* text) const;
        bool operator!=(const wchar_t* text) const { return !(*this == text); }
        // Units compared as unsigned 16-bit values, a prefix first, case significant; the null string before
        // everything, a block of length 0 right after it.
        bool operator<(const String& other) const;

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
        // Releases the block and takes a new one of that length with count 1; the caller fills the units.
        void SetLength(int32_t length);
        void Release()
        {
            if (_text != nullptr)
            {
                if (InterlockedDecrement(&GetInfo()->referenceCount) == 0)
                    MemoryAllocator::MemFree(GetInfo());
                _text = nullptr;
            }
        }
        StringInfo* GetInfo() const { return reinterpret_cast<StringInfo*>(_text) - 1; }

        // A new block of that length with count 1, terminated; the other units are left for the caller.
        static wchar_t* NewBlock(int32_t length);
        // A new string holding a followed by b.
        static String Join(const wchar_t* a, int32_t lengthA, const wchar_t* b, int32_t lengthB);

        wchar_t* _text;

    private:
        void AddReference() const
        {
            if (_text != nullptr)
                InterlockedIncrement(&GetInfo()->referenceCount);
        }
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
