#pragma once

#include "collection/Array.h"
#include "system/Api.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    // A whole text file in memory as UTF-16 units. Open reads a file (8-bit or UTF-16, from the data package or a
    // loose file); Create, Add and Close collect text and write it out, as 8-bit text when every unit is below 128
    // and as UTF-16 with a byte-order mark otherwise.
    class QUENDLE_API TextFile
    {
    public:
        TextFile();
        // Close, then the text is freed.
        ~TextFile();
        TextFile(const TextFile&) = delete;
        TextFile& operator=(const TextFile&) = delete;

        // Empties the text, remembers the path for Close, creates every folder along it and creates the file
        // (replacing any), closing it again at once. False when the file cannot be created.
        bool Create(const System::String& path);
        // Appends the text's units, without its terminator.
        bool Add(const wchar_t* text);
        // Writes the text to the path given to Create (nothing when there is none), then forgets the path. The text
        // stays. Write failures are not reported.
        void Close();

        // Replaces the text with the file's ("/" taken as "\"): a file starting with the bytes FF FE holds UTF-16
        // units after them, any other holds one unit per byte (0x00-0xFF). A 0 unit is appended. The path is not
        // remembered, so a following Close writes nothing. False when the file does not open or cannot be read;
        // the text is empty then.
        bool Open(const System::String& path);

        const wchar_t* GetText() const { return _text.GetData(); }
        // After Open, the appended 0 included.
        int32_t GetCharacterCount() const { return _text.GetCount(); }

        int32_t GetSmallestUnit() const { return _smallestUnit; }
        int32_t GetLargestUnit() const { return _largestUnit; }

    private:
        static constexpr int32_t EmptySmallestUnit = 0x7FFFFFFF;

        void ResetUnitRange();
        void TakeUnitRange(const wchar_t* units, int32_t count);

        System::String _path;
        Collection::Array<wchar_t> _text;
        int32_t _smallestUnit;
        int32_t _largestUnit;
    };
}
