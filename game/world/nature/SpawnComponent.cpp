/*
 * Seeds other plants around an entity that carries a natural resource, paced by timers as the game
 * runs and in one batch for a new map. The description holds the entries and the component one
 * timer per entry, joined by index alone, so both arrays need the same length before Tick can
 * serve every entry. Tick and SpawnInitial apply the same range test to the amount and leave the
 * planting to SpawnOne.
 */
#include "world/nature/SpawnComponent.h"

#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(SpawnComponent, Component);
REFLECTED_TYPE_DEFINE(SpawnDescription, Description);

namespace
{
    constexpr int32_t SpawnDescriptionBodyVersion = 0;
    // A stored timer's bytes.
    constexpr uint32_t SpawnTimerBytes = 8;
}

void SpawnEntry::Serialize(IO::Serializer& serializer)
{
    // The order of these calls is the stored layout, so a change here no longer fits data already
    // written.
    kind.Serialize(serializer);
    serializer.Serialize(minAmount);
    serializer.Serialize(maxAmount);
}

const GrowthDescription* SpawnEntry::GetGrowth() const
{
    return kind.IsNull() ? nullptr : kind->GetDescription<GrowthDescription>();
}

SpawnComponent::SpawnComponent()
{
    ChangeFlags(Flags, ~Flags);
}

SpawnComponent::~SpawnComponent() {}

SpawnDescription* SpawnComponent::GetSpawnDescription() const
{
    return Object::ExternalPtr<SpawnDescription>::Cast(description);
}

// Timers follow entries by position, so an entry inserted mid-list takes over the time of the one
// it pushed back. With 3 timers and 5 entries, timers 3 and 4 start at 0; with 2 entries the third
// timer is dropped.
void SpawnComponent::MatchEntries()
{
    const SpawnDescription* spawns = GetSpawnDescription();
    const int32_t count = spawns != nullptr ? spawns->entries.GetCount() : 0;
    const int32_t kept = timers.GetCount();
    if (count == kept)
        return;
    timers.SetCount(count);
    for (int32_t i = kept; i < count; ++i)
        timers[i] = System::Time();
}

void SpawnComponent::Initialize()
{
    MatchEntries();
}

bool SpawnComponent::GetAmount(float& amount) const
{
    const NaturalResourceComponent* resource =
        entity != nullptr ? entity->GetComponent<NaturalResourceComponent>() : nullptr;
    if (resource == nullptr)
        return false;
    amount = resource->amount;
    return true;
}

void SpawnComponent::Tick(const System::Time& elapsed)
{
    const SpawnDescription* spawns = GetSpawnDescription();
    float amount = 0.0f;
    if (spawns == nullptr || !GetAmount(amount))
        return;
    // The smaller count keeps both arrays in bounds when the timers have not been matched yet.
    const int32_t count = spawns->entries.GetCount() < timers.GetCount() ? spawns->entries.GetCount()
                                                                         : timers.GetCount();
    for (int32_t j = 0; j < count; ++j)
    {
        const SpawnEntry& entry = spawns->entries[j];
        const GrowthDescription* growth = entry.GetGrowth();
        // Outside the range the timer stands still and later resumes where it stopped. Written as
        // a negation, the test also skips a NaN amount.
        if (growth == nullptr || !(amount >= entry.minAmount && amount <= entry.maxAmount))
            continue;
        timers[j] += elapsed;
        const System::Time interval(growth->monthsToGrow * GrowthComponent::MonthSeconds);
        // The interval is the divisor below, so a growing time of zero or less must stop here.
        if (interval <= System::Time())
            continue;
        if (timers[j] < interval)
            continue;
        // One plant per whole interval passed. A step brings at most elapsed / interval + 1 of them; a timer far
        // beyond that (a damaged save) brings no more and keeps only its remainder.
        const int64_t ticks = static_cast<int64_t>(timers[j]);
        // With an interval of 10 ticks, 9 on the timer and 25 elapsed, the timer reads 34: most is
        // 3, due is 3 and 4 ticks remain. A timer at 95 after a step of 3 has 9 due, cut to 1, and
        // keeps 5.
        const int64_t step = static_cast<int64_t>(interval);
        const int64_t most = static_cast<int64_t>(elapsed) / step + 1;
        int64_t due = ticks / step;
        if (due > most)
            due = most;
        // The time is taken off before planting, so an attempt that yields no plant is spent, not
        // retried.
        timers[j] = System::Time(due < most ? ticks - due * step : ticks % step);
        for (int64_t k = 0; k < due; ++k)
            SpawnOne(j, false);
    }
}

