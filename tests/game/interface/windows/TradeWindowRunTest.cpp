// A trade through the shipped trade post's window in a new game of the built data (bin\WinData): the post placed
// finished on the main river's bank with goods in store, its arrival timer run out, the game run at speed 10 until
// the boat docks; the post's window opened as a click on it opens it, goods picked in its tables, Trade pressed
// (the post's storage and the merchant's offers change by the amounts picked), then Dismiss (the boat leaves).
#include "game/town/TownScenario.h"

#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/TradeComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/StateMachineComponent.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/TradeUI.h"
#include "ui/ButtonElement.h"
#include "ui/DialogInstance.h"
#include "ui/NumberEditElement.h"
#include "ui/SpinnerElement.h"
#include "ui/TextElement.h"
#include "world/pathing/PathThread.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
    constexpr int32_t TradeRunSpeed = 10;
    // The updates a phase may take: 2,000 updates of 10 sub-steps.
    constexpr int32_t TradeRunPhaseUpdates = 2000;

    struct TradeWindowRun : TownScenario
    {
        bool RunUntil(const std::function<bool()>& done)
        {
            loop->toolController->speed = TradeRunSpeed;
            for (int32_t update = 0; update < TradeRunPhaseUpdates; ++update)
            {
                if (done())
                    return true;
                loop->tileMap->GetPathThread()->WaitForIdle();
                loop->Update(System::Time(SubStep));
            }
            return done();
        }

        static StateMachine& Machine(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine;
        }

        // A frame of the window as the interface runs it: its update, then its layout pass.
        static void Frame(TradeUI* panel)
        {
            panel->OnUpdate(System::Time());
            panel->OnUpdateLayout();
        }

        // The spinner's edit typed into and left, as the player does it.
        static void Type(TradeUI* panel, UI::SpinnerElement* spinner, int32_t value)
        {
            auto* edit = static_cast<UI::NumberEditElement*>(spinner->Child(UI::SpinnerElement::SlotNumberEdit));
            edit->SetText(System::String::Format(L"%i", value));
            panel->OnElementEvent(edit, UI::ElementEvent::ValueChanged, spinner->GetElementId(), 0, 0, 0, nullptr);
        }

        static void Press(TradeUI* panel, UI::ButtonElement* button)
        {
            ASSERT_TRUE(button->IsEnabled());
            panel->OnElementEvent(button, UI::ElementEvent::ButtonActivated, button->GetElementId(), 0, 0, 0, nullptr);
        }
    };
}

TEST_F(TradeWindowRun, ThePlayerSellsBuysAndSendsTheMerchantAwayThroughThePostsWindow)
{
    GameLoop* game = StartTown();
    ASSERT_NE(nullptr, game);
    ComponentEntity* post = PlaceOnRiverBank(L"Game/Building/TradePost.rsc");
    ASSERT_NE(nullptr, post);
    TradeComponent& trading = *post->GetComponent<TradeComponent>();
    StorageComponent& stock = *post->GetComponent<StorageComponent>();
    // Logs and fish in store, valued by one merchant kind or another; wheat asked of every kind, so that whichever
    // comes brings food.
    const Object::ExternalPtr<ComponentDescription> logs = Good(L"logs");
    const Object::ExternalPtr<ComponentDescription> fish = Good(L"fish");
    const Object::ExternalPtr<ComponentDescription> wheat = Good(L"wheat");
    stock.AddAmount(logs.Get(), 100);
    stock.AddAmount(fish.Get(), 60);
    trading.SetOrderAmount(logs.Get(), 100);
    trading.SetOrderAmount(fish.Get(), 60);
    loop->townManager->AddRawMaterialTemplate(fish.Get());
    for (int32_t k = 0; k < trading.merchants.GetCount(); ++k)
    {
        TradeComponent::MerchantState& merchant = trading.merchants[k];
        merchant.requested.Clear();
        merchant.requested.Add(wheat);
        merchant.requestMode = TradeComponent::RequestOnce;
    }

    // The post's window opens as a click on the post opens it, before the merchant comes; it joins the interface at
    // its next update.
    UI::DialogInstance* window = ToolController::OpenEntityWindow(post);
    ASSERT_NE(nullptr, window) << "the post's window opened";
    TradeUI* panel = static_cast<TradeUI*>(window->GetController(TradeUI::TypeId()));
    ASSERT_NE(nullptr, panel);
    loop->Update(System::Time(SubStep));
    EXPECT_TRUE(trading.windowOpen);
    Frame(panel);
    EXPECT_FALSE(panel->buttonDismiss->IsEnabled());
    EXPECT_FALSE(panel->sellCells[0].spinner->IsEnabled());

    trading.timer = System::Time();
    ASSERT_TRUE(RunUntil([&] { return Machine(post).GetState() == TradeComponent::StateDocked; }))
        << "the boat docked";
    ASSERT_NE(nullptr, trading.boat);
    Frame(panel);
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
    Type(panel, panel->buyCells[0].spinner, bought);
    Frame(panel);
    EXPECT_TRUE(panel->textNotEnough->IsVisible());
    EXPECT_EQ(System::String::Format(L"%i", bought * price), panel->textNotEnough->GetParameter(0));
    EXPECT_FALSE(panel->buttonTrade->IsEnabled());
    Type(panel, panel->sellCells[sold].spinner, soldUnits);
    Frame(panel);
    EXPECT_FALSE(panel->textNotEnough->IsVisible());
    Press(panel, panel->buttonTrade);
    EXPECT_EQ(soldBefore - soldUnits, stock.GetAmount(soldGood));
    EXPECT_EQ(wheatBefore + bought, stock.GetAmount(wheat.Get()));
    const int32_t left = trading.offers.GetCount() > 0 && trading.offers[0].resource.Get() == wheat.Get()
                             ? trading.offers[0].amount
                             : 0;
    EXPECT_EQ(offered - bought, left);
    Frame(panel);

    // Dismissed, he leaves at once and the window sees him gone.
    Press(panel, panel->buttonDismiss);
    EXPECT_EQ(TradeComponent::StateOperating, Machine(post).GetState());
    EXPECT_EQ(nullptr, trading.boat);
    Frame(panel);
    EXPECT_EQ(0, panel->buyRows.GetCount());
    EXPECT_FALSE(panel->buttonDismiss->IsEnabled());
}
