/*
 * Converts a colour to and from its text and stored forms; the serializer's direction decides
 * which way the text conversion runs.
 */
#include "system/Color.h"

#include "io/Serializer.h"
#include "system/String.h"

namespace System
{
    int32_t Color::FormatText(wchar_t* buffer, int32_t capacity) const
    {
        if (!buffer || capacity <= 0)
            return 0;
        if (capacity < TextLength + 1)
        {
            buffer[0] = 0;
            return 0;
        }
        static const wchar_t digits[] = L"0123456789ABCDEF";
        buffer[0] = L'0';
        buffer[1] = L'x';
        // Takes the digits from the top four bits down. For 0x00FF8000, i = 2 shifts by 20 and
        // masks to 0xF, giving 'F', and the whole text is "0x00FF8000".
        for (int32_t i = 0; i < 8; ++i)
            buffer[2 + i] = digits[(_value >> (28 - 4 * i)) & 0xF];
        buffer[TextLength] = 0;
        return TextLength;
    }

    void Color::Serialize(IO::Serializer& serializer) { serializer.Serialize(_value); }

    void Color::SerializeText(IO::Serializer& serializer, void* value, String& text, const wchar_t*, int32_t)
    {
        Color& color = *static_cast<Color*>(value);
        if (serializer.GetDirection() == IO::Stream::DirectionWrite)
        {
            wchar_t buffer[TextLength + 1];
            color.FormatText(buffer, TextLength + 1);
            text = String(buffer);
            return;
        }
        // The length test comes first, so both prefix units exist when they are read; a bare "0x"
        // counts as unreadable and gives 0xFFFFFFFF.
        const wchar_t* units = text.Get();
        if (text.GetLength() > 2 && units[0] == L'0' && units[1] == L'x')
            color._value = String::ToHex(units + 2);
        else
            color._value = 0xFFFFFFFFu;
    }
}
