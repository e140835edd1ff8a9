#pragma once

// The XAudio2 half of an audio channel, shared by the audio device and the music stream that feeds a channel.

#include "audio/Device.h"
#include "audio/private/XAudio2.h"

namespace Audio
{
    // The voice callback of a channel, on XAudio2's own thread: the end of the stream marks the channel finished
    // (the main thread frees it in Update), the end of a buffer signals the channel's event when it has one.
    //
    // A channel fed by the music stream has the stream's buffer-end event as its event from its start until its
    // voice is destroyed; the voice and the event change only under the stream's lock then.
    struct Device::PlatformChannel : public IXAudio2VoiceCallback
    {
        IXAudio2SourceVoice* voice = nullptr;
        AudioChannel* channel = nullptr;
        HANDLE event = nullptr;

        void __stdcall OnVoiceProcessingPassStart(UINT32) override {}
        void __stdcall OnVoiceProcessingPassEnd() override {}
        void __stdcall OnStreamEnd() override { channel->flags.fetch_or(AudioChannel::Finished); }
        void __stdcall OnBufferStart(void*) override {}
        void __stdcall OnBufferEnd(void*) override
        {
            if (event != nullptr)
                SetEvent(event);
        }
        void __stdcall OnLoopEnd(void*) override {}
        void __stdcall OnVoiceError(void*, HRESULT) override {}
    };
}
