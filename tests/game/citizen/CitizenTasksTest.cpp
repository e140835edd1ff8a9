// The task builders of the citizen: the actions each lays out on the citizen's stack, read back from the chain heads,
// and the hauling trips and needs tasks run on a walkable picture of the test's map.
#include "game/citizen/CitizenFixture.h"
#include "game/citizen/TaskSteps.h"

#include "citizen/ActionStack.h"
#include "citizen/AnimationActions.h"
#include "citizen/CompleteTask.h"
#include "citizen/MoveTo.h"
#include "citizen/RawMaterialActions.h"
#include "citizen/SendComponentMessage.h"
#include "economy/HappinessComponent.h"
#include "economy/WorkManager.h"
#include "game/economy/ProbeWork.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using CitizenFixture::CitizenLife;

namespace
{
    using C = CitizenComponent;
    using TaskSteps::As;
    using TaskSteps::Steps;

    // The tests build tasks against this small world: a citizen in the middle, a stocked supply, a
    // home with room to store, a pile on high land, and two buildings without a model or
    // footprint. Tests either read the queued actions back as text or step only the action stack.
    // The character itself is not ticked, so a walk to a point away from the citizen starts but
    // does not arrive.
    struct CitizenTasks : CitizenLife, TaskSteps::TaskReader
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            // A tile of high land for the pile, one of shallow water for the start of an unloading.
            std::vector<std::string> rows(6, std::string(12, '.'));
            // Rows are indexed by y first and then x, so this is tile 9,3, under the pile, and the
            // next line is tile 10,4, where the unloading starts.
            rows[3][9] = '#';
            rows[4][10] = '~';
            Picture(rows);
            bread = Good(RawMaterialDescription::FlagFood);
            coat = Good(RawMaterialDescription::FlagClothes | RawMaterialDescription::FlagWarmClothing);
            shirt = Good(RawMaterialDescription::FlagClothes);
            herbs = Good(RawMaterialDescription::FlagHerbs);
            RawMaterialDescription* axe = new RawMaterialDescription();
            axe->flags = RawMaterialDescription::FlagTools;
            // The tools message carries this count as its value: with the 10 uses the citizen
            // starts with, taking the axe leaves it 50 uses and a grade of 40.
            axe->useCount = 40;
            Cache(axe, UniquePath(L"Citizens", L"Axe"));
            // The stored good is this kind, not the description inside it, so stock and tasks are
            // asked for tools and never for axe.
            tools = Kind(L"Axe", {axe});
            citizen = CitizenAt(5, 5, 6.0f);
            citizen->ToolUses = 10;  // a cart's work lasts its usual time
            here = TileCentre(5, 5);
            aside = here + Math::Vector3(0.3f, 0.0f, 0.0f);
            // The supply has a model two tiles east of where the citizen stands to use it; the home only a
            // footprint whose centre tile lies three tiles north of its point.
            StorageDescription* shelves = new StorageDescription();
            shelves->acceptedMask = 0xFFFFFFFFu;
            shelves->capacity = 100;
            Cache(shelves, UniquePath(L"Citizens", L"Shelves"));
            supply = new ComponentEntity(Kind(L"Supply", {model, shelves}));
            entities->AddEntity(supply, ComponentDescription::NoUpdateGroup);
            supply->GetComponent<ModelComponent>()->SetTransform(TileCentre(8, 5), 0.0f);
            supplyPoint = TileCentre(6, 5);
            StorageComponent* stock = supply->GetComponent<StorageComponent>();
            stock->Reset(0xFFFFFFFFu, 100);
            for (ComponentDescription* good : {bread, coat, shirt, herbs, tools})
                stock->AddAmount(good, 5);
            home = new ComponentEntity(Kind(L"Home", {footprint, shelves}));
            entities->AddEntity(home, ComponentDescription::NoUpdateGroup);
            // The rectangle starts at 5,9 and is 3 by 2, so its centre tile is 5 + 3/2 = 6 and 9 +
            // 2/2 = 10 in whole numbers. That is straight north of homePoint at 6,7, which gives
            // the heading 0.
            home->GetComponent<MapComponent>()->SetRect(5, 9, 3, 2, 0);
            home->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, 100);
            homePoint = TileCentre(6, 7);
            healer = Building(L"Healer", 2, 5, {});
            pile = new ComponentEntity(Kind(L"Pile", {model}));
            entities->AddEntity(pile, ComponentDescription::NoUpdateGroup);
            pile->GetComponent<ModelComponent>()->SetTransform(TileCentre(9, 3), 0.0f);
            hall = Building(L"Hall", 3, 3, {});
            // Expected steps are compared as text, and these two tables supply the words for
            // entities and goods. An entity or good added to an expected step needs an entry here
            // too.
            names = {{citizen->entity, "citizen"}, {supply, "supply"}, {home, "home"}, {healer, "healer"},
                     {pile, "pile"},          {hall, "hall"}};
            goods = {{bread, "bread"}, {coat, "coat"}, {shirt, "shirt"}, {herbs, "herbs"}, {tools, "axe"}};
        }

        ActionStack& Stack() const { return citizen->GetCharacter()->actions; }
        // Steps the citizen's stack until the test holds, at most the count; whether it held.
        bool StepUntil(const std::function<bool()>& done, int32_t maxSteps = 600)
        {
            // The condition is tested before each step, so a condition that already holds costs no
            // update and leaves the stack as it was.
            for (int32_t i = 0; i < maxSteps && !done(); ++i)
                Stack().Update(step);
            // Tested once more because the last permitted step may have been the one that
            // fulfilled it. The condition can therefore run twice after it holds, and must not
            // change anything.
            return done();
        }
        // The walk on top of the stack when it heads for the target and has started.
        bool Walking(const Math::Vector3& target) const
        {
            // The cast gives null when the top chain begins with another kind of action, so the
            // null test has to come first. The target is compared exactly, which works because
            // tests pass the same vector to the builder and to this check.
            const MoveTo* walk = As<MoveTo>(Stack().GetChain(Stack().GetTop()));
            return walk != nullptr && walk->started && walk->target == target;
        }
        // A Work of the supply's for the tasks to report to.
        ProbeWork* NewWork(int32_t& id)
        {
            // Builders know the Work by its id alone, while the returned pointer lets a test read
            // the values it recorded as completed or aborted.
            ProbeWork* work = new ProbeWork(supply);
            id = works.AddWork(work, 1, true, 10);
            return work;
        }

        const System::Time step{static_cast<int64_t>(16667)};
        // A point in the citizen's tile, but not where it stands: a walk there starts and, the character not being
        // ticked, keeps running.
        Math::Vector3 aside;

        // The centre of the tile where the citizen stands. A task sent here gets past its walk by
        // stepping the stack alone, so its later actions can run in a test.
        Math::Vector3 here;
        ComponentEntity* supply = nullptr;
        Math::Vector3 supplyPoint;
        ComponentEntity* home = nullptr;
        Math::Vector3 homePoint;
        // Has neither a model nor a footprint to face, so work done here keeps the heading the
        // citizen already has.
        ComponentEntity* healer = nullptr;
        ComponentEntity* pile = nullptr;
        ComponentEntity* hall = nullptr;
        ComponentDescription* bread = nullptr;
        ComponentDescription* coat = nullptr;
        ComponentDescription* shirt = nullptr;
        ComponentDescription* herbs = nullptr;
        ComponentDescription* tools = nullptr;
    };
}

