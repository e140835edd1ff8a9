/*
 * These tests run a sound scene on a recording engine and judge it by the voices the engine was
 * asked for. Sounds and effects are written into a scratch data folder, loaded as resources and
 * started on the scene. Each update then moves the effects' clocks by one fixed step, and the
 * voices show what started, where in its buffer, how loud and whether it was let go. A sound's
 * natural end takes three calls in order: the voice finishes, the device updates, the scene
 * updates. The later tests write the scene to bytes and load those, or altered ones, into a second
 * scene.
 */
#include "engine/audio/AudioFixture.h"
#include "engine/audio/RecordingXAudio2.h"
#include "engine/io/FileSystemFixture.h"
#include "engine/io/StoredFormBytes.h"
#include "Mutations.h"

#include "audio/Configuration.h"
#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Audio::Scene;
using AudioRecording::RecordingVoice;
using Math::Vector3;
using StoredForm::Bytes;

namespace
{
    // A second is 1,000,000 ticks, so 60 steps make 999,960, 40 ticks short of it. A row due at 1
    // s therefore starts in update 61, not 60, and the step counts in the tests depend on this.
    constexpr int64_t StepTicks = 16666;  // the main loop's 1/60 s

    // A scene playing compiled sounds of a scratch data folder on a recording device, with every configured volume
    // at 100 (the engine's values come back afterwards).
    class AudioSceneTest : public FileSystemFixture::ScratchResourceFiles
    {
    protected:
        // The device in place before the test is read before the new one is made, because TearDown
        // puts it back. The configured volumes are saved before they are set to 100, which makes
        // the expected voice volumes plain products of effect volume and attenuation.
        void SetUp() override
        {
            ScratchResourceFiles::SetUp();
            previous = Audio::Device::Get();
            device = std::make_unique<Audio::Device>();
            Audio::DeviceTestAccess::StartWith(*device, &engine);
            Audio::Configuration* configuration = Audio::Configuration::Get();
            ASSERT_NE(nullptr, configuration);
            savedVolumes[0] = configuration->GetUIVolume();
            savedVolumes[1] = configuration->GetMusicVolume();
            savedVolumes[2] = configuration->GetAmbientVolume();
            savedVolumes[3] = configuration->GetEffectVolume();
            configuration->SetUIVolume(100);
            configuration->SetMusicVolume(100);
            configuration->SetAmbientVolume(100);
            configuration->SetEffectVolume(100);
            scene = std::make_unique<Scene>();

            Put(L"Sound/Two.snd", AudioFixture::Lasting(2.0f));
            Put(L"Sound/Loop.snd", AudioFixture::Lasting(1.0f, true));
        }

        // The scene goes first, while the device its sounds play on still exists, and the device
        // is shut down before it is destroyed. The previous singleton is put back only after that.
        void TearDown() override
        {
            scene.reset();
            Audio::Configuration* configuration = Audio::Configuration::Get();
            configuration->SetUIVolume(savedVolumes[0]);
            configuration->SetMusicVolume(savedVolumes[1]);
            configuration->SetAmbientVolume(savedVolumes[2]);
            configuration->SetEffectVolume(savedVolumes[3]);
            device->Shutdown();
            device.reset();
            Audio::DeviceTestAccess::SetSingleton(previous);
            ScratchResourceFiles::TearDown();
        }

        // A failed ASSERT leaves only this helper, not the test that called it, so a test goes on
        // after a sound could not be written.
        void Put(const wchar_t* path, const ResourceWriter::SoundBufferDescription& buffer)
        {
            ASSERT_TRUE(ResourceWriter::WriteSoundBuffer(FileOf(path), buffer));
        }

        // An effect of rows at the given start times, each playing the buffer.
        Object::ExternalPtr<Audio::SoundEffect> Effect(const wchar_t* path, std::initializer_list<float> starts,
                                                       float radius = 1.0f, float inner = 0.0f,
                                                       const wchar_t* buffer = L"Sound/Two.snd")
        {
            ResourceWriter::SoundEffectDescription effect;
            effect.radius = radius;
            effect.innerRadius = inner;
            for (float start : starts)
            {
                ResourceWriter::SoundRowDescription row;
                row.startTime = start;
                ResourceWriter::SoundAlternativeDescription alternative;
                alternative.buffer = System::Filename(buffer);
                row.alternatives.Add(alternative);
                effect.rows.Add(row);
            }
            // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function
            // that returns a value.
            EXPECT_TRUE(ResourceWriter::WriteSoundEffect(FileOf(path), effect));
            return Object::ExternalPtr<Audio::SoundEffect>(Load<Audio::SoundEffect>(path));
        }

