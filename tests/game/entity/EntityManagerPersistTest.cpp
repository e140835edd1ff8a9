/*
 * Checks that an entity manager comes back whole from a save, and that a block with contradictory
 * contents is refused without leaving the manager inconsistent. The bytes come from SaveManager on
 * a live manager or from Forge, which writes a block field by field so that single values can be
 * made wrong. LoadManager reads them, after which the entities have no manager until AfterLoad
 * runs with a reading stream; only then does a test step the loaded manager. ExpectConsistent is
 * applied after refusals as well as after successful loads.
 */
#include "ManagerFixture.h"

#include "io/MemoryStream.h"
#include "io/Serializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace EntityFixture;
using namespace ManagerFixture;

namespace
{
    constexpr int32_t GroupCount = ComponentDescription::UpdateGroupCount;

    // Saving also changes the manager: entities destroyed but not yet deleted are deleted first.
    Bytes SaveManager(EntityManager& manager)
    {
        return Save([&manager](IO::Serializer& serializer) { manager.Persist(serializer.GetStream()); });
    }

    bool LoadManager(EntityManager& manager, const Bytes& bytes)
    {
        return Load(bytes, [&manager](IO::Serializer& serializer) { manager.Persist(serializer.GetStream()); });
    }

    // AfterLoad with a stream of the direction.
    void AfterLoad(EntityManager& manager, bool reading)
    {
        // Neither stream is given any bytes; only its direction matters here.
        IO::MemoryStream stream;
        if (reading)
            stream.Open(0);
        else
            stream.Create(0);
        manager.AfterLoad(stream);
    }

    // A manager block written by hand. Entities are registry indices 0 to 8 with no kind, no components and the word
    // FlagTick; NotEntity is an object that is not an entity, NullEntity an absent reference.
    constexpr int32_t NotEntity = 9;
    constexpr int32_t NullEntity = -1;
    // The object count for the pass header; the indices 0 to 9 used here lie below it.
    constexpr int32_t PassObjects = 16;

    // What the block stores about one entity after the lists. It repeats what the list and the
    // groups already say, so the two can disagree.
    struct StoredPosition
    {
        int32_t index;
        int32_t groupIndex;
        int32_t group;
    };

    // The defaults form a sound block: entity 0 is in group 0, entity 1 in group 2 and entity 2 in
    // none, and the positions say the same. A case alters just the fields it is about.
    struct ForgedBlock
    {
        // Lets the stored count differ from the number of entities written after it.
        std::optional<int32_t> count;  // the stored count; the list's size when not given
        std::vector<int32_t> list = {0, 1, 2};
        std::vector<int32_t> groups[GroupCount] = {{0}, {}, {1}, {}, {}};
        std::vector<int32_t> quotas = {50, 15, 8, 5, 2};
        std::vector<int32_t> cursors = {0, 0, 0, 0, 0};
        std::vector<StoredPosition> positions = {{0, 0, 0}, {1, 0, 2}, {2, -1, NoGroup}};
        int64_t now = 1000;
        int64_t lastTick = 900;
    };

