#pragma once

#include "collection/Array.h"
#include "math/Transform.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

namespace Graphics
{
    class AnimationEvent;

    // One animation of a group: a table of keys, one transform per node per key, sampled at a fixed key rate, and
    // timed events. Keys are key-major (key k, node i at k x node count + i); each is the node's transform relative
    // to its parent, except that node 0 holds the root's displacement per key in its translation.
    //
    // Stored form (inside the group's block): strings name, mesh name, source name; i32 start frame, i32 end frame,
    // f32 rate, bool looping, i32 loop point, i32 instance count, bool instanced, i32 event count E,
    // E {i32 time, event (resource reference)}, i32 key count, f32 keys per second, f32 seconds per key,
    // i32 node count, i32 transform count T, T {4 x f32 rotation, 3 x f32 translation}, i64 length in ticks.
    //
    // Reading refuses an animation that sampling could not use without reading outside its keys, looping for ever
    // or dividing by zero: no keys, a node count outside 1..48, a transform count other than keys x nodes, an end
    // frame equal to the start frame, a rate or keys per second that is not positive and finite, and for a looping
    // one a length under one tick or a loop key outside its keys.
    class QUENDLE_API Animation
    {
    public:
        // The most nodes an animation drives: playback's scratch arrays hold this many.
        static constexpr int32_t MaxNodes = 48;

        struct QUENDLE_API Event
        {
            int32_t time = 0;  // a frame of the source, between the start and end frames
            Object::ExternalPtr<AnimationEvent> event;

            static constexpr uint32_t StoredSize = 4 + 1;
            void Serialize(IO::Serializer& serializer);
        };

        // Empty; instance count 1, everything else 0 or false.
        Animation();

        const System::String& GetName() const { return _name; }
        const System::String& GetMeshName() const { return _meshName; }
        const System::String& GetSourceName() const { return _sourceName; }
        // The source frames the animation was cut from.
        int32_t GetStartTime() const { return _startFrame; }
        int32_t GetEndTime() const { return _endFrame; }
        float GetRate() const { return _rate; }
        System::Time GetLength() const { return _length; }
        bool IsLooping() const { return _looping; }
        bool IsInstanced() const { return _instanced; }
        int32_t GetInstanceCount() const { return _instanceCount; }
        int32_t GetNodeCount() const { return _nodeCount; }
        int32_t GetKeyCount() const { return _keyCount; }
        // The loop time in seconds; 0 when the loop point is 0.
        float GetLoopPoint() const;
        int32_t GetEventCount() const { return _events.GetCount(); }
        const Event& GetEvent(int32_t index) const { return _events[index]; }

        // The node count's local transforms at the time (count is not used). Key a alone when a equals b or the
        // fraction is exactly 0, else every node blended from key a to key b by the fraction. Node 0 then gets the
        // identity rotation and its translation times (step in seconds x keys per second): the root's displacement
        // over the step. Without keys every node is the identity.
        void GetPoseAtTime(const System::Time& time, const System::Time& step, Math::Transform* out,
                           int32_t count) const;
        // Node 0 alone as GetPoseAtTime gives it.
        Math::Transform GetRootPoseAtTime(const System::Time& time, const System::Time& step) const;
        // Triggers, in list order, every event passed in [from, to), and those passed while the step wraps past
        // the end (to >= length and from - length <= t < to - length). An event at exactly to fires in the next
        // step. Events whose resource did not load are passed over.
        void ApplyEvents(const Math::Transform& transform, const System::Time& from, const System::Time& to) const;

        // Stores the counts, takes keys per second = rate, seconds per key = 1 / rate, length = key count / rate
        // seconds, and copies key count x node count keys.
        void Set(int32_t nodeCount, int32_t keyCount, const Math::Transform* keys);

        // The stored form; reading fails the serializer on a refused animation (see above).
        void Serialize(IO::Serializer& serializer);

    private:
        friend class AnimationSourceAccess;

        // The keys a time samples and the fraction between them.
        struct KeyChoice
        {
            int32_t a;
            int32_t b;
            float fraction;
        };

        // Source frame to seconds: (frame - start) / (end - start) x key count x seconds per key.
        float FrameToSeconds(int32_t frame) const;
        // The truncated key of the loop point (0 when the loop point is 0); -1 when it lies outside the keys.
        int32_t GetLoopKey() const;
        // Past the last key a looping animation goes on at the loop key, any other holds its last key (as does a
        // looping one whose loop key is not a key).
        KeyChoice ChooseKeys(const System::Time& time) const;
        // Whether the fields read can be sampled safely.
        bool IsUsable() const;

        Collection::Array<Event> _events;
        System::String _name;
        System::String _meshName;
        System::String _sourceName;
        int32_t _instanceCount;
        bool _instanced;
        int32_t _startFrame;
        int32_t _endFrame;
        float _rate;
        bool _looping;
        int32_t _loopPoint;
        float _keysPerSecond;
        float _secondsPerKey;
        int32_t _nodeCount;
        int32_t _keyCount;
        System::Time _length;
        Collection::Array<Math::Transform> _keys;
    };
}
