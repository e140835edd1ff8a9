// The storage yard of the built data in a new game on the real plug-in: its status icons float above it and its
// outline shows when it is selected, in frames read back from the device; the option hides the icons within a step,
// and a saved game keeps the bits but not the selection. Its decal and its piles draw, as does a tornado's funnel.
#include "Lumivex9Fixture.h"

#include "application/GameCamera.h"
#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/DecalComponent.h"
#include "entity/EntityManager.h"
#include "entity/HighlightComponent.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/ParticleComponent.h"
#include "entity/RunningGame.h"
#include "entity/StatusIconComponent.h"
#include "entity/StorageDisplayComponent.h"
#include "economy/StorageComponent.h"
#include "world/disasters/TornadoComponent.h"
#include "world/environment/EnvironmentDescription.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/tilemap/TileMap.h"

#include "engine/Engine.h"
#include "engine/MainLoop.h"
#include "graphics/MeshInstance.h"
#include "graphics/ParticleInstance.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "io/MemoryStream.h"
#include "math/Vector2.h"
#include "object/ExternalFactory.h"
#include "save/SavedState.h"
#include "system/Time.h"
#include "video/ImageBuffer.h"
#include "video/Viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
    constexpr int32_t StatusShaderDetail = 2;
    constexpr uint32_t StatusUnpainted = 0xFFFF00FF;
    constexpr const wchar_t* StorageYardPath = L"Game/Building/StorageYard.rsc";
    constexpr int32_t YardSide = 3;
    const System::Time StatusStep(1.0f / 60.0f);

    class StatusIconDrawTest : public Lumivex9Test::ShownWindowOverCache
    {
    protected:
        void SetUp() override
        {
            ShownWindowOverCache::SetUp();
            mainLoop = new Engine::MainLoop(Engine::Engine::Get());
            options = std::make_unique<GameOptions>();
        }

        void TearDown() override
        {
            if (loop)
            {
                loop->Shutdown();
                loop.reset();
            }
            mainLoop->SetNextLoop(nullptr);
            delete mainLoop;
            Graphics::MeshInstance::EnableRootOnlyUpdates(false);
            RunningGame::SetTownManager(nullptr);
            options.reset();
            ShownWindowOverCache::TearDown();
        }

        // Load as the loader thread runs it, then Startup.
        GameLoop& Run(GameLoop* game)
        {
            loop.reset(game);
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            cache->SetLoadBit(loop->GetLoadBit());
            loop->Load();
            cache->SetLoadBit(0);
            loop->Startup();
            return *loop;
        }

        // The game's scene through its camera, drawn into targets of the device's size.
        std::vector<uint32_t> DrawFrame(GameLoop& game)
        {
            const int32_t width = _device->GetWidth();
            const int32_t height = _device->GetHeight();
            return DrawOffscreen(width, height, StatusUnpainted, [&]() {
                Graphics::Renderer renderer;
                renderer.SetShaderDetail(StatusShaderDetail);
                renderer.Draw(*_context, 1.0f, *game.scene, game.camera->GetCamera());
            });
        }

        // The pixels that differ between two frames within the square of the half size around the point.
        int32_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const Math::Vector2& at,
                          int32_t half) const
        {
            const int32_t width = _device->GetWidth();
            const int32_t height = _device->GetHeight();
            const int32_t cx = static_cast<int32_t>(at.X().AsFloat());
            const int32_t cy = static_cast<int32_t>(at.Y().AsFloat());
            int32_t count = 0;
            for (int32_t y = cy - half; y <= cy + half; ++y)
            {
                for (int32_t x = cx - half; x <= cx + half; ++x)
                {
                    if (x < 0 || y < 0 || x >= width || y >= height)
                        continue;
                    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                    count += a[i] != b[i] ? 1 : 0;
                }
            }
            return count;
        }

        // A yard of the kind on the first 3 x 3 site of flat free ground, ring by ring from the camera's target, its
        // model at the middle tile's ground; null when there is no site.
        static ComponentEntity* PlaceYard(GameLoop& game, ComponentDescription* kind)
        {
            TileMap& map = *game.tileMap;
            const int32_t target = map.GetTileIndex(game.camera->GetTarget());
            int32_t siteX = -1;
            int32_t siteY = -1;
            for (int32_t ring = 0; ring < 40 && siteX < 0; ++ring)
            {
                for (int32_t dy = -ring; dy <= ring && siteX < 0; ++dy)
                {
                    for (int32_t dx = -ring; dx <= ring && siteX < 0; ++dx)
                    {
                        const int32_t x = map.GetTileX(target) + dx;
                        const int32_t y = map.GetTileY(target) + dy;
                        bool open = std::max(std::abs(dx), std::abs(dy)) == ring;
                        for (int32_t ny = y; ny < y + YardSide && open; ++ny)
                        {
                            for (int32_t nx = x; nx < x + YardSide && open; ++nx)
                                open = map.IsInside(nx, ny) && map.IsRectUnoccupied(nx, ny, 1, 1) &&
                                       map.GetTileType(nx + map.GetSize() * ny) == TileMap::FlatGround;
                        }
                        if (open)
                        {
                            siteX = x;
                            siteY = y;
                        }
                    }
                }
            }
            if (siteX < 0)
                return nullptr;
            const Math::Vector3 middle =
                map.GetTileGroundPosition(siteX + 1 + map.GetSize() * (siteY + 1), true, nullptr);
            ComponentEntity* yard = new ComponentEntity(kind);
            yard->GetComponent<ModelComponent>()->SetTransform(middle, 0.0f);
            yard->GetComponent<MapComponent>()->SetRect(siteX, siteY, YardSide, YardSide, 0);
            // Placed finished, as a new game places its start yard: no construction site.
            game.ruleFlags |= GameLoop::RuleZeroCost;
            game.entityManager->AddEntity(yard, kind->updateGroup);
            game.ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
            return yard;
        }

        // The pixels that differ between two frames.
        static int32_t Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
        {
            int32_t count = 0;
            for (size_t i = 0; i < a.size() && i < b.size(); ++i)
                count += a[i] != b[i] ? 1 : 0;
            return count;
        }

        // The first entity of the kind (by its path: the game's end may have let the cache drop the kind).
        static ComponentEntity* FindYard(GameLoop& game, const System::Filename& kind)
        {
            for (int32_t i = 0; i < game.entityManager->GetEntityCount(); ++i)
            {
                ComponentEntity* entity = game.entityManager->GetEntity(i);
                const ComponentDescription* made = entity->componentDescription.Get();
                if (made != nullptr && made->GetPath() == kind && !entity->IsRemoved())
                    return entity;
            }
            return nullptr;
        }

        Engine::MainLoop* mainLoop = nullptr;
        std::unique_ptr<GameOptions> options;
        std::unique_ptr<GameLoop> loop;
    };
}

