/*
 * Runs a fixed table of channels over XAudio2 source voices. Play claims a free record and starts
 * a voice for it; the record stays taken until FreeChannel destroys the voice, blanks the record
 * and calls the completion, which is where Stop, Update, OnSoundBufferDeleted and Shutdown all
 * lead. A channel index names a pair of records, the AudioChannel the caller sees and the
 * PlatformChannel with the voice. A null engine pointer is the silent state, in which no voice is
 * made. A streamed buffer's voice is also used by the music stream, so it is destroyed under the
 * stream's lock.
 */
#include "audio/Device.h"

#include "audio/SoundBuffer.h"
#include "audio/Stream.h"
#include "audio/private/PlatformChannel.h"
#include "audio/private/XAudio2.h"
#include "math/Exponential.h"

namespace Audio
{
    namespace
    {
        constexpr float DeviceSemitonesPerOctave = 12.0f;
        constexpr uint32_t DeviceBitsPerByte = 8;
        constexpr UINT32 DevicePacketEntrySize = sizeof(UINT32);

        // The decoded byte position of an offset into a buffer: the offset modulo the buffer's length (0 for a
        // buffer of no length and for offsets before its start), in seconds, times the decoded byte rate.
        uint32_t DecodedBytePosition(const SoundBuffer& buffer, const System::Time& offset)
        {
            const int64_t length = System::Time(buffer.GetLengthSeconds()).AsTicks();
            if (length <= 0 || offset.AsTicks() <= 0)
                return 0;
            // The modulo is taken in whole ticks, before the change to float, so a long offset
            // loses no precision to it. A 10 s buffer at 176400 bytes per second and an offset of
            // 23 s give 3 s, so byte 529200.
            const float seconds = System::Time(offset.AsTicks() % length).AsSeconds();
            const float position = seconds * static_cast<float>(buffer.GetDecodedByteRate());
            return position > 0.0f ? static_cast<uint32_t>(position) : 0;
        }

        // Where a voice begins playing a buffer that is not streamed, in samples (the voice's unit). PCM: the whole
        // samples before the position. With a packet table (xWMA): the decoded bytes before the first packet whose
        // end lies beyond the position, as samples; 0 when no packet does.
        UINT32 PlayBeginSamples(const SoundBuffer& buffer, uint32_t position)
        {
            const WaveFormat& format = buffer.Format();
            // The size of one sample across all channels: 2 channels of 16 bits make 4 bytes.
            const uint32_t sampleBytes = static_cast<uint32_t>(format.channels) * format.bitsPerSample /
                                         DeviceBitsPerByte;
            if (sampleBytes == 0)
                return 0;
            // Without a packet table a position can be turned into samples for PCM alone; other
            // formats begin at 0.
            if (buffer.GetWMALength() == 0)
                return format.formatTag == WaveFormat::Pcm ? position / sampleBytes : 0;
            const int32_t packets = buffer.GetWMALength() / static_cast<int32_t>(DevicePacketEntrySize);
            const uint32_t* table = buffer.GetWMAData();
            for (int32_t k = 0; k < packets; ++k)
            {
                // The entries are running totals of decoded bytes, so the one before is where
                // packet k begins. With the table 4096, 8192, 12288, position 5000 and 4-byte
                // samples, k is 1 and the voice begins at 4096 / 4 = sample 1024.
                if (table[k] > position)
                    return k > 0 ? table[k - 1] / sampleBytes : 0;
            }
            return 0;
        }
    }

    Device* Device::_singleton = nullptr;

    Device::Device() : _engine(nullptr), _masteringVoice(nullptr), _platformChannels(nullptr), _stream(nullptr)
    {
        PlatformConstruct();
        _singleton = this;
    }

    Device::~Device()
    {
        PlatformDestruct();
        if (_singleton == this)
            _singleton = nullptr;
    }

    bool Device::Startup() { return PlatformStartup(); }

