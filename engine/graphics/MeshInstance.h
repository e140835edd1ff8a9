#pragma once

#include "collection/Array.h"
#include "graphics/AnimationState.h"
#include "graphics/Geometry.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/InterpolatedState.h"
#include "math/Matrix.h"
#include "math/Transform.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

namespace System
{
    class Time;
}

namespace Graphics
{
    class AnimationGroup;
    class MaterialInstance;

    // A drawn mesh: its own material list (a copy of the mesh's first skin, replaceable slot by slot), its animation
    // playback and one world pose per node as a previous/current pair, so that a frame between two update steps is
    // drawn blended. Each frame it picks a detail level by the camera's distance and adds one draw item per triangle
    // list of that level; rigid lists, and skinned ones of instances sharing a pose, batch into instanced draws.
    //
    // Sub index of an item: the detail level in bits 12 to 15, the list in bits 0 to 11.
    //
    // A mesh with more than GraphicsMesh::MaxAnimatedNodes nodes is never animated or skinned (the loader refuses
    // such a mesh with a skinned list, playback refuses such an animation); palettes never take more entries.
    class QUENDLE_API MeshInstance : public Geometry
    {
    public:
        static constexpr int32_t LevelShift = 12;
        static constexpr int32_t LevelMask = 15;
        static constexpr int32_t ListMask = 0xFFF;
        // The decoding scales of quantised mesh vertices: position, texture coordinate, weight, and the sign lane.
        static constexpr float PositionDecodeScale = 1.0f / 512.0f;
        static constexpr float TextureDecodeScale = 1.0f / 2048.0f;
        static constexpr float WeightDecodeScale = 2.0f / 255.0f;
        static constexpr float SignDecodeScale = -1.0f;
        // The texture slot of a detail level's image.
        static constexpr int32_t LevelImageSlot = 3;
        // The shadow-map pass, which draws no level image.
        static constexpr int32_t ShadowPass = 1;

        // When set, updates compute only the root offset and leave the node poses alone.
        static bool _rootOnlyUpdates;
        static void EnableRootOnlyUpdates(bool enable) { _rootOnlyUpdates = enable; }
        static bool AreRootOnlyUpdateEnabled() { return _rootOnlyUpdates; }

        // No mesh, no materials, nothing playing, no poses, root offset 0, visual scale (1, 1, 1, 1), sort key 0.
        MeshInstance();
        // Every field, the playing animations and poses included.
        MeshInstance(const MeshInstance& other) = default;
        MeshInstance& operator=(const MeshInstance& other) = default;
        ~MeshInstance() override;

        // Takes the mesh: its first skin's materials (their type bits added to the material-type mask), playback
        // reset, the rest pose with no blend from before, the mesh's bounds. Without a mesh the instance is emptied:
        // no materials, no poses, no items.
        void SetMesh(Object::ExternalPtr<GraphicsMesh> mesh);
        Object::ExternalPtr<GraphicsMesh> GetMesh() const { return _mesh; }
        int32_t GetNodeCount() const { return _nodePoses.GetCount(); }

        int32_t GetMaterialInstanceCount() const { return _materials.GetCount(); }
        Object::ExternalPtr<MaterialInstance> GetMaterialInstance(int32_t slot) const { return _materials[slot]; }
        // Replaces the slot; the material-type mask stays as it is.
        void SetMaterialInstance(int32_t slot, Object::ExternalPtr<MaterialInstance> instance);
        // The first slot holding that very instance; -1 when none does.
        int32_t GetMaterialIndex(Object::ExternalPtr<MaterialInstance> instance) const;

        void SetVisualScale(const Math::Vector4& scale) { _visualScale = scale; }
        const Math::Vector4& GetVisualScale() const { return _visualScale; }
        void SetSortKey(int32_t sortKey) { _sortKey = sortKey; }
        int32_t GetSortKey() const { return _sortKey; }

