/*
 * Mirrors a map of settings to the registry and hands save-file work to a worker thread. Get and
 * Set touch only the map; ReadSettings and WriteSettings move it from and to the registry. A Begin
 * method turns the call down while a request is active, then fills the worker's fields and ends in
 * StartRequest. The block table that a save or info request leaves in the worker is what BeginLoad
 * and GetDataSize search. The fields have no lock, so each access to them here has to follow a
 * check that the worker is idle.
 */
#include "io/Persistence.h"

#include "io/DeferredCompressedStream.h"
#include "io/FileSystem.h"
#include "io/Registry.h"
#include "collection/Array.h"

#include <cwchar>
#include <windows.h>

namespace IO
{
    namespace
    {
        // Calls visit with each value name of the key that fits a buffer of Persistence::NameCapacity units and
        // passes over the others: a longer name does not end the walk. The names are asked for in a buffer that
        // holds any name the registry can hold, since a name that does not fit ends the key's enumeration.
        template <typename Visit>
        void ForEachSettingName(Registry& registry, Visit visit)
        {
            Collection::Array<wchar_t> name;
            name.SetCount(Registry::MaxValueNameLength + 1);
            while (registry.NextKey(name.GetData(), name.GetCount()))
            {
                // The terminator must fit too: a name of 1023 units is visited, one of 1024 is
                // passed over.
                if (wcsnlen(name.GetData(), Persistence::NameCapacity) < static_cast<size_t>(Persistence::NameCapacity))
                    visit(static_cast<const wchar_t*>(name.GetData()));
            }
        }
    }

    Persistence* Persistence::_singleton = nullptr;

    Persistence::Persistence() : _settings(), _worker(), _savePath()
    {
        _singleton = this;
    }

    Persistence::~Persistence()
    {
        // The worker may still be using the request's fields: it ends before any of them goes.
        _worker.Stop();
        _savePath = System::String();
        _settings.Clear();
        // A Persistence constructed later has taken over the pointer, which must then stay as it
        // is.
        if (_singleton == this)
            _singleton = nullptr;
    }

    bool Persistence::Startup()
    {
        ReadSettings();
        _savePath = FileSystem::GetSaveDirectory();
        return true;
    }

    void Persistence::Shutdown(bool writeSettings)
    {
        if (writeSettings)
            WriteSettings();
    }

    System::String Persistence::FullName(const wchar_t* group, const wchar_t* key)
    {
        // Without a separator, "A" + "BC" and "AB" + "C" name the same setting, so groups and keys
        // must be chosen not to collide.
        return System::String(group) + key;
    }

    bool Persistence::Get(const wchar_t* group, const wchar_t* key, bool& value) const
    {
        auto found = _settings.Find(FullName(group, key));
        if (!found.IsValid())
            return false;
        value = found->value == L"true";
        return true;
    }

    bool Persistence::Get(const wchar_t* group, const wchar_t* key, int32_t& value) const
    {
        auto found = _settings.Find(FullName(group, key));
        if (!found.IsValid())
            return false;
        value = System::String::ToInteger(found->value);
        return true;
    }

    void Persistence::Set(const wchar_t* group, const wchar_t* key, bool value)
    {
        Store(group, key, System::String(value ? L"true" : L"false"));
    }

    void Persistence::Set(const wchar_t* group, const wchar_t* key, int32_t value)
    {
        Store(group, key, System::String::Format(L"%i", value));
    }

    void Persistence::Store(const wchar_t* group, const wchar_t* key, const System::String& text)
    {
        const System::String name = FullName(group, key);
        auto entry = _settings.Insert(name, text);
        // Assigned after the insert so that the new text holds even when the entry was already in
        // the map.
        entry->value = text;
    }

    void Persistence::ReadSettings()
    {
        _settings.Clear();

        Registry registry(nullptr);
        wchar_t text[ValueCapacity];
        ForEachSettingName(registry, [&](const wchar_t* name) {
            // The size is given in bytes, not units: 512 units of two bytes each make 1024.
            if (registry.Read(name, text, sizeof(text)))
                _settings.Insert(System::String(name), System::String(text));
        });
    }

    void Persistence::WriteSettings() const
    {
        {
            Registry registry(nullptr);
            for (auto entry = _settings.GetFirst(); entry.IsValid(); entry.Next())
                registry.Write(entry->key, entry->value.Get());
        }

        Registry registry(nullptr);
        // Stale names are gathered first and removed after the walk, so that the key does not
        // change while it is being enumerated.
        Collection::Array<System::String> stale;
        ForEachSettingName(registry, [&](const wchar_t* name) {
            if (!HoldsRegistryName(name))
                stale.Add(System::String(name));
        });
        for (int32_t i = 0; i < stale.GetCount(); ++i)
            registry.Remove(stale[i]);
    }

