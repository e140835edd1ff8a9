// The work that empties a building's storage before the building goes: which good a laborer carries, how much, to
// which storage and from which place; full hands, the hooks and the stored form.
#include "game/citizen/CitizenFixture.h"
#include "game/citizen/TaskSteps.h"

#include "citizen/ActionStack.h"
#include "citizen/CompleteTask.h"
#include "economy/ClearStorage.h"
#include "economy/WorkManager.h"
#include "game/entity/EntityFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using CitizenFixture::CitizenLife;
using NatureFixture::Bytes;

namespace
{
    struct EmptyingStorage : CitizenLife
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
            wood = Good(RawMaterialDescription::FlagWood);
            stone = Good(RawMaterialDescription::FlagStone);
            stone->GetDescription<RawMaterialDescription>()->storageSize = 2;
            reader.goods = {{wood, "wood"}, {stone, "stone"}};
        }

        // A building on the 2 x 2 footprint at (x, y) holding the goods, with use points on the tiles; a storage
        // location (not registered with the town) unless asked otherwise.
        ComponentEntity* Stocked(int32_t x, int32_t y, std::vector<std::pair<int32_t, int32_t>> points,
                                 std::vector<std::pair<ComponentDescription*, int32_t>> goods, bool location = true)
        {
            StorageDescription* shelves = new StorageDescription();
            Cache(shelves, UniquePath(L"Emptying", L"Shelves"));
            InteractDescription* doors = new InteractDescription();
            for (const auto& [px, py] : points)
                doors->usePoints.Add(InteractPoint{TileCentre(px, py), Math::Vector3(0.0f, 1.0f, 0.0f)});
            Cache(doors, UniquePath(L"Emptying", L"Doors"));
            std::vector<Description*> parts = {model, footprint, shelves, doors};
            if (location)
            {
                StorageLocationDescription* yard = new StorageLocationDescription();
                Cache(yard, UniquePath(L"Emptying", L"Location"));
                parts.push_back(yard);
            }
            ComponentDescription* kind = new ComponentDescription();
            for (Description* part : parts)
                kind->descriptions.Add(Object::ExternalPtr<Description>(part));
            Cache(kind, UniquePath(L"Kinds", L"Stocked"));
            ComponentEntity* building = new ComponentEntity(kind);
            building->GetComponent<MapComponent>()->SetRect(x, y, 2, 2, 0);
            entities->AddEntity(building, ComponentDescription::NoUpdateGroup);
            StorageComponent* storage = building->GetComponent<StorageComponent>();
            storage->Reset(0xFFFFFFFFu, 1000);
            for (const auto& [good, amount] : goods)
                storage->AddAmount(good, amount);
            reader.names[building] = "building";
            return building;
        }

        // A citizen on the tile with room for the units.
        CitizenComponent* Carrier(int32_t x, int32_t y, int32_t room = 100)
        {
            CitizenComponent* citizen = CitizenAt(x, y, 6.0f);
            citizen->entity->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, room);
            return citizen;
        }

        // The work registered for the building.
        ClearStorage* Publish(ComponentEntity* building)
        {
            ClearStorage* work = new ClearStorage(building);
            works.AddWork(work, ClearStorage::WorkMask, false, 0);
            return work;
        }

        TaskSteps::Steps Task(CitizenComponent* citizen)
        {
            reader.citizen = citizen;
            return reader.Queued();
        }

        Profession* laborer = nullptr;
        ComponentDescription* wood = nullptr;
        ComponentDescription* stone = nullptr;
        TaskSteps::TaskReader reader;
    };
}

