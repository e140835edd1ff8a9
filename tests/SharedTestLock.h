#pragma once

// Test programs run side by side (CTest shards of every program at once) in one Wine profile, so they share its
// registry and its Documents folder. A test that changes such a shared thing, or counts on it staying as it is,
// holds this lock while it does: a lock named after the thing, held across processes, so that a test of another
// program that works on the same thing waits until it has ended. A thread may take a lock it holds again.
class SharedTestLock
{
public:
    // The product's settings key: the tests of the settings store and of programs that write their settings back,
    // and every test program's start, which reads the settings.
    static constexpr const wchar_t* SettingsKey = L"SettingsKey";
    // The player's save folder, which the save tests empty and list and the crash handler writes its dump into.
    static constexpr const wchar_t* SaveFolder = L"SaveFolder";

    // Whether this process is the child of a death test. It runs inside the test that started it, which may hold
    // locks that the child would wait for: it takes none at its start.
    static bool InDeathTestChild(int argc, char** argv);

    // Waits until no other process holds the lock of this name.
    explicit SharedTestLock(const wchar_t* name);
    ~SharedTestLock();

    SharedTestLock(const SharedTestLock&) = delete;
    SharedTestLock& operator=(const SharedTestLock&) = delete;

private:
    void* _mutex;
};
