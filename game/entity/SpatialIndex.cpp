#include "entity/SpatialIndex.h"

#include "citizen/CharacterComponent.h"
#include "entity/ComponentEntity.h"
#include "world/terrain/Terrain.h"

#include <algorithm>
#include <emmintrin.h>
#include <limits>

namespace
{
    // The heights of every cell's loose box: those of any ground a character stands on.
    constexpr float LooseBoxBottom = Terrain::LowestHeight;
    constexpr float LooseBoxTop = Terrain::HighestHeight;
    constexpr int32_t ChildCount = 4;
    // What a cell's square is widened by, in halves of its side, against rounding in the placement (far above the
    // few units in the last place that a placement can be off by).
    constexpr float CellMargin = 1.0f / 32.0f;

    // One cell on a query's walk: its centre (x, y), the half of its side, its number and level.
    struct SpatialWalkNode
    {
        float x;
        float y;
        float half;
        int32_t cell;
        int32_t level;
    };

    // What a query's walk tests cells against: its search box (x, y), its point and reach (the x half extent,
    // squared), and half the world's side.
    struct SpatialWalkBounds
    {
        const float* low;
        const float* high;
        const float* centre;
        float reach;
        float worldHalf;
    };

    // Which of four squares of the same half side (centres in the lanes of xs and ys) a walk enters, bit k for
    // lane k. The queries take characters by the distance of their positions alone, and a character's position
    // lies in the cell it is placed in (the loose box's widening covers only its extent), or beyond the world's
    // border for a border cell: the cell's own square, widened by a margin for rounding and opened past the border,
    // stands for its characters and those of every cell below it. It is entered when it meets the search box and
    // its nearest point lies within the reach (a corner of the search box does not).
    int32_t SpatialEnteredSquares(__m128 xs, __m128 ys, float half, const SpatialWalkBounds& bounds)
    {
        const __m128 side = _mm_set1_ps(half);
        const __m128 margin = _mm_set1_ps(half * CellMargin);
        const __m128 open = _mm_set1_ps(std::numeric_limits<float>::infinity());
        const __m128 negativeHalf = _mm_set1_ps(-bounds.worldHalf);
        const __m128 positiveHalf = _mm_set1_ps(bounds.worldHalf);
        const auto choose = [](__m128 mask, __m128 yes, __m128 no) {
            return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
        };
        const __m128 xLow = _mm_sub_ps(xs, side);
        const __m128 xHigh = _mm_add_ps(xs, side);
        const __m128 yLow = _mm_sub_ps(ys, side);
        const __m128 yHigh = _mm_add_ps(ys, side);
        const __m128 left = choose(_mm_cmple_ps(xLow, negativeHalf), _mm_sub_ps(_mm_setzero_ps(), open),
                                   _mm_sub_ps(xLow, margin));
        const __m128 right = choose(_mm_cmpge_ps(xHigh, positiveHalf), open, _mm_add_ps(xHigh, margin));
        const __m128 bottom = choose(_mm_cmple_ps(yLow, negativeHalf), _mm_sub_ps(_mm_setzero_ps(), open),
                                     _mm_sub_ps(yLow, margin));
        const __m128 upper = choose(_mm_cmpge_ps(yHigh, positiveHalf), open, _mm_add_ps(yHigh, margin));
        const __m128 meetsX = _mm_and_ps(_mm_cmple_ps(left, _mm_set1_ps(bounds.high[0])),
                                         _mm_cmple_ps(_mm_set1_ps(bounds.low[0]), right));
        const __m128 meetsY = _mm_and_ps(_mm_cmple_ps(bottom, _mm_set1_ps(bounds.high[1])),
                                         _mm_cmple_ps(_mm_set1_ps(bounds.low[1]), upper));
        const __m128 cx = _mm_set1_ps(bounds.centre[0]);
        const __m128 cy = _mm_set1_ps(bounds.centre[1]);
        const __m128 dx = _mm_max_ps(_mm_max_ps(_mm_sub_ps(left, cx), _mm_sub_ps(cx, right)), _mm_setzero_ps());
        const __m128 dy = _mm_max_ps(_mm_max_ps(_mm_sub_ps(bottom, cy), _mm_sub_ps(cy, upper)), _mm_setzero_ps());
        // Not out of reach (a NaN is not).
        const __m128 within =
            _mm_cmpnge_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_set1_ps(bounds.reach));
        return _mm_movemask_ps(_mm_and_ps(_mm_and_ps(meetsX, meetsY), within));
    }

    bool SpatialHasType(const CharacterComponent* character, uint32_t componentType)
    {
        return componentType == 0 ||
               (character->entity != nullptr && character->entity->FindComponent(componentType) != nullptr);
    }

    // The squared distance of the entry from the point, summed in the order of Math::Vector3::LengthSquared (x and
    // y, then z), so that it is that of the positions' vectors to the bit.
    float SpatialDistanceSquared(const SpatialIndex::Entry& entry, const float* point)
    {
        const float dx = entry.position[0] - point[0];
        const float dy = entry.position[1] - point[1];
        const float dz = entry.position[2] - point[2];
        return (dx * dx + dy * dy) + dz * dz;
    }

    // Calls take(entry, distance) for each entry of the run, in order, whose squared distance from the point (as
    // SpatialDistanceSquared gives it, a lane each) is not above bound() at that time; a NaN distance never. Four
    // entries at a time, so that a cell's far entries cost a few instructions each.
    template <typename Bound, typename Take>
    void SpatialTakeNear(const SpatialIndex::Entry* run, int32_t count, const float* point, Bound bound, Take take)
    {
        static_assert(sizeof(SpatialIndex::Entry) == 4 * sizeof(float), "an entry is loaded as four lanes");
        const __m128 px = _mm_set1_ps(point[0]);
        const __m128 py = _mm_set1_ps(point[1]);
        const __m128 pz = _mm_set1_ps(point[2]);
        int32_t i = 0;
        for (; i + 4 <= count; i += 4)
        {
            // Rows x, y, z, handle of four entries turned into columns (the handles' lane is not used).
            __m128 xs = _mm_loadu_ps(run[i].position);
            __m128 ys = _mm_loadu_ps(run[i + 1].position);
            __m128 zs = _mm_loadu_ps(run[i + 2].position);
            __m128 unused = _mm_loadu_ps(run[i + 3].position);
            _MM_TRANSPOSE4_PS(xs, ys, zs, unused);
            const __m128 dx = _mm_sub_ps(xs, px);
            const __m128 dy = _mm_sub_ps(ys, py);
            const __m128 dz = _mm_sub_ps(zs, pz);
            const __m128 distances =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
            int32_t near = _mm_movemask_ps(_mm_cmple_ps(distances, _mm_set1_ps(bound())));
            if (near == 0)
                continue;
            float lanes[4];
            _mm_storeu_ps(lanes, distances);
            for (int32_t lane = 0; lane < 4; ++lane)
            {
                if ((near & (1 << lane)) != 0 && lanes[lane] <= bound())
                    take(run[i + lane], lanes[lane]);
            }
        }
        for (; i < count; ++i)
        {
            const float distance = SpatialDistanceSquared(run[i], point);
            if (distance <= bound())
                take(run[i], distance);
        }
    }
}

