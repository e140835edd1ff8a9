// The tool controller's services for the tools: interface sounds, the tile under the mouse, tile corners and heights,
// screen rectangles, the build requirement bar that follows a placement, the overlays drawn on the terrain (read back
// as the vertex bytes the recording plug-in kept) and the clearing of replaceable entities.
#include "../hud/BuildBarFixture.h"
#include "ToolControllerFixture.h"
#include "engine/picking/PickingFixture.h"
#include "game/world/terrain/TerrainFixture.h"
#include "plugin/RecordingPlugin.h"

#include "application/GlobalResources.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "graphics/MaterialInstance.h"
#include "interface/hud/BuildRequirementUI.h"
#include "picking/PickingMesh.h"
#include "ui/DialogInstance.h"
#include "ui/TextElement.h"
#include "video/Context.h"
#include "video/Device.h"
#include "world/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace ToolControllerFixture;

namespace
{
    // The map is centred on the origin, so the centre of tile x lies at x - MapSize / 2 + 0.5.
    // With a half size of 32, tile 32 has its centre at 0.5 and tile 0 at -31.5.
    constexpr float ServicesHalf = static_cast<float>(MapSize / 2) - 0.5f;

    // The map point of the centre of tile (x, y) at the height.
    Math::Vector3 ServicesCentre(int32_t x, int32_t y, float z)
    {
        return Math::Vector3(static_cast<float>(x) - ServicesHalf, static_cast<float>(y) - ServicesHalf, z);
    }

    // Compares the lanes one by one with an absolute tolerance of 1e-4, so a failure names the
    // point and the axis that is off.
    void ServicesExpectNear(const Math::Vector3& expected, const Math::Vector3& actual, const char* what)
    {
        const float* e = expected.AsFloat3();
        const float* a = actual.AsFloat3();
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_NEAR(e[i], a[i], 1e-4f) << what << " lane " << i;
    }

    // Adds to the controller fixture a flat terrain, decks laid over it, a lazily made video
    // context and the recording of draws. Both the terrain and the decks are reached through raw
    // pointers elsewhere, which is what fixes the order in TearDown.
    struct ToolServicesTest : ControllerTest
    {
        void SetUp() override
        {
            // The base comes first, because the tile map, the game and the camera used below
            // belong to it.
            ControllerTest::SetUp();
            terrain = std::make_unique<Terrain>();
            ASSERT_TRUE(TerrainFixture::Read(*terrain, TerrainFixture::TerrainBlock::Flat(MapSize).Write()));
            // The terrain is registered in two places, here and in game->terrain below; TearDown
            // has to clear both.
            RunningGame::SetTerrain(terrain.get());
            tileMap.Init(MapSize);
            game->terrain = terrain.get();
            // The camera looks at the middle of tile (32, 32).
            camera.SetTarget(ServicesCentre(32, 32, 0.0f));
            camera.Update();
            // Last, so that a test's recording starts without anything logged while setting up.
            Recording::Reset();
        }

        void TearDown() override
        {
            // The controller goes first, while the interface, the terrain and the tile map it
            // works with still exist.
            controller.reset();
            // The decks are taken out of the tile map while their meshes are still alive. Removal
            // needs the same rectangle the deck was added with.
            for (const LaidDeck& deck : decks)
                tileMap.RemoveMesh(deck.handle, deck.x, deck.y, deck.width, deck.height);
            context.reset();
            Recording::Reset();
            // The game can be missing when SetUp stopped early at a failed ASSERT, since TearDown
            // still runs then.
            if (game)
                game->terrain = nullptr;
            RunningGame::SetTerrain(nullptr);
            ControllerTest::TearDown();
            // Freed only after both pointers to it are cleared and the base fixture has shut down.
            terrain.reset();
        }

        // A flat deck at the height over the tiles (x..x + width - 1, y..y + height - 1).
        void LayDeck(int32_t x, int32_t y, int32_t width, int32_t height, float z)
        {
            using namespace PickingFixture;
            // Widens the span from tile centres to tile edges. With a half size of 32, LayDeck(10,
            // 10, 2, 1, 2) spans x from -22 to -20 and y from -22 to -21.
            const Math::Vector3 low = ServicesCentre(x, y, z) - Math::Vector3(0.5f, 0.5f, 0.0f);
            const Math::Vector3 high = ServicesCentre(x + width - 1, y + height - 1, z) + Math::Vector3(0.5f, 0.5f, 0.0f);
            const float* l = low.AsFloat3();
            const float* h = high.AsFloat3();
            // Each mesh has its own heap allocation, so the pointer handed to the tile map stays
            // valid when the vector grows.
            meshes.push_back(std::make_unique<Picking::PickingMesh>());
            // A single node without a parent, holding a quad split into two triangles along the
            // diagonal from the low corner to the high one.
            Make(*meshes.back(), Mesh({Node(L"deck", -1,
                                            {Math::Vector3(l[0], l[1], z), Math::Vector3(h[0], l[1], z),
                                             Math::Vector3(h[0], h[1], z), Math::Vector3(l[0], h[1], z)},
                                            {Corners(0, 1, 2), Corners(0, 2, 3)})}));
            decks.push_back({tileMap.AddMesh(meshes.back().get(), Math::Transform(), x, y, width, height), x, y, width,
                             height});
        }

        Video::Context& GetContext()
        {
            // Made on first use, so tests that draw nothing do without a context. Later calls in
            // the same test get the same one, and TearDown destroys it.
            if (!context)
                context.reset(new Video::Context(Video::Device::Get(), 0x100000, 0x40000, 0, nullptr, nullptr));
            return *context;
        }

        // The overlay material the services find by path.
        void CacheSelectionMaterial()
        {
            Cache(new Graphics::MaterialInstance(), L"Terrain\\Selection.rsc:resource");
        }

