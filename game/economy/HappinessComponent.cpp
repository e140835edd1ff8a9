/*
 * Lets a building spread happiness over the tiles around it while its conditions hold, and uses up
 * stored goods as visitors come. The state handlers compare CanProvide with the providing flag and
 * call StartProviding or StopProviding when the two differ. Those two change the map's coverage
 * and the town's list together, and the flag keeps each start paired with one stop. The
 * description supplies the kind, the staff and goods conditions and the goods' flags; the radius
 * comes from a separate RadiusDescription.
 */
#include "economy/HappinessComponent.h"

#include "economy/OperatingStates.h"
#include "economy/StorageComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "interface/tools/ToolDescriptions.h"
#include "io/Serializer.h"
#include "world/tilemap/TileMap.h"
#include "io/Stream.h"
#include "object/ExternalPtr.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(HappinessComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(HappinessDescription, Description);
STATE_TABLE_DEFINE(HappinessComponent);

HappinessComponent::HappinessComponent() : providing(false), node(this)
{
    ChangeFlags(Flags, 0);
}

HappinessComponent::~HappinessComponent() {}

int32_t HappinessComponent::RegisterStates()
{
    using Table = StateTable<HappinessComponent>;
    // Operating and StateProducing share their handlers, so a change between them neither starts
    // nor stops anything by itself. AddTransition names only a target, so its place after an
    // AddState call matters.
    Table::AddState(OperatingStates::Operating, &HappinessComponent::OnEnterProviding, nullptr,
                    &HappinessComponent::OnTickProviding);
    Table::AddTransition(OperatingStates::RemovalOrdered);
    Table::AddState(StateProducing, &HappinessComponent::OnEnterProviding, nullptr,
                    &HappinessComponent::OnTickProviding);
    Table::AddTransition(OperatingStates::RemovalOrdered);
    Table::AddState(OperatingStates::RemovalOrdered, &HappinessComponent::OnEnterRemovalOrdered);
    for (int32_t target : OperatingStates::Later)
        Table::AddTransition(target);
    return 1;
}

bool HappinessComponent::OnEnterProviding(StateMachine&)
{
    // Entering only starts; stopping is left to the tick. The flag test keeps a second entry from
    // adding the coverage twice.
    if (!providing && CanProvide())
        StartProviding();
    return false;
}

bool HappinessComponent::OnTickProviding(StateMachine&, const System::Time&)
{
    // Conditions such as staff and goods can change at any time, so they are worked out again on
    // each tick and acted on only when the answer differs from the flag.
    const bool can = CanProvide();
    if (!providing && can)
        StartProviding();
    else if (providing && !can)
        StopProviding();
    return false;
}

bool HappinessComponent::OnEnterRemovalOrdered(StateMachine&)
{
    if (providing)
        StopProviding();
    return false;
}

void HappinessComponent::RemoveFromWorld()
{
    // A building may leave the world without an order for removal. After such an order the flag is
    // already false, so the coverage is not taken off twice.
    if (providing)
        StopProviding();
}

const HappinessDescription* HappinessComponent::GetValues() const
{
    return Object::ExternalPtr<HappinessDescription>::Cast(description);
}

uint32_t HappinessComponent::GetKind() const
{
    const HappinessDescription* values = GetValues();
    return values != nullptr ? values->kind : HappinessDescription::TilesOnlyKind;
}

bool HappinessComponent::IsAvailable() const
{
    // A building without a HappinessDescription counts as TilesOnlyKind, so it can cover tiles and
    // yet is never available here.
    return GetKind() != HappinessDescription::TilesOnlyKind && providing;
}

const RadiusDescription* HappinessComponent::GetRadius() const
{
    const ComponentDescription* kind = entity != nullptr ? entity->componentDescription.Get() : nullptr;
    return kind != nullptr ? kind->GetDescription<RadiusDescription>() : nullptr;
}

