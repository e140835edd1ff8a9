#include "SharedTestLock.h"

#include <string>
#include <windows.h>

SharedTestLock::SharedTestLock(const wchar_t* name)
{
    const std::wstring fullName = std::wstring(L"Local\\DuskholdTests.") + name;
    _mutex = CreateMutexW(nullptr, FALSE, fullName.c_str());
    // A holder that ended without letting go (a crashed test) hands the lock on as abandoned, which is as good.
    if (_mutex != nullptr)
        WaitForSingleObject(_mutex, INFINITE);
}

SharedTestLock::~SharedTestLock()
{
    if (_mutex != nullptr)
    {
        ReleaseMutex(_mutex);
        CloseHandle(_mutex);
    }
}
