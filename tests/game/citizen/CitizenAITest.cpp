// The citizen's decision making on a running game of the test's own (the citizen fixture's map and town): its saved
// record, the candidate list of the citizen's states and its order, and the tick's timers and idle settings.
#include "game/citizen/CitizenAIFixture.h"
#include "game/world/nature/NatureFixture.h"

#include "citizen/ActionStack.h"
#include "citizen/AnimationActions.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenAIComponent.h"
#include "citizen/CitizenAIDescription.h"
#include "citizen/CitizenComponent.h"
#include "citizen/Disease.h"
#include "collection/Sort.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using namespace NatureFixture;
using EntityFixture::LoadEntity;
using EntityFixture::SaveEntity;

namespace
{
    using Entries = std::vector<std::pair<int32_t, int32_t>>;

    struct CitizenAITest : CitizenAIFixture::CitizenMind
    {
        // The list's entries as {kind, priority}, in list order.
        static Entries ListOf(CitizenAIComponent* ai)
        {
            Collection::Array<CitizenTaskEntry> list;
            ai->BuildTaskList(list);
            Entries entries;
            for (int32_t i = 0; i < list.GetCount(); ++i)
                entries.emplace_back(list[i].kind, list[i].priority);
            return entries;
        }
    };

    Entries Sorted(Entries entries)
    {
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    // Marker times, each unique in the saved bytes.
    System::Time Marker(int64_t ticks) { return System::Time(ticks); }
    constexpr int64_t LeisureMarker = 0x4C4C4C4C4C4Cll;
    constexpr int64_t CarryMarker = 0x3D3D3D3D3D3Dll;
}

TEST_F(CitizenAITest, TheDescriptionMakesTheComponentWithItsStartingValues)
{
    CitizenAIDescription written;
    EXPECT_EQ(1, written.GetFileVersion());
    EXPECT_EQ(CitizenAIComponent::TypeId(), written.GetComponentType());
    const Bytes body = SaveBody(written);
    CitizenAIDescription read;
    EXPECT_TRUE(LoadBody(read, body));

    CitizenComponent* citizen = Citizen();
    CitizenAIComponent* ai = AI(citizen);
    ASSERT_NE(nullptr, ai);
    EXPECT_EQ(citizen, ai->citizen.Get());
    EXPECT_EQ(TaskLeisure, ai->lastTask);
    EXPECT_EQ(NoCitizenTask, ai->requestedTask);
    EXPECT_FALSE(ai->eatInterrupt);
    EXPECT_FALSE(ai->warmInterrupt);
    for (const System::Time& cooldown : ai->cooldowns)
        EXPECT_EQ(System::Time(), cooldown);
    EXPECT_EQ(System::Time(), ai->leisureTimer);
    EXPECT_EQ(System::Time(), ai->carryTimer);
    const uint32_t flags = Component::FlagInitialize | Component::FlagTick | Component::FlagAddToWorld;
    EXPECT_EQ(flags, ai->GetFlags());
}

TEST_F(CitizenAITest, TheSavedRecordComesBackAndOlderBlocksLeaveTheLaterFieldsAtTheirStart)
{
    CitizenComponent* citizen = Citizen();
    CitizenAIComponent* ai = AI(citizen);
    ai->requestedTask = TaskStockHomeFuel;
    ai->lastTask = TaskFetchClothing;
    ai->eatInterrupt = true;
    ai->warmInterrupt = true;
    for (int32_t kind = 0; kind < CitizenTaskCount; ++kind)
        ai->cooldowns[kind] = Marker(0x5A5A00 + kind);
    ai->leisureTimer = Marker(LeisureMarker);
    ai->carryTimer = Marker(CarryMarker);
    const Bytes saved = SaveEntity(citizen->entity);

    ComponentEntity* read = nullptr;
    ASSERT_TRUE(LoadEntity(saved, read));
    CitizenAIComponent* back = read->GetComponent<CitizenAIComponent>();
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(read->GetComponent<CitizenComponent>(), back->citizen.Get());
    EXPECT_EQ(TaskStockHomeFuel, back->requestedTask);
    EXPECT_EQ(TaskFetchClothing, back->lastTask);
    EXPECT_TRUE(back->eatInterrupt);
    EXPECT_TRUE(back->warmInterrupt);
    for (int32_t kind = 0; kind < CitizenTaskCount; ++kind)
        EXPECT_EQ(Marker(0x5A5A00 + kind), back->cooldowns[kind]);
    EXPECT_EQ(Marker(LeisureMarker), back->leisureTimer);
    EXPECT_EQ(Marker(CarryMarker), back->carryTimer);
    delete read;

    // The fields of later versions end the block: each older version is the block without its tail.
    struct Older
    {
        int32_t version;
        int32_t cut;  // bytes of the fields it lacks
    };
    const Older olders[] = {{3, 8}, {2, 16}, {1, 20}, {0, 22}};
    for (const Older& older : olders)
    {
        Bytes bytes = saved;
        size_t carry = 0;
        while (carry + 8 <= bytes.size() && std::memcmp(bytes.data() + carry, &CarryMarker, 8) != 0)
            ++carry;
        ASSERT_LT(carry + 8, bytes.size());
        const size_t from = carry + 8 - static_cast<size_t>(older.cut);
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                    bytes.begin() + static_cast<std::ptrdiff_t>(carry + 8));
        CitizenFixture::Reversion(bytes, from, older.version, older.cut);
        read = nullptr;
        ASSERT_TRUE(LoadEntity(bytes, read)) << older.version;
        back = read->GetComponent<CitizenAIComponent>();
        EXPECT_EQ(TaskStockHomeFuel, back->requestedTask) << older.version;
        EXPECT_EQ(Marker(0x5A5A00 + TaskStoreGoods), back->cooldowns[TaskStoreGoods]) << older.version;
        EXPECT_EQ(older.version >= 1, back->eatInterrupt) << older.version;
        EXPECT_EQ(older.version >= 1, back->warmInterrupt) << older.version;
        EXPECT_EQ(older.version >= 2 ? TaskFetchClothing : TaskLeisure, back->lastTask) << older.version;
        EXPECT_EQ(older.version >= 3 ? Marker(LeisureMarker) : System::Time(), back->leisureTimer) << older.version;
        EXPECT_EQ(System::Time(), back->carryTimer) << older.version;
        delete read;
    }
}

