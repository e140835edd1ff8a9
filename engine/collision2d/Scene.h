#pragma once

#include "collision2d/CollisionMesh.h"
#include "collision2d/Surface.h"
#include "math/Scalar.h"
#include "math/Transform2.h"
#include "math/Vector2.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "utility/HashGrid.h"
#include "volume/Box.h"
#include "volume/Circle.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace System
{
    class Time;
}

namespace Collision2D
{
    // Circles moving through a plane of static outlines. Collision meshes are placed with a 2-D transform; moving
    // circles carry a velocity, a collision mask, a surface of their own, a contact and an inside callback and a
    // user pointer. Each update sweeps every circle along its velocity for the elapsed time, stops it at the first
    // contact, slides it along what it touches (at most MaxSweeps sweeps), reports every contact found and reports
    // the mesh areas that contain its centre. Meshes and circles are kept in two hash grids of 8-unit cells; a
    // handle is the element index in its grid and is reused after removal, most recently freed first.
    //
    // Meshes are tested in their own frame: a world point p becomes ((p - offset) . right, (p - offset) . forward)
    // and a direction d becomes (d . right, d . forward), the transform's axes taken as orthonormal. Circles are
    // tested in the world frame.
    //
    // What collides: a circle meets a mesh's collision list when the list has no surface or the list's surface
    // mask shares a bit with the circle's mask; it meets another circle only when that circle has a surface whose
    // mask shares a bit with its own.
    //
    // A handle that is not live is ignored: changes do nothing, reads answer the default value. A mesh without
    // vertices (or a null mesh) gets a handle but is filed in no cell: it is never found and never collides. The
    // scene keeps plain pointers to its meshes; the caller keeps them loaded while they are placed.
    //
    // Callbacks run inside Update. They may add, move and remove circles (their own too) and change velocities and
    // user data; the contact callback may also add and remove meshes, but the inside callback, which runs while the
    // mesh grid is being walked, must not remove meshes. Queries write the grids' stamps: one thread at a time, even
    // for the const ones.
    class QUENDLE_API Scene
    {
    public:
        static constexpr float CellSize = 8.0f;
        // The shortest step and the least sweep advance that count, the extra reach of the embedded test, and the
        // convergence limit of the velocity projection.
        static constexpr float Tolerance = 1e-4f;
        // A contact counts only when the direction of motion meets its normal with a dot product below this.
        static constexpr float ApproachLimit = -0.001f;
        static constexpr int32_t MaxContacts = 8;
        static constexpr int32_t MaxSweeps = 4;
        static constexpr int32_t MaxProjectionPasses = 10;
        // Query boxes are clamped to this on both axes, either way.
        static constexpr float QueryLimit = 1e8f;
        // What Intersect reports as the distance when nothing is hit.
        static constexpr float NoHitDistance = 1e6f;

        // Called for each contact of a sweep: the circle as it was when the sweep began, the contact's point and
        // normal in the world, the circle's velocity, an empty surface pointer (contacts record no surface) and the
        // circle's user data.
        using ContactCallback = void (*)(const Volume::Circle& circle, const Math::Vector2& point,
                                         const Math::Vector2& normal, const Math::Vector2& velocity,
                                         Object::ExternalPtr<Surface> surface, void* userData);
        // Called for each collision list one of whose triangles contains the circle's centre, with the centre in
        // the mesh's frame, the circle's user data and the mesh's user data.
        using InsideCallback = void (*)(const Math::Vector2& point, void* userData, const void* meshUserData);

        // A placed mesh, the value of the mesh grid. The default (a freed entry) has no mesh, a zero transform and
        // the empty bounds.
        struct QUENDLE_API StaticMesh
        {
            const CollisionMesh* mesh = nullptr;  // not owned
            void* userData = nullptr;              // not owned
            Math::Transform2 transform;
            Math::Vector2 boundsMin = Math::Vector2(QueryLimit, QueryLimit);
            Math::Vector2 boundsMax = Math::Vector2(-QueryLimit, -QueryLimit);

            // The world bounds.
            Volume::Box GetAABB() const;
            // A world point or direction in the mesh's frame.
            Math::Vector2 ToMeshFrame(const Math::Vector2& point) const;
            Math::Vector2 ToMeshDirection(const Math::Vector2& direction) const;
        };

        // A moving circle, the value of the circle grid. The default (a freed entry) has centre 0, radius -1 and
        // nothing else.
        struct QUENDLE_API SweptCircle
        {
            Volume::Circle circle;
            Math::Vector2 velocity;        // units per second
            uint32_t mask = 0;             // tested against the masks of surfaces
            uint32_t secondMask = 0;       // kept only
            Object::ExternalPtr<Surface> surface;  // what other circles see; none: they pass through
            ContactCallback contactCallback = nullptr;
            InsideCallback insideCallback = nullptr;
            void* userData = nullptr;

            // The square around the circle.
            Volume::Box GetAABB() const;
        };

        // A contact in the world: its point, its unit normal, the overlap of an embedded contact (0 for a swept
        // one) and the impulse the velocity projection gathered on it.
        struct Contact
        {
            Math::Vector2 point;
            Math::Vector2 normal;
            Math::Scalar depth;
            Math::Scalar impulse;
        };

        // The contacts of one sweep, all at the same sweep distance, time: the length of the sweep until a contact
        // shortens it, 0 once an embedded contact (an overlap at the start) is held.
        struct ContactList
        {
            Contact contacts[MaxContacts];
            Math::Scalar time;
            int32_t count = 0;
            bool embedded = false;  // an embedded contact replaced the list
        };

        // Two empty grids of cell size CellSize.
        Scene();
        Scene(const Scene& other);
        Scene& operator=(const Scene& other);
        ~Scene();

