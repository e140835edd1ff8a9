/*
 * Tests a hash grid that files elements by the cells their x and y bounds cover and finds them
 * again by area. Elements, cells and links live in arrays and refer to each other by index: a
 * bucket heads a chain of cells, a cell heads a list of links, and a link names an element. The
 * tests mostly add items, change bounds in place, call Update or Remove, then compare query
 * results with the raw chains and free lists. The order of results and of slot reuse is checked
 * exactly, so a change to the linking order shows up here even when the same elements are found.
 */
#include "system/MemoryAllocator.h"
#include "utility/HashGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace Utility
{
    // Sets the grid's query stamp, standing in for four billion queries.
    class HashGridTestAccess
    {
    public:
        template <typename T>
        static void SetStamp(HashGrid<T>& grid, uint32_t stamp)
        {
            grid._stamp = stamp;
        }
    };
}

using Math::Vector3;
using Utility::HashGrid;
using Volume::Box;

namespace
{
    struct Item
    {
        Box bounds;
        // Zero is also what a freed or never used slot reads as, so tests that tell a stored item
        // from the default give it another id.
        int id = 0;

        Box GetAABB() const { return bounds; }
    };

    using Grid = HashGrid<Item>;

    // The z extent is fixed at 0 to 1 because the cells have only x and y.
    Box Area(float x0, float y0, float x1, float y1) { return Box(Vector3(x0, y0, 0.0f), Vector3(x1, y1, 1.0f)); }

    Item At(float x0, float y0, float x1, float y1, int id = 0) { return Item{Area(x0, y0, x1, y1), id}; }

    // Templated on the grid type so that the same loop runs over a Grid and a const Grid. The
    // order of the iteration is kept, and each call costs one query, which moves the grid's stamp
    // on by one.
    template <typename G>
    std::vector<unsigned> Found(G& grid, const Box& area)
    {
        std::vector<unsigned> found;
        for (auto it = grid.Query(area); it.IsValid(); it.Next())
            found.push_back(it.GetIndex());
        return found;
    }

    // The element's links, walking every occupied cell's list: the cells (x, y) it is linked in.
    std::vector<std::pair<int32_t, int32_t>> CellsOf(const Grid& grid, unsigned index)
    {
        // The pairs come in bucket order, which follows the hash, so callers sort before
        // comparing. An element linked twice in one cell would appear twice and fail the
        // comparison.
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (int32_t bucket = 0; bucket < Grid::BucketCount; ++bucket)
        {
            for (int32_t cell = grid.GetBucketHead(bucket); cell != Grid::None; cell = grid.GetCell(cell).next)
            {
                for (int32_t link = grid.GetCell(cell).firstLink; link != Grid::None; link = grid.GetLink(link).next)
                {
                    if (grid.GetLink(link).element == static_cast<int32_t>(index))
                        cells.emplace_back(grid.GetCell(cell).x, grid.GetCell(cell).y);
                }
            }
        }
        return cells;
    }

    int32_t OccupiedCells(const Grid& grid)
    {
        int32_t count = 0;
        for (int32_t bucket = 0; bucket < Grid::BucketCount; ++bucket)
        {
            for (int32_t cell = grid.GetBucketHead(bucket); cell != Grid::None; cell = grid.GetCell(cell).next)
                ++count;
        }
        return count;
    }

    // The running total means nothing alone; the test compares the readings before and after a
    // stretch of work.
    uint32_t HeapCalls() { return System::MemoryAllocator::Get()->GetCallCount(); }
}

TEST(HashGridTest, BucketsOfCells)
{
    // The expected buckets pin the hash itself, including negative coordinates and both ends of
    // the int32 range, where a signed overflow or a negative remainder would show.
    const struct { int32_t x, y, bucket; } cases[] = {
        {0, 0, 0}, {1, 0, 5027}, {0, 1, 7553}, {-1, 0, 4973}, {1, 1, 9876}, {5, -3, 7068},
        {INT32_MIN, INT32_MIN, 0}, {INT32_MAX, INT32_MAX, 124}};
    for (const auto& c : cases)
        EXPECT_EQ(c.bucket, Grid::BucketOf(c.x, c.y)) << c.x << ", " << c.y;

    // A filed cell heads its bucket's chain.
    Grid grid(1.0f);
    // Truncation puts 5.5 and -3.5 in cell (5, -3), the one listed above with bucket 7068.
    grid.Add(At(5.5f, -3.5f, 5.5f, -3.5f));
    const int32_t cell = grid.GetBucketHead(7068);
    ASSERT_NE(Grid::None, cell);
    EXPECT_EQ(5, grid.GetCell(cell).x);
    EXPECT_EQ(-3, grid.GetCell(cell).y);
}

