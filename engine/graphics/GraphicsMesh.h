#pragma once

#include "collection/Array.h"
#include "math/Transform.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/Api.h"
#include "system/String.h"
#include "video/IndexBuffer.h"
#include "video/VertexBuffer.h"
#include "volume/Box.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Video
{
    class ImageBuffer;
}

namespace Graphics
{
    class MaterialInstance;

    // The mesh resource: a node hierarchy (skeleton and attachment points), up to 16 detail levels each with its own
    // rigid and skinned vertex and index buffers and triangle lists, one or more skins (material lists naming a
    // material instance per material index) and the bounds. The mesh only holds and loads the data; instances show
    // and animate it. Vertex data are quantised and never interpreted here: rigid vertices take 24 bytes, skinned
    // ones 32.
    //
    // Compiled form (file version 13333), one serializer block of version 0:
    //   string mesh name, 3 x f32 first vector, 3 x f32 second vector, i32 stored int, f32 scale,
    //   f32 maximum depth distance, i32 level count L,
    //   L {f32 distance, string name, image (resource reference), one nested block per video interface},
    //   i32 skin count S, S {i32 entry count M, M material instances (resource references)},
    //   i32 node count N, N {string name, i32 parent, 4 x f32 local rotation, 3 x f32 local translation,
    //   4 x f32 inverse bind rotation, 3 x f32 inverse bind translation}, 3 x f32 bounds minimum, 3 x f32 maximum.
    // A renderer block: i32 list count T, T lists of six i32, then the index buffer, vertex buffer, skin index buffer
    // and skin vertex buffer in the buffers' stored form, then i32 maximum instances. Only the block of the device's
    // current interface is read; the others (all of them without a device) are passed over. Writing leaves the
    // renderer blocks out.
    //
    // Reading refuses a mesh that would have later code read outside its arrays: more than 16 levels, more than 4096
    // lists in a level, no skin, a node after the first whose parent is not an earlier node, more than 48 nodes
    // while a level has a skinned list, a rigid list whose node does not exist, a list whose material index is not
    // an entry of every skin, or a list whose vertices or indices lie outside its level's buffers. A stored maximum
    // instances outside 1..52 is clamped.
    class QUENDLE_API GraphicsMesh : public Object::InPlaceResource<GraphicsMesh, Object::External>
    {
        REFLECTED_TYPE(GraphicsMesh);
        friend class MeshSourceAccess;

    public:
        static constexpr int32_t FileVersion = 13333;
        // The level travels in four bits of a sub index, the list in twelve.
        static constexpr int32_t MaxDetailLevels = 16;
        static constexpr int32_t MaxTriangleLists = 4096;
        // Palettes and pose scratch areas hold this many nodes.
        static constexpr int32_t MaxAnimatedNodes = 48;
        // The instance transforms the drawing context holds.
        static constexpr int32_t MaxInstancesLimit = 52;
        static constexpr int32_t RigidVertexBytes = 24;
        static constexpr int32_t SkinVertexBytes = 32;
        static constexpr int32_t IndexBytes = 2;
        static constexpr float DefaultDistance = 10000.0f;

        // One node of the hierarchy. Node 0 is the root; every other node's parent has a smaller index.
        struct QUENDLE_API Node
        {
            System::String name;
            int32_t parent = 0;
            Math::Transform local;        // relative to the parent, rest pose
            Math::Transform inverseBind;  // object space into the node's space

            // An empty name's count, the parent and two transforms.
            static constexpr uint32_t StoredSize = 4 + 4 + 2 * 28;
            void Serialize(IO::Serializer& serializer);
        };

        // A node index of 0 or more makes the list rigid (drawn with that node's transform from the plain buffers);
        // a negative one skinned (drawn from the skin buffers with a palette of every node).
        struct QUENDLE_API TriangleList
        {
            int32_t baseVertex;
            int32_t vertexCount;
            int32_t startIndex;
            int32_t indexCount;
            int32_t materialIndex;
            int32_t nodeIndex;

            bool IsSkinned() const { return nodeIndex < 0; }

            static constexpr uint32_t StoredSize = 6 * 4;
            void Serialize(IO::Serializer& serializer);
        };

        struct DetailLevel
        {
            System::String name;
            Object::ExternalPtr<Video::ImageBuffer> image;  // texture slot 3 while the level is drawn
            float distance = DefaultDistance;               // used while the camera is closer than this
            Video::VertexBuffer vertexBuffer;
            Video::IndexBuffer indexBuffer;
            Video::VertexBuffer skinVertexBuffer;
            Video::IndexBuffer skinIndexBuffer;
            Collection::Array<TriangleList> triangleLists;
            int32_t maxInstances = 1;  // batch limit of the level's rigid lists and of skinned ones sharing a pose
        };

