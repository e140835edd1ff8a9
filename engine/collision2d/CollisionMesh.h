#pragma once

#include "collection/Array.h"
#include "collision2d/Surface.h"
#include "math/Vector2.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Collision2D
{
    // A planar outline in its own frame for the collision scene: vertices, unit edge normals and one or more
    // collision lists. A list covers an area with triangles (what "inside" means) and has an outline of edges that
    // moving circles collide with; each list has its own surface, or none.
    //
    // Compiled form (file version 3), one serializer block of version 0:
    //   string, string, i32 vertex count V and V {f32 x, f32 y}, i32 normal count N and N {f32 x, f32 y},
    //   i32 list count L and per list {i32 value, i32 edge count and per edge 4 u16 (first vertex, second vertex,
    //   normal, corner flags), i32 triangle count and per triangle 3 u16 vertex indices},
    //   i32 surface count S and S surface pointers (path or reference form)
    // Edges come before triangles in the file, while a list holds its triangles first. The two strings and each
    // list's value are kept and written back; the engine does not read them.
    //
    // A file loads only when it is whole and sound: every count fits in the bytes left, every edge's vertices and
    // normal and every triangle's vertices lie within the arrays, and there is one surface per list.
    class QUENDLE_API CollisionMesh : public Object::External
    {
        REFLECTED_TYPE(CollisionMesh);

    public:
        static constexpr int32_t FileVersion = 3;
        // Corner flags of an edge: its first (second) vertex is tested as a corner when the edge itself is not hit.
        static constexpr uint16_t FirstCorner = 0x1;
        static constexpr uint16_t SecondCorner = 0x2;

        struct Triangle
        {
            uint16_t vertices[3];

            void Serialize(IO::Serializer& serializer);
        };

        // An outline segment from the first to the second vertex. Its normal points to the side from which circles
        // collide with it.
        struct Edge
        {
            uint16_t first;
            uint16_t second;
            uint16_t normal;
            uint16_t corners;

            void Serialize(IO::Serializer& serializer);
        };

        struct QUENDLE_API CollisionList
        {
            int32_t value = 0;
            Collection::Array<Triangle> triangles;
            Collection::Array<Edge> edges;

            // The stored order: value, edges, triangles. Reading checks the counts against the bytes left.
            void Serialize(IO::Serializer& serializer);
        };

        // Empty strings, no vertices, normals, lists or surfaces.
        CollisionMesh();
        CollisionMesh(const CollisionMesh& source) = default;
        CollisionMesh& operator=(const CollisionMesh& source) = default;
        ~CollisionMesh() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reads or writes the compiled form in the stream's direction. False when the block cannot be read or
        // written whole, or what was read is not sound; a failed read leaves the mesh empty.
        bool Serialize(IO::Stream& stream) override;
        External* Reconstruct() override;
        void Destruct() override;
        External* Construct();

        // The accessors of one list take an index below GetCollisionListCount().
        int32_t GetCollisionListCount() const { return _lists.GetCount(); }
        const Collection::Array<Math::Vector2>& Vertices() const { return _vertices; }
        const Collection::Array<Math::Vector2>& Normals() const { return _normals; }
        const Collection::Array<Edge>& Edges(int32_t list) const { return _lists[list].edges; }
        const Collection::Array<Triangle>& Triangles(int32_t list) const { return _lists[list].triangles; }
        Object::ExternalPtr<Surface> GetSurface(int32_t list) const { return _surfaces[list]; }

    private:
        // True when every index of every list lies within its array and there is one surface per list.
        bool IsSound() const;

        System::String _firstText;
        System::String _secondText;
        Collection::Array<Math::Vector2> _vertices;
        Collection::Array<Math::Vector2> _normals;
        Collection::Array<CollisionList> _lists;
        Collection::Array<Object::ExternalPtr<Surface>> _surfaces;
    };
}
