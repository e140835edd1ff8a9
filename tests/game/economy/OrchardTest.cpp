// Orchards: the slot grid, the states that move an orchard through planting, growing, replanting, harvesting and
// cutting down, the harvest check, the messages of the citizens' tasks, the controls, and the planting and picking
// Works with their stored forms.
#include "game/citizen/CitizenFixture.h"
#include "game/citizen/TaskSteps.h"
#include "game/entity/EntityFixture.h"

#include "citizen/ActionStack.h"
#include "citizen/CompleteTask.h"
#include "economy/ClearArea.h"
#include "economy/ClearAreaComponent.h"
#include "economy/FieldWorks.h"
#include "economy/OrchardComponent.h"
#include "economy/OrchardWorks.h"
#include "economy/WorkManager.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "entity/StatusIconComponent.h"
#include "world/nature/FruitComponent.h"
#include "Mutations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using CitizenFixture::CitizenLife;
using NatureFixture::Bytes;

namespace
{
    struct Orchards : CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            Picture(std::vector<std::string>(NatureFixture::NatureMapSize,
                                             std::string(NatureFixture::NatureMapSize, '.')));
            UseLaborers();
            keeper = NewProfession();
            machine = new StateMachineDescription();
            Cache(machine, UniquePath(L"Orchards", L"Machine"));
            icons = new StatusIconDescription();
            Cache(icons, UniquePath(L"Orchards", L"Icons"));
            employer = new WorkPlaceDescription();
            employer->profession = Object::ExternalPtr<Profession>(keeper);
            Cache(employer, UniquePath(L"Orchards", L"Employer"));
            ground = new MapDescription();
            ground->tileType = TileMap::LightFootprint;
            ground->occupyOnAdd = true;
            Cache(ground, UniquePath(L"Orchards", L"Ground"));
            clearing = new ClearAreaDescription();
            Cache(clearing, UniquePath(L"Orchards", L"Clearing"));
            grid = new OrchardDescription();
            grid->tendFactor = 0.25f;
            Cache(grid, UniquePath(L"Orchards", L"Grid"));
            RawMaterialDescription* material = new RawMaterialDescription();
            material->flags = RawMaterialDescription::FlagFood | RawMaterialDescription::FoodGroup2;
            Cache(material, UniquePath(L"Orchards", L"Apples"));
            apples = Kind(L"Apples", {material});
            reader.goods[apples] = "apples";
            FruitDescription* fruit = new FruitDescription();
            fruit->monthsToRipen = 2.0f;
            fruit->idealTemperature = 60.0f;
            fruit->temperatureRange = 40.0f;
            fruit->fruitTemplate = Object::ExternalPtr<ComponentDescription>(apples);
            Cache(fruit, UniquePath(L"Orchards", L"Fruit"));
            tree = Plant(DescribeResource(), {DescribeGrowth(), fruit});
            reader.goods[tree] = "tree";
            SetMonth(0);
        }

        void SetMonth(int32_t month)
        {
            *game->calendar = Calendar();
            game->calendar->Advance(System::Time(static_cast<float>(month) * Calendar::MonthSeconds + 1.0f));
        }

        // An orchard of the footprint in state 2 with the tree chosen, switched on or off.
        ComponentEntity* Orchard(int32_t x, int32_t y, int32_t width, int32_t height, bool on = true)
        {
            WorkDescription* work = new WorkDescription();
            work->defaultWorkers = 2;
            Cache(work, UniquePath(L"Orchards", L"Work"));
            ComponentEntity* entity =
                new ComponentEntity(Kind(L"Orchard", {ground, work, icons, machine, clearing, employer, grid}));
            entity->GetComponent<MapComponent>()->SetRect(x, y, width, height, 0);
            entities->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            map->SetBlocking(entity, x, y, width, height, System::String(), 0);
            reader.names[entity] = "orchard";
            OrchardComponent& values = ValuesOf(entity);
            values.tree = Object::ExternalPtr<ComponentDescription>(tree);
            values.enabled = on;
            StateMachine& states = Machine(entity);
            states.pendingState = OrchardComponent::InitialState;
            states.pendingTransition = -1;
            states.ApplyPending();
            return entity;
        }

        static OrchardComponent& ValuesOf(ComponentEntity* entity) { return *entity->GetComponent<OrchardComponent>(); }
        static StateMachine& Machine(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine;
        }
        static int32_t StateOf(ComponentEntity* entity) { return Machine(entity).GetState(); }
        static void Step(ComponentEntity* entity)
        {
            entity->GetComponent<StateMachineComponent>()->Tick(System::Time(1.0f));
        }
        static Work* WorkOf(ComponentEntity* entity) { return entity->GetComponent<WorkComponent>()->GetWork(); }

        // A grown tree with fruit of the ripeness on every slot of the orchard, each recorded by message 0.
        void PlantAll(ComponentEntity* orchard, float ripeness)
        {
            OrchardComponent& values = ValuesOf(orchard);
            for (int32_t i = 0; i < values.slots.GetCount(); ++i)
            {
                const int32_t tile = values.slots[i].tile;
                ComponentEntity* planted =
                    Place(tree, tile % NatureFixture::NatureMapSize, tile / NatureFixture::NatureMapSize);
                ResourceOf(planted).amount = 1.0f;
                planted->GetComponent<FruitComponent>()->ripeness = ripeness;
                reader.names[planted] = "tree" + std::to_string(i);
                values.OnMessage(OrchardComponent::MessagePlanted, nullptr, i, 0);
            }
        }

        // An orchard planted all over and grown, in state 10.
        ComponentEntity* Grown(int32_t x, int32_t y, int32_t width, int32_t height, float ripeness)
        {
            ComponentEntity* orchard = Orchard(x, y, width, height);
            Step(orchard);
            PlantAll(orchard, ripeness);
            Step(orchard);
            EXPECT_EQ(OrchardComponent::StateGrowing, StateOf(orchard));
            return orchard;
        }

        CitizenComponent* Keeper(int32_t x, int32_t y, ComponentEntity* orchard)
        {
            CitizenComponent* citizen = CitizenAt(x, y, 6.0f);
            citizen->SetProfession(keeper, nullptr);
            citizen->SetWorkplace(orchard);
            citizen->ToolUses = 100;
            return citizen;
        }

        static int32_t CountSet(const Collection::Array<uint8_t>& bytes)
        {
            int32_t set = 0;
            for (int32_t i = 0; i < bytes.GetCount(); ++i)
                set += bytes[i] != 0 ? 1 : 0;
            return set;
        }

        std::string TaskOf(CitizenComponent* citizen)
        {
            reader.citizen = citizen;
            std::string text;
            for (const std::string& step : reader.Queued())
                text += step + "; ";
            return text;
        }

        Profession* keeper = nullptr;
        StateMachineDescription* machine = nullptr;
        StatusIconDescription* icons = nullptr;
        WorkPlaceDescription* employer = nullptr;
        MapDescription* ground = nullptr;
        ClearAreaDescription* clearing = nullptr;
        OrchardDescription* grid = nullptr;
        ComponentDescription* apples = nullptr;
        ComponentDescription* tree = nullptr;
        TaskSteps::TaskReader reader;
    };
}

