/*
 * Moves circles through a plane of other circles and placed meshes, and answers line and point
 * queries against the meshes. Update takes each circle in turn: UpdatePosition sweeps it with
 * Collide, reports the contacts, moves it to the nearest one and lets ResolveCollision bend the
 * step along what was hit, then CheckInside reports the mesh areas around its centre. Both kinds
 * of object live in hash grids that narrow each query by box, so a circle must be refiled whenever
 * its centre changes. Mesh tests run in the mesh's own frame, and StoreContact brings their
 * results back to the world.
 */
#include "collision2d/Scene.h"

#include "system/MemoryAllocator.h"
#include "system/Time.h"

#include <cmath>

namespace Collision2D
{
    using Math::Scalar;
    using Math::Transform2;
    using Math::Vector2;
    using Volume::Box;

    namespace
    {
        // At least 16, and more if the type itself needs it; both forms of operator new use this
        // as their lower bound.
        constexpr int32_t SceneAlignment = alignof(Scene) > 16 ? static_cast<int32_t>(alignof(Scene)) : 16;

        float Dot(const Vector2& a, const Vector2& b) { return a.Dot(b).AsFloat(); }

        // The box from minimum to maximum, clamped to the query limit on both axes.
        Box QueryBox(const Vector2& minimum, const Vector2& maximum)
        {
            // Both corners are clamped, so a box lying wholly beyond the limit shrinks onto the
            // border instead of turning inside out.
            const Scalar lo(-Scene::QueryLimit);
            const Scalar hi(Scene::QueryLimit);
            return Box(Math::Vector3(minimum.Clamp(lo, hi)), Math::Vector3(maximum.Clamp(lo, hi)));
        }

        // Whether something with the surface collides with the mask: always without a surface.
        bool Matches(const Object::ExternalPtr<Surface>& surface, uint32_t mask)
        {
            // One shared bit is enough: a surface mask of 6 matches a mask of 2 but not a mask of
            // 1.
            return surface.IsNull() || (surface->Mask() & mask) != 0;
        }

        // The root of a s^2 + b s + c = 0 at which a sweep first meets what it tests: for a = 0 the linear root
        // (none for b = 0); otherwise none when the discriminant is negative or both roots are negative, else the
        // smaller root that is 0 or more.
        bool SweepRoot(float a, float b, float c, float& s)
        {
            if (a == 0.0f)
            {
                if (b == 0.0f)
                    return false;
                s = -c / b;
                return true;
            }
            // With a = 100, b = -120 and c = 32 the discriminant is 1600 and its root 40, which
            // gives 0.4 and 0.8; the sweep first touches at 0.4. A negative c means it starts
            // within reach: for a positive a the roots then have opposite signs and the larger one
            // is returned.
            const float discriminant = b * b - 4.0f * a * c;
            if (discriminant < 0.0f)
                return false;
            const float root = std::sqrt(discriminant);
            const float first = (-b - root) / (2.0f * a);
            const float second = (-b + root) / (2.0f * a);
            const float smaller = first < second ? first : second;
            const float larger = first < second ? second : first;
            if (larger < 0.0f)
                return false;
            s = smaller >= 0.0f ? smaller : larger;
            return true;
        }

        // The point of the segment from a to b nearest to p; a itself for a segment of zero length.
        Vector2 NearestOnSegment(const Vector2& a, const Vector2& b, const Vector2& p)
        {
            const Vector2 ab = b - a;
            const float lengthSquared = Dot(ab, ab);
            if (lengthSquared == 0.0f)
                return a;
            float t = Dot(p - a, ab) / lengthSquared;
            // Clamping keeps the point on the segment. From (0,0) to (10,0) with p at (12,3), t is
            // 120 / 100 = 1.2, becomes 1, and the end (10,0) is the answer.
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            return a + ab * Scalar(t);
        }

        // A contact's point and normal in the world.
        void StoreContact(Scene::Contact& contact, const Vector2& point, const Vector2& normal, const Scalar& depth,
                          const Transform2* frame)
        {
            // Contacts with a mesh arrive in its frame and are converted here; a null frame means
            // they are in world space already. The normal is only rotated, because the offset must
            // not shift a direction.
            contact.point = frame != nullptr ? *frame * point : point;
            contact.normal = frame != nullptr ? frame->Rotate(normal) : normal;
            contact.depth = depth;
            // ResolveCollision adds up impulses from this zero.
            contact.impulse = Scalar();
        }
    }

