/*
 * Converts a type id to and from its stored forms: the raw number in binary, the type's name in
 * text.
 */
#include "object/Type.h"

#include "io/Serializer.h"
#include "object/Factory.h"
#include "system/String.h"

namespace Object
{
    void Type::Serialize(IO::Serializer& serializer) { serializer.Serialize(_id); }

    void Type::SerializeText(IO::Serializer& serializer, void* value, System::String& text, const wchar_t*, int32_t)
    {
        Type& type = *static_cast<Type*>(value);
        if (serializer.GetDirection() == IO::Stream::DirectionWrite)
        {
            const Factory* factory = Factory::Get();
            const wchar_t* name = factory != nullptr ? factory->GetTypeName(type._id) : nullptr;
            text = System::String(name);
            return;
        }
        // The lookup is static, so reading needs no factory instance, while writing does.
        type._id = Factory::GetTypeIdFromName(text.Get());
    }
}
