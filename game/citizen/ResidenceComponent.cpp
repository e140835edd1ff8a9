#include "citizen/ResidenceComponent.h"

#include "application/GameLoop.h"
#include "citizen/CitizenComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/StateTable.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/environment/Environment.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ResidenceComponent, ControllerComponent);
STATE_TABLE_DEFINE(ResidenceComponent);

namespace
{
    // The fewest bytes a stored citizen reference takes.
    constexpr uint32_t StoredMemberSize = 4;
}

ResidenceComponent::ResidenceComponent()
    : FamilyCapacity(DefaultFamilyCapacity), WarmTemperature(DefaultWarmTemperature), node(this)
{
    families.SetCount(DefaultFamilySlots);
    ChangeFlags(FlagRemoveFromWorld, 0);
}

void ResidenceComponent::RemoveFromWorld()
{
    for (int32_t s = 0; s < families.GetCount(); ++s)
    {
        Collection::Array<CitizenComponent*>& members = families[s];
        // Each leave takes at least the member itself out of the slot.
        while (members.GetCount() > 0)
        {
            const int32_t before = members.GetCount();
            members[0]->SetHome(nullptr, -1);
            if (members.GetCount() == before)
                members.RemoveAt(0);
        }
    }
}

ResidenceComponent::~ResidenceComponent() {}

int32_t ResidenceComponent::RegisterStates()
{
    using Table = StateTable<ResidenceComponent>;
    Table::AddState(InitialState, &ResidenceComponent::OnStateChange, nullptr, &ResidenceComponent::OnStateTick);
    Table::AddTransition(StateRemovalOrdered);
    Table::AddState(StateRemovalOrdered, &ResidenceComponent::OnStateChange);
    for (int32_t target : Later)
        Table::AddTransition(target);
    return 1;
}

bool ResidenceComponent::OnStateChange(StateMachine&)
{
    return false;
}

bool ResidenceComponent::OnStateTick(StateMachine&, const System::Time&)
{
    return false;
}

void ResidenceComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t slots = families.GetCount();
    if (!serializer.SerializeCount(slots, 4, sizeof(Collection::Array<CitizenComponent*>)))
        return;
    if (reading)
        families.SetCount(slots);
    for (int32_t s = 0; s < slots && !serializer.HasFailed(); ++s)
    {
        Collection::Array<CitizenComponent*>& members = families[s];
        int32_t count = members.GetCount();
        if (!serializer.SerializeCount(count, StoredMemberSize, sizeof(CitizenComponent*)))
            return;
        if (reading)
            members.SetCount(count);
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
        {
            Object::InternalPtr<CitizenComponent> member(members[i]);
            member.Serialize(serializer);
            members[i] = member.Get();
        }
        if (reading)
            members.RemoveValue(nullptr);
    }
    FuelTimer.Serialize(serializer);
}

void ResidenceComponent::SetFamilySlots(int32_t slots)
{
    families.Clear();
    families.SetCount(slots > 0 ? slots : 0);
}

void ResidenceComponent::AddCitizen(int32_t slot, CitizenComponent* citizen)
{
    if (slot < 0 || slot >= families.GetCount() || citizen == nullptr)
        return;
    families[slot].Add(citizen);
}

void ResidenceComponent::RemoveCitizen(int32_t slot, CitizenComponent* citizen)
{
    if (slot < 0 || slot >= families.GetCount())
        return;
    Collection::Array<CitizenComponent*>& members = families[slot];
    for (int32_t i = 0; i < members.GetCount(); ++i)
    {
        if (members[i] == citizen)
        {
            members.RemoveAt(i);
            return;
        }
    }
}

int32_t ResidenceComponent::GetMemberCount(int32_t slot) const
{
    return slot >= 0 && slot < families.GetCount() ? families[slot].GetCount() : 0;
}

bool ResidenceComponent::IsSlotFull(int32_t slot) const
{
    return slot < 0 || slot >= families.GetCount() || families[slot].GetCount() >= FamilyCapacity;
}

int32_t ResidenceComponent::GetOccupiedSlots() const
{
    int32_t occupied = 0;
    for (int32_t s = 0; s < families.GetCount(); ++s)
        occupied += families[s].GetCount() > 0 ? 1 : 0;
    return occupied;
}

bool ResidenceComponent::IsWarm() const
{
    const GameLoop* game = GameLoop::Get();
    const Environment* environment = game != nullptr ? game->environment : nullptr;
    if (environment != nullptr && environment->GetTemperature() >= WarmTemperature)
        return true;
    return FuelTimer > System::Time();
}

int32_t ResidenceComponent::GetStock(uint32_t flag) const
{
    const StorageComponent* storage = entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
    if (storage == nullptr)
        return 0;
    int32_t units = 0;
    for (int32_t i = 0; i < storage->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = storage->GetEntry(i);
        if ((StorageComponent::FlagsOf(entry.good.Get()) & flag) != 0)
            units += entry.amount - entry.reserved;
    }
    return units;
}

int32_t ResidenceComponent::GetFoodStock() const
{
    return GetStock(RawMaterialDescription::FlagFood);
}

int32_t ResidenceComponent::GetFuelStock() const
{
    return GetStock(RawMaterialDescription::FlagFuel);
}
