#include "collection/Array.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/Internal.h"
#include "object/InternalFactory.h"
#include "object/InternalPtr.h"
#include "system/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace PersistProbe
{
    // A persisted object with a number, a run of numbers and two pointers to other nodes.
    class Node : public Object::Internal
    {
        REFLECTED_TYPE(Node);

    public:
        void Persist(IO::Stream& stream) override
        {
            IO::Serializer serializer(stream, 1);
            serializer.Serialize(value);
            serializer.Serialize(numbers);
            serializer.Serialize(next);
            serializer.Serialize(other);
        }

        int32_t value = 0;
        Collection::Array<int32_t> numbers;
        Object::InternalPtr<Node> next;
        Object::InternalPtr<Node> other;
    };

    // Another persisted class, with no contents.
    class Leaf : public Object::Internal
    {
        REFLECTED_TYPE(Leaf);
    };

    // Reflected but not persisted.
    class Plain : public Object::Base
    {
        REFLECTED_TYPE(Plain);
    };

    REFLECTED_TYPE_DEFINE(Node, Object::Internal);
    REFLECTED_TYPE_DEFINE(Leaf, Object::Internal);
    REFLECTED_TYPE_DEFINE(Plain, Object::Base);
}

using PersistProbe::Leaf;
using PersistProbe::Node;
using Bytes = std::vector<uint8_t>;

namespace
{
    Object::InternalFactory& Registry() { return *Object::InternalFactory::Get(); }

    // One persistence pass writing: the header, then one block of version 0 whose fields the caller writes.
    Bytes Save(const std::function<void(IO::Serializer&)>& fields)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 16);
        Registry().ResetPersistState(stream);
        {
            IO::Serializer serializer(stream, 0);
            fields(serializer);
            EXPECT_FALSE(serializer.HasFailed());
        }
        Registry().ClearPersistState();
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // One persistence pass reading the form Save writes; true when the block read without failure.
    bool Load(const Bytes& bytes, const std::function<void(IO::Serializer&)>& fields)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        Registry().ResetPersistState(stream);
        bool failed;
        {
            IO::Serializer serializer(stream, 0);
            fields(serializer);
            failed = serializer.HasFailed();
        }
        Registry().ClearPersistState();
        return !failed;
    }

    // A pass written by hand: the header with the count, then a block holding pointer heads {present, index, id,
    // type}, each followed by what extra writes (the contents of an object at its first reference).
    struct Head
    {
        int32_t index;
        uint32_t id;
        uint32_t type;
        std::function<void(IO::Stream&)> extra;
    };

    Bytes Forge(int32_t count, const std::vector<Head>& heads)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        {
            IO::Serializer header(stream, 0);
            header.Serialize(count);
        }
        {
            IO::Serializer serializer(stream, 0);
            for (const Head& head : heads)
            {
                bool present = true;
                int32_t index = head.index;
                uint32_t id = head.id;
                uint32_t type = head.type;
                serializer.Serialize(present);
                serializer.Serialize(index);
                serializer.Serialize(id);
                serializer.Serialize(type);
                if (head.extra)
                    head.extra(stream);
            }
        }
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    void EmptyNode(IO::Stream& stream)
    {
        Node node;
        node.Persist(stream);
    }
}

TEST(InternalRegistry, RemovalMovesTheLastObjectIntoTheFreedSlot)
{
    int32_t base = Registry().GetObjectCount();
    Node* nodes[5];
    for (int32_t i = 0; i < 5; ++i)
    {
        nodes[i] = new Node();
        EXPECT_EQ(base + i, nodes[i]->GetIndex());
    }
    delete nodes[2];
    EXPECT_EQ(base + 4, Registry().GetObjectCount());
    EXPECT_EQ(base + 2, nodes[4]->GetIndex());
    EXPECT_EQ(base + 3, nodes[3]->GetIndex());

    // A copy is registered as an object of its own.
    Node copy(*nodes[0]);
    EXPECT_EQ(base + 4, copy.GetIndex());
    EXPECT_EQ(base + 5, Registry().GetObjectCount());

    for (int32_t i : {0, 1, 3, 4})
        delete nodes[i];
}

