#pragma once

// Compiled files of sound buffers and sound effects, written byte for byte in the form the engine reads, from a
// description that is written as it stands: nothing is checked, so a description may also make a file the engine
// refuses.
//
// Write...Data writes the class's block on a binary stream, for composing files; Write... writes a whole compiled
// file (header, then the block) and returns true when every byte was written.

#include "audio/SoundBuffer.h"
#include "collection/Array.h"
#include "io/Stream.h"
#include "system/Filename.h"
#include "system/String.h"

#include <cstdint>

namespace ResourceWriter
{
    struct SoundBufferDescription
    {
        bool looping = false;
        bool streamed = false;
        System::String sourceText;
        System::String streamPath;
        float lengthSeconds = 0.0f;
        Collection::Array<uint32_t> packetTable;  // cumulative decoded bytes at the end of each xWMA packet
        Audio::WaveFormat format;
        Collection::Array<uint8_t> data;
    };

    struct SoundAlternativeDescription
    {
        System::Filename buffer;  // empty for none
        float pitchMinimum = 0.0f;
        float pitchMaximum = 0.0f;
        float volume = 1.0f;
    };

    struct SoundRowDescription
    {
        float startTime = 0.0f;
        Collection::Array<SoundAlternativeDescription> alternatives;
    };

    struct SoundEffectDescription
    {
        float radius = 1.0f;
        float innerRadius = 0.0f;
        Collection::Array<SoundRowDescription> rows;
    };

    // The wave format of PCM samples: block align and byte rate follow from the three values.
    Audio::WaveFormat PcmFormat(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample);
    // A PCM buffer of the given samples (bytes as they are played), its length from the format.
    SoundBufferDescription PcmSound(const Audio::WaveFormat& format, const Collection::Array<uint8_t>& data,
                                    bool looping);

    // The wave format of xWMA packets of 2230 bytes decoding to 16-bit samples.
    Audio::WaveFormat WmaFormat(uint16_t channels, uint32_t samplesPerSecond, uint32_t averageBytesPerSecond);
    // A streamed buffer: the format and packet table (cumulative decoded bytes at the end of each packet) of packets
    // kept in the stream file at the path under the data folder; its length from the table's last entry.
    SoundBufferDescription StreamedSound(const Audio::WaveFormat& format, const Collection::Array<uint32_t>& table,
                                         const System::String& streamPath, bool looping);

    void WriteSoundBufferData(IO::Stream& stream, const SoundBufferDescription& buffer);
    bool WriteSoundBuffer(const System::Filename& file, const SoundBufferDescription& buffer);

    void WriteSoundEffectData(IO::Stream& stream, const SoundEffectDescription& effect);
    bool WriteSoundEffect(const System::Filename& file, const SoundEffectDescription& effect);
}
