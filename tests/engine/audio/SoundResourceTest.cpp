/*
 * Checks that sound buffers and sound effects read their stored form correctly, write it back
 * unchanged and refuse malformed input. A test builds a description, has the resource writer turn
 * it into bytes, lets the engine class read them, then compares the fields or the bytes written
 * back. The buffer tests work on blocks in memory, while the SoundFiles tests mostly go through
 * files in a scratch folder, where buffers must be written before an effect that names them is
 * loaded. After a refused read the object must be empty, with no half-loaded data or rows.
 */
#include "engine/audio/AudioFixture.h"
#include "engine/io/FileSystemFixture.h"
#include "engine/io/StoredFormBytes.h"
#include "Mutations.h"

#include "audio/SoundBuffer.h"
#include "audio/SoundEffect.h"
#include "io/MemoryStream.h"
#include "resource-writer/SoundResourceWriter.h"
#include "system/MemoryAllocator.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace StoredForm;
using AudioFixture::BufferBlock;
using AudioFixture::ReadBuffer;

namespace
{
    using Description = ResourceWriter::SoundBufferDescription;

    // An xWMA buffer with a packet table of three packets.
    Description WmaSound()
    {
        // The entries are in rising order, which the reader demands; the refusal cases start from
        // this sound and break one property at a time.
        Description buffer;
        buffer.streamed = true;
        buffer.sourceText = System::String(L"Music\\Theme.wav");
        buffer.streamPath = System::String(L"Music/Theme.xwm");
        buffer.lengthSeconds = 3.5f;
        buffer.packetTable.Add(4096);
        buffer.packetTable.Add(8192);
        buffer.packetTable.Add(12288);
        buffer.format.formatTag = Audio::WaveFormat::Wma;
        buffer.format.channels = 2;
        buffer.format.samplesPerSecond = 44100;
        buffer.format.averageBytesPerSecond = 6000;
        buffer.format.blockAlign = 2230;
        buffer.format.bitsPerSample = 16;
        return buffer;
    }

    // Offsets into a buffer's block: the fields after the two strings.
    size_t CountsAt(const Description& buffer)
    {
        // A text is stored as a 4-byte field, followed, when it is not empty, by two bytes for
        // each character and for a terminator. "Music/Theme.xwm" has 15 characters, so it takes 4
        // + 2 * 16 = 36 bytes.
        auto textBytes = [](const System::String& text) { return text.IsEmpty() ? 4 : 4 + 2 * (text.GetLength() + 1); };
        // The result is where the data count lies; the packet table's count follows 4 bytes later.
        // For WmaSound, whose two texts take 36 bytes each, it is 12 + 2 + 36 + 36 + 4 = 90. A
        // change to the stored fields before the counts must be repeated here, or the tests patch
        // the wrong bytes.
        return 12 + 2 + textBytes(buffer.sourceText) + textBytes(buffer.streamPath) + 4;
    }
}

TEST(SoundBufferTest, ReadsAndWritesTheStoredFieldsByteForByte)
{
    EXPECT_STREQ(L"SoundBuffer", Audio::SoundBuffer::_TypeName());
    EXPECT_STREQ(L"Object::External", Audio::SoundBuffer::_ParentTypeName());
    for (const Description& source : {AudioFixture::Tone(), AudioFixture::Tone(true), WmaSound()})
    {
        Audio::SoundBuffer buffer;
        EXPECT_EQ(10, buffer.GetFileVersion());
        const std::vector<uint8_t> block = BufferBlock(source);
        ASSERT_TRUE(ReadBuffer(buffer, block));
        EXPECT_EQ(source.looping, buffer.IsLooping());
        EXPECT_EQ(source.streamed, buffer.IsStreamed());
        EXPECT_EQ(source.lengthSeconds, buffer.GetLengthSeconds());
        EXPECT_EQ(source.streamPath, buffer.GetStreamPath());
        EXPECT_EQ(source.data.GetCount(), buffer.GetLength());
        // The length is in bytes, not entries: WmaSound's three entries give 12.
        EXPECT_EQ(source.packetTable.GetCount() * 4, buffer.GetWMALength());
        EXPECT_EQ(0, std::memcmp(&source.format, &buffer.Format(), sizeof(Audio::WaveFormat)));
        // memcmp must not be handed a null pointer, even for zero bytes, so a sound without data
        // skips the comparison.
        if (source.data.GetCount() > 0)
        {
            EXPECT_EQ(0, std::memcmp(source.data.GetData(), buffer.GetData(), source.data.GetCount()));
        }
        if (source.packetTable.GetCount() > 0)
        {
            EXPECT_EQ(12288u, buffer.GetWMAData()[2]);
        }
        // Reading and then saving must give the same bytes, so a change to the stored layout has
        // to be made alike in the reader, the saver and the resource writer.
        EXPECT_EQ(block, AudioFixture::Saved(buffer));
    }
    // The tone: 1102 samples at 22,050 a second, 2 bytes each.
    Audio::SoundBuffer tone;
    ASSERT_TRUE(ReadBuffer(tone, BufferBlock(AudioFixture::Tone())));
    EXPECT_EQ(2204, tone.GetLength());
    // 22,050 samples a second times 2 bytes is 44,100.
    EXPECT_EQ(44100u, tone.GetDecodedByteRate());
    EXPECT_FLOAT_EQ(1102.0f / 22050.0f, tone.GetLengthSeconds());
}

