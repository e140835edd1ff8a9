#include "pathfinding/PointList.h"

#include "io/Serializer.h"
#include "io/Stream.h"

namespace Pathfinding
{
    REFLECTED_TYPE_DEFINE(PointList, Object::External);

    static_assert(sizeof(PointList::Point) == 48 && alignof(PointList::Point) == 16,
                  "a point is 48 bytes on a 16-byte boundary on both architectures");

    void PointList::Point::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(name);
        // Three lanes are stored; a read leaves the fourth lane 0.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            position = Math::Vector3();
        serializer.Serialize(3, position.AsFloat3());
        serializer.Serialize(value);
    }

    PointList::PointList() {}

    PointList::~PointList() {}

    bool PointList::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
        // The serializer leaves an empty string it reads as it was and keeps the elements of a list it resizes: a
        // read starts from nothing.
        if (reading)
            Empty();
        serializer.Serialize(_meshName);
        serializer.Serialize(_secondText);
        serializer.Serialize(_pathPoints);
        serializer.Serialize(_points);
        if (!serializer.HasFailed())
            return true;
        // Nothing half read stays behind.
        if (reading)
            Empty();
        return false;
    }

    void PointList::Empty()
    {
        _meshName = System::String();
        _secondText = System::String();
        _points.Clear();
        _pathPoints.Clear();
    }

    Object::External* PointList::Reconstruct()
    {
        this->~PointList();
        return new (this) PointList();
    }

    void PointList::Destruct() { this->~PointList(); }

    Object::External* PointList::Construct() { return new (this) PointList(); }
}
