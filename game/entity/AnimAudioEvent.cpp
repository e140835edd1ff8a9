/*
 * Plays a sound by chance when an animation passes an event. Trigger forwards to Play and drops
 * the handle, which callers of Play can keep to follow the effect.
 */
#include "entity/AnimAudioEvent.h"

#include "entity/RunningGame.h"

#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "io/Serializer.h"
#include "system/Random.h"
#include "system/Time.h"

REFLECTED_TYPE_DEFINE(AnimAudioEvent, Graphics::AnimationEvent);

namespace
{
    constexpr int32_t AnimAudioEventBodyVersion = 0;
}

AnimAudioEvent::AnimAudioEvent() : probability(1.0f) {}

AnimAudioEvent::~AnimAudioEvent() {}

bool AnimAudioEvent::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, AnimAudioEventBodyVersion);
    sound.Serialize(serializer);
    serializer.Serialize(probability);
    return !serializer.HasFailed();
}

void AnimAudioEvent::Trigger(const Math::Transform& transform)
{
    Play(transform);
}

uint32_t AnimAudioEvent::Play(const Math::Transform& transform)
{
    System::Random* random = RunningGame::GetRandom();
    Audio::Scene* scene = RunningGame::GetAudioScene();
    // Tested before the draw, so no random number is used up when there is no scene to play in.
    if (random == nullptr || scene == nullptr)
        return 0;
    // With probability 0.25 a draw of 0.25 still plays and 0.26 does not.
    if (random->RandFloat() > probability)
        return 0;
    return scene->PlayEffect3D(sound, Audio::Scene::TypeEffect, System::Time(), transform.Offset());
}
