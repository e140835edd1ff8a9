#pragma once

#include "collection/Array.h"
#include "entity/ControllerComponent.h"
#include "entity/Description.h"
#include "entity/StateDispatch.h"
#include "object/InPlaceResource.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class CitizenComponent;
class Profession;
class StateMachine;
class WorkPlaceComponent;

namespace System
{
    class Time;
}

// The controller of a building that citizens attend: a school, a social place or a hospital, told apart by its work
// place's profession. It admits citizens up to its capacity (its AttendanceDescription's) while its work place has
// workers and the citizen can walk to its first use point, and keeps them in order of admission. Operating, it is
// registered with the town, publishes a LocationWork for its staff and opens its work place; ordering its removal,
// closing it by its control or losing its staff lets every attendee go (students enrol elsewhere). A building without
// a use point admits nobody.
//
// Stored form: the controller's part, then one serializer block of version 0: i32 attendee count and the attendees
// (citizen references). A count beyond the bytes left or a reference of another class fails the block. The capacity
// is not stored: reading takes it from the description.
class AttendanceComponent : public ControllerComponent
{
    REFLECTED_TYPE(AttendanceComponent);

public:
    static constexpr uint32_t Flags = FlagRemoveFromWorld | FlagTick;
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t InitialState = 2;
    static constexpr int32_t StateRemovalOrdered = 3;
    static constexpr int32_t Later[] = {6, 4, 5};
    static constexpr int32_t DefaultCapacity = 15;
    // The work mask the staff's LocationWork is registered with.
    static constexpr int32_t WorkMask = 1;
    // The status icon that shows every building of the kind full.
    static constexpr int32_t StatusKindFull = 2;
    // The bits of GetControlState.
    enum ControlBits : int32_t
    {
        ControlAvailable = 1,
        ControlOn = 2,
    };

    // No attendees, DefaultCapacity places.
    AttendanceComponent();
    ~AttendanceComponent() override;

    void Persist(IO::Stream& stream) override;
    // The capacity of the entity's AttendanceDescription (DefaultCapacity without one).
    void Initialize() override;
    // Unregisters from the town.
    void RemoveFromWorld() override;
    // Unstaffed with attendees: everyone is let go.
    void Tick(const System::Time& elapsed) override;
    // ControlOn while the work place is open, with ControlAvailable always. The control number is not used.
    int32_t GetControlState(int32_t control) override;
    // Opens or closes the work place; closed, everyone is let go. The control number is not used.
    void ToggleControl(int32_t control) override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Operating (2, to 3): entering registers with the town, publishes the staff's LocationWork (keeping its
    // priority) and opens the work place; each tick shows StatusKindFull while IsKindFull. Removal ordered (3, to 6,
    // 4 and 5): entering unregisters, lets everyone go and closes the work place. Each callback leaves the state to
    // the entity's other controllers.
    static int32_t RegisterStates();

    // Whether the citizen may attend: a place is free, the entity's work place has a worker, and the tile of the
    // first use point and the citizen's tile are connected for walking.
    bool CanAttend(const CitizenComponent* citizen) const;
    // Appends the citizen when CanAttend allows it.
    bool AddAttendee(CitizenComponent* citizen);
    // Takes out every occurrence of the citizen, keeping the others' order, and clears StatusKindFull.
    void RemoveAttendee(const CitizenComponent* citizen);
    int32_t GetAttendeeCount() const { return attendees.GetCount(); }
    CitizenComponent* GetAttendee(int32_t index) const { return attendees[index]; }
    bool HasAttendee(const CitizenComponent* citizen) const;
    bool IsFull() const { return attendees.GetCount() >= capacity; }
    // Whether every attendance building of the town with this one's description is full.
    bool IsKindFull() const;
    // The profession of the entity's work place; null without one.
    Profession* GetProfession() const;
    // Lets every attendee go, first to last, through CitizenComponent::LeaveAttendance.
    void ReleaseAll();

    int32_t capacity;

private:
    bool OnEnterOperating(StateMachine& machine);
    bool OnTickOperating(StateMachine& machine, const System::Time& elapsed);
    bool OnEnterRemovalOrdered(StateMachine& machine);
    WorkPlaceComponent* GetStaff() const;

    Collection::Array<CitizenComponent*> attendees;  // non-owning, in order of admission
    StateDispatch<AttendanceComponent> node;
};

// The places of an attendance building.
//
// Body: one serializer block of version 0: i32 capacity. A negative capacity fails the read.
class AttendanceDescription : public Object::InPlaceResource<AttendanceDescription, Description>
{
    REFLECTED_TYPE(AttendanceDescription);

public:
    static constexpr int32_t FileVersion = 1;
    static constexpr int32_t BlockVersion = 0;

    // AttendanceComponent::DefaultCapacity places.
    AttendanceDescription();
    ~AttendanceDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;

    int32_t capacity;
};
