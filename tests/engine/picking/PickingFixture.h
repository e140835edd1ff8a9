#pragma once

// Picking meshes made from descriptions through their stored form, the way the engine reads them.

#include "engine/io/StoredFormBytes.h"
#include "io/MemoryStream.h"
#include "picking/PickingMesh.h"
#include "resource-writer/PickingMeshWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace PickingFixture
{
    using Description = ResourceWriter::PickingMeshDescription;
    using SubMeshDescription = ResourceWriter::PickingSubMeshDescription;
    using Triangle = Picking::PickingMesh::Triangle;

    inline Collection::Array<Math::Vector3> Vectors(std::initializer_list<Math::Vector3> vectors)
    {
        Collection::Array<Math::Vector3> array;
        for (const Math::Vector3& vector : vectors)
            array.Add(vector);
        return array;
    }

    // A triangle whose corners use the same index for their vertex and their normal.
    inline Triangle Corners(uint16_t a, uint16_t b, uint16_t c) { return Triangle{{a, b, c}, {a, b, c}}; }

    // A sub-mesh of the given triangles, one normal per vertex (all up unless given), bounds around its vertices.
    inline SubMeshDescription Node(const wchar_t* name, int32_t parent, std::initializer_list<Math::Vector3> vertices,
                                   std::initializer_list<Triangle> triangles,
                                   const Math::Transform& local = Math::Transform())
    {
        SubMeshDescription node;
        node.name = System::String(name);
        node.parent = parent;
        node.rotation = local.Rotation();
        node.offset = local.Offset();
        node.vertices = Vectors(vertices);
        for (const Math::Vector3& vertex : vertices)
        {
            node.normals.Add(Math::Vector3(0.0f, 0.0f, 1.0f));
            node.bounds.Extend(vertex);
        }
        for (const Triangle& triangle : triangles)
            node.triangles.Add(triangle);
        return node;
    }

    inline Description Mesh(std::initializer_list<SubMeshDescription> nodes)
    {
        Description mesh;
        for (const SubMeshDescription& node : nodes)
            mesh.subMeshes.Add(node);
        return mesh;
    }

    // The stored form the writer makes of a description.
    inline StoredForm::Bytes Data(const Description& mesh)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 22);
        ResourceWriter::WritePickingMeshData(stream, mesh);
        return StoredForm::Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Reads the bytes into the mesh; the result of its Serialize.
    inline bool Read(Picking::PickingMesh& mesh, StoredForm::Bytes bytes)
    {
        IO::MemoryStream stream;
        stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
        return mesh.Serialize(stream);
    }

    // The stored form the mesh writes.
    inline StoredForm::Bytes Saved(Picking::PickingMesh& mesh)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 22);
        EXPECT_TRUE(mesh.Serialize(stream));
        return StoredForm::Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Fills the mesh from the description; a test fails when the mesh refuses it.
    inline void Make(Picking::PickingMesh& mesh, const Description& description)
    {
        ASSERT_TRUE(Read(mesh, Data(description)));
    }
}
