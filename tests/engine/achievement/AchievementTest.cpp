/*
 * Tests achievements, their goals and the instances that track them, from type registration to
 * stored bytes. The plain tests set the state of probe goals by hand: a goal instance asks its
 * goal during updates and keeps a met and a failed flag, and a goal list makes the instances,
 * updates them and answers for them together. The fixture tests call LoadList before they use the
 * shared goals, then check reading, saving, damaged input and the passing over of an old block.
 */
#include "engine/achievement/AchievementFixture.h"
#include "engine/io/StoredFormBytes.h"
#include "engine/object/ResourceFixture.h"
#include "achievement/AchievementInstance.h"
#include "io/MemoryStream.h"
#include "object/Factory.h"
#include "object/InternalFactory.h"
#include "resource-writer/AchievementResourceWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace AchievementFixture;
using namespace StoredForm;
using Achievement::Goal;
using Achievement::GoalInstance;
using Achievement::GoalList;

namespace
{
    // An array of goal pointers, as Initialize takes it.
    Collection::Array<Object::ExternalPtr<Goal>> GoalArray(std::initializer_list<Goal*> goals)
    {
        Collection::Array<Object::ExternalPtr<Goal>> array;
        for (Goal* goal : goals)
            array.Add(Object::ExternalPtr<Goal>(goal));
        return array;
    }
}

TEST(AchievementTypes, RecordsParentsAndWaysOfMaking)
{
    struct Case
    {
        const Object::BaseTypeInfo& record;
        const wchar_t* name;
        const wchar_t* parent;
        uint32_t parentId;
        bool madeNew;
        bool madeInPlace;
    };
    // Achievement can be made both ways and the two instance types only on the heap. Goal cannot
    // be made at all, so CreateObject must return null for it in both forms.
    const Case cases[] = {
        {Achievement::Achievement::_typeInfo, L"Achievement", L"External", Object::External::TypeId(), true, true},
        {Goal::_typeInfo, L"Goal", L"External", Object::External::TypeId(), false, false},
        {Achievement::AchievementInstance::_typeInfo, L"AchievementInstance", L"Internal",
         Object::Internal::TypeId(), true, false},
        {GoalInstance::_typeInfo, L"GoalInstance", L"Internal", Object::Internal::TypeId(), true, false},
    };
    Object::Factory* factory = Object::Factory::Get();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        EXPECT_EQ(std::wstring(c.name), c.record.name);
        EXPECT_EQ(std::wstring(c.parent), c.record.parentName);
        EXPECT_EQ(Object::Factory::GetTypeIdFromName(c.name), c.record.id);
        EXPECT_TRUE(factory->IsDerivedFrom(c.record.id, c.parentId));

        Object::Base* made = factory->CreateObject(c.record.id);
        EXPECT_EQ(c.madeNew, made != nullptr);
        if (made != nullptr)
        {
            EXPECT_EQ(c.record.id, made->Type());
        }
        // Deleting null does nothing, so the row that expects no object needs no branch here.
        delete made;
        // An object built here lives in stack memory, so it is ended by calling its destructor and
        // must not be passed to delete.
        alignas(16) unsigned char memory[512];
        Object::Base* placed = factory->CreateObject(c.record.id, memory);
        EXPECT_EQ(c.madeInPlace, placed != nullptr);
        if (placed != nullptr)
            placed->~Base();
    }
}

