/*
 * Checks, previews and builds a straight bridge over water from two marked tiles. Evaluate, Apply
 * and Draw each snap the dragged end and put the line through CheckSpan, so the figures, the
 * building and the overlay follow the same rules. Apply then has PieceList split the water into
 * piece lengths, which GetPieceKind turns into descriptions, and lays them one after another from
 * the first water tile. All of it depends on bridgeDescription, which Activate takes from the
 * tool's description; while that is null, spans are refused and nothing is drawn.
 */
#include "interface/tools/BridgeTool.h"

#include "application/GameLoop.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/MultiObjectComponent.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <cstdlib>

REFLECTED_TYPE_DEFINE(BridgeTool, DragTool);

namespace
{
    // The line a span covers, ordered, and the way its side strips lie.
    struct BridgeLine
    {
        DragTool::Span span;
        bool alongY;  // one column of more than one tile; otherwise a row
    };

    // The span is ordered, so the direction of the drag makes no difference later. A single tile
    // counts as a row.
    BridgeLine BridgeLineOf(int32_t a, int32_t b, int32_t mapSize)
    {
        const DragTool::Span span = DragTool::SpanOf(a, b, mapSize);
        return BridgeLine{span, span.x0 == span.x1 && span.y0 != span.y1};
    }

    // The side tile at offset m across the line from (x, y).
    void BridgeSideTile(const BridgeLine& line, int32_t x, int32_t y, int32_t m, int32_t& sx, int32_t& sy)
    {
        // The strips lie across the line: a column has them at other x values, a row at other y
        // values. Offset 0 is the line tile itself, which callers leave out.
        sx = line.alongY ? x + m : x;
        sy = line.alongY ? y : y + m;
    }

    // The middle of the two tiles' centres, z 0.
    Math::Vector3 BridgeMidpoint(const TileMap& map, int32_t a, int32_t b)
    {
        return (map.GetTileCentre(a) + map.GetTileCentre(b)) * Math::Scalar(0.5f);
    }
}

BridgeTool::BridgeTool() : bridgeDescription(nullptr) {}

BridgeTool::~BridgeTool() {}

void BridgeTool::Activate(ToolSetting*)
{
    bridgeDescription = description != nullptr ? description->GetDescription<CreateBridgeDescription>() : nullptr;
}

int32_t BridgeTool::SnapEnd(int32_t start, int32_t end, int32_t mapSize)
{
    // A negative tile stands for no tile and is handed back unchanged, so callers can still
    // recognise it.
    if (start < 0 || end < 0 || mapSize <= 0)
        return end;
    const int32_t xs = start % mapSize;
    const int32_t ys = start / mapSize;
    const int32_t xe = end % mapSize;
    const int32_t ye = end / mapSize;
    // On a map of size 100, start 305 is (5, 3). End 912 is (12, 9), with distances 7 and 6, and
    // snaps onto the row as 312. End 1207 is (7, 12), with distances 2 and 9, and snaps onto the
    // column as 1205.
    if (std::abs(xs - xe) < std::abs(ys - ye))
        return xs + ye * mapSize;
    return xe + ys * mapSize;
}

// Reads bridgeDescription without a test, so callers must have made sure that it is set.
bool BridgeTool::IsSideFree(const TileMap& map, int32_t x, int32_t y) const
{
    if (!map.IsInside(x, y))
        return false;
    const int32_t tile = x + y * map.GetSize();
    return map.GetBlocking(tile) == nullptr && !map.HasRoad(tile) &&
           (TileMap::TypeBit(map.GetTileType(tile)) & bridgeDescription->sideMask) != 0;
}

