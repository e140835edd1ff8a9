/*
 * Plays a stack of animations for one mesh and cross-fades them into node poses or a root
 * displacement. PlayAnimation puts an entry at index 0 and starts the fade of the one it
 * displaces; Update samples the entries, blends them from the back of the stack to the front, and
 * only then moves their times on and drops those whose fade has ended. A lone entry with a valid
 * shared pose skips the sampling, which _usesSharedPose records between updates. References on
 * shared poses are counted by hand, so code that copies, overwrites or removes entries must keep
 * the count right.
 */
#include "graphics/AnimationState.h"

#include "graphics/Animation.h"
#include "graphics/AnimationGroup.h"
#include "graphics/AnimationManager.h"
#include "graphics/NodePose.h"
#include "io/Serializer.h"
#include "io/Stream.h"

namespace Graphics
{
    namespace
    {
        // The weight of the older side of a cross-fade: fade remaining / fade length of the entry fading out. A
        // fade shorter than one tick has already run out.
        float AnimationStateFadeWeight(const AnimationState::PlayingAnimation& older)
        {
            if (older.fadeLength.AsTicks() < 1)
                return 0.0f;
            // With a fade of 0.5 s and 0.125 s remaining, the older side still counts for 0.25.
            return older.fadeRemaining.AsSeconds() / older.fadeLength.AsSeconds();
        }

        // The cross-fade from the entry's animation to the group's animation index: the group's blend time when
        // the entry plays the same group, else the group's default.
        System::Time AnimationStateBlendTime(const AnimationState::PlayingAnimation& from,
                                             const AnimationGroup& group, int32_t index)
        {
            if (from.group.Get() == &group && from.animationIndex >= 0)
                return group.GetBlendTime(from.animationIndex, index);
            return group.GetDefaultBlendTime();
        }
    }

    // The order of these calls is the stored layout and differs from the member order in the
    // struct. StoredSize must follow any change: 1 + 4 + 4 + 24 + 4 + 1 = 38 bytes.
    void AnimationState::PlayingAnimation::Serialize(IO::Serializer& serializer)
    {
        group.Serialize(serializer);
        serializer.Serialize(animationIndex);
        serializer.Serialize(timeScale);
        elapsed.Serialize(serializer);
        fadeLength.Serialize(serializer);
        fadeRemaining.Serialize(serializer);
        serializer.Serialize(sharedPoseId);
        serializer.Serialize(updated);
    }

    const Animation& AnimationState::PlayingAnimation::GetAnimation() const
    {
        return group->GetAnimation(animationIndex);
    }

    AnimationState::AnimationState() : _usesSharedPose(false) {}

    // Copying the array copies the shared pose ids but not the references behind them; without the
    // added ones, two destructors would release the same reference.
    AnimationState::AnimationState(const AnimationState& other)
        : _usesSharedPose(other._usesSharedPose), _playing(other._playing)
    {
        AddReferences();
    }

    AnimationState& AnimationState::operator=(const AnimationState& other)
    {
        // Without this test ReleaseAll would set the ids to -1 in the very entries about to be
        // copied.
        if (this == &other)
            return *this;
        // Comes before the entries are overwritten, as their ids are the only record of what this
        // state holds.
        ReleaseAll();
        _usesSharedPose = other._usesSharedPose;
        _playing = other._playing;
        AddReferences();
        return *this;
    }

    AnimationState::~AnimationState() { ReleaseAll(); }

    // A non-negative id is not enough, since the manager may no longer hold it for this entry's
    // animation. Without a manager every entry counts as unshared.
    bool AnimationState::HasSharedPose(const PlayingAnimation& entry)
    {
        const AnimationManager* manager = AnimationManager::Get();
        return entry.sharedPoseId >= 0 && manager != nullptr &&
               manager->HoldsInstanceId(entry.sharedPoseId, entry.group.Get(), entry.animationIndex);
    }

    void AnimationState::ReleaseSharedPose(PlayingAnimation& entry)
    {
        // An id that no longer matches is forgotten without being freed, so that nobody else's
        // reference is taken away. The -1 makes a second release do nothing.
        if (HasSharedPose(entry))
            AnimationManager::Get()->FreeInstanceId(entry.sharedPoseId);
        entry.sharedPoseId = -1;
    }

    void AnimationState::ReleaseAll()
    {
        for (int32_t i = 0; i < _playing.GetCount(); ++i)
            ReleaseSharedPose(_playing[i]);
    }

    void AnimationState::AddReferences()
    {
        for (int32_t i = 0; i < _playing.GetCount(); ++i)
        {
            if (HasSharedPose(_playing[i]))
                AnimationManager::Get()->AddInstanceReference(_playing[i].sharedPoseId);
        }
    }

