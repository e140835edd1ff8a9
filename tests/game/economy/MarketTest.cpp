// The market on a walkable picture of the citizens' map: its description, what its vendors are given to carry and
// where, the vendors' bookkeeping and the stored forms.
#include "game/citizen/CitizenFixture.h"

#include "citizen/CompleteTask.h"
#include "citizen/RawMaterialActions.h"
#include "economy/MarketComponent.h"
#include "economy/MarketLocationComponent.h"
#include "economy/MarketWork.h"
#include "entity/ReferenceList.h"
#include "entity/StateMachineComponent.h"
#include "game/entity/EntityFixture.h"
#include "io/Serializer.h"
#include "Mutations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using CitizenFixture::CitizenLife;
using NatureFixture::Bytes;
using NatureFixture::LoadBody;
using NatureFixture::SaveBody;

namespace
{
    // The market's footprint tile and the tile before it where its vendors hand goods over.
    constexpr int32_t MarketX = 10;
    constexpr int32_t MarketY = 10;

    struct MarketVendors : CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            Picture({});
            UseLaborers();
            vendor = NewProfession();
            food = Good(RawMaterialDescription::FlagFood);
            fuel = Good(RawMaterialDescription::FlagFuel);
            machine = new StateMachineDescription();
            Cache(machine, UniquePath(L"Market", L"Machine"));
            values = new MarketDescription();
            values->supplyKinds.Add(MarketDescription::SupplyKind{RawMaterialDescription::FlagFood, 0.5f});
            values->supplyKinds.Add(MarketDescription::SupplyKind{RawMaterialDescription::FlagFuel, 0.2f});
            Cache(values, UniquePath(L"Market", L"Values"));
            for (ComponentDescription* good : {food, fuel})
                town.AddRawMaterialTemplate(good);
        }

        // A good of the flags whose unit takes the storage units.
        ComponentDescription* SizedGood(uint32_t flags, int32_t size)
        {
            RawMaterialDescription* material = new RawMaterialDescription();
            material->flags = flags;
            material->storageSize = size;
            Cache(material, UniquePath(L"Market", L"Material"));
            ComponentDescription* good = Kind(L"Good", {material});
            town.AddRawMaterialTemplate(good);
            return good;
        }

        // A market of the capacity for the vendors, its use point before it: the storage (any good), the machine,
        // the stall, a work place of the vendor profession and the market's values, the innermost controller, as
        // in the shipped kind; added to the world and producing.
        ComponentEntity* Market(int32_t capacity = 100, int32_t vendors = 3)
        {
            StorageDescription* shelves = new StorageDescription();
            Cache(shelves, UniquePath(L"Market", L"Shelves"));
            WorkDescription* work = new WorkDescription();
            work->defaultWorkers = vendors;
            Cache(work, UniquePath(L"Market", L"Work"));
            WorkPlaceDescription* employer = new WorkPlaceDescription();
            employer->profession = Object::ExternalPtr<Profession>(vendor);
            Cache(employer, UniquePath(L"Market", L"Employer"));
            MarketLocationDescription* stall = new MarketLocationDescription();
            Cache(stall, UniquePath(L"Market", L"Stall"));
            InteractDescription* front = new InteractDescription();
            front->usePoints.Add(InteractPoint{TileCentre(MarketX, MarketY + 1), Math::Vector3(0.0f, -1.0f, 0.0f)});
            Cache(front, UniquePath(L"Market", L"Front"));
            ComponentDescription* kind =
                Kind(L"Market", {footprint, shelves, front, work, machine, employer, stall, values});
            ComponentEntity* market = new ComponentEntity(kind);
            market->GetComponent<MapComponent>()->SetRect(MarketX, MarketY, 1, 1, 0);
            market->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, capacity);
            entities->AddEntity(market, ComponentDescription::NoUpdateGroup);
            market->GetComponent<WorkPlaceComponent>()->SetProfession(vendor);
            // Finished: operating (2), which asks for production (13).
            StateMachine& states = Machine(market);
            states.pendingState = ResourceProduceComponent::StateOperating;
            states.pendingTransition = -1;
            states.ApplyPending();
            states.ApplyPending();
            EXPECT_EQ(ResourceProduceComponent::StateProducing, Machine(market).currentState);
            EXPECT_NE(nullptr, market->GetComponent<WorkComponent>()->GetWork());
            return market;
        }

        static StateMachine& Machine(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine;
        }
        static MarketWork& WorkOf(ComponentEntity* market)
        {
            return *static_cast<MarketWork*>(market->GetComponent<WorkComponent>()->GetWork());
        }
        static StorageComponent& Stock(ComponentEntity* entity) { return *entity->GetComponent<StorageComponent>(); }
        // A citizen on the tile with room for the units.
        CitizenComponent* Hand(int32_t x, int32_t y, int32_t room = 100)
        {
            CitizenComponent* citizen = CitizenAt(x, y, 30.0f);
            citizen->entity->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, room);
            return citizen;
        }
        // The pickup of the citizen's queued task.
        static const PickupStoredRawMaterial* PickupOf(CitizenComponent* citizen)
        {
            const ActionStack& stack = citizen->GetCharacter()->actions;
            for (int32_t slot = 0; slot <= stack.GetTop(); ++slot)
            {
                const Action* action = stack.GetChain(slot);
                if (action != nullptr && action->IsDerivedFrom(PickupStoredRawMaterial::TypeId()))
                    return static_cast<const PickupStoredRawMaterial*>(action);
            }
            return nullptr;
        }
        // Where the citizen's queued task drops its goods off.
        static const ComponentEntity* DropTargetOf(CitizenComponent* citizen)
        {
            const ActionStack& stack = citizen->GetCharacter()->actions;
            for (int32_t slot = 0; slot <= stack.GetTop(); ++slot)
            {
                const Action* action = stack.GetChain(slot);
                if (action != nullptr && action->IsDerivedFrom(DropOffRawMaterial::TypeId()))
                    return static_cast<const DropOffRawMaterial*>(action)->target;
            }
            return nullptr;
        }
        static MarketWork::LoadItem Item(ComponentDescription* good, int32_t amount)
        {
            MarketWork::LoadItem item;
            item.good = Object::ExternalPtr<ComponentDescription>(good);
            item.amount = amount;
            return item;
        }
        // Lists the citizen as a vendor bringing the goods.
        static void Bringing(MarketWork& work, CitizenComponent* citizen,
                             std::initializer_list<MarketWork::LoadItem> items)
        {
            MarketWork::Vendor listed;
            listed.citizen = citizen;
            for (const MarketWork::LoadItem& item : items)
                listed.load.Add(item);
            work.vendors.Add(listed);
        }

        Profession* vendor = nullptr;
        ComponentDescription* food = nullptr;
        ComponentDescription* fuel = nullptr;
        StateMachineDescription* machine = nullptr;
        MarketDescription* values = nullptr;
    };

    // The first run of the value's bytes in the copy replaced by the replacement's; whether one was found.
    template <typename T>
    bool MarketPatch(Bytes& bytes, T value, T replacement)
    {
        for (size_t at = 0; at + sizeof(T) <= bytes.size(); ++at)
        {
            if (std::memcmp(bytes.data() + at, &value, sizeof(T)) != 0)
                continue;
            std::memcpy(bytes.data() + at, &replacement, sizeof(T));
            return true;
        }
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The description

TEST_F(MarketVendors, TheDescriptionRoundTripsAndOneTheMarketCannotUseIsRefused)
{
    values->fillLimit = 0.75f;
    MarketDescription copy;
    ASSERT_TRUE(LoadBody(copy, SaveBody(*values)));
    EXPECT_EQ(3, copy.GetFileVersion());
    EXPECT_EQ(0.75f, copy.fillLimit);
    ASSERT_EQ(2, copy.supplyKinds.GetCount());
    EXPECT_EQ(static_cast<uint32_t>(RawMaterialDescription::FlagFuel), copy.supplyKinds[1].flagMask);
    EXPECT_EQ(0.2f, copy.supplyKinds[1].targetFraction);
    EXPECT_EQ(MarketComponent::TypeId(), copy.GetComponentType());
    EXPECT_EQ(1.0f, MarketDescription().fillLimit);

    // Values the market cannot use are not written; written past that check, they are not read.
    const Bytes sound = SaveBody(*values);
    struct Case
    {
        const char* name;
        void (*spoil)(MarketDescription&);
        void (*patch)(Bytes&);
    };
    const Case cases[] = {
        {"a fill limit that is no number", [](MarketDescription& d) { d.fillLimit = std::nanf(""); },
         [](Bytes& b) { ASSERT_TRUE(MarketPatch(b, 0.75f, std::numeric_limits<float>::quiet_NaN())); }},
        {"a target share of 0", [](MarketDescription& d) { d.supplyKinds[1].targetFraction = 0.0f; },
         [](Bytes& b) { ASSERT_TRUE(MarketPatch(b, 0.2f, 0.0f)); }},
        {"a negative target share", [](MarketDescription& d) { d.supplyKinds[0].targetFraction = -0.5f; },
         [](Bytes& b) { ASSERT_TRUE(MarketPatch(b, 0.5f, -0.5f)); }},
        {"more kinds than the block holds", nullptr,
         [](Bytes& b) { ASSERT_TRUE(MarketPatch(b, int32_t{2}, int32_t{3})); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.spoil != nullptr)
        {
            MarketDescription spoilt;
            ASSERT_TRUE(LoadBody(spoilt, sound));
            c.spoil(spoilt);
            EXPECT_TRUE(SaveBody(spoilt).empty());
        }
        Bytes patched = sound;
        c.patch(patched);
        MarketDescription refused;
        EXPECT_FALSE(LoadBody(refused, patched));
    }

    // Damaged copies load something usable or nothing; counts beyond the bytes never allocate.
    Mutations::Damage damage(10031);
    int32_t loaded = 0;
    for (int32_t round = 0; round < 300; ++round)
    {
        MarketDescription damaged;
        if (!LoadBody(damaged, damage.Copy(sound, round)))
            continue;
        ++loaded;
        EXPECT_TRUE(damaged.IsValid()) << round;
    }
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 300);
    Mutations::ForEachTruncation(sound, [](const Bytes& cut, size_t length) {
        MarketDescription shortened;
        EXPECT_FALSE(LoadBody(shortened, cut)) << length;
    });
}

// ---------------------------------------------------------------------------------------------------------------------
// What the vendors are given

TEST_F(MarketVendors, VendorsAreTurnedAwayAtTheLimitsAndACarryingVendorUnloadsFirst)
{
    ComponentEntity* market = Market(100, 2);
    MarketWork& work = WorkOf(market);
    EXPECT_EQ(vendor, work.GetProfession());
    ComponentEntity* yard = StorageAt(16, 12, 0xFFFFFFFFu, 1000);
    Stock(yard).AddAmount(food, 200);

    // Filled to its fill limit (1: every unit used), the market takes nothing more; below it, it does.
    Stock(market).AddAmount(fuel, 100);
    EXPECT_EQ(Work::AssignLater, work.AssignTask(Hand(12, 12)));
    Stock(market).RemoveAmount(fuel, 100);
    values->fillLimit = 0.0f;
    EXPECT_EQ(Work::AssignLater, work.AssignTask(Hand(12, 12)));
    values->fillLimit = 1.0f;
    // A market without capacity counts as full.
    Stock(market).SetCapacity(0);
    EXPECT_EQ(Work::AssignLater, work.AssignTask(Hand(12, 12)));
    Stock(market).SetCapacity(100);
    // A vendor without carry room is given nothing.
    EXPECT_EQ(Work::AssignLater, work.AssignTask(Hand(12, 12, 0)));
    EXPECT_EQ(0, work.vendors.GetCount());

    // A carrying vendor unloads first, and is no vendor of the market for it; with nowhere to unload nothing was
    // queued, and the answer says so.
    CitizenComponent* laden = Hand(12, 12);
    laden->AddCarried(fuel, 5);
    EXPECT_EQ(Work::AssignQueued, work.AssignTask(laden));
    EXPECT_EQ(0, work.vendors.GetCount());
    Stock(yard).SetCapacity(0);
    Stock(market).SetCapacity(0);
    CitizenComponent* stuck = Hand(12, 12);
    stuck->AddCarried(fuel, 5);
    EXPECT_EQ(Work::AssignLater, work.AssignTask(stuck));
    Stock(yard).SetCapacity(1000);
    Stock(market).SetCapacity(100);

    // As many vendors as the worker limit (2): later.
    Stock(yard).AddAmount(fuel, 100);
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(Hand(12, 12, 10)));
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(Hand(12, 13, 10)));
    EXPECT_EQ(2, work.vendors.GetCount());
    EXPECT_EQ(Work::AssignLater, work.AssignTask(Hand(12, 14)));
}

