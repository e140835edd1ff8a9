/*
 * Plays sound effects in two layers. A 2-D effect is a timeline of rows, which UpdateEffect starts
 * on device channels as the clock passes them; a 3-D effect is a place in the world that owns a
 * 2-D effect while the listener can hear it. Update runs the 3-D layer first, so a part it starts
 * sounds in the same step. The device reports ended sounds through OnSoundEnded with the effect's
 * handle, and a handle whose slot was reused finds nothing. Serialize stores the 3-D records and
 * the pause switches; the 2-D parts are started again from them.
 */
#include "audio/Scene.h"

#include "audio/Configuration.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundEffect.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "system/Random.h"

namespace Audio
{
    namespace
    {
        // Handle layout: bit 0 tells 3-D from 2-D, the slot follows, the serial fills the bits above it.
        constexpr uint32_t SceneHandle3DBit = 1;
        // Slot 3 with serial 5 makes the 2-D handle 5 * 512 + 3 * 2 = 2566 and the 3-D handle 5 *
        // 8192 + 3 * 2 + 1 = 40967.
        constexpr uint32_t SceneSlotShift = 1;
        constexpr uint32_t SceneSerialShift2D = 9;   // x 512
        constexpr uint32_t SceneSerialShift3D = 13;  // x 8192
        // The masks need both table sizes to be powers of two. The slot must also fit below the
        // serial: bits 1 to 8 allow 256 slots in 2-D, bits 1 to 12 allow 4096 in 3-D.
        constexpr uint32_t SceneSlotMask2D = Scene::EffectCount - 1;
        constexpr uint32_t SceneSlotMask3D = Scene::Effect3DCount - 1;
        // The maximum length of an effect divided by this is the least repeat window of its 3-D starts.
        constexpr int64_t SceneRepeatDivisor = 20;
        constexpr float ScenePercent = 100.0f;

        // The fewest bytes a saved 3-D record and a saved emitter take.
        constexpr uint32_t SceneStoredRecordSize = 3 * 4 + 4 + 1 + 8 + 4 + 4 + 4;
        constexpr uint32_t SceneStoredEmitterSize = 4 * 4;

        float SceneDistance(const Math::Vector3& a, const Math::Vector3& b) { return (a - b).Length().AsFloat(); }

        // Emitters have no identity but their position, and the comparison is exact: callers must
        // pass the very coordinates they gave before, not recomputed ones.
        bool SceneSamePosition(const Math::Vector3& a, const Math::Vector3& b)
        {
            return a.AsFloat3()[0] == b.AsFloat3()[0] && a.AsFloat3()[1] == b.AsFloat3()[1] &&
                   a.AsFloat3()[2] == b.AsFloat3()[2];
        }

        // The type indexes the pause switches and the volume factors, so it is checked before it
        // is stored in a record.
        bool SceneValidType(int32_t type) { return type >= 0 && type < Scene::SoundTypeCount; }

        // The volume factor of each sound type: the configured volume / 100 (types 1 to 4), 0 for type 0.
        void SceneVolumeFactors(float (&factors)[Scene::SoundTypeCount])
        {
            // A setting of 50 gives the factor 0.5. Without a configuration the types other than
            // the silent one play at full volume.
            const Configuration* configuration = Configuration::Get();
            factors[Scene::TypeSilent] = 0.0f;
            factors[Scene::TypeUI] = configuration != nullptr ? configuration->GetUIVolume() / ScenePercent : 1.0f;
            factors[Scene::TypeMusic] =
                configuration != nullptr ? configuration->GetMusicVolume() / ScenePercent : 1.0f;
            factors[Scene::TypeAmbient] =
                configuration != nullptr ? configuration->GetAmbientVolume() / ScenePercent : 1.0f;
            factors[Scene::TypeEffect] =
                configuration != nullptr ? configuration->GetEffectVolume() / ScenePercent : 1.0f;
        }
    }

    Scene::Scene() : _repeatWindow(), _serial(1), _effectsInUse(0)
    {
        // Both tables get their full size once. A slot is free when its effect pointer is null;
        // the count says nothing about use.
        _effects.SetCount(EffectCount, PlayingEffect());
        _effects3D.SetCount(Effect3DCount, AttenutedEffect());
        for (bool& paused : _paused)
            paused = false;
    }

