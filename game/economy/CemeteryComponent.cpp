/*
 * Lays out a cemetery's burial plots as tile indexes and puts tombstones on them. AddToWorld
 * derives the plots from the footprint, its rotation and the gate, and entering the operating
 * state then clears their tiles, so the layout has to exist by that time. Whether a plot is taken
 * is stored nowhere here: it is read from the tile map's occupants whenever a free plot or a count
 * is wanted. The town hears of the cemetery when it starts operating and again when it is removed.
 */
#include "economy/CemeteryComponent.h"

#include "economy/OperatingStates.h"
#include "economy/TombstoneComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/MultiObjectComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "world/animals/AnimalArea.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(CemeteryComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(CemeteryDescription, Description);
STATE_TABLE_DEFINE(CemeteryComponent);

namespace
{
    // Rotations whose footprint runs across: the rows of plots follow the footprint's columns.
    bool CemeteryTurnedAcross(int32_t rotation)
    {
        // Just these two exact values count as turned; 0, 180 and anything else use the upright
        // layout.
        return rotation == 90 || rotation == 270;
    }
}

CemeteryComponent::CemeteryComponent() : plots(), node(this)
{
    ChangeFlags(Flags, ~Flags);
}

CemeteryComponent::~CemeteryComponent() {}

CemeteryDescription* CemeteryComponent::GetCemeteryDescription() const
{
    return Object::ExternalPtr<CemeteryDescription>::Cast(description);
}

int32_t CemeteryComponent::RegisterStates()
{
    OperatingStates::Declare<CemeteryComponent>(&CemeteryComponent::OnEnterOperating, nullptr,
                                                &CemeteryComponent::OnEnterRemovalOrdered);
    return 1;
}

Collection::Array<int32_t> CemeteryComponent::LayOutPlots(int32_t x, int32_t y, int32_t width, int32_t height,
                                                          int32_t rotation, int32_t gateX, int32_t gateY,
                                                          int32_t mapSize)
{
    Collection::Array<int32_t> laid;
    const bool across = CemeteryTurnedAcross(rotation);
    // Rows run every second tile along one side; the plots of a row run along the other, but for the aisle.
    const int32_t rows = across ? width : height;
    const int32_t perRow = across ? height : width;
    // The gate's distance from the footprint's edge along the row, used as the index of the first
    // plot left out. AisleWidth plots from there on are skipped in every row.
    const int32_t aisle = across ? gateY - y : gateX - x;
    for (int32_t row = 0; row < rows - 2; row += 2)
    {
        for (int32_t plot = 0; plot < perRow - 2; ++plot)
        {
            if (plot >= aisle && plot < aisle + AisleWidth)
                continue;
            const int32_t column = across ? x + 1 + row : x + 1 + plot;
            const int32_t line = across ? y + 1 + plot : y + 1 + row;
            laid.Add(line * mapSize + column);
        }
    }
    return laid;
}

// Replaces the whole list when the cemetery has a placed footprint and a map is running; otherwise
// the plots stay as they were, for example as read by Persist.
void CemeteryComponent::AddToWorld()
{
    const MapComponent* footprint = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    const TileMap* map = RunningGame::GetTileMap();
    if (footprint == nullptr || !footprint->IsPlaced() || map == nullptr)
        return;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    footprint->GetRect(x, y, width, height);
    // Without a gate the aisle lies before the first plot and leaves every plot in.
    int32_t gateX = x - 1 - AisleWidth;
    // The aisle offset becomes -1 - AisleWidth, so the skipped range ends below index 0 and no
    // plot falls into it.
    int32_t gateY = y - 1 - AisleWidth;
    const MultiObjectComponent* pieces = entity->GetComponent<MultiObjectComponent>();
    // The first piece is taken for the gate, so the order of the pieces matters.
    const ComponentEntity* gate = pieces != nullptr && pieces->children.GetCount() > 0 ? pieces->children[0] : nullptr;
    const MapComponent* gateFootprint = gate != nullptr ? gate->GetComponent<MapComponent>() : nullptr;
    if (gateFootprint != nullptr && gateFootprint->IsPlaced())
    {
        int32_t gateWidth = 0;
        int32_t gateHeight = 0;
        gateFootprint->GetRect(gateX, gateY, gateWidth, gateHeight);
    }
    plots = LayOutPlots(x, y, width, height, footprint->GetRotation(), gateX, gateY, map->GetSize());
}

// An ordered removal has already told the town through OnEnterRemovalOrdered, so the same cemetery
// can be reported as removed twice.
void CemeteryComponent::RemoveFromWorld()
{
    OperatingStates::TellTown<Component>(&TownManager::RemoveCemetery, this);
}

// Leaves the tile without an occupant and as flat ground. It does not check the tile; both callers
// do so beforehand.
void CemeteryComponent::PreparePlot(TileMap& map, int32_t tile)
{
    map.SetOccupantAt(nullptr, TileMap::FlatGround, tile);
}

