/*
 * Checks that an entity and its components survive saving and loading, that a load adds what the
 * entity's kind has gained since, and that damaged bytes leave nothing malformed behind. Some
 * tests save a built entity and load the bytes; others forge the bytes with the helpers below,
 * which follow the persistence format by hand. In that format an object's contents stand directly
 * after the first reference to it, and later references to the same index carry no contents.
 * Forged blocks must therefore nest and end in the order the reader expects.
 */
#include "EntityFixture.h"

#include "entity/InteractComponent.h"
#include "entity/InteractDescription.h"
#include "entity/PickingComponent.h"
#include "entity/PickingDescription.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace EntityFixture;
using Calls = std::vector<std::string>;

namespace
{
    std::vector<uint32_t> TypesOf(const ComponentEntity& entity)
    {
        std::vector<uint32_t> types;
        for (int32_t i = 0; i < entity.GetComponents().GetCount(); ++i)
            types.push_back(entity.GetComponents()[i]->Type());
        return types;
    }

    // Every listed component is a component of this entity, listed once.
    void ExpectOwnedOnce(const ComponentEntity& entity)
    {
        // The assertion on null leaves this helper before the pointer is used. Listing a component
        // twice matters because an entity deletes what it lists, so a duplicate would be deleted
        // twice.
        const Collection::Array<Component*>& components = entity.GetComponents();
        for (int32_t i = 0; i < components.GetCount(); ++i)
        {
            ASSERT_NE(nullptr, components[i]);
            EXPECT_TRUE(components[i]->IsDerivedFrom(Component::TypeId()));
            EXPECT_EQ(&entity, components[i]->entity);
            // Comparing with the earlier entries alone is enough to cover each pair once.
            for (int32_t j = 0; j < i; ++j)
                EXPECT_NE(components[j], components[i]);
        }
    }

    // A persistence pass written by hand: the header's object count, then the block holding the entity at index 0,
    // whose component list the caller writes between the absent kind and the word.
    constexpr uint32_t EntityId = 0x1001;

    // Writes the reference alone. If it is the first one to this index, the caller has to write
    // the object's contents straight after it. The values are passed by reference because the same
    // Serialize call fills them when reading, so the constants need a variable to stand in.
    void WriteReference(IO::Serializer& serializer, int32_t index, uint32_t id, uint32_t type)
    {
        bool present = true;
        serializer.Serialize(present);
        serializer.Serialize(index);
        serializer.Serialize(id);
        serializer.Serialize(type);
    }

    // A null pointer is the single flag false; no index, id or type follows it.
    void WriteAbsent(IO::Serializer& serializer)
    {
        bool present = false;
        serializer.Serialize(present);
    }

    // What a probe component writes at its first reference: its entity, its word, no description, its number.
    void WriteProbeContents(IO::Stream& stream, int32_t entityIndex, uint32_t entityId)
    {
        {
            // This block has to end before the next one begins: the base component's part and the
            // probe's part stand one after the other, each with its own version, 0 and then 1.
            IO::Serializer component(stream, 0);
            // In the usual case this names entity 0, whose reading is already under way, so it is
            // a reference back and no contents follow.
            WriteReference(component, entityIndex, entityId, ComponentEntity::TypeId());
            uint32_t flags = 0;
            component.Serialize(flags);
            WriteAbsent(component);
        }
        IO::Serializer probe(stream, 1);
        int32_t value = 7;
        probe.Serialize(value);
    }

    Bytes ForgeEntity(int32_t objectCount, const std::function<void(IO::Serializer&)>& list)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        {
            // The header is a block of its own and is closed before the root block starts.
            IO::Serializer header(stream, 0);
            header.Serialize(objectCount);
        }
        {
            // The entity's block opens while the root block is still open. The two serializers are
            // destroyed in reverse order, so the entity's block ends inside the root's.
            IO::Serializer root(stream, 0);
            WriteReference(root, 0, EntityId, ComponentEntity::TypeId());
            IO::Serializer entity(stream, 0);
            // Without a kind there are no descriptions to add components for, so the component
            // count after a load depends on the forged list alone.
            WriteAbsent(entity);
            list(entity);
            uint32_t flags = 0;
            entity.Serialize(flags);
        }
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // One probe component at index 1, referred to as the list's first entry.
    void WriteFirstProbe(IO::Serializer& list)
    {
        // Index 1 follows the entity at index 0, so a pass using this helper alone holds two
        // objects and needs an object count of 2.
        WriteReference(list, 1, 0x2002, ProbeComponent::TypeId());
        WriteProbeContents(list.GetStream(), 0, EntityId);
    }
}

