#include "economy/WorkPlaceComponent.h"

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "entity/StateTable.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(WorkPlaceComponent, ControllerComponent);
STATE_TABLE_DEFINE(WorkPlaceComponent);

namespace
{
    // The fewest bytes a stored citizen reference takes.
    constexpr uint32_t StoredWorkerSize = 4;
}

WorkPlaceComponent::WorkPlaceComponent() : active(true), node(this) {}

WorkPlaceComponent::~WorkPlaceComponent() {}

int32_t WorkPlaceComponent::RegisterStates()
{
    using Table = StateTable<WorkPlaceComponent>;
    Table::AddState(StateUnderConstruction, &WorkPlaceComponent::OnStateChange);
    for (int32_t target : ConstructionNext)
        Table::AddTransition(target);
    Table::AddState(StateOperating, &WorkPlaceComponent::OnStateChange);
    Table::AddTransition(StateRemovalOrdered);
    Table::AddState(StateRemovalOrdered, &WorkPlaceComponent::OnStateChange);
    for (int32_t target : Later)
        Table::AddTransition(target);
    return 1;
}

bool WorkPlaceComponent::OnStateChange(StateMachine&)
{
    return false;
}

void WorkPlaceComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = workers.GetCount();
    if (!serializer.SerializeCount(count, StoredWorkerSize, sizeof(CitizenComponent*)))
        return;
    if (reading)
        workers.SetCount(count);
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        Object::InternalPtr<CitizenComponent> worker(workers[i]);
        worker.Serialize(serializer);
        workers[i] = worker.Get();
    }
    if (reading)
        workers.RemoveValue(nullptr);
    serializer.Serialize(active);
    if (serializer.GetVersion() >= BlockVersionProfession)
        profession.Serialize(serializer);
}

void WorkPlaceComponent::AddWorker(CitizenComponent* citizen)
{
    if (citizen != nullptr && !HasWorker(citizen))
        workers.Add(citizen);
}

void WorkPlaceComponent::RemoveWorker(CitizenComponent* citizen)
{
    for (int32_t i = 0; i < workers.GetCount(); ++i)
    {
        if (workers[i] == citizen)
        {
            workers.RemoveAt(i);
            return;
        }
    }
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