// Walks the line once from its lower to its higher coordinate as a small state machine: shore,
// then water, then shore again. A failed tile only clears ok and the walk goes on, so the water
// count is also written for a span that is refused. A and b must already share a row or column.
bool BridgeTool::CheckSpan(int32_t a, int32_t b, int32_t* water) const
{
    enum Phase
    {
        Before,
        Water,
        After,
    };
    const TileMap* map = GetTileMap();
    if (water != nullptr)
        *water = 0;
    if (map == nullptr || bridgeDescription == nullptr || a < 0 || b < 0)
        return false;
    const CreateBridgeDescription& bridge = *bridgeDescription;
    const BridgeLine line = BridgeLineOf(a, b, map->GetSize());
    bool ok = true;
    bool deep = false;
    Phase phase = Before;
    int32_t shoreBefore = 0;
    int32_t waterCount = 0;
    int32_t shoreAfter = 0;
    for (int32_t y = line.span.y0; y <= line.span.y1; ++y)
    {
        for (int32_t x = line.span.x0; x <= line.span.x1; ++x)
        {
            const int32_t tile = x + y * map->GetSize();
            const uint32_t type = TileMap::TypeBit(map->GetTileType(tile));
            if (map->GetBlocking(tile) != nullptr)
                ok = false;
            switch (phase)
            {
            case Before:
                // Water is tested before shore here, while the Water phase tests shore first. A
                // type in both masks would therefore start the water, but end it once it has
                // begun.
                if ((type & bridge.waterMask) != 0)
                {
                    // The first water tile is tested neither for depth nor for its sides.
                    phase = Water;
                    ++waterCount;
                }
                else if ((type & bridge.shoreMask) != 0)
                    ++shoreBefore;
                else
                    ok = false;
                break;
            case Water:
                if ((type & bridge.shoreMask) != 0)
                {
                    phase = After;
                    ++shoreAfter;
                }
                else if ((type & bridge.waterMask) == 0)
                    ok = false;
                else
                {
                    // Depth is asked for only from the second water tile on, so an accepted span
                    // has at least two water tiles. Apply relies on that to fit both end pieces.
                    deep = deep || (type & bridge.deepMask) != 0;
                    for (int32_t m = -bridge.sideReach; m <= bridge.sideReach; ++m)
                    {
                        int32_t sx = 0;
                        int32_t sy = 0;
                        BridgeSideTile(line, x, y, m, sx, sy);
                        if (m != 0 && !IsSideFree(*map, sx, sy))
                            ok = false;
                    }
                    ++waterCount;
                }
                break;
            case After:
                if ((type & bridge.shoreMask) != 0)
                    ++shoreAfter;
                else
                    ok = false;
                break;
            }
        }
    }
    // The walk must end on the far shore. A single tile can't get that far, so it is always
    // refused.
    ok = ok && phase == After && shoreBefore > 0 && waterCount > 0 && shoreAfter > 0;
    if (water != nullptr)
        *water = waterCount;
    return ok && deep;
}

int32_t BridgeTool::FitPiece(int32_t n)
{
    int32_t fit = LargestPiece;
    // Halves from 8 until the piece fits: 5 gives 4, 3 gives 2 and 1 gives 1.
    while (fit > n && fit > 1)
        fit /= 2;
    return fit;
}

// Places the largest fitting piece near the middle and fills both sides with ever smaller ones.
// For 9 water tiles, inner is 7, the centre 4, the left side 3 - 2 = 1 and the right side 7 - 1 -
// 4 = 2. The list is 0, 1, 4, 2, 0, and with each end piece counting one tile it covers 9.
void BridgeTool::PieceList(int32_t waterTiles, Collection::Array<int32_t>& lengths)
{
    lengths.Clear();
    lengths.Add(EndPiece);
    const int32_t inner = waterTiles - 2;
    if (inner > 0)
    {
        const int32_t centre = FitPiece(inner);
        // Can't be negative, as the centre is never longer than inner. An odd remainder goes to
        // the right side.
        const int32_t left = inner / 2 - centre / 2;
        // The left side is taken largest first, each piece going before the last one: it reads smallest first.
        Collection::Array<int32_t> leftSide;
        for (int32_t remaining = left; remaining > 0;)
        {
            const int32_t piece = FitPiece(remaining);
            leftSide.Add(piece);
            remaining -= piece;
        }
        // For 17 water tiles the left side is 3, collected as 2, 1 and added as 1, 2. The whole
        // list becomes 0, 1, 2, 8, 4, 0.
        for (int32_t i = leftSide.GetCount() - 1; i >= 0; --i)
            lengths.Add(leftSide[i]);
        lengths.Add(centre);
        for (int32_t remaining = inner - left - centre; remaining > 0;)
        {
            const int32_t piece = FitPiece(remaining);
            lengths.Add(piece);
            remaining -= piece;
        }
    }
    lengths.Add(EndPiece);
}

