/*
 * Checks path searches on square grids, first the parts a search is made of, such as estimates,
 * step costs and neighbours, then whole paths. A cell's number is x + y * size; Draw and Search
 * translate between drawings, coordinate pairs and those numbers. A new grid lets no type pass, so
 * a test sets the passable mask before it searches, and options and costs hold until they are set
 * again. Small drawings have exact expected paths, while random grids are checked by cost against
 * a separate Dijkstra search. Search records stay in the grid between calls, which the last tests
 * use on purpose.
 */
#include "world/pathing/PathGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using Cells = std::vector<std::pair<int32_t, int32_t>>;

    // Cell types of the drawn grids: '.' open ground, '#' rock, 'r' road, 'm' marsh, 'b' open ground with a blocking
    // entity, 'x' a type whose low five bits select type 1.
    constexpr int32_t Ground = 2;
    constexpr int32_t Rock = 6;
    constexpr int32_t Road = 0;
    constexpr int32_t Marsh = 3;
    constexpr int32_t AliasOfType1 = 33;
    // Types 0 to 3 pass, rock does not.
    constexpr uint32_t DrawnMask = 0xF;

    uint8_t CellOf(char symbol)
    {
        switch (symbol)
        {
        case '#': return Rock;
        case 'r': return Road;
        case 'm': return Marsh;
        // The blocking flag lies outside the five type bits, so the cell still passes and costs as
        // ground; only the avoid-blocked option makes it an obstacle.
        case 'b': return Ground | PathGrid::BlockedBit;
        case 'x': return AliasOfType1;
        default: return Ground;
        }
    }

    // Row y of the drawing is y on the grid.
    void Draw(PathGrid& grid, const std::vector<std::string>& rows)
    {
        // The row stride is the grid's size, not the length of the drawn row, so a drawing must
        // not be wider than the grid. Cells that the drawing does not cover keep their value.
        for (int32_t y = 0; y < static_cast<int32_t>(rows.size()); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(rows[y].size()); ++x)
                grid.SetCell(x + y * grid.GetSize(), CellOf(rows[y][x]));
    }

    // The fields stand in the order of SetOptions' parameters, and the tables fill them by
    // position, so the two orders must stay the same.
    struct Options
    {
        bool diagonals;
        bool manhattan;
        bool avoidBlocked;
    };

    Cells Search(PathGrid& grid, std::pair<int32_t, int32_t> start, std::pair<int32_t, int32_t> goal)
    {
        const int32_t size = grid.GetSize();
        // FindPathCells is given no buffer length, so the buffer has to hold the longest path it
        // can return.
        std::vector<int32_t> cells(PathGrid::MaxPathCells);
        const int32_t count =
            grid.FindPathCells(start.first + start.second * size, goal.first + goal.second * size, cells.data());
        Cells path;
        // Turns a cell number back into x and y: on a grid of size 5, cell 7 becomes (2, 1). A
        // count of 0 leaves the path empty.
        for (int32_t i = 0; i < count; ++i)
            path.emplace_back(cells[i] % size, cells[i] / size);
        return path;
    }

    struct DrawnCase
    {
        std::vector<std::string> rows;
        Options options;
        std::pair<int32_t, int32_t> start;
        std::pair<int32_t, int32_t> goal;
        Cells path;
    };
}

TEST(PathGridTest, NewGridHasTheDocumentedSettings)
{
    PathGrid grid(6);
    EXPECT_EQ(grid.GetCellCount(), 36);
    // The grid's serial starts at 1 and those of the nodes at 0, so no node of a new grid looks
    // opened or closed by the current search.
    EXPECT_EQ(grid.GetSearchSerial(), 1u);
    EXPECT_EQ(grid.GetPassableMask(), 0u);
    EXPECT_FALSE(grid.GetDiagonals());
    EXPECT_FALSE(grid.GetManhattan());
    EXPECT_FALSE(grid.GetAvoidBlocked());
    for (int32_t type = 0; type < PathGrid::TypeCount; ++type)
        EXPECT_EQ(grid.GetTypeCost(type), 1);
    for (int32_t cell = 0; cell < 36; ++cell)
    {
        EXPECT_EQ(grid.GetNode(cell).parent, -1);
        EXPECT_EQ(grid.GetNode(cell).openSerial, 0u);
        EXPECT_EQ(grid.GetNode(cell).closedSerial, 0u);
    }
}