        // Plays the group's animation (an instanced one may share a pose); a negative index stops everything. The
        // unnamed time and float change nothing.
        void PlayAnimation(Object::ExternalPtr<AnimationGroup> group, int32_t index, const System::Time& start,
                           const System::Time&, float);
        // As above by name; a name the group lacks stops everything.
        void PlayAnimation(Object::ExternalPtr<AnimationGroup> group, const System::String& name,
                           const System::Time& start, const System::Time&, float);
        // Stops everything and returns to the rest pose.
        void ResetAnimationState();
        const AnimationState& GetAnimationState() const { return _animationState; }

        float GetAnimationElapsed() const { return _animationState.GetAnimationElapsed(); }
        bool IsCurrentAnimationLooping() const { return _animationState.IsCurrentAnimationLooping(); }
        void SetCurrentAnimationTimeScale(float scale) { _animationState.SetCurrentAnimationTimeScale(scale); }
        float GetCurrentAnimationTimeScale() const { return _animationState.GetCurrentAnimationTimeScale(); }
        int32_t GetCurrentAnimationIndex() const { return _animationState.GetCurrentAnimationIndex(); }
        bool IsAnimating() const { return _animationState.IsAnimating(); }

        // The node's world transform: the own pose, or the instance's transform applied to the shared pose; the
        // second form blends both at alpha first.
        Math::Transform GetNodeToWorld(int32_t node) const;
        Math::Transform GetNodeToWorld(int32_t node, float alpha) const;
        // The root displacement of the last update: the shared pose's while sharing.
        Math::Vector3 RootAnimationOffset() const;
        // Writes one skinning matrix per node (at most GraphicsMesh::MaxAnimatedNodes) into out, relative to
        // transform (object space while sharing a pose); returns how many.
        int32_t GetBones(float alpha, const Math::Transform& transform, Math::Matrix* out) const;
        // The rest pose following the instance's transform, with no blend from before.
        void UpdateHierarchy();
        // The poses of the playback as it stands, as an Update of time 0 gives them, the playback and the root
        // offset kept as they were (which animation has been newest during an update, whether the pose is shared,
        // the displacement of the last update): an instance read back shows its pose and then plays on as the saved
        // one would have.
        void Pose();
        // Takes other's sharing flag, playing animations, poses, root offset and visual scale.
        void CopyHierarchy(const MeshInstance& other);

        // Within the caller's block: the playback, the material count and the material references.
        void Serialize(IO::Serializer& serializer);
        // Within the caller's block: the own root offset (3 x f32). The owner moves by it until the next update, also
        // after a played-out animation stopped updating the instance, so a game read back needs it to move on alike.
        void SerializeRootAnimationOffset(IO::Serializer& serializer);

        // Advances playback and the poses (the rest pose when nothing plays), then the attached children. The
        // instance itself never moves: the owner reads RootAnimationOffset.
        void Update(const System::Time& elapsed) override;
        void Draw(Video::Context& context, const Camera& camera, Object::ExternalPtr<MaterialInstance> material,
                  float alpha, int subIndex, int pass, int instanceCount) const override;
        // One item per list of the chosen level; a list without a material gives none.
        void AddDrawItems(const Scene& scene, Renderer& renderer) const override;
        // The current transform for a negative node, else the node's world transform.
        Math::Transform GetSubTransform(int node) override;
        // The list's transform at alpha with the visual scale in the fourth column.
        Math::Matrix GetInstanceTransform(int subIndex, float alpha) const override;
        // The shared pose's palette for a skinned list; 0.
        int SetSharedInstanceData(Video::Context& context, int subIndex, float alpha) const override;

    private:
        // The shared pose's node poses, or null when the own poses are used.
        const InterpolatedState<Math::Transform>* SharedPoses() const;
        const GraphicsMesh::TriangleList& ListOf(int subIndex) const;

        Object::ExternalPtr<GraphicsMesh> _mesh;
        Collection::Array<Object::ExternalPtr<MaterialInstance>> _materials;
        AnimationState _animationState;
        Collection::Array<InterpolatedState<Math::Transform>> _nodePoses;
        Math::Vector3 _rootAnimationOffset;
        Math::Vector4 _visualScale;
        int32_t _sortKey;
    };
}
