/*
 * Simulates the life of one citizen from birth to death. Tick drives it: it advances the timers,
 * tests the causes of death, settles health and happiness by period, and lets an idle adult look
 * for work, a home and a partner. Messages and other methods leave bits in HealthFactors and
 * HappinessEvents, which UpdateHealth and UpdateHappiness later turn into levels. Links to homes,
 * workplaces, attendance buildings and relatives are held on both sides, so they have to change
 * through the methods here. Once Die returns true the entity is on its way out, and the caller
 * must return.
 */
#include "citizen/CitizenComponent.h"

#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "application/NameDatabase.h"
#include "application/Profession.h"
#include "application/Scenario.h"
#include "citizen/CharacterComponent.h"
#include "citizen/Disease.h"
#include "citizen/ResidenceComponent.h"
#include "economy/AttendanceComponent.h"
#include "economy/CemeteryComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/Work.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/InteractComponent.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "entity/RunningGame.h"
#include "entity/SpatialIndex.h"
#include "entity/StatusIconComponent.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/Scene.h"
#include "interface/tools/ToolController.h"
#include "io/Serializer.h"
#include "math/Vector4.h"
#include "system/Random.h"
#include "world/environment/Environment.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(CitizenComponent, Component);

namespace
{
    // A ring of dependants is walked at most this many steps: a longer one is damaged.
    constexpr int32_t CitizenRingWalkLimit = 65536;
    constexpr int32_t CitizenReachableTypes = static_cast<int32_t>(TileMap::WalkableTypes);
    constexpr const wchar_t* HeldItemNode = L"tool";
    constexpr int32_t CitizenFoodGroupCount = 4;
    constexpr uint32_t FoodGroupFlags[CitizenFoodGroupCount] = {RawMaterialDescription::FoodGroup1,
                                                         RawMaterialDescription::FoodGroup2,
                                                         RawMaterialDescription::FoodGroup3,
                                                         RawMaterialDescription::FoodGroup4};
    // Runs parallel to FoodGroupFlags: the factor at an index belongs to the food flag at the same
    // index, so both tables must keep the same order.
    constexpr uint32_t FoodGroupFactors[CitizenFoodGroupCount] = {
        CitizenComponent::HealthFoodGroup1, CitizenComponent::HealthFoodGroup2, CitizenComponent::HealthFoodGroup3,
        CitizenComponent::HealthFoodGroup4};

    // What one happiness event does to happiness at the next update.
    struct HappinessDelta
    {
        uint32_t bit;
        float delta;
    };
    // Bits without an entry here, such as HappinessWorked or HappinessHomeless, count in the point
    // total of UpdateHappiness instead. A bit is either set or not, so two buried relatives within
    // one period cost 2 in total, not 4.
    constexpr HappinessDelta HappinessDeltas[] = {
        {CitizenComponent::HappinessMournedUnburiedOld, -8.0f}, {CitizenComponent::HappinessMournedBuried, -2.0f},
        {CitizenComponent::HappinessMournedUnburied, -4.0f},    {CitizenComponent::HappinessChildBorn, 1.0f},
        {CitizenComponent::HappinessMarried, 1.0f},             {CitizenComponent::HappinessGraduated, 1.0f},
        {CitizenComponent::HappinessClothed, 1.0f},             {CitizenComponent::HappinessMovedOut, 1.0f},
        {CitizenComponent::HappinessPleasant, 0.5f},
    };
    constexpr float RemedyHealth = 0.5f;
    constexpr float VarietyHealth = 0.5f;
    constexpr float SufferingHealth = 1.0f;
    constexpr float IdleAdultHealth = 0.25f;
    // Compared with the number of food groups eaten, plus one for a remedy. Fewer can cost health,
    // more can earn some, and exactly this many does neither.
    constexpr int32_t FullVariety = 3;
    constexpr float HappinessStep = 0.5f;
    // The share of MaxHappiness that one point adds to the target: 4 points aim at half of it, 8
    // points at the whole.
    constexpr float HappinessPointShare = 0.125f;
    constexpr float WorkPoint = 1.0f;
    constexpr int32_t SharedHouseDivisor = 4;

    // Without a running game no flag is set, so the code that asks takes its ordinary path.
    uint32_t CitizenRuleFlags()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->ruleFlags : 0;
    }

    System::Time CitizenMonths(float months)
    {
        return System::Time(months * CitizenComponent::MonthSeconds);
    }

    // Calls the operation on every member of the ring that starts at first, in ring order, at most CitizenRingWalkLimit
    // members. The next member is taken before the call, which may unlink the current one.
    template <typename Operation>
    void ForEachInRing(CitizenComponent* first, Operation operation)
    {
        CitizenComponent* member = first;
        for (int32_t steps = 0; member != nullptr && steps < CitizenRingWalkLimit; ++steps)
        {
            CitizenComponent* next = member->NextSibling.Get();
            operation(member);
            // A ring of one names itself as next and ends after one call. A later member that
            // points at itself ends the walk too, where otherwise the step limit would have to.
            if (next == first || next == member)
                break;
            member = next;
        }
    }

    // A stored timer longer than a year is cut to a year, so that no tick catches up for ages.
    void BoundStoredTimer(System::Time& timer, const System::Time& longest)
    {
        if (timer > longest)
            timer = longest;
    }

    // The profession's name in its table; empty without one.
    System::String ProfessionText(const Profession* profession, const System::String& key)
    {
        if (profession == nullptr || profession->stringTable.IsNull())
            return System::String();
        return profession->stringTable->GetText(key);
    }
}

// Health and Happiness stay at 0 only until Initialize takes them from the description or Persist
// reads them.
CitizenComponent::CitizenComponent()
    : CurrentWorkId(NoWork),
      ClothingVariant(0),
      Gender(Female),
      Age(0.0f),
      LifeSpan(0.0f),
      Hunger(0.0f),
      Cold(0.0f),
      PregnancyTimer(0.0f),
      Health(0.0f),
      HealthFactors(0),
      Happiness(0.0f),
      HappinessEvents(0),
      ToolGrade(NoTool),
      ToolUses(0),
      Errand(0),
      HeldItemIndex(NoHeldItem),
      HeldItemHandle(-1),
      ClothingKind(InitialClothingKind),
      ClothingLevel(NoClothing),
      EducationPoints(0),
      WentToSchool(false),
      FamilySlot(0)
{
    ChangeFlags(Flags, 0);
}

CitizenComponent::~CitizenComponent()
{
    // The held item is the model's child while shown: it lets go before it goes.
    if (Graphics::Geometry* holder = HeldItem.GetParent())
        holder->Detach(&HeldItem);
}

// A shared default description answers for an entity without a CitizenDescription, so callers can
// use the reference without a test.
const CitizenDescription& CitizenComponent::GetValues() const
{
    static const CitizenDescription defaults;
    return Description.IsValid() ? *Description.Get() : defaults;
}

// The component's own description is tried first, then the one the entity's kind lists.
// Description must be set before Health and Happiness, because GetValues reads it.
void CitizenComponent::Initialize()
{
    CitizenDescription* values = Object::ExternalPtr<CitizenDescription>::Cast(description);
    if (values == nullptr && entity != nullptr && entity->componentDescription.IsValid())
        values = entity->componentDescription->GetDescription<CitizenDescription>();
    Description = Object::ExternalPtr<CitizenDescription>(values);
    Character = entity != nullptr ? entity->GetComponent<CharacterComponent>() : nullptr;
    StatusIcon = entity != nullptr ? entity->GetComponent<StatusIconComponent>() : nullptr;
    Health = GetValues().StartHealth;
    Happiness = GetValues().MaxHappiness;
}

// The town's list is what the searches for partners and homes and the count of singles in
// GiveBirth walk through, so a citizen missing from it does not exist for them.
void CitizenComponent::AddToWorld()
{
    if (TownManager* town = RunningGame::GetTownManager())
        town->AddCitizen(this);
}

// Cuts the citizen out of the buildings and relatives that name it. The home goes before the
// dependants: SetHome takes the children out of the house too, and those a spouse takes over get
// the spouse's home in AddDependant. The town's list is left at the very end, after the events
// have been posted.
void CitizenComponent::RemoveFromWorld()
{
    HideHeldItem();
    LeaveSchool(false);
    for (Object::InternalPtr<AttendanceComponent>* place : {&Hospital, &SocialPlace})
    {
        if (AttendanceComponent* building = place->Get())
            building->RemoveAttendee(this);
        *place = nullptr;
    }
    SetHome(nullptr, -1);
    if (CitizenComponent* parent = Parent.Get())
        parent->RemoveDependant(this);
    // Every dependant leaves the ring: to the spouse, on its own when grown up, or in death. While deaths are off a
    // young dependant goes its own way like a grown-up one, so that no ring keeps a parent that is gone.
    CitizenComponent* spouse = Spouse.Get();
    const float adultAge = GetValues().AdultAge;
    for (int32_t steps = 0; FirstDependant.Get() != nullptr && steps < CitizenRingWalkLimit; ++steps)
    {
        CitizenComponent* child = FirstDependant.Get();
        RemoveDependant(child);
        // Stops on a ring that did not shrink, which would otherwise hand on the same child again
        // and again.
        if (FirstDependant.Get() == child)
            break;
        // AddDependant also moves the child into the spouse's home, so an orphan of one parent
        // keeps a place to live if the spouse has one.
        if (spouse != nullptr && spouse != child)
            spouse->AddDependant(child);
        else if (child->Age > adultAge || !child->Die(DeathNoCarer, System::String()))
            child->LeaveSchool(false);
    }
    FirstDependant = nullptr;
    // With the link cleared the widowed spouse can marry again, since AdultStep looks only at
    // citizens without a Spouse.
    if (spouse != nullptr && spouse->Spouse.Get() == this)
        spouse->Spouse = nullptr;
    Spouse = nullptr;
    if (ComponentEntity* workplace = Workplace.Get())
    {
        // The place is given up before the search, so that this citizen no longer counts among the
        // workers while a replacement is sought.
        SetWorkplace(nullptr);
        TownManager* town = RunningGame::GetTownManager();
        const ProfessionList* professions = RunningGame::GetProfessions();
        const ::Profession* laborer = professions != nullptr ? professions->laborer.Get() : nullptr;
        CitizenComponent* replacement = nullptr;
        // A lost laborer is not replaced, so its loss is always posted as EventWorkerLost.
        if (town != nullptr && Profession.Get() != laborer)
            replacement = town->FindReplacementWorker(workplace, Profession.Get());
        // The event is posted by the replacement, under its own name and title, and carries the
        // name of the citizen it follows as its text.
        if (replacement != nullptr)
            replacement->PostEvent(EventWorkerReplaced, EventLog::KindNotice, Name);
        else
            PostEvent(EventWorkerLost, EventLog::KindNotice, System::String());
    }
    if (ToolController* tools = ToolController::GetCurrent())
        tools->ForgetEntity(entity);
    if (TownManager* town = RunningGame::GetTownManager())
        town->RemoveCitizen(this);
}

