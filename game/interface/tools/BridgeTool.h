#pragma once

#include "collection/Array.h"
#include "interface/tools/DragTool.h"

#include <cstdint>

class CreateBridgeDescription;

// Builds a straight bridge across water. The player marks the two ends with the drag gestures; the end snaps onto the
// start's row or column, so a bridge runs along x or along y. The line must read shore, water, shore (each at least
// one tile), hold no blocking object, cross at least one deep tile after the first water tile, and have free strips
// of sideReach tiles on both sides beside every water tile after the first. The bar shows the number of water tiles,
// which multiplies the costs. On release one composite entity of the building type covers the water and its side
// strips, and one piece entity per bridge piece (end pieces and middles of 1, 2, 4 or 8 tiles) is added to it; picking
// a piece picks the bridge. The line and its side strips are drawn green or red; the tutorial's restriction does not
// apply to bridges. A span is refused while the description lacks a piece or a piece lacks its footprint or model.
class BridgeTool : public DragTool
{
    REFLECTED_TYPE(BridgeTool);

public:
    // A piece list's lengths: an end piece covers one tile.
    static constexpr int32_t EndPiece = 0;
    static constexpr int32_t LargestPiece = 8;
    // The pieces' yaws in degrees: the first piece faces back along the bridge.
    static constexpr int32_t AlongXFirstYaw = 180;
    static constexpr int32_t AlongXYaw = 0;
    static constexpr int32_t AlongYFirstYaw = -90;
    static constexpr int32_t AlongYYaw = 90;
    // The bridge's own turn when it runs along y.
    static constexpr int32_t AlongYRotation = 90;

    BridgeTool();
    ~BridgeTool() override;

    void Activate(ToolSetting* kept) override;
    void Draw(Video::Context& context, bool interfaceBusy) override;
    bool Apply(int32_t start, int32_t end) override;
    // The number of water tiles as the bar's single number and cost multiplier; 3 for a span that cannot be bridged.
    int32_t Evaluate(int32_t start, int32_t end, int32_t& labelMode, int32_t& width, int32_t& height,
                     int32_t& count) override;

    // The end tile snapped onto the start's column when |dx| < |dy|, else onto its row (ties too); tiles of a map of
    // the size.
    static int32_t SnapEnd(int32_t start, int32_t end, int32_t mapSize);
    // Whether the running game's map lets the span from a to b (one row or one column) be bridged; water, when given,
    // gets the number of water tiles crossed.
    bool CheckSpan(int32_t a, int32_t b, int32_t* water) const;
    // Whether a side tile is free: on the map, no blocking object, no road, a type of the side mask.
    bool IsSideFree(const TileMap& map, int32_t x, int32_t y) const;
    // The lengths of the pieces of a bridge over the number of water tiles, in order along it: an end piece, the
    // middles growing towards the centre and shrinking after it, an end piece. From 2 water tiles on they cover the
    // water exactly; over one the second end piece lies on the far shore.
    static void PieceList(int32_t waterTiles, Collection::Array<int32_t>& lengths);
    // The piece type of a length; null for a length without one.
    ComponentDescription* GetPieceKind(int32_t length) const;
    // Every piece type is there with its footprint and its model.
    bool ArePiecesSound() const;

    CreateBridgeDescription* bridgeDescription;

private:
    // The largest middle piece length not above n (n at least 1).
    static int32_t FitPiece(int32_t n);
};
