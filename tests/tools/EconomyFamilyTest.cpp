// The data builder's families of the work places' descriptions, made with the game's classes and read back through
// the engine's cache.
#include "tools/BuilderFixture.h"

#include "economy/AutoPickupComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/WorkComponent.h"
#include "entity/ComponentDescription.h"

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

// A good's raw material with its flags by name and number, and a storage starting with that good.
TEST_F(EconomySources, RawMaterialAndStorageDescriptionsLoadAsTheGameReadsThem)
{
    Put(L"Game/Goods.rsc",
        "<Resources>\n"
        "  <ComponentDescription id=\"logs\"><Description path=\":wood\"/></ComponentDescription>\n"
        "  <RawMaterialDescription id=\"wood\" stringTable=\":texts\" name=\"Logs\" secondName=\"LogsPlural\"\n"
        "    yield=\"3\" educatedYield=\"5\" storageSize=\"2\" spare=\"-7\" flags=\"wood foodGroup4 0x8000\"\n"
        "    carryScale=\"0.5\" useCount=\"4\" favourite=\"true\"/>\n"
        "  <RawMaterialDescription id=\"plain\"/>\n"
        "  <StringTable id=\"texts\"><Entry name=\"Logs\">Logs</Entry></StringTable>\n"
        "  <StorageDescription id=\"shed\" acceptedMask=\"wood food\" capacity=\"20\" scaleByArea=\"true\"\n"
        "    setUpOnEntry=\"true\">\n"
        "    <Good good=\":logs\" amount=\"6\"/>\n"
        "  </StorageDescription>\n"
        "  <StorageDescription id=\"empty\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const RawMaterialDescription* wood = LoadBuilt<RawMaterialDescription>(L"Game/Goods.rsc:wood");
    const RawMaterialDescription* plain = LoadBuilt<RawMaterialDescription>(L"Game/Goods.rsc:plain");
    const StorageDescription* shed = LoadBuilt<StorageDescription>(L"Game/Goods.rsc:shed");
    const StorageDescription* empty = LoadBuilt<StorageDescription>(L"Game/Goods.rsc:empty");
    const ComponentDescription* logs = LoadBuilt<ComponentDescription>(L"Game/Goods.rsc:logs");
    ASSERT_NE(nullptr, wood);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, shed);
    ASSERT_NE(nullptr, empty);
    ASSERT_NE(nullptr, logs);
    EXPECT_FALSE(wood->stringTable.IsNull());
    EXPECT_EQ(System::String(L"Logs"), wood->nameKey);
    EXPECT_EQ(System::String(L"LogsPlural"), wood->secondKey);
    EXPECT_EQ(3, wood->yield);
    EXPECT_EQ(5, wood->educatedYield);
    EXPECT_EQ(2, wood->storageSize);
    EXPECT_EQ(-7, wood->spare);
    EXPECT_EQ(0x400u | 0x10u | 0x8000u, wood->flags);
    EXPECT_EQ(0.5f, wood->carryScale);
    EXPECT_EQ(4, wood->useCount);
    EXPECT_TRUE(wood->favourite);
    EXPECT_EQ(RawMaterialComponent::TypeId(), wood->GetComponentType());
    const RawMaterialDescription defaults;
    EXPECT_EQ(defaults.yield, plain->yield);
    EXPECT_EQ(defaults.storageSize, plain->storageSize);
    EXPECT_EQ(defaults.carryScale, plain->carryScale);
    EXPECT_EQ(0u, plain->flags);

    EXPECT_EQ(0x420u, shed->acceptedMask);
    EXPECT_EQ(20, shed->capacity);
    EXPECT_TRUE(shed->scaleByArea);
    EXPECT_TRUE(shed->setUpOnEntry);
    ASSERT_EQ(1, shed->initialContents.GetCount());
    EXPECT_EQ(logs, shed->initialContents[0].good.Get());
    EXPECT_EQ(6, shed->initialContents[0].amount);
    EXPECT_EQ(0, empty->capacity);
    EXPECT_EQ(0, empty->initialContents.GetCount());
    EXPECT_EQ(StorageComponent::TypeId(), shed->GetComponentType());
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
        {"<RawMaterialDescription\n storageSize=\"0\"/>", L"src/E.rsc(2): bad value of \"storageSize\""},
        {"<RawMaterialDescription\n yield=\"-1\"/>", L"src/E.rsc(2): bad value of \"yield\""},
        {"<RawMaterialDescription\n educatedYield=\"-1\"/>", L"src/E.rsc(2): bad value of \"educatedYield\""},
        {"<RawMaterialDescription\n useCount=\"-3\"/>", L"src/E.rsc(2): bad value of \"useCount\""},
        {"<RawMaterialDescription\n flags=\"gold\"/>", L"src/E.rsc(2): bad value of \"flags\""},
        {"<StorageDescription\n capacity=\"-1\"/>", L"src/E.rsc(2): bad value of \"capacity\""},
        {"<StorageDescription>\n <Good amount=\"2\"/></StorageDescription>", L"src/E.rsc(2): "},
    };
    for (const Case& c : cases)
    {
        ClearFolders();
        Put(L"E.rsc", c.source);
        BuildRefused(c.message);
    }
}
