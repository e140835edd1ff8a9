/*
 * Resolves paths to files and carries out the reads and writes on them. Startup builds the folder
 * names, then reads the package directory into a map. OpenFile looks a path up in that map first:
 * an entry's record has no handle of its own and is read through the package's handle at an
 * explicit offset, while a loose file's record owns a handle and goes through the Platform
 * functions. The package must therefore stay open for as long as entry records are read.
 */
#include "io/FileSystem.h"

#include "io/CompressedMemoryStream.h"
#include "system/Configuration.h"
#include "system/Error.h"
#include "system/MemoryAllocator.h"

#include <shlobj.h>

#include <cwchar>

namespace IO
{
    FileSystem* FileSystem::_singleton = nullptr;

    namespace
    {
        constexpr int32_t RootNameCapacity = 4096;
        // The smallest directory entry: the name's length, one terminating unit, offset and size.
        constexpr uint32_t MinEntrySize = 4 + 2 + 4 + 4;

        // Builds the value byte by byte, lowest first, so the bytes need no alignment: 01 02 00 00
        // gives 0x201, which is 513.
        uint32_t PackageU32(const uint8_t* p)
        {
            return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                   (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        }

        // On a failed read the value keeps what the caller put there, so callers test the result
        // before using it.
        bool ReadU32(Stream& stream, uint32_t& value)
        {
            uint8_t bytes[4];
            if (!stream.Read(4, bytes))
                return false;
            value = PackageU32(bytes);
            return true;
        }

        // Platform calls differ in how they report failure, some with INVALID_HANDLE_VALUE and
        // some with null, so both count as no handle.
        bool IsValidHandle(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }

        // Formatting takes raw texts; an empty string holds none.
        const wchar_t* Text(const System::String& text) { return text.IsEmpty() ? L"" : text.Get(); }

        FILETIME ToFileTime(uint64_t time)
        {
            FILETIME fileTime;
            fileTime.dwLowDateTime = static_cast<DWORD>(time);
            fileTime.dwHighDateTime = static_cast<DWORD>(time >> 32);
            return fileTime;
        }
    }

    FileSystem::FileSystem()
        : _sourceDirectory(), _dataDirectory(), _packagesEnabled(false), _packageFile(), _packageMap()
    {
        // The newest instance takes over the pointer, which is why the destructor clears it only
        // when it still points to itself.
        _singleton = this;
    }

    FileSystem::~FileSystem()
    {
        PlatformCloseFile(_packageFile);
        _packageMap.Clear();
        if (_singleton == this)
            _singleton = nullptr;
    }

    bool FileSystem::Startup()
    {
        // The order matters: the package's name is built from the data folder, and LoadPackages
        // returns early while packages are disabled. A package that fails to load does not change
        // the result.
        SetupDirectories();
        _packagesEnabled = true;
        LoadPackages();
        return CreateSaveDirectory();
    }

    void FileSystem::Shutdown() { PlatformCloseFile(_packageFile); }

    System::Filename FileSystem::GetRootDirectory()
    {
        wchar_t name[RootNameCapacity];
        // When the name does not fit, the call fills the buffer and returns the buffer's size, so
        // a length of exactly 4096 is refused below along with larger ones.
        DWORD length = GetModuleFileNameW(nullptr, name, RootNameCapacity);
        // A name cut to the buffer would give a wrong folder.
        if (length == 0 || length >= static_cast<DWORD>(RootNameCapacity))
            return System::Filename();
        return System::Filename(name).GetPathDirectory();
    }

    void FileSystem::SetupDirectories()
    {
        // These defaults name the data folder when no configuration exists.
        System::Configuration::Platform platform = System::Configuration::PlatformWin;
        System::Configuration::Build build = System::Configuration::BuildData;
        if (System::Configuration* configuration = System::Configuration::Get())
        {
            platform = configuration->GetCurrentPlatform();
            build = configuration->GetCurrentBuild();
        }
        // If the root is unknown, Text yields nothing for it and both folders become relative to
        // the process's current folder.
        const System::Filename root = GetRootDirectory();
        _sourceDirectory = System::String::Format(L"%s%s\\", Text(root), L"..\\resource");
        _dataDirectory = System::String::Format(L"%s%s%s\\", Text(root),
                                                Text(System::Configuration::GetPlatformName(platform)),
                                                Text(System::Configuration::GetBuildName(build)));
    }