TEST(GoalInstanceUpdate, FlagsFollowTheGoalUntilItFails)
{
    constexpr Goal::GoalState Unknown = static_cast<Goal::GoalState>(7);
    struct Case
    {
        const char* what;
        std::vector<Goal::GoalState> states;
        bool met;
        bool failed;
        int32_t evaluations;
    };
    // Each row is a run of updates on one instance. In the last row three updates give one
    // evaluation: the failure in the first ends the asking, so the later GoalMet cannot set the
    // met flag. In the row before it, the failure adds the failed flag and leaves the met flag
    // from the first update.
    const Case cases[] = {
        {"met", {Goal::GoalMet}, true, false, 1},
        {"met, then unmet again", {Goal::GoalMet, Goal::GoalNotMet}, false, false, 2},
        {"another value changes nothing", {Goal::GoalMet, Unknown}, true, false, 2},
        {"failing keeps the met flag", {Goal::GoalMet, Goal::GoalFailed}, true, true, 2},
        {"a failed goal is not asked again", {Goal::GoalFailed, Goal::GoalMet, Goal::GoalNotMet}, false, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The goal is declared before the instance that points to it, so it is destroyed after it.
        ProbeGoal goal;
        GoalInstance instance;
        instance.SetGoal(Object::ExternalPtr<Goal>(&goal));
        EXPECT_EQ(&goal, instance.GetGoal().Get());
        GoalList list;
        for (Goal::GoalState state : c.states)
        {
            goal.state = state;
            instance.Update(System::Time(static_cast<int64_t>(5)), list);
        }
        EXPECT_EQ(c.met, instance.IsMet());
        EXPECT_EQ(c.failed, instance.HasFailed());
        EXPECT_EQ(c.evaluations, goal.evaluations);
    }

    // Without a goal the instance is not met.
    GoalInstance alone;
    GoalList list;
    alone.Update(System::Time(), list);
    EXPECT_FALSE(alone.IsMet());
}

TEST(GoalListTest, MakesEachGoalsInstanceAndSkipsWhatIsNoGoalInstance)
{
    // Each goal names the instance type the list should make for it. timed keeps the probe's
    // default, which the checks below expect to be ProbeTimedInstance. The last three name an
    // unknown type, a type that is no goal instance, and the base type Internal.
    ProbeGoal timed, plain, unregistered, notAnInstance, abstract;
    plain.instanceType = GoalInstance::TypeId();
    unregistered.instanceType = Object::Factory::GetTypeIdFromName(L"NoSuchGoalInstance");
    notAnInstance.instanceType = ProbeTown::TypeId();
    abstract.instanceType = Object::Internal::TypeId();
    ProbeTimedInstance::StartClock = 77;

    const int32_t before = Object::InternalFactory::Get()->GetObjectCount();
    {
        GoalList list;
        // Six entries go in and two instances come out. Skipped entries leave no gap: plain is
        // third in the array but gets index 1, so positions in the list and in the array can
        // differ.
        list.Initialize(GoalArray({&timed, &unregistered, &plain, nullptr, &notAnInstance, &abstract}));
        ASSERT_EQ(2, list.GetGoalCount());
        EXPECT_EQ(before + 2, Object::InternalFactory::Get()->GetObjectCount());
        ASSERT_TRUE(list.GetGoal(0)->IsA(ProbeTimedInstance::TypeId()));
        EXPECT_TRUE(list.GetGoal(1)->IsA(GoalInstance::TypeId()));
        EXPECT_EQ(&timed, list.GetGoal(0)->GetGoal().Get());
        EXPECT_EQ(&plain, list.GetGoal(1)->GetGoal().Get());
        EXPECT_EQ(nullptr, list.GetGoal(2));
        EXPECT_EQ(nullptr, list.GetGoal(-1));
        // The goal is set before the instance starts.
        auto* started = static_cast<ProbeTimedInstance*>(list.GetGoal(0));
        EXPECT_EQ(77, started->start);
        EXPECT_EQ(&timed, started->goalAtStartup);

        // A new set of goals replaces the instances.
        list.Initialize(GoalArray({&plain}));
        EXPECT_EQ(1, list.GetGoalCount());
        // One above the baseline and not three: the two earlier instances are deleted, not merely
        // dropped from the list.
        EXPECT_EQ(before + 1, Object::InternalFactory::Get()->GetObjectCount());
    }
    // The list deleted its instances.
    EXPECT_EQ(before, Object::InternalFactory::Get()->GetObjectCount());
}

TEST(GoalListTest, QueriesAndUpdateOverTheInstances)
{
    // An empty list does not count as met. Asked with an exception, it has no other instance left
    // that could be unmet, so the answer is true.
    GoalList empty;
    EXPECT_FALSE(empty.AreGoalsMet());
    EXPECT_TRUE(empty.AreGoalsMetExcept(nullptr));
    EXPECT_FALSE(empty.AnyGoalFailed());

    struct Case
    {
        Goal::GoalState first;
        Goal::GoalState second;
        bool met;
        bool metExceptFirst;
        bool failed;
    };
    // metExceptFirst depends on the second goal alone. With GoalFailed and GoalMet the list is not
    // met and has a failure, but it is met once the first is left out; with the two swapped it is
    // not.
    const Case cases[] = {
        {Goal::GoalMet, Goal::GoalMet, true, true, false},
        {Goal::GoalNotMet, Goal::GoalMet, false, true, false},
        {Goal::GoalMet, Goal::GoalNotMet, false, false, false},
        {Goal::GoalFailed, Goal::GoalMet, false, true, true},
        {Goal::GoalMet, Goal::GoalFailed, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.second);
        ProbeGoal first, second;
        GoalList list;
        list.Initialize(GoalArray({&first, &second}));
        if (c.first == Goal::GoalFailed)
        {
            // Met before it failed: the met flag stays, yet the list is not met.
            first.state = Goal::GoalMet;
            // The met flag needs an update of its own, since the next update sees only GoalFailed.
            list.Update(System::Time());
        }
        first.state = c.first;
        second.state = c.second;
        const System::Time elapsed(static_cast<int64_t>(1234));
        list.Update(elapsed);
        EXPECT_EQ(c.met, list.AreGoalsMet());
        EXPECT_EQ(c.metExceptFirst, list.AreGoalsMetExcept(list.GetGoal(0)));
        EXPECT_EQ(c.failed, list.AnyGoalFailed());
        for (int32_t i = 0; i < 2; ++i)
        {
            auto* instance = static_cast<ProbeTimedInstance*>(list.GetGoal(i));
            EXPECT_EQ(elapsed, instance->lastElapsed);
            EXPECT_EQ(&list, instance->lastList);
        }
    }
}

TEST_F(AchievementFiles, ResourcesReadWhatTheWriterWroteAndSaveTheSameBytes)
{
    LoadList();
    Achievement::Achievement* founder = Load<Achievement::Achievement>(AchievementPaths[0]);
    ASSERT_NE(nullptr, founder);
    // Loading the same path again must give the very object the achievement refers to, so
    // comparing pointers is enough.
    EXPECT_EQ(Load<UI::StringTable>(TablePath), founder->GetStringTable().Get());
    EXPECT_EQ(Load<UI::SpriteSheet>(SheetPath), founder->GetSpriteSheet().Get());
    EXPECT_EQ(System::String(L"founder"), founder->GetTitle());
    EXPECT_EQ(System::String(AchievementPaths[0]), founder->GetDescription());
    EXPECT_EQ(System::String(L"Founder"), founder->GetSpriteName());
    ASSERT_EQ(2, founder->GetGoalList().GetCount());
    EXPECT_EQ(goals[0], founder->GetGoalList()[0].Get());
    EXPECT_EQ(goals[1], founder->GetGoalList()[1].Get());
    EXPECT_EQ(3, founder->GetFileVersion());
    EXPECT_EQ(Load<UI::StringTable>(TablePath), goals[1]->GetStringTable().Get());
    EXPECT_EQ(System::String(GoalPaths[1]), goals[1]->GetText());
    EXPECT_EQ(20, goals[1]->target);
    EXPECT_EQ(65536, goals[1]->Goal::GetFileVersion());

    // The bodies field by field, then the engine's own Save gives the writer's file byte for byte.
    const Bytes founderBody = Block(Concat({PathReference(TablePath), Text(L"founder"), Text(AchievementPaths[0]),
                                            PathReference(SheetPath), Text(L"Founder"), I32(2),
                                            PathReference(GoalPaths[0]), PathReference(GoalPaths[1])}));
    // The whole achievement is one block. The goal count, 2 here, stands just before that many
    // path references, after the table, the texts and the sprite fields.
    EXPECT_EQ(founderBody, InterfaceFixture::Saved(*founder));
    // A derived goal writes two blocks: the base class's fields first, then its own target, 20, in
    // the second.
    const Bytes goalBody = Concat({Block(Concat({PathReference(TablePath), Text(GoalPaths[1])})), Block(I32(20))});
    EXPECT_EQ(goalBody, InterfaceFixture::Saved(*goals[1]));

    struct Saved
    {
        Object::External* resource;
        const wchar_t* path;
        const wchar_t* copy;
    };
    const Saved saved[] = {{founder, AchievementPaths[0], L"Ach\\FounderCopy.rsc"},
                           {goals[1], GoalPaths[1], L"Ach\\PeopleCopy.rsc"}};
    for (const Saved& s : saved)
    {
        ASSERT_TRUE(s.resource->Save(FileOf(s.copy)));
        EXPECT_EQ(ResourceFixture::ReadPlain(FileOf(s.path)), ResourceFixture::ReadPlain(FileOf(s.copy)));
    }
}

TEST_F(AchievementFiles, DamagedAchievementsLoadSoundOrNotAtAll)
{
    // Goal counts the block cannot hold.
    const Bytes head = Concat({Bytes{0}, Text(L"t"), Text(L"d"), Bytes{0}, Text(L"s")});
    // After the count only one byte is left for goal references. So -1 is below the range, 2 is
    // one too many and 0x7FFFFFFF far too many. The failed read must leave the list empty.
    for (int32_t count : {-1, 2, 0x7FFFFFFF})
    {
        SCOPED_TRACE(count);
        Achievement::Achievement achievement;
        EXPECT_FALSE(InterfaceFixture::Read(achievement, Block(Concat({head, I32(count), Bytes{0}}))));
        EXPECT_EQ(0, achievement.GetGoalList().GetCount());
    }
    Achievement::Achievement whole;
    // Count 1 fits that one byte. The block is otherwise the same, which shows that the count
    // alone made the reads above fail.
    EXPECT_TRUE(InterfaceFixture::Read(whole, Block(Concat({head, I32(1), Bytes{0}}))));
    EXPECT_EQ(1, whole.GetGoalList().GetCount());

    LoadList();
    const Bytes body = InterfaceFixture::Saved(*Load<Achievement::Achievement>(AchievementPaths[0]));
    const int32_t loaded = LoadMutations<Achievement::Achievement>(
        FileOf(AchievementPaths[0]), body.size(), 120, [](Achievement::Achievement& read) {
            for (int32_t i = 0; i < read.GetGoalList().GetCount(); ++i)
            {
                Goal* goal = read.GetGoalList()[i].Get();
                EXPECT_TRUE(goal == nullptr || goal->IsDerivedFrom(Goal::TypeId()));
            }
        });
    // Both bounds matter: if nothing loaded, the goal check above would prove nothing, and if all
    // 120 loaded, no damage would have been rejected.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 120);
}

TEST_F(AchievementFiles, InstancesKeepTheirGoalsAndAnOldBlockIsPassedOver)
{
    LoadList();
    Achievement::Achievement* founder = Load<Achievement::Achievement>(AchievementPaths[0]);
    ASSERT_NE(nullptr, founder);
    ProbeTimedInstance::StartClock = 900;
    Achievement::AchievementInstance* instance = founder->CreateInstance();
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(founder, instance->GetAchievement().Get());
    const GoalList& list = instance->GetGoalList();
    ASSERT_EQ(2, list.GetGoalCount());
    EXPECT_EQ(goals[0], list.GetGoal(0)->GetGoal().Get());
    EXPECT_EQ(goals[1], list.GetGoal(1)->GetGoal().Get());

    goals[0]->state = Goal::GoalMet;
    goals[1]->state = Goal::GoalMet;
    instance->Update(System::Time(static_cast<int64_t>(3)));
    EXPECT_TRUE(instance->IsMet());
    EXPECT_FALSE(instance->HasFailed());

    // A goal instance: its block, then the derived class's block with the start time.
    IO::MemoryStream written;
    written.Create(1024);
    // On a created stream Persist writes; further down the same method reads from an opened one.
    list.GetGoal(0)->Persist(written);
    const Bytes goalBytes(written.GetData(), written.GetData() + written.GetCurrentPos());
    // The 900 is the clock value set before CreateInstance, and FlagMet comes from the update
    // above.
    EXPECT_EQ(Concat({Block(Concat({PathReference(GoalPaths[0]), U32(GoalInstance::FlagMet)})), Block(I64(900))}),
              goalBytes);

    // A block of version 0 is passed over whole: the instance is left without achievement and goals, and what
    // follows the block reads.
    const Bytes old = Concat({U32(0xAAAAAAAAu), U32(4 + 6), U32(0), Bytes{1, 2, 3, 4, 5, 6}, U32(0xBBBBBBBBu)});
    const Bytes stream = Concat({old, Block(I32(42))});
    int32_t after = 0;
    // Counted while the instance still holds its two goal instances. The read must delete both,
    // hence before - 2 at the end.
    const int32_t before = Object::InternalFactory::Get()->GetObjectCount();
    IO::MemoryStream reading;
    reading.Open(static_cast<int32_t>(stream.size()));
    std::memcpy(reading.GetData(), stream.data(), stream.size());
    instance->Persist(reading);
    {
        IO::Serializer next(reading, 0);
        next.Serialize(after);
        EXPECT_FALSE(next.HasFailed());
    }
    // 42 arrives only if Persist left the stream exactly at the end of the old block.
    EXPECT_EQ(42, after);
    EXPECT_TRUE(instance->GetAchievement().IsNull());
    EXPECT_EQ(0, instance->GetGoalList().GetGoalCount());
    EXPECT_EQ(before - 2, Object::InternalFactory::Get()->GetObjectCount());
    delete instance;
}
