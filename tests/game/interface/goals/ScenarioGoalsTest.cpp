#include "Mutations.h"
#include "achievement/GoalInstance.h"
#include "achievement/GoalList.h"
#include "citizen/CitizenComponent.h"
#include "economy/TownManager.h"
#include "entity/RunningGame.h"
#include "game/entity/EntityFixture.h"
#include "interface/goals/BuildingGoal.h"
#include "interface/goals/PopulationGoal.h"
#include "interface/goals/StatGoal.h"
#include "interface/goals/TimeGoal.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "object/InPlaceResource.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ScenarioGoalsFixture
{
    // A goal whose state the test sets.
    class ProbeScenarioGoal : public Object::InPlaceResource<ProbeScenarioGoal, Achievement::Goal>
    {
        REFLECTED_TYPE(ProbeScenarioGoal);

    public:
        GoalState EvaluateGoal() override { return state; }

        GoalState state = GoalNotMet;
    };
}

REFLECTED_TYPE_DEFINE(ScenarioGoalsFixture::ProbeScenarioGoal, Achievement::Goal);

using ScenarioGoalsFixture::ProbeScenarioGoal;
using EntityFixture::EntityTest;

namespace
{
    using GoalBytes = Mutations::Bytes;

    // A town of its own, set as the running game's, over the entity fixture.
    struct ScenarioGoalsTest : EntityTest
    {
        void SetUp() override
        {
            EntityTest::SetUp();
            RunningGame::SetTownManager(&town);
        }
        void TearDown() override
        {
            RunningGame::SetTownManager(nullptr);
            EntityTest::TearDown();
        }

        TownManager town;
    };

    GoalBytes GoalStored(const std::function<void(IO::Stream&)>& write)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        write(stream);
        return GoalBytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // The bytes handed to the reader in a stream of their own; the reader's answer.
    template <typename Reader>
    auto GoalRead(const GoalBytes& bytes, Reader read)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return read(stream);
    }

    // Serializer blocks of version 0 one after the other: the goal's base block (no string table, the text), then
    // the goal's own block.
    GoalBytes GoalBlocks(const std::function<void(IO::Serializer&)>& own)
    {
        return GoalStored([&](IO::Stream& stream) {
            {
                IO::Serializer base(stream, 0);
                bool present = false;
                base.Serialize(present);
                System::String text(L"goal text");
                base.Serialize(text);
            }
            IO::Serializer serializer(stream, 0);
            own(serializer);
        });
    }

    template <typename T>
    Object::ExternalPtr<Achievement::Goal> GoalPointer(T* goal)
    {
        return Object::ExternalPtr<Achievement::Goal>(goal);
    }
}

