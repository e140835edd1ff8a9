/*
 * Tests how the manager turns a list into instances, gives them turns, awards them and saves them.
 * Goal states are set on the probe goals, updates are driven through the manager, and evaluation
 * counts show whose turn it was. Saves go through SaveGame and LoadGame, which wrap the manager's
 * block in a game block together with a town, as one pass over the object registry. Expected bytes
 * are put together by hand, and object counts before and after show whether instances were left
 * behind.
 */
#include "Mutations.h"
#include "engine/achievement/AchievementFixture.h"
#include "engine/io/StoredFormBytes.h"
#include "achievement/AchievementInstance.h"
#include "achievement/AchievementManager.h"
#include "io/MemoryStream.h"
#include "io/Persistence.h"
#include "io/Serializer.h"
#include "object/InternalFactory.h"
#include "resource-writer/AchievementResourceWriter.h"
#include "resource-writer/ObjectResourceWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace AchievementFixture;
using namespace StoredForm;
using Achievement::AchievementInstance;
using Achievement::Goal;
using Achievement::GoalInstance;

namespace
{
    // Its object count is taken before and after a step to see how many persisted objects the step
    // made or deleted.
    Object::InternalFactory& Registry() { return *Object::InternalFactory::Get(); }

    // The head of a persisted-object pointer to the object.
    Bytes PointerHead(const Object::Internal* object)
    {
        // The leading 1 marks a pointer that is set; a null pointer is a single 0, as in the
        // damaged saves below. At an object's first reference its contents follow this head, later
        // the head stands alone.
        return Concat({Bytes{1}, I32(object->GetIndex()), U32(object->GetId()), U32(object->Type())});
    }

    Bytes VersionBlock(int32_t version, const Bytes& payload)
    {
        // The length covers the version number and the payload but neither of the two marks: a
        // payload of 10 bytes gives a length of 14.
        return Concat({U32(0xAAAAAAAAu), U32(static_cast<uint32_t>(4 + payload.size())), I32(version), payload,
                       U32(0xBBBBBBBBu)});
    }

