/*
 * Exercises WorkManager through ProbeWork objects that give a fixed answer to an offer and record
 * the citizens they were offered to. The fixture publishes one WorkManager and one TownManager
 * through RunningGame, so a test steers a laborer's choice by changing resource counts, fire
 * coverage or the random generator. The offer tests register works, send a citizen through them
 * and compare the offers made. The persistence tests write the manager's block to memory,
 * sometimes alter or hand-build its bytes, and read it into a fresh manager. Each persistence pass
 * that carries objects is bracketed by ResetPersistState and ClearPersistState on the
 * InternalFactory.
 */
#include "application/Profession.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CompleteTask.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "entity/ComponentDescription.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/RunningGame.h"
#include "game/economy/FlatGround.h"
#include "game/economy/ProbeWork.h"
#include "game/entity/EntityFixture.h"
#include "game/world/terrain/TerrainFixture.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "system/Random.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"
#include "object/InternalFactory.h"

#include <gtest/gtest.h>

using namespace EntityFixture;

namespace
{
    // Shared ground for the offer tests: both managers are members, so each test starts with no
    // works, ids from 1 and a town without shortages. Tests that need a shortage lower a class's
    // count themselves.
    class WorkManagerOfferTest : public EntityTest
    {
    protected:
        void SetUp() override
        {
            EntityTest::SetUp();
            RunningGame::SetWorkManager(&works);
            RunningGame::SetTownManager(&town);
            // No shortage: every class at its limit.
            for (int32_t k = 0; k < TownManager::ResourceClassCount; ++k)
                town.GetClassEntry(k).count = town.GetClassEntry(k).limit;
            // Citizens are built with both components, since the tests reach the action stack
            // through citizen->Character.
            kind = Kind(L"Citizen", {Describe("Person", CitizenComponent::TypeId()),
                                     Describe("Walker", CharacterComponent::TypeId())});
            open.worksWithoutWorkplace = true;
        }
        void TearDown() override
        {
            // The works go first, while RunningGame still answers with both managers. The pointers
            // are then set to null because the managers are members and die with the fixture.
            works.Clear();
            RunningGame::SetWorkManager(nullptr);
            RunningGame::SetTownManager(nullptr);
            EntityTest::TearDown();
        }
        // Builds a new entity on each call and sets only the profession. The citizen has no
        // workplace and no home until the test gives it one, which is what makes
        // worksWithoutWorkplace matter.
        CitizenComponent* MakeCitizen(Profession* profession)
        {
            CitizenComponent* citizen = Build(kind)->GetComponent<CitizenComponent>();
            citizen->Profession = profession;
            return citizen;
        }
        // Creates a work without a workplace and hands it to the manager. Bit k of the mask files
        // it under category k, and bit 0 stands for no category. The answer is what the work
        // replies to an offer; the priority counts only with usePriority. The returned pointer is
        // for looking at the work and must not be used once the work has been removed.
        ProbeWork* Register(int32_t mask, int32_t answer, Profession* profession, bool usePriority = false,
                            int32_t priority = 0)
        {
            ProbeWork* work = new ProbeWork(static_cast<ComponentEntity*>(nullptr), answer);
            // Set before AddWork, which takes no profession of its own and files the work in the
            // list of the one it carries.
            work->profession = profession;
            works.AddWork(work, mask, usePriority, priority);
            return work;
        }

        WorkManager works;
        TownManager town;
        Profession open;    // works without a workplace
        Profession closed;  // only at its workplace
        ComponentDescription* kind = nullptr;
    };
}

TEST_F(WorkManagerOfferTest, PrioritiesAreTakenLoweredAndPrioritized)
{
    ProbeWork* five = Register(1, 0, nullptr, true, 5);
    ProbeWork* four = Register(1, 0, nullptr, true, 5);
    ProbeWork* three = Register(1, 0, nullptr, true, 5);
    // All three asked for 5. A taken number is lowered by one until a free one is found, so the
    // second gets 4 and the third, passing 5 and 4, gets 3.
    EXPECT_EQ(5, five->priority);
    EXPECT_EQ(4, four->priority);
    EXPECT_EQ(3, three->priority);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), (std::vector<int32_t>{five->id, four->id, three->id}));

    works.RemoveWork(four->id);
    works.RemoveWork(three->id);
    ProbeWork* low = Register(1, 0, nullptr, true, -2);
    ProbeWork* high = Register(1, 0, nullptr, true, 7);
    works.RemoveWork(five->id);
    // {-2, 7} in use: -3, also for the holder of -2.
    works.Prioritize(low->id);
    EXPECT_EQ(-3, low->priority);
    works.Prioritize(high->id);
    EXPECT_EQ(-4, high->priority);
    // Prioritize gives the old number back: the index went from {-2, 7} to {-3, 7} to {-4, -3}, so
    // it still holds one number for each of the two works.
    EXPECT_EQ(2, works.GetPriorityCount());
    // An id that no work has must be tolerated; nothing is checked beyond the call returning.
    works.Prioritize(999);
}