// With diagonals the estimate is 10 times the larger difference plus 4 times the smaller: 70 + 12
// = 82 for 7 and 3, the same as three diagonal steps at 14 and four straight ones at 10. Without
// them Manhattan adds both differences, giving 100, and with neither option only the larger one
// counts, giving 70. Swapping the two cells or flipping the sign of a difference must not matter.
TEST(PathGridTest, EstimatesFollowTheOptions)
{
    struct Case
    {
        Options options;
        std::pair<int32_t, int32_t> a;
        std::pair<int32_t, int32_t> b;
        int32_t estimate;
    };
    // dx = 7, dy = 3 unless stated otherwise.
    const Case cases[] = {
        {{true, false, false}, {1, 2}, {8, 5}, 10 * 7 + 4 * 3},
        {{true, true, false}, {8, 5}, {1, 2}, 10 * 7 + 4 * 3},  // diagonals win over Manhattan
        {{false, true, false}, {1, 5}, {8, 2}, 10 * (7 + 3)},
        {{false, false, false}, {8, 2}, {1, 5}, 10 * 7},
        {{false, false, false}, {4, 1}, {4, 9}, 10 * 8},
        {{true, false, true}, {3, 3}, {3, 3}, 0},
    };
    PathGrid grid(10);
    for (const Case& c : cases)
    {
        grid.SetOptions(c.options.diagonals, c.options.manhattan, c.options.avoidBlocked);
        EXPECT_EQ(grid.Heuristic(c.a.first + 10 * c.a.second, c.b.first + 10 * c.b.second), c.estimate)
            << c.a.first << "," << c.a.second << " to " << c.b.first << "," << c.b.second;
    }
}

TEST(PathGridTest, StepCostIsTheTargetTypesCostTimesTenOrFourteen)
{
    // The passable mask is left at 0 here, so these costs cannot depend on which types pass.
    PathGrid grid(4);
    Draw(grid, {"r.m.", "x.#.", "....", "...."});
    grid.SetTypeCost(Road, 3);
    grid.SetTypeCost(Ground, 4);
    grid.SetTypeCost(Marsh, 8);
    grid.SetTypeCost(Rock, 16);
    grid.SetTypeCost(1, 5);
    struct Case
    {
        int32_t from;
        int32_t to;
        int32_t cost;
    };
    // On this grid of size 4, cell 5 is (1, 1) and cell 2 is (2, 0), so that step is diagonal and
    // costs 14 * 8 = 112 for marsh.
    const Case cases[] = {
        {1, 0, 30},   // onto the road, along x
        {0, 1, 40},   // onto ground: the target's type counts
        {5, 2, 112},  // diagonal onto marsh
        {5, 6, 160},  // onto rock: the cost does not look at passability
        {0, 4, 50},   // type 33 costs what type 1 costs
        {1, 4, 70},   // diagonal
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.StepCost(c.from, c.to), c.cost) << c.from << " to " << c.to;
}

TEST(PathGridTest, NeighboursComeInTheDirectionOrderAndOnlyWhenPassable)
{
    PathGrid grid(3);
    Draw(grid, {".#.", "b.x", "..."});
    grid.SetPassableMask(1u << Ground);
    grid.SetOptions(true, false, false);
    EXPECT_EQ(grid.DirectionCount(), 8);
    // From the centre (1, 1): (2,1) is type 33, passable only through bit 1; (1,0) is rock.
    const int32_t centre = 4;
    // The index is the direction: +x, -x, +y, -y, then the diagonals (+x, +y), (+x, -y), (-x, -y)
    // and (-x, +y). A refused neighbour is -1 in its own place and does not shift the others.
    const int32_t withGroundOnly[8] = {-1, 3, 7, -1, 8, 2, 0, 6};
    for (int32_t d = 0; d < 8; ++d)
        EXPECT_EQ(grid.GetNeighbour(centre, d), withGroundOnly[d]) << "direction " << d;

    grid.SetPassableMask((1u << Ground) | (1u << 1));
    grid.SetOptions(true, false, true);
    // Cell 5 now passes through bit 1, while cell 3, which is blocked, drops out because blocked
    // cells are avoided.
    const int32_t avoidingBlocked[8] = {5, -1, 7, -1, 8, 2, 0, 6};
    for (int32_t d = 0; d < 8; ++d)
        EXPECT_EQ(grid.GetNeighbour(centre, d), avoidingBlocked[d]) << "direction " << d;

    // From the corner (2, 0): outside the grid, rock, and a diagonal that is given even with diagonals off.
    const int32_t fromCorner[8] = {-1, -1, 5, -1, -1, -1, -1, 4};
    // The mask from above still holds, so cell 5 stays passable. Stepping +x from cell 2 would
    // give number 3, which is (0, 1) on the next row, so the edge has to be judged by coordinates.
    // GetNeighbour answers for all eight directions; keeping to the first four is up to the
    // caller, through DirectionCount.
    grid.SetOptions(false, false, false);
    EXPECT_EQ(grid.DirectionCount(), 4);
    for (int32_t d = 0; d < 8; ++d)
        EXPECT_EQ(grid.GetNeighbour(2, d), fromCorner[d]) << "direction " << d;
}

