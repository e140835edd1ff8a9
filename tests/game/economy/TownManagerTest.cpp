/*
 * Exercises TownManager through its public calls: registration, recounts of stock, warnings,
 * statistics samples, distribution of goods, and the save block in its current and earlier
 * layouts. TownTest puts a game loop, an event log and a generator around one town, and its
 * helpers make the goods, stores and professions the tests register. Tables of member pointers let
 * one loop check the lists that share a rule. SavedTownTest fills a town, writes its entities
 * ahead of it and reads both back. Since the restored town refers to copies, ViewOf turns a town
 * into plain numbers before two towns are compared.
 */
#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "economy/AssignmentPass.h"
#include "economy/AttendanceComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "entity/RunningGame.h"
#include "game/entity/EntityFixture.h"
#include "io/Serializer.h"
#include "object/ExternalPtr.h"
#include "object/InternalPtr.h"
#include "system/Random.h"
#include "system/Time.h"
#include "world/animals/HerdComponent.h"
#include "world/animals/LivestockComponent.h"
#include "world/animals/PopulationComponent.h"
#include "world/disasters/DiseaseComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace EntityFixture;

namespace
{
    // One short frame, for updates that should do their work while hardly any time passes.
    const System::Time Step(1.0f / 60.0f);

    // A town of its own over the entity fixture, with a game loop whose event log records the town's warnings and
    // the game's generator.
    struct TownTest : EntityTest
    {
        void SetUp() override
        {
            EntityTest::SetUp();
            // Built without a generator or terrain: the town under test is the fixture's own
            // member, and the loop is only there for what the town reaches through it.
            game.reset(new GameLoop(nullptr, -1, System::String(), 1, 0, true, nullptr, nullptr));
            game->eventLog = &log;
            // Installed by hand and cleared again in TearDown once the loop is destroyed, so the
            // next test does not find a pointer to it.
            GameLoop::_singleton = game.get();
            // The town's shuffles draw from this very member. A test can therefore copy it
            // beforehand and repeat the draws by hand.
            RunningGame::SetRandom(&random);
        }

        // The entities go while the game that made their kinds still stands: its end cleans what was cached
        // under its load bit.
        void TearDown() override
        {
            // Both globals may point into the fixture or into a test's stack. The test of the
            // saved order installs a local ProfessionList and can leave early through an ASSERT,
            // so they are dropped here whatever the test did.
            RunningGame::SetRandom(nullptr);
            RunningGame::SetProfessions(nullptr);
            // Shut down while the entities in its lists still exist, ahead of their deletion.
            town.Shutdown();
            for (ComponentEntity* entity : entities)
                delete entity;
            // Leaves no deleted pointers behind for the base class's TearDown.
            entities.clear();
            // The log is a member of the fixture, so the loop is detached from it before it is
            // destroyed.
            game->eventLog = nullptr;
            game.reset();
            GameLoop::_singleton = nullptr;
            EntityTest::TearDown();
        }

        // A good of the flags, taking the storage units.
        ComponentDescription* Good(uint32_t flags, int32_t storageSize = 1)
        {
            // Each call makes a new material and a new kind, so two goods with the same flags
            // still count as different goods.
            RawMaterialDescription* material = new RawMaterialDescription();
            material->flags = flags;
            material->storageSize = storageSize;
            Cache(material, UniquePath(L"Goods", L"Material"));
            return Kind(L"Good", {material});
        }

        // A storage entity of the capacity, accepting every good.
        ComponentEntity* Store(int32_t capacity)
        {
            // The kind is made once and shared. Tests rely on this when they count buildings under
            // storeKind: each entity from Store() falls under the same key.
            if (storeKind == nullptr)
            {
                StorageDescription* storage = new StorageDescription();
                Cache(storage, UniquePath(L"Goods", L"Storage"));
                storeKind = Kind(L"Store", {storage});
            }
            ComponentEntity* entity = Build(storeKind);
            // With all 32 bits of the mask set no flag is refused. Tests that need a choosy store
            // narrow the mask afterwards with SetAcceptedMask.
            entity->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, capacity);
            return entity;
        }

        Profession* MakeProfession(const wchar_t* name)
        {
            // A new object on each call, even for a name used before. The two calls for "Miner" in
            // one test give two professions, neither of which was registered with the town.
            Profession* profession = new Profession();
            Cache(profession, UniquePath(L"Professions", name));
            return profession;
        }

        // A component of the fixture's probe class on an entity of its own: the element of the lists whose classes
        // the town holds as components.
        Component* Probe()
        {
            // Probes share one kind but each gets an entity of its own, so the entity tells them
            // apart when lists are compared as owner indexes.
            if (probeKind == nullptr)
                probeKind = Kind(L"Probe", {Describe("Probe", ProbeComponent::TypeId())});
            return Build(probeKind)->GetComponent<ProbeComponent>();
        }

        // The types of the entries logged from the index on, each checked to be a warning.
        std::vector<int32_t> LoggedTypes(int32_t from) const
        {
            // The log is not emptied between updates. Callers note the entry count before an
            // update and pass it here, so only what came after it is returned.
            std::vector<int32_t> types;
            for (int32_t i = from; i < log.GetEntryCount(); ++i)
            {
                EXPECT_EQ(EventLog::KindAlarm, log.GetEntry(i).kind);
                types.push_back(log.GetEntry(i).type);
            }
            return types;
        }

        std::unique_ptr<GameLoop> game;
        EventLog log;
        // Left in its starting state: the tests compare draws with draws and expect no particular
        // numbers.
        System::Random random;
        // Held by value, so it outlives the entities deleted in TearDown; that is why it is shut
        // down there before them.
        TownManager town;
        ComponentDescription* storeKind = nullptr;
        ComponentDescription* probeKind = nullptr;
    };

    // The town's component-held lists, each with its registration.
    struct ComponentList
    {
        // Shown in traces and failure messages, since one loop runs through several lists and the
        // line number alone would not tell which one failed.
        const char* name;
        void (TownManager::*add)(Component*);
        void (TownManager::*remove)(Component*);
        int32_t (TownManager::*count)() const;
        Component* (TownManager::*get)(int32_t) const;
    };
    // These lists accept an element twice and drop each occurrence on removal; a list with another
    // rule does not belong here. Fill() also adds one owner per row, which puts the six probes at
    // owners 4 to 9 and the citizen at 11. Another row would shift the fixed index 11 used by the
    // save test.
    const ComponentList ComponentLists[] = {
        {"cemeteries", &TownManager::AddCemetery, &TownManager::RemoveCemetery, &TownManager::GetCemeteryCount,
         &TownManager::GetCemetery},
        {"happiness", &TownManager::AddHappiness, &TownManager::RemoveHappiness, &TownManager::GetHappinessCount,
         &TownManager::GetHappiness},
        {"attendance", &TownManager::AddAttendance, &TownManager::RemoveAttendance, &TownManager::GetAttendanceCount,
         &TownManager::GetAttendance},
        {"healers", &TownManager::AddHealer, &TownManager::RemoveHealer, &TownManager::GetHealerCount,
         &TownManager::GetHealer},
        {"pastures", &TownManager::AddPasture, &TownManager::RemovePasture, &TownManager::GetPastureCount,
         &TownManager::GetPasture},
        {"wells", &TownManager::AddWell, &TownManager::RemoveWell, &TownManager::GetWellCount, &TownManager::GetWell},
    };

    // The entity lists the same way.
    struct EntityList
    {
        const char* name;
        void (TownManager::*add)(ComponentEntity*);
        void (TownManager::*remove)(ComponentEntity*);
        int32_t (TownManager::*count)() const;
        ComponentEntity* (TownManager::*get)(int32_t) const;
    };
    // Same rule as the component lists, and null is refused as well. Fill() walks exactly four
    // rows in step with its four stores, so a new row needs its loop bound and its modulus changed
    // too.
    const EntityList EntityLists[] = {
        {"storage", &TownManager::AddStorageLocation, &TownManager::RemoveStorageLocation,
         &TownManager::GetStorageLocationCount, &TownManager::GetStorageLocation},
        {"markets", &TownManager::AddMarketLocation, &TownManager::RemoveMarketLocation,
         &TownManager::GetMarketLocationCount, &TownManager::GetMarketLocation},
        {"residences", &TownManager::AddResidence, &TownManager::RemoveResidence, &TownManager::GetResidenceCount,
         &TownManager::GetResidence},
        {"trade posts", &TownManager::AddTrade, &TownManager::RemoveTrade, &TownManager::GetTradePostCount,
         &TownManager::GetTradePost},
    };
}

