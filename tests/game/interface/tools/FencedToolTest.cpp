// The fenced tool on the shipped pen in a new town of the built data: the gate's turn by the keys, kept with the tool
// kind; the gate's place by rotation, centred on an edge or in a corner; the statuses; the enclosure's pieces for the
// rectangles whose fences are worked out by hand; the gate's ghost; the drawn tiles; and refused descriptions.
#include "DragToolFixture.h"

#include "application/GlobalResources.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/MultiObjectComponent.h"
#include "entity/PickingComponent.h"
#include "interface/tools/FencedTool.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
    constexpr const wchar_t* FencedPenPath = L"Game/Building/Pen.rsc";
    constexpr const wchar_t* FencedRoadPath = L"Game/Building/Road.rsc";
    constexpr const wchar_t* FencedTreePath = L"Game/Nature/Conifer.rsc";

    // A piece as placed: its index in the description's list, its footprint and its turn.
    struct FencedPiece
    {
        int32_t piece;
        int32_t x, y, width, height;
        int32_t rotation;

        bool operator==(const FencedPiece& other) const
        {
            return piece == other.piece && x == other.x && y == other.y && width == other.width &&
                   height == other.height && rotation == other.rotation;
        }
    };

    void PrintTo(const FencedPiece& p, std::ostream* os)
    {
        *os << "{" << p.piece << ", " << p.x << ", " << p.y << ", " << p.width << "x" << p.height << ", " << p.rotation
            << "}";
    }

    struct FencedToolTest : DragToolFixture::DragScenario
    {
        // The town, the pen's tool and open ground of 12 x 7 at (x, y).
        FencedTool* StartPen()
        {
            if (!Start())
                return nullptr;
            pen = Kind(FencedPenPath);
            FencedTool* tool = Choose<FencedTool>(pen.Get());
            if (tool == nullptr || tool->fencedDescription == nullptr || tool->rotationSetting == nullptr)
                return nullptr;
            tool->rotationSetting->rotation = 0;
            EXPECT_TRUE(FindOpenGround(12, 7, x, y));
            return tool;
        }

        void TearDown() override
        {
            if (!pen.IsNull())
            {
                if (CreateFencedDescription* fenced = pen->GetDescription<CreateFencedDescription>())
                    fenced->centerOnEdge = true;
            }
            if (tools != nullptr)
                tools->SetRestriction(false, nullptr, nullptr, -1, -1, -1);
            DragScenario::TearDown();
        }

        DragTool::Span Rect(int32_t ax, int32_t ay, int32_t bx, int32_t by) const
        {
            return DragTool::Span{x + ax, y + ay, x + bx, y + by};
        }

        int32_t Status(FencedTool& tool, int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t* count = nullptr)
        {
            int32_t label = -1;
            int32_t width = 0;
            int32_t height = 0;
            int32_t costs = 0;
            const int32_t status =
                tool.Evaluate(TileAt(x + ax, y + ay), TileAt(x + bx, y + by), label, width, height, costs);
            EXPECT_EQ(DragTool::LabelSize, label);
            if (count != nullptr)
                *count = costs;
            return status;
        }

        // The newest pen's pieces in the order it lists them, offsets from (x, y).
        std::vector<FencedPiece> Pieces(const FencedTool& tool, ComponentEntity*& enclosure) const
        {
            std::vector<FencedPiece> placed;
            enclosure = nullptr;
            const EntityManager& entities = *loop->entityManager;
            for (int32_t i = entities.GetEntityCount() - 1; i >= 0 && enclosure == nullptr; --i)
            {
                if (entities.GetEntity(i)->componentDescription.Get() == pen.Get())
                    enclosure = entities.GetEntity(i);
            }
            const MultiObjectComponent* composite =
                enclosure != nullptr ? enclosure->GetComponent<MultiObjectComponent>() : nullptr;
            if (composite == nullptr)
                return placed;
            for (int32_t i = 0; i < composite->children.GetCount(); ++i)
            {
                const ComponentEntity* child = composite->children[i];
                int32_t index = -1;
                for (int32_t k = 0; k < CreateFencedDescription::PieceCount; ++k)
                {
                    if (tool.fencedDescription->pieces[k].Get() == child->componentDescription.Get())
                        index = k;
                }
                int32_t rx = 0;
                int32_t ry = 0;
                int32_t rw = 0;
                int32_t rh = 0;
                const MapComponent* map = child->GetComponent<MapComponent>();
                map->GetRect(rx, ry, rw, rh);
                placed.push_back(FencedPiece{index, rx - x, ry - y, rw, rh, map->GetRotation()});
            }
            return placed;
        }

        // The pieces of one side: those whose tiles lie on the row (along x) past the corners.
        static std::vector<int32_t> Row(const std::vector<FencedPiece>& pieces, int32_t row, int32_t x0, int32_t x1)
        {
            std::vector<int32_t> side;
            for (const FencedPiece& p : pieces)
            {
                if (p.y == row && p.height == 1 && p.x >= x0 && p.x <= x1 && p.piece != FencedTool::PieceGate)
                    side.push_back(p.piece);
            }
            return side;
        }

        void Press(int32_t action)
        {
            HoldKey(action, true);
            Frame(false);
            HoldKey(action, false);
            Frame(false);
        }

        Object::ExternalPtr<ComponentDescription> pen;
        int32_t x = 0;
        int32_t y = 0;
    };
}

