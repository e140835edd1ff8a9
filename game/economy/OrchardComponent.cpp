#include "economy/OrchardComponent.h"

#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "entity/StateTable.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/animals/AnimalArea.h"
#include "world/nature/FruitComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/tilemap/TileMap.h"

#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(OrchardComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(OrchardDescription, Description);
STATE_TABLE_DEFINE(OrchardComponent);

namespace
{
    constexpr int32_t OrchardDescriptionBodyVersion = 0;
    // A stored slot's fewest bytes: tile, state, three absent references, picked.
    constexpr uint32_t OrchardSlotBytes = 4 + 4 + 1 + 1 + 1 + 1;

    // The orchard's states and messages.
    constexpr int32_t OrchardRemoval = 3;
    constexpr int32_t OrchardPlanting = 9;
    constexpr int32_t OrchardGrowing = 10;
    constexpr int32_t OrchardHarvesting = 11;
    constexpr int32_t OrchardReplanting = 12;
    constexpr int32_t OrchardCuttingDown = 20;
    constexpr int32_t OrchardMessagePlantNow = 3;
    constexpr int32_t OrchardMessageHarvestNow = 4;
    constexpr int32_t OrchardMessageCutDown = 5;
}

OrchardComponent::OrchardComponent() : enabled(false), lastHarvestYear(NeverHarvested), node(this)
{
    ChangeFlags(Flags, ~Flags);
}

OrchardComponent::~OrchardComponent() {}

int32_t OrchardComponent::RegisterStates()
{
    using Self = OrchardComponent;
    using Table = StateTable<Self>;
    Table::AddState(InitialState, &Self::OnStateChange, nullptr, &Self::OnStateTick);
    Table::AddTransition(OrchardRemoval);
    Table::AddTransition(OrchardPlanting);
    Table::AddMessageHandler(OrchardMessagePlantNow, &Self::OnStateMessage);

    Table::AddState(OrchardPlanting, &Self::OnStateChange, nullptr, &Self::OnStateTick);
    for (int32_t target : {OrchardRemoval, OrchardGrowing, OrchardCuttingDown})
        Table::AddTransition(target);
    Table::AddMessageHandler(OrchardMessageCutDown, &Self::OnStateMessage);

    Table::AddState(OrchardGrowing, &Self::OnStateChange, nullptr, &Self::OnStateTick, &Self::OnStateChange);
    for (int32_t target : {OrchardRemoval, OrchardReplanting, OrchardHarvesting, OrchardCuttingDown})
        Table::AddTransition(target);
    Table::AddMessageHandler(OrchardMessageCutDown, &Self::OnStateMessage);
    Table::AddMessageHandler(OrchardMessageHarvestNow, &Self::OnStateMessage);

    Table::AddState(OrchardReplanting, &Self::OnStateChange, nullptr, &Self::OnStateTick, &Self::OnStateChange);
    for (int32_t target : {OrchardRemoval, OrchardGrowing, OrchardHarvesting, OrchardCuttingDown})
        Table::AddTransition(target);
    Table::AddMessageHandler(OrchardMessageCutDown, &Self::OnStateMessage);
    Table::AddMessageHandler(OrchardMessageHarvestNow, &Self::OnStateMessage);

    Table::AddState(OrchardHarvesting, &Self::OnStateChange, nullptr, &Self::OnStateTick);
    for (int32_t target : {OrchardRemoval, OrchardGrowing, OrchardCuttingDown})
        Table::AddTransition(target);
    Table::AddMessageHandler(OrchardMessageCutDown, &Self::OnStateMessage);

    Table::AddState(OrchardCuttingDown, &Self::OnStateChange, nullptr, &Self::OnStateTick, &Self::OnStateChange);
    Table::AddTransition(OrchardRemoval);
    Table::AddTransition(OrchardPlanting);
    return 1;
}

bool OrchardComponent::OnStateChange(StateMachine&)
{
    return false;
}

bool OrchardComponent::OnStateTick(StateMachine&, const System::Time&)
{
    return false;
}

bool OrchardComponent::OnStateMessage(StateMachine&, int32_t, int32_t)
{
    return false;
}

void OrchardComponent::Initialize()
{
    tree = nullptr;
}

void OrchardComponent::ValidateSlots()
{
    const TileMap* map = RunningGame::GetTileMap();
    if (map == nullptr)
        return;
    for (int32_t i = 0; i < slots.GetCount(); ++i)
    {
        OrchardSlot& slot = slots[i];
        if (slot.state != SlotPlanted)
            continue;
        const bool onMap = slot.tile >= 0 && slot.tile < map->GetTileCount();
        const ComponentEntity* occupant = onMap ? map->GetOccupant(slot.tile) : nullptr;
        if (occupant != nullptr && occupant == slot.treeEntity &&
            occupant->GetComponent<NaturalResourceComponent>() != nullptr)
            continue;
        slot.state = SlotLost;
        slot.treeEntity = nullptr;
        slot.treeResource = nullptr;
        slot.fruit = nullptr;
    }
}

void OrchardComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    if (!reading)
        ValidateSlots();
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(enabled);
    serializer.Serialize(lastHarvestYear);
    int32_t count = slots.GetCount();
    if (serializer.SerializeCount(count, OrchardSlotBytes, sizeof(OrchardSlot)))
    {
        if (reading)
            slots.SetCount(count);
        const int32_t mapSize = reading ? AnimalArea::RunningMapSize() : 0;
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
        {
            OrchardSlot& slot = slots[i];
            serializer.Serialize(slot.tile);
            serializer.Serialize(slot.state);
            Object::InternalPtr<ComponentEntity> entity(slot.treeEntity);
            entity.Serialize(serializer);
            Object::InternalPtr<NaturalResourceComponent> resource(slot.treeResource);
            resource.Serialize(serializer);
            Object::InternalPtr<FruitComponent> fruit(slot.fruit);
            fruit.Serialize(serializer);
            serializer.Serialize(slot.picked);
            if (!reading)
                continue;
            slot.treeEntity = entity.Get();
            slot.treeResource = resource.Get();
            slot.fruit = fruit.Get();
            const bool onMap = slot.tile >= 0 && (mapSize <= 0 || AnimalArea::IsTileOnMap(slot.tile, mapSize));
            if (!onMap || slot.state < SlotEmpty || slot.state > SlotLost)
                serializer.SetFailed();
        }
    }
    ComponentDescription::SerializeReference(serializer, tree);
    if (reading && serializer.HasFailed())
    {
        slots.Clear();
        tree = nullptr;
    }
}

OrchardDescription::OrchardDescription()
    : columnSpacing(DefaultSpacing), rowSpacing(DefaultSpacing), tendFactor(0.0f)
{
}

OrchardDescription::~OrchardDescription() {}

bool OrchardDescription::IsValid() const
{
    return columnSpacing >= 1 && rowSpacing >= 1 && std::isfinite(tendFactor);
}

bool OrchardDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, OrchardDescriptionBodyVersion);
    serializer.Serialize(columnSpacing);
    serializer.Serialize(rowSpacing);
    serializer.Serialize(tendFactor);
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* OrchardDescription::Reconstruct()
{
    this->~OrchardDescription();
    return new (this) OrchardDescription();
}

void OrchardDescription::Destruct()
{
    this->~OrchardDescription();
}

Object::External* OrchardDescription::Construct()
{
    return new (this) OrchardDescription();
}

uint32_t OrchardDescription::GetComponentType() const
{
    return OrchardComponent::TypeId();
}
