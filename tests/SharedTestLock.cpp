#include "SharedTestLock.h"

#include <cstring>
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

bool SharedTestLock::InDeathTestChild(int argc, char** argv)
{
    static constexpr const char* ChildFlag = "--gtest_internal_run_death_test";
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], ChildFlag, std::strlen(ChildFlag)) == 0)
            return true;
    }
    return false;
}
