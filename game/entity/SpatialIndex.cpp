#include "entity/SpatialIndex.h"

#include "citizen/CharacterComponent.h"
#include "entity/ComponentEntity.h"
#include "graphics/Scene.h"
#include "volume/Box.h"
#include "world/terrain/Terrain.h"

#include <algorithm>
#include <cstring>

namespace
{
    // What a half size is widened by before the level is taken: an item exactly as wide as a cell goes one up.
    constexpr float LevelMargin = 0.001f;
    // The heights of every cell's loose box: those of any ground a character stands on.
    constexpr float LooseBoxBottom = Terrain::LowestHeight;
    constexpr float LooseBoxTop = Terrain::HighestHeight;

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

    float SpatialDistanceSquared(const CharacterComponent* character, const Math::Vector3& position)
    {
        return (character->GetPosition() - position).LengthSquared().AsFloat();
    }
}

SpatialIndex::SpatialIndex(float worldSize)
    : worldSize(worldSize), halfWorld(worldSize / 2.0f, worldSize / 2.0f, 0.0f), levelCount(LevelCount)
{
    cellHeads.SetCount(CellCount, NoItem);
    cellCounts.SetCount(CellCount, 0);
    levelOffsets.SetCount(LevelCount);
    int32_t offset = 0;
    for (int32_t level = 0; level < LevelCount; ++level)
    {
        levelOffsets[level] = offset;
        offset += 1 << (2 * level);
    }
}

SpatialIndex::~SpatialIndex()
{
    Clear();
}

void SpatialIndex::Clear()
{
    items.Clear();
    freeHandles.Clear();
    cellHeads.Clear();
    levelOffsets.Clear();
    cellCounts.Clear();
}

int32_t SpatialIndex::Insert(CharacterComponent* character)
{
    if (character == nullptr || cellHeads.GetCount() == 0)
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
    items[handle] = Item{character, NoItem, NoItem, NoCell};
    UpdateItem(handle);
    return handle;
}

void SpatialIndex::Remove(int32_t handle)
{
    // Freeing a free handle twice would later hand it to two characters.
    if (!IsInUse(handle))
        return;
    if (items[handle].cell != NoCell)
        Unlink(handle);
    items[handle] = Item{nullptr, NoItem, NoItem, NoCell};
    freeHandles.Add(handle);
}

int32_t SpatialIndex::UpdateItem(int32_t handle)
{
    if (!IsInUse(handle))
        return NoCell;
    Item& item = items[handle];
    // The square of the character's half size around its position, in x and y.
    const float size = item.character->GetRadius();
    const Math::Vector3 extent(size, size, 0.0f);
    const Math::Vector3 position = item.character->GetPosition();
    const Math::Vector3 low = position - extent;
    const Math::Vector3 high = position + extent;
    const Math::Vector3 half = (high - low) * Math::Scalar(0.5f);
    const float* halves = half.AsFloat3();
    const int32_t level = GetLevel(halves[0] > halves[1] ? halves[0] : halves[1]);
    const int32_t cell = GetCell(level, (low + high) * Math::Scalar(0.5f));
    if (cell == item.cell)
        return cell;
    if (item.cell != NoCell)
        Unlink(handle);
    Link(handle, cell);
    return cell;
}

int32_t SpatialIndex::GetLevel(float halfSize) const
{
    const float quotient = worldSize / (halfSize + LevelMargin);
    uint32_t bits;
    std::memcpy(&bits, &quotient, sizeof(bits));
    // The sign bit is read with the exponent: a negative quotient lands beyond the last level.
    const int32_t level = static_cast<int32_t>(bits >> 23) - 127;
    if (level >= levelCount - 1)
        return levelCount - 1;
    // As wide as the world or wider: the root is the nearest cell there is.
    return level < 0 ? 0 : level;
}

int32_t SpatialIndex::GetCell(int32_t level, const Math::Vector3& point) const
{
    const int32_t cellsPerSide = 1 << level;
    const float inverseSide = 1.0f / (worldSize / static_cast<float>(cellsPerSide));
    const Math::Vector3 scaled = (point + halfWorld) * Math::Scalar(inverseSide);
    // Clamped before the conversion (a NaN goes to 0): the same as truncating first, for every finite value.
    const float last = static_cast<float>(cellsPerSide - 1);
    uint32_t index[2];
    for (int32_t i = 0; i < 2; ++i)
    {
        float value = scaled.AsFloat3()[i];
        if (!(value >= 0.0f))
            value = 0.0f;
        if (value > last)
            value = last;
        index[i] = static_cast<uint32_t>(value);
    }
    return levelOffsets[level] + static_cast<int32_t>(Graphics::Scene::Morton(index[0], index[1]));
}

