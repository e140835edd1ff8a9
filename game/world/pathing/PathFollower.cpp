/*
 * Steers along a list of waypoints by holding one target until the position comes close, then
 * jumping to a later waypoint far enough ahead. Progress only goes forward, since the search
 * starts after the current index, which Advance moves together with the target.
 */
#include "world/pathing/PathFollower.h"

#include "io/Serializer.h"

#include <cmath>

namespace
{
    float PlanarDistanceSquared(const Math::Vector3& a, const Math::Vector3& b)
    {
        const float dx = a.AsFloat3()[0] - b.AsFloat3()[0];
        const float dy = a.AsFloat3()[1] - b.AsFloat3()[1];
        return dx * dx + dy * dy;
    }

    float PlanarDistance(const Math::Vector3& a, const Math::Vector3& b)
    {
        return std::sqrt(PlanarDistanceSquared(a, b));
    }
}

PathFollower::PathFollower() : _target(), _waypoints(), _currentIndex(-1)
{
}

void PathFollower::AddWaypoint(const Math::Vector3& point)
{
    if (_waypoints.GetCount() == 0)
    {
        _target = point;
        _currentIndex = 0;
    }
    _waypoints.Add(point);
}

Math::Vector3 PathFollower::GetWaypoint(int32_t index) const
{
    const float* point = _waypoints[index].AsFloat3();
    return Math::Vector3(point[0], point[1], 0.0f);
}

int32_t PathFollower::FindNearestWaypoint(const Math::Vector3& position) const
{
    int32_t nearest = -1;
    float nearestDistance = 0.0f;
    for (int32_t i = 0; i < _waypoints.GetCount(); ++i)
    {
        // Squared distances rank the same as real ones, which spares the square root;
        // FindLookAhead needs the root to compare with a radius.
        const float distance = PlanarDistanceSquared(position, _waypoints[i]);
        if (nearest < 0 || distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

int32_t PathFollower::FindLookAhead(const Math::Vector3& position, float radius) const
{
    for (int32_t i = _currentIndex + 1; i < _waypoints.GetCount(); ++i)
    {
        // From x = 0 with radius 3, waypoints ahead at x = 1, 2 and 5 give the one at 5; the
        // nearer two are skipped for good.
        if (PlanarDistance(position, _waypoints[i]) >= radius)
            return i;
    }
    return -1;
}

bool PathFollower::Advance(const Math::Vector3& position, float lookAheadRadius, float arrivalRadius)
{
    if (PlanarDistance(position, _target) >= arrivalRadius)
        return true;
    const int32_t next = FindLookAhead(position, lookAheadRadius);
    // Target and index stay as they are at the end, so a waypoint added later can still be picked
    // up.
    if (next < 0)
        return false;
    _currentIndex = next;
    _target = GetWaypoint(next);
    return true;
}

void PathFollower::Persist(IO::Serializer& serializer)
{
    serializer.Serialize(_target);
    serializer.Serialize(_currentIndex);
    serializer.Serialize(_waypoints);
    // The index can be checked only once the waypoints are read, as their count is its upper
    // limit.
    if (_currentIndex < -1 || _currentIndex >= _waypoints.GetCount())
    {
        _currentIndex = -1;
        serializer.SetFailed();
    }
}
