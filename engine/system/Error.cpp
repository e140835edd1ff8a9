#include "system/Error.h"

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
}