TEST(PathGridTest, DrawnGridsGiveExactPaths)
{
    const Options straight = {false, false, false};
    const Options manhattan = {false, true, false};
    const Options diagonal = {true, false, false};
    const Options avoiding = {false, false, true};
    // The first two cases differ only in the estimate. From (0, 1) to (3, 3) the straight option
    // rates (1, 1) at 20 + 20 = 40 and (0, 2) at 20 + 30 = 50, so the path turns at once. Under
    // Manhattan both come to 60, and the one added later, (0, 2), wins. A change to the direction
    // order or to the handling of ties therefore changes these paths even though their cost stays
    // the same.
    const DrawnCase cases[] = {
        // Equal estimates: the newest entry is expanded first.
        {{"....", "....", "....", "...."}, straight, {0, 0}, {3, 3}, {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}}},
        {{"....", "....", "....", "...."}, manhattan, {0, 0}, {3, 3}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}}},
        {{"....", "....", "....", "...."}, diagonal, {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{".....", ".....", ".....", ".....", "....."}, diagonal, {0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}}},
        {{".....", ".....", ".....", ".....", "....."}, diagonal, {4, 4}, {0, 1}, {{4, 4}, {3, 3}, {2, 2}, {1, 1}, {0, 1}}},
        {{".....", ".....", ".....", ".....", "....."}, straight, {3, 0}, {0, 4}, {{3, 0}, {3, 1}, {3, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 4}, {0, 4}}},
        // A diagonal step between two rocks.
        {{".#...", "#....", ".....", ".....", "....."}, diagonal, {0, 0}, {2, 2}, {{0, 0}, {1, 1}, {2, 2}}},
        // A blocked cell is walked over unless blocked cells are avoided.
        {{".....", ".....", "..b..", ".....", "....."}, straight, {0, 2}, {4, 2}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {{".....", ".....", "..b..", ".....", "....."}, avoiding, {0, 2}, {4, 2}, {{0, 2}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {4, 2}}},
        // Obstacles that make every direction's place in the order matter.
        {{"..#..", ".#...", "#..#.", ".....", "....#"}, straight, {0, 3}, {2, 4}, {{0, 3}, {1, 3}, {1, 4}, {2, 4}}},
        {{".#...", "..#..", "..#..", "..#..", "#...."}, diagonal, {1, 2}, {4, 2}, {{1, 2}, {1, 3}, {2, 4}, {3, 3}, {4, 2}}},
        {{"#....", ".....", "..#..", "##...", "....."}, straight, {4, 0}, {2, 3}, {{4, 0}, {4, 1}, {4, 2}, {3, 2}, {3, 3}, {2, 3}}},
        {{"..###", "..#..", ".#.#.", "#....", ".##.."}, diagonal, {0, 4}, {1, 0}, {{0, 4}, {1, 3}, {0, 2}, {1, 1}, {1, 0}}},
        {{".#..#", "...#.", "..#..", ".#...", "#...#"}, diagonal, {4, 1}, {0, 3}, {{4, 1}, {3, 2}, {2, 3}, {1, 4}, {0, 3}}},
        {{".#...", "..#..", ".....", "..###", "....."}, diagonal, {0, 1}, {3, 1}, {{0, 1}, {1, 1}, {2, 0}, {3, 1}}},
        {{"....#", ".....", ".#.#.", "...#.", "....."}, straight, {1, 3}, {1, 0}, {{1, 3}, {2, 3}, {2, 2}, {2, 1}, {2, 0}, {1, 0}}},
    };
    for (const DrawnCase& c : cases)
    {
        // The number of rows gives the size, so each drawing has to be square. A new grid for each
        // case keeps records of earlier searches out of the result.
        PathGrid grid(static_cast<int32_t>(c.rows.size()));
        Draw(grid, c.rows);
        grid.SetPassableMask(DrawnMask);
        grid.SetOptions(c.options.diagonals, c.options.manhattan, c.options.avoidBlocked);
        EXPECT_EQ(Search(grid, c.start, c.goal), c.path) << c.rows[0] << "/" << c.rows[1] << "/" << c.rows[2];
    }
}

