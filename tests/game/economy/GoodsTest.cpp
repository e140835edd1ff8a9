/*
 * Checks raw materials from their descriptions through storages and piles to the actions that move
 * them, and finally the completion of planned roads. Goods are laid down as piles by
 * CreateRawMaterial or Drop, a pile registers a Pickup with the works, and the actions carry goods
 * between piles, citizens and storages while the storage keeps count of reservations. The
 * persistence tests write records with the game's own code or field by field, read them into fresh
 * objects and refuse damaged ones. The tests share the nature fixture's map, town, works and
 * entities, and an entity is given its place before it enters the world.
 */
#include "game/world/nature/NatureFixture.h"
#include "citizen/ActionStack.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CompleteRoad.h"
#include "citizen/RawMaterialActions.h"
#include "economy/AutoPickupComponent.h"
#include "economy/TownManager.h"
#include "economy/Pickup.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/WorkComponent.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "game/entity/EntityFixture.h"
#include "object/InternalPtr.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

using namespace NatureFixture;

namespace
{
    // Goods on the nature fixture's map: pile kinds of a raw material with a footprint, a model and a work
    // description.
    struct GoodsTest : NatureTest
    {
        // The description is filled in completely, handed to Cache under a path of its own and not
        // deleted here. The returned pointer stays usable for the test.
        RawMaterialDescription* Material(uint32_t flags, int32_t storageSize = 1, int32_t yield = 1)
        {
            RawMaterialDescription* good = new RawMaterialDescription();
            good->flags = flags;
            good->storageSize = storageSize;
            good->yield = yield;
            Cache(good, UniquePath(L"Goods", L"Material"));
            return good;
        }
        // Each call makes a new kind with a new material, so two calls with the same flags give
        // two different goods. Tests keep the returned pointer and compare goods by it.
        ComponentDescription* Good(uint32_t flags, int32_t storageSize = 1, int32_t yield = 1)
        {
            WorkDescription* pileWork = new WorkDescription();
            Cache(pileWork, UniquePath(L"Goods", L"Work"));
            return Kind(L"Pile", {model, footprint, Material(flags, storageSize, yield), pileWork}, 2);
        }
        // The pile gets its tile first and enters the world second, so what it does on entry, such
        // as registering its Pickup, finds it in its place. PlaceOnTile needs the
        // RawMaterialComponent that a kind from Good brings.
        ComponentEntity* Drop(ComponentDescription* kind, int32_t tile, float yaw = 0.0f)
        {
            ComponentEntity* pile = new ComponentEntity(kind);
            pile->GetComponent<RawMaterialComponent>()->PlaceOnTile(tile, yaw);
            entities->AddEntity(pile, kind->updateGroup);
            return pile;
        }
        // The component takes these values over on entry just when the test also turns
        // setUpOnEntry on. Otherwise a storage built from them has to be given its mask and
        // capacity with Reset.
        StorageDescription* Storage(uint32_t mask, int32_t capacity)
        {
            StorageDescription* values = new StorageDescription();
            values->acceptedMask = mask;
            values->capacity = capacity;
            Cache(values, UniquePath(L"Goods", L"Storage"));
            return values;
        }
    };
}

TEST(RawMaterialDescriptionTest, FlagsSelectTheCategoryAndTheBuildingMaterialInOrder)
{
    struct Case
    {
        uint32_t flags;
        uint32_t category;
        uint32_t building;
    };
    // A good with several flags gets the one category of the flag that is tested first: 0x20 with
    // 0x400 is category 0x2 although its building flag is 0x400, 0x1000 wins over 0x800, and 0x400
    // wins over both. Without a deciding flag the category is 0x1, and without a building flag the
    // result is 1, not 0. Reordering the tests of the flags breaks the rows that combine them.
    const Case cases[] = {
        {0x20 | 0x400, 0x2, 0x400}, {0x0, 0x1, 1},       {0x1 | 0x10, 0x1, 1},     {0x40 | 0x80, 0x4, 1},
        {0x400, 0x10, 0x400},       {0x1000 | 0x800, 0x40, 0x1000}, {0x800, 0x20, 0x800}, {0x2000, 0x100, 1},
        {0x10000 | 0x200, 0x200, 1}, {0x200, 0x8, 1},    {0x4000 | 0x8000, 0x80, 1}, {0x20000 | 0x100, 0x1, 1},
        {0x800 | 0x1000 | 0x400, 0x10, 0x400},
    };
    for (const Case& c : cases)
    {
        RawMaterialDescription good;
        good.flags = c.flags;
        EXPECT_EQ(c.category, good.GetWorkCategoryMask()) << std::hex << c.flags;
        EXPECT_EQ(c.building, good.GetBuildingMaterialFlag()) << std::hex << c.flags;
    }
}

TEST(RawMaterialDescriptionTest, TheBodyKeepsItsFieldsAndRefusesValuesThatCannotBeUsed)
{
    // The numbers all differ, so two fields swapped between writing and reading would show up
    // below.
    RawMaterialDescription written;
    written.nameKey = System::String(L"logs");
    written.secondKey = System::String(L"logsMany");
    written.yield = 3;
    written.educatedYield = 5;
    written.storageSize = 2;
    written.spare = 9;
    written.flags = 0x400;
    written.carryScale = 0.5f;
    written.useCount = 4;
    written.favourite = true;
    const Bytes body = SaveBody(written);
    RawMaterialDescription read;
    ASSERT_TRUE(LoadBody(read, body));
    EXPECT_EQ(System::String(L"logsMany"), read.secondKey);
    EXPECT_EQ(3, read.yield);
    EXPECT_EQ(5, read.educatedYield);
    EXPECT_EQ(2, read.storageSize);
    EXPECT_EQ(9, read.spare);
    EXPECT_EQ(0x400u, read.flags);
    EXPECT_EQ(0.5f, read.carryScale);
    EXPECT_EQ(4, read.useCount);
    EXPECT_TRUE(read.favourite);

    // Neither written nor read: a storage size below 1, a negative yield or use count.
    const std::function<void(RawMaterialDescription&)> spoilers[] = {
        [](RawMaterialDescription& d) { d.storageSize = 0; },
        [](RawMaterialDescription& d) { d.yield = -1; },
        [](RawMaterialDescription& d) { d.educatedYield = -2; },
        [](RawMaterialDescription& d) { d.useCount = -1; },
    };
    for (const auto& spoil : spoilers)
    {
        RawMaterialDescription bad = written;
        spoil(bad);
        EXPECT_FALSE(bad.IsValid());
        IO::MemoryStream stream;
        stream.Create(1 << 10);
        EXPECT_FALSE(bad.Serialize(stream));
        // The same values in a body read back are refused.
        RawMaterialDescription forged = written;
        spoil(forged);
        RawMaterialDescription target;
        IO::MemoryStream raw;
        raw.Create(1 << 10);
        {
            // A bad description refuses to write itself, so its body is written here field by
            // field, in the order the description reads it. A field added to that body must be
            // added here too, or the read would fail for the wrong reason. The scope ends the
            // serializer before the stream's position is taken as the length of the body.
            IO::Serializer serializer(raw, 0);
            forged.icon.Serialize(serializer);
            forged.stringTable.Serialize(serializer);
            serializer.Serialize(forged.nameKey);
            serializer.Serialize(forged.secondKey);
            serializer.Serialize(forged.yield);
            serializer.Serialize(forged.educatedYield);
            serializer.Serialize(forged.storageSize);
            serializer.Serialize(forged.spare);
            serializer.Serialize(forged.flags);
            serializer.Serialize(forged.carryScale);
            serializer.Serialize(forged.useCount);
            serializer.Serialize(forged.favourite);
        }
        EXPECT_FALSE(LoadBody(target, Bytes(raw.GetData(), raw.GetData() + raw.GetCurrentPos())));
    }
}

