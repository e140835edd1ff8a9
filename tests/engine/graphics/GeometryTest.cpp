/*
 * Checks how a geometry's state passes from one step to the next: the pair of previous and current
 * values, the dirty flags, and the chain of attached geometries. Setters change a value and raise
 * low flags; a first Clean moves those flags to a second group, and the next Clean clears them,
 * after which a blend gives the current value alone. The pair is tested by itself first, then
 * through a small drawable whose nodes also give attached children their positions.
 */
#include "engine/io/StoredFormBytes.h"

#include "graphics/Geometry.h"
#include "graphics/InterpolatedState.h"
#include "io/Serializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Graphics::Geometry;
using Graphics::InterpolatedState;
using Math::Quaternion;
using Math::Scalar;
using Math::Transform;
using Math::Vector3;
using Volume::Box;

namespace
{
    // A drawable whose nodes sit at (node, 0, 0) in its own frame.
    class NodeGeometry : public Geometry
    {
    public:
        void Update(const System::Time&) override {}
        void Draw(Video::Context&, const Graphics::Camera&, Object::ExternalPtr<Graphics::MaterialInstance>, float, int,
                  int, int) const override {}
        void AddDrawItems(const Graphics::Scene&, Graphics::Renderer&) const override {}
        // The node's offset comes first in the product and the geometry's transform after it, so
        // node 3 of a geometry at (10, 5, 0) lies at (13, 5, 0). Changing nodeShift moves the
        // nodes while the geometry's own transform stays equal.
        Transform GetSubTransform(int node) override
        {
            return Transform(Quaternion(), Vector3(static_cast<float>(node) + nodeShift, 0.0f, 0.0f)) * GetTransform();
        }
        float nodeShift = 0.0f;
    };

    Transform At(float x, float y = 0.0f, float z = 0.0f) { return Transform(Quaternion(), Vector3(x, y, z)); }

    bool SameBox(const Box& a, const Box& b) { return a.MinCorner() == b.MinCorner() && a.MaxCorner() == b.MaxCorner(); }
}

TEST(InterpolatedStateTest, DefaultsAndBlends)
{
    EXPECT_EQ(0.0f, InterpolatedState<float>().Current());
    EXPECT_EQ(0.0, InterpolatedState<double>().Previous());
    EXPECT_TRUE(InterpolatedState<Vector3>().Current() == Vector3());
    EXPECT_TRUE(SameBox(Box(), InterpolatedState<Box>().Previous()));
    EXPECT_TRUE(InterpolatedState<Transform>() == Transform());

    InterpolatedState<float> number(2.0f);
    // Next keeps the old current value as the previous one, giving 2 and 6, so a quarter of the
    // way is 2 + 0.25 * 4 = 3.
    number.Next(6.0f);
    EXPECT_EQ(2.0f, number.Previous());
    EXPECT_EQ(3.0f, number.Lerp(0.25f));
    InterpolatedState<double> wide(2.0);
    wide.Next(6.0);
    EXPECT_EQ(5.0, wide.Lerp(0.75f));

    InterpolatedState<Vector3> point;
    point.Next(Vector3(4, -8, 2));
    EXPECT_TRUE(point.Lerp(0.5f) == Vector3(2, -4, 1));
    // Snap sets both values of the pair, so a blend shows nothing of the jump from (4, -8, 2).
    point.Snap(Vector3(1, 1, 1));
    EXPECT_TRUE(point.Lerp(0.3f) == Vector3(1, 1, 1));

    // Half way between a quarter turn about z and none: an eighth turn, along the shorter arc even when the
    // current rotation is given with the opposite sign.
    InterpolatedState<Transform> transform;
    const float s = std::sqrt(0.5f);
    // (0, 0, -s, -s) is the same rotation as (0, 0, s, s). Blended as given with the identity, it
    // would go the long way round to a 135 degree turn, with x at -0.707; the shorter arc gives 45
    // degrees and +0.707.
    transform.Next(Transform(Quaternion(0.0f, 0.0f, -s, -s), Vector3(2, 0, 0)));
    const Transform half = transform.Lerp(0.5f);
    const Vector3 turned = half.Rotate(Vector3(1, 0, 0));
    EXPECT_NEAR(std::sqrt(0.5f), turned.AsFloat3()[0], 1e-5f);
    // The absolute value leaves the sense of the turn open.
    EXPECT_NEAR(std::sqrt(0.5f), std::fabs(turned.AsFloat3()[1]), 1e-5f);
    EXPECT_TRUE(half.Offset() == Vector3(1, 0, 0));

    // Boxes are never blended: the union covers the whole step.
    InterpolatedState<Box> box(Box(Vector3(0, 0, 0), Vector3(1, 1, 1)));
    // Taken axis by axis, the lowest corner of the two boxes is (0, -2, 0) and the highest is (6,
    // 1, 3).
    box.Next(Box(Vector3(5, -2, 0), Vector3(6, -1, 3)));
    for (float t : {0.0f, 0.4f, 1.0f})
        EXPECT_TRUE(SameBox(Box(Vector3(0, -2, 0), Vector3(6, 1, 3)), box.Lerp(t))) << t;
}