        // Moves only the scene. A test that finishes a voice must also call the device's update
        // before this one, or the scene has not yet been told of the end.
        void Update(int times = 1, const Vector3& listener = Vector3(), float extra = 0.0f,
                    int64_t repeatTicks = 0)
        {
            for (int i = 0; i < times; ++i)
                scene->Update(System::Time(StepTicks), System::Time(repeatTicks), random, listener, extra);
        }

        // Counts the voices still held. The size of engine.voices counts every voice ever made and
        // never shrinks, so tests use that one to see whether something new started and this one
        // to see what still sounds.
        size_t Live() const { return engine.LiveVoices().size(); }

        // Declared before the device and the scene and so destroyed after them: it owns the voices
        // they point to. Its Release only counts and logs, which is why it can be a plain member.
        AudioRecording::RecordingEngine engine;
        std::unique_ptr<Audio::Device> device;
        Audio::Device* previous = nullptr;
        int32_t savedVolumes[4] = {};
        std::unique_ptr<Scene> scene;
        // A fixed seed gives every run the same random choices.
        System::Random random{5};
    };
}

TEST_F(AudioSceneTest, HandlesCarryTheirSerialAndSlot)
{
    auto effect = Effect(L"Sound/A.sfx", {0.0f});
    EXPECT_EQ(0u, scene->PlayEffect(Object::ExternalPtr<Audio::SoundEffect>(), Scene::TypeEffect, System::Time()));
    const uint32_t first = scene->PlayEffect(effect, Scene::TypeEffect, System::Time());
    const uint32_t second = scene->PlayEffect(effect, Scene::TypeEffect, System::Time());
    const uint32_t placed = scene->PlayEffect3D(effect, Scene::TypeEffect, System::Time(), Vector3(50, 0, 0));
    // A 2-D handle is serial x 512 + slot x 2, a 3-D one serial x 8192 + slot x 2 + 1. The three
    // starts take serials 2, 3 and 4 from one shared counter, giving 1024, 1538 and 32769. The
    // lowest bit tells the kinds apart, so the 2-D query below does not know the placed effect.
    EXPECT_EQ(2u * 512 + 0 * 2, first);
    EXPECT_EQ(3u * 512 + 1 * 2, second);
    EXPECT_EQ(4u * 8192 + 0 * 2 + 1, placed);
    EXPECT_TRUE(scene->IsEffectPlaying(first));
    EXPECT_FALSE(scene->IsEffectPlaying(placed));

    // Slot 0 is reused: the old handle is stale for every operation.
    scene->StopEffect(first);
    EXPECT_FALSE(scene->IsEffectPlaying(first));
    const uint32_t reused = scene->PlayEffect(effect, Scene::TypeEffect, System::Time());
    EXPECT_EQ(5u * 512, reused);
    // Each stale call would leave a mark on the new effect in slot 0: a stop would end it, the
    // volume would drop from 1 to 0, and a pause would leave one live voice instead of two after
    // the update.
    scene->StopEffect(first);
    scene->PauseEffect(first);
    scene->SetEffectVolume(first, 0.0f);
    EXPECT_TRUE(scene->IsEffectPlaying(reused));
    EXPECT_EQ(1.0f, scene->GetEffect(0).volume);
    Update();
    EXPECT_EQ(2u, Live());

    // Handle 0 is never current, even with slot 0 free.
    scene->StopEffect(reused);
    EXPECT_FALSE(scene->IsEffectPlaying(0));
    scene->StopEffect(0);
    // Takes 1 from the serial but keeps slot and kind, so only the serial check protects the
    // placed effect. Adding 2 further down names slot 1, which holds no effect, and the emitter
    // count there is 0.
    scene->StopEffect3D(placed - 8192);
    EXPECT_EQ(placed, scene->FindEffect3D(effect));
    EXPECT_EQ(0, scene->GetEmitterCount(placed + 2));
}

