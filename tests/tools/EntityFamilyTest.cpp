// The data builder's families of entity kinds and their descriptions, made with the game's classes and read back
// through the engine's cache.
#include "tools/BuilderFixture.h"

#include "entity/AmbientEmitterComponent.h"
#include "entity/AmbientEnvironmentComponent.h"
#include "entity/AnimAudioEvent.h"
#include "entity/ComponentDescription.h"
#include "entity/DecalComponent.h"
#include "entity/FloorComponent.h"
#include "entity/StorageDisplayComponent.h"
#include "entity/TerraformComponent.h"
#include "entity/HighlightComponent.h"
#include "entity/MapDescription.h"
#include "entity/ModelDescription.h"
#include "entity/MultiObjectComponent.h"
#include "entity/ParticleComponent.h"
#include "entity/StatusIconComponent.h"
#include "entity/UIComponent.h"
#include "entity/ZoneComponent.h"
#include "graphics/AnimationGroup.h"
#include "graphics/EdgeMesh.h"
#include "graphics/MaterialInstance.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/ParticleSystem.h"
#include "audio/SoundEffect.h"
#include "ui/DialogController.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    // Fixture for the tests below. Each one writes its sources with Put, and the loading tests
    // then run Build, open a cache on the output folder and fetch the made resources with
    // LoadBuilt, while the failing test hands each broken source to BuildRefused. The game sources
    // point into the shared Model/Hut.rsc, so PutModelParts has to run before a build in every
    // test.
    struct EntitySources : BuilderFixture::Scratch
    {
        // A mesh and an animation group for the models, and a table that is neither.
        void PutModelParts()
        {
            // The ids are the contract with the tests: they name these resources as
            // "Model/Hut.rsc:wood" and so on, and some expected messages quote the same paths. A
            // path that starts with a colon stays within its own file, so the mesh and the puff
            // share the wood instance, which in turn uses the material. The bad-source cases also
            // use these parts as targets of the wrong type, so changing a part's type changes
            // which message appears.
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
                                  "  <EdgeMesh id=\"edges\"/>\n"
                                  "  <ParticleSystem id=\"puff\" material=\":wood\"/>\n"
                                  "  <SoundBuffer id=\"beep\"><Instrument name=\"t\"><Partial ratio=\"1\" amplitude=\"0.5\"/>\n"
                                  "    </Instrument><Part instrument=\"t\">A4:0.05</Part></SoundBuffer>\n"
                                  "  <SoundEffect id=\"chime\"><Row start=\"0\"><Alternative buffer=\":beep\"/></Row>\n"
                                  "  </SoundEffect>\n"
                                  "</Resources>\n");
        }
    };
}

