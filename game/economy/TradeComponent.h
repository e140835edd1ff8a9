#pragma once

#include "collection/Array.h"
#include "collection/Map.h"
#include "entity/ComponentDescription.h"
#include "entity/ControllerComponent.h"
#include "entity/Description.h"
#include "entity/StateDispatch.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/String.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace UI
{
    class SpriteSheet;
    class StringTable;
}

class StateMachine;
class TradeDescription;

// The trade value of a good, listed among its kind's descriptions: its icon and text in the trade window, the full
// value of one unit and the size of the lots a merchant offers of it. Creates no component.
//
// Body: one serializer block of version 0: spriteSheet, String sprite, stringTable, String text, i32 value, lotSize,
// minimumLot.
class ValueDescription : public Object::InPlaceResource<ValueDescription, Description>
{
    REFLECTED_TYPE(ValueDescription);

public:
    static constexpr int32_t FileVersion = 3;
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t DefaultLotSize = 100;

    // No icon, no text, value 0, lots of DefaultLotSize, no minimum.
    ValueDescription();
    ~ValueDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    Object::ExternalPtr<UI::SpriteSheet> spriteSheet;
    System::String sprite;
    Object::ExternalPtr<UI::StringTable> stringTable;
    System::String text;
    int32_t value;
    int32_t lotSize;
    int32_t minimumLot;
};

// The trade post: it times the next merchant's arrival, sends the merchant's boat, lists what the docked merchant
// offers, values the town's goods for it, runs the player's standing orders, records each trade's disease exposure
// and keeps the amounts of each good the post's workers (TradeWork) fill its storage towards.
//
// States: 2 operating without a trader (the TradeWork of an open work place kept, the arrival timer counting down,
// then the boat sent), 18 the trader sailing in (message 9 docked, 11 boat lost), 19 docked (offers, 900 s stay, the
// standing orders; message 10 dismisses it; leaving 19 sends the boat off the dock, and post and boat forget each
// other). Leaving 2, 18 or 19 for removal (3) sends the boat away and ends the visit; the rest of removal belongs to
// the entity's other controllers.
//
// Stored form: the controller's part, then one serializer block of version 0: the offers (i32 count, per offer the
// resource, i32 price, i32 amount), i32 merchantIndex, the order amounts (i32 count, per entry the resource and i32
// amount; a key met twice is skipped), the merchants (i32 count, per merchant String name, i32 count and the
// requested resources, i32 requestMode), the standing orders (i32 count, per order u32 flagMask, i32 amount, i32
// category), i32 autoTradeMode, the timer, bool windowOpen, the boat (an entity reference), bool controlOn. Counts
// beyond the bytes left, an entity reference of another class or a category outside the description's fail the
// block; a merchant index outside the merchant kinds reads as -1.
class TradeComponent : public ControllerComponent
{
    REFLECTED_TYPE(TradeComponent);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr uint32_t Flags = FlagAddToWorld | FlagRemoveFromWorld;
    // The state a trade post starts in, and its own states.
    static constexpr int32_t InitialState = 2;
    static constexpr int32_t StateOperating = 2;
    static constexpr int32_t StateRemovalOrdered = 3;
    static constexpr int32_t StateArriving = 18;
    static constexpr int32_t StateDocked = 19;
    // The messages: from the boat (docked, lost) and from the trade window (dismiss).
    static constexpr int32_t MessageDocked = 9;
    static constexpr int32_t MessageDismissed = 10;
    static constexpr int32_t MessageBoatLost = 11;
    // How long a docked trader stays, in seconds of game time.
    static constexpr float VisitSeconds = 900.0f;
    // The work category the post's TradeWork is registered under.
    static constexpr int32_t WorkMask = 1;
    // The state of the post's control: bit 0 available, bit 1 on.
    static constexpr int32_t ControlAvailable = 1;
    static constexpr int32_t ControlOn = 2;
    // When the standing orders run.
    enum AutoTradeMode : int32_t
    {
        AutoTradeNever = 0,
        AutoTradeOnDocking = 1,
        AutoTradeOnLeaving = 2,
    };
    // Whether a merchant kind's requested goods apply: not at all, to its next visit only, to every visit.
    enum RequestMode : int32_t
    {
        RequestNone = 0,
        RequestOnce = 1,
        RequestAlways = 2,
    };
    static constexpr int32_t NoMerchant = -1;
    // A requested good's price is its value times this, truncated.
    static constexpr float RequestedPriceFactor = 1.25f;
    // An accepted good's value is its value times this, truncated.
    static constexpr float AcceptedValueFactor = 0.75f;
    // The pen of bought livestock: the post's points of this kind, index 0 and 1 its corners.
    static constexpr int32_t PenPointKind = 2;

