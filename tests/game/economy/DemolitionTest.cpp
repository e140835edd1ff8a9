// A building's life cycle from the player's removal order on, on a walkable picture of the citizens' map: emptying,
// dismantling, salvage and what takes the footprint, cancelling, damage, the ruin and its rebuild, the stored form.
#include "game/citizen/CitizenFixture.h"

#include "citizen/ActionStack.h"
#include "citizen/CompleteTask.h"
#include "economy/BuildComponent.h"
#include "economy/ClearStorage.h"
#include "economy/ConstructionWorks.h"
#include "economy/DestroyComponent.h"
#include "economy/WorkManager.h"
#include "entity/DecalComponent.h"
#include "entity/InteractComponent.h"
#include "entity/ModelDescription.h"
#include "entity/StateMachineComponent.h"
#include "entity/StatusIconComponent.h"
#include "game/entity/EntityFixture.h"
#include "Mutations.h"
#include "object/InternalPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using CitizenFixture::CitizenLife;
using NatureFixture::Bytes;

namespace
{
    // A pile in the world: its tile and units.
    struct LyingPile
    {
        int32_t x;
        int32_t y;
        int32_t amount;
        bool operator==(const LyingPile& other) const
        {
            return x == other.x && y == other.y && amount == other.amount;
        }
    };

    std::ostream& operator<<(std::ostream& out, const LyingPile& pile)
    {
        return out << "(" << pile.x << "," << pile.y << ": " << pile.amount << ")";
    }

