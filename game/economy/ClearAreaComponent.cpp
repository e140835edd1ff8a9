/*
 * Takes an entity's footprint from occupied to cleared through its state machine. Entering a
 * clearing state removes occupants outright or posts a ClearArea work on the entity's
 * WorkComponent; CheckClear then polls the footprint, and leaving the state withdraws the work.
 * The levelled state flattens the terrain and moves straight on to the cleared state, which
 * announces the result. ClearAreaDescription supplies the switches for all of this, with defaults
 * when the entity has none. A second, smaller controller destroys its own entity when that entity
 * reaches the cleared state.
 */
#include "economy/ClearAreaComponent.h"

#include "economy/BuildComponent.h"
#include "economy/ClearArea.h"
#include "economy/RawMaterialComponent.h"
#include "economy/WorkComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "entity/StateMachine.h"
#include "entity/StateTable.h"
#include "io/Serializer.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ClearAreaComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(ClearAreaDescription, Description);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ClearResourceComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(ClearResourceDescription, Description);
STATE_TABLE_DEFINE(ClearAreaComponent);
STATE_TABLE_DEFINE(ClearResourceComponent);

namespace
{
    constexpr int32_t ClearAreaDescriptionBodyVersion = 0;
    constexpr int32_t ClearAreaDefaultSpare = -1;

    // The entity's placed footprint; false without one or without a running tile map.
    bool ClearFootprint(const ComponentEntity* entity, const MapComponent*& map, TileMap*& tiles)
    {
        // Both outputs are written even when the result is false, so callers may use them only
        // after a true result. A negative x or y counts as not placed.
        map = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
        tiles = RunningGame::GetTileMap();
        return map != nullptr && tiles != nullptr && map->x >= 0 && map->y >= 0;
    }

    // Calls visit with each occupant of the footprint's tiles on the map that is not the entity.
    template <typename Visit>
    void ForEachFootprintOccupant(const ComponentEntity* entity, Visit visit)
    {
        const MapComponent* map = nullptr;
        TileMap* tiles = nullptr;
        if (!ClearFootprint(entity, map, tiles))
            return;
        const int32_t size = tiles->GetSize();
        // Only the far edges need clipping, as a placed footprint starts at 0 or above. With map
        // size 128, x 126 and width 4, columns 126 and 127 are visited.
        for (int32_t y = map->y; y < map->y + map->height && y < size; ++y)
        {
            for (int32_t x = map->x; x < map->x + map->width && x < size; ++x)
            {
                ComponentEntity* occupant = tiles->GetOccupant(y * size + x);
                // The visit is per tile: an occupant found on four tiles is visited four times, so
                // visitors must cope with repeats.
                if (occupant != nullptr && occupant != entity)
                    visit(occupant);
            }
        }
    }
}

ClearAreaComponent::ClearAreaComponent() : occupiedAtStart(0), node(this)
{
    ChangeFlags(Flags, ~Flags);
}

ClearAreaComponent::~ClearAreaComponent() {}

int32_t ClearAreaComponent::RegisterStates()
{
    using Table = StateTable<ClearAreaComponent>;
    // Both clearing states run the same callbacks and differ only in number. AddTransition names
    // just the target, so it belongs to the state added right before it and the order of these
    // calls matters.
    for (int32_t clearing : {StateClearing, StateClearingAgain})
    {
        Table::AddState(clearing, &ClearAreaComponent::StartClearing, nullptr, &ClearAreaComponent::CheckClear,
                        &ClearAreaComponent::EndClearing);
        Table::AddTransition(StateLevelled);
        Table::AddTransition(StateRemovalOrdered);
    }
    Table::AddState(StateLevelled, &ClearAreaComponent::EnterLevelled);
    Table::AddTransition(StateCleared);
    Table::AddTransition(StateRemovalOrdered);
    Table::AddState(StateCleared, &ClearAreaComponent::EnterCleared);
    Table::AddTransition(StateRemovalOrdered);
    return 1;
}

ClearAreaDescription* ClearAreaComponent::GetClearAreaDescription() const
{
    return Object::ExternalPtr<ClearAreaDescription>::Cast(description);
}

