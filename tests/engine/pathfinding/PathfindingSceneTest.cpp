#include "BitDigest.h"
#include "engine/pathfinding/PathWorld.h"
#include "pathfinding/Scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Pathfinding
{
    // The scene's private operations, for the tests.
    class SceneTestAccess
    {
    public:
        static void AddLink(Scene& scene, int a, int b, float weight) { scene.AddLink(a, b, weight); }
        static void RemoveLinkFrom(Scene& scene, int node, int link) { scene.RemoveLinkFrom(node, link); }
        static bool HasLink(const Scene& scene, int a, int b) { return scene.HasLink(a, b); }
        static int FindClosestNode(const Scene& scene, const Math::Vector2& point)
        {
            return scene.FindClosestNode(point);
        }
        static bool Search(const Scene& scene, int start, int goal, Collection::Array<int>& path)
        {
            return scene.GeneratePath(start, goal, 0u, path);
        }
        static int32_t FirstFreeLink(const Scene& scene) { return scene._firstFreeLink; }
    };
}

using Math::Vector2;
using Pathfinding::Scene;
using Pathfinding::SceneTestAccess;
using PathWorld::Wall;
using PathWorld::World;

namespace
{
    using Points = std::vector<std::pair<float, float>>;

    constexpr unsigned AnyMask = 0xFFFFFFFFu;
    // By value: the class's constants are not exported as data.
    constexpr int32_t None = Scene::None;

    const Scene::Node& NodeAt(const Scene& scene, int index) { return scene.GetNodes().Get(static_cast<unsigned>(index)); }

    // The live nodes by index.
    std::vector<int> LiveNodes(const Scene& scene)
    {
        std::vector<int> live;
        for (int32_t i = 0; i < scene.GetNodes().GetCount(); ++i)
        {
            if (scene.GetNodes().IsLive(static_cast<unsigned>(i)))
                live.push_back(i);
        }
        return live;
    }

    // A node's link list, front first, as {link, other end}.
    std::vector<std::pair<int, int>> LinksOf(const Scene& scene, int node)
    {
        std::vector<std::pair<int, int>> links;
        for (int32_t link = NodeAt(scene, node).firstLink; link != None;)
        {
            const Scene::Link& l = scene.GetLinks()[link];
            links.push_back({link, l.nodeA == node ? l.nodeB : l.nodeA});
            link = l.nodeA == node ? l.nextA : l.nextB;
        }
        return links;
    }

    std::vector<int> Neighbours(const Scene& scene, int node)
    {
        std::vector<int> others;
        for (const auto& entry : LinksOf(scene, node))
            others.push_back(entry.second);
        return others;
    }

    void AddAll(Scene& scene, const Points& points, unsigned maskA = AnyMask, unsigned maskB = AnyMask)
    {
        for (const auto& p : points)
            scene.AddNode(Vector2(p.first, p.second), maskA, maskB);
    }

    Points PointsOf(const Collection::Array<Vector2>& path)
    {
        Points points;
        for (int32_t i = 0; i < path.GetCount(); ++i)
            points.push_back({path[i].AsFloat2()[0], path[i].AsFloat2()[1]});
        return points;
    }

    std::vector<int> IndicesOf(const Collection::Array<int>& path)
    {
        return std::vector<int>(path.GetData(), path.GetData() + path.GetCount());
    }

    void ExpectFreeLink(const Scene::Link& link)
    {
        EXPECT_EQ(None, link.nodeA);
        EXPECT_EQ(None, link.nodeB);
        EXPECT_EQ(None, link.nextB);
        EXPECT_EQ(1.0f, link.weight);
    }
}

