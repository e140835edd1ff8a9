#pragma once

#include "collection/Array.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/ImageDescription.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of an animated image: an image description and the names of its frames in the same sheet,
    // in playing order, shown at a number of frames a second.
    //
    // Stored form (file version 0x10204): the image description's blocks, then one serializer block of version 0:
    //   i32 frame count N, N strings (frame names), i32 rate
    class QUENDLE_API AnimatedImageDescription : public ImageDescription
    {
        REFLECTED_TYPE(AnimatedImageDescription);

    public:
        static constexpr int32_t FileVersion = 0x10000 + ImageDescription::FileVersion;

        // No frames, 30 frames a second.
        AnimatedImageDescription();
        AnimatedImageDescription(const AnimatedImageDescription& source) = default;
        AnimatedImageDescription& operator=(const AnimatedImageDescription& source) = default;
        ~AnimatedImageDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new AnimatedImageElement filled as an image, with one frame per name (index -1 for a name the sheet
        // lacks, and for every frame without a sheet) and the rate; owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        const Collection::Array<System::String>& GetFrameNames() const { return _frameNames; }
        int32_t GetRate() const { return _rate; }

    private:
        Collection::Array<System::String> _frameNames;
        int32_t _rate;
    };
}