TEST(SoundBufferTest, ASecondReadReplacesTheBlocks)
{
    Audio::SoundBuffer buffer;
    // This first read lies outside the count, so that the count already includes the blocks one
    // loaded sound holds.
    ASSERT_TRUE(ReadBuffer(buffer, BufferBlock(WmaSound())));
    // A leak would leave the old data and packet table behind: two blocks a read.
    const int32_t before = System::MemoryAllocator::Get()->GetAllocationCount();
    // Repeating the read makes a leak add up: two blocks lost a read would leave the count 6
    // higher.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ReadBuffer(buffer, BufferBlock(WmaSound())));
    EXPECT_EQ(before, System::MemoryAllocator::Get()->GetAllocationCount());
    // A sound without a packet table must also clear the table and the streamed flag of the one
    // before it, not just overwrite what it brings itself.
    ASSERT_TRUE(ReadBuffer(buffer, BufferBlock(AudioFixture::Tone())));
    EXPECT_EQ(0, buffer.GetWMALength());
    EXPECT_EQ(nullptr, buffer.GetWMAData());
    EXPECT_FALSE(buffer.IsStreamed());
}

TEST(SoundBufferTest, BuffersThatCannotPlayAreRefused)
{
    // The format is changed before the block is built, so the block is well formed and only the
    // format can be the reason for refusal.
    auto withFormat = [](auto change) {
        Description buffer = AudioFixture::Tone();
        change(buffer.format);
        return BufferBlock(buffer);
    };
    // The counts are overwritten in the finished block, so they disagree with the bytes that
    // follow. Passing 2204, the tone's true data count, leaves the table count as the only wrong
    // value.
    auto counts = [](int32_t data, int32_t table) {
        const Description tone = AudioFixture::Tone();
        std::vector<uint8_t> block = BufferBlock(tone);
        const size_t at = CountsAt(tone);
        std::memcpy(block.data() + at, &data, 4);
        std::memcpy(block.data() + at + 4, &table, 4);
        return block;
    };
    // Also used further down with a path that must load, so the refusals come from the path and
    // not from the rest of the sound.
    auto streamedAt = [](const wchar_t* path) {
        Description b = WmaSound();
        b.streamPath = System::String(path);
        return BufferBlock(b);
    };
    auto withTable = [](std::initializer_list<uint32_t> entries) {
        Description b = WmaSound();
        b.packetTable.Clear();
        for (uint32_t entry : entries)
            b.packetTable.Add(entry);
        return BufferBlock(b);
    };
    // Where one change would break a second rule, the case repairs that rule: 24-bit mono gets a
    // block align of 3, nine 16-bit channels get 18. The rates 7999 and 192001 lie one outside the
    // accepted range. A table count of 0x10000000 is a multiple of 4, so it fails by size alone,
    // while 2 fails because an entry takes 4 bytes.
    const struct
    {
        const char* what;
        std::vector<uint8_t> block;
    } cases[] = {
        {"data count beyond the block", counts(0x7FFFFF00, 0)},
        {"negative data count", counts(-1, 0)},
        {"table count beyond the block", counts(2204, 0x10000000)},
        {"table count not whole entries", counts(2204, 2)},
        {"no format", withFormat([](Audio::WaveFormat& f) { f.formatTag = 0; })},
        {"extensible format", withFormat([](Audio::WaveFormat& f) { f.formatTag = 0xFFFE; })},
        {"24-bit PCM", withFormat([](Audio::WaveFormat& f) { f.bitsPerSample = 24; f.blockAlign = 3; })},
        {"block align", withFormat([](Audio::WaveFormat& f) { f.blockAlign = 4; })},
        {"no channels", withFormat([](Audio::WaveFormat& f) { f.channels = 0; })},
        {"nine channels", withFormat([](Audio::WaveFormat& f) { f.channels = 9; f.blockAlign = 18; })},
        {"slow rate", withFormat([](Audio::WaveFormat& f) { f.samplesPerSecond = 7999; })},
        {"fast rate", withFormat([](Audio::WaveFormat& f) { f.samplesPerSecond = 192001; })},
        {"streamed without a table", [] { Description b = WmaSound(); b.packetTable.Clear(); return BufferBlock(b); }()},
        {"streamed without a path",
         [] { Description b = WmaSound(); b.streamPath = System::String(); return BufferBlock(b); }()},
        {"cut short", Truncated(BufferBlock(AudioFixture::Tone()), 100)},
        {"absolute stream path", streamedAt(L"/Music/Theme.xwm")},
        {"rooted stream path", streamedAt(L"\\Music\\Theme.xwm")},
        {"stream path with a drive", streamedAt(L"C:Music/Theme.xwm")},
        {"stream path leaving the data folder", streamedAt(L"Music/../../Theme.xwm")},
        {"stream path of the parent", streamedAt(L"..")},
        {"repeated table entry", withTable({4096, 4096, 8192})},
        {"falling table entry", withTable({4096, 8192, 6000})},
    };
    for (const auto& c : cases)
    {
        // A new buffer for each case, so the checks for emptiness cannot be met or spoiled by an
        // earlier read.
        Audio::SoundBuffer buffer;
        EXPECT_FALSE(ReadBuffer(buffer, c.block)) << c.what;
        EXPECT_EQ(0, buffer.GetLength()) << c.what;
        EXPECT_EQ(nullptr, buffer.GetData()) << c.what;
        EXPECT_EQ(0, buffer.GetWMALength()) << c.what;
    }
    // What stays within the rules loads: 8-bit stereo at the slowest rate, ADPCM at the fastest, a stream path of
    // nested folders with dots in its names.
    Audio::SoundBuffer buffer;
    // Only a path part that is exactly ".." leaves a folder; dots inside "Old..Tunes" or at the
    // start of ".hidden" are ordinary characters. Both kinds of slash separate parts.
    EXPECT_TRUE(ReadBuffer(buffer, streamedAt(L"Music\\Old..Tunes/.hidden/Theme.xwm")));
    // Two channels of 8 bits make 2 bytes a sample frame, the same as the tone's one channel of
    // 16, so the block align can stay as it is.
    EXPECT_TRUE(ReadBuffer(buffer, withFormat([](Audio::WaveFormat& f) {
        f.channels = 2;
        f.bitsPerSample = 8;
        f.samplesPerSecond = 8000;
    })));
    // The block align is left at the tone's value although there are now 8 channels: the match
    // with channels and bits that PCM needs is not asked of ADPCM.
    EXPECT_TRUE(ReadBuffer(buffer, withFormat([](Audio::WaveFormat& f) {
        f.formatTag = Audio::WaveFormat::Adpcm;
        f.samplesPerSecond = 192000;
        f.channels = 8;
    })));
}

