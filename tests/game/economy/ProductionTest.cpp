// Production: the cycle of a producing building (operating, producing, idle) and its control; the workshop's product
// choice, count and stored form; the hunting time, the forester's options and the fishing area; the workshop's work.
#include "game/citizen/CitizenFixture.h"
#include "game/citizen/TaskSteps.h"
#include "game/economy/ProbeWork.h"

#include "citizen/ActionStack.h"
#include "citizen/CompleteTask.h"
#include "citizen/NaturalResourceActions.h"
#include "economy/ConsumeProduce.h"
#include "economy/ConsumeProduceComponent.h"
#include "economy/FishingComponent.h"
#include "economy/FishingWork.h"
#include "economy/ForesterComponent.h"
#include "economy/GatheringWorks.h"
#include "economy/HerbalistComponent.h"
#include "economy/HuntComponent.h"
#include "economy/LocationWork.h"
#include "system/Random.h"
#include "entity/ModelComponent.h"
#include "entity/SpatialIndex.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/WildAnimalComponent.h"
#include "economy/WorkManager.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "entity/StatusIconComponent.h"
#include "game/entity/EntityFixture.h"
#include "interface/tools/ToolDescriptions.h"
#include "Mutations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using CitizenFixture::CitizenLife;
using NatureFixture::Bytes;
using NatureFixture::NatureMapSize;

namespace
{
    // The three producers whose Works come with their own buildings, with a probe Work; each logs the hooks.
    std::vector<std::string> productionCalls;

    // Stands in for HuntComponent so that its timer and its hunting permission can be tested
    // without the real HuntWork. It is built from a probe description, so a test has to set its
    // `description` to a HuntDescription by hand before it asks anything that depends on the
    // hunting interval.
    class ProbeHuntProducer : public HuntComponent
    {
        REFLECTED_TYPE(ProbeHuntProducer);

    public:
        // Hands out a newly allocated Work on each call, so a toggle off and on again really ends
        // with a different object.
        Work* CreateWork() override { return new ProbeWork(entity, Work::AssignLater); }
    };

    // Keeps ForesterComponent's two options and the way they pause production, but gives out a
    // probe Work, so that the options test needs no trees, radius or tree template.
    class ProbeForesterProducer : public ForesterComponent
    {
        REFLECTED_TYPE(ProbeForesterProducer);

    public:
        Work* CreateWork() override
        {
            // This override replaces ForesterComponent's own CreateWork whole, so it has to make
            // this call itself. The options test resumes production while both options are off and
            // expects both to be on afterwards; without the call nothing in this probe would
            // prepare them.
            PrepareOptions();
            return new ProbeWork(entity, Work::AssignLater);
        }
    };

    // Adds a log to FishingComponent's start and stop hooks. The order and the number of the calls
    // can then be compared with the dock's claim on its area, which the component itself goes on
    // making and releasing.
    class ProbeFishingProducer : public FishingComponent
    {
        REFLECTED_TYPE(ProbeFishingProducer);

    public:
        Work* CreateWork() override { return new ProbeWork(entity, Work::AssignLater); }
        void OnStartProducing() override
        {
            productionCalls.push_back("start");
            // The hook is passed on to the base after it is logged. The fishing test checks the
            // claim, the coverage and the water factor together with the log, so a probe that
            // swallowed the call would test nothing of the component.
            FishingComponent::OnStartProducing();
        }
        void OnStopProducing() override
        {
            productionCalls.push_back("stop");
            FishingComponent::OnStopProducing();
        }
    };

    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeHuntProducer, HuntComponent);
    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeForesterProducer, ForesterComponent);
    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeFishingProducer, FishingComponent);

    // The common ground of the production tests. SetUp makes the goods, the two professions and
    // the descriptions that the buildings of one test share. A test then calls Producer to
    // assemble a building, Operate to start it and Worker to hire someone, asks the Work for a
    // task, reads the queued steps with Task and reports the end with Finish. No step is run by
    // that: a test that needs the effect of a step, such as wood arriving in the store, brings it
    // about by hand.
    struct Production : CitizenLife
    {
        void SetUp() override
        {
            // The base is set up first and torn down last, so that what is made here lives
            // entirely within the state that the base provides.
            CitizenLife::SetUp();
            // High land under the second create point; water west of x = 4.
            std::vector<std::string> rows(22, std::string(24, '.'));
            // The rows are indexed by y and then x, so this is tile (14, 12). The first two tests
            // put a create point there: one expects it to be levelled when production starts, the
            // other expects it to stay high land.
            rows[12][14] = '#';
            Picture(rows);
            laborer = UseLaborers();
            smith = NewProfession();
            wood = Good(RawMaterialDescription::FlagWood);
            stone = Good(RawMaterialDescription::FlagStone);
            // The product carries the wood flag, just like the logs. What makes the workshop's
            // output count as tools is the `outputClass` of the recipe, which is why the stock
            // tests set their limit on ClassTools.
            tools = Good(RawMaterialDescription::FlagWood);
            machine = new StateMachineDescription();
            // UniquePath lets the helpers below be called several times in one test, as with two
            // docks or two lodges, without one description taking the cached place of another.
            Cache(machine, UniquePath(L"Production", L"Machine"));
            icons = new StatusIconDescription();
            Cache(icons, UniquePath(L"Production", L"Icons"));
            employer = new WorkPlaceDescription();
            // The building employs smiths, which is why Worker gives a citizen this profession
            // before it sets the work place.
            employer->profession = Object::ExternalPtr<Profession>(smith);
            Cache(employer, UniquePath(L"Production", L"Employer"));
            // These words are what the task reader prints for a good. The expected steps in the
            // tests, such as "use from workshop wood 2", depend on them, and a test adds its own
            // goods to the table.
            reader.goods = {{wood, "wood"}, {stone, "stone"}, {tools, "tools"}};
            // The log is a variable of the namespace and outlives the fixture, so it is emptied
            // before a test as well as after it. Entries left over would shift the start and stop
            // sequence that the fishing test compares.
            productionCalls.clear();
        }

        void TearDown() override
        {
            productionCalls.clear();
            CitizenLife::TearDown();
        }

        // Logs to tools (class 4) in steps of 4 s, a maximum when given.
        ConsumeProduceDescription* Recipe(int32_t steps, int32_t maximum = ConsumeProduceDescription::NoMaximum)
        {
            ConsumeProduceDescription* values = new ConsumeProduceDescription();
            ConsumeProduceDescription::Product product;
            // Two logs go into one product. They show up as "use from workshop wood 2", and only
            // in the step that completes a product, not in the steps before it.
            product.inputs.Add(ConsumeProduceDescription::Input{Object::ExternalPtr<ComponentDescription>(wood), 2});
            product.output = Object::ExternalPtr<ComponentDescription>(tools);
            product.outputClass = TownManager::ClassTools;
            product.name = L"tools";
            values->products.Add(product);
            // The step duration is not set here and stays at the description's default, which
            // appears as the "4s" in the expected work steps.
            values->stepsPerProduct = steps;
            values->maximumProducts = maximum;
            values->workAnimation = 4;
            Cache(values, UniquePath(L"Production", L"Recipe"));
            return values;
        }

        // A building on the 2 x 2 footprint at (x, y) with use points and create points on the tiles, a storage, a
        // work of the workers, the employer, icons, the machine, then the producer (and the extra parts).
        ComponentEntity* Producer(Description* producer, int32_t x, int32_t y, std::vector<std::pair<int32_t, int32_t>> use,
                                  std::vector<std::pair<int32_t, int32_t>> create, int32_t workers = 2,
                                  std::vector<Description*> extra = {})
        {
            StorageDescription* shelves = new StorageDescription();
            // With every bit of the mask set the shelves take any good, so a test can also put in
            // goods the recipe has no use for, such as the stone that has to be carried out first.
            shelves->acceptedMask = 0xFFFFFFFFu;
            shelves->capacity = 100;
            Cache(shelves, UniquePath(L"Production", L"Shelves"));
            InteractDescription* points = new InteractDescription();
            for (const auto& [px, py] : use)
                points->usePoints.Add(InteractPoint{TileCentre(px, py), Math::Vector3(0.0f, 1.0f, 0.0f)});
            // The order of the pairs is kept, and the tests rely on it: `createPoints[0]` of a
            // Work is the first pair given here and `createPoints[1]` the second.
            for (const auto& [px, py] : create)
                points->createPoints.Add(InteractPoint{TileCentre(px, py), Math::Vector3(0.0f, 1.0f, 0.0f)});
            Cache(points, UniquePath(L"Production", L"Points"));
            WorkDescription* work = new WorkDescription();
            work->defaultWorkers = workers;
            Cache(work, UniquePath(L"Production", L"Work"));
            std::vector<Description*> parts = {model, footprint, shelves, points, work, icons, machine, employer,
                                               producer};
            // The extra parts, such as the radius of a dock or a lodge, come after the producer. A
            // building made without them is how the tests get a producer that has no area.
            parts.insert(parts.end(), extra.begin(), extra.end());
            ComponentDescription* kind = new ComponentDescription();
            for (Description* part : parts)
                kind->descriptions.Add(Object::ExternalPtr<Description>(part));
            Cache(kind, UniquePath(L"Kinds", L"Producer"));
            ComponentEntity* building = new ComponentEntity(kind);
            // The rectangle is set before the building joins the world. With (8, 8) it covers x 8
            // to 9 and y 8 to 9, so the usual use point (8, 10) and create point (10, 8) lie just
            // outside it and stay free for a worker and a pile.
            building->GetComponent<MapComponent>()->SetRect(x, y, 2, 2, 0);
            entities->AddEntity(building, ComponentDescription::NoUpdateGroup);
            // The default name in the printed steps. A test with several buildings, or with
            // another kind of building, overwrites it before it reads a task.
            reader.names[building] = "workshop";
            return building;
        }

        // The building finished: it enters operating.
        static void Operate(ComponentEntity* building)
        {
            // Puts the pending state in directly instead of going through RequestState, so it
            // needs no allowed transition from the state the new building is in. Operating passes
            // straight on: right after this call the tests find the building producing, or idle if
            // it was stopped before.
            StateMachine& states = Machine(building);
            states.pendingState = ResourceProduceComponent::StateOperating;
            states.pendingTransition = -1;
            states.ApplyPending();
        }
        static StateMachine& Machine(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine;
        }
        static uint32_t Icons(ComponentEntity* entity)
        {
            // A status with number n is bit n of this value, so the tests look for `1u <<
            // WorkPlaceComponent::StatusClosed` and the like.
            return entity->GetComponent<StatusIconComponent>()->GetStatusBits();
        }
        Work* WorkOf(ComponentEntity* entity) const { return entity->GetComponent<WorkComponent>()->GetWork(); }

        CitizenComponent* Worker(int32_t x, int32_t y, ComponentEntity* place = nullptr)
        {
            CitizenComponent* citizen = CitizenAt(x, y, 6.0f);
            // The hands take any good, up to 10 units. That capacity is the 10 in "take from yard
            // wood 10 partial", since the workshop's worker fetches as much as the hands hold.
            citizen->entity->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, 10);
            // The profession comes first because the work place employs smiths. Without a place
            // the citizen is left unemployed, which is enough for tests that pass it straight to a
            // Work or an action.
            citizen->SetProfession(smith, nullptr);
            if (place != nullptr)
                citizen->SetWorkplace(place);
            // Tools in hand: the steps take their own time.
            citizen->ToolUses = 100;
            return citizen;
        }

        // The worker's task reports its completion as if it had run; its actions no longer report to the work.
        static void Finish(Work& work, CitizenComponent* citizen, int32_t value)
        {
            // Looks up the completion that this Work has queued for the citizen. ASSERT_TRUE
            // leaves only this helper when it fails, not the test that called it, so a failure
            // here can be followed by others in the caller.
            Action* found = nullptr;
            ASSERT_TRUE(work.HasWorker(citizen, &found));
            // Cutting the tie to the Work comes before the report. The queued task remains on the
            // citizen's stack, and with its id still set it could report a second time when a
            // later task replaces it, freeing a slot or counting a step twice.
            static_cast<CompleteTask*>(found)->workId = 0;
            EXPECT_FALSE(work.OnTaskComplete(citizen, nullptr, value));
        }

        TaskSteps::Steps Task(CitizenComponent* citizen)
        {
            // One reader serves the whole test, so it is pointed at the citizen anew on every
            // call. It reads the queue without running it, from the top step down to the
            // completion.
            reader.citizen = citizen;
            return reader.Queued();
        }

        Profession* laborer = nullptr;
        Profession* smith = nullptr;
        ComponentDescription* wood = nullptr;
        ComponentDescription* stone = nullptr;
        ComponentDescription* tools = nullptr;
        // One state machine description for the buildings of a test; the running state itself is
        // held in each building's StateMachineComponent.
        StateMachineDescription* machine = nullptr;
        StatusIconDescription* icons = nullptr;
        WorkPlaceDescription* employer = nullptr;
        // Turns queued actions into text. Its `names` and `goods` tables map pointers to the words
        // used in the expected steps, so an entry has to be there before the task is read.
        TaskSteps::TaskReader reader;
    };
}

// A new producer produces at once: its create points become plain unoccupied ground, one Work is registered under
// mask 1 and the work place opens. The toggle idles it (Work gone, place closed) and resumes it with a new priority.
TEST_F(Production, ANewProducerProducesAtOnceAndTheToggleIdlesAndResumesIt)
{
    ComponentEntity* workshop = Producer(Recipe(3), 8, 8, {{8, 10}}, {{10, 8}, {14, 12}});
    ConsumeProduceComponent* producer = workshop->GetComponent<ConsumeProduceComponent>();
    // Makes sure the tile starts as high land. Otherwise finding flat ground after the start would
    // prove nothing about the producer having levelled it.
    ASSERT_EQ(TileMap::HighLand, map->GetTileType(At(14, 12)));
    Operate(workshop);
    EXPECT_EQ(ResourceProduceComponent::StateProducing, Machine(workshop).currentState);
    EXPECT_EQ(TileMap::FlatGround, map->GetTileType(At(14, 12)));
    EXPECT_EQ(nullptr, map->GetOccupant(At(14, 12)));
    EXPECT_TRUE(map->IsWalkable(At(14, 12)));
    Work* first = WorkOf(workshop);
    ASSERT_NE(nullptr, dynamic_cast<ConsumeProduce*>(first));
    EXPECT_EQ(1, works.GetWorkCount());
    EXPECT_TRUE(workshop->GetComponent<WorkPlaceComponent>()->IsActive());
    // The control state tells two things: whether production is on and whether the player may
    // switch it. Producing gives both, idling by the toggle leaves ControlAvailable alone, a
    // building not yet operating has ControlOn alone, and one stopped for good answers 0.
    EXPECT_EQ(ResourceProduceComponent::ControlOn | ResourceProduceComponent::ControlAvailable,
              producer->GetControlState(0));
    // The number is copied because the toggle below takes this Work out of the manager. The later
    // comparison must not reach through `first`, which then belongs to a Work that is gone.
    const int32_t firstPriority = first->priority;

    producer->ToggleControl(0);
    // The toggle takes effect within the call, so the state is read without applying anything.
    // StopProducing further down differs: its change has to be applied.
    EXPECT_EQ(ResourceProduceComponent::StateIdle, Machine(workshop).currentState);
    EXPECT_EQ(0, works.GetWorkCount());
    EXPECT_FALSE(workshop->GetComponent<WorkPlaceComponent>()->IsActive());
    EXPECT_NE(0u, Icons(workshop) & (1u << WorkPlaceComponent::StatusClosed));
    EXPECT_EQ(ResourceProduceComponent::ControlAvailable, producer->GetControlState(0));

    producer->ToggleControl(0);
    EXPECT_EQ(ResourceProduceComponent::StateProducing, Machine(workshop).currentState);
    ASSERT_NE(nullptr, WorkOf(workshop));
    // Resuming makes a new Work with a new priority. The test asks just that the two differ, since
    // the direction of the change is not its concern.
    EXPECT_NE(firstPriority, WorkOf(workshop)->priority);
    EXPECT_TRUE(workshop->GetComponent<WorkPlaceComponent>()->IsActive());

    // Stopped for good: idle, no control, and the toggle changes nothing.
    producer->StopProducing();
    // StopProducing leaves the change of state pending, so it must be applied before the machine
    // is seen in idle.
    Machine(workshop).ApplyPending();
    EXPECT_EQ(ResourceProduceComponent::StateIdle, Machine(workshop).currentState);
    EXPECT_EQ(0, producer->GetControlState(0));
    producer->ToggleControl(0);
    EXPECT_EQ(ResourceProduceComponent::StateIdle, Machine(workshop).currentState);
    EXPECT_EQ(0, works.GetWorkCount());
}