// Each goal writes the base block then its own; what is read stores the same, damaged copies never outgrow their
// bytes and every cut copy is refused.
TEST_F(ScenarioGoalsTest, GoalsStoreTheirBlocksAndReadThemBack)
{
    ComponentDescription* hut = Kind(L"Hut", {});
    const std::wstring hutPath = static_cast<const wchar_t*>(hut->GetPath());

    const struct
    {
        const char* name;
        std::function<Achievement::Goal*()> make;
        GoalBytes expected;
    } cases[] = {
        {"TimeGoal", [] { return new TimeGoal(); },
         GoalBlocks([](IO::Serializer& s) {
             int32_t hours = 5;
             bool flag = true;
             s.Serialize(hours);
             s.Serialize(flag);
         })},
        {"PopulationGoal", [] { return new PopulationGoal(); },
         GoalBlocks([](IO::Serializer& s) {
             int32_t population = 250;
             s.Serialize(population);
         })},
        {"BuildingGoal", [] { return new BuildingGoal(); },
         GoalBlocks([&](IO::Serializer& s) {
             bool required = false;
             s.Serialize(required);
             int32_t count = 2;
             s.Serialize(count);
             System::String found(hutPath.c_str());
             System::String missing(L"Kinds\\Nowhere.rsc:nothing");
             s.Serialize(found);
             s.Serialize(missing);
         })},
        {"StatGoal", [] { return new StatGoal(); },
         GoalBlocks([&](IO::Serializer& s) {
             uint32_t statistic = StatGoal::Buildings, other = 0xFFFFFFF0u, comparison = 77;
             int32_t value = -9;
             bool failOnMatch = true;
             System::String found(hutPath.c_str());
             System::String missing(L"Kinds\\Nowhere.rsc:nothing");
             uint32_t classMask = 0x4000;
             int32_t parameter = INT32_MIN;
             s.Serialize(statistic);
             s.Serialize(other);
             s.Serialize(comparison);
             s.Serialize(value);
             s.Serialize(failOnMatch);
             s.Serialize(found);
             s.Serialize(missing);
             s.Serialize(classMask);
             s.Serialize(parameter);
         })},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<Achievement::Goal> read(c.make());
        ASSERT_TRUE(GoalRead(c.expected, [&](IO::Stream& in) { return read->Serialize(in); })) << c.name;
        EXPECT_EQ(L"goal text", std::wstring(read->GetText())) << c.name;
        EXPECT_EQ(c.expected, GoalStored([&](IO::Stream& out) { EXPECT_TRUE(read->Serialize(out)); })) << c.name;

        Mutations::Damage damage(0x113u + static_cast<uint32_t>(c.expected.size()));
        for (int32_t round = 0; round < 48; ++round)
        {
            std::unique_ptr<Achievement::Goal> damaged(c.make());
            if (GoalRead(damage.Copy(c.expected, round), [&](IO::Stream& in) { return damaged->Serialize(in); }))
                GoalStored([&](IO::Stream& out) { damaged->Serialize(out); });
        }
        Mutations::ForEachTruncation(c.expected, [&](const GoalBytes& cut, size_t) {
            std::unique_ptr<Achievement::Goal> truncated(c.make());
            EXPECT_FALSE(GoalRead(cut, [&](IO::Stream& in) { return truncated->Serialize(in); })) << c.name;
        });
    }

    // The building goal's paths are looked up as they are read: the cached kind is found, the other is not.
    BuildingGoal read;
    ASSERT_TRUE(GoalRead(cases[2].expected, [&](IO::Stream& in) { return read.Serialize(in); }));
    ASSERT_EQ(2, read.buildings.GetCount());
    EXPECT_FALSE(read.required);
    EXPECT_EQ(hut, read.buildings[0].resource);
    EXPECT_EQ(nullptr, read.buildings[1].resource);
    StatGoal stat;
    ASSERT_TRUE(GoalRead(cases[3].expected, [&](IO::Stream& in) { return stat.Serialize(in); }));
    EXPECT_EQ(hut, stat.resource.resource);
    EXPECT_EQ(nullptr, stat.otherResource.resource);
    // Numbers no statistic or comparison has read as they stand, and give 0 and never.
    EXPECT_EQ(0xFFFFFFF0u, stat.otherStatistic);
    EXPECT_EQ(0, stat.GetStatistic(stat.otherStatistic, nullptr));
    EXPECT_EQ(Achievement::Goal::GoalMet, stat.EvaluateGoal());
}

// The defaults: a time goal of one hour, a population of 100, every listed building required.
TEST_F(ScenarioGoalsTest, GoalsStartFromTheirDefaults)
{
    TimeGoal time;
    EXPECT_EQ(1, time.hours);
    EXPECT_FALSE(time.flag);
    EXPECT_EQ(Achievement::Goal::GoalNotMet, time.EvaluateGoal());
    EXPECT_EQ(TimeGoalInstance::TypeId(), time.GetInstanceType());
    EXPECT_EQ(100, PopulationGoal().population);
    EXPECT_TRUE(BuildingGoal().required);
    StatGoal stat;
    EXPECT_EQ(StatGoal::Population, stat.statistic);
    EXPECT_EQ(StatGoal::Population, stat.otherStatistic);
    EXPECT_EQ(StatGoal::GreaterEqual, stat.comparison);
    EXPECT_EQ(1, stat.value);
    EXPECT_FALSE(stat.failOnMatch);
    EXPECT_EQ(0x20u, stat.classMask);
    EXPECT_EQ(1, stat.parameter);
    EXPECT_EQ(Achievement::GoalInstance::TypeId(), BuildingGoal().GetInstanceType());
}

