/*
 * Writes small RIFF waves and .rsc sources into a scratch folder, runs the data builder on them,
 * and checks either the loaded sounds or the message of a refused build. Wave assembles the file
 * bytes in memory with PutLE, so the expected lengths follow from its arguments. The first test
 * builds one good source and compares the buffers and effects it loads back with the attributes
 * and samples that went in. The second runs a table of bad inputs, one build for each, with the
 * folders cleared in between.
 */
#include "tools/BuilderFixture.h"

#include "audio/SoundBuffer.h"
#include "audio/SoundEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
    using BuilderFixture::Bytes;

    // Appends the low bytes of value, least significant first, as RIFF stores its numbers: 22050
    // (0x5622) in 2 bytes becomes 0x22, 0x56. Higher bytes are dropped silently. The count must
    // not exceed 4, as shifting a 32-bit value by 32 or more is undefined.
    void PutLE(Bytes& out, uint32_t value, int bytes)
    {
        for (int k = 0; k < bytes; ++k)
            out.push_back(static_cast<uint8_t>(value >> (8 * k)));
    }

    // A RIFF wave file of a 440 Hz tone: 16-bit (or 8-bit) PCM, the given channels and rate, frames samples each; an
    // odd-sized "LIST" chunk before the data, as tools write them.
    Bytes Wave(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames, uint16_t formatTag = 1)
    {
        Bytes samples;
        for (uint32_t i = 0; i < frames; ++i)
        {
            const double value = std::sin(2.0 * 3.14159265358979323846 * 440.0 * i / rate);
            for (uint16_t c = 0; c < channels; ++c)
            {
                // 8-bit samples are unsigned around 128, so the tone stays within 68 to 188;
                // 16-bit ones are signed, within -12000 to 12000. A depth other than 8 takes the
                // 16-bit branch, so a 24-bit wave differs from a 16-bit one only in its header.
                if (bits == 8)
                    samples.push_back(static_cast<uint8_t>(128 + std::lround(value * 60.0)));
                else
                    PutLE(samples, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 12000.0))), 2);
            }
        }
        Bytes wave = {'R', 'I', 'F', 'F'};
        // The total size is not known yet; these four bytes keep its place at offset 4 until it is
        // patched in below.
        PutLE(wave, 0, 4);
        wave.insert(wave.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        PutLE(wave, 16, 4);
        PutLE(wave, formatTag, 2);
        PutLE(wave, channels, 2);
        PutLE(wave, rate, 4);
        // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2, the
        // figures the first test expects from Format().
        PutLE(wave, rate * channels * bits / 8, 4);
        PutLE(wave, channels * bits / 8, 2);
        PutLE(wave, bits, 2);
        wave.insert(wave.end(), {'L', 'I', 'S', 'T'});
        // The size says 3 but 4 bytes follow, as RIFF pads an odd chunk to an even length without
        // counting the pad. A reader that skipped just 3 would look for the data chunk one byte
        // early.
        PutLE(wave, 3, 4);
        wave.insert(wave.end(), {'a', 'b', 'c', 0});
        wave.insert(wave.end(), {'d', 'a', 't', 'a'});
        PutLE(wave, static_cast<uint32_t>(samples.size()), 4);
        wave.insert(wave.end(), samples.begin(), samples.end());
        // The size leaves out the "RIFF" tag and the size field itself, hence the 8. The tone of
        // 1102 frames makes 56 + 2204 = 2260 bytes, so 2252 is stored. The copy uses the machine's
        // byte order, which must be little-endian to agree with PutLE.
        const uint32_t riffSize = static_cast<uint32_t>(wave.size() - 8);
        std::memcpy(wave.data() + 4, &riffSize, 4);
        return wave;
    }

    class SoundSources : public BuilderFixture::Scratch
    {
    };
}

