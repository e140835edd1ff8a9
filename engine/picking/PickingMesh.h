#pragma once

#include "collection/Array.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"
#include "object/External.h"
#include "system/Api.h"
#include "system/String.h"
#include "volume/Box.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Picking
{
    // The geometry a ray can hit: a small hierarchy of sub-meshes (nodes), each with a rotation and offset relative
    // to its parent, its own bounds, vertex positions, normals and triangles with 16-bit indices. Sub-mesh 0 is the
    // root; every other sub-mesh's parent is an earlier one, so that node transforms can be composed in index order.
    //
    // Compiled form (file version 9), one serializer block of version 0:
    //   string, string, bool flag, i32 sub-mesh count, per sub-mesh {string name, i32 parent, 4 floats rotation
    //   (x, y, z, w), 3 floats offset, 3 floats bounds minimum, 3 floats bounds maximum, i32 vertex count and 3
    //   floats per vertex, i32 normal count and 3 floats per normal, i32 triangle count and per triangle 3 u16
    //   vertex indices then 3 u16 normal indices, i32 index-pair count and 2 u16 per pair}
    // The two strings, the flag and the index pairs are kept and written back; the engine does not read them.
    //
    // A file loads only when it is whole and sound: every count fits in the bytes left, each sub-mesh after the
    // first names an earlier one as its parent, a sub-mesh has at most 65,536 vertices and normals, and every
    // triangle's indices lie within its sub-mesh's arrays.
    class QUENDLE_API PickingMesh : public Object::External
    {
        REFLECTED_TYPE(PickingMesh);

    public:
        static constexpr int32_t FileVersion = 9;
        // The most vertices (and normals) a sub-mesh can have: the range of a 16-bit index.
        static constexpr int32_t MaxVertexCount = 65536;

        // Three vertex indices, then the three normal indices of the same corners.
        struct Triangle
        {
            uint16_t vertices[3];
            uint16_t normals[3];

            void Serialize(IO::Serializer& serializer);
        };

        struct IndexPair
        {
            uint16_t first;
            uint16_t second;

            void Serialize(IO::Serializer& serializer);
        };

        struct QUENDLE_API SubMesh
        {
            System::String name;
            int32_t parent = -1;
            Math::Quaternion rotation;  // relative to the parent
            Math::Vector3 offset;       // relative to the parent
            Volume::Box bounds;         // in the sub-mesh's own space; empty until set
            Collection::Array<Math::Vector3> vertices;
            Collection::Array<Math::Vector3> normals;
            Collection::Array<Triangle> triangles;
            Collection::Array<IndexPair> indexPairs;

            // Reading checks the counts, the vertex and normal limits and the triangles' indices; what it cannot
            // accept fails the serializer.
            void Serialize(IO::Serializer& serializer);
        };

        // Empty strings, the flag false, no sub-meshes.
        PickingMesh();
        PickingMesh(const PickingMesh& source) = default;
        PickingMesh& operator=(const PickingMesh& source) = default;
        ~PickingMesh() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reads or writes the compiled form in the stream's direction. False when the block cannot be read or
        // written whole, or what was read is not sound; a failed read leaves the mesh without sub-meshes.
        bool Serialize(IO::Stream& stream) override;
        External* Reconstruct() override;
        void Destruct() override;
        External* Construct();

        // The accessors take a sub-mesh index below GetSubMeshCount().
        int32_t GetSubMeshCount() const { return _subMeshes.GetCount(); }
        const SubMesh& GetNode(int32_t node) const { return _subMeshes[node]; }
        Volume::Box AABB(int32_t node) const { return _subMeshes[node].bounds; }
        const Collection::Array<Math::Vector3>& Vertices(int32_t node) const { return _subMeshes[node].vertices; }
        const Collection::Array<Math::Vector3>& Normals(int32_t node) const { return _subMeshes[node].normals; }
        const Collection::Array<Triangle>& Triangles(int32_t node) const { return _subMeshes[node].triangles; }
        int32_t TriangleCount(int32_t node) const { return _subMeshes[node].triangles.GetCount(); }

    private:
        System::String _firstText;
        System::String _secondText;
        bool _flag;
        Collection::Array<SubMesh> _subMeshes;
    };
}
