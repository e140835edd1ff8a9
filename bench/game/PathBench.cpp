// Grid path finding. The path grid's A* against a textbook A* over the same cells, costs, estimate and tie rule,
// written with std::priority_queue and std::vector, for 1,000 fixed requests on terrain-like maps of 256 and 512
// tiles; and blocking requests of about 2,048 cells through the path thread, as the road tool makes them, against
// the textbook A* searching the same way on the calling thread (a frame lasts 16 ms). Both searches must give paths
// of equal cost, checked before timing. On a tile map of 256 tiles: walking distances of 10,000 reachable pairs
// answered from a warm route cache against an empty one, and one tile flip with the query after it against
// rebuilding every path region.
#include "BenchComparison.h"

#include "entity/RunningGame.h"
#include "system/Time.h"
#include "world/pathing/PathGrid.h"
#include "world/pathing/PathRegions.h"
#include "world/pathing/PathThread.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <queue>
#include <random>
#include <vector>

namespace
{
    constexpr int RequestCount = 1000;
    constexpr int Rounds = 5;
    constexpr int BlockingRounds = 9;
    constexpr int32_t RoadToolCells = 2048;

    // The map's tile types and what they cost to walk.
    enum TileType : uint8_t
    {
        Road = 0,
        Ground = 2,
        Footprint = 3,
        Building = 5,
        Rock = 6,
        Shallows = 7,
        DeepWater = 8,
        Land = 10,
    };
    constexpr uint32_t WalkableTypes = 0xe1f;
    // The map's tile types are 0 to 10.
    constexpr int32_t MapTypeCount = 11;
    constexpr int32_t DefaultCosts[MapTypeCount] = {3, 3, 4, 8, 16, 16, 16, 16, 16, 3, 4};

    struct Map
    {
        int32_t size;
        std::vector<uint8_t> cells;
    };