TEST_F(CitizenAITest, ARecordOfAnotherCitizenAKindOutsideTheKindsOrANegativeTimeFailsTheRead)
{
    CitizenComponent* citizen = Citizen();
    CitizenComponent* other = Citizen();
    CitizenAIComponent* ai = AI(citizen);
    struct Case
    {
        const char* what;
        std::function<void(CitizenAIComponent&)> change;
        bool reads;
    };
    const Case cases[] = {
        {"the lowest kinds", [](CitizenAIComponent& a) { a.requestedTask = NoCitizenTask; a.lastTask = 0; }, true},
        {"the highest kinds", [](CitizenAIComponent& a) { a.requestedTask = 13; a.lastTask = 13; }, true},
        {"requested below", [](CitizenAIComponent& a) { a.requestedTask = -2; }, false},
        {"requested beyond", [](CitizenAIComponent& a) { a.requestedTask = 14; }, false},
        {"last below", [](CitizenAIComponent& a) { a.lastTask = -1; }, false},
        {"last beyond", [](CitizenAIComponent& a) { a.lastTask = 14; }, false},
        {"a negative cooldown", [](CitizenAIComponent& a) { a.cooldowns[9] = System::Time(int64_t{-1}); }, false},
        {"a negative leisure time", [](CitizenAIComponent& a) { a.leisureTimer = System::Time(-1.0f); }, false},
        {"a negative carry time", [](CitizenAIComponent& a) { a.carryTimer = System::Time(-1.0f); }, false},
        {"no citizen", [](CitizenAIComponent& a) { a.citizen = nullptr; }, false},
        {"another's citizen", [other](CitizenAIComponent& a) { a.citizen = other; }, false},
    };
    for (const Case& c : cases)
    {
        const Object::InternalPtr<CitizenComponent> own = ai->citizen;
        const int32_t requested = ai->requestedTask;
        const int32_t last = ai->lastTask;
        c.change(*ai);
        ComponentEntity* read = nullptr;
        EXPECT_EQ(c.reads, LoadEntity(SaveEntity(citizen->entity), read)) << c.what;
        delete read;
        ai->citizen = own;
        ai->requestedTask = requested;
        ai->lastTask = last;
        for (System::Time& cooldown : ai->cooldowns)
            cooldown = System::Time();
        ai->leisureTimer = System::Time();
        ai->carryTimer = System::Time();
    }
}

