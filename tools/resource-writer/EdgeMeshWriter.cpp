/*
 * Stores an edge mesh as one version 0 block: five references, two sets of triangle lists, eight
 * buffers and the bounds. Two helpers in the unnamed namespace write the lists and the buffers
 * through the serializer of the caller, so everything lands in the same block. WriteEdgeMesh adds
 * the compiled file around it.
 */
#include "resource-writer/EdgeMeshWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"

namespace ResourceWriter
{
    namespace
    {
        // A static buffer's stored form: bool dynamic, i32 byte count, the bytes.
        template <typename T>
        void WriteEdgeMeshBuffer(IO::Serializer& serializer, const Collection::Array<T>& data)
        {
            // The stored size is in bytes, not elements: six uint16_t indices give 12, while for
            // the uint8_t vertex arrays the count is already the size.
            const int32_t bytes = data.GetCount() * static_cast<int32_t>(sizeof(T));
            WriteBool(serializer, false);
            WriteInt(serializer, bytes);
            // An empty array is still stored, as false and 0 with no bytes after it, so the
            // buffers that follow keep their places.
            if (bytes > 0)
                serializer.SerializeBytes(bytes, const_cast<T*>(data.GetData()));
        }

        void WriteEdgeMeshLists(IO::Serializer& serializer,
                                const Collection::Array<Graphics::EdgeMesh::TriangleList>& lists)
        {
            WriteInt(serializer, lists.GetCount());
            for (int32_t i = 0; i < lists.GetCount(); ++i)
            {
                // The array is const, so a copy of the list is serialized and the description
                // stays unchanged.
                Graphics::EdgeMesh::TriangleList list = lists[i];
                list.Serialize(serializer);
            }
        }
    }

    void WriteEdgeMeshData(IO::Stream& stream, const EdgeMeshDescription& mesh)
    {
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, mesh.sourceMesh);
        WriteReference(serializer, mesh.maskMaterial);
        WriteReference(serializer, mesh.skinMaskMaterial);
        WriteReference(serializer, mesh.edgeMaterial);
        WriteReference(serializer, mesh.skinEdgeMaterial);
        WriteEdgeMeshLists(serializer, mesh.triangleLists);
        WriteEdgeMeshLists(serializer, mesh.edgeLists);
        // Nothing names the buffers in the file; they are told apart by position alone. Indices
        // come before vertices in each of the four pairs, and plain before skinned.
        WriteEdgeMeshBuffer(serializer, mesh.indices);
        WriteEdgeMeshBuffer(serializer, mesh.vertices);
        WriteEdgeMeshBuffer(serializer, mesh.skinIndices);
        WriteEdgeMeshBuffer(serializer, mesh.skinVertices);
        WriteEdgeMeshBuffer(serializer, mesh.edgeIndices);
        WriteEdgeMeshBuffer(serializer, mesh.edgeVertices);
        WriteEdgeMeshBuffer(serializer, mesh.edgeSkinIndices);
        WriteEdgeMeshBuffer(serializer, mesh.edgeSkinVertices);
        // The box is stored as its two corners, the minimum first.
        WriteVector(serializer, mesh.bounds.MinCorner());
        WriteVector(serializer, mesh.bounds.MaxCorner());
    }

    bool WriteEdgeMesh(const System::Filename& file, const EdgeMeshDescription& mesh)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, Graphics::EdgeMesh::TypeId(), Graphics::EdgeMesh::FileVersion))
            return false;
        WriteEdgeMeshData(compiled.GetStream(), mesh);
        return compiled.Close();
    }
}
