/*
 * Decides what a citizen does next. A tick runs the cooldowns and timers, lets strong hunger or
 * cold break off the current work, and chooses a new task once the character's action stack is
 * empty. A choice tries the requested task first, then the candidates by priority, and StartTask
 * passes each to its handler. A handler looks for a target, has the citizen build the action
 * chains and marks the task as personal where it is one; several set a cooldown when they find
 * nothing. The action stack is the shared sign of success: a candidate from the list counts as
 * started when chains are queued.
 */
#include "citizen/CitizenAIComponent.h"

#include "application/Profession.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "citizen/RawMaterialActions.h"
#include "citizen/ResidenceComponent.h"
#include "collection/Sort.h"
#include "economy/AttendanceComponent.h"
#include "economy/HappinessComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkManager.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/InteractDescription.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "entity/StatusIconComponent.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "world/tilemap/TileMap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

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
        // The order of these values is what matters: BuildTaskList puts larger ones first, and
        // equal ones compete by the shuffle.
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
    // Kept in the citizen's Errand, where the spouse's AI reads it so that the two do not fetch
    // the same good at once; 0 stands for no errand.
    constexpr uint32_t ErrandFuel = 2;

    // Guards the use of a kind as an index into the cooldowns, for kinds read from a save as well
    // as for those passed to StartTask.
    bool IsTaskKind(int32_t kind) { return kind >= 0 && kind < CitizenTaskCount; }

    CharacterComponent* TaskCharacter(const CitizenComponent* citizen)
    {
        return citizen != nullptr ? citizen->GetCharacter() : nullptr;
    }

    // The test for a busy citizen. One without a character counts as idle, so its candidates are
    // tried and none is taken as started.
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
    // On a read this is the stored version. Fields newer than it are skipped below and keep the
    // values they had before the read, so the version checks must stay in the order in which the
    // fields are written.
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
    // The AI decides for its own citizen only, and its kinds index the cooldowns. A citizen whose entity is still
    // unset is being read right now (its record reached this one through its entity): the entity lists it already.
    const CitizenComponent* own = citizen.Get();
    bool sound = own != nullptr && entity != nullptr &&
                 (own->entity == entity || (own->entity == nullptr && ComponentEntity::HoldsComponent(entity, own)));
    // A request may be unset, but the last task must be a real kind. Timers and cooldowns start
    // from zero or more and Tick clamps the cooldowns, so a negative one cannot come from a
    // running game.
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
    // Without a citizen on the entity this stays null, and Tick, ApplyScale and StartTask then do
    // nothing.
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
    // The used amount must be below the new capacity. With room for 150, a profession that allows
    // 100 and 120 carried, the room stays at 150; once 80 are carried it becomes 100. A larger
    // allowance applies at once by the same test.
    if (goods->GetCapacity() != capacity && goods->GetUsedCapacity() < capacity)
        goods->SetCapacity(capacity);
}

// Breaks off the running work for a need above its threshold, unless the citizen is busy with an
// earlier interruption, took this kind as its last task or has the kind on cooldown. The flag then
// stays set until the level is back at or below the threshold, which is how Tick knows that a need
// is still being served.
void CitizenAIComponent::Interrupt(float level, float threshold, int32_t kind, bool busy, bool& interrupted)
{
    if (level > threshold && !busy && lastTask != kind && cooldowns[kind] <= System::Time())
    {
        // The old chains must go before the choice, because ChooseTask takes a filled stack as the
        // sign that a candidate has started.
        if (CharacterComponent* character = TaskCharacter(citizen.Get()))
            character->actions.AbortAll();
        ChooseTask();
        // The choice may fall on another task or on none, so the flag follows the task that was
        // really taken.
        interrupted = lastTask == kind;
    }
    else if (interrupted && level <= threshold)
        interrupted = false;
}