TEST_F(CitizenAITest, DamagedRecordsReadSoundOrFail)
{
    CitizenComponent* citizen = Citizen();
    CitizenAIComponent* ai = AI(citizen);
    ai->requestedTask = TaskFetchRemedy;
    ai->cooldowns[TaskEat] = System::Time(3.75f);
    ai->leisureTimer = System::Time(40.0f);
    const Bytes saved = SaveEntity(citizen->entity);
    const int32_t sound =
        EntityFixture::ForEachDamagedEntity(saved, 9120, 200, [](ComponentEntity* copy, bool read, int32_t round) {
            const CitizenAIComponent* back = copy->GetComponent<CitizenAIComponent>();
            if (read && back != nullptr)
            {
                EXPECT_EQ(copy->GetComponent<CitizenComponent>(), back->citizen.Get()) << round;
                EXPECT_GE(back->requestedTask, NoCitizenTask) << round;
                EXPECT_LT(back->requestedTask, CitizenTaskCount) << round;
                EXPECT_GE(back->lastTask, 0) << round;
                EXPECT_LT(back->lastTask, CitizenTaskCount) << round;
                for (const System::Time& cooldown : back->cooldowns)
                    EXPECT_GE(cooldown, System::Time()) << round;
                EXPECT_GE(back->leisureTimer, System::Time()) << round;
                EXPECT_GE(back->carryTimer, System::Time()) << round;
            }
            delete copy;
        });
    EXPECT_GT(sound, 0);
}