// Every builder, read back from the stack: what runs in which order, whether what was queued before is abandoned
// and whether the completion chain becomes the AI's message.
TEST_F(CitizenTasks, EveryBuilderLaysOutItsActionsOneChainEachAndEndsInTheAIsMessage)
{
    struct Case
    {
        const char* name;
        std::function<void(CitizenTasks&)> build;
        Steps steps;  // with "show 3" at the end when what was queued before stays
        // False when the builder must leave the earlier completion in place. This is separate from
        // the queue: a pickup on top of other work keeps the queued steps, yet still sets a new
        // completion.
        bool newCompletion = true;
    };
    // Tiles: the citizen 5,5; the supply's point 6,5 (the supply east of it, heading -90); the home's point 6,7
    // (its footprint's centre north of it, heading 0); the pile 9,3 on high land (6), east of 8,3 and north of 9,2;
    // the healer 2,5 and the hall 3,3, neither with a model nor a footprint (the heading kept); shallow water (7)
    // at 10,4.
    const std::string toSupply = " to 6,5 mask e1f";
    // The mask is e1f on ordinary ground and gains the bit of the terrain the pile or the start
    // lies on: high land (6) adds 1 << 6 = 0x40, giving e5f, and shallow water (7) adds 1 << 7 =
    // 0x80, giving e9f.
    const std::string toHome = " to 6,7 mask e1f";
    const std::string facingSupply = " face -90";
    const std::string facingHome = " face 0";
    // Steps are listed from the top of the stack down, which is the order they run in. Walk 1 is
    // the walk with empty hands, walk 4 the one with goods in hand and walk 5 the one with a cart.
    const std::vector<Case> cases = {
        {"carry",
         [](CitizenTasks& t) {
             // The first flag allows a partial take and the second moves the completion to the
             // pickup. With the second off, the Work numbered 7 gets its value 5 only after the
             // goods have been dropped at home.
             C::BuildCarryTask(t.citizen, 7, t.home, t.homePoint, t.supply, t.supplyPoint, t.bread, 3, 5, true, false,
                               false, false);
         },
         {"walk 1" + toSupply, "work 6 0.75s" + facingSupply, "take from supply bread 3 partial", "show -2",
          "work 7 0.75s" + facingSupply, "walk 4" + toHome, "work 6 0.75s" + facingHome, "drop at home bread 3 other",
          "complete 7 none 5", "show -1", "work 7 0.75s" + facingHome}},
        {"carry by cart, complete at pickup, warming at the end, the goods left to the caller",
         [](CitizenTasks& t) {
             // With no good and an amount of -1 the take names nothing and the drop covers all
             // that is carried. The completion stands before the take, so the Work is told before
             // the goods leave the supply.
             C::BuildCarryTask(t.citizen, 7, t.home, t.homePoint, t.supply, t.supplyPoint, nullptr, -1, 5, false, true,
                               true, true);
         },
         {"show 9", "walk 5" + toSupply, "work 6 0.75s" + facingSupply + " tools", "complete 7 none 5",
          "take from supply", "show 10", "work 7 0.75s" + facingSupply, "walk 5" + toHome,
          "work 6 0.75s" + facingHome + " tools", "drop at home all -1 other", "show -1",
          "work 7 0.75s" + facingHome, "tell citizen citizen 0 with home 0"}},
        {"pickup with empty hands",
         [](CitizenTasks& t) { C::BuildPickupTask(t.citizen, 4, t.pile, t.TileCentre(8, 3), t.At(9, 3), true); },
         {"walk 1 to 8,3 mask e5f", "work 6 0.75s face -90", "complete 4 pile 0", "pick up pile", "show -2",
          "work 7 0.75s face -90", "show -1"}},
        {"pickup while carrying, on top of what was queued",
         [](CitizenTasks& t) {
             // Carried goods change the plan: the load is shown first and the walk is 4 instead of
             // 1. The final false keeps the queue, so the earlier "show 3" is still at the bottom.
             t.citizen->AddCarried(t.bread, 2);
             C::BuildPickupTask(t.citizen, 4, t.pile, t.TileCentre(9, 2), t.At(9, 3), false);
         },
         {"show -2", "walk 4 to 9,2 mask e5f", "work 6 0.75s face 0", "complete 4 pile 0", "pick up pile",
          "work 7 0.75s face 0", "show -1", "show 3"}},
        {"unloading to three storages chosen A, B, C",
         [](CitizenTasks& t) {
             // The stack runs the last pushed trip first, so the calls go in reverse: healer,
             // home, supply, then the drop without a storage for whatever is left. Only the first
             // call abandons the old queue and sets the completion; if a later one did, it would
             // wipe the trips already pushed. The flag before it adds "other" to the drop, here
             // for the first and last calls.
             const int32_t start = t.At(10, 4);  // shallow water (7)
             C::BuildDropOffTask(t.citizen, nullptr, Math::Vector3(), start, true, true);
             C::BuildDropOffTask(t.citizen, t.supply, t.supplyPoint, start, false, false);
             C::BuildDropOffTask(t.citizen, t.home, t.homePoint, start, false, false);
             C::BuildDropOffTask(t.citizen, t.healer, t.TileCentre(2, 6), start, true, false);
         },
         {"show -2", "walk 4 to 2,6 mask e9f", "work 6 0.75s face keep", "drop at healer all -1 other", "show -2",
          "work 7 0.75s face keep", "show -2", "walk 4 to 6,7 mask e9f", "work 6 0.75s" + facingHome,
          "drop at home all -1", "show -2", "work 7 0.75s" + facingHome, "show -2", "walk 4 to 6,5 mask e9f",
          "work 6 0.75s" + facingSupply, "drop at supply all -1", "show -2", "work 7 0.75s" + facingSupply,
          "drop at none all -1 other"}},
        {"a later unloading trip",
         [](CitizenTasks& t) { C::BuildDropOffTask(t.citizen, t.home, t.homePoint, t.At(5, 5), false, false); },
         {"show -2", "walk 4" + toHome, "work 6 0.75s" + facingHome, "drop at home all -1", "show -2",
          "work 7 0.75s" + facingHome, "show 3"},
         false},
        {"eat", [](CitizenTasks& t) { t.citizen->BuildEatTask(t.supply, t.supplyPoint, false); },
         {"walk 1" + toSupply, "work 8 2s" + facingSupply, "tell citizen citizen 2 with supply 0"}},
        {"eat and warm up",
         [](CitizenTasks& t) { t.citizen->BuildEatTask(t.home, t.homePoint, true); },
         {"walk 1" + toHome, "work 8 2s" + facingHome, "tell citizen citizen 2 with home 0",
          "tell citizen citizen 0 with home 0"}},
        {"warm up", [](CitizenTasks& t) { t.citizen->BuildWarmUpTask(t.home, t.homePoint); },
         {"walk 1" + toHome, "work 8 4s face keep", "tell citizen citizen 0 with home 0"}},
        {"rest", [](CitizenTasks& t) { t.citizen->BuildRestTask(t.home, t.homePoint); },
         {"walk 1" + toHome, "tell citizen citizen 0 with home 0", "work 8 5s face keep"}},
        {"stay with a lesson",
         [](CitizenTasks& t) { t.citizen->BuildStayTask(-1, t.homePoint, C::MessageLesson, System::Time(5.0f), true); },
         {"walk 1" + toHome, "work 8 5s face keep", "tell citizen citizen 4 with none 0"}},
        {"stay for a Work",
         [](CitizenTasks& t) { t.citizen->BuildStayTask(12, t.homePoint, 0, System::Time(2.5f), false); },
         {"walk 1" + toHome, "work 8 2.5s face keep", "complete 12 none 0"}},
        {"remedy",
         [](CitizenTasks& t) { t.citizen->BuildRemedyTask(t.herbs, t.supply, t.supplyPoint, t.home, t.homePoint); },
         {"walk 1" + toSupply, "work 8 1s" + facingSupply, "take from supply herbs 1", "walk 1" + toHome,
          "work 8 5s" + facingHome, "use from citizen herbs 1", "tell citizen citizen 3 with none 0"}},
        {"plain clothing", [](CitizenTasks& t) { t.citizen->BuildClothingTask(t.supply, t.supplyPoint, t.shirt); },
         {"walk 1" + toSupply, "work 8 1s" + facingSupply, "use from supply shirt 1 reserved",
          "tell citizen citizen 6 with none 0"}},
        {"warm clothing", [](CitizenTasks& t) { t.citizen->BuildClothingTask(t.supply, t.supplyPoint, t.coat); },
         {"walk 1" + toSupply, "work 8 1s" + facingSupply, "use from supply coat 1 reserved",
          "tell citizen citizen 7 with none 0"}},
        {"tools", [](CitizenTasks& t) { t.citizen->BuildToolsTask(t.supply, t.supplyPoint, t.tools); },
         {"walk 1" + toSupply, "work 8 1s" + facingSupply, "use from supply axe 1 reserved",
          "tell citizen citizen 1 with none 40"}},
        {"follow and idle",
         [](CitizenTasks& t) { t.citizen->BuildFollowTask(t.homePoint, System::Time(3.5f)); },
         {"walk 1" + toHome, "play 0 3.5s on citizen"}},
        {"follow without idling",
         [](CitizenTasks& t) { t.citizen->BuildFollowTask(t.homePoint, System::Time()); }, {"walk 1" + toHome}},
        {"visit a building",
         [](CitizenTasks& t) { t.citizen->BuildVisitTask(t.hall, t.homePoint, System::Time(12.0f), true); },
         {"walk 1" + toHome, "play 0 12s on citizen", "tell hall happiness 0 with none 0",
          "tell citizen citizen 8 with none 0"}},
        {"stroll", [](CitizenTasks& t) { t.citizen->BuildVisitTask(nullptr, t.homePoint, System::Time(8.0f), false); },
         {"walk 1" + toHome, "play 0 8s on citizen"}},
        {"visit without a building",
         [](CitizenTasks& t) { t.citizen->BuildVisitTask(nullptr, t.homePoint, System::Time(8.0f), true); },
         {"walk 1" + toHome, "play 0 8s on citizen", "tell citizen citizen 8 with none 0"}},
    };
    ActionStack& stack = citizen->GetCharacter()->actions;
    // All cases share one citizen and one supply, so each pass first clears what the previous one
    // left behind.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Something queued before, with a completion of its own.
        stack.AbortAll();
        // The case that picks up while carrying leaves bread in the citizen's hands, which would
        // turn the next case's walk 1 into a walk 4.
        citizen->RemoveCarried(bread, citizen->GetCarriedAmountOf(bread));
        // A marker for the earlier queue: it shows up as "show 3" at the end of the steps if the
        // builder keeps the queue, and is gone if the builder abandons it.
        stack.Push(new ShowTool(citizen, 3));
        SendComponentMessage* earlier = new SendComponentMessage(hall, C::TypeId(), 5, nullptr, 0);
        stack.SetCompletion(earlier);
        c.build(*this);
        EXPECT_EQ(c.steps, Queued());
        const SendComponentMessage* completion = As<SendComponentMessage>(stack.GetCompletion());
        ASSERT_NE(nullptr, completion);
        // The earlier completion is compared by pointer only where it is expected to stay. A
        // replacement must be a single message to the AI, with nothing chained behind it.
        if (c.newCompletion)
        {
            EXPECT_EQ(nullptr, completion->next);
            EXPECT_EQ("tell citizen ai 0 with none 0", StepOf(completion));
        }
        else
            EXPECT_EQ(earlier, completion);
    }
    stack.AbortAll();
}

