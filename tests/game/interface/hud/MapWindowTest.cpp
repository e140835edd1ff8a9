// The map window over the built data (bin\WinData): opened from the toolbar's map entry on a new game, its two
// pictures drawing the minimap's textures (the map layer unblended, the overlay blended and pressable), a press on
// the overlay moving the camera's target, and the view's outline drawn over them from a camera looking straight
// down. The outline's ground points where a corner ray never meets the ground, its coordinates held within their
// limit, and its description's stored form with damaged and short copies.
#include "Mutations.h"
#include "game/application/ShippedDataGameLoop.h"

#include "application/GameCamera.h"
#include "entity/ComponentDescription.h"
#include "entity/UIComponent.h"
#include "interface/hud/FrustumOutline.h"
#include "interface/hud/MapUI.h"
#include "interface/hud/Toolbar.h"
#include "interface/hud/ToolbarDialog.h"
#include "interface/hud/ToolUI.h"
#include "interface/tools/ToolController.h"
#include "world/minimap/Minimap.h"
#include "world/tilemap/TileMap.h"

#include "graphics/Camera.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "io/MemoryStream.h"
#include "math/Transform3.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/ImageElement.h"
#include "ui/SpriteCapture.h"
#include "ui/SpriteContext.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"
#include "video/Viewport.h"
#include "volume/Frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
    const System::Time MapWindowFrame(static_cast<int64_t>(16666));
    constexpr const wchar_t* MapWindowDialogPath = L"Dialog/Map.rsc";
    constexpr int32_t MapWindowSeed = 20261217;
    constexpr int32_t MapWindowTiles = 128;
    constexpr float MapWindowDegrees = 3.14159265f / 180.0f;

    struct MapWindow : ShippedDataGameLoop
    {
        // A new game on the first shipped terrain's 128 map, without a start (an empty map), with the minimap's
        // textures (which the first drawn frame makes; this game is not drawn); null when either is missing.
        GameLoop* StartGame()
        {
            Object::ExternalPtr<TerrainGenerator> terrain;
            int32_t sizeIndex = -1;
            FindShippedTerrain(MapWindowTiles, terrain, sizeIndex);
            if (terrain.IsNull() || sizeIndex < 0)
                return nullptr;
            GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Mapford"), MapWindowSeed, sizeIndex, true,
                                              nullptr, terrain.Get()));
            return game.minimap->CreateTextures() ? &game : nullptr;
        }

        // The window type of the root toolbar's window entry whose panel is the map dialog; null when none.
        static ComponentDescription* MapWindowType()
        {
            const Object::ExternalPtr<Toolbar> root{System::Filename(ToolbarDialog::GameToolbarPath)};
            const Object::ExternalPtr<UI::Dialog> dialog{System::Filename(MapWindowDialogPath)};
            for (int32_t i = 0; root.IsValid() && dialog.IsValid() && i < root->childEntries.GetCount(); ++i)
            {
                const Toolbar* entry = root->childEntries[i].Get();
                ComponentDescription* type =
                    entry != nullptr && entry->entryKind == ToolbarDescriptionWindow ? entry->targetDescription.Get()
                                                                                      : nullptr;
                const UIDescription* panels = type != nullptr ? type->GetDescription<UIDescription>() : nullptr;
                if (panels != nullptr && panels->panelDialog.Get() == dialog.Get())
                    return type;
            }
            return nullptr;
        }

        // A left press at (x, y) of the element, as the interface posts it.
        static void PressAt(UI::DialogInstance& window, UI::Element& element, int32_t x, int32_t y)
        {
            window.OnElementEvent(&element, UI::ElementEvent::LeftPressed, element.GetElementId(),
                                  element.GetLayoutLeft() + x, element.GetLayoutTop() + y, 0, nullptr);
        }

        static std::vector<int32_t> LayoutOf(const UI::Element& element)
        {
            return {element.GetLayoutLeft(), element.GetLayoutTop(), element.GetLayoutRight(),
                    element.GetLayoutBottom()};
        }

        // The records of one draw of the element.
        UI::SpriteCapture DrawOnce(const UI::Element& element, unsigned char alpha)
        {
            UI::SpriteCapture recorded;
            Video::Viewport everything(-1000, -1000, 4000, 4000);
            UI::SpriteContext sprites(mainLoop->GetContext());
            sprites.Begin(1.0f, &recorded, &everything);
            element.Draw(sprites, alpha);
            sprites.End();
            return recorded;
        }

        static bool Read(FrustumOutlineDescription& into, const Mutations::Bytes& bytes)
        {
            IO::MemoryStream in;
            in.Open(static_cast<int32_t>(bytes.size()));
            if (!bytes.empty())
                std::memcpy(in.GetData(), bytes.data(), bytes.size());
            return into.Serialize(in);
        }
    };
}

