#include "economy/CropFieldComponent.h"

#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "entity/StateTable.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/animals/AnimalArea.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(CropFieldComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(CropFieldDescription, Description);
STATE_TABLE_DEFINE(CropFieldComponent);

namespace
{
    constexpr int32_t CropFieldDescriptionBodyVersion = 0;
    // A stored tile's fewest bytes: tile, state, two absent references, yields.
    constexpr uint32_t FieldTileBytes = 4 + 4 + 1 + 1 + 1;

    // The field's states and messages.
    constexpr int32_t FieldRemoval = 3;
    constexpr int32_t FieldPlanting = 9;
    constexpr int32_t FieldGrowing = 10;
    constexpr int32_t FieldHarvesting = 11;
    constexpr int32_t FieldClearing = 21;
    constexpr int32_t FieldMessagePlantNow = 3;
    constexpr int32_t FieldMessageHarvestNow = 4;
}

CropFieldComponent::CropFieldComponent() : enabled(false), yields(true), node(this)
{
    ChangeFlags(Flags, ~Flags);
}

CropFieldComponent::~CropFieldComponent() {}

int32_t CropFieldComponent::RegisterStates()
{
    using Table = StateTable<CropFieldComponent>;
    Table::AddState(InitialState, &CropFieldComponent::OnStateChange, nullptr, &CropFieldComponent::OnStateTick);
    Table::AddTransition(FieldRemoval);
    Table::AddTransition(FieldPlanting);
    Table::AddMessageHandler(FieldMessagePlantNow, &CropFieldComponent::OnStateMessage);
    Table::AddState(FieldPlanting, &CropFieldComponent::OnStateChange, nullptr, &CropFieldComponent::OnStateTick);
    Table::AddTransition(FieldRemoval);
    Table::AddTransition(FieldGrowing);
    Table::AddState(FieldGrowing, &CropFieldComponent::OnStateChange, nullptr, &CropFieldComponent::OnStateTick,
                    &CropFieldComponent::OnStateChange);
    Table::AddTransition(FieldRemoval);
    Table::AddTransition(FieldClearing);
    Table::AddTransition(FieldHarvesting);
    Table::AddMessageHandler(FieldMessageHarvestNow, &CropFieldComponent::OnStateMessage);
    Table::AddState(FieldHarvesting, &CropFieldComponent::OnStateChange, nullptr, &CropFieldComponent::OnStateTick);
    Table::AddTransition(FieldRemoval);
    Table::AddTransition(FieldClearing);
    return 1;
}

bool CropFieldComponent::OnStateChange(StateMachine&)
{
    return false;
}

bool CropFieldComponent::OnStateTick(StateMachine&, const System::Time&)
{
    return false;
}

bool CropFieldComponent::OnStateMessage(StateMachine&, int32_t, int32_t)
{
    return false;
}

void CropFieldComponent::Initialize()
{
    crop = nullptr;
}

void CropFieldComponent::ValidateTiles()
{
    const TileMap* map = RunningGame::GetTileMap();
    if (map == nullptr)
        return;
    for (int32_t i = 0; i < tiles.GetCount(); ++i)
    {
        FieldTile& record = tiles[i];
        if (record.state != TilePlanted)
            continue;
        const bool onMap = record.tile >= 0 && record.tile < map->GetTileCount();
        const ComponentEntity* occupant = onMap ? map->GetOccupant(record.tile) : nullptr;
        if (occupant != nullptr && occupant == record.cropEntity &&
            occupant->GetComponent<NaturalResourceComponent>() != nullptr)
            continue;
        record.state = TileDone;
        record.cropEntity = nullptr;
        record.cropResource = nullptr;
    }
}

void CropFieldComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    if (!reading)
        ValidateTiles();
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(enabled);
    serializer.Serialize(yields);
    ComponentDescription::SerializeReference(serializer, crop);
    int32_t count = tiles.GetCount();
    if (serializer.SerializeCount(count, FieldTileBytes, sizeof(FieldTile)))
    {
        if (reading)
            tiles.SetCount(count);
        const int32_t mapSize = reading ? AnimalArea::RunningMapSize() : 0;
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
        {
            FieldTile& record = tiles[i];
            serializer.Serialize(record.tile);
            serializer.Serialize(record.state);
            Object::InternalPtr<ComponentEntity> entity(record.cropEntity);
            entity.Serialize(serializer);
            Object::InternalPtr<NaturalResourceComponent> resource(record.cropResource);
            resource.Serialize(serializer);
            serializer.Serialize(record.yields);
            if (!reading)
                continue;
            record.cropEntity = entity.Get();
            record.cropResource = resource.Get();
            const bool onMap = record.tile >= 0 && (mapSize <= 0 || AnimalArea::IsTileOnMap(record.tile, mapSize));
            if (!onMap || record.state < TileEmpty || record.state > TileDone)
                serializer.SetFailed();
        }
    }
    if (reading && serializer.HasFailed())
    {
        crop = nullptr;
        tiles.Clear();
    }
}

CropFieldDescription::CropFieldDescription() : tendFactor(0.0f) {}

CropFieldDescription::~CropFieldDescription() {}

bool CropFieldDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, CropFieldDescriptionBodyVersion);
    serializer.Serialize(tendFactor);
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !std::isfinite(tendFactor))
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* CropFieldDescription::Reconstruct()
{
    this->~CropFieldDescription();
    return new (this) CropFieldDescription();
}

void CropFieldDescription::Destruct()
{
    this->~CropFieldDescription();
}

Object::External* CropFieldDescription::Construct()
{
    return new (this) CropFieldDescription();
}

uint32_t CropFieldDescription::GetComponentType() const
{
    return CropFieldComponent::TypeId();
}
