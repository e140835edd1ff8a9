#pragma once

#include "system/Api.h"
#include "system/String.h"
#include "system/Filename.h"
#include "collection/Map.h"
#include "io/PersistenceThread.h"

#include <cstdint>

namespace IO
{
    class DeferredCompressedStream;

    // The engine-wide store of what the system keeps between runs. Its settings half: every setting is a text in one
    // map, named by its group and key joined without a separator ("Video" + "Width" = "VideoWidth", compared case
    // by case), read from the product's registry key at start-up and written back to it on request. Callers read and
    // write booleans ("true"/"false") and integers ("%i"); there are no defaults in the store: a caller keeps its own
    // value when a setting is absent. Main thread only.
    //
    // Its save-file half: save files "<save path>Save\<name>.sav" are written, read, deleted, inspected and listed by
    // the worker thread, one request at a time. A Begin call hands the worker a request and returns at once; the
    // caller polls GetStatus until it is non-zero and only then reads the results. All members are called on the
    // main thread; the worker never touches the settings.
    class QUENDLE_API Persistence
    {
    public:
        // One block of a save or load request: the bytes to write, or the buffer to fill. A save's block may
        // instead be a deferred writer (data and size then unused): the worker makes its container and writes that.
        struct SaveBlock
        {
            void* data;
            uint32_t size;
            uint32_t id;
            const DeferredCompressedStream* deferred = nullptr;
        };
        using SaveGameInfo = PersistenceThread::SaveGameInfo;

        // The longest setting name and value text, in units with the terminator; registry values beyond them are
        // passed over.
        static constexpr int32_t NameCapacity = 1024;
        static constexpr int32_t ValueCapacity = 512;

        Persistence();
        // Does not write the settings. A request in progress finishes first.
        ~Persistence();
        Persistence(const Persistence&) = delete;
        Persistence& operator=(const Persistence&) = delete;

        // Reads the settings and takes the file system's save directory as the save path. Always succeeds.
        bool Startup();
        // Writes the settings when asked to.
        void Shutdown(bool writeSettings);

        // False, with the value untouched, when the setting is absent. A boolean is true only for the exact text
        // "true"; an integer is read as signed decimal (leading blanks, one sign, up to the first non-digit, clamped
        // to 32 bits; no digits give 0).
        bool Get(const wchar_t* group, const wchar_t* key, bool& value) const;
        bool Get(const wchar_t* group, const wchar_t* key, int32_t& value) const;
        // Inserts the setting or replaces its text.
        void Set(const wchar_t* group, const wchar_t* key, bool value);
        void Set(const wchar_t* group, const wchar_t* key, int32_t value);

        // Replaces the whole map with the text values of the registry key; values set since the last write are lost.
        // Values that are not text or do not fit the buffers are skipped, and the values after them still read.
        void ReadSettings();
        // Writes every setting to the registry key, then deletes the key's values that the map does not hold, so
        // that the key mirrors the map. Values whose names do not fit the name buffer are left alone.
        void WriteSettings() const;

        // Requests; each returns false while another request is pending or running, changing nothing. A request that
        // cannot be carried out (a negative count, more blocks than a file holds, blocks beyond 4 GB in all, a block
        // without data, a load buffer smaller than its block) is refused: false, with the status set to failed.
        //
        // Writes the blocks in this order; the old file is replaced only once the new one is complete. The caller
        // keeps the blocks (and their deferred writers) unchanged until the request is over.
        bool BeginSave(const System::String& name, int32_t count, const SaveBlock* blocks);
        // Reads the header and block table of the file.
        bool BeginGetSaveGameInfo(const System::String& name);
        // Reads the named blocks of the file, each into its buffer, taking offsets and sizes from the block table
        // that the last info (or save) request left. Ids the table lacks are ignored.
        bool BeginLoad(const System::String& name, int32_t count, const SaveBlock* blocks);
        bool BeginDelete(const System::String& name);
        // Lists the save files of the file system's save directory (not the save path), in the platform's order. With a
        // block id, the same request also reads each listed file's block of that id, while the blocks read stay within
        // the budget of bytes together (GetSaveBlock): a listing with the files' pictures costs one request.
        bool BeginGetSaveGameList(uint32_t blockId = PersistenceThread::NoListBlock, uint32_t budget = 0);

        // 0 while a request is pending or running; then 1 finished, 2 failed, 3 the file's version is not 1.
        uint32_t GetStatus() const;
        // Returns once no request is pending or running: the worker is done with the blocks it was handed. For an
        // owner of blocks that goes while the game still runs (the game quits during a save).
        void WaitForRequest();
        // The size the block table gives the first block of that id; 0 when there is none, when the block lies
        // outside its file, or while the worker runs.
        uint32_t GetDataSize(uint32_t id) const;
        // The save list; empty while the worker runs (an index outside the list gives an empty entry too).
        int32_t GetSaveCount() const;
        SaveGameInfo GetSaveInfo(int32_t index) const;
        // The bytes of the block the list read of the entry, valid until the next request; null (size 0) when none
        // was read: no such block, an unreadable file, the budget spent, or while the worker runs.
        const uint8_t* GetSaveBlock(int32_t index, uint32_t& size) const;
        // Frees the blocks the list read (the list's entries stay); nothing while the worker runs.
        void ReleaseSaveBlocks();

        // The folder that holds the "Save" folder of the save files, ending with a separator.
        System::String GetSavePath() const { return _savePath; }
        void SetSavePath(const System::String& path) { _savePath = path; }

        static Persistence* Get() { return _singleton; }

    private:
        // True while a request is pending or running.
        bool IsBusy() const;
        // Ends a request refused before it reached the worker.
        bool Refuse();
        // "<save path>Save\<name>.sav".
        System::Filename GetSaveFilename(const System::String& name) const;
        // Sets the status to pending and wakes the worker.
        bool StartRequest(uint32_t operation);

        using SettingsMap = Collection::Map<System::String, System::String>;

        static System::String FullName(const wchar_t* group, const wchar_t* key);
        void Store(const wchar_t* group, const wchar_t* key, const System::String& text);
        // Whether a registry value of that name is one of the map's settings. The registry does not tell names apart
        // by letter case, so neither does this: a setting is never deleted right after it was written.
        bool HoldsRegistryName(const wchar_t* name) const;

        SettingsMap _settings;
        PersistenceThread _worker;
        System::String _savePath;

        static Persistence* _singleton;
    };
}