// Without a running game the window makes nothing; in a game the toolbar's map entry opens it framed, its pictures
// drawing the minimap's two textures, each through a sheet of its own over a material instance of the unblended
// (map) or blended (overlay) interface material. A press on the overlay moves the camera's target: the picture's
// middle to the map's middle, its upper left corner to the map's (-W / 2, W / 2); a press on the right or bottom
// edge, or on another element, leaves it.
TEST_F(MapWindow, TheToolbarsEntryShowsTheMinimapAndAPressMovesTheCamera)
{
    {
        const TestLoadBit testLoadBit;
        const Object::ExternalPtr<UI::Dialog> dialog{System::Filename(MapWindowDialogPath)};
        ASSERT_TRUE(dialog.IsValid());
        ASSERT_EQ(nullptr, GameLoop::Get());
        UI::UserInterface ownInterface;
        auto* bare = new UI::DialogInstance(&ownInterface, dialog.Get(), nullptr, nullptr, nullptr, 0);
        ownInterface.AddDialog(bare);
        const auto* empty = static_cast<MapUI*>(bare->GetController(MapUI::TypeId()));
        ASSERT_NE(nullptr, empty);
        EXPECT_TRUE(empty->mapMaterial == nullptr && empty->mapSheet == nullptr && empty->overlayMaterial == nullptr &&
                    empty->overlaySheet == nullptr);
        ownInterface.CloseDialog(bare);
        ownInterface.Update(MapWindowFrame);
    }

    GameLoop* game = StartGame();
    ASSERT_NE(nullptr, game) << "the shipped terrain list has a 128 map, the minimap its textures";
    const Minimap& minimap = *game->minimap;
    ASSERT_NE(nullptr, minimap.GetMapTexture());
    ASSERT_NE(nullptr, minimap.GetOverlayTexture());
    const TestLoadBit testLoadBit;
    ComponentDescription* type = MapWindowType();
    ASSERT_NE(nullptr, type) << "the root toolbar has the map's entry";
    UI::DialogInstance* window = game->toolController->ToggleDescriptionWindow(type);
    ASSERT_NE(nullptr, window);
    UI::UserInterface& ui = *game->userInterface;
    ui.Update(MapWindowFrame);
    const ToolUI* frame = ToolUI::Of(window);
    ASSERT_TRUE(frame != nullptr && frame->title != nullptr);
    EXPECT_EQ(std::wstring(L"Map"), std::wstring(frame->title->GetDisplayText().Get()));

    auto* map = static_cast<MapUI*>(window->GetController(MapUI::TypeId()));
    ASSERT_NE(nullptr, map);
    const struct
    {
        UI::ImageElement* image;
        UI::SpriteSheet* sheet;
        Graphics::MaterialInstance* material;
        const Video::ImageBuffer* texture;
        const wchar_t* materialPath;
        bool pressable;
    } pictures[] = {
        {map->mapImage, map->mapSheet, map->mapMaterial, minimap.GetMapTexture(), MapUI::UnblendedMaterialPath, false},
        {map->overlayImage, map->overlaySheet, map->overlayMaterial, minimap.GetOverlayTexture(),
         MapUI::BlendedMaterialPath, true},
    };
    for (const auto& picture : pictures)
    {
        SCOPED_TRACE(picture.pressable ? "overlay" : "map");
        ASSERT_TRUE(picture.image != nullptr && picture.sheet != nullptr && picture.material != nullptr);
        EXPECT_EQ(UI::Sprite(picture.sheet, 0), picture.image->GetSprite());
        EXPECT_EQ(picture.material, picture.sheet->GetMaterialInstance().Get());
        EXPECT_EQ(picture.texture, picture.material->GetTexture(System::String(MapUI::TextureName)).Get());
        EXPECT_EQ(Object::ExternalPtr<Graphics::Material>(System::Filename(picture.materialPath)).Get(),
                  picture.material->GetMaterial().Get());
        EXPECT_EQ(MapWindowTiles, picture.image->GetSprite().Width());
        EXPECT_EQ(MapWindowTiles, picture.image->GetSprite().Height());
        float uv[4] = {};
        picture.sheet->GetUVs(0, uv[0], uv[1], uv[2], uv[3]);
        EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}), std::vector<float>(uv, uv + 4));
        EXPECT_EQ(picture.pressable, (picture.image->GetElementFlags() & UI::Element::FlagEvents) != 0);
        EXPECT_EQ(picture.pressable ? MapUI::OverlayId : -1, picture.image->GetElementId());
    }

    UI::ImageElement& overlay = *map->overlayImage;
    const int32_t w = overlay.GetLayoutRight() - overlay.GetLayoutLeft();
    const int32_t h = overlay.GetLayoutBottom() - overlay.GetLayoutTop();
    ASSERT_EQ(256, w);
    ASSERT_EQ(256, h);
    const float half = static_cast<float>(MapWindowTiles / 2);
    const struct
    {
        int32_t x, y;
        bool moves;
        float tx, ty;
    } presses[] = {
        {128, 128, true, 0.0f, 0.0f},         {0, 0, true, -half, half},  {255, 255, true, 63.5f, -63.5f},
        {256, 10, false, 0.0f, 0.0f},         {10, 256, false, 0.0f, 0.0f}, {-1, 10, false, 0.0f, 0.0f},
        {64, 192, true, -32.0f, -32.0f},
    };
    for (const auto& press : presses)
    {
        const Math::Vector3 kept(5.0f, 7.0f, 0.0f);
        game->camera->SetTarget(kept);
        PressAt(*window, overlay, press.x, press.y);
        const float* target = game->camera->GetTarget().AsFloat3();
        const float expected[3] = {press.moves ? press.tx : 5.0f, press.moves ? press.ty : 7.0f, 0.0f};
        EXPECT_EQ(std::vector<float>(expected, expected + 3), std::vector<float>(target, target + 3))
            << press.x << ", " << press.y;
    }
    game->camera->SetTarget(Math::Vector3(5.0f, 7.0f, 0.0f));
    window->OnElementEvent(map->mapImage, UI::ElementEvent::LeftPressed, map->mapImage->GetElementId(),
                           map->mapImage->GetLayoutLeft() + 128, map->mapImage->GetLayoutTop() + 128, 0, nullptr);
    window->OnElementEvent(&overlay, UI::ElementEvent::RightPressed, MapUI::OverlayId, overlay.GetLayoutLeft() + 128,
                           overlay.GetLayoutTop() + 128, 0, nullptr);
    EXPECT_EQ(5.0f, game->camera->GetTarget().AsFloat3()[0]) << "only a left press on the overlay moves it";
    EXPECT_EQ(nullptr, game->toolController->ToggleDescriptionWindow(type)) << "the entry closes it again";
}

