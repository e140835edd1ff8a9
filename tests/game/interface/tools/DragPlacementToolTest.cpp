// The area placement tool on the shipped crop field in a new town of the built data: its statuses by a table of
// spans (the size limits, a refusing tile, the tutorial's restriction), the entity it places and its turn, the build
// limit, the drawn tiles, and a field dragged out with the pointer.
#include "DragToolFixture.h"
#include "X64Only.h"

#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/UIComponent.h"
#include "economy/TownManager.h"
#include "interface/hud/BuildRequirementUI.h"
#include "interface/tools/DragPlacementTool.h"
#include "interface/tools/ToolDescriptions.h"
#include "world/tilemap/TileMap.h"

#include "ui/DialogInstance.h"
#include "ui/TextElement.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
    constexpr const wchar_t* DragFieldPath = L"Game/Building/CropField.rsc";
    constexpr const wchar_t* DragTreePath = L"Game/Nature/Conifer.rsc";

    struct DragPlacementToolTest : DragToolFixture::DragScenario
    {
        // The town, the crop field's tool chosen with the bounds 2 x 2 to 5 x 5, and open ground of 7 x 6 at (x, y).
        DragPlacementTool* StartField()
        {
            if (!Start())
                return nullptr;
            field = Kind(DragFieldPath);
            DragPlacementTool* tool = Choose<DragPlacementTool>(field.Get());
            if (tool == nullptr || tool->dragDescription == nullptr)
                return nullptr;
            CreateDragDescription& drag = *tool->dragDescription;
            kept = {drag.minWidth, drag.minHeight, drag.maxWidth, drag.maxHeight};
            drag.minWidth = 2;
            drag.minHeight = 2;
            drag.maxWidth = 5;
            drag.maxHeight = 5;
            EXPECT_TRUE(FindOpenGround(7, 6, x, y));
            return tool;
        }

        void TearDown() override
        {
            if (!field.IsNull() && field->GetDescription<CreateDragDescription>() != nullptr && kept[0] > 0)
            {
                CreateDragDescription& drag = *field->GetDescription<CreateDragDescription>();
                drag.minWidth = kept[0];
                drag.minHeight = kept[1];
                drag.maxWidth = kept[2];
                drag.maxHeight = kept[3];
            }
            if (tools != nullptr)
                tools->SetRestriction(false, nullptr, nullptr, -1, -1, -1);
            DragScenario::TearDown();
        }

        int32_t Status(DragPlacementTool& tool, int32_t ax, int32_t ay, int32_t bx, int32_t by)
        {
            int32_t label = -1;
            int32_t width = 0;
            int32_t height = 0;
            int32_t count = 0;
            const int32_t status = tool.Evaluate(TileAt(x + ax, y + ay), TileAt(x + bx, y + by), label, width, height,
                                                 count);
            EXPECT_EQ(DragTool::LabelSize, label);
            EXPECT_EQ(1, count);
            return status;
        }

        int32_t CountFields() const { return loop->townManager->CountBuildingsOfType(field.Get()); }

        ComponentEntity* NewestField() const
        {
            const EntityManager& entities = *loop->entityManager;
            for (int32_t i = entities.GetEntityCount() - 1; i >= 0; --i)
            {
                if (entities.GetEntity(i)->componentDescription.Get() == field.Get())
                    return entities.GetEntity(i);
            }
            return nullptr;
        }

        Object::ExternalPtr<ComponentDescription> field;
        std::array<int32_t, 4> kept = {0, 0, 0, 0};
        int32_t x = 0;
        int32_t y = 0;
    };

    struct DragStatusCase
    {
        const char* name;
        int32_t ax, ay, bx, by;
        int32_t status;
    };

    // Offsets from the open ground's corner; a tree stands at (6, 5).
    const DragStatusCase DragStatusCases[] = {
        {"2 x 2", 0, 0, 1, 1, DragTool::StatusPossible},
        {"5 x 5 marked backwards", 4, 4, 0, 0, DragTool::StatusPossible},
        {"1 x 4 is too small", 0, 0, 0, 3, DragTool::StatusTooSmall},
        {"6 x 2 is too large", 0, 0, 5, 1, DragTool::StatusTooLarge},
        {"1 x 6 is too small first", 0, 0, 0, 5, DragTool::StatusTooSmall},
        {"a tree's tile refuses", 6, 5, 4, 3, DragTool::StatusRefused},
    };
}