// Lets callers read the settings without a null check. The fallback is a single shared object
// built on first use, holding the constructor's defaults.
const ClearAreaDescription& ClearAreaComponent::GetValues() const
{
    static const ClearAreaDescription defaults;
    const ClearAreaDescription* values = GetClearAreaDescription();
    return values != nullptr ? *values : defaults;
}

bool ClearAreaComponent::IsAreaClear() const
{
    const MapComponent* map = nullptr;
    TileMap* tiles = nullptr;
    // Without a placed footprint there is nothing to wait for, so the area counts as clear and the
    // states move on.
    if (!ClearFootprint(entity, map, tiles))
        return true;
    const ClearAreaDescription& values = GetValues();
    const bool roadsClear = !values.clearGround || tiles->IsRectFreeOfRoads(map->x, map->y, map->width, map->height);
    // When piles are not picked up they may stay lying, so only resources of the filter's kind are
    // looked for; waiting for empty tiles could then last forever. In the other cases any occupant
    // except the entity itself keeps the area unclear, including a pile left by a felled resource.
    if (values.clearResources && !values.pickUpPiles)
        return roadsClear &&
               tiles->IsRectClearOfResources(map->x, map->y, map->width, map->height, values.resourceFilter.Get());
    return roadsClear && CountOccupiedTiles() == 0;
}

// Counts tiles, not entities: one occupant found on four tiles adds 4.
int32_t ClearAreaComponent::CountOccupiedTiles() const
{
    int32_t count = 0;
    ForEachFootprintOccupant(entity, [&count](ComponentEntity*) { ++count; });
    return count;
}

void ClearAreaComponent::RemoveOccupants()
{
    ForEachFootprintOccupant(entity, [](ComponentEntity* occupant) {
        // The same occupant can come up again on its next tile; the removed check keeps it from
        // being destroyed twice.
        if (!occupant->IsRemoved() && occupant->manager != nullptr)
            occupant->manager->DestroyEntity(occupant);
    });
}

void ClearAreaComponent::LevelGround()
{
    if (!GetValues().levelGround)
        return;
    const MapComponent* map = nullptr;
    TileMap* tiles = nullptr;
    // The second corner is the start plus the extent: x 10 with width 4 passes 10 and 14, although
    // the last tile column is 13.
    if (ClearFootprint(entity, map, tiles))
        tiles->UpdateTerrainHeights(map->x, map->y, map->x + map->width, map->y + map->height);
    // Sent even when there was no footprint to level, but not when the description turns levelling
    // off, because that returns above.
    if (entity != nullptr)
        entity->BroadcastEvent(EventGroundLevelled);
}

// Removal comes before the test, so an area emptied outright skips the work and goes directly to
// the levelled state.
bool ClearAreaComponent::StartClearing(StateMachine& machine)
{
    const ClearAreaDescription& values = GetValues();
    if (BuildComponent::IsZeroCost() || values.removeOccupants)
        RemoveOccupants();
    if (IsAreaClear())
    {
        machine.RequestState(StateLevelled);
        return true;
    }
    // Taken after any removal, so it counts just what the workers face. It is not updated when the
    // area was already clear.
    occupiedAtStart = CountOccupiedTiles();
    // The entity cannot be null here, since IsAreaClear reports true for a null one. Without a
    // WorkComponent no work is posted, and the state still waits for CheckClear to find the area
    // clear.
    if (WorkComponent* work = entity->GetComponent<WorkComponent>())
        work->SetWork(GetWorkMask(), values.keepPriority,
                      new ClearArea(entity, values.resourceFilter.Get(), values.clearResources, values.clearGround,
                                    values.pickUpPiles));
    return true;
}

// Collects the job categories the felling falls under by following each occupant's kind to its
// resource description, the good it drops and that good's flag. An occupant with a gap in that
// chain adds nothing, and repeats do no harm because the flags are combined with a bitwise or.
uint32_t ClearAreaComponent::GetWorkMask() const
{
    uint32_t mask = RawMaterialDescription::NoCategoryMask;
    ForEachFootprintOccupant(entity, [&mask](ComponentEntity* occupant) {
        const ComponentDescription* kind = occupant->componentDescription.Get();
        const NaturalResourceDescription* resource =
            kind != nullptr ? kind->GetDescription<NaturalResourceDescription>() : nullptr;
        const ComponentDescription* yield = resource != nullptr ? resource->dropTemplate.Get() : nullptr;
        const RawMaterialDescription* good =
            yield != nullptr ? yield->GetDescription<RawMaterialDescription>() : nullptr;
        // The felling's job category: wood, else iron, else stone.
        if (good != nullptr)
            mask |= good->GetBuildingMaterialFlag();
    });
    return mask;
}