TEST(PathGridTest, AClosedCellReopensWhenReachedMoreCheaply)
{
    // The road cell (1, 2) costs nothing to enter. It is closed first through the diagonal from (1, 1) with g 14,
    // then reached from (0, 1) with g 10 and reopened; the path through (1, 1) would cost 64.
    PathGrid grid(3);
    Draw(grid, {"...", "...", ".rm"});
    grid.SetPassableMask(DrawnMask);
    grid.SetOptions(true, false, false);
    // A free step breaks the usual balance between cost and estimate: from (0, 1) to (1, 2) the
    // estimate falls from 24 to 10 while g does not rise. That is how a cell can be closed before
    // its cheapest route is known.
    grid.SetTypeCost(Road, 0);
    grid.SetTypeCost(Marsh, 5);
    EXPECT_EQ(Search(grid, {0, 0}, {2, 2}), (Cells{{0, 0}, {0, 1}, {1, 2}, {2, 2}}));
    // Cell 8 is the goal (2, 2): 10 to reach (0, 1), 0 for the road and 10 * 5 for the straight
    // step onto marsh.
    EXPECT_EQ(grid.GetNode(8).g, 60);
}

TEST(PathGridTest, StartAtTheGoalGivesOneCellAndNoPathGivesNone)
{
    PathGrid grid(5);
    // The rocks close off the four cells in the top left corner, even for diagonal steps, since
    // (2, 2) is rock as well.
    Draw(grid, {"..#..", "..#..", "###..", ".....", "....."});
    grid.SetPassableMask(DrawnMask);
    grid.SetOptions(true, false, false);
    EXPECT_EQ(Search(grid, {3, 3}, {3, 3}), (Cells{{3, 3}}));
    EXPECT_EQ(Search(grid, {0, 0}, {4, 4}), Cells{});
    // The start need not be passable; the goal must be, since it is only entered as a neighbour.
    EXPECT_EQ(Search(grid, {2, 2}, {3, 3}), (Cells{{2, 2}, {3, 3}}));
    EXPECT_EQ(Search(grid, {3, 3}, {2, 2}), Cells{});
    // Cells outside the grid give no path.
    std::vector<int32_t> cells(PathGrid::MaxPathCells, -7);
    // The cell numbers of this grid run from 0 to 24, so -1 and 25 are the nearest values outside
    // it. The -7 checked afterwards shows that a refused call writes nothing at the start of the
    // buffer.
    EXPECT_EQ(grid.FindPathCells(-1, 12, cells.data()), 0);
    EXPECT_EQ(grid.FindPathCells(12, 25, cells.data()), 0);
    EXPECT_EQ(cells[0], -7);
}

