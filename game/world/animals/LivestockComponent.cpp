/*
 * Ties a kept animal either to a pasture or to the town's list of free livestock, and turns
 * elapsed time into products counted on the pasture. SetPasture switches between the two states:
 * it undoes the old membership, changes the pointer, then sets up the new one. That pointer also
 * decides which list AddToWorld and RemoveFromWorld deal with and whether Tick does anything. The
 * description supplies the product and its interval.
 */
#include "world/animals/LivestockComponent.h"

#include "economy/PastureComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "entity/ReferenceList.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/animals/AnimalComponent.h"

#include <cstdint>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(LivestockComponent, Component);
REFLECTED_TYPE_DEFINE(LivestockDescription, Description);

namespace
{
    constexpr int32_t LivestockDescriptionBodyVersion = 0;
}

// ---------------------------------------------------------------------------------------------------------------------
// The component

LivestockComponent::LivestockComponent() : pasture(nullptr)
{
    ChangeFlags(Flags, ~Flags);
}

LivestockComponent::~LivestockComponent() {}

void LivestockComponent::AddToWorld()
{
    // The free list is for animals without a pasture; one that has a pasture must not stand on
    // both.
    if (pasture != nullptr)
        return;
    if (TownManager* town = RunningGame::GetTownManager())
        town->AddLivestock(this);
}

void LivestockComponent::RemoveFromWorld()
{
    if (pasture != nullptr)
        pasture->RemoveAnimal(this);
    else if (TownManager* town = RunningGame::GetTownManager())
        town->RemoveLivestock(this);
}

void LivestockComponent::SetPasture(PastureComponent* newPasture)
{
    if (newPasture == pasture)
        return;
    TownManager* town = RunningGame::GetTownManager();
    AnimalComponent* animal = entity != nullptr ? entity->GetComponent<AnimalComponent>() : nullptr;
    // The old tie is undone while the pointer still names the old place. The home is reset only
    // when a pasture is left, since a free animal has no footprint to give up.
    if (pasture != nullptr)
    {
        pasture->RemoveAnimal(this);
        if (animal != nullptr)
            animal->SetHome();
    }
    else if (town != nullptr)
        town->RemoveLivestock(this);
    // Must come before UseFootprintAsRoamingRect, which reads the new pasture's footprint through
    // this pointer.
    pasture = newPasture;
    if (pasture != nullptr)
    {
        pasture->AddAnimal(this);
        UseFootprintAsRoamingRect();
    }
    else if (town != nullptr)
        town->AddLivestock(this);
}

void LivestockComponent::UseFootprintAsRoamingRect()
{
    AnimalComponent* animal = entity != nullptr ? entity->GetComponent<AnimalComponent>() : nullptr;
    const MapComponent* footprint =
        pasture != nullptr && pasture->entity != nullptr ? pasture->entity->GetComponent<MapComponent>() : nullptr;
    if (animal == nullptr || footprint == nullptr || !footprint->IsPlaced())
        return;
    TileRect rect;
    rect.x = footprint->x;
    rect.y = footprint->y;
    rect.width = footprint->width;
    rect.height = footprint->height;
    animal->SetRoamingRect(rect);
    animal->ChangeFlags(0, AnimalComponent::FreeRoamingFlag);
}

void LivestockComponent::Tick(const System::Time& elapsed)
{
    const LivestockDescription* kind = Object::ExternalPtr<LivestockDescription>::Cast(description);
    if (pasture == nullptr || kind == nullptr || kind->productTemplate.IsNull() || !kind->IsValid())
        return;
    const System::Time interval(kind->productInterval * MonthSeconds);
    // IsValid only vouches for the months; the division below needs an interval of at least one
    // tick.
    if (interval <= System::Time())
        return;
    productTimer += elapsed;
    // With an interval of 100 ticks and a timer at 250, (250 - 1) / 100 gives 2 products and
    // leaves 50. At exactly 200 it gives 1 and leaves 100, which this strict comparison holds back
    // until more time has passed.
    if (productTimer <= interval)
        return;
    // The whole intervals the timer exceeds, taken off at once: what remains is at most one interval.
    const int64_t products = (productTimer.AsTicks() - 1) / interval.AsTicks();
    productTimer -= System::Time(products * interval.AsTicks());
    // Summed in 64 bits and held at INT32_MAX, so a very large store cannot wrap to a negative
    // count.
    const int64_t waiting = static_cast<int64_t>(pasture->produce) + products;
    pasture->produce = waiting < INT32_MAX ? static_cast<int32_t>(waiting) : INT32_MAX;
}

bool LivestockComponent::LinksAgree() const
{
    return pasture == nullptr || CountReferences(pasture->animals, this) > 0;
}

void LivestockComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    // The raw pointer goes through an InternalPtr to be stored as an object reference; copying it
    // back is what sets the pasture on reading.
    Object::InternalPtr<PastureComponent> stored(pasture);
    stored.Serialize(serializer);
    pasture = stored.Get();
    productTimer.Serialize(serializer);
}

// ---------------------------------------------------------------------------------------------------------------------
// The description

LivestockDescription::LivestockDescription() : productInterval(1.0f) {}

LivestockDescription::~LivestockDescription() {}

bool LivestockDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, LivestockDescriptionBodyVersion);
    serializer.Serialize(productTemplate);
    serializer.Serialize(productInterval);
    // Checked on reading only: a stored interval of 0 fails the load, while writing does not test
    // it.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* LivestockDescription::Reconstruct()
{
    this->~LivestockDescription();
    return new (this) LivestockDescription();
}

void LivestockDescription::Destruct()
{
    this->~LivestockDescription();
}

Object::External* LivestockDescription::Construct()
{
    return new (this) LivestockDescription();
}

uint32_t LivestockDescription::GetComponentType() const
{
    return LivestockComponent::TypeId();
}
