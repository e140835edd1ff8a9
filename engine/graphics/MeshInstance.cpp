/*
 * Places a mesh in the scene: poses its nodes, submits its triangle lists and supplies the
 * matrices they are drawn with. SetMesh comes first and sizes the node poses that later calls
 * index. Update lets the animation state write the poses, or lays the nodes out from their local
 * transforms when nothing plays. AddDrawItems picks a detail level and packs level and list into a
 * sub-index, which Draw and GetInstanceTransform unpack. Poses are either the instance's own, in
 * world space, or a shared set relative to it. Updates use one static scratch array, so they must
 * not overlap across threads.
 */
#include "graphics/MeshInstance.h"

#include "graphics/AnimationGroup.h"
#include "graphics/Camera.h"
#include "graphics/MaterialInstance.h"
#include "graphics/NodePose.h"
#include "graphics/Renderer.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "system/Time.h"
#include "video/Context.h"

namespace Graphics
{
    bool MeshInstance::_rootOnlyUpdates = false;

    namespace
    {
        // Keeps the shift in SetMesh below 32, as shifting a 32-bit value further is undefined; a
        // type of 34 would select bit 2.
        constexpr uint32_t MeshInstanceTypeBits = 31;
        constexpr uint32_t MeshInstanceSortKeyMask = 0xFFFF;
        constexpr int32_t MeshInstancePaletteSize = GraphicsMesh::MaxAnimatedNodes;

        // A palette with every matrix zeroed.
        struct MeshInstancePalette
        {
            Math::Matrix bones[MeshInstancePaletteSize];

            MeshInstancePalette()
            {
                for (Math::Matrix& bone : bones)
                    bone = Math::Matrix(Math::Vector4(), Math::Vector4(), Math::Vector4(), Math::Vector4());
            }
        };

        // The local-pose scratch area of every update.
        Math::Transform meshInstanceScratch[GraphicsMesh::MaxAnimatedNodes];
    }

    MeshInstance::MeshInstance() : _visualScale(1.0f, 1.0f, 1.0f, 1.0f), _sortKey(0) {}

    MeshInstance::~MeshInstance() = default;

    void MeshInstance::SetMesh(Object::ExternalPtr<GraphicsMesh> mesh)
    {
        _mesh = mesh;
        // The state was started against the old mesh's nodes, so it is dropped before the new
        // nodes are set up.
        _animationState.ResetAnimationState();
        if (_mesh.IsNull())
        {
            _materials.Clear();
            // The empty pose list is what stops UpdateHierarchy before it dereferences the null
            // mesh.
            _nodePoses.Clear();
            return;
        }
        // A mesh made in code may have no skin yet (nothing loaded has none): it shows no material.
        if (_mesh->GetSkinCount() > 0)
            _materials = _mesh->GetMaterialList();
        else
            _materials.Clear();
        for (int32_t i = 0; i < _materials.GetCount(); ++i)
        {
            if (!_materials[i].IsNull())
                _materialTypeFlags |= 1u << (static_cast<uint32_t>(_materials[i]->GetType()) & MeshInstanceTypeBits);
        }
        // One pose per mesh node, in the same order; UpdateHierarchy loops over this count, so it
        // must be set first.
        _nodePoses.SetCount(_mesh->GetNodes().GetCount());
        UpdateHierarchy();
        SetBounds(_mesh->GetAABB());
    }

    void MeshInstance::SetMaterialInstance(int32_t slot, Object::ExternalPtr<MaterialInstance> instance)
    {
        _materials[slot] = instance;
    }

    int32_t MeshInstance::GetMaterialIndex(Object::ExternalPtr<MaterialInstance> instance) const
    {
        for (int32_t i = 0; i < _materials.GetCount(); ++i)
        {
            // Pointers are compared, not contents, and a null argument finds the first empty slot.
            if (_materials[i].Get() == instance.Get())
                return i;
        }
        return -1;
    }

    void MeshInstance::PlayAnimation(Object::ExternalPtr<AnimationGroup> group, int32_t index,
                                     const System::Time& start, const System::Time& unused, float ignored)
    {
        if (_mesh.IsNull())
            return;
        _animationState.PlayAnimation(group, index, _mesh->GetNodes(), start, unused, ignored, true);
    }

    void MeshInstance::PlayAnimation(Object::ExternalPtr<AnimationGroup> group, const System::String& name,
                                     const System::Time& start, const System::Time& unused, float ignored)
    {
        const int32_t index = group.IsNull() ? -1 : group->GetAnimationFromName(name);
        PlayAnimation(group, index, start, unused, ignored);
    }

