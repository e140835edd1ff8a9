#pragma once

#include "collection/Array.h"
#include "entity/ControllerComponent.h"

#include <cstdint>
#include <vector>

namespace IO
{
    class Serializer;
}

class ComponentEntity;
class MapComponent;
class NaturalResourceComponent;
class TileMap;
class Work;

// What a crop field and an orchard share: cells of their footprint (a field's tiles, an orchard's slots), each a map
// tile a citizen plants and whose occupant the area then follows; one Work at a time through the entity's
// WorkComponent; a work place open while the area is switched on; and the entity's state machine, which runs the
// area through the states and orders below. Each kind adds its own states, messages and controls.
class PlantedAreaComponent : public ControllerComponent
{
public:
    // The state an area starts in: fallow or idle, nothing planted.
    static constexpr int32_t InitialState = 2;
    // The states both kinds have.
    static constexpr int32_t StateRemoval = 3;
    static constexpr int32_t StatePlanting = 9;
    static constexpr int32_t StateGrowing = 10;
    static constexpr int32_t StateHarvesting = 11;
    // The state-machine messages that order planting and harvesting at once.
    static constexpr int32_t MessagePlantNow = 3;
    static constexpr int32_t MessageHarvestNow = 4;
    // The component message of a task that planted a cell, with the cell's index as first value.
    static constexpr int32_t MessagePlanted = 0;
    // The controls both kinds have: order planting, order harvesting, switch on and off.
    static constexpr int32_t ControlPlant = 0;
    static constexpr int32_t ControlHarvest = 1;
    static constexpr int32_t ControlEnabled = 2;
    // The bit of the ControlEnabled state that says the area is switched on.
    static constexpr int32_t ControlIsEnabled = 2;
    // The category mask the area's Works are registered under.
    static constexpr int32_t WorkMask = 1;
    // The least temperature of a season's planting or picking.
    static constexpr float SeasonTemperature = 33.0f;

    // What has become of one cell.
    enum CellState : int32_t
    {
        CellEmpty = 0,    // nothing planted yet
        CellPlanted = 1,  // its plant stands on it
        CellGone = 2,     // its plant is gone (harvested, lost or given up)
    };

    bool enabled;

protected:
    // A stored cell's shared part's fewest bytes: tile, state and two absent references.
    static constexpr uint32_t StoredCellBytes = 4 + 4 + 1 + 1;

    // Switched off.
    PlantedAreaComponent();
    ~PlantedAreaComponent() override;

    // Registers the work through the entity's WorkComponent under the mask with a new priority; without a
    // WorkComponent the work is deleted.
    void PublishWork(Work* work, int32_t mask = WorkMask);
    void ClearWork();
    bool HasWork() const;
    // Opens or closes the entity's work place by the enabled flag.
    void UpdateWorkplace();
    // The state of the entity's state machine (pending, else current); StateMachine::NoState without one.
    int32_t GetAreaState() const;
    // Switched on, the calendar's month within [firstMonth, lastMonth] and the temperature at least
    // SeasonTemperature.
    bool IsWarmSeason(int32_t firstMonth, int32_t lastMonth) const;

    // The tiles of the placed footprint's grid on a map of the size: one every columnSpacing columns and rowSpacing
    // rows (both at least 1), row by row from the footprint's first corner.
    static std::vector<int32_t> GridTiles(const MapComponent& footprint, int32_t mapSize, int32_t columnSpacing,
                                          int32_t rowSpacing);
    // The running tile map when the tile lies on it; else null.
    static const TileMap* MapHolding(int32_t tile);
    // Whether the planted entity is still the occupant of its tile on the map, with a natural resource.
    static bool IsStillPlanted(const TileMap& map, int32_t tile, const ComponentEntity* planted);
    // The number of cells, with the counts of empty, planted and gone ones.
    template <typename Cell>
    static int32_t CountCells(const Collection::Array<Cell>& cells, int32_t& empty, int32_t& planted, int32_t& gone);
    // A stored cell's shared part: i32 tile, i32 state, the planted entity and its natural resource (persisted-object
    // references). Read, a tile off the map of the size (when it is above 0) or a state outside the three fails the
    // serializer.
    static void SerializeCell(IO::Serializer& serializer, int32_t& tile, int32_t& state, ComponentEntity*& planted,
                              NaturalResourceComponent*& resource, int32_t mapSize);
};

template <typename Cell>
int32_t PlantedAreaComponent::CountCells(const Collection::Array<Cell>& cells, int32_t& empty, int32_t& planted,
                                         int32_t& gone)
{
    empty = 0;
    planted = 0;
    gone = 0;
    for (int32_t i = 0; i < cells.GetCount(); ++i)
    {
        const int32_t state = cells[i].state;
        empty += state == CellEmpty ? 1 : 0;
        planted += state == CellPlanted ? 1 : 0;
        gone += state == CellGone ? 1 : 0;
    }
    return cells.GetCount();
}
