#pragma once

// A fixture for the entity manager's tests: a manager, and entities of one probe component each, tagged, with the
// word the test asks for.

#include "EntityFixture.h"

#include "entity/EntityManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ManagerFixture
{
    using Calls = std::vector<std::string>;

    // The words and the group the manager's tests give their entities.
    constexpr uint32_t Update = Component::FlagUpdate;
    constexpr uint32_t Tick = Component::FlagTick;
    constexpr uint32_t Frame = Component::FlagUpdateFrame;
    constexpr uint32_t Destroy = Component::FlagOnDestroy;
    constexpr int32_t NoGroup = ComponentDescription::NoUpdateGroup;

    // The log of the probe components since the last call, emptied.
    Calls TakeCalls();
    // The log entries of one operation, as the tags in order.
    std::vector<std::string> TagsOf(const Calls& calls, const std::string& operation);
    // The probe component of an entity made by ManagerTest::Make.
    EntityFixture::ProbeComponent& ProbeOf(ComponentEntity* entity);

    struct ManagerTest : EntityFixture::EntityTest
    {
        void SetUp() override;
        void TearDown() override;

        // An entity of one probe component with the word, its description tagged; not yet managed.
        ComponentEntity* Make(const std::string& tag, uint32_t flags);
        // Make, then added to the manager in the group.
        ComponentEntity* Add(const std::string& tag, uint32_t flags,
                             int32_t group = ComponentDescription::NoUpdateGroup);

        // Every listed entity at its position, every group member at its own, each group member of that group.
        void ExpectConsistent(const EntityManager& checked);
        // The tags of the manager's list, and of a group's list, in order.
        std::vector<std::string> ListTags(const EntityManager& listed);
        std::vector<std::string> GroupTags(const EntityManager& listed, int32_t group);

        EntityManager* manager = nullptr;
        // The length of a step at 60 steps per second.
        const System::Time step{static_cast<int64_t>(16667)};
    };
}
