/*
 * Keeps a table of instanced animations, each with a few poses that many users share, and hands
 * out ids that pack an entry index with a pose index. GetInstanceId finds or creates an entry and
 * takes a reference, Update advances the poses once per step, the getters read them by id, and
 * FreeInstanceId gives the reference back. Slots are never removed or moved when an entry is
 * freed, so the ids of other entries stay valid. Reading a stored table builds and checks a
 * separate list before it replaces the live one.
 */
#include "graphics/AnimationManager.h"

#include "graphics/Animation.h"
#include "graphics/AnimationGroup.h"
#include "graphics/NodePose.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "video/StoredList.h"

namespace Graphics
{
    AnimationManager* AnimationManager::_singleton = nullptr;

    namespace
    {
        // The low eight bits of an id are the pose and the next eight the entry: id 515 is 2 x 256
        // + 3, so entry 2, pose 3.
        constexpr int32_t AnimationManagerPoseBits = 8;
        constexpr int32_t AnimationManagerPoseMask = 0xFF;
        // A transform's stored bytes: four floats of rotation, three of translation.
        constexpr uint32_t AnimationManagerTransformStoredSize = 7 * 4;
        // The fewest bytes of a stored shared pose: an empty state (count and flag), the pose count, the root
        // offset and the local transform count.
        constexpr uint32_t AnimationManagerSharedPoseStoredSize = 4 + 1 + 4 + 3 * 4 + 4;
        // The fewest bytes of a stored entry: an absent group, the index, the reference count and two counts.
        constexpr uint32_t AnimationManagerEntryStoredSize = 1 + 4 + 4 + 4 + 4;

        // Reads or writes a list's count and elements, refusing a count above the limit.
        template <typename T>
        void AnimationManagerSerializeList(IO::Serializer& serializer, Collection::Array<T>& list,
                                           uint32_t storedSize, int32_t limit)
        {
            if (serializer.GetDirection() == IO::Stream::DirectionRead)
            {
                int32_t count = 0;
                list.Clear();
                if (!serializer.SerializeCount(count, storedSize, sizeof(T)))
                    return;
                // The limit is tested before SetCount, so an oversized count from the stream never
                // sizes the list.
                if (count > limit)
                {
                    serializer.SetFailed();
                    return;
                }
                list.SetCount(count);
                // Stops at the first failure but leaves the list at its full count, with the
                // remaining elements as SetCount made them. Callers must look at HasFailed before
                // using the contents.
                for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
                    serializer.Serialize(list[i]);
                return;
            }
            Video::SerializeList(serializer, list, storedSize);
        }
    }

    AnimationManager::AnimationManager() { _singleton = this; }

    // Copies the table only: the copy does not become the manager Get() returns.
    AnimationManager::AnimationManager(const AnimationManager& other) : _entries(other._entries) {}

    AnimationManager& AnimationManager::operator=(const AnimationManager& other)
    {
        if (this != &other)
            _entries = other._entries;
        return *this;
    }

    AnimationManager::~AnimationManager()
    {
        // A copy or an older manager must not clear the pointer of the current one. For the
        // current one, Get() already returns null while the entries below are destroyed.
        if (_singleton == this)
            _singleton = nullptr;
        _entries.Clear();
    }

    // Every public method that takes an id validates it here. A negative id, such as the -1
    // GetInstanceId returns on failure, names nothing. The null group test matters because freed
    // entries stay in the array and their index is still in range.
    const AnimationManager::SharedPose* AnimationManager::FindSharedPose(int32_t id) const
    {
        if (id < 0)
            return nullptr;
        const int32_t entry = (id >> AnimationManagerPoseBits) & AnimationManagerPoseMask;
        const int32_t pose = id & AnimationManagerPoseMask;
        if (entry >= _entries.GetCount() || _entries[entry].group.IsNull() ||
            pose >= _entries[entry].sharedPoses.GetCount())
            return nullptr;
        return &_entries[entry].sharedPoses[pose];
    }

    bool AnimationManager::HoldsInstanceId(int32_t id, const AnimationGroup* group, int32_t index) const
    {
        // A non-null result also proves the entry index in range, which the unpacking below relies
        // on.
        if (FindSharedPose(id) == nullptr)
            return false;
        const InstancedAnimation& entry = _entries[(id >> AnimationManagerPoseBits) & AnimationManagerPoseMask];
        return entry.group.Get() == group && entry.animationIndex == index;
    }