// A building already stopped goes from operating straight to idle, its create points untouched; before it operates
// the toggle does nothing.
TEST_F(Production, AStoppedBuildingGoesStraightToIdleAndATogglelessStateIgnoresTheToggle)
{
    ComponentEntity* workshop = Producer(Recipe(3), 8, 8, {{8, 10}}, {{14, 12}});
    ConsumeProduceComponent* producer = workshop->GetComponent<ConsumeProduceComponent>();
    // The state before operating is remembered rather than named, so this check does not depend on
    // which state a new building begins in.
    const int32_t before = Machine(workshop).currentState;
    producer->ToggleControl(0);
    EXPECT_EQ(before, Machine(workshop).currentState);
    // ControlOn without ControlAvailable: the building is set to produce, but there is nothing to
    // switch until it operates, which is why the toggle above left the state alone.
    EXPECT_EQ(ResourceProduceComponent::ControlOn, producer->GetControlState(0));
    // Set before Operate, because the way out of operating is chosen by this flag: with it the
    // machine goes to idle, and neither a Work nor level create points come about.
    producer->stopped = true;
    Operate(workshop);
    EXPECT_EQ(ResourceProduceComponent::StateIdle, Machine(workshop).currentState);
    EXPECT_EQ(TileMap::HighLand, map->GetTileType(At(14, 12)));
    EXPECT_EQ(0, works.GetWorkCount());
}

// The product drawn by weight: the first whose running total exceeds the draw times the sum; a fixed choice is its
// index; any other choice, or no products, gives 0. The maximum ends production.
TEST_F(Production, TheProductIsDrawnByWeightOrFixedAndTheMaximumEndsProduction)
{
    // The recipe has a single product, while three weights are put in by hand below. The draw goes
    // by the weights alone, so indices up to 2 may come out here; they are compared and not used
    // to look up a product.
    ComponentEntity* workshop = Producer(Recipe(3, 10), 8, 8, {{8, 10}}, {{10, 8}});
    ConsumeProduceComponent* producer = workshop->GetComponent<ConsumeProduceComponent>();
    producer->productChoice = ConsumeProduceComponent::RandomChoice;
    producer->weights.Clear();
    for (float weight : {1.0f, 1.0f, 2.0f})
        producer->weights.Add(weight);
    int32_t seen[3] = {0, 0, 0};
    for (int32_t draw = 0; draw < 40; ++draw)
    {
        // The copy draws the number that ChooseProduct is about to take, while the fixture's own
        // generator stays where it is. This holds as long as a choice uses exactly one draw; a
        // second draw inside ChooseProduct would put the two out of step from the next round on.
        System::Random copy = random;
        const float c = copy.RandFloat();
        // Running totals 1, 2, 4 against c x 4.
        const int32_t expected = c * 4.0f < 1.0f ? 0 : c * 4.0f < 2.0f ? 1 : 2;
        // For example, a draw of 0.3 gives 0.3 x 4 = 1.2. The running total 1 does not exceed it
        // and the total 2 does, so product 1 is expected. A draw of 0.5 gives exactly 2, which the
        // total 2 does not exceed, so it falls to product 2.
        const int32_t chosen = producer->ChooseProduct();
        EXPECT_EQ(expected, chosen) << c;
        ++seen[chosen];
    }
    // The even shares of 40 draws would be 10, 10 and 20. The test asks merely that both light
    // products turn up and that the one of double weight comes more often than its neighbour.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], seen[1]);

    producer->productChoice = 1;
    EXPECT_EQ(1, producer->ChooseProduct());
    producer->productChoice = -2;
    EXPECT_EQ(0, producer->ChooseProduct());
    producer->productChoice = ConsumeProduceComponent::RandomChoice;
    producer->weights.Clear();
    EXPECT_EQ(0, producer->ChooseProduct());

    EXPECT_TRUE(producer->CanProduceMore());
    // The recipe's maximum is 10, so production ends when the count reaches it and not one product
    // later.
    producer->productsMade = 10;
    EXPECT_FALSE(producer->CanProduceMore());
}

// The hunting time grows with the staffing in every state; a lodge without a worker limit gathers nothing.
TEST_F(Production, TheHuntTimerGrowsWithTheStaffingAndAllowsTheHuntAtTheInterval)
{
    HuntDescription* lodge = new HuntDescription();
    lodge->huntInterval = 0.5f;
    Cache(lodge, UniquePath(L"Production", L"Lodge"));
    // The component comes from a probe description and not from the lodge's own, so the hunting
    // values are attached by hand after the building is made.
    EntityFixture::ProbeDescription* hunt = Describe("hunt", ProbeHuntProducer::TypeId());
    ComponentEntity* building = Producer(hunt, 8, 8, {{8, 10}}, {}, 4);
    ProbeHuntProducer* hunter = building->GetComponent<ProbeHuntProducer>();
    hunter->description = lodge;
    // Two workers of a limit of four make a staffing of one half. Three ticks of 100 s therefore
    // add 3 x 100 x 0.5 = 150 s to the hunting time. The building is never put into operation
    // here, which shows that the time grows without producing.
    building->GetComponent<WorkComponent>()->workerLimit = 4;
    Worker(4, 4, building);
    Worker(4, 5, building);
    ASSERT_EQ(2, building->GetComponent<WorkPlaceComponent>()->GetWorkerCount());
    EXPECT_FALSE(hunter->CanHunt());
    for (int32_t i = 0; i < 3; ++i)
        hunter->Tick(System::Time(100.0f));
    EXPECT_EQ(System::Time(150.0f), hunter->huntTimer);
    EXPECT_TRUE(hunter->CanHunt());

    // A limit of 0 would leave the staffing without a divisor. The tick has to pass over this
    // case, and the hunting time stays at the 150 s it already had.
    building->GetComponent<WorkComponent>()->workerLimit = 0;
    building->GetComponent<WorkPlaceComponent>()->ReleaseAllWorkers();
    hunter->Tick(System::Time(100.0f));
    EXPECT_EQ(System::Time(150.0f), hunter->huntTimer);
}

// Both forester options off pause production, one on resumes it; production started with both off turns both on.
TEST_F(Production, TheForesterOptionsPauseAndResumeProduction)
{
    ComponentEntity* building = Producer(Describe("forester", ProbeForesterProducer::TypeId()), 8, 8, {{8, 10}}, {});
    ProbeForesterProducer* forester = building->GetComponent<ProbeForesterProducer>();
    Operate(building);
    ASSERT_EQ(ResourceProduceComponent::StateProducing, Machine(building).currentState);
    // An option that is on answers 3, and the same option switched off answers 1. A control number
    // the forester does not have, such as 7, also answers 1.
    EXPECT_EQ(3, forester->GetControlState(ForesterComponent::ControlPlant));
    EXPECT_EQ(1, forester->GetControlState(7));
    // Cut is still on, so production goes on. Production pauses once the second option goes off as
    // well, and then a single option is enough to resume it; plant stays off through that resume.
    forester->ToggleControl(ForesterComponent::ControlPlant);
    EXPECT_EQ(1, forester->GetControlState(ForesterComponent::ControlPlant));
    EXPECT_EQ(ResourceProduceComponent::StateProducing, Machine(building).currentState);
    forester->ToggleControl(ForesterComponent::ControlCut);
    EXPECT_EQ(ResourceProduceComponent::StateIdle, Machine(building).currentState);
    forester->ToggleControl(ForesterComponent::ControlCut);
    EXPECT_EQ(ResourceProduceComponent::StateProducing, Machine(building).currentState);
    EXPECT_FALSE(forester->plant);
    EXPECT_TRUE(forester->cut);

    // Idle with both off, then production resumes through the base toggle: both come on.
    forester->ToggleControl(ForesterComponent::ControlCut);
    ASSERT_EQ(ResourceProduceComponent::StateIdle, Machine(building).currentState);
    // The qualified call passes by the forester's own toggle, which would flip an option, and
    // switches production itself. Production then starts with plant and cut both off, the one case
    // in which both are turned on.
    forester->ResourceProduceComponent::ToggleControl(0);
    EXPECT_EQ(ResourceProduceComponent::StateProducing, Machine(building).currentState);
    EXPECT_TRUE(forester->plant);
    EXPECT_TRUE(forester->cut);
}

// A fishing dock claims its area while it produces and measures the water of the 27 offsets of radius 3.
TEST_F(Production, AFishingDockClaimsItsAreaWhileProducingAndMeasuresTheWater)
{
    RadiusDescription* reach = new RadiusDescription();
    reach->radius = 3;
    Cache(reach, UniquePath(L"Production", L"Reach"));
    FishingDescription* dock = new FishingDescription();
    Cache(dock, UniquePath(L"Production", L"Dock"));
    ComponentEntity* building =
        Producer(Describe("fishing", ProbeFishingProducer::TypeId()), 8, 8, {{8, 10}}, {}, 2, {reach});
    ProbeFishingProducer* fishing = building->GetComponent<ProbeFishingProducer>();
    // The description is attached before Operate because the water is measured as production
    // starts: the factor is checked straight afterwards, with no tick in between.
    fishing->description = dock;
    // Centre (9, 9): nine water tiles of the disc, the row through the centre (dx -3 .. 2) and three above and below.
    const std::pair<int32_t, int32_t> water[] = {{6, 9}, {7, 9}, {8, 9}, {9, 9}, {10, 9},
                                                 {11, 9}, {9, 7}, {9, 8}, {9, 10}};
    for (const auto& [x, y] : water)
        map->SetTileType(At(x, y), TileMap::ShallowWater);
    // Outside the disc or the offsets: not counted.
    map->SetTileType(At(12, 9), TileMap::DeepWater);
    // Here dx and dy are both -3, so 9 + 9 = 18 lies beyond the 9 that the disc allows. The tile
    // (12, 9) set just above is at dx = 3, which is on the circle but past the last offset of that
    // row, 2. If either were counted, the factor below would be 10 / 13.5.
    map->SetTileType(At(6, 6), TileMap::DeepWater);
    Operate(building);
    EXPECT_TRUE(fishing->claimed);
    EXPECT_EQ(1, map->GetCoverage(At(9, 9), TileMap::FishingCoverage));
    // The 27 offsets are halved to 13.5, so a disc that is half water gives a factor of 1. Nine
    // water tiles give 9 / 13.5, about 0.67, and a disc full of water gives 27 / 13.5 = 2, the
    // value expected after the tick further down.
    EXPECT_FLOAT_EQ(9.0f / 13.5f, fishing->waterFactor);

    for (int32_t y = 0; y < 22; ++y)
        for (int32_t x = 0; x < 24; ++x)
            map->SetTileType(At(x, y), TileMap::DeepWater);
    // The tick measures the water again, so a dock follows a change of the land without being
    // stopped and started.
    fishing->ProductionTick(System::Time(1.0f));
    EXPECT_FLOAT_EQ(2.0f, fishing->waterFactor);

    fishing->ToggleControl(0);
    EXPECT_FALSE(fishing->claimed);
    EXPECT_EQ(0, map->GetCoverage(At(9, 9), TileMap::FishingCoverage));
    fishing->ToggleControl(0);
    EXPECT_TRUE(fishing->claimed);
    // Removal from producing releases it too.
    ASSERT_GE(Machine(building).RequestState(ResourceProduceComponent::StateRemovalOrdered), 0);
    // The request above merely enters the new state as pending. The claim is given up when the
    // state is left, so the change has to be applied before the coverage is checked.
    Machine(building).ApplyPending();
    EXPECT_FALSE(fishing->claimed);
    EXPECT_EQ(0, map->GetCoverage(At(9, 9), TileMap::FishingCoverage));
    // The four calls are the start by Operate, the toggle off, the toggle on and the removal
    // order. The log is compared before the second dock is started, which would add one more
    // entry.
    const std::vector<std::string> expected = {"start", "stop", "start", "stop"};
    EXPECT_EQ(expected, productionCalls);

    // Without a radius nothing counts: the factor is 0.
    ComponentEntity* lone = Producer(Describe("fishing", ProbeFishingProducer::TypeId()), 16, 14, {{16, 16}}, {});
    // This dock gets the fishing values but no radius part. It still counts as having claimed,
    // while its factor is 0 because there are no offsets to measure.
    lone->GetComponent<ProbeFishingProducer>()->description = dock;
    Operate(lone);
    EXPECT_TRUE(lone->GetComponent<ProbeFishingProducer>()->claimed);
    EXPECT_EQ(0.0f, lone->GetComponent<ProbeFishingProducer>()->waterFactor);
}