// Each state gives its candidates with their priorities; the list comes shuffled with one draw per entry and sorted
// by priority, highest first. A patient of a hospital has the single candidate, and no draw is made for it.
TEST_F(CitizenAITest, TheCandidatesFollowTheCitizensState)
{
    Profession* teachers = NewProfession();
    AttendanceComponent* school = Attendance(10, 10, teachers);
    AttendanceComponent* hospital = Attendance(12, 12, teachers);
    ::Disease* fever = new ::Disease();
    Cache(fever, UniquePath(L"Citizens", L"Fever"));
    const float adult = 5.0f;
    const float child = 1.0f;

    struct Case
    {
        const char* what;
        float age;
        std::function<void(CitizenComponent&, CitizenAIComponent&)> state;
        Entries expected;
    };
    auto sick = [fever](CitizenComponent& c) { c.Disease = Object::ExternalPtr<::Disease>(fever); };
    auto housed = [this](CitizenComponent& c) { c.SetHome(House(), 0); };
    auto carry = [this](CitizenComponent& c) { c.AddCarried(Good(RawMaterialDescription::FlagFood), 2); };
    const Case cases[] = {
        {"settled", adult, [](CitizenComponent&, CitizenAIComponent&) {}, {{9, 2}, {12, 0}}},
        {"a patient", adult,
         [&](CitizenComponent& c, CitizenAIComponent&) {
             sick(c);
             c.Hospital = hospital;
             c.Hunger = 90.0f;
             c.ClothingLevel = 0;
         },
         {{5, 6}}},
        {"peckish", adult, [](CitizenComponent& c, CitizenAIComponent&) { c.Hunger = 75.0f; },
         {{0, 6}, {9, 2}, {12, 0}}},
        {"hungry", adult, [](CitizenComponent& c, CitizenAIComponent&) { c.Hunger = 75.5f; },
         {{0, 7}, {9, 2}, {12, 0}}},
        {"chilly", adult, [](CitizenComponent& c, CitizenAIComponent&) { c.Cold = 50.5f; },
         {{1, 6}, {9, 2}, {12, 0}}},
        {"cold", adult, [](CitizenComponent& c, CitizenAIComponent&) { c.Cold = 76.0f; },
         {{1, 7}, {9, 2}, {12, 0}}},
        {"sick at home", adult,
         [&](CitizenComponent& c, CitizenAIComponent&) {
             sick(c);
             housed(c);
             c.ClothingLevel = 0;
             c.Health = 1.0f;
             c.ToolUses = 0;
         },
         {{5, 6}, {6, 4}, {7, 4}, {12, 0}}},
        {"unclothed", adult, [](CitizenComponent& c, CitizenAIComponent&) { c.ClothingLevel = 0; },
         {{3, 3}, {9, 2}, {12, 0}}},
        {"unwell", adult, [](CitizenComponent& c, CitizenAIComponent&) { c.Health = 7.5f; },
         {{4, 3}, {9, 2}, {12, 0}}},
        {"unwell with a remedy", adult,
         [](CitizenComponent& c, CitizenAIComponent&) {
             c.Health = 7.5f;
             c.HealthFactors |= CitizenComponent::HealthRemedy;
         },
         {{9, 2}, {12, 0}}},
        {"unhappy a while", adult,
         [](CitizenComponent& c, CitizenAIComponent& a) {
             c.Happiness = 0.2f;
             a.leisureTimer = System::Time(75.5f);
         },
         {{9, 2}, {12, 2}}},
        {"unhappy briefly", adult,
         [](CitizenComponent& c, CitizenAIComponent& a) {
             c.Happiness = 0.2f;
             a.leisureTimer = System::Time(75.0f);
         },
         {{9, 2}, {12, 0}}},
        {"discontent a while", adult,
         [](CitizenComponent& c, CitizenAIComponent& a) {
             c.Happiness = 0.5f;
             a.leisureTimer = System::Time(300.5f);
         },
         {{9, 2}, {12, 2}}},
        {"discontent briefly", adult,
         [](CitizenComponent& c, CitizenAIComponent& a) {
             c.Happiness = 0.5f;
             a.leisureTimer = System::Time(200.0f);
         },
         {{9, 2}, {12, 0}}},
        {"happy a long while", adult,
         [](CitizenComponent&, CitizenAIComponent& a) { a.leisureTimer = System::Time(1800.5f); },
         {{9, 2}, {12, 2}}},
        {"a homeless child", child, [](CitizenComponent&, CitizenAIComponent&) {},
         {{6, 4}, {7, 4}, {11, 0}, {12, 0}}},
        {"a sick child", child, [&](CitizenComponent& c, CitizenAIComponent&) { sick(c); },
         {{5, 6}, {6, 4}, {7, 4}, {12, 0}}},
        {"a pupil", child, [&](CitizenComponent& c, CitizenAIComponent&) { c.School = school; },
         {{10, 2}, {12, 0}}},
        {"a sick pupil", child,
         [&](CitizenComponent& c, CitizenAIComponent&) {
             c.School = school;
             sick(c);
         },
         {{5, 6}, {12, 0}}},
        {"a student", adult, [&](CitizenComponent& c, CitizenAIComponent&) { c.School = school; },
         {{10, 2}, {12, 0}}},
        {"at home with empty stores", adult, [&](CitizenComponent& c, CitizenAIComponent&) { housed(c); },
         {{6, 4}, {7, 4}, {9, 2}, {12, 0}}},
        {"hungry and cold at home", adult,
         [&](CitizenComponent& c, CitizenAIComponent&) {
             housed(c);
             c.Hunger = 80.0f;
             c.Cold = 80.0f;
         },
         {{0, 7}, {1, 7}, {6, 6}, {7, 6}, {9, 2}, {12, 0}}},
        {"the spouse fetching food", adult,
         [&](CitizenComponent& c, CitizenAIComponent&) {
             housed(c);
             CitizenComponent* spouse = Citizen(adult, CitizenComponent::Female);
             c.SetSpouse(spouse);
             spouse->Errand = 1;
         },
         {{7, 4}, {9, 2}, {12, 0}}},
        {"the spouse fetching fuel", adult,
         [&](CitizenComponent& c, CitizenAIComponent&) {
             housed(c);
             CitizenComponent* spouse = Citizen(adult, CitizenComponent::Female);
             c.SetSpouse(spouse);
             spouse->Errand = 2;
         },
         {{6, 4}, {9, 2}, {12, 0}}},
        {"the spouse at work", adult,
         [&](CitizenComponent& c, CitizenAIComponent&) {
             housed(c);
             c.SetSpouse(Citizen(adult, CitizenComponent::Female));
         },
         {{6, 4}, {7, 4}, {9, 2}, {12, 0}}},
        {"without tools", adult, [](CitizenComponent& c, CitizenAIComponent&) { c.ToolUses = 0; },
         {{8, 5}, {9, 2}, {12, 0}}},
        {"carrying", adult,
         [&](CitizenComponent& c, CitizenAIComponent& a) {
             carry(c);
             a.carryTimer = System::Time(300.0f);
         },
         {{9, 2}, {12, 0}, {13, 1}}},
        {"carrying long", adult,
         [&](CitizenComponent& c, CitizenAIComponent& a) {
             carry(c);
             a.carryTimer = System::Time(300.5f);
         },
         {{9, 2}, {12, 0}, {13, 3}}},
    };
    for (const Case& c : cases)
    {
        CitizenComponent* citizen = Settled(c.age);
        CitizenAIComponent* ai = AI(citizen);
        c.state(*citizen, *ai);
        System::Random before = random;
        const Entries list = ListOf(ai);
        EXPECT_EQ(c.expected, Sorted(list)) << c.what;
        for (size_t i = 1; i < list.size(); ++i)
            EXPECT_GE(list[i - 1].second, list[i].second) << c.what;
        // One draw per entry, none for the patient.
        if (list.size() > 1 || citizen->Hospital.Get() == nullptr)
        {
            for (size_t i = 0; i < list.size(); ++i)
                before.Rand(static_cast<uint32_t>(list.size()));
        }
        EXPECT_EQ(before.Rand(), System::Random(random).Rand()) << c.what;
    }
}