TEST_F(GoodsTest, AStorageCountsUnitsByStorageSizeAcceptsByMaskAndKeepsItsEntriesInOrder)
{
    ComponentDescription* stone = Good(0x800, 2);
    ComponentDescription* food = Good(0x20);
    ComponentDescription* wood = Good(0x400);
    StorageComponent storage;
    // The storage belongs to no entity, so its mask and capacity come from Reset alone.
    storage.Reset(0x800 | 0x20, 10);
    storage.AddAmount(stone, 3);
    // Capacity is counted in units times storage size: 3 stones of size 2 use 6 of 10. Two more
    // need 4 and fill it exactly, three more would need 6, and 4 food of size 1 just fit.
    EXPECT_EQ(6, storage.GetUsedCapacity());
    EXPECT_TRUE(storage.CanStore(stone, 2));
    EXPECT_FALSE(storage.CanStore(stone, 3));
    EXPECT_TRUE(storage.CanStore(food, 4));
    EXPECT_FALSE(storage.CanStore(wood, 0));  // refused whatever the room
    storage.SetAcceptedMask(0x20);
    EXPECT_TRUE(storage.Accepts(food));
    EXPECT_FALSE(storage.Accepts(wood));

    storage.AddAmount(food, 5);
    // AddAmount asks neither the mask nor the room; callers ask CanStore first if they care. Stone
    // is no longer accepted here, and 5 stones of size 2 with 5 food make 15 in a capacity of 10.
    // The 2 stones join the entry that already holds 3.
    storage.AddAmount(stone, 2);
    ASSERT_EQ(2, storage.GetEntryCount());
    EXPECT_EQ(5, storage.GetAmount(stone));
    storage.RemoveAmount(food, 3);
    EXPECT_EQ(2, storage.GetAmount(food));
    // Taking exactly the rest removes the entry. Stone added afterwards starts a new entry at the
    // end, behind food, which is the order checked next.
    storage.RemoveAmount(stone, 5);
    EXPECT_EQ(-1, storage.FindEntry(stone));
    storage.AddAmount(stone, 1);
    ASSERT_EQ(2, storage.GetEntryCount());
    EXPECT_EQ(food, storage.GetEntry(0).good.Get());
    EXPECT_EQ(stone, storage.GetEntry(1).good.Get());
    // Taking more than there is drops the entry: no stock goes negative.
    storage.RemoveAmount(food, 7);
    EXPECT_EQ(-1, storage.FindEntry(food));
    EXPECT_EQ(0, storage.GetAmount(food));

    // Reservations: only on an entry, never below 0; available is amount - reserved.
    storage.Reserve(food, 3);
    EXPECT_EQ(-1, storage.FindEntry(food));
    storage.AddAmount(stone, 4);
    // The stock is 1 + 4 = 5, so reserving 2 leaves 3 available. Releasing 5 stops at 0 reserved,
    // and the whole stock of 5 is available again.
    storage.Reserve(stone, 2);
    EXPECT_EQ(3, storage.GetAvailable(stone));
    storage.Release(stone, 5);
    EXPECT_EQ(0, storage.GetReserved(stone));
    EXPECT_EQ(5, storage.GetAvailable(stone));
    // Clearing drops the entries but keeps the accepted mask, so the storage can be filled again
    // without a Reset.
    storage.Clear();
    EXPECT_TRUE(storage.IsEmpty());
    EXPECT_EQ(0x20u, storage.GetAcceptedMask());
}

TEST_F(GoodsTest, AStorageSetUpOnEntryScalesByAreaAndTakesItsInitialContentsInOrder)
{
    ComponentDescription* food = Good(0x20);
    ComponentDescription* wood = Good(0x400);
    StorageDescription* values = Storage(0x420, 20);
    values->scaleByArea = true;
    values->setUpOnEntry = true;
    values->initialContents.SetCount(2);
    values->initialContents[0].good = wood;
    values->initialContents[0].amount = 4;
    values->initialContents[1].good = food;
    values->initialContents[1].amount = 6;
    MapDescription* big = new MapDescription();
    Cache(big, UniquePath(L"Goods", L"Big"));
    ComponentEntity* barn = Build(Kind(L"Barn", {big, values}));
    // The footprint must be set before the barn enters the world, because the capacity is scaled
    // by its area on entry: 20 * 3 * 4 = 240.
    barn->GetComponent<MapComponent>()->SetRect(2, 2, 3, 4, 0);
    StorageComponent& storage = *barn->GetComponent<StorageComponent>();
    // Stock from before the entry must be replaced by the initial contents. Were it kept, the
    // amount of food below would be 105 and not 6, and food would come before wood.
    storage.AddAmount(food, 99);
    entities->AddEntity(barn, ComponentDescription::NoUpdateGroup);
    // An entity made with Build is followed by Forget once it is added to the world; the piles
    // that Drop makes with new have no such call.
    Forget(barn);
    EXPECT_EQ(240, storage.GetCapacity());
    EXPECT_EQ(0x420u, storage.GetAcceptedMask());
    ASSERT_EQ(2, storage.GetEntryCount());
    EXPECT_EQ(wood, storage.GetEntry(0).good.Get());
    EXPECT_EQ(6, storage.GetAmount(food));

    // Without set-up on entry the storage keeps what it had.
    StorageDescription* kept = Storage(0x20, 5);
    ComponentEntity* shed = Build(Kind(L"Shed", {kept}));
    shed->GetComponent<StorageComponent>()->AddAmount(food, 2);
    entities->AddEntity(shed, ComponentDescription::NoUpdateGroup);
    Forget(shed);
    // The capacity stays at the component's own 0 and does not become the description's 5, and the
    // 2 food are still there.
    EXPECT_EQ(0, shed->GetComponent<StorageComponent>()->GetCapacity());
    EXPECT_EQ(2, shed->GetComponent<StorageComponent>()->GetAmount(food));
}

