// The data builder's families of animals, wild animals, herds, populations and livestock, made with the game's classes
// and read back through the engine's cache.
#include "tools/BuilderFixture.h"

#include "entity/ComponentDescription.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/HerdComponent.h"
#include "world/animals/LivestockComponent.h"
#include "world/animals/PopulationComponent.h"
#include "world/animals/WildAnimalComponent.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    using AnimalSources = BuilderFixture::Scratch;

    // An animal kind, a herd kind, a kind of neither and a table that is no kind.
    const char* const AnimalKinds = "<Resources>\n"
                                    "  <ComponentDescription id=\"deer\"><Description path=\":animal\"/>"
                                    "<Description path=\":wild\"/></ComponentDescription>\n"
                                    "  <AnimalDescription id=\"animal\"/>\n"
                                    "  <WildAnimalDescription id=\"wild\"/>\n"
                                    "  <ComponentDescription id=\"herd\"><Description path=\":herding\"/>"
                                    "</ComponentDescription>\n"
                                    "  <HerdDescription id=\"herding\" animalTemplate=\"Game/Kinds.rsc:deer\""
                                    " areaSize=\"4\"/>\n"
                                    "  <ComponentDescription id=\"pile\"/>\n"
                                    "  <StringTable id=\"texts\"/>\n"
                                    "</Resources>\n";
}