// Clears all plots at once, so that whatever stood on the site is gone before the first burial.
bool CemeteryComponent::OnEnterOperating(StateMachine&)
{
    OperatingStates::TellTown<Component>(&TownManager::AddCemetery, this);
    if (TileMap* map = RunningGame::GetTileMap())
    {
        for (int32_t i = 0; i < plots.GetCount(); ++i)
        {
            if (plots[i] >= 0 && plots[i] < map->GetTileCount())
                PreparePlot(*map, plots[i]);
        }
    }
    return false;
}

bool CemeteryComponent::OnEnterRemovalOrdered(StateMachine&)
{
    OperatingStates::TellTown<Component>(&TownManager::RemoveCemetery, this);
    return false;
}

// Looks for the tombstone component, not for any occupant: a plot with something else on it still
// counts as free, and PlaceTombstone clears it.
bool CemeteryComponent::HoldsTombstone(const TileMap& map, int32_t tile) const
{
    if (tile < 0 || tile >= map.GetTileCount())
        return false;
    const ComponentEntity* occupant = map.GetOccupant(tile);
    return occupant != nullptr && occupant->GetComponent<TombstoneComponent>() != nullptr;
}

// Returns an index into plots, not a tile, while PlaceTombstone expects the tile, so the caller
// has to look it up. NoPlot means that the plots are full, that there are none or that no map is
// running.
int32_t CemeteryComponent::FindFreePlot() const
{
    System::Random* random = RunningGame::GetRandom();
    const int32_t count = plots.GetCount();
    const int32_t start = random != nullptr ? static_cast<int32_t>(random->Rand(static_cast<uint32_t>(count))) : 0;
    const TileMap* map = RunningGame::GetTileMap();
    if (count == 0 || map == nullptr)
        return NoPlot;
    for (int32_t k = 0; k < count; ++k)
    {
        // Starts at a random plot and wraps round, visiting each plot once: with 6 plots and start
        // 4 the order is 4, 5, 0, 1, 2, 3.
        const int32_t index = (start + k) % count;
        if (!HoldsTombstone(*map, plots[index]))
            return index;
    }
    return NoPlot;
}

int32_t CemeteryComponent::CountTombstones() const
{
    const TileMap* map = RunningGame::GetTileMap();
    int32_t count = 0;
    for (int32_t i = 0; map != nullptr && i < plots.GetCount(); ++i)
        count += HoldsTombstone(*map, plots[i]) ? 1 : 0;
    return count;
}

ComponentEntity* CemeteryComponent::PlaceTombstone(int32_t tile)
{
    TileMap* map = RunningGame::GetTileMap();
    const CemeteryDescription* cemetery = GetCemeteryDescription();
    ComponentDescription* kind = cemetery != nullptr ? cemetery->tombstoneTemplate.Get() : nullptr;
    EntityManager* manager = entity != nullptr ? entity->manager : nullptr;
    // Everything that can refuse the burial is tested before the tile is touched, so a null result
    // leaves the map unchanged.
    if (map == nullptr || kind == nullptr || manager == nullptr || tile < 0 || tile >= map->GetTileCount())
        return nullptr;
    PreparePlot(*map, tile);
    ComponentEntity* tombstone = new ComponentEntity(kind);
    const MapComponent* footprint = entity->GetComponent<MapComponent>();
    // The stone gets its tile and the cemetery's rotation before it joins the entity manager, and
    // so never enters there without a position.
    if (TombstoneComponent* stone = tombstone->GetComponent<TombstoneComponent>())
        stone->Place(tile, footprint != nullptr ? footprint->GetRotation() : 0);
    manager->AddEntity(tombstone, kind->updateGroup);
    return tombstone;
}

// The plots are checked on reading alone. One bad tile discards the whole list and fails the
// block.
void CemeteryComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(plots);
    if (serializer.GetDirection() != IO::Stream::DirectionRead || serializer.HasFailed())
        return;
    // The tiles of the map the game is read onto (its size is known before its tile map is read).
    const int32_t mapSize = AnimalArea::RunningMapSize();
    for (int32_t i = 0; i < plots.GetCount(); ++i)
    {
        // When the map size is not known, just negative tiles can be refused.
        if (plots[i] < 0 || (mapSize > 0 && !AnimalArea::IsTileOnMap(plots[i], mapSize)))
        {
            plots.SetCount(0);
            serializer.SetFailed();
            return;
        }
    }
}

CemeteryDescription::CemeteryDescription() : tombstoneTemplate() {}

CemeteryDescription::~CemeteryDescription() {}

// One call serves both directions; a reference that cannot be read shows up in the serializer's
// failure state and becomes the result.
bool CemeteryDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    ComponentDescription::SerializeReference(serializer, tombstoneTemplate);
    return !serializer.HasFailed();
}

uint32_t CemeteryDescription::GetComponentType() const { return CemeteryComponent::TypeId(); }