// Rebuilds what the stored block does not hold: the entry in the town's list, the model's scale
// and the scene object of the held item. The links to the character and the status icon are
// searched for only where they came back empty.
void CitizenComponent::AfterLoad()
{
    if (Character.Get() == nullptr && entity != nullptr)
        Character = entity->GetComponent<CharacterComponent>();
    if (StatusIcon.Get() == nullptr && entity != nullptr)
        StatusIcon = entity->GetComponent<StatusIconComponent>();
    if (TownManager* town = RunningGame::GetTownManager(); town != nullptr && !town->HasCitizen(this))
        town->AddCitizen(this);
    ApplyScale();
    // ShowHeldItem hides the old item first, which resets HeldItemIndex. The index is passed by
    // value, so it survives that reset.
    if (HeldItemIndex != NoHeldItem)
        ShowHeldItem(HeldItemIndex);
}

// ---------------------------------------------------------------------------------------------------------------------
// Saving

namespace
{
    // Whether the kind lists the description of a residence: a citizen's home must be one. The kind is the first
    // thing an entity's record holds, so it is known even while the entity itself is being read.
    bool IsResidenceKind(const ComponentEntity* home)
    {
        if (home == nullptr || home->componentDescription.IsNull())
            return false;
        const ComponentDescription& kind = *home->componentDescription.Get();
        for (int32_t i = 0; i < kind.descriptions.GetCount(); ++i)
        {
            const Description* part = kind.descriptions[i].Get();
            if (part != nullptr && part->GetComponentType() == ResidenceComponent::TypeId())
                return true;
        }
        return false;
    }

    // Whether the slot is one of the home's: the kind's residence values give their number (a kind whose residence
    // has no values of its own sets it at run time, so only a negative slot is known to be outside).
    bool IsSlotOf(const ComponentEntity* home, int32_t slot)
    {
        const ResidenceDescription* values = ResidenceDescription::Of(home);
        return slot >= 0 && (values == nullptr || slot < values->FamilySlots);
    }
}

// The order of the calls is the stored layout for both reading and writing, so no call may move,
// and a new field needs a new block version and a test like the one for ToolGrade. After a read
// the home is checked and several values are brought into range; a write returns before that.
void CitizenComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const int32_t version = serializer.GetVersion();
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    serializer.Serialize(Name);
    serializer.Serialize(Gender);
    // The order of the pointers in this list is part of the stored layout, as it is for the family
    // links further down.
    for (float* value : {&Age, &LifeSpan, &Hunger, &Cold, &PregnancyTimer, &Health})
        serializer.Serialize(*value);
    serializer.Serialize(HealthFactors);
    HealthTimer.Serialize(serializer);
    DiseaseTimer.Serialize(serializer);
    Disease.Serialize(serializer);
    IllnessTimer.Serialize(serializer);
    SpreadTimer.Serialize(serializer);
    serializer.Serialize(Happiness);
    serializer.Serialize(HappinessEvents);
    HappinessTimer.Serialize(serializer);
    serializer.SerializeArray(Diet);
    Profession.Serialize(serializer);
    serializer.Serialize(ToolUses);
    serializer.Serialize(HeldItemIndex);
    if (version >= BlockVersionToolGrade)
        serializer.Serialize(ToolGrade);
    serializer.Serialize(ClothingLevel);
    ClothingTimer.Serialize(serializer);
    if (version >= BlockVersionClothingKind)
        serializer.Serialize(ClothingKind);
    serializer.Serialize(Errand);
    serializer.Serialize(CurrentWorkId);
    Home.Serialize(serializer);
    serializer.Serialize(FamilySlot);
    for (Object::InternalPtr<CitizenComponent>* link : {&Spouse, &Parent, &FirstDependant, &NextSibling, &PrevSibling})
        link->Serialize(serializer);
    Workplace.Serialize(serializer);
    AccidentProfession.Serialize(serializer);
    School.Serialize(serializer);
    serializer.Serialize(EducationPoints);
    if (version >= BlockVersionSchoolTime)
        SchoolTime.Serialize(serializer);
    serializer.Serialize(WentToSchool);
    Hospital.Serialize(serializer);
    SocialPlace.Serialize(serializer);
    Character.Serialize(serializer);
    StatusIcon.Serialize(serializer);
    Description.Serialize(serializer);
    serializer.Serialize(ClothingVariant);
    // A block from before this field starts the accident time at zero instead of keeping whatever
    // the member held.
    if (version >= BlockVersionAccidentTimer)
        AccidentTimer.Serialize(serializer);
    else
        AccidentTimer = System::Time();
    if (!reading)
        return;
    // FamilySlot is handed to the residence in calls such as RemoveCitizen and IsSlotFull, so a
    // pair that does not fit fails the read before it can get there. A homeless citizen passes
    // with any slot.
    if (Home.Get() != nullptr && (!IsResidenceKind(Home.Get()) || !IsSlotOf(Home.Get(), FamilySlot)))
        serializer.SetFailed();
    if (serializer.HasFailed())
        return;
    // The accident timer runs from birth to the first work and is only a chance: it is taken whole.
    for (System::Time* timer : {&HealthTimer, &DiseaseTimer, &IllnessTimer, &SpreadTimer, &HappinessTimer, &SchoolTime})
        BoundStoredTimer(*timer, System::Time(LongestStoredTimerSeconds));
    // Clothing lasts its lifetime, which may be longer than a year.
    BoundStoredTimer(ClothingTimer, std::max(System::Time(LongestStoredTimerSeconds),
                                             CitizenMonths(GetValues().ClothingLifetime)));
    // Every stored value other than Female becomes Male, so that the partner search, which
    // compares the two for inequality, knows only two values.
    Gender = Gender == Female ? Female : Male;
    // The level indexes ColdRate, which has one entry for each clothing level.
    ClothingLevel = std::clamp(ClothingLevel, 0, CitizenDescription::ClothingLevelCount - 1);
    ClothingVariant &= ClothingVariantMask;
    // No scene object exists for the item yet. With -1 HideHeldItem leaves the scene alone, and
    // AfterLoad creates the object from HeldItemIndex.
    HeldItemHandle = -1;
}

// ---------------------------------------------------------------------------------------------------------------------
// The tick

void CitizenComponent::Tick(const System::Time& elapsed)
{
    // Without a description of its own the citizen neither ages, hungers nor dies, even though
    // GetValues could supply defaults.
    if (Description.IsNull())
        return;
    const CitizenDescription& values = *Description.Get();
    const uint32_t rules = CitizenRuleFlags();
    const float seconds = elapsed.AsSeconds();

    // Taken before Age grows, to catch the one tick in which the citizen crosses AdultAge. Leaving
    // school also makes an adult, but that happens in AttendLesson, which posts its own event.
    const bool wasAdult = IsAdult();
    Age += seconds * values.AgingRate;
    HealthTimer += elapsed;
    HappinessTimer += elapsed;
    AccidentTimer += elapsed;
    DiseaseTimer += elapsed;
    // AttendLesson compares this time with MaxSchoolYears, so it must run only while the citizen
    // is at school.
    if (IsStudent())
        SchoolTime += elapsed;
    // Runs down from ClothingLifetime, and below zero the clothing is worn out. A citizen without
    // clothing comes through here again whenever time passes, and its timer is put back to 0.
    ClothingTimer -= elapsed;
    if (ClothingTimer < System::Time())
    {
        ClothingLevel = NoClothing;
        ClothingTimer = System::Time();
    }

    if (!wasAdult && IsAdult())
    {
        // A citizen that has been to school simply comes of age. Any other tries to enrol now: if
        // a school takes it, School is set, IsAdult turns false again and the adult's steps wait
        // until it has left school.
        if (WentToSchool)
            PostEvent(EventCameOfAge, EventLog::KindLogged, System::String());
        else
            PostEvent(EnrolInSchool() ? EventBecameStudent : EventCameOfAge, EventLog::KindLogged, System::String());
    }
    if ((rules & GameLoop::RuleEducated) != 0 && (IsAdult() || IsStudent()))
        EducationPoints = std::max(EducationPoints, values.FullEducation);
    // A patient's hunger and cold are wiped before this tick's share is added below, so they stay
    // near zero and cannot build up to a death.
    if (IsSick() && Hospital.Get() != nullptr)
    {
        Hunger = 0.0f;
        Cold = 0.0f;
    }

    // HungerRate is an amount for a year, while ColdRate is one for a month. At a HungerRate of 2,
    // half of YearSeconds adds 1 to Hunger.
    if ((rules & GameLoop::RuleNoHunger) != 0)
        Hunger = 0.0f;
    else
        Hunger += seconds * values.HungerRate / YearSeconds;

    if ((rules & GameLoop::RuleNoCold) != 0)
        Cold = 0.0f;
    else
    {
        const GameLoop* game = GameLoop::Get();
        const Environment* environment = game != nullptr ? game->environment : nullptr;
        // Cold builds up only below ColdTemperature, at the rate of the clothing worn. At or above
        // it, or without an environment, Cold drops to 0 at once instead of fading.
        if (environment != nullptr && environment->GetTemperature() < values.ColdTemperature)
        {
            const int32_t level = std::clamp(ClothingLevel, 0, CitizenDescription::ClothingLevelCount - 1);
            Cold += seconds * values.ColdRate[level] / MonthSeconds;
        }
        else
            Cold = 0.0f;
    }

    // RollWorkAccident only marks the profession; the death follows here. If Die refuses, the mark
    // stays and is tried again on the next tick.
    if (const ::Profession* accident = AccidentProfession.Get())
    {
        if (Die(DeathAccident, ProfessionText(accident, accident->thirdText)))
            return;
    }
    // Hunger is capped at its limit, and the death waits until no action is queued, so a citizen
    // that is still busy, perhaps on its way to food, can finish first. Cold works the same way
    // below.
    if (Hunger >= values.HungerMax)
    {
        Hunger = values.HungerMax;
        if (!IsBusy() && Die(DeathStarvation, System::String()))
            return;
    }
    if (Cold >= values.ColdMax)
    {
        Cold = values.ColdMax;
        if (!IsBusy() && Die(DeathFreezing, System::String()))
            return;
    }
    // Unlike hunger and cold, old age and disease do not wait for the queued actions to end.
    if (Age >= LifeSpan && Die(DeathOldAge, System::String()))
        return;
    // A false result means that the illness has run out and ended badly. Disease is still set at
    // that point, so its name can go into the event.
    if (!UpdateDisease(elapsed) &&
        Die(DeathDisease, Disease.IsValid() ? Disease->GetName() : System::String()))
        return;
    if (IsSick())
    {
        // Infect has already tried to find a hospital. The attempt is repeated on each tick of the
        // illness until one takes the citizen.
        HappinessEvents |= HappinessSuffering;
        if (Hospital.Get() == nullptr)
            JoinHospital();
    }
    if (SocialPlace.Get() == nullptr)
        JoinSocialPlace();

    // Both levels are read once, after the deaths have been ruled out, and serve the icons as well
    // as the two sets of bits below.
    const bool veryHungry = IsVeryHungry();
    const bool veryCold = IsVeryCold();
    SetIcon(IconHomeless, Home.Get() == nullptr);
    SetIcon(IconVeryHungry, veryHungry);
    SetIcon(IconVeryCold, veryCold);
    // A citizen whose profession works without a workplace never shows the jobless icon, even when
    // it has none.
    const bool prioritized = Profession.IsValid() && Profession->worksWithoutWorkplace;
    SetIcon(IconJobless, !prioritized && Workplace.Get() == nullptr);
    SetIcon(IconSick, IsSick());
    if (veryHungry)
    {
        HealthFactors |= HealthVeryHungry;
        HappinessEvents |= HappinessSuffering;
    }
    if (veryCold)
    {
        HealthFactors |= HealthVeryCold;
        HappinessEvents |= HappinessSuffering;
    }

    // A long tick can settle several periods, and the period must be above zero for the loop to
    // end. The first pass normally clears HealthFactors, so a further pass in the same tick finds
    // no busy bit and charges an adult IdleAdultHealth.
    const System::Time healthPeriod = CitizenMonths(values.HealthPeriod);
    while (HealthTimer > healthPeriod)
    {
        HealthTimer -= healthPeriod;
        UpdateHealth();
    }
    const System::Time happinessPeriod = CitizenMonths(values.HappinessPeriod);
    while (HappinessTimer > happinessPeriod)
    {
        HappinessTimer -= happinessPeriod;
        UpdateHappiness();
    }

    // Home, workplace and partner are sought only while no action is queued. Levels, illness and
    // pregnancy go on regardless.
    const bool idle = !IsBusy();
    // A home that has been cut off is given up, and SetHome takes the dependants out with the
    // citizen.
    if (idle && Home.Get() != nullptr && !CanReach(Home.Get()))
        SetHome(nullptr, -1);
    const CitizenComponent* parent = Parent.Get();
    // SetHome on a parent normally carries the children along. This catches a child that lost its
    // home on its own, for example because it could not reach it for a while, and lets it return
    // once it can.
    if (idle && !IsAdult() && Home.Get() == nullptr && parent != nullptr && parent->Home.Get() != nullptr &&
        CanReach(parent->Home.Get()))
        SetHome(parent->Home.Get(), parent->FamilySlot);
    if (idle && IsAdult())
        AdultStep();
    if (Gender == Female && IsAdult())
        PregnancyStep(seconds);
}

