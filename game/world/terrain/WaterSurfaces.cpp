#include "world/terrain/WaterSurfaces.h"

#include "collection/Map.h"
#include "math/Trigonometry.h"
#include "math/Vector3.h"
#include "world/terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <emmintrin.h>

namespace
{
    // The stored range of a 16-bit water field.
    constexpr int32_t WaterFieldMin = -32768;
    constexpr int32_t WaterFieldMax = 32767;
    // The centreline runs through the middle of the cells the course passes.
    constexpr float CentrelineShiftX = 0.5f;
    constexpr float CentrelineShiftY = -0.5f;
    constexpr float WaterFarAway = 1000000.0f;
    constexpr double DegreesPerRadian = 57.295779513082320876798;
    constexpr float RightAngle = 90.0f;
    // Units added to the clearance before a segment's box is taken as out of its reach: far more than the rounding of
    // the distances ClearsSegment computes, so a segment left out always clears.
    constexpr float ClearanceMargin = 0.01f;
    // The nearest bank point search keeps to the cells within a known point's distance times 1 + this share plus
    // this margin: both far above the rounding of the distances it compares (coordinates stay within a few hundred
    // units).
    constexpr float NearestBoundShare = 1e-4f;
    constexpr float NearestBoundMargin = 0.01f;

    float WaterX(const Math::Vector2& v) { return v.AsFloat2()[0]; }
    float WaterY(const Math::Vector2& v) { return v.AsFloat2()[1]; }
    float WaterX(const RiverSurface::Point& p) { return p.x; }
    float WaterY(const RiverSurface::Point& p) { return p.y; }

    float WaterDistance(const Math::Vector2& a, const Math::Vector2& b) { return (a - b).Length().AsFloat(); }

    // A stored 16-bit water field: the truncated value, held at the ends of the range rather than wrapped.
    int16_t WaterField(float value)
    {
        const int32_t truncated = Terrain::Truncate(value);
        return static_cast<int16_t>(std::clamp(truncated, WaterFieldMin, WaterFieldMax));
    }

    // Whether v x 1024 keeps to the 16-bit range when stored.
    bool WaterTextureFits(float v)
    {
        const int32_t stored = Terrain::Truncate(v * RiverSurface::TextureScale);
        return stored >= WaterFieldMin && stored <= WaterFieldMax;
    }

    // The angle between two unit vectors in degrees, the same bits on every processor: acos through the engine's own
    // arc tangent, the cosine held to [-1, 1] first (rounding can push a product of unit vectors past 1).
    float WaterAngleDegrees(float cosine)
    {
        const double c = std::clamp(static_cast<double>(cosine), -1.0, 1.0);
        const double s = std::sqrt((1.0 - c) * (1.0 + c));
        return static_cast<float>(Math::Trigonometry::Atan2(s, c) * DegreesPerRadian);
    }

    // A hash of a river vertex that equal vertices share (0 and -0 alike).
    uint32_t WaterVertexHash(const RiverSurface::Vertex& vertex)
    {
        const float values[] = {vertex.x, vertex.y, vertex.u, vertex.v};
        uint32_t hash = 2166136261u;
        for (float value : values)
        {
            if (value == 0.0f)
                value = 0.0f;
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof(bits));
            hash = (hash ^ bits) * 0x9E3779B1u;
            hash ^= hash >> 15;
        }
        return hash;
    }

    // A lake vertex keyed by its whole 16 bytes.
    struct LakeVertexKey
    {
        TerrainVertex vertex;

        bool operator<(const LakeVertexKey& other) const
        {
            return std::memcmp(&vertex, &other.vertex, sizeof(TerrainVertex)) < 0;
        }
    };
}

// ---------------------------------------------------------------------------------------------------------------------
// One river's surface

int32_t RiverSurface::CellTable::CellOf(float coordinate)
{
    return static_cast<int32_t>(coordinate * (1.0f / GridCellSize));
}