// A time goal counts one unbroken stretch of the other goals met: 3599 s, one broken update, and it starts again;
// alone in its list it is met after an hour, given in large steps.
TEST_F(ScenarioGoalsTest, TimeGoalCountsOneUnbrokenStretch)
{
    ProbeScenarioGoal other;
    other.state = Achievement::Goal::GoalMet;
    TimeGoal hour, lone;
    Achievement::GoalList list;
    Collection::Array<Object::ExternalPtr<Achievement::Goal>> goals;
    goals.Add(GoalPointer(&other));
    goals.Add(GoalPointer(&hour));
    list.Initialize(goals);
    ASSERT_EQ(2, list.GetGoalCount());
    auto* instance = static_cast<TimeGoalInstance*>(list.GetGoal(1));
    ASSERT_TRUE(instance->IsA(TimeGoalInstance::TypeId()));

    for (int32_t second = 0; second < 3599; ++second)
        list.Update(System::Time(1.0f));
    EXPECT_FLOAT_EQ(3599.0f, instance->GetElapsed().AsSeconds());
    EXPECT_FALSE(instance->IsMet());
    other.state = Achievement::Goal::GoalNotMet;
    list.Update(System::Time(1.0f));
    EXPECT_EQ(System::Time(), instance->GetElapsed());
    EXPECT_FALSE(instance->IsMet());
    other.state = Achievement::Goal::GoalMet;
    list.Update(System::Time(1.0f));
    EXPECT_FLOAT_EQ(1.0f, instance->GetElapsed().AsSeconds());
    EXPECT_FALSE(instance->IsMet());

    Achievement::GoalList alone;
    Collection::Array<Object::ExternalPtr<Achievement::Goal>> single;
    single.Add(GoalPointer(&lone));
    alone.Initialize(single);
    alone.Update(System::Time(3000.0f));
    EXPECT_FALSE(alone.GetGoal(0)->IsMet());
    alone.Update(System::Time(600.0f));
    EXPECT_TRUE(alone.GetGoal(0)->IsMet());
    EXPECT_TRUE(alone.AreGoalsMet());

    // Hour counts past what an int product holds still ask for their long stretch.
    TimeGoal huge;
    huge.hours = 600000;
    EXPECT_FLOAT_EQ(2160000000.0f, huge.GetRequiredSeconds());
}

// The time is saved after the base block; a negative saved time reads as 0, and a cut copy changes nothing sound.
TEST_F(ScenarioGoalsTest, TimeGoalInstanceKeepsItsTimeThroughASave)
{
    TimeGoalInstance instance;
    Achievement::GoalList empty;
    instance.Update(System::Time(42.5f), empty);
    const GoalBytes saved = GoalStored([&](IO::Stream& out) { instance.Persist(out); });
    TimeGoalInstance read;
    GoalRead(saved, [&](IO::Stream& in) { read.Persist(in); });
    EXPECT_EQ(instance.GetElapsed(), read.GetElapsed());

    const GoalBytes negative = GoalStored([](IO::Stream& out) {
        TimeGoalInstance base;
        base.Achievement::GoalInstance::Persist(out);
        IO::Serializer serializer(out, 0);
        System::Time before(-5.0f);
        before.Serialize(serializer);
    });
    TimeGoalInstance restored;
    GoalRead(negative, [&](IO::Stream& in) { restored.Persist(in); });
    EXPECT_EQ(System::Time(), restored.GetElapsed());

    Mutations::Damage damage(0x1130u);
    for (int32_t round = 0; round < 48; ++round)
    {
        TimeGoalInstance damaged;
        GoalRead(damage.Copy(saved, round), [&](IO::Stream& in) { damaged.Persist(in); });
        EXPECT_GE(damaged.GetElapsed(), System::Time());
    }
}

