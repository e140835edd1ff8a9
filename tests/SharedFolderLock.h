#pragma once

// Test programs run side by side (CTest shards of every program at once) in one Wine profile, so they share its
// Documents folder and the save directory in it. A test that empties such a folder or counts the files in it holds
// this lock while it does: a lock named after the folder, held across processes, so that a test of another program
// that works in the same folder waits until it has ended.
class SharedFolderLock
{
public:
    // Waits until no other process holds the lock of this name.
    explicit SharedFolderLock(const wchar_t* name);
    ~SharedFolderLock();

    SharedFolderLock(const SharedFolderLock&) = delete;
    SharedFolderLock& operator=(const SharedFolderLock&) = delete;

private:
    void* _mutex;
};