// Entering planting lays ceil(w / column spacing) x ceil(h / row spacing) slots row by row, frees the footprint,
// opens the work place by the switch and registers a PlantOrchard with nothing taken.
TEST_F(Orchards, PlantingLaysTheSlotGridRowByRow)
{
    struct Case
    {
        const char* name;
        int32_t width;
        int32_t height;
        int32_t columnSpacing;
        int32_t rowSpacing;
        std::vector<std::pair<int32_t, int32_t>> offsets;
    };
    const Case cases[] = {
        {"5 x 3 by 2", 5, 3, 2, 2, {{0, 0}, {2, 0}, {4, 0}, {0, 2}, {2, 2}, {4, 2}}},
        {"4 x 2 by 3 and 1", 4, 2, 3, 1, {{0, 0}, {3, 0}, {0, 1}, {3, 1}}},
    };
    int32_t x = 1;
    for (const Case& c : cases)
    {
        grid->columnSpacing = c.columnSpacing;
        grid->rowSpacing = c.rowSpacing;
        ComponentEntity* orchard = Orchard(x, 3, c.width, c.height, false);
        ValuesOf(orchard).ToggleControl(OrchardComponent::ControlPlant);
        Step(orchard);
        ASSERT_EQ(OrchardComponent::StatePlanting, StateOf(orchard)) << c.name;
        const OrchardComponent& values = ValuesOf(orchard);
        ASSERT_EQ(static_cast<int32_t>(c.offsets.size()), values.slots.GetCount()) << c.name;
        for (int32_t i = 0; i < values.slots.GetCount(); ++i)
        {
            const auto [dx, dy] = c.offsets[static_cast<size_t>(i)];
            EXPECT_EQ(At(x + dx, 3 + dy), values.slots[i].tile) << c.name << " " << i;
            EXPECT_EQ(OrchardComponent::SlotEmpty, values.slots[i].state);
        }
        EXPECT_EQ(nullptr, map->GetOccupant(At(x, 3))) << c.name;
        EXPECT_FALSE(orchard->GetComponent<WorkPlaceComponent>()->IsActive()) << c.name;
        const PlantOrchard* planting = dynamic_cast<PlantOrchard*>(WorkOf(orchard));
        ASSERT_NE(nullptr, planting) << c.name;
        EXPECT_EQ(values.slots.GetCount(), planting->taken.GetCount());
        EXPECT_EQ(0, CountSet(planting->taken));
        EXPECT_EQ(tree, planting->tree.Get());
        x += 6;
    }
}

