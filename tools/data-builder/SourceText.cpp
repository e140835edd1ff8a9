/*
 * Gets source text from disk into UTF-16 in separate stages: read the bytes, decode them, and
 * later decode the character references in single values. References have to wait until the markup
 * has been parsed, or a decoded "<" would be taken for a tag. Each stage returns false on failure,
 * and its output may then hold a partial result that must not be used. Both decoders share Append,
 * which writes a character as one or two units.
 */
#include "data-builder/SourceText.h"

#include <windows.h>

namespace DataBuilder
{
    namespace
    {
        constexpr uint32_t LargestCharacter = 0x10FFFF;

        bool IsSurrogate(uint32_t value) { return value >= 0xD800 && value <= 0xDFFF; }

        void Append(std::wstring& text, uint32_t character)
        {
            if (character < 0x10000)
            {
                text += static_cast<wchar_t>(character);
                return;
            }
            // Above U+FFFF a character becomes a surrogate pair, ten bits in each half. U+1F600
            // leaves 0xF600, which gives D83D and DE00.
            character -= 0x10000;
            text += static_cast<wchar_t>(0xD800 + (character >> 10));
            text += static_cast<wchar_t>(0xDC00 + (character & 0x3FF));
        }

        // The number of a numeric reference's digits; false when a digit is missing or wrong or it grows too large.
        bool ParseNumber(const std::wstring& digits, bool hexadecimal, uint32_t& value)
        {
            if (digits.empty())
                return false;
            value = 0;
            for (wchar_t unit : digits)
            {
                uint32_t digit;
                if (unit >= L'0' && unit <= L'9')
                    digit = unit - L'0';
                else if (hexadecimal && unit >= L'a' && unit <= L'f')
                    digit = unit - L'a' + 10;
                else if (hexadecimal && unit >= L'A' && unit <= L'F')
                    digit = unit - L'A' + 10;
                else
                    return false;
                value = value * (hexadecimal ? 16 : 10) + digit;
                // Tested after each digit, so the value cannot wrap around: at most 0x10FFFF goes
                // into the next step, and 16 times that plus 15 still fits in 32 bits.
                if (value > LargestCharacter)
                    return false;
            }
            return true;
        }
    }