    Scene::~Scene()
    {
        // Channels started by this scene would complete into a scene that is gone.
        if (Device* device = Device::Get())
        {
            for (int32_t i = 0; i < Device::ChannelCount; ++i)
            {
                Device::AudioChannel* channel = device->GetChannel(i);
                // The device is shared, so both the function and the data must match before a
                // channel counts as this scene's. Stop calls back into SoundEnded, which still
                // finds the tables intact here.
                if (channel->IsInUse() && channel->function == &Scene::OnSoundEnded && channel->data == this)
                    device->Stop(channel);
            }
        }
    }

    uint32_t Scene::NextSerial()
    {
        // The addition is done unsigned because the counter may wrap, and signed overflow is
        // undefined. The counter starts at 1, so the first serial handed out is 2 and the first
        // 2-D handle, in slot 0, is 1024.
        _serial = static_cast<int32_t>(static_cast<uint32_t>(_serial) + 1);
        return static_cast<uint32_t>(_serial);
    }

    Scene::PlayingEffect* Scene::Find(uint32_t handle)
    {
        return const_cast<PlayingEffect*>(static_cast<const Scene*>(this)->Find(handle));
    }

    const Scene::PlayingEffect* Scene::Find(uint32_t handle) const
    {
        if (handle == 0 || (handle & SceneHandle3DBit) != 0)
            return nullptr;
        // The mask keeps the slot inside the table for whatever number is passed in. Comparing the
        // whole handle then rejects old ones: once slot 0 has gone from handle 1024 to 1536, a
        // lookup of 1024 gives null.
        const PlayingEffect& effect = _effects[static_cast<int32_t>((handle >> SceneSlotShift) & SceneSlotMask2D)];
        return effect.effect.IsValid() && effect.handle == handle ? &effect : nullptr;
    }

    Scene::AttenutedEffect* Scene::Find3D(uint32_t handle)
    {
        return const_cast<AttenutedEffect*>(static_cast<const Scene*>(this)->Find3D(handle));
    }

    const Scene::AttenutedEffect* Scene::Find3D(uint32_t handle) const
    {
        // This also turns away 0, the handle that means none.
        if ((handle & SceneHandle3DBit) == 0)
            return nullptr;
        const AttenutedEffect& effect =
            _effects3D[static_cast<int32_t>((handle >> SceneSlotShift) & SceneSlotMask3D)];
        return effect.effect.IsValid() && effect.handle == handle ? &effect : nullptr;
    }

    void Scene::Free(PlayingEffect& effect)
    {
        // The test keeps the count right when a slot that is already free is freed again.
        if (effect.effect.IsValid())
            --_effectsInUse;
        // The channel pointers are dropped here, not stopped. A caller with rows still sounding
        // has to stop them first, as StopEffect does.
        effect = PlayingEffect();
    }

    void Scene::Free3D(AttenutedEffect& effect)
    {
        // Clears the record but leaves its 2-D part playing; StopEffect3D ends that part first.
        // The position stays, as it means nothing in a free slot and is set by the next start.
        effect.effect = Object::ExternalPtr<Audio::SoundEffect>();
        effect.type = 0;
        effect.elapsed = System::Time();
        effect.effect2D = 0;
        effect.handle = 0;
        effect.volume = 1.0f;
        effect.emitters.Clear();
    }

    int32_t Scene::FindFreeEffect() const
    {
        // The count answers for a full table without a scan.
        if (_effectsInUse >= EffectCount)
            return -1;
        for (int32_t i = 0; i < EffectCount; ++i)
        {
            if (_effects[i].effect.IsNull())
                return i;
        }
        return -1;
    }

    uint32_t Scene::PlayEffect(Object::ExternalPtr<Audio::SoundEffect> effect, SoundType type,
                               const System::Time& start)
    {
        // Nothing sounds yet: this fills in a record, and the next Update starts the rows. A start
        // time above zero enters the effect part of the way through.
        const int32_t slot = effect.IsValid() && SceneValidType(type) ? FindFreeEffect() : -1;
        if (slot < 0)
            return 0;
        // The shift by 9 keeps the low 23 bits of the serial, so a slot's handles can repeat after
        // 8388608 serials.
        uint32_t handle = 0;
        // A serial whose product wraps to 0 would give slot 0 the handle that means none.
        while (handle == 0)
            handle = (NextSerial() << SceneSerialShift2D) + (static_cast<uint32_t>(slot) << SceneSlotShift);
        PlayingEffect& record = _effects[slot];
        record = PlayingEffect();
        ++_effectsInUse;
        record.effect = effect;
        record.type = type;
        record.elapsed = start;
        record.handle = handle;
        return handle;
    }

