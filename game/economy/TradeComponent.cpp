/*
 * Runs a trading post that a merchant's boat visits, and stores the descriptions behind it. A
 * countdown in the operating state ends by sending a boat; its docking message leads to the docked
 * state, where a merchant is drawn and offers are generated, and leaving clears both before the
 * countdown starts again. The single timer holds the wait for the next trader while operating and
 * the rest of the visit while docked. merchantIndex selects the current merchant in this
 * component's state and in the description alike, so the two arrays must keep the same length and
 * order. Saved games and descriptions pass through one set of serializing calls for both
 * directions.
 */
#include "economy/TradeComponent.h"

#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "application/NameDatabase.h"
#include "economy/BoatComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/TradeWork.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/InteractComponent.h"
#include "entity/RunningGame.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "entity/StateTable.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "object/InternalPtr.h"
#include "system/Random.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"
#include "world/animals/AnimalComponent.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>

REFLECTED_TYPE_DEFINE(ValueDescription, Description);
REFLECTED_TYPE_DEFINE(TradeDescription, Description);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(TradeComponent, ControllerComponent);
STATE_TABLE_DEFINE(TradeComponent);

namespace
{
    // The fewest bytes each stored element takes: an empty string or a null reference counts 1.
    constexpr uint32_t StoredOfferSize = 1 + 4 + 4;
    constexpr uint32_t StoredOrderAmountSize = 1 + 4;
    constexpr uint32_t StoredMerchantSize = 4 + 4 + 4;
    constexpr uint32_t StoredAutoOrderSize = 4 + 4 + 4;
    constexpr uint32_t StoredReferenceSize = 1;
    constexpr uint32_t StoredMerchantKindSize = 1 + 4 + 4 + 4 + 4 + 4 + 4;
    constexpr uint32_t StoredArrivalRowSize = 5 * 4;
    constexpr uint32_t StoredCategorySize = 4 + 4 + 4;

    // Seconds of game time in a month.
    constexpr float TradeMonthSeconds = 300.0f;

    // A list of resource references: an i32 count bounded by the bytes left, then each reference.
    bool SerializeResourceList(IO::Serializer& serializer,
                               Collection::Array<Object::ExternalPtr<ComponentDescription>>& list)
    {
        // On writing this is the list's own length; on reading SerializeCount replaces it with the
        // stored one, so nothing may rely on it before the check below.
        int32_t count = list.GetCount();
        if (!serializer.SerializeCount(count, StoredReferenceSize, sizeof(Object::ExternalPtr<ComponentDescription>)))
            return false;
        // The list is resized only when reading, because the loop fills elements in place and
        // needs them to exist.
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            list.SetCount(count);
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
            list[i].Serialize(serializer);
        return !serializer.HasFailed();
    }

    // An array of records, each by the element's own serializer: an i32 count bounded by the bytes left.
    template <typename T, typename Each>
    bool SerializeRecords(IO::Serializer& serializer, Collection::Array<T>& records, uint32_t storedSize, Each each)
    {
        // storedSize is the least one record can occupy in the stream, while sizeof(T) is what it
        // takes in memory. The callback must handle exactly one record's fields, in the same order
        // for reading and writing.
        int32_t count = records.GetCount();
        if (!serializer.SerializeCount(count, storedSize, sizeof(T)))
            return false;
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            records.SetCount(count);
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
            each(records[i]);
        return !serializer.HasFailed();
    }

    // Null means either that there is no resource or that it carries no value description; callers
    // treat both as goods that can't be traded.
    const ValueDescription* ValueOf(const ComponentDescription* resource)
    {
        return resource != nullptr ? resource->GetDescription<ValueDescription>() : nullptr;
    }


    // The tile column or row of a world coordinate, clamped to the map.
    int32_t TradeTileCoordinate(float coordinate, int32_t size)
    {
        // World coordinate 0 lies in the middle of the map, so half the size is added first. With
        // size 128, a coordinate of -3.5 gives 60.5 and thus tile 60, while 70 gives 134 and is
        // clamped to 127.
        const int32_t cell = static_cast<int32_t>(coordinate + static_cast<float>(size / 2));
        return std::clamp(cell, 0, size - 1);
    }