void SpawnComponent::SpawnOne(int32_t entry, bool randomGrowth)
{
    const SpawnDescription* spawns = GetSpawnDescription();
    if (spawns == nullptr || entry < 0 || entry >= spawns->entries.GetCount() || entity == nullptr)
        return;
    const SpawnEntry& spawn = spawns->entries[entry];
    const GrowthDescription* growth = spawn.GetGrowth();
    if (growth == nullptr)
        return;
    ComponentEntity* planted = GrowthComponent::Seed(*entity, *growth, spawn.kind.Get());
    if (planted == nullptr)
        return;
    const int32_t group = entity->componentDescription.IsNull() ? ComponentDescription::NoUpdateGroup
                                                                : entity->componentDescription->updateGroup;
    // Until AddEntity takes the plant it belongs to this method, which must delete it when there
    // is no manager.
    if (entity->manager == nullptr)
    {
        delete planted;
        return;
    }
    entity->manager->AddEntity(planted, group);
    if (!randomGrowth)
        return;
    if (GrowthComponent* plant = planted->GetComponent<GrowthComponent>())
        plant->SetGrowth(RunningGame::GetRandom()->RandFloat());
}

void SpawnComponent::SpawnInitial()
{
    const SpawnDescription* spawns = GetSpawnDescription();
    float amount = 0.0f;
    if (spawns == nullptr || !GetAmount(amount))
        return;
    for (int32_t j = 0; j < spawns->entries.GetCount(); ++j)
    {
        const SpawnEntry& entry = spawns->entries[j];
        const GrowthDescription* growth = entry.GetGrowth();
        if (growth == nullptr || !(amount >= entry.minAmount && amount <= entry.maxAmount))
            continue;
        // A kind without lifespan gets one attempt, not a division by 0.
        const int32_t attempts = growth->lifespan > 0.0f ? static_cast<int32_t>(amount / growth->lifespan) + 1 : 1;
        // An amount of 0.8 with a lifespan of 0.3 gives int(2.67) + 1 = 3 attempts.
        for (int32_t attempt = 0; attempt < attempts; ++attempt)
            SpawnOne(j, true);
    }
}

void SpawnComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = timers.GetCount();
    if (!serializer.SerializeCount(count, SpawnTimerBytes, sizeof(System::Time)))
        return;
    if (reading)
        timers.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
        timers[i].Serialize(serializer);
    // The resize waits until the stored timers are read, because the block holds as many as were
    // saved, whatever the description lists now.
    if (reading && !serializer.HasFailed())
        MatchEntries();
}

SpawnDescription::SpawnDescription() {}

SpawnDescription::~SpawnDescription() {}

bool SpawnDescription::IsValid() const
{
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        // An empty template passes because planting skips it; one that is present without a growth
        // refuses the whole description.
        if (!entries[i].kind.IsNull() && entries[i].GetGrowth() == nullptr)
            return false;
    }
    return true;
}

bool SpawnDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, SpawnDescriptionBodyVersion);
    serializer.Serialize(entries);
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !IsValid())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

Object::External* SpawnDescription::Reconstruct()
{
    this->~SpawnDescription();
    return new (this) SpawnDescription();
}

void SpawnDescription::Destruct()
{
    this->~SpawnDescription();
}

Object::External* SpawnDescription::Construct()
{
    // Unlike Reconstruct, this ends no earlier object, so a live description must go through
    // Destruct first or its entries are never released.
    return new (this) SpawnDescription();
}

uint32_t SpawnDescription::GetComponentType() const
{
    return SpawnComponent::TypeId();
}