template <typename Corner>
void RiverSurface::CellTable::Build(const Collection::Array<Corner>& low, const Collection::Array<Corner>& high)
{
    const int32_t count = low.GetCount();
    rowFirstX.SetCount(0);
    rowSlots.SetCount(1, 0);
    starts.SetCount(1, 0);
    entries.SetCount(0);
    if (count == 0)
        return;
    lowestY = CellOf(WaterY(low[0]));
    int32_t highestY = lowestY;
    for (int32_t i = 0; i < count; ++i)
    {
        lowestY = std::min(lowestY, CellOf(WaterY(low[i])));
        highestY = std::max(highestY, CellOf(WaterY(high[i])));
    }
    const int32_t rowCount = highestY - lowestY + 1;

    // The cells each row spans, then the slots of the rows one after another.
    Collection::Array<int32_t> rowLastX;
    rowFirstX.SetCount(rowCount, std::numeric_limits<int32_t>::max());
    rowLastX.SetCount(rowCount, std::numeric_limits<int32_t>::min());
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t lastX = CellOf(WaterX(high[i]));
        const int32_t lastY = CellOf(WaterY(high[i]));
        const int32_t firstX = CellOf(WaterX(low[i]));
        for (int32_t y = CellOf(WaterY(low[i])); y <= lastY; ++y)
        {
            rowFirstX[y - lowestY] = std::min(rowFirstX[y - lowestY], firstX);
            rowLastX[y - lowestY] = std::max(rowLastX[y - lowestY], lastX);
        }
    }
    rowSlots.SetCount(rowCount + 1);
    for (int32_t row = 0; row < rowCount; ++row)
    {
        const int32_t width = rowLastX[row] >= rowFirstX[row] ? rowLastX[row] - rowFirstX[row] + 1 : 0;
        rowSlots[row + 1] = rowSlots[row] + width;
    }

    // Counts per slot and their running sums (each slot's end); then each slot is filled from its end toward its
    // start with the items in increasing order, so that it lists them by decreasing index and its end moves to its
    // start.
    const int32_t slotCount = rowSlots[rowCount];
    starts.SetCount(slotCount + 1, 0);
    auto forSlots = [&](int32_t i, auto&& visit) {
        const int32_t lastX = CellOf(WaterX(high[i]));
        const int32_t lastY = CellOf(WaterY(high[i]));
        const int32_t firstX = CellOf(WaterX(low[i]));
        for (int32_t y = CellOf(WaterY(low[i])); y <= lastY; ++y)
        {
            const int32_t rowStart = rowSlots[y - lowestY] - rowFirstX[y - lowestY];
            for (int32_t x = firstX; x <= lastX; ++x)
                visit(rowStart + x);
        }
    };
    for (int32_t i = 0; i < count; ++i)
        forSlots(i, [&](int32_t slot) { ++starts[slot]; });
    for (int32_t slot = 1; slot < slotCount; ++slot)
        starts[slot] += starts[slot - 1];
    starts[slotCount] = starts[slotCount - 1];
    entries.SetCount(starts[slotCount]);
    for (int32_t i = 0; i < count; ++i)
        forSlots(i, [&](int32_t slot) { entries[--starts[slot]] = i; });
}

void RiverSurface::CellTable::Clear()
{
    rowFirstX.Clear();
    rowSlots.Clear();
    starts.Clear();
    entries.Clear();
}

template <typename Visitor>
bool RiverSurface::CellTable::Visit(float lowX, float lowY, float highX, float highY, const Visitor& visit) const
{
    return VisitCells(CellOf(lowX), CellOf(lowY), CellOf(highX), CellOf(highY), visit);
}

template <typename Visitor>
bool RiverSurface::CellTable::VisitCells(int32_t firstX, int32_t firstCellY, int32_t lastX, int32_t lastCellY,
                                         const Visitor& visit) const
{
    const int32_t firstY = std::max(firstCellY, lowestY);
    const int32_t lastY = std::min(lastCellY, lowestY + rowFirstX.GetCount() - 1);
    for (int32_t y = firstY; y <= lastY; ++y)
    {
        const int32_t row = y - lowestY;
        const int32_t rowStart = rowSlots[row] - rowFirstX[row];
        const int32_t rowEnd = rowSlots[row + 1] - rowStart;  // one past the row's last cell
        for (int32_t x = std::max(firstX, rowFirstX[row]); x <= lastX && x < rowEnd; ++x)
        {
            const int32_t slot = rowStart + x;
            for (int32_t at = starts[slot]; at < starts[slot + 1]; ++at)
            {
                if (!visit(at, x, y))
                    return false;
            }
        }
    }
    return true;
}

bool RiverSurface::Vertex::operator==(const Vertex& other) const
{
    return x == other.x && y == other.y && u == other.u && v == other.v;
}

RiverSurface::RiverSurface(const Collection::Array<RiverPoint>& course, ClearanceSearch search)
    : search(search), halfWidth(course.GetCount() > 0 ? course[0].bedRadius + BankMargin : BankMargin)
{
    this->course.SetCount(course.GetCount());
    for (int32_t i = 0; i < course.GetCount(); ++i)
        this->course[i] = course[i].position;
}

RiverSurface::~RiverSurface()
{
    course.Clear();
    segments.Clear();
    segmentCells.Clear();
    segmentEntries.Clear();
    for (int32_t side = 0; side < 2; ++side)
    {
        banks[side].Clear();
        bankCells[side].Clear();
    }
    for (int32_t side = 0; side < 2; ++side)
    {
        rows[side].Clear();
        rowV[side].Clear();
    }
    sectionEnds.Clear();
    vertices.Clear();
    indices.Clear();
}

