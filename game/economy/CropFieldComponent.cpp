/*
 * Runs a crop field through its yearly cycle as a state machine: fallow, planting, growing,
 * harvesting, then clearing. Planting builds one record per tile of the footprint, and the states
 * publish area works for the workers and watch the counts of empty, planted and done tiles to
 * decide when to move on. Messages report planted and tended tiles by record index, while
 * ValidateTiles notices crops that have gone from the map and marks their tiles done. That
 * validation is what moves a harvest forward, so the counts and the average growth run it first.
 */
#include "economy/CropFieldComponent.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "economy/FieldWorks.h"
#include "economy/RawMaterialComponent.h"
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
#include "system/Random.h"
#include "system/Time.h"
#include "world/animals/AnimalArea.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(CropFieldComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(CropFieldDescription, Description);
STATE_TABLE_DEFINE(CropFieldComponent);

namespace
{
    constexpr int32_t CropFieldDescriptionBodyVersion = 0;

    // A yield spacing below this plants every tile with the flag.
    constexpr int32_t FieldLeastSpacing = 1;
}

CropFieldComponent::CropFieldComponent() : yields(true), node(this)
{
    ChangeFlags(Flags, ~Flags);
}

CropFieldComponent::~CropFieldComponent() {}

// AddTransition and AddMessageHandler name no state: they apply to the state added just before
// them, so these lines cannot be reordered freely. Each state here can go to removal, and
// planting, growing and harvesting can all go straight to clearing.
int32_t CropFieldComponent::RegisterStates()
{
    using Table = StateTable<CropFieldComponent>;
    Table::AddState(InitialState, &CropFieldComponent::EnterFallow, nullptr, &CropFieldComponent::TickFallow);
    Table::AddTransition(StateRemoval);
    Table::AddTransition(StatePlanting);
    // The order to plant is handled only while fallow, as the order to harvest is handled only
    // while growing.
    Table::AddMessageHandler(MessagePlantNow, &CropFieldComponent::PlantNow);
    Table::AddState(StatePlanting, &CropFieldComponent::EnterPlanting, nullptr, &CropFieldComponent::TickPlanting);
    Table::AddTransition(StateRemoval);
    Table::AddTransition(StateGrowing);
    Table::AddTransition(StateClearing);
    Table::AddState(StateGrowing, &CropFieldComponent::EnterGrowing, nullptr, &CropFieldComponent::TickGrowing,
                    &CropFieldComponent::ExitGrowing);
    Table::AddTransition(StateRemoval);
    Table::AddTransition(StateClearing);
    Table::AddTransition(StateHarvesting);
    Table::AddMessageHandler(MessageHarvestNow, &CropFieldComponent::HarvestNow);
    Table::AddState(StateHarvesting, &CropFieldComponent::EnterHarvesting, nullptr,
                    &CropFieldComponent::TickHarvesting);
    Table::AddTransition(StateRemoval);
    Table::AddTransition(StateClearing);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------------
// States

bool CropFieldComponent::EnterFallow(StateMachine&)
{
    UpdateWorkplace();
    // The work place's own enter of the state runs too.
    return false;
}

bool CropFieldComponent::TickFallow(StateMachine& machine, const System::Time&)
{
    // The season runs from the first month of the year to the last planting month; CanPlant also
    // holds the field back while no crop is chosen.
    if (IsWarmSeason(0, LastPlantingMonth) && CanPlant())
        machine.RequestState(StatePlanting);
    return true;
}

// Planting by hand skips the season test of TickFallow but still needs a crop and a placed
// footprint.
bool CropFieldComponent::PlantNow(StateMachine& machine, int32_t, int32_t)
{
    UpdateWorkplace();
    if (CanPlant())
        machine.RequestState(StatePlanting);
    return true;
}

bool CropFieldComponent::EnterPlanting(StateMachine&)
{
    // Must come before the footprint leaves the map, because BuildTiles relies on CanPlant, which
    // requires the footprint to be placed. The tile list must also exist before the planting work
    // is published.
    BuildTiles();
    if (MapComponent* footprint = entity->GetComponent<MapComponent>())
        footprint->RemoveFromMap();
    PublishWork(new PlantArea(entity, crop.Get()));
    return true;
}

bool CropFieldComponent::TickPlanting(StateMachine& machine, const System::Time&)
{
    int32_t empty = 0;
    int32_t planted = 0;
    int32_t done = 0;
    const int32_t count = CountTiles(empty, planted, done);
    // Tested before the count of empty tiles, because a field with every tile done has no empty
    // ones either and would otherwise go on to growing. Of 12 tiles, 12 done lead to clearing, 9
    // planted and 3 done to growing, and a single empty one keeps the field planting. A field with
    // no records has 0 done of 0 and is cleared as well.
    if (done == count)
    {
        ClearWork();
        machine.RequestState(StateClearing);
    }
    else if (empty == 0)
    {
        ClearWork();
        machine.RequestState(StateGrowing);
    }
    return true;
}

bool CropFieldComponent::EnterGrowing(StateMachine&)
{
    PublishWork(new TendArea(entity, TendArea::KindCropField));
    return true;
}

bool CropFieldComponent::TickGrowing(StateMachine& machine, const System::Time&)
{
    int32_t empty = 0;
    int32_t planted = 0;
    int32_t done = 0;
    if (CountTiles(empty, planted, done) == done)
        machine.RequestState(StateClearing);
    // A disabled field, or one whose crop drops nothing, does not start a harvest by itself and
    // waits here until its crops are gone.
    if (!enabled || !yields)
        return true;
    // A harvest asked for here replaces a clearing asked for above: the harvest finds every tile done and moves on.
    if (IsWarmSeason(FirstHarvestMonth, Calendar::MonthCount - 1) || GetAverageGrowth() > RipeGrowth)
        machine.RequestState(StateHarvesting);
    return true;
}

// Withdraws the tending work however growth ends, be it by harvest, clearing or removal, so the
// ticks need not do it.
bool CropFieldComponent::ExitGrowing(StateMachine&)
{
    ClearWork();
    return true;
}

// Checks neither season, growth, nor whether the field is enabled; the order of the player
// overrides them all.
bool CropFieldComponent::HarvestNow(StateMachine& machine, int32_t, int32_t)
{
    machine.RequestState(StateHarvesting);
    return true;
}

bool CropFieldComponent::EnterHarvesting(StateMachine&)
{
    PublishWork(new HarvestArea(entity));
    return true;
}

bool CropFieldComponent::TickHarvesting(StateMachine& machine, const System::Time&)
{
    int32_t empty = 0;
    int32_t planted = 0;
    int32_t done = 0;
    if (CountTiles(empty, planted, done) == done)
    {
        ClearWork();
        machine.RequestState(StateClearing);
    }
    return true;
}

// Makes the records from scratch and decides which tiles will yield. If planting is not possible
// the list stays empty, which TickPlanting takes as finished and sends to clearing.
void CropFieldComponent::BuildTiles()
{
    tiles.Clear();
    const MapComponent* footprint = entity->GetComponent<MapComponent>();
    const TileMap* map = RunningGame::GetTileMap();
    if (!CanPlant() || footprint == nullptr)
        return;
    for (int32_t tile : GridTiles(*footprint, map != nullptr ? map->GetSize() : 0, 1, 1))
    {
        FieldTile record;
        record.tile = tile;
        tiles.Add(record);
    }

    const ComponentDescription* kind = crop.Get();
    const NaturalResourceDescription* resource =
        kind != nullptr ? kind->GetDescription<NaturalResourceDescription>() : nullptr;
    const ComponentDescription* good = resource != nullptr ? resource->dropTemplate.Get() : nullptr;
    // Kept for the whole field: without a dropped good no tile is flagged and TickGrowing starts
    // no harvest.
    yields = good != nullptr;
    const RawMaterialDescription* material = RawMaterialDescription::Of(good);
    // The lower bound also protects the remainder below from a division by zero.
    const int32_t spacing = std::max(material != nullptr ? material->spare : FieldLeastSpacing, FieldLeastSpacing);
    const int32_t count = tiles.GetCount();
    std::vector<char> flags(static_cast<size_t>(count));
    for (int32_t m = 0; m < count; ++m)
        flags[static_cast<size_t>(m)] = yields && m % spacing == 0;
    // Swapping scatters the flags over the field but leaves their number unchanged. Without a
    // random generator they stay in the regular pattern.
    if (System::Random* random = RunningGame::GetRandom())
    {
        for (int32_t l = 0; l < count; ++l)
            std::swap(flags[static_cast<size_t>(l)], flags[random->Rand(static_cast<uint32_t>(count))]);
    }
    for (int32_t m = 0; m < count; ++m)
        tiles[m].yields = flags[static_cast<size_t>(m)] != 0;
}

bool CropFieldComponent::CanPlant() const
{
    const ComponentDescription* kind = crop.Get();
    const MapComponent* footprint = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    if (kind == nullptr || kind->GetDescription<NaturalResourceDescription>() == nullptr || footprint == nullptr)
        return false;
    // Widened before multiplying so that large sides cannot overflow 32 bits: 70000 by 70000 is
    // 4,900,000,000, beyond the 2,147,483,647 that fit. An area of exactly MaxTiles is still
    // allowed.
    const int64_t area = static_cast<int64_t>(footprint->width) * footprint->height;
    return footprint->IsPlaced() && area <= MaxTiles;
}

// ---------------------------------------------------------------------------------------------------------------------
// Controls and messages

int32_t CropFieldComponent::GetControlState(int32_t control)
{
    const bool chosen = crop.Get() != nullptr;
    switch (control)
    {
    case ControlPlant:
        return chosen && GetFieldState() == InitialState ? 1 : 0;
    case ControlHarvest:
        return chosen && GetFieldState() == StateGrowing ? 1 : 0;
    case ControlEnabled:
        return (chosen ? ControlHasCrop : 0) | (enabled ? ControlIsEnabled : 0);
    default:
        return 0;
    }
}

// Planting and harvesting go through the state machine as messages, so the current state decides
// about them; enabling changes the field directly and works without a state machine.
void CropFieldComponent::ToggleControl(int32_t control)
{
    StateMachineComponent* states = entity != nullptr ? entity->GetComponent<StateMachineComponent>() : nullptr;
    if (control == ControlPlant && states != nullptr)
        states->machine.SendMessage(MessagePlantNow);
    else if (control == ControlHarvest && states != nullptr)
        states->machine.SendMessage(MessageHarvestNow);
    else if (control == ControlEnabled)
    {
        enabled = !enabled;
        UpdateWorkplace();
    }
}

// Turns an element number from outside into a usable index, or -1 when the list has no such
// record, for instance after it was rebuilt smaller.
int32_t CropFieldComponent::RecordIndex(int32_t element) const
{
    return element >= 0 && element < tiles.GetCount() ? element : -1;
}

void CropFieldComponent::OnMessage(int32_t message, ComponentEntity*, int32_t first, int32_t)
{
    const int32_t index = RecordIndex(first);
    const TileMap* map = index >= 0 ? MapHolding(tiles[index].tile) : nullptr;
    // Reached with a bad element number too, so a message that matches no record is dropped before
    // any record is touched.
    if (map == nullptr)
        return;
    FieldTile& record = tiles[index];
    ComponentEntity* occupant = map->GetOccupant(record.tile);
    if (message == MessagePlanted)
    {
        NaturalResourceComponent* natural =
            occupant != nullptr ? occupant->GetComponent<NaturalResourceComponent>() : nullptr;
        // With no natural resource on the tile the record keeps its state, so a tile that was
        // empty still counts as empty and planting goes on.
        if (natural == nullptr)
            return;
        record.state = TilePlanted;
        // The entity is remembered so that ValidateTiles can later tell whether this same crop
        // still stands on the tile.
        record.cropEntity = occupant;
        record.cropResource = natural;
        // Carries the tile's flag from BuildTiles over to the crop, so only the crops on flagged
        // tiles are set to drop their good.
        natural->dropsMaterial = record.yields;
    }
    else if (message == MessageTended)
    {
        GrowthComponent* growth = occupant != nullptr ? occupant->GetComponent<GrowthComponent>() : nullptr;
        const CropFieldDescription* values = Object::ExternalPtr<CropFieldDescription>::Cast(description);
        if (growth != nullptr && values != nullptr)
            growth->AdvanceGrowth(values->tendFactor);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Tiles

float CropFieldComponent::GetAverageGrowth()
{
    if (tiles.GetCount() == 0)
        return 0.0f;
    // Clears the pointers of crops that are gone before the loop reads their amounts.
    ValidateTiles();
    float sum = 0.0f;
    for (int32_t i = 0; i < tiles.GetCount(); ++i)
    {
        // Capped at 1 so that an overgrown crop cannot make up for unripe ones.
        if (tiles[i].state == TilePlanted && tiles[i].cropResource != nullptr)
            sum += std::min(tiles[i].cropResource->amount, 1.0f);
    }
    return sum / static_cast<float>(tiles.GetCount());
}

// Gives up on the tiles not yet planted. The next TickPlanting then finds none empty and goes on
// to growing, or to clearing if nothing was planted at all.
void CropFieldComponent::FinishPlanting()
{
    if (GetFieldState() != StatePlanting)
        return;
    for (int32_t i = 0; i < tiles.GetCount(); ++i)
    {
        if (tiles[i].state == TileEmpty)
            tiles[i].state = TileDone;
    }
}

// The three counts are filled in by reference and the result is the total. Validating first may
// turn planted tiles into done ones.
int32_t CropFieldComponent::CountTiles(int32_t& empty, int32_t& planted, int32_t& done)
{
    ValidateTiles();
    return CountCells(tiles, empty, planted, done);
}

void CropFieldComponent::Initialize()
{
    crop = nullptr;
}

// Only planted records can change here, and only to done; they do not become empty again, so a
// harvested tile is not planted a second time in the same cycle. Without a map nothing can be
// checked and the records stay as they are.
void CropFieldComponent::ValidateTiles()
{
    const TileMap* map = RunningGame::GetTileMap();
    if (map == nullptr)
        return;
    for (int32_t i = 0; i < tiles.GetCount(); ++i)
    {
        FieldTile& record = tiles[i];
        if (record.state != TilePlanted || IsStillPlanted(*map, record.tile, record.cropEntity))
            continue;
        record.state = TileDone;
        // Both pointers are dropped together with the state, since the crop they name no longer
        // stands on the tile.
        record.cropEntity = nullptr;
        record.cropResource = nullptr;
    }
}

void CropFieldComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    // Keeps references to crops that have vanished since the last check from being written out.
    if (!reading)
        ValidateTiles();
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(enabled);
    serializer.Serialize(yields);
    ComponentDescription::SerializeReference(serializer, crop);
    int32_t count = tiles.GetCount();
    // A stored tile's fewest bytes: the cell's, then yields.
    if (serializer.SerializeCount(count, StoredCellBytes + 1, sizeof(FieldTile)))
    {
        if (reading)
            tiles.SetCount(count);
        const int32_t mapSize = reading ? AnimalArea::RunningMapSize() : 0;
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
        {
            FieldTile& record = tiles[i];
            SerializeCell(serializer, record.tile, record.state, record.cropEntity, record.cropResource, mapSize);
            serializer.Serialize(record.yields);
        }
    }
    // Crop and tiles belong together, so a failed read drops both instead of keeping a partly
    // filled list.
    if (reading && serializer.HasFailed())
    {
        crop = nullptr;
        tiles.Clear();
    }
}

CropFieldDescription::CropFieldDescription() : tendFactor(0.0f) {}

CropFieldDescription::~CropFieldDescription() {}

bool CropFieldDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, CropFieldDescriptionBodyVersion);
    serializer.Serialize(tendFactor);
    // Refuses infinities, values that are no number and negative factors when reading; 0 is
    // accepted. When writing, the value goes out unchecked.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !(std::isfinite(tendFactor) && tendFactor >= 0.0f))
        serializer.SetFailed();
    return !serializer.HasFailed();
}

// Resets the object to its defaults at the same address by ending the old one and building a new
// one in its memory, without allocating.
Object::External* CropFieldDescription::Reconstruct()
{
    this->~CropFieldDescription();
    return new (this) CropFieldDescription();
}

// Runs the destructor alone; the memory is not freed and can be filled again by Construct.
void CropFieldDescription::Destruct()
{
    this->~CropFieldDescription();
}

// Expects memory with no live object in it, since the constructor runs over whatever is there
// without destroying it first.
Object::External* CropFieldDescription::Construct()
{
    return new (this) CropFieldDescription();
}

uint32_t CropFieldDescription::GetComponentType() const
{
    return CropFieldComponent::TypeId();
}
