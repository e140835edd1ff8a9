#include "system/Error.h"

#include <cstdlib>
#include <windows.h>

namespace System
{
    wchar_t Error::_errorString[Error::TextCapacity] = {};
    bool Error::_stopApplication = false;

    void Error::SetText(const wchar_t* text, bool stop)
    {
        _stopApplication = stop;

        size_t length = 0;
        while (length < TextCapacity && _errorString[length] != 0)
            ++length;

        // Room left for the message itself: one unit each stays for the line feed and the terminator.
        if (length + 2 > TextCapacity)
            return;
        size_t room = TextCapacity - 2 - length;
        if (text != nullptr)
        {
            while (room > 0 && *text != 0)
            {
                _errorString[length++] = *text++;
                --room;
            }
        }
        _errorString[length++] = L'\n';
        _errorString[length] = 0;
    }

    void Error::Clear()
    {
        _errorString[0] = 0;
        _stopApplication = false;
    }

    void Error::Display()
    {
        Show();
        if (_stopApplication)
            exit(StopExitCode);
    }

    void Error::Show()
    {
        static const wchar_t heading[] = L"A fatal error has occurred and the application cannot continue.\n\n";

        // The heading and the text, cut at 4095 units like any formatted text of the engine. Built in place rather
        // than on the heap: the heap itself reports its failure through here.
        constexpr size_t capacity = 4096;
        wchar_t message[capacity];
        size_t length = 0;
        for (const wchar_t* in = heading; *in != 0 && length < capacity - 1; ++in)
            message[length++] = *in;
        for (const wchar_t* in = _errorString; *in != 0 && length < capacity - 1; ++in)
            message[length++] = *in;
        message[length] = 0;
        ShowMessage(message, false);
    }

    void Error::ShowMessage(const wchar_t* text, bool lineFeedOnStandardError)
    {
        if (ShowsOnStandardError())
        {
            WriteToStandardError(text);
            if (lineFeedOnStandardError)
                WriteToStandardError(L"\n");
        }
        else
        {
            MessageBoxW(nullptr, text, L"Duskhold", MB_OK | MB_ICONERROR);
        }
    }

    bool Error::ShowsOnStandardError()
    {
        wchar_t value[8];
        DWORD length = GetEnvironmentVariableW(ToStandardErrorVariable, value, 8);
        if (length == 0)
            return false;
        // A value too long for the buffer is set, and not "0".
        return length >= 8 || !(value[0] == L'0' && value[1] == 0);
    }

    void Error::WriteToStandardError(const wchar_t* text)
    {
        HANDLE output = GetStdHandle(STD_ERROR_HANDLE);
        if (output == nullptr || output == INVALID_HANDLE_VALUE)
            return;
        // UTF-8 in pieces small enough for a buffer on the stack.
        char buffer[1024];
        while (*text != 0)
        {
            int count = 0;
            while (count < 256 && text[count] != 0)
                ++count;
            // Keep a surrogate pair together.
            if (count == 256 && text[count - 1] >= 0xD800 && text[count - 1] < 0xDC00)
                --count;
            int length = WideCharToMultiByte(CP_UTF8, 0, text, count, buffer, sizeof(buffer), nullptr, nullptr);
            DWORD written = 0;
            if (length > 0)
                WriteFile(output, buffer, static_cast<DWORD>(length), &written, nullptr);
            text += count;
        }
    }
}
