#include "system/CriticalSection.h"

namespace System
{
    CriticalSection::CriticalSection()
    {
        InitializeCriticalSectionAndSpinCount(&_section, SpinCount);
    }

    CriticalSection::~CriticalSection()
    {
        DeleteCriticalSection(&_section);
    }
}
