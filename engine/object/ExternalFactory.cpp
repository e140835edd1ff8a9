/*
 * Keeps resources in a map by canonical path and reads the ones it lacks from their compiled
 * files. FindOrLoad looks in the map under the lock and otherwise reads through LoadInTree; a
 * file's own references come back into FindOrLoad on the same thread, and openTree joins those
 * nested calls into one load that stands or falls together. Load masks decide what Clean destroys,
 * and HoldLocked carries a bit from a resource to what its file named. Two address tables shadow
 * the map for saves, so entries leave through RemoveLocked. Some methods take the lock again while
 * holding it, so it has to be re-entrant.
 */
#include "object/ExternalFactory.h"

#include "collection/Array.h"
#include "io/FileSystem.h"
#include "io/LoadScope.h"
#include "io/Serializer.h"
#include "object/External.h"
#include "system/Error.h"
#include "system/String.h"

namespace
{
    // A file being read through FindOrLoad.
    struct ReadingPath
    {
        // Borrowed from the FindOrLoad call that asked for the file; that string outlives this
        // record, which sits on LoadInTree's stack.
        const System::Filename* path;
        // The file whose data asked for this one; null for the first file of the tree.
        ReadingPath* outer;
        Collection::Array<System::Filename> named;  // the canonical paths the file has named so far
    };

    // The load tree open on a thread: its shared budget, the files being read one inside another and the paths it
    // has added to the cache.
    struct LoadTree
    {
        // Opened with the tree, before its first External::Load, so the load of each file inside
        // joins this scope and draws on the same budget.
        IO::LoadScope budget;
        ReadingPath* reading = nullptr;  // innermost first
        // Counts the files open one inside another, not the files read: a file that names ten
        // others which name nothing reaches depth 2, not 11.
        int32_t depth = 0;
        System::Filename tooDeep;  // the path refused for the depth; empty while the depth holds
        Collection::Array<System::Filename> added;

        // tooDeep is not cleared while the tree lives, so one chain that goes too deep refuses the
        // tree even when its other files would fit.
        bool IsRefused() const { return budget.IsBudgetExhausted() || !tooDeep.IsEmpty(); }

        bool IsBeingRead(const System::Filename& path) const
        {
            // Paths match when neither sorts before the other. The walk covers only the chain of
            // files still open; a file already read to its end is not in it.
            for (const ReadingPath* file = reading; file != nullptr; file = file->outer)
                if (!(path < *file->path) && !(*file->path < path))
                    return true;
            return false;
        }
    };
    // Points at the LoadTree on the stack of the outermost FindOrLoad, and is null when the thread
    // is not loading. Its address also serves as the owner's mark in CacheEntry::pendingTree.
    thread_local LoadTree* openTree = nullptr;
    // The calling thread's current load bit. One variable shared by the threads would let the main thread, cleaning
    // a finished loop, hand its bit to the resources the loader thread is loading for the next one.
    thread_local int32_t currentLoadBit = 0;
}

namespace Object
{
    ExternalFactory* ExternalFactory::_singleton = nullptr;

    namespace
    {
        // Completes a path without an identifier in both FindKey and ExpandRelativePath. The two
        // have to agree, or Find would miss what FindOrLoad cached.
        const wchar_t* const DefaultIdentifier = L"resource";

        // The fewest bytes a stored reference record takes: the id and an empty path's count.
        constexpr uint32_t ReferenceStoredSize = 4 + 4;
        // The fewest slots of the numbered table.
        constexpr int32_t MinNumberedSlots = 16;
        // No number: not in the numbered table, or the table no longer stands.
        constexpr int32_t NotNumbered = -2;

        // The first slot tried for a resource: its address, past the heap's alignment, spread over the slots.
        uint32_t NumberedSlot(const External* resource, uint32_t mask)
        {
            const uint64_t address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(resource)) >> 3;
            // The product wraps modulo 2^64, and its upper half is used because those bits depend
            // on more of the address. The mask has to be a power of two less one: with 16 slots it
            // is 15, which keeps the result in 0 to 15.
            return static_cast<uint32_t>((address * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        }
    }

