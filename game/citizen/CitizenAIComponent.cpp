#include "citizen/CitizenAIComponent.h"

#include "application/Profession.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "collection/Sort.h"
#include "economy/StorageComponent.h"
#include "economy/WorkManager.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "system/Random.h"

#include <utility>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(CitizenAIComponent, Component);

namespace
{
    // Leisure becomes pressing after these times without a visit: for an unhappy citizen, a discontent one, anyone.
    const System::Time UnhappyLeisureWait(75.0f);
    const System::Time DiscontentLeisureWait(300.0f);
    const System::Time LongLeisureWait(1800.0f);
    // Carrying goods longer than this makes unloading more pressing.
    const System::Time LongCarry(300.0f);

    // The candidate priorities.
    enum TaskPriority : int32_t
    {
        PriorityLowest = 0,
        PriorityLow = 1,
        PriorityNormal = 2,
        PriorityRaised = 3,
        PriorityHigh = 4,
        PriorityUrgent = 5,
        PriorityPressing = 6,
        PriorityHighest = 7,
    };

    // The errands a citizen runs for its home.
    constexpr uint32_t ErrandFood = 1;
    constexpr uint32_t ErrandFuel = 2;

    bool IsTaskKind(int32_t kind) { return kind >= 0 && kind < CitizenTaskCount; }

    CharacterComponent* TaskCharacter(const CitizenComponent* citizen)
    {
        return citizen != nullptr ? citizen->GetCharacter() : nullptr;
    }

    bool HasQueuedWork(const CitizenComponent* citizen)
    {
        const CharacterComponent* character = TaskCharacter(citizen);
        return character != nullptr && !character->actions.IsEmpty();
    }
}

CitizenAIComponent::CitizenAIComponent()
    : lastTask(InitialLastTask), requestedTask(NoCitizenTask), eatInterrupt(false), warmInterrupt(false)
{
    ChangeFlags(Flags, 0);
}

CitizenAIComponent::~CitizenAIComponent() {}

// ---------------------------------------------------------------------------------------------------------------------
// Saving

void CitizenAIComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const int32_t version = serializer.GetVersion();
    citizen.Serialize(serializer);
    serializer.Serialize(requestedTask);
    for (System::Time& cooldown : cooldowns)
        cooldown.Serialize(serializer);
    if (version >= BlockVersionInterrupts)
    {
        serializer.Serialize(eatInterrupt);
        serializer.Serialize(warmInterrupt);
    }
    if (version >= BlockVersionLastTask)
        serializer.Serialize(lastTask);
    if (version >= BlockVersionLeisureTimer)
        leisureTimer.Serialize(serializer);
    if (version >= BlockVersionCarryTimer)
        carryTimer.Serialize(serializer);
    if (serializer.GetDirection() != IO::Stream::DirectionRead || serializer.HasFailed())
        return;
    // The AI decides for its own citizen only, and its kinds index the cooldowns.
    bool sound = citizen.Get() != nullptr && citizen->entity == entity && entity != nullptr;
    sound = sound && (requestedTask == NoCitizenTask || IsTaskKind(requestedTask)) && IsTaskKind(lastTask);
    for (const System::Time& cooldown : cooldowns)
        sound = sound && cooldown >= System::Time();
    sound = sound && leisureTimer >= System::Time() && carryTimer >= System::Time();
    if (!sound)
        serializer.SetFailed();
}

// ---------------------------------------------------------------------------------------------------------------------
// Life cycle and the tick

void CitizenAIComponent::Initialize()
{
    citizen = entity != nullptr ? entity->GetComponent<CitizenComponent>() : nullptr;
}

void CitizenAIComponent::AddToWorld()
{
    ApplyScale();
}

void CitizenAIComponent::ApplyScale()
{
    if (CitizenComponent* person = citizen.Get())
        person->ApplyScale();
}

void CitizenAIComponent::RefreshCarryCapacity()
{
    CitizenComponent* person = citizen.Get();
    StorageComponent* goods = person != nullptr ? person->GetCarriedGoods() : nullptr;
    const Profession* profession = person != nullptr ? person->Profession.Get() : nullptr;
    if (goods == nullptr || profession == nullptr)
        return;
    // One who carries more than the profession allows keeps the larger room until it has unloaded.
    const int32_t capacity = profession->carryCapacity;
    if (goods->GetCapacity() != capacity && goods->GetUsedCapacity() < capacity)
        goods->SetCapacity(capacity);
}