// Idle goes to planting when switched on or ordered, never without a tree, and ignores the cutting down; all planted
// leads to growing with a TendArea in the tending months only; a lost tree sends growing to replanting and back once
// replanted; cutting down swaps the Work for a ClearArea of mask 0x401 and plants again once the area is clear.
TEST_F(Orchards, TheStatesFollowTheSlotsTheSeasonAndTheOrders)
{
    ComponentEntity* idle = Orchard(1, 1, 2, 2, false);
    Machine(idle).SendMessage(OrchardComponent::MessageCutDown);
    Step(idle);
    EXPECT_EQ(OrchardComponent::InitialState, StateOf(idle));
    ValuesOf(idle).tree = nullptr;
    ValuesOf(idle).enabled = true;
    Machine(idle).SendMessage(OrchardComponent::MessagePlantNow);
    Step(idle);
    EXPECT_EQ(OrchardComponent::InitialState, StateOf(idle));
    EXPECT_FALSE(idle->GetComponent<WorkPlaceComponent>()->IsActive());

    SetMonth(3);
    ComponentEntity* orchard = Orchard(4, 4, 3, 3);
    OrchardComponent& values = ValuesOf(orchard);
    Step(orchard);
    ASSERT_EQ(OrchardComponent::StatePlanting, StateOf(orchard));
    EXPECT_TRUE(orchard->GetComponent<WorkPlaceComponent>()->IsActive());
    PlantAll(orchard, 0.0f);
    Step(orchard);
    ASSERT_EQ(OrchardComponent::StateGrowing, StateOf(orchard));
    EXPECT_EQ(nullptr, dynamic_cast<PlantOrchard*>(WorkOf(orchard)));
    const TendArea* tending = dynamic_cast<TendArea*>(WorkOf(orchard));
    ASSERT_NE(nullptr, tending);
    EXPECT_EQ(TendArea::KindOrchard, tending->kind);
    for (const auto& [month, tends] : std::vector<std::pair<int32_t, bool>>{{0, false}, {9, false}, {1, true},
                                                                          {11, false}, {8, true}})
    {
        SetMonth(month);
        Step(orchard);
        EXPECT_EQ(tends, dynamic_cast<TendArea*>(WorkOf(orchard)) != nullptr) << month;
    }

    entities->DestroyEntity(values.slots[1].treeEntity);
    Step(orchard);
    ASSERT_EQ(OrchardComponent::StateReplanting, StateOf(orchard));
    EXPECT_EQ(OrchardComponent::SlotLost, values.slots[1].state);
    EXPECT_NE(nullptr, dynamic_cast<PlantOrchard*>(WorkOf(orchard)));
    Step(orchard);
    EXPECT_EQ(OrchardComponent::StateReplanting, StateOf(orchard));
    ComponentEntity* again = Place(tree, 6, 4);
    ResourceOf(again).amount = 1.0f;
    values.OnMessage(OrchardComponent::MessagePlanted, nullptr, 1, 0);
    Step(orchard);
    EXPECT_EQ(OrchardComponent::StateGrowing, StateOf(orchard));
    EXPECT_NE(nullptr, dynamic_cast<TendArea*>(WorkOf(orchard)));

    // Cut down: the trees go as any clearing's do, then the orchard plants anew.
    EXPECT_EQ(1, values.GetControlState(OrchardComponent::ControlCutDown));
    values.ToggleControl(OrchardComponent::ControlCutDown);
    Step(orchard);
    ASSERT_EQ(OrchardComponent::StateCuttingDown, StateOf(orchard));
    EXPECT_EQ(0, values.GetControlState(OrchardComponent::ControlCutDown));
    const ClearArea* cutting = dynamic_cast<ClearArea*>(WorkOf(orchard));
    ASSERT_NE(nullptr, cutting);
    EXPECT_TRUE(cutting->clearResources);
    EXPECT_FALSE(cutting->clearGround);
    EXPECT_TRUE(cutting->pickUpPiles);
    const int32_t cuttingId = cutting->id;
    EXPECT_TRUE(works.GetCategory(10).Find(cuttingId).IsValid());
    Step(orchard);
    EXPECT_EQ(OrchardComponent::StateCuttingDown, StateOf(orchard));
    for (int32_t i = 0; i < values.slots.GetCount(); ++i)
        entities->DestroyEntity(map->GetOccupant(values.slots[i].tile));
    Step(orchard);
    ASSERT_EQ(OrchardComponent::StatePlanting, StateOf(orchard));
    EXPECT_NE(nullptr, dynamic_cast<PlantOrchard*>(WorkOf(orchard)));
    EXPECT_EQ(nullptr, works.GetWork(cuttingId));
}