void RiverSurface::Build()
{
    MakeCentreline();
    MakeBanks();
    MakeCrossSections();
    FitTextureRange();
    MakeGrid();
}

void RiverSurface::MakeCentreline()
{
    const Math::Vector2 shift(CentrelineShiftX, CentrelineShiftY);
    const int32_t count = std::max(course.GetCount() - 1, 0);
    // The corners of each segment's box, for the grid only.
    Collection::Array<Point> segmentLows;
    Collection::Array<Point> segmentHighs;
    segments.Reserve(count);
    segmentLows.Reserve(count);
    segmentHighs.Reserve(count);
    for (int32_t i = 0; i + 1 < course.GetCount(); ++i)
    {
        Segment segment;
        const Math::Vector2 start = Math::Vector2(course[i]) + shift;
        const Math::Vector2 end = Math::Vector2(course[i + 1]) + shift;
        Math::Scalar length;
        segment.start = start;
        segment.end = end;
        segment.direction = (end - start).Normalize(length);
        segment.length = length.AsFloat();
        segments.Add(segment);
        segmentLows.Add(Math::Vector2(std::min(WaterX(start), WaterX(end)), std::min(WaterY(start), WaterY(end))));
        segmentHighs.Add(Math::Vector2(std::max(WaterX(start), WaterX(end)), std::max(WaterY(start), WaterY(end))));
    }
    segmentCells.Build(segmentLows, segmentHighs);
    segmentGrid = true;
    segmentEntries.SetCount(segmentCells.GetEntryCount());
    for (int32_t entry = 0; entry < segmentEntries.GetCount(); ++entry)
    {
        const int32_t i = segmentCells.GetItem(entry);
        segmentEntries[entry] = SegmentEntry{WaterX(segmentLows[i]), WaterY(segmentLows[i]), WaterX(segmentHighs[i]),
                                             WaterY(segmentHighs[i]), CellTable::CellOf(WaterX(segmentLows[i])),
                                             CellTable::CellOf(WaterY(segmentLows[i])), i};
    }
}

bool RiverSurface::ClearsSegment(const Segment& segment, const Math::Vector2& point) const
{
    const float limit = halfWidth * (1.0f - ClearanceTolerance);
    if (WaterDistance(point, segment.start) < limit || WaterDistance(point, segment.end) < limit)
        return false;
    const Math::Vector2 direction = segment.direction;
    const float t = (point - segment.start).Dot(direction).AsFloat();
    return !(t > 0.0f && t < segment.length &&
             WaterDistance(point, segment.start + direction * Math::Scalar(t)) < limit);
}

bool RiverSurface::Clears(const Math::Vector2& point) const
{
    if (search == ClearanceSearch::EverySegment || !segmentGrid)
    {
        for (int32_t i = 0; i < segments.GetCount(); ++i)
        {
            if (!ClearsSegment(segments[i], point))
                return false;
        }
        return true;
    }
    NearSegments near;
    return ClearsNear(point, near);
}

void RiverSurface::NearSegments::Add(const SegmentEntry& entry)
{
    const int32_t lane = segments.GetCount() % GroupSize;
    if (lane == 0)
        boxes.SetCount(boxes.GetCount() + FloatsPerGroup, WaterFarAway);
    float* group = &boxes[boxes.GetCount() - FloatsPerGroup];
    group[lane] = entry.lowX;
    group[GroupSize + lane] = entry.lowY;
    group[2 * GroupSize + lane] = entry.highX;
    group[3 * GroupSize + lane] = entry.highY;
    segments.Add(entry.segment);
}