    // The caller must have set the entry's group, animation index and nodes first, since all three
    // are read here.
    void AnimationManager::StartSharedPoses(InstancedAnimation& entry)
    {
        const Animation& animation = entry.group->GetAnimation(entry.animationIndex);
        int32_t count = animation.GetInstanceCount();
        // At least one pose avoids dividing by zero below and gives GetInstanceId something to
        // choose. At most 256 keeps every pose index within its eight bits of the id.
        if (count < 1)
            count = 1;
        else if (count > MaxSharedPoses)
            count = MaxSharedPoses;
        const int32_t nodeCount = entry.nodes.GetCount();
        // A 2 second animation with 4 poses gets a stagger of 0.5, so the poses start at 0, 0.5, 1
        // and 1.5 seconds.
        const float stagger = animation.GetLength().AsSeconds() / static_cast<float>(count);
        float startSeconds = 0.0f;
        entry.sharedPoses.SetCount(count);
        for (int32_t k = 0; k < count; ++k)
        {
            SharedPose& pose = entry.sharedPoses[k];
            pose.poses.SetCount(nodeCount);
            // Composes each node's local transform with its parent's current pose, so a parent
            // must come before its children in the node list. Node 0 is skipped and keeps its
            // default pose.
            for (int32_t i = 1; i < nodeCount; ++i)
                pose.poses[i].Snap(NodePose::Apply(pose.poses[entry.nodes[i].parent].Current(), entry.nodes[i].local));
            pose.localTransforms.SetCount(nodeCount);
            pose.state.PlayAnimation(entry.group, entry.animationIndex, entry.nodes, System::Time(startSeconds),
                                     System::Time(), 0.0f, false);
            // The updates pass zero elapsed time: they fill the node poses and local transforms at
            // the start offset, so an id can be read before the next call to Update.
            for (int32_t pass = 0; pass < 2; ++pass)
                pose.state.Update(System::Time(), entry.nodes, Math::Transform(), pose.poses.GetData(),
                                  pose.localTransforms.GetData(), pose.rootOffset, false, false);
            startSeconds += stagger;
        }
    }

    int32_t AnimationManager::GetInstanceId(Object::ExternalPtr<AnimationGroup> group, int32_t index,
                                            const Collection::Array<GraphicsMesh::Node>& nodes)
    {
        // All refusals on the arguments come before the table is touched, so a -1 from here leaves
        // no entry and no reference behind.
        if (group.IsNull() || index < 0 || index >= group->GetAnimationCount())
            return -1;
        const int32_t nodeCount = group->GetAnimation(index).GetNodeCount();
        if (nodeCount != nodes.GetCount() || nodeCount > Animation::MaxNodes)
            return -1;

        int32_t found = -1;
        int32_t firstFree = -1;
        // One pass looks for a matching entry and remembers the lowest free slot in case there is
        // none. A match ends the loop, and the passed nodes are then used only for the count check
        // above: the entry keeps those it was created with.
        for (int32_t i = 0; i < _entries.GetCount() && found < 0; ++i)
        {
            if (_entries[i].group == group && _entries[i].animationIndex == index)
                found = i;
            else if (_entries[i].group.IsNull() && firstFree < 0)
                firstFree = i;
        }
        if (found < 0)
        {
            if (firstFree < 0)
            {
                // The table grows only when no slot is free, and stops at 256 because the entry
                // index has eight bits in the id.
                if (_entries.GetCount() >= MaxEntries)
                    return -1;
                firstFree = _entries.GetCount();
                _entries.Add(InstancedAnimation());
            }
            found = firstFree;
            // The reference is taken after the possible Add, which may move the elements.
            InstancedAnimation& entry = _entries[found];
            entry.group = group;
            entry.animationIndex = index;
            // Starts at zero because the shared path below adds the reference for new and existing
            // entries alike.
            entry.referenceCount = 0;
            entry.nodes = nodes;
            entry.sharedPoses.Clear();
            StartSharedPoses(entry);
        }

        InstancedAnimation& entry = _entries[found];
        ++entry.referenceCount;
        // The strict comparison gives ties to the lower index, and pose 0 is the result when no
        // pose is below the bound. With elapsed times of 1.2, 0.2 and 0.7 seconds pose 1 is
        // chosen; in entry 2 the id is then 2 x 256 + 1 = 513.
        float smallest = ChoiceBoundSeconds;
        int32_t chosen = 0;
        for (int32_t k = 0; k < entry.sharedPoses.GetCount(); ++k)
        {
            const float elapsed = entry.sharedPoses[k].state.GetAnimationElapsed();
            if (elapsed < smallest)
            {
                smallest = elapsed;
                chosen = k;
            }
        }
        return (found << AnimationManagerPoseBits) | chosen;
    }

