// The data builder's families of the work places' descriptions, made with the game's classes and read back through
// the engine's cache.
#include "tools/BuilderFixture.h"

#include "application/Profession.h"
#include "economy/AutoPickupComponent.h"
#include "economy/BuildComponent.h"
#include "economy/ClearAreaComponent.h"
#include "economy/DestroyComponent.h"
#include "economy/FishingComponent.h"
#include "economy/ForesterComponent.h"
#include "economy/HappinessComponent.h"
#include "economy/HealerComponent.h"
#include "economy/HerbalistComponent.h"
#include "economy/HuntComponent.h"
#include "economy/MarketComponent.h"
#include "economy/MarketLocationComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/StorageLocationComponent.h"
#include "economy/WellComponent.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/StateMachineComponent.h"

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
    // The first description has no id and is therefore loaded by the file's path alone; the others
    // need ":" and their id after it.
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

    // Opened on the folder that the build has just written, before anything is loaded from it.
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
    // A default object serves as the expected value, so the test holds no second copy of the
    // class's defaults.
    const WorkDescription defaults;
    EXPECT_EQ(defaults.adjustable, plain->adjustable);
    EXPECT_EQ(defaults.defaultWorkers, plain->defaultWorkers);
    EXPECT_EQ(defaults.minWorkers, plain->minWorkers);
    EXPECT_EQ(defaults.maxWorkers, plain->maxWorkers);
    EXPECT_EQ(defaults.areaUnit, plain->areaUnit);
    EXPECT_EQ(defaults.scaleByArea, plain->scaleByArea);
    // A description reports the type id of the component it belongs to, not one of its own.
    EXPECT_EQ(WorkComponent::TypeId(), work->GetComponentType());
    EXPECT_FALSE(off->enabled);
    // "on" leaves the attribute out, which shows that pickup is enabled unless the source turns it
    // off.
    EXPECT_TRUE(on->enabled);
    EXPECT_EQ(AutoPickupComponent::TypeId(), on->GetComponentType());
}

// A good's raw material with its flags by name and number, and a storage starting with that good.
TEST_F(EconomySources, RawMaterialAndStorageDescriptionsLoadAsTheGameReadsThem)
{
    // The entries refer to resources that stand later in the file: "logs" names ":wood", and
    // "wood" names ":texts". The order within a source does not matter for such paths.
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
    // The table only has to resolve. The names are kept as keys, and "LogsPlural" builds although
    // the table has no entry with that name.
    EXPECT_FALSE(wood->stringTable.IsNull());
    EXPECT_EQ(System::String(L"Logs"), wood->nameKey);
    EXPECT_EQ(System::String(L"LogsPlural"), wood->secondKey);
    EXPECT_EQ(3, wood->yield);
    EXPECT_EQ(5, wood->educatedYield);
    EXPECT_EQ(2, wood->storageSize);
    EXPECT_EQ(-7, wood->spare);
    // Two names and a number are combined: wood is 0x400, foodGroup4 is 0x10, and 0x8000 is taken
    // as it stands, together 0x8410.
    EXPECT_EQ(0x400u | 0x10u | 0x8000u, wood->flags);
    EXPECT_EQ(0.5f, wood->carryScale);
    EXPECT_EQ(4, wood->useCount);
    EXPECT_TRUE(wood->favourite);
    EXPECT_EQ(RawMaterialComponent::TypeId(), wood->GetComponentType());
    const RawMaterialDescription defaults;
    EXPECT_EQ(defaults.yield, plain->yield);
    EXPECT_EQ(defaults.storageSize, plain->storageSize);
    EXPECT_EQ(defaults.carryScale, plain->carryScale);
    // The flags of a material without the attribute are checked against a plain 0, not against the
    // default object.
    EXPECT_EQ(0u, plain->flags);

    // The mask uses the same names as the material's flags: wood 0x400 and food 0x20 give 0x420.
    EXPECT_EQ(0x420u, shed->acceptedMask);
    EXPECT_EQ(20, shed->capacity);
    EXPECT_TRUE(shed->scaleByArea);
    EXPECT_TRUE(shed->setUpOnEntry);
    // The count is asserted before the first entry is read, since indexing an empty list would
    // have nothing to return.
    ASSERT_EQ(1, shed->initialContents.GetCount());
    // The good is the entity kind "logs", which in turn holds the raw material; it is not the
    // RawMaterialDescription itself.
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
    // Zero is tried only where it must be refused, for areaUnit and storageSize; the counts are
    // tried with negative numbers. An attribute the family does not know is an error too and is
    // not skipped. The last case, a stored good without its path, checks only the place and not
    // the wording.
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
        // Without this, a file left by the case before would be built along with the new one.
        ClearFolders();
        Put(L"E.rsc", c.source);
        BuildRefused(c.message);
    }
}