    void MeshInstance::ResetAnimationState()
    {
        _animationState.ResetAnimationState();
        UpdateHierarchy();
    }

    // Runs a normal Update with a default-constructed time, then puts back the animation state and
    // root offset, so that the new node poses remain but this instance's playback does not change.
    void MeshInstance::Pose()
    {
        // The copy holds its own references on the shared poses, so none goes while the update may drop an entry.
        const AnimationState kept(_animationState);
        const Math::Vector3 offset = _rootAnimationOffset;
        Update(System::Time());
        _animationState = kept;
        _rootAnimationOffset = offset;
    }

    void MeshInstance::UpdateHierarchy()
    {
        if (_nodePoses.GetCount() == 0)
            return;
        const Collection::Array<GraphicsMesh::Node>& nodes = _mesh->GetNodes();
        // Node 0 takes the instance's transform as it is; its own local transform is not used. The
        // others follow in one forward pass, so a parent must come before its children in the node
        // list. In a chain 0, 1, 2, node 2 gets the instance's transform combined with the locals
        // of nodes 1 and 2.
        _nodePoses[0].Snap(_transform.Current());
        for (int32_t i = 1; i < _nodePoses.GetCount(); ++i)
            _nodePoses[i].Snap(NodePose::Apply(_nodePoses[nodes[i].parent].Current(), nodes[i].local));
    }

    // Poses are matched by node index, so both instances need meshes with the same node order.
    void MeshInstance::CopyHierarchy(const MeshInstance& other)
    {
        _animationState = other._animationState;
        _nodePoses = other._nodePoses;
        _rootAnimationOffset = other._rootAnimationOffset;
        _visualScale = other._visualScale;
    }

    const InterpolatedState<Math::Transform>* MeshInstance::SharedPoses() const
    {
        return _animationState.IsInstanced() ? _animationState.GetInstanceTransforms() : nullptr;
    }

    Math::Transform MeshInstance::GetNodeToWorld(int32_t node) const
    {
        // The instance's own poses are already world transforms. Shared ones are relative, so the
        // instance's transform is applied on top; without it, instances sharing a set would all
        // land in one place.
        const InterpolatedState<Math::Transform>* shared = SharedPoses();
        if (shared == nullptr)
            return _nodePoses[node].Current();
        return NodePose::Apply(_transform.Current(), shared[node].Current());
    }

    Math::Transform MeshInstance::GetNodeToWorld(int32_t node, float alpha) const
    {
        const InterpolatedState<Math::Transform>* shared = SharedPoses();
        if (shared == nullptr)
            return _nodePoses[node].Lerp(alpha);
        // Instance and node are blended by the same alpha before they are combined, so both belong
        // to the same moment.
        return NodePose::Apply(_transform.Lerp(alpha), shared[node].Lerp(alpha));
    }

    Math::Vector3 MeshInstance::RootAnimationOffset() const
    {
        if (SharedPoses() != nullptr)
            return _animationState.InstancedRootAnimationOffset();
        return _rootAnimationOffset;
    }

    // Builds one matrix per node, applying inverseBind, then the node's pose, then base. Own poses
    // are in world space, so base is the inverse of the given transform and takes the result back
    // to the instance's space; shared poses are already relative and need only identity. The out
    // array needs room for MeshInstancePaletteSize matrices, and the return value says how many
    // were written, 0 without a mesh.
    int32_t MeshInstance::GetBones(float alpha, const Math::Transform& transform, Math::Matrix* out) const
    {
        if (_mesh.IsNull())
            return 0;
        const Collection::Array<GraphicsMesh::Node>& nodes = _mesh->GetNodes();
        const InterpolatedState<Math::Transform>* shared = SharedPoses();
        const InterpolatedState<Math::Transform>* poses = shared != nullptr ? shared : _nodePoses.GetData();
        const Math::Transform base = shared != nullptr ? Math::Transform::Identity() : transform.Inverse();
        int32_t count = nodes.GetCount();
        // The count ends as the smallest of nodes, poses and palette size, so that no array is
        // read or written past its end.
        if (count > _nodePoses.GetCount())
            count = _nodePoses.GetCount();
        if (count > MeshInstancePaletteSize)
            count = MeshInstancePaletteSize;
        for (int32_t i = 0; i < count; ++i)
        {
            const Math::Transform pose = poses[i].Lerp(alpha);
            out[i] = NodePose::Apply(base, NodePose::Apply(pose, nodes[i].inverseBind)).AsMatrix();
        }
        return count;
    }

