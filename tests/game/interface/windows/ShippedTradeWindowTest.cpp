// The trade post's window as the build made it (bin\WinData): the controller finds every element by its name and
// class, rows enough for the shipped goods, merchants and categories, and its settings (the sort and the tab) go
// through the window's stored settings.
#include "game/application/ShippedDataGameLoop.h"

#include "economy/RawMaterialComponent.h"
#include "economy/TradeComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/UIComponent.h"
#include "interface/windows/TradeUI.h"
#include "object/ExternalFactory.h"
#include "ui/CheckElement.h"
#include "ui/ComboElement.h"
#include "ui/DialogInstance.h"
#include "ui/TabElement.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
    using ShippedTradeWindow = ShippedDataGameLoop;

    // Shared by both tests, so they look at the same window.
    constexpr const wchar_t* ShippedTradePostPath = L"Game/Building/TradePost.rsc";

    // The largest number of goods one shipped merchant kind brings (its goods, then the loaded goods of its
    // flags), and the number of shipped raw materials.
    int32_t ShippedLargestOffer(const TradeDescription& trade, int32_t& materials)
    {
        // Only what is in the cache is seen, so the goods must be loaded before the call. If they
        // were not, the flags would match too little and both results would come out too small.
        const Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        const uint32_t type = ComponentDescription::TypeId();
        // Set here, so what the caller had in it does not matter. It is filled after the loop over
        // the merchants, as it depends on none of them, and so it is right for an empty list of
        // merchants too.
        materials = 0;
        int32_t largest = 0;
        for (int32_t k = 0; k < trade.merchants.GetCount(); ++k)
        {
            const TradeDescription::MerchantKind& kind = trade.merchants[k];
            // Starts with the goods the merchant names and adds the loaded ones its flags match: 2
            // named and 3 matched give 5. If the next merchant comes to 4, largest stays 5.
            int32_t count = kind.goods.GetCount();
            for (const Object::External* found = cache->FindNext(type, nullptr); found != nullptr;
                 found = cache->FindNext(type, found))
            {
                const RawMaterialDescription* material =
                    RawMaterialDescription::Of(static_cast<const ComponentDescription*>(found));
                // One shared bit is enough: flags 6 and offerFlags 2 give 2, a match. With
                // offerFlags 0 nothing matches and only the named goods count. The null check
                // comes first, as many kinds are no raw material.
                count += material != nullptr && (material->flags & kind.offerFlags) != 0 ? 1 : 0;
            }
            largest = std::max(largest, count);
        }
        for (const Object::External* found = cache->FindNext(type, nullptr); found != nullptr;
             found = cache->FindNext(type, found))
            materials += RawMaterialDescription::Of(static_cast<const ComponentDescription*>(found)) != nullptr ? 1 : 0;
        return largest;
    }
}