// The interruptions run before the test for queued work, since they have to reach a citizen that
// is busy. A task they start leaves chains queued, and the tick then ends at that test.
void CitizenAIComponent::Tick(const System::Time& elapsed)
{
    CitizenComponent* person = citizen.Get();
    if (person == nullptr)
        return;
    for (System::Time& cooldown : cooldowns)
    {
        cooldown -= elapsed;
        // Clamped at zero: StartTask and Interrupt ask whether a cooldown is above zero, and
        // Persist refuses a negative one on reading.
        if (cooldown < System::Time())
            cooldown = System::Time();
    }
    leisureTimer += elapsed;
    carryTimer += elapsed;
    // The timer measures one unbroken spell of carrying, so empty hands set it back to zero.
    if (person->GetCarriedAmount() == 0)
        carryTimer = System::Time();

    const CitizenDescription& values = person->GetValues();
    const bool busy = (eatInterrupt && lastTask == TaskEat) || (warmInterrupt && lastTask == TaskWarmUp);
    Interrupt(person->Hunger, values.HungerThreshold, TaskEat, busy, eatInterrupt);
    Interrupt(person->Cold, values.ColdThreshold, TaskWarmUp, busy, warmInterrupt);
    if (HasQueuedWork(person))
        return;

    // Reached between tasks only, so neither the carry room nor the scale is changed here under a
    // running chain.
    RefreshCarryCapacity();
    ApplyScale();
    ChooseTask();
}

void CitizenAIComponent::OnMessage(int32_t, ComponentEntity*, int32_t, int32_t)
{
    // A message makes the citizen and then its AI react at once, with no time passing: cooldowns
    // and timers stay as they are, while needs and an empty stack are looked at again.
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
    // A request comes from a handler that first had to empty the citizen's hands. It goes ahead of
    // the list, whatever its priority, and one that cannot start now stays and is tried again at
    // the next choice.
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
        // The stack decides, not the handler's result: StartStoreGoods returns true even when
        // nothing was queued. When no candidate queues work, lastTask keeps its value and the next
        // tick chooses again.
        if (HasQueuedWork(citizen.Get()))
        {
            lastTask = kind;
            return;
        }
    }
}

// Needs a citizen, which BuildTaskList has checked. The early returns shape the groups: a patient
// with a hospital, a child out of school and a student end here before the adult's tasks are
// reached.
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
    // Two levels of need: a peckish citizen gets 6, level with convalescing, and a hungry one 7,
    // ahead of everything but being cold. Warmth follows the same pattern.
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

    // An unhappy citizen 80 seconds after its last leisure gets priority 2, level with its job, so
    // the shuffle decides between them. A discontent one has to wait more than 300 seconds and
    // anyone else more than 1800; until then leisure comes last.
    const bool pressingLeisure = (person.IsUnhappy() && leisureTimer > UnhappyLeisureWait) ||
                                 (person.IsDiscontent() && leisureTimer > DiscontentLeisureWait) ||
                                 leisureTimer > LongLeisureWait;
    add(TaskLeisure, pressingLeisure ? PriorityNormal : PriorityLowest);

    const bool student = person.School.Get() != nullptr;
    // A child out of school has no job and fetches no tools. It may still stock the home, with no
    // look at what a spouse is fetching.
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
    // School replaces job and errands at whatever age. A sick student keeps its needs,
    // convalescing and leisure from above.
    if (student)
    {
        if (!sick)
            add(TaskAttendSchool, PriorityNormal);
        return;
    }
    if (person.Home.Get() != nullptr)
    {
        const CitizenComponent* spouse = person.Spouse.Get();
        // A spouse already out for food leaves this citizen free for something else; the fuel
        // errand is shared out in the same way.
        if (!person.HasEnoughFood() && (spouse == nullptr || spouse->Errand != ErrandFood))
            add(TaskStockHomeFood, hungry ? PriorityPressing : PriorityHigh);
        if (!person.HasEnoughFuel() && (spouse == nullptr || spouse->Errand != ErrandFuel))
            add(TaskStockHomeFuel, cold ? PriorityPressing : PriorityHigh);
    }
    // A sick adult may still stock its home, but gets no tools, job or unloading.
    if (sick)
        return;
    if (person.ToolUses < 1)
        add(TaskFetchTools, PriorityUrgent);
    add(TaskDoJob, PriorityNormal);
    // Fresh goods get 1 and wait behind the job at 2. After more than 300 seconds of carrying they
    // get 3 and go ahead of it.
    if (person.IsCarrying())
        add(TaskStoreGoods, carryTimer > LongCarry ? PriorityRaised : PriorityLow);
}

// Gives the candidates in the order in which ChooseTask tries them. The list is shuffled before it
// is sorted, so that candidates of equal priority do not come in the fixed order of
// AppendCandidates.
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
            // Rand's result is used as an index and so has to lie below count. Without a random
            // generator the list goes to the sort as it was filled.
            const int32_t j = static_cast<int32_t>(random->Rand(static_cast<uint32_t>(count)));
            if (i != j)
                std::swap(list[i], list[j]);
        }
    }
    // The comparison puts the larger priority first: 0, 7, 2 becomes 7, 2, 0.
    Collection::Sort(list.GetData(), count,
                     [](const CitizenTaskEntry& a, const CitizenTaskEntry& b) { return a.priority > b.priority; });
}

