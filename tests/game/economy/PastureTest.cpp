// Pastures: the room a kind gives, taking in free animals, new animals and births up to three past the room, the
// products laid at the gates, the gates opened as the construction ends, the controls that move animals and open
// the pasture, the pasture's Work (pickups, tending, butchering the oldest adult) and the stored forms.
#include "game/citizen/CitizenFixture.h"
#include "game/citizen/TaskSteps.h"
#include "game/economy/ProbeWork.h"
#include "game/entity/EntityFixture.h"

#include "economy/AutoPickupComponent.h"
#include "economy/BuildComponent.h"
#include "economy/PastureComponent.h"
#include "economy/PastureWork.h"
#include "economy/TrackerComponent.h"
#include "economy/WorkManager.h"
#include "entity/InteractComponent.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "entity/StatusIconComponent.h"
#include "system/Random.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/LivestockComponent.h"
#include "Mutations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using CitizenFixture::CitizenLife;
using NatureFixture::Bytes;

namespace
{
    // The products' good yields this many units a pile.
    constexpr int32_t PastureTestYield = 10;

    struct Pastures : CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            Picture(std::vector<std::string>(NatureFixture::NatureMapSize,
                                             std::string(NatureFixture::NatureMapSize, '.')));
            UseLaborers();
            herder = NewProfession();
            milk = Pile(milkMaterial);
            milkMaterial->yield = PastureTestYield;
            reader.goods[milk] = "milk";
            RawMaterialDescription* meatMaterial = nullptr;
            meat = Pile(meatMaterial);
            reader.goods[meat] = "meat";
            cows = Animals(4, true);
            machine = new StateMachineDescription();
            Cache(machine, UniquePath(L"Pastures", L"Machine"));
            icons = new StatusIconDescription();
            Cache(icons, UniquePath(L"Pastures", L"Icons"));
            employer = new WorkPlaceDescription();
            employer->profession = Object::ExternalPtr<Profession>(herder);
            Cache(employer, UniquePath(L"Pastures", L"Employer"));
            fence = new MapDescription();
            fence->tileType = TileMap::FlatGround;
            Cache(fence, UniquePath(L"Pastures", L"Fence"));
            values = new PastureDescription();
            Cache(values, UniquePath(L"Pastures", L"Values"));
            pickup = new AutoPickupDescription();
            Cache(pickup, UniquePath(L"Pastures", L"Pickup"));
            tracker = new TrackerDescription();
            Cache(tracker, UniquePath(L"Pastures", L"Tracker"));
            town.SetClassLimit(TownManager::ClassFood, 1000);
        }

        // The kind of a pile of food: a model, a 1 x 1 footprint that occupies its tile, the good, a work.
        ComponentDescription* Pile(RawMaterialDescription*& good)
        {
            good = new RawMaterialDescription();
            good->flags = RawMaterialDescription::FlagFood | RawMaterialDescription::FoodGroup3;
            Cache(good, UniquePath(L"Pastures", L"Good"));
            WorkDescription* work = new WorkDescription();
            Cache(work, UniquePath(L"Pastures", L"PileWork"));
            return Kind(L"Pile", {model, footprint, good, work});
        }

        // A kept kind needing the area per animal (none: no AnimalDescription), making milk, leaving meat.
        ComponentDescription* Animals(int32_t area, bool described)
        {
            AnimalDescription* animal = new AnimalDescription();
            animal->pastureArea = area;
            animal->lifespan = 30.0f;
            animal->adultAge = 2.0f;
            animal->drops.Add(Object::ExternalPtr<ComponentDescription>(meat));
            Cache(animal, UniquePath(L"Pastures", L"Animal"));
            LivestockDescription* livestock = new LivestockDescription();
            livestock->productTemplate = Object::ExternalPtr<ComponentDescription>(milk);
            Cache(livestock, UniquePath(L"Pastures", L"Livestock"));
            if (!described)
                return Kind(L"Cow", {model, walker, livestock});
            return Kind(L"Cow", {model, walker, animal, livestock});
        }

        // A pasture of the footprint in state 2 keeping the kind, its gates on the tiles given, not yet open.
        ComponentEntity* Pasture(int32_t x, int32_t y, int32_t width, int32_t height, ComponentDescription* kind,
                                 std::vector<std::pair<int32_t, int32_t>> gates = {})
        {
            InteractDescription* points = new InteractDescription();
            for (const auto& [gx, gy] : gates)
                points->createPoints.Add(InteractPoint{TileCentre(gx, gy), Math::Vector3(0.0f, 1.0f, 0.0f)});
            Cache(points, UniquePath(L"Pastures", L"Gates"));
            WorkDescription* work = new WorkDescription();
            work->defaultWorkers = 2;
            Cache(work, UniquePath(L"Pastures", L"Work"));
            ComponentEntity* entity = new ComponentEntity(Kind(
                L"Pasture", {fence, work, icons, employer, points, pickup, tracker, machine, values}));
            entity->GetComponent<MapComponent>()->SetRect(x, y, width, height, 0);
            entities->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            reader.names[entity] = "pasture";
            PastureOf(entity).SetKind(kind);
            StateMachine& states = Machine(entity);
            states.pendingState = PastureComponent::InitialState;
            states.pendingTransition = -1;
            states.ApplyPending();
            return entity;
        }

        static PastureComponent& PastureOf(ComponentEntity* entity)
        {
            return *entity->GetComponent<PastureComponent>();
        }
        static StateMachine& Machine(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine;
        }
        static void Step(ComponentEntity* entity)
        {
            entity->GetComponent<StateMachineComponent>()->Tick(System::Time(1.0f));
        }
        static std::vector<LivestockComponent*> AnimalsOf(const PastureComponent& pasture)
        {
            std::vector<LivestockComponent*> kept;
            for (int32_t i = 0; i < pasture.GetAnimalCount(); ++i)
                kept.push_back(pasture.GetAnimal(i));
            return kept;
        }
        static AnimalComponent& AnimalOf(const LivestockComponent* kept)
        {
            return *kept->entity->GetComponent<AnimalComponent>();
        }

        // A free animal of the kind on the tile, of the age and sex.
        LivestockComponent* Free(ComponentDescription* kind, int32_t x, int32_t y, float age = 1.0f,
                                 bool female = false)
        {
            ComponentEntity* entity = new ComponentEntity(kind);
            AnimalComponent* animal = entity->GetComponent<AnimalComponent>();
            if (animal != nullptr)
            {
                animal->Place(TileCentre(x, y), 0.0f, female);
                animal->age = age;
            }
            entities->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return entity->GetComponent<LivestockComponent>();
        }

        // Animals of the ages put into the pasture, in order, standing on its first tile.
        std::vector<LivestockComponent*> Herd(ComponentEntity* pasture, std::vector<float> ages, bool female = true)
        {
            const MapComponent& footprint = *pasture->GetComponent<MapComponent>();
            std::vector<LivestockComponent*> herd;
            for (float age : ages)
            {
                herd.push_back(Free(PastureOf(pasture).kind.Get(), footprint.x, footprint.y, age, female));
                herd.back()->SetPasture(&PastureOf(pasture));
            }
            return herd;
        }

        CitizenComponent* Herder(int32_t x, int32_t y, ComponentEntity* pasture)
        {
            CitizenComponent* citizen = CitizenAt(x, y, 6.0f);
            citizen->SetProfession(herder, nullptr);
            citizen->SetWorkplace(pasture);
            citizen->ToolUses = 100;
            return citizen;
        }

        std::string Task(CitizenComponent* citizen)
        {
            reader.citizen = citizen;
            std::string text;
            for (const std::string& step : reader.Queued())
                text += step + "; ";
            return text;
        }

        // The pile of milk lying on the tile, null for none.
        RawMaterialComponent* PileAt(int32_t tile) const
        {
            ComponentEntity* occupant = map->GetOccupant(tile);
            return occupant != nullptr ? occupant->GetComponent<RawMaterialComponent>() : nullptr;
        }

        Profession* herder = nullptr;
        ComponentDescription* milk = nullptr;
        RawMaterialDescription* milkMaterial = nullptr;
        ComponentDescription* meat = nullptr;
        ComponentDescription* cows = nullptr;
        StateMachineDescription* machine = nullptr;
        StatusIconDescription* icons = nullptr;
        WorkPlaceDescription* employer = nullptr;
        MapDescription* fence = nullptr;
        PastureDescription* values = nullptr;
        AutoPickupDescription* pickup = nullptr;
        TrackerDescription* tracker = nullptr;
        TaskSteps::TaskReader reader;
    };
}

