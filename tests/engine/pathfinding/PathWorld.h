#pragma once

// A world model for the pathfinding tests: straight walls that block every segment crossing or touching them, a
// cost factor (raised above a line, when asked), and rectangles where nodes are not valid.

#include "math/Scalar.h"
#include "math/Vector2.h"
#include "pathfinding/PathInfo.h"

#include <vector>

namespace PathWorld
{
    struct Wall
    {
        float x0, y0, x1, y1;
    };

    struct Area
    {
        float x0, y0, x1, y1;

        bool Holds(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    };

    class World : public Pathfinding::IPathInfo
    {
    public:
        std::vector<Wall> walls;
        std::vector<Area> invalid;
        float cost = 1.0f;
        // Segments whose middle lies above this y cost expensiveCost instead.
        float expensiveAboveY = 1e30f;
        float expensiveCost = 1.0f;

        float GetCost(const Math::Vector2& from, const Math::Vector2& to, Math::Scalar* obstruction) const override
        {
            const float fx = from.AsFloat2()[0], fy = from.AsFloat2()[1];
            const float dx = to.AsFloat2()[0] - fx, dy = to.AsFloat2()[1] - fy;
            // The first wall met, as a fraction of the segment.
            float first = 2.0f;
            for (const Wall& wall : walls)
            {
                const float ex = wall.x1 - wall.x0, ey = wall.y1 - wall.y0;
                const float denominator = dx * ey - dy * ex;
                if (denominator == 0.0f)
                    continue;
                const float wx = wall.x0 - fx, wy = wall.y0 - fy;
                const float t = (wx * ey - wy * ex) / denominator;
                const float u = (wx * dy - wy * dx) / denominator;
                if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f && t < first)
                    first = t;
            }
            if (first <= 1.0f)
            {
                if (obstruction != nullptr)
                    *obstruction = Math::Scalar(first * Math::Vector2(dx, dy).Length().AsFloat());
                return 0.0f;
            }
            return fy + 0.5f * dy > expensiveAboveY ? expensiveCost : cost;
        }

        bool IsValidPoint(const Math::Vector2& point) const override
        {
            for (const Area& area : invalid)
            {
                if (area.Holds(point.AsFloat2()[0], point.AsFloat2()[1]))
                    return false;
            }
            return true;
        }
    };
}
