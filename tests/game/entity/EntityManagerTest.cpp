/*
 * Drives an entity manager through steps and frame updates and checks which entities it calls, in
 * what order and with what elapsed time. Probe components log their calls as "Operation:Tag";
 * TakeCalls hands over the log and empties it, so a test calls it once after setting up to drop
 * the calls made by adding entities. Through the hook ProbeComponent::onCall a test adds, destroys
 * or re-flags entities in the middle of a walk. The logs show a step as updates first, then ticks
 * from group 0 upwards, then deletions.
 */
#include "ManagerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace EntityFixture;
using namespace ManagerFixture;

namespace
{
    // Which calls an entity gets depends on its flag word, so the expected logs differ between
    // entities: one without Remove leaves no RemoveFromWorld entry when destroyed, while Delete is
    // logged whatever the word.
    constexpr uint32_t AddToWorld = Component::FlagAddToWorld;
    constexpr uint32_t Remove = Component::FlagRemoveFromWorld;

    // Gives the tags that Fill hands out, so Tags({5, 0}) is {"E5", "E0"}. The order is kept
    // because visits are compared as sequences.
    std::vector<std::string> Tags(std::initializer_list<int32_t> positions)
    {
        std::vector<std::string> tags;
        for (int32_t position : positions)
            tags.push_back("E" + std::to_string(position));
        return tags;
    }

    // The entities E0, E1 ... of a group.
    std::vector<ComponentEntity*> Fill(ManagerTest& test, int32_t group, int32_t size, uint32_t flags = Tick)
    {
        // Element i is the entity tagged Ei and, in a group that was empty before, also the one at
        // place i of the group. The manager deletes these entities, so a pointer must not be used
        // after the step that deletes its entity.
        std::vector<ComponentEntity*> made;
        for (int32_t i = 0; i < size; ++i)
            made.push_back(test.Add("E" + std::to_string(i), flags, group));
        return made;
    }
}

