/*
 * Checks the ordered map and set, both balanced binary trees, for structure, lookup, removal,
 * copying and node allocation. MakeMap inserts keys in a given order, which decides the rotations.
 * Shape then shows the resulting tree as text, while VerifyTree recomputes heights, balances and
 * parent links and compares them with the stored ones. A long random run is held against std::set,
 * and string keys with their own less-than show what counts as an equal key. Reference counts and
 * a counting allocator track the lifetime of entries and nodes.
 */
#include "collection/Map.h"
#include "collection/Set.h"
#include "system/String.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <wchar.h>

using IntMap = Collection::Map<int, int>;
using IntSet = Collection::Set<int>;

namespace
{
    // Checks every structural rule of the tree below node and returns its height: parent links, key order, the
    // stored height and balance, and the balance bound.
    template <typename Node, typename KeyOf>
    int Verify(const Node* node, const Node* parent, int& count)
    {
        // A missing child has height -1, so a leaf comes out at 0 once the callers add 1 for the
        // step down.
        if (node == nullptr)
            return -1;
        ++count;
        EXPECT_EQ(node->parent, parent);
        if (node->left != nullptr)
        {
            EXPECT_TRUE(KeyOf::Get(node->left->entry) < KeyOf::Get(node->entry));
        }
        if (node->right != nullptr)
        {
            EXPECT_TRUE(KeyOf::Get(node->entry) < KeyOf::Get(node->right->entry));
        }
        // Both sides are measured from this node: with just a right leaf, left is 0 and right is
        // 1, which makes the height 1 and the balance 1. A positive balance means the right side
        // is deeper.
        int left = Verify<Node, KeyOf>(node->left, node, count) + 1;
        int right = Verify<Node, KeyOf>(node->right, node, count) + 1;
        EXPECT_EQ(node->height, std::max(left, right));
        EXPECT_EQ(node->balance, right - left);
        EXPECT_GE(node->balance, -1);
        EXPECT_LE(node->balance, 1);
        return std::max(left, right);
    }

    template <typename Tree>
    void VerifyTree(const Tree& tree)
    {
        using KeyOf = std::conditional_t<std::is_same_v<Tree, IntSet>, Collection::SetKeyOf<int>,
                                         Collection::MapKeyOf<int, int>>;
        // Verify adds one for each node it reaches, and the total must match the tree's own count,
        // so a lost subtree is noticed even when the rest is well formed.
        int count = 0;
        Verify<typename Tree::Node, KeyOf>(tree.GetRoot(), nullptr, count);
        EXPECT_EQ(count, tree.GetCount());
    }

    std::vector<int> Keys(const IntMap& map)
    {
        std::vector<int> keys;
        for (IntMap::ConstIterator it = map.GetFirst(); it.IsValid(); it.Next())
            keys.push_back(it->key);
        return keys;
    }

    // Stores ten times the key as the value, which lets a test recognise an original entry. The
    // order of the keys matters, since it determines the shape of the tree.
    IntMap MakeMap(std::initializer_list<int> keys)
    {
        IntMap map;
        for (int k : keys)
            map.Insert(k, k * 10);
        return map;
    }

    // A compact picture of a tree's shape: key(left,right), "-" for a missing child.
    std::string Shape(const IntMap::Node* node)
    {
        // A dash appears just where the other child exists: 5 with a lone right child 7 reads
        // 5(-,7), while a leaf is the bare key.
        if (node == nullptr)
            return "-";
        std::string text = std::to_string(node->entry.key);
        if (node->left == nullptr && node->right == nullptr)
            return text;
        return text + "(" + Shape(node->left) + "," + Shape(node->right) + ")";
    }

    // A path key ordered ignoring letter case, as resource paths are looked up. Its inherited operator== is the
    // case-sensitive one, so the map must find equal keys through less-than alone.
    struct PathKey : System::String
    {
        PathKey(const wchar_t* text) : System::String(text) {}
        bool operator<(const PathKey& other) const
        {
            // A null key sorts before all text. Testing the other side first makes null against
            // null come out false, so two null keys count as equal, and _wcsicmp is never given a
            // null pointer.
            if (other.Get() == nullptr)
                return false;
            if (Get() == nullptr)
                return true;
            return _wcsicmp(Get(), other.Get()) < 0;
        }
    };