// A workshop's worker carries foreign goods out first, then fetches inputs, then makes one step at a time: with 3
// steps per product the fourth step makes the product on the free create point, and the steps count 3 -> 0 -> 1.
TEST_F(Production, AWorkshopCarriesForeignGoodsOutFetchesInputsAndMakesAProductEveryThirdStep)
{
    ComponentEntity* workshop = Producer(Recipe(3), 8, 8, {{8, 10}}, {{10, 8}, {11, 8}});
    // The yard is the one other store on the map. It accepts every good, so it can take the stone,
    // and its 50 wood make it the source of the inputs.
    ComponentEntity* yard = StorageAt(16, 9, 0xFFFFFFFFu, 1000);
    reader.names[yard] = "yard";
    yard->GetComponent<StorageComponent>()->AddAmount(wood, 50);
    StorageComponent* storage = workshop->GetComponent<StorageComponent>();
    // The recipe uses wood alone, so stone is foreign to this workshop and has to leave before
    // anything else is done.
    storage->AddAmount(stone, 3);
    Operate(workshop);
    ConsumeProduce* work = dynamic_cast<ConsumeProduce*>(WorkOf(workshop));
    ASSERT_NE(nullptr, work);
    // A slot belongs to a use point and a state in `createPoints` to a create point. With a single
    // use point a single worker can be busy here at a time.
    ASSERT_EQ(1, work->slots.GetCount());
    ASSERT_EQ(2, work->createPoints.GetCount());
    const std::string id = std::to_string(work->id);

    // The stone leaves first, reported at the pickup.
    CitizenComponent* smithy = Worker(4, 4, workshop);
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(smithy));
    TaskSteps::Steps task = Task(smithy);
    ASSERT_GE(task.size(), 4u);
    // The completion stands before the pickup, so the slot is given back while the worker still
    // has the carrying ahead of it.
    EXPECT_EQ("complete " + id + " none 0", task[2]);
    EXPECT_EQ("take from workshop stone 3", task[3]);
    EXPECT_EQ(smithy, work->slots[0]);
    // The only slot is taken.
    EXPECT_EQ(Work::AssignLater, work->AssignTask(Worker(4, 5, workshop)));
    Finish(*work, smithy, 0);
    // Finish reports the end without running the steps, so the stone is still in the store. Taking
    // it out by hand lets the next offer move on to the inputs.
    storage->RemoveAmount(stone, 3);

    // The logs come from the yard into the slot's point, as many as the hands hold.
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(smithy));
    task = Task(smithy);
    ASSERT_GE(task.size(), 3u);
    EXPECT_EQ("take from yard wood 10 partial", task[2]);
    // Searched for anywhere in the task, since its place depends on how many steps the walk and
    // the delivery take. It carries the value 0, as a worker that carries goods has neither made a
    // step nor used a create point.
    EXPECT_NE(task.end(), std::find(task.begin(), task.end(), "complete " + id + " none 0"));
    Finish(*work, smithy, 0);
    // Again the effect of a task that was reported but not run. Ten logs are more than enough for
    // the one product made below, which uses two.
    storage->AddAmount(wood, 10);

    // Three steps without a product, then the product on the first free point.
    for (int32_t step = 0; step < 4; ++step)
    {
        SCOPED_TRACE(step);
        ASSERT_EQ(Work::AssignQueued, work->AssignTask(smithy));
        // The count of finished steps is looked at when the work is handed out. It goes 0, 1, 2
        // for the first three offers, which make no product; the fourth offer finds 3, the steps
        // that a product needs, and makes it.
        const bool product = step == 3;
        const int32_t value = ConsumeProduce::PackStep(0, 0, product);
        // The product is marked by 0x8000. The bit 0x10000 is there with or without a product, so
        // even a plain step with 0 for both numbers differs from the value 0 that the carrying
        // tasks report.
        EXPECT_EQ((product ? 0x8000 : 0) | 0x10000, value);
        TaskSteps::Steps expected = {"show 4", "walk 2 to 8,10 mask e1f"};
        // Inputs are used up before the work starts and the product is laid down after it, both
        // only in the fourth step. The three steps before it change nothing in the store.
        if (product)
            expected.push_back("use from workshop wood 2");
        expected.push_back("work 13 4s face 0 tools");
        expected.push_back("show -1");
        if (product)
            expected.push_back("create tools x1.000000 pile 10 tile " + std::to_string(At(10, 8)) + " for workshop");
        expected.push_back("complete " + id + " none " + std::to_string(value));
        EXPECT_EQ(expected, Task(smithy));
        if (product)
        {
            // These changes happen when the step is handed out, not when it is finished: the point
            // is reserved, the three steps are paid and the product is counted. A second worker
            // asking in the meantime thus sees the place taken and the product already included in
            // the maximum.
            EXPECT_EQ(ConsumeProduce::PointReserved, work->createPoints[0]);
            EXPECT_EQ(0, work->stepsDone);
            EXPECT_EQ(1, workshop->GetComponent<ConsumeProduceComponent>()->productsMade);
        }
        Finish(*work, smithy, value);
    }
    // The product step counts as a step itself, so after it the count stands at 1 and not at 0.
    // Its create point has gone from reserved to holding.
    EXPECT_EQ(1, work->stepsDone);
    EXPECT_EQ(ConsumeProduce::PointHolding, work->createPoints[0]);
    // The point never got its pile: seen empty, it is free again.
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(smithy));
    // A holding point is checked against the map at the next offer. No pile lies on (10, 8),
    // because the create step was never run, so the point becomes free before the worker gets a
    // step.
    EXPECT_EQ(ConsumeProduce::PointFree, work->createPoints[0]);
}

// The stock limit shows bit 2 and holds the workers; missing inputs show bit 3; an aborted product step gives its
// steps and count back; lost workers free their slots and the reserved points count as holding; at its maximum the
// workshop stops for good.
TEST_F(Production, TheWorkshopShowsItsLimitAndMissingInputsAndItsHooksKeepTheCountsRight)
{
    ComponentEntity* workshop = Producer(Recipe(1, 1), 8, 8, {{8, 10}, {9, 10}}, {{10, 8}, {11, 8}});
    Operate(workshop);
    ConsumeProduce* work = dynamic_cast<ConsumeProduce*>(WorkOf(workshop));
    ASSERT_NE(nullptr, work);
    ConsumeProduceComponent* producer = workshop->GetComponent<ConsumeProduceComponent>();
    const uint32_t stockFull = 1u << WorkPlaceComponent::StatusStockFull;
    const uint32_t inputsMissing = 1u << WorkPlaceComponent::StatusInputsMissing;

    // The tools are at their limit.
    town.SetClassLimit(TownManager::ClassTools, 0);
    CitizenComponent* first = Worker(4, 4, workshop);
    EXPECT_EQ(Work::AssignLater, work->AssignTask(first));
    // Masking with both bits and comparing with one of them checks two things at once: the limit
    // is shown and missing inputs are not. Other icons of the building do not matter.
    EXPECT_EQ(stockFull, Icons(workshop) & (stockFull | inputsMissing));
    // The limit is raised so that the empty store is the one thing left in the way; the next offer
    // must then change the icon from the limit to the missing inputs.
    town.SetClassLimit(TownManager::ClassTools, 100);

    // No wood anywhere: nothing to fetch, bit 3.
    EXPECT_EQ(Work::AssignLater, work->AssignTask(first));
    EXPECT_EQ(inputsMissing, Icons(workshop) & (stockFull | inputsMissing));

    // With the wood in, the first step makes a product (one step per product), the second worker's too.
    workshop->GetComponent<StorageComponent>()->AddAmount(wood, 10);
    CitizenComponent* second = Worker(4, 5, workshop);
    // Two finished steps at one step per product: handing out the product takes off one and leaves
    // 1, which is checked below. The steps of a product are subtracted, the count is not set to 0.
    work->stepsDone = 2;
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(first));
    // Both icons go out with the offer that gives real work, so neither needs to be cleared
    // elsewhere.
    EXPECT_EQ(0, Icons(workshop) & (stockFull | inputsMissing));
    EXPECT_EQ(1, producer->productsMade);
    EXPECT_EQ(1, work->stepsDone);
    // The maximum of one is reached: no offer starts another step; once the product is made, the next offer stops
    // the workshop for good (stopping while it is made would abort it and leave the workshop short of its maximum).
    EXPECT_EQ(Work::AssignLater, work->AssignTask(second));
    // Applies whatever the refused offer may have left pending. Were a stop requested too early,
    // it would take effect here and the next check would see idle.
    Machine(workshop).ApplyPending();
    EXPECT_EQ(ResourceProduceComponent::StateProducing, Machine(workshop).currentState);
    EXPECT_FALSE(producer->stopped);
    Action* making = nullptr;
    ASSERT_TRUE(work->HasWorker(first, &making));
    // The value is read from the queued completion instead of being packed by the test, so Finish
    // reports just what the Work handed out, whichever slot and create point it chose.
    const int32_t made = static_cast<CompleteTask*>(making)->value;
    EXPECT_NE(0, made & ConsumeProduce::ProductBit);
    Finish(*work, first, made);
    EXPECT_EQ(Work::AssignLater, work->AssignTask(second));
    // The product is finished, so the offer above asked for the stop. The machine reaches idle
    // once that request is applied.
    Machine(workshop).ApplyPending();
    EXPECT_EQ(ResourceProduceComponent::StateIdle, Machine(workshop).currentState);
    EXPECT_TRUE(producer->stopped);
    EXPECT_EQ(1, producer->productsMade);
}

// Follows two product steps that are under way at the same time and end in two different ways. One
// is aborted through the worker's action stack, which tells the Work and gives its step and
// product back. The other loses its tie to the Work without a word and has to be found by
// DropLostWorkers. In both cases the slot must empty and the reserved create point must not stay
// reserved, or the workshop would run out of places.
TEST_F(Production, AnAbortedProductStepGivesItsCountBackAndLostWorkersReleaseTheirPoints)
{
    ComponentEntity* workshop = Producer(Recipe(1, 5), 8, 8, {{8, 10}, {9, 10}}, {{10, 8}, {11, 8}});
    workshop->GetComponent<StorageComponent>()->AddAmount(wood, 10);
    Operate(workshop);
    ConsumeProduce* work = dynamic_cast<ConsumeProduce*>(WorkOf(workshop));
    ASSERT_NE(nullptr, work);
    ConsumeProduceComponent* producer = workshop->GetComponent<ConsumeProduceComponent>();
    // Enough for two products at one step each: the two offers take the count from 2 to 1 and from
    // 1 to 0.
    work->stepsDone = 2;
    CitizenComponent* first = Worker(4, 4, workshop);
    CitizenComponent* second = Worker(4, 5, workshop);
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(first));
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(second));
    // Both products are counted before either is finished, which keeps two workers from
    // overrunning the maximum together.
    EXPECT_EQ(2, producer->productsMade);
    EXPECT_EQ(0, work->stepsDone);
    EXPECT_EQ(ConsumeProduce::PointReserved, work->createPoints[0]);
    EXPECT_EQ(ConsumeProduce::PointReserved, work->createPoints[1]);

    // The first worker's step is abandoned: its slot is free, its point holds, its step and product come back.
    first->GetCharacter()->actions.AbortAll();
    EXPECT_EQ(1, producer->productsMade);
    EXPECT_EQ(1, work->stepsDone);
    // The aborted step leaves its point holding instead of free, since a product might already lie
    // there. The next offer checks the tile and frees the point if it finds no pile.
    EXPECT_EQ(ConsumeProduce::PointHolding, work->createPoints[0]);
    // The filled slots are counted and not addressed by index, because the test does not settle
    // which of the two use points each worker was given.
    int32_t filled = 0;
    for (int32_t i = 0; i < work->slots.GetCount(); ++i)
        filled += work->slots[i] != nullptr ? 1 : 0;
    EXPECT_EQ(1, filled);

    // The second worker is lost: its slot empties and its reserved point counts as holding.
    Action* found = nullptr;
    ASSERT_TRUE(work->HasWorker(second, &found));
    // Without its work id the task can no longer be found as belonging to this Work, which is what
    // a lost worker looks like from the Work's side.
    static_cast<CompleteTask*>(found)->workId = 0;
    // The answer is false when a worker had to be dropped and true when none was lost, so the
    // second call on the same Work answers true.
    EXPECT_FALSE(work->DropLostWorkers());
    EXPECT_EQ(ConsumeProduce::PointHolding, work->createPoints[1]);
    EXPECT_TRUE(work->DropLostWorkers());
    for (int32_t i = 0; i < work->slots.GetCount(); ++i)
        EXPECT_EQ(nullptr, work->slots[i]) << i;
    // The answer is true although both slots have just been shown to be empty, so it must not be
    // read as telling whether someone stands at a use point.
    EXPECT_TRUE(work->HasWorkers());
}

// The work's record, the workshop's record and the description come back; damaged values are refused.
TEST_F(Production, TheRecordsRoundTripAndRefuseDamagedValues)
{
    ComponentEntity* workshop = Producer(Recipe(3), 8, 8, {{8, 10}}, {{10, 8}, {11, 8}});
    workshop->GetComponent<StorageComponent>()->AddAmount(wood, 10);
    Operate(workshop);
    ConsumeProduce* work = dynamic_cast<ConsumeProduce*>(WorkOf(workshop));
    ASSERT_NE(nullptr, work);
    CitizenComponent* smithy = Worker(4, 4, workshop);
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(smithy));
    // These fields get values a new Work would not have by chance, so a field left out of the
    // record shows up as a difference after loading.
    work->stepsDone = 2;
    work->waitingForSpace = true;
    work->createPoints[1] = ConsumeProduce::PointHolding;
    work->messageType = ConsumeProduceComponent::TypeId();
    work->messageId = 7;

    // Writes the Work's own record alone, without the buildings and citizens around it, which is
    // what the loads below expect to read.
    auto save = [](ConsumeProduce& source) {
        return EntityFixture::Save([&](IO::Serializer& serializer) { source.Persist(serializer.GetStream()); });
    };
    const Bytes bytes = save(*work);
    ConsumeProduce copy;
    ASSERT_TRUE(EntityFixture::Load(bytes, [&](IO::Serializer& serializer) { copy.Persist(serializer.GetStream()); }));
    EXPECT_EQ(work->id, copy.id);
    ASSERT_EQ(1, copy.slots.GetCount());
    ASSERT_NE(nullptr, copy.slots[0]);
    ASSERT_EQ(2, copy.createPoints.GetCount());
    EXPECT_EQ(ConsumeProduce::PointHolding, copy.createPoints[1]);
    EXPECT_TRUE(copy.waitingForSpace);
    EXPECT_EQ(work->stepsDone, copy.stepsDone);
    EXPECT_EQ(ConsumeProduceComponent::TypeId(), static_cast<uint32_t>(copy.messageType));
    EXPECT_EQ(7, copy.messageId);
    // Loading brings back the workplace and the citizen as entities that nobody else owns, so the
    // test collects them and deletes them at the end.
    std::vector<ComponentEntity*> loaded = {copy.workplace, copy.slots[0]->entity};

    struct Case
    {
        const char* name;
        std::function<void(ConsumeProduce&)> damage;
    };
    // Each case spoils one value and leaves the rest sound, so a refusal can be put down to that
    // value. The states of a create point end at 2, holding, which makes 3 the first one outside.
    const Case cases[] = {
        {"a point state of 3", [](ConsumeProduce& w) { w.createPoints[0] = 3; }},
        {"negative steps", [](ConsumeProduce& w) { w.stepsDone = -1; }},
    };
    for (const Case& c : cases)
    {
        // Built for the workshop, so it has the workshop's create points and the case can
        // overwrite the first of them.
        ConsumeProduce damaged(workshop, Object::Type(), 0);
        damaged.stepsDone = 1;
        c.damage(damaged);
        const Bytes bad = save(damaged);
        ConsumeProduce refused;
        EXPECT_FALSE(
            EntityFixture::Load(bad, [&](IO::Serializer& serializer) { refused.Persist(serializer.GetStream()); }))
            << c.name;
        // A refused record must not leave a half-read list behind.
        EXPECT_EQ(0, refused.createPoints.GetCount()) << c.name;
        // The workplace may have been read before the damaged value was met, so even a refused
        // load can leave an entity to delete.
        if (refused.workplace != nullptr)
            loaded.push_back(refused.workplace);
    }
    for (ComponentEntity* entity : loaded)
    {
        // The live building and the live citizen belong to the fixture and are left out, whichever
        // way a reference was resolved.
        if (entity != nullptr && entity != workshop && entity != smithy->entity)
            delete entity;
    }
}

