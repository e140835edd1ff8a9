/*
 * Holds the mask and edge geometry of a mesh, each in a plain and a skinned version with its own
 * buffers and material. Triangle lists say which range of those buffers to use, and a list's
 * skinned flag picks the version. Set fills everything from caller arrays and SetMaterials adds
 * the materials, while Serialize stores or loads the whole and, after loading, has IsUsable check
 * the lists against the buffers. The two vertex types pack positions into 16-bit integers and
 * define an order for sorting them.
 */
#include "graphics/EdgeMesh.h"

#include "graphics/MaterialInstance.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "video/StoredList.h"

namespace Graphics
{
    REFLECTED_TYPE_DEFINE(EdgeMesh, Object::External);

    namespace
    {
        constexpr int32_t EdgeMeshIndexBytes = 2;
        // Two ends of four components each, as the EdgeVertex constructor lays them out.
        constexpr int32_t EdgeVertexComponents = 8;
        // The ends' components are compared in pairs up to this one.
        constexpr int32_t EdgeVertexPairs = 4;

        // Creates the static buffer and fills it with bytes of data.
        template <typename Buffer>
        bool EdgeMeshFill(Buffer& buffer, int32_t bytes, void* data)
        {
            // If creation fails, the && keeps Set from running on a buffer that was not made.
            return buffer.Create(bytes, false, nullptr) && buffer.Set(bytes, 0, data);
        }

        // Whether first + count elements of elementBytes each lie within bufferBytes.
        bool EdgeMeshRangeFits(int32_t first, int32_t count, int32_t elementBytes, int32_t bufferBytes)
        {
            if (first < 0 || count < 0)
                return false;
            // Widened to 64 bits before adding, because two large int32_t values could overflow
            // and seem to fit. For example, first 100 and count 50 at 2 bytes each need 300 bytes.
            return (static_cast<int64_t>(first) + count) * elementBytes <= static_cast<int64_t>(bufferBytes);
        }

        bool EdgeMeshListsFit(const Collection::Array<GraphicsMesh::TriangleList>& lists,
                              const Video::VertexBuffer& vertices, const Video::IndexBuffer& indices,
                              int32_t vertexBytes, const Video::VertexBuffer& skinVertices,
                              const Video::IndexBuffer& skinIndices, int32_t skinVertexBytes)
        {
            if (lists.GetCount() > EdgeMesh::MaxLists)
                return false;
            for (int32_t i = 0; i < lists.GetCount(); ++i)
            {
                const GraphicsMesh::TriangleList& list = lists[i];
                // The flag must choose both the buffer and the vertex size, since plain and
                // skinned vertices are measured with different strides.
                const bool skinned = list.IsSkinned();
                if (!EdgeMeshRangeFits(list.baseVertex, list.vertexCount, skinned ? skinVertexBytes : vertexBytes,
                                       (skinned ? skinVertices : vertices).GetSize()) ||
                    !EdgeMeshRangeFits(list.startIndex, list.indexCount, EdgeMeshIndexBytes,
                                       (skinned ? skinIndices : indices).GetSize()))
                    return false;
            }
            return true;
        }
    }

    EdgeMesh::TriangleVertex::TriangleVertex(const Math::Vector3& position)
    {
        // Scaled coordinates are truncated towards zero, so 2.9 becomes 2 and -2.9 becomes -2, and
        // nearby positions can become equal. The scaled value must fit int16_t, as C++ does not
        // define the conversion otherwise.
        const float* xyz = position.AsFloat3();
        x = static_cast<int16_t>(xyz[0] * PositionUnits);
        y = static_cast<int16_t>(xyz[1] * PositionUnits);
        z = static_cast<int16_t>(xyz[2] * PositionUnits);
        w = 0;
    }

    // Compares component by component, so (1, 5, 0) sorts before (2, 0, 0). Vertices that are
    // equal in all four are equivalent, which is what sorting and ordered lookup need.
    bool EdgeMesh::TriangleVertex::operator<(const TriangleVertex& other) const
    {
        if (x != other.x)
            return x < other.x;
        if (y != other.y)
            return y < other.y;
        if (z != other.z)
            return z < other.z;
        return w < other.w;
    }

    EdgeMesh::EdgeVertex::EdgeVertex(const TriangleVertex& a, const TriangleVertex& b, int index)
    {
        // The first end takes slots 0 to 2 and the second slots 4 to 6. The w of both vertices is
        // dropped: slot 3 carries the index, narrowed to 16 bits, and slot 7 is zero.
        v[0] = a.x;
        v[1] = a.y;
        v[2] = a.z;
        v[3] = static_cast<int16_t>(index);
        v[4] = b.x;
        v[5] = b.y;
        v[6] = b.z;
        v[7] = 0;
    }

    bool EdgeMesh::EdgeVertex::operator<(const EdgeVertex& other) const
    {
        constexpr int32_t secondEnd = EdgeVertexComponents / 2;
        // Slots are compared in the order 0, 4, 1, 5, 2, 6, 3, 7. If both edges have 3 in slot 0
        // but 4 and 7 in slot 4, the one with 4 comes first and slot 1 is not looked at. The index
        // in slot 3 therefore matters only when both ends have the same position.
        for (int32_t i = 0; i < EdgeVertexPairs; ++i)
        {
            if (v[i] != other.v[i])
                return v[i] < other.v[i];
            if (v[secondEnd + i] != other.v[secondEnd + i])
                return v[secondEnd + i] < other.v[secondEnd + i];
        }
        return false;
    }

    EdgeMesh::EdgeMesh() {}

    EdgeMesh::~EdgeMesh() {}