void CitizenAIComponent::Interrupt(float level, float threshold, int32_t kind, bool busy, bool& interrupted)
{
    if (level > threshold && !busy && lastTask != kind && cooldowns[kind] <= System::Time())
    {
        if (CharacterComponent* character = TaskCharacter(citizen.Get()))
            character->actions.AbortAll();
        ChooseTask();
        interrupted = lastTask == kind;
    }
    else if (interrupted && level <= threshold)
        interrupted = false;
}

void CitizenAIComponent::Tick(const System::Time& elapsed)
{
    CitizenComponent* person = citizen.Get();
    if (person == nullptr)
        return;
    for (System::Time& cooldown : cooldowns)
    {
        cooldown -= elapsed;
        if (cooldown < System::Time())
            cooldown = System::Time();
    }
    leisureTimer += elapsed;
    carryTimer += elapsed;
    if (person->GetCarriedAmount() == 0)
        carryTimer = System::Time();

    const CitizenDescription& values = person->GetValues();
    const bool busy = (eatInterrupt && lastTask == TaskEat) || (warmInterrupt && lastTask == TaskWarmUp);
    Interrupt(person->Hunger, values.HungerThreshold, TaskEat, busy, eatInterrupt);
    Interrupt(person->Cold, values.ColdThreshold, TaskWarmUp, busy, warmInterrupt);
    if (HasQueuedWork(person))
        return;

    RefreshCarryCapacity();
    ApplyScale();
    ChooseTask();
}

void CitizenAIComponent::OnMessage(int32_t, ComponentEntity*, int32_t, int32_t)
{
    if (CitizenComponent* person = citizen.Get())
        person->Tick(System::Time());
    // The citizen may have died of its tick: its entity is then out of the world.
    if (entity != nullptr && entity->IsRemoved())
        return;
    Tick(System::Time());
}

// ---------------------------------------------------------------------------------------------------------------------
// Choosing

void CitizenAIComponent::ChooseTask()
{
    if (requestedTask != NoCitizenTask && StartTask(requestedTask))
    {
        lastTask = requestedTask;
        requestedTask = NoCitizenTask;
        return;
    }
    Collection::Array<CitizenTaskEntry> list;
    BuildTaskList(list);
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        const int32_t kind = list[i].kind;
        StartTask(kind);
        if (HasQueuedWork(citizen.Get()))
        {
            lastTask = kind;
            return;
        }
    }
}

void CitizenAIComponent::AppendCandidates(Collection::Array<CitizenTaskEntry>& list) const
{
    const CitizenComponent& person = *citizen.Get();
    const CitizenDescription& values = person.GetValues();
    const bool sick = person.IsSick();
    auto add = [&list](int32_t kind, int32_t priority) { list.Add(CitizenTaskEntry{kind, priority}); };

    if (sick && person.Hospital.Get() != nullptr)
    {
        add(TaskConvalesce, PriorityPressing);
        return;
    }
    const bool hungry = person.IsHungry();
    const bool cold = person.IsCold();
    if (person.IsPeckish())
        add(TaskEat, hungry ? PriorityHighest : PriorityPressing);
    if (person.IsChilly())
        add(TaskWarmUp, cold ? PriorityHighest : PriorityPressing);
    if (sick)
        add(TaskConvalesce, PriorityPressing);
    else
    {
        if (person.IsNearFire())
            add(TaskFireEmergency, PriorityUrgent);
        if (person.ClothingLevel == CitizenComponent::NoClothing)
            add(TaskFetchClothing, PriorityRaised);
        if (person.NeedsRemedy())
            add(TaskFetchRemedy, PriorityRaised);
    }

    const bool pressingLeisure = (person.IsUnhappy() && leisureTimer > UnhappyLeisureWait) ||
                                 (person.IsDiscontent() && leisureTimer > DiscontentLeisureWait) ||
                                 leisureTimer > LongLeisureWait;
    add(TaskLeisure, pressingLeisure ? PriorityNormal : PriorityLowest);

    const bool student = person.School.Get() != nullptr;
    if (person.Age < values.AdultAge && !student)
    {
        if (!sick)
            add(TaskFollowParent, PriorityLowest);
        if (!person.HasEnoughFood())
            add(TaskStockHomeFood, PriorityHigh);
        if (!person.HasEnoughFuel())
            add(TaskStockHomeFuel, PriorityHigh);
        return;
    }
    if (student)
    {
        if (!sick)
            add(TaskAttendSchool, PriorityNormal);
        return;
    }
    if (person.Home.Get() != nullptr)
    {
        const CitizenComponent* spouse = person.Spouse.Get();
        if (!person.HasEnoughFood() && (spouse == nullptr || spouse->Errand != ErrandFood))
            add(TaskStockHomeFood, hungry ? PriorityPressing : PriorityHigh);
        if (!person.HasEnoughFuel() && (spouse == nullptr || spouse->Errand != ErrandFuel))
            add(TaskStockHomeFuel, cold ? PriorityPressing : PriorityHigh);
    }
    if (sick)
        return;
    if (person.ToolUses < 1)
        add(TaskFetchTools, PriorityUrgent);
    add(TaskDoJob, PriorityNormal);
    if (person.IsCarrying())
        add(TaskStoreGoods, carryTimer > LongCarry ? PriorityRaised : PriorityLow);
}