// The workshop's own block: a version 0 block turns a random choice into product 0; a choice outside the products,
// weights not one per product or a negative count are refused. The description refuses its damaged values.
TEST_F(Production, TheWorkshopBlockAndTheDescriptionRefuseValuesOutsideTheirProducts)
{
    ComponentEntity* workshop = Producer(Recipe(3), 8, 8, {{8, 10}}, {{10, 8}});
    ConsumeProduceComponent* producer = workshop->GetComponent<ConsumeProduceComponent>();
    ASSERT_EQ(1, producer->weights.GetCount());
    // `made`, `weights`, `choice` and `version` describe what is written. `readChoice` is what has
    // to come out, and it differs from `choice` in the version 0 case, where -1 becomes 0.
    struct Case
    {
        const char* name;
        int32_t version;
        int32_t choice;
        std::vector<float> weights;
        int32_t made;
        bool sound;
        int32_t readChoice;
    };
    const Case cases[] = {
        {"a random choice", 1, -1, {2.0f}, 4, true, -1},
        {"a version 0 random choice", 0, -1, {1.0f}, 0, true, 0},
        {"a choice beyond the products", 1, 1, {1.0f}, 0, false, 0},
        {"a choice below -1", 1, -2, {1.0f}, 0, false, 0},
        {"two weights for one product", 1, 0, {1.0f, 1.0f}, 0, false, 0},
        {"a negative count", 1, 0, {1.0f}, -1, false, 0},
    };
    std::vector<ComponentEntity*> loaded;
    for (const Case& c : cases)
    {
        const Bytes bytes = EntityFixture::Save([&](IO::Serializer& outer) {
            IO::Stream& stream = outer.GetStream();
            // Writes the block by hand, because the component itself could not be made to store an
            // old version or two weights for one product. The base part comes first, then a block
            // of its own version with the choice, the number of weights, the weights and the
            // count. This order has to follow the component's Persist, or the cases would be
            // refused for the wrong reason.
            producer->ResourceProduceComponent::Persist(stream);
            IO::Serializer serializer(stream, c.version);
            // Serialize works on a variable it can write to, as the same call serves reading, so
            // the values of the constant case are copied first.
            int32_t choice = c.choice;
            serializer.Serialize(choice);
            int32_t count = static_cast<int32_t>(c.weights.size());
            serializer.Serialize(count);
            for (float weight : c.weights)
                serializer.Serialize(weight);
            int32_t made = c.made;
            serializer.Serialize(made);
        });
        ConsumeProduceComponent copy;
        copy.productChoice = 0;
        EXPECT_EQ(c.sound, EntityFixture::Load(bytes, [&](IO::Serializer& serializer) {
                      copy.Persist(serializer.GetStream());
                  })) << c.name;
        if (c.sound)
        {
            EXPECT_EQ(c.readChoice, copy.productChoice) << c.name;
            ASSERT_EQ(1, copy.weights.GetCount()) << c.name;
            EXPECT_EQ(c.weights[0], copy.weights[0]) << c.name;
            EXPECT_EQ(c.made, copy.productsMade) << c.name;
        }
        if (copy.entity != nullptr)
            loaded.push_back(copy.entity);
        // The copy lets go of the entity that the record brought with it, which the test deletes
        // itself after the loop.
        copy.entity = nullptr;
    }
    for (ComponentEntity* entity : loaded)
        delete entity;

    // The description.
    ConsumeProduceDescription* values = Recipe(3, 4);
    // The smallest choice a description may have, the random one, so the round trip also covers
    // the edge of the range.
    values->initialChoice = -1;
    values->taskType = HuntComponent::TypeId();
    values->taskValue = 9;
    const Bytes written = EntityFixture::Save([&](IO::Serializer& serializer) { values->Serialize(serializer.GetStream()); });
    ConsumeProduceDescription read;
    ASSERT_TRUE(EntityFixture::Load(written, [&](IO::Serializer& serializer) { read.Serialize(serializer.GetStream()); }));
    ASSERT_EQ(1, read.products.GetCount());
    ASSERT_EQ(1, read.products[0].inputs.GetCount());
    // The same pointer as before, not an equal object: a description's references come back as the
    // cached descriptions, so there is nothing to delete here, unlike after loading a Work.
    EXPECT_EQ(wood, read.products[0].inputs[0].material.Get());
    EXPECT_EQ(2, read.products[0].inputs[0].amount);
    EXPECT_EQ(tools, read.products[0].output.Get());
    EXPECT_EQ(static_cast<uint32_t>(TownManager::ClassTools), read.products[0].outputClass);
    EXPECT_EQ(System::String(L"tools"), read.products[0].name);
    EXPECT_EQ(3, read.stepsPerProduct);
    EXPECT_EQ(4u, read.workAnimation);
    EXPECT_EQ(HuntComponent::TypeId(), static_cast<uint32_t>(read.taskType));
    EXPECT_EQ(9, read.taskValue);
    EXPECT_EQ(4, read.maximumProducts);
    EXPECT_EQ(-1, read.initialChoice);

    const std::pair<const char*, std::function<void(ConsumeProduceDescription&)>> damages[] = {
        {"no steps", [](ConsumeProduceDescription& d) { d.stepsPerProduct = 0; }},
        {"negative steps", [](ConsumeProduceDescription& d) { d.stepsPerProduct = -3; }},
        {"a choice beyond the products", [](ConsumeProduceDescription& d) { d.initialChoice = 1; }},
        {"a choice below -1", [](ConsumeProduceDescription& d) { d.initialChoice = -2; }},
        {"an input amount of 0", [](ConsumeProduceDescription& d) { d.products[0].inputs[0].amount = 0; }},
        {"a step of no time", [](ConsumeProduceDescription& d) { d.stepDuration = 0.0f; }},
    };
    for (const auto& [name, damage] : damages)
    {
        // The spoiled description is made afresh for each entry from sound products and a sound
        // number of steps, so exactly one value is out of range when it is written.
        const int32_t kept = values->stepsPerProduct;
        ConsumeProduceDescription damaged;
        damaged.products = values->products;
        damaged.stepsPerProduct = kept;
        damage(damaged);
        // Written field by field, without the checks: the reader meets the values as a damaged file holds them.
        const Bytes bad = EntityFixture::Save([&](IO::Serializer& outer) {
            // The field order below is the stored form of the description. When a field is added
            // to the description, this writer has to gain it as well; otherwise each case would
            // still be refused, but for its shape and no longer for the value it names.
            IO::Serializer serializer(outer.GetStream(), ConsumeProduceDescription::BlockVersion);
            damaged.productNames.Serialize(serializer);
            int32_t count = damaged.products.GetCount();
            serializer.Serialize(count);
            for (int32_t p = 0; p < count; ++p)
            {
                ConsumeProduceDescription::Product& product = damaged.products[p];
                int32_t inputs = product.inputs.GetCount();
                serializer.Serialize(inputs);
                for (int32_t i = 0; i < inputs; ++i)
                {
                    ComponentDescription::SerializeReference(serializer, product.inputs[i].material);
                    serializer.Serialize(product.inputs[i].amount);
                }
                ComponentDescription::SerializeReference(serializer, product.output);
                serializer.Serialize(product.outputClass);
                serializer.Serialize(product.name);
            }
            serializer.Serialize(damaged.stepsPerProduct);
            serializer.Serialize(damaged.workAnimation);
            damaged.taskType.Serialize(serializer);
            serializer.Serialize(damaged.taskValue);
            serializer.Serialize(damaged.stepDuration);
            serializer.Serialize(damaged.maximumProducts);
            serializer.Serialize(damaged.initialChoice);
        });
        ConsumeProduceDescription refused;
        EXPECT_FALSE(EntityFixture::Load(bad, [&](IO::Serializer& serializer) { refused.Serialize(serializer.GetStream()); }))
            << name;
    }

    // The same approach for the hunting values, whose block holds a single number. An interval
    // below 0 must be refused.
    const Bytes negative = EntityFixture::Save([&](IO::Serializer& outer) {
        IO::Serializer serializer(outer.GetStream(), HuntDescription::BlockVersion);
        float interval = -1.0f;
        serializer.Serialize(interval);
    });
    HuntDescription refusedLodge;
    EXPECT_FALSE(
        EntityFixture::Load(negative, [&](IO::Serializer& serializer) { refusedLodge.Serialize(serializer.GetStream()); }));
}

// With every create point holding a product, the worker is offered the product's pile to carry away, and production
// waits until the points are all free again.
TEST_F(Production, ProductsOnEveryCreatePointAreCarriedAwayBeforeTheNextStep)
{
    RawMaterialDescription* made = new RawMaterialDescription();
    made->flags = RawMaterialDescription::FlagWood;
    Cache(made, UniquePath(L"Production", L"Made"));
    // The pile's kind gets a work description too, so a pile lying on the map has a Work of its
    // own. That Work is what the workshop passes its worker on to.
    WorkDescription* carry = new WorkDescription();
    Cache(carry, UniquePath(L"Production", L"Carry"));
    ComponentDescription* pileKind = Kind(L"Pile", {model, footprint, made, carry});
    ComponentEntity* workshop = Producer(Recipe(3), 8, 8, {{8, 10}}, {{10, 8}});
    workshop->GetComponent<StorageComponent>()->AddAmount(wood, 10);
    StorageAt(16, 9, 0xFFFFFFFFu, 1000);
    Operate(workshop);
    ConsumeProduce* work = dynamic_cast<ConsumeProduce*>(WorkOf(workshop));
    ASSERT_NE(nullptr, work);

    ComponentEntity* pile = new ComponentEntity(pileKind);
    // The pile is put on its tile before it joins the world, so that it is found lying on the
    // create point (10, 8) from the start.
    pile->GetComponent<RawMaterialComponent>()->PlaceOnTile(At(10, 8), 0.0f);
    pile->GetComponent<RawMaterialComponent>()->amount = 4;
    entities->AddEntity(pile, ComponentDescription::NoUpdateGroup);
    // Brings about the state that a finished product step leaves. Together with the pile on the
    // tile it makes the single create point taken.
    work->createPoints[0] = ConsumeProduce::PointHolding;
    const int32_t pileWork = pile->GetComponent<WorkComponent>()->workId;
    ASSERT_TRUE(works.Contains(pileWork));

    CitizenComponent* smithy = Worker(4, 4, workshop);
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(smithy));
    // The offer came from the workshop, but the task belongs to the pile: the pile's Work now has
    // the citizen, the workshop's slot stays empty, and the workshop remembers that it is waiting
    // for space.
    EXPECT_TRUE(work->waitingForSpace);
    EXPECT_EQ(nullptr, work->slots[0]);
    EXPECT_TRUE(works.GetWork(pileWork)->HasWorker(smithy));
    // Nobody else can take it: later.
    EXPECT_EQ(Work::AssignLater, work->AssignTask(Worker(4, 5, workshop)));

    // The pile is gone: the point is free, the wait over, and the next step is given out.
    entities->DestroyEntity(pile);
    CitizenComponent* next = Worker(4, 6, workshop);
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(next));
    // With the pile destroyed the offer found the tile empty, set the point to free and, as no
    // other point holds anything, ended the wait before it gave out the step.
    EXPECT_FALSE(work->waitingForSpace);
    EXPECT_EQ(ConsumeProduce::PointFree, work->createPoints[0]);
    EXPECT_EQ(next, work->slots[0]);
}

// A create point whose tile something else took (a sapling planted there) had its product laid beside it: it is free
// again as soon as no pile lies on it, and the next product goes there (the step's drop search moves it off the taken
// tile), so that the workshop never waits for the tile to clear.
TEST_F(Production, ACreatePointTakenByAnythingButAPileDoesNotHoldProductionUp)
{
    RawMaterialDescription* made = new RawMaterialDescription();
    made->flags = RawMaterialDescription::FlagWood;
    Cache(made, UniquePath(L"Production", L"Made"));
    WorkDescription* carry = new WorkDescription();
    Cache(carry, UniquePath(L"Production", L"Carry"));
    ComponentDescription* pileKind = Kind(L"Pile", {model, footprint, made, carry});
    ComponentEntity* workshop = Producer(Recipe(3), 8, 8, {{8, 10}}, {{10, 8}, {11, 8}});
    workshop->GetComponent<StorageComponent>()->AddAmount(wood, 10);
    // A second store with room for the pile, so that carrying it away would be possible. That the
    // worker makes a product instead is then a decision and not a lack of choice.
    StorageAt(16, 9, 0xFFFFFFFFu, 1000);
    Operate(workshop);
    ConsumeProduce* work = dynamic_cast<ConsumeProduce*>(WorkOf(workshop));
    ASSERT_NE(nullptr, work);

    // The first point holds its product, the second a sapling.
    ComponentEntity* pile = new ComponentEntity(pileKind);
    pile->GetComponent<RawMaterialComponent>()->PlaceOnTile(At(10, 8), 0.0f);
    pile->GetComponent<RawMaterialComponent>()->amount = 4;
    entities->AddEntity(pile, ComponentDescription::NoUpdateGroup);
    Place(Plant(DescribeResource()), 11, 8);
    work->createPoints[0] = ConsumeProduce::PointHolding;
    work->createPoints[1] = ConsumeProduce::PointHolding;
    // Three steps are done, so the next one must make a product and needs a create point at once.
    work->stepsDone = 3;

    CitizenComponent* smithy = Worker(4, 4, workshop);
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(smithy));
    EXPECT_EQ(smithy, work->slots[0]);
    EXPECT_FALSE(work->waitingForSpace);
    // The pile keeps the first point holding, while the second, with a sapling but no pile on it,
    // was freed and then reserved for the new product. Had an occupied tile been enough to hold a
    // point, both would be taken and the worker would be sent to the pile.
    EXPECT_EQ(ConsumeProduce::PointHolding, work->createPoints[0]);
    EXPECT_EQ(ConsumeProduce::PointReserved, work->createPoints[1]);
    EXPECT_EQ(0, work->stepsDone);
}

