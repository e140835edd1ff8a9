#include "engine/audio/AudioFixture.h"
#include "engine/audio/RecordingXAudio2.h"
#include "engine/io/FileSystemFixture.h"

#include "audio/Stream.h"

#include <gtest/gtest.h>

#include <vector>

using Audio::Device;
using AudioRecording::RecordingVoice;

namespace
{
    constexpr int32_t StreamTestPackets = 40;
    constexpr int32_t StreamTestPacketBytes = Audio::Stream::PacketSize;

    // Packet k of a test stream file: its number in its first 4 bytes, then its low byte repeated.
    FileSystemFixture::Bytes StreamFileBytes(int32_t packets)
    {
        FileSystemFixture::Bytes bytes;
        for (int32_t k = 0; k < packets; ++k)
        {
            FileSystemFixture::PutU32(bytes, static_cast<uint32_t>(k));
            bytes.insert(bytes.end(), StreamTestPacketBytes - 4, static_cast<uint8_t>(k));
        }
        return bytes;
    }

    // Decoded bytes at the end of packet k: uneven steps, so that a table counted from the wrong packet shows.
    uint32_t StreamTestEntry(int32_t k) { return static_cast<uint32_t>((k + 1) * 8192 + k * k); }

    ResourceWriter::SoundBufferDescription StreamedBuffer(const wchar_t* path, bool looping,
                                                          int32_t packets = StreamTestPackets)
    {
        Collection::Array<uint32_t> table;
        for (int32_t k = 0; k < packets; ++k)
            table.Add(StreamTestEntry(k));
        return ResourceWriter::StreamedSound(ResourceWriter::WmaFormat(2, 44100, 6000), table, System::String(path),
                                             looping);
    }

    // A scratch data folder and an audio device on a recording engine, both standing in for the engine's own.
    class AudioStreamTest : public FileSystemFixture::ScratchFileSystem
    {
    protected:
        void SetUp() override
        {
            ScratchFileSystem::SetUp();
            std::filesystem::create_directories(data + L"Music");
            previous = Device::Get();
            device = std::make_unique<Device>();
            Audio::DeviceTestAccess::StartWith(*device, &engine);
        }

        void TearDown() override
        {
            device->Shutdown();
            device.reset();
            Audio::DeviceTestAccess::SetSingleton(previous);
            ScratchFileSystem::TearDown();
        }

        // Loads the buffer and starts it at the decoded byte position; the voice the stream feeds.
        RecordingVoice* Start(Audio::SoundBuffer& buffer, const ResourceWriter::SoundBufferDescription& description,
                              uint32_t position = 0)
        {
            EXPECT_TRUE(AudioFixture::ReadBuffer(buffer, AudioFixture::BufferBlock(description)));
            const float seconds = static_cast<float>(position) / static_cast<float>(buffer.GetDecodedByteRate());
            channel = device->Play(Object::ExternalPtr<Audio::SoundBuffer>(&buffer), System::Time(seconds), 1.0f,
                                   0.0f, 0.0f, nullptr, nullptr, 0);
            EXPECT_NE(nullptr, channel);
            return engine.Last();
        }

        Audio::Stream& GetStream() { return device->GetStream(); }

        // The packet numbers first to first + count - 1.
        static std::vector<uint32_t> Packets(uint32_t first, uint32_t count)
        {
            std::vector<uint32_t> numbers;
            for (uint32_t k = 0; k < count; ++k)
                numbers.push_back(first + k);
            return numbers;
        }

        AudioRecording::RecordingEngine engine;
        std::unique_ptr<Device> device;
        Device* previous = nullptr;
        Device::AudioChannel* channel = nullptr;
    };
}