    // Gives null when no game loop exists, so callers must test the result before adding an
    // entity.
    EntityManager* TradeEntities()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->entityManager : nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// ValueDescription

ValueDescription::ValueDescription() : value(0), lotSize(DefaultLotSize), minimumLot(0) {}

ValueDescription::~ValueDescription() {}

bool ValueDescription::Serialize(IO::Stream& stream)
{
    // The order of these calls is the stored layout. Adding, dropping or moving one changes what
    // existing data is read as.
    IO::Serializer serializer(stream, BlockVersion);
    spriteSheet.Serialize(serializer);
    serializer.Serialize(sprite);
    stringTable.Serialize(serializer);
    serializer.Serialize(text);
    serializer.Serialize(value);
    serializer.Serialize(lotSize);
    serializer.Serialize(minimumLot);
    return !serializer.HasFailed();
}

// ---------------------------------------------------------------------------------------------------------------------
// TradeDescription

TradeDescription::TradeDescription() : exposure(DefaultExposure), exposureMonths(DefaultExposureMonths) {}

TradeDescription::~TradeDescription() {}

uint32_t TradeDescription::GetComponentType() const
{
    return TradeComponent::TypeId();
}

// GenerateOffers divides by both divisors, so a row with a value below 1 is refused here. At least
// one merchant and one arrival row are needed too, or there would be nobody to draw and no row to
// time the next visit by.
bool TradeDescription::IsValid() const
{
    if (merchants.GetCount() == 0 || arrivalRows.GetCount() == 0)
        return false;
    for (int32_t i = 0; i < arrivalRows.GetCount(); ++i)
    {
        if (arrivalRows[i].volumeDivisor < 1 || arrivalRows[i].lotDivisor < 1)
            return false;
    }
    return true;
}

bool TradeDescription::Serialize(IO::Stream& stream)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    // An invalid description is turned down before anything is written. On reading, the same test
    // has to wait until the fields have been filled.
    if (!reading && !IsValid())
        return false;
    IO::Serializer serializer(stream, BlockVersion);
    boat.Serialize(serializer);
    // The result of each list is not tested here, since a failure is picked up from the serializer
    // at the end.
    SerializeRecords(serializer, merchants, StoredMerchantKindSize, [&serializer](MerchantKind& kind) {
        kind.stringTable.Serialize(serializer);
        serializer.Serialize(kind.name);
        SerializeResourceList(serializer, kind.goods);
        serializer.Serialize(kind.volume);
        serializer.Serialize(kind.offerFlags);
        serializer.Serialize(kind.wantedFlags);
        serializer.Serialize(kind.acceptedFlags);
    });
    SerializeRecords(serializer, arrivalRows, StoredArrivalRowSize, [&serializer](ArrivalRow& row) {
        serializer.Serialize(row.populationLimit);
        serializer.Serialize(row.baseMonths);
        serializer.Serialize(row.spreadMonths);
        serializer.Serialize(row.volumeDivisor);
        serializer.Serialize(row.lotDivisor);
    });
    spriteSheet.Serialize(serializer);
    stringTable.Serialize(serializer);
    SerializeRecords(serializer, categories, StoredCategorySize, [&serializer](OrderCategory& category) {
        serializer.Serialize(category.flagMask);
        serializer.Serialize(category.sprite);
        serializer.Serialize(category.text);
    });
    serializer.Serialize(exposure);
    serializer.Serialize(exposureMonths);
    // Data can be read without error and still hold no merchants or a divisor of 0. Marking the
    // serializer as failed makes the method return false for that case as well.
    if (reading && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

// ---------------------------------------------------------------------------------------------------------------------
// TradeComponent

TradeComponent::TradeComponent()
    : autoTradeMode(AutoTradeNever),
      merchantIndex(NoMerchant),
      controlOn(false),
      windowOpen(false),
      boat(nullptr),
      node(this)
{
    ChangeFlags(Flags, 0);
}

TradeComponent::~TradeComponent() {}

// The usual round is operating, arriving, docked and back to operating, with a short cut from
// arriving to operating when the boat is lost. All three states can go to removal, and each of
// those transitions runs OnLeaveForRemoval. A RequestState call added elsewhere needs its
// transition listed under the state it starts from.
int32_t TradeComponent::RegisterStates()
{
    using Table = StateTable<TradeComponent>;
    Table::AddState(StateOperating, &TradeComponent::OnEnterOperating, nullptr, &TradeComponent::OnTickOperating);
    Table::AddTransition(StateRemovalOrdered, &TradeComponent::OnLeaveForRemoval);
    Table::AddTransition(StateArriving);
    Table::AddState(StateArriving, &TradeComponent::OnEnterArriving);
    Table::AddTransition(StateRemovalOrdered, &TradeComponent::OnLeaveForRemoval);
    Table::AddTransition(StateDocked);
    Table::AddTransition(StateOperating);
    Table::AddMessageHandler(MessageDocked, &TradeComponent::OnArrivingMessage);
    Table::AddMessageHandler(MessageBoatLost, &TradeComponent::OnArrivingMessage);
    Table::AddState(StateDocked, &TradeComponent::OnEnterDocked, nullptr, &TradeComponent::OnTickDocked,
                    &TradeComponent::OnExitDocked);
    Table::AddTransition(StateRemovalOrdered, &TradeComponent::OnLeaveForRemoval);
    Table::AddTransition(StateOperating);
    Table::AddMessageHandler(MessageDismissed, &TradeComponent::OnDockedMessage);
    return 1;
}

TradeDescription* TradeComponent::GetTradeDescription() const
{
    return Object::ExternalPtr<TradeDescription>::Cast(description);
}

// Enters the post with the town, if there is one, and then brings the merchant and order lists
// into line with the description.
void TradeComponent::AddToWorld()
{
    if (TownManager* town = RunningGame::GetTownManager())
        town->AddTrade(entity);
    InitMerchants();
}

void TradeComponent::RemoveFromWorld()
{
    if (TownManager* town = RunningGame::GetTownManager())
        town->RemoveTrade(entity);
    SendBoatAway();
}

// Checks the link in both directions: a post without a boat passes, and a boat must name this
// entity as its trade post. A boat entity lacking a BoatComponent counts as a mismatch.
bool TradeComponent::LinksAgree() const
{
    const BoatComponent* sailing = boat != nullptr ? boat->GetComponent<BoatComponent>() : nullptr;
    return boat == nullptr || (sailing != nullptr && sailing->tradePost == entity);
}

// Clears the boat's target before letting go of the pointer, so the boat no longer heads for this
// post. The boat entity is not deleted here, and a second call does nothing because the pointer is
// already null.
void TradeComponent::SendBoatAway()
{
    if (boat != nullptr)
    {
        if (BoatComponent* sailing = boat->GetComponent<BoatComponent>())
            sailing->SetTarget(nullptr);
    }
    boat = nullptr;
}

// Sizes both lists to the description and can be called again later. Each call draws new merchant
// names when a random source exists, but leaves requests and existing order amounts alone.
void TradeComponent::InitMerchants()
{
    const TradeDescription* trade = GetTradeDescription();
    if (trade == nullptr)
        return;
    System::Random* random = RunningGame::GetRandom();
    merchants.SetCount(trade->merchants.GetCount());
    for (int32_t i = 0; i < merchants.GetCount(); ++i)
    {
        if (random != nullptr)
        {
            const bool female = random->Rand(2u) == 0;
            merchants[i].name = GenerateCitizenName(*random, female);
        }
    }
    // The old length is taken before resizing, to tell orders with a chosen amount from new ones.
    // Growing from 3 orders to 5 categories keeps the amounts of orders 0 to 2 and sets those of 3
    // and 4 to 0. Masks and category numbers are refreshed for all of them.
    const int32_t kept = autoOrders.GetCount();
    autoOrders.SetCount(trade->categories.GetCount());
    for (int32_t j = 0; j < autoOrders.GetCount(); ++j)
    {
        autoOrders[j].flagMask = trade->categories[j].flagMask;
        autoOrders[j].category = j;
        if (j >= kept)
            autoOrders[j].amount = 0;
    }
}

int32_t TradeComponent::GetControlState(int32_t)
{
    // The on state is read from the workplace itself rather than from controlOn, so it is right
    // even when the workplace was switched by something else.
    const WorkPlaceComponent* employer = entity != nullptr ? entity->GetComponent<WorkPlaceComponent>() : nullptr;
    return employer != nullptr && employer->IsActive() ? ControlAvailable | ControlOn : ControlAvailable;
}

void TradeComponent::OpenWork()
{
    WorkComponent* work = entity != nullptr ? entity->GetComponent<WorkComponent>() : nullptr;
    // The TradeWork is created only once there is a component to take it and a manager to run it,
    // so none is allocated without a taker.
    if (work != nullptr && RunningGame::GetWorkManager() != nullptr)
        work->SetWork(WorkMask, false, new TradeWork(entity));
}

void TradeComponent::ToggleControl(int32_t)
{
    WorkPlaceComponent* employer = entity != nullptr ? entity->GetComponent<WorkPlaceComponent>() : nullptr;
    if (employer == nullptr)
        return;
    // Read once before anything changes, because SetActive below alters what IsActive would
    // answer.
    const bool wasActive = employer->IsActive();
    controlOn = !wasActive;
    if (!wasActive)
    {
        // Opening the work can come to nothing, for example without a WorkComponent; the workplace
        // is made active all the same. OnEnterOperating tries again when it finds an active
        // workplace without registered work.
        OpenWork();
        employer->SetActive(true);
    }
    else
    {
        if (WorkComponent* work = entity->GetComponent<WorkComponent>())
            work->ClearWork();
        employer->SetActive(false);
    }
}

// Picks the first row whose limit is above the number of citizens, so rows must be listed by
// rising limit. With limits 100, 300 and 600, a town of 99 gets row 0, one of 100 gets row 1, and
// one of 700 falls through to the last row. No town counts as 0 citizens; -1 means there are no
// rows.
int32_t TradeComponent::GetArrivalRow() const
{
    const TradeDescription* trade = GetTradeDescription();
    if (trade == nullptr || trade->arrivalRows.GetCount() == 0)
        return -1;
    const TownManager* town = RunningGame::GetTownManager();
    const int32_t citizens = town != nullptr ? town->GetCitizenCount() : 0;
    for (int32_t i = 0; i < trade->arrivalRows.GetCount(); ++i)
    {
        if (citizens < trade->arrivalRows[i].populationLimit)
            return i;
    }
    return trade->arrivalRows.GetCount() - 1;
}

void TradeComponent::ScheduleNextTrader()
{
    const TradeDescription* trade = GetTradeDescription();
    const int32_t r = GetArrivalRow();
    System::Random* random = RunningGame::GetRandom();
    // A row index of 0 or more also proves that trade is not null, which is why trade is used
    // below without its own test. On this early return the timer keeps its old value.
    if (r < 0 || random == nullptr)
        return;
    const TradeDescription::ArrivalRow& row = trade->arrivalRows[r];
    // The random draw scales the spread around the base. A base of 6 months, a spread of 2 and a
    // draw of 0.5 give 7 months, or 2100 seconds on the timer.
    const float months = random->RandFloatTol() * row.spreadMonths + row.baseMonths;
    timer = System::Time(months * TradeMonthSeconds);
}

System::String TradeComponent::GetMerchantName() const
{
    return merchantIndex >= 0 && merchantIndex < merchants.GetCount() ? merchants[merchantIndex].name
                                                                      : System::String();
}

// Collects the goods listed for the current merchant, then the loaded resources whose storage
// flags share a bit with offerFlags. A resource that qualifies both ways is entered twice, which
// gives it two chances in the draw made by GenerateOffers. Whatever the caller's list held is
// dropped, even when no merchant is present.
void TradeComponent::GetMerchantGoods(Collection::Array<ComponentDescription*>& goods) const
{
    goods.Clear();
    const TradeDescription* trade = GetTradeDescription();
    if (trade == nullptr || merchantIndex < 0 || merchantIndex >= trade->merchants.GetCount())
        return;
    const TradeDescription::MerchantKind& kind = trade->merchants[merchantIndex];
    for (int32_t i = 0; i < kind.goods.GetCount(); ++i)
    {
        if (kind.goods[i].Get() != nullptr)
            goods.Add(kind.goods[i].Get());
    }
    const Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    if (cache == nullptr)
        return;
    const uint32_t type = ComponentDescription::TypeId();
    // Passing null starts the walk over the loaded descriptions, and passing the last find
    // continues it.
    for (const Object::External* found = cache->FindNext(type, nullptr); found != nullptr;
         found = cache->FindNext(type, found))
    {
        ComponentDescription* loaded = const_cast<ComponentDescription*>(static_cast<const ComponentDescription*>(found));
        if ((StorageComponent::FlagsOf(loaded) & kind.offerFlags) != 0)
            goods.Add(loaded);
    }
}

// Chooses the visiting merchant and fills the offers. It must run before anything that depends on
// merchantIndex, such as GetValue for this visit or GetMerchantName.
void TradeComponent::GenerateOffers()
{
    offers.Clear();
    const TradeDescription* trade = GetTradeDescription();
    System::Random* random = RunningGame::GetRandom();
    if (trade == nullptr || random == nullptr || trade->merchants.GetCount() == 0)
        return;
    merchantIndex = static_cast<int32_t>(random->Rand(static_cast<uint32_t>(trade->merchants.GetCount())));
    const TradeDescription::MerchantKind& kind = trade->merchants[merchantIndex];
    const int32_t r = GetArrivalRow();
    // The state list may not have been set up yet or may differ in length from the description.
    // This has to happen before the reference below is taken, because resizing can move the
    // elements.
    if (merchants.GetCount() != trade->merchants.GetCount())
        InitMerchants();
    MerchantState& state = merchants[merchantIndex];

    Collection::Array<ComponentDescription*> candidates;
    // A request counts only when both a mode and at least one resource are set. It then replaces
    // the merchant's own range instead of adding to it.
    const bool requested = state.requestMode != RequestNone && state.requested.GetCount() > 0;
    if (requested)
    {
        for (int32_t i = 0; i < state.requested.GetCount(); ++i)
            candidates.Add(state.requested[i].Get());
    }
    else
        GetMerchantGoods(candidates);
    // Anything but a standing request is used up by this visit. The candidates were copied out
    // above, so clearing the list does not affect the draw.
    if (state.requestMode != RequestAlways)
    {
        state.requested.Clear();
        state.requestMode = RequestNone;
    }

    // Goods that carry no value are never offered.
    for (int32_t i = candidates.GetCount() - 1; i >= 0; --i)
    {
        // This also drops null references, and the draw below relies on it when it uses the value
        // description unchecked. The loop runs backwards so that a removal doesn't shift entries
        // still to be looked at.
        if (ValueOf(candidates[i]) == nullptr)
            candidates.RemoveAt(i);
    }
    // The merchant stays chosen here, so the visit goes ahead with an empty list of offers.
    if (candidates.GetCount() == 0 || r < 0)
        return;

    const TradeDescription::ArrivalRow& row = trade->arrivalRows[r];
    // Small towns can be given fewer draws through a larger divisor, but there is at least one. A
    // volume of 20 with divisor 8 gives 2 draws; a volume of 5 gives 0 and is raised to 1.
    const int32_t picks = std::max(kind.volume / row.volumeDivisor, 1);
    for (int32_t p = 0; p < picks; ++p)
    {
        ComponentDescription* chosen = candidates[static_cast<int32_t>(random->Rand(static_cast<uint32_t>(candidates.GetCount())))];
        const ValueDescription* value = ValueOf(chosen);
        // The divided lot is raised to the resource's own minimum and then to 1. A lot size of 100
        // with divisor 4 gives 25, which a minimum lot of 40 lifts to 40.
        const int32_t lot = std::max(std::max(value->lotSize / row.lotDivisor, value->minimumLot), 1);
        int32_t price = value->value;
        // Goods brought on request are priced by a factor, and the cast drops the fraction.
        if (requested)
            price = static_cast<int32_t>(static_cast<float>(price) * RequestedPriceFactor);
        // A price of 0 would let AutoTrade take units without its spending ever rising towards the
        // budget.
        price = std::max(price, 1);
        bool merged = false;
        for (int32_t i = 0; i < offers.GetCount() && !merged; ++i)
        {
            // Draws can repeat, and a repeated resource enlarges its offer instead of making a
            // second one. Drawing a lot of 25 three times leaves one offer of 75 units.
            if (offers[i].resource.Get() == chosen)
            {
                offers[i].amount += lot;
                merged = true;
            }
        }
        if (!merged)
        {
            Offer offer;
            offer.resource = Object::ExternalPtr<ComponentDescription>(chosen);
            offer.price = price;
            offer.amount = lot;
            offers.Add(offer);
        }
    }
}

// Tells what one unit is worth as payment. With no merchant present that is the plain value. With
// one, wanted goods count in full, accepted goods at a reduced factor rounded down, and the rest,
// including anything without a raw material description, count 0.
int32_t TradeComponent::GetValue(const ComponentDescription* resource) const
{
    const ValueDescription* value = ValueOf(resource);
    if (value == nullptr)
        return 0;
    const TradeDescription* trade = GetTradeDescription();
    if (merchantIndex < 0 || trade == nullptr || merchantIndex >= trade->merchants.GetCount())
        return value->value;
    const RawMaterialDescription* material = RawMaterialDescription::Of(resource);
    if (material == nullptr)
        return 0;
    const TradeDescription::MerchantKind& kind = trade->merchants[merchantIndex];
    // Wanted is tested before accepted, so goods that match both masks keep their full value.
    if ((material->flags & kind.wantedFlags) != 0)
        return value->value;
    if ((material->flags & kind.acceptedFlags) != 0)
        return static_cast<int32_t>(static_cast<float>(value->value) * AcceptedValueFactor);
    return 0;
}

// Edits the request list of the merchant now present, which GenerateOffers reads when that
// merchant is next drawn. Adding a resource twice has no effect. The request mode is not touched
// here, and under RequestNone the list is ignored and then cleared.
void TradeComponent::SetRequested(ComponentDescription* resource, bool add)
{
    if (merchantIndex < 0 || merchantIndex >= merchants.GetCount())
        return;
    Collection::Array<Object::ExternalPtr<ComponentDescription>>& requested = merchants[merchantIndex].requested;
    if (add)
    {
        for (int32_t i = 0; i < requested.GetCount(); ++i)
        {
            if (requested[i].Get() == resource)
                return;
        }
        requested.Add(Object::ExternalPtr<ComponentDescription>(resource));
        return;
    }
    for (int32_t i = requested.GetCount() - 1; i >= 0; --i)
    {
        if (requested[i].Get() == resource)
            requested.RemoveAt(i);
    }
}

// Takes units off the offer and deletes it when exactly 0 remain, so the amount passed must not
// exceed what is offered. AutoTrade does not go through here and leaves its emptied offers listed.
void TradeComponent::RemoveOffer(const ComponentDescription* resource, int32_t amount)
{
    for (int32_t i = offers.GetCount() - 1; i >= 0; --i)
    {
        if (offers[i].resource.Get() != resource)
            continue;
        offers[i].amount -= amount;
        if (offers[i].amount == 0)
            offers.RemoveAt(i);
    }
}

// Places bought animals in the pen spanned by the entity's two pen points, which may be given in
// either order.
void TradeComponent::SpawnLivestock(ComponentDescription* resource, int32_t count)
{
    const InteractComponent* points = entity != nullptr ? entity->GetComponent<InteractComponent>() : nullptr;
    const TileMap* map = RunningGame::GetTileMap();
    System::Random* random = RunningGame::GetRandom();
    EntityManager* entities = TradeEntities();
    if (resource == nullptr || points == nullptr || map == nullptr || random == nullptr || entities == nullptr)
        return;
    const Math::Vector3 a = points->GetPoint(PenPointKind, 0, nullptr);
    const Math::Vector3 b = points->GetPoint(PenPointKind, 1, nullptr);
    const float* pa = a.AsFloat3();
    const float* pb = b.AsFloat3();
    const int32_t size = map->GetSize();
    const int32_t ax = TradeTileCoordinate(pa[0], size);
    const int32_t ay = TradeTileCoordinate(pa[1], size);
    const int32_t bx = TradeTileCoordinate(pb[0], size);
    const int32_t by = TradeTileCoordinate(pb[1], size);
    // The first animal's sex is drawn and the rest alternate, so a batch of 5 holds 3 of one and 2
    // of the other.
    bool female = random->Rand(2u) == 0;
    for (int32_t i = 0; i < count; ++i)
    {
        ComponentEntity* animalEntity = new ComponentEntity(resource);
        if (AnimalComponent* animal = animalEntity->GetComponent<AnimalComponent>())
        {
            const float u = random->RandFloat();
            const float v = random->RandFloat();
            // Separate draws for the two axes spread the animals over the whole rectangle. The
            // differences are signed, so this works whichever corner is the larger.
            const Math::Vector3 position(pa[0] + u * (pb[0] - pa[0]), pa[1] + v * (pb[1] - pa[1]), 0.0f);
            animal->Place(position, random->RandFloatTol() * 180.0f, female);
            animal->ChangeFlags(0, AnimalComponent::FreeRoamingFlag);
            animal->roamX = static_cast<int16_t>(std::min(ax, bx));
            animal->roamY = static_cast<int16_t>(std::min(ay, by));
            // Both corner tiles belong to the roaming area, hence the added 1. Columns 12 and 9
            // give a start at 9 and a width of 4.
            animal->roamWidth = static_cast<int16_t>(std::abs(bx - ax) + 1);
            animal->roamHeight = static_cast<int16_t>(std::abs(by - ay) + 1);
            // Starting ages differ but stay within the first half of the lifespan, so no bought
            // animal arrives close to its end.
            animal->age = random->RandFloat() * 0.5f * animal->lifespan;
            animal->UpdateScale();
        }
        entities->AddEntity(animalEntity, resource->updateGroup);
        female = !female;
    }
}

void TradeComponent::RecordTrade()
{
    const TradeDescription* trade = GetTradeDescription();
    TownManager* town = RunningGame::GetTownManager();
    if (trade != nullptr && town != nullptr)
        town->RaiseDiseaseExposure(trade->exposure, trade->exposureMonths);
}

// Works through the automatic orders in list order: adds up what the stock is worth to this
// merchant, buys matching offers, and pays with stored goods. It needs the offers and
// merchantIndex of the current visit.
void TradeComponent::AutoTrade()
{
    // Exposure is raised before any order is examined, so a visit counts even if nothing changes
    // hands or there is no storage.
    RecordTrade();
    StorageComponent* storage = entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
    TownManager* town = RunningGame::GetTownManager();
    if (storage == nullptr)
        return;
    // What was bought of each resource, in the order first bought.
    struct Bought
    {
        ComponentDescription* resource;
        int32_t units;
    };
    // Purchases are held here until every order has been paid. Otherwise goods just bought would
    // count towards the budget of the next order and could be handed back as payment.
    Collection::Array<Bought> bought;
    Collection::Array<int32_t> matched;
    for (int32_t o = 0; o < autoOrders.GetCount(); ++o)
    {
        const AutoOrder& order = autoOrders[o];
        if (order.amount == 0)
            continue;
        // Worked out anew for each order, because paying for the previous one has lowered the
        // stock. Reserved units are left out: 30 in store with 10 reserved, at a value of 4, add
        // 80. The 64-bit sum keeps large stocks from overflowing.
        int64_t budget = 0;
        for (int32_t e = 0; e < storage->GetEntryCount(); ++e)
        {
            const StorageEntry& entry = storage->GetEntry(e);
            budget += static_cast<int64_t>(entry.amount - entry.reserved) * GetValue(entry.good.Get());
        }
        matched.Clear();
        int64_t available = 0;
        for (int32_t i = 0; i < offers.GetCount(); ++i)
        {
            if ((StorageComponent::FlagsOf(offers[i].resource.Get()) & order.flagMask) != 0)
            {
                matched.Add(i);
                // Counts only what earlier orders have left, since they lower the offer amounts as
                // they buy.
                available += offers[i].amount;
            }
        }
        int64_t spent = 0;
        int64_t units = 0;
        int32_t cursor = 0;
        // With no matching offer available is 0 and the loop does not start, which also keeps the
        // modulo below from dividing by 0. While units is below available, some matched offer
        // still has stock, so the cursor will reach it. The budget is compared before a price is
        // added: with a budget of 80 and a price of 30, buying ends after the third unit.
        while (units < available && units < order.amount && spent < budget)
        {
            Offer& offer = offers[matched[cursor]];
            if (offer.amount > 0)
            {
                spent += offer.price;
                ComponentDescription* resource = offer.resource.Get();
                int32_t k = 0;
                while (k < bought.GetCount() && bought[k].resource != resource)
                    ++k;
                if (k == bought.GetCount())
                    bought.Add(Bought{resource, 0});
                ++bought[k].units;
                --offer.amount;
                ++units;
            }
            // Takes one unit from each matched offer in turn rather than emptying the first.
            // Offers of 3 and 1 units with an order for 4 are bought as first, second, first,
            // first.
            cursor = (cursor + 1) % matched.GetCount();
        }

        // Payment is made in whole units, in storage order, until it covers the sum spent. A debt
        // of 20 paid in goods worth 7 takes three units, 21 in total.
        int64_t paid = 0;
        for (int32_t e = 0; e < storage->GetEntryCount() && paid < spent;)
        {
            const StorageEntry& entry = storage->GetEntry(e);
            ComponentDescription* good = entry.good.Get();
            const int32_t value = GetValue(good);
            int32_t free = entry.amount - entry.reserved;
            int32_t handed = 0;
            // Goods the merchant puts no value on are skipped, as handing them over would not
            // reduce the debt.
            while (value > 0 && free > 0 && paid < spent)
            {
                paid += value;
                if (town != nullptr)
                {
                    town->AddTradeValue(value);
                    town->AddUsed(good, 1);
                }
                --free;
                ++handed;
            }
            // Decided before RemoveAmount, which can change the entry. After a full hand-over the
            // index stays put, because the next entry may have moved into this place. If the entry
            // remains with 0 units instead, the next pass hands over nothing and moves on.
            const bool emptied = handed > 0 && handed >= entry.amount;
            if (handed > 0)
                storage->RemoveAmount(good, handed);
            if (!emptied)
                ++e;
        }
    }
    // Offers bought empty stay listed at 0 units, as the window's exchange leaves them.
    for (int32_t k = 0; k < bought.GetCount(); ++k)
    {
        if (town != nullptr)
            town->AddRawMaterialTemplate(bought[k].resource);
        // Only now do the purchases enter the storage, one addition per resource however many
        // orders bought it.
        storage->AddAmount(bought[k].resource, bought[k].units);
    }
}

// A resource without an entry reads as 0, the same as one whose amount was set to 0.
int32_t TradeComponent::GetOrderAmount(const ComponentDescription* resource) const
{
    const auto found = orderAmounts.Find(resource);
    return found.IsValid() ? found->value : 0;
}

void TradeComponent::SetOrderAmount(const ComponentDescription* resource, int32_t amount)
{
    if (resource == nullptr)
        return;
    auto found = orderAmounts.Insert(resource, amount);
    // The assignment makes the new amount hold even if the resource already had an entry.
    found->value = amount;
}

void TradeComponent::SendBoat()
{
    const TradeDescription* trade = GetTradeDescription();
    ComponentDescription* kind = trade != nullptr ? trade->boat.Get() : nullptr;
    EntityManager* entities = TradeEntities();
    StateMachine* machine = StateMachineComponent::MachineOf(entity);
    // Everything needed is tested before the entity is created, so a failure leaves no boat
    // behind.
    if (kind == nullptr || entities == nullptr || machine == nullptr)
    {
        // No boat can come: the next trader is timed instead.
        ScheduleNextTrader();
        return;
    }
    boat = new ComponentEntity(kind);
    // The target is set before the boat joins the entity manager, so it has its destination from
    // the start.
    if (BoatComponent* sailing = boat->GetComponent<BoatComponent>())
        sailing->SetTarget(entity);
    entities->AddEntity(boat, kind->updateGroup);
    machine->RequestState(StateArriving);
}

// ---------------------------------------------------------------------------------------------------------------------
// States

bool TradeComponent::OnEnterOperating(StateMachine&)
{
    WorkComponent* work = entity != nullptr ? entity->GetComponent<WorkComponent>() : nullptr;
    const WorkManager* works = RunningGame::GetWorkManager();
    // The work may be unknown to the manager although the workplace is active. It is then opened
    // again, so that a running post does not stay without trade work.
    const bool registered = work != nullptr && works != nullptr && works->Contains(work->workId);
    const WorkPlaceComponent* employer = entity != nullptr ? entity->GetComponent<WorkPlaceComponent>() : nullptr;
    if (!registered && employer != nullptr && employer->IsActive())
        OpenWork();
    // Each return to this state starts a new wait, whether the last boat traded or was lost.
    ScheduleNextTrader();
    return false;
}

bool TradeComponent::OnTickOperating(StateMachine&, const System::Time& elapsed)
{
    timer -= elapsed;
    // At 0 or below the wait is over. SendBoat then either asks for the arriving state or, if no
    // boat can be made, sets a new wait.
    if (timer > System::Time())
        return false;
    SendBoat();
    return false;
}

// Nothing is prepared because this state has no tick: it ends through a message from the boat or
// through removal.
bool TradeComponent::OnEnterArriving(StateMachine&)
{
    return true;
}

bool TradeComponent::OnArrivingMessage(StateMachine& machine, int32_t, int32_t message)
{
    if (message == MessageDocked)
    {
        const GameLoop* game = GameLoop::Get();
        if (game != nullptr && game->eventLog != nullptr)
            game->eventLog->AddEvent(EventLog::EventTrade, EventLog::KindTrade, entity);
        machine.RequestState(StateDocked);
        return true;
    }
    // The only other message registered for this state is MessageBoatLost. The pointer is dropped
    // so that nothing here reaches for the lost boat, and entering the operating state times the
    // next trader.
    boat = nullptr;
    machine.RequestState(StateOperating);
    return true;
}

bool TradeComponent::OnEnterDocked(StateMachine&)
{
    // The offers and the merchant must exist before AutoTrade runs, because it buys from the one
    // and values the stock by the other.
    GenerateOffers();
    timer = System::Time(VisitSeconds);
    if (autoTradeMode == AutoTradeOnDocking)
        AutoTrade();
    return true;
}

bool TradeComponent::OnTickDocked(StateMachine& machine, const System::Time& elapsed)
{
    timer -= elapsed;
    // An open trade window holds the boat past the end of its visit. The timer keeps running
    // meanwhile, so the boat leaves on the first tick after the window closes.
    if (timer <= System::Time() && !windowOpen)
        machine.RequestState(StateOperating);
    return true;
}

bool TradeComponent::OnExitDocked(StateMachine&)
{
    // Trading on departure has to come first: the lines below clear the offers and the merchant
    // that AutoTrade works with.
    if (autoTradeMode == AutoTradeOnLeaving)
        AutoTrade();
    if (StateMachine* sailing = StateMachineComponent::MachineOf(boat))
        sailing->SendMessage(BoatComponent::MessageLeave);
    // The boat sails off on its own: it names the post no more, which may be gone before the boat is.
    if (BoatComponent* leaving = boat != nullptr ? boat->GetComponent<BoatComponent>() : nullptr)
        leaving->tradePost = nullptr;
    boat = nullptr;
    offers.Clear();
    merchantIndex = NoMerchant;
    return true;
}

bool TradeComponent::OnDockedMessage(StateMachine& machine, int32_t, int32_t)
{
    machine.RequestState(StateOperating);
    // The change is applied within this handler instead of being left pending as in OnTickDocked,
    // so a dismissal takes effect during the call.
    machine.ApplyPending();
    return true;
}

// Shared by all three states, so it must also cope with a post that has no boat or merchant. It
// gives up the town entry and the boat as RemoveFromWorld does, and ends the visit too.
void TradeComponent::OnLeaveForRemoval(StateMachine&, int32_t, int32_t)
{
    if (TownManager* town = RunningGame::GetTownManager())
        town->RemoveTrade(entity);
    SendBoatAway();
    offers.Clear();
    merchantIndex = NoMerchant;
}

// ---------------------------------------------------------------------------------------------------------------------
// Stored form

void TradeComponent::PersistOrderAmounts(IO::Serializer& serializer)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    // Written by resource path, so that a game is stored the same way on every run.
    Collection::Array<const ComponentDescription*> keys;
    for (auto entry = orderAmounts.GetFirst(); entry.IsValid(); entry.Next())
        keys.Add(entry->key);
    // Null keys sort before the others and are equal to each other, which gives the sort a
    // consistent order without calling GetPath on null.
    std::stable_sort(keys.GetData(), keys.GetData() + keys.GetCount(),
                     [](const ComponentDescription* a, const ComponentDescription* b) {
                         if (a == nullptr || b == nullptr)
                             return a == nullptr && b != nullptr;
                         return a->GetPath() < b->GetPath();
                     });
    int32_t count = keys.GetCount();
    if (!serializer.SerializeCount(count, StoredOrderAmountSize, sizeof(const ComponentDescription*) * 4))
        return;
    // The old amounts are dropped only after the count has been accepted. The keys gathered above
    // belong to the old map and are not used when reading.
    if (reading)
        orderAmounts.Clear();
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        Object::ExternalPtr<ComponentDescription> resource(reading ? nullptr : const_cast<ComponentDescription*>(keys[i]));
        int32_t amount = reading ? 0 : GetOrderAmount(keys[i]);
        resource.Serialize(serializer);
        serializer.Serialize(amount);
        // The amount has already been read at this point, so skipping a resource that did not
        // resolve loses only that entry and leaves the stream at the next one.
        if (reading && !serializer.HasFailed() && resource.Get() != nullptr)
            orderAmounts.Insert(resource.Get(), amount);
    }
}