// Equal priorities come in an order the seed decides: the same seed gives the same list, other seeds other orders.
TEST_F(CitizenAITest, EqualPrioritiesComeInTheOrderOfTheSeed)
{
    CitizenComponent* citizen = Settled();
    citizen->SetHome(House(), 0);
    citizen->ToolUses = 0;
    citizen->ClothingLevel = 0;
    citizen->Health = 1.0f;
    citizen->AddCarried(Good(RawMaterialDescription::FlagFood), 1);
    CitizenAIComponent* ai = AI(citizen);
    const Entries entries = {{3, 3}, {4, 3}, {6, 4}, {7, 4}, {8, 5}, {9, 2}, {12, 0}, {13, 1}};

    std::vector<Entries> lists;
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        random = System::Random(seed);
        const Entries list = ListOf(ai);
        EXPECT_EQ(entries, Sorted(list)) << seed;
        random = System::Random(seed);
        EXPECT_EQ(list, ListOf(ai)) << seed;
        lists.push_back(list);
    }
    std::sort(lists.begin(), lists.end());
    EXPECT_GT(std::unique(lists.begin(), lists.end()) - lists.begin(), 1);
}

TEST_F(CitizenAITest, TheTickCountsTheTimersAndSetsTheIdleCarryCapacity)
{
    CitizenComponent* citizen = Settled();
    CitizenAIComponent* ai = AI(citizen);
    Profession* porter = NewProfession();
    porter->carryCapacity = 7;
    citizen->Profession = Object::ExternalPtr<Profession>(porter);
    // Idle throughout: nothing the list holds can start.
    for (int32_t kind : {TaskDoJob, TaskLeisure, TaskStoreGoods})
        ai->cooldowns[kind] = System::Time(100.0f);
    ai->cooldowns[TaskEat] = System::Time(3.75f);
    ai->cooldowns[TaskFetchTools] = System::Time(0.5f);
    ai->carryTimer = System::Time(10.0f);
    ai->leisureTimer = System::Time(10.0f);
    ai->Tick(System::Time(1.0f));
    EXPECT_EQ(System::Time(2.75f), ai->cooldowns[TaskEat]);
    EXPECT_EQ(System::Time(), ai->cooldowns[TaskFetchTools]);
    EXPECT_EQ(System::Time(11.0f), ai->leisureTimer);
    EXPECT_EQ(System::Time(), ai->carryTimer);  // carries nothing
    StorageComponent* goods = citizen->GetCarriedGoods();
    EXPECT_EQ(7, goods->GetCapacity());

    // Carrying: the timer runs; one carrying more than the profession's capacity keeps the larger room.
    ComponentDescription* logs = Good(RawMaterialDescription::FlagFood);
    goods->SetCapacity(20);
    citizen->AddCarried(logs, 9);
    ai->Tick(System::Time(2.0f));
    EXPECT_EQ(System::Time(2.0f), ai->carryTimer);
    EXPECT_EQ(20, goods->GetCapacity());
    citizen->RemoveCarried(logs, 4);
    ai->Tick(System::Time(1.0f));
    EXPECT_EQ(7, goods->GetCapacity());
}

TEST_F(CitizenAITest, AddingToTheWorldGivesTheBodyTheSizeOfItsLifeStage)
{
    struct Case
    {
        float age;
        bool school;
        float scale;
    };
    Profession* teachers = NewProfession();
    AttendanceComponent* school = Attendance(10, 10, teachers);
    const Case cases[] = {{5.0f, false, 1.0f}, {5.0f, true, 0.83f}, {1.0f, true, 0.83f}, {1.0f, false, 0.66f}};
    for (const Case& c : cases)
    {
        ComponentEntity* entity = new ComponentEntity(citizenKind);
        CitizenComponent* citizen = entity->GetComponent<CitizenComponent>();
        citizen->Age = c.age;
        citizen->ClothingVariant = 3;
        if (c.school)
            citizen->School = school;
        entities->AddEntity(entity, ComponentDescription::NoUpdateGroup);
        const float* scale = entity->GetComponent<ModelComponent>()->meshInstance.GetVisualScale().AsFloat4();
        EXPECT_EQ(c.scale, scale[0]) << c.age << c.school;
        EXPECT_EQ(c.scale, scale[2]) << c.age << c.school;
        EXPECT_EQ(3.0f, scale[3]);
    }
}