// The one gate to the handlers: it turns away unknown kinds, kinds on cooldown and a missing
// citizen. The handlers rely on this and use the citizen without asking again, so they should be
// reached through here.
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
        // Unloading has no case of its own. Kinds out of range were turned away above and do not
        // reach this branch.
        return StartStoreGoods();
    }
}

// Run after a task has been built, it takes the citizen off its numbered work and adds the busy
// flag to the health factors. It also clears the errand, so a handler that sets one must do so
// afterwards.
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
    // The manager's choice is not returned here, so success is read from the stack. StartDoJob
    // works in the same way.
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


namespace
{
    // A need's task that found nothing waits this long before it is tried again (and before it interrupts again).
    const System::Time NeedRetryDelay(3.75f);
    // A supply task waits this long after every start; a remedy's wait is counted in these steps of health periods.
    constexpr float SupplyRetrySeconds = 75.0f;
    const System::Time SupplyRetryDelay(SupplyRetrySeconds);
    // The home's status bits of a failed errand: no food, no fuel.
    constexpr int32_t HomeNeedsFoodBit = 6;
    constexpr int32_t HomeNeedsFuelBit = 7;
    // A child idles beside its parent for FollowIdleBase up to FollowIdleBase + FollowIdleRange seconds.
    constexpr float FollowIdleBase = 3.0f;
    constexpr float FollowIdleRange = 7.0f;
    // Leisure: the chance of looking at the building under the citizen first is 1 - StandingVisitChance; a stroll
    // without a happiness building goes to within StrollMargin tiles of a building found within StrollReach tiles
    // (or of the citizen's own tile), onto tiles of type StrollHighestType or lower, offset by up to StrollOffset;
    // a visit lasts VisitStayBase give or take VisitStayRange seconds.
    constexpr float StandingVisitChance = 0.25f;
    constexpr int32_t StrollMargin = 6;
    constexpr int32_t StrollReach = 6;
    constexpr int32_t StrollHighestType = 2;
    constexpr float StrollOffset = 0.33f;
    constexpr float VisitStayBase = 10.0f;
    constexpr float VisitStayRange = 5.0f;

    // Where a citizen stands to use a building: its interaction point 0.
    Math::Vector3 DoorOf(const ComponentEntity* building)
    {
        const InteractComponent* door = building != nullptr ? building->GetComponent<InteractComponent>() : nullptr;
        return door != nullptr ? door->GetPoint(InteractDescription::UsePoint, 0, nullptr) : Math::Vector3();
    }

    Math::Vector3 PositionOf(const CitizenComponent& citizen)
    {
        const ModelComponent* model = citizen.entity != nullptr ? citizen.entity->GetComponent<ModelComponent>() : nullptr;
        return model != nullptr ? model->transform.Offset() : Math::Vector3();
    }

    // Turns a delay counted in game months into the time the cooldowns use.
    System::Time ErrandMonths(float months) { return System::Time(months * CitizenComponent::MonthSeconds); }

    // The storage units of the home's larder an errand may fill, food first: for food all its free room; for fuel
    // the free room less a unit for each unit of food the family still wants, so that its food always finds room,
    // but never less than the fuel it still wants (as far as the room goes). A home without a larder sets no bound.
    int32_t LarderRoom(const CitizenComponent& person, const ComponentEntity& home, bool food)
    {
        const StorageComponent* larder = home.GetComponent<StorageComponent>();
        const ResidenceComponent* residence = person.GetResidence();
        if (larder == nullptr || residence == nullptr)
            return INT32_MAX;
        // A larder holding more than its capacity counts as full, not as negative room.
        const int32_t room = std::max(larder->GetCapacity() - larder->GetUsedCapacity(), 0);
        if (food)
            return room;
        const int32_t foodMissing = std::max(person.GetFoodWanted() - residence->GetFoodStock(), 0);
        // The fuel still wanted, as HasEnoughFuel measures it, in whole units up to the room.
        const float slots = static_cast<float>(residence->GetOccupiedSlots());
        // Stays a float until it has been compared with the room. The conversion to whole units
        // below then handles a number smaller than the room and cannot overflow.
        const float fuelMissing =
            person.GetValues().FuelPerFamily * slots - static_cast<float>(residence->GetFuelStock());
        int32_t fuelRoom = 0;
        if (fuelMissing >= static_cast<float>(room))
            fuelRoom = room;
        else if (fuelMissing > 0.0f)
            fuelRoom = static_cast<int32_t>(std::ceil(fuelMissing));
        // With a room of 30, 20 units of food missing and 4.5 of fuel missing, fuel may take 10.
        // With 40 units of food missing the difference is -10, and the 5 units of fuel still
        // wanted apply instead.
        return std::max(room - foodMissing, fuelRoom);
    }