TEST(PathfindingSceneTest, NodesAreSnappedTowardZeroInStepsOfASixtyFourth)
{
    World world;
    Scene scene(&world, 1.0f);
    const struct { float x, y, snappedX, snappedY; } cases[] = {
        {1.23456f, -1.23456f, 1.234375f, -1.234375f},
        {-0.01f, 0.0155f, 0.0f, 0.0f},
        {2.5f, -3.999f, 2.5f, -3.984375f},
        {100.0f / 3.0f, -7.0f / 64.0f, 33.328125f, -0.109375f},
    };
    for (const auto& c : cases)
    {
        scene.AddNode(Vector2(c.x, c.y), AnyMask, AnyMask);
        const Scene::Node& node = NodeAt(scene, scene.GetNodes().GetCount() - 1);
        EXPECT_EQ(c.snappedX, node.x) << c.x;
        EXPECT_EQ(c.snappedY, node.y) << c.y;
        EXPECT_EQ(AnyMask, node.maskA);
        EXPECT_EQ(1, node.referenceCount);
    }
    EXPECT_EQ(24u, sizeof(Scene::Node));
    EXPECT_EQ(20u, sizeof(Scene::Link));
}

TEST(PathfindingSceneTest, AddingAtTheSamePointCountsReferences)
{
    World world;
    Scene scene(&world, 2.0f);
    scene.AddNode(Vector2(1.001f, 2.0f), AnyMask, AnyMask);
    scene.AddNode(Vector2(2.0f, 2.0f), AnyMask, AnyMask);
    // Snaps onto the first node.
    scene.AddNode(Vector2(1.0f, 2.01f), AnyMask, AnyMask);
    EXPECT_EQ((std::vector<int>{0, 1}), LiveNodes(scene));
    EXPECT_EQ(2, NodeAt(scene, 0).referenceCount);
    EXPECT_EQ(std::vector<int>{1}, Neighbours(scene, 0));

    scene.RemoveNode(Vector2(1.01f, 2.0f));
    EXPECT_EQ((std::vector<int>{0, 1}), LiveNodes(scene));
    EXPECT_EQ(1, NodeAt(scene, 0).referenceCount);
    EXPECT_EQ(std::vector<int>{1}, Neighbours(scene, 0));

    scene.RemoveNode(Vector2(1.0f, 2.0f));
    EXPECT_EQ(std::vector<int>{1}, LiveNodes(scene));
    EXPECT_TRUE(Neighbours(scene, 1).empty());
    ASSERT_EQ(1, scene.GetLinks().GetCount());
    ExpectFreeLink(scene.GetLinks()[0]);
    EXPECT_EQ(0, SceneTestAccess::FirstFreeLink(scene));
    // The freed slot holds the default node.
    EXPECT_EQ(None, NodeAt(scene, 0).firstLink);
    EXPECT_EQ(1, NodeAt(scene, 0).referenceCount);
}

TEST(PathfindingSceneTest, NodesAtInvalidPointsTakeNoPartInLinking)
{
    World world;
    world.invalid.push_back({4.5f, -1.0f, 5.5f, 1.0f});
    Scene scene(&world, 4.0f);
    AddAll(scene, {{3.0f, 0.0f}, {5.0f, 0.0f}, {7.0f, 0.0f}});
    EXPECT_EQ(3, scene.GetNodes().GetCount());
    EXPECT_TRUE(Neighbours(scene, 1).empty());
    // The later valid node links past the invalid one to the earlier.
    EXPECT_EQ(std::vector<int>{0}, Neighbours(scene, 2));
    EXPECT_EQ(std::vector<int>{2}, Neighbours(scene, 0));
}