TEST_F(MarketVendors, AKindBeyondTwiceItsShareGoesOutDownToOneAndAQuarterOfItToTheNearestStorageWithRoom)
{
    // Fuel's share is 0.2 of 100: beyond 40 units it goes out, down to int(0.2 x 1.25 x 100) = 25.
    ComponentEntity* market = Market();
    MarketWork& work = WorkOf(market);
    ComponentEntity* full = StorageAt(13, 12, 0xFFFFFFFFu, 0);
    ComponentEntity* open = StorageAt(20, 12, 0xFFFFFFFFu, 1000);
    struct Case
    {
        int32_t held;
        int32_t room;
        int32_t out;  // 0: nothing goes out
    };
    const Case cases[] = {{40, 100, 0}, {41, 100, 16}, {60, 100, 35}, {60, 10, 10}, {60, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.held);
        work.vendors.Clear();
        Stock(market).Clear();
        Stock(market).AddAmount(fuel, c.held);
        CitizenComponent* hand = Hand(12, 12, c.room);
        const int32_t answer = work.AssignTask(hand);
        if (c.out == 0)
        {
            EXPECT_EQ(Work::AssignLater, answer);
            continue;
        }
        ASSERT_EQ(Work::AssignQueued, answer);
        const PickupStoredRawMaterial* take = PickupOf(hand);
        ASSERT_NE(nullptr, take);
        // From the market to the storage with room: neither the full one nor the market, itself a stall, nearer.
        EXPECT_EQ(market, take->storageEntity);
        EXPECT_EQ(open, DropTargetOf(hand));
        ASSERT_EQ(1, take->entries.GetCount());
        EXPECT_EQ(fuel, take->entries[0].good.Get());
        EXPECT_EQ(c.out, take->entries[0].amount);
        EXPECT_EQ(c.out, Stock(market).GetReserved(fuel));
        ASSERT_EQ(1, work.vendors.GetCount());
        EXPECT_EQ(hand, work.vendors[0].citizen);
        EXPECT_EQ(0, work.vendors[0].load.GetCount());
        EXPECT_EQ(work.id, hand->CurrentWorkId);
        Stock(market).Release(fuel, c.out);
    }
    EXPECT_TRUE(Stock(full).IsEmpty());
    EXPECT_EQ(1, town.GetMarketLocationCount());
}

