#pragma once

#include "object/External.h"
#include "object/ExternalList.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/String.h"
#include "ui/StringTable.h"

#include <cstdint>

// One kind of illness of the town's citizens: its name and how it spreads, how often it is chosen and how often it
// is survived. The game's list of them is "Game/Disease/Diseases.rsc". Read only.
//
// Stored form (file version 2), one serializer block of version 0: the string table (a resource pointer, kept only
// when it is a string table), the name key (string), then spread interval (months), spread chance, spread radius,
// weight and survival (floats).
class Disease : public Object::InPlaceResource<Disease, Object::External>
{
    REFLECTED_TYPE(Disease);

public:
    static constexpr int32_t FileVersion = 2;
    static constexpr int32_t BodyVersion = 0;

    // No table, no name, spread every month with chance 0 within 1, weight 10, survival 0.
    Disease();
    ~Disease() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    // The name's text in the table; empty without one.
    System::String GetName() const;
    // The disease of the list chosen by weight with the draw (in [0, 1)): the first whose range [sum before it, sum
    // with it) of the running weights holds draw x total. Entries of other classes are passed over; null for no
    // list, no weight, or a draw no range holds.
    static Disease* PickByWeight(const Object::ExternalList* list, float draw);

    Object::ExternalPtr<UI::StringTable> Strings;
    System::String NameKey;
    float SpreadInterval;  // months between attempts to pass the illness on
    float SpreadChance;    // chance of each attempt
    float SpreadRadius;    // distance within which others can be infected
    float Weight;          // relative weight when a kind is chosen at random
    float Survival;        // the chance of dying when the illness resolves is 1 / (Survival x hospital factor)
};