    Box Scene::StaticMesh::GetAABB() const { return Box(Math::Vector3(boundsMin), Math::Vector3(boundsMax)); }

    Vector2 Scene::StaticMesh::ToMeshFrame(const Vector2& point) const
    {
        // Undoes the placement by measuring along its two axes, which holds while they are
        // perpendicular and of unit length. With offset (10,0), right (0,1) and forward (-1,0),
        // the world point (10,5) becomes (5,0).
        const Vector2 relative = point - transform.Offset();
        return Vector2(relative.Dot(transform.Right()), relative.Dot(transform.Forward()));
    }

    Vector2 Scene::StaticMesh::ToMeshDirection(const Vector2& direction) const
    {
        // A direction has no position, so the offset is left out.
        return Vector2(direction.Dot(transform.Right()), direction.Dot(transform.Forward()));
    }

    Box Scene::SweptCircle::GetAABB() const
    {
        // Covers the circle where it stands now, not the path of its velocity; Collide builds its
        // own box for a sweep.
        return Box(Math::Vector3(circle.Center() - circle.Radius()), Math::Vector3(circle.Center() + circle.Radius()));
    }

    Scene::Scene() : _circles(CellSize), _meshes(CellSize) {}

    Scene::Scene(const Scene& other) = default;

    Scene& Scene::operator=(const Scene& other) = default;

    Scene::~Scene() {}

    void* Scene::operator new(std::size_t size) noexcept
    {
        // Because this operator is noexcept, a null result makes the new expression yield null
        // without running the constructor.
        return System::MemoryAllocator::MemAlloc(size, SceneAlignment);
    }

    void* Scene::operator new(std::size_t size, std::align_val_t alignment) noexcept
    {
        // A caller may ask for a wider alignment but cannot get less than the scene's own minimum.
        const int32_t wanted = static_cast<int32_t>(alignment);
        return System::MemoryAllocator::MemAlloc(size, wanted > SceneAlignment ? wanted : SceneAlignment);
    }

    void Scene::operator delete(void* pointer) noexcept { System::MemoryAllocator::MemFree(pointer); }

    void Scene::operator delete(void* pointer, std::align_val_t) noexcept { System::MemoryAllocator::MemFree(pointer); }

    unsigned Scene::AddMesh(const CollisionMesh* mesh, const Transform2& transform, void* userData)
    {
        // The bounds are worked out once, here, while the sweeps and queries read the vertices
        // from the mesh each time. Changing the vertices or wanting another placement therefore
        // calls for removing the mesh and adding it again. A null mesh still gets a handle, and
        // the queries pass over it.
        StaticMesh placed;
        placed.mesh = mesh;
        placed.userData = userData;
        placed.transform = transform;
        // Without vertices the bounds stay empty, which the grid files in no cell.
        if (mesh != nullptr)
        {
            const Collection::Array<Vector2>& vertices = mesh->Vertices();
            for (int32_t i = 0; i < vertices.GetCount(); ++i)
            {
                const Vector2 world = transform * vertices[i];
                placed.boundsMin = placed.boundsMin.Min(world);
                placed.boundsMax = placed.boundsMax.Max(world);
            }
        }
        return _meshes.Add(placed);
    }

    void Scene::RemoveMesh(unsigned handle) { _meshes.Remove(handle); }

    void Scene::SetMeshUserData(unsigned handle, void* userData)
    {
        if (_meshes.IsLive(handle))
            _meshes.Get(handle).userData = userData;
    }

    unsigned Scene::AddCircle(const Volume::Circle& circle, const Vector2& velocity, Object::ExternalPtr<Surface> surface,
                              unsigned mask, unsigned secondMask, ContactCallback contactCallback,
                              InsideCallback insideCallback, void* userData)
    {
        // The surface given here is what other circles test when they run into this one; the mask
        // is what this circle tests others with.
        SweptCircle swept;
        swept.circle = circle;
        swept.velocity = velocity;
        swept.mask = mask;
        swept.secondMask = secondMask;
        swept.surface = surface;
        swept.contactCallback = contactCallback;
        swept.insideCallback = insideCallback;
        swept.userData = userData;
        return _circles.Add(swept);
    }

