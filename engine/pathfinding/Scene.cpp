/*
 * Keeps a graph of points that can see one another and finds routes through it. Adding a point
 * snaps it and links it at once to its neighbours; links sit in one array, threaded by index
 * through the lists of both their end nodes, with freed entries reused. A route request tries the
 * straight line first, then runs an A* search between the nodes nearest to both ends and shortens
 * the beginning of the result. Passability comes from the path info object, which must stay valid
 * while the scene is used.
 */
#include "pathfinding/Scene.h"

#include "collection/Set.h"
#include "math/Vector3.h"
#include "pathfinding/PathInfo.h"

#include <cmath>

namespace Pathfinding
{
    using Math::Scalar;
    using Math::Vector2;
    using Math::Vector3;

    static_assert(sizeof(Scene::Node) == 24, "a node is 24 bytes");
    static_assert(sizeof(Scene::Link) == 20, "a link is 20 bytes");

    namespace
    {
        // Toward zero to a multiple of the snap step.
        float Snap(float value) { return std::trunc(value * Scene::SnapSteps) * Scene::SnapStep; }

        // Truncation sends values within one step of zero, on either side, to 0, so that interval
        // is twice as wide as the others.
        Vector2 Snap(const Vector2& point) { return Vector2(Snap(point.AsFloat2()[0]), Snap(point.AsFloat2()[1])); }

        // Exact comparison is enough for stored nodes, because adding and removing snap their
        // points the same way.
        bool SamePoint(const Vector2& a, const Vector2& b)
        {
            return a.AsFloat2()[0] == b.AsFloat2()[0] && a.AsFloat2()[1] == b.AsFloat2()[1];
        }

        float Distance(const Vector2& a, const Vector2& b) { return (b - a).Length().AsFloat(); }

        float DistanceSquared(const Vector2& a, const Vector2& b) { return (b - a).LengthSquared().AsFloat(); }

        // The box from point - distance to point + distance on x and y, flat at z = 0.
        Volume::Box Around(const Vector2& point, float distance)
        {
            const float x = point.AsFloat2()[0];
            const float y = point.AsFloat2()[1];
            return Volume::Box(Vector3(x - distance, y - distance, 0.0f), Vector3(x + distance, y + distance, 0.0f));
        }

        // The node at the other end of a link from the given one.
        int32_t OtherEnd(const Scene::Link& link, int32_t node) { return link.nodeA == node ? link.nodeB : link.nodeA; }

        // The link that follows this one in the given node's list.
        int32_t& NextFrom(Scene::Link& link, int32_t node) { return link.nodeA == node ? link.nextA : link.nextB; }
        int32_t NextFrom(const Scene::Link& link, int32_t node) { return link.nodeA == node ? link.nextA : link.nextB; }

        // Appends the point unless it is the path's last one.
        void AppendNew(Collection::Array<Vector2>& path, const Vector2& point)
        {
            if (path.GetCount() == 0 || !SamePoint(path[path.GetCount() - 1], point))
                path.Add(point);
        }

        // An entry of the node search's open set: by f, then by node index.
        struct OpenEntry
        {
            int32_t node;
            float f;

            bool operator<(const OpenEntry& other) const
            {
                // The node index breaks ties, so two nodes with equal f can both be in the set. An
                // entry is found again only with the f it was inserted with.
                return f < other.f || (f == other.f && node < other.node);
            }
        };
    }

    Volume::Box Scene::Node::GetAABB() const
    {
        // A box without extent at z = 0, the same plane the query boxes lie in.
        const Vector3 point(x, y, 0.0f);
        return Volume::Box(point, point);
    }

    // The node container receives twice the link distance, which is also the side of the box a
    // neighbour query covers.
    Scene::Scene(const IPathInfo* info, float linkDistance)
        : _info(info), _nodes(2.0f * linkDistance), _firstFreeLink(None), _linkDistance(linkDistance)
    {
    }

    Scene::Scene(const Scene& other) = default;

    Scene& Scene::operator=(const Scene& other) = default;

