#pragma once

#include "collection/Map.h"
#include "system/Api.h"
#include "system/Filename.h"
#include "system/PlatformHandles.h"

#include <cstdint>

namespace Engine
{
    class Engine;
}

namespace IO
{
    // The engine's one entry to files. It knows the resources' source folder, the data folder the game reads and the
    // player's save folder, and opens files for reading either from the data package or as loose files.
    //
    // The data package "data0.pkg" in the data folder holds many data files. Its compressed directory is read at
    // start-up into a map from the path relative to the data folder to the file's place in the package; later
    // requests for a file inside the data folder whose relative path the map knows are served from the package.
    // Package file layout (little-endian):
    //   u32 D, the directory's offset in the file
    //   the files' bytes, anywhere
    //   at D: u32 S, the directory's size; then S bytes: a compressed block container over the directory:
    //     i32 E, the entry count; per entry: i32 B, the name's length in bytes; B bytes of UTF-16 name relative to
    //     the data folder, terminated by a 0 unit; u32 offset of the file's first byte; u32 size of the file
    // A directory that does not hold together (counts, lengths or places outside what the file holds) leaves the
    // package unused: every file then comes from the loose folders.
    //
    // Reads of package entries from several threads (main, loader, music) share the package's one handle; each read
    // names its own offset, so reads never disturb one another. Nothing else takes a lock.
    class QUENDLE_API FileSystem
    {
    public:
        // Package index of a record that is no package entry.
        enum : int32_t
        {
            NoFile = -1,
            LooseFile = -2
        };

        // A directory name may hold at most this many UTF-16 units, its terminator included.
        static constexpr int32_t MaxNameUnits = 1024;
        // The package directory's stored size may not pass this many bytes.
        static constexpr uint32_t MaxDirectorySize = 0x1000000;

        // The record of one open file.
        struct FileInfo
        {
            int32_t packageIndex;  // NoFile, LooseFile, or the number of the package holding the entry
            uint32_t size;         // the file's size in bytes
            uint32_t position;     // the next byte to read or write, from the file's (or entry's) start
            uint32_t offset;       // the entry's first byte in the package file; 0 for loose files
            HANDLE handle;         // the platform's invalid handle value for package entries and closed records

            FileInfo()
                : packageIndex(NoFile), size(0), position(0), offset(0),
                  handle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
            {
            }
        };

        struct PackageEntry
        {
            int32_t package;
            uint32_t offset;
            uint32_t size;
        };

        // Empty directories, packages disabled, no package, empty map; becomes the singleton.
        FileSystem();
        // Closes the package when still open and stops being the singleton when it is the one.
        ~FileSystem();
        FileSystem(const FileSystem&) = delete;
        FileSystem& operator=(const FileSystem&) = delete;

        static FileSystem* Get() { return _singleton; }

        // Sets up the directories, enables packages, loads the package and makes sure the save folder exists. False
        // only when the save folder is unknown or cannot be made (the fatal-error text then says so).
        bool Startup();
        // Closes the package file.
        void Shutdown();

        // The folder of the process's executable, ending with "\"; empty when the platform cannot tell it.
        static System::Filename GetRootDirectory();
        // Source folder: root + "..\resource\"; data folder: root + platform name + build name + "\" (WinData\).
        void SetupDirectories();
        System::Filename GetSourceDirectory() const { return _sourceDirectory; }
        // Points the source folder (ending with "\") elsewhere: the data builder reads the sources of the folder it is
        // given, and records and checks their times relative to it.
        void SetSourceDirectory(const System::Filename& directory) { _sourceDirectory = directory; }
        System::Filename GetDataDirectory() const { return _dataDirectory; }
        // The folder "Duskhold" in the user's Documents folder, ending with "\". When the shell cannot name the
        // Documents folder, appends a fatal-error text with the stop flag set and returns an empty name. Creates
        // nothing.
        static System::Filename GetSaveDirectory();
        // The save folder, created with every folder along it when missing. False when it is unknown or cannot be
        // made; the fatal-error text (stop flag set) then says so.
        static bool CreateSaveDirectory();
        // The package of that number in the data folder.
        System::Filename GetPackageFilename(int32_t number) const;
        // Whether the game's data set is there as start-up found it: the data folder, and package 0 in it with a
        // directory that reads. Otherwise appends to the fatal-error text what was looked for and where (without
        // the stop flag: the caller shuts down and ends), and returns false. The game asks once the engine has
        // started; start-up itself never fails for want of data, since programs that read loose files only start
        // without a package.
        bool CheckDataSet() const;

