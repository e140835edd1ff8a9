// The trade post on a walkable picture of the citizens' map with a river across it: its descriptions, the arrival
// of a trader and its visit, the offers and values, the standing orders, the post's workers, the boat's route and
// states, and the stored forms.
#include "game/citizen/CitizenFixture.h"

#include "citizen/CompleteTask.h"
#include "citizen/RawMaterialActions.h"
#include "economy/BoatComponent.h"
#include "economy/CemeteryComponent.h"
#include "economy/TradeComponent.h"
#include "economy/TradeWork.h"
#include "economy/WorkManager.h"
#include "entity/InteractComponent.h"
#include "entity/RunningGame.h"
#include "entity/SpatialIndex.h"
#include "entity/StateMachineComponent.h"
#include "game/entity/EntityFixture.h"
#include "game/world/terrain/TerrainFixture.h"
#include "io/MemoryStream.h"
#include "Mutations.h"
#include "pathfinding/PointList.h"
#include "resource-writer/PointListWriter.h"
#include "world/animals/AnimalComponent.h"
#include "world/pathing/PathThread.h"
#include "world/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using CitizenFixture::CitizenLife;
using NatureFixture::Bytes;
using NatureFixture::LoadBody;
using NatureFixture::SaveBody;

namespace
{
    // The river runs along the map's row 16 from beyond its left edge to beyond its right one.
    constexpr int32_t RiverRow = 16;
    // The post stands on the bank above the river, its "boat" point on the water.
    constexpr int32_t PostX = 14;
    constexpr int32_t PostY = 13;

    struct TradePost : CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            std::vector<std::string> rows(NatureFixture::NatureMapSize,
                                          std::string(NatureFixture::NatureMapSize, '.'));
            for (int32_t y = RiverRow - 1; y <= RiverRow + 1; ++y)
                rows[y] = std::string(NatureFixture::NatureMapSize, '~');
            Picture(rows);
            TerrainFixture::TerrainBlock block = TerrainFixture::TerrainBlock::Flat(NatureFixture::NatureMapSize);
            std::vector<Math::Vector2> course;
            for (float x = -22.0f; x <= 22.0f; x += 2.0f)
                course.push_back(Math::Vector2(x, 0.5f));
            block.riverLines.push_back(course);
            ASSERT_TRUE(TerrainFixture::Read(*terrain, block.Write()));

