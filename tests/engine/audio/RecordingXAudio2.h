#pragma once

// A recording XAudio2 engine for the audio device's tests, built on the engine's own declarations: it makes voices
// that log what the device asks of them (format, submitted buffer, volume, frequency ratio, start, stop, destruction)
// and finish when the test says, and it logs the order in which voices and the engine are let go. Also used by the
// audio scene's benchmark.
//
// For the music stream, a voice also keeps its submitted buffers queued until the test ends them one by one (the
// voice callback then hears of each end, as from XAudio2's thread), reports the queue in its state, and records each
// submission as a group: flags, packet table and the number written in each packet's first 4 bytes.

#include "audio/Device.h"
#include "audio/private/XAudio2.h"
#include "audio/SoundBuffer.h"

#include <chrono>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Audio
{
    // Reaches the device's private side: starting it on a given engine, and the singleton.
    class DeviceTestAccess
    {
    public:
        static bool StartWith(Device& device, IXAudio2* engine) { return device.PlatformStartupWith(engine); }
        static void SetSingleton(Device* device) { Device::_singleton = device; }
    };
}

namespace AudioRecording
{
    // Every voice method the device does not use: accepted and ignored.
    template <typename Interface>
    class QuietVoice : public Interface
    {
    public:
        void __stdcall GetVoiceDetails(XAUDIO2_VOICE_DETAILS*) override {}
        HRESULT __stdcall SetOutputVoices(const XAUDIO2_VOICE_SENDS*) override { return S_OK; }
        HRESULT __stdcall SetEffectChain(const XAUDIO2_EFFECT_CHAIN*) override { return S_OK; }
        HRESULT __stdcall EnableEffect(UINT32, UINT32) override { return S_OK; }
        HRESULT __stdcall DisableEffect(UINT32, UINT32) override { return S_OK; }
        void __stdcall GetEffectState(UINT32, BOOL*) override {}
        HRESULT __stdcall SetEffectParameters(UINT32, const void*, UINT32, UINT32) override { return S_OK; }
        HRESULT __stdcall GetEffectParameters(UINT32, void*, UINT32) override { return S_OK; }
        HRESULT __stdcall SetFilterParameters(const XAUDIO2_FILTER_PARAMETERS*, UINT32) override { return S_OK; }
        void __stdcall GetFilterParameters(XAUDIO2_FILTER_PARAMETERS*) override {}
        HRESULT __stdcall SetOutputFilterParameters(IXAudio2Voice*, const XAUDIO2_FILTER_PARAMETERS*, UINT32) override
        {
            return S_OK;
        }
        void __stdcall GetOutputFilterParameters(IXAudio2Voice*, XAUDIO2_FILTER_PARAMETERS*) override {}
        HRESULT __stdcall SetVolume(float value, UINT32) override
        {
            volume = value;
            return S_OK;
        }
        void __stdcall GetVolume(float* value) override { *value = volume; }
        HRESULT __stdcall SetChannelVolumes(UINT32, const float*, UINT32) override { return S_OK; }
        void __stdcall GetChannelVolumes(UINT32, float*) override {}
        HRESULT __stdcall SetOutputMatrix(IXAudio2Voice*, UINT32, UINT32, const float*, UINT32) override
        {
            return S_OK;
        }
        void __stdcall GetOutputMatrix(IXAudio2Voice*, UINT32, UINT32, float*) override {}

        float volume = 1.0f;
    };

    class RecordingEngine;

    class RecordingVoice : public QuietVoice<IXAudio2SourceVoice>
    {
    public:
        RecordingVoice(RecordingEngine& owner, const WAVEFORMATEX* wave, float maxRatio, IXAudio2VoiceCallback* call)
            : engine(owner), format(*reinterpret_cast<const Audio::WaveFormat*>(wave)), maxFrequencyRatio(maxRatio),
              callback(call)
        {
        }