        // The vertices of the kept draws, in order.
        static std::vector<ToolController::SelectionVertex> KeptVertices(int32_t* draws = nullptr)
        {
            // Joins the kept draws into one list, so tests can index vertices by mark without
            // caring where a batch ended. The number of draws is returned separately for the tests
            // that do care.
            std::vector<ToolController::SelectionVertex> vertices;
            const Collection::Array<Recording::VertexDraw>& kept = Recording::VertexDraws();
            for (int32_t i = 0; i < kept.GetCount(); ++i)
            {
                EXPECT_EQ(Video::PrimitiveTriangleList, kept[i].type);
                // 24 bytes are five floats, x, y, z, u and v, followed by a 32-bit colour. The
                // copy below relies on SelectionVertex having exactly this layout.
                EXPECT_EQ(24, kept[i].stride);
                const size_t count = static_cast<size_t>(kept[i].vertices.GetCount()) / 24;
                const size_t first = vertices.size();
                vertices.resize(first + count);
                // A draw without vertices is skipped, since taking the address of element 0 would
                // be out of range on both sides.
                if (count > 0)
                    std::memcpy(&vertices[first], &kept[i].vertices[0], count * 24);
            }
            if (draws != nullptr)
                *draws = kept.GetCount();
            return vertices;
        }

        Math::Vector3 Right() const { return camera.GetCamera().GetCameraToWorld().Right(); }
        // The translation of the camera-to-world transform is the camera's own position in the
        // world.
        Math::Vector3 Eye() const { return camera.GetCamera().GetCameraToWorld().Offset(); }

        std::unique_ptr<Terrain> terrain;
        // Owns the deck meshes. The tile map gets raw pointers to them, so none may be released
        // before its RemoveMesh.
        std::vector<std::unique_ptr<Picking::PickingMesh>> meshes;
        struct LaidDeck
        {
            unsigned handle;
            int32_t x;
            int32_t y;
            int32_t width;
            int32_t height;
        };
        std::vector<LaidDeck> decks;
        std::unique_ptr<Video::Context> context;
    };
}

TEST_F(ToolServicesTest, TheMouseRayCoversEveryPixelAndFindsTheTileUnderIt)
{
    const Video::Device* device = Video::Device::Get();
    const int32_t width = device->GetWidth();
    const int32_t height = device->GetHeight();
    Math::Vector3 origin;
    Math::Vector3 direction;
    // The last pixel is still on the screen. Valid positions run from 0 to width - 1 and 0 to
    // height - 1, so width and height themselves, tried next, give no ray.
    MoveMouse(width - 1, height - 1);
    Step();
    EXPECT_TRUE(ToolController::GetMouseRay(origin, direction));
    MoveMouse(width, height / 2);
    Step();
    EXPECT_FALSE(ToolController::GetMouseRay(origin, direction));
    // Without a ray there is no tile either; -1 stands for none.
    EXPECT_EQ(-1, ToolController::GetTileUnderMouse());
    MoveMouse(width / 2, height);
    Step();
    EXPECT_FALSE(ToolController::GetMouseRay(origin, direction));

    // The middle of the screen looks at the camera's target, from the eye.
    MoveMouse(width / 2, height / 2);
    Step();
    ASSERT_TRUE(ToolController::GetMouseRay(origin, direction));
    ServicesExpectNear(Eye(), origin, "origin");
    const Math::Vector3 toTarget = (ServicesCentre(32, 32, 0.0f) - origin).Normalize();
    // A cosine above 0.9999 allows about 0.8 degrees, enough for the middle pixel not lying
    // exactly on the camera's axis.
    EXPECT_GT(direction.Dot(toTarget).AsFloat(), 0.9999f);
    EXPECT_EQ(32 + 32 * MapSize, ToolController::GetTileUnderMouse());
}

TEST_F(ToolServicesTest, TheTileOnARayIsClampedToTheMapAndNeedsAHitWithinReach)
{
    const float half = static_cast<float>(MapSize / 2);
    struct Case
    {
        float x;
        float y;
        int32_t column;
        int32_t row;
    };
    // With a half size of 32 the third case hits at 72 and 64.5, both past the last tile, and is
    // held to MapSize - 1. In the second, y gives -0.2 + 32 = 31.8 and so row 31, while x is held
    // to column 0.
    const Case cases[] = {
        {-0.3f - half, 0.2f, 0, 32},                // truncated towards zero, not down
        {-5.0f - half, -0.2f, 0, 31},               // left of the map
        {half + 8.0f, half + 0.5f, MapSize - 1, MapSize - 1},  // beyond the far edges
        {0.2f, -half + 0.7f, 32, 0},
    };
    for (const Case& c : cases)
    {
        // The ray falls straight down from a height of 50, so x and y of its origin are also those
        // of the hit.
        const int32_t tile =
            ToolController::GetTileOnRay(Math::Vector3(c.x, c.y, 50.0f), Math::Vector3(0.0f, 0.0f, -1.0f));
        EXPECT_EQ(c.column + c.row * MapSize, tile) << c.x << ", " << c.y;
    }
    // Looking up, or from beyond 400 units, nothing.
    EXPECT_EQ(-1, ToolController::GetTileOnRay(Math::Vector3(0.5f, 0.5f, 5.0f), Math::Vector3(0.0f, 0.0f, 1.0f)));
    // The ground is at height 0, so the origin's height is the length of the ray: 401 is just out
    // of reach and 399 just within.
    EXPECT_EQ(-1, ToolController::GetTileOnRay(Math::Vector3(0.5f, 0.5f, 401.0f), Math::Vector3(0.0f, 0.0f, -1.0f)));
    EXPECT_EQ(32 + 32 * MapSize,
              ToolController::GetTileOnRay(Math::Vector3(0.5f, 0.5f, 399.0f), Math::Vector3(0.0f, 0.0f, -1.0f)));
}

