/*
 * Describes the path from engine to sound output at the binary level: IXAudio2, made through COM
 * and then initialized, creates a mastering voice and the source voices that play into it. A
 * source voice takes XAUDIO2_BUFFER entries, with XAUDIO2_BUFFER_WMA beside them for xWMA, and
 * reports progress through IXAudio2VoiceCallback or, when asked, through XAUDIO2_VOICE_STATE.
 * Calls land by table slot and fields by offset, so declaration order and packing are the
 * contract.
 */
#pragma once

// The few XAudio2 2.7 interfaces and structures the audio device uses, declared by the engine itself (the MinGW
// headers have none). The interfaces are plain COM-style tables: every method is __stdcall, in the 2.7 order, and
// none has a virtual destructor. The voices and the voice callback have no IUnknown part. Structures are packed to
// single bytes, as XAudio2 lays them out.
//
// Besides the audio device's own source, the engine's tests include this header for their recording engine.

#include <objbase.h>
#include <windows.h>
#include <mmreg.h>

#include <cstdint>

namespace Audio
{
    namespace XAudio2
    {
        // {5A508685-A254-4FBA-9B82-9A24B00306AF}, the engine's class, and {8BCF1F58-9FE7-4583-8AC6-E2ADC465C8BB}, its
        // interface.
        constexpr GUID ClassId = {0x5A508685, 0xA254, 0x4FBA, {0x9B, 0x82, 0x9A, 0x24, 0xB0, 0x03, 0x06, 0xAF}};
        // The class id selects the implementation and the interface id the method table; both must
        // belong to the same release as the tables below, or calls would reach the wrong slots.
        constexpr GUID InterfaceId = {0x8BCF1F58, 0x9FE7, 0x4583, {0x8A, 0xC6, 0xE2, 0xAD, 0xC4, 0x65, 0xC8, 0xBB}};

        constexpr UINT32 DefaultProcessor = 0xFFFFFFFF;  // any processor
        constexpr UINT32 DefaultChannels = 0;
        constexpr UINT32 DefaultSampleRate = 0;
        constexpr UINT32 CommitNow = 0;                 // operation set of calls that take effect at once
        // Stream sets this on the last group of a sound that does not loop; OnStreamEnd follows
        // once that buffer has played.
        constexpr UINT32 EndOfStream = 0x40;            // buffer flag: no buffer follows this one
        constexpr UINT32 LoopInfinite = 255;            // loop count of a buffer that repeats until stopped
        // Ten octaves down, since 2^-10 = 1/1024; the upper limit of 2 is one octave, or 12
        // semitones, up.
        constexpr float MinFrequencyRatio = 1.0f / 1024.0f;
        constexpr float MaxFrequencyRatio = 2.0f;       // the ratio the device creates its source voices with
    }
}

#pragma pack(push, 1)

// With 8-byte pointers this packs to 44 bytes; natural alignment would give 48 and move pContext.
// The structure is needed only during the submit call, but the audio data must stay in place until
// the buffer ends.
struct XAUDIO2_BUFFER
{
    UINT32 Flags;
    UINT32 AudioBytes;
    const BYTE* pAudioData;
    // Play and loop positions count samples, not bytes. A PlayLength of 0 plays the whole buffer,
    // which is what Stream gets by zeroing the structure.
    UINT32 PlayBegin;
    UINT32 PlayLength;
    UINT32 LoopBegin;
    UINT32 LoopLength;
    UINT32 LoopCount;
    void* pContext;
};

struct XAUDIO2_BUFFER_WMA
{
    // One running total per packet, counted from the start of this buffer; the last entry is the
    // buffer's whole decoded size.
    const UINT32* pDecodedPacketCumulativeBytes;
    UINT32 PacketCount;
};

struct XAUDIO2_VOICE_STATE
{
    void* pCurrentBufferContext;
    // Includes the buffer being played, so 0 means that everything submitted has ended.
    UINT32 BuffersQueued;
    // With 8-byte pointers this sits at offset 12 only because of the packing.
    UINT64 SamplesPlayed;
};

#pragma pack(pop)

// Structures the device never fills in; pointers to them are passed as null.
struct XAUDIO2_DEVICE_DETAILS;
struct XAUDIO2_VOICE_DETAILS;
struct XAUDIO2_VOICE_SENDS;
struct XAUDIO2_EFFECT_CHAIN;
struct XAUDIO2_FILTER_PARAMETERS;
struct XAUDIO2_PERFORMANCE_DATA;
struct XAUDIO2_DEBUG_CONFIGURATION;

struct IXAudio2EngineCallback;
struct IXAudio2Voice;

// The methods run on XAudio2's processing thread, where a slow handler delays the audio, so a
// handler should do little more than signal or set a flag.
struct IXAudio2VoiceCallback
{
    virtual void __stdcall OnVoiceProcessingPassStart(UINT32 bytesRequired) = 0;
    virtual void __stdcall OnVoiceProcessingPassEnd() = 0;
    virtual void __stdcall OnStreamEnd() = 0;
    virtual void __stdcall OnBufferStart(void* bufferContext) = 0;
    virtual void __stdcall OnBufferEnd(void* bufferContext) = 0;
    virtual void __stdcall OnLoopEnd(void* bufferContext) = 0;
    virtual void __stdcall OnVoiceError(void* bufferContext, HRESULT error) = 0;
};

