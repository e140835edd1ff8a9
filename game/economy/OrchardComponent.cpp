/*
 * Runs an orchard as a state machine that lays out a grid of tree slots on its footprint and
 * publishes the work of planting, tending, harvesting and cutting down. Ticks lead from idle
 * through planting to growing, then to harvesting or replanting and back, while the window's
 * controls reach the states as state machine messages. Reports of planting, picking and tending
 * come in through OnMessage by slot index and change the slots, which the ticks read to see
 * whether a job is done. Slots are checked against the tile map before they are counted, averaged
 * or stored, so a vanished tree turns up as a lost slot.
 */
#include "economy/OrchardComponent.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "economy/ClearArea.h"
#include "economy/ClearAreaComponent.h"
#include "economy/FieldWorks.h"
#include "economy/OrchardWorks.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "entity/StateTable.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/animals/AnimalArea.h"
#include "world/nature/FruitComponent.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(OrchardComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(OrchardDescription, Description);
STATE_TABLE_DEFINE(OrchardComponent);

namespace
{
    constexpr int32_t OrchardDescriptionBodyVersion = 0;
    // A stored slot's fewest bytes: the cell's, then the absent fruit and picked.
    constexpr uint32_t OrchardSlotExtraBytes = 1 + 1;
    // The cutting down's ClearArea: resources felled, the ground left as it is, piles picked up.
    constexpr bool CutDownResources = true;
    constexpr bool CutDownGround = false;
    constexpr bool CutDownPiles = true;
}

// NeverHarvested stands in for a year until the first harvest, so that CheckHarvest does not take
// the orchard for one already harvested this year.
OrchardComponent::OrchardComponent() : lastHarvestYear(NeverHarvested), node(this)
{
    ChangeFlags(Flags, ~Flags);
}

OrchardComponent::~OrchardComponent() {}

