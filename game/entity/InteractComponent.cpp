/*
 * Answers where a character should stand at an entity, by index, by nearest reachable distance or
 * by name. Each query handles the entity's own points first, moving them into the world by the
 * model transform, and then recurses into children, so a composite and its pieces act as one
 * numbered list. AddToWorld fills children from the composite, and Persist restores them from the
 * stream. The recursion has no depth limit or visited list, so children must be neither null nor
 * lead back to their parent; Persist rejects what it reads on those grounds.
 */
#include "entity/InteractComponent.h"

#include "application/GameLoop.h"
#include "entity/ComponentEntity.h"
#include "entity/ModelComponent.h"
#include "entity/MultiObjectComponent.h"
#include "io/Serializer.h"
#include "math/Scalar.h"
#include "object/ExternalPtr.h"
#include "object/InternalPtr.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(InteractComponent, Component);

namespace
{
    constexpr int32_t InteractBlockVersion = 0;
    // The fewest stored bytes of a child: a present reference's flag, index, id and type.
    constexpr uint32_t InteractChildStoredSize = 1 + 4 + 4 + 4;

    // Only the rotation of the transform is applied, because a direction must not be shifted by
    // the model's position.
    float InteractHeading(const Math::Transform& model, const Math::Vector3& direction)
    {
        return model.Rotate(direction).Heading();
    }
}

InteractComponent::InteractComponent()
{
    ChangeFlags(Flags, FlagInitialize);
}

InteractComponent::~InteractComponent() {}

void InteractComponent::AddToWorld()
{
    // Emptied before the composite is looked up, so entering the world replaces children read by
    // Persist, and an entity without a composite ends up with none.
    children.Clear();
    const MultiObjectComponent* composite = entity != nullptr ? entity->GetComponent<MultiObjectComponent>() : nullptr;
    if (composite == nullptr)
        return;
    for (int32_t i = 0; i < composite->children.GetCount(); ++i)
    {
        if (InteractComponent* piece = composite->children[i]->GetComponent<InteractComponent>())
        {
            // A component listed as its own child would make GetPointCount and the searches
            // recurse without end.
            if (piece != this)
                children.Add(piece);
        }
    }
}

InteractDescription* InteractComponent::GetInteractDescription() const
{
    return Object::ExternalPtr<InteractDescription>::Cast(description);
}

Math::Transform InteractComponent::GetModelTransform() const
{
    const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    return model != nullptr ? model->transform : Math::Transform();
}

const Collection::Array<InteractPoint>& InteractComponent::GetOwnPoints(int32_t kind) const
{
    const InteractDescription* interact = GetInteractDescription();
    // The shared empty array stands in for a missing description, so the reference returned is
    // valid either way and callers need no null test.
    return interact != nullptr ? interact->GetPoints(kind) : InteractDescription::NoPoints;
}

int32_t InteractComponent::GetPointCount(int32_t kind) const
{
    int32_t count = GetOwnPoints(kind).GetCount();
    for (int32_t i = 0; i < children.GetCount(); ++i)
        count += children[i]->GetPointCount(kind);
    return count;
}

Math::Vector3 InteractComponent::GetPoint(int32_t kind, int32_t index, float* heading) const
{
    if (index < 0)
        return Math::Vector3();
    const Collection::Array<InteractPoint>& own = GetOwnPoints(kind);
    if (index < own.GetCount())
    {
        const Math::Transform model = GetModelTransform();
        if (heading != nullptr)
            *heading = InteractHeading(model, own[index].direction);
        return model * own[index].position;
    }
    // Turns the overall index into one the child understands. With 2 own points and children of 3
    // and 4, index 5 is not below 2 + 3, so offset becomes 5; it is below 5 + 4, and the second
    // child is asked for its point 0.
    int32_t offset = own.GetCount();
    for (int32_t i = 0; i < children.GetCount(); ++i)
    {
        const int32_t count = children[i]->GetPointCount(kind);
        if (index < offset + count)
            return children[i]->GetPoint(kind, index - offset, heading);
        offset += count;
    }
    return Math::Vector3();
}