    void AnimationState::ResetAnimationState()
    {
        ReleaseAll();
        _playing.Clear();
        _usesSharedPose = false;
    }

    void AnimationState::PlayAnimation(Object::ExternalPtr<AnimationGroup> group, int32_t index,
                                       const Collection::Array<GraphicsMesh::Node>& nodes, const System::Time& start,
                                       const System::Time&, float, bool allowShared)
    {
        if (index < 0)
        {
            ResetAnimationState();
            return;
        }
        if (group.IsNull() || index >= group->GetAnimationCount())
            return;
        const Animation& animation = group->GetAnimation(index);
        // UpdateNodes samples one transform per node, partly into a fixed array of MaxNodes, so
        // the counts must agree and stay within that limit.
        if (animation.GetNodeCount() != nodes.GetCount() || animation.GetNodeCount() > Animation::MaxNodes)
            return;

        if (_playing.GetCount() > 0)
        {
            PlayingAnimation& newest = _playing[0];
            // A looping animation asked for again carries on from its present position, and start
            // and allowShared are ignored. One that does not loop goes on below and begins again
            // at start.
            if (newest.group == group && newest.animationIndex == index && animation.IsLooping())
            {
                newest.timeScale = 1.0f;
                return;
            }
        }

        if (_playing.GetCount() == 0)
        {
            _playing.SetCount(1);
        }
        else if (_playing[0].updated || _playing.GetCount() == 1)
        {
            // The fade is stored on the leaving entry before the shift, so that it travels with
            // that entry to index 1.
            const System::Time fade = AnimationStateBlendTime(_playing[0], *group, index);
            _playing[0].fadeLength = fade;
            _playing[0].fadeRemaining = fade;
            _playing.Add(PlayingAnimation());
            // Runs from the back so that each entry is read before it is overwritten: A, B, empty
            // becomes A, B, B and then A, A, B, which frees index 0 for the new animation.
            for (int32_t i = _playing.GetCount() - 1; i > 0; --i)
                _playing[i] = _playing[i - 1];
        }
        else
        {
            // The newest entry has not been through an Update, so it is overwritten in place. Its
            // reference is released now because its id is lost below, and the blend time is looked
            // up from the entry behind it.
            ReleaseSharedPose(_playing[0]);
            const System::Time fade = AnimationStateBlendTime(_playing[1], *group, index);
            _playing[1].fadeLength = fade;
            _playing[1].fadeRemaining = fade;
        }

        PlayingAnimation& front = _playing[0];
        front.group = group;
        front.animationIndex = index;
        front.fadeLength = System::Time();
        front.fadeRemaining = System::Time();
        front.elapsed = start;
        front.timeScale = 1.0f;
        front.updated = false;
        // Cleared without a release: after a shift, index 1 carries the old id and its reference,
        // and in the replacing case the reference has already been released.
        front.sharedPoseId = -1;
        AnimationManager* manager = AnimationManager::Get();
        if (animation.IsInstanced() && allowShared && manager != nullptr)
            front.sharedPoseId = manager->GetInstanceId(group, index, nodes);
    }