// Covers the order of a walk and the pass mark. A work that answers AssignLater is stamped with
// the current passCounter and is skipped while the two are equal, whichever citizen asks; one that
// answers AssignNone is not stamped.
TEST_F(WorkManagerOfferTest, CandidatesGoByKeyThenIdAndAWorkThatAnsweredLaterWaitsForTheNextPass)
{
    CitizenComponent* citizen = MakeCitizen(&open);
    CitizenComponent* other = MakeCitizen(&open);
    ProbeWork* later = Register(1, Work::AssignLater, &open, true, 1);
    ProbeWork* none = Register(1, Work::AssignNone, &open, true, 1);  // takes 0
    ProbeWork* tie = Register(1, Work::AssignNone, &open, true, 0);   // takes -1
    ProbeWork* queued = Register(1, Work::AssignQueued, &open, true, 3);
    EXPECT_EQ(0, none->priority);
    EXPECT_EQ(-1, tie->priority);

    const Collection::Map<int32_t, Work*>* list = works.GetProfessionList(&open);
    ASSERT_NE(nullptr, list);
    // The last argument chooses the key: false sorts by priority, true by distance. The result is
    // true because the walk reaches the work that queues, and it stands last so that the other
    // three are offered first.
    EXPECT_TRUE(works.FindWorkForCitizen(citizen, *list, &open, false));
    // By priority: -1, 0, 1, then 3, which queues.
    EXPECT_EQ(1u, tie->offered.size());
    EXPECT_EQ(1u, none->offered.size());
    EXPECT_EQ(1u, later->offered.size());
    EXPECT_EQ(1u, queued->offered.size());
    EXPECT_EQ(works.passCounter, later->passMark);

    // Not again in this pass, to anyone; again after the counter moved on.
    EXPECT_TRUE(works.FindWorkForCitizen(other, *list, &open, false));
    EXPECT_EQ(1u, later->offered.size());
    EXPECT_FALSE(works.OfferWork(other, later->id, true));
    // Moving the counter by hand starts a new pass: passMark now lags behind by one, so the same
    // work can be offered again.
    ++works.passCounter;
    later->takeOver = true;
    EXPECT_TRUE(works.OfferWork(other, later->id, true));
    EXPECT_EQ(1u, later->tookOver.size());
    // An id without a work is refused with false.
    EXPECT_FALSE(works.OfferWork(other, 999, true));

    // A profession that needs its workplace finds nothing without one.
    CitizenComponent* bound = MakeCitizen(&closed);
    // This work would queue whoever it is offered to, so the false below can come only from the
    // missing workplace.
    Register(1, Work::AssignQueued, &closed);
    EXPECT_FALSE(works.FindWorkForCitizen(bound, *works.GetProfessionList(&closed), &closed, false));
}

// The walk must cope with its list changing under it. The three works have no priority of their
// own and are met in id order, so the first one's callback removes the second before the walk gets
// there.
TEST_F(WorkManagerOfferTest, AWorkRemovedDuringAnOfferIsNotMetLaterInTheSameWalk)
{
    CitizenComponent* citizen = MakeCitizen(&open);
    ProbeWork* first = Register(1, Work::AssignNone, &open);
    ProbeWork* removed = Register(1, Work::AssignQueued, &open);
    ProbeWork* last = Register(1, Work::AssignQueued, &open);
    // Copied because the callback and the final lookup need the id, and the last check runs when
    // the work is already gone from the manager.
    const int32_t removedId = removed->id;
    first->onAssign = [this, removedId](CitizenComponent*) { works.RemoveWork(removedId); };
    EXPECT_TRUE(works.FindWorkForCitizen(citizen, *works.GetProfessionList(&open), &open, false));
    EXPECT_EQ(1u, first->offered.size());
    EXPECT_EQ(1u, last->offered.size());
    EXPECT_EQ(nullptr, works.GetWork(removedId));
}

