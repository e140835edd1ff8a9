// Clearing a footprint and fighting a fire on a walkable picture of the citizens' map: the clearing component's work,
// its mask, priority and life in the clearing states, the clearing work's tasks (nearest first, claimed resources
// passed over, road tiles reset, piles' pickups offered once a step, lost workers dropped), the companion that removes
// a cleared entity, the fire-fighting work's water and points, and the stored forms.
#include "game/citizen/CitizenFixture.h"

#include "citizen/ActionStack.h"
#include "citizen/CompleteRoad.h"
#include "citizen/CompleteTask.h"
#include "citizen/MoveTo.h"
#include "citizen/NaturalResourceActions.h"
#include "economy/ClearArea.h"
#include "economy/ClearAreaComponent.h"
#include "economy/DestroyComponent.h"
#include "economy/FireWork.h"
#include "economy/WorkManager.h"
#include "entity/InteractComponent.h"
#include "entity/StateMachineComponent.h"
#include "entity/StateTable.h"
#include "game/economy/ProbeWork.h"
#include "game/entity/EntityFixture.h"
#include "world/disasters/FireComponent.h"
#include "world/nature/NaturalResourceComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using CitizenFixture::CitizenLife;
using NatureFixture::Bytes;

namespace
{
    // A controller declared before the clearing: it sees the ticks of both clearing states that the clearing leaves
    // to it. It declares 0 and 21 (tick, not handled) to 1, and 2 (no callbacks) to 3; an entity without a clearing
    // starts operating (2).
    class ProbeClearingTicks : public ControllerComponent
    {
        REFLECTED_TYPE(ProbeClearingTicks);

    public:
        ProbeClearingTicks() : node(this) {}
        int32_t GetInitialState() const override
        {
            return entity != nullptr && entity->GetComponent<ClearAreaComponent>() != nullptr
                       ? ClearAreaComponent::StateClearing
                       : ClearAreaComponent::StateCleared;
        }
        StateDispatch<>* GetStateDispatch() override { return &node; }
        static int32_t RegisterStates()
        {
            using Table = StateTable<ProbeClearingTicks>;
            for (int32_t clearing : {ClearAreaComponent::StateClearing, ClearAreaComponent::StateClearingAgain})
            {
                Table::AddState(clearing, nullptr, nullptr, &ProbeClearingTicks::OnTick);
                Table::AddTransition(ClearAreaComponent::StateLevelled);
            }
            Table::AddState(ClearAreaComponent::StateCleared);
            Table::AddTransition(ClearAreaComponent::StateRemovalOrdered);
            return 1;
        }
        bool OnTick(StateMachine& machine, const System::Time&)
        {
            ticks.push_back(machine.currentState);
            return false;
        }

        std::vector<int32_t> ticks;
        StateDispatch<ProbeClearingTicks> node;
    };

    // A field declared after the clearing, which takes it back to clearing: 2 (no callbacks) to 21 and 3.
    class ProbeClearingField : public ControllerComponent
    {
        REFLECTED_TYPE(ProbeClearingField);

    public:
        ProbeClearingField() : node(this) {}
        int32_t GetInitialState() const override { return ClearAreaComponent::StateCleared; }
        StateDispatch<>* GetStateDispatch() override { return &node; }
        static int32_t RegisterStates()
        {
            using Table = StateTable<ProbeClearingField>;
            Table::AddState(ClearAreaComponent::StateCleared);
            Table::AddTransition(ClearAreaComponent::StateClearingAgain);
            Table::AddTransition(ClearAreaComponent::StateRemovalOrdered);
            return 1;
        }

