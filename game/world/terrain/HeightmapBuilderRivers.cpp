// The river courses of world generation: midpoint displacement between fixed end points, then the fold and crossing
// tests that reject a course.
#include "world/terrain/HeightmapBuilder.h"

#include <cmath>

namespace
{
    // Displacement draws a candidate up to this share of the amplitude off the middle.
    constexpr float DisplacementShare = 0.666f;
    // The main river's middle point lies within this share of the length of the centre.
    constexpr float MiddleShare = 0.125f;
    // The first displacement amplitude is this share of the length.
    constexpr float AmplitudeShare = 0.25f;
    constexpr float FarAwaySquared = 1000000.0f;

    enum MainRiverEnd : uint32_t
    {
        MainEndTop,
        MainEndRight,
        MainEndLeft,
        MainEndCount,
    };

    enum TributaryEnd : uint32_t
    {
        TributaryEndTop,
        TributaryEndRight,
        TributaryEndLeft,
        TributaryEndBottom,
        TributaryEndCount,
    };

    float X(const Math::Vector2& v) { return v.AsFloat2()[0]; }
    float Y(const Math::Vector2& v) { return v.AsFloat2()[1]; }

    // The unit vector of (x, y); a zero vector stays zero.
    Math::Vector2 Normalized(float x, float y)
    {
        const float length = std::sqrt(x * x + y * y);
        return length == 0.0f ? Math::Vector2(0.0f, 0.0f) : Math::Vector2(x / length, y / length);
    }
}

bool HeightmapBuilder::MakeRiver(int32_t pointCount, float length, const RiverShape& shape, int32_t parent)
{
    RiverPoint blank;
    blank.depth = shape.depth;
    blank.valleyRadius = shape.valleyRadius;
    blank.valleySteepness = shape.valleySteepness;
    blank.bedRadius = shape.bedRadius;
    blank.bedSteepness = shape.bedSteepness;
    Collection::Array<RiverPoint> course;
    course.SetCount(pointCount, blank);
    if (pointCount <= 0)
        return false;

    const float half = length * 0.5f;
    const int32_t last = pointCount - 1;
    if (parent == NoParent)
    {
        const int32_t middle = pointCount >> 1;
        course[0].position = Math::Vector2(0.0f, -half);
        switch (random.Rand(MainEndCount))
        {
        case MainEndTop: course[last].position = Math::Vector2(0.0f, half); break;
        case MainEndRight: course[last].position = Math::Vector2(half, 0.0f); break;
        default: course[last].position = Math::Vector2(-half, 0.0f); break;
        }
        const float t1 = random.RandFloatTol();
        const float t2 = random.RandFloatTol();
        course[middle].position = Math::Vector2(t2 * length * MiddleShare, t1 * length * MiddleShare);
        Displace(course, 0, middle, half, length * AmplitudeShare);
        Displace(course, middle, last, half, length * AmplitudeShare);
    }
    else
    {
        const Collection::Array<RiverPoint>& from = rivers[parent];
        const int32_t quarter = from.GetCount() / 4;
        course[0].position = from[random.Rand(quarter, 3 * quarter)].position;
        const float t = random.RandFloatTol();
        switch (random.Rand(TributaryEndCount))
        {
        case TributaryEndTop: course[last].position = Math::Vector2(t * half, half); break;
        case TributaryEndRight: course[last].position = Math::Vector2(half, t * half); break;
        case TributaryEndLeft: course[last].position = Math::Vector2(-half, t * half); break;
        default: course[last].position = Math::Vector2(t * half, -half); break;
        }
        Displace(course, 0, last, half, length * AmplitudeShare);
    }

    if (Folds(course) || Crosses(course))
        return false;
    rivers.Add(course);
    return true;
}

void HeightmapBuilder::Displace(Collection::Array<RiverPoint>& course, int32_t i0, int32_t i1, float bound,
                                float amplitude)
{
    if (i1 - i0 < 2)
        return;
    const Math::Vector2 c = course[i0].position;
    const Math::Vector2 d = course[i1].position;
    const Math::Vector2 normal = Normalized(-(Y(d) - Y(c)), X(d) - X(c));
    const float middleX = (X(c) + X(d)) * 0.5f;
    const float middleY = (Y(c) + Y(d)) * 0.5f;
    float x = 0.0f;
    float y = 0.0f;
    for (;;)
    {
        const float offset = random.RandFloatTol() * amplitude * DisplacementShare;
        x = X(normal) * offset + middleX;
        y = Y(normal) * offset + middleY;
        if (x < -bound || x > bound || y < -bound || y > bound)
            continue;
        const Math::Vector2 toC = Normalized(X(c) - x, Y(c) - y);
        const Math::Vector2 toD = Normalized(X(d) - x, Y(d) - y);
        if (X(toC) * X(toD) + Y(toC) * Y(toD) <= 0.0f)
            break;
    }
    const int32_t middle = i0 + ((i1 - i0) >> 1);
    course[middle].position = Math::Vector2(x, y);
    Displace(course, i0, middle, bound, amplitude / 2.0f);
    Displace(course, middle, i1, bound, amplitude / 2.0f);
}

bool HeightmapBuilder::Folds(const Collection::Array<RiverPoint>& course)
{
    const int32_t count = course.GetCount();
    for (int32_t k = 0; k < count; ++k)
    {
        float best = FarAwaySquared;
        int32_t nearest = -1;
        const float kx = X(course[k].position);
        const float ky = Y(course[k].position);
        for (int32_t j = 0; j < count; ++j)
        {
            if (j == k)
                continue;
            const float dx = X(course[j].position) - kx;
            const float dy = Y(course[j].position) - ky;
            const float squared = dx * dx + dy * dy;
            if (squared < best)
            {
                best = squared;
                nearest = j;
            }
        }
        if (nearest == -1 || (nearest != k - 1 && nearest != k + 1))
            return true;
    }
    return false;
}

bool HeightmapBuilder::SegmentsCross(const Math::Vector2& p0, const Math::Vector2& p1, const Math::Vector2& q0,
                                     const Math::Vector2& q1)
{
    const float ex = X(q1) - X(q0);
    const float ey = Y(q1) - Y(q0);
    const float fx = X(p1) - X(p0);
    const float fy = Y(p1) - Y(p0);
    const float gx = X(p0) - X(q0);
    const float gy = Y(p0) - Y(q0);
    const float den = ey * fx - ex * fy;
    if (den == 0.0f)
        return false;
    const float t = (ex * gy - gx * ey) / den;
    const float u = (fx * gy - gx * fy) / den;
    return t > 0.0f && t < 1.0f && u > 0.0f && u < 1.0f;
}

bool HeightmapBuilder::Crosses(const Collection::Array<RiverPoint>& course) const
{
    const int32_t segments = course.GetCount() - 1;
    for (int32_t s = 0; s < segments; ++s)
    {
        const Math::Vector2& p0 = course[s].position;
        const Math::Vector2& p1 = course[s + 1].position;
        for (int32_t m = 0; m < segments; ++m)
        {
            if (m >= s - 1 && m <= s + 1)
                continue;
            if (SegmentsCross(p0, p1, course[m].position, course[m + 1].position))
                return true;
        }
        for (int32_t r = 0; r < rivers.GetCount(); ++r)
        {
            const Collection::Array<RiverPoint>& river = rivers[r];
            for (int32_t m = 0; m + 1 < river.GetCount(); ++m)
            {
                if (SegmentsCross(p0, p1, river[m].position, river[m + 1].position))
                    return true;
            }
        }
    }
    return false;
}