void CitizenAIComponent::BuildTaskList(Collection::Array<CitizenTaskEntry>& list)
{
    list.Clear();
    const CitizenComponent* person = citizen.Get();
    if (person == nullptr)
        return;
    AppendCandidates(list);
    // The hospital's patient has one candidate, taken as it stands.
    if (person->IsSick() && person->Hospital.Get() != nullptr)
        return;
    const int32_t count = list.GetCount();
    if (System::Random* random = RunningGame::GetRandom())
    {
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t j = static_cast<int32_t>(random->Rand(static_cast<uint32_t>(count)));
            if (i != j)
                std::swap(list[i], list[j]);
        }
    }
    Collection::Sort(list.GetData(), count,
                     [](const CitizenTaskEntry& a, const CitizenTaskEntry& b) { return a.priority > b.priority; });
}

bool CitizenAIComponent::StartTask(int32_t kind)
{
    if (!IsTaskKind(kind) || cooldowns[kind] > System::Time() || citizen.Get() == nullptr)
        return false;
    switch (kind)
    {
    case TaskEat:
        return StartEat();
    case TaskWarmUp:
        return StartWarmUp();
    case TaskFireEmergency:
        return StartFireEmergency();
    case TaskFetchClothing:
        return StartFetchClothing();
    case TaskFetchRemedy:
        return StartFetchRemedy();
    case TaskConvalesce:
        return StartConvalesce();
    case TaskStockHomeFood:
    case TaskStockHomeFuel:
        return StartStockHome(kind);
    case TaskFetchTools:
        return StartFetchTools();
    case TaskDoJob:
        return StartDoJob();
    case TaskAttendSchool:
        return StartAttendSchool();
    case TaskFollowParent:
        return StartFollowParent();
    case TaskLeisure:
        return StartLeisure();
    default:
        return StartStoreGoods();
    }
}

void CitizenAIComponent::MarkPersonalTask()
{
    CitizenComponent& person = *citizen.Get();
    person.CurrentWorkId = CitizenComponent::NoWork;
    person.HealthFactors |= CitizenComponent::HealthBusy;
    person.Errand = 0;
}

// ---------------------------------------------------------------------------------------------------------------------
// The handlers

bool CitizenAIComponent::StartFireEmergency()
{
    if (WorkManager* works = RunningGame::GetWorkManager())
        works->ChooseLaborerWork(citizen.Get());
    return HasQueuedWork(citizen.Get());
}

bool CitizenAIComponent::StartDoJob()
{
    if (WorkManager* works = RunningGame::GetWorkManager())
        works->AssignWork(citizen.Get());
    return HasQueuedWork(citizen.Get());
}

bool CitizenAIComponent::StartStoreGoods()
{
    citizen->StoreCarriedGoods();
    return true;
}

// The handlers below queue their tasks through the task builders of CitizenComponent.
bool CitizenAIComponent::StartEat() { return false; }
bool CitizenAIComponent::StartWarmUp() { return false; }
bool CitizenAIComponent::StartFetchClothing() { return false; }
bool CitizenAIComponent::StartFetchRemedy() { return false; }
bool CitizenAIComponent::StartConvalesce() { return false; }
bool CitizenAIComponent::StartStockHome(int32_t) { return false; }
bool CitizenAIComponent::StartFetchTools() { return false; }
bool CitizenAIComponent::StartAttendSchool() { return false; }
bool CitizenAIComponent::StartFollowParent() { return false; }
bool CitizenAIComponent::StartLeisure() { return false; }