            laborer = UseLaborers();
            trader = NewProfession();
            food = Good(RawMaterialDescription::FlagFood);
            wood = Good(RawMaterialDescription::FlagWood);
            stone = Good(RawMaterialDescription::FlagStone);
            tools = Good(RawMaterialDescription::FlagTools);
            Price(food, 4, 40, 0);
            Price(wood, 3, 100, 0);
            Price(stone, 2, 100, 0);
            Price(tools, 10, 20, 15);
            machine = new StateMachineDescription();
            Cache(machine, UniquePath(L"Trade", L"Machine"));
            boatKind = BoatKind();
            trade = Trade();
            for (ComponentDescription* good : {food, wood, stone, tools})
                town.AddRawMaterialTemplate(good);
        }

        // The good's value, lot size and minimum lot.
        void Price(ComponentDescription* good, int32_t value, int32_t lot, int32_t minimum)
        {
            ValueDescription* worth = new ValueDescription();
            worth->value = value;
            worth->lotSize = lot;
            worth->minimumLot = minimum;
            Cache(worth, UniquePath(L"Trade", L"Value"));
            good->descriptions.Add(Object::ExternalPtr<Description>(worth));
        }

        ComponentDescription* BoatKind()
        {
            BoatDescription* sailing = new BoatDescription();
            Cache(sailing, UniquePath(L"Trade", L"Boat"));
            return Kind(L"Boat", {model, walker, machine, sailing});
        }

        // Two merchant kinds (one bringing food, one bringing tools), rows for up to 4 and up to 10 citizens, and the
        // categories food and building goods.
        TradeDescription* Trade()
        {
            TradeDescription* description = new TradeDescription();
            description->boat = Object::ExternalPtr<ComponentDescription>(boatKind);
            TradeDescription::MerchantKind grocer;
            grocer.name = System::String(L"grocer");
            grocer.offerFlags = RawMaterialDescription::FlagFood;
            grocer.wantedFlags = RawMaterialDescription::FlagWood;
            grocer.acceptedFlags = RawMaterialDescription::FlagStone;
            grocer.volume = 120;
            TradeDescription::MerchantKind smith = grocer;
            smith.name = System::String(L"smith");
            smith.offerFlags = 0;
            smith.goods.Add(Object::ExternalPtr<ComponentDescription>(tools));
            smith.volume = 40;
            description->merchants.Add(grocer);
            description->merchants.Add(smith);
            description->arrivalRows.Add(TradeDescription::ArrivalRow{4, 2.0f, 1.0f, 20, 2});
            description->arrivalRows.Add(TradeDescription::ArrivalRow{10, 1.0f, 0.5f, 40, 4});
            description->categories.Add(
                TradeDescription::OrderCategory{RawMaterialDescription::FlagFood, System::String(L"food"), {}});
            description->categories.Add(TradeDescription::OrderCategory{
                RawMaterialDescription::FlagWood | RawMaterialDescription::FlagStone, System::String(L"build"), {}});
            Cache(description, UniquePath(L"Trade", L"Post"));
            return description;
        }

        // The post's points: a use point on the bank, the pen's corners and the dock on the water.
        InteractDescription* PostPoints(float dockYaw)
        {
            ResourceWriter::PointListDescription written;
            const auto add = [&](const wchar_t* name, const Math::Vector3& position, float yaw) {
                Pathfinding::PointList::Point point;
                point.name = System::String(name);
                point.position = position;
                point.value = yaw;
                written.points.Add(point);
            };
            add(L"use", TileCentre(PostX, PostY - 1), 0.0f);
            add(L"create", TileCentre(4, 4), 0.0f);
            add(L"create", TileCentre(7, 6), 0.0f);
            add(L"boat", TileCentre(PostX + 1, RiverRow), dockYaw);
            IO::MemoryStream stream;
            stream.Create(1 << 12);
            ResourceWriter::WritePointListData(stream, written);
            const int32_t size = stream.GetCurrentPos();
            IO::MemoryStream read;
            read.Open(size);
            std::copy(stream.GetData(), stream.GetData() + size, read.GetData());
            Pathfinding::PointList* list = new Pathfinding::PointList();
            EXPECT_TRUE(list->Serialize(read));
            Cache(list, UniquePath(L"Trade", L"Points"));
            InteractDescription* points = new InteractDescription();
            points->pointList = Object::ExternalPtr<Pathfinding::PointList>(list);
            points->MakePoints();
            Cache(points, UniquePath(L"Trade", L"Interact"));
            return points;
        }

        // A post on the bank with its storage (capacity 500, any good), the machine, a first controller that starts
        // the entity operating (2), a work place of the trader profession for three and the trade description, the
        // innermost controller as in a building's kind; added to the world and entered into its operating state.
        ComponentEntity* Post(float dockYaw = 90.0f, TradeDescription* description = nullptr)
        {
            StorageDescription* shelves = new StorageDescription();
            Cache(shelves, UniquePath(L"Trade", L"Shelves"));
            WorkDescription* work = new WorkDescription();
            work->defaultWorkers = 3;
            Cache(work, UniquePath(L"Trade", L"Work"));
            WorkPlaceDescription* employer = new WorkPlaceDescription();
            employer->profession = Object::ExternalPtr<Profession>(trader);
            Cache(employer, UniquePath(L"Trade", L"Employer"));
            ComponentDescription* kind =
                Kind(L"TradePost", {footprint, shelves, PostPoints(dockYaw), work, machine,
                                    Describe("first", CemeteryComponent::TypeId()), employer,
                                    description != nullptr ? description : trade});
            ComponentEntity* post = new ComponentEntity(kind);
            post->GetComponent<MapComponent>()->SetRect(PostX, PostY, 1, 1, 0);
            post->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, 500);
            entities->AddEntity(post, ComponentDescription::NoUpdateGroup);
            Machine(post).ApplyPending();
            return post;
        }

        static StateMachine& Machine(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine;
        }
        static TradeComponent& TradeOf(ComponentEntity* post) { return *post->GetComponent<TradeComponent>(); }
        static void TickFor(ComponentEntity* entity, float seconds)
        {
            Machine(entity).Process(System::Time(seconds), true, true);
        }
        Work* WorkOf(ComponentEntity* entity) const { return entity->GetComponent<WorkComponent>()->GetWork(); }
        // A citizen on the tile with room for 100 units.
        CitizenComponent* Hand(int32_t x, int32_t y)
        {
            CitizenComponent* citizen = CitizenAt(x, y, 6.0f);
            citizen->entity->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, 100);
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
        // The boat of the post's visit: created by running the arrival timer out.
        ComponentEntity* SendBoat(ComponentEntity* post)
        {
            TradeOf(post).timer = System::Time(0.1f);
            TickFor(post, 0.2f);
            return TradeOf(post).boat;
        }
        // More citizens, who register with the town.
        void Population(int32_t count)
        {
            for (int32_t i = 0; i < count; ++i)
                Citizen(30.0f);
        }

        Profession* laborer = nullptr;
        Profession* trader = nullptr;
        ComponentDescription* food = nullptr;
        ComponentDescription* wood = nullptr;
        ComponentDescription* stone = nullptr;
        ComponentDescription* tools = nullptr;
        StateMachineDescription* machine = nullptr;
        ComponentDescription* boatKind = nullptr;
        TradeDescription* trade = nullptr;
    };

    // The body of the description as written, read into a fresh one.
    template <typename T>
    bool TradeRoundTrip(T& written, T& read)
    {
        return LoadBody(read, SaveBody(written));
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Descriptions

TEST_F(TradePost, TheDescriptionsRoundTripAndATradeDescriptionItCannotUseIsRefused)
{
    ValueDescription worth;
    worth.sprite = System::String(L"grain");
    worth.text = System::String(L"grainText");
    worth.value = 7;
    worth.lotSize = 30;
    worth.minimumLot = 5;
    ValueDescription worthCopy;
    ASSERT_TRUE(TradeRoundTrip(worth, worthCopy));
    EXPECT_TRUE(worthCopy.sprite == System::String(L"grain"));
    EXPECT_TRUE(worthCopy.text == System::String(L"grainText"));
    EXPECT_EQ(7, worthCopy.value);
    EXPECT_EQ(30, worthCopy.lotSize);
    EXPECT_EQ(5, worthCopy.minimumLot);
    EXPECT_EQ(3, worthCopy.GetFileVersion());
    EXPECT_EQ(100, ValueDescription().lotSize);

    TradeDescription copy;
    ASSERT_TRUE(TradeRoundTrip(*trade, copy));
    EXPECT_EQ(6, copy.GetFileVersion());
    EXPECT_EQ(boatKind, copy.boat.Get());
    ASSERT_EQ(2, copy.merchants.GetCount());
    EXPECT_EQ(tools, copy.merchants[1].goods[0].Get());
    EXPECT_EQ(RawMaterialDescription::FlagStone, copy.merchants[0].acceptedFlags);
    EXPECT_EQ(120, copy.merchants[0].volume);
    ASSERT_EQ(2, copy.arrivalRows.GetCount());
    EXPECT_EQ(10, copy.arrivalRows[1].populationLimit);
    EXPECT_FLOAT_EQ(0.5f, copy.arrivalRows[1].spreadMonths);
    EXPECT_EQ(4, copy.arrivalRows[1].lotDivisor);
    ASSERT_EQ(2, copy.categories.GetCount());
    EXPECT_EQ(RawMaterialDescription::FlagWood | RawMaterialDescription::FlagStone, copy.categories[1].flagMask);
    EXPECT_FLOAT_EQ(0.333f, copy.exposure);
    EXPECT_EQ(3, copy.exposureMonths);
    EXPECT_EQ(TradeComponent::TypeId(), copy.GetComponentType());

    struct Case
    {
        const char* name;
        void (*spoil)(TradeDescription&);
    };
    const Case cases[] = {
        {"no merchant kind", [](TradeDescription& d) { d.merchants.Clear(); }},
        {"no arrival row", [](TradeDescription& d) { d.arrivalRows.Clear(); }},
        {"a volume divisor of 0", [](TradeDescription& d) { d.arrivalRows[1].volumeDivisor = 0; }},
        {"a lot divisor below 0", [](TradeDescription& d) { d.arrivalRows[0].lotDivisor = -2; }},
    };
    const Bytes sound = SaveBody(*trade);
    for (const Case& c : cases)
    {
        TradeDescription spoilt;
        ASSERT_TRUE(LoadBody(spoilt, sound)) << c.name;
        c.spoil(spoilt);
        EXPECT_TRUE(SaveBody(spoilt).empty()) << c.name;
    }
    // Written past the check, such values are refused on reading: the first row's divisors (20, 2) become (20, 0).
    Bytes divided = sound;
    const int32_t divisors[] = {20, 2};
    bool patched = false;
    for (size_t at = 0; at + sizeof(divisors) <= divided.size() && !patched; ++at)
    {
        if (std::memcmp(divided.data() + at, divisors, sizeof(divisors)) != 0)
            continue;
        const int32_t zero = 0;
        std::memcpy(divided.data() + at + 4, &zero, 4);
        patched = true;
    }
    ASSERT_TRUE(patched);
    TradeDescription refused;
    EXPECT_FALSE(LoadBody(refused, divided));
    // Damaged copies load something usable or nothing; counts beyond the bytes never allocate.
    Mutations::Damage damage(10006);
    int32_t loaded = 0;
    for (int32_t round = 0; round < 300; ++round)
    {
        TradeDescription damaged;
        if (!LoadBody(damaged, damage.Copy(sound, round)))
            continue;
        ++loaded;
        EXPECT_TRUE(damaged.IsValid()) << round;
    }
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 300);
    Mutations::ForEachTruncation(sound, [](const Bytes& cut, size_t length) {
        TradeDescription shortened;
        EXPECT_FALSE(LoadBody(shortened, cut)) << length;
    });
}

// ---------------------------------------------------------------------------------------------------------------------
// Arrivals, offers and values

TEST_F(TradePost, EnteringTheWorldRegistersTheMerchantsAndOrdersAndTheArrivalRowFollowsThePopulation)
{
    ComponentEntity* post = Post();
    TradeComponent& post_ = TradeOf(post);
    ASSERT_EQ(1, town.GetTradePostCount());
    EXPECT_EQ(post, town.GetTradePost(0));
    EXPECT_EQ(2, post_.merchants.GetCount());
    ASSERT_EQ(2, post_.autoOrders.GetCount());
    EXPECT_EQ(1, post_.autoOrders[1].category);
    EXPECT_EQ(trade->categories[1].flagMask, post_.autoOrders[1].flagMask);
    EXPECT_EQ(TradeComponent::StateOperating, Machine(post).GetState());

    // Amounts are kept when the orders are sized again.
    post_.autoOrders[1].amount = 17;
    post_.autoOrders.SetCount(1);
    post_.InitMerchants();
    ASSERT_EQ(2, post_.autoOrders.GetCount());
    EXPECT_EQ(0, post_.autoOrders[1].amount);
    post_.autoOrders[0].amount = 9;
    post_.InitMerchants();
    EXPECT_EQ(9, post_.autoOrders[0].amount);

    struct Row
    {
        int32_t citizens;
        int32_t row;
    };
    const Row rows[] = {{0, 0}, {3, 0}, {4, 1}, {9, 1}, {10, 1}, {25, 1}};
    int32_t counted = 0;
    for (const Row& r : rows)
    {
        Population(r.citizens - counted);
        counted = r.citizens;
        ASSERT_EQ(r.citizens, town.GetCitizenCount());
        EXPECT_EQ(r.row, post_.GetArrivalRow()) << r.citizens;
        // The timer falls within base +- spread months.
        const TradeDescription::ArrivalRow& row = trade->arrivalRows[r.row];
        for (int32_t draw = 0; draw < 20; ++draw)
        {
            post_.ScheduleNextTrader();
            const float months = post_.timer.AsSeconds() / 300.0f;
            EXPECT_GE(months, row.baseMonths - row.spreadMonths - 1e-3f) << r.citizens;
            EXPECT_LE(months, row.baseMonths + row.spreadMonths + 1e-3f) << r.citizens;
        }
    }
    // Leaving the world unregisters the post.
    entities->DestroyEntity(post);
    EXPECT_EQ(0, town.GetTradePostCount());
}

