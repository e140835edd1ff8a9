// The shipped models drawn by the real plug-in with their own materials (data/Models/Material: the painted rigid
// vertex placed by transform 0 and scaled by the instance's visual scale, the skinned vertex moved by its bones and
// then by the transform after them): the menu scene's village seen through the scene's camera over the sky's dome,
// a walking citizen beside a building at its middle construction stage; a citizen of the shipped kind walking by
// its character; and the animals (a deer grown and young, the cow's male and female meshes of one model set).
#include "Lumivex9Fixture.h"

#include "application/GameCamera.h"
#include "application/MenuScene.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "entity/SpatialIndex.h"
#include "graphics/AnimationGroup.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/MeshInstance.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "graphics/SunLight.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "object/ExternalFactory.h"
#include "system/Time.h"
#include "video/ImageBuffer.h"
#include "video/Viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
    // A colour nothing draws, and the renderer's shader detail the game draws with by default.
    constexpr uint32_t MenuModelsUnpainted = 0xFFFF00FF;
    constexpr int32_t MenuModelsShaderDetail = 2;
    // How far above its foot a model's middle is seen: the houses are 2 units high, the trees 2.4 to 2.9.
    constexpr float MenuModelsMiddleHeight = 1.0f;

    // The colours of the village's faces (tools/models/MakeModels.py, 0xRRGGBB): cream and warm walls, red and slate
    // roofs, doors, windows, foundations, timber, trunks, leaves and needles.
    constexpr uint32_t MenuModelsFaceColors[] = {0xE8DCBC, 0x9E3E2C, 0x5C3C26, 0xD6B284, 0x565C6E, 0x3C3834,
                                                 0x8C8A84, 0x785434, 0x68482C, 0x46803A, 0x286040};
    // A citizen's clothes, skin and hair; a building's walls, foundation and timber.
    constexpr uint32_t CitizenColors[] = {0x466096, 0x544C40, 0x3C2C20, 0xE0B894, 0x5A3C24, 0x3C3834};
    constexpr uint32_t BuildingColors[] = {0xE8DCBC, 0x8C8A84, 0x785434};
    // The deer's hide and the cow's coat (and horns), each face of one colour; the cow's udder.
    constexpr uint32_t DeerColors[] = {0x8C6440};
    constexpr uint32_t CowColors[] = {0xC8BEA0};
    constexpr uint32_t UdderColors[] = {0xE2A096};
    // The models' light scales a face's colour by 0.55 (shade) to 1.1 (full sun), a little more in blue than in red
    // and green; a drawn pixel is such a colour within a few steps a channel.
    constexpr float MenuModelsLeastLight = 0.4f;
    constexpr float MenuModelsMostLight = 1.3f;
    constexpr float MenuModelsChannelSlack = 16.0f;

    // Whether the pixel shows one of the faces' colours in some light.
    template <size_t N>
    bool PaintedIn(uint32_t pixel, const uint32_t (&colors)[N])
    {
        const float p[3] = {static_cast<float>((pixel >> 16) & 0xFF), static_cast<float>((pixel >> 8) & 0xFF),
                            static_cast<float>(pixel & 0xFF)};
        for (uint32_t face : colors)
        {
            const float c[3] = {static_cast<float>((face >> 16) & 0xFF), static_cast<float>((face >> 8) & 0xFF),
                                static_cast<float>(face & 0xFF)};
            const float light = (p[0] * c[0] + p[1] * c[1] + p[2] * c[2]) / (c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
            bool close = light >= MenuModelsLeastLight && light <= MenuModelsMostLight;
            for (int32_t k = 0; k < 3 && close; ++k)
                close = std::fabs(p[k] - light * c[k]) <= MenuModelsChannelSlack;
            if (close)
                return true;
        }
        return false;
    }

    bool MenuModelsPainted(uint32_t pixel) { return PaintedIn(pixel, MenuModelsFaceColors); }

    class MenuSceneModelsDrawTest : public Lumivex9Test::ShownWindowOverCache
    {
    protected:
        // The sun of the side views: from the south-west, high.
        static void LightSideView(Graphics::SunLight& sun)
        {
            sun.Set(Math::Vector3::FromYawPitch(Math::Scalar(130.0f), Math::Scalar(-48.0f)),
                    Math::Vector4(0.9f, 0.86f, 0.75f, 1.0f), Math::Vector4(0.36f, 0.37f, 0.43f, 1.0f));
            sun.SetDetailId(0);
        }

        // From the +x side, 9 units away and a little above, looking across +y at the target.
        static void LookFromTheSide(GameCamera& camera, const Math::Vector3& target)
        {
            camera.SetYaw(90.0f);
            camera.SetPitch(-8.0f);
            camera.SetDistance(9.0f);
            camera.SetTarget(target);
            camera.SetPerspective(40.0f, 1.0f, 100.0f);
            camera.Update();
        }

        // The scene drawn through the camera into targets of the device's size over the unpainted colour, read back.
        std::vector<uint32_t> DrawScene(Graphics::Scene& graphics, const GameCamera& camera)
        {
            const int32_t width = _device->GetWidth();
            const int32_t height = _device->GetHeight();
            return DrawOffscreen(width, height, MenuModelsUnpainted, [&]() {
                Graphics::Renderer renderer;
                renderer.SetShaderDetail(MenuModelsShaderDetail);
                renderer.Draw(*_context, 1.0f, graphics, camera.GetCamera());
            });
        }

        // The pixel the camera projects the point to; the unpainted colour outside the picture.
        uint32_t PixelAt(const std::vector<uint32_t>& pixels, const GameCamera& camera, const Math::Vector3& point)
        {
            Math::Vector2 screen;
            if (!camera.WorldToScreen(point, screen))
                return MenuModelsUnpainted;
            const int32_t x = static_cast<int32_t>(screen.X().AsFloat());
            const int32_t y = static_cast<int32_t>(screen.Y().AsFloat());
            if (x < 0 || y < 0 || x >= _device->GetWidth() || y >= _device->GetHeight())
                return MenuModelsUnpainted;
            return pixels[static_cast<size_t>(y) * static_cast<size_t>(_device->GetWidth()) + static_cast<size_t>(x)];
        }
    };
}

