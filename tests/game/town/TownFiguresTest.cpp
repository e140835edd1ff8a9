// The figures the town's windows show against the town's own books, in a town of the data the build made whose
// families stock their new homes from the storage yard: the status bar's food and the town hall report's production
// and inventory pages read, step by step while the food moves, what the storages and the homes hold.
#include "game/town/TownScenario.h"

#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/UIComponent.h"
#include "interface/hud/StatusBarUI.h"
#include "interface/windows/TownHallUI.h"

#include "ui/ComboElement.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/NumberElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    // Twelve steps of five seconds give 60 seconds of game time, with the figures compared after
    // each step and not just at the end. Four homes take food, so that stock leaves the yard while
    // the windows are read.
    constexpr int32_t TownFiguresHouses = 4;
    constexpr float TownFiguresStep = 5.0f;
    constexpr int32_t TownFiguresSteps = 12;
    constexpr uint32_t TownFiguresFood = RawMaterialDescription::FlagFood;

    // Sums the amounts of entries whose flags hold the food bit. A null entity, or one without a
    // storage, counts as 0, so callers can pass whatever the town's lists return.
    int32_t TownFiguresFoodIn(const ComponentEntity* entity)
    {
        const StorageComponent* stock = entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
        int32_t units = 0;
        for (int32_t i = 0; stock != nullptr && i < stock->GetEntryCount(); ++i)
        {
            if ((StorageComponent::FlagsOf(stock->GetEntry(i).good.Get()) & TownFiguresFood) != 0)
                units += stock->GetEntry(i).amount;
        }
        return units;
    }

    // The food units of the report's inventory rows for the kind of building.
    int32_t TownFiguresInventory(TownHallUI& report, int32_t kind)
    {
        // The layout pass comes straight after the choice, so that the rows counted below are
        // those of the chosen kind. The combo stays on that kind until the next call.
        report.inventoryCombo->SetCurrentItem(kind);
        report.OnUpdateLayout();
        int32_t units = 0;
        for (int32_t n = 0; n < report.inventoryRows.GetCount(); ++n)
        {
            if ((StorageComponent::FlagsOf(report.inventoryRows[n].resource) & TownFiguresFood) != 0)
                units += report.inventoryRows[n].count;
        }
        return units;
    }
}

// Both windows are built without the game's own interface and driven by hand. After each step the
// test adds up the storages itself and holds the windows to that sum, so an error in a window's
// own counting shows.
TEST_F(TownScenario, TheStatusBarAndTheTownHallReadTheTownsBooksWhileFamiliesStockTheirHomes)
{
    ASSERT_NE(nullptr, StartTown());
    int32_t x0 = 0;
    int32_t y0 = 0;
    Yard()->GetComponent<MapComponent>()->GetPosition(x0, y0);
    // Each house is asked for at the yard's corner. PlaceFinished searches outwards from there,
    // and ground taken by the yard or an earlier house is passed over, so the four end up side by
    // side around it.
    for (int32_t h = 0; h < TownFiguresHouses; ++h)
        ASSERT_NE(nullptr, PlaceFinished(L"Game/Building/House.rsc", x0, y0));

    // Declared before both windows, which keep its address: locals are destroyed in reverse order,
    // so the interface outlives them.
    UI::UserInterface ui;
    const Object::ExternalPtr<UI::Dialog> barDialog{System::Filename(StatusBarUI::DialogPath)};
    ASSERT_TRUE(barDialog.IsValid());
    UI::DialogInstance barWindow(&ui, barDialog.Get(), nullptr, nullptr, nullptr, 0);
    StatusBarUI* bar = static_cast<StatusBarUI*>(barWindow.GetController(StatusBarUI::TypeId()));
    ASSERT_NE(nullptr, bar);
    bar->OnOpened();
    const Object::ExternalPtr<ComponentDescription> hall = Kind(L"Game/Building/TownHall.rsc");
    UI::DialogInstance hallWindow(&ui, hall->GetDescription<UIDescription>()->panelDialog.Get(), nullptr, hall.Get(),
                                  nullptr, 0);
    TownHallUI* report = static_cast<TownHallUI*>(hallWindow.GetController(TownHallUI::TypeId()));
    ASSERT_NE(nullptr, report);
    ASSERT_LT(TownManager::ClassFood, report->productionRows.GetCount());
    // This reference is held through all the steps, so the report must not rebuild its production
    // rows while the test runs.
    const TownHallUI::ProductionCells& food = report->productionRows[TownManager::ClassFood];

    const TownManager& town = *loop->townManager;
    int32_t homeFood = 0;
    for (int32_t step = 0; step < TownFiguresSteps; ++step)
    {
        Run(TownFiguresStep);
        // Storages and markets together make the stored figure; food in homes is summed apart,
        // since the windows show it apart.
        int32_t stored = 0;
        for (int32_t i = 0; i < town.GetStorageLocationCount(); ++i)
            stored += TownFiguresFoodIn(town.GetStorageLocation(i));
        for (int32_t i = 0; i < town.GetMarketLocationCount(); ++i)
            stored += TownFiguresFoodIn(town.GetMarketLocation(i));
        // Reset on each step, so after the loop it holds the last step's figure, which the final
        // check needs above zero.
        homeFood = 0;
        for (int32_t i = 0; i < town.GetResidenceCount(); ++i)
            homeFood += TownFiguresFoodIn(town.GetResidence(i));

        // The windows are refreshed only after the game has run and the sums are taken, with no
        // update in between, so both sides describe the same moment.
        bar->OnUpdateLayout();
        report->OnUpdate(System::Time());
        report->OnUpdateLayout();
        SCOPED_TRACE(testing::Message() << "after " << (step + 1) * TownFiguresStep << " s");
        EXPECT_EQ(stored, bar->resources[TownManager::ClassFood]->GetIntValue());
        EXPECT_EQ(stored, food.numbers[0]->GetIntValue());
        EXPECT_EQ(FoodEaten(), food.numbers[1]->GetIntValue());
        EXPECT_EQ(UnitsProduced(TownManager::ClassFood), food.numbers[2]->GetIntValue());
        EXPECT_EQ(stored, TownFiguresInventory(*report, TownHallUI::InventoryStorage));
        EXPECT_EQ(homeFood, TownFiguresInventory(*report, TownHallUI::InventoryHomes));
    }
    // The families took food home: the figures were read while it moved.
    EXPECT_LT(0, homeFood);
}
