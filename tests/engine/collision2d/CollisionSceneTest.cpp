/*
 * Drives a Scene through updates and compares positions, contacts and area reports with numbers
 * worked out by hand. A circle is swept along its step, stopped at the nearest contacts, has its
 * displacement projected on them and is swept again, four times at most; then the inside callback
 * reports areas under its centre. Callbacks are plain functions, so they record into globals that
 * the fixture and the case loops clear. Surfaces must be cached before a mesh naming them is
 * placed, and the fixture keeps the meshes alive longer than the scenes.
 */
#include "BitDigest.h"
#include "collision2d/CollisionMesh.h"
#include "collision2d/Scene.h"
#include "collision2d/Surface.h"
#include "engine/collision2d/CollisionFixture.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace CollisionFixture;
using Collision2D::CollisionMesh;
using Collision2D::Scene;
using Collision2D::Surface;
using Math::Scalar;
using Math::Transform2;
using Math::Vector2;

namespace
{
    // A million microseconds. Displacement over an update then equals the velocity, so the
    // expected ends in the tables can be read off directly.
    const System::Time OneSecond(static_cast<int64_t>(1000000));

    // What the contact and inside callbacks were handed, in order.
    struct ContactSeen
    {
        Vector2 center;
        float radius;
        Vector2 point, normal, velocity;
        // A flag and not the pointer itself, as the records outlive the test's cached surfaces and
        // must not hold on to them.
        bool surfaceEmpty;
        void* userData;
    };
    struct InsideSeen
    {
        Vector2 point;
        void* userData;
        const void* meshUserData;
    };
    // Globals because the callbacks carry no state but the user data, which is itself under test.
    // Loops over cases have to clear what they count.
    std::vector<ContactSeen> contactsSeen;
    std::vector<InsideSeen> insidesSeen;

    void RecordContact(const Volume::Circle& circle, const Vector2& point, const Vector2& normal,
                       const Vector2& velocity, Object::ExternalPtr<Surface> surface, void* userData)
    {
        contactsSeen.push_back(
            ContactSeen{circle.Center(), circle.Radius().AsFloat(), point, normal, velocity, surface.IsNull(), userData});
    }

    void RecordInside(const Vector2& point, void* userData, const void* meshUserData)
    {
        insidesSeen.push_back(InsideSeen{point, userData, meshUserData});
    }

    void ExpectNear(const Vector2& expected, const Vector2& actual, float tolerance = 1e-4f)
    {
        EXPECT_NEAR(expected.AsFloat2()[0], actual.AsFloat2()[0], tolerance) << "x";
        EXPECT_NEAR(expected.AsFloat2()[1], actual.AsFloat2()[1], tolerance) << "y";
    }

    // The normal is taken as given and not worked out from a and b; the caller has to hand in a
    // unit vector across the edge.
    MeshDescription Wall(const Vector2& a, const Vector2& b, const Vector2& n, uint16_t corners = 0)
    {
        return MeshDescription().Edge(a, b, n, corners);
    }

    // A long wall on x = x facing -x.
    MeshDescription WallAt(float x) { return Wall(Vector2(x, -100.0f), Vector2(x, 100.0f), Vector2(-1.0f, 0.0f)); }

    // Scenes with meshes of the test's own and surfaces in the cache; every callback is recorded.
    struct CollisionScene : CachedSurfaces
    {
        // The scene is handed raw pointers. Meshes owned one by one keep their addresses while the
        // vector grows, and as a member of the fixture it outlives the scenes that are locals of a
        // test.
        std::vector<std::unique_ptr<CollisionMesh>> meshes;

        void SetUp() override
        {
            CachedSurfaces::SetUp();
            contactsSeen.clear();
            insidesSeen.clear();
        }

        const CollisionMesh* MeshOf(const MeshDescription& description)
        {
            meshes.emplace_back(new CollisionMesh());
            Make(*meshes.back(), description);
            return meshes.back().get();
        }

        unsigned Place(Scene& scene, const MeshDescription& description,
                       const Transform2& transform = Transform2::Identity(), void* userData = nullptr)
        {
            return scene.AddMesh(MeshOf(description), transform, userData);
        }

        Object::ExternalPtr<Surface> SurfaceWithMask(const wchar_t* name, uint32_t mask)
        {
            return Object::ExternalPtr<Surface>(AddSurface(name, mask));
        }

        // The mask says what this circle meets, the surface says which others meet it. With the
        // default empty surface other circles pass through this one.
        static unsigned AddMover(Scene& scene, const Vector2& center, const Vector2& velocity, float radius = 1.0f,
                                 uint32_t mask = 1, Object::ExternalPtr<Surface> surface = {},
                                 void* userData = nullptr)
        {
            return scene.AddCircle(Volume::Circle(center, Scalar(radius)), velocity, surface, mask, 0, RecordContact,
                                   RecordInside, userData);
        }
    };

    // Folds the raw bits of floats into one value.
    class Digest : public BitDigest
    {
    public:
        void Add(float value) { BitDigest::Add(value); }
        // Takes the two coordinates, so whatever else the vector stores has no part in the digest.
        void Add(const Vector2& value) { AddArray(value.AsFloat2(), 2); }
    };
}

