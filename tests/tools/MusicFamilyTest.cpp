// Sounds synthesized from scores and the game's music list, as the data builder makes them.
#include "tools/BuilderFixture.h"

#include "BitDigest.h"
#include "application/Music.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundEffect.h"
#include "data-builder/SoundSynthesizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace
{
    // The tests here that load a result share one order: put the sources, build, assert that the
    // run succeeded, then make the cache on the output folder before the first LoadBuilt. The
    // cache stays in scope to the end of the test, past the last use of the pointers loaded
    // through it.
    class MusicSources : public BuilderFixture::Scratch
    {
    protected:
        // The samples of a built 16-bit buffer.
        static std::vector<int16_t> Samples(const Audio::SoundBuffer& buffer)
        {
            // GetLength counts bytes, and a 16-bit sample takes two, so 9600 bytes give 4800
            // samples. An odd last byte would be dropped.
            std::vector<int16_t> samples(static_cast<size_t>(buffer.GetLength()) / 2);
            // An empty vector may give a null data pointer, which memcpy must not get even for a
            // size of 0.
            if (!samples.empty())
                std::memcpy(samples.data(), buffer.GetData(), samples.size() * 2);
            return samples;
        }
    };

    // A sound of one instrument playing the part, at 8000 samples a second and 60 beats a minute.
    std::string OneInstrument(const std::string& bufferFields, const std::string& instrumentFields,
                              const std::string& part)
    {
        return "<SoundBuffer rate=\"8000\" " + bufferFields + ">\n<Instrument name=\"tone\" " + instrumentFields +
               "><Partial/></Instrument>\n<Part instrument=\"tone\">" + part + "</Part></SoundBuffer>";
    }
}

// One held sine note is the note's pitch at the part's volume, shaped by its attack and release.
TEST_F(MusicSources, ANoteIsASineOfItsPitchWithinItsEnvelope)
{
    // The attack takes 0.01 * 8000 = 80 samples. The note is held for 4000 samples, and its
    // release takes 0.1 * 8000 = 800 more.
    Put(L"Tone.rsc", "<SoundBuffer rate=\"8000\" gain=\"0.5\">\n"
                     "<Instrument name=\"tone\" attack=\"0.01\" release=\"0.1\"><Partial amplitude=\"0.8\"/></Instrument>\n"
                     "<Part instrument=\"tone\">A4:0.5</Part></SoundBuffer>");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Audio::SoundBuffer* buffer = BuilderFixture::LoadBuilt<Audio::SoundBuffer>(L"Tone.rsc");
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(1, buffer->Format().channels);
    EXPECT_EQ(16, buffer->Format().bitsPerSample);
    EXPECT_EQ(8000u, buffer->Format().samplesPerSecond);
    EXPECT_FALSE(buffer->IsLooping());
    EXPECT_EQ(System::String(L"Tone.rsc"), buffer->GetSourceText());
    // Half a second held, a tenth released.
    const std::vector<int16_t> samples = Samples(*buffer);
    // The count is asserted, not just expected, because the checks below index the vector
    // directly. It is 4000 held samples plus 800 of release.
    ASSERT_EQ(4800u, samples.size());
    // The peak is the partial's amplitude times the buffer's gain on the 16-bit scale: 0.8 * 0.5 *
    // 32767 = 13106.8.
    const double full = 0.8 * 0.5 * 32767.0;
    // Sample 80 is the first after the attack and 3999 the last before the release, so these four
    // stand at the full held level.
    for (size_t n : {80u, 1000u, 2345u, 3999u})
    {
        // The phase counts from the note's first sample. At n = 80 it is 440 * 80 / 8000 = 4.4
        // cycles, which gives about 0.588 of the peak, or 7704.
        const double expected = full * std::sin(2.0 * 3.14159265358979323846 * 440.0 * n / 8000.0);
        EXPECT_NEAR(expected, samples[n], 3.0) << n;
    }
    // Sample 10 lies inside the attack, which rises in a straight line: 10 of 80 samples make
    // 0.125 of the full level.
    EXPECT_NEAR(0.125 * full * std::sin(2.0 * 3.14159265358979323846 * 440.0 * 10 / 8000.0), samples[10], 2.0);
    const double released = 0.5 * full * std::sin(2.0 * 3.14159265358979323846 * 440.0 * 4400 / 8000.0);
    EXPECT_NEAR(released, samples[4400], 3.0);
}

