/*
 * Answers two questions about meshes placed in a hash grid: which triangle a ray meets first, and
 * which triangles, cut to fit, lie inside a frustum. Placing or moving an entry turns one
 * transform into a world transform per node, and the grid files the entry by the bounds these
 * give, so they are set before it is filed. Both queries ask the grid for the entries near a box,
 * then carry the ray or the planes into each node's own space and test the stored triangles there.
 * What is found goes back to the world last, and a screen-point pick passes its hit to the entry's
 * callback.
 */
#include "picking/Scene.h"

#include "system/MemoryAllocator.h"
#include "system/Time.h"
#include "volume/Frustum.h"

namespace Picking
{
    using Math::Scalar;
    using Math::Transform;
    using Math::Vector3;
    using Volume::Box;
    using Volume::Plane;

    namespace
    {
        // The floor of 16 bytes is the alignment of an SSE register, which vector members need for
        // aligned loads; a stricter alignment of the class itself wins over it.
        constexpr int32_t SceneAlignment = alignof(Scene) > 16 ? static_cast<int32_t>(alignof(Scene)) : 16;

        // The nodes of an entry: one per transform, and never more than its mesh has (the mesh may have been read
        // again since the entry was placed). None without a mesh.
        int32_t NodeCount(const Scene::MeshSlot& slot)
        {
            const PickingMesh* mesh = slot.mesh.Get();
            if (mesh == nullptr)
                return 0;
            const int32_t transforms = slot.transforms.GetCount();
            const int32_t subMeshes = mesh->GetSubMeshCount();
            // With 5 stored transforms and a mesh read again with 3 sub-meshes this gives 3, so a
            // loop up to it indexes neither the transforms nor the mesh past its end.
            return transforms < subMeshes ? transforms : subMeshes;
        }

        // Three coordinates of four triangles' points, one triangle per lane.
        struct Lanes3
        {
            __m128 x, y, z;

