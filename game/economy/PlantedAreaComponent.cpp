/*
 * Gives planted areas their shared tools: publishing one Work, reading the state machine, judging
 * the season, laying out cells and storing them. GridTiles fixes the tile of each cell,
 * IsStillPlanted tells whether its plant still stands there, and SerializeCell saves the pair with
 * the cell's state. The enabled flag is shared by UpdateWorkplace, which passes it to the work
 * place, and IsWarmSeason, which is false while it is off. PublishWork and ClearWork need the
 * component to be attached to an entity; the queries accept a missing one.
 */
#include "economy/PlantedAreaComponent.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "economy/Work.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/animals/AnimalArea.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>

PlantedAreaComponent::PlantedAreaComponent() : enabled(false) {}

PlantedAreaComponent::~PlantedAreaComponent() {}

// Takes ownership of the work: it goes to the WorkComponent or is deleted here, so the caller must
// not delete it, nor use it afterwards unless it knows a WorkComponent exists.
void PlantedAreaComponent::PublishWork(Work* work, int32_t mask)
{
    if (WorkComponent* place = entity->GetComponent<WorkComponent>())
        place->SetWork(mask, false, work);
    else
        delete work;
}

void PlantedAreaComponent::ClearWork()
{
    if (WorkComponent* place = entity->GetComponent<WorkComponent>())
        place->ClearWork();
}

bool PlantedAreaComponent::HasWork() const
{
    const WorkComponent* place = entity != nullptr ? entity->GetComponent<WorkComponent>() : nullptr;
    return place != nullptr && place->GetWork() != nullptr;
}

void PlantedAreaComponent::UpdateWorkplace()
{
    if (WorkPlaceComponent* place = entity != nullptr ? entity->GetComponent<WorkPlaceComponent>() : nullptr)
        place->SetActive(enabled);
}

int32_t PlantedAreaComponent::GetAreaState() const
{
    const StateMachineComponent* states = entity != nullptr ? entity->GetComponent<StateMachineComponent>() : nullptr;
    return states != nullptr ? states->machine.GetState() : StateMachine::NoState;
}

bool PlantedAreaComponent::IsWarmSeason(int32_t firstMonth, int32_t lastMonth) const
{
    const GameLoop* game = GameLoop::Get();
    float temperature = 0.0f;
    // The temperature is filled in by the last test of this chain, so it is meaningful only once
    // the whole condition has passed.
    if (!enabled || game == nullptr || game->calendar == nullptr || !GrowthComponent::GetTemperature(temperature))
        return false;
    const int32_t month = game->calendar->GetMonth();
    // Both months count as inside. The range does not wrap round the year: 10 to 2 would match no
    // month.
    return temperature >= SeasonTemperature && month >= firstMonth && month <= lastMonth;
}

std::vector<int32_t> PlantedAreaComponent::GridTiles(const MapComponent& footprint, int32_t mapSize,
                                                     int32_t columnSpacing, int32_t rowSpacing)
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    footprint.GetRect(x, y, width, height);
    // Rounds up, so a last partial step still gets a column. A width of 7 with spacing 3 gives (7
    // + 2) / 3 = 3 columns, at offsets 0, 3 and 6.
    const int32_t columns = (width + columnSpacing - 1) / columnSpacing;
    const int32_t rows = (height + rowSpacing - 1) / rowSpacing;
    std::vector<int32_t> tiles;
    // A negative product is raised to 0 first, as the cast to an unsigned size would turn it into
    // a huge reservation.
    tiles.reserve(static_cast<size_t>(std::max(columns * rows, 0)));
    for (int32_t row = 0; row < rows; ++row)
    {
        // With a map size of 100 and a corner at (10, 5), row 1 at spacing 2 and column 2 at
        // spacing 3 give 7 * 100 + 10 + 6 = 716.
        for (int32_t column = 0; column < columns; ++column)
            tiles.push_back((y + row * rowSpacing) * mapSize + x + column * columnSpacing);
    }
    return tiles;
}

const TileMap* PlantedAreaComponent::MapHolding(int32_t tile)
{
    const TileMap* map = RunningGame::GetTileMap();
    return map != nullptr && tile >= 0 && tile < map->GetTileCount() ? map : nullptr;
}

bool PlantedAreaComponent::IsStillPlanted(const TileMap& map, int32_t tile, const ComponentEntity* planted)
{
    const bool onMap = tile >= 0 && tile < map.GetTileCount();
    const ComponentEntity* occupant = onMap ? map.GetOccupant(tile) : nullptr;
    // The planted pointer is compared and never followed; the component is read from the occupant
    // the map reports.
    return occupant != nullptr && occupant == planted && occupant->GetComponent<NaturalResourceComponent>() != nullptr;
}

void PlantedAreaComponent::SerializeCell(IO::Serializer& serializer, int32_t& tile, int32_t& state,
                                         ComponentEntity*& planted, NaturalResourceComponent*& resource,
                                         int32_t mapSize)
{
    serializer.Serialize(tile);
    serializer.Serialize(state);
    Object::InternalPtr<ComponentEntity> storedEntity(planted);
    storedEntity.Serialize(serializer);
    Object::InternalPtr<NaturalResourceComponent> storedResource(resource);
    storedResource.Serialize(serializer);
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
        return;
    planted = storedEntity.Get();
    resource = storedResource.Get();
    // Without a map size a tile has no upper bound to be checked against, so just negative ones
    // are refused.
    const bool onMap = tile >= 0 && (mapSize <= 0 || AnimalArea::IsTileOnMap(tile, mapSize));
    if (!onMap || state < CellEmpty || state > CellGone)
        serializer.SetFailed();
}