    void MeshInstance::Serialize(IO::Serializer& serializer)
    {
        const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
        _animationState.Serialize(serializer);
        int32_t count = _materials.GetCount();
        // The count goes through before the list is resized, so when it fails the materials stay
        // as they were. The 1 is the least number of bytes an entry can take, an absent reference.
        if (!serializer.SerializeCount(count, 1, sizeof(Object::ExternalPtr<MaterialInstance>)))
            return;
        if (reading)
            _materials.SetCount(count);
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
            _materials[i].Serialize(serializer);
    }

    void MeshInstance::SerializeRootAnimationOffset(IO::Serializer& serializer)
    {
        // Stored apart from Serialize, so reader and writer must call the two in the same order.
        _rootAnimationOffset.Serialize(serializer);
    }

    void MeshInstance::Update(const System::Time& elapsed)
    {
        if (!_mesh.IsNull() && _nodePoses.GetCount() > 0)
        {
            const bool playing = _animationState.Update(elapsed, _mesh->GetNodes(), _transform.Current(),
                                                        _nodePoses.GetData(), meshInstanceScratch,
                                                        _rootAnimationOffset, _rootOnlyUpdates, true);
            // With nothing playing, the nodes are laid out again each update so that they follow
            // the instance's transform.
            if (!playing)
                UpdateHierarchy();
        }
        UpdateAttached();
        for (int32_t i = 0; i < _children.GetCount(); ++i)
            _children[i]->Update(elapsed);
    }

    void MeshInstance::AddDrawItems(const Scene&, Renderer& renderer) const
    {
        if (_mesh.IsNull() || _mesh->GetDetailLevelCount() == 0)
            return;
        const float alpha = renderer.GetAlphaT();
        int32_t level = 0;
        const int32_t levelCount = _mesh->GetDetailLevelCount();
        if (levelCount > 1)
        {
            const Math::Vector3 centre = _worldBounds.Lerp(alpha).Center();
            const float d2 = (centre - renderer.GetCamera().GetCameraToWorld().Offset()).LengthSquared().AsFloat();
            for (int32_t i = 0; i < levelCount; ++i)
            {
                const float distance = _mesh->GetDetailLevelDistance(i);
                // Squared values spare a square root. With level distances 10 and 40 and a centre
                // 20 away, 400 is not below 100 but is below 1600, so level 1 is taken. The first
                // match wins, so the distances must rise with the level.
                if (d2 < distance * distance)
                {
                    level = i;
                    break;
                }
            }
        }
        // Only the low 16 bits are kept, so a large sum wraps: 65537 becomes 1.
        const uint16_t sortKey =
            static_cast<uint16_t>(static_cast<uint32_t>(_sortKey + _detailId) & MeshInstanceSortKeyMask);
        const float opacity = _opacity.Lerp(alpha);
        const int32_t maxInstances = _mesh->GetMaxInstances(level);
        const int32_t sharedId = _animationState.GetInstanceId();
        const bool shared = SharedPoses() != nullptr;
        const Collection::Array<GraphicsMesh::TriangleList>& lists = _mesh->GetTriangleLists(level);
        for (int32_t i = 0; i < lists.GetCount(); ++i)
        {
            const GraphicsMesh::TriangleList& list = lists[i];
            // A list whose material slot is missing or empty is skipped; this is how a mesh
            // without a skin draws nothing.
            if (list.materialIndex < 0 || list.materialIndex >= _materials.GetCount() ||
                _materials[list.materialIndex].IsNull())
                continue;
            int32_t batchLimit = maxInstances;
            uint32_t extra = static_cast<uint32_t>(-1);
            // A rigid list needs just a matrix per instance and keeps the mesh's batch limit. A
            // skinned list also needs a bone palette: instances on the same shared poses can use
            // one, marked by the shared id, while an instance with its own poses is limited to a
            // batch of 1.
            if (list.IsSkinned())
            {
                if (shared)
                    extra = static_cast<uint32_t>(sharedId);
                else
                    batchLimit = 1;
            }
            // Level 0, list 3 gives 3. The list index must fit in ListMask, or ListOf would pick a
            // different list.
            const uint16_t subIndex = static_cast<uint16_t>((level << LevelShift) | i);
            renderer.AddDrawItem(this, _materials[list.materialIndex].Get(), sortKey, subIndex, 0.0f, opacity,
                                 batchLimit, _mesh.Get(), extra);
        }
    }

