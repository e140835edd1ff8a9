/*
 * Keeps the citizens of a house in family slots and runs its heating, hearth sound and leftover
 * goods. Initialize lays out the slots and copies the description's values; Persist restores the
 * slots and copies the values again. The state callbacks put the house on the town's list, tick it
 * and finally empty it. Members arrive and leave through AddCitizen and RemoveCitizen, which share
 * the families array with EvictAll and, together with the tick, switch sound, icons and clearing
 * work as the house fills or empties. FuelTimer links the tick to IsWarm: BurnFuel sets it and
 * TickOperating runs it down.
 */
#include "citizen/ResidenceComponent.h"

#include "application/GameLoop.h"
#include "citizen/CitizenComponent.h"
#include "economy/ClearStorage.h"
#include "economy/OperatingStates.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "entity/StatusIconComponent.h"
#include "io/Serializer.h"
#include "object/ExternalPtr.h"
#include "object/InternalPtr.h"
#include "world/environment/Environment.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ResidenceComponent, ControllerComponent);
REFLECTED_TYPE_DEFINE(ResidenceDescription, Description);
STATE_TABLE_DEFINE(ResidenceComponent);

namespace
{
    // The fewest bytes a stored citizen reference takes.
    constexpr uint32_t StoredMemberSize = 4;
    // The member order within a slot: larger keys first.
    constexpr int32_t WithoutParentKey = 4096;
    constexpr int32_t MaleKey = 256;
    constexpr float HearthVolume = 1.0f;

    // The keys are 4352 for a male without a parent (4096 + 256), 4096 for others without one, 256
    // for a male with a parent and 0 for the rest, so having no parent outweighs gender.
    int32_t MemberKey(const CitizenComponent* citizen)
    {
        return (citizen->Parent.Get() == nullptr ? WithoutParentKey : 0) +
               (citizen->Gender == CitizenComponent::Male ? MaleKey : 0);
    }

    const Environment* RunningEnvironment()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->environment : nullptr;
    }
}

ResidenceComponent::ResidenceComponent()
    : FamilyCapacity(DefaultFamilyCapacity),
      WarmTemperature(DefaultWarmTemperature),
      FuelBurnTime(DefaultFuelBurnTime),
      node(this)
{
    families.SetCount(DefaultFamilySlots);
    ChangeFlags(Flags, ~Flags);
}

ResidenceComponent::~ResidenceComponent() {}

// SetFamilySlots empties the house, so this suits a new house only; a loaded one goes through
// TakeValues alone and keeps its members.
void ResidenceComponent::Initialize()
{
    const ResidenceDescription* values = Object::ExternalPtr<ResidenceDescription>::Cast(description);
    if (values == nullptr)
        return;
    SetFamilySlots(values->FamilySlots);
    TakeValues();
}

void ResidenceComponent::TakeValues()
{
    const ResidenceDescription* values = Object::ExternalPtr<ResidenceDescription>::Cast(description);
    if (values == nullptr)
        return;
    FamilyCapacity = values->FamilyCapacity;
    WarmTemperature = values->WarmTemperature;
    FuelBurnTime = values->FuelBurnTime;
}

// Covers a house that leaves the world without passing through removal ordered. After that state
// the slots are already empty and EvictAll finds nobody to move.
void ResidenceComponent::RemoveFromWorld()
{
    EvictAll();
    if (TownManager* town = RunningGame::GetTownManager(); town != nullptr && entity != nullptr)
        town->RemoveResidence(entity);
}

int32_t ResidenceComponent::RegisterStates()
{
    OperatingStates::Declare<ResidenceComponent>(&ResidenceComponent::OnEnterOperating,
                                                 &ResidenceComponent::OnTickOperating,
                                                 &ResidenceComponent::OnEnterRemovalOrdered);
    return 1;
}

bool ResidenceComponent::OnEnterOperating(StateMachine&)
{
    if (TownManager* town = RunningGame::GetTownManager(); town != nullptr && entity != nullptr)
        town->AddResidence(entity);
    return false;
}

bool ResidenceComponent::OnTickOperating(StateMachine&, const System::Time& elapsed)
{
    TickOperating(elapsed);
    return false;
}

