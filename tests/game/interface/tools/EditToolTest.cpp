// The edit tool: picking on a left click (a picking mesh before the tile's blocking entity before its occupant, under
// the tutorial's restriction only the selectable kind), selecting with its window opened or adopted, deselecting
// (unpinned windows close, also when replaced within one frame), the window placed on its entity at every interface
// scale and closed off the screen, the tutorial's pin, and the outline of a composite's pieces.
#include "ToolControllerFixture.h"
#include "engine/picking/PickingFixture.h"
#include "game/world/terrain/TerrainFixture.h"

#include "application/GlobalResources.h"
#include "entity/HighlightComponent.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/MultiObjectComponent.h"
#include "entity/RunningGame.h"
#include "interface/hud/EntityUI.h"
#include "interface/hud/ToolUI.h"
#include "interface/tools/EditTool.h"
#include "picking/PickingMesh.h"
#include "picking/Scene.h"
#include "ui/CheckElement.h"
#include "ui/DialogInstance.h"
#include "video/Device.h"
#include "volume/Rectangle.h"
#include "world/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ToolControllerFixture;

namespace ToolControllerFixture
{
    // Counts the windows alive: one is made with each window whose panel lists it.
    class ProbeWindowLifeUI : public UI::DialogController
    {
        REFLECTED_TYPE(ProbeWindowLifeUI);

    public:
        ProbeWindowLifeUI() { ++alive; }
        ~ProbeWindowLifeUI() override { --alive; }
        void Persist(IO::Stream&) override {}

        static int32_t alive;
    };

    int32_t ProbeWindowLifeUI::alive = 0;
}

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ToolControllerFixture::ProbeWindowLifeUI, UI::DialogController);

namespace
{
    const System::Time EditToolStep(static_cast<int64_t>(16666));
    constexpr float EditToolHalf = static_cast<float>(MapSize / 2) - 0.5f;

    Math::Vector3 EditToolTileCentre(int32_t x, int32_t y, float z)
    {
        return Math::Vector3(static_cast<float>(x) - EditToolHalf, static_cast<float>(y) - EditToolHalf, z);
    }

    struct EditToolTest : ControllerTest
    {
        void SetUp() override
        {
            ControllerTest::SetUp();
            terrain = std::make_unique<Terrain>();
            ASSERT_TRUE(TerrainFixture::Read(*terrain, TerrainFixture::TerrainBlock::Flat(MapSize).Write()));
            RunningGame::SetTerrain(terrain.get());
            game->terrain = terrain.get();
            game->pickingScene = &picking;
            // The camera looks at the middle of tile (32, 32).
            camera.SetTarget(EditToolTileCentre(32, 32, 0.0f));
            camera.Update();
            controller->Startup();
            WriteWindows();
            ProbeWindowLifeUI::alive = 0;
        }

        void TearDown() override
        {
            controller.reset();
            ui.Update(EditToolStep);
            for (unsigned handle : handles)
                picking.RemoveMesh(handle);
            if (game)
            {
                game->terrain = nullptr;
                game->pickingScene = nullptr;
            }
            RunningGame::SetTerrain(nullptr);
            ControllerTest::TearDown();
            terrain.reset();
        }

        EditTool* Editing() const
        {
            return controller->tool != nullptr && controller->tool->IsDerivedFrom(EditTool::TypeId())
                       ? static_cast<EditTool*>(controller->tool)
                       : nullptr;
        }

        // A left click at the pixel through the controller's frame; mouseFree as the game loop would pass it.
        void ClickAt(int32_t x, int32_t y, bool mouseFree = true)
        {
            MoveMouse(x, y);
            Hold(GlobalResources::ActionMouseLeft, true);
            Step();
            controller->Update(EditToolStep, mouseFree);
            Hold(GlobalResources::ActionMouseLeft, false);
            Step();
        }

        void ClickCentre() { ClickAt(CentreX(), CentreY()); }
        static int32_t CentreX() { return Video::Device::Get()->GetWidth() / 2; }
        static int32_t CentreY() { return Video::Device::Get()->GetHeight() / 2; }

        // An entity with a window on tile (x, y).
        ComponentEntity* OnTile(int32_t x, int32_t y)
        {
            ComponentEntity* entity = Build(WindowKind({Cached<MapDescription>()}));
            entity->GetComponent<MapComponent>()->SetRect(x, y, 1, 1, 0);
            return entity;
        }