// The first good with units not promised goes, as much as fits, to the nearest other storage that takes it, taken
// from the building's place nearest that storage; the task reports at the pickup.
TEST_F(EmptyingStorage, TheFirstUnpromisedGoodGoesAsFarAsTheHandsHoldToTheNearestOtherStorageThatTakesIt)
{
    // Wood: all 5 promised. Stone: 7 units of size 2.
    ComponentEntity* building = Stocked(8, 8, {{7, 8}, {10, 9}}, {{wood, 5}, {stone, 7}});
    building->GetComponent<StorageComponent>()->Reserve(wood, 5);
    // The nearer yard takes no stone; the other does.
    reader.names[StorageAt(12, 9, RawMaterialDescription::FlagWood)] = "wood yard";
    ComponentEntity* yard = StorageAt(16, 9, RawMaterialDescription::FlagStone);
    reader.names[yard] = "stone yard";
    ClearStorage* work = Publish(building);

    CitizenComponent* carrier = Carrier(4, 4);
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(carrier));
    const std::string report = "complete " + std::to_string(work->id) + " none " +
                               std::to_string(ClearStorage::PackValue(1, 7));
    // The place beside the stone yard, then the yard.
    const TaskSteps::Steps expected = {
        "walk 1 to 10,9 mask e1f", "work 6 0.75s face -40",    report,
        "take from building stone 7", "show -2",            "work 7 0.75s face -40",
        "walk 4 to 16,9 mask e1f", "work 6 0.75s face keep",  "drop at stone yard stone 7 other",
        "show -1",                 "work 7 0.75s face keep",
    };
    EXPECT_EQ(expected, Task(carrier));
    EXPECT_EQ(ClearStorage::PackValue(1, 7), (7 << 8) | 1);
    ASSERT_EQ(1, work->workers.GetCount());
    EXPECT_EQ(carrier, work->workers[0]);
    EXPECT_EQ(work->id, carrier->CurrentWorkId);
    EXPECT_EQ(7, building->GetComponent<StorageComponent>()->GetReserved(stone));
    EXPECT_TRUE(work->HasWorkers());

    // Everything is promised now: nothing to do. The carrier's report at the pickup lets it go.
    EXPECT_EQ(Work::AssignLater, work->AssignTask(Carrier(4, 5)));
    EXPECT_FALSE(work->OnTaskComplete(carrier, nullptr, ClearStorage::PackValue(1, 7)));
    EXPECT_FALSE(work->HasWorkers());
}

// A hand with room for fewer units carries what fits; a good no storage takes is passed over for the next; a
// building out of reach, or without a place to take the goods from, waits.
TEST_F(EmptyingStorage, TheAmountFollowsTheRoomAndNothingIsQueuedWithoutADestinationAReachOrAPlace)
{
    ComponentEntity* building = Stocked(8, 8, {{7, 8}}, {{wood, 9}, {stone, 7}});
    ComponentEntity* yard = StorageAt(16, 9, RawMaterialDescription::FlagStone);
    reader.names[yard] = "yard";
    ClearStorage* work = Publish(building);

    // Wood has nowhere to go; room 5 holds 2 stones of size 2.
    CitizenComponent* small = Carrier(4, 4, 5);
    ASSERT_EQ(Work::AssignQueued, work->AssignTask(small));
    EXPECT_EQ("take from building stone 2", Task(small)[3]);

    struct Case
    {
        const char* name;
        int32_t x;
        int32_t y;
        bool location;
        std::vector<std::pair<int32_t, int32_t>> points;
        int32_t at;
    };
    const Case cases[] = {
        {"the citizen is walled off", 20, 20, true, {{1, 12}}, 2},
        {"a location without a use point", 4, 4, true, {}, 6},
        {"no location and no use point", 4, 4, false, {}, 10},
    };
    for (const Case& c : cases)
    {
        ClearStorage* other = Publish(Stocked(c.at, 12, c.points, {{stone, 3}}, c.location));
        EXPECT_EQ(Work::AssignLater, other->AssignTask(Carrier(c.x, c.y))) << c.name;
        EXPECT_FALSE(other->HasWorkers()) << c.name;
    }
    // Without a location the first use point is the place.
    ClearStorage* plain = Publish(Stocked(2, 15, {{1, 15}, {4, 16}}, {{stone, 3}}, false));
    CitizenComponent* carrier = Carrier(4, 4);
    ASSERT_EQ(Work::AssignQueued, plain->AssignTask(carrier));
    EXPECT_EQ("walk 1 to 1,15 mask e1f", Task(carrier)[0]);

    // An empty building, or nothing stored anywhere else: later.
    EXPECT_EQ(Work::AssignLater, Publish(Stocked(2, 2, {{1, 2}}, {}))->AssignTask(Carrier(4, 4)));
    yard->GetComponent<StorageComponent>()->SetCapacity(0);
    EXPECT_EQ(Work::AssignLater, work->AssignTask(Carrier(4, 4)));
}