// Required kinds: an empty list is met at once, a listed kind without a building (or a path found nowhere) is not.
// Forbidden kinds: met while none stands, failed for good on the first building, even once it is gone.
TEST_F(ScenarioGoalsTest, BuildingGoalFollowsTheTownsBuildings)
{
    ComponentDescription* hut = Kind(L"Hut", {});
    ComponentDescription* mill = Kind(L"Mill", {});
    const auto linkTo = [](const ComponentDescription* kind) {
        ResourceLink<ComponentDescription> link;
        link.path = kind->GetPath();
        return link;
    };

    BuildingGoal required;
    EXPECT_EQ(Achievement::Goal::GoalMet, required.EvaluateGoal());
    required.buildings.Add(linkTo(hut));
    required.buildings.Add(linkTo(mill));
    EXPECT_EQ(Achievement::Goal::GoalNotMet, required.EvaluateGoal());
    ComponentEntity* hutBuilding = Build(hut);
    town.AddBuilding(hutBuilding);
    EXPECT_EQ(Achievement::Goal::GoalNotMet, required.EvaluateGoal());
    town.AddBuilding(Build(mill));
    EXPECT_EQ(Achievement::Goal::GoalMet, required.EvaluateGoal());
    ResourceLink<ComponentDescription> nowhere;
    nowhere.path = System::String(L"Kinds\\Nowhere.rsc:nothing");
    required.buildings.Add(nowhere);
    EXPECT_EQ(Achievement::Goal::GoalNotMet, required.EvaluateGoal());
    town.RemoveBuilding(hutBuilding);

    BuildingGoal forbidden, emptyForbidden;
    forbidden.required = false;
    emptyForbidden.required = false;
    forbidden.buildings.Add(linkTo(hut));
    Achievement::GoalList list;
    Collection::Array<Object::ExternalPtr<Achievement::Goal>> goals;
    goals.Add(GoalPointer(&forbidden));
    goals.Add(GoalPointer(&emptyForbidden));
    list.Initialize(goals);
    list.Update(System::Time(1.0f));
    EXPECT_TRUE(list.GetGoal(0)->IsMet());
    EXPECT_FALSE(list.GetGoal(0)->HasFailed());
    town.AddBuilding(hutBuilding);
    list.Update(System::Time(1.0f));
    EXPECT_TRUE(list.GetGoal(0)->HasFailed());
    town.RemoveBuilding(hutBuilding);
    list.Update(System::Time(1.0f));
    EXPECT_TRUE(list.GetGoal(0)->HasFailed());
    EXPECT_TRUE(list.GetGoal(1)->IsMet());
    EXPECT_FALSE(list.GetGoal(1)->HasFailed());
}

// Citizens alone do not meet a population goal: it needs a running game.
TEST_F(ScenarioGoalsTest, PopulationGoalNeedsARunningGame)
{
    std::vector<std::unique_ptr<CitizenComponent>> citizens;
    for (int32_t i = 0; i < 3; ++i)
    {
        citizens.push_back(std::make_unique<CitizenComponent>());
        town.AddCitizen(citizens.back().get());
    }
    PopulationGoal goal;
    goal.population = 2;
    EXPECT_EQ(Achievement::Goal::GoalNotMet, goal.EvaluateGoal());
    for (auto& citizen : citizens)
        town.RemoveCitizen(citizen.get());
}

