// The placement tool: the footprint it takes around the mouse's tile, by a table of sizes and turns; then, in a new
// town of the built data, the shipped house and forester's lodge placed with the pointer moved through scripted
// input: the ghost, the bar, the radius ring, the model sets placed in turn, the tutorial's restriction, a
// replaceable kind cleared and the build limit.
#include "engine/input/ScriptedInput.h"
#include "game/town/TownScenario.h"

#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/GlobalResources.h"
#include "economy/TownManager.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/UIComponent.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/PlacementTool.h"
#include "interface/tools/ToolController.h"
#include "world/tilemap/TileMap.h"

#include "math/Vector2.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace
{
    struct PlacementFootprintCase
    {
        int32_t width;
        int32_t height;
        int32_t quarterTurns;
        int32_t tx;
        int32_t ty;
        bool fits;
        int32_t x0;
        int32_t y0;
        int32_t x1;
        int32_t y1;
    };

    constexpr int32_t PlacementMapSize = 64;

    const PlacementFootprintCase PlacementFootprintCases[] = {
        // An odd side centred on the mouse's tile, an even one with the tile left of or below its middle.
        {1, 1, 0, 10, 20, true, 10, 20, 10, 20},
        {2, 2, 0, 10, 20, true, 10, 20, 11, 21},
        {4, 4, 0, 10, 20, true, 9, 19, 12, 22},
        {3, 2, 0, 10, 20, true, 9, 20, 11, 21},
        // A quarter turn (and three) swaps the sides: 2 columns and 3 rows.
        {3, 2, 1, 10, 20, true, 10, 19, 11, 21},
        {3, 2, 3, 10, 20, true, 10, 19, 11, 21},
        {3, 2, 2, 10, 20, true, 9, 20, 11, 21},
        // On the edges: the last tile still fits, one further does not.
        {2, 2, 0, 62, 62, true, 62, 62, 63, 63},
        {2, 2, 0, 63, 10, false, 0, 0, 0, 0},
        {3, 3, 0, 0, 10, false, 0, 0, 0, 0},
        {4, 4, 0, 1, 1, true, 0, 0, 3, 3},
        {4, 4, 0, 0, 1, false, 0, 0, 0, 0},
    };
}

TEST(PlacementToolFootprintTest, TheFootprintAroundTheMouseTileFollowsSizeAndTurn)
{
    for (const PlacementFootprintCase& c : PlacementFootprintCases)
    {
        int32_t x0 = 0;
        int32_t y0 = 0;
        int32_t x1 = 0;
        int32_t y1 = 0;
        const bool fits = PlacementTool::FootprintAround(c.tx + c.ty * PlacementMapSize, PlacementMapSize, c.width,
                                                         c.height, c.quarterTurns, x0, y0, x1, y1);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " turn " << c.quarterTurns << " at " << c.tx
                                        << "," << c.ty);
        ASSERT_EQ(c.fits, fits);
        if (!fits)
            continue;
        EXPECT_EQ(c.x0, x0);
        EXPECT_EQ(c.y0, y0);
        EXPECT_EQ(c.x1, x1);
        EXPECT_EQ(c.y1, y1);
    }
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    EXPECT_FALSE(PlacementTool::FootprintAround(-1, PlacementMapSize, 1, 1, 0, x0, y0, x1, y1)) << "no tile";
}

namespace
{
    constexpr const wchar_t* PlacedHousePath = L"Game/Building/House.rsc";
    constexpr const wchar_t* PlacedForesterPath = L"Game/Building/Forester.rsc";

    struct PlacementToolTest : TownScenario
    {
        void SetUp() override
        {
            TownScenario::SetUp();
            device = Input::Device::Get();
            ASSERT_NE(nullptr, device);
            device->ResetState();
            device->SetRawInputSource(&source);
            GlobalResources::RegisterKeyBindings();
        }

        void TearDown() override
        {
            if (device != nullptr)
            {
                device->SetRawInputSource(nullptr);
                device->ResetState();
            }
            TownScenario::TearDown();
        }

