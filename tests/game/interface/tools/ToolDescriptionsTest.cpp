// The tool descriptions: their file versions and stored orders, the defaults a bare block gives, the bounds reading
// refuses, and the work radius's ring on the terrain.
#include "Mutations.h"
#include "game/world/terrain/TerrainFixture.h"

#include "entity/RunningGame.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/Tool.h"
#include "interface/tools/ToolDescriptions.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/Factory.h"
#include "world/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
    using Bytes = std::vector<uint8_t>;

    // Serialize works in both directions, and a stream made with Create takes the written form.
    // The copy stops at the write position, so the unused rest of the 1 KiB buffer never enters a
    // comparison. A failed write is reported here, but whatever was written is still returned.
    Bytes DescriptionStored(Description& description)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 10);
        EXPECT_TRUE(description.Serialize(stream));
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Reads the bytes; the stream's position afterwards goes to consumed when given.
    bool DescriptionRead(Description& description, const Bytes& bytes, int32_t* consumed = nullptr)
    {
        IO::MemoryStream stream;
        // The stream is opened at exactly the payload's size, so a block that claims more content
        // than it has runs into the end instead of into spare capacity.
        stream.Open(static_cast<int32_t>(bytes.size()));
        // An empty vector may give a null data pointer, which memcpy must not be handed even for
        // zero bytes.
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        const bool read = description.Serialize(stream);
        // The position is reported whether or not the read succeeded, so a caller has to check the
        // result as well.
        if (consumed != nullptr)
            *consumed = stream.GetCurrentPos();
        return read;
    }

    // The payload a block of version 0 holds with the fields written in order.
    Bytes DescriptionBlock(const std::function<void(IO::Serializer&)>& fields)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 10);
        {
            // The serializer lives in a scope of its own, so anything it still does on destruction
            // is in the stream before the bytes are copied out.
            IO::Serializer serializer(stream, 0);
            fields(serializer);
        }
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // A reference as stored outside reference mode: absent.
    void DescriptionNoReference(IO::Serializer& serializer)
    {
        // One false flag is the whole stored form of an absent reference; no identifier or
        // contents follow it.
        bool present = false;
        serializer.Serialize(present);
    }

    // The comma fold writes the arguments from left to right. The argument types matter as much as
    // the values, since they choose the Serialize overload: 0x14u, 9, true and uint8_t{7} are
    // different stored types, so a literal must have the type of the field it stands for.
    template <typename... T>
    void DescriptionValues(IO::Serializer& serializer, T... values)
    {
        (serializer.Serialize(values), ...);
    }
}

TEST(ToolDescriptionsTest, EachHasItsFileVersionAndNoComponent)
{
    CreatePlacedDescription placed;
    CreateDragDescription drag;
    CreateRoadDescription road;
    CreateRemovalDescription removal;
    CreateBridgeDescription bridge;
    CreatePathDescription path;
    CreateFencedDescription fenced;
    SelectDescription select;
    RadiusDescription radius;
    const Description* descriptions[] = {&placed, &drag, &road, &removal, &bridge, &path, &fenced, &select, &radius};
    // Paired with the descriptions by position: 4 belongs to placed, 2 to drag, 3 to fenced. The
    // loop runs over the length of the first array, so a description added there needs its version
    // added here at the same place.
    const int32_t versions[] = {4, 2, 2, 1, 2, 1, 3, 1, 1};
    for (size_t i = 0; i < std::size(descriptions); ++i)
    {
        EXPECT_EQ(versions[i], descriptions[i]->GetFileVersion()) << i;
        EXPECT_EQ(0u, descriptions[i]->GetComponentType()) << i;
    }
}

