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
