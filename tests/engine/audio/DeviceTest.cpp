/*
 * Tests how sounds pass through the audio device's channels and how volumes are read from and
 * stored in the settings. Most tests run the device on an engine that records its voices: Play
 * takes a free channel and starts a voice, and the end of a sound reaches the test through a
 * callback that appends to one shared list of completions. Others use a device without output, the
 * engine's own device on XAudio2, or Configuration objects of their own.
 */
#include "engine/audio/AudioFixture.h"
#include "engine/audio/RecordingXAudio2.h"

#include "audio/Configuration.h"
#include "io/Persistence.h"

#include <gtest/gtest.h>

#include <vector>

using Audio::Device;
using AudioRecording::RecordingVoice;

namespace
{
    // An audio device on a recording engine, the audio singleton for the length of a test (the engine's own device
    // comes back afterwards).
    class RecordingDevice : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The singleton must be read before the new device takes its place, or TearDown could
            // not put it back.
            previous = Audio::Device::Get();
            device = std::make_unique<Audio::Device>();
            Audio::DeviceTestAccess::StartWith(*device, &engine);
        }

        void TearDown() override
        {
            // Shutdown must bear a second call, because one test has already shut the device down
            // by the time this runs. The singleton goes back last, once the device is destroyed.
            device->Shutdown();
            device.reset();
            Audio::DeviceTestAccess::SetSingleton(previous);
        }

        AudioRecording::RecordingEngine engine;
        std::unique_ptr<Audio::Device> device;
        Audio::Device* previous = nullptr;
    };

    // The completions a test saw, in order.
    struct Completion
    {
        Device::AudioChannel* channel;
        void* data;
        unsigned id;
    };
    // Kept at namespace scope because the callback is a plain function with no fixture to write
    // to.
    std::vector<Completion> completions;

    void Record(Device::AudioChannel* channel, void* data, unsigned id) { completions.push_back({channel, data, id}); }

    class AudioDeviceTest : public RecordingDevice
    {
    protected:
        void SetUp() override
        {
            RecordingDevice::SetUp();
            completions.clear();
            ASSERT_TRUE(AudioFixture::ReadBuffer(tone, AudioFixture::BufferBlock(AudioFixture::Tone())));
            ASSERT_TRUE(AudioFixture::ReadBuffer(loop, AudioFixture::BufferBlock(AudioFixture::Tone(true))));
        }

        void TearDown() override
        {
            // The order matters: shutting down completes the sounds still playing, which adds to
            // the list, so it is cleared afterwards.
            RecordingDevice::TearDown();
            completions.clear();
        }

        Device::AudioChannel* Play(Audio::SoundBuffer& buffer, unsigned id = 7, float pitch = 0.0f,
                                   System::Time offset = System::Time())
        {
            return device->Play(Object::ExternalPtr<Audio::SoundBuffer>(&buffer), offset, 0.5f, pitch, 0.0f, &Record,
                                &marker, id);
        }

        Audio::SoundBuffer tone;
        Audio::SoundBuffer loop;
        int marker = 0;
    };
}

TEST_F(AudioDeviceTest, PlayHandsTheWholeBufferToAStartedVoice)
{
    ASSERT_TRUE(device->CanPlay());
    Device::AudioChannel* channel = Play(tone);
    ASSERT_EQ(device->GetChannel(0), channel);
    EXPECT_TRUE(channel->IsInUse());
    EXPECT_EQ(&tone, channel->buffer.Get());

    RecordingVoice* voice = engine.Last();
    ASSERT_NE(nullptr, voice);
    EXPECT_EQ(0, std::memcmp(&tone.Format(), &voice->format, sizeof(Audio::WaveFormat)));
    EXPECT_EQ(2.0f, voice->maxFrequencyRatio);
    ASSERT_EQ(1u, voice->submitted.size());
    const XAUDIO2_BUFFER& submitted = voice->submitted[0];
    EXPECT_EQ(0x40u, submitted.Flags);
    EXPECT_EQ(static_cast<UINT32>(AudioFixture::ToneSamples * 2), submitted.AudioBytes);
    // The voice gets the buffer's own memory and not a copy, so the buffer must keep its data for
    // as long as the voice plays.
    EXPECT_EQ(tone.GetData(), submitted.pAudioData);
    EXPECT_EQ(0u, submitted.PlayBegin);
    EXPECT_EQ(0u, submitted.PlayLength);
    EXPECT_EQ(0u, submitted.LoopCount);
    EXPECT_EQ(0u, voice->packetCount);
    EXPECT_EQ(0.5f, voice->volume);
    EXPECT_EQ(1.0f, voice->ratio);
    EXPECT_TRUE(voice->started);

    device->SetChannelVolume(channel, 0.25f);
    EXPECT_EQ(0.25f, voice->volume);
}

