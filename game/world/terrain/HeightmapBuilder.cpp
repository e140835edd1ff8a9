/*
 * Builds a square grid of terrain heights from a seed in five stages: noise, water courses, flat
 * areas with a first carving, erosion, and a second carving with smoothing. Rivers, lake blobs and
 * flat circles are first collected as shapes. Carve then stamps them into temporary factor and
 * depth grids and combines these with the heights in one pass. The stages draw from one random
 * generator, so adding, removing or reordering a draw changes everything generated after it. Shape
 * positions are relative to the grid's middle, while the grids are indexed by row and column from
 * a corner.
 */
#include "world/terrain/HeightmapBuilder.h"

#include "math/Exponential.h"
#include "utility/PerlinNoise.h"
#include "world/terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // One pointer for the whole program, not one per builder: every builder reports to the same
    // counter, and null turns reporting off.
    std::atomic<int32_t>* stageReport = nullptr;

    // The noise seeds are drawn from [-NoiseSeedRange, NoiseSeedRange].
    constexpr int32_t NoiseSeedRange = 0xFFFFFF;
    constexpr float RollingPersistence = 0.5f;
    constexpr float MountainPersistence = 0.25f;
    constexpr float NoiseOctaves = 5.0f;
    constexpr float RollingFrequency = 0.25f;
    constexpr float MountainFrequency = 0.1f;
    constexpr float MountainOffset = 0.25f;
    constexpr float MountainScale = 48.0f;
    constexpr float MountainFloor = 2.0f;
    constexpr float RollingScale = 8.0f;
    // The map's rim blends into the mountains around this far beyond the map's half width.
    constexpr float RimBase = 1.1f;
    constexpr float RimMargin = 16.0f;

    // The logistic a stamp reaches before it stops.
    constexpr float StampEdge = 0.99f;
    constexpr float LakeBedSteepness = 2.25f;
    constexpr float LakeBedDepth = 2.0f;
    constexpr float FlatSteepness = 1.75f;

    // Map circles keep this far from the map's edge.
    constexpr int32_t MapMargin = 2;
    // Flat areas touch when their distance times this is below the sum of their radii.
    constexpr float TouchFactor = 1.2f;
    constexpr float CorridorRadius = 10.0f;
    // The corridor loop in JoinFlatGroups ends on 2 * k, so this step and that condition must
    // change together.
    constexpr float CorridorStep = 2.0f;
    constexpr float FarAway = 1000000.0f;

    // Erosion moves at most this share of a difference, a sixteenth of the difference per unit.
    constexpr float ErosionRate = 0.0625f;
    constexpr float ErosionMaxShare = 0.8f;
    constexpr int32_t SmoothingPasses = 2;

    float Distance(const Math::Vector2& a, const Math::Vector2& b)
    {
        const float dx = a.AsFloat2()[0] - b.AsFloat2()[0];
        const float dy = a.AsFloat2()[1] - b.AsFloat2()[1];
        return std::sqrt(dx * dx + dy * dy);
    }

    // Kernels of a reach up to this keep their logistic in a table by squared distance.
    constexpr int64_t TableSide = 1024;

    // A stamp's logistic around its centre vertex and its reach: the first n >= 1 where the logistic reaches 0.99,
    // or the limit when that comes first (beyond the limit the square covers the whole grid anyway).
    struct StampKernel
    {
        // With a steepness above 1 the logistic grows with distance, so the first n that passes
        // the edge value is the reach. For radius 10 and steepness 2.25, n = 15 gives about 0.983
        // and n = 16 about 0.992, so the reach is 16. The limit, at least 1, also ends the search
        // for a steepness that never gets there.
        StampKernel(float radius, float steepness, int64_t reachLimit) : radius(radius), steepness(steepness)
        {
            // Up to the radius the logistic is at most 0.5: the search starts there.
            int64_t n = radius >= 1.0f ? std::min(static_cast<int64_t>(radius), reachLimit) : 1;
            n = std::max<int64_t>(n, 1);
            while (n < reachLimit && HeightmapBuilder::Logistic(steepness, static_cast<float>(n), radius) < StampEdge)
                ++n;
            reach = n;
            // ApplyKernel covers offsets up to one vertex past the reach, and the table has to
            // cover the same square.
            const int64_t side = reach + 1;
            if (side <= TableSide)
            {
                // The largest squared distance is at a corner, side * side twice over: a reach of
                // 3 gives side 4, a largest square of 32 and so 33 entries. Without the extra
                // entry the corner lookup would run past the end.
                bySquare.resize(static_cast<size_t>(2 * side * side + 1));
                for (size_t square = 0; square < bySquare.size(); ++square)
                    bySquare[square] = Compute(static_cast<int64_t>(square));
            }
        }

        float Compute(int64_t square) const
        {
            return HeightmapBuilder::Logistic(steepness, std::sqrt(static_cast<float>(square)), radius);
        }

        // The logistic at integer offset (i, j) inside the reach's square.
        float At(int64_t i, int64_t j) const
        {
            const int64_t square = i * i + j * j;
            // An empty table marks a kernel too wide to tabulate; its values are worked out one by
            // one, with the same formula and so the same result.
            return bySquare.empty() ? Compute(square) : bySquare[static_cast<size_t>(square)];
        }

        float radius;
        float steepness;
        int64_t reach;
        std::vector<float> bySquare;
    };

    // The kernel around the centre into the target grid of side extent + 1.
    void ApplyKernel(const StampKernel& kernel, const Math::Vector2& centre, int32_t extent, float amplitude,
                     HeightmapBuilder::StampMode mode, Collection::Array<float>& target)
    {
        // Moves the centre from middle-based coordinates to a grid column and row: with an extent
        // of 400, x = -3 becomes column 197.
        const int64_t cx = int64_t(Terrain::Truncate(centre.AsFloat2()[0])) + (extent >> 1);
        const int64_t cy = int64_t(Terrain::Truncate(centre.AsFloat2()[1])) + (extent >> 1);
        const int64_t side = kernel.reach + 1;
        const int64_t grid = extent + 1;
        // The offsets are clipped to the grid once here, so the inner loop needs no bounds test.
        // With an extent of 400, a centre row of 398 and a side of 5, j stops at 2, which is row
        // 400, the last one. A square wholly outside the grid gives an empty range.
        const int64_t j0 = std::max(-side, -cy);
        const int64_t j1 = std::min(side, int64_t(extent) - cy);
        const int64_t i0 = std::max(-side, -cx);
        const int64_t i1 = std::min(side, int64_t(extent) - cx);
        for (int64_t j = j0; j <= j1; ++j)
        {
            float* row = target.GetData() + (cy + j) * grid + cx;
            for (int64_t i = i0; i <= i1; ++i)
            {
                const float t = kernel.At(i, j);
                // Min leaves values near 0 at the centre and near the amplitude at the edge; Max
                // does the reverse, with the full amplitude at the centre and half of it at the
                // radius. Taking the lower or higher value instead of adding lets overlapping
                // stamps merge, and their order does not matter.
                if (mode == HeightmapBuilder::StampMode::Min)
                {
                    const float v = t * amplitude;
                    if (v < row[i])
                        row[i] = v;
                }
                else
                {
                    const float v = (1.0f - t) * amplitude;
                    if (v > row[i])
                        row[i] = v;
                }
            }
        }
    }

    // Beyond this reach the stamp's square around the centre vertex covers the whole grid.
    int64_t ReachLimit(const Math::Vector2& centre, int32_t extent)
    {
        const int64_t cx = int64_t(Terrain::Truncate(centre.AsFloat2()[0])) + (extent >> 1);
        const int64_t cy = int64_t(Terrain::Truncate(centre.AsFloat2()[1])) + (extent >> 1);
        // Takes the farthest grid edge on either axis: column 150 of an extent of 400 needs 250.
        // The final 1 keeps the limit valid for a grid of a single vertex.
        return std::max({std::abs(cx), std::abs(extent - cx), std::abs(cy), std::abs(extent - cy), int64_t(1)});
    }
}