TEST_F(ToolServicesTest, CornersAndAverageHeightsStandOnDecksAboveTheTerrain)
{
    LayDeck(5, 9, 1, 1, 1.0f);
    LayDeck(10, 10, 2, 1, 2.0f);
    LayDeck(20, 20, 1, 1, -1.0f);  // under the ground: the terrain is the ground

    Math::Vector3 corners[ToolController::TileCornerCount];
    // The points are the centres of the span's corner tiles, not its outer edges, and y varies
    // fastest. Each takes the height of its own tile: the deck at (5, 9) lifts the first point to
    // 1 and leaves the other three on the ground.
    EXPECT_EQ(4, ToolController::GetTileCorners(5, 9, 7, 12, corners));
    ServicesExpectNear(ServicesCentre(5, 9, 1.0f), corners[0], "x0 y0");
    ServicesExpectNear(ServicesCentre(5, 12, 0.0f), corners[1], "x0 y1");
    ServicesExpectNear(ServicesCentre(7, 9, 0.0f), corners[2], "x1 y0");
    ServicesExpectNear(ServicesCentre(7, 12, 0.0f), corners[3], "x1 y1");

    // The tiles of row 10 lie on the deck at 2 and those of row 11 on the ground, so the mean is
    // (2 + 2 + 0 + 0) / 4 = 1.
    EXPECT_FLOAT_EQ(1.0f, ToolController::GetAverageHeight(10, 10, 11, 11));  // two of four tiles at 2
    EXPECT_FLOAT_EQ(2.0f, ToolController::GetAverageHeight(10, 10, 11, 10));
    EXPECT_FLOAT_EQ(0.0f, ToolController::GetAverageHeight(20, 20, 20, 20));
    // A reversed span contains no tile. The answer is 0, not a division by a count of zero.
    EXPECT_FLOAT_EQ(0.0f, ToolController::GetAverageHeight(10, 11, 11, 10));  // y1 < y0
}

TEST_F(ToolServicesTest, ScreenRectanglesSkipWhatIsBehindAndAreCutToTheScreen)
{
    const Video::Device* device = Video::Device::Get();
    const float width = static_cast<float>(device->GetWidth());
    const float height = static_cast<float>(device->GetHeight());
    const Math::Vector3 target = ServicesCentre(32, 32, 0.0f);
    // As far behind the eye as the target is in front of it. Projected without a depth check, such
    // a point could still land on the screen.
    const Math::Vector3 behind = Eye() + (Eye() - target);
    const Math::Vector3 farRight = target + Right() * Math::Scalar(100.0f);
    Volume::Rectangle rect;

    const Math::Vector3 onlyBehind[] = {behind, behind + Right()};
    EXPECT_FALSE(ToolController::GetScreenRect(2, onlyBehind, rect));
    // These points are in front of the camera but past the right edge, so nothing is left of their
    // rectangle once it is cut to the screen.
    const Math::Vector3 offRight[] = {farRight, farRight + Right()};
    EXPECT_FALSE(ToolController::GetScreenRect(2, offRight, rect));

    // Half on the screen: from the middle to the right edge; the point behind does not count.
    const Math::Vector3 half[] = {target, behind, farRight};
    ASSERT_TRUE(ToolController::GetScreenRect(3, half, rect));
    EXPECT_NEAR(width / 2.0f, rect.MinCorner().AsFloat2()[0], 0.5f);
    EXPECT_NEAR(height / 2.0f, rect.MinCorner().AsFloat2()[1], 0.5f);
    // The far right point lies off the screen, so the edge is exactly the screen's width and not
    // merely near it.
    EXPECT_FLOAT_EQ(width, rect.MaxCorner().AsFloat2()[0]);

    // In interface units at UIScale 150.
    options->uiScale = 150;
    ASSERT_TRUE(ToolController::GetScreenRect(1, &target, rect));
    // Half the width times 1.5 gives 0.75 of the width, and the tolerance of half a pixel grows to
    // 0.75 with it. A single point is enough for a rectangle, whose two corners then coincide.
    EXPECT_NEAR(width * 0.75f, rect.MinCorner().AsFloat2()[0], 0.75f);
    EXPECT_NEAR(height * 0.75f, rect.MaxCorner().AsFloat2()[1], 0.75f);
}