void SpatialIndex::Link(int32_t handle, int32_t cell)
{
    Item& item = items[handle];
    item.cell = cell;
    const int32_t head = cellHeads[cell];
    if (head == NoItem)
    {
        cellHeads[cell] = handle;
        item.next = handle;
        item.prev = handle;
    }
    else
    {
        // At the end of the circular list: just before the head.
        const int32_t last = items[head].prev;
        item.prev = last;
        item.next = head;
        items[last].next = handle;
        items[head].prev = handle;
    }
    for (int32_t c = cell;; c = (c - 1) / 4)
    {
        ++cellCounts[c];
        if (c == 0)
            break;
    }
}

void SpatialIndex::Unlink(int32_t handle)
{
    Item& item = items[handle];
    const int32_t cell = item.cell;
    if (cellHeads[cell] == handle)
        cellHeads[cell] = item.next != handle ? item.next : NoItem;
    items[item.prev].next = item.next;
    items[item.next].prev = item.prev;
    item.next = NoItem;
    item.prev = NoItem;
    for (int32_t c = cell;; c = (c - 1) / 4)
    {
        --cellCounts[c];
        if (c == 0)
            break;
    }
    item.cell = NoCell;
}

template <typename Visit>
void SpatialIndex::Walk(const Math::Vector3& position, const Math::Vector3& halfExtent, Visit visit) const
{
    if (cellCounts.GetCount() == 0)
        return;
    const Volume::Box search(position - halfExtent, position + halfExtent);
    SpatialWalkNode stack[WalkStackSize];
    int32_t top = 0;
    stack[top++] = SpatialWalkNode{0.0f, 0.0f, worldSize / 2.0f, 0, 0};
    while (top > 0)
    {
        const SpatialWalkNode node = stack[--top];
        if (cellCounts[node.cell] == 0)
            continue;
        // The cell widened by its own side all round: a character placed in it lies inside.
        const float reach = 2.0f * node.half;
        const Volume::Box loose(Math::Vector3(node.x - reach, node.y - reach, LooseBoxBottom),
                                Math::Vector3(node.x + reach, node.y + reach, LooseBoxTop));
        if (!loose.Intersect(search))
            continue;
        const int32_t head = cellHeads[node.cell];
        if (head != NoItem)
        {
            int32_t at = head;
            do
            {
                visit(items[at].character);
                at = items[at].next;
            } while (at != head);
        }
        if (node.level + 1 >= levelCount)
            continue;
        // Children 1 to 4 pushed in order: child 4 is looked at next.
        const float quarter = node.half / 2.0f;
        const int32_t first = 4 * node.cell + 1;
        const int32_t level = node.level + 1;
        stack[top++] = SpatialWalkNode{node.x - quarter, node.y - quarter, quarter, first, level};
        stack[top++] = SpatialWalkNode{node.x + quarter, node.y - quarter, quarter, first + 1, level};
        stack[top++] = SpatialWalkNode{node.x - quarter, node.y + quarter, quarter, first + 2, level};
        stack[top++] = SpatialWalkNode{node.x + quarter, node.y + quarter, quarter, first + 3, level};
    }
}

CharacterComponent* SpatialIndex::FindNearest(const Math::Vector3& position, const Math::Vector3& halfExtent,
                                              uint32_t componentType, const CharacterComponent* excluded) const
{
    const float extent = halfExtent.AsFloat3()[0];
    float best = extent * extent;
    CharacterComponent* nearest = nullptr;
    Walk(position, halfExtent, [&](CharacterComponent* character) {
        if (character == excluded)
            return;
        // The cheap test first; the outcome is the same in either order.
        const float distance = SpatialDistanceSquared(character, position);
        const bool closer =
            distance < best || (distance == best && nearest != nullptr && ComesBefore(*character, *nearest));
        if (closer && SpatialHasType(character, componentType))
        {
            best = distance;
            nearest = character;
        }
    });
    return nearest;
}

void SpatialIndex::FindInRange(const Math::Vector3& position, const Math::Vector3& halfExtent,
                               uint32_t componentType, Collection::Array<CharacterComponent*>& found) const
{
    const float extent = halfExtent.AsFloat3()[0];
    const float limit = extent * extent;
    const int32_t first = found.GetCount();
    Walk(position, halfExtent, [&](CharacterComponent* character) {
        if (SpatialDistanceSquared(character, position) < limit && SpatialHasType(character, componentType))
            found.Add(character);
    });
    std::sort(found.GetData() + first, found.GetData() + found.GetCount(),
              [](const CharacterComponent* a, const CharacterComponent* b) { return ComesBefore(*a, *b); });
}

bool SpatialIndex::ComesBefore(const CharacterComponent& a, const CharacterComponent& b)
{
    return a.GetId() != b.GetId() ? a.GetId() < b.GetId() : a.GetIndex() < b.GetIndex();
}