    struct Demolition : CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            Picture(std::vector<std::string>(24, std::string(24, '.')));
            laborer = UseLaborers();
            builder = NewProfession();
            professions->builder = Object::ExternalPtr<Profession>(builder);
            smith = NewProfession();
            wood = PileGood(RawMaterialDescription::FlagWood);
            stone = PileGood(RawMaterialDescription::FlagStone);
            stone->GetDescription<RawMaterialDescription>()->storageSize = 2;
            machine = new StateMachineDescription();
            Cache(machine, UniquePath(L"Demolition", L"Machine"));
            icons = new StatusIconDescription();
            Cache(icons, UniquePath(L"Demolition", L"Icons"));
            plot = new MapDescription();
            plot->tileType = TileMap::LightFootprint;
            plot->occupyOnAdd = true;
            Cache(plot, UniquePath(L"Demolition", L"Plot"));
            // A footprint that takes its tiles only once its ground is cleared, as a site's does: what lies on it
            // stays when the entity arrives.
            openPlot = new MapDescription();
            Cache(openPlot, UniquePath(L"Demolition", L"OpenPlot"));
        }

        // A good whose piles lie on one tile each.
        ComponentDescription* PileGood(uint32_t flags)
        {
            RawMaterialDescription* material = new RawMaterialDescription();
            material->flags = flags;
            Cache(material, UniquePath(L"Demolition", L"Material"));
            return Kind(L"Good", {model, footprint, material});
        }

        // The life cycle of a kind: the target, the lowest damage stage.
        DestroyDescription* Life(ComponentDescription* target = nullptr, int32_t lowest = 0)
        {
            DestroyDescription* life = new DestroyDescription();
            life->target = Object::ExternalPtr<ComponentDescription>(target);
            life->lowestDamageStage = lowest;
            Cache(life, UniquePath(L"Demolition", L"Life"));
            return life;
        }

        // A building kind: four stages, a footprint, a storage of its own (wood, 40 units), two build points, a work of
        // three, the icons and the machine, the smith's work place, the cost (unless no steps are asked for: then
        // no BuildComponent, the storage location opening it), the life cycle.
        ComponentDescription* BuildingKind(std::vector<std::pair<ComponentDescription*, int32_t>> materials,
                                           int32_t steps, DestroyDescription* life, MapDescription* ground = nullptr,
                                           Description* extra = nullptr)
        {
            ModelDescription* stages = new ModelDescription();
            stages->modelSets.SetCount(2);
            for (int32_t set = 0; set < 2; ++set)
                for (int32_t i = 0; i < 4; ++i)
                    stages->modelSets[set].meshes.Add(mesh);
            stages->defaultMeshVariant = 3;
            Cache(stages, UniquePath(L"Demolition", L"Stages"));
            StorageDescription* own = new StorageDescription();
            own->acceptedMask = RawMaterialDescription::FlagWood;
            own->capacity = 40;
            Cache(own, UniquePath(L"Demolition", L"Own"));
            InteractDescription* interact = new InteractDescription();
            for (int32_t x : {7, 10})
                interact->buildPoints.Add(InteractPoint{TileCentre(x, 8), Math::Vector3(0.0f, 1.0f, 0.0f)});
            interact->usePoints.Add(InteractPoint{TileCentre(7, 9), Math::Vector3(0.0f, 1.0f, 0.0f)});
            Cache(interact, UniquePath(L"Demolition", L"Points"));
            WorkDescription* work = new WorkDescription();
            work->defaultWorkers = 3;
            Cache(work, UniquePath(L"Demolition", L"Work"));
            std::vector<Description*> parts = {stages, ground != nullptr ? ground : plot, own, interact, work, icons,
                                               machine};
            if (steps > 0)
            {
                WorkPlaceDescription* employer = new WorkPlaceDescription();
                employer->profession = Object::ExternalPtr<Profession>(smith);
                Cache(employer, UniquePath(L"Demolition", L"Employer"));
                BuildDescription* cost = new BuildDescription();
                for (const auto& [good, amount] : materials)
                    cost->materials.Add(
                        BuildDescription::Material{Object::ExternalPtr<ComponentDescription>(good), amount});
                cost->steps = steps;
                Cache(cost, UniquePath(L"Demolition", L"Cost"));
                parts.push_back(cost);
                parts.push_back(employer);
            }
            else
            {
                StorageLocationDescription* location = new StorageLocationDescription();
                Cache(location, UniquePath(L"Demolition", L"Location"));
                parts.push_back(location);
            }
            if (extra != nullptr)
                parts.push_back(extra);
            parts.push_back(life);
            ComponentDescription* kind = new ComponentDescription();
            for (Description* part : parts)
                kind->descriptions.Add(Object::ExternalPtr<Description>(part));
            Cache(kind, UniquePath(L"Kinds", L"Building"));
            return kind;
        }

        // The kind's entity on the 2 x 2 rectangle at (8, 8), in the world, its first state entered.
        ComponentEntity* Place(ComponentDescription* kind, int32_t rotation = 0)
        {
            ComponentEntity* building = new ComponentEntity(kind);
            building->GetComponent<MapComponent>()->SetRect(8, 8, 2, 2, rotation);
            entities->AddEntity(building, ComponentDescription::NoUpdateGroup);
            Machine(building).ApplyPending();
            return building;
        }

        // The kind's building, its materials delivered and every step done: operating, its storage its own.
        ComponentEntity* Finished(ComponentDescription* kind)
        {
            ComponentEntity* building = Place(kind);
            BuildComponent* build = building->GetComponent<BuildComponent>();
            StorageComponent* storage = building->GetComponent<StorageComponent>();
            for (int32_t k = 0; k < build->GetMaterialCount(); ++k)
                storage->AddAmount(build->GetMaterial(k), build->GetRequiredAmount(k));
            Tick(building);
            build->stepsDone = build->GetRequiredSteps();
            Tick(building);
            EXPECT_EQ(DestroyComponent::StateOperating, State(building));
            return building;
        }

        // A citizen on the tile with room for 100 units.
        CitizenComponent* Carrier(int32_t x, int32_t y)
        {
            CitizenComponent* citizen = CitizenAt(x, y, 6.0f);
            citizen->entity->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, 100);
            return citizen;
        }

        static StateMachine& Machine(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine;
        }
        static int32_t State(ComponentEntity* entity) { return Machine(entity).GetState(); }
        static void Tick(ComponentEntity* entity, float seconds = 0.1f)
        {
            Machine(entity).Process(System::Time(seconds), true, true);
        }
        static DestroyComponent* Life(ComponentEntity* entity) { return entity->GetComponent<DestroyComponent>(); }
        static Work* WorkOf(ComponentEntity* entity) { return entity->GetComponent<WorkComponent>()->GetWork(); }
        static bool BeingRemovedIcon(ComponentEntity* entity)
        {
            return entity->GetComponent<StatusIconComponent>()->IsStatusSet(DestroyComponent::StatusBeingRemoved);
        }
        static int32_t Shown(ComponentEntity* entity) { return entity->GetComponent<ModelComponent>()->meshVariant; }
        // The dismantling steps still missing, each sent as the builders' steps are.
        static void Dismantle(ComponentEntity* entity)
        {
            Machine(entity).ApplyPending();
            DestroyComponent* life = Life(entity);
            while (life->dismantleDone < life->dismantleRequired)
                life->OnMessage(DestroyComponent::MessageStep, nullptr, 0, 0);
            Tick(entity);
        }

        // The piles of the good in the world, in the order they were made.
        std::vector<LyingPile> Piles(const ComponentDescription* good) const
        {
            std::vector<LyingPile> piles;
            for (int32_t i = 0; i < entities->GetEntityCount(); ++i)
            {
                const ComponentEntity* entity = entities->GetEntity(i);
                const RawMaterialComponent* pile = entity->GetComponent<RawMaterialComponent>();
                if (pile == nullptr || entity->IsRemoved() || entity->componentDescription.Get() != good)
                    continue;
                const MapComponent* place = entity->GetComponent<MapComponent>();
                piles.push_back(LyingPile{place->x, place->y, pile->amount});
            }
            return piles;
        }
        // The entities of the kind in the world.
        std::vector<ComponentEntity*> Standing(const ComponentDescription* kind) const
        {
            std::vector<ComponentEntity*> found;
            for (int32_t i = 0; i < entities->GetEntityCount(); ++i)
            {
                ComponentEntity* entity = entities->GetEntity(i);
                if (!entity->IsRemoved() && entity->componentDescription.Get() == kind)
                    found.push_back(entity);
            }
            return found;
        }

        Profession* laborer = nullptr;
        Profession* builder = nullptr;
        Profession* smith = nullptr;
        ComponentDescription* wood = nullptr;
        ComponentDescription* stone = nullptr;
        StateMachineDescription* machine = nullptr;
        StatusIconDescription* icons = nullptr;
        MapDescription* plot = nullptr;
        MapDescription* openPlot = nullptr;
    };
}

