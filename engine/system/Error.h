#pragma once

#include "system/Api.h"

#include <cstddef>

namespace System
{
    // The process-wide text of the failures that stop the program. Each message is appended followed by a line
    // feed; the stop flag of the last message decides whether the program must end. Showing the text is Display's.
    class QUENDLE_API Error
    {
    public:
        static constexpr size_t TextCapacity = 8192;  // UTF-16 units, the terminator included

        // Appends the text and a line feed. Text that would not fit is cut so that the buffer always ends with a
        // line feed and a terminator; once full, further messages are dropped (the stop flag is still updated).
        static void SetText(const wchar_t* text, bool stop);

        static const wchar_t* GetText() { return _errorString; }
        static bool GetStopApplication() { return _stopApplication; }

        // Empties the text (used between independent start attempts and by tests).
        static void Clear();

        Error& operator=(const Error&) { return *this; }

    private:
        static wchar_t _errorString[TextCapacity];
        static bool _stopApplication;
    };
}