    void Scene::StopEffect(uint32_t handle)
    {
        PlayingEffect* effect = Find(handle);
        if (effect == nullptr)
            return;
        Device* device = Device::Get();
        for (int32_t row = 0; row < MaxRows; ++row)
        {
            // Stop calls SoundEnded before it returns, which looks the effect up by its handle.
            // The record is therefore freed after the loop, when no channel can report to it any
            // more.
            if (effect->channels[row] != nullptr && device != nullptr)
                device->Stop(effect->channels[row]);
            effect->channels[row] = nullptr;
        }
        Free(*effect);
    }

    void Scene::PauseEffect(uint32_t handle)
    {
        PlayingEffect* effect = Find(handle);
        if (effect == nullptr)
            return;
        Device* device = Device::Get();
        for (int32_t row = 0; row < MaxRows; ++row)
        {
            if (effect->channels[row] == nullptr)
                continue;
            if (device != nullptr)
                device->Stop(effect->channels[row]);
            effect->channels[row] = nullptr;
            // Stopping the channel made SoundEnded mark the row as ended. The mark is taken back,
            // because a paused row is not over and UpdateEffect would otherwise count it towards
            // the end of the effect.
            effect->rowFlags[row] &= static_cast<uint8_t>(~RowEnded);
        }
    }

    void Scene::UnpauseEffect(uint32_t handle)
    {
        // With running cleared, the next UpdateEffect looks at the timeline from zero and starts
        // the rows again at the offset they should have reached.
        if (PlayingEffect* effect = Find(handle))
            effect->running = false;
    }

    bool Scene::IsEffectPlaying(uint32_t handle) const { return Find(handle) != nullptr; }

    void Scene::SetEffectVolume(uint32_t handle, float volume)
    {
        if (PlayingEffect* effect = Find(handle))
            effect->volume = volume;
    }

    void Scene::Pause(SoundType type, bool paused)
    {
        // A repeated call changes nothing. Without this test, unpausing a type that is not paused
        // would make its effects start their rows anew.
        if (!SceneValidType(type) || _paused[type] == paused)
            return;
        for (int32_t i = 0; i < EffectCount; ++i)
        {
            PlayingEffect& effect = _effects[i];
            // The 3-D records are not touched: Update passes over those of a paused type, and
            // their 2-D parts are in this table.
            if (effect.effect.IsNull() || effect.type != type)
                continue;
            if (paused)
                PauseEffect(effect.handle);
            else
                effect.running = false;
        }
        _paused[type] = paused;
    }

    bool Scene::IsPaused(SoundType type) const { return SceneValidType(type) && _paused[type]; }

    void Scene::StopAll()
    {
        for (int32_t i = 0; i < EffectCount; ++i)
        {
            // The 3-D effects stay alive. Those still within hearing get a new 2-D part in the
            // next Update, from the time they have reached.
            if (_effects[i].effect.IsValid())
                StopEffect(_effects[i].handle);
        }
    }

    void Scene::SoundEnded(Device::AudioChannel* channel, unsigned handle)
    {
        // The effect may have been stopped, and its slot reused, since the sound began; its handle
        // then finds nothing and the report is ignored.
        PlayingEffect* effect = Find(handle);
        if (effect == nullptr || channel == nullptr)
            return;
        for (int32_t row = 0; row < MaxRows; ++row)
        {
            if (effect->channels[row] == channel)
            {
                // The channel may play another sound from now on.
                effect->channels[row] = nullptr;
                // Only a mark: UpdateEffect frees the effect once all of its rows carry it.
                effect->rowFlags[row] |= RowEnded;
                return;
            }
        }
    }

    void Scene::OnSoundEnded(Device::AudioChannel* channel, void* scene, unsigned handle)
    {
        // The device takes a plain function, so the scene travels as the data pointer given to
        // Play.
        if (scene != nullptr)
            static_cast<Scene*>(scene)->SoundEnded(channel, handle);
    }