TEST(HashGridTest, CellCoordinatesTruncateTowardZero)
{
    const struct { float cellSize, coordinate; int32_t cell; } cases[] = {
        {1.0f, -0.5f, 0}, {1.0f, 0.5f, 0}, {1.0f, -1.0f, -1}, {1.0f, 1.0f, 1}, {1.0f, -1.5f, -1}, {1.0f, 2.99f, 2},
        {16.0f, 15.9f, 0}, {16.0f, -15.9f, 0}, {16.0f, 16.0f, 1}, {16.0f, -16.0f, -1}, {16.0f, -40.0f, -2}};
    for (const auto& c : cases)
    {
        // No case expects this value, so a CellOf that reports success without writing the cell
        // fails.
        int32_t cell = 12345;
        EXPECT_TRUE(Grid(c.cellSize).CellOf(c.coordinate, cell));
        EXPECT_EQ(c.cell, cell) << c.coordinate << " in cells of " << c.cellSize;
    }

    // Filing uses the same mapping: -0.5 and 0.5 share cell 0, -1 and 1 are cells of their own.
    Grid grid(1.0f);
    const unsigned left = grid.Add(At(-0.5f, 0.0f, -0.5f, 0.0f));
    const unsigned right = grid.Add(At(0.5f, 0.0f, 0.5f, 0.0f));
    EXPECT_EQ(1, OccupiedCells(grid));
    grid.Add(At(-1.0f, 0.0f, -1.0f, 0.0f));
    grid.Add(At(1.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(3, OccupiedCells(grid));
    // From -0.9 to 0.9 both ends truncate to 0, so the query walks one column and misses the cells
    // at -1 and 1. The element added last comes first, as new links go to the head of the cell's
    // list.
    EXPECT_EQ((std::vector<unsigned>{right, left}), Found(grid, Area(-0.9f, 0.0f, 0.9f, 0.0f)));
}

TEST(HashGridTest, EmptyGridAndEmptyAreasGiveNothing)
{
    Grid grid(1.0f);
    EXPECT_FALSE(grid.Query(Area(-100.0f, -100.0f, 100.0f, 100.0f)).IsValid());
    EXPECT_FALSE(grid.Begin().IsValid());

    // Gives the areas below something to hit: if the corners of a reversed box were swapped
    // instead of refused, the box would cover cell (0, 0) and return this element.
    grid.Add(At(0.5f, 0.5f, 0.5f, 0.5f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Box empty[] = {Box(), Area(1.0f, 0.0f, 0.0f, 1.0f), Area(0.0f, 1.0f, 1.0f, 0.0f), Area(nan, 0.0f, 1.0f, 1.0f),
                         Area(0.0f, 0.0f, 1.0f, nan)};
    for (const Box& area : empty)
        EXPECT_TRUE(Found(grid, area).empty());
}

TEST(HashGridTest, AnElementIsLinkedInEveryCellItCoversAndReturnedOnce)
{
    Grid grid(2.0f);
    // With cells of 2, x runs from 2.5 / 2 = 1.25 to 5.9 / 2 = 2.95, so columns 1 to 2; y runs
    // from -1.5 to 1.25, so rows -1 to 1. Two columns by three rows make the six links.
    const unsigned index = grid.Add(At(2.5f, -3.0f, 5.9f, 2.5f));  // cells x 1..2, y -1..1
    EXPECT_EQ(6, grid.GetLinkSlotCount());
    EXPECT_EQ(6, OccupiedCells(grid));
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, -1}, {2, -1}, {1, 0}, {2, 0}, {1, 1}, {2, 1}};
    std::vector<std::pair<int32_t, int32_t>> cells = CellsOf(grid, index);
    // Sorts by row and then column, the order of the expected list.
    std::sort(cells.begin(), cells.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    EXPECT_EQ(expected, cells);
    const Grid::Element& element = grid.GetElement(static_cast<int32_t>(index));
    EXPECT_EQ(1, element.cellX);
    EXPECT_EQ(-1, element.cellY);
    EXPECT_EQ(2, element.cellsWide);
    EXPECT_EQ(3, element.cellsHigh);

    EXPECT_EQ(std::vector<unsigned>{index}, Found(grid, Area(2.0f, -2.0f, 5.9f, 3.9f)));
    EXPECT_EQ(std::vector<unsigned>{index}, Found(grid, Area(-100.0f, -100.0f, 100.0f, 100.0f)));
    // The first cell of the walk is the area's own lower-left one, and the last its upper-right one.
    EXPECT_EQ(std::vector<unsigned>{index}, Found(grid, Area(2.0f, -2.0f, 2.0f, -2.0f)));
    // The area ends at x = 2.0 while the element starts at 2.5, yet it is found because both reach
    // cell (1, -1). A query answers by shared cells, so a caller that needs a true overlap must
    // test the bounds itself.
    EXPECT_EQ(std::vector<unsigned>{index}, Found(grid, Area(-10.0f, -10.0f, 2.0f, -2.0f)));
    // 6.0 / 2 is column 3, one past the element's last.
    EXPECT_TRUE(Found(grid, Area(6.0f, -2.0f, 9.0f, 3.9f)).empty());
}

TEST(HashGridTest, ResultsComeByColumnThenRowNewestLinkFirst)
{
    Grid grid(1.0f);
    const unsigned a = grid.Add(At(1.5f, 1.5f, 1.5f, 1.5f));  // cell (1, 1)
    const unsigned b = grid.Add(At(0.5f, 1.5f, 0.5f, 1.5f));  // cell (0, 1)
    const unsigned c = grid.Add(At(1.5f, 0.5f, 1.5f, 0.5f));  // cell (1, 0)
    const unsigned d = grid.Add(At(1.5f, 1.5f, 1.5f, 1.5f));  // cell (1, 1), after a
    const unsigned e = grid.Add(At(0.5f, 0.5f, 1.5f, 1.5f));  // cells (0..1, 0..1)
    // Row 0: (0,0) e; (1,0) e (already returned), c. Row 1: (0,1) e (returned), b; (1,1) e, d, a.
    EXPECT_EQ((std::vector<unsigned>{e, c, b, d, a}), Found(grid, Area(0.0f, 0.0f, 1.9f, 1.9f)));
    // Two queries over one area give the same elements, the second under a new stamp.
    const uint32_t stamp = grid.GetStamp();
    EXPECT_EQ((std::vector<unsigned>{e, c, b, d, a}), Found(grid, Area(0.0f, 0.0f, 1.9f, 1.9f)));
    // Moving the stamp on makes the marks of the earlier query stale at once, with no pass over
    // the elements to clear them.
    EXPECT_EQ(stamp + 1, grid.GetStamp());
    EXPECT_EQ(stamp + 1, grid.GetElement(static_cast<int32_t>(a)).stamp);
}

TEST(HashGridTest, AConstQueryWritesTheStamps)
{
    Grid grid(1.0f);
    const unsigned inside = grid.Add(At(0.5f, 0.5f, 0.5f, 0.5f));
    const unsigned outside = grid.Add(At(5.5f, 5.5f, 5.5f, 5.5f));
    // Constness does not keep the grid unchanged: a query through this view still advances the
    // stamp and marks the elements it returns.
    const Grid& view = grid;
    EXPECT_EQ(std::vector<unsigned>{inside}, Found(view, Area(0.0f, 0.0f, 1.0f, 1.0f)));
    EXPECT_EQ(1u, view.GetStamp());
    EXPECT_EQ(1u, view.GetElement(static_cast<int32_t>(inside)).stamp);
    // Zero is the mark of an element that no query has returned. The area covers cells 0 to 1, so
    // cell (5, 5) is not walked.
    EXPECT_EQ(0u, view.GetElement(static_cast<int32_t>(outside)).stamp);
    EXPECT_EQ(std::vector<unsigned>{inside}, Found(view, Area(0.0f, 0.0f, 1.0f, 1.0f)));
    EXPECT_EQ(2u, view.GetStamp());
}

TEST(HashGridTest, AWrappedStampDoesNotHideElementsStampedLongAgo)
{
    Grid grid(1.0f);
    const unsigned first = grid.Add(At(0.5f, 0.5f, 0.5f, 0.5f));
    const unsigned second = grid.Add(At(5.5f, 5.5f, 5.5f, 5.5f));
    EXPECT_EQ(std::vector<unsigned>{first}, Found(grid, Area(0.0f, 0.0f, 0.9f, 0.9f)));  // stamp 1
    // The next query steps past the largest stamp. A plain wrap to 0 would hide the second
    // element, which still carries the initial 0, and the query after it would use stamp 1 and
    // hide the first, which was marked 1 above.
    Utility::HashGridTestAccess::SetStamp(grid, 0xFFFFFFFFu);
    EXPECT_EQ(std::vector<unsigned>{second}, Found(grid, Area(5.0f, 5.0f, 5.9f, 5.9f)));
    EXPECT_EQ(std::vector<unsigned>{first}, Found(grid, Area(0.0f, 0.0f, 0.9f, 0.9f)));
    EXPECT_NE(0u, grid.GetStamp());
}

TEST(HashGridTest, FreedSlotsAreReusedLastFreedFirst)
{
    Grid grid(1.0f);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(static_cast<unsigned>(i), grid.Add(At(i + 0.5f, 0.5f, i + 0.5f, 0.5f, i)));
    // Freed slots form a stack: after 3 and then 5 are removed, the adds below get 5, then 3, then
    // the new slot 7 once the stack is empty.
    grid.Remove(3);
    grid.Remove(5);
    // A freed slot holds the default value and no cell.
    EXPECT_FALSE(grid.IsLive(5));
    EXPECT_EQ(0, grid.Get(5).id);
    EXPECT_EQ(0, grid.GetElement(5).cellsWide);
    EXPECT_EQ(Grid::Live, grid.GetElement(4).next);
    // Removing a freed slot or one never handed out changes nothing.
    grid.Remove(5);
    grid.Remove(70);
    EXPECT_EQ(5u, grid.Add(At(0.5f, 0.5f, 0.5f, 0.5f, 50)));
    EXPECT_EQ(3u, grid.Add(At(0.5f, 0.5f, 0.5f, 0.5f, 30)));
    EXPECT_EQ(7u, grid.Add(At(0.5f, 0.5f, 0.5f, 0.5f, 70)));
    EXPECT_EQ(8, grid.GetCount());
    EXPECT_EQ(50, grid.Get(5).id);
    EXPECT_EQ(0u, grid.GetElement(5).stamp);
}

TEST(HashGridTest, UpdateRefilesOnlyWhenTheCellRectangleChanges)
{
    Grid grid(4.0f);
    const unsigned moving = grid.Add(At(4.5f, 4.5f, 5.0f, 5.0f));
    const unsigned other = grid.Add(At(4.5f, 4.5f, 5.0f, 5.0f));
    const int32_t cell = grid.FindCell(1, 1);
    ASSERT_NE(Grid::None, cell);
    // The newest link, that of the second element, is at the head. Refiling the first would put
    // its link there instead, so an unchanged head shows that Update left the lists alone.
    const int32_t head = grid.GetCell(cell).firstLink;

    // Within the same cells: not even the order of the cell's links changes.
    grid.Get(moving).bounds = Area(7.0f, 6.0f, 7.9f, 7.9f);
    // Bounds are edited in place through Get, which the grid does not notice; the element stays
    // filed under its old cells until Update is called. Here 7.0 / 4 and 7.9 / 4 still truncate to
    // 1.
    grid.Update(moving);
    EXPECT_EQ(head, grid.GetCell(cell).firstLink);
    EXPECT_EQ(static_cast<int32_t>(other), grid.GetLink(head).element);
    EXPECT_EQ(Grid::None, grid.GetFirstFreeLink());

    // To other cells: found only at the new place.
    grid.Get(moving).bounds = Area(-9.0f, 4.5f, -8.5f, 9.0f);  // cells x -2, y 1..2
    grid.Update(moving);
    std::vector<std::pair<int32_t, int32_t>> cells = CellsOf(grid, moving);
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{-2, 1}, {-2, 2}}), cells);
    EXPECT_EQ(std::vector<unsigned>{other}, Found(grid, Area(4.0f, 4.0f, 7.9f, 7.9f)));
    EXPECT_EQ(std::vector<unsigned>{moving}, Found(grid, Area(-8.0f, 8.0f, -8.0f, 8.0f)));

    // Through the element iterator.
    grid.Get(moving).bounds = Area(4.5f, 4.5f, 5.0f, 5.0f);
    for (Grid::Iterator it = grid.Begin(); it.IsValid(); it.Next())
        it.Update();
    // The loop updates both elements, but only the moved one changes cells. It is linked anew at
    // the head and so comes before the other, which kept its link.
    EXPECT_EQ((std::vector<unsigned>{moving, other}), Found(grid, Area(4.0f, 4.0f, 7.9f, 7.9f)));

    // An index that is not live is ignored.
    grid.Remove(other);
    grid.Update(other);
    grid.Update(99);
    EXPECT_EQ(std::vector<unsigned>{moving}, Found(grid, Area(4.0f, 4.0f, 7.9f, 7.9f)));
}

