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
        // Copies both arrays and the generator state; a copy does not become the singleton.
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
        Collection::Array<Internal*> _objects;
        Collection::Array<int32_t> _persistState;  // -1: not yet persisted, else the index of the standing object
        Collection::Array<uint8_t> _madeByRead;    // per registry index: 1 when the last reading pass made the object
        System::Random _generator;

        static InternalFactory* _singleton;
    };
}