        void __stdcall DestroyVoice() override;
        HRESULT __stdcall Start(UINT32, UINT32) override
        {
            CountLateCall();
            started = true;
            return S_OK;
        }
        HRESULT __stdcall Stop(UINT32, UINT32) override
        {
            CountLateCall();
            stopped = true;
            return S_OK;
        }
        HRESULT __stdcall SetVolume(float value, UINT32 operationSet) override
        {
            CountLateCall();
            return QuietVoice<IXAudio2SourceVoice>::SetVolume(value, operationSet);
        }
        HRESULT __stdcall SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* wma) override
        {
            CountLateCall();
            std::lock_guard<std::mutex> hold(guard);
            submitted.push_back(*buffer);
            packetCount = wma != nullptr ? wma->PacketCount : 0;
            Group group;
            group.flags = buffer->Flags;
            for (const XAUDIO2_BUFFER& queuedBuffer : queue)
                overwroteQueued = overwroteQueued || queuedBuffer.pAudioData == buffer->pAudioData;
            if (wma != nullptr && buffer->pAudioData != nullptr && buffer->AudioBytes == wma->PacketCount * PacketBytes)
            {
                for (UINT32 i = 0; i < wma->PacketCount; ++i)
                {
                    group.table.push_back(wma->pDecodedPacketCumulativeBytes[i]);
                    uint32_t number = 0;
                    std::memcpy(&number, buffer->pAudioData + i * PacketBytes, sizeof(number));
                    group.packets.push_back(number);
                }
            }
            groups.push_back(group);
            queue.push_back(*buffer);
            if (static_cast<int32_t>(queue.size()) > mostQueued)
                mostQueued = static_cast<int32_t>(queue.size());
            changed.notify_all();
            return S_OK;
        }
        HRESULT __stdcall FlushSourceBuffers() override { return S_OK; }
        HRESULT __stdcall Discontinuity() override { return S_OK; }
        HRESULT __stdcall ExitLoop(UINT32) override { return S_OK; }
        void __stdcall GetState(XAUDIO2_VOICE_STATE* state) override
        {
            std::lock_guard<std::mutex> hold(guard);
            *state = XAUDIO2_VOICE_STATE();
            state->BuffersQueued = static_cast<UINT32>(queue.size());
            if (queue.size() >= FullQueue)
            {
                ++fullQueueReads;
                changed.notify_all();
            }
        }
        HRESULT __stdcall SetFrequencyRatio(float value, UINT32) override
        {
            CountLateCall();
            ratio = value;
            return S_OK;
        }
        void __stdcall GetFrequencyRatio(float* value) override { *value = ratio; }
        HRESULT __stdcall SetSourceSampleRate(UINT32) override { return S_OK; }

        // The sound ends, as XAudio2 reports it on its own thread.
        void Finish() { callback->OnStreamEnd(); }

        // The oldest queued buffer has played: the callback hears of its end, and of the stream's end when it was
        // flagged so. False when nothing was queued.
        bool EndBuffer()
        {
            XAUDIO2_BUFFER ended;
            {
                std::lock_guard<std::mutex> hold(guard);
                if (queue.empty())
                    return false;
                ended = queue.front();
                queue.pop_front();
            }
            callback->OnBufferEnd(ended.pContext);
            if ((ended.Flags & Audio::XAudio2::EndOfStream) != 0)
                callback->OnStreamEnd();
            return true;
        }

        // Waits until the voice has taken the given number of groups; false when that does not come within a
        // generous bound (a hung stream fails instead of blocking the run).
        bool WaitForGroups(size_t count)
        {
            std::unique_lock<std::mutex> hold(guard);
            return changed.wait_for(hold, std::chrono::seconds(30), [&] { return groups.size() >= count; });
        }

        // Waits until the state has been read with a full queue (3 buffers): whoever read it waits for a buffer end.
        bool WaitForFullQueueRead()
        {
            std::unique_lock<std::mutex> hold(guard);
            return changed.wait_for(hold, std::chrono::seconds(30), [&] { return fullQueueReads > 0; });
        }

        // The groups taken so far, copied under the voice's lock.
        struct Group
        {
            UINT32 flags = 0;
            std::vector<uint32_t> table;
            std::vector<uint32_t> packets;
        };
        std::vector<Group> Groups()
        {
            std::lock_guard<std::mutex> hold(guard);
            return groups;
        }
        int32_t MostQueued()
        {
            std::lock_guard<std::mutex> hold(guard);
            return mostQueued;
        }
        bool OverwroteQueued()
        {
            std::lock_guard<std::mutex> hold(guard);
            return overwroteQueued;
        }

        static constexpr UINT32 PacketBytes = 2230;
        static constexpr size_t FullQueue = 3;

        RecordingEngine& engine;
        Audio::WaveFormat format;
        float maxFrequencyRatio;
        IXAudio2VoiceCallback* callback;
        std::vector<XAUDIO2_BUFFER> submitted;
        UINT32 packetCount = 0;
        float ratio = 1.0f;
        bool started = false;
        bool stopped = false;
        bool destroyed = false;
        // Calls that reached the voice after it was destroyed: each one a use of a freed voice.
        int32_t lateCalls = 0;