// Transitions and message handlers belong to the state added just before them, so the order of
// these calls is part of the table. A request for a state that is not listed here needs its
// transition added too.
int32_t OrchardComponent::RegisterStates()
{
    using Self = OrchardComponent;
    using Table = StateTable<Self>;
    Table::AddState(InitialState, &Self::EnterIdle, nullptr, &Self::TickIdle);
    Table::AddTransition(StateRemoval);
    Table::AddTransition(StatePlanting);
    Table::AddMessageHandler(MessagePlantNow, &Self::PlantNow);

    Table::AddState(StatePlanting, &Self::EnterPlanting, nullptr, &Self::TickPlanting);
    for (int32_t target : {StateRemoval, StateGrowing, StateCuttingDown})
        Table::AddTransition(target);
    Table::AddMessageHandler(MessageCutDown, &Self::CutDownNow);

    // Growing, replanting and cutting down withdraw their work through LeaveWork on the way out.
    // Planting and harvesting have no leave callback and clear theirs in the tick that finishes
    // them.
    Table::AddState(StateGrowing, &Self::EnterGrowing, nullptr, &Self::TickGrowing, &Self::LeaveWork);
    for (int32_t target : {StateRemoval, StateReplanting, StateHarvesting, StateCuttingDown})
        Table::AddTransition(target);
    Table::AddMessageHandler(MessageCutDown, &Self::CutDownNow);
    Table::AddMessageHandler(MessageHarvestNow, &Self::HarvestNow);

    Table::AddState(StateReplanting, &Self::EnterReplanting, nullptr, &Self::TickReplanting, &Self::LeaveWork);
    for (int32_t target : {StateRemoval, StateGrowing, StateHarvesting, StateCuttingDown})
        Table::AddTransition(target);
    Table::AddMessageHandler(MessageCutDown, &Self::CutDownNow);
    Table::AddMessageHandler(MessageHarvestNow, &Self::HarvestNow);

    Table::AddState(StateHarvesting, &Self::EnterHarvesting, nullptr, &Self::TickHarvesting);
    for (int32_t target : {StateRemoval, StateGrowing, StateCuttingDown})
        Table::AddTransition(target);
    Table::AddMessageHandler(MessageCutDown, &Self::CutDownNow);

    Table::AddState(StateCuttingDown, &Self::EnterCuttingDown, nullptr, &Self::TickCuttingDown, &Self::LeaveWork);
    Table::AddTransition(StateRemoval);
    Table::AddTransition(StatePlanting);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------------
// States

bool OrchardComponent::EnterIdle(StateMachine&)
{
    if (WorkPlaceComponent* place = entity->GetComponent<WorkPlaceComponent>())
        place->SetActive(false);
    // The work place's own enter of the state runs too.
    return false;
}

bool OrchardComponent::TickIdle(StateMachine& machine, const System::Time&)
{
    // Planting waits for a tree as the window offers it only with one.
    if (enabled && tree.Get() != nullptr)
        machine.RequestState(StatePlanting);
    return true;
}

// Unlike TickIdle this does not look at enabled, so an order to plant works on a disabled orchard
// as long as a tree is chosen.
bool OrchardComponent::PlantNow(StateMachine& machine, int32_t, int32_t)
{
    if (tree.Get() != nullptr)
        machine.RequestState(StatePlanting);
    return true;
}

bool OrchardComponent::EnterPlanting(StateMachine&)
{
    UpdateWorkplace();
    // The slots must be built before the footprint leaves the map, as BuildSlots yields none for a
    // footprint that is not placed. Building also discards the old slots, so planting after a
    // cutting down starts from a fresh grid.
    BuildSlots();
    if (MapComponent* footprint = entity->GetComponent<MapComponent>())
        footprint->RemoveFromMap();
    PublishWork(new PlantOrchard(entity, tree.Get()));
    return true;
}

bool OrchardComponent::TickPlanting(StateMachine& machine, const System::Time&)
{
    int32_t empty = 0;
    int32_t planted = 0;
    int32_t lost = 0;
    // Done when each slot is planted. With 12 slots, 11 planted and one lost keep the orchard
    // here, since a lost slot is not counted as planted.
    if (CountSlots(empty, planted, lost) == planted)
    {
        ClearWork();
        machine.RequestState(StateGrowing);
    }
    return true;
}

bool OrchardComponent::EnterGrowing(StateMachine& machine)
{
    // Gaps go first: with a lost slot no tending is published, as replanting brings its own work.
    // This also catches trees lost during a harvest, which returns here.
    if (HasLostSlot())
        machine.RequestState(StateReplanting);
    else
        PublishWork(new TendArea(entity, TendArea::KindOrchard));
    return true;
}

bool OrchardComponent::TickGrowing(StateMachine& machine, const System::Time&)
{
    ValidateSlots();
    // A due harvest wins over replanting; the lost slots are picked up when the harvest leads back
    // to growing.
    if (CheckHarvest())
        return true;
    if (HasLostSlot())
        machine.RequestState(StateReplanting);
    const GameLoop* game = GameLoop::Get();
    const int32_t month = game != nullptr && game->calendar != nullptr ? game->calendar->GetMonth() : 0;
    // Both end months belong to the season. EnterGrowing publishes tending whatever the month, so
    // this tick is what withdraws it out of season and publishes it again, once, when the season
    // returns.
    const bool season = month >= FirstTendingMonth && month <= LastTendingMonth;
    if (!season)
        ClearWork();
    else if (!HasWork())
        PublishWork(new TendArea(entity, TendArea::KindOrchard));
    return true;
}

// Publishes the same work as planting but keeps the slots, so that the surviving trees stay known.
// Calling BuildSlots here would forget them.
bool OrchardComponent::EnterReplanting(StateMachine&)
{
    PublishWork(new PlantOrchard(entity, tree.Get()));
    return true;
}

bool OrchardComponent::TickReplanting(StateMachine& machine, const System::Time&)
{
    ValidateSlots();
    if (CheckHarvest())
        return true;
    if (!HasLostSlot())
        machine.RequestState(StateGrowing);
    return true;
}

bool OrchardComponent::EnterHarvesting(StateMachine&)
{
    // Published before the footprint and map are looked up, so that lacking either skips only the
    // zoning below and not the harvest.
    PublishWork(new HarvestOrchard(entity));
    const MapComponent* footprint = entity->GetComponent<MapComponent>();
    TileMap* map = RunningGame::GetTileMap();
    if (footprint == nullptr || map == nullptr)
        return true;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    footprint->GetRect(x, y, width, height);
    map->SetZone(x, y, width, height, tree.Get());
    return true;
}

bool OrchardComponent::TickHarvesting(StateMachine& machine, const System::Time&)
{
    int32_t empty = 0;
    int32_t planted = 0;
    int32_t lost = 0;
    CountSlots(empty, planted, lost);
    // Picked slots are counted whatever their state, against the trees still planted. With 10
    // trees, 9 picked and the last one lost, planted drops to 9 and the harvest ends instead of
    // waiting for a tree that is gone. With nothing planted it ends at once, as 0 >= 0.
    int32_t picked = 0;
    for (int32_t i = 0; i < slots.GetCount(); ++i)
        picked += slots[i].picked ? 1 : 0;
    // A picked tree lost since still counts as picked.
    if (picked >= planted)
    {
        ClearWork();
        machine.RequestState(StateGrowing);
    }
    return true;
}

bool OrchardComponent::EnterCuttingDown(StateMachine&)
{
    // Planting and harvesting can lead here without having cleared their work, so it is withdrawn
    // before the clearing is published.
    ClearWork();
    const ClearAreaComponent* clearing = entity->GetComponent<ClearAreaComponent>();
    ComponentDescription* target = clearing != nullptr ? clearing->GetValues().resourceFilter.Get() : nullptr;
    PublishWork(new ClearArea(entity, target, CutDownResources, CutDownGround, CutDownPiles), CuttingDownMask);
    return true;
}

bool OrchardComponent::TickCuttingDown(StateMachine& machine, const System::Time&)
{
    const ClearAreaComponent* clearing = entity->GetComponent<ClearAreaComponent>();
    // Without a clearing component there is nothing to wait for, so the orchard goes straight on
    // to planting.
    if (clearing == nullptr || clearing->IsAreaClear())
        machine.RequestState(StatePlanting);
    return true;
}

bool OrchardComponent::LeaveWork(StateMachine&)
{
    ClearWork();
    return true;
}

bool OrchardComponent::CutDownNow(StateMachine& machine, int32_t, int32_t)
{
    machine.RequestState(StateCuttingDown);
    return true;
}

// Skips the tests of CheckHarvest, so neither ripeness, season nor enabled holds it back. The year
// is still recorded, which keeps the automatic harvest from following in the same year.
bool OrchardComponent::HarvestNow(StateMachine&, int32_t, int32_t)
{
    StartHarvest();
    return true;
}

// Starts the harvest at most once per calendar year, and returns true when it did so that the
// calling tick stops there. Within the picking months any fruit at all is enough; outside them the
// mean must exceed RipeFruit.
bool OrchardComponent::CheckHarvest()
{
    const GameLoop* game = GameLoop::Get();
    if (!enabled || game == nullptr || game->calendar == nullptr || game->calendar->GetYear() == lastHarvestYear)
        return false;
    const float mean = GetAverageFruit();
    const bool season = IsWarmSeason(FirstPickingMonth, LastPickingMonth) && mean > 0.0f;
    if (!season && !(mean > RipeFruit))
        return false;
    StartHarvest();
    return true;
}

void OrchardComponent::StartHarvest()
{
    StateMachineComponent* states = entity != nullptr ? entity->GetComponent<StateMachineComponent>() : nullptr;
    if (states != nullptr)
        states->machine.RequestState(StateHarvesting);
    // Marks left from the last harvest would make TickHarvesting see the new one as finished.
    for (int32_t i = 0; i < slots.GetCount(); ++i)
        slots[i].picked = false;
    const GameLoop* game = GameLoop::Get();
    if (game != nullptr && game->calendar != nullptr)
        lastHarvestYear = game->calendar->GetYear();
}

// Clears first, so a missing map or an unplaced footprint leaves the orchard with no slots rather
// than with old ones.
void OrchardComponent::BuildSlots()
{
    slots.Clear();
    const MapComponent* footprint = entity->GetComponent<MapComponent>();
    const TileMap* map = RunningGame::GetTileMap();
    if (footprint == nullptr || map == nullptr || !footprint->IsPlaced())
        return;
    const OrchardDescription& values = GetValues();
    // IsValid is checked only when a description is read, so spacings below 1 are raised to 1 here
    // as well.
    for (int32_t tile : GridTiles(*footprint, map->GetSize(), std::max(values.columnSpacing, 1),
                                  std::max(values.rowSpacing, 1)))
    {
        OrchardSlot slot;
        slot.tile = tile;
        slots.Add(slot);
    }
}

bool OrchardComponent::HasLostSlot()
{
    int32_t empty = 0;
    int32_t planted = 0;
    int32_t lost = 0;
    CountSlots(empty, planted, lost);
    return lost > 0;
}

// Falls back to a shared default description when the component has none of the right type, so
// callers need no null check.
const OrchardDescription& OrchardComponent::GetValues() const
{
    static const OrchardDescription defaults;
    const OrchardDescription* values = Object::ExternalPtr<OrchardDescription>::Cast(description);
    return values != nullptr ? *values : defaults;
}

// ---------------------------------------------------------------------------------------------------------------------
// Controls and messages

int32_t OrchardComponent::GetControlState(int32_t control)
{
    const bool chosen = tree.Get() != nullptr;
    int32_t empty = 0;
    int32_t planted = 0;
    int32_t lost = 0;
    // Counting validates the slots, so merely asking for a control's state can mark vanished trees
    // as lost.
    const int32_t count = CountSlots(empty, planted, lost);
    const int32_t state = GetOrchardState();
    switch (control)
    {
    case ControlPlant:
        // Offered before there are any slots, or when some are unplanted and no work is published:
        // 9 of 12 planted gives 1 without work and 0 with it.
        return chosen && (count == 0 || (!HasWork() && planted < count)) ? 1 : 0;
    case ControlHarvest:
    {
        const GameLoop* game = GameLoop::Get();
        const bool newYear = game != nullptr && game->calendar != nullptr &&
                             game->calendar->GetYear() != lastHarvestYear;
        return chosen && state == StateGrowing && newYear ? 1 : 0;
    }
    case ControlEnabled:
        // Two independent bits, so the window can tell a missing tree from a switched-off orchard.
        return (chosen ? ControlHasTree : 0) | (enabled ? ControlIsEnabled : 0);
    case ControlCutDown:
        return planted > 0 && state != StateCuttingDown ? 1 : 0;
    default:
        return 0;
    }
}

void OrchardComponent::ToggleControl(int32_t control)
{
    StateMachineComponent* states = entity != nullptr ? entity->GetComponent<StateMachineComponent>() : nullptr;
    // Handled before the null check, since switching the orchard on or off needs no state machine.
    if (control == ControlEnabled)
    {
        enabled = !enabled;
        UpdateWorkplace();
        return;
    }
    if (states == nullptr)
        return;
    if (control == ControlPlant)
        states->machine.SendMessage(MessagePlantNow);
    else if (control == ControlHarvest)
        states->machine.SendMessage(MessageHarvestNow);
    else if (control == ControlCutDown)
        states->machine.SendMessage(MessageCutDown);
}

int32_t OrchardComponent::SlotIndex(int32_t element) const
{
    return element >= 0 && element < slots.GetCount() ? element : -1;
}

// The first argument is the slot's index. An index outside the slots, such as 12 with 12 slots,
// becomes -1 and the message is dropped.
void OrchardComponent::OnMessage(int32_t message, ComponentEntity*, int32_t first, int32_t)
{
    const int32_t index = SlotIndex(first);
    const TileMap* map = index >= 0 ? MapHolding(slots[index].tile) : nullptr;
    if (map == nullptr)
        return;
    OrchardSlot& slot = slots[index];
    ComponentEntity* occupant = map->GetOccupant(slot.tile);
    if (message == MessagePlanted)
    {
        NaturalResourceComponent* natural =
            occupant != nullptr ? occupant->GetComponent<NaturalResourceComponent>() : nullptr;
        // The slot becomes planted only if a natural resource really stands on its tile; otherwise
        // it keeps its state and still counts as unplanted. The fruit may be null, for a tree
        // without any.
        if (natural == nullptr)
            return;
        slot.state = SlotPlanted;
        slot.treeEntity = occupant;
        slot.treeResource = natural;
        slot.fruit = occupant->GetComponent<FruitComponent>();
        return;
    }
    if (message == MessagePicked)
    {
        // Marked even when the tree is gone, so that the harvest can still reach its end. A picked
        // slot then goes on to the ripening step below like a tended one, starting again from
        // zero.
        slot.picked = true;
        if (slot.fruit != nullptr && slot.treeEntity != nullptr)
        {
            slot.fruit->ripeness = 0.0f;
            slot.fruit->picked = true;
        }
    }
    else if (message != MessageTended)
        return;
    if (FruitComponent* fruit = occupant != nullptr ? occupant->GetComponent<FruitComponent>() : nullptr)
        fruit->AdvanceRipeness(GetValues().tendFactor);
}

// ---------------------------------------------------------------------------------------------------------------------
// Slots

float OrchardComponent::GetAverageFruit()
{
    // Avoids dividing by zero.
    if (slots.GetCount() == 0)
        return 0.0f;
    ValidateSlots();
    float sum = 0.0f;
    for (int32_t i = 0; i < slots.GetCount(); ++i)
    {
        if (slots[i].state == SlotPlanted && slots[i].fruit != nullptr)
            sum += std::min(slots[i].fruit->ripeness, 1.0f);
    }
    // Divides by all slots, so empty and lost ones pull the mean down, and ripeness above 1 counts
    // as 1. Four slots with ripeness 1.4 and 0.6, one lost and one without fruit give (1.0 + 0.6)
    // / 4 = 0.4.
    return sum / static_cast<float>(slots.GetCount());
}

int32_t OrchardComponent::CountSlots(int32_t& empty, int32_t& planted, int32_t& lost)
{
    ValidateSlots();
    return CountCells(slots, empty, planted, lost);
}

void OrchardComponent::Initialize()
{
    tree = nullptr;
}

// Moves slots from planted to lost and never back; that takes a MessagePlanted. The picked mark is
// kept, as TickHarvesting relies on it. Without a map nothing can be checked, so the slots stay as
// they are.
void OrchardComponent::ValidateSlots()
{
    const TileMap* map = RunningGame::GetTileMap();
    if (map == nullptr)
        return;
    for (int32_t i = 0; i < slots.GetCount(); ++i)
    {
        OrchardSlot& slot = slots[i];
        if (slot.state != SlotPlanted || IsStillPlanted(*map, slot.tile, slot.treeEntity))
            continue;
        // The pointers are dropped together with the state, so that no later step reaches a tree
        // that is gone.
        slot.state = SlotLost;
        slot.treeEntity = nullptr;
        slot.treeResource = nullptr;
        slot.fruit = nullptr;
    }
}

void OrchardComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    // Keeps references to vanished trees out of the stored slots.
    if (!reading)
        ValidateSlots();
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(enabled);
    serializer.Serialize(lastHarvestYear);
    int32_t count = slots.GetCount();
    // The fewest bytes a slot can take let the serializer hold the count against the data before
    // room is made for the slots.
    if (serializer.SerializeCount(count, StoredCellBytes + OrchardSlotExtraBytes, sizeof(OrchardSlot)))
    {
        if (reading)
            slots.SetCount(count);
        const int32_t mapSize = reading ? AnimalArea::RunningMapSize() : 0;
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
        {
            OrchardSlot& slot = slots[i];
            SerializeCell(serializer, slot.tile, slot.state, slot.treeEntity, slot.treeResource, mapSize);
            // The wrapper serves both directions, so after reading its result has to be copied
            // back into the slot.
            Object::InternalPtr<FruitComponent> fruit(slot.fruit);
            fruit.Serialize(serializer);
            serializer.Serialize(slot.picked);
            if (reading)
                slot.fruit = fruit.Get();
        }
    }
    ComponentDescription::SerializeReference(serializer, tree);
    // A block that failed partway may have left half-read slots, so slots and tree are dropped
    // together. The enabled flag and the harvest year are not reset.
    if (reading && serializer.HasFailed())
    {
        slots.Clear();
        tree = nullptr;
    }
}