// ClearArea never reports itself finished, so this repeated test is what ends the clearing.
// Requesting the next state also leads to EndClearing, which withdraws the work.
bool ClearAreaComponent::CheckClear(StateMachine& machine, const System::Time&)
{
    if (IsAreaClear())
        machine.RequestState(StateLevelled);
    return false;
}

// Runs on the way out to either target, levelled or removal ordered. There may be no work to
// withdraw, for instance when StartClearing found the area clear at once.
bool ClearAreaComponent::EndClearing(StateMachine&)
{
    WorkComponent* work = entity != nullptr ? entity->GetComponent<WorkComponent>() : nullptr;
    if (work != nullptr && work->GetWork() != nullptr)
        work->ClearWork();
    return true;
}

// A pass-through state: the ground is levelled before the next state is requested, so listeners
// hear of the levelling before they hear that the area is cleared.
bool ClearAreaComponent::EnterLevelled(StateMachine& machine)
{
    LevelGround();
    machine.RequestState(StateCleared);
    return true;
}

bool ClearAreaComponent::EnterCleared(StateMachine&)
{
    if (entity != nullptr)
        entity->BroadcastEvent(EventAreaCleared);
    return true;
}

void ClearAreaComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(occupiedAtStart);
}

ClearResourceComponent::ClearResourceComponent() : node(this)
{
    ChangeFlags(Flags, ~Flags);
}

ClearResourceComponent::~ClearResourceComponent() {}

// The cleared state is the only one this controller acts on; the earlier clearing states have no
// callbacks here.
int32_t ClearResourceComponent::RegisterStates()
{
    using Table = StateTable<ClearResourceComponent>;
    Table::AddState(StateCleared, &ClearResourceComponent::EnterCleared);
    Table::AddTransition(StateRemovalOrdered);
    return 1;
}

bool ClearResourceComponent::EnterCleared(StateMachine&)
{
    // An entity already removed, or one without a manager, is left as it is.
    if (entity != nullptr && !entity->IsRemoved() && entity->manager != nullptr)
        entity->manager->DestroyEntity(entity);
    return true;
}

void ClearResourceComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    // The block has no fields, but opening it still puts its version in the stream, so it has to
    // stay for stored data to line up.
    IO::Serializer serializer(stream, BlockVersion);
}

// These values matter beyond new descriptions: GetValues falls back on them for an entity without
// a ClearAreaDescription.
ClearAreaDescription::ClearAreaDescription()
    : clearResources(true),
      clearGround(false),
      pickUpPiles(true),
      keepPriority(false),
      levelGround(true),
      removeOccupants(false),
      spare(ClearAreaDefaultSpare)
{
}

ClearAreaDescription::~ClearAreaDescription() {}

// Reading and writing share this one sequence, so the order of the calls is the stored layout.
// Swapping two of the bools would still read without an error but exchange their meaning.
bool ClearAreaDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ClearAreaDescriptionBodyVersion);
    resourceFilter.Serialize(serializer);
    serializer.Serialize(clearResources);
    serializer.Serialize(clearGround);
    serializer.Serialize(pickUpPiles);
    serializer.Serialize(keepPriority);
    serializer.Serialize(levelGround);
    serializer.Serialize(removeOccupants);
    serializer.Serialize(spare);
    return !serializer.HasFailed();
}

// Resets the object to its defaults in the same memory, so its address stays the same. The old
// members must be destroyed first, or whatever they hold would never be released.
Object::External* ClearAreaDescription::Reconstruct()
{
    this->~ClearAreaDescription();
    return new (this) ClearAreaDescription();
}

// Ends the object's lifetime only; the memory is not freed here.
void ClearAreaDescription::Destruct()
{
    this->~ClearAreaDescription();
}

// Builds over the memory without destroying anything first, so it must not be called on a live
// object; Reconstruct is for that.
Object::External* ClearAreaDescription::Construct()
{
    return new (this) ClearAreaDescription();
}

uint32_t ClearAreaDescription::GetComponentType() const
{
    return ClearAreaComponent::TypeId();
}