bool RiverSurface::ClearsNear(const Math::Vector2& point, NearSegments& near) const
{
    const float reach = halfWidth * ClearanceReach;
    const float px = WaterX(point);
    const float py = WaterY(point);
    const int32_t firstX = CellTable::CellOf(px - reach);
    const int32_t firstY = CellTable::CellOf(py - reach);
    const int32_t lastX = CellTable::CellOf(px + reach);
    const int32_t lastY = CellTable::CellOf(py + reach);
    // The segments of the cells around the point, each once: in the first of its cells that the walk covers.
    if (!near.known || firstX < near.firstX || firstY < near.firstY || lastX > near.lastX || lastY > near.lastY)
    {
        near.firstX = firstX - NearSlack;
        near.firstY = firstY - NearSlack;
        near.lastX = lastX + NearSlack;
        near.lastY = lastY + NearSlack;
        near.known = true;
        near.boxes.SetCount(0);
        near.segments.SetCount(0);
        segmentCells.VisitCells(near.firstX, near.firstY, near.lastX, near.lastY, [&](int32_t entry, int32_t x, int32_t y) {
            const SegmentEntry& e = segmentEntries[entry];
            if (x == std::max(e.firstX, near.firstX) && y == std::max(e.firstY, near.firstY))
                near.Add(e);
            return true;
        });
    }
    // Of those, only the segments whose boxes come within the clearance (and a margin far above rounding) of the
    // point can fail it: the start, the end and the foot point that ClearsSegment measures lie in the box. Along a
    // river the box test leaves the one or two segments abreast of the point.
    if (near.lastFailed >= 0 && !ClearsSegment(segments[near.lastFailed], point))
        return false;
    const float within = halfWidth * (1.0f - ClearanceTolerance) + ClearanceMargin;
    const __m128 withinSquared = _mm_set1_ps(within * within);
    const __m128 x = _mm_set1_ps(px);
    const __m128 y = _mm_set1_ps(py);
    const __m128 zero = _mm_setzero_ps();
    const int32_t groups = near.boxes.GetCount() / NearSegments::FloatsPerGroup;
    for (int32_t g = 0; g < groups; ++g)
    {
        const float* group = &near.boxes[g * NearSegments::FloatsPerGroup];
        const __m128 lowX = _mm_loadu_ps(group);
        const __m128 lowY = _mm_loadu_ps(group + NearSegments::GroupSize);
        const __m128 highX = _mm_loadu_ps(group + 2 * NearSegments::GroupSize);
        const __m128 highY = _mm_loadu_ps(group + 3 * NearSegments::GroupSize);
        const __m128 dx = _mm_max_ps(_mm_max_ps(_mm_sub_ps(lowX, x), _mm_sub_ps(x, highX)), zero);
        const __m128 dy = _mm_max_ps(_mm_max_ps(_mm_sub_ps(lowY, y), _mm_sub_ps(y, highY)), zero);
        const __m128 squared = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
        for (int32_t lanes = _mm_movemask_ps(_mm_cmple_ps(squared, withinSquared)); lanes != 0; lanes &= lanes - 1)
        {
            const int32_t segment = near.segments[g * NearSegments::GroupSize + __builtin_ctz(static_cast<uint32_t>(lanes))];
            if (!ClearsSegment(segments[segment], point))
            {
                near.lastFailed = segment;
                return false;
            }
        }
    }
    return true;
}

void RiverSurface::AddBankPoint(Side side, const Math::Vector2& point, NearSegments& near)
{
    if (!(search == ClearanceSearch::EverySegment ? Clears(point) : ClearsNear(point, near)))
        return;
    banks[Index(side)].Add(point);
}

void RiverSurface::MakeBanks()
{
    const Math::Scalar w(halfWidth);
    // Room for every point along the segments on either side; bend points grow the banks as they come.
    int32_t alongCount = 0;
    for (int32_t i = 0; i + 2 < course.GetCount(); ++i)
        alongCount += std::max(1, Terrain::Truncate(segments[i].length * BankPointsPerUnit)) + 1;
    for (Collection::Array<Point>& bank : banks)
        bank.Reserve(alongCount);
    NearSegments near[2];
    // The last segment gives no bank points of its own.
    for (int32_t i = 0; i + 2 < course.GetCount(); ++i)
    {
        const Segment& segment = segments[i];
        const Math::Vector2 start = segment.start;
        const Math::Vector2 direction = segment.direction;
        const Math::Vector2 perpendicular = segment.Perpendicular();
        const int32_t steps = std::max(1, Terrain::Truncate(segment.length * BankPointsPerUnit));
        for (int32_t j = 0; j <= steps; ++j)
        {
            const float along = segment.length * static_cast<float>(j) / static_cast<float>(steps);
            const Math::Vector2 centre = start + direction * Math::Scalar(along);
            AddBankPoint(Side::Minus, centre - perpendicular * w, near[0]);
            AddBankPoint(Side::Plus, centre + perpendicular * w, near[1]);
        }

        // The bend to the next segment, on its outer side.
        const Segment& next = segments[i + 1];
        const Math::Vector2 nextDirection = next.direction;
        const bool plusOutside = direction.Cross(nextDirection).AsFloat() <= 0.0f;
        const float angle = WaterAngleDegrees(direction.Dot(nextDirection).AsFloat());
        const int32_t points = std::max(1, Terrain::Truncate(angle / RightAngle * BendPointsPerRightAngle));
        const Math::Scalar sign(plusOutside ? 1.0f : -1.0f);
        for (int32_t s = 0; s < points; ++s)
        {
            const float f = static_cast<float>(s) / static_cast<float>(points);
            const Math::Vector2 toward =
                (perpendicular * Math::Scalar(1.0f - f) + next.Perpendicular() * Math::Scalar(f)).Normalize();
            const Side side = plusOutside ? Side::Plus : Side::Minus;
            AddBankPoint(side, Math::Vector2(segment.end) + toward * w * sign, near[Index(side)]);
        }
    }
    // The clearance grid has served: its blocks go back before the bank grids take theirs.
    segmentCells.Clear();
    segmentEntries.Clear();
    segmentGrid = false;
    for (int32_t side = 0; side < 2; ++side)
        bankCells[side].Build(banks[side], banks[side]);
}

