#pragma once

#include "object/External.h"
#include "system/Api.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Collision2D
{
    // Collision properties shared by many collision lists and moving circles: a flag word, a collision mask (a
    // moving circle collides with what carries this surface when their masks share a bit) and a display colour.
    //
    // Compiled form (file version 1), one serializer block of version 0:
    //   u32 flags, u32 colour, u32 mask
    // The stored order differs from the member order (flags, mask, colour).
    class QUENDLE_API Surface : public Object::External
    {
        REFLECTED_TYPE(Surface);

    public:
        static constexpr int32_t FileVersion = 1;
        // The surface only reports contacts; the other flag bits have no meaning to the engine.
        static constexpr uint32_t ReportOnlyFlag = 0x1;

        // Flags, mask and colour 0.
        Surface();
        Surface(const Surface& source) = default;
        Surface& operator=(const Surface& source) = default;
        ~Surface() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reads or writes the compiled form in the stream's direction. False when the block cannot be read or
        // written whole; a failed read leaves all three values 0.
        bool Serialize(IO::Stream& stream) override;
        External* Reconstruct() override;
        void Destruct() override;
        External* Construct();

        uint32_t Mask() const { return _mask; }
        uint32_t Color() const { return _color; }
        bool IsReportOnly() const { return (_flags & ReportOnlyFlag) != 0; }

    private:
        uint32_t _flags;
        uint32_t _mask;
        uint32_t _color;
    };
}
