#pragma once

#include "interface/tools/DragTool.h"

#include <cstdint>

class CreateDragDescription;

// Places one entity of the building type (a field, a yard) over a dragged rectangle of tiles within the size limits
// of its CreateDragDescription, on tiles its tile mask admits. The bar shows the rectangle's size; the status is 1
// under the smallest size, 2 over the largest, 3 where a tile refuses the entity (or, under the tutorial's
// restriction, for any rectangle but the required one). The rectangle is drawn green where its tiles admit the
// entity and red elsewhere, wholly red when it is too large; the restriction's rectangle yellow. A type whose build
// limit the town has reached is refused.
class DragPlacementTool : public DragTool
{
    REFLECTED_TYPE(DragPlacementTool);

public:
    // The entity's rotation in degrees: lying along x when wider than high, else turned.
    static constexpr int32_t RotationWide = 0;
    static constexpr int32_t RotationTall = 90;

    DragPlacementTool();
    ~DragPlacementTool() override;

    void Activate(ToolSetting* kept) override;
    void Draw(Video::Context& context, bool interfaceBusy) override;
    bool Apply(int32_t start, int32_t end) override;
    int32_t Evaluate(int32_t start, int32_t end, int32_t& labelMode, int32_t& width, int32_t& height,
                     int32_t& count) override;

    CreateDragDescription* dragDescription;

private:
    // Whether the tile admits the entity by the description's mask, blocking rule and replaceable kind.
    bool IsTileFree(const TileMap& map, int32_t x, int32_t y) const;
};