// Each comparison against the number (even) or the other statistic (odd): the trade total 7 on the left, the nomads
// admitted 9 as the other statistic, the number 7. From 12 on nothing holds, so a failure condition stays met.
TEST_F(ScenarioGoalsTest, StatGoalComparesWithTheNumberOrTheOtherStatistic)
{
    town.AddTradeValue(7);
    town.AddImmigrants(9);
    const struct
    {
        uint32_t comparison;
        bool holds;
    } cases[] = {
        {StatGoal::Equal, true},         {StatGoal::EqualOther, false},       {StatGoal::NotEqual, false},
        {StatGoal::NotEqualOther, true}, {StatGoal::Less, false},             {StatGoal::LessOther, true},
        {StatGoal::LessEqual, true},     {StatGoal::LessEqualOther, true},    {StatGoal::Greater, false},
        {StatGoal::GreaterOther, false}, {StatGoal::GreaterEqual, true},      {StatGoal::GreaterEqualOther, false},
        {StatGoal::ComparisonCount, false}, {13, false},                      {0xFFFFFFFFu, false},
    };
    for (const auto& c : cases)
    {
        StatGoal goal;
        goal.statistic = StatGoal::TradeTotal;
        goal.otherStatistic = StatGoal::NomadsAdmitted;
        goal.comparison = c.comparison;
        goal.value = 7;
        EXPECT_EQ(c.holds ? Achievement::Goal::GoalMet : Achievement::Goal::GoalNotMet, goal.EvaluateGoal())
            << c.comparison;
        goal.failOnMatch = true;
        EXPECT_EQ(c.holds ? Achievement::Goal::GoalFailed : Achievement::Goal::GoalMet, goal.EvaluateGoal())
            << c.comparison;
    }
}

// A failure condition "population below 10" is met from 10 citizens on and fails for good at the first update that
// finds fewer.
TEST_F(ScenarioGoalsTest, StatGoalFailureConditionFailsForGood)
{
    std::vector<std::unique_ptr<CitizenComponent>> citizens;
    for (int32_t i = 0; i < 10; ++i)
    {
        citizens.push_back(std::make_unique<CitizenComponent>());
        town.AddCitizen(citizens.back().get());
    }
    StatGoal below;
    below.statistic = StatGoal::Population;
    below.comparison = StatGoal::Less;
    below.value = 10;
    below.failOnMatch = true;
    Achievement::GoalList list;
    Collection::Array<Object::ExternalPtr<Achievement::Goal>> goals;
    goals.Add(GoalPointer(&below));
    list.Initialize(goals);
    list.Update(System::Time(1.0f));
    EXPECT_TRUE(list.GetGoal(0)->IsMet());
    EXPECT_FALSE(list.GetGoal(0)->HasFailed());

    town.RemoveCitizen(citizens.back().get());
    list.Update(System::Time(1.0f));
    EXPECT_TRUE(list.GetGoal(0)->HasFailed());
    town.AddCitizen(citizens.back().get());
    list.Update(System::Time(1.0f));
    EXPECT_TRUE(list.GetGoal(0)->HasFailed());
    EXPECT_TRUE(list.AnyGoalFailed());
    for (auto& citizen : citizens)
        town.RemoveCitizen(citizen.get());
}

// A statistic's resource is looked up again only once the cache has cleaned: a kind cached later counts from then.
TEST_F(ScenarioGoalsTest, StatGoalFindsItsResourceAgainAfterTheCacheCleans)
{
    Object::ExternalFactory& cache = *Object::ExternalFactory::Get();
    cache.SetLoadBit(1);
    ComponentDescription* shed = Kind(L"Shed", {});
    cache.SetLoadBit(0);
    ComponentEntity* shedBuilding = Build(shed);
    town.AddResidence(shedBuilding);

    const std::wstring laterPath = UniquePath(L"Kinds", L"Later");
    StatGoal goal;
    goal.statistic = StatGoal::Residences;
    goal.comparison = StatGoal::Equal;
    goal.value = 1;
    goal.resource.path = System::String(laterPath.c_str());
    // Unresolved, the statistic counts every residence.
    EXPECT_EQ(Achievement::Goal::GoalMet, goal.EvaluateGoal());
    cache.SetLoadBit(1);
    Cache(new ComponentDescription(), laterPath);
    cache.SetLoadBit(0);
    EXPECT_EQ(Achievement::Goal::GoalMet, goal.EvaluateGoal());
    cache.Clean();
    EXPECT_EQ(Achievement::Goal::GoalNotMet, goal.EvaluateGoal());
    EXPECT_NE(nullptr, goal.resource.resource);
    town.RemoveResidence(shedBuilding);
}