// Every model of the scene shows at the point the camera projects its middle to, in the colours of its faces; the
// sky shows above the village. A model placed, scaled or projected wrongly leaves the sky or the clear colour there.
TEST_F(MenuSceneModelsDrawTest, TheVillageShowsWhereTheCameraSeesItsModels)
{
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const Object::ExternalPtr<MenuScene> scene(
        Object::ExternalPtr<MenuScene>::Cast(cache->FindOrLoad(System::Filename(L"Game/MenuScene/Scene0.rsc"))));
    ASSERT_FALSE(scene.IsNull());
    ASSERT_FALSE(scene->skyMesh.IsNull());

    Graphics::Scene graphics;
    Graphics::MeshInstance sky;
    sky.SetMesh(scene->skyMesh);
    sky.Update(System::Time());
    sky.SetDetailId(0);
    Graphics::SunLight sun;
    sun.Set(Math::Vector3::FromYawPitch(Math::Scalar(scene->lighting.sunYaw), Math::Scalar(-scene->lighting.sunPitch)),
            Math::Vector4(0.9f, 0.86f, 0.75f, 1.0f), Math::Vector4(0.36f, 0.37f, 0.43f, 1.0f));
    sun.SetDetailId(0);
    graphics.AddGlobalObject(&sun);
    graphics.AddGlobalObject(&sky);
    std::vector<std::unique_ptr<Graphics::MeshInstance>> models;
    std::vector<unsigned> handles;
    for (int32_t i = 0; i < scene->models.GetCount(); ++i)
    {
        models.push_back(std::make_unique<Graphics::MeshInstance>());
        scene->SetupModel(i, *models.back());
        handles.push_back(graphics.AddObject(models.back().get()));
    }

    GameCamera camera;
    camera.SetYaw(scene->camera.GetYaw());
    camera.SetPitch(scene->camera.GetPitch());
    camera.SetDistance(scene->camera.GetDistance());
    camera.SetTarget(scene->camera.GetTarget());
    camera.SetPerspective(40.0f, 2.0f, 512.0f);
    camera.Update();

    const int32_t width = _device->GetWidth();
    const int32_t height = _device->GetHeight();
    const std::vector<uint32_t> pixels = DrawScene(graphics, camera);

    int32_t seen = 0;
    for (int32_t i = 0; i < scene->models.GetCount(); ++i)
    {
        const MenuSceneModel& model = scene->models[i];
        Math::Vector2 screen;
        if (!camera.WorldToScreen(Math::Vector3(model.x, model.y, model.z + MenuModelsMiddleHeight), screen))
            continue;
        const int32_t x = static_cast<int32_t>(screen.X().AsFloat());
        const int32_t y = static_cast<int32_t>(screen.Y().AsFloat());
        if (x < 0 || y < 0 || x >= width || y >= height)
            continue;
        ++seen;
        const uint32_t pixel = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        EXPECT_TRUE(MenuModelsPainted(pixel)) << "model " << i << " at " << x << ", " << y << ": " << std::hex << pixel;
    }
    // The village lies in the view; the sky shows at the top middle.
    EXPECT_GE(seen, scene->models.GetCount() / 2);
    const uint32_t top = pixels[static_cast<size_t>(width) / 2];
    EXPECT_FALSE(MenuModelsPainted(top)) << std::hex << top;
    EXPECT_NE(MenuModelsUnpainted, top);

    for (unsigned handle : handles)
        graphics.RemoveObject(handle);
    graphics.RemoveGlobalObject(&sky);
    graphics.RemoveGlobalObject(&sun);
}

