// The citizen's person on a running game of the test's own (the nature fixture's map, town and steady climate): its
// values, set-up, the needs, ageing, health and happiness of its tick, eating, death, its messages and its saved
// record.
#include "Mutations.h"
#include "game/citizen/CitizenFixture.h"
#include "game/world/nature/NatureFixture.h"

#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CharacterDescription.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "citizen/CompleteTask.h"
#include "citizen/Disease.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "citizen/ResidenceComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "entity/EntityManager.h"
#include "io/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace NatureFixture;
using EntityFixture::LoadEntity;
using EntityFixture::SaveEntity;

using CitizenFixture::CitizenLife;
using CitizenFixture::Cut;
using CitizenFixture::Reversion;

namespace
{
    // Seconds in one month. Cold rates, happiness periods and clothing lifetimes are given in
    // months, so a tick of this length adds a cold rate exactly once.
    constexpr float Month = CitizenComponent::MonthSeconds;
}

namespace
{
    // The body with the marker value's bytes replaced.
    Bytes Patched(Bytes body, float marker, float value)
    {
        // Looks at each byte offset, as a float in a saved body need not be aligned, and replaces
        // only the first match. The marker must therefore be a value whose bytes occur nowhere
        // earlier in the body. Adding 4 on the left keeps the unsigned test right for bodies
        // shorter than four bytes.
        for (size_t at = 0; at + 4 <= body.size(); ++at)
        {
            if (std::memcmp(body.data() + at, &marker, 4) == 0)
            {
                std::memcpy(body.data() + at, &value, 4);
                return body;
            }
        }
        // Records the failure without stopping, and the body goes back unchanged. A caller that
        // expects the patched body to be refused then fails as well, because the marker itself is
        // a legal value.
        ADD_FAILURE() << "marker not found";
        return body;
    }
}

// Saves a description in which chosen values differ from their defaults and reads it into a second
// one, then checks that bad periods and maxima are refused on three paths: the validity check, the
// writing and the reading.
TEST_F(CitizenLife, TheValuesKeepTheFixedOnesAndRefuseWhatNoCitizenCanRunOn)
{
    CitizenDescription written;
    EXPECT_EQ(16, written.GetFileVersion());
    EXPECT_EQ(CitizenComponent::TypeId(), written.GetComponentType());
    written.AdultAge = 3.0f;
    written.LifeSpanBase = 21.0f;
    written.ColdRate[2] = 1.5f;
    written.ColdTemperature = 40.0f;
    written.StandardToolGrade = 77;
    written.FullEducation = 150;
    written.MaxHappiness = 12.0f;
    written.HappinessSearchDistance = 9;
    written.BirthDeathChanceUnhealthy = 0.25f;
    // These four illness values are set to 9 but come back below as 1, 0.5, 12 and 0.01. What is
    // set on a description does not travel through its saved body.
    written.IllnessDurationBase = 9.0f;
    written.IllnessDurationTolerance = 9.0f;
    written.ImmunityDuration = 9.0f;
    written.TreatmentMonths = 9.0f;
    written.HeldItemMeshes.SetCount(2);
    const Bytes body = SaveBody(written);
    CitizenDescription read;
    // The target starts with five meshes and the body holds two, so the count of 2 afterwards
    // shows that loading replaces the list instead of adding to it or keeping its old length.
    read.HeldItemMeshes.SetCount(5);
    ASSERT_TRUE(LoadBody(read, body));
    EXPECT_EQ(3.0f, read.AdultAge);
    EXPECT_EQ(21.0f, read.LifeSpanBase);
    EXPECT_EQ(1.5f, read.ColdRate[2]);
    EXPECT_EQ(40.0f, read.ColdTemperature);
    EXPECT_EQ(77, read.StandardToolGrade);
    EXPECT_EQ(150, read.FullEducation);
    EXPECT_EQ(12.0f, read.MaxHappiness);
    EXPECT_EQ(9, read.HappinessSearchDistance);
    EXPECT_EQ(0.25f, read.BirthDeathChanceUnhealthy);
    EXPECT_EQ(2, read.HeldItemMeshes.GetCount());
    EXPECT_EQ(1.0f, read.IllnessDurationBase);
    EXPECT_EQ(0.5f, read.IllnessDurationTolerance);
    EXPECT_EQ(12.0f, read.ImmunityDuration);
    EXPECT_EQ(0.01f, read.TreatmentMonths);
    // A description with no meshes must load too: a count of zero is legal, not a sign of damage.
    CitizenDescription none;
    CitizenDescription empty;
    ASSERT_TRUE(LoadBody(none, SaveBody(empty)));
    EXPECT_EQ(0, none.HeldItemMeshes.GetCount());

    // A period or maximum of 0 or less is neither written nor read.
    struct Case
    {
        // A pointer to the member lets one loop run the same three checks on different fields.
        float CitizenDescription::*field;
        float bad;
    };
    const Case cases[] = {
        {&CitizenDescription::HealthPeriod, 0.0f},
        {&CitizenDescription::HappinessPeriod, -1.0f},
        {&CitizenDescription::MaxHealth, 0.0f},
        {&CitizenDescription::MaxHappiness, -2.0f},
    };
    for (const Case& c : cases)
    {
        CitizenDescription bad;
        bad.*c.field = c.bad;
        EXPECT_FALSE(bad.IsValid());
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        EXPECT_FALSE(bad.Serialize(stream));
        // Writing refuses a bad value, so a body holding one cannot be saved directly. A legal
        // 1234.5 is saved instead and its bytes are then overwritten with the bad value, which
        // leaves the reader as the only thing that can refuse it.
        CitizenDescription marked;
        marked.*c.field = 1234.5f;
        CitizenDescription target;
        EXPECT_FALSE(LoadBody(target, Patched(SaveBody(marked), 1234.5f, c.bad)));
    }
}