// The harvest starts when switched on, not yet harvested this year, and either warm in months 7 to 11 with any fruit
// or ripe above 0.99 in any month; it clears the picked flags and keeps the year, so that neither the check nor the
// order allows another one that year.
TEST_F(Orchards, TheHarvestCheckKeepsToTheSeasonTheRipenessAndTheYear)
{
    struct Case
    {
        const char* name;
        int32_t month;
        float temperature;
        float ripeness;
        bool on;
        bool harvests;
    };
    const Case cases[] = {
        {"warm in month 7, a little fruit", 7, 40.0f, 0.05f, true, true},
        {"warm in month 6, half ripe", 6, 40.0f, 0.5f, true, false},
        {"month 6, ripe", 6, 40.0f, 1.0f, true, true},
        {"cold in month 8, half ripe", 8, 20.0f, 0.5f, true, false},
        {"warm in month 9, no fruit", 9, 40.0f, 0.0f, true, false},
        {"switched off, ripe", 8, 40.0f, 1.0f, false, false},
    };
    int32_t x = 1;
    for (const Case& c : cases)
    {
        SetMonth(3);
        SetTemperature(c.temperature);
        ComponentEntity* orchard = Grown(x, 1, 3, 1, c.ripeness);
        OrchardComponent& values = ValuesOf(orchard);
        values.enabled = c.on;
        values.slots[0].picked = true;
        SetMonth(c.month);
        Step(orchard);
        EXPECT_EQ(c.harvests, StateOf(orchard) == OrchardComponent::StateHarvesting) << c.name;
        EXPECT_EQ(c.harvests ? game->calendar->GetYear() : OrchardComponent::NeverHarvested, values.lastHarvestYear)
            << c.name;
        EXPECT_EQ(!c.harvests, values.slots[0].picked) << c.name;
        x += 4;
    }

    // Harvested this year: the order and the check wait for the next one.
    SetTemperature(40.0f);
    SetMonth(3);
    ComponentEntity* orchard = Grown(1, 8, 3, 1, 1.0f);
    OrchardComponent& values = ValuesOf(orchard);
    values.lastHarvestYear = game->calendar->GetYear();
    Step(orchard);
    EXPECT_EQ(OrchardComponent::StateGrowing, StateOf(orchard));
    EXPECT_EQ(0, values.GetControlState(OrchardComponent::ControlHarvest));
    values.lastHarvestYear = game->calendar->GetYear() - 1;
    EXPECT_EQ(1, values.GetControlState(OrchardComponent::ControlHarvest));
    values.ToggleControl(OrchardComponent::ControlHarvest);
    EXPECT_EQ(OrchardComponent::StateHarvesting, StateOf(orchard));
    EXPECT_EQ(game->calendar->GetYear(), values.lastHarvestYear);
}

