/*
 * Reads and writes an animation group with one sequence of calls for both directions, and answers
 * lookups by name and by pair of indexes. The check Serialize makes after reading is what lets
 * GetBlendTime index the table directly.
 */
#include "graphics/AnimationGroup.h"

#include "graphics/NameLookup.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "video/StoredList.h"

namespace Graphics
{
    REFLECTED_TYPE_DEFINE(AnimationGroup, Object::External);

    namespace
    {
        // An animation's fewest stored bytes: three empty names' counts, the frames, rate, looping, loop point,
        // instance count, instanced, event count, key count, keys per second, seconds per key, node count,
        // transform count and length.
        constexpr uint32_t GroupAnimationStoredSize = 3 * 4 + 4 + 4 + 4 + 1 + 4 + 4 + 1 + 4 + 4 + 4 + 4 + 4 + 4 + 8;
    }

    void AnimationGroup::Blend::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(from);
        serializer.Serialize(to);
        serializer.Serialize(seconds);
    }

    AnimationGroup::AnimationGroup() : _defaultBlendTime(DefaultBlendSeconds) {}

    AnimationGroup::~AnimationGroup() {}

    bool AnimationGroup::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        Video::SerializeList(serializer, _animations, GroupAnimationStoredSize);
        Video::SerializeList(serializer, _blends, Blend::StoredSize);
        serializer.Serialize(_defaultBlendTime);
        Video::SerializeList(serializer, _blendTable, sizeof(float));
        // The table must be square in the animation count: 3 animations need exactly 9 entries.
        // The product is taken in 64 bits because two large 32-bit counts would overflow before
        // the comparison.
        if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() &&
            static_cast<int64_t>(_animations.GetCount()) * _animations.GetCount() != _blendTable.GetCount())
            serializer.SetFailed();
        return !serializer.HasFailed();
    }

    int32_t AnimationGroup::GetAnimationFromName(const wchar_t* name) const
    {
        return FindEntryByName(
            _animations, [](const Animation& animation) -> const System::String& { return animation.GetName(); },
            name);
    }

    System::Time AnimationGroup::GetBlendTime(int32_t from, int32_t to) const
    {
        // A negative index, such as the -1 of a failed name lookup, has no row or column in the
        // table.
        if (from < 0 || to < 0)
            return GetDefaultBlendTime();
        // With 3 animations, fading from 1 to 2 reads entry 2 x 3 + 1 = 7. Callers keep both
        // indexes below the animation count.
        return System::Time(_blendTable[to * _animations.GetCount() + from]);
    }
}
