/*
 * Queues the lists of an edge mesh as draw items and draws each in the pose of the followed mesh
 * instance. SetMesh supplies the mesh, the followed instance and the bounds, and Update then keeps
 * this geometry's transform equal to the followed one. AddDrawItems packs a list's index and kind
 * into a 16-bit sub index, which Draw and GetInstanceTransform unpack through ListOf. Without a
 * followed instance, rigid lists are drawn at this geometry's own transform and skinned ones are
 * skipped.
 */
#include "graphics/EdgeMeshInstance.h"

#include "graphics/MaterialInstance.h"
#include "graphics/MeshInstance.h"
#include "graphics/Renderer.h"
#include "video/Context.h"
#include "video/Device.h"

namespace Graphics
{
    namespace
    {
        constexpr uint32_t EdgeMeshTypeBits = 31;
        constexpr uint32_t EdgeMeshNoExtra = 0xFFFFFFFFu;

        // A null material yields 0 and so adds nothing when the results are combined with OR. The
        // mask keeps the shift within 0 to 31, because shifting a 32-bit value by more is
        // undefined; type 33, for example, gives bit 1.
        uint32_t EdgeMeshTypeBit(Object::ExternalPtr<MaterialInstance> material)
        {
            if (material.IsNull())
                return 0;
            return 1u << (static_cast<uint32_t>(material->GetType()) & EdgeMeshTypeBits);
        }

        // A palette with every matrix zeroed.
        struct EdgeMeshPalette
        {
            Math::Matrix bones[GraphicsMesh::MaxAnimatedNodes];

            EdgeMeshPalette()
            {
                for (Math::Matrix& bone : bones)
                    bone = Math::Matrix(Math::Vector4(), Math::Vector4(), Math::Vector4(), Math::Vector4());
            }
        };
    }

    EdgeMeshInstance::EdgeMeshInstance() : _follow(nullptr) {}

    EdgeMeshInstance::~EdgeMeshInstance() = default;

    void EdgeMeshInstance::SetMesh(Object::ExternalPtr<EdgeMesh> mesh, MeshInstance* follow)
    {
        _mesh = mesh;
        _follow = follow;
        // A null mesh still replaces the stored pair, but the type flags and bounds keep their
        // earlier values.
        if (_mesh.IsNull())
            return;
        // Bits are only added here, so those of a mesh set earlier stay in the mask.
        _materialTypeFlags |= EdgeMeshTypeBit(_mesh->GetEdgeMaterial()) | EdgeMeshTypeBit(_mesh->GetMaskMaterial()) |
                              EdgeMeshTypeBit(_mesh->GetSkinEdgeMaterial()) |
                              EdgeMeshTypeBit(_mesh->GetSkinMaskMaterial());
        SetBounds(_mesh->GetAABB());
    }

    void EdgeMeshInstance::Update(const System::Time&)
    {
        if (_follow != nullptr)
            SetTransform(_follow->GetTransform());
    }

    void EdgeMeshInstance::AddDrawItems(const Scene&, Renderer& renderer) const
    {
        if (_mesh.IsNull())
            return;
        const Collection::Array<EdgeMesh::TriangleList>& triangles = _mesh->GetTriangleLists();
        for (int32_t i = 0; i < triangles.GetCount(); ++i)
        {
            const Object::ExternalPtr<MaterialInstance> material =
                triangles[i].IsSkinned() ? _mesh->GetSkinMaskMaterial() : _mesh->GetMaskMaterial();
            // A list whose material is missing gets no draw item, but the numbering of the later
            // lists does not shift.
            if (!material.IsNull())
                renderer.AddDrawItem(this, material.Get(), MaskSortKey, static_cast<uint16_t>(i), 0.0f, 1.0f, 1,
                                     nullptr, EdgeMeshNoExtra);
        }
        const Collection::Array<EdgeMesh::TriangleList>& edges = _mesh->GetEdgeLists();
        for (int32_t i = 0; i < edges.GetCount(); ++i)
        {
            const Object::ExternalPtr<MaterialInstance> material =
                edges[i].IsSkinned() ? _mesh->GetSkinEdgeMaterial() : _mesh->GetEdgeMaterial();
            // Edge list 3 travels as 0x8003. The limit of 32768 lists keeps the index at 32767 or
            // less, so it never reaches the flag bit.
            if (!material.IsNull())
                renderer.AddDrawItem(this, material.Get(), EdgeSortKey, static_cast<uint16_t>(i | EdgeListFlag), 0.0f,
                                     1.0f, 1, nullptr, EdgeMeshNoExtra);
        }
    }

