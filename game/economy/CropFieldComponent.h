#pragma once

#include "collection/Array.h"
#include "entity/ControllerComponent.h"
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

// A field on which one chosen crop is planted, tended and harvested, with one record per tile of its footprint. So
// far it holds what others read of it: the crop chosen, whether the field is switched on, and the tile records with
// the crops planted on them. Planting, tending, harvesting and the field's window come with the farms.
//
// Stored form: the controller's part, then (tiles validated first) one serializer block of version 0: enabled and
// yields (bools), the crop (resource reference), the tiles as an i32 count and per tile: i32 tile, i32 state, the
// crop entity and the crop resource (persisted-object references), yields (bool). A crop of another class, references
// of the wrong classes, a tile off the map or a state outside 0 to 2 fail the block.
class CropFieldComponent : public ControllerComponent
{
    REFLECTED_TYPE(CropFieldComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize;
    static constexpr int32_t BlockVersion = 0;
    // The state a field starts in: fallow.
    static constexpr int32_t InitialState = 2;

    // What has become of one tile of the field.
    enum TileState : int32_t
    {
        TileEmpty = 0,    // not planted yet
        TilePlanted = 1,  // the crop grows on it
        TileDone = 2,     // harvested, lost or given up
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
    // The field's states: 2 fallow (enter, tick; message 3) to 3 and 9; 9 planting (enter, tick) to 3 and 10;
    // 10 growing (enter, tick, exit; message 4) to 3, 21 and 11; 11 harvesting (enter, tick) to 3 and 21. Their work
    // comes with the farms: so far each callback leaves the state to the entity's other controllers.
    static int32_t RegisterStates();

    // Every planted tile whose crop is no longer the occupant of its map tile, or whose occupant is no natural
    // resource, becomes done with no crop. Nothing without a running tile map.
    void ValidateTiles();

    bool enabled;
    bool yields;  // the crop being grown yields a raw material
    Object::ExternalPtr<ComponentDescription> crop;
    Collection::Array<FieldTile> tiles;

private:
    bool OnStateChange(StateMachine& machine);
    bool OnStateTick(StateMachine& machine, const System::Time& elapsed);
    bool OnStateMessage(StateMachine& machine, int32_t position, int32_t message);

    StateDispatch<CropFieldComponent> node;
};

// The description of a crop field's entity kind. Its entities get a CropFieldComponent.
//
// Body: one serializer block of version 0: the tend factor (float, the fraction of a crop's full growth time that
// one tending adds). A factor that is no finite number is refused.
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