// A finished building with nothing stored goes from the order to dismantling within the call: builders take it down
// in steps × parts / 2 steps, then it leaves the world and half of each material lies on its footprint.
TEST_F(Demolition, AFinishedBuildingWithNothingStoredIsTakenDownAndLeavesHalfItsMaterials)
{
    ComponentEntity* building = Finished(BuildingKind({{wood, 5}}, 10, Life()));
    DestroyComponent* life = Life(building);
    EXPECT_FALSE(life->IsBeingRemoved());
    // Its smith is let go; a building being removed shows no missing workers.
    CitizenComponent* worker = Carrier(2, 2);
    worker->SetProfession(smith, building);
    ASSERT_EQ(1, building->GetComponent<WorkPlaceComponent>()->GetWorkerCount());
    life->RequestRemoval();
    ASSERT_EQ(DestroyComponent::StateDismantling, State(building));
    EXPECT_TRUE(life->IsBeingRemoved());
    EXPECT_TRUE(BeingRemovedIcon(building));
    EXPECT_EQ(nullptr, worker->Workplace.Get());
    EXPECT_FALSE(
        building->GetComponent<StatusIconComponent>()->IsStatusSet(WorkPlaceComponent::StatusNoWorkers));
    EXPECT_TRUE(life->salvage);
    EXPECT_EQ(5, life->dismantleRequired);
    EXPECT_TRUE(building->GetComponent<WorkPlaceComponent>()->IsInBuilderMode());
    const BuildStructure* taking = Object::InternalPtr<BuildStructure>::Cast(WorkOf(building));
    ASSERT_NE(nullptr, taking);
    EXPECT_TRUE(taking->dismantle);
    EXPECT_TRUE(works.GetCategory(BuildComponent::JobCategory).Find(taking->id).IsValid());
    EXPECT_TRUE(works.GetProfessionList(builder)->Find(taking->id).IsValid());

    // A second order changes nothing; four steps of five do not take it down.
    life->OnMessage(DestroyComponent::MessageStep, nullptr, 0, 0);
    life->RequestRemoval();
    EXPECT_EQ(DestroyComponent::StateDismantling, State(building));
    EXPECT_EQ(1, life->dismantleDone);
    for (int32_t step = 1; step < 4; ++step)
        life->OnMessage(DestroyComponent::MessageStep, nullptr, 0, 0);
    Tick(building);
    EXPECT_FALSE(building->IsRemoved());

    const int32_t id = taking->id;
    Dismantle(building);
    EXPECT_TRUE(building->IsRemoved());
    EXPECT_FALSE(works.Contains(id));
    EXPECT_EQ((std::vector<LyingPile>{{8, 8, 2}}), Piles(wood));
}