// Parts follow the tempo; rests, chords and lengths take their beats; a looping sound's tails continue at its start,
// while a sound of a fixed length that does not loop drops them.
TEST_F(MusicSources, TheScoreSetsNotesInTimeAndLoopsWithoutASeam)
{
    // At 120 beats a minute a beat is half a second, or 4000 samples. Three rests put the chord at
    // samples 12000 to 15999, and its release of 4000 samples would then run past the fixed end at
    // 16000.
    Put(L"Loop.rsc", OneInstrument("tempo=\"120\" beats=\"4\" looping=\"true\"", "release=\"0.5\"",
                                   "- - - C4+E4+G4"));
    // This is the same score without looping, so a difference between the two buffers comes from
    // the loop alone.
    Put(L"Cut.rsc", OneInstrument("tempo=\"120\" beats=\"4\"", "release=\"0.5\"", "- - - C4+E4+G4"));
    // A length belongs to its own note or rest and does not carry on to the next: 0.5 + 3 + 1 + 1
    // = 5.5 beats.
    Put(L"Long.rsc", OneInstrument("tempo=\"120\"", "release=\"0.5\"", "C4:0.5 -:3 C4 C4"));
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Audio::SoundBuffer* loop = BuilderFixture::LoadBuilt<Audio::SoundBuffer>(L"Loop.rsc");
    const Audio::SoundBuffer* cut = BuilderFixture::LoadBuilt<Audio::SoundBuffer>(L"Cut.rsc");
    const Audio::SoundBuffer* longer = BuilderFixture::LoadBuilt<Audio::SoundBuffer>(L"Long.rsc");
    ASSERT_TRUE(loop != nullptr && cut != nullptr && longer != nullptr);
    EXPECT_TRUE(loop->IsLooping());
    // Four beats at 120 a minute: 2 seconds.
    const std::vector<int16_t> looped = Samples(*loop);
    const std::vector<int16_t> plain = Samples(*cut);
    // Both sizes are settled first, as the loops below read fixed positions up to 12100 in both
    // buffers.
    ASSERT_EQ(16000u, looped.size());
    ASSERT_EQ(16000u, plain.size());
    EXPECT_FLOAT_EQ(2.0f, loop->GetLengthSeconds());
    // Silence for three beats, then the chord for one; its half-second release rings on at the start of the loop
    // only.
    for (size_t n = 4000; n < 12000; ++n)
        ASSERT_EQ(0, looped[n]) << n;
    // Sample 12100 is 100 samples into the chord. Looping must leave the chord itself alone, so
    // the plain buffer holds the same value there.
    EXPECT_NE(0, looped[12100]);
    EXPECT_EQ(looped[12100], plain[12100]);
    // One sample other than zero is enough to prove the tail, since a sum of sines also passes
    // through zero. The plain buffer has to be zero at every one of these samples.
    bool tail = false;
    for (size_t n = 0; n < 4000; ++n)
    {
        tail = tail || looped[n] != 0;
        ASSERT_EQ(0, plain[n]) << n;
    }
    EXPECT_TRUE(tail);
    // Without a length the sound lasts until the last release ends: 5.5 beats, then 0.5 seconds.
    EXPECT_EQ(static_cast<int32_t>((5.5 * 0.5 + 0.5) * 8000) * 2, longer->GetLength());
}

// The synthesizer's sums are its own, so every architecture makes the same bytes (the digest is pinned).
TEST_F(MusicSources, SynthesisGivesTheSameBitsOnEveryArchitecture)
{
    // The score is filled in directly, without a source file or a build, so the digest depends on
    // the synthesizer and not on how scores are read.
    DataBuilder::SynthScore score;
    score.samplesPerSecond = 11025;
    score.gain = 0.7;
    DataBuilder::SynthInstrument bell;
    // Several partials, a decay, a glide and noise are set together, so that a change in the sums
    // of one of them shows in the digest.
    bell.partials = {{1.0, 0.6}, {2.76, 0.2}, {5.4, 0.05}};
    bell.decay = 0.2;
    bell.sustain = 0.6;
    bell.release = 0.4;
    bell.damping = 1.3;
    bell.glide = -3.0;
    bell.noise = 0.05;
    score.instruments = {bell};
    for (int32_t i = 0; i < 6; ++i)
    {
        DataBuilder::SynthNote note;
        // The two names take both kinds of accidental through the pitch reader, the sharp on even
        // notes and the flat on odd ones.
        ASSERT_TRUE(DataBuilder::PitchFrequency(i % 2 == 0 ? L"F#4" : L"Bb3", note.frequency));
        // A note starts every 0.13 seconds but lasts 0.3, so neighbours overlap and the mixing of
        // notes is part of the digest too.
        note.start = 0.13 * i;
        note.length = 0.3;
        note.volume = 0.5 + 0.1 * i;
        score.notes.push_back(note);
    }
    const std::vector<uint8_t> samples = DataBuilder::Synthesize(score);
    BitDigest digest;
    digest.AddArray(samples.data(), samples.size());
    // The digest covers the whole output, so a change that moves one sample by a single step is
    // meant to fail here, even if nobody could hear it.
    EXPECT_EQ(829257875u, digest.Value());

    double frequency = 0.0;
    ASSERT_TRUE(DataBuilder::PitchFrequency(L"A4", frequency));
    // A4 is the reference pitch and must come out exactly. C4 lies nine semitones lower, 440 *
    // 2^(-9/12), and gets a small tolerance.
    EXPECT_EQ(440.0, frequency);
    ASSERT_TRUE(DataBuilder::PitchFrequency(L"C4", frequency));
    EXPECT_NEAR(261.6255653, frequency, 1e-6);
    // The refused names have an unknown letter, too high an octave, no octave, an unknown
    // accidental, a small letter and a second octave digit. The message narrows the name one
    // character at a time, which works because these are all plain ASCII.
    for (const wchar_t* bad : {L"H4", L"C9", L"C", L"Cx4", L"c4", L"C#44"})
        EXPECT_FALSE(DataBuilder::PitchFrequency(bad, frequency)) << std::string(bad, bad + wcslen(bad));
    // A whole exponent must give the exact power of two, while a fraction may differ in the last
    // digits.
    EXPECT_EQ(1024.0, DataBuilder::SynthExp2(10.0));
    EXPECT_NEAR(std::sqrt(2.0), DataBuilder::SynthExp2(0.5), 1e-15);
}

