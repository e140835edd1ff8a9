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

        // Shows the collected text under a fixed heading in an error message box titled with the product name; the
        // text is kept. With the stop flag set the process then ends through the C runtime's exit with code -1,
        // otherwise Display returns and the caller ends the program itself.
        //
        // When the environment variable named by ToStandardErrorVariable holds a value (other than "0"), the text
        // goes to standard error instead of a message box, so that unattended runs never wait for a click.
        static void Display();

        // Shows one message in an error message box titled with the product name, or on standard error when the
        // environment asks for it as above (followed there by a line feed when asked). Allocates nothing: crash
        // reports use it too.
        static void ShowMessage(const wchar_t* text, bool lineFeedOnStandardError);

        static constexpr const wchar_t* ToStandardErrorVariable = L"DUSKHOLD_ERRORS_TO_STDERR";
        static constexpr int StopExitCode = -1;

        Error& operator=(const Error&) { return *this; }

    private:
        // Display without ending the process. Allocates nothing, so that the heap's own failure can use it.
        static void Show();
        static bool ShowsOnStandardError();
        static void WriteToStandardError(const wchar_t* text);

        friend class MemoryAllocator;

        static wchar_t _errorString[TextCapacity];
        static bool _stopApplication;
    };
}