// The shipped outline, as large as the pictures and over them, of a camera looking straight down from height D at
// (tx, ty): its far corners meet the ground D tan 30 either side across and D tan 20 along the map's y, and the
// lines join left top to right top, right top to right bottom, left bottom to right bottom and left bottom to left
// top at the element's pixels (x f + 128, 255 - (y f + 128)), f = 256 / 128, inside the element's rectangle. The
// colour's alpha is scaled, and halved once more when dimmed.
TEST_F(MapWindow, TheOutlineJoinsTheViewsGroundCornersOverThePictures)
{
    GameLoop* game = StartGame();
    ASSERT_NE(nullptr, game);
    const TestLoadBit testLoadBit;
    ComponentDescription* type = MapWindowType();
    ASSERT_NE(nullptr, type);
    UI::DialogInstance* window = game->toolController->ToggleDescriptionWindow(type);
    ASSERT_NE(nullptr, window);
    game->userInterface->Update(MapWindowFrame);
    auto* outline = dynamic_cast<FrustumOutlineElement*>(window->FindElement(System::String(L"viewOutline")).Get());
    ASSERT_NE(nullptr, outline);
    EXPECT_TRUE(outline->GetSprite().IsValid());
    const UI::Element* picture = static_cast<MapUI*>(window->GetController(MapUI::TypeId()))->mapImage;
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(LayoutOf(*picture), LayoutOf(*outline)) << "the outline lies over the pictures";

    const float distance = 20.0f;
    const float tx = 10.0f;
    const float ty = 5.0f;
    GameCamera& camera = *game->camera;
    camera.SetYaw(0.0f);
    camera.SetPitch(-90.0f);
    camera.SetDistance(distance);
    camera.SetTarget(Math::Vector3(tx, ty, 0.0f));
    camera.Update();
    camera.SetFrustum(Volume::Frustum(Math::Scalar(2.0f), Math::Scalar(500.0f), Math::Scalar(60.0f),
                                      Math::Scalar(40.0f)));
    const float across = distance * std::tan(30.0f * MapWindowDegrees);
    const float along = distance * std::tan(20.0f * MapWindowDegrees);
    const float corners[4][2] = {{tx - across, ty + along}, {tx + across, ty + along}, {tx - across, ty - along},
                                 {tx + across, ty - along}};
    const int32_t ends[4][2] = {{0, 1}, {1, 3}, {2, 3}, {2, 0}};

    outline->SetColor(0x80FF2010);
    for (const bool dimmed : {false, true})
    {
        const uint32_t dim = UI::Element::FlagDimmed;
        outline->SetFlagsOnOff(dimmed ? dim : 0u, dimmed ? 0u : dim);
        const UI::SpriteCapture recorded = DrawOnce(*outline, 200);
        // The scissor to the element's rectangle, the four lines, the previous scissor back.
        ASSERT_EQ(6, recorded.GetRecordCount());
        const UI::SpriteCapture::CapturedSprite& scissor = recorded.GetRecord(0);
        EXPECT_EQ(int32_t{UI::SpriteCapture::ScissorSlot}, scissor.slot);
        EXPECT_EQ(256, scissor.right - scissor.left);
        EXPECT_EQ(256, scissor.bottom - scissor.top);
        EXPECT_EQ(int32_t{UI::SpriteCapture::FullScissorSlot}, recorded.GetRecord(5).slot);
        for (int32_t k = 0; k < 4; ++k)
        {
            SCOPED_TRACE(k);
            const UI::SpriteCapture::CapturedSprite& line = recorded.GetRecord(1 + k);
            EXPECT_EQ(dimmed ? 0x32FF2010u : 0x64FF2010u, line.color);
            const int32_t drawn[4] = {line.left - scissor.left, line.top - scissor.top, line.right - scissor.left,
                                      line.bottom - scissor.top};
            for (int32_t end = 0; end < 2; ++end)
            {
                const float* corner = corners[ends[k][end]];
                EXPECT_NEAR(corner[0] * 2.0f + 128.0f, static_cast<float>(drawn[end * 2]), 1.0f);
                EXPECT_NEAR(255.0f - (corner[1] * 2.0f + 128.0f), static_cast<float>(drawn[end * 2 + 1]), 1.0f);
            }
        }
    }
    EXPECT_EQ(nullptr, game->toolController->ToggleDescriptionWindow(type));
}