// Settles one health period from the bits gathered since the last. A good diet helps only a
// citizen that was also busy, a poor one hurts, and great hunger and great cold each cost a full
// point, so suffering both costs 2.
void CitizenComponent::UpdateHealth()
{
    const CitizenDescription& values = GetValues();
    if ((CitizenRuleFlags() & GameLoop::RuleNoHealth) != 0)
    {
        Health = values.MaxHealth;
        return;
    }
    const bool remedy = (HealthFactors & HealthRemedy) != 0;
    const bool ate = (HealthFactors & HealthAte) != 0;
    const bool busy = (HealthFactors & HealthBusy) != 0;
    // A remedy counts like one more food group: three groups and a remedy make 4, which is more
    // than FullVariety and earns the bonus if the citizen ate and was busy.
    const int32_t k = std::popcount(HealthFactors & HealthFoodGroups) + (remedy ? 1 : 0);
    if (ate && busy && k > FullVariety)
        Health += VarietyHealth;
    // The loss shrinks with each group: one group costs two thirds of a point, two cost one third
    // and three cost nothing. A remedy waives the loss altogether.
    if (ate && !remedy && k < FullVariety)
        Health -= 1.0f - static_cast<float>(k) / static_cast<float>(FullVariety);
    if ((HealthFactors & HealthVeryHungry) != 0)
        Health -= SufferingHealth;
    if ((HealthFactors & HealthVeryCold) != 0)
        Health -= SufferingHealth;
    if (!busy && IsAdult())
        Health -= IdleAdultHealth;
    Health = std::clamp(Health, 0.0f, values.MaxHealth);
    HealthFactors = 0;
}

// Works in two stages. Single events shift Happiness at once, then the living conditions are added
// up as points that set a target, and Happiness takes one step towards it. With a MaxHappiness of
// 5, 4 points give a target of 4 * 0.125 * 5 = 2.5, so a citizen at 3.5 goes to 3.
void CitizenComponent::UpdateHappiness()
{
    const CitizenDescription& values = GetValues();
    for (const HappinessDelta& event : HappinessDeltas)
    {
        if ((HappinessEvents & event.bit) != 0)
            Happiness += event.delta;
    }
    Happiness = std::clamp(Happiness, 0.0f, values.MaxHappiness);

    float points = 0.0f;
    // These three bits name hardships, so a point is earned for each one that is not set.
    for (uint32_t bit : {HappinessUnsupplied, HappinessHomeless, HappinessSuffering})
        points += (HappinessEvents & bit) == 0 ? 1.0f : 0.0f;
    // The work term counts every citizen that worked in its own profession in the period alike.
    if ((HappinessEvents & HappinessWorked) != 0)
        points += WorkPoint;
    // The variety counts only if the citizen ate in this period, and a count between the two
    // limits changes nothing. Diet is not cleared here, so foods from earlier periods count as
    // well.
    if ((HappinessEvents & HappinessAte) != 0)
    {
        const int32_t foods = Diet.GetCount();
        if (foods <= values.DietVarietyLow)
            points -= 1.0f;
        else if (foods >= values.DietVarietyHigh)
            points += 1.0f;
    }
    const TileMap* map = RunningGame::GetTileMap();
    const ResidenceComponent* residence = GetResidence();
    const int32_t homeTile = Home.Get() != nullptr ? GetEntityTile(Home.Get()) : -1;
    // A homeless citizen has the tile -1 and gets no points for coverage.
    if (map != nullptr && homeTile >= 0 && homeTile < map->GetSize() * map->GetSize())
    {
        int32_t covered = 0;
        for (int32_t kind = TileMap::FirstHappinessCoverage; kind < TileMap::HappinessSourceKinds; ++kind)
            covered += map->GetCoverage(homeTile, kind) > 0 ? 1 : 0;
        // The loop counts a kind once however strong its coverage is, while the value of
        // OtherHappinessCoverage is subtracted in full. If 3 kinds cover the home and that value
        // is 2, 1 remains; the result never drops below 0.
        covered = std::max(0, covered - map->GetCoverage(homeTile, TileMap::OtherHappinessCoverage));
        // The division drops the remainder, so in a house with several family slots fewer than
        // four covered kinds are worth nothing.
        if (residence != nullptr && residence->GetFamilySlots() > 1)
            covered /= SharedHouseDivisor;
        points += static_cast<float>(covered);
    }
    if (SocialPlace.Get() != nullptr)
        points += 1.0f;

    const float target = points * HappinessPointShare * values.MaxHappiness;
    // The step is not shortened to the distance left, so Happiness can swing around its target:
    // with a target of 2.6 it goes from 2.5 to 3 and at the next update back to 2.5.
    if (Happiness < target)
        Happiness += HappinessStep;
    else if (Happiness > target)
        Happiness -= HappinessStep;
    Happiness = std::clamp(Happiness, 0.0f, values.MaxHappiness);
    HappinessEvents = 0;
}