    Scene::~Scene() {}

    // Adding a point that already has a node only raises that node's count; the node keeps the
    // masks it was first given. The match goes through FindClosestNode, so it relies on the path
    // info reporting the zero-length segment from the point to itself as passable.
    void Scene::AddNode(const Vector2& point, unsigned maskA, unsigned maskB)
    {
        const Vector2 snapped = Snap(point);
        const int closest = FindClosestNode(snapped);
        if (closest != None)
        {
            Node& node = _nodes.Get(static_cast<unsigned>(closest));
            if (SamePoint(node.Position(), snapped))
            {
                ++node.referenceCount;
                return;
            }
        }
        Node node;
        node.x = snapped.AsFloat2()[0];
        node.y = snapped.AsFloat2()[1];
        node.maskA = maskA;
        node.maskB = maskB;
        // Linking comes after insertion because links name their ends by node index.
        BuildNode(static_cast<int>(_nodes.Add(node)));
    }

    void Scene::RemoveNode(const Vector2& point)
    {
        const Vector2 snapped = Snap(point);
        int found = None;
        for (auto it = _nodes.Query(Around(snapped, 0.0f)); it.IsValid(); it.Next())
        {
            if (SamePoint(it.Get().Position(), snapped))
            {
                found = static_cast<int>(it.GetIndex());
                break;
            }
        }
        // A node filed in no cell (its point is beyond the grid's range) is found by its distance.
        if (found == None)
        {
            for (auto it = _nodes.Begin(); it.IsValid(); it.Next())
            {
                if (Distance(it.Get().Position(), snapped) < RemoveTolerance)
                    found = static_cast<int>(it.GetIndex());
            }
        }
        if (found == None)
            return;

        Node& node = _nodes.Get(static_cast<unsigned>(found));
        // A point added several times stays, with its links, until removals have brought the count
        // down to zero.
        if (--node.referenceCount > 0)
            return;
        // The links go first: RemoveLinks reads the node's list through its index, and the
        // neighbours' lists must not keep links to a removed node.
        RemoveLinks(found);
        _nodes.Remove(static_cast<unsigned>(found));
    }

    // On success the path starts with from and ends with to. On failure it is left empty, not as
    // the caller passed it.
    bool Scene::GeneratePath(const Vector2& fromPoint, const Vector2& toPoint, float, unsigned mask,
                             Collection::Array<Vector2>& path) const
    {
        // The ends may be points of the path that is about to be cleared.
        const Vector2 from = fromPoint;
        const Vector2 to = toPoint;
        path.Clear();
        if (IsPassable(from, to))
        {
            path.Add(from);
            path.Add(to);
            return true;
        }
        // Both ends need a node that is nearer than the link distance and passable from them;
        // otherwise there is no path.
        const int start = FindClosestNode(from);
        const int goal = FindClosestNode(to);
        if (start == None || goal == None)
            return false;
        Collection::Array<int> nodes;
        if (!GeneratePath(start, goal, mask, nodes))
            return false;

        path.Add(from);
        // From the start node toward the goal, the nodes `from` can see; the goal itself is never passed.
        int k = nodes.GetCount() - 1;
        Vector2 visible = from;
        // The list runs from the goal at index 0 to the start node at the last index. With nodes
        // goal, B, start, where from sees start and B, k goes from 2 to 0, visible becomes B and
        // hidden the goal. With a single node the loop does not run and visible stays at from.
        while (IsPassable(from, PositionOf(nodes[k])) && k > 0)
        {
            visible = PositionOf(nodes[k]);
            --k;
        }
        const Vector2 hidden = PositionOf(nodes[k]);

        // The farthest point `from` can see on the way from the last visible node to the first hidden one.
        float lo = 0.0f;
        float hi = 1.0f;
        float best = -1.0f;
        // Bisection between visible (0) and hidden (1). If sight ends at 0.6, the probe at 0.5
        // passes, 0.75 and 0.625 fail, 0.5625 passes, and best follows the last one that passed.
        for (int32_t step = 0; step < WaypointSteps; ++step)
        {
            const float middle = (lo + hi) * 0.5f;
            const Vector2 probe = Scalar(middle) * hidden + Scalar(1.0f - middle) * visible;
            if (IsPassable(from, probe))
                best = lo = middle;
            else
                hi = middle;
        }
        // A negative best means that no probe passed, so the last visible position is used. When
        // that is from itself, AppendNew drops it.
        AppendNew(path, best >= 0.0f ? Scalar(best) * hidden + Scalar(1.0f - best) * visible : visible);

        for (int i = k; i >= 0; --i)
            AppendNew(path, PositionOf(nodes[i]));
        path.Add(to);
        return true;
    }