TEST_F(AudioSceneTest, RowsStartWhenTheEffectsClockPassesThem)
{
    auto effect = Effect(L"Sound/A.sfx", {0.0f, 1.0f});
    const uint32_t handle = scene->PlayEffect(effect, Scene::TypeEffect, System::Time());
    Update();
    ASSERT_EQ(1u, engine.voices.size());
    EXPECT_EQ(0u, engine.voices[0]->submitted[0].PlayBegin);
    // 1 s lies in the window of update 61: [60 x step, 61 x step).
    Update(59);
    EXPECT_EQ(1u, engine.voices.size());
    Update();
    ASSERT_EQ(2u, engine.voices.size());
    EXPECT_EQ(0u, engine.voices[1]->submitted[0].PlayBegin);

    // The effect ends with its last row's sound.
    engine.voices[0]->Finish();
    device->Update(System::Time(StepTicks));
    Update();
    EXPECT_TRUE(scene->IsEffectPlaying(handle));
    engine.voices[1]->Finish();
    device->Update(System::Time(StepTicks));
    Update();
    EXPECT_FALSE(scene->IsEffectPlaying(handle));
}

// An effect started later in its clock plays each passed row from where it would be by now.
TEST_F(AudioSceneTest, AStartTimeStartsRowsPartWay)
{
    auto effect = Effect(L"Sound/A.sfx", {0.0f, 1.5f});
    scene->PlayEffect(effect, Scene::TypeEffect, System::Time(int64_t(1750000)));
    Update();
    ASSERT_EQ(2u, engine.voices.size());
    // 1.75 s and 0.25 s into the 2 s buffer, at 22,050 samples a second.
    EXPECT_EQ(38587u, engine.voices[0]->submitted[0].PlayBegin);
    EXPECT_EQ(5512u, engine.voices[1]->submitted[0].PlayBegin);
}

TEST_F(AudioSceneTest, TypesApplyTheConfiguredVolumes)
{
    auto effect = Effect(L"Sound/A.sfx", {0.0f});
    Audio::Configuration* configuration = Audio::Configuration::Get();
    configuration->SetUIVolume(80);
    configuration->SetMusicVolume(60);
    configuration->SetAmbientVolume(40);
    configuration->SetEffectVolume(20);
    const struct
    {
        Scene::SoundType type;
        float volume;
    } cases[] = {{Scene::TypeUI, 0.8f}, {Scene::TypeMusic, 0.6f}, {Scene::TypeAmbient, 0.4f}, {Scene::TypeEffect, 0.2f}};
    for (const auto& c : cases)
    {
        const uint32_t handle = scene->PlayEffect(effect, c.type, System::Time());
        scene->SetEffectVolume(handle, 0.5f);
        Update();
        ASSERT_NE(nullptr, engine.Last());
        EXPECT_FLOAT_EQ(0.5f * c.volume, engine.Last()->volume) << c.type;
    }
    // The volumes are read every update and reach sounds already playing.
    configuration->SetEffectVolume(100);
    // No voice is made here, so the last one is still that of the final case, an effect sound at
    // 0.5 x 0.2. With the setting at 100 it becomes 0.5 x 1.
    Update();
    EXPECT_FLOAT_EQ(0.5f, engine.Last()->volume);

    // Type 0 never starts a sound.
    scene->PlayEffect(effect, Scene::TypeSilent, System::Time());
    Update(3);
    // Still the four voices of the four cases: the silent type made none in three updates.
    EXPECT_EQ(4u, engine.voices.size());
}