// The male citizen walking (animation 1, a quarter of its step: one foot ahead, the other behind) beside the house at
// its middle construction stage (walls to half their height in an open frame, no roof), seen from the side: the
// skinned figure stands where its transform puts it, its legs apart as the walk's pose has them, its head above;
// the house shows its walls low down and nothing where the finished house has its upper walls and roof.
TEST_F(MenuSceneModelsDrawTest, AWalkingCitizenAndABuildingStageShowWhereTheyStand)
{
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const Object::ExternalPtr<Graphics::GraphicsMesh> citizenMesh(Object::ExternalPtr<Graphics::GraphicsMesh>::Cast(
        cache->FindOrLoad(System::Filename(L"Models/Citizen/Citizen.rsc:male"))));
    const Object::ExternalPtr<Graphics::AnimationGroup> walks(Object::ExternalPtr<Graphics::AnimationGroup>::Cast(
        cache->FindOrLoad(System::Filename(L"Models/Citizen/Citizen.rsc:maleAnimations"))));
    const Object::ExternalPtr<Graphics::GraphicsMesh> stage(Object::ExternalPtr<Graphics::GraphicsMesh>::Cast(
        cache->FindOrLoad(System::Filename(L"Models/Building/House.rsc:stage1"))));
    ASSERT_FALSE(citizenMesh.IsNull());
    ASSERT_FALSE(walks.IsNull());
    ASSERT_FALSE(stage.IsNull());
    ASSERT_GT(walks->GetAnimationCount(), 1);

    const Math::Vector3 house(0.0f, -3.5f, 0.0f);
    Graphics::MeshInstance citizen;
    citizen.SetMesh(citizenMesh);
    citizen.SetTransform(Math::Transform());
    citizen.PlayAnimation(walks, 1, System::Time(), System::Time(), 1.0f);
    // An update poses the instance at the time reached before it, then advances: the second shows 0.25 s.
    citizen.Update(System::Time(0.25f));
    citizen.Update(System::Time());
    ASSERT_EQ(1, citizen.GetCurrentAnimationIndex());
    Graphics::MeshInstance building;
    building.SetMesh(stage);
    building.SetTransform(Math::Transform(Math::Quaternion(), house));
    building.Update(System::Time());

    Graphics::Scene graphics;
    Graphics::SunLight sun;
    LightSideView(sun);
    graphics.AddGlobalObject(&sun);
    const unsigned citizenHandle = graphics.AddObject(&citizen);
    const unsigned buildingHandle = graphics.AddObject(&building);

    // From the +x side, looking across the walk's direction (+y) at the middle between the two.
    GameCamera camera;
    LookFromTheSide(camera, Math::Vector3(0.0f, -1.6f, 0.9f));
    const std::vector<uint32_t> pixels = DrawScene(graphics, camera);

    // A side view: a step ahead and a step behind lie apart on the screen.
    Math::Vector2 ahead, behind;
    ASSERT_TRUE(camera.WorldToScreen(Math::Vector3(0.0f, 0.33f, 0.2f), ahead));
    ASSERT_TRUE(camera.WorldToScreen(Math::Vector3(0.0f, -0.33f, 0.2f), behind));
    ASSERT_GT(std::fabs(ahead.X().AsFloat() - behind.X().AsFloat()), 8.0f);

    const uint32_t head = PixelAt(pixels, camera, Math::Vector3(0.0f, 0.0f, 1.65f));
    EXPECT_TRUE(PaintedIn(head, CitizenColors)) << std::hex << head;
    const uint32_t chest = PixelAt(pixels, camera, Math::Vector3(0.0f, 0.0f, 1.35f));
    EXPECT_TRUE(PaintedIn(chest, CitizenColors)) << std::hex << chest;
    EXPECT_EQ(MenuModelsUnpainted, PixelAt(pixels, camera, Math::Vector3(0.0f, 0.0f, 2.2f)));
    // The feet apart: shins ahead and behind, nothing between them where they stand at rest.
    for (float y : {0.33f, -0.33f})
    {
        const uint32_t shin = PixelAt(pixels, camera, Math::Vector3(0.0f, y, 0.2f));
        EXPECT_TRUE(PaintedIn(shin, CitizenColors)) << y << ": " << std::hex << shin;
    }
    EXPECT_EQ(MenuModelsUnpainted, PixelAt(pixels, camera, Math::Vector3(0.0f, 0.0f, 0.2f)));

    const uint32_t wall = PixelAt(pixels, camera, house + Math::Vector3(0.0f, 0.0f, 0.35f));
    EXPECT_TRUE(PaintedIn(wall, BuildingColors)) << std::hex << wall;
    EXPECT_EQ(MenuModelsUnpainted, PixelAt(pixels, camera, house + Math::Vector3(0.0f, 0.0f, 0.95f)));
    EXPECT_EQ(MenuModelsUnpainted, PixelAt(pixels, camera, house + Math::Vector3(0.0f, 0.0f, 1.6f)));

    graphics.RemoveObject(citizenHandle);
    graphics.RemoveObject(buildingHandle);
    graphics.RemoveGlobalObject(&sun);
}