// Damaged blocks load whole or not at all, and never crash.
TEST(SoundBufferTest, DamagedBlocksAreSurvived)
{
    const std::vector<uint8_t> original = BufferBlock(WmaSound());
    Mutations::Damage damage(2024);
    for (int round = 0; round < 400; ++round)
    {
        const std::vector<uint8_t> block = damage.Copy(original, round);
        Audio::SoundBuffer buffer;
        // Either outcome is accepted, since damage may hit bytes that no rule covers. What is
        // checked is that a refusal leaves nothing behind and a success has a format that can
        // play.
        if (!ReadBuffer(buffer, block))
        {
            EXPECT_EQ(0, buffer.GetLength());
            EXPECT_EQ(0, buffer.GetWMALength());
        }
        else
        {
            EXPECT_TRUE(Audio::SoundBuffer::IsPlayableFormat(buffer.Format()));
        }
    }
}

namespace
{
    // Sound buffers and effects as compiled files in a scratch data folder, loaded through the resource cache.
    struct SoundFiles : FileSystemFixture::ScratchResourceFiles
    {
        // The assertion leaves only this helper when writing fails; the calling test is marked as
        // failed but runs on.
        void PutBuffer(const wchar_t* path, const Description& buffer)
        {
            ASSERT_TRUE(ResourceWriter::WriteSoundBuffer(FileOf(path), buffer));
        }
        void PutEffect(const wchar_t* path, const ResourceWriter::SoundEffectDescription& effect)
        {
            ASSERT_TRUE(ResourceWriter::WriteSoundEffect(FileOf(path), effect));
        }

