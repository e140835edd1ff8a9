// The data builder's families of natural resources, growth, spawning and fruit, made with the game's classes and
// read back through the engine's cache.
#include "tools/BuilderFixture.h"

#include "entity/ComponentDescription.h"
#include "world/nature/FruitComponent.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/nature/SpawnComponent.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    using NatureSources = BuilderFixture::Scratch;

    // A kind that grows, one that does not, and a table that is no kind.
    const char* const NatureKinds = "<Resources>\n"
                                    "  <ComponentDescription id=\"bush\"><Description path=\":growth\"/>"
                                    "</ComponentDescription>\n"
                                    "  <GrowthDescription id=\"growth\"/>\n"
                                    "  <ComponentDescription id=\"pile\"/>\n"
                                    "  <StringTable id=\"texts\"/>\n"
                                    "</Resources>\n";
}

// Every field arrives as written; absent ones keep the class's defaults.
TEST_F(NatureSources, NatureDescriptionsLoadAsTheGameReadsThem)
{
    // Game/Tree.rsc names the pile and the bush of this file by their full paths, so both sources
    // belong to the same build.
    Put(L"Game/Kinds.rsc", NatureKinds);
    // The first description has no id and is loaded below by the bare file name; the others need
    // their id after a colon. Within one description, number fields of the same type get different
    // values, so two fields written in the wrong order would show up.
    Put(L"Game/Tree.rsc",
        "<Resources>\n"
        "  <NaturalResourceDescription dropTemplate=\"Game/Kinds.rsc:pile\" noisePersistence=\"0.5\"\n"
        "    noiseOctaves=\"3\" noiseScale=\"12\" noiseThreshold=\"0.25\" density=\"0.75\" minHeight=\"1\"\n"
        "    maxHeight=\"9\" minFlatness=\"0.9\" noiseModelSets=\"true\" modelNoisePersistence=\"2\"\n"
        "    modelNoiseOctaves=\"5\" modelNoiseScale=\"6\" modelNoiseThreshold=\"0.125\" randomModelSetChance=\"7\"\n"
        "    scatterRadius=\"0.3\" animated=\"true\" gatherTime=\"8\" fellTime=\"2.5\" gatherKind=\"3\"/>\n"
        "  <NaturalResourceDescription id=\"plain\"/>\n"
        "  <GrowthDescription id=\"growth\" lifespan=\"5\" lifespanVariation=\"1\" monthsToGrow=\"36\"\n"
        "    temperatureSensitive=\"true\" idealTemperature=\"65\" temperatureRange=\"45\" unusedFlag=\"true\"\n"
        "    sameKindFertility=\"0.9\" fertility=\"1.1\" spreads=\"true\" spreadRadius=\"3\" spreadInterval=\"4\"\n"
        "    spreadChance=\"5\" spreadMinAmount=\"0.75\" maxNeighbours=\"2\" maxSameNeighbours=\"1\" minScale=\"0.1\"\n"
        "    animatedScale=\"true\"/>\n"
        "  <SpawnDescription id=\"spawn\">\n"
        "    <Entry template=\"Game/Kinds.rsc:bush\" minAmount=\"0.2\" maxAmount=\"1\"/>\n"
        "    <Entry template=\"Game/Kinds.rsc:bush\"/>\n"
        "  </SpawnDescription>\n"
        "  <FruitDescription id=\"fruit\" monthsToRipen=\"2\" idealTemperature=\"70\" temperatureRange=\"15\"\n"
        "    fruitTemplate=\"Game/Kinds.rsc:pile\"/>\n"
        "</Resources>\n");
    // A failed run stops the test here and prints the builder's own text, which tells more than
    // the null pointers that would follow.
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const ComponentDescription* pile = LoadBuilt<ComponentDescription>(L"Game/Kinds.rsc:pile");
    const ComponentDescription* bush = LoadBuilt<ComponentDescription>(L"Game/Kinds.rsc:bush");
    const NaturalResourceDescription* resource = LoadBuilt<NaturalResourceDescription>(L"Game/Tree.rsc");
    const NaturalResourceDescription* plain = LoadBuilt<NaturalResourceDescription>(L"Game/Tree.rsc:plain");
    const GrowthDescription* growth = LoadBuilt<GrowthDescription>(L"Game/Tree.rsc:growth");
    const SpawnDescription* spawn = LoadBuilt<SpawnDescription>(L"Game/Tree.rsc:spawn");
    const FruitDescription* fruit = LoadBuilt<FruitDescription>(L"Game/Tree.rsc:fruit");
    // These stop the test before a missing resource is read through. The checks after them are
    // mostly expectations, so one run can report several wrong fields.
    ASSERT_NE(nullptr, pile);
    ASSERT_NE(nullptr, resource);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, growth);
    ASSERT_NE(nullptr, spawn);
    ASSERT_NE(nullptr, fruit);

    // The reference was written as a path and must lead to the same object that the cache gives
    // for the pile.
    EXPECT_EQ(pile, resource->dropTemplate.Get());
    EXPECT_EQ(0.5f, resource->noisePersistence);
    EXPECT_EQ(3.0f, resource->noiseOctaves);
    EXPECT_EQ(12.0f, resource->noiseScale);
    EXPECT_EQ(0.25f, resource->noiseThreshold);
    EXPECT_EQ(0.75f, resource->density);
    EXPECT_EQ(1.0f, resource->minHeight);
    EXPECT_EQ(9.0f, resource->maxHeight);
    EXPECT_EQ(0.9f, resource->minFlatness);
    EXPECT_TRUE(resource->noiseModelSets);
    EXPECT_EQ(2.0f, resource->modelNoisePersistence);
    EXPECT_EQ(5.0f, resource->modelNoiseOctaves);
    EXPECT_EQ(6.0f, resource->modelNoiseScale);
    EXPECT_EQ(0.125f, resource->modelNoiseThreshold);
    EXPECT_EQ(7, resource->randomModelSetChance);
    EXPECT_EQ(0.3f, resource->scatterRadius);
    EXPECT_TRUE(resource->animated);
    // The source gives plain numbers for times. They are compared as System::Time values, and 2.5
    // below shows that a fraction survives.
    EXPECT_EQ(System::Time(8.0f), resource->gatherTime);
    EXPECT_EQ(System::Time(2.5f), resource->fellTime);
    EXPECT_EQ(3, resource->gatherKind);
    // The expected defaults come from a freshly made object instead of fixed numbers. A new
    // default in the class therefore does not break this test, while a builder that writes a value
    // of its own does.
    const NaturalResourceDescription defaults;
    // A reference that the source leaves out arrives as null, not as a link to an empty name.
    EXPECT_TRUE(plain->dropTemplate.IsNull());
    EXPECT_EQ(defaults.density, plain->density);
    EXPECT_EQ(defaults.gatherKind, plain->gatherKind);
    EXPECT_EQ(defaults.gatherTime, plain->gatherTime);

    EXPECT_EQ(5.0f, growth->lifespan);
    EXPECT_EQ(1.0f, growth->lifespanVariation);
    EXPECT_EQ(36.0f, growth->monthsToGrow);
    // With this flag set the temperature range matters: the refusal cases below show that a
    // sensitive plant may not have a range of -1.
    EXPECT_TRUE(growth->temperatureSensitive);
    EXPECT_EQ(65.0f, growth->idealTemperature);
    EXPECT_EQ(45.0f, growth->temperatureRange);
    EXPECT_TRUE(growth->unusedFlag);
    EXPECT_EQ(0.9f, growth->sameKindFertility);
    EXPECT_EQ(1.1f, growth->fertility);
    // A plant that spreads needs its interval and chance from the source as well. Leaving the
    // interval out is an error, as one of the cases below shows.
    EXPECT_TRUE(growth->spreads);
    EXPECT_EQ(3, growth->spreadRadius);
    EXPECT_EQ(4, growth->spreadInterval);
    EXPECT_EQ(5, growth->spreadChance);
    EXPECT_EQ(0.75f, growth->spreadMinAmount);
    EXPECT_EQ(2, growth->maxNeighbours);
    EXPECT_EQ(1, growth->maxSameNeighbours);
    EXPECT_EQ(0.1f, growth->minScale);
    EXPECT_TRUE(growth->animatedScale);

    // Both entries name the same bush and both are kept, in the order of the source. The count is
    // asserted first because the entries are then read by index.
    ASSERT_EQ(2, spawn->entries.GetCount());
    EXPECT_EQ(bush, spawn->entries[0].kind.Get());
    EXPECT_EQ(0.2f, spawn->entries[0].minAmount);
    EXPECT_EQ(1.0f, spawn->entries[0].maxAmount);
    // The second entry gives no amounts, and its maximum arrives as 0.
    EXPECT_EQ(0.0f, spawn->entries[1].maxAmount);

    EXPECT_EQ(2.0f, fruit->monthsToRipen);
    EXPECT_EQ(70.0f, fruit->idealTemperature);
    EXPECT_EQ(15.0f, fruit->temperatureRange);
    // The pile serves both as a drop and as a fruit. Unlike a spawned kind, neither use asks that
    // it have a growth description.
    EXPECT_EQ(pile, fruit->fruitTemplate.Get());
}