// A step visits the smaller of quota and group size, starting at the cursor, and moves the cursor
// on by that many modulo the size. With 20 entities and a quota of 15, the first step covers 0 to
// 14 and leaves 15; the second covers 15 to 19 and 0 to 9 and leaves (15 + 15) % 20 = 10.
TEST_F(ManagerTest, EachGroupVisitsAtMostItsQuotaGoingOnWhereTheLastStepStopped)
{
    // Indexed by group. The group sizes in the cases below are chosen around these numbers, so
    // changing a quota also changes the expected visits and cursors.
    const int32_t quotas[] = {50, 15, 8, 5, 2};
    for (int32_t g = 0; g < ComponentDescription::UpdateGroupCount; ++g)
        EXPECT_EQ(quotas[g], manager->GetQuota(g));

    struct Case
    {
        const char* what;
        int32_t group;
        int32_t size;
        std::vector<std::vector<std::string>> visits;  // per step
        std::vector<int32_t> cursors;                  // after each step
    };
    // The cursors of five of seven are 5, then 10 % 7 = 3, then 8 % 7 = 1; those of two of five
    // are 2, 4 and 6 % 5 = 1.
    const Case cases[] = {
        {"fewer than the quota: each once, the cursor kept", 0, 3, {Tags({0, 1, 2}), Tags({0, 1, 2})}, {0, 0}},
        {"as many as the quota: each once, back at the start", 2, 8,
         {Tags({0, 1, 2, 3, 4, 5, 6, 7}), Tags({0, 1, 2, 3, 4, 5, 6, 7})}, {0, 0}},
        {"more than the quota: on from the cursor, wrapping", 1, 20,
         {Tags({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}),
          Tags({15, 16, 17, 18, 19, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
         {15, 10}},
        {"five of seven", 3, 7, {Tags({0, 1, 2, 3, 4}), Tags({5, 6, 0, 1, 2}), Tags({3, 4, 5, 6, 0})}, {5, 3, 1}},
        {"two of five", 4, 5, {Tags({0, 1}), Tags({2, 3}), Tags({4, 0})}, {2, 4, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new manager starts without entities and with its cursors at 0, so no case inherits the
        // state of the one before.
        delete manager;
        manager = new EntityManager();
        Fill(*this, c.group, c.size);
        // Entities of other groups and of none do not disturb the group.
        Add("Other", Tick, (c.group + 1) % ComponentDescription::UpdateGroupCount);
        // "Other" ticks in its own group and is erased from the log below. "None" is not erased,
        // so a tick that reached an entity without a group would fail the comparison.
        Add("None", Tick, NoGroup);
        TakeCalls();
        for (size_t s = 0; s < c.visits.size(); ++s)
        {
            manager->Update(step);
            std::vector<std::string> ticked = TagsOf(TakeCalls(), "Tick");
            std::erase(ticked, "Other");
            EXPECT_EQ(c.visits[s], ticked) << "step " << s;
            EXPECT_EQ(c.cursors[s], manager->GetCursor(c.group)) << "step " << s;
        }
    }
}

TEST_F(ManagerTest, TicksGetTheTimeSinceTheVisitBeforeAndEveryVisitAdvancesTheLastTick)
{
    std::map<std::string, int64_t> elapsed;
    // Records the time passed with the latest tick of each tag. The map is cleared between steps,
    // so an entity missing from it was not ticked in that step.
    ProbeComponent::onCall = [&elapsed](ProbeComponent& component, const std::string& operation) {
        if (operation == "Tick")
            elapsed[component.Tag()] = component.lastTime.AsTicks();
    };
    const int64_t s = step.AsTicks();
    // Group 4 visits two of three per step.
    std::vector<ComponentEntity*> turn = Fill(*this, 4, 3);
    // Group 0 visits both every step; Q has no Tick in its word.
    ComponentEntity* p = Add("P", Tick, 0);
    ComponentEntity* q = Add("Q", 0, 0);

    // With two of three visited per step, E2 is first reached in the second step and gets 2 * s,
    // counted from time 0, while E0 comes round again after a single step and gets s.
    manager->Update(step);
    EXPECT_EQ((std::map<std::string, int64_t>{{"E0", s}, {"E1", s}, {"P", s}}), elapsed);
    // Q is visited but not called, and its last tick still advances. Otherwise an entity given
    // Tick later would receive all the time since it was added in one call.
    EXPECT_EQ(s, q->lastTick.AsTicks());
    elapsed.clear();
    manager->Update(step);
    EXPECT_EQ((std::map<std::string, int64_t>{{"E2", 2 * s}, {"E0", s}, {"P", s}}), elapsed);
    elapsed.clear();

    // A step of no length ticks only what was last visited before now (E1); whatever it visits at the time it
    // last visited (P, E2; then E0, E1 in the second) finds elapsed 0: nothing is ticked and the last ticks stay,
    // though the cursors move on.
    manager->Update(System::Time());
    EXPECT_EQ((std::map<std::string, int64_t>{{"E1", s}}), elapsed);
    elapsed.clear();
    manager->Update(System::Time());
    EXPECT_TRUE(elapsed.empty());
    EXPECT_EQ(2 * s, p->lastTick.AsTicks());
    EXPECT_EQ(2 * s, q->lastTick.AsTicks());
    for (ComponentEntity* entity : turn)
        EXPECT_EQ(2 * s, entity->lastTick.AsTicks());
    EXPECT_EQ(2 * s, manager->GetTime().AsTicks());

    // The two empty steps moved the cursor of group 4 from 1 to 0 and then to 2, so this step
    // visits E2 and E0. Both were last ticked at 2 * s and it is now 3 * s.
    manager->Update(step);
    EXPECT_EQ((std::map<std::string, int64_t>{{"E2", s}, {"E0", s}, {"P", s}}), elapsed);
    EXPECT_EQ(3 * s, q->lastTick.AsTicks());
}

TEST_F(ManagerTest, TheSetsWalkEntitiesInTheOrderOfTheirList)
{
    // Made in one order, added in another: the walks follow the adding, whatever the addresses.
    std::vector<ComponentEntity*> made;
    for (const char* tag : {"A", "B", "C", "D"})
        made.push_back(Make(tag, Update | Frame));
    ComponentEntity* idle = Make("Idle", 0);
    // The indices refer to A, B, C, D, so the list becomes C, A, D, B.
    for (int32_t order : {2, 0, 3, 1})
        manager->AddEntity(made[order], NoGroup);
    manager->AddEntity(idle, NoGroup);
    TakeCalls();

    manager->Update(step);
    EXPECT_EQ((std::vector<std::string>{"C", "A", "D", "B"}), TagsOf(TakeCalls(), "Update"));
    manager->UpdateFrame();
    EXPECT_EQ((Calls{"UpdateFrame:C", "UpdateFrame:A", "UpdateFrame:D", "UpdateFrame:B"}), TakeCalls());
    EXPECT_EQ(4, manager->GetStepSetSize());
    // Idle is in the entity list like the others, but without Update in its word it stays out of
    // the step set.
    EXPECT_FALSE(manager->IsInStepSet(idle));

    // A step passes the step length to every update.
    EXPECT_EQ(step, ProbeOf(made[0]).lastTime);

    // A deleted entity's place in the list goes to the last one, in the walks too: they follow the list a save keeps,
    // so a loaded game walks as the saved one would have.
    ComponentEntity* late = Make("E", Update | Frame);
    manager->AddEntity(late, NoGroup);
    // The list is C, A, D, B, Idle, E at this point. Deleting A moves E from place 5 to place 1,
    // ahead of D and B, although it was added last.
    manager->DestroyEntity(made[0]);
    // The deletion happens at the end of this step, so its log is dropped and the new order is
    // read from the next one.
    manager->Update(step);
    TakeCalls();
    EXPECT_EQ(1, late->index);
    manager->Update(step);
    EXPECT_EQ((std::vector<std::string>{"C", "E", "D", "B"}), TagsOf(TakeCalls(), "Update"));
    manager->UpdateFrame();
    EXPECT_EQ((Calls{"UpdateFrame:C", "UpdateFrame:E", "UpdateFrame:D", "UpdateFrame:B"}), TakeCalls());
}

TEST_F(ManagerTest, AWordChangedDuringAStepCountsFromTheNextStepByTheWordThen)
{
    ComponentEntity* a = Add("A", Update);
    ComponentEntity* joins = Add("Joins", 0);
    ComponentEntity* flickers = Add("Flickers", 0);
    bool first = true;
    ProbeComponent::onCall = [&](ProbeComponent& component, const std::string& operation) {
        if (operation != "Update" || component.Tag() != "A" || !first)
            return;
        first = false;
        ProbeOf(joins).ChangeFlags(Update, 0);
        ProbeOf(flickers).ChangeFlags(Update, 0);
        // Update is set and cleared again before the next step looks at the word, so Flickers
        // never enters the step set.
        ProbeOf(flickers).ChangeFlags(0, Update);
    };
    TakeCalls();

    manager->Update(step);
    EXPECT_EQ((std::vector<std::string>{"A"}), TagsOf(TakeCalls(), "Update"));
    // The sets are brought up to date when the next step begins, not when the flag changes. This
    // keeps the walk in progress from changing under the loop.
    EXPECT_FALSE(manager->IsInStepSet(joins));
    manager->Update(step);
    EXPECT_EQ((std::vector<std::string>{"A", "Joins"}), TagsOf(TakeCalls(), "Update"));
    EXPECT_TRUE(manager->IsInStepSet(joins));
    EXPECT_FALSE(manager->IsInStepSet(flickers));

    // Leaving works the same way; a frame update applies only the per-frame list.
    ProbeOf(a).ChangeFlags(Frame, Update);
    manager->UpdateFrame();
    // A no longer has Update in its word, but its removal from the step set is still pending after
    // a frame update; the next step carries it out before walking.
    EXPECT_TRUE(manager->IsInStepSet(a));
    EXPECT_TRUE(manager->IsInFrameSet(a));
    manager->Update(step);
    // The log also holds UpdateFrame:A from the frame update. TagsOf matches the whole operation
    // name, so that entry does not count as an update.
    EXPECT_EQ((std::vector<std::string>{"Joins"}), TagsOf(TakeCalls(), "Update"));
    EXPECT_FALSE(manager->IsInStepSet(a));
}

TEST_F(ManagerTest, AnEntityAddedDuringAStepIsNeitherUpdatedNorTickedInIt)
{
    ComponentEntity* a = Add("A", Update | Tick, 0);
    ComponentEntity* later = nullptr;
    ComponentEntity* same = nullptr;
    ProbeComponent::onCall = [&](ProbeComponent& component, const std::string& operation) {
        // Testing later makes the hook add its two entities once, although A ticks in the second
        // step too.
        if (operation != "Tick" || component.Tag() != "A" || later != nullptr)
            return;
        // Group 1 is walked after group 0 in this step; group 0 is being walked.
        later = Add("Later", Update | Tick | AddToWorld, 1);
        same = Add("Same", Tick, 0);
    };
    TakeCalls();

    manager->Update(step);
    EXPECT_EQ((Calls{"Update:A", "Tick:A", "AddToWorld:Later"}), TakeCalls());
    // Both start with their last tick at the current time, so the time before they were added is
    // not counted.
    EXPECT_EQ(step, later->lastTick);
    EXPECT_EQ(step, same->lastTick);
    manager->Update(step);
    EXPECT_EQ((Calls{"Update:A", "Update:Later", "Tick:A", "Tick:Same", "Tick:Later"}), TakeCalls());
    // The last call Later received is its tick, so this is the elapsed time: one step, not the two
    // since time 0.
    EXPECT_EQ(step, ProbeOf(later).lastTime);
    EXPECT_EQ(a, manager->GetGroupEntity(0, 0));
}

TEST_F(ManagerTest, ADestroyedEntityIsSkippedForTheRestOfTheStepAndDeletedAtItsEnd)
{
    ComponentEntity* a = Add("A", Update | Tick, 0);
    ComponentEntity* b = Add("B", Update | Tick | Remove | Destroy, 0);
    ComponentEntity* c = Add("C", Update | Tick | Remove | Destroy, 0);
    ComponentEntity* d = Add("D", Update | Tick, 0);
    ProbeComponent::onCall = [&](ProbeComponent& component, const std::string& operation) {
        if (operation == "Update" && component.Tag() == "A")
        {
            // Twice: queued once.
            manager->DestroyEntity(b);
            manager->DestroyEntity(b);
        }
        // Destroyed while being deleted: deleted in the same pass.
        if (operation == "OnDestroy" && component.Tag() == "B")
            manager->DestroyEntity(c);
    };
    TakeCalls();

    manager->Update(step);
    // B gets RemoveFromWorld at once and neither update nor tick afterwards. C is destroyed only
    // during B's OnDestroy, so it has already had its update and tick, and it joins the deletions
    // still running.
    EXPECT_EQ((Calls{"Update:A", "RemoveFromWorld:B", "Update:C", "Update:D", "Tick:A", "Tick:C", "Tick:D",
                     "OnDestroy:B", "RemoveFromWorld:C", "Delete:B", "OnDestroy:C", "Delete:C"}),
              TakeCalls());
    ASSERT_EQ(2, manager->GetEntityCount());
    // Deleting B moves D into place 1, giving A, D, C; deleting C then just drops the last place.
    EXPECT_EQ((std::vector<std::string>{"A", "D"}), ListTags(*manager));
    EXPECT_EQ((std::vector<std::string>{"A", "D"}), GroupTags(*manager, 0));
    EXPECT_EQ(2, manager->GetStepSetSize());
    ExpectConsistent(*manager);

    // Destroying an entity already removed does nothing more.
    ProbeComponent::onCall = nullptr;
    manager->DestroyEntity(d);
    manager->DestroyEntity(d);
    manager->Update(step);
    // D was destroyed between steps, so it misses the whole step and is deleted at its end. Its
    // word has neither Remove nor Destroy, which leaves Delete as its single entry.
    EXPECT_EQ((Calls{"Update:A", "Tick:A", "Delete:D"}), TakeCalls());
    EXPECT_EQ(a, manager->GetEntity(0));
    EXPECT_EQ(1, manager->GetEntityCount());
}

TEST_F(ManagerTest, ReleasedEntitiesLeaveTheirListsBySwapWithTheLastAndTheCursorStays)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> destroyed;  // by E0's first tick
        std::vector<std::string> group;  // the group after the first step
        int32_t cursor;                  // after the first step
        std::vector<std::string> next;   // visited by the second step
        int32_t nextCursor;
    };
    const Case cases[] = {
        {"one in the middle: the last moves in", {1}, {"E0", "E6", "E2", "E3", "E4", "E5"}, 5,
         {"E5", "E0", "E6", "E2", "E3"}, 4},
        {"the cursor beyond the group afterwards: the next visit starts at 0", {4, 5, 6}, {"E0", "E1", "E2", "E3"},
         5, {"E0", "E1", "E2", "E3"}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        delete manager;
        manager = new EntityManager();
        // Takes place 0 of the entity list without being in a group, so the list index and the
        // group index of the others differ by one and cannot stand in for each other.
        Add("Before", 0, NoGroup);
        std::vector<ComponentEntity*> group = Fill(*this, 3, 7);
        bool first = true;
        ProbeComponent::onCall = [&](ProbeComponent& component, const std::string& operation) {
            if (operation != "Tick" || component.Tag() != "E0" || !first)
                return;
            first = false;
            for (int32_t position : c.destroyed)
                manager->DestroyEntity(group[position]);
        };
        TakeCalls();

        manager->Update(step);
        std::vector<std::string> ticked = TagsOf(TakeCalls(), "Tick");
        for (int32_t position : c.destroyed)
            EXPECT_EQ(0, std::count(ticked.begin(), ticked.end(), "E" + std::to_string(position)));
        EXPECT_EQ(c.group, GroupTags(*manager, 3));
        // The first step visits places 0 to 4, a destroyed entity using up its place, and leaves
        // the cursor at 5. In the first case the next step covers 5, 0, 1, 2, 3 of six and ends at
        // 10 % 6 = 4; in the second, 5 lies beyond the four left.
        EXPECT_EQ(c.cursor, manager->GetCursor(3));
        ExpectConsistent(*manager);

        manager->Update(step);
        EXPECT_EQ(c.next, TagsOf(TakeCalls(), "Tick"));
        EXPECT_EQ(c.nextCursor, manager->GetCursor(3));
        // The hook refers to locals of this pass of the loop, so it has to go before they do.
        ProbeComponent::onCall = nullptr;
    }
}

TEST_F(ManagerTest, AnEntityDestroyedInAFrameWaitsForTheEndOfTheNextStep)
{
    Add("A", Frame);
    ComponentEntity* b = Add("B", Frame | Destroy);
    ProbeComponent::onCall = [&](ProbeComponent& component, const std::string& operation) {
        if (operation == "UpdateFrame" && component.Tag() == "A")
            manager->DestroyEntity(b);
    };
    TakeCalls();
    manager->UpdateFrame();
    // The second frame update shows that B stays silent while it waits: it is out of the world but
    // still counted, because frame updates delete nothing.
    manager->UpdateFrame();
    EXPECT_EQ((Calls{"UpdateFrame:A", "UpdateFrame:A"}), TakeCalls());
    EXPECT_EQ(2, manager->GetEntityCount());
    manager->Update(step);
    EXPECT_EQ((Calls{"OnDestroy:B", "Delete:B"}), TakeCalls());
    EXPECT_EQ(1, manager->GetFrameSetSize());
}

TEST_F(ManagerTest, GroupsOtherThanZeroToFourMeanNoGroup)
{
    struct Case
    {
        int32_t given;
        int32_t kept;
    };
    const Case cases[] = {{0, 0}, {2, 2}, {4, 4}, {NoGroup, NoGroup}, {-1, NoGroup}, {5, NoGroup}, {7, NoGroup},
                          {200, NoGroup}};
    for (const Case& c : cases)
        Add("G" + std::to_string(c.given), Tick, c.given);
    TakeCalls();
    manager->Update(step);
    EXPECT_EQ((std::vector<std::string>{"G0", "G2", "G4"}), TagsOf(TakeCalls(), "Tick"));
    for (int32_t i = 0; i < manager->GetEntityCount(); ++i)
    {
        ComponentEntity* entity = manager->GetEntity(i);
        SCOPED_TRACE(ProbeOf(entity).Tag());
        // Entities were added in the order of the cases and none was destroyed, so list place i
        // belongs to case i.
        EXPECT_EQ(cases[i].kept, entity->group);
        // The kept groups hold one entity each, hence index 0; -1 marks an entity that is in no
        // group.
        EXPECT_EQ(cases[i].kept == NoGroup ? -1 : 0, entity->groupIndex);
    }
    ExpectConsistent(*manager);
}

TEST_F(ManagerTest, ClearTakesEverythingOutOfTheWorldThenDeletesItAndWhatIsAddedMeanwhile)
{
    ComponentEntity* a = Add("A", Remove | Destroy | Update, 2);
    ComponentEntity* b = Add("B", Remove | Destroy, NoGroup);
    Add("C", Destroy | Frame, 2);
    ProbeComponent::onCall = [&](ProbeComponent& component, const std::string& operation) {
        if (operation == "RemoveFromWorld" && component.Tag() == "A")
            manager->AddEntity(Make("New", AddToWorld | Destroy), 0);
        // Already removed: ignored while clearing.
        if (operation == "OnDestroy" && component.Tag() == "B")
            manager->DestroyEntity(a);
    };
    // Queues B before the clearing starts. Its RemoveFromWorld falls into the dropped log and must
    // not appear a second time below.
    manager->DestroyEntity(b);
    TakeCalls();

    manager->Clear();
    // New has AddToWorld in its word but is not put into the world, since the manager is being
    // cleared; it is still deleted. B, queued earlier, goes before A and C. A's second
    // destruction, asked for by B's OnDestroy, adds no entry.
    EXPECT_EQ((Calls{"RemoveFromWorld:A", "OnDestroy:New", "Delete:New", "OnDestroy:B", "Delete:B", "OnDestroy:A",
                     "Delete:A", "OnDestroy:C", "Delete:C"}),
              TakeCalls());
    EXPECT_EQ(0, manager->GetEntityCount());
    for (int32_t g = 0; g < ComponentDescription::UpdateGroupCount; ++g)
        EXPECT_EQ(0, manager->GetGroupSize(g));
    EXPECT_EQ(0, manager->GetStepSetSize());
    EXPECT_EQ(0, manager->GetFrameSetSize());
}
