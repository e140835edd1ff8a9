/*
 * Moves a sound between its stored block and two owned memory blocks, the sample data and the
 * packet table, and refuses one the device could not play. A read has a fixed order: the device
 * lets go of the old blocks, Empty clears the fields, then values are read and checked before an
 * allocation depends on them. A size field is nonzero only while its block exists, and later steps
 * rely on that.
 */
#include "audio/SoundBuffer.h"

#include "audio/Device.h"
#include "audio/Stream.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "system/MemoryAllocator.h"

namespace Audio
{
    REFLECTED_TYPE_DEFINE(SoundBuffer, Object::External);

    namespace
    {
        constexpr uint32_t SoundBufferTableEntrySize = sizeof(uint32_t);
        constexpr uint32_t SoundBufferBitsPerByte = 8;
    }

    SoundBuffer::SoundBuffer()
        : _looping(false), _streamed(false), _lengthSeconds(0.0f), _data(nullptr), _dataSize(0),
          _packetTable(nullptr), _packetTableSize(0), _format()
    {
    }

    SoundBuffer::~SoundBuffer()
    {
        // The device is told while the blocks are still allocated, since a channel may be playing
        // from them.
        if (Device* device = Device::Get())
            device->OnSoundBufferDeleted(this);
        Empty();
    }

    bool SoundBuffer::Compile(const System::Filename&) { return true; }

    uint32_t SoundBuffer::GetDecodedByteRate() const
    {
        // Dividing last keeps sample sizes below 8 bits from rounding to zero. Stereo 16-bit at
        // 44,100: 2 x 16 x 44,100 / 8 = 176,400.
        return static_cast<uint32_t>(_format.channels) * _format.bitsPerSample * _format.samplesPerSecond /
               SoundBufferBitsPerByte;
    }

    bool SoundBuffer::IsPlayableFormat(const WaveFormat& format)
    {
        if (format.channels < 1 || format.channels > MaxChannels || format.samplesPerSecond < MinSamplesPerSecond ||
            format.samplesPerSecond > MaxSamplesPerSecond)
            return false;
        switch (format.formatTag)
        {
        case WaveFormat::Pcm:
            return (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
                   format.blockAlign == format.channels * format.bitsPerSample / SoundBufferBitsPerByte;
        case WaveFormat::Adpcm:
        case WaveFormat::Wma:
            return true;
        default:
            return false;
        }
    }

    bool SoundBuffer::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
        // Channels playing the old blocks end before the blocks go.
        if (reading)
        {
            if (Device* device = Device::Get())
                device->OnSoundBufferDeleted(this);
            Empty();
        }
        serializer.Serialize(_looping);
        serializer.Serialize(_streamed);
        serializer.SerializeString(_sourceText);
        serializer.SerializeString(_streamPath);
        serializer.Serialize(_lengthSeconds);

        // Both sizes are checked against what is left of the block before either block is made.
        int32_t dataSize = _dataSize;
        // Local copies carry the sizes because on a read the fields must stay 0 until their blocks
        // are allocated.
        int32_t tableSize = _packetTableSize;
        serializer.SerializeCount(dataSize, 1, 1);
        serializer.SerializeCount(tableSize, 1, 1);
        // A table of 10 bytes would end in half an entry, so it fails before any allocation.
        if (reading && !serializer.HasFailed() && tableSize % SoundBufferTableEntrySize != 0)
            serializer.SetFailed();
        if (reading && !serializer.HasFailed() && tableSize > 0)
        {
            _packetTable = static_cast<uint32_t*>(System::MemoryAllocator::MemAlloc(tableSize, 4));
            _packetTableSize = _packetTable != nullptr ? tableSize : 0;
            if (_packetTable == nullptr)
                serializer.SetFailed();
        }
        if (_packetTableSize > 0)
            serializer.SerializeBytes(_packetTableSize, _packetTable);
        serializer.SerializeBytes(sizeof(WaveFormat), &_format);
        // The format, table and path are judged before the data block is allocated, so a refused
        // sound never costs that allocation.
        if (reading && !serializer.HasFailed() && !IsPlayableFormat(_format))
            serializer.SetFailed();
        if (reading && !serializer.HasFailed() && !IsIncreasingTable(_packetTable, _packetTableSize))
            serializer.SetFailed();
        if (reading && !serializer.HasFailed() && _streamed &&
            (_packetTableSize == 0 || !Stream::IsContainedPath(_streamPath)))
            serializer.SetFailed();
        if (reading && !serializer.HasFailed() && dataSize > 0)
        {
            _data = static_cast<uint8_t*>(System::MemoryAllocator::MemAlloc(dataSize, 4));
            _dataSize = _data != nullptr ? dataSize : 0;
            if (_data == nullptr)
                serializer.SetFailed();
        }
        if (_dataSize > 0)
            serializer.SerializeBytes(_dataSize, _data);

        if (!serializer.HasFailed())
            return true;
        // A failed write leaves the buffer as it was; only a failed read clears it.
        if (reading)
            Empty();
        return false;
    }

    // Compares neighbours only, so a table of no entries or one passes. Entries 4096, 8192, 8192
    // fail at k = 2.
    bool SoundBuffer::IsIncreasingTable(const uint32_t* table, int32_t tableSize)
    {
        const int32_t entries = tableSize / static_cast<int32_t>(SoundBufferTableEntrySize);
        for (int32_t k = 1; k < entries; ++k)
        {
            if (table[k] <= table[k - 1])
                return false;
        }
        return true;
    }

    // Nulls the pointers after freeing, so it can run again on an empty buffer. The cleared format
    // has tag 0, which IsPlayableFormat refuses.
    void SoundBuffer::Empty()
    {
        if (_data != nullptr)
            System::MemoryAllocator::MemFree(_data);
        if (_packetTable != nullptr)
            System::MemoryAllocator::MemFree(_packetTable);
        _data = nullptr;
        _dataSize = 0;
        _packetTable = nullptr;
        _packetTableSize = 0;
        _looping = false;
        _streamed = false;
        _lengthSeconds = 0.0f;
        _sourceText = System::String();
        _streamPath = System::String();
        _format = WaveFormat();
    }

    Object::External* SoundBuffer::Reconstruct()
    {
        // The destructor frees the blocks first; the new object is then built at the same address,
        // so pointers to it keep their value.
        this->~SoundBuffer();
        return new (this) SoundBuffer();
    }

    void SoundBuffer::Destruct() { this->~SoundBuffer(); }

    // Runs on storage holding no live buffer: an existing one would lose its block pointers
    // without freeing them.
    Object::External* SoundBuffer::Construct() { return new (this) SoundBuffer(); }
}
