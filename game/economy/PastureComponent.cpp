#include "economy/PastureComponent.h"

#include "entity/ComponentDescription.h"
#include "entity/StateTable.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/animals/LivestockComponent.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(PastureComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(PastureDescription, Description);
STATE_TABLE_DEFINE(PastureComponent);

namespace
{
    constexpr int32_t PastureDescriptionBodyVersion = 0;
    // A stored animal reference's fewest bytes.
    constexpr uint32_t PastureAnimalBytes = 4;
}

PastureComponent::PastureComponent() : capacity(0), produce(0), node(this)
{
    ChangeFlags(Flags, ~Flags);
}

PastureComponent::~PastureComponent() {}

namespace
{
    // The pasture's states and where they lead.
    constexpr int32_t PastureWaiting = 3;
    constexpr int32_t PastureLater[] = {6, 4, 5};
}

int32_t PastureComponent::RegisterStates()
{
    using Table = StateTable<PastureComponent>;
    Table::AddState(InitialState, &PastureComponent::OnStateChange, nullptr, &PastureComponent::OnStateTick);
    Table::AddTransition(PastureWaiting);
    Table::AddState(PastureWaiting, &PastureComponent::OnStateChange);
    for (int32_t target : PastureLater)
        Table::AddTransition(target);
    return 1;
}

bool PastureComponent::OnStateChange(StateMachine&)
{
    return false;
}

bool PastureComponent::OnStateTick(StateMachine&, const System::Time&)
{
    return false;
}

void PastureComponent::AddAnimal(LivestockComponent* animal)
{
    if (animal != nullptr)
        animals.Add(animal);
}

void PastureComponent::RemoveAnimal(LivestockComponent* animal)
{
    animals.RemoveValue(animal);
}

void PastureComponent::RemoveFromWorld()
{
    // Each leaves the list as it goes; the walk follows a copy.
    const Collection::Array<LivestockComponent*> leaving = animals;
    for (int32_t i = 0; i < leaving.GetCount(); ++i)
    {
        if (leaving[i]->pasture == this)
            leaving[i]->SetPasture(nullptr);
    }
    animals.Clear();
}

void PastureComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    serializer.Serialize(kind);
    int32_t count = animals.GetCount();
    if (!serializer.SerializeCount(count, PastureAnimalBytes, sizeof(LivestockComponent*)))
        return;
    if (reading)
        animals.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        Object::InternalPtr<LivestockComponent> stored(animals[i]);
        stored.Serialize(serializer);
        animals[i] = stored.Get();
    }
    serializer.Serialize(capacity);
    serializer.Serialize(produce);
    if (reading && serializer.HasFailed())
        animals.Clear();
}

PastureDescription::PastureDescription() {}

PastureDescription::~PastureDescription() {}

bool PastureDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, PastureDescriptionBodyVersion);
    return !serializer.HasFailed();
}

Object::External* PastureDescription::Reconstruct()
{
    this->~PastureDescription();
    return new (this) PastureDescription();
}

void PastureDescription::Destruct()
{
    this->~PastureDescription();
}

Object::External* PastureDescription::Construct()
{
    return new (this) PastureDescription();
}

uint32_t PastureDescription::GetComponentType() const
{
    return PastureComponent::TypeId();
}