    ExternalFactory::ExternalFactory()
        : _loadBitsInUse(0), _weakCacheId(0), _referenceMode(false), _numberedStands(false), _loadEnabled(false)
    {
        // Resets the constructing thread only; the bit is thread-local, so other threads keep
        // theirs.
        currentLoadBit = 0;
        _singleton = this;
    }

    ExternalFactory::ExternalFactory(const ExternalFactory& source)
        : _loadBitsInUse(0), _weakCacheId(0), _referenceMode(false), _numberedStands(false), _loadEnabled(false)
    {
        *this = source;
    }

    ExternalFactory& ExternalFactory::operator=(const ExternalFactory& source)
    {
        if (&source == this)
            return *this;
        System::StackCriticalSection sourceLock(source._lock);
        System::StackCriticalSection ownLock(_lock);
        _loadBitsInUse = source._loadBitsInUse;
        _weakCacheId = source._weakCacheId;
        _entries = source._entries;
        // The source's address table points at nodes of the source's map, so this one is rebuilt
        // from the copied entries instead of being copied.
        IndexAddressesLocked();
        _referencePaths = source._referencePaths;
        _pathStack = source._pathStack;
        _referenceMode = source._referenceMode.load();
        // The copy looks its numbers up until it writes a table of its own.
        _numberedStands = false;
        _numbered.Clear();
        _loadEnabled = source._loadEnabled;
        return *this;
    }

    ExternalFactory::~ExternalFactory()
    {
        _pathStack.Clear();
        // Holds pointers to nodes of _entries, so it is emptied before them.
        _entriesByAddress.Clear();
        _entries.Clear();
        _referencePaths.Clear();
        // The end of a copy leaves the registered cache in place.
        if (_singleton == this)
            _singleton = nullptr;
    }

    // ---------------------------------------------------------------------------------------------------------------
    // Load bits and modes

    int32_t ExternalFactory::AquireLoadBit()
    {
        System::StackCriticalSection lock(_lock);
        // With bits 0, 1 and 3 in use (mask 0x0B) the search passes 0 and 1 and gives 2. The
        // shifted 1 is unsigned so that bit 31 stays in range.
        for (int32_t bit = 0; bit < LoadBitCount; ++bit)
        {
            uint32_t mask = 1u << bit;
            if ((_loadBitsInUse & mask) == 0)
            {
                _loadBitsInUse |= mask;
                return bit;
            }
        }
        return -1;
    }

    void ExternalFactory::ReleaseLoadBit(int32_t bit)
    {
        System::StackCriticalSection lock(_lock);
        // Only the number becomes free. Entries keep the bit in their masks until a Clean under
        // it, so a loop cleans before it releases; otherwise the next owner of the number would
        // inherit its resources.
        _loadBitsInUse &= ~(1u << (static_cast<uint32_t>(bit) & 31u));
    }

    void ExternalFactory::ShareLoadBit(int32_t from, int32_t to)
    {
        System::StackCriticalSection lock(_lock);
        const uint32_t held = 1u << (static_cast<uint32_t>(from) & 31u);
        const uint32_t sharing = 1u << (static_cast<uint32_t>(to) & 31u);
        // Sharing from 2 to 5 turns a mask of 0x04 into 0x24 and leaves 0x01 alone. Bit from stays
        // set; a later Clean under it takes it away.
        for (EntryMap::Iterator it = _entries.GetFirst(); it.IsValid(); it.Next())
        {
            if ((it->value.loadMask & held) != 0)
                it->value.loadMask |= sharing;
        }
    }

    void ExternalFactory::SetLoadBit(int32_t bit) { currentLoadBit = bit; }

    int32_t ExternalFactory::GetLoadBit() const { return currentLoadBit; }

