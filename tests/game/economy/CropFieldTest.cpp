// Crop fields: the records and their yields flags, the season and the orders that move a field through planting,
// growing and harvesting, the messages of the citizens' tasks, the controls, and the three field Works (tending,
// planting, harvesting) with their stored forms.
#include "game/citizen/CitizenFixture.h"
#include "game/citizen/TaskSteps.h"
#include "game/entity/EntityFixture.h"

#include "citizen/ActionStack.h"
#include "citizen/CompleteTask.h"
#include "economy/CropFieldComponent.h"
#include "economy/FieldWorks.h"
#include "economy/OrchardComponent.h"
#include "economy/WorkManager.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "entity/StateTable.h"
#include "entity/StatusIconComponent.h"
#include "system/Random.h"
#include "world/nature/GrowthComponent.h"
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

namespace
{
    // The clearing that follows a field's season: state 21 (no callbacks), back to 2.
    class ProbeFieldClearing : public ControllerComponent
    {
        REFLECTED_TYPE(ProbeFieldClearing);

    public:
        ProbeFieldClearing() : node(this) {}
        int32_t GetInitialState() const override { return CropFieldComponent::StateClearing; }
        StateDispatch<>* GetStateDispatch() override { return &node; }
        static int32_t RegisterStates()
        {
            StateTable<ProbeFieldClearing>::AddState(CropFieldComponent::StateClearing);
            StateTable<ProbeFieldClearing>::AddTransition(CropFieldComponent::InitialState);
            return 1;
        }

        StateDispatch<ProbeFieldClearing> node;
    };

    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeFieldClearing, ControllerComponent);
    STATE_TABLE_DEFINE(ProbeFieldClearing);

    struct CropFields : CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            Picture(std::vector<std::string>(NatureFixture::NatureMapSize,
                                             std::string(NatureFixture::NatureMapSize, '.')));
            UseLaborers();
            farmer = NewProfession();
            machine = new StateMachineDescription();
            Cache(machine, UniquePath(L"Fields", L"Machine"));
            icons = new StatusIconDescription();
            Cache(icons, UniquePath(L"Fields", L"Icons"));
            employer = new WorkPlaceDescription();
            employer->profession = Object::ExternalPtr<Profession>(farmer);
            Cache(employer, UniquePath(L"Fields", L"Employer"));
            ground = new MapDescription();
            ground->tileType = TileMap::LightFootprint;
            ground->occupyOnAdd = true;
            Cache(ground, UniquePath(L"Fields", L"Ground"));
            tending = new CropFieldDescription();
            tending->tendFactor = 0.25f;
            Cache(tending, UniquePath(L"Fields", L"Tending"));
            clearing = Describe("clearing", ProbeFieldClearing::TypeId());
            grain = Grain(3);
            crop = CropOf(grain);
            SetMonth(0);
        }

        // A food good whose spare integer is the yield spacing.
        ComponentDescription* Grain(int32_t spacing)
        {
            RawMaterialDescription* material = new RawMaterialDescription();
            material->flags = RawMaterialDescription::FlagFood | RawMaterialDescription::FoodGroup1;
            material->spare = spacing;
            Cache(material, UniquePath(L"Fields", L"Grain"));
            return Kind(L"Grain", {material});
        }

        // A growing crop that leaves the good (none: nothing).
        ComponentDescription* CropOf(ComponentDescription* good)
        {
            NaturalResourceDescription* resource = DescribeResource();
            resource->dropTemplate = Object::ExternalPtr<ComponentDescription>(good);
            ComponentDescription* kind = Plant(resource, {DescribeGrowth()});
            reader.goods[kind] = "crop";
            return kind;
        }

        void SetMonth(int32_t month)
        {
            *game->calendar = Calendar();
            game->calendar->Advance(System::Time(static_cast<float>(month) * Calendar::MonthSeconds + 1.0f));
        }

        // A field of the footprint in state 2 with the crop chosen, switched on, its work place open.
        ComponentEntity* Field(int32_t x, int32_t y, int32_t width, int32_t height, bool on = true)
        {
            WorkDescription* work = new WorkDescription();
            work->defaultWorkers = 2;
            Cache(work, UniquePath(L"Fields", L"Work"));
            ComponentEntity* entity =
                new ComponentEntity(Kind(L"Field", {ground, work, icons, machine, employer, tending, clearing}));
            entity->GetComponent<MapComponent>()->SetRect(x, y, width, height, 0);
            entities->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            map->SetBlocking(entity, x, y, width, height, System::String(), 0);
            reader.names[entity] = "field";
            CropFieldComponent& values = FieldOf(entity);
            values.crop = Object::ExternalPtr<ComponentDescription>(crop);
            values.enabled = on;
            StateMachine& states = Machine(entity);
            states.pendingState = CropFieldComponent::InitialState;
            states.pendingTransition = -1;
            states.ApplyPending();
            return entity;
        }

        static CropFieldComponent& FieldOf(ComponentEntity* entity)
        {
            return *entity->GetComponent<CropFieldComponent>();
        }
        static StateMachine& Machine(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine;
        }
        static void Step(ComponentEntity* entity)
        {
            entity->GetComponent<StateMachineComponent>()->Tick(System::Time(1.0f));
        }
        static Work* WorkOf(ComponentEntity* entity) { return entity->GetComponent<WorkComponent>()->GetWork(); }

        // Every record of the field planted with a crop of the growth.
        void PlantAll(ComponentEntity* field, float growth)
        {
            CropFieldComponent& values = FieldOf(field);
            for (int32_t i = 0; i < values.tiles.GetCount(); ++i)
            {
                const int32_t tile = values.tiles[i].tile;
                ComponentEntity* planted = Place(crop, tile % NatureFixture::NatureMapSize,
                                                 tile / NatureFixture::NatureMapSize);
                ResourceOf(planted).amount = growth;
                values.OnMessage(CropFieldComponent::MessagePlanted, nullptr, i, 0);
            }
        }

        CitizenComponent* Farmer(int32_t x, int32_t y, ComponentEntity* field)
        {
            CitizenComponent* citizen = CitizenAt(x, y, 6.0f);
            citizen->SetProfession(farmer, nullptr);
            citizen->SetWorkplace(field);
            citizen->ToolUses = 100;
            return citizen;
        }

        TaskSteps::Steps Task(CitizenComponent* citizen)
        {
            reader.citizen = citizen;
            return reader.Queued();
        }

        static bool TaskHas(const TaskSteps::Steps& steps, const std::string& part)
        {
            return std::any_of(steps.begin(), steps.end(),
                               [&](const std::string& step) { return step.find(part) != std::string::npos; });
        }

        static std::string Joined(const TaskSteps::Steps& steps)
        {
            std::string text;
            for (const std::string& step : steps)
                text += step + "; ";
            return text;
        }

        // The worker's task ends as if it had run: its completion no longer reports to the work.
        static void Complete(Work& work, CitizenComponent* citizen, int32_t argument)
        {
            Action* found = nullptr;
            ASSERT_TRUE(work.HasWorker(citizen, &found));
            static_cast<CompleteTask*>(found)->workId = 0;
            EXPECT_FALSE(work.OnTaskComplete(citizen, nullptr, argument));
        }

        static int32_t Argument(int32_t first, int32_t second) { return (second << 16) | first; }

        Profession* farmer = nullptr;
        StateMachineDescription* machine = nullptr;
        StatusIconDescription* icons = nullptr;
        WorkPlaceDescription* employer = nullptr;
        MapDescription* ground = nullptr;
        CropFieldDescription* tending = nullptr;
        Description* clearing = nullptr;
        ComponentDescription* grain = nullptr;
        ComponentDescription* crop = nullptr;
        TaskSteps::TaskReader reader;
    };
}