// Every field arrives as written; absent ones keep the class's defaults.
TEST_F(AnimalSources, AnimalDescriptionsLoadAsTheGameReadsThem)
{
    // Deer.rsc points into this file by path and id, as in "Game/Kinds.rsc:deer", so its herd,
    // population, drop and livestock references resolve only when the kinds are built in the same
    // run.
    Put(L"Game/Kinds.rsc", AnimalKinds);
    // The first description has no id and is loaded by the file's path alone, while the others
    // need ":" and their id. "plain" and "defaults" give no attributes, so what they load with is
    // what the class starts with.
    Put(L"Game/Deer.rsc",
        "<Resources>\n"
        "  <AnimalDescription roamSize=\"7\" pastureArea=\"6\" lifespan=\"10\" lifespanVariation=\"2\"\n"
        "    adultAge=\"2.5\" breedInterval=\"1.5\" unusedValue=\"0.25\" turnsWhenIdle=\"false\">\n"
        "    <Drop template=\"Game/Kinds.rsc:pile\"/>\n"
        "    <Drop template=\"Game/Kinds.rsc:deer\"/>\n"
        "  </AnimalDescription>\n"
        "  <AnimalDescription id=\"plain\"/>\n"
        "  <WildAnimalDescription id=\"wild\"/>\n"
        "  <HerdDescription id=\"herd\" animalTemplate=\"Game/Kinds.rsc:deer\" maxCount=\"8\" minCount=\"3\"\n"
        "    moveInterval=\"2\" moveIntervalVariation=\"1.5\" areaSize=\"12\" breedInterval=\"6\"/>\n"
        "  <PopulationDescription id=\"population\" name=\"Deer\" blockSize=\"4\" herdRegionSize=\"16\"\n"
        "    habitatMask=\"0x4\" blockingMask=\"0x3\" blockedByObjects=\"false\" blockCapacity=\"6\" regrowth=\"2\"\n"
        "    unusedCount=\"3\" rescan=\"true\" herdTemplate=\"Game/Kinds.rsc:herd\"/>\n"
        "  <PopulationDescription id=\"defaults\"/>\n"
        "  <LivestockDescription id=\"livestock\" productTemplate=\"Game/Kinds.rsc:pile\" productInterval=\"2.5\"/>\n"
        "</Resources>\n");
    // Stops here on a failed build, with the builder's messages as the failure text, since every
    // load below needs the output files.
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    // Must stand before the first LoadBuilt, because it points the engine's data directory at the
    // scratch output. The loaded pointers are good only while it lives: its destructor cleans the
    // cache and puts the old directory back.
    BuilderFixture::CacheOnOutput cache(Output(L""));
    // The three kinds are loaded for their addresses. A reference read from Deer.rsc has to lead
    // to the very same cached object, so the checks below compare pointers and not contents.
    const ComponentDescription* pile = LoadBuilt<ComponentDescription>(L"Game/Kinds.rsc:pile");
    const ComponentDescription* deer = LoadBuilt<ComponentDescription>(L"Game/Kinds.rsc:deer");
    const ComponentDescription* herdKind = LoadBuilt<ComponentDescription>(L"Game/Kinds.rsc:herd");
    const AnimalDescription* animal = LoadBuilt<AnimalDescription>(L"Game/Deer.rsc");
    const AnimalDescription* plain = LoadBuilt<AnimalDescription>(L"Game/Deer.rsc:plain");
    const WildAnimalDescription* wild = LoadBuilt<WildAnimalDescription>(L"Game/Deer.rsc:wild");
    const HerdDescription* herd = LoadBuilt<HerdDescription>(L"Game/Deer.rsc:herd");
    const PopulationDescription* population = LoadBuilt<PopulationDescription>(L"Game/Deer.rsc:population");
    const PopulationDescription* defaults = LoadBuilt<PopulationDescription>(L"Game/Deer.rsc:defaults");
    const LivestockDescription* livestock = LoadBuilt<LivestockDescription>(L"Game/Deer.rsc:livestock");
    // LoadBuilt gives null when a resource does not load as the type asked for, and all but the
    // wild animal are dereferenced below.
    ASSERT_NE(nullptr, animal);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, wild);
    ASSERT_NE(nullptr, herd);
    ASSERT_NE(nullptr, population);
    ASSERT_NE(nullptr, defaults);
    ASSERT_NE(nullptr, livestock);

    // The fractions used here, such as 2.5, 1.5 and 0.25, are exact in binary floating point, so
    // plain equality is enough.
    EXPECT_EQ(7, animal->roamSize);
    EXPECT_EQ(6, animal->pastureArea);
    EXPECT_EQ(10.0f, animal->lifespan);
    EXPECT_EQ(2.0f, animal->lifespanVariation);
    EXPECT_EQ(2.5f, animal->adultAge);
    EXPECT_EQ(1.5f, animal->breedInterval);
    EXPECT_EQ(0.25f, animal->unusedValue);
    // The source says "false" because the default is true, as the check on "plain" below shows; a
    // builder that dropped the attribute would be caught.
    EXPECT_FALSE(animal->turnsWhenIdle);
    // The count is asserted, not just expected, since the next two lines index the array. The
    // drops must keep the order of their <Drop> elements: pile, then deer.
    ASSERT_EQ(2, animal->drops.GetCount());
    EXPECT_EQ(pile, animal->drops[0].Get());
    EXPECT_EQ(deer, animal->drops[1].Get());
    // A freshly constructed object supplies the expected values, so these two checks keep holding
    // when the class's defaults change.
    const AnimalDescription animalDefaults;
    EXPECT_EQ(animalDefaults.roamSize, plain->roamSize);
    EXPECT_EQ(animalDefaults.adultAge, plain->adultAge);
    EXPECT_TRUE(plain->turnsWhenIdle);
    EXPECT_EQ(0, plain->drops.GetCount());

    // The template is the ComponentDescription "deer", not the AnimalDescription it lists; the
    // builder only demands that such a kind has one.
    EXPECT_EQ(deer, herd->animalTemplate.Get());
    // A herd needs minCount no greater than maxCount, here 3 and 8; the refused cases below try 5
    // and 4.
    EXPECT_EQ(8, herd->maxCount);
    EXPECT_EQ(3, herd->minCount);
    EXPECT_EQ(2.0f, herd->moveInterval);
    EXPECT_EQ(1.5f, herd->moveIntervalVariation);
    EXPECT_EQ(12, herd->areaSize);
    EXPECT_EQ(6.0f, herd->breedInterval);

    EXPECT_TRUE(population->name == System::String(L"Deer"));
    EXPECT_EQ(4, population->blockSize);
    EXPECT_EQ(16, population->herdRegionSize);
    // The masks are written in hexadecimal in the source, so this also checks that the "0x" form
    // is read for unsigned fields.
    EXPECT_EQ(0x4u, population->habitatMask);
    EXPECT_EQ(0x3u, population->blockingMask);
    EXPECT_FALSE(population->blockedByObjects);
    EXPECT_EQ(6, population->blockCapacity);
    EXPECT_EQ(2, population->regrowth);
    EXPECT_EQ(3, population->unusedCount);
    EXPECT_TRUE(population->rescan);
    EXPECT_EQ(herdKind, population->herdTemplate.Get());
    // Unlike the animal's defaults, these are spelled out as numbers, so a change of the class's
    // defaults for populations fails here and has to be made in both places.
    EXPECT_EQ(8, defaults->blockSize);
    EXPECT_EQ(32, defaults->herdRegionSize);
    EXPECT_EQ(0xE1Fu, defaults->habitatMask);
    EXPECT_TRUE(defaults->blockedByObjects);
    // A template that is not given stays a null reference and does not make the build fail.
    EXPECT_TRUE(defaults->herdTemplate.IsNull());

    EXPECT_EQ(pile, livestock->productTemplate.Get());
    EXPECT_EQ(2.5f, livestock->productInterval);
}

