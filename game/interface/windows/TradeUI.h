#pragma once

#include "collection/Array.h"
#include "ui/DialogController.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    class ButtonElement;
    class CheckElement;
    class ComboElement;
    class Element;
    class LabelElement;
    class NumberElement;
    class SpinnerElement;
    class TabElement;
    class TableElement;
    class TextElement;
}

class ComponentDescription;
class ComponentEntity;
class RawMaterialDescription;
class StorageComponent;
class TradeComponent;
class ValueDescription;

// The trade post's window (the owner is the post's entity). While a merchant is docked (the post's state, pending
// first, is TradeComponent::StateDocked) the player picks goods of the post's storage to sell and goods of the
// merchant's offers to buy, sees what they are worth to him and whether the deal balances, trades, sends him away
// and asks his kind for goods on later visits; at any time the player sets the amounts the post's workers keep
// stocked and the standing purchases with the mode that runs them.
//
// Elements, found by name and class in the window (a missing or mistyped one stays null and is done without):
// "tableSell" and "tableBuy" (rows of four cells: number, label, number, spinner), "tableStorage" (rows of a label,
// a spinner and a number, each row optionally led by a plain group that is stepped over), "tablePurchase" (rows of
// a container whose children 0 and 1 are the up and down buttons, a label and a spinner), "tableOrder" (a check box
// per child), "numberSellTotal", "numberBuyTotal", "buttonTrade", "buttonDismiss", the warnings "textNoStorage",
// "textTooMuch" and "textNotEnough", the combos "comboPurchase", "comboOrder" and "sortCombo", the merchant texts
// "textName" and "textOrder", and "tradeTabs". A table row whose cells are of other classes is skipped. Rows past a
// list are emptied and disabled; list entries past the rows are not shown.
//
// Settings (the window's stored dialog settings): one serializer block of version 1: i32 the sort combo's item, i32
// the active tab. A block of version 0 leaves both; a value outside its combo or tab strip reads as 0.
class TradeUI : public UI::DialogController
{
    REFLECTED_TYPE(TradeUI);

public:
    // Element ids.
    static constexpr int32_t TradeId = 2000;
    static constexpr int32_t DismissId = 2001;
    static constexpr int32_t PurchaseModeId = 2002;
    static constexpr int32_t OrderModeId = 2003;
    static constexpr int32_t SortId = 199;
    static constexpr int32_t StockTargetIds = 200;
    static constexpr int32_t SellIds = 300;
    static constexpr int32_t BuyIds = 400;
    static constexpr int32_t MoveUpIds = 500;
    static constexpr int32_t MoveDownIds = 600;
    static constexpr int32_t PurchaseAmountIds = 700;
    static constexpr int32_t OrderBoxIds = 800;
    // The stock target spinners' range.
    static constexpr int32_t MaxStockTarget = 9999;
    // Goods worth nothing to the docked merchant, and the others.
    static constexpr uint32_t WorthlessColor = 0xFF808080u;
    static constexpr uint32_t PlainColor = 0xFFFFFFFFu;
    // The merchant texts without a merchant: invisible.
    static constexpr uint32_t HiddenTextColor = 0;
    // "sortCombo": item 0 by name, any other by stock target.
    static constexpr int32_t SortByName = 0;
    static constexpr int32_t SettingsVersion = 1;

    struct SellRow
    {
        ComponentDescription* resource = nullptr;
        const RawMaterialDescription* material = nullptr;
        const ValueDescription* value = nullptr;
        int32_t amount = 0;
    };

    struct BuyRow
    {
        ComponentDescription* goods = nullptr;
        const ValueDescription* value = nullptr;
        int32_t amount = 0;
    };

    struct ResourceRow
    {
        ComponentDescription* resource = nullptr;
        const RawMaterialDescription* material = nullptr;
        const ValueDescription* value = nullptr;

        // By the localized names (the raw-material description's table and name key), UTF-16 unit by unit without
        // locale or case folding; an empty name of b is never after, otherwise an empty name of a comes first.
        static bool LessByName(const ResourceRow& a, const ResourceRow& b);
    };

    // The cells of one table row.
    struct SellCells
    {
        UI::LabelElement* label;
        UI::NumberElement* available;
        UI::NumberElement* value;
        UI::SpinnerElement* spinner;
    };

    struct BuyCells
    {
        UI::LabelElement* label;
        UI::NumberElement* price;
        UI::SpinnerElement* spinner;
        UI::NumberElement* available;
    };

