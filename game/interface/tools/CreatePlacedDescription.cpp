/*
 * Stores the size of a placed object and the ground types its cells accept, either one mask for
 * all cells or one per cell chosen by a digit in a text layout. Serialize refuses loaded data that
 * IsSound rejects, and GetCellMask looks up the mask of a single cell.
 */
#include "interface/tools/CreatePlacedDescription.h"

#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(CreatePlacedDescription, Description);

namespace
{
    constexpr int32_t CreatePlacedBlockVersion = 0;
}

CreatePlacedDescription::CreatePlacedDescription() : tileMask(0), entranceAngle(0), width(1), height(1) {}

CreatePlacedDescription::~CreatePlacedDescription() {}

bool CreatePlacedDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, CreatePlacedBlockVersion);
    // The order of these calls is the stored format, for reading and writing alike.
    serializer.Serialize(tileMask);
    serializer.Serialize(layoutMasks);
    serializer.Serialize(layout);
    serializer.Serialize(width);
    serializer.Serialize(height);
    serializer.Serialize(entranceAngle);
    replaceable.Serialize(serializer);
    // Only a read is checked for soundness; a write doesn't fail because of it.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !IsSound())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

bool CreatePlacedDescription::IsSound() const
{
    if (width < 1 || height < 1)
        return false;
    if (layout.IsEmpty() || layoutMasks.GetCount() == 0)
        return true;
    // Every cell's character, line by line with one separator after each, selects a mask.
    if (static_cast<int64_t>(height) * (width + 1) - 1 > layout.GetLength())
        return false;
    for (int32_t line = 0; line < height; ++line)
    {
        for (int32_t column = 0; column < width; ++column)
        {
            const wchar_t c = layout.Get()[column + line * (width + 1)];
            if (c < L'0' || c > L'9' || c - L'0' >= layoutMasks.GetCount())
                return false;
        }
    }
    return true;
}

// Falls back to tileMask whenever the layout yields no valid digit, so callers get a mask for any
// cell.
uint32_t CreatePlacedDescription::GetCellMask(int32_t column, int32_t line) const
{
    if (layout.IsEmpty() || layoutMasks.GetCount() == 0 || column < 0 || line < 0 || column >= width)
        return tileMask;
    const int64_t at = column + static_cast<int64_t>(line) * (width + 1);
    if (at >= layout.GetLength())
        return tileMask;
    const wchar_t c = layout.Get()[at];
    if (c < L'0' || c > L'9' || c - L'0' >= layoutMasks.GetCount())
        return tileMask;
    return layoutMasks[c - L'0'];
}
