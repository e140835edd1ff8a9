/*
 * Carries one object reference through a serializer in either direction. It handles the presence
 * flag and the three identifying numbers itself, then leaves the object's contents to the
 * registry, which must have a pass open.
 */
#include "object/InternalPtr.h"

#include "io/Serializer.h"
#include "object/InternalFactory.h"

namespace Object
{
    void InternalBasePtr::Serialize(IO::Serializer& serializer)
    {
        bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
        bool present = _object != nullptr;
        serializer.Serialize(present);
        if (serializer.HasFailed())
        {
            if (reading)
                _object = nullptr;
            return;
        }
        if (!present)
        {
            _object = nullptr;
            return;
        }
        InternalFactory* registry = InternalFactory::Get();
        if (!reading && registry != nullptr && !registry->IsFollowable(_object))
        {
            // Refused before the object is dereferenced below, since the check compares only its
            // address.
            serializer.SetFailed();
            return;
        }

        int32_t index = present && !reading ? _object->GetIndex() : 0;
        uint32_t id = !reading ? _object->GetId() : 0;
        uint32_t type = !reading ? _object->Type() : 0;
        serializer.Serialize(index);
        serializer.Serialize(id);
        serializer.Serialize(type);
        if (serializer.HasFailed())
        {
            if (reading)
                _object = nullptr;
            return;
        }

        // The contents go through the same stream, directly behind the three numbers, so those
        // must be complete before this call.
        Internal* object =
            registry != nullptr ? registry->PersistObject(serializer.GetStream(), id, index, type) : nullptr;
        if (object == nullptr)
        {
            serializer.SetFailed();
            if (reading)
                _object = nullptr;
            return;
        }
        _object = object;
    }
}
