/*
 * Rewrites slashes in path text to backslashes, compares paths ignoring case, and cuts them into
 * pieces at separators, dots and colons. The comparisons look at letter case alone, so they rely
 * on the slashes having been rewritten when the text was set or read. The cutting methods scan
 * backwards for a delimiter and copy the units beside it into a new path, leaving the source
 * unchanged. The scan takes an exclusive end while the copy takes an inclusive one, hence the many
 * steps by one.
 */
#include "system/Filename.h"

#include "io/Serializer.h"

#include <cwchar>

namespace System
{
    void Filename::AdjustDelimiters()
    {
        int32_t length = GetLength();
        // Finding the first slash up front means a path without any returns before a shared block
        // is copied.
        wchar_t* slash = length > 0 ? wmemchr(_text, L'/', static_cast<size_t>(length)) : nullptr;
        if (slash == nullptr)
            return;
        // A block shared with other strings keeps its text: the path takes a copy of its own first.
        if (GetInfo()->referenceCount > 1)
        {
            wchar_t* block = NewBlock(length);
            wmemcpy(block, _text, static_cast<size_t>(length));
            // The position is carried over as an offset while the old block is still held; units
            // before it need no second look.
            slash = block + (slash - _text);
            Release();
            _text = block;
        }
        for (wchar_t* end = _text + length; slash < end; ++slash)
        {
            if (*slash == L'/')
                *slash = L'\\';
        }
    }

    bool Filename::operator==(const Filename& other) const
    {
        if (GetLength() != other.GetLength())
            return false;
        if (GetLength() == 0)
            return true;
        return _wcsicmp(_text, other._text) == 0;
    }

    bool Filename::operator==(const wchar_t* text) const
    {
        const wchar_t* own = _text != nullptr ? _text : L"";
        return _wcsicmp(own, text != nullptr ? text : L"") == 0;
    }

    bool Filename::operator<(const Filename& other) const
    {
        if (other.IsEmpty())
            return false;
        // Two empty paths already gave false above, which keeps the order strict, and no null text
        // reaches the comparison.
        if (IsEmpty())
            return true;
        return _wcsicmp(_text, other._text) < 0;
    }

    int32_t Filename::FindLast(wchar_t a, wchar_t b, int32_t end) const
    {
        // With end 0 the text is never touched, so a null path gives -1.
        for (int32_t i = end - 1; i >= 0; --i)
        {
            if (_text[i] == a || _text[i] == b)
                return i;
        }
        return -1;
    }

    Filename Filename::Part(int32_t start, int32_t end) const
    {
        if (end < start)
            return Filename(SubString(start, start - 1));
        return Filename(SubString(start, end));
    }

    Filename Filename::GetPathDirectory() const
    {
        int32_t separator = FindLast(L'\\', L'/', GetLength());
        if (separator < 0)
            return Filename();
        return Part(0, separator);
    }

    Filename Filename::GetPathFilename() const
    {
        int32_t dot = FindLast(L'.', L'.', GetLength());
        if (dot <= 0)
            return Filename();
        // In "Dialog\Main.rsc:Panel" the dot is at 11 and the separator at 6, so units 7 to 10
        // give "Main".
        int32_t start = FindLast(L'\\', L'/', dot) + 1;
        if (start > dot - 1)
            return Filename();
        return Part(start, dot - 1);
    }

    Filename Filename::GetPathExtension() const
    {
        int32_t length = GetLength();
        if (length == 0)
            return Filename();
        int32_t last = length - 1;
        int32_t colon = FindLast(L':', L':', length);
        // In the same path the colon at 15 makes 14 the last unit, and units 12 to 14 give "rsc".
        if (colon > 1)
            last = colon - 1;
        int32_t dot = FindLast(L'.', L'.', last + 1);
        if (dot < 0 || dot == last)
            return Filename();
        return Part(dot + 1, last);
    }

    Filename Filename::GetPathIdentifer() const
    {
        int32_t length = GetLength();
        if (length == 0)
            return Filename();
        int32_t colon = FindLast(L':', L':', length);
        // A colon at the very end makes the start exceed the end, which Part turns into an empty
        // path.
        if (colon >= 0)
            return Part(colon + 1, length - 1);
        if (FindLast(L'.', L'\\', length) >= 0 || FindLast(L'/', L'/', length) >= 0)
            return Filename();
        return *this;
    }

    Filename Filename::StripIdentifer() const
    {
        int32_t length = GetLength();
        if (length == 0)
            return Filename();
        int32_t colon = FindLast(L':', L':', length);
        if (colon < 0)
            return *this;
        if (colon == 0)
            return Filename();
        return Part(0, colon - 1);
    }

    void Filename::Serialize(IO::Serializer& serializer)
    {
        serializer.SerializeString(*this);
        // Reading fills the string through the base type, bypassing the constructors and
        // assignments that rewrite slashes.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            AdjustDelimiters();
    }
}