    void Scene::RemoveCircle(unsigned handle) { _circles.Remove(handle); }

    // Unlike the setters this does not check the handle first, so the caller has to pass a live
    // one.
    Vector2 Scene::GetCirclePosition(unsigned handle) const { return _circles.Get(handle).circle.Center(); }

    void Scene::SetCirclePosition(unsigned handle, const Vector2& center)
    {
        if (!_circles.IsLive(handle))
            return;
        // The centre is set outright, with no sweep and no contact callback. The grid must be told
        // afterwards, or queries would go on finding the circle by its old box.
        _circles.Get(handle).circle.Center() = center;
        _circles.Update(handle);
    }

    void Scene::SetCircleVelocity(unsigned handle, const Vector2& velocity)
    {
        // The velocity is no part of the circle's box, so the grid needs no update.
        if (_circles.IsLive(handle))
            _circles.Get(handle).velocity = velocity;
    }

    void Scene::Update(const System::Time& elapsed)
    {
        for (Utility::HashGrid<SweptCircle>::Iterator it = _circles.Begin(); it.IsValid(); it.Next())
        {
            // Circles move one after another, so a later circle meets the earlier ones at their
            // new places.
            UpdatePosition(it, elapsed);
            // A contact callback may have removed the circle.
            if (_circles.IsLive(it.GetIndex()))
                CheckInside(it);
        }
    }

    void Scene::UpdatePosition(const Utility::HashGrid<SweptCircle>::Iterator& circle, const System::Time& elapsed)
    {
        const unsigned handle = circle.GetIndex();
        // The whole step's displacement, projected on the contacts of each sweep.
        Vector2 step = circle.Get().velocity * Scalar(elapsed.AsSeconds());
        Scalar length;
        Vector2 direction = step.Normalize(length);
        // A step this short is dropped whole: the circle does not move and no contact is reported.
        // CheckInside still runs.
        if (length.AsFloat() < Tolerance)
            return;

        // Holds the contacts that stopped the last sweep, for use when the next one cannot move at
        // all.
        ContactList previous;
        for (int32_t sweep = 0; sweep < MaxSweeps && length.AsFloat() > Tolerance; ++sweep)
        {
            ContactList contacts;
            // Despite its name, time is a distance along the direction. It starts as the full
            // length of the sweep and shrinks to that of the nearest contact.
            contacts.time = length;
            Collide(handle, direction, contacts);

            // The callbacks get copies: they may move the circle, or remove it.
            const SweptCircle reported = circle.Get();
            if (reported.contactCallback != nullptr)
            {
                // Runs before the move below, so the reported circle is still at the start of this
                // sweep. One update can report several times, once for each contact of each sweep.
                for (int32_t k = 0; k < contacts.count; ++k)
                    reported.contactCallback(reported.circle, contacts.contacts[k].point, contacts.contacts[k].normal,
                                             reported.velocity, Object::ExternalPtr<Surface>(), reported.userData);
            }
            if (!_circles.IsLive(handle))
                return;

            if (contacts.time.AsFloat() > Tolerance)
            {
                // Fetched anew after the callbacks, so if one of them set another position, the
                // move starts from there.
                SweptCircle& moving = _circles.Get(handle);
                moving.circle.Center() += direction * contacts.time;
                length -= contacts.time;
                // Taken before ResolveCollision writes its impulses, so contacts carried into a
                // later sweep start from zero again.
                previous = contacts;
                _circles.Update(handle);
            }
            else
            {
                // Blocked at once: what stopped the sweep before still holds.
                for (int32_t k = 0; k < previous.count && contacts.count < MaxContacts; ++k)
                    contacts.contacts[contacts.count++] = previous.contacts[k];
                previous = contacts;
            }
            // No contact means that the whole length was free and the circle has arrived.
            if (!(length.AsFloat() > Tolerance) || contacts.count == 0)
                return;

            // The projected whole step replaces what was left of it.
            Vector2 push;
            // For a step of (3,-4) onto a floor with normal (0,1) the result is (3,0), so the next
            // sweep is 3 long. If the circle had already gone 2 of its 5, projecting just the rest
            // would give 1.8.
            step = ResolveCollision(step, contacts, push);
            direction = step.Normalize(length);
        }
    }

