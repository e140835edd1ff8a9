#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/ComponentDescription.h"
#include "entity/FieldlessDescription.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

// What a building produced: for each good, the units made in the calendar year `year` and in the year before, in
// the order the goods were first made. A record rolls over only when the building next produces, so after idle
// years lastYear holds the last year with production; the readers never roll.
//
// Stored form: the component's record, then one serializer block of version 0: this year's entries (i32 count and
// per entry the good and i32 amount), last year's the same, i32 year. Counts beyond the bytes left, a reference that
// is no entity kind, a good named twice in one record or a negative amount fail the block.
class TrackerComponent : public Component
{
    REFLECTED_TYPE(TrackerComponent);

public:
    static constexpr int32_t BlockVersion = 0;
    static constexpr int32_t NoYear = -1;

    struct Entry
    {
        Object::ExternalPtr<ComponentDescription> resource;
        int32_t amount = 0;
    };

    // Empty records, no year.
    TrackerComponent();
    ~TrackerComponent() override;

    void Persist(IO::Stream& stream) override;

    // RollYear, then the amount added to the good's entry of this year, appended when there is none.
    void AddProduced(const ComponentDescription* resource, int32_t amount);
    // A new calendar year moves this year's record to last year and starts this year empty.
    void RollYear();
    // The entries of last year's record when last, else of this year's.
    int32_t GetCount(bool last) const { return Record(last).GetCount(); }
    int32_t GetAmount(bool last, int32_t index) const { return Record(last)[index].amount; }
    ComponentDescription* GetResource(bool last, int32_t index) const { return Record(last)[index].resource.Get(); }

    // The running game's calendar year, 0 without a game.
    static int32_t CurrentYear();

    Collection::Array<Entry> thisYear;
    Collection::Array<Entry> lastYear;
    int32_t year;

private:
    const Collection::Array<Entry>& Record(bool last) const { return last ? lastYear : thisYear; }
    static bool PersistRecord(IO::Serializer& serializer, Collection::Array<Entry>& record);
};

// The description of a kind whose production is tracked: no values. Its entities get a TrackerComponent.
class TrackerDescription : public FieldlessDescription<TrackerDescription, TrackerComponent, 1>
{
    REFLECTED_TYPE(TrackerDescription);
};