// The families leave as soon as removal is ordered, while the entity is still in the world.
bool ResidenceComponent::OnEnterRemovalOrdered(StateMachine&)
{
    EvictAll();
    if (TownManager* town = RunningGame::GetTownManager(); town != nullptr && entity != nullptr)
        town->RemoveResidence(entity);
    return false;
}

void ResidenceComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t slots = families.GetCount();
    // A slot takes at least the 4 bytes of its own member count, which bounds the slot count a
    // stream can claim before the array is sized from it.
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
            // The same three steps serve both directions: writing wraps the current pointer and
            // puts it back unchanged, reading replaces it with the restored reference.
            Object::InternalPtr<CitizenComponent> member(members[i]);
            member.Serialize(serializer);
            members[i] = member.Get();
        }
        // References that came back null are dropped, since LinksAgree, EvictAll and MemberKey use
        // members without a null check.
        if (reading)
            members.RemoveValue(nullptr);
    }
    FuelTimer.Serialize(serializer);
    // The values are not stored: a loaded house takes them from its description again.
    if (reading)
        TakeValues();
}

// An empty house agrees. The slot index is compared too, so a citizen listed under slot 1 whose
// FamilySlot is 0 fails the check.
bool ResidenceComponent::LinksAgree() const
{
    for (int32_t s = 0; s < families.GetCount(); ++s)
    {
        for (int32_t i = 0; i < families[s].GetCount(); ++i)
        {
            const CitizenComponent* member = families[s][i];
            if (member->Home.Get() != entity || member->FamilySlot != s)
                return false;
        }
    }
    return true;
}

// Clearing first makes sure that slots surviving the new count do not keep their old members. A
// negative count gives a house with no slots, where every slot index counts as full.
void ResidenceComponent::SetFamilySlots(int32_t slots)
{
    families.Clear();
    families.SetCount(slots > 0 ? slots : 0);
}

// Neither FamilyCapacity nor a citizen already in the slot is checked here, so the caller must
// settle both beforehand, the first with IsSlotFull.
void ResidenceComponent::AddCitizen(int32_t slot, CitizenComponent* citizen)
{
    if (slot < 0 || slot >= families.GetCount() || citizen == nullptr)
        return;
    // UpdateStorageClearing withdraws work only once the storage is empty, so without this the
    // goods would still be carried off after somebody has moved in.
    if (WorkComponent* work = entity != nullptr ? entity->GetComponent<WorkComponent>() : nullptr;
        work != nullptr && work->GetWork() != nullptr)
        work->ClearWork();
    // Both this test and the one for an empty slot below must come before the citizen is added, or
    // the first arrival would go unnoticed. Listeners to EventFamilyMovedIn therefore still find
    // the slot empty.
    if (GetResidentCount() == 0)
        StartHearth();
    Collection::Array<CitizenComponent*>& members = families[slot];
    if (members.GetCount() == 0 && entity != nullptr)
        entity->BroadcastEvent(EventFamilyMovedIn);
    // Inserted after every member whose key is not smaller: the slot stays in member order.
    const int32_t key = MemberKey(citizen);
    members.Add(citizen);
    // The newcomer starts at the end and swaps forward past smaller keys. Adding key 4096 to a
    // slot of 4352, 256, 0 passes the 0 and the 256 and stops at index 1. Equal keys do not swap,
    // so they stay in order of arrival.
    for (int32_t at = members.GetCount() - 1; at > 0 && MemberKey(members[at - 1]) < key; --at)
    {
        members[at] = members[at - 1];
        members[at - 1] = citizen;
    }
}

void ResidenceComponent::RemoveCitizen(int32_t slot, CitizenComponent* citizen)
{
    if (slot < 0 || slot >= families.GetCount())
        return;
    Collection::Array<CitizenComponent*>& members = families[slot];
    int32_t at = 0;
    while (at < members.GetCount() && members[at] != citizen)
        ++at;
    if (at == members.GetCount())
        return;
    members.RemoveAt(at);
    // Counts the whole house after the removal: while another family remains, sound and icons stay
    // as they are.
    if (GetResidentCount() != 0)
        return;
    // The tick takes an icon down only when there is stock, so a house emptied without food or
    // fuel would otherwise go on showing it.
    ClearSupplyIcons();
    if (entity == nullptr)
        return;
    entity->BroadcastEvent(EventHouseEmptied);
    if (AmbientEmitterComponent* hearth = entity->GetComponent<AmbientEmitterComponent>())
        hearth->StopEmitter(HearthSound);
}