TEST_F(AudioSceneTest, PausingATypeStopsItsSoundsAndResumingReplaysThem)
{
    auto effect = Effect(L"Sound/A.sfx", {0.0f, 0.5f});
    auto other = Effect(L"Sound/B.sfx", {0.0f});
    const uint32_t handle = scene->PlayEffect(effect, Scene::TypeAmbient, System::Time());
    scene->PlayEffect(other, Scene::TypeUI, System::Time());
    Update(20);  // the clock reaches 20 steps: only the first row started
    ASSERT_EQ(2u, engine.voices.size());

    scene->Pause(Scene::TypeAmbient, true);
    EXPECT_TRUE(scene->IsPaused(Scene::TypeAmbient));
    EXPECT_TRUE(engine.voices[0]->destroyed);
    EXPECT_FALSE(engine.voices[1]->destroyed);
    EXPECT_TRUE(scene->IsEffectPlaying(handle));
    Update(30);  // the paused clock stays
    EXPECT_EQ(2u, engine.voices.size());
    // Pausing a paused type again must change nothing. Pauses are not counted, so the single
    // resume below is enough.
    scene->Pause(Scene::TypeAmbient, true);

    scene->Pause(Scene::TypeAmbient, false);
    Update();
    // The first row again, 20 steps into its buffer; the second row (0.5 s) comes in the window of step 30.
    ASSERT_EQ(3u, engine.voices.size());
    // 20 x 16,666 = 333,320 ticks, and times 22,050 / 1,000,000 that is sample 7,349. The row had
    // already been started before the pause, yet it must sound again, since pausing destroyed its
    // voice.
    EXPECT_EQ(static_cast<UINT32>(20 * StepTicks * 22050 / 1000000), engine.voices[2]->submitted[0].PlayBegin);
    // The update after resuming was step 21, so these nine bring the clock to 30 steps, 499,980
    // ticks. The row at 500,000 falls in the one after.
    Update(9);
    EXPECT_EQ(3u, engine.voices.size());
    Update();
    EXPECT_EQ(4u, engine.voices.size());

    // One effect alone.
    scene->PauseEffect(handle);
    // Only the UI sound is left. After the resume both rows of the ambient effect get new voices,
    // which makes three.
    EXPECT_EQ(1u, Live());
    scene->UnpauseEffect(handle);
    Update();
    EXPECT_EQ(3u, Live());
}

TEST_F(AudioSceneTest, StopAllEndsTheTwoDimensionalEffects)
{
    auto effect = Effect(L"Sound/A.sfx", {0.0f}, 10.0f);
    const uint32_t a = scene->PlayEffect(effect, Scene::TypeEffect, System::Time());
    const uint32_t placed = scene->PlayEffect3D(effect, Scene::TypeEffect, System::Time(), Vector3(1, 0, 0));
    Update();
    ASSERT_EQ(2u, Live());
    // This also ends the 2-D part through which the placed effect was heard. The 3-D record and
    // its handle stay, so the next update, with the listener 1 away and a radius of 10, starts
    // another part.
    scene->StopAll();
    EXPECT_EQ(0u, Live());
    EXPECT_FALSE(scene->IsEffectPlaying(a));
    EXPECT_EQ(placed, scene->FindEffect3D(effect));
    // The placed effect is heard again through a new 2-D part.
    Update();
    EXPECT_EQ(1u, Live());
}

TEST_F(AudioSceneTest, DistanceAttenuatesBetweenTheRadii)
{
    const struct
    {
        // Volume is (outer - distance) / (outer - inner), full within the inner radius. The extra
        // distance widens only the outer one: radius 10, inner 2, extra 6 at distance 9 gives (16
        // - 9) / (16 - 2) = 0.5. Where the inner radius is not below the outer, there is no slope:
        // full volume inside the inner radius, as at 3 with radii 2 and 4.
        float radius, inner, extra, distance, volume;
    } cases[] = {
        {10, 2, 0, 0, 1.0f},   {10, 2, 0, 1.5f, 1.0f}, {10, 2, 0, 6, 0.5f},  {10, 2, 0, 8, 0.25f},
        {10, 2, 6, 9, 0.5f},   {10, 0, 0, 2.5f, 0.75f}, {2, 4, 0, 3, 1.0f},   {4, 4, 0, 3.9f, 1.0f},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        // Each case gets its own path, with the index running on through both loops, so no case
        // plays an effect written with another's radii.
        const std::wstring path = L"Sound/R" + std::to_wstring(index++) + L".sfx";
        auto effect = Effect(path.c_str(), {0.0f}, c.radius, c.inner);
        const uint32_t handle = scene->PlayEffect3D(effect, Scene::TypeEffect, System::Time(), Vector3(c.distance, 0, 0));
        const size_t before = engine.voices.size();
        Update(1, Vector3(), c.extra);
        ASSERT_EQ(before + 1, engine.voices.size()) << c.distance;
        EXPECT_FLOAT_EQ(c.volume, engine.Last()->volume) << c.radius << " " << c.inner << " " << c.distance;
        scene->StopEffect3D(handle);
    }
    // Beyond the outer radius, and outside an inner radius not below the outer one: nothing plays.
    const struct
    {
        float radius, inner, distance;
    } silent[] = {{10, 2, 10.5f}, {2, 4, 4.5f}, {4, 4, 4.0f}};
    for (const auto& c : silent)
    {
        const std::wstring path = L"Sound/S" + std::to_wstring(index++) + L".sfx";
        auto effect = Effect(path.c_str(), {0.0f}, c.radius, c.inner);
        const uint32_t handle = scene->PlayEffect3D(effect, Scene::TypeEffect, System::Time(), Vector3(0, c.distance, 0));
        const size_t before = engine.voices.size();
        Update();
        EXPECT_EQ(before, engine.voices.size()) << c.distance;
        scene->StopEffect3D(handle);
    }
}