    System::Filename FileSystem::GetSaveDirectory()
    {
        wchar_t documents[MAX_PATH];
        documents[0] = 0;
        // The shell answers S_FALSE for a folder that is known but does not exist. Comparing with
        // S_OK refuses that too, where a general success test would let it pass.
        HRESULT result = SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents);
        if (result != S_OK || documents[0] == 0)
        {
            System::Error::SetText(L"FileSystem: Unable to retrive the Documents folder for saving!", true);
            return System::Filename();
        }
        return System::String::Format(L"%s\\%s\\", documents, L"Duskhold");
    }

    bool FileSystem::CreateSaveDirectory()
    {
        const System::Filename directory = GetSaveDirectory();
        // For an empty name GetSaveDirectory has already set the error text, so stopping here
        // avoids a second message.
        return !directory.IsEmpty() && CreateSaveFolder(directory);
    }

    bool FileSystem::CreateSaveFolder(const System::Filename& directory)
    {
        // The name ends with a separator, so CreatePath makes the last folder as well. Its result
        // says nothing about success; the attributes read next decide, and a plain file of that
        // name fails the folder test.
        CreatePath(directory);
        DWORD attributes = GetFileAttributesW(directory);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return true;
        System::Error::SetText(
            System::String::Format(L"FileSystem: Unable to create the folder %s for saving!", Text(directory)), true);
        return false;
    }

    System::Filename FileSystem::GetPackageFilename(int32_t number) const
    {
        return System::String::Format(L"%sdata%i.pkg", Text(_dataDirectory), number);
    }

    bool FileSystem::CheckDataSet() const
    {
        // The tests run from the outside in, folder, package, directory, so the text names the
        // first thing that is wrong. The third relies on LoadPackages having reset the record to
        // NoFile when the directory did not read.
        const System::Filename package = GetPackageFilename(0);
        System::String problem;
        if (!PlatformExists(_dataDirectory))
            problem = System::String::Format(L"FileSystem: The game's data folder %s was not found.",
                                             Text(_dataDirectory));
        else if (!PlatformExists(package))
            problem = System::String::Format(L"FileSystem: The game's data package %s was not found.", Text(package));
        else if (_packageFile.packageIndex == NoFile)
            problem = System::String::Format(L"FileSystem: The game's data package %s cannot be read.", Text(package));
        else
            return true;
        System::Error::SetText(problem, false);
        return false;
    }

    void FileSystem::LoadPackages()
    {
        // Dropping the earlier package and its map first lets this be called again, and with
        // packages disabled the call just unloads.
        PlatformCloseFile(_packageFile);
        _packageMap.Clear();
        if (!_packagesEnabled)
            return;
        _packageFile = PlatformOpenFile(GetPackageFilename(0));
        if (_packageFile.packageIndex == NoFile)
            return;
        if (!ReadPackageDirectory())
        {
            // Entries read before the damaged one are already in the map. Left there, they would
            // send requests to a package that is closed on the next line.
            _packageMap.Clear();
            PlatformCloseFile(_packageFile);
        }
    }