        // A flat picking deck over the five by five tiles around tile (x, y) at the height, owned by the entity.
        void Deck(int32_t x, int32_t y, float z, ComponentEntity* owner)
        {
            using namespace PickingFixture;
            const Math::Vector3 low = EditToolTileCentre(x - 2, y - 2, z) - Math::Vector3(0.5f, 0.5f, 0.0f);
            const Math::Vector3 high = EditToolTileCentre(x + 2, y + 2, z) + Math::Vector3(0.5f, 0.5f, 0.0f);
            const float* l = low.AsFloat3();
            const float* h = high.AsFloat3();
            meshes.push_back(std::make_unique<Picking::PickingMesh>());
            Make(*meshes.back(), Mesh({Node(L"deck", -1,
                                            {Math::Vector3(l[0], l[1], z), Math::Vector3(h[0], l[1], z),
                                             Math::Vector3(h[0], h[1], z), Math::Vector3(l[0], h[1], z)},
                                            {Corners(0, 1, 2), Corners(0, 2, 3)})}));
            handles.push_back(picking.AddMesh(Object::ExternalPtr<Picking::PickingMesh>(meshes.back().get()),
                                              Math::Transform(), owner, 0, 0, nullptr));
        }

        // Where the window of the entity goes: centred on its screen rectangle, its bottom on the top edge.
        static void ExpectedCorner(const ComponentEntity* entity, int32_t& x, int32_t& y)
        {
            Volume::Rectangle rect;
            ASSERT_TRUE(ToolController::GetEntityScreenRect(entity, rect));
            x = static_cast<int32_t>(rect.Center().AsFloat2()[0]) - WindowWidth / 2;
            y = static_cast<int32_t>(rect.MinCorner().AsFloat2()[1]) - WindowHeight;
        }

        std::unique_ptr<Terrain> terrain;
        Picking::Scene picking;
        std::vector<std::unique_ptr<Picking::PickingMesh>> meshes;
        std::vector<unsigned> handles;
    };
}

TEST_F(EditToolTest, AClickPicksTheMeshOwnerBeforeTheBlockingEntityBeforeTheOccupant)
{
    const int32_t tile = 32 + 32 * MapSize;
    ComponentEntity* occupant = OnTile(32, 32);
    tileMap.SetOccupantAt(occupant, 0, tile);
    ClickCentre();
    ASSERT_NE(nullptr, Editing());
    EXPECT_EQ(occupant, Editing()->GetSelectedEntity());
    ASSERT_NE(nullptr, Editing()->window);
    EXPECT_EQ(occupant, EntityUI::Of(Editing()->window)->entity);

    // A window over the map: no picking.
    ComponentEntity* blocking = OnTile(32, 32);
    tileMap.SetBlockingAt(tile, blocking);
    ClickAt(CentreX(), CentreY(), false);
    EXPECT_EQ(occupant, Editing()->GetSelectedEntity());

    // The tutorial's restriction: nothing without a selectable kind, then only that kind.
    controller->SetRestriction(true, nullptr, nullptr, -1, -1, -1);
    ClickCentre();
    EXPECT_EQ(occupant, Editing()->GetSelectedEntity());
    controller->SetRestriction(true, nullptr, occupant->componentDescription.Get(), -1, -1, -1);
    ClickCentre();
    EXPECT_EQ(occupant, Editing()->GetSelectedEntity());
    controller->SetRestriction(true, nullptr, blocking->componentDescription.Get(), -1, -1, -1);
    ClickCentre();
    EXPECT_EQ(blocking, Editing()->GetSelectedEntity());
    controller->SetRestriction(false, nullptr, nullptr, -1, -1, -1);

    // A picking mesh above the tile wins.
    ComponentEntity* bridge = OnTile(40, 40);
    Deck(32, 32, 1.0f, bridge);
    ClickCentre();
    EXPECT_EQ(bridge, Editing()->GetSelectedEntity());

    // The selected one again, or empty ground, keeps the selection and its window.
    UI::DialogInstance* window = Editing()->window;
    ClickCentre();
    EXPECT_EQ(window, Editing()->window);
    ClickAt(CentreX() / 4, CentreY());
    EXPECT_EQ(bridge, Editing()->GetSelectedEntity());
    EXPECT_EQ(window, Editing()->window);
}

TEST_F(EditToolTest, SelectAdoptsAnOpenWindowAndDeselectClosesOnlyUnpinnedOnes)
{
    ComponentEntity* first = Build(WindowKind({}));
    ComponentEntity* second = Build(WindowKind({}));
    EditTool* tool = Editing();
    tool->Select(first);
    ui.Update(EditToolStep);
    tool->Select(second);
    ui.Update(EditToolStep);
    ASSERT_EQ(1, ui.GetDialogCount());
    UI::DialogInstance* pinned = tool->window;
    EXPECT_EQ(second, EntityUI::Of(pinned)->entity);
    EntityUI::Of(pinned)->Pin();

    tool->Select(first);
    ui.Update(EditToolStep);
    EXPECT_EQ(2, ui.GetDialogCount()) << "the pinned window stays";
    tool->Select(second);
    EXPECT_EQ(pinned, tool->window) << "adopted, not opened again";
    ui.Update(EditToolStep);
    EXPECT_EQ(1, ui.GetDialogCount());

    // Two windows opened and replaced before the interface saw them: nothing is left behind.
    UIDescription* counted = Panel();
    UIControllerEntry entry;
    entry.controllerType = ProbeWindowLifeUI::TypeId();
    counted->controllers.Add(entry);
    ComponentDescription* kind = KindOf({counted, Titled()});
    ComponentEntity* third = Build(kind);
    ComponentEntity* fourth = Build(kind);
    tool->Select(third);
    tool->Select(fourth);
    EXPECT_EQ(1, ui.GetAddDialogCount());
    ui.Update(EditToolStep);
    EXPECT_EQ(1, ProbeWindowLifeUI::alive);
    EXPECT_EQ(2, ui.GetDialogCount());

    // A kind without a window is not selected; the previous selection has ended.
    ComponentEntity* plain = Build(KindOf({}));
    tool->Select(plain);
    EXPECT_EQ(nullptr, tool->GetSelectedEntity());
    EXPECT_EQ(nullptr, tool->window);
    ui.Update(EditToolStep);
    EXPECT_EQ(0, ProbeWindowLifeUI::alive);
    EXPECT_EQ(1, ui.GetDialogCount());
}