    struct MerchantState
    {
        System::String name;
        int32_t requestMode = RequestNone;
        Collection::Array<Object::ExternalPtr<ComponentDescription>> requested;
    };

    struct AutoOrder
    {
        uint32_t flagMask = 0;
        int32_t category = 0;
        int32_t amount = 0;
    };

    struct Offer
    {
        Object::ExternalPtr<ComponentDescription> resource;
        int32_t price = 0;
        int32_t amount = 0;
    };

    // No trader, no merchants, orders or offers, the timer at 0, no boat.
    TradeComponent();
    ~TradeComponent() override;

    void Persist(IO::Stream& stream) override;
    // Registers with the town, then names the merchants and sizes the standing orders (InitMerchants).
    void AddToWorld() override;
    // Unregisters from the town; a boat on its way or docked sails off without its post.
    void RemoveFromWorld() override;
    // A restored post's boat is a boat that names the post as its own.
    bool LinksAgree() const override;
    int32_t GetControlState(int32_t control) override;
    // Opens a closed post (its TradeWork registered, the work place active) or closes an open one.
    void ToggleControl(int32_t control) override;

    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // 2 (enter, tick) to 3 (with a callback) and 18; 18 (enter) to 3 (with a callback), 19 and 2, answering messages
    // 9 and 11; 19 (enter, tick, exit) to 3 (with a callback) and 2, answering message 10.
    static int32_t RegisterStates();

    // One entry per merchant kind, each with a newly generated name; the standing orders sized to the categories,
    // keeping their amounts.
    void InitMerchants();
    // The arrival row of the town's citizen count: the first whose limit exceeds it, else the last; -1 without rows.
    int32_t GetArrivalRow() const;
    // The arrival timer from the arrival row.
    void ScheduleNextTrader();
    // A new trader: a random merchant kind and what it brings.
    void GenerateOffers();
    // The present merchant kind's generated name; empty without a trader.
    System::String GetMerchantName() const;
    // The present merchant kind's goods, then every loaded kind whose raw-material flags share a bit with its offer
    // flags; nothing without a trader.
    void GetMerchantGoods(Collection::Array<ComponentDescription*>& goods) const;
    // What one unit of the resource is worth: its plain value without a trader; with one, the full value of a wanted
    // good, three quarters of an accepted one, else 0. 0 for a resource without a ValueDescription, or without a
    // RawMaterialDescription while a trader is present.
    int32_t GetValue(const ComponentDescription* resource) const;
    // With add, lists the resource among the present kind's requested goods unless it is listed; without, takes out
    // every occurrence. Nothing without a trader.
    void SetRequested(ComponentDescription* resource, bool add);
    // Takes the amount from every offer of the resource; an offer left at exactly 0 goes.
    void RemoveOffer(const ComponentDescription* resource, int32_t amount);
    // The animals of the resource placed in the pen of the post's points of PenPointKind.
    void SpawnLivestock(ComponentDescription* resource, int32_t count);
    // The town's disease exposure raised by the description's level and months.
    void RecordTrade();
    // The standing orders against the offers, paid with the post's stored goods.
    void AutoTrade();
    int32_t GetOrderAmount(const ComponentDescription* resource) const;
    void SetOrderAmount(const ComponentDescription* resource, int32_t amount);

    // The description's entry, or null.
    TradeDescription* GetTradeDescription() const;
    // Whether a trader is present.
    bool HasTrader() const { return merchantIndex >= 0; }

