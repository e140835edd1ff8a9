#pragma once

#include "graphics/Camera.h"
#include "graphics/Light.h"
#include "math/Vector4.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "volume/Frustum.h"

namespace Video
{
    class ImageBuffer;
}

namespace Graphics
{
    // A projector: a perspective light along its transform's forward row that projects a texture and casts a
    // 1024 x 1024 shadow map. Each scene group that meets it opens two draw groups seen through the spot camera: the
    // shadow group (pass 1, material type 0) and right after it the lit group (pass 3, material types 0 and 1),
    // which the light draws in place of the scene group's items. It collects its groups at every shader detail.
    class QUENDLE_API SpotLight : public Light
    {
    public:
        static constexpr int32_t ShadowMapSize = 1024;
        static constexpr int32_t ProjectedTextureSlot = 4;

        // Frustum planes zero (orthographic), near 0.1, far 10, angle and attenuation 0, colour 0, no texture; the
        // targets.
        SpotLight();
        // A perspective frustum of the angle both ways from near to far; the targets; bounds around the frustum.
        SpotLight(float angle, float nearDistance, float farDistance, float attenuationStart, float attenuationEnd,
                  const Math::Vector4& color, Object::ExternalPtr<Video::ImageBuffer> texture);
        ~SpotLight() override;
        SpotLight(const SpotLight&) = delete;
        SpotLight& operator=(const SpotLight&) = delete;

        const Volume::Frustum& GetFrustum() const { return _frustum; }
        float GetAngle() const { return _angle; }
        float GetNear() const { return _near; }
        float GetFar() const { return _far; }
        float GetAttenuationStart() const { return _attenuationStart; }
        float GetAttenuationEnd() const { return _attenuationEnd; }
        const Math::Vector4& GetColor() const { return _color; }
        Object::ExternalPtr<Video::ImageBuffer> GetTexture() const { return _texture; }
        const Video::ImageBuffer* GetColorTarget() const { return _colorTarget; }
        const Video::ImageBuffer* GetShadowMap() const { return _shadowMap; }

        // The light's frustum seen from its current transform, z-up.
        Camera GetSpotCamera(const Renderer& renderer) const;

        using Light::Draw;
        // Without both targets nothing. Otherwise registers the light and opens its shadow and lit groups.
        void AddDrawItems(const Scene& scene, Renderer& renderer) const override;
        // Clears the map and draws list 0 of the shadow group into it.
        void DrawShadowMap(Video::Context& context, Renderer& renderer, int32_t shadowDrawGroup,
                           int32_t pass) const override;
        // Binds the texture, the map and its projection, sets the light at the spot camera and draws the list of
        // its own lit group (the one after the shadow group).
        void Draw(Video::Context& context, Renderer& renderer, int32_t drawGroup, int32_t shadowDrawGroup,
                  int32_t list, int32_t pass) const override;

    private:
        void CreateTargets();

        Volume::Frustum _frustum;
        float _angle;
        float _near;
        float _far;
        float _attenuationStart;
        float _attenuationEnd;
        Math::Vector4 _color;
        Video::ImageBuffer* _colorTarget;  // owned, null when it could not be made
        Video::ImageBuffer* _shadowMap;    // owned, null when it could not be made
        Object::ExternalPtr<Video::ImageBuffer> _texture;
    };
}
