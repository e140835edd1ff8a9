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
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/Work.h"
#include "economy/WorkManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/InteractComponent.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "entity/StatusIconComponent.h"
#include "io/Serializer.h"
#include "math/Vector4.h"
#include "system/Random.h"
#include "world/environment/Environment.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <bit>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(CitizenComponent, Component);

namespace
{
    // A ring of dependants is walked at most this many steps: a longer one is damaged.
    constexpr int32_t CitizenRingWalkLimit = 65536;
    constexpr int32_t CitizenReachableTypes = static_cast<int32_t>(TileMap::WalkableTypes);
    constexpr int32_t CitizenIdleAnimation = 0;
    constexpr int32_t CitizenFoodGroupCount = 4;
    constexpr uint32_t FoodGroupFlags[CitizenFoodGroupCount] = {RawMaterialDescription::FoodGroup1,
                                                         RawMaterialDescription::FoodGroup2,
                                                         RawMaterialDescription::FoodGroup3,
                                                         RawMaterialDescription::FoodGroup4};
    constexpr uint32_t FoodGroupFactors[CitizenFoodGroupCount] = {
        CitizenComponent::HealthFoodGroup1, CitizenComponent::HealthFoodGroup2, CitizenComponent::HealthFoodGroup3,
        CitizenComponent::HealthFoodGroup4};

    // What one happiness event does to happiness at the next update.
    struct HappinessDelta
    {
        uint32_t bit;
        float delta;
    };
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
    constexpr int32_t FullVariety = 3;
    constexpr float HappinessStep = 0.5f;
    constexpr float HappinessPointShare = 0.125f;
    constexpr float WorkPoint = 1.0f;
    constexpr int32_t SharedHouseDivisor = 4;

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
            if (next == first || next == member)
                break;
            member = next;
        }
    }

    // A stored timer longer than a year is cut to a year, so that no tick catches up for ages.
    void BoundStoredTimer(System::Time& timer)
    {
        const System::Time longest(CitizenComponent::LongestStoredTimerSeconds);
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

CitizenComponent::~CitizenComponent() {}

const CitizenDescription& CitizenComponent::GetValues() const
{
    static const CitizenDescription defaults;
    return Description.IsValid() ? *Description.Get() : defaults;
}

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

void CitizenComponent::AddToWorld()
{
    if (TownManager* town = RunningGame::GetTownManager())
        town->AddCitizen(this);
}

void CitizenComponent::RemoveFromWorld()
{
    HideHeldItem();
    School = nullptr;
    Hospital = nullptr;
    SocialPlace = nullptr;
    SetHome(nullptr, -1);
    if (CitizenComponent* parent = Parent.Get())
        parent->RemoveDependant(this);
    CitizenComponent* spouse = Spouse.Get();
    for (int32_t steps = 0; FirstDependant.Get() != nullptr && steps < CitizenRingWalkLimit; ++steps)
    {
        CitizenComponent* child = FirstDependant.Get();
        RemoveDependant(child);
        if (FirstDependant.Get() == child)
            break;
        if (spouse != nullptr && spouse != child)
            spouse->AddDependant(child);
    }
    FirstDependant = nullptr;
    if (spouse != nullptr && spouse->Spouse.Get() == this)
        spouse->Spouse = nullptr;
    Spouse = nullptr;
    SetWorkplace(nullptr);
    if (TownManager* town = RunningGame::GetTownManager())
        town->RemoveCitizen(this);
}

void CitizenComponent::AfterLoad()
{
    if (Character.Get() == nullptr && entity != nullptr)
        Character = entity->GetComponent<CharacterComponent>();
    if (StatusIcon.Get() == nullptr && entity != nullptr)
        StatusIcon = entity->GetComponent<StatusIconComponent>();
    if (TownManager* town = RunningGame::GetTownManager(); town != nullptr && !town->HasCitizen(this))
        town->AddCitizen(this);
    ApplyScale();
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
}

void CitizenComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const int32_t version = serializer.GetVersion();
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    serializer.Serialize(Name);
    serializer.Serialize(Gender);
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
    if (!reading)
        return;
    if (Home.Get() != nullptr && !IsResidenceKind(Home.Get()))
        serializer.SetFailed();
    if (serializer.HasFailed())
        return;
    for (System::Time* timer : {&HealthTimer, &DiseaseTimer, &IllnessTimer, &SpreadTimer, &HappinessTimer,
                                &ClothingTimer, &SchoolTime})
        BoundStoredTimer(*timer);
    Gender = Gender == Female ? Female : Male;
    ClothingLevel = std::clamp(ClothingLevel, 0, CitizenDescription::ClothingLevelCount - 1);
    ClothingVariant &= ClothingVariantMask;
    AccidentTimer = System::Time();
    HeldItemHandle = -1;
}

