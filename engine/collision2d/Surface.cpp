/*
 * Reads or writes a surface's three values through one stream routine, and rebuilds or ends the
 * object within its existing storage.
 */
#include "collision2d/Surface.h"

#include "io/Serializer.h"
#include "io/Stream.h"

namespace Collision2D
{
    REFLECTED_TYPE_DEFINE(Surface, Object::External);

    Surface::Surface() : _flags(0), _mask(0), _color(0) {}

    Surface::~Surface() {}

    bool Surface::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        // Colour precedes mask here, unlike in the constructor; stored data depends on this order.
        serializer.Serialize(_flags);
        serializer.Serialize(_color);
        serializer.Serialize(_mask);
        if (!serializer.HasFailed())
            return true;
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            // A read can fail midway, so partly loaded values are dropped; a failed write keeps
            // them.
            _flags = 0;
            _mask = 0;
            _color = 0;
        }
        return false;
    }

    Object::External* Surface::Reconstruct()
    {
        this->~Surface();
        return new (this) Surface();
    }

    void Surface::Destruct() { this->~Surface(); }

    Object::External* Surface::Construct() { return new (this) Surface(); }
}