TEST_F(MarketVendors, TheSourceServesTheShortestKindsBestNearerStoragesWeighingMoreAndTheLoadKeepsToRoomAndShortfall)
{
    // Both kinds hold nothing (ratio 0 each): the sort leaves fuel first. The near storage's food weighs 30 / 2;
    // the far one's fuel 30 and food 30 / 2, three times the near one's, at twice its distance.
    ComponentEntity* market = Market();
    MarketWork& work = WorkOf(market);
    ComponentEntity* nearStore = StorageAt(16, 12, 0xFFFFFFFFu, 1000);
    ComponentEntity* farStore = StorageAt(20, 12, 0xFFFFFFFFu, 1000);
    Stock(nearStore).AddAmount(food, 30);
    Stock(farStore).AddAmount(food, 30);
    Stock(farStore).AddAmount(fuel, 30);
    struct Case
    {
        const char* name;
        int32_t room;
        bool farReachable;
        ComponentDescription* first;  // the load's goods in order, with their amounts
        int32_t firstAmount;
        ComponentDescription* second;
        int32_t secondAmount;
    };
    // Fuel's shortfall is 20 units, food's 50.
    const Case cases[] = {
        {"all the room", 100, true, fuel, 20, food, 30},
        {"room for 25", 25, true, fuel, 20, food, 5},
        {"the far storage out of reach", 100, false, food, 30, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        work.vendors.Clear();
        Picture(c.farReachable ? std::vector<std::string>{}
                               : std::vector<std::string>(NatureFixture::NatureMapSize, std::string(18, '.') + "#"));
        CitizenComponent* hand = Hand(12, 12, c.room);
        ASSERT_EQ(Work::AssignQueued, work.AssignTask(hand));
        const PickupStoredRawMaterial* take = PickupOf(hand);
        ASSERT_NE(nullptr, take);
        EXPECT_EQ(c.farReachable ? farStore : nearStore, take->storageEntity);
        ASSERT_EQ(1, work.vendors.GetCount());
        const Collection::Array<MarketWork::LoadItem>& load = work.vendors[0].load;
        ASSERT_EQ(c.second != nullptr ? 2 : 1, load.GetCount());
        ASSERT_EQ(load.GetCount(), take->entries.GetCount());
        EXPECT_EQ(c.first, load[0].good.Get());
        EXPECT_EQ(c.firstAmount, load[0].amount);
        EXPECT_EQ(c.first, take->entries[0].good.Get());
        EXPECT_EQ(c.firstAmount, take->entries[0].amount);
        if (c.second != nullptr)
        {
            EXPECT_EQ(c.second, load[1].good.Get());
            EXPECT_EQ(c.secondAmount, load[1].amount);
        }
        hand->GetCharacter()->actions.AbortAll();
    }

    // What vendors already bring counts: with 20 units of fuel underway, fuel is no longer short.
    Picture({});
    work.vendors.Clear();
    Bringing(work, Hand(12, 14), {Item(fuel, 20)});
    CitizenComponent* hand = Hand(12, 12);
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(hand));
    ASSERT_EQ(2, work.vendors.GetCount());
    ASSERT_EQ(1, work.vendors[1].load.GetCount());
    EXPECT_EQ(food, work.vendors[1].load[0].good.Get());
    EXPECT_EQ(30, work.vendors[1].load[0].amount);
    // Nothing short and nothing in excess: later.
    work.vendors.Clear();
    Bringing(work, Hand(12, 14), {Item(fuel, 20), Item(food, 50)});
    EXPECT_EQ(Work::AssignLater, work.AssignTask(Hand(12, 12)));
}

