#include "entity/SpatialIndex.h"

#include "citizen/CharacterComponent.h"
#include "entity/ComponentEntity.h"
#include "volume/Box.h"
#include "world/terrain/Terrain.h"

#include <algorithm>

namespace
{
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

SpatialIndex::SpatialIndex(float worldSize) : cells(worldSize, LevelCount) {}

SpatialIndex::~SpatialIndex()
{
    Clear();
}

void SpatialIndex::Clear()
{
    items.Clear();
    freeHandles.Clear();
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
        cells.Unlink(items, &Item::prev, handle);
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
        cells.Unlink(items, &Item::prev, handle);
    cells.Link(items, &Item::prev, handle, cell);
    return cell;
}

template <typename Visit>
void SpatialIndex::Walk(const Math::Vector3& position, const Math::Vector3& halfExtent, Visit visit) const
{
    if (cells.IsCleared())
        return;
    const Volume::Box search(position - halfExtent, position + halfExtent);
    SpatialWalkNode stack[WalkStackSize];
    int32_t top = 0;
    stack[top++] = SpatialWalkNode{0.0f, 0.0f, cells.GetWorldSize() / 2.0f, 0, 0};
    while (top > 0)
    {
        const SpatialWalkNode node = stack[--top];
        if (cells.GetCount(node.cell) == 0)
            continue;
        // The cell widened by its own side all round: a character placed in it lies inside.
        const float reach = 2.0f * node.half;
        const Volume::Box loose(Math::Vector3(node.x - reach, node.y - reach, LooseBoxBottom),
                                Math::Vector3(node.x + reach, node.y + reach, LooseBoxTop));
        if (!loose.Intersect(search))
            continue;
        const int32_t head = cells.GetHead(node.cell);
        if (head != NoItem)
        {
            int32_t at = head;
            do
            {
                visit(items[at].character);
                at = items[at].next;
            } while (at != head);
        }
        if (node.level + 1 >= LevelCount)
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