// The room is the footprint's area over the area per animal, in whole animals; without a kind, an AnimalDescription
// or an area above 0 it is 0. It is stored as the pasture enters the world and as its kind is chosen; the free room
// is counted afresh.
TEST_F(Pastures, TheRoomIsTheAreaOverTheAreaPerAnimal)
{
    struct Case
    {
        const char* name;
        int32_t width;
        int32_t height;
        int32_t area;
        bool described;
        int32_t capacity;
    };
    const Case cases[] = {
        {"6 x 5 at 4", 6, 5, 4, true, 7},   {"4 x 4 at 4", 4, 4, 4, true, 4}, {"2 x 3 at 7", 2, 3, 7, true, 0},
        {"area 0", 6, 5, 0, true, 0},       {"area -2", 6, 5, -2, true, 0},   {"no animal values", 6, 5, 4, false, 0},
    };
    int32_t x = 1;
    for (const Case& c : cases)
    {
        ComponentEntity* entity = Pasture(x, 2, c.width, c.height, Animals(c.area, c.described));
        EXPECT_EQ(c.capacity, PastureOf(entity).GetAnimalCapacity()) << c.name;
        EXPECT_EQ(c.capacity, PastureOf(entity).capacity) << c.name;
        x += c.width + 1;
    }
    ComponentEntity* entity = Pasture(1, 10, 6, 5, nullptr);
    EXPECT_EQ(0, PastureOf(entity).capacity);
    PastureOf(entity).kind = Object::ExternalPtr<ComponentDescription>(cows);
    EXPECT_EQ(0, PastureOf(entity).capacity);
    EXPECT_EQ(7, PastureOf(entity).GetFreeRoom());
    Herd(entity, std::vector<float>(9, 1.0f));
    EXPECT_EQ(-2, PastureOf(entity).GetFreeRoom());
    entity->RemoveFromWorld();
    entity->AddToWorld();
    EXPECT_EQ(7, PastureOf(entity).capacity);
}

