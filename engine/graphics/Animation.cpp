/*
 * Samples keyframed node transforms at a time, triggers the events a time span passes, and reads
 * or writes the whole animation. The keys lie in one array, key after key, with one transform per
 * node in each. ChooseKeys turns a time into two key indices and a blend fraction, which both pose
 * methods share. Node 0 is the root: its offset is treated as movement per key and scaled to the
 * step. Sampling does no bounds checks of its own on the array, so it relies on the key and node
 * counts matching it, which IsUsable checks after reading.
 */
#include "graphics/Animation.h"

#include "graphics/AnimationEvent.h"
#include "graphics/NodePose.h"
#include "io/Serializer.h"
#include "video/StoredList.h"

#include <cmath>

namespace Graphics
{
    namespace
    {
        // A transform's stored bytes: four floats of rotation, three of translation.
        constexpr uint32_t AnimationKeyStoredSize = 7 * 4;
        // The largest key position sampling takes whole; beyond it every time lands on the same key.
        constexpr float AnimationLargestKeyPosition = 1.0e15f;

        // NaN and both infinities fail as well as zero and negative values.
        bool AnimationIsPositiveFinite(float value) { return std::isfinite(value) && value > 0.0f; }
    }

    // The time is a frame number, not seconds; ApplyEvents converts it with FrameToSeconds.
    void Animation::Event::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(time);
        event.Serialize(serializer);
    }

    Animation::Animation()
        : _instanceCount(1), _instanced(false), _startFrame(0), _endFrame(0), _rate(0.0f), _looping(false),
          _loopPoint(0), _keysPerSecond(0.0f), _secondsPerKey(0.0f), _nodeCount(0), _keyCount(0)
    {
    }

    // Maps the frame's place between start and end onto the keys' duration. With frames 10 to 40,
    // 30 keys and 1/30 s per key, frame 25 gives 15 / 30 * 30 / 30 = 0.5 s. The subtraction is
    // done in 64 bits so that extreme frame numbers cannot overflow, and an empty range gives 0
    // instead of a division by zero.
    float Animation::FrameToSeconds(int32_t frame) const
    {
        const int64_t range = static_cast<int64_t>(_endFrame) - _startFrame;
        if (range == 0)
            return 0.0f;
        const int64_t offset = static_cast<int64_t>(frame) - _startFrame;
        return static_cast<float>(offset) / static_cast<float>(range) * static_cast<float>(_keyCount) *
               _secondsPerKey;
    }

    float Animation::GetLoopPoint() const { return _loopPoint != 0 ? FrameToSeconds(_loopPoint) : 0.0f; }

    // The key that playback wraps to, or -1 when the loop point falls on none. A loop point of 0
    // means key 0 whatever the start frame is. With frames 10 to 40 and 30 keys, loop point 25
    // gives key 15, while 40 gives 30, which is past the last key, and so -1.
    int32_t Animation::GetLoopKey() const
    {
        if (_loopPoint == 0)
            return 0;
        const int64_t range = static_cast<int64_t>(_endFrame) - _startFrame;
        if (range == 0)
            return -1;
        const float key = static_cast<float>(static_cast<int64_t>(_loopPoint) - _startFrame) /
                          static_cast<float>(range) * static_cast<float>(_keyCount);
        // The truncated key: -0.5 truncates to 0 and is a key; NaN and anything outside the keys is not.
        if (!(key > -1.0f && key < static_cast<float>(_keyCount)))
            return -1;
        return static_cast<int32_t>(key);
    }

    // Past the last key a looping animation wraps into the keys from the loop key on; otherwise
    // both indices stay on the last key. With 10 keys and loop key 4, position 13.25 gives a = 4 +
    // 9 % 6 = 7, b = 8 and fraction 0.25. Position 9.5 gives a = 9 and b = 4, so the last key
    // blends into the loop key. Needs at least one key.
    Animation::KeyChoice Animation::ChooseKeys(const System::Time& time) const
    {
        float f = time.AsSeconds() * _keysPerSecond;
        // Written as a negated comparison so that NaN also becomes 0. The upper limit keeps the
        // conversion to a 64-bit integer in range.
        if (!(f > 0.0f))
            f = 0.0f;
        else if (f > AnimationLargestKeyPosition)
            f = AnimationLargestKeyPosition;
        const int64_t k = static_cast<int64_t>(f);
        const int64_t keys = _keyCount;
        const int64_t loopKey = _looping ? GetLoopKey() : -1;
        const bool wraps = loopKey >= 0 && loopKey < keys;

        KeyChoice choice;
        int64_t a = k;
        if (a >= keys)
            a = wraps ? loopKey + (k - loopKey) % (keys - loopKey) : keys - 1;
        int64_t b = a + 1;
        if (b >= keys)
            b = wraps ? loopKey + (a + 1 - loopKey) % (keys - loopKey) : keys - 1;
        choice.a = static_cast<int32_t>(a);
        choice.b = static_cast<int32_t>(b);
        choice.fraction = f - static_cast<float>(k);
        return choice;
    }

    // Writes one transform per node, so out needs room for the node count. Without keys each is a
    // default transform and the root gets no scaling.
    void Animation::GetPoseAtTime(const System::Time& time, const System::Time& step, Math::Transform* out,
                                  int32_t) const
    {
        if (_keyCount <= 0)
        {
            for (int32_t i = 0; i < _nodeCount; ++i)
                out[i] = Math::Transform();
            return;
        }
        const KeyChoice choice = ChooseKeys(time);
        const Math::Transform* first = _keys.GetData() + static_cast<int64_t>(choice.a) * _nodeCount;
        const Math::Transform* second = _keys.GetData() + static_cast<int64_t>(choice.b) * _nodeCount;
        if (choice.a == choice.b || choice.fraction == 0.0f)
        {
            for (int32_t i = 0; i < _nodeCount; ++i)
                out[i] = first[i];
        }
        else
        {
            for (int32_t i = 0; i < _nodeCount; ++i)
                out[i] = NodePose::Blend(first[i], second[i], choice.fraction);
        }
        if (_nodeCount > 0)
        {
            // The step expressed in keys: at 30 keys per second a step of 1/60 s gives 0.5, so the
            // root moves half its per-key offset. Its sampled rotation is dropped.
            const Math::Scalar scale(step.AsSeconds() * _keysPerSecond);
            out[0] = Math::Transform(Math::Quaternion(), out[0].Offset() * scale);
        }
    }

    // Gives the same root transform as GetPoseAtTime without sampling the other nodes; a change to
    // the root's handling has to be made in both.
    Math::Transform Animation::GetRootPoseAtTime(const System::Time& time, const System::Time& step) const
    {
        if (_keyCount <= 0 || _nodeCount <= 0)
            return Math::Transform();
        const KeyChoice choice = ChooseKeys(time);
        const Math::Transform& first = _keys[choice.a * _nodeCount];
        const Math::Transform& second = _keys[choice.b * _nodeCount];
        const Math::Transform root = choice.a == choice.b || choice.fraction == 0.0f
                                         ? first
                                         : NodePose::Blend(first, second, choice.fraction);
        const Math::Scalar scale(step.AsSeconds() * _keysPerSecond);
        return Math::Transform(Math::Quaternion(), root.Offset() * scale);
    }

    // The span includes its start and excludes its end, so consecutive spans trigger an event on
    // their shared boundary once. When the span reaches the length, it is also tested moved back
    // by one length: with length 100, the span 95 to 105 also covers -5 to 5, and an event at 3
    // triggers.
    void Animation::ApplyEvents(const Math::Transform& transform, const System::Time& from,
                                const System::Time& to) const
    {
        const int64_t start = from.AsTicks();
        const int64_t end = to.AsTicks();
        const int64_t length = _length.AsTicks();
        for (int32_t i = 0; i < _events.GetCount(); ++i)
        {
            AnimationEvent* event = _events[i].event.Get();
            if (event == nullptr)
                continue;
            const int64_t t = System::Time(FrameToSeconds(_events[i].time)).AsTicks();
            const bool passed = start <= t && t < end;
            const bool passedWrapping = end >= length && start - length <= t && t < end - length;
            if (passed || passedWrapping)
                event->Trigger(transform);
        }
    }

    // The rate has to be set beforehand, since the key timing and the length are derived from it.
    // For example, 60 keys at a rate of 30 last 2 s.
    void Animation::Set(int32_t nodeCount, int32_t keyCount, const Math::Transform* keys)
    {
        _nodeCount = nodeCount;
        _keyCount = keyCount;
        _keysPerSecond = _rate;
        _secondsPerKey = 1.0f / _rate;
        _length = System::Time(static_cast<float>(keyCount) / _rate);
        const int32_t total = nodeCount * keyCount;
        _keys.SetCount(total > 0 ? total : 0);
        for (int32_t i = 0; i < total; ++i)
            _keys[i] = keys[i];
    }

    // One sequence serves both reading and writing, so the order of the calls is the stored
    // layout. The check at the end runs only on reading, once every field it compares is in.
    void Animation::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(_name);
        serializer.Serialize(_meshName);
        serializer.Serialize(_sourceName);
        serializer.Serialize(_startFrame);
        serializer.Serialize(_endFrame);
        serializer.Serialize(_rate);
        serializer.Serialize(_looping);
        serializer.Serialize(_loopPoint);
        serializer.Serialize(_instanceCount);
        serializer.Serialize(_instanced);
        Video::SerializeList(serializer, _events, Event::StoredSize);
        serializer.Serialize(_keyCount);
        serializer.Serialize(_keysPerSecond);
        serializer.Serialize(_secondsPerKey);
        serializer.Serialize(_nodeCount);
        Video::SerializeList(serializer, _keys, AnimationKeyStoredSize);
        _length.Serialize(serializer);
        if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !IsUsable())
            serializer.SetFailed();
    }

    bool Animation::IsUsable() const
    {
        if (_keyCount < 1 || _nodeCount < 1 || _nodeCount > MaxNodes)
            return false;
        // Multiplied in 64 bits so that large stored counts cannot overflow into a false match.
        if (static_cast<int64_t>(_keyCount) * _nodeCount != _keys.GetCount())
            return false;
        if (_endFrame == _startFrame || !AnimationIsPositiveFinite(_rate) || !AnimationIsPositiveFinite(_keysPerSecond))
            return false;
        // A looping animation needs a loop key inside the keys and a length of at least one tick.
        if (_looping && (_length.AsTicks() < 1 || GetLoopKey() < 0))
            return false;
        return true;
    }
}