// A grown citizen of the shipped kind, its character walking by the walk's root motion, drawn twice a second of steps
// apart: where the first frame shows its chest the second shows nothing, and where the second shows it the first
// shows nothing.
TEST_F(MenuSceneModelsDrawTest, AWalkingCitizenShowsElsewhereASecondLater)
{
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const Object::ExternalPtr<ComponentDescription> kind(Object::ExternalPtr<ComponentDescription>::Cast(
        cache->FindOrLoad(System::Filename(L"Game/Citizen/Citizen.rsc"))));
    ASSERT_FALSE(kind.IsNull());

    Graphics::Scene graphics;
    Graphics::SunLight sun;
    LightSideView(sun);
    graphics.AddGlobalObject(&sun);
    SpatialIndex index(SpatialIndex::GameWorldSize);
    RunningGame::SetScene(&graphics);
    RunningGame::SetSpatialIndex(&index);

    const std::unique_ptr<ComponentEntity> citizen(new ComponentEntity(kind.Get()));
    CharacterComponent* character = citizen->GetComponent<CharacterComponent>();
    ASSERT_NE(nullptr, character);
    // A grown citizen: entering the world gives the body the size of its life stage.
    CitizenComponent* person = citizen->GetComponent<CitizenComponent>();
    ASSERT_NE(nullptr, person);
    person->Age = person->GetValues().AdultAge + 1.0f;
    citizen->GetComponent<ModelComponent>()->SetTransform(Math::Vector3(), 0.0f);
    citizen->AddToWorld();
    ASSERT_TRUE(citizen->GetComponent<ModelComponent>()->IsInScene());
    character->PlayAnimation(1, 1.0f, 1.0f);
    character->SetDirection(Math::Vector3(0.0f, 1.0f, 0.0f));
    const System::Time step(1.0f / 30.0f);
    citizen->Update(step);

    GameCamera camera;
    LookFromTheSide(camera, Math::Vector3(0.0f, 0.6f, 0.9f));
    const Math::Vector3 chest(0.0f, 0.0f, 1.35f);
    const Math::Vector3 first = character->GetPosition();
    const std::vector<uint32_t> before = DrawScene(graphics, camera);
    for (int32_t i = 0; i < 30; ++i)
        citizen->Update(step);
    const Math::Vector3 second = character->GetPosition();
    const std::vector<uint32_t> after = DrawScene(graphics, camera);

    // The walk moved it more than a body's width along +y.
    EXPECT_GT(second.AsFloat3()[1] - first.AsFloat3()[1], 0.8f);
    const uint32_t thenAtFirst = PixelAt(before, camera, first + chest);
    const uint32_t nowAtFirst = PixelAt(after, camera, first + chest);
    const uint32_t thenAtSecond = PixelAt(before, camera, second + chest);
    const uint32_t nowAtSecond = PixelAt(after, camera, second + chest);
    EXPECT_TRUE(PaintedIn(thenAtFirst, CitizenColors)) << std::hex << thenAtFirst;
    EXPECT_EQ(MenuModelsUnpainted, nowAtFirst) << std::hex << nowAtFirst;
    EXPECT_EQ(MenuModelsUnpainted, thenAtSecond) << std::hex << thenAtSecond;
    EXPECT_TRUE(PaintedIn(nowAtSecond, CitizenColors)) << std::hex << nowAtSecond;

    citizen->RemoveFromWorld();
    RunningGame::SetSpatialIndex(nullptr);
    RunningGame::SetScene(nullptr);
    graphics.RemoveGlobalObject(&sun);
}

