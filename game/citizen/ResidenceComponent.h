#pragma once

#include "collection/Array.h"
#include "entity/ControllerComponent.h"
#include "entity/StateDispatch.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class CitizenComponent;

// The controller of a dwelling: the town's families in a fixed number of family slots, each an ordered list of
// citizens, whether the house is warm and its food and fuel stocks. Citizens move in and out only through
// CitizenComponent::SetHome. So far the slots' number and size and the warmth are set by whoever builds the house;
// the dwelling's own values, fuel burning and its work come with the residences.
//
// Stored form: the controller's part, then one serializer block of version 0: i32 slot count; per slot an i32 member
// count and the members (citizen references); the fuel timer. Counts beyond the bytes left or references of other
// classes fail the block.
class ResidenceComponent : public ControllerComponent
{
    REFLECTED_TYPE(ResidenceComponent);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t InitialState = 2;
    static constexpr int32_t StateRemovalOrdered = 3;
    static constexpr int32_t Later[] = {6, 4, 5};
    static constexpr int32_t DefaultFamilySlots = 1;
    static constexpr int32_t DefaultFamilyCapacity = 6;
    static constexpr float DefaultWarmTemperature = 45.0f;

    // One slot of DefaultFamilyCapacity members, not warm.
    ResidenceComponent();
    ~ResidenceComponent() override;

    void Persist(IO::Stream& stream) override;
    // Every family moves out (each slot's first member leaves home, its dependants with it).
    void RemoveFromWorld() override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // The operating state (2, to 3) and removal ordered (3, to 6, 4 and 5); each callback leaves the state to the
    // entity's other controllers.
    static int32_t RegisterStates();

    // The number of slots, each emptied.
    void SetFamilySlots(int32_t slots);
    int32_t GetFamilySlots() const { return families.GetCount(); }
    // Appends the citizen to the slot; a slot outside the house is ignored.
    void AddCitizen(int32_t slot, CitizenComponent* citizen);
    // Takes the citizen out of the slot, keeping the others' order; one not in it leaves the slot as it is.
    void RemoveCitizen(int32_t slot, CitizenComponent* citizen);
    int32_t GetMemberCount(int32_t slot) const;
    CitizenComponent* GetMember(int32_t slot, int32_t index) const { return families[slot][index]; }
    // The slot has FamilyCapacity members or more (a slot outside the house is full).
    bool IsSlotFull(int32_t slot) const;
    // The slots with at least one member.
    int32_t GetOccupiedSlots() const;
    // The outdoor temperature is at least WarmTemperature, or fuel burns.
    bool IsWarm() const;
    // Over the dwelling's storage, the units not promised of the goods of food, and of fuel.
    int32_t GetFoodStock() const;
    int32_t GetFuelStock() const;

    int32_t FamilyCapacity;
    float WarmTemperature;
    System::Time FuelTimer;  // fuel burns while above 0

private:
    bool OnStateChange(StateMachine& machine);
    bool OnStateTick(StateMachine& machine, const System::Time& elapsed);
    int32_t GetStock(uint32_t flag) const;

    Collection::Array<Collection::Array<CitizenComponent*>> families;
    StateDispatch<ResidenceComponent> node;
};
