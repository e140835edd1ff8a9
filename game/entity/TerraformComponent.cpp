/*
 * Shapes the ground under an entity once its construction finishes, and undoes the raising and the
 * tile changes when the entity leaves the world. The event handler runs fill, dig and tile
 * conversion in that order, taking the meshes and tile masks from the description and the
 * placement from the entity's model. The two member lists record what the undo needs: fill adds
 * points, conversion adds tile indices, and removal plays both back and empties them. Persist
 * saves the lists, so a loaded game can still undo shaping done before the save.
 */
#include "entity/TerraformComponent.h"

#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "world/animals/AnimalArea.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(TerraformComponent, Component);
REFLECTED_TYPE_DEFINE(TerraformDescription, Description);

namespace
{
    constexpr int32_t TerraformDescriptionBodyVersion = 0;

    // Tells whether all three coordinates are real numbers. Persist asks this of points read from
    // a stream, because RemoveFromWorld hands them to the terrain as they are.
    bool TerraformFinite(const Math::Vector3& point)
    {
        const float* p = point.AsFloat3();
        return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
    }
}

TerraformComponent::TerraformComponent() : raisedPoints(), convertedTiles()
{
    ChangeFlags(Flags, ~Flags);
}

TerraformComponent::~TerraformComponent() {}

TerraformDescription* TerraformComponent::GetTerraformDescription() const
{
    return Object::ExternalPtr<TerraformDescription>::Cast(description);
}

void TerraformComponent::AddToWorld() {}

void TerraformComponent::OnEntityEvent(int32_t event)
{
    if (event != ConstructionFinishedEvent)
        return;
    // Both mesh passes must run before the conversion, because they test tile types against their
    // masks. If the footprint were converted first, a mask that allows only type 10 would refuse
    // the very tiles that had just become type 6.
    ApplyMesh(Fill);
    ApplyMesh(Dig);
    ConvertTiles();
}

// Walks the mesh vertex by vertex and writes to the terrain at once. A vertex that fails a test is
// skipped on its own, and the rest of the mesh is still applied.
void TerraformComponent::ApplyMesh(Mode mode)
{
    const TerraformDescription* terraform = GetTerraformDescription();
    const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    const TileMap* map = RunningGame::GetTileMap();
    Terrain* terrain = RunningGame::GetTerrain();
    if (terraform == nullptr || model == nullptr || map == nullptr || map->GetSize() <= 0 || terrain == nullptr)
        return;
    const Picking::PickingMesh* mesh = (mode == Fill ? terraform->fillMesh : terraform->digMesh).Get();
    const uint32_t allowed = mode == Fill ? terraform->fillTileTypes : terraform->digTileTypes;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return;

    // Mesh positions have their origin at the middle of the terrain, while grid indices start at
    // 0, so half the extent is added to turn one into the other. With an extent of 256, half is
    // 128, and a nudged x of -3.75 gives 124.25, hence column 124.
    const float half = static_cast<float>(terrain->GetExtent() >> 1);
    const Collection::Array<Math::Vector3>& vertices = mesh->Vertices(0);
    for (int32_t i = 0; i < vertices.GetCount(); ++i)
    {
        const Math::Vector3 placed = model->transform * vertices[i];
        const float* p = placed.AsFloat3();
        // The nudge also absorbs rounding in the transform: a vertex meant for 5 that comes out as
        // 4.9999 becomes 5.2499 and still truncates to 5.
        const float x = p[0] + CornerNudge;
        const float y = p[1] + CornerNudge;
        const float z = p[2];
        const Math::Vector3 point(x, y, z);
        const Math::Vector3 ground = map->GetGroundPosition(point, false, nullptr);

        bool permitted = true;
        // Stepping back by one tile in x, in y and in both reaches the tiles that meet at the
        // vertex. For the nudged point (5.25, 8.25) the samples are at x 5.25 or 4.25 and y 8.25
        // or 7.25. One tile of a type outside the mask is enough to refuse the vertex.
        for (const Math::Vector3& corner : {point, Math::Vector3(x - 1.0f, y, z), Math::Vector3(x - 1.0f, y - 1.0f, z),
                                            Math::Vector3(x, y - 1.0f, z)})
            permitted = permitted && (TileMap::TypeBit(map->GetTileType(map->GetTileIndex(corner))) & allowed) != 0;
        const float groundHeight = ground.AsFloat3()[2];
        // The comparisons are strict, so ground already at the mesh's height is neither written
        // nor recorded. With the mesh at 3 and the ground at 2, fill raises the vertex and dig
        // skips it.
        if (!permitted || !(mode == Fill ? groundHeight < z : z < groundHeight))
            continue;

        // Vertices off the terrain's grid are left alone, and nothing is recorded for them.
        const int32_t a = Terrain::Truncate(x + half);
        const int32_t b = Terrain::Truncate(y + half);
        if (a < 0 || b < 0 || a >= terrain->GetGridSize() || b >= terrain->GetGridSize())
            continue;
        // The vertex's own stored height is kept, so that the removal gives it back exactly.
        if (mode == Fill)
            raisedPoints.Add(Math::Vector3(x, y, terrain->GetVertexHeight(a, b)));
        // The undo calls SetHeight with the same nudged x and y that were recorded, so it reaches
        // the vertex raised here.
        terrain->SetHeight(point);
    }
}