    // Keeps the points of the input and adds at most one detour point per segment, where a line at
    // the given offset is blocked on one side only.
    void Scene::SmoothPath(const Collection::Array<Vector2>& path, Collection::Array<Vector2>& smoothed, float offset)
    {
        // Clearing the output would empty the input when both are the same array, so the work is
        // done from a copy.
        if (&path == &smoothed)
        {
            const Collection::Array<Vector2> copy(path);
            SmoothPath(copy, smoothed, offset);
            return;
        }
        smoothed.Clear();
        const int32_t count = path.GetCount();
        if (count == 0)
            return;

        for (int32_t i = 0; i + 1 < count; ++i)
        {
            const Vector2& a = path[i];
            const Vector2& b = path[i + 1];
            const Vector2 direction = (b - a).Normalize();
            // A quarter turn: direction (1, 0) gives (0, 1), the side called left here.
            const Vector2 perpendicular(-direction.AsFloat2()[1], direction.AsFloat2()[0]);
            const Vector2 side = Scalar(offset) * perpendicular;
            const Vector2 left1 = a + side;
            const Vector2 left2 = b + side;
            const Vector2 right1 = a - side;
            const Vector2 right2 = b - side;
            Scalar leftHit;
            Scalar rightHit;
            const bool leftClear = _info->GetCost(left1, left2, &leftHit) > 0.0f;
            const bool rightClear = _info->GetCost(right1, right2, &rightHit) > 0.0f;

            smoothed.Add(a);
            // With both sides clear no detour is needed, and with both blocked neither side is the
            // better one.
            if (leftClear == rightClear)
                continue;

            // The blocked side, entered hit along from its start and left hit back from its end.
            const Vector2& blocked1 = rightClear ? left1 : right1;
            const Vector2& blocked2 = rightClear ? left2 : right2;
            const Scalar entryHit(rightClear ? leftHit.AsFloat() : rightHit.AsFloat());
            Scalar exitHit;
            // Asked from the far end, so the distance counts back from blocked2. On a segment of
            // length 10, an entry hit of 3 and an exit hit of 5 put the obstruction between 3 and
            // 5, and its middle at 4.
            _info->GetCost(blocked2, blocked1, &exitHit);
            const Vector2 entry = blocked1 + entryHit * direction;
            const Vector2 exit = blocked2 - Scalar(exitHit.AsFloat()) * direction;
            const Vector2 away = rightClear ? -perpendicular : perpendicular;
            // The push starts on the blocked side's line, so one offset of it is spent getting
            // back to the segment itself.
            smoothed.Add((entry + exit) * Scalar(0.5f) + Scalar(DetourOffsets * offset) * away);
        }
        // The loop adds only the start of a segment, so the last point is added here; this also
        // covers a path of one point.
        smoothed.Add(path[count - 1]);
    }

    // Links are made node by node as AddNode calls BuildNode, so this call changes nothing.
    void Scene::Build() {}