// Entering planting lays one record per footprint tile in row order; the yields flags go to every third record
// before one draw per position shuffles them; the footprint leaves the map and a PlantArea is registered. A crop
// without a good clears every flag; a spacing of 0 flags every record.
TEST_F(CropFields, PlantingLaysTheRecordsWithSpacedShuffledFlags)
{
    struct Case
    {
        const char* name;
        bool yields;
        int32_t spacing;
        int32_t flags;
    };
    const Case cases[] = {
        {"spacing 3", true, 3, 4}, {"spacing 0", true, 0, 10}, {"spacing -2", true, -2, 10}, {"nothing", false, 3, 0}};
    int32_t x = 1;
    for (const Case& c : cases)
    {
        crop = c.yields ? CropOf(Grain(c.spacing)) : CropOf(nullptr);
        ComponentEntity* field = Field(x, 3, 5, 2);
        System::Random replay = random;
        Machine(field).SendMessage(CropFieldComponent::MessagePlantNow);
        Step(field);
        ASSERT_EQ(CropFieldComponent::StatePlanting, Machine(field).GetState()) << c.name;
        const CropFieldComponent& values = FieldOf(field);
        ASSERT_EQ(10, values.tiles.GetCount()) << c.name;
        EXPECT_EQ(c.yields, values.yields) << c.name;
        std::vector<bool> expected(10);
        const int32_t spacing = std::max(c.spacing, 1);
        for (int32_t m = 0; m < 10; ++m)
            expected[m] = c.yields && m % spacing == 0;
        for (int32_t l = 0; l < 10; ++l)
        {
            const bool held = expected[l];
            const uint32_t j = replay.Rand(10u);
            expected[l] = expected[j];
            expected[j] = held;
        }
        int32_t flagged = 0;
        for (int32_t m = 0; m < 10; ++m)
        {
            EXPECT_EQ(At(x + m % 5, 3 + m / 5), values.tiles[m].tile) << c.name << " " << m;
            EXPECT_EQ(CropFieldComponent::TileEmpty, values.tiles[m].state);
            EXPECT_EQ(expected[m], values.tiles[m].yields) << c.name << " " << m;
            flagged += values.tiles[m].yields ? 1 : 0;
            EXPECT_EQ(nullptr, map->GetOccupant(values.tiles[m].tile)) << c.name;
        }
        EXPECT_EQ(c.flags, flagged) << c.name;
        PlantArea* planting = dynamic_cast<PlantArea*>(WorkOf(field));
        ASSERT_NE(nullptr, planting) << c.name;
        EXPECT_EQ(10, planting->tiles.pending.GetCount());
        EXPECT_EQ(crop, planting->crop.Get());
        x += 6;
    }
}