// A citizen with a workplace walks twice: first over the works of that workplace, then over the
// given list, which still contains them.
TEST_F(WorkManagerOfferTest, AWorkplacesWorksComeFirstAndStayInTheSetOfTheWholeMap)
{
    ComponentEntity* mill = Build(Kind(L"Mill", {}));
    CitizenComponent* citizen = MakeCitizen(&open);
    citizen->SetWorkplace(mill);
    // Built by hand rather than through Register, which always passes a null workplace.
    ProbeWork* waiting = new ProbeWork(mill, Work::AssignLater);
    waiting->profession = &open;
    works.AddWork(waiting, 1, false, 0);
    ProbeWork* idle = new ProbeWork(mill, Work::AssignNone);
    idle->profession = &open;
    works.AddWork(idle, 1, false, 0);
    ProbeWork* elsewhere = Register(1, Work::AssignQueued, &open);
    // The first walk offers both mill works and neither takes the citizen. The second skips the
    // waiting one by its pass mark, offers the idle one again and ends at the work elsewhere,
    // which queues.
    EXPECT_TRUE(works.FindWorkForCitizen(citizen, *works.GetProfessionList(&open), &open, false));
    // The workplace's two, then the whole map once: the waiting one is not offered again in this pass.
    EXPECT_EQ(1u, waiting->offered.size());
    EXPECT_EQ(2u, idle->offered.size());
    EXPECT_EQ(1u, elsewhere->offered.size());
}

// Fire near the home overrides the shortage lists. The same citizen is asked twice, before and
// after the fire coverage is added, and the recorded order of ids shows which category was walked
// and in what order.
TEST_F(WorkManagerOfferTest, NearAFireALaborerIsOfferedFireFightingOnlyNearestFirst)
{
    FlatGround flat;
    ASSERT_TRUE(flat.Lay(32));
    // Makes food the single class below its limit, as SetUp filled the others, so the choice among
    // shortage lists needs no random number.
    town.GetClassEntry(TownManager::ClassFood).count = 0;
    MapDescription* footprint = new MapDescription();
    Cache(footprint, UniquePath(L"Maps", L"Map"));
    ComponentEntity* home = Build(Kind(L"Hut", {footprint}));
    // A rectangle at (4, 4) of 2 by 2 tiles has its centre at 4 + 2 / 2 = 5 on both axes, the tile
    // that gets the fire below.
    home->GetComponent<MapComponent>()->SetRect(4, 4, 2, 2, 0);
    CitizenComponent* citizen = MakeCitizen(&open);
    citizen->Home = home;
    // The laborer (of no model) stands at the origin, tile (16, 16); the fire works lie 14 and 3 tiles east.
    std::vector<int32_t> order;
    auto work = [&](int32_t mask, int32_t x, int32_t y) {
        ProbeWork* made = Register(mask, Work::AssignNone, &open);
        // Tiles are numbered row by row on the 32 wide ground, so (19, 16) becomes 19 + 32 * 16 =
        // 531. The factor must match the size given to Lay.
        made->targetTile = x + 32 * y;
        made->onAssign = [&order, made](CitizenComponent*) { order.push_back(made->id); };
        return made;
    };
    ProbeWork* food = work(1 << 1, 16, 17);
    // The distant work is registered before the close one, so walking by id would give the reverse
    // of the expected order and only sorting by distance passes.
    ProbeWork* distant = work(1 << WorkManager::FireCategory, 30, 16);
    ProbeWork* close = work(1 << WorkManager::FireCategory, 19, 16);

    // No fire yet: the food list, the only one.
    EXPECT_FALSE(citizen->IsNearFire());
    EXPECT_FALSE(works.ChooseLaborerWork(citizen));
    EXPECT_EQ(std::vector<int32_t>{food->id}, order);
    order.clear();
    // Fire on the home's centre tile: fire fighting only.
    flat.map.AddFireCoverage(5, 5, 5, 5, 1);
    EXPECT_TRUE(citizen->IsNearFire());
    EXPECT_FALSE(works.ChooseLaborerWork(citizen));
    EXPECT_EQ((std::vector<int32_t>{close->id, distant->id}), order);
}