TEST(PathfindingSceneTest, NodesLinkWithinTheLinkDistanceWhenTheirMasksCrossMatch)
{
    const struct { const char* what; float x; float y; unsigned a1, b1, a2, b2; bool wall; bool linked; } cases[] = {
        {"at exactly the link distance", 5.0f, 0.0f, 1, 1, 1, 1, false, true},
        {"on a diagonal at exactly the link distance", 3.0f, 4.0f, 1, 1, 1, 1, false, true},
        {"a step beyond the link distance", 5.015625f, 0.0f, 1, 1, 1, 1, false, false},
        {"A of each with B of the other", 2.0f, 0.0f, 1, 2, 2, 1, false, true},
        {"equal masks that do not cross", 2.0f, 0.0f, 1, 2, 1, 2, false, false},
        {"a match one way only", 2.0f, 0.0f, 1, 1, 1, 2, false, false},
        {"behind a wall", 2.0f, 0.0f, 1, 1, 1, 1, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        World world;
        world.cost = 2.5f;
        if (c.wall)
            world.walls.push_back(Wall{1.0f, -1.0f, 1.0f, 1.0f});
        Scene scene(&world, 5.0f);
        scene.AddNode(Vector2(0.0f, 0.0f), c.a1, c.b1);
        scene.AddNode(Vector2(c.x, c.y), c.a2, c.b2);
        EXPECT_EQ(c.linked, SceneTestAccess::HasLink(scene, 0, 1));
        EXPECT_EQ(c.linked, SceneTestAccess::HasLink(scene, 1, 0));
        if (c.linked)
        {
            ASSERT_EQ(1, scene.GetLinks().GetCount());
            const Scene::Link& link = scene.GetLinks()[0];
            EXPECT_EQ(0, link.nodeA);
            EXPECT_EQ(1, link.nodeB);
            // The length times the world's cost factor.
            EXPECT_EQ(Vector2(c.x, c.y).Length().AsFloat() * 2.5f, link.weight);
        }
        else
        {
            EXPECT_EQ(0, scene.GetLinks().GetCount());
        }
    }
}

TEST(PathfindingSceneTest, LinkListsTakeNewLinksAtTheFrontAndReuseFreedLinks)
{
    World world;
    Scene scene(&world, 10.0f);
    // Masks of 0 link nothing by themselves.
    AddAll(scene, {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}, {3.0f, 0.0f}}, 0, 0);
    ASSERT_EQ(0, scene.GetLinks().GetCount());

    SceneTestAccess::AddLink(scene, 1, 0, 1.5f);
    SceneTestAccess::AddLink(scene, 0, 2, 2.5f);
    SceneTestAccess::AddLink(scene, 2, 1, 3.5f);
    // Present already, either way round.
    SceneTestAccess::AddLink(scene, 0, 1, 9.0f);
    SceneTestAccess::AddLink(scene, 2, 0, 9.0f);
    ASSERT_EQ(3, scene.GetLinks().GetCount());
    const Scene::Link& first = scene.GetLinks()[0];
    EXPECT_EQ(0, first.nodeA);
    EXPECT_EQ(1, first.nodeB);
    EXPECT_EQ(1.5f, first.weight);
    EXPECT_EQ(1, scene.GetLinks()[2].nodeA);
    EXPECT_EQ(2, scene.GetLinks()[2].nodeB);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 2}, {0, 1}}), LinksOf(scene, 0));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 2}, {0, 0}}), LinksOf(scene, 1));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 1}, {1, 0}}), LinksOf(scene, 2));

    // A link taken out of one list only: HasLink looks at its first node's list alone, and the link is not made
    // again while the other list holds it.
    SceneTestAccess::RemoveLinkFrom(scene, 0, 1);
    EXPECT_FALSE(SceneTestAccess::HasLink(scene, 0, 2));
    EXPECT_TRUE(SceneTestAccess::HasLink(scene, 2, 0));
    SceneTestAccess::AddLink(scene, 0, 2, 9.0f);
    EXPECT_EQ(3, scene.GetLinks().GetCount());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}}), LinksOf(scene, 0));
    // Taking out a link the list does not hold does nothing.
    SceneTestAccess::RemoveLinkFrom(scene, 3, 0);
    SceneTestAccess::RemoveLinkFrom(scene, 0, 2);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}}), LinksOf(scene, 0));

    // Removing node 1 frees its links 2 and then 0, which stay listed; the last freed is reused first.
    scene.RemoveNode(Vector2(1.0f, 0.0f));
    ASSERT_EQ(3, scene.GetLinks().GetCount());
    ExpectFreeLink(scene.GetLinks()[0]);
    ExpectFreeLink(scene.GetLinks()[2]);
    EXPECT_EQ(0, SceneTestAccess::FirstFreeLink(scene));
    EXPECT_EQ(2, scene.GetLinks()[0].nextA);
    EXPECT_EQ(None, scene.GetLinks()[2].nextA);
    EXPECT_TRUE(LinksOf(scene, 0).empty());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}}), LinksOf(scene, 2));

    SceneTestAccess::AddLink(scene, 3, 2, 4.5f);
    EXPECT_EQ(3, scene.GetLinks().GetCount());
    EXPECT_EQ(2, scene.GetLinks()[0].nodeA);
    EXPECT_EQ(3, scene.GetLinks()[0].nodeB);
    EXPECT_EQ(2, SceneTestAccess::FirstFreeLink(scene));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 3}, {1, 0}}), LinksOf(scene, 2));
    SceneTestAccess::AddLink(scene, 0, 3, 5.5f);
    EXPECT_EQ(3, scene.GetLinks().GetCount());
    EXPECT_EQ(None, SceneTestAccess::FirstFreeLink(scene));
    // With no free link left, a new one is appended. The new node takes node 1's freed slot.
    scene.AddNode(Vector2(4.0f, 0.0f), 0, 0);
    SceneTestAccess::AddLink(scene, 1, 3, 6.5f);
    EXPECT_EQ(4, scene.GetLinks().GetCount());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 1}, {2, 0}, {0, 2}}), LinksOf(scene, 3));
}

