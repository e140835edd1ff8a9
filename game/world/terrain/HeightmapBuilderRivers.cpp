// The river courses of world generation: midpoint displacement between fixed end points, then the fold and crossing
// tests that reject a course.
#include "world/terrain/HeightmapBuilder.h"

#include "math/Trigonometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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

    bool IsFinite(const Math::Vector2& v) { return std::isfinite(X(v)) && std::isfinite(Y(v)); }

    // The fold test's squared distance from a point to another, in float as it decides.
    float SquaredDistance(const Math::Vector2& from, const Math::Vector2& to)
    {
        const float dx = X(to) - X(from);
        const float dy = Y(to) - Y(from);
        return dx * dx + dy * dy;
    }

    // -----------------------------------------------------------------------------------------------------------------
    // The fold and crossing tests compare a point or segment only with those a grid of cells or a table of
    // directions names as possibly deciding; the filters keep every one that can, so the decisions are those of
    // comparing all pairs.

    // The float rounding unit, and a bound of the error of SegmentsCross's cross products a x b in units of |a| |b|
    // (two rounded products and a rounded difference come to just over twice the unit).
    constexpr double FloatRounding = 1.0 / 16777216.0;
    constexpr double CrossRounding = 3.0 * FloatRounding;
    // Segments whose directions differ by a sine below this are compared by direction, however far apart.
    constexpr double ParallelSine = 1.0 / 1024.0;
    // Directions over the half turn fall into this many bins, each wider than asin(ParallelSine): directions nearer
    // parallel than ParallelSine lie in the same or neighbouring bins.
    constexpr int32_t DirectionBins = 2048;
    constexpr int32_t NoBin = -1;
    // A point whose float squared distance rounds to at most d lies within sqrt(d) x SearchGrowth + SearchSlack.
    constexpr double SearchGrowth = 1.0001;
    constexpr double SearchSlack = 1e-6;
    // Grid cells are about twice the mean segment length and number at most CellsPerItem per point or segment.
    constexpr double CellsPerSegment = 2.0;
    constexpr int32_t CellsPerItem = 16;
    constexpr double SmallestCell = 1e-6;

    // How far apart two segments can lie when SegmentsCross reports them crossing although their directions differ
    // by a sine of at least ParallelSine, all coordinates being within largest of 0. Its three cross products
    // (denominator D, numerators of t and u) are each off by at most CrossRounding |a| |b|, and the difference
    // vectors e, f, g by FloatRounding of their length. With t and u in (0, 1), the residual
    // R = g + t f - u e then has |R x e| <= CrossRounding |e| (|g| + |f|) and |R x f| <= CrossRounding |f| (|g| + |e|),
    // so |R| <= CrossRounding (2|g| + |e| + |f|) / sine; the points at t and u on the two segments lie within |R| plus
    // FloatRounding (|e| + |f| + |g|) of each other, and each vector is at most 2 sqrt 2 x largest long.
    double CrossingMargin(double largest)
    {
        const double longest = 2.0 * std::sqrt(2.0) * largest * (1.0 + 2.0 * FloatRounding);
        return longest * (4.0 * CrossRounding / ParallelSine + 3.0 * FloatRounding);
    }

    // The bin of the direction of p0-p1 as SegmentsCross rounds it, over the half turn.
    int32_t DirectionBin(const Math::Vector2& p0, const Math::Vector2& p1)
    {
        const float dx = X(p1) - X(p0);
        const float dy = Y(p1) - Y(p0);
        double angle = Math::Trigonometry::Atan2(static_cast<double>(dy), static_cast<double>(dx));
        if (angle < 0.0)
            angle += Math::Trigonometry::Pi;
        const int32_t bin = static_cast<int32_t>(angle / Math::Trigonometry::Pi * DirectionBins);
        return std::clamp(bin, 0, DirectionBins) % DirectionBins;
    }

    // An axis-aligned box; x0 > x1 is empty.
    struct Box
    {
        double x0, y0, x1, y1;
    };

    Box EmptyBox()
    {
        const double endless = std::numeric_limits<double>::infinity();
        return Box{endless, endless, -endless, -endless};
    }

    bool IsEmpty(const Box& box) { return !(box.x0 <= box.x1 && box.y0 <= box.y1); }

    Box PointBox(const Math::Vector2& p, double grow)
    {
        return Box{X(p) - grow, Y(p) - grow, X(p) + grow, Y(p) + grow};
    }

    Box SegmentBox(const Math::Vector2& p0, const Math::Vector2& p1, double grow)
    {
        return Box{std::min<double>(X(p0), X(p1)) - grow, std::min<double>(Y(p0), Y(p1)) - grow,
                   std::max<double>(X(p0), X(p1)) + grow, std::max<double>(Y(p0), Y(p1)) + grow};
    }

    double GridCellSize(double meanSegment, double margin = 0.0)
    {
        return std::max({meanSegment * CellsPerSegment, margin * 2.0, SmallestCell});
    }

    int32_t GridCellBudget(int32_t items) { return CellsPerItem * (items + 1); }

    // Turns per-slot counts in starts[1..] into list starts, then lists each item in its slots through place(add),
    // add(slot, item) putting the item at the end of the slot's list; starts[slot] up to starts[slot + 1] is then
    // the slot's list, in item order.
    template <typename Place>
    void FillLists(Collection::Array<int32_t>& starts, Collection::Array<int32_t>& items, const Place& place)
    {
        const int32_t slots = starts.GetCount() - 1;
        for (int32_t slot = 1; slot <= slots; ++slot)
            starts[slot] += starts[slot - 1];
        items.SetCount(starts[slots]);
        place([&](int32_t slot, int32_t item) { items[starts[slot]++] = item; });
        for (int32_t slot = slots; slot > 0; --slot)
            starts[slot] = starts[slot - 1];
        starts[0] = 0;
    }

    // Sets the count of a list of counts and zeroes it, keeping the block.
    void Zeroed(Collection::Array<int32_t>& counts, int32_t count)
    {
        counts.SetCount(count);
        std::fill(counts.GetData(), counts.GetData() + count, 0);
    }

    // A uniform grid over the boxes of items, each cell listing the items whose boxes overlap it in index order.
    // The cell of a coordinate grows with it, so a query box overlapping an item's box shares a cell with it. Its
    // lists live in arrays the caller keeps from one grid to the next.
    class CellGrid
    {
    public:
        // A grid of cells of about the size (larger when there would be more than the budget) over the non-empty
        // boxes, item i's box being boxOf(i).
        template <typename BoxOf>
        CellGrid(int32_t count, const BoxOf& boxOf, double cellSize, int32_t cellBudget,
                 Collection::Array<int32_t>& starts, Collection::Array<int32_t>& items)
            : starts(starts), items(items)
        {
            for (int32_t i = 0; i < count; ++i)
            {
                const Box box = boxOf(i);
                if (IsEmpty(box))
                    continue;
                bounds = Box{std::min(bounds.x0, box.x0), std::min(bounds.y0, box.y0), std::max(bounds.x1, box.x1),
                             std::max(bounds.y1, box.y1)};
            }
            if (IsEmpty(bounds))
            {
                Zeroed(starts, 1);
                items.SetCount(0);
                return;
            }
            const double width = bounds.x1 - bounds.x0;
            const double height = bounds.y1 - bounds.y0;
            const double side = std::max(cellSize, std::sqrt(width * height / cellBudget));
            columns = static_cast<int32_t>(std::min(static_cast<double>(cellBudget), std::floor(width / side) + 1.0));
            rows = static_cast<int32_t>(
                std::min(static_cast<double>(std::max(cellBudget / columns, 1)), std::floor(height / side) + 1.0));
            columnScale = width > 0.0 ? columns / width : 0.0;
            rowScale = height > 0.0 ? rows / height : 0.0;

            Zeroed(starts, columns * rows + 1);
            for (int32_t i = 0; i < count; ++i)
            {
                ForCells(boxOf(i), [&](int32_t cell) {
                    ++starts[cell + 1];
                    return false;
                });
            }
            FillLists(starts, items, [&](const auto& add) {
                for (int32_t i = 0; i < count; ++i)
                {
                    ForCells(boxOf(i), [&](int32_t cell) {
                        add(cell, i);
                        return false;
                    });
                }
            });
        }

        // Calls visit(item) for the items listed in the cells the query overlaps (an item in several of them comes
        // once for each) until it returns true; true when it did.
        template <typename Visit>
        bool Any(const Box& query, Visit&& visit) const
        {
            bool found = false;
            ForCells(query, [&](int32_t cell) {
                for (int32_t k = starts[cell]; k < starts[cell + 1] && !found; ++k)
                    found = visit(items[k]);
                return found;
            });
            return found;
        }

    private:
        static int32_t Cell(double offset, double scale, int32_t cells)
        {
            return static_cast<int32_t>(std::clamp(std::floor(offset * scale), 0.0, cells - 1.0));
        }

        // Calls each(cell) for the cells the box overlaps, row by row, until it returns true.
        template <typename Each>
        void ForCells(const Box& box, Each&& each) const
        {
            if (IsEmpty(box) || columns == 0 || box.x1 < bounds.x0 || box.x0 > bounds.x1 || box.y1 < bounds.y0 ||
                box.y0 > bounds.y1)
                return;
            const int32_t c0 = Cell(box.x0 - bounds.x0, columnScale, columns);
            const int32_t c1 = Cell(box.x1 - bounds.x0, columnScale, columns);
            const int32_t r0 = Cell(box.y0 - bounds.y0, rowScale, rows);
            const int32_t r1 = Cell(box.y1 - bounds.y0, rowScale, rows);
            for (int32_t r = r0; r <= r1; ++r)
            {
                for (int32_t c = c0; c <= c1; ++c)
                {
                    if (each(r * columns + c))
                        return;
                }
            }
        }

        Box bounds = EmptyBox();
        int32_t columns = 0;
        int32_t rows = 0;
        double columnScale = 0.0;
        double rowScale = 0.0;
        Collection::Array<int32_t>& starts;  // cell c lists items[starts[c]] up to items[starts[c + 1]]
        Collection::Array<int32_t>& items;
    };

    // Items by the bin of their direction, in arrays the caller keeps from one index to the next.
    class DirectionIndex
    {
    public:
        // Item i's bin is bins[i] (NoBin leaves it out).
        DirectionIndex(const Collection::Array<int32_t>& bins, Collection::Array<int32_t>& starts,
                       Collection::Array<int32_t>& items)
            : starts(starts), items(items)
        {
            Zeroed(starts, DirectionBins + 1);
            for (int32_t i = 0; i < bins.GetCount(); ++i)
            {
                if (bins[i] != NoBin)
                    ++starts[bins[i] + 1];
            }
            FillLists(starts, items, [&](const auto& add) {
                for (int32_t i = 0; i < bins.GetCount(); ++i)
                {
                    if (bins[i] != NoBin)
                        add(bins[i], i);
                }
            });
        }

        // Calls visit(item) for the items of the bin and its two neighbours (the half turn wraps around) until it
        // returns true; true when it did.
        template <typename Visit>
        bool Any(int32_t bin, Visit&& visit) const
        {
            for (int32_t step = -1; step <= 1; ++step)
            {
                const int32_t b = (bin + step + DirectionBins) % DirectionBins;
                for (int32_t k = starts[b]; k < starts[b + 1]; ++k)
                {
                    if (visit(items[k]))
                        return true;
                }
            }
            return false;
        }

    private:
        Collection::Array<int32_t>& starts;  // bin b lists items[starts[b]] up to items[starts[b + 1]]
        Collection::Array<int32_t>& items;
    };
}

