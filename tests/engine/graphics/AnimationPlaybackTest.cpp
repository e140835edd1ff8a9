#include "BitDigest.h"
#include "MeshFixture.h"

#include "graphics/AnimationManager.h"
#include "graphics/AnimationState.h"
#include "graphics/NodePose.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using namespace MeshFixture;
using Graphics::Animation;
using Graphics::AnimationGroup;
using Graphics::AnimationManager;
using Graphics::AnimationSourceAccess;
using Graphics::AnimationState;

namespace
{
    typedef Graphics::InterpolatedState<Math::Transform> PlaybackPose;
    typedef Object::ExternalPtr<AnimationGroup> PlaybackGroupPtr;

    constexpr int32_t PlaybackWalk = 0;
    constexpr int32_t PlaybackFall = 1;
    // Copies of the manager's limits that the checks can take by reference.
    constexpr int32_t PlaybackMaxEntries = AnimationManager::MaxEntries;
    constexpr int32_t PlaybackMaxSharedPoses = AnimationManager::MaxSharedPoses;

    System::Time PlaybackTicks(int64_t ticks) { return System::Time(ticks); }

    // Frames 0 to 40 over keyCount keys of three nodes at the rate; keys as CountedKeys gives them.
    Animation MakePlaybackAnimation(bool looping, int32_t loopPoint, int32_t keyCount, float rate, bool instanced,
                                    int32_t instanceCount = 1, int32_t nodeCount = 3)
    {
        Animation animation;
        AnimationSourceAccess::EndFrame(animation) = 40;
        AnimationSourceAccess::Rate(animation) = rate;
        AnimationSourceAccess::Looping(animation) = looping;
        AnimationSourceAccess::LoopPoint(animation) = loopPoint;
        AnimationSourceAccess::Instanced(animation) = instanced;
        AnimationSourceAccess::InstanceCount(animation) = instanceCount;
        const Collection::Array<Math::Transform> keys = CountedKeys(keyCount, nodeCount);
        animation.Set(nodeCount, keyCount, keys.GetData());
        return animation;
    }

    // In memory, as the fixture's file: "Walk" (2 s looping from 0.5 s, instanced, an event at 1 s) and "Fall"
    // (0.75 s, not looping); 0.25 s from Walk to Fall and 0.2 s for every other blend.
    struct PlaybackGroup
    {
        AnimationGroup group;
        CountingEvent step;

        explicit PlaybackGroup(float walkToFall = 0.25f)
        {
            Collection::Array<Animation>& animations = AnimationSourceAccess::Animations(group);
            animations.Add(MakePlaybackAnimation(true, 10, 4, 2.0f, true, 3));
            animations.Add(MakePlaybackAnimation(false, 0, 3, 4.0f, false));
            AnimationSourceAccess::Events(animations[0]).Add(
                Animation::Event{20, Object::ExternalPtr<Graphics::AnimationEvent>(&step)});
            AnimationSourceAccess::DefaultBlendTime(group) = 0.2f;
            AnimationSourceAccess::BlendTable(group) = Collection::Array<float>();
            for (float seconds : {0.2f, 0.2f, walkToFall, 0.2f})  // [to x 2 + from]
                AnimationSourceAccess::BlendTable(group).Add(seconds);
        }
        PlaybackGroupPtr Ptr() { return PlaybackGroupPtr(&group); }
    };

    Collection::Array<Graphics::GraphicsMesh::Node> PlaybackNodes() { return TreeMesh().nodes; }

    // A mesh instance's side of playback: the nodes, poses and scratch.
    struct PlaybackInstance
    {
        AnimationState state;
        Collection::Array<Graphics::GraphicsMesh::Node> nodes = PlaybackNodes();
        PlaybackPose poses[Animation::MaxNodes];
        Math::Transform scratch[Animation::MaxNodes];
        Math::Vector3 rootOffset;
        Math::Transform parent = OffsetTransform(100.0f);

        void Play(PlaybackGroupPtr group, int32_t index, int64_t start = 0, bool shared = false)
        {
            state.PlayAnimation(group, index, nodes, PlaybackTicks(start), System::Time(), 0.0f, shared);
        }
        bool Update(int64_t ticks, bool rootOnly = false, bool events = true)
        {
            return state.Update(PlaybackTicks(ticks), nodes, parent, poses, scratch, rootOffset, rootOnly, events);
        }
        float X(int32_t node) const { return poses[node].Current().Offset().AsFloat3()[0]; }
    };