        StateDispatch<ProbeClearingField> node;
    };

    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeClearingTicks, ControllerComponent);
    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeClearingField, ControllerComponent);
    STATE_TABLE_DEFINE(ProbeClearingTicks);
    STATE_TABLE_DEFINE(ProbeClearingField);

    struct ClearingSite : CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            // High land walls off the tile (20, 20); shallow water along row 21 from column 2 to 6.
            std::vector<std::string> rows(22, std::string(24, '.'));
            for (int32_t y = 17; y <= 19; ++y)
                for (int32_t x = 19; x <= 21; ++x)
                    rows[y][x] = (x == 20 && y == 18) ? '.' : '#';
            for (int32_t x = 2; x <= 6; ++x)
                rows[21][x] = '~';
            Picture(rows);
            laborer = UseLaborers();
            machine = new StateMachineDescription();
            Cache(machine, UniquePath(L"Clearing", L"Machine"));
            // A footprint that does not take its tiles, so that what was placed first stays on them.
            ground = new MapDescription();
            ground->tileType = TileMap::LightFootprint;
            Cache(ground, UniquePath(L"Clearing", L"Ground"));
            wood = Good(RawMaterialDescription::FlagWood);
            iron = Good(RawMaterialDescription::FlagIron);
        }

        // A tree (or another resource) yielding the good.
        ComponentDescription* Resource(ComponentDescription* yield)
        {
            NaturalResourceDescription* resource = DescribeResource();
            resource->dropTemplate = Object::ExternalPtr<ComponentDescription>(yield);
            return Plant(resource);
        }

        ClearAreaDescription* Area()
        {
            ClearAreaDescription* area = new ClearAreaDescription();
            Cache(area, UniquePath(L"Clearing", L"Area"));
            return area;
        }

        // A kind of the model, the footprint, a work of the workers with its worker limit, the machine, (the ticks'
        // probe before the clearing,) the clearing and the further descriptions.
        ComponentDescription* SiteKind(ClearAreaDescription* area, int32_t workers = 3,
                                       std::initializer_list<Description*> more = {}, bool probeFirst = false)
        {
            WorkDescription* work = new WorkDescription();
            work->defaultWorkers = workers;
            Cache(work, UniquePath(L"Clearing", L"Work"));
            ComponentDescription* kind = new ComponentDescription();
            std::vector<Description*> parts = {model, ground, work, machine};
            if (probeFirst)
                parts.push_back(Describe("ticks", ProbeClearingTicks::TypeId()));
            if (area != nullptr)
                parts.push_back(area);
            parts.insert(parts.end(), more);
            for (Description* part : parts)
                kind->descriptions.Add(Object::ExternalPtr<Description>(part));
            Cache(kind, UniquePath(L"Kinds", L"Cleared"));
            return kind;
        }

        // An entity of the kind on the 2 x 2 rectangle at (x, y), added to the world, its first state entered.
        ComponentEntity* Site(ComponentDescription* kind, int32_t x, int32_t y)
        {
            ComponentEntity* site = new ComponentEntity(kind);
            site->GetComponent<MapComponent>()->SetRect(x, y, 2, 2, 0);
            entities->AddEntity(site, ComponentDescription::NoUpdateGroup);
            Machine(site).ApplyPending();
            return site;
        }

        static StateMachine& Machine(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine;
        }
        static void Tick(ComponentEntity* entity) { Machine(entity).Process(System::Time(0.1f), true, true); }
        static Work* WorkOf(ComponentEntity* entity) { return entity->GetComponent<WorkComponent>()->GetWork(); }
        static ClearArea* ClearingOf(ComponentEntity* entity)
        {
            return Object::InternalPtr<ClearArea>::Cast(WorkOf(entity));
        }
        // The resource the citizen's queued task removes; null for none.
        static ComponentEntity* Felled(CitizenComponent* citizen)
        {
            const ActionStack& stack = citizen->GetCharacter()->actions;
            for (int32_t slot = 0; slot <= stack.GetTop(); ++slot)
            {
                if (const RemoveNaturalResource* removal =
                        Object::InternalPtr<RemoveNaturalResource>::Cast(stack.GetChain(slot)))
                    return removal->resource;
            }
            return nullptr;
        }
        // The citizen's task for the work no longer reports to it: the worker is lost.
        static void Lose(Work& work, CitizenComponent* citizen)
        {
            Action* found = nullptr;
            ASSERT_TRUE(work.HasWorker(citizen, &found));
            static_cast<CompleteTask*>(found)->workId = 0;
        }
        bool InCategory(int32_t category, const Work* work) const
        {
            return works.GetCategory(category).Find(work->id).IsValid();
        }

        Profession* laborer = nullptr;
        StateMachineDescription* machine = nullptr;
        MapDescription* ground = nullptr;
        ComponentDescription* wood = nullptr;
        ComponentDescription* iron = nullptr;
    };
}

