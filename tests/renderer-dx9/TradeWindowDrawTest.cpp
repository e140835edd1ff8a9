// The player trading through the trade post's window in a new game of the built data on the real plug-in, input
// through the scripted input source: a post stocked with goods stands finished on the river's bank, its arrival
// timer run out; at speed 10 a boat sails in and docks. In the post's window the wheat picked first shows what is
// still owed ("textNotEnough", read back in its colour) beside the grey row of a good worth nothing to the merchant;
// a sale that pays for it and a click on Trade move the goods, a click on Dismiss sends the boat away.
#include "ClickedGame.h"
#include "InterfaceDraw.h"
#include "Lumivex9Fixture.h"

#include "../X64Only.h"

#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/TradeComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/StateMachineComponent.h"
#include "interface/hud/EntityUI.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/PlacementTool.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/TradeUI.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include "system/Application.h"
#include "ui/ButtonElement.h"
#include "ui/DialogInstance.h"
#include "ui/LabelElement.h"
#include "ui/NumberEditElement.h"
#include "ui/SpinnerElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <windows.h>

namespace
{
    constexpr const wchar_t* TradeDrawPostPath = L"Game/Building/TradePost.rsc";
    // The game's speed while the boat comes, and the frames it may take: 20,000 sub-steps.
    constexpr int32_t TradeDrawSpeed = 10;
    constexpr int32_t TradeDrawDockFrames = 2000;
    // How far from the river's course the post's place is looked for, in tiles.
    constexpr int32_t TradeDrawBankReach = 6;
    // Where the window is pinned, and the frames it is given to join the interface and be laid out.
    constexpr int32_t TradeDrawWindowCorner = 8;
    constexpr int32_t TradeDrawSettleFrames = 4;
    // The warnings' colour (data/Dialog/TradePost.rsc), the grey of goods worth nothing, and how near a drawn pixel
    // comes to them.
    constexpr uint32_t TradeDrawWarning = 0xFFFF8060;
    constexpr int TradeDrawTolerance = 24;
    // Pixels of a text's colour that show it drawn.
    constexpr int32_t TradeDrawTextPixels = 12;

    using TradeWindowDrawTest = Lumivex9Test::ShownWindowOverCache;

    // The spinner's edit typed into and left, as the player does it.
    void TradeDrawType(TradeUI& panel, UI::SpinnerElement& spinner, int32_t value)
    {
        auto* edit = static_cast<UI::NumberEditElement*>(spinner.Child(UI::SpinnerElement::SlotNumberEdit));
        edit->SetText(System::String::Format(L"%i", value));
        panel.OnElementEvent(edit, UI::ElementEvent::ValueChanged, spinner.GetElementId(), 0, 0, 0, nullptr);
    }

    // The element's rectangle in pixels.
    InterfaceDraw::Area TradeDrawPixelsOf(const UI::Element& element, const UI::UserInterface& ui)
    {
        const float scale = ui.UIScaled(1000) / 1000.0f;
        const InterfaceDraw::Area area = InterfaceDraw::AreaOf(element);
        return InterfaceDraw::Area{static_cast<int32_t>(area.left * scale), static_cast<int32_t>(area.top * scale),
                                   static_cast<int32_t>(area.right * scale), static_cast<int32_t>(area.bottom * scale)};
    }

