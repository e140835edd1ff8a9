#include "graphics/SunLight.h"

#include "graphics/Renderer.h"
#include "math/Transform3.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"
#include "video/Viewport.h"
#include "volume/Box.h"
#include "volume/Frustum.h"

#include <algorithm>
#include <cmath>

namespace Graphics
{
    namespace
    {
        constexpr float SunBoundsExtent = 1e6f;
        // The ground the shadow map is fitted to, and how far the view's corner rays reach when they miss it; a
        // missing ray's far point is held between the ground and this height.
        constexpr float SunGroundHeight = -2.0f;
        constexpr float SunRayLength = 1000.0f;
        constexpr float SunHighestFarPoint = 15.0f;
        // The shadow camera stands this far back along the light from the middle of the fitted area and sees
        // SunShadowDepth units deep.
        constexpr float SunBackOff = 128.0f;
        constexpr float SunShadowDepth = 256.0f;
        // A view that sees hardly any ground (a horizontal one) still gets a map this wide on each side of its
        // middle, never an empty one.
        constexpr float SunMinimumRadius = 1.0f;

        // Whether the plug-in renders depth only together with a colour target; without a device it is assumed.
        bool SunColorTargetRequired()
        {
            const Video::Device* device = Video::Device::Get();
            return device == nullptr || device->RequiresColorTarget();
        }
    }

    SunLight::SunLight()
        : _direction(0.0f, 0.0f, -1.0f),
          _light(1.0f, 1.0f, 1.0f, 1.0f),
          _ambient(0.0f, 0.0f, 0.0f, 1.0f),
          _colorTarget(nullptr),
          _shadowMap(nullptr)
    {
        if (SunColorTargetRequired())
            _colorTarget = CreateShadowTarget(Video::ImageBuffer::UsageColorTarget, ShadowMapSize);
        _shadowMap = CreateShadowTarget(Video::ImageBuffer::UsageDepthTarget, ShadowMapSize);
        SetBounds(Volume::Box(Math::Vector3(-SunBoundsExtent, -SunBoundsExtent, -SunBoundsExtent),
                              Math::Vector3(SunBoundsExtent, SunBoundsExtent, SunBoundsExtent)));
    }

    SunLight::~SunLight()
    {
        delete _colorTarget;
        delete _shadowMap;
    }

    void SunLight::Set(const Math::Vector3& direction, const Math::Vector4& light, const Math::Vector4& ambient)
    {
        _direction = direction;
        _light = light;
        _ambient = ambient;
        const bool required = SunColorTargetRequired();
        if (required && _colorTarget == nullptr)
        {
            _colorTarget = CreateShadowTarget(Video::ImageBuffer::UsageColorTarget, ShadowMapSize);
        }
        else if (!required && _colorTarget != nullptr)
        {
            delete _colorTarget;
            _colorTarget = nullptr;
        }
    }