// A corner ray that does not point down puts its point HorizonReach out along its horizontal direction, on the
// ground; those that point down meet the ground. Coordinates beyond the limit (or not numbers) are held at it, and
// a map or an outline without size draws nothing.
TEST_F(MapWindow, TheOutlineKeepsRaysThatMissTheGroundAndHugeCoordinatesFinite)
{
    const float height = 10.0f;
    const Graphics::Camera level(
        Volume::Frustum(Math::Scalar(2.0f), Math::Scalar(500.0f), Math::Scalar(60.0f), Math::Scalar(40.0f)),
        Math::Transform3::FromYawPitchOffset(Math::Scalar(0.0f), Math::Scalar(0.0f), Math::Vector3(0.0f, 0.0f, height)),
        true);
    Math::Vector3 points[4];
    GetFrustumGroundPoints(level, points);
    const float side = std::tan(30.0f * MapWindowDegrees);
    const float reach = FrustumOutlineElement::HorizonReach / std::sqrt(1.0f + side * side);
    const float down = height / std::tan(20.0f * MapWindowDegrees);
    const float expected[4][2] = {{-side * reach, reach}, {side * reach, reach}, {-side * down, down},
                                  {side * down, down}};
    for (int32_t i = 0; i < 4; ++i)
    {
        const float* point = points[i].AsFloat3();
        EXPECT_NEAR(expected[i][0], point[0], std::fabs(expected[i][0]) * 1e-4f + 1e-3f) << i;
        EXPECT_NEAR(expected[i][1], point[1], std::fabs(expected[i][1]) * 1e-4f + 1e-3f) << i;
        EXPECT_NEAR(0.0f, point[2], 1e-3f) << i;
    }

    FrustumOutlineElement outline;
    outline.SetAlignment(0);
    outline.SetSize(256, 256);
    outline.ComputeSize();
    outline.ComputeLayout(0, 0, 1000, 1000);
    const float huge = 1e30f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Math::Vector3 distant[4] = {Math::Vector3(huge, huge, 0.0f), Math::Vector3(-huge, -huge, 0.0f),
                                  Math::Vector3(nan, 0.0f, 0.0f), Math::Vector3(0.0f, 0.0f, 0.0f)};
    int32_t lines[4][4] = {};
    ASSERT_TRUE(outline.ComputeLines(distant, MapWindowTiles, lines));
    const int32_t limit = static_cast<int32_t>(FrustumOutlineElement::PixelLimit);
    EXPECT_EQ((std::vector<int32_t>{limit, -limit, -limit, limit}),
              (std::vector<int32_t>{lines[0][0], lines[0][1], lines[0][2], lines[0][3]}));
    EXPECT_EQ((std::vector<int32_t>{-limit, 127, 128, 127}),
              (std::vector<int32_t>{lines[2][0], lines[2][1], lines[2][2], lines[2][3]}));

    const struct
    {
        int32_t width, height, mapWidth;
    } empty[] = {{0, 256, MapWindowTiles}, {256, -1, MapWindowTiles}, {256, 256, 0}};
    for (const auto& c : empty)
    {
        outline.SetSize(c.width, c.height);
        int32_t untouched[4][4] = {};
        EXPECT_FALSE(outline.ComputeLines(distant, c.mapWidth, untouched)) << c.width << " " << c.height << " " << c.mapWidth;
        EXPECT_EQ(0, untouched[0][0]);
    }
}

