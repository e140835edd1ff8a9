#pragma once

#include "collection/Array.h"
#include "entity/ControllerComponent.h"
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
class StateMachine;

// An orchard of fruit trees planted on a grid of slots. So far it holds what others read of it: the tree chosen,
// whether the orchard is switched on, the year of its last harvest and the slots with the trees planted on them.
// Planting, tending, picking, cutting down and the orchard's window come with the farms.
//
// Stored form: the controller's part, then (slots validated first) one serializer block of version 0: enabled (bool),
// i32 last harvest year, the slots as an i32 count and per slot: i32 tile, i32 state, the tree entity, the tree
// resource and the fruit (persisted-object references), picked (bool); then the tree (resource reference).
// References of the wrong classes, a slot off the map or a state outside 0 to 2 fail the block.
class OrchardComponent : public ControllerComponent
{
    REFLECTED_TYPE(OrchardComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize;
    static constexpr int32_t BlockVersion = 0;
    // The state an orchard starts in: idle.
    static constexpr int32_t InitialState = 2;
    // The last harvest year of an orchard never harvested.
    static constexpr int32_t NeverHarvested = -1;

    // What has become of one slot.
    enum SlotState : int32_t
    {
        SlotEmpty = 0,    // no tree planted yet
        SlotPlanted = 1,  // a tree stands on it
        SlotLost = 2,     // its tree is gone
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
    // The orchard's states: 2 idle (enter, tick; message 3) to 3 and 9; 9 planting (enter, tick; message 5) to 3, 10
    // and 20; 10 growing and 12 replanting (enter, tick, exit; messages 5 and 4) to 3, 12 or 10, 11 and 20;
    // 11 harvesting (enter, tick; message 5) to 3, 10 and 20; 20 cutting down (enter, tick, exit) to 3 and 9. Their
    // work comes with the farms: so far each callback leaves the state to the entity's other controllers.
    static int32_t RegisterStates();

    // Every planted slot whose tree is no longer the occupant of its map tile, or whose occupant is no natural
    // resource, becomes lost with no tree, resource or fruit. Nothing without a running tile map.
    void ValidateSlots();

    bool enabled;
    int32_t lastHarvestYear;
    Collection::Array<OrchardSlot> slots;
    Object::ExternalPtr<ComponentDescription> tree;

private:
    bool OnStateChange(StateMachine& machine);
    bool OnStateTick(StateMachine& machine, const System::Time& elapsed);
    bool OnStateMessage(StateMachine& machine, int32_t position, int32_t message);

    StateDispatch<OrchardComponent> node;
};

// The description of an orchard's entity kind. Its entities get an OrchardComponent.
//
// Body: one serializer block of version 0: i32 column spacing, i32 row spacing (tiles between two slots), the tend
// factor (float, the fraction of the fruit's ripening time that one tending adds). A spacing below 1 or a factor
// that is no finite number is refused.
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

    // Both spacings at least 1 and a finite tend factor.
    bool IsValid() const;

    int32_t columnSpacing;
    int32_t rowSpacing;
    float tendFactor;
};