SpatialIndex::SpatialIndex(float worldSize) : cells(worldSize, LevelCount)
{
    entries.SetCount(CellCount);
}

SpatialIndex::~SpatialIndex()
{
    Clear();
}

void SpatialIndex::Clear()
{
    items.Clear();
    freeHandles.Clear();
    entries.Clear();
    cells.Clear();
}

int32_t SpatialIndex::Insert(CharacterComponent* character)
{
    if (character == nullptr || cells.IsCleared())
        return NoHandle;
    int32_t handle;
    const int32_t freeCount = freeHandles.GetCount();
    if (freeCount > 0)
    {
        handle = freeHandles[freeCount - 1];
        freeHandles.RemoveAt(freeCount - 1);
    }
    else
    {
        handle = items.GetCount();
        items.Add(Item());
    }
    items[handle] = Item{character, NoCell, NoSlot};
    UpdateItem(handle);
    return handle;
}

void SpatialIndex::Remove(int32_t handle)
{
    // Freeing a free handle twice would later hand it to two characters.
    if (!IsInUse(handle))
        return;
    if (items[handle].cell != NoCell)
        Detach(handle);
    items[handle] = Item{nullptr, NoCell, NoSlot};
    freeHandles.Add(handle);
}

int32_t SpatialIndex::UpdateItem(int32_t handle)
{
    if (!IsInUse(handle))
        return NoCell;
    Item& item = items[handle];
    const Math::Vector3 position = item.character->GetPosition();
    const float* at = position.AsFloat3();
    // The square of the character's half size around its position, in x and y.
    const float size = item.character->GetRadius();
    const Math::Vector3 extent(size, size, 0.0f);
    const Math::Vector3 low = position - extent;
    const Math::Vector3 high = position + extent;
    const Math::Vector3 half = (high - low) * Math::Scalar(0.5f);
    const float* halves = half.AsFloat3();
    const int32_t level = GetLevel(halves[0] > halves[1] ? halves[0] : halves[1]);
    const int32_t cell = GetCell(level, (low + high) * Math::Scalar(0.5f));
    if (cell == item.cell)
    {
        float* kept = entries[cell][item.slot].position;
        kept[0] = at[0];
        kept[1] = at[1];
        kept[2] = at[2];
        return cell;
    }
    if (item.cell != NoCell)
        Detach(handle);
    Attach(handle, cell, at);
    return cell;
}