// Sources the game could not run, or that name the wrong things, stop the build at their file and line.
TEST_F(AnimalSources, BadAnimalSourcesFailWithTheirFileAndLine)
{
    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    const Case cases[] = {
        {"<AnimalDescription\n roamSize=\"0\"/>", L"src/E.rsc(2): bad value of \"roamSize\""},
        {"<AnimalDescription\n adultAge=\"0\"/>", L"src/E.rsc(2): bad value of \"adultAge\""},
        {"<AnimalDescription>\n<Drop/></AnimalDescription>", L"src/E.rsc(2): a <Drop> without its \"template\""},
        {"<AnimalDescription>\n<Drop template=\"Game/Kinds.rsc:texts\"/></AnimalDescription>",
         L"src/E.rsc(2): the resource \"Game/Kinds.rsc:texts\" is a StringTable, not a ComponentDescription"},
        {"<AnimalDescription>\n<Horn/></AnimalDescription>",
         L"src/E.rsc(2): unknown element <Horn> in <AnimalDescription>"},
        {"<WildAnimalDescription\n herd=\"1\"/>", L"src/E.rsc(2): unknown attribute"},
        {"<HerdDescription areaSize=\"4\"\n minCount=\"-1\"/>", L"src/E.rsc(2): bad value of \"minCount\""},
        {"<HerdDescription areaSize=\"4\" minCount=\"5\"\n maxCount=\"4\"/>",
         L"src/E.rsc(2): bad value of \"maxCount\""},
        {"<HerdDescription\n areaSize=\"0\"/>", L"src/E.rsc(2): bad value of \"areaSize\""},
        {"<HerdDescription areaSize=\"4\"\n animalTemplate=\"Game/Kinds.rsc:pile\"/>",
         L"src/E.rsc(2): the kind \"Game/Kinds.rsc:pile\" has no AnimalDescription"},
        {"<PopulationDescription\n blockSize=\"0\"/>", L"src/E.rsc(2): bad value of \"blockSize\""},
        {"<PopulationDescription\n herdRegionSize=\"0\"/>", L"src/E.rsc(2): bad value of \"herdRegionSize\""},
        {"<PopulationDescription\n blockCapacity=\"-1\"/>", L"src/E.rsc(2): bad value of \"blockCapacity\""},
        {"<PopulationDescription\n regrowth=\"-1\"/>", L"src/E.rsc(2): bad value of \"regrowth\""},
        {"<PopulationDescription\n herdTemplate=\"Game/Kinds.rsc:deer\"/>",
         L"src/E.rsc(2): the kind \"Game/Kinds.rsc:deer\" has no HerdDescription"},
        {"<LivestockDescription\n productInterval=\"0\"/>", L"src/E.rsc(2): bad value of \"productInterval\""},
    };
    for (const Case& c : cases)
    {
        // Removes both folders, so no source or output of the case before can affect this one. The
        // kinds go with them and have to be written again.
        ClearFolders();
        Put(L"Game/Kinds.rsc", AnimalKinds);
        Put(L"E.rsc", c.source);
        // Only the beginning of the first message is compared, so a case may leave off the end of
        // a long one. The checks inside do not stop the loop, and the remaining cases still run
        // after a mismatch.
        BuildRefused(c.message);
    }
}
