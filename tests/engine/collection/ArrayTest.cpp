/*
 * Checks the growable array: how its capacity follows its count, when elements are constructed and
 * destroyed, and how it copies, removes and aligns. Most tests work on plain ints, where capacity
 * and contents tell the story. Tests of element lifetime use Tracked, whose static counters are
 * zeroed before a fixture test and compared with zero after it, so a leaked or doubly destroyed
 * element fails the test that caused it. Values turns an array into a std::vector<int>, which lets
 * an expected content be written as one literal. The death test at the end stands outside the
 * fixture because its arrays live in a process that is meant to exit.
 */
#include "collection/Array.h"
#include "system/String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Collection::Array;

namespace
{
    // An element that knows whether it is alive: copying from a destroyed element, destroying one twice or leaving
    // one alive behind shows up in the checks and in the live count.
    struct Tracked
    {
        static constexpr uint32_t Alive = 0xA11CE;
        static constexpr uint32_t Dead = 0xDEAD;
        // The counters are static because the array creates and destroys elements out of the
        // test's sight. They are shared by all Tracked objects, including temporaries, so a live
        // count read in mid-test is exact just when no temporary is left.
        static int live;
        static int badCopies;
        static int badDestroys;

        int value;
        uint32_t state;

        // The value -1 marks a default-constructed element, so a test can tell it from one that
        // was copied from a fill value.
        Tracked() : value(-1), state(Alive) { ++live; }
        Tracked(int v) : value(v), state(Alive) { ++live; }
        Tracked(const Tracked& other) : value(other.value), state(Alive)
        {
            if (other.state != Alive)
                ++badCopies;
            ++live;
        }
        // Assignment needs a living object on both sides: writing into a slot that was never
        // constructed counts as a bad copy too. The live count stays as it is, since no object
        // begins or ends here.
        Tracked& operator=(const Tracked& other)
        {
            if (other.state != Alive || state != Alive)
                ++badCopies;
            value = other.value;
            return *this;
        }
        ~Tracked()
        {
            if (state != Alive)
                ++badDestroys;
            state = Dead;
            --live;
        }
        bool operator==(const Tracked& other) const { return value == other.value; }
    };
    int Tracked::live = 0;
    int Tracked::badCopies = 0;
    int Tracked::badDestroys = 0;

    class ArrayTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            Tracked::live = 0;
            Tracked::badCopies = 0;
            Tracked::badDestroys = 0;
        }
        // Runs after the test body has returned, so its local arrays are already destroyed and a
        // live count other than 0 means a missed or an extra destructor call.
        void TearDown() override
        {
            EXPECT_EQ(Tracked::live, 0);
            EXPECT_EQ(Tracked::badCopies, 0);
            EXPECT_EQ(Tracked::badDestroys, 0);
        }
    };

    // Four floats alone would need an alignment of 4; the alignas raises it to 16, which the array
    // has to pass on to its heap block.
    struct alignas(16) Wide
    {
        float lanes[4];
    };

    template <typename T>
    std::vector<int> Values(const Array<T>& array)
    {
        std::vector<int> values;
        for (int32_t i = 0; i < array.GetCount(); ++i)
            values.push_back(static_cast<int>(array[i]));
        return values;
    }

    // Tracked does not convert to int, so this overload reads the value field. Being a
    // non-template, it is preferred over the template above for the same argument.
    std::vector<int> Values(const Array<Tracked>& array)
    {
        std::vector<int> values;
        for (int32_t i = 0; i < array.GetCount(); ++i)
            values.push_back(array[i].value);
        return values;
    }
}

// An empty array owns no memory, and asking it for zero elements or clearing it must not allocate
// any.
TEST_F(ArrayTest, NewArrayHasNoBlock)
{
    Array<int> array;
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetData(), nullptr);
    array.SetCount(0);
    array.Clear();
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_EQ(array.GetCapacity(), 0);
}

// A full array that needs one more element gets room for three times the new count: 2 * 3 = 6, 7 *
// 3 = 21, 22 * 3 = 66, 67 * 3 = 201. The first element is the exception and gets a block of
// exactly 1.
TEST_F(ArrayTest, AppendingOneAtATimeTriplesTheNewCount)
{
    Array<int> array;
    std::vector<int> capacities;
    // 201 elements fill the last block exactly, so the recorded list ends with 201 and no further
    // growth starts.
    for (int i = 0; i < 201; ++i)
    {
        int before = array.GetCapacity();
        array.Add(i);
        if (array.GetCapacity() != before)
            capacities.push_back(array.GetCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{1, 6, 21, 66, 201}));
    for (int i = 0; i < 201; ++i)
        ASSERT_EQ(array[i], i);
}