// A requested kind is tried before the list and kept while it fails; lastTask names the kind that filled the stack
// and stays as it was when nothing did.
TEST_F(CitizenAITest, ARequestedKindComesFirstAndLastTaskNamesTheKindThatQueued)
{
    Picture({});
    ComponentDescription* logs = Good(RawMaterialDescription::FlagFood);
    StorageAt(20, 20, 0xFFFFFFFFu);
    CitizenComponent* citizen = Settled();
    CitizenAIComponent* ai = AI(citizen);
    ActionStack& stack = citizen->GetCharacter()->actions;
    ai->cooldowns[TaskLeisure] = System::Time(100.0f);
    ai->lastTask = TaskFetchClothing;

    // Nothing to do: no job, leisure waiting.
    ai->ChooseTask();
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(TaskFetchClothing, ai->lastTask);

    // A requested kind that cannot start now stays requested while the list is used.
    citizen->AddCarried(logs, 3);
    ai->requestedTask = TaskStoreGoods;
    ai->cooldowns[TaskStoreGoods] = System::Time(1.0f);
    ai->ChooseTask();
    EXPECT_EQ(TaskStoreGoods, ai->requestedTask);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(TaskFetchClothing, ai->lastTask);

    ai->cooldowns[TaskStoreGoods] = System::Time();
    ai->ChooseTask();
    EXPECT_EQ(NoCitizenTask, ai->requestedTask);
    EXPECT_EQ(TaskStoreGoods, ai->lastTask);
    EXPECT_FALSE(stack.IsEmpty());
}

// Any message runs the citizen's tick first; a citizen that died of it is not decided for.
TEST_F(CitizenAITest, AMessageTicksTheCitizenAndThenTheAIUnlessTheCitizenDied)
{
    Picture({});
    ComponentDescription* logs = Good(RawMaterialDescription::FlagFood);
    StorageAt(20, 20, 0xFFFFFFFFu);
    for (bool dies : {false, true})
    {
        CitizenComponent* citizen = Settled();
        CitizenAIComponent* ai = AI(citizen);
        citizen->AddCarried(logs, 2);
        ai->requestedTask = TaskStoreGoods;
        if (dies)
            citizen->Hunger = values->HungerMax;
        ai->OnMessage(CitizenAIComponent::MessageTaskEnded, nullptr, 0, 0);
        EXPECT_EQ(dies, citizen->entity->IsRemoved());
        EXPECT_EQ(dies ? TaskStoreGoods : NoCitizenTask, ai->requestedTask) << dies;
        EXPECT_EQ(dies, citizen->GetCharacter()->actions.IsEmpty()) << dies;
    }
}

// A kind starts only inside the kinds and once its cooldown has run out; unloading always answers that it started.
TEST_F(CitizenAITest, AKindStartsOnlyInsideTheKindsAndAfterItsCooldown)
{
    CitizenComponent* citizen = Settled();
    CitizenAIComponent* ai = AI(citizen);
    EXPECT_FALSE(ai->StartTask(NoCitizenTask));
    EXPECT_FALSE(ai->StartTask(CitizenTaskCount));
    EXPECT_TRUE(ai->StartTask(TaskStoreGoods));
    ai->cooldowns[TaskStoreGoods] = System::Time(int64_t{1});
    EXPECT_FALSE(ai->StartTask(TaskStoreGoods));
    EXPECT_FALSE(ai->StartTask(TaskDoJob));  // no work in the town
}

// Hunger at its threshold lets the queued work run on; above it the work is aborted once and the AI chooses, and a
// failed eat waits its 3.75 s before it interrupts again. Cold likewise with the warm-up.
TEST_F(CitizenAITest, HungerAndColdAboveTheirThresholdsInterruptTheWorkOnce)
{
    Picture({});
    struct Need
    {
        const char* what;
        float CitizenComponent::*level;
        float threshold;
        int32_t kind;
        bool CitizenAIComponent::*interrupted;
    };
    const Need needs[] = {
        {"hunger", &CitizenComponent::Hunger, values->HungerThreshold, TaskEat, &CitizenAIComponent::eatInterrupt},
        {"cold", &CitizenComponent::Cold, values->ColdThreshold, TaskWarmUp, &CitizenAIComponent::warmInterrupt},
    };
    for (const Need& need : needs)
    {
        CitizenComponent* citizen = Settled();
        CitizenAIComponent* ai = AI(citizen);
        ActionStack& stack = citizen->GetCharacter()->actions;
        ai->cooldowns[TaskDoJob] = System::Time(1000.0f);
        ai->cooldowns[TaskLeisure] = System::Time(1000.0f);
        auto work = [&]() { stack.Push(new PlayAnimation(citizen->entity, 0, System::Time(100.0f))); };

        // At the threshold: the work runs on.
        work();
        citizen->*need.level = need.threshold;
        ai->Tick(System::Time(0.25f));
        EXPECT_FALSE(stack.IsEmpty()) << need.what;

        // Above it with nothing to eat or warm at: the work is aborted, the kind's start fails and waits 3.75 s.
        citizen->*need.level = need.threshold + 1.0f;
        ai->Tick(System::Time(0.25f));
        EXPECT_TRUE(stack.IsEmpty()) << need.what;
        EXPECT_EQ(System::Time(3.75f), ai->cooldowns[need.kind]) << need.what;
        EXPECT_FALSE(ai->*need.interrupted) << need.what;
        work();
        ai->Tick(System::Time(3.5f));
        EXPECT_FALSE(stack.IsEmpty()) << need.what;
        ai->Tick(System::Time(0.5f));
        EXPECT_TRUE(stack.IsEmpty()) << need.what;
        stack.AbortAll();
    }
}