// Operating, a pasture takes in the town's free animals of its kind in the list's order until it is full, joins the
// pasture list and closes its work place; its tick takes in more as room is made. Others' kinds stay free.
TEST_F(Pastures, FreeAnimalsOfTheKindComeInUntilThePastureIsFull)
{
    ComponentDescription* goats = Animals(4, true);
    std::vector<LivestockComponent*> free;
    for (int32_t i = 0; i < 6; ++i)
        free.push_back(Free(i == 1 ? goats : cows, 20, 20 + i));
    ComponentEntity* entity = Pasture(2, 2, 4, 3, cows);
    PastureComponent& pasture = PastureOf(entity);
    ASSERT_EQ(3, pasture.capacity);
    EXPECT_EQ((std::vector<LivestockComponent*>{free[0], free[2], free[3]}), AnimalsOf(pasture));
    ASSERT_EQ(1, town.GetPastureCount());
    EXPECT_EQ(&pasture, town.GetPasture(0));
    EXPECT_FALSE(entity->GetComponent<WorkPlaceComponent>()->IsActive());
    EXPECT_EQ(3, town.GetLivestockCount());
    EXPECT_EQ(nullptr, free[1]->pasture);

    entities->DestroyEntity(free[2]->entity);
    Step(entity);
    EXPECT_EQ(3, pasture.GetAnimalCount());
    EXPECT_EQ(free[4], pasture.GetAnimal(2));
    EXPECT_EQ(&pasture, free[4]->pasture);
}