// "StructureLeft" from 0 gives 3 (yaw 90), "StructureRight" from 3 gives 0; the turn is kept with the tool kind when
// another tool comes between.
TEST_F(FencedToolTest, TheKeysTurnTheGateAndTheTurnIsKeptWithTheToolKind)
{
    FencedTool* tool = StartPen();
    ASSERT_NE(nullptr, tool);
    Press(GlobalResources::ActionStructureLeft);
    EXPECT_EQ(3, tool->rotationSetting->rotation);
    EXPECT_EQ(90, FencedTool::GateYaw(tool->GetQuarterTurns()));
    Press(GlobalResources::ActionStructureRight);
    EXPECT_EQ(0, tool->rotationSetting->rotation);
    Press(GlobalResources::ActionStructureRight);
    Press(GlobalResources::ActionStructureRight);
    RotationSetting* kept = tool->rotationSetting;
    ASSERT_NE(nullptr, Choose<DragTool>(Kind(FencedRoadPath).Get()));
    tool = Choose<FencedTool>(pen.Get());
    ASSERT_NE(nullptr, tool);
    EXPECT_EQ(kept, tool->rotationSetting);
    EXPECT_EQ(2, tool->rotationSetting->rotation);
    EXPECT_EQ(std::vector<int32_t>({0, -90, 180, 90}),
              std::vector<int32_t>({FencedTool::GateYaw(0), FencedTool::GateYaw(1), FencedTool::GateYaw(2),
                                    FencedTool::GateYaw(3)}));
}