// Stored goods are carried away first: the building waits for an empty storage and for its last carrier to report.
TEST_F(Demolition, StoredGoodsAreCarriedAwayBeforeTheBuildersCome)
{
    ComponentEntity* building = Finished(BuildingKind({{wood, 5}}, 10, Life()));
    StorageComponent* storage = building->GetComponent<StorageComponent>();
    storage->AddAmount(wood, 3);
    StorageAt(16, 9, RawMaterialDescription::FlagWood);
    Life(building)->RequestRemoval();
    ASSERT_EQ(DestroyComponent::StateEmptying, State(building));
    EXPECT_TRUE(BeingRemovedIcon(building));
    ClearStorage* emptying = Object::InternalPtr<ClearStorage>::Cast(WorkOf(building));
    ASSERT_NE(nullptr, emptying);
    EXPECT_TRUE(works.GetProfessionList(laborer)->Find(emptying->id).IsValid());
    for (int32_t category = 1; category <= 14; ++category)
        EXPECT_FALSE(works.GetCategory(category).Find(emptying->id).IsValid()) << category;

    CitizenComponent* carrier = Carrier(4, 4);
    ASSERT_EQ(Work::AssignQueued, emptying->AssignTask(carrier));
    // Taken out, but the carrier has not reported yet.
    storage->Release(wood, 3);
    storage->RemoveAmount(wood, 3);
    Tick(building);
    EXPECT_EQ(DestroyComponent::StateEmptying, State(building));
    const int32_t id = emptying->id;
    emptying->OnTaskComplete(carrier, nullptr, 0);
    Tick(building);
    EXPECT_EQ(DestroyComponent::StateDismantling, State(building));
    EXPECT_FALSE(works.Contains(id));
    EXPECT_NE(nullptr, Object::InternalPtr<BuildStructure>::Cast(WorkOf(building)));
}

// Cancelling clears the icon and the work and goes back by the stage the model shows: emptying only to operating,
// dismantling to clearing (nothing shown), building (a stage) or operating (finished); a building without a cost
// operates again within the message.
TEST_F(Demolition, CancellingGoesBackByTheStageTheModelShows)
{
    struct Case
    {
        const char* name;
        bool stored;
        int32_t mesh;
        int32_t expected;
    };
    const Case cases[] = {
        {"emptying", true, 3, DestroyComponent::StateOperating},
        {"dismantling, finished", false, 3, DestroyComponent::StateOperating},
        {"dismantling, a stage", false, 1, DestroyComponent::StateBuilding},
        {"dismantling, nothing shown", false, -1, DestroyComponent::StateClearing},
    };
    StorageAt(16, 9, RawMaterialDescription::FlagWood);
    for (const Case& c : cases)
    {
        ComponentEntity* building = Finished(BuildingKind({{wood, 5}}, 10, Life()));
        if (c.stored)
            building->GetComponent<StorageComponent>()->AddAmount(wood, 3);
        building->GetComponent<ModelComponent>()->SetMeshVariant(c.mesh, false);
        Life(building)->RequestRemoval();
        ASSERT_TRUE(Life(building)->IsBeingRemoved()) << c.name;
        Life(building)->Reclaim();
        EXPECT_EQ(c.expected, State(building)) << c.name;
        Tick(building);
        EXPECT_FALSE(BeingRemovedIcon(building)) << c.name;
        if (c.expected == DestroyComponent::StateOperating)
        {
            EXPECT_EQ(nullptr, WorkOf(building)) << c.name;
            EXPECT_FALSE(building->GetComponent<WorkPlaceComponent>()->IsInBuilderMode()) << c.name;
        }
        building->manager->DestroyEntity(building);
    }

    ComponentEntity* yard = Place(BuildingKind({}, 0, Life()));
    ASSERT_EQ(DestroyComponent::StateOperating, State(yard));
    ASSERT_EQ(2, town.GetStorageLocationCount());
    yard->GetComponent<StorageComponent>()->AddAmount(wood, 3);
    Life(yard)->RequestRemoval();
    EXPECT_EQ(DestroyComponent::StateEmptying, State(yard));
    EXPECT_EQ(1, town.GetStorageLocationCount());
    Life(yard)->Rebuild();
    EXPECT_EQ(DestroyComponent::StateOperating, State(yard));
    EXPECT_EQ(2, town.GetStorageLocationCount());
    EXPECT_EQ(nullptr, WorkOf(yard));
}

