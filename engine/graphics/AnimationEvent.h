#pragma once

#include "math/Transform.h"
#include "object/External.h"
#include "system/Api.h"

namespace Graphics
{
    // An action that animation playback runs as it passes a timed event of an animation (a sound, for instance).
    // Abstract: it cannot be made by type id. A subclass states its file version, its stored form and the in-place
    // life cycle (deriving from Object::InPlaceResource<itself, AnimationEvent>), and what Trigger does.
    class QUENDLE_API AnimationEvent : public Object::External
    {
        REFLECTED_TYPE(AnimationEvent);

    public:
        AnimationEvent();
        ~AnimationEvent() override;

        // Runs the action; the transform is the animated instance's current transform.
        virtual void Trigger(const Math::Transform& transform) = 0;
    };
}
