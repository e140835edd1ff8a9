/*
 * Keeps the list of citizens who attend a building and ties it to the building's staff. Entering
 * the operating state puts the place in the town's list and activates the staff; from then on
 * AddAttendee admits whoever passes CanAttend. Losing the last worker, being switched off or being
 * ordered for removal empties the list through ReleaseAll, which works by way of the citizens' own
 * LeaveAttendance. The description supplies only the capacity, which Initialize copies into the
 * component.
 */
#include "economy/AttendanceComponent.h"

#include "citizen/CitizenComponent.h"
#include "economy/LocationWork.h"
#include "economy/OperatingStates.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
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
REFLECTED_TYPE_DEFINE(AttendanceDescription, Description);
STATE_TABLE_DEFINE(AttendanceComponent);

namespace
{
    // The fewest bytes a stored citizen reference takes.
    constexpr uint32_t StoredAttendeeSize = 4;
}

AttendanceComponent::AttendanceComponent() : capacity(DefaultCapacity), node(this)
{
    ChangeFlags(Flags, 0);
}

AttendanceComponent::~AttendanceComponent() {}

int32_t AttendanceComponent::RegisterStates()
{
    OperatingStates::Declare<AttendanceComponent>(&AttendanceComponent::OnEnterOperating,
                                                  &AttendanceComponent::OnTickOperating,
                                                  &AttendanceComponent::OnEnterRemovalOrdered);
    return 1;
}

void AttendanceComponent::Initialize()
{
    // With a description of another type the capacity stays as it was, which after construction is
    // the default.
    if (const AttendanceDescription* values = Object::ExternalPtr<AttendanceDescription>::Cast(description))
        capacity = values->capacity;
}

bool AttendanceComponent::OnEnterOperating(StateMachine&)
{
    OperatingStates::TellTown<Component>(&TownManager::AddAttendance, this);
    WorkComponent* work = entity != nullptr ? entity->GetComponent<WorkComponent>() : nullptr;
    // The work object is created only when there is a component to take it and a running work
    // manager.
    if (work != nullptr && RunningGame::GetWorkManager() != nullptr)
        work->SetWork(WorkMask, false, new LocationWork(entity));
    if (WorkPlaceComponent* staff = GetStaff())
        staff->SetActive(true);
    return false;
}

bool AttendanceComponent::OnTickOperating(StateMachine&, const System::Time&)
{
    StatusIconComponent* icons = entity != nullptr ? entity->GetComponent<StatusIconComponent>() : nullptr;
    // The icon shows that no place of this kind has room, not merely that this one is full.
    if (icons != nullptr)
        icons->SetStatus(StatusKindFull, IsKindFull());
    return false;
}

bool AttendanceComponent::OnEnterRemovalOrdered(StateMachine&)
{
    // The town drops the place first, so its list no longer offers it while the attendees are
    // being released.
    RemoveFromWorld();
    ReleaseAll();
    if (WorkPlaceComponent* staff = GetStaff())
        staff->SetActive(false);
    return false;
}

void AttendanceComponent::RemoveFromWorld()
{
    OperatingStates::TellTown<Component>(&TownManager::RemoveAttendance, this);
}

void AttendanceComponent::Tick(const System::Time&)
{
    // The counterpart of the staff test in CanAttend: a place nobody could join for lack of
    // workers keeps nobody either. This also covers a building whose staff component is gone.
    const WorkPlaceComponent* staff = GetStaff();
    if (attendees.GetCount() > 0 && (staff == nullptr || staff->GetWorkerCount() == 0))
        ReleaseAll();
}

int32_t AttendanceComponent::GetControlState(int32_t)
{
    const WorkPlaceComponent* staff = GetStaff();
    return staff != nullptr && staff->IsActive() ? ControlAvailable | ControlOn : ControlAvailable;
}

void AttendanceComponent::ToggleControl(int32_t)
{
    WorkPlaceComponent* staff = GetStaff();
    if (staff == nullptr)
        return;
    // The state is read again after the switch, so attendees are sent away only when the place was
    // turned off. Turning it on leaves the list alone.
    staff->SetActive(!staff->IsActive());
    if (!staff->IsActive())
        ReleaseAll();
}