// The season starts planting only on a switched-on field with a crop, in months 0 to 2 at 33 degrees or more; the
// order starts it in any month; neither starts a field whose crop is no natural resource or whose footprint is too
// large to address.
TEST_F(CropFields, TheSeasonAndTheOrderStartPlanting)
{
    struct Case
    {
        const char* name;
        int32_t month;
        float temperature;
        bool on;
        bool order;
        int32_t state;
    };
    const Case cases[] = {
        {"spring", 2, 40.0f, true, false, CropFieldComponent::StatePlanting},
        {"cold spring", 1, 25.0f, true, false, CropFieldComponent::InitialState},
        {"summer", 3, 60.0f, true, false, CropFieldComponent::InitialState},
        {"switched off", 0, 60.0f, false, false, CropFieldComponent::InitialState},
        {"ordered in autumn", 9, 10.0f, false, true, CropFieldComponent::StatePlanting},
    };
    for (const Case& c : cases)
    {
        SetMonth(c.month);
        SetTemperature(c.temperature);
        ComponentEntity* field = Field(4, 4, 2, 2, c.on);
        if (c.order)
            FieldOf(field).ToggleControl(CropFieldComponent::ControlPlant);
        Step(field);
        EXPECT_EQ(c.state, Machine(field).GetState()) << c.name;
        EXPECT_EQ(c.on, field->GetComponent<WorkPlaceComponent>()->IsActive()) << c.name;
        entities->DestroyEntity(field);
    }

    SetMonth(0);
    SetTemperature(60.0f);
    ComponentEntity* bare = Field(4, 4, 2, 2);
    FieldOf(bare).crop = Object::ExternalPtr<ComponentDescription>(grain);
    ComponentEntity* none = Field(8, 4, 2, 2);
    FieldOf(none).crop = nullptr;
    ComponentEntity* huge = Field(12, 4, 2, 2);
    MapComponent* rect = huge->GetComponent<MapComponent>();
    rect->RemoveFromMap();
    rect->SetRect(0, 0, 256, 256, 0);
    for (ComponentEntity* field : {bare, none, huge})
    {
        Step(field);
        Machine(field).SendMessage(CropFieldComponent::MessagePlantNow);
        Step(field);
        EXPECT_EQ(CropFieldComponent::InitialState, Machine(field).GetState());
        EXPECT_EQ(nullptr, WorkOf(field));
    }
}

