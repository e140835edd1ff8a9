#pragma once

// Compiled files of picking meshes, written byte for byte in the form the engine reads, from a description that is
// written as it stands: nothing is checked, so a description may also make a file the engine refuses.
//
// WritePickingMeshData writes the class's block on a binary stream, for composing files; WritePickingMesh writes a
// whole compiled file (header, then the block) and returns true when every byte was written.

#include "collection/Array.h"
#include "io/Stream.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"
#include "picking/PickingMesh.h"
#include "system/Filename.h"
#include "system/String.h"
#include "volume/Box.h"

#include <cstdint>

namespace ResourceWriter
{
    struct PickingSubMeshDescription
    {
        System::String name;
        int32_t parent = -1;
        Math::Quaternion rotation;
        Math::Vector3 offset;
        Volume::Box bounds;
        Collection::Array<Math::Vector3> vertices;
        Collection::Array<Math::Vector3> normals;
        Collection::Array<Picking::PickingMesh::Triangle> triangles;
        Collection::Array<Picking::PickingMesh::IndexPair> indexPairs;
    };

    struct PickingMeshDescription
    {
        System::String firstText;
        System::String secondText;
        bool flag = false;
        Collection::Array<PickingSubMeshDescription> subMeshes;
    };

    void WritePickingMeshData(IO::Stream& stream, const PickingMeshDescription& mesh);

    bool WritePickingMesh(const System::Filename& file, const PickingMeshDescription& mesh);
}
