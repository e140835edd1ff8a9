#include "tools/BuilderFixture.h"

#include "application/MenuScene.h"
#include "world/terrain/Terrain.h"
#include "world/terrain/TerrainGenerator.h"
#include "world/terrain/TerrainVertex.h"

#include "graphics/GraphicsMesh.h"
#include "graphics/MaterialInstance.h"
#include "audio/SoundEffect.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
    // Ground a model may stand on slopes by less than about 25 degrees.
    constexpr float MenuSceneGentleSlope = 0.9f;
    // Water vertices hold positions x 48.
    constexpr float MenuSceneWaterUnits = 48.0f;

    // Whether the point lies under one of the water surfaces' triangles.
    bool MenuSceneInWater(const Terrain& terrain, const Collection::Array<WaterPart>& parts, float x, float y)
    {
        for (int32_t p = 0; p < parts.GetCount(); ++p)
        {
            const WaterPart& part = parts[p];
            for (int32_t i = 0; i + 2 < part.indexCount; i += 3)
            {
                float corners[3][2];
                for (int32_t k = 0; k < 3; ++k)
                {
                    const TerrainVertex& vertex =
                        terrain.GetWaterVertices()[part.baseVertex + terrain.GetWaterIndices()[part.startIndex + i + k]];
                    corners[k][0] = vertex.x / MenuSceneWaterUnits;
                    corners[k][1] = vertex.y / MenuSceneWaterUnits;
                }
                bool negative = false;
                bool positive = false;
                for (int32_t k = 0; k < 3; ++k)
                {
                    const float* a = corners[k];
                    const float* b = corners[(k + 1) % 3];
                    const float side = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
                    negative = negative || side < 0.0f;
                    positive = positive || side > 0.0f;
                }
                if (!(negative && positive))
                    return true;
            }
        }
        return false;
    }

    class MenuSceneSources : public BuilderFixture::Scratch
    {
    protected:
        // A generator of one 32-tile size whose ground is painted, and a mesh ("Model/Hut.rsc") of the painted
        // material.
        void PutWorld()
        {
            Put(L"World/Generator.rsc",
                "<TerrainGenerator selectable=\"false\" groundMaterial=\"Look/Paint.rsc:paint\">\n"
                "  <Size mapSize=\"32\" flatCount=\"2\" erosionDrops=\"2000\" lakeCountMax=\"0\"/>\n"
                "</TerrainGenerator>\n");
            Put(L"Look/Paint.rsc", "<Resources><Material id=\"material\"/>\n"
                                   "<MaterialInstance id=\"paint\" material=\":material\"/></Resources>");
            Put(L"Model/Hut.rsc", "<GraphicsMesh boundsMin=\"-1 -1 0\" boundsMax=\"1 1 2\"><Node name=\"Root\"/>\n"
                                  "<Skin><Material instance=\"Look/Paint.rsc:paint\"/></Skin></GraphicsMesh>\n");
        }
    };

    // The data the build made, loaded through the cache from the program's data folder; released afterwards.
    class MenuSceneData : public testing::Test
    {
    protected:
        void TearDown() override
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
        }
    };
}