    bool FileSystem::ReadPackageDirectory()
    {
        const uint64_t fileSize = _packageFile.size;
        uint8_t word[4];
        if (!ReadPackage(0, 4, word))
            return false;
        const uint64_t directoryOffset = PackageU32(word);
        // An offset below 4 would lie inside the offset word itself. The sums here and below are
        // 64-bit, so large 32-bit values cannot wrap past the checks.
        if (directoryOffset < 4 || directoryOffset + 4 > fileSize)
            return false;
        if (!ReadPackage(directoryOffset, 4, word))
            return false;
        const uint32_t directorySize = PackageU32(word);
        // In a file of 100 bytes an offset of 96 passes the check above (96 + 4 = 100), but fails
        // here, since even the smallest directory would need 104 bytes. The upper limit also
        // bounds the allocation below and keeps the size within int32_t.
        if (directorySize < 4 || directorySize > MaxDirectorySize || directoryOffset + 4 + directorySize > fileSize)
            return false;

        // This buffer is freed after the reader opened over it has been closed, and every failure
        // in between runs through to that same end.
        void* bytes = System::MemoryAllocator::MemAlloc(directorySize, 4);
        bool valid = ReadPackage(directoryOffset + 4, static_cast<int32_t>(directorySize), bytes);
        if (valid)
        {
            CompressedMemoryStream directory;
            valid = directory.Open(bytes, static_cast<int32_t>(directorySize));

            uint32_t count = 0;
            valid = valid && ReadU32(directory, count);
            // Every entry takes at least MinEntrySize bytes of what the directory unpacks to.
            const uint64_t plainSize = directory.GetSize();
            // A count of 10 needs 4 + 10 * 14 = 144 plain bytes. A count of 0 is accepted and
            // leaves an empty map, so all files are then looked for as loose ones.
            valid = valid && static_cast<int32_t>(count) >= 0 && 4 + uint64_t(count) * MinEntrySize <= plainSize;

            wchar_t name[MaxNameUnits];
            for (uint32_t i = 0; valid && i < count; ++i)
            {
                uint32_t nameBytes = 0;
                uint32_t offset = 0;
                uint32_t size = 0;
                // The length is checked before the name is read, because name is a fixed array;
                // the order of the && terms keeps an oversized length from reaching Read.
                valid = ReadU32(directory, nameBytes) && static_cast<int32_t>(nameBytes) >= 2 && nameBytes % 2 == 0 &&
                        nameBytes <= sizeof(name) && directory.Read(static_cast<int32_t>(nameBytes), name);
                if (!valid)
                    break;
                // The name ends at its first 0 unit, which must be there and must not be the first.
                const size_t units = wcsnlen(name, nameBytes / 2);
                // Four bytes holding one letter and its 0 give units 1, below 2, and pass; two
                // letters without a 0 give 2 and fail. The place of the file is added up in 64
                // bits before it is compared with the package's size.
                valid = units > 0 && units < nameBytes / 2 && ReadU32(directory, offset) && ReadU32(directory, size) &&
                        uint64_t(offset) + size <= fileSize;
                if (valid)
                    _packageMap.Insert(System::Filename(name), PackageEntry{0, offset, size});
            }
            directory.Close();
        }
        System::MemoryAllocator::MemFree(bytes);
        return valid;
    }

    const FileSystem::PackageEntry* FileSystem::FindPackageEntry(const System::Filename& path) const
    {
        if (!_packagesEnabled || _packageMap.GetCount() == 0)
            return nullptr;
        const int32_t prefix = _dataDirectory.GetLength();
        const int32_t length = path.GetLength();
        // The data folder's own path has nothing left to look up, and a shorter one cannot lie
        // inside it.
        if (length <= prefix)
            return nullptr;
        // Only a path inside the data folder names an entry: a longer path elsewhere may end in an entry's name.
        if (prefix > 0 && _wcsnicmp(path.Get(), _dataDirectory.Get(), static_cast<size_t>(prefix)) != 0)
            return nullptr;
        // Takes the units from the first after the folder to the last: with a folder of 10 units
        // and a path of 25, units 10 to 24. The result points into the map, so it must not be kept
        // across a reload of the package.
        auto found = _packageMap.Find(System::Filename(System::String::SubString(path.Get(), prefix, length - 1)));
        return found.IsValid() ? &found->value : nullptr;
    }

    FileSystem::FileInfo FileSystem::OpenFile(const System::Filename& path) const
    {
        if (const PackageEntry* entry = FindPackageEntry(path))
        {
            // The handle keeps its invalid default, so closing this record leaves the shared
            // package handle open.
            FileInfo file;
            file.packageIndex = entry->package;
            file.size = entry->size;
            file.offset = entry->offset;
            return file;
        }
        return PlatformOpenFile(path);
    }

