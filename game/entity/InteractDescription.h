#pragma once

#include "collection/Array.h"
#include "entity/Description.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "pathfinding/PointList.h"
#include "system/String.h"

#include <cstdint>

// A place where a character stands to deal with an entity, in the entity's model space: where, and the direction it
// faces (a unit vector).
struct InteractPoint
{
    Math::Vector3 position;
    Math::Vector3 direction;
};

// Where characters stand when they deal with the entities of a kind: the named points of a point list made with the
// model. The points named exactly "use", "build" and "create" are the kind's use, build and create points (kinds 0, 1
// and 2), each facing its yaw; points of any other name are found by name only. Its entities get an
// InteractComponent.
//
// Body: one serializer block of version 0 holding the point list's reference alone (a reference to anything but a
// point list reads as none); the three lists are made from the list's points when the body is read.
class InteractDescription : public Description
{
    REFLECTED_TYPE(InteractDescription);

public:
    static constexpr int32_t FileVersion = 1;

    enum PointKind : int32_t
    {
        UsePoint = 0,
        BuildPoint = 1,
        CreatePoint = 2,
        PointKindCount = 3,
    };
    // The name of the points of each kind.
    static constexpr const wchar_t* PointKindNames[PointKindCount] = {L"use", L"build", L"create"};

    // No point list, no points.
    InteractDescription();
    ~InteractDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // Empties the three lists and fills them from the point list's points in order: position, and the direction
    // of the yaw at pitch 0.
    void MakePoints();
    // The points of the kind; NoPoints for a kind that is not one.
    const Collection::Array<InteractPoint>& GetPoints(int32_t kind) const;

    // The list of a kind that is not one, and of a component without a description.
    static const Collection::Array<InteractPoint> NoPoints;

    Object::ExternalPtr<Pathfinding::PointList> pointList;
    Collection::Array<InteractPoint> usePoints;
    Collection::Array<InteractPoint> buildPoints;
    Collection::Array<InteractPoint> createPoints;

private:
    Collection::Array<InteractPoint>* GetList(int32_t kind);
};