// The 2 x 1 gate of a 5 x 3 rectangle at each turn: centred on the edge the turn faces (its length along that edge),
// or in the turn's corner; its model at the middle of its tiles at their mean height. A gate longer than the
// rectangle's side, or an empty footprint, is not placed.
TEST_F(FencedToolTest, TheGateStandsCentredOnAnEdgeOrInACorner)
{
    FencedTool* tool = StartPen();
    ASSERT_NE(nullptr, tool);
    struct Case
    {
        bool centred;
        int32_t turns;
        std::array<int32_t, 4> gate;  // offsets from (x, y)
    };
    const Case cases[] = {
        {true, 0, {1, 0, 2, 0}},  {true, 1, {0, 0, 0, 1}},  {true, 2, {1, 2, 2, 2}},  {true, 3, {4, 0, 4, 1}},
        {false, 0, {3, 2, 4, 2}}, {false, 1, {4, 0, 4, 1}}, {false, 2, {0, 0, 1, 0}}, {false, 3, {0, 1, 0, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.centred ? "centred" : "corner") << " turn " << c.turns);
        tool->fencedDescription->centerOnEdge = c.centred;
        tool->rotationSetting->rotation = c.turns;
        FencedTool::Gate gate{};
        ASSERT_TRUE(tool->PlaceGate(Rect(0, 0, 4, 2), gate));
        EXPECT_EQ(c.gate, (std::array<int32_t, 4>{gate.x0 - x, gate.y0 - y, gate.x1 - x, gate.y1 - y}));
        EXPECT_EQ(FencedTool::GateYaw(c.turns), gate.yaw);
        const int32_t n = loop->tileMap->GetSize();
        const Math::Vector3 middle =
            (loop->tileMap->GetTileCentre(gate.x0 + gate.y0 * n) + loop->tileMap->GetTileCentre(gate.x1 + gate.y1 * n)) *
            Math::Scalar(0.5f);
        const float* at = gate.position.AsFloat3();
        EXPECT_EQ((std::array<float, 3>{middle.AsFloat3()[0], middle.AsFloat3()[1],
                                        ToolController::GetAverageHeight(gate.x0, gate.y0, gate.x1, gate.y1)}),
                  (std::array<float, 3>{at[0], at[1], at[2]}));
    }
    tool->fencedDescription->centerOnEdge = true;
    tool->rotationSetting->rotation = 0;
    FencedTool::Gate gate{};
    tool->gateWidth = 6;
    EXPECT_FALSE(tool->PlaceGate(Rect(0, 0, 4, 2), gate)) << "it would stick out of the rectangle";
    EXPECT_EQ(DragTool::StatusRefused, Status(*tool, 0, 0, 4, 2));
    tool->gateWidth = 0;
    EXPECT_FALSE(tool->PlaceGate(Rect(0, 0, 4, 2), gate));
    EXPECT_EQ(DragTool::StatusRefused, Status(*tool, 0, 0, 4, 2));
    tool->gateWidth = 2;
    EXPECT_TRUE(tool->PlaceGate(Rect(0, 0, 4, 2), gate));
}

TEST_F(FencedToolTest, TheStatusComesFromTheSizeThenTheTilesTheGateAndTheRestriction)
{
    FencedTool* tool = StartPen();
    ASSERT_NE(nullptr, tool);
    ASSERT_NE(nullptr, PlaceNaturalResource(Kind(FencedTreePath).Get(), TileAt(x + 11, y + 6), 1.0f));
    int32_t count = 0;
    EXPECT_EQ(DragTool::StatusPossible, Status(*tool, 0, 0, 4, 3, &count));
    EXPECT_EQ(14, count) << "the edge tiles of 5 x 4";
    EXPECT_EQ(DragTool::StatusTooSmall, Status(*tool, 0, 0, 1, 4));
    EXPECT_EQ(DragTool::StatusTooLarge, Status(*tool, 0, 0, 12, 2));
    EXPECT_EQ(DragTool::StatusTooSmall, Status(*tool, 0, 0, 12, 1)) << "too small before too large";
    EXPECT_EQ(DragTool::StatusRefused, Status(*tool, 7, 2, 11, 6)) << "the tree's tile";

    const Object::ExternalPtr<ComponentDescription> kept = tool->fencedDescription->pieces[FencedTool::PieceDouble];
    tool->fencedDescription->pieces[FencedTool::PieceDouble] = nullptr;
    EXPECT_EQ(DragTool::StatusRefused, Status(*tool, 0, 0, 4, 3)) << "a piece missing";
    EXPECT_FALSE(tool->Apply(TileAt(x, y), TileAt(x + 4, y + 3)));
    tool->fencedDescription->pieces[FencedTool::PieceDouble] = kept;

    tools->SetRestriction(true, pen.Get(), nullptr, TileAt(x, y), TileAt(x + 4, y + 3), -1);
    EXPECT_EQ(DragTool::StatusPossible, Status(*tool, 4, 3, 0, 0));
    EXPECT_EQ(DragTool::StatusRefused, Status(*tool, 0, 0, 5, 3));
}