// The producers' tasks, each as its queued heads from the top down.
TEST_F(Production, TheProducersTasksQueueTheirStepsInOrder)
{
    ComponentEntity* workshop = Producer(Recipe(3), 8, 8, {{8, 10}}, {{10, 8}});
    reader.names[workshop] = "field";
    ComponentDescription* crop = Good(RawMaterialDescription::FlagFood);
    reader.goods[crop] = "crop";
    CitizenComponent* worker = Worker(4, 4, workshop);
    NaturalResourceDescription* wheat = DescribeResource();
    wheat->gatherKind = 3;
    // Appears as the "3s" of the reaping step. Two crops are reaped in one work step and the time
    // is not doubled.
    wheat->gatherTime = System::Time(3.0f);
    ComponentDescription* wheatKind = Plant(wheat);
    NaturalResourceComponent* crops[] = {Place(wheatKind, 2, 4)->GetComponent<NaturalResourceComponent>(),
                                         Place(wheatKind, 2, 5)->GetComponent<NaturalResourceComponent>()};
    reader.names[crops[0]->entity] = "first crop";
    reader.names[crops[1]->entity] = "second crop";
    AnimalDescription beast;
    // The drops are listed as crop, then tools, while the butchering steps create the tools first.
    // The sowing and reaping tasks turn their lists round in the same way.
    beast.drops.Add(Object::ExternalPtr<ComponentDescription>(crop));
    beast.drops.Add(Object::ExternalPtr<ComponentDescription>(tools));
    // Tile (3, 3) goes with element 5 and tile (4, 3) with element 6. The pairs must stay together
    // when the order turns round: the steps plant (4, 3) and tell 6, then plant (3, 3) and tell 5.
    const int32_t tiles[] = {At(3, 3), At(4, 3)};
    const int32_t elements[] = {5, 6};
    const uint32_t fieldType = ConsumeProduceComponent::TypeId();
    // `build` is called later, in the loop, on the same worker, and replaces the task of the case
    // before it. The expected steps are made up at once, so they can use only names already known
    // here.
    struct Case
    {
        const char* name;
        std::function<void()> build;
        TaskSteps::Steps expected;
    };
    const Case cases[] = {
        {"tend",
         [&] {
             // Standing on (5, 5) and turned to (6, 5), the worker faces -90, so +x is -90. The
             // reaper on (3, 4) faces 90, towards the first crop at (2, 4), straight in the
             // direction of -x. The 7 passed to the builders is the id of the Work that the
             // completion reports to.
             CitizenComponent::BuildTendTask(worker, 7, workshop, TileCentre(5, 5), TileCentre(6, 5), fieldType, 1, 9);
         },
         {"show 3", "walk 3 to 5,5 mask e1f", "work 12 10s face -90 tools tag 3", "tell field ? 1 with none 9",
          "show -1", "complete 7 none 0"}},
        {"sow",
         [&] {
             CitizenComponent::BuildSowTask(worker, 7, crop, TileCentre(3, 4), 2, tiles, 4, workshop, fieldType,
                                            elements);
         },
         {"show 3", "walk 3 to 3,4 mask e1f", "work 12 2.1s face keep tools",
          "plant crop tile " + std::to_string(At(4, 3)) + " for field", "tell field ? 0 with none 6",
          "plant crop tile " + std::to_string(At(3, 3)) + " for field", "tell field ? 0 with none 5", "show -1",
          "complete 7 none 4"}},
        {"plant without an owner",
         [&] {
             // Without an owner the crop is planted "for none" and nobody is told, although a
             // message type and value are passed. The next case differs in its owner alone and
             // gains the message.
             CitizenComponent::BuildPlantTask(worker, 7, crop, TileCentre(3, 4), At(3, 3), 4, nullptr, fieldType, 2);
         },
         {"show 3", "walk 3 to 3,4 mask e1f", "work 12 2.1s face keep tools",
          "plant crop tile " + std::to_string(At(3, 3)) + " for none", "show -1", "complete 7 none 4"}},
        {"plant for an owner",
         [&] {
             CitizenComponent::BuildPlantTask(worker, 7, crop, TileCentre(3, 4), At(3, 3), 4, workshop, fieldType, 2);
         },
         {"show 3", "walk 3 to 3,4 mask e1f", "work 12 2.1s face keep tools",
          "plant crop tile " + std::to_string(At(3, 3)) + " for field", "show -1", "tell field ? 0 with none 2",
          "complete 7 none 4"}},
        {"fish",
         [&] {
             // The yield 0.5 becomes the size of the catch, and the tile where it is laid is also
             // what the dock is told. The completion comes before the last "show -1" here, while
             // the other tasks put the tool away first.
             CitizenComponent::BuildFishTask(worker, 7, workshop, TileCentre(3, 4), 180.0f, crop, 0.5f, At(2, 4), 3);
         },
         {"show 5", "walk 2 to 3,4 mask e1f", "work 14 30s face 180 tools",
          "create crop x0.500000 pile 10 tile " + std::to_string(At(2, 4)) + " for field",
          "tell field ? 0 with none " + std::to_string(At(2, 4)), "complete 7 none 3", "show -1"}},
        {"produce nothing",
         [&] {
             // The flag false takes out the use of the inputs and the creation of the product. The
             // output and the tile are passed all the same and must leave no trace in the steps.
             CitizenComponent::BuildProduceTask(worker, 7, workshop, TileCentre(8, 10), 0.0f,
                                                workshop->componentDescription.Get(), tools, false,
                                                ConsumeProduceComponent::TypeId(), 1, At(10, 8), System::Time(4.0f), 5);
         },
         {"show 4", "walk 2 to 8,10 mask e1f", "work 13 4s face 0 tools", "show -1", "complete 7 none 5"}},
        {"wait", [&] { CitizenComponent::BuildWaitTask(worker, 7, 6); },
         {"play 0 0.25s on citizen", "complete 7 none 6"}},
        {"reap",
         [&] { CitizenComponent::BuildReapTask(worker, 7, 2, crops, TileCentre(3, 4), 8); },
         {"show 3", "walk 3 to 3,4 mask e1f", "work 12 3s face 90 tools tag 3", "remove second crop auto",
          "remove first crop auto", "show -1", "complete 7 none 8"}},
        {"pick fruit",
         [&] {
             // The flag after the crop decides whether a fruit is laid down. The field is told in
             // both cases, so it hears about a picking that brought nothing too.
             CitizenComponent::BuildPickFruitTask(worker, 7, workshop, TileCentre(3, 4), crop, true, 0.5f, At(2, 4), 1);
         },
         {"walk 1 to 3,4 mask e1f", "work 8 1s face keep tools",
          "create crop x0.500000 pile 10 tile " + std::to_string(At(2, 4)) + " search for field",
          "tell field ? 1 with none 1", "complete 7 none 1"}},
        {"pick fruit without a crop",
         [&] {
             CitizenComponent::BuildPickFruitTask(worker, 7, workshop, TileCentre(3, 4), crop, false, 0.5f, At(2, 4),
                                                  1);
         },
         {"walk 1 to 3,4 mask e1f", "work 8 1s face keep tools", "tell field ? 1 with none 1", "complete 7 none 1"}},
        {"hunt walking",
         [&] {
             // The watch for game stands beside the walk in one chain, printed with a plus sign,
             // and not as a step after it. The case that waits hangs the same watch on a 5 s work
             // step and ignores the spot to walk to.
             CitizenComponent::BuildHuntTask(worker, 7, nullptr, TileCentre(3, 4), System::Time(), true);
         },
         {"walk 1 to 3,4 mask e1f + hunt for none", "complete 7 none 0"}},
        {"hunt waiting",
         [&] {
             CitizenComponent::BuildHuntTask(worker, 7, nullptr, TileCentre(3, 4), System::Time(5.0f), false);
         },
         {"work 8 5s face keep tools + hunt for none", "complete 7 none 0"}},
        {"butcher fresh",
         [&] { CitizenComponent::BuildButcherTask(worker, 7, TileCentre(3, 4), At(2, 4), nullptr, &beast, true); },
         {"walk 1 to 3,4 mask e1f", "work 11 4s face keep tools tag 2", "remove animal none",
          "create tools x1.000000 pile 10 tile " + std::to_string(At(2, 4)) + " search for field",
          "create crop x1.000000 pile 10 tile " + std::to_string(At(2, 4)) + " search for field",
          "complete 7 none 0"}},
    };
    reader.names[worker->entity] = "citizen";
    for (const Case& c : cases)
    {
        c.build();
        EXPECT_EQ(c.expected, Task(worker)) << c.name;
    }
    // The crops are claimed while they are to be reaped; an abandoned task gives them back.
    CitizenComponent::BuildReapTask(worker, 7, 2, crops, TileCentre(3, 4), 8);
    EXPECT_TRUE(crops[0]->IsHeld());
    EXPECT_TRUE(crops[1]->IsHeld());
    // Without fresh the butchering goes on top of the running task, whose own completion stays below it.
    CitizenComponent::BuildWaitTask(worker, 7, 6);
    // Giving the worker a new task aborted the reaping, and the abort released the crops.
    // Otherwise an abandoned field could not be reaped by anyone else.
    EXPECT_FALSE(crops[0]->IsHeld());
    CitizenComponent::BuildButcherTask(worker, 7, TileCentre(3, 4), At(2, 4), nullptr, &beast, false);
    // The two lowest steps are the waiting task with its own completion. The butchering adds none
    // of its own, so the Work hears of the end once, when the task underneath has finished.
    const TaskSteps::Steps onTop = {"walk 1 to 3,4 mask e1f", "work 11 4s face keep tools tag 2", "remove animal none",
                                    "create tools x1.000000 pile 10 tile " + std::to_string(At(2, 4)) +
                                        " search for field",
                                    "create crop x1.000000 pile 10 tile " + std::to_string(At(2, 4)) +
                                        " search for field",
                                    "play 0 0.25s on citizen", "complete 7 none 6"};
    EXPECT_EQ(onTop, Task(worker));
}

// Planting fails on a taken tile, another owner's tile or a road, and plants with growth 0 otherwise; a removed
// animal is destroyed; both records come back.
TEST_F(Production, PlantingNeedsAFreeTileOfItsOwnerAndTheAnimalActionsRecordsComeBack)
{
    ComponentDescription* bush = Plant(DescribeResource(), {DescribeGrowth()});
    reader.goods[bush] = "bush";
    ComponentEntity* standing = Place(bush, 3, 3);
    map->SetTileType(At(5, 3), TileMap::RoadSurface);
    CitizenComponent* worker = Worker(4, 4);
    ActionStack& stack = worker->GetCharacter()->actions;
    const std::pair<int32_t, ComponentEntity*> refused[] = {{At(3, 3), nullptr}, {At(5, 3), nullptr}};
    for (const auto& [tile, owner] : refused)
    {
        // The action is started directly on the worker's stack and never queued, so its answer can
        // be read at once. A refusal must be ActionFailed and not ActionDone, since no plant was
        // made.
        CreateNaturalResource planting(bush, owner, tile);
        EXPECT_EQ(ActionFailed, planting.Start(stack)) << tile;
    }
    const int32_t before = entities->GetEntityCount();
    CreateNaturalResource planting(bush, nullptr, At(6, 6));
    EXPECT_EQ(ActionDone, planting.Start(stack));
    ASSERT_EQ(before + 1, entities->GetEntityCount());
    ComponentEntity* planted = map->GetOccupant(At(6, 6));
    ASSERT_NE(nullptr, planted);
    ASSERT_NE(nullptr, planted->GetComponent<NaturalResourceComponent>());
    // A new plant starts at amount 0 and has to grow; the gathering tests below set the amount to
    // 1 to get a grown one.
    EXPECT_EQ(0.0f, planted->GetComponent<NaturalResourceComponent>()->amount);

    CreateNaturalResource owned(bush, standing, At(7, 7));
    const Bytes bytes = EntityFixture::Save([&](IO::Serializer& serializer) { owned.Persist(serializer.GetStream()); });
    CreateNaturalResource copy;
    ASSERT_TRUE(EntityFixture::Load(bytes, [&](IO::Serializer& serializer) { copy.Persist(serializer.GetStream()); }));
    // The template is the cached description itself, while the owner comes back as an entity of
    // its own, which the test deletes after checking that the action refers to it.
    EXPECT_EQ(bush, copy.resourceTemplate.Get());
    EXPECT_EQ(At(7, 7), copy.tile);
    ASSERT_NE(nullptr, copy.owner);
    EXPECT_TRUE(copy.References(copy.owner));
    delete copy.owner;

    // Any entity serves as the animal for this action, so the bush that is already standing is
    // used. Its record is taken first, because starting the action destroys the entity.
    RemoveAnimal removal(standing);
    EXPECT_TRUE(removal.References(standing));
    const Bytes animal = EntityFixture::Save([&](IO::Serializer& serializer) { removal.Persist(serializer.GetStream()); });
    RemoveAnimal animalCopy;
    ASSERT_TRUE(
        EntityFixture::Load(animal, [&](IO::Serializer& serializer) { animalCopy.Persist(serializer.GetStream()); }));
    ASSERT_NE(nullptr, animalCopy.animal);
    delete animalCopy.animal;
    EXPECT_EQ(ActionDone, removal.Start(stack));
    EXPECT_TRUE(standing->IsRemoved());
}

namespace
{
    // The running game's spatial index for one test, taken away again when it ends.
    struct ProbeHuntIndex
    {
        ProbeHuntIndex() : index(SpatialIndex::GameWorldSize) { RunningGame::SetSpatialIndex(&index); }
        ~ProbeHuntIndex() { RunningGame::SetSpatialIndex(nullptr); }
        SpatialIndex index;
    };
}

// A hunter watches for game beside its walk: not before its lodge may hunt, not for an animal another hunter holds;
// then the kill goes on top of the hunt once, the lodge's hunting time starts again and the hunt ends as soon as its
// chain runs again. The watch's record comes back.
TEST_F(Production, AHunterWatchesForGameBesideItsWalkAndPlansTheKillOnce)
{
    // Declared first so that the index is there before the hunter and the deer join the world,
    // since the watch finds its game through it.
    ProbeHuntIndex characters;
    HuntDescription* lodgeValues = new HuntDescription();
    lodgeValues->huntInterval = 0.5f;
    Cache(lodgeValues, UniquePath(L"Production", L"Lodge"));
    ComponentEntity* lodge = Producer(Describe("hunt", ProbeHuntProducer::TypeId()), 8, 8, {{8, 10}}, {}, 4);
    reader.names[lodge] = "lodge";
    ProbeHuntProducer* hunting = lodge->GetComponent<ProbeHuntProducer>();
    hunting->description = lodgeValues;
    CitizenComponent* hunter = Worker(4, 4, lodge);
    reader.names[hunter->entity] = "hunter";
    // Into the index where it now stands.
    hunter->GetCharacter()->RemoveFromWorld();
    hunter->GetCharacter()->AddToWorld();

    AnimalDescription* deerValues = new AnimalDescription();
    deerValues->drops.Add(Object::ExternalPtr<ComponentDescription>(wood));
    Cache(deerValues, UniquePath(L"Production", L"Deer"));
    WildAnimalDescription* wild = new WildAnimalDescription();
    Cache(wild, UniquePath(L"Production", L"Wild"));
    ComponentDescription* deerKind = new ComponentDescription();
    for (Description* part : std::vector<Description*>{model, Describe("deer", CharacterComponent::TypeId()),
                                                       deerValues, wild})
        deerKind->descriptions.Add(Object::ExternalPtr<Description>(part));
    Cache(deerKind, UniquePath(L"Kinds", L"Deer"));
    ComponentEntity* deer = new ComponentEntity(deerKind);
    // The place is set before the deer is added, so that it enters the index at (7, 4), three
    // tiles from the hunter.
    deer->GetComponent<ModelComponent>()->SetTransform(TileCentre(7, 4), 0.0f);
    entities->AddEntity(deer, ComponentDescription::NoUpdateGroup);
    reader.names[deer] = "deer";
    AnimalComponent* animal = deer->GetComponent<AnimalComponent>();
    ASSERT_NE(nullptr, animal);
    // Without these two entries the watch would find nothing, and the checks that it goes on
    // looking would pass for the wrong reason.
    ASSERT_TRUE(hunter->GetCharacter()->IsInIndex());
    ASSERT_TRUE(deer->GetComponent<CharacterComponent>()->IsInIndex());

    CitizenComponent::BuildHuntTask(hunter, 7, hunting, TileCentre(10, 4), System::Time(), true);
    const TaskSteps::Steps walking = {"walk 1 to 10,4 mask e1f + hunt for lodge", "complete 7 none 0"};
    EXPECT_EQ(walking, Task(hunter));
    ActionStack& stack = hunter->GetCharacter()->actions;
    // The walk is the head of the top chain and the watch the next action in it. The pointer is
    // kept for the whole test, so the plan for the kill must leave this very action on the stack.
    HuntAnimal* watch = static_cast<HuntAnimal*>(stack.GetChain(stack.GetTop())->next);
    ASSERT_TRUE(watch != nullptr && watch->IsDerivedFrom(HuntAnimal::TypeId()));
    EXPECT_EQ(ActionRunning, watch->Start(stack));

    // The lodge may not hunt yet, then the deer is held by another hunter: the watch goes on.
    watch->Tick(stack, System::Time(1.0f));
    // 150 s is enough for a lodge with the interval 0.5, as the test of the hunting time shows.
    // From here on the lodge allows the hunt, and the flag on the deer is the only thing that
    // holds it up.
    hunting->huntTimer = System::Time(150.0f);
    // The first argument sets flags and the second clears them: here the deer becomes held, and
    // further down the same flag is taken away again.
    animal->ChangeFlags(AnimalComponent::HeldFlag, 0);
    watch->Tick(stack, System::Time(1.0f));
    EXPECT_FALSE(watch->done);
    EXPECT_EQ(walking, Task(hunter));

    animal->ChangeFlags(0, AnimalComponent::HeldFlag);
    watch->Tick(stack, System::Time(1.0f));
    EXPECT_TRUE(watch->done);
    EXPECT_EQ(System::Time(), hunting->huntTimer);
    // The kill lies on top of the old task. The hunter walks to (6, 4), the tile before the deer
    // at (7, 4), butchers it and lays the wood on the deer's tile. Below that the first walk is
    // still there with its watch, now marked done, followed by the completion.
    const TaskSteps::Steps killing = {"walk 1 to 6,4 mask e1f", "work 11 4s face keep tools tag 2",
                                      "remove animal deer",
                                      "create wood x1.000000 pile 10 tile " + std::to_string(At(7, 4)) +
                                          " search for lodge",
                                      "walk 1 to 10,4 mask e1f + hunt for lodge done", "complete 7 none 0"};
    EXPECT_EQ(killing, Task(hunter));
    // Once planned, the watch looks no further and ends when its chain runs again.
    watch->Tick(stack, System::Time(1.0f));
    EXPECT_EQ(killing, Task(hunter));
    // After the kill the interrupted chain starts again. A watch that is done answers at once, so
    // it does not start another hunt on the rest of the walk.
    EXPECT_EQ(ActionDone, watch->Start(stack));
    EXPECT_EQ(ActionDone, watch->Update(stack, System::Time(1.0f)));
    EXPECT_TRUE(watch->References(hunter->entity));
    EXPECT_TRUE(watch->References(lodge));
    // The watch refers to the hunter and the lodge and not to its game, so the removal of the deer
    // does not touch it.
    EXPECT_FALSE(watch->References(deer));

    const Bytes bytes = EntityFixture::Save([&](IO::Serializer& serializer) { watch->Persist(serializer.GetStream()); });
    HuntAnimal copy;
    ASSERT_TRUE(EntityFixture::Load(bytes, [&](IO::Serializer& serializer) { copy.Persist(serializer.GetStream()); }));
    EXPECT_TRUE(copy.done);
    EXPECT_NE(nullptr, copy.huntComponent);
    EXPECT_NE(nullptr, copy.citizen);
    delete copy.huntComponent;
    delete copy.citizen;
}

