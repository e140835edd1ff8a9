#pragma once

#include "object/Internal.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace System
{
    class Time;
}

class ComponentEntity;
class Description;

// One aspect of a game object (its model, its footprint, its storage, its behaviour). A component belongs to one
// ComponentEntity, which creates it by type id from a Description of its entity kind and calls its lifecycle
// operations according to the component's flag word.
//
// Every class starts from FlagInitialize and sets or clears bits in its constructor with ChangeFlags, the only way a
// component changes its word. A change of the low 16 bits makes the entity recompute its own word; the bits from
// FirstStateFlag up are the class's own state and notify nobody.
class Component : public Object::Internal
{
    REFLECTED_TYPE(Component);

public:
    // Which operations the entity calls on the component.
    static constexpr uint32_t FlagAddToWorld = 0x01;
    static constexpr uint32_t FlagRemoveFromWorld = 0x02;
    static constexpr uint32_t FlagUpdate = 0x04;       // every simulation step
    static constexpr uint32_t FlagTick = 0x08;         // each visit of the entity's update group
    static constexpr uint32_t FlagUpdateFrame = 0x10;  // once per frame
    static constexpr uint32_t FlagCarried = 0x40;      // carried in the word; no operation tests it
    static constexpr uint32_t FlagInitialize = 0x80;   // once, after all components of a new entity exist
    static constexpr uint32_t FlagOnDestroy = 0x100;   // when the entity is deleted, before any component is
    // Never in a component's word: in the entity's word it marks an entity removed from the world.
    static constexpr uint32_t FlagRemoved = 0x400;
    // The bits whose change notifies the entity.
    static constexpr uint32_t NotifyingFlags = 0xFFFF;
    // The lowest bit of a class's own state.
    static constexpr uint32_t FirstStateFlag = 0x10000;

    // No entity, no description, FlagInitialize.
    Component();
    ~Component() override;

    // The word with the set bits added, then the clear bits removed (a bit in both ends clear). When the low 16
    // bits changed and the component belongs to an entity, the entity refreshes its word.
    void ChangeFlags(uint32_t set, uint32_t clear);
    uint32_t GetFlags() const { return flags; }

    // Writes or reads one block of version 0: the entity (a persisted-object reference), the word, the description
    // (a resource reference). Every subclass calls it first and writes its own block after it. Reading an absent
    // entity or a reference that is not an entity fails the block.
    void Persist(IO::Stream& stream) override;

    // The lifecycle, each called by the entity only while the word has its bit.
    virtual void Initialize() {}
    virtual void OnDestroy() {}
    virtual void AddToWorld() {}
    virtual void RemoveFromWorld() {}
    // step: the game time of one simulation step.
    virtual void Update(const System::Time& step) {}
    // elapsed: the game time since the entity's previous tick.
    virtual void Tick(const System::Time& elapsed) {}
    virtual void UpdateFrame() {}
    // Every component, once the whole saved game has been read.
    virtual void AfterLoad() {}
    // A sibling's news, through ComponentEntity::BroadcastEvent; every component gets it.
    virtual void OnEntityEvent(int32_t event) {}

    // Called directly by their users. The state of one of the component's controls in the game interface: bit 1
    // its check box, bit 0 whether it is enabled.
    virtual int32_t GetControlState(int32_t control) { return 0; }
    // The player operated the control.
    virtual void ToggleControl(int32_t control) {}
    // A message from a citizen's action, sent by the entity named.
    virtual void OnMessage(int32_t message, ComponentEntity* sender, int32_t first, int32_t second) {}
    // Once the whole saved game has been read, before any AfterLoad (after the operations above, whose slots keep
    // their order): whether the links the component keeps with other objects are held on their other sides too (a
    // home that lists its residents, a herd its animals). A component that answers false refuses the save, so that
    // nothing is played into a link that one side would drop and the other keep after its object is gone. True here.
    virtual bool LinksAgree() const { return true; }

    // Set by the entity right after it creates the component; the component keeps its entity for good.
    ComponentEntity* entity;
    // The resource the component was made from; the resource cache owns it.
    Description* description;

private:
    uint32_t flags;
};