// The scene is made with the game's own classes: the generator's terrain, the camera over the ground, lighting and
// season values, and the models standing on the ground, sharing one entry per mesh.
TEST_F(MenuSceneSources, ASceneIsMadeFromItsGeneratorAndPlacesItsModelsOnTheGround)
{
    PutWorld();
    Put(L"Scene/Town.rsc",
        "<MenuScene generator=\"World/Generator.rsc\" seed=\"7\" cameraYaw=\"30\" cameraPitch=\"-25\"\n"
        "    cameraDistance=\"20\" cameraTarget=\"1 2 0.5\" fogStart=\"60\" sunColor=\"0xff102030\"\n"
        "    seasonValues=\"0.5 0.25\">\n"
        "  <Model mesh=\"Model/Hut.rsc\" x=\"3\" y=\"-2\" heading=\"45\" scale=\"1 2 3\"/>\n"
        "  <Model mesh=\"Model/Hut.rsc\" x=\"-4\" y=\"5\"/>\n"
        "</MenuScene>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const MenuScene* scene = BuilderFixture::LoadBuilt<MenuScene>(L"Scene/Town.rsc");
    ASSERT_NE(nullptr, scene);
    const Terrain* terrain = scene->GetTerrain();
    ASSERT_NE(nullptr, terrain);
    EXPECT_EQ(64, terrain->GetExtent());
    EXPECT_EQ(BuilderFixture::LoadBuilt<Graphics::MaterialInstance>(L"Look/Paint.rsc:paint"), terrain->GetMaterial().Get());
    // The game's generator, loaded from what the build made of the same source, builds the same ground from the seed.
    TerrainGenerator* generator = const_cast<TerrainGenerator*>(BuilderFixture::LoadBuilt<TerrainGenerator>(L"World/Generator.rsc"));
    ASSERT_NE(nullptr, generator);
    Terrain expected;
    ASSERT_TRUE(expected.Build(*generator, 0, 7));
    ASSERT_EQ(expected.GetHeights().GetCount(), terrain->GetHeights().GetCount());
    bool same = true;
    for (int32_t i = 0; i < expected.GetHeights().GetCount(); ++i)
        same = same && expected.GetHeights()[i] == terrain->GetHeights()[i];
    EXPECT_TRUE(same);
    EXPECT_EQ(expected.GetRiverLines().GetCount(), terrain->GetRiverLines().GetCount());
    EXPECT_EQ(30.0f, scene->camera.GetYaw());
    EXPECT_EQ(-25.0f, scene->camera.GetPitch());
    EXPECT_EQ(20.0f, scene->camera.GetDistance());
    EXPECT_EQ(terrain->GetHeight(Math::Vector3(1.0f, 2.0f, 0.0f)) + 0.5f, scene->camera.GetTarget().Z().AsFloat());
    EXPECT_EQ(60.0f, scene->lighting.fogStart);
    EXPECT_EQ(0xff102030u, scene->lighting.sunColor.AsUInt());
    EXPECT_EQ(0xff595965u, scene->lighting.ambientColor.AsUInt());
    EXPECT_EQ(0.25f, scene->seasonValues.AsFloat4()[1]);
    EXPECT_TRUE(scene->skyMesh.IsNull());

    const Graphics::GraphicsMesh* hut = BuilderFixture::LoadBuilt<Graphics::GraphicsMesh>(L"Model/Hut.rsc");
    ASSERT_NE(nullptr, hut);
    ASSERT_EQ(1, scene->meshes.GetCount());
    EXPECT_EQ(hut, scene->meshes[0].Get());
    ASSERT_EQ(2, scene->models.GetCount());
    const MenuSceneModel& first = scene->models[0];
    EXPECT_EQ(0, first.meshIndex);
    EXPECT_EQ(0, scene->models[1].meshIndex);
    EXPECT_EQ(3.0f, first.x);
    EXPECT_EQ(terrain->GetHeight(Math::Vector3(3.0f, -2.0f, 0.0f)), first.z);
    EXPECT_EQ(45.0f, first.heading);
    EXPECT_EQ(3.0f, first.scaleZ);
    EXPECT_EQ(1.0f, scene->models[1].scaleY);
}

TEST_F(MenuSceneSources, ScenesWithoutAGeneratorOrWithAnUnknownSizeAreRefused)
{
    PutWorld();
    Put(L"Scene/Town.rsc", "<MenuScene>\n<Model mesh=\"Model/Hut.rsc\"/>\n</MenuScene>\n");
    BuildRefused(L"src/Scene/Town.rsc(1): the scene needs a terrain generator");

    Put(L"Scene/Town.rsc", "<MenuScene generator=\"World/Generator.rsc\">\n<House/>\n</MenuScene>\n");
    BuildRefused(L"src/Scene/Town.rsc(2)");

    Put(L"Scene/Town.rsc", "<MenuScene generator=\"Model/Hut.rsc\"/>\n");
    BuildRefused(L"src/Scene/Town.rsc(1)");

    Put(L"Scene/Town.rsc", "<MenuScene generator=\"World/Generator.rsc\" size=\"1\"/>\n");
    BuildRefused(L"src/Scene/Town.rsc(1): the terrain generator has no size 1");

    Put(L"Scene/Town.rsc", "<MenuScene generator=\"World/Generator.rsc\">\n<Model x=\"1\"/>\n</MenuScene>\n");
    BuildRefused(L"src/Scene/Town.rsc(2): a model needs a mesh");

    Put(L"Scene/Town.rsc", "<MenuScene generator=\"World/Generator.rsc\"\n sky=\"Look/Paint.rsc:paint\"/>\n");
    BuildRefused(L"src/Scene/Town.rsc(2): the resource \"Look/Paint.rsc:paint\" is a MaterialInstance, not a GraphicsMesh");
}

// The shipped scene behind the main menu, as the build made it: the River Valley's smallest map with its materials,
// the sky dome, the village's houses and trees standing on gentle ground out of the water, each model's mesh among
// the scene's.
TEST_F(MenuSceneData, TheShippedSceneLoadsWithItsTerrainSkyAndModels)
{
    const MenuScene* scene = BuilderFixture::LoadBuilt<MenuScene>(L"Game/MenuScene/Scene0.rsc");
    ASSERT_NE(nullptr, scene);
    const Terrain* terrain = scene->GetTerrain();
    ASSERT_NE(nullptr, terrain);
    EXPECT_EQ(128, terrain->GetMapSize());
    ASSERT_TRUE(terrain->GetMaterial().IsValid());
    EXPECT_EQ(BuilderFixture::LoadBuilt<Graphics::MaterialInstance>(L"Material/Terrain/Ground.rsc"),
              terrain->GetMaterial().Get());
    EXPECT_GT(terrain->GetRiverParts().GetCount(), 0);
    EXPECT_EQ(0, terrain->GetDecals().GetCount());
    ASSERT_TRUE(scene->skyMesh.IsValid());
    EXPECT_EQ(BuilderFixture::LoadBuilt<Graphics::GraphicsMesh>(L"Models/Sky/SkyMesh.rsc"), scene->skyMesh.Get());

    ASSERT_GE(scene->meshes.GetCount(), 2);
    for (int32_t i = 0; i < scene->meshes.GetCount(); ++i)
        EXPECT_TRUE(scene->meshes[i].IsValid()) << i;
    ASSERT_GE(scene->models.GetCount(), 6);
    for (int32_t i = 0; i < scene->models.GetCount(); ++i)
    {
        const MenuSceneModel& model = scene->models[i];
        EXPECT_GE(model.meshIndex, 0) << i;
        EXPECT_LT(model.meshIndex, scene->meshes.GetCount()) << i;
        Math::Vector3 normal;
        const float ground = terrain->GetHeight(Math::Vector3(model.x, model.y, 0.0f), &normal);
        EXPECT_EQ(ground, model.z) << i;
        EXPECT_GT(normal.Z().AsFloat(), MenuSceneGentleSlope) << i;
        EXPECT_FALSE(MenuSceneInWater(*terrain, terrain->GetRiverParts(), model.x, model.y)) << i;
        EXPECT_FALSE(MenuSceneInWater(*terrain, terrain->GetLakeParts(), model.x, model.y)) << i;
    }
    // The camera looks down on the village from inside the map.
    EXPECT_LT(scene->camera.GetPitch(), 0.0f);
    const Math::Vector3& target = scene->camera.GetTarget();
    EXPECT_LT(std::fabs(target.X().AsFloat()), terrain->GetMapSize() / 2.0f);
    EXPECT_LT(std::fabs(target.Y().AsFloat()), terrain->GetMapSize() / 2.0f);
}

// The list the menu loads so that what it shows stays cached while it runs: every entry loads, the menu music among
// them.
TEST_F(MenuSceneData, TheMenuResourcesListLoadsEveryEntry)
{
    const Object::ExternalPtr<Object::ExternalList> list{System::Filename(L"Game/MenuResources.rsc")};
    ASSERT_TRUE(list.IsValid());
    ASSERT_GT(list->GetResourceCount(), 0);
    for (int32_t i = 0; i < list->GetResourceCount(); ++i)
        EXPECT_TRUE(list->GetResource<Object::External>(i).IsValid()) << i;
    EXPECT_TRUE(list->Find(System::Filename(L"Audio/Music/Menu.rsc"), Audio::SoundEffect::TypeId()).IsValid());
}
