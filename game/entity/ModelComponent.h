#pragma once

#include "entity/Component.h"
#include "graphics/MeshInstance.h"
#include "math/Transform.h"
#include "math/Vector3.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ModelDescription;

// The visible model of an entity: one mesh instance showing a mesh variant of a model set of its ModelDescription,
// placed by a world transform and kept in the running game's scene while the entity is in the world. It plays the
// model's animations and switches variants and material sets; the other presentation components read its instance,
// node transforms and transform.
//
// The scene handle is not -1 only while the variant is non-negative and the instance is in the scene. Entity event
// 0 tells the siblings that the model changed or left the scene. FlagUpdate is set only while an animation plays.
class ModelComponent : public Component
{
    REFLECTED_TYPE(ModelComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagAddToWorld | FlagRemoveFromWorld;
    static constexpr int32_t NotInScene = -1;
    // The entity event of a changed model.
    static constexpr int32_t ModelChangedEvent = 0;

    // No mesh, identity transform, set 0, variant 0, yaw 0, not in the scene; the word Flags.
    ModelComponent();
    // The instance is not taken out of the scene: RemoveFromWorld has run before.
    ~ModelComponent() override;

    // The component's record, then one serializer block of version 1: i16 set, i16 variant, the transform, f32 yaw,
    // the instance (with the variant's mesh bound before it is read), bool in the scene, the instance's root offset
    // (not in version 0, read as 0). A read set and variant that
    // the description cannot show fail the read; a component saved in the scene enters it again, posed without
    // its playback counting that as an update (MeshInstance::Pose), so it plays on as the saved one would have.
    void Persist(IO::Stream& stream) override;
    // The description's default set (its low 16 bits), or one drawn from the game's generator when the description
    // asks for a random set; its default variant (low 16 bits), whose mesh is bound when it is non-negative.
    void Initialize() override;
    // With a variant and not yet in the scene: the instance placed at the transform, updated with time 0, and added.
    void AddToWorld() override;
    // In the scene: taken out, then entity event 0.
    void RemoveFromWorld() override;
    // Advances the instance; FlagUpdate is cleared once it no longer animates.
    void Update(const System::Time& step) override;

    // The transform from the yaw (degrees, pitch 0) and the position, applied to the instance at once.
    void SetTransform(const Math::Vector3& position, float yaw);
    // The set, then SetMeshVariant with force.
    void SetModel(int32_t set, int32_t variant);
    // The current variant without force: only entity event 0. Otherwise the shown model leaves the scene, the
    // variant's mesh is bound and the instance enters the scene (also when the entity was never added to the world),
    // then entity event 0.
    void SetMeshVariant(int32_t variant, bool force);
    // Material list (skin) index of the current mesh, slot by slot into the instance's materials. Nothing without a
    // mesh shown or for an index the mesh has no list of; slots past the instance's own are left out.
    void SetMaterialSet(int32_t index);
    // Plays the animation of the current set's group (blend-in, then start time), then sets FlagUpdate.
    void PlayAnimation(int32_t animation, float blendInSeconds, float startSeconds, float timeScale);

    int32_t GetModelSetCount() const;
    // 0 for a set the description does not have.
    int32_t GetMeshCount(int32_t set) const;
    int32_t GetCurrentMeshCount() const;
    // The node of the instance's mesh with exactly the name; -1 without a mesh or for an empty name.
    int32_t GetNodeIndex(const System::String& name) const;
    Math::Transform GetNodeToWorld(int32_t node) const;

    // The component's description when it is a ModelDescription, else null.
    ModelDescription* GetModelDescription() const;
    bool IsInScene() const { return sceneHandle != NotInScene; }

    Graphics::MeshInstance meshInstance;
    Math::Transform transform;
    int16_t modelSet;
    int16_t meshVariant;
    float yaw;
    int32_t sceneHandle;

private:
    // AddToWorld's work; a read component's instance is posed keeping its playback as read.
    void EnterScene(bool read);
    // Binds the mesh of the variant in the current set (none when the description has no such mesh).
    void BindVariantMesh(int32_t variant);
};
