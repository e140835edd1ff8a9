/*
 * Provides an image that holds the scene as seen in a plane. Serialize loads the plane and creates
 * a depth buffer matching the image; Render then queues a scene group that draws into both through
 * a mirrored camera. The drawing itself is left to the renderer, and the begin and end calls
 * around the queuing limit it to once per frame index.
 */
#include "graphics/ReflectionImageBuffer.h"

#include "graphics/Camera.h"
#include "graphics/Renderer.h"
#include "io/Serializer.h"
#include "math/Transform3.h"
#include "video/Configuration.h"

namespace Graphics
{
    REFLECTED_TYPE_DEFINE(ReflectionImageBuffer, Graphics::GeneratedImageBuffer);

    ReflectionImageBuffer::ReflectionImageBuffer() : _depthBuffer(nullptr), _plane{0.0f, 0.0f, 1.0f, 0.0f} {}

    ReflectionImageBuffer::~ReflectionImageBuffer() { delete _depthBuffer; }

    bool ReflectionImageBuffer::Serialize(IO::Stream& stream)
    {
        _usage = UsageRendered;
        // Usage is set before this call so that the base works with the rendered usage, and again
        // after the plane block because a read may have replaced it.
        bool done = GeneratedImageBuffer::Serialize(stream);
        {
            IO::Serializer serializer(stream, 0);
            serializer.Serialize(PlaneValueCount, _plane);
            // The plane block is processed even when the base failed; the result stays false in
            // that case.
            done = done && !serializer.HasFailed();
        }
        _usage = UsageRendered;
        if (stream.GetDirection() == IO::Stream::DirectionRead)
        {
            delete _depthBuffer;
            // Created only after the base has read, since size and flags come from this image and
            // the two must match to be drawn into together.
            _depthBuffer = new Video::ImageBuffer();
            _depthBuffer->Create(ImageType2D, UsageDepthTarget, FormatD24S8, _flags, _width, _height, FilterNearest,
                                 AddressClamp, AddressClamp, AddressClamp, nullptr);
        }
        return done;
    }

    void ReflectionImageBuffer::Generate(Video::Context&, int32_t) const {}

    void ReflectionImageBuffer::Render(Renderer& renderer, const Scene& scene, const Camera& camera,
                                       int32_t frameIndex) const
    {
        if (!BeginGeneration(frameIndex))
            return;
        // Without a configuration the reflection shows the global objects only.
        const Video::Configuration* configuration = Video::Configuration::Get();
        const int32_t detailId = configuration != nullptr ? configuration->GetReflectionDetail() : 0;
        renderer.AddScene(&scene, this, _depthBuffer, GetMirroredCamera(camera), 0, detailId, ReflectionShader,
                          Renderer::ReflectionMask);
        EndGeneration(frameIndex);
    }

    Camera ReflectionImageBuffer::GetMirroredCamera(const Camera& camera) const
    {
        // Each row times R = I - 2 n n^T, the position also moved by 2 d n: every point reflected in the plane.
        const Math::Vector3 normal(_plane[0], _plane[1], _plane[2]);
        // Removes twice the component along the normal, which is a true reflection only for a
        // normal of unit length.
        const auto reflect = [&normal](const Math::Vector3& row) {
            return row - normal * (Math::Scalar(2.0f) * row.Dot(normal));
        };
        const Math::Transform3& cameraToWorld = camera.GetCameraToWorld();
        Camera mirrored = camera;
        // Only the position gets the 2 d n shift, as directions do not depend on where the plane
        // lies. With normal (0, 0, 1) and d = 2, a camera at height 5 reflects to -5 and shifts by
        // 4 to -1: three above the plane becomes three below. Reflecting all three axes also flips
        // the handedness of the basis.
        mirrored.SetCameraToWorld(
            Math::Transform3(reflect(cameraToWorld.Right()), reflect(cameraToWorld.Forward()),
                             reflect(cameraToWorld.Up()),
                             reflect(cameraToWorld.Offset()) + normal * Math::Scalar(2.0f * _plane[3])));
        return mirrored;
    }
}