// Slot 0 holds the end piece, and slots 1 to 4 hold the lengths 1, 2, 4 and 8. Length 4 is found
// at index 3; length 3 matches no power of two and gives null.
ComponentDescription* BridgeTool::GetPieceKind(int32_t length) const
{
    if (bridgeDescription == nullptr)
        return nullptr;
    int32_t index = 0;
    for (int32_t size = 1; size <= LargestPiece; size *= 2)
    {
        ++index;
        if (size == length)
            return bridgeDescription->pieces[index].Get();
    }
    return length == EndPiece ? bridgeDescription->pieces[0].Get() : nullptr;
}

bool BridgeTool::ArePiecesSound() const
{
    return bridgeDescription != nullptr &&
           ArePieceKindsSound(bridgeDescription->pieces, CreateBridgeDescription::PieceCount);
}

int32_t BridgeTool::Evaluate(int32_t start, int32_t end, int32_t& labelMode, int32_t& width, int32_t& height,
                             int32_t& count)
{
    // The outputs are set before the tests, so a refused span still leaves a count of 1 and sizes
    // of 0.
    labelMode = LabelCount;
    width = 0;
    height = 0;
    count = 1;
    const TileMap* map = GetTileMap();
    int32_t water = 0;
    if (map == nullptr || start < 0 || end < 0 || !ArePiecesSound() ||
        !CheckSpan(start, SnapEnd(start, end, map->GetSize()), &water))
        return StatusRefused;
    width = water;
    height = water;
    count = water;
    return StatusPossible;
}

// Repeats the snapping and the checks instead of relying on an earlier Evaluate. Nothing is
// created until all of them have passed.
bool BridgeTool::Apply(int32_t start, int32_t end)
{
    GameLoop* game = GameLoop::Get();
    const TileMap* map = GetTileMap();
    if (start < 0 || end < 0 || map == nullptr || game == nullptr || game->entityManager == nullptr ||
        description == nullptr || !ArePiecesSound())
        return false;
    const int32_t n = map->GetSize();
    end = SnapEnd(start, end, n);
    int32_t water = 0;
    if (!CheckSpan(start, end, &water))
        return false;
    Collection::Array<int32_t> lengths;
    PieceList(water, lengths);

    const BridgeLine line = BridgeLineOf(start, end, n);
    int32_t first = -1;
    // CheckSpan has passed, so a water tile will be found. The water then runs unbroken from it
    // for the counted number of tiles.
    for (int32_t y = line.span.y0; y <= line.span.y1 && first < 0; ++y)
    {
        for (int32_t x = line.span.x0; x <= line.span.x1 && first < 0; ++x)
        {
            if ((TileMap::TypeBit(map->GetTileType(x + y * n)) & bridgeDescription->waterMask) != 0)
                first = x + y * n;
        }
    }
    const int32_t fx = first % n;
    const int32_t fy = first / n;
    // A shore tile follows the water, so on a row the first water tile lies before x1 and h is 1.
    // On a column x0 equals x1 and h is 0. Exactly one of h and v is 1, which lets them switch
    // terms on and off below; step is 1 along x and the map size along y.
    const int32_t h = fx != line.span.x1 ? 1 : 0;
    const int32_t v = 1 - h;
    const int32_t step = h + v * n;
    const int32_t reach = bridgeDescription->sideReach;

    ComponentEntity* bridge = new ComponentEntity(description);
    // With 9 water tiles and a reach of 2, a bridge along x gets a rectangle of 9 by 5 starting 2
    // tiles below fy. Along y it is 5 by 9, starting 2 tiles below fx and turned by 90 degrees.
    if (MapComponent* footprint = bridge->GetComponent<MapComponent>())
        footprint->SetRect(fx - reach * v, fy - reach * h, std::max(h * water, v * (2 * reach + 1)),
                           std::max(v * water, h * (2 * reach + 1)), AlongYRotation * v);
    if (ModelComponent* model = bridge->GetComponent<ModelComponent>())
        model->SetTransform(BridgeMidpoint(*map, first, first + (water - 1) * step),
                            static_cast<float>(AlongYRotation * v));
    MultiObjectComponent* composite = bridge->GetComponent<MultiObjectComponent>();

    int32_t tile = first;
    int32_t covered = 0;
    for (int32_t i = 0; i < lengths.GetCount(); ++i)
    {
        // An end piece has the length 0 but takes up one tile; without the minimum of 1 the next
        // piece would land on the same tile. GetPieceKind still needs the unchanged 0.
        const int32_t length = std::max(lengths[i], 1);
        const int32_t yaw = h == 1 ? (i == 0 ? AlongXFirstYaw : AlongXYaw) : (i == 0 ? AlongYFirstYaw : AlongYYaw);
        AddPiece(GetPieceKind(lengths[i]), tile % n, tile / n, h == 1 ? length : 1, h == 1 ? 1 : length, yaw, bridge);
        tile += length * step;
        covered += length;
    }
    if (composite != nullptr)
        composite->buildScale = covered;
    // The bridge is handed to the entity manager last, once its footprint, pieces and buildScale
    // are set.
    game->entityManager->AddEntity(bridge, description->updateGroup);
    return true;
}