// Unused methods still hold their slots; removing one would shift those after it, including the
// ones source voices add.
struct IXAudio2Voice
{
    virtual void __stdcall GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) = 0;
    virtual HRESULT __stdcall SetOutputVoices(const XAUDIO2_VOICE_SENDS* sends) = 0;
    virtual HRESULT __stdcall SetEffectChain(const XAUDIO2_EFFECT_CHAIN* chain) = 0;
    // An operationSet other than 0 holds the change back until CommitChanges is called with the
    // same number.
    virtual HRESULT __stdcall EnableEffect(UINT32 effect, UINT32 operationSet) = 0;
    virtual HRESULT __stdcall DisableEffect(UINT32 effect, UINT32 operationSet) = 0;
    virtual void __stdcall GetEffectState(UINT32 effect, BOOL* enabled) = 0;
    virtual HRESULT __stdcall SetEffectParameters(UINT32 effect, const void* parameters, UINT32 size,
                                                  UINT32 operationSet) = 0;
    virtual HRESULT __stdcall GetEffectParameters(UINT32 effect, void* parameters, UINT32 size) = 0;
    virtual HRESULT __stdcall SetFilterParameters(const XAUDIO2_FILTER_PARAMETERS* parameters,
                                                  UINT32 operationSet) = 0;
    virtual void __stdcall GetFilterParameters(XAUDIO2_FILTER_PARAMETERS* parameters) = 0;
    virtual HRESULT __stdcall SetOutputFilterParameters(IXAudio2Voice* destination,
                                                        const XAUDIO2_FILTER_PARAMETERS* parameters,
                                                        UINT32 operationSet) = 0;
    virtual void __stdcall GetOutputFilterParameters(IXAudio2Voice* destination,
                                                     XAUDIO2_FILTER_PARAMETERS* parameters) = 0;
    virtual HRESULT __stdcall SetVolume(float volume, UINT32 operationSet) = 0;
    virtual void __stdcall GetVolume(float* volume) = 0;
    virtual HRESULT __stdcall SetChannelVolumes(UINT32 channels, const float* volumes, UINT32 operationSet) = 0;
    virtual void __stdcall GetChannelVolumes(UINT32 channels, float* volumes) = 0;
    // The gain from source channel s to destination channel d sits at index sourceChannels x d +
    // s; mono to stereo takes 2 values.
    virtual HRESULT __stdcall SetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                                              UINT32 destinationChannels, const float* matrix,
                                              UINT32 operationSet) = 0;
    virtual void __stdcall GetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                                           UINT32 destinationChannels, float* matrix) = 0;
    // A voice has no reference count: this call alone ends it, and the pointer is dead afterwards.
    virtual void __stdcall DestroyVoice() = 0;
};

struct IXAudio2SourceVoice : public IXAudio2Voice
{
    virtual HRESULT __stdcall Start(UINT32 flags, UINT32 operationSet) = 0;
    virtual HRESULT __stdcall Stop(UINT32 flags, UINT32 operationSet) = 0;
    // The wma argument accompanies xWMA data and is null for other formats.
    virtual HRESULT __stdcall SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* wma) = 0;
    virtual HRESULT __stdcall FlushSourceBuffers() = 0;
    virtual HRESULT __stdcall Discontinuity() = 0;
    virtual HRESULT __stdcall ExitLoop(UINT32 operationSet) = 0;
    virtual void __stdcall GetState(XAUDIO2_VOICE_STATE* state) = 0;
    virtual HRESULT __stdcall SetFrequencyRatio(float ratio, UINT32 operationSet) = 0;
    virtual void __stdcall GetFrequencyRatio(float* ratio) = 0;
    virtual HRESULT __stdcall SetSourceSampleRate(UINT32 sampleRate) = 0;
};

struct IXAudio2MasteringVoice : public IXAudio2Voice
{
};

// IUnknown's three methods take the first slots, so GetDeviceCount is the fourth.
struct IXAudio2 : public IUnknown
{
    virtual HRESULT __stdcall GetDeviceCount(UINT32* count) = 0;
    virtual HRESULT __stdcall GetDeviceDetails(UINT32 index, XAUDIO2_DEVICE_DETAILS* details) = 0;
    // Has to succeed before any voice is created.
    virtual HRESULT __stdcall Initialize(UINT32 flags, UINT32 processor) = 0;
    virtual HRESULT __stdcall RegisterForCallbacks(IXAudio2EngineCallback* callback) = 0;
    virtual void __stdcall UnregisterForCallbacks(IXAudio2EngineCallback* callback) = 0;
    // Null sends route the voice to the mastering voice, so that one must exist first.
    virtual HRESULT __stdcall CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, UINT32 flags,
                                                float maxFrequencyRatio, IXAudio2VoiceCallback* callback,
                                                const XAUDIO2_VOICE_SENDS* sends,
                                                const XAUDIO2_EFFECT_CHAIN* effects) = 0;
    virtual HRESULT __stdcall CreateSubmixVoice(IXAudio2Voice** voice, UINT32 channels, UINT32 sampleRate,
                                                UINT32 flags, UINT32 stage, const XAUDIO2_VOICE_SENDS* sends,
                                                const XAUDIO2_EFFECT_CHAIN* effects) = 0;
    virtual HRESULT __stdcall CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32 channels,
                                                   UINT32 sampleRate, UINT32 flags, UINT32 device,
                                                   const XAUDIO2_EFFECT_CHAIN* effects) = 0;
    virtual HRESULT __stdcall StartEngine() = 0;
    virtual void __stdcall StopEngine() = 0;
    virtual HRESULT __stdcall CommitChanges(UINT32 operationSet) = 0;
    virtual void __stdcall GetPerformanceData(XAUDIO2_PERFORMANCE_DATA* data) = 0;
    virtual void __stdcall SetDebugConfiguration(const XAUDIO2_DEBUG_CONFIGURATION* configuration,
                                                 void* reserved) = 0;
};