// The animals as the game's animal kinds show them, at rest and seen from the side: a grown deer's body stands at its
// height, a newborn one (drawn at a third of its size) low down; the cow's male mesh has horns above its head and no
// udder, its female mesh of the same set an udder and no horns.
TEST_F(MenuSceneModelsDrawTest, AnimalsShowAtTheirSizeWithTheirSexesMeshes)
{
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    auto meshOf = [cache](const wchar_t* path) {
        return Object::ExternalPtr<Graphics::GraphicsMesh>(
            Object::ExternalPtr<Graphics::GraphicsMesh>::Cast(cache->FindOrLoad(System::Filename(path))));
    };
    const Object::ExternalPtr<Graphics::GraphicsMesh> deer = meshOf(L"Models/Animal/Animals.rsc:deer");
    const Object::ExternalPtr<Graphics::GraphicsMesh> bull = meshOf(L"Models/Animal/Animals.rsc:cow");
    const Object::ExternalPtr<Graphics::GraphicsMesh> cow = meshOf(L"Models/Animal/Animals.rsc:cowFemale");
    ASSERT_FALSE(deer.IsNull());
    ASSERT_FALSE(bull.IsNull());
    ASSERT_FALSE(cow.IsNull());

    GameCamera camera;
    camera.SetYaw(90.0f);
    camera.SetPitch(-8.0f);
    camera.SetDistance(6.0f);
    camera.SetTarget(Math::Vector3(0.0f, 0.0f, 0.7f));
    camera.SetPerspective(40.0f, 1.0f, 100.0f);
    camera.Update();
    Graphics::SunLight sun;
    sun.Set(Math::Vector3::FromYawPitch(Math::Scalar(130.0f), Math::Scalar(-48.0f)), Math::Vector4(0.9f, 0.86f, 0.75f, 1.0f),
            Math::Vector4(0.36f, 0.37f, 0.43f, 1.0f));
    sun.SetDetailId(0);
    // One animal at the origin, drawn alone at the scale.
    auto draw = [&](const Object::ExternalPtr<Graphics::GraphicsMesh>& mesh, float scale) {
        Graphics::MeshInstance animal;
        animal.SetMesh(mesh);
        animal.SetTransform(Math::Transform());
        animal.SetVisualScale(Math::Vector4(scale, scale, scale, scale));
        animal.Update(System::Time());
        Graphics::Scene graphics;
        graphics.AddGlobalObject(&sun);
        const unsigned handle = graphics.AddObject(&animal);
        std::vector<uint32_t> pixels = DrawScene(graphics, camera);
        graphics.RemoveObject(handle);
        graphics.RemoveGlobalObject(&sun);
        return pixels;
    };

    // The deer's body spans heights 0.5 to 1 over 0.5 units either way along its length.
    const std::vector<uint32_t> grown = draw(deer, 1.0f);
    const uint32_t body = PixelAt(grown, camera, Math::Vector3(0.0f, -0.2f, 0.75f));
    EXPECT_TRUE(PaintedIn(body, DeerColors)) << std::hex << body;
    EXPECT_EQ(MenuModelsUnpainted, PixelAt(grown, camera, Math::Vector3(0.0f, -0.2f, 0.25f)));
    const std::vector<uint32_t> young = draw(deer, 0.33f);
    const uint32_t small = PixelAt(young, camera, Math::Vector3(0.0f, -0.07f, 0.25f));
    EXPECT_TRUE(PaintedIn(small, DeerColors)) << std::hex << small;
    EXPECT_EQ(MenuModelsUnpainted, PixelAt(young, camera, Math::Vector3(0.0f, -0.2f, 0.75f)));

    // The cow's horns rise 1.21 to 1.43 over its head 0.7 to 0.75 ahead; the udder hangs at 0.44 to 0.55 behind.
    const Math::Vector3 horns(0.0f, 0.725f, 1.32f);
    const Math::Vector3 udder(0.0f, -0.26f, 0.5f);
    const std::vector<uint32_t> male = draw(bull, 1.0f);
    const std::vector<uint32_t> female = draw(cow, 1.0f);
    const uint32_t maleHorns = PixelAt(male, camera, horns);
    EXPECT_TRUE(PaintedIn(maleHorns, CowColors)) << std::hex << maleHorns;
    EXPECT_EQ(MenuModelsUnpainted, PixelAt(male, camera, udder));
    EXPECT_EQ(MenuModelsUnpainted, PixelAt(female, camera, horns));
    const uint32_t femaleUdder = PixelAt(female, camera, udder);
    EXPECT_TRUE(PaintedIn(femaleUdder, UdderColors)) << std::hex << femaleUdder;
    for (const std::vector<uint32_t>* pixels : {&male, &female})
    {
        const uint32_t coat = PixelAt(*pixels, camera, Math::Vector3(0.0f, 0.0f, 0.8f));
        EXPECT_TRUE(PaintedIn(coat, CowColors)) << std::hex << coat;
    }
}