TEST_F(TownTest, ANewTownHasEmptyListsDefaultLimitsAndAnIdlePass)
{
    for (const EntityList& list : EntityLists)
        EXPECT_EQ(0, (town.*list.count)()) << list.name;
    for (const ComponentList& list : ComponentLists)
        EXPECT_EQ(0, (town.*list.count)()) << list.name;
    // Counts cannot be negative, so a sum of 0 shows that each of them is 0.
    EXPECT_EQ(0, town.GetCitizenCount() + town.GetLivestockCount() + town.GetHerdCount() + town.GetPopulationCount() +
                     town.GetDiseaseCount() + town.GetConstructionCount() + town.GetShoreTileCount() +
                     town.GetRawMaterialTemplateCount() + town.GetKnownTemplateCount());
    // In class order. The later tests build on these defaults: wood has 200, giving a warning
    // threshold of 200 / 20 = 10, and food has 5000, giving 250.
    const int32_t limits[] = {200, 200, 200, 200, 50, 5000, 100, 50, 500, 200};
    for (int32_t c = 0; c < TownManager::ResourceClassCount; ++c)
    {
        const TownManager::ResourceClassEntry& entry = town.GetClassEntry(c);
        EXPECT_EQ(limits[c], entry.limit) << c;
        // The bitwise or is 0 only if all four figures are 0.
        EXPECT_EQ(0, entry.count | entry.previousCount | entry.used | entry.produced) << c;
        EXPECT_EQ(System::Time(), entry.warningTimer) << c;
    }
    for (int32_t k = 0; k < TownManager::StorageKindCount; ++k)
        EXPECT_EQ(0, town.GetStorageUsage(k).used | town.GetStorageUsage(k).capacity) << k;
    // The range runs far past the empty series; it has to be cut down to nothing instead of being
    // read.
    for (int32_t s = 0; s < TownManager::SeriesCount; ++s)
        EXPECT_EQ(0, town.SumStatistic(s, 0, 100)) << s;
    EXPECT_EQ(0, town.GetStatisticLength());
    EXPECT_EQ(System::Time(), town.GetHousingTimer());
    EXPECT_EQ(System::Time(), town.GetStatisticsTimer());
    EXPECT_EQ(System::Time(), town.GetDiseaseExposureTime());
    EXPECT_EQ(0.0f, town.GetDiseaseExposure());
    EXPECT_EQ(0, town.GetTradeValue() + town.GetImmigrantCount());
    // A cursor of -1 marks the pass as idle; 0 or more is the pair it has reached.
    EXPECT_EQ(-1, town.GetHousingPass().Cursor);
    EXPECT_EQ(0, town.GetHousingPass().Pairs.GetCount());
}

TEST_F(TownTest, RegistrationKeepsOrderAndRefusesDuplicatesOnlyWhereItShould)
{
    ComponentEntity* a = Store(10);
    ComponentEntity* b = Store(10);
    ComponentEntity* c = Store(10);
    // Lists that take an element twice and drop every occurrence at once, keeping the others' order.
    for (const EntityList& list : EntityLists)
    {
        SCOPED_TRACE(list.name);
        // Five adds of which the null is ignored, leaving a, b, a, c: the four counted next.
        for (ComponentEntity* entity : {a, b, a, c, static_cast<ComponentEntity*>(nullptr)})
            (town.*list.add)(entity);
        ASSERT_EQ(4, (town.*list.count)());
        (town.*list.remove)(a);
        (town.*list.remove)(Store(1));
        // Removing a took both of its entries, 4 - 2 = 2, and removing a store that was never
        // listed changed nothing.
        ASSERT_EQ(2, (town.*list.count)());
        EXPECT_EQ(b, (town.*list.get)(0));
        EXPECT_EQ(c, (town.*list.get)(1));
    }
    Component* p = Probe();
    Component* q = Probe();
    for (const ComponentList& list : ComponentLists)
    {
        SCOPED_TRACE(list.name);
        // p, q, p makes three entries; one removal of p leaves q alone.
        for (Component* component : {p, q, p})
            (town.*list.add)(component);
        ASSERT_EQ(3, (town.*list.count)());
        (town.*list.remove)(p);
        ASSERT_EQ(1, (town.*list.count)());
        EXPECT_EQ(q, (town.*list.get)(0));
    }

    // Construction sites: listed once; removal takes the first occurrence only (a second can only come from a read).
    town.AddConstruction(p);
    town.AddConstruction(q);
    town.AddConstruction(p);
    // The second add of p was refused, unlike in the lists above.
    ASSERT_EQ(2, town.GetConstructionCount());
    town.RemoveConstruction(p);
    ASSERT_EQ(1, town.GetConstructionCount());
    EXPECT_EQ(q, town.GetConstruction(0));

    // Workplaces: once per profession, under each profession they are registered for.
    Profession* smith = MakeProfession(L"Smith");
    Profession* baker = MakeProfession(L"Baker");
    town.AddWorkplace(a, smith);
    town.AddWorkplace(a, smith);
    town.AddWorkplace(b, smith);
    town.AddWorkplace(a, baker);
    // The repeated add of a under the same profession did not count, so a and b make 2, while a
    // also stands once under baker.
    EXPECT_EQ(2, town.CountWorkplaces(smith));
    EXPECT_EQ(1, town.CountWorkplaces(baker));
    // A profession without any workplace is a normal question and gives 0.
    EXPECT_EQ(0, town.CountWorkplaces(MakeProfession(L"Miner")));
    EXPECT_EQ(b, town.GetWorkplace(smith, 1));
    // An index at or past the end gives null, so callers may probe without asking for the count
    // first.
    EXPECT_EQ(nullptr, town.GetWorkplace(smith, 2));
    town.RemoveWorkplace(a, smith);
    // Removal under a profession the town has no entry for has to be harmless.
    town.RemoveWorkplace(a, MakeProfession(L"Miner"));
    EXPECT_EQ(1, town.CountWorkplaces(smith));
    EXPECT_EQ(b, town.GetWorkplace(smith, 0));
    // Entries are kept per profession: taking a away from smith leaves it under baker.
    EXPECT_EQ(a, town.GetWorkplace(baker, 0));

    // Buildings: no duplicate test; an unknown kind counts 0.
    town.AddBuilding(a);
    town.AddBuilding(a);
    // The key is the entity's own kind, which for anything from Store() is storeKind. The same
    // entity added twice counts twice.
    EXPECT_EQ(2, town.CountBuildingsOfType(storeKind));
    EXPECT_EQ(0, town.CountBuildingsOfType(probeKind));
    EXPECT_EQ(nullptr, town.GetBuildingOfType(probeKind, 0));

    // Templates: each once.
    ComponentDescription* logs = Good(RawMaterialDescription::FlagWood);
    // The third entry repeats the first and is refused, so the order of first adding stays: logs
    // at 0, storeKind at 1.
    for (ComponentDescription* kind : {logs, storeKind, logs})
    {
        town.AddRawMaterialTemplate(kind);
        town.AddKnownTemplate(kind);
    }
    EXPECT_EQ(2, town.GetRawMaterialTemplateCount());
    EXPECT_EQ(2, town.GetKnownTemplateCount());
    EXPECT_EQ(storeKind, town.GetKnownTemplate(1));

    // Counters and the exposure: the larger level and the longer time.
    town.AddImmigrants(3);
    town.AddImmigrants(4);
    town.AddTradeValue(25);
    EXPECT_EQ(7, town.GetImmigrantCount());
    EXPECT_EQ(25, town.GetTradeValue());
    town.RaiseDiseaseExposure(0.5f, 1);
    town.RaiseDiseaseExposure(0.333f, 3);
    // Level and time are kept independently. The second call has the lower level and the longer
    // time, so 0.5 stays from the first while 3 units of 300 s give the 900 s below.
    EXPECT_EQ(0.5f, town.GetDiseaseExposure());
    EXPECT_EQ(System::Time(900.0f), town.GetDiseaseExposureTime());
}

TEST_F(TownTest, ShufflesDrawOncePerPositionAndLeaveShortListsAlone)
{
    Profession* smith = MakeProfession(L"Smith");
    std::vector<ComponentEntity*> places;
    for (int32_t i = 0; i < 5; ++i)
    {
        places.push_back(Store(1));
        town.AddWorkplace(places.back(), smith);
        town.AddResidence(places.back());
    }
    // The same draws, made by hand on a copy.
    System::Random expected = random;
    std::vector<ComponentEntity*> shuffled = places;
    // Each position is swapped with one drawn from the whole list, not only from the part still
    // ahead, so five elements cost exactly five draws. Drawing from a shrinking range would give
    // another order from the same generator.
    for (uint32_t i = 0; i < shuffled.size(); ++i)
        std::swap(shuffled[i], shuffled[expected.Rand(static_cast<uint32_t>(shuffled.size()))]);
    town.ShuffleWorkplaces(smith);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(shuffled[i], town.GetWorkplace(smith, i)) << i;
    // Compares the next draw of both generators, on copies so that neither moves on. Equal values
    // show that the town made no draw beyond those five.
    EXPECT_EQ(System::Random(expected).Rand(), System::Random(random).Rand());
    // The residences were registered in the same order and start unshuffled, but expected goes on
    // from its present state, as the town's generator does.
    shuffled = places;
    for (uint32_t i = 0; i < shuffled.size(); ++i)
        std::swap(shuffled[i], shuffled[expected.Rand(static_cast<uint32_t>(shuffled.size()))]);
    town.ShuffleResidences();
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(shuffled[i], town.GetResidence(i)) << i;

    // A list of one, an empty residence list or one of one residence draws nothing.
    Profession* lone = MakeProfession(L"Lone");
    town.AddWorkplace(places[0], lone);
    // A second town, because the fixture's own already lists five residences.
    TownManager small;
    small.AddResidence(places[0]);
    // A snapshot of the generator. The three shuffles that follow must leave it where it is, or
    // later draws in a game would change with the length of these lists.
    const System::Random before = random;
    town.ShuffleWorkplaces(lone);
    town.ShuffleWorkplaces(MakeProfession(L"None"));
    small.ShuffleResidences();
    EXPECT_EQ(System::Random(before).Rand(), System::Random(random).Rand());
    small.Shutdown();
}

