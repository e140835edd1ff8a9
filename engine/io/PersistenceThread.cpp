/*
 * Carries out one save-file request per run of the worker thread. The chosen operation takes its
 * input from the request fields, leaves its results in those same fields and hands back a status,
 * which is published last. A save packs its deferred blocks, lays out the offsets and writes a
 * temporary file that then replaces the target. An info request fills the block table, and a load
 * uses the table held at that moment to find the bytes for the caller's buffers. A list request
 * walks the folder and can pick one block out of the files it finds.
 */
#include "io/PersistenceThread.h"

#include "io/CompressedMemoryStream.h"
#include "io/DeferredCompressedStream.h"
#include "io/FileSystem.h"
#include "system/Filename.h"

#include <windows.h>

namespace IO
{
    namespace
    {
        // The file system moves at most an int's worth of bytes per call.
        constexpr uint32_t LargestTransfer = 0x40000000u;

        // Writes from the file's current position, so successive calls append. Size 0 succeeds
        // without touching the file. After a failure the earlier chunks may already be in the
        // file, so the caller has to discard it.
        bool WriteAll(FileSystem::FileInfo& file, const void* data, uint32_t size)
        {
            const uint8_t* bytes = static_cast<const uint8_t*>(data);
            while (size > 0)
            {
                // A size of 0x90000000 goes out as 0x40000000, 0x40000000 and 0x10000000, each of
                // which stays positive as an int32_t.
                const uint32_t chunk = size < LargestTransfer ? size : LargestTransfer;
                if (!FileSystem::WriteFile(file, static_cast<int32_t>(chunk), bytes))
                    return false;
                bytes += chunk;
                size -= chunk;
            }
            return true;
        }

        // The counterpart of WriteAll: reads on from the current position, which is how the table
        // follows the header without a seek. On failure the destination may be partly filled and
        // must not be used.
        bool ReadAll(FileSystem& fileSystem, FileSystem::FileInfo& file, void* data, uint32_t size)
        {
            uint8_t* bytes = static_cast<uint8_t*>(data);
            while (size > 0)
            {
                const uint32_t chunk = size < LargestTransfer ? size : LargestTransfer;
                if (!fileSystem.ReadFile(file, static_cast<int32_t>(chunk), bytes))
                    return false;
                bytes += chunk;
                size -= chunk;
            }
            return true;
        }

        // Whether a block lies inside a file of that size, after the header and a table of that many entries.
        bool BlockFits(const PersistenceThread::TableEntry& entry, uint32_t count, uint32_t fileSize)
        {
            // The sum is taken in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in
            // 32 bits and pass. With two entries the data starts at 28, so a block at 28 of 100
            // bytes just fits a file of 128.
            return entry.offset >= PersistenceThread::DataStart(count) &&
                   uint64_t(entry.offset) + entry.size <= fileSize;
        }

        bool IsOpen(const FileSystem::FileInfo& file) { return file.packageIndex != -1; }

        // Opens the request's file for reading; the file system, or null when there is none or the file won't open.
        FileSystem* OpenForReading(const System::String& name, FileSystem::FileInfo& file)
        {
            FileSystem* fileSystem = FileSystem::Get();
            if (fileSystem == nullptr)
                return nullptr;
            file = fileSystem->OpenFile(System::Filename(name));
            // A non-null result obliges the caller to close the file; after null there is nothing
            // to close.
            return IsOpen(file) ? fileSystem : nullptr;
        }
    }

    // The status starts as Finished, not Pending, so a worker that has had no request yet does not
    // look busy.
    PersistenceThread::PersistenceThread()
        : System::Thread(StackSize), _filename(), _status(Finished), _operation(SaveOperation), _header{0, 0},
          _blockTable(), _blockData(), _saveList(), _listBlockId(NoListBlock), _listBlockBudget(0), _listBytes()
    {
    }

    PersistenceThread::~PersistenceThread()
    {
        // The thread has to end here, while the fields that Run uses still exist; the base class
        // destructor runs only after they are destroyed.
        StopThread();
    }

    void PersistenceThread::Run()
    {
        // An unknown operation ends as Failed. Leaving the status at Pending would keep the store
        // waiting for a result.
        uint32_t status = Failed;
        switch (_operation)
        {
        case SaveOperation:
            status = WriteSaveFile();
            break;
        case LoadOperation:
            status = ReadSaveBlocks();
            break;
        case DeleteOperation:
            status = DeleteSaveFile();
            break;
        case InfoOperation:
            status = ReadSaveInfo();
            break;
        case ListOperation:
            status = ListSaveFiles();
            break;
        default:
            break;
        }
        // Last: the results are complete once the main thread sees a non-zero status.
        _status.store(status, std::memory_order_release);
    }

