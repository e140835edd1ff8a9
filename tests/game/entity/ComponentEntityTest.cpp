/*
 * Checks how an entity is built from a kind, passes calls on to its components, finds them by type
 * and deletes them. A test makes descriptions with Describe, gathers them into a kind and lets
 * Build construct the entity, whose probe components append what they are asked to a shared static
 * log. Flag words must be queued before Build, since each probe component takes one from the front
 * of the queue as it is constructed. TakeProbeCalls hands over the log and empties it, so an
 * expectation covers only what happened since the last take.
 */
#include "EntityFixture.h"

#include "economy/TownManager.h"
#include "entity/RunningGame.h"
#include "object/Factory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace EntityFixture;
using Calls = std::vector<std::string>;

namespace
{
    // Type ids exist only once the engine has started: read when a test runs.
    uint32_t Probe() { return ProbeComponent::TypeId(); }
    uint32_t Other() { return ProbeOtherComponent::TypeId(); }
    uint32_t Derived() { return ProbeDerivedComponent::TypeId(); }

    Calls TakeProbeCalls()
    {
        Calls calls = ProbeComponent::calls;
        ProbeComponent::calls.clear();
        return calls;
    }
}

TEST_F(EntityTest, BuildsOneComponentPerDescriptionThatNamesAComponentClass)
{
    ProbeDescription* a = Describe("A", Probe());
    ProbeDescription* data = Describe("Data", 0);
    ProbeDescription* b = Describe("B", Other());
    ProbeDescription* c = Describe("C", Probe());
    // "Data" has type 0 and makes no component, so it uses up no word: 0x05 goes to A, 0x10 to B
    // and 0x100000 to C.
    ProbeComponent::queuedFlags = {0x05, 0x10, 0x100000};
    ComponentEntity* entity = Build(Kind(L"Farm", {a, data, b, c}, 3));

    const Collection::Array<Component*>& components = entity->GetComponents();
    ASSERT_EQ(3, components.GetCount());
    const Description* sources[] = {a, b, c};
    const uint32_t types[] = {Probe(), Other(), Probe()};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(types[i], components[i]->Type()) << i;
        EXPECT_EQ(entity, components[i]->entity) << i;
        EXPECT_EQ(sources[i], components[i]->description) << i;
    }
    // The entity's word is the union of its components' words: 0x05 | 0x10 | 0x100000 = 0x100015.
    EXPECT_EQ(0x100015u, entity->GetFlags());
    EXPECT_FALSE(entity->IsRemoved());
    EXPECT_EQ(nullptr, entity->manager);
    EXPECT_EQ(-1, entity->index);
    EXPECT_EQ(-1, entity->groupIndex);
    // The kind's group 3 is not copied by construction; the entity starts with 0.
    EXPECT_EQ(0, entity->group);
    EXPECT_EQ(0, entity->lastTick.AsTicks());
    EXPECT_TRUE(TakeProbeCalls().empty());  // no component asked for Initialize

    // Data only: nothing to make, a word of 0.
    ComponentEntity* empty = Build(Kind(L"Rock", {data, Describe("Data2", 0)}));
    EXPECT_EQ(0, empty->GetComponents().GetCount());
    EXPECT_EQ(0u, empty->GetFlags());

    // The empty entity of the persistence system.
    ComponentEntity blank;
    EXPECT_EQ(0, blank.GetComponents().GetCount());
    EXPECT_EQ(0u, blank.GetFlags());
    EXPECT_EQ(-1, blank.index);
    EXPECT_EQ(-1, blank.groupIndex);
    EXPECT_TRUE(blank.componentDescription.IsNull());
}

TEST_F(EntityTest, DescriptionsThatMakeNoComponentMakeNothing)
{
    // Kinds built in code are not checked as loaded kinds are: the entity itself keeps to components.
    const int32_t notComponents = ProbeNotComponent::live;
    // The live counts are static and SetUp does not reset them, so the test compares with the
    // values before Build.
    const int32_t probes = ProbeComponent::live;
    ComponentEntity* entity = Build(Kind(L"Odd", {
        Describe("Unregistered", Object::Factory::GetTypeIdFromName(L"NoSuchComponent")),
        Describe("NotComponent", ProbeNotComponent::TypeId()),
        Describe("Abstract", Component::TypeId()),
        Describe("Good", Probe()),
        nullptr,
    }));
    // Of the five entries only "Good" yields a component; the null entry is passed over like the
    // other three.
    ASSERT_EQ(1, entity->GetComponents().GetCount());
    EXPECT_EQ(Probe(), entity->GetComponents()[0]->Type());
    EXPECT_EQ(notComponents, ProbeNotComponent::live);  // made by type id, then released
    EXPECT_EQ(probes + 1, ProbeComponent::live);
}

