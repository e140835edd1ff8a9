#pragma once

#include "system/Api.h"

#include <cstdint>

namespace System
{
    // A re-entrant lock: one platform critical section with a spin count of 5000.
    class QUENDLE_API CriticalSection
    {
    public:
        static constexpr uint32_t SpinCount = 5000;

        CriticalSection();
        ~CriticalSection();
        CriticalSection(const CriticalSection&) = delete;
        CriticalSection& operator=(const CriticalSection&) = delete;

        void Lock();
        void Unlock();

    private:
        // The platform's critical section record, kept in place (the source checks the size).
        static constexpr int32_t SectionBytes = sizeof(void*) == 8 ? 40 : 24;

        alignas(void*) unsigned char _section[SectionBytes];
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
