// Work places and construction on a walkable picture of the citizens' map: the work place's staff, status icons and
// builder mode, a construction site from clearing to operating with its stages, the two construction works and the
// road work, and the stored forms.
#include "game/citizen/CitizenFixture.h"

#include "citizen/ActionStack.h"
#include "citizen/AnimationActions.h"
#include "citizen/CompleteTask.h"
#include "citizen/RawMaterialActions.h"
#include "economy/BuildComponent.h"
#include "economy/BuildRoad.h"
#include "economy/ClearAreaComponent.h"
#include "economy/ConstructionWorks.h"
#include "economy/StorageLocationComponent.h"
#include "economy/WorkManager.h"
#include "entity/ControllerComponent.h"
#include "entity/InteractComponent.h"
#include "entity/ModelDescription.h"
#include "entity/MultiObjectComponent.h"
#include "entity/StateMachineComponent.h"
#include "entity/StateTable.h"
#include "entity/StatusIconComponent.h"
#include "game/economy/ProbeWork.h"
#include "game/entity/EntityFixture.h"
#include "Mutations.h"
#include "world/nature/NaturalResourceComponent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using CitizenFixture::CitizenLife;
using NatureFixture::Bytes;
using NatureFixture::LoadBody;
using NatureFixture::SaveBody;

namespace ConstructionProbes
{
    // A controller placed before a site's own, declaring the life cycle's states with enter callbacks that log
    // "enter <state>" and leave the call unhandled: it shows which inner controllers pass their enters on.
    class ProbeOuterStates : public ControllerComponent
    {
        REFLECTED_TYPE(ProbeOuterStates);

    public:
        ProbeOuterStates() : node(this) {}
        int32_t GetInitialState() const override { return WorkPlaceComponent::StateUnderConstruction; }
        StateDispatch<>* GetStateDispatch() override { return &node; }
        static int32_t RegisterStates()
        {
            using Table = StateTable<ProbeOuterStates>;
            const int32_t states[] = {WorkPlaceComponent::StateUnderConstruction, BuildComponent::StatePlanned,
                                      BuildComponent::StateBuilding, BuildComponent::StateOperating,
                                      BuildComponent::StateRemovalOrdered};
            for (int32_t state : states)
                Table::AddState(state, &ProbeOuterStates::Enter);
            return 1;
        }

        static std::vector<int32_t> entered;

    private:
        bool Enter(StateMachine& machine)
        {
            entered.push_back(machine.currentState);
            return false;
        }

        StateDispatch<ProbeOuterStates> node;
    };

    std::vector<int32_t> ProbeOuterStates::entered;

    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeOuterStates, ControllerComponent);
    STATE_TABLE_DEFINE(ProbeOuterStates);
}

namespace
{
    using EntityFixture::ProbeComponent;

    struct Construction : CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            // High land walls off the tile (20, 20).
            std::vector<std::string> rows(22, std::string(24, '.'));
            for (int32_t y = 19; y <= 21; ++y)
                for (int32_t x = 19; x <= 21; ++x)
                    rows[y][x] = (x == 20 && y == 20) ? '.' : '#';
            Picture(rows);
            laborer = UseLaborers();
            builder = NewProfession();
            professions->builder = Object::ExternalPtr<Profession>(builder);
            smith = NewProfession();
            wood = Good(RawMaterialDescription::FlagWood);
            stone = Good(RawMaterialDescription::FlagStone);
            stone->GetDescription<RawMaterialDescription>()->storageSize = 2;
            machine = new StateMachineDescription();
            Cache(machine, UniquePath(L"Construction", L"Machine"));
            icons = new StatusIconDescription();
            Cache(icons, UniquePath(L"Construction", L"Icons"));
            ProbeComponent::calls.clear();
        }

        void TearDown() override
        {
            ProbeComponent::calls.clear();
            CitizenLife::TearDown();
        }

        // The kind of a site: the model (four meshes per set unless given), a footprint, a storage of its own
        // (capacity 40 for wood), build points on the tiles, a work of three workers, the machine, (a clearing,)
        // the smith's work place, the cost, a probe for the events.
        ComponentDescription* SiteKind(std::vector<std::pair<ComponentDescription*, int32_t>> materials, int32_t steps,
                                       std::vector<std::pair<int32_t, int32_t>> points, bool clearing = true,
                                       int32_t meshes = 4, ClearAreaDescription* area = nullptr,
                                       MapDescription* ground = nullptr, Description* extra = nullptr)
        {
            ModelDescription* stages = new ModelDescription();
            stages->modelSets.SetCount(1);
            for (int32_t i = 0; i < meshes; ++i)
                stages->modelSets[0].meshes.Add(mesh);
            stages->defaultMeshVariant = meshes - 1;
            Cache(stages, UniquePath(L"Construction", L"Stages"));
            StorageDescription* own = new StorageDescription();
            own->acceptedMask = RawMaterialDescription::FlagWood;
            own->capacity = 40;
            Cache(own, UniquePath(L"Construction", L"Own"));
            InteractDescription* interact = new InteractDescription();
            for (const auto& [x, y] : points)
                interact->buildPoints.Add(InteractPoint{TileCentre(x, y), Math::Vector3(0.0f, 1.0f, 0.0f)});
            Cache(interact, UniquePath(L"Construction", L"Points"));
            WorkDescription* work = new WorkDescription();
            work->defaultWorkers = 3;
            Cache(work, UniquePath(L"Construction", L"Work"));
            WorkPlaceDescription* employer = new WorkPlaceDescription();
            employer->profession = Object::ExternalPtr<Profession>(smith);
            Cache(employer, UniquePath(L"Construction", L"Employer"));
            BuildDescription* cost = new BuildDescription();
            for (const auto& [good, amount] : materials)
                cost->materials.Add(BuildDescription::Material{Object::ExternalPtr<ComponentDescription>(good), amount});
            cost->steps = steps;
            Cache(cost, UniquePath(L"Construction", L"Cost"));
            std::vector<Description*> parts = {stages, ground != nullptr ? ground : footprint, own, interact, work,
                                               icons, machine};
            // The first controller gives the first state: clearing (0) with the clearing, else gathering (1).
            if (clearing)
            {
                if (area == nullptr)
                {
                    area = new ClearAreaDescription();
                    Cache(area, UniquePath(L"Construction", L"Area"));
                }
                parts.push_back(area);
                parts.push_back(employer);
                parts.push_back(cost);
            }
            else
            {
                parts.push_back(cost);
                parts.push_back(employer);
            }
            if (extra != nullptr)
                parts.push_back(extra);
            parts.push_back(Describe("site", ProbeComponent::TypeId()));
            ComponentDescription* kind = new ComponentDescription();
            for (Description* part : parts)
                kind->descriptions.Add(Object::ExternalPtr<Description>(part));
            Cache(kind, UniquePath(L"Kinds", L"Site"));
            return kind;
        }

        // An entity of the kind on the 2 x 2 rectangle at (x, y), added to the world.
        ComponentEntity* Place(ComponentDescription* kind, int32_t x = 8, int32_t y = 8)
        {
            ComponentEntity* site = new ComponentEntity(kind);
            site->GetComponent<MapComponent>()->SetRect(x, y, 2, 2, 0);
            entities->AddEntity(site, ComponentDescription::NoUpdateGroup);
            return site;
        }

        static StateMachine& Machine(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine;
        }
        // One tick of the entity's machine.
        static void Tick(ComponentEntity* entity) { Machine(entity).Process(System::Time(0.1f), true, true); }
        static uint32_t Icons(ComponentEntity* entity)
        {
            return entity->GetComponent<StatusIconComponent>()->GetStatusBits();
        }
        // The first run of the old value's bytes rewritten as the new value; false when there is none.
        static bool Patch(Bytes& bytes, int32_t old, int32_t value)
        {
            for (size_t at = 0; at + sizeof(int32_t) <= bytes.size(); ++at)
            {
                if (std::memcmp(bytes.data() + at, &old, sizeof(int32_t)) == 0)
                {
                    std::memcpy(bytes.data() + at, &value, sizeof(int32_t));
                    return true;
                }
            }
            return false;
        }
        static int32_t Shown(ComponentEntity* entity) { return entity->GetComponent<ModelComponent>()->meshVariant; }
        static int32_t Count(const std::string& call)
        {
            int32_t count = 0;
            for (const std::string& made : ProbeComponent::calls)
                count += made == call ? 1 : 0;
            return count;
        }
        // The citizen's task for the work no longer reports to it: the worker is lost.
        static void Lose(Work& work, CitizenComponent* citizen)
        {
            Action* found = nullptr;
            ASSERT_TRUE(work.HasWorker(citizen, &found));
            static_cast<CompleteTask*>(found)->workId = 0;
        }
        Work* WorkOf(ComponentEntity* entity) const { return entity->GetComponent<WorkComponent>()->GetWork(); }
        // The workers and the citizens' records agree.
        static void ExpectStaff(ComponentEntity* place, std::vector<CitizenComponent*> staff)
        {
            const WorkPlaceComponent* employer = place->GetComponent<WorkPlaceComponent>();
            ASSERT_EQ(static_cast<int32_t>(staff.size()), employer->GetWorkerCount());
            for (size_t i = 0; i < staff.size(); ++i)
            {
                EXPECT_EQ(staff[i], employer->GetWorker(static_cast<int32_t>(i))) << i;
                EXPECT_EQ(place, staff[i]->Workplace.Get()) << i;
            }
        }
        // A citizen on the tile with room for 100 units.
        CitizenComponent* Carrier(int32_t x, int32_t y)
        {
            CitizenComponent* citizen = CitizenAt(x, y, 6.0f);
            citizen->entity->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, 100);
            return citizen;
        }
        CitizenComponent* Smith(int32_t x = 2, int32_t y = 2)
        {
            CitizenComponent* citizen = CitizenAt(x, y, 6.0f);
            citizen->SetProfession(smith, nullptr);
            return citizen;
        }

        Profession* laborer = nullptr;
        Profession* builder = nullptr;
        Profession* smith = nullptr;
        ComponentDescription* wood = nullptr;
        ComponentDescription* stone = nullptr;
        StateMachineDescription* machine = nullptr;
        StatusIconDescription* icons = nullptr;
    };
}

