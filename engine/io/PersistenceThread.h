#pragma once

#include "system/Thread.h"
#include "system/String.h"
#include "collection/Array.h"

#include <atomic>
#include <cstdint>

namespace IO
{
    class DeferredCompressedStream;
    class Persistence;

    // The save-file worker of the persistence store: writes, reads, deletes, inspects and lists save files on its own
    // thread, one request at a time, so that the main thread never waits for the disk.
    //
    // A save's block may come as a deferred writer of its plain bytes: the worker makes its container (the codec's
    // work) before the file is written.
    //
    // A save file is a 4-byte header {version 1, block count N}, a table of N entries {id, offset, size} (12 bytes
    // each) and the blocks' bytes back to back in table order, all little-endian, starting at 4 + 12 x N.
    //
    // The store prepares each request in these fields while the worker is idle, sets the status to 0 and starts the
    // thread; the worker stores the results, then the final status. The store reads results only once the status is
    // non-zero and the worker no longer runs: the start event and the status hand the fields back and forth.
    class PersistenceThread : public System::Thread
    {
    public:
        static constexpr uint32_t StackSize = 0x8000;
        static constexpr uint16_t FileVersion = 1;
        // A list's block id that reads no block of the listed files.
        static constexpr uint32_t NoListBlock = 0xFFFFFFFFu;

        enum Operation : uint32_t
        {
            SaveOperation = 0,    // write a file
            LoadOperation = 1,    // read blocks
            DeleteOperation = 2,  // delete a file
            InfoOperation = 3,    // read the header and block table
            ListOperation = 4,    // list the save files
        };

        enum Status : uint32_t
        {
            Pending = 0,
            Finished = 1,
            Failed = 2,
            WrongVersion = 3,
        };

        // One entry of the save list.
        struct SaveGameInfo
        {
            uint64_t time = 0;    // last write, the platform's file time (100 ns units since 1601, UTC)
            System::String name;  // without folder and extension
            // The file's block that the list read with it (Persistence::BeginGetSaveGameList): where its bytes start
            // in the list's bytes, and their count (0: none read).
            uint32_t blockStart = 0;
            uint32_t blockSize = 0;
        };

        struct Header
        {
            uint16_t version;
            uint16_t count;
        };
        static_assert(sizeof(Header) == 4, "the header is stored as one 4-byte unit");

        struct TableEntry
        {
            uint32_t id;
            uint32_t offset;  // from the start of the file
            uint32_t size;
        };
        static_assert(sizeof(TableEntry) == 12, "table entries are stored as they are held");

        PersistenceThread();
        ~PersistenceThread();

        // Lets a started request finish, then ends the thread. Safe to call more than once.
        void Stop() { StopThread(); }

        // Bytes in front of the first block of a file of that many blocks.
        static uint64_t DataStart(uint32_t count) { return sizeof(Header) + uint64_t(sizeof(TableEntry)) * count; }

    private:
        void Run() override;

        // Each returns the request's final status.
        uint32_t WriteSaveFile();
        // Writes the file of the packed blocks at their offsets.
        uint32_t WriteBlocks();
        uint32_t ReadSaveInfo();
        uint32_t ReadSaveBlocks();
        uint32_t DeleteSaveFile();
        uint32_t ListSaveFiles();
        // Appends the listed file's block of the list's id to the list's bytes while they stay within the list's
        // budget; the entry's block is left empty otherwise, and when the file or its table cannot be read.
        void ReadListedBlock(SaveGameInfo& info);

        // Moves the finished temporary file over the save file, replacing it.
        static bool PlatformReplaceFile(const System::String& from, const System::String& to);

        System::String _filename;         // the request's file; for a list, the search pattern
        std::atomic<uint32_t> _status;
        uint32_t _operation;
        Header _header;
        Collection::Array<TableEntry> _blockTable;
        Collection::Array<uint8_t*> _blockData;  // parallel to the table; null: skip that block
        // A save's blocks to pack first, parallel to the table (null: the block's bytes are in _blockData).
        Collection::Array<const DeferredCompressedStream*> _deferredBlocks;
        Collection::Array<SaveGameInfo> _saveList;
        // A list's request to read a block of each listed file: its id (NoListBlock: none), the most bytes of the
        // blocks together, and the blocks read, back to back.
        uint32_t _listBlockId;
        uint32_t _listBlockBudget;
        Collection::Array<uint8_t> _listBytes;

        friend class Persistence;
    };
}
