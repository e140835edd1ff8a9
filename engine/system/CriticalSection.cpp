/*
 * Wraps a Windows critical section kept inside the object's own bytes, so that the header needs no
 * Windows types.
 */
#include "system/CriticalSection.h"

#include <windows.h>

namespace System
{
    namespace
    {
        static_assert(alignof(CRITICAL_SECTION) <= alignof(void*), "the header's room is aligned for the record");

        CRITICAL_SECTION* Section(unsigned char* storage) { return reinterpret_cast<CRITICAL_SECTION*>(storage); }
    }

    CriticalSection::CriticalSection()
    {
        // If the platform's record had another size, the build stops here instead of
        // initialization writing past the array.
        static_assert(sizeof(CRITICAL_SECTION) == SectionBytes, "the header keeps exactly the record's room");
        InitializeCriticalSectionAndSpinCount(Section(_section), SpinCount);
    }

    CriticalSection::~CriticalSection()
    {
        DeleteCriticalSection(Section(_section));
    }

    void CriticalSection::Lock()
    {
        // The owning thread may enter again; the lock is released after as many Unlock calls as
        // Lock calls.
        EnterCriticalSection(Section(_section));
    }

    void CriticalSection::Unlock()
    {
        LeaveCriticalSection(Section(_section));
    }
}