// The expected blocks are built without the descriptions' own Serialize, so a reordered field
// shows up even though writing and reading would still agree with each other.
TEST(ToolDescriptionsTest, FieldsAreStoredInTheirSerializedOrder)
{
    // Each description with distinct values, against the block written field by field in the stored order.
    CreateDragDescription drag;
    drag.tileMask = 0x14;
    drag.maxWidth = 9;
    drag.maxHeight = 8;
    drag.minWidth = 2;
    drag.minHeight = 3;
    drag.ignoreBlocking = true;
    // The largest sizes come before the smallest: mask, 9 by 8, then 2 by 3, the flag, and last
    // the one reference. The four sizes differ so that a swapped pair cannot pass.
    EXPECT_EQ(DescriptionBlock([](IO::Serializer& s) {
                  DescriptionValues(s, 0x14u, 9, 8, 2, 3, true);
                  DescriptionNoReference(s);
              }),
              DescriptionStored(drag));

    CreateRoadDescription road;
    road.roadType = 7;
    EXPECT_EQ(DescriptionBlock([](IO::Serializer& s) {
                  // The road type takes a single byte; a plain 7 would be written as a 32-bit
                  // integer and make the block longer.
                  DescriptionValues(s, uint8_t{7});
                  DescriptionNoReference(s);
              }),
              DescriptionStored(road));

    CreateRemovalDescription removal;
    removal.clearResources = true;
    // Sizing the array is enough to store it: the two entries stay empty references and are
    // written as absent flags after the count.
    removal.removableKinds.SetCount(2);
    removal.demolish = true;
    removal.prioritize = true;
    EXPECT_EQ(DescriptionBlock([](IO::Serializer& s) {
                  // Three absent references follow the count of 2, one more than the array has
                  // entries, so one of them belongs to another field. In the closing four flags
                  // the two true ones are demolish and prioritize, and the false ones are fields
                  // left at their defaults.
                  DescriptionValues(s, true, 2);
                  DescriptionNoReference(s);
                  DescriptionNoReference(s);
                  DescriptionNoReference(s);
                  DescriptionValues(s, false, true, false, true);
              }),
              DescriptionStored(removal));

    CreateBridgeDescription bridge;
    bridge.waterMask = 1;
    bridge.shoreMask = 2;
    bridge.lineMask = 3;
    bridge.deepMask = 4;
    bridge.sideMask = 5;
    bridge.sideReach = 6;
    EXPECT_EQ(DescriptionBlock([](IO::Serializer& s) {
                  DescriptionValues(s, 1u, 3u, 4u, 2u, 5u, 6);
                  for (int32_t i = 0; i < CreateBridgeDescription::PieceCount; ++i)
                      DescriptionNoReference(s);
              }),
              DescriptionStored(bridge));

    CreateFencedDescription fenced;
    fenced.tileMask = 0x30;
    fenced.maxWidth = 12;
    fenced.maxHeight = 11;
    fenced.minWidth = 4;
    fenced.minHeight = 5;
    fenced.centerOnEdge = true;
    EXPECT_EQ(DescriptionBlock([](IO::Serializer& s) {
                  // Unlike the drag block, this one puts the piece references between the mask and
                  // the bounds, so the sizes start only after PieceCount flags.
                  DescriptionValues(s, 0x30u);
                  for (int32_t i = 0; i < CreateFencedDescription::PieceCount; ++i)
                      DescriptionNoReference(s);
                  DescriptionValues(s, 12, 11, 4, 5, true);
                  DescriptionNoReference(s);
              }),
              DescriptionStored(fenced));

    SelectDescription select;
    select.iconName = System::String(L"Well");
    select.textKey = System::String(L"wellName");
    select.category = 3;
    EXPECT_EQ(DescriptionBlock([](IO::Serializer& s) {
                  DescriptionNoReference(s);
                  // Strings go through named variables because DescriptionValues is used for the
                  // plain values only. Each of the two strings is preceded by an absent reference.
                  System::String icon(L"Well");
                  s.Serialize(icon);
                  DescriptionNoReference(s);
                  System::String key(L"wellName");
                  s.Serialize(key);
                  DescriptionValues(s, 3u);
              }),
              DescriptionStored(select));

    RadiusDescription radius;
    radius.radius = 12;
    EXPECT_EQ(DescriptionBlock([](IO::Serializer& s) {
                  DescriptionValues(s, 12);
                  DescriptionNoReference(s);
              }),
              DescriptionStored(radius));

    // Each reads back what it wrote.
    Description* written[] = {&drag, &road, &removal, &bridge, &fenced, &select, &radius};
    CreateDragDescription dragRead;
    CreateRoadDescription roadRead;
    CreateRemovalDescription removalRead;
    CreateBridgeDescription bridgeRead;
    CreateFencedDescription fencedRead;
    SelectDescription selectRead;
    RadiusDescription radiusRead;
    // Must keep the order of the array of written descriptions, because the loop reads the bytes
    // of entry i into entry i, which has to be of the same type.
    Description* read[] = {&dragRead, &roadRead, &removalRead, &bridgeRead, &fencedRead, &selectRead, &radiusRead};
    for (size_t i = 0; i < std::size(written); ++i)
    {
        ASSERT_TRUE(DescriptionRead(*read[i], DescriptionStored(*written[i]))) << i;
        // Storing the copy again and comparing bytes covers every stored field without needing a
        // comparison operator on the descriptions.
        EXPECT_EQ(DescriptionStored(*written[i]), DescriptionStored(*read[i])) << i;
    }
    // The array's length survives the round trip although both of its entries are absent
    // references.
    EXPECT_EQ(2, removalRead.removableKinds.GetCount());
}