// ---------------------------------------------------------------------------------------------------------------------
// The clearing component

// A footprint with a tree yielding wood and a rock yielding iron publishes its clearing under both categories; the
// work goes when the footprint is clear and the state is left. A clear footprint goes on at once without a work.
TEST_F(ClearingSite, TheClearingPublishesItsWorkByWhatStandsThereAndWithdrawsItAtTheExit)
{
    ComponentEntity* tree = CitizenLife::Place(Resource(wood), 8, 8);
    ComponentEntity* rock = CitizenLife::Place(Resource(iron), 9, 9);
    ClearAreaDescription* area = Area();
    area->clearGround = true;
    area->pickUpPiles = false;
    ComponentEntity* site = Site(SiteKind(area), 8, 8);
    ASSERT_EQ(ClearAreaComponent::StateClearing, Machine(site).GetState());
    EXPECT_EQ(2, site->GetComponent<ClearAreaComponent>()->occupiedAtStart);
    EXPECT_EQ(0x1401u, site->GetComponent<ClearAreaComponent>()->GetWorkMask());
    ClearArea* clearing = ClearingOf(site);
    ASSERT_NE(nullptr, clearing);
    EXPECT_EQ(site, clearing->workplace);
    EXPECT_TRUE(clearing->clearResources);
    EXPECT_TRUE(clearing->clearGround);
    EXPECT_FALSE(clearing->pickUpPiles);
    EXPECT_TRUE(InCategory(10, clearing));
    EXPECT_TRUE(InCategory(12, clearing));
    EXPECT_FALSE(InCategory(11, clearing));
    EXPECT_TRUE(works.GetProfessionList(laborer)->Find(clearing->id).IsValid());
    const int32_t id = clearing->id;

    // Still occupied: the tick goes on waiting with the work.
    Tick(site);
    EXPECT_EQ(ClearAreaComponent::StateClearing, Machine(site).GetState());
    entities->DestroyEntity(tree);
    entities->DestroyEntity(rock);
    entities->Update(System::Time());
    Tick(site);
    EXPECT_EQ(ClearAreaComponent::StateCleared, Machine(site).GetState());
    EXPECT_EQ(nullptr, works.GetWork(id));
    EXPECT_EQ(nullptr, WorkOf(site));

    // Nothing on the footprint: no work at all.
    const int32_t before = works.GetWorkCount();
    ComponentEntity* bare = Site(SiteKind(Area()), 12, 12);
    EXPECT_EQ(ClearAreaComponent::StateCleared, Machine(bare).GetState());
    EXPECT_EQ(before, works.GetWorkCount());
    EXPECT_EQ(nullptr, WorkOf(bare));
}

// With keepPriority the work takes the priority the entity kept; without, the next one.
TEST_F(ClearingSite, TheClearingWorkKeepsTheEntitysPriorityOnlyWhenItsKindAsks)
{
    const ComponentDescription* oak = Resource(wood);
    int32_t x = 2;
    for (const bool keep : {true, false})
    {
        CitizenLife::Place(const_cast<ComponentDescription*>(oak), x, 2);
        ClearAreaDescription* area = Area();
        area->keepPriority = keep;
        ComponentEntity* site = new ComponentEntity(SiteKind(area));
        site->GetComponent<MapComponent>()->SetRect(x, 2, 2, 2, 0);
        site->GetComponent<WorkComponent>()->keptPriority = -40;
        entities->AddEntity(site, ComponentDescription::NoUpdateGroup);
        Machine(site).ApplyPending();
        ASSERT_NE(nullptr, ClearingOf(site)) << keep;
        EXPECT_EQ(keep, ClearingOf(site)->priority == -40) << keep;
        x += 4;
    }
}