TEST_F(ArrayTest, GrowthRuleTable)
{
    // Each case: fill to a full array of `count` elements (capacity == count), then one operation.
    struct Case
    {
        const char* name;
        int32_t count;
        // Lambdas without captures convert to this plain function pointer, so a case cannot depend
        // on anything but the array it is given.
        void (*operation)(Array<int>&);
        int32_t expectedCount;
        int32_t expectedCapacity;
    };
    // The rule looks at how far the request goes past the count, not at which method asks. From 4
    // full elements, a request for 5 gives 5 * 3 = 15, while 6 or 7 give just that many. From an
    // empty array, a request for 1 gives 1, not 3. Requests that fit leave the capacity alone.
    const Case cases[] = {
        {"SetCount(count + 2) fits exactly", 4, [](Array<int>& a) { a.SetCount(6); }, 6, 6},
        {"SetCount(count + 1) triples", 4, [](Array<int>& a) { a.SetCount(5); }, 5, 15},
        {"SetCount(1) on an empty array", 0, [](Array<int>& a) { a.SetCount(1); }, 1, 1},
        {"Add on an empty array", 0, [](Array<int>& a) { a.Add(7); }, 1, 1},
        {"SetCount(n, fill) to count + 1 triples", 4, [](Array<int>& a) { a.SetCount(5, 9); }, 5, 15},
        {"Reserve(count + 1) triples", 4, [](Array<int>& a) { a.Reserve(5); }, 4, 15},
        {"Reserve(count + 3) fits exactly", 4, [](Array<int>& a) { a.Reserve(7); }, 4, 7},
        {"Reserve(count) does nothing", 4, [](Array<int>& a) { a.Reserve(4); }, 4, 4},
        {"Reserve of a smaller number does nothing", 4, [](Array<int>& a) { a.Reserve(2); }, 4, 4},
        {"Reserve(1) on an empty array", 0, [](Array<int>& a) { a.Reserve(1); }, 0, 1},
        {"shrinking keeps the block", 4, [](Array<int>& a) { a.SetCount(1); }, 1, 4},
        {"SetCount(0) keeps the block", 4, [](Array<int>& a) { a.SetCount(0); }, 0, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Array<int> array;
        // Going from 0 straight to the wanted count gives a block of that size, which sets up the
        // full array the cases start from. The assertion below stops the test if this no longer
        // holds.
        array.SetCount(c.count, 3);
        ASSERT_EQ(array.GetCapacity(), c.count);
        c.operation(array);
        EXPECT_EQ(array.GetCount(), c.expectedCount);
        EXPECT_EQ(array.GetCapacity(), c.expectedCapacity);
        // Checks the old elements that are still there. Both bounds are needed: shrinking cases
        // leave fewer than c.count elements, and growing cases add elements that need not be 3.
        for (int32_t i = 0; i < c.count && i < array.GetCount(); ++i)
            EXPECT_EQ(array[i], 3);
    }
}

TEST_F(ArrayTest, AssignmentFitsTheSourceExactly)
{
    Array<int> source;
    for (int i = 0; i < 10; ++i)
        source.Add(i);  // capacity 21

    // The targets start on either side of the source's 10 elements, with capacities 1 and 100.
    // Both must end at 10, so assignment replaces even a block that would have been big enough.
    Array<int> small;
    small.Add(1);
    Array<int> large;
    large.SetCount(100);
    for (Array<int>* target : {&small, &large})
    {
        *target = source;
        EXPECT_EQ(target->GetCapacity(), 10);
        EXPECT_EQ(Values(*target), Values(source));
        EXPECT_NE(target->GetData(), source.GetData());
    }

    Array<int> copy(source);
    EXPECT_EQ(copy.GetCapacity(), 10);

    // The count + 1 rule never applies to assignment.
    Array<int> one;
    one.Add(5);
    Array<int> target;
    target = one;
    EXPECT_EQ(target.GetCapacity(), 1);

    // Assigning an empty array gives the block up, whereas SetCount(0) keeps it.
    large = Array<int>();
    EXPECT_EQ(large.GetData(), nullptr);
    EXPECT_EQ(large.GetCapacity(), 0);

    // Self-assignment must change nothing. The capacity shows it: an ordinary assignment would
    // have cut 21 down to 10, and releasing the block first would lose the values being copied.
    const int* before = source.GetData();
    Array<int>& alias = source;
    source = alias;
    EXPECT_EQ(source.GetData(), before);
    EXPECT_EQ(source.GetCapacity(), 21);
    EXPECT_EQ(Values(source), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(ArrayTest, ElementsLiveExactlyWithinTheCount)
{
    Array<Tracked> array;
    // The temporary fill value is gone at the end of this statement, so the 4 counted next are the
    // array's own elements.
    array.SetCount(4, Tracked(8));
    EXPECT_EQ(Tracked::live, 4);

    array.SetCount(2);
    EXPECT_EQ(Tracked::live, 2);
    EXPECT_EQ(array.GetCapacity(), 4);

    // Growing back within the capacity default-constructs in the same block.
    const Tracked* block = array.GetData();
    array.SetCount(4);
    EXPECT_EQ(array.GetData(), block);
    EXPECT_EQ(Values(array), (std::vector<int>{8, 8, -1, -1}));
    EXPECT_EQ(Tracked::live, 4);

    // Reallocation copies every element before the old block's elements are destroyed.
    array.SetCount(9, Tracked(2));
    EXPECT_NE(array.GetData(), block);
    // The five new elements are copies of the fill value, behind the four that were carried over.
    EXPECT_EQ(Values(array), (std::vector<int>{8, 8, -1, -1, 2, 2, 2, 2, 2}));
    EXPECT_EQ(Tracked::live, 9);

    Array<Tracked> copy(array);
    EXPECT_EQ(Tracked::live, 18);
    copy.Clear();
    EXPECT_EQ(Tracked::live, 9);

    // Moves the elements to a larger block. The spare 21 slots must stay raw memory, so neither
    // the live count nor the element count changes.
    array.Reserve(30);
    EXPECT_EQ(Tracked::live, 9);
    EXPECT_EQ(array.GetCount(), 9);
}

TEST_F(ArrayTest, AddingAnElementOfTheArrayItselfWhileItGrows)
{
    Array<Tracked> tracked;
    tracked.Add(Tracked(1));
    tracked.Add(Tracked(2));
    tracked.SetCount(6, tracked[1]);  // exactly full: capacity 6
    ASSERT_EQ(tracked.GetCount(), tracked.GetCapacity());
    // The argument refers into the block that this very call replaces. The new element has to be
    // copied before the old one is destroyed, otherwise the copy reads a dead element and
    // badCopies rises.
    tracked.Add(tracked[0]);
    EXPECT_EQ(Values(tracked), (std::vector<int>{1, 2, 2, 2, 2, 2, 1}));
    // The capacity is 7 * 3 = 21 by now, so 30 forces another block. The fill value again lies in
    // the old one and is needed for all 23 new elements.
    tracked.SetCount(30, tracked[6]);
    EXPECT_EQ(tracked[29].value, 1);

    Array<System::String> strings;
    strings.Add(L"first");
    strings.Add(strings[0]);  // full at 1, grows to 6
    EXPECT_EQ(strings.GetCount(), 2);
    EXPECT_TRUE(strings[1] == L"first");
}

TEST_F(ArrayTest, NewClassElementsInitialiseThemselves)
{
    Array<System::String> strings;
    // Without a fill value new class elements must be default-constructed; a String over raw
    // memory would hold a stray pointer.
    strings.SetCount(3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(strings[i].Get(), nullptr);
}

TEST_F(ArrayTest, RemoveAtMovesLaterElementsDownAndKeepsTheBlock)
{
    Array<int> array;
    for (int i = 0; i < 5; ++i)
        array.Add(i * 10);
    // Five adds leave a capacity of 6, so after the first removal slot 4 lies behind the count but
    // still inside the block and can be read through GetData.
    int32_t capacity = array.GetCapacity();

    array.RemoveAt(1);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 20, 30, 40}));
    // The vacated slot of plain data keeps its bytes.
    EXPECT_EQ(array.GetData()[4], 40);
    // Removing the last element leaves nothing to move down.
    array.RemoveAt(array.GetCount() - 1);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 20, 30}));
    array.RemoveAt(0);
    EXPECT_EQ(Values(array), (std::vector<int>{20, 30}));
    EXPECT_EQ(array.GetCapacity(), capacity);

    Array<int> one;
    one.Add(4);
    one.RemoveAt(0);
    EXPECT_EQ(one.GetCount(), 0);
    EXPECT_NE(one.GetData(), nullptr);

    // Elements with a destructor leave nothing alive behind the count.
    Array<Tracked> tracked;
    for (int i = 0; i < 4; ++i)
        tracked.Add(Tracked(i));
    tracked.RemoveAt(1);
    EXPECT_EQ(Values(tracked), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(Tracked::live, 3);
}

