#pragma once

#include "collection/Array.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/InterpolatedState.h"
#include "math/Transform.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

namespace Graphics
{
    class Animation;
    class AnimationGroup;
    class AnimationManager;

    // The playback of one mesh instance: a short stack of playing animations, newest first, each older one fading
    // out while the newer one takes over. Root motion is taken out of the root node, and the newest animation's
    // events fire as playback passes them. An instanced animation playing alone may take its pose from a shared pose
    // of the animation manager and compute nothing itself.
    //
    // Every entry with a shared pose id holds one reference on the manager's entry: playing over it, stopping,
    // resetting, the end of its fade and destroying the state release it; copying the state adds one for every id
    // copied. An id the manager no longer holds for the entry's animation is played as though unshared.
    //
    // Stored form (inside the caller's block): i32 playing count N; N entries {group (resource reference),
    // i32 animation index, f32 time scale, i64 elapsed, i64 fade length, i64 fade remaining, i32 shared pose id,
    // bool updated}; bool uses shared pose. Reading releases the references held before and takes the stored ids
    // over without adding (the manager's stored counts include them); entries whose group did not load or whose
    // index names no animation of it are dropped.
    class QUENDLE_API AnimationState
    {
    public:
        struct QUENDLE_API PlayingAnimation
        {
            Object::ExternalPtr<AnimationGroup> group;
            int32_t animationIndex = -1;
            int32_t sharedPoseId = -1;
            float timeScale = 1.0f;
            System::Time elapsed;        // the playback position
            System::Time fadeLength;     // 0 while not fading out
            System::Time fadeRemaining;
            bool updated = false;        // has been the newest during an Update

            // An absent group's byte, the index, time scale, three times, the id and the flag.
            static constexpr uint32_t StoredSize = 1 + 4 + 4 + 3 * 8 + 4 + 1;
            void Serialize(IO::Serializer& serializer);

            const Animation& GetAnimation() const;
        };

        AnimationState();
        AnimationState(const AnimationState& other);
        AnimationState& operator=(const AnimationState& other);
        ~AnimationState();

        // A negative index stops everything. Playing the looping animation that is already newest only sets its
        // time scale back to 1. Otherwise the animation goes in front from start; the entry it displaces fades out
        // over the group's blend time, unless that entry was never updated and another plays behind it, in which
        // case it is replaced and the one behind fades toward the new one, its fade restarted. The unnamed time and
        // float have no effect. An animation that names no animation of the group, or whose node count differs from
        // the nodes or exceeds Animation::MaxNodes, is refused and the state stays as it was.
        void PlayAnimation(Object::ExternalPtr<AnimationGroup> group, int32_t index,
                           const Collection::Array<GraphicsMesh::Node>& nodes, const System::Time& start,
                           const System::Time&, float, bool allowShared);
        // Advances playback by elapsed and computes the node poses (poses and scratch hold one per node) or, with
        // rootOnly, only the root displacement; fires the newest animation's events with fireEvents. False when
        // nothing is playing.
        bool Update(const System::Time& elapsed, const Collection::Array<GraphicsMesh::Node>& nodes,
                    const Math::Transform& parent, InterpolatedState<Math::Transform>* poses, Math::Transform* scratch,
                    Math::Vector3& rootOffset, bool rootOnly, bool fireEvents);
        // Releases every shared reference, stops everything and stops sharing.
        void ResetAnimationState();

        // Whether the pose is taken from a shared pose.
        bool IsInstanced() const { return _usesSharedPose; }
        // The oldest entry's shared pose id while sharing, else -1.
        int32_t GetInstanceId() const;
        // The shared pose's node poses; null when not sharing.
        InterpolatedState<Math::Transform>* GetInstanceTransforms() const;
        // The shared pose's root displacement; zero when not sharing.
        Math::Vector3 InstancedRootAnimationOffset() const;

        // The newest entry: false, ignored, 1, 0 s and -1 when nothing plays.
        bool IsCurrentAnimationLooping() const;
        void SetCurrentAnimationTimeScale(float scale);
        float GetCurrentAnimationTimeScale() const;
        float GetAnimationElapsed() const;
        int32_t GetCurrentAnimationIndex() const;
        // Whether the newest animation loops or has not reached its length; false when nothing plays.
        bool IsAnimating() const;

        int32_t GetPlayingCount() const { return _playing.GetCount(); }
        const PlayingAnimation& GetPlaying(int32_t index) const { return _playing[index]; }

        void Serialize(IO::Serializer& serializer);

    private:
        friend class AnimationManager;

        // Blends the samples of every entry, oldest first, into scratch and moves the poses on.
        void UpdateNodes(float dt, const Collection::Array<GraphicsMesh::Node>& nodes, const Math::Transform& parent,
                         InterpolatedState<Math::Transform>* poses, Math::Transform* scratch,
                         Math::Vector3& rootOffset);
        // Blends only the root displacement of every entry.
        void UpdateRootOnly(float dt, Math::Vector3& rootOffset);
        // Moves the poses on to the shared pose's, when leaving it.
        void CopyInstancedToUnique(const Collection::Array<GraphicsMesh::Node>& nodes, const Math::Transform& parent,
                                   InterpolatedState<Math::Transform>* poses, int32_t id);

        // The entry's local transforms for this step: its shared pose's or its animation's sample.
        void SampleEntry(const PlayingAnimation& entry, float dt, Math::Transform* out, int32_t count) const;
        Math::Vector3 SampleRoot(const PlayingAnimation& entry, float dt) const;
        // Whether the entry's id is a shared pose the manager holds for its animation.
        static bool HasSharedPose(const PlayingAnimation& entry);
        static void ReleaseSharedPose(PlayingAnimation& entry);
        void ReleaseAll();
        void AddReferences();

        bool _usesSharedPose;
        Collection::Array<PlayingAnimation> _playing;  // index 0 the newest
    };
}
