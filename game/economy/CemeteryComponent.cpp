#include "economy/CemeteryComponent.h"

#include "economy/OperatingStates.h"
#include "system/Random.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(CemeteryComponent, ControllerComponent);
STATE_TABLE_DEFINE(CemeteryComponent);

CemeteryComponent::CemeteryComponent() : node(this) {}

CemeteryComponent::~CemeteryComponent() {}

int32_t CemeteryComponent::RegisterStates()
{
    OperatingStates::Declare<CemeteryComponent>(&CemeteryComponent::OnStateChange, nullptr,
                                                &CemeteryComponent::OnStateChange);
    return 1;
}

bool CemeteryComponent::OnStateChange(StateMachine&)
{
    return false;
}

int32_t CemeteryComponent::FindFreePlot() const
{
    System::Random* random = RunningGame::GetRandom();
    const uint32_t count = static_cast<uint32_t>(plots.GetCount());
    const int32_t start = random != nullptr ? static_cast<int32_t>(random->Rand(count)) : 0;
    // No plot holds a tombstone yet: the first looked at is free.
    return count > 0 ? start : NoPlot;
}