    // Writes the fields in the order in which the manager reads them: time, entity list, groups,
    // quotas, cursors, positions. A change to the manager's format has to be repeated here, or the
    // sound case stops loading.
    Bytes Forge(const ForgedBlock& block)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 14);
        {
            // Stands in for the header that a real pass starts with; its block must be closed
            // before the next one begins.
            IO::Serializer header(stream, 0);
            int32_t objects = PassObjects;
            header.Serialize(objects);
        }
        {
            // The outer block matches the one Save opens, the inner one the manager's own.
            IO::Serializer outer(stream, 0);
            IO::Serializer manager(stream, 0);
            std::set<int32_t> written;
            // Writes a presence flag, then index, id and type. An entity's body follows only at
            // its first mention: entity 0 is written out in the list, while its reference in group
            // 0 is the flag and three numbers. NotEntity gets no body at all.
            auto reference = [&](int32_t object) {
                bool present = object != NullEntity;
                manager.Serialize(present);
                if (!present)
                    return;
                int32_t index = object;
                uint32_t id = 0x100u + static_cast<uint32_t>(object);
                uint32_t type = object == NotEntity ? ProbeNotComponent::TypeId() : ComponentEntity::TypeId();
                manager.Serialize(index);
                manager.Serialize(id);
                manager.Serialize(type);
                if (!written.insert(object).second || object == NotEntity)
                    return;
                IO::Serializer entity(stream, 0);
                bool noKind = false;
                int32_t noComponents = 0;
                uint32_t flags = Tick;
                entity.Serialize(noKind);
                entity.Serialize(noComponents);
                entity.Serialize(flags);
            };
            int64_t now = block.now;
            manager.Serialize(now);
            int32_t count = block.count.value_or(static_cast<int32_t>(block.list.size()));
            manager.Serialize(count);
            for (int32_t object : block.list)
                reference(object);
            for (const std::vector<int32_t>& group : block.groups)
            {
                int32_t size = static_cast<int32_t>(group.size());
                manager.Serialize(size);
                for (int32_t object : group)
                    reference(object);
            }
            // Quotas first, then cursors, each as a size followed by its numbers, so a list of
            // four or six reaches the loader with its true size.
            for (const std::vector<int32_t>* numbers : {&block.quotas, &block.cursors})
            {
                int32_t size = static_cast<int32_t>(numbers->size());
                manager.Serialize(size);
                for (int32_t number : *numbers)
                    manager.Serialize(number);
            }
            // No count precedes the positions: one is expected per listed entity, so leaving one
            // out makes the block too short.
            for (StoredPosition position : block.positions)
            {
                int64_t lastTick = block.lastTick;
                manager.Serialize(position.index);
                manager.Serialize(position.groupIndex);
                manager.Serialize(position.group);
                manager.Serialize(lastTick);
            }
        }
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }
}

TEST_F(ManagerTest, ASavedManagerComesBackWithItsListsPositionsCursorsAndTimes)
{
    ComponentEntity* gone = Add("Gone", Destroy, 1);
    Add("Step", Update, 0);
    Add("G1", Tick, 1);
    Add("G2", Tick | Frame, 2);
    Add("G3", Tick, 3);
    for (const char* tag : {"G4a", "G4b", "G4c"})
        Add(tag, Tick, 4);
    Add("Idle", 0, NoGroup);
    Add("Last", Update, NoGroup);
    // Two steps give group 4 a cursor worth saving: two of its three entities are ticked per step,
    // so the cursor goes from 0 to 2 and then to 1.
    manager->Update(step);
    manager->Update(step);
    EXPECT_EQ((std::vector<std::string>{"Step", "Last", "Step", "Last"}), TagsOf(TakeCalls(), "Update"));

    // Saved right after a destruction: the destroyed entity is deleted first and not saved.
    manager->DestroyEntity(gone);
    const Bytes bytes = SaveManager(*manager);
    EXPECT_EQ((Calls{"OnDestroy:Gone", "Delete:Gone"}), TakeCalls());
    // "Last" has moved to the front, into the place that "Gone" left.
    const std::vector<std::string> list = {"Last", "Step", "G1", "G2", "G3", "G4a", "G4b", "G4c", "Idle"};
    ASSERT_EQ(list, ListTags(*manager));

    EntityManager loaded;
    ASSERT_TRUE(LoadManager(loaded, bytes));
    EXPECT_EQ(list, ListTags(loaded));
    ExpectConsistent(loaded);
    EXPECT_EQ(manager->GetTime(), loaded.GetTime());
    for (int32_t g = 0; g < GroupCount; ++g)
    {
        SCOPED_TRACE(g);
        EXPECT_EQ(GroupTags(*manager, g), GroupTags(loaded, g));
        EXPECT_EQ(manager->GetCursor(g), loaded.GetCursor(g));
        EXPECT_EQ(manager->GetQuota(g), loaded.GetQuota(g));
    }
    EXPECT_EQ(1, loaded.GetCursor(4));
    for (int32_t i = 0; i < loaded.GetEntityCount(); ++i)
    {
        ComponentEntity* original = manager->GetEntity(i);
        ComponentEntity* entity = loaded.GetEntity(i);
        SCOPED_TRACE(ProbeOf(entity).Tag());
        EXPECT_NE(original, entity);
        EXPECT_EQ(original->group, entity->group);
        EXPECT_EQ(original->groupIndex, entity->groupIndex);
        EXPECT_EQ(original->lastTick, entity->lastTick);
        EXPECT_EQ(nullptr, entity->manager);
    }
    // The step set is not restored by the load: it is empty here although "Last" and "Step" want
    // updates.
    EXPECT_EQ(0, loaded.GetStepSetSize());

    // After-load on a writing stream changes nothing.
    TakeCalls();
    AfterLoad(loaded, false);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(nullptr, loaded.GetEntity(0)->manager);

    // The components' after-load runs before the entity is managed again.
    std::vector<const EntityManager*> seen;
    // Records which manager the component's entity has while AfterLoad runs; a null for each
    // entity shows that the manager is set only afterwards.
    ProbeComponent::onCall = [&seen](ProbeComponent& component, const std::string& operation) {
        if (operation == "AfterLoad")
            seen.push_back(component.entity->manager);
    };
    AfterLoad(loaded, true);
    EXPECT_EQ(list, TagsOf(TakeCalls(), "AfterLoad"));
    EXPECT_EQ(std::vector<const EntityManager*>(list.size(), nullptr), seen);
    for (int32_t i = 0; i < loaded.GetEntityCount(); ++i)
        EXPECT_EQ(&loaded, loaded.GetEntity(i)->manager);
    // The sets come back at the next step, walked in list order; the groups go on where they were.
    EXPECT_EQ(0, loaded.GetStepSetSize());
    loaded.Update(step);
    const Calls calls = TakeCalls();
    EXPECT_EQ((std::vector<std::string>{"Last", "Step"}), TagsOf(calls, "Update"));
    // Group 4 goes on from the saved cursor 1, so G4b and G4c are ticked and G4a has to wait.
    EXPECT_EQ((std::vector<std::string>{"G1", "G2", "G3", "G4b", "G4c"}), TagsOf(calls, "Tick"));
    loaded.UpdateFrame();
    EXPECT_EQ((Calls{"UpdateFrame:G2"}), TakeCalls());
}