    // The cast and the & 31 keep the shift in range for a negative bit: -1 becomes 0xFFFFFFFF,
    // then 31, giving the mask 0x80000000. Bit 5 gives 0x20.
    uint32_t ExternalFactory::CurrentMaskBit() { return 1u << (static_cast<uint32_t>(currentLoadBit) & 31u); }

    void ExternalFactory::EnableLoad(bool enable)
    {
        System::StackCriticalSection lock(_lock);
        // One flag for the whole cache, unlike the load bit, which each thread has for itself. It
        // only decides whether a found resource gains the bit; a path that is not cached is read
        // from its file either way.
        _loadEnabled = enable;
        PlatformEnableLoad(enable);
    }

    void ExternalFactory::EnableReferenceMode(bool enable)
    {
        System::StackCriticalSection lock(_lock);
        _referenceMode = enable;
    }

    bool ExternalFactory::IsReferenceModeEnabled() const { return _referenceMode; }

    int32_t ExternalFactory::GetWeakCacheId() const
    {
        System::StackCriticalSection lock(_lock);
        return _weakCacheId;
    }

    // ---------------------------------------------------------------------------------------------------------------
    // Finding, loading and cleaning

    const External* ExternalFactory::FindOrLoad(const System::Filename& path)
    {
        if (path.IsEmpty())
            return nullptr;
        // The expanded path always ends in an identifier: it is the cache key as it stands.
        System::Filename expanded = ExpandRelativePath(path, true);
        // A file being read names the resource: it holds it from now on.
        ReadingPath* namer = openTree != nullptr ? openTree->reading : nullptr;
        // Recorded before the lookup, whatever that yields, so the list may hold names that failed
        // to load. HoldLocked passes over a name that has no entry.
        if (namer != nullptr)
            namer->named.Add(expanded);
        {
            System::StackCriticalSection lock(_lock);
            EntryMap::Iterator it = _entries.Find(expanded);
            if (it.IsValid())
            {
                // With a namer the bit is given even when loading is off: the namer's entry will
                // be added under the current bit, and by then what it names has to carry that bit
                // too.
                if (_loadEnabled || namer != nullptr)
                    HoldLocked(expanded, CurrentMaskBit());
                Settle(it->value);
                return it->value.resource;
            }
        }
        // Only the outermost call sets up a tree, judges it and ends it; a request made while a
        // file is being read goes on in the open one.
        if (openTree != nullptr)
            return LoadInTree(expanded);

        // The top of a new load tree.
        LoadTree tree;
        openTree = &tree;
        External* loaded = LoadInTree(expanded);
        // Taken once, after the whole tree was read, so that the message, the removal and the
        // result rest on the same verdict.
        const bool refused = tree.IsRefused();
        // The budget is reported first when both limits were passed. The shift turns bytes into
        // MB: 67108864 would show as 64.
        if (refused && tree.budget.IsBudgetExhausted())
            System::Error::SetText(System::String::Format(L"Resource: %s and the resources it names need more memory "
                                                          L"than the load budget of %i MB; none of them was loaded.",
                                                          expanded.Get(),
                                                          static_cast<int32_t>(IO::Serializer::LoadBudget >> 20)),
                                   false);
        else if (refused)
            System::Error::SetText(System::String::Format(L"Resource: %s names a chain of resources deeper than %i, "
                                                          L"reaching %s; none of them was loaded.",
                                                          expanded.Get(), MaxLoadDepth, tree.tooDeep.Get()),
                                   false);
        // Has to run while openTree is still set: EndTree takes the list of added paths from it
        // and recognises the tree's entries by its address.
        EndTree(refused);
        openTree = nullptr;
        // After a refusal EndTree may have destroyed the object loaded points at, so the pointer
        // must not leave this call.
        return refused ? nullptr : loaded;
    }

