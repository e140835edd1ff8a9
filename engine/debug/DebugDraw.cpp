/*
 * Gives the four static Draw hooks empty bodies, so a call reads neither the context nor the scene
 * or mesh, and the material pointer taken by value just ends with the call.
 */
#include "debug/DebugDraw.h"

#include "graphics/MaterialInstance.h"

namespace Debug
{
    void PickingDebug::Draw(Video::Context&, const Picking::Scene&, Object::ExternalPtr<Graphics::MaterialInstance>) {}

    void PathfindingDebug::Draw(Video::Context&, const Pathfinding::Scene&, float,
                                Object::ExternalPtr<Graphics::MaterialInstance>)
    {
    }

    void Collision2DDebug::Draw(Video::Context&, const Collision2D::Scene&,
                                Object::ExternalPtr<Graphics::MaterialInstance>)
    {
    }

    void AnimationDebug::Draw(Video::Context&, const Graphics::MeshInstance&,
                              Object::ExternalPtr<Graphics::MaterialInstance>)
    {
    }
}