// An illness keeps its values in its order; damaged copies of its body read or fail, never read past their bytes.
TEST_F(CitizenLife, AnIllnessKeepsItsValuesAndDamagedBodiesReadSafely)
{
    // Each field gets a value of its own, so two fields swapped between writing and reading would
    // show up in the comparisons below.
    Disease written;
    written.NameKey = L"Fever";
    written.SpreadInterval = 2.5f;
    written.SpreadChance = 0.25f;
    written.SpreadRadius = 3.0f;
    written.Weight = 7.0f;
    written.Survival = 0.5f;
    const Bytes body = SaveBody(written);
    Disease read;
    ASSERT_TRUE(LoadBody(read, body));
    EXPECT_TRUE(read.NameKey == System::String(L"Fever"));
    EXPECT_EQ(2.5f, read.SpreadInterval);
    EXPECT_EQ(0.25f, read.SpreadChance);
    EXPECT_EQ(3.0f, read.SpreadRadius);
    EXPECT_EQ(7.0f, read.Weight);
    EXPECT_EQ(0.5f, read.Survival);

    // The seed is a constant, so each run damages the body in the same way and a failing round can
    // be repeated.
    Mutations::Damage damage(1445);
    for (int32_t round = 0; round < 200; ++round)
    {
        Disease copy;
        // The result is ignored because a damaged copy may still be readable. The round passes if
        // loading returns at all, whether with true or false.
        LoadBody(copy, damage.Copy(body, round));
    }
}

// Checks the values a citizen has straight after construction, then those Setup gives it, and
// finally its registration with the town, which must end when its entity is destroyed.
TEST_F(CitizenLife, SetupGivesTheGenderedModelANameASizeAnEducationAndALifeSpan)
{
    values->FullEducation = 40;
    ComponentEntity* entity = new ComponentEntity(citizenKind);
    CitizenComponent* citizen = entity->GetComponent<CitizenComponent>();
    ASSERT_NE(nullptr, citizen);
    // Read before Setup: health and happiness already come from the description when the component
    // is created.
    EXPECT_EQ(values->StartHealth, citizen->Health);
    EXPECT_EQ(values->MaxHappiness, citizen->Happiness);
    citizen->Setup(Math::Vector3(1.5f, -2.5f, 0.0f), CitizenComponent::Female, true, 0.5f, false, nullptr, nullptr);
    entities->AddEntity(entity, ComponentDescription::NoUpdateGroup);
    EXPECT_EQ(CitizenComponent::Female, citizen->Gender);
    // The variant is not known beforehand, so only its range of 0 to 7 is checked. The life span
    // is handled alike: it may lie anywhere within the tolerance on either side of the base.
    EXPECT_GE(citizen->ClothingVariant, 0);
    EXPECT_LE(citizen->ClothingVariant, 7);
    EXPECT_EQ(0.5f, citizen->Age);
    EXPECT_FALSE(citizen->WentToSchool);
    EXPECT_EQ(0, citizen->EducationPoints);
    EXPECT_GE(citizen->LifeSpan, values->LifeSpanBase - values->LifeSpanTolerance);
    EXPECT_LE(citizen->LifeSpan, values->LifeSpanBase + values->LifeSpanTolerance);
    // The model's scale carries two things: the first number is the size, here a child's since the
    // age is 0.5, and the fourth is the clothing variant. Changing how the scale is filled would
    // therefore alter the clothes as well.
    const float* scale = entity->GetComponent<ModelComponent>()->meshInstance.GetVisualScale().AsFloat4();
    EXPECT_EQ(CitizenComponent::ChildScale, scale[0]);
    EXPECT_EQ(static_cast<float>(citizen->ClothingVariant), scale[3]);
    EXPECT_TRUE(town.HasCitizen(citizen));
    EXPECT_TRUE(citizen->IsChild());

    // Under the rule of educated citizens every new citizen is; leaving the world unregisters it.
    game->ruleFlags = GameLoop::RuleEducated;
    // The rule has to be set before this citizen is created, as it is applied when a new citizen
    // is set up.
    CitizenComponent* scholar = Citizen();
    EXPECT_TRUE(scholar->WentToSchool);
    EXPECT_TRUE(scholar->IsEducated());
    entities->DestroyEntity(scholar->entity);
    EXPECT_FALSE(town.HasCitizen(scholar));
}