// The clearing's tick leaves the tick to the controllers declared before it, in both clearing states; a field back in
// clearing (21) publishes its work as in 0 and withdraws it when it leaves.
TEST_F(ClearingSite, ClearingAgainIsLikeClearingAndTheTickPassesOutward)
{
    ComponentEntity* site = Site(SiteKind(Area(), 3, {Describe("field", ProbeClearingField::TypeId())}, true), 8, 8);
    ProbeClearingTicks* field = site->GetComponent<ProbeClearingTicks>();
    ASSERT_NE(nullptr, field);
    ASSERT_EQ(ClearAreaComponent::StateCleared, Machine(site).GetState());

    // As a field does before it clears again, the footprint is taken off the map for what grows there.
    site->GetComponent<MapComponent>()->RemoveFromMap();
    ComponentEntity* tree = CitizenLife::Place(Resource(wood), 9, 8);
    ASSERT_GE(Machine(site).RequestState(ClearAreaComponent::StateClearingAgain), 0);
    Machine(site).ApplyPending();
    ASSERT_EQ(ClearAreaComponent::StateClearingAgain, Machine(site).GetState());
    ClearArea* clearing = ClearingOf(site);
    ASSERT_NE(nullptr, clearing);
    EXPECT_EQ(1, site->GetComponent<ClearAreaComponent>()->occupiedAtStart);
    EXPECT_TRUE(InCategory(10, clearing));
    Tick(site);
    EXPECT_EQ(std::vector<int32_t>{ClearAreaComponent::StateClearingAgain}, field->ticks);

    entities->DestroyEntity(tree);
    entities->Update(System::Time());
    Tick(site);
    EXPECT_EQ(ClearAreaComponent::StateCleared, Machine(site).GetState());
    EXPECT_EQ(nullptr, WorkOf(site));
}

// Piles keep the footprint from being clear only when the clearing picks them up.
TEST_F(ClearingSite, APileBlocksTheClearingOnlyWhenItsPilesArePickedUp)
{
    MapDescription* spot = new MapDescription();
    spot->occupyOnAdd = true;
    Cache(spot, UniquePath(L"Clearing", L"Spot"));
    ComponentDescription* logs = Kind(L"Logs", {wood->GetDescription<RawMaterialDescription>(), spot});
    int32_t x = 2;
    for (const bool pickUp : {true, false})
    {
        ASSERT_NE(nullptr, RawMaterialComponent::LayPile(logs, At(x, 4), 2, entities)) << pickUp;
        ClearAreaDescription* area = Area();
        area->pickUpPiles = pickUp;
        ComponentEntity* site = Site(SiteKind(area), x, 4);
        EXPECT_EQ(pickUp ? ClearAreaComponent::StateClearing : ClearAreaComponent::StateCleared,
                  Machine(site).GetState())
            << pickUp;
        x += 4;
    }
}

// An entity that exists only to be cleared goes once its footprint is.
TEST_F(ClearingSite, AClearedResourceEntityRemovesItselfOnceItsFootprintIsClear)
{
    ClearResourceDescription* companion = new ClearResourceDescription();
    Cache(companion, UniquePath(L"Clearing", L"Companion"));
    ComponentDescription* kind = SiteKind(Area(), 3, {companion});
    ComponentEntity* bare = Site(kind, 12, 12);
    EXPECT_TRUE(bare->IsRemoved());

    ComponentEntity* tree = CitizenLife::Place(Resource(wood), 8, 8);
    ComponentEntity* marked = Site(kind, 8, 8);
    Tick(marked);
    EXPECT_FALSE(marked->IsRemoved());
    ASSERT_NE(nullptr, ClearingOf(marked));
    entities->DestroyEntity(tree);
    entities->Update(System::Time());
    Tick(marked);
    EXPECT_TRUE(marked->IsRemoved());
}

// ---------------------------------------------------------------------------------------------------------------------
// The clearing work

