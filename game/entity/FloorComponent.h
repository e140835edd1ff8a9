#pragma once

#include "entity/Component.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "picking/PickingMesh.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class FloorDescription;

// A walkable surface of an entity (a floor, a bridge's deck): its description's picking mesh, placed at the entity's
// model transform in the tile map's scene of walkable meshes over the MapComponent's rectangle, whose tiles then
// take the top of the mesh as their ground (TileMap::AddMesh). Laid as the entity enters the world or when the
// ground under it has been cleared (entity event 1), lifted as it leaves.
//
// The tiles' mesh counts are saved with the tile map, the scene is not: after a load AfterLoad puts a laid floor's
// mesh into the scene again without touching the counts.
//
// Stored form: the component's record, then one serializer block of version 0: bool laid.
class FloorComponent : public Component
{
    REFLECTED_TYPE(FloorComponent);

public:
    // Carried in the word, tested by nothing.
    static constexpr uint32_t FloorMarkFlag = 0x40;
    static constexpr uint32_t Flags = FloorMarkFlag | FlagAddToWorld | FlagRemoveFromWorld;
    static constexpr int32_t NoHandle = -1;
    // The entity event that lays the floor: the ground under it has been cleared.
    static constexpr int32_t GroundClearedEvent = 1;

    // Not laid, no handle; the word Flags.
    FloorComponent();
    ~FloorComponent() override;

    void Persist(IO::Stream& stream) override;
    // LayFloor when the description lays on add.
    void AddToWorld() override;
    // LiftFloor.
    void RemoveFromWorld() override;
    // A laid floor's mesh into the tile map's scene again, the counts left as the map brought them back.
    void AfterLoad() override;
    // LayFloor on GroundClearedEvent; other events are ignored.
    void OnEntityEvent(int32_t event) override;

    // A floor laid before is lifted first. With a MapComponent rectangle, a ModelComponent and a mesh in the
    // description, the mesh is added to the tile map at the model's transform over the rectangle; laid.
    void LayFloor();
    // Nothing without a handle; otherwise the mesh taken out of the tile map over the rectangle; not laid.
    void LiftFloor();

    // The component's description when it is a FloorDescription, else null.
    FloorDescription* GetFloorDescription() const;

    bool floorLaid;
    int32_t floorHandle;
};

// The entity kind's walkable surface: its picking mesh and whether it is laid as the entity enters the world
// (otherwise when the ground under it has been cleared). Its entities get a FloorComponent.
//
// Body: one serializer block of version 0: the mesh (a reference kept only when it names a picking mesh), bool lay
// on add.
class FloorDescription : public Description
{
    REFLECTED_TYPE(FloorDescription);

public:
    static constexpr int32_t FileVersion = 1;

    // No mesh, laid on event 1.
    FloorDescription();
    ~FloorDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    Object::ExternalPtr<Picking::PickingMesh> floorMesh;
    bool floorOnAdd;
};