TEST_F(TradePost, OffersComeFromTheKindsGoodsOrOnceOrAlwaysFromItsRequestedGoodsAtAHigherPrice)
{
    ComponentEntity* post = Post();
    TradeComponent& post_ = TradeOf(post);
    // Row 0: picks 120 / 20 = 6 for the grocer, 40 / 20 = 2 for the smith; lots lotSize / 2.
    for (int32_t visit = 0; visit < 12; ++visit)
    {
        post_.GenerateOffers();
        ASSERT_GE(post_.merchantIndex, 0);
        ASSERT_EQ(1, post_.offers.GetCount()) << visit;
        const TradeComponent::Offer& offer = post_.offers[0];
        if (post_.merchantIndex == 0)
        {
            // Only food is loaded with the grocer's offer flags: six picks of 20 merge into one offer.
            EXPECT_EQ(food, offer.resource.Get());
            EXPECT_EQ(4, offer.price);
            EXPECT_EQ(6 * 20, offer.amount);
        }
        else
        {
            // The smith's tools: lot 20 / 2 = 10 raised to the minimum 15.
            EXPECT_EQ(tools, offer.resource.Get());
            EXPECT_EQ(10, offer.price);
            EXPECT_EQ(2 * 15, offer.amount);
        }
    }

    // Requested goods replace the kind's, at 1.25 times their value truncated: once with mode 1, every visit with
    // mode 2. Both kinds ask the same, so whichever comes brings them.
    for (int32_t k = 0; k < post_.merchants.GetCount(); ++k)
    {
        post_.merchants[k].requested.Add(Object::ExternalPtr<ComponentDescription>(stone));
        post_.merchants[k].requestMode = TradeComponent::RequestOnce;
    }
    post_.GenerateOffers();
    const int32_t first = post_.merchantIndex;
    ASSERT_EQ(1, post_.offers.GetCount());
    EXPECT_EQ(stone, post_.offers[0].resource.Get());
    EXPECT_EQ(2, post_.offers[0].price);  // 2 x 1.25 = 2.5
    EXPECT_EQ(TradeComponent::RequestNone, post_.merchants[first].requestMode);
    EXPECT_EQ(0, post_.merchants[first].requested.GetCount());
    for (int32_t visit = 0; visit < 8; ++visit)
    {
        post_.GenerateOffers();
        if (post_.merchantIndex == first)
        {
            EXPECT_NE(stone, post_.offers[0].resource.Get()) << visit;
        }
    }
    TradeComponent::MerchantState& always = post_.merchants[first];
    always.requested.Clear();
    always.requested.Add(Object::ExternalPtr<ComponentDescription>(tools));
    always.requestMode = TradeComponent::RequestAlways;
    for (int32_t visit = 0; visit < 8; ++visit)
    {
        post_.GenerateOffers();
        if (post_.merchantIndex != first)
            continue;
        ASSERT_EQ(1, post_.offers.GetCount());
        EXPECT_EQ(tools, post_.offers[0].resource.Get());
        EXPECT_EQ(12, post_.offers[0].price);  // 10 x 1.25 = 12.5
        EXPECT_EQ(TradeComponent::RequestAlways, always.requestMode);
    }

    // A candidate without a value is never offered; a kind left without candidates offers nothing.
    ComponentDescription* worthless = Good(RawMaterialDescription::FlagTools);
    always.requested.Clear();
    always.requested.Add(Object::ExternalPtr<ComponentDescription>(worthless));
    for (int32_t visit = 0; visit < 8; ++visit)
    {
        post_.GenerateOffers();
        if (post_.merchantIndex == first)
        {
            EXPECT_EQ(0, post_.offers.GetCount()) << visit;
        }
    }
}

TEST_F(TradePost, ValuesFollowTheTradersWantedAndAcceptedGoodsAndOffersAreTakenDownToExactlyZero)
{
    TradeComponent& post_ = TradeOf(Post());
    ComponentDescription* worthless = Good(RawMaterialDescription::FlagWood);
    ComponentDescription* unmaterial = Kind(L"Trinket", {});
    Price(unmaterial, 9, 10, 0);
    struct Case
    {
        const char* name;
        ComponentDescription* good;
        int32_t merchant;
        int32_t value;
    };
    const Case cases[] = {
        {"no trader: plain value", stone, TradeComponent::NoMerchant, 2},
        {"no trader: plain value of an unwanted good", food, TradeComponent::NoMerchant, 4},
        {"wanted: full value", wood, 0, 3},
        {"accepted: three quarters truncated", stone, 0, 1},
        {"neither: nothing", food, 0, 0},
        {"no value at all", worthless, TradeComponent::NoMerchant, 0},
        {"no raw material while a trader is present", unmaterial, 0, 0},
        {"no raw material without a trader", unmaterial, TradeComponent::NoMerchant, 9},
    };
    for (const Case& c : cases)
    {
        post_.merchantIndex = c.merchant;
        EXPECT_EQ(c.value, post_.GetValue(c.good)) << c.name;
    }

    // Requests need a trader; adding twice lists once, removing takes every occurrence.
    post_.merchantIndex = TradeComponent::NoMerchant;
    post_.SetRequested(food, true);
    EXPECT_EQ(0, post_.merchants[0].requested.GetCount());
    post_.merchantIndex = 1;
    post_.SetRequested(food, true);
    post_.SetRequested(food, true);
    post_.SetRequested(wood, true);
    ASSERT_EQ(2, post_.merchants[1].requested.GetCount());
    post_.merchants[1].requested.Add(Object::ExternalPtr<ComponentDescription>(food));
    post_.SetRequested(food, false);
    ASSERT_EQ(1, post_.merchants[1].requested.GetCount());
    EXPECT_EQ(wood, post_.merchants[1].requested[0].Get());

    post_.offers.Clear();
    post_.offers.Add(TradeComponent::Offer{Object::ExternalPtr<ComponentDescription>(food), 4, 10});
    post_.offers.Add(TradeComponent::Offer{Object::ExternalPtr<ComponentDescription>(wood), 3, 5});
    post_.RemoveOffer(food, 4);
    post_.RemoveOffer(wood, 5);
    ASSERT_EQ(1, post_.offers.GetCount());
    EXPECT_EQ(6, post_.offers[0].amount);
    post_.RemoveOffer(food, 7);
    ASSERT_EQ(1, post_.offers.GetCount());
    EXPECT_EQ(-1, post_.offers[0].amount);

    EXPECT_EQ(0, post_.GetOrderAmount(food));
    post_.SetOrderAmount(food, 30);
    post_.SetOrderAmount(food, 50);
    EXPECT_EQ(50, post_.GetOrderAmount(food));
    EXPECT_EQ(1, post_.orderAmounts.GetCount());
}

// ---------------------------------------------------------------------------------------------------------------------
// Standing orders

