/*
 * Keeps a building's production per good for two years and stores it with the component.
 * AddProduced rolls the year over before it books an amount, so new units never land in an old
 * record. Persist runs both records through one routine for reading and writing, then the year,
 * and a failed read leaves the component empty.
 */
#include "economy/TrackerComponent.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(TrackerComponent, Component);
REFLECTED_TYPE_DEFINE(TrackerDescription, Description);

namespace
{
    // The least an entry takes in a block: the reference's tag and the amount.
    constexpr uint32_t TrackerStoredEntryBytes = sizeof(int32_t) + 1;
}

TrackerComponent::TrackerComponent() : thisYear(), lastYear(), year(NoYear) {}

TrackerComponent::~TrackerComponent() {}

int32_t TrackerComponent::CurrentYear()
{
    const GameLoop* game = GameLoop::Get();
    return game != nullptr && game->calendar != nullptr ? game->calendar->GetYear() : 0;
}

void TrackerComponent::RollYear()
{
    const int32_t now = CurrentYear();
    if (now == year)
        return;
    // The copy must come before the clearing, or last year's figures would be lost.
    lastYear = thisYear;
    thisYear.SetCount(0);
    year = now;
}

void TrackerComponent::AddProduced(const ComponentDescription* resource, int32_t amount)
{
    RollYear();
    for (int32_t i = 0; i < thisYear.GetCount(); ++i)
    {
        if (thisYear[i].resource.Get() == resource)
        {
            thisYear[i].amount += amount;
            return;
        }
    }
    Entry entry;
    // The cast is needed because the entry's pointer type is not const; the description is not
    // changed here.
    entry.resource = Object::ExternalPtr<ComponentDescription>(const_cast<ComponentDescription*>(resource));
    entry.amount = amount;
    thisYear.Add(entry);
}

bool TrackerComponent::PersistRecord(IO::Serializer& serializer, Collection::Array<Entry>& record)
{
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    int32_t count = record.GetCount();
    // The smallest stored entry is 4 + 1 = 5 bytes, which lets a count be checked against the
    // bytes left before memory is reserved for it.
    if (!serializer.SerializeCount(count, TrackerStoredEntryBytes, sizeof(Entry)))
        return false;
    if (reading)
    {
        record.SetCount(0);
        record.Reserve(count);
    }
    for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
    {
        Entry read;
        // A read entry stays outside the record until it passes the checks, so the duplicate
        // search compares it with earlier entries only.
        Entry& entry = reading ? read : record[i];
        ComponentDescription::SerializeReference(serializer, entry.resource);
        serializer.Serialize(entry.amount);
        if (!reading)
            continue;
        bool twice = false;
        for (int32_t k = 0; k < record.GetCount(); ++k)
            twice = twice || record[k].resource.Get() == entry.resource.Get();
        if (twice || entry.amount < 0)
            serializer.SetFailed();
        else
            record.Add(entry);
    }
    return !serializer.HasFailed();
}

void TrackerComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    if (PersistRecord(serializer, thisYear) && PersistRecord(serializer, lastYear))
        serializer.Serialize(year);
    // Entries read before the failure are dropped too. With NoYear set, the next production rolls
    // over and starts afresh.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && serializer.HasFailed())
    {
        thisYear.SetCount(0);
        lastYear.SetCount(0);
        year = NoYear;
    }
}