TEST_F(ToolServicesTest, AnEntityIsFramedByItsModelBoxInTheSceneElseByItsFootprint)
{
    ModelDescription* model = Cached<ModelDescription>();
    MapDescription* map = Cached<MapDescription>();
    ComponentEntity* entity = Build(KindOf({model, map}));
    // Three by two tiles from (30, 31) cover x 30 to 32 and y 31 to 32, which are the bounds
    // passed to GetTileCorners below.
    entity->GetComponent<MapComponent>()->SetRect(30, 31, 3, 2, 0);
    Volume::Rectangle rect;
    Volume::Rectangle expected;
    // The model is not in the scene yet, so although the entity has one, the frame comes from its
    // footprint.
    ASSERT_TRUE(ToolController::GetEntityScreenRect(entity, rect));
    Math::Vector3 corners[ToolController::TileCornerCount];
    ToolController::GetTileCorners(30, 31, 32, 32, corners);
    ASSERT_TRUE(ToolController::GetScreenRect(4, corners, expected));
    EXPECT_EQ(expected.MinCorner(), rect.MinCorner());
    EXPECT_EQ(expected.MaxCorner(), rect.MaxCorner());

    // In the scene, the model's box, cut at 2.5 above its origin and moved with the model.
    ModelComponent* shown = entity->GetComponent<ModelComponent>();
    shown->meshInstance.SetBounds(Volume::Box(Math::Vector3(-1.0f, -1.0f, 0.0f), Math::Vector3(1.0f, 1.0f, 9.0f)));
    shown->meshInstance.SetTransform(Math::Transform(Math::Quaternion(), ServicesCentre(32, 32, 0.0f)));
    // Any handle other than NotInScene marks the model as shown; no scene entry is created for it.
    shown->sceneHandle = 0;
    ASSERT_TRUE(ToolController::GetEntityScreenRect(entity, rect));
    const Math::Vector3 low = ServicesCentre(32, 32, 0.0f);
    Math::Vector3 box[8];
    // The bits of i choose the corner: bit 0 the x side, bit 1 the y side, bit 2 the top. For i =
    // 5 that is x + 1, y - 1 and the cut height of 2.5 instead of 9.
    for (int32_t i = 0; i < 8; ++i)
        box[i] = low + Math::Vector3((i & 1) != 0 ? 1.0f : -1.0f, (i & 2) != 0 ? 1.0f : -1.0f, (i & 4) != 0 ? 2.5f : 0.0f);
    ASSERT_TRUE(ToolController::GetScreenRect(8, box, expected));
    EXPECT_EQ(expected.MinCorner(), rect.MinCorner());
    EXPECT_EQ(expected.MaxCorner(), rect.MaxCorner());
    // The handle was set by hand and belongs to no scene entry, so it is put back before the
    // entity is torn down.
    shown->sceneHandle = ModelComponent::NotInScene;
}

TEST_F(ToolServicesTest, MoveSoundsComeAtMostEveryTwentiethOfASecond)
{
    // The first call finds no delay running and starts one of MoveSoundInterval.
    controller->PlayMoveSound();
    EXPECT_NEAR(ToolController::MoveSoundInterval, controller->moveSoundDelay.AsSeconds(), 1e-5f);
    const System::Time left(0.01f);
    // With some delay left, another call must leave it exactly as it is. Starting it anew would
    // keep a steady stream of moves silent for good.
    controller->moveSoundDelay = left;
    controller->PlayMoveSound();
    EXPECT_EQ(left.AsSeconds(), controller->moveSoundDelay.AsSeconds());
    // Without an audio scene the others play nothing and change nothing.
    ToolController::PlayErrorSound();
    ToolController::PlayPlaceSound();
}

// ---------------------------------------------------------------------------------------------------------------------
// The build requirement bar

namespace
{
    // Adds the bar's dialog and a building without components. In these tests the bar's position
    // is held in barX and barY, and they are compared with what GetScreenRect gives for the same
    // tiles or box.
    struct CreateBarTest : ToolServicesTest
    {
        void SetUp() override
        {
            ToolServicesTest::SetUp();
            // The dialog has to be written before the first CreateBar, which opens it.
            ASSERT_TRUE(BuildBarFixture::WriteBar());
            building = KindOf({});
        }

        // The upper left the bar should take for a tile anchor at the pixel (x, y), in units.
        BuildRequirementUI* Bar() const
        {
            // Needs an open bar, since createBar is dereferenced without a check.
            return static_cast<BuildRequirementUI*>(controller->createBar->GetController(BuildRequirementUI::TypeId()));
        }

        void Update(int32_t startTile, int32_t endTile, bool hideSize = false, int32_t multiplier = 1)
        {
            // Passes a placement of 2 by 3 that is allowed, with an empty box, so the anchor comes
            // from the tile span. The last flag before the multiplier is the one that shows the
            // width alone.
            controller->UpdateCreateBar(2, 3, System::String(L"fits"), true, hideSize, false, multiplier, startTile,
                                        endTile, Volume::Box(), Math::Transform());
        }

        ComponentDescription* building = nullptr;
    };
}

TEST_F(CreateBarTest, OpeningTheBarClosesTheOldOneAndStartsItUnplaced)
{
    UI::DialogInstance* first = controller->CreateBar(building);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(building, first->GetUserObject());
    EXPECT_EQ(building, Bar()->buildingType);
    // -1 marks the bar as not yet placed. The next update then jumps to the anchor instead of
    // easing towards it from a stale position.
    EXPECT_EQ(-1.0f, controller->barX);
    EXPECT_EQ(-1.0f, controller->barY);
    // Stands for a bar that has already been placed, so that the reset by the second CreateBar can
    // be seen.
    controller->barX = 40.0f;
    UI::DialogInstance* second = controller->CreateBar(building);
    EXPECT_NE(nullptr, second);
    EXPECT_EQ(second, controller->createBar);
    EXPECT_EQ(-1.0f, controller->barX);
    controller->CloseBar();
    EXPECT_EQ(nullptr, controller->createBar);
    // Closing with no bar open is allowed and does nothing.
    controller->CloseBar();
    // Without a bar, or without its controller, an update does nothing.
    Update(0, 0);
}

