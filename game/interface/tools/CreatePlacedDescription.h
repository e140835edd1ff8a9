#pragma once

#include "collection/Array.h"
#include "entity/ComponentDescription.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/String.h"

#include <cstdint>

// A building placed as one rectangle of tiles by the placement tool: the tile types its cells may stand on (one
// mask for all, or a mask per cell picked by the digits of the layout text), its size before rotation, the angle
// added to the rotation when its open cells are drawn, and the kind of entity that may lie under it (destroyed when
// the building is placed). It creates no component.
// The layout is read cell by cell as the map reads footprint texts (TileMap::FootprintCharIndex, with the rectangle
// as turned).
//
// Stored form (file version 4), one serializer block of version 0: tileMask (u32), layoutMasks (i32 count and u32
// each), layout (string), width, height, entranceAngle (i32), replaceable (resource reference). Reading refuses a
// width or height below 1 and, while both the layout and its masks are given, a layout without a character for
// every cell or a cell's character that is not a digit selecting one of the masks.
class CreatePlacedDescription : public Object::InPlaceResource<CreatePlacedDescription, Description>
{
    REFLECTED_TYPE(CreatePlacedDescription);

public:
    static constexpr int32_t FileVersion = 4;

    // A 1 x 1 footprint that no tile accepts, no layout, angle 0, nothing replaceable.
    CreatePlacedDescription();
    ~CreatePlacedDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    // The tile mask of the footprint cell in the column of the line (the unrotated addressing): the layout mask its
    // digit selects while both the layout and its masks are given; tileMask otherwise, and also for a cell the layout
    // does not reach or whose character selects no mask.
    uint32_t GetCellMask(int32_t column, int32_t line) const;

    uint32_t tileMask;
    System::String layout;
    Collection::Array<uint32_t> layoutMasks;
    int32_t entranceAngle;
    int32_t width;
    int32_t height;
    Object::ExternalPtr<ComponentDescription> replaceable;

private:
    bool IsSound() const;
};
