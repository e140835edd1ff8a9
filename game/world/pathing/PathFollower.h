#pragma once

#include "collection/Array.h"
#include "math/Vector3.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

// Walks something along a list of waypoints on the ground plane: the current target, the waypoints (points on the
// ground plane kept in vector slots) and the index of the current one, -1 while there is none. Distances to
// waypoints and targets are measured in x and y only. Main thread only.
class PathFollower
{
public:
    PathFollower();

    // The first waypoint added also becomes the current target, with index 0.
    void AddWaypoint(const Math::Vector3& point);
    // (x, y, 0) of waypoint i.
    Math::Vector3 GetWaypoint(int32_t index) const;
    int32_t GetWaypointCount() const { return _waypoints.GetCount(); }

    // The waypoint nearest to the position, the first of equally near ones; -1 when there are none.
    int32_t FindNearestWaypoint(const Math::Vector3& position) const;
    // The first waypoint after the current one that lies at least radius from the position; -1 when none does.
    int32_t FindLookAhead(const Math::Vector3& position, float radius) const;
    // While the position is at least arrivalRadius from the current target, keeps the target and returns true.
    // Otherwise moves on to the look-ahead waypoint (FindLookAhead with lookAheadRadius) and returns true, or
    // returns false when there is none: the end is reached.
    bool Advance(const Math::Vector3& position, float lookAheadRadius, float arrivalRadius);

    const Math::Vector3& GetTarget() const { return _target; }
    int32_t GetCurrentIndex() const { return _currentIndex; }

    // Inline in the caller's block: the current target, the current index (i32), the waypoints (an i32 count, then
    // each as a vector). A stored index that is neither -1 nor the index of a stored waypoint fails the read.
    void Persist(IO::Serializer& serializer);

private:
    Math::Vector3 _target;
    Collection::Array<Math::Vector3> _waypoints;
    int32_t _currentIndex;
};