TEST_F(ManagerTest, AManagerBlockWhoseListsAndPositionsDisagreeIsRefused)
{
    struct Case
    {
        const char* what;
        std::function<void(ForgedBlock&)> damage;
        bool loads;
    };
    // The limits come in pairs: a last tick of 1000 equals the saved time and loads, 1001 does
    // not; a saved time of 2^45 = 35184372088832 loads, one more is refused.
    const Case cases[] = {
        {"sound", [](ForgedBlock&) {}, true},
        {"a count beyond the bytes", [](ForgedBlock& b) { b.count = 100000; }, false},
        {"a negative count", [](ForgedBlock& b) { b.count = -2; }, false},
        {"an absent entity", [](ForgedBlock& b) { b.list[1] = NullEntity; }, false},
        {"an object that is not an entity", [](ForgedBlock& b) { b.list[2] = NotEntity; }, false},
        {"an entity listed twice", [](ForgedBlock& b) { b.list = {0, 1, 1}; }, false},
        {"a group member the list does not name", [](ForgedBlock& b) { b.groups[0] = {0, 3}; }, false},
        {"an absent group member", [](ForgedBlock& b) { b.groups[4] = {NullEntity}; }, false},
        {"an entity in two groups", [](ForgedBlock& b) { b.groups[3] = {1}; }, false},
        {"an entity twice in a group", [](ForgedBlock& b) { b.groups[0] = {0, 0}; }, false},
        {"a stored group other than the list's", [](ForgedBlock& b) { b.positions[1].group = 3; }, false},
        {"a stored position other than the list's", [](ForgedBlock& b) { b.positions[2].index = 0; }, false},
        {"a stored group position other than the list's", [](ForgedBlock& b) { b.positions[1].groupIndex = 1; },
         false},
        {"a group member stored in no group", [](ForgedBlock& b) { b.positions[0] = {0, -1, NoGroup}; }, false},
        {"an entity of no group stored in one", [](ForgedBlock& b) { b.positions[2] = {2, 0, 4}; }, false},
        {"an entity of no group with a group position", [](ForgedBlock& b) { b.positions[2].groupIndex = 0; },
         false},
        {"the group that does not exist", [](ForgedBlock& b) { b.positions[2].group = 5; }, false},
        {"four quotas", [](ForgedBlock& b) { b.quotas.pop_back(); }, false},
        {"six cursors", [](ForgedBlock& b) { b.cursors.push_back(0); }, false},
        {"a negative cursor", [](ForgedBlock& b) { b.cursors[2] = -1; }, false},
        {"the positions cut short", [](ForgedBlock& b) { b.positions.pop_back(); }, false},
        {"a last tick at the saved time", [](ForgedBlock& b) { b.lastTick = 1000; }, true},
        {"a last tick after the saved time", [](ForgedBlock& b) { b.lastTick = 1001; }, false},
        {"a last tick before the game began", [](ForgedBlock& b) { b.lastTick = -1; }, false},
        {"a saved time before the game began", [](ForgedBlock& b) { b.now = -100; b.lastTick = -200; }, false},
        {"a saved time of a year of sub-steps", [](ForgedBlock& b) { b.now = int64_t(1) << 45; }, true},
        {"a saved time beyond any game", [](ForgedBlock& b) { b.now = (int64_t(1) << 45) + 1; }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ForgedBlock block;
        c.damage(block);
        // Made and deleted within the case, so deleting a refused manager, with the entities it
        // kept, is exercised too.
        EntityManager* loaded = new EntityManager();
        EXPECT_EQ(c.loads, LoadManager(*loaded, Forge(block)));
        ExpectConsistent(*loaded);
        if (c.loads)
        {
            ASSERT_EQ(3, loaded->GetEntityCount());
            EXPECT_EQ(block.now, loaded->GetTime().AsTicks());
            EXPECT_EQ(block.lastTick, loaded->GetEntity(2)->lastTick.AsTicks());
            EXPECT_EQ(NoGroup, loaded->GetEntity(2)->group);
        }
        else
        {
            // The entities read are kept once each, in no group, for deletion.
            std::set<ComponentEntity*> distinct;
            for (int32_t i = 0; i < loaded->GetEntityCount(); ++i)
            {
                distinct.insert(loaded->GetEntity(i));
                EXPECT_EQ(NoGroup, loaded->GetEntity(i)->group);
            }
            // For the list 0, 1, 1 this means that entity 1 is kept once; a second entry would get
            // it deleted twice.
            EXPECT_EQ(static_cast<size_t>(loaded->GetEntityCount()), distinct.size());
            for (int32_t g = 0; g < GroupCount; ++g)
            {
                // After a refusal the groups are empty and the cursors at 0, however much had been
                // read before the contradiction showed.
                EXPECT_EQ(0, loaded->GetGroupSize(g));
                EXPECT_EQ(0, loaded->GetCursor(g));
            }
        }
        delete loaded;
    }

    // Only an empty manager is read into.
    Add("Present", 0);
    // The block itself is sound, as the first case shows; the entity already present is what makes
    // the load fail, and it stays the only one.
    EXPECT_FALSE(LoadManager(*manager, Forge(ForgedBlock())));
    EXPECT_EQ(1, manager->GetEntityCount());
}

TEST_F(ManagerTest, DamagedSavesNeverLeaveAManagerUnsound)
{
    Add("Step", Update | Tick, 0);
    Add("Frame", Frame | Tick, 1);
    Add("Four", Tick, 4);
    Add("Four2", Tick, 4);
    Add("Four3", Tick, 4);
    Add("None", Destroy, NoGroup);
    manager->Update(step);
    const Bytes saved = SaveManager(*manager);

    // The fixed seed repeats the same damage on each run, so a failing round can be found again by
    // its number.
    std::mt19937 generator(51);
    int32_t loads = 0;
    int32_t refusals = 0;
    for (int32_t round = 0; round < 300; ++round)
    {
        SCOPED_TRACE(round);
        Bytes bytes = saved;
        const uint32_t changes = 1 + generator() % 3;
        // Overwrites one to three bytes at random places. A new byte may equal the old one, so a
        // round can leave the save intact.
        for (uint32_t c = 0; c < changes; ++c)
            bytes[generator() % bytes.size()] = static_cast<uint8_t>(generator());
        EntityManager* loaded = new EntityManager();
        if (LoadManager(*loaded, bytes))
        {
            ++loads;
            ExpectConsistent(*loaded);
            AfterLoad(*loaded, true);
            // An accepted block must also hold up in use, so the manager is stepped before and
            // after a frame.
            loaded->Update(step);
            loaded->UpdateFrame();
            loaded->Update(step);
        }
        else
        {
            ++refusals;
            ExpectConsistent(*loaded);
        }
        delete loaded;
        ProbeComponent::calls.clear();
    }
    // Both outcomes must occur, or the rounds would have exercised just one of the branches above.
    EXPECT_GT(loads, 0);
    EXPECT_GT(refusals, 0);
}
