// The player placing a house in a new game of the built data on the real plug-in, the pointer moved through the
// scripted input source: the ghost under the pointer, its footprint drawn green on meadow and red over the river,
// the build requirement bar above the ghost, and a click that raises a construction site with the thunk sound, then
// plays the error sound where the site stands.
#include "ClickedGame.h"

#include "../X64Only.h"

#include "application/GameCamera.h"
#include "application/GlobalResources.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/PlacementTool.h"
#include "interface/tools/ToolController.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include "audio/Scene.h"
#include "graphics/MeshInstance.h"
#include "math/Vector2.h"
#include "ui/Element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace
{
    constexpr const wchar_t* PlacementHousePath = L"Game/Building/House.rsc";
    // Frames the pointer rests on a spot before its frame is read: the bar glides a quarter of the way a frame.
    constexpr int32_t PlacementSettleFrames = 24;
    // Frames the camera takes to come to its wanted distance (it keeps nine tenths of the way left each frame).
    constexpr int32_t PlacementCameraFrames = 120;
    // The channels of a pixel by their shift, and the fewest pixels a footprint's overlay tints along its edge.
    constexpr int32_t PlacementRed = 16;
    constexpr int32_t PlacementGreen = 8;
    constexpr int32_t PlacementLeastTinted = 8;

    class PlacementDrawTest : public ClickedGame::Test
    {
    protected:
        // The ground under the centre of the tile.
        static Math::Vector3 TileGround(const GameLoop& game, int32_t x, int32_t y)
        {
            const float offset = static_cast<float>(game.tileMap->GetSize() / 2) - 0.5f;
            return game.tileMap->GetGroundPosition(
                Math::Vector3(static_cast<float>(x) - offset, static_cast<float>(y) - offset, 0.0f), false, nullptr);
        }

        // The pointer rests on the tile's centre for a while; the last frame, read back.
        std::vector<uint32_t> RestOn(MenuRun::MenuRunLoop& run, const GameLoop& game, int32_t x, int32_t y)
        {
            int32_t px = 0;
            int32_t py = 0;
            EXPECT_TRUE(ScreenOf(game, TileGround(game, x, y), px, py));
            source.mouse.cursorX = px;
            source.mouse.cursorY = py;
            for (int32_t frame = 0; frame < PlacementSettleFrames; ++frame)
                run.Frame(false);
            return CaptureFrame(run.mainLoop->GetContext(), [&]() { run.Frame(true); });
        }

        // Along the footprint's front edge (the strip of its first row that the ghost's body leaves free, towards the
        // camera), the pixels whose channel (at the shift) the overlay raised over the frame without it.
        int32_t CountTinted(const GameLoop& game, const std::vector<uint32_t>& before,
                            const std::vector<uint32_t>& after, int32_t x0, int32_t y0, int32_t shift) const
        {
            std::set<size_t> tinted;
            const int32_t w = _device->GetWidth();
            const Math::Vector3 corner = TileGround(game, x0, y0);
            for (float fx = -0.45f; fx <= 1.45f; fx += 0.02f)
            {
                for (float fy = -0.495f; fy <= -0.41f; fy += 0.01f)
                {
                    const Math::Vector3 ground = game.tileMap->GetGroundPosition(
                        corner + Math::Vector3(fx, fy, 0.0f), false, nullptr);
                    int32_t px = 0;
                    int32_t py = 0;
                    if (!ScreenOf(game, ground, px, py))
                        continue;
                    const size_t at = static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px);
                    const int32_t was = static_cast<int32_t>((before[at] >> shift) & 0xFF);
                    const int32_t is = static_cast<int32_t>((after[at] >> shift) & 0xFF);
                    if (is > was + 20)
                        tinted.insert(at);
                }
            }
            return static_cast<int32_t>(tinted.size());
        }

        // The interface sound of the effect started this frame or a little before.
        static bool Plays(const GameLoop& game, const Audio::SoundEffect* sound)
        {
            for (int32_t slot = 0; slot < Audio::Scene::EffectCount; ++slot)
            {
                const Audio::Scene::PlayingEffect& effect = game.audioScene->GetEffect(slot);
                if (effect.effect.IsValid() && effect.effect.Get() == sound)
                    return true;
            }
            return false;
        }

        // A left click: the button held for a frame, then let go.
        void Click(MenuRun::MenuRunLoop& run)
        {
            source.mouse.buttons[0] = Input::RawInputSource::DownBit;
            run.Frame(false);
            source.mouse.buttons[0] = 0;
            run.Frame(false);
        }
    };
}

