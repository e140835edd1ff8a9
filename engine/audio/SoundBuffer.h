#pragma once

#include "object/External.h"
#include "system/Api.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Audio
{
    // The wave format of a sound: a WAVEFORMATEX followed by room for its extension, 40 bytes in all, handed to
    // XAudio2 whole.
    struct WaveFormat
    {
        static constexpr uint16_t Pcm = 1;
        static constexpr uint16_t Adpcm = 2;
        static constexpr uint16_t Wma = 0x161;  // xWMA

        uint16_t formatTag = 0;
        uint16_t channels = 0;
        uint32_t samplesPerSecond = 0;
        uint32_t averageBytesPerSecond = 0;
        uint16_t blockAlign = 0;
        uint16_t bitsPerSample = 0;
        uint16_t extraSize = 0;
        uint8_t extension[22] = {};
    };
    static_assert(sizeof(WaveFormat) == 40, "the stored wave format is 40 bytes");

    // One recorded sound: its wave format and data (PCM, ADPCM, or xWMA with its packet table), or for music only the
    // format and the packet table while the packets stay in a stream file under the data folder.
    //
    // Compiled form (file version 10), one serializer block of version 0:
    //   bool looping, bool streamed, string source text, string stream path, float length in seconds,
    //   i32 data byte count D, i32 packet table byte count P, P bytes packet table (u32 entries: the cumulative
    //   decoded byte count at the end of each xWMA packet), 40 bytes wave format, D bytes data.
    //
    // A file loads only when it is whole and playable: D and P fit the bytes left (checked before anything is
    // allocated) and P is a multiple of 4; the format is PCM (8 or 16 bits, block align = channels x bits / 8),
    // ADPCM or xWMA with 1 to 8 channels and 8,000 to 192,000 samples a second; the packet table's entries increase
    // strictly; a streamed buffer has a packet table and a stream path that stays inside the data folder (relative,
    // no drive, no ".." part). A failed read leaves an empty buffer.
    //
    // Destroying a buffer first ends every audio channel playing it (with their completions).
    class QUENDLE_API SoundBuffer : public Object::External
    {
        REFLECTED_TYPE(SoundBuffer);

    public:
        static constexpr int32_t FileVersion = 10;
        static constexpr uint16_t MaxChannels = 8;
        static constexpr uint32_t MinSamplesPerSecond = 8000;
        static constexpr uint32_t MaxSamplesPerSecond = 192000;

        SoundBuffer();
        ~SoundBuffer() override;
        SoundBuffer(const SoundBuffer&) = delete;
        SoundBuffer& operator=(const SoundBuffer&) = delete;

        int32_t GetFileVersion() const override { return FileVersion; }
        bool Compile(const System::Filename& source) override;
        // Reads or writes the compiled form in the stream's direction; reading replaces the data and the packet
        // table. False when the block cannot be read or written whole, or the stored buffer is refused.
        bool Serialize(IO::Stream& stream) override;
        External* Reconstruct() override;
        void Destruct() override;
        External* Construct();

        bool IsLooping() const { return _looping; }
        bool IsStreamed() const { return _streamed; }
        float GetLengthSeconds() const { return _lengthSeconds; }
        System::String GetSourceText() const { return _sourceText; }
        System::String GetStreamPath() const { return _streamPath; }
        const WaveFormat& Format() const { return _format; }
        int32_t GetLength() const { return _dataSize; }
        const uint8_t* GetData() const { return _data; }
        int32_t GetWMALength() const { return _packetTableSize; }
        const uint32_t* GetWMAData() const { return _packetTable; }
        // Decoded bytes a second: channels x bits per sample x samples per second / 8.
        uint32_t GetDecodedByteRate() const;

        // True when a format is one the device plays (the rules above).
        static bool IsPlayableFormat(const WaveFormat& format);

    private:
        // True when every entry of the table (tableSize bytes) is greater than the one before.
        static bool IsIncreasingTable(const uint32_t* table, int32_t tableSize);
        // Frees the blocks and clears every field.
        void Empty();

        bool _looping;
        bool _streamed;
        float _lengthSeconds;
        System::String _sourceText;
        System::String _streamPath;
        uint8_t* _data;
        int32_t _dataSize;
        uint32_t* _packetTable;
        int32_t _packetTableSize;
        WaveFormat _format;
    };
}