TEST_F(AudioSceneTest, TheLoudestEmitterIsHeard)
{
    auto effect = Effect(L"Sound/A.sfx", {0.0f}, 10.0f, 2.0f);
    const uint32_t handle = scene->PlayEffect3D(effect, Scene::TypeEffect, System::Time(), Vector3(100, 0, 0));
    scene->AddEmitter(handle, Vector3(6, 0, 0), 1.0f);
    scene->AddEmitter(handle, Vector3(0, 2, 0), 0.8f);
    scene->AddEmitter(handle, Vector3(0, 2, 0), 0.1f);
    scene->AddEmitter(handle, Vector3(0, 0, 4), 0.2f);
    scene->SetEffectVolume3D(handle, 0.5f);
    EXPECT_EQ(4, scene->GetEmitterCount(handle));
    // Attenuation times emitter volume gives 0.5 x 1, 1 x 0.8, 1 x 0.1 and 0.75 x 0.2. The
    // largest, 0.8, is taken alone, not summed, and halved by the effect's volume to 0.4. The
    // effect's own position is not among the four emitters.
    Update();
    ASSERT_EQ(1u, engine.voices.size());
    EXPECT_FLOAT_EQ(0.4f, engine.Last()->volume);

    // Removing takes every emitter at exactly the place; moving and setting take the first.
    scene->RemoveEmitter(handle, Vector3(0, 2, 0));
    EXPECT_EQ(2, scene->GetEmitterCount(handle));
    Update();
    EXPECT_FLOAT_EQ(0.25f, engine.Last()->volume);
    scene->AddEmitter(handle, Vector3(6, 0, 0), 0.1f);
    // Two emitters now share this place, with volumes 1 and 0.1. Moving the first leaves 0.25 x 1
    // as the loudest; had the second moved, the one staying at 6 would still give 0.5.
    scene->MoveEmitter(handle, Vector3(6, 0, 0), Vector3(8, 0, 0));
    Update();
    EXPECT_FLOAT_EQ(0.5f * 0.25f, engine.Last()->volume);
    scene->SetEmitterVolume(handle, Vector3(0, 0, 4), 2.0f);
    // No emitter stands here, so the call must do nothing; a volume of 9 would otherwise drown out
    // the rest. The 2.0 set above shows that emitter volumes over 1 are not cut off.
    scene->SetEmitterVolume(handle, Vector3(0, 0, 1), 9.0f);
    Update();
    EXPECT_FLOAT_EQ(0.5f * 0.75f * 2.0f, engine.Last()->volume);
    scene->RemoveEmitter(handle, Vector3(0, 0, 4));
    scene->RemoveEmitter(handle, Vector3(6, 0, 0));
    scene->MoveEmitter(handle, Vector3(8, 0, 0), Vector3(60, 0, 0));
    Update();
    EXPECT_EQ(0u, Live());
}

TEST_F(AudioSceneTest, ThreeDimensionalEffectsFollowTheListener)
{
    auto effect = Effect(L"Sound/A.sfx", {0.0f, 1.0f}, 10.0f);
    const uint32_t handle = scene->PlayEffect3D(effect, Scene::TypeEffect, System::Time(), Vector3(0, 0, 0));
    Update(10);
    ASSERT_EQ(1u, Live());
    Update(10, Vector3(20, 0, 0));  // out of range: the 2-D part stops, the clock runs on
    EXPECT_EQ(0u, Live());
    EXPECT_EQ(handle, scene->FindEffect3D(effect));
    Update(1, Vector3(5, 0, 0));
    ASSERT_EQ(2u, engine.voices.size());
    EXPECT_FLOAT_EQ(0.5f, engine.Last()->volume);
    // The new part starts where the effect's clock is: 20 steps.
    EXPECT_EQ(static_cast<UINT32>(20 * StepTicks * 22050 / 1000000), engine.Last()->submitted[0].PlayBegin);

    // A part that ends frees its 3-D effect with it.
    Update(50, Vector3(5, 0, 0));
    ASSERT_EQ(3u, engine.voices.size());
    for (RecordingVoice* voice : engine.LiveVoices())
        voice->Finish();
    device->Update(System::Time(StepTicks));
    Update();
    EXPECT_EQ(0u, scene->FindEffect3D(effect));
    EXPECT_EQ(0, scene->GetEmitterCount(handle));
}

