#include "system/Color.h"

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
        for (int32_t i = 0; i < 8; ++i)
            buffer[2 + i] = digits[(_value >> (28 - 4 * i)) & 0xF];
        buffer[TextLength] = 0;
        return TextLength;
    }
}