    void Scene::Collide(unsigned handle, const Vector2& direction, ContactList& contacts) const
    {
        const SweptCircle& circle = _circles.Get(handle);
        const Vector2& center = circle.circle.Center();
        const Scalar& radius = circle.circle.Radius();
        const Vector2 end = center + direction * contacts.time;
        // The box spans the circle at both ends of the sweep. Contacts found on the way can only
        // shorten the sweep, so the box stays large enough.
        const Box area = QueryBox(center.Min(end) - radius, center.Max(end) + radius);

        for (auto it = _circles.Query(area); it.IsValid(); it.Next())
        {
            const SweptCircle& other = it.Get();
            // Here a circle without a surface is not hit, whereas a mesh list without one collides
            // with everything. The moving circle's own surface plays no part, so one circle can
            // collide with another that passes freely through it.
            if (it.GetIndex() != handle && other.surface.IsValid() && (other.surface->Mask() & circle.mask) != 0)
                CollideCircle(circle, other, direction, contacts);
        }
        for (auto it = _meshes.Query(area); it.IsValid(); it.Next())
        {
            const StaticMesh& placed = it.Get();
            // Centre and direction go into the mesh frame together, and distances found there are
            // compared directly with those of other objects. That needs a placement that does not
            // scale.
            CollideMesh(placed, placed.ToMeshFrame(center), placed.ToMeshDirection(direction), radius, circle.mask,
                        contacts);
        }
    }

    void Scene::CollideCircle(const SweptCircle& moving, const SweptCircle& other, const Vector2& direction,
                              ContactList& contacts)
    {
        // The other circle is taken as standing still for this sweep; its velocity is not looked
        // at. That reduces the test to a point moving towards a circle of both radii added
        // together.
        const Vector2& center = moving.circle.Center();
        const float radius = moving.circle.Radius().AsFloat();
        const Vector2 sweep = direction * contacts.time;
        const Vector2 apart = center - other.circle.Center();
        // A sweep already cut to zero length gives zero here and goes on, so that further overlaps
        // can still join an embedded contact.
        if (Dot(sweep, apart) > 0.0f)
            return;  // moving apart

        const float reach = radius + other.circle.Radius().AsFloat();
        const float distanceSquared = Dot(apart, apart);
        if (distanceSquared <= reach * reach)
        {
            // Overlapping already. Circles on the same centre have no direction between them (a zero normal) and
            // never meet.
            Scalar distance;
            const Vector2 normal = apart.Normalize(distance);
            // The depth is how far the circles overlap: radii 1 and 2 with centres 2.5 apart give
            // 0.5. The point lies on the moving circle's rim, towards the other one.
            AddEmbeddedContact(contacts, center - normal * Scalar(radius), normal, Scalar(reach) - distance,
                               direction, nullptr);
            return;
        }

        float s;
        // The root is a fraction of the sweep left, so above 1 lies beyond its end. For a sweep of
        // 10, a reach of 2 and centres 6 apart straight ahead it is 0.4, a distance of 4, which
        // leaves the centres exactly 2 apart.
        if (!SweepRoot(Dot(sweep, sweep), 2.0f * Dot(sweep, apart), distanceSquared - reach * reach, s) || s > 1.0f)
            return;
        const Scalar t = Scalar(s) * contacts.time;
        const Vector2 met = center + direction * t;
        const Vector2 normal = (met - other.circle.Center()).Normalize();
        if (Dot(direction, normal) >= ApproachLimit || t > contacts.time)
            return;
        AddSweptContact(contacts, met - normal * Scalar(radius), normal, t, direction, nullptr);
    }

