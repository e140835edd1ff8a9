#include "BitDigest.h"
#include "MeshFixture.h"
#include "Mutations.h"

#include "object/External.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace MeshFixture;
using Graphics::Animation;
using Graphics::AnimationGroup;
using Graphics::AnimationSourceAccess;

namespace
{
    constexpr int64_t AnimationTicksPerSecond = 1000000;

    System::Time AnimationSeconds(double seconds) { return System::Time(static_cast<int64_t>(seconds * AnimationTicksPerSecond)); }

    // Frames 0 to 40 cut into keyCount keys of nodeCount nodes at 2 keys per second; keys as CountedKeys gives them
    // unless given.
    Animation MakeTestAnimation(bool looping, int32_t loopPoint, int32_t keyCount = 4, int32_t nodeCount = 2,
                            Collection::Array<Math::Transform> keys = {})
    {
        Animation animation;
        AnimationSourceAccess::StartFrame(animation) = 0;
        AnimationSourceAccess::EndFrame(animation) = 40;
        AnimationSourceAccess::Rate(animation) = 2.0f;
        AnimationSourceAccess::Looping(animation) = looping;
        AnimationSourceAccess::LoopPoint(animation) = loopPoint;
        if (keys.GetCount() == 0)
            keys = CountedKeys(keyCount, nodeCount);
        animation.Set(nodeCount, keyCount, keys.GetData());
        return animation;
    }

    float SampledNodeX(const Animation& animation, const System::Time& time, int32_t node)
    {
        Math::Transform pose[Animation::MaxNodes];
        animation.GetPoseAtTime(time, System::Time(), pose, Animation::MaxNodes);
        return pose[node].Offset().AsFloat3()[0];
    }
}

// Key choice: inside the keys, past the last key of a looping animation (wrapping to the loop key, the key after
// the last being the loop key) and of one that holds its last key; blending by the fraction in between.
TEST(AnimationTest, KeyChoiceFollowsTheLoop)
{
    const Animation fromKey1 = MakeTestAnimation(true, 10);  // loop key 10 / 40 x 4 = 1
    const Animation fromStart = MakeTestAnimation(true, 0);
    const Animation holding = MakeTestAnimation(false, 10);
    struct Case
    {
        const Animation* animation;
        double seconds;  // x 2 keys per second
        float x;         // node 1: 10 x key + 1
    } cases[] = {
        {&fromKey1, 0.0, 1.0f},    {&fromKey1, 0.25, 6.0f},  {&fromKey1, 1.5, 31.0f},   {&fromKey1, 1.75, 21.0f},
        {&fromKey1, 2.0, 11.0f},   {&fromKey1, 2.25, 16.0f}, {&fromKey1, 3.5, 11.0f},   {&fromKey1, 3.75, 16.0f},
        {&fromKey1, 2.5, 21.0f},   {&fromStart, 1.75, 16.0f}, {&fromStart, 2.0, 1.0f},  {&fromStart, 2.75, 16.0f},
        {&holding, 1.5, 31.0f},    {&holding, 1.75, 31.0f},  {&holding, 2.0, 31.0f},    {&holding, 1000.0, 31.0f},
        {&holding, 0.75, 16.0f},
    };
    for (const Case& c : cases)
    {
        const char* which = c.animation == &fromKey1 ? "loop from key 1" : c.animation == &fromStart ? "loop" : "hold";
        EXPECT_EQ(c.x, SampledNodeX(*c.animation, AnimationSeconds(c.seconds), 1)) << which << " at " << c.seconds << " s";
    }
}

// The root gets the identity rotation and its translation scaled to the step; GetRootPoseAtTime gives the same.
// At a fraction of exactly 0 key a is taken as stored (an unnormalised rotation stays unnormalised).
TEST(AnimationTest, RootBecomesTheDisplacementOverTheStep)
{
    Collection::Array<Math::Transform> keys = CountedKeys(4, 2);
    const Math::Quaternion turned = Math::Quaternion::FromYawPitchRoll(30.0f, 0.0f, 0.0f);
    for (int32_t k = 0; k < 4; ++k)
        keys[k * 2] = Math::Transform(turned, Math::Vector3(10.0f * static_cast<float>(k), 2.0f, 0.0f));
    keys[1 * 2 + 1] = Math::Transform(Math::Quaternion(0.0f, 0.0f, 0.0f, 2.0f), Math::Vector3(11.0f, 0.0f, 0.0f));
    const Animation animation = MakeTestAnimation(true, 10, 4, 2, keys);

    const System::Time step = AnimationSeconds(0.25);  // x 2 keys per second: half a key
    for (double seconds : {0.0, 0.25, 0.5, 1.75, 2.3})
    {
        SCOPED_TRACE(seconds);
        Math::Transform pose[2];
        animation.GetPoseAtTime(AnimationSeconds(seconds), step, pose, 2);
        EXPECT_EQ(Math::Quaternion(), pose[0].Rotation());
        EXPECT_EQ(pose[0], animation.GetRootPoseAtTime(AnimationSeconds(seconds), step));
    }
    Math::Transform pose[2];
    animation.GetPoseAtTime(AnimationSeconds(0.25), step, pose, 2);
    EXPECT_EQ(Math::Vector3(2.5f, 1.0f, 0.0f), pose[0].Offset());
    animation.GetPoseAtTime(AnimationSeconds(0.5), step, pose, 2);
    EXPECT_EQ(Math::Quaternion(0.0f, 0.0f, 0.0f, 2.0f), pose[1].Rotation());
    animation.GetPoseAtTime(AnimationSeconds(0.75), step, pose, 2);
    EXPECT_EQ(Math::Quaternion(), pose[1].Rotation());
}