bool HappinessComponent::CanProvide() const
{
    // Without a footprint and a radius it could cover no tiles: it never provides.
    if (entity == nullptr || entity->GetComponent<MapComponent>() == nullptr || GetRadius() == nullptr)
        return false;
    const HappinessDescription* values = GetValues();
    if (values == nullptr || values->kind == HappinessDescription::TilesOnlyKind)
        return true;
    if (values->needsStaff)
    {
        // The staff condition binds only buildings that have a WorkPlaceComponent; without one it
        // is passed over. With one, there must be a worker and the workplace must be active.
        const WorkPlaceComponent* staff = entity->GetComponent<WorkPlaceComponent>();
        if (staff != nullptr && (staff->GetWorkerCount() == 0 || !staff->IsActive()))
            return false;
    }
    if (!values->needsGoods)
        return true;
    const StorageComponent* storage = entity->GetComponent<StorageComponent>();
    for (int32_t i = 0; storage != nullptr && i < storage->GetEntryCount(); ++i)
    {
        if ((StorageComponent::FlagsOf(storage->GetEntry(i).good.Get()) & values->goodsFlags) != 0)
            return true;
    }
    return false;
}

void HappinessComponent::SetCoverage(int32_t delta)
{
    TileMap* map = RunningGame::GetTileMap();
    const MapComponent* footprint = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    const RadiusDescription* radius = GetRadius();
    if (map == nullptr || footprint == nullptr || radius == nullptr)
        return;
    const uint32_t kind = GetKind();
    // Kinds below TilesOnlyKind are used directly as counter numbers; that kind and anything above
    // it share the one other counter.
    const int32_t counter = kind < HappinessDescription::TilesOnlyKind ? static_cast<int32_t>(kind)
                                                                       : TileMap::OtherHappinessCoverage;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    footprint->GetRect(x, y, width, height);
    // The centre is worked out in whole tiles: x 10 and width 3 give 11, width 4 gives 12. Centre,
    // radius and counter are found anew on each call, so they must be the same at the stop as at
    // the start for -1 to cancel +1.
    map->AddCoverage(counter, x + width / 2, y + height / 2, radius->radius, delta);
}

void HappinessComponent::StartProviding()
{
    SetCoverage(1);
    OperatingStates::TellTown<Component>(&TownManager::AddHappiness, this);
    providing = true;
}

void HappinessComponent::StopProviding()
{
    // Undoes StartProviding in reverse order. Callers test the flag first, as nothing here does.
    OperatingStates::TellTown<Component>(&TownManager::RemoveHappiness, this);
    SetCoverage(-1);
    providing = false;
}

void HappinessComponent::OnMessage(int32_t message, ComponentEntity*, int32_t, int32_t)
{
    const HappinessDescription* values = GetValues();
    if (message != MessageVisit || values == nullptr || !values->needsGoods || entity == nullptr)
        return;
    StorageComponent* storage = entity->GetComponent<StorageComponent>();
    for (int32_t i = 0; storage != nullptr && i < storage->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = storage->GetEntry(i);
        // Reserved units are left alone: an entry with amount 3 and 3 reserved is skipped, one
        // with 4 gives up a unit. A visit takes one unit from the first entry that fits.
        if ((StorageComponent::FlagsOf(entry.good.Get()) & values->goodsFlags) == 0 || entry.amount <= entry.reserved)
            continue;
        // The entry is a reference into the storage, so the good is copied out before RemoveAmount
        // changes that storage; AddUsed still needs it.
        const Object::ExternalPtr<ComponentDescription> good = entry.good;
        storage->RemoveAmount(good.Get(), 1);
        if (TownManager* town = RunningGame::GetTownManager())
            town->AddUsed(good.Get(), 1);
        return;
    }
}

void HappinessComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    // With the flag restored as true, the handlers do not call StartProviding again after loading.
    serializer.Serialize(providing);
}

HappinessDescription::HappinessDescription()
    : kind(TilesOnlyKind), needsStaff(false), needsGoods(false), goodsFlags(0), visitMargin(0)
{
}

HappinessDescription::~HappinessDescription() {}

bool HappinessDescription::Serialize(IO::Stream& stream)
{
    // The order of these calls is the stored layout, for reading and writing alike.
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(kind);
    serializer.Serialize(needsStaff);
    serializer.Serialize(needsGoods);
    serializer.Serialize(goodsFlags);
    serializer.Serialize(visitMargin);
    return !serializer.HasFailed();
}

uint32_t HappinessDescription::GetComponentType() const
{
    return HappinessComponent::TypeId();
}