    void Scene::CollideMesh(const StaticMesh& placed, const Vector2& center, const Vector2& direction,
                            const Scalar& radius, uint32_t mask, ContactList& contacts)
    {
        const CollisionMesh* mesh = placed.mesh;
        if (mesh == nullptr)
            return;
        const float r = radius.AsFloat();
        // The small margin makes a circle resting just clear of an edge count as touching it. The
        // depth of such a contact is then slightly negative.
        const float reach = r + Tolerance;
        const Collection::Array<Vector2>& vertices = mesh->Vertices();
        const Collection::Array<Vector2>& normals = mesh->Normals();
        for (int32_t list = 0; list < mesh->GetCollisionListCount(); ++list)
        {
            if (!Matches(mesh->GetSurface(list), mask))
                continue;
            const Collection::Array<CollisionMesh::Edge>& edges = mesh->Edges(list);
            for (int32_t i = 0; i < edges.GetCount(); ++i)
            {
                const CollisionMesh::Edge& edge = edges[i];
                const Vector2& a = vertices[edge.first];
                const Vector2& b = vertices[edge.second];
                const Vector2& n = normals[edge.normal];
                // Moving away from the edge's front.
                if (Dot(direction, n) > 0.0f)
                    continue;
                // The centre's signed distance from the edge's line: far behind it, nothing.
                const float m = Dot(center, n) - Dot(a, n);
                // Edges work from one side, yet a centre that has slipped behind the line by up to
                // the radius is still caught. With radius 1, a centre 0.5 behind is tested and one
                // 1.5 behind is not.
                if (m < -r)
                    continue;
                if (m < reach)
                {
                    // Near the line and overlapping the segment: an embedded contact, unless moving out of it. Near
                    // the line but clear of the segment (beyond an end), the sweep goes on to the edge and corners.
                    const Vector2 nearest = NearestOnSegment(a, b, center);
                    const Vector2 away = center - nearest;
                    if (Dot(away, away) < reach * reach)
                    {
                        Scalar distance;
                        // This normal runs from the nearest point to the centre, so past an end or
                        // behind the line it differs from the edge's own.
                        const Vector2 normal = away.Normalize(distance);
                        AddEmbeddedContact(contacts, nearest, normal, radius - distance, direction, &placed.transform);
                        // The edge is finished even if AddEmbeddedContact refused the contact, so
                        // a circle moving out of it is not stopped by its corners.
                        continue;
                    }
                }
                // The corners matter when the circle misses the segment itself, for example when
                // it passes just beyond an end.
                if (CollideEdge(a, b, center, radius, n, direction, &placed.transform, contacts))
                    continue;
                // Corners are tested only where the mesh flags them, so the edges that share a
                // vertex need not each report it.
                if ((edge.corners & CollisionMesh::FirstCorner) != 0)
                    CollideVertex(a, center, radius, direction, &placed.transform, contacts);
                if ((edge.corners & CollisionMesh::SecondCorner) != 0)
                    CollideVertex(b, center, radius, direction, &placed.transform, contacts);
            }
        }
    }

    bool Scene::CollideEdge(const Vector2& a, const Vector2& b, const Vector2& center, const Scalar& radius,
                            const Vector2& normal, const Vector2& direction, const Transform2* frame,
                            ContactList& contacts)
    {
        // Runs from b to a, so the position u below is 0 at b and 1 at a.
        const Vector2 f = a - b;
        const float lengthSquared = Dot(f, f);
        // A segment without length has no line to sweep against; returning false leaves it to its
        // corners.
        if (lengthSquared == 0.0f)
            return false;
        const Vector2 sweep = direction * contacts.time;
        // Splitting the sweep into a part along the line and a part across it leaves a simple
        // question: when does the distance from the line equal the radius? A sweep parallel to the
        // line has no part across and finds no root.
        const float along = Dot(sweep, f);
        // The sweep across the line, and the centre's offset from the line.
        const Vector2 across = sweep - f * Scalar(along / lengthSquared);
        const Vector2 fromB = center - b;
        const float r0 = Dot(fromB, f);
        const Vector2 offset = fromB - f * Scalar(r0 / lengthSquared);
        const float r = radius.AsFloat();
        float s;
        if (!SweepRoot(Dot(across, across), 2.0f * Dot(offset, across), Dot(offset, offset) - r * r, s) || s > 1.0f)
            return false;
        // Where on the segment the centre stands at that moment. With b (0,0), a (10,0), centre
        // (2,3), radius 1 and sweep (4,-4), s is 0.5 and u is (40 * 0.5 + 20) / 100 = 0.4, so the
        // contact is at (4,0).
        const float u = (along * s + r0) / lengthSquared;
        if (u < 0.0f || u > 1.0f)
            return false;
        AddSweptContact(contacts, b + f * Scalar(u), normal, Scalar(s) * contacts.time, direction, frame);
        // True tells that the segment was met, even when AddSweptContact turned the contact down
        // for its angle.
        return true;
    }

