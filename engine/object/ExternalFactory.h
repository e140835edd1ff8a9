#pragma once

#include "collection/Array.h"
#include "collection/LinkedList.h"
#include "collection/Map.h"
#include "system/Api.h"
#include "system/CriticalSection.h"
#include "system/Filename.h"

#include <atomic>
#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Object
{
    class External;

    // The resource cache: maps canonical resource paths (directory\name.extension:identifier, compared ignoring
    // letter case) to the resources loaded from their compiled files, loads a resource the first time it is asked
    // for and owns every resource it holds.
    //
    // Load bits: each update loop owns one of 32 bits. While a loop loads, its bit is the current one and every
    // resource loaded or found again carries it; cleaning with a loop's bit destroys what no other bit holds. The
    // current bit -1 stands for every loop: resources added then carry bit 31, and cleaning destroys everything.
    // A resource holds the resources its file names: whatever gains a bit, loaded or found again (also a cached
    // resource that a newly read file names, loading enabled or not), gains it with everything it names, so that
    // no cleaning destroys a resource that a remaining one points at.
    //
    // Reference mode: for a game's save or load the cache numbers its resources 1..n in path order, so that resource
    // pointers are stored as those numbers (the reference table is stored first).
    //
    // The main thread looks resources up while the loader thread loads them: a lock guards the tables. A resource is
    // read from its file outside the lock; when two threads load the same path at once, the first one added wins and
    // the other copy is released.
    //
    // Load trees: a resource asked for and not cached is read with every resource its file names that is not cached
    // either, one file inside another (the resource pointers of its data load theirs through FindOrLoad). The whole
    // tree is one load: its files share one load budget (IO::LoadScope, Serializer::LoadBudget), and no chain of
    // files read one inside another is deeper than MaxLoadDepth, which keeps the nesting within the stack of any
    // thread that loads. A tree that runs out of budget or passes the depth is refused as a whole: its top gives
    // null, every resource it added to the cache is taken out again and destroyed, and the fatal-error text gains
    // a line saying why (without the stop flag: the program goes on). Until its tree is over, a resource the tree
    // added is the tree's own; once another thread has found it, it stays cached whatever becomes of the tree. A
    // file that names itself, directly or through others, is still read once: the inner reference finds nothing.
    class QUENDLE_API ExternalFactory
    {
    public:
        static constexpr int32_t LoadBitCount = 32;
        // The most files of one load tree read one inside another: the first file asked for is at depth 1. Each
        // level takes about 1 KB of stack on x64 (less on x32); the smallest stack of a thread that loads (the main
        // thread's and the loader's, 2 MB reserved) holds many times as many.
        static constexpr int32_t MaxLoadDepth = 64;

        struct CacheEntry
        {
            External* resource;
            uint32_t loadMask;    // one bit per load bit that holds the resource
            int32_t referenceId;  // -1 until a reference table is written or read
            // The load tree that added the resource while that tree may still be refused; null once the resource
            // stands (its tree is over, or another thread found it).
            mutable const void* pendingTree;
            // The canonical paths the resource's file named as it was read: the resources it holds.
            Collection::Array<System::Filename> named;
        };

        struct PathStackEntry
        {
            System::Filename directory;
            System::Filename filename;  // name "." extension
        };

        // Current load bit 0, no bits in use, weak cache id 0, empty tables, reference mode and loading off. The new
        // cache becomes the singleton.
        ExternalFactory();
        // Copies share the resources; a copy does not become the singleton.
        ExternalFactory(const ExternalFactory& source);
        ExternalFactory& operator=(const ExternalFactory& source);
        // Empties the tables without destroying the resources: the owner cleans the cache with the current load bit
        // -1 first. Stops being the singleton when it is the one.
        ~ExternalFactory();

        static ExternalFactory* Get() { return _singleton; }

        bool Startup() { return PlatformStartup(); }
        void Shutdown() { PlatformShutdown(); }
        void Update() { PlatformUpdate(); }

        // The lowest bit of 0 to 31 not in use, now in use; -1 when all are taken.
        int32_t AquireLoadBit();
        // Frees bit (bit modulo 32).
        void ReleaseLoadBit(int32_t bit);
        // Every resource that bit from holds is held by bit to as well (bits modulo 32), so that cleaning from
        // leaves it to to: a loop that takes over from another finds what both need still cached. A resource holds
        // what it names under the same bits, so those are shared too.
        void ShareLoadBit(int32_t from, int32_t to);
        // The bit that resources the calling thread adds from now on receive; -1 for every loop. Each thread has a
        // current bit of its own (0 until it sets one): the loader thread loads a loop under that loop's bit while
        // the main thread runs and cleans other loops under theirs.
        void SetLoadBit(int32_t bit);
        int32_t GetLoadBit() const;
        // While loading is enabled, a resource found again gains the current bit (with what it names).
        void EnableLoad(bool enable);
        void EnableReferenceMode(bool enable);
        bool IsReferenceModeEnabled() const;
        // Counts the cleanings: holders of weak references compare it to know that resources may have gone.
        int32_t GetWeakCacheId() const;

        // The resource for a path, loaded from its compiled file (with the rest of its load tree) when it is not
        // cached. Null for an empty path, a resource that cannot be loaded, or one whose tree was refused; a failed
        // load caches nothing, so the next call tries again.
        const External* FindOrLoad(const System::Filename& path);
        // The cached resource for a path ("/" taken for "\", ":resource" appended when there is no identifier); never
        // loads.
        const External* Find(const System::Filename& path) const;
        // The first cached resource after previous (from the start when previous is null), in path order, whose
        // type is the type or derives from it. Null when there is none or previous is not cached.
        const External* FindNext(uint32_t type, const External* previous) const;
        // Registers a resource under its path with the current load bit; a path already cached gains the bit and
        // keeps its resource.
        void Add(External* resource);
        // Clears the calling thread's current load bit from every entry and destroys the resources no bit holds any
        // more; with the current load bit -1 destroys every resource. Increments the weak cache id.
        void Clean();

        // The canonical path: directory\name.extension, with ":" and the identifier ("resource" when none is given)
        // when asked for. An empty path stays empty.
        System::Filename ExpandRelativePath(const System::Filename& path, bool withIdentifier) const;
        // The compiled file of a canonical path: data folder + directory + name + "_" + identifier + ".crs".
        static System::Filename GetCompiledPath(const System::Filename& path);

        void PushPath(const System::Filename& path);
        // Does nothing when the stack is empty.
        void PopPath();
        System::Filename GetPathStackDirectory() const;
        System::Filename GetPathStackFilename() const;

        // Writes the reference table (numbering the cached resources 1..n in path order) or reads it (recording each
        // id's path and giving cached resources their ids): one serializer block of version 0 holding an i32 count
        // and count records {u32 id, string path}. A table that cannot be read whole stops at the damage.
        void SerializeReferenceTable(IO::Stream& stream);
        // The resource's reference id; 0xFFFFFFFF when it has none or is not cached. The numbers of the last table
        // written are kept by address as well, for the thread that wrote it (its save) to find without the lock,
        // until a resource leaves the cache or a table is read.
        uint32_t GetReferenceId(const External* resource) const;
        // The path the last read table gave the id; empty for an id it did not hold.
        System::Filename GetPathForReferenceId(uint32_t id) const;

    private:
        using EntryMap = Collection::Map<System::Filename, CacheEntry>;
        using ReferenceMap = Collection::Map<int32_t, System::Filename>;
        using AddressMap = Collection::Map<const External*, EntryMap::Node*>;
        // A resource and the number the last table written gave it: a slot of the numbered table.
        struct NumberedAddress
        {
            const External* resource;  // null: an empty slot
            int32_t referenceId;
        };

        bool PlatformStartup() { return true; }
        void PlatformShutdown() {}
        void PlatformUpdate() {}
        void PlatformEnableLoad(bool) {}

        External* FindResource(const System::Filename& path);
        // The cache key of a path given to Find: backslashes, ":resource" when there is no identifier.
        static System::Filename FindKey(const System::Filename& path);
        // The mask bit of the calling thread's current load bit: bit 31 for -1.
        static uint32_t CurrentMaskBit();
        // Add with the lock held; the resource that stays cached under the path. A resource added for a load tree
        // is pending until the tree is over; named lists the paths its file named.
        External* AddLocked(External* resource, const void* pendingTree,
                            const Collection::Array<System::Filename>& named);
        // Gives the cached resource of a canonical path the mask bit, and everything it names that lacks the bit,
        // with the lock held.
        void HoldLocked(const System::Filename& key, uint32_t bit);
        // Reads the resource of a canonical path that is not cached, inside the open load tree, and caches it.
        External* LoadInTree(const System::Filename& expanded);
        // The open tree is over: what it added stands, or (refused) is taken out of the cache and destroyed.
        void EndTree(bool refused);
        // A resource found from outside the tree that added it stands from then on.
        static void Settle(const CacheEntry& entry);
        // Takes an entry out of the cache, with the lock held; the caller destroys its resource.
        void RemoveLocked(EntryMap::Node* node);
        // The address table of the entries as they stand, with the lock held.
        void IndexAddressesLocked();
        // The numbered table of the entries and their reference ids as they stand, with the lock held.
        void NumberAddressesLocked();
        // The number the numbered table gives the resource; -2 when it does not hold it or stands no more.
        int32_t FindNumbered(const External* resource) const;

        uint32_t _loadBitsInUse;
        int32_t _weakCacheId;
        EntryMap _entries;
        // The entry of every cached resource by the resource's address: a save finds the reference id of a pointer to
        // the very object without copying and comparing its path. An entry leaves this table as it leaves the cache,
        // before its resource is destroyed, so a resource made later at the same address never finds it.
        AddressMap _entriesByAddress;
        ReferenceMap _referencePaths;
        Collection::LinkedList<PathStackEntry> _pathStack;
        // Read without the lock: a save asks for it once for every resource pointer it writes.
        std::atomic<bool> _referenceMode;
        // The reference ids of the last table written by address, in open addressing (a power of two of slots, at
        // most half of them used), and whether it still stands: a resource leaving the cache (whose address a new
        // one may take), a table read or a copy ends it. Read without the lock by the thread that wrote the table.
        Collection::Array<NumberedAddress> _numbered;
        std::atomic<bool> _numberedStands;
        bool _loadEnabled;
        mutable System::CriticalSection _lock;

        static ExternalFactory* _singleton;
    };
}