    bool FileSystem::Exists(const System::Filename& path) const
    {
        return FindPackageEntry(path) != nullptr || PlatformExists(path);
    }

    bool FileSystem::ReadFile(FileInfo& file, int32_t count, void* data) const
    {
        // Both negative indexes come here; a NoFile record then fails on its invalid handle.
        if (file.packageIndex < 0)
            return PlatformReadFile(file, count, data);
        // The sum is made in 64 bits because it can pass 32: offset 0xFFFFFFF0 and position 0x20
        // give 0x100000010, which ReadPackage splits into high part 1 and low part 0x10.
        if (count < 0 || !ReadPackage(uint64_t(file.offset) + file.position, count, data))
            return false;
        file.position += static_cast<uint32_t>(count);
        return true;
    }

    bool FileSystem::ReadPackage(uint64_t offset, int32_t count, void* data) const
    {
        if (count < 0 || !IsValidHandle(_packageFile.handle))
            return false;
        if (count == 0)
            return true;
        // The read names its own offset: reads from several threads through the one handle never interleave.
        OVERLAPPED place = {};
        place.Offset = static_cast<DWORD>(offset);
        place.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD read = 0;
        // The handle was opened for synchronous use, so the call returns when the read is finished
        // even though it is given an OVERLAPPED. A read cut short by the end of the package counts
        // as failed.
        BOOL done = ::ReadFile(_packageFile.handle, data, static_cast<DWORD>(count), &read, &place);
        return done && read == static_cast<DWORD>(count);
    }

    bool FileSystem::WriteFile(FileInfo& file, int32_t count, const void* data)
    {
        if (file.packageIndex >= 0)
            return false;
        return PlatformWriteFile(file, count, data);
    }

    bool FileSystem::SetCurrentFilePos(FileInfo& file, uint32_t position)
    {
        if (file.packageIndex >= 0)
        {
            // No handle moves; the next ReadFile adds this position to the entry's offset.
            file.position = position;
            return true;
        }
        return PlatformSetFilePos(file, position);
    }

    void FileSystem::CloseFile(FileInfo& file) { PlatformCloseFile(file); }

    FileSystem::FileInfo FileSystem::CreateFileW(const System::Filename& path) { return PlatformCreateFile(path); }

    bool FileSystem::DeleteFileW(const System::Filename& path)
    {
        // The leading :: picks the platform's function; without it the method would call itself.
        return !path.IsEmpty() && ::DeleteFileW(path) != FALSE;
    }

    bool FileSystem::CreatePath(const System::Filename& path)
    {
        const int32_t length = path.GetLength();
        // CreateDirectoryW makes one level at a time, so parents must come first: "C:\a\b.txt"
        // tries "C:\" and then "C:\a\".
        for (int32_t i = 0; i < length; ++i)
        {
            if (path[i] == L'\\' || path[i] == L'/')
                CreateDirectoryW(System::Filename(System::String::SubString(path.Get(), 0, i)), nullptr);
        }
        return true;
    }

    uint64_t FileSystem::GetFileTimeStamp(const System::Filename& path)
    {
        if (path.IsEmpty())
            return 0;
        // Sharing for reading alone means a file that someone still holds open for writing cannot
        // be opened here, and its stamp comes back as 0.
        HANDLE handle = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (!IsValidHandle(handle))
            return 0;
        FILETIME written;
        BOOL done = GetFileTime(handle, nullptr, nullptr, &written);
        CloseHandle(handle);
        if (!done)
            return 0;
        // The two halves are joined with the high one shifted up: high 1 and low 5 give
        // 0x100000005. ToFileTime splits them again.
        return static_cast<uint64_t>(written.dwHighDateTime) << 32 | written.dwLowDateTime;
    }

    bool FileSystem::SetFileTimeStamp(uint64_t time, const System::Filename& path)
    {
        if (path.IsEmpty())
            return false;
        HANDLE handle = ::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (!IsValidHandle(handle))
            return false;
        const FILETIME written = ToFileTime(time);
        // The null arguments leave the creation and last-access times as they are.
        BOOL done = SetFileTime(handle, nullptr, nullptr, &written);
        CloseHandle(handle);
        return done != FALSE;
    }