    void Scene::CollideVertex(const Vector2& point, const Vector2& center, const Scalar& radius,
                              const Vector2& direction, const Transform2* frame, ContactList& contacts)
    {
        const Vector2 k = center - point;
        const float distanceSquared = Dot(k, k);
        const float r = radius.AsFloat();
        if (distanceSquared <= r * r)
            return;  // the point lies inside the circle already
        // How far along the unit direction the centre comes nearest to the point.
        const float closest = -Dot(direction, k);
        if (closest < 0.0f)
            return;  // moving away
        const float miss = distanceSquared - closest * closest;
        if (miss > r * r)
            return;  // passing by
        // Steps back from the nearest approach to the first touch. For a centre at (0,0) moving
        // along (1,0), a point at (5,3) and radius 5, closest is 5 and miss is 9, so t = 5 - 4 =
        // 1. The check on miss keeps the root's argument from going negative.
        const float t = closest - std::sqrt(r * r - miss);
        if (t > contacts.time.AsFloat())
            return;
        const Vector2 normal = (center + direction * Scalar(t) - point).Normalize();
        AddSweptContact(contacts, point, normal, Scalar(t), direction, frame);
    }

    void Scene::AddSweptContact(ContactList& contacts, const Vector2& point, const Vector2& normal,
                                const Scalar& distance, const Vector2& direction, const Transform2* frame)
    {
        // Contacts that the direction does not run into firmly enough are refused. Direction and
        // normal must be in the same frame, which is why the conversion waits for StoreContact.
        if (Dot(direction, normal) >= ApproachLimit)
            return;
        if (distance > contacts.time)
            return;
        // A nearer contact replaces the ones held; one at the same distance joins them.
        if (distance < contacts.time)
        {
            // Lowering the time also shortens all later tests of this sweep. Starting from 10,
            // distances 5, 3, 3 and 4 end with a time of 3 and two contacts.
            contacts.time = distance;
            contacts.count = 0;
        }
        // When the list is full, further contacts at the same distance are dropped and the earlier
        // ones stay.
        if (contacts.count >= MaxContacts)
            return;
        StoreContact(contacts.contacts[contacts.count++], point, normal, Scalar(), frame);
    }

    void Scene::AddEmbeddedContact(ContactList& contacts, const Vector2& point, const Vector2& normal,
                                   const Scalar& depth, const Vector2& direction, const Transform2* frame)
    {
        if (Dot(direction, normal) >= ApproachLimit)
            return;
        // The first overlap cuts the sweep to nothing and throws out contacts that lay further on.
        // Later overlaps find the time at zero and join it.
        if (contacts.time > Scalar())
        {
            contacts.time = Scalar();
            contacts.embedded = true;
            contacts.count = 0;
        }
        if (contacts.count >= MaxContacts)
            return;
        StoreContact(contacts.contacts[contacts.count++], point, normal, depth, frame);
    }

