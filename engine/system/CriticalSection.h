#pragma once

#include "system/Api.h"

#include <windows.h>

namespace System
{
    // A re-entrant lock: one platform critical section with a spin count of 5000.
    class QUENDLE_API CriticalSection
    {
    public:
        static constexpr DWORD SpinCount = 5000;

        CriticalSection();
        ~CriticalSection();
        CriticalSection(const CriticalSection&) = delete;
        CriticalSection& operator=(const CriticalSection&) = delete;

        void Lock() { EnterCriticalSection(&_section); }
        void Unlock() { LeaveCriticalSection(&_section); }

    private:
        CRITICAL_SECTION _section;
    };

    // Holds a critical section for the length of a scope.
    class StackCriticalSection
    {
    public:
        explicit StackCriticalSection(CriticalSection& section) : _section(&section) { _section->Lock(); }
        ~StackCriticalSection() { _section->Unlock(); }
        StackCriticalSection(const StackCriticalSection&) = delete;
        StackCriticalSection& operator=(const StackCriticalSection&) = delete;

    private:
        CriticalSection* _section;
    };
}