// ---------------------------------------------------------------------------------------------------------------------
// The tick

void CitizenComponent::Tick(const System::Time& elapsed)
{
    if (Description.IsNull())
        return;
    const CitizenDescription& values = *Description.Get();
    const uint32_t rules = CitizenRuleFlags();
    const float seconds = elapsed.AsSeconds();

    const bool wasAdult = IsAdult();
    Age += seconds * values.AgingRate;
    HealthTimer += elapsed;
    HappinessTimer += elapsed;
    AccidentTimer += elapsed;
    DiseaseTimer += elapsed;
    if (IsStudent())
        SchoolTime += elapsed;
    ClothingTimer -= elapsed;
    if (ClothingTimer < System::Time())
    {
        ClothingLevel = NoClothing;
        ClothingTimer = System::Time();
    }

    if (!wasAdult && IsAdult())
    {
        if (WentToSchool)
            PostEvent(EventCameOfAge, EventLog::KindLogged, System::String());
        else
            PostEvent(EnrolInSchool() ? EventBecameStudent : EventCameOfAge, EventLog::KindLogged, System::String());
    }
    if ((rules & GameLoop::RuleEducated) != 0 && (IsAdult() || IsStudent()))
        EducationPoints = std::max(EducationPoints, values.FullEducation);
    if (IsSick() && Hospital.Get() != nullptr)
    {
        Hunger = 0.0f;
        Cold = 0.0f;
    }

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
        if (environment != nullptr && environment->GetTemperature() < values.ColdTemperature)
        {
            const int32_t level = std::clamp(ClothingLevel, 0, CitizenDescription::ClothingLevelCount - 1);
            Cold += seconds * values.ColdRate[level] / MonthSeconds;
        }
        else
            Cold = 0.0f;
    }

    if (const ::Profession* accident = AccidentProfession.Get())
    {
        if (Die(DeathAccident, ProfessionText(accident, accident->thirdText)))
            return;
    }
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
    if (Age >= LifeSpan && Die(DeathOldAge, System::String()))
        return;
    if (!UpdateDisease(elapsed) &&
        Die(DeathDisease, Disease.IsValid() ? Disease->GetName() : System::String()))
        return;
    if (IsSick())
    {
        HappinessEvents |= HappinessSuffering;
        if (Hospital.Get() == nullptr)
            JoinHospital();
    }
    if (SocialPlace.Get() == nullptr)
        JoinSocialPlace();

    const bool veryHungry = IsVeryHungry();
    const bool veryCold = IsVeryCold();
    SetIcon(IconHomeless, Home.Get() == nullptr);
    SetIcon(IconVeryHungry, veryHungry);
    SetIcon(IconVeryCold, veryCold);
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

    const bool idle = !IsBusy();
    if (idle && Home.Get() != nullptr && !CanReach(Home.Get()))
        SetHome(nullptr, -1);
    const CitizenComponent* parent = Parent.Get();
    if (idle && !IsAdult() && Home.Get() == nullptr && parent != nullptr && parent->Home.Get() != nullptr &&
        CanReach(parent->Home.Get()))
        SetHome(parent->Home.Get(), parent->FamilySlot);
    if (idle && IsAdult())
        AdultStep();
    if (Gender == Female && IsAdult())
        PregnancyStep(seconds);
}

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
    const int32_t k = std::popcount(HealthFactors & HealthFoodGroups) + (remedy ? 1 : 0);
    if (ate && busy && k > FullVariety)
        Health += VarietyHealth;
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
    for (uint32_t bit : {HappinessUnsupplied, HappinessHomeless, HappinessSuffering})
        points += (HappinessEvents & bit) == 0 ? 1.0f : 0.0f;
    // The work term counts every citizen that worked in its own profession in the period alike.
    if ((HappinessEvents & HappinessWorked) != 0)
        points += WorkPoint;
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
    if (map != nullptr && homeTile >= 0 && homeTile < map->GetSize() * map->GetSize())
    {
        int32_t covered = 0;
        for (int32_t kind = TileMap::FirstHappinessCoverage; kind < TileMap::HappinessSourceKinds; ++kind)
            covered += map->GetCoverage(homeTile, kind) > 0 ? 1 : 0;
        covered = std::max(0, covered - map->GetCoverage(homeTile, TileMap::OtherHappinessCoverage));
        if (residence != nullptr && residence->GetFamilySlots() > 1)
            covered /= SharedHouseDivisor;
        points += static_cast<float>(covered);
    }
    if (SocialPlace.Get() != nullptr)
        points += 1.0f;

    const float target = points * HappinessPointShare * values.MaxHappiness;
    if (Happiness < target)
        Happiness += HappinessStep;
    else if (Happiness > target)
        Happiness -= HappinessStep;
    Happiness = std::clamp(Happiness, 0.0f, values.MaxHappiness);
    HappinessEvents = 0;
}