TEST(PathfindingSceneTest, RemoveNodeFindsTheNodeAtThePointOrTheLastOneWithinATolerance)
{
    World world;
    Scene scene(&world, 2.0f);
    AddAll(scene, {{1.0f, 1.0f}, {2.0f, 1.0f}});
    // Nowhere near a node, and a sixty-fourth away from one: nothing.
    scene.RemoveNode(Vector2(50.0f, 50.0f));
    scene.RemoveNode(Vector2(1.02f, 1.0f));
    EXPECT_EQ((std::vector<int>{0, 1}), LiveNodes(scene));

    // Points beyond the grid's range are filed in no cell: the scene neither finds them as closest nodes (so each
    // add makes a node) nor by cell, but by distance, the last one first.
    const Vector2 distant(3e10f, 0.0f);
    scene.AddNode(distant, AnyMask, AnyMask);
    scene.AddNode(distant, AnyMask, AnyMask);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), LiveNodes(scene));
    scene.RemoveNode(distant);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), LiveNodes(scene));
    scene.RemoveNode(distant);
    EXPECT_EQ((std::vector<int>{0, 1}), LiveNodes(scene));

    scene.RemoveNode(Vector2(2.0f, 1.01f));
    EXPECT_EQ(std::vector<int>{0}, LiveNodes(scene));
    EXPECT_TRUE(Neighbours(scene, 0).empty());
}