TEST(HashGridTest, AnEmptiedCellIsFreedAndReusedFirst)
{
    Grid grid(1.0f);
    const unsigned a = grid.Add(At(0.5f, 0.5f, 0.5f, 0.5f));
    grid.Add(At(3.5f, 3.5f, 3.5f, 3.5f));
    const int32_t freed = grid.FindCell(0, 0);
    grid.Remove(a);
    EXPECT_EQ(Grid::None, grid.FindCell(0, 0));
    EXPECT_EQ(Grid::None, grid.GetBucketHead(Grid::BucketOf(0, 0)));
    // The emptied cell leaves its bucket's chain and goes to the free list; its link, slot 0 as
    // the first one made, goes to the free list of links.
    EXPECT_EQ(freed, grid.GetFirstFreeCell());
    EXPECT_EQ(0, grid.GetFirstFreeLink());

    grid.Add(At(7.5f, -2.5f, 7.5f, -2.5f));
    // The slot now serves other coordinates. A cell index kept across a Remove may therefore name
    // a different cell, and has to be looked up again.
    EXPECT_EQ(freed, grid.FindCell(7, -2));
    EXPECT_EQ(2, grid.GetCellSlotCount());
    EXPECT_EQ(Grid::None, grid.GetFirstFreeCell());
    EXPECT_EQ(Grid::None, grid.GetFirstFreeLink());
}