TEST_F(CreateBarTest, TheBarJumpsToItsAnchorThenFollowsAQuarterOfTheWay)
{
    for (int32_t scale : {100, 75, 150})
    {
        // The scale is set in two places that must agree: GetScreenRect takes it from the options,
        // while the interface lays out the dialog by its own.
        options->uiScale = scale;
        ui.SetUIScale(scale);
        ASSERT_NE(nullptr, controller->CreateBar(building));
        ui.Update(System::Time());
        const int32_t tile = 32 + 32 * MapSize;
        Math::Vector3 corners[ToolController::TileCornerCount];
        ToolController::GetTileCorners(32, 32, 32, 32, corners);
        Volume::Rectangle rect;
        ASSERT_TRUE(ToolController::GetScreenRect(4, corners, rect));
        // The centre is cut to an integer before half the bar's width is subtracted. The expected
        // value keeps that order because the comparisons below are exact.
        const int32_t wantedX = static_cast<int32_t>(rect.Center().AsFloat2()[0]) - BuildBarFixture::BarWidth / 2;
        // Just above the span: the bar covers none of what is dragged out.
        const int32_t wantedY = static_cast<int32_t>(rect.MinCorner().AsFloat2()[1]) - BuildBarFixture::BarHeight;
        Update(tile, tile);
        // barX is still -1 from CreateBar, so the first update lands on the anchor without easing.
        EXPECT_EQ(static_cast<float>(wantedX), controller->barX) << scale;
        EXPECT_EQ(wantedX, controller->createBar->GetLeftCorner()) << scale;
        EXPECT_EQ(wantedY, controller->createBar->GetTopCorner()) << scale;
        // Its middle stands over the tile's pixel: units are pixels times the scale, once.
        const Video::Device* device = Video::Device::Get();
        // The middle of the bar in interface units, divided by the scale, gives screen pixels. A
        // scale applied twice or not at all would miss the middle of the screen at 75 and 150.
        const float pixelX = static_cast<float>(controller->createBar->GetLeftCorner() + BuildBarFixture::BarWidth / 2) /
                             (static_cast<float>(scale) / 100.0f);
        EXPECT_NEAR(static_cast<float>(device->GetWidth()) / 2.0f, pixelX, 2.0f) << scale;

        // Then a quarter of the way each frame towards a tile further right.
        const int32_t right = 36 + 32 * MapSize;
        ToolController::GetTileCorners(36, 32, 36, 32, corners);
        ASSERT_TRUE(ToolController::GetScreenRect(4, corners, rect));
        const int32_t nextX = static_cast<int32_t>(rect.Center().AsFloat2()[0]) - BuildBarFixture::BarWidth / 2;
        Update(right, right);
        // A quarter of the new target plus three quarters of the old position. From 100 towards
        // 200 that gives 125, and 143.75 after the second update.
        EXPECT_FLOAT_EQ(static_cast<float>(nextX) * 0.25f + static_cast<float>(wantedX) * 0.75f, controller->barX);
        Update(right, right);
        // After two steps 0.75 * 0.75 = 0.5625 of the old position is left, and the target has the
        // other 0.4375.
        EXPECT_FLOAT_EQ(static_cast<float>(nextX) * 0.4375f + static_cast<float>(wantedX) * 0.5625f, controller->barX);
        // Closing here makes the next scale start with an unplaced bar, which jumps again.
        controller->CloseBar();
    }
}

// A span too near the top of the screen for the bar above it has the bar below it; either way the bar leaves the
// span's screen rectangle free.
TEST_F(CreateBarTest, TheBarStandsBelowASpanWithoutRoomAboveIt)
{
    ASSERT_NE(nullptr, controller->CreateBar(building));
    ui.Update(System::Time());
    int32_t row = -1;
    Volume::Rectangle rect;
    // Looks for a row whose upper edge is less than a bar's height from the top of the screen. The
    // loop stops as soon as row is set, before another pass could overwrite rect, so rect still
    // belongs to the row found.
    for (int32_t y = 0; y < MapSize && row < 0; ++y)
    {
        Math::Vector3 corners[ToolController::TileCornerCount];
        ToolController::GetTileCorners(32, y, 33, y, corners);
        if (ToolController::GetScreenRect(4, corners, rect) && rect.MinCorner().AsFloat2()[1] >= 0.0f &&
            rect.MinCorner().AsFloat2()[1] < static_cast<float>(BuildBarFixture::BarHeight))
            row = y;
    }
    ASSERT_GE(row, 0) << "a row of tiles near the top of the screen";
    Update(32 + row * MapSize, 33 + row * MapSize);
    const float* high = rect.MaxCorner().AsFloat2();
    // The lower edge is rounded up to a whole unit, 100.2 to 101 for example, so the bar does not
    // touch the span by a fraction.
    EXPECT_EQ(static_cast<int32_t>(std::ceil(high[1])), controller->createBar->GetTopCorner());
    EXPECT_GE(static_cast<float>(controller->createBar->GetTopCorner()), high[1]);
}

TEST_F(CreateBarTest, ABoxAnchorsTheBarAtItsTopAndOffTheScreenTheBarStays)
{
    ASSERT_NE(nullptr, controller->CreateBar(building));
    ui.Update(System::Time());
    // A box 9 high is cut at 2.5, then at 3 once moved: the top is that of a box 3 high.
    const Volume::Box box(Math::Vector3(-1.0f, -1.0f, 0.0f), Math::Vector3(1.0f, 1.0f, 9.0f));
    const Math::Transform placed(Math::Quaternion(), ServicesCentre(32, 32, 1.0f));
    // Start and end tiles of -1 mean there is no span, and the box with its transform becomes the
    // anchor.
    controller->UpdateCreateBar(1, 1, System::String(), true, true, false, 1, -1, -1, box, placed);
    Math::Vector3 cut[8];
    // The eight corners of the box as it is after both cuts, from the placement's height of 1 up
    // to 3, with the bits of i choosing the sides.
    for (int32_t i = 0; i < 8; ++i)
        cut[i] = ServicesCentre(32, 32, (i & 4) != 0 ? 3.0f : 1.0f) +
                 Math::Vector3((i & 1) != 0 ? 1.0f : -1.0f, (i & 2) != 0 ? 1.0f : -1.0f, 0.0f);
    Volume::Rectangle rect;
    ASSERT_TRUE(ToolController::GetScreenRect(8, cut, rect));
    // At a box the bar is centred on the upper edge, so half its height is subtracted; above a
    // tile span it is the full height.
    EXPECT_EQ(static_cast<int32_t>(rect.MinCorner().AsFloat2()[1]) - BuildBarFixture::BarHeight / 2,
              static_cast<int32_t>(controller->barY));
    EXPECT_EQ(static_cast<int32_t>(rect.Center().AsFloat2()[0]) - BuildBarFixture::BarWidth / 2,
              static_cast<int32_t>(controller->barX));

    const float x = controller->barX;
    const float y = controller->barY;
    // Moves the box behind the camera, where GetScreenRect finds nothing.
    const Math::Transform behind(Math::Quaternion(), Eye() + (Eye() - ServicesCentre(32, 32, 0.0f)));
    controller->UpdateCreateBar(1, 1, System::String(), true, true, false, 1, -1, -1, box, behind);
    // Compared exactly: without an anchor the bar keeps its place and does not ease any further
    // either.
    EXPECT_EQ(x, controller->barX);
    EXPECT_EQ(y, controller->barY);
}

