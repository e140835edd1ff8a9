#include "economy/AttendanceComponent.h"

#include "citizen/CitizenComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/InteractComponent.h"
#include "entity/RunningGame.h"
#include "entity/StateTable.h"
#include "entity/StatusIconComponent.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(AttendanceComponent, ControllerComponent);
STATE_TABLE_DEFINE(AttendanceComponent);

namespace
{
    // The fewest bytes a stored citizen reference takes.
    constexpr uint32_t StoredAttendeeSize = 4;
    // The status icon that shows every building of the kind full.
    constexpr int32_t KindFullIcon = 2;
}

AttendanceComponent::AttendanceComponent() : capacity(DefaultCapacity), node(this) {}

AttendanceComponent::~AttendanceComponent() {}

int32_t AttendanceComponent::RegisterStates()
{
    using Table = StateTable<AttendanceComponent>;
    Table::AddState(InitialState, &AttendanceComponent::OnStateChange, nullptr, &AttendanceComponent::OnStateTick);
    Table::AddTransition(StateRemovalOrdered);
    Table::AddState(StateRemovalOrdered, &AttendanceComponent::OnStateChange);
    for (int32_t target : Later)
        Table::AddTransition(target);
    return 1;
}

bool AttendanceComponent::OnStateChange(StateMachine&)
{
    return false;
}

bool AttendanceComponent::OnStateTick(StateMachine&, const System::Time&)
{
    return false;
}

void AttendanceComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = attendees.GetCount();
    if (!serializer.SerializeCount(count, StoredAttendeeSize, sizeof(CitizenComponent*)))
        return;
    if (reading)
        attendees.SetCount(count);
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        Object::InternalPtr<CitizenComponent> attendee(attendees[i]);
        attendee.Serialize(serializer);
        attendees[i] = attendee.Get();
    }
    if (reading)
        attendees.RemoveValue(nullptr);
}

bool AttendanceComponent::CanAttend(const CitizenComponent* citizen) const
{
    if (citizen == nullptr || attendees.GetCount() >= capacity || entity == nullptr)
        return false;
    const WorkPlaceComponent* staff = entity->GetComponent<WorkPlaceComponent>();
    if (staff == nullptr || staff->GetWorkerCount() == 0)
        return false;
    const InteractComponent* door = entity->GetComponent<InteractComponent>();
    TileMap* map = RunningGame::GetTileMap();
    if (door == nullptr || door->GetUsePointCount() == 0 || map == nullptr)
        return false;
    const int32_t from = citizen->GetTile();
    const int32_t to = map->GetTileIndex(door->GetPoint(InteractDescription::UsePoint, 0, nullptr));
    if (from < 0 || to < 0)
        return false;
    return map->IsReachable(TileMap::WalkableTypes, from, to);
}

bool AttendanceComponent::AddAttendee(CitizenComponent* citizen)
{
    if (!CanAttend(citizen))
        return false;
    attendees.Add(citizen);
    return true;
}

void AttendanceComponent::RemoveAttendee(const CitizenComponent* citizen)
{
    for (int32_t i = attendees.GetCount() - 1; i >= 0; --i)
    {
        if (attendees[i] == citizen)
            attendees.RemoveAt(i);
    }
    StatusIconComponent* icons = entity != nullptr ? entity->GetComponent<StatusIconComponent>() : nullptr;
    if (icons != nullptr)
        icons->SetStatus(KindFullIcon, false);
}

bool AttendanceComponent::HasAttendee(const CitizenComponent* citizen) const
{
    for (int32_t i = 0; i < attendees.GetCount(); ++i)
    {
        if (attendees[i] == citizen)
            return true;
    }
    return false;
}