TEST_F(CitizenLife, HungerAndColdRiseByTheirRatesAndClothingAndWarmthAndTheRulesHoldThemBack)
{
    values->ColdRate[0] = 10.0f;
    values->ColdRate[2] = 4.0f;
    CitizenComponent* citizen = Citizen();
    // The climate is still the fixture's own, under which cold stays at 0 while hunger rises. A
    // year is 3600 seconds, so 360 seconds add 0.1 to the age: 5 becomes 5.1.
    Tick(citizen, 360.0f);
    EXPECT_NEAR(10.0f, citizen->Hunger, 1e-4f);
    EXPECT_EQ(0.0f, citizen->Cold);
    EXPECT_NEAR(5.0f + 360.0f / 3600.0f, citizen->Age, 1e-5f);

    SetTemperature(20.0f);
    Tick(citizen, Month);
    EXPECT_NEAR(10.0f, citizen->Cold, 1e-4f);
    // Warm clothing moves the citizen from the cold rate at index 0 to the one at index 2, so the
    // next month adds 4 instead of 10 and cold goes from 10 to 14.
    citizen->GiveClothing(true);
    EXPECT_EQ(CitizenComponent::WarmClothing, citizen->ClothingLevel);
    Tick(citizen, Month);
    EXPECT_NEAR(14.0f, citizen->Cold, 1e-3f);
    // Worn out, the clothing falls back to the first rate.
    citizen->ClothingTimer = System::Time(1.0f);
    // One second of wear is left, yet the whole month counts at the rate without clothing: 14 + 10
    // = 24. The clothing is thus worn out before the cold of the tick is added, and its timer ends
    // at zero, not below.
    Tick(citizen, Month);
    EXPECT_EQ(CitizenComponent::NoClothing, citizen->ClothingLevel);
    EXPECT_EQ(System::Time(), citizen->ClothingTimer);
    EXPECT_NEAR(24.0f, citizen->Cold, 1e-3f);
    // Exactly at the limit already counts as warm, and a single second clears all 24 points of
    // cold at once instead of letting them fade.
    SetTemperature(values->ColdTemperature);
    Tick(citizen, 1.0f);
    EXPECT_EQ(0.0f, citizen->Cold);

    SetTemperature(20.0f);
    game->ruleFlags = GameLoop::RuleNoHunger | GameLoop::RuleNoCold;
    // Hunger has built up over the earlier ticks, so the 0 below shows that the rule clears what
    // is there and does not merely stop the rise.
    Tick(citizen, Month);
    EXPECT_EQ(0.0f, citizen->Hunger);
    EXPECT_EQ(0.0f, citizen->Cold);
}

TEST_F(CitizenLife, StarvingFreezingAndOldAgeKillAnIdleCitizenWhileABusyOneWaitsAtTheMaximum)
{
    struct Case
    {
        const char* name;
        float hunger;
        float cold;
        float age;
        int32_t cause;
    };
    // Without this cold weather the freezing case would have its cold cleared by the first tick.
    SetTemperature(20.0f);
    const Case cases[] = {
        {"starving", 100.0f, 0.0f, 5.0f, CitizenComponent::DeathStarvation},
        {"freezing", 0.0f, 100.0f, 5.0f, CitizenComponent::DeathFreezing},
        {"old", 0.0f, 0.0f, 20.0f, CitizenComponent::DeathOldAge},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CitizenComponent* busy = Citizen(c.age);
        busy->Hunger = c.hunger;
        busy->Cold = c.cold;
        // A queued action is what makes the citizen busy. It is removed again below with AbortAll,
        // after which the next tick may kill.
        busy->Character->actions.Push(new CompleteTask(1, busy, nullptr, 0));
        const int32_t logged = log.GetEntryCount();
        // Hunger and cold wait for the citizen to be idle. The old-age case skips this block, so
        // it is ticked with its task still queued and dies in that tick all the same.
        if (c.cause != CitizenComponent::DeathOldAge)
        {
            Tick(busy, 1.0f);
            EXPECT_FALSE(busy->entity->IsRemoved());
            // One maximum serves both needs. A further second at 100 must leave the value at 100,
            // and taking the larger of the two picks the need the case is about.
            EXPECT_EQ(values->HungerMax, std::max(busy->Hunger, busy->Cold));
            busy->Character->actions.AbortAll();
        }
        Tick(busy, 1.0f);
        EXPECT_TRUE(busy->entity->IsRemoved());
        // The count taken before the death is also the index of the entry the death adds. Exactly
        // one entry must appear, and its type is the cause of death.
        ASSERT_EQ(logged + 1, log.GetEntryCount());
        EXPECT_EQ(c.cause, log.GetEntry(logged).type);
        EXPECT_EQ(EventLog::KindNotice, log.GetEntry(logged).kind);
        EXPECT_FALSE(town.HasCitizen(busy));
    }
    // With deaths off nobody dies and nothing changes.
    game->ruleFlags = GameLoop::RuleTutorialCitizens;
    // At 25 this citizen is older than the one of 20 who died of old age above, so only the rule
    // can keep it alive. Both ways to die are tried: a direct call, which returns false, and a
    // tick.
    CitizenComponent* spared = Citizen(25.0f);
    const int32_t logged = log.GetEntryCount();
    EXPECT_FALSE(spared->Die(CitizenComponent::DeathTornado, System::String()));
    Tick(spared, 1.0f);
    EXPECT_FALSE(spared->entity->IsRemoved());
    EXPECT_EQ(logged, log.GetEntryCount());
}