bool HeightmapBuilder::MakeRiver(int32_t pointCount, float length, const RiverShape& shape, int32_t parent)
{
    RiverPoint blank;
    blank.depth = shape.depth;
    blank.valleyRadius = shape.valleyRadius;
    blank.valleySteepness = shape.valleySteepness;
    blank.bedRadius = shape.bedRadius;
    blank.bedSteepness = shape.bedSteepness;
    if (pointCount <= 0)
        return false;
    // The course under test lives in a block kept from one attempt to the next.
    Collection::Array<RiverPoint>& course = draft;
    course.SetCount(0);
    course.SetCount(pointCount, blank);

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

    if (Folds(course, courseIndex) || Crosses(course, courseIndex))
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
    const Math::Vector2 normal = HeightmapBuilder::Normalized(-(Y(d) - Y(c)), X(d) - X(c));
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
        const Math::Vector2 toC = HeightmapBuilder::Normalized(X(c) - x, Y(c) - y);
        const Math::Vector2 toD = HeightmapBuilder::Normalized(X(d) - x, Y(d) - y);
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
    CourseIndex index;
    return Folds(course, index);
}

bool HeightmapBuilder::Folds(const Collection::Array<RiverPoint>& course, CourseIndex& index)
{
    // Point k's nearest other point is the lowest index j of the smallest SquaredDistance(k, j) below
    // FarAwaySquared. It is a neighbour exactly when a neighbour comes below FarAwaySquared and no other point comes
    // nearer than the nearer neighbour (j > k + 1) or as near (j < k - 1): only the points inside that distance
    // need comparing, and the grid names them.
    const int32_t count = course.GetCount();
    if (count == 0)
        return false;
    double travelled = 0.0;
    for (int32_t k = 0; k < count; ++k)
    {
        // A point with a coordinate that is not finite is at no distance below FarAwaySquared from any point.
        if (!IsFinite(course[k].position))
            return true;
        if (k > 0)
            travelled += std::sqrt(static_cast<double>(SquaredDistance(course[k - 1].position, course[k].position)));
    }
    const CellGrid grid(
        count, [&](int32_t k) { return PointBox(course[k].position, 0.0); },
        GridCellSize(travelled / std::max(count - 1, 1)), GridCellBudget(count), index.cellStarts, index.cellItems);

    for (int32_t k = 0; k < count; ++k)
    {
        const Math::Vector2& point = course[k].position;
        float nearest = FarAwaySquared;
        if (k > 0)
            nearest = std::min(nearest, SquaredDistance(point, course[k - 1].position));
        if (k + 1 < count)
            nearest = std::min(nearest, SquaredDistance(point, course[k + 1].position));
        if (!(nearest < FarAwaySquared))
            return true;
        const double reach = std::sqrt(static_cast<double>(nearest)) * SearchGrowth + SearchSlack;
        const bool nearer = grid.Any(PointBox(point, reach), [&](int32_t j) {
            if (j >= k - 1 && j <= k + 1)
                return false;
            const float squared = SquaredDistance(point, course[j].position);
            return j < k ? squared <= nearest : squared < nearest;
        });
        if (nearer)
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
    CourseIndex index;
    return Crosses(course, index);
}

bool HeightmapBuilder::Crosses(const Collection::Array<RiverPoint>& course, CourseIndex& index) const
{
    const int32_t segments = course.GetCount() - 1;
    if (segments <= 0)
        return false;

    // SegmentsCross never reports a crossing for an end point that is not finite (its denominator is then infinite
    // or not a number): such segments are left out. The largest coordinate of the others sets the margin.
    double largest = 0.0;
    const auto measure = [&largest](const Collection::Array<RiverPoint>& points) {
        for (int32_t i = 0; i < points.GetCount(); ++i)
        {
            const Math::Vector2& p = points[i].position;
            if (IsFinite(p))
                largest = std::max({largest, std::fabs(static_cast<double>(X(p))), std::fabs(static_cast<double>(Y(p)))});
        }
    };
    measure(course);
    for (int32_t r = 0; r < rivers.GetCount(); ++r)
        measure(rivers[r]);
    const double margin = CrossingMargin(largest);

    const auto usable = [&course](int32_t s) { return IsFinite(course[s].position) && IsFinite(course[s + 1].position); };
    double travelled = 0.0;
    index.bins.SetCount(segments);
    for (int32_t s = 0; s < segments; ++s)
    {
        index.bins[s] = usable(s) ? DirectionBin(course[s].position, course[s + 1].position) : NoBin;
        if (usable(s))
            travelled += std::sqrt(static_cast<double>(SquaredDistance(course[s].position, course[s + 1].position)));
    }
    const CellGrid grid(
        segments,
        [&](int32_t s) { return usable(s) ? SegmentBox(course[s].position, course[s + 1].position, 0.0) : EmptyBox(); },
        GridCellSize(travelled / segments, margin), GridCellBudget(segments), index.cellStarts, index.cellItems);
    const DirectionIndex directions(index.bins, index.binStarts, index.binItems);

    // Each query visits a course segment once: seen holds the last query that visited it.
    index.seen.SetCount(segments);
    std::fill(index.seen.GetData(), index.seen.GetData() + segments, -1);
    int32_t query = 0;
    // True when cross(s) holds for a course segment s that accept(s) lets through among those within the margin of
    // q0-q1 or near parallel to it.
    const auto crossesCourse = [&](const Math::Vector2& q0, const Math::Vector2& q1, const auto& accept,
                                   const auto& cross) {
        const int32_t stamp = query++;
        const auto visit = [&](int32_t s) {
            if (index.seen[s] == stamp || !accept(s))
                return false;
            index.seen[s] = stamp;
            return cross(s);
        };
        return grid.Any(SegmentBox(q0, q1, margin), visit) || directions.Any(DirectionBin(q0, q1), visit);
    };

    for (int32_t s = 0; s < segments; ++s)
    {
        if (!usable(s))
            continue;
        const Math::Vector2& p0 = course[s].position;
        const Math::Vector2& p1 = course[s + 1].position;
        const auto apart = [s](int32_t m) { return m < s - 1 || m > s + 1; };
        const auto cross = [&](int32_t m) { return SegmentsCross(p0, p1, course[m].position, course[m + 1].position); };
        if (crossesCourse(p0, p1, apart, cross))
            return true;
    }
    for (int32_t r = 0; r < rivers.GetCount(); ++r)
    {
        const Collection::Array<RiverPoint>& river = rivers[r];
        for (int32_t m = 0; m + 1 < river.GetCount(); ++m)
        {
            const Math::Vector2& q0 = river[m].position;
            const Math::Vector2& q1 = river[m + 1].position;
            if (!IsFinite(q0) || !IsFinite(q1))
                continue;
            const auto any = [](int32_t) { return true; };
            const auto cross = [&](int32_t s) { return SegmentsCross(course[s].position, course[s + 1].position, q0, q1); };
            if (crossesCourse(q0, q1, any, cross))
                return true;
        }
    }
    return false;
}
