#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/Description.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "picking/PickingMesh.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class TerraformDescription;

// Shapes the ground to a finished structure. When construction ends (entity event 4) the terrain is pressed to the
// description's two meshes placed with the entity's model: the fill mesh raises the ground where it lies below the
// mesh's vertices, the dig mesh lowers it where it lies above them, each only at terrain vertices whose four tiles
// all have types the mesh may change. Then the footprint's land tiles (type 10) become high land (type 6). When the
// entity leaves the world the raised vertices get their former heights back and the converted tiles are land again;
// dug ground stays dug.
//
// Stored form: the component's record, then one serializer block of version 1: the raised points (i32 count and
// the points: x, y, former height), the converted tiles (i32 count and the tile indices). A block of version 0 holds
// the points alone. A point that is not finite or a tile off the map the game is read onto fails the block.
class TerraformComponent : public Component
{
    REFLECTED_TYPE(TerraformComponent);

public:
    static constexpr uint32_t Flags = FlagAddToWorld | FlagRemoveFromWorld;
    static constexpr int32_t BlockVersion = 1;
    static constexpr int32_t ConvertedTilesVersion = 1;
    // The entity event that shapes the ground: construction finished.
    static constexpr int32_t ConstructionFinishedEvent = 4;
    // A mesh vertex is moved this far along x and y into the tile whose minimum corner it is.
    static constexpr float CornerNudge = 0.25f;

    enum Mode
    {
        Fill,
        Dig,
    };

    // Nothing raised or converted; the word Flags.
    TerraformComponent();
    ~TerraformComponent() override;

    void Persist(IO::Stream& stream) override;
    // Nothing: the ground is shaped when construction ends.
    void AddToWorld() override;
    // The raised vertices restored, the converted tiles land again; both lists emptied.
    void RemoveFromWorld() override;
    // ConstructionFinishedEvent: ApplyMesh(Fill), ApplyMesh(Dig), ConvertTiles. Other events do nothing.
    void OnEntityEvent(int32_t event) override;

    // Every vertex of the mode's mesh (its first sub-mesh) placed by the model's transform and nudged into its tile;
    // where the four tiles around it have types of the mode's mask and the ground lies on the wrong side of it, the
    // terrain vertex under it takes its height (a raised one recorded first). Nothing without the mesh, a model, a
    // tile map or a terrain; vertices off the terrain change nothing.
    void ApplyMesh(Mode mode);
    // The land tiles of the footprint's part on the map, row by row, become high land (TileMap::SetTileType) and
    // are recorded.
    void ConvertTiles();

    // The component's description when it is a TerraformDescription, else null.
    TerraformDescription* GetTerraformDescription() const;

    Collection::Array<Math::Vector3> raisedPoints;
    Collection::Array<int32_t> convertedTiles;
};

// How an entity kind shapes the ground once built: the meshes whose vertices lower and raise it, and the tile types
// each may change (bit t: type t). Its entities get a TerraformComponent.
//
// Body: one serializer block of version 0: the dig mesh (a reference kept only when it names a picking mesh), u32 dig
// tile types, the fill mesh, u32 fill tile types.
class TerraformDescription : public Description
{
    REFLECTED_TYPE(TerraformDescription);

public:
    static constexpr int32_t FileVersion = 3;

    // No meshes, no tile types.
    TerraformDescription();
    ~TerraformDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    Object::ExternalPtr<Picking::PickingMesh> digMesh;
    uint32_t digTileTypes;
    Object::ExternalPtr<Picking::PickingMesh> fillMesh;
    uint32_t fillTileTypes;
};
