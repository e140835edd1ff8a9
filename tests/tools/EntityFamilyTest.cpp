// The data builder's families of entity kinds and their descriptions, made with the game's classes and read back
// through the engine's cache.
#include "tools/BuilderFixture.h"

#include "entity/ComponentDescription.h"
#include "entity/FloorComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelDescription.h"
#include "entity/ZoneComponent.h"
#include "graphics/AnimationGroup.h"
#include "graphics/GraphicsMesh.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    struct EntitySources : BuilderFixture::Scratch
    {
        // A mesh and an animation group for the models, and a table that is neither.
        void PutModelParts()
        {
            Put(L"Model/Hut.rsc", "<Resources>\n"
                                  "  <Material id=\"material\"/>\n"
                                  "  <MaterialInstance id=\"wood\" material=\":material\"/>\n"
                                  "  <GraphicsMesh id=\"mesh\" name=\"Hut\"><Node name=\"Root\"/>\n"
                                  "    <Skin><Material instance=\":wood\"/></Skin></GraphicsMesh>\n"
                                  "  <AnimationGroup id=\"motions\">\n"
                                  "    <Animation name=\"Sway\" endFrame=\"20\" rate=\"4\">\n"
                                  "      <Key/><Key/><Key/></Animation>\n"
                                  "  </AnimationGroup>\n"
                                  "  <StringTable id=\"texts\"/>\n"
                                  "</Resources>\n");
        }
    };
}