TEST_F(PlacementDrawTest, TheHouseIsPlacedOverAColouredFootprint)
{
    X64_ONLY(X64Only::ClickedRun);
    ASSERT_TRUE(ShowWithFocus());
    {
        ClickedGame::Session session;
        const Object::ExternalPtr<ComponentDescription> house = session.Load<ComponentDescription>(PlacementHousePath);
        ASSERT_FALSE(house.IsNull());
        const Object::ExternalPtr<Audio::SoundEffect> thunk =
            session.Global().GetSound(GlobalResources::PlacementThunkSound);
        const Object::ExternalPtr<Audio::SoundEffect> error =
            session.Global().GetSound(GlobalResources::PlacementErrorSound);
        ASSERT_FALSE(thunk.IsNull());
        ASSERT_FALSE(error.IsNull());

        MenuRun::MenuRunLoop run;
        GameLoop* game = session.Start(run, L"Placeford");
        ASSERT_NE(nullptr, game) << "the game started";
        ToolController& tools = *game->toolController;
        const TileMap& map = *game->tileMap;
        const int32_t n = map.GetSize();
        const CreatePlacedDescription& placed = *house->GetDescription<CreatePlacedDescription>();

        // The main river's point nearest the map's middle, a river tile there, and the nearest meadow beside it
        // that takes the house.
        const Collection::Array<Math::Vector2>& river = game->terrain->GetRiverLines()[0];
        ASSERT_GE(river.GetCount(), 2);
        int32_t middle = 0;
        for (int32_t i = 1; i < river.GetCount(); ++i)
        {
            if (river[i].LengthSquared().AsFloat() < river[middle].LengthSquared().AsFloat())
                middle = i;
        }
        const int32_t riverX = static_cast<int32_t>(river[middle].X().AsFloat()) + n / 2;
        const int32_t riverY = static_cast<int32_t>(river[middle].Y().AsFloat()) + n / 2;
        auto takesTheHouse = [&](int32_t x, int32_t y) {
            return map.IsFootprintPlaceable(x, y, placed.width, placed.height, placed.tileMask, placed.layoutMasks,
                                            placed.layout, PlacementTool::MinNormalZ, PlacementTool::HeightTolerance,
                                            PlacementTool::BaseHeight, false, System::String(), 0, nullptr);
        };
        ASSERT_FALSE(takesTheHouse(riverX, riverY)) << "the river takes no house";
        int32_t meadowX = -1;
        int32_t meadowY = -1;
        for (int32_t ring = 3; ring < 12 && meadowX < 0; ++ring)
        {
            for (int32_t dy = -ring; dy <= ring && meadowX < 0; ++dy)
            {
                for (int32_t dx = -ring; dx <= ring && meadowX < 0; ++dx)
                {
                    const int32_t x = riverX + dx;
                    const int32_t y = riverY + dy;
                    if (std::max(std::abs(dx), std::abs(dy)) == ring && x > 0 && y > 0 && x + 2 < n && y + 2 < n &&
                        takesTheHouse(x, y))
                    {
                        meadowX = x;
                        meadowY = y;
                    }
                }
            }
        }
        ASSERT_GE(meadowX, 0) << "meadow beside the river";

        // The view between the two, as near as the camera goes, once it has come there; the frames without the
        // tool, then with the house chosen.
        game->camera->SetTarget((TileGround(*game, riverX, riverY) + TileGround(*game, meadowX, meadowY)) *
                                Math::Scalar(0.5f));
        tools.zoom = ToolController::ZoomNear;
        for (int32_t frame = 0; frame < PlacementCameraFrames; ++frame)
            run.Frame(false);
        const std::vector<uint32_t> plainMeadow = RestOn(run, *game, meadowX, meadowY);
        const std::vector<uint32_t> plainRiver = RestOn(run, *game, riverX, riverY);
        tools.SetTool(house.Get());
        auto* tool = dynamic_cast<PlacementTool*>(tools.tool);
        ASSERT_NE(nullptr, tool);

        // On the meadow: the ghost over the footprint under the pointer, the footprint green beside it, the bar
        // above the ghost.
        const std::vector<uint32_t> overMeadow = RestOn(run, *game, meadowX, meadowY);
        ASSERT_GE(tool->ghostHandle, 0) << "the ghost is in the scene";
        const Math::Vector3 ghostAt = tool->ghost->GetTransform().Offset();
        const Math::Vector3 footprintMiddle =
            (TileGround(*game, meadowX, meadowY) + TileGround(*game, meadowX + 1, meadowY + 1)) * Math::Scalar(0.5f);
        EXPECT_NEAR(footprintMiddle.X().AsFloat(), ghostAt.X().AsFloat(), 0.01f);
        EXPECT_NEAR(footprintMiddle.Y().AsFloat(), ghostAt.Y().AsFloat(), 0.01f);
        const int32_t greener = CountTinted(*game, plainMeadow, overMeadow, meadowX, meadowY, PlacementGreen);
        EXPECT_GT(greener, PlacementLeastTinted) << "green on the meadow";
        EXPECT_GT(greener, 2 * CountTinted(*game, plainMeadow, overMeadow, meadowX, meadowY, PlacementRed));
        ASSERT_NE(nullptr, tools.createBar);
        const UI::Element* bar = tools.createBar->GetRoot();
        ASSERT_NE(nullptr, bar);
        int32_t ghostX = 0;
        int32_t ghostY = 0;
        ASSERT_TRUE(ScreenOf(*game, ghostAt, ghostX, ghostY));
        EXPECT_LE(bar->GetLayoutBottom(), ghostY) << "the bar above the ghost";
        // Centred over the ghost's box as the screen shows it, between its footprint's outer corners.
        int32_t leftX = 0;
        int32_t rightX = 0;
        int32_t cornerY = 0;
        ASSERT_TRUE(ScreenOf(*game, TileGround(*game, meadowX, meadowY) + Math::Vector3(-0.5f, -0.5f, 0.0f), leftX,
                             cornerY));
        ASSERT_TRUE(ScreenOf(*game, TileGround(*game, meadowX + 1, meadowY) + Math::Vector3(0.5f, -0.5f, 0.0f), rightX,
                             cornerY));
        const int32_t barMiddle = (bar->GetLayoutLeft() + bar->GetLayoutRight()) / 2;
        EXPECT_GT(barMiddle, leftX) << "centred over it";
        EXPECT_LT(barMiddle, rightX) << "centred over it";

        // Over the river: the footprint red.
        const std::vector<uint32_t> overRiver = RestOn(run, *game, riverX, riverY);
        const int32_t redder = CountTinted(*game, plainRiver, overRiver, riverX, riverY, PlacementRed);
        EXPECT_GT(redder, PlacementLeastTinted) << "red over the river";
        EXPECT_GT(redder, 2 * CountTinted(*game, plainRiver, overRiver, riverX, riverY, PlacementGreen));

        // A click on the meadow raises a construction site there with the thunk sound; the same click again is
        // refused with the error sound.
        RestOn(run, *game, meadowX, meadowY);
        Click(run);
        ComponentEntity* site = map.GetBlocking(meadowX + meadowY * n);
        ASSERT_NE(nullptr, site) << "the site's footprint is on the map";
        EXPECT_EQ(house.Get(), site->componentDescription.Get());
        EXPECT_EQ(site, map.GetBlocking(meadowX + 1 + (meadowY + 1) * n));
        bool managed = false;
        for (int32_t i = 0; i < game->entityManager->GetEntityCount(); ++i)
            managed = managed || game->entityManager->GetEntity(i) == site;
        EXPECT_TRUE(managed) << "the site is in the entity manager";
        EXPECT_TRUE(Plays(*game, thunk.Get())) << "the thunk sound";
        EXPECT_FALSE(Plays(*game, error.Get()));
        Click(run);
        EXPECT_TRUE(Plays(*game, error.Get())) << "the error sound";
        EXPECT_EQ(site, map.GetBlocking(meadowX + meadowY * n));
        EXPECT_EQ(0, run.framesLost) << "every frame drawn was presented";
    }
}