    bool Persistence::HoldsRegistryName(const wchar_t* name) const
    {
        // The exact lookup settles the usual case; the walk over the whole map is needed only for
        // names that differ in letter case, such as "videowidth" in the registry for the setting
        // "VideoWidth".
        if (_settings.Find(System::String(name)).IsValid())
            return true;
        for (auto entry = _settings.GetFirst(); entry.IsValid(); entry.Next())
        {
            // The length -1 tells the call that the name ends at its terminator, and TRUE makes it
            // ignore case.
            if (CompareStringOrdinal(entry->key.Get(), entry->key.GetLength(), name, -1, TRUE) == CSTR_EQUAL)
                return true;
        }
        return false;
    }

    // The save-file half. The worker's fields are written here only while it is idle (status non-zero, not running)
    // and read here only then; the status is stored last by the worker.

    bool Persistence::IsBusy() const
    {
        // Both tests are needed: the pending status covers the time before the worker gets going,
        // and IsRunning the time after it has stored its result but is not yet idle.
        return _worker._status.load(std::memory_order_acquire) == PersistenceThread::Pending || _worker.IsRunning();
    }

    uint32_t Persistence::GetStatus() const
    {
        // A final status already stored is held back until the worker has stopped running, so a
        // caller that sees it may read the results and start the next request.
        if (_worker.IsRunning())
            return PersistenceThread::Pending;
        return _worker._status.load(std::memory_order_acquire);
    }

    void Persistence::WaitForRequest() { _worker.WaitForFinish(); }

    bool Persistence::Refuse()
    {
        // Called only after IsBusy returned false, so the worker is not storing a status of its
        // own at the same time.
        _worker._status.store(PersistenceThread::Failed, std::memory_order_release);
        return false;
    }

    bool Persistence::StartRequest(uint32_t operation)
    {
        // The order matters: the request's fields come first, then the pending status, then the
        // wake-up. Were the status set after Start, it could overwrite the worker's result, and
        // the request would look pending forever.
        _worker._operation = operation;
        _worker._status.store(PersistenceThread::Pending, std::memory_order_release);
        _worker.Start();
        return true;
    }

    System::Filename Persistence::GetSaveFilename(const System::String& name) const
    {
        return System::Filename(_savePath + L"Save\\" + name + L".sav");
    }

    bool Persistence::BeginSave(const System::String& name, int32_t count, const SaveBlock* blocks)
    {
        if (IsBusy())
            return false;
        // The file's block count is stored in 16 bits, so 65535 blocks are the most a save can
        // hold.
        if (count < 0 || count > 0xFFFF || (count > 0 && blocks == nullptr))
            return Refuse();
        // Every offset must fit its 32-bit field.
        uint64_t end = PersistenceThread::DataStart(static_cast<uint32_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            // A null pointer is accepted only with size 0.
            if (blocks[i].data == nullptr && blocks[i].size != 0)
                return Refuse();
            // A deferred block is counted at the most its container can take.
            end += blocks[i].deferred != nullptr ? blocks[i].deferred->GetPackedBound() : blocks[i].size;
        }
        // The sum is kept in 64 bits: two blocks of 0x80000000 bytes exceed the limit here, while
        // a 32-bit sum would wrap back to the data start and pass.
        if (end > 0xFFFFFFFFu)
            return Refuse();

        // Nothing of the worker's but its status changes before this point, so a refused save
        // leaves the previous block table usable.
        _worker._filename = GetSaveFilename(name);
        _worker._header.version = PersistenceThread::FileVersion;
        _worker._header.count = static_cast<uint16_t>(count);
        // The three arrays run in parallel: entry i of each describes the same block.
        _worker._blockTable.SetCount(count);
        _worker._blockData.SetCount(count);
        _worker._deferredBlocks.SetCount(count);
        // The worker sets the offsets once the deferred blocks are packed.
        for (int32_t i = 0; i < count; ++i)
        {
            _worker._blockTable[i] = {blocks[i].id, 0, blocks[i].size};
            _worker._blockData[i] = static_cast<uint8_t*>(blocks[i].data);
            _worker._deferredBlocks[i] = blocks[i].deferred;
        }
        return StartRequest(PersistenceThread::SaveOperation);
    }

    bool Persistence::BeginGetSaveGameInfo(const System::String& name)
    {
        if (IsBusy())
            return false;
        _worker._filename = GetSaveFilename(name);
        // The previous file's table is dropped so that its sizes cannot be taken for those of the
        // file now asked about.
        _worker._blockTable.Clear();
        _worker._blockData.Clear();
        return StartRequest(PersistenceThread::InfoOperation);
    }