TEST(PathfindingSceneTest, TheClosestNodeIsTheFirstMetOfTheNearestVisibleOnes)
{
    World world;
    world.walls.push_back(Wall{20.5f, -5.0f, 20.5f, 5.0f});
    Scene scene(&world, 5.0f);
    // Cells of 10: nodes 0 and 1 share cell 0, nodes 2 and 3 lie in cells 0 and 1.
    AddAll(scene, {{1.0f, 0.0f}, {-1.0f, 0.0f}, {7.0f, 0.0f}, {13.0f, 0.0f}, {20.0f, 0.0f}, {24.0f, 0.0f}});
    const struct { const char* what; Vector2 point; int closest; } cases[] = {
        {"equal in one cell: the most recently filed", Vector2(0.0f, 0.0f), 1},
        {"equal in two cells: the lower cell's", Vector2(10.0f, 0.0f), 2},
        {"a nearer node behind a wall", Vector2(21.0f, 0.0f), 5},
        {"nothing within the link distance", Vector2(0.0f, 40.0f), None},
        {"exactly at the link distance", Vector2(1.0f, 5.0f), None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.closest, SceneTestAccess::FindClosestNode(scene, c.point)) << c.what;
}

TEST(PathfindingSceneTest, NodeSearchFollowsStraightLineDistancesWithinTheSearchRadius)
{
    // A chain from (0, 0) up to height h, across to x = 40 and down to (40, 0), in steps of 10.
    auto chain = [](float h) {
        Points points;
        for (float y = 0.0f; y <= h; y += 10.0f)
            points.push_back({0.0f, y});
        for (float x = 10.0f; x <= 40.0f; x += 10.0f)
            points.push_back({x, h});
        for (float y = h - 10.0f; y >= 0.0f; y -= 10.0f)
            points.push_back({40.0f, y});
        return points;
    };
    struct Case
    {
        const char* what;
        Points nodes;
        float linkDistance;
        int start;
        int goal;
        std::vector<int> path;  // empty: not found
    };
    const Case cases[] = {
        {"equal f: the lower index first", {{0, 0}, {4, 0}, {2, 2}, {2, -2}}, 3.0f, 0, 1, {1, 2, 0}},
        {"equal f, the other order", {{0, 0}, {4, 0}, {2, -2}, {2, 2}}, 3.0f, 0, 1, {1, 2, 0}},
        {"a node to itself", {{0, 0}, {4, 0}, {2, 2}}, 3.0f, 2, 2, {2}},
        {"a route within 55 of the start", chain(30.0f), 10.0f, 0, 10, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"a route that leaves the disc", chain(40.0f), 10.0f, 0, 12, {}},
        {"unlinked", {{0, 0}, {4, 0}}, 3.0f, 0, 1, {}},
        {"a freed goal", {{0, 0}, {2, 0}}, 3.0f, 0, 5, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        World world;
        Scene scene(&world, c.linkDistance);
        AddAll(scene, c.nodes);
        Collection::Array<int> path;
        path.Add(77);
        const bool found = SceneTestAccess::Search(scene, c.start, c.goal, path);
        EXPECT_EQ(!c.path.empty(), found);
        // Goal first; a failed search leaves the output as it was.
        EXPECT_EQ(c.path.empty() ? std::vector<int>{77} : c.path, IndicesOf(path));
    }

    // The link weights are not used: the route above is shorter but costs ten times as much per unit.
    World world;
    world.expensiveAboveY = 0.1f;
    world.expensiveCost = 10.0f;
    Scene scene(&world, 3.0f);
    AddAll(scene, {{0, 0}, {4, 0}, {2, 1.5f}, {2, -2}});
    EXPECT_EQ(25.0f, scene.GetLinks()[0].weight);
    Collection::Array<int> path;
    ASSERT_TRUE(SceneTestAccess::Search(scene, 0, 1, path));
    EXPECT_EQ((std::vector<int>{1, 2, 0}), IndicesOf(path));
}

TEST(PathfindingSceneTest, PointPathsCutTheCornerToTheFarthestVisiblePoint)
{
    // A wall at x = 3 from y = 1 up; nodes below and beside it.
    const std::vector<Wall> wall = {{3.0f, 1.0f, 3.0f, 10.0f}};
    const Points corner = {{1.0f, 0.0f}, {4.0f, 0.0f}, {5.0f, 5.0f}};
    struct Case
    {
        const char* what;
        std::vector<Wall> walls;
        Points nodes;
        Vector2 from;
        Vector2 to;
        Points path;  // empty: not found
    };
    const Case cases[] = {
        {"in plain sight: the two points", wall, corner, Vector2(0.0f, 0.0f), Vector2(2.5f, 9.0f),
         {{0.0f, 0.0f}, {2.5f, 9.0f}}},
        {"in plain sight without nodes", wall, {}, Vector2(-3.0f, 0.5f), Vector2(7.0f, 0.5f),
         {{-3.0f, 0.5f}, {7.0f, 0.5f}}},
        // The nodes from (1, 0) and (4, 0) are seen; 73/256 of the way from (4, 0) to (5, 5) is the last probe seen.
        {"around the corner", wall, corner, Vector2(0.0f, 0.0f), Vector2(6.0f, 8.0f),
         {{0.0f, 0.0f}, {4.28515625f, 1.42578125f}, {5.0f, 5.0f}, {6.0f, 8.0f}}},
        // From the first node itself: 85/256 of the way.
        {"from the start node", wall, corner, Vector2(1.0f, 0.0f), Vector2(6.0f, 8.0f),
         {{1.0f, 0.0f}, {4.33203125f, 1.66015625f}, {5.0f, 5.0f}, {6.0f, 8.0f}}},
        // One node serves both ends: the whole way to it is seen, 255/256 of it is reached.
        {"one node for both ends", {{0.0f, 1.0f, 0.0f, 5.0f}}, {{0.0f, 0.0f}}, Vector2(-1.0f, 2.0f),
         Vector2(1.0f, 2.0f), {{-1.0f, 2.0f}, {-0.00390625f, 0.0078125f}, {0.0f, 0.0f}, {1.0f, 2.0f}}},
        {"no node near the goal", wall, corner, Vector2(0.0f, 0.0f), Vector2(20.0f, 20.0f), {}},
        {"no node the start can see", {{3.0f, 1.0f, 3.0f, 10.0f}, {0.5f, -1.0f, 0.5f, 1.0f}}, corner,
         Vector2(0.0f, 0.0f), Vector2(6.0f, 8.0f), {}},
        {"no route between the nodes", wall, {{1.0f, 0.0f}, {5.0f, 5.0f}}, Vector2(0.0f, 0.0f), Vector2(6.0f, 8.0f),
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        World world;
        world.walls = c.walls;
        Scene scene(&world, 6.0f);
        AddAll(scene, c.nodes);
        Collection::Array<Vector2> path;
        path.Add(Vector2(99.0f, 99.0f));
        EXPECT_EQ(!c.path.empty(), scene.GeneratePath(c.from, c.to, 0.0f, 0u, path));
        EXPECT_EQ(c.path, PointsOf(path));
    }
}

TEST(PathfindingSceneTest, SmoothingDetoursAroundObstaclesOnOneSide)
{
    // Two posts on the left of the way from (0, 0) to (10, 0), at x = 4 and x = 6, or the same on the right.
    const std::vector<Wall> left = {{4.0f, 0.5f, 4.0f, 3.0f}, {6.0f, 0.5f, 6.0f, 3.0f}};
    const std::vector<Wall> right = {{4.0f, -3.0f, 4.0f, -0.5f}, {6.0f, -3.0f, 6.0f, -0.5f}};
    std::vector<Wall> both = left;
    both.insert(both.end(), right.begin(), right.end());
    struct Case
    {
        const char* what;
        std::vector<Wall> walls;
        Points path;
        Points smoothed;
    };
    const Case cases[] = {
        {"no points", {}, {}, {}},
        {"one point", left, {{3.0f, 4.0f}}, {{3.0f, 4.0f}}},
        {"both sides clear", {}, {{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        // The obstructed stretch of the left line runs from x = 4 to x = 6: its middle, three offsets to the right.
        {"the left side blocked", left, {{0, 0}, {10, 0}}, {{0, 0}, {5, -2}, {10, 0}}},
        {"the right side blocked", right, {{0, 0}, {10, 0}}, {{0, 0}, {5, 2}, {10, 0}}},
        {"both sides blocked", both, {{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        // Going up x = 10, posts on the right (x = 11) at y = 4 and y = 6 push the detour to x = 8.
        {"the second segment", {{10.5f, 4.0f, 13.0f, 4.0f}, {10.5f, 6.0f, 13.0f, 6.0f}},
         {{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {8, 5}, {10, 10}}},
        {"a zero-length segment", left, {{2, 2}, {2, 2}}, {{2, 2}, {2, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        World world;
        world.walls = c.walls;
        Scene scene(&world, 2.0f);
        Collection::Array<Vector2> path;
        for (const auto& p : c.path)
            path.Add(Vector2(p.first, p.second));
        Collection::Array<Vector2> smoothed;
        smoothed.Add(Vector2(99.0f, 99.0f));
        scene.SmoothPath(path, smoothed, 1.0f);
        EXPECT_EQ(c.smoothed, PointsOf(smoothed));
        // Smoothing a path into itself gives the same.
        scene.SmoothPath(path, path, 1.0f);
        EXPECT_EQ(c.smoothed, PointsOf(path));
    }
}

TEST(PathfindingSceneTest, CopiesShareTheWorldAndKeepTheirOwnGraph)
{
    World world;
    Scene scene(&world, 5.0f);
    AddAll(scene, {{0, 0}, {2, 0}, {4, 0}});
    Scene copy(scene);
    copy.RemoveNode(Vector2(2.0f, 0.0f));
    EXPECT_EQ((std::vector<int>{0, 2}), LiveNodes(copy));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), LiveNodes(scene));
    EXPECT_EQ((std::vector<int>{2, 1}), Neighbours(scene, 0));
    scene = copy;
    EXPECT_EQ((std::vector<int>{0, 2}), LiveNodes(scene));
    EXPECT_EQ(std::vector<int>{2}, Neighbours(scene, 0));

    // A wall put up in the shared world afterwards: the copy's path now goes by its nodes, over links made before.
    Collection::Array<Vector2> path;
    ASSERT_TRUE(scene.GeneratePath(Vector2(-0.5f, 0.0f), Vector2(4.5f, 0.0f), 0.0f, 0u, path));
    EXPECT_EQ(2, path.GetCount());
    world.walls.push_back(Wall{1.0f, 1.0f, 1.0f, -1.0f});
    ASSERT_TRUE(scene.GeneratePath(Vector2(-0.5f, 0.0f), Vector2(4.5f, 0.0f), 0.0f, 0u, path));
    EXPECT_EQ((Points{{-0.5f, 0.0f}, {0.984375f, 0.0f}, {4.0f, 0.0f}, {4.5f, 0.0f}}), PointsOf(path));
}

// The same scene and requests give the same paths, to the bit, on both architectures.
TEST(PathfindingSceneTest, PathsAreTheSameOnEveryArchitecture)
{
    World world;
    world.walls = {{5.3f, -1.0f, 5.3f, 30.0f}, {12.1f, 8.0f, 40.0f, 8.7f}, {20.7f, -3.0f, 20.7f, 6.0f},
                   {9.0f, 20.0f, 30.0f, 19.0f}, {30.5f, 12.0f, 30.5f, 40.0f}};
    world.expensiveAboveY = 25.0f;
    world.expensiveCost = 1.75f;
    Scene scene(&world, 2.5f);
    for (int j = 0; j < 20; ++j)
    {
        for (int i = 0; i < 20; ++i)
            scene.AddNode(Vector2(2.0f * i + 0.1f * ((i * j) % 3), 2.0f * j + 0.05f * ((i + j) % 4)), AnyMask,
                          AnyMask);
    }

    BitDigest digest;
    auto mix = [&digest](float value) { digest.Add(value); };
    for (int32_t i = 0; i < scene.GetLinks().GetCount(); ++i)
        mix(scene.GetLinks()[i].weight);
    uint32_t seed = 30;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f * 38.0f;
    };
    int found = 0;
    for (int k = 0; k < 40; ++k)
    {
        const Vector2 from(next(), next());
        const Vector2 to(next(), next());
        Collection::Array<Vector2> path;
        Collection::Array<Vector2> smoothed;
        const bool ok = scene.GeneratePath(from, to, 0.0f, 0u, path);
        found += ok ? 1 : 0;
        scene.SmoothPath(path, smoothed, 0.4f);
        mix(ok ? 1.0f : 0.0f);
        for (int32_t i = 0; i < smoothed.GetCount(); ++i)
        {
            mix(smoothed[i].AsFloat2()[0]);
            mix(smoothed[i].AsFloat2()[1]);
        }
    }
    EXPECT_EQ(40, found);
    EXPECT_EQ(0xC6144305u, digest.Value());
}