TEST_F(EditToolTest, TheWindowSitsOnItsEntityAtEveryScaleFollowsItAndClosesOffTheScreen)
{
    for (int32_t scale : {100, 75, 150})
    {
        options->uiScale = scale;
        ui.SetUIScale(scale);
        ComponentEntity* entity = OnTile(32, 32);
        EditTool* tool = Editing();
        tool->Select(entity);
        ui.Update(EditToolStep);
        tool->Update(EditToolStep, true);
        int32_t x = 0;
        int32_t y = 0;
        ExpectedCorner(entity, x, y);
        EXPECT_EQ(x, tool->window->GetLeftCorner()) << scale;
        EXPECT_EQ(y, tool->window->GetTopCorner()) << scale;
        // Its middle stands over the tile's pixel: units are pixels times the scale, once.
        const float pixelX = static_cast<float>(tool->window->GetLeftCorner() + WindowWidth / 2) /
                             (static_cast<float>(scale) / 100.0f);
        EXPECT_NEAR(static_cast<float>(CentreX()), pixelX, 2.0f) << scale;

        // The camera moves: the window follows.
        camera.SetTarget(EditToolTileCentre(30, 32, 0.0f));
        camera.Update();
        tool->Update(EditToolStep, true);
        ExpectedCorner(entity, x, y);
        EXPECT_EQ(x, tool->window->GetLeftCorner()) << scale;

        // Pinned, it stays where it is.
        EntityUI::Of(tool->window)->Pin();
        camera.SetTarget(EditToolTileCentre(34, 32, 0.0f));
        camera.Update();
        tool->Update(EditToolStep, true);
        EXPECT_EQ(x, tool->window->GetLeftCorner()) << scale;
        EntityUI::Of(tool->window)->pinCheck->EnableCheck(false);
        EntityUI::Of(tool->window)->ApplyPin();

        // Off the screen the selection ends and the window closes.
        camera.SetTarget(Math::Vector3(400.0f, 400.0f, 0.0f));
        camera.Update();
        tool->Update(EditToolStep, true);
        EXPECT_EQ(nullptr, tool->GetSelectedEntity()) << scale;
        EXPECT_EQ(nullptr, tool->window) << scale;
        ui.Update(EditToolStep);
        EXPECT_EQ(0, ui.GetDialogCount()) << scale;
        camera.SetTarget(EditToolTileCentre(32, 32, 0.0f));
        camera.Update();
    }
}

TEST_F(EditToolTest, TheTutorialPinsWhatAClickOpensAndACompositeLightsEveryPiece)
{
    game->ruleFlags |= GameLoop::RuleTutorial;
    ComponentEntity* entity = OnTile(32, 32);
    EditTool* tool = Editing();
    tool->Select(entity);
    ui.Update(EditToolStep);
    tool->Update(EditToolStep, true);
    EXPECT_TRUE(EntityUI::Of(tool->window)->IsPinned());
    EXPECT_TRUE(controller->entityWindows.Find(entity).IsValid());
    game->ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleTutorial);

    ComponentDescription* pieceKind = KindOf({Cached<HighlightDescription>()});
    ComponentEntity* pieces[] = {Build(pieceKind), Build(pieceKind)};
    ComponentEntity* bridge = Build(WindowKind({Cached<MultiObjectDescription>(), Cached<HighlightDescription>()}));
    for (ComponentEntity* piece : pieces)
        bridge->GetComponent<MultiObjectComponent>()->children.Add(piece);
    tool->Select(bridge);
    EXPECT_TRUE(bridge->GetComponent<HighlightComponent>()->IsHighlighted());
    for (ComponentEntity* piece : pieces)
        EXPECT_TRUE(piece->GetComponent<HighlightComponent>()->IsHighlighted());
    tool->Select(entity);
    EXPECT_FALSE(bridge->GetComponent<HighlightComponent>()->IsHighlighted());
    for (ComponentEntity* piece : pieces)
        EXPECT_FALSE(piece->GetComponent<HighlightComponent>()->IsHighlighted());
    bridge->GetComponent<MultiObjectComponent>()->children.Clear();
}
