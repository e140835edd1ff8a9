// The audio scene's update with every record in use: 256 2-D and 4,096 3-D effects of looping sounds around the
// listener, played on the tests' recording XAudio2 engine (its 64 channels all taken), against the main loop's fixed
// step of 1/60 s. The goal: an update takes at most 1 % of the step (ratio at least 100).
#include "BenchComparison.h"

#include "audio/Device.h"
#include "audio/Scene.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundEffect.h"
#include "engine/audio/RecordingXAudio2.h"
#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "resource-writer/SoundResourceWriter.h"
#include "system/Random.h"

#include <cstdio>
#include <cstdlib>

namespace
{
    constexpr int64_t AudioBenchStepTicks = 16666;

    // Reads a block the resource writer wrote into a resource.
    template <typename Write, typename Description>
    bool ReadWritten(Object::External& resource, Write write, const Description& description)
    {
        IO::MemoryStream written;
        written.Create(1 << 16);
        write(written, description);
        IO::MemoryStream reading;
        reading.Open(written.GetData(), static_cast<int32_t>(written.GetCurrentPos()));
        return resource.Serialize(reading);
    }
}

int RunBenchmark(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;

    // A looping tone, cached under a path of its own, and two effects that play it in two rows.
    Collection::Array<uint8_t> samples;
    samples.SetCount(2204, 0);
    auto* buffer = new Audio::SoundBuffer();
    ResourceWriter::SoundBufferDescription tone =
        ResourceWriter::PcmSound(ResourceWriter::PcmFormat(1, 22050, 16), samples, true);
    if (!ReadWritten(*buffer, &ResourceWriter::WriteSoundBufferData, tone))
        return 1;
    buffer->SetPath(System::Filename(L"Bench\\Tone.snd:resource"));
    Object::ExternalFactory::Get()->Add(buffer);
    ResourceWriter::SoundEffectDescription description;
    description.radius = 40.0f;
    description.innerRadius = 5.0f;
    for (float start : {0.0f, 0.5f})
    {
        ResourceWriter::SoundRowDescription row;
        row.startTime = start;
        ResourceWriter::SoundAlternativeDescription alternative;
        alternative.buffer = System::Filename(L"Bench\\Tone.snd:resource");
        alternative.pitchMinimum = -1.0f;
        alternative.pitchMaximum = 1.0f;
        row.alternatives.Add(alternative);
        description.rows.Add(row);
    }
    Audio::SoundEffect effect;
    if (!ReadWritten(effect, &ResourceWriter::WriteSoundEffectData, description) || effect.GetSoundCount() != 2)
        return 1;

    Audio::Device* engineDevice = Audio::Device::Get();
    AudioRecording::RecordingEngine recording;
    {
        Audio::Device device;
        Audio::DeviceTestAccess::StartWith(device, &recording);

        Audio::Scene scene;
        System::Random random(3);
        const Object::ExternalPtr<Audio::SoundEffect> played(&effect);
        for (int i = 0; i < Audio::Scene::Effect3DCount; ++i)
        {
            const float x = static_cast<float>(i % 64) - 32.0f;
            const float y = static_cast<float>(i / 64) - 32.0f;
            const uint32_t handle =
                scene.PlayEffect3D(played, Audio::Scene::TypeAmbient, System::Time(), Math::Vector3(x, y, 0.0f));
            if (i % 8 == 0)
                scene.AddEmitter(handle, Math::Vector3(x, y, 2.0f), 0.5f);
        }
        const Math::Vector3 listener(0.0f, 0.0f, 10.0f);
        // The first update gives every record it can its 2-D part; the rest stay placed.
        scene.Update(System::Time(AudioBenchStepTicks), System::Time(), random, listener, 0.0f);
        int used = 0;
        for (int i = 0; i < Audio::Scene::EffectCount; ++i)
            used += scene.GetEffect(i).effect.IsValid() ? 1 : 0;
        std::printf("2-D effects in use: %d of %d\n", used, Audio::Scene::EffectCount);

        Bench::Comparison("Scene::Update, 256 2-D and 4096 3-D effects (goal: ratio >= 100)",
                          Bench::Unit::MicrosecondsPer(1))
            .Engine([&] {
                const double begin = Bench::Now();
                scene.Update(System::Time(AudioBenchStepTicks), System::Time(), random, listener, 0.0f);
                const double seconds = Bench::Now() - begin;
                Bench::Consume(scene.GetEffect(0).elapsed.AsTicks());
                return seconds;
            })
            .Reference("the 1/60 s step", [] { return 1.0 / 60.0; })
            .Run(rounds);

        scene.StopAll();
        device.Shutdown();
    }
    Audio::DeviceTestAccess::SetSingleton(engineDevice);
    return 0;
}
