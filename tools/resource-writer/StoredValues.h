#pragma once

// The values the resource writer's files are made of, written on a serializer in the engine's stored forms.

#include "io/Serializer.h"
#include "math/Vector3.h"
#include "system/Filename.h"
#include "system/String.h"

#include <cstdint>

namespace ResourceWriter
{
    inline void WriteString(IO::Serializer& serializer, const System::String& text)
    {
        System::String copy = text;
        serializer.SerializeString(copy);
    }

    inline void WriteInt(IO::Serializer& serializer, int32_t value) { serializer.Serialize(value); }
    inline void WriteUnsigned(IO::Serializer& serializer, uint32_t value) { serializer.Serialize(value); }
    inline void WriteBool(IO::Serializer& serializer, bool value) { serializer.Serialize(value); }
    inline void WriteFloat(IO::Serializer& serializer, float value) { serializer.Serialize(value); }

    // x, y and z.
    inline void WriteVector(IO::Serializer& serializer, const Math::Vector3& vector)
    {
        float lanes[3] = {vector.AsFloat3()[0], vector.AsFloat3()[1], vector.AsFloat3()[2]};
        serializer.Serialize(3, lanes);
    }

    // The path form of a resource pointer: u8 present, then the path; an empty path is an absent pointer.
    inline void WriteReference(IO::Serializer& serializer, const System::Filename& path)
    {
        const bool present = !path.IsEmpty();
        WriteBool(serializer, present);
        if (present)
            WriteString(serializer, path);
    }
}
