/*
 * Tests a picking scene that places meshes by handle, casts rays at them and clips them against a
 * view. Most tests build meshes with the fixture's Node, Mesh and Make, add them to a Scene with a
 * placement, then compare what the scene reports with values worked out by hand. Handles come back
 * unsigned from AddMesh but as int from Intersect, where -1 means no hit, hence the many casts.
 * Screen-point picks report through a plain function callback, so their results travel through one
 * shared record that has to be reset before each pick. The last test only pins the signatures of
 * the debug drawing functions.
 */
#include "debug/DebugDraw.h"
#include "engine/picking/PickingFixture.h"
#include "picking/PickingMesh.h"
#include "picking/Scene.h"
#include "system/Time.h"
#include "volume/Frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace PickingFixture;
using Math::Quaternion;
using Math::Scalar;
using Math::Transform;
using Math::Vector3;
using Picking::PickingMesh;
using Picking::Scene;
using Volume::Box;
using Volume::Frustum;

namespace
{
    // Length of (-1, -1, 2), used to scale the rising triangle's normal to unit length.
    const float Root6 = std::sqrt(6.0f);

    Transform Moved(float x, float y, float z) { return Transform(Quaternion(), Vector3(x, y, z)); }

    // A square of side 4 in the plane z = 0 from (0, 0), facing +z: triangles (0, 1, 2) and (1, 3, 2).
    SubMeshDescription Square(const wchar_t* name = L"square", int32_t parent = -1,
                              const Transform& local = Transform())
    {
        // Both triangles wind counter-clockwise seen from +z: for the first, (4, 0, 0) x (0, 4, 0)
        // = (0, 0, 16). Swapping two corners of a triangle would turn it away from the downward
        // rays used below, and they would miss it.
        return Node(name, parent,
                    {Vector3(0.0f, 0.0f, 0.0f), Vector3(4.0f, 0.0f, 0.0f), Vector3(0.0f, 4.0f, 0.0f),
                     Vector3(4.0f, 4.0f, 0.0f)},
                    {Corners(0, 1, 2), Corners(1, 3, 2)}, local);
    }

    // Two triangles sharing the edge from (4, 0, 0) to (0, 4, 0): a flat one facing +z and one rising to (4, 4, 2),
    // whose normal is (-1, -1, 2) / sqrt 6; the flat one first unless flatLast.
    SubMeshDescription Ridge(bool flatLast)
    {
        // The rising triangle (1, 3, 2) has edges (0, 4, 2) and (-4, 4, 0), whose cross product
        // (-8, -8, 16) gives the normal above.
        SubMeshDescription node =
            Node(L"ridge", -1,
                 {Vector3(0.0f, 0.0f, 0.0f), Vector3(4.0f, 0.0f, 0.0f), Vector3(0.0f, 4.0f, 0.0f),
                  Vector3(4.0f, 4.0f, 2.0f)},
                 {});
        // Only the order differs. A ray through the shared edge meets both triangles at the same
        // distance, so the normal it returns tells which one won the tie.
        if (flatLast)
        {
            node.triangles.Add(Corners(1, 3, 2));
            node.triangles.Add(Corners(0, 1, 2));
        }
        else
        {
            node.triangles.Add(Corners(0, 1, 2));
            node.triangles.Add(Corners(1, 3, 2));
        }
        return node;
    }

    // The ridge's two triangles in separate groups of four: one first, three edge-on (skipped) ones, the other.
    SubMeshDescription PaddedRidge(bool flatLast)
    {
        SubMeshDescription node = Ridge(flatLast);
        // Copied by value, because Clear empties the array before the two are added again.
        const Triangle first = node.triangles[0];
        const Triangle last = node.triangles[1];
        node.triangles.Clear();
        node.triangles.Add(first);
        // With three fillers the second real triangle gets index 4, the first place of the second
        // group of four. The tie on the shared edge is then settled between groups instead of
        // inside one.
        for (int k = 0; k < 3; ++k)
            node.triangles.Add(Corners(0, 0, 0));
        node.triangles.Add(last);
        return node;
    }