// The list stores its tracks in order with their sounds; a game finds what the builder wrote through the cache.
TEST_F(MusicSources, AMusicListCoveringEveryMonthAndMoodIsWritten)
{
    Put(L"Sounds.rsc", "<Resources>\n"
                       "<SoundBuffer id=\"tone\" rate=\"8000\"><Instrument name=\"i\"><Partial/></Instrument>"
                       "<Part instrument=\"i\">C4</Part></SoundBuffer>\n"
                       "<SoundEffect id=\"calm\"><Row><Alternative buffer=\":tone\"/></Row></SoundEffect>\n"
                       "<SoundEffect id=\"bright\"><Row><Alternative buffer=\":tone\"/></Row></SoundEffect>\n"
                       "</Resources>");
    // The first track covers moods 0 to 0.5 all year. The second takes 0.5 to 1 in months 0 to 5,
    // the third 0.4 to 1 from month 6 on. Ranges that only touch at 0.5 leave no gap, and the
    // overlap from 0.4 to 0.5 is allowed.
    Put(L"Game/Music.rsc", "<MusicList>\n"
                           "<Track sound=\"Sounds.rsc:calm\" moodMaximum=\"0.5\"/>\n"
                           "<Track sound=\"Sounds.rsc:bright\" moodMinimum=\"0.5\" firstMonth=\"0\" lastMonth=\"5\"/>\n"
                           "<Track sound=\"Sounds.rsc:bright\" moodMinimum=\"0.4\" firstMonth=\"6\"/>\n"
                           "</MusicList>");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const MusicList* list = BuilderFixture::LoadBuilt<MusicList>(L"Game/Music.rsc");
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(3, list->tracks.GetCount());
    const Audio::SoundEffect* calm = BuilderFixture::LoadBuilt<Audio::SoundEffect>(L"Sounds.rsc:calm");
    const Audio::SoundEffect* bright = BuilderFixture::LoadBuilt<Audio::SoundEffect>(L"Sounds.rsc:bright");
    ASSERT_TRUE(calm != nullptr && bright != nullptr);
    // Comparing pointers shows that the track leads to the very object the cache gives for that
    // name, not to an equal copy.
    EXPECT_EQ(calm, list->tracks[0].sound.Get());
    EXPECT_EQ(0.0f, list->tracks[0].moodMinimum);
    EXPECT_EQ(0.5f, list->tracks[0].moodMaximum);
    // The first track names no months, so it gets the whole year, which counts from 0 to 11.
    EXPECT_EQ(0, list->tracks[0].firstMonth);
    EXPECT_EQ(11, list->tracks[0].lastMonth);
    EXPECT_EQ(bright, list->tracks[1].sound.Get());
    EXPECT_EQ(5, list->tracks[1].lastMonth);
    EXPECT_EQ(0.4f, list->tracks[2].moodMinimum);
    EXPECT_EQ(6, list->tracks[2].firstMonth);
    EXPECT_EQ(1.0f, list->tracks[2].moodMaximum);
}