// An entity kind lists its descriptions in order; each description's fields arrive as written, the others keep the
// class's defaults; a footprint's rows end with one separator each.
TEST_F(EntitySources, KindsAndTheirDescriptionsLoadAsTheGameReadsThem)
{
    // The model set in the next source points at this file's mesh and motions, so both files must
    // be in place before the build resolves the paths.
    PutModelParts();
    // The first ComponentDescription has no id, so the file's bare path loads it, while the others
    // need ":id" after the path. It names its descriptions before they are defined further down,
    // so this also covers references that point forward. Flags are written both as "true" and as
    // "1", and both spellings must read as set.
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
    // One run builds both source files. A failed build ends the test here with the run's text in
    // the report, since the loads below would have nothing meaningful to read.
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    // Opened only after the build has filled the output folder, and kept in scope to the end of
    // the test because the LoadBuilt calls go on to the last lines.
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const ComponentDescription* kind = LoadBuilt<ComponentDescription>(L"Game/Hut.rsc");
    const ModelDescription* model = LoadBuilt<ModelDescription>(L"Game/Hut.rsc:model");
    const MapDescription* map = LoadBuilt<MapDescription>(L"Game/Hut.rsc:map");
    const ZoneDescription* zone = LoadBuilt<ZoneDescription>(L"Game/Hut.rsc:zone");
    const FloorDescription* floor = LoadBuilt<FloorDescription>(L"Game/Hut.rsc:floor");
    // These are assertions rather than expectations because the pointers are dereferenced from
    // here on; a resource that did not load must end the test instead of crashing it.
    ASSERT_NE(nullptr, kind);
    ASSERT_NE(nullptr, model);
    ASSERT_NE(nullptr, map);
    ASSERT_NE(nullptr, zone);
    ASSERT_NE(nullptr, floor);
    EXPECT_EQ(2, kind->updateGroup);
    // The count is asserted before the list is indexed, so a short list ends the test rather than
    // being read past its end.
    ASSERT_EQ(4, kind->descriptions.GetCount());
    // The pointers are compared as the common base type, which is what the list holds. Equal
    // pointers show that the path in the list and the direct load lead to one and the same object,
    // not to two equal copies. The four positions follow the order of the <Description> elements:
    // model, map, zone, floor.
    EXPECT_EQ(static_cast<const Description*>(model), kind->descriptions[0].Get());
    EXPECT_EQ(static_cast<const Description*>(map), kind->descriptions[1].Get());
    EXPECT_EQ(static_cast<const Description*>(zone), kind->descriptions[2].Get());
    EXPECT_EQ(static_cast<const Description*>(floor), kind->descriptions[3].Get());

    // Loaded by its own path to serve as the expected target of the model set's mesh references.
    const Graphics::GraphicsMesh* mesh = LoadBuilt<Graphics::GraphicsMesh>(L"Model/Hut.rsc:mesh");
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(2, model->modelSets.GetCount());
    EXPECT_EQ(LoadBuilt<Graphics::AnimationGroup>(L"Model/Hut.rsc:motions"), model->modelSets[0].animationGroup.Get());
    // Both <Mesh> elements name the same mesh, and two entries are expected: a repeated path keeps
    // its own place, so the positions of the meshes after it do not shift.
    ASSERT_EQ(2, model->modelSets[0].meshes.GetCount());
    EXPECT_EQ(mesh, model->modelSets[0].meshes[1].Get());
    // The empty <ModelSet/> is kept as entry 1, with a null animation group and no meshes.
    // Dropping it would leave one set and move any later set to another index.
    EXPECT_TRUE(model->modelSets[1].animationGroup.IsNull());
    EXPECT_EQ(0, model->modelSets[1].meshes.GetCount());
    EXPECT_EQ(1, model->defaultModelSet);
    // -1 has to pass through as a number; the word "none" in the same attribute is refused in the
    // bad-source cases.
    EXPECT_EQ(-1, model->defaultMeshVariant);
    EXPECT_TRUE(model->randomModelSet);

    EXPECT_EQ(4u, map->tileType);
    // The source text begins with a line break, indents its rows and has a blank line between
    // them. What arrives is only the two rows of three cells, "#_." and "###", each followed by
    // one line break, the last row included. Indentation and blank lines therefore count neither
    // as cells nor as rows.
    EXPECT_EQ(System::String(L"#_.\n###\n"), map->footprint);
    EXPECT_TRUE(map->occupyOnAdd);
    EXPECT_TRUE(map->noOccupancy);
    EXPECT_TRUE(map->showOnMinimap);
    // The eight hex digits arrive as one unsigned value, with the leading FF kept as the top byte.
    EXPECT_EQ(0xFF806040u, map->minimapColour.AsUInt());
    const MapDescription* plain = LoadBuilt<MapDescription>(L"Game/Hut.rsc:plain");
    ASSERT_NE(nullptr, plain);
    // A freshly constructed object supplies the expected tile type and colour, so these two checks
    // follow the class if its defaults change. The empty footprint and the two false flags are
    // fixed here instead, and a change of those defaults would fail the test.
    const MapDescription defaults;
    EXPECT_EQ(defaults.tileType, plain->tileType);
    EXPECT_TRUE(plain->footprint.IsEmpty());
    EXPECT_FALSE(plain->occupyOnAdd);
    EXPECT_FALSE(plain->showOnMinimap);
    EXPECT_EQ(defaults.minimapColour.AsUInt(), plain->minimapColour.AsUInt());

    EXPECT_TRUE(floor->floorOnAdd);
    // The source gives no floorMesh, and a reference left out must load as null rather than fail
    // the build.
    EXPECT_TRUE(floor->floorMesh.IsNull());
    // A kind with neither attributes nor children is valid. Its group is the class's NoUpdateGroup
    // value and its list is empty, which keeps "no group given" apart from a group that was
    // written, such as the 2 above.
    const ComponentDescription* empty = LoadBuilt<ComponentDescription>(L"Game/Hut.rsc:empty");
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(ComponentDescription::NoUpdateGroup, empty->updateGroup);
    EXPECT_EQ(0, empty->descriptions.GetCount());
}

