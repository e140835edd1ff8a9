#pragma once

#include "graphics/Light.h"
#include "math/Vector4.h"
#include "system/Api.h"

namespace Graphics
{
    // Constant light without a shadow: every item of the group is drawn with the light's colour as ambient colour.
    class QUENDLE_API AmbientLight : public Light
    {
    public:
        // Colour 0, radius 10.
        AmbientLight();
        ~AmbientLight() override;

        void Set(const Math::Vector4& color, float radius);
        const Math::Vector4& GetColor() const { return _color; }
        float GetRadius() const { return _radius; }

        using Light::Draw;
        // Registers the light with the scene group being collected; it opens no draw group.
        void AddDrawItems(const Scene& scene, Renderer& renderer) const override;
        // Nothing: no shadow map.
        void DrawShadowMap(Video::Context& context, Renderer& renderer, int32_t shadowDrawGroup,
                           int32_t pass) const override;
        // The light block with no light colour, the colour as ambient colour, a range of 0 .. radius at the origin
        // and a shadow map of one texel; then the list.
        void Draw(Video::Context& context, Renderer& renderer, int32_t drawGroup, int32_t shadowDrawGroup,
                  int32_t list, int32_t pass) const override;

    private:
        Math::Vector4 _color;
        float _radius;
    };
}
