#include "economy/HappinessComponent.h"

#include "economy/OperatingStates.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "object/ExternalPtr.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(HappinessComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(HappinessDescription, Description);
STATE_TABLE_DEFINE(HappinessComponent);

HappinessComponent::HappinessComponent() : providing(false), node(this) {}

HappinessComponent::~HappinessComponent() {}

int32_t HappinessComponent::RegisterStates()
{
    using Table = StateTable<HappinessComponent>;
    Table::AddState(OperatingStates::Operating, &HappinessComponent::OnStateChange, nullptr,
                    &HappinessComponent::OnStateTick);
    Table::AddTransition(OperatingStates::RemovalOrdered);
    Table::AddState(StateProducing, &HappinessComponent::OnStateChange, nullptr, &HappinessComponent::OnStateTick);
    Table::AddTransition(OperatingStates::RemovalOrdered);
    Table::AddState(OperatingStates::RemovalOrdered, &HappinessComponent::OnStateChange);
    for (int32_t target : OperatingStates::Later)
        Table::AddTransition(target);
    return 1;
}

bool HappinessComponent::OnStateChange(StateMachine&)
{
    return false;
}

bool HappinessComponent::OnStateTick(StateMachine&, const System::Time&)
{
    return false;
}

bool HappinessComponent::IsAvailable() const
{
    const HappinessDescription* values = Object::ExternalPtr<HappinessDescription>::Cast(description);
    const uint32_t kind = values != nullptr ? values->kind : HappinessDescription::TilesOnlyKind;
    return kind != HappinessDescription::TilesOnlyKind && providing;
}

void HappinessComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(providing);
}

HappinessDescription::HappinessDescription()
    : kind(TilesOnlyKind), needsStaff(false), needsGoods(false), goodsFlags(0), visitMargin(0)
{
}

HappinessDescription::~HappinessDescription() {}

bool HappinessDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(kind);
    serializer.Serialize(needsStaff);
    serializer.Serialize(needsGoods);
    serializer.Serialize(goodsFlags);
    serializer.Serialize(visitMargin);
    return !serializer.HasFailed();
}

uint32_t HappinessDescription::GetComponentType() const
{
    return HappinessComponent::TypeId();
}
