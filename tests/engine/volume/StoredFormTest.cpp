/*
 * Checks the exact bytes the volume types are stored as. A helper writes a value through a
 * Serializer, compares the block with one built from plain floats, then reads that block into a
 * default value and writes it again, so both directions are held to one layout. A final case feeds
 * in a block that is too short.
 */
#include "engine/io/StoredFormBytes.h"

#include "io/Serializer.h"
#include "volume/Box.h"
#include "volume/Circle.h"
#include "volume/Plane.h"
#include "volume/Rectangle.h"

#include <gtest/gtest.h>

using namespace StoredForm;
using IO::Serializer;

namespace
{
    // The value's bytes must be the expected floats, and a default value read from them must write them again.
    template <typename T>
    void ExpectStoredFloats(T value, std::initializer_list<float> floats)
    {
        const Bytes expected = Block(Floats(floats));
        EXPECT_EQ(expected, Write([&](Serializer& s) { s.Serialize(value); }));
        T read;
        // A failed read leaves only this helper; the calling test goes on with its next value.
        ASSERT_TRUE(Read(expected, [&](Serializer& s) { read.Serialize(s); }));
        EXPECT_EQ(expected, Write([&](Serializer& s) { read.Serialize(s); }));
    }
}

TEST(VolumeStoredFormTest, VolumesAreRunsOfTheirCornersAndLanes)
{
    {
        SCOPED_TRACE("Box: minimum, then maximum");
        ExpectStoredFloats(Volume::Box(Math::Vector3(1, 2, 3), Math::Vector3(4, 5, 6)), {1, 2, 3, 4, 5, 6});
        // An empty box is stored with its inverted corners, so it is still empty when read back.
        ExpectStoredFloats(Volume::Box(), {1e8f, 1e8f, 1e8f, -1e8f, -1e8f, -1e8f});
    }
    {
        SCOPED_TRACE("Rectangle: minimum, then maximum");
        ExpectStoredFloats(Volume::Rectangle(Math::Vector2(-1, -2), Math::Vector2(3, 4)), {-1, -2, 3, 4});
    }
    {
        SCOPED_TRACE("Circle: centre, then the radius in four lanes");
        ExpectStoredFloats(Volume::Circle(Math::Vector2(1, 2), Math::Scalar(3.5f)), {1, 2, 3.5f, 3.5f, 3.5f, 3.5f});
        ExpectStoredFloats(Volume::Circle(), {0, 0, -1, -1, -1, -1});
    }
    {
        SCOPED_TRACE("Plane: normal and offset");
        ExpectStoredFloats(Volume::Plane(Math::Vector3(0, 0, 1), Math::Scalar(5.0f)), {0, 0, 1, 5});
    }

    // A box cut short fails and keeps its corners.
    Volume::Box box(Math::Vector3(7, 7, 7), Math::Vector3(8, 8, 8));
    // Five floats fill the minimum and only two lanes of the maximum.
    EXPECT_FALSE(Read(Block(Floats({1, 2, 3, 4, 5})), [&](Serializer& s) { box.Serialize(s); }));
    EXPECT_TRUE(box.MaxCorner() == Math::Vector3(8, 8, 8));
}