// Brought in without a mother, an animal stands on the footprint, female in an empty pasture, of an age below a
// year; born, it stands beside its mother at age 0; in a pasture of females only it is male, and the sexes follow
// the males' share. Each is in the world and in the pasture, roaming its footprint.
TEST_F(Pastures, NewAnimalsStandInThePastureAndKeepTheSexesBalanced)
{
    ComponentEntity* entity = Pasture(4, 4, 6, 5, cows);
    PastureComponent& pasture = PastureOf(entity);
    LivestockComponent* first = pasture.AddNewAnimal(nullptr);
    ASSERT_NE(nullptr, first);
    AnimalComponent& brought = AnimalOf(first);
    EXPECT_TRUE(brought.female);
    EXPECT_GE(brought.age, 0.0f);
    EXPECT_LE(brought.age, 1.0f);
    const int32_t tile = brought.GetTile();
    EXPECT_TRUE(map->GetTileX(tile) >= 3 && map->GetTileX(tile) <= 10 && map->GetTileY(tile) >= 3 &&
                map->GetTileY(tile) <= 9)
        << tile;
    EXPECT_EQ(&pasture, first->pasture);
    EXPECT_EQ(first, pasture.GetAnimal(0));
    EXPECT_FALSE(first->entity->IsRemoved());
    EXPECT_EQ((std::vector<int32_t>{4, 4, 6, 5}),
              (std::vector<int32_t>{brought.roamX, brought.roamY, brought.roamWidth, brought.roamHeight}));

    LivestockComponent* calf = pasture.AddNewAnimal(first);
    ASSERT_NE(nullptr, calf);
    EXPECT_FALSE(AnimalOf(calf).female);
    EXPECT_EQ(0.0f, AnimalOf(calf).age);
    const Math::Vector3 offset = AnimalOf(calf).GetPosition() - brought.GetPosition();
    EXPECT_LE(std::abs(offset.X().AsFloat()), 1.0f);
    EXPECT_LE(std::abs(offset.Y().AsFloat()), 1.0f);

    // A pasture of females only gets a male; one of males only, females.
    for (bool female : {true, false})
    {
        ComponentEntity* alike = Pasture(female ? 14 : 22, 4, 6, 5, Animals(4, true));
        Herd(alike, {3.0f, 3.0f, 3.0f}, female);
        LivestockComponent* born = PastureOf(alike).AddNewAnimal(PastureOf(alike).GetAnimal(0));
        ASSERT_NE(nullptr, born);
        EXPECT_EQ(!female, AnimalOf(born).female);
    }
}

// Every animal due gives birth: its flag is cleared and, while the pasture holds fewer than its room and three, a
// newborn joins beside it; with room for 7, births stop at 10 and the flags are cleared all the same.
TEST_F(Pastures, BirthsStopThreePastTheRoom)
{
    ComponentEntity* entity = Pasture(4, 4, 6, 5, cows);
    PastureComponent& pasture = PastureOf(entity);
    std::vector<LivestockComponent*> herd = Herd(entity, std::vector<float>(7, 3.0f));
    for (LivestockComponent* mother : herd)
        AnimalOf(mother).ChangeFlags(AnimalComponent::ReadyToGiveBirthFlag, 0);
    Step(entity);
    EXPECT_EQ(10, pasture.GetAnimalCount());
    for (int32_t i = 0; i < pasture.GetAnimalCount(); ++i)
    {
        EXPECT_EQ(0u, AnimalOf(pasture.GetAnimal(i)).GetFlags() & AnimalComponent::ReadyToGiveBirthFlag) << i;
        EXPECT_EQ(i < 7 ? 3.0f : 0.0f, AnimalOf(pasture.GetAnimal(i)).age) << i;
    }
    AnimalOf(herd[0]).ChangeFlags(AnimalComponent::ReadyToGiveBirthFlag, 0);
    Step(entity);
    EXPECT_EQ(10, pasture.GetAnimalCount());
    EXPECT_EQ(0u, AnimalOf(herd[0]).GetFlags() & AnimalComponent::ReadyToGiveBirthFlag);

    // Tending marks an animal drawn from the generator for mating; other messages and an empty pasture do nothing.
    System::Random replay = random;
    const int32_t drawn = static_cast<int32_t>(replay.Rand(10u));
    pasture.OnMessage(PastureComponent::MessageTended, nullptr, 0, 0);
    pasture.OnMessage(4, nullptr, 0, 0);
    for (int32_t i = 0; i < pasture.GetAnimalCount(); ++i)
        EXPECT_EQ(i == drawn, (AnimalOf(pasture.GetAnimal(i)).GetFlags() & AnimalComponent::MayBreedFlag) != 0) << i;
    PastureOf(Pasture(20, 20, 2, 2, cows)).OnMessage(PastureComponent::MessageTended, nullptr, 0, 0);
}