    int32_t autoTradeMode;
    int32_t merchantIndex;
    Collection::Array<MerchantState> merchants;
    Collection::Array<AutoOrder> autoOrders;
    Collection::Array<Offer> offers;
    Collection::Map<const ComponentDescription*, int32_t> orderAmounts;
    bool controlOn;
    bool windowOpen;
    System::Time timer;
    ComponentEntity* boat;  // not owned: the entity manager's

private:
    bool OnEnterOperating(StateMachine& machine);
    bool OnTickOperating(StateMachine& machine, const System::Time& elapsed);
    bool OnEnterArriving(StateMachine& machine);
    bool OnArrivingMessage(StateMachine& machine, int32_t position, int32_t message);
    bool OnEnterDocked(StateMachine& machine);
    bool OnTickDocked(StateMachine& machine, const System::Time& elapsed);
    bool OnExitDocked(StateMachine& machine);
    bool OnDockedMessage(StateMachine& machine, int32_t position, int32_t message);
    void OnLeaveForRemoval(StateMachine& machine, int32_t index, int32_t position);

    // Creates the TradeWork and registers it through the entity's WorkComponent, keeping its priority.
    void OpenWork();
    void SendBoat();
    // Tells the boat, if any, to sail off without its post, and forgets it.
    void SendBoatAway();
    void PersistOrderAmounts(IO::Serializer& serializer);
    void PersistMerchants(IO::Serializer& serializer);
    void PersistAutoOrders(IO::Serializer& serializer);

    StateDispatch<TradeComponent> node;
};

// How a trade post trades: the standing-order categories with their icons and texts, the boat of its traders, the
// kinds of merchant that visit, the arrival and cargo rows by population and the disease exposure a trade brings.
// Its entities get a TradeComponent.
//
// Body: one serializer block of version 1: boat; i32 merchant count, per kind stringTable, String name, i32 count
// and the goods, i32 volume, u32 offerFlags, wantedFlags, acceptedFlags; i32 row count, per row i32 populationLimit,
// f32 baseMonths, spreadMonths, i32 volumeDivisor, lotDivisor; spriteSheet; stringTable; i32 category count, per
// category u32 flagMask, String sprite, String text; f32 exposure; i32 exposureMonths. A description without a
// merchant kind or an arrival row, or with a divisor below 1, is neither written nor read (Serialize fails), as is
// a count the block cannot hold.
class TradeDescription : public Object::InPlaceResource<TradeDescription, Description>
{
    REFLECTED_TYPE(TradeDescription);

public:
    static constexpr int32_t FileVersion = 6;
    static constexpr int32_t BlockVersion = 1;
    static constexpr float DefaultExposure = 0.333f;
    static constexpr int32_t DefaultExposureMonths = 3;

    struct OrderCategory
    {
        uint32_t flagMask = 0;
        System::String sprite;
        System::String text;
    };

    struct MerchantKind
    {
        Object::ExternalPtr<UI::StringTable> stringTable;
        System::String name;
        uint32_t offerFlags = 0;
        uint32_t wantedFlags = 0;
        uint32_t acceptedFlags = 0;
        Collection::Array<Object::ExternalPtr<ComponentDescription>> goods;
        int32_t volume = 0;
    };

    struct ArrivalRow
    {
        int32_t populationLimit = 0;
        float baseMonths = 0.0f;
        float spreadMonths = 0.0f;
        int32_t volumeDivisor = 1;
        int32_t lotDivisor = 1;
    };

    // Nothing listed, the default exposure.
    TradeDescription();
    ~TradeDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;
    // Whether the values can be used: a merchant kind, an arrival row, and no divisor below 1.
    bool IsValid() const;

    Object::ExternalPtr<UI::SpriteSheet> spriteSheet;
    Object::ExternalPtr<UI::StringTable> stringTable;
    Object::ExternalPtr<ComponentDescription> boat;
    Collection::Array<OrderCategory> categories;
    Collection::Array<MerchantKind> merchants;
    Collection::Array<ArrivalRow> arrivalRows;
    float exposure;
    int32_t exposureMonths;
};