// Checks that distances measured for the workplace's works are reused when the whole category is
// walked, so that no tile is measured twice for one search.
TEST_F(WorkManagerOfferTest, ByDistanceTheWorkplacesWorksKeepTheirDistanceWhenTheRestJoinMeasured)
{
    FlatGround flat;
    ASSERT_TRUE(flat.Lay(32));
    ComponentEntity* mill = Build(Kind(L"Mill", {}));
    CitizenComponent* citizen = MakeCitizen(&open);
    citizen->SetWorkplace(mill);
    // The citizen (of no model) stands on tile (16, 16); the mill's work lies 14 tiles east, the others 3 tiles
    // east and nowhere (key 0).
    std::vector<int32_t> order;
    auto work = [&](ComponentEntity* workplace, int32_t tile) {
        ProbeWork* made = new ProbeWork(workplace, Work::AssignNone);
        made->profession = &open;
        works.AddWork(made, 1 << 4, false, 0);
        made->targetTile = tile;
        made->onAssign = [&order, made](CitizenComponent*) { order.push_back(made->id); };
        return made;
    };
    ProbeWork* atMill = work(mill, 30 + 32 * 16);
    ProbeWork* close = work(nullptr, 19 + 32 * 16);
    ProbeWork* nowhere = work(nullptr, Work::NoTile);
    // The counter keeps running over the manager's life, so the test compares the difference and
    // not the total.
    const int64_t queriesBefore = works.GetDistanceQueries();
    EXPECT_FALSE(works.FindWorkForCitizen(citizen, works.GetCategory(4), &open, true));
    // The mill's work alone, then the whole set by distance: its first key kept, each tile measured once (none for
    // the work without a tile).
    EXPECT_EQ((std::vector<int32_t>{atMill->id, nowhere->id, close->id, atMill->id}), order);
    EXPECT_EQ(2, works.GetDistanceQueries() - queriesBefore);
}

TEST_F(WorkManagerOfferTest, CategoriesAndProfessionListsFileWorksByMaskAndMove)
{
    // Three bits are set but two categories are filled: bits 4 and 13 count, while bit 0 leaves
    // category 1 empty. The profession list is filled whatever the mask.
    ProbeWork* both = Register((1 << 4) | (1 << 13) | 1, 0, &open);
    ProbeWork* fire = Register(1 << 14, 0, &closed);
    EXPECT_EQ(1, works.GetCategory(4).GetCount());
    EXPECT_EQ(1, works.GetCategory(13).GetCount());
    EXPECT_EQ(1, works.GetCategory(14).GetCount());
    EXPECT_EQ(0, works.GetCategory(1).GetCount());
    // The arguments are the id, the old and the new profession. The work is not in the closed list
    // and already in the open one, so the open list keeps its one entry.
    works.ChangeProfession(both->id, &closed, &open);
    EXPECT_EQ(1, works.GetProfessionList(&open)->GetCount());
    // A real move: the open list is left empty but still exists, and the closed one holds this
    // work beside the fire work.
    works.ChangeProfession(both->id, &open, &closed);
    EXPECT_EQ(0, works.GetProfessionList(&open)->GetCount());
    EXPECT_EQ(2, works.GetProfessionList(&closed)->GetCount());
    // From a profession that never had a list: nothing moves and no list is made (a load moves its works from the
    // professions older saves filed them under, and a list made there would be saved).
    Profession never;
    works.ChangeProfession(both->id, &never, &open);
    EXPECT_EQ(nullptr, works.GetProfessionList(&never));
    EXPECT_EQ(0, works.GetProfessionList(&open)->GetCount());
    works.RemoveWork(fire->id);
    EXPECT_EQ(0, works.GetCategory(14).GetCount());
    EXPECT_EQ(1, works.GetProfessionList(&closed)->GetCount());
}

TEST_F(WorkManagerOfferTest, WithoutShortageFireOrBuilderALaborerDrawsNothing)
{
    // With each class at its limit, no fire and a profession that is not the builder's, there is
    // no list to choose from, so even a work that would queue is not offered.
    CitizenComponent* citizen = MakeCitizen(&open);
    ProbeWork* food = Register(1 << 1, Work::AssignQueued, &open);
    EXPECT_FALSE(works.ChooseLaborerWork(citizen));
    EXPECT_TRUE(food->offered.empty());

    // Food low: the one list {1}, drawn without a generator as the first.
    town.GetClassEntry(TownManager::ClassFood).count = 500;
    EXPECT_TRUE(town.IsClassLow(TownManager::ClassFood));
    EXPECT_FALSE(town.IsClassLow(TownManager::ClassWood));
    // An index outside the classes is answered with false rather than read from the table.
    EXPECT_FALSE(town.IsClassLow(-1));
    EXPECT_TRUE(works.ChooseLaborerWork(citizen));
    EXPECT_EQ(1u, food->offered.size());
}