        typedef Collection::Array<Object::ExternalPtr<MaterialInstance>> MaterialList;

        // No levels, nodes or skins; vectors (1, 1, 1) and (-1, -1, -1), stored int 1, scale 1, maximum depth
        // distance 10000, empty bounds.
        GraphicsMesh();
        // Every field; each buffer gets a companion of its own holding the source's contents.
        GraphicsMesh(const GraphicsMesh& source) = default;
        GraphicsMesh& operator=(const GraphicsMesh& source) = default;
        ~GraphicsMesh() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reads or writes the compiled form; reading fails on a refused mesh (see above).
        bool Serialize(IO::Stream& stream) override;

        // Level accessors: the level index must be valid.
        int32_t GetDetailLevelCount() const { return _levels.GetCount(); }
        float GetDetailLevelDistance(int32_t level) const { return _levels[level].distance; }
        Object::ExternalPtr<Video::ImageBuffer> GetImage(int32_t level) const { return _levels[level].image; }
        Video::VertexBuffer& GetVertexBuffer(int32_t level) { return _levels[level].vertexBuffer; }
        Video::IndexBuffer& GetIndexBuffer(int32_t level) { return _levels[level].indexBuffer; }
        Video::VertexBuffer& GetSkinVertexBuffer(int32_t level) { return _levels[level].skinVertexBuffer; }
        Video::IndexBuffer& GetSkinIndexBuffer(int32_t level) { return _levels[level].skinIndexBuffer; }
        const Video::VertexBuffer& GetVertexBuffer(int32_t level) const { return _levels[level].vertexBuffer; }
        const Video::IndexBuffer& GetIndexBuffer(int32_t level) const { return _levels[level].indexBuffer; }
        const Video::VertexBuffer& GetSkinVertexBuffer(int32_t level) const { return _levels[level].skinVertexBuffer; }
        const Video::IndexBuffer& GetSkinIndexBuffer(int32_t level) const { return _levels[level].skinIndexBuffer; }
        const Collection::Array<TriangleList>& GetTriangleLists(int32_t level) const
        {
            return _levels[level].triangleLists;
        }
        int32_t GetMaxInstances(int32_t level) const { return _levels[level].maxInstances; }

        const Collection::Array<Node>& GetNodes() const { return _nodes; }
        int32_t GetSkinCount() const { return _skins.GetCount(); }
        // The first skin's materials; an empty list for a mesh without a skin (one made in code and not yet set).
        const MaterialList& GetMaterialList() const;
        const MaterialList& GetMaterialList(int32_t skin) const { return _skins[skin]; }
        const Volume::Box& GetAABB() const { return _bounds; }
        float GetScale() const { return _scale; }
        float GetMaxDepthDistance() const { return _maxDepthDistance; }
        const System::String& GetMeshName() const { return _meshName; }
        // The name of detail level 0; empty without levels.
        System::String GetSubMeshName() const;

        // The first node whose name has exactly these UTF-16 units (case-sensitive); null finds a node with an
        // empty name. -1 when none does.
        int32_t GetNodeIndexFromName(const wchar_t* name) const;

    private:
        // Builders for an offline compiler. Set replaces the bounds and the nodes and puts a new skin of count
        // materials in front of the existing ones; true. AddDetailLevel fills the existing level: its maximum
        // instances and lists, then the index, vertex, skin index and skin vertex buffers, each created static and
        // then filled; false at the first buffer that fails (the level stays partly filled).
        bool Set(int32_t count, const Object::ExternalPtr<MaterialInstance>* materials, int32_t nodeCount,
                 const Node* nodes, const Volume::Box& bounds);
        bool AddDetailLevel(int32_t level, int32_t listCount, const TriangleList* lists, int32_t indexCount,
                            unsigned short* indices, int32_t vertexCount, void* vertices, int32_t vertexStride,
                            int32_t skinIndexCount, unsigned short* skinIndices, int32_t skinVertexCount,
                            void* skinVertices, int32_t skinVertexStride, int32_t maxInstances);

        // Reads or writes one level's fields outside its renderer blocks, then (reading) the renderer blocks.
        void SerializeLevel(IO::Serializer& serializer, DetailLevel& level);
        // Reads the renderer block of the current interface into the level.
        void ReadRendererBlock(IO::Serializer& block, DetailLevel& level);
        // Whether what was read can be used without reading outside an array.
        bool IsUsable() const;

        System::String _meshName;
        Math::Vector3 _firstVector;
        Math::Vector3 _secondVector;
        int32_t _storedInt;
        float _scale;
        float _maxDepthDistance;
        Collection::Array<DetailLevel> _levels;
        Collection::Array<Node> _nodes;
        Collection::Array<MaterialList> _skins;
        Volume::Box _bounds;
    };
}