// An entity kind lists its descriptions in order; each description's fields arrive as written, the others keep the
// class's defaults; a footprint's rows end with one separator each.
TEST_F(EntitySources, KindsAndTheirDescriptionsLoadAsTheGameReadsThem)
{
    PutModelParts();
    Put(L"Game/Hut.rsc",
        "<Resources>\n"
        "  <ComponentDescription updateGroup=\"2\">\n"
        "    <Description path=\":model\"/><Description path=\":map\"/>\n"
        "    <Description path=\":zone\"/><Description path=\":floor\"/>\n"
        "  </ComponentDescription>\n"
        "  <ModelDescription id=\"model\" defaultModelSet=\"1\" defaultMeshVariant=\"-1\" randomModelSet=\"true\">\n"
        "    <ModelSet animationGroup=\"Model/Hut.rsc:motions\">\n"
        "      <Mesh path=\"Model/Hut.rsc:mesh\"/><Mesh path=\"Model/Hut.rsc:mesh\"/>\n"
        "    </ModelSet>\n"
        "    <ModelSet/>\n"
        "  </ModelDescription>\n"
        "  <MapDescription id=\"map\" tileType=\"4\" occupyOnAdd=\"true\" noOccupancy=\"1\" showOnMinimap=\"true\"\n"
        "                  minimapColour=\"0xFF806040\">\n"
        "    <Footprint>\n"
        "      #_.\n"
        "\n"
        "      ###\n"
        "    </Footprint>\n"
        "  </MapDescription>\n"
        "  <MapDescription id=\"plain\"/>\n"
        "  <ZoneDescription id=\"zone\"/>\n"
        "  <FloorDescription id=\"floor\" floorOnAdd=\"true\"/>\n"
        "  <ComponentDescription id=\"empty\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const ComponentDescription* kind = LoadBuilt<ComponentDescription>(L"Game/Hut.rsc");
    const ModelDescription* model = LoadBuilt<ModelDescription>(L"Game/Hut.rsc:model");
    const MapDescription* map = LoadBuilt<MapDescription>(L"Game/Hut.rsc:map");
    const ZoneDescription* zone = LoadBuilt<ZoneDescription>(L"Game/Hut.rsc:zone");
    const FloorDescription* floor = LoadBuilt<FloorDescription>(L"Game/Hut.rsc:floor");
    ASSERT_NE(nullptr, kind);
    ASSERT_NE(nullptr, model);
    ASSERT_NE(nullptr, map);
    ASSERT_NE(nullptr, zone);
    ASSERT_NE(nullptr, floor);
    EXPECT_EQ(2, kind->updateGroup);
    ASSERT_EQ(4, kind->descriptions.GetCount());
    EXPECT_EQ(static_cast<const Description*>(model), kind->descriptions[0].Get());
    EXPECT_EQ(static_cast<const Description*>(map), kind->descriptions[1].Get());
    EXPECT_EQ(static_cast<const Description*>(zone), kind->descriptions[2].Get());
    EXPECT_EQ(static_cast<const Description*>(floor), kind->descriptions[3].Get());

    const Graphics::GraphicsMesh* mesh = LoadBuilt<Graphics::GraphicsMesh>(L"Model/Hut.rsc:mesh");
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(2, model->modelSets.GetCount());
    EXPECT_EQ(LoadBuilt<Graphics::AnimationGroup>(L"Model/Hut.rsc:motions"), model->modelSets[0].animationGroup.Get());
    ASSERT_EQ(2, model->modelSets[0].meshes.GetCount());
    EXPECT_EQ(mesh, model->modelSets[0].meshes[1].Get());
    EXPECT_TRUE(model->modelSets[1].animationGroup.IsNull());
    EXPECT_EQ(0, model->modelSets[1].meshes.GetCount());
    EXPECT_EQ(1, model->defaultModelSet);
    EXPECT_EQ(-1, model->defaultMeshVariant);
    EXPECT_TRUE(model->randomModelSet);

    EXPECT_EQ(4u, map->tileType);
    EXPECT_EQ(System::String(L"#_.\n###\n"), map->footprint);
    EXPECT_TRUE(map->occupyOnAdd);
    EXPECT_TRUE(map->noOccupancy);
    EXPECT_TRUE(map->showOnMinimap);
    EXPECT_EQ(0xFF806040u, map->minimapColour.AsUInt());
    const MapDescription* plain = LoadBuilt<MapDescription>(L"Game/Hut.rsc:plain");
    ASSERT_NE(nullptr, plain);
    const MapDescription defaults;
    EXPECT_EQ(defaults.tileType, plain->tileType);
    EXPECT_TRUE(plain->footprint.IsEmpty());
    EXPECT_FALSE(plain->occupyOnAdd);
    EXPECT_FALSE(plain->showOnMinimap);
    EXPECT_EQ(defaults.minimapColour.AsUInt(), plain->minimapColour.AsUInt());

    EXPECT_TRUE(floor->floorOnAdd);
    EXPECT_TRUE(floor->floorMesh.IsNull());
    const ComponentDescription* empty = LoadBuilt<ComponentDescription>(L"Game/Hut.rsc:empty");
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(ComponentDescription::NoUpdateGroup, empty->updateGroup);
    EXPECT_EQ(0, empty->descriptions.GetCount());
}

// Broken sources stop the build at their file and line.
TEST_F(EntitySources, BadEntitySourcesFailWithTheirFileAndLine)
{
    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    const Case cases[] = {
        {"<ComponentDescription\n updateGroup=\"5\"/>",
         L"src/E.rsc(2): bad value of \"updateGroup\" on <ComponentDescription>: 5 is not an update group"},
        {"<ComponentDescription updateGroup=\"7\"/>", L"src/E.rsc(1): bad value of \"updateGroup\""},
        {"<ComponentDescription>\n<Description/></ComponentDescription>",
         L"src/E.rsc(2): a <Description> without its \"path\""},
        {"<ComponentDescription>\n<Description path=\"Model/Hut.rsc:texts\"/></ComponentDescription>",
         L"src/E.rsc(2): the resource \"Model/Hut.rsc:texts\" is a StringTable, not a Description"},
        {"<ComponentDescription>\n<Part path=\":x\"/></ComponentDescription>",
         L"src/E.rsc(2): unknown element <Part> in <ComponentDescription>"},
        {"<ModelDescription\n defaultMeshVariant=\"none\"/>", L"src/E.rsc(2): bad value of \"defaultMeshVariant\""},
        {"<ModelDescription>\n<ModelSet>\n<Mesh/></ModelSet></ModelDescription>",
         L"src/E.rsc(3): a <Mesh> without its \"path\""},
        {"<ModelDescription>\n<ModelSet animationGroup=\"Model/Hut.rsc:mesh\"/></ModelDescription>",
         L"src/E.rsc(2): the resource \"Model/Hut.rsc:mesh\" is a GraphicsMesh"},
        {"<ModelDescription>\n<ModelSet>\n<Mesh path=\"Model/Hut.rsc:motions\"/></ModelSet></ModelDescription>",
         L"src/E.rsc(3): the resource \"Model/Hut.rsc:motions\" is a AnimationGroup"},
        {"<ModelDescription>\n<Mesh path=\"Model/Hut.rsc:mesh\"/></ModelDescription>",
         L"src/E.rsc(2): unknown element <Mesh> in <ModelDescription>"},
        {"<MapDescription\n tileType=\"12\"/>", L"src/E.rsc(2): bad value of \"tileType\""},
        {"<MapDescription\n footprint=\"###\"/>",
         L"src/E.rsc(2): unknown attribute \"footprint\" on <MapDescription>"},
        {"<MapDescription>\n<Footprint>\n##\n###\n</Footprint></MapDescription>",
         L"src/E.rsc(2): footprint rows of unequal widths: 2 and 3"},
        {"<MapDescription>\n<Footprint/>\n<Footprint/></MapDescription>",
         L"src/E.rsc(3): unknown element <Footprint> in <MapDescription>"},
        {"<MapDescription>\n<Footprint rows=\"2\"/></MapDescription>",
         L"src/E.rsc(2): unknown attribute \"rows\" on <Footprint>"},
        {"<ZoneDescription>\n<Zone/></ZoneDescription>", L"src/E.rsc(2): unknown element <Zone> in <ZoneDescription>"},
        {"<ZoneDescription\n blocking=\"true\"/>",
         L"src/E.rsc(2): unknown attribute \"blocking\" on <ZoneDescription>"},
        {"<FloorDescription\n floorMesh=\"Model/Hut.rsc:mesh\"/>",
         L"src/E.rsc(2): the resource \"Model/Hut.rsc:mesh\" is a GraphicsMesh, not a PickingMesh"},
        {"<FloorDescription floorOnAdd=\"soon\"/>", L"src/E.rsc(1): bad value of \"floorOnAdd\""},
    };
    for (const Case& c : cases)
    {
        ClearFolders();
        PutModelParts();
        Put(L"E.rsc", c.source);
        BuildRefused(c.message);
    }
}
