#pragma once

#include "entity/Component.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ComponentDescription;
class FruitDescription;
class NaturalResourceComponent;

// The fruit of a fully grown fruit tree: its ripeness rises from 0 to 1 over the description's months at a rate set
// by the temperature, frost takes it down, and after a picking late in the year the tree bears nothing until the
// year turns. The picking side sets ripeness to 0 and picked.
//
// Stored form: the component's record, then one serializer block of version 0: the natural resource (a
// persisted-object reference), float ripeness, bool picked. A reference that is not a component of this entity, or
// a ripeness that is not finite, fails the block.
class FruitComponent : public Component
{
    REFLECTED_TYPE(FruitComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagTick;
    static constexpr int32_t BlockVersion = 0;
    // The last month (0-based) in which a picking leaves the tree free to bear again at once.
    static constexpr int32_t LastRebearingMonth = 6;

    // No resource, ripeness 0, not picked; the word Flags.
    FruitComponent();
    ~FruitComponent() override;

    void Persist(IO::Stream& stream) override;
    // The entity's natural resource.
    void Initialize() override;
    // Ripening (or frost) over the elapsed time, on a tree of amount 1 or more that is not picked.
    void Tick(const System::Time& elapsed) override;

    // A Tick of that fraction of the ripening time.
    void AdvanceRipeness(float fraction);

    // The component's description when it is a FruitDescription, else null.
    FruitDescription* GetFruitDescription() const;

    NaturalResourceComponent* resource;
    float ripeness;
    bool picked;
};

// How a kind of fruit tree ripens its fruit, and the entity kind of the picked fruit. Its entities get a
// FruitComponent.
//
// Body: one serializer block of version 0: monthsToRipen, idealTemperature, temperatureRange (floats), fruitTemplate.
// A reference of another class is dropped; a ripening time or a temperature range not above 0 is refused.
class FruitDescription : public Description
{
    REFLECTED_TYPE(FruitDescription);

public:
    static constexpr int32_t FileVersion = 1;

    // One month to ripen, ideal 0 with range 0, no fruit kind.
    FruitDescription();
    ~FruitDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // Whether the values can be run (see the body).
    bool IsValid() const;

    float monthsToRipen;
    float idealTemperature;
    float temperatureRange;
    Object::ExternalPtr<ComponentDescription> fruitTemplate;
};
