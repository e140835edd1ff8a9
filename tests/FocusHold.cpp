/*
 * Swaps a window's procedure for a filter that drops focus messages unless Give is running and
 * passes everything else to the original procedure.
 */
#include "FocusHold.h"

#include <windows.h>

FocusHold* FocusHold::_current = nullptr;

namespace
{
    LRESULT CALLBACK FilterFocus(HWND window, UINT message, WPARAM first, LPARAM second)
    {
        const FocusHold* hold = FocusHold::GetCurrent();
        if (hold == nullptr)
            return DefWindowProcW(window, message, first, second);
        if ((message == WM_SETFOCUS || message == WM_KILLFOCUS) && !hold->LetsThrough())
            return 0;
        return CallWindowProcW(reinterpret_cast<WNDPROC>(hold->GetProcedure()), window, message, first, second);
    }
}

FocusHold::FocusHold(void* window) : _window(window), _procedure(0), _giving(false)
{
    // Set before the filter goes in, because FilterFocus reaches the hold and the original
    // procedure through it.
    _current = this;
    _procedure = SetWindowLongPtrW(static_cast<HWND>(window), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FilterFocus));
}

FocusHold::~FocusHold()
{
    SetWindowLongPtrW(static_cast<HWND>(_window), GWLP_WNDPROC, _procedure);
    _current = nullptr;
}

void FocusHold::Give(void* to)
{
    _giving = true;
    SetFocus(static_cast<HWND>(to));
    // Sent explicitly because SetFocus sends nothing when the focus is already there; _giving is
    // still true, so the filter passes it.
    SendMessageW(static_cast<HWND>(_window), to == _window ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
    _giving = false;
}