// ---------------------------------------------------------------------------------------------------------------------
// The work place

TEST_F(Construction, TheStaffBroadcastsItsFirstAndLastWorkerAndTheIconsFollowOpeningAndClosing)
{
    // Already cleared and without costs: the site is operating after its first processing.
    ComponentEntity* forge = Place(SiteKind({}, 0, {{8, 10}}));
    Machine(forge).ApplyPending();
    Tick(forge);
    ASSERT_EQ(WorkPlaceComponent::StateOperating, Machine(forge).GetState());
    WorkPlaceComponent* employer = forge->GetComponent<WorkPlaceComponent>();
    EXPECT_EQ(smith, employer->GetProfession());
    EXPECT_EQ(1, town.CountWorkplaces(smith));
    EXPECT_EQ(0, town.CountWorkplaces(builder));
    EXPECT_EQ(3, forge->GetComponent<WorkComponent>()->GetWorkerLimit());

    ProbeComponent::calls.clear();
    CitizenComponent* first = Smith();
    CitizenComponent* second = Smith();
    first->SetWorkplace(forge);
    second->SetWorkplace(forge);
    EXPECT_EQ(1, Count("Event2:site"));
    ExpectStaff(forge, {first, second});
    EXPECT_EQ(0u, Icons(forge) & (1u << WorkPlaceComponent::StatusNoWorkers));

    // The Work kinds' icons go with the last worker, and no workers shows.
    forge->GetComponent<StatusIconComponent>()->SetStatus(WorkPlaceComponent::StatusStockFull, true);
    forge->GetComponent<StatusIconComponent>()->SetStatus(WorkPlaceComponent::StatusInputsMissing, true);
    first->SetWorkplace(nullptr);
    EXPECT_EQ(0, Count("Event3:site"));
    second->SetWorkplace(nullptr);
    EXPECT_EQ(1, Count("Event3:site"));
    EXPECT_EQ(1u << WorkPlaceComponent::StatusNoWorkers, Icons(forge));

    // Closing while operating shows closed and sends the workers, first to last, to the places they choose.
    ComponentEntity* other = Place(SiteKind({}, 0, {{12, 14}}), 12, 12);
    Machine(other).ApplyPending();
    Tick(other);
    other->GetComponent<WorkComponent>()->workerLimit = 1;
    first->SetWorkplace(forge);
    second->SetWorkplace(forge);
    employer->SetActive(false);
    EXPECT_EQ(1u << WorkPlaceComponent::StatusClosed, Icons(forge));
    ExpectStaff(forge, {});
    ExpectStaff(other, {first});
    EXPECT_EQ(nullptr, second->Workplace.Get());
    employer->SetActive(true);
    EXPECT_EQ(1u << WorkPlaceComponent::StatusNoWorkers, Icons(forge));

    // Closing under construction (pending states count) shows the construction icon: while the ground waits for a
    // tree to go (a footprint that leaves the tree its tile), gathering and building.
    MapDescription* ground = new MapDescription();
    ground->tileType = TileMap::LightFootprint;
    Cache(ground, UniquePath(L"Construction", L"Ground"));
    ComponentDescription* oak = Plant(DescribeResource());
    for (int32_t state : {0, 1, 8})
    {
        ComponentEntity* tree = state == 0 ? CitizenLife::Place(oak, 17, 10) : nullptr;
        ComponentEntity* site = Place(SiteKind({{wood, 5}}, 4, {{16, 12}}, true, 4, nullptr, ground), 16, 10);
        Machine(site).ApplyPending();
        if (state == 8)
            site->GetComponent<StorageComponent>()->AddAmount(wood, 5);
        Tick(site);
        ASSERT_EQ(state, Machine(site).GetState());
        site->GetComponent<WorkPlaceComponent>()->SetActive(false);
        EXPECT_EQ(1u << WorkPlaceComponent::StatusClosedBuilding, Icons(site)) << state;
        entities->DestroyEntity(site);
        if (tree != nullptr)
            entities->DestroyEntity(tree);
    }
}

TEST_F(Construction, ClearingTheWorkKeepsItsPriorityAndClearsTheKindsIconsAndALowerLimitMovesTheFirstWorkers)
{
    ComponentEntity* forge = Place(SiteKind({}, 0, {{8, 10}}));
    Machine(forge).ApplyPending();
    Tick(forge);
    WorkComponent* work = forge->GetComponent<WorkComponent>();
    work->SetWork(1, false, new ProbeWork(forge));
    const int32_t priority = WorkOf(forge)->priority;
    StatusIconComponent* shown = forge->GetComponent<StatusIconComponent>();
    shown->SetStatus(WorkPlaceComponent::StatusStockFull, true);
    shown->SetStatus(WorkPlaceComponent::StatusInputsMissing, true);
    shown->SetStatus(WorkPlaceComponent::StatusClosed, true);
    work->ClearWork();
    EXPECT_EQ(nullptr, WorkOf(forge));
    EXPECT_EQ(priority, work->keptPriority);
    EXPECT_EQ(1u << WorkPlaceComponent::StatusClosed, Icons(forge));
    // An id that no longer resolves changes nothing.
    shown->SetStatus(WorkPlaceComponent::StatusStockFull, true);
    work->ClearWork();
    EXPECT_EQ(priority, work->keptPriority);
    EXPECT_NE(0u, Icons(forge) & (1u << WorkPlaceComponent::StatusStockFull));

    work->workerLimit = 4;
    std::vector<CitizenComponent*> staff;
    for (int32_t i = 0; i < 4; ++i)
    {
        staff.push_back(Smith());
        staff.back()->SetWorkplace(forge);
    }
    forge->GetComponent<WorkPlaceComponent>()->SetWorkerLimit(2);
    EXPECT_EQ(2, work->workerLimit);
    ExpectStaff(forge, {staff[2], staff[3]});
    EXPECT_EQ(nullptr, staff[0]->Workplace.Get());
    EXPECT_EQ(nullptr, staff[1]->Workplace.Get());
}

