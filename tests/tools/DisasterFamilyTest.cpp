// The data builder's fire, disease and tornado families, made with the game's classes and read back through the engine's
// cache; the values the game would refuse stop the build.
#include "tools/BuilderFixture.h"

#include "world/disasters/DiseaseComponent.h"
#include "world/disasters/FireComponent.h"
#include "world/disasters/TornadoComponent.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    using DisasterSources = BuilderFixture::Scratch;
}

// Every field arrives as written; absent ones keep the class's defaults (a disease's are 0).
TEST_F(DisasterSources, DisasterDescriptionsLoadAsTheGameReadsThem)
{
    // The fire and tornado families appear twice, once with their attributes written out and once
    // with only an id, so that both the reading and the defaults are covered.
    Put(L"Game/Disasters.rsc",
        "<Resources>\n"
        "  <FireDescription id=\"fire\" burnSeconds=\"20\" burnMonths=\"0.5\" particleEmitter=\"2\" soundSlot=\"1\"\n"
        "    spreadInterval=\"0.5\" spreadChance=\"0.25\" fightSteps=\"40\" ignitionYears=\"6\" ignitionFactor=\"2\"/>\n"
        "  <FireDescription id=\"plain\"/>\n"
        "  <DiseaseDescription id=\"blight\" firstMonth=\"3\" lastMonth=\"8\" outbreakYears=\"10\"\n"
        "    repeatOutbreakYears=\"2\" checkInterval=\"0.5\" killInterval=\"0.25\" spreadInterval=\"1\" duration=\"2\"\n"
        "    spreadRadius=\"6\"/>\n"
        "  <TornadoDescription id=\"tornado\" speed=\"2.5\" minTrackLength=\"20\" damageInterval=\"0.5\"\n"
        "    damageRadius=\"2\" damageScatter=\"4\"/>\n"
        "  <TornadoDescription id=\"plainTornado\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    // Has to exist before the first load, because LoadBuilt finds the built resources through it.
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const FireDescription* fire = LoadBuilt<FireDescription>(L"Game/Disasters.rsc:fire");
    ASSERT_NE(nullptr, fire);
    // Exact comparison of floats is fine here: 20, 0.5, 0.25 and the other values written in the
    // source have exact binary forms.
    EXPECT_EQ(20.0f, fire->burnSeconds);
    EXPECT_EQ(0.5f, fire->burnMonths);
    EXPECT_EQ(2, fire->particleEmitter);
    EXPECT_EQ(1, fire->soundSlot);
    EXPECT_EQ(0.5f, fire->spreadInterval);
    EXPECT_EQ(0.25f, fire->spreadChance);
    EXPECT_EQ(40, fire->fightSteps);
    // Two separate attributes, ignitionYears and ignitionFactor, end up together in the one member
    // ignitionChance.
    EXPECT_EQ(6.0f, fire->ignitionChance.years);
    EXPECT_EQ(2.0f, fire->ignitionChance.factor);
    const FireDescription* plain = LoadBuilt<FireDescription>(L"Game/Disasters.rsc:plain");
    ASSERT_NE(nullptr, plain);
    // The expected values come from a freshly constructed object, so this part follows the class
    // if its defaults change.
    const FireDescription defaults;
    EXPECT_EQ(defaults.burnSeconds, plain->burnSeconds);
    EXPECT_EQ(defaults.spreadInterval, plain->spreadInterval);
    EXPECT_EQ(defaults.fightSteps, plain->fightSteps);
    EXPECT_EQ(defaults.particleEmitter, plain->particleEmitter);

    const DiseaseDescription* blight = LoadBuilt<DiseaseDescription>(L"Game/Disasters.rsc:blight");
    ASSERT_NE(nullptr, blight);
    EXPECT_EQ(3, blight->firstMonth);
    EXPECT_EQ(8, blight->lastMonth);
    EXPECT_EQ(10.0f, blight->outbreakYears);
    EXPECT_EQ(2.0f, blight->repeatOutbreakYears);
    EXPECT_EQ(0.5f, blight->checkInterval);
    EXPECT_EQ(0.25f, blight->killInterval);
    EXPECT_EQ(1.0f, blight->spreadInterval);
    EXPECT_EQ(2.0f, blight->duration);
    EXPECT_EQ(6, blight->spreadRadius);

    const TornadoDescription* tornado = LoadBuilt<TornadoDescription>(L"Game/Disasters.rsc:tornado");
    ASSERT_NE(nullptr, tornado);
    EXPECT_EQ(2.5f, tornado->speed);
    EXPECT_EQ(20, tornado->minTrackLength);
    // The interval is held as a System::Time, so the number from the source is converted the same
    // way before comparing.
    EXPECT_EQ(System::Time(0.5f), tornado->damageInterval);
    EXPECT_EQ(2, tornado->damageRadius);
    EXPECT_EQ(4, tornado->damageScatter);
    const TornadoDescription* plainTornado = LoadBuilt<TornadoDescription>(L"Game/Disasters.rsc:plainTornado");
    ASSERT_NE(nullptr, plainTornado);
    // Unlike the fire above, the tornado's defaults are spelled out as numbers, so a changed
    // default in the class makes this test fail. The absent interval is a default System::Time.
    EXPECT_EQ(1.0f, plainTornado->speed);
    EXPECT_EQ(10, plainTornado->minTrackLength);
    EXPECT_EQ(System::Time(), plainTornado->damageInterval);
    EXPECT_EQ(1, plainTornado->damageRadius);
    EXPECT_EQ(2, plainTornado->damageScatter);
}

// Descriptions whose loops would hang, divide by zero or never end stop the build at their file and line.
TEST_F(DisasterSources, BadDisasterSourcesFailWithTheirFileAndLine)
{
    // One source and the message it must be refused with; the source's line break decides the line
    // number that the message has to carry.
    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    // An unfinished tag that each case completes. A disease's fields start at 0, which is refused
    // for checkInterval, so the two intervals are given valid values here and the case's own bad
    // value is the first thing found.
    const std::string disease = "<DiseaseDescription checkInterval=\"1\" spreadInterval=\"1\"";
    const Case cases[] = {
        {"<FireDescription\n spreadInterval=\"0\"/>", L"src/E.rsc(2): bad value of \"spreadInterval\""},
        {"<FireDescription\n fightSteps=\"0\"/>", L"src/E.rsc(2): bad value of \"fightSteps\""},
        {"<FireDescription\n burnSeconds=\"0\"/>", L"src/E.rsc(2): bad value of \"burnSeconds\""},
        {"<FireDescription\n burnSeconds=\"10\" burnMonths=\"-1\"/>", L"src/E.rsc(2): bad value of \"burnSeconds\""},
        {"<FireDescription>\n<Flame/></FireDescription>",
         L"src/E.rsc(2): unknown element <Flame> in <FireDescription>"},
        {"<DiseaseDescription\n/>", L"src/E.rsc(1): bad value of \"checkInterval\""},
        {disease + " duration=\"1\"\n killInterval=\"0\"/>", L"src/E.rsc(2): bad value of \"killInterval\""},
        {disease + " killInterval=\"1\"\n duration=\"-2\"/>", L"src/E.rsc(2): bad value of \"duration\""},
        {disease + " killInterval=\"1\" duration=\"1\"\n spreadRadius=\"-1\"/>",
         L"src/E.rsc(2): bad value of \"spreadRadius\""},
        {"<TornadoDescription\n speed=\"0\"/>", L"src/E.rsc(2): bad value of \"speed\""},
        {"<TornadoDescription\n minTrackLength=\"-1\"/>", L"src/E.rsc(2): bad value of \"minTrackLength\""},
        {"<TornadoDescription\n damageRadius=\"-1\"/>", L"src/E.rsc(2): bad value of \"damageRadius\""},
        {"<TornadoDescription\n damageScatter=\"-3\"/>", L"src/E.rsc(2): bad value of \"damageScatter\""},
        {"<TornadoDescription\n damageInterval=\"-0.5\"/>", L"src/E.rsc(2): bad value of \"damageInterval\""},
    };
    for (const Case& c : cases)
    {
        // Empties the folders first, so that the message can only come from the source written
        // next.
        ClearFolders();
        Put(L"E.rsc", c.source);
        BuildRefused(c.message);
    }
}
