/*
 * Keeps an image's description in step with the plug-in companion that holds the API texture. A
 * description arrives through Create or by reading a stream, has its levels checked against it,
 * and is then passed to the companion's Create. Each image joins a shared ring when built and
 * leaves it when destroyed, which lets ReleaseDynamic and RecreateDynamic reach the images around
 * a device reset. Those two must run as a pair, release first, because between them the affected
 * images have no companion. The last function is separate from all this and writes raw pixels to a
 * bitmap file.
 */
#include "video/ImageBuffer.h"

#include "io/FileStream.h"
#include "io/Serializer.h"
#include "video/Configuration.h"
#include "video/Companion.h"
#include "video/Device.h"
#include "video/private/DeviceRing.h"

#include <algorithm>

namespace Video
{
    REFLECTED_TYPE_DEFINE(ImageBuffer, Object::External);

    ImageBuffer* ImageBuffer::_firstSurface = nullptr;

    namespace
    {
        // A level's fewest stored bytes: its byte count.
        constexpr uint32_t LevelStoredSize = 4;

        // The 24-bit bitmap file: the file header, the info header, then the rows.
        constexpr uint16_t BitmapSignature = 0x4D42;  // "BM"
        constexpr int32_t BitmapFileHeaderSize = 14;
        constexpr int32_t BitmapInfoHeaderSize = 40;
        constexpr int32_t BitmapHeaderSize = BitmapFileHeaderSize + BitmapInfoHeaderSize;
        constexpr uint16_t BitmapPlanes = 1;
        constexpr uint16_t BitmapBitsPerPixel = 24;
        constexpr uint32_t BitmapUncompressed = 0;
        constexpr int32_t PixelsPerMetre = 3780;
        constexpr int64_t LargestBitmapFile = 0x7FFFFFFF;

        // Writes the low byte first and moves the caller's pointer on, so successive calls lay out
        // consecutive fields. The signature 0x4D42 becomes the bytes 42 4D, which read "BM".
        void PutU16(uint8_t*& out, uint32_t value)
        {
            out[0] = static_cast<uint8_t>(value);
            out[1] = static_cast<uint8_t>(value >> 8);
            out += 2;
        }

        // Low byte first, like PutU16: the header size 54 becomes 36 00 00 00.
        void PutU32(uint8_t*& out, uint32_t value)
        {
            for (int32_t shift = 0; shift < 32; shift += 8)
                *out++ = static_cast<uint8_t>(value >> shift);
        }
    }

    ImageBuffer::ImageBuffer()
        : _width(0), _height(0), _imageType(ImageType2D), _usage(UsageStatic), _format(FormatDXT1), _flags(0),
          _addressU(AddressWrap), _addressV(AddressWrap), _addressW(AddressWrap), _filter(FilterLinear),
          _next(nullptr), _previous(nullptr), _data(nullptr)
    {
        // Runs after the initializers because the companion factory is handed this object, whose
        // fields must already hold defined values.
        PlatformConstruct();
    }

    ImageBuffer::~ImageBuffer() { PlatformDestruct(); }

    bool ImageBuffer::Compile(const System::Filename&) { return true; }