// Felling goes nearest the citizen first (squared distance 2 before 5), from the neighbour toward it; a claimed
// resource is passed over; at the worker limit, or with the work place closed, nobody is taken.
TEST_F(ClearingSite, TheClearingFellsNearestFirstPassesClaimsOverAndKeepsToItsLimit)
{
    // Seen from (5, 10): (6, 9) lies at 2, (7, 9) at 5 and (6, 8) at 5.
    ComponentDescription* oak = Resource(wood);
    ComponentEntity* farTree = CitizenLife::Place(oak, 7, 9);
    ComponentEntity* nearTree = CitizenLife::Place(oak, 6, 9);
    ComponentEntity* claimed = CitizenLife::Place(oak, 6, 8);
    ResourceOf(claimed).ChangeFlags(NaturalResourceComponent::HeldFlag, 0);
    ComponentEntity* site = Site(SiteKind(Area()), 6, 8);
    ClearArea* clearing = ClearingOf(site);
    ASSERT_NE(nullptr, clearing);

    CitizenComponent* first = CitizenAt(5, 10, 6.0f);
    ASSERT_EQ(Work::AssignQueued, clearing->AssignTask(first));
    EXPECT_EQ(nearTree, Felled(first));
    EXPECT_TRUE(ResourceOf(nearTree).IsHeld());
    EXPECT_EQ(first, clearing->GetResourceWorker(nearTree));
    EXPECT_EQ(clearing->id, first->CurrentWorkId);
    CitizenComponent* second = CitizenAt(5, 10, 6.0f);
    ASSERT_EQ(Work::AssignQueued, clearing->AssignTask(second));
    EXPECT_EQ(farTree, Felled(second));
    // Only the claimed one is left.
    EXPECT_EQ(Work::AssignLater, clearing->AssignTask(CitizenAt(5, 10, 6.0f)));

    // The limit counts both kinds of worker: 2 resource workers and 1 tile worker of 3.
    ResourceOf(claimed).ChangeFlags(0, NaturalResourceComponent::HeldFlag);
    site->GetComponent<WorkComponent>()->workerLimit = 3;
    clearing->tileWorkers.Insert(At(7, 8), first);
    EXPECT_EQ(Work::AssignLater, clearing->AssignTask(CitizenAt(5, 10, 6.0f)));
    clearing->tileWorkers.Clear();
    site->GetComponent<WorkComponent>()->workerLimit = 2;
    EXPECT_EQ(Work::AssignLater, clearing->AssignTask(CitizenAt(5, 10, 6.0f)));

    // The task's end frees its resource, whichever way it ends.
    EXPECT_FALSE(clearing->OnTaskComplete(first, nearTree, 0));
    clearing->OnTaskAbort(second, farTree, 0);
    EXPECT_FALSE(clearing->HasWorkers());
}

// With a filter only its kind is felled; with ground to clear a road tile of the footprint is reset to plain ground
// by a road task whose completion names the tile.
TEST_F(ClearingSite, TheClearingKeepsToItsFilterAndResetsRoadTilesToPlainGround)
{
    ComponentDescription* oak = Resource(wood);
    ComponentDescription* pine = Resource(wood);
    CitizenLife::Place(oak, 8, 8);
    ComponentEntity* kept = CitizenLife::Place(pine, 9, 8);
    map->CompleteRoad(At(9, 9), 0, TileMap::RoadSurface);
    ASSERT_TRUE(map->HasRoad(At(9, 9)));
    ClearAreaDescription* area = Area();
    area->resourceFilter = Object::ExternalPtr<ComponentDescription>(oak);
    area->pickUpPiles = false;
    area->clearGround = true;
    ComponentEntity* site = Site(SiteKind(area), 8, 8);
    ClearArea* clearing = ClearingOf(site);
    ASSERT_NE(nullptr, clearing);

    CitizenComponent* feller = CitizenAt(10, 8, 6.0f);
    ASSERT_EQ(Work::AssignQueued, clearing->AssignTask(feller));
    EXPECT_NE(kept, Felled(feller));
    EXPECT_EQ(nullptr, clearing->GetResourceWorker(kept));

    CitizenComponent* paver = CitizenAt(10, 10, 6.0f);
    ASSERT_EQ(Work::AssignQueued, clearing->AssignTask(paver));
    ASSERT_TRUE(clearing->tileWorkers.Find(At(9, 9)).IsValid());
    EXPECT_EQ(paver, clearing->tileWorkers.Find(At(9, 9))->value);
    const ActionStack& stack = paver->GetCharacter()->actions;
    const CompleteRoad* reset = nullptr;
    Action* found = nullptr;
    for (int32_t slot = 0; slot <= stack.GetTop(); ++slot)
    {
        if (const CompleteRoad* road = Object::InternalPtr<CompleteRoad>::Cast(stack.GetChain(slot)))
            reset = road;
    }
    ASSERT_NE(nullptr, reset);
    EXPECT_EQ(At(9, 9), reset->tile);
    EXPECT_EQ(static_cast<int32_t>(TileMap::FlatGround), reset->tileType);
    ASSERT_TRUE(clearing->HasWorker(paver, &found));
    EXPECT_EQ(At(9, 9), static_cast<CompleteTask*>(found)->value);
    // Nothing left for a third: the pine stays, the tile is taken.
    EXPECT_EQ(Work::AssignLater, clearing->AssignTask(CitizenAt(10, 10, 6.0f)));

    // A resource task's value of 0 frees no other worker's tile; the tile's own completion does.
    clearing->OnTaskComplete(feller, nullptr, At(9, 9));
    EXPECT_TRUE(clearing->tileWorkers.Find(At(9, 9)).IsValid());
    clearing->OnTaskComplete(paver, nullptr, At(9, 9));
    EXPECT_FALSE(clearing->tileWorkers.Find(At(9, 9)).IsValid());
}

