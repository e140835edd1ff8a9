#pragma once

#include "entity/ControllerComponent.h"
#include "entity/StateDispatch.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

// The controller of a building that citizens attend: a school, a social place or a hospital, told apart by its work
// place's profession. So far it declares its states only; attendees, lessons and visits come with the attendance
// buildings.
//
// Stored form: the controller's part.
class AttendanceComponent : public ControllerComponent
{
    REFLECTED_TYPE(AttendanceComponent);

public:
    static constexpr int32_t InitialState = 2;
    static constexpr int32_t StateRemovalOrdered = 3;
    static constexpr int32_t Later[] = {6, 4, 5};

    AttendanceComponent();
    ~AttendanceComponent() override;

    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // The operating state (2, to 3) and removal ordered (3, to 6, 4 and 5); each callback leaves the state to the
    // entity's other controllers.
    static int32_t RegisterStates();

private:
    bool OnStateChange(StateMachine& machine);
    bool OnStateTick(StateMachine& machine, const System::Time& elapsed);

    StateDispatch<AttendanceComponent> node;
};