// Harvesting registers a HarvestOrchard pending the slots with trees and zones the footprint with the tree; it ends
// when the picked slots reach the planted ones, also when a picked tree was lost meanwhile (growing then sends the
// orchard on to replant it).
TEST_F(Orchards, AHarvestEndsWhenThePickedReachThePlanted)
{
    ComponentEntity* orchard = Grown(4, 4, 5, 1, 0.5f);
    OrchardComponent& values = ValuesOf(orchard);
    values.StartHarvest();
    Step(orchard);
    ASSERT_EQ(OrchardComponent::StateHarvesting, StateOf(orchard));
    const HarvestOrchard* harvest = dynamic_cast<HarvestOrchard*>(WorkOf(orchard));
    ASSERT_NE(nullptr, harvest);
    ASSERT_EQ(3, harvest->pending.GetCount());
    EXPECT_EQ(3, CountSet(harvest->pending));
    for (int32_t column = 4; column < 9; ++column)
        EXPECT_TRUE(map->HasZone(At(column, 4), tree)) << column;
    entities->DestroyEntity(values.slots[2].treeEntity);
    values.ValidateSlots();
    const HarvestOrchard fewer(orchard);
    ASSERT_EQ(3, fewer.pending.GetCount());
    EXPECT_EQ(0, fewer.pending[2]);
    EXPECT_EQ(1, fewer.pending[1]);

    values.OnMessage(OrchardComponent::MessagePicked, nullptr, 0, 0);
    Step(orchard);
    EXPECT_EQ(OrchardComponent::StateHarvesting, StateOf(orchard));
    values.OnMessage(OrchardComponent::MessagePicked, nullptr, 1, 0);
    entities->DestroyEntity(values.slots[1].treeEntity);
    Step(orchard);
    // Growing again, which finds the lost trees and goes on to replant them.
    EXPECT_EQ(OrchardComponent::StateReplanting, StateOf(orchard));
    EXPECT_NE(nullptr, dynamic_cast<PlantOrchard*>(WorkOf(orchard)));
}