void SpatialIndex::Attach(int32_t handle, int32_t cell, const float* position)
{
    Collection::Array<Entry>& filed = entries[cell];
    items[handle].cell = cell;
    items[handle].slot = filed.GetCount();
    filed.Add(Entry{{position[0], position[1], position[2]}, handle});
    cells.CountUp(cell, 1);
}

void SpatialIndex::Detach(int32_t handle)
{
    Item& item = items[handle];
    Collection::Array<Entry>& filed = entries[item.cell];
    const int32_t last = filed.GetCount() - 1;
    if (item.slot != last)
    {
        filed[item.slot] = filed[last];
        items[filed[item.slot].handle].slot = item.slot;
    }
    filed.SetCount(last);
    cells.CountUp(item.cell, -1);
    item.cell = NoCell;
    item.slot = NoSlot;
}

template <typename Visit>
void SpatialIndex::Walk(const Math::Vector3& position, const Math::Vector3& halfExtent, Visit visit) const
{
    if (cells.IsCleared())
        return;
    const Math::Vector3 searchLow = position - halfExtent;
    const Math::Vector3 searchHigh = position + halfExtent;
    const float* low = searchLow.AsFloat3();
    const float* high = searchHigh.AsFloat3();
    // Every cell spans the same heights: a search box outside them meets no cell.
    if (!(LooseBoxBottom <= high[2] && low[2] <= LooseBoxTop))
        return;
    const float* centre = position.AsFloat3();
    const SpatialWalkBounds bounds{low, high, centre, halfExtent.AsFloat3()[0] * halfExtent.AsFloat3()[0],
                                   cells.GetWorldSize() / 2.0f};
    // The root's square as the first of four alike.
    if ((SpatialEnteredSquares(_mm_setzero_ps(), _mm_setzero_ps(), bounds.worldHalf, bounds) & 1) == 0)
        return;
    SpatialWalkNode stack[WalkStackSize];
    int32_t top = 0;
    stack[top++] = SpatialWalkNode{0.0f, 0.0f, bounds.worldHalf, 0, 0};
    while (top > 0)
    {
        const SpatialWalkNode node = stack[--top];
        const Collection::Array<Entry>& filed = entries[node.cell];
        if (filed.GetCount() > 0)
            visit(filed.GetData(), filed.GetCount());
        if (node.level + 1 >= LevelCount)
            continue;
        // The children the walk enters, tested together; the one holding the query's point is pushed last, so that
        // it is looked at next: a nearest query meets its nearest candidates early and reads fewer characters. (An
        // empty child is left off the stack.)
        const float quarter = node.half / 2.0f;
        const int32_t first = 4 * node.cell + 1;
        const int32_t level = node.level + 1;
        const SpatialWalkNode children[ChildCount] = {{node.x - quarter, node.y - quarter, quarter, first, level},
                                                      {node.x + quarter, node.y - quarter, quarter, first + 1, level},
                                                      {node.x - quarter, node.y + quarter, quarter, first + 2, level},
                                                      {node.x + quarter, node.y + quarter, quarter, first + 3, level}};
        const int32_t entered = SpatialEnteredSquares(
            _mm_setr_ps(children[0].x, children[1].x, children[2].x, children[3].x),
            _mm_setr_ps(children[0].y, children[1].y, children[2].y, children[3].y), quarter, bounds);
        const int32_t own = (centre[0] >= node.x ? 1 : 0) + (centre[1] >= node.y ? 2 : 0);
        for (int32_t k = 0; k < ChildCount; ++k)
        {
            if (k != own && (entered & (1 << k)) != 0 && cells.GetCount(children[k].cell) != 0)
                stack[top++] = children[k];
        }
        if ((entered & (1 << own)) != 0 && cells.GetCount(children[own].cell) != 0)
            stack[top++] = children[own];
    }
}