// A pile on the footprint is offered to its own pickup, and not again in the step in which it answered later.
TEST_F(ClearingSite, APilesPickupIsOfferedOncePerStep)
{
    MapDescription* spot = new MapDescription();
    spot->occupyOnAdd = true;
    Cache(spot, UniquePath(L"Clearing", L"Spot"));
    WorkDescription* pickup = new WorkDescription();
    Cache(pickup, UniquePath(L"Clearing", L"Pickup"));
    ComponentDescription* logs = Kind(L"Logs", {wood->GetDescription<RawMaterialDescription>(), spot, pickup});
    ComponentEntity* pile = RawMaterialComponent::LayPile(logs, At(9, 9), 2, entities);
    ASSERT_NE(nullptr, pile);
    ProbeWork* probe = new ProbeWork(pile, Work::AssignLater);
    pile->GetComponent<WorkComponent>()->SetWork(1, false, probe);
    ComponentEntity* site = Site(SiteKind(Area()), 8, 8);
    ClearArea* clearing = ClearingOf(site);
    ASSERT_NE(nullptr, clearing);

    CitizenComponent* carrier = CitizenAt(10, 10, 6.0f);
    EXPECT_EQ(Work::AssignLater, clearing->AssignTask(carrier));
    EXPECT_EQ(Work::AssignLater, clearing->AssignTask(carrier));
    EXPECT_EQ(1u, probe->offered.size());
    ++works.passCounter;
    probe->answer = Work::AssignQueued;
    EXPECT_EQ(Work::AssignQueued, clearing->AssignTask(carrier));
    EXPECT_EQ(2u, probe->offered.size());
}

// A worker whose stack was replaced is dropped at once, whichever kind it was, so that removing the work waits for
// nobody; aborting the workers goes resource workers first, each stack abandoned.
TEST_F(ClearingSite, LostWorkersAreDroppedAtOnceAndRemovalWaitsForNobody)
{
    ComponentEntity* tree = CitizenLife::Place(Resource(wood), 8, 8);
    map->CompleteRoad(At(9, 9), 0, TileMap::RoadSurface);
    ClearAreaDescription* area = Area();
    area->clearGround = true;
    ComponentEntity* site = Site(SiteKind(area), 8, 8);
    ClearArea* clearing = ClearingOf(site);
    ASSERT_NE(nullptr, clearing);
    CitizenComponent* feller = CitizenAt(10, 8, 6.0f);
    CitizenComponent* paver = CitizenAt(10, 10, 6.0f);
    ASSERT_EQ(Work::AssignQueued, clearing->AssignTask(feller));
    ASSERT_EQ(Work::AssignQueued, clearing->AssignTask(paver));
    ASSERT_EQ(1, clearing->tileWorkers.GetCount());
    EXPECT_FALSE(clearing->DropLostWorkers());

    Lose(*clearing, paver);
    EXPECT_TRUE(clearing->DropLostWorkers());
    EXPECT_EQ(0, clearing->tileWorkers.GetCount());
    EXPECT_EQ(1, clearing->resourceWorkers.GetCount());

    // Removing the work aborts the remaining feller and releases the tree's claim.
    const int32_t id = clearing->id;
    works.RemoveWork(id);
    EXPECT_EQ(nullptr, works.GetWork(id));
    EXPECT_TRUE(feller->GetCharacter()->actions.IsEmpty());
    EXPECT_FALSE(ResourceOf(tree).IsHeld());
}

