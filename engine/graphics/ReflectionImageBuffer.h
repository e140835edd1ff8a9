#pragma once

#include "graphics/GeneratedImageBuffer.h"
#include "object/InPlaceResource.h"
#include "system/Api.h"

namespace Graphics
{
    // The scene mirrored in a plane, for water: the first item in a frame whose material uses it adds a scene group
    // that renders the scene again, through the camera reflected in the plane, into this image and its own depth
    // buffer before the main view is drawn. A rendered image (usage 5).
    //
    // Stored form: the image buffer's, then one block (version 0) holding the plane as four floats: the normal's x,
    // y and z and the distance d (the plane holds the points p with normal . p = d).
    class QUENDLE_API ReflectionImageBuffer
        : public Object::InPlaceResource<ReflectionImageBuffer, GeneratedImageBuffer>
    {
        REFLECTED_TYPE(ReflectionImageBuffer);

    public:
        static constexpr int32_t FileVersion = 4103;
        static constexpr int32_t PlaneValueCount = 4;
        // The pass the reflection's scene group draws with.
        static constexpr int32_t ReflectionShader = 2;

        // No depth buffer; the plane z = 0 (normal (0, 0, 1), distance 0).
        ReflectionImageBuffer();
        ~ReflectionImageBuffer() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // The image buffer's stored form with the usage held at rendered, then the plane. Reading replaces the depth
        // buffer with a new one of this image's size and flags. False when the data could not be read or written.
        bool Serialize(IO::Stream& stream) override;

        // Nothing: the image is rendered, not copied.
        void Generate(Video::Context& context, int32_t frameIndex) const override;
        // Once per frame index: appends the mirrored scene group (shader detail 0, pass 2, material types 0 and
        // lights, the configured "ReflectionDetail" as detail id) drawing into this image and the depth buffer.
        void Render(Renderer& renderer, const Scene& scene, const Camera& camera, int32_t frameIndex) const override;

        // The camera reflected in the plane: its rows and position mirrored, frustum, projection and z-up kept.
        Camera GetMirroredCamera(const Camera& camera) const;

        const Video::ImageBuffer* GetDepthBuffer() const { return _depthBuffer; }
        // Normal x, y, z and distance.
        const float* GetPlane() const { return _plane; }

    private:
        Video::ImageBuffer* _depthBuffer;  // owned; null until read
        float _plane[PlaneValueCount];
    };
}