TEST_F(CitizenTasks, HeldItemsGiveTheirWalkAndWorkAnimations)
{
    // Entry item + 1 belongs to the item, so the list starts with -1, the empty hand: items 2 and
    // 3 give 3, items 0, 1 and 4 to 7 give 2, and the rest give 1.
    const int32_t walks[] = {1, 2, 2, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1};
    for (int32_t item = -1; item <= 11; ++item)
    {
        EXPECT_EQ(walks[item + 1], C::HeldItemWalkAnimation(item)) << item;
        // Items 0 to 10 map to 9 to 19, so item 3 works with animation 12. Both ends are crossed
        // on purpose: -1 and 11 fall back to 8.
        EXPECT_EQ(item >= 0 && item <= 10 ? item + 9 : 8, C::HeldItemWorkAnimation(item)) << item;
    }
}

TEST_F(CitizenTasks, AHeadingFacesTheModelElseTheFootprintsCentreTile)
{
    // North is 0 and east is -90, so angles grow towards the west. The supply's model at 8,5 lies
    // east of 6,5 and, on the next line, west of 10,5, hence +90.
    EXPECT_NEAR(-90.0f, C::HeadingToEntity(supplyPoint, supply), 1e-4f);
    EXPECT_NEAR(90.0f, C::HeadingToEntity(TileCentre(10, 5), supply), 1e-4f);
    // The footprint 5,9 of 3 x 2 has its centre tile at 6,10: south-west of 8,12.
    EXPECT_NEAR(135.0f, C::HeadingToEntity(TileCentre(8, 12), home), 1e-4f);
    // Without a model or footprint, or without an entity at all, there is no direction to face,
    // and the result is the marker to keep the heading instead of an angle.
    EXPECT_EQ(PerformWork::KeepHeading, C::HeadingToEntity(here, hall));
    EXPECT_EQ(PerformWork::KeepHeading, C::HeadingToEntity(here, nullptr));
}