    External* ExternalFactory::LoadInTree(const System::Filename& expanded)
    {
        LoadTree& tree = *openTree;
        // A refused tree reads nothing more.
        if (tree.IsRefused())
            return nullptr;
        // A resource whose file points at itself, directly or through others, is read once: the inner request
        // finds nothing rather than reading the same file again without end.
        if (tree.IsBeingRead(expanded))
            return nullptr;
        // With 63 files open one more is read, as the 64th; a request made while 64 are open is
        // refused, and its path is kept for the message. From then on IsRefused stops the tree's
        // further reads.
        if (tree.depth >= MaxLoadDepth)
        {
            tree.tooDeep = expanded;
            return nullptr;
        }
        ReadingPath reading{&expanded, tree.reading, {}};
        // Linked in before the read, because the references in the file's data find their namer
        // through tree.reading, and IsBeingRead has to see this path.
        tree.reading = &reading;
        ++tree.depth;
        // Read outside the lock: the main thread keeps finding cached resources while the loader thread reads files.
        External* loaded = External::Load(GetCompiledPath(expanded));
        // Undone before the result is looked at, so a file that failed leaves the chain and the
        // depth as they were.
        --tree.depth;
        tree.reading = reading.outer;
        // One failed file does not refuse the tree by itself: its asker gets null, and the
        // resources it had already brought into the cache stay in tree.added.
        if (loaded == nullptr)
            return nullptr;
        // AddLocked takes the cache key from the resource's own path, so the path is set first.
        loaded->SetPath(expanded);
        External* kept = nullptr;
        {
            System::StackCriticalSection lock(_lock);
            // reading.named is complete only now, after the file was read; the entry takes it as
            // the list of resources to hold.
            kept = AddLocked(loaded, &tree, reading.named);
        }
        // Another thread cached the same path meanwhile: its resource stays, this copy goes.
        if (kept != loaded)
            delete loaded;
        else
            tree.added.Add(expanded);
        return kept;
    }

    void ExternalFactory::EndTree(bool refused)
    {
        const LoadTree* tree = openTree;
        // Destructors run after the entries are gone and the lock is released, so no lookup can
        // hand out an object that is being destroyed.
        Collection::Array<External*> doomed;
        {
            System::StackCriticalSection lock(_lock);
            for (int32_t i = 0; i < tree->added.GetCount(); ++i)
            {
                // Found again by path rather than through a kept node, because a Clean on another
                // thread may have removed the entry since.
                EntryMap::Iterator it = _entries.Find(tree->added[i]);
                // Gone with a cleaning, or found by another thread meanwhile: no longer the tree's own.
                if (!it.IsValid() || it->value.pendingTree != tree)
                    continue;
                // Cleared on both outcomes. The mark is the address of a LoadTree about to go, and
                // a later tree at the same stack address would otherwise take the entry for its
                // own.
                it->value.pendingTree = nullptr;
                if (refused)
                {
                    doomed.Add(it->value.resource);
                    RemoveLocked(it.GetNode());
                }
            }
        }
        for (int32_t i = 0; i < doomed.GetCount(); ++i)
            delete doomed[i];
    }

    void ExternalFactory::Settle(const CacheEntry& entry)
    {
        // Called with the lock held. The tree's own lookups leave the mark, since the tree may
        // still be refused; a thread without an open tree compares with null and so clears it.
        if (entry.pendingTree != nullptr && entry.pendingTree != openTree)
            entry.pendingTree = nullptr;
    }

    void ExternalFactory::RemoveLocked(EntryMap::Node* node)
    {
        // Withdrawn first, since FindNumbered reads the flag without the lock.
        _numberedStands = false;
        // The key is read from the node, so this comes before the node itself is removed.
        _entriesByAddress.RemoveKey(node->entry.value.resource);
        _entries.Remove(node);
    }

    void ExternalFactory::IndexAddressesLocked()
    {
        _entriesByAddress.Clear();
        for (EntryMap::Iterator it = _entries.GetFirst(); it.IsValid(); it.Next())
            _entriesByAddress.Insert(it->value.resource, it.GetNode());
    }