    // Finds a slot for a 3-D start, or -1 when the table is full or the same sound is already
    // running nearby at almost the same time. This keeps many equal sounds from piling up in one
    // place.
    int32_t Scene::FindFree3DEffect(const Audio::SoundEffect& effect, const System::Time& start,
                                    const Math::Vector3& position) const
    {
        System::Time window = _repeatWindow;
        const System::Time share(effect.GetMaxLength().AsTicks() / SceneRepeatDivisor);
        // The longer of the two windows counts: a 10 s effect has a share of 0.5 s, which replaces
        // a repeat window of 0.2 s. Looping effects use the repeat window alone.
        if (!effect.IsLooping() && share > window)
            window = share;
        int32_t free = -1;
        for (int32_t i = 0; i < Effect3DCount; ++i)
        {
            const AttenutedEffect& record = _effects3D[i];
            if (record.effect.IsNull())
            {
                if (free < 0)
                    free = i;
                // The scan goes on after a free slot is found, as a later record may still forbid
                // the start.
                continue;
            }
            if (record.effect.Get() != &effect || !(SceneDistance(record.position, position) < effect.GetRadius()))
                continue;
            // The two timelines are compared, not the moments of the calls. With a window of 0.5
            // s, a record at 0.3 s refuses a new start at 0 s, and one at 0.5 s allows it.
            const int64_t apart = record.elapsed.AsTicks() - start.AsTicks();
            if ((apart < 0 ? -apart : apart) < window.AsTicks())
                return -1;
        }
        return free;
    }

    uint32_t Scene::PlayEffect3D(Object::ExternalPtr<Audio::SoundEffect> effect, SoundType type,
                                 const System::Time& start, const Math::Vector3& position)
    {
        if (effect.IsNull() || !SceneValidType(type))
            return 0;
        const int32_t slot = FindFree3DEffect(*effect, start, position);
        if (slot < 0)
            return 0;
        AttenutedEffect& record = _effects3D[slot];
        // The slot was already free; this makes sure that the volume, the emitters and the 2-D
        // handle begin at their defaults.
        Free3D(record);
        record.effect = effect;
        record.type = type;
        record.position = position;
        record.elapsed = start;
        // The set lowest bit means that this handle cannot be 0, so no loop is needed as in
        // PlayEffect. The sound is heard once Update finds the listener in range.
        record.handle =
            (NextSerial() << SceneSerialShift3D) + (static_cast<uint32_t>(slot) << SceneSlotShift) + SceneHandle3DBit;
        return record.handle;
    }

    void Scene::StopEffect3D(uint32_t handle)
    {
        AttenutedEffect* effect = Find3D(handle);
        if (effect == nullptr)
            return;
        // The 2-D part goes first, because Free3D erases its handle and it would then play on with
        // no owner.
        if (effect->effect2D != 0)
            StopEffect(effect->effect2D);
        Free3D(*effect);
    }

    uint32_t Scene::FindEffect3D(Object::ExternalPtr<Audio::SoundEffect> effect) const
    {
        if (effect.IsNull())
            return 0;
        for (int32_t i = 0; i < Effect3DCount; ++i)
        {
            // Gives the first match by slot, which need not be the oldest when the effect plays in
            // several places.
            if (_effects3D[i].effect == effect)
                return _effects3D[i].handle;
        }
        return 0;
    }

    void Scene::SetEffectVolume3D(uint32_t handle, float volume)
    {
        if (AttenutedEffect* effect = Find3D(handle))
            effect->volume = volume;
    }

    void Scene::AddEmitter(uint32_t handle, const Math::Vector3& position, float volume)
    {
        if (AttenutedEffect* effect = Find3D(handle))
            effect->emitters.Add(Emitter{position, volume});
    }

    void Scene::RemoveEmitter(uint32_t handle, const Math::Vector3& position)
    {
        AttenutedEffect* effect = Find3D(handle);
        if (effect == nullptr)
            return;
        // Runs backwards so that a removal does not shift an entry not yet looked at. All emitters
        // at the position go, whereas MoveEmitter and SetEmitterVolume change the first one found.
        // With the last one gone, the effect's own position is heard again.
        for (int32_t i = effect->emitters.GetCount() - 1; i >= 0; --i)
        {
            if (SceneSamePosition(effect->emitters[i].position, position))
                effect->emitters.RemoveAt(i);
        }
    }