TEST(ToolDescriptionsTest, DefaultsAreTheOneTileFootprintsAndThePathBlockIsEmpty)
{
    CreateDragDescription drag;
    EXPECT_EQ(0u, drag.tileMask);
    EXPECT_EQ(1, drag.minWidth);
    EXPECT_EQ(1, drag.maxHeight);
    RadiusDescription radius;
    EXPECT_EQ(30, radius.radius);
    // A bare radius description therefore shows no ring: AddRadiusDecal answers -1 while the
    // material is null.
    EXPECT_TRUE(radius.material.IsNull());

    // The path description's block holds nothing, and reading consumes the whole block.
    CreatePathDescription path;
    const Bytes stored = DescriptionStored(path);
    EXPECT_EQ(DescriptionBlock([](IO::Serializer&) {}), stored);
    // One byte is appended behind the block. A read that ran on to the end of the stream would
    // report a position one greater than stored.size(); the initial -1 shows up if no position is
    // reported.
    Bytes followed = stored;
    followed.push_back(0xAB);
    int32_t consumed = -1;
    CreatePathDescription read;
    EXPECT_TRUE(DescriptionRead(read, followed, &consumed));
    EXPECT_EQ(static_cast<int32_t>(stored.size()), consumed);
}

TEST(ToolDescriptionsTest, BoundsBelowOneOrLargestBelowSmallestAreRefused)
{
    struct Case
    {
        int32_t minWidth;
        int32_t minHeight;
        int32_t maxWidth;
        int32_t maxHeight;
        bool sound;
    };
    // The values are in the order smallest width and height, largest width and height. {3, 1, 2,
    // 4} fails on the width alone and {1, 3, 4, 2} on the height alone. {-5, -5, -1, -1} is
    // correctly ordered but lies below one, so checking the order would not be enough.
    const Case cases[] = {
        {1, 1, 1, 1, true},  {2, 3, 2, 3, true},  {1, 1, 40, 40, true}, {0, 1, 4, 4, false},
        {1, 0, 4, 4, false}, {3, 1, 2, 4, false}, {1, 3, 4, 2, false},  {-5, -5, -1, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.minWidth << " " << c.minHeight << " " << c.maxWidth << " "
                                        << c.maxHeight);
        EXPECT_EQ(c.sound, AreDragBoundsSound(c.minWidth, c.minHeight, c.maxWidth, c.maxHeight));
        CreateDragDescription drag;
        CreateFencedDescription fenced;
        drag.minWidth = fenced.minWidth = c.minWidth;
        drag.minHeight = fenced.minHeight = c.minHeight;
        drag.maxWidth = fenced.maxWidth = c.maxWidth;
        drag.maxHeight = fenced.maxHeight = c.maxHeight;
        CreateDragDescription dragRead;
        CreateFencedDescription fencedRead;
        // Only reading refuses. DescriptionStored expects the write to succeed for unsound bounds
        // too, which is how the refused blocks can be produced here.
        EXPECT_EQ(c.sound, DescriptionRead(dragRead, DescriptionStored(drag)));
        EXPECT_EQ(c.sound, DescriptionRead(fencedRead, DescriptionStored(fenced)));
    }

    // A radius of 0 is the building's own tile; a negative one is refused.
    for (const auto& [value, sound] : {std::pair<int32_t, bool>{0, true}, {-1, false}, {-30, false}})
    {
        RadiusDescription radius;
        radius.radius = value;
        RadiusDescription read;
        EXPECT_EQ(sound, DescriptionRead(read, DescriptionStored(radius))) << value;
    }

    // A count of removable kinds that the block cannot hold fails before anything is sized.
    const Bytes huge = DescriptionBlock([](IO::Serializer& s) { DescriptionValues(s, true, 0x7FFFFFFF); });
    CreateRemovalDescription removal;
    // The block ends right after the flag and the count of 0x7FFFFFFF, with no entries behind
    // them.
    EXPECT_FALSE(DescriptionRead(removal, huge));
    EXPECT_EQ(0, removal.removableKinds.GetCount());
}