TEST(HashGridTest, CellsSharingABucketKeepTheirChain)
{
    // Cells (0, 0) and (1872, 0) both hash to bucket 0.
    const int32_t partner = 1872;
    ASSERT_EQ(0, Grid::BucketOf(partner, 0));
    Grid grid(1.0f);
    const unsigned a = grid.Add(At(0.5f, 0.5f, 0.5f, 0.5f));
    const unsigned b = grid.Add(At(partner + 0.5f, 0.5f, partner + 0.5f, 0.5f));
    const unsigned c = grid.Add(At(-0.5f, 0.5f, 0.5f, 0.5f));  // cell (0, 0) again, with a
    EXPECT_EQ(grid.FindCell(partner, 0), grid.GetBucketHead(0));  // the newer cell heads the chain
    // Both cells hang in bucket 0, so finding only this element shows that a lookup compares the
    // coordinates and does not stop at the bucket.
    EXPECT_EQ(std::vector<unsigned>{b}, Found(grid, Area(partner, 0.0f, partner, 0.0f)));
    // With the head gone, the bucket must point at the cell that followed it.
    grid.Remove(b);  // the head leaves
    EXPECT_EQ(grid.FindCell(0, 0), grid.GetBucketHead(0));
    EXPECT_EQ((std::vector<unsigned>{c, a}), Found(grid, Area(0.0f, 0.0f, 0.9f, 0.9f)));
    grid.Add(At(partner + 0.5f, 0.5f, partner + 0.5f, 0.5f));
    // Cell (0, 0) holds two elements, so it stays after this removal and is freed only by the next
    // one.
    grid.Remove(a);
    grid.Remove(c);  // now the tail leaves
    EXPECT_EQ(grid.FindCell(partner, 0), grid.GetBucketHead(0));
    // The remaining cell's next has to be cleared, or the chain would lead into a freed slot.
    EXPECT_EQ(Grid::None, grid.GetCell(grid.GetBucketHead(0)).next);
}

