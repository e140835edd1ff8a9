/*
 * Loads and saves one kind of disease and draws a kind from a list in proportion to the weights.
 */
#include "citizen/Disease.h"

#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(Disease, Object::External);

Disease::Disease() : SpreadInterval(1.0f), SpreadChance(0.0f), SpreadRadius(1.0f), Weight(10.0f), Survival(0.0f) {}

Disease::~Disease() {}

bool Disease::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BodyVersion);
    Strings.Serialize(serializer);
    serializer.Serialize(NameKey);
    serializer.Serialize(SpreadInterval);
    serializer.Serialize(SpreadChance);
    serializer.Serialize(SpreadRadius);
    serializer.Serialize(Weight);
    serializer.Serialize(Survival);
    return !serializer.HasFailed();
}

System::String Disease::GetName() const
{
    return Strings.IsValid() ? Strings->GetText(NameKey) : System::String();
}

// Weights 10, 30 and 60 give a total of 100; a draw of 0.25 makes r 25, which lies in the second
// range, [10, 40).
Disease* Disease::PickByWeight(const Object::ExternalList* list, float draw)
{
    if (list == nullptr)
        return nullptr;
    float total = 0.0f;
    for (int32_t i = 0; i < list->GetResourceCount(); ++i)
    {
        if (const Disease* kind = list->GetResource<Disease>(i).Get())
            total += kind->Weight;
    }
    const float r = draw * total;
    float previous = 0.0f;
    for (int32_t i = 0; i < list->GetResourceCount(); ++i)
    {
        // Skipped here as in the first pass, so that the running sum ends at the same total.
        Disease* kind = list->GetResource<Disease>(i).Get();
        if (kind == nullptr)
            continue;
        const float sum = previous + kind->Weight;
        // The half-open range gives a border value to the later kind, and a kind of weight 0 an
        // empty range that is not chosen.
        if (r >= previous && r < sum)
            return kind;
        previous = sum;
    }
    return nullptr;
}
