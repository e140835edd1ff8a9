/*
 * Builds, edits, formats and parses wide text held in reference-counted blocks. An operation that
 * makes new text works out the length first, takes a block of that size from NewBlock, fills it
 * and lets Adopt pass the block's one reference to the returned String. Concatenation, SubString,
 * RemoveAt and Format end in Join where units must be copied. The appending operators build the
 * whole sum before TakeText replaces the old block. FormatIndexed counts placeholders, gathers
 * that many arguments and leaves the replacing to FormatParamList. The parsers work on raw text
 * and give 0 or false for null.
 */
#include "system/String.h"

#include "io/Serializer.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdio.h>

namespace System
{
    // ---------------------------------------------------------------------------------------------------------------
    // String: construction

    String::String(wchar_t character)
    {
        // A one-unit block holding 0 would report length 1 while a scan for the terminator finds
        // 0, so this case gets a length of 0.
        if (character == 0)
        {
            _text = NewBlock(0);
            return;
        }
        _text = NewBlock(1);
        _text[0] = character;
    }

    String::String(const AnsiString& text)
    {
        // A null source leaves this string null as well, whereas a source block of length 0 gives
        // a new block of length 0.
        if (text._text == nullptr)
            return;
        int32_t length = text.GetLength();
        _text = NewBlock(length);
        // Byte 0xE9 is -23 as a signed char and becomes 0xFFE9. AsAnsi keeps the low byte, 0xE9,
        // so bytes survive the trip there and back.
        for (int32_t i = 0; i < length; ++i)
            _text[i] = static_cast<wchar_t>(static_cast<int16_t>(static_cast<signed char>(text._text[i])));
    }

    // ---------------------------------------------------------------------------------------------------------------
    // String: new strings

    String String::Join(const wchar_t* a, int32_t lengthA, const wchar_t* b, int32_t lengthB)
    {
        // NewBlock already writes the terminator. A side of length 0 is not read, so its pointer
        // may be null, as SubString and Format rely on.
        wchar_t* text = NewBlock(lengthA + lengthB);
        if (lengthA > 0)
            wmemcpy(text, a, static_cast<size_t>(lengthA));
        if (lengthB > 0)
            wmemcpy(text + lengthA, b, static_cast<size_t>(lengthB));
        return Adopt(text);
    }

    String String::SubString(const wchar_t* text, int32_t start, int32_t end)
    {
        // Both ends are inclusive, hence the + 1: start 2 and end 4 copy three units.
        return Join(text + start, end - start + 1, nullptr, 0);
    }

    String String::SubString(int32_t start, int32_t end) const { return SubString(_text, start, end); }

    String operator+(const String& a, const String& b)
    {
        if (a.IsEmpty())
            return b;
        if (b.IsEmpty())
            return a;
        return String::Join(a._text, a.GetLength(), b._text, b.GetLength());
    }

    String operator+(const String& a, const wchar_t* b)
    {
        if (a.IsEmpty())
            return String(b);
        if (b == nullptr)
            return a;
        // A non-null but empty b still gives a new block here, with the same text as a; TakeText
        // recognises that case and keeps the old block.
        return String::Join(a._text, a.GetLength(), b, String::TextLength(b));
    }

    String operator+(const String& a, wchar_t b)
    {
        if (a.IsEmpty())
            return String(b);
        // The parameter itself serves as a one-unit text. A character of 0 is appended like any
        // other and counted in the length, which TakeText has to allow for.
        return String::Join(a._text, a.GetLength(), &b, 1);
    }

    void String::TakeText(String& result)
    {
        // This is the stored length, which counts units behind an inner 0; comparing it with
        // TextLength below exposes such a unit.
        int32_t length = result.GetLength();
        // Set keeps a block that already holds the text.
        if (result._text == _text ||
            (_text != nullptr && result._text != nullptr && GetLength() == length &&
             wmemcmp(_text, result._text, static_cast<size_t>(length)) == 0))
            return;
        // A new block held by the result alone, without an inner 0 unit, is what Set would build: take it over.
        if (result._text != nullptr && result.GetInfo()->referenceCount == 1 && TextLength(result._text) == length)
        {
            // The two pointers are swapped, so no count changes: the old block moves into result,
            // whose destructor in the calling operator drops the reference.
            wchar_t* text = result._text;
            result._text = _text;
            _text = text;
            return;
        }
        // Reached when result is null, shares its block with an operand, or has an inner 0. Set
        // stops at the first 0: "ab" plus the character 0 has length 3 but measures 2, so the
        // string stays "ab".
        Set(result._text);
    }

