#pragma once

// Compiled files of edge meshes, written byte for byte in the form the engine reads, from a description written as
// it stands: nothing is checked, so a description may also make a file the engine refuses. The buffers are written
// in their stored form (static, the byte count, the bytes); resource references by path (an empty path stores an
// absent reference).
//
// WriteEdgeMeshData writes the class's block on a binary stream, for composing files; WriteEdgeMesh writes a whole
// compiled file (header, then the block) and returns true when every byte was written.

#include "collection/Array.h"
#include "graphics/EdgeMesh.h"
#include "io/Stream.h"
#include "system/Filename.h"
#include "volume/Box.h"

#include <cstdint>

namespace ResourceWriter
{
    struct EdgeMeshDescription
    {
        System::Filename sourceMesh;
        System::Filename maskMaterial;
        System::Filename skinMaskMaterial;
        System::Filename edgeMaterial;
        System::Filename skinEdgeMaterial;
        Collection::Array<Graphics::EdgeMesh::TriangleList> triangleLists;
        Collection::Array<Graphics::EdgeMesh::TriangleList> edgeLists;
        Collection::Array<uint16_t> indices;
        Collection::Array<uint8_t> vertices;          // 8 bytes a vertex
        Collection::Array<uint16_t> skinIndices;
        Collection::Array<uint8_t> skinVertices;      // 16 bytes a vertex
        Collection::Array<uint16_t> edgeIndices;
        Collection::Array<uint8_t> edgeVertices;      // 16 bytes a vertex
        Collection::Array<uint16_t> edgeSkinIndices;
        Collection::Array<uint8_t> edgeSkinVertices;  // 32 bytes a vertex
        Volume::Box bounds;
    };

    void WriteEdgeMeshData(IO::Stream& stream, const EdgeMeshDescription& mesh);

    bool WriteEdgeMesh(const System::Filename& file, const EdgeMeshDescription& mesh);
}