TEST_F(TownTest, ClassesFollowTheFlagsInTheirOwnOrderForUseAndForTheRecount)
{
    struct Case
    {
        uint32_t flags;
        int32_t used;     // class of use, production and limits
        int32_t counted;  // class of the recount
    };
    // A single flag gives the same class both ways. The mixed rows show the two orders: 0x20 with
    // 0x400 is used as class 0 but recounted as 5, and 0x80 with 0x20 is used as 3 but recounted
    // as 5, because the recount lets 0x20 win. 0x100 wins over 0x200 in both. Flags of no class
    // give -1.
    const Case cases[] = {
        {0x400, 0, 0},      {0x800, 1, 1},        {0x1000, 2, 2},  {0x80, 3, 3},  {0x200, 4, 4},
        {0x20, 5, 5},       {0x2000, 6, 6},       {0x4000, 7, 7},  {0x20000, 8, 8}, {0x100, 9, 9},
        {0x20 | 0x400, 0, 5}, {0x100 | 0x200, 9, 9}, {0x80 | 0x20, 3, 5}, {0x40 | 0x10000, -1, -1}, {0, -1, -1},
    };
    // Roomy enough that capacity never limits the 7 units of a row.
    ComponentEntity* store = Store(100000);
    StorageComponent& storage = *store->GetComponent<StorageComponent>();
    town.AddStorageLocation(store);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        ComponentDescription* good = Good(c.flags);
        EXPECT_EQ(c.used, GetResourceClass(good));
        // Emptied so that the recount sees the good of this row alone.
        storage.Clear();
        storage.AddAmount(good, 7);
        town.AddProduced(nullptr, false, good, 3);
        town.AddUsed(good, 2);
        town.RecountResources();
        // Checks each class, so an amount booked twice or to a neighbour shows. For a good of
        // class -1 no k matches, and all classes must read 0.
        for (int32_t k = 0; k < TownManager::ResourceClassCount; ++k)
        {
            EXPECT_EQ(k == c.counted ? 7 : 0, town.GetClassCount(k)) << k;
            EXPECT_EQ(k == c.used ? 3 : 0, town.GetClassProduced(k)) << k;
            EXPECT_EQ(k == c.used ? 2 : 0, town.GetClassUsed(k)) << k;
        }
        // Taken for its side effect: a sample resets use and production. Without it the row 0x20 |
        // 0x400 would find the 3 units that 0x400 had already booked to class 0 and read 6.
        town.SampleStatistics();
    }
    EXPECT_EQ(-1, GetResourceClass(nullptr));
    // A kind that carries no raw material has no class, just like null.
    EXPECT_EQ(-1, GetResourceClass(storeKind));

    // Low at a tenth of the limit or less, at the limit from it on; nothing outside the classes.
    town.SetClassLimit(TownManager::ClassWood, 200);
    const int32_t counts[] = {19, 20, 21, 199, 200};
    for (int32_t count : counts)
    {
        // Written straight into the record, with no recount in between that would replace it by
        // the real stock.
        town.GetClassEntry(TownManager::ClassWood).count = count;
        EXPECT_EQ(count <= 20, town.IsClassLow(TownManager::ClassWood)) << count;
        EXPECT_EQ(count >= 200, town.IsClassAtLimit(TownManager::ClassWood)) << count;
    }
    // 10 is one past the last class and -1 lies before the first. Both give false, a limit set for
    // 10 is dropped, and its limit reads as 0.
    EXPECT_FALSE(town.IsClassLow(10));
    EXPECT_FALSE(town.IsClassAtLimit(-1));
    town.SetClassLimit(10, 5);
    EXPECT_EQ(0, town.GetClassLimit(10));
}

TEST_F(TownTest, TheRecountWalksStoragesAndMarketsAndCountsCapacityPerKindHeld)
{
    // Two storage units apiece, so the class count (pieces) and the storage usage (units) come out
    // differently.
    ComponentDescription* logs = Good(RawMaterialDescription::FlagWood, 2);
    ComponentDescription* fuel = Good(RawMaterialDescription::FlagFuel | RawMaterialDescription::FlagFirewood, 3);
    ComponentDescription* bread = Good(RawMaterialDescription::FlagFood);
    ComponentEntity* both = Store(100);
    ComponentEntity* building = Store(40);
    // Holds nothing, so its 1000 units must stay out of the capacities below.
    ComponentEntity* empty = Store(1000);
    ComponentEntity* market = Store(50);
    // Never registered with the town: its 9 bread must not show up in the food count.
    ComponentEntity* unlisted = Store(70);
    both->GetComponent<StorageComponent>()->AddAmount(logs, 5);
    both->GetComponent<StorageComponent>()->AddAmount(bread, 4);
    building->GetComponent<StorageComponent>()->AddAmount(fuel, 2);
    market->GetComponent<StorageComponent>()->AddAmount(bread, 6);
    // Market stock counts towards the classes but not towards storage usage: this log makes wood 5
    // + 1 = 6, yet adds nothing to the 16 units of building goods.
    market->GetComponent<StorageComponent>()->AddAmount(logs, 1);
    unlisted->GetComponent<StorageComponent>()->AddAmount(bread, 9);
    for (ComponentEntity* store : {both, building, empty})
        town.AddStorageLocation(store);
    town.AddMarketLocation(market);
    // A market entity without a storage component; the recount has to step over it.
    town.AddMarketLocation(Build(Kind(L"Stall", {})));
    // A made-up earlier count. The recount must move it to previousCount before it writes the new
    // one, since warnings compare the two.
    town.GetClassEntry(TownManager::ClassFood).count = 33;

    town.RecountResources();
    EXPECT_EQ(6, town.GetClassCount(TownManager::ClassWood));
    EXPECT_EQ(2, town.GetClassCount(TownManager::ClassFirewood));
    // 4 bread in the storage and 6 in the market.
    EXPECT_EQ(10, town.GetClassCount(TownManager::ClassFood));
    EXPECT_EQ(33, town.GetClassEntry(TownManager::ClassFood).previousCount);
    // Building goods: 5 logs of 2 units and 2 fuel of 3 in a storage of 100 and one of 40; others: 4 bread in 100.
    EXPECT_EQ(16, town.GetStorageUsage(TownManager::StorageBuildingGoods).used);
    // A storage counts with its full capacity for each kind of goods it holds. The store of 100
    // has both logs and bread, so it is in the 140 = 100 + 40 here and again in the 100 of the
    // other goods.
    EXPECT_EQ(140, town.GetStorageUsage(TownManager::StorageBuildingGoods).capacity);
    EXPECT_EQ(4, town.GetStorageUsage(TownManager::StorageOtherGoods).used);
    EXPECT_EQ(100, town.GetStorageUsage(TownManager::StorageOtherGoods).capacity);
}

TEST_F(TownTest, WarningsComeWhenStockCrossesATwentiethAndStorageFillsThenRestFor120Seconds)
{
    ComponentDescription* logs = Good(RawMaterialDescription::FlagWood);
    ComponentDescription* firewood = Good(RawMaterialDescription::FlagFirewood);
    ComponentDescription* coal = Good(RawMaterialDescription::FlagCoal);
    ComponentDescription* herbs = Good(RawMaterialDescription::FlagHerbs);
    ComponentDescription* bread = Good(RawMaterialDescription::FlagFood);
    // So large that the storage-full warning cannot fire and mix with the shortages under test.
    ComponentEntity* store = Store(1000000);
    StorageComponent& storage = *store->GetComponent<StorageComponent>();
    town.AddStorageLocation(store);
    // Updates as stocks: each row sets the stock of its good, then runs one update of dt seconds.
    struct Row
    {
        ComponentDescription* good;
        int32_t amount;
        float dt;
        // Types in the order logged; an empty list means that the update must stay silent.
        std::vector<int32_t> events;  // raised by this update
    };
    // The first warning starts a pause of 120 s. The next two rows use up 1 + 60 of it, so the
    // fall to 3 is swallowed; another 60 end it, and the fall to 2 is reported. In the row of 200
    // s the pause ends too, but the stock was below the threshold already, and only a crossing
    // counts. Firewood and coal are added up against both limits, 200 + 200. Food falls from 300,
    // above its 250, to 0.
    const std::vector<Row> rows = {
        {logs, 10, 1.0f, {}},
        {logs, 9, 1.0f, {EventLog::EventShortageFirst}},  // 200 / 20 = 10: from 10 to 9
        {logs, 12, 1.0f, {}},
        {logs, 3, 60.0f, {}},  // a crossing within 120 s of the warning is not reported
        {logs, 12, 60.0f, {}},
        {logs, 2, 1.0f, {EventLog::EventShortageFirst}},  // the pause is over
        {logs, 1, 200.0f, {}},                             // already below
        {coal, 4, 1.0f, {}},                               // fuel: firewood 20 and coal 4
        {firewood, 5, 1.0f, {EventLog::EventShortageFirst + int32_t(TownManager::ClassFirewood)}},  // 9 < 400 / 20
        {herbs, 100, 1.0f, {}},
        {herbs, 0, 1.0f, {}},  // classes above food never warn
        {bread, 300, 1.0f, {}},
        {bread, 0, 1.0f, {EventLog::EventShortageFirst + int32_t(TownManager::ClassFood)}},
    };
    // Fuel starts at its threshold, 20 units of firewood.
    storage.AddAmount(firewood, 20);
    for (size_t r = 0; r < rows.size(); ++r)
    {
        SCOPED_TRACE(r);
        const Row& row = rows[r];
        // Takes out the whole stock first, so that amount is the new stock and not an addition.
        // The other goods stay as earlier rows left them, which the two fuel rows need.
        storage.RemoveAmount(row.good, storage.GetAmount(row.good));
        if (row.amount > 0)
            storage.AddAmount(row.good, row.amount);
        // Noted before the update, so that only the entries of this row are compared.
        const int32_t logged = log.GetEntryCount();
        town.Update(System::Time(row.dt));
        EXPECT_EQ(row.events, LoggedTypes(logged));
    }
}