// The products: with 20 waiting and piles of 10, one pile of 10 at the first free gate and 10 left; exactly 10 make
// none. Piles are recorded as produced and remembered for the pickup; a gate holding something else is cleared and
// used, a gate off the map is passed over, and with every gate piled the units are dropped. A good yielding nothing
// makes no pile. The footprint takes the kind as its zone.
TEST_F(Pastures, ProductsBecomePilesAtTheGates)
{
    ComponentEntity* entity = Pasture(4, 4, 6, 5, cows, {{-3, 8}, {6, 8}, {7, 8}});
    PastureComponent& pasture = PastureOf(entity);
    EXPECT_EQ(3, pasture.GetGateCount());
    EXPECT_EQ(-1, pasture.GetGateTile(0));
    const int32_t first = At(6, 8);
    const int32_t second = At(7, 8);
    ComponentEntity* stone = Place(Plant(DescribeResource()), 6, 8);
    ASSERT_EQ(stone, map->GetOccupant(first));

    pasture.produce = 20;
    Step(entity);
    EXPECT_EQ(10, pasture.produce);
    ASSERT_NE(nullptr, PileAt(first));
    EXPECT_EQ(10, PileAt(first)->amount);
    EXPECT_EQ(milk, PileAt(first)->entity->componentDescription.Get());
    EXPECT_EQ(nullptr, PileAt(second));
    EXPECT_TRUE(map->HasZone(At(9, 8), cows));
    EXPECT_EQ(10, town.GetClassProduced(TownManager::ClassFood));
    const TrackerComponent& counts = *entity->GetComponent<TrackerComponent>();
    ASSERT_EQ(1, counts.GetCount(false));
    EXPECT_EQ(10, counts.GetAmount(false, 0));
    const AutoPickupComponent& pickups = *entity->GetComponent<AutoPickupComponent>();
    ASSERT_EQ(1, pickups.GetWorkCount());
    EXPECT_EQ(PileAt(first)->entity->GetComponent<WorkComponent>()->workId, pickups.GetWork(0));

    pasture.produce = 31;
    Step(entity);
    EXPECT_EQ(1, pasture.produce);
    ASSERT_NE(nullptr, PileAt(second));
    EXPECT_EQ(10, PileAt(first)->amount);
    EXPECT_EQ(20, town.GetClassProduced(TownManager::ClassFood));

    milkMaterial->yield = 0;
    pasture.produce = 50;
    Step(entity);
    EXPECT_EQ(50, pasture.produce);
    milkMaterial->yield = PastureTestYield;
}

// As its construction ends the tile under each gate becomes flat ground with no occupant, the regions made anew
// where a gate stood in water; a gate off the map is passed over.
TEST_F(Pastures, TheGatesOpenAsTheConstructionEnds)
{
    ComponentEntity* entity = Pasture(4, 4, 6, 5, cows, {{6, 8}, {7, 8}, {40, 8}});
    map->SetOccupantAt(entity, TileMap::BlockedFootprint, At(6, 8));
    map->SetTileType(At(7, 8), TileMap::ShallowWater);
    map->UpdateRegions();
    ASSERT_EQ(0, map->GetRegion(At(7, 8)));
    entity->BroadcastEvent(BuildComponent::EventConstructionLeft - 1);
    EXPECT_EQ(TileMap::BlockedFootprint, map->GetTileType(At(6, 8)));
    entity->BroadcastEvent(BuildComponent::EventConstructionLeft);
    for (int32_t x : {6, 7})
    {
        EXPECT_EQ(TileMap::FlatGround, map->GetTileType(At(x, 8))) << x;
        EXPECT_EQ(nullptr, map->GetOccupant(At(x, 8))) << x;
    }
    map->UpdateRegions();
    EXPECT_NE(0, map->GetRegion(At(7, 8)));
}

