#pragma once

// Compiled files of animation groups, written byte for byte in the form the engine reads (and its own writing
// gives), from a description written as it stands: nothing is checked, so a description may also make a file the
// engine refuses. Event resources are given by path (an empty path stores an absent reference) and written in the
// path form.
//
// WriteAnimationGroupData writes the class's block on a binary stream, for composing files; WriteAnimationGroup
// writes a whole compiled file (header, then the block) and returns true when every byte was written.

#include "collection/Array.h"
#include "graphics/AnimationGroup.h"
#include "io/Stream.h"
#include "math/Transform.h"
#include "system/Filename.h"
#include "system/String.h"

#include <cstdint>

namespace ResourceWriter
{
    struct AnimationEventDescription
    {
        int32_t frame = 0;
        System::Filename event;
    };

    // The key rate fields follow from the rate as the engine's Set makes them: keys per second = rate, seconds per
    // key = 1 / rate, length = key count / rate seconds, key count = keys / node count.
    struct AnimationDescription
    {
        System::String name;
        System::String meshName;
        System::String sourceName;
        int32_t startFrame = 0;
        int32_t endFrame = 0;
        float rate = 0.0f;
        bool looping = false;
        int32_t loopPoint = 0;
        int32_t instanceCount = 1;
        bool instanced = false;
        Collection::Array<AnimationEventDescription> events;
        int32_t nodeCount = 0;
        Collection::Array<Math::Transform> keys;  // key-major
    };

    struct AnimationGroupDescription
    {
        Collection::Array<AnimationDescription> animations;
        Collection::Array<Graphics::AnimationGroup::Blend> blends;
        float defaultBlendTime = Graphics::AnimationGroup::DefaultBlendSeconds;
        // animation count x animation count seconds, entry [to x count + from].
        Collection::Array<float> blendTable;
    };

    // The table of a group of count animations: the default time everywhere, then each named blend whose two
    // names are animations of the group at [to x count + from].
    Collection::Array<float> MakeBlendTable(const AnimationGroupDescription& group);

    void WriteAnimationGroupData(IO::Stream& stream, const AnimationGroupDescription& group);

    bool WriteAnimationGroup(const System::Filename& file, const AnimationGroupDescription& group);
}