TEST_F(EntityTest, InitializeRunsOnlyWhereAskedOnceEveryComponentExists)
{
    // 0x80 asks for Initialize: A and C have it, B with 0x01 does not.
    ProbeComponent::queuedFlags = {0x80, 0x01, 0x81};
    int32_t siblingsSeen = 0;
    // C is the only ProbeOtherComponent and is constructed last, so finding it during A's
    // Initialize shows that construction had finished before the first Initialize ran.
    ProbeComponent::onCall = [&siblingsSeen](ProbeComponent& component, const std::string& operation) {
        if (operation == "Initialize" && component.entity->GetComponents().GetCount() == 3 &&
            component.entity->GetComponent<ProbeOtherComponent>() != nullptr)
            ++siblingsSeen;
    };
    Build(Kind(L"Mill", {Describe("A", Probe()), Describe("B", Probe()), Describe("C", Other())}));
    EXPECT_EQ((Calls{"Initialize:A", "Initialize:C"}), TakeProbeCalls());
    EXPECT_EQ(2, siblingsSeen);
}

TEST_F(EntityTest, FanOutsCallTheComponentsWhoseWordHasTheBitInOrder)
{
    struct Case
    {
        const char* operation;
        uint32_t bit;
        std::function<void(ComponentEntity&)> call;
    };
    const System::Time step(0.25f);
    const Case cases[] = {
        {"AddToWorld", Component::FlagAddToWorld, [](ComponentEntity& e) { e.AddToWorld(); }},
        {"RemoveFromWorld", Component::FlagRemoveFromWorld, [](ComponentEntity& e) { e.RemoveFromWorld(); }},
        {"Update", Component::FlagUpdate, [step](ComponentEntity& e) { e.Update(step); }},
        {"Tick", Component::FlagTick, [step](ComponentEntity& e) { e.Tick(step); }},
        {"UpdateFrame", Component::FlagUpdateFrame, [](ComponentEntity& e) { e.UpdateFrame(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.operation);
        // Every other lifecycle bit on the one in the middle, so that only the bit itself selects.
        ProbeComponent::queuedFlags = {c.bit, 0x11F & ~c.bit, c.bit | 0x20000};
        // For the bit 0x02 of RemoveFromWorld the words are 0x02, 0x11D and 0x20002: B has the
        // other bits and must stay silent, while C shows that a state bit beside the selecting one
        // does not prevent the call.
        ComponentEntity* entity =
            Build(Kind(L"Fan", {Describe("A", Probe()), Describe("B", Other()), Describe("C", Derived())}));
        TakeProbeCalls();
        c.call(*entity);
        std::string operation = c.operation;
        EXPECT_EQ((Calls{operation + ":A", operation + ":C"}), TakeProbeCalls());
        // Only these two operations carry a time; the last component must have received the value
        // passed to the entity.
        if (c.bit == Component::FlagUpdate || c.bit == Component::FlagTick)
        {
            EXPECT_EQ(step, static_cast<ProbeComponent*>(entity->GetComponents()[2])->lastTime);
        }
    }
}

TEST_F(EntityTest, FanOutsThatRemoveTheEntityStopExceptTheWorldOnes)
{
    struct Case
    {
        const char* operation;
        uint32_t bit;
        std::function<void(ComponentEntity&)> call;
        // True where the loop over the components ends as soon as the entity is marked removed.
        bool stops;
    };
    const Case cases[] = {
        {"AddToWorld", Component::FlagAddToWorld, [](ComponentEntity& e) { e.AddToWorld(); }, false},
        {"Update", Component::FlagUpdate, [](ComponentEntity& e) { e.Update(System::Time(0.1f)); }, true},
        {"Tick", Component::FlagTick, [](ComponentEntity& e) { e.Tick(System::Time(0.1f)); }, true},
        {"UpdateFrame", Component::FlagUpdateFrame, [](ComponentEntity& e) { e.UpdateFrame(); }, true},
    };
    // The first component destroys its own entity from within the call.
    ProbeComponent::onCall = [](ProbeComponent& component, const std::string& operation) {
        // The hook also runs for a logged RemoveFromWorld, so without the first test a component
        // with that bit would call back into itself. The tag test leaves B as a plain witness of
        // whether the loop went on.
        if (operation != "RemoveFromWorld" && component.Tag() == "A")
            component.entity->RemoveFromWorld();
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.operation);
        ProbeComponent::queuedFlags = {c.bit, c.bit};
        ComponentEntity* entity = Build(Kind(L"Stop", {Describe("A", Probe()), Describe("B", Probe())}));
        c.call(*entity);
        EXPECT_TRUE(entity->IsRemoved());
        std::string operation = c.operation;
        Calls expected{operation + ":A"};
        if (!c.stops)
            expected.push_back(operation + ":B");
        EXPECT_EQ(expected, TakeProbeCalls());

        // A removed entity takes no more updates.
        c.call(*entity);
        // The hook is still set: AddToWorld reaches both components again and marks a removed
        // entity once more, while the stopping operations do not even reach A.
        EXPECT_EQ(c.stops ? Calls{} : (Calls{operation + ":A", operation + ":B"}), TakeProbeCalls());
    }
}

TEST_F(EntityTest, RemoveFromWorldAlwaysMarksTheEntityRemoved)
{
    // 0x02 asks for RemoveFromWorld, so only B of "Hut" is called; "Tent" has no component with
    // that bit and must be marked all the same.
    ProbeComponent::queuedFlags = {0x04, 0x02 | 0x04};
    ComponentEntity* called = Build(Kind(L"Hut", {Describe("A", Probe()), Describe("B", Probe())}));
    ProbeComponent::queuedFlags = {0x04};
    ComponentEntity* uncalled = Build(Kind(L"Tent", {Describe("C", Probe())}));

    called->RemoveFromWorld();
    uncalled->RemoveFromWorld();
    EXPECT_EQ((Calls{"RemoveFromWorld:B"}), TakeProbeCalls());
    EXPECT_TRUE(called->IsRemoved());
    EXPECT_TRUE(uncalled->IsRemoved());
    // 0x404 is the component's 0x04 plus the entity's own removed mark 0x400.
    EXPECT_EQ(0x404u, uncalled->GetFlags());

    // The mark outlives every later change of the components' words.
    Component* component = uncalled->GetComponents()[0];
    component->ChangeFlags(0x10, 0x04);
    EXPECT_EQ(0x410u, uncalled->GetFlags());
    // Takes the component's word from 0x10 to 0, which leaves the entity just its mark 0x400.
    component->ChangeFlags(0, 0xFFFFFFFF);
    EXPECT_EQ(0x400u, uncalled->GetFlags());
    uncalled->RefreshFlags();
    EXPECT_TRUE(uncalled->IsRemoved());
}

TEST_F(EntityTest, AfterLoadAndEventsReachEveryComponentInOrder)
{
    // A's word is 0, so reaching it shows that neither call is selected by flags. B's 0x80 makes
    // Build log an Initialize, which the next take drops.
    ProbeComponent::queuedFlags = {0, 0x80, 0x1F};
    ComponentEntity* entity =
        Build(Kind(L"Well", {Describe("A", Probe()), Describe("B", Other()), Describe("C", Probe())}));
    TakeProbeCalls();
    entity->AfterLoad();
    EXPECT_EQ((Calls{"AfterLoad:A", "AfterLoad:B", "AfterLoad:C"}), TakeProbeCalls());
    entity->BroadcastEvent(4);
    EXPECT_EQ((Calls{"Event4:A", "Event4:B", "Event4:C"}), TakeProbeCalls());
    // C's 0x1F includes 0x02 and logs a RemoveFromWorld, dropped as well; events must still arrive
    // once the entity is removed.
    entity->RemoveFromWorld();
    TakeProbeCalls();
    entity->BroadcastEvent(-1);
    EXPECT_EQ((Calls{"Event-1:A", "Event-1:B", "Event-1:C"}), TakeProbeCalls());
}

TEST_F(EntityTest, ComponentsAreFoundByExactTypeTheFirstOfTwoWinning)
{
    // The derived component stands first, so a lookup that accepted derived classes would return
    // components[0] for ProbeComponent instead of components[1].
    ComponentEntity* entity =
        Build(Kind(L"Twins", {Describe("D", Derived()), Describe("P1", Probe()), Describe("P2", Probe())}));
    const Collection::Array<Component*>& components = entity->GetComponents();

    EXPECT_EQ(components[1], entity->GetComponent<ProbeComponent>());
    EXPECT_EQ(components[0], entity->GetComponent<ProbeDerivedComponent>());
    EXPECT_EQ(nullptr, entity->GetComponent<ProbeOtherComponent>());
    EXPECT_EQ(components[1], entity->FindComponent(Probe()));
    EXPECT_EQ(components[0], entity->FindComponent(Derived()));
    EXPECT_EQ(nullptr, entity->FindComponent(Other()));
    EXPECT_EQ(nullptr, entity->FindComponent(0));

    // Only a derived class present: the base class is not found.
    ComponentEntity* derivedOnly = Build(Kind(L"Derived", {Describe("D2", Derived())}));
    EXPECT_EQ(nullptr, derivedOnly->GetComponent<ProbeComponent>());
}

TEST_F(EntityTest, DeletingRunsOnDestroyThenDeletesTheComponentsInOrder)
{
    TownManager town;
    // Runs once without a town manager and once with one; each entity is deleted inside the loop,
    // while town still exists.
    for (TownManager* running : {static_cast<TownManager*>(nullptr), &town})
    {
        RunningGame::SetTownManager(running);
        // 0x100 asks for OnDestroy, which B with 0x01 does not get; deletion reaches all three.
        ProbeComponent::queuedFlags = {0x100, 0x01, 0x100};
        ComponentEntity* entity =
            Build(Kind(L"Barn", {Describe("A", Probe()), Describe("B", Other()), Describe("C", Probe())}));
        const int32_t live = ProbeComponent::live;
        // Without this, TearDown would delete the entity a second time.
        Forget(entity);
        delete entity;
        // The OnDestroy calls come before the first deletion, so a component can still reach its
        // siblings in OnDestroy.
        EXPECT_EQ((Calls{"OnDestroy:A", "OnDestroy:C", "Delete:A", "Delete:B", "Delete:C"}), TakeProbeCalls());
        EXPECT_EQ(live - 3, ProbeComponent::live);
    }
}