OrchardDescription::OrchardDescription()
    : columnSpacing(DefaultSpacing), rowSpacing(DefaultSpacing), tendFactor(0.0f)
{
}

OrchardDescription::~OrchardDescription() {}

bool OrchardDescription::IsValid() const
{
    // The finite test is needed because infinity would pass the comparison with zero.
    return columnSpacing >= 1 && rowSpacing >= 1 && std::isfinite(tendFactor) && tendFactor >= 0.0f;
}

bool OrchardDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, OrchardDescriptionBodyVersion);
    serializer.Serialize(columnSpacing);
    serializer.Serialize(rowSpacing);
    serializer.Serialize(tendFactor);
    // Only reading is checked: a stored spacing of 0 fails the load, while writing passes the
    // values through as they are.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

// Returns the description to its defaults at the same address, so pointers to it still point at a
// live object.
Object::External* OrchardDescription::Reconstruct()
{
    this->~OrchardDescription();
    return new (this) OrchardDescription();
}

// Ends the object without freeing its memory, which stays with the caller.
void OrchardDescription::Destruct()
{
    this->~OrchardDescription();
}

// Builds on the memory without destroying what is there, so a live object must go through Destruct
// first.
Object::External* OrchardDescription::Construct()
{
    return new (this) OrchardDescription();
}

uint32_t OrchardDescription::GetComponentType() const
{
    return OrchardComponent::TypeId();
}