    private:
        void CountLateCall() { lateCalls += destroyed ? 1 : 0; }

        std::mutex guard;
        std::condition_variable changed;
        std::deque<XAUDIO2_BUFFER> queue;
        std::vector<Group> groups;
        int32_t mostQueued = 0;
        int32_t fullQueueReads = 0;
        bool overwroteQueued = false;  // a submission reused the data of a buffer still queued
    };

    class RecordingMasteringVoice : public QuietVoice<IXAudio2MasteringVoice>
    {
    public:
        explicit RecordingMasteringVoice(RecordingEngine& owner) : engine(owner) {}
        void __stdcall DestroyVoice() override;
        RecordingEngine& engine;
    };

    class RecordingEngine : public IXAudio2
    {
    public:
        HRESULT __stdcall QueryInterface(REFIID, void** object) override
        {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        ULONG __stdcall AddRef() override { return ++references; }
        ULONG __stdcall Release() override
        {
            if (--references == 0)
                events.push_back("release engine");
            return references;
        }
        HRESULT __stdcall GetDeviceCount(UINT32* count) override
        {
            *count = deviceCount;
            return S_OK;
        }
        HRESULT __stdcall GetDeviceDetails(UINT32, XAUDIO2_DEVICE_DETAILS*) override { return E_NOTIMPL; }
        HRESULT __stdcall Initialize(UINT32, UINT32) override { return S_OK; }
        HRESULT __stdcall RegisterForCallbacks(IXAudio2EngineCallback*) override { return S_OK; }
        void __stdcall UnregisterForCallbacks(IXAudio2EngineCallback*) override {}
        HRESULT __stdcall CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, UINT32,
                                            float maxRatio, IXAudio2VoiceCallback* callback,
                                            const XAUDIO2_VOICE_SENDS*, const XAUDIO2_EFFECT_CHAIN*) override
        {
            *voice = nullptr;
            if (refuseVoices)
                return E_FAIL;
            voices.push_back(std::make_unique<RecordingVoice>(*this, format, maxRatio, callback));
            *voice = voices.back().get();
            return S_OK;
        }
        HRESULT __stdcall CreateSubmixVoice(IXAudio2Voice**, UINT32, UINT32, UINT32, UINT32,
                                            const XAUDIO2_VOICE_SENDS*, const XAUDIO2_EFFECT_CHAIN*) override
        {
            return E_NOTIMPL;
        }
        HRESULT __stdcall CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32, UINT32, UINT32, UINT32,
                                               const XAUDIO2_EFFECT_CHAIN*) override
        {
            mastering = std::make_unique<RecordingMasteringVoice>(*this);
            *voice = mastering.get();
            return S_OK;
        }
        HRESULT __stdcall StartEngine() override { return S_OK; }
        void __stdcall StopEngine() override {}
        HRESULT __stdcall CommitChanges(UINT32) override { return S_OK; }
        void __stdcall GetPerformanceData(XAUDIO2_PERFORMANCE_DATA*) override {}
        void __stdcall SetDebugConfiguration(const XAUDIO2_DEBUG_CONFIGURATION*, void*) override {}

        // The voices not yet destroyed.
        std::vector<RecordingVoice*> LiveVoices() const
        {
            std::vector<RecordingVoice*> live;
            for (const auto& voice : voices)
            {
                if (!voice->destroyed)
                    live.push_back(voice.get());
            }
            return live;
        }
        RecordingVoice* Last() const { return voices.empty() ? nullptr : voices.back().get(); }
        // The calls that reached any voice after it was destroyed.
        int32_t LateCalls() const
        {
            int32_t calls = 0;
            for (const auto& voice : voices)
                calls += voice->lateCalls;
            return calls;
        }

        ULONG references = 1;
        UINT32 deviceCount = 1;
        bool refuseVoices = false;
        std::vector<std::unique_ptr<RecordingVoice>> voices;
        std::unique_ptr<RecordingMasteringVoice> mastering;
        std::vector<std::string> events;  // "destroy source", "destroy mastering", "release engine" in order
    };

    inline void __stdcall RecordingVoice::DestroyVoice()
    {
        destroyed = true;
        engine.events.push_back("destroy source");
    }

    inline void __stdcall RecordingMasteringVoice::DestroyVoice() { engine.events.push_back("destroy mastering"); }

}