    struct alignas(16) WideValue
    {
        float lanes[4];
    };
}

TEST(MapTest, AscendingInsertsRotateLeftOnce)
{
    // After 1 and 2 the tree leans right; adding 3 gives the root a balance of 2, and one left
    // rotation lifts 2 to the top.
    IntMap map = MakeMap({1, 2, 3});
    const IntMap::Node* root = map.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Shape(root), "2(1,3)");
    EXPECT_EQ(root->height, 1);
    EXPECT_EQ(root->left->height, 0);
    EXPECT_EQ(root->right->height, 0);
    EXPECT_EQ(root->balance, 0);
    EXPECT_EQ(root->left->balance, 0);
    EXPECT_EQ(root->right->balance, 0);
    VerifyTree(map);
}

TEST(MapTest, ZigZagInsertsRotateTwice)
{
    // Here 2 ends up as the right child of 1, below 3. A single rotation at 3 would keep the tree
    // three levels deep, so 1 and 2 are rotated first and then 3.
    IntMap map = MakeMap({3, 1, 2});
    EXPECT_EQ(Shape(map.GetRoot()), "2(1,3)");
    EXPECT_EQ(map.GetRoot()->height, 1);
    VerifyTree(map);

    IntMap mirror = MakeMap({1, 3, 2});
    EXPECT_EQ(Shape(mirror.GetRoot()), "2(1,3)");
    VerifyTree(mirror);
}

TEST(MapTest, InsertingAPresentKeyKeepsTheFirstEntry)
{
    IntMap map = MakeMap({5, 2, 8});
    // Keeps the iterator from before the second insert, to show that Insert hands back the
    // existing node and leaves its value at 20.
    IntMap::Iterator first = map.Find(2);
    IntMap::Iterator again = map.Insert(2, 999);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->value, 20);
    EXPECT_EQ(map.GetCount(), 3);

    // Setting a value whether or not the key is present: insert, then assign through the iterator.
    map.Insert(2, 0)->value = 21;
    map.Insert(4, 0)->value = 41;
    EXPECT_EQ(map.Find(2)->value, 21);
    EXPECT_EQ(map.Find(4)->value, 41);
    EXPECT_FALSE(map.Find(3).IsValid());
}

TEST(MapTest, RemovingANodeWithTwoChildrenTakesTheNextSmallerKey)
{
    IntMap map = MakeMap({1, 2, 3, 4, 5, 6, 7});
    ASSERT_EQ(Shape(map.GetRoot()), "4(2(1,3),6(5,7))");

    // The replacement (3) lies below the left child: its parent keeps its left subtree.
    map.RemoveKey(4);
    // 3 takes the place of 4, and 2 loses its right child but keeps 1. The heights on the way up
    // from 2 must be updated, which VerifyTree confirms.
    EXPECT_EQ(Shape(map.GetRoot()), "3(2(1,-),6(5,7))");
    VerifyTree(map);

    // The replacement is the left child itself.
    map.RemoveKey(6);
    EXPECT_EQ(Shape(map.GetRoot()), "3(2(1,-),5(-,7))");
    VerifyTree(map);
    EXPECT_EQ(Keys(map), (std::vector<int>{1, 2, 3, 5, 7}));
}

