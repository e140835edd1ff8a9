#pragma once

#include "entity/Component.h"
#include "entity/Description.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class HerdComponent;

// Ties a wild animal to its herd: the herd lists the animal while this names the herd, and an animal that leaves the
// world leaves its herd.
//
// Stored form: the component's record, then one serializer block of version 0: the herd (a persisted-object
// reference). A reference that is not a herd fails the block.
class WildAnimalComponent : public Component
{
    REFLECTED_TYPE(WildAnimalComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagRemoveFromWorld;
    static constexpr int32_t BlockVersion = 0;

    // No herd; the word Flags.
    WildAnimalComponent();
    ~WildAnimalComponent() override;

    void Persist(IO::Stream& stream) override;
    // Leaves the herd.
    void RemoveFromWorld() override;
    // A restored animal's herd lists it among its members.
    bool LinksAgree() const override;

    // Leaves the old herd (when there is one) and joins the new one (when there is one).
    void SetHerd(HerdComponent* newHerd);

    HerdComponent* herd;
};

// The description of a wild animal kind; it has no values. Its entities get a WildAnimalComponent.
//
// Body: one empty serializer block of version 0.
class WildAnimalDescription : public Description
{
    REFLECTED_TYPE(WildAnimalDescription);

public:
    static constexpr int32_t FileVersion = 1;

    WildAnimalDescription();
    ~WildAnimalDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;
};