    // The nearest interaction point of the building that the citizen can reach from the start.
    bool FindReachablePoint(const Component* building, const Math::Vector3& start, Math::Vector3& point)
    {
        const InteractComponent* points =
            building != nullptr && building->entity != nullptr ? building->entity->GetComponent<InteractComponent>()
                                                               : nullptr;
        return points != nullptr && points->FindNearestUsePoint(start, point);
    }
}

// Searches from the citizen's tile and its home tile. The good and the position are results for
// the caller, to be used when a supply is returned; without a town manager there is none.
ComponentEntity* CitizenAIComponent::FindSupply(int32_t kind, ComponentDescription*& good, Math::Vector3& position) const
{
    const TownManager* town = RunningGame::GetTownManager();
    const CitizenComponent& person = *citizen.Get();
    return town != nullptr ? town->FindNearestSupply(person.GetTile(), person.GetHomeTile(), kind, good, position)
                           : nullptr;
}

// Looks in three places in turn: for a hungry citizen the nearest food in town, then the larder of
// a home it can reach, then a food supply. A citizen that is merely peckish starts at the second,
// and the first source found ends the search.
bool CitizenAIComponent::StartEat()
{
    CitizenComponent& person = *citizen.Get();
    const CitizenDescription& values = person.GetValues();
    TownManager* town = RunningGame::GetTownManager();
    ComponentEntity* home = person.Home.Get();
    const ResidenceComponent* residence = person.GetResidence();
    const int32_t tile = person.GetTile();
    ComponentEntity* source = nullptr;
    Math::Vector3 position;
    bool warm = false;
    if (person.Hunger > values.HungerThreshold && town != nullptr)
    {
        ComponentDescription* good = nullptr;
        source = town->FindNearestFood(tile, home, good, position);
        if (source == nullptr && residence != nullptr && residence->GetFoodStock() > 0)
        {
            source = home;
            // The larder is the last resort of a hungry citizen, who eats from it on the spot; the
            // position is its own, so there is no walk home.
            position = PositionOf(person);
        }
        // Food from a warm residence warms too, the home's larder eaten from afar included.
        const ResidenceComponent* house = source != nullptr ? source->GetComponent<ResidenceComponent>() : nullptr;
        warm = house != nullptr && house->IsWarm();
    }
    if (source == nullptr && residence != nullptr && person.CanReach(home) && residence->GetFoodStock() > 0)
    {
        source = home;
        position = DoorOf(home);
        warm = true;
    }
    if (source == nullptr && town != nullptr)
    {
        ComponentDescription* good = nullptr;
        source = town->FindNearestSupply(tile, person.GetHomeTile(), SupplyFood, good, position);
    }
    if (source == nullptr)
    {
        // This also holds off Interrupt. A hungry citizen that finds no food gets on with other
        // tasks for 3.75 seconds and is not stopped again at each tick.
        cooldowns[TaskEat] = NeedRetryDelay;
        return false;
    }
    person.BuildEatTask(source, position, warm);
    MarkPersonalTask();
    return true;
}

// Above the cold threshold the nearest warm residence in town will do, whoever lives there. Below
// it, or when none is found, the citizen's own home serves if it is warm.
bool CitizenAIComponent::StartWarmUp()
{
    CitizenComponent& person = *citizen.Get();
    TownManager* town = RunningGame::GetTownManager();
    if (person.Cold > person.GetValues().ColdThreshold && town != nullptr)
    {
        Math::Vector3 position;
        if (ComponentEntity* residence = town->FindNearestWarmResidence(person.GetTile(), position))
        {
            person.BuildWarmUpTask(residence, position);
            MarkPersonalTask();
            return true;
        }
    }
    ComponentEntity* home = person.Home.Get();
    if (home != nullptr && person.IsHomeWarm())
    {
        person.BuildWarmUpTask(home, DoorOf(home));
        MarkPersonalTask();
        return true;
    }
    cooldowns[TaskWarmUp] = NeedRetryDelay;
    return false;
}

