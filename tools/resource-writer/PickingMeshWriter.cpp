/*
 * Writes a picking mesh as a single block: two texts, a flag and then the sub-meshes, each
 * complete before the next one starts. Every list is preceded by its count, which is what
 * separates the variable parts, as no offsets or tags are stored. WritePickingMesh adds the
 * compiled file around the block and takes its result from Close.
 */
#include "resource-writer/PickingMeshWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"

namespace ResourceWriter
{
    namespace
    {
        // An empty list still writes its count of 0. Vertices and normals are written as separate
        // lists and may differ in length.
        void WriteVectors(IO::Serializer& serializer, const Collection::Array<Math::Vector3>& vectors)
        {
            WriteInt(serializer, vectors.GetCount());
            for (int32_t i = 0; i < vectors.GetCount(); ++i)
                WriteVector(serializer, vectors[i]);
        }
    }

    void WritePickingMeshData(IO::Stream& stream, const PickingMeshDescription& mesh)
    {
        IO::Serializer serializer(stream, 0);
        WriteString(serializer, mesh.firstText);
        WriteString(serializer, mesh.secondText);
        bool flag = mesh.flag;
        serializer.Serialize(flag);
        WriteInt(serializer, mesh.subMeshes.GetCount());
        for (int32_t i = 0; i < mesh.subMeshes.GetCount(); ++i)
        {
            const PickingSubMeshDescription& subMesh = mesh.subMeshes[i];
            WriteString(serializer, subMesh.name);
            WriteInt(serializer, subMesh.parent);
            // The description is const, so the rotation, like the triangles and pairs below, is
            // serialized from a local copy.
            Math::Quaternion rotation = subMesh.rotation;
            rotation.Serialize(serializer);
            WriteVector(serializer, subMesh.offset);
            // The box is stored as two corners, minimum first.
            WriteVector(serializer, subMesh.bounds.MinCorner());
            WriteVector(serializer, subMesh.bounds.MaxCorner());
            WriteVectors(serializer, subMesh.vertices);
            WriteVectors(serializer, subMesh.normals);
            WriteInt(serializer, subMesh.triangles.GetCount());
            for (int32_t k = 0; k < subMesh.triangles.GetCount(); ++k)
            {
                Picking::PickingMesh::Triangle triangle = subMesh.triangles[k];
                // The three vertex values go first, then the three normal values, not interleaved:
                // vertices 0, 1, 2 with normals 5, 5, 6 are written as 0, 1, 2, 5, 5, 6.
                serializer.Serialize(3, triangle.vertices);
                serializer.Serialize(3, triangle.normals);
            }
            WriteInt(serializer, subMesh.indexPairs.GetCount());
            for (int32_t k = 0; k < subMesh.indexPairs.GetCount(); ++k)
            {
                Picking::PickingMesh::IndexPair pair = subMesh.indexPairs[k];
                serializer.Serialize(pair.first);
                serializer.Serialize(pair.second);
            }
        }
    }

    bool WritePickingMesh(const System::Filename& file, const PickingMeshDescription& mesh)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, Picking::PickingMesh::TypeId(), Picking::PickingMesh::FileVersion))
            return false;
        WritePickingMeshData(compiled.GetStream(), mesh);
        return compiled.Close();
    }
}