    void Device::Shutdown()
    {
        // The stream uses a channel's voice: it ends before any voice goes.
        _stream->StopAndWait();
        // This must come before PlatformShutdown, which clears the engine pointer: without it
        // FreeChannelPlatform would leave the voices alone.
        for (int32_t i = 0; i < ChannelCount; ++i)
        {
            if (_channels[i].IsInUse())
            {
                StopPlatform(i);
                FreeChannel(i);
            }
        }
        PlatformShutdown();
    }

    Device::PlatformChannel* Device::GetPlatformChannel(int32_t index) { return &_platformChannels[index]; }

    Device::AudioChannel* Device::Play(Object::ExternalPtr<SoundBuffer> buffer, const System::Time& offset,
                                       float volume, float pitch, float spare, CompletionFunction function,
                                       void* data, unsigned id)
    {
        if (buffer.IsNull())
            return nullptr;
        const int32_t index = FindFreeChannel();
        if (index < 0)
            return nullptr;
        // The channel is taken before its voice starts: the voice's end may be reported at once.
        AudioChannel& channel = _channels[index];
        channel.buffer = buffer;
        channel.function = function;
        channel.data = data;
        channel.id = id;
        channel.flags.store(AudioChannel::InUse);
        // A failed start is undone by hand and not through FreeChannel, which would call the
        // completion for a sound the caller was never given.
        if (!PlayPlatform(index, *buffer, offset, volume, pitch, spare))
        {
            channel.flags.store(0);
            channel.buffer = Object::ExternalPtr<SoundBuffer>();
            channel.function = nullptr;
            channel.data = nullptr;
            channel.id = 0;
            return nullptr;
        }
        return &channel;
    }

    void Device::Stop(AudioChannel* channel)
    {
        if (channel == nullptr || !channel->IsInUse())
            return;
        // The index comes from the pointer's place in the table, so the channel must be one of
        // this device's own.
        const int32_t index = static_cast<int32_t>(channel - _channels);
        StopPlatform(index);
        FreeChannel(index);
    }

    void Device::SetChannelVolume(AudioChannel* channel, float volume)
    {
        if (channel != nullptr)
            SetVolumePlatform(static_cast<int32_t>(channel - _channels), volume);
    }

    void Device::Update(const System::Time&)
    {
        for (int32_t i = 0; i < ChannelCount; ++i)
        {
            // Both bits are needed: a channel still playing has InUse alone and a free one has 0.
            // A sound that a completion starts during this loop begins with InUse alone as well,
            // so it is not taken for a finished one.
            if ((_channels[i].flags.load() & (AudioChannel::InUse | AudioChannel::Finished)) ==
                (AudioChannel::InUse | AudioChannel::Finished))
                FreeChannel(i);
        }
    }

    void Device::OnSoundBufferDeleted(const SoundBuffer* buffer)
    {
        for (int32_t i = 0; i < ChannelCount; ++i)
        {
            // FreeChannel destroys the voice, and XAudio2's DestroyVoice waits until its
            // processing thread is done with it. Nothing reads the buffer's samples once this loop
            // is over.
            if (_channels[i].IsInUse() && _channels[i].buffer.Get() == buffer)
                FreeChannel(i);
        }
    }

    int32_t Device::FindFreeChannel() const
    {
        for (int32_t i = 0; i < ChannelCount; ++i)
        {
            if (!_channels[i].IsInUse())
                return i;
        }
        return -1;
    }

    void Device::FreeChannel(int32_t index)
    {
        // The voice goes first, while the record still refers to the buffer: XAudio2 plays from
        // the submitted memory and keeps no copy of it.
        FreeChannelPlatform(index);
        // The record is clear before the completion runs, which may start a sound on this very channel.
        AudioChannel& channel = _channels[index];
        const CompletionFunction function = channel.function;
        void* const data = channel.data;
        const uint32_t id = channel.id;
        channel.buffer = Object::ExternalPtr<SoundBuffer>();
        channel.function = nullptr;
        channel.data = nullptr;
        channel.id = 0;
        channel.flags.store(0);
        // The record is blank by now, so the receiver has to tell the sound by data and id, not by
        // the channel's fields.
        if (function != nullptr)
            function(&channel, data, id);
    }