TEST_F(GoodsTest, AStorageDescriptionRefusesANegativeCapacityAndAnInitialGoodThatIsNoRawMaterial)
{
    ComponentDescription* wood = Good(0x400);
    StorageDescription* values = Storage(0x400, 12);
    values->setUpOnEntry = true;
    values->initialContents.SetCount(1);
    values->initialContents[0].good = wood;
    values->initialContents[0].amount = 3;
    const Bytes body = SaveBody(*values);
    StorageDescription read;
    ASSERT_TRUE(LoadBody(read, body));
    EXPECT_EQ(12, read.capacity);
    EXPECT_TRUE(read.setUpOnEntry);
    ASSERT_EQ(1, read.initialContents.GetCount());
    // The good is read back as the same kind, so the body holds a reference to it and not a copy.
    EXPECT_EQ(wood, read.initialContents[0].good.Get());
    EXPECT_EQ(3, read.initialContents[0].amount);

    StorageDescription negative;
    negative.capacity = -1;
    IO::MemoryStream stream;
    stream.Create(1 << 10);
    EXPECT_FALSE(negative.Serialize(stream));
    // An initial entry whose good was left null is refused just as one that names a kind without a
    // raw material.
    StorageDescription missing;
    missing.initialContents.SetCount(1);
    EXPECT_FALSE(missing.Serialize(stream));
    StorageDescription notAGood;
    notAGood.initialContents.SetCount(1);
    notAGood.initialContents[0].good = Kind(L"Rock", {});
    EXPECT_FALSE(notAGood.IsValid());
    // A body cut short, or whose initial good is no raw material, is refused.
    StorageDescription refused;
    Bytes shortBody = body;
    // One missing byte at the end is enough for a refusal, although the fields before it are
    // complete.
    shortBody.resize(shortBody.size() - 1);
    EXPECT_FALSE(LoadBody(refused, shortBody));
    StorageDescription rock;
    rock.initialContents.SetCount(1);
    IO::MemoryStream forged;
    forged.Create(1 << 10);
    {
        // The body is written by hand because a description with this good refuses to write
        // itself. The order is the mask, two flags, the capacity and the count, then the amount
        // and the good of each entry. The numbers are usable, so the refusal comes from the good.
        IO::Serializer serializer(forged, 0);
        uint32_t mask = 0x400;
        bool flag = false;
        int32_t capacity = 5, count = 1, amount = 2;
        serializer.Serialize(mask);
        serializer.Serialize(flag);
        serializer.Serialize(flag);
        serializer.Serialize(capacity);
        serializer.Serialize(count);
        serializer.Serialize(amount);
        Object::ExternalPtr<ComponentDescription> notAGood(Kind(L"Rock", {}));
        notAGood.Serialize(serializer);
    }
    EXPECT_FALSE(LoadBody(refused, Bytes(forged.GetData(), forged.GetData() + forged.GetCurrentPos())));
    // A count past the body's end: the count follows the capacity.
    StorageDescription plain;
    // This capacity has four equal bytes, so its place in the body can be found by searching,
    // whatever the byte order.
    plain.capacity = 0x5a5a5a5a;
    Bytes counted = SaveBody(plain);
    const uint8_t marker[] = {0x5a, 0x5a, 0x5a, 0x5a};
    auto at = std::search(counted.begin(), counted.end(), std::begin(marker), std::end(marker));
    // The write below goes through this position, so the test must stop here if the marker was not
    // found.
    ASSERT_NE(counted.end(), at);
    // The body holds no entries, so a count of a million has nothing behind it and the read must
    // fail.
    const int32_t many = 1000000;
    std::memcpy(&*(at + sizeof(marker)), &many, sizeof(int32_t));
    EXPECT_FALSE(LoadBody(refused, counted));
}

TEST_F(GoodsTest, APileKnownToTheTownPublishesItsPickupAndGoesAfterAYear)
{
    ComponentDescription* logs = Good(0x400, 1, 4);
    ComponentEntity* first = Drop(logs, At(3, 3));
    ComponentEntity* second = Drop(logs, At(5, 3), -90.0f);
    // Made, a pile holds the good's yield and the town knows the good once.
    EXPECT_EQ(4, first->GetComponent<RawMaterialComponent>()->amount);
    // Two piles of one kind have been dropped, but the good is listed once.
    ASSERT_EQ(1, town.GetRawMaterialTemplateCount());
    EXPECT_EQ(logs, town.GetRawMaterialTemplate(0));
    // A negative yaw is turned into the positive angle, -90 into 270. A large one is not reduced,
    // as the pile turned by 450 shows further down.
    EXPECT_EQ(270, second->GetComponent<MapComponent>()->rotation);
    EXPECT_EQ(1, second->GetComponent<MapComponent>()->width);

    // Each has a Pickup in the wood category, its id and priority kept in the WorkComponent.
    for (ComponentEntity* pile : {first, second})
    {
        const WorkComponent& work = *pile->GetComponent<WorkComponent>();
        // The cast gives null for a work of another type, so the assertion also proves that the
        // pile registered a Pickup and no other work.
        Pickup* pickup = Object::InternalPtr<Pickup>::Cast(works.GetWork(work.workId));
        ASSERT_NE(nullptr, pickup);
        EXPECT_EQ(pile, pickup->workplace);
        EXPECT_EQ(pickup->priority, work.keptPriority);
        EXPECT_EQ(Pickup::Open, pickup->state);
        EXPECT_FALSE(pickup->HasWorkers());
        // The Pickup hands out no task when asked directly and lets no one take it over; both
        // answers come even with null for the citizen.
        EXPECT_EQ(Work::AssignLater, pickup->AssignTask(nullptr));
        EXPECT_FALSE(pickup->TakeOver(nullptr));
    }
    // Kept now, because the pile's work is gone by the time the id is looked up again.
    const int32_t firstId = first->GetComponent<WorkComponent>()->workId;

    // A pile entering the world again asks for its kept priority.
    ComponentEntity* again = new ComponentEntity(logs);
    // The priority must be in the component before the pile enters the world, since that is when
    // the new Pickup asks for it.
    again->GetComponent<WorkComponent>()->keptPriority = -30;
    again->GetComponent<RawMaterialComponent>()->PlaceOnTile(At(7, 3), 450.0f);
    EXPECT_EQ(450, again->GetComponent<MapComponent>()->rotation);
    entities->AddEntity(again, logs->updateGroup);
    EXPECT_EQ(-30, works.GetWork(again->GetComponent<WorkComponent>()->workId)->priority);

    // Just short of a year, then over it: the pile and its Work go in that tick.
    first->GetComponent<RawMaterialComponent>()->age = System::Time(3599.5f);
    first->GetComponent<RawMaterialComponent>()->Tick(System::Time(0.5f));
    EXPECT_FALSE(first->IsRemoved());
    first->GetComponent<RawMaterialComponent>()->Tick(System::Time(1.0f / 60.0f));
    // The removed pile can still be asked, so removal marks it first, while its work has already
    // left the manager.
    EXPECT_TRUE(first->IsRemoved());
    EXPECT_EQ(nullptr, works.GetWork(firstId));
    EXPECT_FALSE(second->IsRemoved());
}

namespace
{
    // A citizen in the world carrying goods in a storage of the given room, and a source building with automatic
    // pickup.
    struct GoodsActionsTest : GoodsTest
    {
        // The description has capacity 0, so the citizen's room comes from the Reset after the
        // entry. The mask has every bit set, so a good with any flag is accepted.
        CitizenComponent* MakeCitizen(int32_t room)
        {
            ComponentDescription* kind = Kind(L"Citizen", {Describe("Person", CitizenComponent::TypeId()),
                                                           Describe("Walker", CharacterComponent::TypeId()),
                                                           Storage(0xffffffff, 0)});
            ComponentEntity* person = new ComponentEntity(kind);
            entities->AddEntity(person, ComponentDescription::NoUpdateGroup);
            person->GetComponent<StorageComponent>()->Reset(0xffffffff, room);
            return person->GetComponent<CitizenComponent>();
        }
        // The description does not set the storage up on entry, so without the Reset the store
        // would have no capacity.
        ComponentEntity* MakeStore(uint32_t mask, int32_t capacity)
        {
            ComponentEntity* store = new ComponentEntity(Kind(L"Store", {Storage(mask, capacity)}));
            entities->AddEntity(store, ComponentDescription::NoUpdateGroup);
            store->GetComponent<StorageComponent>()->Reset(mask, capacity);
            return store;
        }
        static int32_t AmountOf(ComponentEntity* pile) { return pile->GetComponent<RawMaterialComponent>()->amount; }
        // This is the tile of the corner of the footprint. It is the pile's own tile because a
        // pile is one tile wide.
        static int32_t TileOf(ComponentEntity* pile)
        {
            const MapComponent& at = *pile->GetComponent<MapComponent>();
            return at.x + NatureMapSize * at.y;
        }
        ActionStack stack;
    };
}

