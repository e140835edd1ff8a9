#pragma once

#include "system/Api.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

namespace System
{
    class String;

    // A 32-bit colour 0xAARRGGBB: blue in bits 0-7, green 8-15, red 16-23, alpha 24-31.
    class QUENDLE_API Color
    {
    public:
        // Length of the text form "0x%08X": "0x" and eight upper-case hexadecimal digits, without the terminator.
        static constexpr int32_t TextLength = 10;

        Color() : _value(0) {}
        Color(uint32_t value) : _value(value) {}
        Color(const Color& other) = default;
        Color& operator=(const Color& other) = default;

        uint32_t AsUInt() const { return _value; }
        operator uint32_t() const { return _value; }

        int32_t Alpha() const { return static_cast<int32_t>(_value >> 24); }
        int32_t Red() const { return static_cast<int32_t>((_value >> 16) & 0xFF); }
        int32_t Green() const { return static_cast<int32_t>((_value >> 8) & 0xFF); }
        int32_t Blue() const { return static_cast<int32_t>(_value & 0xFF); }

        float NormalizedAlpha() const { return static_cast<float>(Alpha()) / 255.0f; }
        float NormalizedRed() const { return static_cast<float>(Red()) / 255.0f; }
        float NormalizedGreen() const { return static_cast<float>(Green()) / 255.0f; }
        float NormalizedBlue() const { return static_cast<float>(Blue()) / 255.0f; }

        // Writes the text form "0x%08X" of the value and a terminator into the buffer. Returns TextLength, or 0 when
        // the capacity (in units, the terminator included) is below TextLength + 1; the buffer then holds an empty
        // text if it has room for the terminator.
        int32_t FormatText(wchar_t* buffer, int32_t capacity) const;

        // The stored form: the value as one u32.
        void Serialize(IO::Serializer& serializer);
        // The text form, value pointing to a Color. Writing sets the text to "0x%08X" of the value. Reading takes a
        // text longer than two units that begins with "0x" (lower-case x) as hexadecimal digits (any other unit
        // after the prefix gives 0); any other text gives 0xFFFFFFFF. The name and flags are not used.
        static void SerializeText(IO::Serializer& serializer, void* value, String& text, const wchar_t* name,
                                  int32_t flags);

    private:
        uint32_t _value;
    };
}