// A handler that finds nothing to do answers false after setting its kind's cooldown: 3.75 s for eating and warming
// up, 75 s on every start for clothing, remedies and tools, the errand delay of months for the home's goods (a
// quarter without a reachable home, whole months without a supply); a patient without a hospital or home has none.
TEST_F(CitizenAITest, AHandlerThatFindsNothingWaitsItsCooldown)
{
    Picture({});
    values->ErrandRetryDelay = 0.1f;
    struct Case
    {
        const char* what;
        int32_t kind;
        bool housed;
        float cooldown;
    };
    const Case cases[] = {
        {"eat", TaskEat, false, 3.75f},
        {"warm up", TaskWarmUp, false, 3.75f},
        {"clothing", TaskFetchClothing, false, 75.0f},
        {"remedy", TaskFetchRemedy, false, 75.0f},
        {"convalesce", TaskConvalesce, false, 0.0f},
        {"food without a home", TaskStockHomeFood, false, 0.1f * 75.0f},
        {"fuel without a home", TaskStockHomeFuel, false, 0.1f * 75.0f},
        {"food without a supply", TaskStockHomeFood, true, 0.1f * 300.0f},
        {"fuel without a supply", TaskStockHomeFuel, true, 0.1f * 300.0f},
        {"tools", TaskFetchTools, false, 75.0f},
    };
    for (const Case& c : cases)
    {
        CitizenComponent* citizen = CitizenAt(30, 30, 5.0f);
        citizen->ClothingLevel = 0;
        citizen->ToolUses = 0;
        citizen->ToolGrade = 50;
        citizen->Cold = 80.0f;
        citizen->Hunger = 80.0f;
        if (c.housed)
            citizen->SetHome(Residence(32, 30), 0);
        CitizenAIComponent* ai = AI(citizen);
        EXPECT_FALSE(ai->StartTask(c.kind)) << c.what;
        EXPECT_EQ(System::Time(c.cooldown), ai->cooldowns[c.kind]) << c.what;
        EXPECT_TRUE(citizen->GetCharacter()->actions.IsEmpty()) << c.what;
        const bool unsupplied = c.kind == TaskFetchClothing || c.kind == TaskFetchTools || c.housed;
        EXPECT_EQ(unsupplied, (citizen->HappinessEvents & CitizenComponent::HappinessUnsupplied) != 0) << c.what;
        if (c.kind == TaskFetchClothing)
        {
            EXPECT_EQ(CitizenComponent::NoClothing, citizen->ClothingKind);
        }
        if (c.kind == TaskFetchTools)
        {
            EXPECT_EQ(0, citizen->ToolGrade);
        }
    }
}

// With nothing around, a stroll near the citizen's own tile is still queued as a task of its own, and the leisure
// timer starts again.
TEST_F(CitizenAITest, AStrollWithoutADestinationIsStillQueuedAndRestartsTheLeisureTimer)
{
    Picture({});
    CitizenComponent* citizen = CitizenAt(30, 30, 5.0f);
    CitizenAIComponent* ai = AI(citizen);
    ai->leisureTimer = System::Time(500.0f);
    ASSERT_TRUE(ai->StartTask(TaskLeisure));
    EXPECT_EQ(System::Time(), ai->leisureTimer);
    EXPECT_FALSE(citizen->GetCharacter()->actions.IsEmpty());
    EXPECT_EQ(CitizenComponent::NoWork, citizen->CurrentWorkId);
    EXPECT_NE(0u, citizen->HealthFactors & CitizenComponent::HealthBusy);
}

