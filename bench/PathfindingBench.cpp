// The pathfinding graph's point paths against a plain Dijkstra search: a graph of 10,000 nodes on a 100 x 100 grid
// with obstacles, and 500 point paths of about 50 units. The reference searches the same links from the same start
// node to the same goal node with a binary heap and stops at the goal; it makes no waypoints and asks the world
// nothing. Also measured: a GeneratePath call against making its per-call search records alone, whose ratio is the
// share of the call they take (goal: under 0.2).
#include "BenchComparison.h"

#include "collection/Array.h"
#include "math/Vector2.h"
#include "pathfinding/PathInfo.h"
#include "pathfinding/Scene.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <utility>
#include <vector>

using Math::Vector2;
using Pathfinding::Scene;

namespace
{
    constexpr int Rounds = 7;
    constexpr int GridSide = 100;
    constexpr float Spacing = 1.0f;
    // The eight neighbours of a grid node, diagonals included.
    constexpr float LinkDistance = 1.5f;
    constexpr int PathCount = 500;
    constexpr float PathLength = 50.0f;

    // Blocked unit squares; a segment is blocked when one of its samples, a quarter unit apart, lies in one.
    class BlockWorld : public Pathfinding::IPathInfo
    {
    public:
        BlockWorld() : _blocked(GridSide * GridSide, false) {}

        void Block(int x, int y)
        {
            if (x >= 0 && y >= 0 && x < GridSide && y < GridSide)
                _blocked[y * GridSide + x] = true;
        }

        bool IsBlocked(float x, float y) const
        {
            const int cx = static_cast<int>(std::floor(x + 0.5f));
            const int cy = static_cast<int>(std::floor(y + 0.5f));
            if (cx < 0 || cy < 0 || cx >= GridSide || cy >= GridSide)
                return true;
            return _blocked[cy * GridSide + cx];
        }

        float GetCost(const Vector2& from, const Vector2& to, Math::Scalar* obstruction) const override
        {
            const float fx = from.AsFloat2()[0], fy = from.AsFloat2()[1];
            const float dx = to.AsFloat2()[0] - fx, dy = to.AsFloat2()[1] - fy;
            const float length = std::sqrt(dx * dx + dy * dy);
            const int steps = static_cast<int>(length * 4.0f) + 1;
            for (int i = 0; i <= steps; ++i)
            {
                const float t = static_cast<float>(i) / static_cast<float>(steps);
                if (IsBlocked(fx + t * dx, fy + t * dy))
                {
                    if (obstruction != nullptr)
                        *obstruction = Math::Scalar(t * length);
                    return 0.0f;
                }
            }
            return 1.0f;
        }

        bool IsValidPoint(const Vector2& point) const override
        {
            return !IsBlocked(point.AsFloat2()[0], point.AsFloat2()[1]);
        }

    private:
        std::vector<bool> _blocked;
    };

    struct Request
    {
        Vector2 from;
        Vector2 to;
        int start;  // the nodes the scene chooses for the two ends
        int goal;
    };

    // The node the scene would start from: the nearest one within the link distance that the point can see, the
    // grid's nodes lying at whole coordinates.
    int NearestNode(const BlockWorld& world, const Scene& scene, const Vector2& point)
    {
        int best = -1;
        float bestDistance = LinkDistance * LinkDistance;
        for (auto it = scene.GetNodes().Query(Volume::Box(
                 Math::Vector3(point.AsFloat2()[0] - LinkDistance, point.AsFloat2()[1] - LinkDistance, 0.0f),
                 Math::Vector3(point.AsFloat2()[0] + LinkDistance, point.AsFloat2()[1] + LinkDistance, 0.0f)));
             it.IsValid(); it.Next())
        {
            const Vector2 position = it.Get().Position();
            const float distance = (position - point).LengthSquared().AsFloat();
            if (distance < bestDistance && world.GetCost(point, position, nullptr) > 0.0f)
            {
                best = static_cast<int>(it.GetIndex());
                bestDistance = distance;
            }
        }
        return best;
    }

    // The links as adjacency lists with their straight-line lengths.
    struct Graph
    {
        std::vector<int> first;  // per node, into edges; one more entry at the end
        std::vector<std::pair<int, float>> edges;
    };

    Graph BuildGraph(const Scene& scene)
    {
        const int count = scene.GetNodes().GetCount();
        std::vector<std::vector<std::pair<int, float>>> lists(count);
        const auto& links = scene.GetLinks();
        for (int32_t i = 0; i < links.GetCount(); ++i)
        {
            const Scene::Link& link = links[i];
            if (link.nodeA < 0)
                continue;
            const float length = (scene.GetNodes().Get(link.nodeA).Position() -
                                  scene.GetNodes().Get(link.nodeB).Position())
                                     .Length()
                                     .AsFloat();
            lists[link.nodeA].push_back({link.nodeB, length});
            lists[link.nodeB].push_back({link.nodeA, length});
        }
        Graph graph;
        for (int n = 0; n < count; ++n)
        {
            graph.first.push_back(static_cast<int>(graph.edges.size()));
            graph.edges.insert(graph.edges.end(), lists[n].begin(), lists[n].end());
        }
        graph.first.push_back(static_cast<int>(graph.edges.size()));
        return graph;
    }