        // An effect of rows {start time, buffer path}, one alternative each.
        static ResourceWriter::SoundEffectDescription Rows(std::initializer_list<std::pair<float, const wchar_t*>> rows)
        {
            ResourceWriter::SoundEffectDescription effect;
            for (const auto& [start, path] : rows)
            {
                ResourceWriter::SoundRowDescription row;
                row.startTime = start;
                ResourceWriter::SoundAlternativeDescription alternative;
                alternative.buffer = System::Filename(path);
                row.alternatives.Add(alternative);
                effect.rows.Add(row);
            }
            return effect;
        }
    };
}

TEST_F(SoundFiles, TheMaximumLengthIsTheLatestEnd)
{
    PutBuffer(L"Sound/Two.snd", AudioFixture::Lasting(2.0f));
    PutBuffer(L"Sound/One.snd", AudioFixture::Lasting(1.0f));
    PutBuffer(L"Sound/Loop.snd", AudioFixture::Lasting(1.0f, true));
    // A tick is a microsecond. In B the second row ends last, at 1.5 + 1 = 2.5 seconds; in C the
    // row that starts later ends at 1.5, before the other's 2. One looping row makes the whole
    // length 0, as in D. A missing buffer adds no length, so E ends at its start time of 0.25
    // seconds.
    const struct
    {
        const wchar_t* path;
        ResourceWriter::SoundEffectDescription effect;
        int64_t ticks;
    } cases[] = {
        {L"Sound/A.sfx", Rows({{0.0f, L"Sound/Two.snd"}}), 2000000},
        {L"Sound/B.sfx", Rows({{0.0f, L"Sound/Two.snd"}, {1.5f, L"Sound/One.snd"}}), 2500000},
        {L"Sound/C.sfx", Rows({{0.5f, L"Sound/One.snd"}, {0.0f, L"Sound/Two.snd"}}), 2000000},
        {L"Sound/D.sfx", Rows({{0.0f, L"Sound/Two.snd"}, {3.0f, L"Sound/Loop.snd"}}), 0},
        {L"Sound/E.sfx", Rows({{0.25f, L"Sound/Missing.snd"}}), 250000},
    };
    for (const auto& c : cases)
    {
        PutEffect(c.path, c.effect);
        const Audio::SoundEffect* effect = Load<Audio::SoundEffect>(c.path);
        ASSERT_NE(nullptr, effect);
        EXPECT_EQ(c.ticks, effect->GetMaxLength().AsTicks());
        // A length of 0 stands for "no end", so it must go together with looping.
        EXPECT_EQ(c.ticks == 0, effect->IsLooping());
        EXPECT_EQ(c.effect.rows.GetCount(), effect->GetSoundCount());
    }
}

