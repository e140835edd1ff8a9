#pragma once

#include "system/Api.h"
#include "system/String.h"

namespace IO
{
    class Serializer;
}

namespace System
{
    // The path type of the engine: a String whose separators are always backslashes, so that paths built from mixed
    // sources compare and look up alike. Every constructor and assignment turns "/" into "\". Comparisons ignore the
    // case of the letters A-Z.
    //
    // A resource path may end in an identifier after the last colon ("Dialog\Main.rsc:Panel"), naming one object in
    // the file; the path helpers know that suffix. A colon at position 0 or 1 (a drive letter) does not cut the
    // extension.
    class QUENDLE_API Filename : public String
    {
    public:
        Filename() {}
        Filename(const Filename& source) : String(source) {}
        Filename(const String& source) : String(source) { AdjustDelimiters(); }
        Filename(const wchar_t* text) : String(text) { AdjustDelimiters(); }
        // Each byte widens by sign extension.
        Filename(const AnsiString& text) : String(text) { AdjustDelimiters(); }
        ~Filename() {}

        Filename& operator=(const Filename& source)
        {
            String::operator=(source);
            return *this;
        }
        Filename& operator=(const String& source)
        {
            String::operator=(source);
            AdjustDelimiters();
            return *this;
        }

        // Equal when the lengths are equal and the texts compare equal ignoring case. Empty paths (null or of length
        // 0) are equal to each other and to an empty or null text.
        bool operator==(const Filename& other) const;
        bool operator!=(const Filename& other) const { return !(*this == other); }
        bool operator==(const wchar_t* text) const;
        bool operator!=(const wchar_t* text) const { return !(*this == text); }
        // The empty path sorts before every other; otherwise the case-insensitive order.
        bool operator<(const Filename& other) const;

        // Up to and including the last separator; empty when there is none.
        Filename GetPathDirectory() const;
        // The name between the directory and the last "."; empty when there is no "." or the name is empty.
        Filename GetPathFilename() const;
        // The units after the last "." that stands before the identifier (the search crosses separators), without
        // the identifier; empty when there is no such "." or nothing follows it.
        Filename GetPathExtension() const;
        // The units after the last ":"; without a colon, the whole path when it has no ".", "/" or "\", else empty.
        Filename GetPathIdentifer() const;
        // The path without ":" and the identifier; the whole path when it has no colon, empty when the colon is
        // the first unit.
        Filename StripIdentifer() const;

        // The string form; a path read back has its separators turned into backslashes.
        void Serialize(IO::Serializer& serializer);

    private:
        // Turns every "/" into "\", in a block of the path's own when the block is shared.
        void AdjustDelimiters();

        // Position of the last unit equal to a or b in units [0, end), or -1.
        int32_t FindLast(wchar_t a, wchar_t b, int32_t end) const;
        // A path of units start to end, both inclusive (end < start gives a block of length 0).
        Filename Part(int32_t start, int32_t end) const;
    };
}