CharacterComponent* SpatialIndex::FindNearest(const Math::Vector3& position, const Math::Vector3& halfExtent,
                                              uint32_t componentType, const CharacterComponent* excluded) const
{
    const float extent = halfExtent.AsFloat3()[0];
    const float* point = position.AsFloat3();
    const float limit = extent * extent;
    float best = limit;
    CharacterComponent* nearest = nullptr;
    // The distance first, from the entry alone; the character is read only for an entry that may be taken (the
    // outcome is the same in any order of the tests).
    const auto take = [&](const Entry& entry, float distance) {
        if (!(distance < best || (distance == best && nearest != nullptr)))
            return;
        CharacterComponent* character = items[entry.handle].character;
        if (character == excluded || (distance == best && !ComesBefore(*character, *nearest)) ||
            !SpatialHasType(character, componentType))
            return;
        best = distance;
        nearest = character;
    };
    Walk(position, halfExtent, [&](const Entry* run, int32_t count) {
        SpatialTakeNear(run, count, point, [&] { return best; }, take);
    });
    return nearest;
}

void SpatialIndex::FindInRange(const Math::Vector3& position, const Math::Vector3& halfExtent,
                               uint32_t componentType, Collection::Array<CharacterComponent*>& found) const
{
    const float extent = halfExtent.AsFloat3()[0];
    const float limit = extent * extent;
    const float* point = position.AsFloat3();
    const int32_t first = found.GetCount();
    Walk(position, halfExtent, [&](const Entry* run, int32_t count) {
        SpatialTakeNear(run, count, point, [&] { return limit; }, [&](const Entry& entry, float distance) {
            CharacterComponent* character = items[entry.handle].character;
            if (distance < limit && SpatialHasType(character, componentType))
                found.Add(character);
        });
    });
    std::sort(found.GetData() + first, found.GetData() + found.GetCount(),
              [](const CharacterComponent* a, const CharacterComponent* b) { return ComesBefore(*a, *b); });
}

bool SpatialIndex::ComesBefore(const CharacterComponent& a, const CharacterComponent& b)
{
    return a.GetId() != b.GetId() ? a.GetId() < b.GetId() : a.GetIndex() < b.GetIndex();
}