TEST_F(MusicSources, BrokenScoresAndListsAreRefusedWithTheirLine)
{
    // The effect "a" is a sound that a track may name. The buffer "tone" exists but has the wrong
    // type, which one of the cases needs.
    const std::string sounds = "<Resources>\n"
                               "<SoundBuffer id=\"tone\" rate=\"8000\"><Instrument name=\"i\"><Partial/></Instrument>"
                               "<Part instrument=\"i\">C4</Part></SoundBuffer>\n"
                               "<SoundEffect id=\"a\"><Row><Alternative buffer=\":tone\"/></Row></SoundEffect>\n"
                               "</Resources>";
    struct Case
    {
        std::string source;
        std::wstring message;
    };
    // The expected line is that of the faulty attribute or element, hence the line breaks inside
    // tags. A fault of the whole, such as a gap in the list or a sound that is too long, is
    // reported at the outer element: 700 beats at one a minute are 42000 seconds, far over 600.
    // Months do not wrap around the year, so a track from 10 to 1 is refused.
    const Case cases[] = {
        {OneInstrument("", "", "C4 H4:2"),
         L"src/A.rsc(3): the note \"H4:2\" is not a pitch such as C4, F#3 or Bb5, or a rest \"-\""},
        {OneInstrument("", "", "C4:0"), L"src/A.rsc(3): the note \"C4:0\" has no length of beats above 0"},
        {OneInstrument("", "", "C4+:1"), L"src/A.rsc(3): the note \"C4+:1\" is not a pitch"},
        {OneInstrument("", "", " "), L"src/A.rsc(1): a synthesized <SoundBuffer> needs a <Part> with notes"},
        {OneInstrument("", "sustain=\"2\"", "C4"), L"src/A.rsc(2): bad value of \"sustain\" on <Instrument>: outside 0 to 1"},
        {OneInstrument("tempo=\"1\"", "", "C4:700"), L"src/A.rsc(1): a synthesized sound lasts at most 600 seconds"},
        {OneInstrument("wave=\"A.wav\"", "", "C4"),
         L"src/A.rsc(1): bad value of \"wave\" on <SoundBuffer>: a <SoundBuffer> is made from a wave or from a score"},
        {"<SoundBuffer>\n<Instrument name=\"i\"><Partial/></Instrument><Part\n instrument=\"j\">C4</Part></SoundBuffer>",
         L"src/A.rsc(3): bad value of \"instrument\" on <Part>: no <Instrument> of this sound is named \"j\""},
        {"<SoundBuffer>\n<Instrument name=\"i\"/><Part instrument=\"i\">C4</Part></SoundBuffer>",
         L"src/A.rsc(2): an <Instrument> makes no sound without a <Partial> or \"noise\""},
        {"<SoundBuffer/>", L"src/A.rsc(1): a <SoundBuffer> without its \"wave\" or a score"},
        {"<MusicList>\n<Track sound=\"S.rsc:a\" lastMonth=\"10\"/></MusicList>",
         L"src/A.rsc(1): month 11 has no track for moods 0 to 1"},
        {"<MusicList>\n<Track sound=\"S.rsc:a\" moodMaximum=\"0.5\"/>\n<Track sound=\"S.rsc:a\" moodMinimum=\"0.6\"/>"
         "</MusicList>",
         L"src/A.rsc(1): month 0 has no track for moods 0.5 to 0.6"},
        {"<MusicList>\n<Track sound=\"S.rsc:a\" moodMinimum=\"0.25\"/></MusicList>",
         L"src/A.rsc(1): month 0 has no track for moods 0 to 0.25"},
        {"<MusicList>\n<Track sound=\"S.rsc:a\" firstMonth=\"10\"\n lastMonth=\"1\"/></MusicList>",
         L"src/A.rsc(3): bad value of \"lastMonth\" on <Track>: before firstMonth"},
        {"<MusicList>\n<Track sound=\"S.rsc:a\"\n firstMonth=\"12\"/></MusicList>", L"src/A.rsc(3): bad value of \"firstMonth\""},
        {"<MusicList>\n<Track sound=\"S.rsc:a\"\n moodMinimum=\"0.8\" moodMaximum=\"0.2\"/></MusicList>",
         L"src/A.rsc(3): bad value of \"moodMaximum\" on <Track>: below moodMinimum"},
        {"<MusicList>\n<Track/></MusicList>", L"src/A.rsc(2): a <Track> without its \"sound\""},
        {"<MusicList>\n<Track sound=\"S.rsc:tone\"/></MusicList>",
         L"src/A.rsc(2): the resource \"S.rsc:tone\" is a SoundBuffer, not a SoundEffect"},
        {"<MusicList>\n<Song/></MusicList>", L"src/A.rsc(2): unknown element <Song> in <MusicList>"},
        {"<MusicList/>", L"src/A.rsc(1): month 0 has no track for moods 0 to 1"},
    };
    for (const Case& c : cases)
    {
        ClearFolders();
        // The sounds are put back for each case because the folders were just cleared. The cases
        // with tracks need them to get past the lookup of "S.rsc:a".
        Put(L"S.rsc", sounds);
        // The wave exists so that the case naming it is about giving both a wave and a score, not
        // about an absent file.
        Put(L"A.wav", std::string("RIFF"));
        Put(L"A.rsc", c.source);
        BuildRefused(c.message);
    }
}
