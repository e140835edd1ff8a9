/*
 * Judges, places and previews one entity stretched over a dragged rectangle of tiles. Activate
 * fetches the size limits and the tile rule that the other methods read, so it has to run before
 * them. Evaluate gives the verdict on a span, and Apply repeats it before it changes the map.
 * IsTileFree is the one tile test behind both the verdict and the colours of Draw, which keeps the
 * two in agreement.
 */
#include "interface/tools/DragPlacementTool.h"

#include "entity/ComponentDescription.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE(DragPlacementTool, DragTool);

DragPlacementTool::DragPlacementTool() : dragDescription(nullptr) {}

DragPlacementTool::~DragPlacementTool() {}

void DragPlacementTool::Activate(ToolSetting*)
{
    dragDescription = description != nullptr ? description->GetDescription<CreateDragDescription>() : nullptr;
}

// Reads dragDescription without a null check; Evaluate and Draw both return before reaching it
// when there is none.
bool DragPlacementTool::IsTileFree(const TileMap& map, int32_t x, int32_t y) const
{
    return map.IsTilePlaceable(x, y, dragDescription->tileMask, MinNormalZ, HeightTolerance, BaseHeight,
                               dragDescription->ignoreBlocking, false, dragDescription->replaceable.Get());
}

int32_t DragPlacementTool::Evaluate(int32_t start, int32_t end, int32_t& labelMode, int32_t& width, int32_t& height,
                                    int32_t& count)
{
    Span span{};
    if (!SizeRect(start, end, labelMode, width, height, count, span) || dragDescription == nullptr)
        return StatusRefused;
    const TileMap* map = GetTileMap();
    // Each limit belongs to its own axis: with minWidth 3 and minHeight 2, a 4 x 2 drag gets past
    // this test but a 2 x 4 one is too small, whatever its tiles are like.
    if (width < dragDescription->minWidth || height < dragDescription->minHeight)
        return StatusTooSmall;
    if (width > dragDescription->maxWidth || height > dragDescription->maxHeight)
        return StatusTooLarge;
    if (!EveryTile(span, [&](int32_t x, int32_t y) { return IsTileFree(*map, x, y); }))
        return StatusRefused;
    if (IsRestricted() && !IsRequiredRect(span))
        return StatusRefused;
    return StatusPossible;
}

bool DragPlacementTool::Apply(int32_t start, int32_t end)
{
    int32_t labelMode = LabelSize;
    int32_t width = 0;
    int32_t height = 0;
    int32_t count = 0;
    if (Evaluate(start, end, labelMode, width, height, count) != StatusPossible || IsBuildLimitReached())
        return false;
    const Span span = SpanOf(start, end, GetTileMap()->GetSize());
    // The tile test lets replaceable entities pass, so they have to be cleared before the new
    // entity takes their tiles.
    ToolController::ClearReplaceable(span.x0, span.y0, span.x1, span.y1, dragDescription->replaceable.Get());
    // A square such as 3 x 3 is not wider than high and gets RotationTall.
    return AddEntityOver(description, span, width > height ? RotationWide : RotationTall) != nullptr;
}

void DragPlacementTool::Draw(Video::Context& context, bool interfaceBusy)
{
    // Drawn ahead of the early return, so the required rectangle stays visible while the interface
    // is busy.
    DrawRequiredRect(context);
    const TileMap* map = GetTileMap();
    int32_t start = -1;
    int32_t end = -1;
    if (interfaceBusy || map == nullptr || dragDescription == nullptr || !GetShownSpan(start, end))
        return;
    const Span span = SpanOf(start, end, map->GetSize());
    // Too small a rectangle still shows which tiles would take it; too large a one is wholly red.
    const bool oversize = span.Width() > dragDescription->maxWidth || span.Height() > dragDescription->maxHeight;
    DrawTestedRect(context, span, oversize, [&](int32_t x, int32_t y) { return IsTileFree(*map, x, y); });
}