TEST_F(EntityTest, AnEntityRoundTripsWithItsKindComponentsAndWord)
{
    ProbeDescription* a = Describe("A", ProbeComponent::TypeId());
    ProbeDescription* b = Describe("B", ProbeOtherComponent::TypeId());
    ProbeDescription* c = Describe("C", ProbeDerivedComponent::TypeId());
    // The data description makes no component, so components 0, 1 and 2 belong to a, b and c
    // although c is fourth in the kind.
    ComponentDescription* kind = Kind(L"Farm", {a, Describe("Data", 0), b, c}, 2);
    // One word for each component in the order they are built.
    ProbeComponent::queuedFlags = {0x81, 0x10, 0x102};
    ComponentEntity* saved = Build(kind);
    for (int32_t i = 0; i < 3; ++i)
        static_cast<ProbeComponent*>(saved->GetComponents()[i])->value = 11 * (i + 1);
    saved->GetComponents()[1]->ChangeFlags(0x20004, 0);
    // The entity's word is the union of its components' words: 0x81, 0x10 and 0x102 make 0x193,
    // and the bits 0x20004 added to the second component make 0x20197.
    ASSERT_EQ(0x20197u, saved->GetFlags());

    const Bytes bytes = SaveEntity(saved);
    // Building recorded its own calls. They are cleared here so that anything found later comes
    // from the load.
    ProbeComponent::calls.clear();
    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(LoadEntity(bytes, loaded));
    ASSERT_NE(nullptr, loaded);
    entities.push_back(loaded);
    // The saved entity is still alive, so this shows that the load made a new object and did not
    // find the old one.
    ASSERT_NE(saved, loaded);

    EXPECT_EQ(kind, loaded->componentDescription.Get());
    EXPECT_EQ(TypesOf(*saved), TypesOf(*loaded));
    ExpectOwnedOnce(*loaded);
    const Description* sources[] = {a, b, c};
    for (int32_t i = 0; i < 3; ++i)
    {
        const ProbeComponent* component = static_cast<const ProbeComponent*>(loaded->GetComponents()[i]);
        EXPECT_EQ(11 * (i + 1), component->value) << i;
        EXPECT_EQ(saved->GetComponents()[i]->GetFlags(), component->GetFlags()) << i;
        // The descriptions are matched by pointer. The third component has to get c and not the
        // data description that shifts the positions.
        EXPECT_EQ(sources[i], component->description) << i;
    }
    EXPECT_EQ(saved->GetFlags(), loaded->GetFlags());
    // Restored, not built: no Initialize; not yet managed.
    EXPECT_TRUE(ProbeComponent::calls.empty());
    EXPECT_EQ(nullptr, loaded->manager);
    EXPECT_EQ(-1, loaded->index);
}