// A storage yard on flat ground at the camera's target with bits 0 and 2 set and selected: two icons stand in a column
// above it and its outline is drawn in the outline's colour; without the option the icons leave within a step; after
// a save and load the bits come back, shown, and the outline does not. Its decal paints its ground, half filled with
// logs it shows piles, and a tornado of the environment's kind draws its funnel.
TEST_F(StatusIconDrawTest, TheStorageYardShowsItsIconsAndOutlineInANewGame)
{
    ASSERT_TRUE(UseSmallestDisplayMode());
    const Object::ExternalPtr<ComponentDescription> kind{System::Filename(StorageYardPath)};
    ASSERT_FALSE(kind.IsNull());
    const System::Filename kindPath = kind->GetPath();
    TerrainGenerator generator;
    TerrainSize size;
    size.mapSize = 128;
    size.flatCount = 4;
    size.erosionDrops = 5000;
    generator.sizes.Add(size);
    GameLoop& game = Run(new GameLoop(nullptr, -1, System::String(L"Yardford"), 20261215, 0, true, nullptr,
                                      &generator));
    ComponentEntity* yard = PlaceYard(game, kind.Get());
    ASSERT_NE(nullptr, yard);
    const Math::Vector3 middle = yard->GetComponent<ModelComponent>()->transform.Offset();
    StatusIconComponent* icons = yard->GetComponent<StatusIconComponent>();
    HighlightComponent* highlight = yard->GetComponent<HighlightComponent>();
    ASSERT_NE(nullptr, icons);
    ASSERT_NE(nullptr, highlight);
    game.camera->SetTarget(middle);
    game.camera->Update();
    for (int32_t step = 0; step < 2; ++step)
        EXPECT_TRUE(game.Update(StatusStep));
    const std::vector<uint32_t> plain = DrawFrame(game);

    icons->SetStatus(0, true);
    icons->SetStatus(2, true);
    highlight->SetHighlight(true);
    ASSERT_TRUE(highlight->ShowsModelOutline());
    for (int32_t step = 0; step < 2; ++step)
        EXPECT_TRUE(game.Update(StatusStep));
    ASSERT_TRUE(icons->IsInScene());
    const std::vector<uint32_t> shown = DrawFrame(game);

    // The icons' centres: above the anchor along the camera's up axis, half an icon and one and a half.
    const Graphics::Camera& camera = game.camera->GetCamera();
    const float edge = icons->GetGeometry().iconSize;
    const Math::Vector3 anchor = icons->GetGeometry().GetTransform().Offset();
    const Math::Vector3 up = camera.GetCameraToWorld().Up();
    Math::Vector2 lower;
    Math::Vector2 upper;
    Math::Vector2 above;
    ASSERT_TRUE(game.camera->WorldToScreen(anchor + up * Math::Scalar(0.5f * edge), lower));
    ASSERT_TRUE(game.camera->WorldToScreen(anchor + up * Math::Scalar(1.5f * edge), upper));
    ASSERT_TRUE(game.camera->WorldToScreen(anchor + up * Math::Scalar(3.0f * edge), above));
    const int32_t iconPixels = static_cast<int32_t>(std::fabs((upper - lower).Y().AsFloat()));
    ASSERT_GE(iconPixels, 6) << "the icons are too small on screen to tell apart";
    const int32_t probe = iconPixels / 4;
    EXPECT_GE(Differing(plain, shown, lower, probe), (2 * probe + 1) * (2 * probe + 1) / 2) << "the lower icon";
    EXPECT_GE(Differing(plain, shown, upper, probe), (2 * probe + 1) * (2 * probe + 1) / 2) << "the upper icon";
    EXPECT_EQ(0, Differing(plain, shown, above, probe)) << "a third icon";

    // The outline: pixels of its colour around the yard that the plain frame did not have.
    int32_t outlined = 0;
    for (size_t i = 0; i < shown.size(); ++i)
    {
        const uint32_t pixel = shown[i];
        const int32_t r = static_cast<int32_t>((pixel >> 16) & 0xFF);
        const int32_t g = static_cast<int32_t>((pixel >> 8) & 0xFF);
        const int32_t b = static_cast<int32_t>(pixel & 0xFF);
        outlined += pixel != plain[i] && r >= 240 && g >= 215 && g <= 245 && b >= 95 && b <= 135 ? 1 : 0;
    }
    EXPECT_GE(outlined, 4 * iconPixels) << "the outline";

    // The option off: out of the scene after one step, and the frame has no icons.
    options->statusIconEnable = false;
    EXPECT_TRUE(game.Update(StatusStep));
    EXPECT_FALSE(icons->IsInScene());
    highlight->SetHighlight(false);
    const std::vector<uint32_t> hidden = DrawFrame(game);
    EXPECT_EQ(0, Differing(plain, hidden, lower, probe));
    EXPECT_EQ(0, Differing(plain, hidden, upper, probe));
    options->statusIconEnable = true;
    EXPECT_TRUE(game.Update(StatusStep));
    EXPECT_TRUE(icons->IsInScene());
    highlight->SetHighlight(true);

    // Its ground painted with its decal and, half filled with logs, its piles; a tornado of the environment's kind
    // draws its funnel.
    game.ruleFlags |= GameLoop::RuleNoTornado;
    DecalComponent* decal = yard->GetComponent<DecalComponent>();
    ASSERT_NE(nullptr, decal);
    ASSERT_TRUE(decal->HasDecal());
    const std::vector<uint32_t> painted = DrawFrame(game);
    decal->RemoveFromWorld();
    const std::vector<uint32_t> bare = DrawFrame(game);
    EXPECT_GE(Changed(painted, bare), 100) << "the decal";
    decal->AddToWorld();

    const Object::ExternalPtr<ComponentDescription> logs{System::Filename(L"Game/Goods/Goods.rsc:logs")};
    ASSERT_FALSE(logs.IsNull());
    yard->GetComponent<StorageComponent>()->AddAmount(logs.Get(), 45);
    yard->GetComponent<StorageDisplayComponent>()->Tick(System::Time());
    const std::vector<uint32_t> stocked = DrawFrame(game);
    EXPECT_GE(Changed(painted, stocked), 100) << "the piles";
    // The yard is saved empty below: this window's cache does not find the logs' kind again when the game is read.
    yard->GetComponent<StorageComponent>()->RemoveAmount(logs.Get(), 45);
    yard->GetComponent<StorageDisplayComponent>()->Tick(System::Time());

    const Object::ExternalPtr<EnvironmentDescription> environment{System::Filename(L"Environment/Environment.rsc")};
    ASSERT_FALSE(environment.IsNull());
    ASSERT_NE(nullptr, environment->tornadoTemplate.Get());
    ComponentEntity* tornado = new ComponentEntity(environment->tornadoTemplate.Get());
    game.entityManager->AddEntity(tornado, environment->tornadoTemplate->updateGroup);
    for (int32_t step = 0; step < 90; ++step)
        EXPECT_TRUE(game.Update(StatusStep));
    ASSERT_FALSE(tornado->IsRemoved());
    game.camera->SetTarget(tornado->GetComponent<TornadoComponent>()->GetPosition());
    game.camera->Update();
    const std::vector<uint32_t> stormy = DrawFrame(game);
    // The same frame with the tornado's effects drawn fully transparent.
    const ParticleComponent& effects = *tornado->GetComponent<ParticleComponent>();
    for (int32_t i = 0; i < effects.GetEmitterCount(); ++i)
        effects.GetEmitterState(i).instance->SetOpacity(0.0f);
    const std::vector<uint32_t> calm = DrawFrame(game);
    EXPECT_GE(Changed(stormy, calm), 100) << "the funnel";
    game.entityManager->DestroyEntity(tornado);
    EXPECT_TRUE(game.Update(StatusStep));
    game.camera->SetTarget(middle);
    game.camera->Update();

    // Saved and loaded: the bits, shown, and no outline.
    Save::SavedState* saved = new Save::SavedState(1);
    game.SaveRestore(true, saved);
    ASSERT_GT(saved->GetSize(), 0u);
    loop->Shutdown();
    GameLoop& restored = Run(new GameLoop(saved, -1, System::String(), 0, 0, false, nullptr, nullptr));
    ASSERT_FALSE(restored.HasRestoreFailed());
    ComponentEntity* back = FindYard(restored, kindPath);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(0x5u, back->GetComponent<StatusIconComponent>()->GetStatusBits());
    EXPECT_TRUE(back->GetComponent<StatusIconComponent>()->IsInScene());
    EXPECT_FALSE(back->GetComponent<HighlightComponent>()->IsHighlighted());
    EXPECT_FALSE(back->GetComponent<HighlightComponent>()->IsShown());
}