    void Device::PlatformConstruct()
    {
        _stream = new Stream();
        _platformChannels = new PlatformChannel[ChannelCount];
        // Record i of one table belongs to record i of the other for the device's whole life.
        for (int32_t i = 0; i < ChannelCount; ++i)
            _platformChannels[i].channel = &_channels[i];
    }

    void Device::PlatformDestruct()
    {
        delete _stream;
        _stream = nullptr;
        delete[] _platformChannels;
        _platformChannels = nullptr;
    }

    bool Device::PlatformStartup()
    {
        IXAudio2* engine = nullptr;
        // COM must already be initialised on this thread. If it is not, or the XAudio2 class is
        // not registered, the call fails and the null engine leads to the silent state.
        if (FAILED(CoCreateInstance(XAudio2::ClassId, nullptr, CLSCTX_INPROC_SERVER, XAudio2::InterfaceId,
                                    reinterpret_cast<void**>(&engine))))
            engine = nullptr;
        return PlatformStartupWith(engine);
    }

    bool Device::PlatformStartupWith(IXAudio2* engine)
    {
        if (engine == nullptr)
            return true;
        // Without an output device, making a mastering voice is not safe: the device stays silent instead.
        UINT32 devices = 0;
        // The order counts: an engine made through COM has to be initialised before it can be
        // asked for its devices.
        if (FAILED(engine->Initialize(0, XAudio2::DefaultProcessor)) || FAILED(engine->GetDeviceCount(&devices)) ||
            devices == 0)
        {
            engine->Release();
            return true;
        }
        IXAudio2MasteringVoice* mastering = nullptr;
        if (FAILED(engine->CreateMasteringVoice(&mastering, XAudio2::DefaultChannels, XAudio2::DefaultSampleRate, 0,
                                                0, nullptr)) ||
            mastering == nullptr)
        {
            engine->Release();
            return true;
        }
        // The two members are set together, after nothing can fail any more. A non-null engine
        // therefore implies a mastering voice, and the other methods test the engine alone.
        _engine = engine;
        _masteringVoice = mastering;
        return true;
    }

    void Device::PlatformShutdown()
    {
        // XAudio2 does not destroy a mastering voice while source voices still send to it, so the
        // channels have to be freed before this.
        if (_masteringVoice != nullptr)
            _masteringVoice->DestroyVoice();
        _masteringVoice = nullptr;
        if (_engine != nullptr)
            _engine->Release();
        _engine = nullptr;
    }