TEST_F(TownTest, FullStorageWarnsAboveNineteenTwentiethsOfItsCapacity)
{
    struct Case
    {
        int32_t capacity;
        int32_t used;
        bool warns;
    };
    // The threshold is worked out in whole numbers with the division first: 100 / 20 * 19 = 95, so
    // 95 is silent and 96 warns, and 40 / 20 * 19 = 38. Below 20 units the twentieth is 0, so a
    // store of 19 warns with one unit in it. Empty, it stays silent.
    const Case cases[] = {{100, 95, false}, {100, 96, true}, {19, 1, true}, {19, 0, false}, {40, 39, true}};
    ComponentDescription* cloth = Good(RawMaterialDescription::FlagClothes);
    ComponentDescription* stone = Good(RawMaterialDescription::FlagStone);
    for (const Case& c : cases)
    {
        // Packs both figures into one number for the trace: 100 and 96 show as 100096.
        SCOPED_TRACE(c.capacity * 1000 + c.used);
        for (int32_t kind = 0; kind < TownManager::StorageKindCount; ++kind)
        {
            // A new town for each case, so that no pause from the case before holds a warning
            // back. The log is shared, which is why entries are counted from logged on.
            TownManager fresh;
            ComponentEntity* store = Store(c.capacity);
            // Cloth has to raise the event of kind 0 and stone that of kind 1; the event numbers
            // follow the kinds.
            if (c.used > 0)
                store->GetComponent<StorageComponent>()->AddAmount(kind == 0 ? cloth : stone, c.used);
            fresh.AddStorageLocation(store);
            const int32_t logged = log.GetEntryCount();
            fresh.Update(Step);
            std::vector<int32_t> expected;
            if (c.warns)
                expected.push_back(EventLog::EventStorageFullFirst + kind);
            EXPECT_EQ(expected, LoggedTypes(logged)) << kind;
            // Still full: silent for 120 s, then again.
            fresh.Update(System::Time(119.0f));
            // 119 s leave one second of the pause, so the list is the same as before.
            EXPECT_EQ(expected, LoggedTypes(logged)) << kind;
            fresh.Update(System::Time(1.0f));
            // The pause is over at exactly 120 s, not only after it: 119 + 1 brings the second
            // warning. Shortages need a crossing, but a full storage warns again for as long as it
            // stays full.
            EXPECT_EQ(c.warns ? 2 : 0, log.GetEntryCount() - logged) << kind;
            fresh.Shutdown();
        }
    }
}

TEST_F(TownTest, UpdateSamplesEvery75SecondsRunsOutTheExposureAndDrivesThePass)
{
    // The first update samples; the next sample 75 s later, the timer set and not added.
    town.Update(Step);
    EXPECT_EQ(1, town.GetStatisticLength());
    // The sample itself sets the timer, which then runs down to the next one.
    EXPECT_EQ(System::Time(TownManager::SamplePeriod), town.GetStatisticsTimer());
    town.Update(System::Time(74.0f));
    EXPECT_EQ(1, town.GetStatisticLength());
    town.Update(System::Time(3.0f));
    EXPECT_EQ(2, town.GetStatisticLength());
    // 74 + 3 is 2 s past the period. The timer starts again at the full 75 and not at 73, so a
    // late sample delays those after it.
    EXPECT_EQ(System::Time(TownManager::SamplePeriod), town.GetStatisticsTimer());

    town.RaiseDiseaseExposure(0.25f, 1);
    // One unit of exposure lasts 300 s, so after 299 s the level still stands unweakened: it does
    // not fade, it ends.
    town.Update(System::Time(299.0f));
    EXPECT_EQ(0.25f, town.GetDiseaseExposure());
    town.Update(System::Time(2.0f));
    // The time is stopped at 0 and does not go negative when the step overshoots, and the level
    // goes with it.
    EXPECT_EQ(0.0f, town.GetDiseaseExposure());
    EXPECT_EQ(System::Time(), town.GetDiseaseExposureTime());

    // The pass: started when the timer reaches 300 s; a start finding no pairs leaves it idle, so it starts again.
    EXPECT_LE(System::Time(300.0f), town.GetHousingTimer());
    // About 378 s have gone by in this test. They stay on the timer, since no period is taken off
    // while there is nothing to assign.
    EXPECT_EQ(-1, town.GetHousingPass().Cursor);
    // A pass that runs out in a step takes whole periods off the timer while it exceeds one.
    town.GetHousingPass().Pairs.Add(AssignmentPass::TilePair{2, 1});
    // Puts the pass at its only pair by hand, as if a start had found one. The next update can
    // then finish it in a single step.
    town.GetHousingPass().Cursor = 0;
    town.Update(System::Time(400.0f));
    EXPECT_EQ(-1, town.GetHousingPass().Cursor);
    // About 378 + 400 = 778 s less two periods of 300 leave 178, so the timer ends above 0 and at
    // most at 300.
    EXPECT_GE(System::Time(300.0f), town.GetHousingTimer());
    EXPECT_LT(System::Time(0.0f), town.GetHousingTimer());
}

TEST_F(TownTest, ASampleAppendsEverySeriesAndResetsUseAndProduction)
{
    CitizenDescription* values = new CitizenDescription();
    // Values chosen so that the shares below do not come out even, which makes the truncation
    // visible.
    values->AdultAge = 4.0f;
    values->MaxHealth = 30.0f;
    values->MaxHappiness = 7.0f;
    values->FullEducation = 10;
    Cache(values, UniquePath(L"Citizens", L"Values"));
    ComponentDescription* person = Kind(L"Citizen", {values});
    ComponentEntity* school = Build(Kind(L"School", {Describe("School", AttendanceComponent::TypeId())}));

    // Without citizens the four shares are 0.
    ComponentDescription* logs = Good(RawMaterialDescription::FlagWood);
    ComponentDescription* coal = Good(RawMaterialDescription::FlagCoal);
    town.AddProduced(nullptr, true, logs, 5);
    town.AddUsed(coal, 4);
    // Set in the record without any stock behind it: sampling reads the records and makes no
    // recount of its own.
    town.GetClassEntry(TownManager::ClassIron).count = 9;
    town.SampleStatistics();
    EXPECT_EQ(1, town.GetStatisticLength());
    // The class series start at 8 and take three per class, in the order count, used, produced: 8
    // + 3 * 0 + 2 = 10 for wood produced, 8 + 3 * 9 + 1 = 36 for coal used, 8 + 3 * 2 = 14 for the
    // iron count.
    EXPECT_EQ(5, town.GetStatistic(10, 0));   // produced wood
    EXPECT_EQ(4, town.GetStatistic(36, 0));   // used coal
    EXPECT_EQ(9, town.GetStatistic(14, 0));   // count of iron
    // The series before the class ones describe the citizens. With none, the shares must come out
    // as 0 and not from a division by 0.
    for (int32_t s = 0; s < TownManager::SeriesClassFirst; ++s)
        EXPECT_EQ(0, town.GetStatistic(s, 0)) << s;
    // Use and production start again after each sample, so a sample holds the amounts of one
    // period; the count of iron checked next is a stock and stays.
    EXPECT_EQ(0, town.GetClassProduced(TownManager::ClassWood) + town.GetClassUsed(TownManager::ClassCoal));
    EXPECT_EQ(9, town.GetClassCount(TownManager::ClassIron));

    // Children only: no adult, so the educated share is 0.
    struct Person
    {
        // Decides adult or child against AdultAge = 4, unless the person is a student.
        float age;
        bool student;
        int32_t education;
        int32_t clothing;
        float health;
        float happiness;
    };
    // Writes the figures straight into the component before registering it. The school makes a
    // student, whatever the age.
    auto add = [&](const Person& p) {
        CitizenComponent* citizen = Build(person)->GetComponent<CitizenComponent>();
        citizen->Age = p.age;
        if (p.student)
            citizen->School = school->GetComponent<AttendanceComponent>();
        citizen->EducationPoints = p.education;
        citizen->ClothingLevel = p.clothing;
        citizen->Health = p.health;
        citizen->Happiness = p.happiness;
        town.AddCitizen(citizen);
    };
    // Has education far above the 10 required, but as a child does not count as educated. Health
    // is 10 of 30, so 33 after truncation.
    add({1.0f, false, 50, 0, 10.0f, 7.0f});
    town.SampleStatistics();
    EXPECT_EQ(0, town.GetStatistic(TownManager::SeriesEducated, 1));
    EXPECT_EQ(1, town.GetStatistic(TownManager::SeriesChildren, 1));
    EXPECT_EQ(33, town.GetStatistic(TownManager::SeriesHealth, 1));

    // Three adults (two educated), a student of adult age, the child: shares truncated.
    add({5.0f, false, 10, 1, 20.0f, 1.0f});
    // Education 12 is above the required 10 and the previous adult's 10 just meets it. The next
    // one has 9 and misses, which leaves two educated among three adults.
    add({6.0f, false, 12, 0, 30.0f, 2.0f});
    add({7.0f, false, 9, 2, 0.0f, 0.0f});
    // Old enough to be an adult but enrolled, so counted as a student only; the 99 points do not
    // enter the educated share.
    add({8.0f, true, 99, 1, 5.0f, 3.5f});
    town.SampleStatistics();
    // Health adds up to 10 + 20 + 30 + 0 + 5 = 65 and happiness to 7 + 1 + 2 + 0 + 3.5 = 13.5 over
    // five people. Three of the five have a clothing level above 0, which gives the last figure,
    // 60.
    const int32_t expected[TownManager::SeriesClassFirst] = {
        5, 3, 1, 1,
        static_cast<int32_t>(65.0f / 5.0f / 30.0f * 100.0f),  // 43
        static_cast<int32_t>(2.0f / 3.0f * 100.0f),           // 66
        static_cast<int32_t>(13.5f / 5.0f / 7.0f * 100.0f),   // 38
        60};
    for (int32_t s = 0; s < TownManager::SeriesClassFirst; ++s)
        EXPECT_EQ(expected[s], town.GetStatistic(s, 2)) << s;

    // Sums clamp to the series; a reversed range gives 0; outside the series nothing.
    for (int32_t i = 0; i < 7; ++i)
        town.SampleStatistics();
    // Three samples from above and seven more, so valid indexes run from 0 to 9.
    ASSERT_EQ(10, town.GetStatisticLength());
    // The samples were 0, then 1, then 5 eight times, 41 in all. The range from -5 to 1000 is cut
    // to 0 to 9.
    EXPECT_EQ(0 + 1 + 8 * 5, town.SumStatistic(TownManager::SeriesCitizens, -5, 1000));
    EXPECT_EQ(0, town.SumStatistic(TownManager::SeriesCitizens, 5, 3));
    // Both ends are included: from 9 to 9 is one sample.
    EXPECT_EQ(5, town.SumStatistic(TownManager::SeriesCitizens, 9, 9));
    EXPECT_EQ(0, town.SumStatistic(TownManager::SeriesCount, 0, 9));
    // One past the last sample reads as 0.
    EXPECT_EQ(0, town.GetStatistic(0, 10));
}

