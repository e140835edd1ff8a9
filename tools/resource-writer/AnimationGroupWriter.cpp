/*
 * Writes an animation group as one block: the animation records, the named blends, the default
 * blend time and the blend table. MakeBlendTable works out the table from the names, but the
 * writer does not call it; whoever fills the description stores its result in blendTable
 * beforehand. Values derived from an animation's keys and rate are worked out while its record is
 * written.
 */
#include "resource-writer/AnimationGroupWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"
#include "system/Time.h"

namespace ResourceWriter
{
    namespace
    {
        // A linear search by name that returns the index in the group, or -1 when no animation has
        // the name. Of duplicate names, the first one wins.
        int32_t FindAnimationDescription(const AnimationGroupDescription& group, const System::String& name)
        {
            for (int32_t i = 0; i < group.animations.GetCount(); ++i)
            {
                if (group.animations[i].name == name)
                    return i;
            }
            return -1;
        }

        void WriteAnimationRecord(IO::Serializer& serializer, const AnimationDescription& animation)
        {
            WriteString(serializer, animation.name);
            WriteString(serializer, animation.meshName);
            WriteString(serializer, animation.sourceName);
            WriteInt(serializer, animation.startFrame);
            WriteInt(serializer, animation.endFrame);
            WriteFloat(serializer, animation.rate);
            WriteBool(serializer, animation.looping);
            WriteInt(serializer, animation.loopPoint);
            WriteInt(serializer, animation.instanceCount);
            WriteBool(serializer, animation.instanced);
            WriteInt(serializer, animation.events.GetCount());
            for (int32_t i = 0; i < animation.events.GetCount(); ++i)
            {
                WriteInt(serializer, animation.events[i].frame);
                WriteReference(serializer, animation.events[i].event);
            }
            // Keys are stored for all nodes together, so 60 transforms for 20 nodes make 3 keys. A
            // node count of 0 gives 0 keys instead of a division by zero.
            const int32_t keyCount =
                animation.nodeCount > 0 ? animation.keys.GetCount() / animation.nodeCount : 0;
            WriteInt(serializer, keyCount);
            // The rate is stored a second time on purpose: above it is the animation's own field,
            // here it is the keys per second, followed by its inverse. A rate of 20 stores 20 and
            // 0.05.
            WriteFloat(serializer, animation.rate);
            WriteFloat(serializer, 1.0f / animation.rate);
            WriteInt(serializer, animation.nodeCount);
            WriteInt(serializer, animation.keys.GetCount());
            for (int32_t i = 0; i < animation.keys.GetCount(); ++i)
            {
                // The keys are const here, so Serialize is called on a copy.
                Math::Transform key = animation.keys[i];
                key.Serialize(serializer);
            }
            // The length comes from the whole keys, not the frame range: 30 keys at a rate of 15
            // last 2 seconds, stored as 64-bit ticks.
            int64_t length = System::Time(static_cast<float>(keyCount) / animation.rate).AsTicks();
            serializer.Serialize(length);
        }
    }

    // Rows are the animation blended to, columns the one blended from. With 3 animations, a blend
    // from index 0 to index 2 lands at 2 x 3 + 0 = 6.
    Collection::Array<float> MakeBlendTable(const AnimationGroupDescription& group)
    {
        const int32_t count = group.animations.GetCount();
        Collection::Array<float> table;
        table.SetCount(count * count, group.defaultBlendTime);
        for (int32_t i = 0; i < group.blends.GetCount(); ++i)
        {
            const int32_t from = FindAnimationDescription(group, group.blends[i].from);
            const int32_t to = FindAnimationDescription(group, group.blends[i].to);
            // A blend naming an animation outside the group leaves the table alone. When two
            // blends name the same pair, the later one overwrites the earlier.
            if (from >= 0 && to >= 0)
                table[to * count + from] = group.blends[i].seconds;
        }
        return table;
    }

    void WriteAnimationGroupData(IO::Stream& stream, const AnimationGroupDescription& group)
    {
        IO::Serializer serializer(stream, 0);
        WriteInt(serializer, group.animations.GetCount());
        for (int32_t i = 0; i < group.animations.GetCount(); ++i)
            WriteAnimationRecord(serializer, group.animations[i]);
        // The blends are stored by name as given, including those MakeBlendTable passes over.
        WriteInt(serializer, group.blends.GetCount());
        for (int32_t i = 0; i < group.blends.GetCount(); ++i)
        {
            Graphics::AnimationGroup::Blend blend = group.blends[i];
            blend.Serialize(serializer);
        }
        WriteFloat(serializer, group.defaultBlendTime);
        WriteInt(serializer, group.blendTable.GetCount());
        for (int32_t i = 0; i < group.blendTable.GetCount(); ++i)
            WriteFloat(serializer, group.blendTable[i]);
    }

    bool WriteAnimationGroup(const System::Filename& file, const AnimationGroupDescription& group)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, Graphics::AnimationGroup::TypeId(), Graphics::AnimationGroup::FileVersion))
            return false;
        WriteAnimationGroupData(compiled.GetStream(), group);
        return compiled.Close();
    }
}
