// The data builder's goal families: a goal of each class made with the game's classes and read back through the
// engine's cache (building kinds stored as their paths), and the sources it refuses.
#include "tools/BuilderFixture.h"

#include "achievement/Achievement.h"
#include "entity/ComponentDescription.h"
#include "interface/goals/BuildingGoal.h"
#include "interface/goals/PopulationGoal.h"
#include "interface/goals/StatGoal.h"
#include "interface/goals/TimeGoal.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    // Goals point at these parts by path, and the parts sit in a source file of their own so that
    // the references cross from one file to another.
    struct GoalSources : BuilderFixture::Scratch
    {
        // Must be put before a build of any source that names "Game/Parts.rsc". The refusal test
        // also uses "texts" from here, as a resource that exists but has the wrong class for a
        // building.
        void PutGoalParts()
        {
            Put(L"Game/Parts.rsc", "<Resources>\n"
                                   "  <StringTable id=\"texts\"><Entry name=\"grow\">Grow</Entry></StringTable>\n"
                                   "  <ComponentDescription id=\"house\"/>\n"
                                   "  <ComponentDescription id=\"mill\"/>\n"
                                   "</Resources>\n");
        }
    };
}

TEST_F(GoalSources, GoalsLoadAsTheGameReadsThem)
{
    PutGoalParts();
    // Only "time" names a string table; "people" has the text alone, so that its table can be
    // checked to stay null. "empty" and "plain" leave out what they can, to show the defaults.
    Put(L"Game/Goals.rsc",
        "<Resources>\n"
        "  <TimeGoal id=\"time\" stringTable=\"Game/Parts.rsc:texts\" text=\"grow\" hours=\"3\" flag=\"true\"/>\n"
        "  <PopulationGoal id=\"people\" text=\"grow\" population=\"60\"/>\n"
        "  <BuildingGoal id=\"none\" required=\"false\">\n"
        "    <Building path=\"Game/Parts.rsc:house\"/><Building path=\"Game/Parts.rsc:mill\"/>\n"
        "  </BuildingGoal>\n"
        "  <BuildingGoal id=\"empty\"/>\n"
        "  <StatGoal id=\"stat\" statistic=\"25\" otherStatistic=\"29\" comparison=\"9\" value=\"-3\"\n"
        "      failOnMatch=\"true\" resource=\"Game/Parts.rsc:house\" classMask=\"0x4000\" parameter=\"-2\"/>\n"
        "  <StatGoal id=\"plain\"/>\n"
        "  <Achievement id=\"award\" stringTable=\"Game/Parts.rsc:texts\" title=\"grow\" description=\"grow\"\n"
        "      spriteName=\"Grow\"><Goal path=\":people\"/><Goal path=\":stat\"/></Achievement>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const TimeGoal* time = LoadBuilt<TimeGoal>(L"Game/Goals.rsc:time");
    ASSERT_NE(nullptr, time);
    EXPECT_EQ(3, time->hours);
    EXPECT_TRUE(time->flag);
    EXPECT_EQ(L"grow", std::wstring(time->GetText()));
    EXPECT_FALSE(time->GetStringTable().IsNull());
    const PopulationGoal* people = LoadBuilt<PopulationGoal>(L"Game/Goals.rsc:people");
    ASSERT_NE(nullptr, people);
    EXPECT_EQ(60, people->population);
    EXPECT_TRUE(people->GetStringTable().IsNull());

    const ComponentDescription* house = LoadBuilt<ComponentDescription>(L"Game/Parts.rsc:house");
    // The cast gives a non-const goal, through which the building entries are resolved below.
    BuildingGoal* none = const_cast<BuildingGoal*>(LoadBuilt<BuildingGoal>(L"Game/Goals.rsc:none"));
    ASSERT_NE(nullptr, none);
    EXPECT_FALSE(none->required);
    ASSERT_EQ(2, none->buildings.GetCount());
    // The stored path resolves to the very object that loading "house" directly gave, since both
    // go through the one cache; an equal copy would fail here. Entry 0 is the first <Building> of
    // the source.
    EXPECT_EQ(house, none->buildings[0].Get());
    const BuildingGoal* empty = LoadBuilt<BuildingGoal>(L"Game/Goals.rsc:empty");
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(empty->required);
    EXPECT_EQ(0, empty->buildings.GetCount());

    StatGoal* stat = const_cast<StatGoal*>(LoadBuilt<StatGoal>(L"Game/Goals.rsc:stat"));
    ASSERT_NE(nullptr, stat);
    // The source gives these three as plain numbers: 25 has to come back as Buildings, 29 as
    // LargestBuilding and 9 as GreaterOther. Renumbering the enumerators breaks sources that are
    // already written.
    EXPECT_EQ(StatGoal::Buildings, stat->statistic);
    EXPECT_EQ(StatGoal::LargestBuilding, stat->otherStatistic);
    EXPECT_EQ(StatGoal::GreaterOther, stat->comparison);
    EXPECT_EQ(-3, stat->value);
    EXPECT_TRUE(stat->failOnMatch);
    EXPECT_EQ(house, stat->resource.Get());
    // The source has no attribute for the other resource, so it resolves to null even though the
    // other statistic is set.
    EXPECT_EQ(nullptr, stat->otherResource.Get());
    EXPECT_EQ(0x4000u, stat->classMask);
    EXPECT_EQ(-2, stat->parameter);
    // Left out, every field keeps its default: a population of at least one.
    const StatGoal* plain = LoadBuilt<StatGoal>(L"Game/Goals.rsc:plain");
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(StatGoal::Population, plain->statistic);
    EXPECT_EQ(StatGoal::GreaterEqual, plain->comparison);
    EXPECT_EQ(1, plain->value);
    // Looks at the stored path itself, which shows that nothing was written, not merely that
    // nothing was found.
    EXPECT_TRUE(plain->resource.path.IsEmpty());

    const Achievement::Achievement* award = LoadBuilt<Achievement::Achievement>(L"Game/Goals.rsc:award");
    ASSERT_NE(nullptr, award);
    EXPECT_EQ(L"grow", std::wstring(award->GetTitle()));
    EXPECT_EQ(L"Grow", std::wstring(award->GetSpriteName()));
    ASSERT_EQ(2, award->GetGoalList().GetCount());
    // ":people" and ":stat" have no file part and mean resources of the same file. They resolve to
    // the goals loaded above, in the order of the <Goal> elements.
    EXPECT_EQ(people, award->GetGoalList()[0].Get());
    EXPECT_EQ(stat, award->GetGoalList()[1].Get());
}

TEST_F(GoalSources, GoalsTheGameCannotReadAreRefused)
{
    struct Case
    {
        const char* source;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"<BuildingGoal>\n<Building/></BuildingGoal>", L"src/P.rsc(2): a <Building> without its \"path\""},
        {"<BuildingGoal>\n<Building path=\"Game/Parts.rsc:texts\"/></BuildingGoal>",
         L"src/P.rsc(2): the resource \"Game/Parts.rsc:texts\" is a StringTable, not a ComponentDescription"},
        {"<BuildingGoal>\n<Kind path=\":x\"/></BuildingGoal>", L"src/P.rsc(2): unknown element <Kind> in <BuildingGoal>"},
    };
    for (const Case& c : cases)
    {
        // Clears what the case before left, which takes the parts away too; they have to be put
        // again before the build.
        ClearFolders();
        PutGoalParts();
        Put(L"P.rsc", c.source);
        BuildRefused(c.message);
    }
}