        // The new town with the camera over the yard and the tool of the kind chosen.
        PlacementTool* Start(const wchar_t* kindPath)
        {
            if (StartTown() == nullptr)
                return nullptr;
            tools = loop->toolController;
            kind = Kind(kindPath);
            tools->SetTool(kind.Get());
            return dynamic_cast<PlacementTool*>(tools->tool);
        }

        // The camera looks at the tile and the pointer rests on it; the tile under the pointer then.
        int32_t PointAt(int32_t x, int32_t y)
        {
            const int32_t n = loop->tileMap->GetSize();
            const float offset = static_cast<float>(n / 2) - 0.5f;
            const Math::Vector3 centre = loop->tileMap->GetGroundPosition(
                Math::Vector3(static_cast<float>(x) - offset, static_cast<float>(y) - offset, 0.0f), false, nullptr);
            loop->camera->SetTarget(centre);
            loop->camera->Update();
            Math::Vector2 screen;
            EXPECT_TRUE(loop->camera->WorldToScreen(centre, screen));
            source.mouse.cursorX = static_cast<int32_t>(screen.X().AsFloat());
            source.mouse.cursorY = static_cast<int32_t>(screen.Y().AsFloat());
            device->Update(ScriptedInput::Step);
            return ToolController::GetTileUnderMouse();
        }

        // One frame of the tool, as the controller runs it.
        void Frame(PlacementTool& tool, bool mouseFree)
        {
            device->Update(ScriptedInput::Step);
            tool.HandleInput(mouseFree);
            tool.Update(ScriptedInput::Step, mouseFree);
        }

        // A left click over the world; whether it placed (a new blocking entity at the tile).
        void Click(PlacementTool& tool)
        {
            source.mouse.buttons[0] = Input::RawInputSource::DownBit;
            Frame(tool, true);
            source.mouse.buttons[0] = 0;
            Frame(tool, true);
        }

        // The footprint rectangle of the entity: x, y, width, height.
        static std::array<int32_t, 4> RectOf(const ComponentEntity& entity)
        {
            std::array<int32_t, 4> rect = {-1, -1, -1, -1};
            if (const MapComponent* map = entity.GetComponent<MapComponent>())
                map->GetRect(rect[0], rect[1], rect[2], rect[3]);
            return rect;
        }

        // The entity of the kind added last to the game; null when there is none.
        ComponentEntity* NewestOf(const ComponentDescription* of) const
        {
            const EntityManager& entities = *loop->entityManager;
            for (int32_t i = entities.GetEntityCount() - 1; i >= 0; --i)
            {
                if (entities.GetEntity(i)->componentDescription.Get() == of)
                    return entities.GetEntity(i);
            }
            return nullptr;
        }

        Input::Device* device = nullptr;
        ScriptedInput::Source source;
        ToolController* tools = nullptr;
        Object::ExternalPtr<ComponentDescription> kind;
    };
}