TEST_F(CitizenTasks, ACarryCompletedAtPickupReportsItsWorkBeforeTheWalkSoThatAnAbortOnTheWayMissesIt)
{
    using Values = std::vector<int32_t>;
    StorageComponent* stock = supply->GetComponent<StorageComponent>();
    for (const bool atPickup : {true, false})
    {
        SCOPED_TRACE(atPickup ? "complete at pickup" : "complete at the drop-off");
        int32_t id = 0;
        ProbeWork* work = NewWork(id);
        // Replaces the 3 bread each pass takes, so both passes start from 8 and end at 5.
        stock->AddAmount(bread, 3);
        const int32_t stocked = stock->GetAmount(bread);
        // The pickup point is where the citizen stands and the drop-off is aside, so the stack
        // runs through the pickup and then stays in the walk, which is the moment the abort has to
        // hit.
        C::BuildCarryTask(citizen, id, home, aside, supply, here, bread, 3, 5, false, atPickup, false, false);
        // The units are held as soon as the task is queued, before any step runs; the stored
        // amount drops only when they are taken.
        EXPECT_EQ(3, stock->GetReserved(bread));
        ASSERT_TRUE(StepUntil([&] { return Walking(aside); }));
        EXPECT_EQ(3, citizen->GetCarriedAmountOf(bread));
        EXPECT_EQ(stocked - 3, stock->GetAmount(bread));
        // Braces make a list with the single value 5, the one given to the builder, and not a list
        // of five zeros.
        EXPECT_EQ(atPickup ? Values{5} : Values{}, work->completed);
        Stack().AbortAll();
        // A Work that was already completed hears nothing of the abort. One still waiting for the
        // drop-off is told with the same value 5.
        EXPECT_EQ(atPickup ? Values{} : Values{5}, work->aborted);
        EXPECT_EQ(0, stock->GetReserved(bread));
    }
}