    void Scene::MoveEmitter(uint32_t handle, const Math::Vector3& from, const Math::Vector3& to)
    {
        AttenutedEffect* effect = Find3D(handle);
        if (effect == nullptr)
            return;
        for (int32_t i = 0; i < effect->emitters.GetCount(); ++i)
        {
            if (SceneSamePosition(effect->emitters[i].position, from))
            {
                effect->emitters[i].position = to;
                return;
            }
        }
    }

    void Scene::SetEmitterVolume(uint32_t handle, const Math::Vector3& position, float volume)
    {
        AttenutedEffect* effect = Find3D(handle);
        if (effect == nullptr)
            return;
        for (int32_t i = 0; i < effect->emitters.GetCount(); ++i)
        {
            if (SceneSamePosition(effect->emitters[i].position, position))
            {
                effect->emitters[i].volume = volume;
                return;
            }
        }
    }

    int32_t Scene::GetEmitterCount(uint32_t handle) const
    {
        const AttenutedEffect* effect = Find3D(handle);
        return effect != nullptr ? effect->emitters.GetCount() : 0;
    }

    Audio::SoundEffect* Scene::GetEffect3DSound(uint32_t handle) const
    {
        const AttenutedEffect* effect = Find3D(handle);
        return effect != nullptr ? effect->effect.Get() : nullptr;
    }

    float Scene::GetVolumeForPosition(const Math::Vector3& position, float outer, float inner,
                                      const Math::Vector3& listener)
    {
        const float distance = SceneDistance(position, listener);
        // An outer radius not beyond the inner one leaves no slope: full volume inside, silence outside.
        if (outer <= inner)
            return distance < inner ? 1.0f : 0.0f;
        if (distance > outer)
            return 0.0f;
        if (distance < inner)
            return 1.0f;
        // Falls in a straight line from 1 at the inner radius to 0 at the outer: with radii 10 and
        // 30, a distance of 15 gives 1 - 5 / 20 = 0.75.
        return 1.0f - (distance - inner) / (outer - inner);
    }

    float Scene::GetAttenuatedVolume(const AttenutedEffect& effect, const Math::Vector3& listener,
                                     float extraRadius) const
    {
        // The extra radius widens the outer limit alone, which makes the slope gentler and leaves
        // the full-volume core as it is.
        const float outer = effect.effect->GetRadius() + extraRadius;
        const float inner = effect.effect->GetInnerRadius();
        float volume = 0.0f;
        if (effect.emitters.GetCount() == 0)
            volume = GetVolumeForPosition(effect.position, outer, inner, listener);
        for (int32_t i = 0; i < effect.emitters.GetCount(); ++i)
        {
            const Emitter& emitter = effect.emitters[i];
            const float heard = GetVolumeForPosition(emitter.position, outer, inner, listener) * emitter.volume;
            // The loudest emitter decides and the volumes are not added: 0.3 and 0.5 give 0.5, so
            // a crowd of emitters is no louder than its nearest.
            if (heard > volume)
                volume = heard;
        }
        return volume * effect.volume;
    }