// A site where no step was done leaves the world within the order, its stock less what is promised lying on its
// footprint; one step done, it is dismantled first and half comes back. Piles take at most 100 storage units (at
// least one unit), one footprint tile each, row by row; what finds no tile is lost.
TEST_F(Demolition, ASiteGoesAtOnceOrIsDismantledAndItsStockLiesOnTheFootprint)
{
    struct Case
    {
        const char* name;
        int32_t size;
        int32_t stored;
        int32_t steps;
        std::vector<int32_t> piles;
    };
    const Case cases[] = {
        {"7 units of size 2", 2, 7, 0, {5}},
        {"260 units of size 2", 2, 260, 0, {50, 50, 50, 50}},
        {"6 units of size 150", 150, 6, 0, {1, 1, 1, 1}},
        {"one step done", 2, 7, 1, {2}},
    };
    const int32_t tiles[4][2] = {{8, 8}, {9, 8}, {8, 9}, {9, 9}};
    for (const Case& c : cases)
    {
        stone->GetDescription<RawMaterialDescription>()->storageSize = c.size;
        ComponentEntity* site = Place(BuildingKind({{stone, 300}}, 4, Life()));
        ASSERT_EQ(BuildComponent::StatePlanned, State(site)) << c.name;
        StorageComponent* storage = site->GetComponent<StorageComponent>();
        storage->AddAmount(stone, c.stored);
        storage->Reserve(stone, 2);
        site->GetComponent<BuildComponent>()->stepsDone = c.steps;
        Life(site)->RequestRemoval();
        if (c.steps > 0)
        {
            ASSERT_EQ(DestroyComponent::StateDismantling, State(site)) << c.name;
            EXPECT_EQ(2, Life(site)->dismantleRequired) << c.name;
            Dismantle(site);
        }
        EXPECT_TRUE(site->IsRemoved()) << c.name;
        std::vector<LyingPile> expected;
        for (size_t i = 0; i < c.piles.size(); ++i)
            expected.push_back(LyingPile{tiles[i][0], tiles[i][1], c.piles[i]});
        EXPECT_EQ(expected, Piles(stone)) << c.name;
        for (const std::vector<LyingPile>& left = Piles(stone); const LyingPile& pile : left)
            entities->DestroyEntity(map->GetOccupant(At(pile.x, pile.y)));
    }
}

