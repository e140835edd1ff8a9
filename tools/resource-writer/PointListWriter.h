#pragma once

// Compiled files of point lists, written byte for byte in the form the engine reads, from a description written as
// it stands: the path points first, then the points.
//
// WritePointListData writes the class's block on a binary stream, for composing files; WritePointList writes a whole
// compiled file (header, then the block) and returns true when every byte was written.

#include "collection/Array.h"
#include "io/Stream.h"
#include "pathfinding/PointList.h"
#include "system/Filename.h"
#include "system/String.h"

namespace ResourceWriter
{
    struct PointListDescription
    {
        System::String meshName;
        System::String secondText;
        Collection::Array<Pathfinding::PointList::Point> pathPoints;
        Collection::Array<Pathfinding::PointList::Point> points;
    };

    void WritePointListData(IO::Stream& stream, const PointListDescription& list);

    bool WritePointList(const System::Filename& file, const PointListDescription& list);
}