    bool Scene::Update(const System::Time& step, const System::Time& repeatWindow, System::Random& random,
                       const Math::Vector3& listener, float extraRadius)
    {
        // Kept for PlayEffect3D, which is called between updates and has no window of its own.
        _repeatWindow = repeatWindow;

        for (int32_t i = 0; i < Effect3DCount; ++i)
        {
            AttenutedEffect& effect = _effects3D[i];
            // Skipping the record also stops its clock, so a paused effect goes on later from
            // where it was.
            if (effect.effect.IsNull() || _paused[effect.type])
                continue;
            // A 2-D part stopped from outside (StopAll) no longer makes the effect heard.
            if (effect.effect2D != 0 && Find(effect.effect2D) == nullptr)
                effect.effect2D = 0;
            const float volume = GetAttenuatedVolume(effect, listener, extraRadius);
            if (volume == 0.0f && effect.effect2D != 0)
            {
                // Out of earshot the effect gives up its 2-D slot and its channels, but its clock
                // below runs on. When the listener returns, the new part starts at the time
                // reached, not at the beginning.
                StopEffect(effect.effect2D);
                effect.effect2D = 0;
            }
            else if (volume > 0.0f && effect.effect2D == 0)
                effect.effect2D = PlayEffect(effect.effect, static_cast<SoundType>(effect.type), effect.elapsed);
            // Looked up again, because the part may have just been started, or refused for want of
            // a slot; Find gives null for 0.
            if (PlayingEffect* heard = Find(effect.effect2D))
                heard->volume = volume;
            // An effect that is heard ends through UpdateEffect when its rows are over. An unheard
            // one has no rows to report that, so its length decides; a looping one waits without
            // limit.
            if (effect.effect2D == 0 && !effect.effect->IsLooping() && effect.elapsed >= effect.effect->GetMaxLength())
            {
                StopEffect3D(effect.handle);
                continue;
            }
            // The 2-D part moves on by the same step in UpdateEffect, which keeps the two clocks
            // together.
            effect.elapsed += step;
        }

        // Worked out once per update, so a changed setting reaches all types in the same step.
        float factors[SoundTypeCount];
        SceneVolumeFactors(factors);

        for (int32_t i = 0; i < EffectCount; ++i)
        {
            PlayingEffect& effect = _effects[i];
            if (effect.effect.IsNull() || _paused[effect.type])
                continue;
            UpdateEffect(effect, step, random, factors[effect.type]);
        }
        return true;
    }

    void Scene::UpdateEffect(PlayingEffect& effect, const System::Time& step, System::Random& random, float factor)
    {
        // Rows start when their time lies in this window. A running effect at 1.0 s with a step of
        // 0.1 s covers 1.0 to 1.1. One that is new or unpaused covers 0 to 1.1, which picks up the
        // rows that should already be sounding.
        const System::Time windowStart = effect.running ? effect.elapsed : System::Time();
        effect.running = true;
        System::Time windowEnd = effect.elapsed;
        windowEnd += step;

        const Audio::SoundEffect& sound = *effect.effect;
        // The channel and flag arrays have MaxRows entries, so further rows of a sound are not
        // played.
        const int32_t rows = sound.GetSoundCount() < MaxRows ? sound.GetSoundCount() : MaxRows;
        // A silent effect starts no rows and therefore does not end by itself; just its clock
        // moves.
        if (effect.type != TypeSilent)
        {
            Device* device = Device::Get();
            for (int32_t row = 0; row < rows; ++row)
            {
                const System::Time start(sound.GetStartTime(row));
                uint8_t& flags = effect.rowFlags[row];
                // The end is excluded: a row that falls exactly on the border between two steps
                // starts in the later one, and once.
                if (start >= windowStart && start < windowEnd)
                {
                    float pitch = 0.0f;
                    float chosenVolume = 1.0f;
                    float spare = 0.0f;
                    Object::ExternalPtr<SoundBuffer> buffer =
                        sound.GetSoundBuffer(row, random, pitch, chosenVolume, spare);
                    // A row that replays drops the channel it had.
                    if (effect.channels[row] != nullptr && device != nullptr)
                        device->Stop(effect.channels[row]);
                    effect.channels[row] = nullptr;
                    // Set after the Stop above, whose completion marks the row as ended; the
                    // assignment wipes that mark for the new start.
                    flags = RowStarted;
                    if (buffer.IsNull())
                    {
                        // Nothing to play: the row is over at once.
                        flags |= RowEnded;
                        continue;
                    }
                    effect.chosenVolume = chosenVolume;
                    // Negative when the row starts later within this step, and then taken as 0.
                    // For an effect resumed at 1.0 s, a row that began at 0.4 s enters its buffer
                    // at 0.6 s.
                    System::Time offset = effect.elapsed - start;
                    if (offset.AsTicks() < 0)
                        offset = System::Time();
                    // The effect's handle goes along as the id, by which SoundEnded finds the
                    // record again.
                    if (device != nullptr)
                        effect.channels[row] =
                            device->Play(buffer, offset, chosenVolume * effect.volume * factor, pitch, spare,
                                         &Scene::OnSoundEnded, this, effect.handle);
                }
                else if ((flags & RowStarted) != 0 && (flags & RowEnded) == 0 && effect.channels[row] != nullptr &&
                         device != nullptr)
                    device->SetChannelVolume(effect.channels[row], effect.chosenVolume * effect.volume * factor);
            }

            int32_t ended = 0;
            for (int32_t row = 0; row < rows; ++row)
            {
                if ((effect.rowFlags[row] & RowEnded) != 0)
                    ++ended;
            }
            // A sound with no rows meets this at once, so its effect is freed in its first update.
            if (ended == rows)
            {
                const uint32_t handle = effect.handle;
                for (int32_t k = 0; k < Effect3DCount; ++k)
                {
                    // The 3-D owner ends together with its part. If it stayed, the next Update
                    // would see the part gone and the listener still in range, and would start the
                    // sound again.
                    if (_effects3D[k].effect.IsValid() && _effects3D[k].effect2D == handle)
                    {
                        Free3D(_effects3D[k]);
                        break;
                    }
                }
                Free(effect);
                // The record is blank now, so its clock must not be moved on.
                return;
            }
        }
        effect.elapsed += step;
    }

