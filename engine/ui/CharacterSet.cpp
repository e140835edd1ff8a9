/*
 * Carries a single string through the serializer in either direction, and supports being built,
 * reset and destroyed in storage that its caller provides.
 */
#include "ui/CharacterSet.h"

#include "io/Serializer.h"
#include "io/Stream.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(CharacterSet, Object::External);

    CharacterSet::~CharacterSet() {}

    bool CharacterSet::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        // A stored empty text leaves the string as it was: reading starts from none.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            _characters = System::String();
        serializer.Serialize(_characters);
        return !serializer.HasFailed();
    }

    Object::External* CharacterSet::Reconstruct()
    {
        // The old string is released before a new, empty object is built at the same address, so
        // pointers to the storage stay usable.
        this->~CharacterSet();
        return new (this) CharacterSet();
    }

    void CharacterSet::Destruct() { this->~CharacterSet(); }

    Object::External* CharacterSet::Construct() { return new (this) CharacterSet(); }
}