TEST_F(AudioSceneTest, ASilentEffectEndsAfterItsMaximumLength)
{
    auto effect = Effect(L"Sound/A.sfx", {0.0f}, 1.0f);
    auto looping = Effect(L"Sound/L.sfx", {0.0f}, 1.0f, 0.0f, L"Sound/Loop.snd");
    const uint32_t placed = scene->PlayEffect3D(effect, Scene::TypeEffect, System::Time(int64_t(1900000)), Vector3(50, 0, 0));
    const uint32_t loop = scene->PlayEffect3D(looping, Scene::TypeEffect, System::Time(), Vector3(50, 0, 0));
    // The clock is tested before it moves on: 1.9 s + 6 steps is still short of 2.0 s, 7 steps are not.
    Update(7);
    EXPECT_EQ(placed, scene->FindEffect3D(effect));
    // This update finds the clock at 1,900,000 + 7 x 16,666 = 2,016,662, past the 2,000,000 of the
    // buffer.
    Update();
    EXPECT_EQ(0u, scene->FindEffect3D(effect));
    // Over 3 s pass, more than three times the looping buffer's length: an effect with a looping
    // sound has no maximum length and stays until it is stopped.
    Update(200);
    EXPECT_EQ(loop, scene->FindEffect3D(looping));
    EXPECT_EQ(0u, engine.voices.size());
}

TEST_F(AudioSceneTest, RepeatsInsideTheWindowAndRadiusAreRefused)
{
    auto effect = Effect(L"Sound/A.sfx", {0.0f}, 10.0f);  // 2 s long: at least 0.1 s apart
    const System::Time start(int64_t(500000));
    ASSERT_NE(0u, scene->PlayEffect3D(effect, Scene::TypeEffect, start, Vector3(0, 0, 0)));
    EXPECT_EQ(0u, scene->PlayEffect3D(effect, Scene::TypeEffect, start, Vector3(0, 0, 0)));
    // A start is refused when both its clock is less than 100,000 ticks from that of a running
    // copy and its place is less than the radius away. 599,999 and 400,001 are each 99,999 off,
    // one on either side; 600,000 is exactly far enough, and so is a distance of 10.
    EXPECT_EQ(0u, scene->PlayEffect3D(effect, Scene::TypeEffect, System::Time(int64_t(599999)), Vector3(9.9f, 0, 0)));
    EXPECT_EQ(0u, scene->PlayEffect3D(effect, Scene::TypeEffect, System::Time(int64_t(400001)), Vector3(0, 0, 1)));
    EXPECT_NE(0u, scene->PlayEffect3D(effect, Scene::TypeEffect, System::Time(int64_t(600000)), Vector3(1, 0, 0)));
    EXPECT_NE(0u, scene->PlayEffect3D(effect, Scene::TypeEffect, start, Vector3(0, 10, 0)));

    // The update's repeat window, when longer, counts (the clocks are at 0.52 s and 0.62 s now).
    Update(1, Vector3(100, 0, 0), 0.0f, 500000);
    // The nearest clock is 616,666. 900,000 is 283,334 away, beyond the effect's own 100,000 but
    // inside the 500,000 given to the update; 1,200,000 is 583,334 away and passes.
    EXPECT_EQ(0u, scene->PlayEffect3D(effect, Scene::TypeEffect, System::Time(int64_t(900000)), Vector3(0, 0, 0)));
    EXPECT_NE(0u, scene->PlayEffect3D(effect, Scene::TypeEffect, System::Time(int64_t(1200000)), Vector3(0, 0, 0)));
}

TEST_F(AudioSceneTest, DeletedBuffersEndTheirRows)
{
    auto effect = Effect(L"Sound/A.sfx", {0.0f});
    const uint32_t handle = scene->PlayEffect(effect, Scene::TypeEffect, System::Time());
    Update();
    ASSERT_EQ(1u, Live());
    // The cache lets every resource go: the buffer's channel completes into the scene.
    cache->SetLoadBit(-1);
    cache->Clean();
    cache->SetLoadBit(0);
    EXPECT_EQ(0u, Live());
    // No scene update has run since the cache was cleaned, so the row was marked as ended and its
    // channel cleared during the cleaning itself. The effect keeps its handle, because effects are
    // ended in the scene's update.
    EXPECT_EQ(Scene::RowStarted | Scene::RowEnded, scene->GetEffect(0).rowFlags[0]);
    EXPECT_EQ(nullptr, scene->GetEffect(0).channels[0]);
    EXPECT_TRUE(scene->IsEffectPlaying(handle));
    scene->StopEffect(handle);
}

