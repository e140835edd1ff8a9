#pragma once

#include "collection/Array.h"
#include "math/Scalar.h"
#include "math/Transform.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "picking/PickingMesh.h"
#include "system/Api.h"
#include "system/String.h"
#include "utility/HashGrid.h"
#include "volume/Box.h"
#include "volume/Plane.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace System
{
    class Time;
}

namespace Volume
{
    class Frustum;
}

namespace Picking
{
    // The placed picking meshes of a world, for finding what a ray hits first, where and with which normal. Each
    // placed mesh is an entry of a hash grid of cell size 16 over x and y, filed by its world bounds; its handle is
    // the entry's index and is reused after removal, most recently freed first. The scene keeps a plain pointer to
    // each mesh: the caller keeps the mesh loaded while its entry exists.
    //
    // Every node (sub-mesh) of an entry has a world transform: node 0's is the transform the entry was placed with
    // (sub-mesh 0's own rotation and offset are not applied); node i's is its local rotation and offset followed by
    // its parent's world transform.
    //
    // A handle that is not live is ignored by every operation: changes do nothing, reads answer the default value.
    // An entry whose bounds are empty (a missing mesh, one without sub-meshes or with empty bounds) or cannot be
    // filed is kept but never hit.
    //
    // Queries write the grid's stamps: one thread at a time, even for the const ones.
    class QUENDLE_API Scene
    {
    public:
        static constexpr float CellSize = 16.0f;
        // The room of a clipped polygon: a triangle clipped by six planes has at most nine corners.
        static constexpr int32_t ClipPolygonCapacity = 16;

        // Called by a screen-point pick with the entry's user data and first value, the pick's argument, and the
        // hit's point, normal and ray direction.
        using HitCallback = void (*)(void* userData, int value, int arg, const Math::Vector3& hit,
                                     const Math::Vector3& normal, const Math::Vector3& direction);

        // One entry of the grid. The default (a freed entry) has no mesh, no transforms and zero user fields.
        struct QUENDLE_API MeshSlot
        {
            Object::ExternalPtr<PickingMesh> mesh;           // not owned
            Collection::Array<Math::Transform> transforms;  // one world transform per node
            void* userData = nullptr;                        // not owned
            int32_t value = 0;
            int32_t secondValue = 0;
            HitCallback callback = nullptr;

            // From the empty box, the union of every node's local bounds carried into the world by the node's
            // transform.
            Volume::Box GetAABB() const;
        };

        // The triangles of one sub-mesh that Clip wrote: count triangles (three positions and three normals each)
        // from position first on.
        struct ClipInfo
        {
            int32_t first = 0;
            int32_t count = 0;
            void* userData = nullptr;
            int32_t value = 0;
            int32_t secondValue = 0;
            System::String name;
        };

        Scene();
        Scene(const Scene& other);
        Scene& operator=(const Scene& other);
        ~Scene();

        static void* operator new(std::size_t size) noexcept;
        static void* operator new(std::size_t size, std::align_val_t alignment) noexcept;
        static void operator delete(void* pointer) noexcept;
        static void operator delete(void* pointer, std::align_val_t) noexcept;

        // Places a mesh; returns the entry's handle. A null mesh makes an entry that is never hit.
        unsigned AddMesh(Object::ExternalPtr<PickingMesh> mesh, const Math::Transform& transform, void* userData,
                         int value, int secondValue, HitCallback callback);
        void RemoveMesh(unsigned handle);
        // Recomputes the node transforms from the new transform and files the entry at its new place.
        void SetTransform(unsigned handle, const Math::Transform& transform);
        void SetMeshUserData(unsigned handle, void* userData, int value, int secondValue, HitCallback callback);
        void* GetUserData(unsigned handle) const;
        // The first value.
        int GetUserValue(unsigned handle) const;
        Object::ExternalPtr<PickingMesh> GetMesh(int handle) const;
        // The node's world transform; the identity for a node the entry does not have.
        Math::Transform GetTransform(int handle, int node) const;
        // The entry's world bounds.
        Volume::Box GetAABB(int handle) const;
        // The union of the nodes' local bounds, untransformed.
        Volume::Box GetLocalAABB(int handle) const;

        // The handle of the entry whose front-facing triangle the ray origin + t * direction meets first for t from
        // 0 to maxDistance (in units of the direction's length, both limits included), or -1. On a hit, hit is the
        // point and normal the triangle's unit normal in the world; on a miss both are left as they were. Among
        // hits at the same distance the last one tested wins: entries in query order, nodes and triangles in index
        // order.
        int Intersect(const Math::Vector3& origin, const Math::Vector3& direction, const Math::Scalar& maxDistance,
                      Math::Vector3& hit, Math::Vector3& normal) const;

        // The screen-point pick: when enabled and x and y lie in [0, 1], casts the ray from the camera through the
        // frustum's screen point (x, y) and calls the hit entry's callback, if it has one. The time is not used.
        void Update(const System::Time& time, bool enabled, float x, float y, float maxDistance,
                    const Volume::Frustum& frustum, const Math::Transform& camera, int arg);

        // Appends the triangles of every entry whose first value is not excludeValue, clipped to the frustum placed
        // by view, in world space: per sub-mesh not rejected by its bounds one record in clips, and its triangles'
        // corners to positions and normals. A record whose triangles were all cut away stays with count 0.
        void Clip(const Math::Transform& view, const Volume::Frustum& frustum, int excludeValue,
                  Collection::Array<ClipInfo>& clips, Collection::Array<Math::Vector3>& positions,
                  Collection::Array<Math::Vector3>& normals);

        const Utility::HashGrid<MeshSlot>& GetGrid() const { return _grid; }

    private:
        // Fills one world transform per node of the mesh (none without a mesh).
        static void ComputeTransforms(const PickingMesh* mesh, const Math::Transform& transform,
                                      Collection::Array<Math::Transform>& transforms);

        // Clips the polygon (count corners with their normals, in buffers of ClipPolygonCapacity) against one
        // plane, keeping the inner side. Returns the new corner count, which replaces the polygon; 0, with the
        // polygon left as it was, when fewer than three corners remain.
        static int32_t ClipTriangle(Math::Vector3* corners, Math::Vector3* cornerNormals, int32_t count,
                                    const Volume::Plane& plane);
        // Clips one triangle against the planes and appends what remains as a fan of triangles carried by the
        // node's transform, counting them in the last record of clips.
        static void ClipTriangle(const Volume::Plane* planes, const Math::Vector3* triangle,
                                 const Math::Vector3* triangleNormals, const Math::Transform& node,
                                 Collection::Array<ClipInfo>& clips, Collection::Array<Math::Vector3>& positions,
                                 Collection::Array<Math::Vector3>& normals);

        Utility::HashGrid<MeshSlot> _grid;
    };
}
