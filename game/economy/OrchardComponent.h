#pragma once

#include "collection/Array.h"
#include "economy/PlantedAreaComponent.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace System
{
    class Time;
}

class ComponentDescription;
class ComponentEntity;
class FruitComponent;
class NaturalResourceComponent;
class OrchardDescription;
class StateMachine;
class Work;

// An orchard of fruit trees planted on a grid of slots: the citizens plant the chosen tree on every slot, tend the
// trees in months 1 to 8, pick their fruit once a year, replant the trees that were lost, and on the player's order
// cut the whole orchard down and plant it anew. One Work at a time goes through the entity's WorkComponent: a
// PlantOrchard, a TendArea of kind orchard, a HarvestOrchard or the cutting down's ClearArea. Its states: 2 idle,
// 9 planting, 10 growing, 12 replanting, 11 harvesting, 20 cutting down; state 3 (removal) belongs to the entity's
// other controllers. The citizens' tasks report through messages: 0 a tree planted on the slot given, 1 its fruit
// picked, 2 it was tended. The orchard window chooses the tree, switches the orchard on and off and orders planting,
// harvesting or cutting down (the controls).
//
// Stored form: the controller's part, then (slots validated first) one serializer block of version 0: enabled (bool),
// i32 last harvest year, the slots as an i32 count and per slot: i32 tile, i32 state, the tree entity, the tree
// resource and the fruit (persisted-object references), picked (bool); then the tree (resource reference).
// References of the wrong classes, a slot off the map or a state outside 0 to 2 fail the block.
class OrchardComponent : public PlantedAreaComponent
{
    REFLECTED_TYPE(OrchardComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize;
    static constexpr int32_t BlockVersion = 0;
    // The last harvest year of an orchard never harvested.
    static constexpr int32_t NeverHarvested = -1;
    // The orchard's own states: replanting lost trees, cutting the orchard down.
    static constexpr int32_t StateReplanting = 12;
    static constexpr int32_t StateCuttingDown = 20;
    // The state-machine message of the order to cut down.
    static constexpr int32_t MessageCutDown = 5;
    // The component messages of the citizens' tasks, with the slot's index as the first value.
    static constexpr int32_t MessagePicked = 1;
    static constexpr int32_t MessageTended = 2;
    // The control that orders cutting down.
    static constexpr int32_t ControlCutDown = 3;
    // The bit of the ControlEnabled state that says a tree is chosen.
    static constexpr int32_t ControlHasTree = 1;
    // The category mask of the cutting down's ClearArea.
    static constexpr int32_t CuttingDownMask = 0x401;
    // The tending season: months FirstTendingMonth to LastTendingMonth.
    static constexpr int32_t FirstTendingMonth = 1;
    static constexpr int32_t LastTendingMonth = 8;
    // The picking season: months FirstPickingMonth to LastPickingMonth at a temperature of at least
    // SeasonTemperature, with any fruit on the trees; at any time, a mean ripeness above RipeFruit.
    static constexpr int32_t FirstPickingMonth = 7;
    static constexpr int32_t LastPickingMonth = 11;
    static constexpr float RipeFruit = 0.99f;

    // What has become of one slot.
    enum SlotState : int32_t
    {
        SlotEmpty = CellEmpty,      // no tree planted yet
        SlotPlanted = CellPlanted,  // a tree stands on it
        SlotLost = CellGone,        // its tree is gone
    };

    struct OrchardSlot
    {
        int32_t tile = 0;  // index on the tile map
        int32_t state = SlotEmpty;
        ComponentEntity* treeEntity = nullptr;             // while planted; not owned
        NaturalResourceComponent* treeResource = nullptr;  // that entity's natural resource
        FruitComponent* fruit = nullptr;                   // that entity's fruit
        bool picked = false;                               // its fruit was picked in the current harvest
    };

    // Switched off, never harvested, no slots, no tree; the word Flags.
    OrchardComponent();
    ~OrchardComponent() override;

    void Persist(IO::Stream& stream) override;
    // Clears the tree: a new orchard has none chosen.
    void Initialize() override;
    int32_t GetInitialState() const override { return InitialState; }
    StateDispatch<>* GetStateDispatch() override { return &node; }
    // Control 0: 1 with a tree when there are no slots yet, or no Work is registered and fewer slots are planted than
    // exist; control 1: 1 with a tree in state 10 when this year had no harvest; control 2: ControlHasTree and
    // ControlIsEnabled as they hold; control 3: 1 with a planted slot outside state 20; others 0. The state read is
    // the pending one when a change is pending.
    int32_t GetControlState(int32_t control) override;
    // Controls 0, 1 and 3 send the messages 3, 4 and 5 to the entity's state machine; control 2 switches the orchard
    // on or off and opens or closes the work place by it.
    void ToggleControl(int32_t control) override;
    // Message 0: the slot (index first) becomes planted with the occupant of its tile and that occupant's natural
    // resource and fruit. Message 1: the slot is picked, its tree's fruit emptied and marked picked, then tended as
    // by message 2. Message 2: the fruit on the slot's tile ripens by the tend factor's share of its ripening time.
    // Other messages, indices outside the slots and tiles without the expected occupant are ignored.
    void OnMessage(int32_t message, ComponentEntity* sender, int32_t first, int32_t second) override;
    // The orchard's states: 2 idle (enter, tick; message 3) to 3 and 9; 9 planting (enter, tick; message 5) to 3, 10
    // and 20; 10 growing and 12 replanting (enter, tick, exit; messages 5 and 4) to 3, 12 or 10, 11 and 20;
    // 11 harvesting (enter, tick; message 5) to 3, 10 and 20; 20 cutting down (enter, tick, exit) to 3 and 9.
    static int32_t RegisterStates();

    // Every planted slot whose tree is no longer the occupant of its map tile, or whose occupant is no natural
    // resource, becomes lost with no tree, resource or fruit. Nothing without a running tile map.
    void ValidateSlots();
    // 0 without slots; else (slots validated) the sum of the fruit's ripeness, each capped at 1, over the planted
    // slots divided by the number of all slots.
    float GetAverageFruit();
    // The number of slots (validated first), with the counts of empty, planted and lost ones.
    int32_t CountSlots(int32_t& empty, int32_t& planted, int32_t& lost);
    // Not when switched off or already harvested this calendar year; else, at the season's temperature in months 7
    // to 11 with any fruit, or with a mean ripeness above RipeFruit, the harvest starts: true.
    bool CheckHarvest();
    // State 11 requested, every slot's picked flag cleared, the calendar's year stored as the last harvest's.
    void StartHarvest();
    // The state of the entity's state machine (pending, else current); StateMachine::NoState without one.
    int32_t GetOrchardState() const { return GetAreaState(); }
    // The slot's index when it names one, else -1.
    int32_t SlotIndex(int32_t element) const;
    // The description's values, the defaults without one.
    const OrchardDescription& GetValues() const;

    int32_t lastHarvestYear;
    Collection::Array<OrchardSlot> slots;
    Object::ExternalPtr<ComponentDescription> tree;

private:
    bool EnterIdle(StateMachine& machine);
    bool TickIdle(StateMachine& machine, const System::Time& elapsed);
    bool PlantNow(StateMachine& machine, int32_t position, int32_t message);
    bool EnterPlanting(StateMachine& machine);
    bool TickPlanting(StateMachine& machine, const System::Time& elapsed);
    bool EnterGrowing(StateMachine& machine);
    bool TickGrowing(StateMachine& machine, const System::Time& elapsed);
    bool EnterReplanting(StateMachine& machine);
    bool TickReplanting(StateMachine& machine, const System::Time& elapsed);
    bool EnterHarvesting(StateMachine& machine);
    bool TickHarvesting(StateMachine& machine, const System::Time& elapsed);
    bool EnterCuttingDown(StateMachine& machine);
    bool TickCuttingDown(StateMachine& machine, const System::Time& elapsed);
    // The exit of the states whose Work goes with them.
    bool LeaveWork(StateMachine& machine);
    bool CutDownNow(StateMachine& machine, int32_t position, int32_t message);
    bool HarvestNow(StateMachine& machine, int32_t position, int32_t message);

    // One slot every column spacing and row spacing of the footprint, row by row from its first corner, all empty.
    void BuildSlots();
    bool HasLostSlot();

    StateDispatch<OrchardComponent> node;
};

// The description of an orchard's entity kind. Its entities get an OrchardComponent.
//
// Body: one serializer block of version 0: i32 column spacing, i32 row spacing (tiles between two slots), the tend
// factor (float, the fraction of the fruit's ripening time that one tending adds). A spacing below 1 or a factor
// that is negative or no finite number is refused.
class OrchardDescription : public Description
{
    REFLECTED_TYPE(OrchardDescription);

public:
    static constexpr int32_t FileVersion = 3;
    static constexpr int32_t DefaultSpacing = 2;

    // Spacings 2, tend factor 0.
    OrchardDescription();
    ~OrchardDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // Both spacings at least 1 and a finite tend factor of at least 0.
    bool IsValid() const;

    int32_t columnSpacing;
    int32_t rowSpacing;
    float tendFactor;
};