// With the house chosen and the pointer on free meadow: the ghost stands in the scene over the 2 x 2 footprint whose
// lowest corner is the pointer's tile, the bar is open; a click places a construction site of the shown model set
// there and the next set shows; the same click again places nothing. Over a window the ghost and the bar go; with
// the pointer outside the window the ghost goes and the bar stays.
TEST_F(PlacementToolTest, TheHouseIsPlacedUnderThePointer)
{
    PlacementTool* tool = Start(PlacedHousePath);
    ASSERT_NE(nullptr, tool);
    ASSERT_EQ(2, tool->modelDescription->modelSets.GetCount()) << "the house has two looks";
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(FindOpenGround(2, 2, x, y));
    const int32_t n = loop->tileMap->GetSize();
    ASSERT_EQ(x + y * n, PointAt(x, y));

    Frame(*tool, true);
    EXPECT_GE(tool->ghostHandle, 0) << "the ghost is in the scene";
    EXPECT_NE(nullptr, tools->createBar) << "the bar is open";
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    Math::Vector3 position;
    float angle = 0.0f;
    ASSERT_TRUE(tool->Footprint(x0, y0, x1, y1, position, angle));
    EXPECT_EQ(x, x0);
    EXPECT_EQ(y, y0);
    EXPECT_EQ(x + 1, x1);
    EXPECT_EQ(y + 1, y1);
    EXPECT_EQ(x, tool->lastX) << "the move sound's corner";

    const int32_t shown = tool->variant;
    ComponentEntity* before = NewestOf(kind.Get());
    Click(*tool);
    ComponentEntity* site = NewestOf(kind.Get());
    ASSERT_NE(before, site) << "a site of the house";
    EXPECT_EQ((std::array<int32_t, 4>{x, y, 2, 2}), RectOf(*site));
    EXPECT_EQ(shown, site->GetComponent<ModelComponent>()->modelSet) << "the site shows the ghost's look";
    EXPECT_EQ(1 - shown, tool->variant) << "the next look";

    // The site's footprint is an obstacle on the map at once, and the same click places nothing.
    EXPECT_EQ(site, loop->tileMap->GetBlocking(x + y * n));
    EXPECT_EQ(site, loop->tileMap->GetBlocking(x + 1 + (y + 1) * n));
    Click(*tool);
    EXPECT_EQ(site, NewestOf(kind.Get())) << "the ground is taken";
    EXPECT_EQ(1 - shown, tool->variant);

    Frame(*tool, false);
    EXPECT_LT(tool->ghostHandle, 0) << "no ghost over a window";
    EXPECT_EQ(nullptr, tools->createBar) << "no bar over a window";
    Frame(*tool, true);
    EXPECT_GE(tool->ghostHandle, 0);
    ASSERT_NE(nullptr, tools->createBar);
    source.mouse.cursorX = Video::Device::Get()->GetWidth();
    Frame(*tool, true);
    EXPECT_LT(tool->ghostHandle, 0) << "no ghost outside the window";
    EXPECT_NE(nullptr, tools->createBar) << "the bar stays";
}

// The forester's lodge shows its radius ring around its footprint's centre tile, following the pointer, and none
// over a window.
TEST_F(PlacementToolTest, TheRadiusRingFollowsTheCentreTile)
{
    PlacementTool* tool = Start(PlacedForesterPath);
    ASSERT_NE(nullptr, tool);
    ASSERT_NE(nullptr, tool->radiusDescription);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(FindOpenGround(3, 2, x, y));
    const int32_t n = loop->tileMap->GetSize();
    ASSERT_EQ(x + y * n, PointAt(x, y));
    Frame(*tool, true);
    EXPECT_EQ(x + y * n, tool->radiusTile) << "a 2 x 2 footprint's centre tile is its lowest corner";
    EXPECT_GE(tool->radiusDecal, 0);
    ASSERT_EQ(x + 1 + y * n, PointAt(x + 1, y));
    Frame(*tool, true);
    EXPECT_EQ(x + 1 + y * n, tool->radiusTile);
    EXPECT_GE(tool->radiusDecal, 0);
    Frame(*tool, false);
    EXPECT_EQ(-1, tool->radiusDecal);
    EXPECT_EQ(-1, tool->radiusTile);
}