TEST_F(DragPlacementToolTest, TheStatusFollowsTheLimitsAndTheTiles)
{
    X64_ONLY(X64Only::SameGame);
    DragPlacementTool* tool = StartField();
    ASSERT_NE(nullptr, tool);
    ASSERT_NE(nullptr, PlaceNaturalResource(Kind(DragTreePath).Get(), TileAt(x + 6, y + 5), 1.0f));
    for (const DragStatusCase& c : DragStatusCases)
        EXPECT_EQ(c.status, Status(*tool, c.ax, c.ay, c.bx, c.by)) << c.name;

    // Under the restriction only the required rectangle passes; a larger one covering it is refused.
    tools->SetRestriction(true, field.Get(), nullptr, TileAt(x + 1, y + 1), TileAt(x + 3, y + 2), -1);
    EXPECT_EQ(DragTool::StatusPossible, Status(*tool, 3, 1, 1, 2));
    EXPECT_EQ(DragTool::StatusRefused, Status(*tool, 0, 0, 3, 2));
    EXPECT_EQ(DragTool::StatusRefused, Status(*tool, 0, 0, 1, 1));
    EXPECT_FALSE(tool->Apply(TileAt(x, y), TileAt(x + 3, y + 2)));
    EXPECT_TRUE(tool->Apply(TileAt(x + 1, y + 1), TileAt(x + 3, y + 2)));
}

// The placed entity covers the rectangle, lying along x when wider than high and turned otherwise; its tiles then
// refuse a second one. At the build limit a span is refused.
TEST_F(DragPlacementToolTest, ApplyPlacesOneEntityTurnedByItsShape)
{
    X64_ONLY(X64Only::SameGame);
    DragPlacementTool* tool = StartField();
    ASSERT_NE(nullptr, tool);
    struct Case
    {
        int32_t ax, ay, bx, by;
        int32_t rotation;
    };
    const Case cases[] = {{0, 0, 2, 1, 0}, {3, 0, 4, 2, 90}, {5, 4, 6, 5, 90}};
    for (const Case& c : cases)
    {
        const int32_t before = CountFields();
        ASSERT_TRUE(tool->Apply(TileAt(x + c.ax, y + c.ay), TileAt(x + c.bx, y + c.by)));
        EXPECT_EQ(before + 1, CountFields());
        ComponentEntity* placed = NewestField();
        ASSERT_NE(nullptr, placed);
        const MapComponent* map = placed->GetComponent<MapComponent>();
        ASSERT_NE(nullptr, map);
        int32_t rx = 0;
        int32_t ry = 0;
        int32_t rw = 0;
        int32_t rh = 0;
        map->GetRect(rx, ry, rw, rh);
        EXPECT_EQ((std::array<int32_t, 4>{x + c.ax, y + c.ay, c.bx - c.ax + 1, c.by - c.ay + 1}),
                  (std::array<int32_t, 4>{rx, ry, rw, rh}));
        EXPECT_EQ(c.rotation, map->GetRotation());
    }
    EXPECT_FALSE(tool->Apply(TileAt(x, y), TileAt(x + 1, y + 1))) << "the first field's ground is taken";

    ToolbarDescription* toolbar = field->GetDescription<ToolbarDescription>();
    ASSERT_NE(nullptr, toolbar);
    const int32_t keptLimit = toolbar->buildLimit;
    toolbar->buildLimit = CountFields();
    const int32_t free = TileAt(x, y + 4);
    EXPECT_EQ(DragTool::StatusPossible, Status(*tool, 0, 4, 1, 5));
    EXPECT_FALSE(tool->Apply(free, TileAt(x + 1, y + 5))) << "at the build limit";
    toolbar->buildLimit = keptLimit;
    EXPECT_TRUE(tool->Apply(free, TileAt(x + 1, y + 5)));
}

