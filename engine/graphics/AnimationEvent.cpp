/*
 * Registers AnimationEvent as an abstract reflected type with empty construction and destruction.
 */
#include "graphics/AnimationEvent.h"

namespace Graphics
{
    REFLECTED_TYPE_DEFINE_ABSTRACT(AnimationEvent, Object::External);

    AnimationEvent::AnimationEvent() {}

    AnimationEvent::~AnimationEvent() {}
}