bool CitizenAIComponent::StartFetchClothing()
{
    // Set before the search, so a successful start and a failed one both wait 75 seconds.
    cooldowns[TaskFetchClothing] = SupplyRetryDelay;
    CitizenComponent& person = *citizen.Get();
    if (person.ClothingLevel != CitizenComponent::NoClothing)
        return false;
    ComponentDescription* good = nullptr;
    Math::Vector3 position;
    ComponentEntity* supply = FindSupply(SupplyClothes, good, position);
    if (supply == nullptr)
    {
        // A failed search leaves its mark for other code: the clothing kind is reset and an
        // unsupplied event is added to those already noted for happiness.
        person.ClothingKind = CitizenComponent::NoClothing;
        person.HappinessEvents |= CitizenComponent::HappinessUnsupplied;
        return false;
    }
    person.BuildClothingTask(supply, position, good);
    MarkPersonalTask();
    return true;
}

bool CitizenAIComponent::StartFetchTools()
{
    cooldowns[TaskFetchTools] = SupplyRetryDelay;
    CitizenComponent& person = *citizen.Get();
    if (person.ToolUses >= 1)
        return false;
    ComponentDescription* good = nullptr;
    Math::Vector3 position;
    ComponentEntity* supply = FindSupply(SupplyTools, good, position);
    if (supply == nullptr)
    {
        person.ToolGrade = 0;
        person.HappinessEvents |= CitizenComponent::HappinessUnsupplied;
        StatusIconComponent* icons = person.StatusIcon.Get();
        // The icon is raised only while the entity has not been removed; the tool grade and the
        // happiness event above apply either way.
        if (icons != nullptr && person.entity != nullptr && !person.entity->IsRemoved())
            icons->SetStatus(CitizenComponent::IconNeedsTool, true);
        return false;
    }
    person.BuildToolsTask(supply, position, good);
    MarkPersonalTask();
    return true;
}

bool CitizenAIComponent::StartFetchRemedy()
{
    CitizenComponent& person = *citizen.Get();
    // Hands must be empty first. The unloading is queued and this task requested, so that the next
    // choice begins with it. The return comes before the cooldown is set, which would otherwise
    // block that second start.
    if (person.IsCarrying())
    {
        person.StoreCarriedGoods();
        requestedTask = TaskFetchRemedy;
        return true;
    }
    cooldowns[TaskFetchRemedy] = SupplyRetryDelay;
    ComponentDescription* good = nullptr;
    Math::Vector3 supplyPosition;
    ComponentEntity* supply = FindSupply(SupplyHerbs, good, supplyPosition);
    if (supply == nullptr)
        return false;
    // Herbs serve as remedies: a favourite one when there is any, else one drawn.
    ComponentDescription* remedy = PickStoredResource(supply, SupplyHerbs);
    if (remedy == nullptr)
        return false;
    // Needs no null test: FindSupply returns a supply only when there is a town manager.
    TownManager* town = RunningGame::GetTownManager();
    Math::Vector3 healerPosition;
    ComponentEntity* healer = town->FindNearestHealer(person.GetTile(), healerPosition);
    if (healer == nullptr)
        return false;
    person.BuildRemedyTask(remedy, supply, supplyPosition, healer, healerPosition);
    MarkPersonalTask();
    // Replaces the 75 seconds set above, which stay for the failed starts. A health period of 4,
    // for example, gives 300 seconds.
    cooldowns[TaskFetchRemedy] = System::Time(person.GetValues().HealthPeriod * SupplyRetrySeconds);
    return true;
}

// A patient stays at its hospital and other sick citizens rest at home. A failed start sets no
// cooldown, so convalescing is tried again at the next choice.
bool CitizenAIComponent::StartConvalesce()
{
    CitizenComponent& person = *citizen.Get();
    ComponentEntity* home = person.Home.Get();
    if (AttendanceComponent* hospital = person.Hospital.Get())
    {
        Math::Vector3 point;
        if (FindReachablePoint(hospital, PositionOf(person), point))
        {
            person.BuildStayTask(CitizenComponent::NoWork, point, CitizenComponent::MessageTreatment,
                                 System::Time(person.GetValues().HospitalStay), true);
            MarkPersonalTask();
            return true;
        }
        // Both ends of the link are cut, the hospital's list and the citizen's pointer.
        // AppendCandidates then no longer treats the citizen as a patient with a single candidate.
        hospital->RemoveAttendee(&person);
        person.Hospital = nullptr;
        // Without a home there is nowhere else to recover: nothing is queued.
        if (home == nullptr)
            return false;
        person.BuildRestTask(home, DoorOf(home));
        MarkPersonalTask();
        return true;
    }
    if (home == nullptr || !person.CanReach(home))
        return false;
    person.BuildRestTask(home, DoorOf(home));
    MarkPersonalTask();
    return true;
}