// Source frames become seconds over the key range; the loop key is truncated. Set derives the key rate fields.
TEST(AnimationTest, FramesConvertThroughTheKeyRange)
{
    Animation animation = MakeTestAnimation(true, 10);
    AnimationSourceAccess::EndFrame(animation) = 30;  // loop key 10 / 30 x 4 = 1.33: key 1
    EXPECT_EQ(10.0f / 30.0f * 4.0f * 0.5f, animation.GetLoopPoint());
    EXPECT_EQ(11.0f, SampledNodeX(animation, AnimationSeconds(2.0), 1));
    EXPECT_EQ(0.0f, MakeTestAnimation(true, 0).GetLoopPoint());
    EXPECT_EQ(System::Time(static_cast<int64_t>(2 * AnimationTicksPerSecond)), animation.GetLength());
    EXPECT_EQ(2.0f, animation.GetRate());
    EXPECT_EQ(4, animation.GetKeyCount());
    EXPECT_EQ(2, animation.GetNodeCount());
}

// An event fires once per pass: inside [from, to), or passed while the step wraps past the end; one at exactly the
// step's end waits for the next step. Events without a resource are passed over.
TEST(AnimationTest, EventsFireOncePerPass)
{
    EXPECT_EQ(nullptr, Graphics::AnimationEvent::CreateNewObject());
    alignas(16) unsigned char memory[256];
    EXPECT_EQ(nullptr, Graphics::AnimationEvent::CreateInPlaceObject(memory));

    CountingEvent event;
    Animation animation = MakeTestAnimation(true, 10);  // length 2 s
    AnimationSourceAccess::Events(animation).Add(Animation::Event{20, Object::ExternalPtr<Graphics::AnimationEvent>()});
    AnimationSourceAccess::Events(animation).Add(Animation::Event{20, Object::ExternalPtr<Graphics::AnimationEvent>(&event)});
    const int64_t at = AnimationTicksPerSecond;  // frame 20 of 0..40 over 4 keys of 0.5 s
    struct Case
    {
        int64_t from, to;
        int32_t fires;
    } cases[] = {
        {0, at, 0},
        {at, at + 16666, 1},
        {at - 1, at + 1, 1},
        {at + 1, 2 * at - 10000, 0},
        {2 * at - 10000, 3 * at + 10000, 1},
        {2 * at - 10000, 3 * at, 0},
        {2 * at - 10000, 2 * at + 10000, 0},
    };
    const Math::Transform where = OffsetTransform(3.0f, 4.0f, 5.0f);
    for (const Case& c : cases)
    {
        event.triggers = 0;
        event.last = Math::Transform();
        animation.ApplyEvents(where, System::Time(c.from), System::Time(c.to));
        EXPECT_EQ(c.fires, event.triggers) << c.from << " to " << c.to;
        if (c.fires > 0)
        {
            EXPECT_EQ(where, event.last);
        }
    }
}

// Sampling gives the same bits on both architectures: a digest of poses over a table of times.
TEST(AnimationTest, SampledPosesHaveOneDigest)
{
    Collection::Array<Math::Transform> keys;
    for (int32_t k = 0; k < 7; ++k)
    {
        for (int32_t i = 0; i < 5; ++i)
        {
            const float a = static_cast<float>(k * 37 + i * 11);
            keys.Add(Math::Transform(Math::Quaternion::FromYawPitchRoll(a, a * 0.5f - 20.0f, 13.0f - a),
                                     Math::Vector3(0.1f * a, -0.3f * static_cast<float>(k), 1.0f / (1.0f + a))));
        }
    }
    Animation looping = MakeTestAnimation(true, 13, 7, 5, keys);
    Animation holding = MakeTestAnimation(false, 0, 7, 5, keys);
    AnimationSourceAccess::Rate(looping) = 3.0f;
    looping.Set(5, 7, keys.GetData());
    BitDigest digest;
    auto mix = [&digest](float value) { digest.Add(value); };
    for (const Animation* animation : {&looping, &holding})
    {
        for (int64_t i = 0; i < 60; ++i)
        {
            Math::Transform pose[5];
            animation->GetPoseAtTime(System::Time(i * 123457), System::Time(static_cast<int64_t>(16666)), pose, 5);
            for (const Math::Transform& node : pose)
            {
                const float* rotation = reinterpret_cast<const float*>(&node.Rotation());
                for (int lane = 0; lane < 4; ++lane)
                    mix(rotation[lane]);
                for (int lane = 0; lane < 3; ++lane)
                    mix(node.Offset().AsFloat3()[lane]);
            }
        }
    }
    EXPECT_EQ(648263973u, digest.Value());
}

