#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/InteractDescription.h"
#include "math/Transform.h"
#include "math/Vector3.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

// Where characters stand when they deal with an entity: the use, build and create points of its InteractDescription
// carried into the world by the entity's model transform (the entity must have a ModelComponent), the nearest of them
// that a walker can reach on the running game's tile map, and points found by name. A composite entity lists the
// interaction components of its pieces as children, whose points count as its own: own points first, then each
// child's, depth first.
//
// The word is FlagAddToWorld alone: entering the world, the component gathers the pieces of its entity's
// MultiObjectComponent.
class InteractComponent : public Component
{
    REFLECTED_TYPE(InteractComponent);

public:
    static constexpr uint32_t Flags = FlagAddToWorld;
    // What the nearest-point searches start from, and the distance a found point must be below.
    static constexpr int32_t NoDistance = 2147483647;
    static constexpr int32_t FoundBelow = 0xffff;

    // No children.
    InteractComponent();
    // Frees the array only: the children belong to their own entities.
    ~InteractComponent() override;

    // The component's record, then one serializer block of version 0: the children as an i32 count and a
    // persisted-object reference each. A count the bytes left cannot hold, a child that is absent or not an
    // InteractComponent, or children that lead back to the component fail the read.
    void Persist(IO::Stream& stream) override;
    // The composite's pieces: children emptied, then the first interaction component of each piece, in piece order
    // (pieces without one passed over).
    void AddToWorld() override;

    // Own points of the kind plus, recursively, every child's; 0 for a kind that is not one.
    int32_t GetPointCount(int32_t kind) const;
    int32_t GetUsePointCount() const { return GetPointCount(InteractDescription::UsePoint); }
    int32_t GetBuildPointCount() const { return GetPointCount(InteractDescription::BuildPoint); }
    int32_t GetCreatePointCount() const { return GetPointCount(InteractDescription::CreatePoint); }

    // The world position of point index of the kind (own points, then each child's in order, depth first): the model
    // transform applied to the point; heading, when given, the heading in degrees of the point's direction rotated by
    // the model. Past the last point: the zero vector, heading untouched.
    Math::Vector3 GetPoint(int32_t kind, int32_t index, float* heading) const;
    Math::Vector3 GetUsePoint(int32_t index, float& heading) const
    {
        return GetPoint(InteractDescription::UsePoint, index, &heading);
    }
    Math::Vector3 GetBuildPoint(int32_t index) const { return GetPoint(InteractDescription::BuildPoint, index, nullptr); }
    Math::Vector3 GetCreatePoint(int32_t index) const
    {
        return GetPoint(InteractDescription::CreatePoint, index, nullptr);
    }

    // Over the own points of the kind, then each child's, sharing best: a point whose tile (clamped to the map) a
    // walker can reach from the start's tile, at the route distance between them (map size plus the straight tile
    // distance where the route is unknown), replaces position and best when strictly nearer than best. True when
    // best ends below FoundBelow. False without a running tile map.
    bool FindNearestPoint(int32_t kind, const Math::Vector3& start, Math::Vector3& position, int32_t& best) const;
    // FindNearestPoint of the use or build points from NoDistance.
    bool FindNearestUsePoint(const Math::Vector3& start, Math::Vector3& position) const;
    bool FindNearestBuildPoint(const Math::Vector3& start, Math::Vector3& position) const;

    // The first point of the point list whose name is exactly the name (any name, not only the three kinds), else
    // the first a child finds, children in order: its world position and heading (the heading of its yaw's direction
    // rotated by the model). False when none has it.
    bool FindNamedPoint(const System::String& name, Math::Vector3& position, float& heading) const;

    // The component's description when it is an InteractDescription, else null.
    InteractDescription* GetInteractDescription() const;

    Collection::Array<InteractComponent*> children;

private:
    // The entity's model transform; the identity without a model.
    Math::Transform GetModelTransform() const;
    const Collection::Array<InteractPoint>& GetOwnPoints(int32_t kind) const;
    // Whether a walk over the children, and theirs, comes back to this component.
    bool LeadsBackToItself() const;
};