// Works out from the shipped merchants and goods how many rows are needed, then opens the window
// and compares its tables with these numbers.
TEST_F(ShippedTradeWindow, TheControllerFindsEveryElementAndRowsForTheShippedGoods)
{
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<ComponentDescription> post(Object::ExternalPtr<ComponentDescription>::Cast(
        Object::ExternalFactory::Get()->FindOrLoad(System::Filename(ShippedTradePostPath))));
    ASSERT_FALSE(post.IsNull());
    const TradeDescription* trade = post->GetDescription<TradeDescription>();
    ASSERT_NE(nullptr, trade);
    // The shipped goods, loaded as a game loads them.
    for (const wchar_t* good : {L"logs", L"stone", L"iron", L"firewood", L"wheat", L"vegetables", L"fruit", L"meat",
                                L"fish", L"tools", L"herbs", L"clothes", L"warmClothes", L"milk", L"hides"})
        ASSERT_NE(nullptr, Object::ExternalFactory::Get()->FindOrLoad(
                               System::Filename((std::wstring(L"Game/Goods/Goods.rsc:") + good).c_str())))
            << std::wstring(good);
    // Counted only now, after the goods are loaded, and before the window is made.
    int32_t materials = 0;
    const int32_t largestOffer = ShippedLargestOffer(*trade, materials);
    // With a largest offer of 0 the comparisons below would accept empty tables, so this makes
    // sure there is something to compare.
    EXPECT_LT(0, largestOffer);

    UI::UserInterface ui;
    UI::DialogInstance window(&ui, post->GetDescription<UIDescription>()->panelDialog.Get(), nullptr, post.Get(),
                              nullptr, 0);
    const TradeUI* panel = static_cast<const TradeUI*>(window.GetController(TradeUI::TypeId()));
    ASSERT_NE(nullptr, panel);
    // Compared with null only, so the classes do not matter here. The tables and combos in this
    // list are dereferenced further down.
    for (const void* element :
         {static_cast<const void*>(panel->tableSell), static_cast<const void*>(panel->tableBuy),
          static_cast<const void*>(panel->tableStorage), static_cast<const void*>(panel->tablePurchase),
          static_cast<const void*>(panel->tableOrder), static_cast<const void*>(panel->numberSellTotal),
          static_cast<const void*>(panel->numberBuyTotal), static_cast<const void*>(panel->buttonTrade),
          static_cast<const void*>(panel->buttonDismiss), static_cast<const void*>(panel->textNoStorage),
          static_cast<const void*>(panel->textTooMuch), static_cast<const void*>(panel->textNotEnough),
          static_cast<const void*>(panel->comboPurchase), static_cast<const void*>(panel->comboOrder),
          static_cast<const void*>(panel->sortCombo)})
        EXPECT_NE(nullptr, element);
    // These two are looked up in the window by name, with no member of the panel compared, and the
    // class is checked as well, since a name alone does not make an element a text.
    for (const wchar_t* name : {L"textName", L"textOrder"})
    {
        const UI::Element* text = window.FindElement(System::String(name)).Get();
        ASSERT_NE(nullptr, text) << std::wstring(name);
        EXPECT_TRUE(text->IsDerivedFrom(UI::TextElement::TypeId()));
    }
    const UI::Element* tabs = window.FindElement(System::String(L"tradeTabs")).Get();
    ASSERT_NE(nullptr, tabs);
    // Asserted before the cast below, which does not check the class itself.
    ASSERT_TRUE(tabs->IsDerivedFrom(UI::TabElement::TypeId()));
    EXPECT_EQ(3, static_cast<const UI::TabElement*>(tabs)->GetTabCount());

    // Rows: every row of each table collected whole, enough for the largest offer, the goods and the categories.
    EXPECT_EQ(panel->tableSell->GetRowCount(), panel->sellCells.GetCount());
    EXPECT_EQ(panel->tableBuy->GetRowCount(), panel->buyCells.GetCount());
    // Equal and not just enough: spare rows fail as well as missing ones, in the sell table, the
    // buy table and the order boxes. Another good in the largest offer therefore calls for another
    // row in the window.
    EXPECT_EQ(largestOffer, panel->sellCells.GetCount());
    EXPECT_EQ(largestOffer, panel->buyCells.GetCount());
    EXPECT_EQ(largestOffer, panel->orderBoxes.GetCount());
    // A stock entry per good, the table's last one empty when the goods do not fill its rows.
    EXPECT_LE(materials, panel->stockCells.GetCount());
    // With the line above, the count is materials or materials + 1, so at most one entry stays
    // empty.
    EXPECT_GT(materials + 2, panel->stockCells.GetCount());
    EXPECT_EQ(trade->categories.GetCount(), panel->purchaseCells.GetCount());
    // Every child of the order table is one of the boxes. With the check above, the table has
    // exactly as many children as the largest offer has goods.
    EXPECT_EQ(panel->tableOrder->ChildCount(), panel->orderBoxes.GetCount());
    // The combos' items.
    EXPECT_EQ(3, panel->comboPurchase->GetItemCount());
    EXPECT_EQ(3, panel->comboOrder->GetItemCount());
    EXPECT_LE(2, panel->sortCombo->GetItemCount());
    // The warnings carry the amount as their parameter.
    EXPECT_EQ(1, panel->textNotEnough->GetParameterCount());
    EXPECT_EQ(1, panel->textTooMuch->GetParameterCount());
}

// A first window changes the sort and the tab and saves them into a buffer; a second one, made
// from the same dialog and buffer, must show them once it is opened.
TEST_F(ShippedTradeWindow, TheSortAndTheTabGoThroughTheWindowsSettings)
{
    const TestLoadBit testLoadBit;
    const Object::ExternalPtr<ComponentDescription> post(Object::ExternalPtr<ComponentDescription>::Cast(
        Object::ExternalFactory::Get()->FindOrLoad(System::Filename(ShippedTradePostPath))));
    ASSERT_FALSE(post.IsNull());
    const Object::ExternalPtr<UI::Dialog> dialog = post->GetDescription<UIDescription>()->panelDialog;
    UI::UserInterface ui;
    // Declared outside the inner block, as it carries the values from the first window to the
    // second.
    uint8_t settings[256] = {};
    {
        // Lives in a block of its own, so it is gone before the second window is made and the two
        // never exist side by side.
        UI::DialogInstance window(&ui, dialog.Get(), nullptr, post.Get(), settings, sizeof(settings));
        TradeUI* panel = static_cast<TradeUI*>(window.GetController(TradeUI::TypeId()));
        ASSERT_NE(nullptr, panel);
        UI::TabElement* tabs = static_cast<UI::TabElement*>(window.FindElement(System::String(L"tradeTabs")).Get());
        // Tabs count from 0, so 2 is the last of the three. Sort item 1 differs from the 0 a new
        // window starts with, so a value that was not restored shows up below.
        tabs->SetActiveTab(2);
        panel->sortCombo->SetCurrentItem(1);
        // Called after both changes, as it is the state at this moment that goes into the buffer.
        window.SaveSettings();
    }
    UI::DialogInstance window(&ui, dialog.Get(), nullptr, post.Get(), settings, sizeof(settings));
    TradeUI* panel = static_cast<TradeUI*>(window.GetController(TradeUI::TypeId()));
    const UI::TabElement* tabs = static_cast<UI::TabElement*>(window.FindElement(System::String(L"tradeTabs")).Get());
    // Still the starting item although the buffer is already handed over: making the window does
    // not apply the settings.
    EXPECT_EQ(0, panel->sortCombo->GetCurrentItem());
    // This call brings the stored values back, so both checks of restored values have to come
    // after it.
    window.OnOpened();
    EXPECT_EQ(1, panel->sortCombo->GetCurrentItem());
    EXPECT_EQ(2, tabs->GetActiveTab());
}
