#pragma once

#include "audio/Device.h"
#include "collection/Array.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/HeapAllocated.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

namespace System
{
    class Random;
}

namespace Audio
{
    class SoundEffect;

    // The sound effects playing for one user of sound. 2-D effects start each row's buffer on an audio channel as
    // their own clock passes the row's start time; 3-D effects have a position or emitters and are heard through a
    // 2-D effect whose volume follows the distance to the listener. Per sound type the scene applies the configured
    // volume and can pause every effect of the type. The owner updates it once per game update; main thread only.
    //
    // Effects are addressed by handles: each start takes the next serial (the first is 2; 2-D and 3-D starts share
    // the counter). A 2-D handle is serial x 512 + slot x 2, a 3-D handle serial x 8192 + slot x 2 + 1. A handle is
    // current while its slot holds the effect it was given for; 0 is never current. Every operation ignores a stale
    // handle (queries answer false or 0).
    //
    // Saved form (Serialize), one serializer block of version 0: i32 3-D record count (4096), per record position
    // (3 floats), u32 type, sound effect pointer, i64 elapsed ticks, u32 handle, float volume, i32 emitter count and
    // per emitter position (3 floats) and float volume; then the 5 paused flags. 2-D effects are not saved; loaded
    // 3-D effects that are heard start their 2-D part again at their saved clock, and the serials go on past the
    // highest a loaded handle holds. A block with more than 4096 records, a type above 4 or counts its bytes cannot
    // hold is refused (false).
    class QUENDLE_API Scene : public System::HeapAllocated<16>
    {
    public:
        enum SoundType : int32_t
        {
            TypeSilent = 0,  // its 2-D effects never start sounds
            TypeUI = 1,
            TypeMusic = 2,
            TypeAmbient = 3,
            TypeEffect = 4,
        };
        static constexpr int32_t SoundTypeCount = 5;
        static constexpr int32_t EffectCount = 256;
        static constexpr int32_t Effect3DCount = 4096;
        static constexpr int32_t MaxRows = 8;
        // Row flags.
        static constexpr uint8_t RowStarted = 1;
        static constexpr uint8_t RowEnded = 2;

        // A 2-D effect; free while its effect is null.
        struct PlayingEffect
        {
            Object::ExternalPtr<Audio::SoundEffect> effect;
            int32_t type = 0;
            System::Time elapsed;  // the effect's own clock
            float volume = 1.0f;   // set by its 3-D effect or SetEffectVolume
            float chosenVolume = 1.0f;  // the volume of the alternative started last
            Device::AudioChannel* channels[MaxRows] = {};
            uint8_t rowFlags[MaxRows] = {};
            uint32_t handle = 0;
            bool running = false;  // false until the first update after a start or a resume
        };

        struct Emitter
        {
            Math::Vector3 position;
            float volume = 1.0f;
        };

        // A 3-D effect; free while its effect is null.
        struct AttenutedEffect
        {
            Math::Vector3 position;
            int32_t type = 0;
            Object::ExternalPtr<Audio::SoundEffect> effect;
            System::Time elapsed;
            uint32_t effect2D = 0;  // the 2-D effect that makes it heard, 0 while it is not
            uint32_t handle = 0;
            float volume = 1.0f;
            Collection::Array<Emitter> emitters;
        };

        // Every record free, nothing paused.
        Scene();
        // A copy of every record; its sounds still complete to the original.
        Scene(const Scene& source) = default;
        Scene& operator=(const Scene& source) = default;
        // Stops the channels started by this scene (with their completions), then releases the tables.
        ~Scene();

        // 2-D effects.
        // The first free slot plays the effect from the start time on; 0 for a null effect, a type outside 0 to 4
        // or no free slot.
        uint32_t PlayEffect(Object::ExternalPtr<Audio::SoundEffect> effect, SoundType type,
                            const System::Time& start);
        // Stops every channel of the effect (their completions run) and frees it.
        void StopEffect(uint32_t handle);
        // Stops every channel of the effect; it keeps its slot, its clock and its started rows.
        void PauseEffect(uint32_t handle);
        // The next update starts again every row whose start time has passed, at the effect's current position.
        void UnpauseEffect(uint32_t handle);
        bool IsEffectPlaying(uint32_t handle) const;
        void SetEffectVolume(uint32_t handle, float volume);
        // Pauses (stopping their channels) or resumes every 2-D effect of the type; nothing when the flag already
        // has the value.
        void Pause(SoundType type, bool paused);
        bool IsPaused(SoundType type) const;
        // Stops and frees every 2-D effect with the completions of its channels; 3-D effects stay.
        void StopAll();
        // The completion of a channel started for the effect: marks its row ended.
        void SoundEnded(Device::AudioChannel* channel, unsigned handle);
        static void OnSoundEnded(Device::AudioChannel* channel, void* scene, unsigned handle);

