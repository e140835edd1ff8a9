// The shipped trade post on the data the build made, in a new game of the River Valley: placed open on the main
// river's bank with goods in the town and its arrival timer run out, it receives a boat that sails in along the
// river, docks, is logged, offers its goods and has a standing order carried out; at the end of the visit the boat
// sails off and leaves the map. The post's traders fill its storage towards its order amounts. A game saved while the
// trader is docked reloads and lets it leave. The game runs at speed 10, each phase within about 20,000 sub-steps.
#include "game/town/TownScenario.h"

#include "application/EventLog.h"
#include "citizen/CitizenComponent.h"
#include "economy/BoatComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/TradeComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/StateMachineComponent.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/ToolController.h"
#include "world/pathing/PathThread.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace
{
    constexpr int32_t TradeSpeed = 10;
    // The updates a phase may take: 2,000 updates of 10 sub-steps.
    constexpr int32_t PhaseUpdates = 2000;

    struct ShippedTrade : TownScenario
    {
        // Updates at speed 10 until the condition holds (true) or the phase's updates run out (false).
        bool RunUntil(const std::function<bool()>& done)
        {
            loop->toolController->speed = TradeSpeed;
            for (int32_t update = 0; update < PhaseUpdates; ++update)
            {
                if (done())
                    return true;
                loop->tileMap->GetPathThread()->WaitForIdle();
                loop->Update(System::Time(SubStep));
            }
            return done();
        }

        // The shipped trade post, placed finished on the main river's bank facing the water; for the town's own
        // traders (servesTheTown), on a bank whose land behind the post the town's people walk to from the yard.
        ComponentEntity* PlacePost(bool servesTheTown = false)
        {
            return PlaceOnRiverBank(L"Game/Building/TradePost.rsc", servesTheTown);
        }

        static StateMachine& Machine(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine;
        }

        // The boats in the game.
        int32_t CountBoats() const
        {
            int32_t boats = 0;
            for (int32_t i = 0; i < loop->entityManager->GetEntityCount(); ++i)
            {
                const ComponentEntity* entity = loop->entityManager->GetEntity(i);
                boats += !entity->IsRemoved() && entity->GetComponent<BoatComponent>() != nullptr ? 1 : 0;
            }
            return boats;
        }

        // The trade posts in the game: the first one.
        ComponentEntity* FindPost() const
        {
            const TownManager& town = *loop->townManager;
            return town.GetTradePostCount() > 0 ? town.GetTradePost(0) : nullptr;
        }

        int32_t CountTradeEvents() const
        {
            int32_t events = 0;
            for (int32_t i = 0; i < loop->eventLog->GetEntryCount(); ++i)
                events += loop->eventLog->GetEntry(i).type == EventLog::EventTrade ? 1 : 0;
            return events;
        }

        // Every merchant kind brings wheat on its next visit, so that whichever comes offers food.
        static void AskForWheat(TradeComponent& trading)
        {
            const Object::ExternalPtr<ComponentDescription> wheat = Good(L"wheat");
            for (int32_t k = 0; k < trading.merchants.GetCount(); ++k)
            {
                trading.merchants[k].requested.Clear();
                trading.merchants[k].requested.Add(wheat);
                trading.merchants[k].requestMode = TradeComponent::RequestOnce;
            }
        }
    };
}

