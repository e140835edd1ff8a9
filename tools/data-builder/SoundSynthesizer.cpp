/*
 * Renders a score of notes to signed 16-bit bytes in three stages: Synthesize sizes a buffer of
 * doubles, SynthAddNote adds each note into it, and a last pass scales, clips and packs it. Notes
 * share nothing but that buffer and a sine table built on first use. Envelope times are in seconds
 * and become sample positions through SynthSamples, so start and length round alike.
 * PitchFrequency stands apart from the rendering: it turns a pitch name into the Hz value a note
 * carries.
 */
#include "data-builder/SoundSynthesizer.h"

#include "math/Trigonometry.h"

#include <algorithm>
#include <cmath>

namespace DataBuilder
{
    namespace
    {
        constexpr double SynthLn2 = 0.69314718055994530942;
        constexpr int32_t SynthSineSize = 4096;  // table entries over one cycle
        constexpr int32_t SynthSeriesTerms = 40;
        constexpr double SynthFullScale = 32767.0;
        constexpr double SynthA4 = 440.0;
        constexpr int32_t SynthA4Semitone = 4 * 12 + 9;  // semitones of A4 above C0

        // sin(x) for x in -pi to pi by its Taylor series.
        double SynthSeriesSine(double x)
        {
            // Each term follows from the one before: for k = 1 the factor is -x * x / (2 * 3),
            // which turns x into -x^3 / 6. The fixed number of terms is ample only for small x, so
            // callers keep x within -pi to pi.
            double term = x;
            double sum = x;
            const double square = x * x;
            for (int32_t k = 1; k < SynthSeriesTerms; ++k)
            {
                term = -term * square / ((2.0 * k) * (2.0 * k + 1.0));
                sum += term;
            }
            return sum;
        }

        // One cycle of the sine, one entry more than the cycle for interpolating at its end.
        const std::vector<double>& SynthSineTable()
        {
            // The static local is filled on the first call and only read afterwards.
            static const std::vector<double> table = [] {
                std::vector<double> values(SynthSineSize + 1);
                for (int32_t i = 0; i <= SynthSineSize; ++i)
                {
                    const double x = 2.0 * Math::Trigonometry::Pi * i / SynthSineSize;
                    // The second half of the cycle is shifted down by a full turn to stay in the
                    // series' range: entry 3072 is 3/2 pi and is computed as -pi/2.
                    values[i] = SynthSeriesSine(x > Math::Trigonometry::Pi ? x - 2.0 * Math::Trigonometry::Pi : x);
                }
                return values;
            }();
            return table;
        }

        // The sine of a phase in cycles, 0 to 1.
        double SynthSine(const std::vector<double>& table, double phase)
        {
            const double at = phase * SynthSineSize;
            // A phase of exactly 1 gives at = 4096; the limit makes that index 4095 with fraction
            // 1, which reads the extra last entry and not one past it.
            const int32_t index = std::min(static_cast<int32_t>(at), SynthSineSize - 1);
            const double fraction = at - index;
            return table[index] + (table[index + 1] - table[index]) * fraction;
        }

        // The envelope's level t seconds into a note held for length seconds.
        double SynthHeldLevel(const SynthInstrument& instrument, double t)
        {
            // An attack or decay of 0 fails its comparison, so neither division below can be by
            // zero.
            if (t < instrument.attack)
                return t / instrument.attack;
            t -= instrument.attack;
            if (t < instrument.decay)
                return 1.0 - (1.0 - instrument.sustain) * t / instrument.decay;
            return instrument.sustain;
        }

        // The release starts from the level the note had reached at its end, not from the sustain
        // level: with an attack of 0.005 s, a note of 0.002 s fades from 0.4. A release of 0 gives
        // silence at once.
        double SynthLevel(const SynthInstrument& instrument, double t, double length)
        {
            if (t < length)
                return SynthHeldLevel(instrument, t);
            const double end = SynthHeldLevel(instrument, length);
            const double after = t - length;
            return after < instrument.release ? end * (1.0 - after / instrument.release) : 0.0;
        }

        // Rounds to the nearest sample, halves upwards: 0.5 s at 22050 per second is 11025.
        int64_t SynthSamples(double seconds, uint32_t rate)
        {
            return static_cast<int64_t>(std::floor(seconds * rate + 0.5));
        }