TEST_F(Construction, BuilderModeEmploysOneBuilderPerBuildPointUntilTheBuildingOperatesAndRemovalReleasesEveryone)
{
    ComponentEntity* site = Place(SiteKind({{wood, 5}}, 4, {{8, 10}, {9, 10}, {10, 9}}));
    Machine(site).ApplyPending();
    ASSERT_EQ(BuildComponent::StatePlanned, Machine(site).GetState());
    WorkPlaceComponent* employer = site->GetComponent<WorkPlaceComponent>();
    EXPECT_EQ(builder, employer->GetProfession());
    EXPECT_TRUE(employer->IsInBuilderMode());
    EXPECT_TRUE(employer->IsActive());
    EXPECT_EQ(3, site->GetComponent<WorkComponent>()->workerLimit);
    EXPECT_EQ(1, town.CountWorkplaces(builder));
    EXPECT_EQ(0, town.CountWorkplaces(smith));
    // The gathering work is the laborers'.
    Work* gathering = WorkOf(site);
    ASSERT_NE(nullptr, gathering);
    EXPECT_TRUE(gathering->IsDerivedFrom(GatherRawMaterials::TypeId()));
    EXPECT_EQ(laborer, gathering->GetProfession());

    // A builder joining raises no first-worker event; the last leaving does raise the last-worker event.
    ProbeComponent::calls.clear();
    CitizenComponent* mason = CitizenAt(2, 2, 6.0f);
    mason->SetProfession(builder, site);
    EXPECT_EQ(0, Count("Event2:site"));
    EXPECT_EQ(site, mason->Workplace.Get());
    mason->SetWorkplace(nullptr);
    EXPECT_EQ(1, Count("Event3:site"));
    EXPECT_EQ(0u, Icons(site));

    // Entering builder mode again releases the staff; the laborers keep the gathering.
    mason->SetWorkplace(site);
    employer->BeginConstruction();
    EXPECT_EQ(nullptr, mason->Workplace.Get());
    ExpectStaff(site, {});
    EXPECT_EQ(1, town.CountWorkplaces(builder));
    const auto* laborers = works.GetProfessionList(laborer);
    ASSERT_NE(nullptr, laborers);
    EXPECT_TRUE(laborers->Find(gathering->id).IsValid());

    // Finished: listed under its own profession with its computed limit.
    site->GetComponent<StorageComponent>()->AddAmount(wood, 5);
    Tick(site);
    for (int32_t i = 0; i < 4; ++i)
        site->GetComponent<BuildComponent>()->OnMessage(BuildComponent::MessageStep, nullptr, 0, 0);
    mason->SetWorkplace(site);
    Tick(site);
    ASSERT_EQ(BuildComponent::StateOperating, Machine(site).GetState());
    EXPECT_EQ(smith, employer->GetProfession());
    EXPECT_FALSE(employer->IsInBuilderMode());
    EXPECT_EQ(nullptr, mason->Workplace.Get());
    EXPECT_EQ(0, town.CountWorkplaces(builder));
    EXPECT_EQ(1, town.CountWorkplaces(smith));
    EXPECT_EQ(3, site->GetComponent<WorkComponent>()->workerLimit);
    // Outside builder mode leaving it does nothing.
    CitizenComponent* hand = Smith();
    hand->SetWorkplace(site);
    employer->EndConstruction();
    ExpectStaff(site, {hand});

    // Removal releases and unlists.
    ASSERT_GE(Machine(site).RequestState(WorkPlaceComponent::StateRemovalOrdered), 0);
    Machine(site).ApplyPending();
    ExpectStaff(site, {});
    EXPECT_EQ(nullptr, hand->Workplace.Get());
    EXPECT_EQ(0, town.CountWorkplaces(smith));
}

// Under construction the site employs one builder per build point, whatever its work's own limit (three); built, it
// takes its own limit back.
TEST_F(Construction, TheBuilderLimitIsOnePerBuildPointAndTheBuildingTakesItsOwnLimitBack)
{
    const std::vector<std::vector<std::pair<int32_t, int32_t>>> pointSets = {
        {{8, 10}}, {{8, 10}, {9, 10}}, {{8, 10}, {9, 10}, {10, 9}, {10, 8}}};
    int32_t x = 4;
    for (const auto& points : pointSets)
    {
        ComponentEntity* site = Place(SiteKind({{wood, 1}}, 1, points), x, 8);
        Machine(site).ApplyPending();
        ASSERT_EQ(BuildComponent::StatePlanned, Machine(site).GetState()) << points.size();
        const WorkComponent* work = site->GetComponent<WorkComponent>();
        EXPECT_EQ(static_cast<int32_t>(points.size()), work->workerLimit) << points.size();
        site->GetComponent<StorageComponent>()->AddAmount(wood, 1);
        Tick(site);
        site->GetComponent<BuildComponent>()->OnMessage(BuildComponent::MessageStep, nullptr, 0, 0);
        Tick(site);
        ASSERT_EQ(BuildComponent::StateOperating, Machine(site).GetState()) << points.size();
        EXPECT_EQ(3, work->workerLimit) << points.size();
        entities->DestroyEntity(site);
        x += 4;
    }
}

// The work place's enters leave the call unhandled, so that a controller before it enters the life cycle's states
// too (the clearing before the work place of a shipped site); the site's own gathering and building states are
// handled where they are declared.
TEST_F(Construction, TheWorkPlacePassesItsEntersOnAndTheSiteKeepsItsOwnStates)
{
    using ConstructionProbes::ProbeOuterStates;
    const ComponentDescription* inner = SiteKind({{wood, 1}}, 1, {{8, 10}}, false);
    ComponentDescription* kind = new ComponentDescription();
    kind->descriptions.Add(Object::ExternalPtr<Description>(Describe("outer", ProbeOuterStates::TypeId())));
    for (int32_t i = 0; i < inner->descriptions.GetCount(); ++i)
        kind->descriptions.Add(inner->descriptions[i]);
    Cache(kind, UniquePath(L"Kinds", L"OuterSite"));
    ProbeOuterStates::entered.clear();
    ComponentEntity* site = Place(kind);
    Machine(site).ApplyPending();
    ASSERT_EQ(WorkPlaceComponent::StateUnderConstruction, Machine(site).GetState());
    const WorkPlaceComponent* employer = site->GetComponent<WorkPlaceComponent>();
    EXPECT_TRUE(employer->IsInBuilderMode());
    EXPECT_EQ(std::vector<int32_t>{WorkPlaceComponent::StateUnderConstruction}, ProbeOuterStates::entered);

    ASSERT_GE(Machine(site).RequestState(BuildComponent::StatePlanned), 0);
    Machine(site).ApplyPending();
    site->GetComponent<StorageComponent>()->AddAmount(wood, 1);
    Tick(site);
    ASSERT_EQ(BuildComponent::StateBuilding, Machine(site).GetState());
    site->GetComponent<BuildComponent>()->OnMessage(BuildComponent::MessageStep, nullptr, 0, 0);
    Tick(site);
    ASSERT_EQ(BuildComponent::StateOperating, Machine(site).GetState());
    EXPECT_EQ(smith, employer->GetProfession());
    ASSERT_GE(Machine(site).RequestState(BuildComponent::StateRemovalOrdered), 0);
    Machine(site).ApplyPending();
    EXPECT_EQ((std::vector<int32_t>{WorkPlaceComponent::StateUnderConstruction, BuildComponent::StateOperating,
                                    BuildComponent::StateRemovalOrdered}),
              ProbeOuterStates::entered);
}

// ---------------------------------------------------------------------------------------------------------------------
// The construction site

