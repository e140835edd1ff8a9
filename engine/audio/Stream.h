#pragma once

#include "collection/Array.h"
#include "system/Api.h"
#include "system/CriticalSection.h"
#include "system/HeapAllocated.h"
#include "system/PlatformHandles.h"
#include "system/String.h"
#include "system/Thread.h"

#include <atomic>
#include <cstdint>

struct IXAudio2SourceVoice;

namespace Audio
{
    // Feeds one audio channel playing a streamed sound buffer: a worker thread owned by the audio device reads the
    // buffer's xWMA packets from its stream file in groups of 16 and keeps the channel's source voice supplied, at
    // most 3 groups queued, looping or ending the sound as the buffer says. One stream plays at a time: Play while a
    // feed runs ends that feed first.
    //
    // Stream file: the data folder followed by the buffer's stream path ("/" read as "\"), a loose file or an entry
    // of the data package; packet k of 2230 bytes at byte k x 2230, no header. The buffer's packet table gives the
    // packet count (its byte count / 4) and, per packet, the cumulative decoded byte count at its end.
    //
    // The feed ends when the sound has played out, when the file is missing or shorter than the table says (at the
    // short group, which is not submitted), when the table has no packet, when a stop is requested, or when the
    // channel's voice is gone. Every use of the channel's voice by the worker happens under the stream's lock, and the
    // device destroys a fed channel's voice only under it. Nothing is reported.
    class QUENDLE_API Stream final : public System::Thread, public System::HeapAllocated<8>
    {
    public:
        static constexpr uint32_t StackSize = 0x10000;
        static constexpr int32_t RecordCount = 4;
        static constexpr int32_t PacketsPerRecord = 16;
        static constexpr int32_t PacketSize = 2230;
        static constexpr int32_t MaxQueuedBuffers = 3;  // queued before the next group is handed over

        // One group of packets: its own packet table, counted from the group's start, then the packets.
        struct Record
        {
            uint32_t table[PacketsPerRecord];
            uint8_t packets[PacketsPerRecord * PacketSize];
        };

        // The worker waiting for work, no records, both events, the lock.
        Stream();
        // Ends a feed still running and joins the worker, then releases the events, the lock and the records.
        ~Stream();
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;

        // Starts feeding the audio device's channel from the decoded byte position (the packet holding it comes
        // first); a feed still running is stopped and waited for first.
        void Play(int32_t channel, int32_t position);
        // Asks a running feed to end; does not wait.
        void Stop();
        // Asks a running feed to end and waits until it has.
        void StopAndWait();
        // The lock around every use of the fed channel's voice.
        void Lock() { _lock.Lock(); }
        void Unlock() { _lock.Unlock(); }
        // The auto-reset event the fed channel's voice callback signals at every buffer end.
        HANDLE GetBufferEndEvent() const { return _bufferEndEvent; }

        // True for a stream path that stays inside the data folder once joined to it: not empty, not absolute, no
        // drive or other ":" and no ".." part ("/" and "\" both separate parts).
        static bool IsContainedPath(const System::String& path);

    protected:
        void Run() override;

    private:
        enum class WaitResult
        {
            BufferEnded,
            Woken
        };

        // Under the lock: the fed channel's voice when it is still the one this feed started with, else null.
        IXAudio2SourceVoice* FedVoice() const;
        // Under the lock: the voice's queued buffer count, -1 when the voice is gone.
        int32_t QueuedBuffers() const;
        // Waits while the voice has at least the given count queued; false when woken or the voice is gone.
        bool WaitWhileQueued(int32_t count);
        WaitResult WaitForEvents() const;
        // The rest of Run once the buffer is known: reads, waits and submits until the feed ends.
        void Feed(const System::String& streamPath, bool looping);

        Collection::Array<Record> _records;
        HANDLE _wakeEvent;
        HANDLE _bufferEndEvent;
        System::CriticalSection _lock;
        int32_t _startPosition;
        int32_t _channel;
        std::atomic<bool> _stopRequest;
        Collection::Array<uint32_t> _table;  // the fed buffer's packet table, copied at the start of a feed
    };
}
