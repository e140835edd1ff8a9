// The data builder's goal families: a goal of each class made with the game's classes and read back through the
// engine's cache (building kinds stored as their paths), and the sources it refuses.
#include "tools/BuilderFixture.h"

#include "entity/ComponentDescription.h"
#include "interface/goals/BuildingGoal.h"
#include "interface/goals/PopulationGoal.h"
#include "interface/goals/TimeGoal.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    struct GoalSources : BuilderFixture::Scratch
    {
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
    Put(L"Game/Goals.rsc",
        "<Resources>\n"
        "  <TimeGoal id=\"time\" stringTable=\"Game/Parts.rsc:texts\" text=\"grow\" hours=\"3\" flag=\"true\"/>\n"
        "  <PopulationGoal id=\"people\" text=\"grow\" population=\"60\"/>\n"
        "  <BuildingGoal id=\"none\" required=\"false\">\n"
        "    <Building path=\"Game/Parts.rsc:house\"/><Building path=\"Game/Parts.rsc:mill\"/>\n"
        "  </BuildingGoal>\n"
        "  <BuildingGoal id=\"empty\"/>\n"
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
    BuildingGoal* none = const_cast<BuildingGoal*>(LoadBuilt<BuildingGoal>(L"Game/Goals.rsc:none"));
    ASSERT_NE(nullptr, none);
    EXPECT_FALSE(none->required);
    ASSERT_EQ(2, none->buildings.GetCount());
    EXPECT_EQ(house, none->buildings[0].Get());
    const BuildingGoal* empty = LoadBuilt<BuildingGoal>(L"Game/Goals.rsc:empty");
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(empty->required);
    EXPECT_EQ(0, empty->buildings.GetCount());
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
        ClearFolders();
        PutGoalParts();
        Put(L"P.rsc", c.source);
        BuildRefused(c.message);
    }
}