        static void* operator new(std::size_t size) noexcept;
        static void* operator new(std::size_t size, std::align_val_t alignment) noexcept;
        static void operator delete(void* pointer) noexcept;
        static void operator delete(void* pointer, std::align_val_t) noexcept;

        // Places a mesh; the world bounds take in every vertex placed by the transform.
        unsigned AddMesh(const CollisionMesh* mesh, const Math::Transform2& transform, void* userData);
        void RemoveMesh(unsigned handle);
        void SetMeshUserData(unsigned handle, void* userData);

        unsigned AddCircle(const Volume::Circle& circle, const Math::Vector2& velocity,
                           Object::ExternalPtr<Surface> surface, unsigned mask, unsigned secondMask,
                           ContactCallback contactCallback, InsideCallback insideCallback, void* userData);
        void RemoveCircle(unsigned handle);
        // The centre.
        Math::Vector2 GetCirclePosition(unsigned handle) const;
        // Moves the centre, the radius unchanged, and files the circle at its new place.
        void SetCirclePosition(unsigned handle, const Math::Vector2& center);
        void SetCircleVelocity(unsigned handle, const Math::Vector2& velocity);

        // Moves every live circle in increasing handle order (UpdatePosition), then reports the areas containing
        // it (CheckInside). A circle moved earlier in the update is met at its new place by those after it. The
        // circles' velocities are never changed.
        void Update(const System::Time& elapsed);

        // Whether the ray origin + D * direction, D from 0 to maxDistance (in lengths of the direction), meets an
        // edge of a collision list that has no surface or whose surface mask shares a bit with mask. Edges are hit
        // from either side. Without a distance the first edge found answers; with one, distance is the nearest D,
        // or NoHitDistance when nothing is hit.
        bool Intersect(const Math::Vector2& origin, const Math::Vector2& direction, const Math::Scalar& maxDistance,
                       unsigned mask, Math::Scalar* distance) const;

        // The surfaces of the collision lists whose triangles contain the point, one entry per containing triangle
        // (a point on an edge shared by two triangles gives two), and the meshes' user data when userData is given;
        // at most maxCount. Returns the number written.
        int GetSurfaces(const Math::Vector2& point, Object::ExternalPtr<Surface>* surfaces, const void** userData,
                        int maxCount) const;

        const Utility::HashGrid<SweptCircle>& GetCircles() const { return _circles; }
        const Utility::HashGrid<StaticMesh>& GetMeshes() const { return _meshes; }

        // The parts of an update.

        // Sweeps one circle for the elapsed time: up to MaxSweeps sweeps, each stopped at its first contacts, with
        // the step's displacement projected on each sweep's contacts to slide along them.
        void UpdatePosition(const Utility::HashGrid<SweptCircle>::Iterator& circle, const System::Time& elapsed);
        // Finds the first contacts of a sweep of the circle along the unit direction over contacts.time: with the
        // circles and meshes under the sweep's box.
        void Collide(unsigned circle, const Math::Vector2& direction, ContactList& contacts) const;
        static void CollideCircle(const SweptCircle& moving, const SweptCircle& other, const Math::Vector2& direction,
                                  ContactList& contacts);
        // The sweep against one placed mesh's edges, with the centre and direction in the mesh's frame.
        static void CollideMesh(const StaticMesh& placed, const Math::Vector2& center, const Math::Vector2& direction,
                                const Math::Scalar& radius, uint32_t mask, ContactList& contacts);
        // The sweep against the inside of an edge from b to a with normal n; true when the circle meets it within
        // the sweep (the contact may still be refused by AddSweptContact). The frame turns contacts into the world
        // (null: they are in it).
        static bool CollideEdge(const Math::Vector2& a, const Math::Vector2& b, const Math::Vector2& center,
                                const Math::Scalar& radius, const Math::Vector2& normal,
                                const Math::Vector2& direction, const Math::Transform2* frame, ContactList& contacts);
        // The sweep against a corner point.
        static void CollideVertex(const Math::Vector2& point, const Math::Vector2& center, const Math::Scalar& radius,
                                  const Math::Vector2& direction, const Math::Transform2* frame,
                                  ContactList& contacts);
        // A contact met after distance along the sweep: a nearer one replaces the list, an equal one joins it.
        static void AddSweptContact(ContactList& contacts, const Math::Vector2& point, const Math::Vector2& normal,
                                    const Math::Scalar& distance, const Math::Vector2& direction,
                                    const Math::Transform2* frame);
        // An overlap at the start of the sweep: the list's time becomes 0.
        static void AddEmbeddedContact(ContactList& contacts, const Math::Vector2& point, const Math::Vector2& normal,
                                       const Math::Scalar& depth, const Math::Vector2& direction,
                                       const Math::Transform2* frame);
        // The velocity with its parts against the contacts removed; with one embedded contact, push becomes the
        // vector out of the overlap (depth x normal). The contacts' impulses gather what was removed.
        static Math::Vector2 ResolveCollision(const Math::Vector2& velocity, ContactList& contacts,
                                              Math::Vector2& push);
        // Calls the circle's inside callback for each matching collision list of the meshes under its centre whose
        // triangles contain it (the first such triangle of each list).
        void CheckInside(const Utility::HashGrid<SweptCircle>::Iterator& circle) const;
        // Whether the point lies in the triangle, its edges and corners included; a degenerate triangle contains
        // nothing.
        static bool TriangleContains(const Math::Vector2& point, const Math::Vector2& a, const Math::Vector2& b,
                                     const Math::Vector2& c);

    private:
        Utility::HashGrid<SweptCircle> _circles;
        Utility::HashGrid<StaticMesh> _meshes;
    };
}