    bool Scene::Serialize(IO::Serializer& outer)
    {
        IO::Serializer serializer(outer.GetStream(), 0);
        const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
        if (reading)
        {
            // The loaded records replace these: their 2-D parts end first.
            for (int32_t i = 0; i < Effect3DCount; ++i)
            {
                if (_effects3D[i].effect.IsValid())
                    StopEffect3D(_effects3D[i].handle);
                // Done for free slots too, so the records are read into cleared ones and hold no
                // 2-D handle. Update then gives those in range a new part at the stored time.
                Free3D(_effects3D[i]);
            }
        }
        int32_t count = Effect3DCount;
        // The least record is 12 + 4 + 1 + 8 + 4 + 4 + 4 = 37 bytes, in the order read below; the
        // constant has to follow a change of that layout. A count below the table size is accepted
        // and leaves the remaining slots free.
        if (serializer.SerializeCount(count, SceneStoredRecordSize, 0) && count > Effect3DCount)
            serializer.SetFailed();
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
        {
            AttenutedEffect& effect = _effects3D[i];
            serializer.Serialize(3, effect.position.AsFloat3());
            // As an unsigned value a negative type becomes a large one, so the single comparison
            // below catches both ends.
            uint32_t type = static_cast<uint32_t>(effect.type);
            serializer.Serialize(type);
            if (reading && type >= SoundTypeCount)
                serializer.SetFailed();
            // Kept in range even when the read has failed, because the type is used as an index.
            effect.type = static_cast<int32_t>(type < SoundTypeCount ? type : 0);
            effect.effect.Serialize(serializer);
            effect.elapsed.Serialize(serializer);
            serializer.Serialize(effect.handle);
            serializer.Serialize(effect.volume);
            int32_t emitters = effect.emitters.GetCount();
            // The failure is remembered by the serializer and dealt with after the loop.
            if (!serializer.SerializeCount(emitters, SceneStoredEmitterSize, sizeof(Emitter)))
                break;
            if (reading)
                effect.emitters.SetCount(emitters, Emitter());
            for (int32_t k = 0; k < emitters; ++k)
            {
                serializer.Serialize(3, effect.emitters[k].position.AsFloat3());
                serializer.Serialize(effect.emitters[k].volume);
            }
        }
        serializer.Serialize(SoundTypeCount, _paused);
        if (!serializer.HasFailed())
        {
            // The counter is not stored: it goes on past the serials the loaded handles hold, so that no start
            // after the load gives a slot the handle one of them had (which its holders would take for theirs).
            for (int32_t i = 0; reading && i < Effect3DCount; ++i)
            {
                // The shift takes off the 3-D bit and the slot: handle 40967 gives serial 5. A
                // counter at 1 is raised to 5, and the next start gets 6.
                const uint32_t serial = _effects3D[i].handle >> SceneSerialShift3D;
                if (serial > static_cast<uint32_t>(_serial))
                    _serial = static_cast<int32_t>(serial);
            }
            return true;
        }
        if (reading)
        {
            // A failed read keeps none of the records, not even those read whole before the
            // failure.
            for (int32_t i = 0; i < Effect3DCount; ++i)
                Free3D(_effects3D[i]);
        }
        return false;
    }
}