// The goods the market holds least of come first, by the square of their stock summed in 64 bits: 50,000 and
// 40,000 units square beyond 32 bits. Goods of a storage size below 1 are left out rather than divided by.
TEST_F(MarketVendors, TheGoodsTheMarketHoldsLeastOfComeFirstAndGoodsWithoutASizeAreLeftOut)
{
    ComponentEntity* market = Market(1000000);
    MarketWork& work = WorkOf(market);
    ComponentDescription* plenty = SizedGood(RawMaterialDescription::FlagFood, 1);
    ComponentDescription* less = SizedGood(RawMaterialDescription::FlagFood, 1);
    ComponentDescription* sizeless = SizedGood(RawMaterialDescription::FlagFood, 0);
    Stock(market).AddAmount(plenty, 50000);
    Stock(market).AddAmount(less, 40000);
    Stock(market).AddAmount(sizeless, 900000);
    ComponentEntity* store = StorageAt(16, 12, 0xFFFFFFFFu, 1000);
    Stock(store).AddAmount(sizeless, 10);
    Stock(store).AddAmount(plenty, 10);
    Stock(store).AddAmount(less, 10);
    CitizenComponent* hand = Hand(12, 12, 10);
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(hand));
    ASSERT_EQ(1, work.vendors.GetCount());
    ASSERT_EQ(1, work.vendors[0].load.GetCount());
    EXPECT_EQ(less, work.vendors[0].load[0].good.Get());
    EXPECT_EQ(10, work.vendors[0].load[0].amount);
}