// ---------------------------------------------------------------------------------------------------------------------
// Fire fighting

// A fire draws carriers from the nearest water it can reach (a shore) to the building's use point nearest that
// water, up to its limit; with no water in reach it does not apply.
TEST_F(ClearingSite, AFireDrawsCarriersFromTheShoreToTheNearestPointUpToItsLimit)
{
    InteractDescription* doors = new InteractDescription();
    // The doors lie in two path regions of 8 x 8 tiles, the second one's beside the shore's.
    doors->usePoints.Add(InteractPoint{TileCentre(10, 9), Math::Vector3(0.0f, 1.0f, 0.0f)});
    doors->usePoints.Add(InteractPoint{TileCentre(10, 17), Math::Vector3(0.0f, 1.0f, 0.0f)});
    Cache(doors, UniquePath(L"Clearing", L"Doors"));
    ComponentEntity* house = Site(SiteKind(nullptr, 0, {doors}), 10, 12);
    FireWork fire(house, 2);
    fire.id = 77;

    CitizenComponent* first = CitizenAt(4, 12, 6.0f);
    EXPECT_EQ(Work::AssignNone, fire.AssignTask(first));
    EXPECT_TRUE(first->GetCharacter()->actions.IsEmpty());

    town.AddShoreTile(At(4, 20), At(4, 21));
    ASSERT_EQ(Work::AssignQueued, fire.AssignTask(first));
    ASSERT_EQ(1, fire.workers.GetCount());
    EXPECT_EQ(first, fire.workers[0]);
    EXPECT_EQ(fire.id, first->CurrentWorkId);
    // The walk to the shore first, then to the door nearer the water.
    const ActionStack& stack = first->GetCharacter()->actions;
    std::vector<Math::Vector3> walks;
    for (int32_t slot = stack.GetTop(); slot >= 0; --slot)
    {
        if (const MoveTo* walk = Object::InternalPtr<MoveTo>::Cast(stack.GetChain(slot)))
            walks.push_back(walk->target);
    }
    ASSERT_EQ(2u, walks.size());
    EXPECT_EQ(At(4, 20), map->GetTileIndex(walks[0]));
    EXPECT_EQ(At(10, 17), map->GetTileIndex(walks[1]));

    // A citizen walled off from the water: not for it.
    EXPECT_EQ(Work::AssignNone, fire.AssignTask(CitizenAt(20, 18, 6.0f)));
    CitizenComponent* second = CitizenAt(5, 12, 6.0f);
    ASSERT_EQ(Work::AssignQueued, fire.AssignTask(second));
    EXPECT_EQ(Work::AssignLater, fire.AssignTask(CitizenAt(6, 12, 6.0f)));

    EXPECT_FALSE(fire.OnTaskComplete(first, nullptr, 0));
    fire.OnTaskAbort(second, nullptr, 0);
    EXPECT_FALSE(fire.HasWorkers());
}

// The fire's work is registered after the damage began, in the fire category with the top priority, and stays with
// the building through the life cycle's change to damaged.
TEST_F(ClearingSite, TheFiresWorkIsRegisteredAfterTheDamageBeganAndStays)
{
    InteractDescription* door = new InteractDescription();
    door->usePoints.Add(InteractPoint{TileCentre(10, 14), Math::Vector3(0.0f, 1.0f, 0.0f)});
    Cache(door, UniquePath(L"Clearing", L"Door"));
    DestroyDescription* lifeCycle = new DestroyDescription();
    Cache(lifeCycle, UniquePath(L"Clearing", L"LifeCycle"));
    FireDescription* flames = new FireDescription();
    flames->burnSeconds = 60.0f;
    flames->maxFirefighters = 4;
    Cache(flames, UniquePath(L"Clearing", L"Flames"));
    ProbeWork* other = new ProbeWork(nullptr, Work::AssignLater);
    works.AddWork(other, 1, false, 0);
    ComponentEntity* house = Site(SiteKind(nullptr, 0, {door, lifeCycle, flames}, true), 10, 12);
    FireComponent* fire = house->GetComponent<FireComponent>();
    ASSERT_NE(nullptr, fire);

    fire->Ignite();
    ASSERT_TRUE(fire->IsBurning());
    for (int32_t step = 0; step < 3; ++step)
        Tick(house);
    EXPECT_TRUE(house->GetComponent<DestroyComponent>()->IsDamaged());
    FireWork* fighting = Object::InternalPtr<FireWork>::Cast(WorkOf(house));
    ASSERT_NE(nullptr, fighting);
    EXPECT_EQ(4, fighting->workerLimit);
    EXPECT_TRUE(InCategory(WorkManager::FireCategory, fighting));
    EXPECT_LT(fighting->priority, other->priority);

    fire->Extinguish();
    EXPECT_EQ(nullptr, WorkOf(house));
}