    void ExternalFactory::NumberAddressesLocked()
    {
        int32_t slots = MinNumberedSlots;
        // At least half the slots stay empty: 8 entries fit in 16 slots, while 9 need 18 and so
        // get 32. Doubling keeps the count a power of two, which the mask relies on.
        while (slots < 2 * _entries.GetCount())
            slots *= 2;
        _numbered.SetCount(slots);
        for (int32_t i = 0; i < slots; ++i)
            _numbered[i] = NumberedAddress{nullptr, -1};
        const uint32_t mask = static_cast<uint32_t>(slots - 1);
        for (EntryMap::Iterator it = _entries.GetFirst(); it.IsValid(); it.Next())
        {
            uint32_t slot = NumberedSlot(it->value.resource, mask);
            // Collisions move on to the next slot, from the last one round to slot 0. FindNumbered
            // walks the same sequence, so both have to step alike.
            while (_numbered[static_cast<int32_t>(slot)].resource != nullptr)
                slot = (slot + 1) & mask;
            _numbered[static_cast<int32_t>(slot)] = NumberedAddress{it->value.resource, it->value.referenceId};
        }
        // Set last: this store publishes the filled slots to the acquire load in FindNumbered.
        _numberedStands = true;
    }

    int32_t ExternalFactory::FindNumbered(const External* resource) const
    {
        if (!_numberedStands.load(std::memory_order_acquire))
            return NotNumbered;
        const uint32_t mask = static_cast<uint32_t>(_numbered.GetCount() - 1);
        // Needs no end condition, because the table has empty slots and the walk stops at one. The
        // resource must not be null, which would match an empty slot; GetReferenceId turns null
        // away beforehand.
        for (uint32_t slot = NumberedSlot(resource, mask);; slot = (slot + 1) & mask)
        {
            const NumberedAddress& numbered = _numbered[static_cast<int32_t>(slot)];
            if (numbered.resource == resource)
                return numbered.referenceId;
            if (numbered.resource == nullptr)
                return NotNumbered;
        }
    }

    System::Filename ExternalFactory::FindKey(const System::Filename& path)
    {
        // Only the identifier is filled in: "ui\logo.tga" becomes "ui\logo.tga:resource". The path
        // stack is not consulted, so a path relative to a pushed folder does not match here.
        if (path.GetPathIdentifer().IsEmpty())
            return System::Filename(path + L":" + DefaultIdentifier);
        return path;
    }

    const External* ExternalFactory::Find(const System::Filename& path) const
    {
        System::Filename key = FindKey(path);
        System::StackCriticalSection lock(_lock);
        EntryMap::ConstIterator it = _entries.Find(key);
        if (!it.IsValid())
            return nullptr;
        // The caller now has the pointer, so a refusal of the tree that added the resource must no
        // longer destroy it. The load mask is unchanged, so a Clean still can.
        Settle(it->value);
        return it->value.resource;
    }

    External* ExternalFactory::FindResource(const System::Filename& path)
    {
        System::Filename key = FindKey(path);
        System::StackCriticalSection lock(_lock);
        EntryMap::Iterator it = _entries.Find(key);
        if (!it.IsValid())
            return nullptr;
        Settle(it->value);
        return it->value.resource;
    }

    const External* ExternalFactory::FindNext(uint32_t type, const External* previous) const
    {
        System::StackCriticalSection lock(_lock);
        EntryMap::ConstIterator it = _entries.GetFirst();
        if (previous != nullptr)
        {
            // The walk resumes from the path of previous, not from a kept position, so entries may
            // come and go between calls. The object itself must still exist, as its path is read
            // here.
            it = _entries.Find(previous->GetPath());
            if (!it.IsValid())
                return nullptr;
            it.Next();
        }
        for (; it.IsValid(); it.Next())
        {
            if (it->value.resource->IsDerivedFrom(type))
            {
                Settle(it->value);
                return it->value.resource;
            }
        }
        return nullptr;
    }