    Bytes StreamBytes(IO::MemoryStream& stream)
    {
        // The stream is created larger than needed, so the current position and not its size tells
        // where the save ends.
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // The achievement's index that an update evaluated, told by its goals' evaluation counts; -1 for none.
    struct EvaluationWatch
    {
        // Points at the fixture's own array, so the goals must be loaded before a watch is made:
        // the constructor already reads their counts.
        ProbeGoal* const* goals;
        int32_t counts[4] = {};

        explicit EvaluationWatch(ProbeGoal* const* watched) : goals(watched) { Take(); }
        void Take()
        {
            for (int32_t i = 0; i < 4; ++i)
                counts[i] = goals[i]->evaluations;
        }
        int32_t Evaluated()
        {
            // Founder's goals are 0 and 1, Elder's 2, Harvest's 3.
            const int32_t owner[4] = {0, 0, 1, 2};
            // If goals of several achievements had moved since the last look, the highest index
            // would win, so a test that wants to know each turn asks after every update.
            int32_t found = -1;
            for (int32_t i = 0; i < 4; ++i)
            {
                if (goals[i]->evaluations != counts[i])
                    found = owner[i];
            }
            // The new counts become the base for the next call. When goal 2 goes from 4 to 5
            // evaluations this call returns 1, and the next returns -1 unless something was
            // evaluated in between.
            Take();
            return found;
        }
    };

    // Adds a whole save and load to the scratch files, with the manager taking part the way it
    // does beside a game's own objects.
    struct AchievementGames : AchievementFiles
    {
        // One persistence pass as a saved game makes it: the registry's header, then the game's block holding its
        // own object and, nested in it, the manager's block.
        Bytes SaveGame(ProbeTown* town)
        {
            IO::MemoryStream stream;
            stream.Create(1 << 16);
            // The registry's state for the pass is set up before the first pointer is written and
            // cleared after the last. It is what lets the town and the manager refer to the same
            // goal instance within one save.
            Registry().ResetPersistState(stream);
            {
                // The scope closes the game's block before the bytes are taken. The manager
                // persists while it is still open, so its block lies inside the game's.
                IO::Serializer game(stream, 0);
                // A null town is allowed and is stored as a null pointer.
                Object::InternalPtr<ProbeTown> pointer(town);
                game.Serialize(pointer);
                manager->Persist(stream);
                EXPECT_FALSE(game.HasFailed());
            }
            Registry().ClearPersistState();
            return StreamBytes(stream);
        }

        // Reads what SaveGame wrote; true when the game's block read without failure.
        bool LoadGame(const Bytes& bytes, Object::InternalPtr<ProbeTown>& town)
        {
            IO::MemoryStream stream;
            stream.Open(static_cast<int32_t>(bytes.size()));
            // An empty vector may have a null data pointer, which memcpy must not be given even
            // for zero bytes.
            if (!bytes.empty())
                std::memcpy(stream.GetData(), bytes.data(), bytes.size());
            Registry().ResetPersistState(stream);
            bool failed;
            {
                // The same calls in the same order as in SaveGame; the opened stream makes them
                // read. The result is taken before the scope ends, while the serializer still
                // exists.
                IO::Serializer game(stream, 0);
                game.Serialize(town);
                manager->Persist(stream);
                failed = game.HasFailed();
            }
            Registry().ClearPersistState();
            return !failed;
        }

        ProbeTimedInstance* GoalOf(int32_t achievement, int32_t goal)
        {
            // Null when the achievement has no instance. Most callers use the result directly, so
            // they must know the instance is there.
            AchievementInstance* instance = manager->GetAchievementInstance(achievement);
            return instance != nullptr ? static_cast<ProbeTimedInstance*>(instance->GetGoalList().GetGoal(goal))
                                       : nullptr;
        }

        // Writes an achievement list of the paths given (achievements or not).
        Object::ExternalList* WriteList(const wchar_t* path, std::initializer_list<const wchar_t*> items)
        {
            // The items are stored as plain paths, so a list can name a resource that is no
            // achievement, which the next tests need.
            Collection::Array<System::Filename> listed;
            for (const wchar_t* item : items)
                listed.Add(System::Filename(item));
            EXPECT_TRUE(ResourceWriter::WriteExternalList(FileOf(path), listed));
            return Load<Object::ExternalList>(path);
        }
    };
}

TEST_F(AchievementGames, TheListSizesTheFlagsWhichComeFromTheSettings)
{
    // The size is in bytes and includes the terminator: five characters of two bytes each make 10.
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKeyGuard::ProductKey, L"Ach1", REG_SZ,
                                             L"true", 10));
    // Expected to count as not awarded: the value is compared with its case, so only the
    // lower-case spelling sets the flag.
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKeyGuard::ProductKey, L"Ach2", REG_SZ,
                                             L"True", 10));
    IO::Persistence::Get()->ReadSettings();

    Object::ExternalList* list = LoadList();
    // Setting the list alone gives achievements and flags but no instances; those wait for Reset.
    manager->SetAchievements(Object::ExternalPtr<Object::ExternalList>(list));
    ASSERT_EQ(3, manager->GetAchievementCount());
    const bool awarded[] = {false, true, false};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(awarded[i], manager->IsAchievementAwarded(i)) << i;
        // Comparing pointers works because the cache hands out one object per path.
        EXPECT_EQ(Load<Achievement::Achievement>(AchievementPaths[i]), manager->GetAchievement(i).Get());
        EXPECT_EQ(nullptr, manager->GetAchievementInstance(i));
    }
    // The nearest indices outside the valid 0 to 2. Each call has to answer with false or null and
    // not touch the arrays.
    for (int32_t outside : {-1, 3})
    {
        EXPECT_FALSE(manager->IsAchievementAwarded(outside));
        EXPECT_TRUE(manager->GetAchievement(outside).IsNull());
        EXPECT_FALSE(manager->SetAchievementMet(outside));
    }

    // Without instances (Reset not called) an update evaluates nothing.
    EvaluationWatch watch(goals);
    manager->Update(System::Time(static_cast<int64_t>(10)));
    EXPECT_EQ(-1, watch.Evaluated());
}

