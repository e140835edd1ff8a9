#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/HeapAllocated.h"
#include "system/Time.h"

#include <atomic>
#include <cstdint>

struct IXAudio2;
struct IXAudio2MasteringVoice;

namespace Audio
{
    class SoundBuffer;
    class Stream;

    // Plays sound buffers on XAudio2 2.7: the engine object and its mastering voice, and a fixed table of 64 channels,
    // each playing one buffer on one source voice at a volume and a pitch. A channel that finishes or is stopped calls
    // the completion function its owner gave, always on the main thread: Stop and OnSoundBufferDeleted call it before
    // they return, and a sound that ends by itself completes in the next Update (once per fixed step).
    //
    // Without XAudio2, or with no audio device (where a mastering voice cannot be made), the device stays silent:
    // Startup still succeeds, Play gives null and volume calls do nothing. Streamed buffers are started without data
    // and handed to the device's one music stream, which feeds their voice (a new one ends the previous feed).
    //
    // Main thread only, but for the finished bit of a channel's flags, which XAudio2's own thread sets. The flags are
    // changed with atomic operations only.
    class QUENDLE_API Device : public System::HeapAllocated<8>
    {
    public:
        static constexpr int32_t ChannelCount = 64;

        struct AudioChannel;
        using CompletionFunction = void (*)(AudioChannel* channel, void* data, unsigned id);

        struct AudioChannel
        {
            static constexpr uint32_t InUse = 1;
            static constexpr uint32_t Finished = 2;

            std::atomic<uint32_t> flags{0};
            Object::ExternalPtr<SoundBuffer> buffer;  // null while free
            void* data = nullptr;
            uint32_t id = 0;
            CompletionFunction function = nullptr;  // may be null

            bool IsInUse() const { return (flags.load() & InUse) != 0; }
            bool IsFinished() const { return (flags.load() & Finished) != 0; }
        };

        // The XAudio2 half of a channel: its voice callback, its source voice (null when none), the channel it
        // belongs to, and an event signalled at every buffer end (null unless a stream feeds the channel).
        struct PlatformChannel;

        // Every channel free, no XAudio2; becomes the singleton.
        Device();
        // Releases the platform channels; Shutdown must have run. Stops being the singleton when it is the one.
        ~Device();
        Device(const Device&) = delete;
        Device& operator=(const Device&) = delete;

        static Device* Get() { return _singleton; }

        // Creates the XAudio2 engine and the mastering voice; silent when either cannot be made. Always true.
        bool Startup();
        // Ends the music stream's feed and waits for it, stops and frees every channel with its completion, then
        // destroys the mastering voice and the engine: no voice outlives its engine.
        void Shutdown();

        // Starts the buffer on the first free channel at the offset (taken modulo the buffer's length), the volume
        // and the pitch in semitones (the ratio 2^(pitch/12), at most 2); spare is not used. The channel keeps the
        // completion function, data and id. Null when no channel is free or the voice cannot be started.
        AudioChannel* Play(Object::ExternalPtr<SoundBuffer> buffer, const System::Time& offset, float volume,
                           float pitch, float spare, CompletionFunction function, void* data, unsigned id);
        // Stops the channel's voice, frees the channel and calls its completion before returning. Nothing for a
        // channel that is not in use.
        void Stop(AudioChannel* channel);
        // The source voice's volume, when the channel has a voice.
        void SetChannelVolume(AudioChannel* channel, float volume);
        // Frees every channel whose sound has ended and calls its completion. Run once per fixed step.
        void Update(const System::Time& step);
        // Frees every channel playing the buffer, with its completion (a buffer's destructor calls this).
        void OnSoundBufferDeleted(const SoundBuffer* buffer);

        // The records of a channel index (0 to 63).
        AudioChannel* GetChannel(int32_t index) { return &_channels[index]; }
        PlatformChannel* GetPlatformChannel(int32_t index);
        // True when XAudio2 and the mastering voice were made: the device can play.
        bool CanPlay() const { return _engine != nullptr; }
        // The music stream that feeds streamed buffers.
        Stream& GetStream() { return *_stream; }

    private:
        // The first channel not in use, -1 when none.
        int32_t FindFreeChannel() const;
        // Destroys the channel's voice, clears the channel and calls its completion.
        void FreeChannel(int32_t index);

        void PlatformConstruct();
        void PlatformDestruct();
        bool PlatformStartup();
        // Initialises the given engine (which the device now owns) and makes the mastering voice; on any failure
        // the engine is released and the device stays silent. Always true.
        bool PlatformStartupWith(IXAudio2* engine);
        void PlatformShutdown();
        bool PlayPlatform(int32_t index, const SoundBuffer& buffer, const System::Time& offset, float volume,
                          float pitch, float spare);
        void StopPlatform(int32_t index);
        void FreeChannelPlatform(int32_t index);
        // Destroys the channel's voice, under the stream's lock when the stream feeds the channel.
        void DestroyVoicePlatform(PlatformChannel& platform);
        void SetVolumePlatform(int32_t index, float volume);

        AudioChannel _channels[ChannelCount];
        IXAudio2* _engine;
        IXAudio2MasteringVoice* _masteringVoice;
        PlatformChannel* _platformChannels;  // ChannelCount records
        Stream* _stream;

        static Device* _singleton;

        friend class DeviceTestAccess;
    };
}