    String String::operator+=(wchar_t character)
    {
        String result = *this + character;
        TakeText(result);
        return *this;
    }

    String String::operator+=(const wchar_t* text)
    {
        // The sum is complete before the old block can be released, so text may point into this
        // string's own units.
        String result = *this + text;
        TakeText(result);
        return *this;
    }

    String String::operator+=(const String& text)
    {
        String result = *this + text;
        TakeText(result);
        return *this;
    }

    String String::InsertAt(int32_t index, const String& s) const
    {
        // An empty string has length 0, so its one valid index, 0, is handled by operator+ and the
        // copies below start from a non-null text.
        int32_t length = GetLength();
        if (index == 0)
            return s + *this;
        if (index == length)
            return *this + s;
        // Inserting "XY" into "abcd" at 1 puts "a" at 0, "XY" at 1 and "bcd" at 3, six units in
        // all. The index must lie strictly between 0 and the length here; it is not checked.
        int32_t insertLength = s.GetLength();
        wchar_t* text = NewBlock(length + insertLength);
        wmemcpy(text, _text, static_cast<size_t>(index));
        if (insertLength > 0)
            wmemcpy(text + index, s._text, static_cast<size_t>(insertLength));
        wmemcpy(text + index + insertLength, _text + index, static_cast<size_t>(length - index));
        return Adopt(text);
    }

    String String::RemoveAt(int32_t index) const
    {
        // With one unit left, index 0 asks for SubString(1, 0), which gives a block of length 0
        // and not the null string.
        int32_t length = GetLength();
        if (index == 0)
            return SubString(1, length - 1);
        if (index >= length - 1)
            return SubString(0, length - 2);
        // For "abcd" and index 1 this joins one unit from the start with the two from offset 2,
        // giving "acd".
        return Join(_text, index, _text + index + 1, length - index - 1);
    }

    AnsiString String::AsAnsi() const
    {
        AnsiString result;
        if (_text == nullptr)
            return result;
        int32_t length = GetLength();
        char* text = AnsiString::NewBlock(length);
        for (int32_t i = 0; i < length; ++i)
            text[i] = static_cast<char>(static_cast<uint16_t>(_text[i]) & 0xFF);
        // The result was null until now, so storing the pointer hands it the block's single
        // reference with nothing to release.
        result._text = text;
        return result;
    }

    // ---------------------------------------------------------------------------------------------------------------
    // String: formatting

    String String::Format(const wchar_t* format, ...)
    {
        if (format == nullptr)
            return String();
        wchar_t buffer[FormatCapacity];
        buffer[0] = 0;
        va_list arguments;
        va_start(arguments, format);
        // The platform's own formatter: "%s" takes a wide text, as this engine's format texts expect.
        _vsnwprintf(buffer, FormatCapacity, format, arguments);
        va_end(arguments);
        // _vsnwprintf writes no terminator when the output fills the buffer; without this the
        // length scan below would run past the end.
        buffer[FormatCapacity - 1] = 0;
        return Join(buffer, TextLength(buffer), nullptr, 0);
    }

    int32_t String::FormatParamCount(const wchar_t* text)
    {
        if (text == nullptr)
            return 0;
        int32_t count = 0;
        // p[1] can be read because p[0] is not the terminator; at the last unit it is the
        // terminator itself.
        for (const wchar_t* p = text; p[0] != 0; ++p)
        {
            if (p[0] == L'@' && p[1] >= L'0' && p[1] <= L'9')
            {
                // One digit counts, so "@12" is placeholder 1 followed by a plain "2". Gaps count
                // too: "@0 @3" needs four parameters.
                int32_t needed = p[1] - L'0' + 1;
                if (needed > count)
                    count = needed;
            }
        }
        return count;
    }