// With a target the target's entity takes the footprint, the rotation, the model's place, yaw and set, and nothing
// is salvaged; an upgrade (another target) leaves half the materials; Reclaim gives the description's target back.
TEST_F(Demolition, TheTargetTakesThePlaceAndOnlyAnUpgradeOrARebuildLeavesMaterials)
{
    ComponentDescription* next = BuildingKind({}, 0, Life(), openPlot);
    ComponentDescription* upgrade = BuildingKind({}, 0, Life(), openPlot);
    for (ComponentDescription* target : {next, upgrade})
    {
        ComponentEntity* building = Place(BuildingKind({{wood, 5}}, 10, Life(next)), 270);
        BuildComponent* build = building->GetComponent<BuildComponent>();
        building->GetComponent<StorageComponent>()->AddAmount(wood, 5);
        Tick(building);
        build->stepsDone = build->GetRequiredSteps();
        Tick(building);
        ModelComponent* model = building->GetComponent<ModelComponent>();
        model->SetTransform(Math::Vector3(1.5f, -2.0f, 0.25f), 270.0f);
        model->SetModel(1, 3);
        DestroyComponent* life = Life(building);
        EXPECT_EQ(next, life->target.Get());
        if (target == upgrade)
        {
            life->target = Object::ExternalPtr<ComponentDescription>(upgrade);
            EXPECT_TRUE(life->IsUpgrade());
            // Reclaiming (nothing to cancel while operating) gives the description's target back.
            life->Reclaim();
            EXPECT_EQ(next, life->target.Get());
            life->target = Object::ExternalPtr<ComponentDescription>(upgrade);
        }
        EXPECT_FALSE(life->TargetIsOwnDescription());
        life->RequestRemoval();
        Dismantle(building);
        ASSERT_TRUE(building->IsRemoved());
        const std::vector<ComponentEntity*> placed = Standing(target);
        ASSERT_EQ(1u, placed.size());
        const MapComponent* footprint = placed[0]->GetComponent<MapComponent>();
        EXPECT_EQ(8, footprint->x);
        EXPECT_EQ(8, footprint->y);
        EXPECT_EQ(2, footprint->width);
        EXPECT_EQ(2, footprint->height);
        EXPECT_EQ(270, footprint->GetRotation());
        const ModelComponent* shown = placed[0]->GetComponent<ModelComponent>();
        EXPECT_EQ(1, shown->modelSet);
        EXPECT_EQ(270.0f, shown->yaw);
        EXPECT_EQ(1.5f, shown->transform.Offset().X().AsFloat());
        EXPECT_EQ(-2.0f, shown->transform.Offset().Y().AsFloat());
        const std::vector<LyingPile> salvage = Piles(wood);
        const std::vector<LyingPile> expected =
            target == upgrade ? std::vector<LyingPile>{{8, 8, 2}} : std::vector<LyingPile>{};
        EXPECT_EQ(expected, salvage);
        placed[0]->manager->DestroyEntity(placed[0]);
        for (const LyingPile& pile : salvage)
            entities->DestroyEntity(map->GetOccupant(At(pile.x, pile.y)));
    }
}