TEST_F(CreateBarTest, HidingTheSizeKeepsTheMultiplier)
{
    ASSERT_NE(nullptr, controller->CreateBar(building));
    const int32_t tile = 32 + 32 * MapSize;
    Update(tile, tile, false, 4);
    // The multiplier is taken over while the size is shown. The later update with the size hidden
    // passes 9, and 4 has to remain.
    EXPECT_EQ(4, Bar()->costMultiplier);
    UI::TextElement* size =
        static_cast<UI::TextElement*>(controller->createBar->FindElement(System::String(L"textSize")).Get());
    EXPECT_EQ(System::String(L"2x3"), size->GetDisplayText());
    EXPECT_EQ(0u, size->GetElementFlags() & UI::Element::FlagHidden);
    Update(tile, tile, true, 9);
    EXPECT_EQ(4, Bar()->costMultiplier);
    EXPECT_NE(0u, size->GetElementFlags() & UI::Element::FlagHidden);
    // The size is shown again, so the multiplier of 2 is accepted. The first false marks the
    // placement as refused, which colours the icon, and the true before the multiplier reduces the
    // text from "7x3" to "7".
    controller->UpdateCreateBar(7, 3, System::String(), false, false, true, 2, tile, tile, Volume::Box(),
                                Math::Transform());
    EXPECT_EQ(System::String(L"7"), size->GetDisplayText());
    EXPECT_EQ(2, Bar()->costMultiplier);
    UI::Element* icon = controller->createBar->FindElement(System::String(L"imageIcon")).Get();
    EXPECT_EQ(ToolController::RefusedIconColour, icon->GetColor());
}

// ---------------------------------------------------------------------------------------------------------------------
// Overlays

TEST_F(ToolServicesTest, NoMarksBeginNothing)
{
    CacheSelectionMaterial();
    // Keeping is switched on so that a count of 0 means nothing was drawn, not that nothing was
    // kept.
    Recording::KeepVertices(true);
    ToolController::DrawSelection(GetContext(), Collection::Array<ToolController::TileMark>(),
                                  Collection::Array<ToolController::LineMark>());
    EXPECT_EQ(0, Recording::VertexDraws().GetCount());
    EXPECT_EQ(std::wstring::npos, Recording::Log().find(L"BeginVertices"));
}

TEST_F(ToolServicesTest, MarksAreSixVerticesOnTheTerrainWithTheFramesUVs)
{
    CacheSelectionMaterial();
    Recording::KeepVertices(true);
    Collection::Array<ToolController::TileMark> tiles;
    tiles.Add({4, 6, 2, 0xFF00FF00u, 0});   // x + y even
    tiles.Add({5, 6, 1, 0xFFFF0000u, 90});  // odd, turned a quarter
    Collection::Array<ToolController::LineMark> lines;
    // From tile (2, 3) to tile (2, 7), with frame 5 and a half width of 0.25 tiles.
    lines.Add({2, 3, 5, 0x80FFFFFFu, 0, 2, 7, 0.25f});
    ToolController::DrawSelection(GetContext(), tiles, lines);
    int32_t draws = 0;
    const std::vector<ToolController::SelectionVertex> vertices = KeptVertices(&draws);
    // Lines and tiles share one draw: three marks of six vertices make 18.
    EXPECT_EQ(1, draws);
    ASSERT_EQ(18u, vertices.size());

    // The line first: from the centre of (2, 3) to that of (2, 7), a quarter tile to each side.
    const Math::Vector3 p0 = ServicesCentre(2, 3, 0.0f);
    const Math::Vector3 p1 = ServicesCentre(2, 7, 0.0f);
    // The line runs towards larger y, so its sideways direction is along x; the length is the
    // mark's half width.
    const Math::Vector3 n(-0.25f, 0.0f, 0.0f);
    const Math::Vector3 band[6] = {p0 + n, p1 - n, p0 - n, p0 + n, p1 + n, p1 - n};
    const float lineU[6] = {0, 1, 1, 0, 0, 1};
    const float lineV[6] = {0, 1, 0, 0, 1, 1};
    for (int32_t i = 0; i < 6; ++i)
    {
        ServicesExpectNear(band[i], Math::Vector3(vertices[i].x, vertices[i].y, vertices[i].z), "line");
        // The texture holds its frames side by side, each an eighth wide, so frame 5 covers u from
        // 0.625 to 0.75 while v runs over the full height.
        EXPECT_FLOAT_EQ(lineU[i] * 0.125f + 5 * 0.125f, vertices[i].u) << i;
        EXPECT_FLOAT_EQ(lineV[i], vertices[i].v) << i;
        EXPECT_EQ(0x80FFFFFFu, vertices[i].colour);
    }

    // The tiles as the terrain splits them: the corners of Terrain::GetCellTriangles, the cell coordinates by parity.
    const float evenU[6] = {0, 0, 1, 1, 0, 1};
    // Texture coordinates in the order of the triangle corners. Even and odd cells are split along
    // different diagonals, so using one table for both would twist the image on every other tile.
    const float evenV[6] = {0, 1, 0, 0, 1, 1};
    const float oddU[6] = {0, 1, 1, 0, 0, 1};
    const float oddV[6] = {0, 1, 0, 0, 1, 1};
    for (int32_t mark = 0; mark < 2; ++mark)
    {
        const ToolController::TileMark& tile = tiles[mark];
        Math::Vector3 corners[6];
        terrain->GetCellTriangles(tile.x, tile.y, corners);
        const bool odd = ((tile.x + tile.y) & 1) != 0;
        for (int32_t i = 0; i < 6; ++i)
        {
            // The first six vertices belong to the line, so the tiles start at index 6.
            const ToolController::SelectionVertex& v = vertices[6 + 6 * mark + i];
            ServicesExpectNear(corners[i], Math::Vector3(v.x, v.y, v.z), "tile");
            // Moved so that the rotation turns around the middle of the frame and not around its
            // corner.
            const float a = (odd ? oddU[i] : evenU[i]) - 0.5f;
            const float b = (odd ? oddV[i] : evenV[i]) - 0.5f;
            const float radians = static_cast<float>(tile.angle) * 0.017453292f;
            // For the odd mark, turned by 90 degrees in frame 1, the corner (0, 0) has a = b =
            // -0.5. That gives u = (-0.5 + 0.5) * 0.125 + 0.125 = 0.125 and a v of 1. The frame's
            // offset is added after the turn, which keeps the image inside its own frame.
            const float u = ((b * std::sin(radians) + a * std::cos(radians)) + 0.5f) * 0.125f + tile.frame * 0.125f;
            const float w = (b * std::cos(radians) - a * std::sin(radians)) + 0.5f;
            EXPECT_NEAR(u, v.u, 1e-5f) << mark << " " << i;
            EXPECT_NEAR(w, v.v, 1e-5f) << mark << " " << i;
            EXPECT_EQ(tile.colour, v.colour);
        }
    }
}