TEST_F(MarketVendors, CompletionAndAbortForgetTheVendorAndAbortingWalksACopy)
{
    ComponentEntity* market = Market();
    MarketWork& work = WorkOf(market);
    ComponentEntity* yard = StorageAt(16, 12, 0xFFFFFFFFu, 1000);
    Stock(yard).AddAmount(food, 200);
    CitizenComponent* first = Hand(12, 12, 10);
    CitizenComponent* second = Hand(12, 13, 10);
    CitizenComponent* third = Hand(12, 14, 10);
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(first));
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(second));
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(third));
    EXPECT_TRUE(work.HasWorkers());
    EXPECT_FALSE(work.OnTaskComplete(first, nullptr, MarketWork::ValueTrip));
    EXPECT_EQ(-1, work.FindVendor(first));
    // Nobody lost: true; a vendor whose stack lost the work's CompleteTask is dropped: false.
    EXPECT_TRUE(work.DropLostWorkers());
    Action* found = nullptr;
    ASSERT_TRUE(work.HasWorker(second, &found));
    static_cast<CompleteTask*>(found)->workId = 0;
    EXPECT_FALSE(work.DropLostWorkers());
    ASSERT_EQ(1, work.vendors.GetCount());
    EXPECT_EQ(third, work.vendors[0].citizen);
    // Aborting abandons the stacks of a copy of the list: each abort reports back and finds its vendor gone.
    work.AbortWorkers();
    EXPECT_FALSE(work.HasWorkers());
    EXPECT_TRUE(third->GetCharacter()->actions.IsEmpty());
}