// The rectangles worked out by hand: the gate, the corner posts it leaves standing, and each side's pieces.
TEST_F(FencedToolTest, ApplyFencesTheRectangleAroundTheGate)
{
    FencedTool* tool = StartPen();
    ASSERT_NE(nullptr, tool);
    using P = FencedPiece;
    using F = FencedTool;
    ComponentEntity* enclosure = nullptr;

    // 5 x 3, the gate centred on the lower edge.
    ASSERT_TRUE(tool->Apply(TileAt(x, y), TileAt(x + 4, y + 2)));
    const std::vector<FencedPiece> five = Pieces(*tool, enclosure);
    ASSERT_NE(nullptr, enclosure);
    EXPECT_EQ(std::vector<FencedPiece>({P{F::PieceGate, 1, 0, 2, 1, 0}, P{F::PieceCorner, 0, 0, 1, 1, 90},
                                        P{F::PieceCorner, 0, 2, 1, 1, 0}, P{F::PieceCorner, 4, 2, 1, 1, 270},
                                        P{F::PieceCorner, 4, 0, 1, 1, 180}, P{F::PieceBesideGate, 3, 0, 1, 1, 0},
                                        P{F::PieceDouble, 1, 2, 2, 1, 0}, P{F::PieceSingle, 3, 2, 1, 1, 0},
                                        P{F::PieceSingle, 0, 1, 1, 1, 90}, P{F::PieceSingle, 4, 1, 1, 1, 90}}),
              five);
    int32_t rx = 0;
    int32_t ry = 0;
    int32_t rw = 0;
    int32_t rh = 0;
    enclosure->GetComponent<MapComponent>()->GetRect(rx, ry, rw, rh);
    EXPECT_EQ((std::array<int32_t, 4>{x, y, 5, 3}), (std::array<int32_t, 4>{rx, ry, rw, rh}));
    EXPECT_EQ(12, enclosure->GetComponent<MultiObjectComponent>()->buildScale);
    for (int32_t i = 0; i < enclosure->GetComponent<MultiObjectComponent>()->children.GetCount(); ++i)
    {
        const PickingComponent* picking =
            enclosure->GetComponent<MultiObjectComponent>()->children[i]->GetComponent<PickingComponent>();
        ASSERT_NE(nullptr, picking) << i;
        EXPECT_EQ(enclosure, picking->userData) << "picking a piece picks the pen: " << i;
    }

    // 4 x 3: the centred gate covers the corner, whose post is left out.
    const int32_t row = 4;
    ASSERT_TRUE(tool->Apply(TileAt(x, y + row), TileAt(x + 3, y + row + 2)));
    std::vector<FencedPiece> four = Pieces(*tool, enclosure);
    for (FencedPiece& p : four)
        p.y -= row;
    EXPECT_EQ(std::vector<FencedPiece>({P{F::PieceGate, 0, 0, 2, 1, 0}, P{F::PieceCorner, 0, 2, 1, 1, 0},
                                        P{F::PieceCorner, 3, 2, 1, 1, 270}, P{F::PieceCorner, 3, 0, 1, 1, 180},
                                        P{F::PieceBesideGate, 2, 0, 1, 1, 0}, P{F::PieceSingle, 1, 2, 1, 1, 0},
                                        P{F::PieceSingle, 2, 2, 1, 1, 0}, P{F::PieceSingle, 0, 1, 1, 1, 90},
                                        P{F::PieceSingle, 3, 1, 1, 1, 90}}),
              four);
}

