#pragma once

#include "entity/Component.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

class ComponentDescription;
class PastureComponent;

// A kept animal: it belongs to a pasture, whose footprint it roams and for which it makes one product per
// interval, or, without one, it is on the town's list of free livestock and roams around where it stands.
//
// Stored form: the component's record, then one serializer block of version 0: the pasture (a persisted-object
// reference), the product timer. A reference that is not a pasture fails the block.
class LivestockComponent : public Component
{
    REFLECTED_TYPE(LivestockComponent);

public:
    static constexpr uint32_t Flags = FlagInitialize | FlagTick | FlagRemoveFromWorld | FlagAddToWorld;
    static constexpr int32_t BlockVersion = 0;
    // Game seconds in a month.
    static constexpr float MonthSeconds = 300.0f;

    // No pasture, timer 0; the word Flags.
    LivestockComponent();
    ~LivestockComponent() override;

    void Persist(IO::Stream& stream) override;
    // Without a pasture: onto the town's free livestock.
    void AddToWorld() override;
    // Out of the pasture's animals, or off the town's free livestock.
    void RemoveFromWorld() override;
    // A restored animal's pasture lists it among its animals.
    bool LinksAgree() const override;
    // With a pasture and a product: one product for the pasture per whole interval.
    void Tick(const System::Time& elapsed) override;

    // Moves the animal to the pasture (null: free). Leaving a pasture makes it free roaming where it stands; a free
    // animal leaves the town's list. Then it joins the new pasture and roams its footprint, or goes onto the list.
    // Nothing for the current pasture.
    void SetPasture(PastureComponent* newPasture);
    // The pasture's footprint becomes the animal's roaming rectangle, and it no longer roams freely. Nothing without
    // a pasture or without a placed footprint.
    void UseFootprintAsRoamingRect();

    PastureComponent* pasture;
    System::Time productTimer;
};

// The product of a kept animal kind and the months between two products. Its entities get a LivestockComponent.
//
// Body: one serializer block of version 0: the product template (resource reference), f32 productInterval. An
// interval not above 0 is refused.
class LivestockDescription : public Description
{
    REFLECTED_TYPE(LivestockDescription);

public:
    static constexpr int32_t FileVersion = 1;

    LivestockDescription();
    ~LivestockDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    bool IsValid() const { return productInterval > 0.0f; }

    Object::ExternalPtr<ComponentDescription> productTemplate;
    float productInterval;  // months
};