void BridgeTool::Draw(Video::Context& context, bool interfaceBusy)
{
    const TileMap* map = GetTileMap();
    if (interfaceBusy || map == nullptr || bridgeDescription == nullptr)
        return;
    const int32_t n = map->GetSize();
    int32_t c = -1;
    int32_t b = -1;
    if (dragging)
    {
        c = startTile;
        b = SnapEnd(startTile, endTile, n);
    }
    else
    {
        // Without a drag the tile under the mouse is both ends. CheckSpan refuses a single tile,
        // so it turns green only on shore, where a bridge could begin.
        c = ToolController::GetTileUnderMouse();
        b = c;
    }
    if (c < 0)
        return;
    if (b < 0)
        b = c;
    const CreateBridgeDescription& bridge = *bridgeDescription;
    const bool ok = CheckSpan(c, b, nullptr);
    const BridgeLine line = BridgeLineOf(c, b, n);
    Collection::Array<ToolController::TileMark> marks;
    for (int32_t y = line.span.y0; y <= line.span.y1; ++y)
    {
        for (int32_t x = line.span.x0; x <= line.span.x1; ++x)
        {
            const int32_t tile = x + y * n;
            const uint32_t type = TileMap::TypeBit(map->GetTileType(tile));
            const int32_t frame =
                (type & bridge.waterMask) != 0 ? ToolController::FrameOpenCell : ToolController::FrameTile;
            // The lineMask affects only this colour; CheckSpan doesn't use it.
            const bool green = (ok && (type & (bridge.waterMask | bridge.lineMask)) != 0 &&
                                map->GetBlocking(tile) == nullptr) ||
                               (c == b && (type & bridge.shoreMask) != 0);
            uint32_t colour = green ? ToolController::OverlayGreen : ToolController::OverlayRed;
            marks.Add(ToolController::TileMark{x, y, frame, colour, 0});
            if (c == b)
                continue;
            // A side tile stays green only while every side tile before it on this line tile was free.
            for (int32_t m = -bridge.sideReach; m <= bridge.sideReach; ++m)
            {
                if (m == 0)
                    continue;
                int32_t sx = 0;
                int32_t sy = 0;
                BridgeSideTile(line, x, y, m, sx, sy);
                if (!IsSideFree(*map, sx, sy))
                    colour = ToolController::OverlayRed;
                // Off the map a side tile is not free and has no ground to be drawn on.
                if (map->IsInside(sx, sy))
                    marks.Add(ToolController::TileMark{sx, sy, frame, colour, 0});
            }
        }
    }
    ToolController::DrawSelection(context, marks, Collection::Array<ToolController::LineMark>());
}