    // Needs a finished info or save request for the same file beforehand: the name is not compared
    // with the file the table came from.
    bool Persistence::BeginLoad(const System::String& name, int32_t count, const SaveBlock* blocks)
    {
        if (IsBusy())
            return false;
        if (count < 0 || (count > 0 && blocks == nullptr))
            return Refuse();
        // A buffer smaller than its block would be overrun: checked before anything changes.
        const int32_t entries = _worker._blockTable.GetCount();
        for (int32_t i = 0; i < count; ++i)
        {
            for (int32_t e = 0; e < entries; ++e)
            {
                if (_worker._blockTable[e].id == blocks[i].id)
                {
                    // For a block of 100 bytes a buffer of 64 refuses the whole request, and one
                    // of 100 or more passes. A null buffer is not an error; it leaves the block
                    // without a destination.
                    if (blocks[i].data != nullptr && blocks[i].size < _worker._blockTable[e].size)
                        return Refuse();
                    // Only the first table entry with an id counts, here, in the assignment below
                    // and in GetDataSize, so the size checked belongs to the block that is filled.
                    break;
                }
            }
        }

        _worker._filename = GetSaveFilename(name);
        _worker._blockData.SetCount(entries);
        // Pointers from an earlier request must not stay attached to blocks that this one does not
        // name.
        for (int32_t e = 0; e < entries; ++e)
            _worker._blockData[e] = nullptr;
        for (int32_t i = 0; i < count; ++i)
        {
            for (int32_t e = 0; e < entries; ++e)
            {
                if (_worker._blockTable[e].id == blocks[i].id)
                {
                    // If the caller names the same id twice, the later buffer replaces the earlier
                    // one.
                    _worker._blockData[e] = static_cast<uint8_t*>(blocks[i].data);
                    break;
                }
            }
        }
        return StartRequest(PersistenceThread::LoadOperation);
    }

    bool Persistence::BeginDelete(const System::String& name)
    {
        if (IsBusy())
            return false;
        _worker._filename = GetSaveFilename(name);
        return StartRequest(PersistenceThread::DeleteOperation);
    }

    bool Persistence::BeginGetSaveGameList(uint32_t blockId, uint32_t budget)
    {
        if (IsBusy())
            return false;
        // The folder is asked for here, on the main thread, where a failure to find it may be reported.
        const System::String directory = FileSystem::GetSaveDirectory();
        // Cleared before the folder is checked, so a refused listing leaves an empty list rather
        // than the old one.
        _worker._saveList.Clear();
        _worker._listBytes.Clear();
        _worker._listBlockId = blockId;
        _worker._listBlockBudget = budget;
        if (directory.IsEmpty())
            return Refuse();
        // For a listing this field holds a search pattern instead of the name of one file.
        _worker._filename = directory + L"Save\\*.sav";
        return StartRequest(PersistenceThread::ListOperation);
    }

    uint32_t Persistence::GetDataSize(uint32_t id) const
    {
        if (GetStatus() == PersistenceThread::Pending)
            return 0;
        for (int32_t e = 0; e < _worker._blockTable.GetCount(); ++e)
        {
            if (_worker._blockTable[e].id == id)
                return _worker._blockTable[e].size;
        }
        return 0;
    }

    int32_t Persistence::GetSaveCount() const
    {
        if (GetStatus() == PersistenceThread::Pending)
            return 0;
        return _worker._saveList.GetCount();
    }

    Persistence::SaveGameInfo Persistence::GetSaveInfo(int32_t index) const
    {
        if (GetStatus() == PersistenceThread::Pending || index < 0 || index >= _worker._saveList.GetCount())
            return SaveGameInfo();
        return _worker._saveList[index];
    }

    const uint8_t* Persistence::GetSaveBlock(int32_t index, uint32_t& size) const
    {
        size = 0;
        if (GetStatus() == PersistenceThread::Pending || index < 0 || index >= _worker._saveList.GetCount())
            return nullptr;
        const SaveGameInfo& info = _worker._saveList[index];
        // Size 0 marks an entry without block bytes; its start offset is then not used.
        if (info.blockSize == 0)
            return nullptr;
        size = info.blockSize;
        // The blocks of all entries share one array: a start of 300 and a size of 200 mean bytes
        // 300 to 499.
        return _worker._listBytes.GetData() + info.blockStart;
    }

    void Persistence::ReleaseSaveBlocks()
    {
        if (GetStatus() == PersistenceThread::Pending)
            return;
        _worker._listBytes.Clear();
        // The sizes must go to 0 along with the bytes, or GetSaveBlock would hand out pointers
        // based on the cleared array.
        for (int32_t i = 0; i < _worker._saveList.GetCount(); ++i)
            _worker._saveList[i].blockSize = 0;
    }
}