        // One note added into the mix from its start sample on; samples past the mix's end wrap to its start when
        // wrap is set and are dropped otherwise.
        void SynthAddNote(const SynthScore& score, const SynthNote& note, uint32_t noteIndex, std::vector<double>& mix,
                          bool wrap)
        {
            // The index is used as given, so a score must name an instrument it holds.
            const SynthInstrument& instrument = score.instruments[static_cast<size_t>(note.instrument)];
            const std::vector<double>& table = SynthSineTable();
            const double rate = score.samplesPerSecond;
            const int64_t first = SynthSamples(note.start, score.samplesPerSecond);
            const int64_t count = SynthSamples(note.length + instrument.release, score.samplesPerSecond);
            // Both steps are per-sample factors, so the loop multiplies and needs no exponential
            // for each sample. Dividing by ln 2 turns the power of e into a power of 2; a glide of
            // 12 doubles the frequency after rate samples.
            const double dampingStep = SynthExp2(-instrument.damping / rate / SynthLn2);
            const double glideStep = SynthExp2(instrument.glide / 12.0 / rate);
            std::vector<double> phases(instrument.partials.size(), 0.0);
            double frequency = note.frequency;
            double damping = 1.0;
            // The seed depends on the note's index alone: a score repeats its noise exactly, two
            // notes get different noise, and reordering the notes changes it.
            uint32_t noise = 0x9E3779B9u ^ (noteIndex * 2654435761u);
            const int64_t size = static_cast<int64_t>(mix.size());
            for (int64_t n = 0; n < count; ++n)
            {
                int64_t at = first + n;
                if (at >= size)
                {
                    if (!wrap || size == 0)
                        break;
                    // The remainder, not one subtraction, lets a tail longer than the whole loop
                    // go round several times.
                    at %= size;
                }
                double value = 0.0;
                for (size_t k = 0; k < instrument.partials.size(); ++k)
                {
                    value += instrument.partials[k].amplitude * SynthSine(table, phases[k]);
                    // The phase advances after it is read, so each partial starts at sine 0.
                    // Adding up steps keeps the wave continuous while the frequency glides, and
                    // dropping whole cycles keeps the phase in the table's range.
                    phases[k] += frequency * instrument.partials[k].ratio / rate;
                    phases[k] -= std::floor(phases[k]);
                }
                if (instrument.noise != 0.0)
                {
                    noise = noise * 1664525u + 1013904223u;
                    // The upper 24 bits give 0 to just under 2, shifted to -1 to just under 1.
                    value += instrument.noise * (static_cast<double>(noise >> 8) / 8388608.0 - 1.0);
                }
                mix[static_cast<size_t>(at)] += value * note.volume * damping * SynthLevel(instrument, n / rate, note.length);
                frequency *= glideStep;
                damping *= dampingStep;
            }
        }
    }

    double SynthExp2(double x)
    {
        // Splitting off the whole part leaves the series an argument from 0 to ln 2, where it
        // converges quickly. For x = -0.5, whole is -1, the series gives about 1.4142 and ldexp
        // halves it to 0.7071.
        const double whole = std::floor(x);
        const double y = (x - whole) * SynthLn2;
        double term = 1.0;
        double sum = 1.0;
        for (int32_t k = 1; k < SynthSeriesTerms; ++k)
        {
            term = term * y / k;
            sum += term;
        }
        return std::ldexp(sum, static_cast<int>(whole));
    }

    bool PitchFrequency(const std::wstring& pitch, double& frequency)
    {
        static const int32_t letterSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G above C
        if (pitch.size() < 2 || pitch.size() > 3 || pitch[0] < L'A' || pitch[0] > L'G')
            return false;
        // Accidentals may cross the octave: "Cb4" is 0 - 1 + 48 = 47, the same as "B3". "C4" is
        // 48, 9 below A4, so 440 * 2^(-0.75) is about 261.63 Hz. The frequency is left alone when
        // false is returned.
        int32_t semitone = letterSemitones[pitch[0] - L'A'];
        size_t at = 1;
        if (pitch.size() == 3)
        {
            if (pitch[1] == L'#')
                semitone += 1;
            else if (pitch[1] == L'b')
                semitone -= 1;
            else
                return false;
            at = 2;
        }
        if (pitch[at] < L'0' || pitch[at] > L'8')
            return false;
        semitone += (pitch[at] - L'0') * 12;
        frequency = SynthA4 * SynthExp2((semitone - SynthA4Semitone) / 12.0);
        return true;
    }

    std::vector<uint8_t> Synthesize(const SynthScore& score)
    {
        int64_t total = SynthSamples(score.length, score.samplesPerSecond);
        // Without a given length the latest release end decides, whatever the order of the notes;
        // no notes give an empty result.
        if (score.length <= 0.0)
        {
            total = 0;
            for (const SynthNote& note : score.notes)
            {
                const double end = note.start + note.length +
                                   score.instruments[static_cast<size_t>(note.instrument)].release;
                total = std::max(total, SynthSamples(end, score.samplesPerSecond));
            }
        }
        std::vector<double> mix(static_cast<size_t>(total), 0.0);
        for (size_t i = 0; i < score.notes.size(); ++i)
            SynthAddNote(score, score.notes[i], static_cast<uint32_t>(i), mix, score.looping);

        std::vector<uint8_t> samples(mix.size() * 2);
        for (size_t i = 0; i < mix.size(); ++i)
        {
            // Clipping comes after all notes are summed, so loud passages may exceed the range in
            // between. The limits are symmetric, so -32768 does not occur.
            const double scaled = std::clamp(mix[i] * score.gain * SynthFullScale, -SynthFullScale, SynthFullScale);
            const int16_t sample = static_cast<int16_t>(std::floor(scaled + 0.5));
            // The low byte goes first whatever the machine's own order: -2 is 0xFFFE and is stored
            // as FE FF.
            samples[2 * i] = static_cast<uint8_t>(sample & 0xFF);
            samples[2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(sample) >> 8) & 0xFF);
        }
        return samples;
    }
}