            Lanes3 operator-(const Lanes3& b) const
            {
                return Lanes3{_mm_sub_ps(x, b.x), _mm_sub_ps(y, b.y), _mm_sub_ps(z, b.z)};
            }
            // x, y, then z summed in that order, as Vector3::Dot does.
            __m128 Dot(const Lanes3& b) const
            {
                return _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, b.x), _mm_mul_ps(y, b.y)), _mm_mul_ps(z, b.z));
            }
            // The lanes of Vector3::Cross.
            Lanes3 Cross(const Lanes3& b) const
            {
                return Lanes3{_mm_sub_ps(_mm_mul_ps(y, b.z), _mm_mul_ps(z, b.y)),
                              _mm_sub_ps(_mm_mul_ps(z, b.x), _mm_mul_ps(x, b.z)),
                              _mm_sub_ps(_mm_mul_ps(x, b.y), _mm_mul_ps(y, b.x))};
            }
            // Spills all three registers to memory to read one lane, which is slow beside the lane
            // arithmetic; NearestTriangle calls it just for a triangle it has accepted.
            Vector3 Lane(int lane) const
            {
                alignas(16) float xs[4], ys[4], zs[4];
                _mm_store_ps(xs, x);
                _mm_store_ps(ys, y);
                _mm_store_ps(zs, z);
                return Vector3(xs[lane], ys[lane], zs[lane]);
            }

            // One vector in every lane.
            static Lanes3 Splat(const Vector3& v) { return Lanes3{v.X(), v.Y(), v.Z()}; }
            // Corner `corner` of four triangles.
            static Lanes3 Gather(const Collection::Array<Vector3>& vertices,
                                 const PickingMesh::Triangle* const* triangles, int corner)
            {
                // Each register first holds one triangle's corner as x, y, z and a fourth value.
                // The transpose turns the four rows into all x, all y and all z, and the fourth
                // row, left in r3, is dropped.
                __m128 r0 = vertices[triangles[0]->vertices[corner]];
                __m128 r1 = vertices[triangles[1]->vertices[corner]];
                __m128 r2 = vertices[triangles[2]->vertices[corner]];
                __m128 r3 = vertices[triangles[3]->vertices[corner]];
                _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                return Lanes3{r0, r1, r2};
            }
        };

        // The ray test of one node's triangles, in the node's own space (origin o, direction d), in array order:
        // every triangle hit at a t from 0 to best lowers best to that t. Returns whether any did; faceNormal is
        // then cross(e1, e2) of the last one, which is the nearest. Four triangles are tested at once, with the
        // same operations in the same order for each as one at a time would do; the division by det comes only
        // for triangles that passed every test before it.
        bool NearestTriangle(const Collection::Array<Vector3>& vertices,
                             const Collection::Array<PickingMesh::Triangle>& triangles, const Vector3& o,
                             const Vector3& d, float& best, Vector3& faceNormal)
        {
            const int32_t count = triangles.GetCount();
            const Lanes3 origin = Lanes3::Splat(o);
            const Lanes3 direction = Lanes3::Splat(d);
            const __m128 zero = _mm_setzero_ps();
            bool found = false;
            for (int32_t first = 0; first < count; first += 4)
            {
                // Lanes past the last triangle repeat it and are masked off.
                const PickingMesh::Triangle* four[4];
                for (int32_t lane = 0; lane < 4; ++lane)
                    four[lane] = &triangles[first + lane < count ? first + lane : count - 1];
                // With 6 triangles the second round has first = 4: lanes 0 and 1 take triangles 4
                // and 5, lanes 2 and 3 take 5 again, and the mask (1 << 2) - 1 = 3 keeps the first
                // two.
                const int laneMask = count - first >= 4 ? 0xF : (1 << (count - first)) - 1;

                const Lanes3 a = Lanes3::Gather(vertices, four, 0);
                const Lanes3 e1 = Lanes3::Gather(vertices, four, 1) - a;
                const Lanes3 e2 = Lanes3::Gather(vertices, four, 2) - a;
                // The Moeller-Trumbore test. With s the origin seen from corner a, the values s.p,
                // q.d and q.e2 are u, v and t, each still multiplied by det, so the limits can be
                // checked without dividing.
                const Lanes3 p = direction.Cross(e2);
                const __m128 det = p.Dot(e1);
                const Lanes3 s = origin - a;
                const __m128 u = s.Dot(p);
                const Lanes3 q = s.Cross(e1);
                const __m128 v = q.Dot(direction);
                // Only faces whose normal e1 x e2 points against the ray count (det > 0): back faces and faces
                // seen edge-on never hit. Then the barycentric limits, scaled by det and inclusive: a triangle is
                // passed over when u < 0, u > det, v < 0 or u + v > det.
                __m128 pass = _mm_cmpgt_ps(det, zero);
                // The negated comparisons let an unordered result through, just as a scalar "u <
                // 0" would be false for NaN. Such a lane yields a NaN t, which the range test
                // below turns away.
                pass = _mm_and_ps(pass, _mm_cmpnlt_ps(u, zero));
                pass = _mm_and_ps(pass, _mm_cmpngt_ps(u, det));
                pass = _mm_and_ps(pass, _mm_cmpnlt_ps(v, zero));
                pass = _mm_and_ps(pass, _mm_cmpngt_ps(_mm_add_ps(u, v), det));
                int lanes = _mm_movemask_ps(pass) & laneMask;
                if (lanes == 0)
                    continue;

                alignas(16) float numerators[4], determinants[4];
                _mm_store_ps(numerators, q.Dot(e2));
                _mm_store_ps(determinants, det);
                for (int32_t lane = 0; lane < 4; ++lane)
                {
                    if ((lanes & (1 << lane)) == 0)
                        continue;
                    const float t = numerators[lane] * (1.0f / determinants[lane]);
                    // Lanes are taken in index order and best shrinks as they go. From best = 10,
                    // the values 7, 12 and 7 accept the first, pass over the second and accept the
                    // third, so the later of two equal hits wins. Written as a negation, the test
                    // also drops NaN.
                    if (!(t >= 0.0f && t <= best))
                        continue;
                    best = t;
                    // Left at its raw length, since a later hit may replace it; Intersect scales
                    // it to unit length.
                    faceNormal = e1.Lane(lane).Cross(e2.Lane(lane));
                    found = true;
                }
            }
            return found;
        }

        // The corner of the box farthest along the normal: per axis the maximum where the normal's component is 0
        // or more, else the minimum.
        Vector3 FarthestCorner(const Box& box, const Vector3& normal)
        {
            // A normal of (1, -1, 0) picks the maximum x, the minimum y and the maximum z. If even
            // this corner is behind a plane, the whole box is.
            const __m128 nonNegative = _mm_cmpge_ps(normal, _mm_setzero_ps());
            return Vector3(Math::Lanes::Select(nonNegative, box.MaxCorner(), box.MinCorner()));
        }
    }

    Volume::Box Scene::MeshSlot::GetAABB() const
    {
        Box bounds;
        // Without a mesh the count is 0, so the mesh pointer is not followed and the box stays
        // empty.
        const int32_t nodes = NodeCount(*this);
        for (int32_t i = 0; i < nodes; ++i)
            bounds.Extend(Volume::TransformBox(mesh->AABB(i), transforms[i]));
        return bounds;
    }

    Scene::Scene() : _grid(CellSize) {}

    Scene::Scene(const Scene& other) = default;

    Scene& Scene::operator=(const Scene& other) = default;

    Scene::~Scene() {}

    // Being noexcept, a null from the allocator makes the new expression yield null without
    // running the constructor, so callers have to test the pointer.
    void* Scene::operator new(std::size_t size) noexcept
    {
        return System::MemoryAllocator::MemAlloc(size, SceneAlignment);
    }

    void* Scene::operator new(std::size_t size, std::align_val_t alignment) noexcept
    {
        // The stricter of the two alignments is used: a request for 32 stays 32, one for 8 is
        // raised to at least 16.
        const int32_t wanted = static_cast<int32_t>(alignment);
        return System::MemoryAllocator::MemAlloc(size, wanted > SceneAlignment ? wanted : SceneAlignment);
    }

    // Both forms of delete give the block back to the allocator that both forms of new take it
    // from; the two pairs have to change together.
    void Scene::operator delete(void* pointer) noexcept { System::MemoryAllocator::MemFree(pointer); }

    void Scene::operator delete(void* pointer, std::align_val_t) noexcept { System::MemoryAllocator::MemFree(pointer); }

    void Scene::ComputeTransforms(const PickingMesh* mesh, const Transform& transform,
                                  Collection::Array<Transform>& transforms)
    {
        // A null mesh counts as one without nodes, so the array is emptied and the placement is
        // not stored anywhere.
        const int32_t count = mesh != nullptr ? mesh->GetSubMeshCount() : 0;
        transforms.SetCount(count);
        if (count == 0)
            return;
        transforms[0] = transform;
        // A loaded mesh names an earlier node as every parent, so each parent is ready before its children.
        for (int32_t i = 1; i < count; ++i)
        {
            const PickingMesh::SubMesh& node = mesh->GetNode(i);
            // The local transform comes first and the parent's world transform after it. If node 1
            // hangs on node 0 and node 2 on node 1, node 2 ends as local2 * local1 * transform.
            // This reads an element written earlier in the loop, so the order of the nodes
            // matters.
            transforms[i] = Transform(node.rotation, node.offset) * transforms[node.parent];
        }
    }

    unsigned Scene::AddMesh(Object::ExternalPtr<PickingMesh> mesh, const Transform& transform, void* userData,
                            int value, int secondValue, HitCallback callback)
    {
        MeshSlot slot;
        slot.mesh = mesh;
        // Has to come before the entry is added, because the grid files it by bounds that are
        // worked out from these transforms.
        ComputeTransforms(mesh.Get(), transform, slot.transforms);
        slot.userData = userData;
        slot.value = value;
        slot.secondValue = secondValue;
        slot.callback = callback;
        return _grid.Add(slot);
    }

    // The index may be given to the next mesh added, so a handle kept after this call can come to
    // name a different entry.
    void Scene::RemoveMesh(unsigned handle) { _grid.Remove(handle); }

    void Scene::SetTransform(unsigned handle, const Transform& transform)
    {
        // Without this test the new transforms would be written into whatever the grid answers for
        // a handle that is not live.
        if (!_grid.IsLive(handle))
            return;
        MeshSlot& slot = _grid.Get(handle);
        ComputeTransforms(slot.mesh.Get(), transform, slot.transforms);
        // The transforms were changed in place, behind the grid's back. Until this call the entry
        // is still filed under its old bounds, and queries near the new place could miss it.
        _grid.Update(handle);
    }

    void Scene::SetMeshUserData(unsigned handle, void* userData, int value, int secondValue, HitCallback callback)
    {
        if (!_grid.IsLive(handle))
            return;
        // None of these fields has a part in the bounds, so the entry can be changed in place
        // without being filed again.
        MeshSlot& slot = _grid.Get(handle);
        slot.userData = userData;
        slot.value = value;
        slot.secondValue = secondValue;
        slot.callback = callback;
    }

    void* Scene::GetUserData(unsigned handle) const { return _grid.Get(handle).userData; }

    int Scene::GetUserValue(unsigned handle) const { return _grid.Get(handle).value; }

    Object::ExternalPtr<PickingMesh> Scene::GetMesh(int handle) const
    {
        // A negative handle, such as the -1 that Intersect answers for a miss, wraps to a very
        // large index here and is not mistaken for entry 0.
        return _grid.Get(static_cast<unsigned>(handle)).mesh;
    }

    Transform Scene::GetTransform(int handle, int node) const
    {
        const MeshSlot& slot = _grid.Get(static_cast<unsigned>(handle));
        // Checked against the stored transforms and not the mesh, so the answer does not depend on
        // the mesh still having that node.
        if (node < 0 || node >= slot.transforms.GetCount())
            return Transform();
        return slot.transforms[node];
    }

    Box Scene::GetAABB(int handle) const { return _grid.Get(static_cast<unsigned>(handle)).GetAABB(); }

    Box Scene::GetLocalAABB(int handle) const
    {
        const MeshSlot& slot = _grid.Get(static_cast<unsigned>(handle));
        Box bounds;
        const int32_t nodes = NodeCount(slot);
        // Each box is in its own node's space, so nodes that stand apart in the world are united
        // here as if they shared one origin.
        for (int32_t i = 0; i < nodes; ++i)
            bounds.Extend(slot.mesh->AABB(i));
        return bounds;
    }

    int Scene::Intersect(const Vector3& origin, const Vector3& direction, const Scalar& maxDistance, Vector3& hit,
                         Vector3& normal) const
    {
        // The box spans the ray from its start to its farthest point. An entry whose bounds lie
        // outside it cannot be hit within maxDistance, so asking the grid for this box loses no
        // hit.
        Box area;
        area.Extend(origin);
        area.Extend(origin + maxDistance * direction);

        // Shared by all entries and nodes below. It starts at the limit and drops with each
        // accepted hit, so a later triangle has to be at least as near as the best one so far.
        float best = maxDistance.AsFloat();
        int result = -1;
        for (auto entry = _grid.Query(area); entry.IsValid(); entry.Next())
        {
            const MeshSlot& slot = entry.Get();
            const int32_t nodes = NodeCount(slot);
            for (int32_t i = 0; i < nodes; ++i)
            {
                const Collection::Array<PickingMesh::Triangle>& triangles = slot.mesh->Triangles(i);
                if (triangles.GetCount() == 0)
                    continue;
                const Collection::Array<Vector3>& vertices = slot.mesh->Vertices(i);
                // The ray in the node's own space, through the inverse transform's rows (what its Rotate computes,
                // done once): the origin as a point, the direction by the rotation alone.
                const Math::Transform3 inverse = slot.transforms[i].Inverse().AsTransform3();
                Vector3 faceNormal;
                // The direction is not scaled to unit length in the node's space, so t measures
                // the same stretch of the world ray in every node. Normalizing it here would make
                // values of best from different nodes incomparable.
                if (!NearestTriangle(vertices, triangles, inverse * origin, inverse.Rotate(direction), best,
                                     faceNormal))
                    continue;
                // Worked out on the world ray, not carried back from the node. It is rewritten at
                // each nearer hit, so the values left at the end belong to the nearest one.
                hit = origin + Scalar(best) * direction;
                normal = slot.transforms[i].Rotate(faceNormal.Normalize());
                result = static_cast<int>(entry.GetIndex());
            }
        }
        return result;
    }

    void Scene::Update(const System::Time&, bool enabled, float x, float y, float maxDistance,
                       const Volume::Frustum& frustum, const Transform& camera, int arg)
    {
        // The range is tested in the positive and then negated, so a NaN coordinate is refused as
        // well as one outside 0 to 1.
        if (!enabled || !(x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f))
            return;
        const Vector3 origin = camera * Vector3();
        // A direction takes the camera's rotation without its position. Its length matters:
        // maxDistance counts in multiples of it.
        const Vector3 direction = camera.Rotate(frustum.GetScreenDirection(x, y));
        Vector3 hit;
        Vector3 normal;
        const int handle = Intersect(origin, direction, Scalar(maxDistance), hit, normal);
        if (handle < 0)
            return;
        const MeshSlot& slot = _grid.Get(static_cast<unsigned>(handle));
        // Nothing here reads the slot once the callback has been entered, and the three vectors it
        // gets are locals of this call.
        if (slot.callback != nullptr)
            slot.callback(slot.userData, slot.value, arg, hit, normal, direction);
    }

    void Scene::Clip(const Transform& view, const Volume::Frustum& frustum, int excludeValue,
                     Collection::Array<ClipInfo>& clips, Collection::Array<Vector3>& positions,
                     Collection::Array<Vector3>& normals)
    {
        // The frustum's eight corners, carried into the world, give the box for the grid query. It
        // is larger than the frustum, so the planes still have to sort out what it returns.
        Vector3 corners[8];
        frustum.GetCorners(corners);
        Box area;
        for (const Vector3& corner : corners)
            area.Extend(view * corner);
        const Volume::Frustum world = frustum * view;

        for (auto entry = _grid.Query(area); entry.IsValid(); entry.Next())
        {
            const MeshSlot& slot = entry.Get();
            if (slot.value == excludeValue)
                continue;
            const int32_t nodes = NodeCount(slot);
            for (int32_t i = 0; i < nodes; ++i)
            {
                const Transform& node = slot.transforms[i];
                // The frustum's planes in the sub-mesh's own space.
                const Volume::Frustum local = world * node.Inverse();
                const Plane* planes = local.GetPlanes();
                const Box bounds = slot.mesh->AABB(i);
                bool outside = false;
                // One plane with the whole box behind it is enough to reject. A box near an edge
                // of the frustum can pass every plane and still lie outside; its triangles are
                // then cut away one by one.
                for (int32_t k = 0; k < Volume::Frustum::PlaneCount && !outside; ++k)
                    outside = planes[k].Distance(FarthestCorner(bounds, planes[k].Normal())) < Scalar();
                if (outside)
                    continue;

                const PickingMesh::SubMesh& subMesh = slot.mesh->GetNode(i);
                ClipInfo info;
                // Taken before any triangle is appended. It counts positions alone, so it indexes
                // the normals too as long as the caller passes both arrays with equal lengths.
                info.first = positions.GetCount();
                info.userData = slot.userData;
                info.value = slot.value;
                info.secondValue = slot.secondValue;
                info.name = subMesh.name;
                // The record is added before its triangles because ClipTriangle raises the count
                // of the last record in clips.
                clips.Add(info);
                for (int32_t k = 0; k < subMesh.triangles.GetCount(); ++k)
                {
                    const PickingMesh::Triangle& triangle = subMesh.triangles[k];
                    const Vector3 corners3[3] = {subMesh.vertices[triangle.vertices[0]],
                                                 subMesh.vertices[triangle.vertices[1]],
                                                 subMesh.vertices[triangle.vertices[2]]};
                    // Positions and normals have separate indices, so triangles that share a
                    // corner point can still have different normals there.
                    const Vector3 normals3[3] = {subMesh.normals[triangle.normals[0]],
                                                 subMesh.normals[triangle.normals[1]],
                                                 subMesh.normals[triangle.normals[2]]};
                    ClipTriangle(planes, corners3, normals3, node, clips, positions, normals);
                }
            }
        }
    }

    int32_t Scene::ClipTriangle(Vector3* corners, Vector3* cornerNormals, int32_t count, const Plane& plane)
    {
        const Vector3 n = plane.Normal();
        const Scalar d = plane.Offset();
        const Scalar zero;
        // The result is built aside: the last edge runs back to corner 0, which must still hold
        // its old value, and a polygon that vanishes has to be left as it was.
        Vector3 kept[ClipPolygonCapacity];
        Vector3 keptNormals[ClipPolygonCapacity];
        int32_t out = 0;
        for (int32_t j = 0; j < count; ++j)
        {
            const int32_t k = (j + 1) % count;
            const Scalar fj = corners[j].Dot(n) - d;
            const Scalar fk = corners[k].Dot(n) - d;
            // A corner exactly on the plane counts as inside. The crossing test below is strict on
            // both sides, so an edge that merely touches the plane does not add the same point
            // twice.
            if (fj >= zero && out < ClipPolygonCapacity)
            {
                kept[out] = corners[j];
                keptNormals[out] = cornerNormals[j];
                ++out;
            }
            if (((fj > zero && fk < zero) || (fj < zero && fk > zero)) && out < ClipPolygonCapacity)
            {
                const Vector3 edge = corners[k] - corners[j];
                // With normal (1, 0, 0) and offset 10, an edge from x = 12 to x = 8 gives t = (10
                // - 12) / -4 = 0.5 and a new corner at x = 10. The ends lie strictly on opposite
                // sides, so the divisor is not zero.
                const Scalar t = (d - n.Dot(corners[j])) / n.Dot(edge);
                kept[out] = corners[j] + t * edge;
                // Blending two unit normals that differ gives a shorter vector, hence the scaling
                // back to unit length.
                keptNormals[out] = (cornerNormals[j] + t * (cornerNormals[k] - cornerNormals[j])).Normalize();
                ++out;
            }
        }
        if (out < 3)
            return 0;
        for (int32_t j = 0; j < out; ++j)
        {
            corners[j] = kept[j];
            cornerNormals[j] = keptNormals[j];
        }
        return out;
    }

    void Scene::ClipTriangle(const Plane* planes, const Vector3* triangle, const Vector3* triangleNormals,
                             const Transform& node, Collection::Array<ClipInfo>& clips,
                             Collection::Array<Vector3>& positions, Collection::Array<Vector3>& normals)
    {
        Vector3 polygon[ClipPolygonCapacity];
        Vector3 polygonNormals[ClipPolygonCapacity];
        int32_t count = 3;
        for (int32_t j = 0; j < count; ++j)
        {
            polygon[j] = triangle[j];
            polygonNormals[j] = triangleNormals[j];
        }
        // Each plane cuts what the one before it left. Nothing is appended until all have been
        // applied, so a triangle that vanishes on the way leaves the output arrays untouched.
        for (int32_t k = 0; k < Volume::Frustum::PlaneCount; ++k)
        {
            count = ClipTriangle(polygon, polygonNormals, count, planes[k]);
            if (count < 3)
                return;
        }
        // A fan from corner 0, each triangle as (0, k + 2, k + 1): the winding of the polygon reversed.
        ClipInfo& info = clips[clips.GetCount() - 1];
        // Five corners give three triangles: (0, 2, 1), (0, 3, 2) and (0, 4, 3). In general a
        // polygon of count corners adds count - 2.
        for (int32_t k = 0; k + 2 < count; ++k)
        {
            const int32_t fan[3] = {0, k + 2, k + 1};
            for (int32_t corner : fan)
            {
                positions.Add(node * polygon[corner]);
                normals.Add(node.Rotate(polygonNormals[corner]));
            }
            ++info.count;
        }
    }
}
