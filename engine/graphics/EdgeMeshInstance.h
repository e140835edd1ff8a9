#pragma once

#include "graphics/EdgeMesh.h"
#include "graphics/Geometry.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"

#include <cstdint>

namespace Graphics
{
    class MeshInstance;

    // Shows an edge mesh on a mesh instance it follows: it takes that instance's transform every update and draws
    // its rigid lists at the instance's node transforms and its skinned lists with the instance's palette. Mask items
    // sort before edge items and none is batched. The followed instance must outlive this one.
    class QUENDLE_API EdgeMeshInstance : public Geometry
    {
    public:
        static constexpr uint16_t MaskSortKey = 0x2000;
        static constexpr uint16_t EdgeSortKey = 0x2001;
        // Marks an edge list's sub index; the list index is in the other 15 bits.
        static constexpr int32_t EdgeListFlag = 0x8000;
        static constexpr int32_t ListIndexMask = 0x7FFF;

        // No edge mesh, no followed instance.
        EdgeMeshInstance();
        EdgeMeshInstance(const EdgeMeshInstance& other) = default;
        EdgeMeshInstance& operator=(const EdgeMeshInstance& other) = default;
        ~EdgeMeshInstance() override;

        // Stores both, adds the four materials' type bits to the material-type mask and takes the edge mesh's
        // bounds.
        void SetMesh(Object::ExternalPtr<EdgeMesh> mesh, MeshInstance* follow);
        Object::ExternalPtr<EdgeMesh> GetMesh() const { return _mesh; }
        MeshInstance* GetFollowed() const { return _follow; }

        // Takes the followed instance's transform when it differs from this one's.
        void Update(const System::Time& elapsed) override;
        // One draw of the list, with no batching. A skinned list without a followed instance, or a rigid one whose
        // node the followed instance lacks, is not drawn.
        void Draw(Video::Context& context, const Camera& camera, Object::ExternalPtr<MaterialInstance> material,
                  float alpha, int subIndex, int pass, int instanceCount) const override;
        // One item per triangle list (mask), then one per edge list.
        void AddDrawItems(const Scene& scene, Renderer& renderer) const override;
        // A rigid list's node transform on the followed instance, else this one's transform, at alpha.
        Math::Matrix GetInstanceTransform(int subIndex, float alpha) const override;

    private:
        const EdgeMesh::TriangleList& ListOf(int subIndex) const;
        // Whether the rigid list's node is one of the followed instance's.
        bool FollowsNode(const EdgeMesh::TriangleList& list) const;

        Object::ExternalPtr<EdgeMesh> _mesh;
        MeshInstance* _follow;
    };
}
