/*
 * Checks the doubly linked list: adding and removing at both ends and in the middle, copying, and
 * the release of stored values. Make builds a list from literals and Walk reads one back, testing
 * the backward links and the count on the way, so most tests end in a Walk compared with the
 * expected values. Tests that care about node identity hold raw node pointers across a change. The
 * last test uses a string's reference count to see when nodes let go of their values.
 */
#include "collection/LinkedList.h"
#include "system/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using List = Collection::LinkedList<int, Collection::DefaultAllocator>;

namespace
{
    // The values front to back, after checking every link against the list's ends and count.
    std::vector<int> Walk(const List& list)
    {
        std::vector<int> values;
        // Starts as null because the front node must have no predecessor; after that each node has
        // to point back at the one just visited.
        const List::Node* previous = nullptr;
        for (List::ConstIterator it = list.GetFirst(); it.IsValid(); it.Next())
        {
            EXPECT_EQ(it.GetNode()->previous, previous);
            previous = it.GetNode();
            values.push_back(*it);
        }
        // A node that was unlinked without the count being lowered, or the other way round, shows
        // up here.
        EXPECT_EQ(static_cast<int32_t>(values.size()), list.GetCount());
        EXPECT_EQ(list.IsEmpty(), values.empty());
        return values;
    }

    List Make(std::initializer_list<int> values)
    {
        List list;
        for (int v : values)
            list.AddLast(v);
        return list;
    }
}

TEST(LinkedListTest, FirstAddOnAnEmptyListIsBothEnds)
{
    // On an empty list the new node becomes front and back at once, whichever method adds it, so
    // both run through the same checks.
    for (bool atEnd : {true, false})
    {
        List list;
        List::Iterator it = atEnd ? list.AddLast(5) : list.AddFirst(5);
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetFirst(), it);
        EXPECT_EQ(it.GetNode()->previous, nullptr);
        EXPECT_EQ(it.GetNode()->next, nullptr);
        EXPECT_EQ(Walk(list), (std::vector<int>{5}));
    }
}

TEST(LinkedListTest, AddsAtBothEndsKeepOrder)
{
    List list;
    list.AddLast(2);
    list.AddFirst(1);
    list.AddLast(3);
    list.AddFirst(0);
    EXPECT_EQ(Walk(list), (std::vector<int>{0, 1, 2, 3}));
}

TEST(LinkedListTest, RemoveTakesTheFrontMostEqualValue)
{
    struct Case
    {
        std::vector<int> before;
        int value;
        std::vector<int> after;
    };
    // Covers the sole node, the front, the back, the middle and a value that is absent. The first
    // three change an end of the list, the fourth just the neighbours' links, and the last must
    // leave everything alone.
    const Case cases[] = {
        {{7}, 7, {}},
        {{1, 2, 3}, 1, {2, 3}},
        {{1, 2, 3}, 3, {1, 2}},
        {{1, 2, 3}, 2, {1, 3}},
        {{1, 2, 3}, 9, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        List list;
        for (int v : c.before)
            list.AddLast(v);
        list.Remove(c.value);
        EXPECT_EQ(Walk(list), c.after);
    }

    // With a value stored twice, the node nearer the front goes; the later one stays where it was.
    List list = Make({4, 8, 4, 9});
    // The third node, holding the second 4. Comparing its address later proves that the front 4
    // was unlinked, which the values 8, 4, 9 confirm by their order.
    List::Node* laterFour = list.GetFirst().GetNode()->next->next;
    list.Remove(4);
    EXPECT_EQ(Walk(list), (std::vector<int>{8, 4, 9}));
    EXPECT_EQ(list.GetFirst().GetNode()->next, laterFour);

    List single = Make({3});
    single.Remove(3);
    EXPECT_FALSE(single.GetFirst().IsValid());
}

TEST(LinkedListTest, RemoveNodeRelinksNeighbours)
{
    List list = Make({1, 2, 3, 4});
    // This pointer stays in use through all the removals below, so removing other nodes must
    // neither move nor replace this one.
    List::Node* second = list.GetFirst().GetNode()->next;
    list.RemoveNode(second->next);  // 3
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 2, 4}));
    list.RemoveNode(list.GetFirst().GetNode());
    EXPECT_EQ(list.GetFirst().GetNode(), second);
    EXPECT_EQ(Walk(list), (std::vector<int>{2, 4}));
    EXPECT_EQ(list.RemoveLast(), 4);
    // The node that becomes last must drop its link to the freed one, or a walk would run into
    // released memory.
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(Walk(list), (std::vector<int>{2}));
    list.AddLast(6);  // the new last hangs on the remaining node
    EXPECT_EQ(Walk(list), (std::vector<int>{2, 6}));
}

TEST(LinkedListTest, AddLastAndRemoveLastMakeAStack)
{
    Collection::LinkedList<System::String, Collection::DefaultAllocator> stack;
    stack.AddLast(L"a");
    stack.AddLast(L"b");
    stack.AddLast(L"c");
    std::wstring popped;
    // Values come off the back, so the last one added is popped first and a, b, c reads c, b, a.
    while (!stack.IsEmpty())
        popped += stack.RemoveLast().Get();
    EXPECT_EQ(popped, L"cba");
    EXPECT_EQ(stack.GetCount(), 0);
    EXPECT_FALSE(stack.GetFirst().IsValid());
}

TEST(LinkedListTest, CopiesHaveTheirOwnNodes)
{
    List source = Make({1, 2, 3});
    List copy(source);
    EXPECT_EQ(Walk(copy), (std::vector<int>{1, 2, 3}));
    // Steps through both lists together and tests just the first iterator, which relies on the
    // equal length established by the Walk above.
    for (List::Iterator a = source.GetFirst(), b = copy.GetFirst(); a.IsValid(); a.Next(), b.Next())
        EXPECT_NE(a.GetNode(), b.GetNode());

    // The target starts with two nodes of its own, which assignment must replace rather than
    // append to.
    List target = Make({9, 9});
    target = source;
    EXPECT_EQ(Walk(target), (std::vector<int>{1, 2, 3}));
    *target.GetFirst() = 100;
    EXPECT_EQ(Walk(source), (std::vector<int>{1, 2, 3}));

    // Self-assignment has to keep the existing nodes; clearing the target first would empty the
    // source as well.
    List::Node* first = source.GetFirst().GetNode();
    List& alias = source;
    source = alias;
    EXPECT_EQ(source.GetFirst().GetNode(), first);
    EXPECT_EQ(Walk(source), (std::vector<int>{1, 2, 3}));
}

TEST(LinkedListTest, ValuesAreReleasedWithTheirNodes)
{
    System::String text(L"shared");
    // The string's StringInfo header lies directly in front of its characters, so one step back
    // from the text pointer reaches the reference count.
    auto references = [&] { return (reinterpret_cast<const System::StringInfo*>(text.Get()) - 1)->referenceCount; };
    {
        Collection::LinkedList<System::String, Collection::DefaultAllocator> list;
        list.AddLast(text);
        list.AddLast(text);
        list.AddFirst(text);
        // One reference belongs to the local string and one to each of the three nodes.
        EXPECT_EQ(references(), 4);
        list.Remove(text);
        EXPECT_EQ(references(), 3);
        list.Clear();
        EXPECT_EQ(references(), 1);
        // Left in the list on purpose, so that the destructor at the end of the scope has a node
        // to release.
        list.AddLast(text);
    }
    EXPECT_EQ(references(), 1);
}