    // (animation index, fade length in ticks) of every entry, newest first.
    std::vector<std::pair<int32_t, int64_t>> PlaybackEntries(const AnimationState& state)
    {
        std::vector<std::pair<int32_t, int64_t>> entries;
        for (int32_t i = 0; i < state.GetPlayingCount(); ++i)
            entries.push_back({state.GetPlaying(i).animationIndex, state.GetPlaying(i).fadeLength.AsTicks()});
        return entries;
    }

    void PlaybackDigest(BitDigest& digest, const Math::Transform& transform)
    {
        digest.AddArray(reinterpret_cast<const float*>(&transform.Rotation()), 4);
        digest.AddArray(transform.Offset().AsFloat3(), 3);
    }
}

// Which entries play, newest first, with the fades the older ones got, for each way of calling PlayAnimation.
TEST(AnimationPlaybackTest, PlayAnimationStacksEntries)
{
    PlaybackGroup walkAndFall;
    PlaybackGroup other;
    const PlaybackGroupPtr group = walkAndFall.Ptr();
    typedef std::vector<std::pair<int32_t, int64_t>> Entries;
    struct Call
    {
        PlaybackGroupPtr group;
        int32_t index;  // -2: an update of 0.1 s instead of a call
    };
    const int32_t update = -2;
    struct Case
    {
        const char* name;
        std::vector<Call> calls;
        Entries entries;
    } cases[] = {
        {"first does not fade in", {{group, PlaybackWalk}}, {{PlaybackWalk, 0}}},
        {"after an update the old fades by the table", {{group, PlaybackWalk}, {group, update}, {group, PlaybackFall}},
         {{PlaybackFall, 0}, {PlaybackWalk, 250000}}},
        {"another group fades by its default", {{group, PlaybackWalk}, {group, update}, {other.Ptr(), PlaybackFall}},
         {{PlaybackFall, 0}, {PlaybackWalk, 200000}}},
        {"a looping newest keeps playing", {{group, PlaybackWalk}, {group, update}, {group, PlaybackWalk}},
         {{PlaybackWalk, 0}}},
        {"a non-looping newest restarts", {{group, PlaybackFall}, {group, update}, {group, PlaybackFall}},
         {{PlaybackFall, 0}, {PlaybackFall, 200000}}},
        {"two calls on an empty state", {{group, PlaybackWalk}, {group, PlaybackFall}},
         {{PlaybackFall, 0}, {PlaybackWalk, 250000}}},
        {"the second of two calls replaces the first",
         {{group, PlaybackWalk}, {group, update}, {group, PlaybackFall}, {group, PlaybackWalk}},
         {{PlaybackWalk, 0}, {PlaybackWalk, 200000}}},
        {"a negative index stops everything", {{group, PlaybackWalk}, {group, update}, {group, PlaybackFall}, {group, -1}},
         {}},
        {"an unknown index is refused", {{group, PlaybackWalk}, {group, 2}}, {{PlaybackWalk, 0}}},
        {"no group is refused", {{group, PlaybackWalk}, {PlaybackGroupPtr(), 0}}, {{PlaybackWalk, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlaybackInstance instance;
        for (const Call& call : c.calls)
        {
            if (call.index == update)
                instance.Update(100000);
            else
                instance.Play(call.group, call.index, 5000);
        }
        EXPECT_EQ(c.entries, PlaybackEntries(instance.state));
        for (int32_t i = 0; i < instance.state.GetPlayingCount(); ++i)
            EXPECT_EQ(instance.state.GetPlaying(i).fadeLength, instance.state.GetPlaying(i).fadeRemaining);
    }

    // The looping newest only gets its time scale back; a restart starts from the time given.
    PlaybackInstance instance;
    instance.Play(group, PlaybackWalk, 5000);
    instance.Update(100000);
    instance.state.SetCurrentAnimationTimeScale(3.0f);
    instance.Play(group, PlaybackWalk, 0);
    EXPECT_EQ(1.0f, instance.state.GetCurrentAnimationTimeScale());
    EXPECT_EQ(105000, instance.state.GetPlaying(0).elapsed.AsTicks());
    EXPECT_TRUE(instance.state.GetPlaying(0).updated);
    instance.Play(group, PlaybackFall, 7000);
    EXPECT_EQ(7000, instance.state.GetPlaying(0).elapsed.AsTicks());
    EXPECT_FALSE(instance.state.GetPlaying(0).updated);

    // The unnamed time and float change nothing.
    AnimationState plain, odd;
    const Collection::Array<Graphics::GraphicsMesh::Node> nodes = PlaybackNodes();
    plain.PlayAnimation(group, PlaybackFall, nodes, PlaybackTicks(9), System::Time(), 0.0f, false);
    odd.PlayAnimation(group, PlaybackFall, nodes, PlaybackTicks(9), PlaybackTicks(123456), -7.5f, false);
    EXPECT_EQ(plain.GetPlaying(0).elapsed, odd.GetPlaying(0).elapsed);
    EXPECT_EQ(plain.GetPlaying(0).timeScale, odd.GetPlaying(0).timeScale);
    EXPECT_EQ(plain.GetPlaying(0).fadeLength, odd.GetPlaying(0).fadeLength);

    // Node counts other than the nodes given, or above 48, are refused.
    AnimationGroup wide;
    AnimationSourceAccess::Animations(wide).Add(MakePlaybackAnimation(true, 0, 2, 2.0f, false, 1, 2));
    AnimationSourceAccess::Animations(wide).Add(MakePlaybackAnimation(true, 0, 2, 2.0f, false, 1, 49));
    Collection::Array<Graphics::GraphicsMesh::Node> many;
    for (int32_t i = 0; i < 49; ++i)
        many.Add(MakeMeshNode(L"", i - 1, 1.0f));
    AnimationState refused;
    refused.PlayAnimation(PlaybackGroupPtr(&wide), 0, nodes, System::Time(), System::Time(), 0.0f, false);
    refused.PlayAnimation(PlaybackGroupPtr(&wide), 1, many, System::Time(), System::Time(), 0.0f, false);
    EXPECT_EQ(0, refused.GetPlayingCount());
}

// The queries on the newest entry, and on an empty state.
TEST(AnimationPlaybackTest, QueriesAnswerForTheNewest)
{
    PlaybackGroup walkAndFall;
    PlaybackInstance instance;
    EXPECT_FALSE(instance.state.IsCurrentAnimationLooping());
    EXPECT_EQ(1.0f, instance.state.GetCurrentAnimationTimeScale());
    EXPECT_EQ(0.0f, instance.state.GetAnimationElapsed());
    EXPECT_EQ(-1, instance.state.GetCurrentAnimationIndex());
    EXPECT_FALSE(instance.state.IsAnimating());
    EXPECT_EQ(-1, instance.state.GetInstanceId());
    instance.state.SetCurrentAnimationTimeScale(2.0f);
    EXPECT_FALSE(instance.Update(1000));
    EXPECT_EQ(Math::Vector3(), instance.rootOffset);

    instance.Play(walkAndFall.Ptr(), PlaybackFall, 250000);
    EXPECT_FALSE(instance.state.IsCurrentAnimationLooping());
    EXPECT_EQ(0.25f, instance.state.GetAnimationElapsed());
    EXPECT_EQ(PlaybackFall, instance.state.GetCurrentAnimationIndex());
    EXPECT_TRUE(instance.state.IsAnimating());
}

// Advancing: raw ticks at a time scale of exactly 1, seconds otherwise; looping wraps to the loop time plus the
// overshoot; a non-looping animation stops at its length; events only for the newest with fireEvents.
TEST(AnimationPlaybackTest, UpdateAdvancesEntries)
{
    PlaybackGroup walkAndFall;
    const PlaybackGroupPtr group = walkAndFall.Ptr();
    struct Case
    {
        int32_t index;
        int64_t start;
        float scale;
        int64_t step;
        int64_t elapsed;
        bool animating;
    } cases[] = {
        {PlaybackWalk, 0, 1.0f, 16667, 16667, true},
        {PlaybackWalk, 0, 0.5f, 16667, static_cast<int64_t>(System::Time(0.5f * PlaybackTicks(16667).AsSeconds()).AsTicks()), true},
        {PlaybackWalk, 1900000, 1.0f, 300000, 700000, true},       // 2.2 s: 0.2 s past the end, after 0.5 s
        {PlaybackWalk, 1900000, 1.0f, 4300000, 700000, true},      // 6.2 s wraps three lengths
        {PlaybackFall, 700000, 1.0f, 100000, 750000, false},       // held at its length
        {PlaybackFall, 0, 2.0f, 250000, 500000, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.elapsed);
        PlaybackInstance instance;
        instance.Play(group, c.index, c.start);
        instance.state.SetCurrentAnimationTimeScale(c.scale);
        EXPECT_TRUE(instance.Update(c.step));
        EXPECT_TRUE(instance.state.GetPlaying(0).updated);
        EXPECT_EQ(c.elapsed, instance.state.GetPlaying(0).elapsed.AsTicks());
        EXPECT_EQ(c.animating, instance.state.IsAnimating());
    }

    // The event at 1 s: fired once for the newest with fireEvents, with the parent transform; never for an older
    // entry or without fireEvents.
    walkAndFall.step.triggers = 0;
    PlaybackInstance instance;
    instance.Play(group, PlaybackWalk, 900000);
    instance.Update(200000, false, false);
    EXPECT_EQ(0, walkAndFall.step.triggers);
    instance.state.ResetAnimationState();
    instance.Play(group, PlaybackWalk, 900000);
    instance.Update(200000);
    EXPECT_EQ(1, walkAndFall.step.triggers);
    EXPECT_EQ(instance.parent, walkAndFall.step.last);
    instance.state.ResetAnimationState();
    instance.Play(group, PlaybackWalk, 900000);
    instance.Update(0);
    instance.Play(group, PlaybackFall);
    instance.Update(200000);
    EXPECT_EQ(1, walkAndFall.step.triggers);
}

// A fade counts down unscaled and the older entry leaves when it runs out; a fade under one tick switches at once.
// An update of 0 s leaves previous equal to current.
TEST(AnimationPlaybackTest, FadesRunOut)
{
    struct Case
    {
        float blend;
        float x;                      // node 1 after the first update: Walk's key 1 (11) or Fall's key 0 (1)
        std::vector<int32_t> counts;  // playing entries after each update of 0.1 s
    } cases[] = {{0.25f, 111.0f, {2, 2, 1}}, {0.0f, 101.0f, {1, 1, 1}}, {0.0000005f, 101.0f, {1, 1, 1}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.blend);
        PlaybackGroup walkAndFall(c.blend);
        PlaybackInstance instance;
        instance.Play(walkAndFall.Ptr(), PlaybackWalk, 500000);
        instance.Update(0);
        instance.Play(walkAndFall.Ptr(), PlaybackFall);
        instance.state.SetCurrentAnimationTimeScale(4.0f);  // the fade counts down unscaled
        for (size_t i = 0; i < c.counts.size(); ++i)
        {
            instance.Update(100000);
            if (i == 0)
            {
                EXPECT_FLOAT_EQ(c.x, instance.X(1));
            }
            EXPECT_EQ(c.counts[i], instance.state.GetPlayingCount());
        }
    }

    PlaybackGroup walkAndFall;
    PlaybackInstance instance;
    instance.Play(walkAndFall.Ptr(), PlaybackWalk, 500000);
    instance.Update(100000);
    instance.Update(0);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(instance.poses[i].Current(), instance.poses[i].Previous());
}

// Poses: the oldest sample blended with each newer one by the older neighbour's fade ratio; the root's
// displacement taken out of node 0; node i from its parent's new pose. Root only gives the same displacement and
// leaves the poses alone.
TEST(AnimationPlaybackTest, UpdateBlendsSamplesIntoPoses)
{
    PlaybackGroup walkAndFall;
    PlaybackInstance instance;
    instance.Play(walkAndFall.Ptr(), PlaybackWalk, 500000);  // key 1: node i at 10 + i
    instance.Update(0);
    EXPECT_EQ(instance.parent, instance.poses[0].Current());
    EXPECT_FLOAT_EQ(111.0f, instance.X(1));
    EXPECT_FLOAT_EQ(123.0f, instance.X(2));

    instance.Play(walkAndFall.Ptr(), PlaybackFall);
    instance.Update(125000);  // w = 1: Walk unchanged
    EXPECT_FLOAT_EQ(111.0f, instance.X(1));
    EXPECT_EQ(111.0f, instance.poses[1].Previous().Offset().AsFloat3()[0]);
    EXPECT_FLOAT_EQ(10.0f * 0.25f, instance.rootOffset.AsFloat3()[0]);

    PlaybackInstance rootOnly = instance;
    // w = 0.5: Walk at 0.625 s (node 1 at 13.5, root 12.5 x 0.25) and Fall at 0.125 s (node 1 at 6, root 5 x 0.5)
    instance.Update(125000);
    EXPECT_FLOAT_EQ(100.0f + (13.5f - 6.0f) * 0.5f + 6.0f, instance.X(1));
    EXPECT_FLOAT_EQ((3.125f - 2.5f) * 0.5f + 2.5f, instance.rootOffset.AsFloat3()[0]);
    EXPECT_EQ(Math::Quaternion(), instance.scratch[0].Rotation());
    EXPECT_EQ(Math::Vector3(), instance.scratch[0].Offset());

    rootOnly.Update(125000, true);
    EXPECT_EQ(instance.rootOffset, rootOnly.rootOffset);
    EXPECT_FLOAT_EQ(111.0f, rootOnly.X(1));
    EXPECT_EQ(1, rootOnly.state.GetPlayingCount());
}

// The manager's entries: staggered shared poses on the first request, references on later ones, the pose with the
// smallest elapsed time chosen, slots freed with their last reference and reused.
TEST(AnimationPlaybackTest, ManagerSharesStaggeredPoses)
{
    PlaybackGroup walkAndFall;
    AnimationSourceAccess::InstanceCount(AnimationSourceAccess::Animations(walkAndFall.group)[0]) = 4;
    const Collection::Array<Graphics::GraphicsMesh::Node> nodes = PlaybackNodes();
    AnimationManager manager;
    ASSERT_EQ(&manager, AnimationManager::Get());
    EXPECT_EQ(0, manager.GetInstanceId(walkAndFall.Ptr(), PlaybackWalk, nodes));
    ASSERT_EQ(1, manager.GetEntryCount());
    const AnimationManager::InstancedAnimation& walk = manager.GetEntry(0);
    ASSERT_EQ(4, walk.sharedPoses.GetCount());
    for (int32_t k = 0; k < 4; ++k)
    {
        const AnimationManager::SharedPose& pose = walk.sharedPoses[k];
        EXPECT_EQ(k * 500000, pose.state.GetPlaying(0).elapsed.AsTicks()) << k;
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(pose.poses[i].Current(), pose.poses[i].Previous()) << k;
    }
    // Pose 1 at 0.5 s: key 1.
    EXPECT_FLOAT_EQ(11.0f + 12.0f, walk.sharedPoses[1].poses[2].Current().Offset().AsFloat3()[0]);

    EXPECT_EQ(0, manager.GetInstanceId(walkAndFall.Ptr(), PlaybackWalk, nodes));
    EXPECT_EQ(2, walk.referenceCount);
    EXPECT_EQ(4, walk.sharedPoses.GetCount());
    manager.Update(PlaybackTicks(1800000), false);  // 1.8, 0.8, 1.3 and 1.8 s
    EXPECT_EQ(1, manager.GetInstanceId(walkAndFall.Ptr(), PlaybackWalk, nodes));
    EXPECT_EQ(1 << 8, manager.GetInstanceId(walkAndFall.Ptr(), PlaybackFall, nodes));
    EXPECT_EQ(1, manager.GetEntry(1).sharedPoses.GetCount());

    for (int32_t i = 0; i < 3; ++i)
        manager.FreeInstanceId(0);
    EXPECT_TRUE(manager.GetEntry(0).group.IsNull());
    EXPECT_EQ(-1, manager.GetEntry(0).animationIndex);
    EXPECT_EQ(0, manager.GetEntry(0).sharedPoses.GetCount());
    EXPECT_EQ(nullptr, manager.GetTransforms(1));
    PlaybackGroup another;
    EXPECT_EQ(0, manager.GetInstanceId(another.Ptr(), PlaybackWalk, nodes));
    EXPECT_EQ(2, manager.GetEntryCount());
}

// Update moves every shared pose without events; local transform 0 carries the root offset; root only moves only
// root offsets.
TEST(AnimationPlaybackTest, ManagerUpdatesSharedPoses)
{
    PlaybackGroup walkAndFall;
    const Collection::Array<Graphics::GraphicsMesh::Node> nodes = PlaybackNodes();
    AnimationManager manager;
    const int32_t id = manager.GetInstanceId(walkAndFall.Ptr(), PlaybackWalk, nodes);
    const Math::Transform before = manager.GetTransforms(id)[2].Current();
    manager.Update(PlaybackTicks(250000), true);
    EXPECT_EQ(before, manager.GetTransforms(id)[2].Current());
    const Math::Vector3 moved = manager.GetRootAnimationOffset(id);
    EXPECT_FLOAT_EQ(0.0f * 0.5f, moved.AsFloat3()[0]);  // key 0's root at 0 s
    manager.Update(PlaybackTicks(250000), false);
    EXPECT_NE(before, manager.GetTransforms(id)[2].Current());
    const Math::Vector3 offset = manager.GetRootAnimationOffset(id);
    EXPECT_FLOAT_EQ(5.0f * 0.5f, offset.AsFloat3()[0]);  // 0.25 s: half way to key 1's root of 10
    EXPECT_EQ(Math::Transform(Math::Quaternion(), offset), manager.GetPose(id)[0]);
    EXPECT_EQ(Math::Transform(Math::Quaternion(), offset), manager.GetRootPose(id));
    EXPECT_EQ(0, walkAndFall.step.triggers);
    manager.Update(PlaybackTicks(1000000), false);
    EXPECT_EQ(0, walkAndFall.step.triggers);
}

// A state on a shared pose computes nothing and reads the shared pose; playing something else copies the shared
// pose into its own poses on the next update. References follow copies and destruction.
TEST(AnimationPlaybackTest, StatesShareAndLeavePoses)
{
    PlaybackGroup walkAndFall;
    const Collection::Array<Graphics::GraphicsMesh::Node> nodes = PlaybackNodes();
    {
        // Without a manager, or without sharing allowed, or for an animation not instanced, nothing is shared.
        PlaybackInstance alone;
        alone.Play(walkAndFall.Ptr(), PlaybackWalk, 0, true);
        EXPECT_EQ(-1, alone.state.GetPlaying(0).sharedPoseId);
    }
    AnimationManager manager;
    PlaybackInstance unshared;
    unshared.Play(walkAndFall.Ptr(), PlaybackWalk, 0, false);
    EXPECT_EQ(-1, unshared.state.GetPlaying(0).sharedPoseId);
    unshared.Play(walkAndFall.Ptr(), PlaybackFall, 0, true);
    EXPECT_EQ(-1, unshared.state.GetPlaying(0).sharedPoseId);

    PlaybackInstance copy;
    const int32_t id = 0;
    {
        PlaybackInstance instance;
        instance.Play(walkAndFall.Ptr(), PlaybackWalk, 0, true);
        EXPECT_EQ(id, instance.state.GetPlaying(0).sharedPoseId);
        instance.Update(100000);
        EXPECT_TRUE(instance.state.IsInstanced());
        EXPECT_EQ(id, instance.state.GetInstanceId());
        EXPECT_EQ(manager.GetTransforms(id), instance.state.GetInstanceTransforms());
        EXPECT_EQ(manager.GetRootAnimationOffset(id), instance.state.InstancedRootAnimationOffset());
        EXPECT_EQ(Math::Transform(), instance.poses[1].Current());
        copy = instance;
        EXPECT_EQ(2, manager.GetEntry(0).referenceCount);
    }
    EXPECT_EQ(1, manager.GetEntry(0).referenceCount);
    ASSERT_FALSE(manager.GetEntry(0).group.IsNull());

    manager.Update(PlaybackTicks(300000), false);
    const Math::Transform* shared = manager.GetPose(id);
    const Math::Transform expected =
        Graphics::NodePose::Apply(Graphics::NodePose::Apply(copy.parent, shared[0]), shared[1]);
    copy.Play(walkAndFall.Ptr(), PlaybackFall, 0, true);
    copy.Update(0, true);
    EXPECT_FALSE(copy.state.IsInstanced());
    EXPECT_EQ(-1, copy.state.GetInstanceId());
    EXPECT_EQ(expected, copy.poses[1].Current());
    copy.state.ResetAnimationState();
    EXPECT_TRUE(manager.GetEntry(0).group.IsNull());
}

// The limits of the ids: instance counts below 1 or above 256 are clamped, and once 256 entries are in use a state
// plays unshared.
TEST(AnimationPlaybackTest, ManagerKeepsToItsIdBits)
{
    AnimationGroup many;
    for (int32_t i = 0; i < PlaybackMaxEntries + 1; ++i)
        AnimationSourceAccess::Animations(many).Add(MakePlaybackAnimation(true, 0, 2, 2.0f, true, 1));
    AnimationSourceAccess::InstanceCount(AnimationSourceAccess::Animations(many)[0]) = 0;
    AnimationSourceAccess::InstanceCount(AnimationSourceAccess::Animations(many)[1]) = 300;
    const Collection::Array<Graphics::GraphicsMesh::Node> nodes = PlaybackNodes();
    AnimationManager manager;
    for (int32_t i = 0; i < PlaybackMaxEntries; ++i)
        ASSERT_EQ(i << 8, manager.GetInstanceId(PlaybackGroupPtr(&many), i, nodes));
    EXPECT_EQ(1, manager.GetEntry(0).sharedPoses.GetCount());
    EXPECT_EQ(PlaybackMaxSharedPoses, manager.GetEntry(1).sharedPoses.GetCount());
    EXPECT_EQ(-1, manager.GetInstanceId(PlaybackGroupPtr(&many), PlaybackMaxEntries, nodes));
    AnimationState state;
    state.PlayAnimation(PlaybackGroupPtr(&many), PlaybackMaxEntries, nodes, System::Time(),
                        System::Time(), 0.0f, true);
    EXPECT_EQ(-1, state.GetPlaying(0).sharedPoseId);
    EXPECT_EQ(PlaybackMaxEntries, manager.GetEntryCount());
}

// Bit-identical playback on every architecture: 600 updates of a blended, looping, root-moving playback.
TEST(AnimationPlaybackTest, PlaybackHasOneDigest)
{
    PlaybackGroup walkAndFall;
    for (Animation& animation : {std::ref(AnimationSourceAccess::Animations(walkAndFall.group)[0]),
                                 std::ref(AnimationSourceAccess::Animations(walkAndFall.group)[1])})
    {
        Collection::Array<Math::Transform> keys;
        for (int32_t k = 0; k < animation.GetKeyCount(); ++k)
        {
            for (int32_t i = 0; i < 3; ++i)
            {
                const float a = static_cast<float>(k * 41 + i * 17);
                keys.Add(Math::Transform(Math::Quaternion::FromYawPitchRoll(a, 12.0f - a * 0.5f, a * 0.25f),
                                         Math::Vector3(0.1f * a, -0.7f * static_cast<float>(k), 1.0f / (1.0f + a))));
            }
        }
        animation.Set(3, animation.GetKeyCount(), keys.GetData());
    }
    PlaybackInstance instance;
    instance.parent = Math::Transform(Math::Quaternion::FromYawPitchRoll(30.0f, 10.0f, -5.0f), Math::Vector3(1.0f, 2.0f, 3.0f));
    BitDigest digest;
    for (int32_t i = 0; i < 600; ++i)
    {
        if (i % 50 == 0)
            instance.Play(walkAndFall.Ptr(), (i / 50) % 2 == 0 ? PlaybackWalk : PlaybackFall, 1234 * i);
        if (i % 70 == 0)
            instance.state.SetCurrentAnimationTimeScale(0.75f + 0.125f * static_cast<float>(i % 3));
        instance.Update(16667);
        for (int32_t node = 0; node < 3; ++node)
            PlaybackDigest(digest, instance.poses[node].Current());
        for (int32_t lane = 0; lane < 3; ++lane)
            digest.Add(instance.rootOffset.AsFloat3()[lane]);
    }
    EXPECT_EQ(3640993825u, digest.Value());
}

namespace
{
    class AnimationPlaybackFiles : public MeshFiles
    {
    protected:
        AnimationGroup* LoadWalkAndFall()
        {
            ResourceWriter::AnimationGroupDescription description = WalkAndFall();
            description.animations[0].instanceCount = 2;
            EXPECT_TRUE(ResourceWriter::WriteAnimationGroup(FileOf(L"Animations\\Tree.agr"), description));
            return Load<AnimationGroup>(L"Animations\\Tree.agr");
        }
    };

    // One step of the game: the manager first, then the instances.
    void PlaybackStep(AnimationManager& manager, PlaybackInstance& shared, PlaybackInstance& blended, BitDigest& digest)
    {
        manager.Update(PlaybackTicks(16667), false);
        shared.Update(16667);
        blended.Update(16667);
        for (int32_t node = 0; node < 3; ++node)
        {
            PlaybackDigest(digest, shared.state.GetInstanceTransforms()[node].Current());
            PlaybackDigest(digest, blended.poses[node].Current());
            PlaybackDigest(digest, blended.poses[node].Previous());
        }
        for (int32_t lane = 0; lane < 3; ++lane)
            digest.Add(blended.rootOffset.AsFloat3()[lane]);
    }

    // Reads the manager's block nested in an outer one; false when the outer block failed.
    bool PlaybackReadManager(AnimationManager& manager, const StoredForm::Bytes& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(const_cast<uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
        IO::Serializer outer(stream, 0);
        manager.Serialize(outer);
        return !outer.HasFailed();
    }
}

// A manager and the states on it, saved and read back into a new manager and new states, play on from the same
// poses; the references read are the ones stored.
TEST_F(AnimationPlaybackFiles, SavedPlaybackPlaysOn)
{
    AnimationGroup* group = LoadWalkAndFall();
    ASSERT_NE(nullptr, group);
    StoredForm::Bytes saved;
    PlaybackPose blendedPoses[3];
    BitDigest expected;
    {
        AnimationManager manager;
        PlaybackInstance shared, blended;
        shared.Play(group, PlaybackWalk, 0, true);
        blended.Play(group, PlaybackWalk, 300000, true);
        BitDigest ignored;
        PlaybackStep(manager, shared, blended, ignored);
        blended.Play(group, PlaybackFall, 0, true);
        for (int32_t i = 0; i < 3; ++i)
            PlaybackStep(manager, shared, blended, ignored);
        ASSERT_EQ(2, blended.state.GetPlayingCount());
        ASSERT_EQ(2, manager.GetEntry(0).referenceCount);
        saved = VideoResourceFixture::Written([&](IO::Stream& stream) {
            IO::Serializer block(stream, 0);
            manager.Serialize(block);
            shared.state.Serialize(block);
            blended.state.Serialize(block);
        });
        std::copy(blended.poses, blended.poses + 3, blendedPoses);
        for (int32_t i = 0; i < 10; ++i)
            PlaybackStep(manager, shared, blended, expected);
    }

    AnimationManager manager;
    PlaybackInstance shared, blended;
    std::copy(blendedPoses, blendedPoses + 3, blended.poses);
    {
        IO::MemoryStream stream;
        stream.Open(saved.data(), static_cast<int32_t>(saved.size()));
        IO::Serializer block(stream, 0);
        manager.Serialize(block);
        shared.state.Serialize(block);
        blended.state.Serialize(block);
        ASSERT_FALSE(block.HasFailed());
    }
    EXPECT_EQ(saved, VideoResourceFixture::Written([&](IO::Stream& stream) {
                  IO::Serializer block(stream, 0);
                  manager.Serialize(block);
                  shared.state.Serialize(block);
                  blended.state.Serialize(block);
              }));
    EXPECT_EQ(2, manager.GetEntry(0).referenceCount);
    EXPECT_TRUE(shared.state.IsInstanced());
    BitDigest digest;
    for (int32_t i = 0; i < 10; ++i)
        PlaybackStep(manager, shared, blended, digest);
    EXPECT_EQ(expected.Value(), digest.Value());

    // Reading a state releases the references it held; ids no entry holds are played unshared.
    blended.state.ResetAnimationState();
    EXPECT_EQ(1, manager.GetEntry(0).referenceCount);
    {
        IO::MemoryStream stream;
        stream.Open(saved.data(), static_cast<int32_t>(saved.size()));
        IO::Serializer block(stream, 0);
        { IO::Serializer managerBlock(stream, 0); }  // passed over
        shared.state.Serialize(block);
        ASSERT_FALSE(block.HasFailed());
    }
    EXPECT_TRUE(manager.GetEntry(0).group.IsNull());
    shared.Update(16667);
    EXPECT_FALSE(shared.state.IsInstanced());
    EXPECT_EQ(nullptr, shared.state.GetInstanceTransforms());
}

// Damaged manager blocks fail the serializer and leave the table as it was: counts above the id bits, and every
// byte of a saved block changed or cut off.
TEST_F(AnimationPlaybackFiles, DamagedManagerBlocksFail)
{
    AnimationGroup* group = LoadWalkAndFall();
    ASSERT_NE(nullptr, group);
    for (int32_t count : {PlaybackMaxEntries, PlaybackMaxEntries + 1})
    {
        const StoredForm::Bytes freeEntries = VideoResourceFixture::Written([&](IO::Stream& stream) {
            IO::Serializer outer(stream, 0);
            IO::Serializer block(stream, 0);
            int32_t stored = count;
            block.Serialize(stored);
            for (int32_t i = 0; i < count; ++i)
            {
                bool present = false;
                int32_t index = -1, references = 0, poses = 0, nodes = 0;
                block.Serialize(present);
                block.Serialize(index);
                block.Serialize(references);
                block.Serialize(poses);
                block.Serialize(nodes);
            }
        });
        AnimationManager manager;
        EXPECT_EQ(count <= PlaybackMaxEntries, PlaybackReadManager(manager, freeEntries)) << count;
    }

    AnimationManager manager;
    const Collection::Array<Graphics::GraphicsMesh::Node> nodes = PlaybackNodes();
    AnimationState state;
    state.PlayAnimation(group, PlaybackWalk, nodes, System::Time(), System::Time(), 0.0f, true);
    manager.Update(PlaybackTicks(16667), false);
    const StoredForm::Bytes saved = VideoResourceFixture::Written([&](IO::Stream& stream) {
        IO::Serializer outer(stream, 0);
        manager.Serialize(outer);
    });
    AnimationManager copy(manager);
    for (size_t i = 0; i < saved.size(); ++i)
    {
        StoredForm::Bytes changed = saved;
        changed[i] ^= 0xA5;
        if (!PlaybackReadManager(copy, changed))
        {
            EXPECT_EQ(1, copy.GetEntryCount()) << i;
        }
        copy.Update(PlaybackTicks(16667), false);
        StoredForm::Bytes cut(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(i));
        EXPECT_FALSE(PlaybackReadManager(copy, cut)) << i;
    }
}