// Damage: a site where no step was done cannot burn. A building's goods are lost and the tasks naming it aborted
// within the call; the model keeps its mesh while the damage lasts and sinks a stage when it ends, wearing the
// damaged materials; a tornado's damage (no time) sinks it at once; never below the lowest damage stage. A
// burning building cannot be removed; removing a ruin clears it, a quarter of each material coming back.
TEST_F(Demolition, DamageLosesTheGoodsSinksTheModelAndTheRuinIsClearedForAQuarter)
{
    ComponentEntity* site = Place(BuildingKind({{wood, 5}}, 10, Life()));
    EXPECT_FALSE(Life(site)->BeginDamage(System::Time(5.0f)));
    EXPECT_EQ(BuildComponent::StatePlanned, State(site));
    EXPECT_FALSE(Life(site)->damaged);

    ComponentEntity* building = Finished(BuildingKind({{wood, 5}}, 10, Life()));
    DestroyComponent* life = Life(building);
    StorageComponent* storage = building->GetComponent<StorageComponent>();
    storage->AddAmount(wood, 3);
    StorageAt(16, 9, RawMaterialDescription::FlagWood);
    CitizenComponent* carrier = Carrier(4, 4);
    ClearStorage fetching(building);
    ASSERT_EQ(Work::AssignQueued, fetching.AssignTask(carrier));

    ASSERT_TRUE(life->BeginDamage(System::Time(5.0f)));
    EXPECT_EQ(DestroyComponent::StateDamaged, State(building));
    EXPECT_TRUE(life->IsBeingDamaged());
    EXPECT_TRUE(life->IsDamaged());
    EXPECT_FALSE(life->IsBeingRemoved());
    EXPECT_TRUE(storage->IsEmpty());
    EXPECT_TRUE(carrier->GetCharacter()->actions.IsEmpty());
    EXPECT_EQ(3, Shown(building));
    // Burning: no removal, no second damage.
    life->RequestRemoval();
    EXPECT_EQ(DestroyComponent::StateDamaged, State(building));
    EXPECT_FALSE(life->BeginDamage(System::Time(5.0f)));

    Tick(building, 3.0f);
    EXPECT_EQ(3, Shown(building));
    Tick(building, 2.0f);
    EXPECT_EQ(2, Shown(building));
    EXPECT_EQ(System::Time(), life->damageTimer);
    life->SetRuined();
    EXPECT_EQ(DestroyComponent::StateRuin, State(building));
    EXPECT_TRUE(life->IsRuin());
    // Leaving the damage lowers once more for one draw in two.
    EXPECT_GE(Shown(building), 1);
    EXPECT_LE(Shown(building), 2);

    life->RequestRemoval();
    ASSERT_EQ(DestroyComponent::StateDismantling, State(building));
    EXPECT_TRUE(building->GetComponent<WorkPlaceComponent>()->IsInBuilderMode());
    Dismantle(building);
    EXPECT_TRUE(building->IsRemoved());
    EXPECT_EQ((std::vector<LyingPile>{{8, 8, 1}}), Piles(wood));

    // A tornado at a building whose lowest damage stage is 3: no stage lower than 3, at once.
    for (const auto& [lowest, shown] : {std::pair<int32_t, int32_t>{0, 2}, {3, 3}})
    {
        ComponentEntity* struck = Finished(BuildingKind({{wood, 5}}, 10, Life(nullptr, lowest)));
        ASSERT_TRUE(Life(struck)->BeginDamage(System::Time()));
        EXPECT_EQ(shown, Shown(struck)) << lowest;
        Life(struck)->SetRuined();
        EXPECT_GE(Shown(struck), lowest == 3 ? 3 : 1) << lowest;
        struck->manager->DestroyEntity(struck);
    }
}

// A ruin rebuilt is dismantled, then a new site of the same building takes its place, a quarter of the materials
// lying beside it.
TEST_F(Demolition, ARebuiltRuinBecomesANewSiteOfTheSameBuilding)
{
    ComponentDescription* kind = BuildingKind({{wood, 5}}, 10, Life(), openPlot);
    ComponentEntity* building = Finished(kind);
    DestroyComponent* life = Life(building);
    ASSERT_TRUE(life->BeginDamage(System::Time()));
    building->GetComponent<ModelComponent>()->SetModel(1, 2);
    life->SetRuined();
    life->Rebuild();
    Tick(building);
    ASSERT_EQ(DestroyComponent::StateDismantling, State(building));
    EXPECT_TRUE(life->TargetIsOwnDescription());
    Dismantle(building);
    ASSERT_TRUE(building->IsRemoved());
    const std::vector<ComponentEntity*> placed = Standing(kind);
    ASSERT_EQ(1u, placed.size());
    EXPECT_NE(building, placed[0]);
    EXPECT_EQ(BuildComponent::StatePlanned, State(placed[0]));
    EXPECT_EQ(1, placed[0]->GetComponent<ModelComponent>()->modelSet);
    EXPECT_EQ(0, placed[0]->GetComponent<BuildComponent>()->stepsDone);
    EXPECT_EQ((std::vector<LyingPile>{{8, 8, 1}}), Piles(wood));
}

// A ruin rebuilt as a site that takes its footprint's tiles as it is placed (as the storage yard's does) keeps its
// salvage: a quarter of each material lies beside the new site, none under it.
TEST_F(Demolition, ARebuiltRuinKeepsItsSalvageBesideASiteThatTakesItsTilesAtOnce)
{
    ComponentDescription* yard = BuildingKind({{wood, 8}, {stone, 8}}, 10, Life());
    ComponentEntity* building = Finished(yard);
    DestroyComponent* life = Life(building);
    ASSERT_TRUE(life->BeginDamage(System::Time()));
    life->SetRuined();
    life->Rebuild();
    Tick(building);
    Dismantle(building);
    ASSERT_TRUE(building->IsRemoved());
    const std::vector<ComponentEntity*> placed = Standing(yard);
    ASSERT_EQ(1u, placed.size());
    ASSERT_TRUE(placed[0]->GetComponent<MapComponent>()->IsOnMap());
    for (const ComponentDescription* good : {wood, stone})
    {
        int32_t units = 0;
        for (const LyingPile& pile : Piles(good))
        {
            units += pile.amount;
            EXPECT_FALSE(pile.x >= 8 && pile.x <= 9 && pile.y >= 8 && pile.y <= 9) << pile;
        }
        EXPECT_EQ(8 / 4, units);
    }
}

