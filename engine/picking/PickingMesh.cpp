#include "picking/PickingMesh.h"

#include "io/Serializer.h"
#include "io/Stream.h"

namespace Picking
{
    REFLECTED_TYPE_DEFINE(PickingMesh, Object::External);

    namespace
    {
        // The fewest bytes each stored record takes.
        constexpr uint32_t VectorStoredSize = 3 * 4;
        constexpr uint32_t TriangleStoredSize = 6 * 2;
        constexpr uint32_t IndexPairStoredSize = 2 * 2;
        // An empty name's count, the parent, rotation, offset, bounds and four empty counts.
        constexpr uint32_t SubMeshStoredSize = 4 + 4 + 4 * 4 + 3 * 4 + 6 * 4 + 4 * 4;

        bool IsReading(const IO::Serializer& serializer)
        {
            return serializer.GetDirection() == IO::Stream::DirectionRead;
        }

        // A list as its count and its elements. Reading starts from new, default elements and refuses a count the
        // block cannot hold at storedSize bytes each, or one above maxCount: the block fails and the list is left
        // empty.
        template <typename T>
        void SerializeList(IO::Serializer& serializer, Collection::Array<T>& list, uint32_t storedSize,
                           int32_t maxCount = INT32_MAX)
        {
            const bool reading = IsReading(serializer);
            int32_t count = list.GetCount();
            if (reading)
                list.Clear();
            if (!serializer.SerializeCount(count, storedSize, sizeof(T)))
                return;
            if (reading && count > maxCount)
            {
                serializer.SetFailed();
                return;
            }
            if (reading)
                list.SetCount(count);
            for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
                serializer.Serialize(list[i]);
        }

        // Three lanes are stored; a read leaves the fourth lane 0.
        void SerializeVector(IO::Serializer& serializer, Math::Vector3& vector)
        {
            if (IsReading(serializer))
                vector = Math::Vector3();
            vector.Serialize(serializer);
        }
    }

    void PickingMesh::Triangle::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(3, vertices);
        serializer.Serialize(3, normals);
    }

    void PickingMesh::IndexPair::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(first);
        serializer.Serialize(second);
    }

    void PickingMesh::SubMesh::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(name);
        serializer.Serialize(parent);
        rotation.Serialize(serializer);
        SerializeVector(serializer, offset);
        Math::Vector3 minimum = bounds.MinCorner();
        Math::Vector3 maximum = bounds.MaxCorner();
        SerializeVector(serializer, minimum);
        SerializeVector(serializer, maximum);
        bounds = Volume::Box(minimum, maximum);
        SerializeList(serializer, vertices, VectorStoredSize, MaxVertexCount);
        SerializeList(serializer, normals, VectorStoredSize, MaxVertexCount);
        SerializeList(serializer, triangles, TriangleStoredSize);
        SerializeList(serializer, indexPairs, IndexPairStoredSize);
        if (!IsReading(serializer) || serializer.HasFailed())
            return;

        const uint32_t vertexCount = static_cast<uint32_t>(vertices.GetCount());
        const uint32_t normalCount = static_cast<uint32_t>(normals.GetCount());
        for (int32_t i = 0; i < triangles.GetCount(); ++i)
        {
            const Triangle& triangle = triangles[i];
            for (int corner = 0; corner < 3; ++corner)
            {
                if (triangle.vertices[corner] >= vertexCount || triangle.normals[corner] >= normalCount)
                {
                    serializer.SetFailed();
                    return;
                }
            }
        }
    }

    PickingMesh::PickingMesh() : _flag(false) {}

    PickingMesh::~PickingMesh() {}

    bool PickingMesh::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        // The serializer leaves a string it reads empty as it was: a read starts from empty ones.
        if (IsReading(serializer))
        {
            _firstText = System::String();
            _secondText = System::String();
        }
        serializer.Serialize(_firstText);
        serializer.Serialize(_secondText);
        serializer.Serialize(_flag);
        SerializeList(serializer, _subMeshes, SubMeshStoredSize);
        if (IsReading(serializer) && !serializer.HasFailed())
        {
            // Sub-mesh 0 is the root whatever its parent says; every other one hangs from an earlier one.
            for (int32_t i = 1; i < _subMeshes.GetCount(); ++i)
            {
                if (_subMeshes[i].parent < 0 || _subMeshes[i].parent >= i)
                {
                    serializer.SetFailed();
                    break;
                }
            }
        }
        if (serializer.HasFailed())
        {
            // Nothing half read stays behind.
            if (IsReading(serializer))
                _subMeshes.Clear();
            return false;
        }
        return true;
    }

    Object::External* PickingMesh::Reconstruct()
    {
        this->~PickingMesh();
        return new (this) PickingMesh();
    }

    void PickingMesh::Destruct() { this->~PickingMesh(); }

    Object::External* PickingMesh::Construct() { return new (this) PickingMesh(); }
}