void TerraformComponent::ConvertTiles()
{
    const MapComponent* footprint = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    TileMap* map = RunningGame::GetTileMap();
    if (footprint == nullptr || !footprint->IsPlaced() || map == nullptr)
        return;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    footprint->GetRect(x, y, width, height);
    for (int32_t ty = y; ty < y + height; ++ty)
    {
        for (int32_t tx = x; tx < x + width; ++tx)
        {
            // Tiles are numbered row by row: on a map of size 100, tile (3, 2) is 203. The index
            // means nothing until IsInside has passed, since (100, 2) would give 300, which is
            // tile (0, 3). That is why IsInside stands first in the condition below.
            const int32_t tile = tx + map->GetSize() * ty;
            if (!map->IsInside(tx, ty) || map->GetTileType(tile) != TileMap::Land)
                continue;
            map->SetTileType(tile, TileMap::HighLand);
            // Only tiles that were Land get this far, so the index alone is enough for the undo
            // and no former type has to be kept.
            convertedTiles.Add(tile);
        }
    }
}

void TerraformComponent::RemoveFromWorld()
{
    // Last first: a vertex raised twice ends with the height it had before the first raise.
    if (Terrain* terrain = RunningGame::GetTerrain())
    {
        for (int32_t i = raisedPoints.GetCount() - 1; i >= 0; --i)
            terrain->SetHeight(raisedPoints[i]);
    }
    if (TileMap* map = RunningGame::GetTileMap())
    {
        for (int32_t i = 0; i < convertedTiles.GetCount(); ++i)
        {
            // The range is tested again here because Persist accepts any index that is not
            // negative while the map's size is unknown.
            if (convertedTiles[i] >= 0 && convertedTiles[i] < map->GetTileCount())
                map->SetTileType(convertedTiles[i], TileMap::Land);
        }
    }
    // The lists are emptied even when there was no terrain or map to restore, so a second removal
    // changes nothing.
    raisedPoints.SetCount(0);
    convertedTiles.SetCount(0);
}

void TerraformComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(raisedPoints);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    // A version 0 block brings no tiles, so the list is emptied first and cannot keep entries from
    // before the read.
    if (reading)
        convertedTiles.SetCount(0);
    if (!reading || serializer.GetVersion() >= ConvertedTilesVersion)
        serializer.Serialize(convertedTiles);
    if (!reading || serializer.HasFailed())
        return;

    // The tiles of the map the game is read onto (its size is known before its tile map is read).
    const int32_t mapSize = AnimalArea::RunningMapSize();
    bool sound = true;
    for (int32_t i = 0; i < raisedPoints.GetCount(); ++i)
        sound = sound && TerraformFinite(raisedPoints[i]);
    for (int32_t i = 0; i < convertedTiles.GetCount(); ++i)
        sound = sound && convertedTiles[i] >= 0 && (mapSize <= 0 || AnimalArea::IsTileOnMap(convertedTiles[i], mapSize));
    // One bad entry drops both lists, which leaves a later RemoveFromWorld nothing to play back.
    if (!sound)
    {
        raisedPoints.SetCount(0);
        convertedTiles.SetCount(0);
        serializer.SetFailed();
    }
}

// A mask of 0 matches no tile type, so a mesh without its mask changes nothing.
TerraformDescription::TerraformDescription() : digMesh(), digTileTypes(0), fillMesh(), fillTileTypes(0) {}

TerraformDescription::~TerraformDescription() {}

bool TerraformDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, TerraformDescriptionBodyVersion);
    serializer.Serialize(digMesh);
    serializer.Serialize(digTileTypes);
    serializer.Serialize(fillMesh);
    serializer.Serialize(fillTileTypes);
    return !serializer.HasFailed();
}

Object::External* TerraformDescription::Reconstruct()
{
    // The object is destroyed and built again in the same memory, so its address stays the same
    // while its fields return to their defaults.
    this->~TerraformDescription();
    return new (this) TerraformDescription();
}

void TerraformDescription::Destruct() { this->~TerraformDescription(); }

Object::External* TerraformDescription::Construct() { return new (this) TerraformDescription(); }

uint32_t TerraformDescription::GetComponentType() const { return TerraformComponent::TypeId(); }
