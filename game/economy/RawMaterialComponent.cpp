#include "economy/RawMaterialComponent.h"

#include "application/Profession.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(RawMaterialComponent, Component);
REFLECTED_TYPE_DEFINE(RawMaterialDescription, Description);

namespace
{
    constexpr int32_t RawMaterialDescriptionBodyVersion = 0;
    constexpr float RawMaterialCarryScale = 0.33f;
}

RawMaterialComponent::RawMaterialComponent() : amount(0) {}

RawMaterialComponent::~RawMaterialComponent() {}

void RawMaterialComponent::Initialize()
{
    if (const RawMaterialDescription* good = Object::ExternalPtr<RawMaterialDescription>::Cast(description))
        amount = good->yield;
}

void RawMaterialComponent::PlaceOnTile(int32_t tile, float yaw)
{
    const TileMap* map = RunningGame::GetTileMap();
    if (map == nullptr || entity == nullptr)
        return;
    const int32_t size = map->GetSize();
    if (MapComponent* footprint = entity->GetComponent<MapComponent>())
        footprint->SetRect(tile % size, tile / size, 1, 1, Terrain::Truncate(yaw));
    if (ModelComponent* model = entity->GetComponent<ModelComponent>())
        model->SetTransform(map->GetTileGroundPosition(tile, false, nullptr), yaw);
}

void RawMaterialComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(amount);
    age.Serialize(serializer);
    if (serializer.GetVersion() >= ProfessionVersion)
        profession.Serialize(serializer);
}

RawMaterialDescription::RawMaterialDescription()
    : yield(1),
      educatedYield(1),
      storageSize(1),
      spare(0),
      flags(0),
      carryScale(RawMaterialCarryScale),
      useCount(0),
      favourite(false)
{
}

RawMaterialDescription::~RawMaterialDescription() {}

bool RawMaterialDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, RawMaterialDescriptionBodyVersion);
    icon.Serialize(serializer);
    stringTable.Serialize(serializer);
    serializer.Serialize(nameKey);
    serializer.Serialize(secondKey);
    serializer.Serialize(yield);
    serializer.Serialize(educatedYield);
    serializer.Serialize(storageSize);
    serializer.Serialize(spare);
    serializer.Serialize(flags);
    serializer.Serialize(carryScale);
    serializer.Serialize(useCount);
    serializer.Serialize(favourite);
    return !serializer.HasFailed();
}

Object::External* RawMaterialDescription::Reconstruct()
{
    this->~RawMaterialDescription();
    return new (this) RawMaterialDescription();
}

void RawMaterialDescription::Destruct()
{
    this->~RawMaterialDescription();
}

Object::External* RawMaterialDescription::Construct()
{
    return new (this) RawMaterialDescription();
}

uint32_t RawMaterialDescription::GetComponentType() const
{
    return RawMaterialComponent::TypeId();
}
