#pragma once

#include "math/Transform.h"
#include "system/Api.h"

namespace Graphics
{
    // The arithmetic of node poses, shared by key sampling, playback, shared poses and mesh instances so that every
    // one of them gives the same bits.
    struct QUENDLE_API NodePose
    {
        // A pose applied to a local transform: the local transform first, then the pose. The translation is the
        // pose's plus the local translation turned by the pose's rotation; the rotation is the local rotation
        // followed by the pose's.
        static Math::Transform Apply(const Math::Transform& pose, const Math::Transform& local);
        // The pose seen at alpha from previous to current: rotation normalise(s alpha current + (1 - alpha)
        // previous) with s the sign of the four-lane dot product (+1 only when it is greater than 0), translation
        // (current - previous) alpha + previous.
        static Math::Transform Blend(const Math::Transform& previous, const Math::Transform& current, float alpha);
    };
}