// Sources the game could not run, or that name the wrong things, stop the build at their file and line.
TEST_F(NatureSources, BadNatureSourcesFailWithTheirFileAndLine)
{
    struct Case
    {
        // The sources break lines inside or after the opening tag, so the fault lies on a known
        // line.
        std::string source;
        std::wstring message;  // the start of the first message
    };
    const Case cases[] = {
        {"<NaturalResourceDescription\n dropTemplate=\"Game/Kinds.rsc:texts\"/>",
         L"src/E.rsc(2): the resource \"Game/Kinds.rsc:texts\" is a StringTable, not a ComponentDescription"},
        {"<NaturalResourceDescription\n gatherKind=\"axe\"/>", L"src/E.rsc(2): bad value of \"gatherKind\""},
        {"<NaturalResourceDescription>\n<Noise/></NaturalResourceDescription>",
         L"src/E.rsc(2): unknown element <Noise> in <NaturalResourceDescription>"},
        {"<GrowthDescription\n monthsToGrow=\"0\"/>", L"src/E.rsc(2): bad value of \"monthsToGrow\""},
        {"<GrowthDescription temperatureSensitive=\"true\"\n temperatureRange=\"-1\"/>",
         L"src/E.rsc(2): bad value of \"temperatureRange\""},
        {"<GrowthDescription spreads=\"true\"\n spreadChance=\"2\"/>",
         L"src/E.rsc(1): bad value of \"spreadInterval\""},
        {"<GrowthDescription spreads=\"true\" spreadInterval=\"2\"\n spreadChance=\"0\"/>",
         L"src/E.rsc(2): bad value of \"spreadChance\""},
        {"<GrowthDescription\n spreadRadius=\"-1\"/>", L"src/E.rsc(2): bad value of \"spreadRadius\""},
        {"<SpawnDescription>\n<Entry minAmount=\"1\"/></SpawnDescription>",
         L"src/E.rsc(2): an <Entry> without its \"template\""},
        {"<SpawnDescription>\n<Entry template=\"Game/Kinds.rsc:pile\"/></SpawnDescription>",
         L"src/E.rsc(2): the spawned kind \"Game/Kinds.rsc:pile\" has no growth"},
        {"<SpawnDescription>\n<Kind/></SpawnDescription>", L"src/E.rsc(2): unknown element <Kind> in <SpawnDescription>"},
        {"<FruitDescription\n monthsToRipen=\"0\" temperatureRange=\"1\"/>",
         L"src/E.rsc(2): bad value of \"monthsToRipen\""},
        {"<FruitDescription\n/>", L"src/E.rsc(1): bad value of \"temperatureRange\""},
    };
    for (const Case& c : cases)
    {
        // Each case starts from empty folders, so the message can only come from the two sources
        // put below.
        ClearFolders();
        // The kinds are needed again after the clearing. Without them a case naming the texts or
        // the pile would fail on an absent resource, before its type or its growth is looked at.
        Put(L"Game/Kinds.rsc", NatureKinds);
        Put(L"E.rsc", c.source);
        BuildRefused(c.message);
    }
}