int32_t RiverSurface::FindNearestBankPoint(Side side, const Math::Vector2& point, int32_t hint) const
{
    // Every point of the cells that the area within the reach covers: cells along x, rows along y, within a cell the
    // later points first; the first of equally near points wins.
    const Collection::Array<Point>& bank = banks[Index(side)];
    const CellTable& table = bankCells[Index(side)];
    const float reach = halfWidth * BankSearchReach;
    const float px = WaterX(point);
    const float py = WaterY(point);
    int32_t firstX = CellTable::CellOf(px - reach);
    int32_t firstY = CellTable::CellOf(py - reach);
    int32_t lastX = CellTable::CellOf(px + reach);
    int32_t lastY = CellTable::CellOf(py + reach);
    // A point among those cells at distance d bounds the search to the cells within d of the point (and a share and
    // a margin far above rounding): a point of any other cell lies farther on one axis alone, so it is neither nearer
    // nor as near, and the cells kept are walked in the same order.
    if (hint >= 0 && hint < bank.GetCount())
    {
        const int32_t hintX = CellTable::CellOf(bank[hint].x);
        const int32_t hintY = CellTable::CellOf(bank[hint].y);
        const float distance = (point - bank[hint]).Length().AsFloat();
        if (hintX >= firstX && hintX <= lastX && hintY >= firstY && hintY <= lastY && distance < WaterFarAway)
        {
            const float bound = distance * (1.0f + NearestBoundShare) + NearestBoundMargin;
            firstX = std::max(firstX, CellTable::CellOf(px - bound));
            firstY = std::max(firstY, CellTable::CellOf(py - bound));
            lastX = std::min(lastX, CellTable::CellOf(px + bound));
            lastY = std::min(lastY, CellTable::CellOf(py + bound));
        }
    }
    // The square root never falls as its argument grows, so a point whose squared distance is no smaller than the
    // best one's cannot be strictly nearer.
    int32_t nearest = -1;
    float best = WaterFarAway;
    float bestSquared = std::numeric_limits<float>::infinity();
    table.VisitCells(firstX, firstY, lastX, lastY, [&](int32_t entry, int32_t, int32_t) {
                    const int32_t i = table.GetItem(entry);
                    const Math::Scalar squared = (point - bank[i]).LengthSquared();
                    if (!(squared.AsFloat() < bestSquared))
                        return true;
                    const float distance = squared.Sqrt().AsFloat();
                    if (distance < best)
                    {
                        best = distance;
                        bestSquared = squared.AsFloat();
                        nearest = i;
                    }
                    return true;
                });
    return nearest;
}

float RiverSurface::PolylineLength(const Collection::Array<Point>& bank, int32_t first, int32_t last)
{
    float length = 0.0f;
    for (int32_t i = first; i < last; ++i)
        length += WaterDistance(bank[i + 1], bank[i]);
    return length;
}

Math::Vector2 RiverSurface::BankWalk::PointAt(float arcLength)
{
    // The pieces passed by the last search end before its arc length, so before this one too.
    for (; piece < last; ++piece)
    {
        const float length = WaterDistance(bank[piece + 1], bank[piece]);
        if (length > 0.0f && walked + length >= arcLength)
            return Math::Vector2(bank[piece]).Lerp(bank[piece + 1], Math::Scalar((arcLength - walked) / length));
        walked += length;
    }
    return bank[last];
}