// SetHome is expected to come back through RemoveCitizen and shrink the slot being looped over,
// possibly by several members at once, so the loop takes index 0 afresh each time instead of
// counting up.
void ResidenceComponent::EvictAll()
{
    ClearSupplyIcons();
    for (int32_t s = 0; s < families.GetCount(); ++s)
    {
        Collection::Array<CitizenComponent*>& members = families[s];
        // Each leave takes at least the member itself out of the slot.
        while (members.GetCount() > 0)
        {
            const int32_t before = members.GetCount();
            members[0]->SetHome(nullptr, -1);
            // If the leave did not shorten the slot, the member is taken out directly; otherwise
            // the loop would never end.
            if (members.GetCount() == before)
                members.RemoveAt(0);
        }
    }
}

// The result refers to the live slot, so moving citizens in or out while looping over it shifts
// the members. The empty list is static so that the reference outlives the call.
const Collection::Array<CitizenComponent*>& ResidenceComponent::GetFamily(int32_t slot) const
{
    static const Collection::Array<CitizenComponent*> none;
    return slot >= 0 && slot < families.GetCount() ? families[slot] : none;
}

int32_t ResidenceComponent::GetMemberCount(int32_t slot) const
{
    return slot >= 0 && slot < families.GetCount() ? families[slot].GetCount() : 0;
}

bool ResidenceComponent::IsSlotFull(int32_t slot) const
{
    return slot < 0 || slot >= families.GetCount() || families[slot].GetCount() >= FamilyCapacity;
}

// Counts families rather than people: slots holding 3, 0 and 2 members give 2 here and 5 from
// GetResidentCount.
int32_t ResidenceComponent::GetOccupiedSlots() const
{
    int32_t occupied = 0;
    for (int32_t s = 0; s < families.GetCount(); ++s)
        occupied += families[s].GetCount() > 0 ? 1 : 0;
    return occupied;
}

int32_t ResidenceComponent::GetResidentCount() const
{
    int32_t residents = 0;
    for (int32_t s = 0; s < families.GetCount(); ++s)
        residents += families[s].GetCount();
    return residents;
}

// The threshold itself is warm: with the default of 45, a temperature of 45 needs no fuel. Without
// a running environment only the fuel timer decides.
bool ResidenceComponent::IsWarm() const
{
    const Environment* environment = RunningEnvironment();
    if (environment != nullptr && environment->GetTemperature() >= WarmTemperature)
        return true;
    return FuelTimer > System::Time();
}

// Reserved units are left out, so an entry of 10 with 3 reserved adds 7. The flag is tested as a
// bit, so a good carrying both flags counts as food and as fuel. An entity without storage has a
// stock of 0.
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

// This class only takes the two icons down and never raises them.
void ResidenceComponent::ClearSupplyIcons()
{
    StatusIconComponent* icons = entity != nullptr ? entity->GetComponent<StatusIconComponent>() : nullptr;
    if (icons == nullptr)
        return;
    icons->SetStatus(IconNoFood, false);
    icons->SetStatus(IconNoFuel, false);
}

// Does nothing while the sound plays, which lets the tick call it again and again without
// restarting it. The position is set before the start so that the sound begins at the house;
// without a model the emitter keeps the position it has.
void ResidenceComponent::StartHearth()
{
    AmbientEmitterComponent* hearth = entity != nullptr ? entity->GetComponent<AmbientEmitterComponent>() : nullptr;
    if (hearth == nullptr || hearth->IsPlaying(HearthSound))
        return;
    if (const ModelComponent* model = entity->GetComponent<ModelComponent>())
        hearth->SetPosition(model->transform.Offset());
    hearth->StartEmitter(HearthSound);
    hearth->SetVolume(HearthSound, HearthVolume);
}