    void ExternalFactory::Add(External* resource)
    {
        if (resource == nullptr)
            return;
        System::StackCriticalSection lock(_lock);
        // Added outside a tree, so it stands at once, and with no names, so its bits pass to no
        // other resource. When the path is already cached the given object is not taken over and
        // stays with the caller.
        AddLocked(resource, nullptr, Collection::Array<System::Filename>());
    }

    External* ExternalFactory::AddLocked(External* resource, const void* pendingTree,
                                         const Collection::Array<System::Filename>& named)
    {
        System::Filename key = resource->GetPath();
        EntryMap::Iterator it = _entries.Find(key);
        if (it.IsValid())
        {
            HoldLocked(key, CurrentMaskBit());
            // A request from another tree, or from Add, which passes null, makes the entry
            // independent of the tree that first added it.
            if (it->value.pendingTree != pendingTree)
                it->value.pendingTree = nullptr;
            return it->value.resource;
        }
        // The bit needs no walk here: what the file named was found or added under the current bit
        // while it was read. The numbered table may go on standing, since a new resource is simply
        // not in it and is looked up by address.
        EntryMap::Iterator added = _entries.Insert(key, CacheEntry{resource, CurrentMaskBit(), -1, pendingTree, named});
        _entriesByAddress.Insert(resource, added.GetNode());
        return resource;
    }

    void ExternalFactory::HoldLocked(const System::Filename& key, uint32_t bit)
    {
        // A resource that has the bit already has it on everything it names: the walk stops there (most often at
        // once, without a list).
        EntryMap::Iterator first = _entries.Find(key);
        if (!first.IsValid() || (first->value.loadMask & bit) != 0)
            return;
        // A list in place of recursion, so a long chain of names costs no stack while the lock is
        // held.
        Collection::Array<System::Filename> pending;
        pending.Add(key);
        while (pending.GetCount() > 0)
        {
            const System::Filename path = pending[pending.GetCount() - 1];
            pending.SetCount(pending.GetCount() - 1);
            EntryMap::Iterator it = _entries.Find(path);
            // Also ends cycles: when A names B and B names A, A gets the bit, then B, and the
            // second A is dropped here because it has the bit already.
            if (!it.IsValid() || (it->value.loadMask & bit) != 0)
                continue;
            it->value.loadMask |= bit;
            const Collection::Array<System::Filename>& named = it->value.named;
            for (int32_t i = 0; i < named.GetCount(); ++i)
                pending.Add(named[i]);
        }
    }

    void ExternalFactory::Clean()
    {
        Collection::Array<External*> doomed;
        {
            System::StackCriticalSection lock(_lock);
            Collection::Array<EntryMap::Node*> removed;
            bool everything = currentLoadBit < 0;
            uint32_t bit = CurrentMaskBit();
            for (EntryMap::Iterator it = _entries.GetFirst(); it.IsValid(); it.Next())
            {
                // Under bit 2 a mask of 0x05 becomes 0x01 and the resource stays, while 0x04
                // becomes 0 and it goes. With the current bit -1 the masks are not consulted.
                if (!everything)
                    it->value.loadMask &= ~bit;
                if (everything || it->value.loadMask == 0)
                {
                    // Collected first and removed after the loop, because taking out the current
                    // node would pull it from under the iterator.
                    removed.Add(it.GetNode());
                    doomed.Add(it->value.resource);
                }
            }
            // Removing a node relinks the others, so the collected nodes stay valid.
            for (int32_t i = 0; i < removed.GetCount(); ++i)
                RemoveLocked(removed[i]);
            // Raised under the lock that GetWeakCacheId takes, so whoever reads the new number
            // finds the entries already gone. It rises even when nothing was removed.
            ++_weakCacheId;
        }
        // The entries are gone: no thread can find these resources any more.
        for (int32_t i = 0; i < doomed.GetCount(); ++i)
            delete doomed[i];
    }

