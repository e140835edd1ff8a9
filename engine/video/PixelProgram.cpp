/*
 * Stores and loads a pixel program on top of the block its base class handles, and passes binding
 * on to the companion. The same calls serve reading and writing, so their order is the stored
 * layout. Only a read that succeeded in both blocks goes on to PlatformCreate.
 */
#include "video/PixelProgram.h"

#include "io/Serializer.h"
#include "video/Companion.h"
#include "video/StoredList.h"
#include "video/VideoData.h"

namespace Video
{
    REFLECTED_TYPE_DEFINE(PixelProgram, ShaderProgram);

    namespace
    {
        // Fewest stored bytes: an entry (an empty name's count, the value and three bools), a string (its count).
        constexpr uint32_t EntryStoredSize = 4 + 4 + 3;
        constexpr uint32_t PixelStringStoredSize = 4;
    }

    // The order of these calls is the stored order. An entry with an empty name takes 4 + 4 + 3 =
    // 11 bytes, which is EntryStoredSize; if that constant grew past the real minimum,
    // SerializeList could refuse valid lists.
    void PixelProgram::Entry::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(name);
        serializer.Serialize(value);
        serializer.Serialize(first);
        serializer.Serialize(second);
        serializer.Serialize(third);
    }

    PixelProgram::PixelProgram() : _data(nullptr) { PlatformConstruct(); }

    PixelProgram::~PixelProgram() { PlatformDestruct(); }

    bool PixelProgram::Compile(const System::Filename&) { return true; }

    bool PixelProgram::Serialize(IO::Stream& stream)
    {
        if (!ShaderProgram::Serialize(stream))
            return false;
        // Declared outside the inner scope so that the direction is still known once the
        // serializer has been destroyed, which happens before PlatformCreate runs.
        bool read = false;
        {
            IO::Serializer serializer(stream, 0);
            _input.Serialize(serializer);
            for (int32_t list = 0; list < StringListCount; ++list)
                SerializeList(serializer, _stringLists[list], PixelStringStoredSize);
            SerializeList(serializer, _entries, EntryStoredSize);
            if (serializer.HasFailed())
                return false;
            read = serializer.GetDirection() == IO::Stream::DirectionRead;
        }
        if (read)
            PlatformCreate();
        return true;
    }

    void PixelProgram::Bind(int32_t shaderDetail) { ForwardToCompanion(_data, &PixelProgramData::Bind, shaderDetail); }
}
