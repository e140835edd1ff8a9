/*
 * Holds a text in memory, either collected piece by piece for writing or read whole from a file.
 * Writing runs from Create through Add to Close: the units gather in one array, and the file stays
 * empty until Close. The largest unit seen on the way decides whether Close writes single bytes or
 * UTF-16. A remembered path marks text still to be written, so a second Close, or the destructor
 * after Close, does nothing.
 */
#include "io/TextFile.h"

#include "io/FileStream.h"
#include "system/Filename.h"

namespace IO
{
    namespace
    {
        // Bytes moved through a buffer on the stack at a time.
        constexpr int32_t ChunkSize = 4096;
    }

    TextFile::TextFile() : _smallestUnit(EmptySmallestUnit), _largestUnit(0) {}

    TextFile::~TextFile()
    {
        Close();
        _text.Clear();
    }

    // An empty range has its smallest unit above its largest, so the first unit taken settles
    // both: 0x41 alone gives 0x41 and 0x41.
    void TextFile::ResetUnitRange()
    {
        _smallestUnit = EmptySmallestUnit;
        _largestUnit = 0;
    }

    void TextFile::TakeUnitRange(const wchar_t* units, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // Going through uint16_t keeps units from 0x8000 up positive, whatever the sign of
            // wchar_t.
            int32_t unit = static_cast<uint16_t>(units[i]);
            if (unit < _smallestUnit)
                _smallestUnit = unit;
            if (unit > _largestUnit)
                _largestUnit = unit;
        }
    }

    bool TextFile::Create(const System::String& path)
    {
        // Stored before the file is tried, so Close attempts the file again even when this returns
        // false.
        _path = path;
        _text.Clear();
        // The range describes the collected text alone, so that what was read before does not choose the encoding.
        ResetUnitRange();
        BinaryFileStream file;
        bool created = file.Create(System::Filename(path));
        file.Close();
        return created;
    }

    bool TextFile::Add(const wchar_t* text)
    {
        if (text == nullptr)
            return true;
        int32_t length = 0;
        while (text[length] != 0)
            ++length;
        int32_t start = _text.GetCount();
        // Room doubles, so that text collected in many small pieces is copied a few times only.
        if (start + length > _text.GetCapacity())
        {
            // Computed in 64 bits, where doubling cannot overflow. With capacity 100 and 90 units
            // held, adding 20 reserves 200; adding 300 needs 390, more than the doubled 200, so
            // exactly 390 are reserved.
            int64_t doubled = 2 * static_cast<int64_t>(_text.GetCapacity());
            _text.Reserve(doubled > start + length && doubled < 0x7FFFFFFF ? static_cast<int32_t>(doubled)
                                                                           : start + length);
        }
        _text.SetCount(start + length);
        for (int32_t i = 0; i < length; ++i)
            _text[start + i] = text[i];
        TakeUnitRange(text, length);
        return true;
    }

    void TextFile::Close()
    {
        if (_path.IsEmpty())
            return;

        BinaryFileStream file;
        if (file.Create(System::Filename(_path)))
        {
            const wchar_t* units = _text.GetData();
            int32_t count = _text.GetCount();
            // A text without units has a largest unit of 0 and leaves an empty file through this
            // branch.
            if (_largestUnit < 128)
            {
                uint8_t bytes[ChunkSize];
                for (int32_t done = 0; done < count;)
                {
                    int32_t chunk = count - done < ChunkSize ? count - done : ChunkSize;
                    for (int32_t i = 0; i < chunk; ++i)
                        bytes[i] = static_cast<uint8_t>(units[done + i]);
                    if (!file.Write(chunk, bytes))
                        break;
                    done += chunk;
                }
            }
            else
            {
                static const uint8_t mark[2] = {0xFF, 0xFE};
                bool written = file.Write(2, mark);
                // Units are little-endian in memory as in the file.
                constexpr int32_t unitsPerChunk = ChunkSize / 2;
                // 5000 units go out as chunks of 2048, 2048 and 904.
                for (int32_t done = 0; written && done < count;)
                {
                    int32_t chunk = count - done < unitsPerChunk ? count - done : unitsPerChunk;
                    written = file.Write(chunk * 2, units + done);
                    done += chunk;
                }
            }
            file.Close();
        }
        ResetUnitRange();
        _path = System::String();
    }

    bool TextFile::Open(const System::String& path)
    {
        TextFileStream file;
        if (!file.Open(System::Filename(path)))
            return false;

        _text.Clear();
        ResetUnitRange();

        uint32_t size = file.GetSize();
        bool wide = file.GetEncoding() == Stream::EncodingText16;
        // The limit leaves room in the int32_t count for the 0 unit appended below.
        bool read = size < 0x7FFFFFFF;
        if (read && wide)
        {
            // The size includes the two mark bytes: 10 bytes hold 4 units, and an odd last byte is
            // dropped.
            int32_t count = static_cast<int32_t>((size - 2) / 2);
            _text.SetCount(count);
            read = count == 0 || file.Read(count * 2, _text.GetData());
        }
        else if (read)
        {
            int32_t count = static_cast<int32_t>(size);
            _text.SetCount(count);
            uint8_t bytes[ChunkSize];
            for (int32_t done = 0; read && done < count;)
            {
                int32_t chunk = count - done < ChunkSize ? count - done : ChunkSize;
                read = file.Read(chunk, bytes);
                // Bytes 0x80-0xFF stand for the characters U+0080-U+00FF.
                for (int32_t i = 0; read && i < chunk; ++i)
                    _text[done + i] = static_cast<wchar_t>(bytes[i]);
                done += chunk;
            }
        }
        file.Close();
        if (!read)
        {
            _text.Clear();
            return false;
        }

        // Added before the range is taken, so the smallest unit is 0 after a successful Open.
        _text.Add(0);
        TakeUnitRange(_text.GetData(), _text.GetCount());
        return true;
    }
}