TEST(PathGridTest, LongPathsKeepTheirFirstCells)
{
    // A corridor one cell wide that winds through every even row: with steps along the axes, the only path through
    // the grid, walked here cell by cell. Ending it at different places gives paths around the cut.
    constexpr int32_t size = 190;
    PathGrid grid(size);
    std::vector<int32_t> corridor;
    // Rows 0, 4, 8 and so on run towards higher x and the rows between them back again. After each
    // row one cell on the odd row below its end links it to the next. That gives 95 * 191 = 18145
    // cells.
    for (int32_t y = 0; y < size; y += 2)
    {
        for (int32_t i = 0; i < size; ++i)
            corridor.push_back((y / 2) % 2 == 0 ? i + y * size : size - 1 - i + y * size);
        if (y + 1 < size)
            corridor.push_back(corridor.back() + size);
    }
    // The whole grid becomes rock first and the corridor is then cut into it, so the walls need no
    // list of their own.
    for (int32_t cell = 0; cell < size * size; ++cell)
        grid.SetCell(cell, Rock);
    for (int32_t cell : corridor)
        grid.SetCell(cell, Ground);
    grid.SetPassableMask(1u << Ground);
    ASSERT_GT(corridor.size(), 16385u);

    // The lengths lie just below, at and just above the limit, followed by the whole corridor.
    const int32_t lengths[] = {PathGrid::MaxPathCells - 1, PathGrid::MaxPathCells, PathGrid::MaxPathCells + 1,
                               static_cast<int32_t>(corridor.size())};
    // Diagonals stay off because a step from (188, 0) to (189, 1) would skip the corner cell, and
    // the path would no longer match the corridor cell by cell.
    for (const Options& options : {Options{false, false, false}, Options{false, true, false}})
    {
        grid.SetOptions(options.diagonals, options.manhattan, options.avoidBlocked);
        for (int32_t length : lengths)
        {
            // The extra element past the limit keeps its -7 unless the search writes more cells
            // than it may.
            std::vector<int32_t> cells(PathGrid::MaxPathCells + 1, -7);
            const int32_t count = grid.FindPathCells(corridor[0], corridor[length - 1], cells.data());
            // A path over the limit is cut at the goal's end: the cells kept are those nearest the
            // start, which is what the comparison with the beginning of the corridor checks.
            const int32_t kept = length < PathGrid::MaxPathCells ? length : PathGrid::MaxPathCells;
            ASSERT_EQ(count, kept) << "path of " << length;
            EXPECT_TRUE(std::equal(cells.begin(), cells.begin() + kept, corridor.begin())) << "path of " << length;
            EXPECT_EQ(cells[kept], -7);
        }
    }
}

namespace
{
    // The cheapest cost from start to goal by Dijkstra over the same moves and costs; -1 when unreachable.
    int64_t OracleCost(const PathGrid& grid, int32_t start, int32_t goal)
    {
        // The four straight moves come first. That lets the loop drop the diagonals by stopping at
        // 4, and lets m < 4 choose between a factor of 10 and one of 14.
        static const int32_t dx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
        static const int32_t dy[8] = {0, 0, 1, -1, 1, -1, -1, 1};
        const int32_t size = grid.GetSize();
        std::vector<int64_t> best(static_cast<size_t>(size * size), -1);
        using Item = std::pair<int64_t, int32_t>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
        best[start] = 0;
        queue.push({0, start});
        while (!queue.empty())
        {
            const auto [cost, cell] = queue.top();
            queue.pop();
            // A cell reached more cheaply is pushed again instead of being changed in the queue.
            // The older entry then no longer matches best and is skipped here.
            if (cost != best[cell])
                continue;
            // The queue yields the lowest cost first and no step has a negative cost, so the
            // goal's cost is final once it is taken out. A start equal to the goal returns 0.
            if (cell == goal)
                return cost;
            const int32_t moves = grid.GetDiagonals() ? 8 : 4;
            for (int32_t m = 0; m < moves; ++m)
            {
                const int32_t x = cell % size + dx[m];
                const int32_t y = cell / size + dy[m];
                if (x < 0 || y < 0 || x >= size || y >= size)
                    continue;
                const int32_t next = x + y * size;
                const uint8_t byte = grid.GetCell(next);
                // Only cells being entered are tested, so the start may be impassable while an
                // impassable goal ends in -1, as in the search under test.
                if ((grid.GetPassableMask() & (1u << (byte & 31))) == 0)
                    continue;
                if (grid.GetAvoidBlocked() && (byte & PathGrid::BlockedBit) != 0)
                    continue;
                const int64_t step = int64_t(grid.GetTypeCost(byte & 31)) * (m < 4 ? 10 : 14);
                if (best[next] < 0 || cost + step < best[next])
                {
                    best[next] = cost + step;
                    queue.push({best[next], next});
                }
            }
        }
        return -1;
    }
}

