/*
 * Drives a trading post's window: the player picks goods to sell and to buy, sets stock targets,
 * orders goods from merchants and edits the automatic purchases. OnCreated finds the dialog's
 * elements, collects complete table rows into cell arrays and numbers their controls, so that
 * OnElementEvent can turn an element id back into a row index. The Rebuild methods fill row lists
 * that run parallel to those cell arrays, and with them reset the picked amounts; the Refresh
 * methods update what is shown without touching the picks. Picked amounts live in sellRows and
 * buyRows, OnUpdate sums them into sellTotal and buyTotal, and RefreshWarnings and Trade decide
 * from these totals. The post's trade and storage components are looked up on each use and tested
 * for null.
 */
#include "interface/windows/TradeUI.h"

#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/TradeComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "interface/windows/PanelElements.h"
#include "io/Serializer.h"
#include "system/Filename.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/ComboElement.h"
#include "ui/GroupElement.h"
#include "ui/LabelElement.h"
#include "ui/NumberElement.h"
#include "ui/SpinnerElement.h"
#include "ui/Sprite.h"
#include "ui/String.h"
#include "ui/TabElement.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "world/animals/LivestockComponent.h"
#include "world/nature/NaturalResourceComponent.h"

#include <algorithm>

REFLECTED_TYPE_DEFINE(TradeUI, UI::DialogController);

namespace
{
    // The cells of a sell or buy row, of a purchase row.
    constexpr int32_t TradeGoodsRowCells = 4;
    constexpr int32_t TradePurchaseRowCells = 3;
    constexpr int32_t TradeStockRowCells = 3;
    // The step rule's bounds and steps.
    constexpr int32_t TradeFineStepLimit = 20;
    // These bounds are inclusive: a range up to exactly 20 steps by 1, up to exactly 50 by 5 and
    // up to exactly 100 by 20.
    constexpr int32_t TradeMiddleStepLimit = 50;
    constexpr int32_t TradeCoarseStepLimit = 100;
    constexpr int32_t TradeFineStep = 1;
    constexpr int32_t TradeMiddleStep = 5;
    constexpr int32_t TradeCoarseStep = 20;

    // The file name of the resource's path, without directory and extension: the name other parts find its
    // spinner by.
    System::String TradeResourceName(const ComponentDescription* resource)
    {
        // A null resource gives an empty name, so the caller need not test for it.
        return resource != nullptr ? System::String(System::Filename(resource->GetPath()).GetPathFilename())
                                   : System::String();
    }

    // The label shows the icon and the localized name of the value description; nothing of either without one.
    void TradeShowGood(UI::LabelElement* label, const ValueDescription* value)
    {
        if (label == nullptr)
            return;
        // The empty sprite and string are set on purpose: rows are reused, and without them the
        // label would keep showing the good of an earlier fill.
        label->SetSprite(value != nullptr ? UI::Sprite(value->spriteSheet, value->sprite) : UI::Sprite());
        label->SetText(value != nullptr ? UI::String(value->stringTable, value->text) : UI::String());
    }

    void TradeSetNumber(UI::NumberElement* number, int32_t value)
    {
        if (number != nullptr)
            number->SetValue(value);
    }

    // The spinner's range from 0, and its step by the range.
    void TradeSetRange(UI::SpinnerElement* spinner, int32_t maximum)
    {
        if (spinner == nullptr)
            return;
        // The range has to be set first, because the step is worked out from the maximum the
        // spinner then reports.
        spinner->SetMinMax(0, maximum);
        TradeUI::SetSpinnerIncrement(spinner);
    }

    // An unused row: no icon or text, its spinner disabled on the range 0 to 0 and its numbers disabled.
    void TradeEmptyRow(UI::LabelElement* label, UI::SpinnerElement* spinner, UI::NumberElement* first,
                       UI::NumberElement* second)
    {
        // Cells keep this disabled state until a rebuild gives them a good again, which is why the
        // rebuild methods enable the controls of each row they fill. The 0 to 0 range also brings
        // the step back to 1.
        TradeShowGood(label, nullptr);
        TradeSetRange(spinner, 0);
        PanelElements::Enable(spinner, false);
        PanelElements::Enable(first, false);
        PanelElements::Enable(second, false);
    }

    // The merchant kind present at the post, or null.
    const TradeDescription::MerchantKind* TradePresentKind(const TradeComponent* trade)
    {
        // An index outside the description's merchants stands for no merchant. A non-null result
        // also proves that the trade component is not null, which callers rely on.
        const TradeDescription* description = trade != nullptr ? trade->GetTradeDescription() : nullptr;
        if (description == nullptr || trade->merchantIndex < 0 || trade->merchantIndex >= description->merchants.GetCount())
            return nullptr;
        return &description->merchants[trade->merchantIndex];
    }

    // The changeable record of the present merchant. merchantIndex selects from two lists, the
    // kinds in the description and the states in the component, so both must hold it.
    TradeComponent::MerchantState* TradePresentState(TradeComponent* trade)
    {
        // The kind test already covers a null component and a negative index; just the upper bound
        // of the second list is left to check.
        if (TradePresentKind(trade) == nullptr || trade->merchantIndex >= trade->merchants.GetCount())
            return nullptr;
        return &trade->merchants[trade->merchantIndex];
    }

    template <typename Cells>
    bool TradeIndexIn(int32_t index, const Collection::Array<Cells>& list)
    {
        // Guards the handlers: a row index comes from an element id, while the lists behind it can
        // be shorter than the table or can have shrunk since.
        return index >= 0 && index < list.GetCount();
    }
}

