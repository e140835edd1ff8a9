#pragma once

#include "math/Scalar.h"
#include "math/Vector2.h"
#include "system/Api.h"

namespace Pathfinding
{
    // The world a pathfinding scene moves through, supplied by its owner; the scene keeps a plain pointer and never
    // deletes it. Two operations, in this order in the virtual table, and no virtual destructor.
    class QUENDLE_API IPathInfo
    {
    public:
        IPathInfo();
        IPathInfo(const IPathInfo& source);
        IPathInfo& operator=(const IPathInfo& source);

        // Greater than 0 when the straight segment from -> to is passable: the value is then the cost factor per
        // unit of length. 0 or less means blocked. obstruction is null, or points to a value the caller set to
        // zero; for a blocked segment the implementation stores there, in every lane, the distance from `from`
        // along the segment to the first obstruction.
        virtual float GetCost(const Math::Vector2& from, const Math::Vector2& to,
                              Math::Scalar* obstruction) const = 0;
        // Whether a node at the point takes part in linking.
        virtual bool IsValidPoint(const Math::Vector2& point) const = 0;

    protected:
        // Not deleted through this interface.
        ~IPathInfo() = default;
    };
}