// Message 0 records the tree on the slot's tile; 1 marks the slot picked and empties the tree's fruit, marked picked,
// which a tending then leaves as it is; 2 ripens the fruit by the tend factor's share; slots outside the orchard and
// tiles without a tree are ignored. The mean counts every slot and caps each fruit at 1. The controls follow the
// tree, the switch and the slots.
TEST_F(Orchards, TheTasksMessagesAndTheControls)
{
    ComponentEntity* orchard = Orchard(4, 4, 3, 1);
    OrchardComponent& values = ValuesOf(orchard);
    EXPECT_EQ(0.0f, values.GetAverageFruit());
    EXPECT_EQ(1, values.GetControlState(OrchardComponent::ControlPlant));
    EXPECT_EQ(OrchardComponent::ControlHasTree | OrchardComponent::ControlIsEnabled,
              values.GetControlState(OrchardComponent::ControlEnabled));
    EXPECT_EQ(0, values.GetControlState(OrchardComponent::ControlCutDown));
    EXPECT_EQ(0, values.GetControlState(7));
    Step(orchard);
    ASSERT_EQ(2, values.slots.GetCount());
    EXPECT_EQ(0, values.GetControlState(OrchardComponent::ControlPlant));

    ComponentEntity* first = Place(tree, 4, 4);
    ResourceOf(first).amount = 1.0f;
    FruitComponent& fruit = *first->GetComponent<FruitComponent>();
    for (int32_t index : {0, 2, -1})
        values.OnMessage(OrchardComponent::MessagePlanted, nullptr, index, 0);
    values.OnMessage(OrchardComponent::MessagePlanted, nullptr, 1, 0);
    EXPECT_EQ(OrchardComponent::SlotPlanted, values.slots[0].state);
    EXPECT_EQ(first, values.slots[0].treeEntity);
    EXPECT_EQ(&ResourceOf(first), values.slots[0].treeResource);
    EXPECT_EQ(&fruit, values.slots[0].fruit);
    EXPECT_EQ(OrchardComponent::SlotEmpty, values.slots[1].state);

    // A quarter of the two months' ripening at the ideal temperature.
    values.OnMessage(OrchardComponent::MessageTended, nullptr, 0, 0);
    values.OnMessage(OrchardComponent::MessageTended, nullptr, 1, 0);
    EXPECT_NEAR(0.25f, fruit.ripeness, 1e-4f);
    EXPECT_NEAR(0.125f, values.GetAverageFruit(), 1e-4f);
    fruit.ripeness = 3.0f;
    EXPECT_FLOAT_EQ(0.5f, values.GetAverageFruit());
    SetMonth(8);
    values.OnMessage(OrchardComponent::MessagePicked, nullptr, 0, 0);
    EXPECT_TRUE(values.slots[0].picked);
    EXPECT_TRUE(fruit.picked);
    EXPECT_EQ(0.0f, fruit.ripeness);
    values.OnMessage(OrchardComponent::MessagePicked, nullptr, 5, 0);
    values.OnMessage(9, nullptr, 0, 0);

    // Planting may be ordered again once no Work is registered and a slot waits for its tree.
    EXPECT_EQ(0, values.GetControlState(OrchardComponent::ControlPlant));
    orchard->GetComponent<WorkComponent>()->ClearWork();
    EXPECT_EQ(1, values.GetControlState(OrchardComponent::ControlPlant));
    EXPECT_EQ(1, values.GetControlState(OrchardComponent::ControlCutDown));
    values.ToggleControl(OrchardComponent::ControlEnabled);
    EXPECT_EQ(OrchardComponent::ControlHasTree, values.GetControlState(OrchardComponent::ControlEnabled));
    EXPECT_FALSE(orchard->GetComponent<WorkPlaceComponent>()->IsActive());
    values.tree = nullptr;
    EXPECT_EQ(0, values.GetControlState(OrchardComponent::ControlPlant));
    EXPECT_EQ(0, values.GetControlState(OrchardComponent::ControlEnabled));
}

// Planting hands out the first slot without a tree that is neither taken nor handed out, standing beside it, and
// tells the orchard message 0 with the slot; both hooks give the slot back, a lost worker's too; without a tree
// nothing is handed out, and the workers are aborted over a copy of their list.
TEST_F(Orchards, PlantingHandsOutTheFirstFreeSlot)
{
    ComponentEntity* orchard = Orchard(4, 4, 5, 3);
    orchard->GetComponent<WorkComponent>()->workerLimit = 3;
    OrchardComponent& values = ValuesOf(orchard);
    Step(orchard);
    PlantOrchard& planting = *dynamic_cast<PlantOrchard*>(WorkOf(orchard));
    ComponentEntity* standing = Place(tree, 4, 4);
    values.OnMessage(OrchardComponent::MessagePlanted, nullptr, 0, 0);
    ASSERT_NE(nullptr, standing);

    CitizenComponent* a = Keeper(12, 4, orchard);
    CitizenComponent* b = Keeper(12, 5, orchard);
    CitizenComponent* c = Keeper(12, 6, orchard);
    ASSERT_EQ(Work::AssignQueued, planting.AssignTask(a));
    const std::string task = TaskOf(a);
    EXPECT_NE(std::string::npos, task.find("plant tree tile " + std::to_string(At(6, 4)) + " for orchard")) << task;
    EXPECT_NE(std::string::npos, task.find("tell orchard ? 0 with none 1")) << task;
    EXPECT_NE(std::string::npos, task.find("complete " + std::to_string(planting.id) + " none 1")) << task;
    EXPECT_EQ(1, planting.taken[1]);
    ASSERT_EQ(Work::AssignQueued, planting.AssignTask(b));
    ASSERT_EQ(Work::AssignQueued, planting.AssignTask(c));
    EXPECT_EQ(1, planting.taken[3]);

    planting.OnTaskAbort(a, nullptr, 1);
    EXPECT_EQ(0, planting.taken[1]);
    EXPECT_FALSE(planting.workers.Find(1).IsValid());
    Action* found = nullptr;
    ASSERT_TRUE(planting.HasWorker(b, &found));
    static_cast<CompleteTask*>(found)->workId = 0;
    EXPECT_FALSE(planting.OnTaskComplete(b, nullptr, 2));
    EXPECT_EQ(0, planting.taken[2]);
    ASSERT_TRUE(planting.HasWorker(c, &found));
    static_cast<CompleteTask*>(found)->workId = 0;
    EXPECT_FALSE(planting.DropLostWorkers());
    EXPECT_EQ(0, planting.taken[3]);
    EXPECT_TRUE(planting.DropLostWorkers());

    ASSERT_EQ(Work::AssignQueued, planting.AssignTask(a));
    ASSERT_EQ(Work::AssignQueued, planting.AssignTask(b));
    EXPECT_EQ(2, planting.workers.GetCount());
    planting.AbortWorkers();
    EXPECT_FALSE(planting.HasWorkers());
    EXPECT_EQ(0, CountSet(planting.taken));

    planting.tree = nullptr;
    EXPECT_EQ(Work::AssignLater, planting.AssignTask(a));
}