TEST_F(AchievementGames, ResetMakesAnInstancePerAchievementAndNoneForOtherItems)
{
    ResourceWriter::AchievementDescription empty;
    empty.title = System::String(L"nothing to do");
    ASSERT_TRUE(ResourceWriter::WriteAchievement(FileOf(L"Ach\\Empty.rsc:resource"), empty));
    // One real achievement, one string table and one achievement without goals, at the indices 0,
    // 1 and 2.
    Object::ExternalList* mixed = WriteList(L"Ach\\Mixed.rsc", {AchievementPaths[0], TablePath, L"Ach\\Empty.rsc:resource"});
    // Called for the goals it loads into the fixture's array; the list it returns is not the one
    // under test.
    LoadList();
    manager->SetAchievements(Object::ExternalPtr<Object::ExternalList>(mixed));
    // Must be set before Reset, since Startup copies the clock when the instance gets its goal.
    ProbeTimedInstance::StartClock = 31;
    manager->Reset();

    // The string table keeps its place in the count, so an index in the manager is the position in
    // the list even where there is no achievement.
    ASSERT_EQ(3, manager->GetAchievementCount());
    EXPECT_TRUE(manager->GetAchievement(1).IsNull());
    EXPECT_EQ(nullptr, manager->GetAchievementInstance(1));
    AchievementInstance* founder = manager->GetAchievementInstance(0);
    ASSERT_NE(nullptr, founder);
    EXPECT_EQ(manager->GetAchievement(0), founder->GetAchievement());
    ASSERT_EQ(2, founder->GetGoalList().GetGoalCount());
    EXPECT_EQ(goals[0], GoalOf(0, 0)->GetGoal().Get());
    EXPECT_EQ(goals[1], GoalOf(0, 1)->GetGoal().Get());
    EXPECT_EQ(31, GoalOf(0, 1)->start);
    ASSERT_NE(nullptr, manager->GetAchievementInstance(2));
    EXPECT_EQ(0, manager->GetAchievementInstance(2)->GetGoalList().GetGoalCount());

    // The achievement without goals is never awarded; the item without an instance is passed over.
    manager->SetEventHandler(&AchievementFiles::RecordAward);
    goals[0]->state = Goal::GoalMet;
    goals[1]->state = Goal::GoalMet;
    // Six updates give Founder more than one turn, so the single entry in Awards also shows that
    // an award is reported once.
    for (int32_t i = 0; i < 6; ++i)
        manager->Update(System::Time(static_cast<int64_t>(1)));
    EXPECT_EQ(std::vector<int32_t>{0}, Awards);
    EXPECT_FALSE(manager->IsAchievementAwarded(2));

    // RemoveAll deletes every instance.
    const int32_t before = Registry().GetObjectCount();
    manager->RemoveAll();
    EXPECT_EQ(nullptr, manager->GetAchievementInstance(0));
    // Four objects go: Founder's instance, its two goal instances and the instance of the empty
    // achievement. The string table never had one.
    EXPECT_EQ(before - 4, Registry().GetObjectCount());
}

TEST_F(AchievementGames, UpdatesTakeTheUnawardedInTurnWithTheTimeSinceTheirLastTurn)
{
    StartGame();
    // Takes Elder out of the turns, which leaves the indices 0 and 2 to alternate.
    ASSERT_TRUE(manager->SetAchievementMet(1));
    EvaluationWatch watch(goals);
    int64_t pending[3] = {};
    int32_t previous = -1;
    // Each step is a different power of ten, so a sum shows which updates it holds. If Founder is
    // evaluated at 1, Harvest gets 1 + 10 = 11 in the second update and Founder 10 + 100 = 110 in
    // the third.
    for (int64_t ticks : {1, 10, 100, 1000, 10000, 100000, 1000000})
    {
        pending[0] += ticks;
        pending[2] += ticks;
        manager->Update(System::Time(ticks));
        const int32_t evaluated = watch.Evaluated();
        // Who comes first is left open; what counts is that it is never Elder and never the same
        // one twice running.
        ASSERT_TRUE(evaluated == 0 || evaluated == 2) << evaluated;
        EXPECT_NE(previous, evaluated);
        EXPECT_EQ(pending[evaluated], static_cast<int64_t>(GoalOf(evaluated, 0)->lastElapsed));
        // Only the evaluated achievement's time starts again from zero, the other's goes on adding
        // up.
        pending[evaluated] = 0;
        previous = evaluated;
    }

    // With every achievement awarded nothing is evaluated any more.
    manager->SetAchievementMet(0);
    manager->SetAchievementMet(2);
    for (int32_t i = 0; i < 4; ++i)
    {
        manager->Update(System::Time(static_cast<int64_t>(5)));
        EXPECT_EQ(-1, watch.Evaluated());
    }
}

