#pragma once

#include "collection/Array.h"
#include "interface/tools/Tool.h"
#include "interface/tools/ToolController.h"
#include "object/ExternalPtr.h"
#include "system/String.h"

#include <cstdint>

class TileMap;

// The base of the tools that act on a span of map tiles the player marks with the mouse: a press on one tile, a drag
// and a release on another, or a click on one tile and a second click (which may hit the same tile: a one-tile
// span). While a span is marked the build requirement bar follows it, showing what the subclass's Evaluate says of
// it; the move sound ticks when the span's end moves to another tile; a release carries the span out through Apply
// with the place or the error sound. A right click drops the span and keeps the tool (the controller drops the tool
// on a right click without a span). Releasing the button while the pointer is over no tile ends the span with one
// error sound. Tiles are given as indices x + y * map size, -1 for none; Evaluate and Apply get them in marking order.
//
// States: idle (dragging false), marking (dragging, not awaitingSecondClick), awaiting a second click (both set).
class DragTool : public Tool
{
    REFLECTED_TYPE(DragTool);

public:
    // What the bar's size text shows: "%ix%i" of width and height, "%i" of width, or nothing.
    enum LabelMode : int32_t
    {
        LabelSize = 0,
        LabelCount = 1,
        LabelNone = 2,
    };
    // Evaluate's status, an index into the building type's toolbar status keys: 0 possible, others why not.
    static constexpr int32_t StatusPossible = 0;
    static constexpr int32_t StatusTooSmall = 1;
    static constexpr int32_t StatusTooLarge = 2;
    static constexpr int32_t StatusRefused = 3;
    // The tile test's ground arguments for the areas: any slope, within this height of the ground level.
    static constexpr float MinNormalZ = 0.0f;
    static constexpr float HeightTolerance = 100.0f;
    static constexpr float BaseHeight = 0.0f;

    // The inclusive rectangle a span covers.
    struct Span
    {
        int32_t x0;
        int32_t y0;
        int32_t x1;
        int32_t y1;

        int32_t Width() const { return x1 - x0 + 1; }
        int32_t Height() const { return y1 - y0 + 1; }
    };

    DragTool();
    ~DragTool() override;

    // The bar the span opened is closed.
    void Deactivate(ComponentDescription* next) override;
    // The drag state machine; always true.
    bool HandleInput(bool mouseFree) override;
    void Update(const System::Time& elapsed, bool mouseFree) override;
    // Drops a span in progress (true), closing the bar; false without one.
    bool CancelOperation() override;
    int32_t GetCursor() const override { return CursorPlace; }

    // Carries the span out; whether it did.
    virtual bool Apply(int32_t start, int32_t end) = 0;
    // Judges the span: the status, and what the bar shows (label mode, width, height, the count that multiplies the
    // costs).
    virtual int32_t Evaluate(int32_t start, int32_t end, int32_t& labelMode, int32_t& width, int32_t& height,
                             int32_t& count) = 0;

    // The rectangle from tile a to tile b of a map of the size.
    static Span SpanOf(int32_t a, int32_t b, int32_t mapSize);
    // The running game's tile map; null without one.
    static TileMap* GetTileMap();
    // The building type's toolbar status key of the index; empty when its list is shorter or it has none.
    System::String GetStatusKey(int32_t status) const;

    bool dragging;
    bool awaitingSecondClick;
    int32_t startTile;
    int32_t endTile;
    int32_t soundTile;

protected:
    // Whether the controller's tutorial restriction is on.
    bool IsRestricted() const;
    // Whether the rectangle runs exactly from the restriction's start tile to its end tile.
    bool IsRequiredRect(const Span& span) const;
    // A rectangle's outputs of Evaluate: its size as "%ix%i" at the costs of one. False (a size of 0) without a map
    // or with a tile missing.
    static bool SizeRect(int32_t start, int32_t end, int32_t& labelMode, int32_t& width, int32_t& height,
                         int32_t& count, Span& span);
    // The span while one is marked, else the tile under the pointer (both ends); false when there is none.
    bool GetShownSpan(int32_t& start, int32_t& end) const;
    // Whether every tile (x, y) of the rectangle, row by row, passes the test.
    template <typename Test>
    static bool EveryTile(const Span& span, Test test)
    {
        for (int32_t y = span.y0; y <= span.y1; ++y)
        {
            for (int32_t x = span.x0; x <= span.x1; ++x)
            {
                if (!test(x, y))
                    return false;
            }
        }
        return true;
    }
    // Draws the rectangle's tiles, row by row, green where the test passes and red where not; wholly red when it is
    // oversize.
    template <typename Test>
    static void DrawTestedRect(Video::Context& context, const Span& span, bool oversize, Test test)
    {
        Collection::Array<ToolController::TileMark> marks;
        for (int32_t y = span.y0; y <= span.y1; ++y)
        {
            for (int32_t x = span.x0; x <= span.x1; ++x)
            {
                const bool free = !oversize && test(x, y);
                marks.Add(ToolController::TileMark{x, y, ToolController::FrameTile,
                                                   free ? ToolController::OverlayGreen : ToolController::OverlayRed,
                                                   0});
            }
        }
        ToolController::DrawSelection(context, marks, Collection::Array<ToolController::LineMark>());
    }
    // Each tile of the rectangle, row by row, as a mark of the frame and colour.
    static void AddRectMarks(const Span& span, int32_t frame, uint32_t colour,
                             Collection::Array<ToolController::TileMark>& marks);
    // The restriction's rectangle in yellow, while the restriction is on.
    void DrawRequiredRect(Video::Context& context) const;
    // A new entity of the building type over the rectangle at the rotation (degrees), its model standing at the
    // middle of the rectangle's ground, added to the game in the type's update group; null without a game.
    ComponentEntity* AddEntityOver(ComponentDescription* kind, const Span& span, int32_t rotation) const;
    // The composite tools' pieces: every kind of the list is there with its footprint and its model.
    static bool ArePieceKindsSound(const Object::ExternalPtr<ComponentDescription>* kinds, int32_t count);
    // A piece of the kind over the tiles, turned by the yaw in degrees (its footprint's turn brought into 0 to 359),
    // its model at the middle of its first and last tiles' centres at height 0; picking it picks the composite, which
    // lists it; added to the game in its kind's update group. Null without a game.
    static ComponentEntity* AddPiece(ComponentDescription* kind, int32_t x, int32_t y, int32_t width, int32_t height,
                                     int32_t yaw, ComponentEntity* composite);

private:
    // Evaluates the span and fills the bar with the result.
    void ShowSpan(int32_t tile);
    // Carries the span out with its sound, closes the bar and goes idle.
    void Finish(bool overTile);
};
