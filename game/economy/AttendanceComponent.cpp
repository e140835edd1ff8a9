#include "economy/AttendanceComponent.h"

#include "entity/StateTable.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(AttendanceComponent, ControllerComponent);
STATE_TABLE_DEFINE(AttendanceComponent);

AttendanceComponent::AttendanceComponent() : node(this) {}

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