// Message 0 records the crop on the record's tile and gives it the record's flag; message 1 grows it by the tend
// factor's share of its growing time; indices outside the records are ignored. The mean growth counts every tile,
// caps each crop at full growth, and a crop gone from its tile makes its record done. Finishing the planting acts
// only while planting.
TEST_F(CropFields, TheTasksMessagesPlantAndTendAndTheMeanCountsEveryTile)
{
    ComponentEntity* field = Field(4, 4, 2, 2);
    CropFieldComponent& values = FieldOf(field);
    EXPECT_EQ(0.0f, values.GetAverageGrowth());
    values.ToggleControl(CropFieldComponent::ControlPlant);
    Step(field);
    ASSERT_EQ(4, values.tiles.GetCount());
    for (int32_t i = 0; i < 4; ++i)
        values.tiles[i].yields = i == 1;

    ComponentEntity* first = Place(crop, 4, 4);
    ComponentEntity* second = Place(crop, 5, 4);
    values.OnMessage(CropFieldComponent::MessagePlanted, nullptr, 0, 0);
    values.OnMessage(CropFieldComponent::MessagePlanted, nullptr, 1, 0);
    values.OnMessage(CropFieldComponent::MessagePlanted, nullptr, 4, 0);
    values.OnMessage(CropFieldComponent::MessagePlanted, nullptr, -1, 0);
    values.OnMessage(CropFieldComponent::MessagePlanted, nullptr, 2, 0);
    EXPECT_EQ(CropFieldComponent::TilePlanted, values.tiles[0].state);
    EXPECT_EQ(first, values.tiles[0].cropEntity);
    EXPECT_EQ(&ResourceOf(first), values.tiles[0].cropResource);
    EXPECT_FALSE(ResourceOf(first).dropsMaterial);
    EXPECT_TRUE(ResourceOf(second).dropsMaterial);
    EXPECT_EQ(CropFieldComponent::TileEmpty, values.tiles[2].state);

    ResourceOf(first).amount = 0.5f;
    values.OnMessage(CropFieldComponent::MessageTended, nullptr, 0, 0);
    values.OnMessage(CropFieldComponent::MessageTended, nullptr, 2, 0);
    values.OnMessage(7, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(0.75f, ResourceOf(first).amount);

    ResourceOf(first).amount = 1.0f;
    ResourceOf(second).amount = 1.0f;
    EXPECT_FLOAT_EQ(0.5f, values.GetAverageGrowth());
    ResourceOf(second).amount = 3.0f;
    EXPECT_FLOAT_EQ(0.5f, values.GetAverageGrowth());

    int32_t empty = 0;
    int32_t planted = 0;
    int32_t done = 0;
    entities->DestroyEntity(second);
    EXPECT_EQ(4, values.CountTiles(empty, planted, done));
    EXPECT_EQ(2, empty);
    EXPECT_EQ(1, planted);
    EXPECT_EQ(1, done);
    EXPECT_EQ(nullptr, values.tiles[1].cropEntity);

    values.FinishPlanting();
    values.CountTiles(empty, planted, done);
    EXPECT_EQ(0, empty);
    EXPECT_EQ(3, done);
    values.tiles[2].state = CropFieldComponent::TileEmpty;
    Step(field);
    ASSERT_EQ(CropFieldComponent::StatePlanting, Machine(field).GetState());
    values.tiles[2].state = CropFieldComponent::TileDone;
    Step(field);
    ASSERT_EQ(CropFieldComponent::StateGrowing, Machine(field).GetState());
    values.tiles[2].state = CropFieldComponent::TileEmpty;
    values.FinishPlanting();
    EXPECT_EQ(CropFieldComponent::TileEmpty, values.tiles[2].state);
}

// Planting, growing, harvesting and clearing follow the records: all planted leads to growing with a TendArea, the
// ripe or late field to harvesting with a HarvestArea, and all done to clearing, back to fallow. A field whose crop
// yields nothing, or that is switched off, waits in growing for the order; planting where nothing could be planted
// goes straight to clearing. The controls read the pending state.
TEST_F(CropFields, TheStatesFollowTheRecordsAndTheControlsFollowTheStates)
{
    ComponentEntity* field = Field(4, 4, 3, 2);
    CropFieldComponent& values = FieldOf(field);
    EXPECT_EQ(1, values.GetControlState(CropFieldComponent::ControlPlant));
    EXPECT_EQ(0, values.GetControlState(CropFieldComponent::ControlHarvest));
    EXPECT_EQ(3, values.GetControlState(CropFieldComponent::ControlEnabled));
    EXPECT_EQ(0, values.GetControlState(5));
    values.ToggleControl(CropFieldComponent::ControlPlant);
    EXPECT_EQ(0, values.GetControlState(CropFieldComponent::ControlPlant));
    Step(field);
    PlantAll(field, 0.2f);
    Step(field);
    ASSERT_EQ(CropFieldComponent::StateGrowing, Machine(field).GetState());
    EXPECT_NE(nullptr, dynamic_cast<TendArea*>(WorkOf(field)));
    EXPECT_EQ(1, values.GetControlState(CropFieldComponent::ControlHarvest));

    // Not ripe in summer; ripe, or in autumn, it is harvested.
    SetMonth(5);
    Step(field);
    EXPECT_EQ(CropFieldComponent::StateGrowing, Machine(field).GetState());
    for (int32_t i = 0; i < values.tiles.GetCount(); ++i)
        values.tiles[i].cropResource->amount = 1.0f;
    Step(field);
    ASSERT_EQ(CropFieldComponent::StateHarvesting, Machine(field).GetState());
    EXPECT_NE(nullptr, dynamic_cast<HarvestArea*>(WorkOf(field)));
    for (int32_t i = 0; i < values.tiles.GetCount(); ++i)
        entities->DestroyEntity(values.tiles[i].cropEntity);
    Step(field);
    EXPECT_EQ(CropFieldComponent::StateClearing, Machine(field).GetState());
    EXPECT_EQ(nullptr, WorkOf(field));

    // Switched off, or yielding nothing: only the order harvests; with every crop gone the harvest replaces the
    // clearing.
    for (bool yields : {true, false})
    {
        crop = yields ? CropOf(grain) : CropOf(nullptr);
        ComponentEntity* waiting = Field(12, 4, 2, 2, !yields);
        SetMonth(9);
        FieldOf(waiting).ToggleControl(CropFieldComponent::ControlPlant);
        Step(waiting);
        PlantAll(waiting, 1.0f);
        Step(waiting);
        Step(waiting);
        EXPECT_EQ(CropFieldComponent::StateGrowing, Machine(waiting).GetState()) << yields;
        FieldOf(waiting).ToggleControl(CropFieldComponent::ControlHarvest);
        EXPECT_EQ(CropFieldComponent::StateHarvesting, Machine(waiting).GetState()) << yields;
        entities->DestroyEntity(waiting);
    }
    crop = CropOf(grain);
    ComponentEntity* lost = Field(12, 8, 2, 2);
    FieldOf(lost).ToggleControl(CropFieldComponent::ControlPlant);
    Step(lost);
    PlantAll(lost, 0.5f);
    Step(lost);
    ASSERT_EQ(CropFieldComponent::StateGrowing, Machine(lost).GetState());
    for (int32_t i = 0; i < FieldOf(lost).tiles.GetCount(); ++i)
        entities->DestroyEntity(FieldOf(lost).tiles[i].cropEntity);
    Step(lost);
    EXPECT_EQ(CropFieldComponent::StateHarvesting, Machine(lost).GetState());
    Step(lost);
    EXPECT_EQ(CropFieldComponent::StateClearing, Machine(lost).GetState());

    ComponentEntity* barren = Field(16, 8, 2, 2);
    FieldOf(barren).ToggleControl(CropFieldComponent::ControlPlant);
    Step(barren);
    FieldOf(barren).FinishPlanting();
    Step(barren);
    EXPECT_EQ(CropFieldComponent::StateClearing, Machine(barren).GetState());
    EXPECT_EQ(nullptr, WorkOf(barren));

    // The switch: a crop and on, a crop, on, nothing; the work place follows it.
    values.ToggleControl(CropFieldComponent::ControlEnabled);
    EXPECT_EQ(1, values.GetControlState(CropFieldComponent::ControlEnabled));
    EXPECT_FALSE(field->GetComponent<WorkPlaceComponent>()->IsActive());
    values.crop = nullptr;
    EXPECT_EQ(0, values.GetControlState(CropFieldComponent::ControlEnabled));
    values.ToggleControl(CropFieldComponent::ControlEnabled);
    EXPECT_EQ(2, values.GetControlState(CropFieldComponent::ControlEnabled));
    EXPECT_TRUE(field->GetComponent<WorkPlaceComponent>()->IsActive());
}

// Tending draws a record (or an orchard's slot) and sends the farmer beside it with the matching message; a worker
// limit of 2 lets three farmers tend, the fourth is told later; a field without records, or a farmer who cannot
// reach a stand tile, gets nothing.
TEST_F(CropFields, TendingDrawsARecordAndTheLimitLetsThreeWork)
{
    ComponentEntity* field = Field(4, 4, 3, 2);
    CropFieldComponent& values = FieldOf(field);
    field->GetComponent<WorkComponent>()->workerLimit = 2;
    TendArea empty(field, TendArea::KindCropField);
    EXPECT_EQ(Work::AssignLater, empty.AssignTask(Farmer(10, 10, field)));
    values.ToggleControl(CropFieldComponent::ControlPlant);
    Step(field);

    TendArea tend(field, TendArea::KindCropField);
    tend.id = 41;
    std::vector<CitizenComponent*> farmers;
    for (int32_t i = 0; i < 3; ++i)
    {
        farmers.push_back(Farmer(10, 10 + i, field));
        System::Random replay = random;
        const int32_t drawn = static_cast<int32_t>(replay.Rand(6u));
        ASSERT_EQ(Work::AssignQueued, tend.AssignTask(farmers.back())) << i;
        const TaskSteps::Steps steps = Task(farmers.back());
        EXPECT_TRUE(TaskHas(steps, "tell field ? 1 with none " + std::to_string(drawn))) << Joined(steps);
        EXPECT_TRUE(TaskHas(steps, "work")) << Joined(steps);
    }
    EXPECT_EQ(Work::AssignLater, tend.AssignTask(Farmer(10, 14, field)));
    Complete(tend, farmers[1], 0);
    EXPECT_EQ(2, tend.workers.GetCount());
    EXPECT_TRUE(tend.DropLostWorkers());
    tend.AbortWorkers();
    EXPECT_EQ(0, tend.workers.GetCount());

    // Walled in by high land.
    std::vector<std::string> rows(NatureFixture::NatureMapSize, std::string(NatureFixture::NatureMapSize, '.'));
    for (int32_t x = 19; x <= 21; ++x)
    {
        rows[19][x] = '#';
        rows[21][x] = '#';
    }
    rows[20][19] = '#';
    rows[20][21] = '#';
    Picture(rows);
    EXPECT_EQ(Work::AssignNone, tend.AssignTask(Farmer(20, 20, field)));

    // An orchard's slot, message 2.
    OrchardDescription* grid = new OrchardDescription();
    Cache(grid, UniquePath(L"Fields", L"Orchard"));
    ComponentEntity* orchard = new ComponentEntity(Kind(L"Orchard", {ground, employer, grid}));
    orchard->GetComponent<MapComponent>()->SetRect(12, 4, 2, 2, 0);
    entities->AddEntity(orchard, ComponentDescription::NoUpdateGroup);
    reader.names[orchard] = "orchard";
    TendArea trees(orchard, TendArea::KindOrchard);
    CitizenComponent* picker = Farmer(12, 9, orchard);
    EXPECT_EQ(Work::AssignLater, trees.AssignTask(picker));
    OrchardComponent::OrchardSlot slot;
    slot.tile = At(13, 5);
    orchard->GetComponent<OrchardComponent>()->slots.Add(slot);
    ASSERT_EQ(Work::AssignQueued, trees.AssignTask(picker));
    EXPECT_TRUE(TaskHas(Task(picker), "tell orchard ? 2 with none 0")) << Joined(Task(picker));
}

// Planting hands out the next pending record with the one after it (a row's last tile with the next row's first),
// the last one alone; an aborted task gives both back, a finished one only releases them, a lost worker's records
// are pending again; with nothing pending and nobody at work the remaining empty records are done.
TEST_F(CropFields, PlantingPairsRecordsInOrderAndGivesAbortedOnesBack)
{
    ComponentEntity* field = Field(4, 4, 3, 3);
    field->GetComponent<WorkComponent>()->workerLimit = 2;
    CropFieldComponent& values = FieldOf(field);
    values.ToggleControl(CropFieldComponent::ControlPlant);
    Step(field);
    PlantArea& planting = *dynamic_cast<PlantArea*>(WorkOf(field));
    ASSERT_EQ(9, planting.tiles.pending.GetCount());

    CitizenComponent* a = Farmer(10, 10, field);
    CitizenComponent* b = Farmer(10, 11, field);
    CitizenComponent* c = Farmer(10, 12, field);
    ASSERT_EQ(Work::AssignQueued, planting.AssignTask(a));
    ASSERT_EQ(Work::AssignQueued, planting.AssignTask(b));
    ASSERT_EQ(Work::AssignQueued, planting.AssignTask(c));
    EXPECT_EQ(Work::AssignLater, planting.AssignTask(Farmer(10, 13, field)));
    const TaskSteps::Steps second = Task(b);
    EXPECT_TRUE(TaskHas(second, "plant crop tile " + std::to_string(At(6, 4)))) << Joined(second);
    EXPECT_TRUE(TaskHas(second, "plant crop tile " + std::to_string(At(4, 5)))) << Joined(second);
    EXPECT_TRUE(TaskHas(second, "complete " + std::to_string(planting.id) + " ")) << Joined(second);
    EXPECT_TRUE(TaskHas(second, std::to_string(Argument(2, 3)))) << Joined(second);
    for (int32_t element = 0; element < 6; ++element)
        EXPECT_EQ(0, planting.tiles.pending[element]) << element;

    planting.OnTaskAbort(a, nullptr, Argument(0, 1));
    EXPECT_EQ(1, planting.tiles.pending[0]);
    EXPECT_EQ(1, planting.tiles.pending[1]);
    Complete(planting, b, Argument(2, 3));
    EXPECT_EQ(0, planting.tiles.pending[2]);
    EXPECT_FALSE(planting.tiles.IsHandedOut(2));
    // c's stack lost its task.
    c->GetCharacter()->actions.AbortAll();
    planting.DropLostWorkers();
    EXPECT_TRUE(planting.tiles.pending[4] == 1 && planting.tiles.pending[5] == 1);
    EXPECT_FALSE(planting.tiles.IsHandedOut(4));
    EXPECT_TRUE(planting.DropLostWorkers());
    field->GetComponent<WorkComponent>()->workerLimit = 3;

    CitizenComponent* d = Farmer(11, 10, field);
    ASSERT_EQ(Work::AssignQueued, planting.AssignTask(d));
    ASSERT_EQ(Work::AssignQueued, planting.AssignTask(a));
    ASSERT_EQ(Work::AssignQueued, planting.AssignTask(c));
    CitizenComponent* e = Farmer(11, 11, field);
    ASSERT_EQ(Work::AssignQueued, planting.AssignTask(e));
    EXPECT_TRUE(TaskHas(Task(e), std::to_string(Argument(8, 9)))) << Joined(Task(e));
    EXPECT_EQ(Work::AssignLater, planting.AssignTask(Farmer(11, 12, field)));
    EXPECT_EQ(CropFieldComponent::TileEmpty, values.tiles[0].state);
    planting.AbortWorkers();
    EXPECT_FALSE(planting.HasWorkers());
    for (int32_t element = 0; element < 9; ++element)
        planting.tiles.pending[element] = 0;
    EXPECT_EQ(Work::AssignLater, planting.AssignTask(a));
    int32_t empty = 0;
    int32_t planted = 0;
    int32_t done = 0;
    values.CountTiles(empty, planted, done);
    EXPECT_EQ(0, empty);
    EXPECT_EQ(9, done);
}

// Harvesting offers nothing but pickups while food is at its limit and shows it; otherwise it reaps the next record
// with its partner, alone when the partner is reserved or empty; a reserved crop is passed over and a record without
// a crop leaves the pending list.
TEST_F(CropFields, HarvestingReapsCropsAndKeepsToTheStockLimit)
{
    ComponentEntity* field = Field(4, 4, 3, 2);
    CropFieldComponent& values = FieldOf(field);
    values.ToggleControl(CropFieldComponent::ControlPlant);
    Step(field);
    PlantAll(field, 1.0f);
    Step(field);
    values.ToggleControl(CropFieldComponent::ControlHarvest);
    Step(field);
    HarvestArea& harvest = *dynamic_cast<HarvestArea*>(WorkOf(field));
    ASSERT_EQ(6, harvest.tiles.pending.GetCount());
    for (int32_t i = 0; i < 6; ++i)
        reader.names[values.tiles[i].cropEntity] = "crop" + std::to_string(i);

    town.SetClassLimit(TownManager::ClassFood, 0);
    EXPECT_EQ(Work::AssignLater, harvest.AssignTask(Farmer(10, 10, field)));
    EXPECT_NE(0u, field->GetComponent<StatusIconComponent>()->GetStatusBits() &
                      (1u << WorkPlaceComponent::StatusStockFull));
    town.SetClassLimit(TownManager::ClassFood, 1000);

    values.tiles[0].cropResource->ChangeFlags(NaturalResourceComponent::HeldFlag, 0);
    values.tiles[2].cropResource->ChangeFlags(NaturalResourceComponent::HeldFlag, 0);
    entities->DestroyEntity(values.tiles[4].cropEntity);
    CitizenComponent* a = Farmer(10, 10, field);
    ASSERT_EQ(Work::AssignQueued, harvest.AssignTask(a));
    EXPECT_EQ(0u, field->GetComponent<StatusIconComponent>()->GetStatusBits() &
                      (1u << WorkPlaceComponent::StatusStockFull));
    const TaskSteps::Steps steps = Task(a);
    EXPECT_TRUE(TaskHas(steps, "remove crop1")) << Joined(steps);
    EXPECT_FALSE(TaskHas(steps, "remove crop2")) << Joined(steps);
    EXPECT_TRUE(TaskHas(steps, std::to_string(Argument(1, 6)))) << Joined(steps);
    CitizenComponent* b = Farmer(10, 11, field);
    ASSERT_EQ(Work::AssignQueued, harvest.AssignTask(b));
    EXPECT_TRUE(TaskHas(Task(b), "remove crop3")) << Joined(Task(b));
    EXPECT_TRUE(TaskHas(Task(b), std::to_string(Argument(3, 6)))) << Joined(Task(b));
    CitizenComponent* c = Farmer(10, 12, field);
    ASSERT_EQ(Work::AssignQueued, harvest.AssignTask(c));
    EXPECT_TRUE(TaskHas(Task(c), std::to_string(Argument(5, 6)))) << Joined(Task(c));
    EXPECT_EQ(0, harvest.tiles.pending[4]);
    EXPECT_FALSE(harvest.tiles.IsHandedOut(4));
    EXPECT_EQ(1, harvest.tiles.pending[0]);
    EXPECT_EQ(1, harvest.tiles.pending[2]);
}

// The field's Works come back from their stored forms, and damaged copies load soundly or not at all; a planting
// saved with a worker whose task was then lost gives that worker's records to the next farmer.
TEST_F(CropFields, TheWorksRoundTripAndLostPlantersGiveTheirRecordsBack)
{
    ComponentEntity* field = Field(4, 4, 3, 2);
    field->GetComponent<WorkComponent>()->workerLimit = 4;
    FieldOf(field).ToggleControl(CropFieldComponent::ControlPlant);
    Step(field);
    PlantArea& planting = *dynamic_cast<PlantArea*>(WorkOf(field));
    CitizenComponent* planter = Farmer(10, 10, field);
    ASSERT_EQ(Work::AssignQueued, planting.AssignTask(planter));
    TendArea tend(field, TendArea::KindOrchard);
    tend.workers.Add(planter);
    HarvestArea harvest(field);
    harvest.tiles.HandOut(planter, 4, 5);

    struct Case
    {
        const char* name;
        Work* work;
        std::function<Work*()> make;
        std::function<void(Work&)> check;
    };
    const Case cases[] = {
        {"plant", &planting, [] { return new PlantArea(); },
         [this](Work& w) {
             const PlantArea& p = static_cast<PlantArea&>(w);
             EXPECT_EQ(crop, p.crop.Get());
             ASSERT_EQ(6, p.tiles.pending.GetCount());
             EXPECT_EQ(0, p.tiles.pending[1]);
             EXPECT_EQ(1, p.tiles.pending[2]);
             EXPECT_EQ(2, p.tiles.workers.GetCount());
         }},
        {"tend", &tend, [] { return new TendArea(); },
         [](Work& w) {
             EXPECT_EQ(TendArea::KindOrchard, static_cast<TendArea&>(w).kind);
             EXPECT_EQ(1, static_cast<TendArea&>(w).workers.GetCount());
         }},
        {"harvest", &harvest, [] { return new HarvestArea(); },
         [](Work& w) {
             const HarvestArea& h = static_cast<HarvestArea&>(w);
             ASSERT_EQ(6, h.tiles.pending.GetCount());
             EXPECT_TRUE(h.tiles.IsHandedOut(5));
         }},
    };
    // Loading makes copies of the entities the Works refer to; they go at the end.
    std::vector<ComponentEntity*> made;
    auto keep = [&made](Work& w) {
        made.push_back(w.workplace);
        if (auto* t = dynamic_cast<TendArea*>(&w))
            for (int32_t i = 0; i < t->workers.GetCount(); ++i)
                made.push_back(t->workers[i]->entity);
        std::vector<CitizenComponent*> held;
        if (auto* p = dynamic_cast<PlantArea*>(&w))
            held = p->tiles.Citizens();
        if (auto* h = dynamic_cast<HarvestArea*>(&w))
            held = h->tiles.Citizens();
        for (CitizenComponent* citizen : held)
            made.push_back(citizen->entity);
    };
    int32_t seed = 9700;
    for (const Case& c : cases)
    {
        const Bytes bytes = EntityFixture::Save([&](IO::Serializer& s) { c.work->Persist(s.GetStream()); });
        std::unique_ptr<Work> copy(c.make());
        ASSERT_TRUE(EntityFixture::Load(bytes, [&](IO::Serializer& s) { copy->Persist(s.GetStream()); })) << c.name;
        c.check(*copy);
        keep(*copy);
        Mutations::ForEachTruncation(bytes, [&](const Bytes& cut, size_t length) {
            std::unique_ptr<Work> shortened(c.make());
            EXPECT_FALSE(EntityFixture::Load(cut, [&](IO::Serializer& s) { shortened->Persist(s.GetStream()); }))
                << c.name << " " << length;
            keep(*shortened);
        });
        Mutations::Damage damage(++seed);
        for (int32_t round = 0; round < 150; ++round)
        {
            std::unique_ptr<Work> damaged(c.make());
            const bool loaded = EntityFixture::Load(damage.Copy(bytes, round),
                                                    [&](IO::Serializer& s) { damaged->Persist(s.GetStream()); });
            keep(*damaged);
            if (!loaded)
                continue;
            if (auto* t = dynamic_cast<TendArea*>(damaged.get()))
            {
                EXPECT_TRUE(t->kind == TendArea::KindCropField || t->kind == TendArea::KindOrchard) << round;
            }
            if (auto* p = dynamic_cast<PlantArea*>(damaged.get()))
            {
                for (auto entry = p->tiles.workers.GetFirst(); entry.IsValid(); entry.Next())
                    EXPECT_TRUE(entry->key >= 0 && entry->key < p->tiles.pending.GetCount()) << round;
            }
        }
    }
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    for (ComponentEntity* copy : made)
    {
        if (copy != nullptr && copy != field && copy != planter->entity)
            delete copy;
    }

    // The planter's task lost without a word (as a saved game's worker whose chain did not come back): its records
    // are pending again and go to the next farmer.
    Action* found = nullptr;
    ASSERT_TRUE(planting.HasWorker(planter, &found));
    static_cast<CompleteTask*>(found)->workId = 0;
    EXPECT_FALSE(planting.DropLostWorkers());
    EXPECT_EQ(1, planting.tiles.pending[0]);
    EXPECT_EQ(1, planting.tiles.pending[1]);
    CitizenComponent* next = Farmer(10, 11, field);
    ASSERT_EQ(Work::AssignQueued, planting.AssignTask(next));
    EXPECT_TRUE(planting.tiles.IsHandedOut(0));
    EXPECT_TRUE(planting.tiles.IsHandedOut(1));

    // A tend factor that is negative or no number is refused.
    for (float factor : {-0.5f, NAN})
    {
        CropFieldDescription bad;
        bad.tendFactor = factor;
        CropFieldDescription read;
        EXPECT_FALSE(NatureFixture::LoadBody(read, NatureFixture::SaveBody(bad))) << factor;
    }
}
