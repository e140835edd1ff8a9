#pragma once

#include "collection/Array.h"
#include "graphics/GraphicsMesh.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/Api.h"
#include "video/IndexBuffer.h"
#include "video/VertexBuffer.h"
#include "volume/Box.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Graphics
{
    class MaterialInstance;

    // The outline geometry of a model: a mask made of its triangles and a set of edges, each with its own material
    // instance, for rigid parts and for skinned parts. A list with a node index of 0 or more is rigid (drawn at
    // that node of the followed mesh instance from the plain buffers), a negative one skinned (drawn with the
    // followed instance's palette from the skin buffers).
    //
    // Compiled form (file version 2), one serializer block of version 0: source mesh (resource reference); mask,
    // skin mask, edge and skin edge materials (resource references); i32 triangle list count, the lists (six i32
    // each); i32 edge list count, the lists; the index, vertex, skin index, skin vertex, edge index, edge vertex,
    // edge skin index and edge skin vertex buffers in the buffers' stored form; 3 x f32 bounds minimum, 3 x f32
    // maximum.
    //
    // Reading refuses more than MaxLists lists of a kind and a list whose vertices or indices lie outside its
    // buffers.
    class QUENDLE_API EdgeMesh : public Object::InPlaceResource<EdgeMesh, Object::External>
    {
        REFLECTED_TYPE(EdgeMesh);

    public:
        static constexpr int32_t FileVersion = 2;
        // A list index travels in 15 bits of a sub index.
        static constexpr int32_t MaxLists = 32768;
        static constexpr int32_t MaskVertexBytes = 8;
        static constexpr int32_t SkinMaskVertexBytes = 16;
        static constexpr int32_t EdgeVertexBytes = 16;
        static constexpr int32_t SkinEdgeVertexBytes = 32;
        // Positions are stored in 1/512 units.
        static constexpr float PositionUnits = 512.0f;

        // A quantised position; w is 0. Lexicographic order on x, y, z, w.
        struct QUENDLE_API TriangleVertex
        {
            int16_t x, y, z, w;

            TriangleVertex() {}
            // Each coordinate times 512, truncated toward zero.
            explicit TriangleVertex(const Math::Vector3& position);
            bool operator<(const TriangleVertex& other) const;
        };

        // The two ends of an edge: first end x, y, z, the index, second end x, y, z, 0. Ordered by the pairs
        // (first end's component i, second end's component i) for i = 0 to 3.
        struct QUENDLE_API EdgeVertex
        {
            int16_t v[8];

            EdgeVertex() {}
            EdgeVertex(const TriangleVertex& a, const TriangleVertex& b, int index);
            EdgeVertex(const EdgeVertex& other) = default;
            EdgeVertex& operator=(const EdgeVertex& other) = default;
            bool operator<(const EdgeVertex& other) const;
        };

        typedef GraphicsMesh::TriangleList TriangleList;

        // No materials, empty buffers and lists, empty bounds.
        EdgeMesh();
        EdgeMesh(const EdgeMesh& other) = default;
        EdgeMesh& operator=(const EdgeMesh& other) = default;
        ~EdgeMesh() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Writes or reads the compiled form, buffers included; reading fails on a refused file.
        bool Serialize(IO::Stream& stream) override;

        // Copies the bounds and lists, then creates (static) and fills the eight buffers in stored order; false at
        // the first buffer that fails, the later ones left as they were.
        bool Set(int32_t triangleListCount, const TriangleList* triangleLists, int32_t edgeListCount,
                 const TriangleList* edgeLists, int32_t maskIndexCount, unsigned short* maskIndices,
                 int32_t maskVertexCount, void* maskVertices, int32_t maskVertexStride, int32_t skinMaskIndexCount,
                 unsigned short* skinMaskIndices, int32_t skinMaskVertexCount, void* skinMaskVertices,
                 int32_t skinMaskVertexStride, int32_t edgeIndexCount, unsigned short* edgeIndices,
                 int32_t edgeVertexCount, void* edgeVertices, int32_t edgeVertexStride, int32_t skinEdgeIndexCount,
                 unsigned short* skinEdgeIndices, int32_t skinEdgeVertexCount, void* skinEdgeVertices,
                 int32_t skinEdgeVertexStride, const Volume::Box& bounds);
        void SetMaterials(Object::ExternalPtr<MaterialInstance> mask, Object::ExternalPtr<MaterialInstance> edge,
                          Object::ExternalPtr<MaterialInstance> skinMask,
                          Object::ExternalPtr<MaterialInstance> skinEdge);

        Object::ExternalPtr<GraphicsMesh> GetSourceMesh() const { return _sourceMesh; }
        void SetSourceMesh(Object::ExternalPtr<GraphicsMesh> mesh) { _sourceMesh = mesh; }
        Object::ExternalPtr<MaterialInstance> GetMaskMaterial() const { return _maskMaterial; }
        Object::ExternalPtr<MaterialInstance> GetSkinMaskMaterial() const { return _skinMaskMaterial; }
        Object::ExternalPtr<MaterialInstance> GetEdgeMaterial() const { return _edgeMaterial; }
        Object::ExternalPtr<MaterialInstance> GetSkinEdgeMaterial() const { return _skinEdgeMaterial; }

        const Video::VertexBuffer& GetVertexBuffer() const { return _vertexBuffer; }
        const Video::IndexBuffer& GetIndexBuffer() const { return _indexBuffer; }
        const Video::VertexBuffer& GetSkinVertexBuffer() const { return _skinVertexBuffer; }
        const Video::IndexBuffer& GetSkinIndexBuffer() const { return _skinIndexBuffer; }
        const Video::VertexBuffer& GetEdgeVertexBuffer() const { return _edgeVertexBuffer; }
        const Video::IndexBuffer& GetEdgeIndexBuffer() const { return _edgeIndexBuffer; }
        const Video::VertexBuffer& GetEdgeSkinVertexBuffer() const { return _edgeSkinVertexBuffer; }
        const Video::IndexBuffer& GetEdgeSkinIndexBuffer() const { return _edgeSkinIndexBuffer; }
        const Collection::Array<TriangleList>& GetTriangleLists() const { return _triangleLists; }
        const Collection::Array<TriangleList>& GetEdgeLists() const { return _edgeLists; }
        const Volume::Box& GetAABB() const { return _bounds; }

    private:
        // Whether every list lies within its buffers.
        bool IsUsable() const;

        Object::ExternalPtr<GraphicsMesh> _sourceMesh;
        Object::ExternalPtr<MaterialInstance> _maskMaterial;
        Object::ExternalPtr<MaterialInstance> _skinMaskMaterial;
        Object::ExternalPtr<MaterialInstance> _edgeMaterial;
        Object::ExternalPtr<MaterialInstance> _skinEdgeMaterial;
        Video::VertexBuffer _vertexBuffer;
        Video::IndexBuffer _indexBuffer;
        Video::VertexBuffer _skinVertexBuffer;
        Video::IndexBuffer _skinIndexBuffer;
        Video::VertexBuffer _edgeVertexBuffer;
        Video::IndexBuffer _edgeIndexBuffer;
        Video::VertexBuffer _edgeSkinVertexBuffer;
        Video::IndexBuffer _edgeSkinIndexBuffer;
        Collection::Array<TriangleList> _triangleLists;
        Collection::Array<TriangleList> _edgeLists;
        Volume::Box _bounds;
    };
}
