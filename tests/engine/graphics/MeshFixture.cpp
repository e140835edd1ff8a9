/*
 * Defines the counting event's reflected type outside the header, over the animation event base.
 */
#include "MeshFixture.h"

namespace MeshFixture
{
    REFLECTED_TYPE_DEFINE(CountingEvent, Graphics::AnimationEvent);
}