    void AnimationManager::FreeInstanceId(int32_t id)
    {
        if (FindSharedPose(id) == nullptr)
            return;
        InstancedAnimation& entry = _entries[(id >> AnimationManagerPoseBits) & AnimationManagerPoseMask];
        // References are counted per entry, not per pose, so the id of any of its poses releases
        // one.
        if (--entry.referenceCount > 0)
            return;
        // The null group is what marks the slot as free for GetInstanceId and makes FindSharedPose
        // refuse the old ids. The slot itself stays, since removing it would shift the entries
        // that other ids name.
        entry.group = Object::ExternalPtr<AnimationGroup>();
        entry.animationIndex = -1;
        entry.referenceCount = 0;
        entry.nodes.Clear();
        entry.sharedPoses.Clear();
    }

    void AnimationManager::AddInstanceReference(int32_t id)
    {
        if (FindSharedPose(id) != nullptr)
            ++_entries[(id >> AnimationManagerPoseBits) & AnimationManagerPoseMask].referenceCount;
    }

    void AnimationManager::Update(const System::Time& elapsed, bool rootOnly)
    {
        for (int32_t e = 0; e < _entries.GetCount(); ++e)
        {
            InstancedAnimation& entry = _entries[e];
            if (entry.group.IsNull())
                continue;
            for (int32_t k = 0; k < entry.sharedPoses.GetCount(); ++k)
            {
                SharedPose& pose = entry.sharedPoses[k];
                // The identity transform passed here keeps the node poses in object space, so they
                // do not depend on where any one user stands.
                pose.state.Update(elapsed, entry.nodes, Math::Transform(), pose.poses.GetData(),
                                  pose.localTransforms.GetData(), pose.rootOffset, rootOnly, false);
                // Rewrites the root entry from the new offset after the state's update, so that
                // GetPose and GetRootPose agree on node 0. The count test covers an animation
                // without nodes.
                if (pose.localTransforms.GetCount() > 0)
                    pose.localTransforms[0] = Math::Transform(Math::Quaternion(), pose.rootOffset);
            }
        }
    }

    InterpolatedState<Math::Transform>* AnimationManager::GetTransforms(int32_t id)
    {
        const SharedPose* pose = FindSharedPose(id);
        // The cast only removes the const that the shared lookup adds; this overload runs on a
        // non-const manager. The pointer leads into the entry's own array and must not be kept
        // after the entry is freed.
        return pose != nullptr ? const_cast<SharedPose*>(pose)->poses.GetData() : nullptr;
    }

    const InterpolatedState<Math::Transform>* AnimationManager::GetTransforms(int32_t id) const
    {
        const SharedPose* pose = FindSharedPose(id);
        return pose != nullptr ? pose->poses.GetData() : nullptr;
    }

    const Math::Transform* AnimationManager::GetPose(int32_t id) const
    {
        const SharedPose* pose = FindSharedPose(id);
        return pose != nullptr ? pose->localTransforms.GetData() : nullptr;
    }

    void AnimationManager::GetPose(int32_t id, Math::Transform* out, int32_t count) const
    {
        const SharedPose* pose = FindSharedPose(id);
        if (pose == nullptr)
            return;
        // Elements of the output beyond the node count are left untouched, as is the whole output
        // when the id names no pose.
        if (count > pose->localTransforms.GetCount())
            count = pose->localTransforms.GetCount();
        for (int32_t i = 0; i < count; ++i)
            out[i] = pose->localTransforms[i];
    }

    Math::Transform AnimationManager::GetRootPose(int32_t id) const
    {
        return Math::Transform(Math::Quaternion(), GetRootAnimationOffset(id));
    }

    Math::Vector3 AnimationManager::GetRootAnimationOffset(int32_t id) const
    {
        const SharedPose* pose = FindSharedPose(id);
        return pose != nullptr ? pose->rootOffset : Math::Vector3();
    }

    void AnimationManager::SharedPose::Serialize(IO::Serializer& serializer)
    {
        // The order of these calls is the stored order, for reading and writing alike, and differs
        // from the order of the members. Changing it makes existing data unreadable.
        state.Serialize(serializer);
        // Twice the transform size, because each node pose stores its current and its previous
        // transform.
        AnimationManagerSerializeList(serializer, poses, 2 * AnimationManagerTransformStoredSize, Animation::MaxNodes);
        rootOffset.Serialize(serializer);
        AnimationManagerSerializeList(serializer, localTransforms, AnimationManagerTransformStoredSize,
                                      Animation::MaxNodes);
    }

