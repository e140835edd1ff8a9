#include "collision2d/CollisionMesh.h"

#include "io/Serializer.h"
#include "io/Stream.h"

namespace Collision2D
{
    REFLECTED_TYPE_DEFINE(CollisionMesh, Object::External);

    namespace
    {
        // The fewest bytes each stored record takes.
        constexpr uint32_t VectorStoredSize = 2 * 4;
        constexpr uint32_t EdgeStoredSize = 4 * 2;
        constexpr uint32_t TriangleStoredSize = 3 * 2;
        // The value and two empty counts.
        constexpr uint32_t ListStoredSize = 3 * 4;
        // An absent pointer in the path form.
        constexpr uint32_t SurfaceStoredSize = 1;

        bool IsReading(const IO::Serializer& serializer)
        {
            return serializer.GetDirection() == IO::Stream::DirectionRead;
        }

        // A list as its count and its elements. Reading starts from new, default elements and refuses a count the
        // block cannot hold at storedSize bytes each: the block fails and the list is left empty.
        template <typename T>
        void SerializeList(IO::Serializer& serializer, Collection::Array<T>& list, uint32_t storedSize)
        {
            const bool reading = IsReading(serializer);
            int32_t count = list.GetCount();
            if (reading)
                list.Clear();
            if (!serializer.SerializeCount(count, storedSize, sizeof(T)))
                return;
            if (reading)
                list.SetCount(count);
            for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
                serializer.Serialize(list[i]);
        }
    }

    void CollisionMesh::Triangle::Serialize(IO::Serializer& serializer) { serializer.Serialize(3, vertices); }

    void CollisionMesh::Edge::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(first);
        serializer.Serialize(second);
        serializer.Serialize(normal);
        serializer.Serialize(corners);
    }

    void CollisionMesh::CollisionList::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(value);
        SerializeList(serializer, edges, EdgeStoredSize);
        SerializeList(serializer, triangles, TriangleStoredSize);
    }

    CollisionMesh::CollisionMesh() {}

    CollisionMesh::~CollisionMesh() {}

    bool CollisionMesh::IsSound() const
    {
        if (_surfaces.GetCount() != _lists.GetCount())
            return false;
        const int32_t vertexCount = _vertices.GetCount();
        const int32_t normalCount = _normals.GetCount();
        for (int32_t list = 0; list < _lists.GetCount(); ++list)
        {
            const Collection::Array<Edge>& edges = _lists[list].edges;
            for (int32_t i = 0; i < edges.GetCount(); ++i)
            {
                if (edges[i].first >= vertexCount || edges[i].second >= vertexCount || edges[i].normal >= normalCount)
                    return false;
            }
            const Collection::Array<Triangle>& triangles = _lists[list].triangles;
            for (int32_t i = 0; i < triangles.GetCount(); ++i)
            {
                for (int corner = 0; corner < 3; ++corner)
                {
                    if (triangles[i].vertices[corner] >= vertexCount)
                        return false;
                }
            }
        }
        return true;
    }

    bool CollisionMesh::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        const bool reading = IsReading(serializer);
        // The serializer leaves a string it reads empty as it was: a read starts from empty ones.
        if (reading)
        {
            _firstText = System::String();
            _secondText = System::String();
        }
        serializer.Serialize(_firstText);
        serializer.Serialize(_secondText);
        SerializeList(serializer, _vertices, VectorStoredSize);
        SerializeList(serializer, _normals, VectorStoredSize);
        SerializeList(serializer, _lists, ListStoredSize);
        SerializeList(serializer, _surfaces, SurfaceStoredSize);
        if (reading && !serializer.HasFailed() && !IsSound())
            serializer.SetFailed();
        if (!serializer.HasFailed())
            return true;
        // Nothing half read stays behind: the scene would read outside the arrays.
        if (reading)
        {
            _vertices.Clear();
            _normals.Clear();
            _lists.Clear();
            _surfaces.Clear();
        }
        return false;
    }

    Object::External* CollisionMesh::Reconstruct()
    {
        this->~CollisionMesh();
        return new (this) CollisionMesh();
    }

    void CollisionMesh::Destruct() { this->~CollisionMesh(); }

    Object::External* CollisionMesh::Construct() { return new (this) CollisionMesh(); }
}
