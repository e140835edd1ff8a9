#pragma once

#include "collection/Array.h"
#include "math/Vector3.h"
#include "object/External.h"
#include "system/Api.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Pathfinding
{
    // Two lists of named points that belong to a mesh: the points proper and the path points, read by the game's
    // descriptions. The engine only loads, copies and saves them.
    //
    // Compiled form (file version 5), one serializer block of version 0:
    //   string mesh name, string second text, i32 path-point count and the path points, i32 point count and the
    //   points; each point is {string name, 3 floats position (x, y, z), float value}.
    // The path points come first in the file, the reverse of their order in memory. The second text is kept and
    // written back; the engine does not read it.
    //
    // A file loads only when it is whole: every count fits in the bytes left and every name is a string of a
    // checked length. A failed read leaves both texts and both lists empty.
    class QUENDLE_API PointList : public Object::External
    {
        REFLECTED_TYPE(PointList);

    public:
        static constexpr int32_t FileVersion = 5;

        struct QUENDLE_API Point
        {
            // The fewest bytes a stored point takes: an empty name's count and four floats.
            static constexpr uint32_t StoredSize = 4 + 4 * 4;

            System::String name;
            Math::Vector3 position;
            float value = 0.0f;

            void Serialize(IO::Serializer& serializer);
        };

        // Empty texts, no points.
        PointList();
        // The texts and names are shared, the lists copied point by point.
        PointList(const PointList& source) = default;
        PointList& operator=(const PointList& source) = default;
        ~PointList() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reads or writes the compiled form in the stream's direction. False when the block cannot be read or
        // written whole.
        bool Serialize(IO::Stream& stream) override;
        External* Reconstruct() override;
        void Destruct() override;
        External* Construct();

        const Collection::Array<Point>& Points() const { return _points; }
        const Collection::Array<Point>& PathPoints() const { return _pathPoints; }
        System::String GetMeshName() const { return _meshName; }

    private:
        // Empty texts, no points.
        void Empty();

        System::String _meshName;
        System::String _secondText;
        Collection::Array<Point> _points;
        Collection::Array<Point> _pathPoints;
    };
}