// Damaged copies of the producers' records, of the workshop's Work and of the descriptions load something sound or
// nothing; cut short, the descriptions load nothing.
TEST_F(Production, DamagedCopiesOfTheProductionRecordsLoadSoundlyOrNotAtAll)
{
    ConsumeProduceDescription* values = Recipe(3, 4);
    ComponentEntity* workshop = Producer(values, 8, 8, {{8, 10}}, {{10, 8}, {11, 8}});
    workshop->GetComponent<StorageComponent>()->AddAmount(wood, 10);
    Operate(workshop);
    ConsumeProduce* work = dynamic_cast<ConsumeProduce*>(WorkOf(workshop));
    ASSERT_NE(nullptr, work);
    CitizenComponent* smithy = Worker(4, 4, workshop);
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(smithy));
    work->stepsDone = 2;
    work->createPoints[1] = ConsumeProduce::PointHolding;

    // The workshop entity with its producer.
    const Bytes workshopBytes = EntityFixture::SaveEntity(workshop);
    // 10095 starts the sequence of damages, so a run can be repeated, and the round printed with a
    // failure names the copy that caused it. The call returns how many of the 200 copies were read
    // as sound.
    int32_t sound = EntityFixture::ForEachDamagedEntity(
        workshopBytes, 10095, 200, [&](ComponentEntity* copy, bool read, int32_t round) {
            const ConsumeProduceComponent* part = copy->GetComponent<ConsumeProduceComponent>();
            // A copy that could not be read may be half filled, so the rules are checked on copies
            // that were accepted. The copy is deleted either way, since the callback has to
            // dispose of it.
            if (read && part != nullptr)
            {
                EXPECT_GE(part->productChoice, ConsumeProduceComponent::RandomChoice) << round;
                EXPECT_LT(part->productChoice, values->products.GetCount()) << round;
                EXPECT_EQ(values->products.GetCount(), part->weights.GetCount()) << round;
                EXPECT_GE(part->productsMade, 0) << round;
            }
            delete copy;
        });
    // Both bounds are needed: none sound would mean that the checks above never ran, and all sound
    // would mean that the damage was never noticed.
    EXPECT_GT(sound, 0);
    EXPECT_LT(sound, 200);

    // A hunting lodge with its hunting time.
    HuntDescription* lodgeValues = new HuntDescription();
    lodgeValues->huntInterval = 0.5f;
    Cache(lodgeValues, UniquePath(L"Production", L"Lodge"));
    ComponentEntity* lodge = Producer(Describe("hunt", ProbeHuntProducer::TypeId()), 14, 8, {{14, 10}}, {}, 4);
    lodge->GetComponent<ProbeHuntProducer>()->huntTimer = System::Time(120.0f);
    sound = EntityFixture::ForEachDamagedEntity(EntityFixture::SaveEntity(lodge), 10096, 200,
                                                [](ComponentEntity* copy, bool, int32_t) { delete copy; });
    EXPECT_GT(sound, 0);
    EXPECT_LT(sound, 200);

    // The workshop's Work: its slots name citizens, its create points stay within their states.
    const Bytes workBytes = EntityFixture::Save([&](IO::Serializer& s) { work->Persist(s.GetStream()); });
    // Gathers the entities that the loads bring with them. The damaged Work goes away at the end
    // of its round, and after that nothing else would lead to them.
    std::vector<ComponentEntity*> made;
    Mutations::Damage damage(10097);
    int32_t loaded = 0;
    for (int32_t round = 0; round < 200; ++round)
    {
        ConsumeProduce damaged;
        const bool ok = EntityFixture::Load(damage.Copy(workBytes, round),
                                            [&](IO::Serializer& s) { damaged.Persist(s.GetStream()); });
        if (ok)
        {
            ++loaded;
            EXPECT_GE(damaged.stepsDone, 0) << round;
            for (int32_t i = 0; i < damaged.createPoints.GetCount(); ++i)
                EXPECT_TRUE(damaged.createPoints[i] >= ConsumeProduce::PointFree &&
                            damaged.createPoints[i] <= ConsumeProduce::PointHolding)
                    << round;
        }
        // Done for refused records as well, because the workplace or some slots may have been read
        // before the load failed.
        if (damaged.workplace != nullptr)
            made.push_back(damaged.workplace);
        for (int32_t i = 0; i < damaged.slots.GetCount(); ++i)
        {
            if (damaged.slots[i] != nullptr)
                made.push_back(damaged.slots[i]->entity);
        }
    }
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 200);
    // Sorting puts equal pointers side by side, so that unique can reduce them to one. An entity
    // that several records or slots name would otherwise be deleted twice.
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    for (ComponentEntity* copy : made)
    {
        if (copy != nullptr && copy != workshop && copy != smithy->entity)
            delete copy;
    }

    // The descriptions.
    values->initialChoice = -1;
    const Bytes recipe = EntityFixture::Save([&](IO::Serializer& s) { values->Serialize(s.GetStream()); });
    Mutations::Damage recipeDamage(10098);
    loaded = 0;
    for (int32_t round = 0; round < 300; ++round)
    {
        ConsumeProduceDescription damaged;
        if (!EntityFixture::Load(recipeDamage.Copy(recipe, round),
                                 [&](IO::Serializer& s) { damaged.Serialize(s.GetStream()); }))
            continue;
        ++loaded;
        // The rules that an accepted description keeps: at least one step per product, a choice
        // from -1 up to the last product, and input amounts above 0. They match the damages that
        // are refused one by one in the test of the description.
        EXPECT_GT(damaged.stepsPerProduct, 0) << round;
        EXPECT_GE(damaged.initialChoice, -1) << round;
        EXPECT_LT(damaged.initialChoice, damaged.products.GetCount()) << round;
        for (int32_t p = 0; p < damaged.products.GetCount(); ++p)
        {
            for (int32_t i = 0; i < damaged.products[p].inputs.GetCount(); ++i)
                EXPECT_GT(damaged.products[p].inputs[i].amount, 0) << round;
        }
    }
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 300);
    const Bytes interval = EntityFixture::Save([&](IO::Serializer& s) { lodgeValues->Serialize(s.GetStream()); });
    // Pairs a record with the way to read it, so both descriptions go through the same truncation
    // loop. A new description is made for each cut, so nothing is left over from the cut before.
    const std::pair<const Bytes*, std::function<bool(const Bytes&)>> described[] = {
        {&recipe,
         [](const Bytes& cut) {
             ConsumeProduceDescription shortened;
             return EntityFixture::Load(cut, [&](IO::Serializer& s) { shortened.Serialize(s.GetStream()); });
         }},
        {&interval,
         [](const Bytes& cut) {
             HuntDescription shortened;
             return EntityFixture::Load(cut, [&](IO::Serializer& s) { shortened.Serialize(s.GetStream()); });
         }},
    };
    for (const auto& [bytes, load] : described)
        Mutations::ForEachTruncation(*bytes, [&](const Bytes& cut, size_t length) { EXPECT_FALSE(load(cut)) << length; });
    Mutations::Damage intervalDamage(10099);
    for (int32_t round = 0; round < 100; ++round)
    {
        HuntDescription damaged;
        if (EntityFixture::Load(intervalDamage.Copy(interval, round),
                                [&](IO::Serializer& s) { damaged.Serialize(s.GetStream()); }))
        {
            // The comparison with 0 would let infinity through, so the value is first checked to
            // be finite.
            EXPECT_TRUE(std::isfinite(damaged.huntInterval)) << round;
            EXPECT_GE(damaged.huntInterval, 0.0f) << round;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The gathering, fishing and location works.

namespace
{
    // Joins the steps into one text, both for searching and as the message of a failed check.
    std::string GatheringSteps(const TaskSteps::Steps& steps)
    {
        std::string all;
        for (const std::string& step : steps)
            all += step + "; ";
        return all;
    }

    // Looks for a piece of text rather than a whole step. The spots of these works are drawn at
    // random, so the exact steps with their coordinates cannot be written down beforehand.
    bool GatheringHas(const TaskSteps::Steps& steps, const std::string& part)
    {
        return GatheringSteps(steps).find(part) != std::string::npos;
    }

    constexpr uint32_t GatheringStockFull = 1u << WorkPlaceComponent::StatusStockFull;
}

// A search's spots come from the generator's draws exactly as RandTol(r) makes them (the saved games' sequence):
// each pair drawn again until it lies in the disc and on the map.
TEST_F(Production, ASearchsSpotsAreTheDrawsOfRandTolInTheDisc)
{
    // The radii cover the centre alone, small discs cut by the map's edge and one far larger than
    // the map. At radius 4 the centre column 3 already allows dx = -4, which is column -1 and has
    // to be drawn again.
    for (const int32_t radius : {0, 1, 4, 30, 1000000})
    {
        // Two generators with the same seed: one is used by the code under test, the other by the
        // loop below, which spells out the rule. They stay level only if both use the same number
        // of draws, including those for rejected pairs.
        System::Random drawn(11);
        System::Random expected(11);
        const SpotDraw spots(*map, At(3, 28), radius);
        // The radius is cut to twice the map's size, which still reaches every tile from any
        // centre. Without the cut, dx * dx for a radius of 1000000 could go far beyond an int32_t.
        const int32_t r = std::min(radius, 2 * NatureMapSize);
        for (int32_t draw = 0; draw < 300; ++draw)
        {
            int32_t x = 0;
            int32_t y = 0;
            for (;;)
            {
                // dx is drawn before dy, and a rejected pair is drawn again as a whole. Swapping
                // the two, or redrawing one of them, would give other spots from the same seed.
                const int32_t dx = expected.RandTol(r);
                const int32_t dy = expected.RandTol(r);
                x = 3 + dx;
                y = 28 + dy;
                if (dx * dx + dy * dy <= r * r && x >= 0 && x < NatureMapSize && y >= 0 && y < NatureMapSize)
                    break;
            }
            ASSERT_EQ(At(x, y), spots.Next(drawn)) << radius << " " << draw;
        }
    }
}

// Spots lie within the radius and on the map (a centre on the edge never gives a negative column); r = 0 is the
// centre itself; the search count is the disc's area's root.
TEST_F(Production, GatheringSpotsStayInTheDiscAndOnTheMap)
{
    System::Random random(7);
    for (int32_t draw = 0; draw < 400; ++draw)
    {
        const int32_t spot = GatheringArea::DrawSpot(random, *map, At(0, 5), 4);
        // A tile's index is y x NatureMapSize + x, and the centre is in column 0, so the column is
        // dx itself. A spot that slipped to column -1 would turn up in the last column of the row
        // above, and its large dx would fail the check of the disc.
        const int32_t dx = spot % NatureMapSize;
        const int32_t dy = spot / NatureMapSize - 5;
        ASSERT_GE(dx, 0) << draw;
        EXPECT_LE(dx * dx + dy * dy, 16) << draw;
    }
    EXPECT_EQ(At(6, 6), GatheringArea::DrawSpot(random, *map, At(6, 6), 0));
    // A radius far beyond the map still ends on it.
    const int32_t farSpot = GatheringArea::DrawSpot(random, *map, At(31, 31), 1000000);
    EXPECT_TRUE(farSpot >= 0 && farSpot < NatureMapSize * NatureMapSize);
    // The area's root is cut down to a whole number: radius 1 gives the root of 3.14, 1.77, so 1;
    // radius 10 gives the root of 314.2, 17.7, so 17; radius 30 gives the root of 2827, 53.2, so
    // 53.
    const std::pair<int32_t, int32_t> counts[] = {{0, 0}, {1, 1}, {10, 17}, {30, 53}};
    for (const auto& [radius, count] : counts)
        EXPECT_EQ(count, GatheringArea::SearchCount(radius)) << radius;
    // Blocked types and spots beyond twice the radius of travel are not near enough.
    map->SetTileType(At(3, 3), TileMap::HighLand);
    EXPECT_FALSE(GatheringArea::IsNearEnough(*map, At(1, 1), At(3, 3), 4));
    // (5, 1) is four tiles from (1, 1), exactly twice the radius of 2, so the limit itself still
    // counts as near. The tile refused above lies well within its limit of 8 and fails for its
    // type alone.
    EXPECT_TRUE(GatheringArea::IsNearEnough(*map, At(1, 1), At(5, 1), 2));
}

namespace
{
    // Adds real radius and hunting values and grown trees to the production fixture. The buildings
    // made with them have the real components and Works, not the probes of the tests above.
    struct Gathering : Production
    {
        RadiusDescription* Radius(int32_t radius)
        {
            RadiusDescription* area = new RadiusDescription();
            area->radius = radius;
            Cache(area, UniquePath(L"Production", L"Radius"));
            return area;
        }

        HuntDescription* HuntValues()
        {
            HuntDescription* values = new HuntDescription();
            // Passed to Producer as the producer part, this description makes a real
            // HuntComponent, whose values need not be attached by hand.
            values->huntInterval = 0.5f;
            Cache(values, UniquePath(L"Production", L"Hunt"));
            return values;
        }

        // A tree of the good, grown, on the tile.
        ComponentEntity* Tree(ComponentDescription* kind, int32_t x, int32_t y)
        {
            ComponentEntity* tree = Place(kind, x, y);
            // An amount of 1 is fully grown. A herbalist passes over a plant at 0.5, and a freshly
            // planted one is at 0.
            ResourceOf(tree).amount = 1.0f;
            return tree;
        }

        ComponentDescription* TreeKind(ComponentDescription* good)
        {
            NaturalResourceDescription* resource = DescribeResource();
            // The dropped good decides how foresters see the tree: the one that drops wood is
            // felled, the one that drops food is left standing.
            resource->dropTemplate = Object::ExternalPtr<ComponentDescription>(good);
            ComponentDescription* kind = Plant(resource, {DescribeGrowth()});
            reader.goods[kind] = "tree";
            return kind;
        }

        // Trees of the kind on every free flat tile within the radius of the centre.
        void Forest(ComponentDescription* kind, int32_t cx, int32_t cy, int32_t radius)
        {
            for (int32_t y = cy - radius; y <= cy + radius; ++y)
            {
                for (int32_t x = cx - radius; x <= cx + radius; ++x)
                {
                    const int32_t dx = x - cx;
                    const int32_t dy = y - cy;
                    // Occupied tiles are passed over, so the building and plants already there
                    // stay. Around (9, 9) a disc of radius 2 has 13 tiles; the 2 x 2 building at
                    // (8, 8) takes four of them, which leaves at most nine trees.
                    if (dx * dx + dy * dy <= radius * radius && map->GetOccupant(At(x, y)) == nullptr &&
                        map->GetTileType(At(x, y)) == TileMap::FlatGround)
                        Tree(kind, x, y);
                }
            }
        }
    };
}

// A hunter with goods in hand unloads first; while food is at its limit the lodge shows it and sends no one; the
// worker limit lets limit + 1 hunters out; a hunter walks to a free spot or waits 5 s where it stands, never told 0.
TEST_F(Gathering, HuntersUnloadRespectTheLimitsAndRoamOrWait)
{
    ComponentEntity* store = StorageAt(20, 20, 0xFFFFFFFFu);
    reader.names[store] = "store";
    // One worker by default, so two hunters may be out at a time: `first` and `second` are sent
    // below and `third` has to wait.
    ComponentEntity* lodge = Producer(HuntValues(), 8, 8, {{8, 10}}, {}, 1, {Radius(3)});
    reader.names[lodge] = "lodge";
    Operate(lodge);
    HuntWork* work = dynamic_cast<HuntWork*>(WorkOf(lodge));
    ASSERT_NE(nullptr, work);

    CitizenComponent* carrier = Worker(4, 4, lodge);
    carrier->entity->GetComponent<StorageComponent>()->AddAmount(wood, 2);
    EXPECT_EQ(Work::AssignQueued, work->AssignTask(carrier));
    // Unloading is no hunt: the carrier is not entered among the workers and takes no place from
    // the hunters.
    EXPECT_TRUE(work->workers.GetCount() == 0);
    EXPECT_TRUE(GatheringHas(Task(carrier), "store")) << GatheringSteps(Task(carrier));

    town.SetClassLimit(TownManager::ClassFood, 0);
    CitizenComponent* first = Worker(4, 5, lodge);
    EXPECT_EQ(Work::AssignLater, work->AssignTask(first));
    EXPECT_NE(0u, Icons(lodge) & GatheringStockFull);
    town.SetClassLimit(TownManager::ClassFood, 1000);

    CitizenComponent* second = Worker(4, 6, lodge);
    CitizenComponent* third = Worker(4, 7, lodge);
    EXPECT_EQ(Work::AssignQueued, work->AssignTask(first));
    // The icon goes out again with the first offer after the limit is raised.
    EXPECT_EQ(0u, Icons(lodge) & GatheringStockFull);
    EXPECT_EQ(Work::AssignQueued, work->AssignTask(second));
    EXPECT_EQ(Work::AssignLater, work->AssignTask(third));
    for (CitizenComponent* hunter : {first, second})
    {
        const TaskSteps::Steps steps = Task(hunter);
        EXPECT_TRUE(GatheringHas(steps, "hunt for lodge")) << GatheringSteps(steps);
        // The completion is the last step and carries 0, so the end of a hunt tells the Work that
        // this hunter is back and nothing more.
        EXPECT_EQ("complete " + std::to_string(work->id) + " none 0", steps.back());
    }
    EXPECT_EQ(2, work->workers.GetCount());
    Finish(*work, first, 0);
    EXPECT_EQ(1, work->workers.GetCount());

    // Without room to roam (r = 0: the centre, under the lodge) the hunter waits in place.
    ComponentEntity* shut = Producer(HuntValues(), 14, 14, {{14, 16}}, {}, 2, {Radius(0)});
    reader.names[shut] = "lodge";
    Operate(shut);
    CitizenComponent* waiting = Worker(14, 17, shut);
    // With radius 0 the one possible spot is the centre, which the lodge itself covers. There is
    // nowhere to walk to, yet the hunter gets a waiting task rather than a refusal.
    ASSERT_EQ(Work::AssignQueued, WorkOf(shut)->AssignTask(waiting));
    EXPECT_TRUE(GatheringHas(Task(waiting), "5s")) << GatheringSteps(Task(waiting));

    // A lodge without its radius is not settled: its work does not apply.
    ComponentEntity* bare = Producer(HuntValues(), 20, 8, {{20, 10}}, {});
    Operate(bare);
    // AssignNone means that this Work is not for the citizen at all, as opposed to AssignLater,
    // which says that it may have something at another time. The real hunting values are there,
    // and just the radius is missing.
    EXPECT_EQ(Work::AssignNone, WorkOf(bare)->AssignTask(Worker(22, 12, bare)));
}

// A forester plants on empty spots and fells grown trees on occupied ones; with wood at its limit it only plants;
// fruit trees are never felled; with nothing to do it waits while its failures do not exceed N, then gives up.
TEST_F(Gathering, ForestersPlantFellAndGiveUp)
{
    ComponentDescription* fruit = Good(RawMaterialDescription::FlagFood);
    ComponentDescription* tree = TreeKind(wood);
    ForesterDescription* values = new ForesterDescription();
    values->tree = Object::ExternalPtr<ComponentDescription>(tree);
    Cache(values, UniquePath(L"Production", L"Forester"));
    ComponentEntity* forester = Producer(values, 8, 8, {{8, 10}}, {}, 3, {Radius(2)});
    reader.names[forester] = "forester";
    Operate(forester);
    ForesterWork* work = dynamic_cast<ForesterWork*>(WorkOf(forester));
    ASSERT_NE(nullptr, work);
    ForesterComponent* options = forester->GetComponent<ForesterComponent>();

    CitizenComponent* planter = Worker(8, 12, forester);
    // Set to 1 so that the check after the offer can see it go back to 0: a search that finds
    // something ends the row of failures.
    work->failedSearches = 1;
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(planter));
    EXPECT_TRUE(GatheringHas(Task(planter), "plant tree")) << GatheringSteps(Task(planter));
    EXPECT_EQ(0, work->failedSearches);
    Finish(*work, planter, 0);

    // Every free tile of the disc carries a grown tree: the forester fells.
    Forest(tree, 9, 9, 2);
    CitizenComponent* feller = Worker(8, 12, forester);
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(feller));
    EXPECT_TRUE(GatheringHas(Task(feller), "remove")) << GatheringSteps(Task(feller));
    Finish(*work, feller, 0);

    // Wood at its limit: nothing to fell, nothing to plant; a wait, counted.
    town.SetClassLimit(TownManager::ClassWood, 0);
    CitizenComponent* idle = Worker(8, 12, forester);
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(idle));
    // The limit is shown although the forester still gets a task. Unlike the hunters, a forester
    // is not sent away at the limit, because planting does not add to the stock; here there is no
    // free spot, so the task is a wait.
    EXPECT_NE(0u, Icons(forester) & GatheringStockFull);
    EXPECT_TRUE(GatheringHas(Task(idle), "complete")) << GatheringSteps(Task(idle));
    EXPECT_EQ(1, work->failedSearches);
    Finish(*work, idle, 0);
    town.SetClassLimit(TownManager::ClassWood, 1000);

    // Beyond N failures (N = 12 at r = 2) a forester with both options off is told 0.
    options->plant = false;
    // The options are switched off in the fields and not through ToggleControl, which would pause
    // production with both off and take the Work away that is tested here.
    options->cut = false;
    // One more than the limit, because as many failures as the limit itself still lead to another
    // wait.
    work->failedSearches = GatheringArea::SearchCount(2) + 1;
    EXPECT_EQ(Work::AssignNone, work->AssignTask(Worker(8, 12, forester)));

    // Fruit trees stand: a forester among them finds nothing.
    ComponentEntity* orchard = Producer(values, 20, 20, {{20, 22}}, {}, 3, {Radius(2)});
    Operate(orchard);
    Forest(TreeKind(fruit), 21, 21, 2);
    ForesterWork* fruitWork = dynamic_cast<ForesterWork*>(WorkOf(orchard));
    // With planting off, felling is the one thing left to look for, so the failed search can be
    // put down to the fruit trees.
    orchard->GetComponent<ForesterComponent>()->plant = false;
    CitizenComponent* picker = Worker(20, 24, orchard);
    ASSERT_EQ(Work::AssignQueued, fruitWork->AssignTask(picker));
    EXPECT_FALSE(GatheringHas(Task(picker), "remove")) << GatheringSteps(Task(picker));
    EXPECT_EQ(1, fruitWork->failedSearches);

    // r = 0: N = 0, one wait and then 0.
    ComponentEntity* tiny = Producer(values, 14, 2, {{14, 4}}, {}, 3, {Radius(0)});
    Operate(tiny);
    Work* tinyWork = WorkOf(tiny);
    CitizenComponent* once = Worker(14, 5, tiny);
    // The limit is 0 searches here. At the first offer 0 failures do not exceed it, so the
    // forester waits and the count becomes 1; at the second offer 1 exceeds 0 and the answer is
    // AssignNone.
    EXPECT_EQ(Work::AssignQueued, tinyWork->AssignTask(once));
    Finish(*tinyWork, once, 0);
    EXPECT_EQ(Work::AssignNone, tinyWork->AssignTask(Worker(14, 5, tiny)));
}