void ResidenceComponent::TickOperating(const System::Time& elapsed)
{
    // The timer runs down before BurnFuel is called, so fuel that gives out in this tick is
    // replaced in the same tick: 0.5 seconds left and 1 elapsed give -0.5, and BurnFuel can then
    // light the next unit.
    FuelTimer -= elapsed;
    // Persist fills the slots without going through AddCitizen, so for a loaded house it is this
    // call that starts the hearth.
    if (GetResidentCount() > 0)
        StartHearth();
    StatusIconComponent* icons = entity != nullptr ? entity->GetComponent<StatusIconComponent>() : nullptr;
    if (icons != nullptr && GetFoodStock() > 0)
        icons->SetStatus(IconNoFood, false);
    if (icons != nullptr && GetFuelStock() > 0)
        icons->SetStatus(IconNoFuel, false);
    UpdateStorageClearing();
    BurnFuel();
}

void ResidenceComponent::UpdateStorageClearing()
{
    if (entity == nullptr)
        return;
    WorkComponent* work = entity->GetComponent<WorkComponent>();
    const StorageComponent* storage = entity->GetComponent<StorageComponent>();
    if (work == nullptr || storage == nullptr)
        return;
    // The two branches need opposite states of the storage, so work set here stays until the goods
    // are gone instead of coming and going each tick. Work already present is not replaced.
    if (GetResidentCount() == 0 && !storage->IsEmpty() && work->GetWork() == nullptr)
        work->SetWork(ClearStorage::WorkMask, true, new ClearStorage(entity));
    else if (work->GetWork() != nullptr && storage->IsEmpty())
        work->ClearWork();
}

void ResidenceComponent::BurnFuel()
{
    const Environment* environment = RunningEnvironment();
    // With no environment the temperature counts as exactly warm, so no fuel is used.
    const float temperature = environment != nullptr ? environment->GetTemperature() : WarmTemperature;
    // The timer must have fallen below zero before another unit is lit. The last test asks for
    // slots, not residents, so a house standing empty in the cold uses fuel too.
    if (temperature >= WarmTemperature || FuelTimer >= System::Time() || families.GetCount() == 0)
        return;
    StorageComponent* storage = entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
    if (storage == nullptr)
        return;
    // Takes one unit from the first fuel entry that has one to spare, then returns. An entry of 3
    // with all 3 reserved is passed over.
    for (int32_t i = 0; i < storage->GetEntryCount(); ++i)
    {
        const StorageEntry& entry = storage->GetEntry(i);
        if ((StorageComponent::FlagsOf(entry.good.Get()) & RawMaterialDescription::FlagFuel) == 0 ||
            entry.amount - entry.reserved < 1)
            continue;
        // The good is copied out first because entry refers into the storage that RemoveAmount is
        // about to change.
        ComponentDescription* fuel = entry.good.Get();
        // The timer is set, not added to, so time overrun since the last unit went out is not
        // charged to the new one.
        FuelTimer = System::Time(FuelBurnTime);
        storage->RemoveAmount(fuel, 1);
        if (TownManager* town = RunningGame::GetTownManager())
            town->AddUsed(fuel, 1);
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// ResidenceDescription

ResidenceDescription::ResidenceDescription()
    : FamilySlots(0), FamilyCapacity(0), WarmTemperature(0.0f), FuelBurnTime(0.0f)
{
}

ResidenceDescription::~ResidenceDescription() {}

// WarmTemperature may be any value. A burn time that is not a number fails the comparison and is
// invalid as well.
bool ResidenceDescription::IsValid() const
{
    return FamilySlots >= 1 && FamilyCapacity >= 1 && FuelBurnTime > 0.0f;
}

// An invalid description is refused before anything is written. When reading, the check can only
// follow the fields, so a failed read leaves the rejected values in the object. The order of the
// fields is the stored format.
bool ResidenceDescription::Serialize(IO::Stream& stream)
{
    const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
    if (!reading && !IsValid())
        return false;
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(FamilySlots);
    serializer.Serialize(FamilyCapacity);
    serializer.Serialize(WarmTemperature);
    serializer.Serialize(FuelBurnTime);
    if (reading && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

uint32_t ResidenceDescription::GetComponentType() const
{
    return ResidenceComponent::TypeId();
}

// Goes through the entity's description instead of a live ResidenceComponent, so the values can be
// had without one.
const ResidenceDescription* ResidenceDescription::Of(const ComponentEntity* entity)
{
    if (entity == nullptr || entity->componentDescription.IsNull())
        return nullptr;
    return entity->componentDescription.Get()->GetDescription<ResidenceDescription>();
}