// A looping stream runs through its packets in groups of 16 and starts again at packet 0, never ending the stream,
// with at most 3 groups queued and never refilling a record the voice still holds.
TEST_F(AudioStreamTest, LoopingStreamCyclesThroughItsPackets)
{
    FileSystemFixture::WriteBytes(data + L"Music\\Loop.xwm", StreamFileBytes(StreamTestPackets));
    Audio::SoundBuffer buffer;
    RecordingVoice* voice = Start(buffer, StreamedBuffer(L"Music/Loop.xwm", true));
    ASSERT_NE(nullptr, voice);
    ASSERT_TRUE(voice->WaitForGroups(3));
    for (size_t played = 0; played < 5; ++played)
    {
        ASSERT_TRUE(voice->EndBuffer());
        ASSERT_TRUE(voice->WaitForGroups(4 + played));
    }
    GetStream().Stop();
    device->Stop(channel);
    GetStream().WaitForFinish();

    const std::vector<RecordingVoice::Group> groups = voice->Groups();
    ASSERT_EQ(8u, groups.size());
    const uint32_t firsts[] = {0, 16, 32, 0, 16, 32, 0, 16};
    for (size_t g = 0; g < groups.size(); ++g)
    {
        const uint32_t count = firsts[g] == 32 ? 8 : 16;
        EXPECT_EQ(0u, groups[g].flags) << g;
        EXPECT_EQ(Packets(firsts[g], count), groups[g].packets) << g;
        const uint32_t base = firsts[g] > 0 ? StreamTestEntry(firsts[g] - 1) : 0;
        ASSERT_EQ(count, groups[g].table.size()) << g;
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(StreamTestEntry(firsts[g] + i) - base, groups[g].table[i]) << g << " " << i;
    }
    EXPECT_EQ(3, voice->MostQueued());
    EXPECT_FALSE(voice->OverwroteQueued());
    EXPECT_TRUE(voice->destroyed);

    // Destroying the voice alone, while the feed waits for a buffer end, ends the feed too.
    RecordingVoice* again = Start(buffer, StreamedBuffer(L"Music/Loop.xwm", true));
    ASSERT_NE(nullptr, again);
    ASSERT_TRUE(again->WaitForGroups(3));
    ASSERT_TRUE(again->WaitForFullQueueRead());
    device->Stop(channel);
    GetStream().WaitForFinish();
    EXPECT_EQ(3u, again->Groups().size());
}

// A sound that does not loop ends the stream on its last group, lets it play out, then the feed ends and the voice's
// end of stream frees the channel; from a loose file or from the data package, and from a position inside a packet.
TEST_F(AudioStreamTest, StreamEndsAfterItsLastGroup)
{
    const FileSystemFixture::Bytes file = StreamFileBytes(StreamTestPackets);
    LoadPackage(FileSystemFixture::Package::Make({{L"music\\packed.xwm", file}}).bytes);
    FileSystemFixture::WriteBytes(data + L"Music\\Loose.xwm", file);
    const struct
    {
        const wchar_t* path;
        uint32_t position;
        std::vector<uint32_t> firsts;
    } cases[] = {
        {L"Music/Loose.xwm", 0, {0, 16, 32}},
        {L"Music/Packed.xwm", 0, {0, 16, 32}},
        {L"Music\\Loose.xwm", StreamTestEntry(19) + 4000, {20, 36}},
        {L"Music/Loose.xwm", StreamTestEntry(39), {0, 16, 32}},  // past the end: from the start
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.path, c.path + wcslen(c.path)) << " at " << c.position);
        Audio::SoundBuffer buffer;
        RecordingVoice* voice = Start(buffer, StreamedBuffer(c.path, false), c.position);
        ASSERT_NE(nullptr, voice);
        ASSERT_TRUE(voice->WaitForGroups(c.firsts.size()));
        for (size_t k = 0; k < c.firsts.size(); ++k)
            ASSERT_TRUE(voice->EndBuffer());
        GetStream().WaitForFinish();
        EXPECT_TRUE(channel->IsFinished());
        device->Update(System::Time());
        EXPECT_FALSE(channel->IsInUse());

        const std::vector<RecordingVoice::Group> groups = voice->Groups();
        ASSERT_EQ(c.firsts.size(), groups.size());
        for (size_t g = 0; g < groups.size(); ++g)
        {
            const uint32_t first = c.firsts[g];
            const uint32_t count = first + 16 <= StreamTestPackets ? 16 : StreamTestPackets - first;
            EXPECT_EQ(g + 1 == groups.size() ? 0x40u : 0u, groups[g].flags) << g;
            EXPECT_EQ(Packets(first, count), groups[g].packets) << g;
            const uint32_t base = first > 0 ? StreamTestEntry(first - 1) : 0;
            ASSERT_EQ(count, groups[g].table.size());
            EXPECT_EQ(StreamTestEntry(first) - base, groups[g].table[0]) << g;
            EXPECT_EQ(StreamTestEntry(first + count - 1) - base, groups[g].table[count - 1]) << g;
        }
    }
}

