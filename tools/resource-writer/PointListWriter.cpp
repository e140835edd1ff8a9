/*
 * Writes a point list as one block: two strings, then two counted runs of points. WritePointList
 * creates the compiled file, passes its stream on for the block and returns what Close reports.
 */
#include "resource-writer/PointListWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"

namespace ResourceWriter
{
    namespace
    {
        // The count goes first, so an empty list is a lone 0 and the list after it can still be
        // found. Each point is copied because the array is const and the point serializes itself.
        void WritePoints(IO::Serializer& serializer, const Collection::Array<Pathfinding::PointList::Point>& points)
        {
            WriteInt(serializer, points.GetCount());
            for (int32_t i = 0; i < points.GetCount(); ++i)
            {
                Pathfinding::PointList::Point point = points[i];
                point.Serialize(serializer);
            }
        }
    }

    void WritePointListData(IO::Stream& stream, const PointListDescription& list)
    {
        IO::Serializer serializer(stream, 0);
        WriteString(serializer, list.meshName);
        WriteString(serializer, list.secondText);
        WritePoints(serializer, list.pathPoints);
        WritePoints(serializer, list.points);
    }

    bool WritePointList(const System::Filename& file, const PointListDescription& list)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, Pathfinding::PointList::TypeId(), Pathfinding::PointList::FileVersion))
            return false;
        WritePointListData(compiled.GetStream(), list);
        return compiled.Close();
    }
}
