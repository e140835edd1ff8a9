/*
 * Ripens the fruit of a tree as game time passes, and reads and writes that state and the values
 * that drive it. Tick combines the elapsed time, the tree's amount and the environment's
 * temperature into one clamped step of ripeness, borrowing the temperature curve and the month
 * length from the growth code; AdvanceRipeness sends a calculated time through the same step. The
 * resource pointer comes from Initialize or, on reading, from Persist, while the description is
 * cast anew at each use.
 */
#include "world/nature/FruitComponent.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "world/environment/Environment.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"

#include <algorithm>
#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(FruitComponent, Component);
REFLECTED_TYPE_DEFINE(FruitDescription, Description);

namespace
{
    constexpr int32_t FruitDescriptionBodyVersion = 0;
}

FruitComponent::FruitComponent() : resource(nullptr), ripeness(0.0f), picked(false)
{
    ChangeFlags(Flags, ~Flags);
}

FruitComponent::~FruitComponent() {}

FruitDescription* FruitComponent::GetFruitDescription() const
{
    return Object::ExternalPtr<FruitDescription>::Cast(description);
}

void FruitComponent::Initialize()
{
    resource = entity != nullptr ? entity->GetComponent<NaturalResourceComponent>() : nullptr;
}

void FruitComponent::Tick(const System::Time& elapsed)
{
    const FruitDescription* fruit = GetFruitDescription();
    // Written as a negated comparison so that NaN leaves here too; past this line the rate's
    // divisor is above 0.
    if (fruit == nullptr || !(fruit->monthsToRipen > 0.0f))
        return;
    const GameLoop* game = GameLoop::Get();
    if (picked && game != nullptr && game->calendar != nullptr)
    {
        // A picking in month 3 is undone by the next tick, while one in month 9 holds until the
        // month number is back at 0.
        const int32_t month = Environment::MonthOf(game->calendar->GetTimeOfYear().AsSeconds());
        if (month <= LastRebearingMonth || month >= Environment::MonthCount)
            picked = false;
    }
    const float amount = resource != nullptr ? resource->amount : 0.0f;
    float factor = 0.0f;
    float temperature = 0.0f;
    // With picked set, an amount below 1 or no temperature, the factor stays 0 and ripeness stands
    // still, in frost as well.
    if (!picked && amount >= 1.0f && GrowthComponent::GetTemperature(temperature))
        factor = GrowthDescription::TemperatureFactor(temperature, fruit->idealTemperature, fruit->temperatureRange);
    // With 2 months to ripen (600 seconds), 60 seconds add 0.1 at factor 1 and take off 1.0 at the
    // frost factor of -10.
    const float rate = 1.0f / (fruit->monthsToRipen * GrowthComponent::MonthSeconds) * std::min(amount, 1.0f);
    ripeness = std::clamp(ripeness + elapsed.AsSeconds() * rate * factor, 0.0f, 1.0f);
}

void FruitComponent::AdvanceRipeness(float fraction)
{
    if (const FruitDescription* fruit = GetFruitDescription())
        Tick(System::Time(fruit->monthsToRipen * GrowthComponent::MonthSeconds * fraction));
}

void FruitComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    Object::InternalPtr<NaturalResourceComponent> storedResource(resource);
    serializer.Serialize(storedResource);
    serializer.Serialize(ripeness);
    serializer.Serialize(picked);
    if (serializer.GetDirection() != IO::Stream::DirectionRead)
        return;
    // The reference is checked before it reaches the member, so a refused block leaves resource as
    // it was; ripeness and picked have been overwritten by then.
    if ((!storedResource.IsNull() && storedResource->entity != entity) || !std::isfinite(ripeness))
    {
        serializer.SetFailed();
        return;
    }
    resource = storedResource.Get();
}

FruitDescription::FruitDescription() : monthsToRipen(1.0f), idealTemperature(0.0f), temperatureRange(0.0f) {}

FruitDescription::~FruitDescription() {}

bool FruitDescription::IsValid() const
{
    // NaN fails these comparisons and is refused as well.
    return monthsToRipen > 0.0f && temperatureRange > 0.0f;
}

bool FruitDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, FruitDescriptionBodyVersion);
    serializer.Serialize(monthsToRipen);
    serializer.Serialize(idealTemperature);
    serializer.Serialize(temperatureRange);
    fruitTemplate.Serialize(serializer);
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* FruitDescription::Reconstruct()
{
    this->~FruitDescription();
    return new (this) FruitDescription();
}

void FruitDescription::Destruct()
{
    this->~FruitDescription();
}

Object::External* FruitDescription::Construct()
{
    return new (this) FruitDescription();
}

uint32_t FruitDescription::GetComponentType() const
{
    return FruitComponent::TypeId();
}