TEST_F(AchievementGames, AnAwardIsWrittenAtOnceAndAFailedGoalBarsItForGood)
{
    StartGame();
    manager->SetEventHandler(&AchievementFiles::RecordAward);
    // Founder has one goal met and one failed, Elder's only goal is met and Harvest's stays not
    // met, so Elder alone can be awarded.
    goals[0]->state = Goal::GoalMet;
    goals[1]->state = Goal::GoalFailed;
    goals[2]->state = Goal::GoalMet;
    EvaluationWatch watch(goals);
    // One turn for each of the three, enough to award Elder and to record Founder's failure.
    for (int32_t i = 0; i < 3; ++i)
        manager->Update(System::Time(static_cast<int64_t>(1)));
    EXPECT_EQ(std::vector<int32_t>{1}, Awards);
    EXPECT_TRUE(manager->IsAchievementAwarded(1));
    std::wstring text;
    // The key itself is read here, with no call in between that would store the settings, so the
    // award must have written it.
    ASSERT_TRUE(SettingsKeyGuard::Text(L"Ach1", text));
    EXPECT_EQ(L"true", text);
    EXPECT_FALSE(SettingsKeyGuard::Text(L"Ach0", text));

    // Founder's failed goal stays failed though it now reports met; Elder is not evaluated again.
    goals[1]->state = Goal::GoalMet;
    watch.Take();
    const int32_t elderEvaluations = goals[2]->evaluations;
    // With Elder awarded two achievements take turns, so Founder gets three more chances to be
    // awarded wrongly.
    for (int32_t i = 0; i < 6; ++i)
        manager->Update(System::Time(static_cast<int64_t>(1)));
    EXPECT_EQ(std::vector<int32_t>{1}, Awards);
    EXPECT_EQ(elderEvaluations, goals[2]->evaluations);
    EXPECT_TRUE(GoalOf(0, 1)->HasFailed());
    EXPECT_FALSE(manager->IsAchievementAwarded(0));
}

TEST_F(AchievementGames, ASavedGameBringsBackTheInstancesInOnePassWithTheGamesObjects)
{
    StartGame();
    // Makes the saved start 5, which the loaded instances are checked against after the clock has
    // moved on to 9.
    ProbeTimedInstance::StartClock = 5;
    manager->Reset();  // instances made again (the previous ones left to RemoveAll's caller)
    // Together with the two goals left alone this covers the three flag states a save can hold
    // here: met, failed and neither.
    goals[0]->state = Goal::GoalMet;
    goals[3]->state = Goal::GoalFailed;
    // Updating the instances directly records the goals' states without waiting for their turns in
    // the manager.
    manager->GetAchievementInstance(0)->Update(System::Time());
    manager->GetAchievementInstance(2)->Update(System::Time());
    ProbeTown* town = new ProbeTown();
    town->population = 120;
    // The goal instance belongs to Founder's instance but is reached through the town first, so
    // the save has to store it there and share it afterwards.
    town->watched = GoalOf(0, 1);

    // The manager's block: the count, then each instance (version 1: achievement, goal list), at their first
    // reference; the goal instance the town watches was written with the town and is only named here.
    const Bytes saved = SaveGame(town);
    Bytes instances;
    for (int32_t i = 0; i < 3; ++i)
    {
        AchievementInstance* instance = manager->GetAchievementInstance(i);
        Bytes list;
        for (int32_t g = 0; g < instance->GetGoalList().GetGoalCount(); ++g)
        {
            ProbeTimedInstance* goal = GoalOf(i, g);
            list = Concat({list, PointerHead(goal)});
            // The watched instance appears in Founder's list as a head alone; the other three
            // carry their contents.
            if (goal != town->watched.Get())
            {
                uint32_t flags = (goal->IsMet() ? GoalInstance::FlagMet : 0u) |
                                 (goal->HasFailed() ? GoalInstance::FlagFailed : 0u);
                // Two blocks, as ProbeTimedInstance::Persist writes them: the base's with goal
                // path and flags, then the start time.
                list = Concat({list, Block(Concat({PathReference(goal->GetGoal()->GetPath()), U32(flags)})),
                               Block(I64(goal->start))});
            }
        }
        instances = Concat({instances, PointerHead(instance),
                            VersionBlock(1, Concat({PathReference(AchievementPaths[i]),
                                                    Block(Concat({I32(instance->GetGoalList().GetGoalCount()),
                                                                  list}))}))});
    }
    const Bytes managerBlock = Block(Concat({I32(3), instances}));
    ASSERT_GT(saved.size(), managerBlock.size() + 4);
    // Counted from the end, because the part before it depends on the header and the town. The
    // last four bytes are the end mark of the game's block, and the manager's block lies directly
    // in front of them.
    EXPECT_EQ(managerBlock, Bytes(saved.end() - 4 - managerBlock.size(), saved.end() - 4));

    // Noted before the instances are deleted, to see that loading gives the new objects the ids of
    // the old ones.
    const uint32_t ids[3] = {manager->GetAchievementInstance(0)->GetId(), manager->GetAchievementInstance(1)->GetId(),
                             manager->GetAchievementInstance(2)->GetId()};
    manager->RemoveAll();
    delete town;
    const int32_t before = Registry().GetObjectCount();
    // Read instances are not started again: a Startup now would take the clock's new time.
    ProbeTimedInstance::StartClock = 9;
    Object::InternalPtr<ProbeTown> loaded;
    ASSERT_TRUE(LoadGame(saved, loaded));
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_EQ(120, loaded->population);
    // Both ways lead to one object: the pointer in the town and the entry in Founder's list were
    // joined again, not read as two copies.
    EXPECT_EQ(GoalOf(0, 1), loaded->watched.Get());
    // One town, three achievement instances and four goal instances. A copy of the shared goal
    // instance would make it nine.
    EXPECT_EQ(before + 1 + 3 + 4, Registry().GetObjectCount());
    const int32_t goalCounts[3] = {2, 1, 1};
    for (int32_t i = 0; i < 3; ++i)
    {
        AchievementInstance* instance = manager->GetAchievementInstance(i);
        ASSERT_NE(nullptr, instance);
        EXPECT_EQ(ids[i], instance->GetId());
        EXPECT_EQ(manager->GetAchievement(i), instance->GetAchievement());
        ASSERT_EQ(goalCounts[i], instance->GetGoalList().GetGoalCount());
        EXPECT_EQ(manager->GetAchievement(i)->GetGoalList()[0], GoalOf(i, 0)->GetGoal());
        EXPECT_EQ(5, GoalOf(i, 0)->start);
        // Startup would have filled this in, so null shows that it did not run for a loaded
        // instance.
        EXPECT_EQ(nullptr, GoalOf(i, 0)->goalAtStartup);
    }
    EXPECT_TRUE(GoalOf(0, 0)->IsMet());
    EXPECT_FALSE(GoalOf(0, 1)->IsMet());
    EXPECT_TRUE(GoalOf(2, 0)->HasFailed());
    EXPECT_FALSE(GoalOf(1, 0)->IsMet());
    delete loaded.Get();
    manager->RemoveAll();
    EXPECT_EQ(before, Registry().GetObjectCount());
}