// A herbalist gathers grown, unclaimed plants of its kinds only, from a tile the citizen reaches; its class at the
// limit stops it.
TEST_F(Gathering, HerbalistsGatherTheirGrownPlantsOnly)
{
    ComponentDescription* herb = TreeKind(Good(RawMaterialDescription::FlagHerbs));
    ComponentDescription* weed = TreeKind(wood);
    HerbalistDescription* plants = new HerbalistDescription();
    plants->resources.Add(Object::ExternalPtr<ComponentDescription>(herb));
    Cache(plants, UniquePath(L"Production", L"Herbalist"));
    ComponentEntity* hut = Producer(plants, 8, 8, {{8, 10}}, {}, 3, {Radius(2)});
    reader.names[hut] = "hut";
    // The Work is made directly for the hut and not by Operate, so the test holds it on its own
    // stack and the manager does not know it.
    HerbalistWork work(hut);
    Forest(weed, 9, 9, 2);
    CitizenComponent* picker = Worker(8, 12, hut);
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(picker));
    EXPECT_FALSE(GatheringHas(Task(picker), "remove")) << GatheringSteps(Task(picker));
    EXPECT_EQ(1, work.failedSearches);
    Finish(work, picker, 0);

    // One grown herb among the weeds; an unripe one is passed over.
    ComponentEntity* weedAt = map->GetOccupant(At(10, 9));
    ASSERT_NE(nullptr, weedAt);
    // Makes room for the herb on one tile of the disc. The other free tiles keep their weeds, so
    // this is the one plant the hut may take.
    entities->DestroyEntity(weedAt);
    ComponentEntity* ripe = Tree(herb, 10, 9);
    reader.names[ripe] = "herb";
    ResourceOf(ripe).amount = 0.5f;
    EXPECT_EQ(Work::AssignQueued, work.AssignTask(picker));
    EXPECT_FALSE(GatheringHas(Task(picker), "remove")) << GatheringSteps(Task(picker));
    Finish(work, picker, 0);
    ResourceOf(ripe).amount = 1.0f;
    // The search draws its spots at random and may miss the single herb, so it gets up to 20
    // offers. The loop ends as soon as the plant is claimed: the claim comes with the queued task,
    // and Finish does not release it.
    for (int32_t attempt = 0; attempt < 20 && !ResourceOf(ripe).IsHeld(); ++attempt)
    {
        ASSERT_EQ(Work::AssignQueued, work.AssignTask(picker));
        Finish(work, picker, 0);
        // A miss counts as a failed search. Setting the count back keeps the Work from giving up
        // before the herb is found.
        work.failedSearches = 0;
    }
    EXPECT_TRUE(ResourceOf(ripe).IsHeld());

    town.SetClassLimit(TownManager::ClassHerbs, 0);
    EXPECT_EQ(Work::AssignLater, work.AssignTask(Worker(8, 12, hut)));
    EXPECT_NE(0u, Icons(hut) & GatheringStockFull);

    ComponentEntity* bare = Producer(Radius(2), 20, 20, {{20, 22}}, {});
    // This building has a radius part where its producer would be, so it has an area but no
    // herbalist's plants, and the Work does not apply to it.
    HerbalistWork unsettled(bare);
    EXPECT_EQ(Work::AssignNone, unsettled.AssignTask(Worker(20, 23, bare)));

    // The description makes the hut's producer, whose Work is a HerbalistWork and whose record round-trips.
    HerbalistComponent* producer = hut->GetComponent<HerbalistComponent>();
    ASSERT_NE(nullptr, producer);
    Work* made = producer->CreateWork();
    EXPECT_NE(nullptr, dynamic_cast<HerbalistWork*>(made));
    // CreateWork gives its Work to the caller, so one made outside of production has to be deleted
    // here.
    delete made;
    producer->stopped = true;
    const Bytes bytes =
        EntityFixture::Save([&](IO::Serializer& serializer) { producer->Persist(serializer.GetStream()); });
    HerbalistComponent copy;
    ASSERT_TRUE(EntityFixture::Load(bytes, [&](IO::Serializer& serializer) { copy.Persist(serializer.GetStream()); }));
    EXPECT_TRUE(copy.stopped);
    if (copy.entity != nullptr && copy.entity != hut)
        delete copy.entity;
    // The copy drops its pointer after the entity is gone, or if it was the hut itself, which
    // stays with the fixture.
    copy.entity = nullptr;
}

namespace
{
    // The gathering fixture on a map with water along its western side, with a fish as the good
    // that a dock brings in. The water lets the real fishing component measure a factor above 0.
    struct Fishing : Gathering
    {
        void SetUp() override
        {
            Gathering::SetUp();
            // Water west of x = 6.
            std::vector<std::string> rows(NatureMapSize, std::string(6, '~'));
            Picture(rows);
            fish = Good(RawMaterialDescription::FlagFood);
            reader.goods[fish] = "fish";
        }

        FishingDescription* FishValues()
        {
            FishingDescription* values = new FishingDescription();
            values->fishCatch = Object::ExternalPtr<ComponentDescription>(fish);
            Cache(values, UniquePath(L"Production", L"Fishing"));
            return values;
        }

        ComponentDescription* fish = nullptr;
    };
}