// A round trip through memory: works, category membership, priorities and counters must come back
// in a second manager that shares nothing with the first but the bytes.
TEST_F(WorkManagerOfferTest, TheBlockKeepsWorksCategoriesListsAndCounters)
{
    Object::InternalFactory* registry = Object::InternalFactory::Get();
    CitizenComponent* citizen = MakeCitizen(&open);
    ProbeWork* first = Register((1 << 2) | 1, 0, nullptr, true, 9);
    ProbeWork* second = Register(1 << 14, 0, nullptr);
    first->targetTile = 12;
    // A worker whose stack lost the work is dropped before writing.
    first->workers.push_back(citizen);
    works.passCounter = 41;

    std::vector<uint8_t> bytes;
    {
        IO::MemoryStream stream;
        ASSERT_TRUE(stream.Create(4096));
        registry->ResetPersistState(stream);
        works.Persist(stream, nullptr);
        registry->ClearPersistState();
        // GetCurrentPos is the number of bytes written; the rest of the 4096 byte buffer is not
        // part of the block.
        bytes.assign(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }
    EXPECT_TRUE(first->workers.empty());
    // The ids are copied before Clear, because the two pointers must not be followed after it.
    const int32_t firstId = first->id;
    const int32_t secondId = second->id;
    works.Clear();

    WorkManager restored;
    {
        IO::MemoryStream stream;
        stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
        registry->ResetPersistState(stream);
        restored.Persist(stream, nullptr);
        registry->ClearPersistState();
    }
    ASSERT_EQ(2, restored.GetWorkCount());
    ProbeWork* back = static_cast<ProbeWork*>(restored.GetWork(firstId));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(9, back->priority);
    EXPECT_EQ(12, back->targetTile);
    EXPECT_EQ(WorkManager::BlockVersion, back->loadedVersion);
    EXPECT_EQ(1, restored.GetCategory(2).GetCount());
    EXPECT_EQ(1, restored.GetCategory(14).GetCount());
    EXPECT_EQ(secondId, restored.GetCategory(14).GetFirst()->key);
    EXPECT_EQ(41, restored.passCounter);
    // The index is rebuilt from the works' own priorities, and new ids follow the old ones.
    EXPECT_EQ(2, restored.GetPriorityCount());
    ProbeWork* next = new ProbeWork(static_cast<ComponentEntity*>(nullptr));
    EXPECT_EQ(secondId + 1, restored.AddWork(next, 1, true, 9));
    // 9 is held by the restored first work, so the new one is lowered to 8. This fails if the
    // index is not filled again on load.
    EXPECT_EQ(8, next->priority);
}

TEST(WorkManagerBlockTest, AnEmptyManagerWritesItsCountsAndTheEmptyBlockOfEarlierGamesReadsAsEmpty)
{
    // Version 3: fifteen empty maps, no profession list, last id 0, next priority 0, pass counter 1.
    {
        WorkManager empty;
        IO::MemoryStream written;
        ASSERT_TRUE(written.Create(256));
        empty.Persist(written, nullptr);
        // The frame is a start marker, a length and the version. The length counts the version and
        // the body but not the markers: 4 bytes of version, 18 zero numbers (72 bytes) and the
        // pass counter make 80.
        std::vector<uint8_t> expected = {0xAA, 0xAA, 0xAA, 0xAA, 80, 0, 0, 0, 3, 0, 0, 0};
        expected.insert(expected.end(), 4 * (WorkManager::MapCount + 1 + 2), 0);
        expected.insert(expected.end(), {1, 0, 0, 0, 0xBB, 0xBB, 0xBB, 0xBB});
        EXPECT_EQ(expected, std::vector<uint8_t>(written.GetData(), written.GetData() + written.GetCurrentPos()));
    }

    // A block of version 0 with nothing in it, then a number that follows it.
    std::vector<uint8_t> bytes = {0xAA, 0xAA, 0xAA, 0xAA, 4, 0, 0, 0, 0, 0, 0, 0, 0xBB, 0xBB, 0xBB, 0xBB, 42, 0, 0, 0};
    IO::MemoryStream stream;
    stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
    WorkManager works;
    works.Persist(stream, nullptr);
    EXPECT_EQ(0, works.GetWorkCount());
    EXPECT_EQ(1, works.passCounter);
    int32_t next = 0;
    // Reading 42 proves that Persist stopped right behind the end marker and took no byte of what
    // follows.
    EXPECT_TRUE(stream.Read(4, &next));
    EXPECT_EQ(42, next);
}

namespace
{
    // The manager's block written in a persistence pass of its own.
    std::vector<uint8_t> WriteBlock(WorkManager& works)
    {
        Object::InternalFactory* registry = Object::InternalFactory::Get();
        IO::MemoryStream stream;
        // EXPECT and not ASSERT, because a fatal googletest assertion returns without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(stream.Create(4096));
        registry->ResetPersistState(stream);
        works.Persist(stream, nullptr);
        registry->ClearPersistState();
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Reads the block inside an outer one, which a failed read fails too; what a refused read made is deleted.
    bool ReadBlock(WorkManager& works, std::vector<uint8_t> bytes, const EntityManager* entities = nullptr)
    {
        Object::InternalFactory* registry = Object::InternalFactory::Get();
        std::vector<uint8_t> framed = {0xAA, 0xAA, 0xAA, 0xAA};
        // The outer length counts the outer version and the whole inner block. An empty version 3
        // block has 4 + 4 + 80 + 4 = 92 bytes, so the size is 96, written lowest byte first as
        // 0x60, 0, 0, 0.
        const int32_t size = static_cast<int32_t>(bytes.size()) + 4;
        for (int32_t shift = 0; shift < 32; shift += 8)
            framed.push_back(static_cast<uint8_t>(size >> shift));
        framed.insert(framed.end(), {0, 0, 0, 0});
        framed.insert(framed.end(), bytes.begin(), bytes.end());
        framed.insert(framed.end(), {0xBB, 0xBB, 0xBB, 0xBB});
        IO::MemoryStream stream;
        stream.Open(framed.data(), static_cast<int32_t>(framed.size()));
        bool failed = false;
        {
            IO::Serializer outer(stream, 0);
            // The persistence pass's own block sits inside the outer one here.
            registry->ResetPersistState(stream);
            works.Persist(stream, entities);
            registry->ClearPersistState();
            // Asked while the outer serializer is still alive, since it is gone at the end of this
            // scope.
            failed = outer.HasFailed();
        }
        if (failed)
            registry->DeleteUnownedReadObjects();
        return !failed;
    }

    // Overwrites four bytes in place, lowest first, so the length of the block stays right. The
    // caller must leave room for all four from the given position. The cast to unsigned gives
    // negative values defined bytes: -5 becomes FB FF FF FF.
    void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t value)
    {
        for (int32_t shift = 0; shift < 32; shift += 8)
            bytes[at + shift / 8] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift);
    }

    // Where the counters sit: last id, next priority and pass counter end the block, before its end marker.
    constexpr size_t LastIdFromEnd = 16;
}