    void Scene::BuildNode(int node)
    {
        const Node self = _nodes.Get(static_cast<unsigned>(node));
        const Vector2 position = self.Position();
        // A node at an invalid point stays in the scene without links; nodes added later skip it
        // by the same test.
        if (!_info->IsValidPoint(position))
            return;
        const float reach = _linkDistance * _linkDistance;
        for (auto it = _nodes.Query(Around(position, _linkDistance)); it.IsValid(); it.Next())
        {
            const Node& other = it.Get();
            const Vector2 otherPosition = other.Position();
            // The masks are compared crosswise, and both tests must share a bit. A node with maskA
            // 1 and maskB 2 links to one with maskA 2 and maskB 1, but not to one with the same
            // masks as its own.
            if (SamePoint(otherPosition, position) || (other.maskA & self.maskB) == 0 ||
                (other.maskB & self.maskA) == 0)
                continue;
            // The query box reaches farther at its corners: with a link distance of 10, a node 9
            // away on both axes is in the box, but 162 exceeds 100.
            const float distanceSquared = DistanceSquared(position, otherPosition);
            if (distanceSquared > reach || !_info->IsValidPoint(otherPosition))
                continue;
            // The cost is asked only from the new node to the other, yet the link is followed both
            // ways.
            const float cost = _info->GetCost(position, otherPosition, nullptr);
            if (cost > 0.0f)
                AddLink(node, static_cast<int>(it.GetIndex()), std::sqrt(distanceSquared) * cost);
        }
    }

    void Scene::AddLink(int a, int b, float weight)
    {
        if (a == b)
            return;
        // The lower index becomes nodeA, whichever node was added first.
        if (b < a)
        {
            const int lower = b;
            b = a;
            a = lower;
        }
        // A pair of nodes has at most one link; a second one would make the search visit the same
        // neighbour twice.
        if (HasLink(a, b) || HasLink(b, a))
            return;

        // Free entries are chained through nextA, so taking one moves the head to its successor.
        int32_t link = _firstFreeLink;
        if (link != None)
            _firstFreeLink = _links[link].nextA;
        else
        {
            link = _links.GetCount();
            _links.SetCount(link + 1);
        }
        Node& nodeA = _nodes.Get(static_cast<unsigned>(a));
        Node& nodeB = _nodes.Get(static_cast<unsigned>(b));
        // The link becomes the head of both lists. If they began with links 4 and 7, the new link
        // gets nextA 4 and nextB 7.
        _links[link] = Link{a, b, nodeA.firstLink, nodeB.firstLink, weight};
        nodeA.firstLink = link;
        nodeB.firstLink = link;
    }

    void Scene::RemoveLinks(int node)
    {
        Node& self = _nodes.Get(static_cast<unsigned>(node));
        int32_t link = self.firstLink;
        // The node's own list is dropped whole, since all its links go; only the lists of the
        // other ends need unthreading.
        self.firstLink = None;
        while (link != None)
        {
            Link& current = _links[link];
            const int32_t other = OtherEnd(current, node);
            // The successor must be read before the entry is reset, because the reset reuses nextA
            // for the free chain.
            const int32_t next = NextFrom(current, node);
            // This also reads the link's ends and next fields, so it has to run before the reset.
            if (other >= 0)
                RemoveLinkFrom(other, link);
            current = Link{None, None, _firstFreeLink, None, 1.0f};
            _firstFreeLink = link;
            link = next;
        }
    }

    void Scene::RemoveLinkFrom(int node, int link)
    {
        int32_t previous = None;
        for (int32_t current = _nodes.Get(static_cast<unsigned>(node)).firstLink; current != None;
             current = NextFrom(_links[current], node))
        {
            if (current == link)
            {
                const int32_t next = NextFrom(_links[current], node);
                // The previous link may hold this node as either end, so NextFrom picks which of
                // its two next fields to change.
                if (previous == None)
                    _nodes.Get(static_cast<unsigned>(node)).firstLink = next;
                else
                    NextFrom(_links[previous], node) = next;
                return;
            }
            previous = current;
        }
    }

    bool Scene::HasLink(int a, int b) const
    {
        // A link is in the lists of both its ends, so walking one of them is enough.
        for (int32_t link = _nodes.Get(static_cast<unsigned>(a)).firstLink; link != None;
             link = NextFrom(_links[link], a))
        {
            if (OtherEnd(_links[link], a) == b)
                return true;
        }
        return false;
    }