    Camera SunLight::GetSunCamera(const Renderer& renderer) const
    {
        const Camera& view = renderer.GetCamera(0);
        const Math::Transform3& viewToWorld = view.GetCameraToWorld();
        const Math::Vector3 eye = viewToWorld.Offset();
        const float eyeHeight = eye.AsFloat3()[2];

        // The near corners' rays: where each meets the ground, or else the corner itself and the ray's far end.
        Math::Vector3 corners[8];
        view.GetFrustum().GetCorners(corners);
        Math::Vector3 points[8];
        for (int32_t i = 0; i < 4; ++i)
        {
            const Math::Vector3 unit = corners[i].Normalize();
            const Math::Vector3 farEnd = corners[i] + unit * Math::Scalar(SunRayLength);
            const Math::Vector3 direction = viewToWorld.Rotate(unit);
            const float directionHeight = direction.AsFloat3()[2];
            // A ray parallel to the ground, or one from an eye on it, has no finite distance to it: it misses.
            float distance = 0.0f;
            if (directionHeight != 0.0f)
            {
                distance = (SunGroundHeight - eyeHeight) / directionHeight;
                if (!std::isfinite(distance))
                    distance = 0.0f;
            }
            const Math::Vector3 hit = eye + direction * Math::Scalar(distance);
            points[i] = distance > 0.0f ? hit : viewToWorld * corners[i];
            if (distance > 0.0f && distance < SunRayLength)
            {
                points[4 + i] = hit;
            }
            else
            {
                Math::Vector3 farPoint = viewToWorld * farEnd;
                float& height = farPoint.AsFloat3()[2];
                height = std::min(std::max(height, SunGroundHeight), SunHighestFarPoint);
                points[4 + i] = farPoint;
            }
        }

        Math::Vector3 sum;
        for (const Math::Vector3& point : points)
            sum += point;
        const Math::Vector3 center = sum * Math::Scalar(1.0f / 8.0f);
        float reach = 0.0f;
        for (const Math::Vector3& point : points)
            reach = std::max(reach, (point - center).Length().AsFloat());

        // A flatter view sees its ground at a slant: the box shrinks with the view's downward tilt.
        const float forwardHeight = viewToWorld.Forward().AsFloat3()[2];
        const float radius = std::max(reach * std::sqrt(std::fabs(forwardHeight)), SunMinimumRadius);

        // The position, snapped to whole texels in the light's own axes so that texels stay put as the view moves.
        const Math::Transform3 lightFrame = Math::Transform3::FromLookAt(Math::Vector3(), _direction);
        const Math::Vector3 position = center - _direction * Math::Scalar(SunBackOff);
        const int32_t mapWidth = _shadowMap != nullptr ? _shadowMap->Width() : ShadowMapSize;
        const float texel = 2.0f * radius / static_cast<float>(mapWidth);
        const Math::Vector3 axes[3] = {lightFrame.Right(), lightFrame.Forward(), lightFrame.Up()};
        Math::Vector3 snapped;
        for (const Math::Vector3& axis : axes)
        {
            const float coordinate = position.Dot(axis).AsFloat();
            snapped += axis * Math::Scalar(coordinate - std::fmod(coordinate, texel));
        }

        const Volume::Frustum frustum(true, 0.0f, SunShadowDepth, -radius, radius, radius, -radius);
        return Camera(frustum, Math::Transform3(lightFrame.Right(), lightFrame.Forward(), lightFrame.Up(), snapped),
                      true);
    }

    void SunLight::AddDrawItems(const Scene& scene, Renderer& renderer) const
    {
        if (_shadowMap == nullptr)
            return;
        renderer.AddLight(this);
        const Camera sunCamera = GetSunCamera(renderer);
        const int32_t previous = renderer.BeginDrawGroup(_colorTarget, _shadowMap, renderer.GetCamera(0), sunCamera,
                                                         ShadowMapShader, Renderer::ShadowMapMask);
        if (renderer.GetShaderDetail() != 0)
            AddSceneDrawItems(scene, renderer);
        renderer.EndDrawGroup(previous);
    }

    void SunLight::DrawShadowMap(Video::Context& context, Renderer& renderer, int32_t shadowDrawGroup,
                                 int32_t pass) const
    {
        if (renderer.GetShaderDetail() == 0 || _shadowMap == nullptr)
            return;
        context.SetRenderTarget(_colorTarget, _shadowMap);
        const int32_t width = _shadowMap->Width();
        const int32_t height = _shadowMap->Height();
        const Video::Viewport whole(0, 0, width, height);
        context.SetViewport(whole);
        context.SetScissor(whole);
        context.Clear(Video::ClearDepth | Video::ClearStencil, 0, 1.0f, 0);
        // The border texels stay at depth 1: what the map does not cover is unshadowed.
        context.SetViewport(Video::Viewport(1, 1, width - 2, height - 2));
        context.SetLight(Math::Vector3(), _direction, _light, _ambient, 0.0f, 1.0f, width);
        renderer.DrawItemList(context, shadowDrawGroup, 0, pass);
    }

    void SunLight::Draw(Video::Context& context, Renderer& renderer, int32_t drawGroup, int32_t shadowDrawGroup,
                        int32_t list, int32_t pass) const
    {
        if (_shadowMap == nullptr)
            return;
        context.SetShadowProjection(0, ShadowProjection(renderer.GetCullCamera(shadowDrawGroup)));
        context.SetImageBuffer(_shadowMap, ShadowMapSlot);
        context.SetLight(Math::Vector3(), _direction, _light, _ambient, 0.0f, 1.0f, _shadowMap->Width());
        renderer.DrawItemList(context, drawGroup, list, pass);
    }
}