// The element pointers stay null until OnCreated, and each remains null if the dialog lacks that
// element, so later code tests them before use.
TradeUI::TradeUI()
    : tableSell(nullptr), tableBuy(nullptr), tableStorage(nullptr), tablePurchase(nullptr), tableOrder(nullptr),
      numberSellTotal(nullptr), numberBuyTotal(nullptr), buttonTrade(nullptr), buttonDismiss(nullptr),
      textNoStorage(nullptr), textTooMuch(nullptr), textNotEnough(nullptr), comboPurchase(nullptr),
      comboOrder(nullptr), sortCombo(nullptr), sellTotal(0), buyTotal(0)
{
}

TradeUI::~TradeUI() {}

template <typename T>
T* TradeUI::FindNamed(const wchar_t* name) const
{
    return PanelElements::FindInWindow<T>(_dialog, name);
}

ComponentEntity* TradeUI::GetPost() const { return PanelElements::EntityOf(_owner); }

// Null without a post or when the post has no such component. It is not cached, so a caller
// fetches it once per method and tests it.
TradeComponent* TradeUI::GetTrade() const
{
    ComponentEntity* post = GetPost();
    return post != nullptr ? post->GetComponent<TradeComponent>() : nullptr;
}

StorageComponent* TradeUI::GetStorage() const
{
    ComponentEntity* post = GetPost();
    return post != nullptr ? post->GetComponent<StorageComponent>() : nullptr;
}

// False without a post or a state machine. Selling and dismissing depend on this state.
bool TradeUI::IsDocked() const
{
    const StateMachine* machine = StateMachineComponent::MachineOf(GetPost());
    return machine != nullptr && machine->GetState() == TradeComponent::StateDocked;
}

// The step for a spinner with this maximum. For example 20 gives 1, 21 gives 5, 60 gives 20; for
// 101 and above the spinner keeps the step it had, passed in as previous.
int32_t TradeUI::StepFor(int32_t maximum, int32_t previous)
{
    if (maximum <= TradeFineStepLimit)
        return TradeFineStep;
    if (maximum <= TradeMiddleStepLimit)
        return TradeMiddleStep;
    if (maximum <= TradeCoarseStepLimit)
        return TradeCoarseStep;
    return previous;
}

void TradeUI::SetSpinnerIncrement(UI::SpinnerElement* spinner)
{
    if (spinner != nullptr)
        spinner->SetIncrement(StepFor(spinner->GetMaxValue(), spinner->GetIncrement()));
}

// ---------------------------------------------------------------------------------------------------------------------
// Creation

void TradeUI::OnCreated()
{
    // The names must match the dialog resource. The lookups come first because the collecting and
    // rebuilding below work through these pointers.
    tableSell = FindNamed<UI::TableElement>(L"tableSell");
    tableBuy = FindNamed<UI::TableElement>(L"tableBuy");
    tableStorage = FindNamed<UI::TableElement>(L"tableStorage");
    tablePurchase = FindNamed<UI::TableElement>(L"tablePurchase");
    tableOrder = FindNamed<UI::TableElement>(L"tableOrder");
    numberSellTotal = FindNamed<UI::NumberElement>(L"numberSellTotal");
    numberBuyTotal = FindNamed<UI::NumberElement>(L"numberBuyTotal");
    buttonTrade = FindNamed<UI::ButtonElement>(L"buttonTrade");
    buttonDismiss = FindNamed<UI::ButtonElement>(L"buttonDismiss");
    textNoStorage = FindNamed<UI::TextElement>(L"textNoStorage");
    textTooMuch = FindNamed<UI::TextElement>(L"textTooMuch");
    textNotEnough = FindNamed<UI::TextElement>(L"textNotEnough");
    comboPurchase = FindNamed<UI::ComboElement>(L"comboPurchase");
    comboOrder = FindNamed<UI::ComboElement>(L"comboOrder");
    sortCombo = FindNamed<UI::ComboElement>(L"sortCombo");
    // Fixed ids for the single controls; the table rows get theirs while they are collected.
    // OnElementEvent tells the controls apart by these ids alone.
    PanelElements::SetId(buttonTrade, TradeId);
    PanelElements::SetId(buttonDismiss, DismissId);
    PanelElements::SetId(comboPurchase, PurchaseModeId);
    PanelElements::SetId(comboOrder, OrderModeId);
    PanelElements::SetId(sortCombo, SortId);
    const TradeComponent* trade = GetTrade();
    // The combo's item number is the stored mode itself, so it needs no translation here or in
    // OnPurchaseModeChanged.
    if (comboPurchase != nullptr && trade != nullptr)
        comboPurchase->SetCurrentItem(trade->autoTradeMode);
    if (sortCombo != nullptr)
        sortCombo->SetCurrentItem(SortByName);

    // The cells must be collected before the rebuilds, which fill just the cells found here; with
    // empty arrays the tables would stay as the resource left them.
    CollectOrderBoxes();
    CollectPurchaseRows();
    CollectStockRows();
    CollectSellAndBuyRows();

    RebuildStockTable();
    RebuildSellTable();
    RebuildMerchantPage();
}

// Keeps the check boxes among the table's children in their order. Ids follow the number of boxes
// kept, not the child index, so id minus OrderBoxIds indexes both orderBoxes and orderCandidates.
void TradeUI::CollectOrderBoxes()
{
    orderBoxes.Clear();
    for (int32_t i = 0; tableOrder != nullptr && i < tableOrder->ChildCount(); ++i)
    {
        if (UI::CheckElement* box = PanelElements::ChildAs<UI::CheckElement>(tableOrder, i))
        {
            box->SetElementId(OrderBoxIds + orderBoxes.GetCount());
            orderBoxes.Add(box);
        }
    }
}