    Vector2 Scene::ResolveCollision(const Vector2& velocity, ContactList& contacts, Vector2& push)
    {
        if (contacts.count == 0)
            return velocity;
        if (contacts.count == 1)
        {
            const Contact& contact = contacts.contacts[0];
            if (contacts.embedded)
                push = contact.normal * contact.depth;
            // Takes away the part of the motion along the normal and keeps the sliding part, so
            // (3,-4) against (0,1) becomes (3,0).
            return velocity - contact.normal * velocity.Dot(contact.normal);
        }
        // Impulses gathered pass by pass, none of them negative, until a pass changes none by more than the
        // tolerance.
        Vector2 result = velocity;
        // Correcting for one contact can push the result into another, hence the repeated passes;
        // the fixed limit ends the loop even if they do not settle.
        for (int32_t pass = 0; pass < MaxProjectionPasses; ++pass)
        {
            bool changed = false;
            for (int32_t k = 0; k < contacts.count; ++k)
            {
                Contact& contact = contacts.contacts[k];
                const float impulse = contact.impulse.AsFloat();
                // The total impulse is kept at zero or more, not each change, so a later pass can
                // take back what an earlier one gave too much. For (-3,-4) against (0,1) and (1,0)
                // the impulses become 4 and 3, the result is (0,0), and the second pass changes
                // nothing.
                const float wanted = impulse - Dot(result, contact.normal);
                const float next = wanted > 0.0f ? wanted : 0.0f;
                result = result + contact.normal * Scalar(next - impulse);
                contact.impulse = Scalar(next);
                if (std::fabs(next - impulse) > Tolerance)
                    changed = true;
            }
            if (!changed)
                break;
        }
        return result;
    }

    void Scene::CheckInside(const Utility::HashGrid<SweptCircle>::Iterator& circle) const
    {
        const SweptCircle& swept = circle.Get();
        // Everything needed from the circle is copied before the first call, because a callback
        // may move or remove it. The remaining meshes are then still tested against the centre as
        // it was.
        const InsideCallback callback = swept.insideCallback;
        if (callback == nullptr)
            return;
        const Vector2 center = swept.circle.Center();
        const uint32_t mask = swept.mask;
        void* const userData = swept.userData;

        for (auto it = _meshes.Query(QueryBox(center, center)); it.IsValid(); it.Next())
        {
            const StaticMesh& placed = it.Get();
            const CollisionMesh* mesh = placed.mesh;
            const void* const meshUserData = placed.userData;
            if (mesh == nullptr)
                continue;
            const Vector2 local = placed.ToMeshFrame(center);
            const Collection::Array<Vector2>& vertices = mesh->Vertices();
            for (int32_t list = 0; list < mesh->GetCollisionListCount(); ++list)
            {
                if (!Matches(mesh->GetSurface(list), mask))
                    continue;
                const Collection::Array<CollisionMesh::Triangle>& triangles = mesh->Triangles(list);
                for (int32_t i = 0; i < triangles.GetCount(); ++i)
                {
                    const uint16_t* corners = triangles[i].vertices;
                    if (TriangleContains(local, vertices[corners[0]], vertices[corners[1]], vertices[corners[2]]))
                    {
                        callback(local, userData, meshUserData);
                        // One triangle is enough for a list, so each list reports at most once. A
                        // mesh whose lists overlap at this point still reports once for each of
                        // them.
                        break;
                    }
                }
            }
        }
    }

    bool Scene::TriangleContains(const Vector2& point, const Vector2& a, const Vector2& b, const Vector2& c)
    {
        const Vector2 e0 = b - a;
        const Vector2 e1 = c - a;
        const Vector2 w = point - a;
        const float d00 = Dot(e0, e0);
        const float d11 = Dot(e1, e1);
        const float d01 = Dot(e0, e1);
        // Zero for a triangle without area, which contains nothing and would otherwise divide by
        // zero.
        const float denominator = d00 * d11 - d01 * d01;
        if (denominator == 0.0f)
            return false;
        const float e0w = Dot(e0, w);
        const float e1w = Dot(e1, w);
        const float u = (d00 * e1w - e0w * d01) / denominator;
        const float v = (e0w * d11 - e1w * d01) / denominator;
        const float rest = 1.0f - u - v;
        // The three weights add up to 1, and the point is inside when none is negative, so points
        // on a side count and the winding does not matter. For (0,0), (4,0), (0,4) and the point
        // (1,2), u is 0.5, v is 0.25 and the rest is 0.25.
        return u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f && rest >= 0.0f && rest <= 1.0f;
    }