// The controls count the room of the kind's other pastures: moving all away needs room for every animal, moving
// half away ten animals and room for five; opening needs a kind. Half of 11 away keeps 6, the emptiest pasture
// filled first, then the others in order; opening registers a PastureWork and closing clears it.
TEST_F(Pastures, TheControlsMoveAnimalsToOtherPasturesAndOpenThePasture)
{
    ComponentEntity* home = Pasture(2, 2, 6, 5, cows);
    PastureComponent& pasture = PastureOf(home);
    EXPECT_EQ(0, pasture.GetControlState(PastureComponent::ControlMoveAll));
    ComponentEntity* small = Pasture(12, 2, 4, 3, cows);   // room 3
    ComponentEntity* other = Pasture(20, 2, 4, 4, cows);   // room 4
    Pasture(12, 10, 6, 5, Animals(4, true));               // another kind
    Herd(small, {1.0f});
    Herd(other, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f});          // overfull by one
    Herd(home, std::vector<float>(11, 1.0f));
    EXPECT_EQ(0, pasture.GetControlState(PastureComponent::ControlMoveAll));
    EXPECT_EQ(0, pasture.GetControlState(PastureComponent::ControlMoveHalf));
    EXPECT_EQ(PastureComponent::ControlAvailable, pasture.GetControlState(PastureComponent::ControlOpen));
    EXPECT_EQ(0, pasture.GetControlState(7));
    pasture.ToggleControl(PastureComponent::ControlMoveHalf);
    EXPECT_EQ(11, pasture.GetAnimalCount());

    ComponentEntity* large = Pasture(2, 12, 6, 5, cows);   // room 7: the others' room 2 - 1 + 7 = 8
    EXPECT_EQ(0, pasture.GetControlState(PastureComponent::ControlMoveAll));
    EXPECT_EQ(PastureComponent::ControlAvailable, pasture.GetControlState(PastureComponent::ControlMoveHalf));
    const std::vector<LivestockComponent*> before = AnimalsOf(pasture);
    pasture.ToggleControl(PastureComponent::ControlMoveHalf);
    EXPECT_EQ(6, pasture.GetAnimalCount());
    EXPECT_EQ(before[5], pasture.GetAnimal(0));
    // The emptiest first (the new one), then the others in order: it takes all five.
    EXPECT_EQ(5, PastureOf(large).GetAnimalCount());
    EXPECT_EQ(before[0], PastureOf(large).GetAnimal(0));
    EXPECT_EQ(1, PastureOf(small).GetAnimalCount());

    // The others' room is 2 - 1 + 2 = 3: not enough for six, exactly enough for three. Moving all fills the
    // emptiest (the small one) first, then the others in order: the overfull one takes none.
    EXPECT_EQ(0, pasture.GetControlState(PastureComponent::ControlMoveAll));
    for (int32_t i = 0; i < 3; ++i)
        entities->DestroyEntity(pasture.GetAnimal(0)->entity);
    ASSERT_EQ(3, pasture.GetAnimalCount());
    EXPECT_EQ(PastureComponent::ControlAvailable, pasture.GetControlState(PastureComponent::ControlMoveAll));
    pasture.ToggleControl(PastureComponent::ControlMoveAll);
    EXPECT_EQ(0, pasture.GetAnimalCount());
    EXPECT_EQ(3, PastureOf(small).GetAnimalCount());
    EXPECT_EQ(5, PastureOf(other).GetAnimalCount());
    EXPECT_EQ(6, PastureOf(large).GetAnimalCount());

    // An animal listed here that counts itself another's (as a damaged save may have it) stops the move.
    std::vector<LivestockComponent*> stray = Herd(home, {1.0f});
    stray[0]->pasture = &PastureOf(large);
    pasture.MoveAnimals(0);
    EXPECT_EQ(1, pasture.GetAnimalCount());
    stray[0]->pasture = &pasture;

    // Open and close.
    home->GetComponent<WorkComponent>()->keptPriority = 12;
    pasture.ToggleControl(PastureComponent::ControlOpen);
    EXPECT_EQ(PastureComponent::ControlAvailable | PastureComponent::ControlIsOpen,
              pasture.GetControlState(PastureComponent::ControlOpen));
    PastureWork* work = Object::InternalPtr<PastureWork>::Cast(home->GetComponent<WorkComponent>()->GetWork());
    ASSERT_NE(nullptr, work);
    EXPECT_EQ(12, work->priority);
    pasture.ToggleControl(PastureComponent::ControlOpen);
    EXPECT_EQ(PastureComponent::ControlAvailable, pasture.GetControlState(PastureComponent::ControlOpen));
    EXPECT_EQ(nullptr, home->GetComponent<WorkComponent>()->GetWork());
    EXPECT_FALSE(home->GetComponent<WorkPlaceComponent>()->IsActive());
    pasture.SetKind(nullptr);
    pasture.ToggleControl(PastureComponent::ControlOpen);
    EXPECT_EQ(nullptr, home->GetComponent<WorkComponent>()->GetWork());
}