TEST_F(CollisionScene, ACircleStopsAtItsFirstContactAndSlidesAlongIt)
{
    // With radius 1 and the wall at x = 5 the centre stops at x = 4. In the oblique case the
    // circle reaches (4, 4) after 40 percent of its step, and the slide then takes the full
    // projected step (0, 10), not the remaining 60 percent of it, so it ends at (4, 14). A circle
    // that starts overlapping keeps its x of 4.5; the overlap is not undone.
    const struct
    {
        const char* what;
        Vector2 start, velocity, end;
        int contacts;
        Vector2 point;  // of the first contact, whose normal is the wall's
    } cases[] = {
        {"head-on", Vector2(0, 0), Vector2(10, 0), Vector2(4, 0), 1, Vector2(5, 0)},
        {"obliquely: stopped, then carried along by the projected step", Vector2(0, 0), Vector2(10, 10),
         Vector2(4, 14), 1, Vector2(5, 4)},
        {"reaching the wall exactly at the end of the step", Vector2(0, 0), Vector2(4, 0), Vector2(4, 0), 1,
         Vector2(5, 0)},
        {"short of the wall", Vector2(0, 0), Vector2(3, 0), Vector2(3, 0), 0, {}},
        {"a step below the tolerance", Vector2(0, 0), Vector2(0.00005f, 0), Vector2(0, 0), 0, {}},
        {"overlapping and moving in: no advance, then a slide", Vector2(4.5f, 0), Vector2(10, 10),
         Vector2(4.5f, 10), 1, Vector2(5, 0)},
        {"overlapping and moving straight in", Vector2(4.5f, 0), Vector2(10, 0), Vector2(4.5f, 0), 1,
         Vector2(5, 0)},
        {"touching and moving along", Vector2(4, 0), Vector2(0, 10), Vector2(4, 10), 0, {}},
        {"moving away", Vector2(0, 0), Vector2(-10, 0), Vector2(-10, 0), 0, {}},
        {"from behind: a wall has one side", Vector2(7, 0), Vector2(-10, 0), Vector2(-3, 0), 0, {}},
        {"overlapping from behind", Vector2(5.5f, 0), Vector2(-10, 0), Vector2(-4.5f, 0), 0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        contactsSeen.clear();
        Scene scene;
        Place(scene, WallAt(5.0f));
        int user = 0;
        const unsigned handle = AddMover(scene, c.start, c.velocity, 1.0f, 1, {}, &user);
        scene.Update(OneSecond);
        ExpectNear(c.end, scene.GetCirclePosition(handle));
        ASSERT_EQ(static_cast<size_t>(c.contacts), contactsSeen.size());
        if (c.contacts == 0)
            continue;
        // The circle as the sweep began, the contact in the world, the circle's own velocity, no surface.
        const ContactSeen& seen = contactsSeen[0];
        ExpectNear(c.start, seen.center);
        EXPECT_EQ(1.0f, seen.radius);
        ExpectNear(c.point, seen.point);
        ExpectNear(Vector2(-1, 0), seen.normal);
        // Exact comparison: the callback gets the velocity as it was set, not the projected
        // displacement.
        EXPECT_EQ(c.velocity, seen.velocity);
        EXPECT_TRUE(seen.surfaceEmpty);
        EXPECT_EQ(&user, seen.userData);
        // The scene never changes a velocity.
        EXPECT_EQ(c.velocity, scene.GetCircles().Get(handle).velocity);
    }
}

TEST_F(CollisionScene, TheNearestContactsOfASweepAreKeptUpToEight)
{
    // The sweep keeps the contacts at the smallest distance found so far. With walls at 5 and 3
    // the centre stops at 3 - 1 = 2 in either order, with one contact; equal distances are
    // collected until eight are held, and a ninth is dropped without changing where the circle
    // stops.
    const struct
    {
        const char* what;
        std::vector<float> walls;
        size_t contacts;
        float endX;
    } cases[] = {
        {"a nearer wall replaces a farther one", {5.0f, 3.0f}, 1, 2.0f},
        {"and a farther one found later is ignored", {3.0f, 5.0f}, 1, 2.0f},
        {"walls at the same distance add up", {5.0f, 5.0f, 5.0f}, 3, 4.0f},
        {"nine at the same distance: the first eight stay", {5, 5, 5, 5, 5, 5, 5, 5, 5}, 8, 4.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        contactsSeen.clear();
        // All walls in one list of one mesh, in the given order.
        MeshDescription walls;
        for (float x : c.walls)
            walls.Edge(Vector2(x, -100.0f), Vector2(x, 100.0f), Vector2(-1.0f, 0.0f));
        Scene scene;
        Place(scene, walls);
        const unsigned handle = AddMover(scene, Vector2(0, 0), Vector2(10, 0));
        scene.Update(OneSecond);
        ExpectNear(Vector2(c.endX, 0), scene.GetCirclePosition(handle));
        EXPECT_EQ(c.contacts, contactsSeen.size());
        // The steps are head-on, so the projection leaves nothing and the contacts seen all belong
        // to one sweep, one radius ahead of the end.
        for (const ContactSeen& seen : contactsSeen)
            ExpectNear(Vector2(c.endX + 1.0f, 0), seen.point);
    }
}

TEST_F(CollisionScene, CornersAreTestedOnlyWhereFlaggedAndOnlyWhenTheEdgeWasMissed)
{
    // A short edge from a = (5, -1) to b = (5, 1) facing -x. The circle passes beside one of its ends, comes down
    // the edge's line onto b, or meets the edge level with b, where the corner would be met at the same distance as
    // the edge.
    const float side = std::sqrt(0.75f);
    const uint16_t first = CollisionMesh::FirstCorner;
    const uint16_t second = CollisionMesh::SecondCorner;
    const Vector2 right(10, 0);
    const Vector2 down(0, -10);
    // Passing b at (5, 1) with the centre at y = 1.5, the corner is 0.5 off the path, so contact
    // comes when the centre is sqrt(1 - 0.25) = 0.866 before it, and the normal from corner to
    // centre is (-0.866, 0.5). Coming down at x = 4.5 swaps the two parts.
    const struct
    {
        const char* what;
        Vector2 start, velocity;
        uint16_t corners;
        size_t contacts;
        Vector2 point, normal;
    } cases[] = {
        {"past b, no flags", Vector2(0, 1.5f), right, 0, 0, {}, {}},
        {"past b, only a flagged", Vector2(0, 1.5f), right, first, 0, {}, {}},
        {"past b, b flagged", Vector2(0, 1.5f), right, second, 1, Vector2(5, 1), Vector2(-side, 0.5f)},
        {"past a, a flagged", Vector2(0, -1.5f), right, first, 1, Vector2(5, -1), Vector2(-side, -0.5f)},
        {"past a, only b flagged", Vector2(0, -1.5f), right, second, 0, {}, {}},
        {"down the edge's line onto b, b flagged", Vector2(4.5f, 6), down, second, 1, Vector2(5, 1),
         Vector2(-0.5f, side)},
        {"down the edge's line onto b, no flags", Vector2(4.5f, 6), down, 0, 0, {}, {}},
        {"level with b, both flagged: only the edge", Vector2(0, 1), right, first | second, 1, Vector2(5, 1),
         Vector2(-1, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        contactsSeen.clear();
        Scene scene;
        Place(scene, Wall(Vector2(5, -1), Vector2(5, 1), Vector2(-1, 0), c.corners));
        const unsigned handle = AddMover(scene, c.start, c.velocity);
        scene.Update(OneSecond);
        ASSERT_EQ(c.contacts, contactsSeen.size());
        if (c.contacts == 0)
        {
            ExpectNear(c.start + c.velocity, scene.GetCirclePosition(handle));
            continue;
        }
        ExpectNear(c.point, contactsSeen[0].point);
        ExpectNear(c.normal, contactsSeen[0].normal);
    }
}

TEST_F(CollisionScene, AStepTakesAtMostFourSweeps)
{
    // A saw-tooth of slopes facing (-0.6, 0.8) and ceilings facing down: every sweep ends on the next wall and
    // leaves a displacement to slide on. The fourth ends under the second ceiling; a fifth would go on along it.
    const Vector2 slope(-0.6f, 0.8f);
    const Vector2 down(0.0f, -1.0f);
    MeshDescription saw;
    // The step (10, 0) meets the first slope at (2, 0) and is projected to (6.4, 4.8); under the
    // first ceiling, where the centre can reach y = 3, it is at (6, 3) with (6.4, 0) left. The
    // second slope stops it at (8, 3) and turns that into (4.096, 3.072), which carries it up to y
    // = 5.
    saw.Edge(Vector2(1.0f, -2.0f), Vector2(4.2f, 0.4f), slope)
        .Edge(Vector2(5.0f, 4.0f), Vector2(7.0f, 4.0f), down)
        .Edge(Vector2(7.8f, 1.6f), Vector2(9.4f, 2.8f), slope)
        .Edge(Vector2(9.0f, 6.0f), Vector2(12.0f, 6.0f), down);
    Scene scene;
    Place(scene, saw);
    const unsigned handle = AddMover(scene, Vector2(0, 0), Vector2(10, 0));
    scene.Update(OneSecond);

    // One contact per sweep, reported with the circle where each sweep began.
    ASSERT_EQ(4u, contactsSeen.size());
    const Vector2 starts[] = {Vector2(0, 0), Vector2(2, 0), Vector2(6, 3), Vector2(8, 3)};
    const Vector2 normals[] = {slope, down, slope, down};
    for (size_t k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        ExpectNear(starts[k], contactsSeen[k].center, 1e-3f);
        // The normals are the mesh's own, so they get a tighter tolerance than the positions,
        // where rounding adds up from sweep to sweep.
        ExpectNear(normals[k], contactsSeen[k].normal, 1e-6f);
    }
    // Rising from y = 3 to 5 takes 2 / 3.072 of the step, and 4.096 times that is 8 / 3 in x. The
    // (4.096, 0) that is left is dropped.
    ExpectNear(Vector2(8.0f + 8.0f / 3.0f, 5.0f), scene.GetCirclePosition(handle), 1e-3f);
}

TEST(CollisionSceneTest, ResolveCollisionProjectsTheVelocityOnTheContacts)
{
    // Builds contacts that differ in their normal alone. The 0.25 is what comes back as the push
    // along the normal in the embedded case.
    auto list = [](std::initializer_list<Vector2> normals, bool embedded) {
        Scene::ContactList contacts;
        for (const Vector2& normal : normals)
            contacts.contacts[contacts.count++] = Scene::Contact{Vector2(), normal, Scalar(0.25f), Scalar()};
        contacts.embedded = embedded;
        return contacts;
    };
    // A value that none of the cases would produce, so a push still equal to it was not written.
    const Vector2 unset(7.0f, 7.0f);

    {
        SCOPED_TRACE("one contact: the normal part removed, whatever its sign");
        Scene::ContactList contacts = list({Vector2(-1, 0)}, false);
        Vector2 push = unset;
        // (10, 10) has -10 along the normal (-1, 0) and (-10, 10) has +10; both lose it. With a
        // single contact the part is removed even when the velocity points away from the wall.
        EXPECT_EQ(Vector2(0, 10), Scene::ResolveCollision(Vector2(10, 10), contacts, push));
        EXPECT_EQ(Vector2(0, 10), Scene::ResolveCollision(Vector2(-10, 10), contacts, push));
        EXPECT_EQ(unset, push);
    }
    {
        SCOPED_TRACE("one embedded contact: the push out of the overlap");
        Scene::ContactList contacts = list({Vector2(0, 1)}, true);
        Vector2 push = unset;
        EXPECT_EQ(Vector2(3, 0), Scene::ResolveCollision(Vector2(3, -4), contacts, push));
        EXPECT_EQ(Vector2(0, 0.25f), push);
    }
    {
        SCOPED_TRACE("no contact");
        Scene::ContactList contacts = list({}, true);
        Vector2 push = unset;
        EXPECT_EQ(Vector2(3, -4), Scene::ResolveCollision(Vector2(3, -4), contacts, push));
        EXPECT_EQ(unset, push);
    }
    {
        SCOPED_TRACE("a corner: both parts removed, and the impulses hold what was taken");
        Scene::ContactList contacts = list({Vector2(-1, 0), Vector2(0, -1)}, true);
        Vector2 push = unset;
        EXPECT_EQ(Vector2(0, 0), Scene::ResolveCollision(Vector2(10, 10), contacts, push));
        EXPECT_EQ(10.0f, contacts.contacts[0].impulse.AsFloat());
        EXPECT_EQ(10.0f, contacts.contacts[1].impulse.AsFloat());
        EXPECT_EQ(unset, push);
    }
    {
        SCOPED_TRACE("a contact moved away from takes nothing: impulses are never negative");
        Scene::ContactList contacts = list({Vector2(-1, 0), Vector2(0, 1)}, false);
        Vector2 push;
        // The velocity has +10 along (0, 1), which would take an impulse of -10. It is held at 0,
        // so the y part stays, unlike in the one-contact case.
        EXPECT_EQ(Vector2(0, 10), Scene::ResolveCollision(Vector2(10, 10), contacts, push));
        EXPECT_EQ(0.0f, contacts.contacts[1].impulse.AsFloat());
    }
    {
        // Two walls 10 degrees apart, pushed into: each step projects on one wall's line, shortening the velocity
        // by the cosine between the lines. Ten passes of two steps stop well short of the corner's zero.
        SCOPED_TRACE("a narrow wedge: ten passes at most");
        // Normals at 85 degrees to either side of the y axis have a dot product of cos 170 =
        // -0.985. The first step leaves 10 sin 85 = 9.96, and the other 19 of the 20 steps each
        // multiply by 0.985, which gives about 7.45.
        const float angle = 85.0f * 3.14159265f / 180.0f;
        const Vector2 first(std::sin(angle), std::cos(angle));
        const Vector2 second(-std::sin(angle), std::cos(angle));
        Scene::ContactList contacts = list({first, second}, false);
        Vector2 push;
        const Vector2 velocity(0, -10);
        const Vector2 result = Scene::ResolveCollision(velocity, contacts, push);
        const float afterFirst = (velocity - first * velocity.Dot(first)).Length().AsFloat();
        const float expected = afterFirst * static_cast<float>(std::pow(std::fabs(first.Dot(second).AsFloat()), 19));
        EXPECT_NEAR(expected, result.Length().AsFloat(), 1e-3f * expected);
        EXPECT_GT(result.Length().AsFloat(), 5.0f);
    }
}

TEST_F(CollisionScene, CirclesMeetWhatSharesABitOfTheirMask)
{
    const Object::ExternalPtr<Surface> one = SurfaceWithMask(L"One", 1);
    const Object::ExternalPtr<Surface> six = SurfaceWithMask(L"Six", 6);
    // They are cached before the walls are placed. A path without a surface would read as none,
    // and a list without a surface stops everyone, so the case that shares no bit would end at 4.
    AddSurface(L"Two", 2);
    AddSurface(L"Three", 3);
    const Object::ExternalPtr<Surface> none;
    const std::wstring twoPath = PathOf(L"Two");
    const std::wstring threePath = PathOf(L"Three");

    enum Obstacle { ACircle, AWall };
    // The defaults are opposite: a circle without a surface is met by nobody, a list without one
    // is met by everybody, even with mask 0. The mover ends at 3 before a circle (5 less two
    // radii), at 4 before a wall and at 10 when it passes.
    const struct
    {
        const char* what;
        Obstacle obstacle;
        Object::ExternalPtr<Surface> surface;  // a circle's surface
        std::wstring wallSurface;               // a wall's list's surface
        uint32_t mask;                          // the moving circle's
        float endX;
    } cases[] = {
        {"a circle whose surface shares the bit", ACircle, one, L"", 1, 3.0f},
        {"a circle whose surface shares one of several bits", ACircle, six, L"", 2, 3.0f},
        {"a circle whose surface shares none", ACircle, six, L"", 1, 10.0f},
        {"a circle without a surface, whatever the mask", ACircle, none, L"", 0xFFFFFFFFu, 10.0f},
        {"a list without a surface, even for no mask", AWall, none, L"", 0, 4.0f},
        {"a list whose surface shares no bit", AWall, none, twoPath, 1, 10.0f},
        {"a list whose surface shares a bit", AWall, none, threePath, 1, 4.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Scene scene;
        const unsigned mover = AddMover(scene, Vector2(0, 0), Vector2(10, 0), 1.0f, c.mask);
        if (c.obstacle == ACircle)
            scene.AddCircle(Volume::Circle(Vector2(5, 0), Scalar(1.0f)), Vector2(), c.surface, 0, 0, nullptr, nullptr,
                            nullptr);
        else
            Place(scene, WallAt(5.0f).WithSurface(0, c.wallSurface));
        scene.Update(OneSecond);
        ExpectNear(Vector2(c.endX, 0), scene.GetCirclePosition(mover));
    }
}

TEST_F(CollisionScene, CirclesStopAtOtherCirclesAndSlideAroundThem)
{
    const Object::ExternalPtr<Surface> solid = SurfaceWithMask(L"Solid", 1);
    const float root3 = std::sqrt(3.0f);
    // The centres can come no closer than 2. Off-centre by 1, the mover stops sqrt(4 - 1) = 1.732
    // before x = 5, with normal (-0.866, -0.5). Projecting (10, 0) on the tangent gives (2.5,
    // -4.33), which added to (3.268, 0) makes the end. In the overlapping case the point is on the
    // mover's own rim at x = 1, not on the other's at 0.5.
    const struct
    {
        const char* what;
        Vector2 other, end;
        size_t contacts;
        Vector2 point, normal;
    } cases[] = {
        {"met head-on", Vector2(5, 0), Vector2(3, 0), 1, Vector2(4, 0), Vector2(-1, 0)},
        // Met at (5 - sqrt 3, 0), then sliding on the tangent for the projected step's length, 5.
        {"met off-centre", Vector2(5, 1), Vector2(7.5f - root3, -2.5f * root3), 1,
         Vector2(5.0f - 0.5f * root3, 0.5f), Vector2(-0.5f * root3, -0.5f)},
        {"overlapping and moving in: held where it is", Vector2(1.5f, 0), Vector2(0, 0), 1, Vector2(1, 0),
         Vector2(-1, 0)},
        {"overlapping and moving away", Vector2(-1.5f, 0), Vector2(10, 0), 0, {}, {}},
        {"behind", Vector2(-3, 0), Vector2(10, 0), 0, {}, {}},
        {"on the same centre: no direction between them", Vector2(0, 0), Vector2(10, 0), 0, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        contactsSeen.clear();
        Scene scene;
        const unsigned mover = AddMover(scene, Vector2(0, 0), Vector2(10, 0));
        scene.AddCircle(Volume::Circle(c.other, Scalar(1.0f)), Vector2(), solid, 0, 0, nullptr, nullptr, nullptr);
        scene.Update(OneSecond);
        ExpectNear(c.end, scene.GetCirclePosition(mover), 1e-3f);
        ASSERT_EQ(c.contacts, contactsSeen.size());
        if (c.contacts == 0)
            continue;
        ExpectNear(c.point, contactsSeen[0].point);
        ExpectNear(c.normal, contactsSeen[0].normal);
    }
}

TEST_F(CollisionScene, CirclesMoveInHandleOrderAndMeetEarlierOnesAtTheirNewPlaces)
{
    const Object::ExternalPtr<Surface> solid = SurfaceWithMask(L"Solid", 1);
    for (bool upFirst : {true, false})
    {
        SCOPED_TRACE(upFirst ? "the rising circle first" : "the crossing circle first");
        Scene scene;
        // One rises from (0, 0) to (0, 10); the other crosses from (10, 10) to (0, 10).
        auto rise = [&] { return AddMover(scene, Vector2(0, 0), Vector2(0, 10), 1.0f, 1, solid); };
        auto cross = [&] { return AddMover(scene, Vector2(10, 10), Vector2(-10, 0), 1.0f, 1, solid); };
        unsigned rising, crossing;
        if (upFirst)
        {
            rising = rise();
            crossing = cross();
        }
        else
        {
            crossing = cross();
            rising = rise();
        }
        scene.Update(OneSecond);
        if (upFirst)
        {
            // The first mover finds its way clear, as the other still stands at (10, 10). The
            // second then meets it at its new place and stops two radii short, at x = 2.
            ExpectNear(Vector2(0, 10), scene.GetCirclePosition(rising));
            ExpectNear(Vector2(2, 10), scene.GetCirclePosition(crossing));
        }
        else
        {
            ExpectNear(Vector2(0, 10), scene.GetCirclePosition(crossing));
            ExpectNear(Vector2(0, 8), scene.GetCirclePosition(rising));
        }
    }
}

namespace
{
    // What the acting contact callback does to the scene.
    enum class ContactAction
    {
        RemoveOwnCircle,
        AddCircles,
        RemoveWall,
    };
    // Set by the test before the update and read by the callback, whose user data is already taken
    // by the handle.
    Scene* actingScene = nullptr;
    ContactAction action = ContactAction::RemoveOwnCircle;
    unsigned actingWall = 0;

    // Acts on the scene; the circle's user data is its handle.
    void ActOnContact(const Volume::Circle&, const Vector2&, const Vector2&, const Vector2&,
                      Object::ExternalPtr<Surface>, void* userData)
    {
        switch (action)
        {
        case ContactAction::RemoveOwnCircle:
            actingScene->RemoveCircle(static_cast<unsigned>(reinterpret_cast<uintptr_t>(userData)));
            break;
        // The new circles stand 3 apart with radius 1, away from both movers' paths and without
        // callbacks, so they add to the count and to nothing else.
        case ContactAction::AddCircles:
            // Enough to make the circles' storage grow under the update.
            for (int i = 0; i < 64; ++i)
                actingScene->AddCircle(Volume::Circle(Vector2(-50.0f, -50.0f - 3.0f * i), Scalar(1.0f)), Vector2(), {},
                                       0, 0, nullptr, nullptr, nullptr);
            break;
        case ContactAction::RemoveWall:
            actingScene->RemoveMesh(actingWall);
            break;
        }
    }
}

TEST_F(CollisionScene, ContactCallbacksMayAddAndRemoveCirclesAndMeshes)
{
    // The circles number counts slots, and a removed circle's slot still counts: hence 2 after the
    // removal, and 2 + 64 = 66 after the additions. The insides number is one report for each of
    // the two movers still live. With the wall gone the second circle covers its full 10.
    const struct
    {
        const char* what;
        ContactAction action;
        bool firstLives;
        Vector2 secondEnd;
        int circles;
        size_t insides;
    } cases[] = {
        {"the circle removes itself: it reports no area, the one after it still moves",
         ContactAction::RemoveOwnCircle, false, Vector2(4, 20), 2, 1},
        {"circles added under the update", ContactAction::AddCircles, true, Vector2(4, 20), 66, 2},
        {"the wall removed: the slide goes on, the circle after it passes", ContactAction::RemoveWall, true,
         Vector2(10, 20), 2, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        insidesSeen.clear();
        Scene scene;
        actingScene = &scene;
        action = c.action;
        actingWall = Place(scene, WallAt(5.0f));
        // An area under both circles' ends, on a mesh of its own.
        Place(scene, MeshDescription().Triangle(Vector2(-50, -50), Vector2(150, -50), Vector2(-50, 150)));
        // Its user data has to be its handle, which is known after the call. The first handle of a
        // new scene is taken to be 0 and checked below, before the update acts on it.
        const unsigned first = scene.AddCircle(Volume::Circle(Vector2(0, 0), Scalar(1.0f)), Vector2(10, 10), {}, 1,
                                               0, ActOnContact, RecordInside, reinterpret_cast<void*>(uintptr_t(0)));
        const unsigned second = AddMover(scene, Vector2(0, 20), Vector2(10, 0));
        ASSERT_EQ(0u, first);
        scene.Update(OneSecond);
        EXPECT_EQ(c.firstLives, scene.GetCircles().IsLive(first));
        if (c.firstLives)
            ExpectNear(Vector2(4, 14), scene.GetCirclePosition(first));
        ExpectNear(c.secondEnd, scene.GetCirclePosition(second));
        EXPECT_EQ(c.circles, scene.GetCircles().GetCount());
        EXPECT_EQ(c.insides, insidesSeen.size());
    }
    actingScene = nullptr;
}

TEST_F(CollisionScene, TheInsideCallbackReportsTheFirstContainingTriangleOfEachMatchingList)
{
    // Placed turned by 90 degrees at (10, 20): the mesh's (1, 1) lies at (9, 21).
    MeshDescription areas;
    // List 0 holds the point twice and reports once; list 2 passes over a triangle that does not
    // hold it. Lists 0 and 2 have no surface and answer to any mask, giving 2 reports; list 1
    // joins in for mask 2 and makes it 3.
    areas.Triangle(Vector2(0, 0), Vector2(4, 0), Vector2(0, 4), 0)
        .Triangle(Vector2(0, 0), Vector2(2, 0), Vector2(0, 2), 0)  // contains the point too: not reported
        .Triangle(Vector2(0, 0), Vector2(4, 0), Vector2(0, 4), 1)
        .Triangle(Vector2(3, 3), Vector2(5, 3), Vector2(3, 5), 2)  // contains something else
        .Triangle(Vector2(0, 0), Vector2(4, 0), Vector2(0, 4), 2)
        .WithSurface(1, PathOf(L"Water"));
    AddSurface(L"Water", 2);
    int meshData = 0;
    int circleData = 0;

    const struct
    {
        const char* what;
        Vector2 center, velocity;
        uint32_t mask;
        size_t reports;
    } cases[] = {
        {"a circle at rest", Vector2(9, 21), Vector2(), 1, 2},
        {"a step below the tolerance", Vector2(9, 21), Vector2(0.00005f, 0), 1, 2},
        {"a mask that shares the surface's bit", Vector2(9, 21), Vector2(), 2, 3},
        {"moved into the area", Vector2(9, 11), Vector2(0, 10), 1, 2},
        {"outside every triangle", Vector2(11, 21), Vector2(), 3, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        insidesSeen.clear();
        Scene scene;
        Place(scene, areas, Transform2(Scalar(90.0f), Vector2(10, 20)), &meshData);
        AddMover(scene, c.center, c.velocity, 0.5f, c.mask, {}, &circleData);
        scene.Update(OneSecond);
        EXPECT_TRUE(contactsSeen.empty());
        ASSERT_EQ(c.reports, insidesSeen.size());
        for (const InsideSeen& seen : insidesSeen)
        {
            // The point is handed over in the mesh's frame: world (9, 21) less (10, 20) is (-1,
            // 1), which turned back by 90 degrees is (1, 1).
            ExpectNear(Vector2(1, 1), seen.point);
            EXPECT_EQ(&circleData, seen.userData);
            EXPECT_EQ(&meshData, seen.meshUserData);
        }
    }
}

TEST(CollisionSceneTest, TriangleContainsItsEdgesAndCorners)
{
    const Vector2 a(0, 0), b(4, 0), c(0, 4);
    // The long edge is x + y = 4, so (2, 2) is on it and (2, 2.001) beyond. (5, 0) is in line with
    // the edge from a to b, where that side alone cannot decide and the others have to refuse it.
    // Without area a triangle holds nothing, not even its own corner.
    const struct
    {
        const char* what;
        Vector2 point, a, b, c;
        bool inside;
    } cases[] = {
        {"inside", Vector2(1, 1), a, b, c, true},
        {"the other winding", Vector2(1, 1), a, c, b, true},
        {"on an edge", Vector2(2, 0), a, b, c, true},
        {"on the long edge", Vector2(2, 2), a, b, c, true},
        {"on a corner", Vector2(4, 0), a, b, c, true},
        {"just beyond the long edge", Vector2(2, 2.001f), a, b, c, false},
        {"outside", Vector2(-1, 1), a, b, c, false},
        {"beyond a corner, in line with an edge", Vector2(5, 0), a, b, c, false},
        {"degenerate: corners in a line", Vector2(1, 0), a, b, Vector2(2, 0), false},
        {"degenerate: one point", Vector2(0, 0), a, a, a, false},
    };
    for (const auto& t : cases)
    {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(t.inside, Scene::TriangleContains(t.point, t.a, t.b, t.c));
    }
}

TEST_F(CollisionScene, IntersectFindsEdgesFromEitherSide)
{
    AddSurface(L"Two", 2);
    Scene scene;
    Place(scene, Wall(Vector2(5, -1), Vector2(5, 1), Vector2(-1, 0)));
    Place(scene, Wall(Vector2(8, -1), Vector2(8, 1), Vector2(-1, 0)).WithSurface(0, PathOf(L"Two")));
    // Turned by 90 degrees at (0, 30): the edge runs from (1, 30) to (-1, 30).
    Place(scene, Wall(Vector2(0, -1), Vector2(0, 1), Vector2(-1, 0)), Transform2(Scalar(90.0f), Vector2(0, 30)));
    // Far away along x.
    Place(scene, Wall(Vector2(1500, 49), Vector2(1500, 51), Vector2(-1, 0)));

    // Distances, the greatest one included, count in lengths of the direction: (2, 0) reaches x =
    // 5 after 2.5, and with (0.001, 0) the edge 1500 away is at 1.5e6, within 2e6. A miss reports
    // 1e6, so a hit can be farther than that, and the returned bool is what tells them apart.
    // Walls that circles pass from behind are found here from either side.
    const struct
    {
        const char* what;
        Vector2 origin, direction;
        float maxDistance;
        uint32_t mask;
        bool hit;
        float distance;
    } cases[] = {
        {"the nearer edge", Vector2(0, 0), Vector2(1, 0), 10.0f, 3, true, 5.0f},
        {"the mask leaves out the farther one", Vector2(6, 0), Vector2(1, 0), 10.0f, 1, false, 1e6f},
        {"which a shared bit finds", Vector2(6, 0), Vector2(1, 0), 10.0f, 2, true, 2.0f},
        {"from behind", Vector2(6, 0), Vector2(-1, 0), 10.0f, 1, true, 1.0f},
        {"exactly at the greatest distance", Vector2(0, 0), Vector2(1, 0), 5.0f, 1, true, 5.0f},
        {"short of it", Vector2(0, 0), Vector2(1, 0), 4.99f, 1, false, 1e6f},
        {"in lengths of the direction", Vector2(0, 0), Vector2(2, 0), 10.0f, 1, true, 2.5f},
        {"through the edge's end", Vector2(0, 1), Vector2(1, 0), 10.0f, 1, true, 5.0f},
        {"past the edge's end", Vector2(0, 1.01f), Vector2(1, 0), 10.0f, 1, false, 1e6f},
        {"along the edge's line", Vector2(5, -5), Vector2(0, 1), 10.0f, 1, false, 1e6f},
        {"a placed mesh in its own frame", Vector2(0, 20), Vector2(0, 1), 20.0f, 1, true, 10.0f},
        {"a hit beyond the no-hit distance reports its own", Vector2(0, 50), Vector2(0.001f, 0), 2e6f, 1, true,
         1.5e6f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.hit, scene.Intersect(c.origin, c.direction, Scalar(c.maxDistance), c.mask, nullptr));
        // Starts at a value no case expects, so a miss has to write the distance as well.
        Scalar distance(-1.0f);
        EXPECT_EQ(c.hit, scene.Intersect(c.origin, c.direction, Scalar(c.maxDistance), c.mask, &distance));
        EXPECT_NEAR(c.distance, distance.AsFloat(), 1e-4f * c.distance);
    }
}

TEST_F(CollisionScene, GetSurfacesListsTheSurfacesUnderAPoint)
{
    const Surface* stone = AddSurface(L"Stone", 1);
    const Surface* sand = AddSurface(L"Sand", 0);
    // Two stone triangles and a sand one over (1, 1); a square of two triangles whose diagonal passes (12, 2).
    MeshDescription ground;
    ground.Triangle(Vector2(0, 0), Vector2(4, 0), Vector2(0, 4), 0)
        .Triangle(Vector2(0, 0), Vector2(3, 0), Vector2(0, 3), 0)
        .Triangle(Vector2(0, 0), Vector2(4, 0), Vector2(0, 4), 1)
        .WithSurface(0, PathOf(L"Stone"))
        .WithSurface(1, PathOf(L"Sand"));
    MeshDescription square;
    square.Triangle(Vector2(10, 0), Vector2(14, 0), Vector2(14, 4)).Triangle(Vector2(10, 0), Vector2(14, 4), Vector2(10, 4));
    int groundData = 0, squareData = 0;
    Scene scene;
    Place(scene, ground, Transform2::Identity(), &groundData);
    Place(scene, square, Transform2::Identity(), &squareData);

    Object::ExternalPtr<Surface> surfaces[4];
    const void* userData[4] = {};
    EXPECT_EQ(2, scene.GetSurfaces(Vector2(1, 1), surfaces, userData, 2));
    EXPECT_EQ(stone, surfaces[0].Get());
    EXPECT_EQ(stone, surfaces[1].Get());
    EXPECT_EQ(&groundData, userData[1]);
    // The limit of 2 is filled by the two stone triangles; the entry behind it must stay as it
    // was.
    EXPECT_EQ(nullptr, userData[2]);

    EXPECT_EQ(3, scene.GetSurfaces(Vector2(1, 1), surfaces, userData, 4));
    EXPECT_EQ(sand, surfaces[2].Get());  // no mask decides here
    EXPECT_EQ(&groundData, userData[2]);
    // Only the triangles that contain the point count.
    EXPECT_EQ(2, scene.GetSurfaces(Vector2(3.5f, 0.2f), surfaces, nullptr, 4));
    // (3.5, 0.2) adds up to 3.7, inside the triangles of side 4 and outside the one of side 3. The
    // user data array may be null.
    EXPECT_EQ(stone, surfaces[0].Get());
    EXPECT_EQ(sand, surfaces[1].Get());
    EXPECT_EQ(0, scene.GetSurfaces(Vector2(1, 1), surfaces, userData, 0));
    EXPECT_EQ(0, scene.GetSurfaces(Vector2(5, 5), surfaces, userData, 4));

    // A point on an edge two triangles share is in both; a list without a surface gives an empty one.
    EXPECT_EQ(2, scene.GetSurfaces(Vector2(12, 2), surfaces, userData, 4));
    EXPECT_TRUE(surfaces[0].IsNull());
    EXPECT_EQ(&squareData, userData[1]);
}

TEST_F(CollisionScene, MeshesWithoutVerticesAndHandlesThatAreNotLiveAreIgnored)
{
    MeshDescription bare;  // one list, no vertices
    bare.List(0);
    Scene scene;
    // A mesh without vertices and a null mesh still take a slot and get a live handle; the update
    // below has to get past both.
    const unsigned empty = Place(scene, bare);
    const unsigned missing = scene.AddMesh(nullptr, Transform2::Identity(), nullptr);
    const unsigned wall = Place(scene, WallAt(5.0f));
    EXPECT_EQ(3, scene.GetMeshes().GetCount());
    EXPECT_TRUE(scene.GetMeshes().IsLive(empty));
    EXPECT_TRUE(scene.GetMeshes().IsLive(missing));
    // Filed in no cell: never found.
    EXPECT_EQ(0, scene.GetMeshes().GetElement(static_cast<int32_t>(empty)).cellsWide);
    EXPECT_EQ(0, scene.GetMeshes().GetElement(static_cast<int32_t>(missing)).cellsWide);
    const unsigned circle = AddMover(scene, Vector2(0, 0), Vector2(10, 0));
    scene.Update(OneSecond);
    ExpectNear(Vector2(4, 0), scene.GetCirclePosition(circle));

    // Removed twice, or never there: nothing changes.
    scene.RemoveMesh(wall);
    scene.RemoveMesh(wall);
    scene.RemoveMesh(77);
    scene.SetMeshUserData(wall, &scene);
    EXPECT_EQ(nullptr, scene.GetMeshes().Get(wall).userData);
    EXPECT_FALSE(scene.Intersect(Vector2(0, 0), Vector2(1, 0), Scalar(10.0f), 1, nullptr));

    scene.RemoveCircle(circle);
    scene.RemoveCircle(circle);
    scene.SetCirclePosition(circle, Vector2(3, 3));
    scene.SetCircleVelocity(circle, Vector2(3, 3));
    scene.SetCirclePosition(99, Vector2(3, 3));
    scene.SetCircleVelocity(99, Vector2(3, 3));
    // A handle that is not live reads as the origin, so the (4, 0) from before the removal is gone
    // and (3, 3) was not stored.
    EXPECT_EQ(Vector2(), scene.GetCirclePosition(circle));
    EXPECT_EQ(Vector2(), scene.GetCirclePosition(99));
    EXPECT_EQ(Vector2(), scene.GetCircles().Get(circle).velocity);
    EXPECT_EQ(1, scene.GetCircles().GetCount());
    scene.Update(OneSecond);
    EXPECT_EQ(Vector2(), scene.GetCirclePosition(circle));

    // The slots are reused, most recently freed first.
    EXPECT_EQ(wall, Place(scene, WallAt(6.0f)));
    EXPECT_EQ(circle, AddMover(scene, Vector2(0, 0), Vector2(10, 0)));
}

TEST_F(CollisionScene, SetCirclePositionFilesTheCircleAtItsNewPlace)
{
    const Object::ExternalPtr<Surface> solid = SurfaceWithMask(L"Solid", 1);
    Scene scene;
    const unsigned moved = scene.AddCircle(Volume::Circle(Vector2(100, 100), Scalar(1.0f)), Vector2(), solid, 0, 0,
                                           nullptr, nullptr, nullptr);
    const unsigned mover = AddMover(scene, Vector2(0, 0), Vector2(10, 0));
    // It now blocks the mover at 5 - 2 = 3. Were the old place the one searched, the mover would
    // run through to 10.
    scene.SetCirclePosition(moved, Vector2(5, 0));
    EXPECT_EQ(Vector2(5, 0), scene.GetCirclePosition(moved));
    EXPECT_EQ(1.0f, scene.GetCircles().Get(moved).circle.Radius().AsFloat());
    scene.Update(OneSecond);
    ExpectNear(Vector2(3, 0), scene.GetCirclePosition(mover));

    // A copy of the scene moves on its own.
    Scene copy(scene);
    // The copy's circle stands at (3, 0), touching the other at (5, 0). Moving at right angles to
    // the line between them is no contact, so the full 10 is covered.
    copy.SetCircleVelocity(mover, Vector2(0, 10));
    copy.Update(OneSecond);
    ExpectNear(Vector2(3, 10), copy.GetCirclePosition(mover));
    ExpectNear(Vector2(3, 0), scene.GetCirclePosition(mover));
}

namespace
{
    // The callbacks use this without a check, so it has to be set before the first update and stay
    // valid until the last.
    Digest* scriptDigest = nullptr;
    int scriptContacts = 0;
    int scriptInsides = 0;

    void DigestContact(const Volume::Circle& circle, const Vector2& point, const Vector2& normal, const Vector2&,
                       Object::ExternalPtr<Surface>, void*)
    {
        ++scriptContacts;
        scriptDigest->Add(circle.Center());
        scriptDigest->Add(point);
        scriptDigest->Add(normal);
    }

    void DigestInside(const Vector2& point, void*, const void*)
    {
        ++scriptInsides;
        scriptDigest->Add(point);
    }

    // A deterministic stream of floats in [0, 1).
    class Inputs
    {
    public:
        float Next()
        {
            // Unsigned, so the overflow wraps by definition and the sequence is repeatable.
            _state = _state * 1664525u + 1013904223u;
            // The upper 24 bits fit a float's mantissa exactly, so nothing rounds up to 1: the
            // greatest result is 16777215 / 16777216.
            return static_cast<float>(_state >> 8) / 16777216.0f;
        }
        float Between(float lo, float hi) { return lo + (hi - lo) * Next(); }

    private:
        // A fixed start. Another one, or one draw more or less in the test, shifts the later
        // inputs and with them the digest.
        uint32_t _state = 31;
    };
}

TEST_F(CollisionScene, AScriptedSceneGivesTheSameDigestOnEveryBuild)
{
    // An arena of 120 x 120 walled in, 20 boxes turned and scattered in it (some lists only for mask 2), 50 circles
    // of both masks, some solid to each other, over 300 updates of 1/60 s.
    AddSurface(L"Hedge", 2);
    const Object::ExternalPtr<Surface> solid = SurfaceWithMask(L"Solid", 3);
    Inputs inputs;
    Scene scene;
    MeshDescription arena;
    // The four normals point inward; walls have one side, so this is the way round that keeps
    // circles in.
    arena.Edge(Vector2(0, 0), Vector2(120, 0), Vector2(0, 1))
        .Edge(Vector2(120, 0), Vector2(120, 120), Vector2(-1, 0))
        .Edge(Vector2(120, 120), Vector2(0, 120), Vector2(0, -1))
        .Edge(Vector2(0, 120), Vector2(0, 0), Vector2(1, 0));
    Place(scene, arena);
    for (int i = 0; i < 19; ++i)
    {
        // Each draw gets a statement of its own here and below: the order in which function
        // arguments are evaluated is not fixed in C++, and the inputs must come in the same order
        // on every compiler.
        const float w = inputs.Between(1.0f, 6.0f);
        const float h = inputs.Between(1.0f, 6.0f);
        MeshDescription box;
        // Boxes 0, 3, 6 and so on go into list 1 and leave list 0 empty. List 1 gets the surface
        // with mask 2, while the other boxes have no surface and stop both kinds of circle.
        const size_t list = i % 3 == 0 ? 1 : 0;
        // The edges run round the box, each starting where the one before ends, so flagging the
        // first corner covers the four corners once each.
        box.Edge(Vector2(-w, -h), Vector2(w, -h), Vector2(0, -1), CollisionMesh::FirstCorner, list)
            .Edge(Vector2(w, -h), Vector2(w, h), Vector2(1, 0), CollisionMesh::FirstCorner, list)
            .Edge(Vector2(w, h), Vector2(-w, h), Vector2(0, 1), CollisionMesh::FirstCorner, list)
            .Edge(Vector2(-w, h), Vector2(-w, -h), Vector2(-1, 0), CollisionMesh::FirstCorner, list)
            .Triangle(Vector2(-w, -h), Vector2(w, -h), Vector2(w, h), list)
            .Triangle(Vector2(-w, -h), Vector2(w, h), Vector2(-w, h), list);
        if (list == 1)
            box.WithSurface(0, L"").WithSurface(1, PathOf(L"Hedge"));
        const float yaw = inputs.Between(0.0f, 360.0f);
        const float x = inputs.Between(10.0f, 110.0f);
        const float y = inputs.Between(10.0f, 110.0f);
        Place(scene, box, Transform2(Scalar(yaw), Vector2(x, y)));
    }
    std::vector<unsigned> circles;
    for (int i = 0; i < 50; ++i)
    {
        const float x = inputs.Between(5.0f, 115.0f);
        const float y = inputs.Between(5.0f, 115.0f);
        const float vx = inputs.Between(-20.0f, 20.0f);
        const float vy = inputs.Between(-20.0f, 20.0f);
        const float radius = inputs.Between(0.4f, 1.5f);
        // Even circles are solid and have mask 1, odd ones have no surface and mask 2. The solid
        // mask of 3 shares a bit with both, so solid circles stop everyone, while odd ones are
        // passed through and are the ones the hedges stop.
        circles.push_back(scene.AddCircle(Volume::Circle(Vector2(x, y), Scalar(radius)), Vector2(vx, vy),
                                          i % 2 == 0 ? solid : Object::ExternalPtr<Surface>(), 1 + i % 2, 0,
                                          DigestContact, DigestInside, nullptr));
    }

    Digest digest;
    scriptDigest = &digest;
    scriptContacts = 0;
    scriptInsides = 0;
    const System::Time step(static_cast<int64_t>(16667));
    // The order of additions counts: contacts and areas are folded in by the callbacks during the
    // update, then the 50 positions in the order the circles were added.
    for (int update = 0; update < 300; ++update)
    {
        scene.Update(step);
        for (unsigned handle : circles)
            digest.Add(scene.GetCirclePosition(handle));
    }
    scriptDigest = nullptr;
    // The script meets walls, boxes and circles, and passes over the boxes' areas.
    EXPECT_GT(scriptContacts, 1000);
    EXPECT_GT(scriptInsides, 0);
    // Every circle stayed in the arena.
    for (unsigned handle : circles)
    {
        const Vector2 at = scene.GetCirclePosition(handle);
        EXPECT_GT(at.AsFloat2()[0], 0.0f);
        EXPECT_LT(at.AsFloat2()[0], 120.0f);
        EXPECT_GT(at.AsFloat2()[1], 0.0f);
        EXPECT_LT(at.AsFloat2()[1], 120.0f);
    }
    // Compares exact bits, so a change in the order of float operations, contacts or callbacks
    // shows up even when the positions look the same. The value is printed in hexadecimal for
    // comparison with the constant.
    EXPECT_EQ(0x7F35C301u, digest.Value()) << std::hex << digest.Value();
}
