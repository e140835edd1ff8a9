/*
 * Passes professions and the list of them through versioned serializer blocks, and tells which
 * professions can be assigned. The order of calls in each Serialize is the stored format, so
 * moving, adding or dropping one makes existing data unreadable under the same block version.
 */
#include "application/Profession.h"

#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(Profession, Object::External);
REFLECTED_TYPE_DEFINE(ProfessionList, Object::External);

namespace
{
    constexpr int32_t ProfessionBlockVersion = 0;
    constexpr int32_t ProfessionListBlockVersion = 0;
}

Profession::Profession()
    : value(0), worksWithoutWorkplace(false), secondFlag(false), carryCapacity(100), factor1(1.0f), factor2(1.0f)
{
}

Profession::~Profession() {}

bool Profession::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ProfessionBlockVersion);
    stringTable.Serialize(serializer);
    spriteSheet.Serialize(serializer);
    serializer.Serialize(name);
    serializer.Serialize(description);
    serializer.Serialize(thirdText);
    serializer.Serialize(value);
    serializer.Serialize(worksWithoutWorkplace);
    serializer.Serialize(secondFlag);
    serializer.Serialize(factor1);
    serializer.Serialize(factor2);
    // Declared before the two factors but stored after them; putting these calls in declaration
    // order would exchange the bits of a float and the capacity.
    serializer.Serialize(carryCapacity);
    return !serializer.HasFailed();
}

ProfessionList::ProfessionList() {}

ProfessionList::~ProfessionList() {}

bool ProfessionList::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ProfessionListBlockVersion);
    serializer.Serialize(professions);
    laborer.Serialize(serializer);
    builder.Serialize(serializer);
    child.Serialize(serializer);
    sick.Serialize(serializer);
    return !serializer.HasFailed();
}

bool ProfessionList::IsAssignable(const Profession* profession) const
{
    // Compares identity, not contents. The builder passes although its role is fixed too, and
    // membership in professions is not checked.
    return profession != nullptr && profession != laborer.Get() && profession != child.Get() &&
           profession != sick.Get();
}