// Removal ordered, and leaving the world, let the animals go the last first and take the pasture off the list.
TEST_F(Pastures, RemovalLetsTheAnimalsGoLastFirst)
{
    for (int32_t order = 0; order < 2; ++order)
    {
        ComponentEntity* entity = Pasture(2 + 10 * order, 2, 6, 5, Animals(4, true));
        std::vector<LivestockComponent*> herd = Herd(entity, {1.0f, 2.0f, 3.0f});
        const int32_t before = town.GetLivestockCount();
        if (order == 0)
        {
            Machine(entity).RequestState(PastureComponent::StateRemoval);
            Machine(entity).ApplyPending();
        }
        else
            entities->DestroyEntity(entity);
        ASSERT_EQ(before + 3, town.GetLivestockCount()) << order;
        for (int32_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(herd[2 - i], town.GetLivestock(before + i)) << order;
            EXPECT_EQ(nullptr, herd[i]->pasture);
        }
        EXPECT_EQ(0, town.GetPastureCount()) << order;
    }
}

// The Work: pickups first, then the worker limit, then the food limit (shown on the pasture); a pasture within its
// room has its gates' piles carried (taking the pickup over) or its herd tended beside a random tile, with message 0
// at the end; overfull, the oldest adult not held (the first of equals) is butchered on a fresh task naming it, the
// butcher not counted as a worker; an abandoned butchering lets the animal go.
TEST_F(Pastures, TheWorkTendsCarriesAndButchersTheOldestAdult)
{
    ComponentEntity* entity = Pasture(4, 4, 4, 3, cows, {{5, 6}});
    PastureComponent& pasture = PastureOf(entity);
    entity->GetComponent<WorkComponent>()->workerLimit = 1;
    PastureWork work(entity);
    work.id = 77;

    town.SetClassLimit(TownManager::ClassFood, 0);
    EXPECT_EQ(Work::AssignLater, work.AssignTask(Herder(12, 12, entity)));
    EXPECT_NE(0u, entity->GetComponent<StatusIconComponent>()->GetStatusBits() &
                      (1u << WorkPlaceComponent::StatusStockFull));
    town.SetClassLimit(TownManager::ClassFood, 1000);

    std::vector<CitizenComponent*> tenders;
    for (int32_t i = 0; i < 2; ++i)
    {
        tenders.push_back(Herder(12, 12 + i, entity));
        ASSERT_EQ(Work::AssignQueued, work.AssignTask(tenders.back())) << i;
        EXPECT_NE(std::string::npos, Task(tenders.back()).find("tell pasture ? 0 with none 0")) << Task(tenders.back());
    }
    EXPECT_EQ(0u, entity->GetComponent<StatusIconComponent>()->GetStatusBits() &
                      (1u << WorkPlaceComponent::StatusStockFull));
    EXPECT_EQ(Work::AssignLater, work.AssignTask(Herder(12, 15, entity)));
    EXPECT_EQ(2, work.workers.GetCount());
    work.OnTaskAbort(tenders[0], nullptr, 0);
    EXPECT_EQ(1, work.workers.GetCount());

    // A pile at the gate goes first, its pickup taken over.
    ComponentEntity* laid = RawMaterialComponent::LayPile(milk, At(5, 6), 10, entities);
    ASSERT_NE(nullptr, laid);
    ProbeWork* carrying = new ProbeWork(laid, Work::AssignLater);
    carrying->takeOver = true;
    laid->GetComponent<WorkComponent>()->SetWork(1, false, carrying);
    CitizenComponent* carrier = Herder(12, 16, entity);
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(carrier));
    EXPECT_EQ(std::vector<CitizenComponent*>{carrier}, carrying->tookOver);
    EXPECT_TRUE(Task(carrier).empty()) << Task(carrier);

    // Overfull (room 3): the oldest adult, the first of two equals, skipping the held one and the young.
    entities->DestroyEntity(laid);
    std::vector<LivestockComponent*> herd = Herd(entity, {1.5f, 4.0f, 6.0f, 6.0f, 7.0f});
    reader.names[herd[2]->entity] = "cow2";
    AnimalOf(herd[4]).ChangeFlags(AnimalComponent::HeldFlag, 0);
    EXPECT_EQ(2, pasture.ChooseSlaughterAnimal());
    CitizenComponent* butcher = Herder(12, 17, entity);
    const int32_t workers = work.workers.GetCount();
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(butcher));
    EXPECT_NE(std::string::npos, Task(butcher).find("remove animal cow2")) << Task(butcher);
    EXPECT_NE(std::string::npos, Task(butcher).find("create meat")) << Task(butcher);
    EXPECT_TRUE(AnimalOf(herd[2]).IsHeld());
    EXPECT_EQ(workers, work.workers.GetCount());
    EXPECT_EQ(3, pasture.ChooseSlaughterAnimal());
    work.OnTaskAbort(butcher, herd[2]->entity, 0);
    EXPECT_FALSE(AnimalOf(herd[2]).IsHeld());

    // None old enough: nothing now.
    for (LivestockComponent* kept : herd)
        AnimalOf(kept).age = 1.0f;
    EXPECT_EQ(-1, pasture.ChooseSlaughterAnimal());
    EXPECT_EQ(Work::AssignLater, work.AssignTask(Herder(12, 18, entity)));
    work.AbortWorkers();
    EXPECT_FALSE(work.HasWorkers());
}