TEST_F(CitizenTasks, APickupWithoutAbortRunsWholeBeforeTheInterruptedTaskWhichThenStartsAgain)
{
    RawMaterialDescription* material = new RawMaterialDescription();
    material->flags = RawMaterialDescription::FlagStone;
    // The pickup yields this many units, counted under the heap's kind, stone, and not under the
    // material description.
    material->yield = 4;
    Cache(material, UniquePath(L"Citizens", L"Stone"));
    ComponentDescription* stone = Kind(L"Stones", {model, footprint, material});
    ComponentEntity* heap = new ComponentEntity(stone);
    heap->GetComponent<RawMaterialComponent>()->PlaceOnTile(At(6, 5), 0.0f);
    entities->AddEntity(heap, stone->updateGroup);
    int32_t id = 0;
    ProbeWork* work = NewWork(id);

    // Aside keeps this walk running, so there is a started task to interrupt.
    citizen->BuildWarmUpTask(home, aside);
    Stack().Update(step);
    ASSERT_TRUE(Walking(aside));
    // Remembering the chain on top now tells when everything the pickup pushed above it has
    // finished.
    const int32_t interrupted = Stack().GetTop();
    C::BuildPickupTask(citizen, id, heap, here, At(6, 5), false);
    EXPECT_EQ("tell citizen ai 0 with none 0", StepOf(Stack().GetCompletion()));
    ASSERT_TRUE(StepUntil([&] { return Stack().GetTop() == interrupted; }));
    EXPECT_TRUE(heap->IsRemoved());
    EXPECT_EQ(4, citizen->GetCarriedAmountOf(stone));
    // One completion with the value 0, as pickups report.
    EXPECT_EQ(std::vector<int32_t>{0}, work->completed);
    // The hand was emptied before the interrupted walk started again.
    EXPECT_EQ(C::NoHeldItem, citizen->HeldItemIndex);
    // No step is made after the wait ends, so the walk must have been started again by the same
    // update that finished the pickup.
    EXPECT_TRUE(Walking(aside));
    Stack().AbortAll();
}