TEST_F(ShippedTrade, ABoatSailsInDocksTradesAndSailsOffBeyondTheMap)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    ComponentEntity* post = PlacePost();
    ASSERT_NE(nullptr, post);
    ASSERT_EQ(TradeComponent::StateOperating, Machine(post).GetState());
    TradeComponent& trading = *post->GetComponent<TradeComponent>();
    WorkPlaceComponent& employer = *post->GetComponent<WorkPlaceComponent>();
    ASSERT_TRUE(employer.IsActive());
    ASSERT_EQ(post, FindPost());
    ASSERT_EQ(3, trading.merchants.GetCount());
    ASSERT_EQ(4, trading.autoOrders.GetCount());

    // Goods in the town and in the post, valued by every merchant kind: logs and fish, kept there by their order
    // amounts; the town's stone is to be brought in.
    AddGoods(RawMaterialDescription::FlagStone | RawMaterialDescription::FlagWood, 200);
    StorageComponent& stock = *post->GetComponent<StorageComponent>();
    const Object::ExternalPtr<ComponentDescription> logs = Good(L"logs");
    const Object::ExternalPtr<ComponentDescription> fish = Good(L"fish");
    const Object::ExternalPtr<ComponentDescription> stone = Good(L"stone");
    const Object::ExternalPtr<ComponentDescription> wheat = Good(L"wheat");
    stock.AddAmount(logs.Get(), 100);
    stock.AddAmount(fish.Get(), 60);
    trading.SetOrderAmount(logs.Get(), 100);
    trading.SetOrderAmount(fish.Get(), 60);
    trading.SetOrderAmount(stone.Get(), 12);
    loop->townManager->AddRawMaterialTemplate(fish.Get());
    // Two of the town's adults become the post's traders.
    std::vector<CitizenComponent*> adults = Adults();
    ASSERT_GE(adults.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        adults[i]->SetProfession(employer.GetProfession(), post);
    ASSERT_EQ(2, employer.GetWorkerCount());

    // The arrival timer runs out: a boat enters from beyond the map and sails up the river to the post.
    AskForWheat(trading);
    trading.autoTradeMode = TradeComponent::AutoTradeOnDocking;
    trading.autoOrders[0].amount = 20;
    trading.timer = System::Time();
    ASSERT_TRUE(RunUntil([&] { return trading.boat != nullptr; }));
    EXPECT_EQ(1, CountBoats());
    const BoatComponent& sailing = *trading.boat->GetComponent<BoatComponent>();
    ASSERT_GT(sailing.GetRoute().GetWaypointCount(), 2);
    const int32_t tradeValue = loop->townManager->GetTradeValue();
    const int32_t events = CountTradeEvents();
    ASSERT_TRUE(RunUntil([&] { return Machine(post).GetState() == TradeComponent::StateDocked; }));

    // Docked: logged, offering wheat, the standing order for food carried out and paid with the post's goods.
    EXPECT_EQ(events + 1, CountTradeEvents());
    ASSERT_TRUE(trading.HasTrader());
    ASSERT_GT(trading.offers.GetCount(), 0);
    EXPECT_EQ(wheat.Get(), trading.offers[0].resource.Get());
    EXPECT_GT(stock.GetAmount(wheat.Get()), 0);
    EXPECT_GT(loop->townManager->GetTradeValue(), tradeValue);
    EXPECT_LT(stock.GetAmount(logs.Get()) + stock.GetAmount(fish.Get()), 160);

    // The traders filling the post towards its order amounts: see the last test, whose post the town reaches.
    EXPECT_EQ(TradeComponent::StateDocked, Machine(post).GetState());

    // The visit's time is up: the boat leaves the dock, sails on down the river and is removed beyond the map.
    trading.timer = System::Time();
    ASSERT_TRUE(RunUntil([&] { return Machine(post).GetState() == TradeComponent::StateOperating; }));
    EXPECT_EQ(nullptr, trading.boat);
    EXPECT_EQ(1, CountBoats());
    ASSERT_TRUE(RunUntil([&] { return CountBoats() == 0; }));
    EXPECT_GT(trading.timer, System::Time());
}

// The post's kind is none of the game's lists: the test loads it, with everything it names that the game had loaded,
// and the reload finds it whole once the saved game is gone.
TEST_F(ShippedTrade, AGameSavedWhileTheTraderIsDockedReloadsAndLetsItLeave)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    ComponentEntity* post = PlacePost();
    ASSERT_NE(nullptr, post);
    TradeComponent& trading = *post->GetComponent<TradeComponent>();
    trading.timer = System::Time();
    ASSERT_TRUE(RunUntil([&] { return Machine(post).GetState() == TradeComponent::StateDocked; }));
    trading.windowOpen = true;

    GameLoop& restored = SaveAndRestore();
    ComponentEntity* reloaded = FindPost();
    ASSERT_NE(nullptr, reloaded);
    TradeComponent& again = *reloaded->GetComponent<TradeComponent>();
    ASSERT_EQ(TradeComponent::StateDocked, Machine(reloaded).GetState());
    EXPECT_FALSE(again.windowOpen);
    ASSERT_NE(nullptr, again.boat);
    EXPECT_EQ(BoatComponent::StateDocked, Machine(again.boat).GetState());
    EXPECT_EQ(reloaded, again.boat->GetComponent<BoatComponent>()->tradePost);
    EXPECT_EQ(1, CountBoats());
    (void)restored;

    again.timer = System::Time();
    ASSERT_TRUE(RunUntil([&] { return Machine(reloaded).GetState() == TradeComponent::StateOperating; }));
    ASSERT_TRUE(RunUntil([&] { return CountBoats() == 0; }));
}

// The post stands where the town's people walk to it: its two traders bring the town's stone in towards its order
// amount.
TEST_F(ShippedTrade, TheTradersFillThePostTowardsItsOrderAmounts)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    ComponentEntity* post = PlacePost(true);
    ASSERT_NE(nullptr, post);
    TradeComponent& trading = *post->GetComponent<TradeComponent>();
    WorkPlaceComponent& employer = *post->GetComponent<WorkPlaceComponent>();
    AddGoods(RawMaterialDescription::FlagStone, 100);
    const Object::ExternalPtr<ComponentDescription> stone = Good(L"stone");
    trading.SetOrderAmount(stone.Get(), 12);
    std::vector<CitizenComponent*> adults = Adults();
    ASSERT_GE(adults.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        adults[i]->SetProfession(employer.GetProfession(), post);
    const StorageComponent& stock = *post->GetComponent<StorageComponent>();
    EXPECT_TRUE(RunUntil([&] { return stock.GetAmount(stone.Get()) >= 12; }));
}
