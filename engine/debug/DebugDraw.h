/*
 * Declares four classes without data members, one per kind of thing to inspect, each with a static
 * Draw that is called without an instance. The context, scene and mesh types are only forward
 * declared, because references need no more, which keeps their headers out of every file that
 * includes this one. The material comes as an ExternalPtr by value, hence that include.
 */
#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"

namespace Collision2D
{
    class Scene;
}

namespace Graphics
{
    class MaterialInstance;
    class MeshInstance;
}

namespace Pathfinding
{
    class Scene;
}

namespace Picking
{
    class Scene;
}

namespace Video
{
    class Context;
}

namespace Debug
{
    // The debug drawing of the spatial scenes and of animated meshes: hooks for development builds, which draw
    // nothing in this engine.
    class QUENDLE_API PickingDebug
    {
    public:
        // No member needs copying, so assignment ignores its source and returns the object itself;
        // the three classes below do the same.
        PickingDebug& operator=(const PickingDebug&) { return *this; }

        static void Draw(Video::Context& context, const Picking::Scene& scene,
                         Object::ExternalPtr<Graphics::MaterialInstance> material);
    };

    class QUENDLE_API PathfindingDebug
    {
    public:
        PathfindingDebug& operator=(const PathfindingDebug&) { return *this; }

        static void Draw(Video::Context& context, const Pathfinding::Scene& scene, float height,
                         Object::ExternalPtr<Graphics::MaterialInstance> material);
    };

    class QUENDLE_API Collision2DDebug
    {
    public:
        Collision2DDebug& operator=(const Collision2DDebug&) { return *this; }

        static void Draw(Video::Context& context, const Collision2D::Scene& scene,
                         Object::ExternalPtr<Graphics::MaterialInstance> material);
    };

    class QUENDLE_API AnimationDebug
    {
    public:
        AnimationDebug& operator=(const AnimationDebug&) { return *this; }

        static void Draw(Video::Context& context, const Graphics::MeshInstance& mesh,
                         Object::ExternalPtr<Graphics::MaterialInstance> material);
    };
}
