/*
 * Prepares and writes two kinds of sound resource. The format and sound helpers fill a buffer
 * description, working out the byte rates and the length in seconds, either from PCM data held in
 * the file or from the packet table of a separate stream. The Data functions then store a
 * description field by field, and the file functions wrap that in a compiled file. An effect
 * refers to its buffers by path, so the buffer files are written separately.
 */
#include "resource-writer/SoundResourceWriter.h"

#include "audio/SoundEffect.h"
#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"

namespace ResourceWriter
{
    // Stereo 16-bit samples at 44100 per second give a block align of 2 * 16 / 8 = 4 bytes and
    // 176400 bytes per second. The division is whole, so fewer than 8 bits over all channels gives
    // a block align of 0.
    Audio::WaveFormat PcmFormat(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample)
    {
        Audio::WaveFormat format;
        format.formatTag = Audio::WaveFormat::Pcm;
        format.channels = channels;
        format.samplesPerSecond = samplesPerSecond;
        format.bitsPerSample = bitsPerSample;
        format.blockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
        format.averageBytesPerSecond = samplesPerSecond * format.blockAlign;
        return format;
    }

    SoundBufferDescription PcmSound(const Audio::WaveFormat& format, const Collection::Array<uint8_t>& data,
                                    bool looping)
    {
        SoundBufferDescription buffer;
        buffer.looping = looping;
        buffer.format = format;
        buffer.data = data;
        // One frame is a sample for each channel. With 4-byte frames at 44100 per second, 441000
        // bytes are 110250 frames or 2.5 seconds. Bytes that do not fill a last frame are not
        // counted, and a zero block align or rate gives length 0 instead of a division by zero.
        const uint32_t frames = format.blockAlign > 0 ? static_cast<uint32_t>(data.GetCount()) / format.blockAlign : 0;
        buffer.lengthSeconds = format.samplesPerSecond > 0
                                   ? static_cast<float>(static_cast<double>(frames) / format.samplesPerSecond)
                                   : 0.0f;
        return buffer;
    }

    // The byte rate is that of the packed data and cannot be derived from the other values as for
    // PCM, so the caller supplies it.
    Audio::WaveFormat WmaFormat(uint16_t channels, uint32_t samplesPerSecond, uint32_t averageBytesPerSecond)
    {
        constexpr uint16_t wmaPacketBytes = 2230;
        constexpr uint16_t wmaDecodedBits = 16;
        Audio::WaveFormat format;
        format.formatTag = Audio::WaveFormat::Wma;
        format.channels = channels;
        format.samplesPerSecond = samplesPerSecond;
        format.averageBytesPerSecond = averageBytesPerSecond;
        format.blockAlign = wmaPacketBytes;
        format.bitsPerSample = wmaDecodedBits;
        return format;
    }

    SoundBufferDescription StreamedSound(const Audio::WaveFormat& format, const Collection::Array<uint32_t>& table,
                                         const System::String& streamPath, bool looping)
    {
        SoundBufferDescription buffer;
        buffer.looping = looping;
        buffer.streamed = true;
        buffer.streamPath = streamPath;
        buffer.format = format;
        buffer.packetTable = table;
        // Bytes per second after decoding, not the packed rate in averageBytesPerSecond. Two
        // channels of 16 bits at 44100 give 176400.
        const uint32_t decodedRate = static_cast<uint32_t>(format.channels) * format.bitsPerSample *
                                     format.samplesPerSecond / 8;
        // The table is cumulative, so its last entry is the decoded total: 352800 at a rate of
        // 176400 is 2 seconds. An empty table gives 0. The data array stays empty, as the packets
        // are in the stream file.
        const uint32_t decoded = table.GetCount() > 0 ? table[table.GetCount() - 1] : 0;
        buffer.lengthSeconds =
            decodedRate > 0 ? static_cast<float>(static_cast<double>(decoded) / decodedRate) : 0.0f;
        return buffer;
    }

    // Both sizes are written ahead of both payloads, and the payloads follow in the other order:
    // the packet table, the format, then the data.
    void WriteSoundBufferData(IO::Stream& stream, const SoundBufferDescription& buffer)
    {
        IO::Serializer serializer(stream, 0);
        WriteBool(serializer, buffer.looping);
        WriteBool(serializer, buffer.streamed);
        WriteString(serializer, buffer.sourceText);
        WriteString(serializer, buffer.streamPath);
        WriteFloat(serializer, buffer.lengthSeconds);
        WriteInt(serializer, buffer.data.GetCount());
        // The table's size is stored in bytes, not entries, so 3 packets are written as 12.
        WriteInt(serializer, buffer.packetTable.GetCount() * static_cast<int32_t>(sizeof(uint32_t)));
        Collection::Array<uint32_t> table = buffer.packetTable;
        serializer.Serialize(table.GetCount(), table.GetData());
        Audio::WaveFormat format = buffer.format;
        // The format is written as raw memory, so the layout of WaveFormat in memory is the layout
        // in the file; a new member or other padding would change it.
        serializer.SerializeBytes(sizeof(format), &format);
        Collection::Array<uint8_t> data = buffer.data;
        serializer.SerializeBytes(data.GetCount(), data.GetData());
    }

    bool WriteSoundBuffer(const System::Filename& file, const SoundBufferDescription& buffer)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, Audio::SoundBuffer::TypeId(), Audio::SoundBuffer::FileVersion))
            return false;
        WriteSoundBufferData(compiled.GetStream(), buffer);
        return compiled.Close();
    }

    // Rows and their alternatives are nested counted lists: each row's start time and count stand
    // directly before its alternatives. A row without alternatives is still written, with a count
    // of 0.
    void WriteSoundEffectData(IO::Stream& stream, const SoundEffectDescription& effect)
    {
        IO::Serializer serializer(stream, 0);
        WriteFloat(serializer, effect.radius);
        WriteFloat(serializer, effect.innerRadius);
        WriteInt(serializer, effect.rows.GetCount());
        for (int32_t i = 0; i < effect.rows.GetCount(); ++i)
        {
            const SoundRowDescription& row = effect.rows[i];
            WriteFloat(serializer, row.startTime);
            WriteInt(serializer, row.alternatives.GetCount());
            for (int32_t k = 0; k < row.alternatives.GetCount(); ++k)
            {
                const SoundAlternativeDescription& alternative = row.alternatives[k];
                // An empty path writes just the absent flag, and the pitch range and volume follow
                // either way.
                WriteReference(serializer, alternative.buffer);
                WriteFloat(serializer, alternative.pitchMinimum);
                WriteFloat(serializer, alternative.pitchMaximum);
                WriteFloat(serializer, alternative.volume);
            }
        }
    }

    bool WriteSoundEffect(const System::Filename& file, const SoundEffectDescription& effect)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, Audio::SoundEffect::TypeId(), Audio::SoundEffect::FileVersion))
            return false;
        WriteSoundEffectData(compiled.GetStream(), effect);
        return compiled.Close();
    }
}
