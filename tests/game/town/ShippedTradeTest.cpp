// The shipped trade post on the data the build made, in a new game of the River Valley: placed open on the main
// river's bank with goods in the town and its arrival timer run out, it receives a boat that sails in along the
// river, docks, is logged, offers its goods and has a standing order carried out; at the end of the visit the boat
// sails off and leaves the map. The post's traders fill its storage towards its order amounts. A game saved while the
// trader is docked reloads and lets it leave. The player trades through the post's window, which, pinned, comes back
// with a saved game. The game runs at speed 10, each phase within about 20,000 sub-steps.
#include "game/town/TownScenario.h"
#include "X64Only.h"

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
#include "interface/hud/EntityUI.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/TradeUI.h"
#include "ui/ButtonElement.h"
#include "ui/DialogInstance.h"
#include "ui/LabelElement.h"
#include "ui/NumberEditElement.h"
#include "ui/SpinnerElement.h"
#include "ui/TextElement.h"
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

        // A frame of the trade window as the interface runs it: its update, then its layout pass.
        static void WindowFrame(TradeUI* panel)
        {
            panel->OnUpdate(System::Time());
            panel->OnUpdateLayout();
        }

        // The spinner's edit typed into and left, as the player does it.
        static void TypeInto(TradeUI* panel, UI::SpinnerElement* spinner, int32_t value)
        {
            auto* edit = static_cast<UI::NumberEditElement*>(spinner->Child(UI::SpinnerElement::SlotNumberEdit));
            edit->SetText(System::String::Format(L"%i", value));
            panel->OnElementEvent(edit, UI::ElementEvent::ValueChanged, spinner->GetElementId(), 0, 0, 0, nullptr);
        }

        static void PressOn(TradeUI* panel, UI::ButtonElement* button)
        {
            ASSERT_TRUE(button->IsEnabled());
            panel->OnElementEvent(button, UI::ElementEvent::ButtonActivated, button->GetElementId(), 0, 0, 0, nullptr);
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
    X64_ONLY(X64Only::SameGame);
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
    X64_ONLY(X64Only::SameGame);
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
    X64_ONLY(X64Only::SameGame);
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

// The player trades through the post's window: it opens as a click on the post opens it, sees the merchant come,
// sells a good he values for wheat (the post's storage and his offers change by the amounts picked) and sends him
// away.
TEST_F(ShippedTrade, ThePlayerSellsBuysAndSendsTheMerchantAwayThroughThePostsWindow)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    ComponentEntity* post = PlacePost();
    ASSERT_NE(nullptr, post);
    TradeComponent& trading = *post->GetComponent<TradeComponent>();
    StorageComponent& stock = *post->GetComponent<StorageComponent>();
    // Logs and fish in store, valued by one merchant kind or another; whichever kind comes brings wheat.
    const Object::ExternalPtr<ComponentDescription> logs = Good(L"logs");
    const Object::ExternalPtr<ComponentDescription> fish = Good(L"fish");
    const Object::ExternalPtr<ComponentDescription> wheat = Good(L"wheat");
    stock.AddAmount(logs.Get(), 100);
    stock.AddAmount(fish.Get(), 60);
    trading.SetOrderAmount(logs.Get(), 100);
    trading.SetOrderAmount(fish.Get(), 60);
    loop->townManager->AddRawMaterialTemplate(fish.Get());
    AskForWheat(trading);

    // The post's window opens as a click on the post opens it, before the merchant comes; it joins the interface at
    // its next update.
    UI::DialogInstance* window = ToolController::OpenEntityWindow(post);
    ASSERT_NE(nullptr, window) << "the post's window opened";
    TradeUI* panel = static_cast<TradeUI*>(window->GetController(TradeUI::TypeId()));
    ASSERT_NE(nullptr, panel);
    loop->Update(System::Time(SubStep));
    EXPECT_TRUE(trading.windowOpen);
    WindowFrame(panel);
    EXPECT_FALSE(panel->buttonDismiss->IsEnabled());
    EXPECT_FALSE(panel->sellCells[0].spinner->IsEnabled());

    trading.timer = System::Time();
    ASSERT_TRUE(RunUntil([&] { return Machine(post).GetState() == TradeComponent::StateDocked; }))
        << "the boat docked";
    ASSERT_NE(nullptr, trading.boat);
    WindowFrame(panel);
    ASSERT_EQ(trading.offers.GetCount(), panel->buyRows.GetCount()) << "the window saw him come";
    ASSERT_GT(panel->buyRows.GetCount(), 0);
    EXPECT_EQ(wheat.Get(), panel->buyRows[0].goods);
    EXPECT_TRUE(panel->buttonDismiss->IsEnabled());

    // A good he values is sold; the goods worth nothing to him are grey.
    int32_t sold = -1;
    for (int32_t row = 0; row < panel->sellRows.GetCount(); ++row)
    {
        const bool worthless = trading.GetValue(panel->sellRows[row].resource) <= 0;
        EXPECT_EQ(worthless ? TradeUI::WorthlessColor : TradeUI::PlainColor, panel->sellCells[row].label->GetColor());
        if (!worthless && sold < 0)
            sold = row;
    }
    ASSERT_GE(sold, 0) << "a good of the post's he takes";
    ComponentDescription* soldGood = panel->sellRows[sold].resource;
    const int32_t value = trading.GetValue(soldGood);
    const int32_t price = trading.offers[0].price;
    const int32_t offered = trading.offers[0].amount;
    // Wheat worth as much as the good sold, or nearly: never more than is offered or the good pays for.
    const int32_t soldUnits = std::min(stock.GetAmount(soldGood), 40);
    const int32_t bought = std::min(offered, soldUnits * value / price);
    ASSERT_GT(bought, 0);
    const int32_t soldBefore = stock.GetAmount(soldGood);
    const int32_t wheatBefore = stock.GetAmount(wheat.Get());

    // Picking the wheat first shows "textNotEnough" with what is owed; the sale then pays for it.
    TypeInto(panel, panel->buyCells[0].spinner, bought);
    WindowFrame(panel);
    EXPECT_TRUE(panel->textNotEnough->IsVisible());
    EXPECT_EQ(System::String::Format(L"%i", bought * price), panel->textNotEnough->GetParameter(0));
    EXPECT_FALSE(panel->buttonTrade->IsEnabled());
    TypeInto(panel, panel->sellCells[sold].spinner, soldUnits);
    WindowFrame(panel);
    EXPECT_FALSE(panel->textNotEnough->IsVisible());
    PressOn(panel, panel->buttonTrade);
    EXPECT_EQ(soldBefore - soldUnits, stock.GetAmount(soldGood));
    EXPECT_EQ(wheatBefore + bought, stock.GetAmount(wheat.Get()));
    const int32_t left = trading.offers.GetCount() > 0 && trading.offers[0].resource.Get() == wheat.Get()
                             ? trading.offers[0].amount
                             : 0;
    EXPECT_EQ(offered - bought, left);
    WindowFrame(panel);

    // Dismissed, he leaves at once and the window sees him gone.
    PressOn(panel, panel->buttonDismiss);
    EXPECT_EQ(TradeComponent::StateOperating, Machine(post).GetState());
    EXPECT_EQ(nullptr, trading.boat);
    WindowFrame(panel);
    EXPECT_EQ(0, panel->buyRows.GetCount());
    EXPECT_FALSE(panel->buttonDismiss->IsEnabled());

    // Pinned, the window comes back with the saved game: the post's window-open flag, read back clear, is set again
    // as the window reopens.
    ASSERT_NE(nullptr, EntityUI::Of(window));
    EntityUI::Of(window)->Pin();
    GameLoop& restored = SaveAndRestore();
    ComponentEntity* reloaded = FindPost();
    ASSERT_NE(nullptr, reloaded);
    restored.Update(System::Time(SubStep));
    EXPECT_NE(nullptr, restored.toolController->FindEntityWindow(reloaded)) << "the pinned window reopened";
    EXPECT_TRUE(reloaded->GetComponent<TradeComponent>()->windowOpen);
}