TEST_F(CitizenLife, RelativesMournByTheCauseAndAHospitalPatientNeitherHungersNorFreezes)
{
    // The family covers each link that mourning follows from the mother: her parent, her spouse,
    // her own child and a child who belongs only to her spouse. The stranger has no link and must
    // stay untouched.
    CitizenComponent* grandmother = Citizen(10.0f, CitizenComponent::Female);
    CitizenComponent* mother = Citizen(6.0f, CitizenComponent::Female);
    CitizenComponent* father = Citizen(6.0f);
    CitizenComponent* child = Citizen(1.0f);
    CitizenComponent* stepchild = Citizen(1.0f);
    CitizenComponent* stranger = Citizen(6.0f);
    mother->SetParent(grandmother);
    mother->SetSpouse(father);
    child->SetParent(mother);
    stepchild->SetParent(father);
    EXPECT_TRUE(mother->Die(CitizenComponent::DeathOldAge, System::String()));
    // The event depends on the cause: old age gives the milder flag for the old, while the
    // father's starvation further down gives the other one.
    for (CitizenComponent* relative : {grandmother, father, child, stepchild})
        EXPECT_EQ(CitizenComponent::HappinessMournedUnburiedOld, relative->HappinessEvents);
    EXPECT_EQ(0u, stranger->HappinessEvents);
    // The dead mother's child passes to her spouse, who is single now.
    EXPECT_EQ(father, child->Parent.Get());
    EXPECT_EQ(nullptr, father->Spouse.Get());
    // The mother was the grandmother's only dependant, so her death must leave that list empty and
    // not pointing at a dead citizen.
    EXPECT_EQ(nullptr, grandmother->FirstDependant.Get());
    EXPECT_TRUE(father->Die(CitizenComponent::DeathStarvation, System::String()));
    // Events gather as bits until the next happiness update, so the second death adds its flag
    // beside the first instead of replacing it.
    EXPECT_EQ(CitizenComponent::HappinessMournedUnburiedOld | CitizenComponent::HappinessMournedUnburied,
              child->HappinessEvents);
    // The father had no spouse left to take the children over, so they end without a parent. Both
    // were in his list of dependants, and the link from one sibling to the next must be cleared
    // along with it.
    EXPECT_EQ(nullptr, child->Parent.Get());
    EXPECT_EQ(nullptr, stepchild->NextSibling.Get());
}

TEST_F(CitizenLife, ComingOfAgeIsToldOnceAndLongTicksRunEveryPeriodsUpdate)
{
    // 0.001 of a year is 3.6 seconds, so the tick of 10 seconds passes the adult age. The second
    // tick starts beyond it and must add no entry.
    CitizenComponent* citizen = Citizen(values->AdultAge - 0.001f);
    const int32_t logged = log.GetEntryCount();
    Tick(citizen, 10.0f);
    EXPECT_TRUE(citizen->IsAdult());
    ASSERT_EQ(logged + 1, log.GetEntryCount());
    EXPECT_EQ(CitizenComponent::EventCameOfAge, log.GetEntry(logged).type);
    EXPECT_EQ(EventLog::KindLogged, log.GetEntry(logged).kind);
    Tick(citizen, 10.0f);
    EXPECT_EQ(logged + 1, log.GetEntryCount());

    // Three happiness periods in one tick: three steps of 0.5 toward the target.
    citizen->HappinessTimer = System::Time();
    citizen->Happiness = 0.0f;
    citizen->HappinessEvents = 0;
    // The extra second carries the tick beyond the end of the third period. The timer was set to
    // zero and the events cleared above, so nothing but the three steps moves the value.
    Tick(citizen, 3.0f * values->HappinessPeriod * Month + 1.0f);
    EXPECT_EQ(1.5f, citizen->Happiness);
}

