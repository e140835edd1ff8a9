/*
 * Sinks a pit into the terrain as a quarry produces, and closes the tiles that become too steep.
 * The end of construction digs to the starting depth; each later message works out a depth from
 * the number of products made, digs to it and then checks the slopes. Depth is not kept as a field
 * but derived from the producer beside it on the entity. The description supplies the pit's shape
 * and its two end depths, while the mine component here stores nothing beyond its base.
 */
#include "economy/QuarryComponent.h"

#include "economy/ConsumeProduceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/DecalComponent.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(QuarryComponent, Component);
REFLECTED_TYPE_DEFINE(QuarryDescription, Description);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(MineComponent, Component);
REFLECTED_TYPE_DEFINE(MineDescription, Description);

QuarryComponent::QuarryComponent()
{
    ChangeFlags(Flags, ~Flags);
}

QuarryComponent::~QuarryComponent() {}

QuarryDescription* QuarryComponent::GetQuarryDescription() const
{
    return Object::ExternalPtr<QuarryDescription>::Cast(description);
}

void QuarryComponent::OnEntityEvent(int32_t event)
{
    const QuarryDescription* quarry = GetQuarryDescription();
    if (event == ConstructionFinishedEvent && quarry != nullptr)
        Dig(quarry->startDepth);
}

// The message's contents are ignored, so any message brings the pit up to date. Digging comes
// first because the steepness check reads the slopes of the ground just changed.
void QuarryComponent::OnMessage(int32_t, ComponentEntity*, int32_t, int32_t)
{
    if (GetQuarryDescription() == nullptr)
        return;
    Dig(GetProgressDepth());
    CloseSteepTiles();
}

// Blends linearly from start to final depth. With depths of -1.5 and -7 and 50 of 200 products
// made, t is 0.25 and the result is 0.75 * -1.5 + 0.25 * -7 = -2.875. Without a producer or a
// positive maximum, t stays 0 and the starting depth is returned.
float QuarryComponent::GetProgressDepth() const
{
    const QuarryDescription* quarry = GetQuarryDescription();
    if (quarry == nullptr)
        return 0.0f;
    const ConsumeProduceComponent* producer =
        entity != nullptr ? entity->GetComponent<ConsumeProduceComponent>() : nullptr;
    const ConsumeProduceDescription* workshop = producer != nullptr ? producer->GetConsumeProduceDescription() : nullptr;
    float t = 0.0f;
    // The casts come before the division, as whole numbers would give 0 until the maximum is
    // reached. The clamp stops the pit at its final depth if more is made than the maximum.
    if (workshop != nullptr && workshop->maximumProducts > 0)
        t = std::clamp(static_cast<float>(producer->productsMade) / static_cast<float>(workshop->maximumProducts),
                       0.0f, 1.0f);
    return (1.0f - t) * quarry->startDepth + t * quarry->finalDepth;
}

// The decal is out of the world while the heights change and is added again afterwards, so that it
// is placed on the new ground.
void QuarryComponent::Dig(float depth)
{
    DecalComponent* decal = entity != nullptr ? entity->GetComponent<DecalComponent>() : nullptr;
    if (decal != nullptr)
        decal->RemoveFromWorld();
    ApplyPitDepth(depth);
    if (decal != nullptr)
        decal->AddToWorld();
}

void QuarryComponent::ApplyPitDepth(float depth)
{
    const QuarryDescription* quarry = GetQuarryDescription();
    const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    Terrain* terrain = RunningGame::GetTerrain();
    const Picking::PickingMesh* mesh = quarry != nullptr ? quarry->pitMesh.Get() : nullptr;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || model == nullptr || terrain == nullptr)
        return;
    // The first submesh alone gives the pit's shape; its vertices become terrain heights once the
    // model's transform has placed them in the world.
    const Collection::Array<Math::Vector3>& vertices = mesh->Vertices(0);
    for (int32_t i = 0; i < vertices.GetCount(); ++i)
    {
        const Math::Vector3 placed = model->transform * vertices[i];
        const float* p = placed.AsFloat3();
        // Vertices off the terrain's grid are left alone by SetHeight.
        terrain->SetHeight(Math::Vector3(p[0] + CornerNudge, p[1] + CornerNudge, std::max(p[2], depth)));
    }
}

void QuarryComponent::CloseSteepTiles()
{
    const MapComponent* footprint = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    TileMap* map = RunningGame::GetTileMap();
    const Terrain* terrain = RunningGame::GetTerrain();
    if (footprint == nullptr || !footprint->IsPlaced() || map == nullptr || terrain == nullptr)
        return;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    footprint->GetRect(x, y, width, height);
    const float offsets[4][2] = {{-SampleOffset, -SampleOffset},
                                 {-SampleOffset, SampleOffset},
                                 {SampleOffset, -SampleOffset},
                                 {SampleOffset, SampleOffset}};
    for (int32_t ty = y; ty < y + height; ++ty)
    {
        for (int32_t tx = x; tx < x + width; ++tx)
        {
            if (!map->IsInside(tx, ty))
                continue;
            const int32_t tile = ty * map->GetSize() + tx;
            // Tiles this quarry has already closed need no second look. A tile blocked by
            // something else, or held by the quarry under another type, is still examined.
            if (map->GetTileType(tile) == TileMap::BlockedFootprint && map->GetOccupant(tile) == entity)
                continue;
            // Four points around the centre are sampled, so a slope across one corner of the tile
            // is noticed as well.
            const Math::Vector3 middle = map->GetTileCentre(tile);
            const float* centre = middle.AsFloat3();
            bool steep = false;
            for (const auto& offset : offsets)
            {
                // Ground the ray misses counts as flat.
                Math::Vector3 normal(0.0f, 0.0f, 1.0f);
                terrain->GetHeight(Math::Vector3(centre[0] + offset[0], centre[1] + offset[1], 0.0f), &normal);
                // The z part of the normal is 1 on flat ground and shrinks as the slope grows, so
                // a value below the limit means steep. One such sample is enough to close the
                // tile.
                steep = steep || normal.AsFloat3()[2] < SteepNormalZ;
            }
            // Tiles are closed here and never opened again, which suits a pit that gets deeper as
            // the product count rises.
            if (steep)
                map->SetOccupantAt(entity, TileMap::BlockedFootprint, tile);
        }
    }
}

void QuarryComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
}

QuarryDescription::QuarryDescription() : pitMesh(), startDepth(-1.5f), finalDepth(-7.0f) {}

QuarryDescription::~QuarryDescription() {}

bool QuarryDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    // The final depth is stored before the starting depth. Reading and writing share these lines,
    // so changing their order would swap the two values in existing data.
    serializer.Serialize(finalDepth);
    serializer.Serialize(startDepth);
    serializer.Serialize(pitMesh);
    // A depth that is infinite or not a number would pass through the blend and into the terrain
    // heights, so reading one fails the description.
    if (serializer.GetDirection() == IO::Stream::DirectionRead &&
        !(std::isfinite(finalDepth) && std::isfinite(startDepth)))
        serializer.SetFailed();
    return !serializer.HasFailed();
}

// Names the component type this description belongs to; GetQuarryDescription casts the other way,
// from the component to its description.
uint32_t QuarryDescription::GetComponentType() const { return QuarryComponent::TypeId(); }

MineComponent::MineComponent() {}

MineComponent::~MineComponent() {}

void MineComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
}