void CitizenComponent::EatFrom(ComponentEntity* source)
{
    if (source == nullptr || !(Hunger > 0.0f))
        return;
    StorageComponent* storage = source->GetComponent<StorageComponent>();
    TownManager* town = RunningGame::GetTownManager();
    while (Hunger > 0.0f && storage != nullptr)
    {
        ComponentDescription* food = PickStoredResource(source, SupplyFood);
        if (food == nullptr)
            break;
        HappinessEvents |= HappinessAte;
        bool known = false;
        for (int32_t i = 0; i < Diet.GetCount() && !known; ++i)
            known = Diet[i].Get() == food;
        if (!known)
            Diet.Add(Object::ExternalPtr<ComponentDescription>(food));
        storage->RemoveAmount(food, 1);
        if (town != nullptr)
            town->AddUsed(food, 1);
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
    if ((CitizenRuleFlags() & GameLoop::RuleTutorialCitizens) != 0)
        return false;
    Math::Vector3 position;
    const InteractComponent* door = Home.Get() != nullptr ? Home->GetComponent<InteractComponent>() : nullptr;
    if (door != nullptr && door->GetUsePointCount() > 0)
        position = door->GetPoint(InteractDescription::UsePoint, 0, nullptr);
    else if (const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr)
        position = model->transform.Offset();
    const TileMap* map = RunningGame::GetTileMap();
    const int32_t tile = map != nullptr ? map->GetTileIndex(position) : -1;
    TownManager* town = RunningGame::GetTownManager();
    // A grave is dug wherever a cemetery with a free plot is found; the town finds none until it keeps cemeteries.
    const CemeteryComponent* cemetery = town != nullptr ? town->FindNearestCemetery(tile) : nullptr;
    uint32_t mourning = HappinessMournedBuried;
    if (cemetery == nullptr)
        mourning = cause == DeathOldAge ? HappinessMournedUnburiedOld : HappinessMournedUnburied;
    Mourn(mourning);
    PostEvent(cause, EventLog::KindNotice, text);
    if (entity != nullptr && entity->manager != nullptr)
        entity->manager->DestroyEntity(entity);
    return true;
}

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

bool CitizenComponent::RollWorkAccident()
{
    if ((CitizenRuleFlags() & GameLoop::RuleTutorialCitizens) != 0)
        return false;
    if (AccidentProfession.IsValid())
        return true;
    WorkManager* works = RunningGame::GetWorkManager();
    System::Random* random = RunningGame::GetRandom();
    if (CurrentWorkId < 0 || works == nullptr || random == nullptr)
        return false;
    Work* work = works->GetWork(CurrentWorkId);
    ::Profession* profession = work != nullptr ? work->GetProfession() : nullptr;
    if (profession == nullptr)
        return false;
    EventChance chance;
    chance.years = profession->factor1;
    chance.factor = profession->factor2;
    if (!RollEventChance(AccidentTimer, chance, *random))
        return false;
    AccidentProfession = Object::ExternalPtr<::Profession>(profession);
    return true;
}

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
        HealthFactors |= HealthRemedy;
        Health += RemedyHealth;
        break;
    case MessageLesson:
        EducationPoints += 1;
        break;
    case MessageTreatment:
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

void CitizenComponent::SetCurrentWork(int32_t workId, ::Profession* profession)
{
    HealthFactors |= HealthBusy;
    CurrentWorkId = workId;
    Errand = 0;
    if (workId >= 0 && profession != nullptr && profession == Profession.Get())
        HappinessEvents |= HappinessWorked;
}

void CitizenComponent::GiveClothing(bool warm)
{
    ClothingKind = warm ? WarmClothing : PlainClothing;
    ClothingLevel = ClothingKind;
    ClothingTimer = CitizenMonths(GetValues().ClothingLifetime);
    HappinessEvents |= HappinessClothed;
}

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
        Name = GenerateCitizenName(*random, Gender == Female);
        const uint32_t first = random->Rand();
        ClothingVariant = static_cast<int32_t>((first + random->Rand()) & ClothingVariantMask);
    }
    WentToSchool = educated || (CitizenRuleFlags() & GameLoop::RuleEducated) != 0;
    EducationPoints = WentToSchool ? values.FullEducation : 0;
    Age = age;
    SetParent(parent);
    if (model != nullptr)
    {
        const float scale = child ? ChildScale : AdultScale;
        model->meshInstance.SetVisualScale(
            Math::Vector4(scale, scale, scale, static_cast<float>(ClothingVariant)));
    }
    if (profession != Profession.Get() || Workplace.Get() != nullptr)
    {
        SetWorkplace(nullptr);
        Profession = Object::ExternalPtr<::Profession>(profession);
    }
    const float tolerance = random != nullptr ? random->RandFloatTol() : 0.0f;
    LifeSpan = tolerance * values.LifeSpanTolerance + values.LifeSpanBase;
    if (CharacterComponent* character = GetCharacter())
        character->PlayAnimation(CitizenIdleAnimation, 1.0f, 0.0f);
}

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