void TradeComponent::PersistMerchants(IO::Serializer& serializer)
{
    SerializeRecords(serializer, merchants, StoredMerchantSize, [&serializer](MerchantState& merchant) {
        serializer.Serialize(merchant.name);
        SerializeResourceList(serializer, merchant.requested);
        serializer.Serialize(merchant.requestMode);
    });
}

void TradeComponent::PersistAutoOrders(IO::Serializer& serializer)
{
    SerializeRecords(serializer, autoOrders, StoredAutoOrderSize, [&serializer](AutoOrder& order) {
        serializer.Serialize(order.flagMask);
        serializer.Serialize(order.amount);
        serializer.Serialize(order.category);
    });
}

// The base component's data comes first, then this component's fields in a fixed order, and only a
// successful read goes on to the adjustments at the end.
void TradeComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    SerializeRecords(serializer, offers, StoredOfferSize, [&serializer](Offer& offer) {
        offer.resource.Serialize(serializer);
        serializer.Serialize(offer.price);
        serializer.Serialize(offer.amount);
    });
    serializer.Serialize(merchantIndex);
    PersistOrderAmounts(serializer);
    PersistMerchants(serializer);
    PersistAutoOrders(serializer);
    serializer.Serialize(autoTradeMode);
    timer.Serialize(serializer);
    serializer.Serialize(windowOpen);
    Object::InternalPtr<ComponentEntity> storedBoat(boat);
    storedBoat.Serialize(serializer);
    // The boat is stored through a temporary reference, and this assignment is what hands the
    // loaded boat to the member.
    boat = storedBoat.Get();
    serializer.Serialize(controlOn);
    if (!reading || serializer.HasFailed())
        return;
    // The trade window is closed in a game just loaded: a docked trader may leave again.
    windowOpen = false;
    const TradeDescription* trade = GetTradeDescription();
    const int32_t kinds = trade != nullptr ? trade->merchants.GetCount() : 0;
    // The description may have fewer merchants than when the game was stored. An index beyond them
    // becomes NoMerchant, which the other methods already handle.
    if (merchantIndex < 0 || merchantIndex >= kinds)
        merchantIndex = NoMerchant;
    // One state per merchant kind, as the description has them now.
    if (trade != nullptr)
        merchants.SetCount(kinds);
    const int32_t categories = trade != nullptr ? trade->categories.GetCount() : 0;
    for (int32_t j = 0; j < autoOrders.GetCount(); ++j)
    {
        // Unlike the merchant index, an order with an unknown category is not repaired but fails
        // the whole load. Without a description there are no categories, so any stored order
        // fails.
        if (autoOrders[j].category < 0 || autoOrders[j].category >= categories)
        {
            serializer.SetFailed();
            return;
        }
    }
}
