#pragma once

#include "system/Api.h"
#include "video/ImageBuffer.h"

#include <cstdint>

namespace Video
{
    class Context;
}

namespace Graphics
{
    class Camera;
    class Renderer;
    class Scene;

    // An image made while the frame is drawn rather than loaded: brought up to date at most once per frame. Material
    // instances drive it: Render runs while draw items are collected (for rendered images), Generate when pass 0 of
    // an item that uses it is drawn (for generated images). Abstract: the type record makes no objects.
    class QUENDLE_API GeneratedImageBuffer : public Video::ImageBuffer
    {
        REFLECTED_TYPE(GeneratedImageBuffer);

    public:
        static constexpr int32_t FileVersion = 7;

        // Last frame 0.
        GeneratedImageBuffer();
        GeneratedImageBuffer(const GeneratedImageBuffer&) = delete;
        GeneratedImageBuffer& operator=(const GeneratedImageBuffer&) = delete;
        ~GeneratedImageBuffer() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // The image buffer's stored form; false when it could not be read or written.
        bool Serialize(IO::Stream& stream) override;

        virtual void Generate(Video::Context& context, int32_t frameIndex) const = 0;
        virtual void Render(Renderer& renderer, const Scene& scene, const Camera& camera, int32_t frameIndex) const = 0;

        // True when the frame differs from the last frame generated.
        bool BeginGeneration(int32_t frame) const { return frame != _lastFrame; }
        // Records the frame as the last one generated.
        void EndGeneration(int32_t frame) const { _lastFrame = frame; }

    private:
        mutable int32_t _lastFrame;
    };
}