        void SetPackagesEnabled(bool enabled) { _packagesEnabled = enabled; }
        bool ArePackagesEnabled() const { return _packagesEnabled; }

        // Opens a file for reading: a package entry when the path lies inside the data folder and the package knows
        // the rest of it (letter case and "/" or "\" do not matter), else the loose file when it exists. A record
        // with index NoFile when neither is there.
        FileInfo OpenFile(const System::Filename& path) const;
        // A package entry (as OpenFile finds them) or anything, a folder too, that the platform knows at the path.
        bool Exists(const System::Filename& path) const;
        // Reads count bytes at the record's position. A loose file's position advances by what was read; an entry's
        // advances by count only when all were read. An entry's read is not bounded by the entry's size: it reads on
        // into the package file. True when all count bytes were read.
        bool ReadFile(FileInfo& file, int32_t count, void* data) const;
        // Writes count bytes at the handle's position; the position advances by what was written. True when all
        // were written.
        static bool WriteFile(FileInfo& file, int32_t count, const void* data);
        // Loose file: moves the file pointer there from the start, true when the platform reports that position.
        // Package entry: stores the position, true (not checked against the size).
        static bool SetCurrentFilePos(FileInfo& file, uint32_t position);
        static uint32_t GetCurrentFilePos(const FileInfo& file) { return file.position; }
        static uint32_t GetFileSize(const FileInfo& file) { return file.size; }
        // Closes the handle when valid; the record becomes a new record.
        static void CloseFile(FileInfo& file);

        // Creates the file for writing, without sharing, replacing an existing one; folders are not created. A
        // loose record of size 0, or a record with index NoFile on failure.
        static FileInfo CreateFileW(const System::Filename& path);
        static bool DeleteFileW(const System::Filename& path);
        // Creates every folder along the path: each prefix ending at a "\" or "/". What follows the last separator
        // is a file name and is not created. Failures (folder exists, drive root) are ignored; always true.
        static bool CreatePath(const System::Filename& path);

        // The file's last-write time as a platform file time (100-nanosecond units since 1 January 1601); 0 when the
        // file cannot be opened for reading or the time cannot be read.
        static uint64_t GetFileTimeStamp(const System::Filename& path);
        // Gives the existing file that last-write time; true on success.
        static bool SetFileTimeStamp(uint64_t time, const System::Filename& path);
        // Gives the destination the source's time stamp; false when the source has none.
        static bool MakeCurrent(const System::Filename& source, const System::Filename& destination);
        // Both stamps known and equal.
        static bool IsCurrent(const System::Filename& a, const System::Filename& b);
        static bool IsCurrent(uint64_t time, const System::Filename& path);

    private:
        friend class ::Engine::Engine;
        friend class FileSystemTestAccess;

        using PackageMap = Collection::Map<System::Filename, PackageEntry>;

        // Reads the directory of package 0 into the map, when packages are enabled. A damaged directory leaves the
        // map empty and the package closed.
        void LoadPackages();
        bool ReadPackageDirectory();
        // Creates the folder (ending with "\") and every folder along it; false with the fatal-error text (stop flag
        // set) when it is not a folder afterwards.
        static bool CreateSaveFolder(const System::Filename& directory);
        // The map's entry for a path inside the data folder; null when there is none or packages are disabled.
        const PackageEntry* FindPackageEntry(const System::Filename& path) const;

        // The loose-file halves of the operations above.
        static FileInfo PlatformOpenFile(const System::Filename& path);
        static FileInfo PlatformCreateFile(const System::Filename& path);
        static bool PlatformReadFile(FileInfo& file, int32_t count, void* data);
        static bool PlatformWriteFile(FileInfo& file, int32_t count, const void* data);
        static bool PlatformSetFilePos(FileInfo& file, uint32_t position);
        static void PlatformCloseFile(FileInfo& file);
        static bool PlatformExists(const System::Filename& path);
        // Reads count bytes at an explicit offset of the package file, leaving its record untouched.
        bool ReadPackage(uint64_t offset, int32_t count, void* data) const;

        System::Filename _sourceDirectory;
        System::Filename _dataDirectory;
        bool _packagesEnabled;
        FileInfo _packageFile;
        PackageMap _packageMap;

        static FileSystem* _singleton;
    };
}
