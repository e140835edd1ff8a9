/*
 * Runs a worker that copies packet groups from a file into a ring of records and hands each to an
 * XAudio2 source voice, which reads them in place. Play sets the shared fields only after the
 * previous feed has ended; Run copies what it needs from the buffer under the lock, and Feed then
 * repeats reading, waiting for room and submitting. One event ends the waits for a stop, the other
 * for a finished buffer. The voice is looked up again at each use, because the device may destroy
 * it whenever the lock is free.
 */
#include "audio/Stream.h"

#include "audio/Device.h"
#include "audio/SoundBuffer.h"
#include "audio/private/PlatformChannel.h"
#include "io/FileSystem.h"

namespace Audio
{
    namespace
    {
        // 16 x 4 + 16 x 2230 = 64 + 35,680 = 35,744, which leaves no room for padding.
        static_assert(sizeof(Stream::Record) == 35744, "a record is a 64-byte table and 16 packets");

        bool StreamIsSeparator(wchar_t unit) { return unit == L'/' || unit == L'\\'; }
    }

    Stream::Stream()
        : System::Thread(StackSize), _wakeEvent(nullptr), _bufferEndEvent(nullptr), _startPosition(0), _channel(0),
          _stopRequest(false)
    {
        // Both events are auto-reset and start unset: a wait that returns for an event also clears
        // it.
        _wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        _bufferEndEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }

    Stream::~Stream()
    {
        // The worker uses the events, the lock and the records: it ends before any of them goes.
        _stopRequest.store(true);
        SetEvent(_wakeEvent);
        StopThread();
        CloseHandle(_wakeEvent);
        CloseHandle(_bufferEndEvent);
    }

    void Stream::Play(int32_t channel, int32_t position)
    {
        StopAndWait();
        // Stop sets the wake event even with no feed running; left set, it would end the new feed
        // at its first wait.
        ResetEvent(_wakeEvent);
        ResetEvent(_bufferEndEvent);
        _records.SetCount(RecordCount);
        _stopRequest.store(false);
        _channel = channel;
        _startPosition = position;
        Start();
    }

    void Stream::Stop()
    {
        // Also when no feed runs: the next Play clears the request and the event.
        _stopRequest.store(true);
        // The event reaches a worker blocked without a timeout; the flag reaches one that does not
        // have to wait.
        SetEvent(_wakeEvent);
    }

    void Stream::StopAndWait()
    {
        Stop();
        WaitForFinish();
    }

    bool Stream::IsContainedPath(const System::String& path)
    {
        const int32_t length = path.GetLength();
        const wchar_t* units = path;
        if (length == 0 || StreamIsSeparator(units[0]))
            return false;
        int32_t partStart = 0;
        // Running up to length itself closes the last part too: "music/.." ends at i = 8 with
        // partStart 6, a part of two dots. A name like "..a" has three characters and passes.
        for (int32_t i = 0; i <= length; ++i)
        {
            if (i < length && units[i] == L':')
                return false;
            if (i == length || StreamIsSeparator(units[i]))
            {
                if (i - partStart == 2 && units[partStart] == L'.' && units[partStart + 1] == L'.')
                    return false;
                partStart = i + 1;
            }
        }
        return true;
    }

    IXAudio2SourceVoice* Stream::FedVoice() const
    {
        Device* device = Device::Get();
        if (device == nullptr)
            return nullptr;
        const Device::PlatformChannel* platform = device->GetPlatformChannel(_channel);
        // The event identifies the feed: a channel since given to another sound no longer carries
        // it.
        return platform->event == _bufferEndEvent ? platform->voice : nullptr;
    }

    int32_t Stream::QueuedBuffers() const
    {
        System::StackCriticalSection hold(const_cast<System::CriticalSection&>(_lock));
        IXAudio2SourceVoice* voice = FedVoice();
        if (voice == nullptr)
            return -1;
        XAUDIO2_VOICE_STATE state = {};
        voice->GetState(&state);
        return static_cast<int32_t>(state.BuffersQueued);
    }

    Stream::WaitResult Stream::WaitForEvents() const
    {
        HANDLE events[2] = {_wakeEvent, _bufferEndEvent};
        const DWORD result = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        // With both events set the wait reports the lower index, so a stop wins over a buffer end.
        // A failed wait also counts as Woken and ends the feed.
        return result == WAIT_OBJECT_0 + 1 ? WaitResult::BufferEnded : WaitResult::Woken;
    }

    bool Stream::WaitWhileQueued(int32_t count)
    {
        for (;;)
        {
            // Counted afresh each round, since several buffer ends can merge into one signal of
            // the event.
            const int32_t queued = QueuedBuffers();
            if (queued < 0)
                return false;
            if (queued < count)
                return true;
            if (WaitForEvents() == WaitResult::Woken)
                return false;
        }
    }