// The index must be valid in the generator's sizes. Only the generator's address is kept, so it
// has to outlive any use of that pointer.
HeightmapBuilder::HeightmapBuilder(const TerrainGenerator& generator, int32_t sizeIndex, uint32_t seed)
    : HeightmapBuilder(generator.sizes[sizeIndex], seed)
{
    this->generator = &generator;
}

// The extent is twice the map size, which leaves terrain beyond the map on all sides. A negative
// size gives an extent of 0, a grid of one vertex.
HeightmapBuilder::HeightmapBuilder(const TerrainSize& size, uint32_t seed)
    : extent(std::max(0, 2 * size.mapSize)), random(seed), generator(nullptr), size(size)
{
}

// The pointer itself is not atomic, so set it while no other thread is building. The counter must
// stay alive until the last report, or until null is connected in its place.
void HeightmapBuilder::ConnectStageReport(std::atomic<int32_t>* stage)
{
    stageReport = stage;
}

void HeightmapBuilder::ReportStage(int32_t stage) const
{
    // Relaxed order is enough for a progress number, but it publishes nothing else: a reader that
    // sees stage 5 may not conclude that it can read the heights.
    if (stageReport != nullptr)
        stageReport->store(stage, std::memory_order_relaxed);
}

// Meant to run once per builder, since the stages append to the rivers, blobs and flats without
// clearing them. The order matters: flats are joined before carving uses them, and the water is
// carved again in the last stage because erosion moves height into the beds.
void HeightmapBuilder::Build()
{
    ReportStage(1);
    MakeNoise();
    ReportStage(2);
    MakeWaterFeatures();
    ReportStage(3);
    PlaceFlatAreas();
    Carve(true);
    ReportStage(4);
    Erode();
    ReportStage(5);
    Finish();
}