// A missing file feeds nothing and leaves the channel playing silence until it is stopped; a file shorter than its
// table ends the feed at the short group, without the end-of-stream flag and without bytes of another file (a
// package entry followed by another entry) or of an earlier group.
TEST_F(AudioStreamTest, MissingOrShortFilesEndTheFeed)
{
    const FileSystemFixture::Bytes shortFile = StreamFileBytes(20);
    LoadPackage(FileSystemFixture::Package::Make({{L"Music\\Short.xwm", shortFile},
                                                  {L"Music\\After.xwm", StreamFileBytes(StreamTestPackets)}})
                    .bytes);
    FileSystemFixture::WriteBytes(data + L"Music\\Short2.xwm", shortFile);
    const struct
    {
        const wchar_t* path;
        size_t groups;
    } cases[] = {
        {L"Music/Missing.xwm", 0},
        {L"Music/Short.xwm", 1},
        {L"Music/Short2.xwm", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.path, c.path + wcslen(c.path)));
        for (bool looping : {false, true})
        {
            Audio::SoundBuffer buffer;
            RecordingVoice* voice = Start(buffer, StreamedBuffer(c.path, looping));
            ASSERT_NE(nullptr, voice);
            GetStream().WaitForFinish();
            const std::vector<RecordingVoice::Group> groups = voice->Groups();
            ASSERT_EQ(c.groups, groups.size());
            if (!groups.empty())
            {
                EXPECT_EQ(0u, groups[0].flags);
                EXPECT_EQ(Packets(0, 16), groups[0].packets);
            }
            EXPECT_TRUE(channel->IsInUse());
            EXPECT_TRUE(voice->started);
            device->Stop(channel);
            EXPECT_TRUE(voice->destroyed);
        }
    }
}

// Starting another streamed sound ends the first feed and waits for it: the first voice takes nothing more. The
// device's shutdown ends the feed before it destroys the voices.
TEST_F(AudioStreamTest, NewFeedAndShutdownEndTheRunningFeed)
{
    FileSystemFixture::WriteBytes(data + L"Music\\Loop.xwm", StreamFileBytes(StreamTestPackets));
    Audio::SoundBuffer first;
    Audio::SoundBuffer second;
    RecordingVoice* firstVoice = Start(first, StreamedBuffer(L"Music/Loop.xwm", true));
    Device::AudioChannel* firstChannel = channel;
    ASSERT_NE(nullptr, firstVoice);
    ASSERT_TRUE(firstVoice->WaitForGroups(3));

    RecordingVoice* secondVoice = Start(second, StreamedBuffer(L"Music/Loop.xwm", true));
    ASSERT_NE(nullptr, secondVoice);
    ASSERT_NE(firstVoice, secondVoice);
    ASSERT_TRUE(secondVoice->WaitForGroups(3));
    // The first voice's buffer end wakes the stream, which feeds only the second.
    ASSERT_TRUE(firstVoice->EndBuffer());
    ASSERT_TRUE(secondVoice->EndBuffer());
    ASSERT_TRUE(secondVoice->WaitForGroups(4));
    EXPECT_EQ(3u, firstVoice->Groups().size());
    EXPECT_TRUE(firstChannel->IsInUse());

    device->Shutdown();
    EXPECT_FALSE(GetStream().IsRunning());
    EXPECT_EQ(4u, secondVoice->Groups().size());
    EXPECT_TRUE(firstVoice->destroyed);
    EXPECT_TRUE(secondVoice->destroyed);
}