    // The first place near the river's course where the post stands as the placement tool would let it, finished;
    // null when there is none.
    ComponentEntity* TradeDrawPlacePost(GameLoop& game, ComponentDescription* kind)
    {
        const TileMap& map = *game.tileMap;
        const CreatePlacedDescription& placed = *kind->GetDescription<CreatePlacedDescription>();
        const int32_t n = map.GetSize();
        const float half = static_cast<float>(n / 2);
        const Collection::Array<Collection::Array<Math::Vector2>>& rivers = game.terrain->GetRiverLines();
        for (int32_t r = 0; r < rivers.GetCount(); ++r)
        {
            for (int32_t i = rivers[r].GetCount() / 2; i < rivers[r].GetCount(); ++i)
            {
                const int32_t cx = static_cast<int32_t>(rivers[r][i].X().AsFloat() + half);
                const int32_t cy = static_cast<int32_t>(rivers[r][i].Y().AsFloat() + half);
                for (int32_t y = cy - TradeDrawBankReach; y <= cy + TradeDrawBankReach; ++y)
                {
                    for (int32_t x = cx - TradeDrawBankReach; x <= cx + TradeDrawBankReach; ++x)
                    {
                        if (x < 1 || y < 1 || x + placed.width + 1 >= n || y + placed.height + 1 >= n ||
                            !map.IsFootprintPlaceable(x, y, placed.width, placed.height, placed.tileMask,
                                                      placed.layoutMasks, placed.layout, PlacementTool::MinNormalZ,
                                                      PlacementTool::HeightTolerance, PlacementTool::BaseHeight, false,
                                                      System::String(), 0, nullptr))
                            continue;
                        const Math::Vector3 middle(
                            static_cast<float>(x) + 0.5f * static_cast<float>(placed.width) - half,
                            static_cast<float>(y) + 0.5f * static_cast<float>(placed.height) - half, 0.0f);
                        ComponentEntity* post = new ComponentEntity(kind);
                        post->GetComponent<MapComponent>()->SetRect(x, y, placed.width, placed.height, 0);
                        post->GetComponent<ModelComponent>()->SetTransform(map.GetGroundPosition(middle, false, nullptr),
                                                                           0.0f);
                        game.ruleFlags |= GameLoop::RuleZeroCost;
                        game.entityManager->AddEntity(post, kind->updateGroup);
                        game.ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
                        return post;
                    }
                }
            }
        }
        return nullptr;
    }
}

