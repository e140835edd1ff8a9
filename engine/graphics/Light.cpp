/*
 * Gives lights their shared behaviour: they draw nothing themselves, but pass the scene's draw
 * items to a renderer, create shadow map images and build the matrix that maps world positions
 * into such an image.
 */
#include "graphics/Light.h"

#include "graphics/Camera.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"

namespace Graphics
{
    Light::Light() { _materialTypeFlags = LightMaterialType; }

    Light::~Light() {}

    void Light::Update(const System::Time&) {}

    void Light::Draw(Video::Context&, const Camera&, Object::ExternalPtr<MaterialInstance>, float, int, int, int) const {}

    void Light::AddGlobalDrawItems(const Scene& scene, Renderer& renderer) { scene.AddGlobalDrawItems(renderer); }

    void Light::AddCulledDrawItems(const Scene& scene, Renderer& renderer) { scene.AddCulledDrawItems(renderer); }

    void Light::AddSceneDrawItems(const Scene& scene, Renderer& renderer)
    {
        AddGlobalDrawItems(scene, renderer);
        // With detail id 0 only the global items are added; the culled ones need a nonzero id.
        if (renderer.GetDetailId() != 0)
            AddCulledDrawItems(scene, renderer);
    }

    Video::ImageBuffer* Light::CreateShadowTarget(Video::ImageBuffer::Usage usage, int32_t size)
    {
        const Video::ImageBuffer::Format format = usage == Video::ImageBuffer::UsageDepthTarget
                                                      ? Video::ImageBuffer::FormatD24S8
                                                      : Video::ImageBuffer::FormatA8R8G8B8;
        // The caller gets a raw pointer and must handle null, which is returned once a failed
        // image has been deleted.
        Video::ImageBuffer* image = new Video::ImageBuffer();
        if (!image->Create(Video::ImageBuffer::ImageType2D, usage, format, Video::ImageBuffer::FlagShadowMap, size,
                           size, Video::ImageBuffer::FilterLinear, Video::ImageBuffer::AddressClamp,
                           Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp, nullptr))
        {
            delete image;
            return nullptr;
        }
        return image;
    }

    Math::Matrix Light::ShadowProjection(const Camera& camera)
    {
        // Applied last, to row vectors: x and y go from -1..1 to 0..1, with y flipped because
        // texture rows run downwards. At w = 1, (-1, 1) becomes (0, 0) and (1, -1) becomes (1, 1);
        // z is unchanged. The offsets scale with w, so the later perspective divide still gives
        // the right result.
        const Math::Matrix textureBias(Math::Vector4(0.5f, 0.0f, 0.0f, 0.0f), Math::Vector4(0.0f, -0.5f, 0.0f, 0.0f),
                                       Math::Vector4(0.0f, 0.0f, 1.0f, 0.0f), Math::Vector4(0.5f, 0.5f, 0.0f, 1.0f));
        return camera.GetCameraToWorld().Inverse().AsMatrix() * camera.GetProjection() * textureBias;
    }
}