// Each case starts from a health of 5, sets the factors gathered over a period and runs one
// update. The update turns them into a change and clears them, so the next period begins with
// none.
TEST_F(CitizenLife, HealthFollowsFoodVarietyWorkAndSuffering)
{
    struct Case
    {
        const char* name;
        uint32_t factors;
        bool adult;
        float expected;  // from 5
    };
    using C = CitizenComponent;
    // Eating without a food group costs 1, a single group wins back a third of that (5 - 2/3), and
    // four groups gain 0.5. A remedy makes up for the missing groups. Being idle costs an adult
    // 0.25 but a child nothing, and hunger and cold together cost 2.
    const Case cases[] = {
        {"busy, ate four groups", C::HealthBusy | C::HealthAte | C::HealthFoodGroups, true, 5.5f},
        {"busy, ate one group", C::HealthBusy | C::HealthAte | C::HealthFoodGroup2, true, 5.0f - (1.0f - 1.0f / 3.0f)},
        {"busy, ate nothing of a group", C::HealthBusy | C::HealthAte, true, 4.0f},
        {"busy, ate with a remedy", C::HealthBusy | C::HealthAte | C::HealthRemedy, true, 5.0f},
        {"idle adult", 0, true, 4.75f},
        {"idle child", 0, false, 5.0f},
        {"busy, very hungry and cold", C::HealthBusy | C::HealthVeryHungry | C::HealthVeryCold, true, 3.0f},
    };
    for (const Case& c : cases)
    {
        CitizenComponent* citizen = Citizen(c.adult ? 5.0f : 1.0f);
        citizen->Health = 5.0f;
        citizen->HealthFactors = c.factors;
        citizen->UpdateHealth();
        EXPECT_FLOAT_EQ(c.expected, citizen->Health) << c.name;
        EXPECT_EQ(0u, citizen->HealthFactors) << c.name;
    }
    CitizenComponent* citizen = Citizen();
    // The loss is larger than the 0.1 that is left, so health must stop at 0 and not turn
    // negative.
    citizen->Health = 0.1f;
    citizen->HealthFactors = C::HealthVeryHungry;
    citizen->UpdateHealth();
    EXPECT_EQ(0.0f, citizen->Health);
    game->ruleFlags = GameLoop::RuleNoHealth;
    citizen->HealthFactors = C::HealthVeryHungry;
    // With the rule on, health jumps straight to its maximum and the factors are not used up: the
    // flag is still set after the update.
    citizen->UpdateHealth();
    EXPECT_EQ(values->MaxHealth, citizen->Health);
    EXPECT_EQ(static_cast<uint32_t>(C::HealthVeryHungry), citizen->HealthFactors);
}

TEST_F(CitizenLife, HappinessAppliesItsEventsThenStepsTowardTheTargetOfItsPoints)
{
    using C = CitizenComponent;
    struct Case
    {
        const char* name;
        uint32_t events;
        int32_t foods;
        float from;
        float expected;
    };
    // With these limits one food counts as a poor diet and three as a varied one, which takes away
    // or adds one point against the usual three.
    values->DietVarietyLow = 1;
    values->DietVarietyHigh = 3;
    // Target: 0.125 x MaxHappiness (10) a point.
    const Case cases[] = {
        {"content with nothing happening: 3 points", 0, 0, 3.75f, 3.75f},
        {"below its target", 0, 0, 2.0f, 2.5f},
        {"a death unburied in old age", C::HappinessMournedUnburiedOld, 0, 9.0f, 1.5f},
        {"married and clothed", C::HappinessMarried | C::HappinessClothed, 0, 1.0f, 3.5f},
        {"a pleasant event", C::HappinessPleasant, 0, 1.0f, 2.0f},
        {"suffering, unsupplied, homeless: 0 points", C::HappinessSuffering | C::HappinessUnsupplied | C::HappinessHomeless, 0, 0.25f, 0.0f},
        {"worked: 4 points", C::HappinessWorked, 0, 5.0f, 5.0f},
        {"ate a poor diet: 2 points", C::HappinessAte, 1, 2.5f, 2.5f},
        {"ate a varied diet: 4 points", C::HappinessAte, 3, 5.0f, 5.0f},
        {"at the top", C::HappinessPleasant, 0, 10.0f, 9.5f},
    };
    // The same food is added repeatedly below, so the variety of a diet is the number of its
    // entries, however alike they are.
    ComponentDescription* food = Food(0);
    for (const Case& c : cases)
    {
        CitizenComponent* citizen = Citizen();
        for (int32_t i = 0; i < c.foods; ++i)
            citizen->Diet.Add(Object::ExternalPtr<ComponentDescription>(food));
        citizen->Happiness = c.from;
        citizen->HappinessEvents = c.events;
        // Events are applied and limited to the maximum first, and only then comes the step of at
        // most 0.5. From 10, a pleasant event stays at 10 and the step gives 9.5; without the
        // limit it would be 10. A step also stops at its target: 0.25 goes to 0, not below.
        citizen->UpdateHappiness();
        EXPECT_FLOAT_EQ(c.expected, citizen->Happiness) << c.name;
        EXPECT_EQ(0u, citizen->HappinessEvents) << c.name;
    }
}