    uint32_t PersistenceThread::WriteSaveFile()
    {
        // The deferred blocks are packed first; the offsets follow from the sizes. The containers go with the
        // request.
        const int32_t count = _blockTable.GetCount();
        // Parallel to the table, with null where the block's bytes were supplied ready in
        // _blockData. The containers own the packed bytes until the file is written.
        Collection::Array<CompressedMemoryStream*> containers;
        containers.SetCount(count, nullptr);
        bool packed = true;
        // Kept in 64 bits so that a total beyond 4 GiB is noticed below. Blocks of 100 and 50
        // bytes get the offsets 28 and 128, and the file ends at 178.
        uint64_t offset = DataStart(static_cast<uint32_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            // The deferred list may be shorter than the table; blocks beyond its end count as
            // ready.
            if (i < _deferredBlocks.GetCount() && _deferredBlocks[i] != nullptr)
            {
                containers[i] = new CompressedMemoryStream();
                // Pack stands first in the expression, so it runs for the remaining blocks even
                // after one has failed, while a single failure still fails the save.
                packed = _deferredBlocks[i]->Pack(*containers[i]) && packed;
                // This points into the container's own memory, so the container must outlive
                // WriteBlocks. The packed size has to be stored before the offset moves on.
                _blockData[i] = containers[i]->GetMemoryStream().GetData();
                _blockTable[i].size = containers[i]->GetMemoryStream().GetSize();
            }
            _blockTable[i].offset = static_cast<uint32_t>(offset);
            offset += _blockTable[i].size;
        }
        // Offsets were cut to 32 bits above, which does no harm because a total that does not fit
        // is refused here, before any file is created.
        const uint32_t status = packed && offset <= 0xFFFFFFFFull ? WriteBlocks() : Failed;
        for (int32_t i = 0; i < count; ++i)
        {
            // The table's pointer into the container is dropped before the container goes, or
            // _blockData would be left dangling. Pointers that came with the request stay.
            if (containers[i] != nullptr)
                _blockData[i] = nullptr;
            delete containers[i];
        }
        // Emptied so that the next save does not pack these writers again.
        _deferredBlocks.Clear();
        return status;
    }

    uint32_t PersistenceThread::WriteBlocks()
    {
        const System::Filename target(_filename);
        // The old file stays untouched until the new one is complete.
        const System::Filename temporary(_filename + L".tmp");
        // The temporary file lies in the target's folder, so creating the target's path serves
        // both.
        FileSystem::CreatePath(target);
        FileSystem::FileInfo file = FileSystem::CreateFileW(temporary);
        if (!IsOpen(file))
            return Failed;

        const int32_t count = _blockTable.GetCount();
        // The header is written as the request prepared it. Its count must equal the table's,
        // because readers derive the table's length and the start of the data from it.
        bool written = WriteAll(file, &_header, sizeof(_header)) &&
                       WriteAll(file, _blockTable.GetData(), uint32_t(sizeof(TableEntry)) * count);
        // Nothing seeks here: the blocks land on their offsets only because they are written in
        // table order without gaps, the way WriteSaveFile added them up.
        for (int32_t i = 0; written && i < count; ++i)
            written = WriteAll(file, _blockData[i], _blockTable[i].size);
        // Closed before the move, since Windows does not rename a file that is open without delete
        // sharing.
        FileSystem::CloseFile(file);

        // The test of written comes first, so an incomplete file never replaces the old save.
        // Either failure removes the temporary file.
        if (!written || !PlatformReplaceFile(temporary, target))
        {
            FileSystem::DeleteFileW(temporary);
            return Failed;
        }
        return Finished;
    }

    // Leaves the header in _header and the table in _blockTable. The table is filled only after
    // the version and length checks pass, so its content counts only when the status is Finished.
    uint32_t PersistenceThread::ReadSaveInfo()
    {
        FileSystem::FileInfo file;
        FileSystem* opened = OpenForReading(_filename, file);
        if (opened == nullptr)
            return Failed;
        FileSystem& fileSystem = *opened;

        uint32_t status = Finished;
        const uint32_t fileSize = FileSystem::GetFileSize(file);
        if (!ReadAll(fileSystem, file, &_header, sizeof(_header)))
            status = Failed;
        else if (_header.version != FileVersion)
            status = WrongVersion;
        else if (DataStart(_header.count) > fileSize)
            status = Failed;  // a table longer than the file: nothing of it is read
        else
        {
            // The count is 16 bits wide, so the table takes at most 65535 x 12 = 786420 bytes.
            _blockTable.SetCount(_header.count);
            if (!ReadAll(fileSystem, file, _blockTable.GetData(), uint32_t(sizeof(TableEntry)) * _header.count))
            {
                // A partly read table must not pass for a real one.
                _blockTable.Clear();
                status = Failed;
            }
            // A block outside the file, or over its header and table, is unreadable: it keeps its id with no size,
            // and a load that names it fails.
            for (int32_t i = 0; i < _blockTable.GetCount(); ++i)
            {
                // With two entries in a file of 100 bytes, offset 20 lies in the table and offset
                // 90 with size 20 ends at 110; both become {id, 0, 0}. Offset 0 is below the data
                // start, so BlockFits refuses the entry again at load time.
                if (!BlockFits(_blockTable[i], _header.count, fileSize))
                    _blockTable[i] = {_blockTable[i].id, 0, 0};
            }
        }
        FileSystem::CloseFile(file);
        return status;
    }

