#pragma once

// Source text as the data builder reads it: the bytes of a source file decoded into UTF-16 units for the engine's
// XML reader, and character references in its values decoded afterwards.

#include <cstdint>
#include <string>
#include <vector>

namespace DataBuilder
{
    // Why a text could not be decoded, and on which line (from 1).
    struct TextError
    {
        int32_t line = 0;
        std::wstring message;
    };

    // A file that starts with the bytes FF FE holds UTF-16 units after them; any other is UTF-8 (a leading UTF-8
    // byte-order mark is dropped). Malformed UTF-8 (stray or missing continuation bytes, overlong forms, surrogates,
    // values above U+10FFFF) and a 0 unit are refused with the line they are on.
    bool DecodeSourceText(const std::vector<uint8_t>& bytes, std::wstring& text, TextError& error);

    // Replaces the references "&lt;", "&gt;", "&amp;", "&quot;", "&apos;", "&#N;" and "&#xH;" by the characters they
    // stand for. Any other "&" sequence, a number that names no character (0, a surrogate, above U+10FFFF) and a
    // reference without its ";" are refused with a message.
    bool DecodeReferences(const wchar_t* value, std::wstring& decoded, std::wstring& message);

    // The whole file; false when it cannot be opened or read, or is larger than the limit.
    bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& bytes, uint32_t limit);
}