// The town's buildings: a storage location's mask by name, a happiness building's values; the others hold nothing.
TEST_F(EconomySources, TownBuildingDescriptionsLoadAsTheGameReadsThem)
{
    // Two families have values to read and appear both filled in and bare. The healer, the well,
    // the stall and the state machine are written with an id only, because they have nothing else
    // to check.
    Put(L"Game/Town.rsc",
        "<Resources>\n"
        "  <StorageLocationDescription id=\"granary\" acceptedMask=\"food 0x8000\"/>\n"
        "  <StorageLocationDescription id=\"yard\"/>\n"
        "  <HappinessDescription id=\"tavern\" kind=\"2\" needsStaff=\"true\" needsGoods=\"true\" goodsFlags=\"alcohol\"\n"
        "    visitMargin=\"-3\"/>\n"
        "  <HappinessDescription id=\"square\"/>\n"
        "  <MarketLocationDescription id=\"stall\"/>\n"
        "  <HealerDescription id=\"healer\"/>\n"
        "  <WellDescription id=\"well\"/>\n"
        "  <StateMachineDescription id=\"machine\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const StorageLocationDescription* granary = LoadBuilt<StorageLocationDescription>(L"Game/Town.rsc:granary");
    const StorageLocationDescription* yard = LoadBuilt<StorageLocationDescription>(L"Game/Town.rsc:yard");
    const HappinessDescription* tavern = LoadBuilt<HappinessDescription>(L"Game/Town.rsc:tavern");
    const HappinessDescription* square = LoadBuilt<HappinessDescription>(L"Game/Town.rsc:square");
    ASSERT_NE(nullptr, granary);
    ASSERT_NE(nullptr, yard);
    ASSERT_NE(nullptr, tavern);
    ASSERT_NE(nullptr, square);
    // food is 0x20 and the number adds 0x8000, which gives 0x8020.
    EXPECT_EQ(0x8020u, granary->acceptedMask);
    // A storage location without a mask gets 0, so it names no class of goods.
    EXPECT_EQ(0u, yard->acceptedMask);
    EXPECT_EQ(StorageLocationComponent::TypeId(), yard->GetComponentType());
    EXPECT_EQ(2u, tavern->kind);
    EXPECT_TRUE(tavern->needsStaff);
    EXPECT_TRUE(tavern->needsGoods);
    EXPECT_EQ(static_cast<uint32_t>(RawMaterialDescription::FlagAlcohol), tavern->goodsFlags);
    // The margin may be negative and keeps its sign.
    EXPECT_EQ(-3, tavern->visitMargin);
    // Without a "kind" the value is not 0 by assumption but the class's named constant for it.
    EXPECT_EQ(HappinessDescription::TilesOnlyKind, square->kind);
    EXPECT_FALSE(square->needsStaff || square->needsGoods);
    EXPECT_EQ(HappinessComponent::TypeId(), square->GetComponentType());
    // For these the test can only show that the build makes a loadable object of the right class
    // and, except for the state machine, that it leads to the right component.
    const MarketLocationDescription* stall = LoadBuilt<MarketLocationDescription>(L"Game/Town.rsc:stall");
    const HealerDescription* healer = LoadBuilt<HealerDescription>(L"Game/Town.rsc:healer");
    const WellDescription* well = LoadBuilt<WellDescription>(L"Game/Town.rsc:well");
    const StateMachineDescription* machine = LoadBuilt<StateMachineDescription>(L"Game/Town.rsc:machine");
    ASSERT_NE(nullptr, stall);
    ASSERT_NE(nullptr, healer);
    ASSERT_NE(nullptr, well);
    ASSERT_NE(nullptr, machine);
    EXPECT_EQ(MarketLocationComponent::TypeId(), stall->GetComponentType());
    EXPECT_EQ(HealerComponent::TypeId(), healer->GetComponentType());
    EXPECT_EQ(WellComponent::TypeId(), well->GetComponentType());
}

// A kind whose storage location or construction has no storage, and a healer or happiness building where citizens find no "use"
// point, stop the build at the description's line; a kind with a "use" point builds.
TEST_F(EconomySources, KindsTheTownCannotServeAreRefused)
{
    // Parts that the cases pick from by path. "served" leads to a list with a "use" point and
    // "unserved" to one that has only a "build" point, so the second kind has interaction points
    // but not the one that citizens need. The block goes after the kind, which keeps the kind's
    // line numbers independent of it.
    const std::string points = "<PointList id=\"front\">\n<Point name=\"use\" position=\"0 1 0\"/></PointList>\n"
                               "<PointList id=\"back\">\n<Point name=\"build\" position=\"0 -1 0\"/></PointList>\n"
                               "<InteractDescription id=\"served\" pointList=\":front\"/>\n"
                               "<InteractDescription id=\"unserved\" pointList=\":back\"/>\n"
                               "<StorageDescription id=\"storage\"/>\n<StorageLocationDescription id=\"location\"/>\n"
                               "<HealerDescription id=\"healer\"/>\n<HappinessDescription id=\"happiness\"/>\n"
                               "<BuildDescription id=\"build\" steps=\"2\"/>\n";
    // Describes one entity kind and what the build must say about it; an empty message stands for
    // a kind that must build.
    struct Case
    {
        std::string kind;
        std::wstring message;  // empty: built
    };
    const Case cases[] = {
        {"<ComponentDescription>\n<Description path=\":location\"/></ComponentDescription>",
         L"src/E.rsc(3): the storage location \":location\" belongs to a kind without a storage"},
        {"<ComponentDescription>\n<Description path=\":storage\"/>\n<Description path=\":location\"/>"
         "</ComponentDescription>",
         L""},
        {"<ComponentDescription>\n<Description path=\":build\"/></ComponentDescription>",
         L"src/E.rsc(3): the construction \":build\" belongs to a kind without a storage for its materials"},
        {"<ComponentDescription>\n<Description path=\":storage\"/>\n<Description path=\":build\"/>"
         "</ComponentDescription>",
         L""},
        {"<ComponentDescription>\n<Description path=\":healer\"/></ComponentDescription>",
         L"src/E.rsc(3): the kind of \":healer\" has no \"use\" interaction point"},
        {"<ComponentDescription>\n<Description path=\":unserved\"/>\n<Description path=\":happiness\"/>"
         "</ComponentDescription>",
         L"src/E.rsc(4): the kind of \":happiness\" has no \"use\" interaction point"},
        {"<ComponentDescription>\n<Description path=\":served\"/>\n<Description path=\":healer\"/>"
         "</ComponentDescription>",
         L""},
    };
    for (const Case& c : cases)
    {
        ClearFolders();
        Put(L"E.rsc", "<Resources>\n" + c.kind + "\n" + points + "</Resources>\n");
        if (c.message.empty())
        {
            // Only the success of the build matters here, so nothing is loaded; on failure the
            // build's own text explains why.
            const BuilderFixture::BuildRun run = Build();
            EXPECT_TRUE(run.built) << run.Text();
        }
        else
            BuildRefused(c.message);
    }
}

// Construction's descriptions: a work place's professions, a cost of raw materials in order and a clearing's rules.
TEST_F(EconomySources, WorkPlaceCostAndClearingDescriptionsLoadAsTheGameReadsThem)
{
    // The cost lists logs before stones, and both goods are entity kinds that hold their raw
    // material through a path. The work place "nobody" and "plainArea" leave out everything but
    // the id.
    Put(L"Game/Building.rsc",
        "<Resources>\n"
        "  <Profession id=\"smith\" name=\"Smith\"/>\n"
        "  <ComponentDescription id=\"logs\"><Description path=\":wood\"/></ComponentDescription>\n"
        "  <RawMaterialDescription id=\"wood\" flags=\"wood\"/>\n"
        "  <ComponentDescription id=\"stones\"><Description path=\":stone\"/></ComponentDescription>\n"
        "  <RawMaterialDescription id=\"stone\" flags=\"stone\"/>\n"
        "  <WorkPlaceDescription id=\"forge\" profession=\":smith\"/>\n"
        "  <WorkPlaceDescription id=\"nobody\"/>\n"
        "  <BuildDescription id=\"cost\" steps=\"12\">\n"
        "    <Material good=\":logs\" amount=\"8\"/>\n"
        "    <Material good=\":stones\" amount=\"3\"/>\n"
        "  </BuildDescription>\n"
        "  <ClearAreaDescription id=\"area\" resourceFilter=\":logs\" clearResources=\"false\" clearGround=\"true\"\n"
        "    pickUpPiles=\"false\" keepPriority=\"true\" levelGround=\"false\" removeOccupants=\"true\" spare=\"4\"/>\n"
        "  <ClearAreaDescription id=\"plainArea\"/>\n"
        "  <ClearResourceDescription id=\"cleared\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const WorkPlaceDescription* forge = LoadBuilt<WorkPlaceDescription>(L"Game/Building.rsc:forge");
    const WorkPlaceDescription* nobody = LoadBuilt<WorkPlaceDescription>(L"Game/Building.rsc:nobody");
    const BuildDescription* cost = LoadBuilt<BuildDescription>(L"Game/Building.rsc:cost");
    const ClearAreaDescription* area = LoadBuilt<ClearAreaDescription>(L"Game/Building.rsc:area");
    const ClearAreaDescription* plainArea = LoadBuilt<ClearAreaDescription>(L"Game/Building.rsc:plainArea");
    const ClearResourceDescription* cleared = LoadBuilt<ClearResourceDescription>(L"Game/Building.rsc:cleared");
    const Profession* smith = LoadBuilt<Profession>(L"Game/Building.rsc:smith");
    const ComponentDescription* logs = LoadBuilt<ComponentDescription>(L"Game/Building.rsc:logs");
    const ComponentDescription* stones = LoadBuilt<ComponentDescription>(L"Game/Building.rsc:stones");
    ASSERT_NE(nullptr, forge);
    ASSERT_NE(nullptr, nobody);
    ASSERT_NE(nullptr, cost);
    ASSERT_NE(nullptr, area);
    ASSERT_NE(nullptr, plainArea);

    // The path must resolve to the same object that loading the profession directly gives.
    EXPECT_EQ(smith, forge->profession.Get());
    // The source gives one profession only, and the second stays null.
    EXPECT_EQ(nullptr, forge->secondProfession.Get());
    EXPECT_EQ(nullptr, nobody->profession.Get());
    EXPECT_EQ(WorkPlaceComponent::TypeId(), forge->GetComponentType());
    EXPECT_EQ(12, cost->steps);
    // The materials are checked by position, because the order of the source has to be kept. The
    // count comes first, so that neither index can go past the end.
    ASSERT_EQ(2, cost->materials.GetCount());
    EXPECT_EQ(logs, cost->materials[0].material.Get());
    EXPECT_EQ(8, cost->materials[0].amount);
    EXPECT_EQ(stones, cost->materials[1].material.Get());
    EXPECT_EQ(3, cost->materials[1].amount);
    EXPECT_EQ(BuildComponent::TypeId(), cost->GetComponentType());
    EXPECT_EQ(logs, area->resourceFilter.Get());
    // The six switches alternate between false and true in the order of the source, so two
    // neighbours read in the wrong order would show up.
    EXPECT_FALSE(area->clearResources);
    EXPECT_TRUE(area->clearGround);
    EXPECT_FALSE(area->pickUpPiles);
    EXPECT_TRUE(area->keepPriority);
    EXPECT_FALSE(area->levelGround);
    EXPECT_TRUE(area->removeOccupants);
    EXPECT_EQ(4, area->spare);
    // A clearing without attributes has no filter, and the values compared here are those of a
    // newly constructed description.
    const ClearAreaDescription defaults;
    EXPECT_EQ(nullptr, plainArea->resourceFilter.Get());
    EXPECT_EQ(defaults.clearResources, plainArea->clearResources);
    EXPECT_EQ(defaults.pickUpPiles, plainArea->pickUpPiles);
    EXPECT_EQ(defaults.levelGround, plainArea->levelGround);
    EXPECT_EQ(defaults.spare, plainArea->spare);
    EXPECT_EQ(ClearAreaComponent::TypeId(), plainArea->GetComponentType());
    ASSERT_NE(nullptr, cleared);
    // This description has no fields to compare, so its component type is the only thing left to
    // check beyond loading.
    EXPECT_EQ(ClearResourceComponent::TypeId(), cleared->GetComponentType());
}

// Covers single faults in a cost or a work place first, and then the limit on the number of
// materials, which needs a source made in a loop.
TEST_F(EconomySources, CostsTheGameCannotBuildAreRefused)
{
    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    // The amount is limited at both ends: -2 is refused and so is 8388608, which is 2 to the power
    // of 23. A cost lists its goods as <Material>, so the <Good> of a storage is unknown here. In
    // the last case the path does resolve, but to an entity kind where a profession is wanted.
    const Case cases[] = {
        {"<BuildDescription\n steps=\"-1\"/>", L"src/E.rsc(2): bad value of \"steps\""},
        {"<BuildDescription>\n<Material good=\":g\" amount=\"-2\"/></BuildDescription>"
         "<ComponentDescription id=\"g\"/>",
         L"src/E.rsc(2): bad value of \"amount\""},
        {"<BuildDescription>\n<Material good=\":g\" amount=\"8388608\"/></BuildDescription>"
         "<ComponentDescription id=\"g\"/>",
         L"src/E.rsc(2): bad value of \"amount\""},
        {"<BuildDescription>\n<Material amount=\"2\"/></BuildDescription>", L"src/E.rsc(2): "},
        {"<BuildDescription>\n<Good good=\":g\"/></BuildDescription><ComponentDescription id=\"g\"/>",
         L"src/E.rsc(2): unknown element <Good> in <BuildDescription>"},
        {"<WorkPlaceDescription\n profession=\":g\"/><ComponentDescription id=\"g\"/>", L"src/E.rsc(2): the resource"},
    };
    for (const Case& c : cases)
    {
        ClearFolders();
        // The wrapper lets a case define the kind ":g" beside the description under test, so that
        // a good path does not add a second fault.
        Put(L"E.rsc", "<Resources>" + c.source + "</Resources>");
        BuildRefused(c.message);
    }
    // One material more than a delivery can name.
    std::string many = "<Resources><ComponentDescription id=\"g\"/><BuildDescription>";
    // The loop includes the limit itself and so writes MaxMaterials + 1 entries, one too many.
    // Each starts with a line break, which puts entry k on line k + 2.
    for (int32_t k = 0; k <= BuildDescription::MaxMaterials; ++k)
        many += "\n<Material good=\":g\" amount=\"1\"/>";
    ClearFolders();
    Put(L"E.rsc", many + "</BuildDescription></Resources>");
    BuildRefused(L"src/E.rsc(" + std::to_wstring(BuildDescription::MaxMaterials + 2) + L"): more materials");
}

// A building's life cycle: the target, the damaged material set, the ruin's decal variant and the lowest damage
// stage arrive as written, absent ones as the class's defaults; negative values and a target that is no entity
// kind are refused.
TEST_F(EconomySources, LifeCycleDescriptionsLoadAsTheGameReadsThemAndBadOnesAreRefused)
{
    // "upgraded" sets all four values and points at another kind in the same file; "plain" has
    // only its id.
    Put(L"Game/Building.rsc",
        "<Resources>\n"
        "  <ComponentDescription id=\"hall\"/>\n"
        "  <DestroyDescription id=\"upgraded\" target=\":hall\" damagedMaterialSet=\"2\" ruinDecalVariant=\"3\"\n"
        "    lowestDamageStage=\"1\"/>\n"
        "  <DestroyDescription id=\"plain\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    {
        // The cache and the pointers loaded through it end with this block, before the folders are
        // cleared for the refused sources below.
        BuilderFixture::CacheOnOutput cache(Output(L""));
        const DestroyDescription* upgraded = LoadBuilt<DestroyDescription>(L"Game/Building.rsc:upgraded");
        const DestroyDescription* plain = LoadBuilt<DestroyDescription>(L"Game/Building.rsc:plain");
        const ComponentDescription* hall = LoadBuilt<ComponentDescription>(L"Game/Building.rsc:hall");
        ASSERT_NE(nullptr, upgraded);
        ASSERT_NE(nullptr, plain);
        // The target is compared by address with the separately loaded kind, so it must be a
        // resolved reference and not just a matching path.
        EXPECT_EQ(hall, upgraded->target.Get());
        EXPECT_EQ(2, upgraded->damagedMaterialSet);
        EXPECT_EQ(3, upgraded->ruinDecalVariant);
        EXPECT_EQ(1, upgraded->lowestDamageStage);
        const DestroyDescription defaults;
        // Without a target the reference is null, which is a valid state and does not stop the
        // build.
        EXPECT_EQ(nullptr, plain->target.Get());
        EXPECT_EQ(defaults.damagedMaterialSet, plain->damagedMaterialSet);
        EXPECT_EQ(defaults.ruinDecalVariant, plain->ruinDecalVariant);
        EXPECT_EQ(defaults.lowestDamageStage, plain->lowestDamageStage);
        EXPECT_EQ(DestroyComponent::TypeId(), plain->GetComponentType());
    }

    // As the first source is known to build, a failure in one of these comes from the value
    // changed in it.
    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    // The last target names an existing resource of the wrong type, a WorkDescription. The message
    // is matched only up to "the resource", enough to tell it from a bad number.
    const Case cases[] = {
        {"<DestroyDescription\n lowestDamageStage=\"-1\"/>", L"src/E.rsc(2): bad value of \"lowestDamageStage\""},
        {"<DestroyDescription\n damagedMaterialSet=\"-2\"/>", L"src/E.rsc(2): bad value of \"damagedMaterialSet\""},
        {"<DestroyDescription\n target=\":w\"/><WorkDescription id=\"w\"/>", L"src/E.rsc(2): the resource"},
    };
    for (const Case& c : cases)
    {
        // Also removes Game/Building.rsc, which the first half of the test has built.
        ClearFolders();
        Put(L"E.rsc", "<Resources>" + c.source + "</Resources>");
        BuildRefused(c.message);
    }
}

// The gathering buildings' producers load as written; a kind with one of them but no work radius, a herbalist's
// limit class outside the town's classes, a plant naming nothing and a forester without its tree are refused.
TEST_F(EconomySources, GatheringDescriptionsLoadAndKindsWithoutTheirRadiusAreRefused)
{
    // The producers stand here as loose resources, and that alone needs no radius; the rule
    // applies to a kind that lists one of them. "lodge" is such a kind and builds because it also
    // lists ":radius", even though that radius is 0.
    Put(L"Game/Gathering.rsc",
        "<Resources>\n"
        "  <ComponentDescription id=\"tree\"/>\n"
        "  <ComponentDescription id=\"fish\"/>\n"
        "  <HuntDescription id=\"hunt\" huntInterval=\"0.5\"/>\n"
        "  <ForesterDescription id=\"forester\" tree=\":tree\"/>\n"
        "  <FishingDescription id=\"fishing\" catch=\":fish\" waterTypes=\"0x80\"/>\n"
        "  <FishingDescription id=\"plainFishing\" catch=\":fish\"/>\n"
        "  <HerbalistDescription id=\"herbalist\" limitClass=\"5\">\n"
        "    <Plant kind=\":tree\"/><Plant kind=\":fish\"/>\n"
        "  </HerbalistDescription>\n"
        "  <HerbalistDescription id=\"plainHerbalist\"/>\n"
        "  <RadiusDescription id=\"radius\" radius=\"0\"/>\n"
        "  <ComponentDescription id=\"lodge\">\n"
        "    <Description path=\":radius\"/><Description path=\":hunt\"/>\n"
        "  </ComponentDescription>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const ComponentDescription* tree = LoadBuilt<ComponentDescription>(L"Game/Gathering.rsc:tree");
    const ComponentDescription* fish = LoadBuilt<ComponentDescription>(L"Game/Gathering.rsc:fish");
    const HuntDescription* hunt = LoadBuilt<HuntDescription>(L"Game/Gathering.rsc:hunt");
    const ForesterDescription* forester = LoadBuilt<ForesterDescription>(L"Game/Gathering.rsc:forester");
    const FishingDescription* fishing = LoadBuilt<FishingDescription>(L"Game/Gathering.rsc:fishing");
    const FishingDescription* plainFishing = LoadBuilt<FishingDescription>(L"Game/Gathering.rsc:plainFishing");
    const HerbalistDescription* herbalist = LoadBuilt<HerbalistDescription>(L"Game/Gathering.rsc:herbalist");
    const HerbalistDescription* plainHerbalist =
        LoadBuilt<HerbalistDescription>(L"Game/Gathering.rsc:plainHerbalist");
    // Asserted together, since the checks below go through these pointers.
    ASSERT_TRUE(tree != nullptr && fish != nullptr && hunt != nullptr && forester != nullptr && fishing != nullptr &&
                plainFishing != nullptr && herbalist != nullptr && plainHerbalist != nullptr);
    EXPECT_EQ(0.5f, hunt->huntInterval);
    EXPECT_EQ(tree, forester->tree.Get());
    // The attribute is called "catch", but that is a reserved word in C++, so the member has
    // another name.
    EXPECT_EQ(fish, fishing->fishCatch.Get());
    EXPECT_EQ(0x80u, fishing->waterTypes);
    // Without the attribute the water types are the class's constant, while the description above
    // has 0x80 from the source.
    EXPECT_EQ(FishingDescription::DefaultWaterTypes, plainFishing->waterTypes);
    // The plants must arrive as two separate references in the order written, each one resolved to
    // its kind.
    ASSERT_EQ(2, herbalist->resources.GetCount());
    EXPECT_EQ(tree, herbalist->resources[0].Get());
    EXPECT_EQ(fish, herbalist->resources[1].Get());
    EXPECT_EQ(5u, herbalist->limitClass);
    // A herbalist without plants is accepted with an empty list; only a plant that names nothing
    // is refused.
    EXPECT_EQ(0, plainHerbalist->resources.GetCount());
    // The limit class falls back to the class's constant when it is not given.
    EXPECT_EQ(HerbalistDescription::DefaultLimitClass, plainHerbalist->limitClass);

    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    // One valid producer of each sort, for the cases to name by path. None of them is refused by
    // itself, so the error must come from the kind that uses it without a radius.
    const std::string parts = "<ComponentDescription id=\"good\"/>\n<HuntDescription id=\"hunt\"/>\n"
                              "<ForesterDescription id=\"forester\" tree=\":good\"/>\n"
                              "<FishingDescription id=\"fishing\" catch=\":good\"/>\n"
                              "<HerbalistDescription id=\"herbalist\"/>\n";
    const Case cases[] = {
        {"<ComponentDescription>\n<Description path=\":hunt\"/></ComponentDescription>",
         L"src/E.rsc(3): the kind of \":hunt\" has no RadiusDescription"},
        {"<ComponentDescription>\n<Description path=\":forester\"/></ComponentDescription>",
         L"src/E.rsc(3): the kind of \":forester\" has no RadiusDescription"},
        {"<ComponentDescription>\n<Description path=\":fishing\"/></ComponentDescription>",
         L"src/E.rsc(3): the kind of \":fishing\" has no RadiusDescription"},
        {"<ComponentDescription>\n<Description path=\":herbalist\"/></ComponentDescription>",
         L"src/E.rsc(3): the kind of \":herbalist\" has no RadiusDescription"},
        {"<HuntDescription\n huntInterval=\"-1\"/>", L"src/E.rsc(3): bad value of \"huntInterval\""},
        {"<ForesterDescription\n/>", L"src/E.rsc(2): a forester needs the \"tree\""},
        {"<FishingDescription\n/>", L"src/E.rsc(2): a fishing dock needs its \"catch\""},
        {"<HerbalistDescription\n limitClass=\"10\"/>", L"src/E.rsc(3): bad value of \"limitClass\""},
        {"<HerbalistDescription>\n<Plant/></HerbalistDescription>", L"src/E.rsc(3): bad value of \"kind\""},
    };
    for (const Case& c : cases)
    {
        // Adds the source to a failure's output; without it the loop would not tell which case
        // went wrong.
        SCOPED_TRACE(c.source);
        ClearFolders();
        // The parts follow the case, so that adding to them does not shift the line numbers the
        // messages expect.
        Put(L"E.rsc", "<Resources>\n" + c.source + "\n" + parts + "</Resources>\n");
        BuildRefused(c.message);
    }
}

// A market's fill limit and its supply kinds in order; a fill limit that is no number and a target share not above 0
// stop the build at their line.
TEST_F(EconomySources, MarketDescriptionsLoadAsTheGameReadsThemAndBadOnesAreRefused)
{
    // The market has two supply kinds with different masks and shares, so a swap of the two would
    // be noticed; "plain" has neither a limit nor supplies.
    Put(L"Game/Market.rsc",
        "<Resources>\n"
        "  <MarketDescription id=\"market\" fillLimit=\"0.9\">\n"
        "    <Supply flagMask=\"food\" targetFraction=\"0.5\"/>\n"
        "    <Supply flagMask=\"fuel 0x8000\" targetFraction=\"0.25\"/>\n"
        "  </MarketDescription>\n"
        "  <MarketDescription id=\"plain\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const MarketDescription* market = LoadBuilt<MarketDescription>(L"Game/Market.rsc:market");
    const MarketDescription* plain = LoadBuilt<MarketDescription>(L"Game/Market.rsc:plain");
    ASSERT_TRUE(market != nullptr && plain != nullptr);
    // 0.9 has no exact binary form, so equality holds only because the text is read to the same
    // nearest float as the literal 0.9f.
    EXPECT_EQ(0.9f, market->fillLimit);
    ASSERT_EQ(2, market->supplyKinds.GetCount());
    EXPECT_EQ(static_cast<uint32_t>(RawMaterialDescription::FlagFood), market->supplyKinds[0].flagMask);
    EXPECT_EQ(0.5f, market->supplyKinds[0].targetFraction);
    // A name and a number share the mask here, as they do in a raw material's flags.
    EXPECT_EQ(RawMaterialDescription::FlagFuel | 0x8000u, market->supplyKinds[1].flagMask);
    EXPECT_EQ(0.25f, market->supplyKinds[1].targetFraction);
    EXPECT_EQ(MarketComponent::TypeId(), market->GetComponentType());
    // An absent fill limit becomes the class's constant, and a market without supplies is accepted
    // with an empty list.
    EXPECT_EQ(MarketDescription::DefaultFillLimit, plain->fillLimit);
    EXPECT_EQ(0, plain->supplyKinds.GetCount());

    // Only the beginning of the message has to match, so a case can check the place and the
    // attribute without fixing the rest of the wording.
    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    // "nan" has to be refused explicitly, since a comparison with such a value is false and a
    // plain range check could let it through. A supply without a targetFraction is refused just
    // like one with 0, so the share has no usable default and must be written out.
    const Case cases[] = {
        {"<MarketDescription\n fillLimit=\"nan\"/>", L"src/E.rsc(3): bad value of \"fillLimit\""},
        {"<MarketDescription>\n<Supply flagMask=\"food\" targetFraction=\"0\"/></MarketDescription>",
         L"src/E.rsc(3): bad value of \"targetFraction\""},
        {"<MarketDescription>\n<Supply flagMask=\"food\"/></MarketDescription>",
         L"src/E.rsc(3): bad value of \"targetFraction\""},
        {"<MarketDescription>\n<Stall/></MarketDescription>", L"src/E.rsc(3): "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        ClearFolders();
        Put(L"E.rsc", "<Resources>\n" + c.source + "\n</Resources>\n");
        BuildRefused(c.message);
    }
}
