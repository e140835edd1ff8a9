#pragma once

#include "graphics/Geometry.h"
#include "system/Api.h"

#include <cstdint>

namespace Video
{
    class Context;
}

namespace Graphics
{
    class Renderer;

    // The base of the lights: a geometry that the renderer draws through. While a scene group is collected the
    // light's AddDrawItems registers it with the renderer (and may open shadow-map draw groups); while the group is
    // drawn the light renders its shadow map, then draws each of the group's lists with its lighting constants set.
    // Lights carry material-type mask 0x8000, so only draw groups whose mask has bit 15 meet them.
    class QUENDLE_API Light : public Geometry
    {
    public:
        // Material-type mask 0x8000.
        Light();
        ~Light() override;

        using Geometry::Draw;

        // Draws the light's shadow-map group (pass 1 from the renderer).
        virtual void DrawShadowMap(Video::Context& context, Renderer& renderer, int32_t shadowDrawGroup,
                                   int32_t pass) const = 0;
        // Sets the light's constants and draws one list of a draw group (Renderer::DrawItemList).
        virtual void Draw(Video::Context& context, Renderer& renderer, int32_t drawGroup, int32_t shadowDrawGroup,
                          int32_t list, int32_t pass) const = 0;
    };
}