TEST(InterpolatedStateTest, TransformPairIsStoredCurrentThenPrevious)
{
    using namespace StoredForm;
    InterpolatedState<Transform> pair(At(1, 2, 3));
    pair.Next(Transform(Quaternion(0.0f, 0.0f, 1.0f, 0.0f), Vector3(4, 5, 6)));
    // Each transform takes seven floats, four for the rotation with w last, then three for the
    // offset. The second seven therefore begin with the identity, 0, 0, 0, 1.
    const Bytes expected = Block(Floats({0, 0, 1, 0, 4, 5, 6, 0, 0, 0, 1, 1, 2, 3}));
    EXPECT_EQ(expected, Write([&](IO::Serializer& s) { pair.Serialize(s); }));
    InterpolatedState<Transform> read;
    ASSERT_TRUE(Read(expected, [&](IO::Serializer& s) { read.Serialize(s); }));
    EXPECT_TRUE(read.Current() == pair.Current());
    EXPECT_TRUE(read.Previous() == pair.Previous());
}

TEST(GeometryTest, NewGeometryCleansItsBoundsAndThenRests)
{
    NodeGeometry geometry;
    EXPECT_EQ(7u, geometry.GetDirtyFlags());
    EXPECT_EQ(2, geometry.GetDetailId());
    EXPECT_EQ(0u, geometry.GetMaterialTypeFlags());
    EXPECT_EQ(1.0f, geometry.GetOpacity());
    EXPECT_TRUE(SameBox(Box(Vector3(), Vector3()), geometry.LocalAABB()));
    EXPECT_TRUE(SameBox(Box(), geometry.AABB()));

    geometry.SetBounds(Box(Vector3(-1, -1, 0), Vector3(1, 1, 2)));
    EXPECT_TRUE(geometry.Clean());
    // Clean moves the three low flags up by three bits, 0x07 to 0x38, and the following Clean
    // drops them, so a change needs two calls to settle.
    EXPECT_EQ(0x38u, geometry.GetDirtyFlags());
    EXPECT_TRUE(SameBox(Box(Vector3(-1, -1, 0), Vector3(1, 1, 2)), geometry.AABB()));
    EXPECT_TRUE(geometry.Clean());
    EXPECT_EQ(0u, geometry.GetDirtyFlags());
    EXPECT_FALSE(geometry.NeedsCleaning());
    EXPECT_FALSE(geometry.Clean());

    // Setting equal values changes no flag.
    geometry.SetTransform(Transform());
    geometry.SetOpacity(1.0f);
    geometry.SetBounds(Box(Vector3(-1, -1, 0), Vector3(1, 1, 2)));
    EXPECT_EQ(0u, geometry.GetDirtyFlags());
}

TEST(GeometryTest, AMoveBlendsForOneStepThenCatchesUp)
{
    NodeGeometry geometry;
    geometry.SetBounds(Box(Vector3(-1, -1, -1), Vector3(1, 1, 1)));
    geometry.Clean();
    geometry.Clean();

    geometry.SetTransform(At(2));
    geometry.SetTransform(At(4));  // the previous value is the one before this call, not the last step's
    EXPECT_EQ(0x03u, geometry.GetDirtyFlags());
    EXPECT_TRUE(geometry.IsDirty());
    // The pair holds 2 and 4, so half way is 3; a blend from the last step's 0 would give 2.
    EXPECT_TRUE(geometry.GetInstanceTransform(0, 0.5f) == At(3).AsMatrix());

    EXPECT_TRUE(geometry.Clean());
    EXPECT_EQ(0x18u, geometry.GetDirtyFlags());
    EXPECT_FALSE(geometry.IsDirty());
    EXPECT_TRUE(geometry.GetInstanceTransform(0, 0.5f) == At(3).AsMatrix());
    // The bounds follow the current position alone, with no blend: -1 + 4 = 3 and 1 + 4 = 5 along
    // x.
    EXPECT_TRUE(SameBox(Box(Vector3(3, -1, -1), Vector3(5, 1, 1)), geometry.AABB()));

    EXPECT_TRUE(geometry.Clean());
    EXPECT_EQ(0u, geometry.GetDirtyFlags());
    // Fraction 0 reads the previous value, which the second Clean has brought up to 4.
    EXPECT_TRUE(geometry.GetInstanceTransform(0, 0.0f) == At(4).AsMatrix());
    EXPECT_FALSE(geometry.Clean());
}