TEST_F(Construction, ASiteOnClearGroundGathersItsMaterialsShowsItsStagesInOrderAndCountsWhatItUsed)
{
    // A storage yard: a storage location once it operates.
    StorageLocationDescription* location = new StorageLocationDescription();
    Cache(location, UniquePath(L"Construction", L"Location"));
    ComponentEntity* site =
        Place(SiteKind({{wood, 4}, {stone, 2}}, 10, {{8, 10}}, true, 4, nullptr, nullptr, location));
    Machine(site).ApplyPending();
    // Cleared at once, levelled, gathering; nothing shown yet.
    ASSERT_EQ(BuildComponent::StatePlanned, Machine(site).GetState());
    EXPECT_EQ(1, Count("Event5:site"));
    EXPECT_EQ(-1, Shown(site));
    EXPECT_EQ(1, town.GetConstructionCount());
    StorageComponent* storage = site->GetComponent<StorageComponent>();
    EXPECT_EQ(RawMaterialDescription::FlagWood | RawMaterialDescription::FlagStone, storage->GetAcceptedMask());
    EXPECT_EQ(4 * 1 + 2 * 2, storage->GetCapacity());
    Work* gathering = WorkOf(site);
    ASSERT_NE(nullptr, gathering);
    EXPECT_TRUE(works.GetCategory(BuildComponent::JobCategory).Find(gathering->id).IsValid());
    const int32_t priority = gathering->priority;

    // Reserved units do not count.
    storage->AddAmount(wood, 4);
    storage->AddAmount(stone, 2);
    storage->Reserve(stone, 1);
    Tick(site);
    EXPECT_EQ(BuildComponent::StatePlanned, Machine(site).GetState());
    storage->Release(stone, 1);
    Tick(site);
    ASSERT_EQ(BuildComponent::StateBuilding, Machine(site).GetState());
    Work* building = WorkOf(site);
    ASSERT_NE(nullptr, building);
    EXPECT_TRUE(building->IsDerivedFrom(BuildStructure::TypeId()));
    EXPECT_EQ(builder, building->GetProfession());
    EXPECT_EQ(priority, building->priority);
    EXPECT_EQ(0, Shown(site));
    EXPECT_EQ(0, town.GetStorageLocationCount());

    // Four meshes, ten steps: trunc(steps / 10 x 4), the last mesh kept for the finished building.
    BuildComponent* build = site->GetComponent<BuildComponent>();
    const int32_t stages[] = {0, 0, 0, 1, 1, 2, 2, 2, 2, 2};
    for (int32_t done = 0; done < 10; ++done)
    {
        build->stepsDone = done;
        Tick(site);
        EXPECT_EQ(stages[done], Shown(site)) << done;
    }
    ProbeComponent::calls.clear();
    build->OnMessage(BuildComponent::MessageStep, nullptr, 0, 0);
    build->OnMessage(1, nullptr, 0, 0);
    EXPECT_EQ(10, build->stepsDone);
    Tick(site);
    ASSERT_EQ(BuildComponent::StateOperating, Machine(site).GetState());
    EXPECT_EQ(3, Shown(site));
    EXPECT_EQ(nullptr, WorkOf(site));
    EXPECT_EQ(1, Count("Event4:site"));
    EXPECT_EQ(1, Count("Event1:site"));
    EXPECT_EQ(0, town.GetConstructionCount());
    // The materials are used; the storage is the building's own.
    EXPECT_EQ(4, town.GetClassEntry(GetResourceClass(wood)).used);
    EXPECT_EQ(2, town.GetClassEntry(GetResourceClass(stone)).used);
    EXPECT_EQ(0, storage->GetEntryCount());
    EXPECT_EQ(40, storage->GetCapacity());
    EXPECT_EQ(RawMaterialDescription::FlagWood, storage->GetAcceptedMask());
    ASSERT_EQ(1, town.GetStorageLocationCount());
    EXPECT_EQ(site, town.GetStorageLocation(0));
}

TEST_F(Construction, NoCostZeroStepsASingleMeshAndTheZeroCostRuleTakeTheirShortcuts)
{
    // No materials: building within the enter, no gathering work, the storage left alone.
    ComponentEntity* free = Place(SiteKind({}, 2, {{8, 10}}, false), 8, 8);
    free->GetComponent<StorageComponent>()->Reset(0x1234, 7);
    Machine(free).ApplyPending();
    EXPECT_EQ(BuildComponent::StateBuilding, Machine(free).GetState());
    EXPECT_EQ(7, free->GetComponent<StorageComponent>()->GetCapacity());

    // Zero steps: finished at the first tick.
    ComponentEntity* instant = Place(SiteKind({}, 0, {{12, 10}}, false), 12, 8);
    Machine(instant).ApplyPending();
    Tick(instant);
    EXPECT_EQ(BuildComponent::StateOperating, Machine(instant).GetState());

    // One mesh shows nothing until the building is finished.
    ComponentEntity* single = Place(SiteKind({}, 3, {{16, 10}}, false, 1), 16, 8);
    Machine(single).ApplyPending();
    BuildComponent* build = single->GetComponent<BuildComponent>();
    for (int32_t done = 0; done < 3; ++done)
    {
        build->stepsDone = done;
        Tick(single);
        EXPECT_EQ(-1, Shown(single)) << done;
    }
    build->stepsDone = 3;
    Tick(single);
    EXPECT_EQ(0, Shown(single));

    // Zero cost: operating within the entering, no Work, the finished mesh shown.
    game->ruleFlags |= GameLoop::RuleZeroCost;
    const int32_t registered = works.GetWorkCount();
    ComponentEntity* granted = Place(SiteKind({{wood, 50}}, 10, {{8, 14}}), 8, 12);
    Machine(granted).ApplyPending();
    EXPECT_EQ(BuildComponent::StateOperating, Machine(granted).GetState());
    EXPECT_EQ(registered, works.GetWorkCount());
    EXPECT_EQ(3, Shown(granted));
    EXPECT_EQ(10, granted->GetComponent<BuildComponent>()->stepsDone);
}

// ---------------------------------------------------------------------------------------------------------------------
// The construction works

