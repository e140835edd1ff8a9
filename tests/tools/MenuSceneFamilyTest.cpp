#include "tools/BuilderFixture.h"

#include "application/MenuScene.h"
#include "world/terrain/Terrain.h"

#include "graphics/GraphicsMesh.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    class MenuSceneSources : public BuilderFixture::Scratch
    {
    protected:
        // A generator of one 32-tile size and a mesh ("Model/Hut.rsc") of one painted material.
        void PutWorld()
        {
            Put(L"World/Generator.rsc",
                "<TerrainGenerator selectable=\"false\">\n"
                "  <Size mapSize=\"32\" flatCount=\"2\" erosionDrops=\"2000\" lakeCountMax=\"0\"/>\n"
                "</TerrainGenerator>\n");
            Put(L"Look/Paint.rsc", "<Resources><Material id=\"material\"/>\n"
                                   "<MaterialInstance id=\"paint\" material=\":material\"/></Resources>");
            Put(L"Model/Hut.rsc", "<GraphicsMesh boundsMin=\"-1 -1 0\" boundsMax=\"1 1 2\"><Node name=\"Root\"/>\n"
                                  "<Skin><Material instance=\"Look/Paint.rsc:paint\"/></Skin></GraphicsMesh>\n");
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
}