TEST_F(TradePost, StandingOrdersBuyInTurnWithinTheBudgetAndPayWithFreeValuedGoodsInStorageOrder)
{
    ComponentEntity* post = Post();
    TradeComponent& post_ = TradeOf(post);
    StorageComponent& stock = *post->GetComponent<StorageComponent>();
    ComponentDescription* grain = Good(RawMaterialDescription::FlagFood);
    Price(grain, 5, 10, 0);
    post_.merchantIndex = 0;  // wants wood (3), accepts stone (2 x 0.75 = 1), nothing for food

    struct Case
    {
        const char* name;
        int32_t foodOrder;
        int32_t buildOrder;
        int32_t stone;
        int32_t wood;
        int32_t reservedWood;
        int32_t boughtFood;
        int32_t boughtGrain;
        int32_t leftStone;
        int32_t leftWood;
        int32_t tradeValue;
    };
    const Case cases[] = {
        // Budget 2 x 1 + 5 x 3 = 17: food at 4 and grain at 5 in turn until the spending reaches it (4 + 5 + 4 +
        // 5 = 18 passes it); paid from the storage order, stone first, then wood, as far as free goods go.
        {"the budget stops buying", 100, 0, 2, 5, 0, 2, 2, 0, 0, 17},
        {"the amount stops buying", 3, 0, 4, 10, 0, 2, 1, 0, 7, 13},
        // Eight units on offer cost 34, paid in stone alone.
        {"the offers stop buying", 100, 0, 40, 40, 0, 6, 2, 6, 40, 34},
        // Reserved units are neither counted nor paid.
        {"reserved wood is kept", 100, 0, 0, 10, 8, 1, 1, 0, 8, 6},
        {"no matching offer buys nothing", 0, 50, 4, 10, 0, 0, 0, 4, 10, 0},
        {"a budget of 0 buys nothing", 100, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        stock.Clear();
        if (c.stone > 0)
            stock.AddAmount(stone, c.stone);
        if (c.wood > 0)
            stock.AddAmount(wood, c.wood);
        stock.AddAmount(food, 20);  // worth nothing to this trader: never handed over
        stock.Reserve(wood, c.reservedWood);
        post_.offers.Clear();
        post_.offers.Add(TradeComponent::Offer{Object::ExternalPtr<ComponentDescription>(food), 4, 6});
        post_.offers.Add(TradeComponent::Offer{Object::ExternalPtr<ComponentDescription>(tools), 10, 5});
        post_.offers.Add(TradeComponent::Offer{Object::ExternalPtr<ComponentDescription>(grain), 5, 2});
        post_.autoOrders[0].amount = c.foodOrder;
        post_.autoOrders[1].amount = c.buildOrder;
        const int32_t valueBefore = town.GetTradeValue();
        const int32_t usedBefore = town.GetClassUsed(TownManager::ClassWood);
        post_.AutoTrade();
        EXPECT_EQ(20 + c.boughtFood, stock.GetAmount(food)) << c.name;
        EXPECT_EQ(c.boughtGrain, stock.GetAmount(grain)) << c.name;
        EXPECT_EQ(c.leftStone, stock.GetAmount(stone)) << c.name;
        EXPECT_EQ(c.leftWood, stock.GetAmount(wood)) << c.name;
        EXPECT_EQ(c.tradeValue, town.GetTradeValue() - valueBefore) << c.name;
        EXPECT_EQ(c.wood - c.leftWood, town.GetClassUsed(TownManager::ClassWood) - usedBefore) << c.name;
        EXPECT_EQ(5, post_.offers[1].amount) << c.name;
        // Every trade raises the disease exposure.
        EXPECT_FLOAT_EQ(trade->exposure, town.GetDiseaseExposure()) << c.name;
    }
    // Bought goods become known to the town and are stored beyond the storage's capacity.
    stock.Clear();
    stock.SetCapacity(1);
    stock.AddAmount(wood, 10);
    post_.offers.Clear();
    post_.offers.Add(TradeComponent::Offer{Object::ExternalPtr<ComponentDescription>(grain), 1, 30});
    post_.autoOrders[0].amount = 25;
    post_.AutoTrade();
    EXPECT_EQ(25, stock.GetAmount(grain));
    bool known = false;
    for (int32_t i = 0; i < town.GetRawMaterialTemplateCount(); ++i)
        known = known || town.GetRawMaterialTemplate(i) == grain;
    EXPECT_TRUE(known);
}

// ---------------------------------------------------------------------------------------------------------------------
// The visit

TEST_F(TradePost, ATraderArrivesByBoatDocksTradesAndLeavesWhenItsTimeIsUpAndTheWindowIsClosed)
{
    ComponentEntity* post = Post();
    TradeComponent& post_ = TradeOf(post);
    // The open work place keeps a TradeWork registered, listed under the post's profession.
    Work* work = WorkOf(post);
    ASSERT_NE(nullptr, work);
    EXPECT_TRUE(work->IsDerivedFrom(TradeWork::TypeId()));
    ASSERT_NE(nullptr, works.GetProfessionList(trader));
    EXPECT_TRUE(works.GetProfessionList(trader)->Find(work->id).IsValid());
    EXPECT_GT(post_.timer, System::Time());

    // The timer runs out: a boat sails in and the post waits for it.
    post_.timer = System::Time(5.0f);
    TickFor(post, 4.0f);
    EXPECT_EQ(nullptr, post_.boat);
    TickFor(post, 1.0f);
    ComponentEntity* boat = post_.boat;
    ASSERT_NE(nullptr, boat);
    EXPECT_EQ(TradeComponent::StateArriving, Machine(post).GetState());
    EXPECT_EQ(post, boat->GetComponent<BoatComponent>()->tradePost);

    // Docked: the event, the offers and the standing orders of mode 1.
    post_.autoTradeMode = TradeComponent::AutoTradeOnDocking;
    post_.autoOrders[0].amount = 5;
    post->GetComponent<StorageComponent>()->AddAmount(wood, 50);
    const int32_t logged = log.GetEntryCount();
    ASSERT_TRUE(Machine(post).SendMessage(TradeComponent::MessageDocked));
    Machine(post).ApplyPending();
    EXPECT_EQ(TradeComponent::StateDocked, Machine(post).GetState());
    ASSERT_EQ(logged + 1, log.GetEntryCount());
    const EventLog::Entry& entry = log.GetEntry(logged);
    EXPECT_EQ(0xFF8080FFu, entry.colour);
    EXPECT_EQ(EventLog::EventTrade, entry.type);
    EXPECT_EQ(EventLog::KindTrade, entry.kind);
    EXPECT_EQ(PostY * NatureFixture::NatureMapSize + PostX, entry.tile);
    EXPECT_EQ(5, entry.category);
    EXPECT_EQ(-1, entry.resultWindow);
    EXPECT_TRUE(post_.HasTrader());
    EXPECT_FALSE(post_.offers.GetCount() == 0);
    EXPECT_FLOAT_EQ(900.0f, post_.timer.AsSeconds());
    EXPECT_GT(town.GetDiseaseExposure(), 0.0f);

    // The window holds the trader past its time; closing it lets it go at the next tick.
    post_.windowOpen = true;
    TickFor(post, 950.0f);
    EXPECT_EQ(TradeComponent::StateDocked, Machine(post).GetState());
    post_.windowOpen = false;
    TickFor(post, 0.1f);
    EXPECT_EQ(TradeComponent::StateOperating, Machine(post).GetState());
    EXPECT_EQ(nullptr, post_.boat);
    EXPECT_FALSE(post_.HasTrader());
    EXPECT_EQ(0, post_.offers.GetCount());
    // The boat was told to leave the dock (it had not docked here: the message found no handler) and the next trader
    // is timed.
    EXPECT_GT(post_.timer, System::Time());
    EXPECT_EQ(work, WorkOf(post));

    // A boat lost on its way: the post forgets it and times the next one.
    ComponentEntity* second = SendBoat(post);
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(Machine(post).SendMessage(TradeComponent::MessageBoatLost));
    Machine(post).ApplyPending();
    EXPECT_EQ(TradeComponent::StateOperating, Machine(post).GetState());
    EXPECT_EQ(nullptr, post_.boat);

    // Dismissed by the player: the visit ends at once, running the standing orders of mode 2.
    ASSERT_NE(nullptr, SendBoat(post));
    ASSERT_TRUE(Machine(post).SendMessage(TradeComponent::MessageDocked));
    Machine(post).ApplyPending();
    post_.autoTradeMode = TradeComponent::AutoTradeOnLeaving;
    const int32_t valueBefore = town.GetTradeValue();
    post_.offers.Clear();
    post_.offers.Add(TradeComponent::Offer{Object::ExternalPtr<ComponentDescription>(food), 2, 10});
    post_.merchantIndex = 0;
    ASSERT_TRUE(Machine(post).SendMessage(TradeComponent::MessageDismissed));
    EXPECT_EQ(TradeComponent::StateOperating, Machine(post).GetState());
    EXPECT_GT(town.GetTradeValue(), valueBefore);
    EXPECT_EQ(0, post_.offers.GetCount());

    // Standing orders of mode 0 never run.
    post_.autoTradeMode = TradeComponent::AutoTradeNever;
    ASSERT_NE(nullptr, SendBoat(post));
    ASSERT_TRUE(Machine(post).SendMessage(TradeComponent::MessageDocked));
    Machine(post).ApplyPending();
    const int32_t quiet = town.GetTradeValue();
    ASSERT_TRUE(Machine(post).SendMessage(TradeComponent::MessageDismissed));
    EXPECT_EQ(quiet, town.GetTradeValue());
}

TEST_F(TradePost, RemovalDuringAVisitSendsTheBoatAwayAndTheControlOpensAndClosesTheWork)
{
    for (const int32_t during : {TradeComponent::StateOperating, TradeComponent::StateArriving,
                                 TradeComponent::StateDocked})
    {
        ComponentEntity* post = Post();
        TradeComponent& post_ = TradeOf(post);
        ComponentEntity* boat = nullptr;
        if (during != TradeComponent::StateOperating)
        {
            boat = SendBoat(post);
            ASSERT_NE(nullptr, boat);
            Machine(boat).ApplyPending();
        }
        if (during == TradeComponent::StateDocked)
        {
            // The boat docks and tells the post.
            for (const int32_t next : {BoatComponent::StateDocking, BoatComponent::StateDocked})
            {
                Machine(boat).RequestState(next);
                Machine(boat).ApplyPending();
            }
            Machine(post).ApplyPending();
        }
        ASSERT_EQ(during, Machine(post).GetState());
        ASSERT_EQ(TradeComponent::StateRemovalOrdered, Machine(post).RequestState(TradeComponent::StateRemovalOrdered));
        Machine(post).ApplyPending();
        EXPECT_EQ(0, town.GetTradePostCount()) << during;
        EXPECT_EQ(nullptr, post_.boat) << during;
        EXPECT_FALSE(post_.HasTrader()) << during;
        EXPECT_EQ(0, post_.offers.GetCount()) << during;
        if (boat != nullptr)
        {
            // A docked boat leaves the dock at the end of the visit; one still sailing in turns straight out. Either
            // names the post no more, which goes before the boat has sailed off.
            Machine(boat).ApplyPending();
            const bool docked = during == TradeComponent::StateDocked;
            EXPECT_EQ(docked ? BoatComponent::StateLeaving : BoatComponent::StateSailingOut, Machine(boat).GetState())
                << during;
            EXPECT_EQ(nullptr, boat->GetComponent<BoatComponent>()->tradePost) << during;
        }
        entities->DestroyEntity(post);
    }

    // The control: available and on while the work place is open; toggling closes it and clears the work, and opens
    // it again with a new TradeWork.
    ComponentEntity* post = Post();
    TradeComponent& post_ = TradeOf(post);
    WorkPlaceComponent* employer = post->GetComponent<WorkPlaceComponent>();
    EXPECT_EQ(3, post_.GetControlState(0));
    post_.ToggleControl(0);
    EXPECT_FALSE(employer->IsActive());
    EXPECT_FALSE(post_.controlOn);
    EXPECT_EQ(nullptr, WorkOf(post));
    EXPECT_EQ(1, post_.GetControlState(0));
    // A closed post still receives traders; its state 2 registers no work.
    Machine(post).RequestState(TradeComponent::StateArriving);
    Machine(post).ApplyPending();
    Machine(post).RequestState(TradeComponent::StateOperating);
    Machine(post).ApplyPending();
    EXPECT_EQ(nullptr, WorkOf(post));
    EXPECT_GT(post_.timer, System::Time());
    post_.ToggleControl(0);
    EXPECT_TRUE(employer->IsActive());
    EXPECT_TRUE(post_.controlOn);
    ASSERT_NE(nullptr, WorkOf(post));
    EXPECT_TRUE(WorkOf(post)->IsDerivedFrom(TradeWork::TypeId()));
}

// A post or a boat that leaves the world outright (a footprint placed over the post, say) leaves the other no
// reference to it: the boat sails off on its own, the post waits for the next trader.
TEST_F(TradePost, APostOrABoatLeavingTheWorldOutrightIsForgottenByTheOther)
{
    ComponentEntity* post = Post();
    ComponentEntity* boat = SendBoat(post);
    ASSERT_NE(nullptr, boat);
    Machine(boat).ApplyPending();
    entities->DestroyEntity(post);
    EXPECT_EQ(nullptr, boat->GetComponent<BoatComponent>()->tradePost);
    Machine(boat).ApplyPending();
    EXPECT_EQ(BoatComponent::StateSailingOut, Machine(boat).GetState());

    ComponentEntity* second = Post();
    ComponentEntity* lost = SendBoat(second);
    ASSERT_NE(nullptr, lost);
    entities->DestroyEntity(lost);
    EXPECT_EQ(nullptr, TradeOf(second).boat);
}

TEST_F(TradePost, BoughtLivestockIsPlacedInThePenWithAlternatingSexesAndAges)
{
    ComponentEntity* post = Post();
    AnimalDescription* animal = new AnimalDescription();
    animal->lifespan = 10.0f;
    animal->lifespanVariation = 0.0f;
    Cache(animal, UniquePath(L"Trade", L"Animal"));
    ComponentDescription* cow = Kind(L"Cow", {model, walker, animal});
    const int32_t before = entities->GetEntityCount();
    TradeOf(post).SpawnLivestock(cow, 5);
    std::vector<AnimalComponent*> animals;
    for (int32_t i = before; i < entities->GetEntityCount(); ++i)
    {
        if (AnimalComponent* placed = entities->GetEntity(i)->GetComponent<AnimalComponent>())
            animals.push_back(placed);
    }
    ASSERT_EQ(5u, animals.size());
    for (size_t i = 0; i < animals.size(); ++i)
    {
        const AnimalComponent& placed = *animals[i];
        const float* p = placed.entity->GetComponent<ModelComponent>()->transform.Offset().AsFloat3();
        EXPECT_GE(p[0], TileCentre(4, 4).AsFloat3()[0]) << i;
        EXPECT_LE(p[0], TileCentre(7, 6).AsFloat3()[0]) << i;
        EXPECT_GE(p[1], TileCentre(4, 4).AsFloat3()[1]) << i;
        EXPECT_LE(p[1], TileCentre(7, 6).AsFloat3()[1]) << i;
        EXPECT_EQ(0u, placed.GetFlags() & AnimalComponent::FreeRoamingFlag) << i;
        EXPECT_EQ(4, placed.roamX) << i;
        EXPECT_EQ(4, placed.roamY) << i;
        EXPECT_EQ(4, placed.roamWidth) << i;
        EXPECT_EQ(3, placed.roamHeight) << i;
        EXPECT_GE(placed.age, 0.0f) << i;
        EXPECT_LE(placed.age, 0.5f * placed.lifespan) << i;
        if (i > 0)
        {
            EXPECT_NE(animals[i - 1]->female, placed.female) << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The post's workers

TEST_F(TradePost, TheWorkersBringSurplusesOutBeforeFillingShortagesCountingWhatIsUnderway)
{
    ComponentEntity* post = Post();
    TradeComponent& post_ = TradeOf(post);
    StorageComponent& stock = *post->GetComponent<StorageComponent>();
    TradeWork& work = *static_cast<TradeWork*>(WorkOf(post));
    ComponentEntity* yard = StorageAt(20, 8, 0xFFFFFFFFu, 1000);
    yard->GetComponent<StorageComponent>()->AddAmount(food, 200);

    // Order 50, stock 20, 10 coming: 20 short. Order 0, stock 30, 10 leaving: 20 over.
    post_.SetOrderAmount(food, 50);
    stock.AddAmount(food, 20);
    stock.AddAmount(wood, 30);
    CitizenComponent* earlier = Hand(10, 8);
    CitizenComponent* other = Hand(10, 9);
    work.deliveries.Add(TradeWork::Delivery{earlier, Object::ExternalPtr<ComponentDescription>(food), 10});
    work.deliveries.Add(TradeWork::Delivery{other, Object::ExternalPtr<ComponentDescription>(wood), -10});
    // The surplus goes first although food comes first in the town's list.
    CitizenComponent* hand = Hand(12, 8);
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(hand));
    ASSERT_EQ(3, work.deliveries.GetCount());
    EXPECT_EQ(wood, work.deliveries[2].material.Get());
    EXPECT_EQ(-20, work.deliveries[2].amount);
    const PickupStoredRawMaterial* take = PickupOf(hand);
    ASSERT_NE(nullptr, take);
    EXPECT_EQ(post, take->storageEntity);
    EXPECT_EQ(work.id, hand->CurrentWorkId);
    // Then the shortage, from the yard into the post.
    work.deliveries.RemoveAt(1);
    CitizenComponent* second = Hand(12, 9);
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(second));
    EXPECT_EQ(food, work.deliveries.GetData()[work.deliveries.GetCount() - 1].material.Get());
    EXPECT_EQ(20, work.deliveries[work.deliveries.GetCount() - 1].amount);
    take = PickupOf(second);
    ASSERT_NE(nullptr, take);
    EXPECT_EQ(yard, take->storageEntity);
    // As many deliveries as the worker limit (3): later.
    EXPECT_EQ(Work::AssignLater, work.AssignTask(Hand(12, 10)));

    // Completion and abort forget the worker; a worker already listed keeps its entry.
    EXPECT_FALSE(work.OnTaskComplete(hand, nullptr, TradeWork::ValueOut));
    work.OnTaskAbort(second, nullptr, TradeWork::ValueInto);
    ASSERT_EQ(1, work.deliveries.GetCount());
    EXPECT_EQ(earlier, work.deliveries[0].citizen);

    // A surplus whose whole stock is reserved is passed over; a carrying hand unloads first.
    work.deliveries.Clear();
    post_.SetOrderAmount(food, 20);
    stock.Reserve(wood, 30);
    CitizenComponent* third = Hand(12, 11);
    EXPECT_EQ(Work::AssignLater, work.AssignTask(third));
    EXPECT_EQ(0, work.deliveries.GetCount());
    third->entity->GetComponent<StorageComponent>()->AddAmount(stone, 10);
    EXPECT_EQ(Work::AssignQueued, work.AssignTask(third));
    EXPECT_EQ(0, work.deliveries.GetCount());
    // Goods that fit nowhere: nothing was queued, so nothing counts as a task.
    yard->GetComponent<StorageComponent>()->SetCapacity(0);
    CitizenComponent* stuck = Hand(12, 12);
    stuck->entity->GetComponent<StorageComponent>()->AddAmount(stone, 10);
    EXPECT_EQ(Work::AssignLater, work.AssignTask(stuck));
}

// A trader across the river from the post gets no trip, neither a shortage to fetch from the yard on its own bank
// nor a surplus to take out: each would load goods, fail on the way to or from the post and be given again. On the
// post's bank the same shortage is sent at once.
TEST_F(TradePost, ATraderWhoCannotWalkToThePostGetsNoTrip)
{
    ComponentEntity* post = Post();
    TradeWork& work = *static_cast<TradeWork*>(WorkOf(post));
    for (const int32_t y : {8, 24})
        StorageAt(20, y, 0xFFFFFFFFu, 1000)->GetComponent<StorageComponent>()->AddAmount(food, 200);
    TradeOf(post).SetOrderAmount(food, 50);
    post->GetComponent<StorageComponent>()->AddAmount(wood, 30);
    CitizenComponent* across = Hand(12, RiverRow + 6);
    EXPECT_EQ(Work::AssignLater, work.AssignTask(across));
    EXPECT_EQ(0, work.deliveries.GetCount());
    EXPECT_TRUE(across->GetCharacter()->actions.IsEmpty());
    post->GetComponent<StorageComponent>()->RemoveAmount(wood, 30);
    EXPECT_EQ(Work::AssignLater, work.AssignTask(across));
    EXPECT_EQ(0, work.deliveries.GetCount());

    CitizenComponent* beside = Hand(12, 8);
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(beside));
    ASSERT_EQ(1, work.deliveries.GetCount());
    EXPECT_EQ(50, work.deliveries[0].amount);
}

TEST_F(TradePost, TheWorkAbortsItsWorkersFromACopyAndDropsLostOnes)
{
    ComponentEntity* post = Post();
    TradeComponent& post_ = TradeOf(post);
    TradeWork& work = *static_cast<TradeWork*>(WorkOf(post));
    ComponentEntity* yard = StorageAt(20, 8, 0xFFFFFFFFu, 1000);
    yard->GetComponent<StorageComponent>()->AddAmount(food, 200);
    post_.SetOrderAmount(food, 150);
    CitizenComponent* first = Hand(12, 8);
    CitizenComponent* second = Hand(12, 9);
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(first));
    ASSERT_EQ(Work::AssignQueued, work.AssignTask(second));
    EXPECT_EQ(150, work.GetUnderway(food));
    EXPECT_FALSE(work.DropLostWorkers());
    Action* found = nullptr;
    ASSERT_TRUE(work.HasWorker(second, &found));
    static_cast<CompleteTask*>(found)->workId = 0;
    EXPECT_TRUE(work.DropLostWorkers());
    ASSERT_EQ(1, work.deliveries.GetCount());
    work.AbortWorkers();
    EXPECT_EQ(0, work.deliveries.GetCount());
    EXPECT_TRUE(first->GetCharacter()->actions.IsEmpty());
    EXPECT_EQ(trader, work.GetProfession());
}