TEST_F(Construction, DeliveriesComeFromTheNearestSourceCutToTheCarryRoomAndALostWorkerResetsWhatIsInTransit)
{
    ComponentEntity* site = Place(SiteKind({{wood, 3}, {stone, 60}}, 4, {{8, 10}, {12, 8}}));
    Machine(site).ApplyPending();
    GatherRawMaterials* gathering = static_cast<GatherRawMaterials*>(WorkOf(site));
    ASSERT_NE(nullptr, gathering);
    ComponentEntity* yard = StorageAt(16, 8, 0xFFFFFFFFu, 1000);
    // Wood is short but has no source: stone is fetched, as much as fits (room 100, size 2).
    yard->GetComponent<StorageComponent>()->AddAmount(stone, 200);
    CitizenComponent* carrier = Carrier(14, 8);
    ASSERT_EQ(Work::AssignQueued, gathering->AssignTask(carrier));
    const Action* head = carrier->GetCharacter()->actions.GetChain(carrier->GetCharacter()->actions.GetTop());
    ASSERT_NE(nullptr, head);
    const PickupStoredRawMaterial* take = nullptr;
    const CompleteTask* report = nullptr;
    const DropOffRawMaterial* drop = nullptr;
    const ActionStack& stack = carrier->GetCharacter()->actions;
    for (int32_t slot = 0; slot <= stack.GetTop(); ++slot)
    {
        const Action* action = stack.GetChain(slot);
        if (action->IsDerivedFrom(PickupStoredRawMaterial::TypeId()))
            take = static_cast<const PickupStoredRawMaterial*>(action);
        if (action->IsDerivedFrom(CompleteTask::TypeId()))
            report = static_cast<const CompleteTask*>(action);
        if (action->IsDerivedFrom(DropOffRawMaterial::TypeId()))
            drop = static_cast<const DropOffRawMaterial*>(action);
    }
    ASSERT_NE(nullptr, take);
    ASSERT_NE(nullptr, report);
    ASSERT_NE(nullptr, drop);
    EXPECT_EQ(yard, take->storageEntity);
    ASSERT_EQ(1, take->entries.GetCount());
    EXPECT_EQ(stone, take->entries[0].good.Get());
    EXPECT_EQ(50, take->entries[0].amount);
    EXPECT_EQ(GatherRawMaterials::PackValue(1, 50), report->value);
    EXPECT_EQ(gathering->id, report->workId);
    EXPECT_EQ(site, drop->target);
    EXPECT_EQ(50, gathering->inTransit[1]);
    EXPECT_EQ(gathering->id, carrier->CurrentWorkId);

    // A second carrier takes the rest; a third finds nothing short.
    CitizenComponent* helper = Carrier(14, 9);
    ASSERT_EQ(Work::AssignQueued, gathering->AssignTask(helper));
    EXPECT_EQ(60, gathering->inTransit[1]);
    EXPECT_EQ(Work::AssignLater, gathering->AssignTask(Carrier(14, 10)));

    // The helper's task is gone without a report: the others are aborted and nothing is in transit.
    ASSERT_EQ(2, gathering->workers.GetCount());
    Lose(*gathering, helper);
    EXPECT_TRUE(gathering->DropLostWorkers());
    EXPECT_EQ(0, gathering->workers.GetCount());
    EXPECT_EQ(0, gathering->inTransit[0]);
    EXPECT_EQ(0, gathering->inTransit[1]);
    EXPECT_TRUE(carrier->GetCharacter()->actions.IsEmpty());
    EXPECT_FALSE(gathering->DropLostWorkers());

    // A delivery of 7 units of material 1 completes with 0x701; values outside the materials are ignored and in
    // transit never goes negative.
    GatherRawMaterials counts(site);
    counts.inTransit[1] = 10;
    EXPECT_FALSE(counts.OnTaskComplete(helper, nullptr, 0x701));
    EXPECT_EQ(3, counts.inTransit[1]);
    EXPECT_EQ(7, counts.delivered[1]);
    counts.OnTaskAbort(helper, nullptr, GatherRawMaterials::PackValue(9, 5));
    counts.OnTaskAbort(helper, nullptr, GatherRawMaterials::PackValue(1, 5));
    EXPECT_EQ(0, counts.inTransit[1]);
    EXPECT_EQ(7, counts.delivered[1]);
    // Delivered starts as the unreserved stock.
    site->GetComponent<StorageComponent>()->AddAmount(wood, 2);
    site->GetComponent<StorageComponent>()->Reserve(wood, 1);
    EXPECT_EQ(1, GatherRawMaterials(site).delivered[0]);

    // Closed, the site hands out nothing: no trip queued, nothing in transit; open again, the same citizen gets one.
    site->GetComponent<WorkPlaceComponent>()->SetActive(false);
    EXPECT_EQ(Work::AssignLater, gathering->AssignTask(carrier));
    EXPECT_TRUE(carrier->GetCharacter()->actions.IsEmpty());
    EXPECT_EQ(0, gathering->workers.GetCount());
    EXPECT_EQ(0, gathering->inTransit[1]);
    site->GetComponent<WorkPlaceComponent>()->SetActive(true);
    ASSERT_EQ(Work::AssignQueued, gathering->AssignTask(carrier));
    // No source: later.
    gathering->AbortWorkers();
    EXPECT_EQ(0, gathering->inTransit[1]);
    StorageComponent* stock = yard->GetComponent<StorageComponent>();
    stock->RemoveAmount(stone, stock->GetAmount(stone));
    EXPECT_EQ(Work::AssignLater, gathering->AssignTask(Carrier(14, 11)));
    // A source holding less than is short gives what it holds unpromised: 2 of the 3 logs.
    ComponentEntity* shed = StorageAt(16, 12, 0xFFFFFFFFu, 100);
    shed->GetComponent<StorageComponent>()->AddAmount(wood, 3);
    shed->GetComponent<StorageComponent>()->Reserve(wood, 1);
    ASSERT_EQ(Work::AssignQueued, gathering->AssignTask(Carrier(14, 12)));
    EXPECT_EQ(2, gathering->inTransit[0]);
}

TEST_F(Construction, BuildStepsTakeFreeSpotsFromTheCursorOnlyWhereReachableAndLostWorkersRebuildTheFlags)
{
    // Spot 2 stands in the walled tile.
    ComponentEntity* site = Place(SiteKind({}, 6, {{8, 10}, {9, 10}, {20, 20}}, false));
    Machine(site).ApplyPending();
    BuildStructure* building = static_cast<BuildStructure*>(WorkOf(site));
    ASSERT_NE(nullptr, building);
    ASSERT_EQ(3, building->spots.GetCount());
    building->spots[1] = true;
    building->spotCursor = 1;
    CitizenComponent* mason = CitizenAt(4, 4, 6.0f);
    mason->SetProfession(builder, site);
    ASSERT_EQ(Work::AssignQueued, building->AssignTask(mason));
    EXPECT_TRUE(building->spots[0]);
    EXPECT_EQ(1, building->spotCursor);
    Action* found = nullptr;
    ASSERT_TRUE(building->HasWorker(mason, &found));
    EXPECT_EQ(0, static_cast<CompleteTask*>(found)->value);

    // At the worker limit only the staff is served.
    site->GetComponent<WorkPlaceComponent>()->SetWorkerLimit(1);
    building->spots[1] = false;
    CitizenComponent* stranger = CitizenAt(4, 5, 6.0f);
    EXPECT_EQ(Work::AssignLater, building->AssignTask(stranger));

    // The worker's task is lost: the flags are rebuilt from the remaining tasks, and nobody is aborted.
    building->spots[1] = true;
    building->spots[2] = true;
    Lose(*building, mason);
    EXPECT_TRUE(building->DropLostWorkers());
    EXPECT_EQ(0, building->workers.GetCount());
    for (int32_t spot = 0; spot < 3; ++spot)
        EXPECT_FALSE(building->spots[spot]) << spot;
    EXPECT_FALSE(building->DropLostWorkers());

    // A closed site or every point taken: later.
    building->spots[0] = building->spots[1] = true;
    EXPECT_EQ(Work::AssignLater, building->AssignTask(mason));
    site->GetComponent<WorkPlaceComponent>()->SetActive(false);
    building->spots[0] = building->spots[1] = false;
    EXPECT_EQ(Work::AssignLater, building->AssignTask(mason));
}

TEST_F(Construction, ARoadTileIsClearedOfItsTreeBeforeItsMaterialIsFetchedAndOnlyTheRoadTaskFinishesTheWork)
{
    NaturalResourceDescription* kind = DescribeResource();
    ComponentEntity* tree = CitizenLife::Place(Plant(kind), 6, 4);
    ComponentEntity* yard = StorageAt(10, 4, 0xFFFFFFFFu, 100);
    yard->GetComponent<StorageComponent>()->AddAmount(stone, 5);
    BuildRoad road(nullptr, At(6, 4), BuildRoad::DefaultRoadKind, Object::ExternalPtr<ComponentDescription>(stone));
    road.id = 5;
    CitizenComponent* paver = Carrier(2, 4);

    // The tree is felled from the neighbour toward the citizen, and claimed.
    ASSERT_EQ(Work::AssignQueued, road.AssignTask(paver));
    EXPECT_EQ(paver, road.worker);
    EXPECT_TRUE(ResourceOf(tree).IsHeld());
    EXPECT_EQ(Work::AssignLater, road.AssignTask(CitizenAt(2, 5, 6.0f)));
    EXPECT_FALSE(road.OnTaskComplete(paver, tree, 0));
    EXPECT_EQ(nullptr, road.worker);
    // A claimed tree waits for its feller.
    EXPECT_EQ(Work::AssignLater, road.AssignTask(paver));
    entities->DestroyEntity(tree);

    // The material is fetched first, then the road task finishes the work.
    ASSERT_EQ(Work::AssignQueued, road.AssignTask(paver));
    const ActionStack& stack = paver->GetCharacter()->actions;
    bool fetches = false;
    for (int32_t slot = 0; slot <= stack.GetTop(); ++slot)
        fetches = fetches || stack.GetChain(slot)->IsDerivedFrom(PickupStoredRawMaterial::TypeId());
    EXPECT_TRUE(fetches);
    EXPECT_TRUE(road.OnTaskComplete(paver, nullptr, BuildRoad::RoadTaskValue));

    // Without a source of the material, or out of reach: later.
    yard->GetComponent<StorageComponent>()->RemoveAmount(stone, 5);
    EXPECT_EQ(Work::AssignLater, road.AssignTask(paver));
    BuildRoad walled(nullptr, At(20, 20), BuildRoad::DefaultRoadKind, Object::ExternalPtr<ComponentDescription>());
    EXPECT_EQ(Work::AssignLater, walled.AssignTask(paver));
}