    bool Device::PlayPlatform(int32_t index, const SoundBuffer& buffer, const System::Time& offset, float volume,
                              float pitch, float)
    {
        if (_engine == nullptr)
            return false;
        PlatformChannel& platform = _platformChannels[index];
        IXAudio2SourceVoice* voice = nullptr;
        // The platform record is passed as the voice's callback and must outlive the voice. The
        // cast needs WaveFormat to have the memory layout of WAVEFORMATEX. The highest ratio is
        // fixed here, at creation, which is why the pitch is clamped to the same constant below.
        if (FAILED(_engine->CreateSourceVoice(&voice, reinterpret_cast<const WAVEFORMATEX*>(&buffer.Format()), 0,
                                              XAudio2::MaxFrequencyRatio, &platform, nullptr, nullptr)) ||
            voice == nullptr)
            return false;
        // Stored at once, because the failure path below destroys the voice through this record.
        platform.voice = voice;

        bool started = true;
        if (!buffer.IsStreamed())
        {
            XAUDIO2_BUFFER submitted = {};
            // Tells XAudio2 that no buffer follows, so that the end of this one counts as the end
            // of the sound.
            submitted.Flags = XAudio2::EndOfStream;
            submitted.AudioBytes = static_cast<UINT32>(buffer.GetLength());
            submitted.pAudioData = buffer.GetData();
            submitted.PlayBegin = PlayBeginSamples(buffer, DecodedBytePosition(buffer, offset));
            // The loop region stays zero, which means the whole buffer: PlayBegin shifts the first
            // pass, and later passes start at sample 0.
            submitted.LoopCount = buffer.IsLooping() ? XAudio2::LoopInfinite : 0;
            XAUDIO2_BUFFER_WMA packets = {};
            packets.pDecodedPacketCumulativeBytes = buffer.GetWMAData();
            packets.PacketCount = static_cast<UINT32>(buffer.GetWMALength()) / DevicePacketEntrySize;
            // XAudio2 needs the packet table for xWMA data; a buffer without one passes null.
            started = SUCCEEDED(voice->SubmitSourceBuffer(&submitted, packets.PacketCount > 0 ? &packets : nullptr));
        }
        // A streamed channel's voice is fed by the stream from here on; the event marks the channel as fed.
        if (started && buffer.IsStreamed())
        {
            _stream->Lock();
            platform.event = _stream->GetBufferEndEvent();
            _stream->Unlock();
        }
        // Twelve semitones double the frequency: pitch 12 gives 2, 0 gives 1 and -12 gives 0.5. A
        // pitch of 24 would give 4 and is cut to the maximum.
        float ratio = Math::Exponential::Pow(2.0f, pitch / DeviceSemitonesPerOctave);
        ratio = ratio > XAudio2::MaxFrequencyRatio   ? XAudio2::MaxFrequencyRatio
                : ratio < XAudio2::MinFrequencyRatio ? XAudio2::MinFrequencyRatio
                                                     : ratio;
        // Volume and pitch are set before Start, so the first samples already have them. The first
        // failing call skips the rest.
        started = started && SUCCEEDED(voice->SetVolume(volume, XAudio2::CommitNow)) &&
                  SUCCEEDED(voice->SetFrequencyRatio(ratio, XAudio2::CommitNow)) &&
                  SUCCEEDED(voice->Start(0, XAudio2::CommitNow));
        if (!started)
        {
            // The event may already be set here, in which case the destruction takes the stream's
            // lock like any other.
            DestroyVoicePlatform(platform);
            return false;
        }
        // The feed begins last, once the voice is running and no step is left that could fail and
        // destroy it.
        if (buffer.IsStreamed())
            _stream->Play(index, static_cast<int32_t>(DecodedBytePosition(buffer, offset)));
        return true;
    }

    void Device::StopPlatform(int32_t index)
    {
        if (_engine == nullptr)
            return;
        if (IXAudio2SourceVoice* voice = _platformChannels[index].voice)
            voice->Stop(0, XAudio2::CommitNow);
        // An atomic OR, because XAudio2's thread may change the same flags at this moment; InUse
        // stays set until FreeChannel clears the record.
        _channels[index].flags.fetch_or(AudioChannel::Finished);
    }

    void Device::FreeChannelPlatform(int32_t index)
    {
        PlatformChannel& platform = _platformChannels[index];
        if (_engine == nullptr || platform.voice == nullptr)
            return;
        DestroyVoicePlatform(platform);
    }

    void Device::DestroyVoicePlatform(PlatformChannel& platform)
    {
        // The stream checks a fed channel's voice under its lock: it is never used once destroyed.
        const bool fed = platform.event != nullptr;
        // Noted before the event is cleared below, since the unlocking afterwards depends on it
        // too. The lock is let go before the event is signalled, so a woken feed can take it
        // straight away.
        if (fed)
            _stream->Lock();
        platform.voice->DestroyVoice();
        platform.voice = nullptr;
        platform.event = nullptr;
        if (fed)
        {
            _stream->Unlock();
            // A feed waiting for the voice's next buffer end looks again and finds the voice gone.
            SetEvent(_stream->GetBufferEndEvent());
        }
    }

    void Device::SetVolumePlatform(int32_t index, float volume)
    {
        if (_engine == nullptr)
            return;
        if (IXAudio2SourceVoice* voice = _platformChannels[index].voice)
            voice->SetVolume(volume, XAudio2::CommitNow);
    }
}
