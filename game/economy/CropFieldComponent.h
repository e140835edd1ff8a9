#pragma once

#include "collection/Array.h"
#include "economy/PlantedAreaComponent.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace System
{
    class Time;
}

class ComponentDescription;
class ComponentEntity;
class NaturalResourceComponent;
class StateMachine;
class Work;

// A field on which one chosen crop is planted in spring, tended while it grows and harvested when it is ripe or the
// season is late, with one record per tile of its footprint. Its states: 2 fallow, 9 planting (a PlantArea), 10
// growing (a TendArea), 11 harvesting (a HarvestArea); state 3 (removal) and 21 (clearing, back to 2) belong to the
// entity's other controllers. The citizens' tasks report through messages: 0 a crop planted on the record given,
// 1 a record tended. The crop window chooses the crop, switches the field on and off and orders planting or
// harvesting at once (the controls).
//
// Stored form: the controller's part, then (tiles validated first) one serializer block of version 0: enabled and
// yields (bools), the crop (resource reference), the tiles as an i32 count and per tile: i32 tile, i32 state, the
// crop entity and the crop resource (persisted-object references), yields (bool). A crop of another class, references
// of the wrong classes, a tile off the map or a state outside 0 to 2 fail the block.
class CropFieldComponent : public PlantedAreaComponent
{
    REFLECTED_TYPE(CropFieldComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize;
    static constexpr int32_t BlockVersion = 0;
    // Clearing the field after the harvest, back to fallow; the entity's other controllers run it.
    static constexpr int32_t StateClearing = 21;
    // The component message of a tended record, with its index as first value.
    static constexpr int32_t MessageTended = 1;
    // The bit of the ControlEnabled state that says a crop is chosen.
    static constexpr int32_t ControlHasCrop = 1;
    // The most tiles a field may plant: a work's task names its tiles by 16-bit record indices.
    static constexpr int32_t MaxTiles = 0xFFFF;
    // Where spring and autumn lie: planting starts in months 0 to LastPlantingMonth, harvesting from
    // FirstHarvestMonth on, each only at a temperature of at least SeasonTemperature.
    static constexpr int32_t LastPlantingMonth = 2;
    static constexpr int32_t FirstHarvestMonth = 6;
    // The mean growth above which a field is ripe.
    static constexpr float RipeGrowth = 0.99f;

    // What has become of one tile of the field.
    enum TileState : int32_t
    {
        TileEmpty = CellEmpty,      // not planted yet
        TilePlanted = CellPlanted,  // the crop grows on it
        TileDone = CellGone,        // harvested, lost or given up
    };

    // One tile of the footprint, in row order from the footprint's first corner.
    struct FieldTile
    {
        int32_t tile = 0;  // index on the tile map
        int32_t state = TileEmpty;
        ComponentEntity* cropEntity = nullptr;               // while planted; not owned
        NaturalResourceComponent* cropResource = nullptr;    // that entity's natural resource
        bool yields = false;  // the crop leaves a raw-material pile when it is harvested
    };

    // Switched off, yields set, no crop, no tiles; the word Flags.
    CropFieldComponent();
    ~CropFieldComponent() override;

    void Persist(IO::Stream& stream) override;
    // Clears the crop: a new field has none chosen.
    void Initialize() override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Control 0: 1 with a crop in state 2; control 1: 1 with a crop in state 10; control 2: ControlHasCrop and
    // ControlIsEnabled as they hold; others 0. The state read is the pending one when a change is pending.
    int32_t GetControlState(int32_t control) override;
    // Control 0 sends message 3 and control 1 message 4 to the entity's state machine; control 2 switches the field
    // on or off and opens or closes the work place by it.
    void ToggleControl(int32_t control) override;
    // Message 0: the record (index first) becomes planted with the occupant of its tile and that occupant's natural
    // resource, whose yields-on-removal flag takes the record's. Message 1: the occupant of the record's tile grows
    // by the tend factor's share of its growing time. Other messages, and indices outside the records, are ignored.
    void OnMessage(int32_t message, ComponentEntity* sender, int32_t first, int32_t second) override;
    // The field's states: 2 fallow (enter, tick; message 3) to 3 and 9; 9 planting (enter, tick) to 3, 10 and 21;
    // 10 growing (enter, tick, exit; message 4) to 3, 21 and 11; 11 harvesting (enter, tick) to 3 and 21.
    static int32_t RegisterStates();

    // 0 without tiles; else (tiles validated) the sum of min(growth, 1) over the planted tiles divided by the number
    // of all tiles.
    float GetAverageGrowth();
    // In state 9 (pending, else current) every tile still empty becomes done; nothing in other states.
    void FinishPlanting();
    // The number of tiles (validated first), with the counts of empty, planted and done ones.
    int32_t CountTiles(int32_t& empty, int32_t& planted, int32_t& done);
    // Whether planting may start: a crop with a natural resource, and a footprint of at least one and at most
    // MaxTiles tiles.
    bool CanPlant() const;
    // The state of the entity's state machine (pending, else current); StateMachine::NoState without one.
    int32_t GetFieldState() const { return GetAreaState(); }

    // Every planted tile whose crop is no longer the occupant of its map tile, or whose occupant is no natural
    // resource, becomes done with no crop. Nothing without a running tile map.
    void ValidateTiles();

    bool yields;  // the crop being grown yields a raw material
    Object::ExternalPtr<ComponentDescription> crop;
    Collection::Array<FieldTile> tiles;

private:
    bool EnterFallow(StateMachine& machine);
    bool TickFallow(StateMachine& machine, const System::Time& elapsed);
    bool PlantNow(StateMachine& machine, int32_t position, int32_t message);
    bool EnterPlanting(StateMachine& machine);
    bool TickPlanting(StateMachine& machine, const System::Time& elapsed);
    bool EnterGrowing(StateMachine& machine);
    bool TickGrowing(StateMachine& machine, const System::Time& elapsed);
    bool ExitGrowing(StateMachine& machine);
    bool HarvestNow(StateMachine& machine, int32_t position, int32_t message);
    bool EnterHarvesting(StateMachine& machine);
    bool TickHarvesting(StateMachine& machine, const System::Time& elapsed);

    // The records of the footprint, their yields flags spaced by the crop's good and shuffled.
    void BuildTiles();
    // The record's index when it names one, else -1.
    int32_t RecordIndex(int32_t element) const;

    StateDispatch<CropFieldComponent> node;
};

// The description of a crop field's entity kind. Its entities get a CropFieldComponent.
//
// Body: one serializer block of version 0: the tend factor (float, the fraction of a crop's full growth time that
// one tending adds). A factor that is negative or no finite number is refused.
class CropFieldDescription : public Description
{
    REFLECTED_TYPE(CropFieldDescription);

public:
    static constexpr int32_t FileVersion = 3;

    // Tend factor 0.
    CropFieldDescription();
    ~CropFieldDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    float tendFactor;
};