    // ---------------------------------------------------------------------------------------------------------------
    // Paths

    System::Filename ExternalFactory::ExpandRelativePath(const System::Filename& path, bool withIdentifier) const
    {
        if (path.IsEmpty())
            return System::Filename();
        System::Filename extension = path.GetPathExtension();
        System::Filename identifier = path.GetPathIdentifer();
        System::Filename name = path.GetPathFilename();
        System::Filename directory = path.GetPathDirectory();
        if (identifier.IsEmpty())
            identifier = System::Filename(DefaultIdentifier);

        System::Filename stackDirectory;
        {
            // Held across both reads so that the name and the folder come from the same top entry;
            // the two getters take the lock again inside it.
            System::StackCriticalSection lock(_lock);
            if (name.IsEmpty())
            {
                // A path of an identifier alone means another part of the file on top of the
                // stack: with "hero.mdl" pushed, ":shadow" becomes "hero.mdl:shadow".
                System::Filename top = GetPathStackFilename();
                name = top.GetPathFilename();
                extension = top.GetPathExtension();
            }
            stackDirectory = GetPathStackDirectory();
        }

        System::String result = directory + name + L"." + extension;
        // The compiled file decides between the stack's folder and the path's own. With no stack folder both give
        // the same path, so the file system is not asked.
        if (!stackDirectory.IsEmpty())
        {
            // With "units\" on the stack, "tex\skin.tga" is looked for as
            // "units\tex\skin_resource.crs" in the data folder. When that is missing, or there is
            // no file system, the path stays "tex\skin.tga". The lock is not held during the
            // query.
            IO::FileSystem* fileSystem = IO::FileSystem::Get();
            if (fileSystem != nullptr &&
                fileSystem->Exists(System::Filename(fileSystem->GetDataDirectory() + stackDirectory + directory + name +
                                                    L"_" + identifier + L".crs")))
                result = stackDirectory + result;
        }
        if (withIdentifier)
            result = result + L":" + identifier;
        return System::Filename(result);
    }

    System::Filename ExternalFactory::GetCompiledPath(const System::Filename& path)
    {
        // "units\hero.mdl:shadow" becomes "units\hero_shadow.crs" under the data folder; the
        // extension takes no part in the name. Without a file system the result has no data folder
        // in front.
        IO::FileSystem* fileSystem = IO::FileSystem::Get();
        System::Filename data = fileSystem != nullptr ? fileSystem->GetDataDirectory() : System::Filename();
        return System::Filename(data + path.GetPathDirectory() + path.GetPathFilename() + L"_" +
                                path.GetPathIdentifer() + L".crs");
    }

    void ExternalFactory::PushPath(const System::Filename& path)
    {
        // The identifier is dropped, since a path expanded against this entry brings its own or
        // gets the default. The stack belongs to the cache, not to a thread, and each push needs
        // its PopPath.
        PathStackEntry entry{path.GetPathDirectory(),
                             System::Filename(path.GetPathFilename() + L"." + path.GetPathExtension())};
        System::StackCriticalSection lock(_lock);
        _pathStack.AddLast(entry);
    }

    void ExternalFactory::PopPath()
    {
        System::StackCriticalSection lock(_lock);
        if (!_pathStack.IsEmpty())
            _pathStack.RemoveLast();
    }

    System::Filename ExternalFactory::GetPathStackDirectory() const
    {
        System::StackCriticalSection lock(_lock);
        const PathStackEntry* top = nullptr;
        // PushPath adds at the end, so the last entry the walk reaches is the top.
        for (auto it = _pathStack.GetFirst(); it.IsValid(); it.Next())
            top = &it.Get();
        return top != nullptr ? top->directory : System::Filename();
    }