// Particle effects, ambient sounds and animation sound events: fields as written, the rest the class's defaults.
TEST_F(EntitySources, ParticleAndSoundDescriptionsLoadAsTheGameReadsThem)
{
    PutModelParts();
    // The two emitters are a pair: the first sets every attribute that is checked below, the
    // second only the required particle, so the second shows the defaults. The landscapes split
    // their fields in the same way, one matching by tile types and the other by entity kind. The
    // second landscape names ":kind" ahead of its definition.
    Put(L"Game/Fire.rsc",
        "<Resources>\n"
        "  <ParticleDescription>\n"
        "    <Emitter particle=\"Model/Hut.rsc:puff\" attachName=\"Chimney\" followAttach=\"true\" startOnAdd=\"true\"\n"
        "             occupancyControlled=\"true\" atFootprint=\"true\" warmUpTime=\"2\" fadeTime=\"0.5\"/>\n"
        "    <Emitter particle=\"Model/Hut.rsc:puff\"/>\n"
        "  </ParticleDescription>\n"
        "  <AmbientEmitterDescription id=\"emitter\" playAtStart=\"false\">\n"
        "    <Sound path=\"Model/Hut.rsc:chime\"/><Sound path=\"Model/Hut.rsc:chime\"/>\n"
        "  </AmbientEmitterDescription>\n"
        "  <AmbientEnvironmentDescription id=\"land\" warmTemperature=\"50\">\n"
        "    <Landscape tileTypes=\"0x180\" warmSound=\"Model/Hut.rsc:chime\" weight=\"3\"/>\n"
        "    <Landscape entityKind=\":kind\" coldSound=\"Model/Hut.rsc:chime\"/>\n"
        "  </AmbientEnvironmentDescription>\n"
        "  <ComponentDescription id=\"kind\"><Description path=\":emitter\"/></ComponentDescription>\n"
        "  <AnimAudioEvent id=\"step\" sound=\"Model/Hut.rsc:chime\" probability=\"0.25\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const ParticleDescription* particles = LoadBuilt<ParticleDescription>(L"Game/Fire.rsc");
    // Loaded as a ParticleSystem but held as the base type Particle, because that is the type an
    // emitter's reference is compared as. The message for a wrong target likewise asks for a
    // Particle.
    const Graphics::Particle* puff = LoadBuilt<Graphics::ParticleSystem>(L"Model/Hut.rsc:puff");
    const Audio::SoundEffect* chime = LoadBuilt<Audio::SoundEffect>(L"Model/Hut.rsc:chime");
    ASSERT_NE(nullptr, particles);
    ASSERT_NE(nullptr, puff);
    ASSERT_NE(nullptr, chime);
    ASSERT_EQ(2, particles->emitters.GetCount());
    const ParticleEmitter& first = particles->emitters[0];
    EXPECT_EQ(puff, first.particle.Get());
    EXPECT_EQ(System::String(L"Chimney"), first.attachName);
    // All four flags must be set for this to hold. A failure does not tell which one was lost, so
    // look at the emitter's attributes one by one.
    EXPECT_TRUE(first.followAttach && first.startOnAdd && first.occupancyControlled && first.atFootprint);
    // The attributes are plain numbers of seconds and arrive as System::Time, so "2" must equal
    // Time(2.0f) and "0.5" must equal Time(0.5f).
    EXPECT_EQ(System::Time(2.0f), first.warmUpTime);
    EXPECT_EQ(System::Time(0.5f), first.fadeTime);
    const ParticleEmitter& second = particles->emitters[1];
    EXPECT_TRUE(second.attachName.IsEmpty());
    // The negated "or" holds only if each of the four flags is false, so a single default that
    // turned true would fail it.
    EXPECT_FALSE(second.followAttach || second.startOnAdd || second.occupancyControlled || second.atFootprint);
    EXPECT_EQ(System::Time(), second.fadeTime);
    EXPECT_TRUE(particles->emitterPoints.IsNull());

    const AmbientEmitterDescription* emitter = LoadBuilt<AmbientEmitterDescription>(L"Game/Fire.rsc:emitter");
    ASSERT_NE(nullptr, emitter);
    // The same sound is listed twice and must give two entries; the check on entry 1 shows that
    // the repeat is resolved like the first.
    ASSERT_EQ(2, emitter->sounds.GetCount());
    EXPECT_EQ(chime, emitter->sounds[1].Get());
    EXPECT_FALSE(emitter->playAtStart);

    const AmbientEnvironmentDescription* land = LoadBuilt<AmbientEnvironmentDescription>(L"Game/Fire.rsc:land");
    ASSERT_NE(nullptr, land);
    // Only warmTemperature is written, so 32 is the default of the cold end and 50 comes from the
    // source. The builder refuses equal values for the two, which means a source that sets just
    // one of them must not land on the other's default.
    EXPECT_EQ(32.0f, land->coldTemperature);
    EXPECT_EQ(50.0f, land->warmTemperature);
    ASSERT_EQ(2, land->landscapes.GetCount());
    // Hex is accepted and the value is kept whole: 0x180 is 0x100 plus 0x80, so two bits are set
    // and both must survive.
    EXPECT_EQ(0x180u, land->landscapes[0].tileTypes);
    EXPECT_EQ(chime, land->landscapes[0].warmSound.Get());
    EXPECT_TRUE(land->landscapes[0].coldSound.IsNull());
    EXPECT_EQ(3, land->landscapes[0].weight);
    // The second landscape gives no tile types and no weight, so it shows the defaults of 0 and 1,
    // beside the 3 written on the first.
    EXPECT_EQ(0u, land->landscapes[1].tileTypes);
    // The entity kind must be the very object that its own path loads, although the landscape
    // refers to it from earlier in the same file.
    EXPECT_EQ(LoadBuilt<ComponentDescription>(L"Game/Fire.rsc:kind"), land->landscapes[1].entityKind.Get());
    EXPECT_EQ(1, land->landscapes[1].weight);

    const AnimAudioEvent* step = LoadBuilt<AnimAudioEvent>(L"Game/Fire.rsc:step");
    ASSERT_NE(nullptr, step);
    EXPECT_EQ(chime, step->sound.Get());
    EXPECT_EQ(0.25f, step->probability);
}

// Status icons, outlines, composites, panels and toolbar buttons: fields as written, the rest the class's defaults.
TEST_F(EntitySources, PresentationDescriptionsLoadAsTheGameReadsThem)
{
    PutModelParts();
    // Every resource here has an id, so each load below needs the full "file:id" path. The second
    // icon description and the empty <Variant/> and <ModelSet/> elements are there to show what
    // arrives when nothing is written.
    Put(L"Game/Show.rsc",
        "<Resources>\n"
        "  <StatusIconDescription id=\"icons\" iconSize=\"0.5\" screenSizeIcons=\"true\"/>\n"
        "  <StatusIconDescription id=\"plainIcons\"/>\n"
        "  <HighlightDescription id=\"highlight\" outlineMaterial=\"Model/Hut.rsc:wood\">\n"
        "    <ModelSet><Variant mesh=\"Model/Hut.rsc:edges\"/><Variant/></ModelSet>\n"
        "    <ModelSet/>\n"
        "  </HighlightDescription>\n"
        "  <MultiObjectDescription id=\"composite\"/>\n"
        "  <UIDescription id=\"panel\" defaultPage=\"2\" controlCount=\"3\">\n"
        "    <Controller class=\"DialogController\" element=\"tabs\"/>\n"
        "  </UIDescription>\n"
        "  <ToolbarDescription id=\"toolbar\" textTable=\"Model/Hut.rsc:texts\" iconName=\"Hut\" nameKey=\"name\"\n"
        "                      secondTextKey=\"second\" tooltipKey=\"tip\" buildLimit=\"1\" spareValue=\"7\">\n"
        "    <Message key=\"here\"/><Message key=\"not\"/>\n"
        "  </ToolbarDescription>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const StatusIconDescription* icons = LoadBuilt<StatusIconDescription>(L"Game/Show.rsc:icons");
    const StatusIconDescription* plainIcons = LoadBuilt<StatusIconDescription>(L"Game/Show.rsc:plainIcons");
    const HighlightDescription* highlight = LoadBuilt<HighlightDescription>(L"Game/Show.rsc:highlight");
    const MultiObjectDescription* composite = LoadBuilt<MultiObjectDescription>(L"Game/Show.rsc:composite");
    const UIDescription* panel = LoadBuilt<UIDescription>(L"Game/Show.rsc:panel");
    const ToolbarDescription* toolbar = LoadBuilt<ToolbarDescription>(L"Game/Show.rsc:toolbar");
    ASSERT_NE(nullptr, icons);
    ASSERT_NE(nullptr, plainIcons);
    ASSERT_NE(nullptr, highlight);
    // The composite has no attributes in its source, so loading at all is the whole check for it.
    ASSERT_NE(nullptr, composite);
    ASSERT_NE(nullptr, panel);
    ASSERT_NE(nullptr, toolbar);
    EXPECT_EQ(0.5f, icons->iconSize);
    EXPECT_TRUE(icons->screenSizeIcons);
    // Without attributes the icon size is 1 and not 0; the builder refuses 0, as the bad-source
    // cases show.
    EXPECT_EQ(1.0f, plainIcons->iconSize);
    EXPECT_FALSE(plainIcons->screenSizeIcons);
    EXPECT_TRUE(plainIcons->iconSheet.IsNull());

    ASSERT_EQ(2, highlight->outlineMeshes.GetCount());
    // The outline meshes are a list of lists: the outer index is the <ModelSet>, the inner one the
    // <Variant>. So [0][0] is the edge mesh, [0][1] is the empty variant and [1] is the empty set.
    ASSERT_EQ(2, highlight->outlineMeshes[0].GetCount());
    EXPECT_EQ(LoadBuilt<Graphics::EdgeMesh>(L"Model/Hut.rsc:edges"), highlight->outlineMeshes[0][0].Get());
    // An empty <Variant/> stays in the list as a null mesh. It holds its index, so a variant after
    // it would keep its number.
    EXPECT_TRUE(highlight->outlineMeshes[0][1].IsNull());
    EXPECT_EQ(0, highlight->outlineMeshes[1].GetCount());
    EXPECT_EQ(LoadBuilt<Graphics::MaterialInstance>(L"Model/Hut.rsc:wood"), highlight->outlineMaterial.Get());
    EXPECT_TRUE(highlight->outlineMaterial2.IsNull());

    EXPECT_EQ(2, panel->defaultPage);
    EXPECT_EQ(3, panel->controlCount);
    ASSERT_EQ(1, panel->controllers.GetCount());
    // The class is written by name in the source but arrives as a type id, so the check is against
    // the class's own TypeId. The cast brings the stored value to the same unsigned type for the
    // comparison.
    EXPECT_EQ(UI::DialogController::TypeId(), static_cast<uint32_t>(panel->controllers[0].controllerType));
    EXPECT_EQ(System::String(L"tabs"), panel->controllers[0].elementName);
    EXPECT_TRUE(panel->controllers[0].content.IsNull());

    EXPECT_EQ(LoadBuilt<UI::StringTable>(L"Model/Hut.rsc:texts"), toolbar->textTable.Get());
    EXPECT_EQ(System::String(L"Hut"), toolbar->iconName);
    EXPECT_EQ(System::String(L"second"), toolbar->secondTextKey);
    EXPECT_EQ(System::String(L"tip"), toolbar->tooltipKey);
    // The two keys keep the order of their <Message> elements; reading entry 1 would catch a
    // reversed list as well as a lost one.
    ASSERT_EQ(2, toolbar->messageKeys.GetCount());
    EXPECT_EQ(System::String(L"not"), toolbar->messageKeys[1]);
    EXPECT_EQ(1, toolbar->buildLimit);
    EXPECT_EQ(7, toolbar->spareValue);
}

// Broken sources stop the build at their file and line.
// A decal's materials and mappings arrive in order with its numbers and flags; a terraform's masks; a storage display
// has no fields.
TEST_F(EntitySources, GroundDescriptionsLoadAsTheGameReadsThem)
{
    PutModelParts();
    // One material stands beside two mappings, so the two lists are filled independently and need
    // not match in length. The terraform masks are written once in hex and once in decimal to
    // cover both notations.
    Put(L"Game/Yard.rsc",
        "<Resources>\n"
        "  <DecalDescription id=\"decal\" initialOpacity=\"0.5\" autotile=\"true\" topLayer=\"true\"\n"
        "                    mappingScale=\"4\">\n"
        "    <Material path=\"Model/Hut.rsc:wood\"/>\n"
        "    <Mapping uMin=\"0.25\" vMin=\"0.5\" uMax=\"0.75\" vMax=\"1\"/>\n"
        "    <Mapping/>\n"
        "  </DecalDescription>\n"
        "  <DecalDescription id=\"plainDecal\"/>\n"
        "  <TerraformDescription id=\"terraform\" fillTileTypes=\"0x414\" digTileTypes=\"4\"/>\n"
        "  <StorageDisplayDescription id=\"display\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const DecalDescription* decal = LoadBuilt<DecalDescription>(L"Game/Yard.rsc:decal");
    ASSERT_NE(nullptr, decal);
    EXPECT_EQ(0.5f, decal->initialOpacity);
    EXPECT_TRUE(decal->autotile);
    EXPECT_TRUE(decal->topLayer);
    EXPECT_EQ(4.0f, decal->mappingScale);
    ASSERT_EQ(1, decal->materials.GetCount());
    EXPECT_EQ(LoadBuilt<Graphics::MaterialInstance>(L"Model/Hut.rsc:wood"), decal->materials[0].Get());
    ASSERT_EQ(2, decal->mappings.GetCount());
    // Each of the four bounds has its own value (0.25, 0.5, 0.75 and 1), so bounds that were
    // swapped on the way would show.
    EXPECT_EQ(0.25f, decal->mappings[0].uMin);
    EXPECT_EQ(0.5f, decal->mappings[0].vMin);
    EXPECT_EQ(0.75f, decal->mappings[0].uMax);
    EXPECT_EQ(1.0f, decal->mappings[0].vMax);
    // The empty <Mapping/> becomes a full-range entry that begins at 0 and ends at 1, not a
    // mapping of zero size.
    EXPECT_EQ(0.0f, decal->mappings[1].uMin);
    EXPECT_EQ(1.0f, decal->mappings[1].vMax);
    const DecalDescription* plainDecal = LoadBuilt<DecalDescription>(L"Game/Yard.rsc:plainDecal");
    ASSERT_NE(nullptr, plainDecal);
    // Opacity and mapping scale default to 1, so a plain decal differs from the one above, which
    // writes 0.5 and 4.
    EXPECT_EQ(1.0f, plainDecal->initialOpacity);
    EXPECT_EQ(1.0f, plainDecal->mappingScale);
    EXPECT_EQ(0, plainDecal->materials.GetCount());

    const TerraformDescription* terraform = LoadBuilt<TerraformDescription>(L"Game/Yard.rsc:terraform");
    ASSERT_NE(nullptr, terraform);
    // 0x414 is 0x400 plus 0x10 plus 0x4, so the mask must arrive with three bits set, while the
    // dig mask has just the last of them.
    EXPECT_EQ(0x414u, terraform->fillTileTypes);
    EXPECT_EQ(4u, terraform->digTileTypes);
    EXPECT_TRUE(terraform->fillMesh.IsNull());
    // This description has no fields to compare, so a load that does not return null is the full
    // check. An attribute on it is refused in the bad-source cases.
    EXPECT_NE(nullptr, LoadBuilt<StorageDisplayDescription>(L"Game/Yard.rsc:display"));
}

// Each case is a small source with one thing wrong and the message it must bring. The cases run in
// one test, each from emptied folders, so neither files nor results of one case reach the next.
TEST_F(EntitySources, BadEntitySourcesFailWithTheirFileAndLine)
{
    struct Case
    {
        // The whole text of E.rsc. Its line breaks are part of the test: they put the faulty
        // element or attribute on the line that the expected message names.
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
        {"<DecalDescription>\n<Material/></DecalDescription>", L"src/E.rsc(2): a <Material> without its \"path\""},
        {"<DecalDescription>\n<Material path=\"Model/Hut.rsc:mesh\"/></DecalDescription>",
         L"src/E.rsc(2): the resource \"Model/Hut.rsc:mesh\" is a GraphicsMesh, not a MaterialInstance"},
        {"<DecalDescription\n mappingScale=\"inf\"/>", L"src/E.rsc(2): bad value of \"mappingScale\""},
        {"<DecalDescription>\n<Ring/></DecalDescription>",
         L"src/E.rsc(2): unknown element <Ring> in <DecalDescription>"},
        {"<TerraformDescription\n fillMesh=\"Model/Hut.rsc:mesh\"/>",
         L"src/E.rsc(2): the resource \"Model/Hut.rsc:mesh\" is a GraphicsMesh, not a PickingMesh"},
        {"<StorageDisplayDescription\n slots=\"4\"/>",
         L"src/E.rsc(2): unknown attribute \"slots\" on <StorageDisplayDescription>"},
        {"<ParticleDescription>\n<Emitter/></ParticleDescription>",
         L"src/E.rsc(2): a <Emitter> without its \"particle\""},
        {"<ParticleDescription>\n<Emitter particle=\"Model/Hut.rsc:wood\"/></ParticleDescription>",
         L"src/E.rsc(2): the resource \"Model/Hut.rsc:wood\" is a MaterialInstance, not a Particle"},
        {"<ParticleDescription>\n<Emitter particle=\"Model/Hut.rsc:puff\"\n fadeTime=\"-1\"/></ParticleDescription>",
         L"src/E.rsc(3): bad value of \"fadeTime\" on <Emitter>: must be 0 seconds or more"},
        {"<ParticleDescription>\n<Emitter particle=\"Model/Hut.rsc:puff\"\n warmUpTime=\"61\"/></ParticleDescription>",
         L"src/E.rsc(3): bad value of \"warmUpTime\" on <Emitter>: must be 0 to 60 seconds"},
        {"<ParticleDescription\n emitterPoints=\"Model/Hut.rsc:mesh\"/>",
         L"src/E.rsc(2): the resource \"Model/Hut.rsc:mesh\" is a GraphicsMesh, not a PointList"},
        {"<AmbientEmitterDescription>\n<Sound path=\"Model/Hut.rsc:beep\"/></AmbientEmitterDescription>",
         L"src/E.rsc(2): the resource \"Model/Hut.rsc:beep\" is a SoundBuffer, not a SoundEffect"},
        {"<AmbientEmitterDescription>\n<Sound/></AmbientEmitterDescription>",
         L"src/E.rsc(2): a <Sound> without its \"path\""},
        {"<AmbientEnvironmentDescription\n coldTemperature=\"40\" warmTemperature=\"40\"><Landscape/>"
         "</AmbientEnvironmentDescription>",
         L"src/E.rsc(2): bad value of \"warmTemperature\" on <AmbientEnvironmentDescription>: must differ"},
        {"<AmbientEnvironmentDescription\n/>", L"src/E.rsc(1): an AmbientEnvironmentDescription without a <Landscape>"},
        {"<AmbientEnvironmentDescription>\n<Landscape\n weight=\"heavy\"/></AmbientEnvironmentDescription>",
         L"src/E.rsc(3): bad value of \"weight\""},
        {"<AmbientEnvironmentDescription>\n<Landscape entityKind=\"Model/Hut.rsc:chime\"/>"
         "</AmbientEnvironmentDescription>",
         L"src/E.rsc(2): the resource \"Model/Hut.rsc:chime\" is a SoundEffect, not a ComponentDescription"},
        {"<AnimAudioEvent\n/>", L"src/E.rsc(1): a <AnimAudioEvent> without its \"sound\""},
        {"<StatusIconDescription\n iconSize=\"0\"/>",
         L"src/E.rsc(2): bad value of \"iconSize\" on <StatusIconDescription>: must be above 0"},
        {"<StatusIconDescription\n iconSheet=\"Model/Hut.rsc:texts\"/>",
         L"src/E.rsc(2): the resource \"Model/Hut.rsc:texts\" is a StringTable, not a SpriteSheet"},
        {"<HighlightDescription>\n<Variant/></HighlightDescription>",
         L"src/E.rsc(2): unknown element <Variant> in <HighlightDescription>"},
        {"<HighlightDescription>\n<ModelSet>\n<Variant mesh=\"Model/Hut.rsc:mesh\"/></ModelSet></HighlightDescription>",
         L"src/E.rsc(3): the resource \"Model/Hut.rsc:mesh\" is a GraphicsMesh, not a EdgeMesh"},
        {"<MultiObjectDescription>\n<Piece/></MultiObjectDescription>",
         L"src/E.rsc(2): unknown element <Piece> in <MultiObjectDescription>"},
        {"<UIDescription\n controlCount=\"1025\"/>", L"src/E.rsc(2): bad value of \"controlCount\""},
        {"<UIDescription>\n<Controller class=\"ComponentEntity\"/></UIDescription>",
         L"src/E.rsc(2): bad value of \"class\" on <Controller>: \"ComponentEntity\" is not a dialog controller class"},
        {"<UIDescription>\n<Controller class=\"ToolUI\"/></UIDescription>",
         L"src/E.rsc(2): bad value of \"class\" on <Controller>: a window's ToolUI belongs to its dialog, not to its "
         L"panels"},
        {"<UIDescription>\n<Controller class=\"NoSuchController\"/></UIDescription>",
         L"src/E.rsc(2): bad value of \"class\" on <Controller>: \"NoSuchController\" is not a dialog controller"},
        {"<ToolbarDescription\n buildLimit=\"-2\"/>", L"src/E.rsc(2): bad value of \"buildLimit\""},
        {"<ToolbarDescription>\n<Message/>\n<Note/></ToolbarDescription>",
         L"src/E.rsc(3): unknown element <Note> in <ToolbarDescription>"},
        {"<AnimAudioEvent sound=\"Model/Hut.rsc:chime\"\n probability=\"1.5\"/>",
         L"src/E.rsc(2): bad value of \"probability\" on <AnimAudioEvent>: must lie from 0 to 1"},
    };
    // A new case needs only an entry in the table. It must break one rule at a time, since the
    // comparison is with the first message and an earlier fault would hide the intended one.
    for (const Case& c : cases)
    {
        // Clearing comes first in each round and takes the model parts with it, so they are
        // written again before the case's own file. In the other order the references to
        // Model/Hut.rsc would have no target, and the wrong-type cases would report something
        // else.
        ClearFolders();
        PutModelParts();
        // The name is fixed because the expected messages begin with "src/E.rsc" and the line in
        // brackets.
        Put(L"E.rsc", c.source);
        BuildRefused(c.message);
    }
}