    // Compares lane by lane with an absolute tolerance, for results that went through rotations or
    // divisions. Where the same operations are repeated on the same inputs, the tests use exact
    // equality instead.
    void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-5f)
    {
        for (int lane = 0; lane < 3; ++lane)
            EXPECT_NEAR(expected.AsFloat3()[lane], actual.AsFloat3()[lane], tolerance) << "lane " << lane;
    }

    // What the last screen-point pick handed its callback.
    struct Pick
    {
        // Counts calls since the last reset, so a callback that runs twice shows up as well as one
        // that does not run.
        int calls = 0;
        void* userData = nullptr;
        int value = 0;
        // The last argument given to Scene::Update, not a value stored with the entry.
        int arg = 0;
        Vector3 hit, normal, direction;
    };
    // Shared by the tests because RecordPick is a plain function and can't capture a local. Assign
    // Pick() before each Update, or the count and fields of an earlier pick remain.
    Pick lastPick;

    // Its signature has to match the callback type that AddMesh and SetMeshUserData take. The
    // vectors are copied, so the record stays valid after the call returns.
    void RecordPick(void* userData, int value, int arg, const Vector3& hit, const Vector3& normal,
                    const Vector3& direction)
    {
        ++lastPick.calls;
        lastPick.userData = userData;
        lastPick.value = value;
        lastPick.arg = arg;
        lastPick.hit = hit;
        lastPick.normal = normal;
        lastPick.direction = direction;
    }

    // Casts straight down over 100 units. The origin should lie above the geometry, since a face
    // behind the start is missed whatever the scene holds.
    void ExpectNoHit(const Scene& scene, const Vector3& origin)
    {
        Vector3 hit, normal;
        EXPECT_EQ(-1, scene.Intersect(origin, Vector3(0.0f, 0.0f, -1.0f), Scalar(100.0f), hit, normal));
    }

    // Casts from z = 10 down to z = -90 and returns the handle hit, or -1. A square lying at z = 0
    // is met at t = 10.
    int HitBelow(const Scene& scene, float x, float y)
    {
        Vector3 hit, normal;
        return scene.Intersect(Vector3(x, y, 10.0f), Vector3(0.0f, 0.0f, -1.0f), Scalar(100.0f), hit, normal);
    }
}

TEST(PickingSceneTest, NodeTransformsComposeFromTheRootsPlacement)
{
    // The root's own rotation and offset are not applied; each child applies its own, then its parent's.
    PickingMesh mesh;
    // The third argument of Square is the node's transform relative to its parent, and the second
    // is the parent's index in this list. The root's 30 degrees and (5, 5, 5) are there to show up
    // in the results if they were applied by mistake.
    Make(mesh, Mesh({Square(L"root", -1, Transform(Quaternion::FromYawPitch(Scalar(30.0f), Scalar(0.0f)),
                                                     Vector3(5.0f, 5.0f, 5.0f))),
                     Square(L"arm", 0, Transform(Quaternion::FromYawPitch(Scalar(90.0f), Scalar(0.0f)),
                                                  Vector3(1.0f, 0.0f, 0.0f))),
                     Square(L"hand", 1, Moved(0.0f, 2.0f, 0.0f))}));
    Scene scene;
    const Transform placed(Quaternion::FromYawPitch(Scalar(90.0f), Scalar(0.0f)), Vector3(10.0f, 0.0f, 0.0f));
    const unsigned handle = scene.AddMesh(Object::ExternalPtr<PickingMesh>(&mesh), placed, nullptr, 0, 0, nullptr);
    const int h = static_cast<int>(handle);

    EXPECT_EQ(placed, scene.GetTransform(h, 0));
    // A product applies its left side first, so this is the node's own transform followed by its
    // parent's. Reading rotation and offset back from the mesh lets the comparison be exact.
    const Transform arm = Transform(mesh.GetNode(1).rotation, mesh.GetNode(1).offset) * placed;
    EXPECT_EQ(arm, scene.GetTransform(h, 1));
    EXPECT_EQ(Transform(mesh.GetNode(2).rotation, mesh.GetNode(2).offset) * arm, scene.GetTransform(h, 2));
    // The arm's origin is its offset turned by the placement; the hand's is turned twice (180 degrees) from there.
    ExpectNear(Vector3(10.0f, 1.0f, 0.0f), scene.GetTransform(h, 1).Offset());
    // Step by step: (0, 2, 0) turned by the arm's 90 degrees is (-2, 0, 0), plus the arm's offset
    // (-1, 0, 0). Turned by the placement that is (0, -1, 0), and adding (10, 0, 0) gives the
    // expected point.
    ExpectNear(Vector3(10.0f, -1.0f, 0.0f), scene.GetTransform(h, 2).Offset());
    // Nodes are numbered 0 to 2, so 3 is past the end and yields the identity.
    EXPECT_EQ(Transform(), scene.GetTransform(h, 3));

    // The world box is the union of the node boxes after each is carried by its own transform. The
    // local box joins the same boxes with no transform at all, not even those between nodes.
    Box world, local;
    for (int node = 0; node < 3; ++node)
    {
        world.Extend(Volume::TransformBox(mesh.AABB(node), scene.GetTransform(h, node)));
        local.Extend(mesh.AABB(node));
    }
    EXPECT_EQ(world, scene.GetAABB(h));
    EXPECT_EQ(local, scene.GetLocalAABB(h));
    // The scene keeps the pointer it was given, so tests declare their meshes before the scene and
    // let them be destroyed after it.
    EXPECT_EQ(&mesh, scene.GetMesh(h).Get());
}