// Picking offers nothing but pickups while food is at its limit and shows it; otherwise it picks the next pending
// slot with a tree not held by another task, leaving the fruit's good on even slots only, as large as the fruit is
// ripe; a slot without a tree leaves the list and an aborted pick makes its slot pending again.
TEST_F(Orchards, PickingKeepsToTheStockLimitAndLeavesGoodsOnEvenSlots)
{
    ComponentEntity* orchard = Grown(4, 4, 7, 1, 0.5f);
    OrchardComponent& values = ValuesOf(orchard);
    values.StartHarvest();
    Step(orchard);
    HarvestOrchard& harvest = *dynamic_cast<HarvestOrchard*>(WorkOf(orchard));
    orchard->GetComponent<WorkComponent>()->workerLimit = 4;
    ASSERT_EQ(4, harvest.pending.GetCount());

    town.SetClassLimit(TownManager::ClassFood, 0);
    EXPECT_EQ(Work::AssignLater, harvest.AssignTask(Keeper(12, 10, orchard)));
    EXPECT_NE(0u, orchard->GetComponent<StatusIconComponent>()->GetStatusBits() &
                      (1u << WorkPlaceComponent::StatusStockFull));
    town.SetClassLimit(TownManager::ClassFood, 1000);

    ResourceOf(values.slots[0].treeEntity).ChangeFlags(NaturalResourceComponent::HeldFlag, 0);
    entities->DestroyEntity(values.slots[1].treeEntity);
    values.slots[2].fruit->ripeness = 0.75f;
    CitizenComponent* a = Keeper(12, 10, orchard);
    ASSERT_EQ(Work::AssignQueued, harvest.AssignTask(a));
    const std::string even = TaskOf(a);
    EXPECT_NE(std::string::npos, even.find("create apples x0.75")) << even;
    EXPECT_NE(std::string::npos, even.find("tell orchard ? 1 with none 2")) << even;
    EXPECT_NE(std::string::npos, even.find("complete " + std::to_string(harvest.id) + " none 2")) << even;
    EXPECT_EQ(0, harvest.pending[1]);
    EXPECT_EQ(1, harvest.pending[0]);
    CitizenComponent* b = Keeper(12, 11, orchard);
    ASSERT_EQ(Work::AssignQueued, harvest.AssignTask(b));
    const std::string odd = TaskOf(b);
    EXPECT_EQ(std::string::npos, odd.find("create")) << odd;
    EXPECT_NE(std::string::npos, odd.find("tell orchard ? 1 with none 3")) << odd;
    EXPECT_EQ(Work::AssignLater, harvest.AssignTask(Keeper(12, 12, orchard)));

    harvest.OnTaskAbort(a, nullptr, 2);
    EXPECT_EQ(1, harvest.pending[2]);
    harvest.AbortWorkers();
    EXPECT_EQ(1, harvest.pending[3]);
    EXPECT_FALSE(harvest.HasWorkers());
}