// The home's food is fetched unit by unit up to the larger of the free carry room and a laborer's capacity, the units
// reserved in the supply; the errand is marked. One carrying goods unloads first and asks for the errand again.
TEST_F(CitizenAITest, StockingTheHomeTakesWhatTheCarryRoomHoldsAfterUnloading)
{
    Picture({});
    UseLaborers()->carryCapacity = 5;
    ComponentDescription* bread = Food(0);
    bread->GetDescription<RawMaterialDescription>()->storageSize = 2;
    ComponentEntity* store = StorageAt(34, 30, 0xFFFFFFFFu);
    store->GetComponent<StorageComponent>()->AddAmount(bread, 10);
    CitizenComponent* citizen = CitizenAt(30, 30, 5.0f);
    citizen->GetCarriedGoods()->SetCapacity(3);
    citizen->SetHome(Residence(32, 30), 0);
    CitizenAIComponent* ai = AI(citizen);

    ComponentDescription* logs = Good(RawMaterialDescription::FlagFood);
    citizen->AddCarried(logs, 1);
    ASSERT_TRUE(ai->StartTask(TaskStockHomeFood));
    EXPECT_EQ(TaskStockHomeFood, ai->requestedTask);
    citizen->RemoveCarried(logs, 1);
    citizen->GetCharacter()->actions.AbortAll();

    ASSERT_TRUE(ai->StartTask(TaskStockHomeFood));
    EXPECT_EQ(2, store->GetComponent<StorageComponent>()->GetReserved(bread));
    EXPECT_EQ(1u, citizen->Errand);
    EXPECT_EQ(CitizenComponent::NoWork, citizen->CurrentWorkId);
    EXPECT_FALSE(citizen->GetCharacter()->actions.IsEmpty());
}

// A home's larder takes what its room holds: the errand reserves no more than that of the town's stock (the rest
// stays counted in the store rather than walked to the home and back), and a full larder is not walked to.
TEST_F(CitizenAITest, StockingTheHomeTakesNoMoreThanItsLarderHolds)
{
    Picture({});
    UseLaborers()->carryCapacity = 100;
    ComponentDescription* bread = Food(0);
    ComponentEntity* store = StorageAt(34, 30, 0xFFFFFFFFu);
    store->GetComponent<StorageComponent>()->AddAmount(bread, 90);
    StorageDescription* shelves = new StorageDescription();
    Cache(shelves, UniquePath(L"Citizens", L"Larder"));
    ComponentEntity* home = Building(L"Home", 32, 30, {Describe("home", ResidenceComponent::TypeId()), shelves});
    town.AddResidence(home);
    StorageComponent* larder = home->GetComponent<StorageComponent>();
    larder->Reset(0xFFFFFFFFu, 40);
    larder->AddAmount(bread, 7);
    CitizenComponent* citizen = CitizenAt(30, 30, 5.0f);
    citizen->SetHome(home, 0);
    CitizenAIComponent* ai = AI(citizen);

    ASSERT_TRUE(ai->StartTask(TaskStockHomeFood));
    EXPECT_EQ(33, store->GetComponent<StorageComponent>()->GetReserved(bread)) << "the larder's room of 40 less 7";
    citizen->GetCharacter()->actions.AbortAll();
    EXPECT_EQ(0, store->GetComponent<StorageComponent>()->GetReserved(bread));

    larder->AddAmount(bread, 33);
    EXPECT_FALSE(ai->StartTask(TaskStockHomeFood)) << "a full larder";
    EXPECT_TRUE(citizen->GetCharacter()->actions.IsEmpty());
    EXPECT_EQ(0, store->GetComponent<StorageComponent>()->GetReserved(bread));
    EXPECT_GT(ai->cooldowns[TaskStockHomeFood], System::Time());
}

// A task's end reaches the AI inside the stack's completion run, and the AI queues the next task there: ten lessons
// in a row, each queued from the end of the one before, then a death in the tick of the last message; nothing is
// freed twice and each new task keeps its completion.
TEST_F(CitizenAITest, TasksQueuedFromTheEndOfTheLastOneRunInARowUntilADeath)
{
    Picture({});
    values->SchoolStay = 0.25f;
    Profession* teachers = NewProfession();
    AttendanceComponent* school = Attendance(30, 30, teachers);
    CitizenComponent* citizen = CitizenAt(30, 30, 1.0f);
    citizen->School = school;
    CitizenAIComponent* ai = AI(citizen);
    ai->cooldowns[TaskLeisure] = System::Time(1.0e6f);
    ActionStack& stack = citizen->GetCharacter()->actions;
    ASSERT_TRUE(ai->StartTask(TaskAttendSchool));
    int32_t steps = 0;
    while (citizen->EducationPoints < 10 && steps < 2000)
    {
        ASSERT_FALSE(stack.IsEmpty()) << citizen->EducationPoints;
        ASSERT_NE(nullptr, stack.GetCompletion()) << citizen->EducationPoints;
        stack.Update(System::Time(0.1f));
        ++steps;
    }
    EXPECT_EQ(10, citizen->EducationPoints);
    EXPECT_FALSE(stack.IsEmpty());

    // The next end of a lesson kills the starving citizen in its tick; the AI then leaves it alone.
    citizen->Hunger = values->HungerMax;
    for (int32_t step = 0; step < 2000 && !citizen->entity->IsRemoved(); ++step)
        stack.Update(System::Time(0.1f));
    EXPECT_TRUE(citizen->entity->IsRemoved());
}
