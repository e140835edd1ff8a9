#pragma once

// The builder's synthesizer: notes of a few instruments mixed into mono 16-bit PCM. Instruments are sums of sine
// partials and noise shaped by an envelope (attack, decay to a sustain level, release after the note) and an
// exponential damping, with an optional pitch glide. Only additions, multiplications and divisions of doubles and a
// sine table of its own go into a sample, so the same score gives the same bytes on every architecture.

#include <cstdint>
#include <string>
#include <vector>

namespace DataBuilder
{
    struct SynthPartial
    {
        double ratio = 1.0;      // of the note's frequency
        double amplitude = 1.0;
    };

    struct SynthInstrument
    {
        std::wstring name;
        std::vector<SynthPartial> partials;
        double noise = 0.0;     // amplitude of white noise
        double attack = 0.005;  // seconds from 0 to full level
        double decay = 0.0;     // seconds from full level to the sustain level
        double sustain = 1.0;   // level held until the note's end
        double release = 0.05;  // seconds from the level at the note's end to 0
        double damping = 0.0;   // the level falls by e^(-damping x seconds) over the whole sound
        double glide = 0.0;     // semitones per second the pitch moves
    };

    struct SynthNote
    {
        double start = 0.0;      // seconds
        double length = 0.0;     // seconds until the release begins
        double frequency = 0.0;  // Hz
        double volume = 1.0;
        int32_t instrument = 0;
    };

    struct SynthScore
    {
        uint32_t samplesPerSecond = 22050;
        // Seconds of the sound; 0: until the last note's release has ended.
        double length = 0.0;
        // A looping sound's tails that pass its end continue at its start.
        bool looping = false;
        double gain = 1.0;
        std::vector<SynthInstrument> instruments;
        std::vector<SynthNote> notes;
    };

    // The sound's samples, little-endian 16-bit, clipped to the sample range.
    std::vector<uint8_t> Synthesize(const SynthScore& score);

    // The frequency of a pitch in equal temperament (A4 = 440 Hz): a letter A to G, an optional "#" or "b" and an
    // octave 0 to 8 ("C4", "F#3", "Bb5"); false for anything else.
    bool PitchFrequency(const std::wstring& pitch, double& frequency);
    // 2 to the power x, by the builder's own series (the same bits on every architecture).
    double SynthExp2(double x);
}