TEST(HashGridTest, BoundsThatCannotBeFiledLeaveTheElementInNoCell)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each of these bounds is refused when filing, yet the element stays live with its value and
    // index. In the height case, -32768.5 to 32767.5 truncates to rows -32768 to 32767, which is
    // 65,536 rows, one more than can be filed.
    const struct { const char* what; Box bounds; } cases[] = {
        {"empty box", Box()},
        {"minimum above maximum on y", Area(0.0f, 1.0f, 1.0f, 0.0f)},
        {"NaN", Area(0.0f, nan, 1.0f, 1.0f)},
        {"65,536 cells wide", Area(0.0f, 0.0f, 65536.0f, 0.0f)},
        {"65,536 cells high", Area(0.0f, -32768.5f, 0.0f, 32767.5f)},
        {"beyond the cell limit", Area(3e9f, 0.0f, 3e9f, 0.0f)},
        {"at -2^31", Area(-2147483648.0f, 0.0f, 0.0f, 0.0f)},
        {"infinite", Area(-std::numeric_limits<float>::infinity(), 0.0f, 0.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Grid grid(1.0f);
        const unsigned index = grid.Add(Item{c.bounds, 7});
        EXPECT_TRUE(grid.IsLive(index));
        EXPECT_EQ(7, grid.Get(index).id);
        EXPECT_EQ(0, grid.GetLinkSlotCount());
        EXPECT_TRUE(Found(grid, Area(-100.0f, -100.0f, 100.0f, 100.0f)).empty());

        // Moving it to sound bounds files it; back again unfiles it.
        grid.Get(index).bounds = Area(0.5f, 0.5f, 0.5f, 0.5f);
        grid.Update(index);
        EXPECT_EQ(std::vector<unsigned>{index}, Found(grid, Area(0.0f, 0.0f, 1.0f, 1.0f)));
        grid.Get(index).bounds = c.bounds;
        grid.Update(index);
        EXPECT_TRUE(Found(grid, Area(-100.0f, -100.0f, 100.0f, 100.0f)).empty());
        EXPECT_EQ(0, OccupiedCells(grid));
        grid.Remove(index);
        // An element that is in no cell still gives its slot back on Remove.
        EXPECT_EQ(static_cast<int32_t>(index), grid.GetFirstFreeElement());
    }

    // The widest rectangle the size fields hold is filed.
    Grid grid(1024.0f);
    // Dividing by 1024 gives -32767.5 to 32767.5, so columns -32767 to 32767: 65,535 cells, the
    // largest count an unsigned 16-bit value can hold.
    grid.Add(At(-1024.0f * 32767.5f, 0.0f, 1024.0f * 32767.5f, 0.0f));
    EXPECT_EQ(65535, grid.GetLinkSlotCount());
}

TEST(HashGridTest, QueriesReachTheEdgesOfTheCellRange)
{
    Grid grid(1.0f);
    // Floats of this size are 128 apart, so 2147483520 is the last one below 2^31 and its negative
    // the first one above -2^31. These are the outermost whole cells that a float coordinate can
    // reach here.
    const unsigned low = grid.Add(At(-2147483520.0f, 0.5f, -2147483520.0f, 0.5f));
    const unsigned high = grid.Add(At(2147483520.0f, 0.5f, 2147483520.0f, 0.5f));
    // The corner at -3e9 lies outside the int32 range. Filing refuses such bounds, but a query
    // still has to cover the cells that exist up to the edge.
    EXPECT_EQ(std::vector<unsigned>{low}, Found(grid, Area(-3e9f, 0.0f, -2147483520.0f, 0.9f)));
    EXPECT_EQ(-2147483520, grid.GetElement(static_cast<int32_t>(low)).cellX);
    EXPECT_EQ(std::vector<unsigned>{high}, Found(grid, Area(2147483520.0f, 0.0f, 3e9f, 0.9f)));
}

TEST(HashGridTest, TheElementIteratorSkipsFreedSlots)
{
    Grid grid(1.0f);
    for (int i = 0; i < 6; ++i)
        grid.Add(At(0.5f, 0.5f, 0.5f, 0.5f, i));
    // Frees the first slot, one in the middle and the last, so the iterator has to skip at Begin,
    // between elements and before the end.
    grid.Remove(0);
    grid.Remove(2);
    grid.Remove(5);
    std::vector<int> ids;
    Grid::Iterator it = grid.Begin();
    for (; it.IsValid(); it.Next())
    {
        ids.push_back(it.Get().id);
        EXPECT_EQ(static_cast<unsigned>(it.Get().id), it.GetIndex());
    }
    EXPECT_EQ((std::vector<int>{1, 3, 4}), ids);
    // A finished iterator rests on the number of slots, 6, and not just behind the last live
    // element at 4.
    EXPECT_EQ(6u, it.GetIndex());
}

TEST(HashGridTest, ReadsOfSlotsNeverHandedOutAnswerTheDefault)
{
    Grid grid(1.0f);
    grid.Add(At(0.5f, 0.5f, 0.5f, 0.5f, 4));
    EXPECT_FALSE(grid.IsLive(1));
    // Get returns something writable even for a slot that was never handed out, but the write does
    // not last, as the next read shows. Use IsLive to tell such a slot from a stored default.
    grid.Get(1).id = 9;
    EXPECT_EQ(0, grid.Get(1).id);
    const Grid& view = grid;
    EXPECT_EQ(0, view.Get(1000).id);
    EXPECT_EQ(4, view.Get(0).id);
}

TEST(HashGridTest, ACopyOwnsItsStorage)
{
    Grid grid(1.0f);
    const unsigned a = grid.Add(At(0.5f, 0.5f, 0.5f, 0.5f, 1));
    const unsigned b = grid.Add(At(2.5f, 0.5f, 2.5f, 0.5f, 2));
    Grid copy(grid);
    grid.Remove(a);
    grid.Get(b).bounds = Area(9.5f, 9.5f, 9.5f, 9.5f);
    grid.Update(b);
    // The original has lost one element and moved the other, and the copy must still find both in
    // their old cells.
    EXPECT_EQ((std::vector<unsigned>{a, b}), Found(copy, Area(0.0f, 0.0f, 3.0f, 1.0f)));
    EXPECT_EQ(1.0f, copy.GetCellSize());

    Grid assigned(8.0f);
    assigned = grid;
    EXPECT_EQ(std::vector<unsigned>{b}, Found(assigned, Area(0.0f, 0.0f, 10.0f, 10.0f)));
    // The cell size has to come along with the cells: the element is filed in (9, 9) for size 1,
    // while a grid that kept size 8 would look for it in cell (1, 1).
    EXPECT_EQ(1.0f, assigned.GetCellSize());
}

TEST(HashGridTest, NoHeapCallOnceTheArraysHaveGrown)
{
    Grid grid(2.0f);
    std::vector<unsigned> indices;
    for (int i = 0; i < 40; ++i)
        indices.push_back(grid.Add(At(i * 1.5f, 0.5f, i * 1.5f + 3.0f, 4.5f, i)));
    // The first round grows the arrays to their peak and the removals leave the slots on the free
    // lists. Each item takes 6 or 9 links there, against 4 after the Update below, so later rounds
    // need no more room.
    for (unsigned index : indices)
        grid.Remove(index);

    const uint32_t before = HeapCalls();
    for (int round = 0; round < 3; ++round)
    {
        // Clearing keeps the vector's capacity, so refilling it with 40 indices allocates nothing
        // inside the measured stretch.
        indices.clear();
        for (int i = 0; i < 40; ++i)
            indices.push_back(grid.Add(At(i * 1.5f, 0.5f, i * 1.5f + 3.0f, 4.5f, i)));
        for (unsigned index : indices)
        {
            grid.Get(index).bounds = Area(-3.0f, -3.0f, 1.0f, 1.0f);
            grid.Update(index);
        }
        int found = 0;
        // Counts by hand because Found would build a vector, whose allocations could disturb the
        // measurement.
        for (auto it = grid.Query(Area(-10.0f, -10.0f, 100.0f, 100.0f)); it.IsValid(); it.Next())
            ++found;
        EXPECT_EQ(40, found);
        const Grid& view = grid;
        EXPECT_TRUE(view.Query(Area(0.0f, 0.0f, 0.5f, 0.5f)).IsValid());
        for (unsigned index : indices)
            grid.Remove(index);
    }
    EXPECT_EQ(before, HeapCalls());
}

TEST(HashGridTest, AddingAnElementsOwnValueWhileTheArrayGrows)
{
    Grid grid(1.0f);
    grid.Add(At(0.5f, 0.5f, 0.5f, 0.5f, 11));
    for (int i = 0; i < 8; ++i)
    {
        // The argument refers into the grid's own element array, which may move when Add makes it
        // grow. Add must take the value before the old storage goes; eight rounds are there to
        // make growth happen at some of them.
        const unsigned index = grid.Add(grid.Get(0));
        EXPECT_EQ(11, grid.Get(index).id);
    }
    EXPECT_EQ(9u, Found(grid, Area(0.0f, 0.0f, 0.9f, 0.9f)).size());
}