TEST(PickingSceneTest, IntersectFindsTheNearestFrontFace)
{
    PickingMesh square, ridge, ridgeFlatLast, paddedRidge, paddedRidgeFlatLast, pair;
    Make(square, Mesh({Square()}));
    Make(ridge, Mesh({Ridge(false)}));
    Make(ridgeFlatLast, Mesh({Ridge(true)}));
    Make(paddedRidge, Mesh({PaddedRidge(false)}));
    Make(paddedRidgeFlatLast, Mesh({PaddedRidge(true)}));
    Make(pair, Mesh({Square(), Square(L"lid", 0, Moved(0.0f, 0.0f, 3.0f))}));
    Scene scene;
    // Returns the handle as int, ready to compare with what Intersect returns.
    auto add = [&](PickingMesh& mesh, const Transform& transform) {
        return static_cast<int>(scene.AddMesh(Object::ExternalPtr<PickingMesh>(&mesh), transform, nullptr, 0, 0, nullptr));
    };
    const int flat = add(square, Transform());
    const int tilted = add(ridge, Moved(40.0f, 0.0f, 0.0f));
    const int tiltedFlatLast = add(ridgeFlatLast, Moved(80.0f, 0.0f, 0.0f));
    // Two entries with the same mesh and placement tie at every point. The second handle is
    // dropped because the first is the expected winner.
    const int twinFirst = add(square, Moved(120.0f, 0.0f, 0.0f));
    add(square, Moved(120.0f, 0.0f, 0.0f));
    // At x 160 in cell 10; the one at 158 also lies in cell 9, where a walk coming from the left meets it first.
    const int cellTen = add(square, Moved(160.0f, 0.0f, 0.0f));
    // Both squares cover x = 161, where the slanted ray lands at t = 10. This one is met first,
    // then the square at 160 takes the tie. Testing this one again in cell 10 could take the tie
    // back, so the expected handle depends on it being skipped.
    add(square, Moved(158.0f, 0.0f, 0.0f));
    // The lid lies 3 above its parent square, so a ray from z = 10 meets it at t = 7, before the
    // square at t = 10.
    const int stacked = add(pair, Moved(200.0f, 0.0f, 0.0f));
    const int padded = add(paddedRidge, Moved(400.0f, 0.0f, 0.0f));
    const int paddedFlatLast = add(paddedRidgeFlatLast, Moved(440.0f, 0.0f, 0.0f));
    // The pitch carries +y to +z and +z to -y. A ray along +y therefore meets the front, and one
    // along -y comes from behind.
    const int turned = add(square, Transform(Quaternion::FromYawPitch(Scalar(0.0f), Scalar(90.0f)),
                                             Vector3(300.0f, 0.0f, 0.0f)));  // faces -y, spans z 0 to 4

    const Vector3 up(0.0f, 0.0f, 1.0f);
    const Vector3 down(0.0f, 0.0f, -1.0f);
    // Expected at (2, 2) on the ridge, where x + y = 4 puts the point on the shared edge, when the
    // rising triangle is the last of the two.
    const Vector3 ridgeNormal = Vector3(-1.0f, -1.0f, 2.0f) * Scalar(1.0f / Root6);
    const struct
    {
        const char* what;
        Vector3 origin, direction;
        // Counted in lengths of the direction, not in world units. With direction (0, 0, -2) from
        // z = 10 the face is at t = 5, so 5 still hits and 4.99 misses. The limit itself is
        // included.
        float maxDistance;
        // The expected entry, or -1 for a miss; the hit and normal of such a row are not read.
        int handle;
        Vector3 hit, normal;
    } cases[] = {
        {"from the front", Vector3(1, 1, 10), down, 100.0f, flat, Vector3(1, 1, 0), up},
        {"from the back", Vector3(1, 1, -10), up, 100.0f, -1, {}, {}},
        {"in the triangle's plane", Vector3(-5, 1, 0), Vector3(1, 0, 0), 20.0f, -1, {}, {}},
        {"exactly at the maximum distance", Vector3(1, 1, 10), down, 10.0f, flat, Vector3(1, 1, 0), up},
        {"a little beyond it", Vector3(1, 1, 10), down, 9.999f, -1, {}, {}},
        {"the start of the ray on the face", Vector3(3, 0.5f, 0), down, 1.0f, flat, Vector3(3, 0.5f, 0), up},
        {"a face behind the origin", Vector3(1, 1, -1), down, 100.0f, -1, {}, {}},
        {"t in units of a long direction", Vector3(1, 1, 10), Vector3(0, 0, -2), 5.0f, flat, Vector3(1, 1, 0), up},
        {"and not beyond", Vector3(1, 1, 10), Vector3(0, 0, -2), 4.99f, -1, {}, {}},
        {"a shared edge, the rising triangle last", Vector3(42, 2, 10), down, 100.0f, tilted, Vector3(42, 2, 0),
         ridgeNormal},
        {"a shared edge, the flat triangle last", Vector3(82, 2, 10), down, 100.0f, tiltedFlatLast, Vector3(82, 2, 0),
         up},
        {"a shared edge, the rising triangle last of five", Vector3(402, 2, 10), down, 100.0f, padded,
         Vector3(402, 2, 0), ridgeNormal},
        {"a shared edge, the flat triangle last of five", Vector3(442, 2, 10), down, 100.0f, paddedFlatLast,
         Vector3(442, 2, 0), up},
        {"a corner", Vector3(40, 0, 10), down, 100.0f, tilted, Vector3(40, 0, 0), up},
        {"the same spot twice: the earlier entry, linked last, is visited last", Vector3(121, 1, 10), down, 100.0f,
         twinFirst, Vector3(121, 1, 0), up},
        {"the same spot twice: the entry met again in a later cell is skipped", Vector3(148.5f, 1, 10),
         Vector3(1.25f, 0, -1), 100.0f, cellTen, Vector3(161, 1, 0), up},
        {"the nearer of two nodes", Vector3(201, 1, 10), down, 100.0f, stacked, Vector3(201, 1, 3), up},
        {"a turned entry", Vector3(301, -10, 1), Vector3(0, 1, 0), 100.0f, turned, Vector3(301, 0, 1),
         Vector3(0, -1, 0)},
        {"a turned entry from behind", Vector3(301, 10, 1), Vector3(0, -1, 0), 100.0f, -1, {}, {}},
        {"between entries", Vector3(20, 20, 10), down, 100.0f, -1, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A value no case produces, so a miss that writes to its output arguments is noticed.
        const Vector3 untouched(7.0f, 7.0f, 7.0f);
        Vector3 hit = untouched, normal = untouched;
        EXPECT_EQ(c.handle, scene.Intersect(c.origin, c.direction, Scalar(c.maxDistance), hit, normal));
        if (c.handle < 0)
        {
            EXPECT_EQ(untouched, hit);
            EXPECT_EQ(untouched, normal);
            // Rows that expect a miss have no hit or normal to compare.
            continue;
        }
        ExpectNear(c.hit, hit);
        ExpectNear(c.normal, normal);
    }
}

TEST(PickingSceneTest, EntriesWithoutGeometryAreKeptButNeverHit)
{
    PickingMesh empty, square;
    Make(square, Mesh({Square()}));
    Scene scene;
    // One entry has a null mesh and the other a mesh that was never filled by Make. Both must
    // still get handles that keep their user values.
    const unsigned none = scene.AddMesh(Object::ExternalPtr<PickingMesh>(), Transform(), nullptr, 5, 0, nullptr);
    const unsigned hollow = scene.AddMesh(Object::ExternalPtr<PickingMesh>(&empty), Transform(), nullptr, 6, 0, nullptr);
    EXPECT_EQ(5, scene.GetUserValue(none));
    EXPECT_EQ(6, scene.GetUserValue(hollow));
    EXPECT_TRUE(scene.GetAABB(static_cast<int>(hollow)).IsEmpty());
    EXPECT_EQ(Transform(), scene.GetTransform(static_cast<int>(none), 0));
    // Moving an entry with no geometry has to work and still leave nothing for the ray to find.
    scene.SetTransform(hollow, Moved(1.0f, 1.0f, 0.0f));
    ExpectNoHit(scene, Vector3(1.0f, 1.0f, 10.0f));

    // A real square added afterwards at the same spot must be found despite the two hollow
    // entries.
    const unsigned placed = scene.AddMesh(Object::ExternalPtr<PickingMesh>(&square), Transform(), nullptr, 7, 0, nullptr);
    EXPECT_EQ(static_cast<int>(placed), HitBelow(scene, 1.0f, 1.0f));
}

TEST(PickingSceneTest, SetTransformMovesEveryNode)
{
    PickingMesh mesh;
    // The annex is far enough from the root that a move which updated only one node would fail one
    // of the rays below.
    Make(mesh, Mesh({Square(), Square(L"annex", 0, Moved(100.0f, 0.0f, 0.0f))}));
    Scene scene;
    const unsigned handle = scene.AddMesh(Object::ExternalPtr<PickingMesh>(&mesh), Transform(), nullptr, 0, 0, nullptr);
    EXPECT_EQ(static_cast<int>(handle), HitBelow(scene, 1.0f, 1.0f));
    EXPECT_EQ(static_cast<int>(handle), HitBelow(scene, 101.0f, 1.0f));

    const Transform moved = Moved(500.0f, 500.0f, 0.0f);
    scene.SetTransform(handle, moved);
    EXPECT_EQ(-1, HitBelow(scene, 1.0f, 1.0f));
    EXPECT_EQ(-1, HitBelow(scene, 101.0f, 1.0f));
    EXPECT_EQ(static_cast<int>(handle), HitBelow(scene, 501.0f, 501.0f));
    // The annex lands at 500 + 100 = 600, so x = 601 is 1 unit inside it.
    EXPECT_EQ(static_cast<int>(handle), HitBelow(scene, 601.0f, 501.0f));
    EXPECT_EQ(moved, scene.GetTransform(static_cast<int>(handle), 0));
    EXPECT_EQ(Moved(100.0f, 0.0f, 0.0f) * moved, scene.GetTransform(static_cast<int>(handle), 1));

    // The grid no longer files it at its old place.
    const Utility::HashGrid<Scene::MeshSlot>& grid = scene.GetGrid();
    // The query box spans both old places, x 0 to 4 and 100 to 104. An invalid result means no
    // entry is filed in the cells it covers, which a ray test alone would not show.
    EXPECT_FALSE(grid.Query(Box(Vector3(-10.0f, -10.0f, -10.0f), Vector3(110.0f, 10.0f, 10.0f))).IsValid());
    // From the root's corner at 500 to the annex's far edge at 500 + 100 + 4 = 604; the squares
    // are flat, so both z bounds are 0.
    EXPECT_EQ(Box(Vector3(500.0f, 500.0f, 0.0f), Vector3(604.0f, 504.0f, 0.0f)), scene.GetAABB(static_cast<int>(handle)));
}

TEST(PickingSceneTest, HandlesThatAreNotLiveAreIgnored)
{
    PickingMesh mesh;
    Make(mesh, Mesh({Square()}));
    Scene scene;
    int owner = 0;
    const unsigned first = scene.AddMesh(Object::ExternalPtr<PickingMesh>(&mesh), Transform(), &owner, 3, 4, RecordPick);
    const unsigned second = scene.AddMesh(Object::ExternalPtr<PickingMesh>(&mesh), Moved(40.0f, 0.0f, 0.0f), nullptr, 0,
                                          0, nullptr);
    EXPECT_EQ(&owner, scene.GetUserData(first));
    // Replaces user data, both values and the callback together on a live entry.
    scene.SetMeshUserData(second, &owner, 8, 9, nullptr);
    EXPECT_EQ(8, scene.GetUserValue(second));

    scene.RemoveMesh(first);
    // The second removal of the same handle must do nothing, just like removing 77, which was
    // never handed out.
    scene.RemoveMesh(first);
    scene.RemoveMesh(77);
    // Aimed at the second entry's place on purpose: if the removed entry came back to life there,
    // it would compete for the ray at x = 41 below.
    scene.SetTransform(first, Moved(40.0f, 0.0f, 0.0f));
    scene.SetTransform(77, Transform());
    scene.SetMeshUserData(first, &owner, 1, 1, RecordPick);
    scene.SetMeshUserData(77, &owner, 1, 1, RecordPick);
    // Lookups on a dead handle give neutral results: null, zero, the identity or an empty box.
    EXPECT_EQ(nullptr, scene.GetUserData(first));
    EXPECT_EQ(0, scene.GetUserValue(first));
    EXPECT_EQ(nullptr, scene.GetMesh(static_cast<int>(first)).Get());
    EXPECT_EQ(Transform(), scene.GetTransform(static_cast<int>(first), 0));
    EXPECT_TRUE(scene.GetAABB(static_cast<int>(first)).IsEmpty());
    EXPECT_TRUE(scene.GetLocalAABB(77).IsEmpty());
    EXPECT_EQ(nullptr, scene.GetUserData(77));
    EXPECT_EQ(-1, HitBelow(scene, 1.0f, 1.0f));
    EXPECT_EQ(static_cast<int>(second), HitBelow(scene, 41.0f, 1.0f));
    // The calls on dead handles must not have spilled over into the live entry.
    EXPECT_EQ(8, scene.GetUserValue(second));

    // The freed handle is the next one handed out.
    EXPECT_EQ(first, scene.AddMesh(Object::ExternalPtr<PickingMesh>(&mesh), Transform(), nullptr, 0, 0, nullptr));
}

TEST(PickingSceneTest, ScreenPointPickCallsTheHitEntrysCallback)
{
    // The ray through the top right corner of a 90-degree frustum runs along (1, 1, 1) from the camera.
    PickingMesh mesh;
    // The facet lies in the plane x + y + z = 30 with its centre at (10, 10, 10), on the corner
    // ray. Its winding gives a normal along (-1, -1, -1), facing the camera.
    Make(mesh, Mesh({Node(L"facet", -1, {Vector3(12, 9, 9), Vector3(9, 9, 12), Vector3(9, 12, 9)}, {Corners(0, 1, 2)})}));
    Scene scene;
    int owner = 0;
    // Entry and camera are both shifted by 100 in x, so the hit is expected at (110, 10, 10). A
    // pick that left out the camera's offset would miss.
    const unsigned handle = scene.AddMesh(Object::ExternalPtr<PickingMesh>(&mesh), Moved(100.0f, 0.0f, 0.0f), &owner, 42,
                                          43, RecordPick);
    const Frustum frustum(false, Scalar(1.0f), Scalar(100.0f), Scalar(-1.0f), Scalar(1.0f), Scalar(1.0f), Scalar(-1.0f));
    const Transform camera = Moved(100.0f, 0.0f, 0.0f);
    const System::Time time;

    lastPick = Pick();
    // Screen x runs from 0 at the left to 1 at the right and y from 0 at the top to 1 at the
    // bottom, so (1, 0) is the top right corner.
    scene.Update(time, true, 1.0f, 0.0f, 100.0f, frustum, camera, 5);
    // ASSERT stops here if no call came, since the fields below would only hold their defaults.
    ASSERT_EQ(1, lastPick.calls);
    EXPECT_EQ(&owner, lastPick.userData);
    EXPECT_EQ(42, lastPick.value);
    EXPECT_EQ(5, lastPick.arg);
    ExpectNear(Vector3(110.0f, 10.0f, 10.0f), lastPick.hit, 1e-4f);
    ExpectNear(Vector3(-1.0f, -1.0f, -1.0f) * Scalar(1.0f / std::sqrt(3.0f)), lastPick.normal);
    // The callback gets the direction in world space: the frustum's direction turned by the
    // camera, without its offset.
    EXPECT_EQ(camera.Rotate(frustum.GetScreenDirection(1.0f, 0.0f)), lastPick.direction);

    // Each row changes the successful pick above just enough to stop it. The facet is 10 times
    // root 3, about 17.3, from the camera, so a limit of 16 falls short. NaN fails every ordered
    // comparison, so a range check has to reject it explicitly or by how it is phrased.
    const struct { const char* what; bool enabled; float x, y, maxDistance; } idle[] = {
        {"x beyond 1", true, 1.01f, 0.0f, 100.0f},
        {"y beyond 1", true, 1.0f, 1.01f, 100.0f},
        {"x below 0", true, -0.01f, 0.0f, 100.0f},
        {"NaN", true, std::nanf(""), 0.0f, 100.0f},
        {"disabled", false, 1.0f, 0.0f, 100.0f},
        {"nothing hit", true, 0.0f, 1.0f, 100.0f},
        {"too far", true, 1.0f, 0.0f, 16.0f},
    };
    for (const auto& c : idle)
    {
        SCOPED_TRACE(c.what);
        lastPick = Pick();
        scene.Update(time, c.enabled, c.x, c.y, c.maxDistance, frustum, camera, 5);
        EXPECT_EQ(0, lastPick.calls);
    }

    // A hit entry without a callback calls nothing.
    scene.SetMeshUserData(handle, &owner, 42, 43, nullptr);
    lastPick = Pick();
    scene.Update(time, true, 1.0f, 0.0f, 100.0f, frustum, camera, 5);
    EXPECT_EQ(0, lastPick.calls);
}

TEST(PickingSceneTest, ClipEmitsTheTrianglesInsideTheFrustum)
{
    // An orthographic view box x -5 to 5, y 0 to 10, z -5 to 5.
    const Frustum frustum(true, Scalar(0.0f), Scalar(10.0f), Scalar(-5.0f), Scalar(5.0f), Scalar(5.0f), Scalar(-5.0f));
    const Vector3 a(0, 2, 0), b(2, 2, 0), c(0, 4, 1);
    const Vector3 na(0, 0, 1), nb(1, 0, 0), nc(0, 1, 0);
    SubMeshDescription inside = Node(L"inside", -1, {a, b, c}, {Corners(0, 1, 2)});
    // One normal per vertex, all different, so a mix-up in the output order can be seen.
    inside.normals = Vectors({na, nb, nc});
    SubMeshDescription cut = Node(L"cut", -1, {Vector3(0, 2, 0), Vector3(8, 2, 0), Vector3(0, 6, 0)}, {Corners(0, 1, 2)});
    SubMeshDescription away = Node(L"away", 0, {Vector3(20, 2, 0), Vector3(22, 2, 0), Vector3(20, 4, 0)}, {Corners(0, 1, 2)});
    // Shares its triangle with away, outside the view at x 20 to 22; only the name and the bounds
    // differ.
    SubMeshDescription hollow = away;
    hollow.name = System::String(L"hollow");
    hollow.bounds = Box(Vector3(-1, -1, -1), Vector3(30, 30, 1));  // reaches into the view, its triangle does not
    PickingMesh whole, corner, parts;
    Make(whole, Mesh({inside}));
    Make(corner, Mesh({cut}));
    Make(parts, Mesh({inside, away, hollow}));

    int owner = 0;
    // Keeps the whole triangle in view: a goes to (-1, 3, 0), b to (-1, 5, 0) and c to (-3, 3, 1),
    // all inside the box.
    const Transform turned(Quaternion::FromYawPitch(Scalar(90.0f), Scalar(0.0f)), Vector3(1.0f, 3.0f, 0.0f));
    {
        SCOPED_TRACE("a whole triangle, carried by its node's transform");
        Scene scene;
        scene.AddMesh(Object::ExternalPtr<PickingMesh>(&whole), turned, &owner, 1, 2, nullptr);
        Collection::Array<Scene::ClipInfo> clips;
        Collection::Array<Vector3> positions, normals;
        // The third argument is a user value to leave out. The entry has value 1, so 0 lets it
        // through.
        scene.Clip(Transform(), frustum, 0, clips, positions, normals);
        ASSERT_EQ(1, clips.GetCount());
        EXPECT_EQ(0, clips[0].first);
        // Counts triangles, while first is an index into positions; one triangle takes three
        // positions.
        EXPECT_EQ(1, clips[0].count);
        EXPECT_EQ(&owner, clips[0].userData);
        EXPECT_EQ(1, clips[0].value);
        EXPECT_EQ(2, clips[0].secondValue);
        EXPECT_EQ(System::String(L"inside"), clips[0].name);
        ASSERT_EQ(3, positions.GetCount());
        ASSERT_EQ(3, normals.GetCount());
        EXPECT_EQ(turned * a, positions[0]);
        // Corners come out in the order 0, 2, 1, the reverse of the mesh's winding, and each
        // normal stays paired with its position.
        EXPECT_EQ(turned * c, positions[1]);
        EXPECT_EQ(turned * b, positions[2]);
        EXPECT_EQ(turned.Rotate(na), normals[0]);
        EXPECT_EQ(turned.Rotate(nc), normals[1]);
        EXPECT_EQ(turned.Rotate(nb), normals[2]);

        // Clipping again appends; an excluded value gives nothing.
        scene.Clip(Transform(), frustum, 0, clips, positions, normals);
        ASSERT_EQ(2, clips.GetCount());
        // The arrays already held three positions, so the new run starts at index 3.
        EXPECT_EQ(3, clips[1].first);
        scene.Clip(Transform(), frustum, 1, clips, positions, normals);
        EXPECT_EQ(2, clips.GetCount());
        EXPECT_EQ(6, positions.GetCount());

        // A view moved away from the mesh sees nothing.
        scene.Clip(Moved(0.0f, 0.0f, 50.0f), frustum, 0, clips, positions, normals);
        EXPECT_EQ(2, clips.GetCount());
    }
    {
        SCOPED_TRACE("a corner cut off");
        Scene scene;
        scene.AddMesh(Object::ExternalPtr<PickingMesh>(&corner), Transform(), nullptr, 1, 0, nullptr);
        Collection::Array<Scene::ClipInfo> clips;
        Collection::Array<Vector3> positions, normals;
        scene.Clip(Transform(), frustum, 0, clips, positions, normals);
        ASSERT_EQ(1, clips.GetCount());
        // Cutting at x = 5 leaves four corners, which make two triangles. The slanted edge falls
        // from y = 6 to 2 over 8 units, so it crosses at 6 - 4 * 5 / 8 = 3.5.
        EXPECT_EQ(2, clips[0].count);
        ASSERT_EQ(6, positions.GetCount());
        // The polygon (0,2,0), (5,2,0), (5,3.5,0), (0,6,0) as the fan (0, 2, 1), (0, 3, 2).
        const Vector3 expected[] = {Vector3(0, 2, 0), Vector3(5, 3.5f, 0), Vector3(5, 2, 0),
                                    Vector3(0, 2, 0), Vector3(0, 6, 0),    Vector3(5, 3.5f, 0)};
        for (int i = 0; i < 6; ++i)
        {
            ExpectNear(expected[i], positions[i]);
            // No normals are set on this node here; the expected value is the face normal, as (8,
            // 0, 0) x (0, 4, 0) points along +z.
            ExpectNear(Vector3(0, 0, 1), normals[i]);
        }
    }
    {
        SCOPED_TRACE("sub-meshes rejected by their bounds, and one whose triangles are all cut away");
        Scene scene;
        scene.AddMesh(Object::ExternalPtr<PickingMesh>(&parts), Transform(), nullptr, 1, 0, nullptr);
        Collection::Array<Scene::ClipInfo> clips;
        Collection::Array<Vector3> positions, normals;
        scene.Clip(Transform(), frustum, 0, clips, positions, normals);
        // away leaves no record, but hollow passes the bounds test and gets one with a count of 0.
        // Callers must therefore accept empty records, whose first may equal the number of
        // positions.
        ASSERT_EQ(2, clips.GetCount());
        EXPECT_EQ(System::String(L"inside"), clips[0].name);
        EXPECT_EQ(1, clips[0].count);
        EXPECT_EQ(System::String(L"hollow"), clips[1].name);
        EXPECT_EQ(3, clips[1].first);
        EXPECT_EQ(0, clips[1].count);
        EXPECT_EQ(3, positions.GetCount());
    }
}

TEST(PickingSceneTest, CopiesAreIndependentAndScenesLiveOnTheEngineHeap)
{
    PickingMesh mesh;
    Make(mesh, Mesh({Square()}));
    std::unique_ptr<Scene> scene(new Scene());
    // The heap allocation must give the scene an address that is a multiple of 16.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(scene.get()) % 16);
    const unsigned handle = scene->AddMesh(Object::ExternalPtr<PickingMesh>(&mesh), Transform(), nullptr, 0, 0, nullptr);
    Scene copy(*scene);
    Scene assigned;
    assigned = *scene;
    // Only the original moves. Both copies must still find the square at the old place, so
    // placement and ray lookup can't be shared with the original.
    scene->SetTransform(handle, Moved(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(-1, HitBelow(*scene, 1.0f, 1.0f));
    EXPECT_EQ(static_cast<int>(handle), HitBelow(copy, 1.0f, 1.0f));
    EXPECT_EQ(static_cast<int>(handle), HitBelow(assigned, 1.0f, 1.0f));
    EXPECT_EQ(Transform(), copy.GetTransform(static_cast<int>(handle), 0));
}

TEST(PickingSceneTest, DebugDrawHooksTakeTheirScenes)
{
    // Assigning to an exactly typed pointer makes a changed signature fail to compile, and taking
    // the address needs a definition at link time. The functions are never called, so no video
    // context is needed.
    void (*picking)(Video::Context&, const Picking::Scene&, Object::ExternalPtr<Graphics::MaterialInstance>) =
        &Debug::PickingDebug::Draw;
    void (*pathfinding)(Video::Context&, const Pathfinding::Scene&, float,
                        Object::ExternalPtr<Graphics::MaterialInstance>) = &Debug::PathfindingDebug::Draw;
    void (*collision)(Video::Context&, const Collision2D::Scene&, Object::ExternalPtr<Graphics::MaterialInstance>) =
        &Debug::Collision2DDebug::Draw;
    void (*animation)(Video::Context&, const Graphics::MeshInstance&, Object::ExternalPtr<Graphics::MaterialInstance>) =
        &Debug::AnimationDebug::Draw;
    EXPECT_NE(nullptr, picking);
    EXPECT_NE(nullptr, pathfinding);
    EXPECT_NE(nullptr, collision);
    EXPECT_NE(nullptr, animation);
}
