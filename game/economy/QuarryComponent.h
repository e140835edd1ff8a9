#pragma once

#include "entity/Component.h"
#include "entity/Description.h"
#include "entity/FieldlessDescription.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "picking/PickingMesh.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class QuarryDescription;

// The pit of a quarry, a workshop that makes a limited number of products. When construction finishes the ground
// under the description's pit mesh is dug to the start depth; each message from the workshop's production digs it
// deeper, towards the final depth as the products made approach the workshop's maximum, and closes the footprint's
// tiles that have grown too steep to walk. Each time the building's ground decal is laid again over the new ground.
// The terrain and the tile map keep what the quarry changed; the component stores nothing of its own.
//
// Stored form: the component's record, then one empty serializer block of version 0.
class QuarryComponent : public Component
{
    REFLECTED_TYPE(QuarryComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagAddToWorld | FlagRemoveFromWorld;
    static constexpr int32_t BlockVersion = 0;
    // The entity event that digs the first pit: construction finished.
    static constexpr int32_t ConstructionFinishedEvent = 4;
    // A pit vertex is moved this far along x and y into the tile whose minimum corner it is.
    static constexpr float CornerNudge = 0.25f;
    // A footprint tile whose ground normal, at one of four points a quarter tile from its centre, has a smaller z is
    // too steep to walk.
    static constexpr float SteepNormalZ = 0.85f;
    static constexpr float SampleOffset = 0.25f;

    // The word Flags.
    QuarryComponent();
    ~QuarryComponent() override;

    void Persist(IO::Stream& stream) override;
    // ConstructionFinishedEvent: the pit at the start depth (the decal laid again). Other events do nothing.
    void OnEntityEvent(int32_t event) override;
    // Any message: the pit at the depth of the production's progress (the decal laid again), then the steep tiles
    // closed.
    void OnMessage(int32_t message, ComponentEntity* sender, int32_t first, int32_t second) override;

    // Every vertex of the pit mesh's first vertex list placed by the model's transform and nudged into its tile,
    // raised to the depth when below it, sets the height of the terrain vertex under it (vertices off the terrain
    // change nothing). Nothing without the mesh, a model or a terrain.
    void ApplyPitDepth(float depth);
    // (1 - t) x start + t x final, t the products made over the workshop's maximum held within 0 to 1; a workshop
    // without a positive maximum keeps the start depth.
    float GetProgressDepth() const;
    // Each footprint tile too steep to walk (see SteepNormalZ) becomes a blocked footprint held by the quarry; tiles
    // are never opened again.
    void CloseSteepTiles();

    QuarryDescription* GetQuarryDescription() const;

private:
    // The decal out of the world, the pit at the depth, the decal in again.
    void Dig(float depth);
};

// A quarry's pit: the mesh whose vertices shape it, in the model's space, and its depth when the quarry is finished
// and when its workshop has made its maximum. Its entities get a QuarryComponent; they also need a model, a map,
// a decal and a ConsumeProduce description with a maximum.
//
// Body: one serializer block of version 0: float finalDepth, float startDepth, the pit mesh. Depths that are no
// finite number are refused.
class QuarryDescription : public Object::InPlaceResource<QuarryDescription, Description>
{
    REFLECTED_TYPE(QuarryDescription);

public:
    static constexpr int32_t FileVersion = 4;
    static constexpr int32_t BlockVersion = 0;

    // No mesh; start depth -1.5, final depth -7.
    QuarryDescription();
    ~QuarryDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;

    Object::ExternalPtr<Picking::PickingMesh> pitMesh;
    float startDepth;
    float finalDepth;
};

// Marks a production building as a mine. No data, no behaviour.
//
// Stored form: the component's record, then one empty serializer block of version 0.
class MineComponent : public Component
{
    REFLECTED_TYPE(MineComponent);

public:
    static constexpr int32_t BlockVersion = 0;

    MineComponent();
    ~MineComponent() override;

    void Persist(IO::Stream& stream) override;
};

// The description of a mine's kind: no values. Its entities get a MineComponent.
class MineDescription : public FieldlessDescription<MineDescription, MineComponent, 1>
{
    REFLECTED_TYPE(MineDescription);
};