TEST_F(AchievementGames, ASaveOfAnotherListIsReadWithoutPassingAnyEnd)
{
    Object::ExternalList* one = WriteList(L"Ach\\One.rsc", {AchievementPaths[2]});
    Object::ExternalList* three = LoadList();
    manager->SetAchievements(Object::ExternalPtr<Object::ExternalList>(one));
    manager->Reset();
    // No town is needed here, so the game's block begins with a null pointer and the manager's
    // block follows.
    const Bytes oneSaved = SaveGame(nullptr);
    manager->RemoveAll();
    manager->SetAchievements(Object::ExternalPtr<Object::ExternalList>(three));
    manager->Reset();
    const Bytes threeSaved = SaveGame(nullptr);

    // The cursor is moved to 1 or 2, then a save with one instance is loaded: the one instance is evaluated.
    EvaluationWatch watch(goals);
    // With one instance loaded, only index 0 is in range, so either place the cursor can be left
    // at lies past the end.
    for (int32_t evaluated = -1; evaluated != 0 && evaluated != 1;)
    {
        manager->Update(System::Time(static_cast<int64_t>(1)));
        evaluated = watch.Evaluated();
    }
    Object::InternalPtr<ProbeTown> town;
    // The manager still has the list of three, so the number of instances comes from the save and
    // may differ from the list's.
    ASSERT_TRUE(LoadGame(oneSaved, town));
    ASSERT_NE(nullptr, manager->GetAchievementInstance(0));
    EXPECT_EQ(nullptr, manager->GetAchievementInstance(1));
    for (int32_t i = 0; i < 3; ++i)
    {
        manager->Update(System::Time(static_cast<int64_t>(1)));
        EXPECT_EQ(2, watch.Evaluated());  // the instance of Harvest, at index 0
    }

    // Three instances under a list of one: the instances without a flag are passed over.
    manager->SetAchievements(Object::ExternalPtr<Object::ExternalList>(one));
    // The reverse mismatch: the flags are sized by the list of one, while the save brings
    // instances for the indices 1 and 2 as well.
    ASSERT_TRUE(LoadGame(threeSaved, town));
    ASSERT_NE(nullptr, manager->GetAchievementInstance(2));
    for (int32_t i = 0; i < 3; ++i)
    {
        manager->Update(System::Time(static_cast<int64_t>(1)));
        // Founder sits at index 0, the single index with a flag, so each update comes back to it.
        EXPECT_EQ(0, watch.Evaluated());
    }
}