// ---------------------------------------------------------------------------------------------------------------------
// The boat

TEST_F(TradePost, TheBoatsRouteComesInFromBeyondTheMapOverTheWaterPathsAndDocksFacingItsTravel)
{
    // The dock point faces against the river's flow (west): the boat, coming from the west, turns it east.
    for (const float pointYaw : {90.0f, -90.0f})
    {
        ComponentEntity* post = Post(pointYaw);
        ComponentEntity* boat = SendBoat(post);
        ASSERT_NE(nullptr, boat);
        const BoatComponent& sailing = *boat->GetComponent<BoatComponent>();
        const PathFollower& route = sailing.GetRoute();
        // The course points beyond the left edge (x < -16) lead, then the water cells, then the course beyond the
        // right edge.
        ASSERT_GT(route.GetWaypointCount(), 10);
        EXPECT_FLOAT_EQ(-22.0f, route.GetWaypoint(0).AsFloat3()[0]);
        EXPECT_FLOAT_EQ(-18.0f, route.GetWaypoint(2).AsFloat3()[0]);
        EXPECT_GT(route.GetWaypoint(3).AsFloat3()[0], -16.0f);
        EXPECT_FLOAT_EQ(22.0f, route.GetWaypoint(route.GetWaypointCount() - 1).AsFloat3()[0]);
        // Entering its first state, the boat took the first target 6 units on.
        EXPECT_EQ(3, route.GetCurrentIndex());
        const Math::Vector3 dock = TileCentre(PostX + 1, RiverRow);
        EXPECT_FLOAT_EQ(dock.AsFloat3()[0], sailing.dockPosition.AsFloat3()[0]);
        const Math::Vector3 facing = Math::Vector3::FromYawPitch(Math::Scalar(sailing.dockYaw), Math::Scalar(0.0f));
        EXPECT_GT(facing.AsFloat3()[0], 0.99f) << pointYaw;
        entities->DestroyEntity(boat);
        entities->DestroyEntity(post);
    }
}