    String String::FormatParamList(const String& format, const Collection::Array<String>& parameters)
    {
        const wchar_t* text = format._text;
        int32_t length = format.GetLength();
        if (text == nullptr)
            return String();

        // A placeholder is replaced only when its parameter exists; one beyond the list stays as it is, so that a
        // text with more placeholders than its caller knows of cannot read outside the list.
        auto parameterFor = [&](int32_t i) -> const String* {
            if (text[i] != L'@' || i + 1 >= length || text[i + 1] < L'0' || text[i + 1] > L'9')
                return nullptr;
            int32_t index = text[i + 1] - L'0';
            return index < parameters.GetCount() ? &parameters[index] : nullptr;
        };

        // The first pass measures and the second copies. Both must ask parameterFor, as a
        // different decision in either would make the copy miss the block's size. "a@0b" with
        // "xyz" measures 1 + 3 + 1 = 5.
        int32_t resultLength = 0;
        for (int32_t i = 0; i < length;)
        {
            if (const String* parameter = parameterFor(i))
            {
                resultLength += parameter->GetLength();
                i += 2;
            }
            else
            {
                ++resultLength;
                ++i;
            }
        }

        wchar_t* result = NewBlock(resultLength);
        wchar_t* out = result;
        for (int32_t i = 0; i < length;)
        {
            if (const String* parameter = parameterFor(i))
            {
                int32_t parameterLength = parameter->GetLength();
                if (parameterLength > 0)
                    wmemcpy(out, parameter->_text, static_cast<size_t>(parameterLength));
                // Output moves past the inserted text, which is not scanned again: an "@1" inside
                // a parameter stays as written.
                out += parameterLength;
                i += 2;
            }
            else
            {
                *out++ = text[i++];
            }
        }
        return Adopt(result);
    }

    String String::FormatIndexed(const wchar_t* format, ...)
    {
        if (format == nullptr)
            return String();
        // The count decides how many arguments are read, so the caller must pass a wide text
        // pointer for every digit up to the highest: "@2" alone reads three.
        int32_t count = FormatParamCount(format);
        if (count == 0)
            return String(format);

        Collection::Array<String> parameters;
        parameters.SetCount(count);
        va_list arguments;
        va_start(arguments, format);
        // Each argument is copied into a String of its own; a null pointer becomes the null string
        // and inserts nothing.
        for (int32_t i = 0; i < count; ++i)
            parameters[i] = String(va_arg(arguments, const wchar_t*));
        va_end(arguments);
        return FormatParamList(String(format), parameters);
    }

    // ---------------------------------------------------------------------------------------------------------------
    // String: conversions of raw text

    bool String::ToBool(const wchar_t* text) { return text != nullptr && _wcsicmp(text, L"true") == 0; }

    int32_t String::ToInteger(const wchar_t* text)
    {
        if (text == nullptr)
            return 0;
        return static_cast<int32_t>(wcstol(text, nullptr, 10));
    }

    // The signed parse clamps first, so "3000000000" gives 2147483647.
    uint32_t String::ToUnsignedInteger(const wchar_t* text) { return static_cast<uint32_t>(ToInteger(text)); }

    int64_t String::ToInteger64(const wchar_t* text)
    {
        if (text == nullptr)
            return 0;
        return static_cast<int64_t>(wcstoll(text, nullptr, 10));
    }

    uint64_t String::ToUnsignedInteger64(const wchar_t* text) { return static_cast<uint64_t>(ToInteger64(text)); }

    float String::ToFloat(const wchar_t* text)
    {
        if (text == nullptr)
            return 0.0f;
        // wcstod follows the decimal point of the current C locale and stops at the first unit it
        // cannot use.
        return static_cast<float>(wcstod(text, nullptr));
    }

    uint32_t String::ToHex(const wchar_t* text)
    {
        if (text == nullptr)
            return 0;
        uint32_t result = 0;
        for (const wchar_t* p = text; *p != 0; ++p)
        {
            uint32_t digit;
            if (*p >= L'0' && *p <= L'9')
                digit = static_cast<uint32_t>(*p - L'0');
            else if (*p >= L'a' && *p <= L'f')
                digit = static_cast<uint32_t>(*p - L'a' + 10);
            else if (*p >= L'A' && *p <= L'F')
                digit = static_cast<uint32_t>(*p - L'A' + 10);
            else
                return 0;
            // "1F" goes 1, then 1 * 16 + 15 = 31. A ninth digit pushes the first out: "123456789"
            // gives 0x23456789.
            result = result * 16u + digit;
        }
        // Empty text also ends here with 0, so a caller cannot tell it from "0" or from text with
        // an invalid unit.
        return result;
    }

    void String::Serialize(IO::Serializer& serializer) { serializer.SerializeString(*this); }

    void String::SerializeText(IO::Serializer& serializer, void* value, String& text, const wchar_t*, int32_t)
    {
        String& string = *static_cast<String*>(value);
        if (serializer.GetDirection() == IO::Stream::DirectionWrite)
        {
            // Joined rather than formatted: a text beyond the formatting buffer keeps its end and its closing quote.
            text = String(L"\"") + string + L'"';
            return;
        }
        // Quotes are not stripped here, so text still carrying them would keep them in the value.
        string = text;
    }
}