TEST_F(ArrayTest, RemoveValueRemovesEveryEqualElement)
{
    struct Case
    {
        std::vector<int> before;
        int value;
        std::vector<int> after;
    };
    // The cases are no match, nothing but matches, matches at both ends and side by side, and a
    // match at the front. Survivors keep their order: 5, 1, 5, 5, 2, 5 without 5 is 1, 2.
    const Case cases[] = {
        {{1, 2, 3}, 4, {1, 2, 3}},
        {{5, 5, 5, 5}, 5, {}},
        {{5, 1, 5, 5, 2, 5}, 5, {1, 2}},
        {{1, 2, 1, 3}, 1, {2, 3}},
    };
    for (const Case& c : cases)
    {
        Array<int> array;
        for (int v : c.before)
            array.Add(v);
        int32_t capacity = array.GetCapacity();
        array.RemoveValue(c.value);
        EXPECT_EQ(Values(array), c.after);
        EXPECT_EQ(array.GetCapacity(), capacity);
    }

    // The value may be an element of the array: the first element's value is removed everywhere.
    Array<int> array;
    for (int v : {7, 3, 7, 7, 4})
        array.Add(v);
    // The argument refers to slot 0, which the removal itself overwrites with 3. Comparing through
    // the reference after that would look for 3 instead of 7, so the value must be secured first.
    array.RemoveValue(array[0]);
    EXPECT_EQ(Values(array), (std::vector<int>{3, 4}));

    Array<Tracked> tracked;
    for (int v : {1, 2, 1, 3})
        tracked.Add(Tracked(v));
    tracked.RemoveValue(tracked[0]);
    EXPECT_EQ(Values(tracked), (std::vector<int>{2, 3}));
    EXPECT_EQ(Tracked::live, 2);
}

