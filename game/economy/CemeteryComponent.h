#pragma once

#include "collection/Array.h"
#include "entity/ComponentDescription.h"
#include "entity/ControllerComponent.h"
#include "entity/Description.h"
#include "entity/StateDispatch.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class CemeteryDescription;
class StateMachine;
class TileMap;

// The controller of a cemetery: the grave plots, tiles of its footprint where the dead are buried under tombstones
// (entities of their own, made from the description's tombstone kind). Placed in the world, the cemetery lays its
// plots out in every second row inside a one-tile border, leaving a two-tile aisle in line with its gate (the first
// piece of its composite; without a gate there is no aisle). While it operates it is one of the town's cemeteries,
// its plots flat, walkable and free of occupants.
//
// Stored form: the controller's part, then one serializer block of version 0: i32 plot count and the plot tiles. A
// count beyond the bytes left or a tile off the map the game is read onto fails the block.
class CemeteryComponent : public ControllerComponent
{
    REFLECTED_TYPE(CemeteryComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagAddToWorld | FlagRemoveFromWorld;
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t InitialState = 2;
    static constexpr int32_t NoPlot = -1;
    // The aisle before the gate is this many plots wide.
    static constexpr int32_t AisleWidth = 2;

    // No plots; the word Flags.
    CemeteryComponent();
    ~CemeteryComponent() override;

    void Persist(IO::Stream& stream) override;
    // The plots laid out over the footprint (see the class); none without a placed footprint or a tile map.
    void AddToWorld() override;
    // The cemetery leaves the town's cemeteries.
    void RemoveFromWorld() override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Operating (2, to 3) registers the cemetery with the town and prepares its plots, removal ordered (3, to 6, 4
    // and 5) unregisters it; each callback leaves the state to the entity's other controllers as well.
    static int32_t RegisterStates();

    // The plots of a footprint (x, y, width, height) at the rotation, the gate's corner at (gateX, gateY), in their
    // order: rows across the cemetery every second tile inside the border, the aisle's two tiles left out.
    static Collection::Array<int32_t> LayOutPlots(int32_t x, int32_t y, int32_t width, int32_t height,
                                                  int32_t rotation, int32_t gateX, int32_t gateY, int32_t mapSize);

    // A free plot's index: starting at an index drawn with the running game's generator (Rand of the plot count,
    // drawn even without plots; 0 without a generator) and wrapping round, the first plot whose occupant is no
    // tombstone; NoPlot after one pass, or without plots.
    int32_t FindFreePlot() const;
    // The plots whose occupant is a tombstone.
    int32_t CountTombstones() const;
    // A tombstone of the description's kind on the plot tile, which is prepared first, turned as the cemetery and
    // added to the cemetery's entity manager; null when none could be made.
    ComponentEntity* PlaceTombstone(int32_t tile);

    CemeteryDescription* GetCemeteryDescription() const;

    Collection::Array<int32_t> plots;  // tile indices

private:
    bool OnEnterOperating(StateMachine& machine);
    bool OnEnterRemovalOrdered(StateMachine& machine);
    // The tile made flat ground (which marks the regions dirty when it was not walkable), its occupant cleared.
    static void PreparePlot(TileMap& map, int32_t tile);
    bool HoldsTombstone(const TileMap& map, int32_t tile) const;

    StateDispatch<CemeteryComponent> node;
};

// A cemetery's kind: the entity kind of its tombstones, which must hold a tombstone and a map description. Its
// entities get a CemeteryComponent.
//
// Body: one serializer block of version 0: the tombstone kind.
class CemeteryDescription : public Object::InPlaceResource<CemeteryDescription, Description>
{
    REFLECTED_TYPE(CemeteryDescription);

public:
    static constexpr int32_t FileVersion = 1;
    static constexpr int32_t BlockVersion = 0;

    CemeteryDescription();
    ~CemeteryDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;

    Object::ExternalPtr<ComponentDescription> tombstoneTemplate;
};