TEST(ToolDescriptionsTest, TheRotationSettingWrapsInQuarterTurns)
{
    RotationSetting setting;
    EXPECT_EQ(0, setting.rotation);
    // From 0, one turn back has to give 3. The remainder operator of C++ alone would give -1, so
    // the wrap must handle negative sums.
    setting.Turn(-1);
    EXPECT_EQ(3, setting.rotation);
    EXPECT_EQ(270, setting.GetDegrees());
    setting.Turn(1);
    EXPECT_EQ(0, setting.rotation);
    setting.rotation = 3;
    setting.Turn(1);
    EXPECT_EQ(0, setting.rotation);
    // More than a full turn in one call: 0 + 6 leaves 2 after taking out one round of four.
    setting.Turn(6);
    EXPECT_EQ(2, setting.rotation);
}

namespace
{
    struct RadiusDecalTest : TerrainFixture::TerrainTest
    {
        void TearDown() override
        {
            // The test points the running game at a terrain it owns itself, so the pointer is
            // cleared here, also when an ASSERT has ended the test early.
            RunningGame::SetTerrain(nullptr);
            TerrainTest::TearDown();
        }
    };
}

TEST_F(RadiusDecalTest, TheRingCoversTheSquareAroundTheTileFromTwoInsideToTwoOutside)
{
    std::unique_ptr<Terrain> terrain = Load(TerrainFixture::TerrainBlock::Flat(64));
    RunningGame::SetTerrain(terrain.get());
    RadiusDescription radius;
    radius.radius = 10;
    // Without a material nothing is added.
    EXPECT_EQ(-1, radius.AddRadiusDecal(30 + 20 * 64));

    radius.material = Material(L"Ring");
    // The tile index is x + y * 64, so this is tile (30, 20). With a radius of 10 the square runs
    // from 20 to 40 in x and from 10 to 30 in y, and the ring from 10 - 2 = 8 to 10 + 2 = 12.
    const int32_t slot = radius.AddRadiusDecal(30 + 20 * 64);
    ASSERT_GE(slot, 0);
    // Taken by value, because AddDecal further down adds to the same list and a reference into it
    // might not stay valid.
    const TerrainOverlay decal = terrain->GetDecals()[slot];
    EXPECT_EQ(20, decal.x1 - decal.x0);
    EXPECT_EQ(20, decal.y1 - decal.y0);
    EXPECT_EQ(terrain->GetDecals()[slot].material.Get(), radius.material.Get());
    EXPECT_TRUE(decal.ring);
    EXPECT_EQ(8, decal.inner);
    EXPECT_EQ(12, decal.outer);
    EXPECT_EQ(255, decal.alpha);
    EXPECT_FALSE(decal.autotile);
    EXPECT_EQ(1, decal.topLayer);

    // The same tile rectangle as a plain decal placed by hand.
    const int32_t plain =
        terrain->AddDecal(20, 10, 40, 30, 255, 0, radius.material, false, 1, 0, 0, 1, 1, true, 8, 12, true);
    EXPECT_EQ(decal.x0, terrain->GetDecals()[plain].x0);
    EXPECT_EQ(decal.y0, terrain->GetDecals()[plain].y0);
    // An equal index count on top of the equal corner shows that both decals cover the same amount
    // of terrain.
    EXPECT_EQ(decal.indices.GetCount(), terrain->GetDecals()[plain].indices.GetCount());
}

