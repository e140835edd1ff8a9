/*
 * Keeps a workplace's staff, profession, listings and status icons in step as its entity is built,
 * operated and removed. The state callbacks registered in RegisterStates drive it: each switches
 * the profession or empties the staff and updates the town manager's listing. Employment is
 * recorded twice, in workers here and in each citizen's Workplace, so both have to change
 * together. The town and work manager lists are looked up by the current profession, which makes
 * the order of relisting and reassigning it matter. Closing the place or lowering its limit sends
 * workers to other workplaces, while a state change leaves them jobless.
 */
#include "economy/WorkPlaceComponent.h"

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "economy/BuildComponent.h"
#include "economy/DestroyComponent.h"
#include "economy/TownManager.h"
#include "economy/Work.h"
#include "economy/WorkComponent.h"
#include "economy/WorkManager.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/ReferenceList.h"
#include "entity/RunningGame.h"
#include "entity/StateMachineComponent.h"
#include "entity/StateTable.h"
#include "entity/StatusIconComponent.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(WorkPlaceComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(WorkPlaceDescription, Description);
STATE_TABLE_DEFINE(WorkPlaceComponent);

namespace
{
    constexpr int32_t WorkPlaceDescriptionBodyVersion = 0;
}

WorkPlaceComponent::WorkPlaceComponent() : active(true), node(this)
{
    ChangeFlags(Flags, ~Flags);
}

WorkPlaceComponent::~WorkPlaceComponent() {}

int32_t WorkPlaceComponent::RegisterStates()
{
    using Table = StateTable<WorkPlaceComponent>;
    // AddTransition applies to the state added just before it, so each AddState has to stay
    // directly ahead of its own transitions.
    Table::AddState(StateUnderConstruction, &WorkPlaceComponent::OnEnterConstruction);
    for (int32_t target : ConstructionNext)
        Table::AddTransition(target);
    Table::AddState(StateOperating, &WorkPlaceComponent::OnEnterOperating);
    Table::AddTransition(StateRemovalOrdered);
    Table::AddState(StateRemovalOrdered, &WorkPlaceComponent::OnEnterRemoval);
    for (int32_t target : Later)
        Table::AddTransition(target);
    return 1;
}

bool WorkPlaceComponent::OnEnterConstruction(StateMachine&)
{
    BeginConstruction();
    return false;
}

bool WorkPlaceComponent::OnEnterOperating(StateMachine&)
{
    // Has to come before the listing: it puts the description's profession back. In the other
    // order the place would be added under the builders and then taken off again, and never listed
    // under its own profession.
    EndConstruction();
    if (TownManager* town = RunningGame::GetTownManager(); town != nullptr && profession.Get() != nullptr)
        town->AddWorkplace(entity, profession.Get());
    return false;
}

bool WorkPlaceComponent::OnEnterRemoval(StateMachine&)
{
    ReleaseAllWorkers();
    // If removal is ordered during construction, state 0 to 3, the profession is still the builder
    // one, so the place is taken off the builders' list.
    if (TownManager* town = RunningGame::GetTownManager(); town != nullptr && profession.Get() != nullptr)
        town->RemoveWorkplace(entity, profession.Get());
    return false;
}

void WorkPlaceComponent::Initialize()
{
    // Without a description the profession stays as it was set from outside, instead of being
    // overwritten with null.
    if (GetWorkPlaceDescription() != nullptr)
        profession = GetOwnProfession();
}

void WorkPlaceComponent::RemoveFromWorld()
{
    if (TownManager* town = RunningGame::GetTownManager(); town != nullptr && profession.Get() != nullptr)
        town->RemoveWorkplace(entity, profession.Get());
    ReleaseAllWorkers();
}

bool WorkPlaceComponent::LinksAgree() const
{
    // Checks only from the list to the citizens; a citizen who names this entity but is not in
    // workers goes unnoticed. An empty list agrees.
    for (int32_t i = 0; i < workers.GetCount(); ++i)
    {
        if (workers[i]->Workplace.Get() != entity)
            return false;
    }
    return true;
}

void WorkPlaceComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    SerializeReferenceList(serializer, workers, true);
    // After a failed worker list nothing more is read, so active and profession keep their earlier
    // values.
    if (serializer.HasFailed())
        return;
    serializer.Serialize(active);
    if (serializer.GetVersion() >= BlockVersionProfession)
        profession.Serialize(serializer);
    else if (reading)
        profession = GetOwnProfession();
}

WorkPlaceDescription* WorkPlaceComponent::GetWorkPlaceDescription() const
{
    return Object::ExternalPtr<WorkPlaceDescription>::Cast(description);
}

Profession* WorkPlaceComponent::GetOwnProfession() const
{
    const WorkPlaceDescription* values = GetWorkPlaceDescription();
    return values != nullptr ? values->profession.Get() : nullptr;
}