    // Poses are sampled at the times as they stood before this step. The first update after
    // PlayAnimation therefore shows the new animation at start, with a fading entry behind it
    // still at full weight.
    bool AnimationState::Update(const System::Time& elapsed, const Collection::Array<GraphicsMesh::Node>& nodes,
                                const Math::Transform& parent, InterpolatedState<Math::Transform>* poses,
                                Math::Transform* scratch, Math::Vector3& rootOffset, bool rootOnly, bool fireEvents)
    {
        rootOffset = Math::Vector3();
        if (_playing.GetCount() == 0)
            return false;
        _playing[0].updated = true;
        const float dt = elapsed.AsSeconds();

        // No pose is computed here and rootOffset stays zero; the shared pose is read through
        // GetInstanceTransforms and InstancedRootAnimationOffset. A second entry forces the
        // blending path even if both are shared.
        if (_playing.GetCount() == 1 && HasSharedPose(_playing[0]))
        {
            _usesSharedPose = true;
        }
        else
        {
            if (_usesSharedPose)
            {
                // Newer entries go in front, so the one that played alone is now last. Its shared
                // pose is moved into poses first, so that the blended pose follows on from it and
                // not from values older than the sharing.
                const PlayingAnimation& oldest = _playing[_playing.GetCount() - 1];
                if (HasSharedPose(oldest))
                    CopyInstancedToUnique(nodes, parent, poses, oldest.sharedPoseId);
                _usesSharedPose = false;
            }
            if (rootOnly)
                UpdateRootOnly(dt, rootOffset);
            else
                UpdateNodes(dt, nodes, parent, poses, scratch, rootOffset);
        }

        if (elapsed.AsTicks() == 0)
        {
            for (int32_t i = 0; i < nodes.GetCount(); ++i)
                poses[i].Snap(poses[i].Current());
        }

        for (int32_t i = 0; i < _playing.GetCount();)
        {
            PlayingAnimation& entry = _playing[i];
            const Animation& animation = entry.GetAnimation();
            // At normal speed the ticks are used as given, without a detour through float seconds
            // and its rounding.
            const System::Time step = entry.timeScale == 1.0f ? elapsed : System::Time(entry.timeScale * dt);
            const System::Time reached(entry.elapsed.AsTicks() + step.AsTicks());
            // Runs before the time is wrapped or clamped, so the range passed on can end beyond
            // the animation's length. Entries that are fading out fire nothing.
            if (fireEvents && i == 0 && animation.GetEventCount() > 0)
                animation.ApplyEvents(parent, entry.elapsed, reached);
            entry.elapsed = reached;

            const int64_t length = animation.GetLength().AsTicks();
            if (animation.IsLooping())
            {
                if (entry.elapsed.AsTicks() >= length)
                {
                    // Subtracting the length until the time is below it; an animation without length (refused at
                    // load) starts over at the loop time instead of never ending.
                    const int64_t overshoot = length > 0 ? entry.elapsed.AsTicks() % length : 0;
                    // With a length of 100 ticks, a loop point at tick 20 and a reached time of
                    // 250, the overshoot is 50 and playback continues at 70.
                    entry.elapsed = System::Time(overshoot + System::Time(animation.GetLoopPoint()).AsTicks());
                }
            }
            else if (entry.elapsed.AsTicks() > length)
            {
                entry.elapsed = System::Time(length);
            }

            if (entry.fadeLength.AsTicks() >= 1)
            {
                // The fade runs on the plain step, not on the entry's time scale, so a slowed or
                // halted animation still fades out in the same time.
                entry.fadeRemaining -= System::Time(dt);
                if (entry.fadeRemaining.AsTicks() <= 0)
                {
                    // The release comes first because removal discards the id. The index is not
                    // advanced, as the next entry has moved into this place.
                    ReleaseSharedPose(entry);
                    _playing.RemoveAt(i);
                    continue;
                }
            }
            else if (i > 0)
            {
                // A fade shorter than a tick: the newer animation has taken over.
                ReleaseSharedPose(entry);
                _playing.RemoveAt(i);
                continue;
            }
            ++i;
        }
        return true;
    }

    void AnimationState::SampleEntry(const PlayingAnimation& entry, float dt, Math::Transform* out,
                                     int32_t count) const
    {
        if (HasSharedPose(entry))
            AnimationManager::Get()->GetPose(entry.sharedPoseId, out, count);
        else
            entry.GetAnimation().GetPoseAtTime(entry.elapsed, System::Time(entry.timeScale * dt), out, count);
    }

    Math::Vector3 AnimationState::SampleRoot(const PlayingAnimation& entry, float dt) const
    {
        if (HasSharedPose(entry))
            return AnimationManager::Get()->GetRootAnimationOffset(entry.sharedPoseId);
        return entry.GetAnimation().GetRootPoseAtTime(entry.elapsed, System::Time(entry.timeScale * dt)).Offset();
    }

    void AnimationState::UpdateNodes(float dt, const Collection::Array<GraphicsMesh::Node>& nodes,
                                     const Math::Transform& parent, InterpolatedState<Math::Transform>* poses,
                                     Math::Transform* scratch, Math::Vector3& rootOffset)
    {
        const int32_t count = nodes.GetCount();
        const int32_t oldest = _playing.GetCount() - 1;
        // Scratch holds the running blend, beginning with the oldest entry. Each newer sample is
        // mixed in with the weight of the entry directly behind it, since that entry's fade leads
        // to the newer one.
        SampleEntry(_playing[oldest], dt, scratch, count);
        Math::Transform sample[Animation::MaxNodes];
        for (int32_t n = oldest - 1; n >= 0; --n)
        {
            SampleEntry(_playing[n], dt, sample, count);
            const float w = AnimationStateFadeWeight(_playing[n + 1]);
            for (int32_t i = 0; i < count; ++i)
                scratch[i] = NodePose::Blend(sample[i], scratch[i], w);
        }

        if (count == 0)
            return;
        // The displacement goes to the caller, and the root's whole local transform, rotation
        // included, gives way to a default one, so that the movement does not also appear in the
        // poses.
        rootOffset = scratch[0].Offset();
        scratch[0] = Math::Transform();
        poses[0].Next(NodePose::Apply(parent, scratch[0]));
        // The parent's Current must already be this step's pose, so nodes have to be ordered with
        // parents before their children.
        for (int32_t i = 1; i < count; ++i)
            poses[i].Next(NodePose::Apply(poses[nodes[i].parent].Current(), scratch[i]));
    }