// A fishing dock fishes water around it: the yield factor is its water factor over the tile's coverage; the catch
// goes to the first free create point; without water the worker waits, and after 11 waits in a row the dock sends
// no one; at the food limit it shows it and sends no one.
TEST_F(Fishing, ADockFishesItsWaterAndRestsAfterElevenWaits)
{
    // The dock covers x 6 to 7 and y 10 to 11, right beside the water, which ends at x = 5. Its
    // use and create points are on the land side. The radius of 3 around its centre (7, 11)
    // reaches into the water.
    ComponentEntity* dock = Producer(FishValues(), 6, 10, {{8, 10}, {8, 11}}, {{9, 10}, {9, 11}}, 2, {Radius(3)});
    reader.names[dock] = "dock";
    Operate(dock);
    FishingWork* work = dynamic_cast<FishingWork*>(WorkOf(dock));
    ASSERT_NE(nullptr, work);
    ASSERT_EQ(2, work->slots.GetCount());
    ASSERT_EQ(2, work->createPoints.GetCount());
    // The factor is taken from the dock and not worked out again. Alone on its water the dock has
    // a coverage of 1, so the factor itself is the yield that must stand in the task, with six
    // decimals as std::to_string prints it.
    const float factor = dock->GetComponent<FishingComponent>()->waterFactor;
    ASSERT_GT(factor, 0.0f);

    CitizenComponent* fisher = Worker(10, 12, dock);
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(fisher));
    const std::string alone = GatheringSteps(Task(fisher));
    EXPECT_NE(std::string::npos, alone.find("fish")) << alone;
    EXPECT_NE(std::string::npos, alone.find(std::to_string(factor))) << alone;
    EXPECT_EQ(FishingWork::PointReserved, work->createPoints[0]);
    EXPECT_EQ(fisher, work->slots[0]);
    // Reports slot 0 and create point 0. The fisher's slot empties, while the point passes to
    // holding just as in the workshop.
    Finish(*work, fisher, FishingWork::PackCatch(0, 0));
    EXPECT_EQ(FishingWork::PointHolding, work->createPoints[0]);
    EXPECT_EQ(nullptr, work->slots[0]);

    // A second dock's claim over the same water halves the catch; the held point is free again (nothing lies there).
    map->AddCoverage(TileMap::FishingCoverage, 7, 11, 6, 1);
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(fisher));
    const std::string shared = GatheringSteps(Task(fisher));
    // Two claims now lie on the water, so the yield is the factor divided by 2.
    EXPECT_NE(std::string::npos, shared.find(std::to_string(factor * 0.5f))) << shared;
    EXPECT_EQ(FishingWork::PointReserved, work->createPoints[0]);
    Finish(*work, fisher, FishingWork::PackCatch(0, 0));
    // Takes back the same area with -1, so that the coverage is again the dock's own claim for the
    // rest of the test.
    map->AddCoverage(TileMap::FishingCoverage, 7, 11, 6, -1);

    // No water: waits carrying the slot alone, 11 in a row, then rest.
    FishingDescription* dry = dock->GetComponent<FishingComponent>() != nullptr
                                  ? Object::ExternalPtr<FishingDescription>::Cast(
                                        dock->GetComponent<FishingComponent>()->description)
                                  : nullptr;
    ASSERT_NE(nullptr, dry);
    // With no type counted as water, no tile is left to fish. This changes the description the
    // dock is using, so it takes effect at the next offer.
    dry->waterTypes = 0;
    // Runs MaxIdleWaits + 1 times: a wait is still given when the count has reached the limit, and
    // the dock rests once the count has gone beyond it.
    for (int32_t wait = 0; wait <= FishingWork::MaxIdleWaits; ++wait)
    {
        ASSERT_EQ(Work::AssignQueued, work->AssignTask(fisher)) << wait;
        EXPECT_EQ("complete " + std::to_string(work->id) + " none 0", Task(fisher).back()) << wait;
        Finish(*work, fisher, 0);
    }
    EXPECT_EQ(Work::AssignLater, work->AssignTask(fisher));

    town.SetClassLimit(TownManager::ClassFood, 0);
    EXPECT_EQ(Work::AssignLater, work->AssignTask(fisher));
    // The answer was AssignLater before the food limit as well, because the dock was already
    // resting. The icon is what shows that the limit was looked at.
    EXPECT_NE(0u, Icons(dock) & GatheringStockFull);
}

// A location holds one citizen at a time at its nearest use point; a citizen with goods in hand only unloads.
TEST_F(Gathering, ALocationHoldsOneCitizenAtATime)
{
    ComponentEntity* store = StorageAt(20, 20, 0xFFFFFFFFu);
    reader.names[store] = "store";
    // A radius part takes the producer's place, because a location needs nothing from the building
    // but its use points.
    ComponentEntity* stall = Producer(Radius(1), 8, 8, {{8, 10}}, {});
    reader.names[stall] = "stall";
    LocationWork work(stall);
    CitizenComponent* carrier = Worker(4, 4);
    carrier->entity->GetComponent<StorageComponent>()->AddAmount(wood, 2);
    EXPECT_EQ(Work::AssignQueued, work.AssignTask(carrier));
    // Unloading does not take the place: the next citizen can be given the location straight away.
    EXPECT_EQ(nullptr, work.worker);

    CitizenComponent* first = Worker(4, 5);
    CitizenComponent* second = Worker(4, 6);
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(first));
    EXPECT_EQ(first, work.worker);
    EXPECT_TRUE(GatheringHas(Task(first), "8,10")) << GatheringSteps(Task(first));
    EXPECT_EQ(Work::AssignLater, work.AssignTask(second));
    Finish(work, first, 0);
    EXPECT_EQ(nullptr, work.worker);
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(second));
    work.AbortWorkers();
    // An abort empties the place as a normal end does, so the location cannot stay taken by
    // someone who has left.
    EXPECT_EQ(nullptr, work.worker);

    ComponentEntity* wall = Producer(Radius(1), 14, 14, {}, {});
    // Without a use point there is nowhere to stand, so the location answers AssignNone and does
    // not ask the citizen to come back later.
    LocationWork nowhere(wall);
    EXPECT_EQ(Work::AssignNone, nowhere.AssignTask(Worker(4, 7)));
}

// The gathering, fishing and location works' blocks and the herbalist's description come back; damaged copies load
// something sound or nothing, and the description refuses a count beyond its block and a class outside the town's.
TEST_F(Fishing, TheGatheringRecordsRoundTripAndRefuseDamage)
{
    ComponentEntity* lodge = Producer(HuntValues(), 14, 14, {{14, 16}}, {}, 2, {Radius(3)});
    Operate(lodge);
    HuntWork* hunt = dynamic_cast<HuntWork*>(WorkOf(lodge));
    ASSERT_NE(nullptr, hunt);
    CitizenComponent* hunter = Worker(14, 18, lodge);
    ASSERT_EQ(Work::AssignQueued, hunt->AssignTask(hunter));
    // Built for the hunting lodge and filled by hand. The test is about its record, so it does not
    // matter that the building is no forester's.
    ForesterWork forest(lodge);
    forest.workers.Add(hunter);
    forest.failedSearches = 3;
    ComponentEntity* dock = Producer(FishValues(), 6, 10, {{8, 10}, {8, 11}}, {{9, 10}, {9, 11}}, 2, {Radius(3)});
    Operate(dock);
    FishingWork* fishing = dynamic_cast<FishingWork*>(WorkOf(dock));
    ASSERT_NE(nullptr, fishing);
    // The second slot is filled and the first left empty, so the record has to keep the position
    // of a worker and not merely the number of workers.
    fishing->slots[1] = hunter;
    fishing->createPoints[0] = FishingWork::PointHolding;
    fishing->idleWaits = 4;
    LocationWork place(dock);
    place.worker = hunter;

    // `work` is the original, `make` gives an empty Work of the same class to load into, and
    // `check` looks at what came back. A new kind of Work needs an entry here and a branch in
    // `keep` if it holds citizens in fields of its own.
    struct Case
    {
        const char* name;
        Work* work;
        std::function<Work*()> make;
        std::function<void(Work&)> check;
    };
    const Case cases[] = {
        {"hunt", hunt, [] { return new HuntWork(); },
         [](Work& w) { EXPECT_EQ(1, static_cast<HuntWork&>(w).workers.GetCount()); }},
        {"forest", &forest, [] { return new ForesterWork(); },
         [](Work& w) {
             EXPECT_EQ(1, static_cast<ForesterWork&>(w).workers.GetCount());
             EXPECT_EQ(3, static_cast<ForesterWork&>(w).failedSearches);
         }},
        {"fishing", fishing, [] { return new FishingWork(); },
         [](Work& w) {
             const FishingWork& f = static_cast<FishingWork&>(w);
             ASSERT_EQ(2, f.slots.GetCount());
             EXPECT_EQ(nullptr, f.slots[0]);
             EXPECT_NE(nullptr, f.slots[1]);
             ASSERT_EQ(2, f.createPoints.GetCount());
             EXPECT_EQ(FishingWork::PointHolding, f.createPoints[0]);
             EXPECT_EQ(4, f.idleWaits);
         }},
        {"place", &place, [] { return new LocationWork(); },
         [](Work& w) { EXPECT_NE(nullptr, static_cast<LocationWork&>(w).worker); }},
    };
    int32_t seed = 10200;
    std::vector<ComponentEntity*> made;
    // Notes the entities that a loaded Work refers to, before that Work goes away. The hunt and
    // the forest share the branch for GatheringWork. Null pointers may enter the list and are
    // skipped when it is deleted.
    auto keep = [&made](Work& w) {
        made.push_back(w.workplace);
        if (auto* g = dynamic_cast<GatheringWork*>(&w))
            for (int32_t i = 0; i < g->workers.GetCount(); ++i)
                made.push_back(g->workers[i]->entity);
        if (auto* f = dynamic_cast<FishingWork*>(&w))
            for (int32_t i = 0; i < f->slots.GetCount(); ++i)
                made.push_back(f->slots[i] != nullptr ? f->slots[i]->entity : nullptr);
        if (auto* l = dynamic_cast<LocationWork*>(&w))
            made.push_back(l->worker != nullptr ? l->worker->entity : nullptr);
    };
    for (const Case& c : cases)
    {
        const Bytes bytes = EntityFixture::Save([&](IO::Serializer& s) { c.work->Persist(s.GetStream()); });
        std::unique_ptr<Work> copy(c.make());
        ASSERT_TRUE(EntityFixture::Load(bytes, [&](IO::Serializer& s) { copy->Persist(s.GetStream()); })) << c.name;
        EXPECT_EQ(c.work->id, copy->id) << c.name;
        c.check(*copy);
        keep(*copy);
        // Raised before use, so each of the four works has a damage sequence of its own, from
        // 10201 to 10204.
        Mutations::Damage damage(++seed);
        int32_t loaded = 0;
        for (int32_t round = 0; round < 150; ++round)
        {
            std::unique_ptr<Work> damaged(c.make());
            if (EntityFixture::Load(damage.Copy(bytes, round), [&](IO::Serializer& s) { damaged->Persist(s.GetStream()); }))
            {
                ++loaded;
                if (auto* f = dynamic_cast<FishingWork*>(damaged.get()))
                {
                    // The rules a loaded dock must keep whatever the damage: no more slots than
                    // MaxPoints, no negative count of waits, and create points in one of the
                    // states 0 to 2.
                    EXPECT_LE(f->slots.GetCount(), FishingWork::MaxPoints) << round;
                    EXPECT_GE(f->idleWaits, 0) << round;
                    for (int32_t i = 0; i < f->createPoints.GetCount(); ++i)
                        EXPECT_TRUE(f->createPoints[i] >= 0 && f->createPoints[i] <= 2) << round;
                }
                if (auto* g = dynamic_cast<ForesterWork*>(damaged.get()))
                {
                    EXPECT_GE(g->failedSearches, 0) << round;
                }
            }
            // Called for refused copies too, as they may have read some of their entities before
            // the load failed.
            keep(*damaged);
        }
        EXPECT_GT(loaded, 0) << c.name;
        EXPECT_LT(loaded, 150) << c.name;
    }
    // The 150 rounds of each work can name the same entity more than once; it must be deleted
    // once, and the live buildings and the hunter not at all.
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    for (ComponentEntity* copy : made)
    {
        if (copy != nullptr && copy != lodge && copy != dock && copy != hunter->entity)
            delete copy;
    }

    // The herbalist's plants and class.
    HerbalistDescription plants;
    plants.resources.Add(Object::ExternalPtr<ComponentDescription>(TreeKind(wood)));
    plants.limitClass = TownManager::ClassFood;
    const Bytes described = EntityFixture::Save([&](IO::Serializer& s) { plants.Serialize(s.GetStream()); });
    HerbalistDescription read;
    ASSERT_TRUE(EntityFixture::Load(described, [&](IO::Serializer& s) { read.Serialize(s.GetStream()); }));
    ASSERT_EQ(1, read.resources.GetCount());
    EXPECT_EQ(plants.resources[0].Get(), read.resources[0].Get());
    EXPECT_EQ(static_cast<uint32_t>(TownManager::ClassFood), read.limitClass);
    // 10 is a small number outside the town's classes and 0xFFFFFFFF the largest possible one. If
    // the town ever gets more than ten classes, 10 becomes valid and this value has to move up
    // with ResourceClassCount.
    for (uint32_t wrong : {10u, 0xFFFFFFFFu})
    {
        HerbalistDescription bad;
        bad.limitClass = wrong;
        const Bytes stored = EntityFixture::Save([&](IO::Serializer& s) { bad.Serialize(s.GetStream()); });
        HerbalistDescription refused;
        EXPECT_FALSE(EntityFixture::Load(stored, [&](IO::Serializer& s) { refused.Serialize(s.GetStream()); }))
            << wrong;
    }
    Mutations::ForEachTruncation(described, [&](const Bytes& cut, size_t length) {
        // A new description for each cut, and each must be refused: a record that ends early may
        // not pass as a shorter list of plants.
        HerbalistDescription shortened;
        EXPECT_FALSE(EntityFixture::Load(cut, [&](IO::Serializer& s) { shortened.Serialize(s.GetStream()); }))
            << length;
    });
    Mutations::Damage damage(10299);
    for (int32_t round = 0; round < 150; ++round)
    {
        HerbalistDescription damaged;
        if (EntityFixture::Load(damage.Copy(described, round),
                                [&](IO::Serializer& s) { damaged.Serialize(s.GetStream()); }))
        {
            EXPECT_LT(damaged.limitClass, static_cast<uint32_t>(TownManager::ResourceClassCount)) << round;
        }
    }
}

// A hunt saved during its walk comes back whole: the walk with the watch for game beside it (its lodge read with it),
// and its completion.
TEST_F(Gathering, AHuntSavedDuringItsWalkReturnsWithItsWatch)
{
    ComponentEntity* lodge = Producer(HuntValues(), 14, 14, {{14, 16}}, {}, 2, {Radius(3)});
    reader.names[lodge] = "lodge";
    Operate(lodge);
    CitizenComponent* hunter = Worker(14, 18, lodge);
    // The task is built directly, so the spot and the work id 9 are known and the whole list of
    // steps can be compared, which the random spots of HuntWork would not allow.
    CitizenComponent::BuildHuntTask(hunter, 9, lodge->GetComponent<HuntComponent>(), TileCentre(17, 18),
                                    System::Time(), true);
    const TaskSteps::Steps walking = {"walk 1 to 17,18 mask e1f + hunt for lodge", "complete 9 none 0"};
    ASSERT_EQ(walking, Task(hunter));

    ComponentEntity* copy = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(EntityFixture::SaveEntity(hunter->entity), copy));
    ASSERT_NE(nullptr, copy);
    CitizenComponent* restored = copy->GetComponent<CitizenComponent>();
    ASSERT_NE(nullptr, restored);
    // The restored citizen reaches its stack through its own character, so what is read here comes
    // from the copy and not from the hunter still in the world.
    const ActionStack& actions = restored->Character.Get()->actions;
    const Action* walk = actions.GetChain(actions.GetTop());
    ASSERT_NE(nullptr, walk);
    // Checked before the cast below: the action beside the walk must still be the watch, since a
    // chain that came back as two separate steps would look for game only after the walk.
    ASSERT_TRUE(walk->next != nullptr && walk->next->IsDerivedFrom(HuntAnimal::TypeId()));
    const HuntAnimal* watch = static_cast<const HuntAnimal*>(walk->next);
    ASSERT_NE(nullptr, watch->huntComponent);
    ComponentEntity* lodgeCopy = watch->huntComponent->entity;
    // The lodge that came with the hunter is a different entity from the one on the map. Its own
    // name in the expected steps proves that the watch points at the lodge read with it.
    reader.names[lodgeCopy] = "the lodge's copy";
    const TaskSteps::Steps whole = {"walk 1 to 17,18 mask e1f + hunt for the lodge's copy", "complete 9 none 0"};
    EXPECT_EQ(whole, Task(restored));
    // The citizen goes first and takes its actions with it, while the lodge they refer to still
    // exists.
    delete copy;
    delete lodgeCopy;
}
