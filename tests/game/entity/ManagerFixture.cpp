/*
 * Builds entities of one tagged probe component each, hands them to an entity manager and reads
 * back what the manager and the probes recorded. The probes write to one static log, which a test
 * drains and then filters by operation to compare tags in call order. Tags also stand for entities
 * when the manager's lists are compared. The queued flags, the log and the call hook are static,
 * so they are shared by all entities of a test.
 */
#include "ManagerFixture.h"

#include <gtest/gtest.h>

using namespace EntityFixture;

namespace ManagerFixture
{
    Calls TakeCalls()
    {
        Calls calls = ProbeComponent::calls;
        ProbeComponent::calls.clear();
        return calls;
    }

    std::vector<std::string> TagsOf(const Calls& calls, const std::string& operation)
    {
        std::vector<std::string> tags;
        // The colon keeps an operation from matching a longer name: "Update" takes "a" from
        // "Update:a" but skips "UpdateFrame:a".
        const std::string prefix = operation + ":";
        for (const std::string& call : calls)
        {
            if (call.compare(0, prefix.size(), prefix) == 0)
                tags.push_back(call.substr(prefix.size()));
        }
        return tags;
    }

    ProbeComponent& ProbeOf(ComponentEntity* entity)
    {
        // The cast is unchecked, so the entity's first component must be a probe.
        return *static_cast<ProbeComponent*>(entity->GetComponents()[0]);
    }

    void ManagerTest::SetUp()
    {
        EntityTest::SetUp();
        manager = new EntityManager();
    }

    void ManagerTest::TearDown()
    {
        // The hook is static: left set, it could still run during the deletion below or in the
        // next test.
        ProbeComponent::onCall = nullptr;
        delete manager;
        EntityTest::TearDown();
    }

    ComponentEntity* ManagerTest::Make(const std::string& tag, uint32_t flags)
    {
        // Set before the entity is built; the assignment replaces any words still queued.
        ProbeComponent::queuedFlags = {flags};
        return new ComponentEntity(Kind(L"Kind", {Describe(tag, ProbeComponent::TypeId())}));
    }

    ComponentEntity* ManagerTest::Add(const std::string& tag, uint32_t flags, int32_t group)
    {
        ComponentEntity* entity = Make(tag, flags);
        manager->AddEntity(entity, group);
        return entity;
    }

    void ManagerTest::ExpectConsistent(const EntityManager& checked)
    {
        for (int32_t i = 0; i < checked.GetEntityCount(); ++i)
        {
            ComponentEntity* entity = checked.GetEntity(i);
            // A failed ASSERT leaves only this function, before the null is dereferenced; the
            // calling test runs on.
            ASSERT_NE(nullptr, entity);
            EXPECT_EQ(i, entity->index);
            EXPECT_TRUE(ComponentDescription::IsValidUpdateGroup(entity->group));
            if (entity->group == ComponentDescription::NoUpdateGroup)
                EXPECT_EQ(-1, entity->groupIndex);
            else
                EXPECT_EQ(entity, checked.GetGroupEntity(entity->group, entity->groupIndex));
        }
        // The reverse walk, from group slots back to the list, finds members that the list lacks.
        int32_t grouped = 0;
        for (int32_t g = 0; g < ComponentDescription::UpdateGroupCount; ++g)
        {
            for (int32_t j = 0; j < checked.GetGroupSize(g); ++j)
            {
                ComponentEntity* member = checked.GetGroupEntity(g, j);
                EXPECT_EQ(g, member->group);
                EXPECT_EQ(j, member->groupIndex);
                EXPECT_EQ(member, checked.GetEntity(member->index));
                ++grouped;
            }
        }
        int32_t expected = 0;
        for (int32_t i = 0; i < checked.GetEntityCount(); ++i)
            expected += checked.GetEntity(i)->group != ComponentDescription::NoUpdateGroup ? 1 : 0;
        EXPECT_EQ(expected, grouped);
    }

    std::vector<std::string> ManagerTest::ListTags(const EntityManager& listed)
    {
        std::vector<std::string> tags;
        for (int32_t i = 0; i < listed.GetEntityCount(); ++i)
            tags.push_back(ProbeOf(listed.GetEntity(i)).Tag());
        return tags;
    }

    std::vector<std::string> ManagerTest::GroupTags(const EntityManager& listed, int32_t group)
    {
        std::vector<std::string> tags;
        for (int32_t j = 0; j < listed.GetGroupSize(group); ++j)
            tags.push_back(ProbeOf(listed.GetGroupEntity(group, j)).Tag());
        return tags;
    }
}