TEST_F(CitizenLife, EatingTakesOneUnitABiteUntilSatedAndRemembersTheFoodsInTheOrderFirstEaten)
{
    ComponentDescription* bread = Food(RawMaterialDescription::FoodGroup1);
    ComponentDescription* fish = Food(RawMaterialDescription::FoodGroup4);
    ComponentEntity* pantry = Pantry({{bread, 1}, {fish, 1}});
    CitizenComponent* citizen = Citizen();
    citizen->Hunger = 5.0f;
    citizen->HealthFactors = CitizenComponent::HealthFoodGroup2;
    citizen->OnMessage(CitizenComponent::MessageEat, pantry, 0, 0);
    // Two units were in store, so hunger falls by one for each, 5 - 2 = 3, and eating ends because
    // the pantry is empty, not because the citizen is sated.
    EXPECT_EQ(3.0f, citizen->Hunger);
    EXPECT_TRUE(pantry->GetComponent<StorageComponent>()->IsEmpty());
    ASSERT_EQ(2, citizen->Diet.GetCount());
    EXPECT_EQ(2, town.GetClassUsed(TownManager::ClassFood));
    // The food group set beforehand is gone: a meal records its own groups instead of adding to
    // those of an earlier one.
    EXPECT_EQ(static_cast<uint32_t>(CitizenComponent::HealthAte | CitizenComponent::HealthFoodGroup1 |
                                    CitizenComponent::HealthFoodGroup4),
              citizen->HealthFactors);
    EXPECT_NE(0u, citizen->HappinessEvents & CitizenComponent::HappinessAte);
    // Either bread or fish may have been eaten first, so the test notes which one it was and later
    // checks only that it kept its place.
    const ComponentDescription* first = citizen->Diet[0].Get();
    // Eating again keeps the order and adds nothing known; the last favourite is always picked first.
    ComponentDescription* cake = Food(RawMaterialDescription::FoodGroup3, true);
    ComponentDescription* pie = Food(RawMaterialDescription::FoodGroup3, true);
    ComponentEntity* larder = Pantry({{bread, 3}, {cake, 1}, {pie, 1}});
    EXPECT_EQ(pie, PickStoredResource(larder, SupplyFood));
    // A kind past the last real one matches no stored goods and gives null.
    EXPECT_EQ(nullptr, PickStoredResource(larder, SupplyKindCount));
    // Hunger of 1.5 takes two bites, pie then cake, and stops at 0 instead of -0.5. Both
    // favourites go before the bread, whose three units remain.
    citizen->Hunger = 1.5f;
    citizen->EatFrom(larder);
    EXPECT_EQ(0.0f, citizen->Hunger);
    ASSERT_EQ(4, citizen->Diet.GetCount());
    EXPECT_EQ(first, citizen->Diet[0].Get());
    EXPECT_EQ(pie, citizen->Diet[2].Get());
    EXPECT_EQ(cake, citizen->Diet[3].Get());
    // Not hungry: nothing eaten.
    citizen->EatFrom(larder);
    EXPECT_EQ(3, larder->GetComponent<StorageComponent>()->GetAmount(bread));
}