void TradeUI::CollectPurchaseRows()
{
    purchaseCells.Clear();
    for (int32_t row = 0; tablePurchase != nullptr && row < tablePurchase->GetRowCount(); ++row)
    {
        const int32_t first = row * TradePurchaseRowCells;
        // The row's first cell is a container whose children 0 and 1 are the up and down buttons;
        // label and spinner are the next two cells. Row 2, for example, starts at child 6.
        const UI::Element* buttons = PanelElements::ChildAs<UI::Element>(tablePurchase, first);
        PurchaseCells cells{PanelElements::ChildAs<UI::ButtonElement>(buttons, 0), PanelElements::ChildAs<UI::ButtonElement>(buttons, 1),
                            PanelElements::ChildAs<UI::LabelElement>(tablePurchase, first + 1),
                            PanelElements::ChildAs<UI::SpinnerElement>(tablePurchase, first + 2)};
        // An incomplete row is left out entirely, so code that uses purchaseCells can follow its
        // pointers without tests.
        if (cells.up == nullptr || cells.down == nullptr || cells.label == nullptr || cells.spinner == nullptr)
            continue;
        // The index counts kept rows, so ids have no gaps after a skipped one. It is also the
        // index into the component's autoOrders.
        const int32_t index = purchaseCells.GetCount();
        cells.up->SetElementId(MoveUpIds + index);
        cells.down->SetElementId(MoveDownIds + index);
        cells.spinner->SetElementId(PurchaseAmountIds + index);
        purchaseCells.Add(cells);
    }
}

// Walks the children by position instead of by row, since groups may stand between the rows. With
// children group, label, spinner, number, label, spinner, number the rows start at 1 and 4.
void TradeUI::CollectStockRows()
{
    stockCells.Clear();
    const int32_t count = tableStorage != nullptr ? tableStorage->ChildCount() : 0;
    for (int32_t at = 0; at < count;)
    {
        const UI::Element* lead = tableStorage->Child(at);
        // Steps over one group in front of a row. Two groups in succession would shift the cells,
        // and the row would then fail the type test below.
        if (lead != nullptr && lead->Type() == UI::GroupElement::TypeId())
            ++at;
        // Fewer than three children left cannot form a row, and reading on would pass the end of
        // the table.
        if (at + TradeStockRowCells > count)
            break;
        StockCells cells{PanelElements::ChildAs<UI::LabelElement>(tableStorage, at),
                         PanelElements::ChildAs<UI::SpinnerElement>(tableStorage, at + 1),
                         PanelElements::ChildAs<UI::NumberElement>(tableStorage, at + 2)};
        // Advances before the completeness test, so that a skipped row cannot make the loop run
        // forever.
        at += TradeStockRowCells;
        if (cells.label == nullptr || cells.spinner == nullptr || cells.stock == nullptr)
            continue;
        cells.spinner->SetElementId(StockTargetIds + stockCells.GetCount());
        stockCells.Add(cells);
    }
}

