#pragma once

// Sounds for the audio tests, made by the tests: a 50 ms 440 Hz tone (16-bit mono, 22,050 samples a second) and
// buffers of a given length, written as compiled files or read straight into a buffer.

#include "audio/SoundBuffer.h"
#include "io/MemoryStream.h"
#include "resource-writer/SoundResourceWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace AudioFixture
{
    constexpr uint32_t ToneRate = 22050;
    constexpr int32_t ToneSamples = 1102;  // 50 ms
    constexpr double ToneFrequency = 440.0;

    // The tone's samples, 16-bit little-endian, at about a third of full scale.
    inline Collection::Array<uint8_t> ToneSamplesBytes(int32_t samples = ToneSamples)
    {
        Collection::Array<uint8_t> bytes;
        bytes.SetCount(samples * 2);
        for (int32_t i = 0; i < samples; ++i)
        {
            const double phase = 2.0 * 3.14159265358979323846 * ToneFrequency * i / ToneRate;
            const int16_t value = static_cast<int16_t>(std::lround(std::sin(phase) * 12000.0));
            bytes[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(value));
            bytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
        }
        return bytes;
    }

    inline ResourceWriter::SoundBufferDescription Tone(bool looping = false)
    {
        return ResourceWriter::PcmSound(ResourceWriter::PcmFormat(1, ToneRate, 16), ToneSamplesBytes(), looping);
    }

    // A buffer that says it lasts the given seconds (its data stays the short tone).
    inline ResourceWriter::SoundBufferDescription Lasting(float seconds, bool looping = false)
    {
        ResourceWriter::SoundBufferDescription buffer = Tone(looping);
        buffer.lengthSeconds = seconds;
        return buffer;
    }

    // The bytes of a buffer's block.
    inline std::vector<uint8_t> BufferBlock(const ResourceWriter::SoundBufferDescription& buffer)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 20);
        ResourceWriter::WriteSoundBufferData(stream, buffer);
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Reads a block into a buffer; the result of its Serialize.
    inline bool ReadBuffer(Audio::SoundBuffer& buffer, std::vector<uint8_t> block)
    {
        IO::MemoryStream stream;
        stream.Open(block.data(), static_cast<int32_t>(block.size()));
        return buffer.Serialize(stream);
    }

    // What a buffer writes.
    inline std::vector<uint8_t> Saved(Audio::SoundBuffer& buffer)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 20);
        EXPECT_TRUE(buffer.Serialize(stream));
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }
}
