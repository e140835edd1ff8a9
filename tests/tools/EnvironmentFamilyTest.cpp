// The data builder's families of the weather and the climates: climates, weathers, the environment, tornado funnels
// and scenarios, made with the game's classes and read back through the engine's cache.
#include "tools/BuilderFixture.h"

#include "application/Scenario.h"
#include "world/environment/ClimateGenerator.h"
#include "world/environment/EnvironmentDescription.h"
#include "world/environment/Tornado.h"
#include "world/environment/Weather.h"

#include "graphics/MaterialInstance.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    // Fixture for the two tests of this file. One builds a linked set of sources and compares the
    // loaded fields, the other feeds single broken sources to BuildRefused. Both rely on Look.rsc
    // from PutLooks, and both use Months to fill an environment that must have exactly twelve
    // months.
    struct EnvironmentSources : BuilderFixture::Scratch
    {
        // A material instance for the particles and a table for the names.
        void PutLooks()
        {
            // The material instance has no id, so the bare path "Look.rsc" means it, while the
            // table needs "Look.rsc:names". The bad-source cases use each of them where the other
            // type is wanted, so their types matter as much as their ids.
            Put(L"Look.rsc", "<Resources>\n"
                             "  <Material id=\"material\"/>\n"
                             "  <MaterialInstance material=\":material\"/>\n"
                             "  <StringTable id=\"names\"><Entry name=\"cold\">Cold</Entry></StringTable>\n"
                             "</Resources>\n");
        }

        // The environment's twelve months, the first one's light given.
        static std::string Months()
        {
            // Only the first month carries values, which lets the test compare a written month
            // with a default one.
            std::string months = "  <Month sunColor=\"0xff102030\" fogStart=\"70\" sunPitch=\"25\"/>\n";
            // Starts at 1 because the first month is already in the text: 1 plus the 11 added here
            // makes the 12 that the builder demands.
            for (int month = 1; month < 12; ++month)
                months += "  <Month/>\n";
            return months;
        }
    };
}