TEST_F(ArrayTest, BlocksHonourTheElementAlignment)
{
    Array<Wide> wide;
    // Ten adds pass through blocks of 1, 6 and 21 elements, so the alignment is checked on three
    // separate allocations.
    for (int i = 0; i < 10; ++i)
    {
        wide.Add(Wide{{1, 2, 3, 4}});
        ASSERT_EQ(reinterpret_cast<uintptr_t>(wide.GetData()) % 16, 0u);
    }
    Array<Wide> copy(wide);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.GetData()) % 16, 0u);
}

TEST_F(ArrayTest, IndexingWithUnsignedAndConst)
{
    Array<int> array;
    array.SetCount(3, 6);
    array[1u] = 9;
    const Array<int>& view = array;
    EXPECT_EQ(view[1], 9);
    EXPECT_EQ(view[2u], 6);
    EXPECT_EQ(view.GetData(), array.GetData());
}

TEST_F(ArrayTest, NestedArraysCopyDeeply)
{
    Array<Array<unsigned char>> outer;
    Array<unsigned char> inner;
    inner.SetCount(3, 0x5A);
    outer.Add(inner);
    outer.Add(inner);
    Array<Array<unsigned char>> copy(outer);
    // Copying the outer block byte by byte would leave both outer arrays pointing at the same
    // inner blocks, and this write would show up in the original.
    copy[0][0] = 1;
    EXPECT_EQ(outer[0][0], 0x5A);
    EXPECT_NE(copy[1].GetData(), outer[1].GetData());
    EXPECT_EQ(copy[1].GetCount(), 3);
}

TEST_F(ArrayTest, ElementsNeedADefaultConstructorOnlyForSetCountWithoutFill)
{
    struct Pinned
    {
        explicit Pinned(int v) : value(v) {}
        int value;
    };
    // Members of a class template are compiled when they are used, so this type works as long as
    // SetCount without a fill value is not called on it.
    Array<Pinned> array;
    array.Add(Pinned(3));
    array.SetCount(3, Pinned(4));
    // The array is full at 3, so this add also grows it while its argument lies in the old block.
    array.Add(array[0]);
    EXPECT_EQ(array.GetCount(), 4);
    EXPECT_EQ(array[2].value, 4);
    EXPECT_EQ(array[3].value, 3);
}

// A block whose size does not fit in 32 bits is more than the heap can give: the request reaches the heap with its
// true size and ends the process, instead of wrapping to a small block.
TEST(ArrayDeathTest, BlockSizeBeyond32BitsIsHeapExhaustion)
{
    const int exitCode = static_cast<int>(System::MemoryAllocator::FatalExitCode);
    // 0x20000001 elements of 8 bytes make 0x100000008 bytes; cut to 32 bits that would be a block
    // of 8. EXPECT_EXIT runs the statement in a process of its own and matches the message against
    // what that process writes to stderr.
    EXPECT_EXIT(
        {
            Array<int64_t> array;
            array.SetCount(0x20000001);  // 0x100000008 bytes
        },
        testing::ExitedWithCode(exitCode), "a request for 4294967304 bytes");
    EXPECT_EXIT(
        {
            Array<int64_t> array;
            array.Reserve(0x20000001);
        },
        testing::ExitedWithCode(exitCode), "a request for 4294967304 bytes");
}