    System::Filename ExternalFactory::GetPathStackFilename() const
    {
        System::StackCriticalSection lock(_lock);
        const PathStackEntry* top = nullptr;
        for (auto it = _pathStack.GetFirst(); it.IsValid(); it.Next())
            top = &it.Get();
        return top != nullptr ? top->filename : System::Filename();
    }

    // ---------------------------------------------------------------------------------------------------------------
    // Reference table

    void ExternalFactory::SerializeReferenceTable(IO::Stream& stream)
    {
        System::StackCriticalSection lock(_lock);
        // Cleared for both directions: after a write GetPathForReferenceId finds nothing until a
        // table is read.
        _referencePaths.Clear();
        // Withdrawn before any id changes, because FindNumbered does not take the lock.
        _numberedStands = false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionWrite)
        {
            int32_t count = _entries.GetCount();
            serializer.Serialize(count);
            int32_t id = 1;
            // Numbers start at 1, so 0 is not given to a resource. They follow the map's path
            // order and hold for this table only; the next write may number differently.
            for (EntryMap::Iterator it = _entries.GetFirst(); it.IsValid(); it.Next(), ++id)
            {
                it->value.referenceId = id;
                uint32_t stored = static_cast<uint32_t>(id);
                // Serialize works in both directions on the variable it is given, so the id and
                // the path go through copies and the map's key is left alone.
                System::Filename path = it->key;
                serializer.Serialize(stored);
                path.Serialize(serializer);
            }
            // Copies the ids out of the entries, so it runs once all of them are set.
            NumberAddressesLocked();
            return;
        }

        int32_t count = 0;
        if (!serializer.SerializeCount(count, ReferenceStoredSize, sizeof(ReferenceMap::Node)))
            return;
        for (int32_t i = 0; i < count; ++i)
        {
            uint32_t id = 0;
            System::Filename path;
            serializer.Serialize(id);
            path.Serialize(serializer);
            // Checked before the insert, so a half-read record leaves no trace; the records before
            // it stay.
            if (serializer.HasFailed())
                return;
            _referencePaths.Insert(static_cast<int32_t>(id), path);
            // A path that is not cached gets no entry here. Its id is known only through
            // _referencePaths, where GetPathForReferenceId finds the path.
            EntryMap::Iterator entry = _entries.Find(path);
            if (entry.IsValid())
                entry->value.referenceId = static_cast<int32_t>(id);
        }
    }

    uint32_t ExternalFactory::GetReferenceId(const External* resource) const
    {
        if (resource == nullptr)
            return 0xFFFFFFFFu;
        // Three lookups, cheapest first: the numbered table without the lock, the entry by address
        // under it, then the entry by path.
        const int32_t numbered = FindNumbered(resource);
        if (numbered != NotNumbered)
            return static_cast<uint32_t>(numbered);
        {
            System::StackCriticalSection lock(_lock);
            AddressMap::ConstIterator own = _entriesByAddress.Find(resource);
            // Reached when the numbered table no longer stands or the resource came after it. An
            // entry without a number holds -1, which the cast turns into 0xFFFFFFFF, the same
            // answer as for none.
            if (own.IsValid())
                return static_cast<uint32_t>(own->value->entry.value.referenceId);
        }
        // A resource the cache does not hold goes by its path: a copy of a cached resource finds the original's
        // number.
        System::Filename key = resource->GetPath();
        System::StackCriticalSection lock(_lock);
        EntryMap::ConstIterator it = _entries.Find(key);
        return it.IsValid() ? static_cast<uint32_t>(it->value.referenceId) : 0xFFFFFFFFu;
    }

    System::Filename ExternalFactory::GetPathForReferenceId(uint32_t id) const
    {
        System::StackCriticalSection lock(_lock);
        // The same cast as when the table was read, so an id above 0x7FFFFFFF still meets its
        // record.
        ReferenceMap::ConstIterator it = _referencePaths.Find(static_cast<int32_t>(id));
        return it.IsValid() ? it->value : System::Filename();
    }
}