void CitizenComponent::SetHome(ComponentEntity* home, int32_t familySlot)
{
    if (home == Home.Get() && familySlot == FamilySlot)
        return;
    if (ResidenceComponent* old = GetResidence())
        old->RemoveCitizen(FamilySlot, this);
    Home = home;
    FamilySlot = familySlot;
    if (ResidenceComponent* residence = GetResidence())
        residence->AddCitizen(familySlot, this);
    ForEachInRing(FirstDependant.Get(), [home, familySlot](CitizenComponent* child) { child->SetHome(home, familySlot); });
}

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

void CitizenComponent::SetSpouse(CitizenComponent* spouse)
{
    Spouse = spouse;
    if (spouse != nullptr)
        spouse->Spouse = this;
}

void CitizenComponent::SetParent(CitizenComponent* parent)
{
    if (parent == Parent.Get())
        return;
    if (CitizenComponent* old = Parent.Get())
        old->RemoveDependant(this);
    if (parent != nullptr)
        parent->AddDependant(this);
}

void CitizenComponent::AddDependant(CitizenComponent* child)
{
    if (child == nullptr)
        return;
    CitizenComponent* first = FirstDependant.Get();
    if (first == nullptr)
    {
        FirstDependant = child;
        child->NextSibling = child;
        child->PrevSibling = child;
    }
    else
    {
        CitizenComponent* last = first->PrevSibling.Get() != nullptr ? first->PrevSibling.Get() : first;
        last->NextSibling = child;
        child->PrevSibling = last;
        child->NextSibling = first;
        first->PrevSibling = child;
    }
    child->Parent = this;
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
    child->SetHome(nullptr, -1);
    child->Parent = nullptr;
}

bool CitizenComponent::EnrolInSchool()
{
    return false;
}

void CitizenComponent::JoinSocialPlace() {}

void CitizenComponent::JoinHospital() {}

bool CitizenComponent::UpdateDisease(const System::Time&)
{
    return true;
}

void CitizenComponent::AdultStep() {}

void CitizenComponent::PregnancyStep(float) {}

void CitizenComponent::ShowHeldItem(int32_t item)
{
    HeldItemIndex = item;
}

void CitizenComponent::HideHeldItem()
{
    HeldItemIndex = NoHeldItem;
    HeldItemHandle = -1;
}

// ---------------------------------------------------------------------------------------------------------------------
// Queries

bool CitizenComponent::IsAdult() const
{
    return Age >= GetValues().AdultAge && School.Get() == nullptr;
}

bool CitizenComponent::IsEducated() const
{
    return EducationPoints >= GetValues().FullEducation;
}

bool CitizenComponent::IsBusy() const
{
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
    const CitizenDescription& values = GetValues();
    return Cold > values.ColdThreshold + (values.ColdMax - values.ColdThreshold) * 0.25f;
}

bool CitizenComponent::NeedsRemedy() const
{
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
    return static_cast<float>(residence->GetFuelStock()) >=
           GetValues().FuelPerFamily * static_cast<float>(residence->GetOccupiedSlots());
}

bool CitizenComponent::HasEnoughFood() const
{
    const ResidenceComponent* residence = GetResidence();
    if (residence == nullptr)
        return false;
    const int32_t perPerson = static_cast<int32_t>(GetValues().FoodPerPerson);
    return residence->GetFoodStock() >=
           perPerson * residence->GetMemberCount(FamilySlot) * residence->GetOccupiedSlots();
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
    if (map == nullptr || model == nullptr)
        return -1;
    return map->GetTileIndex(model->transform.Offset());
}

bool CitizenComponent::CanReach(const ComponentEntity* target) const
{
    if (target == nullptr)
        return false;
    TileMap* map = RunningGame::GetTileMap();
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
    if (Character.Get() != nullptr)
        return Character.Get();
    return entity != nullptr ? entity->GetComponent<CharacterComponent>() : nullptr;
}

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
