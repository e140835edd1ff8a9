#pragma once

#include "graphics/Camera.h"
#include "graphics/Light.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "system/Api.h"

namespace Video
{
    class ImageBuffer;
}

namespace Graphics
{
    // Directional light with a shadow map fitted to the ground the main view sees. Each scene group that meets it
    // opens a shadow group (pass 1, material type 0) culled through the sun camera; the map is drawn before the
    // group's lists, which then read it from texture slot 5 through "shadowProjection0". At shader detail 0 no
    // casters are collected and the map is not redrawn.
    //
    // The shadow map is 2048 x 2048 (halved by the configured shadow-map scalar); a colour target of the same size
    // exists only while the plug-in requires one beside a depth target.
    class QUENDLE_API SunLight : public Light
    {
    public:
        static constexpr int32_t ShadowMapSize = 2048;

        // Direction (0, 0, -1), white light, ambient (0, 0, 0, 1); the targets; bounds of +/-1e6.
        SunLight();
        ~SunLight() override;
        SunLight(const SunLight&) = delete;
        SunLight& operator=(const SunLight&) = delete;

        // Stores the three, then makes or deletes the colour target as the plug-in now requires.
        void Set(const Math::Vector3& direction, const Math::Vector4& light, const Math::Vector4& ambient);
        void SetDirection(const Math::Vector3& direction) { _direction = direction; }

        const Math::Vector3& GetDirection() const { return _direction; }
        const Math::Vector4& GetLightColor() const { return _light; }
        const Math::Vector4& GetAmbientColor() const { return _ambient; }
        const Video::ImageBuffer* GetColorTarget() const { return _colorTarget; }
        const Video::ImageBuffer* GetShadowMap() const { return _shadowMap; }

        // The orthographic shadow camera fitted to draw group 0's camera (the main view): looking along the
        // direction from 128 units behind the middle of where the view meets the ground (z = -2), wide enough for
        // that area, its position snapped to whole texels of the map.
        Camera GetSunCamera(const Renderer& renderer) const;

        using Light::Draw;
        // Without a shadow map nothing. Otherwise registers the light and opens its shadow group.
        void AddDrawItems(const Scene& scene, Renderer& renderer) const override;
        // Clears the map and draws list 0 of the shadow group into it, inside a one-texel border.
        void DrawShadowMap(Video::Context& context, Renderer& renderer, int32_t shadowDrawGroup,
                           int32_t pass) const override;
        // Binds the map and its projection, sets the light and draws the list.
        void Draw(Video::Context& context, Renderer& renderer, int32_t drawGroup, int32_t shadowDrawGroup,
                  int32_t list, int32_t pass) const override;

    private:
        Math::Vector3 _direction;
        Math::Vector4 _light;
        Math::Vector4 _ambient;
        Video::ImageBuffer* _colorTarget;  // owned, may be null
        Video::ImageBuffer* _shadowMap;    // owned, null when it could not be made
    };
}