    int Scene::FindClosestNode(const Vector2& point) const
    {
        // The strict comparison below leaves out a node at exactly the link distance, although
        // BuildNode would still link two nodes that far apart.
        float best = _linkDistance * _linkDistance;
        int result = None;
        for (auto it = _nodes.Query(Around(point, _linkDistance)); it.IsValid(); it.Next())
        {
            const Vector2 position = it.Get().Position();
            const float distanceSquared = DistanceSquared(point, position);
            // A nearer node that cannot be reached does not hide a farther one that can. Testing
            // the distance first spares passability queries.
            if (distanceSquared < best && IsPassable(point, position))
            {
                result = static_cast<int>(it.GetIndex());
                best = distanceSquared;
            }
        }
        return result;
    }

    bool Scene::IsPassable(const Vector2& a, const Vector2& b) const { return _info->GetCost(a, b, nullptr) > 0.0f; }

    // A* with straight-line distance both as step cost and as estimate. The result lists node
    // indices from the goal back to the start.
    bool Scene::GeneratePath(int start, int goal, unsigned, Collection::Array<int>& path) const
    {
        if (start < 0 || goal < 0 || !_nodes.IsLive(static_cast<unsigned>(start)) ||
            !_nodes.IsLive(static_cast<unsigned>(goal)))
            return false;

        Collection::Array<SearchRecord> records;
        records.SetCount(_nodes.GetCount(), SearchRecord{0, 0.0f, 0.0f, 0.0f});
        const Vector2 startPosition = PositionOf(start);
        const Vector2 goalPosition = PositionOf(goal);
        const float startH = Distance(startPosition, goalPosition);
        // The start has no parent, which is what ends the walk back from the goal.
        records[start] = SearchRecord{None, 0.0f, startH, startH};

        Collection::Set<OpenEntry> open;
        Collection::Set<int32_t> isOpen;
        Collection::Set<int32_t> isClosed;
        open.Insert(OpenEntry{start, startH});
        isOpen.Insert(start);

        while (!open.IsEmpty())
        {
            const auto first = open.GetFirst();
            const int32_t current = first.Get().node;
            // Tested when the goal comes out first, not when it is first reached, so a shorter way
            // found in between can still replace its record.
            if (current == goal)
            {
                path.Clear();
                for (int32_t node = current; node != None; node = records[node].parent)
                    path.Add(node);
                return true;
            }
            open.Remove(first.GetNode());
            isOpen.RemoveKey(current);
            isClosed.Insert(current);

            const Vector2 currentPosition = PositionOf(current);
            for (int32_t link = _nodes.Get(static_cast<unsigned>(current)).firstLink; link != None;
                 link = NextFrom(_links[link], current))
            {
                const int32_t other = OtherEnd(_links[link], current);
                // A closed node needs no second look: with straight-line steps and estimates its g
                // is already the smallest.
                if (isClosed.Find(other).IsValid())
                    continue;
                const Vector2 otherPosition = PositionOf(other);
                // The radius is measured from the start node, so a route that has to leave that
                // circle is not found.
                if (Distance(startPosition, otherPosition) > SearchRadius)
                    continue;
                const float g = records[current].g + Distance(currentPosition, otherPosition);
                SearchRecord& record = records[other];
                const bool wasOpen = isOpen.Find(other).IsValid();
                // An equally long way keeps the earlier parent.
                if (wasOpen && !(g < record.g))
                    continue;
                if (wasOpen)
                {
                    // The old entry is found by its old f, so it must go before the record is
                    // overwritten.
                    open.RemoveKey(OpenEntry{other, record.f});
                    isOpen.RemoveKey(other);
                }
                const float h = Distance(otherPosition, goalPosition);
                record = SearchRecord{current, g, h, g + h};
                open.Insert(OpenEntry{other, record.f});
                isOpen.Insert(other);
            }
        }
        // The open set ran dry without reaching the goal; path is left untouched here.
        return false;
    }
}
