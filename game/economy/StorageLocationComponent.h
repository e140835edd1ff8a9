#pragma once

#include "entity/ControllerComponent.h"
#include "entity/Description.h"
#include "entity/StateDispatch.h"
#include "object/InPlaceResource.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Math
{
    class Vector3;
}

class ComponentDescription;
class StateMachine;

// The controller of a stockpile or storehouse: while the building operates its entity is one of the town's storage
// locations, where citizens drop goods and from which they take them. It decides which goods may be dropped here
// (its description's mask, or the entity's own storage's when that is 0) and where a citizen stands to hand goods
// over: the nearest reachable use point, or, for a building without interaction points, the nearest standing tile
// around its footprint. The goods themselves are the entity's StorageComponent's.
//
// Stored form: the controller's part, then one empty serializer block of version 0; the town rebuilds the
// registration from its own record.
class StorageLocationComponent : public ControllerComponent
{
    REFLECTED_TYPE(StorageLocationComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagRemoveFromWorld;
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t InitialState = 2;
    // GetDropPoint's answer when no place to stand can be reached.
    static constexpr int32_t Unreachable = -1;

    StorageLocationComponent();
    ~StorageLocationComponent() override;

    void Persist(IO::Stream& stream) override;
    // The entity leaves the town's storage locations.
    void RemoveFromWorld() override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Operating (2, to 3) registers the entity with the town; removal ordered (3, to 6, 4 and 5) unregisters it
    // (every occurrence), whatever it still holds. Both leave the state to the entity's other controllers as well.
    static int32_t RegisterStates();

    // The description's mask when it is not 0, else the mask of the entity's StorageComponent (0 without one).
    uint32_t GetAcceptedMask() const;
    // Whether the good's raw-material flags share a bit with GetAcceptedMask.
    bool Accepts(const ComponentDescription* good) const;
    // Where a citizen coming from the tile stands to hand over or take goods, and how far that is. With an
    // InteractComponent: over its use points in order, each whose tile a walk from the tile reaches
    // (TileMap::GetReachableDistance), that distance; the strictly nearest point's world position. Without
    // one: over the tiles of the ring around the footprint and the footprint itself, row by row from the lowest row,
    // each row from the lowest column, the tiles on the map whose type is a standing type
    // (TileMap::StandingTypes) and that a walk reaches, the distance from the tile to the start; the strictly
    // nearest tile's ground position at its centre. Unreachable (position untouched) when nothing qualifies, when
    // the entity has interaction points but no use point, or without a running tile map, a footprint or a start
    // on the map.
    int32_t GetDropPoint(int32_t from, Math::Vector3& position) const;
    // How many times GetDropPoint has been asked, by every storage location of the program (for the benchmarks).
    static int64_t GetDropPointQueries() { return dropPointQueries; }

private:
    bool OnEnterOperating(StateMachine& machine);
    bool OnEnterRemovalOrdered(StateMachine& machine);

    StateDispatch<StorageLocationComponent> node;
    static inline int64_t dropPointQueries = 0;
};

// The values of a storage location: the raw-material flags of the goods that may be dropped there, 0 for whatever
// the building's storage accepts. Its entities get a StorageLocationComponent.
//
// Body: one serializer block of version 0 holding the u32 acceptedMask.
class StorageLocationDescription : public Object::InPlaceResource<StorageLocationDescription, Description>
{
    REFLECTED_TYPE(StorageLocationDescription);

public:
    static constexpr int32_t FileVersion = 2;
    static constexpr int32_t BlockVersion = 0;

    // Mask 0.
    StorageLocationDescription();
    ~StorageLocationDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;

    uint32_t acceptedMask;
};