// While the tutorial's restriction is on, a footprint elsewhere and the required one turned are refused; the
// required rectangle at the required rotation places.
TEST_F(PlacementToolTest, TheRestrictionAlonePlaces)
{
    PlacementTool* tool = Start(PlacedHousePath);
    ASSERT_NE(nullptr, tool);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(FindOpenGround(4, 2, x, y));
    const int32_t n = loop->tileMap->GetSize();
    tools->SetRestriction(true, kind.Get(), nullptr, x + 2 + y * n, x + 3 + (y + 1) * n, 0);
    const Math::Vector3 anywhere(0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(tool->Place(x, y, x + 1, y + 1, anywhere, 0.0f)) << "not the required rectangle";
    EXPECT_FALSE(tool->Place(x + 2, y, x + 3, y + 1, anywhere, 90.0f)) << "not the required rotation";
    EXPECT_EQ(nullptr, NewestOf(kind.Get()));
    EXPECT_TRUE(tool->Place(x + 2, y, x + 3, y + 1, anywhere, 0.0f));
    ASSERT_NE(nullptr, NewestOf(kind.Get()));
    EXPECT_EQ((std::array<int32_t, 4>{x + 2, y, 2, 2}), RectOf(*NewestOf(kind.Get())));
    tools->SetRestriction(false, nullptr, nullptr, -1, -1, -1);
}

// A type whose build limit the town has reached is refused, on ground that takes it.
TEST_F(PlacementToolTest, AReachedBuildLimitRefuses)
{
    PlacementTool* tool = Start(PlacedHousePath);
    ASSERT_NE(nullptr, tool);
    ToolbarDescription* toolbar = kind->GetDescription<ToolbarDescription>();
    ASSERT_NE(nullptr, toolbar);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(FindOpenGround(2, 2, x, y));
    const int32_t kept = toolbar->buildLimit;
    toolbar->buildLimit = loop->townManager->CountBuildingsOfType(kind.Get());
    const Math::Vector3 anywhere(0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(tool->Place(x, y, x + 1, y + 1, anywhere, 0.0f));
    toolbar->buildLimit = loop->townManager->CountBuildingsOfType(kind.Get()) + 1;
    EXPECT_TRUE(tool->Place(x, y, x + 1, y + 1, anywhere, 0.0f));
    toolbar->buildLimit = kept;
}

// With a replaceable kind, its entities blocking the footprint give way to the site; one beside it stays. Without
// it they refuse the footprint. (The crop field's 1 x 1 plots stand in for a replaceable kind: they block their
// tiles; the house is let onto their tile type for the test.)
TEST_F(PlacementToolTest, AReplaceableKindUnderTheFootprintGivesWay)
{
    PlacementTool* tool = Start(PlacedHousePath);
    ASSERT_NE(nullptr, tool);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(FindOpenGround(4, 2, x, y));
    const int32_t n = loop->tileMap->GetSize();
    const Object::ExternalPtr<ComponentDescription> field = Kind(L"Game/Building/CropField.rsc");
    ASSERT_FALSE(field.IsNull());
    ComponentEntity* under = PlaceBuilding(field.Get(), x + 1, y);
    ComponentEntity* beside = PlaceBuilding(field.Get(), x + 3, y);
    ASSERT_EQ(under, loop->tileMap->GetBlocking(x + 1 + y * n));
    ASSERT_EQ(beside, loop->tileMap->GetBlocking(x + 3 + y * n));
    CreatePlacedDescription& placed = *tool->placedDescription;
    const uint32_t keptMask = placed.tileMask;
    const Object::ExternalPtr<ComponentDescription> keptReplaceable = placed.replaceable;
    placed.tileMask = ~0u;
    const Math::Vector3 anywhere(0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(tool->Place(x, y, x + 1, y + 1, anywhere, 0.0f)) << "the field stands in the way";

    placed.replaceable = field;
    EXPECT_TRUE(tool->Place(x, y, x + 1, y + 1, anywhere, 0.0f));
    placed.tileMask = keptMask;
    placed.replaceable = keptReplaceable;
    EXPECT_TRUE(under->IsRemoved()) << "the field under it went";
    EXPECT_FALSE(beside->IsRemoved());
    EXPECT_EQ(beside, loop->tileMap->GetBlocking(x + 3 + y * n));
    ComponentEntity* site = NewestOf(kind.Get());
    ASSERT_NE(nullptr, site);
    EXPECT_EQ((std::array<int32_t, 4>{x, y, 2, 2}), RectOf(*site));
    EXPECT_EQ(site, loop->tileMap->GetBlocking(x + 1 + y * n));
}