TEST_F(TownTest, DistributeResourcesPlacesOneUnitPerStoragePerPassTheKindsTakingTurns)
{
    ComponentDescription* logs = Good(RawMaterialDescription::FlagWood);
    ComponentDescription* stone = Good(RawMaterialDescription::FlagStone);
    ComponentDescription* bread = Good(RawMaterialDescription::FlagFood);
    for (ComponentDescription* kind : {logs, bread, stone})
        town.AddRawMaterialTemplate(kind);
    // Leaves food out, so bread is skipped although its template stands between the two others.
    const uint32_t mask = RawMaterialDescription::FlagWood | RawMaterialDescription::FlagStone;

    ComponentEntity* first = Store(1000);
    ComponentEntity* second = Store(1000);
    town.AddStorageLocation(first);
    town.AddStorageLocation(second);
    // Even units go to the first store and even turns are logs, odd ones to the second and stone.
    // Two kinds over two stores therefore never mix: 25 logs in one, 25 stone in the other.
    EXPECT_EQ(50, town.DistributeResources(mask, 50));
    // Unit u goes to the storages in turn and is of kind u mod 2.
    for (ComponentEntity* store : {first, second})
    {
        EXPECT_EQ(store == first ? 25 : 0, store->GetComponent<StorageComponent>()->GetAmount(logs));
        EXPECT_EQ(store == first ? 0 : 25, store->GetComponent<StorageComponent>()->GetAmount(stone));
    }
    // Three kinds over two storages alternate between them; a full storage stops the pass.
    TownManager other;
    for (ComponentDescription* kind : {logs, bread, stone})
        other.AddRawMaterialTemplate(kind);
    // Goods take one unit each here, so the two stores have room for seven pieces altogether.
    ComponentEntity* small = Store(2);
    ComponentEntity* large = Store(5);
    other.AddStorageLocation(small);
    other.AddStorageLocation(large);
    // Returns what was placed, not what was asked for: 7 of 20. Units 0 to 3 are logs to small,
    // bread to large, stone to small and logs to large. That fills small, and the last three can
    // only go to large.
    EXPECT_EQ(7, other.DistributeResources(0xFFFFFFFFu, 20));
    EXPECT_EQ(1, small->GetComponent<StorageComponent>()->GetAmount(logs));
    EXPECT_EQ(1, small->GetComponent<StorageComponent>()->GetAmount(stone));
    EXPECT_EQ(2, large->GetComponent<StorageComponent>()->GetAmount(bread));
    // Checked as a sum, so the test does not fix how the last units divide between logs and stone.
    EXPECT_EQ(3, large->GetComponent<StorageComponent>()->GetAmount(logs) +
                     large->GetComponent<StorageComponent>()->GetAmount(stone));

    // A storage refusing the current kind is passed over for that unit: the next storage takes it.
    TownManager picky;
    picky.AddRawMaterialTemplate(logs);
    picky.AddRawMaterialTemplate(bread);
    ComponentEntity* food = Store(10);
    // Narrowed after Store() had opened it to all goods.
    food->GetComponent<StorageComponent>()->SetAcceptedMask(RawMaterialDescription::FlagFood);
    ComponentEntity* any = Store(10);
    picky.AddStorageLocation(food);
    picky.AddStorageLocation(any);
    // All 4 units are placed: a refusal costs neither the unit nor the turn of its kind.
    EXPECT_EQ(4, picky.DistributeResources(mask | RawMaterialDescription::FlagFood, 4));
    // Pass 1: logs refused by the food store, taken by the other; pass 2: bread and logs; pass 3: bread.
    EXPECT_EQ(2, food->GetComponent<StorageComponent>()->GetAmount(bread));
    EXPECT_EQ(2, any->GetComponent<StorageComponent>()->GetAmount(logs));
    // None of this town's templates carries the flag, so there is nothing to hand out and the call
    // returns 0.
    EXPECT_EQ(0, picky.DistributeResources(RawMaterialDescription::FlagHerbs, 4));
    other.Shutdown();
    picky.Shutdown();
}

namespace
{
    // A town with every list, both maps, templates, shore tiles, samples, class figures and counters filled, over
    // entities the fixture owns; the entities are saved ahead of the town, as the game's body does.
    struct SavedTownTest : TownTest
    {
        void Fill()
        {
            // Owners 0 to 3, with capacities 10 to 13. The position in owners is the identity the
            // comparisons use, so the order of the push_back calls below matters.
            for (int32_t i = 0; i < 4; ++i)
                owners.push_back(Store(10 + i));
            const EntityList* lists = EntityLists;
            // List l gets stores l and l + 1, wrapping round, so the last one holds 3 and 0. No
            // two lists have the same content, and two lists swapped in a save would show.
            for (int32_t l = 0; l < 4; ++l)
            {
                (town.*lists[l].add)(owners[l]);
                (town.*lists[l].add)(owners[(l + 1) % 4]);
            }
            for (const ComponentList& list : ComponentLists)
            {
                Component* probe = Probe();
                // Takes positions 4 to 9, one for each row of the table.
                owners.push_back(probe->entity);
                (town.*list.add)(probe);
            }
            Component* site = Probe();
            owners.push_back(site->entity);
            town.AddConstruction(site);
            CitizenDescription* values = new CitizenDescription();
            Cache(values, UniquePath(L"Citizens", L"Values"));
            ComponentEntity* person = Build(Kind(L"Citizen", {values}));
            // Position 11, after four stores, six probes and the construction site at 10. The save
            // test finds the person's kind by this number.
            owners.push_back(person);
            town.AddCitizen(person->GetComponent<CitizenComponent>());
            // A blight of the disease list; the animals' lists are filled in the save test of the played game.
            ComponentEntity* blight = Build(Kind(L"Blight", {Describe("Blight", DiseaseComponent::TypeId())}));
            owners.push_back(blight);
            town.AddDisease(blight->GetComponent<DiseaseComponent>());

            smith = MakeProfession(L"Smith");
            baker = MakeProfession(L"Baker");
            // Baker is registered before smith, the reverse of the order in which they were made.
            // The test of the saved order can thus tell the profession list's order from that of
            // registration.
            town.AddWorkplace(owners[0], baker);
            town.AddWorkplace(owners[1], smith);
            town.AddWorkplace(owners[2], smith);
            town.AddBuilding(owners[0]);
            town.AddBuilding(owners[3]);
            // Gives the building map a second kind besides storeKind; the map takes any entity.
            town.AddBuilding(person);
            logs = Good(RawMaterialDescription::FlagWood);
            town.AddRawMaterialTemplate(logs);
            town.AddKnownTemplate(storeKind);
            town.AddKnownTemplate(logs);
            town.AddShoreTile(5, 6);
            town.AddShoreTile(7, 8);
            // This store is on the storage list, so the updates below recount the 3 logs into the
            // wood class and its usage.
            owners[0]->GetComponent<StorageComponent>()->AddAmount(logs, 3);
            town.AddProduced(nullptr, false, logs, 4);
            // The first update samples at once and the second, 80 s later, takes the next, so the
            // series hold two samples. What follows has to come after them: a sample would zero
            // the use, and an update would run the timers and the exposure down.
            town.Update(Step);
            town.Update(System::Time(80.0f));
            town.AddUsed(logs, 2);
            town.SetClassLimit(TownManager::ClassCoal, 77);
            // Timers of different lengths, so that a timer saved under the wrong record shows.
            town.GetClassEntry(TownManager::ClassStone).warningTimer = System::Time(12.5f);
            town.GetStorageUsage(1).warningTimer = System::Time(3.0f);
            town.RaiseDiseaseExposure(0.75f, 2);
            town.AddTradeValue(40);
            town.AddImmigrants(6);
        }

        // The owners, then the town, in one persistence pass.
        Bytes SaveTown(TownManager& saved, const std::vector<ComponentEntity*>& entities)
        {
            return EntityFixture::Save([&](IO::Serializer& serializer) {
                for (ComponentEntity* entity : entities)
                {
                    Object::InternalPtr<ComponentEntity> pointer(entity);
                    serializer.Serialize(pointer);
                }
                // The town opens its own block on the stream and does not go through this
                // serializer.
                saved.Persist(serializer.GetStream());
            });
        }