TEST_F(CitizenLife, MessagesWarmClotheToolTreatAndPleaseAsTheirIdsSay)
{
    CitizenComponent* citizen = Citizen();
    ComponentEntity* house = House();
    // Below the house's warm temperature, without fuel, the house is cold.
    SetTemperature(20.0f);
    citizen->Cold = 30.0f;
    citizen->OnMessage(CitizenComponent::MessageWarmUp, house, 0, 0);
    EXPECT_EQ(30.0f, citizen->Cold);
    // Fuel makes the house warm, but the message works only if its sender is a house: sent by the
    // citizen's own entity it changes nothing, sent by the house it clears the cold completely.
    house->GetComponent<ResidenceComponent>()->FuelTimer = System::Time(10.0f);
    citizen->OnMessage(CitizenComponent::MessageWarmUp, citizen->entity, 0, 0);
    EXPECT_EQ(30.0f, citizen->Cold);
    citizen->OnMessage(CitizenComponent::MessageWarmUp, house, 0, 0);
    EXPECT_EQ(0.0f, citizen->Cold);

    // Uses add up, 80 + 20 = 100, while the grade is that of the tool received last.
    citizen->OnMessage(CitizenComponent::MessageTool, nullptr, 80, 0);
    citizen->OnMessage(CitizenComponent::MessageTool, nullptr, 20, 0);
    EXPECT_EQ(100, citizen->ToolUses);
    EXPECT_EQ(20, citizen->ToolGrade);
    const float health = citizen->Health;
    citizen->OnMessage(CitizenComponent::MessageRemedy, nullptr, 0, 0);
    EXPECT_EQ(health + 0.5f, citizen->Health);
    EXPECT_FALSE(citizen->NeedsRemedy());
    citizen->OnMessage(CitizenComponent::MessageLesson, nullptr, 0, 0);
    EXPECT_EQ(1, citizen->EducationPoints);
    citizen->OnMessage(CitizenComponent::MessagePlainClothing, nullptr, 0, 0);
    EXPECT_EQ(CitizenComponent::PlainClothing, citizen->ClothingKind);
    EXPECT_EQ(System::Time(values->ClothingLifetime * Month), citizen->ClothingTimer);
    citizen->OnMessage(CitizenComponent::MessagePleasant, nullptr, 0, 0);
    // An exact comparison, so it also shows that warming, tools, remedy and lesson left no
    // happiness event behind.
    EXPECT_EQ(static_cast<uint32_t>(CitizenComponent::HappinessClothed | CitizenComponent::HappinessPleasant),
              citizen->HappinessEvents);
    citizen->OnMessage(99, nullptr, 0, 0);
    // Taking up a work counts as being busy for health at once, but not yet as having worked for
    // happiness. The unknown id 99 before it must simply be ignored.
    citizen->SetCurrentWork(7, nullptr);
    EXPECT_EQ(7, citizen->CurrentWorkId);
    EXPECT_NE(0u, citizen->HealthFactors & CitizenComponent::HealthBusy);
    EXPECT_EQ(0u, citizen->HappinessEvents & CitizenComponent::HappinessWorked);
}

TEST_F(CitizenLife, AHomeTakesTheFamilyAndTheHomeQueriesReadItsStock)
{
    // The whole map is made flat so that CanReach depends on the house and the citizen, not on the
    // terrain in between.
    for (int32_t tile = 0; tile < NatureMapSize * NatureMapSize; ++tile)
        map->SetTileType(tile, TileMap::FlatGround);
    ComponentEntity* house = House(2);
    house->GetComponent<MapComponent>()->SetRect(10, 10, 1, 1, 0);
    ResidenceComponent& residence = *house->GetComponent<ResidenceComponent>();
    CitizenComponent* mother = Citizen(5.0f, CitizenComponent::Female);
    CitizenComponent* child = Citizen(1.0f);
    child->SetParent(mother);
    // Only the mother is given the home, in slot 1. Her child follows, which makes two members but
    // still one occupied slot.
    mother->SetHome(house, 1);
    EXPECT_EQ(house, child->Home.Get());
    EXPECT_EQ(2, residence.GetMemberCount(1));
    EXPECT_EQ(1, residence.GetOccupiedSlots());
    EXPECT_FALSE(mother->HasEnoughFood());
    EXPECT_TRUE(mother->CanReach(house));
    Tick(child, 1.0f);
    EXPECT_EQ(house, child->Home.Get());
    // Destroying the house must clear the home of each member, or they would keep pointing at a
    // removed entity.
    entities->DestroyEntity(house);
    EXPECT_EQ(nullptr, mother->Home.Get());
    EXPECT_EQ(nullptr, child->Home.Get());
}