    void AnimationState::UpdateRootOnly(float dt, Math::Vector3& rootOffset)
    {
        _usesSharedPose = false;
        const int32_t oldest = _playing.GetCount() - 1;
        Math::Vector3 blended = SampleRoot(_playing[oldest], dt);
        // Take A, B, C from newest to oldest, with weight 0.5 for B and 0.25 for C. B and C first
        // give 0.75 B + 0.25 C; blending that with A gives 0.5 A + 0.375 B + 0.125 C.
        for (int32_t n = oldest - 1; n >= 0; --n)
        {
            const Math::Vector3 newer = SampleRoot(_playing[n], dt);
            blended = newer.Lerp(blended, Math::Scalar(AnimationStateFadeWeight(_playing[n + 1])));
        }
        rootOffset = blended;
    }

    void AnimationState::CopyInstancedToUnique(const Collection::Array<GraphicsMesh::Node>& nodes,
                                               const Math::Transform& parent,
                                               InterpolatedState<Math::Transform>* poses, int32_t id)
    {
        const Math::Transform* local = AnimationManager::Get()->GetPose(id);
        const int32_t count = nodes.GetCount();
        if (local == nullptr || count == 0)
            return;
        // The shared transforms are local to each node's parent, so they are chained parent first
        // as in UpdateNodes, but here the root's transform is used as it stands.
        poses[0].Next(NodePose::Apply(parent, local[0]));
        for (int32_t i = 1; i < count; ++i)
            poses[i].Next(NodePose::Apply(poses[nodes[i].parent].Current(), local[i]));
    }

    int32_t AnimationState::GetInstanceId() const
    {
        if (!_usesSharedPose || _playing.GetCount() == 0)
            return -1;
        // The last entry is the one Update found alone. If PlayAnimation has since put another in
        // front, this remains the pose in use until the next Update.
        return _playing[_playing.GetCount() - 1].sharedPoseId;
    }

    InterpolatedState<Math::Transform>* AnimationState::GetInstanceTransforms() const
    {
        AnimationManager* manager = AnimationManager::Get();
        return manager != nullptr ? manager->GetTransforms(GetInstanceId()) : nullptr;
    }

    Math::Vector3 AnimationState::InstancedRootAnimationOffset() const
    {
        const AnimationManager* manager = AnimationManager::Get();
        return manager != nullptr ? manager->GetRootAnimationOffset(GetInstanceId()) : Math::Vector3();
    }

    bool AnimationState::IsCurrentAnimationLooping() const
    {
        return _playing.GetCount() > 0 && _playing[0].GetAnimation().IsLooping();
    }

    void AnimationState::SetCurrentAnimationTimeScale(float scale)
    {
        if (_playing.GetCount() > 0)
            _playing[0].timeScale = scale;
    }

    float AnimationState::GetCurrentAnimationTimeScale() const
    {
        return _playing.GetCount() > 0 ? _playing[0].timeScale : 1.0f;
    }

    float AnimationState::GetAnimationElapsed() const
    {
        return _playing.GetCount() > 0 ? _playing[0].elapsed.AsSeconds() : 0.0f;
    }

    int32_t AnimationState::GetCurrentAnimationIndex() const
    {
        return _playing.GetCount() > 0 ? _playing[0].animationIndex : -1;
    }

    bool AnimationState::IsAnimating() const
    {
        if (_playing.GetCount() == 0)
            return false;
        const Animation& animation = _playing[0].GetAnimation();
        return animation.IsLooping() || _playing[0].elapsed < animation.GetLength();
    }

    void AnimationState::Serialize(IO::Serializer& serializer)
    {
        const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
        if (reading)
            ResetAnimationState();
        int32_t count = _playing.GetCount();
        // The array is sized only once the count has been accepted; if it is refused while
        // reading, the state stays empty.
        if (!serializer.SerializeCount(count, PlayingAnimation::StoredSize, sizeof(PlayingAnimation)))
            return;
        if (reading)
            _playing.SetCount(count);
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
            _playing[i].Serialize(serializer);
        serializer.Serialize(_usesSharedPose);
        if (!reading)
            return;
        if (serializer.HasFailed())
        {
            // Nothing read holds a reference yet.
            _playing.Clear();
            _usesSharedPose = false;
            return;
        }
        for (int32_t i = 0; i < _playing.GetCount();)
        {
            const PlayingAnimation& entry = _playing[i];
            // GetAnimation uses the group and index unchecked, so entries that cannot be resolved
            // must go before anything plays them.
            if (entry.group.IsNull() || entry.animationIndex < 0 ||
                entry.animationIndex >= entry.group->GetAnimationCount())
                _playing.RemoveAt(i);
            else
                ++i;
        }
    }
}