namespace
{
    Bytes SavedScene(Scene& scene)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 20);
        {
            IO::Serializer outer(stream, 0);
            EXPECT_TRUE(scene.Serialize(outer));
        }
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // The same Serialize call reads here because the stream was opened on existing bytes. They are
    // taken by value, so the caller's copy stays as it was, and they outlive the stream. The load
    // counts only if the scene accepts the data and the serializer saw no failure.
    bool LoadScene(Scene& scene, Bytes bytes)
    {
        IO::MemoryStream stream;
        stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
        IO::Serializer outer(stream, 0);
        return scene.Serialize(outer) && !outer.HasFailed();
    }

    // A saved scene's block of the given records and paused flags, inside the outer block.
    Bytes SceneBlock(int32_t count, const Bytes& records, const Bytes& paused = Bytes(5, 0))
    {
        return StoredForm::Block(StoredForm::Block(StoredForm::Concat({StoredForm::I32(count), records, paused})));
    }

    // One free record.
    Bytes FreeRecord()
    {
        // 37 bytes: position, type at offset 12, a byte that is 0 without an effect, elapsed time,
        // handle, volume and emitter count. The tests for damage alter fields by these offsets, so
        // they depend on this order.
        return StoredForm::Concat({StoredForm::Floats({0, 0, 0}), StoredForm::U32(0), Bytes{0}, StoredForm::I64(0),
                                   StoredForm::U32(0), StoredForm::Floats({1}), StoredForm::I32(0)});
    }
}

TEST_F(AudioSceneTest, ASavedSceneComesBackWhole)
{
    auto effect = Effect(L"Sound/A.sfx", {0.0f}, 10.0f);
    scene->PlayEffect3D(effect, Scene::TypeAmbient, System::Time(int64_t(123456)), Vector3(100, 2, 3));
    const uint32_t second =
        scene->PlayEffect3D(effect, Scene::TypeEffect, System::Time(int64_t(999)), Vector3(-4, 5.5f, 0));
    scene->SetEffectVolume3D(second, 0.75f);
    scene->AddEmitter(second, Vector3(1, 2, 3), 0.5f);
    scene->AddEmitter(second, Vector3(-1, 0, 7), 0.25f);
    scene->Pause(Scene::TypeMusic, true);
    const Bytes saved = SavedScene(*scene);
    // The record count, then the first record's fields in order.
    ASSERT_GT(saved.size(), 40u);
    // The first 24 bytes belong to the two nested blocks. All 4096 records are written, free ones
    // too. The first one's position, its type (3, ambient) and the byte marking an effect then
    // fill 12 + 4 + 1 bytes, up to offset 45.
    EXPECT_EQ(StoredForm::I32(4096), Bytes(saved.begin() + 24, saved.begin() + 28));
    EXPECT_EQ(StoredForm::Concat({StoredForm::Floats({100, 2, 3}), StoredForm::U32(3), Bytes{1}}),
              Bytes(saved.begin() + 28, saved.begin() + 45));

    Scene loaded;
    ASSERT_TRUE(LoadScene(loaded, saved));
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        const Scene::AttenutedEffect& a = scene->GetEffect3D(slot);
        const Scene::AttenutedEffect& b = loaded.GetEffect3D(slot);
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.effect.Get(), b.effect.Get());
        EXPECT_EQ(a.elapsed, b.elapsed);
        EXPECT_EQ(a.handle, b.handle);
        EXPECT_EQ(a.volume, b.volume);
        ASSERT_EQ(a.emitters.GetCount(), b.emitters.GetCount());
        for (int32_t k = 0; k < a.emitters.GetCount(); ++k)
        {
            EXPECT_EQ(a.emitters[k].position, b.emitters[k].position);
            EXPECT_EQ(a.emitters[k].volume, b.emitters[k].volume);
        }
    }
    // Both records play the same effect, so a search by effect may return the first one; slot 1's
    // handle is compared in that case.
    EXPECT_EQ(second, loaded.FindEffect3D(effect) == second ? second : loaded.GetEffect3D(1).handle);
    EXPECT_EQ(2, loaded.GetEmitterCount(second));
    EXPECT_TRUE(loaded.IsPaused(Scene::TypeMusic));
    EXPECT_FALSE(loaded.IsPaused(Scene::TypeEffect));
    // Saving the loaded scene again must give the same bytes, which also covers the records and
    // paused flags not compared above.
    EXPECT_EQ(saved, SavedScene(loaded));
}