    struct StockCells
    {
        UI::LabelElement* label;
        UI::SpinnerElement* spinner;
        UI::NumberElement* stock;
    };

    struct PurchaseCells
    {
        UI::ButtonElement* up;
        UI::ButtonElement* down;
        UI::LabelElement* label;
        UI::SpinnerElement* spinner;
    };

    TradeUI();
    ~TradeUI() override;

    void OnCreated() override;
    // The tables measured again; the post's window-open flag set (a docked merchant whose time is up stays).
    void OnOpened() override;
    void OnClosed() override;
    // The warnings and buttons, the stock counts, the sell limits and the purchase table.
    void OnUpdateLayout() override;
    // A merchant arriving or leaving (his goods' count differs from the buy list's) rebuilds the tables; the totals.
    void OnUpdate(const System::Time& time) override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;
    void OnSerializeSettings(IO::Stream& stream) override;

    // The step a spinner of the maximum takes: 1 up to 20, 5 up to 50, 20 up to 100, else the step it had.
    static int32_t StepFor(int32_t maximum, int32_t previous);
    // The spinner's step by its maximum.
    static void SetSpinnerIncrement(UI::SpinnerElement* spinner);

    void RebuildStockTable();
    void RebuildSellTable();
    void RebuildMerchantPage();
    void UpdateSellTotal();
    void UpdateBuyTotal();
    void RefreshStockCounts();
    void RefreshSellLimits();
    void RefreshPurchaseTable();
    // The warnings shown and the trade and dismiss buttons enabled by the totals and the room in the storage.
    void RefreshWarnings();
    // Sells and buys the picked amounts; each sold amount no more than the post stores, and nothing at all when
    // the goods sold so are worth less than those bought.
    void Trade();
    // Message 10 to the post: a docked merchant leaves at once.
    void DismissMerchant();
    void OnStockTargetChanged(int32_t row);
    void OnSellAmountChanged(int32_t row);
    void OnBuyAmountChanged(int32_t row);
    void OnPurchaseAmountChanged(int32_t row);
    // Exchanges the post's purchase entries a and b; nothing unless both exist.
    void SwapPurchaseEntries(int32_t a, int32_t b);
    void OnOrderToggled(int32_t box);
    void OnPurchaseModeChanged();
    void OnOrderModeChanged();
    // a before b by stock target at the post, larger first (none counts 0), equal targets by name.
    bool CompareByStockTarget(const ResourceRow& a, const ResourceRow& b) const;

    // Whether a merchant is docked: the post's state, pending first, is the docked state.
    bool IsDocked() const;
    // Whether a room shortfall: the storage's use with the goods bought in and the goods sold out exceeds its room.
    bool HasShortfall() const;
    TradeComponent* GetTrade() const;
    StorageComponent* GetStorage() const;

    UI::TableElement* tableSell;
    UI::TableElement* tableBuy;
    UI::TableElement* tableStorage;
    UI::TableElement* tablePurchase;
    UI::TableElement* tableOrder;
    UI::NumberElement* numberSellTotal;
    UI::NumberElement* numberBuyTotal;
    UI::ButtonElement* buttonTrade;
    UI::ButtonElement* buttonDismiss;
    UI::TextElement* textNoStorage;
    UI::TextElement* textTooMuch;
    UI::TextElement* textNotEnough;
    UI::ComboElement* comboPurchase;
    UI::ComboElement* comboOrder;
    UI::ComboElement* sortCombo;

    Collection::Array<SellCells> sellCells;
    Collection::Array<BuyCells> buyCells;
    Collection::Array<StockCells> stockCells;
    Collection::Array<PurchaseCells> purchaseCells;
    Collection::Array<UI::CheckElement*> orderBoxes;

    Collection::Array<SellRow> sellRows;
    Collection::Array<BuyRow> buyRows;
    Collection::Array<ResourceRow> stockRows;
    Collection::Array<ComponentDescription*> orderCandidates;
    int32_t sellTotal;
    int32_t buyTotal;

private:
    ComponentEntity* GetPost() const;
    // The element of the name in the window when it is of the class, else null.
    template <typename T>
    T* FindNamed(const wchar_t* name) const;
    void CollectOrderBoxes();
    void CollectPurchaseRows();
    void CollectStockRows();
    void CollectSellAndBuyRows();
    void RefreshMerchantTexts();
};
