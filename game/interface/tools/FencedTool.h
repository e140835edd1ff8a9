#pragma once

#include "interface/tools/DragTool.h"
#include "math/Vector3.h"

#include <cstdint>

namespace Graphics
{
    class MeshInstance;
}

class CreateFencedDescription;
class ModelDescription;

// Builds a fenced enclosure over a dragged rectangle: one composite entity of the building type over the whole
// rectangle, a gate (the footprint of the type's CreatePlacedDescription, or of the gate piece type's when the type
// has none) centred on an edge or in a corner, corner posts, and fence segments along the four sides. While a span is marked over the map a ghost of the gate shows where
// it will stand; "StructureLeft" and "StructureRight" turn it a quarter turn (the rotation is the controller's kept
// RotationSetting), which also moves it to another edge or corner. The bar shows the rectangle's size, its edge tiles
// multiplying the costs; the status is 1 under the smallest size, 2 over the largest, 3 for a tile that refuses the
// fence, a gate that does not fit inside the rectangle, a description lacking a piece, or (under the tutorial's
// restriction) any rectangle but the required one. Picking any piece picks the enclosure.
class FencedTool : public DragTool
{
    REFLECTED_TYPE(FencedTool);

public:
    // The pieces by index into the description's list.
    enum Piece : int32_t
    {
        PieceGate = 0,
        PieceBesideGate = 1,
        PieceCorner = 2,
        PieceSingle = 3,
        PieceDouble = 4,
        PieceSecondDouble = 5,
    };
    // The yaws in degrees of the sides running along x and along y, and of a piece facing back towards the gate.
    static constexpr int32_t AlongXYaw = 0;
    static constexpr int32_t AlongYYaw = 90;
    static constexpr int32_t TowardGateAlongX = 180;
    static constexpr int32_t TowardGateAlongY = -90;

    // Where the gate stands: its tiles (inclusive), its model's position and yaw in degrees.
    struct Gate
    {
        int32_t x0;
        int32_t y0;
        int32_t x1;
        int32_t y1;
        Math::Vector3 position;
        int32_t yaw;

        bool Contains(int32_t x, int32_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    };

    FencedTool();
    ~FencedTool() override;

    // The descriptions, the gate's footprint and the ghost of the gate's finished look (not yet in the scene).
    void Activate(ToolSetting* kept) override;
    // The ghost leaves the scene and is deleted; the bar closes.
    void Deactivate(ComponentDescription* next) override;
    // The drag gestures, then the turning keys.
    bool HandleInput(bool mouseFree) override;
    // The ghost at the gate of the span under way.
    void Update(const System::Time& elapsed, bool mouseFree) override;
    void Draw(Video::Context& context, bool interfaceBusy) override;
    // The ghost leaves the scene at once; then the span is dropped.
    bool CancelOperation() override;
    uint32_t GetSettingType() const override;
    bool Apply(int32_t start, int32_t end) override;
    int32_t Evaluate(int32_t start, int32_t end, int32_t& labelMode, int32_t& width, int32_t& height,
                     int32_t& count) override;

    // The gate of the rectangle at the current rotation; false when the rectangle is too small, the gate footprint
    // is empty, or the gate would not lie inside the rectangle.
    bool PlaceGate(const Span& span, Gate& gate) const;
    // Every piece type is there with its footprint and its model.
    bool ArePiecesSound() const;
    // The rotation's quarter turns (0 without a setting) and the gate's yaw for them.
    int32_t GetQuarterTurns() const;
    static int32_t GateYaw(int32_t quarterTurns);

    CreateFencedDescription* fencedDescription;
    ModelDescription* gateModel;
    RotationSetting* rotationSetting;
    int32_t ghostHandle;
    int32_t gateWidth;
    int32_t gateHeight;
    Graphics::MeshInstance* ghost;

private:
    // Whether the tile takes the fence by the description's mask and replaceable kind.
    bool IsTileFree(const TileMap& map, int32_t x, int32_t y) const;
    // A piece of the kind over the tiles, turned by the yaw, added to the composite and the game.
    ComponentEntity* PlacePiece(int32_t piece, int32_t x, int32_t y, int32_t width, int32_t height, int32_t yaw,
                                ComponentEntity* composite) const;
    // Fills the side from (x0, y0) to (x1, y1) (one of them a row or a column; none when it ends before it starts)
    // with fence pieces around the gate.
    void PlaceSide(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Gate& gate, int32_t yaw,
                   ComponentEntity* composite) const;
    void RemoveGhostFromScene();
};