// The serial counter is not saved: a loaded scene numbers its starts past the loaded handles, so a handle held from
// before the load (of an effect that has since ended) never names a later start in its slot.
TEST_F(AudioSceneTest, StartsAfterALoadNeverTakeALoadedHandle)
{
    auto effect = Effect(L"Sound/A.sfx", {0.0f}, 10.0f);
    constexpr int32_t EarlierStarts = 20;
    for (int32_t i = 0; i < EarlierStarts; ++i)
        scene->StopEffect(scene->PlayEffect(effect, Scene::TypeEffect, System::Time()));
    const uint32_t held = scene->PlayEffect3D(effect, Scene::TypeAmbient, System::Time(), Vector3(1, 2, 3));
    scene->AddEmitter(held, Vector3(1, 2, 3), 1.0f);

    Scene loaded;
    ASSERT_TRUE(LoadScene(loaded, SavedScene(*scene)));
    ASSERT_EQ(1, loaded.GetEmitterCount(held));
    loaded.StopEffect3D(held);
    // 22 starts are enough for a counter begun afresh to reach the held serial. Each effect is
    // stopped before the next start, so none is refused as a repeat, and comparing handles as
    // numbers works because the serial fills the high bits.
    for (int32_t i = 0; i < EarlierStarts + 2; ++i)
    {
        const uint32_t started = loaded.PlayEffect3D(effect, Scene::TypeAmbient, System::Time(), Vector3(1, 2, 3));
        ASSERT_NE(0u, started);
        EXPECT_GT(started, held) << "start " << i;
        loaded.StopEffect3D(started);
    }
}

TEST_F(AudioSceneTest, DamagedSavedScenesAreRefused)
{
    Bytes typed = FreeRecord();
    typed[12] = 5;
    Bytes emitters = FreeRecord();
    // The lowest byte of the emitter count, the record's last field: it now claims 64 emitters,
    // with only the five paused flags behind it.
    emitters[emitters.size() - 4] = 0x40;
    const struct
    {
        const char* what;
        Bytes block;
        bool loads;
    } cases[] = {
        {"fewer records", SceneBlock(1, FreeRecord()), true},
        {"no records", SceneBlock(0, Bytes()), true},
        {"too many records", SceneBlock(4097, FreeRecord()), false},
        {"negative count", SceneBlock(-1, Bytes()), false},
        {"type 5", SceneBlock(1, typed), false},
        {"emitters beyond the block", SceneBlock(1, emitters), false},
        {"count beyond the block", SceneBlock(3, FreeRecord()), false},
    };
    for (const auto& c : cases)
    {
        Scene loaded;
        EXPECT_EQ(c.loads, LoadScene(loaded, c.block)) << c.what;
        // Holds for every case: a refused load must leave the slot empty, and the record in those
        // that load is free, with handle 0.
        EXPECT_EQ(0, loaded.GetEffect3D(0).handle) << c.what;
    }

    // Damaged copies of a real save load whole or not at all.
    auto effect = Effect(L"Sound/A.sfx", {0.0f}, 10.0f);
    const uint32_t handle = scene->PlayEffect3D(effect, Scene::TypeEffect, System::Time(), Vector3(1, 2, 3));
    scene->AddEmitter(handle, Vector3(1, 1, 1), 1.0f);
    const Bytes saved = SavedScene(*scene);
    Mutations::Damage damage(11, 20);
    for (int round = 0; round < 40; ++round)
    {
        const Bytes bytes = damage.Copy(saved, round);
        Scene loaded;
        // A copy that still loads is not checked further, since a changed position or volume can
        // be a valid value. A refused one must leave no trace of the effect, even when the damage
        // comes after its record.
        if (!LoadScene(loaded, bytes))
        {
            EXPECT_EQ(0u, loaded.FindEffect3D(effect));
        }
    }
}