// ---------------------------------------------------------------------------------------------------------------------
// Stored forms

TEST_F(MarketVendors, TheMarketAndItsWorkRoundTripAndDamagedRecordsLoadSoundOrNotAtAll)
{
    ComponentEntity* market = Market();
    const Bytes marketBytes = EntityFixture::SaveEntity(market);
    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(marketBytes, loaded));
    ASSERT_NE(nullptr, loaded);
    EXPECT_NE(nullptr, loaded->GetComponent<MarketComponent>());
    EXPECT_NE(nullptr, loaded->GetComponent<MarketLocationComponent>());
    delete loaded;

    MarketWork& work = WorkOf(market);
    CitizenComponent* bringing = Hand(12, 12);
    CitizenComponent* takingOut = Hand(12, 13);
    Bringing(work, bringing, {Item(food, 7), Item(fuel, 3)});
    Bringing(work, takingOut, {});
    const Bytes workBytes = EntityFixture::Save([&](IO::Serializer& s) { work.Persist(s.GetStream()); });
    MarketWork copy;
    ASSERT_TRUE(EntityFixture::Load(workBytes, [&](IO::Serializer& s) { copy.Persist(s.GetStream()); }));
    ASSERT_EQ(2, copy.vendors.GetCount());
    ASSERT_NE(nullptr, copy.vendors[0].citizen);
    ASSERT_NE(nullptr, copy.vendors[1].citizen);
    ASSERT_EQ(2, copy.vendors[0].load.GetCount());
    EXPECT_EQ(food, copy.vendors[0].load[0].good.Get());
    EXPECT_EQ(7, copy.vendors[0].load[0].amount);
    EXPECT_EQ(fuel, copy.vendors[0].load[1].good.Get());
    EXPECT_EQ(3, copy.vendors[0].load[1].amount);
    EXPECT_EQ(0, copy.vendors[1].load.GetCount());
    EXPECT_EQ(work.id, copy.id);
    std::vector<ComponentEntity*> made = {copy.workplace, copy.vendors[0].citizen->entity,
                                          copy.vendors[1].citizen->entity};

    // A block of version 0 names the vendors alone: each comes back with nothing brought; one named twice once.
    const Bytes oldBytes = EntityFixture::Save([&](IO::Serializer& s) {
        work.Work::Persist(s.GetStream());
        IO::Serializer block(s.GetStream(), 0);
        Collection::Array<CitizenComponent*> citizens;
        citizens.Add(bringing);
        citizens.Add(takingOut);
        citizens.Add(bringing);
        SerializeReferenceList(block, citizens, false);
    });
    MarketWork old;
    ASSERT_TRUE(EntityFixture::Load(oldBytes, [&](IO::Serializer& s) { old.Persist(s.GetStream()); }));
    ASSERT_EQ(2, old.vendors.GetCount());
    for (int32_t i = 0; i < old.vendors.GetCount(); ++i)
    {
        ASSERT_NE(nullptr, old.vendors[i].citizen);
        EXPECT_EQ(0, old.vendors[i].load.GetCount());
        made.push_back(old.vendors[i].citizen->entity);
    }
    made.push_back(old.workplace);

    // A vendor reference to an object of another class fails the block.
    const Bytes strayBytes = EntityFixture::Save([&](IO::Serializer& s) {
        work.Work::Persist(s.GetStream());
        IO::Serializer block(s.GetStream(), MarketWork::BlockVersion);
        int32_t count = 1;
        block.Serialize(count);
        Object::InternalPtr<WorkComponent> stray(market->GetComponent<WorkComponent>());
        stray.Serialize(block);
        int32_t items = 0;
        block.Serialize(items);
    });
    MarketWork strayCopy;
    EXPECT_FALSE(EntityFixture::Load(strayBytes, [&](IO::Serializer& s) { strayCopy.Persist(s.GetStream()); }));
    if (strayCopy.workplace != nullptr)
        made.push_back(strayCopy.workplace);

    // Damaged copies load sound (every vendor a citizen, met once) or not at all.
    int32_t sound = EntityFixture::ForEachDamagedEntity(marketBytes, 10032, 200,
                                                        [](ComponentEntity* damaged, bool, int32_t) { delete damaged; });
    EXPECT_GT(sound, 0);
    EXPECT_LT(sound, 200);
    Mutations::Damage damage(10033);
    int32_t workSound = 0;
    for (int32_t round = 0; round < 200; ++round)
    {
        MarketWork damaged;
        const bool ok = EntityFixture::Load(damage.Copy(workBytes, round),
                                            [&](IO::Serializer& s) { damaged.Persist(s.GetStream()); });
        workSound += ok ? 1 : 0;
        for (int32_t i = 0; ok && i < damaged.vendors.GetCount(); ++i)
        {
            ASSERT_NE(nullptr, damaged.vendors[i].citizen) << round;
            EXPECT_EQ(i, damaged.FindVendor(damaged.vendors[i].citizen)) << round;
        }
        if (damaged.workplace != nullptr)
            made.push_back(damaged.workplace);
        for (int32_t i = 0; i < damaged.vendors.GetCount(); ++i)
        {
            if (damaged.vendors[i].citizen != nullptr)
                made.push_back(damaged.vendors[i].citizen->entity);
        }
    }
    EXPECT_GT(workSound, 0);
    EXPECT_LT(workSound, 200);
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    for (ComponentEntity* entity : made)
        delete entity;
}