bool WorkPlaceComponent::IsOwnProfession() const
{
    // A work place without a description of its own employs whom its builder said.
    return GetWorkPlaceDescription() == nullptr || profession.Get() == GetOwnProfession();
}

bool WorkPlaceComponent::IsInBuilderMode() const
{
    const Profession* builder = Work::BuilderProfession();
    // A place whose description itself names the builder profession never counts as being in
    // builder mode, even during its construction.
    return builder != nullptr && profession.Get() == builder && GetOwnProfession() != builder;
}

void WorkPlaceComponent::SetStatus(int32_t bit, bool on) const
{
    if (entity == nullptr)
        return;
    if (StatusIconComponent* icons = entity->GetComponent<StatusIconComponent>())
        icons->SetStatus(bit, on);
}

int32_t WorkPlaceComponent::GetLifeCycleState() const
{
    const StateMachineComponent* states = entity != nullptr ? entity->GetComponent<StateMachineComponent>() : nullptr;
    return states != nullptr ? states->machine.GetState() : StateMachine::NoState;
}

void WorkPlaceComponent::AddWorker(CitizenComponent* citizen)
{
    if (citizen == nullptr || HasWorker(citizen))
        return;
    // Broadcast before the citizen is appended, so listeners still see a worker count of 0.
    // Builders at a place with another profession of its own raise no such event.
    if ((workers.GetCount() == 0) && IsOwnProfession() && entity != nullptr)
        entity->BroadcastEvent(EventFirstWorker);
    SetStatus(StatusNoWorkers, false);
    workers.Add(citizen);
}

void WorkPlaceComponent::RemoveWorker(CitizenComponent* citizen)
{
    const int32_t before = workers.GetCount();
    workers.RemoveValue(citizen);
    // Only a change from one worker to none goes on: 3 to 2 returns, and so does 0 to 0, which
    // keeps a citizen not employed here from causing a second EventLastWorker. Unlike the
    // first-worker event, this one is sent in builder mode too.
    if (workers.GetCount() == before || !(workers.GetCount() == 0) || entity == nullptr)
        return;
    entity->BroadcastEvent(EventLastWorker);
    SetStatus(StatusStockFull, false);
    SetStatus(StatusInputsMissing, false);
    const DestroyComponent* life = entity->GetComponent<DestroyComponent>();
    const bool removing = life != nullptr && life->IsBeingRemoved();
    if (active && !removing && profession.Get() != nullptr && IsOwnProfession() && !entity->IsRemoved())
        SetStatus(StatusNoWorkers, true);
}

bool WorkPlaceComponent::HasWorker(const CitizenComponent* citizen) const
{
    for (int32_t i = 0; i < workers.GetCount(); ++i)
    {
        if (workers[i] == citizen)
            return true;
    }
    return false;
}

// Needs at least one worker. A worker who chooses this same place again becomes jobless; staying
// would keep him at the front and the callers' loops would never finish.
void WorkPlaceComponent::MoveFirstWorker()
{
    CitizenComponent* worker = workers[0];
    ComponentEntity* next = worker->FindWorkplace();
    worker->SetWorkplace(next != entity ? next : nullptr);
    // A worker whose record does not name this place is taken off here, lest the loop never end.
    if (!(workers.GetCount() == 0) && workers[0] == worker)
        workers.RemoveAt(0);
}

void WorkPlaceComponent::SetActive(bool open)
{
    // Set before any worker moves: when the last one leaves a closing place, RemoveWorker finds
    // active false and does not bring back the StatusNoWorkers icon cleared below.
    active = open;
    const int32_t state = GetLifeCycleState();
    const bool removed = entity != nullptr && entity->IsRemoved();
    if (open)
    {
        SetStatus(StatusClosed, false);
        SetStatus(StatusClosedBuilding, false);
        if ((workers.GetCount() == 0) && IsOwnProfession() && !removed)
            SetStatus(StatusNoWorkers, true);
        return;
    }
    if (!removed)
    {
        // States 0, 1 and 8 count as construction and show StatusClosedBuilding; any other, such
        // as 2 or a missing state machine, shows StatusClosed.
        const bool building = state == StateUnderConstruction || state == StateLevelled || state == StateBuilding;
        SetStatus(building ? StatusClosedBuilding : StatusClosed, true);
    }
    SetStatus(StatusStockFull, false);
    SetStatus(StatusInputsMissing, false);
    SetStatus(StatusNoWorkers, false);
    while (!(workers.GetCount() == 0))
        MoveFirstWorker();
}

void WorkPlaceComponent::SetWorkerLimit(int32_t limit)
{
    if (WorkComponent* work = entity != nullptr ? entity->GetComponent<WorkComponent>() : nullptr)
        work->workerLimit = limit;
    // With five workers and a limit of 2, the three who joined first move on and the last two
    // stay. The limit must not be negative, or the loop would go on with an empty list.
    while (limit < workers.GetCount())
        MoveFirstWorker();
}

