/*
 * Gathers resource piles lying on an entity's footprint into that entity's storage. The single
 * registered state calls AbsorbPiles on each tick, so a pile that does not fit now is tried again
 * later.
 */
#include "economy/AbsorbResourceComponent.h"

#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "entity/StateTable.h"
#include "io/Serializer.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(AbsorbResourceComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(AbsorbResourceDescription, Description);
STATE_TABLE_DEFINE(AbsorbResourceComponent);

AbsorbResourceComponent::AbsorbResourceComponent() : node(this) {}

AbsorbResourceComponent::~AbsorbResourceComponent() {}

int32_t AbsorbResourceComponent::RegisterStates()
{
    StateTable<AbsorbResourceComponent>::AddState(AbsorbingState, nullptr, nullptr, &AbsorbResourceComponent::OnTick);
    return 1;
}

bool AbsorbResourceComponent::OnTick(StateMachine&, const System::Time&)
{
    AbsorbPiles();
    // The entity's other controllers of state 0 (a site clearing its ground) tick as well.
    return false;
}

void AbsorbResourceComponent::AbsorbPiles()
{
    const MapComponent* footprint = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    StorageComponent* storage = entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
    const TileMap* map = RunningGame::GetTileMap();
    if (footprint == nullptr || storage == nullptr || map == nullptr || !footprint->IsPlaced())
        return;
    for (int32_t y = footprint->y; y < footprint->y + footprint->height; ++y)
    {
        for (int32_t x = footprint->x; x < footprint->x + footprint->width; ++x)
        {
            // A footprint may reach over the map's edge; the index below is valid only for tiles
            // inside.
            if (!map->IsInside(x, y))
                continue;
            // Tiles are numbered row by row: on a map of size 100, x 7 and y 3 give 307.
            ComponentEntity* pile = map->GetOccupant(y * map->GetSize() + x);
            const RawMaterialComponent* material =
                pile != nullptr && pile != entity ? pile->GetComponent<RawMaterialComponent>() : nullptr;
            // A removed pile is skipped so that goods already taken are not added twice should it
            // still occupy a tile.
            if (material == nullptr || pile->IsRemoved())
                continue;
            const ComponentDescription* good = pile->componentDescription.Get();
            // A pile is taken whole or left alone. Goods from earlier tiles are already in the
            // storage, so each test sees the room that remains.
            if (!storage->CanStore(good, material->amount))
                continue;
            // The amount is read from the pile's own component, so it must be added before the
            // pile is destroyed.
            storage->AddAmount(good, material->amount);
            if (pile->manager != nullptr)
                pile->manager->DestroyEntity(pile);
        }
    }
}

void AbsorbResourceComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    // There are no fields of its own to store, only the versioned block.
    IO::Serializer serializer(stream, BlockVersion);
}
