#pragma once

#include "collection/Array.h"
#include "entity/ControllerComponent.h"
#include "entity/StateDispatch.h"
#include "entity/Description.h"
#include "object/InPlaceResource.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class CitizenComponent;
class ComponentEntity;

// The controller of a dwelling: the town's families in a fixed number of family slots, each an ordered list of
// citizens (those without a parent before dependants, males before females within each), whether the house is warm,
// its food and fuel stocks, the hearth's sound while somebody lives there and, while the house stands empty with
// goods in its storage, the work that carries them away. Citizens move in and out only through
// CitizenComponent::SetHome.
//
// While operating (state 2) it is one of the town's residences and ticks: fuel burns one unit per FuelBurnTime from
// the storage while the weather is colder than WarmTemperature; removal ordered (3) and leaving the world move every
// family out and take the house off the town's list.
//
// Stored form: the controller's part, then one serializer block of version 0: i32 slot count; per slot an i32 member
// count and the members (citizen references); the fuel timer. Counts beyond the bytes left or references of other
// classes fail the block. The capacity, warm temperature and burn time are not stored: reading takes them from the
// description.
class ResidenceComponent : public ControllerComponent
{
    REFLECTED_TYPE(ResidenceComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagRemoveFromWorld;
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t InitialState = 2;
    static constexpr int32_t DefaultFamilySlots = 1;
    static constexpr int32_t DefaultFamilyCapacity = 6;
    static constexpr float DefaultWarmTemperature = 45.0f;
    static constexpr float DefaultFuelBurnTime = 60.0f;

    // The dwelling's status icons this component clears: no food, no fuel.
    static constexpr int32_t IconNoFood = 6;
    static constexpr int32_t IconNoFuel = 7;
    // The emitter slot of the hearth's sound.
    static constexpr int32_t HearthSound = 1;
    // The entity events it sends: a slot's first member moved in, the last resident left.
    static constexpr int32_t EventFamilyMovedIn = 2;
    static constexpr int32_t EventHouseEmptied = 3;

    // One slot of DefaultFamilyCapacity members, not warm, burning nothing; the word Flags.
    ResidenceComponent();
    ~ResidenceComponent() override;

    void Persist(IO::Stream& stream) override;
    // The values of the description when it is a ResidenceDescription: the slots (each empty), the capacity, the
    // warm temperature and the burn time. Other descriptions keep the defaults.
    void Initialize() override;
    // EvictAll, then the town's list of residences forgets the house.
    void RemoveFromWorld() override;
    // A restored house's members each name it as their home and their slot as their family slot.
    bool LinksAgree() const override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // The operating state (2, to 3) and removal ordered (3, to 6, 4 and 5); each callback leaves the state to the
    // entity's other controllers.
    static int32_t RegisterStates();

    // The number of slots, each emptied (its members are not told).
    void SetFamilySlots(int32_t slots);
    int32_t GetFamilySlots() const { return families.GetCount(); }
    // Called by CitizenComponent::SetHome only. The storage-clearing work goes; the first resident starts the
    // hearth's sound at the model, a slot's first member sends EventFamilyMovedIn; the citizen joins the slot in
    // member order. A slot outside the house is ignored.
    void AddCitizen(int32_t slot, CitizenComponent* citizen);
    // Called by CitizenComponent::SetHome only. Takes the citizen out of the slot, keeping the others' order; one
    // not in it leaves everything as it is. The last resident leaving clears the food and fuel icons, sends
    // EventHouseEmptied and stops the hearth's sound.
    void RemoveCitizen(int32_t slot, CitizenComponent* citizen);
    // Clears the food and fuel icons, then each slot's first member leaves home, its dependants with it, until
    // every slot is empty.
    void EvictAll();
    int32_t GetMemberCount(int32_t slot) const;
    // The members of the slot; none for a slot outside the house.
    const Collection::Array<CitizenComponent*>& GetFamily(int32_t slot) const;
    CitizenComponent* GetMember(int32_t slot, int32_t index) const { return families[slot][index]; }
    // The slot has FamilyCapacity members or more (a slot outside the house is full).
    bool IsSlotFull(int32_t slot) const;
    // The slots with at least one member.
    int32_t GetOccupiedSlots() const;
    // The members of every slot together.
    int32_t GetResidentCount() const;
    // The outdoor temperature is at least WarmTemperature, or fuel burns.
    bool IsWarm() const;
    // Over the dwelling's storage, the units not promised of the goods of food, and of fuel.
    int32_t GetFoodStock() const;
    int32_t GetFuelStock() const;
    // The tick of the operating state: the fuel timer runs down, the hearth plays while somebody lives here, stocked
    // goods clear their icons, the storage-clearing work comes or goes, and in the cold a unit of fuel burns once the
    // last one is out.
    void TickOperating(const System::Time& elapsed);

    int32_t FamilyCapacity;
    float WarmTemperature;
    float FuelBurnTime;      // seconds one unit of fuel burns
    System::Time FuelTimer;  // fuel burns while above 0

private:
    bool OnEnterOperating(StateMachine& machine);
    bool OnTickOperating(StateMachine& machine, const System::Time& elapsed);
    bool OnEnterRemovalOrdered(StateMachine& machine);
    // The capacity, warm temperature and burn time of the description when it is a ResidenceDescription.
    void TakeValues();
    int32_t GetStock(uint32_t flag) const;
    void ClearSupplyIcons();
    // Starts the hearth's sound at the model's position when it is not playing.
    void StartHearth();
    // The ClearStorage work that carries an abandoned house's goods away: registered while the house is empty and
    // holds goods, withdrawn once the storage is empty.
    void UpdateStorageClearing();
    void BurnFuel();

    Collection::Array<Collection::Array<CitizenComponent*>> families;
    StateDispatch<ResidenceComponent> node;
};

// The values of a dwelling: its family slots (more than one: a shared house), the members at which a slot is full,
// the outdoor temperature from which the house is warm without fuel and how long a unit of fuel burns. Its
// entities get a ResidenceComponent.
//
// Body: one serializer block of version 0: i32 FamilySlots, i32 FamilyCapacity, float WarmTemperature, float
// FuelBurnTime. Fewer than one slot or capacity, or a burn time not above 0, is neither written nor read.
class ResidenceDescription : public Object::InPlaceResource<ResidenceDescription, Description>
{
    REFLECTED_TYPE(ResidenceDescription);

public:
    static constexpr int32_t FileVersion = 2;
    static constexpr int32_t BlockVersion = 0;

    // Everything 0 (not valid until set).
    ResidenceDescription();
    ~ResidenceDescription() override;

    // At least one slot and a capacity of one, a burn time above 0.
    bool IsValid() const;
    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    uint32_t GetComponentType() const override;

    // The description of the kind's ResidenceComponent, null when the kind has none (or none is given).
    static const ResidenceDescription* Of(const ComponentEntity* entity);

    int32_t FamilySlots;
    int32_t FamilyCapacity;
    float WarmTemperature;
    float FuelBurnTime;
};
