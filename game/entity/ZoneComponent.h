#pragma once

#include "entity/Component.h"
#include "entity/Description.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

// Makes an entity's footprint an obstacle and counts the entity among the town's buildings while it is in the
// world: its MapComponent's rectangle blocks the tiles ('.' cells stay walkable and take an open claim;
// TileMap::SetBlocking) and the town lists the entity under its kind (TownManager::AddBuilding).
//
// Stored form: the component's record, then one serializer block of version 1 without fields. A block of version 0
// comes from a game whose town did not list its buildings yet: reading it registers the entity with the town.
class ZoneComponent : public Component
{
    REFLECTED_TYPE(ZoneComponent);

public:
    static constexpr uint32_t Flags = FlagAddToWorld | FlagRemoveFromWorld;
    static constexpr int32_t BlockVersion = 1;
    // The block version whose reading registers the entity.
    static constexpr int32_t UnlistedBlockVersion = 0;

    // The word Flags.
    ZoneComponent();
    ~ZoneComponent() override;

    void Persist(IO::Stream& stream) override;
    // The footprint blocks the tiles (with a MapComponent), and the town lists the entity.
    void AddToWorld() override;
    // The footprint's blocking undone, and the entity off the town's list.
    void RemoveFromWorld() override;

private:
    // SetBlocking over the MapComponent's footprint with the entity or null; nothing without a MapComponent.
    void SetBlocking(bool blocking);
};

// The entity kind's zone: no fields. Its entities get a ZoneComponent.
//
// Body: one empty serializer block of version 0.
class ZoneDescription : public Description
{
    REFLECTED_TYPE(ZoneDescription);

public:
    static constexpr int32_t FileVersion = 1;

    ZoneDescription();
    ~ZoneDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;
};
