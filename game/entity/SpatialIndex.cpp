#include "entity/SpatialIndex.h"

#include "citizen/CharacterComponent.h"
#include "entity/ComponentEntity.h"
#include "world/terrain/Terrain.h"

#include <algorithm>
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
    const float worldHalf = cells.GetWorldSize() / 2.0f;
    constexpr float Open = std::numeric_limits<float>::infinity();
    const float* centre = position.AsFloat3();
    const float reach = halfExtent.AsFloat3()[0] * halfExtent.AsFloat3()[0];
    SpatialWalkNode stack[WalkStackSize];
    int32_t top = 0;
    stack[top++] = SpatialWalkNode{0.0f, 0.0f, worldHalf, 0, 0};
    while (top > 0)
    {
        const SpatialWalkNode node = stack[--top];
        // The queries take characters by the distance of their positions alone, and a character's position lies
        // in the cell it is placed in (the loose box's widening covers only its extent), or beyond the world's
        // border for a border cell: the cell's own square, widened by a margin for rounding and opened past the
        // border, stands for its characters and those of every cell below it.
        const float margin = node.half * CellMargin;
        const float left = node.x - node.half <= -worldHalf ? -Open : node.x - node.half - margin;
        const float right = node.x + node.half >= worldHalf ? Open : node.x + node.half + margin;
        const float bottom = node.y - node.half <= -worldHalf ? -Open : node.y - node.half - margin;
        const float upper = node.y + node.half >= worldHalf ? Open : node.y + node.half + margin;
        if (!(left <= high[0] && low[0] <= right && bottom <= high[1] && low[1] <= upper))
            continue;
        // Nor a square whose nearest point lies out of the queries' reach (the x half extent), as a corner of the
        // search box does.
        const float dx = std::max(std::max(left - centre[0], centre[0] - right), 0.0f);
        const float dy = std::max(std::max(bottom - centre[1], centre[1] - upper), 0.0f);
        if (dx * dx + dy * dy >= reach)
            continue;
        const Collection::Array<Entry>& filed = entries[node.cell];
        const Entry* const end = filed.GetData() + filed.GetCount();
        for (const Entry* entry = filed.GetData(); entry != end; ++entry)
            visit(*entry);
        if (node.level + 1 >= LevelCount)
            continue;
        // Children 1 to 4 pushed in order: child 4 is looked at next.
        // (An empty child is left off the stack: it would be popped unlooked-at.)
        const float quarter = node.half / 2.0f;
        const int32_t first = 4 * node.cell + 1;
        const int32_t level = node.level + 1;
        const SpatialWalkNode children[ChildCount] = {{node.x - quarter, node.y - quarter, quarter, first, level},
                                                      {node.x + quarter, node.y - quarter, quarter, first + 1, level},
                                                      {node.x - quarter, node.y + quarter, quarter, first + 2, level},
                                                      {node.x + quarter, node.y + quarter, quarter, first + 3, level}};
        for (const SpatialWalkNode& child : children)
        {
            if (cells.GetCount(child.cell) != 0)
                stack[top++] = child;
        }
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
    Walk(position, halfExtent, [&](const Entry& entry) {
        // The distance first, from the entry alone; the character is read only for an entry that may be taken (the
        // outcome is the same in any order of the tests).
        const float distance = SpatialDistanceSquared(entry, point);
        if (!(distance < best || (distance == best && nearest != nullptr)))
            return;
        CharacterComponent* character = items[entry.handle].character;
        if (character == excluded || (distance == best && !ComesBefore(*character, *nearest)) ||
            !SpatialHasType(character, componentType))
            return;
        best = distance;
        nearest = character;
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
    Walk(position, halfExtent, [&](const Entry& entry) {
        if (!(SpatialDistanceSquared(entry, point) < limit))
            return;
        CharacterComponent* character = items[entry.handle].character;
        if (SpatialHasType(character, componentType))
            found.Add(character);
    });
    std::sort(found.GetData() + first, found.GetData() + found.GetCount(),
              [](const CharacterComponent* a, const CharacterComponent* b) { return ComesBefore(*a, *b); });
}

bool SpatialIndex::ComesBefore(const CharacterComponent& a, const CharacterComponent& b)
{
    return a.GetId() != b.GetId() ? a.GetId() < b.GetId() : a.GetIndex() < b.GetIndex();
}
