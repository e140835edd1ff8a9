/*
 * Collects and draws what a projecting spot light needs: a depth map rendered through the light's
 * own camera, then the lit items that read it. Collecting comes first and opens two draw groups
 * back to back; drawing later finds the lit one as the shadow group's index plus one, so no other
 * group may be opened between them. The lit draw takes the spot camera stored with the shadow
 * group, so map and projection agree. Both targets belong to the light, and collecting and drawing
 * do nothing while either is missing.
 */
#include "graphics/SpotLight.h"

#include "graphics/Renderer.h"
#include "math/Transform3.h"
#include "video/Context.h"
#include "video/ImageBuffer.h"
#include "video/Viewport.h"
#include "volume/Box.h"

namespace Graphics
{
    namespace
    {
        constexpr float SpotDefaultNear = 0.1f;
        constexpr float SpotDefaultFar = 10.0f;
        // The pass of the lit group.
        constexpr int32_t SpotLitShader = 3;
    }

    SpotLight::SpotLight()
        : _angle(0.0f),
          _near(SpotDefaultNear),
          _far(SpotDefaultFar),
          _attenuationStart(0.0f),
          _attenuationEnd(0.0f),
          _color(),
          _colorTarget(nullptr),
          _shadowMap(nullptr)
    {
        CreateTargets();
    }

    SpotLight::SpotLight(float angle, float nearDistance, float farDistance, float attenuationStart,
                         float attenuationEnd, const Math::Vector4& color,
                         Object::ExternalPtr<Video::ImageBuffer> texture)
        : _frustum(nearDistance, farDistance, angle, angle),
          _angle(angle),
          _near(nearDistance),
          _far(farDistance),
          _attenuationStart(attenuationStart),
          _attenuationEnd(attenuationEnd),
          _color(color),
          _colorTarget(nullptr),
          _shadowMap(nullptr),
          _texture(texture)
    {
        CreateTargets();
        // The bounds start from the first corner and grow over all eight, in the frustum's own
        // space; the light's transform is not applied here.
        Math::Vector3 corners[8];
        _frustum.GetCorners(corners);
        Math::Vector3 lowest = corners[0];
        Math::Vector3 highest = corners[0];
        for (const Math::Vector3& corner : corners)
        {
            lowest = lowest.Min(corner);
            highest = highest.Max(corner);
        }
        SetBounds(Volume::Box(lowest, highest));
    }

    SpotLight::~SpotLight()
    {
        delete _colorTarget;
        delete _shadowMap;
    }

    void SpotLight::CreateTargets()
    {
        // Either target may come back null. The construction still completes, and the three
        // drawing methods test for it.
        _colorTarget = CreateShadowTarget(Video::ImageBuffer::UsageColorTarget, ShadowMapSize);
        _shadowMap = CreateShadowTarget(Video::ImageBuffer::UsageDepthTarget, ShadowMapSize);
    }

    Camera SpotLight::GetSpotCamera(const Renderer&) const
    {
        // The matrix rows are passed in the order Transform3 takes them: right, forward, up,
        // offset.
        const Math::Matrix transform = _transform.Current().AsMatrix();
        const Math::Transform3 cameraToWorld(Math::Vector3(transform.Row0()), Math::Vector3(transform.Row1()),
                                             Math::Vector3(transform.Row2()), Math::Vector3(transform.Row3()));
        return Camera(_frustum, cameraToWorld, true);
    }

    void SpotLight::AddDrawItems(const Scene& scene, Renderer& renderer) const
    {
        if (_colorTarget == nullptr || _shadowMap == nullptr)
            return;
        const Camera spotCamera = GetSpotCamera(renderer);
        renderer.AddLight(this);
        // The shadow group is both viewed and culled through the spot camera. The returned value
        // goes back to EndDrawGroup.
        int32_t previous = renderer.BeginDrawGroup(_colorTarget, _shadowMap, spotCamera, spotCamera, ShadowMapShader,
                                                   Renderer::ShadowMapMask);
        AddSceneDrawItems(scene, renderer);
        renderer.EndDrawGroup(previous);
        // The lit group is still culled by the spot camera, but viewed through draw group 0's
        // camera and without targets of its own.
        previous = renderer.BeginDrawGroup(nullptr, nullptr, renderer.GetCamera(0), spotCamera, SpotLitShader,
                                           Renderer::SpotLitMask);
        AddSceneDrawItems(scene, renderer);
        renderer.EndDrawGroup(previous);
    }

    void SpotLight::DrawShadowMap(Video::Context& context, Renderer& renderer, int32_t shadowDrawGroup,
                                  int32_t pass) const
    {
        if (_colorTarget == nullptr || _shadowMap == nullptr)
            return;
        context.SetRenderTarget(_colorTarget, _shadowMap);
        context.SetViewport(Video::Viewport(0, 0, _colorTarget->Width(), _colorTarget->Height()));
        // Colour is left uncleared, since only the depth map is bound afterwards. Depth starts at
        // 1, the farthest value.
        context.Clear(Video::ClearDepth | Video::ClearStencil, 0, 1.0f, 0);
        renderer.DrawItemList(context, shadowDrawGroup, 0, pass);
    }

    void SpotLight::Draw(Video::Context& context, Renderer& renderer, int32_t, int32_t shadowDrawGroup, int32_t list,
                         int32_t pass) const
    {
        if (_colorTarget == nullptr || _shadowMap == nullptr)
            return;
        const Camera& spotCamera = renderer.GetCamera(shadowDrawGroup);
        context.SetShadowProjection(0, ShadowProjection(spotCamera));
        context.SetImageBuffer(_texture.Get(), ProjectedTextureSlot);
        context.SetImageBuffer(_shadowMap, ShadowMapSlot);
        // Position and direction come from the camera the map was drawn with, so lighting and
        // shadow share one origin.
        context.SetLight(spotCamera.GetCameraToWorld().Offset(), spotCamera.GetCameraToWorld().Forward(), _color,
                         Math::Vector4(), _attenuationStart, _attenuationEnd, _shadowMap->Width());
        renderer.DrawItemList(context, shadowDrawGroup + 1, list, pass);
    }
}