// The boat's route searches leave the path thread's costs, mask and options as they were, so the next citizen's path
// is searched as before.
TEST_F(TradePost, TheBoatsRouteLeavesThePathSettingsAlone)
{
    ComponentEntity* post = Post();
    PathThread& thread = *map->GetPathThread();
    map->SetPathProfile(TileMap::DefaultProfile);
    PathHandle walk = map->RequestPath(TileMap::WalkableTypes, At(2, 2), At(9, 6));
    map->ReleasePath(walk);
    const PathThread::Settings before = thread.GetSettings();
    ASSERT_NE(nullptr, SendBoat(post));
    const PathThread::Settings after = thread.GetSettings();
    EXPECT_EQ(0, std::memcmp(before.costs, after.costs, sizeof(before.costs)));
    EXPECT_EQ(before.passableMask, after.passableMask);
    EXPECT_EQ(before.diagonals, after.diagonals);
    EXPECT_EQ(before.manhattan, after.manhattan);
    EXPECT_EQ(before.avoidBlocked, after.avoidBlocked);
}

TEST_F(TradePost, TheBoatSailsDocksLeavesOnTheWordAndGoesWhenItsRouteRunsOut)
{
    ComponentEntity* post = Post();
    ComponentEntity* boat = SendBoat(post);
    ASSERT_NE(nullptr, boat);
    BoatComponent& sailing = *boat->GetComponent<BoatComponent>();
    StateMachine& states = Machine(boat);
    states.ApplyPending();
    ASSERT_EQ(BoatComponent::StateSailingIn, states.GetState());
    ModelComponent* shown = boat->GetComponent<ModelComponent>();
    ASSERT_EQ(shown, sailing.model);
    // Placed at the first waypoint, aimed at the target beyond it.
    EXPECT_FLOAT_EQ(-22.0f, shown->transform.Offset().AsFloat3()[0]);
    EXPECT_GT(sailing.GetRoute().GetCurrentIndex(), 0);

    // Within 8 units of the dock it docks; below 0.2 units it lies docked and tells the post.
    shown->SetTransform(sailing.dockPosition + Math::Vector3(-7.5f, 0.0f, 0.0f), 90.0f);
    states.Process(System::Time(1.0f / 60.0f), false, true);
    EXPECT_EQ(BoatComponent::StateDocking, states.GetState());
    shown->SetTransform(sailing.dockPosition + Math::Vector3(-0.1f, 0.0f, 0.0f), 90.0f);
    states.Process(System::Time(1.0f / 60.0f), false, true);
    EXPECT_EQ(BoatComponent::StateDocked, states.GetState());
    Machine(post).ApplyPending();
    EXPECT_EQ(TradeComponent::StateDocked, Machine(post).GetState());
    EXPECT_FLOAT_EQ(0.0f, sailing.character->speedFactor);

    // The post's word: the boat leaves the dock for its route's target, then sails out.
    TradeOf(post).timer = System::Time(0.1f);
    TickFor(post, 0.2f);
    EXPECT_EQ(TradeComponent::StateOperating, Machine(post).GetState());
    states.ApplyPending();
    EXPECT_EQ(BoatComponent::StateLeaving, states.GetState());
    shown->SetTransform(sailing.GetRoute().GetTarget(), 90.0f);
    states.Process(System::Time(1.0f / 60.0f), false, true);
    EXPECT_EQ(BoatComponent::StateSailingOut, states.GetState());
    // Carried from target to target, it removes itself at the route's end.
    for (int32_t step = 0; step < 60 && !boat->IsRemoved(); ++step)
    {
        shown->SetTransform(sailing.GetRoute().GetTarget(), 90.0f);
        states.Process(System::Time(1.0f / 60.0f), false, true);
    }
    EXPECT_TRUE(boat->IsRemoved());

    struct Factor
    {
        float distance;
        float factor;
    };
    for (const Factor& f : {Factor{20.0f, 1.0f}, Factor{8.0f, 1.0f}, Factor{4.0f, 0.5f}, Factor{2.6f, 0.33f},
                            Factor{0.1f, 0.33f}})
        EXPECT_FLOAT_EQ(f.factor, BoatComponent::DockingFactor(f.distance)) << f.distance;
}