// ---------------------------------------------------------------------------------------------------------------------
// Stored forms

// The clearing work's record round-trips; one of the first version has no tile workers, clears no ground and picks
// up piles; counts beyond the bytes fail it. The fire's work keeps its limit, and a negative one fails.
TEST_F(ClearingSite, TheClearingAndFireWorksRoundTripAndRefuseWhatCannotBe)
{
    ComponentDescription* oak = Resource(wood);
    ComponentEntity* site = Site(SiteKind(Area()), 8, 8);
    const auto write = [](Work& work) {
        return EntityFixture::Save([&](IO::Serializer& serializer) { work.Persist(serializer.GetStream()); });
    };
    std::vector<ComponentEntity*> copies;
    const auto read = [&](Work& work, const Bytes& bytes) {
        const bool sound =
            EntityFixture::Load(bytes, [&](IO::Serializer& serializer) { work.Persist(serializer.GetStream()); });
        if (work.workplace != nullptr)
            copies.push_back(work.workplace);
        return sound;
    };

    ClearArea written(site, oak, false, true, false);
    ClearArea copy;
    ASSERT_TRUE(read(copy, write(written)));
    EXPECT_EQ(oak, copy.resourceFilter.Get());
    EXPECT_FALSE(copy.clearResources);
    EXPECT_TRUE(copy.clearGround);
    EXPECT_FALSE(copy.pickUpPiles);
    EXPECT_EQ(0, copy.resourceWorkers.GetCount());
    EXPECT_EQ(0, copy.tileWorkers.GetCount());

    struct Case
    {
        const char* name;
        int32_t version;
        int32_t resourceCount;
        int32_t tileCount;
        bool sound;
    };
    const Case cases[] = {
        {"first version", 0, 0, 0, true},
        {"resource workers beyond the bytes", 1, 1000000, 0, false},
        {"tile workers beyond the bytes", 1, 0, 1000000, false},
    };
    for (const Case& c : cases)
    {
        const Bytes bytes = EntityFixture::Save([&](IO::Serializer& outer) {
            IO::Stream& stream = outer.GetStream();
            written.Work::Persist(stream);
            IO::Serializer serializer(stream, c.version);
            int32_t count = c.resourceCount;
            serializer.Serialize(count);
            Object::ExternalPtr<ComponentDescription> filter;
            filter.Serialize(serializer);
            bool resources = false;
            serializer.Serialize(resources);
            if (c.version >= ClearArea::TileWorkersVersion)
            {
                count = c.tileCount;
                serializer.Serialize(count);
                bool flag = true;
                serializer.Serialize(flag);
                serializer.Serialize(flag);
            }
        });
        ClearArea loaded(nullptr, nullptr, true, true, false);
        EXPECT_EQ(c.sound, read(loaded, bytes)) << c.name;
        EXPECT_EQ(0, loaded.resourceWorkers.GetCount()) << c.name;
        EXPECT_EQ(0, loaded.tileWorkers.GetCount()) << c.name;
        if (c.sound)
        {
            EXPECT_FALSE(loaded.clearResources) << c.name;
            EXPECT_FALSE(loaded.clearGround) << c.name;
            EXPECT_TRUE(loaded.pickUpPiles) << c.name;
        }
    }

    for (const int32_t limit : {3, -1})
    {
        FireWork fire(site, limit);
        FireWork fireCopy;
        EXPECT_EQ(limit >= 0, read(fireCopy, write(fire))) << limit;
        EXPECT_EQ(limit >= 0 ? limit : 0, fireCopy.workerLimit) << limit;
    }

    for (ComponentEntity* made : copies)
        delete made;
}
