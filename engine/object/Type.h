#pragma once

#include "system/Api.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

namespace System
{
    class String;
}

namespace Object
{
    // A type id held as a value.
    class QUENDLE_API Type
    {
    public:
        Type() : _id(0) {}
        Type(uint32_t id) : _id(id) {}
        Type(const Type&) = default;
        Type& operator=(const Type&) = default;

        operator uint32_t() const { return _id; }

        // The stored form: the id as one u32.
        void Serialize(IO::Serializer& serializer);
        // The text form, value pointing to a Type. Writing sets the text to the type's name in the factory's table
        // (the empty string for an id the table does not hold); reading makes the id the type id of the text. The
        // name and flags are not used.
        static void SerializeText(IO::Serializer& serializer, void* value, System::String& text, const wchar_t* name,
                                  int32_t flags);

    private:
        uint32_t _id;
    };
}