void WorkPlaceComponent::ReleaseAllWorkers()
{
    while (!(workers.GetCount() == 0))
    {
        CitizenComponent* worker = workers[0];
        ComponentEntity* place = worker->Workplace.Get();
        // The worker is taken off the place his own record names, normally this one, so that
        // RemoveWorker sends its event and updates the icons there. If the record names another
        // place or none, the check at the end of the loop drops him from this list, so each pass
        // shortens it.
        WorkPlaceComponent* employer = place != nullptr ? place->GetComponent<WorkPlaceComponent>() : nullptr;
        if (employer != nullptr)
            employer->RemoveWorker(worker);
        worker->Workplace = nullptr;
        if (!(workers.GetCount() == 0) && workers[0] == worker)
            workers.RemoveAt(0);
    }
}

void WorkPlaceComponent::BeginConstruction()
{
    ReleaseAllWorkers();
    Profession* builder = Work::BuilderProfession();
    WorkComponent* work = entity != nullptr ? entity->GetComponent<WorkComponent>() : nullptr;
    WorkManager* works = RunningGame::GetWorkManager();
    // Done while profession still holds the old value, because the work manager moves the id only
    // if the list of that old profession contains it.
    if (work != nullptr && works != nullptr && work->workId >= 0)
        works->ChangeProfession(work->workId, profession.Get(), builder);
    profession = builder;
    if (TownManager* town = RunningGame::GetTownManager(); town != nullptr && builder != nullptr)
        town->AddWorkplace(entity, builder);
    int32_t limit = work != nullptr ? work->ComputeWorkerLimit() : 0;
    // A construction site with four build points takes four builders, and one without an
    // InteractComponent takes none. An entity without a BuildComponent keeps the computed limit.
    if (entity != nullptr && entity->GetComponent<BuildComponent>() != nullptr)
    {
        const InteractComponent* points = entity->GetComponent<InteractComponent>();
        limit = points != nullptr ? points->GetBuildPointCount() : 0;
    }
    SetWorkerLimit(limit);
    SetActive(true);
}

void WorkPlaceComponent::EndConstruction()
{
    Profession* builder = Work::BuilderProfession();
    // Makes a repeated call harmless: once the profession is no longer the builder one, nothing is
    // unlisted and nobody is released.
    if (builder == nullptr || profession.Get() != builder)
        return;
    if (TownManager* town = RunningGame::GetTownManager())
        town->RemoveWorkplace(entity, builder);
    WorkComponent* work = entity != nullptr ? entity->GetComponent<WorkComponent>() : nullptr;
    if (work != nullptr)
        work->workerLimit = work->ComputeWorkerLimit();
    WorkManager* works = RunningGame::GetWorkManager();
    if (work != nullptr && works != nullptr && work->workId >= 0)
        works->ChangeProfession(work->workId, builder, GetOwnProfession());
    // Set before the release so that RemoveWorker, when the last builder leaves an open place,
    // sees its own profession and shows StatusNoWorkers. Without a description this becomes null,
    // and OnEnterOperating then lists the place nowhere.
    profession = GetOwnProfession();
    ReleaseAllWorkers();
}

int32_t GetWorkerLimit(WorkPlaceComponent* workplace)
{
    WorkComponent* work =
        workplace != nullptr && workplace->entity != nullptr ? workplace->entity->GetComponent<WorkComponent>() : nullptr;
    return work != nullptr ? work->GetWorkerLimit() : 0;
}

WorkPlaceDescription::WorkPlaceDescription() {}

WorkPlaceDescription::~WorkPlaceDescription() {}

bool WorkPlaceDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, WorkPlaceDescriptionBodyVersion);
    // The two references are stored in this order, so the second must still be serialized to keep
    // the block's layout.
    profession.Serialize(serializer);
    secondProfession.Serialize(serializer);
    return !serializer.HasFailed();
}

Object::External* WorkPlaceDescription::Reconstruct()
{
    // Destroys and rebuilds the object in the same memory, so its address stays the same while its
    // fields return to their defaults.
    this->~WorkPlaceDescription();
    return new (this) WorkPlaceDescription();
}

void WorkPlaceDescription::Destruct()
{
    // Ends the object's lifetime without freeing its memory, which remains the caller's to release
    // or reuse.
    this->~WorkPlaceDescription();
}

Object::External* WorkPlaceDescription::Construct()
{
    // Expects storage without a live object, since no destructor runs first; Reconstruct is the
    // one for an object already built.
    return new (this) WorkPlaceDescription();
}

uint32_t WorkPlaceDescription::GetComponentType() const
{
    return WorkPlaceComponent::TypeId();
}