TEST_F(CitizenLife, TheSavedRecordComesBackAndOlderOrDamagedRecordsReadSafely)
{
    ComponentDescription* bread = Food(RawMaterialDescription::FoodGroup1);
    CitizenComponent* citizen = Citizen(4.0f, CitizenComponent::Female);
    citizen->Diet.Add(Object::ExternalPtr<ComponentDescription>(bread));
    // The repeated bytes are markers: they are easy to find in the saved record, where the tests
    // below cut them out. Each marker must occur only once there.
    citizen->ToolGrade = 0x3C3C3C3C;
    // Clothes that last five years keep their time whole.
    values->ClothingLifetime = 60.0f;
    citizen->GiveClothing(false);
    const System::Time clothed = citizen->ClothingTimer;
    ASSERT_GT(clothed, System::Time(CitizenComponent::LongestStoredTimerSeconds));
    // Set after GiveClothing, which would overwrite the marker with a real clothing kind.
    citizen->ClothingKind = 0x2D2D2D2D;
    // The cast selects the Time constructor that takes a whole count, as opposed to seconds in a
    // float, so the exact bytes end up in the record.
    citizen->SchoolTime = System::Time(static_cast<int64_t>(0x5A5A5A5A));
    citizen->HappinessTimer = System::Time(static_cast<int64_t>(0x0123456789AB));  // longer than a year
    // Years since birth without a work: taken whole.
    citizen->AccidentTimer = System::Time(static_cast<int64_t>(0x0A6B6B6B6B6B));
    citizen->Hunger = 12.0f;
    const Bytes saved = SaveEntity(citizen->entity);

    ComponentEntity* read = nullptr;
    ASSERT_TRUE(LoadEntity(saved, read));
    CitizenComponent* back = read->GetComponent<CitizenComponent>();
    EXPECT_EQ(citizen->Name, back->Name);
    EXPECT_EQ(12.0f, back->Hunger);
    EXPECT_EQ(0x3C3C3C3C, back->ToolGrade);
    EXPECT_EQ(0x2D2D2D2D, back->ClothingKind);
    EXPECT_EQ(System::Time(static_cast<int64_t>(0x5A5A5A5A)), back->SchoolTime);
    // This timer is limited when it is read, while the clothing and accident timers beside it come
    // back whole, although they are longer than the limit or set far from it.
    EXPECT_EQ(System::Time(CitizenComponent::LongestStoredTimerSeconds), back->HappinessTimer);
    EXPECT_EQ(clothed, back->ClothingTimer);
    EXPECT_EQ(System::Time(static_cast<int64_t>(0x0A6B6B6B6B6B)), back->AccidentTimer);
    ASSERT_EQ(1, back->Diet.GetCount());
    EXPECT_EQ(bread, back->Diet[0].Get());
    EXPECT_EQ(values, back->Description.Get());
    delete read;

    // Version 3 has no accident timer, version 2 no school time, version 0 neither the clothing kind nor the tool
    // grade.
    Bytes third = saved;
    // Each older record is made from the next newer one, since an older version lacks all that
    // later ones added. The 8 given to Reversion matches the bytes cut: one 64-bit timer, or for
    // version 0 two 32-bit values.
    const size_t accidentTimer = Cut(third, static_cast<int64_t>(0x0A6B6B6B6B6B));
    ASSERT_NE(std::string::npos, accidentTimer);
    Reversion(third, accidentTimer, 3, 8);
    ASSERT_TRUE(LoadEntity(third, read));
    EXPECT_EQ(System::Time(), read->GetComponent<CitizenComponent>()->AccidentTimer);
    EXPECT_EQ(System::Time(static_cast<int64_t>(0x5A5A5A5A)), read->GetComponent<CitizenComponent>()->SchoolTime);
    delete read;
    Bytes second = third;
    const size_t schoolTime = Cut(second, static_cast<int64_t>(0x5A5A5A5A));
    ASSERT_NE(std::string::npos, schoolTime);
    Reversion(second, schoolTime, 2, 8);
    ASSERT_TRUE(LoadEntity(second, read));
    EXPECT_EQ(System::Time(), read->GetComponent<CitizenComponent>()->SchoolTime);
    EXPECT_EQ(0x2D2D2D2D, read->GetComponent<CitizenComponent>()->ClothingKind);
    delete read;
    Bytes first = second;
    ASSERT_NE(std::string::npos, Cut(first, 0x2D2D2D2D));
    // Cut after the clothing kind, so the position handed to Reversion is one in the final bytes.
    const size_t toolGrade = Cut(first, 0x3C3C3C3C);
    ASSERT_NE(std::string::npos, toolGrade);
    Reversion(first, toolGrade, 0, 8);
    ASSERT_TRUE(LoadEntity(first, read));
    EXPECT_EQ(CitizenComponent::NoTool, read->GetComponent<CitizenComponent>()->ToolGrade);
    EXPECT_EQ(CitizenComponent::InitialClothingKind, read->GetComponent<CitizenComponent>()->ClothingKind);
    EXPECT_EQ(CitizenComponent::PlainClothing, read->GetComponent<CitizenComponent>()->ClothingLevel);
    delete read;

    // A diet count beyond the bytes left: the count follows the happiness timer.
    Bytes counted = saved;
    // The happiness timer is written in full and limited only on reading, which is why its
    // original bytes can serve as the landmark here.
    const int64_t timer = 0x0123456789AB;
    size_t at = 0;
    while (at + 8 <= counted.size() && std::memcmp(counted.data() + at, &timer, 8) != 0)
        ++at;
    // Fails if the landmark was not found, and keeps the four bytes written at offset 8 inside the
    // record.
    ASSERT_LT(at + 12, counted.size());
    const int32_t many = 1 << 28;
    std::memcpy(counted.data() + at + 8, &many, 4);
    read = nullptr;
    EXPECT_FALSE(LoadEntity(counted, read));

    // A home that is no residence.
    ComponentEntity* shed = new ComponentEntity(Kind(L"Shed", {footprint}));
    entities->AddEntity(shed, ComponentDescription::NoUpdateGroup);
    citizen->Home = shed;
    // Saving such a citizen works, but loading must refuse it, because a home is expected to have
    // a residence component.
    EXPECT_FALSE(LoadEntity(SaveEntity(citizen->entity), read));
    citizen->Home = nullptr;
}
