/*
 * Ties a picking mesh to the map rectangle under an entity, so that its tiles count the mesh as
 * ground while it is laid. FloorDescription supplies the mesh and the moment: AddToWorld lays it
 * at once if floorOnAdd is set, and GroundClearedEvent lays it in either case. The tile map hands
 * back floorHandle, which is needed to take the mesh out again, while floorLaid is the half of
 * that state that gets stored. On a load Persist has to run before AfterLoad: the first drops the
 * handle, the second gets a new one if floorLaid was read as true.
 */
#include "entity/FloorComponent.h"

#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(FloorComponent, Component);
REFLECTED_TYPE_DEFINE(FloorDescription, Description);

namespace
{
    constexpr int32_t FloorComponentBlockVersion = 0;
    constexpr int32_t FloorDescriptionBodyVersion = 0;
}

FloorComponent::FloorComponent() : floorLaid(false), floorHandle(NoHandle)
{
    ChangeFlags(Flags, ~Flags);
}

FloorComponent::~FloorComponent() {}

FloorDescription* FloorComponent::GetFloorDescription() const
{
    return Object::ExternalPtr<FloorDescription>::Cast(description);
}

void FloorComponent::LayFloor()
{
    // Lifting comes before the checks, so laying twice does not leave two meshes behind, and a
    // call that then fails a check leaves the floor lifted. The qualified name picks this class's
    // version without virtual dispatch.
    if (floorHandle != NoHandle)
        FloorComponent::RemoveFromWorld();
    const MapComponent* map = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    const FloorDescription* floor = GetFloorDescription();
    TileMap* tiles = RunningGame::GetTileMap();
    if (map == nullptr || !map->IsPlaced() || model == nullptr || floor == nullptr || floor->floorMesh.IsNull() ||
        tiles == nullptr)
        return;
    floorHandle =
        static_cast<int32_t>(tiles->AddMesh(floor->floorMesh, model->transform, map->x, map->y, map->width,
                                            map->height));
    floorLaid = true;
}

void FloorComponent::LiftFloor()
{
    if (floorHandle == NoHandle)
        return;
    // The rectangle is read from the MapComponent again, not remembered from LayFloor, so it must
    // still be the one the mesh was added over. Without a MapComponent an empty rectangle is
    // passed and the handle alone names the mesh.
    const MapComponent* map = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    if (TileMap* tiles = RunningGame::GetTileMap())
    {
        if (map != nullptr)
            tiles->RemoveMesh(static_cast<unsigned>(floorHandle), map->x, map->y, map->width, map->height);
        else
            tiles->RemoveMesh(static_cast<unsigned>(floorHandle), 0, 0, 0, 0);
    }
    floorHandle = NoHandle;
    floorLaid = false;
}

void FloorComponent::AddToWorld()
{
    const FloorDescription* floor = GetFloorDescription();
    if (floor != nullptr && floor->floorOnAdd)
        LayFloor();
}

void FloorComponent::RemoveFromWorld()
{
    LiftFloor();
}

void FloorComponent::OnEntityEvent(int32_t event)
{
    if (event == GroundClearedEvent)
        LayFloor();
}

void FloorComponent::AfterLoad()
{
    const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    const FloorDescription* floor = GetFloorDescription();
    TileMap* tiles = RunningGame::GetTileMap();
    // A floor that still has a handle is skipped, since restoring it would put its mesh into the
    // scene a second time.
    if (!floorLaid || floorHandle != NoHandle || model == nullptr || floor == nullptr || floor->floorMesh.IsNull() ||
        tiles == nullptr)
        return;
    floorHandle = static_cast<int32_t>(tiles->RestoreMesh(floor->floorMesh, model->transform));
}

void FloorComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, FloorComponentBlockVersion);
    serializer.Serialize(floorLaid);
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
        floorHandle = NoHandle;
}

FloorDescription::FloorDescription() : floorMesh(), floorOnAdd(false) {}

FloorDescription::~FloorDescription() {}

bool FloorDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, FloorDescriptionBodyVersion);
    serializer.Serialize(floorMesh);
    serializer.Serialize(floorOnAdd);
    return !serializer.HasFailed();
}

Object::External* FloorDescription::Reconstruct()
{
    this->~FloorDescription();
    return new (this) FloorDescription();
}

void FloorDescription::Destruct()
{
    this->~FloorDescription();
}

Object::External* FloorDescription::Construct()
{
    return new (this) FloorDescription();
}

uint32_t FloorDescription::GetComponentType() const
{
    return FloorComponent::TypeId();
}