    const GraphicsMesh::TriangleList& MeshInstance::ListOf(int subIndex) const
    {
        return _mesh->GetTriangleLists((subIndex >> LevelShift) & LevelMask)[subIndex & ListMask];
    }

    void MeshInstance::Draw(Video::Context& context, const Camera&, Object::ExternalPtr<MaterialInstance>,
                            float alpha, int subIndex, int pass, int instanceCount) const
    {
        if (_mesh.IsNull())
            return;
        const int32_t level = (subIndex >> LevelShift) & LevelMask;
        const GraphicsMesh::TriangleList& list = ListOf(subIndex);
        // Matrix and palette are set here for a single instance only; a batch takes its matrices
        // and palette in the form GetInstanceTransform and SetSharedInstanceData supply.
        if (instanceCount == 1)
        {
            Math::Matrix matrix;
            if (list.IsSkinned())
            {
                MeshInstancePalette palette;
                const int32_t count = GetBones(alpha, _transform.Current(), palette.bones);
                context.SetBones(count, palette.bones);
                matrix = _transform.Lerp(alpha).AsMatrix();
            }
            else
                matrix = GetNodeToWorld(list.nodeIndex, alpha).AsMatrix();
            context.SetTransformScale(0, matrix, _visualScale);
        }
        context.SetColor(Math::Vector4(1.0f, 1.0f, 1.0f, _opacity.Lerp(alpha)));
        const Object::ExternalPtr<Video::ImageBuffer> image = _mesh->GetImage(level);
        if (pass != ShadowPass && !image.IsNull())
            context.SetImageBuffer(image.Get(), LevelImageSlot);
        context.SetInverseScale(PositionDecodeScale, TextureDecodeScale, WeightDecodeScale, SignDecodeScale);
        // Skinned and rigid vertices have different strides and separate buffers. The list's
        // baseVertex and startIndex count within its own pair, so binding the other pair would
        // draw the wrong triangles.
        if (list.IsSkinned())
        {
            context.SetVertexBuffer(&_mesh->GetSkinVertexBuffer(level), 0, 0, GraphicsMesh::SkinVertexBytes);
            context.SetIndexBuffer(&_mesh->GetSkinIndexBuffer(level), 0);
        }
        else
        {
            context.SetVertexBuffer(&_mesh->GetVertexBuffer(level), 0, 0, GraphicsMesh::RigidVertexBytes);
            context.SetIndexBuffer(&_mesh->GetIndexBuffer(level), 0);
        }
        context.DrawIndexed(Video::PrimitiveTriangleList, list.baseVertex, list.vertexCount, list.startIndex,
                            list.indexCount, instanceCount);
    }

    Math::Transform MeshInstance::GetSubTransform(int node)
    {
        // An index outside the nodes, such as -1, selects the transform of the whole instance.
        if (node < 0 || node >= _nodePoses.GetCount())
            return _transform.Current();
        return GetNodeToWorld(node);
    }

    Math::Matrix MeshInstance::GetInstanceTransform(int subIndex, float alpha) const
    {
        const GraphicsMesh::TriangleList& list = ListOf(subIndex);
        const Math::Matrix matrix =
            list.IsSkinned() ? _transform.Lerp(alpha).AsMatrix() : GetNodeToWorld(list.nodeIndex, alpha).AsMatrix();
        // The fourth component of each row carries one component of the visual scale in place of
        // the 0, 0, 0, 1 of an affine matrix: a scale of (2, 2, 2, 1) puts 2, 2, 2, 1 there.
        // Whoever reads the result must split the two apart again.
        const float* scale = _visualScale.AsFloat4();
        return Math::Matrix(Math::Vector4(Math::Vector3(matrix.Row0()), Math::Scalar(scale[0])),
                            Math::Vector4(Math::Vector3(matrix.Row1()), Math::Scalar(scale[1])),
                            Math::Vector4(Math::Vector3(matrix.Row2()), Math::Scalar(scale[2])),
                            Math::Vector4(Math::Vector3(matrix.Row3()), Math::Scalar(scale[3])));
    }

    int MeshInstance::SetSharedInstanceData(Video::Context& context, int subIndex, float alpha) const
    {
        if (!ListOf(subIndex).IsSkinned())
            return 0;
        MeshInstancePalette palette;
        // With shared poses the transform argument has no effect, since GetBones then uses
        // identity as its base, so one palette fits each instance in the batch.
        const int32_t count = GetBones(alpha, Math::Transform::Identity(), palette.bones);
        context.SetBones(count, palette.bones);
        return 0;
    }
}