    bool DecodeSourceText(const std::vector<uint8_t>& bytes, std::wstring& text, TextError& error)
    {
        text.clear();
        int32_t line = 1;
        // Captures line by reference, so the error carries the line reached when it is called.
        auto fail = [&](const wchar_t* message) {
            error.line = line;
            error.message = message;
            return false;
        };

        if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        {
            // An even size also guarantees that bytes[i + 1] exists in the loop below.
            if (bytes.size() % 2 != 0)
                return fail(L"UTF-16 text with an odd number of bytes");
            for (size_t i = 2; i < bytes.size(); i += 2)
            {
                // The low byte comes first: 3C 00 is "<".
                wchar_t unit = static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8));
                if (unit == 0)
                    return fail(L"a 0 character in the text");
                if (unit == L'\n')
                    ++line;
                text += unit;
            }
            return true;
        }

        size_t i = 0;
        if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
            i = 3;
        while (i < bytes.size())
        {
            uint8_t lead = bytes[i];
            if (lead < 0x80)
            {
                if (lead == 0)
                    return fail(L"a 0 character in the text");
                if (lead == '\n')
                    ++line;
                text += static_cast<wchar_t>(lead);
                ++i;
                continue;
            }
            // The lead byte gives the sequence length and the top bits of the value. smallest is
            // the first character that needs that length; a lower value is an overlong form, such
            // as C0 80 for 0.
            int32_t length;
            uint32_t value;
            uint32_t smallest;
            if ((lead & 0xE0) == 0xC0)
            {
                length = 2;
                value = lead & 0x1F;
                smallest = 0x80;
            }
            else if ((lead & 0xF0) == 0xE0)
            {
                length = 3;
                value = lead & 0x0F;
                smallest = 0x800;
            }
            else if ((lead & 0xF8) == 0xF0)
            {
                length = 4;
                value = lead & 0x07;
                smallest = 0x10000;
            }
            else
                return fail(L"bytes that are not UTF-8 text");
            // Must come before the continuation bytes are read, since a file may end in the middle
            // of a sequence.
            if (i + length > bytes.size())
                return fail(L"bytes that are not UTF-8 text");
            for (int32_t k = 1; k < length; ++k)
            {
                uint8_t next = bytes[i + k];
                if ((next & 0xC0) != 0x80)
                    return fail(L"bytes that are not UTF-8 text");
                // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
                value = (value << 6) | (next & 0x3F);
            }
            if (value < smallest || value > LargestCharacter || IsSurrogate(value))
                return fail(L"bytes that are not UTF-8 text");
            Append(text, value);
            i += length;
        }
        return true;
    }

    bool DecodeReferences(const wchar_t* value, std::wstring& decoded, std::wstring& message)
    {
        decoded.clear();
        // A null value counts as empty text, not as an error; SourceElement keeps empty attribute
        // values as null.
        if (value == nullptr)
            return true;
        static const struct
        {
            const wchar_t* name;
            wchar_t character;
        } named[] = {{L"lt", L'<'}, {L"gt", L'>'}, {L"amp", L'&'}, {L"quot", L'"'}, {L"apos", L'\''}};

        for (const wchar_t* at = value; *at != 0; ++at)
        {
            if (*at != L'&')
            {
                decoded += *at;
                continue;
            }
            const wchar_t* end = at + 1;
            // Stops at the terminating 0, at another "&" or after 16 units of name, so a stray "&"
            // does not search the rest of a long value for a ";".
            while (*end != 0 && *end != L';' && *end != L'&' && end - at <= 16)
                ++end;
            if (*end != L';')
            {
                message = L"an \"&\" that starts no character reference (write \"&amp;\")";
                return false;
            }
            std::wstring name(at + 1, end);
            bool known = false;
            for (const auto& entry : named)
            {
                if (name == entry.name)
                {
                    decoded += entry.character;
                    known = true;
                }
            }
            if (!known)
            {
                uint32_t number = 0;
                // The size test comes first because name[1] is read next. "#x" alone passes here
                // but is refused by ParseNumber, which gets no digits.
                bool numeric = name.size() > 1 && name[0] == L'#';
                bool hexadecimal = numeric && (name[1] == L'x' || name[1] == L'X');
                if (!numeric || !ParseNumber(name.substr(hexadecimal ? 2 : 1), hexadecimal, number) || number == 0 ||
                    IsSurrogate(number))
                {
                    message = L"the unknown character reference \"&" + name + L";\"";
                    return false;
                }
                Append(decoded, number);
            }
            // Leaves at on the ";", which the loop then steps over. Decoded characters are not
            // scanned again, so "&amp;lt;" gives the text "&lt;".
            at = end;
        }
        return true;
    }

    bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& bytes, uint32_t limit)
    {
        bytes.clear();
        // Shares the file for reading only, so opening fails while another handle has it open for
        // writing.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        LARGE_INTEGER size;
        // The size is checked before anything is allocated. As the limit is 32 bits, the size also
        // fits the DWORD that ReadFile takes.
        bool read = GetFileSizeEx(file, &size) && size.QuadPart <= limit;
        if (read)
        {
            bytes.resize(static_cast<size_t>(size.QuadPart));
            DWORD done = 0;
            // An empty file succeeds without a read. Otherwise a read that delivers fewer bytes
            // than the size counts as a failure.
            read = bytes.empty() ||
                   (::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
                    done == bytes.size());
        }
        // Reached whether or not the size check and the read succeeded, so the handle is closed on
        // each path after a successful open.
        CloseHandle(file);
        return read;
    }
}