TEST(GeometryTest, OpacityIsNotBlended)
{
    NodeGeometry geometry;
    geometry.Clean();
    geometry.Clean();
    geometry.SetOpacity(0.25f);
    EXPECT_EQ(0x04u, geometry.GetDirtyFlags());
    EXPECT_EQ(0.25f, geometry.GetOpacity());
    // The opacity flag goes through the same two stages, 0x04 to 0x20 to 0, but by itself it does
    // not make Clean return true as a move does.
    EXPECT_FALSE(geometry.Clean());
    EXPECT_EQ(0x20u, geometry.GetDirtyFlags());
    EXPECT_FALSE(geometry.Clean());
    EXPECT_EQ(0u, geometry.GetDirtyFlags());

    // A NaN never equals anything: setting it again still counts as a change.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    geometry.SetOpacity(nan);
    geometry.Clean();
    geometry.Clean();
    geometry.SetOpacity(nan);
    EXPECT_EQ(0x04u, geometry.GetDirtyFlags());
}

TEST(GeometryTest, AttachmentsFollowTheirNodes)
{
    NodeGeometry parent, child, grandchild, other;
    parent.Attach(&child, 3);
    child.Attach(&grandchild, 1);
    EXPECT_EQ(&parent, child.GetParent());
    EXPECT_EQ(3, child.GetNodeIndex());
    EXPECT_TRUE(child.GetTransform() == At(3));
    EXPECT_TRUE(grandchild.GetTransform() == At(4));

    // Moving the parent moves the whole chain.
    parent.SetTransform(At(10, 5));
    EXPECT_TRUE(child.GetTransform() == At(13, 5));
    EXPECT_TRUE(grandchild.GetTransform() == At(14, 5));

    // A change inside a child that does not move it still reaches the child's own children.
    child.nodeShift = 100.0f;
    parent.UpdateAttached();
    EXPECT_TRUE(child.GetTransform() == At(13, 5));
    // The grandchild's place is the child's 13 plus node 1 plus the shift of 100.
    EXPECT_TRUE(grandchild.GetTransform() == At(114, 5));

    // Attaching elsewhere moves the child; detaching a stranger changes nothing.
    other.Attach(&child, 0);
    // Attach also takes the child out of its former parent's list, so it is not left in two lists.
    EXPECT_EQ(0, parent.GetChildren().GetCount());
    EXPECT_EQ(&other, child.GetParent());
    EXPECT_TRUE(child.GetTransform() == At(0));
    parent.Detach(&child);
    EXPECT_EQ(&other, child.GetParent());
    other.Detach(&child);
    EXPECT_EQ(nullptr, child.GetParent());
    EXPECT_EQ(-1, child.GetNodeIndex());
    EXPECT_EQ(0, other.GetChildren().GetCount());

    // A destroyed geometry frees its children.
    {
        NodeGeometry holder;
        holder.Attach(&other, 2);
    }
    EXPECT_EQ(nullptr, other.GetParent());
    EXPECT_EQ(-1, other.GetNodeIndex());
}

TEST(GeometryTest, ACopyDoesNotFreeTheOriginalsChildren)
{
    NodeGeometry parent, child;
    parent.Attach(&child, 1);
    {
        NodeGeometry copy(parent);
        // The copy lists the child too, but the child still names the original as its parent. The
        // end of the copy must leave that link alone.
        EXPECT_EQ(1, copy.GetChildren().GetCount());
    }
    EXPECT_EQ(&parent, child.GetParent());
    EXPECT_EQ(1, child.GetNodeIndex());
    parent.Detach(&child);
}
