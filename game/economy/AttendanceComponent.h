#pragma once

#include "collection/Array.h"
#include "entity/ControllerComponent.h"
#include "entity/StateDispatch.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class CitizenComponent;

// The controller of a building that citizens attend: a school, a social place or a hospital, told apart by its work
// place's profession. It admits citizens up to its capacity while its work place has workers and the citizen can
// walk to its first use point, and keeps them in order of admission. Lessons, visits, closing and the building's
// own values come with the attendance buildings; so far the capacity is set by whoever builds the building.
//
// Stored form: the controller's part, then one serializer block of version 0: i32 attendee count and the attendees
// (citizen references). A count beyond the bytes left or a reference of another class fails the block.
class AttendanceComponent : public ControllerComponent
{
    REFLECTED_TYPE(AttendanceComponent);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t InitialState = 2;
    static constexpr int32_t StateRemovalOrdered = 3;
    static constexpr int32_t Later[] = {6, 4, 5};
    static constexpr int32_t DefaultCapacity = 15;

    // No attendees, DefaultCapacity places.
    AttendanceComponent();
    ~AttendanceComponent() override;

    void Persist(IO::Stream& stream) override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // The operating state (2, to 3) and removal ordered (3, to 6, 4 and 5); each callback leaves the state to the
    // entity's other controllers.
    static int32_t RegisterStates();

    // Whether the citizen may attend: a place is free, the entity's work place has a worker, and the tile of the
    // first use point and the citizen's tile are connected for walking.
    bool CanAttend(const CitizenComponent* citizen) const;
    // Appends the citizen when CanAttend allows it.
    bool AddAttendee(CitizenComponent* citizen);
    // Takes out every occurrence of the citizen, keeping the others' order.
    void RemoveAttendee(const CitizenComponent* citizen);
    int32_t GetAttendeeCount() const { return attendees.GetCount(); }
    CitizenComponent* GetAttendee(int32_t index) const { return attendees[index]; }
    bool HasAttendee(const CitizenComponent* citizen) const;

    int32_t capacity;

private:
    bool OnStateChange(StateMachine& machine);
    bool OnStateTick(StateMachine& machine, const System::Time& elapsed);

    Collection::Array<CitizenComponent*> attendees;  // non-owning, in order of admission
    StateDispatch<AttendanceComponent> node;
};