    bool FileSystem::MakeCurrent(const System::Filename& source, const System::Filename& destination)
    {
        const uint64_t time = GetFileTimeStamp(source);
        // Stamp 0 stands for no time, so a missing source must not be written to the destination
        // as if it were one.
        return time != 0 && SetFileTimeStamp(time, destination);
    }

    bool FileSystem::IsCurrent(const System::Filename& a, const System::Filename& b)
    {
        const uint64_t timeA = GetFileTimeStamp(a);
        // Two missing files would both give 0 and compare equal. Testing one is enough, since the
        // other must equal it.
        return timeA != 0 && timeA == GetFileTimeStamp(b);
    }

    bool FileSystem::IsCurrent(uint64_t time, const System::Filename& path)
    {
        return time != 0 && time == GetFileTimeStamp(path);
    }

    FileSystem::FileInfo FileSystem::PlatformOpenFile(const System::Filename& path)
    {
        FileInfo file;
        if (!PlatformExists(path))
            return file;
        HANDLE handle = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (!IsValidHandle(handle))
            return file;
        // Positions are 32-bit: a larger file is not opened.
        LARGE_INTEGER size;
        // The record has not received the handle yet, so a refused file must be closed here. A
        // size of exactly 0xFFFFFFFF is still accepted.
        if (!GetFileSizeEx(handle, &size) || size.QuadPart < 0 || size.QuadPart > 0xFFFFFFFFll)
        {
            CloseHandle(handle);
            return file;
        }
        file.packageIndex = LooseFile;
        file.size = static_cast<uint32_t>(size.QuadPart);
        file.handle = handle;
        return file;
    }

    FileSystem::FileInfo FileSystem::PlatformCreateFile(const System::Filename& path)
    {
        FileInfo file;
        if (path.IsEmpty())
            return file;
        HANDLE handle = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (!IsValidHandle(handle))
            return file;
        file.packageIndex = LooseFile;
        file.handle = handle;
        return file;
    }

    bool FileSystem::PlatformReadFile(FileInfo& file, int32_t count, void* data)
    {
        // A negative count would become a huge unsigned one in the cast below.
        if (count < 0 || !IsValidHandle(file.handle))
            return false;
        DWORD read = 0;
        BOOL done = ::ReadFile(file.handle, data, static_cast<DWORD>(count), &read, nullptr);
        // The position follows the bytes really read, also on a short or failed read, to stay in
        // step with the handle's own file pointer.
        file.position += read;
        return done && read == static_cast<DWORD>(count);
    }

    bool FileSystem::PlatformWriteFile(FileInfo& file, int32_t count, const void* data)
    {
        if (count < 0 || !IsValidHandle(file.handle))
            return false;
        DWORD written = 0;
        BOOL done = ::WriteFile(file.handle, data, static_cast<DWORD>(count), &written, nullptr);
        file.position += written;
        return done && written == static_cast<DWORD>(count);
    }

    bool FileSystem::PlatformSetFilePos(FileInfo& file, uint32_t position)
    {
        file.position = position;
        if (!IsValidHandle(file.handle))
            return false;
        LARGE_INTEGER distance;
        distance.QuadPart = position;
        LARGE_INTEGER reached;
        // The platform accepts a position past the end, so true does not promise bytes there; a
        // read from such a place comes back short and fails.
        return SetFilePointerEx(file.handle, distance, &reached, FILE_BEGIN) && reached.QuadPart == distance.QuadPart;
    }

    void FileSystem::PlatformCloseFile(FileInfo& file)
    {
        if (IsValidHandle(file.handle))
            CloseHandle(file.handle);
        // Resetting the record makes a second close do nothing, as when the destructor runs after
        // Shutdown.
        file = FileInfo();
    }

    bool FileSystem::PlatformExists(const System::Filename& path)
    {
        // Folders count as existing too, which CheckDataSet needs for the data folder.
        // PlatformOpenFile therefore still has to check the handle it gets.
        return !path.IsEmpty() && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
    }
}