// First shows that ids start over after the highest one, then that a damaged block is refused
// whole: the read reports failure, the manager stays empty and the factory's object count returns
// to its earlier value.
TEST_F(WorkManagerOfferTest, IdsWrapAfterTheLastPassingOverIdsInUseAndDamagedBlocksAreRefused)
{
    Object::InternalFactory* registry = Object::InternalFactory::Get();
    Register(1, 0, nullptr);
    Register(1, 0, nullptr);
    std::vector<uint8_t> bytes = WriteBlock(works);
    works.Clear();
    // Taken after Clear, so it is the level each refused read has to come back to.
    const int32_t objects = registry->GetObjectCount();

    // The counter just below the last id: the last id is handed out, then 1 and 2 are in use and 3 is next.
    std::vector<uint8_t> late = bytes;
    PutInt(late, late.size() - LastIdFromEnd, WorkManager::LastId - 1);
    WorkManager wrapped;
    ASSERT_TRUE(ReadBlock(wrapped, late));
    EXPECT_EQ(WorkManager::LastId, wrapped.AddWork(new ProbeWork(static_cast<ComponentEntity*>(nullptr)), 1, false, 0));
    EXPECT_EQ(3, wrapped.AddWork(new ProbeWork(static_cast<ComponentEntity*>(nullptr)), 1, false, 0));
    EXPECT_EQ(4, wrapped.AddWork(new ProbeWork(static_cast<ComponentEntity*>(nullptr)), 1, false, 0));
    wrapped.Clear();

    // The block's frame (12 bytes) comes first, then the count of all works.
    struct Case
    {
        const char* name;
        size_t at;
        int32_t value;
    };
    const Case cases[] = {
        {"a count beyond the bytes left", 12, 0x10000000},
        {"a negative count", 12, -1},
        {"a negative last id", bytes.size() - LastIdFromEnd, -5},
        {"a last id past the last", bytes.size() - LastIdFromEnd, WorkManager::LastId},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged = bytes;
        PutInt(damaged, c.at, c.value);
        WorkManager refused;
        EXPECT_FALSE(ReadBlock(refused, damaged));
        EXPECT_EQ(0, refused.GetWorkCount());
        // Works read before the failure was noticed would show up here as extra objects.
        EXPECT_EQ(objects, registry->GetObjectCount());
    }

    // An entry that is no work: a task's completion action stored where a work belongs.
    std::vector<uint8_t> foreign;
    {
        IO::MemoryStream stream;
        ASSERT_TRUE(stream.Create(4096));
        registry->ResetPersistState(stream);
        {
            IO::Serializer serializer(stream, WorkManager::BlockVersion);
            int32_t count = 1;
            serializer.Serialize(count);
            int32_t id = 1;
            serializer.Serialize(id);
            CompleteTask* stranger = new CompleteTask();
            Object::InternalBasePtr pointer(stranger);
            pointer.Serialize(serializer);
            // Its bytes are already in the stream. Deleting it here keeps the writer's own object
            // out of the count compared at the end.
            delete stranger;
            int32_t zero = 0;
            // Completes the block so that the wrong type is its one defect: 14 more empty maps,
            // the count of profession lists and 3 counters, 18 zeros in all.
            for (int32_t rest = 1; rest < WorkManager::MapCount + 1 + 3; ++rest)
                serializer.Serialize(zero);
        }
        registry->ClearPersistState();
        foreign.assign(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }
    WorkManager refused;
    EXPECT_FALSE(ReadBlock(refused, foreign));
    EXPECT_EQ(0, refused.GetWorkCount());
    EXPECT_EQ(objects, registry->GetObjectCount());
}

// Two loads that change what was stored: an old block whose priorities are numbered anew in the
// index, and a current block from which a work without a matching workplace is dropped.
TEST_F(WorkManagerOfferTest, AVersionTwoBlockNumbersItsPrioritiesAndOrphansGoWithoutAborts)
{
    Object::InternalFactory* registry = Object::InternalFactory::Get();
    // A block of version 2: 14 maps (all works, categories 1 to 13), the profession lists and the counters.
    ProbeWork* first = new ProbeWork(static_cast<ComponentEntity*>(nullptr));
    first->id = 4;
    first->priority = 30;
    ProbeWork* second = new ProbeWork(static_cast<ComponentEntity*>(nullptr));
    second->id = 9;
    second->priority = 20;
    std::vector<uint8_t> bytes;
    {
        IO::MemoryStream stream;
        ASSERT_TRUE(stream.Create(4096));
        registry->ResetPersistState(stream);
        {
            IO::Serializer serializer(stream, 2);
            int32_t count = 2;
            serializer.Serialize(count);
            for (ProbeWork* work : {first, second})
            {
                int32_t id = work->id;
                serializer.Serialize(id);
                Object::InternalPtr<Work> pointer(work);
                pointer.Serialize(serializer);
            }
            int32_t zero = 0;
            // Version 2 has one map fewer than now. The first was written above, so 13 empty
            // categories and the count of profession lists follow, 14 zeros.
            for (int32_t rest = 1; rest < WorkManager::MapCount - 1 + 1; ++rest)
                serializer.Serialize(zero);
            // In block order: last id 9, next priority 2, pass counter 5.
            for (int32_t counter : {9, 2, 5})
                serializer.Serialize(counter);
        }
        registry->ClearPersistState();
        bytes.assign(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }
    // These two were never added to a manager, so the test has to delete them itself.
    delete first;
    delete second;

    WorkManager restored;
    ASSERT_TRUE(ReadBlock(restored, bytes));
    ASSERT_EQ(2, restored.GetWorkCount());
    EXPECT_EQ(2, static_cast<ProbeWork*>(restored.GetWork(4))->loadedVersion);
    // The index holds 0 and 1 (in id order), not the works' own priorities: 1 asked for is lowered to -1.
    EXPECT_EQ(2, restored.GetPriorityCount());
    ProbeWork* asked = new ProbeWork(static_cast<ComponentEntity*>(nullptr));
    // 1 and 0 are both taken in the rebuilt index, so the request ends at -1, while the work with
    // id 4 keeps its stored 30.
    restored.AddWork(asked, 1, true, 1);
    EXPECT_EQ(-1, asked->priority);
    EXPECT_EQ(30, restored.GetWork(4)->priority);
    EXPECT_EQ(5, restored.passCounter);
    restored.Clear();

    // A work whose workplace's WorkComponent holds another id is deleted on load, its worker left alone; one that
    // its workplace holds stays.
    EntityManager manager;
    ComponentDescription* place = Kind(L"Yard", {Describe("Work", WorkComponent::TypeId())});
    ComponentEntity* kept = Build(place);
    ComponentEntity* left = Build(place);
    for (ComponentEntity* yard : {kept, left})
    {
        Forget(yard);
        manager.AddEntity(yard, ComponentDescription::NoUpdateGroup);
    }
    CitizenComponent* citizen = MakeCitizen(&open);
    ProbeWork* held = Register(1, 0, nullptr);
    held->workplace = kept;
    // The link must hold from both sides: the work names its workplace, and the workplace's
    // WorkComponent holds the work's id. The second yard gets 77, which is neither work's id, and
    // so disowns the orphan.
    kept->GetComponent<WorkComponent>()->workId = held->id;
    ProbeWork* orphan = Register(1 << 3, 0, nullptr);
    orphan->workplace = left;
    left->GetComponent<WorkComponent>()->workId = 77;
    const std::vector<uint8_t> saved = WriteBlock(works);
    const int32_t heldId = held->id;
    const int32_t orphanId = orphan->id;
    works.Clear();
    // The citizen carries the orphan's completion as a chain head.
    citizen->Character->actions.Push(new CompleteTask(orphanId, citizen, nullptr, 0));
    WorkManager purged;
    // Passing the manager lets the load find the yards and compare their ids.
    ASSERT_TRUE(ReadBlock(purged, saved, &manager));
    EXPECT_EQ(1, purged.GetWorkCount());
    EXPECT_NE(nullptr, purged.GetWork(heldId));
    EXPECT_EQ(nullptr, purged.GetWork(orphanId));
    EXPECT_EQ(0, purged.GetCategory(3).GetCount());
    // Works without a profession are filed under null, so this list held both and now has one,
    // just as category 3 lost its entry.
    EXPECT_EQ(1, purged.GetProfessionList(nullptr)->GetCount());
    // The completion still on the stack shows that deleting the orphan did not abort what its
    // worker was doing.
    EXPECT_FALSE(citizen->Character->actions.IsEmpty());
    purged.Clear();
    // The copies of the workplaces the works' references brought along.
    registry->DeleteUnownedReadObjects(ComponentEntity::HoldsComponent);
    citizen->Character->actions.AbortAll();
    manager.Clear();
}

// A builder has the construction list besides the shortage lists. With food low there are two
// candidates, and one random number decides between them.
TEST_F(WorkManagerOfferTest, ABuilderWithAShortageDrawsOnceAmongTheConstructionAndTheShortageList)
{
    Profession builder;
    builder.worksWithoutWorkplace = true;
    ProfessionList professions;
    professions.builder = Object::ExternalPtr<Profession>(&builder);
    RunningGame::SetProfessions(&professions);
    town.GetClassEntry(TownManager::ClassFood).count = 0;
    ProbeWork* construction = Register(1 << WorkManager::ConstructionCategory, Work::AssignQueued, &builder);
    ProbeWork* food = Register(1 << 1, Work::AssignQueued, &builder);
    CitizenComponent* citizen = MakeCitizen(&builder);
    int32_t picks[2] = {};
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        System::Random random(seed);
        // A twin generator with the same seed foretells the draw: 0 means the construction list, 1
        // the food list.
        System::Random expected(seed);
        RunningGame::SetRandom(&random);
        const uint32_t pick = expected.Rand(2u);
        // The works stay registered from round to round, so their records are emptied to count
        // this round's offers alone.
        construction->offered.clear();
        food->offered.clear();
        EXPECT_TRUE(works.ChooseLaborerWork(citizen));
        EXPECT_EQ(pick == 0 ? 1u : 0u, construction->offered.size()) << seed;
        EXPECT_EQ(pick == 1 ? 1u : 0u, food->offered.size()) << seed;
        // One number drawn.
        EXPECT_EQ(expected.Rand(), random.Rand()) << seed;
        ++picks[pick];
    }
    // The generator of the last round and the local professions end with their scopes, so
    // RunningGame must not keep pointing at them.
    RunningGame::SetRandom(nullptr);
    RunningGame::SetProfessions(nullptr);
    // Makes sure the eight seeds reached both lists; otherwise the checks above could pass with
    // one branch never taken.
    EXPECT_GT(picks[0], 0);
    EXPECT_GT(picks[1], 0);
}