// A pile on a road tile is offered to its own pickup, never taken over; the road work stays free for the next offer.
TEST_F(Construction, APileOnTheRoadTileIsOfferedToItsPickupAndTheRoadStaysFree)
{
    MapDescription* spot = new MapDescription();
    spot->occupyOnAdd = true;
    Cache(spot, UniquePath(L"Construction", L"Spot"));
    WorkDescription* pickup = new WorkDescription();
    Cache(pickup, UniquePath(L"Construction", L"Pickup"));
    ComponentDescription* logs =
        Kind(L"Logs", {wood->GetDescription<RawMaterialDescription>(), spot, pickup});
    struct Case
    {
        const char* name;
        int32_t pickupAnswer;
        int32_t roadAnswer;
    };
    const Case cases[] = {
        {"the pickup is queued", Work::AssignQueued, Work::AssignQueued},
        {"the pickup waits", Work::AssignLater, Work::AssignLater},
    };
    int32_t x = 4;
    for (const Case& c : cases)
    {
        ComponentEntity* pile = RawMaterialComponent::LayPile(logs, At(x, 4), 2, entities);
        ASSERT_NE(nullptr, pile) << c.name;
        ASSERT_EQ(pile, map->GetOccupant(At(x, 4))) << c.name;
        ProbeWork* probe = new ProbeWork(pile, c.pickupAnswer);
        probe->takeOver = true;
        pile->GetComponent<WorkComponent>()->SetWork(1, false, probe);
        BuildRoad road(nullptr, At(x, 4), BuildRoad::DefaultRoadKind, Object::ExternalPtr<ComponentDescription>());
        CitizenComponent* paver = Carrier(2, 6);
        EXPECT_EQ(c.roadAnswer, road.AssignTask(paver)) << c.name;
        EXPECT_EQ(std::vector<CitizenComponent*>{paver}, probe->offered) << c.name;
        EXPECT_TRUE(probe->tookOver.empty()) << c.name;
        EXPECT_EQ(nullptr, road.worker) << c.name;
        x += 3;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Stored forms

TEST_F(Construction, TheCostDescriptionRefusesValuesItCannotUse)
{
    struct Case
    {
        const char* name;
        int32_t amount;
        int32_t steps;
        bool rawMaterial;
        bool accepted;
    };
    const Case cases[] = {
        {"plain", 5, 10, true, true},
        {"largest amount", BuildDescription::MaxAmount, 0, true, true},
        {"amount past the packed value", BuildDescription::MaxAmount + 1, 10, true, false},
        {"negative amount", -1, 10, true, false},
        {"negative steps", 5, -1, true, false},
        {"no raw material", 5, 10, false, false},
    };
    ComponentDescription* plain = Kind(L"Plain", {model});
    for (const Case& c : cases)
    {
        BuildDescription written;
        written.materials.Add(BuildDescription::Material{
            Object::ExternalPtr<ComponentDescription>(c.rawMaterial ? wood : plain), c.amount});
        written.steps = c.steps;
        if (!c.rawMaterial)
        {
            // Written, since a material is only known as what it is once loaded, and refused on reading.
            ASSERT_TRUE(written.IsValid());
            BuildDescription read;
            EXPECT_FALSE(LoadBody(read, SaveBody(written))) << c.name;
            continue;
        }
        EXPECT_EQ(c.accepted, written.IsValid()) << c.name;
        EXPECT_EQ(c.accepted, !SaveBody(written).empty()) << c.name;
        // Written sound, then damaged to the case's values: refused on reading.
        written.materials[0].amount = 5;
        written.steps = 10;
        Bytes bytes = SaveBody(written);
        ASSERT_TRUE(Patch(bytes, 5, c.amount)) << c.name;
        ASSERT_TRUE(Patch(bytes, 10, c.steps)) << c.name;
        BuildDescription read;
        EXPECT_EQ(c.accepted, LoadBody(read, bytes)) << c.name;
    }
    BuildDescription many;
    many.materials.SetCount(BuildDescription::MaxMaterials + 1);
    for (int32_t k = 0; k < many.materials.GetCount(); ++k)
        many.materials[k] = BuildDescription::Material{Object::ExternalPtr<ComponentDescription>(wood), 1};
    EXPECT_FALSE(many.IsValid());

    // A sound description round-trips.
    BuildDescription written;
    written.materials.Add(BuildDescription::Material{Object::ExternalPtr<ComponentDescription>(wood), 7});
    written.materials.Add(BuildDescription::Material{Object::ExternalPtr<ComponentDescription>(stone), 3});
    written.steps = 12;
    BuildDescription read;
    ASSERT_TRUE(LoadBody(read, SaveBody(written)));
    ASSERT_EQ(2, read.materials.GetCount());
    EXPECT_EQ(wood, read.materials[0].material.Get());
    EXPECT_EQ(3, read.materials[1].amount);
    EXPECT_EQ(12, read.steps);
}

// A work place's record: one of the first version has no profession and employs its description's; a later one
// keeps the profession it was saved with, the builders' while under construction.
TEST_F(Construction, AWorkPlaceRecordOfTheFirstVersionTakesItsDescriptionsProfession)
{
    ComponentDescription* kind = SiteKind({}, 0, {{8, 10}});
    ComponentEntity* saved = new ComponentEntity(kind);
    WorkPlaceComponent* employer = saved->GetComponent<WorkPlaceComponent>();
    employer->SetProfession(builder);
    struct Case
    {
        const char* name;
        int32_t version;
        Profession* expected;
    };
    const Case cases[] = {
        {"first version", 0, smith},
        {"with its profession", WorkPlaceComponent::BlockVersionProfession, builder},
    };
    for (const Case& c : cases)
    {
        const Bytes bytes = EntityFixture::Save([&](IO::Serializer& outer) {
            IO::Stream& stream = outer.GetStream();
            if (c.version >= WorkPlaceComponent::BlockVersionProfession)
            {
                employer->Persist(stream);
                return;
            }
            employer->ControllerComponent::Persist(stream);
            IO::Serializer serializer(stream, c.version);
            int32_t workers = 0;
            bool active = false;
            serializer.Serialize(workers);
            serializer.Serialize(active);
        });
        ComponentEntity* loaded = new ComponentEntity(kind);
        WorkPlaceComponent* copy = loaded->GetComponent<WorkPlaceComponent>();
        copy->SetProfession(nullptr);
        ASSERT_TRUE(EntityFixture::Load(bytes, [&](IO::Serializer& serializer) { copy->Persist(serializer.GetStream()); }))
            << c.name;
        EXPECT_EQ(c.expected, copy->GetProfession()) << c.name;
        EXPECT_EQ(c.version >= WorkPlaceComponent::BlockVersionProfession, copy->IsActive()) << c.name;
        EXPECT_EQ(0, copy->GetWorkerCount()) << c.name;
        delete loaded;
    }
    delete saved;
}

TEST_F(Construction, ASiteUnderConstructionRoundTripsAndItsDamagedSavesLoadSoundOrNotAtAll)
{
    ComponentEntity* site = Place(SiteKind({{wood, 2}}, 10, {{8, 10}, {9, 10}}));
    Machine(site).ApplyPending();
    site->GetComponent<StorageComponent>()->AddAmount(wood, 2);
    Tick(site);
    ASSERT_EQ(BuildComponent::StateBuilding, Machine(site).GetState());
    BuildComponent* build = site->GetComponent<BuildComponent>();
    build->stepsDone = 4;
    Tick(site);
    // (Without workers: a worker's record would come along as a copy of its own.)
    const Bytes bytes = EntityFixture::SaveEntity(site);

    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(bytes, loaded));
    ASSERT_NE(nullptr, loaded);
    const BuildComponent* copy = loaded->GetComponent<BuildComponent>();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(4, copy->stepsDone);
    EXPECT_EQ(1, copy->materialFactor);
    ASSERT_EQ(1, copy->models.GetCount());
    EXPECT_EQ(loaded->GetComponent<ModelComponent>(), copy->models[0]);
    EXPECT_EQ(1, copy->models[0]->meshVariant);
    const WorkPlaceComponent* employer = loaded->GetComponent<WorkPlaceComponent>();
    EXPECT_EQ(builder, employer->GetProfession());
    EXPECT_TRUE(employer->IsActive());
    EXPECT_EQ(0, employer->GetWorkerCount());
    delete loaded;

    Mutations::Damage damage(9207);
    int32_t sound = 0;
    for (int32_t round = 0; round < 200; ++round)
    {
        ComponentEntity* damaged = nullptr;
        const bool read = EntityFixture::LoadEntity(damage.Copy(bytes, round), damaged);
        sound += read ? 1 : 0;
        if (read && damaged != nullptr)
        {
            if (const BuildComponent* part = damaged->GetComponent<BuildComponent>())
            {
                EXPECT_GE(part->materialFactor, 1) << round;
                EXPECT_EQ(part->models.GetCount(), part->pickingParts.GetCount()) << round;
                for (int32_t i = 0; i < part->models.GetCount(); ++i)
                    EXPECT_NE(nullptr, part->models[i]) << round;
            }
        }
        delete damaged;
    }
    EXPECT_GT(sound, 0);
    EXPECT_LT(sound, 200);
}


// A citizen whose hands are too full first unloads: the work answers queued only when an unloading trip was queued,
// lest a citizen whose goods fit nowhere be offered the work for ever.
TEST_F(Construction, FullHandsUnloadFirstAndOnlyATripQueuedCountsAsATask)
{
    ComponentEntity* site = Place(SiteKind({{stone, 10}}, 4, {{8, 10}}));
    Machine(site).ApplyPending();
    GatherRawMaterials* gathering = static_cast<GatherRawMaterials*>(WorkOf(site));
    ASSERT_NE(nullptr, gathering);
    ComponentEntity* yard = StorageAt(16, 8, RawMaterialDescription::FlagStone | RawMaterialDescription::FlagWood, 300);
    yard->GetComponent<StorageComponent>()->AddAmount(stone, 20);
    BuildRoad road(nullptr, At(6, 4), BuildRoad::DefaultRoadKind, Object::ExternalPtr<ComponentDescription>(stone));
    struct Case
    {
        const char* name;
        int32_t yardRoom;
        int32_t answer;
    };
    const Case cases[] = {
        {"a storage takes the goods", 280, Work::AssignQueued},
        {"the goods fit nowhere", 0, Work::AssignLater},
    };
    for (const Case& c : cases)
    {
        yard->GetComponent<StorageComponent>()->SetCapacity(20 * 2 + c.yardRoom);
        CitizenComponent* full = Carrier(14, 8);
        full->entity->GetComponent<StorageComponent>()->AddAmount(wood, 100);
        EXPECT_EQ(c.answer, gathering->AssignTask(full)) << c.name;
        EXPECT_EQ(0, gathering->workers.GetCount()) << c.name;
        EXPECT_EQ(c.answer, road.AssignTask(full)) << c.name;
        EXPECT_EQ(nullptr, road.worker) << c.name;
    }
}

// The works' stored forms: the site and its counts come back; counts beyond the bytes fail; arrays not sized as the
// site's materials or build points are sized after loading, and an old save's gathering moves to the laborers.
TEST_F(Construction, TheConstructionWorksRoundTripAndSizeTheirRecordsToTheSite)
{
    ComponentEntity* site = Place(SiteKind({{wood, 3}, {stone, 2}}, 4, {{8, 10}, {9, 10}}));
    Machine(site).ApplyPending();
    const auto write = [&](Work& work) {
        return EntityFixture::Save([&](IO::Serializer& serializer) { work.Persist(serializer.GetStream()); });
    };
    const auto read = [&](Work& work, const Bytes& bytes, std::vector<ComponentEntity*>& copies) {
        const bool sound =
            EntityFixture::Load(bytes, [&](IO::Serializer& serializer) { work.Persist(serializer.GetStream()); });
        if (work.workplace != nullptr)
            copies.push_back(work.workplace);
        return sound;
    };
    std::vector<ComponentEntity*> copies;

    GatherRawMaterials gathering(site);
    gathering.delivered[1] = 2;
    gathering.inTransit[0] = 3;
    GatherRawMaterials gatheringCopy;
    ASSERT_TRUE(read(gatheringCopy, write(gathering), copies));
    ASSERT_NE(nullptr, gatheringCopy.workplace);
    EXPECT_NE(nullptr, gatheringCopy.workplace->GetComponent<BuildComponent>());
    ASSERT_EQ(2, gatheringCopy.delivered.GetCount());
    EXPECT_EQ(2, gatheringCopy.delivered[1]);
    EXPECT_EQ(3, gatheringCopy.inTransit[0]);

    BuildStructure building(site, true);
    building.spots[1] = true;
    building.spotCursor = 1;
    BuildStructure buildingCopy;
    ASSERT_TRUE(read(buildingCopy, write(building), copies));
    EXPECT_TRUE(buildingCopy.dismantle);
    ASSERT_EQ(2, buildingCopy.spots.GetCount());
    EXPECT_TRUE(buildingCopy.spots[1]);
    EXPECT_EQ(1, buildingCopy.spotCursor);

    BuildRoad road(nullptr, At(3, 4), 5, Object::ExternalPtr<ComponentDescription>(stone));
    BuildRoad roadCopy;
    ASSERT_TRUE(read(roadCopy, write(road), copies));
    EXPECT_EQ(At(3, 4), roadCopy.roadTile);
    EXPECT_EQ(5u, roadCopy.roadKind);
    EXPECT_EQ(stone, roadCopy.material.Get());

    // Arrays of another size are sized to the site; a cursor outside the spots starts over.
    gathering.delivered.SetCount(5);
    gathering.inTransit.SetCount(1);
    building.spots.SetCount(7);
    building.spotCursor = 6;
    GatherRawMaterials resized;
    BuildStructure respotted;
    ASSERT_TRUE(read(resized, write(gathering), copies));
    ASSERT_TRUE(read(respotted, write(building), copies));
    resized.AfterLoad(0);
    respotted.AfterLoad(0);
    EXPECT_EQ(2, resized.delivered.GetCount());
    EXPECT_EQ(2, resized.inTransit.GetCount());
    EXPECT_EQ(0, resized.inTransit[1]);
    EXPECT_EQ(2, respotted.spots.GetCount());
    EXPECT_EQ(0, respotted.spotCursor);

    // A count beyond the bytes left fails the record.
    const Bytes counted = EntityFixture::Save([&](IO::Serializer& outer) {
        IO::Stream& stream = outer.GetStream();
        Work& base = gathering;
        base.Work::Persist(stream);
        IO::Serializer serializer(stream, GatherRawMaterials::BlockVersion);
        int32_t count = 1000000;
        serializer.Serialize(count);
    });
    GatherRawMaterials tooMany;
    EXPECT_FALSE(read(tooMany, counted, copies));
    EXPECT_EQ(0, tooMany.delivered.GetCount());

    // An older save filed the gathering under the builders: loading moves it to the laborers.
    GatherRawMaterials* registered = static_cast<GatherRawMaterials*>(WorkOf(site));
    works.ChangeProfession(registered->id, laborer, builder);
    registered->AfterLoad(0);
    EXPECT_TRUE(works.GetProfessionList(laborer)->Find(registered->id).IsValid());
    EXPECT_FALSE(works.GetProfessionList(builder)->Find(registered->id).IsValid());

    for (ComponentEntity* copy : copies)
        delete copy;
}

// A completion value names a material and amount, or a spot, of the site's; one from a damaged save that names none
// changes no count, and a sound one still counts.
TEST_F(Construction, CompletionValuesOutsideTheSitesCountsChangeNothing)
{
    ComponentEntity* site = Place(SiteKind({{wood, 3}, {stone, 2}}, 4, {{8, 10}, {9, 10}}));
    Machine(site).ApplyPending();
    struct Case
    {
        const char* name;
        int32_t value;
        bool counts;
    };
    const Case deliveries[] = {
        {"a sound delivery", GatherRawMaterials::PackValue(0, 2), true},
        {"a material past the site's", GatherRawMaterials::PackValue(2, 2), false},
        {"the last material index", GatherRawMaterials::PackValue(GatherRawMaterials::MaterialMask, 1), false},
        {"a negative amount", GatherRawMaterials::PackValue(0, -2), false},
        {"minus one", -1, false},
    };
    for (const Case& c : deliveries)
    {
        for (const bool completed : {true, false})
        {
            GatherRawMaterials gathering(site);
            gathering.delivered[0] = 1;
            gathering.inTransit[0] = 3;
            if (completed)
                EXPECT_FALSE(gathering.OnTaskComplete(nullptr, site, c.value)) << c.name;
            else
                gathering.OnTaskAbort(nullptr, site, c.value);
            EXPECT_EQ(c.counts && completed ? 3 : 1, gathering.delivered[0]) << c.name << completed;
            EXPECT_EQ(c.counts ? 1 : 3, gathering.inTransit[0]) << c.name << completed;
            EXPECT_EQ(0, gathering.delivered[1]) << c.name << completed;
            EXPECT_EQ(0, gathering.inTransit[1]) << c.name << completed;
        }
    }
    const Case spots[] = {
        {"a sound spot", 1, true},
        {"a spot past the points", 2, false},
        {"a negative spot", -1, false},
    };
    for (const Case& c : spots)
    {
        BuildStructure building(site, false);
        building.spots[0] = building.spots[1] = true;
        EXPECT_FALSE(building.OnTaskComplete(nullptr, site, c.value)) << c.name;
        EXPECT_TRUE(building.spots[0]) << c.name;
        EXPECT_EQ(!c.counts, building.spots[1]) << c.name;
    }
}

// The clearing waits while what its kind must remove stands on the footprint, passes over what its rules let stay,
// and with removeOccupants clears the footprint at once.
TEST_F(Construction, TheClearingWaitsOnlyForWhatItsKindMustRemove)
{
    // A footprint that does not take its tiles on entering the world, so that a tree placed first stays on them.
    MapDescription* ground = new MapDescription();
    ground->tileType = TileMap::LightFootprint;
    Cache(ground, UniquePath(L"Construction", L"Ground"));
    ComponentDescription* oak = Plant(DescribeResource());
    ComponentDescription* pine = Plant(DescribeResource());
    struct Case
    {
        const char* name;
        bool pickUpPiles;
        ComponentDescription* filter;
        bool removeOccupants;
        bool waits;
    };
    const Case cases[] = {
        {"a tree stands on it", true, nullptr, false, true},
        {"only resources count, a tree stands on it", false, nullptr, false, true},
        {"only pines count", false, pine, false, false},
        {"occupants removed at once", true, nullptr, true, false},
    };
    int32_t x = 4;
    for (const Case& c : cases)
    {
        ClearAreaDescription* area = new ClearAreaDescription();
        area->pickUpPiles = c.pickUpPiles;
        area->resourceFilter = Object::ExternalPtr<ComponentDescription>(c.filter);
        area->removeOccupants = c.removeOccupants;
        Cache(area, UniquePath(L"Construction", L"Area"));
        ComponentEntity* tree = CitizenLife::Place(oak, x + 1, 8);
        ComponentEntity* site = Place(SiteKind({{wood, 1}}, 2, {{x, 11}}, true, 4, area, ground), x, 8);
        Machine(site).ApplyPending();
        Tick(site);
        const ClearAreaComponent* clearing = site->GetComponent<ClearAreaComponent>();
        EXPECT_EQ(c.removeOccupants, tree->IsRemoved()) << c.name;
        if (c.waits)
        {
            EXPECT_EQ(ClearAreaComponent::StateClearing, Machine(site).GetState()) << c.name;
            EXPECT_EQ(1, clearing->occupiedAtStart) << c.name;
            entities->DestroyEntity(tree);
            entities->Update(System::Time());
            Tick(site);
        }
        EXPECT_EQ(BuildComponent::StatePlanned, Machine(site).GetState()) << c.name;
        // Once nothing stands on its ground the site takes its tiles, though its footprint does not on entering the
        // world; a tree its kind lets stay keeps its tile until the building stands.
        EXPECT_EQ(c.filter == nullptr, site->GetComponent<MapComponent>()->IsOnMap()) << c.name;
        EXPECT_EQ(c.filter == nullptr ? site : tree, map->GetOccupant(At(x + 1, 8))) << c.name;
        x += 4;
    }
}

// A building of two like parts needs its materials and steps twice, and every part's model shows the stages.
TEST_F(Construction, AMultiPartBuildingNeedsItsCostOncePerPart)
{
    MultiObjectDescription* composite = new MultiObjectDescription();
    Cache(composite, UniquePath(L"Construction", L"Composite"));
    ComponentDescription* kind = SiteKind({{wood, 2}, {stone, 1}}, 3, {{8, 11}}, false, 4, nullptr, nullptr, composite);
    // The parts show the site's model.
    ComponentDescription* partKind = Kind(L"Part", {kind->descriptions[0].Get()});
    ComponentEntity* site = new ComponentEntity(kind);
    site->GetComponent<MapComponent>()->SetRect(8, 8, 2, 2, 0);
    ComponentEntity* parts[2] = {new ComponentEntity(partKind), new ComponentEntity(partKind)};
    for (ComponentEntity* part : parts)
    {
        site->GetComponent<MultiObjectComponent>()->AddChild(part);
        entities->AddEntity(part, ComponentDescription::NoUpdateGroup);
    }
    entities->AddEntity(site, ComponentDescription::NoUpdateGroup);
    Machine(site).ApplyPending();
    BuildComponent* build = site->GetComponent<BuildComponent>();
    ASSERT_EQ(BuildComponent::StatePlanned, Machine(site).GetState());
    EXPECT_EQ(2, build->materialFactor);
    EXPECT_EQ(4, build->GetRequiredAmount(0));
    EXPECT_EQ(2, build->GetRequiredAmount(1));
    EXPECT_EQ(6, build->GetRequiredSteps());
    StorageComponent* storage = site->GetComponent<StorageComponent>();
    EXPECT_EQ((2 * 1 + 1 * 2) * 2, storage->GetCapacity());
    ASSERT_EQ(3, build->models.GetCount());
    for (ComponentEntity* part : parts)
        EXPECT_EQ(-1, Shown(part));

    storage->AddAmount(wood, 4);
    storage->AddAmount(stone, 1);
    Tick(site);
    EXPECT_EQ(BuildComponent::StatePlanned, Machine(site).GetState());
    storage->AddAmount(stone, 1);
    Tick(site);
    ASSERT_EQ(BuildComponent::StateBuilding, Machine(site).GetState());
    build->stepsDone = 3;
    Tick(site);
    for (ComponentEntity* part : parts)
        EXPECT_EQ(2, Shown(part));
    build->stepsDone = 6;
    Tick(site);
    EXPECT_EQ(BuildComponent::StateOperating, Machine(site).GetState());
    for (ComponentEntity* part : parts)
        EXPECT_EQ(3, Shown(part));
}