// Fetches food or fuel for the home's larder. The order of the checks counts: a reachable home,
// empty hands, a supply, room in the larder, and only then the chain and its load.
bool CitizenAIComponent::StartStockHome(int32_t kind)
{
    CitizenComponent& person = *citizen.Get();
    const bool food = kind == TaskStockHomeFood;
    ComponentEntity* home = person.Home.Get();
    const float retry = person.GetValues().ErrandRetryDelay;
    if (home == nullptr || !person.CanReach(home))
    {
        // A retry delay of 2 gives 150 seconds here and for a full larder. When no supply is
        // found, the same value is counted in months.
        cooldowns[kind] = System::Time(retry * SupplyRetrySeconds);
        return false;
    }
    if (person.IsCarrying())
    {
        person.StoreCarriedGoods();
        // No cooldown is set on this path, so the requested errand can start as soon as the goods
        // are put away.
        requestedTask = kind;
        return true;
    }
    const int32_t supplyKind = food ? SupplyFood : SupplyFuel;
    const int32_t statusBit = food ? HomeNeedsFoodBit : HomeNeedsFuelBit;
    StatusIconComponent* homeIcons = home->GetComponent<StatusIconComponent>();
    ComponentDescription* good = nullptr;
    Math::Vector3 position;
    ComponentEntity* supply = FindSupply(supplyKind, good, position);
    if (supply == nullptr)
    {
        person.HappinessEvents |= CitizenComponent::HappinessUnsupplied;
        cooldowns[kind] = ErrandMonths(retry);
        const ResidenceComponent* residence = person.GetResidence();
        const int32_t stock = residence == nullptr ? 0 : food ? residence->GetFoodStock() : residence->GetFuelStock();
        // The icon means that the home has run out, so a failed errand with some stock left does
        // not raise it.
        if (stock == 0 && !home->IsRemoved() && homeIcons != nullptr)
            homeIcons->SetStatus(statusBit, true);
        return false;
    }
    // Cleared once a supply is known, even if the larder turns out to be full and the errand does
    // not start.
    if (homeIcons != nullptr)
        homeIcons->SetStatus(statusBit, false);
    // A larder without room for the good waits until the family has eaten or burnt some.
    const int32_t larderRoom = LarderRoom(person, *home, food);
    if (larderRoom <= 0)
    {
        cooldowns[kind] = System::Time(retry * SupplyRetrySeconds);
        return false;
    }
    // The chain is built first and the returned pickup is filled below. The entries decide what is
    // taken from the supply.
    PickupStoredRawMaterial* pickup = CitizenComponent::BuildCarryTask(
        &person, CitizenComponent::NoWork, home, DoorOf(home), supply, position, nullptr, -1, 0, true, true, true,
        false);
    // As many units as the larger of the free carry room and a laborer's capacity hold, one at a time, and no more
    // than the larder may take.
    const ProfessionList* professions = RunningGame::GetProfessions();
    const Profession* laborer = professions != nullptr ? professions->laborer.Get() : nullptr;
    const int32_t load = std::max(person.GetCarryRoom(), laborer != nullptr ? laborer->carryCapacity : 0);
    // With 20 of free carry room, a laborer's capacity of 100 and 35 free in the larder, 35 may be
    // loaded. Units of size 10 then give three entries, and the fourth does not fit in the 5 left.
    int32_t room = std::min(load, larderRoom);
    while (pickup != nullptr)
    {
        ComponentDescription* unit = PickStoredResource(supply, supplyKind);
        const int32_t size = StorageComponent::StorageSizeOf(unit);
        // The first unit that is missing or too large ends the loading; no smaller one is looked
        // for.
        if (unit == nullptr || size > room)
            break;
        pickup->AddEntry(unit, 1);
        room -= size;
    }
    MarkPersonalTask();
    // Must follow MarkPersonalTask, which clears the errand. The spouse's AI reads it to leave
    // this good alone.
    person.Errand = food ? ErrandFood : ErrandFuel;
    return true;
}

