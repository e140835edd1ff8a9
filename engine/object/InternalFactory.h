#pragma once

#include "collection/Array.h"
#include "system/Api.h"
#include "system/Random.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Object
{
    class Internal;

    // The persisted-object registry: every live Internal object, object i at index i, and the state of one
    // persistence pass. It does not own the objects. No lock: objects are made and destroyed, and a pass runs, on one
    // thread at a time.
    //
    // A persistence pass (a game's save or load):
    //   ResetPersistState(stream)   one serializer block of version 0 holding the i32 object count
    //   ... the caller's fields, every object pointer through InternalBasePtr::Serialize ...
    //   ClearPersistState()
    // Within a pass an object's contents are written once, right after its first reference; reading creates it
    // there by its type id. The persist-state entry of an index is set before the object's Persist runs, so
    // references met inside its own contents (cycles, back references) resolve to it.
    class QUENDLE_API InternalFactory
    {
    public:
        // Empty; the generator seeded from the calendar time. The new registry becomes the singleton.
        InternalFactory();
        // Copies the arrays, the generator state and the pointer check's setting and counts; a copy does not become the
        // singleton.
        InternalFactory(const InternalFactory& source);
        InternalFactory& operator=(const InternalFactory& source);
        // Releases the arrays, not the objects. Stops being the singleton when it is the one.
        ~InternalFactory();

        static InternalFactory* Get() { return _singleton; }

        bool Startup() { return true; }
        void Shutdown() {}

        // Gives the object the index at the end and a new id, and appends it.
        void AddObject(Internal* object);
        // Moves the last object into the object's slot and shrinks the registry by one. Does nothing for an object
        // that is not in this registry.
        void RemoveObject(Internal* object);

        int32_t GetObjectCount() const { return _objects.GetCount(); }
        // Seeds the id generator anew: the objects made from then on draw their ids from the seed, so that a
        // scripted run that starts (or continues from a load) with the same seed gives its objects the same ids.
        void SeedIds(uint32_t seed) { _generator = System::Random(seed); }

        // Starts a pass: writes the registry's object count, or reads the stored one; every stored index is then not
        // yet persisted. A count that cannot be read, is negative, exceeds the bytes the stream holds after it, or
        // whose bookkeeping would take more memory than a load may ask for (IO::Serializer::LoadBudget) leaves no
        // index usable and fails the block, so that every object pointer of the pass fails to read.
        void ResetPersistState(IO::Stream& stream);
        // Writing: writes the object at index's contents when this is its first reference in the pass; the object.
        // Reading: at the index's first reference creates an object of the type, gives it the id and reads its
        // contents; the object that stands for the index.
        // Null, with nothing written or read, when the index is outside the pass's count or (writing) names no
        // object with that id; when (reading) the type is not a creatable Internal class; or when (reading) a later
        // reference's id or type differs from the object that stands for the index.
        Internal* PersistObject(IO::Stream& stream, uint32_t id, int32_t index, uint32_t type);
        // Ends the pass. The objects a reading pass made stay marked as its own until the next pass starts.
        void ClearPersistState();

        // An owner that holds what it reads by pointer (a stack its chains of actions) claims each object it read: true
        // at the object's first claim since the pass started, false when an owner claimed it already, so that a save
        // naming one object in two owners' places is refused rather than owned twice. False for null.
        bool ClaimReadObject(const Internal* object);

        // The pointer check, for the tests that look for pointers to deleted objects: while it is on, a writing pass
        // follows only pointers that name a live object of the registry. One that names none is neither read nor
        // written: it fails the pass (InternalBasePtr::Serialize) and is counted, with the type of the object whose
        // contents held it. Off in a new registry.
        void SetPointerCheck(bool on) { _checkPointers = on; }
        // Whether a writing pass may follow the pointer: always without the check, else when it names a live object.
        bool IsFollowable(const Internal* object);
        // The pointers of the last writing pass that named no live object, and the type id of the object being
        // written when the first was met (0: the pass's own fields).
        int32_t GetUnknownPointerCount() const { return _unknownPointers; }
        uint32_t GetUnknownPointerHolder() const { return _unknownPointerHolder; }
        // Whether the holder's destructor reaches the object (deletes it or looks at it).
        using HoldsFunction = bool (*)(const Internal* holder, const Internal* object);

        // After a reading pass whose load was refused, once every owner has deleted what it holds: deletes each
        // object that pass made and that is still alive, which nothing owns (a damaged save can name an object that
        // no owner then keeps: a component whose entity failed to read, an object a typed pointer refused). With a
        // holds function, an object that another of them holds goes after its holders, which may delete it
        // themselves. Returns how many were deleted.
        int32_t DeleteUnownedReadObjects(HoldsFunction holds = nullptr);
        // The first object the last reading pass made, still alive, that the test picks; null when there is none.
        Internal* FindReadObject(bool (*picks)(const Internal* object)) const;

    private:
        // The marks of each registry index since the last pass started.
        enum ReadMark : uint8_t
        {
            MadeByRead = 1,  // the last reading pass made the object
            Claimed = 2,     // an owner claimed it (ClaimReadObject)
            Held = 4,        // DeleteUnownedReadObjects: another object the pass made holds it
        };

        Collection::Array<Internal*> _objects;
        Collection::Array<int32_t> _persistState;  // -1: not yet persisted, else the index of the standing object
        Collection::Array<uint8_t> _marks;         // per registry index: ReadMark bits
        System::Random _generator;
        bool _checkPointers;
        Collection::Array<const Internal*> _live;  // a checked writing pass: the live objects in address order
        const Internal* _writing;                  // the object whose contents a writing pass is writing
        int32_t _unknownPointers;
        uint32_t _unknownPointerHolder;

        static InternalFactory* _singleton;
    };
}