TEST_F(AudioDeviceTest, PitchIsSemitonesUpToAnOctave)
{
    // The ratio is 2 to the power of pitch / 12, so 12 gives 2 and -12 gives 0.5. Upwards it stops
    // at the voice's maximum of 2, where pitch 24 would give 4. Downwards -24 is not cut and gives
    // 0.25.
    const struct
    {
        float pitch;
        float ratio;
    } cases[] = {{0.0f, 1.0f}, {12.0f, 2.0f}, {-12.0f, 0.5f}, {24.0f, 2.0f}, {-24.0f, 0.25f}};
    for (const auto& c : cases)
    {
        Device::AudioChannel* channel = Play(tone, 1, c.pitch);
        ASSERT_NE(nullptr, channel);
        EXPECT_FLOAT_EQ(c.ratio, engine.Last()->ratio) << c.pitch;
        device->Stop(channel);
    }
    // voices[1] belongs to the second row, pitch 12. A full octave has to be exactly 2, not just
    // close to it.
    EXPECT_EQ(2.0f, engine.voices[1]->ratio);
}

// The offset is taken modulo the buffer's length and given to the voice in whole samples.
TEST_F(AudioDeviceTest, OffsetsStartInsideTheBuffer)
{
    // Ticks are microseconds. The tone's 1102 samples at 22050 a second last 49977 whole ticks, so
    // 75000 leaves 25023, which is 551.76 samples, cut to 551. Tick 49976 still gives sample 1101,
    // while 49977 wraps to 0. The negative offset starts at 0.
    const struct
    {
        int64_t ticks;
        UINT32 sample;
    } cases[] = {{0, 0}, {25000, 551}, {75000, 551}, {-10000, 0}, {49976, 1101}, {49977, 0}};
    for (const auto& c : cases)
    {
        Device::AudioChannel* channel = Play(tone, 1, 0.0f, System::Time(c.ticks));
        ASSERT_NE(nullptr, channel);
        EXPECT_EQ(c.sample, engine.Last()->submitted[0].PlayBegin) << c.ticks;
        device->Stop(channel);
    }
}

TEST_F(AudioDeviceTest, ChannelsCompleteOnceOnTheMainThread)
{
    // The engine's voices 0, 1 and 2 belong to these three sounds, in the order they are started.
    Device::AudioChannel* ended = Play(tone, 1);
    Device::AudioChannel* stopped = Play(tone, 2);
    Device::AudioChannel* looping = Play(loop, 3);
    ASSERT_NE(nullptr, looping);
    // In XAudio2 a loop count of 255 means looping without end.
    EXPECT_EQ(255u, engine.voices[2]->submitted[0].LoopCount);

    // Stop completes before it returns.
    device->Stop(stopped);
    ASSERT_EQ(1u, completions.size());
    EXPECT_EQ(stopped, completions[0].channel);
    EXPECT_EQ(&marker, completions[0].data);
    EXPECT_EQ(2u, completions[0].id);
    EXPECT_TRUE(engine.voices[1]->stopped);
    EXPECT_TRUE(engine.voices[1]->destroyed);
    EXPECT_FALSE(stopped->IsInUse());
    EXPECT_TRUE(stopped->buffer.IsNull());
    device->Stop(stopped);
    EXPECT_EQ(1u, completions.size());

    // A sound that ends by itself completes in the next update, not before.
    engine.voices[0]->Finish();
    EXPECT_EQ(1u, completions.size());
    // The channel stays in use until the update, so no other sound can take it before its
    // completion has run.
    EXPECT_TRUE(ended->IsInUse());
    device->Update(System::Time(int64_t(16666)));
    ASSERT_EQ(2u, completions.size());
    EXPECT_EQ(ended, completions[1].channel);
    EXPECT_EQ(1u, completions[1].id);
    EXPECT_TRUE(engine.voices[0]->destroyed);
    EXPECT_FALSE(ended->IsInUse());

    // The looping sound plays on.
    for (int i = 0; i < 3; ++i)
        device->Update(System::Time(int64_t(16666)));
    EXPECT_EQ(2u, completions.size());
    EXPECT_TRUE(looping->IsInUse());
    EXPECT_FALSE(engine.voices[2]->destroyed);
}