        // Reads what SaveTown wrote: the owners' copies (kept for deletion) and the town.
        bool LoadTown(const Bytes& bytes, TownManager& loaded, std::vector<ComponentEntity*>& read)
        {
            // Emptied first, so that a reused vector still holds the copies at the owners'
            // positions.
            read.clear();
            return EntityFixture::Load(bytes, [&](IO::Serializer& serializer) {
                // The number of entities is not in the bytes but comes from owners, which must
                // therefore be as long as the list that was saved, or the town would be read from
                // the wrong place.
                for (size_t i = 0; i < owners.size(); ++i)
                {
                    Object::InternalPtr<ComponentEntity> pointer;
                    serializer.Serialize(pointer);
                    read.push_back(pointer.Get());
                    // Only copies that were read are added to the fixture's entities, which
                    // TearDown deletes; the caller does not own them.
                    if (pointer.Get() != nullptr)
                        entities.push_back(pointer.Get());
                }
                loaded.Persist(serializer.GetStream());
            });
        }

        std::vector<ComponentEntity*> owners;
        Profession* smith = nullptr;
        Profession* baker = nullptr;
        ComponentDescription* logs = nullptr;
    };

    // The index of the owner the entity or component belongs to; -1 for none.
    int32_t OwnerIndex(const std::vector<ComponentEntity*>& owners, const ComponentEntity* entity)
    {
        // Positions stand in for addresses: a restored town refers to copies, and a copy has the
        // same position in its own vector as the entity it was made from.
        const auto found = std::find(owners.begin(), owners.end(), entity);
        return found == owners.end() ? -1 : static_cast<int32_t>(found - owners.begin());
    }

    // What can be compared of a town across a save: its lists as owner indexes, its maps, figures and series.
    std::vector<int64_t> ViewOf(const TownManager& town, const std::vector<ComponentEntity*>& owners,
                                const std::vector<const Profession*>& professions,
                                const std::vector<const ComponentDescription*>& kinds)
    {
        std::vector<int64_t> view;
        for (const EntityList& list : EntityLists)
        {
            // Each count goes in ahead of its elements, so lists of different lengths cannot look
            // alike when laid end to end.
            view.push_back((town.*list.count)());
            for (int32_t i = 0; i < (town.*list.count)(); ++i)
                view.push_back(OwnerIndex(owners, (town.*list.get)(i)));
        }
        for (const ComponentList& list : ComponentLists)
        {
            view.push_back((town.*list.count)());
            for (int32_t i = 0; i < (town.*list.count)(); ++i)
                view.push_back(OwnerIndex(owners, (town.*list.get)(i)->entity));
        }
        view.push_back(town.GetConstructionCount());
        for (int32_t i = 0; i < town.GetConstructionCount(); ++i)
            view.push_back(OwnerIndex(owners, town.GetConstruction(i)->entity));
        // The elements have different classes and cannot go through the tables, so the first of
        // each list is looked at as a plain Component.
        const Component* typed[] = {town.GetCitizenCount() > 0 ? town.GetCitizen(0) : nullptr,
                                    town.GetLivestockCount() > 0 ? town.GetLivestock(0) : nullptr,
                                    town.GetHerdCount() > 0 ? town.GetHerd(0) : nullptr,
                                    town.GetPopulationCount() > 0 ? town.GetPopulation(0) : nullptr,
                                    town.GetDiseaseCount() > 0 ? town.GetDisease(0) : nullptr};
        // An empty list gives -2, which keeps it apart from an element that belongs to no owner,
        // -1.
        for (const Component* component : typed)
            view.push_back(component != nullptr ? OwnerIndex(owners, component->entity) : -2);
        // The caller gives the keys and their order, so the order inside the town's map has no
        // effect on the view.
        for (const Profession* profession : professions)
        {
            view.push_back(town.CountWorkplaces(profession));
            for (int32_t i = 0; i < town.CountWorkplaces(profession); ++i)
                view.push_back(OwnerIndex(owners, town.GetWorkplace(profession, i)));
        }
        for (const ComponentDescription* kind : kinds)
        {
            view.push_back(town.CountBuildingsOfType(kind));
            for (int32_t i = 0; i < town.CountBuildingsOfType(kind); ++i)
                view.push_back(OwnerIndex(owners, town.GetBuildingOfType(kind, i)));
        }
        // Only the numbers of templates are taken.
        view.push_back(town.GetRawMaterialTemplateCount());
        view.push_back(town.GetKnownTemplateCount());
        for (int32_t i = 0; i < town.GetShoreTileCount(); ++i)
        {
            view.push_back(town.GetShoreTile(i).land);
            view.push_back(town.GetShoreTile(i).water);
        }
        for (int32_t c = 0; c < TownManager::ResourceClassCount; ++c)
        {
            const TownManager::ResourceClassEntry& entry = town.GetClassEntry(c);
            for (int64_t value : {int64_t(entry.count), int64_t(entry.previousCount), int64_t(entry.limit),
                                  int64_t(entry.used), int64_t(entry.produced), entry.warningTimer.AsTicks()})
                view.push_back(value);
        }
        // Capacity and use are compared as they were saved, since no update runs between a read
        // and its view.
        for (int32_t k = 0; k < TownManager::StorageKindCount; ++k)
        {
            const TownManager::StorageUsageEntry& entry = town.GetStorageUsage(k);
            for (int64_t value : {int64_t(entry.used), int64_t(entry.capacity), entry.warningTimer.AsTicks()})
                view.push_back(value);
        }
        view.push_back(town.GetStatisticLength());
        for (int32_t s = 0; s < TownManager::SeriesCount; ++s)
        {
            for (int32_t i = 0; i < town.GetStatisticLength(); ++i)
                view.push_back(town.GetStatistic(s, i));
        }
        view.push_back(town.GetHousingTimer().AsTicks());
        view.push_back(town.GetStatisticsTimer().AsTicks());
        view.push_back(town.GetDiseaseExposureTime().AsTicks());
        // Thousandths as a whole number, to fit among the integers: 0.75 becomes 750.
        view.push_back(static_cast<int64_t>(town.GetDiseaseExposure() * 1000.0f));
        view.push_back(town.GetTradeValue());
        view.push_back(town.GetImmigrantCount());
        return view;
    }

    // Where the UTF-16 text first occurs in the bytes; npos for nowhere.
    size_t FindText(const Bytes& bytes, const System::String& text)
    {
        // The text is spelled out as bytes, the low byte of each unit first, because the saved
        // bytes have no alignment to read it by.
        Bytes units;
        for (int32_t i = 0; i < text.GetLength(); ++i)
        {
            units.push_back(static_cast<uint8_t>(text.Get()[i] & 0xFF));
            units.push_back(static_cast<uint8_t>(text.Get()[i] >> 8));
        }
        const auto found = std::search(bytes.begin(), bytes.end(), units.begin(), units.end());
        return found == bytes.end() ? std::string::npos : static_cast<size_t>(found - bytes.begin());
    }
}

TEST_F(SavedTownTest, ASavedTownReadsBackWhole)
{
    Fill();
    // Gives ViewOf its keys. The restored town is asked with the same two objects, which works
    // because professions are saved by path and found again in the cache.
    const std::vector<const Profession*> professions = {smith, baker};
    // The person's kind, among the buildings' kinds for the test.
    const std::vector<const ComponentDescription*> kinds = {storeKind, owners[11]->componentDescription.Get()};
    // Taken before saving, so that a change made to the town by the save itself would show in the
    // comparison.
    const std::vector<int64_t> saved = ViewOf(town, owners, professions, kinds);
    const Bytes bytes = SaveTown(town, owners);

    TownManager restored;
    std::vector<ComponentEntity*> read;
    ASSERT_TRUE(LoadTown(bytes, restored, read));
    // The restored entities stand in for the owners; the kinds and professions are the cache's same resources.
    const std::vector<const ComponentDescription*> readKinds = {storeKind, read[11]->componentDescription.Get()};
    // The whole check in one: same positions, maps, figures and series, although no entity pointer
    // is the same.
    EXPECT_EQ(saved, ViewOf(restored, read, professions, readKinds));
    EXPECT_EQ(logs, restored.GetRawMaterialTemplate(0));
    // The pass is not carried over a save; a restored town starts with an idle one.
    EXPECT_EQ(-1, restored.GetHousingPass().Cursor);
    // Saved again, it reads back the same once more.
    std::vector<ComponentEntity*> owned = owners;
    // The copies take the owners' place while the second save is written and read, since LoadTown
    // takes its number of entities from owners.
    owners = read;
    const Bytes savedAgain = SaveTown(restored, read);
    // The block's end past its last reference, byte for byte (the references name the copies by ids of their own):
    // the shore tiles, the class and usage records (five figures or two and a timer each), the exposure and its
    // time, the trade value and the immigrants, then the end marks of the block and of the pass. Nothing there is
    // recomputed on the way in.
    constexpr size_t SavedTownClassSize = 5 * 4 + 8;
    constexpr size_t SavedTownUsageSize = 2 * 4 + 8;
    // In order: the shore count and tiles, the class count and ten records of 28 bytes, the usage
    // count and two of 16, then exposure, its time, trade value, immigrants and two end marks.
    // That is 352 bytes plus the stored tiles. A field added to the block's end must be added here
    // too.
    const size_t tail = 4 + TownManager::ShoreTile::StoredSize * static_cast<size_t>(restored.GetShoreTileCount()) +
                        4 + SavedTownClassSize * TownManager::ResourceClassCount + 4 +
                        SavedTownUsageSize * TownManager::StorageKindCount + 4 + 8 + 4 + 4 + 2 * 4;
    // Keeps end() - tail inside the buffer for the comparisons that follow.
    ASSERT_GT(bytes.size(), tail);
    ASSERT_GT(savedAgain.size(), tail);
    EXPECT_EQ(Bytes(bytes.end() - tail, bytes.end()), Bytes(savedAgain.end() - tail, savedAgain.end()));
    int32_t shoreCount = 0;
    // Copied out because the position need not be aligned for an int32_t. If the sum above were
    // off by a field, these bytes would hardly read as the shore count, so the size is checked by
    // the data.
    std::memcpy(&shoreCount, &*(savedAgain.end() - tail), sizeof(shoreCount));
    EXPECT_EQ(restored.GetShoreTileCount(), shoreCount) << "the tail starts at the shore tiles";
    TownManager again;
    std::vector<ComponentEntity*> readAgain;
    ASSERT_TRUE(LoadTown(savedAgain, again, readAgain));
    // Puts the fixture's own entities back in their place.
    owners = owned;
    const std::vector<const ComponentDescription*> againKinds = {storeKind,
                                                                 readAgain[11]->componentDescription.Get()};
    EXPECT_EQ(saved, ViewOf(again, readAgain, professions, againKinds));
    restored.Shutdown();
    again.Shutdown();
}