// The orchard's Works come back from their stored forms, and damaged copies load soundly or not at all: a worker's
// slot outside the bytes, a byte other than 0 or 1, or a count beyond the bytes fails the block.
TEST_F(Orchards, TheWorksRoundTripAndRefuseDamagedCopies)
{
    ComponentEntity* orchard = Grown(4, 4, 5, 3, 0.5f);
    orchard->GetComponent<WorkComponent>()->workerLimit = 4;
    CitizenComponent* worker = Keeper(12, 10, orchard);
    PlantOrchard planting(orchard, tree);
    planting.taken[4] = 1;
    planting.workers.Insert(4, worker);
    HarvestOrchard harvest(orchard);
    harvest.pending[1] = 0;
    harvest.workers.Insert(1, worker);

    struct Case
    {
        const char* name;
        Work* work;
        std::function<Work*()> make;
        std::function<const Collection::Array<uint8_t>&(Work&)> bytes;
    };
    const Case cases[] = {
        {"plant", &planting, [] { return new PlantOrchard(); },
         [](Work& w) -> const Collection::Array<uint8_t>& { return static_cast<PlantOrchard&>(w).taken; }},
        {"harvest", &harvest, [] { return new HarvestOrchard(); },
         [](Work& w) -> const Collection::Array<uint8_t>& { return static_cast<HarvestOrchard&>(w).pending; }},
    };
    std::vector<ComponentEntity*> made;
    auto keep = [&made](Work& w) {
        made.push_back(w.workplace);
        auto* slots = dynamic_cast<OrchardSlotWork<Work>*>(&w);
        auto* picks = dynamic_cast<OrchardSlotWork<AutoPickupWork>*>(&w);
        const Collection::Map<int32_t, CitizenComponent*>* held =
            slots != nullptr ? &slots->workers : picks != nullptr ? &picks->workers : nullptr;
        for (auto entry = held->GetFirst(); entry.IsValid(); entry.Next())
            made.push_back(entry->value->entity);
    };
    int32_t seed = 9800;
    for (const Case& c : cases)
    {
        const Bytes bytes = EntityFixture::Save([&](IO::Serializer& s) { c.work->Persist(s.GetStream()); });
        std::unique_ptr<Work> copy(c.make());
        ASSERT_TRUE(EntityFixture::Load(bytes, [&](IO::Serializer& s) { copy->Persist(s.GetStream()); })) << c.name;
        const Collection::Array<uint8_t>& read = c.bytes(*copy);
        const Collection::Array<uint8_t>& kept = c.bytes(*c.work);
        ASSERT_EQ(kept.GetCount(), read.GetCount()) << c.name;
        for (int32_t i = 0; i < kept.GetCount(); ++i)
            EXPECT_EQ(kept[i], read[i]) << c.name << " " << i;
        if (auto* plant = dynamic_cast<PlantOrchard*>(copy.get()))
        {
            EXPECT_EQ(tree, plant->tree.Get());
        }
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
            const Collection::Array<uint8_t>& flags = c.bytes(*damaged);
            for (int32_t i = 0; i < flags.GetCount(); ++i)
                EXPECT_LE(flags[i], 1) << c.name << " " << round;
        }
    }
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    for (ComponentEntity* copy : made)
    {
        if (copy != nullptr && copy != orchard && copy != worker->entity)
            delete copy;
    }

    // The worker's slot comes back to the live Works when the worker is lost; a slot index beyond the orchard's is
    // never used.
    planting.taken.SetCount(40, uint8_t(0));
    EXPECT_FALSE(planting.DropLostWorkers());
    EXPECT_EQ(0, planting.taken[4]);
    EXPECT_FALSE(harvest.DropLostWorkers());
    EXPECT_EQ(1, harvest.pending[1]);
    EXPECT_EQ(Work::AssignLater, planting.AssignTask(Keeper(12, 11, orchard)));

    // A tend factor that is negative or no number, or a spacing below 1, is refused.
    for (float factor : {-0.5f, NAN})
    {
        OrchardDescription bad;
        bad.tendFactor = factor;
        OrchardDescription loaded;
        EXPECT_FALSE(NatureFixture::LoadBody(loaded, NatureFixture::SaveBody(bad))) << factor;
    }
}