TEST_F(TradeWindowDrawTest, ThePlayerSeesWhatIsOwedTradesAndSendsTheMerchantAway)
{
    X64_ONLY(X64Only::ClickedRun);
    HWND shown = System::Application::Get()->GetWindow();
    FocusHold focus(shown);
    focus.Give(shown);
    MenuRun::MenuRunClicks clicks;
    ASSERT_NE(nullptr, clicks.device);

    {
        ClickedGame::Session session;
        const Object::ExternalPtr<ComponentDescription> kind = session.Load<ComponentDescription>(TradeDrawPostPath);
        Object::ExternalPtr<ComponentDescription> goods[3];
        const wchar_t* const goodPaths[3] = {L"Game/Goods/Goods.rsc:logs", L"Game/Goods/Goods.rsc:fish",
                                             L"Game/Goods/Goods.rsc:tools"};
        for (int32_t g = 0; g < 3; ++g)
            goods[g] = session.Load<ComponentDescription>(goodPaths[g]);
        const Object::ExternalPtr<ComponentDescription> wheat =
            session.Load<ComponentDescription>(L"Game/Goods/Goods.rsc:wheat");
        ASSERT_FALSE(kind.IsNull());
        ASSERT_FALSE(wheat.IsNull());

        MenuRun::MenuRunLoop run;
        GameLoop* game = session.Start(run, L"Tradeford");
        ASSERT_NE(nullptr, game) << "the game started";
        UI::UserInterface& ui = *game->userInterface;

        // The post on the bank, stocked: logs, fish and tools, of which every merchant kind values one and not
        // another; whichever kind comes brings wheat.
        ComponentEntity* post = TradeDrawPlacePost(*game, kind.Get());
        ASSERT_NE(nullptr, post) << "a place on the river's bank";
        StateMachine& machine = *StateMachineComponent::MachineOf(post);
        TradeComponent& trading = *post->GetComponent<TradeComponent>();
        StorageComponent& stock = *post->GetComponent<StorageComponent>();
        for (const Object::ExternalPtr<ComponentDescription>& good : goods)
        {
            ASSERT_FALSE(good.IsNull());
            stock.AddAmount(good.Get(), 60);
            trading.SetOrderAmount(good.Get(), 60);
            game->townManager->AddRawMaterialTemplate(good.Get());
        }
        for (int32_t k = 0; k < trading.merchants.GetCount(); ++k)
        {
            trading.merchants[k].requested.Clear();
            trading.merchants[k].requested.Add(wheat);
            trading.merchants[k].requestMode = TradeComponent::RequestOnce;
        }

        // The arrival timer runs out; at speed 10 the boat sails in and docks.
        trading.timer = System::Time();
        game->toolController->speed = TradeDrawSpeed;
        for (int32_t frame = 0; frame < TradeDrawDockFrames && machine.GetState() != TradeComponent::StateDocked;
             ++frame)
            run.Frame(false);
        ASSERT_EQ(TradeComponent::StateDocked, machine.GetState()) << "the boat docked";
        ASSERT_GT(trading.offers.GetCount(), 0);
        ASSERT_EQ(wheat.Get(), trading.offers[0].resource.Get());

        // The post's window, pinned at the top left.
        UI::DialogInstance* window = ToolController::OpenEntityWindow(post);
        ASSERT_NE(nullptr, window);
        for (int32_t frame = 0; frame < TradeDrawSettleFrames; ++frame)
            run.Frame(false);
        ASSERT_NE(nullptr, EntityUI::Of(window));
        EntityUI::Of(window)->Pin();
        window->SetUpperLeft(TradeDrawWindowCorner, TradeDrawWindowCorner, false);
        TradeUI* panel = static_cast<TradeUI*>(window->GetController(TradeUI::TypeId()));
        ASSERT_NE(nullptr, panel);
        EXPECT_TRUE(trading.windowOpen);
        run.Frame(false);
        ASSERT_EQ(trading.offers.GetCount(), panel->buyRows.GetCount());

        // The goods: one worth nothing to him (grey), one he values.
        int32_t grey = -1;
        int32_t sold = -1;
        for (int32_t row = 0; row < panel->sellRows.GetCount() && row < panel->sellCells.GetCount(); ++row)
        {
            const bool worthless = trading.GetValue(panel->sellRows[row].resource) <= 0;
            grey = worthless && grey < 0 ? row : grey;
            sold = !worthless && sold < 0 ? row : sold;
        }
        ASSERT_GE(grey, 0) << "a good he does not take";
        ASSERT_GE(sold, 0) << "a good he takes";
        ComponentDescription* soldGood = panel->sellRows[sold].resource;
        const int32_t price = trading.offers[0].price;
        const int32_t offered = trading.offers[0].amount;
        const int32_t soldUnits = stock.GetAmount(soldGood);
        const int32_t bought = std::min(offered, soldUnits * trading.GetValue(soldGood) / price);
        ASSERT_GT(bought, 0);

        // Wheat picked without a sale: what is owed shows in the warning's colour, the good he does not take in grey.
        TradeDrawType(*panel, *panel->buyCells[0].spinner, bought);
        run.Frame(true);
        InterfaceDraw::Pixels drawn;
        drawn.width = _device->GetWidth();
        drawn.height = _device->GetHeight();
        drawn.values = CaptureFrame(run.mainLoop->GetContext(), [&]() { run.Frame(true); });
        ASSERT_TRUE(panel->textNotEnough->IsVisible());
        const int32_t owed = drawn.CountIn(TradeDrawPixelsOf(*panel->textNotEnough, ui), [](uint32_t colour) {
            return InterfaceDraw::Near(colour, TradeDrawWarning, TradeDrawTolerance);
        });
        EXPECT_GT(owed, TradeDrawTextPixels) << "\"textNotEnough\" is drawn";
        const int32_t greyPixels =
            drawn.CountIn(TradeDrawPixelsOf(*panel->sellCells[grey].label, ui), [](uint32_t colour) {
                return InterfaceDraw::Near(colour, TradeUI::WorthlessColor, TradeDrawTolerance);
            });
        EXPECT_GT(greyPixels, TradeDrawTextPixels) << "the good he does not take is drawn grey";

        // The sale pays for it: Trade moves the goods.
        TradeDrawType(*panel, *panel->sellCells[sold].spinner, soldUnits);
        run.Frame(true);
        ASSERT_TRUE(panel->buttonTrade->IsEnabled());
        const int32_t wheatBefore = stock.GetAmount(wheat.Get());
        clicks.Click(run, *panel->buttonTrade, ui);
        EXPECT_EQ(0, stock.GetAmount(soldGood));
        EXPECT_EQ(wheatBefore + bought, stock.GetAmount(wheat.Get()));
        const int32_t left = trading.offers.GetCount() > 0 && trading.offers[0].resource.Get() == wheat.Get()
                                 ? trading.offers[0].amount
                                 : 0;
        EXPECT_EQ(offered - bought, left);

        // Dismiss: the boat leaves at once.
        run.Frame(true);
        ASSERT_TRUE(panel->buttonDismiss->IsEnabled());
        clicks.Click(run, *panel->buttonDismiss, ui);
        EXPECT_EQ(TradeComponent::StateOperating, machine.GetState());
        EXPECT_EQ(nullptr, trading.boat);
    }
}
