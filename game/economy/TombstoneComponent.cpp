/*
 * Gives a tombstone a random lifetime, counts it down and destroys the entity when it runs out.
 * Initialize draws the lifetime from the description, Tick shortens it, and Persist stores what is
 * left. Place sets the footprint and the model together, so that the map and the picture agree.
 */
#include "economy/TombstoneComponent.h"

#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "world/tilemap/TileMap.h"

#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(TombstoneComponent, Component);
REFLECTED_TYPE_DEFINE(TombstoneDescription, Description);

namespace
{
    constexpr int32_t TombstoneFullTurn = 360;
}

TombstoneComponent::TombstoneComponent() : timeLeft()
{
    ChangeFlags(Flags, ~Flags);
}

TombstoneComponent::~TombstoneComponent() {}

TombstoneDescription* TombstoneComponent::GetTombstoneDescription() const
{
    return Object::ExternalPtr<TombstoneDescription>::Cast(description);
}

void TombstoneComponent::Initialize()
{
    const TombstoneDescription* stone = GetTombstoneDescription();
    System::Random* random = RunningGame::GetRandom();
    if (stone == nullptr)
        return;
    // Without a generator the draw is 0 and the base alone counts. With the default values a draw
    // of 0.5 gives 360 + 24 x 0.5 = 372 months, or 111600 seconds.
    const float draw = random != nullptr ? random->RandFloat() : 0.0f;
    timeLeft = System::Time((stone->lifetimeBase + stone->lifetimeRandom * draw) * MonthSeconds);
}

void TombstoneComponent::Tick(const System::Time& elapsed)
{
    timeLeft -= elapsed;
    if (timeLeft.AsSeconds() <= 0.0f && entity != nullptr && entity->manager != nullptr)
        entity->manager->DestroyEntity(entity);
}

void TombstoneComponent::Place(int32_t tile, int32_t rotation)
{
    const TileMap* map = RunningGame::GetTileMap();
    if (map == nullptr || entity == nullptr || tile < 0 || tile >= map->GetTileCount())
        return;
    // A rotation of -90 becomes 270; one of 360 or more is passed on as it is.
    while (rotation < 0)
        rotation += TombstoneFullTurn;
    const int32_t size = map->GetSize();
    // Tiles are numbered row by row: on a map of size 256, tile 1030 is column 6 of row 4.
    if (MapComponent* footprint = entity->GetComponent<MapComponent>())
        footprint->SetRect(tile % size, tile / size, 1, 1, rotation);
    if (ModelComponent* model = entity->GetComponent<ModelComponent>())
        model->SetTransform(map->GetTileGroundPosition(tile, false, nullptr), static_cast<float>(rotation));
}

void TombstoneComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    timeLeft.Serialize(serializer);
}

TombstoneDescription::TombstoneDescription() : lifetimeBase(360.0f), lifetimeRandom(24.0f) {}

TombstoneDescription::~TombstoneDescription() {}

bool TombstoneDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(lifetimeBase);
    serializer.Serialize(lifetimeRandom);
    // Tested on reading only. An infinite or NaN value would otherwise pass into the lifetime that
    // Initialize computes, and the countdown could not be relied on to end.
    if (serializer.GetDirection() == IO::Stream::DirectionRead &&
        !(std::isfinite(lifetimeBase) && std::isfinite(lifetimeRandom)))
        serializer.SetFailed();
    return !serializer.HasFailed();
}

uint32_t TombstoneDescription::GetComponentType() const { return TombstoneComponent::TypeId(); }