    void Stream::Run()
    {
        // A stop can arrive between Start and the first instruction here.
        if (_stopRequest.load())
            return;
        Device* device = Device::Get();
        if (device == nullptr || _channel < 0 || _channel >= Device::ChannelCount)
            return;
        // The buffer stays the channel's while its voice lives, and the voice is destroyed only under the lock.
        System::String streamPath;
        bool looping = false;
        {
            System::StackCriticalSection hold(_lock);
            if (FedVoice() == nullptr)
                return;
            const SoundBuffer* buffer = device->GetChannel(_channel)->buffer.Get();
            if (buffer == nullptr || !buffer->IsStreamed())
                return;
            const int32_t packets = buffer->GetWMALength() / static_cast<int32_t>(sizeof(uint32_t));
            _table.SetCount(packets);
            for (int32_t k = 0; k < packets; ++k)
                _table[k] = buffer->GetWMAData()[k];
            streamPath = buffer->GetStreamPath();
            looping = buffer->IsLooping();
        }
        // Called outside the lock, so file reads and waits do not hold up the device.
        Feed(streamPath, looping);
    }

    void Stream::Feed(const System::String& streamPath, bool looping)
    {
        // No packet: the voice takes no empty buffer, so there is nothing to feed.
        const int32_t packets = _table.GetCount();
        IO::FileSystem* fileSystem = IO::FileSystem::Get();
        if (packets == 0 || fileSystem == nullptr || !IsContainedPath(streamPath))
            return;

        // With ends 4096, 8192 and 12288, position 4096 picks packet 1, as packet 0 ends exactly
        // there. A position at or past the last end leaves packet 0.
        int32_t first = 0;
        for (int32_t k = 0; k < packets; ++k)
        {
            if (_table[k] > static_cast<uint32_t>(_startPosition))
            {
                first = k;
                break;
            }
        }

        IO::FileSystem::FileInfo file =
            fileSystem->OpenFile(System::Filename(fileSystem->GetDataDirectory() + streamPath));
        if (file.packageIndex == IO::FileSystem::NoFile)
            return;

        int32_t b = 0;
        for (;;)
        {
            // At most 3 records are queued, so the fourth is free to fill while the voice reads
            // the others.
            Record& record = _records[b];
            const int32_t n = packets - first < PacketsPerRecord ? packets - first : PacketsPerRecord;
            const uint64_t offset = static_cast<uint64_t>(first) * PacketSize;
            const uint64_t bytes = static_cast<uint64_t>(n) * PacketSize;
            // A file shorter than its table ends the feed at the short group: an entry of the package would read on
            // into the next entry, and a loose file would leave old bytes in the record.
            if (offset + bytes > IO::FileSystem::GetFileSize(file) ||
                !IO::FileSystem::SetCurrentFilePos(file, static_cast<uint32_t>(offset)) ||
                !fileSystem->ReadFile(file, static_cast<int32_t>(bytes), record.packets))
                break;
            // Totals restart with each group: with 65,536 before the group, 69,632 becomes 4,096.
            const uint32_t base = first > 0 ? _table[first - 1] : 0;
            for (int32_t i = 0; i < n; ++i)
                record.table[i] = _table[first + i] - base;

            if (!WaitWhileQueued(MaxQueuedBuffers))
                break;

            XAUDIO2_BUFFER submitted = {};
            submitted.AudioBytes = static_cast<UINT32>(bytes);
            submitted.pAudioData = record.packets;
            XAUDIO2_BUFFER_WMA wma = {};
            wma.pDecodedPacketCumulativeBytes = record.table;
            wma.PacketCount = static_cast<UINT32>(n);
            first += n;
            // Tested after first has advanced, so it marks the group that reaches the end; a
            // looping sound never gets the flag.
            if (first == packets && !looping)
                submitted.Flags = XAudio2::EndOfStream;
            {
                System::StackCriticalSection hold(_lock);
                IXAudio2SourceVoice* voice = FedVoice();
                if (voice == nullptr || FAILED(voice->SubmitSourceBuffer(&submitted, &wma)))
                    break;
            }
            b = (b + 1) % RecordCount;

            if (first == packets)
            {
                if (!looping)
                {
                    // The result does not matter: played out, woken or voice gone, the feed is
                    // over.
                    WaitWhileQueued(1);
                    break;
                }
                first = 0;
            }
            // With room in the queue no wait looks at the wake event, so the flag is checked here.
            if (_stopRequest.load())
                break;
        }
        IO::FileSystem::CloseFile(file);
    }
}