TEST_F(GoodsActionsTest, AWorkStepLaysItsYieldInPilesOnFreeTilesAndCreditsItsSource)
{
    ComponentDescription* logs = Good(0x400, 1, 7);
    // The description is changed in place. That reaches no other good, because Good made this one
    // for the test alone. The citizen is not educated yet, so the yield of 7 must be used and not
    // this 2.
    const_cast<RawMaterialDescription*>(logs->GetDescription<RawMaterialDescription>())->educatedYield = 2;
    CitizenComponent* citizen = MakeCitizen(10);
    AutoPickupDescription* pickup = new AutoPickupDescription();
    Cache(pickup, UniquePath(L"Goods", L"Pickup"));
    // The camp is never added to the world; its AutoPickupComponent remembers the works all the
    // same.
    ComponentEntity* camp = Build(Kind(L"Camp", {pickup}));

    // 7 units in piles of 3 from a tile that the first pile takes: 3, 3 and 1 on three tiles.
    CreateRawMaterial create(logs, 1.0f, citizen, camp, 3, At(10, 10), false);
    EXPECT_EQ(ActionDone, create.Start(stack));
    std::vector<ComponentEntity*> piles = Live(logs);
    ASSERT_EQ(3u, piles.size());
    EXPECT_EQ(At(10, 10), TileOf(piles[0]));
    std::vector<int32_t> amounts, tiles;
    for (ComponentEntity* pile : piles)
    {
        amounts.push_back(AmountOf(pile));
        tiles.push_back(TileOf(pile));
        EXPECT_TRUE(pile->GetComponent<RawMaterialComponent>()->profession.IsNull());
    }
    EXPECT_EQ((std::vector<int32_t>{3, 3, 1}), amounts);
    // Sorting brings equal tiles together, so unique would find two piles on one tile.
    std::sort(tiles.begin(), tiles.end());
    EXPECT_EQ(tiles.end(), std::unique(tiles.begin(), tiles.end()));
    // All 7 units count as produced, whatever number of piles they lie in.
    EXPECT_EQ(7, town.GetClassProduced(GetResourceClass(logs)));
    const AutoPickupComponent& remembered = *camp->GetComponent<AutoPickupComponent>();
    ASSERT_EQ(3, remembered.GetWorkCount());
    // The camp remembers the work ids of the piles' Pickups in the order in which the piles were
    // laid.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(piles[i]->GetComponent<WorkComponent>()->workId, remembered.GetWork(i));

    // Educated: the educated yield; a factor of 0.5 on 3 makes 1; a pile size below one unit still makes piles.
    struct Case
    {
        const char* name;
        int32_t yield;
        bool educated;
        float factor;
        int32_t pileSize;
        std::vector<int32_t> piles;
    };
    // The product of yield and factor is rounded down: 3 * 0.5 = 1.5 lays 1 unit, and 1 * 0.5 lays
    // no pile at all, yet the step still ends as done. The educated row takes the 2 set above in
    // place of its 7. A pile size of 0 counts as 1, so 2 units make two piles.
    const Case cases[] = {
        {"educated", 7, true, 1.0f, 5, {2}},
        {"half of 3", 3, false, 0.5f, 5, {1}},
        {"nothing", 1, false, 0.5f, 5, {}},
        {"a pile size of 0", 2, false, 1.0f, 0, {1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (ComponentEntity* pile : Live(logs))
            entities->DestroyEntity(pile);
        // The update with no time passing lets the destroyed piles go, so that Live finds just the
        // piles of this case.
        entities->Update(System::Time());
        const_cast<RawMaterialDescription*>(logs->GetDescription<RawMaterialDescription>())->yield = c.yield;
        citizen->EducationPoints = c.educated ? CitizenDescription::DefaultFullEducation : 0;
        // There is no source building here, so no one remembers the new Pickups; the piles are
        // laid regardless.
        CreateRawMaterial step(logs, c.factor, citizen, nullptr, c.pileSize, At(20, 20), false);
        EXPECT_EQ(ActionDone, step.Start(stack));
        std::vector<int32_t> made;
        for (ComponentEntity* pile : Live(logs))
            made.push_back(AmountOf(pile));
        EXPECT_EQ(c.piles, made);
    }
}

TEST_F(GoodsActionsTest, APileIsTakenWholeWhateverTheRoom)
{
    ComponentDescription* stone = Good(0x800, 2, 6);
    CitizenComponent* citizen = MakeCitizen(2);
    ComponentEntity* pile = Drop(stone, At(4, 4));
    PickupRawMaterial pickup(citizen, pile);
    EXPECT_TRUE(pickup.References(pile));
    EXPECT_TRUE(pickup.References(citizen->entity));
    EXPECT_EQ(ActionDone, pickup.Start(stack));
    EXPECT_TRUE(pile->IsRemoved());
    // The 6 stones of size 2 weigh 12 in a room of 2. The pile is not split, so the room goes down
    // to 2 - 12 = -10, and callers must expect a negative room.
    EXPECT_EQ(6, citizen->GetCarriedAmountOf(stone));
    EXPECT_EQ(12, citizen->GetCarriedAmount());
    EXPECT_EQ(-10, citizen->GetCarryRoom());
    // A pile gone before the step fails it.
    EXPECT_EQ(ActionFailed, pickup.Start(stack));
}

TEST_F(GoodsActionsTest, AStoredPickupReservesWhatItWillTakeAndTakesItOrFails)
{
    ComponentDescription* food = Good(0x20, 2);
    ComponentDescription* wood = Good(0x400);
    CitizenComponent* citizen = MakeCitizen(9);
    ComponentEntity* store = MakeStore(0x420, 100);
    StorageComponent& storage = *store->GetComponent<StorageComponent>();
    storage.AddAmount(food, 6);
    storage.AddAmount(wood, 3);
    // Half of the 6 food is promised to someone else, so 3 are available.
    storage.Reserve(food, 3);

    // An amount of 0 is the room in units (9 / 2 = 4), clamped to the 3 available, and reserved.
    PickupStoredRawMaterial sized(citizen, store, food, 0, false);
    ASSERT_EQ(1, sized.entries.GetCount());
    EXPECT_EQ(3, sized.entries[0].amount);
    // The 3 promised before and the 3 of this action. Both share one number per good, so each
    // holder has to give back exactly its own part.
    EXPECT_EQ(6, storage.GetReserved(food));
    EXPECT_EQ(ActionDone, sized.Start(stack));
    EXPECT_EQ(3, citizen->GetCarriedAmountOf(food));
    EXPECT_EQ(3, storage.GetAmount(food));
    // Taking the goods settles the action's own 3 and leaves the 3 of the other holder.
    EXPECT_EQ(3, storage.GetReserved(food));
    storage.Release(food, 3);

    // Partial: 5 asked of 3 takes 3. Not partial: fails and takes nothing of that entry.
    PickupStoredRawMaterial partial(citizen, store, nullptr, 0, true);
    // With no good given, the constructor makes no entry. The one below is written directly and
    // not through AddEntry, so nothing is reserved for it.
    EXPECT_EQ(0, partial.entries.GetCount());
    partial.entries.SetCount(1);
    partial.entries[0].good = wood;
    partial.entries[0].amount = 5;
    EXPECT_EQ(ActionDone, partial.Start(stack));
    EXPECT_EQ(3, citizen->GetCarriedAmountOf(wood));
    // The last 3 wood were taken, so the entry is gone and not left at 0.
    EXPECT_EQ(-1, storage.FindEntry(wood));

    storage.AddAmount(wood, 3);
    PickupStoredRawMaterial whole(citizen, store, nullptr, 0, false);
    whole.AddEntry(food, 2);
    // A reservation may go beyond the stock: 5 wood are reserved although 3 are there. The
    // shortage is found when the action starts.
    whole.AddEntry(wood, 5);
    EXPECT_EQ(2, storage.GetReserved(food));
    EXPECT_EQ(5, storage.GetReserved(wood));
    // The entries are taken in order. The 2 food are gone from the storage before the 5 wood fail,
    // and they are not put back, so 1 food is left while all 3 wood stay.
    EXPECT_EQ(ActionFailed, whole.Start(stack));
    EXPECT_EQ(3, storage.GetAmount(wood));
    EXPECT_EQ(1, storage.GetAmount(food));
    // The abort releases only the entry not taken: the food's reservation was settled as it was taken.
    storage.Reserve(food, 1);
    whole.Abort();
    EXPECT_EQ(1, storage.GetReserved(food));
    EXPECT_EQ(0, storage.GetReserved(wood));
}

TEST_F(GoodsActionsTest, ADropOffFillsTheStorageKeepsWhatDoesNotFitOrPutsItDown)
{
    ComponentDescription* logs = Good(0x400);
    ComponentDescription* food = Good(0x20);
    CitizenComponent* citizen = MakeCitizen(20);
    ComponentEntity* store = MakeStore(0x400, 4);
    StorageComponent& storage = *store->GetComponent<StorageComponent>();
    citizen->AddCarried(logs, 3);
    citizen->AddCarried(food, 2);

    // Every good: the logs go in, the food is refused and stays carried.
    DropOffRawMaterial all(citizen, store, nullptr, DropOffRawMaterial::EverythingCarried, false);
    // Start moves the goods at once but reports the step as still running, so the result does not
    // tell whether anything was stored.
    EXPECT_EQ(ActionRunning, all.Start(stack));
    EXPECT_EQ(3, storage.GetAmount(logs));
    EXPECT_EQ(0, citizen->GetCarriedAmountOf(logs));
    EXPECT_EQ(2, citizen->GetCarriedAmountOf(food));

    // A full storage without find other: the goods stay carried and the step ends well.
    citizen->AddCarried(logs, 2);
    DropOffRawMaterial full(citizen, store, logs, 2, false);
    // The storage holds 3 of 4, so one more log would fit, but the 2 are not split: both stay
    // carried.
    EXPECT_EQ(ActionRunning, full.Start(stack));
    EXPECT_EQ(2, citizen->GetCarriedAmountOf(logs));

    // With find other and no storage anywhere: to the ground near the citizen, and the task fails.
    DropOffRawMaterial search(citizen, store, logs, DropOffRawMaterial::EverythingCarried, true);
    // The store has room for 1 of the 2 logs and there is no other store, so they are laid down as
    // a single pile of 2.
    EXPECT_EQ(ActionFailed, search.Start(stack));
    EXPECT_EQ(0, citizen->GetCarriedAmountOf(logs));
    ASSERT_EQ(1u, Live(logs).size());
    EXPECT_EQ(2, AmountOf(Live(logs)[0]));

    // Aborted before it ran, a drop-off puts down everything carried.
    DropOffRawMaterial pending(citizen, store, nullptr, DropOffRawMaterial::EverythingCarried, false);
    // The action was never started. By now just the 2 food are left to put down, as the logs went
    // to the ground in the step before.
    pending.Abort();
    EXPECT_FALSE(citizen->IsCarrying());
    ASSERT_EQ(1u, Live(food).size());
    EXPECT_EQ(2, AmountOf(Live(food)[0]));

    // A map without tiles (a saved map not read yet, when a damaged game is discarded) has no tile to drop on: the
    // goods are lost.
    citizen->AddCarried(logs, 1);
    TileMap unread;
    // The empty map stands in for one abort, and the fixture's own map is set again before the
    // checks. Without that, whatever follows in the test would work on a local map.
    RunningGame::SetTileMap(&unread);
    DropOffRawMaterial discarded(citizen, store, nullptr, DropOffRawMaterial::EverythingCarried, false);
    discarded.Abort();
    RunningGame::SetTileMap(map.get());
    EXPECT_FALSE(citizen->IsCarrying());
    // The pile counted here is the one laid earlier; the lost log made none.
    EXPECT_EQ(1u, Live(logs).size());
}

TEST_F(GoodsActionsTest, AConsumptionTakesOnlyWhatIsThereAndCountsItAsUsed)
{
    ComponentDescription* iron = Good(0x1000);
    ComponentEntity* forge = MakeStore(0x1000, 50);
    StorageComponent& storage = *forge->GetComponent<StorageComponent>();
    storage.AddAmount(iron, 3);

    ConsumeRawMaterial empty(forge);
    // A consumption without an entry fails and does not count as done with nothing to do.
    EXPECT_EQ(ActionFailed, empty.Start(stack));

    // Naming the good in the constructor already makes an entry of 1, and AddEntry puts a second
    // one behind it. Together they take 2 of the 3 iron, without a reservation.
    ConsumeRawMaterial open(forge, iron, false);
    open.AddEntry(iron, 1);
    EXPECT_EQ(0, storage.GetReserved(iron));
    EXPECT_EQ(ActionDone, open.Start(stack));
    EXPECT_EQ(1, storage.GetAmount(iron));
    EXPECT_EQ(2, town.GetClassUsed(GetResourceClass(iron)));

    // Reserved goods: released as taken; too few in the storage fails without taking any.
    ConsumeRawMaterial reserved(forge, iron, true);
    reserved.AddEntry(iron, 1);
    EXPECT_EQ(2, storage.GetReserved(iron));
    // The two entries want 2 and the storage has 1. The first entry alone could be met, but
    // nothing is taken, unlike with a stored pickup, which keeps what it took before the failing
    // entry.
    EXPECT_EQ(ActionFailed, reserved.Start(stack));
    EXPECT_EQ(1, storage.GetAmount(iron));
    // The failed start leaves both reservations in place, so the abort has to release them.
    reserved.Abort();
    EXPECT_EQ(0, storage.GetReserved(iron));
    // Not reserved, goods promised to another are not available.
    storage.Reserve(iron, 1);
    // One iron is there and that one is reserved, so 0 are available and the action fails.
    ConsumeRawMaterial promised(forge, iron, false);
    EXPECT_EQ(ActionFailed, promised.Start(stack));
    // The failed consumptions have added nothing to the 2 counted as used.
    EXPECT_EQ(2, town.GetClassUsed(GetResourceClass(iron)));
}

namespace
{
    // The entities an action names, then the action, in one persistence pass; read back, the action names the copies.
    struct ActionRecord
    {
        std::vector<ComponentEntity*> named;
        Bytes bytes;
    };

    // The entities go first so that the action's pointers refer to objects already written in the
    // same pass. LoadAction must be told the same number of entities, as it reads them before the
    // action.
    Bytes SaveAction(Action& action, const std::vector<ComponentEntity*>& named = {})
    {
        return EntityFixture::Save([&](IO::Serializer& serializer) {
            for (ComponentEntity* entity : named)
            {
                Object::InternalPtr<ComponentEntity> pointer(entity);
                serializer.Serialize(pointer);
            }
            action.Persist(serializer.GetStream());
        });
    }

    // The copies read are kept in copies, in the order named; the caller deletes them.
    bool LoadAction(Action& action, const Bytes& bytes, size_t named = 0,
                    std::vector<ComponentEntity*>* copies = nullptr)
    {
        return EntityFixture::Load(bytes, [&](IO::Serializer& serializer) {
            for (size_t i = 0; i < named; ++i)
            {
                Object::InternalPtr<ComponentEntity> pointer;
                serializer.Serialize(pointer);
                copies->push_back(pointer.Get());
            }
            // Persist serves both directions: the same call writes in SaveAction and reads here,
            // depending on the stream.
            action.Persist(serializer.GetStream());
        });
    }
}

TEST_F(GoodsActionsTest, EveryGoodsActionKeepsItsFieldsAndOlderBlocksTakeTheirDefaults)
{
    ComponentDescription* logs = Good(0x400);
    ComponentDescription* food = Good(0x20);
    CitizenComponent* citizen = MakeCitizen(10);
    ComponentEntity* store = MakeStore(0x420, 50);
    store->GetComponent<StorageComponent>()->AddAmount(food, 9);
    ComponentEntity* pile = Drop(logs, At(6, 6));

    // The citizen, the store and the pile go first in each pass; the action read back names their copies.
    const std::vector<ComponentEntity*> named = {citizen->entity, store, pile};
    std::vector<std::vector<ComponentEntity*>> passes;
    // The copies of a pass are also kept in the outer list so that they can be deleted at the end.
    // They are returned by value, because a later pass may move the inner vectors. Index 0 is the
    // citizen, 1 the store and 2 the pile.
    auto roundTrip = [&](Action& written, Action& read) {
        passes.emplace_back();
        EXPECT_TRUE(LoadAction(read, SaveAction(written, named), named.size(), &passes.back()));
        EXPECT_EQ(named.size(), passes.back().size());
        return passes.back();
    };

    CreateRawMaterial create(logs, 0.5f, citizen, store, 4, At(3, 4), true);
    create.record = false;
    CreateRawMaterial createRead;
    std::vector<ComponentEntity*> copies = roundTrip(create, createRead);
    EXPECT_EQ(logs, createRead.pileTemplate.Get());
    // The pointer must lead to the component of the entity that was read, not to the citizen that
    // was written.
    EXPECT_EQ(copies[0]->GetComponent<CitizenComponent>(), createRead.citizen);
    EXPECT_EQ(copies[1], createRead.source);
    EXPECT_EQ(4, createRead.pileSize);
    EXPECT_EQ(At(3, 4), createRead.tile);
    EXPECT_EQ(0.5f, createRead.yieldFactor);
    EXPECT_TRUE(createRead.searchTile);
    EXPECT_FALSE(createRead.record);

    PickupRawMaterial take(citizen, pile);
    PickupRawMaterial takeRead;
    copies = roundTrip(take, takeRead);
    EXPECT_EQ(copies[0]->GetComponent<CitizenComponent>(), takeRead.citizen);
    EXPECT_EQ(copies[2], takeRead.pile);

    PickupStoredRawMaterial stored(citizen, store, food, 3, true);
    stored.AddEntry(logs, 2);
    PickupStoredRawMaterial storedRead;
    copies = roundTrip(stored, storedRead);
    EXPECT_EQ(copies[1], storedRead.storageEntity);
    ASSERT_EQ(2, storedRead.entries.GetCount());
    // The first entry comes from the constructor and the second from AddEntry; the order in the
    // block is the order in which they would be taken.
    EXPECT_EQ(food, storedRead.entries[0].good.Get());
    EXPECT_EQ(3, storedRead.entries[0].amount);
    EXPECT_EQ(logs, storedRead.entries[1].good.Get());
    EXPECT_TRUE(storedRead.partial);

    DropOffRawMaterial drop(citizen, store, food, 7, true);
    DropOffRawMaterial dropRead;
    copies = roundTrip(drop, dropRead);
    EXPECT_EQ(copies[0]->GetComponent<CitizenComponent>(), dropRead.citizen);
    EXPECT_EQ(copies[1], dropRead.target);
    EXPECT_EQ(food, dropRead.good.Get());
    EXPECT_EQ(7, dropRead.amount);
    EXPECT_TRUE(dropRead.findOther);
    // Null pointers and the value for everything carried have to survive the pass too; they must
    // not come back as an empty entry or an amount of 0.
    DropOffRawMaterial everything(citizen, nullptr, nullptr, DropOffRawMaterial::EverythingCarried, false);
    DropOffRawMaterial everythingRead;
    roundTrip(everything, everythingRead);
    EXPECT_EQ(nullptr, everythingRead.target);
    EXPECT_TRUE(everythingRead.good.IsNull());
    EXPECT_EQ(DropOffRawMaterial::EverythingCarried, everythingRead.amount);

    ConsumeRawMaterial consume(store, food, true);
    consume.AddEntry(logs, 2);
    ConsumeRawMaterial consumeRead;
    copies = roundTrip(consume, consumeRead);
    EXPECT_EQ(copies[1], consumeRead.entity);
    ASSERT_EQ(2, consumeRead.entries.GetCount());
    EXPECT_EQ(2, consumeRead.entries[1].amount);
    EXPECT_TRUE(consumeRead.reserved);

    // Older blocks: a version 0 creation has no source; a version 0 consumption's one good is dropped.
    auto createRecord = [&](float factor) {
        return EntityFixture::Save([&](IO::Serializer& outer) {
            IO::Stream& stream = outer.GetStream();
            create.Action::Persist(stream);
            IO::Serializer serializer(stream, 0);
            create.pileTemplate.Serialize(serializer);
            Object::InternalPtr<CitizenComponent> nobody;
            nobody.Serialize(serializer);
            int32_t tile = 8;
            bool flag = true;
            int32_t size = 3;
            serializer.Serialize(tile);
            serializer.Serialize(factor);
            serializer.Serialize(flag);
            serializer.Serialize(size);
            serializer.Serialize(flag);
        });
    };
    const Bytes createV0 = createRecord(2.0f);
    CreateRawMaterial oldCreate;
    // Set before the read to show that a version 0 block, which holds no source, leaves the field
    // as it was and does not clear it.
    oldCreate.source = store;
    ASSERT_TRUE(LoadAction(oldCreate, createV0));
    EXPECT_EQ(store, oldCreate.source);
    EXPECT_EQ(3, oldCreate.pileSize);
    EXPECT_EQ(2.0f, oldCreate.yieldFactor);
    // No work step lays a negative yield, an infinite one or one that is not a number.
    for (float factor : {-0.5f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        CreateRawMaterial damaged;
        EXPECT_FALSE(LoadAction(damaged, createRecord(factor))) << factor;
    }
    // A version 0 consumption holds the entity, one good and its amount. They are read past, and
    // the action ends up with no entries.
    const Bytes consumeV0 = EntityFixture::Save([&](IO::Serializer& outer) {
        IO::Stream& stream = outer.GetStream();
        consume.Action::Persist(stream);
        IO::Serializer serializer(stream, 0);
        Object::InternalPtr<ComponentEntity> nowhere;
        nowhere.Serialize(serializer);
        Object::ExternalPtr<ComponentDescription> good(food);
        good.Serialize(serializer);
        int32_t amount = 4;
        serializer.Serialize(amount);
    });
    ConsumeRawMaterial oldConsume;
    ASSERT_TRUE(LoadAction(oldConsume, consumeV0));
    EXPECT_EQ(0, oldConsume.entries.GetCount());
    EXPECT_FALSE(oldConsume.reserved);

    // Refused: a good that is no raw material, and an entry count past the block's end.
    const Bytes rock = EntityFixture::Save([&](IO::Serializer& outer) {
        // Here the good of an entry comes before its amount, unlike in the body of a storage
        // description. The variable for the count is written twice, first as the number of entries
        // and then as the amount 1. All but the good is usable.
        IO::Stream& stream = outer.GetStream();
        stored.Action::Persist(stream);
        IO::Serializer serializer(stream, 0);
        Object::InternalPtr<CitizenComponent> nobody;
        nobody.Serialize(serializer);
        Object::InternalPtr<ComponentEntity> nowhere;
        nowhere.Serialize(serializer);
        int32_t count = 1;
        serializer.Serialize(count);
        Object::ExternalPtr<ComponentDescription> notAGood(Kind(L"Rock", {}));
        notAGood.Serialize(serializer);
        serializer.Serialize(count);
        bool partial = false;
        serializer.Serialize(partial);
    });
    PickupStoredRawMaterial refused;
    EXPECT_FALSE(LoadAction(refused, rock));
    const Bytes counted = EntityFixture::Save([&](IO::Serializer& outer) {
        IO::Stream& stream = outer.GetStream();
        consume.Action::Persist(stream);
        IO::Serializer serializer(stream, ConsumeRawMaterial::BlockVersion);
        Object::InternalPtr<ComponentEntity> nowhere;
        nowhere.Serialize(serializer);
        // The block ends right after this count. The read must fail and also leave the list empty,
        // not at a million blank entries.
        int32_t count = 1000000;
        serializer.Serialize(count);
    });
    ConsumeRawMaterial tooMany;
    EXPECT_FALSE(LoadAction(tooMany, counted));
    EXPECT_EQ(0, tooMany.entries.GetCount());

    // The copies are deleted last, because the expectations above compare the actions' pointers
    // with them.
    for (const std::vector<ComponentEntity*>& pass : passes)
    {
        for (ComponentEntity* copy : pass)
            delete copy;
    }
}

namespace
{
    // A storage's or a pile's record in a pass that holds its entity first: the component part, then the block the
    // fields write at the version.
    Bytes ComponentRecord(Component& component, int32_t version, const std::function<void(IO::Serializer&)>& fields)
    {
        return EntityFixture::Save([&](IO::Serializer& outer) {
            Object::InternalPtr<ComponentEntity> owner(component.entity);
            outer.Serialize(owner);
            IO::Stream& stream = outer.GetStream();
            // The qualified call writes the part of the base class alone. The caller's fields then
            // take the place of the block the component would write itself, which allows older
            // versions and damaged values.
            component.Component::Persist(stream);
            IO::Serializer serializer(stream, version);
            fields(serializer);
        });
    }

    // Reads such a record into the component; the copy of the entity read first is deleted.
    bool LoadComponent(Component& component, const Bytes& bytes)
    {
        ComponentEntity* copy = nullptr;
        const bool loaded = EntityFixture::Load(bytes, [&](IO::Serializer& serializer) {
            Object::InternalPtr<ComponentEntity> owner;
            serializer.Serialize(owner);
            copy = owner.Get();
            component.Persist(serializer.GetStream());
        });
        // The read has attached the component to the copy, which is deleted next. The pointer is
        // cleared first so that the component does not go on naming a deleted entity.
        component.entity = nullptr;
        delete copy;
        return loaded;
    }
}

TEST_F(GoodsTest, AStorageRecordKeepsItsEntriesAndRefusesWhatNoStorageHolds)
{
    ComponentDescription* food = Good(0x20);
    ComponentDescription* wood = Good(0x400);
    StorageDescription* values = Storage(0x420, 12);
    StorageComponent& storage = *Build(Kind(L"Shed", {values}))->GetComponent<StorageComponent>();
    // Mask and capacity differ from the description's 0x420 and 12, so the values checked after
    // the read can only come from the record.
    storage.Reset(0x400, 30);
    storage.AddAmount(food, 3);
    storage.AddAmount(wood, 2);
    storage.Reserve(food, 1);
    StorageComponent read;
    ASSERT_TRUE(LoadComponent(read, EntityFixture::Save([&](IO::Serializer& serializer) {
        Object::InternalPtr<ComponentEntity> owner(storage.entity);
        serializer.Serialize(owner);
        storage.Persist(serializer.GetStream());
    })));
    ASSERT_EQ(2, read.GetEntryCount());
    EXPECT_EQ(food, read.GetEntry(0).good.Get());
    EXPECT_EQ(3, read.GetAmount(food));
    EXPECT_EQ(1, read.GetReserved(food));
    EXPECT_EQ(2, read.GetAmount(wood));
    EXPECT_EQ(30, read.GetCapacity());
    EXPECT_EQ(0x400u, read.GetAcceptedMask());

    // Entries as a block of the version lists them, each good with its amount and reservation; then capacity 5 and
    // mask 1.
    auto record = [&](int32_t version, std::vector<ComponentDescription*> goods, int32_t count, int32_t amount = 2,
                      int32_t reserved = 0) {
        return ComponentRecord(storage, version, [&](IO::Serializer& serializer) {
            serializer.Serialize(count);
            for (ComponentDescription* good : goods)
            {
                serializer.Serialize(amount);
                serializer.Serialize(reserved);
                Object::ExternalPtr<ComponentDescription> pointer(good);
                pointer.Serialize(serializer);
            }
            int32_t capacity = 5;
            uint32_t mask = 1;
            serializer.Serialize(capacity);
            serializer.Serialize(mask);
        });
    };
    // A version 0 block takes the mask from the description.
    StorageComponent old;
    // This component belongs to no entity, so its description is set by hand. It has to be there
    // before the read, which takes the mask 0x420 from it.
    old.description = values;
    ASSERT_TRUE(LoadComponent(old, record(0, {wood}, 1)));
    EXPECT_EQ(0x420u, old.GetAcceptedMask());
    EXPECT_EQ(5, old.GetCapacity());
    EXPECT_EQ(2, old.GetAmount(wood));
    StorageComponent current;
    ASSERT_TRUE(LoadComponent(current, record(1, {wood}, 1)));
    EXPECT_EQ(1u, current.GetAcceptedMask());
    // An empty entry and goods promised beyond the stock are states the storage passes through.
    StorageComponent emptied;
    ASSERT_TRUE(LoadComponent(emptied, record(1, {wood}, 1, 0, 4)));
    EXPECT_EQ(4, emptied.GetReserved(wood));

    struct Case
    {
        const char* name;
        std::vector<ComponentDescription*> goods;
        int32_t count;
        int32_t amount;
        int32_t reserved;
    };
    // In the first row the two wood entries have food between them, so comparing neighbours would
    // not find the repeat. The other rows spoil one value each, and the counts are refused both
    // when negative and when the block holds fewer entries.
    const Case refused[] = {
        {"one good twice", {wood, food, wood}, 3, 2, 0},
        {"a good that is no raw material", {Kind(L"Rock", {})}, 1, 2, 0},
        {"a count past the block", {wood}, 100000, 2, 0},
        {"a negative count", {}, -1, 2, 0},
        {"a negative stock", {wood}, 1, -1, 0},
        {"a negative reservation", {wood}, 1, 2, -1},
    };
    for (const Case& c : refused)
    {
        StorageComponent damaged;
        EXPECT_FALSE(LoadComponent(damaged, record(1, c.goods, c.count, c.amount, c.reserved))) << c.name;
    }
}

TEST_F(GoodsTest, APileRecordRefusesANegativeAmountOrAgeAndAnOlderOneHasNoProfession)
{
    RawMaterialComponent& pile = *Build(Good(0x400))->GetComponent<RawMaterialComponent>();
    auto record = [&](int32_t version, int32_t amount, float seconds = 20.0f) {
        return ComponentRecord(pile, version, [&](IO::Serializer& serializer) {
            System::Time age(seconds);
            serializer.Serialize(amount);
            age.Serialize(serializer);
            // The profession was added to the block with this version, so a record of version 1
            // ends after the age, and one of version 2 has it, here null.
            if (version >= RawMaterialComponent::ProfessionVersion)
            {
                Object::ExternalPtr<Profession> none;
                none.Serialize(serializer);
            }
        });
    };
    RawMaterialComponent old;
    ASSERT_TRUE(LoadComponent(old, record(1, 4)));
    EXPECT_EQ(4, old.amount);
    EXPECT_EQ(System::Time(20.0f), old.age);
    EXPECT_TRUE(old.profession.IsNull());
    RawMaterialComponent current;
    // An amount of 0 is the lowest that is accepted; -1 below is refused.
    ASSERT_TRUE(LoadComponent(current, record(2, 0)));
    RawMaterialComponent negative;
    EXPECT_FALSE(LoadComponent(negative, record(2, -1)));
    RawMaterialComponent unborn;
    EXPECT_FALSE(LoadComponent(unborn, record(2, 4, -1.0f)));
}

// A pile's Pickup keeps its state, worker and filed profession; a version 0 block files none; a state past done
// fails the read. Its hooks open it again when its worker gives up or is lost, and close it when the task is done.
TEST_F(GoodsActionsTest, APickupKeepsItsStateAndWorkerAndItsHooksOpenOrCloseIt)
{
    ComponentDescription* logs = Good(0x400);
    CitizenComponent* citizen = MakeCitizen(4);
    ComponentEntity* pile = Drop(logs, At(2, 6));
    Pickup& pickup = *Object::InternalPtr<Pickup>::Cast(works.GetWork(pile->GetComponent<WorkComponent>()->workId));
    // State and worker are set by hand, because a pile's Pickup hands out no task that would set
    // them.
    pickup.state = Pickup::Taken;
    pickup.worker = citizen;
    EXPECT_TRUE(pickup.HasWorkers());

    // The pile's and the citizen's entities, then the Pickup, in one pass; read back, the Pickup names the copies.
    auto record = [&](int32_t version, int32_t state) {
        return EntityFixture::Save([&](IO::Serializer& outer) {
            for (ComponentEntity* entity : {pile, citizen->entity})
            {
                Object::InternalPtr<ComponentEntity> pointer(entity);
                outer.Serialize(pointer);
            }
            IO::Stream& stream = outer.GetStream();
            pickup.Work::Persist(stream);
            IO::Serializer serializer(stream, version);
            serializer.Serialize(state);
            Object::InternalPtr<CitizenComponent> worker(pickup.worker);
            worker.Serialize(serializer);
            if (version >= Pickup::FiledProfessionVersion)
            {
                Object::ExternalPtr<Profession> none;
                none.Serialize(serializer);
            }
        });
    };
    // Succeeds just when the block is read and the worker and workplace are those of the copies.
    // The size is tested before the index, since a failed read may leave fewer copies. The
    // comparison comes before the deletion, and the callers look at neither pointer afterwards.
    auto load = [&](Pickup& read, const Bytes& bytes) {
        std::vector<ComponentEntity*> copies;
        const bool loaded = EntityFixture::Load(bytes, [&](IO::Serializer& serializer) {
            for (int32_t i = 0; i < 2; ++i)
            {
                Object::InternalPtr<ComponentEntity> pointer;
                serializer.Serialize(pointer);
                copies.push_back(pointer.Get());
            }
            read.Persist(serializer.GetStream());
        });
        const bool named = copies.size() == 2 && copies[1] != nullptr &&
                           read.worker == copies[1]->GetComponent<CitizenComponent>() && read.workplace == copies[0];
        for (ComponentEntity* copy : copies)
            delete copy;
        return loaded && named;
    };
    // The game's own record, and one written field by field, read alike.
    const Bytes written = EntityFixture::Save([&](IO::Serializer& serializer) {
        for (ComponentEntity* entity : {pile, citizen->entity})
        {
            Object::InternalPtr<ComponentEntity> pointer(entity);
            serializer.Serialize(pointer);
        }
        pickup.Persist(serializer.GetStream());
    });
    // Comparing the bytes ties the hand-written order to the game's own. If the block changes,
    // this fails first and shows that the records of the older versions need a look as well.
    EXPECT_EQ(written, record(Pickup::BlockVersion, Pickup::Taken));
    Pickup read;
    ASSERT_TRUE(load(read, written));
    EXPECT_EQ(Pickup::Taken, read.state);
    EXPECT_EQ(pickup.id, read.id);
    EXPECT_EQ(pickup.priority, read.priority);
    EXPECT_TRUE(read.filedProfession.IsNull());
    Pickup old;
    EXPECT_TRUE(load(old, record(0, Pickup::Done)));
    EXPECT_EQ(Pickup::Done, old.state);
    Pickup filed;
    EXPECT_TRUE(load(filed, record(Pickup::FiledProfessionVersion, Pickup::Open)));
    EXPECT_EQ(Pickup::Open, filed.state);
    EXPECT_TRUE(filed.filedProfession.IsNull());
    // The values just below the first state and just above the last one.
    for (int32_t state : {-1, 3})
    {
        Pickup damaged;
        EXPECT_FALSE(load(damaged, record(Pickup::BlockVersion, state))) << state;
    }

    // Hooks: an abort opens it, a worker without its completion is lost, a completion closes it and leaves it
    // registered until its pile goes.
    pickup.OnTaskAbort(citizen, pile, 0);
    EXPECT_EQ(Pickup::Open, pickup.state);
    EXPECT_FALSE(pickup.HasWorkers());
    pickup.state = Pickup::Taken;
    pickup.worker = citizen;
    // The citizen exists, but it was entered by hand and has no task that would complete this
    // Pickup, so it counts as lost. The result true reports that the Pickup was changed.
    EXPECT_TRUE(pickup.DropLostWorkers());
    EXPECT_EQ(Pickup::Open, pickup.state);
    EXPECT_EQ(nullptr, pickup.worker);
    pickup.state = Pickup::Taken;
    pickup.worker = citizen;
    // The result is false and the work is still found under its id: the hook closes the Pickup but
    // does not remove it. Removal comes with the pile, as when it grows too old.
    EXPECT_FALSE(pickup.OnTaskComplete(citizen, pile, 0));
    EXPECT_EQ(Pickup::Done, pickup.state);
    EXPECT_FALSE(pickup.HasWorkers());
    EXPECT_EQ(&pickup, works.GetWork(pickup.id));
}

// A road completion finishes the planned road on its tile with its state and type, or with type 2 cancels it; its
// record keeps the three.
TEST_F(GoodsTest, ARoadCompletionFinishesOrCancelsThePlannedRoad)
{
    ActionStack stack;
    const int32_t built = At(4, 9);
    const int32_t cancelled = At(6, 9);
    map->PlanRoad(built, 1, 3, nullptr);
    map->PlanRoad(cancelled, 1, 3, nullptr);
    CompleteRoad finish(TileMap::SecondRoadSurface, built, 200);
    EXPECT_FALSE(finish.References(nullptr));
    EXPECT_EQ(ActionDone, finish.Start(stack));
    EXPECT_EQ(TileMap::SecondRoadSurface, map->GetTileType(built));
    EXPECT_EQ(200, map->GetRoadState(built));
    // A finished road must leave the list of planned roads, or it would be both built and still
    // planned.
    EXPECT_FALSE(map->GetPlannedRoads().Find(built).IsValid());
    CompleteRoad cancel(CompleteRoad::CancelType, cancelled, 0);
    EXPECT_EQ(ActionDone, cancel.Start(stack));
    // Cancelling takes away the plan and leaves no road on the tile either.
    EXPECT_FALSE(map->HasRoad(cancelled));
    EXPECT_FALSE(map->GetPlannedRoads().Find(cancelled).IsValid());
    // A tile off the map changes nothing.
    CompleteRoad outside(TileMap::SecondRoadSurface, -5, 1);
    // The step ends as done and not as failed, so a bad tile does not stop the task it belongs to.
    EXPECT_EQ(ActionDone, outside.Start(stack));

    CompleteRoad read;
    // The action is saved after it has run; its tile, type and state are unchanged by the start,
    // so it reads back whole.
    ASSERT_TRUE(LoadAction(read, SaveAction(finish)));
    EXPECT_EQ(built, read.tile);
    EXPECT_EQ(TileMap::SecondRoadSurface, read.tileType);
    EXPECT_EQ(200, read.roadState);
}