// The pasture and its Work come back from their stored forms; damaged copies load soundly or not at all: every
// animal read is a livestock component, none is null.
TEST_F(Pastures, ThePastureAndItsWorkRoundTrip)
{
    ComponentEntity* entity = Pasture(4, 4, 6, 5, cows);
    PastureComponent& pasture = PastureOf(entity);
    Herd(entity, {1.0f, 3.0f});
    pasture.produce = 6;
    PastureWork work(entity);
    work.workers.Add(Herder(12, 12, entity));

    const Bytes stored = EntityFixture::Save([&](IO::Serializer& s) { pasture.Persist(s.GetStream()); });
    std::vector<ComponentEntity*> made;
    auto keep = [&made](const PastureComponent& read) {
        for (int32_t i = 0; i < read.GetAnimalCount(); ++i)
            made.push_back(read.GetAnimal(i)->entity);
    };
    {
        PastureComponent copy;
        ASSERT_TRUE(EntityFixture::Load(stored, [&](IO::Serializer& s) { copy.Persist(s.GetStream()); }));
        EXPECT_EQ(cows, copy.kind.Get());
        EXPECT_EQ(2, copy.GetAnimalCount());
        EXPECT_EQ(7, copy.capacity);
        EXPECT_EQ(6, copy.produce);
        keep(copy);
    }
    Mutations::ForEachTruncation(stored, [&](const Bytes& cut, size_t length) {
        PastureComponent shortened;
        EXPECT_FALSE(EntityFixture::Load(cut, [&](IO::Serializer& s) { shortened.Persist(s.GetStream()); }))
            << length;
        EXPECT_EQ(0, shortened.GetAnimalCount());
    });
    Mutations::Damage damage(9811);
    for (int32_t round = 0; round < 150; ++round)
    {
        PastureComponent damaged;
        const bool loaded = EntityFixture::Load(damage.Copy(stored, round),
                                                [&](IO::Serializer& s) { damaged.Persist(s.GetStream()); });
        for (int32_t i = 0; i < damaged.GetAnimalCount(); ++i)
        {
            ASSERT_NE(nullptr, damaged.GetAnimal(i)) << round;
            EXPECT_TRUE(damaged.GetAnimal(i)->IsDerivedFrom(LivestockComponent::TypeId())) << round;
        }
        if (!loaded)
        {
            EXPECT_EQ(0, damaged.GetAnimalCount()) << round;
        }
        keep(damaged);
    }

    const Bytes workBytes = EntityFixture::Save([&](IO::Serializer& s) { work.Persist(s.GetStream()); });
    PastureWork copy;
    ASSERT_TRUE(EntityFixture::Load(workBytes, [&](IO::Serializer& s) { copy.Persist(s.GetStream()); }));
    ASSERT_EQ(1, copy.workers.GetCount());
    made.push_back(copy.workplace);
    made.push_back(copy.workers[0]->entity);
    Mutations::ForEachTruncation(workBytes, [&](const Bytes& cut, size_t length) {
        PastureWork shortened;
        EXPECT_FALSE(EntityFixture::Load(cut, [&](IO::Serializer& s) { shortened.Persist(s.GetStream()); }))
            << length;
        made.push_back(shortened.workplace);
        for (int32_t i = 0; i < shortened.workers.GetCount(); ++i)
            made.push_back(shortened.workers[i]->entity);
    });

    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    for (ComponentEntity* loose : made)
    {
        if (loose != nullptr && loose != entity && loose->manager == nullptr)
            delete loose;
    }

    PastureDescription written;
    PastureDescription read;
    EXPECT_TRUE(NatureFixture::LoadBody(read, NatureFixture::SaveBody(written)));
    EXPECT_EQ(PastureComponent::TypeId(), read.GetComponentType());
}
