#pragma once

#include "collection/Array.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/String.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <cstdint>

// What one profession of the town's citizens is: its texts and icon, and the numbers the citizen and work code read.
// Read only; readers take the members directly.
//
// Stored form (file version 2), one serializer block of version 0: the string table and the sprite sheet
// (resource pointers), the name, description and third text keys (strings), value (i32), works without workplace,
// second flag (bools), factor 1, factor 2 (floats), carry capacity (i32): the carry capacity comes last.
class Profession : public Object::InPlaceResource<Profession, Object::External>
{
    REFLECTED_TYPE(Profession);

public:
    static constexpr int32_t FileVersion = 2;

    // No table or sheet, empty texts, value 0, both flags off, carry capacity 100, both factors 1.
    Profession();
    ~Profession() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    Object::ExternalPtr<UI::StringTable> stringTable;  // the profession's texts
    Object::ExternalPtr<UI::SpriteSheet> spriteSheet;  // the sheet of its icon
    System::String name;         // key of its name in the table, and name of its icon in the sheet
    System::String description;  // key of its description in the table
    System::String thirdText;    // a further text key of the interface
    int32_t value;
    bool worksWithoutWorkplace;  // counts as employed without a workplace
    bool secondFlag;
    int32_t carryCapacity;       // goods a citizen of the profession carries
    float factor1;
    float factor2;
};

// Every profession of the game in the order the interface lists them, and the four with a fixed role: the laborer
// (the default profession), the builder (required by construction), and those shown for children and for the sick.
//
// Stored form (file version 1), one serializer block of version 0: i32 count, each profession as a resource
// pointer, then the laborer, builder, child and sick professions as resource pointers. A pointer to a resource
// that is not a profession reads as none.
class ProfessionList : public Object::InPlaceResource<ProfessionList, Object::External>
{
    REFLECTED_TYPE(ProfessionList);

public:
    static constexpr int32_t FileVersion = 1;

    ProfessionList();
    ~ProfessionList() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    // Whether the player may move laborers into the profession: not the laborers' own, nor the one shown for
    // children or for the sick, which an adult's work never makes.
    bool IsAssignable(const Profession* profession) const;

    Collection::Array<Object::ExternalPtr<Profession>> professions;
    Object::ExternalPtr<Profession> laborer;
    Object::ExternalPtr<Profession> builder;
    Object::ExternalPtr<Profession> child;
    Object::ExternalPtr<Profession> sick;
};
