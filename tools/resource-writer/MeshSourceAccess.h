#pragma once

// The way of the tools and the tests to what the engine keeps private in meshes and animations: the mesh's builders
// for an offline compiler and its level array (which those builders expect the caller to size), and the fields of an
// animation and a group that only reading a compiled file fills. Both classes befriend the one here.

#include "collection/Array.h"
#include "graphics/Animation.h"
#include "graphics/AnimationGroup.h"
#include "graphics/GraphicsMesh.h"

#include <cstdint>

namespace Graphics
{
    class MeshSourceAccess
    {
    public:
        static Collection::Array<GraphicsMesh::DetailLevel>& Levels(GraphicsMesh& mesh) { return mesh._levels; }
        static System::String& MeshName(GraphicsMesh& mesh) { return mesh._meshName; }

        static bool Set(GraphicsMesh& mesh, int32_t count, const Object::ExternalPtr<MaterialInstance>* materials,
                        int32_t nodeCount, const GraphicsMesh::Node* nodes, const Volume::Box& bounds)
        {
            return mesh.Set(count, materials, nodeCount, nodes, bounds);
        }
        static bool AddDetailLevel(GraphicsMesh& mesh, int32_t level, int32_t listCount,
                                   const GraphicsMesh::TriangleList* lists, int32_t indexCount,
                                   unsigned short* indices, int32_t vertexCount, void* vertices, int32_t vertexStride,
                                   int32_t skinIndexCount, unsigned short* skinIndices, int32_t skinVertexCount,
                                   void* skinVertices, int32_t skinVertexStride, int32_t maxInstances)
        {
            return mesh.AddDetailLevel(level, listCount, lists, indexCount, indices, vertexCount, vertices,
                                       vertexStride, skinIndexCount, skinIndices, skinVertexCount, skinVertices,
                                       skinVertexStride, maxInstances);
        }
    };

    class AnimationSourceAccess
    {
    public:
        static System::String& Name(Animation& animation) { return animation._name; }
        static int32_t& StartFrame(Animation& animation) { return animation._startFrame; }
        static int32_t& EndFrame(Animation& animation) { return animation._endFrame; }
        static float& Rate(Animation& animation) { return animation._rate; }
        static bool& Looping(Animation& animation) { return animation._looping; }
        static int32_t& LoopPoint(Animation& animation) { return animation._loopPoint; }
        static Collection::Array<Animation::Event>& Events(Animation& animation) { return animation._events; }
        static bool& Instanced(Animation& animation) { return animation._instanced; }
        static int32_t& InstanceCount(Animation& animation) { return animation._instanceCount; }

        static Collection::Array<Animation>& Animations(AnimationGroup& group) { return group._animations; }
        static float& DefaultBlendTime(AnimationGroup& group) { return group._defaultBlendTime; }
        static Collection::Array<float>& BlendTable(AnimationGroup& group) { return group._blendTable; }
    };
}