namespace
{
    class AnimationGroupTest : public MeshFiles
    {
    };

    bool ReadsAnimationGroup(const ResourceWriter::AnimationGroupDescription& description)
    {
        AnimationGroup group;
        return ReadResource(group, VideoResourceFixture::Written([&](IO::Stream& stream) {
                             ResourceWriter::WriteAnimationGroupData(stream, description);
                         }));
    }
}

// A written group loads with its animations' fields, its event resource, lookups by name and the blend table; the
// engine's own writing gives the writer's bytes.
TEST_F(AnimationGroupTest, WrittenGroupLoadsWhole)
{
    const ResourceWriter::AnimationGroupDescription description = WalkAndFall();
    ASSERT_TRUE(ResourceWriter::WriteAnimationGroup(FileOf(L"Animations\\Tree.agr"), description));
    AnimationGroup* group = Load<AnimationGroup>(L"Animations\\Tree.agr");
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(2, group->GetAnimationCount());
    const Animation& walk = group->GetAnimation(0);
    EXPECT_EQ(System::String(L"Walk"), walk.GetName());
    EXPECT_EQ(System::String(L"Tree"), walk.GetMeshName());
    EXPECT_EQ(System::String(L"walk.src"), walk.GetSourceName());
    EXPECT_EQ(0, walk.GetStartTime());
    EXPECT_EQ(40, walk.GetEndTime());
    EXPECT_TRUE(walk.IsLooping());
    EXPECT_TRUE(walk.IsInstanced());
    EXPECT_EQ(3, walk.GetInstanceCount());
    EXPECT_EQ(System::Time(static_cast<int64_t>(2 * AnimationTicksPerSecond)), walk.GetLength());
    EXPECT_EQ(0.5f, walk.GetLoopPoint());
    EXPECT_FALSE(group->GetAnimation(1).IsLooping());
    EXPECT_EQ(System::Time(static_cast<int64_t>(750000)), group->GetAnimation(1).GetLength());

    CountingEvent* step = Load<CountingEvent>(L"Events\\Step.evt");
    ASSERT_NE(nullptr, step);
    ASSERT_EQ(1, walk.GetEventCount());
    EXPECT_EQ(step, walk.GetEvent(0).event.Get());
    walk.ApplyEvents(OffsetTransform(1.0f), AnimationSeconds(0.9), AnimationSeconds(1.1));
    EXPECT_EQ(1, step->triggers);

    struct Name
    {
        const wchar_t* name;
        int32_t index;
    } names[] = {{L"Walk", 0}, {L"Fall", 1}, {L"walk", -1}, {L"FALL", -1}, {nullptr, -1}, {L"", -1}, {L"Wal", -1}};
    for (const Name& n : names)
        EXPECT_EQ(n.index, group->GetAnimationFromName(n.name)) << (n.name != nullptr ? n.name : L"(null)");

    // The table holds 0.25 s from Walk to Fall ([1 x 2 + 0]) and the default 0.2 s elsewhere; a negative index on
    // either side gives the default whatever the table holds.
    AnimationSourceAccess::BlendTable(*group)[0] = 9.0f;
    AnimationSourceAccess::BlendTable(*group)[3] = 9.0f;
    struct Blend
    {
        int32_t from, to;
        float seconds;
    } blends[] = {{0, 1, 0.25f}, {1, 0, 0.2f}, {0, 0, 9.0f}, {-1, 1, 0.2f}, {1, -1, 0.2f}, {-1, -1, 0.2f}, {-5, 0, 0.2f}};
    for (const Blend& b : blends)
        EXPECT_EQ(System::Time(b.seconds), group->GetBlendTime(b.from, b.to)) << b.from << " to " << b.to;
    EXPECT_EQ(System::Time(0.2f), group->GetDefaultBlendTime());

    AnimationSourceAccess::BlendTable(*group)[0] = 0.2f;
    AnimationSourceAccess::BlendTable(*group)[3] = 0.2f;
    EXPECT_EQ(VideoResourceFixture::Written([&](IO::Stream& stream) { ResourceWriter::WriteAnimationGroupData(stream, description); }),
              VideoResourceFixture::Saved(*group));
}