TEST_F(ToolServicesTest, ManyMarksAreDrawnInSeveralBatches)
{
    CacheSelectionMaterial();
    Recording::KeepVertices(true);
    Collection::Array<ToolController::TileMark> tiles;
    // Two full batches and a remainder of five, hence three draws. It covers the step from one
    // batch to the next as well as a last batch that is not full.
    const int32_t count = ToolController::MarksPerBatch * 2 + 5;
    for (int32_t i = 0; i < count; ++i)
        tiles.Add({i % MapSize, (i / MapSize) % MapSize, 0, 0xFFFFFF00u, 0});
    // The test's context holds a megabyte of vertices: a batch fits, all of them at once would not.
    ASSERT_GT(static_cast<int64_t>(count) * 6 * 24, 0x100000);
    ToolController::DrawSelection(GetContext(), tiles, Collection::Array<ToolController::LineMark>());
    int32_t draws = 0;
    const std::vector<ToolController::SelectionVertex> vertices = KeptVertices(&draws);
    EXPECT_EQ(3, draws);
    ASSERT_EQ(static_cast<size_t>(count) * 6, vertices.size());
    Math::Vector3 corners[6];
    // The last mark is checked because it would be missing or wrong if the remainder were dropped
    // or a batch started at the wrong index.
    terrain->GetCellTriangles((count - 1) % MapSize, ((count - 1) / MapSize) % MapSize, corners);
    ServicesExpectNear(corners[5], Math::Vector3(vertices.back().x, vertices.back().y, vertices.back().z), "last");
}

TEST_F(ToolServicesTest, AFootprintIsColouredByTheTestOfEachCell)
{
    CacheSelectionMaterial();
    Recording::KeepVertices(true);
    // A 3 x 2 footprint turned to 90 degrees stands 2 wide and 3 high; its open cell is its last row's middle.
    const System::String footprint(L"#.#|###|");
    // Tile (11, 21) is cell (1, 1) of the footprint that starts at (10, 20), the only one the flat
    // ground mask does not accept.
    tileMap.SetTileType(11 + 21 * MapSize, TileMap::DeepWater);
    const Collection::Array<uint32_t> noMasks;
    const uint32_t flat = TileMap::TypeBit(TileMap::FlatGround);
    struct Case
    {
        const char* what;
        bool highlight;
        int32_t entranceAngle;
    };
    // An entrance angle of -1 stands for no entrance. The open cell then shows frame 1 instead of
    // frame 2.
    for (const Case& c : {Case{"tested", false, 90}, Case{"highlighted", true, -1}})
    {
        // Drops the draws of the previous case, which KeptVertices would otherwise return as well.
        Recording::Clear();
        ToolController::DrawFootprint(GetContext(), 10, 20, 11, 22, flat, noMasks, System::String(), 0.5f, 1.0f, 0.0f,
                                      false, footprint, 90, c.entranceAngle, c.highlight, nullptr);
        const std::vector<ToolController::SelectionVertex> vertices = KeptVertices();
        ASSERT_EQ(36u, vertices.size()) << c.what;
        for (int32_t cell = 0; cell < 6; ++cell)
        {
            const int32_t dx = cell % 2;
            const int32_t dy = cell / 2;
            const bool open =
                TileMap::GetFootprintCell(footprint, dx, dy, 2, 3, 90) == TileMap::OpenFootprintCell;
            const bool water = dx == 1 && dy == 1;
            // Highlighting skips the test of the cell: the water cell gets the same colour as the
            // others.
            const uint32_t colour = c.highlight ? 0xFFFFFF00u : water ? 0xFFFF0000u : 0xFF00FF00u;
            const int32_t frame = !open ? 0 : c.entranceAngle >= 0 ? 2 : 1;
            // The first vertex is enough for a cell. It has the corner (0, 0) for even and odd
            // cells alike, so the parity of the tile does not enter the expected value.
            const ToolController::SelectionVertex& first = vertices[static_cast<size_t>(cell) * 6];
            EXPECT_EQ(colour, first.colour) << c.what << " cell " << cell;
            // The first corner (0, 0) turned by rotation + entrance angle, in its frame.
            const float radians = static_cast<float>(90 + c.entranceAngle) * 0.017453292f;
            // In the tested case the angles add up to 180 degrees and turn u from 0 to 1, so the
            // closed cells of frame 0 start at 0.125. In the highlighted case the -1 is added as
            // it stands, giving 89 degrees.
            const float u = ((-0.5f * std::sin(radians) - 0.5f * std::cos(radians)) + 0.5f) * 0.125f + frame * 0.125f;
            EXPECT_NEAR(u, first.u, 1e-5f) << c.what << " cell " << cell;
        }
    }
    // Exactly one open cell.
    int32_t openCells = 0;
    // Makes sure the loop above really met an open cell; with none, its checks of frames 1 and 2
    // would never have run.
    for (int32_t cell = 0; cell < 6; ++cell)
        openCells += TileMap::GetFootprintCell(footprint, cell % 2, cell / 2, 2, 3, 90) == TileMap::OpenFootprintCell;
    EXPECT_EQ(1, openCells);
}

