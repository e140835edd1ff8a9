/*
 * Composes and blends node poses through Math::Transform; the operand order of the product decides
 * which transform acts first.
 */
#include "graphics/NodePose.h"

namespace Graphics
{
    Math::Transform NodePose::Apply(const Math::Transform& pose, const Math::Transform& local) { return local * pose; }

    Math::Transform NodePose::Blend(const Math::Transform& previous, const Math::Transform& current, float alpha)
    {
        return previous.Lerp(current, Math::Scalar(alpha));
    }
}
