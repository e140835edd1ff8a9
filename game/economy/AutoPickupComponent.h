#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/Description.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

// Lets a work place remember the pickup works of the piles its own workers leave in the world, while automatic
// pickup is on, so that those workers (the AutoPickupWork kinds) can carry their produce home themselves. The player
// switches it on and off through the entity window's control.
//
// Stored form: the component's record, then one serializer block of version 0: bool enabled, then the ids as an i32
// count and the i32 values.
class AutoPickupComponent : public Component
{
    REFLECTED_TYPE(AutoPickupComponent);

public:
    static constexpr int32_t BlockVersion = 0;

    // Enabled, no ids; the word FlagInitialize.
    AutoPickupComponent();
    ~AutoPickupComponent() override;

    void Persist(IO::Stream& stream) override;
    // enabled from the description (kept as it is without one).
    void Initialize() override;

    // Appends the id while enabled (duplicates included); nothing otherwise.
    void AddWork(int32_t workId);
    int32_t GetWorkCount() const { return works.GetCount(); }
    int32_t GetWork(int32_t index) const { return works[index]; }
    // Drops the id at the index; the later ones move down, in order.
    void RemoveWorkAt(int32_t index) { works.RemoveAt(index); }
    // Forgets every id (the works stay registered).
    void ClearWorks() { works.Clear(); }
    // The entity window's control (whichever is asked): ControlOn while enabled, else ControlOff.
    int32_t GetControlState(int32_t control) override;
    // Switches automatic pickup; switching it off forgets every id.
    void ToggleControl(int32_t control) override;

    static constexpr int32_t ControlOff = 1;
    static constexpr int32_t ControlOn = 3;

    bool enabled;

private:
    Collection::Array<int32_t> works;
};

// Whether a work place's automatic pickup starts on. Its entities get an AutoPickupComponent.
//
// Body: one serializer block of version 0 with the bool enabled.
class AutoPickupDescription : public Description
{
    REFLECTED_TYPE(AutoPickupDescription);

public:
    static constexpr int32_t FileVersion = 1;

    // Enabled.
    AutoPickupDescription();
    ~AutoPickupDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    bool enabled;
};