TEST_F(AudioDeviceTest, ASixtyFifthSoundFindsNoChannel)
{
    for (int i = 0; i < Device::ChannelCount; ++i)
        ASSERT_EQ(device->GetChannel(i), Play(tone, i));
    EXPECT_EQ(nullptr, Play(tone, 64));
    // Still 64 voices: the refused sound made none, and no playing sound was stopped to make room
    // for it.
    EXPECT_EQ(64u, engine.voices.size());
    EXPECT_EQ(64u, engine.LiveVoices().size());
    for (const auto& voice : engine.voices)
        EXPECT_FALSE(voice->stopped);
    EXPECT_TRUE(completions.empty());

    // A freed channel is the first one taken again.
    device->Stop(device->GetChannel(5));
    EXPECT_EQ(device->GetChannel(5), Play(tone, 65));
}

TEST_F(AudioDeviceTest, AVoiceThatCannotBeMadeLeavesTheChannelFree)
{
    engine.refuseVoices = true;
    // A refused voice must leave no trace: Play returns null, the channel holds no buffer, and no
    // completion is reported for a sound that never started.
    EXPECT_EQ(nullptr, Play(tone));
    EXPECT_FALSE(device->GetChannel(0)->IsInUse());
    EXPECT_TRUE(device->GetChannel(0)->buffer.IsNull());
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(nullptr, device->Play(Object::ExternalPtr<Audio::SoundBuffer>(), System::Time(), 1.0f, 0.0f, 0.0f,
                                    &Record, nullptr, 0));
}

TEST_F(AudioDeviceTest, DeletingAPlayingBufferEndsItsChannels)
{
    auto* doomed = new Audio::SoundBuffer();
    ASSERT_TRUE(AudioFixture::ReadBuffer(*doomed, AudioFixture::BufferBlock(AudioFixture::Tone())));
    Play(*doomed, 1);
    Play(tone, 2);
    Play(*doomed, 3);
    // Deleting the buffer must end its channels, since their voices read its memory. Channels 0
    // and 2 complete in that order, while channel 1 plays another buffer and goes on.
    delete doomed;
    ASSERT_EQ(2u, completions.size());
    EXPECT_EQ(1u, completions[0].id);
    EXPECT_EQ(3u, completions[1].id);
    EXPECT_TRUE(engine.voices[0]->destroyed);
    EXPECT_FALSE(engine.voices[1]->destroyed);
    EXPECT_TRUE(engine.voices[2]->destroyed);
    EXPECT_TRUE(device->GetChannel(1)->IsInUse());

    // Reading new data into a playing buffer ends its channels before the old data goes.
    ASSERT_TRUE(AudioFixture::ReadBuffer(tone, AudioFixture::BufferBlock(AudioFixture::Tone())));
    EXPECT_EQ(3u, completions.size());
    EXPECT_TRUE(engine.voices[1]->destroyed);
}

TEST_F(AudioDeviceTest, ShutdownLetsEveryVoiceGoBeforeTheEngine)
{
    Play(tone, 1);
    Play(loop, 2);
    engine.events.clear();
    device->Shutdown();
    EXPECT_EQ(2u, completions.size());
    // XAudio2 cannot destroy a mastering voice while source voices still send to it, so the
    // sources go first, and the engine is released after all its voices.
    EXPECT_EQ((std::vector<std::string>{"destroy source", "destroy source", "destroy mastering", "release engine"}),
              engine.events);
    EXPECT_FALSE(device->CanPlay());
    EXPECT_EQ(nullptr, Play(tone));
}

// Without an output device no mastering voice is made and the device stays silent.
TEST(AudioDeviceSilentTest, NoOutputDeviceMeansSilence)
{
    AudioRecording::RecordingEngine engine;
    engine.deviceCount = 0;
    Device* previous = Device::Get();
    {
        Device device;
        // Having no output is not an error, so starting still succeeds. The zero reference count
        // below shows that the device keeps no hold on the engine.
        EXPECT_TRUE(Audio::DeviceTestAccess::StartWith(device, &engine));
        EXPECT_FALSE(device.CanPlay());
        EXPECT_EQ(nullptr, engine.mastering);
        EXPECT_EQ(0u, engine.references);
        Audio::SoundBuffer tone;
        ASSERT_TRUE(AudioFixture::ReadBuffer(tone, AudioFixture::BufferBlock(AudioFixture::Tone())));
        EXPECT_EQ(nullptr, device.Play(Object::ExternalPtr<Audio::SoundBuffer>(&tone), System::Time(), 1.0f, 0.0f,
                                       0.0f, &Record, nullptr, 0));
        EXPECT_TRUE(engine.voices.empty());
        device.SetChannelVolume(device.GetChannel(0), 0.5f);
        device.Stop(device.GetChannel(0));
        device.Update(System::Time(int64_t(16666)));
        device.Shutdown();
    }
    Audio::DeviceTestAccess::SetSingleton(previous);
}