TEST_F(SavedTownTest, TheMapsAreSavedInProfessionListOrderAndByPathNotByAddress)
{
    // Fill() registers baker's workplace first, so smith leading in the first save can only come
    // from the list built here.
    Fill();
    ProfessionList list;
    list.professions.Add(Object::ExternalPtr<Profession>(smith));
    list.professions.Add(Object::ExternalPtr<Profession>(baker));
    // The list lives on this test's stack, so it is unregistered again further down.
    RunningGame::SetProfessions(&list);
    const Bytes listed = SaveTown(town, owners);
    // Without this, a path that is absent would come back as npos, the largest value, and an order
    // check could pass or fail for the wrong reason.
    ASSERT_NE(std::string::npos, FindText(listed, smith->GetPath()));
    EXPECT_LT(FindText(listed, smith->GetPath()), FindText(listed, baker->GetPath()));
    // The registered pointer stays the same and only the content turns round, so the order must be
    // looked up at each save.
    list.professions.Clear();
    list.professions.Add(Object::ExternalPtr<Profession>(baker));
    const Bytes reordered = SaveTown(town, owners);
    EXPECT_LT(FindText(reordered, baker->GetPath()), FindText(reordered, smith->GetPath()));
    // Without a list: by path, as the kinds are always.
    RunningGame::SetProfessions(nullptr);
    const Bytes unlisted = SaveTown(town, owners);
    // Worked out from the paths themselves, so the test does not depend on how UniquePath builds
    // them.
    const bool smithFirst = smith->GetPath() < baker->GetPath();
    EXPECT_EQ(smithFirst, FindText(unlisted, smith->GetPath()) < FindText(unlisted, baker->GetPath()));
}

namespace
{
    // One town block written in the layout of an earlier version: a construction site, a disease and one building
    // under the kind, 30 series of 2 samples, the class figures of the old arrays and the counters.
    struct OldLayout
    {
        // Decides which parts WriteOldTown puts in: diseases from 1, building references and trade
        // value from 2, immigrants from 3.
        int32_t version;
        Component* site;
        DiseaseComponent* disease;
        ComponentDescription* kind;
        ComponentEntity* building;
    };

    void WriteOldTown(IO::Serializer& outer, const OldLayout& layout)
    {
        // Opens a block with the old number on the same stream. The loader chooses its layout by
        // that number, so the order of the writes below is the format and must not be tidied up.
        IO::Serializer serializer(outer.GetStream(), layout.version);
        // An empty list is stored as its count of 0 and nothing else.
        auto none = [&serializer](int32_t lists) {
            for (int32_t i = 0; i < lists; ++i)
            {
                int32_t count = 0;
                serializer.Serialize(count);
            }
        };
        none(6);  // storage, markets, trade posts, residences, healers, citizens
        none(1);  // workplaces
        none(6);  // pastures, cemeteries, happiness, attendance, livestock, herds
        if (layout.version >= 1)
        {
            int32_t count = 1;
            serializer.Serialize(count);
            Object::InternalPtr<DiseaseComponent> disease(layout.disease);
            serializer.Serialize(disease);
        }
        none(1);  // populations
        // Serves as the count of 1 for the construction sites, the building kinds and the
        // buildings under the kind.
        int32_t one = 1;
        serializer.Serialize(one);
        Object::InternalPtr<Component> site(layout.site);
        serializer.Serialize(site);
        none(2);  // templates
        System::Time housing(10.0f);
        System::Time sampling(20.0f);
        housing.Serialize(serializer);
        sampling.Serialize(serializer);
        int32_t series = 30;
        serializer.Serialize(series);
        for (int32_t s = 0; s < series; ++s)
        {
            // Sample values name their series and position: series 7 holds 7 and 107, so a shifted
            // read shows at once.
            int32_t samples[2] = {s, s + 100};
            int32_t length = 2;
            serializer.Serialize(length);
            serializer.Serialize(length, samples);
        }
        Object::ExternalPtr<ComponentDescription> kind(layout.kind);
        serializer.Serialize(one);
        ComponentDescription::SerializeReference(serializer, kind);
        if (layout.version >= 2)
        {
            serializer.Serialize(one);
            Object::InternalPtr<ComponentEntity> building(layout.building);
            serializer.Serialize(building);
        }
        else
        {
            // Before version 2 only a number stood here and no references. The loader has to read
            // past it, and the 5 must not turn up as five buildings.
            int32_t built = 5;
            serializer.Serialize(built);
        }
        none(1);  // wells
        none(1);  // shore tiles
        // Old figures lie in parallel arrays. Entries 0 to 8 belong to the classes; 9 to 12 carry
        // the storage usage, two entries for each kind.
        int32_t limits[13], usage[13], counts[13], used[9], produced[9];
        System::Time timers[13];
        for (int32_t i = 0; i < 13; ++i)
        {
            // Each array starts from a different number, so a value read from the wrong array
            // cannot pass for the right one.
            limits[i] = 100 + i;
            usage[i] = 10 + i;
            counts[i] = i + 1;
            timers[i] = System::Time(static_cast<float>(i));
        }
        for (int32_t i = 0; i < 9; ++i)
        {
            used[i] = 20 + i;
            produced[i] = 30 + i;
        }
        serializer.Serialize(13, limits);
        serializer.Serialize(13, usage);
        serializer.Serialize(13, counts);
        serializer.Serialize(13, timers);
        serializer.Serialize(9, used);
        serializer.Serialize(9, produced);
        float exposure = 0.5f;
        System::Time exposureTime(30.0f);
        serializer.Serialize(exposure);
        exposureTime.Serialize(serializer);
        int32_t traded = 70;
        int32_t immigrants = 8;
        if (layout.version >= 2)
            serializer.Serialize(traded);
        if (layout.version >= 3)
            serializer.Serialize(immigrants);
    }
}

TEST_F(SavedTownTest, EarlierLayoutsReadIntoTheCurrentTown)
{
    Component* site = Probe();
    ComponentEntity* blight = Build(Kind(L"Blight", {Describe("Blight", DiseaseComponent::TypeId())}));
    ComponentEntity* hall = Store(5);
    // The positions used below: 0 the site, 1 the disease, 2 the building.
    owners = {site->entity, blight, hall};
    // Covers each layout from 0 up to the last one before the class records came in.
    for (int32_t version = 0; version < TownManager::VersionClassRecords; ++version)
    {
        SCOPED_TRACE(version);
        const OldLayout layout = {version, site, blight->GetComponent<DiseaseComponent>(), storeKind, hall};
        const Bytes bytes = EntityFixture::Save([&](IO::Serializer& serializer) {
            for (ComponentEntity* entity : owners)
            {
                Object::InternalPtr<ComponentEntity> pointer(entity);
                serializer.Serialize(pointer);
            }
            WriteOldTown(serializer, layout);
        });
        TownManager loaded;
        std::vector<ComponentEntity*> read;
        // A building the zones listed while the entities were read.
        ComponentEntity* zoned = Store(1);
        // Added before the read, so the loader has to keep it and put its own building behind it:
        // index 0 stays zoned, and index 1 is the saved one.
        loaded.AddBuilding(zoned);
        ASSERT_TRUE(LoadTown(bytes, loaded, read));
        ASSERT_EQ(1, loaded.GetConstructionCount());
        EXPECT_EQ(read[0], loaded.GetConstruction(0)->entity);
        // An ASSERT, because the element is fetched by index right after it.
        ASSERT_EQ(version >= 1 ? 1 : 0, loaded.GetDiseaseCount());
        if (version >= 1)
        {
            EXPECT_EQ(read[1], loaded.GetDisease(0)->entity);
        }
        // Versions 0 and 1 keep only what the zones listed; later ones their own list as well.
        ASSERT_EQ(version >= 2 ? 2 : 1, loaded.CountBuildingsOfType(storeKind));
        EXPECT_EQ(zoned, loaded.GetBuildingOfType(storeKind, 0));
        if (version >= 2)
        {
            EXPECT_EQ(read[2], loaded.GetBuildingOfType(storeKind, 1));
        }
        EXPECT_EQ(System::Time(10.0f), loaded.GetHousingTimer());
        EXPECT_EQ(System::Time(20.0f), loaded.GetStatisticsTimer());
        // 38 series: the stored 30, then 8 of series 0's length, all 0.
        ASSERT_EQ(2, loaded.GetStatisticLength());
        // The series named by number must come back under the same number, so 29 reads 29 and 129,
        // while 30 reads two zeros.
        for (int32_t s = 0; s < TownManager::SeriesCount; ++s)
        {
            EXPECT_EQ(s < 30 ? s : 0, loaded.GetStatistic(s, 0)) << s;
            EXPECT_EQ(s < 30 ? s + 100 : 0, loaded.GetStatistic(s, 1)) << s;
        }
        for (int32_t c = 0; c < TownManager::ResourceClassCount; ++c)
        {
            const TownManager::ResourceClassEntry& entry = loaded.GetClassEntry(c);
            // Class 9 had no place of its own in the old arrays, so it keeps the limit of 200 and
            // zeros elsewhere, although entry 9 of those arrays is filled.
            const bool stored = c < TownManager::OldCountedClasses;
            EXPECT_EQ(stored ? 100 + c : 200, entry.limit) << c;
            EXPECT_EQ(stored ? c + 1 : 0, entry.count) << c;
            // The old layout has one count per class, and both the present and the previous count
            // take it.
            EXPECT_EQ(stored ? c + 1 : 0, entry.previousCount) << c;
            EXPECT_EQ(stored ? 20 + c : 0, entry.used) << c;
            EXPECT_EQ(stored ? 30 + c : 0, entry.produced) << c;
            EXPECT_EQ(System::Time(stored ? static_cast<float>(c) : 0.0f), entry.warningTimer) << c;
        }
        // Usage array entries 9 and 10 give 10 + 9 = 19 used and 20 capacity, with the timer from
        // entry 9. The second kind takes entries 11 and 12, so 21 and 22, with the timer from
        // entry 11.
        EXPECT_EQ(19, loaded.GetStorageUsage(0).used);
        EXPECT_EQ(20, loaded.GetStorageUsage(0).capacity);
        EXPECT_EQ(System::Time(9.0f), loaded.GetStorageUsage(0).warningTimer);
        EXPECT_EQ(21, loaded.GetStorageUsage(1).used);
        EXPECT_EQ(22, loaded.GetStorageUsage(1).capacity);
        EXPECT_EQ(System::Time(11.0f), loaded.GetStorageUsage(1).warningTimer);
        EXPECT_EQ(0.5f, loaded.GetDiseaseExposure());
        EXPECT_EQ(System::Time(30.0f), loaded.GetDiseaseExposureTime());
        // What a layout does not hold stays at 0.
        EXPECT_EQ(version >= 2 ? 70 : 0, loaded.GetTradeValue());
        EXPECT_EQ(version >= 3 ? 8 : 0, loaded.GetImmigrantCount());
        loaded.Shutdown();
    }
}