// Sides clear of the gate: 5 tiles get 4, 5, 3; 7 tiles 4, 5, 4, 3. A side holding the gate gets no second double,
// and the piece before the gate turns towards it.
TEST_F(FencedToolTest, LongSidesTakeDoublesThenSingles)
{
    FencedTool* tool = StartPen();
    ASSERT_NE(nullptr, tool);
    using F = FencedTool;
    ComponentEntity* enclosure = nullptr;
    ASSERT_TRUE(tool->Apply(TileAt(x, y), TileAt(x + 6, y + 2)));
    EXPECT_EQ(std::vector<int32_t>({F::PieceDouble, F::PieceSecondDouble, F::PieceSingle}),
              Row(Pieces(*tool, enclosure), 2, 1, 5));
    ASSERT_TRUE(tool->Apply(TileAt(x, y + 4), TileAt(x + 8, y + 6)));
    EXPECT_EQ(std::vector<int32_t>({F::PieceDouble, F::PieceSecondDouble, F::PieceDouble, F::PieceSingle}),
              Row(Pieces(*tool, enclosure), 6, 1, 7));

    // 11 x 3 on fresh ground, the gate at columns 4 and 5 of the lower edge.
    int32_t gx = 0;
    int32_t gy = 0;
    ASSERT_TRUE(FindOpenGround(11, 3, gx, gy));
    ASSERT_TRUE(tool->Apply(TileAt(gx, gy), TileAt(gx + 10, gy + 2)));
    const std::vector<FencedPiece> wide = Pieces(*tool, enclosure);
    std::vector<FencedPiece> lower;
    for (const FencedPiece& p : wide)
    {
        if (p.y == gy - y && p.piece != F::PieceCorner)
            lower.push_back(FencedPiece{p.piece, p.x - (gx - x), 0, p.width, p.height, p.rotation});
    }
    EXPECT_EQ(std::vector<FencedPiece>({{F::PieceGate, 4, 0, 2, 1, 0},
                                        {F::PieceDouble, 1, 0, 2, 1, 0},
                                        {F::PieceBesideGate, 3, 0, 1, 1, 180},
                                        {F::PieceBesideGate, 6, 0, 1, 1, 0},
                                        {F::PieceDouble, 7, 0, 2, 1, 0},
                                        {F::PieceSingle, 9, 0, 1, 1, 0}}),
              lower);
}

// The ghost is in the scene only while a span over the map can take the gate, and a right click takes it out at once.
TEST_F(FencedToolTest, TheGhostFollowsASpanThatTakesTheGate)
{
    FencedTool* tool = StartPen();
    ASSERT_NE(nullptr, tool);
    FrameAt(TileAt(x + 2, y + 2), false);
    EXPECT_EQ(-1, tool->ghostHandle) << "no span";
    FrameAt(TileAt(x + 2, y + 2), true);
    FrameAt(TileAt(x + 3, y + 3), true);
    EXPECT_EQ(-1, tool->ghostHandle) << "2 x 2 is too small for a pen";
    FrameAt(TileAt(x + 6, y + 5), true);
    EXPECT_GE(tool->ghostHandle, 0);
    EXPECT_TRUE(tool->dragging);
    RightClick(true);
    EXPECT_EQ(-1, tool->ghostHandle);
    EXPECT_FALSE(tool->dragging);
    EXPECT_EQ(tool, tools->tool) << "the right click ended the span, not the tool";
}

// Drawn: the restriction's rectangle yellow first, then the span's tiles green where they take the fence and red
// where not.
TEST_F(FencedToolTest, TheRequiredRectangleThenTheSpanIsDrawn)
{
    FencedTool* tool = StartPen();
    ASSERT_NE(nullptr, tool);
    ASSERT_NE(nullptr, PlaceNaturalResource(Kind(FencedTreePath).Get(), TileAt(x + 1, y), 1.0f));
    tools->SetRestriction(true, pen.Get(), nullptr, TileAt(x + 5, y + 4), TileAt(x + 7, y + 6), -1);
    tool->dragging = true;
    tool->startTile = TileAt(x, y);
    tool->endTile = TileAt(x + 2, y + 2);
    Collection::Array<ToolController::TileMark> marks;
    DrawnMarks(false, marks);
    ASSERT_EQ(18, marks.GetCount());
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(ToolController::OverlayYellow, marks[i].colour) << i;
    for (int32_t i = 9; i < 18; ++i)
        EXPECT_EQ(i == 10 ? ToolController::OverlayRed : ToolController::OverlayGreen, marks[i].colour) << i;
    marks.Clear();
    DrawnMarks(true, marks);
    EXPECT_EQ(9, marks.GetCount()) << "only the required rectangle while the interface is busy";
}