// Placed at its route's start as it enters its first state, the boat is found there by the character index (and a
// click) before its own step has run.
TEST_F(TradePost, TheBoatPlacedAtItsRoutesStartIsFoundThereBeforeItsFirstStep)
{
    struct IndexInUse
    {
        IndexInUse() { RunningGame::SetSpatialIndex(&index); }
        ~IndexInUse() { RunningGame::SetSpatialIndex(nullptr); }
        SpatialIndex index{SpatialIndex::GameWorldSize};
    } characters;
    const SpatialIndex& index = characters.index;
    ComponentEntity* post = Post();
    ComponentEntity* boat = SendBoat(post);
    ASSERT_NE(nullptr, boat);
    Machine(boat).ApplyPending();
    const CharacterComponent* character = boat->GetComponent<CharacterComponent>();
    ASSERT_TRUE(character->IsInIndex());
    const Math::Vector3 start = boat->GetComponent<BoatComponent>()->GetRoute().GetWaypoint(0);
    ASSERT_FLOAT_EQ(-22.0f, character->GetPosition().AsFloat3()[0]);
    EXPECT_EQ(index.GetCell(index.GetLevel(character->GetRadius()), start),
              index.GetItem(character->spatialHandle).cell);
    const Math::Vector3 reach(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(character, index.FindNearest(start, reach, BoatComponent::TypeId(), nullptr));
}

TEST_F(TradePost, ABoatWithoutARouteIsLostAndMessageOneSendsItStraightOut)
{
    // Message 1 in states 0 to 2: straight to 4.
    for (const int32_t from : {BoatComponent::StateSailingIn, BoatComponent::StateDocking,
                               BoatComponent::StateDocked})
    {
        ComponentEntity* post = Post();
        ComponentEntity* boat = SendBoat(post);
        ASSERT_NE(nullptr, boat);
        StateMachine& states = Machine(boat);
        states.ApplyPending();
        for (int32_t next = BoatComponent::StateDocking; next <= from; ++next)
        {
            states.RequestState(next);
            states.ApplyPending();
        }
        ASSERT_EQ(from, states.GetState());
        boat->GetComponent<BoatComponent>()->SetTarget(nullptr);
        states.ApplyPending();
        EXPECT_EQ(BoatComponent::StateSailingOut, states.GetState()) << from;
        entities->DestroyEntity(boat);
        entities->DestroyEntity(post);
    }

    // No river: no waypoints, and the first step removes the boat and tells the post.
    TerrainFixture::TerrainBlock dry = TerrainFixture::TerrainBlock::Flat(NatureFixture::NatureMapSize);
    ASSERT_TRUE(TerrainFixture::Read(*terrain, dry.Write()));
    ComponentEntity* post = Post();
    ComponentEntity* boat = SendBoat(post);
    ASSERT_NE(nullptr, boat);
    EXPECT_EQ(0, boat->GetComponent<BoatComponent>()->GetRoute().GetWaypointCount());
    Machine(boat).Process(System::Time(1.0f / 60.0f), false, true);
    EXPECT_TRUE(boat->IsRemoved());
    Machine(post).ApplyPending();
    EXPECT_EQ(TradeComponent::StateOperating, Machine(post).GetState());
    EXPECT_EQ(nullptr, TradeOf(post).boat);
}

// ---------------------------------------------------------------------------------------------------------------------
// Stored forms

TEST_F(TradePost, ThePostTheBoatAndTheWorkRoundTripAndDamagedRecordsLoadSoundOrNotAtAll)
{
    ComponentEntity* post = Post();
    TradeComponent& post_ = TradeOf(post);
    ComponentEntity* boat = SendBoat(post);
    ASSERT_TRUE(Machine(post).SendMessage(TradeComponent::MessageDocked));
    Machine(post).ApplyPending();
    post_.SetOrderAmount(food, 40);
    post_.SetOrderAmount(wood, 7);
    post_.merchants[1].requested.Add(Object::ExternalPtr<ComponentDescription>(tools));
    post_.merchants[1].requestMode = TradeComponent::RequestAlways;
    post_.autoOrders[1].amount = 12;
    post_.autoTradeMode = TradeComponent::AutoTradeOnLeaving;
    post_.windowOpen = true;
    post_.controlOn = true;
    post_.boat = boat;
    const Bytes bytes = EntityFixture::SaveEntity(post);

    ComponentEntity* loaded = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(bytes, loaded));
    ASSERT_NE(nullptr, loaded);
    const TradeComponent& copy = TradeOf(loaded);
    EXPECT_EQ(post_.offers.GetCount(), copy.offers.GetCount());
    EXPECT_EQ(post_.merchantIndex, copy.merchantIndex);
    EXPECT_EQ(40, copy.GetOrderAmount(food));
    EXPECT_EQ(7, copy.GetOrderAmount(wood));
    ASSERT_EQ(2, copy.merchants.GetCount());
    ASSERT_EQ(1, copy.merchants[1].requested.GetCount());
    EXPECT_EQ(tools, copy.merchants[1].requested[0].Get());
    EXPECT_EQ(TradeComponent::RequestAlways, copy.merchants[1].requestMode);
    EXPECT_EQ(12, copy.autoOrders[1].amount);
    EXPECT_EQ(1, copy.autoOrders[1].category);
    EXPECT_EQ(TradeComponent::AutoTradeOnLeaving, copy.autoTradeMode);
    EXPECT_EQ(post_.timer, copy.timer);
    // The window is closed in a game just read: the trader can leave.
    EXPECT_FALSE(copy.windowOpen);
    EXPECT_TRUE(copy.controlOn);
    ASSERT_NE(nullptr, copy.boat);
    EXPECT_NE(nullptr, copy.boat->GetComponent<BoatComponent>());
    EXPECT_EQ(loaded, copy.boat->GetComponent<BoatComponent>()->tradePost);
    delete copy.boat;
    delete loaded;
    loaded = nullptr;

    // The records below stand alone: no boat with the post, no post with the boat.
    post_.boat = nullptr;
    const Bytes alone = EntityFixture::SaveEntity(post);
    // A merchant index outside the kinds reads as no trader; a category outside the description's fails.
    post_.merchantIndex = 5;
    ASSERT_TRUE(EntityFixture::LoadEntity(EntityFixture::SaveEntity(post), loaded));
    EXPECT_EQ(TradeComponent::NoMerchant, TradeOf(loaded).merchantIndex);
    delete loaded;
    post_.merchantIndex = 0;
    post_.autoOrders[0].category = 2;
    loaded = nullptr;
    EXPECT_FALSE(EntityFixture::LoadEntity(EntityFixture::SaveEntity(post), loaded));
    delete loaded;
    post_.autoOrders[0].category = 0;

    // The boat comes back with its post, dock pose and route.
    BoatComponent& sailing = *boat->GetComponent<BoatComponent>();
    const Bytes boatBytes = EntityFixture::SaveEntity(boat);
    ComponentEntity* boatCopy = nullptr;
    ASSERT_TRUE(EntityFixture::LoadEntity(boatBytes, boatCopy));
    const BoatComponent& sailingCopy = *boatCopy->GetComponent<BoatComponent>();
    ASSERT_NE(nullptr, sailingCopy.tradePost);
    EXPECT_NE(nullptr, sailingCopy.tradePost->GetComponent<TradeComponent>());
    EXPECT_EQ(sailing.dockPosition, sailingCopy.dockPosition);
    EXPECT_FLOAT_EQ(sailing.dockYaw, sailingCopy.dockYaw);
    EXPECT_EQ(boatCopy->GetComponent<ModelComponent>(), sailingCopy.model);
    EXPECT_EQ(sailing.GetRoute().GetWaypointCount(), sailingCopy.GetRoute().GetWaypointCount());
    EXPECT_EQ(sailing.GetRoute().GetCurrentIndex(), sailingCopy.GetRoute().GetCurrentIndex());
    delete sailingCopy.tradePost;
    delete boatCopy;
    sailing.tradePost = nullptr;
    const Bytes boatAlone = EntityFixture::SaveEntity(boat);
    sailing.tradePost = post;

    // The work: its deliveries come back in order.
    TradeWork& work = *static_cast<TradeWork*>(WorkOf(post));
    CitizenComponent* hand = Hand(12, 8);
    work.deliveries.Add(TradeWork::Delivery{hand, Object::ExternalPtr<ComponentDescription>(wood), -9});
    const Bytes workBytes = EntityFixture::Save([&](IO::Serializer& s) { work.Persist(s.GetStream()); });
    TradeWork workCopy;
    ASSERT_TRUE(EntityFixture::Load(workBytes, [&](IO::Serializer& s) { workCopy.Persist(s.GetStream()); }));
    ASSERT_EQ(1, workCopy.deliveries.GetCount());
    EXPECT_EQ(-9, workCopy.deliveries[0].amount);
    EXPECT_EQ(wood, workCopy.deliveries[0].material.Get());
    ASSERT_NE(nullptr, workCopy.deliveries[0].citizen);
    std::vector<ComponentEntity*> made = {workCopy.workplace, workCopy.deliveries[0].citizen->entity};

    // Damaged copies of each load sound or not at all.
    int32_t sound = EntityFixture::ForEachDamagedEntity(alone, 10016, 200, [](ComponentEntity* copy, bool read, int32_t round) {
        const TradeComponent* part = copy->GetComponent<TradeComponent>();
        if (read && part != nullptr)
        {
            EXPECT_LT(part->merchantIndex, part->merchants.GetCount()) << round;
            EXPECT_FALSE(part->windowOpen) << round;
        }
        delete copy;
    });
    EXPECT_GT(sound, 0);
    EXPECT_LT(sound, 200);
    sound = EntityFixture::ForEachDamagedEntity(boatAlone, 10017, 200, [](ComponentEntity* copy, bool read, int32_t round) {
        const BoatComponent* part = copy->GetComponent<BoatComponent>();
        if (read && part != nullptr)
        {
            const int32_t index = part->GetRoute().GetCurrentIndex();
            EXPECT_TRUE(index >= -1 && index < part->GetRoute().GetWaypointCount()) << round;
            EXPECT_TRUE(part->model == nullptr || part->model->entity == copy) << round;
        }
        delete copy;
    });
    EXPECT_GT(sound, 0);
    EXPECT_LT(sound, 200);
    Mutations::Damage damage(10018);
    for (int32_t round = 0; round < 100; ++round)
    {
        TradeWork damaged;
        const bool ok = EntityFixture::Load(damage.Copy(workBytes, round),
                                            [&](IO::Serializer& s) { damaged.Persist(s.GetStream()); });
        if (ok)
        {
            for (int32_t i = 0; i < damaged.deliveries.GetCount(); ++i)
                EXPECT_NE(nullptr, damaged.deliveries[i].citizen) << round;
        }
        if (damaged.workplace != nullptr && damaged.workplace != workCopy.workplace)
            made.push_back(damaged.workplace);
        for (int32_t i = 0; i < damaged.deliveries.GetCount(); ++i)
        {
            if (damaged.deliveries[i].citizen != nullptr)
                made.push_back(damaged.deliveries[i].citizen->entity);
        }
    }
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    for (ComponentEntity* copy : made)
        delete copy;
}