    void AnimationManager::InstancedAnimation::Serialize(IO::Serializer& serializer)
    {
        group.Serialize(serializer);
        serializer.Serialize(animationIndex);
        serializer.Serialize(referenceCount);
        AnimationManagerSerializeList(serializer, sharedPoses, AnimationManagerSharedPoseStoredSize, MaxSharedPoses);
        AnimationManagerSerializeList(serializer, nodes, GraphicsMesh::Node::StoredSize, Animation::MaxNodes);
    }

    namespace
    {
        // Whether a read entry can be played: one in use names an animation of its group with its node count,
        // holds a reference, has nodes whose parents come before them, and every shared pose has a pose and a
        // local transform per node and plays animations of that node count.
        bool AnimationManagerEntryIsPlayable(const AnimationManager::InstancedAnimation& entry)
        {
            // A free entry is never played, so nothing else in it needs checking.
            if (entry.group.IsNull())
                return true;
            if (entry.animationIndex < 0 || entry.animationIndex >= entry.group->GetAnimationCount() ||
                entry.referenceCount < 1 || entry.sharedPoses.GetCount() < 1)
                return false;
            const int32_t nodeCount = entry.nodes.GetCount();
            if (entry.group->GetAnimation(entry.animationIndex).GetNodeCount() != nodeCount)
                return false;
            for (int32_t i = 1; i < nodeCount; ++i)
            {
                // Requires parents in the range 0 to i - 1, so node 3 may hang from 0, 1 or 2.
                // Node 0 is not checked.
                if (entry.nodes[i].parent < 0 || entry.nodes[i].parent >= i)
                    return false;
            }
            for (int32_t k = 0; k < entry.sharedPoses.GetCount(); ++k)
            {
                const AnimationManager::SharedPose& pose = entry.sharedPoses[k];
                // Update hands the raw data of both arrays to the state without their sizes, so
                // each must have exactly one element per node.
                if (pose.poses.GetCount() != nodeCount || pose.localTransforms.GetCount() != nodeCount)
                    return false;
                // A state can have several animations playing at once, and each of them must fit
                // the same nodes.
                for (int32_t p = 0; p < pose.state.GetPlayingCount(); ++p)
                {
                    const AnimationState::PlayingAnimation& playing = pose.state.GetPlaying(p);
                    if (playing.group->GetAnimation(playing.animationIndex).GetNodeCount() != nodeCount)
                        return false;
                }
            }
            return true;
        }
    }

    void AnimationManager::Serialize(IO::Serializer& outer)
    {
        IO::Serializer serializer(outer.GetStream(), 0);
        if (serializer.GetDirection() != IO::Stream::DirectionRead)
        {
            // Free entries are written too, which keeps the index of each entry, and with it the
            // ids that name it, the same after reading.
            Video::SerializeList(serializer, _entries, AnimationManagerEntryStoredSize);
            return;
        }

        // Reading goes into a local list, so that a failure at any point leaves the live table
        // unchanged.
        Collection::Array<InstancedAnimation> entries;
        AnimationManagerSerializeList(serializer, entries, AnimationManagerEntryStoredSize, MaxEntries);
        // The states read hold no references: their ids go before anything could release them. An entry whose
        // group did not load is free.
        for (int32_t i = 0; i < entries.GetCount(); ++i)
        {
            InstancedAnimation& entry = entries[i];
            for (int32_t k = 0; k < entry.sharedPoses.GetCount(); ++k)
            {
                AnimationState& state = entry.sharedPoses[k].state;
                for (int32_t p = 0; p < state._playing.GetCount(); ++p)
                {
                    // A shared pose plays its animation itself, so a stored id other than -1 is
                    // refused. The id is reset even then, and the loop also runs after a failed
                    // read, because the local entries are destroyed in either case.
                    if (state._playing[p].sharedPoseId != -1)
                        serializer.SetFailed();
                    state._playing[p].sharedPoseId = -1;
                }
            }
            if (entry.group.IsNull())
                entry = InstancedAnimation();
        }
        // The entries are examined only if reading succeeded, since a failed read can leave lists
        // partly filled.
        bool playable = !serializer.HasFailed();
        for (int32_t i = 0; i < entries.GetCount() && playable; ++i)
            playable = AnimationManagerEntryIsPlayable(entries[i]);
        if (!playable)
        {
            serializer.SetFailed();
            return;
        }
        _entries = entries;
    }
}
