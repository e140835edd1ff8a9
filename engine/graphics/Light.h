#pragma once

#include "graphics/Geometry.h"
#include "system/Api.h"
#include "video/ImageBuffer.h"

#include <cstdint>

namespace Video
{
    class Context;
}

namespace Graphics
{
    class Camera;
    class Renderer;
    class Scene;

    // The base of the lights: a geometry that the renderer draws through. While a scene group is collected the
    // light's AddDrawItems registers it with the renderer (and may open shadow-map draw groups); while the group is
    // drawn the light renders its shadow map, then draws each of the group's lists with its lighting constants set.
    // Lights carry material-type mask 0x8000, so only draw groups whose mask has bit 15 meet them. A light has no
    // state of its own to advance and draws nothing as a geometry: Update and the geometry Draw do nothing.
    class QUENDLE_API Light : public Geometry
    {
    public:
        // Material-type mask 0x8000.
        Light();
        ~Light() override;

        void Update(const System::Time& elapsed) override;
        void Draw(Video::Context& context, const Camera& camera, Object::ExternalPtr<MaterialInstance> material,
                  float alpha, int subIndex, int pass, int instanceCount) const override;

        // Draws the light's shadow-map group (pass 1 from the renderer).
        virtual void DrawShadowMap(Video::Context& context, Renderer& renderer, int32_t shadowDrawGroup,
                                   int32_t pass) const = 0;
        // Sets the light's constants and draws one list of a draw group (Renderer::DrawItemList).
        virtual void Draw(Video::Context& context, Renderer& renderer, int32_t drawGroup, int32_t shadowDrawGroup,
                          int32_t list, int32_t pass) const = 0;

    protected:
        // The material pass and the texture slot of a light's shadow map.
        static constexpr int32_t ShadowMapShader = 1;
        static constexpr int32_t ShadowMapSlot = 5;

        // The scene's two collection halves, for the draw groups a light opens: the global objects, and the objects
        // that survive culling against the current draw group.
        static void AddGlobalDrawItems(const Scene& scene, Renderer& renderer);
        static void AddCulledDrawItems(const Scene& scene, Renderer& renderer);
        // Fills the current draw group as a scene group is collected: the global objects, then, unless the
        // renderer's detail id is 0, the culled ones.
        static void AddSceneDrawItems(const Scene& scene, Renderer& renderer);

        // A square shadow target made without data: a colour target (A8R8G8B8) or a depth target (D24S8) of the
        // given side, with the shadow-map flag (its effective size follows the configured shadow-map scalar), linear
        // filtering and clamped addressing. Null when the image cannot be created.
        static Video::ImageBuffer* CreateShadowTarget(Video::ImageBuffer::Usage usage, int32_t size);

        // World to the shadow camera, its projection, then the texture bias with rows (0.5, 0, 0, 0), (0, -0.5, 0,
        // 0), (0, 0, 1, 0), (0.5, 0.5, 0, 1).
        static Math::Matrix ShadowProjection(const Camera& camera);
    };
}