WorkPlaceComponent* AttendanceComponent::GetStaff() const
{
    return entity != nullptr ? entity->GetComponent<WorkPlaceComponent>() : nullptr;
}

Profession* AttendanceComponent::GetProfession() const
{
    const WorkPlaceComponent* staff = GetStaff();
    return staff != nullptr ? staff->GetProfession() : nullptr;
}

// Places are of one kind when they share the same description object. A single one with room makes
// this false; without a town, or with no such place listed, it is true.
bool AttendanceComponent::IsKindFull() const
{
    const TownManager* town = RunningGame::GetTownManager();
    for (int32_t i = 0; town != nullptr && i < town->GetAttendanceCount(); ++i)
    {
        const AttendanceComponent* other = Object::InternalPtr<AttendanceComponent>::Cast(town->GetAttendance(i));
        if (other != nullptr && other->description == description && !other->IsFull())
            return false;
    }
    return true;
}

// Takes the first attendee again and again instead of counting up, because each call shortens the
// list. The loop ends only because of that.
void AttendanceComponent::ReleaseAll()
{
    // LeaveAttendance takes the citizen off the list whatever its links say, and a student enrols elsewhere only.
    while (attendees.GetCount() > 0)
        attendees[0]->LeaveAttendance(this);
}

void AttendanceComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = attendees.GetCount();
    // A failed count returns before the list is resized, so the attendees stay as they were.
    if (!serializer.SerializeCount(count, StoredAttendeeSize, sizeof(CitizenComponent*)))
        return;
    if (reading)
        attendees.SetCount(count);
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        // When writing, the pointer carries the listed citizen out; when reading, it is filled
        // from the stream and copied back into the slot.
        Object::InternalPtr<CitizenComponent> attendee(attendees[i]);
        attendee.Serialize(serializer);
        attendees[i] = attendee.Get();
    }
    if (!reading)
        return;
    // References that came back null are dropped, since ReleaseAll calls through each entry
    // without a check.
    attendees.RemoveValue(nullptr);
    // The capacity is not stored: a loaded place takes its description's again.
    Initialize();
}

bool AttendanceComponent::CanAttend(const CitizenComponent* citizen) const
{
    // A capacity of 2 turns the third citizen away, and a capacity of 0 admits nobody.
    if (citizen == nullptr || attendees.GetCount() >= capacity || entity == nullptr)
        return false;
    const WorkPlaceComponent* staff = entity->GetComponent<WorkPlaceComponent>();
    if (staff == nullptr || staff->GetWorkerCount() == 0)
        return false;
    const InteractComponent* door = entity->GetComponent<InteractComponent>();
    TileMap* map = RunningGame::GetTileMap();
    if (door == nullptr || door->GetUsePointCount() == 0 || map == nullptr)
        return false;
    // The citizen must be able to walk from where it stands now to the first use point. A negative
    // tile on either side is refused before the map is asked.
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
    // Only the list changes here; the citizen's own link to the place is not set.
    attendees.Add(citizen);
    return true;
}

void AttendanceComponent::RemoveAttendee(const CitizenComponent* citizen)
{
    // Runs backwards so that a removal does not shift entries still to be visited, and goes on
    // after a match, so one call clears a citizen listed more than once.
    for (int32_t i = attendees.GetCount() - 1; i >= 0; --i)
    {
        if (attendees[i] == citizen)
            attendees.RemoveAt(i);
    }
    StatusIconComponent* icons = entity != nullptr ? entity->GetComponent<StatusIconComponent>() : nullptr;
    // Cleared at once because a place may just have come free; if the kind is still full, the next
    // operating tick sets it again.
    if (icons != nullptr)
        icons->SetStatus(StatusKindFull, false);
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

AttendanceDescription::AttendanceDescription() : capacity(AttendanceComponent::DefaultCapacity) {}

AttendanceDescription::~AttendanceDescription() {}

bool AttendanceDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(capacity);
    // A negative capacity makes the reading fail, while 0 is accepted. Nothing is checked when
    // writing.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && capacity < 0)
        serializer.SetFailed();
    return !serializer.HasFailed();
}

uint32_t AttendanceDescription::GetComponentType() const
{
    return AttendanceComponent::TypeId();
}
