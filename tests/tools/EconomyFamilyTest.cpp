// The data builder's families of the work places' descriptions, made with the game's classes and read back through
// the engine's cache.
#include "tools/BuilderFixture.h"

#include "economy/AutoPickupComponent.h"
#include "economy/WorkComponent.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    using EconomySources = BuilderFixture::Scratch;
}

// Every field arrives as written; absent ones keep the class's defaults.
TEST_F(EconomySources, WorkAndPickupDescriptionsLoadAsTheGameReadsThem)
{
    Put(L"Game/Works.rsc",
        "<Resources>\n"
        "  <WorkDescription adjustable=\"true\" defaultWorkers=\"3\" minWorkers=\"2\" maxWorkers=\"6\"\n"
        "    areaUnit=\"8\" scaleByArea=\"true\"/>\n"
        "  <WorkDescription id=\"plain\"/>\n"
        "  <AutoPickupDescription id=\"off\" enabled=\"false\"/>\n"
        "  <AutoPickupDescription id=\"on\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const WorkDescription* work = LoadBuilt<WorkDescription>(L"Game/Works.rsc");
    const WorkDescription* plain = LoadBuilt<WorkDescription>(L"Game/Works.rsc:plain");
    const AutoPickupDescription* off = LoadBuilt<AutoPickupDescription>(L"Game/Works.rsc:off");
    const AutoPickupDescription* on = LoadBuilt<AutoPickupDescription>(L"Game/Works.rsc:on");
    ASSERT_NE(nullptr, work);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, off);
    ASSERT_NE(nullptr, on);

    EXPECT_TRUE(work->adjustable);
    EXPECT_EQ(3, work->defaultWorkers);
    EXPECT_EQ(2, work->minWorkers);
    EXPECT_EQ(6, work->maxWorkers);
    EXPECT_EQ(8, work->areaUnit);
    EXPECT_TRUE(work->scaleByArea);
    const WorkDescription defaults;
    EXPECT_EQ(defaults.adjustable, plain->adjustable);
    EXPECT_EQ(defaults.defaultWorkers, plain->defaultWorkers);
    EXPECT_EQ(defaults.minWorkers, plain->minWorkers);
    EXPECT_EQ(defaults.maxWorkers, plain->maxWorkers);
    EXPECT_EQ(defaults.areaUnit, plain->areaUnit);
    EXPECT_EQ(defaults.scaleByArea, plain->scaleByArea);
    EXPECT_EQ(WorkComponent::TypeId(), work->GetComponentType());
    EXPECT_FALSE(off->enabled);
    EXPECT_TRUE(on->enabled);
    EXPECT_EQ(AutoPickupComponent::TypeId(), on->GetComponentType());
}

// Values the game could not run stop the build at their file and line.
TEST_F(EconomySources, BadWorkSourcesFailWithTheirFileAndLine)
{
    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    const Case cases[] = {
        {"<WorkDescription\n areaUnit=\"0\"/>", L"src/E.rsc(2): bad value of \"areaUnit\""},
        {"<WorkDescription\n areaUnit=\"-4\"/>", L"src/E.rsc(2): bad value of \"areaUnit\""},
        {"<WorkDescription\n defaultWorkers=\"-1\"/>", L"src/E.rsc(2): bad value of \"defaultWorkers\""},
        {"<WorkDescription\n minWorkers=\"-1\"/>", L"src/E.rsc(2): bad value of \"minWorkers\""},
        {"<WorkDescription\n maxWorkers=\"-2\"/>", L"src/E.rsc(2): bad value of \"maxWorkers\""},
        {"<WorkDescription\n workers=\"2\"/>", L"src/E.rsc(2): unknown attribute \"workers\" on <WorkDescription>"},
        {"<AutoPickupDescription\n enabled=\"sometimes\"/>", L"src/E.rsc(2): bad value of \"enabled\""},
    };
    for (const Case& c : cases)
    {
        ClearFolders();
        Put(L"E.rsc", c.source);
        BuildRefused(c.message);
    }
}