    bool Scene::Intersect(const Vector2& origin, const Vector2& direction, const Scalar& maxDistance, unsigned mask,
                          Scalar* distance) const
    {
        if (distance != nullptr)
            *distance = Scalar(NoHitDistance);
        // Distances count in lengths of the direction, which is not normalized here; pass a unit
        // vector to get them in world units. Only meshes are tested, not circles.
        const Vector2 end = origin + direction * maxDistance;
        const float limit = maxDistance.AsFloat();
        bool found = false;
        float nearest = 0.0f;
        for (auto it = _meshes.Query(QueryBox(origin.Min(end), origin.Max(end))); it.IsValid(); it.Next())
        {
            const StaticMesh& placed = it.Get();
            const CollisionMesh* mesh = placed.mesh;
            if (mesh == nullptr)
                continue;
            const Vector2 o = placed.ToMeshFrame(origin);
            const Vector2 t = placed.ToMeshDirection(direction);
            const Collection::Array<Vector2>& vertices = mesh->Vertices();
            const Collection::Array<Vector2>& normals = mesh->Normals();
            for (int32_t list = 0; list < mesh->GetCollisionListCount(); ++list)
            {
                if (!Matches(mesh->GetSurface(list), mask))
                    continue;
                const Collection::Array<CollisionMesh::Edge>& edges = mesh->Edges(list);
                for (int32_t i = 0; i < edges.GetCount(); ++i)
                {
                    const Vector2& a = vertices[edges[i].first];
                    const Vector2& b = vertices[edges[i].second];
                    const Vector2& n = normals[edges[i].normal];
                    const float facing = Dot(t, n);
                    // A line parallel to the edge has no single crossing, and the division below
                    // would fail. Either sign passes, so edges are hit from both sides.
                    if (facing == 0.0f)
                        continue;
                    // From (2,6) going (0,-1) towards an edge on y = 0 with normal (0,1), this is
                    // (0 - 6) / -1 = 6.
                    const float d = (Dot(n, a) - Dot(n, o)) / facing;
                    if (d < 0.0f || d > limit)
                        continue;
                    Scalar length;
                    const Vector2 e = (b - a).Normalize(length);
                    // The crossing's position measured from a along the edge; it has to fall
                    // between 0 and the edge's length.
                    const float along = Dot(o + t * Scalar(d) - a, e);
                    if (!(along >= 0.0f && along <= length.AsFloat()))
                        continue;
                    // A caller who passes no distance only asks whether anything is in the way, so
                    // the first hit settles it.
                    if (distance == nullptr)
                        return true;
                    if (!found || d < nearest)
                        nearest = d;
                    found = true;
                }
            }
        }
        // The pointer is not null here, since a hit without one has already returned.
        if (found)
            *distance = Scalar(nearest);
        return found;
    }

    int Scene::GetSurfaces(const Vector2& point, Object::ExternalPtr<Surface>* surfaces, const void** userData,
                           int maxCount) const
    {
        int count = 0;
        // Both arrays need room for maxCount entries, though userData may be null. With no room
        // nothing is written.
        if (maxCount <= 0)
            return 0;
        for (auto it = _meshes.Query(QueryBox(point, point)); it.IsValid(); it.Next())
        {
            const StaticMesh& placed = it.Get();
            const CollisionMesh* mesh = placed.mesh;
            if (mesh == nullptr)
                continue;
            const Vector2 local = placed.ToMeshFrame(point);
            const Collection::Array<Vector2>& vertices = mesh->Vertices();
            for (int32_t list = 0; list < mesh->GetCollisionListCount(); ++list)
            {
                const Collection::Array<CollisionMesh::Triangle>& triangles = mesh->Triangles(list);
                for (int32_t i = 0; i < triangles.GetCount(); ++i)
                {
                    const uint16_t* corners = triangles[i].vertices;
                    if (!TriangleContains(local, vertices[corners[0]], vertices[corners[1]], vertices[corners[2]]))
                        continue;
                    // No mask is applied, and the entry can be a null surface if the list has
                    // none. Each containing triangle adds an entry, so a point on the side shared
                    // by two triangles yields the same surface twice.
                    surfaces[count] = mesh->GetSurface(list);
                    if (userData != nullptr)
                        userData[count] = placed.userData;
                    if (++count == maxCount)
                        return count;
                }
            }
        }
        return count;
    }
}