TEST_F(SoundSources, BuffersAndEffectsAreMadeAsTheEngineReadsThem)
{
    const Bytes tone = Wave(1, 22050, 16, 1102);
    Put(L"Sound/Wave/Tone.wav", tone);
    Put(L"Sound/Wave/Hum.wav", Wave(2, 8000, 8, 4000));
    Put(L"Sound/Click.rsc",
        "<Resources>\n"
        "  <SoundBuffer id=\"tone\" wave=\"Wave/Tone.wav\"/>\n"
        "  <SoundBuffer id=\"hum\" wave=\"Wave/Hum.wav\" looping=\"true\"/>\n"
        "  <SoundEffect id=\"click\" radius=\"25\" innerRadius=\"2.5\">\n"
        "    <Row><Alternative buffer=\":tone\" pitchMinimum=\"-1\" pitchMaximum=\"2\" volume=\"0.5\"/>\n"
        "         <Alternative buffer=\":hum\"/></Row>\n"
        "    <Row start=\"0.75\"><Alternative buffer=\"Sound/Click.rsc:tone\"/></Row>\n"
        "  </SoundEffect>\n"
        "  <SoundEffect id=\"short\"><Row start=\"1.5\"><Alternative buffer=\":tone\"/></Row></SoundEffect>\n"
        "</Resources>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Audio::SoundBuffer* buffer = BuilderFixture::LoadBuilt<Audio::SoundBuffer>(L"Sound/Click.rsc:tone");
    ASSERT_NE(nullptr, buffer);
    EXPECT_FALSE(buffer->IsLooping());
    EXPECT_FALSE(buffer->IsStreamed());
    EXPECT_EQ(1, buffer->Format().channels);
    EXPECT_EQ(22050u, buffer->Format().samplesPerSecond);
    EXPECT_EQ(2, buffer->Format().blockAlign);
    EXPECT_EQ(44100u, buffer->Format().averageBytesPerSecond);
    ASSERT_EQ(2204, buffer->GetLength());
    // The samples are the last 1102 * 2 = 2204 bytes of the wave, so counting back from its end
    // avoids the header length. The length is asserted first to keep memcmp inside the buffer.
    EXPECT_EQ(0, std::memcmp(tone.data() + tone.size() - 2204, buffer->GetData(), 2204));
    EXPECT_FLOAT_EQ(1102.0f / 22050.0f, buffer->GetLengthSeconds());
    // The source wrote the path relative to its own folder, "Wave/Tone.wav"; it comes back with
    // that folder in front.
    EXPECT_EQ(System::String(L"Sound/Wave/Tone.wav"), buffer->GetSourceText());

    const Audio::SoundBuffer* hum = BuilderFixture::LoadBuilt<Audio::SoundBuffer>(L"Sound/Click.rsc:hum");
    ASSERT_NE(nullptr, hum);
    EXPECT_TRUE(hum->IsLooping());
    EXPECT_EQ(2, hum->Format().channels);
    EXPECT_EQ(8, hum->Format().bitsPerSample);
    // 4000 frames of two one-byte channels are 8000 bytes, and at 8000 frames per second they last
    // 0.5 seconds, which a float holds exactly.
    EXPECT_EQ(8000, hum->GetLength());
    EXPECT_EQ(0.5f, hum->GetLengthSeconds());

    const Audio::SoundEffect* click = BuilderFixture::LoadBuilt<Audio::SoundEffect>(L"Sound/Click.rsc:click");
    ASSERT_NE(nullptr, click);
    EXPECT_EQ(25.0f, click->GetRadius());
    EXPECT_EQ(2.5f, click->GetInnerRadius());
    ASSERT_EQ(2, click->GetSoundCount());
    ASSERT_EQ(2, click->GetRow(0).alternatives.GetCount());
    const Audio::SoundEffect::Alternative& first = click->GetRow(0).alternatives[0];
    // Comparing pointers shows that ":tone", which names a resource of the same source, reaches
    // the very object loaded by its full path. Row 1 writes the full path and must reach it too.
    EXPECT_EQ(buffer, first.buffer.Get());
    EXPECT_EQ(-1.0f, first.pitchMinimum);
    EXPECT_EQ(2.0f, first.pitchMaximum);
    EXPECT_EQ(0.5f, first.volume);
    EXPECT_EQ(hum, click->GetRow(0).alternatives[1].buffer.Get());
    // The second alternative gives no volume, so this is the default.
    EXPECT_EQ(1.0f, click->GetRow(0).alternatives[1].volume);
    EXPECT_EQ(0.75f, click->GetStartTime(1));
    EXPECT_EQ(buffer, click->GetRow(1).alternatives[0].buffer.Get());
    EXPECT_TRUE(click->IsLooping());  // an alternative loops

    const Audio::SoundEffect* late = BuilderFixture::LoadBuilt<Audio::SoundEffect>(L"Sound/Click.rsc:short");
    ASSERT_NE(nullptr, late);
    // The row's start delay counts towards the length: 1.5 s plus 1102 / 22050, about 0.05 s.
    EXPECT_EQ(System::Time(1.5f + 1102.0f / 22050.0f), late->GetMaxLength());
}

TEST_F(SoundSources, SoundsTheEngineCannotPlayAreRefused)
{
    Bytes riffless = Wave(1, 22050, 16, 10);
    riffless[0] = 'X';
    Bytes overlong = Wave(1, 22050, 16, 10);
    // Ten mono 16-bit frames fill the last 20 bytes, so the byte 21 from the end is the top byte
    // of the data size, which changes from 0x00000014 to 0x7F000014.
    overlong[overlong.size() - 21] = 0x7F;  // the data chunk's size runs past the file
    // Several messages are cut short, as the start is enough to match. Nine channels or a rate of
    // 4000 are refused in the same words as a wrong depth or format tag, while 8000 Hz passes in
    // the test above. The last case has nine rows, one over the limit.
    const struct
    {
        Bytes wave;
        const char* source;
        const wchar_t* message;
    } cases[] = {
        {Wave(1, 22050, 24, 10), "<SoundBuffer\n wave=\"T.wav\"/>",
         L"src/A.rsc(2): the wave \"T.wav\" is not 8- or 16-bit PCM"},
        {Wave(1, 22050, 16, 10, 3), "<SoundBuffer wave=\"T.wav\"/>", L"src/A.rsc(1): the wave \"T.wav\" is not 8- or"},
        {Wave(9, 22050, 16, 10), "<SoundBuffer wave=\"T.wav\"/>", L"src/A.rsc(1): the wave \"T.wav\" is not 8- or"},
        {Wave(1, 4000, 16, 10), "<SoundBuffer wave=\"T.wav\"/>", L"src/A.rsc(1): the wave \"T.wav\" is not 8- or"},
        {riffless, "<SoundBuffer wave=\"T.wav\"/>", L"src/A.rsc(1): the wave \"T.wav\" is not a RIFF wave file"},
        {overlong, "<SoundBuffer wave=\"T.wav\"/>", L"src/A.rsc(1): the wave \"T.wav\" has a chunk that runs past"},
        {Wave(1, 22050, 16, 10), "<SoundBuffer wave=\"Gone.wav\"/>", L"src/A.rsc(1): the raw input \"Gone.wav\" is"},
        {Wave(1, 22050, 16, 10), "<SoundBuffer/>", L"src/A.rsc(1): a <SoundBuffer> without its \"wave\""},
        {Wave(1, 22050, 16, 10), "<SoundBuffer wave=\"T.wav\" loop=\"true\"/>",
         L"src/A.rsc(1): unknown attribute \"loop\" on <SoundBuffer>"},
        {Wave(1, 22050, 16, 10),
         "<Resources><SoundBuffer id=\"t\" wave=\"T.wav\"/>\n<SoundEffect><Row/></SoundEffect></Resources>",
         L"src/A.rsc(2): a <Row> needs an <Alternative>"},
        {Wave(1, 22050, 16, 10),
         "<Resources><SoundBuffer id=\"t\" wave=\"T.wav\"/>\n<SoundEffect><Row>\n"
         "<Alternative buffer=\":t\" pitchMinimum=\"2\" pitchMaximum=\"1\"/></Row></SoundEffect></Resources>",
         L"src/A.rsc(3): bad value of \"pitchMaximum\""},
        {Wave(1, 22050, 16, 10), "<SoundEffect><Row><Alternative buffer=\"Sound/None.rsc\"/></Row></SoundEffect>",
         L"src/A.rsc(1): "},
        {Wave(1, 22050, 16, 10),
         "<Resources><SoundBuffer id=\"t\" wave=\"T.wav\"/><SoundEffect>"
         "<Row><Alternative buffer=\":t\"/></Row><Row><Alternative buffer=\":t\"/></Row>"
         "<Row><Alternative buffer=\":t\"/></Row><Row><Alternative buffer=\":t\"/></Row>"
         "<Row><Alternative buffer=\":t\"/></Row><Row><Alternative buffer=\":t\"/></Row>"
         "<Row><Alternative buffer=\":t\"/></Row><Row><Alternative buffer=\":t\"/></Row>"
         "<Row><Alternative buffer=\":t\"/></Row></SoundEffect></Resources>",
         L"src/A.rsc(1): a sound effect has at most 8 rows"},
    };
    for (const auto& c : cases)
    {
        ClearFolders();
        Put(L"T.wav", c.wave);
        Put(L"A.rsc", c.source);
        BuildRefused(c.message);
    }
}