    bool ImageBuffer::Serialize(IO::Stream& stream)
    {
        // The order of the calls below is the stored layout, so moving, adding or dropping one
        // makes existing files unreadable.
        IO::Serializer serializer(stream, 0);
        serializer.Serialize(_width);
        serializer.Serialize(_height);
        serializer.Serialize(_imageType);
        serializer.Serialize(_usage);
        serializer.Serialize(_format);
        serializer.Serialize(_flags);
        serializer.Serialize(_addressU);
        serializer.Serialize(_addressV);
        serializer.Serialize(_addressW);
        serializer.Serialize(_filter);
        serializer.Serialize(_text);
        // The levels can be read only now: their expected number and sizes follow from the type,
        // format, flags and size read above.
        if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed())
        {
            // A negative size describes no image.
            if (_width < 0 || _height < 0)
                serializer.SetFailed();
            else
                PlatformSerialize(serializer);
        }
        // Reports only how the reading or writing went. The companion's own result is not
        // included, so an image can load successfully with no device present.
        return !serializer.HasFailed();
    }

    bool ImageBuffer::Create(ImageType type, Usage usage, Format format, uint32_t flags, int32_t width, int32_t height,
                             FilterMode filter, AddressMode addressU, AddressMode addressV, AddressMode addressW,
                             ImageLevels* levels)
    {
        // The description is stored before the check because LevelsFit reads these fields. When
        // the check fails, the new description stays in place while the companion keeps what it
        // had.
        _imageType = type;
        _usage = usage;
        _format = format;
        _flags = flags;
        _width = width;
        _height = height;
        _filter = filter;
        _addressU = addressU;
        _addressV = addressV;
        _addressW = addressW;
        if (levels != nullptr && !LevelsFit(*levels))
            return false;
        return PlatformCreate(levels);
    }

    int32_t ImageBuffer::Width() const
    {
        Device* device = Device::Get();
        if ((_flags & FlagScreenSized) != 0 && device != nullptr)
            return device->GetWidth();
        if ((_flags & FlagHalfScreenSized) != 0 && device != nullptr)
            return device->GetWidth() / 2;
        // Screen-sized images skip the shadow-map scaling, even when the missing device makes them
        // fall back to the stored size.
        if ((_flags & (FlagScreenSized | FlagHalfScreenSized)) == 0 && (_flags & FlagShadowMap) != 0)
        {
            // The mask keeps the shift within the 32 bits of the width. A stored width of 2048
            // with a scalar of 1 gives 1024, and with a scalar of 2 gives 512.
            if (Configuration* configuration = Configuration::Get())
                return _width >> (configuration->GetShadowMapScalar() & 31);
        }
        return _width;
    }

    int32_t ImageBuffer::Height() const
    {
        Device* device = Device::Get();
        if ((_flags & FlagScreenSized) != 0 && device != nullptr)
            return device->GetHeight();
        if ((_flags & FlagHalfScreenSized) != 0 && device != nullptr)
            return device->GetHeight() / 2;
        if ((_flags & (FlagScreenSized | FlagHalfScreenSized)) == 0 && (_flags & FlagShadowMap) != 0)
        {
            if (Configuration* configuration = Configuration::Get())
                return _height >> (configuration->GetShadowMapScalar() & 31);
        }
        return _height;
    }

    // Works from the stored size, not from Width() and Height(), so the count matches the stored
    // levels whatever the screen size or configuration. A 256 x 64 image has 9 levels: the height
    // reaches 1 after six halvings and stays there while the width takes eight.
    int32_t ImageBuffer::GetLevelCount() const
    {
        if (!HasMipMaps())
            return 1;
        int32_t width = _width;
        int32_t height = _height;
        int32_t count = 1;
        while (width > 1 || height > 1)
        {
            width = std::max(1, width / 2);
            height = std::max(1, height / 2);
            ++count;
        }
        return count;
    }

    int64_t ImageBuffer::GetLevelSize(int32_t level) const
    {
        if (_width <= 0 || _height <= 0 || level < 0)
            return 0;
        // A positive 32-bit size shifted by 31 or more has no pixels left, and a shift of 32 is
        // undefined, so those levels count as 1. The 64-bit type keeps the products below from
        // overflowing an int.
        int64_t width = level < 31 ? std::max(1, _width >> level) : 1;
        int64_t height = level < 31 ? std::max(1, _height >> level) : 1;
        switch (_format)
        {
        case FormatDXT1:
            // Partly covered blocks count whole: a 10 x 6 level takes 3 x 2 blocks, 48 bytes. A 2
            // x 2 level still takes one full block of 8 bytes.
            return ((width + 3) / 4) * ((height + 3) / 4) * 8;
        case FormatCompressed1:
        case FormatCompressed2:
            return ((width + 3) / 4) * ((height + 3) / 4) * 16;
        case FormatA8:
        case FormatL8:
            return width * height;
        default:
            // Formats 5 to 7, and the widest pixel for a value outside them.
            return width * height * 4;
        }
    }

    bool ImageBuffer::LevelsFit(const ImageLevels& levels) const
    {
        // Has to come first: the level sizes of a negative size are 0, which any array would
        // satisfy.
        if (_width < 0 || _height < 0)
            return false;
        int32_t levelCount = GetLevelCount();
        if (levels.GetCount() != GetFaceCount() * levelCount)
            return false;
        for (int32_t i = 0; i < levels.GetCount(); ++i)
        {
            // With the faces outermost, the remainder is the mip level. In a cube map with 3
            // levels per face, entry 7 is level 1 of the third face. Longer arrays are accepted.
            if (levels[i].GetCount() < GetLevelSize(i % levelCount))
                return false;
        }
        return true;
    }

    void ImageBuffer::Bind(int32_t sampler) { ForwardToCompanion(_data, &ImageBufferData::Bind, sampler); }

    bool ImageBuffer::Resolve(const ImageBuffer* source)
    {
        return ForwardToCompanion(_data, false, &ImageBufferData::Resolve, source);
    }

    bool ImageBuffer::CopyToTexture(void* pixels, int32_t width, int32_t height)
    {
        return ForwardToCompanion(_data, false, &ImageBufferData::CopyToTexture, pixels, width, height);
    }

    bool ImageBuffer::CopyFromTexture(void* pixels, int32_t width, int32_t height)
    {
        return ForwardToCompanion(_data, false, &ImageBufferData::CopyFromTexture, pixels, width, height);
    }

    void ImageBuffer::AliasDefaultColorBuffer() { ForwardToCompanion(_data, &ImageBufferData::AliasDefaultColorBuffer); }

    void ImageBuffer::AliasDefaultDepthBuffer() { ForwardToCompanion(_data, &ImageBufferData::AliasDefaultDepthBuffer); }

    bool ImageBuffer::PlatformCreate(ImageLevels* levels)
    {
        return ForwardToCompanion(_data, false, &ImageBufferData::Create, levels);
    }

    // Names the base class explicitly: this class's own PlatformDestruct calls Release, so the
    // unqualified call would recurse without end.
    void ImageBuffer::Release() { DeviceResource::PlatformDestruct(); }

    void ImageBuffer::Recreate()
    {
        // Uses the base class's construction step below, since the class's own would join the ring
        // a second time.
        Release();
        DeviceResource::PlatformConstruct();
        if (IsAliasedColor())
            AliasDefaultColorBuffer();
        else if (IsAliasedDepth())
            AliasDefaultDepthBuffer();
        else
            PlatformCreate(nullptr);
    }

    void ImageBuffer::ReleaseDynamic()
    {
        // Static textures keep their companions because their pixels came from the caller or the
        // stream and are not kept here, so Recreate could not restore them.
        DeviceRing<ImageBuffer>::ForEach(_firstSurface, [](ImageBuffer& image) {
            if (image._usage != UsageStatic)
                image.Release();
        });
    }

    void ImageBuffer::RecreateDynamic()
    {
        DeviceRing<ImageBuffer>::ForEach(_firstSurface, [](ImageBuffer& image) {
            if (image._usage != UsageStatic)
                image.Recreate();
        });
    }

    void ImageBuffer::PlatformSerialize(IO::Serializer& serializer)
    {
        if (serializer.GetDirection() != IO::Stream::DirectionRead)
            return;
        // No level count is read for these usages, so the stream stays where the text ended.
        if (_usage == UsageGenerated || _usage == UsageRendered)
        {
            PlatformCreate(nullptr);
            return;
        }
        int32_t count = 0;
        if (!serializer.SerializeCount(count, LevelStoredSize, sizeof(Collection::Array<unsigned char>)))
            return;
        // No levels: an image without initial contents (render targets, dynamic textures).
        if (count == 0)
        {
            PlatformCreate(nullptr);
            return;
        }
        // Checked before the array is sized, so a wrong count in the stream never decides how many
        // levels are allocated.
        if (count != GetFaceCount() * GetLevelCount())
        {
            serializer.SetFailed();
            return;
        }
        ImageLevels levels;
        levels.SetCount(count);
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
            serializer.Serialize(levels[i]);
        if (serializer.HasFailed())
            return;
        // The count is known to be right here; this call adds the check of each level's byte size,
        // which needs the data read.
        if (!LevelsFit(levels))
        {
            serializer.SetFailed();
            return;
        }
        PlatformCreate(&levels);
    }

    void ImageBuffer::PlatformConstruct()
    {
        DeviceResource::PlatformConstruct();
        DeviceRing<ImageBuffer>::Join(_firstSurface, *this);
    }

    void ImageBuffer::PlatformDestruct()
    {
        // The ring links belong to the image, not the companion, so they remain usable after
        // Release.
        Release();
        DeviceRing<ImageBuffer>::Leave(_firstSurface, *this);
    }

    bool ImageBuffer::SaveImageToFile(const System::Filename& path, int32_t width, int32_t height, uint32_t* pixels)
    {
        if (width < 0 || height < 0)
            return false;
        // Rounds the three bytes per pixel up to a multiple of 4: a width of 5 needs 15 bytes and
        // takes 16. Widening first keeps the multiplication from overflowing an int.
        const int64_t rowSize = (static_cast<int64_t>(width) * 3 + 3) & ~static_cast<int64_t>(3);
        const int64_t fileSize = rowSize * height + BitmapHeaderSize;
        if (fileSize > LargestBitmapFile)
            return false;

        // Filled byte by byte, since a struct could gain padding after the 14-byte part and would
        // follow the machine's byte order. The calls below must add up to exactly 54 bytes.
        uint8_t header[BitmapHeaderSize];
        uint8_t* out = header;
        PutU16(out, BitmapSignature);
        PutU32(out, static_cast<uint32_t>(fileSize));
        PutU16(out, 0);  // two reserved words
        PutU16(out, 0);
        PutU32(out, BitmapHeaderSize);  // where the pixels start
        PutU32(out, BitmapInfoHeaderSize);
        PutU32(out, static_cast<uint32_t>(width));
        PutU32(out, static_cast<uint32_t>(height));  // positive: rows bottom-up
        PutU16(out, BitmapPlanes);
        PutU16(out, BitmapBitsPerPixel);
        PutU32(out, BitmapUncompressed);
        PutU32(out, 0);  // image size, not needed uncompressed
        PutU32(out, PixelsPerMetre);
        PutU32(out, PixelsPerMetre);
        PutU32(out, 0);  // colours used and important: none
        PutU32(out, 0);

        System::Filename name(path.GetPathDirectory() + path.GetPathFilename() + L".bmp");
        IO::BinaryFileStream file;
        if (!file.Create(name))
            return false;
        bool written = file.Write(BitmapHeaderSize, header);
        Collection::Array<uint8_t> row;
        row.SetCount(static_cast<int32_t>(rowSize), 0);
        // The last source row goes out first, to match the positive height in the header. A failed
        // write ends the loop, and the file is still closed below.
        for (int32_t y = height - 1; y >= 0 && written; --y)
        {
            // The source rows are tightly packed, without the padding of the file's rows.
            const uint32_t* source = pixels + static_cast<int64_t>(y) * width;
            uint8_t* target = row.GetData();
            for (int32_t x = 0; x < width; ++x)
            {
                // The file wants blue, green, red, which is the pixel's order from its low byte
                // up; alpha is dropped. 0xFF112233 becomes 33 22 11.
                uint32_t pixel = source[x];
                target[0] = static_cast<uint8_t>(pixel);
                target[1] = static_cast<uint8_t>(pixel >> 8);
                target[2] = static_cast<uint8_t>(pixel >> 16);
                target += 3;
            }
            // An image of width 0 has empty rows, so nothing is written for them and the file is
            // the header alone.
            written = rowSize == 0 || file.Write(static_cast<int32_t>(rowSize), row.GetData());
        }
        file.Close();
        return written;
    }
}