// The engine's own device runs on XAudio2 with the null sound device, and plays a short tone to its end.
TEST(AudioDeviceXAudio2Test, TheEnginesDevicePlaysAToneToItsEnd)
{
    Device* device = Device::Get();
    ASSERT_NE(nullptr, device);
    ASSERT_TRUE(device->CanPlay());
    Audio::SoundBuffer tone;
    ASSERT_TRUE(AudioFixture::ReadBuffer(tone, AudioFixture::BufferBlock(AudioFixture::Tone())));
    completions.clear();
    Device::AudioChannel* channel = device->Play(Object::ExternalPtr<Audio::SoundBuffer>(&tone), System::Time(),
                                                 0.5f, 0.0f, 0.0f, &Record, nullptr, 42);
    ASSERT_NE(nullptr, channel);
    // XAudio2 marks the channel finished on its own thread; the completion runs in an update.
    const ULONGLONG deadline = GetTickCount64() + 10000;
    // The deadline is ten seconds away. If the sound never ends, the loop gives up and the ASSERT
    // after it fails, so the test does not hang.
    while (completions.empty() && GetTickCount64() < deadline)
    {
        device->Update(System::Time(int64_t(16666)));
        if (completions.empty())
            SwitchToThread();
    }
    ASSERT_EQ(1u, completions.size());
    EXPECT_EQ(42u, completions[0].id);
    EXPECT_FALSE(channel->IsInUse());
    // This test has no fixture that would empty the shared list.
    completions.clear();
}

namespace
{
    // Configurations of the test's own; the engine's stays the singleton and the settings map is read back from the
    // registry afterwards.
    class AudioConfigurationTest : public testing::Test
    {
    protected:
        // Must run before a test constructs a Configuration, because a new one makes itself the
        // singleton.
        void SetUp() override { _engineConfiguration = Audio::Configuration::Get(); }
        void TearDown() override
        {
            // The test's own configurations were locals and are gone by now, so the singleton must
            // not be left pointing at them.
            Audio::Configuration::_singleton = _engineConfiguration;
            IO::Persistence::Get()->ReadSettings();
        }

        Audio::Configuration* _engineConfiguration = nullptr;
    };
}

TEST_F(AudioConfigurationTest, VolumesComeFromTheSettingsWithinRange)
{
    Audio::Configuration defaults;
    EXPECT_EQ(100, defaults.GetUIVolume());
    EXPECT_EQ(50, defaults.GetMusicVolume());
    EXPECT_EQ(100, defaults.GetAmbientVolume());
    EXPECT_EQ(100, defaults.GetEffectVolume());
    EXPECT_EQ(&defaults, Audio::Configuration::Get());

    IO::Persistence* settings = IO::Persistence::Get();
    ASSERT_NE(nullptr, settings);
    settings->Set(L"Audio", L"UIVolume", 40);
    settings->Set(L"Audio", L"MusicVolume", -5);
    settings->Set(L"Audio", L"EffectVolume", 250);
    // Startup, not the constructor, is what the values are checked after. It brings them into the
    // range 0 to 100: 40 stays, -5 becomes 0 and 250 becomes 100.
    Audio::Configuration read;
    // AmbientVolume may be stored by an earlier run: the read value counts, within range.
    ASSERT_TRUE(read.Startup());
    EXPECT_EQ(40, read.GetUIVolume());
    EXPECT_EQ(0, read.GetMusicVolume());
    EXPECT_EQ(100, read.GetEffectVolume());

    read.SetAmbientVolume(12);
    read.SetMusicVolume(77);
    // Shutdown comes before the lookups, which expect the settings to hold the volumes just set,
    // 12 and 77.
    read.Shutdown();
    int32_t stored = 0;
    EXPECT_TRUE(settings->Get(L"Audio", L"AmbientVolume", stored));
    EXPECT_EQ(12, stored);
    EXPECT_TRUE(settings->Get(L"Audio", L"MusicVolume", stored));
    EXPECT_EQ(77, stored);
}