bool InteractComponent::FindNearestPoint(int32_t kind, const Math::Vector3& start, Math::Vector3& position,
                                         int32_t& best) const
{
    const GameLoop* game = GameLoop::Get();
    TileMap* map = game != nullptr ? game->tileMap : nullptr;
    // Without a map or tiles there are no routes to measure, so the search gives up before best or
    // position is touched.
    if (map == nullptr || map->GetTileCount() == 0)
        return false;
    const int32_t from = map->GetTileIndex(start);
    const Collection::Array<InteractPoint>& own = GetOwnPoints(kind);
    if (own.GetCount() > 0)
    {
        const Math::Transform model = GetModelTransform();
        for (int32_t i = 0; i < own.GetCount(); ++i)
        {
            const Math::Vector3 point = model * own[i].position;
            // Strictly nearer: of equal distances the earlier point stays.
            const int32_t distance = map->GetReachableDistance(from, map->GetTileIndex(point));
            // Points without a route are ruled out first, so that the NoRoute marker is not
            // compared as if it were a distance.
            if (distance != TileMap::NoRoute && distance < best)
            {
                best = distance;
                position = point;
            }
        }
    }
    // The children's return values can be ignored because best and position are passed by
    // reference: a child overwrites them only with something strictly nearer.
    for (int32_t i = 0; i < children.GetCount(); ++i)
        children[i]->FindNearestPoint(kind, start, position, best);
    // The answer depends on best alone. A nearest route of 70000 is written to best and position
    // but still gives false, so position counts only when the result is true. A caller passing in
    // a best already below the limit gets true even if no point here was nearer.
    return best < FoundBelow;
}

bool InteractComponent::FindNearestUsePoint(const Math::Vector3& start, Math::Vector3& position) const
{
    int32_t best = NoDistance;
    return FindNearestPoint(InteractDescription::UsePoint, start, position, best);
}

bool InteractComponent::FindNearestBuildPoint(const Math::Vector3& start, Math::Vector3& position) const
{
    int32_t best = NoDistance;
    return FindNearestPoint(InteractDescription::BuildPoint, start, position, best);
}

bool InteractComponent::FindNamedPoint(const System::String& name, Math::Vector3& position, float& heading) const
{
    const InteractDescription* interact = GetInteractDescription();
    if (interact != nullptr && interact->pointList.IsValid())
    {
        const Collection::Array<Pathfinding::PointList::Point>& points = interact->pointList->Points();
        for (int32_t i = 0; i < points.GetCount(); ++i)
        {
            if (points[i].name != name)
                continue;
            // The stored value serves as a yaw with no pitch; it is turned into a direction so
            // that the model's rotation can be applied to it as for the other points. Both outputs
            // are written only on a match.
            const Math::Transform model = GetModelTransform();
            position = model * points[i].position;
            heading = InteractHeading(
                model, Math::Vector3::FromYawPitch(Math::Scalar(points[i].value), Math::Scalar(0.0f)));
            return true;
        }
    }
    for (int32_t i = 0; i < children.GetCount(); ++i)
    {
        if (children[i]->FindNamedPoint(name, position, heading))
            return true;
    }
    return false;
}

// Walks the children with an explicit stack, since recursion would not end on the very loops it
// looks for. If this component has child B and B lists this component, B is popped and its
// children pushed, then this component is popped and the answer is true. The seen list ends the
// walk when a loop further down does not pass through here.
bool InteractComponent::LeadsBackToItself() const
{
    Collection::Array<const InteractComponent*> pending;
    Collection::Array<const InteractComponent*> seen;
    for (int32_t i = 0; i < children.GetCount(); ++i)
        pending.Add(children[i]);
    while (pending.GetCount() > 0)
    {
        const InteractComponent* next = pending[pending.GetCount() - 1];
        pending.RemoveAt(pending.GetCount() - 1);
        if (next == this)
            return true;
        // Null entries are treated as already visited, so they are dropped before anything reads
        // their children.
        bool visited = next == nullptr;
        for (int32_t i = 0; i < seen.GetCount() && !visited; ++i)
            visited = seen[i] == next;
        if (visited)
            continue;
        seen.Add(next);
        for (int32_t i = 0; i < next->children.GetCount(); ++i)
            pending.Add(next->children[i]);
    }
    return false;
}

void InteractComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, InteractBlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = children.GetCount();
    if (!serializer.SerializeCount(count, InteractChildStoredSize, sizeof(InteractComponent*)))
    {
        children.Clear();
        return;
    }
    // Slots start as null, so one that the loop does not reach after a failure holds no stray
    // pointer.
    if (reading)
        children.SetCount(count, nullptr);
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        // The reference is read and written through a temporary pointer object, as children holds
        // plain pointers; only a read copies the result back.
        Object::InternalPtr<InteractComponent> child(children[i]);
        serializer.Serialize(child);
        if (!reading)
            continue;
        // Every child is a piece's interaction component: the counts and searches walk them all.
        if (child.IsNull())
            serializer.SetFailed();
        children[i] = child.Get();
    }
    // A child that leads back here would make every walk over the children endless.
    if (reading && !serializer.HasFailed() && LeadsBackToItself())
        serializer.SetFailed();
    // Any failure drops all children, including those read correctly, so no null or looping entry
    // is left for the recursive queries.
    if (reading && serializer.HasFailed())
        children.Clear();
}