TEST(MapTest, RebalancingAfterRemovalClimbsToTheRoot)
{
    IntMap map = MakeMap({1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(Shape(map.GetRoot()), "4(2(1,3),6(5,7(-,8)))");
    map.RemoveKey(1);
    // The root is now at balance 1, with heights 1 on the left and 2 on the right, so no rotation
    // is due yet.
    EXPECT_EQ(Shape(map.GetRoot()), "4(2(-,3),6(5,7(-,8)))");
    // Removing the leaf 3 leaves the root two levels out of balance: the root rotates.
    map.RemoveKey(3);
    // With 3 gone the root's balance is 3 - 1 = 2. A left rotation lifts 6, and its former left
    // child 5 moves over to become the right child of 4.
    EXPECT_EQ(Shape(map.GetRoot()), "6(4(2,5),7(-,8))");
    VerifyTree(map);
}

TEST(MapTest, RemovalCases)
{
    IntMap map = MakeMap({9});
    map.RemoveKey(9);
    EXPECT_EQ(map.GetRoot(), nullptr);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_FALSE(map.GetFirst().IsValid());

    IntMap pair = MakeMap({1, 2});
    pair.Remove(pair.Find(1).GetNode());  // root with only a right child
    EXPECT_EQ(Shape(pair.GetRoot()), "2");
    // The child that moves up to the root must forget its removed parent, or an iterator climbing
    // through it would follow a dead pointer.
    EXPECT_EQ(pair.GetRoot()->parent, nullptr);

    IntMap other = MakeMap({2, 1});
    other.RemoveKey(2);  // root with only a left child
    EXPECT_EQ(Shape(other.GetRoot()), "1");
    // Removing an absent key must leave the tree and its count unchanged.
    other.RemoveKey(42);
    EXPECT_EQ(other.GetCount(), 1);
}

TEST(MapTest, RandomInsertsAndRemovalsKeepTheTreeValid)
{
    // The fixed seed makes each run perform the same sequence, so a failure can be repeated.
    std::mt19937 random(12345);
    IntMap map;
    std::set<int> reference;
    for (int step = 0; step < 4000; ++step)
    {
        // With just 500 possible keys, 4000 steps hit many keys that are already present, or
        // already gone, and exercise those paths too.
        int key = static_cast<int>(random() % 500);
        // About two steps in three insert, which keeps the tree well filled while removals go on.
        if (random() % 3 != 0)
        {
            map.Insert(key, key);
            reference.insert(key);
        }
        else
        {
            map.RemoveKey(key);
            reference.erase(key);
        }
        // The full check visits all nodes, so it runs at intervals; the check after the loop
        // covers the final state.
        if (step % 97 == 0)
        {
            VerifyTree(map);
            ASSERT_EQ(Keys(map), std::vector<int>(reference.begin(), reference.end()));
        }
    }
    VerifyTree(map);
    EXPECT_EQ(Keys(map), std::vector<int>(reference.begin(), reference.end()));

    // Draining through Remove(node) of arbitrary entries.
    while (map.GetCount() > 0)
    {
        IntMap::Iterator it = map.GetFirst();
        // The remainder lies between 0 and count - 1, so the iterator stops on an existing entry.
        // The loop condition keeps the count above 0, which the division needs.
        for (uint32_t skip = random() % static_cast<uint32_t>(map.GetCount()); skip > 0; --skip)
            it.Next();
        map.Remove(it.GetNode());
        // Also true when the count reaches 0, so the emptied tree is verified as well.
        if (map.GetCount() % 50 == 0)
            VerifyTree(map);
    }
    EXPECT_EQ(map.GetRoot(), nullptr);
}

TEST(MapTest, IterationEnds)
{
    IntMap empty;
    EXPECT_FALSE(empty.GetFirst().IsValid());
    EXPECT_FALSE(empty.GetLast().IsValid());

    IntMap map = MakeMap({20, 10, 30, 25});
    IntMap::Iterator last = map.GetLast();
    EXPECT_EQ(last->key, 30);
    // Stepping past the greatest key must end the iteration instead of climbing back into the
    // tree.
    last.Next();
    EXPECT_FALSE(last.IsValid());
    EXPECT_EQ(map.GetFirst()->key, 10);
    EXPECT_EQ(Keys(map), (std::vector<int>{10, 20, 25, 30}));
}

TEST(MapTest, CopiesHaveTheirOwnNodesWithTheSameShape)
{
    IntMap source = MakeMap({5, 3, 8, 1, 4, 9, 2});
    IntMap copy(source);
    EXPECT_EQ(copy.GetCount(), source.GetCount());
    EXPECT_EQ(Shape(copy.GetRoot()), Shape(source.GetRoot()));
    // Equal heights and balances at different node addresses show that the copy reproduces the
    // structure without sharing nodes.
    for (IntMap::Iterator a = source.GetFirst(), b = copy.GetFirst(); a.IsValid(); a.Next(), b.Next())
    {
        EXPECT_NE(a.GetNode(), b.GetNode());
        EXPECT_EQ(a.GetNode()->height, b.GetNode()->height);
        EXPECT_EQ(a.GetNode()->balance, b.GetNode()->balance);
    }
    VerifyTree(copy);
    // Emptying the copy must leave the source whole, which the key list after it confirms.
    copy.Clear();
    EXPECT_EQ(copy.GetRoot(), nullptr);
    EXPECT_EQ(Keys(source), (std::vector<int>{1, 2, 3, 4, 5, 8, 9}));

    IntMap target = MakeMap({100, 200});
    target = source;
    EXPECT_EQ(Shape(target.GetRoot()), Shape(source.GetRoot()));
    target = IntMap();
    EXPECT_EQ(target.GetCount(), 0);

    // Self-assignment must keep the very same root node, not rebuild the tree from nodes it has
    // just freed.
    const IntMap::Node* root = source.GetRoot();
    IntMap& alias = source;
    source = alias;
    EXPECT_EQ(source.GetRoot(), root);
}

TEST(MapTest, CompareGivesTheThreeWayOrder)
{
    EXPECT_EQ(Collection::Compare(1, 2), -1);
    EXPECT_EQ(Collection::Compare(2, 1), 1);
    EXPECT_EQ(Collection::Compare(2, 2), 0);
    // Subtracting would give the wrong sign: 0 - 0xFFFFFFFF wraps to 1 in 32 unsigned bits,
    // although 0 is the smaller value.
    EXPECT_EQ(Collection::Compare(0u, 0xFFFFFFFFu), -1);
    EXPECT_EQ(Collection::Compare(System::String(), System::String(L"")), -1);
    // The result is 0 because neither key is less than the other; the inherited equality would
    // call these two different.
    EXPECT_EQ(Collection::Compare(PathKey(L"A\\B"), PathKey(L"a\\b")), 0);
}

TEST(MapTest, StringKeysOrderNullThenEmptyThenText)
{
    Collection::Map<System::String, int> map;
    map.Insert(System::String(L"b"), 3);
    map.Insert(System::String(L"a"), 2);
    map.Insert(System::String(L""), 1);
    map.Insert(System::String(), 0);
    map.Insert(System::String(), 99);  // two null keys are one key
    map.Insert(System::String(L"B"), 4);  // case matters: 'B' sorts before 'a'
    EXPECT_EQ(map.GetCount(), 5);

    std::vector<int> order;
    for (auto it = map.GetFirst(); it.IsValid(); it.Next())
        order.push_back(it->value);
    // In key order these are null, the empty text, B, a and b. The 0 in front also shows that the
    // second null key did not replace the first entry's value with 99.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 4, 2, 3}));
    EXPECT_EQ(map.Find(System::String())->value, 0);
    EXPECT_EQ(map.Find(System::String(L""))->value, 1);
}

TEST(MapTest, PathKeysDifferingInLetterCaseAreOneKey)
{
    Collection::Map<PathKey, int> cache;
    cache.Insert(PathKey(L"Data\\Dialog\\Main.rsc:resource"), 1);
    cache.Insert(PathKey(L"data\\Terrain.rsc"), 2);
    // Differs from the first key just in letter case, so nothing is added and the stored value
    // stays 1.
    cache.Insert(PathKey(L"DATA\\DIALOG\\MAIN.RSC:RESOURCE"), 3);
    EXPECT_EQ(cache.GetCount(), 2);
    auto it = cache.Find(PathKey(L"data\\dialog\\main.rsc:Resource"));
    ASSERT_TRUE(it.IsValid());
    EXPECT_EQ(it->value, 1);
    cache.RemoveKey(PathKey(L"DATA\\terrain.RSC"));
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_FALSE(cache.Find(PathKey(L"data\\Terrain.rsc")).IsValid());
}

TEST(MapTest, EntriesAreReleasedWithTheirNodes)
{
    System::String text(L"value");
    // Steps back from the characters to the StringInfo header in front of them to read the count.
    auto references = [&] { return (reinterpret_cast<const System::StringInfo*>(text.Get()) - 1)->referenceCount; };
    {
        Collection::Map<int, System::String> map;
        for (int i = 0; i < 10; ++i)
            map.Insert(i, text);
        // Ten entries and the local string hold one reference each.
        EXPECT_EQ(references(), 11);
        map.Insert(3, text);  // present: nothing is stored
        EXPECT_EQ(references(), 11);
        map.RemoveKey(4);
        EXPECT_EQ(references(), 10);
        {
            Collection::Map<int, System::String> copy(map);
            // The copy holds its own nine references on top of the ten already there.
            EXPECT_EQ(references(), 19);
        }
        map.Clear();
        EXPECT_EQ(references(), 1);
        // Leaves one entry for the map's destructor to release at the end of the scope.
        map.Insert(1, text);
    }
    EXPECT_EQ(references(), 1);
}

TEST(MapTest, WideValuesAreAligned)
{
    Collection::Map<int, WideValue> map;
    for (int i = 0; i < 20; ++i)
    {
        auto it = map.Insert(i, WideValue{{1, 2, 3, 4}});
        // The value sits inside a node, so both the node's layout and the block it is placed in
        // have to respect the 16-byte alignment.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&it->value) % 16, 0u);
    }
}

TEST(SetTest, KeysAreUniqueAndOrdered)
{
    IntSet set;
    for (int k : {3, 1, 2, 3, 1})
        set.Insert(k);
    EXPECT_EQ(set.GetCount(), 3);
    EXPECT_EQ(*set.GetFirst(), 1);
    EXPECT_EQ(*set.GetLast(), 3);
    EXPECT_EQ(set.GetRoot()->entry, 2);
    VerifyTree(set);

    // Copied before the removal, so that 2 must still be found here after it is gone from the
    // original.
    IntSet copy(set);
    set.RemoveKey(2);
    std::vector<int> keys;
    for (IntSet::ConstIterator it = set.GetFirst(); it.IsValid(); it.Next())
        keys.push_back(*it);
    EXPECT_EQ(keys, (std::vector<int>{1, 3}));
    VerifyTree(set);
    EXPECT_TRUE(copy.Find(2).IsValid());
    EXPECT_EQ(copy.GetCount(), 3);

    Collection::Set<System::String> names;
    names.Insert(System::String(L"x"));
    EXPECT_TRUE(names.Find(System::String(L"x")).IsValid());
    EXPECT_FALSE(names.Find(System::String(L"X")).IsValid());
}

namespace
{
    // A node allocator with state: counts what it hands out and takes back, on the engine heap.
    struct CountingAllocator
    {
        // A pointer, so that copies of the allocator, such as the one a tree keeps, update the
        // same counter. It must be set before the first Allocate or Free, as both use it without a
        // check.
        int* live = nullptr;

        void* Allocate(size_t size, int32_t alignment)
        {
            ++*live;
            return System::MemoryAllocator::MemAlloc(size, alignment);
        }
        void Free(void* pointer)
        {
            --*live;
            System::MemoryAllocator::MemFree(pointer);
        }
    };
}

TEST(SetTest, NodesComeFromTheTreesOwnAllocator)
{
    // The engine heap's allocator takes no room in the tree.
    static_assert(sizeof(IntSet) == sizeof(void*) + sizeof(void*));
    // Keys and values live in the nodes, so a tree object is the same size whatever it stores.
    static_assert(sizeof(IntMap) == sizeof(IntSet));

    int live = 0;
    int copyLive = 0;
    {
        Collection::Set<int, CountingAllocator> set(CountingAllocator{&live});
        for (int k : {5, 3, 8, 1, 4, 3})
            set.Insert(k);
        // Six inserts with 3 given twice make five nodes; a duplicate must not leave an allocated
        // node behind.
        EXPECT_EQ(live, 5);
        set.RemoveKey(3);
        EXPECT_EQ(live, 4);
        {
            // A copy takes its nodes from the source's allocator; an assigned tree keeps its own.
            Collection::Set<int, CountingAllocator> copy(set);
            // Four nodes of the original and four of the copy, all counted by the same counter.
            EXPECT_EQ(live, 8);
            Collection::Set<int, CountingAllocator> assigned(CountingAllocator{&copyLive});
            assigned = set;
            // The assigned set was built with its own counter, so its four nodes appear there and
            // the shared count stays at 8.
            EXPECT_EQ(copyLive, 4);
            EXPECT_EQ(live, 8);
        }
        // Both inner sets are destroyed by now, and each has returned its nodes to the allocator
        // they came from.
        EXPECT_EQ(live, 4);
        EXPECT_EQ(copyLive, 0);
        set.Clear();
        EXPECT_EQ(live, 0);
        // The set keeps its allocator through Clear and can be filled again; this last node is
        // returned by the destructor.
        set.Insert(2);
        EXPECT_EQ(live, 1);
    }
    EXPECT_EQ(live, 0);
}