    // Needs _blockTable to describe this file already, and each non-null buffer to hold at least
    // its entry's size.
    uint32_t PersistenceThread::ReadSaveBlocks()
    {
        FileSystem::FileInfo file;
        FileSystem* opened = OpenForReading(_filename, file);
        if (opened == nullptr)
            return Failed;
        FileSystem& fileSystem = *opened;

        // The file may have changed since its table was read: every block is checked against it again.
        const uint32_t fileSize = FileSystem::GetFileSize(file);
        const uint32_t count = static_cast<uint32_t>(_blockTable.GetCount());
        const int32_t blocks = _blockData.GetCount() < _blockTable.GetCount() ? _blockData.GetCount()
                                                                               : _blockTable.GetCount();
        uint32_t status = Finished;
        for (int32_t i = 0; i < blocks; ++i)
        {
            if (_blockData[i] == nullptr)
                continue;
            const TableEntry& entry = _blockTable[i];
            // The order matters: the check guards the seek, and the seek positions the read.
            // Seeking for each block lets a load skip any of them.
            if (!BlockFits(entry, count, fileSize) || !FileSystem::SetCurrentFilePos(file, entry.offset) ||
                !ReadAll(fileSystem, file, _blockData[i], entry.size))
            {
                // One unreadable block fails the whole load; buffers filled before it keep their
                // bytes.
                status = Failed;
                break;
            }
        }
        FileSystem::CloseFile(file);
        return status;
    }

    uint32_t PersistenceThread::DeleteSaveFile()
    {
        return FileSystem::DeleteFileW(System::Filename(_filename)) ? Finished : Failed;
    }

    uint32_t PersistenceThread::ListSaveFiles()
    {
        const System::Filename pattern(_filename);
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(pattern, &found);
        if (search == INVALID_HANDLE_VALUE)
        {
            // Fetched at once, before another call can overwrite the thread's last error. A
            // missing folder or no match means an empty list, not a failure.
            const DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES
                       ? Finished
                       : Failed;
        }
        do
        {
            // In a do-while loop, continue jumps to the condition, so the search still moves on to
            // the next file.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                continue;
            // The platform's pattern may also match longer extensions through short names: only ".sav" itself.
            const System::Filename name(found.cFileName);
            if (name.GetPathExtension() != L"sav")
                continue;
            SaveGameInfo info;
            // The high half is widened before the shift, because shifting a 32-bit value by 32 is
            // undefined.
            info.time = (uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
            info.name = name.GetPathFilename();
            // A block that cannot be read does not drop the file from the list; its entry just
            // keeps a block size of 0.
            if (_listBlockId != NoListBlock)
                ReadListedBlock(info);
            _saveList.Add(info);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return Finished;
    }

    // Works on a local header and local entries, so listing leaves _header and _blockTable alone.
    void PersistenceThread::ReadListedBlock(SaveGameInfo& info)
    {
        // The pattern's folder and the found name.
        const System::Filename pattern(_filename);
        const System::String folder = pattern.GetPathDirectory();
        // No separator is added, so the folder has to bring its own. The extension goes back on
        // because the listed name lacks it.
        const System::String path = folder + info.name + L".sav";
        FileSystem::FileInfo file;
        FileSystem* opened = OpenForReading(path, file);
        if (opened == nullptr)
            return;
        FileSystem& fileSystem = *opened;
        const uint32_t fileSize = FileSystem::GetFileSize(file);
        Header header{0, 0};
        TableEntry found{_listBlockId, 0, 0};
        bool readable = ReadAll(fileSystem, file, &header, sizeof(header)) && header.version == FileVersion &&
                        DataStart(header.count) <= fileSize;
        bool located = false;
        // Reads entry by entry and stops at the first match, so with duplicate ids the first one
        // counts.
        for (uint32_t i = 0; readable && !located && i < header.count; ++i)
        {
            TableEntry entry{};
            readable = ReadAll(fileSystem, file, &entry, sizeof(entry));
            located = readable && entry.id == _listBlockId;
            if (located)
                found = entry;
        }
        const uint32_t start = static_cast<uint32_t>(_listBytes.GetCount());
        // With a budget of 1000 and 900 bytes held, a block of 200 is passed over, while a later
        // one of 50 still gets in.
        if (located && found.size > 0 && BlockFits(found, header.count, fileSize) &&
            uint64_t(start) + found.size <= _listBlockBudget && FileSystem::SetCurrentFilePos(file, found.offset))
        {
            _listBytes.SetCount(static_cast<int32_t>(start + found.size));
            // The entry records a start index, not a pointer, so it stays valid as the array
            // grows. After a failed read the array shrinks back, so the lost block uses up no
            // budget.
            if (ReadAll(fileSystem, file, _listBytes.GetData() + start, found.size))
            {
                info.blockStart = start;
                info.blockSize = found.size;
            }
            else
                _listBytes.SetCount(static_cast<int32_t>(start));
        }
        FileSystem::CloseFile(file);
    }

    bool PersistenceThread::PlatformReplaceFile(const System::String& from, const System::String& to)
    {
        // Write-through makes the call return only once the move has reached the disk. Copying is
        // not allowed, so both names must be on one volume, as they are for a save.
        return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
}