        // 3-D effects.
        // Places the effect at the position with its clock at the start time. 0 for a null effect, a type outside
        // 0 to 4, no free slot, or when the same effect plays strictly inside its radius of the position and its
        // clock is within the repeat window of the start (the window is at least the effect's maximum length / 20).
        uint32_t PlayEffect3D(Object::ExternalPtr<Audio::SoundEffect> effect, SoundType type,
                              const System::Time& start, const Math::Vector3& position);
        // Stops its 2-D part and frees it.
        void StopEffect3D(uint32_t handle);
        // The first 3-D effect playing the effect, 0 when none.
        uint32_t FindEffect3D(Object::ExternalPtr<Audio::SoundEffect> effect) const;
        void SetEffectVolume3D(uint32_t handle, float volume);
        void AddEmitter(uint32_t handle, const Math::Vector3& position, float volume);
        // Removes every emitter at exactly the position.
        void RemoveEmitter(uint32_t handle, const Math::Vector3& position);
        // Moves the first emitter at exactly the first position.
        void MoveEmitter(uint32_t handle, const Math::Vector3& from, const Math::Vector3& to);
        // The first emitter at exactly the position gets the volume.
        void SetEmitterVolume(uint32_t handle, const Math::Vector3& position, float volume);
        int32_t GetEmitterCount(uint32_t handle) const;
        // The sound the 3-D effect plays; null for a handle that is not current.
        Audio::SoundEffect* GetEffect3DSound(uint32_t handle) const;

        // Moves every effect of an unpaused type on by the step: 3-D effects follow the listener (their outer radius
        // grown by the extra radius), 2-D effects start the rows their clock passes and end when every row has.
        // Always true.
        bool Update(const System::Time& step, const System::Time& repeatWindow, System::Random& random,
                    const Math::Vector3& listener, float extraRadius);

        // Writes or reads the saved form on the serializer's stream; false when the block cannot be read whole or
        // is refused (the 3-D records are then all free).
        bool Serialize(IO::Serializer& serializer);

        // The records, for looking at them.
        const PlayingEffect& GetEffect(int32_t slot) const { return _effects[slot]; }
        const AttenutedEffect& GetEffect3D(int32_t slot) const { return _effects3D[slot]; }

    private:
        PlayingEffect* Find(uint32_t handle);
        const PlayingEffect* Find(uint32_t handle) const;
        AttenutedEffect* Find3D(uint32_t handle);
        const AttenutedEffect* Find3D(uint32_t handle) const;
        // The next serial.
        uint32_t NextSerial();
        void Free(PlayingEffect& effect);
        void Free3D(AttenutedEffect& effect);
        // The volume of a 3-D effect at the listener: the loudest emitter (or, without emitters, its position),
        // times its volume.
        float GetAttenuatedVolume(const AttenutedEffect& effect, const Math::Vector3& listener,
                                  float extraRadius) const;
        // 1 within the inner radius, 0 beyond the outer one, falling linearly between.
        static float GetVolumeForPosition(const Math::Vector3& position, float outer, float inner,
                                          const Math::Vector3& listener);
        int32_t FindFreeEffect() const;
        int32_t FindFree3DEffect(const Audio::SoundEffect& effect, const System::Time& start,
                                 const Math::Vector3& position) const;
        // Starts the rows of a 2-D effect inside its window and sets the volume of those playing.
        void UpdateEffect(PlayingEffect& effect, const System::Time& step, System::Random& random, float factor);

        System::Time _repeatWindow;
        int32_t _serial;
        Collection::Array<PlayingEffect> _effects;
        Collection::Array<AttenutedEffect> _effects3D;
        bool _paused[SoundTypeCount];
        // The 2-D records in use: a full table is known without a scan (3-D effects out of 2-D slots try every
        // update).
        int32_t _effectsInUse;
    };
}
