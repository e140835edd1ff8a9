/*
 * Ties a dock's claim on the map's fishing coverage to its producing, and turns the tiles around
 * it into a water factor. Starting adds one to the coverage and stopping takes it off again, with
 * the claimed flag keeping the two paired. FishingWork reads both results: it divides a catch by
 * the coverage of the drawn tile and multiplies it by the factor.
 */
#include "economy/FishingComponent.h"

#include "economy/FishingWork.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "interface/tools/ToolDescriptions.h"
#include "io/Serializer.h"
#include "system/Time.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(FishingComponent, ResourceProduceComponent);
REFLECTED_TYPE_DEFINE(FishingDescription, Description);

FishingComponent::FishingComponent() : claimed(false), waterFactor(0.0f) {}

FishingComponent::~FishingComponent() {}

void FishingComponent::Persist(IO::Stream& stream)
{
    ResourceProduceComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    // A dock loaded with the flag set skips the claim on its next start, and still gives the area
    // up on its next stop.
    serializer.Serialize(claimed);
    serializer.Serialize(waterFactor);
}

int32_t FishingComponent::GetRadius() const
{
    const ComponentDescription* kind = entity != nullptr ? entity->componentDescription.Get() : nullptr;
    const RadiusDescription* radius = kind != nullptr ? kind->GetDescription<RadiusDescription>() : nullptr;
    return radius != nullptr ? radius->radius : 0;
}

Work* FishingComponent::CreateWork()
{
    return new FishingWork(entity);
}

bool FishingComponent::GetCentre(int32_t& x, int32_t& y) const
{
    const MapComponent* footprint = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    if (footprint == nullptr)
        return false;
    int32_t width = 0;
    int32_t height = 0;
    footprint->GetRect(x, y, width, height);
    // Integer halves round down: a footprint at x 10 has its centre at 12 for a width of 4 and of
    // 5 alike.
    x += width / 2;
    y += height / 2;
    return true;
}

void FishingComponent::Claim(int32_t amount)
{
    TileMap* map = RunningGame::GetTileMap();
    int32_t x = 0;
    int32_t y = 0;
    // The centre and radius are worked out anew on each call, so the footprint and the kind's
    // radius must be the same at the stop as at the start, or other tiles lose the coverage than
    // gained it.
    if (map != nullptr && map->GetTileCount() > 0 && GetCentre(x, y))
        map->AddCoverage(TileMap::FishingCoverage, x, y, GetRadius(), amount);
}

void FishingComponent::OnStartProducing()
{
    // A second start without a stop would count this dock twice on its tiles and halve its own
    // catches there.
    if (claimed)
        return;
    Claim(1);
    // Measured at once, so that the first catches do not have to wait for a production tick to
    // replace the constructor's factor of 0.
    ProductionTick(System::Time());
    claimed = true;
}

void FishingComponent::OnStopProducing()
{
    if (!claimed)
        return;
    Claim(-1);
    claimed = false;
}

void FishingComponent::ProductionTick(const System::Time&)
{
    const TileMap* map = RunningGame::GetTileMap();
    const FishingDescription* values = Object::ExternalPtr<FishingDescription>::Cast(description);
    const uint32_t water = values != nullptr ? values->waterTypes : FishingDescription::DefaultWaterTypes;
    int32_t cx = 0;
    int32_t cy = 0;
    // Without a map or a footprint the last measured factor stays as it is.
    if (map == nullptr || map->GetTileCount() == 0 || !GetCentre(cx, cy))
        return;
    const int32_t r = GetRadius();
    int32_t counted = 0;
    int32_t wet = 0;
    // The upper bound is left out on both axes, so the disc is lopsided: radius 1 counts the
    // centre, the tile at dx -1 and the tile at dy -1, three in all. Radius 0 counts nothing.
    for (int32_t dy = -r; dy < r; ++dy)
    {
        for (int32_t dx = -r; dx < r; ++dx)
        {
            if (dx * dx + dy * dy > r * r || !map->IsInside(cx + dx, cy + dy))
                continue;
            ++counted;
            const int32_t type = map->GetTileType((cy + dy) * map->GetSize() + cx + dx) & TileMap::TypeIndexBits;
            wet += (water & (1u << type)) != 0 ? 1 : 0;
        }
    }
    // With 60 tiles counted, 15 wet ones give 0.5, 30 give 1 and 60 give 2, the highest value.
    waterFactor = counted > 0 ? static_cast<float>(wet) / (static_cast<float>(counted) * 0.5f) : 0.0f;
}

FishingDescription::FishingDescription() : waterTypes(DefaultWaterTypes) {}

FishingDescription::~FishingDescription() {}

bool FishingDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    ComponentDescription::SerializeReference(serializer, fishCatch);
    serializer.Serialize(waterTypes);
    return !serializer.HasFailed();
}

uint32_t FishingDescription::GetComponentType() const
{
    return FishingComponent::TypeId();
}