TEST(InternalPersistence, SharedObjectsAreWrittenOnceAndCyclesComeBackWithTheirIds)
{
    // a -> b twice, b -> a (cycle), c -> c (itself).
    Node* a = new Node();
    Node* b = new Node();
    Node* c = new Node();
    a->value = 11;
    a->next = b;
    a->other = b;
    b->value = 22;
    b->numbers.Add(7);
    b->next = a;
    c->value = 33;
    c->next = c;
    Object::InternalPtr<Node> first(a), second(b), third(c), none;
    uint32_t ids[3] = {a->GetId(), b->GetId(), c->GetId()};

    Bytes bytes = Save([&](IO::Serializer& s) {
        s.Serialize(first);
        s.Serialize(second);
        s.Serialize(third);
        s.Serialize(none);
    });
    // Each node's contents block (version 1) appears once: three objects.
    int32_t contents = 0;
    for (size_t i = 0; i + 12 <= bytes.size(); ++i)
    {
        uint32_t marker, version;
        std::memcpy(&marker, bytes.data() + i, 4);
        std::memcpy(&version, bytes.data() + i + 8, 4);
        contents += marker == 0xAAAAAAAAu && version == 1;
    }
    EXPECT_EQ(3, contents);
    // The null pointer is the last byte of the payload: a single 0.
    EXPECT_EQ(0, bytes[bytes.size() - 5]);
    delete a;
    delete b;
    delete c;

    Node held;
    int32_t before = Registry().GetObjectCount();
    Object::InternalPtr<Node> loaded[4];
    loaded[3] = &held;  // an absent pointer reads as null whatever it held
    ASSERT_TRUE(Load(bytes, [&](IO::Serializer& s) {
        for (auto& pointer : loaded)
            s.Serialize(pointer);
    }));
    EXPECT_EQ(before + 3, Registry().GetObjectCount());
    Node* la = loaded[0].Get();
    Node* lb = loaded[1].Get();
    Node* lc = loaded[2].Get();
    ASSERT_TRUE(la && lb && lc);
    EXPECT_TRUE(loaded[3].IsNull());
    EXPECT_EQ(11, la->value);
    EXPECT_EQ(22, lb->value);
    EXPECT_EQ(33, lc->value);
    ASSERT_EQ(1, lb->numbers.GetCount());
    EXPECT_EQ(7, lb->numbers[0]);
    EXPECT_EQ(lb, la->next.Get());
    EXPECT_EQ(lb, la->other.Get());
    EXPECT_EQ(la, lb->next.Get());
    EXPECT_EQ(lc, lc->next.Get());
    EXPECT_TRUE(lb->other.IsNull());
    EXPECT_EQ(ids[0], la->GetId());
    EXPECT_EQ(ids[1], lb->GetId());
    EXPECT_EQ(ids[2], lc->GetId());
    delete la;
    delete lb;
    delete lc;
}