    void Fill(Map& map, int32_t cx, int32_t cy, int32_t radius, uint8_t type)
    {
        for (int32_t y = cy - radius; y <= cy + radius; ++y)
            for (int32_t x = cx - radius; x <= cx + radius; ++x)
                if (x >= 0 && y >= 0 && x < map.size && y < map.size &&
                    (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                    map.cells[x + y * map.size] = type;
    }

    // Land and ground, crossed by winding water bands (deep in the middle) with road bridges, strewn with rock
    // clusters, buildings on their footprints, and a few roads.
    Map MakeTerrain(int32_t size, uint32_t seed)
    {
        std::mt19937 random(seed);
        Map map{size, std::vector<uint8_t>(static_cast<size_t>(size * size), Land)};
        const int32_t scale = size / 256;
        for (int32_t i = 0; i < 40 * scale * scale; ++i)
            Fill(map, random() % size, random() % size, 3 + random() % 10, Ground);
        for (int32_t band = 0; band < 3 * scale; ++band)
        {
            int32_t y = (band + 1) * size / (3 * scale + 1);
            const int32_t width = 3 + random() % 4;
            for (int32_t x = 0; x < size; ++x)
            {
                y += static_cast<int32_t>(random() % 3) - 1;
                for (int32_t w = -width; w <= width; ++w)
                    if (y + w >= 0 && y + w < size)
                        map.cells[x + (y + w) * size] = std::abs(w) < width / 2 ? DeepWater : Shallows;
                if (x % 48 == 24)
                    for (int32_t w = -width - 1; w <= width + 1; ++w)
                        if (y + w >= 0 && y + w < size)
                            map.cells[x + (y + w) * size] = Road;
            }
        }
        for (int32_t i = 0; i < 120 * scale * scale; ++i)
            Fill(map, random() % size, random() % size, 1 + random() % 4, Rock);
        for (int32_t i = 0; i < 80 * scale * scale; ++i)
        {
            const int32_t x = random() % size;
            const int32_t y = random() % size;
            Fill(map, x, y, 3, Footprint);
            Fill(map, x, y, 1, Building);
        }
        for (int32_t i = 0; i < 6 * scale; ++i)
        {
            const int32_t row = random() % size;
            for (int32_t x = 0; x < size; ++x)
                if (map.cells[x + row * size] != DeepWater && map.cells[x + row * size] != Shallows)
                    map.cells[x + row * size] = Road;
        }
        return map;
    }

    bool Walkable(uint8_t cell) { return ((WalkableTypes >> (cell & 31)) & 1u) != 0; }

    // The connected parts of the walkable tiles (steps in eight directions): a number per tile, -1 where it is not
    // walkable.
    std::vector<int32_t> LabelRegions(const Map& map)
    {
        const int32_t size = map.size;
        std::vector<int32_t> region(map.cells.size(), -1);
        int32_t regions = 0;
        std::vector<int32_t> stack;
        for (int32_t cell = 0; cell < size * size; ++cell)
        {
            if (region[cell] >= 0 || !Walkable(map.cells[cell]))
                continue;
            region[cell] = regions;
            stack.push_back(cell);
            while (!stack.empty())
            {
                const int32_t c = stack.back();
                stack.pop_back();
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx)
                    {
                        const int32_t x = c % size + dx;
                        const int32_t y = c / size + dy;
                        if (x < 0 || y < 0 || x >= size || y >= size)
                            continue;
                        const int32_t n = x + y * size;
                        if (region[n] < 0 && Walkable(map.cells[n]))
                        {
                            region[n] = regions;
                            stack.push_back(n);
                        }
                    }
            }
            ++regions;
        }
        return region;
    }

    // Pairs of walkable tiles that reach each other (as the map asks only for those), from a fixed seed.
    std::vector<std::pair<int32_t, int32_t>> MakeRequests(const Map& map, uint32_t seed)
    {
        const int32_t size = map.size;
        const std::vector<int32_t> region = LabelRegions(map);
        std::mt19937 random(seed);
        std::vector<std::pair<int32_t, int32_t>> requests;
        while (static_cast<int>(requests.size()) < RequestCount)
        {
            const int32_t a = random() % (size * size);
            const int32_t b = random() % (size * size);
            if (region[a] >= 0 && region[a] == region[b])
                requests.emplace_back(a, b);
        }
        return requests;
    }

    // How a search moves and estimates: in eight directions with the octile estimate (the game's walkers), or
    // along the axes with the Manhattan estimate (the road tool).
    enum class Moves
    {
        Diagonal,
        Axes,
    };

    // The reference: A* as a textbook writes it, with a binary heap of (f, order) entries and lazy deletion, and
    // per-cell vectors reset before every search. Same moves, costs, estimate, tie rule (newest first) and
    // reopening as the path grid, so both expand the same cells in the same order.
    class TextbookAStar
    {
    public:
        TextbookAStar(const Map& map, const int32_t* costs, uint32_t mask, Moves moves)
            : _map(map), _mask(mask), _moves(moves), _g(map.cells.size()), _parent(map.cells.size()),
              _order(map.cells.size()), _state(map.cells.size())
        {
            std::fill(std::begin(_costs), std::end(_costs), 1);
            std::copy(costs, costs + MapTypeCount, _costs);
        }

        // The path's cells, start first, into cells; their number.
        int32_t Find(int32_t start, int32_t goal, std::vector<int32_t>& cells)
        {
            static const int32_t dx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
            static const int32_t dy[8] = {0, 0, 1, -1, 1, -1, -1, 1};
            const int32_t size = _map.size;
            std::fill(_state.begin(), _state.end(), New);
            _open.Clear();
            int32_t order = 0;
            const int32_t gx = goal % size;
            const int32_t gy = goal / size;
            const bool diagonal = _moves == Moves::Diagonal;
            const int32_t directions = diagonal ? 8 : 4;
            auto estimate = [&](int32_t x, int32_t y) {
                const int32_t ex = std::abs(x - gx);
                const int32_t ey = std::abs(y - gy);
                return 10 * (ex + ey) - (diagonal ? 6 * std::min(ex, ey) : 0);
            };
            auto open = [&](int32_t cell, int32_t parent, int32_t g) {
                _g[cell] = g;
                _parent[cell] = parent;
                _state[cell] = Open;
                _order[cell] = order;
                _open.push(Entry{g + estimate(cell % size, cell / size), order++, cell});
            };
            open(start, -1, 0);
            while (!_open.empty())
            {
                const Entry entry = _open.top();
                _open.pop();
                const int32_t cell = entry.cell;
                if (_state[cell] != Open || _order[cell] != entry.order)
                    continue;  // replaced by a cheaper entry
                if (cell == goal)
                {
                    cells.clear();
                    for (int32_t c = goal; c != -1; c = _parent[c])
                        cells.push_back(c);
                    std::reverse(cells.begin(), cells.end());
                    return static_cast<int32_t>(cells.size());
                }
                _state[cell] = Closed;
                const int32_t x = cell % size;
                const int32_t y = cell / size;
                for (int32_t d = 0; d < directions; ++d)
                {
                    const int32_t nx = x + dx[d];
                    const int32_t ny = y + dy[d];
                    if (nx < 0 || ny < 0 || nx >= size || ny >= size)
                        continue;
                    const int32_t next = nx + ny * size;
                    const uint8_t type = _map.cells[next] & 31;
                    if (((_mask >> type) & 1u) == 0)
                        continue;
                    const int32_t g = _g[cell] + _costs[type] * (d < 4 ? 10 : 14);
                    if (_state[next] == Closed)
                    {
                        if (g >= _g[next])
                            continue;
                        _state[next] = New;
                    }
                    if (_state[next] != Open || g < _g[next])
                        open(next, cell, g);
                }
            }
            cells.clear();
            return 0;
        }

    private:
        enum State : uint8_t
        {
            New,
            Open,
            Closed
        };
        struct Entry
        {
            int32_t f;
            int32_t order;
            int32_t cell;
        };
        // The heap's top is the smallest f and, among equal f, the newest entry.
        struct Later
        {
            bool operator()(const Entry& a, const Entry& b) const
            {
                return a.f > b.f || (a.f == b.f && a.order < b.order);
            }
        };
        struct OpenQueue : std::priority_queue<Entry, std::vector<Entry>, Later>
        {
            void Clear() { c.clear(); }
        };

        const Map& _map;
        uint32_t _mask;
        Moves _moves;
        int32_t _costs[PathGrid::TypeCount];
        std::vector<int32_t> _g;
        std::vector<int32_t> _parent;
        std::vector<int32_t> _order;
        std::vector<uint8_t> _state;
        OpenQueue _open;
    };

    int64_t PathCost(const Map& map, const int32_t* costs, const int32_t* cells, int32_t count)
    {
        int64_t cost = 0;
        for (int32_t i = 1; i < count; ++i)
        {
            const int32_t dx = std::abs(cells[i] % map.size - cells[i - 1] % map.size);
            const int32_t dy = std::abs(cells[i] / map.size - cells[i - 1] / map.size);
            cost += int64_t(costs[map.cells[cells[i]] & 31]) * (dx + dy == 1 ? 10 : 14);
        }
        return cost;
    }

    bool CompareSearches(int32_t size)
    {
        const Map map = MakeTerrain(size, 52u + static_cast<uint32_t>(size));
        const auto requests = MakeRequests(map, 1000u + static_cast<uint32_t>(size));

        PathGrid grid(size);
        for (int32_t cell = 0; cell < size * size; ++cell)
            grid.SetCell(cell, map.cells[cell]);
        for (int32_t type = 0; type < MapTypeCount; ++type)
            grid.SetTypeCost(type, DefaultCosts[type]);
        grid.SetPassableMask(WalkableTypes);
        grid.SetOptions(true, false, false);
        TextbookAStar textbook(map, DefaultCosts, WalkableTypes, Moves::Diagonal);

        std::vector<int32_t> engineCells(PathGrid::MaxPathCells);
        std::vector<int32_t> textbookCells;
        int64_t cells = 0;
        for (const auto& request : requests)
        {
            const int32_t count = grid.FindPathCells(request.first, request.second, engineCells.data());
            const int32_t textbookCount = textbook.Find(request.first, request.second, textbookCells);
            if (PathCost(map, DefaultCosts, engineCells.data(), count) !=
                PathCost(map, DefaultCosts, textbookCells.data(), textbookCount))
            {
                printf("%d x %d: the path grid and the textbook A* found paths of different cost\n", size, size);
                return false;
            }
            cells += count;
        }

        char measure[96];
        snprintf(measure, sizeof(measure), "A* on %d x %d terrain, %d requests of %.0f cells", size, size,
                 RequestCount, static_cast<double>(cells) / RequestCount);
        Bench::Comparison(measure, Bench::Unit::Milliseconds())
            .Engine([&] {
                for (const auto& request : requests)
                    Bench::Consume(grid.FindPathCells(request.first, request.second, engineCells.data()));
            })
            .Reference("textbook A*", [&] {
                for (const auto& request : requests)
                    Bench::Consume(textbook.Find(request.first, request.second, textbookCells));
            })
            .Run(Rounds);
        return true;
    }

    // One blocking request as the road tool makes it (every cost 1, steps along the axes, Manhattan estimate, at
    // most 2,048 cells taken), timed from the call to its return with the worker idle before it, against the textbook
    // A* searching the same way on the calling thread.
    bool CompareBlockingRequest(const char* what, const Map& map, int32_t start, int32_t goal)
    {
        constexpr int32_t RoadCosts[MapTypeCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        PathThread thread(map.size);
        for (int32_t cell = 0; cell < map.size * map.size; ++cell)
            thread.GetGrid().SetCell(cell, map.cells[cell]);
        thread.SetTypeCosts(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
        thread.SetOptions(false, true, false);
        TextbookAStar textbook(map, RoadCosts, WalkableTypes, Moves::Axes);
        std::vector<int32_t> cells(RoadToolCells);
        std::vector<int32_t> textbookCells;

        const int32_t count = thread.FindPathBlocking(start, goal, WalkableTypes, cells.data(), RoadToolCells);
        const int32_t textbookCount = textbook.Find(start, goal, textbookCells);
        // The thread's path is cut to the road tool's limit: the same cut of the textbook's path costs the same.
        if (count != std::min(textbookCount, RoadToolCells) ||
            PathCost(map, RoadCosts, cells.data(), count) != PathCost(map, RoadCosts, textbookCells.data(), count))
        {
            printf("%s: the path thread and the textbook A* found different paths\n", what);
            return false;
        }

        char measure[128];
        snprintf(measure, sizeof(measure), "FindPathBlocking, %s, %d cells (a frame: 16 ms)", what, count);
        Bench::Comparison(measure, Bench::Unit::Milliseconds())
            .Engine([&] {
                thread.WaitForIdle();
                const double begin = Bench::Now();
                Bench::Consume(thread.FindPathBlocking(start, goal, WalkableTypes, cells.data(), RoadToolCells));
                return Bench::Now() - begin;
            })
            .Reference("textbook A* on the calling thread",
                       [&] { Bench::Consume(textbook.Find(start, goal, textbookCells)); })
            .Run(BlockingRounds);
        return true;
    }

    // A road across a terrain-like map of 1,024 tiles from one corner to the other (about 2,050 cells), and the
    // worst case: on 512 tiles of ground, four long rock walls open at alternate ends lie between the start and
    // the goal, so the path winds back and forth across the map (about 2,200 cells, cut to 2,048) and the search
    // covers nearly every tile.
    bool BlockingRequests()
    {
        const Map terrain = MakeTerrain(1024, 2048);
        const std::vector<int32_t> region = LabelRegions(terrain);
        // The walkable tiles nearest to two opposite corners along the diagonal that reach each other.
        int32_t start = -1;
        int32_t goal = -1;
        for (int32_t i = 16; i < 512 && goal < 0; ++i)
        {
            start = i + i * terrain.size;
            for (int32_t j = terrain.size - 17; j >= 512 && goal < 0; --j)
                if (region[start] >= 0 && region[start] == region[j + j * terrain.size])
                    goal = j + j * terrain.size;
        }
        bool sound = CompareBlockingRequest("road across a 1,024-tile terrain", terrain, start, goal);

        Map walls{512, std::vector<uint8_t>(512 * 512, Ground)};
        for (int32_t x = 0; x < walls.size; ++x)
        {
            // Gaps at the right end of the first and third wall, at the left end of the second and fourth.
            for (int32_t y : {102, 306})
                if (x < 480)
                    walls.cells[x + y * walls.size] = Rock;
            for (int32_t y : {204, 408})
                if (x > 31)
                    walls.cells[x + y * walls.size] = Rock;
        }
        sound = CompareBlockingRequest("road winding between walls (worst case)", walls, 256 + 51 * walls.size,
                                       256 + 459 * walls.size) &&
                sound;
        return sound;
    }
}

namespace
{
    constexpr int32_t DistancePairCount = 10000;
    constexpr int DistanceRounds = 7;
    constexpr int FlipRounds = 15;

    // GetPathDistance over a terrain-like map of 256 tiles: 10,000 pairs of tiles that reach each other, answered
    // with every route in the cache against an emptied cache; and one tile turned from walkable to blocked followed
    // by a query (its block rebuilt, nine blocks relinked) against a rebuild of every block.
    bool CompareRouteQueries()
    {
        const int32_t size = 256;
        const Map terrainMap = MakeTerrain(size, 308u);
        // An empty terrain: every tile starts as flat ground, then takes the generated map's type.
        Terrain ground;
        RunningGame::SetTerrain(&ground);
        TileMap map;
        map.Init(size);
        for (int32_t tile = 0; tile < size * size; ++tile)
            map.SetTileType(tile, terrainMap.cells[tile]);
        map.UpdateRegions();
        map.GetPathRegions()->Update();

        std::mt19937 random(56);
        std::vector<std::pair<int32_t, int32_t>> pairs;
        while (static_cast<int32_t>(pairs.size()) < DistancePairCount)
        {
            const int32_t a = random() % (size * size);
            const int32_t b = random() % (size * size);
            if (map.IsWalkable(a) && map.IsWalkable(b) && map.IsReachable(TileMap::WalkableTypes, a, b) &&
                map.GetPathDistance(a, b) >= 0)
                pairs.emplace_back(a, b);
        }
        auto queryAll = [&] {
            int64_t sum = 0;
            for (const auto& pair : pairs)
                sum += map.GetPathDistance(pair.first, pair.second);
            return sum;
        };
        // Every answer is stored by the first pass; a step past the expiry empties the cache.
        const System::Time emptyCache(1000.0f);
        const int64_t warmSum = queryAll();
        map.UpdateRouteCache(emptyCache);
        if (queryAll() != warmSum)
        {
            printf("route queries: cached and computed distances differ\n");
            return false;
        }
        char measure[128];
        snprintf(measure, sizeof(measure),
                 "GetPathDistance, %d reachable pairs on 256 x 256, warm cache (goal: ratio >= 10)",
                 DistancePairCount);
        Bench::Comparison(measure, Bench::Unit::MicrosecondsPer(DistancePairCount))
            .Engine([&] {
                queryAll();  // fills the cache
                const double begin = Bench::Now();
                Bench::Consume(static_cast<uint64_t>(queryAll()));
                return Bench::Now() - begin;
            })
            .Reference("the same queries on an empty cache", [&] {
                map.UpdateRouteCache(emptyCache);
                const double begin = Bench::Now();
                Bench::Consume(static_cast<uint64_t>(queryAll()));
                return Bench::Now() - begin;
            })
            .Run(DistanceRounds);

        // The flipped tile: walkable, with a walkable tile beside it. Timed: what the path regions do for the flip
        // at the next query (its block rebuilt, nine blocks relinked) and the route query itself, between the
        // regions of a pair whose tiles lie in blocks away from the flipped tile's, so their ids survive the
        // rebuild. The flip's own work is not timed: storing the type and queuing it for the path thread (which
        // wakes the worker) and, at a query through GetPathDistance, relabelling the connectivity regions of the
        // whole map, which a change across walkable and blocked asks for by design.
        int32_t flipped = -1;
        for (int32_t tile = size * 100 + 100; flipped < 0; ++tile)
            if (map.IsWalkable(tile) && map.IsWalkable(tile + 1))
                flipped = tile;
        auto awayFromFlip = [&](int32_t tile) {
            return std::abs(tile % size - flipped % size) >= 16 || std::abs(tile / size - flipped / size) >= 16;
        };
        std::pair<int32_t, int32_t> query = pairs[0];
        for (const auto& pair : pairs)
            if (awayFromFlip(pair.first) && awayFromFlip(pair.second) &&
                map.GetPathRegion(pair.first) >= 0 && map.GetPathRegion(pair.second) >= 0)
            {
                query = pair;
                break;
            }
        const int32_t originalType = map.GetTileType(flipped);
        PathRegions& regions = *map.GetPathRegions();
        const int32_t from = map.GetPathRegion(query.first);
        const int32_t to = map.GetPathRegion(query.second);
        const int32_t blocks = regions.GetBlocksX();
        Bench::Comparison("Path regions after one tile flip and a route query, 256 x 256 (goal: ratio >= 20)",
                          Bench::Unit::Milliseconds())
            .Engine([&] {
                map.SetTileType(flipped, TileMap::HighLand);
                const double begin = Bench::Now();
                Bench::Consume(static_cast<uint64_t>(regions.GetRouteLength(from, to)));
                const double seconds = Bench::Now() - begin;
                map.SetTileType(flipped, originalType);
                regions.Update();
                return seconds;
            })
            .Reference("rebuilding every path region", [&] {
                for (int32_t by = 0; by < blocks; ++by)
                    for (int32_t bx = 0; bx < blocks; ++bx)
                        regions.MarkDirty(bx * PathRegions::BlockSize, by * PathRegions::BlockSize);
                regions.Update();
            })
            .Run(FlipRounds);
        RunningGame::SetTerrain(nullptr);
        return true;
    }
}

int RunBenchmark(int, char**)
{
    printf("Path benchmark: the path grid's A* against a textbook A* with std::priority_queue and std::vector, "
           "%d-bit build\n", static_cast<int>(sizeof(void*) * 8));
    bool sound = CompareSearches(256);
    sound = CompareSearches(512) && sound;
    sound = BlockingRequests() && sound;
    sound = CompareRouteQueries() && sound;
    return sound ? 0 : 1;
}