TEST_F(SoundFiles, EffectsLoadTheirRowsAndWriteThemBack)
{
    PutBuffer(L"Sound/One.snd", AudioFixture::Lasting(1.0f));
    ResourceWriter::SoundEffectDescription description = Rows({{0.0f, L"Sound/One.snd"}, {0.75f, L""}});
    description.radius = 30.0f;
    description.innerRadius = 4.5f;
    description.rows[0].alternatives[0].pitchMinimum = -2.0f;
    description.rows[0].alternatives[0].pitchMaximum = 3.0f;
    description.rows[0].alternatives[0].volume = 0.8f;
    PutEffect(L"Sound/Rich.sfx", description);
    Audio::SoundEffect* effect = Load<Audio::SoundEffect>(L"Sound/Rich.sfx");
    ASSERT_NE(nullptr, effect);
    EXPECT_STREQ(L"SoundEffect", Audio::SoundEffect::_TypeName());
    EXPECT_EQ(3, effect->GetFileVersion());
    EXPECT_EQ(30.0f, effect->GetRadius());
    EXPECT_EQ(4.5f, effect->GetInnerRadius());
    ASSERT_EQ(2, effect->GetSoundCount());
    EXPECT_EQ(0.75f, effect->GetStartTime(1));
    const Audio::SoundEffect::Alternative& alternative = effect->GetRow(0).alternatives[0];
    // The pointers are compared, not the contents: the effect must share the buffer the cache
    // holds rather than load its own copy.
    EXPECT_EQ(Load<Audio::SoundBuffer>(L"Sound/One.snd"), alternative.buffer.Get());
    EXPECT_EQ(-2.0f, alternative.pitchMinimum);
    EXPECT_EQ(3.0f, alternative.pitchMaximum);
    EXPECT_EQ(0.8f, alternative.volume);
    EXPECT_TRUE(effect->GetRow(1).alternatives[0].buffer.IsNull());

    IO::MemoryStream written;
    written.Create(1 << 16);
    // Serialize works in both directions; on a newly created stream it writes, on one opened over
    // existing bytes it reads.
    ASSERT_TRUE(effect->Serialize(written));
    // The engine writes the buffer's path as the cache keeps it.
    description.rows[0].alternatives[0].buffer = System::Filename(L"Sound\\One.snd:resource");
    IO::MemoryStream expected;
    expected.Create(1 << 16);
    ResourceWriter::WriteSoundEffectData(expected, description);
    // Equal sizes are asserted first, so that the comparison below stays within what both streams
    // have written.
    ASSERT_EQ(expected.GetCurrentPos(), written.GetCurrentPos());
    EXPECT_EQ(0, std::memcmp(expected.GetData(), written.GetData(), written.GetCurrentPos()));

    // The defaults: radius 1, inner radius 0, no rows.
    Audio::SoundEffect empty;
    EXPECT_EQ(1.0f, empty.GetRadius());
    EXPECT_EQ(0.0f, empty.GetInnerRadius());
    EXPECT_EQ(0, empty.GetSoundCount());
}

// The index is drawn first, then the pitch from the second number: a table from a seeded generator.
TEST_F(SoundFiles, PicksDrawTheIndexThenThePitch)
{
    PutBuffer(L"Sound/One.snd", AudioFixture::Lasting(1.0f));
    PutBuffer(L"Sound/Two.snd", AudioFixture::Lasting(2.0f));
    ResourceWriter::SoundEffectDescription description = Rows({{0.0f, L"Sound/One.snd"}});
    ResourceWriter::SoundAlternativeDescription second;
    second.buffer = System::Filename(L"Sound/Two.snd");
    second.pitchMinimum = -2.0f;
    second.pitchMaximum = 2.0f;
    second.volume = 0.5f;
    description.rows[0].alternatives.Add(second);
    // The first and third alternatives are now alike, with a fixed pitch of 0 and volume 1; only
    // index 1 has a pitch range and a volume of 0.5.
    description.rows[0].alternatives.Add(description.rows[0].alternatives[0]);
    PutEffect(L"Sound/Pick.sfx", description);
    const Audio::SoundEffect* effect = Load<Audio::SoundEffect>(L"Sound/Pick.sfx");
    ASSERT_NE(nullptr, effect);
    const Audio::SoundBuffer* buffers[] = {Load<Audio::SoundBuffer>(L"Sound/One.snd"),
                                           Load<Audio::SoundBuffer>(L"Sound/Two.snd"),
                                           Load<Audio::SoundBuffer>(L"Sound/One.snd")};

    // Two generators with the same seed give the same numbers: the effect draws from one, and the
    // test works out the expected pick from the other.
    System::Random picks(77);
    System::Random draws(77);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 64; ++i)
    {
        // 9 lies outside every expected pitch and volume, so a value the call fails to set shows
        // up.
        float pitch = 9.0f, volume = 9.0f, spare = 9.0f;
        const Audio::SoundBuffer* picked = effect->GetSoundBuffer(0, picks, pitch, volume, spare).Get();
        const uint32_t index = draws.Rand() % 3;
        // Dividing by 2 to the 32nd maps the draw to 0 up to, but not including, 1. A draw of
        // 0xC0000000 gives 0.75, and with the range -2 to 2 a pitch of -2 + 4 * 0.75 = 1.
        const double fraction = draws.Rand() * (1.0 / 4294967296.0);
        const float low = index == 1 ? -2.0f : 0.0f;
        // With low equal to high the pitch is 0 whatever the draw, yet the number is still drawn.
        // Skipping it for a fixed pitch would put the two generators out of step from the next
        // round on.
        const float high = index == 1 ? 2.0f : 0.0f;
        EXPECT_EQ(buffers[index], picked);
        EXPECT_FLOAT_EQ(low + (high - low) * static_cast<float>(fraction), pitch);
        EXPECT_EQ(index == 1 ? 0.5f : 1.0f, volume);
        EXPECT_GE(pitch, -2.0f);
        EXPECT_LE(pitch, 2.0f);
        // Pitches from both outer quarters of the range must turn up, so a pitch stuck near the
        // middle or at one end fails.
        sawLow = sawLow || pitch < -1.0f;
        sawHigh = sawHigh || pitch > 1.0f;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // A row out of range draws nothing and gives nothing.
    float pitch = 0.0f, volume = 0.0f, spare = 0.0f;
    EXPECT_TRUE(effect->GetSoundBuffer(1, picks, pitch, volume, spare).IsNull());
    // The next numbers agree only if the refused call above took none from its generator.
    EXPECT_EQ(picks.Rand(), draws.Rand());
}