// The description's stored form round-trips into an element of its sprite and size; damaged copies are refused or
// read within their bytes, and every short copy is refused.
TEST_F(MapWindow, TheOutlinesDescriptionRoundTripsAndRefusesShortCopies)
{
    const TestLoadBit testLoadBit;
    FrustumOutlineDescription written;
    written.spriteSheet = Object::ExternalPtr<UI::SpriteSheet>(System::Filename(L"Dialog/SpriteSheet.rsc"));
    written.spriteName = System::String(L"White");
    written.width = 256;
    written.height = 200;
    ASSERT_TRUE(written.spriteSheet.IsValid());
    IO::MemoryStream out;
    out.Create(1 << 12);
    ASSERT_TRUE(written.Serialize(out));
    const Mutations::Bytes plain(out.GetData(), out.GetData() + out.GetCurrentPos());

    FrustumOutlineDescription back;
    ASSERT_TRUE(Read(back, plain));
    EXPECT_EQ(written.spriteSheet.Get(), back.spriteSheet.Get());
    EXPECT_EQ(System::String(L"White"), back.spriteName);
    EXPECT_EQ(0x104, back.GetFileVersion());
    std::unique_ptr<UI::Element> made(back.CreateInstance(nullptr));
    auto* outline = dynamic_cast<FrustumOutlineElement*>(made.get());
    ASSERT_NE(nullptr, outline);
    EXPECT_TRUE(outline->GetSprite().IsValid());
    outline->SetAlignment(0);
    outline->ComputeSize();
    EXPECT_EQ((std::vector<int32_t>{256, 200}), (std::vector<int32_t>{outline->GetLayoutWidth(), outline->GetLayoutHeight()}));
    outline->ComputeLayout(10, 20, 1000, 1000);
    EXPECT_EQ((std::vector<int32_t>{10, 20, 266, 220}), LayoutOf(*outline));
    std::unique_ptr<UI::Element> bare(FrustumOutlineDescription().CreateInstance(nullptr));
    EXPECT_FALSE(static_cast<FrustumOutlineElement*>(bare.get())->GetSprite().IsValid());
    EXPECT_EQ(-1, static_cast<FrustumOutlineElement*>(bare.get())->GetWidth());

    Mutations::Damage damage(11505);
    for (int32_t round = 0; round < 300; ++round)
    {
        FrustumOutlineDescription damaged;
        if (Read(damaged, damage.Copy(plain, round)))
        {
            std::unique_ptr<UI::Element> element(damaged.CreateInstance(nullptr));
            EXPECT_NE(nullptr, element) << round;
        }
    }
    Mutations::ForEachTruncation(plain, [&](const Mutations::Bytes& cut, size_t length) {
        FrustumOutlineDescription truncated;
        EXPECT_FALSE(Read(truncated, cut)) << length;
    });
}