    // Dijkstra from start until the goal is settled; the number of nodes on the way, 0 when not reached.
    int Dijkstra(const Graph& graph, int start, int goal)
    {
        const int count = static_cast<int>(graph.first.size()) - 1;
        std::vector<float> distance(count, std::numeric_limits<float>::infinity());
        std::vector<int> parent(count, -1);
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
        distance[start] = 0.0f;
        heap.push({0.0f, start});
        while (!heap.empty())
        {
            const Entry top = heap.top();
            heap.pop();
            if (top.first > distance[top.second])
                continue;
            if (top.second == goal)
            {
                int steps = 0;
                for (int n = goal; n != -1; n = parent[n])
                    ++steps;
                return steps;
            }
            for (int e = graph.first[top.second]; e < graph.first[top.second + 1]; ++e)
            {
                const int other = graph.edges[e].first;
                const float through = top.first + graph.edges[e].second;
                if (through < distance[other])
                {
                    distance[other] = through;
                    parent[other] = top.second;
                    heap.push({through, other});
                }
            }
        }
        return 0;
    }
}

int RunBenchmark(int, char**)
{
    printf("Pathfinding benchmark: point paths against a plain Dijkstra search over the same links, %d-bit build\n",
           static_cast<int>(sizeof(void*) * 8));
    std::mt19937 random(30);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);

    // Walls of 3 to 12 squares, across or along, over the grid.
    BlockWorld world;
    for (int i = 0; i < 160; ++i)
    {
        const int x = static_cast<int>(unit(random) * GridSide);
        const int y = static_cast<int>(unit(random) * GridSide);
        const int length = 3 + static_cast<int>(unit(random) * 10.0f);
        const bool across = unit(random) < 0.5f;
        for (int k = 0; k < length; ++k)
            world.Block(across ? x + k : x, across ? y : y + k);
    }

    Scene scene(&world, LinkDistance);
    for (int y = 0; y < GridSide; ++y)
    {
        for (int x = 0; x < GridSide; ++x)
            scene.AddNode(Vector2(x * Spacing, y * Spacing), 1u, 1u);
    }

    // Ends about 50 apart in free space that cannot see each other, so that every request runs the node search.
    std::vector<Request> requests;
    while (static_cast<int>(requests.size()) < PathCount)
    {
        const Vector2 from(unit(random) * (GridSide - 1), unit(random) * (GridSide - 1));
        const float angle = unit(random) * 6.2831853f;
        const Vector2 to(from.AsFloat2()[0] + PathLength * std::cos(angle),
                         from.AsFloat2()[1] + PathLength * std::sin(angle));
        if (to.AsFloat2()[0] < 0.0f || to.AsFloat2()[1] < 0.0f || to.AsFloat2()[0] > GridSide - 1 ||
            to.AsFloat2()[1] > GridSide - 1 || !world.IsValidPoint(from) || !world.IsValidPoint(to) ||
            world.GetCost(from, to, nullptr) > 0.0f)
            continue;
        const int start = NearestNode(world, scene, from);
        const int goal = NearestNode(world, scene, to);
        if (start < 0 || goal < 0)
            continue;
        requests.push_back(Request{from, to, start, goal});
    }

    const Graph graph = BuildGraph(scene);
    Collection::Array<Vector2> path;
    auto generate = [&] {
        int found = 0;
        for (const Request& request : requests)
            found += scene.GeneratePath(request.from, request.to, 0.0f, 0u, path) ? 1 : 0;
        return found;
    };
    auto dijkstra = [&] {
        int reached = 0;
        for (const Request& request : requests)
            reached += Dijkstra(graph, request.start, request.goal) > 0 ? 1 : 0;
        return reached;
    };
    const int found = generate();
    const int reached = dijkstra();
    printf("point paths found: scene %d, Dijkstra %d of %d requests\n", found, reached,
           static_cast<int>(requests.size()));

    const Bench::Unit perPath = Bench::Unit::MicrosecondsPer(static_cast<double>(requests.size()));
    Bench::Comparison("point path of ~50 units, 10,000 nodes", perPath)
        .Engine([&] { Bench::Consume(static_cast<uint64_t>(generate())); })
        .Reference("Dijkstra", [&] { Bench::Consume(static_cast<uint64_t>(dijkstra())); })
        .Run(Rounds);

    // The search records as GeneratePath makes them, once per call.
    const int32_t slots = scene.GetNodes().GetCount();
    Bench::Comparison("point path of ~50 units, 10,000 nodes, against its search records (goal: ratio under 0.2)",
                      perPath)
        .Engine([&] { Bench::Consume(static_cast<uint64_t>(generate())); })
        .Reference("making the search records alone", [&] {
            for (size_t i = 0; i < requests.size(); ++i)
            {
                Collection::Array<Scene::SearchRecord> records;
                records.SetCount(slots, Scene::SearchRecord{0, 0.0f, 0.0f, 0.0f});
                Bench::Consume(static_cast<uint64_t>(records[static_cast<int32_t>(i) % slots].parent));
            }
        })
        .Run(Rounds);
    return 0;
}
