#pragma once

#include "collection/Array.h"
#include "graphics/AnimationState.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/InterpolatedState.h"
#include "math/Transform.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/HeapAllocated.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

namespace Graphics
{
    class AnimationGroup;

    // The shared poses of instanced animations: each (group, animation) that an instance asked for gets as many
    // poses as the animation's instance count, staggered evenly over its length and advanced once per update step,
    // so that any number of instances cost one pose computation per shared pose. A shared pose id is
    // (entry index << 8) | pose index and holds one reference on the entry; the entry is freed with its last
    // reference and its slot reused by the next new request. One manager exists at a time (Get()).
    //
    // Stored form: a block of its own (version 0): i32 entry count; each entry {group (resource reference),
    // i32 animation index, i32 reference count, i32 shared pose count P, P shared poses, i32 node count N, N nodes
    // (as in the mesh file)}. A shared pose: its state (AnimationState), i32 pose count and the poses (current
    // rotation 4 x f32, translation 3 x f32, then the previous ones), root offset 3 x f32, i32 local transform count
    // and the local transforms (rotation 4 x f32, translation 3 x f32). Reading refuses more than MaxEntries entries
    // or MaxSharedPoses poses, node counts above Animation::MaxNodes and an entry its animation cannot be played on;
    // the table is then left as it was.
    class QUENDLE_API AnimationManager : public System::HeapAllocated<16>
    {
    public:
        // Each half of an id has eight bits.
        static constexpr int32_t MaxEntries = 256;
        static constexpr int32_t MaxSharedPoses = 256;
        // The elapsed time above which a shared pose is never chosen for a new user.
        static constexpr float ChoiceBoundSeconds = 10000.0f;

        struct QUENDLE_API SharedPose
        {
            AnimationState state;  // plays the animation unshared
            Math::Vector3 rootOffset;
            // One per node; after each update entry 0 is the identity rotation with the root offset.
            Collection::Array<Math::Transform> localTransforms;
            // One per node, in object space.
            Collection::Array<InterpolatedState<Math::Transform>> poses;

            void Serialize(IO::Serializer& serializer);
        };

        struct QUENDLE_API InstancedAnimation
        {
            Object::ExternalPtr<AnimationGroup> group;  // null in a free entry
            int32_t animationIndex = -1;
            int32_t referenceCount = 0;
            Collection::Array<GraphicsMesh::Node> nodes;
            Collection::Array<SharedPose> sharedPoses;

            void Serialize(IO::Serializer& serializer);
        };

        // An empty table; becomes the manager Get() returns.
        AnimationManager();
        AnimationManager(const AnimationManager& other);
        AnimationManager& operator=(const AnimationManager& other);
        ~AnimationManager();

        static AnimationManager* Get() { return _singleton; }

        // A shared pose of the animation holding one new reference: the entry is made on the first request, and
        // the pose chosen is the one with the smallest elapsed time. -1 when the group names no such animation,
        // its node count differs from the nodes or every one of the MaxEntries entries is in use.
        int32_t GetInstanceId(Object::ExternalPtr<AnimationGroup> group, int32_t index,
                              const Collection::Array<GraphicsMesh::Node>& nodes);
        // Releases one reference; the last frees the entry. Ids of free entries are passed over.
        void FreeInstanceId(int32_t id);
        // One more reference on the id's entry (a copied holder); ids of free entries are passed over.
        void AddInstanceReference(int32_t id);
        // Whether the id names a pose of an entry in use for this animation.
        bool HoldsInstanceId(int32_t id, const AnimationGroup* group, int32_t index) const;

        // Advances every shared pose without events; with rootOnly only the root offsets move.
        void Update(const System::Time& elapsed, bool rootOnly);

        // The id's node poses, local transforms and root displacement; null, nothing or identity and zero for an
        // id no entry in use holds.
        InterpolatedState<Math::Transform>* GetTransforms(int32_t id);
        const InterpolatedState<Math::Transform>* GetTransforms(int32_t id) const;
        const Math::Transform* GetPose(int32_t id) const;
        // Copies the first count local transforms (at most the node count).
        void GetPose(int32_t id, Math::Transform* out, int32_t count) const;
        Math::Transform GetRootPose(int32_t id) const;
        Math::Vector3 GetRootAnimationOffset(int32_t id) const;

        int32_t GetEntryCount() const { return _entries.GetCount(); }
        const InstancedAnimation& GetEntry(int32_t index) const { return _entries[index]; }

        void Serialize(IO::Serializer& serializer);

    private:
        // The shared pose the id names in an entry in use, or null.
        const SharedPose* FindSharedPose(int32_t id) const;
        // Fills a new entry's shared poses, staggered over the animation's length.
        void StartSharedPoses(InstancedAnimation& entry);

        Collection::Array<InstancedAnimation> _entries;

        static AnimationManager* _singleton;
    };
}