// Animations that sampling could not use safely, and tables of the wrong size, are refused; near misses load.
TEST_F(AnimationGroupTest, UnusableGroupsAreRefused)
{
    typedef ResourceWriter::AnimationGroupDescription Group;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        void (*change)(Group&);
        bool loads;
    };
    static float badRate;
    static const float badRates[] = {0.0f, -2.0f, nan, infinity};
    const Case cases[] = {
        {"the fixture", [](Group&) {}, true},
        {"no keys", [](Group& g) { g.animations[1].keys.Clear(); }, false},
        {"no nodes", [](Group& g) { g.animations[1].nodeCount = 0; }, false},
        {"48 nodes",
         [](Group& g) {
             g.animations[1].nodeCount = 48;
             g.animations[1].keys = CountedKeys(2, 48);
         },
         true},
        {"49 nodes",
         [](Group& g) {
             g.animations[1].nodeCount = 49;
             g.animations[1].keys = CountedKeys(2, 49);
         },
         false},
        {"transforms beyond keys x nodes", [](Group& g) { g.animations[1].keys.Add(Math::Transform()); }, false},
        {"end frame at the start frame", [](Group& g) { g.animations[1].endFrame = 0; }, false},
        {"looping, shorter than a tick", [](Group& g) { g.animations[0].rate = 1.0e7f; }, false},
        {"not looping, shorter than a tick", [](Group& g) { g.animations[1].rate = 1.0e7f; }, true},
        {"loop point at the end frame: loop key 4 of 4", [](Group& g) { g.animations[0].loopPoint = 40; }, false},
        {"loop point 39: loop key 3", [](Group& g) { g.animations[0].loopPoint = 39; }, true},
        {"loop point before the start", [](Group& g) { g.animations[0].loopPoint = -10; }, false},
        {"loop point beyond the end, not looping", [](Group& g) { g.animations[1].loopPoint = 400; }, true},
        {"blend table one short", [](Group& g) { g.blendTable.RemoveAt(3); }, false},
        {"no blend table", [](Group& g) { g.blendTable.Clear(); }, false},
        {"bad rate", [](Group& g) { g.animations[0].rate = badRate; }, false},
    };
    for (const Case& c : cases)
    {
        for (float rate : badRates)
        {
            badRate = rate;
            Group group = WalkAndFall();
            c.change(group);
            EXPECT_EQ(c.loads, ReadsAnimationGroup(group)) << c.what << " (rate " << rate << ")";
            if (std::string(c.what) != "bad rate")
                break;
        }
    }
}

// Damaged group data, cut short or with bytes changed, is refused or gives a group whose every animation samples
// safely; it never crashes.
TEST_F(AnimationGroupTest, DamagedDataFailsCleanly)
{
    const std::vector<uint8_t> whole = VideoResourceFixture::Written([](IO::Stream& stream) {
        ResourceWriter::WriteAnimationGroupData(stream, WalkAndFall());
    });
    Mutations::ForEachTruncation(whole, [&](const std::vector<uint8_t>& cut, size_t length) {
        AnimationGroup group;
        EXPECT_FALSE(ReadResource(group, cut)) << length;
    });
    Mutations::Damage damage(777u);
    int32_t loaded = 0;
    for (int32_t round = 0; round < 400; ++round)
    {
        const std::vector<uint8_t> damaged = damage.Copy(whole, round);
        AnimationGroup group;
        if (!ReadResource(group, damaged))
            continue;
        ++loaded;
        SCOPED_TRACE(round);
        ASSERT_EQ(group.GetAnimationCount() * group.GetAnimationCount(),
                  static_cast<int32_t>(AnimationSourceAccess::BlendTable(group).GetCount()));
        for (int32_t a = 0; a < group.GetAnimationCount(); ++a)
        {
            const Animation& animation = group.GetAnimation(a);
            ASSERT_TRUE(animation.GetNodeCount() >= 1 && animation.GetNodeCount() <= Animation::MaxNodes);
            Math::Transform pose[Animation::MaxNodes];
            for (int64_t t : {int64_t{0}, int64_t{333333}, int64_t{1999999}, int64_t{123456789}})
                animation.GetPoseAtTime(System::Time(t), System::Time(static_cast<int64_t>(16666)), pose,
                                        Animation::MaxNodes);
            animation.ApplyEvents(Math::Transform(), System::Time(), System::Time(static_cast<int64_t>(3000000)));
        }
    }
    EXPECT_GT(loaded, 0);
}