// Drawn: the span's tiles green where they take the field and red where not; an oversized span wholly red; the
// restriction's rectangle yellow first; nothing of the span while the interface is busy.
TEST_F(DragPlacementToolTest, TheSpanIsDrawnByItsTiles)
{
    DragPlacementTool* tool = StartField();
    ASSERT_NE(nullptr, tool);
    ASSERT_NE(nullptr, PlaceNaturalResource(Kind(DragTreePath).Get(), TileAt(x + 1, y), 1.0f));
    tool->dragging = true;
    tool->startTile = TileAt(x, y);
    tool->endTile = TileAt(x + 2, y);  // 3 x 1: too small, still drawn by its tiles
    Collection::Array<ToolController::TileMark> marks;
    DrawnMarks(false, marks);
    ASSERT_EQ(3, marks.GetCount());
    const uint32_t undersize[3] = {ToolController::OverlayGreen, ToolController::OverlayRed,
                                   ToolController::OverlayGreen};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(x + i, marks[i].x);
        EXPECT_EQ(y, marks[i].y);
        EXPECT_EQ(ToolController::FrameTile, marks[i].frame);
        EXPECT_EQ(undersize[i], marks[i].colour) << i;
    }

    tool->startTile = TileAt(x + 2, y + 2);
    tool->endTile = TileAt(x + 2 + 5, y + 2);  // 6 x 1: too wide
    marks.Clear();
    DrawnMarks(false, marks);
    ASSERT_EQ(6, marks.GetCount());
    for (int32_t i = 0; i < marks.GetCount(); ++i)
        EXPECT_EQ(ToolController::OverlayRed, marks[i].colour) << i;

    tools->SetRestriction(true, field.Get(), nullptr, TileAt(x, y + 4), TileAt(x + 1, y + 5), -1);
    marks.Clear();
    DrawnMarks(true, marks);
    ASSERT_EQ(4, marks.GetCount()) << "the required rectangle alone while the interface is busy";
    for (int32_t i = 0; i < marks.GetCount(); ++i)
        EXPECT_EQ(ToolController::OverlayYellow, marks[i].colour);
    EXPECT_EQ(x, marks[0].x);
    EXPECT_EQ(y + 4, marks[0].y);
}

// A field dragged out 4 x 3 with the pointer shows "4x3" on the bar and becomes one field over those tiles.
TEST_F(DragPlacementToolTest, AFieldDraggedWithThePointer)
{
    X64_ONLY(X64Only::SameGame);
    DragPlacementTool* tool = StartField();
    ASSERT_NE(nullptr, tool);
    const int32_t before = CountFields();
    FrameAt(TileAt(x, y), true);
    FrameAt(TileAt(x + 3, y + 2), true);
    ASSERT_NE(nullptr, tools->createBar);
    const UI::TextElement* size = dynamic_cast<const UI::TextElement*>(
        tools->createBar->FindElement(System::String(BuildRequirementUI::SizeName)).Get());
    ASSERT_NE(nullptr, size);
    EXPECT_EQ(System::String(L"4x3"), size->GetDisplayText());
    FrameAt(TileAt(x + 3, y + 2), false);
    EXPECT_EQ(before + 1, CountFields());
    ComponentEntity* placed = NewestField();
    ASSERT_NE(nullptr, placed);
    int32_t rx = 0;
    int32_t ry = 0;
    int32_t rw = 0;
    int32_t rh = 0;
    placed->GetComponent<MapComponent>()->GetRect(rx, ry, rw, rh);
    EXPECT_EQ((std::array<int32_t, 4>{x, y, 4, 3}), (std::array<int32_t, 4>{rx, ry, rw, rh}));
    EXPECT_FALSE(tool->dragging);
}