TEST_F(SoundFiles, EffectsBeyondEightRowsOrTheirBytesAreRefused)
{
    PutBuffer(L"Sound/One.snd", AudioFixture::Lasting(1.0f));
    ResourceWriter::SoundEffectDescription eight;
    for (int i = 0; i < 8; ++i)
        eight.rows.Add(Rows({{0.1f * i, L"Sound/One.snd"}}).rows[0]);
    // Differs from the accepted effect only by one more row, so the row limit alone decides.
    ResourceWriter::SoundEffectDescription nine = eight;
    nine.rows.Add(eight.rows[0]);
    PutEffect(L"Sound/Eight.sfx", eight);
    PutEffect(L"Sound/Nine.sfx", nine);
    ASSERT_NE(nullptr, Load<Audio::SoundEffect>(L"Sound/Eight.sfx"));
    EXPECT_EQ(nullptr, Load<Audio::SoundEffect>(L"Sound/Nine.sfx"));

    // After the two radii come a row count far too large, a negative one, an alternative count far
    // too large, and a count of two alternatives with bytes for just one. The last two fail only
    // after a row has been started.
    const Bytes counted[] = {
        Block(Concat({Floats({1.0f, 0.0f}), I32(0x10000000)})),
        Block(Concat({Floats({1.0f, 0.0f}), I32(-1)})),
        Block(Concat({Floats({1.0f, 0.0f}), I32(1), Floats({0.0f}), I32(0x01000000)})),
        Block(Concat({Floats({1.0f, 0.0f}), I32(1), Floats({0.0f}), I32(2), U32(0), Floats({0, 0, 1})})),
    };
    for (const Bytes& block : counted)
    {
        Audio::SoundEffect effect;
        IO::MemoryStream stream;
        Bytes copy = block;
        stream.Open(copy.data(), static_cast<int32_t>(copy.size()));
        EXPECT_FALSE(effect.Serialize(stream));
        // Rows begun before the fault was met must be dropped as well.
        EXPECT_EQ(0, effect.GetSoundCount());
    }

    // Damaged effect blocks load whole or not at all.
    IO::MemoryStream original;
    original.Create(1 << 16);
    ResourceWriter::WriteSoundEffectData(original, eight);
    // Copies just the bytes written, not the stream's full 65,536, so the damage falls on real
    // content.
    const Bytes whole(original.GetData(), original.GetData() + original.GetCurrentPos());
    Mutations::Damage damage(99);
    for (int round = 0; round < 200; ++round)
    {
        Bytes block = damage.Copy(whole, round);
        Audio::SoundEffect effect;
        IO::MemoryStream stream;
        stream.Open(block.data(), static_cast<int32_t>(block.size()));
        if (!effect.Serialize(stream))
            EXPECT_EQ(0, effect.GetSoundCount());
        else
        {
            // Damage to a plain number such as a start time can go unnoticed, so a loaded effect
            // need not equal the original; it must still keep to the row limit.
            EXPECT_LE(effect.GetSoundCount(), 8);
        }
    }
}