TEST_F(SavedTownTest, RecordCountsAreKeptToTenClassesTwoKindsAnd38Series)
{
    // Hand-written blocks of the current version with other counts of classes, kinds and series.
    struct Case
    {
        int32_t classes;
        int32_t kinds;
        int32_t series;
    };
    // More records than the town keeps, fewer, and none. The series come as 40, none and exactly
    // 38.
    const Case cases[] = {{12, 3, 40}, {3, 1, 0}, {0, 0, 38}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classes);
        const Bytes bytes = EntityFixture::Save([&](IO::Serializer& outer) {
            // The current layout, written by hand because a town could not produce these counts
            // itself.
            IO::Serializer serializer(outer.GetStream(), TownManager::BlockVersion);
            int32_t zero = 0;
            for (int32_t list = 0; list < 18; ++list)  // the lists, the workplaces and the templates
                serializer.Serialize(zero);
            System::Time timer;
            // The housing and the statistics timer, both at 0, which makes the update at the end
            // of the loop take a sample straight away.
            timer.Serialize(serializer);
            timer.Serialize(serializer);
            int32_t series = c.series;
            serializer.Serialize(series);
            for (int32_t s = 0; s < series; ++s)
            {
                int32_t length = 1;
                // Series s holds s + 1, so the last series kept, 37, is known by its 38.
                int32_t sample = s + 1;
                serializer.Serialize(length);
                serializer.Serialize(sample);
            }
            for (int32_t list = 0; list < 3; ++list)  // buildings, wells, shore tiles
                serializer.Serialize(zero);
            int32_t count = c.classes;
            serializer.Serialize(count);
            // Surplus records are written in full. The loader must read past the two it has no
            // class for, or the count of kinds after them would be taken from the middle of a
            // record.
            for (int32_t k = 0; k < count; ++k)
            {
                // The third figure is the limit; 1000 + k cannot be confused with a default.
                int32_t values[5] = {k, k, 1000 + k, k, k};
                serializer.Serialize(5, values);
                timer.Serialize(serializer);
            }
            count = c.kinds;
            serializer.Serialize(count);
            for (int32_t k = 0; k < count; ++k)
            {
                int32_t values[2] = {50 + k, 60 + k};
                serializer.Serialize(2, values);
                timer.Serialize(serializer);
            }
            float exposure = 0.0f;
            serializer.Serialize(exposure);
            timer.Serialize(serializer);
            // The trade value and the immigrants.
            serializer.Serialize(zero);
            serializer.Serialize(zero);
        });
        TownManager loaded;
        ASSERT_TRUE(EntityFixture::Load(bytes, [&loaded](IO::Serializer& serializer) { loaded.Persist(serializer.GetStream()); }));
        // Classes beyond the saved ones keep the defaults of a new town: with three saved, the
        // limits are 1000, 1001, 1002 and then 200, 50, 5000 and so on.
        const int32_t defaults[] = {200, 200, 200, 200, 50, 5000, 100, 50, 500, 200};
        for (int32_t k = 0; k < TownManager::ResourceClassCount; ++k)
            EXPECT_EQ(k < c.classes ? 1000 + k : defaults[k], loaded.GetClassLimit(k)) << k;
        for (int32_t k = 0; k < TownManager::StorageKindCount; ++k)
            EXPECT_EQ(k < c.kinds ? 60 + k : 0, loaded.GetStorageUsage(k).capacity) << k;
        // No saved series means a length of 0, not one sample of zeros.
        EXPECT_EQ(c.series > 0 ? 1 : 0, loaded.GetStatisticLength());
        EXPECT_EQ(c.series > 0 ? 1 : 0, loaded.GetStatistic(0, 0));
        EXPECT_EQ(c.series >= 38 ? 38 : 0, loaded.GetStatistic(37, 0));
        // Every class and kind can be read and updated.
        loaded.Update(Step);
        // The zero timer lets this update add one sample: 1 + 1, or the first one if no series was
        // stored. It also runs through all classes, including those the save did not have.
        EXPECT_EQ(c.series > 0 ? 2 : 1, loaded.GetStatisticLength());
        loaded.Shutdown();
    }
}

TEST_F(SavedTownTest, TheStandInsEmptyBlockReadsAsAnEmptyTownAndDamageFailsTheRead)
{
    // A serializer opened and closed with nothing written between, in a block numbered 0.
    const Bytes empty = EntityFixture::Save([](IO::Serializer& outer) { IO::Serializer serializer(outer.GetStream(), 0); });
    TownManager loaded;
    EXPECT_TRUE(EntityFixture::Load(empty, [&loaded](IO::Serializer& serializer) { loaded.Persist(serializer.GetStream()); }));
    EXPECT_EQ(0, loaded.GetStatisticLength());
    // Reading nothing must leave the defaults of a new town in place.
    EXPECT_EQ(200, loaded.GetClassLimit(TownManager::ClassCoal));

    // A list holding what is not of its class fails, as does a count beyond the bytes left.
    Fill();
    struct Damage
    {
        const char* name;
        std::function<void(IO::Serializer&)> write;
    };
    const Damage damages[] = {
        {"a storage where a citizen belongs",
         [this](IO::Serializer& serializer) {
             int32_t zero = 0;
             int32_t one = 1;
             // Five empty lists lead up to the citizens, where the store is then written.
             for (int32_t list = 0; list < 5; ++list)
                 serializer.Serialize(zero);
             serializer.Serialize(one);
             Object::InternalPtr<ComponentEntity> store(owners[0]);
             serializer.Serialize(store);
         }},
        {"a count beyond the bytes",
         [](IO::Serializer& serializer) {
             // Followed by no elements at all. The count has to be held against the bytes that
             // remain before anything is read or reserved by it.
             int32_t many = 1000000;
             serializer.Serialize(many);
         }},
        {"a missing element",
         [](IO::Serializer& serializer) {
             int32_t one = 1;
             serializer.Serialize(one);
             // A null reference: a saved list may not have one, so it fails the read and is not
             // skipped.
             Object::InternalPtr<ComponentEntity> none;
             serializer.Serialize(none);
         }},
        {"a workplace under a kind",
         [this](IO::Serializer& serializer) {
             int32_t zero = 0;
             int32_t one = 1;
             // Six empty lists lead up to the workplaces, whose key must be a profession. Here it
             // is a component kind, which is also a cached resource but of another class.
             for (int32_t list = 0; list < 6; ++list)
                 serializer.Serialize(zero);
             serializer.Serialize(one);
             Object::ExternalPtr<Object::External> kind(storeKind);
             serializer.Serialize(kind);
             serializer.Serialize(zero);
         }},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        const Bytes bytes = EntityFixture::Save([&](IO::Serializer& outer) {
            // The entities are written whole, so their part of the read succeeds and the failure
            // can only come from the town's block.
            for (ComponentEntity* entity : owners)
            {
                Object::InternalPtr<ComponentEntity> pointer(entity);
                outer.Serialize(pointer);
            }
            IO::Serializer serializer(outer.GetStream(), TownManager::BlockVersion);
            damage.write(serializer);
        });
        TownManager damaged;
        std::vector<ComponentEntity*> read;
        EXPECT_FALSE(LoadTown(bytes, damaged, read));
        // A read that fails part way leaves no half-filled lists behind.
        EXPECT_EQ(0, damaged.GetCitizenCount() + damaged.GetStorageLocationCount());
        EXPECT_EQ(0, damaged.CountWorkplaces(smith));
        // The town must still work after the failure, so it is updated and shut down like any
        // other.
        damaged.Update(Step);
        damaged.Shutdown();
    }
}
