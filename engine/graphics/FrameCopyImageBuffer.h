#pragma once

#include "graphics/GeneratedImageBuffer.h"
#include "object/InPlaceResource.h"
#include "system/Api.h"

namespace Graphics
{
    // A copy of the frame drawn so far, for refraction and distortion: the first pass-0 draw in a frame of an item
    // whose material uses it copies the current colour buffer into it. A generated image (usage 4).
    class QUENDLE_API FrameCopyImageBuffer
        : public Object::InPlaceResource<FrameCopyImageBuffer, GeneratedImageBuffer>
    {
        REFLECTED_TYPE(FrameCopyImageBuffer);

    public:
        static constexpr int32_t FileVersion = 4103;

        // The source: an image aliasing the device's default colour buffer.
        FrameCopyImageBuffer();
        ~FrameCopyImageBuffer() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // The image buffer's stored form with the usage held at generated; false when it could not be read or
        // written.
        bool Serialize(IO::Stream& stream) override;

        // Once per frame index: resolves the default colour buffer into this image.
        void Generate(Video::Context& context, int32_t frameIndex) const override;
        // Nothing: a frame copy adds no scene group.
        void Render(Renderer& renderer, const Scene& scene, const Camera& camera, int32_t frameIndex) const override;

        const Video::ImageBuffer* GetSource() const { return _source; }

    private:
        Video::ImageBuffer* _source;  // owned
    };
}