TEST(PathGridTest, RandomGridsGiveCheapestPathsOfPassableSteps)
{
    // One grid for every search, so that each search also starts from the records the earlier ones left.
    constexpr int32_t size = 24;
    // The fixed seed makes each run use the same grid, costs and searches, so a failure can be
    // repeated.
    std::mt19937 random(52);
    PathGrid grid(size);
    const uint8_t types[] = {0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 33};
    for (int32_t cell = 0; cell < size * size; ++cell)
    {
        // The elements are single bytes, so sizeof is also their number; a wider element type
        // would make the index run past the end.
        uint8_t byte = types[random() % (sizeof(types))];
        if (random() % 6 == 0)
            byte |= PathGrid::BlockedBit;
        grid.SetCell(cell, byte);
    }
    // A cost of at least 1 makes a straight step cost at least 10 and a diagonal one at least 14.
    // The estimates then never exceed the real cost, which the demand for cheapest paths rests on.
    for (int32_t type = 0; type < 12; ++type)
        grid.SetTypeCost(type, 1 + static_cast<int32_t>(random() % 16));
    // Bit t lets type t pass: 0xe1f admits 0 to 4 and 9 to 11, 0x380 admits 7 to 9, and the third
    // mask admits 0, 2 and 10. With the last one only blocked cells can stand in the way.
    const uint32_t masks[] = {0xe1f, 0x380, 0x4 | 0x400 | 0x1, 0xffffffffu};

    int32_t found = 0;
    int32_t missing = 0;
    std::vector<int32_t> cells(PathGrid::MaxPathCells);
    // The three low bits of the counter run through the eight combinations of options. With four
    // masks and twelve pairs each, that makes 384 searches.
    for (int32_t options = 0; options < 8; ++options)
    {
        grid.SetOptions((options & 1) != 0, (options & 2) != 0, (options & 4) != 0);
        for (uint32_t mask : masks)
        {
            grid.SetPassableMask(mask);
            for (int32_t i = 0; i < 12; ++i)
            {
                const int32_t start = static_cast<int32_t>(random() % (size * size));
                const int32_t goal = static_cast<int32_t>(random() % (size * size));
                const int32_t count = grid.FindPathCells(start, goal, cells.data());
                const int64_t expected = OracleCost(grid, start, goal);
                SCOPED_TRACE(testing::Message() << "options " << options << " mask " << mask << " from " << start
                                                << " to " << goal);
                // Only a negative value means unreachable. A cost of 0 is a start equal to the
                // goal, which counts as found and gives a single cell.
                if (expected < 0)
                {
                    EXPECT_EQ(count, 0);
                    ++missing;
                    continue;
                }
                ++found;
                ASSERT_GT(count, 0);
                EXPECT_EQ(cells[0], start);
                EXPECT_EQ(cells[count - 1], goal);
                int64_t cost = 0;
                for (int32_t step = 1; step < count; ++step)
                {
                    int32_t direction = 0;
                    // Looks for the direction that leads to the next cell. Refused neighbours are
                    // -1 and match no cell, so a jump, a wall or a diagonal that is switched off
                    // runs the search to the end and fails the assertion.
                    while (direction < grid.DirectionCount() && grid.GetNeighbour(cells[step - 1], direction) != cells[step])
                        ++direction;
                    ASSERT_LT(direction, grid.DirectionCount()) << "step " << step << " is no move to a passable cell";
                    cost += grid.StepCost(cells[step - 1], cells[step]);
                }
                // Costs are compared rather than cells, because several paths can share the lowest
                // cost.
                EXPECT_EQ(cost, expected);
            }
        }
    }
    // Both outcomes occur often enough to mean something.
    EXPECT_GT(found, 100);
    EXPECT_GT(missing, 20);
}

TEST(PathGridTest, SerialsRiseBySearchAndNodesNeedNoClearing)
{
    PathGrid grid(5);
    Draw(grid, {".....", ".###.", ".....", ".###.", "....."});
    grid.SetPassableMask(DrawnMask);
    std::vector<int32_t> cells(PathGrid::MaxPathCells);
    const Cells first = Search(grid, {0, 0}, {4, 4});
    EXPECT_EQ(grid.GetSearchSerial(), 2u);
    // A failed search and a search elsewhere leave records behind; the first search comes out the same.
    EXPECT_EQ(grid.FindPathCells(0, 6, cells.data()), 0);
    // Six straight steps, four along x and two along y, make seven cells. This search runs through
    // cells that the first one also used, so their records are overwritten.
    EXPECT_EQ(Search(grid, {4, 0}, {0, 2}).size(), 7u);
    EXPECT_EQ(Search(grid, {0, 0}, {4, 4}), first);
    // Four searches have raised the serial from 1 to 5; the one without a path counts too.
    EXPECT_EQ(grid.GetSearchSerial(), 5u);
    EXPECT_EQ(first.size(), 9u);
}