// The stored form: the counts, salvage, target, damage and its time come back; negative counts, or bytes damaged
// anywhere, load sound or not at all.
TEST_F(Demolition, TheRecordRoundTripsAndDamagedRecordsLoadSoundOrNotAtAll)
{
    ComponentDescription* next = BuildingKind({}, 0, Life());
    ComponentEntity* building = Finished(BuildingKind({{wood, 5}}, 10, Life(next)));
    DestroyComponent* life = Life(building);
    life->dismantleDone = 2;
    life->dismantleRequired = 5;
    life->salvage = true;
    life->damaged = true;
    life->damageTimer = System::Time(4.5f);
    const Bytes bytes = EntityFixture::SaveEntity(building);
    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(bytes, loaded));
    ASSERT_NE(nullptr, loaded);
    const DestroyComponent* copy = Life(loaded);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(2, copy->dismantleDone);
    EXPECT_EQ(5, copy->dismantleRequired);
    EXPECT_TRUE(copy->salvage);
    EXPECT_TRUE(copy->damaged);
    EXPECT_EQ(System::Time(4.5f), copy->damageTimer);
    EXPECT_EQ(next, copy->target.Get());
    delete loaded;

    for (int32_t field : {0, 1})
    {
        life->dismantleDone = field == 0 ? -1 : 2;
        life->dismantleRequired = field == 1 ? -3 : 5;
        ComponentEntity* refused = nullptr;
        EXPECT_FALSE(EntityFixture::LoadEntity(EntityFixture::SaveEntity(building), refused)) << field;
        delete refused;
    }

    Mutations::Damage damage(9321);
    int32_t sound = 0;
    for (int32_t round = 0; round < 200; ++round)
    {
        ComponentEntity* damaged = nullptr;
        const bool read = EntityFixture::LoadEntity(damage.Copy(bytes, round), damaged);
        sound += read ? 1 : 0;
        if (read && damaged != nullptr)
        {
            if (const DestroyComponent* part = Life(damaged))
            {
                EXPECT_GE(part->dismantleDone, 0) << round;
                EXPECT_GE(part->dismantleRequired, 0) << round;
            }
        }
        delete damaged;
    }
    EXPECT_GT(sound, 0);
    EXPECT_LT(sound, 200);
}

// A damaged building's ground shows the ruin's decal variant only when its decal has that material; message 2 makes
// the damaged building a ruin.
TEST_F(Demolition, TheRuinsDecalVariantIsShownOnlyWhereTheDecalHasItAndMessage2MakesTheRuin)
{
    for (const auto& [materials, shown] : {std::pair<int32_t, int32_t>{2, 1}, {1, 0}})
    {
        DecalDescription* ground = new DecalDescription();
        ground->materials.SetCount(materials);
        Cache(ground, UniquePath(L"Demolition", L"Ground"));
        ComponentEntity* building = Finished(BuildingKind({{wood, 5}}, 10, Life(), nullptr, ground));
        DecalComponent* decal = building->GetComponent<DecalComponent>();
        ASSERT_NE(nullptr, decal);
        EXPECT_EQ(0, decal->materialIndex);
        ASSERT_TRUE(Life(building)->BeginDamage(System::Time()));
        EXPECT_EQ(shown, decal->materialIndex) << materials;
        // Ruin is no message of the other states.
        EXPECT_FALSE(Machine(building).SendMessage(DestroyComponent::MessageClear));
        EXPECT_TRUE(Machine(building).SendMessage(DestroyComponent::MessageRuin));
        Machine(building).ApplyPending();
        EXPECT_TRUE(Life(building)->IsRuin());
        building->manager->DestroyEntity(building);
    }
}