bool CitizenAIComponent::StartAttendSchool()
{
    CitizenComponent& person = *citizen.Get();
    AttendanceComponent* school = person.School.Get();
    if (school == nullptr)
        return false;
    Math::Vector3 point;
    if (FindReachablePoint(school, PositionOf(person), point))
    {
        person.BuildStayTask(CitizenComponent::NoWork, point, CitizenComponent::MessageLesson,
                             System::Time(person.GetValues().SchoolStay), true);
        MarkPersonalTask();
        return true;
    }
    // The school cannot be reached: the pupil is taken off its list and the link cleared before
    // enrolment is run again. The result is false, so the choice goes on with the next candidate.
    school->RemoveAttendee(&person);
    person.School = nullptr;
    person.EnrolInSchool(nullptr);
    return false;
}

bool CitizenAIComponent::StartFollowParent()
{
    CitizenComponent& person = *citizen.Get();
    CitizenComponent* parent = person.Parent.Get();
    TileMap* map = RunningGame::GetTileMap();
    System::Random* random = RunningGame::GetRandom();
    if (parent == nullptr || map == nullptr || random == nullptr)
        return false;
    // With a spouse, either of the two is followed with an even chance, drawn anew at each start.
    if (CitizenComponent* spouse = parent->Spouse.Get())
        parent = random->Rand(2u) == 0 ? parent : spouse;
    const int32_t tile = map->FindNeighbourToward(parent->GetTile(), person.GetTile(), TileMap::WalkableTypes);
    // A negative tile means that no walkable neighbour was found, and nothing is queued.
    if (tile < 0)
        return false;
    // The wait is drawn from the range above: a draw of 0.5 gives 6.5 seconds.
    person.BuildFollowTask(map->GetTileGroundPosition(tile, false, nullptr),
                           System::Time(FollowIdleBase + FollowIdleRange * random->RandFloat()));
    return true;
}