// Eats unit by unit until the hunger is gone or the source has no food left. Each unit takes 1 off
// Hunger, so a hunger of 2.3 uses three units and passes 1.3 and 0.3 on its way to 0.
void CitizenComponent::EatFrom(ComponentEntity* source)
{
    if (source == nullptr || !(Hunger > 0.0f))
        return;
    StorageComponent* storage = source->GetComponent<StorageComponent>();
    TownManager* town = RunningGame::GetTownManager();
    while (Hunger > 0.0f && storage != nullptr)
    {
        // The food is picked anew for each unit, so one meal can mix several foods and fill
        // several groups.
        ComponentDescription* food = PickStoredResource(source, SupplyFood);
        if (food == nullptr)
            break;
        HappinessEvents |= HappinessAte;
        // Diet holds each kind of food once, because its length is what UpdateHappiness reads as
        // variety.
        bool known = false;
        for (int32_t i = 0; i < Diet.GetCount() && !known; ++i)
            known = Diet[i].Get() == food;
        if (!known)
            Diet.Add(Object::ExternalPtr<ComponentDescription>(food));
        // The unit leaves the storage and is booked as used in the same step, so the town's
        // figures follow what was really eaten here.
        storage->RemoveAmount(food, 1);
        if (town != nullptr)
            town->AddUsed(food, 1);
        // The first unit since the bits were last cleared starts the food groups from nothing.
        // Later units, also those of another meal in the same period, add their groups to it.
        if ((HealthFactors & HealthAte) == 0)
            HealthFactors = (HealthFactors & ~static_cast<uint32_t>(HealthFoodGroups)) | HealthAte;
        const uint32_t flags = StorageComponent::FlagsOf(food);
        for (int32_t group = 0; group < CitizenFoodGroupCount; ++group)
        {
            if ((flags & FoodGroupFlags[group]) != 0)
                HealthFactors |= FoodGroupFactors[group];
        }
        Hunger = std::max(0.0f, Hunger - 1.0f);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Death and events

bool CitizenComponent::Die(int32_t cause, const System::String& text)
{
    // False means that the citizen lives on and the caller has to carry on with it. This rule is
    // the only thing that refuses a death.
    if ((CitizenRuleFlags() & GameLoop::RuleTutorialCitizens) != 0)
        return false;
    Math::Vector3 position;
    // The search for a cemetery starts at the door of the home if it has a use point, otherwise
    // where the citizen stands.
    const InteractComponent* door = Home.Get() != nullptr ? Home->GetComponent<InteractComponent>() : nullptr;
    if (door != nullptr && door->GetUsePointCount() > 0)
        position = door->GetPoint(InteractDescription::UsePoint, 0, nullptr);
    else if (const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr)
        position = model->transform.Offset();
    const TileMap* map = RunningGame::GetTileMap();
    const int32_t tile = map != nullptr ? map->GetTileIndex(position) : -1;
    TownManager* town = RunningGame::GetTownManager();
    // A cemetery with a free plot spares the relatives the harsher mourning of an unburied death.
    CemeteryComponent* cemetery = town != nullptr ? town->FindNearestCemetery(tile) : nullptr;
    uint32_t mourning = HappinessMournedBuried;
    // Without a cemetery a death from old age costs each mourner 8 happiness and any other death
    // 4, against 2 when one is found.
    if (cemetery == nullptr)
        mourning = cause == DeathOldAge ? HappinessMournedUnburiedOld : HappinessMournedUnburied;
    else if (const int32_t plot = cemetery->FindFreePlot(); plot != CemeteryComponent::NoPlot)
        cemetery->PlaceTombstone(cemetery->plots[plot]);
    // Mourning needs the family links, and the event needs the name and title, so both come before
    // the entity is destroyed.
    Mourn(mourning);
    PostEvent(cause, EventLog::KindNotice, text);
    if (entity != nullptr && entity->manager != nullptr)
        entity->manager->DestroyEntity(entity);
    return true;
}

// Reaches the parent, the spouse and the children in both partners' rings, but not the siblings.
// Only the bit is set now; the loss itself comes at each relative's next UpdateHappiness.
void CitizenComponent::Mourn(uint32_t bit)
{
    if (CitizenComponent* parent = Parent.Get())
        parent->HappinessEvents |= bit;
    if (CitizenComponent* spouse = Spouse.Get())
    {
        spouse->HappinessEvents |= bit;
        ForEachInRing(spouse->FirstDependant.Get(), [bit](CitizenComponent* child) { child->HappinessEvents |= bit; });
    }
    ForEachInRing(FirstDependant.Get(), [bit](CitizenComponent* child) { child->HappinessEvents |= bit; });
}

// Decides whether the work in hand ends in an accident, and marks the profession if so. Nothing
// dies here: Tick acts on the mark later, so the caller still has a living citizen after a true
// result.
bool CitizenComponent::RollWorkAccident()
{
    if ((CitizenRuleFlags() & GameLoop::RuleTutorialCitizens) != 0)
        return false;
    // An accident that is already marked is reported again without another roll.
    if (AccidentProfession.IsValid())
        return true;
    WorkManager* works = RunningGame::GetWorkManager();
    System::Random* random = RunningGame::GetRandom();
    // Only work from the work manager can cause an accident. A personal task leaves a negative id
    // and stops here.
    if (CurrentWorkId < 0 || works == nullptr || random == nullptr)
        return false;
    Work* work = works->GetWork(CurrentWorkId);
    ::Profession* profession = work != nullptr ? work->GetProfession() : nullptr;
    if (profession == nullptr)
        return false;
    EventChance chance;
    // How likely an accident is depends on the profession of the work being done, which need not
    // be the citizen's own.
    chance.years = profession->factor1;
    chance.factor = profession->factor2;
    if (!RollEventChance(AccidentTimer, chance, *random))
        return false;
    AccidentProfession = Object::ExternalPtr<::Profession>(profession);
    return true;
}

// A newborn already holds the laborer profession, so only an adult is titled by its Profession.
// The others take their title from the profession list, and a missing list or entry gives an empty
// one.
System::String CitizenComponent::GetTitle() const
{
    const ProfessionList* list = RunningGame::GetProfessions();
    const ::Profession* title = nullptr;
    if (IsAdult())
        title = Profession.Get();
    else if (list != nullptr)
        title = IsStudent() ? list->sick.Get() : list->child.Get();
    return title != nullptr ? ProfessionText(title, title->name) : System::String();
}

// The title is worked out at this moment, so a caller that changes the citizen's age group, school
// or profession must do so first. Without an event log the event is dropped.
void CitizenComponent::PostEvent(int32_t type, int32_t kind, const System::String& text)
{
    const GameLoop* game = GameLoop::Get();
    if (game == nullptr || game->eventLog == nullptr)
        return;
    game->eventLog->AddEvent(type, kind, entity, Name, GetTitle(), text);
}

// ---------------------------------------------------------------------------------------------------------------------
// Messages and what the town gives

void CitizenComponent::OnMessage(int32_t message, ComponentEntity* sender, int32_t first, int32_t)
{
    switch (message)
    {
    case MessageWarmUp:
    {
        // The warmth is tested when the message arrives, so a house that has gone cold in the
        // meantime leaves Cold as it was.
        const ResidenceComponent* residence = sender != nullptr ? sender->GetComponent<ResidenceComponent>() : nullptr;
        if (residence != nullptr && residence->IsWarm())
            Cold = 0.0f;
        break;
    }
    case MessageTool:
        ReceiveTool(first);
        break;
    case MessageEat:
        EatFrom(sender);
        break;
    case MessageRemedy:
        // The bit also waives the loss for a poor diet and keeps NeedsRemedy false until the next
        // health update. Health may pass MaxHealth here and is brought back by that update.
        HealthFactors |= HealthRemedy;
        Health += RemedyHealth;
        break;
    case MessageLesson:
        AttendLesson();
        break;
    case MessageTreatment:
        // A treatment shortens the illness, which brings its outcome closer but does not decide
        // it. That is left to ResolveDisease.
        if (IsSick())
            IllnessTimer -= CitizenMonths(GetValues().TreatmentMonths);
        break;
    case MessagePlainClothing:
    case MessageWarmClothing:
        GiveClothing(message == MessageWarmClothing);
        break;
    case MessagePleasant:
        HappinessEvents |= HappinessPleasant;
        break;
    default:
        break;
    }
}

// Any task counts as being busy for the health update, but HappinessWorked needs a real work id
// whose profession is the citizen's own.
void CitizenComponent::SetCurrentWork(int32_t workId, ::Profession* profession)
{
    HealthFactors |= HealthBusy;
    CurrentWorkId = workId;
    Errand = 0;
    if (workId >= 0 && profession != nullptr && profession == Profession.Get())
        HappinessEvents |= HappinessWorked;
}

// New clothing always gets the full lifetime; whatever was left of the old is not added.
void CitizenComponent::GiveClothing(bool warm)
{
    ClothingKind = warm ? WarmClothing : PlainClothing;
    ClothingLevel = ClothingKind;
    ClothingTimer = CitizenMonths(GetValues().ClothingLifetime);
    HappinessEvents |= HappinessClothed;
}

// The amount serves twice, as uses added to those left and as the grade. A tool of 100 given to a
// citizen with 20 uses left makes 120 uses at grade 100.
void CitizenComponent::ReceiveTool(int32_t amount)
{
    ToolUses += amount;
    ToolGrade = amount;
    SetIcon(IconNeedsTool, false);
}

void CitizenComponent::SetIcon(int32_t icon, bool on)
{
    if (StatusIconComponent* icons = StatusIcon.Get())
        icons->SetStatus(icon, on);
}

// ---------------------------------------------------------------------------------------------------------------------
// Setting up, family, home and work

void CitizenComponent::Setup(const Math::Vector3& position, int32_t gender, bool child, float age, bool educated,
                             CitizenComponent* parent, ::Profession* profession)
{
    // The order of the steps counts: Gender must be known before the name is drawn, and
    // ClothingVariant before the scale is set, because the scale's fourth component carries it.
    const CitizenDescription& values = GetValues();
    ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    if (model != nullptr)
    {
        model->SetModel(gender == Female ? FemaleModelSet : MaleModelSet, 0);
        model->SetTransform(position, 0.0f);
    }
    Gender = gender == Female ? Female : Male;
    System::Random* random = RunningGame::GetRandom();
    if (random != nullptr)
    {
        // The draws come from the game's shared generator, so adding, dropping or moving one
        // changes the random results that follow it.
        Name = GenerateCitizenName(*random, Gender == Female);
        const uint32_t first = random->Rand();
        ClothingVariant = static_cast<int32_t>((first + random->Rand()) & ClothingVariantMask);
    }
    // A citizen set up as educated has the full points and the mark of having been to school, so
    // Tick will not enrol it when it comes of age.
    WentToSchool = educated || (CitizenRuleFlags() & GameLoop::RuleEducated) != 0;
    EducationPoints = WentToSchool ? values.FullEducation : 0;
    Age = age;
    // Through AddDependant this also gives the child its parent's home and family slot.
    SetParent(parent);
    if (model != nullptr)
    {
        const float scale = child ? ChildScale : AdultScale;
        model->meshInstance.SetVisualScale(
            Math::Vector4(scale, scale, scale, static_cast<float>(ClothingVariant)));
    }
    // The old workplace lets go of the citizen before the new profession is entered.
    if (profession != Profession.Get() || Workplace.Get() != nullptr)
    {
        SetWorkplace(nullptr);
        Profession = Object::ExternalPtr<::Profession>(profession);
    }
    // Without a generator the tolerance is 0 and the life span is exactly LifeSpanBase.
    const float tolerance = random != nullptr ? random->RandFloatTol() : 0.0f;
    LifeSpan = tolerance * values.LifeSpanTolerance + values.LifeSpanBase;
    if (CharacterComponent* character = GetCharacter())
        character->PlayAnimation(IdleAnimation, 1.0f, 0.0f);
}

// The fourth component carries ClothingVariant, so it has to be passed again whenever the scale
// changes. A student past AdultAge still gets StudentScale, because IsAdult is false while School
// is set.
void CitizenComponent::ApplyScale()
{
    ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    if (model == nullptr)
        return;
    const float scale = IsAdult() ? AdultScale : IsStudent() ? StudentScale : ChildScale;
    model->meshInstance.SetVisualScale(Math::Vector4(scale, scale, scale, static_cast<float>(ClothingVariant)));
}

ResidenceComponent* CitizenComponent::GetResidence() const
{
    return Home.Get() != nullptr ? Home->GetComponent<ResidenceComponent>() : nullptr;
}

// Moves the citizen and, through its ring, its dependants. The spouse is not moved, so callers
// that want the couple together must move both. A null home with slot -1 stands for homeless.
void CitizenComponent::SetHome(ComponentEntity* home, int32_t familySlot)
{
    if (home == Home.Get() && familySlot == FamilySlot)
        return;
    // The old residence is told while Home and FamilySlot still hold the old values; afterwards
    // its slot could no longer be named.
    if (ResidenceComponent* old = GetResidence())
        old->RemoveCitizen(FamilySlot, this);
    Home = home;
    FamilySlot = familySlot;
    if (ResidenceComponent* residence = GetResidence())
        residence->AddCitizen(familySlot, this);
    // A child's own call moves its dependants in turn, and it returns at once if the child already
    // lives in that slot.
    ForEachInRing(FirstDependant.Get(), [home, familySlot](CitizenComponent* child) { child->SetHome(home, familySlot); });
}

// The old employer drops the worker before the new one takes it, so the citizen is never on two
// lists. Null leaves it without a workplace, and naming the current one takes it off the list and
// puts it back.
void CitizenComponent::SetWorkplace(ComponentEntity* workplace)
{
    if (ComponentEntity* old = Workplace.Get())
    {
        if (WorkPlaceComponent* employer = old->GetComponent<WorkPlaceComponent>())
            employer->RemoveWorker(this);
    }
    Workplace = workplace;
    if (workplace != nullptr)
    {
        if (WorkPlaceComponent* employer = workplace->GetComponent<WorkPlaceComponent>())
            employer->AddWorker(this);
    }
}

// Links both partners, so one call is enough. Null clears only this citizen's side.
void CitizenComponent::SetSpouse(CitizenComponent* spouse)
{
    Spouse = spouse;
    if (spouse != nullptr)
        spouse->Spouse = this;
}

// RemoveDependant and AddDependant do the linking and change the home as well. A null parent
// therefore also leaves the citizen homeless, and a caller with a new home for it must set that
// afterwards.
void CitizenComponent::SetParent(CitizenComponent* parent)
{
    if (parent == Parent.Get())
        return;
    if (CitizenComponent* old = Parent.Get())
        old->RemoveDependant(this);
    if (parent != nullptr)
        parent->AddDependant(this);
}

// The dependants form a closed ring linked both ways. The first child's PrevSibling is the last
// one, so appending needs no walk: with children 1 and 2 in the ring, child 3 goes between 2 and
// 1. A null child, the citizen itself or a child already in this ring changes nothing.
void CitizenComponent::AddDependant(CitizenComponent* child)
{
    if (child == nullptr || child == this || child->Parent.Get() == this)
        return;
    // A child joins one ring only: it leaves the one it is in first.
    if (CitizenComponent* old = child->Parent.Get())
        old->RemoveDependant(child);
    CitizenComponent* first = FirstDependant.Get();
    if (first == nullptr)
    {
        // An only child is its own next and previous, which is how RemoveDependant recognises the
        // last one.
        FirstDependant = child;
        child->NextSibling = child;
        child->PrevSibling = child;
    }
    else
    {
        // A first child without a previous link is taken for a ring of one, so the new child still
        // gets neighbours on both sides.
        CitizenComponent* last = first->PrevSibling.Get() != nullptr ? first->PrevSibling.Get() : first;
        last->NextSibling = child;
        child->PrevSibling = last;
        child->NextSibling = first;
        first->PrevSibling = child;
    }
    child->Parent = this;
    // The child moves in with this citizen, or becomes homeless if this citizen is.
    child->SetHome(Home.Get(), FamilySlot);
}

void CitizenComponent::RemoveDependant(CitizenComponent* child)
{
    if (child == nullptr)
        return;
    if (child->Parent.Get() != this)
    {
        // A ring that names a citizen of another parent is damaged: it is given up.
        if (FirstDependant.Get() == child)
            FirstDependant = nullptr;
        return;
    }
    CitizenComponent* next = child->NextSibling.Get();
    CitizenComponent* previous = child->PrevSibling.Get();
    // The last child leaves an empty ring. In any other case the neighbours are joined, and if the
    // child was the first its successor takes that place.
    if (next == nullptr || next == child)
        FirstDependant = nullptr;
    else
    {
        next->PrevSibling = previous;
        if (previous != nullptr)
            previous->NextSibling = next;
        if (FirstDependant.Get() == child)
            FirstDependant = next;
    }
    child->NextSibling = nullptr;
    child->PrevSibling = nullptr;
    // A child that leaves its parent also leaves the parent's house. Callers that have another
    // place for it set the home after this call.
    child->SetHome(nullptr, -1);
    child->Parent = nullptr;
}

void CitizenComponent::SetProfession(::Profession* profession, ComponentEntity* workplace)
{
    if (profession == Profession.Get() && workplace == Workplace.Get())
        return;
    // The workplaces change while Profession still holds the old value, so both RemoveWorker and
    // AddWorker see the citizen under its old profession.
    SetWorkplace(workplace);
    Profession = Object::ExternalPtr<::Profession>(profession);
}

// ---------------------------------------------------------------------------------------------------------------------
// The adult step: workplace, home and partner

namespace
{
    // A workplace's free places: its worker limit less its workers; false for an entry lacking the components.
    bool FreePlaces(ComponentEntity* workplace, int32_t& places)
    {
        if (workplace == nullptr)
            return false;
        const WorkPlaceComponent* employer = workplace->GetComponent<WorkPlaceComponent>();
        WorkComponent* work = workplace->GetComponent<WorkComponent>();
        if (employer == nullptr || work == nullptr)
            return false;
        // Falls below zero when more citizens work there than the limit allows, which is why
        // callers ask for more than 0 places and not just for a difference.
        places = work->GetWorkerLimit() - employer->GetWorkerCount();
        return true;
    }

    bool IsWorkplaceActive(const ComponentEntity* workplace)
    {
        const WorkPlaceComponent* employer = workplace->GetComponent<WorkPlaceComponent>();
        return employer != nullptr && employer->IsActive();
    }
}

// The order of the tests is needed: FreePlaces turns away a null workplace, which
// IsWorkplaceActive would dereference. The reachability query comes last, so a full or idle place
// does not cost one.
bool CitizenComponent::IsWorkplaceOpen(ComponentEntity* workplace) const
{
    int32_t places = 0;
    return FreePlaces(workplace, places) && places > 0 && IsWorkplaceActive(workplace) && CanReach(workplace);
}

ComponentEntity* CitizenComponent::FindWorkplace() const
{
    const bool byPriority = Profession.IsValid() && Profession->worksWithoutWorkplace;
    return byPriority ? FindWorkplaceByPriority() : FindWorkplaceWithMostVacancies();
}

// Taking the place with the most vacancies spreads the workers evenly. Among equals the first in
// the town's list wins: with 2, 3 and 3 vacancies it is the second.
ComponentEntity* CitizenComponent::FindWorkplaceWithMostVacancies() const
{
    const TownManager* town = RunningGame::GetTownManager();
    if (town == nullptr)
        return nullptr;
    ComponentEntity* best = nullptr;
    int32_t most = 0;
    for (int32_t i = 0; i < town->CountWorkplaces(Profession.Get()); ++i)
    {
        ComponentEntity* workplace = town->GetWorkplace(Profession.Get(), i);
        int32_t places = 0;
        if (!IsWorkplaceOpen(workplace) || !FreePlaces(workplace, places))
            continue;
        if (best == nullptr || places > most)
        {
            best = workplace;
            most = places;
        }
    }
    return best;
}

ComponentEntity* CitizenComponent::FindWorkplaceByPriority() const
{
    const TownManager* town = RunningGame::GetTownManager();
    if (town == nullptr)
        return nullptr;
    std::vector<ComponentEntity*> open;
    for (int32_t i = 0; i < town->CountWorkplaces(Profession.Get()); ++i)
    {
        ComponentEntity* workplace = town->GetWorkplace(Profession.Get(), i);
        if (IsWorkplaceOpen(workplace))
            open.push_back(workplace);
    }
    // A stable sort keeps the town's order among places of equal priority, so the same state
    // always gives the same choice.
    std::stable_sort(open.begin(), open.end(), CompareWorkplacePriority);
    return open.empty() ? nullptr : open.front();
}

bool CitizenComponent::ShouldChangeWorkplace() const
{
    ComponentEntity* current = Workplace.Get();
    const TownManager* town = RunningGame::GetTownManager();
    if (current == nullptr || town == nullptr)
        return false;
    const ::Profession* profession = Profession.Get();
    const int32_t count = town->CountWorkplaces(profession);
    // These professions weigh places by priority instead of balancing them. The citizen moves when
    // it can no longer reach its place, or when an active one with a vacancy ranks above it.
    if (profession != nullptr && profession->worksWithoutWorkplace)
    {
        if (!CanReach(current))
            return true;
        for (int32_t i = 0; i < count; ++i)
        {
            ComponentEntity* other = town->GetWorkplace(profession, i);
            int32_t places = 0;
            if (other != current && FreePlaces(other, places) && places > 0 && IsWorkplaceActive(other) &&
                CompareWorkplacePriority(other, current))
                return true;
        }
        return false;
    }
    bool any = false;
    int32_t most = 0;
    int32_t fewest = 0;
    // Collects the largest and smallest number of vacancies among the active places within reach.
    // The first one found sets both values.
    for (int32_t i = 0; i < count; ++i)
    {
        ComponentEntity* workplace = town->GetWorkplace(profession, i);
        int32_t places = 0;
        if (!FreePlaces(workplace, places) || !IsWorkplaceActive(workplace) || !CanReach(workplace))
            continue;
        most = any ? std::max(most, places) : places;
        fewest = any ? std::min(fewest, places) : places;
        any = true;
    }
    // A difference of one is left alone. With 3 and 1 vacancies a move makes it 2 and 2 and ends
    // there, but with 2 and 1 it would only swap the numbers and invite the next move.
    return any && most - fewest > 1;
}

// Looks for an empty family slot. A house for one family is returned as soon as one is found, the
// first in the town's list and not the nearest; with anyKind the first shared house serves as a
// fallback. When nothing is found the result is null and slot is -1.
ComponentEntity* CitizenComponent::FindResidence(bool anyKind, int32_t& slot) const
{
    slot = -1;
    // A spouse who already has a house for one family settles the search, which brings a couple
    // living apart together.
    if (const CitizenComponent* spouse = Spouse.Get())
    {
        const ResidenceComponent* theirs = spouse->GetResidence();
        if (theirs != nullptr && theirs->GetFamilySlots() <= 1 && CanReach(spouse->Home.Get()))
        {
            slot = spouse->FamilySlot;
            return spouse->Home.Get();
        }
    }
    const TownManager* town = RunningGame::GetTownManager();
    TileMap* map = RunningGame::GetTileMap();
    if (town == nullptr || map == nullptr)
        return nullptr;
    if (Home.Get() != nullptr)
    {
        // Housed citizens do not move while others are homeless, nor out of a house of one family while others
        // share theirs.
        const ResidenceComponent* own = GetResidence();
        const bool single = own != nullptr && own->GetFamilySlots() == 1;
        for (int32_t i = 0; i < town->GetCitizenCount(); ++i)
        {
            const CitizenComponent* other = town->GetCitizen(i);
            if (other == this || !other->IsAdult())
                continue;
            const ResidenceComponent* theirs = other->GetResidence();
            if (other->Home.Get() == nullptr || (single && theirs != nullptr && theirs->GetFamilySlots() > 1))
                return nullptr;
        }
    }
    const int32_t from = GetTile();
    if (from < 0)
        return nullptr;
    ComponentEntity* shared = nullptr;
    int32_t sharedSlot = -1;
    for (int32_t i = 0; i < town->GetResidenceCount(); ++i)
    {
        ComponentEntity* home = town->GetResidence(i);
        const ResidenceComponent* residence = home->GetComponent<ResidenceComponent>();
        const InteractComponent* door = home->GetComponent<InteractComponent>();
        if (residence == nullptr || door == nullptr || door->GetUsePointCount() == 0)
            continue;
        const bool single = residence->GetFamilySlots() <= 1;
        // Shared houses are passed over when they are not wanted or when one is already noted, but
        // the walk goes on in case a house for one family turns up.
        if (!single && (!anyKind || shared != nullptr))
            continue;
        for (int32_t k = 0; k < residence->GetFamilySlots(); ++k)
        {
            // Families are not mixed: a slot is free only while nobody lives in it.
            if (residence->GetMemberCount(k) > 0)
                continue;
            const int32_t doorTile = map->GetTileIndex(door->GetPoint(InteractDescription::UsePoint, 0, nullptr));
            // The slots of a house share one door, so if it cannot be reached the other slots need
            // no look.
            if (!map->IsReachable(static_cast<uint32_t>(CitizenReachableTypes), from, doorTile))
                break;
            if (single)
            {
                slot = k;
                return home;
            }
            shared = home;
            sharedSlot = k;
            break;
        }
    }
    slot = sharedSlot;
    return shared;
}

// Covers parent, child and sibling. The test for a null parent is needed because two citizens
// without parents would otherwise count as siblings. Only the present links count.
bool CitizenComponent::IsRelative(const CitizenComponent* other) const
{
    const CitizenComponent* parent = Parent.Get();
    return other == parent || other->Parent.Get() == this || (parent != nullptr && other->Parent.Get() == parent);
}

// Work comes first, then the home, then the partner, since marriage needs a home away from the
// parent, which the step before it may just have supplied. It runs only while the citizen is idle.
void CitizenComponent::AdultStep()
{
    const CitizenDescription& values = GetValues();
    // When no place is found the citizen is left without one and tries again at its next idle
    // tick.
    if (Workplace.Get() == nullptr || ShouldChangeWorkplace())
        SetWorkplace(FindWorkplace());
    // Set before the search, so a citizen that finds a home in this very step still counts as
    // homeless for the current period.
    if (Home.Get() == nullptr)
        HappinessEvents |= HappinessHomeless;

    // Both partners are moved, and each one's SetHome takes along the children of its own ring.
    auto moveTo = [this](ComponentEntity* residence, int32_t slot) {
        SetHome(residence, slot);
        if (CitizenComponent* spouse = Spouse.Get())
            spouse->SetHome(residence, slot);
    };
    int32_t slot = -1;
    if (Home.Get() == nullptr || Parent.Get() != nullptr)
    {
        // A homeless adult accepts a shared house. One that still lives with its parent passes
        // false for anyKind and moves out only into a house for one family.
        if (ComponentEntity* residence = FindResidence(Home.Get() == nullptr, slot))
        {
            if (Parent.Get() != nullptr)
                HappinessEvents |= HappinessMovedOut;
            // Leaving the parent clears the home, so it must come before the move; the other way
            // round the new home would be lost at once.
            SetParent(nullptr);
            moveTo(residence, slot);
        }
    }
    // Read again because the home may just have changed. A family in a shared house moves on as
    // soon as a house for one family is free.
    const ResidenceComponent* home = GetResidence();
    if (home != nullptr && home->GetFamilySlots() > 1)
    {
        if (ComponentEntity* residence = FindResidence(false, slot))
            moveTo(residence, slot);
    }

    const TownManager* town = RunningGame::GetTownManager();
    // The citizen itself must have left its parent and have a home, but the partner may still live
    // with its own parent.
    if (town == nullptr || Parent.Get() != nullptr || Home.Get() == nullptr || Spouse.Get() != nullptr ||
        Age < values.MarriageAge)
        return;
    // The list's order decides: the first match is taken, not the closest in age.
    CitizenComponent* partner = nullptr;
    for (int32_t i = 0; i < town->GetCitizenCount() && partner == nullptr; ++i)
    {
        CitizenComponent* other = town->GetCitizen(i);
        if (other != this && other->Gender != Gender && other->Spouse.Get() == nullptr &&
            other->Age > values.MarriageAge && std::fabs(other->Age - Age) <= values.MarriageAgeDifference &&
            !IsRelative(other))
            partner = other;
    }
    if (partner == nullptr)
        return;
    HappinessEvents |= HappinessMarried;
    partner->HappinessEvents |= HappinessMarried;
    // RemoveDependant also takes away the partner's home, so the shared one is set only after it.
    if (CitizenComponent* theirParent = partner->Parent.Get())
        theirParent->RemoveDependant(partner);
    SetSpouse(partner);
    partner->SetHome(Home.Get(), FamilySlot);
}

// ---------------------------------------------------------------------------------------------------------------------
// Pregnancy and birth

void CitizenComponent::PregnancyStep(float seconds)
{
    // One timer holds three states. Above 0 it counts a pregnancy down, below 0 it counts the
    // pause after a birth up, and at exactly 0 a new pregnancy can begin.
    const CitizenDescription& values = GetValues();
    System::Random* random = RunningGame::GetRandom();
    // Great hunger or cold ends a pregnancy. The timer goes to 0 and not below, so no pause
    // follows.
    if ((IsVeryHungry() || IsVeryCold()) && PregnancyTimer > 0.0f)
        PregnancyTimer = 0.0f;
    if (PregnancyTimer > 0.0f)
    {
        PregnancyTimer -= seconds;
        if (PregnancyTimer <= 0.0f)
        {
            // The risk lies between the two chances in proportion to health. With 0.05 for
            // unhealthy and 0.01 for healthy, half health gives 0.03. Without a generator the draw
            // is 1, which no chance up to 1 exceeds.
            const float health = values.MaxHealth > 0.0f ? Health / values.MaxHealth : 0.0f;
            const float chance = values.BirthDeathChanceUnhealthy +
                                 (values.BirthDeathChanceHealthy - values.BirthDeathChanceUnhealthy) * health;
            const float draw = random != nullptr ? random->RandFloat() : 1.0f;
            if (chance > draw)
            {
                // Refused while deaths are off: no child, and the pause counts on from where the timer stands.
                if (Die(DeathChildbirth, System::String()))
                    return;
            }
            else
            {
                GiveBirth();
                const float pause = random != nullptr ? random->RandFloat() * values.BirthPauseRandom : 0.0f;
                // The pause is stored as a negative time: a drawn 2 seconds on a base of 10 set
                // the timer to -12.
                PregnancyTimer = -(pause + values.BirthPauseBase);
            }
        }
    }
    else if (PregnancyTimer < 0.0f)
    {
        // Put back to exactly 0 when it passes it, because the test for a new pregnancy below
        // compares with equality and would miss a small positive rest.
        PregnancyTimer += seconds;
        if (PregnancyTimer >= 0.0f)
            PregnancyTimer = 0.0f;
    }
    // No draw is made here: a pregnancy begins as soon as the conditions hold together. A full
    // family slot only postpones it, as the test comes again with the next tick.
    const ResidenceComponent* residence = GetResidence();
    if (Spouse.Get() != nullptr && residence != nullptr && PregnancyTimer == 0.0f && Age >= values.FertileAgeMin &&
        Age <= values.FertileAgeMax && !residence->IsSlotFull(FamilySlot))
        PregnancyTimer = values.PregnancyDuration;
}

void CitizenComponent::GiveBirth()
{
    const CitizenDescription& values = GetValues();
    const TownManager* town = RunningGame::GetTownManager();
    System::Random* random = RunningGame::GetRandom();
    if (entity == nullptr || entity->manager == nullptr || entity->componentDescription.IsNull())
        return;
    // The share of boys among the singles young enough to be the child's partners later.
    int32_t singles = 0;
    int32_t males = 0;
    for (int32_t i = 0; town != nullptr && i < town->GetCitizenCount(); ++i)
    {
        const CitizenComponent* other = town->GetCitizen(i);
        if (other->Spouse.Get() == nullptr && other->Age <= values.MarriageAgeDifference)
        {
            ++singles;
            males += other->Gender == Male ? 1 : 0;
        }
    }
    // The default holds only when there are neither singles to compare nor a generator to draw
    // with.
    int32_t gender = Female;
    if (singles > 0)
    {
        const float draw = random != nullptr ? random->RandFloat() : 1.0f;
        // Leans towards the rarer sex. With 6 males among 8 singles the share is 0.75, and any
        // draw below that gives a girl; with no males it is always a boy.
        gender = static_cast<float>(males) / static_cast<float>(singles) > draw ? Female : Male;
    }
    else if (random != nullptr)
        gender = static_cast<int32_t>(random->Rand(2));

    ComponentDescription* kind = entity->componentDescription.Get();
    // Built from the mother's own kind. This method owns the entity until AddEntity passes it to
    // the manager, so the early return below has to delete it.
    ComponentEntity* born = new ComponentEntity(kind);
    CitizenComponent* child = born->GetComponent<CitizenComponent>();
    if (child == nullptr)
    {
        delete born;
        return;
    }
    const ModelComponent* model = entity->GetComponent<ModelComponent>();
    const Math::Vector3 position = model != nullptr ? model->transform.Offset() : Math::Vector3();
    const ProfessionList* professions = RunningGame::GetProfessions();
    child->Setup(position, gender, true, 0.0f, false, this,
                 professions != nullptr ? professions->laborer.Get() : nullptr);
    // Setup has run by now, so the child enters the world with its name, gender, family and home,
    // and the birth event can show the name.
    entity->manager->AddEntity(born, kind->updateGroup);
    child->PostEvent(EventBirth, EventLog::KindLogged, System::String());
    HappinessEvents |= HappinessChildBorn;
    if (CitizenComponent* spouse = Spouse.Get())
        spouse->HappinessEvents |= HappinessChildBorn;
}

// ---------------------------------------------------------------------------------------------------------------------
// Schooling and attendance

AttendanceComponent* CitizenComponent::FindNearestAttendance(const AttendanceComponent* excluded,
                                                             const ::Profession* profession) const
{
    // The profession of a building's staff tells what it is for, so one search serves schools,
    // hospitals and social places. The building named as excluded is passed over, which keeps a
    // student from going back to a school that is dropping it.
    const TownManager* town = RunningGame::GetTownManager();
    TileMap* map = RunningGame::GetTileMap();
    if (town == nullptr || profession == nullptr)
        return nullptr;
    // The distance is measured from the home and not from where the citizen happens to stand.
    const int32_t home = GetHomeTile();
    AttendanceComponent* nearest = nullptr;
    int32_t best = 0;
    for (int32_t i = 0; i < town->GetAttendanceCount(); ++i)
    {
        AttendanceComponent* building = Object::InternalPtr<AttendanceComponent>::Cast(town->GetAttendance(i));
        if (building == nullptr || building == excluded || building->entity == nullptr)
            continue;
        const WorkPlaceComponent* staff = building->entity->GetComponent<WorkPlaceComponent>();
        if (staff == nullptr || staff->GetProfession() != profession || !building->CanAttend(this))
            continue;
        // Without a home or a map each building has the distance 1, so the first that accepts the
        // citizen is chosen.
        int32_t distance = 1;
        const int32_t tile = GetEntityTile(building->entity);
        if (home >= 0 && map != nullptr && tile >= 0)
            distance = map->GetTravelDistance(tile, home);
        if (nearest == nullptr || distance < best)
        {
            nearest = building;
            best = distance;
        }
    }
    return nearest;
}

bool CitizenComponent::EnrolInSchool(const AttendanceComponent* excluded)
{
    AttendanceComponent* school = FindNearestAttendance(excluded, GetValues().SchoolProfession.Get());
    // The building may still turn the citizen away, and School is set only when it does not, so
    // link and list agree.
    if (school == nullptr || !school->AddAttendee(this))
        return false;
    School = school;
    // This mark outlasts the stay at the school, and Tick reads it when the citizen comes of age:
    // with it set there is no further enrolment.
    WentToSchool = true;
    return true;
}

// Does nothing when the description names no SocialProfession or no such building accepts the
// citizen. Tick repeats the attempt while SocialPlace is empty.
void CitizenComponent::JoinSocialPlace()
{
    AttendanceComponent* place = FindNearestAttendance(nullptr, GetValues().SocialProfession.Get());
    if (place != nullptr && place->AddAttendee(this))
        SocialPlace = place;
}

void CitizenComponent::JoinHospital()
{
    AttendanceComponent* hospital = FindNearestAttendance(nullptr, GetValues().HospitalProfession.Get());
    if (hospital != nullptr && hospital->AddAttendee(this))
        Hospital = hospital;
}

void CitizenComponent::AttendLesson()
{
    const CitizenDescription& values = GetValues();
    EducationPoints += 1;
    // Either enough lessons or too long a time at school ends the schooling, and both give the
    // full points. The time is looked at only when a lesson is held.
    if (EducationPoints < values.FullEducation && !(SchoolTime > System::Time(values.MaxSchoolYears * YearSeconds)))
        return;
    HappinessEvents |= HappinessGraduated;
    EducationPoints = values.FullEducation;
    // Must come before the event: with School cleared a citizen of age is an adult again, and the
    // event then shows the title of its profession.
    LeaveSchool(false);
    PostEvent(EventCameOfAge, EventLog::KindLogged, System::String());
}

// Works without a school too. EducationPoints and SchoolTime are kept, so a later school continues
// where this one ended.
void CitizenComponent::LeaveSchool(bool enrolAgain)
{
    if (AttendanceComponent* school = School.Get())
        school->RemoveAttendee(this);
    School = nullptr;
    if (enrolAgain)
        EnrolInSchool();
}

void CitizenComponent::LeaveAttendance(AttendanceComponent* building)
{
    if (building == nullptr)
        return;
    // The building's list lets go of the citizen whatever its links say, so that a building dropping everyone ends.
    building->RemoveAttendee(this);
    const bool student = building == School.Get();
    if (building == Hospital.Get())
        Hospital = nullptr;
    if (building == SocialPlace.Get())
        SocialPlace = nullptr;
    if (student)
    {
        School = nullptr;
        // The building being left is excluded, otherwise the search could choose it again straight
        // away.
        EnrolInSchool(building);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Illness

bool CitizenComponent::UpdateDisease(const System::Time& elapsed)
{
    // Returns false only when an illness has ended in death; the caller carries that out. The
    // method has two halves, one for a sick citizen and one for a healthy one that may fall ill.
    const CitizenDescription& values = GetValues();
    if (IsSick())
    {
        IllnessTimer -= elapsed;
        SpreadTimer -= elapsed;
        // The disease gets a chance to spread each time its interval has run out, before the
        // outcome is decided in the same tick.
        if (!(SpreadTimer > System::Time()))
        {
            SpreadDisease();
            SpreadTimer = CitizenMonths(Disease->SpreadInterval);
        }
        if (!(IllnessTimer > System::Time()))
            return ResolveDisease();
        return true;
    }

    // For a healthy citizen the same timer is what is left of its immunity after an illness. It
    // stops at 0, and Infect refuses as long as it is above that.
    IllnessTimer -= elapsed;
    if (IllnessTimer < System::Time())
        IllnessTimer = System::Time();
    // Runs from 0 at full health to 1 at none. The years lie between the healthy and unhealthy
    // values by that share, and the exposure then pulls them towards the outbreak value. With 10
    // healthy, 4 unhealthy and half health they come to 7; an outbreak value of 1 at exposure 0.5
    // makes that 4. The factor is found the same way.
    const float h = values.MaxHealth > 0.0f ? 1.0f - Health / values.MaxHealth : 0.0f;
    const TownManager* town = RunningGame::GetTownManager();
    const float e = town != nullptr ? town->GetDiseaseExposure() : 0.0f;
    const float y = values.DiseaseYearsHealthy + (values.DiseaseYearsUnhealthy - values.DiseaseYearsHealthy) * h;
    const float f = values.DiseaseFactorHealthy + (values.DiseaseFactorUnhealthy - values.DiseaseFactorHealthy) * h;
    const float years = y + (values.DiseaseYearsOutbreak - y) * e;
    const float factor = f + (values.DiseaseFactorOutbreak - f) * e;
    // The time since the last draw is used up by this one, so the chance follows the time passed
    // and not the number of ticks.
    const float seconds = DiseaseTimer.AsSeconds();
    DiseaseTimer = System::Time();
    // No years make no draw either: a chance over nothing would strike on every roll.
    System::Random* random = RunningGame::GetRandom();
    if (factor <= 0.0f || years <= 0.0f || random == nullptr)
        return true;
    // The chance is the time passed as a share of years times factor. With 4 years and a factor of
    // 0.5 that span is 24 months, so a draw covering one month strikes with a chance of 1 in 24.
    if (random->RandFloat() < seconds / (years * 12.0f * MonthSeconds * factor))
        CatchRandomDisease();
    return true;
}

// Starts a disease only while nobody in the town is ill. During an outbreak new cases come from
// SpreadDisease alone.
void CitizenComponent::CatchRandomDisease()
{
    const TownManager* town = RunningGame::GetTownManager();
    const GameLoop* game = GameLoop::Get();
    System::Random* random = RunningGame::GetRandom();
    if (town == nullptr || town->HasDiseasedCitizen() || game == nullptr || random == nullptr)
        return;
    const Object::ExternalList* list = game->diseases.Get();
    if (::Disease* chosen = ::Disease::PickByWeight(list, random->RandFloat()))
        Infect(chosen);
}

// A citizen that is sick or still immune is left as it is, so an illness under way is never
// replaced or prolonged by another.
void CitizenComponent::Infect(::Disease* disease)
{
    if (disease == nullptr || IsSick() || IllnessTimer > System::Time())
        return;
    // A profession that keeps its holders healthy at work.
    if (Profession.IsValid() && Profession->secondFlag && Workplace.Get() != nullptr)
        return;
    const TownManager* town = RunningGame::GetTownManager();
    // Asked before Disease is set, so that this citizen is not yet among the sick. Only the first
    // case of an outbreak is announced.
    if (town != nullptr && !town->HasDiseasedCitizen())
    {
        if (GameLoop* game = GameLoop::Get(); game != nullptr && game->eventLog != nullptr)
            game->eventLog->AddOutbreak(disease->GetName());
    }
    const CitizenDescription& values = GetValues();
    System::Random* random = RunningGame::GetRandom();
    const float tolerance = random != nullptr ? random->RandFloatTol() : 0.0f;
    Disease = Object::ExternalPtr<::Disease>(disease);
    // From here until the outcome the timer means the length of the illness. Without a generator
    // it is exactly IllnessDurationBase.
    IllnessTimer = CitizenMonths(tolerance * values.IllnessDurationTolerance + values.IllnessDurationBase);
    SpreadTimer = CitizenMonths(disease->SpreadInterval);
    JoinHospital();
}

void CitizenComponent::SpreadDisease()
{
    ::Disease* disease = Disease.Get();
    System::Random* random = RunningGame::GetRandom();
    const SpatialIndex* index = RunningGame::GetSpatialIndex();
    const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    // The draw decides for the whole attempt and not for each neighbour: above SpreadChance nobody
    // is infected.
    if (disease == nullptr || random == nullptr || random->RandFloat() > disease->SpreadChance || index == nullptr ||
        model == nullptr)
        return;
    const float radius = disease->SpreadRadius;
    Collection::Array<CharacterComponent*> found;
    index->FindInRange(model->transform.Offset(), Math::Vector3(radius, radius, radius), TypeId(), found);
    for (int32_t i = 0; i < found.GetCount(); ++i)
    {
        CitizenComponent* other =
            found[i]->entity != nullptr ? found[i]->entity->GetComponent<CitizenComponent>() : nullptr;
        if (other == nullptr || other == this || other->IsSick())
            continue;
        // At most one citizen is infected by an attempt. The first one found who is not sick uses
        // it up, even if Infect then refuses because of immunity or profession.
        other->Infect(disease);
        return;
    }
}

// Decides an illness whose time is up with a single draw. True means recovery with a spell of
// immunity, false means death, which Tick carries out.
bool CitizenComponent::ResolveDisease()
{
    const CitizenDescription& values = GetValues();
    const ::Disease* disease = Disease.Get();
    const float b = Hospital.Get() != nullptr ? values.HospitalSurvivalFactor : 1.0f;
    System::Random* random = RunningGame::GetRandom();
    const float draw = random != nullptr ? random->RandFloat() : 1.0f;
    const float survival = disease != nullptr ? disease->Survival : 0.0f;
    // One over Survival is the chance of dying, and a hospital divides it further. A Survival of 4
    // gives 0.25, and with a HospitalSurvivalFactor of 2 it falls to 0.125. A Survival of 0 makes
    // the quotient infinite, so death is certain.
    if (draw <= 1.0f / survival / b)
    {
        LeaveHospital();
        return false;
    }
    SpreadTimer = System::Time();
    // The timer changes its meaning here: with Disease cleared below, it now counts down the
    // immunity.
    IllnessTimer = CitizenMonths(values.ImmunityDuration);
    Disease = Object::ExternalPtr<::Disease>();
    LeaveHospital();
    return true;
}

void CitizenComponent::LeaveHospital()
{
    if (AttendanceComponent* hospital = Hospital.Get())
        hospital->RemoveAttendee(this);
    Hospital = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------------
// The held item and the carried goods

void CitizenComponent::ShowHeldItem(int32_t item)
{
    if (entity == nullptr || entity->IsRemoved())
        return;
    // There is a single HeldItem, so the old one must leave the model and the scene before it is
    // given another mesh.
    HideHeldItem();
    HeldItemIndex = item;
    Object::ExternalPtr<Graphics::GraphicsMesh> mesh;
    float scale = 1.0f;
    // An item from 0 up is an index into HeldItemMeshes. A negative one shows the goods being
    // carried.
    if (item >= 0)
    {
        const Collection::Array<Object::ExternalPtr<Graphics::GraphicsMesh>>& meshes = GetValues().HeldItemMeshes;
        if (item < meshes.GetCount())
            mesh = meshes[item];
    }
    else if (const StorageComponent* carried = GetCarriedGoods())
    {
        // The good carried in the largest amount, the first of equals.
        const StorageEntry* most = nullptr;
        for (int32_t i = 0; i < carried->GetEntryCount(); ++i)
        {
            const StorageEntry& entry = carried->GetEntry(i);
            if (entry.amount > 0 && (most == nullptr || entry.amount > most->amount))
                most = &entry;
        }
        // The good is shown with the first mesh of its own model, at the carryScale of its raw
        // material values. A good without a model leaves the mesh empty.
        const ComponentDescription* good = most != nullptr ? most->good.Get() : nullptr;
        const ModelDescription* look = good != nullptr ? good->GetDescription<ModelDescription>() : nullptr;
        if (look != nullptr && look->modelSets.GetCount() > 0 && look->modelSets[0].meshes.GetCount() > 0)
            mesh = look->modelSets[0].meshes[0];
        const RawMaterialDescription* material =
            good != nullptr ? good->GetDescription<RawMaterialDescription>() : nullptr;
        scale = material != nullptr ? material->carryScale : scale;
    }
    ModelComponent* model = entity->GetComponent<ModelComponent>();
    Graphics::Scene* scene = RunningGame::GetScene();
    // Without a mesh, model or scene nothing is shown, but HeldItemIndex keeps the item, and
    // AfterLoad would try it again.
    if (!mesh.IsValid() || model == nullptr || scene == nullptr)
        return;
    HeldItem.SetMesh(mesh);
    HeldItem.SetVisualScale(Math::Vector4(scale, scale, scale, scale));
    const Graphics::GraphicsMesh* body = model->meshInstance.GetMesh().Get();
    const int32_t node = body != nullptr ? body->GetNodeIndexFromName(HeldItemNode) : -1;
    model->meshInstance.Attach(&HeldItem, node);
    HeldItem.Update(System::Time());
    // The handle is what HideHeldItem needs to take the item out of the scene, and a value from 0
    // up marks it as shown.
    HeldItemHandle = static_cast<int32_t>(scene->AddObject(&HeldItem));
}

// Detaches the item from the body and removes it from the scene; both are needed, since the two
// hold it separately. With no item shown only the index is reset, so a repeated call changes
// nothing.
void CitizenComponent::HideHeldItem()
{
    if (HeldItemHandle >= 0)
    {
        if (Graphics::Geometry* holder = HeldItem.GetParent())
            holder->Detach(&HeldItem);
        if (Graphics::Scene* scene = RunningGame::GetScene())
            scene->RemoveObject(static_cast<unsigned>(HeldItemHandle));
    }
    HeldItemIndex = NoHeldItem;
    HeldItemHandle = -1;
}

bool CitizenComponent::StoreCarriedGoods()
{
    // Plans where the load goes first and queues the work afterwards, so a false result leaves the
    // action stack as it was.
    const StorageComponent* carried = GetCarriedGoods();
    const TownManager* town = RunningGame::GetTownManager();
    if (carried == nullptr || town == nullptr)
        return false;
    struct Trip
    {
        ComponentEntity* storage;
        Math::Vector3 position;
    };
    std::vector<Trip> trips;
    const int32_t from = GetTile();
    for (int32_t i = 0; i < carried->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = carried->GetEntry(i);
        if (entry.amount == 0)
            continue;
        bool planned = false;
        // A storage already on the route is used again if it can take this good in its full
        // amount, which saves a trip of its own.
        for (const Trip& trip : trips)
        {
            const StorageComponent* storage = trip.storage->GetComponent<StorageComponent>();
            planned = storage != nullptr && storage->CanStore(entry.good.Get(), entry.amount);
            if (planned)
                break;
        }
        if (planned)
            continue;
        Math::Vector3 position;
        ComponentEntity* storage =
            town->FindNearestStorage(from, entry.good.Get(), entry.amount, true, nullptr, position);
        // A good that no storage can take is left out of the plan. The citizen keeps it while the
        // rest is unloaded.
        if (storage != nullptr)
            trips.push_back(Trip{storage, position});
    }
    if (trips.empty())
        return false;
    BuildDropOffTask(this, nullptr, Math::Vector3(), from, true, true);
    for (const Trip& trip : trips)
        BuildDropOffTask(this, trip.storage, trip.position, from, false, false);
    // Unloading is no work of the work manager, so NoWork keeps RollWorkAccident from rolling for
    // it. The busy bit still spares an adult the loss for idleness.
    CurrentWorkId = NoWork;
    HealthFactors |= HealthBusy;
    Errand = 0;
    CharacterComponent* character = GetCharacter();
    if (character != nullptr && !character->actions.IsEmpty())
        character->actions.Update(System::Time());
    return true;
}

// ---------------------------------------------------------------------------------------------------------------------
// Queries

bool CitizenComponent::IsAdult() const
{
    // A citizen that is old enough but still at school is no adult. AdultStep and PregnancyStep
    // are closed to it until School is cleared.
    return Age >= GetValues().AdultAge && School.Get() == nullptr;
}

bool CitizenComponent::IsEducated() const
{
    return EducationPoints >= GetValues().FullEducation;
}

bool CitizenComponent::IsBusy() const
{
    // Busy means that actions are queued. An entity without a character is never busy, so Tick
    // treats it as idle.
    const CharacterComponent* character = GetCharacter();
    return character != nullptr && !character->actions.IsEmpty();
}

bool CitizenComponent::IsHungry() const
{
    return Hunger > GetValues().HungerThreshold;
}

bool CitizenComponent::IsPeckish() const
{
    return Hunger > GetValues().HungerWarn;
}

bool CitizenComponent::IsVeryHungry() const
{
    // The line lies halfway between threshold and maximum: with a threshold of 4 and a maximum of
    // 10 it is 7.
    const CitizenDescription& values = GetValues();
    return Hunger > values.HungerThreshold + (values.HungerMax - values.HungerThreshold) * 0.5f;
}

bool CitizenComponent::IsCold() const
{
    return Cold > GetValues().ColdThreshold;
}

bool CitizenComponent::IsChilly() const
{
    return Cold > GetValues().ColdWarn;
}

bool CitizenComponent::IsVeryCold() const
{
    // Reached sooner than great hunger, at a quarter of the way: with a threshold of 4 and a
    // maximum of 12 it is 6.
    const CitizenDescription& values = GetValues();
    return Cold > values.ColdThreshold + (values.ColdMax - values.ColdThreshold) * 0.25f;
}

bool CitizenComponent::NeedsRemedy() const
{
    // The bit of a remedy already taken counts until UpdateHealth clears it, so a citizen does not
    // ask twice within one period.
    return Health < GetValues().RemedyHealthThreshold && (HealthFactors & HealthRemedy) == 0;
}

bool CitizenComponent::IsUnhappy() const
{
    return Happiness < GetValues().HappinessLow;
}

bool CitizenComponent::IsDiscontent() const
{
    return Happiness < GetValues().HappinessMid;
}

bool CitizenComponent::HasEnoughFuel() const
{
    const ResidenceComponent* residence = GetResidence();
    if (residence == nullptr)
        return false;
    // The need grows with the number of families in the house: at 20 for a family, three occupied
    // slots need 60.
    return static_cast<float>(residence->GetFuelStock()) >=
           GetValues().FuelPerFamily * static_cast<float>(residence->GetOccupiedSlots());
}

bool CitizenComponent::HasEnoughFood() const
{
    // A homeless citizen never has enough, although GetFoodWanted asks for 0 in that case.
    const ResidenceComponent* residence = GetResidence();
    return residence != nullptr && residence->GetFoodStock() >= GetFoodWanted();
}

int32_t CitizenComponent::GetFoodWanted() const
{
    const ResidenceComponent* residence = GetResidence();
    if (residence == nullptr)
        return 0;
    // The need of the house is estimated from the citizen's own family: 100 for a person, 4
    // members and 2 occupied slots make 800. The cast drops the fraction before multiplying, so
    // 2.9 for a person counts as 2.
    const int32_t perPerson = static_cast<int32_t>(GetValues().FoodPerPerson);
    return perPerson * residence->GetMemberCount(FamilySlot) * residence->GetOccupiedSlots();
}

bool CitizenComponent::IsHomeWarm() const
{
    const ResidenceComponent* residence = GetResidence();
    return residence != nullptr && residence->IsWarm();
}

bool CitizenComponent::IsNearFire() const
{
    const TileMap* tiles = RunningGame::GetTileMap();
    if (tiles == nullptr)
        return false;
    for (ComponentEntity* place : {Home.Get(), Workplace.Get()})
    {
        const MapComponent* map = place != nullptr ? place->GetComponent<MapComponent>() : nullptr;
        if (map == nullptr)
            continue;
        // Only the centre tile of the home and of the workplace is looked at, so a fire that has
        // not reached it is not noticed here.
        const int32_t tile = map->GetCenterTileIndex();
        if (tile >= 0 && tile < tiles->GetSize() * tiles->GetSize() && tiles->IsOnFire(tile))
            return true;
    }
    return false;
}

int32_t CitizenComponent::GetTile() const
{
    const TileMap* map = RunningGame::GetTileMap();
    const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    // Returns -1 when there is no map or model, which callers must test before they use the tile.
    if (map == nullptr || model == nullptr)
        return -1;
    return map->GetTileIndex(model->transform.Offset());
}

bool CitizenComponent::CanReach(const ComponentEntity* target) const
{
    if (target == nullptr)
        return false;
    TileMap* map = RunningGame::GetTileMap();
    // Without a map everything counts as reachable. With one, a citizen or target off the map
    // counts as out of reach.
    if (map == nullptr)
        return true;
    const int32_t from = GetTile();
    const int32_t to = GetEntityTile(target);
    const int32_t tiles = map->GetSize() * map->GetSize();
    if (from < 0 || to < 0 || from >= tiles || to >= tiles)
        return false;
    return map->IsReachable(static_cast<uint32_t>(CitizenReachableTypes), from, to);
}

int32_t CitizenComponent::GetHomeTile() const
{
    return Home.Get() != nullptr ? GetEntityTile(Home.Get()) : -1;
}

// ---------------------------------------------------------------------------------------------------------------------
// Carried goods

CharacterComponent* CitizenComponent::GetCharacter() const
{
    // Falls back to a search of the entity for the time in which the link is not set.
    if (Character.Get() != nullptr)
        return Character.Get();
    return entity != nullptr ? entity->GetComponent<CharacterComponent>() : nullptr;
}

// What the citizen carries lies in the StorageComponent of its own entity. Without one the methods
// below report 0 and change nothing.
StorageComponent* CitizenComponent::GetCarriedGoods() const
{
    return entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
}

int32_t CitizenComponent::GetCarriedAmount() const
{
    const StorageComponent* goods = GetCarriedGoods();
    return goods != nullptr ? goods->GetUsedCapacity() : 0;
}

int32_t CitizenComponent::GetCarryRoom() const
{
    const StorageComponent* goods = GetCarriedGoods();
    // Negative when the capacity is smaller than the load: a capacity of 10 with 15 carried gives
    // -5.
    return goods != nullptr ? goods->GetCapacity() - goods->GetUsedCapacity() : 0;
}

int32_t CitizenComponent::GetCarriedAmountOf(const ComponentDescription* good) const
{
    const StorageComponent* goods = GetCarriedGoods();
    return goods != nullptr ? goods->GetAvailable(good) : 0;
}

void CitizenComponent::AddCarried(const ComponentDescription* good, int32_t amount)
{
    if (StorageComponent* goods = GetCarriedGoods())
        goods->AddAmount(good, amount);
}

void CitizenComponent::RemoveCarried(const ComponentDescription* good, int32_t amount)
{
    if (StorageComponent* goods = GetCarriedGoods())
        goods->RemoveAmount(good, amount);
}
