#pragma once

#include "graphics/AnimationEvent.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"

#include <cstdint>

namespace Audio
{
    class SoundEffect;
}

namespace IO
{
    class Stream;
}

// An animation's sound: a footstep, a hammer blow, a stroke of the axe, played at the animated object when playback
// passes the event's time, with a chance.
//
// Body: one serializer block of version 0: the sound (a resource reference), the probability.
class AnimAudioEvent : public Object::InPlaceResource<AnimAudioEvent, Graphics::AnimationEvent>
{
    REFLECTED_TYPE(AnimAudioEvent);

public:
    static constexpr int32_t FileVersion = 2;

    // No sound, probability 1.
    AnimAudioEvent();
    ~AnimAudioEvent() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    // Nothing when a draw of the running game's generator exceeds the probability (1 always plays, 0 only on a draw
    // of exactly 0); otherwise the sound as a 3-D effect of the effects group at the transform's translation.
    void Trigger(const Math::Transform& transform) override;
    // Trigger, giving the handle of the effect started (0 when none).
    uint32_t Play(const Math::Transform& transform);

    Object::ExternalPtr<Audio::SoundEffect> sound;
    float probability;
};