// Picks a destination, gathers the tiles around it that the citizen can reach and sends it to one
// drawn from them. A building that is providing happiness makes this a visit; anything else is a
// stroll.
bool CitizenAIComponent::StartLeisure()
{
    CitizenComponent& person = *citizen.Get();
    TileMap* map = RunningGame::GetTileMap();
    System::Random* random = RunningGame::GetRandom();
    const TownManager* town = RunningGame::GetTownManager();
    const int32_t from = person.GetTile();
    // The tile is split into column and row and used on the map below, so it has to lie on the
    // map.
    if (map == nullptr || random == nullptr || from < 0 || from >= map->GetTileCount())
        return false;
    const int32_t size = map->GetSize();

    // A happiness building: the one the citizen stands at, most of the time, else one nearby or near home.
    ComponentEntity* destination = nullptr;
    // In about three of four draws the building underfoot is considered first. It still has to be
    // available and have a door that can be reached from here.
    if (random->RandFloat() >= StandingVisitChance)
    {
        ComponentEntity* standing = map->GetBlocking(from);
        const HappinessComponent* happiness = standing != nullptr ? standing->GetComponent<HappinessComponent>() : nullptr;
        if (happiness != nullptr && happiness->IsAvailable())
        {
            const int32_t door = map->GetTileIndex(DoorOf(standing));
            if (map->IsReachable(TileMap::WalkableTypes, from, door))
                destination = standing;
        }
    }
    const int32_t distance = person.GetValues().HappinessSearchDistance;
    if (destination == nullptr && town != nullptr)
    {
        destination = town->PickHappinessSource(from, distance);
        // The surroundings of the home are searched only when nothing turned up near the citizen.
        if (destination == nullptr && person.Home.Get() != nullptr)
            destination = town->PickHappinessSource(person.GetHomeTile(), distance);
    }

    int32_t margin = StrollMargin;
    const HappinessComponent* happiness = destination != nullptr ? destination->GetComponent<HappinessComponent>() : nullptr;
    if (happiness != nullptr)
    {
        const HappinessDescription* values = Object::ExternalPtr<HappinessDescription>::Cast(happiness->description);
        // A happiness building sets its own margin, 0 without values of the expected class. The
        // stroll margin stays for a destination drawn below.
        margin = values != nullptr ? values->visitMargin : 0;
    }
    else
        destination = DrawStrollDestination(person, *map, *random);

    // Asked again because the destination may have been replaced by the stroll's draw, which can
    // itself hit a happiness building.
    const HappinessComponent* visited = destination != nullptr ? destination->GetComponent<HappinessComponent>() : nullptr;
    const HappinessDescription* visitedValues =
        visited != nullptr ? Object::ExternalPtr<HappinessDescription>::Cast(visited->description) : nullptr;
    const bool visiting = visited != nullptr && visited->providing &&
                          visitedValues != nullptr &&
                          visitedValues->kind != HappinessDescription::TilesOnlyKind;

    // The stroll area: the destination's footprint, or the citizen's own tile, widened by the margin.
    int32_t x = from % size;
    int32_t y = from / size;
    int32_t width = 1;
    int32_t height = 1;
    // Replaces the citizen's own tile by the building's rectangle. A single tile with a margin of
    // 6 spans 13 by 13 tiles, a footprint of 3 by 2 spans 15 by 14.
    if (const MapComponent* footprint = destination != nullptr ? destination->GetComponent<MapComponent>() : nullptr)
        footprint->GetRect(x, y, width, height);
    std::vector<int32_t> candidates;
    for (int32_t ty = y - margin; ty < y + height + margin; ++ty)
    {
        for (int32_t tx = x - margin; tx < x + width + margin; ++tx)
        {
            if (tx < 0 || ty < 0 || tx >= size || ty >= size)
                continue;
            const int32_t tile = ty * size + tx;
            // Reachability is asked from the citizen's tile, not from the building, since that is
            // where the walk begins.
            if (map->GetTileType(tile) <= StrollHighestType && map->IsReachable(TileMap::WalkableTypes, from, tile))
                candidates.push_back(tile);
        }
    }
    // Ends here before a draw from an empty list. The leisure timer keeps running, so the wish for
    // leisure stays as pressing as it was.
    if (candidates.empty())
        return false;
    const int32_t tile = candidates[random->Rand(static_cast<uint32_t>(candidates.size()))];
    const float dy = StrollOffset * random->RandFloatTol();
    const float dx = StrollOffset * random->RandFloatTol();
    const Math::Vector3 position = map->GetTileGroundPosition(tile, false, nullptr) + Math::Vector3(dx, dy, 0.0f);
    const float stay = VisitStayBase + VisitStayRange * random->RandFloatTol();
    // A stroll passes no building, even when one served to lay out the area.
    person.BuildVisitTask(visiting ? destination : nullptr, position, System::Time(stay), visiting);
    MarkPersonalTask();
    // Reset by a start alone; this is the time that AppendCandidates compares with the three
    // waits.
    leisureTimer = System::Time();
    return true;
}

// Collects the reachable buildings around the citizen, adds its home and draws one. Null tells
// StartLeisure to stroll around the citizen's own tile.
ComponentEntity* CitizenAIComponent::DrawStrollDestination(const CitizenComponent& person, const TileMap& map,
                                                           System::Random& random) const
{
    const int32_t size = map.GetSize();
    const int32_t from = person.GetTile();
    const int32_t cx = from % size;
    const int32_t cy = from / size;
    std::vector<ComponentEntity*> found;
    auto consider = [&person, &found](ComponentEntity* entity) {
        // A map component is required because StartLeisure takes the stroll area from its
        // rectangle.
        if (entity == nullptr || entity->GetComponent<MapComponent>() == nullptr || !person.CanReach(entity))
            return;
        // A building that covers several tiles is met once per tile. Kept once, it has the same
        // chance as a small one.
        if (std::find(found.begin(), found.end(), entity) == found.end())
            found.push_back(entity);
    };
    // Six tiles to each side give a square of 13 by 13 around the citizen, cut off at the map's
    // edge.
    for (int32_t y = cy - StrollReach; y <= cy + StrollReach; ++y)
    {
        for (int32_t x = cx - StrollReach; x <= cx + StrollReach; ++x)
        {
            if (x >= 0 && y >= 0 && x < size && y < size)
                consider(map.GetEntityAt(y * size + x));
        }
    }
    ComponentEntity* home = person.Home.Get();
    // The home may lie far outside the square; one found there already is not added twice.
    if (home != nullptr && person.CanReach(home) && std::find(found.begin(), found.end(), home) == found.end())
        found.push_back(home);
    if (found.empty())
        return nullptr;
    return found[random.Rand(static_cast<uint32_t>(found.size()))];
}