void TradeUI::CollectSellAndBuyRows()
{
    sellCells.Clear();
    buyCells.Clear();
    for (int32_t row = 0; tableSell != nullptr && row < tableSell->GetRowCount(); ++row)
    {
        // A sell row's cells are, from the left, the amount available, the good's label, its value
        // and the spinner.
        const int32_t first = row * TradeGoodsRowCells;
        SellCells cells{PanelElements::ChildAs<UI::LabelElement>(tableSell, first + 1),
                        PanelElements::ChildAs<UI::NumberElement>(tableSell, first),
                        PanelElements::ChildAs<UI::NumberElement>(tableSell, first + 2),
                        PanelElements::ChildAs<UI::SpinnerElement>(tableSell, first + 3)};
        if (cells.label == nullptr || cells.available == nullptr || cells.value == nullptr || cells.spinner == nullptr)
            continue;
        cells.spinner->SetElementId(SellIds + sellCells.GetCount());
        sellCells.Add(cells);
    }
    for (int32_t row = 0; tableBuy != nullptr && row < tableBuy->GetRowCount(); ++row)
    {
        // A buy row has the same layout with the price in the third cell. BuyCells lists its
        // members in another order than the table does, hence the mixed offsets.
        const int32_t first = row * TradeGoodsRowCells;
        BuyCells cells{PanelElements::ChildAs<UI::LabelElement>(tableBuy, first + 1),
                       PanelElements::ChildAs<UI::NumberElement>(tableBuy, first + 2),
                       PanelElements::ChildAs<UI::SpinnerElement>(tableBuy, first + 3),
                       PanelElements::ChildAs<UI::NumberElement>(tableBuy, first)};
        if (cells.label == nullptr || cells.price == nullptr || cells.spinner == nullptr || cells.available == nullptr)
            continue;
        cells.spinner->SetElementId(BuyIds + buyCells.GetCount());
        buyCells.Add(cells);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Tables

bool TradeUI::ResourceRow::LessByName(const ResourceRow& a, const ResourceRow& b)
{
    return PanelElements::LessByName(a.material, b.material);
}

// Larger targets come first. Equal targets fall back to the name, so the order does not depend on
// how the sort treats ties; without a trade component all targets count as 0 and the names decide
// alone.
bool TradeUI::CompareByStockTarget(const ResourceRow& a, const ResourceRow& b) const
{
    const TradeComponent* trade = GetTrade();
    const int32_t targetA = trade != nullptr ? trade->GetOrderAmount(a.resource) : 0;
    const int32_t targetB = trade != nullptr ? trade->GetOrderAmount(b.resource) : 0;
    if (targetA != targetB)
        return targetA > targetB;
    return ResourceRow::LessByName(a, b);
}

// Lists each raw material the town manager knows, sorted by the combo's choice, and pairs row n
// with cell n. Rows beyond the table's cells are not shown. Without a town manager the list is
// empty and all cells are blanked.
void TradeUI::RebuildStockTable()
{
    stockRows.Clear();
    const TownManager* town = RunningGame::GetTownManager();
    for (int32_t i = 0; town != nullptr && i < town->GetRawMaterialTemplateCount(); ++i)
    {
        ComponentDescription* resource = town->GetRawMaterialTemplate(i);
        stockRows.Add(ResourceRow{resource, RawMaterialDescription::Of(resource),
                                  resource != nullptr ? resource->GetDescription<ValueDescription>() : nullptr});
    }
    ResourceRow* first = stockRows.GetData();
    ResourceRow* last = first + stockRows.GetCount();
    // Any item other than SortByName sorts by stock target.
    const int32_t sortItem = sortCombo != nullptr ? sortCombo->GetCurrentItem() : SortByName;
    if (sortItem == SortByName)
    {
        if (stockRows.GetCount() > 1)
            std::sort(first, last, &ResourceRow::LessByName);
    }
    else
        std::sort(first, last, [this](const ResourceRow& a, const ResourceRow& b) { return CompareByStockTarget(a, b); });

    const TradeComponent* trade = GetTrade();
    const StorageComponent* storage = GetStorage();
    for (int32_t n = 0; n < stockCells.GetCount(); ++n)
    {
        const StockCells& cells = stockCells[n];
        if (n >= stockRows.GetCount())
        {
            TradeEmptyRow(cells.label, cells.spinner, cells.stock, nullptr);
            continue;
        }
        const ResourceRow& row = stockRows[n];
        TradeShowGood(cells.label, row.value);
        cells.stock->SetValue(storage != nullptr ? storage->GetAvailable(row.resource) : 0);
        // The cell may have been an empty row in an earlier fill, so its controls are enabled
        // again.
        cells.spinner->Enable(true);
        cells.stock->Enable(true);
        // This range is fixed and does not go through TradeSetRange, so the step rule is not
        // applied to the stock target spinners here.
        cells.spinner->SetMinMax(0, MaxStockTarget);
        cells.spinner->SetValue(trade != nullptr ? trade->GetOrderAmount(row.resource) : 0);
        cells.spinner->SetName(TradeResourceName(row.resource));
    }
}

// Lists the materials whose stock target is not 0, in the town manager's order, and sets each
// picked amount back to 0. Whoever calls this drops the player's current sale picks.
void TradeUI::RebuildSellTable()
{
    sellRows.Clear();
    const TownManager* town = RunningGame::GetTownManager();
    const TradeComponent* trade = GetTrade();
    for (int32_t i = 0; town != nullptr && trade != nullptr && i < town->GetRawMaterialTemplateCount(); ++i)
    {
        ComponentDescription* resource = town->GetRawMaterialTemplate(i);
        if (trade->GetOrderAmount(resource) != 0)
            sellRows.Add(SellRow{resource, RawMaterialDescription::Of(resource),
                                 resource->GetDescription<ValueDescription>(), 0});
    }
    const bool docked = IsDocked();
    const StorageComponent* storage = GetStorage();
    for (int32_t n = 0; n < sellCells.GetCount(); ++n)
    {
        const SellCells& cells = sellCells[n];
        if (n >= sellRows.GetCount())
        {
            TradeEmptyRow(cells.label, cells.spinner, cells.available, cells.value);
            continue;
        }
        const SellRow& row = sellRows[n];
        // The component needs no null test here: without it sellRows is empty and each cell has
        // already taken the branch above.
        const int32_t value = trade->GetValue(row.resource);
        const int32_t available = storage != nullptr ? storage->GetAvailable(row.resource) : 0;
        // Goods can be picked for sale just while a merchant is docked and gives something for
        // them; otherwise the spinner is disabled on the range 0 to 0.
        const bool sellable = docked && value > 0;
        TradeShowGood(cells.label, row.value);
        cells.value->SetValue(value);
        cells.available->SetValue(available);
        cells.spinner->Enable(sellable);
        cells.value->Enable(true);
        cells.available->Enable(true);
        TradeSetRange(cells.spinner, sellable ? available : 0);
        // Matches the amount of 0 the new row starts with; spinner and row must agree, as the
        // total is summed from the row.
        cells.spinner->SetValue(0);
        cells.spinner->SetName(TradeResourceName(row.resource));
        const uint32_t color = value <= 0 ? WorthlessColor : PlainColor;
        cells.label->SetColor(color);
        cells.value->SetColor(color);
        cells.available->SetColor(color);
    }
}

void TradeUI::RefreshMerchantTexts()
{
    TradeComponent* trade = GetTrade();
    const TradeDescription::MerchantKind* kind = TradePresentKind(trade);
    // Both texts take the same two parameters: the merchant's name and the localized name of its
    // kind.
    for (const wchar_t* name : {L"textName", L"textOrder"})
    {
        UI::TextElement* text = FindNamed<UI::TextElement>(name);
        if (text == nullptr)
            continue;
        if (kind == nullptr)
        {
            // Without a merchant the text is hidden through its colour alone, so the element stays
            // in place and the plain colour brings it back.
            text->SetColor(HiddenTextColor);
            continue;
        }
        text->SetParameter(0, trade->GetMerchantName());
        text->SetParameter(1, System::String(UI::String(kind->stringTable, kind->name)));
        text->SetColor(PlainColor);
    }
}

// Rebuilds what depends on the merchant: the name texts, the offers and the order boxes. buyRows
// gets one row per offer in the same order, also for an offer without goods, because
// UpdateBuyTotal reads the price by the same index.
void TradeUI::RebuildMerchantPage()
{
    RefreshMerchantTexts();
    TradeComponent* trade = GetTrade();
    buyRows.Clear();
    for (int32_t i = 0; trade != nullptr && i < trade->offers.GetCount(); ++i)
    {
        ComponentDescription* goods = trade->offers[i].resource.Get();
        buyRows.Add(BuyRow{goods, goods != nullptr ? goods->GetDescription<ValueDescription>() : nullptr, 0});
    }
    for (int32_t n = 0; n < buyCells.GetCount(); ++n)
    {
        const BuyCells& cells = buyCells[n];
        if (n >= buyRows.GetCount())
        {
            TradeEmptyRow(cells.label, cells.spinner, cells.price, cells.available);
            continue;
        }
        // Safe to index, as buyRows was filled from these offers just above and is empty without a
        // component.
        const TradeComponent::Offer& offer = trade->offers[n];
        TradeShowGood(cells.label, buyRows[n].value);
        cells.available->SetValue(offer.amount);
        cells.price->SetValue(offer.price);
        TradeSetRange(cells.spinner, offer.amount);
        cells.spinner->SetValue(0);
        cells.spinner->SetName(TradeResourceName(buyRows[n].goods));
        cells.spinner->Enable(true);
        cells.price->Enable(true);
        cells.available->Enable(true);
    }

    const TradeComponent::MerchantState* state = TradePresentState(trade);
    // The candidates are cleared even when no merchant is present. A non-empty list therefore
    // proves that state is not null, which the loop over the boxes relies on.
    orderCandidates.Clear();
    if (state != nullptr)
        trade->GetMerchantGoods(orderCandidates);
    if (comboOrder != nullptr)
    {
        comboOrder->SetCurrentItem(state != nullptr ? state->requestMode : TradeComponent::RequestNone);
        comboOrder->Enable(state != nullptr);
    }
    for (int32_t n = 0; n < orderBoxes.GetCount(); ++n)
    {
        UI::CheckElement* box = orderBoxes[n];
        const bool candidate = n < orderCandidates.GetCount();
        const ValueDescription* value =
            candidate && orderCandidates[n] != nullptr ? orderCandidates[n]->GetDescription<ValueDescription>() : nullptr;
        // A box shows its good through its label children; a box without a candidate is blanked,
        // disabled and unchecked.
        for (int32_t i = 0; i < box->ChildCount(); ++i)
            TradeShowGood(PanelElements::ChildAs<UI::LabelElement>(box, i), value);
        bool requested = false;
        // Checks the box if its good is already among the merchant's requested goods.
        for (int32_t k = 0; candidate && k < state->requested.GetCount(); ++k)
            requested = requested || state->requested[k].Get() == orderCandidates[n];
        box->Enable(candidate);
        box->EnableCheck(requested);
    }
}

// Sums amount times current value over all sell rows, including rows the table has no cell for.
// Picks of 30 at value 2 and 10 at value 5 give 60 + 50 = 110. Without a trade component the total
// is 0.
void TradeUI::UpdateSellTotal()
{
    const TradeComponent* trade = GetTrade();
    int64_t total = 0;
    // The products are widened to 64 bits before multiplying, so that a large amount times its
    // value does not overflow inside the sum.
    for (int32_t i = 0; trade != nullptr && i < sellRows.GetCount(); ++i)
        total += static_cast<int64_t>(sellRows[i].amount) * trade->GetValue(sellRows[i].resource);
    sellTotal = static_cast<int32_t>(total);
    TradeSetNumber(numberSellTotal, sellTotal);
}

void TradeUI::UpdateBuyTotal()
{
    const TradeComponent* trade = GetTrade();
    int64_t total = 0;
    // Prices come from the offers, amounts from the rows. The second bound matters when the offers
    // have become fewer since the rows were built.
    for (int32_t i = 0; trade != nullptr && i < buyRows.GetCount() && i < trade->offers.GetCount(); ++i)
        total += static_cast<int64_t>(buyRows[i].amount) * trade->offers[i].price;
    buyTotal = static_cast<int32_t>(total);
    TradeSetNumber(numberBuyTotal, buyTotal);
}

// ---------------------------------------------------------------------------------------------------------------------
// Every frame

void TradeUI::OnOpened()
{
    if (tableSell != nullptr)
        tableSell->SetNeedsSizeCalc();
    if (tableBuy != nullptr)
        tableBuy->SetNeedsSizeCalc();
    // Tells the post's component that its window is open; OnClosed takes the flag back, so the two
    // must stay paired.
    if (TradeComponent* trade = GetTrade())
        trade->windowOpen = true;
}

void TradeUI::OnClosed()
{
    if (TradeComponent* trade = GetTrade())
        trade->windowOpen = false;
}

void TradeUI::OnUpdate(const System::Time&)
{
    const TradeComponent* trade = GetTrade();
    // A differing number of offers is the sign that the merchant page is out of date, as when a
    // merchant's offers appear or go. A missing component counts as no offers.
    const int32_t goods = trade != nullptr ? trade->offers.GetCount() : 0;
    if (goods != buyRows.GetCount())
    {
        RebuildSellTable();
        RebuildMerchantPage();
        RebuildStockTable();
    }
    // Summed after a possible rebuild, so that the totals never include picks the rebuild has just
    // dropped.
    UpdateSellTotal();
    UpdateBuyTotal();
}

// Tells whether the post would be overfull after the trade, counting the space the sold goods
// free. With capacity 1000, 950 used, 40 freed and 100 needed the result is 1010, a shortfall;
// ending at exactly 1000 still fits. Without a storage component it reports none.
bool TradeUI::HasShortfall() const
{
    const StorageComponent* storage = GetStorage();
    if (storage == nullptr)
        return false;
    int64_t freed = 0;
    for (int32_t i = 0; i < sellRows.GetCount(); ++i)
    {
        if (sellRows[i].amount != 0 && sellRows[i].material != nullptr)
            freed += static_cast<int64_t>(sellRows[i].amount) * sellRows[i].material->storageSize;
    }
    int64_t needed = 0;
    for (int32_t i = 0; i < buyRows.GetCount(); ++i)
    {
        // Goods without a raw material description, such as livestock, take no storage space and
        // are left out.
        const RawMaterialDescription* material = RawMaterialDescription::Of(buyRows[i].goods);
        if (buyRows[i].amount != 0 && material != nullptr)
            needed += static_cast<int64_t>(buyRows[i].amount) * material->storageSize;
    }
    return storage->GetUsedCapacity() + needed - freed > storage->GetCapacity();
}

void TradeUI::RefreshWarnings()
{
    // At most one warning shows: too little offered comes first, then missing space, then
    // overpaying. Selling 120 for 150 shows 30 missing; selling 200 for 150 shows 50 too much if
    // the goods fit; equal totals that fit show nothing.
    const bool shortfall = HasShortfall();
    const bool notEnough = sellTotal < buyTotal;
    const bool noStorage = !notEnough && shortfall;
    const bool tooMuch = !notEnough && !shortfall && sellTotal > buyTotal;
    if (notEnough && textNotEnough != nullptr)
        textNotEnough->SetParameter(0, PanelElements::Number(buyTotal - sellTotal));
    if (tooMuch && textTooMuch != nullptr)
        textTooMuch->SetParameter(0, PanelElements::Number(sellTotal - buyTotal));
    PanelElements::Show(textNotEnough, notEnough);
    PanelElements::Show(textNoStorage, noStorage);
    PanelElements::Show(textTooMuch, tooMuch);
    PanelElements::Enable(buttonDismiss, IsDocked());
    // Overpaying is allowed, but something must be bought: a sale alone leaves the button
    // disabled.
    PanelElements::Enable(buttonTrade, buyTotal > 0 && sellTotal >= buyTotal && !shortfall);
}

void TradeUI::OnUpdateLayout()
{
    // Works on the totals last summed by OnUpdate or by a spinner event.
    RefreshWarnings();
    if (tableSell != nullptr)
        tableSell->SetNeedsSizeCalc();
    if (tableBuy != nullptr)
        tableBuy->SetNeedsSizeCalc();
    // These three bring counts, limits and purchase entries up to date in the existing rows, so
    // changes in the storage show without a rebuild that would reset the picks.
    RefreshStockCounts();
    RefreshSellLimits();
    RefreshPurchaseTable();
}

void TradeUI::RefreshStockCounts()
{
    const StorageComponent* storage = GetStorage();
    // Bounded by both lists, as either can be the longer one.
    for (int32_t n = 0; n < stockCells.GetCount() && n < stockRows.GetCount(); ++n)
        stockCells[n].stock->SetValue(storage != nullptr ? storage->GetAmount(stockRows[n].resource) : 0);
}

// Lets the sell spinners follow the stored amounts. With 60 units stored the range becomes 0 to 60
// and the step 20. The row's picked amount is not changed here; Trade cuts it to what is stored.
void TradeUI::RefreshSellLimits()
{
    const TradeComponent* trade = GetTrade();
    const StorageComponent* storage = GetStorage();
    const bool docked = IsDocked();
    for (int32_t n = 0; trade != nullptr && n < sellCells.GetCount() && n < sellRows.GetCount(); ++n)
    {
        const int32_t stored = storage != nullptr ? storage->GetAmount(sellRows[n].resource) : 0;
        sellCells[n].available->SetValue(stored);
        TradeSetRange(sellCells[n].spinner, docked && trade->GetValue(sellRows[n].resource) > 0 ? stored : 0);
    }
}

void TradeUI::RefreshPurchaseTable()
{
    const TradeComponent* trade = GetTrade();
    const TradeDescription* description = trade != nullptr ? trade->GetTradeDescription() : nullptr;
    const int32_t entries = trade != nullptr ? trade->autoOrders.GetCount() : 0;
    // Only cells with an entry behind them are filled; further cells keep their state.
    for (int32_t n = 0; n < entries && n < purchaseCells.GetCount(); ++n)
    {
        const PurchaseCells& cells = purchaseCells[n];
        const TradeComponent::AutoOrder& order = trade->autoOrders[n];
        // Read from the component on each layout, so a swap or a new amount shows without further
        // notice to the table.
        cells.spinner->SetValue(order.amount);
        // An entry whose category lies outside the description's list shows an empty label instead
        // of reading past it.
        const bool known = description != nullptr && order.category >= 0 &&
                           order.category < description->categories.GetCount();
        const TradeDescription::OrderCategory* category = known ? &description->categories[order.category] : nullptr;
        cells.label->SetSprite(category != nullptr ? UI::Sprite(description->spriteSheet, category->sprite)
                                                   : UI::Sprite());
        cells.label->SetText(category != nullptr ? UI::String(description->stringTable, category->text)
                                                 : UI::String());
        // The first entry has nothing above it and the last nothing below; a single entry gets
        // both buttons disabled.
        if (n == 0)
            cells.up->Enable(false);
        if (n == entries - 1)
            cells.down->Enable(false);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Commands

void TradeUI::Trade()
{
    // Carries out the picked trade. The order matters: amounts are cut to the stock, the totals
    // are summed anew and compared, and only then do goods move. Sold goods leave before bought
    // ones arrive, so the space they free is there for the purchase.
    TradeComponent* trade = GetTrade();
    StorageComponent* storage = GetStorage();
    if (trade == nullptr || storage == nullptr)
        return;
    // Goods may have left the post since they were picked: no more is sold than it stores, and then the sale must
    // still pay for the purchase.
    for (int32_t i = 0; i < sellRows.GetCount(); ++i)
        sellRows[i].amount = std::min(sellRows[i].amount, storage->GetAmount(sellRows[i].resource));
    // The stored totals still hold the amounts before the cut. If 40 units at value 2 were picked
    // and 30 are left, the sale drops from 80 to 60 and no longer pays for a purchase of 70.
    UpdateSellTotal();
    UpdateBuyTotal();
    // Nothing has moved yet at this point, but the reduced amounts stay in the rows.
    if (sellTotal < buyTotal)
        return;

    TownManager* town = RunningGame::GetTownManager();
    trade->RecordTrade();
    for (int32_t i = 0; i < sellRows.GetCount(); ++i)
    {
        SellRow& row = sellRows[i];
        if (row.amount == 0)
            continue;
        storage->RemoveAmount(row.resource, row.amount);
        if (town != nullptr)
            town->AddUsed(row.resource, row.amount);
        // sellRows can be longer than the table, so a row may have no spinner to reset.
        if (i < sellCells.GetCount())
            sellCells[i].spinner->SetValue(0);
        row.amount = 0;
    }
    // Must come before the UpdateSellTotal at the end, which sums the emptied rows to 0.
    if (town != nullptr)
        town->AddTradeValue(sellTotal);
    for (int32_t i = 0; i < buyRows.GetCount(); ++i)
    {
        BuyRow& row = buyRows[i];
        if (row.amount == 0)
            continue;
        // The offers may change here while buyRows stays as it is until the rebuild below, so the
        // loop works from the rows' own goods and not from an offer index.
        trade->RemoveOffer(row.goods, row.amount);
        // What a purchase does depends on the good's description. A raw material goes into the
        // storage and joins the town's raw materials, so it gets a stock row. The tests run in
        // this order, and the first match decides.
        if (RawMaterialDescription::Of(row.goods) != nullptr)
        {
            storage->AddAmount(row.goods, row.amount);
            if (town != nullptr)
                town->AddRawMaterialTemplate(row.goods);
        }
        else if (row.goods->GetDescription<NaturalResourceDescription>() != nullptr)
        {
            // Here the purchase makes the kind known to the town; the amount affects just the
            // offer and the price, and nothing is stored.
            if (town != nullptr)
                town->AddKnownTemplate(row.goods);
        }
        else if (row.goods->GetDescription<LivestockDescription>() != nullptr)
        {
            if (town != nullptr)
                town->AddKnownTemplate(row.goods);
            // Livestock also becomes known, and the bought number of animals is handed to the
            // component to be spawned.
            trade->SpawnLivestock(row.goods, row.amount);
        }
        if (i < buyCells.GetCount())
            buyCells[i].spinner->SetValue(0);
        row.amount = 0;
    }
    // Stock, offers and possibly the list of known materials have changed, so all three tables are
    // filled anew; the totals follow once the rows are at 0.
    RebuildStockTable();
    RebuildSellTable();
    RebuildMerchantPage();
    UpdateSellTotal();
    UpdateBuyTotal();
}

void TradeUI::DismissMerchant()
{
    // Just sends the message; leaving the docked state is up to the state machine, so nothing in
    // the window is changed here.
    if (StateMachine* machine = StateMachineComponent::MachineOf(GetPost()))
        machine->SendMessage(TradeComponent::MessageDismissed);
}

void TradeUI::OnStockTargetChanged(int32_t row)
{
    TradeComponent* trade = GetTrade();
    if (trade == nullptr || !TradeIndexIn(row, stockCells) || !TradeIndexIn(row, stockRows))
        return;
    // Must come before the rebuilds, which clear stockRows and may sort the same material into
    // another row.
    trade->SetOrderAmount(stockRows[row].resource, stockCells[row].spinner->GetValue());
    // A target changing from or to 0 adds or removes a sell row. The rebuild also resets the
    // amounts picked for sale.
    RebuildSellTable();
    RebuildStockTable();
}

void TradeUI::OnSellAmountChanged(int32_t row)
{
    if (!TradeIndexIn(row, sellCells) || !TradeIndexIn(row, sellRows))
        return;
    // The row keeps the picked amount; totals, space check and Trade read it from there and not
    // from the spinner.
    sellRows[row].amount = sellCells[row].spinner->GetValue();
    UpdateSellTotal();
}

void TradeUI::OnBuyAmountChanged(int32_t row)
{
    if (!TradeIndexIn(row, buyCells) || !TradeIndexIn(row, buyRows))
        return;
    buyRows[row].amount = buyCells[row].spinner->GetValue();
    UpdateBuyTotal();
}

void TradeUI::OnPurchaseAmountChanged(int32_t row)
{
    TradeComponent* trade = GetTrade();
    // Written straight into the component's entry, from which RefreshPurchaseTable shows it again.
    if (trade != nullptr && TradeIndexIn(row, purchaseCells) && TradeIndexIn(row, trade->autoOrders))
        trade->autoOrders[row].amount = purchaseCells[row].spinner->GetValue();
}

// Exchanges whole entries, amount and category together. An index outside the list is refused, so
// moving the first entry up, which asks for index -1, or the last one down does nothing.
void TradeUI::SwapPurchaseEntries(int32_t a, int32_t b)
{
    TradeComponent* trade = GetTrade();
    if (trade == nullptr || !TradeIndexIn(a, trade->autoOrders) || !TradeIndexIn(b, trade->autoOrders))
        return;
    std::swap(trade->autoOrders[a], trade->autoOrders[b]);
}

void TradeUI::OnOrderToggled(int32_t box)
{
    TradeComponent* trade = GetTrade();
    // The box number is the candidate's index, as RebuildMerchantPage fills both in the same
    // order.
    if (trade != nullptr && TradeIndexIn(box, orderBoxes) && TradeIndexIn(box, orderCandidates))
        trade->SetRequested(orderCandidates[box], orderBoxes[box]->IsChecked());
}

void TradeUI::OnPurchaseModeChanged()
{
    TradeComponent* trade = GetTrade();
    if (trade != nullptr && comboPurchase != nullptr)
        trade->autoTradeMode = comboPurchase->GetCurrentItem();
}

// The mode is kept in the present merchant's own state, not in the post as the automatic purchase
// mode is; without a merchant the choice is dropped.
void TradeUI::OnOrderModeChanged()
{
    TradeComponent::MerchantState* state = TradePresentState(GetTrade());
    if (state != nullptr && comboOrder != nullptr)
        state->requestMode = comboOrder->GetCurrentItem();
}

void TradeUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    // Buttons and check boxes react to activation alone, while the combos react to activation or a
    // selection change.
    const bool pressed = code == UI::ElementEvent::ButtonActivated;
    const bool chosen = pressed || code == UI::ElementEvent::SelectionChanged;
    // The first matching branch wins, so the id ranges must not overlap. Each range is as long as
    // its collected list, and the offset is the row: MoveDownIds + 2 exchanges entries 2 and 3.
    // After the code test in the middle just value changes remain, which belong to the spinners.
    if (pressed && id == TradeId)
        Trade();
    else if (pressed && id == DismissId)
        DismissMerchant();
    else if (pressed && id >= MoveUpIds && id < MoveUpIds + purchaseCells.GetCount())
        SwapPurchaseEntries(id - MoveUpIds, id - MoveUpIds - 1);
    else if (pressed && id >= MoveDownIds && id < MoveDownIds + purchaseCells.GetCount())
        SwapPurchaseEntries(id - MoveDownIds, id - MoveDownIds + 1);
    else if (pressed && id >= OrderBoxIds && id < OrderBoxIds + orderBoxes.GetCount())
        OnOrderToggled(id - OrderBoxIds);
    else if (chosen && id == PurchaseModeId)
        OnPurchaseModeChanged();
    else if (chosen && id == OrderModeId)
        OnOrderModeChanged();
    else if (chosen && id == SortId)
        RebuildStockTable();
    else if (code != UI::ElementEvent::ValueChanged)
        return;
    else if (id >= StockTargetIds && id < StockTargetIds + stockRows.GetCount())
        OnStockTargetChanged(id - StockTargetIds);
    else if (id >= SellIds && id < SellIds + sellCells.GetCount())
        OnSellAmountChanged(id - SellIds);
    else if (id >= BuyIds && id < BuyIds + buyCells.GetCount())
        OnBuyAmountChanged(id - BuyIds);
    else if (id >= PurchaseAmountIds && id < PurchaseAmountIds + purchaseCells.GetCount())
        OnPurchaseAmountChanged(id - PurchaseAmountIds);
}

// ---------------------------------------------------------------------------------------------------------------------
// Settings

void TradeUI::OnSerializeSettings(IO::Stream& stream)
{
    IO::Serializer serializer(stream, SettingsVersion);
    UI::TabElement* tabs = FindNamed<UI::TabElement>(L"tradeTabs");
    // Sort item first, then tab: reading below must keep this order. A missing element is written
    // as its default, so the block has the same layout either way.
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
    {
        int32_t sortItem = sortCombo != nullptr ? sortCombo->GetCurrentItem() : SortByName;
        int32_t tab = tabs != nullptr ? tabs->GetActiveTab() : 0;
        serializer.Serialize(sortItem);
        serializer.Serialize(tab);
        return;
    }
    // A block that cannot be read or is of an older version leaves the window as OnCreated set it.
    if (serializer.HasFailed() || serializer.GetVersion() < SettingsVersion)
        return;
    // Both values are read into locals and applied after the failure test, so a block that ends
    // early changes nothing, not even the first value.
    int32_t sortItem = 0;
    int32_t tab = 0;
    serializer.Serialize(sortItem);
    serializer.Serialize(tab);
    if (serializer.HasFailed())
        return;
    // The stored number may not fit the dialog's present tabs; one out of range selects tab 0.
    // With three tabs, 2 is kept and 3 becomes 0.
    if (tabs != nullptr)
        tabs->SetActiveTab(tab >= 0 && tab < tabs->GetTabCount() ? tab : 0);
    if (sortCombo != nullptr)
        sortCombo->SetCurrentItem(sortItem >= 0 && sortItem < sortCombo->GetItemCount() ? sortItem : SortByName);
    // The table was filled with the default order in OnCreated and has to be sorted again by the
    // restored item.
    RebuildStockTable();
}