// Every field a source gives arrives in the loaded resource.
TEST_F(EnvironmentSources, EachFamilyLoadsAsTheGameReadsIt)
{
    PutLooks();
    // The snow writes just its fadeTime, the one attribute a weather cannot leave out. The rain
    // sets the rest, including a fadeEnd2 of 1 below its fadeStart2 of 2, which the builder
    // accepts.
    Put(L"Environment/Weather.rsc",
        "<Resources>\n"
        "  <Weather id=\"rain\" material=\"Look.rsc\" particleCount=\"300\" direction=\"0 0.5 -1\" speed=\"12\"\n"
        "           speedVariation=\"1.5\" streaks=\"true\" particleSize=\"0.1\" boxSize=\"20\" fadeStart=\"15\"\n"
        "           fadeEnd=\"20\" fadeStart2=\"2\" fadeEnd2=\"1\" fadeTime=\"5\" ambientColor=\"0xff223344\"/>\n"
        "  <Weather id=\"snow\" fadeTime=\"7\"/>\n"
        "</Resources>\n");
    // The order of the weathers matters: rain first, then snow, as the builder's own message for a
    // short list says.
    Put(L"Environment/Environment.rsc", "<EnvironmentDescription>\n"
                                        "  <Weather weather=\"Environment/Weather.rsc:rain\"/>\n"
                                        "  <Weather weather=\"Environment/Weather.rsc:snow\"/>\n" +
                                            Months() + "</EnvironmentDescription>\n");
    // A climate may list fewer than twelve months, and a month fewer than four thresholds. The two
    // months here give four values and one value, to show how the gaps are filled.
    Put(L"Game/Climate.rsc", "<ClimateGenerator nameTable=\"Look.rsc:names\" nameKey=\"cold\" listed=\"false\"\n"
                             "    meanTemperature=\"40\" temperatureAmplitude=\"25\" temperatureNoise=\"3\"\n"
                             "    yearlyVariation=\"4\" weatherOffsetVariation=\"0.1\" tornadoYears=\"8\"\n"
                             "    tornadoFactor=\"0.5\">\n"
                             "  <Month thresholds=\"0.4 0.6 0.8 1\"/>\n"
                             "  <Month thresholds=\"0.3\"/>\n"
                             "</ClimateGenerator>\n");
    Put(L"Environment/Tornado.rsc", "<Tornado instanced=\"false\" stateCount=\"0\" capacity=\"32\" material=\"Look.rsc\"\n"
                                    "    spinSpeed=\"30\" emitRate=\"4\" lifetime=\"6\" sizeScale=\"20\"\n"
                                    "    startColor=\"0x80604020\" fadeInTime=\"0.5\" fadeOutTime=\"1.5\"/>\n");
    Put(L"Game/Scenario.rsc", "<Scenario title=\"firstTitle\" townName=\"Saltmarsh\" seed=\"-5\" mapSizeIndex=\"1\"\n"
                              "    disasters=\"false\" listGroup=\"true\" climateGenerator=\"Game/Climate.rsc\"\n"
                              "    saveName=\"Prepared\"/>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Graphics::MaterialInstance* look = LoadBuilt<Graphics::MaterialInstance>(L"Look.rsc");
    const Weather* rain = LoadBuilt<Weather>(L"Environment/Weather.rsc:rain");
    ASSERT_NE(nullptr, rain);
    EXPECT_EQ(look, rain->material.Get());
    EXPECT_EQ(300, rain->particleCount);
    // The three numbers of the direction are read in order, so the middle one of "0 0.5 -1" is Y.
    EXPECT_EQ(0.5f, rain->direction.Y().AsFloat());
    EXPECT_EQ(12.0f, rain->speed);
    EXPECT_EQ(1.5f, rain->speedVariation);
    EXPECT_TRUE(rain->streaks);
    EXPECT_EQ(20.0f, rain->boxSize);
    EXPECT_EQ(1.0f, rain->fadeEnd2);
    EXPECT_EQ(5.0f, rain->fadeTime);
    // Colours written on the weather land in its nested lighting. The ambient colour comes from
    // the source, while the sun colour was left out and keeps the lighting's default.
    EXPECT_EQ(0xff223344u, rain->lighting.ambientColor.AsUInt());
    EXPECT_EQ(EnvironmentLighting::DefaultSun, rain->lighting.sunColor.AsUInt());

    const EnvironmentDescription* environment = LoadBuilt<EnvironmentDescription>(L"Environment/Environment.rsc");
    ASSERT_NE(nullptr, environment);
    ASSERT_EQ(2, environment->weathers.GetCount());
    EXPECT_EQ(rain, environment->weathers[0].weather.Get());
    EXPECT_EQ(LoadBuilt<Weather>(L"Environment/Weather.rsc:snow"), environment->weathers[1].weather.Get());
    EXPECT_TRUE(environment->weathers[0].soundTemplate.IsNull());
    EXPECT_TRUE(environment->tornadoTemplate.IsNull());
    EXPECT_EQ(0xff102030u, environment->months[0].sunColor.AsUInt());
    EXPECT_EQ(70.0f, environment->months[0].fogStart);
    EXPECT_EQ(25.0f, environment->months[0].sunPitch);
    // The last month is checked to show that the list is filled to its end and that an empty
    // <Month/> takes the default rather than the 70 of the first month.
    EXPECT_EQ(EnvironmentLighting::DefaultFogStart, environment->months[11].fogStart);

    const ClimateGenerator* climate = LoadBuilt<ClimateGenerator>(L"Game/Climate.rsc");
    ASSERT_NE(nullptr, climate);
    EXPECT_EQ(LoadBuilt<UI::StringTable>(L"Look.rsc:names"), climate->nameTable.Get());
    EXPECT_EQ(System::String(L"cold"), climate->nameKey);
    EXPECT_FALSE(climate->listed);
    EXPECT_EQ(40.0f, climate->meanTemperature);
    EXPECT_EQ(25.0f, climate->temperatureAmplitude);
    EXPECT_EQ(3.0f, climate->temperatureNoise);
    EXPECT_EQ(4.0f, climate->yearlyVariation);
    EXPECT_EQ(0.1f, climate->weatherOffsetVariation);
    // The thresholds lie in one flat array with four per month, so month m and step s are at 4 * m
    // + s. Index 1 is the first month's 0.6, index 4 the second month's single 0.3, and 5 its
    // first unwritten value, 0. The last index is 4 * 11 + 3 = 47, which is 0 because no twelfth
    // month was given.
    EXPECT_EQ(0.6f, climate->weatherThresholds[1]);
    EXPECT_EQ(1.0f, climate->weatherThresholds[3]);
    EXPECT_EQ(0.3f, climate->weatherThresholds[4]);
    EXPECT_EQ(0.0f, climate->weatherThresholds[5]);
    EXPECT_EQ(0.0f, climate->weatherThresholds[47]);
    EXPECT_EQ(8.0f, climate->tornadoChance.years);
    EXPECT_EQ(0.5f, climate->tornadoChance.factor);

    const Tornado* funnel = LoadBuilt<Tornado>(L"Environment/Tornado.rsc");
    ASSERT_NE(nullptr, funnel);
    EXPECT_FALSE(funnel->IsInstanced());
    EXPECT_EQ(32, funnel->GetCapacity());
    EXPECT_EQ(look, funnel->GetMaterial().Get());
    EXPECT_EQ(30.0f, funnel->spinSpeed);
    EXPECT_EQ(4.0f, funnel->emitRate);
    EXPECT_EQ(20.0f, funnel->sizeScale);
    EXPECT_EQ(0x80604020u, funnel->startColor.AsUInt());
    EXPECT_EQ(System::Time(1.5f), funnel->fadeOutTime);

    const Scenario* scenario = LoadBuilt<Scenario>(L"Game/Scenario.rsc");
    ASSERT_NE(nullptr, scenario);
    EXPECT_EQ(System::String(L"firstTitle"), scenario->GetTitle());
    EXPECT_EQ(System::String(L"Saltmarsh"), scenario->townName);
    EXPECT_EQ(-5, scenario->seed);
    EXPECT_EQ(1, scenario->mapSizeIndex);
    EXPECT_FALSE(scenario->disasters);
    EXPECT_TRUE(scenario->listGroup);
    // The scenario and the climate come from different files, yet the reference must lead to the
    // same object that the direct load returned.
    EXPECT_EQ(climate, scenario->climateGenerator.Get());
    EXPECT_TRUE(scenario->terrainGenerator.IsNull());
    EXPECT_EQ(System::String(L"Prepared"), scenario->saveName);
}

// What the game would refuse (or divide by, or read past) stops the build at its file and line.
TEST_F(EnvironmentSources, BadSourcesFailWithTheirFileAndLine)
{
    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    const std::string oneWeather = "<Resources><Weather id=\"w\" fadeTime=\"1\"/>\n<EnvironmentDescription>\n"
                                   "  <Weather weather=\":w\"/>\n" + Months() + "</EnvironmentDescription></Resources>";
    // Two weathers satisfy the first rule, by naming the same one twice, so that the count of
    // months is what fails: eight on the first line of the literal and three on the next.
    const std::string elevenMonths = "<Resources><Weather id=\"w\" fadeTime=\"1\"/>\n<EnvironmentDescription>"
                                     "<Weather weather=\":w\"/><Weather weather=\":w\"/>" +
                                     std::string("<Month/><Month/><Month/><Month/><Month/><Month/><Month/><Month/>"
                                                 "<Month/><Month/><Month/></EnvironmentDescription></Resources>");
    std::string thirteen = "<ClimateGenerator>";
    for (int month = 0; month < 12; ++month)
        thirteen += "<Month/>";
    thirteen += "\n<Month/></ClimateGenerator>";
    // A weather must have a fadeTime, so the cases about its other attributes include a valid one;
    // otherwise its absence could be the first message. The count limits are tried from just
    // outside: 16385 and -1 for the particles, 16385 for the funnel's capacity.
    const Case cases[] = {
        {oneWeather, L"src/P.rsc(2): the environment needs two weathers: rain, then snow"},
        {elevenMonths, L"src/P.rsc(2): the environment needs a <Month> for each of the twelve months"},
        {"<Weather/>", L"src/P.rsc(1): a weather needs its \"fadeTime\""},
        {"<Weather\n fadeTime=\"0\"/>", L"src/P.rsc(2): bad value of \"fadeTime\" on <Weather>: must be above 0"},
        {"<Weather fadeTime=\"1\"\n boxSize=\"-3\"/>", L"src/P.rsc(2): bad value of \"boxSize\" on <Weather>"},
        {"<Weather fadeTime=\"1\"\n particleCount=\"16385\"/>", L"src/P.rsc(2): bad value of \"particleCount\""},
        {"<Weather fadeTime=\"1\"\n particleCount=\"-1\"/>", L"src/P.rsc(2): bad value of \"particleCount\""},
        {"<Weather fadeTime=\"1\" material=\"Look.rsc:names\"/>",
         L"src/P.rsc(1): the resource \"Look.rsc:names\" is a StringTable, not a MaterialInstance"},
        {"<Tornado\n emitRate=\"0\"/>", L"src/P.rsc(2): bad value of \"emitRate\" on <Tornado>: must be above 0"},
        {"<Tornado\n fadeInTime=\"0\"/>", L"src/P.rsc(2): bad value of \"fadeInTime\" on <Tornado>"},
        {"<Tornado\n fadeOutTime=\"-1\"/>", L"src/P.rsc(2): bad value of \"fadeOutTime\" on <Tornado>"},
        {"<Tornado\n capacity=\"16385\"/>", L"src/P.rsc(2): bad value of \"capacity\""},
        {thirteen, L"src/P.rsc(2): a climate has twelve months"},
        {"<ClimateGenerator>\n<Season/></ClimateGenerator>", L"src/P.rsc(2): unknown element <Season> in"},
        {"<Scenario>\n<Goal/></Scenario>", L"src/P.rsc(2): a <Goal> without its \"path\""},
        {"<Scenario\n climateGenerator=\"Look.rsc\"/>",
         L"src/P.rsc(2): the resource \"Look.rsc\" is a MaterialInstance, not a ClimateGenerator"},
    };
    for (const Case& c : cases)
    {
        // The folders are emptied before Look.rsc and the case are written, so each case is judged
        // on its own file and the looks alone.
        ClearFolders();
        PutLooks();
        Put(L"P.rsc", c.source);
        BuildRefused(c.message);
    }
}