TEST_F(AchievementGames, DamagedSavesFailWithoutHarm)
{
    StartGame();
    ProbeTown* town = new ProbeTown();
    const Bytes header = Block(I32(3));
    // A town at index 0 with id 5, written by hand so that the damaged manager blocks can follow
    // an intact object.
    const Bytes townHead = Concat({Bytes{1}, I32(0), U32(5), U32(ProbeTown::TypeId())});
    // Population 7 and a null pointer for the watched goal.
    const Bytes townContents = Block(Concat({I32(7), Bytes{0}}));
    struct Case
    {
        const char* what;
        Bytes managerBlock;
    };
    // The second count claims far more entries than the single byte behind it could hold. The
    // third names the town, already read in this pass, where an achievement instance is expected.
    const Case cases[] = {
        {"negative count", Block(I32(-1))},
        {"count beyond the block", Block(Concat({I32(0x7FFFFFFF), Bytes{0}}))},
        {"an instance of another class", Block(Concat({I32(1), townHead}))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Bytes bytes = Concat({header, Block(Concat({townHead, townContents, c.managerBlock}))});
        Object::InternalPtr<ProbeTown> read;
        EXPECT_FALSE(LoadGame(bytes, read));
        // A manager block that fails leaves no instance, not even those StartGame had made.
        EXPECT_EQ(nullptr, manager->GetAchievementInstance(0));
        ASSERT_TRUE(read.IsValid());
        // The town comes before the damage and was read whole, so it is kept although the load as
        // a whole failed.
        EXPECT_EQ(7, read->population);
        // The test deletes the town itself, as the manager removes only its own instances.
        delete read.Get();
    }

    // Mutated saves: each loads whole and sound or fails; either way updates run and nothing is left behind.
    goals[0]->state = Goal::GoalMet;
    goals[1]->state = Goal::GoalMet;
    town->watched = GoalOf(1, 0);
    const Bytes saved = SaveGame(town);
    manager->RemoveAll();
    delete town;
    const int32_t before = Registry().GetObjectCount();
    Mutations::Damage damage(43);
    int32_t loaded = 0;
    constexpr int32_t Rounds = 160;
    for (int32_t round = 0; round < Rounds; ++round)
    {
        const Bytes bytes = damage.Copy(saved, round);
        Object::InternalPtr<ProbeTown> read;
        loaded += LoadGame(bytes, read) ? 1 : 0;
        // Looks one index past the list's three, because the number of instances is read from the
        // save.
        for (int32_t i = 0; i < 4; ++i)
        {
            AchievementInstance* instance = manager->GetAchievementInstance(i);
            if (instance == nullptr)
                continue;
            const Achievement::GoalList& list = instance->GetGoalList();
            for (int32_t g = 0; g < list.GetGoalCount(); ++g)
            {
                ASSERT_NE(nullptr, list.GetGoal(g));
                Goal* goal = list.GetGoal(g)->GetGoal().Get();
                // A goal that could not be found may be null, but a resource of another class must
                // not pass as a goal.
                EXPECT_TRUE(goal == nullptr || goal->IsDerivedFrom(Goal::TypeId()));
            }
        }
        // Run after failed loads too, since the manager has to stay usable with whatever the load
        // left in it.
        for (int32_t i = 0; i < 4; ++i)
            manager->Update(System::Time(static_cast<int64_t>(1)));
        manager->RemoveAll();
        // The pointer is null when the town could not be read, and deleting null does nothing.
        delete read.Get();
        // Holds for every round, so a load that breaks off halfway must also give back the objects
        // it had made.
        EXPECT_EQ(before, Registry().GetObjectCount()) << "round " << round;
    }
    // Both outcomes have to occur among the 160 rounds; otherwise the damage was either never
    // noticed or so heavy that no load got through, and the checks above would show little.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, Rounds);
}