// A bridge's side strips reach from none up to the largest map's size; reading refuses any other reach.
TEST(ToolDescriptionsTest, ABridgeSideReachOutsideTheLargestMapIsRefused)
{
    struct Case
    {
        int32_t reach;
        bool read;
    };
    // Both ends are tested from either side: 0 and 672 are read, -1 and 673 are refused. INT32_MAX
    // covers a reach with which later sums could overflow.
    const Case cases[] = {{0, true}, {1, true}, {672, true}, {-1, false}, {673, false}, {INT32_MAX, false}};
    for (const Case& c : cases)
    {
        CreateBridgeDescription written;
        written.sideReach = c.reach;
        CreateBridgeDescription read;
        EXPECT_EQ(c.read, DescriptionRead(read, DescriptionStored(written))) << c.reach;
    }
}

// Damaged copies of each description are refused or read as something sound.
TEST(ToolDescriptionsTest, DamagedBlocksAreRefusedOrReadSound)
{
    // The originals start out sound, so an unsound value found after a read can only come from the
    // damage.
    CreateDragDescription drag;
    drag.minWidth = 2;
    drag.maxWidth = 6;
    drag.maxHeight = 4;
    CreateRemovalDescription removal;
    removal.removableKinds.SetCount(3);
    CreateFencedDescription fenced;
    fenced.maxWidth = 9;
    fenced.maxHeight = 9;
    RadiusDescription radius;
    CreateBridgeDescription bridge;
    bridge.sideReach = 3;
    SelectDescription select;
    select.iconName = System::String(L"Icon");
    Description* originals[] = {&drag, &removal, &fenced, &radius, &bridge, &select};
    Mutations::Damage damage(102);
    for (Description* original : originals)
    {
        const Bytes stored = DescriptionStored(*original);
        for (int32_t round = 0; round < 200; ++round)
        {
            SCOPED_TRACE(testing::Message() << original->TypeName() << " round " << round);
            // A new object for each round, made by the original's type, so that fields filled by
            // an earlier, half-finished read cannot leak into this one.
            Object::Base* made = Object::Factory::Get()->CreateObject(original->Type());
            ASSERT_NE(nullptr, made);
            Description* read = static_cast<Description*>(made);
            // A refusal is a valid outcome and needs no check. For a block that was accepted, the
            // rule of its type is tested; removal and select have none here, and for them the
            // rounds only exercise the reading.
            if (DescriptionRead(*read, damage.Copy(stored, round)))
            {
                // The type is compared before each cast, since a static_cast to the wrong
                // description would be undefined.
                if (read->Type() == CreateDragDescription::TypeId())
                {
                    const auto* d = static_cast<CreateDragDescription*>(read);
                    EXPECT_TRUE(AreDragBoundsSound(d->minWidth, d->minHeight, d->maxWidth, d->maxHeight));
                }
                if (read->Type() == CreateFencedDescription::TypeId())
                {
                    const auto* f = static_cast<CreateFencedDescription*>(read);
                    EXPECT_TRUE(AreDragBoundsSound(f->minWidth, f->minHeight, f->maxWidth, f->maxHeight));
                }
                if (read->Type() == RadiusDescription::TypeId())
                {
                    EXPECT_GE(static_cast<RadiusDescription*>(read)->radius, 0);
                }
                if (read->Type() == CreateBridgeDescription::TypeId())
                {
                    EXPECT_TRUE(
                        CreateBridgeDescription::IsSideReachSound(static_cast<CreateBridgeDescription*>(read)->sideReach));
                }
            }
            // Runs for refused and accepted copies alike, so destroying a partly read description
            // is exercised too.
            delete made;
        }
    }
}
