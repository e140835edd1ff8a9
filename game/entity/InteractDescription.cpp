/*
 * Streams a reference to a named point list and sorts that list's points into one array for each
 * kind, which callers fetch by kind number. Only the reference goes through the stream; a
 * successful read rebuilds the arrays through MakePoints, so code that assigns pointList itself
 * has to call MakePoints afterwards. GetList is the one mapping from kind number to array, shared
 * by filling and lookup.
 */
#include "entity/InteractDescription.h"

#include "entity/InteractComponent.h"
#include "io/Serializer.h"
#include "math/Scalar.h"

REFLECTED_TYPE_DEFINE(InteractDescription, Description);

namespace
{
    constexpr int32_t InteractBodyVersion = 0;
}

const Collection::Array<InteractPoint> InteractDescription::NoPoints;

InteractDescription::InteractDescription() {}

InteractDescription::~InteractDescription() {}

bool InteractDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, InteractBodyVersion);
    pointList.Serialize(serializer);
    // After a failed read MakePoints is skipped, so the arrays keep their earlier content.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed())
        MakePoints();
    return !serializer.HasFailed();
}

void InteractDescription::MakePoints()
{
    // Clearing comes before the null test, so losing the point list leaves empty arrays rather
    // than old points.
    for (int32_t kind = 0; kind < PointKindCount; ++kind)
        GetList(kind)->Clear();
    if (pointList.IsNull())
        return;
    const Collection::Array<Pathfinding::PointList::Point>& points = pointList->Points();
    for (int32_t i = 0; i < points.GetCount(); ++i)
    {
        const Pathfinding::PointList::Point& point = points[i];
        for (int32_t kind = 0; kind < PointKindCount; ++kind)
        {
            if (point.name == PointKindNames[kind])
            {
                GetList(kind)->Add(InteractPoint{
                    point.position, Math::Vector3::FromYawPitch(Math::Scalar(point.value), Math::Scalar(0.0f))});
                break;
            }
        }
    }
}

Collection::Array<InteractPoint>* InteractDescription::GetList(int32_t kind)
{
    switch (kind)
    {
    case UsePoint:
        return &usePoints;
    case BuildPoint:
        return &buildPoints;
    case CreatePoint:
        return &createPoints;
    default:
        return nullptr;
    }
}

const Collection::Array<InteractPoint>& InteractDescription::GetPoints(int32_t kind) const
{
    // The cast only lets this const lookup share GetList; nothing is changed through it. Kind -1
    // or 3 gives nullptr there and NoPoints here.
    const Collection::Array<InteractPoint>* list = const_cast<InteractDescription*>(this)->GetList(kind);
    return list != nullptr ? *list : NoPoints;
}

Object::External* InteractDescription::Reconstruct()
{
    this->~InteractDescription();
    return new (this) InteractDescription();
}

void InteractDescription::Destruct()
{
    this->~InteractDescription();
}

Object::External* InteractDescription::Construct()
{
    return new (this) InteractDescription();
}

uint32_t InteractDescription::GetComponentType() const
{
    return InteractComponent::TypeId();
}