    // Reverses the packing: 0x8003 selects edge list 3 and 0x0003 triangle list 3. The mesh must
    // be set and the index must come from its current lists, as neither is checked here.
    const EdgeMesh::TriangleList& EdgeMeshInstance::ListOf(int subIndex) const
    {
        const int32_t index = subIndex & ListIndexMask;
        return (subIndex & EdgeListFlag) != 0 ? _mesh->GetEdgeLists()[index] : _mesh->GetTriangleLists()[index];
    }

    bool EdgeMeshInstance::FollowsNode(const EdgeMesh::TriangleList& list) const
    {
        // A skinned list's negative node index would pass this comparison too, so callers test
        // IsSkinned first.
        return _follow != nullptr && list.nodeIndex < _follow->GetNodeCount();
    }

    void EdgeMeshInstance::Draw(Video::Context& context, const Camera&, Object::ExternalPtr<MaterialInstance>,
                                float alpha, int subIndex, int, int) const
    {
        if (_mesh.IsNull())
            return;
        const bool edge = (subIndex & EdgeListFlag) != 0;
        const EdgeMesh::TriangleList& list = ListOf(subIndex);
        const bool skinned = list.IsSkinned();
        // Skinned lists need a followed instance for their palette. Rigid ones need their node
        // only when an instance is followed; with none they use this geometry's transform below.
        if (skinned ? _follow == nullptr : (_follow != nullptr && !FollowsNode(list)))
            return;

        Math::Matrix matrix;
        Math::Vector4 scale(1.0f, 1.0f, 1.0f, 0.0f);
        if (skinned)
        {
            EdgeMeshPalette palette;
            // The returned count limits how many matrices go to the context.
            const int32_t count = _follow->GetBones(alpha, _transform.Current(), palette.bones);
            context.SetBones(count, palette.bones);
            matrix = _transform.Lerp(alpha).AsMatrix();
            scale = _follow->GetVisualScale();
        }
        else if (_follow != nullptr)
        {
            matrix = _follow->GetNodeToWorld(list.nodeIndex, alpha).AsMatrix();
            scale = _follow->GetVisualScale();
        }
        else
            matrix = _transform.Lerp(alpha).AsMatrix();
        context.SetTransformScale(0, matrix, scale);
        context.SetColor(Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
        const Video::Device* device = Video::Device::Get();
        // A missing device or a zero width falls back to 1, so the reciprocal passed below stays
        // finite.
        const float width = device != nullptr && device->GetWidth() > 0 ? static_cast<float>(device->GetWidth()) : 1.0f;
        context.SetInverseScale(MeshInstance::PositionDecodeScale, MeshInstance::TextureDecodeScale,
                                MeshInstance::WeightDecodeScale, 1.0f / width);

        const Video::VertexBuffer* vertices;
        const Video::IndexBuffer* indices;
        int32_t stride;
        if (edge)
        {
            vertices = skinned ? &_mesh->GetEdgeSkinVertexBuffer() : &_mesh->GetEdgeVertexBuffer();
            indices = skinned ? &_mesh->GetEdgeSkinIndexBuffer() : &_mesh->GetEdgeIndexBuffer();
            // The stride must match the buffer chosen above; in both kinds a skinned vertex takes
            // twice the bytes of a rigid one, 32 against 16 here and 16 against 8 for masks.
            stride = skinned ? EdgeMesh::SkinEdgeVertexBytes : EdgeMesh::EdgeVertexBytes;
        }
        else
        {
            vertices = skinned ? &_mesh->GetSkinVertexBuffer() : &_mesh->GetVertexBuffer();
            indices = skinned ? &_mesh->GetSkinIndexBuffer() : &_mesh->GetIndexBuffer();
            stride = skinned ? EdgeMesh::SkinMaskVertexBytes : EdgeMesh::MaskVertexBytes;
        }
        context.SetVertexBuffer(vertices, 0, 0, stride);
        context.SetIndexBuffer(indices, 0);
        context.DrawIndexed(Video::PrimitiveTriangleList, list.baseVertex, list.vertexCount, list.startIndex,
                            list.indexCount, 1);
    }

    Math::Matrix EdgeMeshInstance::GetInstanceTransform(int subIndex, float alpha) const
    {
        const EdgeMesh::TriangleList& list = ListOf(subIndex);
        // Where the followed instance lacks the node, this falls back to the geometry's own
        // transform, whereas Draw skips the list.
        if (!list.IsSkinned() && FollowsNode(list))
            return _follow->GetNodeToWorld(list.nodeIndex, alpha).AsMatrix();
        return _transform.Lerp(alpha).AsMatrix();
    }
}