// Gives 0.5 at the radius and, for a base above 1, falls towards 0 inside it and rises towards 1
// outside. With base 2 and radius 10, distance 8 gives 1 / (1 + 4) = 0.2 and distance 12 gives 1 /
// (1 + 0.25) = 0.8.
float HeightmapBuilder::Logistic(float base, float distance, float radius)
{
    return 1.0f / (1.0f + Math::Exponential::Pow(base, -(distance - radius)));
}

Collection::Array<float> HeightmapBuilder::MakeGrid(float value) const
{
    Collection::Array<float> grid;
    // The extent counts cells, and vertices number one more on each side. Every grid made here has
    // the layout of the heights, row by row, so one index serves them all.
    grid.SetCount((extent + 1) * (extent + 1), value);
    return grid;
}

// ---------------------------------------------------------------------------------------------------------------------
// Stage 1: rolling noise inside the map, mountains outside it

void HeightmapBuilder::MakeNoise()
{
    const int32_t grid = extent + 1;
    heights.SetCount(grid * grid);
    // Four separate statements fix the order of the draws; as arguments of one call they could be
    // evaluated in any order, and a seed would no longer give one map.
    const int32_t d1 = random.RandTol(NoiseSeedRange);
    const int32_t d2 = random.RandTol(NoiseSeedRange);
    const int32_t d3 = random.RandTol(NoiseSeedRange);
    const int32_t d4 = random.RandTol(NoiseSeedRange);
    const Utility::PerlinNoise rolling(RollingPersistence, NoiseOctaves, d2, d1);
    const Utility::PerlinNoise mountains(MountainPersistence, NoiseOctaves, d4, d3);

    const int32_t half = extent >> 1;
    // A quarter of the extent is half the map's width. For an extent of 400 the rim lies at 100 +
    // 16 = 116 vertices from the middle, and there noise and mountains count equally.
    const float rim = static_cast<float>(extent) * 0.25f + RimMargin;
    for (int32_t b = 0; b < grid; ++b)
    {
        for (int32_t a = 0; a < grid; ++a)
        {
            const int32_t da = a - half;
            const int32_t db = b - half;
            const float dist = std::sqrt(static_cast<float>(da * da + db * db));
            const float w = Logistic(RimBase, dist, rim);
            const float n = rolling.Generate(static_cast<float>(a) * RollingFrequency,
                                             static_cast<float>(b) * RollingFrequency);
            const float m = (mountains.Generate(static_cast<float>(a) * MountainFrequency,
                                                static_cast<float>(b) * MountainFrequency) +
                             MountainOffset) * MountainScale + n;
            // The weight w goes from near 0 in the middle to near 1 far outside. The floor applies
            // to the mountain part alone, so low mountain noise cannot pull the surroundings below
            // 2, while the rolling part has no such limit.
            heights[b * grid + a] = (n + 1.0f) * RollingScale * (1.0f - w) + std::max(m, MountainFloor) * w;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Stage 2: the main river, lakes and tributaries

void HeightmapBuilder::MakeWaterFeatures()
{
    const float length = static_cast<float>(extent);
    // A failed attempt still uses up random draws, so the next one can turn out differently. The
    // loop may end without a river, which the check before the tributaries handles.
    for (int32_t attempt = 0; attempt < MainRiverAttempts && rivers.GetCount() == 0; ++attempt)
        MakeRiver(extent + 1, length, MainRiverShape, NoParent);

    // The 1 added to the span lets the count reach lakeCountMax, since Rand gives numbers below
    // its argument, as its use for indexes requires. The radius span below has no such 1. The
    // unsigned arithmetic keeps the difference from overflowing.
    const uint32_t lakeCountSpan = static_cast<uint32_t>(size.lakeCountMax) - static_cast<uint32_t>(size.lakeCountMin) + 1u;
    const int32_t lakeCount = size.lakeCountMin + static_cast<int32_t>(random.Rand(lakeCountSpan));
    const int32_t lakeRadius = static_cast<int32_t>(
        static_cast<uint32_t>(size.lakeRadiusMin) +
        random.Rand(static_cast<uint32_t>(size.lakeRadiusMax) - static_cast<uint32_t>(size.lakeRadiusMin)));
    // Keeps the whole lake, not just its centre, inside the margin: map size 200 and lake radius
    // 20 leave 100 - 2 - 20 = 78 for the centre on each axis.
    const float reach = static_cast<float>(int64_t(size.mapSize >> 1) - MapMargin - lakeRadius);
    const float blobSpan = static_cast<float>(int64_t(size.lakeBlobRadiusMax) - size.lakeBlobRadiusMin);
    for (int32_t lake = 0; lake < lakeCount; ++lake)
    {
        // The first draw goes to y and the second to x; swapping them would move every lake of a
        // given seed.
        const float t1 = random.RandFloatTol();
        const float t2 = random.RandFloatTol();
        const float cx = t2 * reach;
        const float cy = t1 * reach;
        for (int32_t blob = 0; blob < size.lakeBlobCount; ++blob)
        {
            const float r = random.RandFloat() * blobSpan + static_cast<float>(size.lakeBlobRadiusMin);
            const float s = random.RandFloat();
            const float u1 = random.RandFloatTol();
            const float u2 = random.RandFloatTol();
            const Math::Vector2 direction = Normalized(u2, u1);
            const float spread = s * 0.5f + 0.5f;
            // Measuring from the lake's radius less the blob's own keeps the blob inside the lake
            // while r is no larger than the lake radius. With a lake radius of 20, r = 6 and s =
            // 0.5, the offset is 14 * 0.75 = 10.5 and the blob's far side lies at 16.5.
            const float along = static_cast<float>(lakeRadius) - r;
            lakeBlobs.Add(Circle{Math::Vector2(cx + direction.AsFloat2()[0] * along * spread,
                                               cy + direction.AsFloat2()[1] * along * spread),
                                 r});
        }
        // A central blob fills the middle, which the scattered ones may leave open. StampWater
        // carves the blobs only; the circle added to lakes records the whole outline.
        lakeBlobs.Add(Circle{Math::Vector2(cx, cy),
                             static_cast<float>(int64_t(lakeRadius) - size.lakeBlobRadiusMax)});
        lakes.Add(Circle{Math::Vector2(cx, cy), static_cast<float>(lakeRadius)});
    }

    // Without a main river there is nothing to branch from.
    if (rivers.GetCount() == 0)
        return;
    for (int32_t tributary = 0; tributary < size.tributaryCount; ++tributary)
    {
        for (int32_t attempt = 0; attempt < TributaryAttempts; ++attempt)
        {
            // The parent is drawn again for each attempt, from all rivers so far, so a parent that
            // leaves no room does not use up the tributary and a tributary can branch from another
            // one.
            const int32_t parent = static_cast<int32_t>(random.Rand(static_cast<uint32_t>(rivers.GetCount())));
            if (MakeRiver(extent + 1, length, TributaryShape, parent))
                break;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Stage 3: flat areas and carving

Circle HeightmapBuilder::DrawMapCircle(int32_t radiusMin, int32_t radiusMax)
{
    // The radius is drawn first because the room left for the centre depends on it; then y is
    // drawn before x, as for the lakes.
    const float r = random.RandFloat() * static_cast<float>(int64_t(radiusMax) - radiusMin) + static_cast<float>(radiusMin);
    const float t1 = random.RandFloatTol();
    const float t2 = random.RandFloatTol();
    const float reach = static_cast<float>(int64_t(size.mapSize >> 1) - MapMargin - Terrain::Truncate(r));
    return Circle{Math::Vector2(t2 * reach, t1 * reach), r};
}

// Areas belong together when they touch directly or through a chain of others. Each new area
// starts with a label of its own, and every label it touches is then replaced by the smallest of
// them. If areas 0 and 1 are apart and area 2 touches both, the labels 0, 1, 2 all become 0.
Collection::Array<Collection::Array<int32_t>> HeightmapBuilder::GroupFlatAreas(const Collection::Array<Circle>& areas)
{
    const int32_t count = areas.GetCount();
    std::vector<int32_t> labels(static_cast<size_t>(count));
    int32_t largest = -1;
    std::vector<int32_t> merged;
    for (int32_t i = 0; i < count; ++i)
    {
        labels[i] = ++largest;
        merged.assign(1, labels[i]);
        for (int32_t j = 0; j < i; ++j)
        {
            // For radii 10 and 14, a distance of 19 gives 22.8, below 24, and counts as touching;
            // 21 gives 25.2 and does not. Circles that barely overlap therefore stay separate.
            if (Distance(areas[i].centre, areas[j].centre) * TouchFactor < areas[i].radius + areas[j].radius)
                merged.push_back(labels[j]);
        }
        const int32_t smallest = *std::min_element(merged.begin(), merged.end());
        for (int32_t k = 0; k <= i; ++k)
        {
            if (std::find(merged.begin(), merged.end(), labels[k]) != merged.end())
                labels[k] = smallest;
        }
    }

    // Merging leaves gaps in the labels, so their rank among the distinct ones becomes the group
    // index. A group's label is the index of its first area, so groups follow the order of their
    // first areas and group 0 holds area 0.
    std::vector<int32_t> distinct(labels);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    Collection::Array<Collection::Array<int32_t>> groups;
    groups.SetCount(static_cast<int32_t>(distinct.size()));
    for (int32_t i = 0; i < count; ++i)
    {
        const auto found = std::lower_bound(distinct.begin(), distinct.end(), labels[i]);
        groups[static_cast<int32_t>(found - distinct.begin())].Add(i);
    }
    return groups;
}

void HeightmapBuilder::PlaceFlatAreas()
{
    Collection::Array<Circle> keepOuts;
    for (int32_t i = 0; i < size.keepOutCount; ++i)
        keepOuts.Add(DrawMapCircle(size.keepOutRadiusMin, size.keepOutRadiusMax));
    for (int32_t i = 0; i < size.flatCount; ++i)
    {
        const Circle area = DrawMapCircle(size.flatRadiusMin, size.flatRadiusMax);
        bool covered = false;
        // An area is dropped only when it lies entirely inside a keep-out circle: with radii 30
        // and 10, when the centres are closer than 20. A partial overlap is kept.
        for (int32_t k = 0; k < keepOuts.GetCount(); ++k)
            covered = covered || keepOuts[k].radius > area.radius + Distance(area.centre, keepOuts[k].centre);
        if (!covered)
            flats.Add(area);
    }

    JoinFlatGroups();
}

void HeightmapBuilder::JoinFlatGroups()
{
    // The groups are found before any corridor is added, so corridor circles join flats but never
    // become group members or targets. With no areas, or one group, the loop does not run.
    Collection::Array<Collection::Array<int32_t>> groups = GroupFlatAreas(flats);
    for (int32_t g = 1; g < groups.GetCount(); ++g)
    {
        Collection::Array<int32_t>& main = groups[0];
        const int32_t p = groups[g][static_cast<int32_t>(random.Rand(static_cast<uint32_t>(groups[g].GetCount())))];
        // This choice stands only if no member is nearer than FarAway, yet the draw has to stay
        // because it advances the shared random sequence.
        int32_t q = main[static_cast<int32_t>(random.Rand(static_cast<uint32_t>(main.GetCount())))];
        // The centre is copied because adding corridor circles to flats below can move its
        // storage.
        const Math::Vector2 from = flats[p].centre;
        float nearest = FarAway;
        for (int32_t m = 0; m < main.GetCount(); ++m)
        {
            const int32_t member = main[m];
            const float distance = Distance(from, flats[member].centre);
            if (distance < nearest)
            {
                nearest = distance;
                q = member;
            }
        }
        const Math::Vector2 to = flats[q].centre;
        const float distance = Distance(from, to);
        const Math::Vector2 direction =
            Normalized(to.AsFloat2()[0] - from.AsFloat2()[0], to.AsFloat2()[1] - from.AsFloat2()[1]);
        // Circles of radius 10 every 2 units overlap into an unbroken strip from p towards q. For
        // a distance of 7 they sit at 0, 2, 4 and 6; coinciding centres add none.
        for (int32_t k = 0; static_cast<float>(2 * k) < distance; ++k)
        {
            const float along = static_cast<float>(k) * CorridorStep;
            flats.Add(Circle{Math::Vector2(from.AsFloat2()[0] + along * direction.AsFloat2()[0],
                                           from.AsFloat2()[1] + along * direction.AsFloat2()[1]),
                             CorridorRadius});
        }
        // The joined group becomes part of the main one, so later groups may connect to it when it
        // is nearer, and all groups end up linked.
        for (int32_t m = 0; m < groups[g].GetCount(); ++m)
            main.Add(groups[g][m]);
    }
}


Math::Vector2 HeightmapBuilder::Normalized(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    // Two equal points have no direction; the zero vector avoids dividing by zero and makes the
    // caller's offset vanish.
    return length == 0.0f ? Math::Vector2(0.0f, 0.0f) : Math::Vector2(x / length, y / length);
}

int32_t HeightmapBuilder::StampReach(float radius, float steepness)
{
    return static_cast<int32_t>(StampKernel(radius, steepness, INT32_MAX).reach);
}

void HeightmapBuilder::Stamp(const Math::Vector2& centre, float radius, float steepness, float amplitude,
                             StampMode mode, Collection::Array<float>& target) const
{
    ApplyKernel(StampKernel(radius, steepness, ReachLimit(centre, extent)), centre, extent, amplitude, mode, target);
}

void HeightmapBuilder::StampWater(Collection::Array<float>& valleys, Collection::Array<float>& depths) const
{
    // River points lie on the terrain square, so a reach of extent covers the grid from any of them.
    for (int32_t r = 0; r < rivers.GetCount(); ++r)
    {
        const Collection::Array<RiverPoint>& river = rivers[r];
        if (river.GetCount() == 0)
            continue;
        // The kernels are built once per river from its first point, so all points of a river must
        // share the radii and steepness of valley and bed. Only position and depth are taken from
        // each point.
        const RiverPoint& first = river[0];
        const StampKernel valley(first.valleyRadius, first.valleySteepness, std::max(extent, 1));
        const StampKernel bed(first.bedRadius, first.bedSteepness, std::max(extent, 1));
        for (int32_t i = 0; i < river.GetCount(); ++i)
        {
            const RiverPoint& point = river[i];
            ApplyKernel(valley, point.position, extent, 1.0f, StampMode::Min, valleys);
            ApplyKernel(bed, point.position, extent, point.depth, StampMode::Max, depths);
        }
    }
    for (int32_t i = 0; i < lakeBlobs.GetCount(); ++i)
        Stamp(lakeBlobs[i].centre, lakeBlobs[i].radius, LakeBedSteepness, LakeBedDepth, StampMode::Max, depths);
}

void HeightmapBuilder::Carve(bool flatten)
{
    // The starting values are neutral: a factor of 1 and a depth of 0 leave a vertex that no stamp
    // reaches as it was.
    Collection::Array<float> valleys = MakeGrid(1.0f);
    Collection::Array<float> depths = MakeGrid(0.0f);
    StampWater(valleys, depths);
    if (flatten)
    {
        Collection::Array<float> flatness = MakeGrid(1.0f);
        for (int32_t i = 0; i < flats.GetCount(); ++i)
            Stamp(flats[i].centre, flats[i].radius, FlatSteepness, 1.0f, StampMode::Min, flatness);
        // The factors scale the height towards 0 before the depth is taken off, so flattening does
        // not make the water shallower. Height 12 with valley 0.5, flatness 0.5 and depth 1
        // becomes 3 - 1 = 2; without flattening it would be 5.
        for (int32_t i = 0; i < heights.GetCount(); ++i)
            heights[i] = valleys[i] * heights[i] * flatness[i] - depths[i];
        return;
    }
    for (int32_t i = 0; i < heights.GetCount(); ++i)
        heights[i] = valleys[i] * heights[i] - depths[i];
}

// ---------------------------------------------------------------------------------------------------------------------
// Stage 4: erosion

int32_t HeightmapBuilder::RunDrop(int32_t x, int32_t y)
{
    // Row y - 1, then the two sides on row y, then row y + 1.
    static constexpr int32_t Neighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    int32_t moves = 0;
    for (;;)
    {
        const float e = Height(x, y);
        if (e <= 0.0f)
            break;
        float lowest = e;
        int32_t nx = x;
        int32_t ny = y;
        for (const auto& offset : Neighbours)
        {
            const float value = Height(x + offset[0], y + offset[1]);
            // The strict comparison ends the run in a pit or on level ground, and gives a tie to
            // the neighbour listed first.
            if (value < lowest)
            {
                lowest = value;
                nx = x + offset[0];
                ny = y + offset[1];
            }
        }
        if (nx == x && ny == y)
            break;
        // Both updates use the old values, so the sum of the two heights is kept: 10 and 6 differ
        // by 4, k is 0.25, and they become 9 and 7. The cap takes over from a difference of 12.8;
        // above a difference of 8 the neighbour ends up the higher of the two.
        const float k = std::min((e - lowest) * ErosionRate, ErosionMaxShare);
        Height(x, y) = (1.0f - k) * e + k * lowest;
        Height(nx, ny) = (1.0f - k) * lowest + k * e;
        x = nx;
        y = ny;
        ++moves;
        // A drop that reaches the border stops here, before the next round would read neighbours
        // outside the grid.
        if (x <= 0 || y <= 0 || x >= extent || y >= extent)
            break;
    }
    return moves;
}

void HeightmapBuilder::Erode()
{
    // Drops start on inner vertices only; a grid without any has nothing to erode.
    if (extent < 2)
        return;
    // Adding 1 to a draw below extent - 1 gives 1 to extent - 1, just the inner vertices that
    // RunDrop requires; an extent of 2 leaves only vertex 1.
    const uint32_t span = static_cast<uint32_t>(extent - 1);
    for (int32_t drop = 0; drop < size.erosionDrops; ++drop)
    {
        const int32_t x = static_cast<int32_t>(random.Rand(span)) + 1;
        const int32_t y = static_cast<int32_t>(random.Rand(span)) + 1;
        RunDrop(x, y);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Stage 5: the water carved again, then smoothing

void HeightmapBuilder::Smooth()
{
    const int32_t grid = extent + 1;
    // Coordinates past the border are clamped to it, so edge vertices stand in for their missing
    // neighbours.
    const auto at = [&](int32_t a, int32_t b) {
        return heights[std::clamp(b, 0, extent) * grid + std::clamp(a, 0, extent)];
    };
    // The result goes to a second grid, so every vertex is averaged from heights of before the
    // pass. The weights add up to 4, which leaves level ground unchanged. At the corner (0, 0)
    // with height 8 and 4 at (0, 1), the result is (16 + 8 + 4) / 4 = 7.
    Collection::Array<float> smoothed = MakeGrid(0.0f);
    for (int32_t y = 0; y < grid; ++y)
    {
        for (int32_t x = 0; x < grid; ++x)
            smoothed[y * grid + x] = (2.0f * at(x, y) + at(x - 1, y - 1) + at(x - 1, y + 1)) / 4.0f;
    }
    heights = smoothed;
}

void HeightmapBuilder::Finish()
{
    // Only the water is carved again; flattening is not repeated. Where the valley factor is 1 the
    // depth comes off a second time: without erosion, a lake bed of depth 2 in ground of height 5
    // goes to 3 and then to 1. Smoothing comes last to soften the fresh banks as well.
    Carve(false);
    for (int32_t pass = 0; pass < SmoothingPasses; ++pass)
        Smooth();
}
