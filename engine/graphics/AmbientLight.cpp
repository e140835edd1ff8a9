/*
 * Draws a group's items under one constant ambient colour, by registering itself with the renderer
 * and later setting that colour on the context before the item list goes out.
 */
#include "graphics/AmbientLight.h"

#include "graphics/Renderer.h"
#include "video/Context.h"

namespace Graphics
{
    namespace
    {
        constexpr float AmbientLightDefaultRadius = 10.0f;
    }

    AmbientLight::AmbientLight() : _color(), _radius(AmbientLightDefaultRadius) {}

    AmbientLight::~AmbientLight() {}

    void AmbientLight::Set(const Math::Vector4& color, float radius)
    {
        _color = color;
        _radius = radius;
    }

    // The scene is ignored: the light registers itself whatever the scene holds.
    void AmbientLight::AddDrawItems(const Scene&, Renderer& renderer) const { renderer.AddLight(this); }

    void AmbientLight::DrawShadowMap(Video::Context&, Renderer&, int32_t, int32_t) const {}

    // The shadow group is unused, as DrawShadowMap draws nothing. SetLight has to come before
    // DrawItemList, whose items are drawn with the light then set.
    void AmbientLight::Draw(Video::Context& context, Renderer& renderer, int32_t drawGroup, int32_t, int32_t list,
                            int32_t pass) const
    {
        // "radius" becomes (r, -0, 1 / r, 0): the range starts at 0.
        context.SetLight(Math::Vector3(), Math::Vector3(), Math::Vector4(), _color, 0.0f, _radius, 1);
        renderer.DrawItemList(context, drawGroup, list, pass);
    }
}