TEST_F(EntityTest, ASavedEntityGetsTheComponentsItsKindGainedByPosition)
{
    ProbeDescription* p = Describe("P", ProbeComponent::TypeId());
    ProbeDescription* o = Describe("O", ProbeOtherComponent::TypeId());
    ProbeDescription* d = Describe("D", ProbeDerivedComponent::TypeId());
    ProbeDescription* data = Describe("Data", 0);
    const uint32_t P = ProbeComponent::TypeId();
    const uint32_t O = ProbeOtherComponent::TypeId();
    const uint32_t D = ProbeDerivedComponent::TypeId();
    struct Case
    {
        const char* name;
        std::vector<Description*> before;
        std::vector<Description*> after;
        std::vector<uint32_t> types;
        Calls initialized;
    };
    // Saved components and descriptions are walked side by side. In the lost case the saved list
    // is P, O, D and the kind now lists p, d: p meets P, then d meets O, which does not fit, so a
    // new D goes in before O. The saved O and D stay behind it, giving P, D, O, D with one
    // Initialize.
    const Case cases[] = {
        {"gained in the middle", {p, d}, {p, o, d}, {P, O, D}, {"Initialize:O"}},
        {"gained at the end", {p}, {p, o}, {P, O}, {"Initialize:O"}},
        // The saved component of a lost description stays; the next description's new component goes before it.
        {"lost one", {p, o, d}, {p, d}, {P, D, O, D}, {"Initialize:D"}},
        {"unchanged", {p, data, o}, {p, data, o}, {P, O}, {}},
        {"gained data only", {p}, {data, p, data}, {P}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same kind object is edited between saving and loading, so the saved reference to it
        // still resolves but finds another list, as when game data changes under an old save.
        ComponentDescription* kind = Kind(L"Changing", {});
        for (Description* description : c.before)
            kind->descriptions.Add(Object::ExternalPtr<Description>(description));
        // No component asks for Initialize: only the new ones get it, whatever their flags.
        ProbeComponent::queuedFlags = {0, 0, 0};
        ComponentEntity* saved = Build(kind);
        // Taken before the load to show that a component added by the load does not alter the
        // entity's word.
        const uint32_t savedWord = saved->GetFlags();
        const Bytes bytes = SaveEntity(saved);

        kind->descriptions.Clear();
        for (Description* description : c.after)
            kind->descriptions.Add(Object::ExternalPtr<Description>(description));
        ProbeComponent::calls.clear();
        ComponentEntity* loaded = nullptr;
        ASSERT_TRUE(LoadEntity(bytes, loaded));
        entities.push_back(loaded);
        EXPECT_EQ(c.types, TypesOf(*loaded));
        // A restored component must not be initialized again, so the unchanged case and the one
        // that gained data only expect no calls.
        EXPECT_EQ(c.initialized, ProbeComponent::calls);
        ExpectOwnedOnce(*loaded);
        EXPECT_EQ(savedWord, loaded->GetFlags());  // the saved word stays until the next refresh
    }
}

TEST_F(EntityTest, DamagedEntityBlocksAreRefused)
{
    struct Case
    {
        const char* name;
        int32_t objectCount;
        // Writes the component list of the forged entity; ForgeEntity supplies everything around
        // it.
        std::function<void(IO::Serializer&)> list;
        bool reads;
        // How many components the entity lists after the read, whether or not the read succeeded.
        int32_t componentsAfter;
    };
    const uint32_t entityType = ComponentEntity::TypeId();
    const Case cases[] = {
        {"a sound list", 2, [](IO::Serializer& list) {
             int32_t count = 1;
             list.Serialize(count);
             WriteFirstProbe(list);
         }, true, 1},
        {"not a component", 2, [](IO::Serializer& list) {
             // One reference without contents is enough, because its type already rules it out as
             // a component.
             int32_t count = 1;
             list.Serialize(count);
             WriteReference(list, 1, 0x3003, ProbeNotComponent::TypeId());
         }, false, 0},
        {"an absent component", 2, [](IO::Serializer& list) {
             // The first entry is sound and was accepted before the second failed, so the entity
             // keeps one component although the read is refused.
             int32_t count = 2;
             list.Serialize(count);
             WriteFirstProbe(list);
             WriteAbsent(list);
         }, false, 1},
        {"a count beyond the bytes", 2, [](IO::Serializer& list) {
             // One sound probe follows, yet none is listed: the count is refused before the first
             // entry is taken, unlike in the case above.
             int32_t count = 1000;
             list.Serialize(count);
             WriteFirstProbe(list);
         }, false, 0},
        {"a negative count", 2, [](IO::Serializer& list) {
             int32_t count = -1;
             list.Serialize(count);
         }, false, 0},
        {"a component listed twice", 2, [](IO::Serializer& list) {
             int32_t count = 2;
             list.Serialize(count);
             WriteFirstProbe(list);
             // A second reference to index 1 with no contents after it. The read fails here and
             // the component stays listed once.
             WriteReference(list, 1, 0x2002, ProbeComponent::TypeId());
         }, false, 1},
        {"a component of another entity", 3, [entityType](IO::Serializer& list) {
             // The count of 3 covers the outer entity, the probe and the probe's own entity.
             // WriteProbeContents cannot be used because the probe's entity is index 2, mentioned
             // for the first time, so its block has to follow inside the component's block. The
             // probe belongs to that entity and must not be listed by the outer one.
             int32_t count = 1;
             list.Serialize(count);
             WriteReference(list, 1, 0x2002, ProbeComponent::TypeId());
             IO::Stream& stream = list.GetStream();
             {
                 // The component names an entity of its own, read at once: no kind, no components.
                 IO::Serializer component(stream, 0);
                 WriteReference(component, 2, 0x4004, entityType);
                 {
                     IO::Serializer other(stream, 0);
                     WriteAbsent(other);
                     int32_t none = 0;
                     other.Serialize(none);
                     uint32_t flags = 0;
                     other.Serialize(flags);
                 }
                 uint32_t flags = 0;
                 component.Serialize(flags);
                 WriteAbsent(component);
             }
             IO::Serializer probe(stream, 1);
             int32_t value = 7;
             probe.Serialize(value);
         }, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ComponentEntity* loaded = nullptr;
        EXPECT_EQ(c.reads, LoadEntity(ForgeEntity(c.objectCount, c.list), loaded));
        // A refused read still hands over the entity it had begun, and the caller has to delete
        // it.
        ASSERT_NE(nullptr, loaded);
        EXPECT_EQ(c.componentsAfter, loaded->GetComponents().GetCount());
        ExpectOwnedOnce(*loaded);
        // Deleting what was read is sound: every component it lists is deleted once.
        const int32_t live = ProbeComponent::live;
        delete loaded;
        // The counter must fall by exactly the listed number. In the cases that list nothing,
        // deleting the entity must leave it unchanged.
        EXPECT_EQ(live - c.componentsAfter, ProbeComponent::live);
    }
}

TEST_F(EntityTest, DamagedSavesOfAnEntityLoadSoundOrNotAtAll)
{
    PickingDescription* picking = new PickingDescription();
    // The descriptions are given paths in the cache because a kind's descriptions are referred to
    // as resources, not stored inside the entity.
    Cache(picking, UniquePath(L"Picking", L"Picking"));
    InteractDescription* interact = new InteractDescription();
    Cache(interact, UniquePath(L"Interact", L"Interact"));
    ComponentDescription* kind = Kind(L"Fuzzed", {Describe("A", ProbeComponent::TypeId()), Describe("Data", 0),
                                                  Describe("B", ProbeOtherComponent::TypeId()), picking, interact});
    // The entity and a piece of it: the piece's interaction component is a child of the entity's, and the entity's
    // picking mesh reports the piece. Both are saved in one pass, the piece first, and whatever a read makes of
    // either is deleted.
    ComponentEntity* piece = Build(Kind(L"Piece", {interact}));
    ComponentEntity* saved = Build(kind);
    saved->GetComponent<InteractComponent>()->children.Add(piece->GetComponent<InteractComponent>());
    saved->GetComponent<PickingComponent>()->SetUserData(piece);
    const Bytes bytes = Save([&](IO::Serializer& serializer) {
        for (ComponentEntity* entity : {piece, saved})
        {
            // The pointer is a short-lived holder for the serializer; it does not own the entity,
            // which outlives it.
            Object::InternalPtr<ComponentEntity> pointer(entity);
            serializer.Serialize(pointer);
        }
    });

    int32_t readCount = 0;
    for (size_t at = 0; at < bytes.size(); ++at)
    {
        SCOPED_TRACE(at);
        Bytes damaged = bytes;
        // One byte at a time is inverted and the length stays the same, so each round tests a
        // single fault.
        damaged[at] ^= 0xFF;
        // Both start as null because a read may fail before it reaches one of them.
        ComponentEntity* loaded[2] = {nullptr, nullptr};
        const bool read = Load(damaged, [&loaded](IO::Serializer& serializer) {
            for (ComponentEntity*& entity : loaded)
            {
                Object::InternalPtr<ComponentEntity> pointer;
                serializer.Serialize(pointer);
                // The raw pointer is taken out before the holder goes, and from then on this test
                // is responsible for deleting the entity.
                entity = pointer.Get();
            }
        });
        readCount += read ? 1 : 0;
        // These checks also run after a refused read, since whatever it left behind is deleted
        // below and has to be well formed.
        for (ComponentEntity* entity : loaded)
        {
            if (entity != nullptr)
                ExpectOwnedOnce(*entity);
        }
        if (read && loaded[1] != nullptr)
        {
            // What was read through is sound: the picking pointer an entity, every child an interaction component.
            if (const PickingComponent* pick = loaded[1]->GetComponent<PickingComponent>())
            {
                // Null is allowed, as damage may turn the reference into an absent one; an object
                // of another type is not.
                EXPECT_TRUE(pick->userData == nullptr || pick->userData->IsDerivedFrom(ComponentEntity::TypeId()));
            }
            if (const InteractComponent* points = loaded[1]->GetComponent<InteractComponent>())
            {
                for (int32_t i = 0; i < points->children.GetCount(); ++i)
                {
                    ASSERT_NE(nullptr, points->children[i]);
                    EXPECT_TRUE(points->children[i]->IsDerivedFrom(InteractComponent::TypeId()));
                }
            }
        }
        delete loaded[1];
        // Damage to an index can make both references name the same object, which must be deleted
        // once. Deleting null does nothing, so neither pointer needs a test for it.
        if (loaded[0] != loaded[1])
            delete loaded[0];
    }
    // Damage to values that are not checked (a number, a word, an id of no consequence) still reads.
    EXPECT_GT(readCount, 0);
}