void RiverSurface::MakeCrossSections()
{
    const int32_t count = course.GetCount();
    if (count < 2)
        return;
    // The flow direction at each river point, from the neighbouring points.
    Collection::Array<Point> pointDirections;
    pointDirections.SetCount(count);
    for (int32_t f = 0; f < count; ++f)
    {
        Math::Vector2 sum;
        if (f + 1 < count)
            sum += (Math::Vector2(course[f]) - course[f + 1]).Normalize();
        if (f > 0)
            sum += (Math::Vector2(course[f - 1]) - course[f]).Normalize();
        pointDirections[f] = sum.Normalize();
    }

    const Collection::Array<Point>& minus = banks[Index(Side::Minus)];
    const Collection::Array<Point>& plus = banks[Index(Side::Plus)];
    int32_t a = 0;
    int32_t b = 0;
    float lastV = FirstV;
    Math::Vector2 lastMiddle;
    bool first = true;
    static constexpr float Quarters[] = {0.0f, 0.25f, 0.5f, 0.75f};
    // One section's rows and their arc lengths, kept from section to section.
    Collection::Array<Math::Vector2> minusRows;
    Collection::Array<Math::Vector2> plusRows;
    Collection::Array<float> minusArcs;
    Collection::Array<float> plusArcs;
    // The section arrays are taken before the rows, so that returning them leaves the heap's top where it is.
    constexpr int32_t SectionRoom = 64;
    minusRows.Reserve(SectionRoom);
    plusRows.Reserve(SectionRoom);
    minusArcs.Reserve(SectionRoom);
    plusArcs.Reserve(SectionRoom);
    // Room for rows about one per two points of the longer bank.
    const int32_t rowRoom = std::max(minus.GetCount(), plus.GetCount()) / 2 + 1;
    for (int32_t side = 0; side < 2; ++side)
    {
        rows[side].Reserve(rowRoom);
        rowV[side].Reserve(rowRoom);
    }
    int32_t nextA = -1;
    int32_t nextB = -1;
    for (int32_t k = 0; k + 1 < count; ++k)
    {
        // The nearest bank points depend on the river point only.
        // The last river point's nearest bank points are near this one's.
        nextA = FindNearestBankPoint(Side::Minus, course[k], nextA);
        nextB = FindNearestBankPoint(Side::Plus, course[k], nextB);
        for (const float q : Quarters)
        {
            if (!(nextA > a && nextB > b))
                break;
            const Math::Vector2 flow = (Math::Vector2(pointDirections[k]) * Math::Scalar(1.0f - q) +
                                        Math::Vector2(pointDirections[k + 1]) * Math::Scalar(q))
                                           .Normalize();
            const Math::Vector2 across = (Math::Vector2(minus[nextA]) - plus[nextB]).Normalize();
            if (!(std::fabs(flow.Dot(across).AsFloat()) < SquareToFlow))
                continue;

            const float g = PolylineLength(minus, a, nextA - 1);
            const float h = PolylineLength(plus, b, nextB - 1);
            if (!(g >= SectionAdvance || h >= SectionAdvance))
                continue;
            const int32_t steps = Terrain::Truncate(std::max(g, h));
            const int32_t m = std::max(steps, 1);
            if (!(g / static_cast<float>(m) >= SectionMinimumStep && h / static_cast<float>(m) >= SectionMinimumStep))
                continue;

            minusRows.SetCount(m);
            plusRows.SetCount(m);
            minusArcs.SetCount(m);
            plusArcs.SetCount(m);
            // The arc lengths rise with j.
            BankWalk minusWalk(minus, a, nextA - 1);
            BankWalk plusWalk(plus, b, nextB - 1);
            for (int32_t j = 0; j < m; ++j)
            {
                minusArcs[j] = g * static_cast<float>(j) / static_cast<float>(m);
                plusArcs[j] = h * static_cast<float>(j) / static_cast<float>(m);
                minusRows[j] = minusWalk.PointAt(minusArcs[j]);
                plusRows[j] = plusWalk.PointAt(plusArcs[j]);
            }
            auto middle = [&](int32_t j) { return (minusRows[j] + plusRows[j]) * Math::Scalar(0.5f); };
            float span = 0.0f;
            for (int32_t j = 1; j < steps; ++j)
                span += WaterDistance(middle(j), middle(j - 1));
            const float start = first ? FirstV : lastV + WaterDistance(lastMiddle, middle(0)) / UnitsPerV;
            // v spreads the section's midline length over the rows by their arc length, so that the last row ends
            // the length: v rises by one per 32 units along the river, across sections and within them.
            for (int32_t j = 0; j < m; ++j)
            {
                rows[0].Add(minusRows[j]);
                rows[1].Add(plusRows[j]);
                rowV[0].Add(start + minusArcs[j] / minusArcs[m - 1] * span / UnitsPerV);
                rowV[1].Add(start + plusArcs[j] / plusArcs[m - 1] * span / UnitsPerV);
            }
            sectionEnds.Add(rows[0].GetCount());
            lastMiddle = middle(m - 1);
            lastV = rowV[0][rowV[0].GetCount() - 1];
            first = false;
            a = nextA;
            b = nextB;
        }
    }
}

void RiverSurface::FitTextureRange()
{
    const int32_t count = rowV[0].GetCount();
    if (count == 0)
        return;
    float lowest = rowV[0][0];
    float highest = rowV[0][0];
    for (const Collection::Array<float>& side : rowV)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            lowest = std::min(lowest, side[i]);
            highest = std::max(highest, side[i]);
        }
    }
    // The smallest whole shift that brings the end into range while the start stays in it.
    int32_t shift = 0;
    while (!WaterTextureFits(highest - static_cast<float>(shift)) &&
           WaterTextureFits(lowest - static_cast<float>(shift + 1)))
        ++shift;
    if (shift != 0)
    {
        for (Collection::Array<float>& side : rowV)
        {
            for (int32_t i = 0; i < count; ++i)
                side[i] -= static_cast<float>(shift);
        }
    }
    // Where even the span does not fit, the surface ends at the last cross-section that does.
    auto sectionFits = [&](int32_t firstRow, int32_t endRow) {
        for (int32_t i = firstRow; i < endRow; ++i)
        {
            if (!WaterTextureFits(rowV[0][i]) || !WaterTextureFits(rowV[1][i]))
                return false;
        }
        return true;
    };
    int32_t kept = 0;
    int32_t keptRows = 0;
    while (kept < sectionEnds.GetCount() && sectionFits(keptRows, sectionEnds[kept]))
        keptRows = sectionEnds[kept++];
    if (kept == sectionEnds.GetCount())
        return;
    sectionEnds.SetCount(kept);
    for (int32_t side = 0; side < 2; ++side)
    {
        rows[side].SetCount(keptRows);
        rowV[side].SetCount(keptRows);
    }
}