// Hands too full for one unit unload first: the work answers queued only when an unloading trip was queued, lest a
// citizen whose goods fit nowhere be offered the same work for ever.
TEST_F(EmptyingStorage, FullHandsUnloadFirstAndOnlyATripQueuedCountsAsATask)
{
    ComponentEntity* building = Stocked(8, 8, {{7, 8}}, {{stone, 7}});
    ComponentEntity* yard = StorageAt(16, 9, RawMaterialDescription::FlagStone | RawMaterialDescription::FlagWood, 0);
    ClearStorage* work = Publish(building);
    struct Case
    {
        const char* name;
        int32_t yardRoom;
        int32_t answer;
    };
    const Case cases[] = {
        {"a storage takes the carried goods", 100, Work::AssignQueued},
        {"the carried goods fit nowhere", 0, Work::AssignLater},
    };
    for (const Case& c : cases)
    {
        yard->GetComponent<StorageComponent>()->SetCapacity(c.yardRoom);
        CitizenComponent* full = Carrier(4, 4);
        full->entity->GetComponent<StorageComponent>()->AddAmount(wood, 100);
        EXPECT_EQ(c.answer, work->AssignTask(full)) << c.name;
        EXPECT_FALSE(work->HasWorkers()) << c.name;
        EXPECT_EQ(0, building->GetComponent<StorageComponent>()->GetReserved(stone)) << c.name;
    }
}

// The hooks forget workers; lost ones are dropped without waiting, the others aborted last first; the stored form
// comes back and a count beyond the bytes fails it.
TEST_F(EmptyingStorage, TheHooksForgetTheirWorkersAndTheRecordRoundTrips)
{
    ComponentEntity* building = Stocked(8, 8, {{7, 8}}, {{stone, 40}});
    StorageAt(16, 9, RawMaterialDescription::FlagStone, 1000);
    ClearStorage* work = Publish(building);
    CitizenComponent* first = Carrier(4, 4, 10);
    CitizenComponent* second = Carrier(4, 5, 10);
    CitizenComponent* third = Carrier(4, 6, 10);
    for (CitizenComponent* citizen : {first, second, third})
        ASSERT_EQ(Work::AssignQueued, work->AssignTask(citizen));
    EXPECT_EQ(15, building->GetComponent<StorageComponent>()->GetReserved(stone));

    const Bytes bytes = EntityFixture::Save([&](IO::Serializer& serializer) { work->Persist(serializer.GetStream()); });
    ClearStorage copy;
    ASSERT_TRUE(EntityFixture::Load(bytes, [&](IO::Serializer& serializer) { copy.Persist(serializer.GetStream()); }));
    EXPECT_EQ(work->id, copy.id);
    EXPECT_EQ(work->targetTile, copy.targetTile);
    EXPECT_EQ(3, copy.workers.GetCount());
    std::vector<ComponentEntity*> loaded;
    if (copy.workplace != nullptr)
        loaded.push_back(copy.workplace);
    for (int32_t i = 0; i < copy.workers.GetCount(); ++i)
        loaded.push_back(copy.workers[i]->entity);

    const Bytes counted = EntityFixture::Save([&](IO::Serializer& outer) {
        IO::Stream& stream = outer.GetStream();
        work->Work::Persist(stream);
        IO::Serializer serializer(stream, ClearStorage::BlockVersion);
        int32_t count = 1000000;
        serializer.Serialize(count);
    });
    ClearStorage tooMany;
    EXPECT_FALSE(
        EntityFixture::Load(counted, [&](IO::Serializer& serializer) { tooMany.Persist(serializer.GetStream()); }));
    EXPECT_EQ(0, tooMany.workers.GetCount());
    if (tooMany.workplace != nullptr)
        loaded.push_back(tooMany.workplace);

    // The second worker's task no longer reports here: dropped, the others kept.
    Action* found = nullptr;
    ASSERT_TRUE(work->HasWorker(second, &found));
    static_cast<CompleteTask*>(found)->workId = 0;
    EXPECT_FALSE(work->DropLostWorkers());
    EXPECT_EQ(2, work->workers.GetCount());
    EXPECT_TRUE(work->DropLostWorkers());

    // Aborting the rest empties their stacks and releases what they had promised.
    work->OnTaskAbort(first, nullptr, ClearStorage::PackValue(0, 5));
    EXPECT_EQ(1, work->workers.GetCount());
    work->AbortWorkers();
    EXPECT_FALSE(work->HasWorkers());
    EXPECT_TRUE(third->GetCharacter()->actions.IsEmpty());
    EXPECT_EQ(laborer, work->GetProfession());

    for (ComponentEntity* entity : loaded)
        delete entity;
}