    // One sequence serves both directions, so the order of the calls is the stored format and a
    // reordering would make existing data unreadable.
    bool EdgeMesh::Serialize(IO::Stream& stream)
    {
        const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
        IO::Serializer serializer(stream, 0);
        _sourceMesh.Serialize(serializer);
        _maskMaterial.Serialize(serializer);
        _skinMaskMaterial.Serialize(serializer);
        _edgeMaterial.Serialize(serializer);
        _skinEdgeMaterial.Serialize(serializer);
        Video::SerializeList(serializer, _triangleLists, TriangleList::StoredSize);
        Video::SerializeList(serializer, _edgeLists, TriangleList::StoredSize);
        // Lists that are too long are refused before any buffer is loaded.
        if (reading && (_triangleLists.GetCount() > MaxLists || _edgeLists.GetCount() > MaxLists))
            serializer.SetFailed();
        if (serializer.HasFailed())
            return false;
        _indexBuffer.Serialize(serializer);
        _vertexBuffer.Serialize(serializer);
        _skinIndexBuffer.Serialize(serializer);
        _skinVertexBuffer.Serialize(serializer);
        _edgeIndexBuffer.Serialize(serializer);
        _edgeVertexBuffer.Serialize(serializer);
        _edgeSkinIndexBuffer.Serialize(serializer);
        _edgeSkinVertexBuffer.Serialize(serializer);
        _bounds.Serialize(serializer);
        // Has to wait until all buffers are loaded, because the lists are checked against the
        // buffer sizes. Marking the failure on the serializer makes the return below report it.
        if (reading && !serializer.HasFailed() && !IsUsable())
            serializer.SetFailed();
        return !serializer.HasFailed();
    }

    // Mask lists are measured against the mask buffers and edge lists against the edge buffers,
    // using the fixed vertex sizes and not the strides given to Set.
    bool EdgeMesh::IsUsable() const
    {
        return EdgeMeshListsFit(_triangleLists, _vertexBuffer, _indexBuffer, MaskVertexBytes, _skinVertexBuffer,
                                _skinIndexBuffer, SkinMaskVertexBytes) &&
               EdgeMeshListsFit(_edgeLists, _edgeVertexBuffer, _edgeIndexBuffer, EdgeVertexBytes,
                                _edgeSkinVertexBuffer, _edgeSkinIndexBuffer, SkinEdgeVertexBytes);
    }

    bool EdgeMesh::Set(int32_t triangleListCount, const TriangleList* triangleLists, int32_t edgeListCount,
                       const TriangleList* edgeLists, int32_t maskIndexCount, unsigned short* maskIndices,
                       int32_t maskVertexCount, void* maskVertices, int32_t maskVertexStride,
                       int32_t skinMaskIndexCount, unsigned short* skinMaskIndices, int32_t skinMaskVertexCount,
                       void* skinMaskVertices, int32_t skinMaskVertexStride, int32_t edgeIndexCount,
                       unsigned short* edgeIndices, int32_t edgeVertexCount, void* edgeVertices,
                       int32_t edgeVertexStride, int32_t skinEdgeIndexCount, unsigned short* skinEdgeIndices,
                       int32_t skinEdgeVertexCount, void* skinEdgeVertices, int32_t skinEdgeVertexStride,
                       const Volume::Box& bounds)
    {
        _bounds = bounds;
        // Cleared first so that a second call replaces the lists instead of adding to them.
        _triangleLists.Clear();
        for (int32_t i = 0; i < triangleListCount; ++i)
            _triangleLists.Add(triangleLists[i]);
        _edgeLists.Clear();
        for (int32_t i = 0; i < edgeListCount; ++i)
            _edgeLists.Add(edgeLists[i]);
        // Sizes are counts times element size, so 6 indices take 12 bytes. The chain stops at the
        // first failure; by then the bounds and lists are already the new ones, and the later
        // buffers have not been touched.
        return EdgeMeshFill(_indexBuffer, maskIndexCount * EdgeMeshIndexBytes, maskIndices) &&
               EdgeMeshFill(_vertexBuffer, maskVertexCount * maskVertexStride, maskVertices) &&
               EdgeMeshFill(_skinIndexBuffer, skinMaskIndexCount * EdgeMeshIndexBytes, skinMaskIndices) &&
               EdgeMeshFill(_skinVertexBuffer, skinMaskVertexCount * skinMaskVertexStride, skinMaskVertices) &&
               EdgeMeshFill(_edgeIndexBuffer, edgeIndexCount * EdgeMeshIndexBytes, edgeIndices) &&
               EdgeMeshFill(_edgeVertexBuffer, edgeVertexCount * edgeVertexStride, edgeVertices) &&
               EdgeMeshFill(_edgeSkinIndexBuffer, skinEdgeIndexCount * EdgeMeshIndexBytes, skinEdgeIndices) &&
               EdgeMeshFill(_edgeSkinVertexBuffer, skinEdgeVertexCount * skinEdgeVertexStride, skinEdgeVertices);
    }

    void EdgeMesh::SetMaterials(Object::ExternalPtr<MaterialInstance> mask, Object::ExternalPtr<MaterialInstance> edge,
                                Object::ExternalPtr<MaterialInstance> skinMask,
                                Object::ExternalPtr<MaterialInstance> skinEdge)
    {
        // The parameters run mask, edge, skin mask, skin edge, while Serialize stores the skin
        // mask before the edge. All four have the same type, so the compiler would not notice a
        // swap.
        _maskMaterial = mask;
        _edgeMaterial = edge;
        _skinMaskMaterial = skinMask;
        _skinEdgeMaterial = skinEdge;
    }
}