void RiverSurface::MakeGrid()
{
    const int32_t rowCount = rows[0].GetCount();
    if (rowCount < 2)
        return;
    // Vertices are shared through a hash table of their indices with linear probing, at most two thirds full. It is
    // taken before the vertices and indices, so that returning it leaves the heap's top where it is.
    int32_t slotCount = 1;
    while (2 * slotCount < 3 * std::min(rowCount * (Columns + 1), MaxVertices))
        slotCount *= 2;
    constexpr uint16_t EmptySlot = std::numeric_limits<uint16_t>::max();
    static_assert(MaxVertices <= EmptySlot, "every index fits a slot beside the empty mark");
    Collection::Array<uint16_t> slots;
    slots.SetCount(slotCount, EmptySlot);
    bool tooMany = false;
    vertices.Reserve(rowCount * (Columns + 1));
    indices.Reserve((rowCount - 1) * Columns * CellIndexCount);
    // Each grid point is looked up in the table once; its index is kept for the next row pair.
    constexpr int32_t Unknown = -1;
    int32_t known[2][Columns + 1];
    for (auto& row : known)
        for (int32_t& index : row)
            index = Unknown;
    auto corner = [&](int32_t row, float s) {
        const Math::Vector2 minus = rows[0][row];
        const Math::Vector2 plus = rows[1][row];
        const float minusV = rowV[0][row];
        const float plusV = rowV[1][row];
        const Math::Vector2 position = minus + (plus - minus) * Math::Scalar(s);
        const Vertex vertex{WaterX(position), WaterY(position), s, minusV + (plusV - minusV) * s};
        for (uint32_t slot = WaterVertexHash(vertex) & static_cast<uint32_t>(slotCount - 1);;
             slot = (slot + 1) & static_cast<uint32_t>(slotCount - 1))
        {
            const uint16_t index = slots[static_cast<int32_t>(slot)];
            if (index == EmptySlot)
            {
                if (vertices.GetCount() == MaxVertices)
                {
                    tooMany = true;
                    return 0;
                }
                slots[static_cast<int32_t>(slot)] = static_cast<uint16_t>(vertices.GetCount());
                vertices.Add(vertex);
                return vertices.GetCount() - 1;
            }
            if (vertices[index] == vertex)
                return static_cast<int32_t>(index);
        }
    };
    const float columnWidth = 1.0f / static_cast<float>(Columns);
    for (int32_t r = 0; r + 1 < rows[0].GetCount(); ++r)
    {
        // Row r + 1 takes the slots row r - 1 had.
        for (int32_t& index : known[(r + 1) & 1])
            index = Unknown;
        for (int32_t column = 1; column <= Columns; ++column)
        {
            auto at = [&](int32_t pair, int32_t c) {
                int32_t& index = known[(r + pair) & 1][c];
                if (index == Unknown)
                    index = corner(r + pair, static_cast<float>(c) * columnWidth);
                return index;
            };
            const int32_t cornerA = at(0, column - 1);
            const int32_t cornerB = at(0, column);
            const int32_t cornerC = at(1, column);
            const int32_t cornerD = at(1, column - 1);
            if (tooMany)
            {
                vertices.SetCount(0);
                indices.SetCount(0);
                return;
            }
            const int32_t cell[] = {cornerA, cornerC, cornerB, cornerA, cornerD, cornerC};
            for (const int32_t index : cell)
                indices.Add(static_cast<uint16_t>(index));
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The world's water

void WaterSurfaces::Build(const Collection::Array<Collection::Array<RiverPoint>>& rivers,
                          const Collection::Array<Circle>& lakes, const Terrain& terrain)
{
    for (int32_t i = 0; i < rivers.GetCount(); ++i)
    {
        RiverSurface surface(rivers[i]);
        surface.Build();
        AddRiver(i, surface);
    }
    for (int32_t k = 0; k < lakes.GetCount(); ++k)
        AddLake(k, lakes[k], terrain);
}

void WaterSurfaces::AddRiver(int32_t river, const RiverSurface& surface)
{
    WaterPart part{indices.GetCount(), vertices.GetCount(), 0, 0};
    const Collection::Array<RiverSurface::Vertex>& source = surface.GetVertices();
    if (source.GetCount() <= MaxPartVertices)
    {
        const int16_t height = WaterField(static_cast<float>(RiverHeightBase - river));
        for (int32_t i = 0; i < source.GetCount(); ++i)
        {
            const RiverSurface::Vertex& from = source[i];
            TerrainVertex vertex;
            vertex.x = WaterField(from.x * PositionScale);
            vertex.y = WaterField(from.y * PositionScale);
            vertex.height = height;
            vertex.alpha = 0;
            vertex.u = WaterField(from.u * RiverSurface::TextureScale);
            vertex.v = WaterField(from.v * RiverSurface::TextureScale);
            vertex.nx = FlatNormal;
            vertex.ny = FlatNormal;
            vertex.nz = RiverNormalZ;
            vertex.pad = 0;
            vertices.Add(vertex);
        }
        const Collection::Array<uint16_t>& local = surface.GetIndices();
        for (int32_t i = 0; i < local.GetCount(); ++i)
            indices.Add(local[i]);
        part.vertexCount = source.GetCount();
        part.indexCount = local.GetCount();
    }
    riverParts.Add(part);
}

void WaterSurfaces::AddLake(int32_t lake, const Circle& circle, const Terrain& terrain)
{
    WaterPart part{indices.GetCount(), vertices.GetCount(), 0, 0};
    const float cx = WaterX(circle.centre);
    const float cy = WaterY(circle.centre);
    const float radius = circle.radius;
    const int32_t half = terrain.GetExtent() >> 1;
    const int16_t height = WaterField(static_cast<float>(lake + LakeHeightBase));

    Collection::Map<LakeVertexKey, int32_t> shared;
    Collection::Array<TerrainVertex> lakeVertices;
    Collection::Array<int32_t> lakeIndices;
    const int32_t y0 = Terrain::Truncate(cy - radius - LakeFade);
    const int32_t y1 = Terrain::Truncate(cy + radius + LakeFade);
    const int32_t x0 = Terrain::Truncate(cx - radius - LakeFade);
    const int32_t x1 = Terrain::Truncate(cx + radius + LakeFade);
    for (int32_t y = y0; y < y1; ++y)
    {
        for (int32_t x = x0; x < x1; ++x)
        {
            float alphas[TerrainCell::CornerCount];
            bool faded = true;
            bool wet = false;
            for (int32_t c = 0; c < TerrainCell::CornerCount; ++c)
            {
                const int32_t a = x + TerrainCell::CornerX(c);
                const int32_t b = y + TerrainCell::CornerY(c);
                const float z = terrain.GetVertexHeight(a + half, b + half);
                const float distance =
                    Math::Vector3(static_cast<float>(a) - cx, static_cast<float>(b) - cy, z).Length().AsFloat();
                alphas[c] = std::clamp(1.0f - (distance - radius) / LakeFade, 0.0f, 1.0f);
                faded = faded && alphas[c] == 0.0f;
                wet = wet || z <= WaterLine;
            }
            if (faded || !wet)
                continue;
            int32_t corners[TerrainCell::CornerCount];
            for (int32_t c = 0; c < TerrainCell::CornerCount; ++c)
            {
                LakeVertexKey key;
                TerrainVertex& vertex = key.vertex;
                vertex.x = WaterField(static_cast<float>(x + TerrainCell::CornerX(c)) * PositionScale);
                vertex.y = WaterField(static_cast<float>(y + TerrainCell::CornerY(c)) * PositionScale);
                vertex.height = height;
                vertex.alpha = 0;
                vertex.u = vertex.x;
                vertex.v = vertex.y;
                vertex.nx = FlatNormal;
                vertex.ny = FlatNormal;
                vertex.nz = static_cast<uint8_t>(Terrain::Truncate(alphas[c] * 255.0f));
                vertex.pad = 0;
                corners[c] = shared.Insert(key, lakeVertices.GetCount())->value;
                if (corners[c] == lakeVertices.GetCount())
                    lakeVertices.Add(vertex);
            }
            static constexpr int32_t LakeCellCorners[] = {0, 1, 2, 0, 2, 3};
            for (const int32_t c : LakeCellCorners)
                lakeIndices.Add(corners[c]);
        }
    }
    if (lakeVertices.GetCount() <= MaxPartVertices)
    {
        for (int32_t i = 0; i < lakeVertices.GetCount(); ++i)
            vertices.Add(lakeVertices[i]);
        for (int32_t i = 0; i < lakeIndices.GetCount(); ++i)
            indices.Add(static_cast<uint16_t>(lakeIndices[i]));
        part.vertexCount = lakeVertices.GetCount();
        part.indexCount = lakeIndices.GetCount();
    }
    lakeParts.Add(part);
}