TEST(InternalPersistence, DamagedReferencesFailTheLoadCleanly)
{
    Object::InternalFactory& registry = Registry();
    uint32_t nodeType = Node::TypeId();
    struct Case
    {
        const char* what;
        int32_t count;
        std::vector<Head> heads;
    };
    const Case cases[] = {
        {"index at the count", 2, {{2, 5, nodeType, EmptyNode}}},
        {"negative index", 2, {{-1, 5, nodeType, EmptyNode}}},
        {"negative count", -3, {{0, 5, nodeType, EmptyNode}}},
        {"count beyond the load budget", 0x10000000, {{0, 5, nodeType, EmptyNode}}},
        {"unregistered type", 2, {{0, 5, 0x1234567u, EmptyNode}}},
        {"type not persisted", 2, {{0, 5, PersistProbe::Plain::TypeId(), EmptyNode}}},
        {"abstract type", 2, {{0, 5, Object::Internal::TypeId(), EmptyNode}}},
        {"later reference with another id", 2, {{0, 5, nodeType, EmptyNode}, {0, 6, nodeType, nullptr}}},
        {"later reference with another type", 2, {{0, 5, nodeType, EmptyNode}, {0, 5, Leaf::TypeId(), nullptr}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes = Forge(c.count, c.heads);
        int32_t before = registry.GetObjectCount();
        std::vector<Object::InternalBasePtr> read(c.heads.size());
        bool ok = Load(bytes, [&](IO::Serializer& s) {
            for (auto& pointer : read)
                s.Serialize(pointer);
        });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(read.back().IsNull());
        // Only a first reference that read whole made an object.
        for (auto& pointer : read)
            delete pointer.Get();
        EXPECT_EQ(before, registry.GetObjectCount());
    }

    // A stored object of another class than the pointer's reads as null.
    Bytes bytes = Forge(1, {{0, 9, Leaf::TypeId(), nullptr}, {0, 9, Leaf::TypeId(), nullptr}});
    Object::InternalBasePtr leaf;
    Object::InternalPtr<Node> node;
    EXPECT_FALSE(Load(bytes, [&](IO::Serializer& s) {
        s.Serialize(leaf);
        s.Serialize(node);
    }));
    EXPECT_TRUE(leaf.IsValid());
    EXPECT_TRUE(node.IsNull());
    delete leaf.Get();
}

TEST(InternalPersistence, ARefusedLoadLeavesNoObjectThatNoOwnerKeeps)
{
    Object::InternalFactory& registry = Registry();
    Node older;
    const int32_t before = registry.GetObjectCount();
    // A node the caller keeps, then a Leaf where a Node pointer stands: the Leaf is made, the pointer refuses it and
    // nothing holds it.
    Bytes bytes = Forge(2, {{0, 10, Node::TypeId(), EmptyNode}, {1, 9, Leaf::TypeId(), nullptr}});
    Object::InternalPtr<Node> kept;
    Object::InternalPtr<Node> refused;
    EXPECT_FALSE(Load(bytes, [&](IO::Serializer& s) {
        s.Serialize(kept);
        s.Serialize(refused);
    }));
    ASSERT_TRUE(kept.IsValid());
    EXPECT_TRUE(refused.IsNull());
    EXPECT_EQ(before + 2, registry.GetObjectCount());

    // The owner deletes what it holds; objects of before the pass and of after it stay.
    delete kept.Get();
    Node later;
    EXPECT_EQ(1, registry.DeleteUnownedReadObjects());
    EXPECT_EQ(before + 1, registry.GetObjectCount());
    EXPECT_EQ(before - 1, older.GetIndex());
    EXPECT_EQ(before, later.GetIndex());
    EXPECT_EQ(0, registry.DeleteUnownedReadObjects());
}

// The objects a reading pass made can be searched for one a caller must refuse (one that nothing would own); objects
// from before the pass are never picked.
TEST(InternalPersistence, ASearchOfTheReadObjectsPicksOnlyWhatThePassMade)
{
    Object::InternalFactory& registry = Registry();
    Leaf older;
    Bytes bytes = Forge(2, {{0, 10, Node::TypeId(), EmptyNode}, {1, 9, Leaf::TypeId(), nullptr}});
    Object::InternalPtr<Node> node;
    Object::InternalPtr<Leaf> leaf;
    EXPECT_TRUE(Load(bytes, [&](IO::Serializer& s) {
        s.Serialize(node);
        s.Serialize(leaf);
    }));
    ASSERT_TRUE(leaf.IsValid());
    const auto isLeaf = [](const Object::Internal* object) { return object->IsDerivedFrom(Leaf::TypeId()); };
    EXPECT_EQ(leaf.Get(), registry.FindReadObject(isLeaf));
    delete leaf.Get();
    EXPECT_EQ(nullptr, registry.FindReadObject(isLeaf));
    delete node.Get();
}

// An owner that holds what it reads claims it: the first claim of a pass wins and a second (another owner's place
// naming the same object) is refused; the next pass starts with nothing claimed, objects of earlier passes included.
TEST(InternalPersistence, AnObjectIsClaimedOncePerPass)
{
    Object::InternalFactory& registry = Registry();
    Node* shared = new Node();
    Object::InternalPtr<Node> stored(shared);
    const Bytes bytes = Save([&](IO::Serializer& s) {
        s.Serialize(stored);
        s.Serialize(stored);
    });
    delete shared;

    Object::InternalPtr<Node> first, second;
    bool claims[3] = {};
    ASSERT_TRUE(Load(bytes, [&](IO::Serializer& s) {
        s.Serialize(first);
        claims[0] = registry.ClaimReadObject(first.Get());
        s.Serialize(second);
        claims[1] = registry.ClaimReadObject(second.Get());
        claims[2] = registry.ClaimReadObject(nullptr);
    }));
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_TRUE(claims[0]);
    EXPECT_FALSE(claims[1]);
    EXPECT_FALSE(claims[2]);

    Object::InternalPtr<Node> again[2];
    ASSERT_TRUE(Load(bytes, [&](IO::Serializer& s) {
        s.Serialize(again[0]);
        s.Serialize(again[1]);
        claims[0] = registry.ClaimReadObject(first.Get());
        claims[1] = registry.ClaimReadObject(again[0].Get());
    }));
    EXPECT_TRUE(claims[0]);
    EXPECT_TRUE(claims[1]);
    delete first.Get();
    delete again[0].Get();
}

// With the pointer check on, a writing pass follows only pointers to live objects: one that names a deleted object
// fails the pass without being read, and is counted with the class of the object whose contents held it. With every
// pointer live the checked pass writes what an unchecked one does.
TEST(InternalPersistence, ThePointerCheckStopsAtAPointerToADeletedObject)
{
    Object::InternalFactory& registry = Registry();
    Node holder;
    Node kept;
    Node* gone = new Node();
    holder.next = &kept;
    holder.other = gone;
    delete gone;
    Object::InternalPtr<Node> root(&holder);
    auto write = [&]() {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        registry.ResetPersistState(stream);
        bool failed = false;
        {
            IO::Serializer serializer(stream, 0);
            serializer.Serialize(root);
            failed = serializer.HasFailed();
        }
        registry.ClearPersistState();
        return failed ? Bytes() : Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    };
    registry.SetPointerCheck(true);
    EXPECT_TRUE(write().empty());
    registry.SetPointerCheck(false);
    EXPECT_EQ(1, registry.GetUnknownPointerCount());
    EXPECT_EQ(Node::TypeId(), registry.GetUnknownPointerHolder());

    holder.other = nullptr;
    const Bytes unchecked = write();
    registry.SetPointerCheck(true);
    const Bytes checked = write();
    registry.SetPointerCheck(false);
    EXPECT_FALSE(checked.empty());
    EXPECT_EQ(unchecked, checked);
    EXPECT_EQ(0, registry.GetUnknownPointerCount());
}

TEST(InternalPersistence, AStoredCountNoObjectFillsKeepsNoMemoryAfterThePass)
{
    // A count of a million that the pass's bytes still allow (a run of a million bytes follows), and no object.
    constexpr int32_t Count = 1000000;
    IO::MemoryStream stream;
    stream.Create(Count + (1 << 12));
    {
        IO::Serializer header(stream, 0);
        int32_t count = Count;
        header.Serialize(count);
    }
    {
        IO::Serializer serializer(stream, 0);
        std::vector<uint8_t> filler(Count, 0);
        serializer.Serialize(Count, filler.data());
    }
    const Bytes bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    const int32_t heapBefore = System::MemoryAllocator::Get()->GetBytesInUse();
    EXPECT_TRUE(Load(bytes, [](IO::Serializer& s) { s.Skip(); }));
    EXPECT_LT(System::MemoryAllocator::Get()->GetBytesInUse() - heapBefore, 1 << 16);
}

TEST(InternalClone, CopiesTheWholeContentsIntoANewObject)
{
    Node source;
    source.value = 5;
    for (int32_t i = 0; i < 3000; ++i)  // 12000 bytes: more than the old fixed buffer
        source.numbers.Add(i * 3);
    Object::Internal* made = source.Clone();
    ASSERT_NE(nullptr, made);
    ASSERT_TRUE(made->IsA(Node::TypeId()));
    Node* clone = static_cast<Node*>(made);
    EXPECT_EQ(5, clone->value);
    ASSERT_EQ(3000, clone->numbers.GetCount());
    EXPECT_EQ(2999 * 3, clone->numbers[2999]);
    EXPECT_NE(source.GetIndex(), clone->GetIndex());
    delete clone;

    // A pointer can be saved only inside a persistence pass: the clone fails and nothing is left behind.
    int32_t before = Registry().GetObjectCount();
    source.next = &source;
    EXPECT_EQ(nullptr, source.Clone());
    EXPECT_EQ(before, Registry().GetObjectCount());
}