TEST_F(ToolServicesTest, ALayoutPicksEachCellsMaskOnlyWithItsMasks)
{
    CacheSelectionMaterial();
    Recording::KeepVertices(true);
    // Cell (1, 0) of a 2 x 1 footprint lies on water: the layout's digit 1 accepts it, the tile mask does not.
    tileMap.SetTileType(41 + 40 * MapSize, TileMap::ShallowWater);
    const uint32_t flat = TileMap::TypeBit(TileMap::FlatGround);
    Collection::Array<uint32_t> masks;
    // The position in the array is the layout's digit: digit 0 takes flat ground and digit 1
    // shallow water.
    masks.Add(flat);
    masks.Add(TileMap::TypeBit(TileMap::ShallowWater));
    const System::String layout(L"01|");
    struct Case
    {
        const char* what;
        bool withMasks;
        bool withLayout;
        uint32_t waterColour;
    };
    // The layout and the masks count only together. With either of them missing, the general tile
    // mask decides, and it refuses the water cell.
    for (const Case& c : {Case{"layout and masks", true, true, 0xFF00FF00u}, Case{"masks only", true, false, 0xFFFF0000u},
                          Case{"layout only", false, true, 0xFFFF0000u}})
    {
        Recording::Clear();
        ToolController::DrawFootprint(GetContext(), 40, 40, 41, 40, flat, c.withMasks ? masks : Collection::Array<uint32_t>(),
                                      c.withLayout ? layout : System::String(), 0.5f, 1.0f, 0.0f, false,
                                      System::String(), 0, 0, false, nullptr);
        const std::vector<ToolController::SelectionVertex> vertices = KeptVertices();
        ASSERT_EQ(12u, vertices.size()) << c.what;
        // Vertex 6 is the first of the second cell, the one on the water.
        EXPECT_EQ(c.waterColour, vertices[6].colour) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Placing

TEST_F(ToolServicesTest, ClearingReplaceablesDestroysBlockingEntitiesOfThatTypeOnly)
{
    EntityManager manager;
    // The manager is a local variable, so this pointer has to be cleared again before the test
    // returns.
    game->entityManager = &manager;
    ComponentDescription* fence = KindOf({});
    ComponentDescription* hut = KindOf({});
    ComponentEntity* inside = Build(fence);
    ComponentEntity* other = Build(hut);
    ComponentEntity* outside = Build(fence);
    manager.AddEntity(inside, ComponentDescription::NoUpdateGroup);
    manager.AddEntity(other, ComponentDescription::NoUpdateGroup);
    manager.AddEntity(outside, ComponentDescription::NoUpdateGroup);
    // Once the manager holds the entities, the fixture must let go of them, or they would be
    // released twice.
    Forget(inside);
    Forget(other);
    Forget(outside);
    // This entity blocks two tiles of the rectangle, so the clearing meets it twice and has to
    // cope with one it has already removed.
    tileMap.SetBlockingAt(3 + 3 * MapSize, inside);
    tileMap.SetBlockingAt(4 + 3 * MapSize, inside);
    tileMap.SetBlockingAt(3 + 4 * MapSize, other);
    // Of the same type but at x = 6, one tile beyond the rectangle's last column of 5.
    tileMap.SetBlockingAt(6 + 3 * MapSize, outside);

    // Without a replaceable type nothing is cleared; null does not mean any type.
    ToolController::ClearReplaceable(3, 3, 5, 4, nullptr);
    EXPECT_FALSE(inside->IsRemoved());
    ToolController::ClearReplaceable(3, 3, 5, 4, fence);
    EXPECT_TRUE(inside->IsRemoved());
    EXPECT_FALSE(other->IsRemoved());
    EXPECT_FALSE(outside->IsRemoved());
    // The tile map still points at the entities, so its entries are emptied before the manager
    // lets them go.
    for (int32_t tile : {3 + 3 * MapSize, 4 + 3 * MapSize, 3 + 4 * MapSize, 6 + 3 * MapSize})
        tileMap.SetBlockingAt(tile, nullptr);
    manager.Clear();
    game->entityManager = nullptr;
}
