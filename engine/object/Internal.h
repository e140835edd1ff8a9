#pragma once

#include "object/Base.h"
#include "system/Api.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Object
{
    class InternalFactory;

    // A run-time object of a game or a window (entities, actions, dialog instances, goal instances...). Every such
    // object is in the persisted-object registry for its whole life, under a registry index and a random persistent
    // id, so that pointers between these objects can be saved and loaded as a graph (see InternalBasePtr).
    //
    // The index changes when another object leaves the registry: it is meaningful only within one persistence pass.
    // The id is drawn at construction and restored when the object is loaded.
    class QUENDLE_API Internal : public Base
    {
        REFLECTED_TYPE(Internal);

    public:
        // Joins the registry at its end with a new id.
        Internal();
        // A copy is an object of its own: it joins the registry with its own index and id.
        Internal(const Internal& source);
        // Keeps the object's own index and id.
        Internal& operator=(const Internal&) { return *this; }
        // Leaves the registry: the last object moves into this object's slot.
        ~Internal() override;

        // Writes or reads the object's own fields, in the stream's direction. Nothing here.
        virtual void Persist(IO::Stream& stream);

        // A new object of this object's type with the same contents, copied through Persist; it has its own index
        // and id. Null when the type cannot be made or the contents cannot be written and read back whole.
        Internal* Clone();

        int32_t GetIndex() const { return _index; }
        uint32_t GetId() const { return _id; }

    private:
        friend class InternalFactory;

        int32_t _index;  // -1 while the object is in no registry
        uint32_t _id;
    };
}