TEST_F(CitizenTasks, ClothingAndToolTasksHoldTheirUnitFromTheQueueingAndReleaseItWhenAbandoned)
{
    StorageComponent* stock = supply->GetComponent<StorageComponent>();
    struct Case
    {
        const char* name;
        // Pointers to members let the table name the fixture's goods and the builders, which share
        // one signature; each pass resolves them against this fixture and its citizen.
        ComponentDescription* CitizenTasks::*good;
        void (CitizenComponent::*build)(ComponentEntity*, const Math::Vector3&, ComponentDescription*);
    };
    const Case cases[] = {{"warm clothing", &CitizenTasks::coat, &C::BuildClothingTask},
                          {"plain clothing", &CitizenTasks::shirt, &C::BuildClothingTask},
                          {"tools", &CitizenTasks::tools, &C::BuildToolsTask}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ComponentDescription* good = this->*c.good;
        (citizen->*c.build)(supply, aside, good);
        // No step has run yet, so the hold comes from the building of the task: 1 of the 5 is
        // reserved and 4 remain available to others.
        EXPECT_EQ(1, stock->GetReserved(good));
        EXPECT_EQ(4, stock->GetAvailable(good));
        Stack().AbortAll();
        EXPECT_EQ(0, stock->GetReserved(good));
        EXPECT_EQ(5, stock->GetAvailable(good));
    }

    // Run to the end: the unit is taken and the message given.
    citizen->BuildClothingTask(supply, here, coat);
    // Going to here instead of aside lets the walk finish, so the whole task can run out within
    // the step limit.
    ASSERT_TRUE(StepUntil([&] { return Stack().IsEmpty(); }));
    EXPECT_EQ(4, stock->GetAmount(coat));
    EXPECT_EQ(0, stock->GetReserved(coat));
    // The coat carries the warm clothing flag besides the clothes flag, which is why its message
    // gives the warm level and not the plain one.
    EXPECT_EQ(C::WarmClothing, citizen->ClothingLevel);
    citizen->BuildToolsTask(supply, here, tools);
    ASSERT_TRUE(StepUntil([&] { return Stack().IsEmpty(); }));
    EXPECT_EQ(4, stock->GetAmount(tools));
    // The axe's 40 uses are added to the 10 the citizen still had, not put in their place, while
    // the grade is taken from the axe alone.
    EXPECT_EQ(50, citizen->ToolUses);
    EXPECT_EQ(40, citizen->ToolGrade);
}
